// Window placements of Qt windows.
#include "foundation/widgets/WndPlace.h"

#include <QWidget>

BOOL GetWindowPlacement(QWidget* window, WINDOWPLACEMENT* place)
{
    if (!window)
        return FALSE;
    *place = WINDOWPLACEMENT{};
    const bool minimised = window->isMinimized();
    const bool maximised = window->isMaximized();
    // Minimised is tested first, so a maximised window that has been minimised counts as
    // minimised.
    place->showCmd = minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    place->ptMinPosition = {-1, -1};
    place->ptMaxPosition = {-1, -1};
    QRect normal = window->geometry();
    // In these states geometry() need not be the normal rectangle; it stays as the fallback when
    // Qt has no valid normal one.
    if ((minimised || maximised) && window->normalGeometry().isValid())
        normal = window->normalGeometry();
    // Right and bottom are exclusive: x 10 and width 300 give 310, where QRect::right() would give
    // 309.
    place->rcNormalPosition = {normal.x(), normal.y(), normal.x() + normal.width(), normal.y() + normal.height()};
    return TRUE;
}

BOOL SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& place)
{
    if (!window)
        return FALSE;
    const RECT& r = place.rcNormalPosition;
    // The special state has to end first, so that the geometry set next is the normal one.
    if (window->isMinimized() || window->isMaximized())
        window->showNormal();
    window->setGeometry(r.left, r.top, r.Width(), r.Height());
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
