// The measurement tool bar as the bar variant of the command manager uses it: its quantity
// combo box is the measurement information control and its label shows the scale.
#pragma once

#include "editing/tools/ToolBars.h"
#include "shell/BarIfc.h"

class CSbvBarTko : public CRToolBarTko, public RTkoBar {
public:
    QWidget* GetTkoInfoCtl() override;
    void SetScaleText(const QString& text) override;
};
