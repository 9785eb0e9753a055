// What the bar variant of the command manager asks of the tool bars other subsystems create
// for it: a tool bar made through the shell's hooks implements the interface of its kind.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <functional>

class CRColorIcon;
class CSbvItemNode;
class CSbvDoxTko;
class QComboBox;
class QSlider;
class QWidget;

// The annotation tool bar (167): layer and thickness choices, transparency slider.
class RAnoBar {
public:
    virtual ~RAnoBar() = default;
    virtual QComboBox* GetLayerCombo() = 0;
    virtual QComboBox* GetThicknessCombo() = 0;
    virtual QSlider* GetTransparencySlider() = 0;
    virtual void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                              const QString& thickness) = 0;
    virtual void SetMode(int value) = 0;
    // which 1: the text/line colour's icon, 0: the background colour's.
    virtual CRColorIcon* GetColorIcon(int which) = 0;
    // The bar's own buttons and controls follow their commands' enabled state.
    virtual void UpdateCmdStates(const std::function<bool(UINT command)>& enabled) = 0;
};

// The takeoff tool bar (140): measurement information control and scale display.
class RTkoBar {
public:
    virtual ~RTkoBar() = default;
    virtual QWidget* GetTkoInfoCtl() = 0;
    virtual void SetScaleText(const QString& text) = 0;
    // The quantities of the working measurement (none: nothing to show).
    virtual void ShowTko(const CSbvDoxTko* tko) = 0;
};

// The item assignment tool bar (309): the current item shown, the assign mode checked.
class RItemBar {
public:
    virtual ~RItemBar() = default;
    virtual void ShowItem(const CSbvItemNode* item) = 0;
    virtual void ClearItem() = 0;
    virtual void SetAssignMode(int mode) = 0;
};
