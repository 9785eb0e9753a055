// The base of every control-panel sub-panel (a title bar with remove, add and minimize buttons,
// an optional body and a height the user drags), the container that stacks one bar's panels,
// and the notifications panels post to their bar.
#pragma once

#include "guikit/GuiCont.h"
#include "guikit/GuiRoot.h"

#include <cstdint>

class CRCPnlSet;
class CRGuiBtnTrans;

// Sizes shared by every panel, from the skin (pixels).
struct RCPnlMetrics {
    int title = 0;      // T: the title bar's height
    int button = 0;     // B: a title button's side
    int gap = 1;        // between the standard title buttons
    int spacing = 4;    // left of texts and between a panel's own title buttons
    int minBody = 5;
    int desHeight = 0;  // a resizable panel's designed height before the user changes it
};
const RCPnlMetrics& CPnlMetrics();

// Colours of the panels, from the skin.
struct RCPnlColors {
    static COLORREF Background();
    static COLORREF TitleFirst();
    static COLORREF TitleSecond();
    static COLORREF TitleText();
    static COLORREF Highlight();
    static COLORREF Undetermined();
    static COLORREF ViewFrame();
};

// A notification to the bar. Where a code names a record, the text carries its identity, so
// that the bar finds the record again when the event runs instead of following a pointer a
// reload may have freed.
class CRCPnlNotifyEvent : public CRGuiNotifyEvent {
public:
    CRCPnlNotifyEvent(int code, RGuiArg arg, const QString& text) : CRGuiNotifyEvent(code, arg), m_strText(text) {}

    QString m_strText;
};
// Posts to the window the element's root sits in (its bar).
void PostCPnlNotify(CRGui* from, int code, RGuiArg arg, const QString& text = {});

// A clicked button as code 0 carries it: the panel's serial number, the button and, for a
// button inside a row, the row's index in the panel's list.
struct RCPnlBtn {
    std::uint32_t serial = 0;
    int id = 0;
    int row = -1;
};
RGuiArg PackCPnlBtn(const RCPnlBtn& button);
RCPnlBtn UnpackCPnlBtn(RGuiArg arg);

class CRGuiCPnl : public CRGuiCont {
public:
    enum : int { BtnRemove = 100, BtnAdd = 101, BtnMinimize = 102 };
    enum : int { CodeHeightDragged = 23 };
    // Skin images of the minimize button.
    enum : int { ImgCollapsed = 2, ImgExpanded = 3 };

    CRGuiCPnl(CRCPnlSet& set, int kind, bool canMinimize, bool resizable);
    ~CRGuiCPnl() override;

    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    // The height given is ignored: a collapsed panel is T high, else its current height.
    void SetSize(int width, int height) override;

    // Empties the panel's rows.
    virtual void Clear() {}
    virtual int GetMinHeight() const;
    virtual QString GetTitle() const;
    // The bar became hidden.
    virtual void ResetFilter() {}
    // The user is about to remove the panel.
    virtual void ClearDwgFilter() {}
    virtual void IdleUpdate(int count) {}
    // A button of the panel or of one of its rows that the bar leaves to the panel; true when
    // the keyboard focus goes back to the drawing window afterwards.
    virtual bool OnButton(int id, int row, bool shift) { return false; }
    // A notification the bar hands to the panel of its kind (the codes above 31).
    virtual void OnBarNotify(int code, RGuiArg arg, const QString& text) {}

    // Tells the bar that a button of the panel, or of the row at that index of its list, was
    // clicked; the bar acts once the click's own handling is over.
    void PostButton(int id, int row = -1);
    // Child i as the body: full width below the title bar, above the drag strip.
    void PlaceBody(int index);
    // Child i as one of the panel's own title buttons, left of child i - 1, leaving extra
    // pixels for a label painted right of it.
    void PlaceTitleButton(int index, int extra);
    // Collapsing releases the focus held inside the panel.
    void SetCollapsed(bool collapsed);

    int GetKind() const { return m_nKind; }
    bool CanMinimize() const { return m_bCanMinimize != 0; }
    bool IsCollapsed() const { return m_bCollapsed != 0; }
    bool IsResizable() const { return m_bResizable != 0; }
    CRCPnlSet& GetSet() const { return m_set; }
    std::uint32_t GetSerial() const { return m_nSerial; }
    CRGuiBtnTrans* GetTitleButton(int index) const;
    // The title font's index in the root's font table.
    int GetTitleFont();
    // Measures a text in the title font; 0 before the panel joins a root.
    int TitleTextWidth(const QString& text);

    std::int32_t m_nDesHt = 0;
    std::int32_t m_nCurHt = 0;

protected:
    // Background, title bar with its gradient and lines, the drag grip; the title text only
    // when asked.
    void PaintFrame(bool withTitle);
    // A label right of a title button, in the title font and colour.
    void PaintTitleLabel(int buttonIndex, const QString& label);
    // Adds a title-bar button of the panel's own.
    CRGuiBtnTrans* AddTitleButton(int id, int image, const QString& toolTip);

private:
    CRCPnlSet& m_set;
    int m_nKind;
    std::int32_t m_bCanMinimize;
    std::int32_t m_bCollapsed = 0;
    std::int32_t m_bResizable;
    std::int32_t m_nTitleFont = -1;
    std::uint32_t m_nSerial;
};

// The column of a bar's panels, each at the sum of the heights above it.
class CRGuiContCPnl : public CRGuiCont {
public:
    void SetSize(int width, int height) override;
    CRGuiCPnl* GetPanel(int index) const { return static_cast<CRGuiCPnl*>(GetChild(index)); }
};

// A designed height and collapsed flag as "CtrlPnl/DesHt%d" stores them ("height;1" when
// collapsed); a text without a number gives nothing.
struct RCPnlDesHt {
    int height = 0;
    bool collapsed = false;
};
bool ParseCPnlDesHt(const QString& text, RCPnlDesHt& out);
QString FormatCPnlDesHt(const RCPnlDesHt& value);
