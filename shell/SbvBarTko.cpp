// The measurement tool bar of the bar variant.
#include "shell/SbvBarTko.h"

#include <QLabel>

QWidget* CSbvBarTko::GetTkoInfoCtl() { return GetQtyCombo(); }

void CSbvBarTko::SetScaleText(const QString& text)
{
    if (QLabel* label = GetLabel())
        label->setText(text);
}
