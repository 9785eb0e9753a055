// The element base of the windowless toolkit: self-painting elements that keep a rectangle in
// their root window's client coordinates and report upwards with notification codes.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <memory>

class CRFont;
class CRGuiCnfg;
class CRGuiCont;
class CRGuiDSrc;
class CRGuiRoot;
class CRGuiToolTip;
class CRStrmIn;
class QPainter;
struct RGuiPath;

// The argument of a notification: a number, or a pointer for the codes that carry one.
using RGuiArg = std::intptr_t;

// Notification codes inside the element tree and to the root's parent window.
namespace RGuiCode {
enum : int {
    Command = 0,          // a button's command; argument: the command id
    Pressed = 1,          // captured handler: pressed inside
    Released = 2,         // captured handler: released inside (the click)
    Cancelled = 3,        // captured handler: press cancelled
    Repeat = 4,           // spin auto-repeat step
    ContextMenu = 5,      // argument: pointer to the POINT in root coordinates
    EditChanged = 6,      // the in-place editor's text changed
    DropChoice = 7,       // drop-down choice (index) or close (-1)
    Started = 8,          // a click or key action began
    FocusChanged = 9,     // argument: the new focus element or null (posted to the parent)
    TakeFocus = 10,       // give the focus to the pending element
    DividerDropped = 11,  // argument: the divider's new position
    HScrolled = 12,
    KeyNotHandled = 13,   // Insert or Delete nobody took; argument: the virtual key
    FocusDown = 14,
    FocusNext = 15,
    FocusPrev = 16,
    FocusUp = 17,
    TreeSelChanged = 18,
    EditTyped = 20,
    Validate = 21,
    VScrolled = 24,       // argument: wheel lines or 0
    Escape = 25,
    Enter = 26,
    EditCommand = 27,     // argument: ID_EDIT_COPY, ID_EDIT_CUT or ID_EDIT_PASTE
    UpdateCommand = 28,   // argument: pointer to a bool the element sets when the command works
    ListFocus = 36000,
};
}

// Command ids of the edit commands.
enum : int { ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637 };

// State bits of GetState.
enum : int { GS_FOCUS = 1, GS_STANDALONE = 2, GS_READONLY = 4, GS_HASFOCUS = 8 };

// Mouse event types of OnMouse; flags carry MK_* bits, or the timer id for RGM_TIMER.
enum : int {
    RGM_LDBLCLK = 0,
    RGM_LDOWN = 1,
    RGM_LUP = 2,
    RGM_MOVE = 3,
    RGM_RDBLCLK = 4,
    RGM_RDOWN = 5,
    RGM_RUP = 6,
    RGM_TIMER = 7,
};

// Justifications.
enum : int { JUSTIFY_LEFT = 0, JUSTIFY_CENTER = 1, JUSTIFY_RIGHT = 2 };

class CRGui {
public:
    CRGui();
    virtual ~CRGui();
    CRGui(const CRGui&) = delete;
    CRGui& operator=(const CRGui&) = delete;

    // Draws the content of an element that the root frames for it.
    virtual void DrawContent(const RECT& rect);
    // The background for element; an element without a colour of its own asks its parent.
    virtual void GetBackColor(const CRGui* element, COLORREF& color) const;
    virtual bool CanClone() const;
    // A new element of the same kind with the same settings, or null.
    virtual std::unique_ptr<CRGui> Clone() const;
    virtual void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save);
    virtual bool CanRemoveColumn() const;
    virtual void SetParent(CRGuiCont* parent, int index);
    // Drags the element's text; the drop effect, 0 when nothing was dropped or the text is empty.
    virtual int StartDragText();
    virtual QString GetText(int flags) const;
    virtual void Paint(const RECT& clip);
    virtual CRGuiDSrc* GetDSrc(CRGui* requester);
    virtual int GetFieldId() const { return m_nFieldId; }
    virtual bool IsTabStop() const { return m_bTabStop != 0; }
    // Commits a pending value; false keeps the focus here.
    virtual bool CanLeave();
    // Drops a pending change; true when something was reverted.
    virtual bool RevertValue();
    virtual bool SetFocus(int x, int y);
    virtual CRGui* HitTest(int x, int y);
    // Null means the element's own rectangle.
    virtual bool IsRectVisible(const RECT* rect) const;
    virtual void ScrollIntoView(const RECT* rect);
    virtual bool IsContainer() const { return false; }
    virtual void SetOrigin(int x, int y);
    virtual int GetState() const;
    virtual void SetDepth(int depth);
    // Nonzero when handled.
    virtual int OnNotify(int code, RGuiArg arg);
    virtual bool OnDrop(int action, int x, int y);
    virtual void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath);
    virtual bool OnChar(char32_t ch);
    virtual bool OnKeyDown(int vk);
    virtual bool OnMouse(int type, int flags, int x, int y);
    virtual bool OnWheel(int x, int y, int lines);
    // Re-reads the value from the data source; true when what is shown changed.
    virtual bool Reload(int flags);
    virtual int GetJustify() const { return m_nJustify; }
    virtual bool IsReadOnly() const { return m_bReadOnly != 0; }
    // Repaints the element's rectangle (the background is not erased first).
    virtual void Invalidate();
    virtual void Relayout();
    // Reads properties up to the end of the current object.
    virtual void ReadProps(CRStrmIn& in);
    // Takes the current property when the kind knows it.
    virtual bool ReadProp(CRStrmIn& in);
    // A proposal: a kind may take another height.
    virtual void SetSize(int width, int height) = 0;
    virtual void PaintToolTip(QPainter& painter, const RECT& rect, CRGuiToolTip& tip);
    virtual bool GetToolTipText(int x, int y, QString& text);
    virtual bool ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip);

    RECT GetRect() const { return {m_x, m_y, m_x + m_cx, m_y + m_cy}; }
    RECT GetScreenRect() const;
    // Draws text in the element's own font and colour on the background colour.
    void DrawText(const RECT& rect, int justify, const QString& text, bool wordBreak);
    // The font table index of the element's font (its own font entered on first use).
    int GetFontIndex();
    void SetFont(std::unique_ptr<CRFont> font);
    CRGuiCont* GetParent() const { return m_pParent; }
    CRGuiRoot* GetRoot() const { return m_pRoot; }
    bool IsFocus() const;
    // A copy of the settings every kind shares (field, font, colour, justification, flags).
    void CopyTo(CRGui& other) const;
    // The height of a one-line field: the root's line height, plus the cell margins above and
    // below when the element draws its own frame.
    int FieldHeight() const;

    std::int32_t m_nIndex = -1;
    std::int32_t m_nFieldId = -1;
    std::int32_t m_nFont = -1;
    std::int32_t m_nDepth = 0;
    std::int32_t m_bTabStop = 0;
    std::int32_t m_bReadOnly = 0;
    std::int32_t m_bMulti = 0;
    std::int32_t m_nJustify = JUSTIFY_LEFT;
    std::int32_t m_cx = 0;
    std::int32_t m_cy = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    COLORREF m_clrText = 0;
    QString m_strType;
    QString m_strDSrcFld;
    std::unique_ptr<CRFont> m_pFont;
    CRGuiCont* m_pParent = nullptr;
    CRGuiDSrc* m_pDSrc = nullptr;  // not owned
    CRGuiRoot* m_pRoot = nullptr;  // null until the element joins a root's tree
};

// The text alignment of a justification.
Qt::Alignment AlignmentOf(int justify);

// "Yes" and "No", the texts of check-box values.
QString YesNoText(bool flag);
bool IsYesText(const QString& text);
