// The controls the ribbon bar makes for its nodes: buttons (with a drop-down menu), colour
// buttons with a palette, text fields, displays, drop-down lists and labels. Each asks the bar
// for what it shows and tells the bar what the user did.
#pragma once

#include "platform/wintypes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

class QMenu;
class RRibbonBar;
class RRibbonNode;
struct RRibbonCmdState;

// A control that shows values of the bar's site and its command's state.
class RRibbonControl {
public:
    virtual ~RRibbonControl() = default;
    // The values the site gives now.
    virtual void Refresh() {}
    virtual void SetCmdState(const RRibbonCmdState& state) = 0;
};

// Fills the menu with the node's menu items as they are now: separators, sub-menus (filled as
// they open), and the entries each item stands for with their commands' state; a chosen entry
// sends its command.
void FillRibbonMenu(RRibbonBar& bar, QMenu& menu, const RRibbonNode& node);

class RRibbonButton : public QToolButton, public RRibbonControl {
public:
    // A large button shows its picture over its caption; a small one its picture beside it.
    // Menu items of the node make a drop-down menu: beside the button's own command, or the
    // whole button without one.
    RRibbonButton(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent);
    void SetCmdState(const RRibbonCmdState& state) override;
    // Tool groups and the quick-access bar show the picture alone.
    void SetIconOnly();
    UINT GetCmdID() const { return m_id; }
    const RRibbonNode& GetNode() const { return m_node; }

protected:
    RRibbonBar& m_bar;
    const RRibbonNode& m_node;
    UINT m_id;
};

class RRibbonColorButton : public RRibbonButton {
public:
    RRibbonColorButton(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent);
    // The picture shows the site's colour in a bar under it.
    void Refresh() override;
    COLORREF GetShownColor() const { return m_shown; }
    // The standard colours of the palette, in its order.
    static const std::vector<COLORREF>& Palette();

private:
    QMenu* m_menu;
    COLORREF m_shown = 0;
};

class RRibbonField : public QLineEdit, public RRibbonControl {
public:
    RRibbonField(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent);
    // The site's text; while the field has the focus and takes typing, the text it edits.
    void Refresh() override;
    void SetCmdState(const RRibbonCmdState& state) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RRibbonBar& m_bar;
    UINT m_id;
};

class RRibbonDisplay : public QLabel, public RRibbonControl {
public:
    RRibbonDisplay(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent);
    void Refresh() override;
    // A display shows; it is never disabled.
    void SetCmdState(const RRibbonCmdState&) override {}

private:
    RRibbonBar& m_bar;
    UINT m_id;
};

class RRibbonList : public QComboBox, public RRibbonControl {
public:
    RRibbonList(RRibbonBar& bar, const RRibbonNode& node, QWidget* parent);
    // Outside its open list the list shows the site's text.
    void Refresh() override;
    void SetCmdState(const RRibbonCmdState& state) override;
    void showPopup() override;
    void hidePopup() override;

private:
    RRibbonBar& m_bar;
    UINT m_id;
    bool m_sorted;
    bool m_open = false;
};
