// The point editor.
#include "editing/editor/PtEditMgr.h"

#include "drawing/imaging/GdipMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActPtEd.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxEd.h"
#include "guikit/GuiSkin.h"
#include "editing/snap/SnapDraw.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "standards/dialogs/SelectStdTrace.h"

#include <QGuiApplication>
#include <QMenu>

#include <cmath>

namespace {

// Turns mouse and menu input on the working measurement into point selections and undoable
// actions. A press picks a state (rectangle, drag or handle) and records where it fell;
// OnLButtonUp or SelectInRect finishes what that state began and returns to idle. The selection is
// kept on the measurement's own points, so counting, hit testing and dragging ask the measurement
// for it. Changes go through Push or PushSplit, which run an action before giving it to the
// editor's undo stack.
constexpr int kCellHandle = 38;
constexpr int kRectSelTool = 3;

// Asks the platform for the keys held right now, not those of the last delivered event, so a
// release sees Ctrl as it is at that moment.
bool ShiftDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
bool CtrlDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

// Each coordinate becomes a double before the subtraction, so the difference cannot overflow an
// integer.
double Distance(POINT a, POINT b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

CSbvPtEditMgr::CSbvPtEditMgr(CSbvDoxEd& editor) : CSbvDoxEdMgr(KindPtEdit, &editor) {}

CSbvPtEditMgr::~CSbvPtEditMgr() = default;

CSbvDoxTko* CSbvPtEditMgr::Tko() const { return m_editor ? m_editor->GetEditTko() : nullptr; }

// The action is done before it is stacked, so the stack holds changes already made. Ownership
// passes to the editor.
void CSbvPtEditMgr::Push(std::unique_ptr<CSbvDoxAct> action)
{
    action->Do();
    m_editor->PushAction(std::move(action));
}

void CSbvPtEditMgr::Start()
{
    CSbvDoxEdMgr::Start();
    int hideOther = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::EditPt_HideOther, hideOther);
    if (CSorbelDwg* dwg = m_editor->GetDwg(); dwg && hideOther) {
        dwg->ShowOnlyEdited(true);
        m_editor->GetWindow().InvalidateAll();
    }
}

void CSbvPtEditMgr::End()
{
    if (Tko()) {
        ClearSelection();
        m_editor->InvalidateEditDox();
    }
    // Asks the drawing instead of the setting, which may have been changed since Start.
    if (CSorbelDwg* dwg = m_editor->GetDwg(); dwg && dwg->IsShowingOnlyEdited()) {
        dwg->ShowOnlyEdited(false);
        m_editor->GetWindow().InvalidateAll();
    }
}

int CSbvPtEditMgr::GetCursorId()
{
    switch (m_state) {
    case StateRect: return CRGuiSkin::CursorRect;
    // Shows beforehand what the release would do: with Ctrl held it adds points instead of moving
    // them.
    case StateDrag: return CtrlDown() ? CRGuiSkin::CursorInsertPt : CRGuiSkin::CursorEditPts;
    case StateHandle: return CRGuiSkin::CursorHandle;
    default: return 0;
    }
}

std::vector<RTkoMidHandle> CSbvPtEditMgr::GetHandles() const
{
    const CSbvDoxTko* tko = Tko();
    const CRTrace* trace = tko ? tko->GetTrace() : nullptr;
    if (!trace || !trace->Curved)
        return {};
    return tko->GetMidHandles(m_editor->GetViewMap());
}

void CSbvPtEditMgr::Draw(CRGdipGraphics& g, const RDoxViewMap& view, int, const RECT&)
{
    const CSbvDoxTko* tko = Tko();
    const CRTrace* trace = tko ? tko->GetTrace() : nullptr;
    if (!trace || !trace->Curved)
        return;
    // Maps the handles with the view handed in for this paint, whereas GetHandles uses the
    // window's own map.
    for (const RTkoMidHandle& handle : tko->GetMidHandles(&view))
        GetGdipMgr()->DrawSpriteCentred(g, kCellHandle, handle.wnd.x, handle.wnd.y);
}

int CSbvPtEditMgr::FindHandle(POINT dwg, double& distance) const
{
    // Set before the search so that a failed one hands HitPoint a negative distance, which it
    // reads as no handle competing.
    distance = -1;
    const std::vector<RTkoMidHandle> handles = GetHandles();
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < int(handles.size()); ++i) {
        const double d = Distance(handles[size_t(i)].dwg, dwg);
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    // With handles 9 and 5 away and a tolerance of 6, the second is returned with distance 5. With
    // a tolerance of 4 the result is -1 and the distance stays -1.
    if (best < 0 || bestDist > m_editor->GetPickTol())
        return -1;
    distance = bestDist;
    return best;
}

int CSbvPtEditMgr::HitPoint(POINT dwg, double handleDistance) const
{
    const CSbvDoxTko* tko = Tko();
    if (!tko)
        return -1;
    int number = -1;
    const double d = tko->HitTestItems(dwg.x, dwg.y, number);
    // For a point 4 away within tolerance, a handle at 3 makes this fail and a handle at 4 does
    // not. A negative handle distance leaves only the tolerance to decide.
    if (number < 0 || d > m_editor->GetPickTol() || (handleDistance >= 0 && handleDistance < d))
        return -1;
    return number;
}

void CSbvPtEditMgr::ClearSelection()
{
    if (CSbvDoxTko* tko = Tko())
        for (int i = tko->GetPtCount() - 1; i >= 0; --i)
            tko->SelectPt(i, false);
}

bool CSbvPtEditMgr::OnLButtonDown(POINT dwg, int&, CSbvDoxEd&)
{
    CSbvDoxTko* tko = Tko();
    // The context menu runs its own event loop, so a press can arrive while it is open; it must
    // not change the selection the menu is about to act on.
    if (m_menuOpen || !tko)
        return false;
    m_press = dwg;
    m_state = StateIdle;
    bool repaint = true;
    if (ShiftDown()) {
        // The -1 leaves handles out: with Shift held a press only changes the selection and can't
        // start bending a segment.
        const int i = HitPoint(dwg, -1);
        if (i < 0) {
            m_state = StateRect;
            repaint = false;
        } else if (tko->IsPtSelected(i)) {
            // The state stays idle after a deselection, so the release pushes no action.
            tko->SelectPt(i, false);
        } else {
            tko->SelectPt(i, true);
            m_state = StateDrag;
        }
    } else {
        double d = -1;
        // The handle is sought first because its distance decides whether HitPoint may return a
        // point lying under the same press.
        const int h = FindHandle(dwg, d);
        const int i = HitPoint(dwg, d);
        if (i < 0) {
            ClearSelection();
            if (h >= 0) {
                m_state = StateHandle;
                // Kept as a copy, so the release bends the handle that was pressed without
                // searching again.
                m_handle = GetHandles()[size_t(h)];
            } else {
                m_state = StateRect;
            }
        } else if (tko->IsPtSelected(i)) {
            // The whole selection will be dragged.
            m_state = StateDrag;
            repaint = false;
        } else {
            ClearSelection();
            tko->SelectPt(i, true);
            m_state = StateDrag;
        }
    }
    RDoxEdTracker* tracker = m_editor->GetTracker();
    bool track = true;
    // The rectangle is left to the queued tool, so false is returned to keep the measuring tool
    // from tracking. Its result comes back through SelectInRect.
    if (m_state == StateRect) {
        if (tracker)
            tracker->QueueTool(kRectSelTool);
        track = false;
    } else if (m_state == StateDrag && tracker) {
        // Without a drawer the drag still works, only without this feedback, because the release
        // needs just the state and the press point.
        if (std::unique_ptr<CSbvSnapDrawItems> drawer = tracker->MakeItemDrawer()) {
            drawer->AddDoxItems(*tko, true);
            tracker->SetDragThreshold(m_editor->GetPickTol());
            tracker->SetDrawer(std::move(drawer));
        }
    } else if (m_state == StateHandle && tracker) {
        if (std::unique_ptr<CSbvSnapDrawPts> drawer = tracker->MakeDrawer(0, false)) {
            const CRTkoItem& item = tko->GetItem(m_handle.group);
            const POINT a = item.GetPt(m_handle.point);
            // The last point's segment closes back to the first: in an item of 4 points, handle
            // point 3 pairs with point 0.
            const POINT b = m_handle.point + 1 < item.GetCount() ? item.GetPt(m_handle.point + 1) : item.GetPt(0);
            drawer->AddPt(a.x, a.y, true);
            drawer->AddPt(b.x, b.y, true);
            tracker->SetDragThreshold(m_editor->GetPickTol());
            tracker->SetDrawer(std::move(drawer));
        }
    }
    if (repaint)
        m_editor->InvalidateEditDox();
    m_editor->SetCursorForTool();
    return track;
}

void CSbvPtEditMgr::OnLButtonUp(POINT dwg, CSbvDoxEd&)
{
    // The offset from the press is used, not the release point itself. A press at (100, 50)
    // released at (112, 45) gives 12 and -5.
    const int dx = dwg.x - m_press.x;
    const int dy = dwg.y - m_press.y;
    if (m_state == StateDrag && Tko()) {
        // Ctrl is read at the release, not at the press. Without it the selection moves; with it,
        // one selected point leads to the insert action and several to the item add action.
        const std::vector<int> sel = GetSelIndices(*Tko());
        if (!CtrlDown())
            Push(std::make_unique<CSbvDoxActPtEdMove>(m_editor, dx, dy));
        else if (sel.size() == 1)
            Push(std::make_unique<CSbvDoxActPtEdPtIns>(m_editor, sel.front(), dx, dy));
        else
            Push(std::make_unique<CSbvDoxActPtEdItemAdd>(m_editor, dx, dy));
    } else if (m_state == StateHandle && Tko()) {
        // The offset is added to the handle's own position, so grabbing it off centre causes no
        // jump: a handle at (200, 80) with offset 12 and -5 goes to (212, 75).
        Push(std::make_unique<CSbvDoxActArcDrag>(m_editor, m_handle, POINT{m_handle.dwg.x + dx, m_handle.dwg.y + dy}));
    }
    m_state = StateIdle;
    m_editor->ClearFeedback();
    m_editor->SetCursorForTool();
}

void CSbvPtEditMgr::SelectInRect(const RECT& rect)
{
    if (CSbvDoxTko* tko = Tko()) {
        for (int i = 0; i < tko->GetPtCount(); ++i) {
            const POINT p = tko->GetPt(i)->Pt();
            // Left and top are inside, right and bottom outside: from 10 to 20 takes 10 through
            // 19, and an empty rectangle takes nothing. Hits are added to the selection, which a
            // press without Shift has already cleared.
            if (p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom)
                tko->SelectPt(i, true);
        }
    }
    m_state = StateIdle;
    m_editor->InvalidateEditDox();
    m_editor->SetCursorForTool();
}

bool CSbvPtEditMgr::DeleteSelection()
{
    CSbvDoxTko* tko = Tko();
    const int n = tko ? tko->CountSelPts(nullptr) : 0;
    // False means there was nothing to delete here; the refusal below returns true because the
    // request was dealt with.
    if (n < 1)
        return false;
    if (n == tko->GetPtCount()) {
        RMessageBox(QStringLiteral("You can't delete ALL the points in a measurement"), MB_OK | MB_ICONEXCLAMATION, {},
                    m_editor->GetOwner());
        return true;
    }
    Push(std::make_unique<CSbvDoxActPtEdDlt>(m_editor));
    return true;
}

void CSbvPtEditMgr::FillMenu(QMenu& menu) const
{
    const CSbvDoxTko* tko = Tko();
    if (!tko)
        return;
    int groups = 0;
    const int n = tko->CountSelPts(&groups);
    int last = -1;
    const int run = tko->GetSelRun(last);
    const CSorbelDwg* dwg = m_editor->GetDwg();
    const bool stored = dwg && !dwg->GetID().isEmpty();
    const auto add = [&menu](int id, const QString& text, bool enabled) {
        QAction* action = menu.addAction(text);
        // The id travels in the action's data, from which ShowContextMenu reads it back for
        // RunMenuChoice.
        action->setData(id);
        action->setEnabled(enabled);
    };
    add(MenuCounted, QString::asprintf("Make the %d select points Counted", n), true);
    add(MenuUncounted, QString::asprintf("Make the %d select points UNCounted", n), true);
    menu.addSeparator();
    add(MenuSplitGroup, QString::asprintf("Split the %d select points into a new Disconnected Group", n), true);
    add(MenuSplitMeas, QString::asprintf("Split the %d select points into a new Measurement", n), true);
    // Offered only when the drawing has an ID, some point stays behind and GetSelRun found a run.
    add(MenuSplitSeg, QStringLiteral("Split the selected segment into a new Measurement"),
        stored && n < tko->GetPtCount() && run >= 0);
    menu.addSeparator();
    add(MenuMerge, QString::asprintf("Merge the %d groups containing the selected points into a single group", groups),
        groups > 1);
}

bool CSbvPtEditMgr::ShowContextMenu(POINT screen)
{
    const CSbvDoxTko* tko = Tko();
    if (!tko || tko->CountSelPts(nullptr) == 0) {
        RMessageBox(QStringLiteral("You must first select points\nbefore you can edit them in any way"),
                    MB_OK | MB_ICONINFORMATION, {}, m_editor->GetOwner());
        return true;
    }
    QMenu menu(m_editor->GetOwner());
    menu.setObjectName(QStringLiteral("PtEditMenu"));
    FillMenu(menu);
    // Set around the menu's event loop only and cleared before the choice runs, so OnLButtonDown
    // accepts presses again.
    m_menuOpen = 1;
    const QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    m_menuOpen = 0;
    if (chosen)
        RunMenuChoice(chosen->data().toInt());
    return true;
}

void CSbvPtEditMgr::RunMenuChoice(int id)
{
    switch (id) {
    // The parameter means uncounted, hence false for the Counted entry.
    case MenuCounted: SetCounted(false); break;
    case MenuUncounted: SetCounted(true); break;
    case MenuSplitGroup: SplitToGroup(); break;
    case MenuSplitMeas: SplitToMeas(); break;
    case MenuSplitSeg: SplitSegToMeas(); break;
    case MenuMerge: MergeGroups(); break;
    default: break;
    }
}

void CSbvPtEditMgr::SetCounted(bool uncounted) { Push(std::make_unique<CSbvDoxActPtEdUCSet>(m_editor, uncounted)); }

void CSbvPtEditMgr::SplitToGroup() { Push(std::make_unique<CSbvDoxActPtEdSpltGrp>(m_editor)); }

void CSbvPtEditMgr::MergeGroups() { Push(std::make_unique<CSbvDoxActPtEdCombine>(m_editor)); }

bool CSbvPtEditMgr::PickTrace(CRTrace& trace) const
{
    const CSbvDoxTko* tko = Tko();
    if (!tko || !tko->GetTrace())
        return false;
    // The dialog starts from a copy in the caller's trace, so choosing there works on that copy.
    trace.Copy(*tko->GetTrace());
    if (!SelectStdTrace(true, trace, -1, m_editor->GetOwner()))
        return false;
    if (const auto& hook = GetDoxEdHooks().tracesChanged)
        hook();
    return true;
}

void CSbvPtEditMgr::PushSplit(std::unique_ptr<CSbvDoxActPtEdSpltMeas> split)
{
    // Whether the split succeeded is known only after it ran. A failed one is destroyed here and
    // never reaches the undo stack.
    split->Do();
    if (!split->GetError().isEmpty()) {
        RMessageBox(split->GetError(), MB_OK | MB_ICONEXCLAMATION, {}, m_editor->GetOwner());
        return;
    }
    m_editor->PushAction(std::move(split));
}

void CSbvPtEditMgr::SplitToMeas(const CRTrace* trace) { PushSplit(std::make_unique<CSbvDoxActPtEdSpltMeas>(m_editor, trace)); }

void CSbvPtEditMgr::SplitSegToMeas(const CRTrace* trace) { PushSplit(std::make_unique<CSbvDoxActPtEdSpltSeg>(m_editor, trace)); }

// Asks for the trace, then calls the overload that splits; cancelling the dialog pushes nothing.
void CSbvPtEditMgr::SplitToMeas()
{
    CRTrace trace;
    if (PickTrace(trace))
        SplitToMeas(&trace);
}

void CSbvPtEditMgr::SplitSegToMeas()
{
    CRTrace trace;
    if (PickTrace(trace))
        SplitSegToMeas(&trace);
}
