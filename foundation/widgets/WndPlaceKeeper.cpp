// The placement keeper of resizable dialogs.
#include "foundation/widgets/WndPlaceKeeper.h"

#include "foundation/SbvPrefs.h"

#include <QEvent>
#include <QWidget>

CRWndPlaceKeeper::CRWndPlaceKeeper(QWidget* window, const QString& setting)
    : QObject(window), m_window(window), m_setting(setting)
{
    window->installEventFilter(this);
}

bool CRWndPlaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    CSbvPrefs* prefs = GetAppPrefs();
    switch (event->type()) {
    case QEvent::Show:
        // Moves and resizes that arrive before the restore has finished are not saved, since
        // m_ready is still false; they would otherwise overwrite the stored placement with the
        // initial one.
        if (!m_ready && prefs)
            prefs->RestoreWndPlace(m_setting, m_window, TRUE);
        m_ready = true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_ready && prefs)
            prefs->SaveWndPlace(m_setting, m_window);
        break;
    default:
        break;
    }
    // The window still handles the event itself.
    return false;
}
