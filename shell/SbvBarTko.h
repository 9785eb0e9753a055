// The measurement tool bar as the bar variant of the command manager uses it: its quantity
// combo box is the measurement information control and its label shows the scale.
#pragma once

#include "editing/tools/ToolBars.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "shell/BarIfc.h"

class CSbvBarTko : public CRToolBarTko, public RTkoBar {
public:
    CSbvBarTko();
    ~CSbvBarTko() override;

    QWidget* GetTkoInfoCtl() override;
    void SetScaleText(const QString& text) override;
    // One row per quantity of the measurement (none: empty and disabled), the row of its main
    // quantity selected.
    void ShowTko(const CSbvDoxTko* tko) override;

private:
    CSbvTkoQtyArray m_qtys;
};
