// The ribbon's slider button, which reports a changed position as its command, and the ribbon
// node that makes one (the annotation transparency slider, RDoxEdCmd::AnoTrans, range 0 to 254).
#pragma once

#include "platform/ui/RibbonNode.h"

class CExtRibbonSliderButton : public RBarSliderButton {
public:
    explicit CExtRibbonSliderButton(UINT id) : RBarSliderButton(id) {}

    // Posts the command to the bar when the position really changed.
    void ChangePos(int pos) override;
};

class CExtRibbonNodeSlider : public RRibbonNode {
public:
    explicit CExtRibbonNodeSlider(UINT id = 0, const QString& text = {});

    // The slider keeps one size.
    void ResetLayoutVariants() override;
    QWidget* CreateButton(RRibbonBar& bar, QWidget* parent) const override;
    // The base node, then range, position, page size, button extent and control extent.
    bool Serialize(QDataStream& stream, bool storing) override;

    int TotalRange = 0;
    int Pos = 0;
    int PageSize = 0;
    int ButtonExtent = 0;
    int ControlExtent = 50;
};
