// Ribbon pages and groups.
#include "platform/ui/RibbonGroup.h"

#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Small controls stand in columns of up to this many rows beside the large buttons.
constexpr int kRows = 3;

// The large style counts only on buttons and colour buttons; a field or tool group carrying the
// same bit still goes into the columns of small controls.
bool IsLarge(const RRibbonNode& node)
{
    const auto kind = node.GetKind();
    return (kind == RRibbonNode::KindButton || kind == RRibbonNode::KindColor) &&
           (node.GetStyle() & RRibbonNode::StyleLarge);
}

// The row of buttons is wrapped in one widget, so that RColumns counts the whole tool group as a
// single one of its kRows rows.
QWidget* MakeToolGroup(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("ToolGroup%1").arg(node.GetCmdID()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const auto& child : node.Children()) {
        if (child->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        QWidget* made = child->CreateButton(bar, row);
        // A tool group's buttons are small pictures; their tips name them.
        if (auto* button = dynamic_cast<RRibbonButton*>(made))
            button->SetIconOnly();
        if (made)
            layout->addWidget(made);
    }
    return row;
}

// The column of small controls being filled, and the row it goes into.
class RColumns {
public:
    explicit RColumns(QHBoxLayout& row) : m_row(row) {}
    // A column starts with a stretch and gets another after each control, which spreads the
    // controls evenly: two controls give stretch, control, stretch, control, stretch. The column
    // is dropped once it holds kRows controls, so a run of four small controls makes one column of
    // three and one of one.
    void Add(QWidget* control)
    {
        if (!m_column) {
            m_column = new QVBoxLayout;
            m_column->setSpacing(0);
            m_column->addStretch(1);
            m_row.addLayout(m_column);
        }
        m_column->addWidget(control, 0, Qt::AlignLeft);
        m_column->addStretch(1);
        if (++m_count == kRows)
            Flush();
    }
    // Only forgets the column: the row's layout owns it and keeps it on show. The next Add starts
    // a new one, and a call with no column open changes nothing.
    void Flush()
    {
        m_column = nullptr;
        m_count = 0;
    }

private:
    QHBoxLayout& m_row;
    QVBoxLayout* m_column = nullptr;
    int m_count = 0;
};

// Places the group's children from left to right in tree order, with the caption below. Large
// buttons, separators and spacers go straight into the row, and the other children go through
// RColumns.
QWidget* BuildBody(RRibbonBar& bar, const RRibbonNode& group, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(3, 2, 3, 1);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row, 1);
    RColumns small(*row);
    for (const auto& child : group.Children()) {
        const RRibbonNode& node = *child;
        if (node.GetStyle() & RRibbonNode::StyleHidden)
            continue;
        // A label without text is a gap of 6 pixels; a label with text is placed like a small
        // control.
        const bool spacer = node.GetKind() == RRibbonNode::KindLabel && node.GetText().isEmpty();
        if (IsLarge(node) || node.GetKind() == RRibbonNode::KindSeparator || spacer) {
            // Ends the column on the left first. Otherwise a small control that follows this item
            // in the tree would be added to the column before it and show out of order.
            small.Flush();
            if (spacer) {
                row->addSpacing(6);
                continue;
            }
            if (node.GetKind() == RRibbonNode::KindSeparator) {
                auto* line = new QFrame(body);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                row->addWidget(line);
                continue;
            }
            if (QWidget* made = node.CreateButton(bar, body))
                row->addWidget(made, 0, Qt::AlignTop);
            continue;
        }
        QWidget* made = node.GetKind() == RRibbonNode::KindToolGroup ? MakeToolGroup(bar, node, body)
                                                                     : node.CreateButton(bar, body);
        if (made)
            small.Add(made);
    }
    auto* caption = new QLabel(group.GetText(), body);
    caption->setObjectName(QStringLiteral("GroupCaption"));
    caption->setAlignment(Qt::AlignCenter);
    QPalette pal = caption->palette();
    // The caption takes the palette's disabled text colour but stays enabled, so it is merely
    // drawn fainter than the controls.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Disabled, QPalette::WindowText));
    caption->setPalette(pal);
    column->addWidget(caption);
    // Every group is as high as a large button over its caption.
    const QMargins margins = column->contentsMargins();
    body->setMinimumHeight(RibbonLargeHeight(*body) + caption->sizeHint().height() + margins.top() + margins.bottom());
    return body;
}

// Searches depth first: a child's own icon comes before those of its descendants, and these come
// before the next sibling. The result is a null icon when no node below has one.
QIcon FirstIcon(const RRibbonNode& node)
{
    for (const auto& child : node.Children()) {
        if (!child->GetIcon().isNull())
            return child->GetIcon();
        if (QIcon icon = FirstIcon(*child); !icon.isNull())
            return icon;
    }
    return {};
}

}  // namespace

// A picture of 32 pixels, two lines of text and 10 pixels of padding: with a font 16 pixels high
// this is 32 + 32 + 10 = 74.
int RibbonLargeHeight(const QWidget& widget) { return 32 + 2 * widget.fontMetrics().height() + 10; }

// The body and the folded button share one layout, and SetFolded shows one or the other. The body
// is built once and is moved between this layout and the popup, so its control widgets stay the
// same objects.
RRibbonGroupWnd::RRibbonGroupWnd(RRibbonBar& bar, const RRibbonNode& group, QWidget* parent)
    : QWidget(parent), m_bar(bar), m_caption(group.GetText())
{
    setObjectName(QStringLiteral("Group%1").arg(group.GetCmdID()));
    m_layout = new QVBoxLayout(this);
    // The right margin of one pixel is where paintEvent draws the dividing line; ExpandedWidth
    // adds the same pixel.
    m_layout->setContentsMargins(0, 0, 1, 0);
    m_layout->setSpacing(0);
    m_body = BuildBody(bar, group, this);
    m_layout->addWidget(m_body);
    m_foldedButton = new QToolButton(this);
    m_foldedButton->setObjectName(QStringLiteral("Folded%1").arg(group.GetCmdID()));
    m_foldedButton->setText(m_caption + QStringLiteral("\n\u25BE"));
    m_foldedButton->setIcon(FirstIcon(group));
    m_foldedButton->setIconSize(QSize(32, 32));
    m_foldedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_foldedButton->setAutoRaise(true);
    m_foldedButton->setToolTip(m_caption);
    m_foldedButton->hide();
    m_layout->addWidget(m_foldedButton);
    QObject::connect(m_foldedButton, &QToolButton::clicked, this, [this] { ShowPopup(); });
    // As a child of the group the frame is deleted with it, while the Popup flag makes it a window
    // of its own that closes on a click outside.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setLayout(new QVBoxLayout);
    m_popup->layout()->setContentsMargins(2, 2, 2, 2);
    m_popup->installEventFilter(this);
}

// Asks the body and not this widget, so the answer is the unfolded width even while the body is
// hidden or in the popup. Fit relies on this to find out whether a folded group could unfold.
int RRibbonGroupWnd::ExpandedWidth() const { return m_body->sizeHint().width() + 1; }

int RRibbonGroupWnd::FoldedWidth() const
{
    return std::max(m_foldedButton->sizeHint().width(),
                    m_foldedButton->fontMetrics().horizontalAdvance(m_caption) + 12);
}

void RRibbonGroupWnd::SetFolded(bool folded)
{
    // Fit calls this for each group on each resize; leaving early keeps an open popup open when
    // the group's folding does not change.
    if (folded == m_folded)
        return;
    // Must come before the body is shown or hidden: closing the popup makes eventFilter bring the
    // body back into this group.
    HidePopup();
    m_folded = folded;
    m_body->setVisible(!folded);
    // The folded button is made as high as the body, so that a folded group keeps the height of
    // its neighbours.
    m_foldedButton->setFixedHeight(std::max(m_body->sizeHint().height(), m_body->minimumHeight()));
    m_foldedButton->setVisible(folded);
}

// Lends the body to the popup until the popup hides. An unfolded group shows its body in place, so
// the call does nothing there.
void RRibbonGroupWnd::ShowPopup()
{
    if (!m_folded || m_popup->isVisible())
        return;
    m_layout->removeWidget(m_body);
    m_popup->layout()->addWidget(m_body);
    // SetFolded hid the body explicitly, and a new parent does not undo that.
    m_body->show();
    m_popup->adjustSize();
    m_popup->move(m_foldedButton->mapToGlobal(QPoint(0, m_foldedButton->height())));
    m_popup->show();
    m_bar.UpdateCmdStates();
}

// Just hides the frame; the body returns through eventFilter, the same way as when the user clicks
// elsewhere.
void RRibbonGroupWnd::HidePopup()
{
    if (m_popup->isVisible())
        m_popup->hide();
}

bool RRibbonGroupWnd::IsPopupShown() const { return m_popup->isVisible(); }

// The body's parent tells where it is, so a call while it is already here does nothing.
void RRibbonGroupWnd::ReturnBody()
{
    if (m_body->parentWidget() == this)
        return;
    m_popup->layout()->removeWidget(m_body);
    m_body->setParent(this);
    // Index 0 puts the body back above the folded button, where the constructor had it.
    m_layout->insertWidget(0, m_body);
    // Changing the parent hides a widget, so its visibility is set again; it stays hidden while
    // the group is folded.
    m_body->setVisible(!m_folded);
}

bool RRibbonGroupWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The popup gives the controls back as it closes, however it closes.
    if (watched == m_popup && event->type() == QEvent::Hide)
        ReturnBody();
    return QWidget::eventFilter(watched, event);
}

void RRibbonGroupWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - 1, 4, width() - 1, height() - 4);
}

// Hidden groups get no widget and are missing from m_groups, so they take no width in Fit. The
// stretch at the end keeps the groups to the left.
RRibbonPageWnd::RRibbonPageWnd(RRibbonBar& bar, const RRibbonNode& page, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page%1").arg(page.GetCmdID()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const auto& group : page.Children()) {
        if (group->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        m_groups.push_back(new RRibbonGroupWnd(bar, *group, this));
        row->addWidget(m_groups.back(), 0, Qt::AlignTop);
    }
    row->addStretch(1);
}

// With the groups' own width as the minimum, a layout could not make the page narrow enough for
// them to fold.
QSize RRibbonPageWnd::minimumSizeHint() const { return {0, QWidget::minimumSizeHint().height()}; }

QSize RRibbonPageWnd::sizeHint() const { return {0, QWidget::sizeHint().height()}; }

void RRibbonPageWnd::Fit(int width)
{
    // Folding a group may resize the page at once: the last width asked for wins.
    if (m_fitting) {
        m_pendingWidth = width;
        return;
    }
    m_fitting = true;
    const QMargins margins = layout()->contentsMargins();
    const int available = width - margins.left() - margins.right();
    const int spacing = layout()->spacing();
    const int count = int(m_groups.size());
    int folded = 0;
    // Tries with no group folded, then with one more from the right each time. For three groups of
    // 100 pixels, 40 when folded, spacing 2 and 250 available, the totals are 304 and then 244, so
    // one group folds. If nothing fits, the loop ends with all of them folded.
    for (; folded < count; ++folded) {
        int total = 0;
        for (int n = 0; n < count; ++n)
            total += (n < count - folded ? m_groups[n]->ExpandedWidth() : m_groups[n]->FoldedWidth()) + spacing;
        // The sum holds one spacing for each group, one more than there are gaps between them.
        if (total - spacing <= available)
            break;
    }
    for (int n = 0; n < count; ++n)
        m_groups[n]->SetFolded(n >= count - folded);
    m_fitting = false;
    // Resets the stored width before the call below, so that the new run starts with nothing
    // pending. A pending width equal to the one just handled needs no second run.
    const int pending = std::exchange(m_pendingWidth, -1);
    if (pending >= 0 && pending != width)
        Fit(pending);
}

void RRibbonPageWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Fit(width());
}
