// The document editor inside a drawing window.
#include "editing/editor/DwgDoxEd.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/DropTarget.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/WndDwgLt.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/DoxDragOut.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxAno.h"

#include <QAction>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

// Joins the document editor to one drawing window in both directions. Window events and commands
// are forwarded to the CSbvDoxEd owned here, while that editor's questions to its host are
// answered from the window, its view and its current drawing. Measuring tools and dialogs are
// reached through hook slots, and an empty slot counts as none or as a refusal. Points arrive in
// drawing, window or screen pixels and are converted through the view map and the viewport.
// InstallDoxEdWndHooks registers the factory that makes these objects, so it has to run before a
// window asks for its editor.
CSbvDwgDoxEd::CSbvDwgDoxEd(CRWndDwgLt& wnd) : m_wnd(wnd), m_editor(std::make_unique<CSbvDoxEd>(*this, nullptr))
{
    m_editor->Attach();
}

// The measuring tool keeps this editor: it leaves the stack before the editor goes.
CSbvDwgDoxEd::~CSbvDwgDoxEd()
{
    // Done in the destructor's body, where m_editor still exists; members are destroyed after it.
    // The window has to be alive here too, because PopTracker hands it to the hook.
    if (RDoxEdTracker* tracker = m_editor->TakeTracker())
        PopTracker(tracker);
}

RDoxEdTrackerHooks& GetDoxEdTrackerHooks() { return RSlotTableOf<RDoxEdTrackerHooks>::Get(); }

RDwgCmdState CSbvDwgDoxEd::UpdateCmd(int command)
{
    bool enable = false;
    bool check = false;
    RDwgCmdState state;
    state.checked = m_editor->GetCmdState(UINT(command), enable, check);
    state.enabled = enable;
    return state;
}

// The second number becomes a flag: 1 and -1 both arrive as true, 0 as false.
void CSbvDwgDoxEd::OnCmd(int command, int a, int b) { m_editor->OnCmd(UINT(command), a, b != 0); }

// The new drawing is not passed on, since GetDwg asks the window afresh at each call.
void CSbvDwgDoxEd::OnDwgChanged(CSorbelDwg* /*dwg*/) { m_editor->Restart(); }

void CSbvDwgDoxEd::OnViewChanged() { m_editor->ClearFeedback(); }

bool CSbvDwgDoxEd::FinishSubEditor() { return true; }

bool CSbvDwgDoxEd::AgreeToClose() { return m_editor->Close(); }

bool CSbvDwgDoxEd::AgreeToLeaveDwg() { return m_editor->AgreeToLeaveDwg(); }

bool CSbvDwgDoxEd::EndTool() { return m_editor->EndTool(); }

bool CSbvDwgDoxEd::StartSearchArea() { return m_editor->StartSearchArea(); }

bool CSbvDwgDoxEd::DeleteSelection() { return m_editor->OnDeleteKey(); }

void CSbvDwgDoxEd::OnDoxDeleted(const QString& doxId) { m_editor->OnDoxDeleted(doxId); }

void CSbvDwgDoxEd::OnDoxReloaded(const QString& doxId) { m_editor->OnDoxReloaded(doxId); }

// Gives 1 when the doxel was found and the editor selected it; 0 covers no drawing, an unknown ID
// and a selection the editor turned down.
int CSbvDwgDoxEd::SelectDox(const QString& doxId)
{
    CSorbelDwg* dwg = m_wnd.GetDwg();
    CSbvDox* dox = dwg ? dwg->FindDoxById(doxId) : nullptr;
    return dox && m_editor->SelectDox(dox) ? 1 : 0;
}

void CSbvDwgDoxEd::SetModifierKey(bool down) { m_editor->OnModifierKey(down); }

void CSbvDwgDoxEd::OnKillFocus(QWidget* gainer) { m_editor->OnKillFocus(gainer); }

CSbvDoxTko* CSbvDwgDoxEd::GetEditTko() const { return m_editor->GetEditTko(); }

void CSbvDwgDoxEd::DrawOverlay(QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip)
{
    CRGdipGraphics g(dc);
    m_editor->DrawSubEd(g, view, flags, clip);
}

CSorbelDwg* CSbvDwgDoxEd::GetDwg() const { return m_wnd.GetDwg(); }

// Points into the window, which keeps ownership, and is not null even when no drawing is shown.
const RDoxViewMap* CSbvDwgDoxEd::GetViewMap() const { return &m_wnd.GetVwMgr(); }

void CSbvDwgDoxEd::InvalidateDox(const CSbvDox* dox, int /*flags*/)
{
    if (dox)
        m_wnd.InvalidateDox(*dox);
}

void CSbvDwgDoxEd::InvalidateDwgRect(const RECT& rect) { m_wnd.InvalidateDwgRect(rect); }

void CSbvDwgDoxEd::InvalidateAll() { m_wnd.viewport()->update(); }

QWidget* CSbvDwgDoxEd::GetOwner() const { return m_wnd.window(); }

// Decided by the window's runtime type: a light window fails the cast. The worksheet, list and
// scale commands below use the same cast and do nothing there.
bool CSbvDwgDoxEd::IsFullWindow() const { return dynamic_cast<const CRWndDwg*>(&m_wnd) != nullptr; }

RDoxEdTracker* CSbvDwgDoxEd::PushTracker(CSbvDoxEd& /*editor*/)
{
    // Without an installed hook the editor gets no tracker, the same answer as for a window that
    // has no tool stack.
    const auto& push = GetDoxEdTrackerHooks().push;
    return push ? push(m_wnd, *this) : nullptr;
}

void CSbvDwgDoxEd::PopTracker(RDoxEdTracker* tracker)
{
    if (const auto& pop = GetDoxEdTrackerHooks().pop; pop && tracker)
        pop(m_wnd, tracker);
}

void CSbvDwgDoxEd::PostCommand(int command) { m_wnd.PostWndCommand(UINT(command)); }

void CSbvDwgDoxEd::ShowInWorksheet()
{
    if (auto* full = dynamic_cast<CRWndDwg*>(&m_wnd))
        full->ShowInWorksheet();
}

void CSbvDwgDoxEd::ShowInMeasList()
{
    if (auto* full = dynamic_cast<CRWndDwg*>(&m_wnd))
        full->ShowInMeasList();
}

std::unique_ptr<RExtMoveTool> CSbvDwgDoxEd::StartExtMoveTool(CSbvExtInstMvRt& inst)
{
    const auto& start = GetDoxEdTrackerHooks().startExtMove;
    return start ? start(m_wnd, inst) : nullptr;
}

void CSbvDwgDoxEd::OpenScaleDlg(UINT command)
{
    // The dialog opens on the window's message loop, and runs the command again once the
    // scale is set.
    if (auto* full = dynamic_cast<CRWndDwg*>(&m_wnd); full && IsFullWindow()) {
        // The window may close before the timer fires; the guarded pointer is then null and the
        // command is dropped. The lambda keeps the window and the command but not this editor, so
        // it does not depend on the editor's lifetime.
        QPointer<CRWndDwg> wnd(full);
        QTimer::singleShot(0, full, [wnd, command] {
            if (wnd)
                wnd->OpenScaleDlg(command);
        });
    }
}

bool CSbvDwgDoxEd::ShowsLegend() const
{
    CSorbelDwg* dwg = m_wnd.GetDwg();
    return dwg && dwg->GetLegend();
}

namespace {

// Left and top edges belong to the box, right and bottom do not: with left 10 and right 20, x = 10
// and x = 19 are inside and x = 20 is outside. Both arguments must be in the same pixels.
bool InBox(const RECT& box, POINT p) { return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom; }

}  // namespace

bool CSbvDwgDoxEd::HitLegend(POINT dwg, POINT& pos, POINT& corner) const
{
    CSorbelDwg* drawing = m_wnd.GetDwg();
    const RDwgLegend* legend = drawing ? drawing->GetLegend() : nullptr;
    if (!legend)
        return false;
    const CRDwgVwMap& view = m_wnd.GetVwMgr();
    // The legend's box comes in window pixels, so the point is converted to those for the test,
    // and the corner back to drawing pixels for the caller. On a miss pos and corner stay
    // untouched.
    const RECT box = legend->GetWndRect(view);
    if (!InBox(box, view.DwgToWnd(dwg)))
        return false;
    pos = legend->GetCurPos();
    corner = view.WndToDwg(box.right, box.bottom);
    return true;
}

void CSbvDwgDoxEd::MoveLegend(int dx, int dy)
{
    CSorbelDwg* drawing = m_wnd.GetDwg();
    RDwgLegend* legend = drawing ? drawing->GetLegend() : nullptr;
    // A move by nothing returns early and so costs no repaint.
    if (!legend || (dx == 0 && dy == 0))
        return;
    legend->MoveBy(dx, dy);
    // Marked so that the window's painting cache draws it at its new place.
    drawing->ResetLgnd();
    InvalidateAll();
}

bool CSbvDwgDoxEd::OnLegendMenu(POINT screen)
{
    CSorbelDwg* drawing = m_wnd.GetDwg();
    RDwgLegend* legend = drawing ? drawing->GetLegend() : nullptr;
    if (!legend || !InBox(legend->GetWndRect(m_wnd.GetVwMgr()), ScreenToWnd(screen)))
        return false;
    QMenu menu(&m_wnd);
    QMenu* sub = nullptr;
    // A negative id opens a submenu, 0 is a separator and a positive id is a choice. Level 1 rows
    // go into the submenu opened last, or into the main menu while there is none. Rows with id and
    // level (-1, 0), (5, 1), (7, 0) give a submenu holding 5, with 7 below it in the main menu.
    for (const RDwgLegendMenuRow& row : legend->GetMenuRows(true)) {
        QMenu& into = row.level == 1 && sub ? *sub : menu;
        if (row.id == 0) {
            into.addSeparator();
        } else if (row.id < 0) {
            sub = menu.addMenu(row.text);
        } else {
            QAction* action = into.addAction(row.text);
            // TrackMenu reads the choice back from this data, where 0 means nothing chosen.
            action->setData(row.id);
            action->setCheckable(row.checkable);
            action->setChecked(row.checked);
        }
    }
    const int chosen = TrackMenu(menu, screen);
    bool hide = false;
    // Still true when the user dismissed the menu or the choice changed nothing: the click was on
    // the legend and has been dealt with.
    if (!chosen || !legend->ApplyMenuChoice(chosen, &hide))
        return true;
    if (hide)
        drawing->ToggleLegend();
    else
        drawing->ResetLgnd();
    InvalidateAll();
    return true;
}

bool CSbvDwgDoxEd::GotoDox(const QString& dwgId, const QString& doxId)
{
    // A doxel of the drawing already shown is selected in place; the hook is asked just for other
    // drawings, and without it the call fails.
    if (CSorbelDwg* dwg = m_wnd.GetDwg(); dwg && dwg->GetID() == dwgId)
        return SelectDox(doxId) != 0;
    const auto& go = GetDwgWndHooks().goToDwg;
    return go && go(dwgId, QString(), doxId, 0) != 0;
}

int CSbvDwgDoxEd::TopToolType() const
{
    const RDwgToolStack* tools = m_wnd.GetToolStack();
    // A window without a tool stack answers like one whose bottom tool is active.
    return tools ? tools->TopType() : 0;
}

// The wish travels as a pointer, this editor for wanted and null for not wanted; the result is the
// window's own answer.
bool CSbvDwgDoxEd::SetCrosshairWanted(bool wanted) { return m_wnd.SetCrosshairWanted(wanted ? this : nullptr); }

void CSbvDwgDoxEd::DragOut(std::unique_ptr<QMimeData> data, const RECT& startDwg, std::function<void(bool)> done)
{
    const CRDwgVwMap& view = m_wnd.GetVwMgr();
    // CDoxDragOut compares screen positions, so each corner goes from drawing to window to screen
    // pixels.
    const POINT a = WndToScreen(view.DwgToWnd(POINT{startDwg.left, startDwg.top}));
    const POINT b = WndToScreen(view.DwgToWnd(POINT{startDwg.right, startDwg.bottom}));
    // A rotated view may swap the corners.
    const QRect start = QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized();
    // A drag still waiting from an earlier press is dropped without its done being called. This
    // comes before the button test, so that the early return leaves no old drag behind either.
    m_dragOut.reset();
    // A press the window system no longer holds is a click.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        // On this path done runs before DragOut returns, so the caller must be ready for it at
        // once; the data is freed unused.
        done(false);
        return;
    }
    // Copying is the one action offered, so a drop cannot ask for a move.
    m_dragOut = std::make_unique<CDoxDragOut>(m_wnd.viewport(), std::move(data), start, Qt::CopyAction, std::move(done));
}

POINT CSbvDwgDoxEd::WndToScreen(POINT wnd) const
{
    // Window pixels count from the viewport, not from the frame around it. ScreenToWnd has to use
    // the same widget, or the two would no longer undo each other.
    const QPoint screen = m_wnd.viewport()->mapToGlobal(QPoint(wnd.x, wnd.y));
    return POINT{screen.x(), screen.y()};
}

POINT CSbvDwgDoxEd::ScreenToWnd(POINT screen) const
{
    const QPoint wnd = m_wnd.viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return POINT{wnd.x(), wnd.y()};
}

void CSbvDwgDoxEd::ToggleCrosshair()
{
    POINT client{};
    m_wnd.ToggleCrosshair(client);
}

int CSbvDwgDoxEd::TrackMenu(QMenu& menu, POINT screen)
{
    const QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    // A dismissed menu gives 0, and so does an action that carries no data; a row that is to be
    // recognised needs a nonzero id.
    return chosen ? chosen->data().toInt() : 0;
}

CSbvDox* CSbvDwgDoxEd::ChooseDox(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen)
{
    const auto& choose = GetDoxEdTrackerHooks().chooseDox;
    // Without the hook the result is the same as when the user cancels.
    return choose ? choose(doxels, annotationsOnly, screen, GetOwner()) : nullptr;
}

bool CSbvDwgDoxEd::EditDesc(RDoxDescVals& vals)
{
    const auto& edit = GetDoxEdTrackerHooks().editDesc;
    return edit && edit(vals, GetOwner());
}

void CSbvDwgDoxEd::OpenLinkHint(const CSbvDoxAnoHLnk& link)
{
    if (const auto& open = GetDoxEdTrackerHooks().openLinkHint)
        open(m_wnd, link);
}

int CSbvDwgDoxEd::GetCurTool() const { return m_editor->GetTool(); }

void CSbvDwgDoxEd::SelectInRect(const RECT& dwgRect) { m_editor->SelectInRect(dwgRect); }

bool CSbvDwgDoxEd::OnLButtonDown(POINT dwg, int& result) { return m_editor->OnLButtonDown(dwg, result); }

int CSbvDwgDoxEd::OnDrag(POINT dwg) { return m_editor->OnDrag(dwg); }

int CSbvDwgDoxEd::OnLButtonUp(POINT dwg) { return m_editor->OnLButtonUp(dwg); }

int CSbvDwgDoxEd::AddPoints(const std::vector<POINT>& dwg) { return m_editor->AddPoints(dwg); }

void CSbvDwgDoxEd::OnContextMenu(POINT screen) { m_editor->OnContextMenu(screen); }

int CSbvDwgDoxEd::GetSnapMode() const { return m_editor->GetSnapKind(); }

COLORREF CSbvDwgDoxEd::GetRubberColor(COLORREF toolColor) const { return m_editor->GetRubberColor(toolColor); }

bool CSbvDwgDoxEd::IsPolarActive() const { return m_editor->IsPolarActive(); }

// Asks for the keys held right now, which may differ from the state at the last event the program
// received.
bool CSbvDwgDoxEd::IsCtrlDown() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

void CSbvDwgDoxEd::GetAngSnap(int flags[5]) const
{
    // The caller's array and the editor's table must both hold at least five entries; the 5 in the
    // parameter is not enforced by the language.
    const int* angles = m_editor->GetPolarAngles();
    for (int i = 0; i < 5; ++i)
        flags[i] = angles[i];
}

bool CSbvDwgDoxEd::GetRBand() const { return m_editor->GetRBand(); }

int CSbvDwgDoxEd::GetSnapTol() const { return m_editor->GetSnapTol(); }

bool CSbvDwgDoxEd::GetMultiPtSnapRev() const { return m_editor->GetSnapAlternate() != 0; }

CSorbelImgPdf* CSbvDwgDoxEd::GetPdfImage() const
{
    CSorbelDwg* dwg = m_wnd.GetDwg();
    // Null both without a drawing and when its image is of another kind, so callers must test the
    // result.
    return dwg ? dynamic_cast<CSorbelImgPdf*>(dwg->GetImg()) : nullptr;
}

const CSbvDoxAnoDim* CSbvDwgDoxEd::GetEditDim() const { return dynamic_cast<const CSbvDoxAnoDim*>(m_editor->GetEditAno()); }

void InstallDoxEdWndHooks()
{
    GetDoxDragHooks().exec = [](QDrag& drag, Qt::DropActions allowed) { return drag.exec(allowed); };
    // The command pane is ignored: each window gets an editor that knows just the window.
    GetDwgWndHooks().createDoxEd = [](CRWndDwgLt& wnd, RDwgCmdPane*) -> std::unique_ptr<RDwgEditor> {
        return std::make_unique<CSbvDwgDoxEd>(wnd);
    };
    // Favourites dropped on the main window go through the editor's scale check and its
    // announcements, as doxels the editor adds do.
    RDwgDropHooks& drop = GetDwgDropHooks();
    drop.checkPageScale = [](CRWndDwg& wnd) {
        auto* editor = dynamic_cast<CSbvDwgDoxEd*>(wnd.GetDoxEd());
        // A window with no editor, or with one of another type, counts as having failed the check.
        return editor && editor->GetEditor().CheckPageScale(0);
    };
    drop.doxAdded = [](QWidget* origin, const QString& id, bool isTko, const QString& dwgId) {
        // The hook table is read at each drop, so hooks set after this installation are still
        // used. The group goes out empty because the drop does not supply one.
        if (const auto& hook = GetDoxEdHooks().doxAdded)
            hook(origin, id, QString(), isTko, dwgId);
    };
    drop.autoAssign = [](const QString& id) {
        const RDoxEdHooks& hooks = GetDoxEdHooks();
        // Evaluated left to right: the doxel is assigned only when automatic assignment is on, and
        // a missing slot ends it with false. Passing false asks for the state without dropping the
        // one-shot toggle.
        return hooks.isAutoAssign && hooks.isAutoAssign(false) && hooks.assignToCurItem && hooks.assignToCurItem(id);
    };
    drop.doxSetChanged = [] { AnnounceDoxSetChanged(); };
}
