// What the drawing windows use of the editing tools (the mouse-tool stack and the document
// editor) and of the main frame, installed by the program's composition root. Without them a
// window still opens, paints, zooms, scrolls and steps pages; its mouse events then reach no
// tool.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

#include <memory>
#include <optional>

class CRDwgVwMap;
class CRWndDwgLt;
class CSbvDoxTko;
class CSorbelDwg;
class QCursor;
class QPainter;
class QWidget;

// Bits of the main frame's open-dialog mask: each modeless tool dialog or mouse mode holds its
// bit while it runs.
struct RDlgMaskBits {
    enum : WORD {
        DlgCmpAlign = 0x0001,
        DlgHLnkHint = 0x0002,
        DlgImgEnh = 0x0004,
        PSrchRunning = 0x0008,
        PSrchShown = 0x0010,
        DlgScaleList = 0x0020,
        DlgShare = 0x0040,
        RectMode = 0x0080,
        ExtMove = 0x0100,
        LineCrawl = 0x0200,
        PtSymCapture = 0x0400,
        DlgNotToScale = 0x0800,
        DlgRiser = 0x1000,
        DlgRename = 0x2000,
    };
};

// Event indexes of the mouse-tool stack (RDwgToolStack::Dispatch, DispatchMsMgr and
// CSbvMsMgr::CallEvent). The windows send every one but the middle double click.
enum RMsMgrEvent : int {
    EvLButtonDblClk = 0,
    EvLButtonDown = 1,
    EvLButtonUp = 2,
    EvMButtonDblClk = 3,
    EvMButtonDown = 4,
    EvMButtonUp = 5,
    EvMouseMove = 6,
    EvRButtonDblClk = 7,
    EvRButtonDown = 8,
    EvRButtonUp = 9,
    EvTimer = 10,  // x is the timer's id
};

// The mouse-tool stack of one window, made by the editing tools. Destroying it frees every tool,
// top to bottom.
class RDwgToolStack {
public:
    virtual ~RDwgToolStack();
    // An RMsMgrEvent with the key flags and the client point.
    virtual void Dispatch(int event, int keys, int x, int y) = 0;
    // A tool of the factory type over the top; false for a type the factory does not know.
    virtual bool Push(int type) = 0;
    // Pops and deletes the top tool, never the bottom one.
    virtual void Pop() = 0;
    // The factory type of the top tool (0 for the bottom tool).
    virtual int TopType() const = 0;
    virtual QCursor TopCursor() const = 0;
    // The top tool's XOR feedback: whether it shows, switching it off, and painting it again
    // at the end of every paint of the window.
    virtual bool IsFeedbackShown() const = 0;
    virtual void HideFeedback() = 0;
    virtual void PaintFeedback(QPainter& dc) = 0;
};

// The enabled and checked state the editor gives a command.
struct RDwgCmdState {
    bool enabled = false;
    int checked = 0;
};

// The document editor of one window, as the window drives it.
class RDwgEditor {
public:
    virtual ~RDwgEditor();
    // Commands 32800 to 33000 and the few others the window hands on (undo 32801).
    virtual RDwgCmdState UpdateCmd(int command) = 0;
    virtual void OnCmd(int command, int a = -1, int b = 0) = 0;
    // The window shows another drawing (null: none).
    virtual void OnDwgChanged(CSorbelDwg* dwg) = 0;
    // The page, rotation or view changed.
    virtual void OnViewChanged() = 0;
    // Finishes (or with the user's consent abandons) the sub-editor's work; false when refused.
    virtual bool FinishSubEditor() = 0;
    // Whether the editor may be deleted (it finishes or abandons the measurement being drawn,
    // asking the user when needed).
    virtual bool AgreeToClose() = 0;
    // Before the window shows another drawing or none: false when the user keeps the drawing
    // (work of it not stored yet would be lost).
    virtual bool AgreeToLeaveDwg() = 0;
    // Ends the active tool before a dialog opens; false when refused.
    virtual bool EndTool() = 0;
    // Before a search area is dragged for pattern search: the work in hand stored (or, with
    // the user's consent, dropped), the selection cleared and the search-area tool taken;
    // false when the user kept the work.
    virtual bool StartSearchArea() { return EndTool(); }
    // Another window deleted the doxel: the editor drops it when it is the one under edit.
    virtual void OnDoxDeleted(const QString& doxId) = 0;
    // The drawing read the doxel again (empty: all): the editor takes the stored values.
    virtual void OnDoxReloaded(const QString& doxId) = 0;
    // Deletes the selection; false when nothing was deleted.
    virtual bool DeleteSelection() = 0;
    // Selects the doxel of the drawing; non-zero when accepted.
    virtual int SelectDox(const QString& doxId) = 0;
    virtual void SetModifierKey(bool down) = 0;
    virtual void OnKillFocus(QWidget* gainer) = 0;
    // The measurement under edit, null without one.
    virtual CSbvDoxTko* GetEditTko() const = 0;
    // The overlay of the current tool, painted after the doxels (window pixels, clipped).
    virtual void DrawOverlay(QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) = 0;
};

// The control pane an extra drawing window hands to its editor; it learns its window.
class RDwgCmdPane {
public:
    virtual ~RDwgCmdPane();
    virtual void SetDwgWnd(CRWndDwgLt* wnd) = 0;
};

struct RDwgWndHooks {
    // Editing tools: the stack with its bottom tool for a new window, and the editor, made on
    // first use with the window's command pane (may be null) and initialised.
    RSlot<std::unique_ptr<RDwgToolStack>(CRWndDwgLt& wnd)> createToolStack{"RDwgWndHooks.createToolStack"};
    RSlot<std::unique_ptr<RDwgEditor>(CRWndDwgLt& wnd, RDwgCmdPane* pane)> createDoxEd{"RDwgWndHooks.createDoxEd"};

    // The main frame: its open-dialog mask (none when no frame exists: every test passes), a
    // command queued to it, the command panes told that the view moved (0 new view, 1
    // scrolled) and the control panels told of a change event.
    RSlot<std::optional<WORD>()> dlgMask{"RDwgWndHooks.dlgMask"};
    RSlot<void(bool set, WORD bits)> setDlgOpen{"RDwgWndHooks.setDlgOpen"};
    RSlot<void(UINT command)> postFrameCommand{"RDwgWndHooks.postFrameCommand"};
    RSlot<void(int value)> notifyPanesViewMoved{"RDwgWndHooks.notifyPanesViewMoved"};
    RSlot<void(int event)> notifyCtrlPanels{"RDwgWndHooks.notifyCtrlPanels"};
    // Message 1135 of the main window: a code and the object it concerns for the panels.
    RSlot<void(int value, void* object)> notifyPanesDwgMsg{"RDwgWndHooks.notifyPanesDwgMsg"};
    // The document's drawing history: opens the drawing (drawing ID, view name, doxel ID,
    // check), whether it can step back or forward, and the step.
    RSlot<int(const QString& dwgId, const QString& view, const QString& doxId, int check)>
        goToDwg{"RDwgWndHooks.goToDwg"};
    RSlot<bool(int step)> historyCanStep{"RDwgWndHooks.historyCanStep"};
    RSlot<void(int step)> historyStep{"RDwgWndHooks.historyStep"};
    // The modal pan/zoom hint, shown while its setting is on.
    RSlot<void(QWidget* parent)> showPanZoomHint{"RDwgWndHooks.showPanZoomHint"};

    // The mouse cursor in screen coordinates; the platform's own when not set.
    RSlot<QPoint()> cursorPos{"RDwgWndHooks.cursorPos"};
    RSlot<void(QPoint screen)> setCursorPos{"RDwgWndHooks.setCursorPos"};
};

void SetDwgWndHooks(RDwgWndHooks hooks);
RDwgWndHooks& GetDwgWndHooks();

// The drawing windows paint the model's doxels and the legend's trace samples through their
// painting on the overlay renderer: fills the painting hooks (RDwgPaintHooks) unless they are
// set already.
void InstallDwgPainting();
