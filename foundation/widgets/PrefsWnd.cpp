// The settings store's window settings: placements, positions and sizes of Qt windows.
#include "foundation/Prefs.h"

#include "foundation/ListText.h"
#include "foundation/widgets/WndPlace.h"

#include <QWidget>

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
    return WriteStr(name, text) == 0;
}

BOOL CRPrefs::WriteWndSize(const QString& name, QWidget* window)
{
    if (!window)
        return FALSE;
    const QSize size = window->frameGeometry().size();
    QString text;
    AppendListIntPair(text, size.width(), size.height());
    return WriteStr(name, text) == 0;
}
