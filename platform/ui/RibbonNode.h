// The ribbon's command tree: nodes for pages, groups and their controls, each with its command
// ids, texts, screen tip and style, that the ribbon bar turns into widgets and that serialise
// into a byte stream for the saved ribbon state.
#pragma once

#include "platform/wintypes.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QDataStream;
class QWidget;
class RRibbonBar;

// The tip of a ribbon control: a title, a few sentences on the command, and a footer (a key
// that also runs it, say) under a rule.
struct RScreenTip {
    QString title;
    QString text;
    QString footerTitle;
    QString footerText;

    bool IsEmpty() const { return title.isEmpty() && text.isEmpty() && footerTitle.isEmpty() && footerText.isEmpty(); }
    // The tip as rich text for a tool tip; empty for an empty tip.
    QString ToRichText() const;
    friend bool operator==(const RScreenTip&, const RScreenTip&) = default;
};

class RRibbonNode {
public:
    // The root holds the pages, the File menu, the quick-access buttons and the right-hand
    // buttons. Pages hold groups; a group holds buttons, tool groups (a row of small controls),
    // fields, displays, lists, colour buttons, labels and separators; the File menu, a button
    // or a menu item may hold menu items (a menu item with items is a sub-menu).
    enum Kind : int {
        KindRoot,
        KindPage,
        KindGroup,
        KindButton,
        KindToolGroup,
        KindField,
        KindDisplay,
        KindList,
        KindColor,
        KindLabel,
        KindSeparator,
        KindMenuItem,
        KindFileMenu,
        KindQuickAccess,
        KindRightButtons,
        KindLast = KindRightButtons
    };
    // Large: a button with its picture over a caption of up to two lines. ReadOnly: a field
    // that takes no typing. Sorted and Editable: a list's entries and its text.
    enum Style : DWORD {
        StyleLarge = 0x1,
        StyleHidden = 0x2,
        StyleReadOnly = 0x4,
        StyleSorted = 0x8,
        StyleEditable = 0x10
    };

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

    // The screen tip; its title is the tip text.
    RScreenTip GetTip() const { return {m_tipText, m_tipBody, m_footerTitle, m_footerText}; }
    void SetTip(const RScreenTip& tip);
    // The line under a menu item's caption.
    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& text) { m_description = text; }
    // The fixed width of a field, display, list or slider in pixels; 0 for its own width.
    int GetCtrlWidth() const { return m_ctrlWidth; }
    void SetCtrlWidth(int width) { m_ctrlWidth = width; }
    const QIcon& GetIcon() const { return m_icon; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }

    RRibbonNode* AddChild(std::unique_ptr<RRibbonNode> child);
    const std::vector<std::unique_ptr<RRibbonNode>>& Children() const { return m_children; }

    // The widget of the node on the bar: the bar makes the control of the node's kind.
    virtual QWidget* CreateButton(RRibbonBar& bar, QWidget* parent) const;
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
    QString m_tipBody;
    QString m_footerTitle;
    QString m_footerText;
    QString m_description;
    int m_ctrlWidth = 0;
    int m_width;
    int m_widthMin;
    int m_widthMax;
    QIcon m_icon;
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
