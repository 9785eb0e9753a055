// The annotation tool bar of the bar variant.
#include "shell/SbvBarAno.h"

#include <QSlider>

QComboBox* CSbvBarAno::GetLayerCombo() { return CRToolBarAno::GetLayerCombo(); }

QComboBox* CSbvBarAno::GetThicknessCombo() { return GetThkCombo(); }

QSlider* CSbvBarAno::GetTransparencySlider() { return GetTransSlider(); }

void CSbvBarAno::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                              const QString& thickness)
{
    GetTextColorIcon().SetColor(textColor);
    GetBkColorIcon().SetColor(backColor);
    GetColorAction(true)->setIcon(GetCmdIcon(CmdAnoTextColor));
    GetColorAction(false)->setIcon(GetCmdIcon(CmdAnoBkColor));
    GetTransSlider()->setValue(transparency);
    QComboBox* layer = CRToolBarAno::GetLayerCombo();
    layer->setCurrentIndex(layerId.isEmpty() ? -1 : layer->findData(layerId));
    GetThkCombo()->setCurrentIndex(thickness.isEmpty() ? -1 : GetThkCombo()->findText(thickness));
    update();
}

void CSbvBarAno::SetMode(int value) { SetupControls(value != 0); }
