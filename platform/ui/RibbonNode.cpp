// Ribbon nodes and the slider button.
#include "platform/ui/RibbonNode.h"

#include "platform/ui/RibbonBar.h"

#include <QDataStream>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

RRibbonNode::RRibbonNode(Kind kind, UINT id, UINT basicId, const QString& text, const QString& menuText,
                         const QString& tipText, int width, int widthMin, int widthMax)
    : m_kind(kind), m_id(id), m_basicId(basicId), m_text(text), m_menuText(menuText), m_tipText(tipText),
      m_width(width), m_widthMin(widthMin), m_widthMax(widthMax)
{
    ResetLayoutVariants();
}

RRibbonNode::~RRibbonNode() = default;

RRibbonNode* RRibbonNode::AddChild(std::unique_ptr<RRibbonNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

QWidget* RRibbonNode::CreateButton(RRibbonBar& bar, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(m_text);
    button->setToolTip(m_tipText.isEmpty() ? m_text : m_tipText);
    button->setAutoRaise(true);
    button->setToolButtonStyle((m_style & StyleLarge) ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    const UINT id = m_id;
    QObject::connect(button, &QToolButton::clicked, &bar, [&bar, id] { bar.SendCommand(id); });
    return button;
}

void RRibbonNode::ResetLayoutVariants()
{
    m_variants = {m_widthMax, m_width};
    if (m_widthMin > 0)
        m_variants.push_back(m_widthMin);
}

bool RRibbonNode::Serialize(QDataStream& stream, bool storing)
{
    if (storing) {
        stream << quint32(m_kind) << quint32(m_id) << quint32(m_basicId) << quint32(m_style) << m_text << m_menuText
               << m_tipText << qint32(m_width) << qint32(m_widthMin) << qint32(m_widthMax);
        return stream.status() == QDataStream::Ok;
    }
    quint32 kind = 0, id = 0, basicId = 0, style = 0;
    QString text, menuText, tipText;
    qint32 width = 0, widthMin = 0, widthMax = 0;
    stream >> kind >> id >> basicId >> style >> text >> menuText >> tipText >> width >> widthMin >> widthMax;
    if (stream.status() != QDataStream::Ok || kind > KindButton)
        return false;
    m_kind = Kind(kind);
    m_id = id;
    m_basicId = basicId;
    m_style = style;
    m_text = text;
    m_menuText = menuText;
    m_tipText = tipText;
    m_width = width;
    m_widthMin = widthMin;
    m_widthMax = widthMax;
    return true;
}

RBarSliderButton::~RBarSliderButton() = default;

void RBarSliderButton::SetTotalRange(int total)
{
    m_total = std::max(0, total);
    if (auto* slider = qobject_cast<QSlider*>(m_widget))
        slider->setRange(0, m_total);
    SetPos(m_pos);
}

void RBarSliderButton::SetPos(int pos)
{
    m_pos = std::clamp(pos, 0, m_total);
    if (auto* slider = qobject_cast<QSlider*>(m_widget)) {
        const QSignalBlocker quiet(slider);
        slider->setValue(m_pos);
    }
}

void RBarSliderButton::ChangePos(int pos) { SetPos(pos); }

QWidget* RBarSliderButton::CreateWidget(RRibbonBar& bar, QWidget* parent)
{
    if (m_widget)
        return m_widget;
    m_bar = &bar;
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, m_total);
    slider->setPageStep(std::max(1, m_page));
    slider->setValue(m_pos);
    slider->setFixedWidth(std::max(m_controlExtentH, 20));
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) { ChangePos(value); });
    m_widget = slider;
    return slider;
}
