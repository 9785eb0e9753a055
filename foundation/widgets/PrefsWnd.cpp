// The settings store's window settings: placements, positions and sizes of Qt windows.
#include "foundation/Prefs.h"

#include "foundation/ScreenFns.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/WndPlacement.h"

#include <QWidget>

namespace {

// Puts the window's frame at the position with that outer size, kept on the screen.
void PlaceFrame(QWidget* window, POINT at, int width, int height)
{
    KeepRectOnScreen(at, width, height);
    // Stored sizes count the frame, while resize() takes the inner size, so the frame's share
    // comes off first: 800 wide with 16 of frame gives 784. A stored size below the frame's own
    // stops at 0.
    const QSize extra = window->frameGeometry().size() - window->geometry().size();
    window->resize(qMax(0, width - extra.width()), qMax(0, height - extra.height()));
    // move() places the frame's corner, so the position needs no such correction.
    window->move(at.x, at.y);
    window->update();
}

}  // namespace

// Passes the window's present frame size back in, so the stored value sets only the position.
// Without a stored value the window is left alone.
BOOL CRPrefs::ReadWndPos(const QString& name, QWidget* window)
{
    QString text;
    if (!window || !ReadStr(name, text))
        return FALSE;
    qsizetype pos = 0;
    POINT at;
    ReadListIntPair(text, pos, at.x, at.y);
    const QSize frame = window->frameGeometry().size();
    PlaceFrame(window, at, frame.width(), frame.height());
    return TRUE;
}

BOOL CRPrefs::ReadWndSize(const QString& name, int x, int y, QWidget* window, BOOL keepSize)
{
    if (!window)
        return FALSE;
    QString text;
    if (!ReadStr(name, text)) {
        // The caller's position can still apply without a stored size, so FALSE does not mean that
        // the window stayed where it was.
        if (keepSize) {
            const QSize frame = window->frameGeometry().size();
            PlaceFrame(window, POINT{x, y}, frame.width(), frame.height());
        }
        return FALSE;
    }
    qsizetype pos = 0;
    int width = 0, height = 0;
    ReadListIntPair(text, pos, width, height);
    PlaceFrame(window, POINT{x, y}, width, height);
    return TRUE;
}

BOOL CRPrefs::RestoreWndPlace(const QString& name, QWidget* window, BOOL noMinimize)
{
    WINDOWPLACEMENT place;
    if (!ReadWndPlace(name, place, noMinimize))
        return FALSE;
    return SetWindowPlacement(window, place);
}

BOOL CRPrefs::SaveWndPlace(const QString& name, QWidget* window)
{
    WINDOWPLACEMENT place;
    if (!GetWindowPlacement(window, &place))
        return FALSE;
    return WriteWndPlace(name, place);
}

BOOL CRPrefs::WriteWndPos(const QString& name, QWidget* window)
{
    if (!window)
        return FALSE;
    QString text;
    AppendListIntPair(text, window->pos().x(), window->pos().y());
    // An answer of 0 from WriteStr counts as success and becomes TRUE here.
    return WriteStr(name, text) == 0;
}

BOOL CRPrefs::WriteWndSize(const QString& name, QWidget* window)
{
    if (!window)
        return FALSE;
    // The outer size is stored because PlaceFrame takes the frame off again; with the inner size
    // the window would shrink at each restore.
    const QSize size = window->frameGeometry().size();
    QString text;
    AppendListIntPair(text, size.width(), size.height());
    return WriteStr(name, text) == 0;
}
