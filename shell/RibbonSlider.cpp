// The ribbon slider button and node.
#include "shell/RibbonSlider.h"

#include "platform/ui/RibbonBar.h"

#include <QDataStream>

// Lets the base class settle a new slider position first, then compares it with the old one, so
// only a real move posts the command. The node holds the slider's settings as plain fields.
// CreateButton copies them into a new button for the bar, and Serialize stores or reads them after
// the base node's own data.
void CExtRibbonSliderButton::ChangePos(int pos)
{
    const int old = GetPos();
    RBarSliderButton::ChangePos(pos);
    if (GetPos() != old && GetBar())
        GetBar()->PostCommand(GetCmdID());
}

CExtRibbonNodeSlider::CExtRibbonNodeSlider(UINT id, const QString& text)
    : RRibbonNode(KindButton, id, id, text, text, text, 100, -2, 250)
{
    m_variants.clear();
}

void CExtRibbonNodeSlider::ResetLayoutVariants()
{
    RRibbonNode::ResetLayoutVariants();
    // Cleared after the base call, so sizes the base may have put in the list are gone again.
    m_variants.clear();
}

QWidget* CExtRibbonNodeSlider::CreateButton(RRibbonBar& bar, QWidget* parent) const
{
    auto button = std::make_unique<CExtRibbonSliderButton>(GetCmdID());
    button->SetButtonExtent(ButtonExtent, ButtonExtent);
    button->SetControlExtent(ControlExtent, ControlExtent);
    button->SetTotalRange(TotalRange);
    button->SetPageSize(PageSize);
    button->SetPos(Pos);
    // The move hands the button to the bar; from here it is reached through the returned pointer.
    RBarSliderButton* adopted = bar.AdoptSlider(std::move(button));
    return adopted->CreateWidget(bar, parent);
}

bool CExtRibbonNodeSlider::Serialize(QDataStream& stream, bool storing)
{
    if (!RRibbonNode::Serialize(stream, storing))
        return false;
    if (storing) {
        stream << qint32(TotalRange) << qint32(Pos) << qint32(PageSize) << qint32(ButtonExtent)
               << qint32(ControlExtent);
        return stream.status() == QDataStream::Ok;
    }
    // Read into locals first: a stream that fails part way leaves the five fields as they were.
    qint32 values[5] = {};
    for (qint32& v : values)
        stream >> v;
    if (stream.status() != QDataStream::Ok)
        return false;
    TotalRange = values[0];
    Pos = values[1];
    PageSize = values[2];
    ButtonExtent = values[3];
    ControlExtent = values[4];
    return true;
}
