// The light drawing window: shows a drawing at its zoom and scroll position through its view
// manager and turns mouse, wheel and key events into work for the mouse tools and the document
// editor. Used alone inside the extra drawing windows; the main drawing window derives from it.
#pragma once

#include "drawing/display/DwgPainter.h"
#include "drawing/window/DwgWndHooks.h"
#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/Prefs.h"
#include "platform/app/CmdTarget.h"
#include "platform/wintypes.h"
#include "standards/dialogs/ScaleDwgWnd.h"

#include <QAbstractScrollArea>

#include <memory>

class CRDwgPaintCache;
class CRDwgVwMgr;
class CSbvDox;
class CSorbelDwg;
class QTimer;
class RDwgScrollBars;

// The angle of a rotate command (first: the 0-degree command of its group), and the rotate-page
// command of an angle (other angles than 90, 180, 270 give the 0-degree command).
int GetRotateCmdAngle(UINT command, UINT first);
UINT GetRotatePageCmd(int angle);

// The crosshair lines' settings: "DwgView/XHairWidth", "DwgView/XHairUse" and the pen colour,
// the complement of "DwgView/XHairColor" (blue), so that inverting white shows the set colour.
struct RXHairLinePrefs {
    int width = 3;
    int use = 0;
    COLORREF colour = RGB(255, 255, 0);
};
RXHairLinePrefs ReadXHairLinePrefs();

class CRWndDwgLt : public QAbstractScrollArea, public RCmdTarget, public RScaleDwgWnd {
    Q_OBJECT
public:
    // Owner notices: after every view change, and a double-clicked hyperlink annotation.
    enum : int { OwnerViewChanged = 100, OwnerHyperlink = 101 };
    // Commands the window handles or maps keys to.
    enum : UINT {
        CmdZoomFull = RCmd::ZoomFull,
        CmdZoomIn = RCmd::ZoomIn,
        CmdZoomOut = RCmd::ZoomOut,
        CmdZoomRect = RCmd::ZoomRect,
        CmdBirdsEye = RCmd::BirdsEye,
        CmdRotate0 = RCmd::RotatePage0,
        CmdRotate270 = RCmd::RotatePage270,
        CmdLegend = RCmd::Legend,
        CmdEdFirst = 32800,
        CmdEdUndo = RDoxEdCmd::Undo,
        CmdEdSelect = RDoxEdCmd::Select,
        CmdXHair = RDoxEdCmd::Crosshair,
        CmdEdLast = 33000,
        CmdStartup = 33240,
        CmdRotateAll0 = RCmd::RotateAllPages0,
        CmdRotateAll270 = RCmd::RotateAllPages270,
        CmdNextDwg = RCmd::NextDwg,
        CmdPrevDwg = RCmd::PrevDwg,
        CmdNextPage = RCmd::NextPage,
        CmdPrevPage = RCmd::PrevPage,
        CmdUndo = RCmd::Undo,
    };
    // Tool types the window asks about.
    enum : int { ToolPSrchPat = 4, ToolPSrchVw = 5, ToolDwgCmp = 8, ToolScalePick = 12, ToolZoomRect = 13 };
    // Keys as the key maps see them: extended keys carry this flag.
    static constexpr int kExtended = 0xF000;

    explicit CRWndDwgLt(QWidget* parent = nullptr);
    ~CRWndDwgLt() override;

    // Shows the drawing (not owned; null: none) at its last view, else in full view.
    virtual void SetDwg(CSorbelDwg* dwg);
    // Pending edits finished (or the change refused) and the view remembered.
    virtual bool CanLeave();
    // A double-click in client pixels from the bottom tool: 0 handled, 2 let the stack go on.
    virtual int OnDblClk(int x, int y);
    // After the drawing's page or rotation changed.
    virtual void RefreshView();
    virtual void UpdateScroll();
    virtual void OnDeleteKey();
    // A key (plus kExtended for extended keys) as an editor command or a window command;
    // false when the key is not mapped.
    virtual bool MapKey(int key, int& edCmd, int& wndCmd);

    CSorbelDwg* GetDwg() const;
    CRDwgVwMgr& GetVwMgr() const { return *m_view; }
    // The editor, created on first use; null when no editing tools are installed.
    RDwgEditor* GetDoxEd();
    RDwgEditor* PeekDoxEd() const { return m_editor.get(); }
    // The top of the mouse-tool stack, null without editing tools.
    RDwgToolStack* GetToolStack() const { return m_tools.get(); }
    void PushMsMgr(int type);
    void PopMsMgr();
    bool IsZoomRectTool() const;
    bool IsFullView() const;
    void SetCmdPane(RDwgCmdPane* pane);
    // Owner notices go out as ownerNotice() only once an id is set (extra drawing windows).
    void SetOwnerMsg(UINT msg) { m_ownerMsg = msg; }

    // Applies a view text with its page ("ratio×1000;x;y[;page]"), as the view manager reads it.
    void SetView(const QString& text);
    // Writes "Dwg%s/LastView", "Dwg%s.%d/LastView" and "Dwg%s.%d/Rotation" for a stored drawing.
    void SaveLastView();
    // Selects the doxel and brings it into view; 0 when not found or refused.
    int ShowDox(const QString& doxId);
    int SelectDoxById(const QString& doxId);
    void InvalidateDwgRect(const RECT& rect);
    void InvalidateDox(const CSbvDox& dox);

    // The rotate-all-pages command for the angle; override < 0 asks whether the pages' own
    // rotations are forgotten, 0 keeps them, > 0 forgets them.
    void RotateAllPages(UINT command, int override);
    // The next (+1) or previous (-1) page, after scrolling through the page (not with Shift).
    void StepPage(int step);
    // Scrolls by image pixels, clamped to the page, the scroll bars following; tells no one.
    void ScrollViewBy(int dx, int dy);
    // Scrolling by the page step, and to the bottom of the page.
    void ScrollPageUp();
    void ScrollPageDown();
    void ScrollToBottom();

    // The full-window crosshair lines: asked for by the editor's active tool (null: not
    // wanted), switched by the user, removed before painting.
    bool SetCrosshairWanted(const void* token);
    bool ToggleCrosshair(POINT& client);
    void EraseCrosshair();
    void UpdateCrosshair(int x, int y);
    bool IsCrosshairDrawn() const { return m_xhairDrawn; }
    POINT GetCrosshairPoint() const { return m_xhairPt; }
    void SetModifierKey(bool down);

    // The picture the window shows, as painted on screen (Copy View).
    QImage RenderView();
    // What keeps the window's page layer between paints.
    const CRDwgPaintCache& GetPaintCache() const { return *m_cache; }
    // Horizontal logical resolution of the first paint (0 before it).
    int GetScreenRes() const { return m_screenRes; }

    // Commands by number: the window's table, the editor's range.
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    // Queues a window command: to the main frame for the main window, else to this window.
    virtual void PostWndCommand(UINT id) { PostToSelf(id); }
    // Queues a command to this window itself.
    void PostToSelf(UINT id);

    // RScaleDwgWnd: the scale dialogs' side of the window.
    QWidget* GetWidget() override { return this; }
    const CRScale* GetPageScale() const override;
    void SetPageScale(const CRScale& scale) override;
    int GetImgPage() const override;
    int GetDpiX() const override;
    const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const override;
    bool AddDetScale(CRScaleDet& det, QString& error) override;
    bool UpdateDetScale(const CRScaleDet& det, QString& error) override;
    bool DeleteDetScale(const QString& id, QString& error) override;
    POINT WndToImg(POINT point) const override;
    void SetRubberBand(RRubberBand mode, POINT anchor) override;
    RRubberBand GetRubberBand() const { return m_rubber; }
    void PushPickTool(RScalePickOwner* owner) override;
    void PopPickTool() override;
    // The owner of the picking tool on the stack, null while none picks.
    RScalePickOwner* GetPickOwner() const { return m_pickOwner; }
    void ShowHint(const RScaleHint& hint, RScalePickOwner* owner) override;
    void CloseHint() override;
    QWidget* GetHint() const { return m_hint; }
    void RefreshPrompt() override;
    void PostCommand(int command) override { PostWndCommand(UINT(command)); }
    void Repaint() override;
    void SetDlgOpen(bool set, int bits) override;

signals:
    // The owner notice (wParam 100 or 101, with the hyperlink annotation for 101).
    void ownerNotice(UINT msg, int wParam, const CSbvDox* annotation);

protected:
    // The mask tests of the main frame; without a frame both pass.
    static bool NoDlgOpen();
    static bool CanEdit();
    static WORD DlgMask();
    QSize ClientSize() const;
    // The view moved: the owner hears of it (the main window tells the panes instead).
    virtual void OnViewMoved();
    // Rotates the shown page to the angle, storing it for a stored drawing.
    virtual void RotatePage(int angle);
    // Fills the window's command table; the main window adds its own entries after these.
    virtual void AddCommands(RCmdTable& table);
    RCmdTable& Commands() { return m_cmds; }
    // One wheel turn at the client point; whether the view changed.
    bool WheelAt(int delta, POINT client);
    // The key as the key maps see it.
    static int KeyCode(const QKeyEvent& event);
    // Runs the mapped commands of a key; false when no table maps it.
    bool HandleKey(int key);
    void RunKeyCommands(int edCmd, int wndCmd);
    void DispatchTool(int event, const QMouseEvent& mouse);

    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key of the window (a measurement's extension step), not a move to the next
    // control.
    bool focusNextPrevChild(bool) override { return false; }
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    UINT m_ownerMsg = 0;
    std::unique_ptr<RDwgEditor> m_editor;

private:
    class RBars;
    void OnScrollAction(bool vertical, int action);
    void OnThumbReleased(bool vertical);
    QPoint CursorPos() const;
    void ReadCrosshairSettings();
    void PaintCrosshair(QPainter& dc) const;
    void PaintRubberBand(QPainter& dc) const;
    // What the window's editor paints over the drawing: its current tool's overlay.
    RDwgToolArt ToolArt();
    void InvalidateCrosshair();

    int m_screenRes = 0;
    short m_wheelRest = 0;
    CRPrefsStamp m_xhairStamp;
    int m_xhairWidth = 3;
    int m_xhairCursor = 1;
    int m_xhairUse = 0;
    bool m_xhairDrawn = false;
    const void* m_xhairWanted = nullptr;
    COLORREF m_xhairColor = 0;
    POINT m_xhairPt{};
    QTimer* m_xhairTimer = nullptr;
    bool m_tipShown = false;
    QPoint m_tipPt;
    RDwgCmdPane* m_cmdPane = nullptr;
    std::unique_ptr<CRDwgVwMgr> m_view;
    std::unique_ptr<CRDwgPaintCache> m_cache;  // after the view: it follows the view while it lives
    std::unique_ptr<RDwgToolStack> m_tools;
    std::unique_ptr<RBars> m_bars;
    RCmdTable m_cmds;
    bool m_cmdsBuilt = false;
    RRubberBand m_rubber = RubberOff;
    POINT m_rubberAnchor{};
    RScalePickOwner* m_pickOwner = nullptr;
    QWidget* m_hint = nullptr;
};
