// Window placements of Qt windows.
#include "foundation/widgets/WndPlacement.h"

#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

BOOL GetWindowPlacement(QWidget* window, WINDOWPLACEMENT* place)
{
    if (!window)
        return FALSE;
    *place = WINDOWPLACEMENT{};
    // Both states are read once, as they decide the show command and also which rectangle counts
    // as the normal one.
    const bool minimised = window->isMinimized();
    const bool maximised = window->isMaximized();
    place->showCmd = minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    place->ptMinPosition = {-1, -1};
    place->ptMaxPosition = {-1, -1};
    QRect normal = window->geometry();
    // normalGeometry() is what the window returns to from these states; if it is not valid, the
    // current geometry is used.
    if ((minimised || maximised) && window->normalGeometry().isValid())
        normal = window->normalGeometry();
    place->rcNormalPosition = ToRect(normal);
    return TRUE;
}

BOOL SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& place)
{
    if (!window)
        return FALSE;
    // Setting the geometry of a window still minimised or maximised would not reliably set its
    // normal rectangle, so it goes back to normal first.
    if (window->isMinimized() || window->isMaximized())
        window->showNormal();
    window->setGeometry(ToQRect(place.rcNormalPosition));
    switch (place.showCmd) {
    case SW_HIDE:
        window->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        window->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        window->showMaximized();
        break;
    default:
        window->showNormal();
        break;
    }
    return TRUE;
}

namespace {

// Works in two phases: the first show event runs Init, and only after that are moves and resizes
// stored. As a child of the window it is deleted along with it, so the reference to the window
// stays usable for as long as events are filtered.
class RKeptPlacement : public QObject {
public:
    RKeptPlacement(QWidget& window, const QString& key, double minW, double minH)
        : QObject(&window), m_window(window), m_key(key), m_minW(minW), m_minH(minH)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // A window hidden and shown again keeps the place it had, without another restore.
            if (!m_initialised)
                Init();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // An empty key means that nothing is stored. Changes while the window is hidden or
            // minimised are skipped too, so they do not replace the last visible placement.
            if (m_initialised && !m_key.isEmpty() && m_window.isVisible() && !m_window.isMinimized()) {
                if (CSbvPrefs* prefs = GetAppPrefs())
                    prefs->SaveWndPlace(m_key, &m_window);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void Init()
    {
        if (!m_key.isEmpty()) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->RestoreWndPlace(m_key, &m_window, TRUE);
        }
        // Comes after the restore, so that a stored size below the minimum is corrected.
        if (m_minW > 0 || m_minH > 0) {
            const SIZE min = InchesToScreenPx(m_minW, m_minH);
            m_window.setMinimumSize(int(min.cx), int(min.cy));
            // Each side grows on its own: a 300 x 500 window with a 400 x 200 minimum becomes 400
            // x 500.
            if (m_window.width() < min.cx || m_window.height() < min.cy)
                m_window.resize(std::max<int>(m_window.width(), min.cx), std::max<int>(m_window.height(), min.cy));
        }
        // Set last, so that the moves and resizes Init itself causes are not stored.
        m_initialised = true;
    }

    QWidget& m_window;
    const QString m_key;
    const double m_minW;
    const double m_minH;
    bool m_initialised = false;
};

}  // namespace

void KeepWndPlacement(QWidget& window, const QString& key, double minWidthInches, double minHeightInches)
{
    // The window owns the new object, so no pointer to it is kept.
    new RKeptPlacement(window, key, minWidthInches, minHeightInches);
}
