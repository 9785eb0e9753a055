// The ribbon's command tree: nodes for pages, groups and buttons, each with its command ids,
// texts and style, that the ribbon bar turns into widgets and that serialise into a byte
// stream for the saved ribbon state.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class QDataStream;
class QWidget;
class RRibbonBar;

class RRibbonNode {
public:
    enum Kind : int { KindRoot, KindPage, KindGroup, KindButton };
    enum Style : DWORD { StyleLarge = 0x1, StyleHidden = 0x2 };

    // The ids of the command and of its basic command, the text on the button, in menus and
    // in the tip, and the widths of the layout variants.
    RRibbonNode(Kind kind = KindButton, UINT id = 0, UINT basicId = 0, const QString& text = {},
                const QString& menuText = {}, const QString& tipText = {}, int width = 100, int widthMin = -2,
                int widthMax = 250);
    virtual ~RRibbonNode();
    RRibbonNode(const RRibbonNode&) = delete;
    RRibbonNode& operator=(const RRibbonNode&) = delete;

    Kind GetKind() const { return m_kind; }
    UINT GetCmdID() const { return m_id; }
    UINT GetBasicCmdID() const { return m_basicId; }
    const QString& GetText() const { return m_text; }
    const QString& GetMenuText() const { return m_menuText; }
    const QString& GetTipText() const { return m_tipText; }
    DWORD GetStyle() const { return m_style; }
    void ModifyStyle(DWORD add, DWORD remove) { m_style = (m_style & ~remove) | add; }

    RRibbonNode* AddChild(std::unique_ptr<RRibbonNode> child);
    const std::vector<std::unique_ptr<RRibbonNode>>& Children() const { return m_children; }

    // The widget of a button node on the bar's page: a tool button that sends the command.
    virtual QWidget* CreateButton(RRibbonBar& bar, QWidget* parent);
    // The layout variants a node offers, widest first; resetting keeps the node's own list.
    virtual void ResetLayoutVariants();
    const std::vector<int>& LayoutVariants() const { return m_variants; }

    // Writes or reads the node's own values (not its children); false on a short or damaged
    // stream, which leaves the node as it was.
    virtual bool Serialize(QDataStream& stream, bool storing);

protected:
    std::vector<int> m_variants;

private:
    Kind m_kind;
    UINT m_id;
    UINT m_basicId;
    DWORD m_style = 0;
    QString m_text;
    QString m_menuText;
    QString m_tipText;
    int m_width;
    int m_widthMin;
    int m_widthMax;
    std::vector<std::unique_ptr<RRibbonNode>> m_children;
};

// A slider on a bar: range, position, page size and the extents of its button and of its
// control; the position changes by drag, page and arrow clicks.
class RBarSliderButton {
public:
    explicit RBarSliderButton(UINT id) : m_id(id) {}
    virtual ~RBarSliderButton();

    UINT GetCmdID() const { return m_id; }
    int GetTotalRange() const { return m_total; }
    int GetPos() const { return m_pos; }
    int GetPageSize() const { return m_page; }
    int GetButtonExtentH() const { return m_buttonExtentH; }
    int GetButtonExtentV() const { return m_buttonExtentV; }
    int GetControlExtentH() const { return m_controlExtentH; }
    int GetControlExtentV() const { return m_controlExtentV; }
    void SetTotalRange(int total);
    void SetPageSize(int page) { m_page = page; }
    void SetButtonExtent(int h, int v)
    {
        m_buttonExtentH = h;
        m_buttonExtentV = v;
    }
    void SetControlExtent(int h, int v)
    {
        m_controlExtentH = h;
        m_controlExtentV = v;
    }
    // Sets the position kept inside the range; the widget follows.
    void SetPos(int pos);
    // A change the user makes through the widget (drag, page or arrow clicks).
    virtual void ChangePos(int pos);

    // The slider widget on a bar, made once.
    QWidget* CreateWidget(RRibbonBar& bar, QWidget* parent);
    QWidget* GetWidget() const { return m_widget; }
    RRibbonBar* GetBar() const { return m_bar; }

private:
    UINT m_id;
    RRibbonBar* m_bar = nullptr;
    int m_total = 0;
    int m_pos = 0;
    int m_page = 0;
    int m_buttonExtentH = 0;
    int m_buttonExtentV = 0;
    int m_controlExtentH = 50;
    int m_controlExtentV = 50;
    QWidget* m_widget = nullptr;  // owned by its Qt parent
};
