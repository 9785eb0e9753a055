// Window placements of Qt windows.
#include "foundation/widgets/WndPlacement.h"

#include "foundation/QtRect.h"

#include <QWidget>

BOOL GetWindowPlacement(QWidget* window, WINDOWPLACEMENT* place)
{
    if (!window)
        return FALSE;
    *place = WINDOWPLACEMENT{};
    const bool minimised = window->isMinimized();
    const bool maximised = window->isMaximized();
    place->showCmd = minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    place->ptMinPosition = {-1, -1};
    place->ptMaxPosition = {-1, -1};
    QRect normal = window->geometry();
    if ((minimised || maximised) && window->normalGeometry().isValid())
        normal = window->normalGeometry();
    place->rcNormalPosition = ToRect(normal);
    return TRUE;
}

BOOL SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& place)
{
    if (!window)
        return FALSE;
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
