// The File menu of the ribbon.
#include "platform/ui/RibbonAppMenu.h"

#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds and paints a two-column popup menu from a tree of ribbon nodes. Popup calls Build, which
// refills the left column through AddEntry and lets ShowItems fill the right one for the first
// entry that has items; hovering or clicking another such entry runs ShowItems again. An entry
// without items closes the menu and sends its command through the bar, which also supplies its
// state. The entry lists hold plain pointers to widgets the columns own, so a column and its list
// must be cleared together. The nodes are referred to, not copied, and must outlive the menu.
constexpr int kIconSize = 24;

// "&&" shows one ampersand; the entries have no mnemonics.
QString Shown(const QString& text) { return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")); }

QFrame* Line(QWidget* parent, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Empties the column at once, not later from the event loop. Separator lines go as widgets too,
// while a stretch has a null widget, which delete ignores. Pointers to the old entries dangle
// afterwards, so callers clear their list next.
void ClearColumn(QWidget& column)
{
    QLayout* layout = column.layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

RRibbonMenuEntryBtn::RRibbonMenuEntryBtn(const QIcon& icon, const QString& caption, const QString& description,
                                         bool hasItems, QWidget* parent)
    : QAbstractButton(parent), m_description(description), m_hasItems(hasItems)
{
    setText(Shown(caption));
    setIcon(icon);
    setObjectName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RRibbonMenuEntryBtn::sizeHint() const
{
    // A caption is bold only when a description stands under it; paintEvent uses the same rule,
    // and the two must agree or the text would not fit.
    QFont bold = font();
    bold.setBold(!m_description.isEmpty());
    const QFontMetrics captionMetrics(bold);
    const int textWidth =
        std::max(captionMetrics.horizontalAdvance(text()), fontMetrics().horizontalAdvance(m_description));
    const int lines = m_description.isEmpty() ? 1 : 2;
    // With a text 100 wide and an arrow the width is 24 + 16 + 100 + 18 = 158; paintEvent then has
    // 158 - 18 - 36 = 104 for the text. With a font height of 16, two lines give max(24, 32) + 8 =
    // 40 and one line gives max(24, 16) + 8 = 32.
    return {kIconSize + 16 + textWidth + (m_hasItems ? 18 : 6),
            std::max(kIconSize, lines * fontMetrics().height()) + 8};
}

void RRibbonMenuEntryBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    // Down counts as highlighted because ShowItems holds down the left entry whose items are at
    // the right.
    if (isEnabled() && (m_hover || isDown() || isChecked())) {
        QColor light = pal.color(QPalette::Highlight);
        light.setAlpha(60);
        painter.fillRect(rect(), light);
        painter.setPen(pal.color(QPalette::Highlight));
        // The pen draws on the right and bottom edge of the rectangle, so one pixel is taken off
        // to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, QRect(6, (height() - kIconSize) / 2, kIconSize, kIconSize), Qt::AlignCenter, mode);
    const QColor ink = pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const int left = kIconSize + 12;
    const int right = width() - (m_hasItems ? 18 : 4);
    QFont bold = font();
    bold.setBold(!m_description.isEmpty());
    painter.setFont(bold);
    painter.setPen(ink);
    const int line = fontMetrics().height();
    // Centres the one or two lines as a block: at height 40 with lines of 16, the caption starts
    // at (40 - 32) / 2 = 4 and the description at 20.
    const int top = (height() - (m_description.isEmpty() ? 1 : 2) * line) / 2;
    painter.drawText(QRect(left, top, right - left, line), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_description.isEmpty()) {
        painter.setFont(font());
        painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::PlaceholderText));
        painter.drawText(QRect(left, top + line, right - left, line), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_description, Qt::ElideRight, right - left));
    }
    if (m_hasItems) {
        painter.setPen(ink);
        painter.drawText(QRect(right, 0, 14, height()), Qt::AlignCenter, QStringLiteral("\u25B8"));
    }
}

void RRibbonMenuEntryBtn::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
    // Build connects this to ShowItems for left entries with items, so pointing at one is enough
    // to switch the right column.
    emit hovered();
}

void RRibbonMenuEntryBtn::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

// Makes the frame that stays between openings: two column widgets, each with its own layout, and
// the heading. Build and ShowItems rely on those layouts being QVBoxLayout, as they cast to it.
RRibbonAppMenu::RRibbonAppMenu(RRibbonBar& bar, const RRibbonNode& menu, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_bar(bar), m_menu(menu)
{
    setObjectName(QStringLiteral("FileMenu"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    m_left = new QWidget(this);
    m_left->setLayout(new QVBoxLayout);
    m_left->layout()->setContentsMargins(0, 0, 0, 0);
    m_left->layout()->setSpacing(1);
    row->addWidget(m_left);
    row->addWidget(Line(this, QFrame::VLine));
    auto* rightColumn = new QVBoxLayout;
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    rightColumn->addWidget(m_heading);
    rightColumn->addWidget(Line(this, QFrame::HLine));
    m_right = new QWidget(this);
    m_right->setLayout(new QVBoxLayout);
    m_right->layout()->setContentsMargins(0, 0, 0, 0);
    m_right->layout()->setSpacing(1);
    m_right->setMinimumWidth(330);
    rightColumn->addWidget(m_right);
    rightColumn->addStretch(1);
    row->addLayout(rightColumn);
}

RRibbonMenuEntryBtn* RRibbonAppMenu::AddEntry(QVBoxLayout& column, const RRibbonNode& node, const QString& text,
                                              UINT id)
{
    const bool hasItems = !node.Children().empty();
    // The column's widget is the parent, so ClearColumn can delete the entry along with its layout
    // item.
    auto* entry = new RRibbonMenuEntryBtn(node.GetIcon(), text, node.GetDescription(), hasItems, column.parentWidget());
    entry->SetCmdID(id);
    column.addWidget(entry);
    // An entry with items sends no command and asks for no state; it stays enabled and the caller
    // connects its click.
    if (!hasItems) {
        const RRibbonCmdState state = m_bar.GetCmdState(id);
        entry->setEnabled(state.enabled);
        // Must come before setChecked, which a button that is not checkable ignores.
        entry->setCheckable(state.check != 0);
        entry->setChecked(state.check != 0);
        connect(entry, &QAbstractButton::clicked, this, [this, id] {
            // The popup closes first, so that it does not stay open over whatever the command
            // brings up.
            close();
            m_bar.SendCommand(id);
        });
    }
    return entry;
}

void RRibbonAppMenu::Build()
{
    ClearColumn(*m_left);
    m_leftEntries.clear();
    auto& column = static_cast<QVBoxLayout&>(*m_left->layout());
    const RRibbonNode* first = nullptr;
    for (const auto& child : m_menu.Children()) {
        if (child->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        if (child->GetKind() == RRibbonNode::KindSeparator) {
            column.addWidget(Line(m_left, QFrame::HLine));
            continue;
        }
        RRibbonMenuEntryBtn* entry = AddEntry(column, *child, child->GetText(), child->GetCmdID());
        m_leftEntries.push_back(entry);
        if (child->Children().empty())
            continue;
        const RRibbonNode* node = child.get();
        first = first ? first : node;
        connect(entry, &RRibbonMenuEntryBtn::hovered, this, [this, node] { ShowItems(*node); });
        // The click is connected as well as the hover: releasing the button clears its down state,
        // and ShowItems sets it again.
        connect(entry, &QAbstractButton::clicked, this, [this, node] { ShowItems(*node); });
    }
    column.addStretch(1);
    // The column is as wide as its widest entry, so that no description is cut.
    int widest = 230;
    // Hints of 180 and 310 give a column of 310; with hints of 180 and 200 the least width of 230
    // holds.
    for (const RRibbonMenuEntryBtn* entry : m_leftEntries)
        widest = std::max(widest, entry->sizeHint().width());
    m_left->setMinimumWidth(widest);
    if (first)
        ShowItems(*first);
}

// Rebuilds the right column only, so the left entry whose signal led here survives the call.
void RRibbonAppMenu::ShowItems(const RRibbonNode& entry)
{
    m_shown = &entry;
    // Left captions were stored through Shown, so the node's text must pass through it too before
    // they are compared.
    for (RRibbonMenuEntryBtn* left : m_leftEntries)
        left->setDown(left->text() == Shown(entry.GetText()));
    ClearColumn(*m_right);
    m_rightEntries.clear();
    m_heading->setText(Shown(entry.GetText()));
    auto& column = static_cast<QVBoxLayout&>(*m_right->layout());
    for (const auto& child : entry.Children()) {
        if (child->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        if (child->GetKind() == RRibbonNode::KindSeparator) {
            column.addWidget(Line(m_right, QFrame::HLine));
            continue;
        }
        if (child->Children().empty()) {
            // One node may give several entries or none: a list of three yields three buttons,
            // each with its own caption and id but the node's picture.
            for (const RRibbonMenuEntry& item : m_bar.ExpandMenuItem(*child))
                m_rightEntries.push_back(AddEntry(column, *child, item.text, item.id));
            continue;
        }
        // The id 0 is never sent, because AddEntry connects no command to an entry with items.
        RRibbonMenuEntryBtn* sub = AddEntry(column, *child, child->GetText(), 0);
        m_rightEntries.push_back(sub);
        const RRibbonNode* node = child.get();
        connect(sub, &QAbstractButton::clicked, this, [this, sub, node] {
            QMenu menu(sub);
            FillRibbonMenu(m_bar, menu, *node);
            // The call returns only when the menu has closed, so the menu can live on the stack.
            // It opens at the button's top right corner.
            menu.exec(sub->mapToGlobal(QPoint(sub->width(), 0)));
        });
    }
    // Items made while the menu shows appear with it.
    for (RRibbonMenuEntryBtn* item : m_rightEntries)
        item->show();
    m_right->adjustSize();
    adjustSize();
}

void RRibbonAppMenu::Popup(const QPoint& at)
{
    // Rebuilt on each opening, since AddEntry reads the command states only once, as it makes an
    // entry.
    Build();
    adjustSize();
    move(at);
    show();
    raise();
}

RRibbonMenuEntryBtn* RRibbonAppMenu::FindEntry(const QString& caption) const
{
    // Captions compare as shown, so "Save && Close" finds the entry reading "Save & Close". The
    // left column is searched first and wins when both have the caption.
    const QString shown = Shown(caption);
    for (const auto* entries : {&m_leftEntries, &m_rightEntries}) {
        for (RRibbonMenuEntryBtn* entry : *entries) {
            if (entry->text() == shown)
                return entry;
        }
    }
    return nullptr;
}
