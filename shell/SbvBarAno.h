// The annotation tool bar as the bar variant of the command manager uses it: its layer and
// thickness choices and transparency slider, and the working annotation's values shown on it.
#pragma once

#include "editing/tools/ToolBars.h"
#include "shell/BarIfc.h"

class CSbvBarAno : public CRToolBarAno, public RAnoBar {
public:
    QComboBox* GetLayerCombo() override;
    QComboBox* GetThicknessCombo() override;
    QSlider* GetTransparencySlider() override;
    // The colour buttons take the colours, the slider the transparency; the layer (by ID) and
    // the thickness text are selected, or the selection cleared when they are empty.
    void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                      const QString& thickness) override;
    // The look of the controls: large (non-zero) or small.
    void SetMode(int value) override;
    CRColorIcon* GetColorIcon(int which) override;
    void UpdateCmdStates(const std::function<bool(UINT command)>& enabled) override;
};
