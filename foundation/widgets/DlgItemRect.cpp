// Control rectangles in dialog coordinates.
#include "foundation/widgets/DlgItemRect.h"

#include <QWidget>

bool GetDlgItemRectInParent(const QWidget* dialog, int id, RECT& rect)
{
    if (!dialog)
        return false;
    const auto* control = dialog->findChild<QWidget*>(QString::number(id));
    if (!control)
        return false;
    // The control's whole frame, wherever it is nested in the dialog's layouts.
    const QPoint at = control->mapTo(dialog, QPoint(0, 0));
    rect = {at.x(), at.y(), at.x() + control->width(), at.y() + control->height()};
    return true;
}
