// The ribbon's controls.
#include "platform/ui/RibbonWidgets.h"

#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonGroup.h"
#include "platform/ui/RibbonNode.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidgetAction>

namespace {

// Builds the controls of the ribbon and the menus they open. Each control knows its command id and
// works through the bar: it asks the bar for texts, colours, list entries and command states, and
// hands clicks, typed text and choices back to it. Menus made from the node tree are filled each
// time they are about to show, and a list gets its entries as it opens, so both follow the bar's
// state at that moment. SetCmdState applies whether a command is enabled, and Refresh fetches
// again what a control displays.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Decides whether a button gets a menu; a separator alone is enough.
bool HasMenuItems(const RRibbonNode& node)
{
    for (const auto& child : node.Children()) {
        if (child->GetKind() == RRibbonNode::KindMenuItem || child->GetKind() == RRibbonNode::KindSeparator)
            return true;
    }
    return false;
}

// Without a screen tip the caption serves as the tip, its line breaks turned into spaces: a
// caption of "Page" over "Setup" gives "Page Setup".
QString TipOf(const RRibbonNode& node)
{
    const QString rich = node.GetTip().ToRichText();
    return rich.isEmpty() ? QString(node.GetText()).replace(u'\n', u' ') : rich;
}

// The grid of standard colours in a colour button's menu.
class RColorPalette : public QWidget {
public:
    // The swatches hold references to the menu and the bar. The palette is a child of the menu and
    // goes with it, and the bar must outlive both.
    RColorPalette(RRibbonBar& bar, UINT id, QMenu& menu) : QWidget(&menu)
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(2);
        const auto& colours = RRibbonColorButton::Palette();
        for (size_t n = 0; n < colours.size(); ++n) {
            auto* swatch = new QToolButton(this);
            const COLORREF colour = colours[n];
            // Six hex digits with the red byte last, as COLORREF stores it: RGB(255, 128, 64)
            // gives "Swatch4080ff".
            swatch->setObjectName(QStringLiteral("Swatch%1").arg(colour, 6, 16, QLatin1Char('0')));
            swatch->setFixedSize(18, 18);
            swatch->setAutoRaise(true);
            QPixmap fill(12, 12);
            fill.fill(ToQColor(colour));
            swatch->setIcon(QIcon(fill));
            connect(swatch, &QToolButton::clicked, this, [&bar, &menu, id, colour] {
                // A click on a widget inside a menu does not close the menu by itself.
                menu.close();
                bar.OnColorChosen(id, colour);
            });
            // Eight swatches to a row: index 9 goes to row 1, column 1.
            grid->addWidget(swatch, int(n / 8), int(n % 8));
        }
    }
};

}  // namespace

// Rebuilds the menu from the node's children, so it can run again on the same menu. Kinds other
// than menu items and separators are passed over, as a button's node may hold them too.
void FillRibbonMenu(RRibbonBar& bar, QMenu& menu, const RRibbonNode& node)
{
    menu.clear();
    menu.setToolTipsVisible(true);
    for (const auto& child : node.Children()) {
        if (child->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        if (child->GetKind() == RRibbonNode::KindSeparator) {
            menu.addSeparator();
            continue;
        }
        if (child->GetKind() != RRibbonNode::KindMenuItem)
            continue;
        if (!child->Children().empty()) {
            QMenu* sub = menu.addMenu(child->GetText());
            sub->setToolTip(child->GetDescription());
            const RRibbonNode* item = child.get();
            // A sub-menu is filled only when it opens, through this same function. The node is
            // held by a plain pointer, so the tree must outlive the menu.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [&bar, sub, item] { FillRibbonMenu(bar, *sub, *item); });
            continue;
        }
        // The bar turns one node into a list of entries, so the number of actions need not match
        // the number of nodes. State and command go by the entry's id, not the node's.
        for (const RRibbonMenuEntry& entry : bar.ExpandMenuItem(*child)) {
            QAction* action = menu.addAction(entry.text);
            action->setData(entry.id);
            action->setToolTip(entry.description);
            const RRibbonCmdState state = bar.GetCmdState(entry.id);
            action->setEnabled(state.enabled);
            // Only an entry that is checked now is made checkable; the others show as plain items.
            action->setCheckable(state.check != 0);
            action->setChecked(state.check != 0);
            const UINT id = entry.id;
            QObject::connect(action, &QAction::triggered, &bar, [&bar, id] { bar.SendCommand(id); });
        }
    }
}

// The button keeps a reference to its node and reads it again for each menu and state, so the node
// must outlive the button.
RRibbonButton::RRibbonButton(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
    : QToolButton(parent), m_bar(bar), m_node(node), m_id(node.GetCmdID())
{
    setObjectName(QString::number(m_id));
    setText(node.GetText());
    setIcon(node.GetIcon());
    setToolTip(TipOf(node));
    setAutoRaise(true);
    if (node.GetStyle() & RRibbonNode::StyleLarge) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
        // The same height that BuildBody reserves in each group, so large buttons line up whether
        // or not their captions fill two lines.
        setFixedHeight(RibbonLargeHeight(*this));
        setMinimumWidth(40);
    } else {
        setToolButtonStyle(node.GetIcon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
    }
    if (HasMenuItems(node)) {
        auto* menu = new QMenu(this);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRibbonMenu(m_bar, *menu, m_node); });
        setMenu(menu);
        // Id 0 means the button has no command of its own, so a click anywhere opens the menu.
        // With an id the button is split: the face sends the command and the arrow opens the menu.
        setPopupMode(m_id ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    // A button that opens its menu sends nothing itself.
    if (m_id)
        connect(this, &QToolButton::clicked, this, [this] {
            if (popupMode() != QToolButton::InstantPopup || !menu())
                m_bar.SendCommand(m_id);
        });
}

void RRibbonButton::SetCmdState(const RRibbonCmdState& state)
{
    // While the button's own command is disabled but items of its menu are not, the whole
    // button opens the menu.
    bool itemEnabled = false;
    // Colour buttons are left out because their menu holds the palette and not the node's items.
    // Only direct children are looked at, not the items of sub-menus.
    if (menu() && !state.enabled && !dynamic_cast<RRibbonColorButton*>(this)) {
        for (const auto& child : m_node.Children())
            itemEnabled = itemEnabled || (child->GetKind() == RRibbonNode::KindMenuItem &&
                                          m_bar.GetCmdState(child->GetCmdID()).enabled);
    }
    // Chosen anew at each update, so the button is split again once its own command is enabled.
    if (menu())
        setPopupMode(m_id && !itemEnabled ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    // A button with id 0 and a menu stays enabled whatever the state says, since the menu is all
    // it offers.
    setEnabled(state.enabled || itemEnabled || (m_id == 0 && menu()));
    // Once checkable, the button stays so. This has to come before setChecked, which does nothing
    // on a button that is not checkable.
    setCheckable(state.check != 0 || isCheckable());
    setChecked(state.check != 0);
}

// Also sets the small picture size, so a button with the large style gives up its 32 pixel icon
// here.
void RRibbonButton::SetIconOnly()
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
}

// The order is the order on screen: RColorPalette fills its grid with these from left to right,
// eight to a row, which makes three rows of the 24 colours.
const std::vector<COLORREF>& RRibbonColorButton::Palette()
{
    static const std::vector<COLORREF> colours = {
        RGB(0, 0, 0),       RGB(128, 128, 128), RGB(128, 0, 0),     RGB(128, 128, 0),   RGB(0, 128, 0),
        RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(255, 255, 255), RGB(192, 192, 192),
        RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 0, 255),
        RGB(255, 0, 255),   RGB(255, 128, 64),  RGB(255, 192, 128), RGB(128, 255, 128), RGB(128, 255, 255),
        RGB(128, 128, 255), RGB(255, 128, 192), RGB(64, 64, 64),    RGB(255, 255, 192),
    };
    return colours;
}

// The base constructor sets up the plain button; the menu set here then takes the place of one it
// may have made from the node's children.
RRibbonColorButton::RRibbonColorButton(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
    : RRibbonButton(bar, node, parent), m_menu(new QMenu(this))
{
    auto* palette = new QWidgetAction(m_menu);
    palette->setDefaultWidget(new RColorPalette(bar, m_id, *m_menu));
    m_menu->addAction(palette);
    m_menu->addSeparator();
    QAction* more = m_menu->addAction(QStringLiteral("More Colors..."));
    more->setObjectName(QStringLiteral("MoreColors"));
    connect(more, &QAction::triggered, this, [this] { m_bar.OnCustomColor(m_id); });
    setMenu(m_menu);
    setPopupMode(QToolButton::MenuButtonPopup);
}

void RRibbonColorButton::Refresh()
{
    m_shown = m_bar.GetColor(m_id);
    const int size = iconSize().width();
    // Starts from the node's picture and not from the button's current icon, which already carries
    // the band of the previous colour.
    QPixmap picture = m_node.GetIcon().pixmap(size, size);
    if (picture.isNull()) {
        // A node without a picture still shows its colour: the band is painted on an empty
        // transparent square.
        picture = QPixmap(size, size);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    // A fifth of the picture but at least 3 pixels: 6 at size 32 and 3 at size 16.
    const int band = std::max(3, size / 5);
    const QRect strip(0, size - band, size, band);
    painter.fillRect(strip, ToQColor(m_shown));
    painter.setPen(QColor(96, 96, 96));
    // An outline drawn with a pen one pixel wide reaches one pixel past the rectangle to the right
    // and below, hence the smaller rectangle.
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(picture));
}

RRibbonField::RRibbonField(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
    : QLineEdit(parent), m_bar(bar), m_id(node.GetCmdID())
{
    setObjectName(QString::number(m_id));
    setToolTip(TipOf(node));
    setReadOnly(node.GetStyle() & RRibbonNode::StyleReadOnly);
    if (node.GetCtrlWidth() > 0)
        setFixedWidth(node.GetCtrlWidth());
    // Enter ends the editing: the site takes the text and the field shows its text again.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (isReadOnly())
            return;
        // Must be copied before clearFocus, because focusOutEvent puts the bar's text back into
        // the field.
        const QString typed = text();
        clearFocus();
        m_bar.OnFieldEntered(m_id, typed);
        Refresh();
    });
}

// The bar may hold two texts for a field, one to show and one to edit. The second is used only
// while an editable field has the focus, and an empty one falls back to the first.
void RRibbonField::Refresh()
{
    const QString edited = hasFocus() && !isReadOnly() ? m_bar.GetFieldEditText(m_id) : QString();
    setText(edited.isEmpty() ? m_bar.GetFieldText(m_id) : edited);
}

void RRibbonField::SetCmdState(const RRibbonCmdState& state) { setEnabled(state.enabled); }

void RRibbonField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (isReadOnly())
        return;
    const QString edited = m_bar.GetFieldEditText(m_id);
    // With no separate text for editing, the shown text stays and the caret remains where the user
    // put it.
    if (edited.isEmpty())
        return;
    setText(edited);
    // After the focus event, which places the caret where the click was.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

// Leaving the field drops what was typed; the text reaches the bar only through Enter.
void RRibbonField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    setText(m_bar.GetFieldText(m_id));
}

void RRibbonField::keyPressEvent(QKeyEvent* event)
{
    // Escape gives up the edit by leaving the field. The key is used up here and does not travel
    // on to the parent widget.
    if (event->key() == Qt::Key_Escape && !isReadOnly()) {
        clearFocus();
        Refresh();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

RRibbonDisplay::RRibbonDisplay(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
    : QLabel(parent), m_bar(bar), m_id(node.GetCmdID())
{
    setObjectName(QString::number(m_id));
    setToolTip(TipOf(node));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMargin(1);
    if (node.GetCtrlWidth() > 0)
        setFixedWidth(node.GetCtrlWidth());
}

void RRibbonDisplay::Refresh()
{
    const QString text = m_bar.GetFieldText(m_id);
    // The full text may be wider than the label, so it is cut with an ellipsis to the inner width
    // less 2 pixels. The lower bound of 0 covers a label too narrow for its frame.
    setText(fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, contentsRect().width() - 2)));
    setToolTip(text.isEmpty() ? toolTip() : text);
}

RRibbonList::RRibbonList(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent)
    : QComboBox(parent), m_bar(bar), m_id(node.GetCmdID()), m_sorted(node.GetStyle() & RRibbonNode::StyleSorted)
{
    setObjectName(QString::number(m_id));
    setToolTip(TipOf(node));
    setEditable(node.GetStyle() & RRibbonNode::StyleEditable);
    // Otherwise Enter in an editable list would add the typed text as an entry, while the entries
    // are meant to come from the bar.
    setInsertPolicy(QComboBox::NoInsert);
    if (node.GetCtrlWidth() > 0)
        setFixedWidth(node.GetCtrlWidth());
    // The activated signal comes from a choice by the user and not from changes made in code, so
    // filling the list does not report a choice.
    connect(this, &QComboBox::activated, this, [this](int index) { m_bar.OnListChosen(m_id, *this, index); });
    if (QLineEdit* edit = lineEdit()) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            m_bar.OnFieldEntered(m_id, currentText());
            Refresh();
        });
    }
}

// A closed list holds one entry, the current text; showPopup replaces it with the full set. While
// the list is open the call does nothing, as clearing would remove the entries the user is
// choosing from.
void RRibbonList::Refresh()
{
    if (m_open)
        return;
    const QString text = m_bar.GetFieldText(m_id);
    // Clearing and adding change the current index and text, which would otherwise be signalled as
    // changes.
    const QSignalBlocker quiet(this);
    clear();
    addItem(text);
    setCurrentIndex(0);
    if (isEditable())
        setEditText(text);
}

void RRibbonList::SetCmdState(const RRibbonCmdState& state) { setEnabled(state.enabled); }

void RRibbonList::showPopup()
{
    {
        const QSignalBlocker quiet(this);
        clear();
        m_bar.FillList(m_id, *this);
        // The chosen entry stays chosen as the entries move.
        if (m_sorted)
            model()->sort(0);
    }
    // Set before the popup shows, so that a Refresh during the opening leaves the new entries
    // alone.
    m_open = true;
    QComboBox::showPopup();
}

void RRibbonList::hidePopup()
{
    QComboBox::hidePopup();
    // Qt may call this when no popup is open; the flag limits OnListClosed to one call for each
    // opening.
    if (!m_open)
        return;
    // Cleared before the bar is told, so that a Refresh made in answer takes effect.
    m_open = false;
    m_bar.OnListClosed(m_id);
    // The chosen row is reported after the list hides: the shown text follows afterwards.
    QTimer::singleShot(0, this, [this] { Refresh(); });
}
