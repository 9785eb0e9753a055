// Ribbon nodes and the slider button.
#include "platform/ui/RibbonNode.h"

#include "platform/ui/RibbonBar.h"

#include <QDataStream>
#include <QSlider>

#include <algorithm>

// Implements the nodes of the command tree and the model behind a slider widget. A node owns its
// children, holds its texts and widths, and leaves the making of its widget to the bar. Its own
// values go through a stream in one fixed order. The slider button keeps the position within its
// range and passes it to the widget, while moves by the user come back through ChangePos.
QString RScreenTip::ToRichText() const
{
    if (IsEmpty())
        return {};
    // Escapes first and adds the line breaks afterwards, as the tags would be escaped too in the
    // other order: "A<B", a new line and "C" become "A&lt;B<br>C".
    const auto html = [](const QString& text) { return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")); };
    QString rich = QStringLiteral("<p style='white-space:pre-wrap'>");
    if (!title.isEmpty())
        rich += QStringLiteral("<b>") + html(title) + QStringLiteral("</b>");
    if (!text.isEmpty())
        rich += (title.isEmpty() ? QString() : QStringLiteral("<br>")) + html(text);
    rich += QStringLiteral("</p>");
    if (!footerTitle.isEmpty() || !footerText.isEmpty()) {
        rich += QStringLiteral("<hr><p>");
        if (!footerTitle.isEmpty())
            rich += QStringLiteral("<b>") + html(footerTitle) + QStringLiteral("</b>");
        if (!footerText.isEmpty())
            rich += (footerTitle.isEmpty() ? QString() : QStringLiteral("<br>")) + html(footerText);
        rich += QStringLiteral("</p>");
    }
    return rich;
}

RRibbonNode::RRibbonNode(Kind kind, UINT id, UINT basicId, const QString& text, const QString& menuText,
                         const QString& tipText, int width, int widthMin, int widthMax)
    : m_kind(kind), m_id(id), m_basicId(basicId), m_text(text), m_menuText(menuText), m_tipText(tipText),
      m_width(width), m_widthMin(widthMin), m_widthMax(widthMax)
{
    // In a constructor this runs the version of this class, even if a derived class overrides it.
    ResetLayoutVariants();
}

RRibbonNode::~RRibbonNode() = default;

// Takes ownership. The returned pointer stays good while this node lives, because adding more
// children moves the owning pointers and not the nodes.
RRibbonNode* RRibbonNode::AddChild(std::unique_ptr<RRibbonNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Replaces all four parts, so an empty title also clears the tip text given to the constructor.
void RRibbonNode::SetTip(const RScreenTip& tip)
{
    m_tipText = tip.title;
    m_tipBody = tip.text;
    m_footerTitle = tip.footerTitle;
    m_footerText = tip.footerText;
}

QWidget* RRibbonNode::CreateButton(RRibbonBar& bar, QWidget* parent) const { return bar.CreateControl(*this, parent); }

void RRibbonNode::ResetLayoutVariants()
{
    // The order follows from the arguments and nothing is sorted. The defaults 250, 100 and -2
    // give {250, 100}; a minimum of 60 would add 60 at the end.
    m_variants = {m_widthMax, m_width};
    if (m_widthMin > 0)
        m_variants.push_back(m_widthMin);
}

bool RRibbonNode::Serialize(QDataStream& stream, bool storing)
{
    if (storing) {
        // The reading below must take the same values in the same order and with the same sized
        // types.
        stream << quint32(m_kind) << quint32(m_id) << quint32(m_basicId) << quint32(m_style) << m_text << m_menuText
               << m_tipText << m_tipBody << m_footerTitle << m_footerText << m_description << qint32(m_ctrlWidth)
               << qint32(m_width) << qint32(m_widthMin) << qint32(m_widthMax);
        return stream.status() == QDataStream::Ok;
    }
    // Reads into locals first and assigns the members only after the checks, so that a failed read
    // changes nothing.
    quint32 kind = 0, id = 0, basicId = 0, style = 0;
    QString text, menuText, tipText, tipBody, footerTitle, footerText, description;
    qint32 ctrlWidth = 0, width = 0, widthMin = 0, widthMax = 0;
    stream >> kind >> id >> basicId >> style >> text >> menuText >> tipText >> tipBody >> footerTitle >> footerText >>
        description >> ctrlWidth >> width >> widthMin >> widthMax;
    // The kind is compared while still unsigned, so one check covers each value outside the enum.
    if (stream.status() != QDataStream::Ok || kind > KindLast)
        return false;
    m_kind = Kind(kind);
    m_id = id;
    m_basicId = basicId;
    m_style = style;
    m_text = text;
    m_menuText = menuText;
    m_tipText = tipText;
    m_tipBody = tipBody;
    m_footerTitle = footerTitle;
    m_footerText = footerText;
    m_description = description;
    m_ctrlWidth = ctrlWidth;
    m_width = width;
    m_widthMin = widthMin;
    m_widthMax = widthMax;
    return true;
}

RBarSliderButton::~RBarSliderButton() = default;

// A negative total counts as 0. Setting the position again pulls it into the new range: 70 becomes
// 40 when the total drops to 40.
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
        // Without this the new value would come back through valueChanged into ChangePos, which
        // calls SetPos again.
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
    // The range comes before the value, since the slider clamps a value to the range it has. Both
    // are set before the signals are connected, so the starting position does not count as a
    // change.
    slider->setRange(0, m_total);
    slider->setPageStep(std::max(1, m_page));
    slider->setValue(m_pos);
    slider->setFixedWidth(std::max(m_controlExtentH, 20));
    slider->setObjectName(QString::number(m_id));
    // A drag counts once, where it ends.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this, slider](int value) {
        if (!slider->isSliderDown())
            ChangePos(value);
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [this, slider] { ChangePos(slider->value()); });
    m_widget = slider;
    bar.RegisterControl(m_id, slider);
    return slider;
}
