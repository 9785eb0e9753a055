// The annotation tool bar of the bar variant.
#include "shell/SbvBarAno.h"

#include <QSlider>

// Answers the bar interface by passing each call to the controls the base tool bar already has, so
// no value is stored here. ShowAnoProps puts an annotation's values into those controls, and
// UpdateCmdStates asks the caller's function about each command and enables the matching control.
QComboBox* CSbvBarAno::GetLayerCombo() { return CRToolBarAno::GetLayerCombo(); }

QComboBox* CSbvBarAno::GetThicknessCombo() { return GetThkCombo(); }

QSlider* CSbvBarAno::GetTransparencySlider() { return GetTransSlider(); }

void CSbvBarAno::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                              const QString& thickness)
{
    // The icons give every button of their command the new colour.
    GetTextColorIcon().SetColor(textColor);
    GetBkColorIcon().SetColor(backColor);
    GetTransSlider()->setValue(transparency);
    QComboBox* layer = CRToolBarAno::GetLayerCombo();
    // findData gives -1 for an ID the list does not hold, so an unknown layer clears the selection
    // just as an empty ID does.
    layer->setCurrentIndex(layerId.isEmpty() ? -1 : layer->findData(layerId));
    GetThkCombo()->setCurrentIndex(thickness.isEmpty() ? -1 : GetThkCombo()->findText(thickness));
    update();
}

void CSbvBarAno::SetMode(int value) { SetupControls(value != 0); }

CRColorIcon* CSbvBarAno::GetColorIcon(int which) { return which ? &GetTextColorIcon() : &GetBkColorIcon(); }

void CSbvBarAno::UpdateCmdStates(const std::function<bool(UINT command)>& enabled)
{
    GetColorAction(true)->setEnabled(enabled(CmdAnoTextColor));
    GetColorAction(false)->setEnabled(enabled(CmdAnoBkColor));
    CRToolBarAno::GetLayerCombo()->setEnabled(enabled(CmdAnoLayer));
    GetThkCombo()->setEnabled(enabled(CmdAnoLineThk));
    GetTransSlider()->setEnabled(enabled(CmdAnoTrans));
}
