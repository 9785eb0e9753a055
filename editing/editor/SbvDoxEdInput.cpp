// The road of a click: presses, drags and releases of the measuring tool (drawing pixels of the
// current page, already snapped) become edit actions on the working doxel or select doxels;
// the rubber band and the cursor of each tool.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActAno.h"
#include "editing/actions/ActDox.h"
#include "editing/actions/ActTkoPts.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/DoxEdMgr.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/SbvDoxAct.h"
#include "editing/snap/SnapDraw.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiSkin.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

// Asks for the keys held at this moment, where keyboardModifiers() would answer with the state of
// the last event received.
bool ShiftDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// Squared distance in drawing pixels, 64-bit: sheets of large scans overflow 32 bits.
qint64 Dist2(POINT a, POINT b)
{
    // Widening one operand before the subtraction makes the whole expression 64-bit. A distance of
    // 50000 pixels squares to 2500000000, above the 32-bit limit of 2147483647.
    const qint64 dx = qint64(a.x) - b.x;
    const qint64 dy = qint64(a.y) - b.y;
    return dx * dx + dy * dy;
}

RECT Grown(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Left and top belong to the rectangle, right and bottom do not. A range of 10 to 20 grown by 3
// becomes 7 to 23: 7 is inside, 23 is outside.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The answer for a tool without a cursor of its own. SetCursorForTool then leaves the tracker's
// cursor alone unless the crosshair is on.
constexpr int kNoCursorChange = CRGuiSkin::CursorCount;
constexpr int kOpenDlgDetScales = 32;
constexpr int kScaleToolType = 12;
constexpr int kMultSelRectTool = 3;

// Whether the trace draws its point groups as closed outlines.
bool ClosesGroups(const CRTrace& trace)
{
    // A filled trace closes its groups even with LineClosed off. Without a fill, the line must be
    // both drawn and marked closed.
    return !trace.IsUnset() &&
           (trace.FillStyle != CRTrace::FillNone || (trace.LineStyle != CRTrace::LineNone && trace.LineClosed));
}

}  // namespace

// The action runs before it is pushed and belongs to the action list afterwards. Freehand strokes
// bypass this and push their action without Do, since their points are applied while the mouse
// moves.
void CSbvDoxEd::DoAction(std::unique_ptr<CSbvDoxAct> action)
{
    action->Do();
    PushAction(std::move(action));
}

// The press is offered in turn to an open menu, the sub-editor, the legend and the current tool.
// Here false goes with a press whose release is not to be handled as a plain click: a menu is
// open, a drag out was started or the selection rectangle takes over. A sub-editor gives its own
// answer.
bool CSbvDoxEd::OnLButtonDown(POINT dwg, int& result)
{
    if (m_menuOpen)
        return false;
    if (m_subEd)
        return m_subEd->OnLButtonDown(dwg, result, *this);
    // In m_grabbedPt, -1 means nothing is grabbed, -2 the whole annotation, and 0 or more a point
    // number. It is cleared here so that a press that misses cannot leave the previous grab for
    // EditPtRelease.
    m_grabbedPt = -1;
    // The legend, move and annotation releases compute their offset from this point, so it is
    // stored before any of them can start.
    m_press = dwg;
    if (StartLegendDrag(dwg))
        return true;
    switch (m_tool) {
    case ToolSelect: {
        CSbvDox* source = GetSourceDox();
        // A drag out starts just from the doxel that is already selected. A press elsewhere is
        // left to the release, where SelectAt picks.
        if (!source || HitTestAt(dwg) != source)
            return true;
        if (source->IsEmpty() || !source->IsComplete())
            return true;
        // A press on the selected doxel may drag it out of the window; its release is no click.
        // What was dropped is read from the store, so the working copy is stored first.
        auto data = std::make_unique<QMimeData>();
        source->CopyToClip(*data, &dwg);
        DragOutFrom(std::move(data), dwg, [this](bool dropped) {
            if (dropped && GetSourceDox())
                Commit(false, false, false, 0);
        });
        return false;
    }
    case ToolMultSel: {
        // A press on a doxel toggles it at the release; beside every doxel the rectangle starts.
        if (!HitTestAt(dwg)) {
            if (m_tracker)
                m_tracker->QueueTool(kMultSelRectTool);
            return false;
        }
        // On a stored drawing the press may drag the whole selection out; a press let go
        // without a drop is the click.
        const CSorbelDwg* drawing = GetDwg();
        std::unique_ptr<QMimeData> data;
        if (drawing && !drawing->GetID().isEmpty())
            data = MakeSelectionDrag(dwg);
        // Without a stored drawing, or with no selected doxel that has an ID, there is nothing to
        // drag and the press stays an ordinary click.
        if (!data)
            return true;
        DragOutFrom(std::move(data), dwg, [this, dwg](bool dropped) {
            // A press let go in place comes back here undropped with the button up, and is passed
            // on as the click that toggles the doxel. With the button still down nothing is
            // toggled.
            if (!dropped && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
                OnLButtonUp(dwg);
        });
        return false;
    }
    case ToolAnoScrb:
    case ToolAnoHiLt:
        if (!GetEditAno())
            return true;
        // The whole stroke is one action. It is pushed empty at the press, and AddStrokePoint then
        // finds it on top of the list and fills it, so the push must come before the first point.
        PushAction(std::make_unique<CSbvDoxActScrbAddPt>(this));
        AddStrokePoint(dwg);
        return true;
    case ToolMove:
        ArmMove(dwg);
        return true;
    case ToolEditPts:
        if (GetEditAno())
            GrabAnoPoint(dwg);
        else if (GetEditTko())
            GrabTkoPoint(dwg);
        return true;
    default:
        return true;
    }
}

bool CSbvDoxEd::StartLegendDrag(POINT dwg)
{
    POINT pos{};
    POINT corner{};
    // The legend can be dragged just in the full window. Past this test the drag counts as started
    // even without a tracker: it then lacks feedback, but the release still moves the legend.
    if (!IsFullWindow() || !m_window.HitLegend(dwg, pos, corner))
        return false;
    if (m_tracker) {
        if (std::unique_ptr<CSbvSnapDrawPts> drawer = m_tracker->MakeDrawer(1, true)) {
            // Two opposite corners are enough, because shape 1 is the one GetRubberShape also
            // gives for rectangles drawn by two points.
            drawer->AddPt(pos.x, pos.y, false);
            drawer->AddPt(corner.x, corner.y, false);
            m_tracker->SetNoMagnifier(true);
            m_tracker->SetDrawer(std::move(drawer));
        }
    }
    m_legendDrag = 1;
    return true;
}

std::unique_ptr<QMimeData> CSbvDoxEd::MakeSelectionDrag(POINT press) const
{
    QStringList ids;
    QStringList descs;
    if (const CSorbelDwg* drawing = GetDwg()) {
        for (const CSbvDox* dox : drawing->GetSelection()) {
            // The drag data names doxels by ID, so one without an ID cannot take part. Its
            // description is skipped with it, which keeps the text in step with the IDs.
            if (dox->GetID().isEmpty())
                continue;
            ids << dox->GetID();
            descs << dox->GetDisplayDesc();
        }
    }
    if (ids.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setText(descs.join(QLatin1Char('\n')));
    PutDoxelIDs(*data, ids, press);
    return data;
}

void CSbvDoxEd::DragOutFrom(std::unique_ptr<QMimeData> data, POINT press, std::function<void(bool)> done)
{
    const int tol = GetPickTol();
    // The extra 1 makes up for the exclusive right and bottom edges of a RECT. With a tolerance of
    // 3, a press at x = 100 gives 97 to 104, which covers 97 to 103, evenly around the press.
    m_window.DragOut(std::move(data), {press.x - tol, press.y - tol, press.x + tol + 1, press.y + tol + 1},
                     std::move(done));
}

// A legend drag needs nothing here, as its offset is taken at the release. While points are
// edited, the position is passed on to the cursor, which depends on how close the mouse is to the
// neighbouring vertices.
int CSbvDoxEd::OnDrag(POINT dwg)
{
    if (m_legendDrag)
        return 0;
    // With Shift held no points are collected. OnModifierKey adds one when Shift is let go, and
    // the gap between the two becomes the straight segment.
    if ((m_tool == ToolAnoScrb || m_tool == ToolAnoHiLt) && !ShiftDown())
        AddStrokePoint(dwg);
    else if (m_tool == ToolEditPts && (m_grabbedPt >= 0 || m_subEd))
        SetCursorForTool(&dwg);
    return 0;
}

void CSbvDoxEd::OnModifierKey(bool pressed)
{
    if (m_tool == ToolAnoScrb || m_tool == ToolAnoHiLt) {
        // Shift held while drawing a stroke makes a straight segment up to where it is let go.
        if (!pressed && m_tracker)
            AddStrokePoint(m_tracker->GetCursorDwg());
    } else if (m_tool == ToolMove || m_tool == ToolEditPts) {
        // The move cursor turns into the copy cursor while Ctrl is held, so a key change has to
        // refresh it without a mouse move.
        SetCursorForTool();
    }
}

void CSbvDoxEd::AddStrokePoint(POINT p)
{
    auto* scrb = dynamic_cast<CSbvDoxAnoItem*>(GetEditAno());
    auto* stroke = dynamic_cast<CSbvDoxActScrbAddPt*>(GetTopAction());
    // A point is taken just while the stroke's own action is on top of the list. With another
    // action there, or none, it is dropped, so the annotation and the action keep the same points.
    if (!scrb || !stroke)
        return;
    // The last argument is true for the first point of the stroke. It is read from the action's
    // list, so this call must come before AddPt, which makes that list non-empty.
    scrb->AddPoint(p.x, p.y, stroke->GetPoints().empty());
    scrb->RecalcBounds();
    stroke->AddPt(p);
    const std::vector<POINT>& pts = stroke->GetPoints();
    if (pts.size() >= 2) {
        const POINT a = pts[pts.size() - 2];
        const POINT b = pts.back();
        // Just the newest segment is repainted. From (10, 20) to (14, 18) the rectangle is 10, 18,
        // 15, 21, and grown by 7 it is 3, 11, 22, 28; the margin leaves room for the width of the
        // line.
        m_window.InvalidateDwgRect(Grown({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                                          std::max(a.y, b.y) + 1},
                                         7));
    } else {
        // The first point has no segment yet, so the whole annotation is repainted.
        InvalidateEditDox();
    }
}

// Vertices are tried before segments, so a press near both moves the vertex and does not insert a
// new one. The result is false just when no measurement is being edited; a press that hits nothing
// still returns true, with m_grabbedPt at -1.
bool CSbvDoxEd::GrabTkoPoint(POINT p)
{
    CSbvDoxTko* tko = GetEditTko();
    if (!tko)
        return false;
    int number = -1;
    const double dist = tko->HitTestItems(p.x, p.y, number);
    ClearFeedback();
    ReloadSettings();
    const int tol = GetPickTol();
    if (number >= 0 && dist <= tol) {
        // The second argument tells a grabbed vertex (0) from a segment that is to receive a new
        // one (1). The grab is set before the drawer is made, so editing works without a tracker
        // too.
        SetGrabbedPt(number, 0);
        std::unique_ptr<CSbvSnapDrawPts> drawer = m_tracker ? m_tracker->MakeDrawer(GetRubberShape(), false) : nullptr;
        if (!drawer)
            return true;
        POINT prev{};
        POINT next{};
        int prevCrossed = 0;
        int nextCrossed = 0;
        const bool hasPrev = tko->GetNeighbourPt(number, -1, prev, prevCrossed);
        const bool hasNext = tko->GetNeighbourPt(number, 1, next, nextCrossed);
        // A neighbour in another group is drawn dotted, without its length.
        if (hasPrev)
            drawer->AddPt(prev.x, prev.y, prevCrossed != 0);
        if (hasNext)
            drawer->AddPt(next.x, next.y, nextCrossed != 0);
        m_tracker->SetDrawer(std::move(drawer));
        // The anchor is the previous vertex, or the next one when there is no previous vertex in
        // the same group. A neighbour across a group border is no anchor, since no line of the
        // measurement runs to it.
        if (hasPrev && !prevCrossed)
            m_tracker->SetAnchor(prev.x, prev.y);
        else if (hasNext && !nextCrossed)
            m_tracker->SetAnchor(next.x, next.y);
        return true;
    }
    int segment = -1;
    const CRTrace* trace = tko->GetTrace();
    const bool closing = trace && trace->LineClosed;
    // The segment from a group's last point back to its first can be hit just when the trace has
    // LineClosed set.
    if (tko->NearestSegment(p.x, p.y, closing, segment) <= tol && segment >= 0) {
        // A segment bears the number of the point that follows its start, so the new vertex goes
        // between segment - 1 and segment. EditPtRelease relies on this when it tests the two
        // ends.
        SetGrabbedPt(segment, 1);
        std::unique_ptr<CSbvSnapDrawPts> drawer = m_tracker ? m_tracker->MakeDrawer(GetRubberShape(), false) : nullptr;
        if (!drawer)
            return true;
        POINT a{};
        POINT b{};
        tko->GetPoint(segment - 1, a);
        // The closing segment of a group ends at the group's first point.
        int index = -1;
        const int group = tko->LocatePt(segment - 1, index);
        // With two groups of four points, numbered 0 to 7, the segment closing the first group is
        // 4. It starts at point 3, which has index 3 in a group of 4, so it ends at point 0 and
        // not at point 4, which opens the second group.
        if (group >= 0 && index == tko->GetItem(group).GetCount() - 1)
            b = tko->GetItemPts(group).front();
        else
            tko->GetPoint(segment, b);
        drawer->AddPt(a.x, a.y, false);
        drawer->AddPt(b.x, b.y, false);
        m_tracker->SetDrawer(std::move(drawer));
        m_tracker->SetAnchor(a.x, a.y);
        return true;
    }
    m_grabbedPt = -1;
    return true;
}

// A press takes the nearest point within the tolerance if the points can be edited, and otherwise
// the whole annotation if it falls inside the bounds. Annotations that are not a CSbvDoxAnoItem,
// or that have a single point, can just be moved whole.
bool CSbvDoxEd::GrabAnoPoint(POINT p)
{
    auto* ano = dynamic_cast<CSbvDoxAnoItem*>(GetEditAno());
    CSbvDoxAno* any = GetEditAno();
    if (!any)
        return false;
    const int tol = GetPickTol();
    if (ano && ano->CanEditPts() && ano->GetPointCount() > 1) {
        int best = -1;
        int bestList = -1;
        int bestIndex = -1;
        // The search starts from the squared tolerance and accepts equality. With a tolerance of 5
        // the limit is 25, so a point 3 across and 4 down is still grabbed. Of two points equally
        // near, the later one wins.
        qint64 bestDist = qint64(tol) * tol;
        int number = 0;
        const std::vector<CRAnoItem>& lists = ano->GetLists();
        for (int l = 0; l < int(lists.size()); ++l) {
            // The number runs on through the lists: with lists of 3 and 2 points, the second list
            // starts at number 3. The edit action gets this number, while the list and index serve
            // to find the neighbours.
            for (int i = 0; i < lists[size_t(l)].GetCount(); ++i, ++number) {
                const qint64 d = Dist2(lists[size_t(l)].Pts[size_t(i)], p);
                if (d <= bestDist) {
                    bestDist = d;
                    best = number;
                    bestList = l;
                    bestIndex = i;
                }
            }
        }
        if (best >= 0) {
            SetGrabbedPt(best, 0);
            std::unique_ptr<CSbvSnapDrawPts> drawer = m_tracker ? m_tracker->MakeDrawer(0, false) : nullptr;
            if (drawer) {
                const CRAnoItem& list = lists[size_t(bestList)];
                // Neighbours are looked up inside the point's own list, so the first and last
                // points get a band to one side.
                if (bestIndex > 0) {
                    const POINT prev = list.Pts[size_t(bestIndex - 1)];
                    drawer->AddPt(prev.x, prev.y, false);
                    m_tracker->SetAnchor(prev.x, prev.y);
                }
                if (bestIndex + 1 < list.GetCount()) {
                    const POINT next = list.Pts[size_t(bestIndex + 1)];
                    drawer->AddPt(next.x, next.y, false);
                }
                m_tracker->SetDrawer(std::move(drawer));
            }
            return true;
        }
    }
    // The bounds are grown by the tolerance so that a thin or flat annotation can still be hit.
    // EditPtRelease reads -2 as a move of the whole annotation.
    if (Inside(Grown(any->GetBoundRect(nullptr, 0), tol), p)) {
        SetGrabbedPt(-2, 0);
        if (std::unique_ptr<CSbvSnapDrawItems> drawer = m_tracker ? m_tracker->MakeItemDrawer() : nullptr) {
            drawer->AddDoxItems(*any, false);
            m_tracker->SetDrawer(std::move(drawer));
        }
    } else {
        m_grabbedPt = -1;
    }
    return true;
}

void CSbvDoxEd::ArmMove(POINT p)
{
    // Copy or move is chosen by Ctrl at the press and carried out at the release.
    m_copyOnDrop = CtrlHeld() ? 1 : 0;
    if (CSbvDox* work = GetEditDox()) {
        // A press beside the working doxel returns before m_moveArmed is set, so its release moves
        // nothing. A multiple selection has no such test and can be dragged from anywhere on the
        // page.
        if (!Inside(Grown(work->GetBoundRect(nullptr, 0), GetPickTol()), p)) {
            ClearFeedback();
            return;
        }
        if (std::unique_ptr<CSbvSnapDrawItems> drawer = m_tracker ? m_tracker->MakeItemDrawer() : nullptr) {
            drawer->AddDoxItems(*work, false);
            m_tracker->SetDrawer(std::move(drawer));
        }
    } else if (std::unique_ptr<CSbvSnapDrawItems> drawer = m_tracker ? m_tracker->MakeItemDrawer() : nullptr) {
        if (CSorbelDwg* dwg = GetDwg())
            for (const CSbvDox* dox : dwg->GetSelection())
                drawer->AddDoxItems(*dox, false);
        m_tracker->SetDrawer(std::move(drawer));
    }
    // The magnifier's finer scale would move the doxels less than the mouse.
    if (m_tracker)
        m_tracker->SetNoMagnifier(true);
    // Set last, once it is certain that there is something to drag. OnLButtonUp moves or copies
    // just when it finds this flag, and clears it.
    m_moveArmed = 1;
}

// False means that no point was added, and callers must then keep their tool. The scale check is
// made with true here, whereas AddPoints passes false and sums up the refused points in one
// message of its own.
bool CSbvDoxEd::AddTkoPoint(POINT p, bool uncounted)
{
    CSbvDoxTko* tko = GetEditTko();
    if (!tko || !tko->CheckPtDetailScale(p.x, p.y, true))
        return false;
    DoAction(std::make_unique<CSbvDoxActTkoAddPt>(this, p.x, p.y, uncounted));
    return true;
}

void CSbvDoxEd::AddAnoPoint(POINT p)
{
    if (m_tracker)
        m_tracker->ClearAnchor();
    // m_disconnected applies to this one point. It is cleared below, so the next point joins on to
    // this one again.
    DoAction(std::make_unique<CSbvDoxActAnoAddPt>(this, p.x, p.y, m_disconnected != 0));
    if (m_tracker) {
        // The old anchor was cleared before the action ran; the point just placed becomes the new
        // one, from which the next segment is drawn.
        m_tracker->SetAnchor(p.x, p.y);
        m_tracker->SetKeepFeedback(GetRBand());
    }
    m_disconnected = 0;
}

void CSbvDoxEd::CompleteAno()
{
    CSbvDoxAno* ano = GetEditAno();
    // Called after each click of the two-point shapes, so it has to do nothing while the
    // annotation still lacks a point.
    if (!ano || !ano->IsComplete())
        return;
    if (m_repeatCmd) {
        // The next one starts at once with the same command.
        m_repeatRunning = 1;
        // Both commands are posted, not run here, so the handling of the current click can finish
        // first. Select goes before the repeat command, so the finished annotation is left before
        // the next one starts.
        m_window.PostCommand(RDoxEdCmd::Select);
        m_window.PostCommand(m_repeatCmd);
    } else {
        m_window.PostCommand(RDoxEdCmd::Select);
    }
}

void CSbvDoxEd::EditPtRelease(POINT p, bool uncounted)
{
    if (GetEditAno()) {
        // The whole annotation moves by the distance from press to release: pressed at (100, 50)
        // and let go at (130, 40), it moves by 30, -10.
        if (m_grabbedPt == -2)
            DoAction(std::make_unique<CSbvDoxActDoxMove>(this, p.x - m_press.x, p.y - m_press.y));
        else if (m_grabbedPt >= 0)
            DoAction(std::make_unique<CSbvDoxActAnoEditPt>(this, p.x, p.y, m_grabbedPt));
        return;
    }
    CSbvDoxTko* tko = GetEditTko();
    if (!tko || m_grabbedPt < 0)
        return;
    const int tol = GetPickTol();
    // Mode 1 moves the vertex, 0 inserts a new one and 2 removes it. With 3 grabbed, an insertion
    // is compared with points 2 and 3, the ends of its segment, while a moved vertex is compared
    // with points 2 and 4, its neighbours.
    int mode = 1;
    if (m_inserting) {
        // A new vertex let go on either end of its segment would double that end, so nothing is
        // inserted.
        if (tko->IsPtNear(p.x, p.y, m_grabbedPt - 1, tol) || tko->IsPtNear(p.x, p.y, m_grabbedPt, tol))
            return;
        mode = 0;
    } else if (tko->IsPtNear(p.x, p.y, m_grabbedPt - 1, tol) || tko->IsPtNear(p.x, p.y, m_grabbedPt + 1, tol)) {
        // Dropped on a neighbour: the vertex goes.
        mode = 2;
    }
    DoAction(std::make_unique<CSbvDoxActTkoEditPt>(this, p.x, p.y, uncounted, m_grabbedPt, mode));
    SetCursorForTool();
}

// A sub-editor, a running line crawl and a legend drag each take the release for themselves, in
// that order. What is left goes to the current tool. Shift is read once at the start, so the point
// is marked uncounted by the key's state at the release.
int CSbvDoxEd::OnLButtonUp(POINT p)
{
    const bool uncounted = ShiftDown();
    if (m_subEd) {
        m_subEd->OnLButtonUp(p, *this);
        return 0;
    }
    if (m_crawl) {
        // A true answer means that the crawl has ended, and it is let go. Until then the following
        // clicks keep going to it and not to the tool.
        if (m_crawl->ContinueAt(p))
            m_crawl.reset();
        return 0;
    }
    if (m_legendDrag) {
        m_legendDrag = 0;
        // The window may have stopped being the full one since the press, so this is tested again
        // before the legend is moved. The drag flag is already cleared by then in either case.
        if (IsFullWindow())
            m_window.MoveLegend(p.x - m_press.x, p.y - m_press.y);
        if (m_tracker)
            m_tracker->ResetTracking();
        return 0;
    }
    CSbvDoxTko* tko = GetEditTko();
    switch (m_tool) {
    case ToolSelect:
        if (m_pendingMPM)
            break;
        // If the working doxel cannot be committed it stays selected, and the click picks nothing
        // new.
        if (GetSourceDox() && !Commit(true, false, false, 1))
            break;
        SelectAt(p);
        break;
    case ToolMultSel:
        ToggleMultiSel(p);
        break;
    case ToolAnoHLnk:
        AddLinkPoint(p);
        break;
    case ToolAnoText:
        AddTextPoint(p);
        break;
    case ToolAnoLine:
    case ToolAnoCloud:
    case ToolPSrchPoly:
    case ToolAnoPoly:
        AddAnoPoint(p);
        break;
    case ToolAnoOval:
    case ToolAnoRect:
    case ToolPSrchRect:
    case ToolAnoDim:
        AddAnoPoint(p);
        CompleteAno();
        break;
    case ToolNewTko:
        // The tool passes on to m_tkoSubMode just when the first point was accepted. After a
        // refused point ToolNewTko stays, and the next click is again treated as the first.
        if (AddTkoPoint(p, uncounted)) {
            SetTool(m_tkoSubMode, 0);
            SetCursorForTool();
        }
        break;
    case ToolAnoScrb:
    case ToolAnoHiLt:
        AddStrokePoint(p);
        // The stroke's points were applied during the drag without DoAction, so this follows once
        // at the release, when the stroke is whole.
        AfterAction();
        break;
    case ToolMove:
        // A release without an armed press, such as one that began beside the doxel, leaves the
        // drawing as it was.
        if (m_moveArmed) {
            if (m_copyOnDrop)
                DoAction(std::make_unique<CSbvDoxActDoxCopy>(this, p.x - m_press.x, p.y - m_press.y));
            else
                DoAction(std::make_unique<CSbvDoxActDoxMove>(this, p.x - m_press.x, p.y - m_press.y));
            m_moveArmed = 0;
        }
        break;
    case ToolAddPts:
        AddTkoPoint(p, uncounted);
        break;
    case ToolEditPts:
        EditPtRelease(p, uncounted);
        break;
    case ToolDisconnect:
        if (tko && tko->CheckPtDetailScale(p.x, p.y, true)) {
            // The group is opened after the scale check, so a refused point does not leave an
            // empty one behind. If the last group is still empty, it is used as it is.
            if (tko->GetLastItemPtCount() > 0)
                tko->NewItem();
            DoAction(std::make_unique<CSbvDoxActTkoAddPt>(this, p.x, p.y, uncounted));
            // The break applies to one point; the following clicks continue the new group.
            SetTool(ToolAddPts, 0);
            SetCursorForTool();
        }
        break;
    case Tool2PtLines:
        if (tko && tko->CheckPtDetailScale(p.x, p.y, true)) {
            // Each pair of clicks is a line of its own.
            if (tko->GetLastItemPtCount() >= 2)
                tko->NewItem();
            DoAction(std::make_unique<CSbvDoxActTkoAddPt>(this, p.x, p.y, uncounted));
        }
        break;
    case Tool2PtRects:
        if (!tko || !tko->CheckPtDetailScale(p.x, p.y, true))
            break;
        // The first click finds an empty or finished group and places a corner in a group of its
        // own. The second finds exactly one point and completes the rectangle from it. The third
        // finds more than one point, so it starts the next rectangle.
        if (tko->GetLastItemPtCount() == 1) {
            DoAction(std::make_unique<CSbvDoxActTko2PtRect>(this, p.x, p.y, uncounted));
        } else {
            if (tko->GetLastItemPtCount() > 0)
                tko->NewItem();
            DoAction(std::make_unique<CSbvDoxActTkoAddPt>(this, p.x, p.y, uncounted));
        }
        break;
    case Tool1PtLines:
        if (!tko || !tko->CheckPtDetailScale(p.x, p.y, true))
            break;
        // m_anchorPt is the number of the point from which the lines start. With anchor 0 and one
        // point in place, a plain point already makes the first line. From the next click on the
        // anchor is no longer the last point, and the other action is needed.
        if (tko->GetPtCount() == m_anchorPt + 1)
            DoAction(std::make_unique<CSbvDoxActTkoAddPt>(this, p.x, p.y, uncounted));
        else
            DoAction(std::make_unique<CSbvDoxActTko1PtLine>(this, p.x, p.y, uncounted));
        break;
    default:
        break;
    }
    return 0;
}

// Adds a batch of points to the measurement being edited, as far as their detail scale fits. The
// return value is 0 on every path, so it does not tell whether points were added.
int CSbvDoxEd::AddPoints(const std::vector<POINT>& points)
{
    CSbvDoxTko* tko = GetEditTko();
    if (!tko)
        return 0;
    std::vector<POINT> valid;
    for (POINT p : points)
        if (tko->CheckPtDetailScale(p.x, p.y, false))
            valid.push_back(p);
    const int all = int(points.size());
    // If 3 of 10 points are refused, the user is asked whether to add the other 7, and any answer
    // but Yes adds none. If all 10 are refused there is nothing to choose, and a plain message is
    // shown.
    const int failed = all - int(valid.size());
    if (failed > 0) {
        if (valid.empty()) {
            RMessageBox(QString::asprintf("All %d of the %d points have details scale conficts", failed, all),
                        MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
            return 0;
        }
        const QString text = QString::asprintf(
            "%d of the %d points have details scale conficts\n\nDo you want to add the %d valid points", failed, all,
            int(valid.size()));
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) != IDYES)
            return 0;
    }
    // Reached with an empty list when the caller passed no points: none failed, so no message was
    // shown above.
    if (valid.empty())
        return 0;
    // The batch is added as one action, with the same change of tool as after a single click.
    // Tools other than these three ignore the points.
    switch (m_tool) {
    case ToolNewTko:
        DoAction(std::make_unique<CSbvDoxActTkoAddMultPt>(this, valid));
        SetTool(m_tkoSubMode, 0);
        SetCursorForTool();
        break;
    case ToolAddPts:
        DoAction(std::make_unique<CSbvDoxActTkoAddMultPt>(this, valid));
        break;
    case ToolDisconnect:
        if (tko->GetLastItemPtCount() > 0)
            tko->NewItem();
        DoAction(std::make_unique<CSbvDoxActTkoAddMultPt>(this, valid));
        SetTool(ToolAddPts, 0);
        SetCursorForTool();
        break;
    default:
        break;
    }
    return 0;
}

// Selection.

CSbvDox* CSbvDoxEd::HitTestAt(POINT p)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return nullptr;
    // Outside the full window the hit test is given the filter "Ano". Presses, single selection
    // and multiple selection all pick through here, so they agree on what can be hit.
    return dwg->HitTestDox(p, GetPickTol(), GetViewMap(), IsFullWindow() ? QString() : QStringLiteral("Ano"));
}

void CSbvDoxEd::SelectAt(POINT p)
{
    CSbvDox* dox = HitTestAt(p);
    CSorbelDwg* dwg = GetDwg();
    if (dox && dwg) {
        // The hit test comes before the reset and the reset before the new doxel is taken; a later
        // reset would act on the doxel just picked. A click on an empty spot resets too, with a
        // different first argument.
        Reset(true, -1);
        TakeAsWorkDox(*dox);
    } else {
        Reset(false, -1);
    }
    UpdatePanes();
}

void CSbvDoxEd::ToggleMultiSel(POINT p)
{
    // The toggle is made as an action, so a change of the multiple selection stands in the action
    // list like an edit. A click on nothing adds no entry.
    if (CSbvDox* dox = HitTestAt(p))
        DoAction(std::make_unique<CSbvDoxActMultSel>(this, dox));
    UpdatePanes();
}

void CSbvDoxEd::SelectInRect(const RECT& rect)
{
    if (m_subEd) {
        m_subEd->SelectInRect(rect);
        return;
    }
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    CSbvDoxPtrList found;
    dwg->CollectDoxInRect(rect, GetViewMap(), found);
    // An empty rectangle leaves the selection as it is and adds no action.
    if (found.empty())
        return;
    DoAction(std::make_unique<CSbvDoxActMultSelRect>(this, found));
    UpdatePanes();
}

// Rubber band and cursor.

int CSbvDoxEd::GetRubberShape() const
{
    const CSbvDoxTko* tko = GetEditTko();
    // Shape 1 applies while a rectangle is waiting for its opposite corner, and already before the
    // first point of a new measurement that is going to draw rectangles. Otherwise the working
    // doxel's own shape is used, or 0 without one.
    if ((m_tool == ToolNewTko && m_tkoSubMode == Tool2PtRects) ||
        (m_tool == Tool2PtRects && tko && tko->GetLastItemPtCount() == 1))
        return 1;
    return m_workDox ? m_workDox->GetShape() : 0;
}

bool CSbvDoxEd::GetRBand()
{
    // The settings are read again first, so a change made since the last click takes effect.
    ReloadSettings();
    return m_rband != 0;
}

// The band starts at the last point, or at the fixed anchor point for Tool1PtLines. Old feedback
// is cleared first, so a measurement that has no such point yet ends up with no band.
void CSbvDoxEd::ShowRubberFromLast(int dotted)
{
    ClearFeedback();
    CSbvDoxTko* tko = GetEditTko();
    if (!tko)
        return;
    POINT anchor{};
    if (m_tool == Tool1PtLines) {
        if (!tko->GetPoint(m_anchorPt, anchor))
            return;
    } else if (tko->GetLastPt(&anchor) <= 0) {
        return;
    }
    if (!m_tracker)
        return;
    ReloadSettings();
    const CRTrace* trace = tko->GetTrace();
    // For data type code 2 the band depends on the separate setting m_rbandCnt. The anchor at the
    // end is set in either case.
    const bool count = trace && tko->GetDataTypeCode(0) == 2;
    if (!count || m_rbandCnt) {
        const int shape = GetRubberShape();
        if (std::unique_ptr<CSbvSnapDrawPts> drawer = m_tracker->MakeDrawer(shape, false)) {
            drawer->AddPt(anchor.x, anchor.y, dotted != 0);
            // A group that the trace closes shows its closing edge from the cursor back to the
            // group's first point, as the finished outline will run.
            const int group = tko->GetItemCount() - 1;
            // Two points are needed: with a single one, the group's first point is the anchor
            // itself, and the closing edge would lie on the band already drawn.
            if (shape == 0 && !dotted && m_tool != Tool1PtLines && trace && ClosesGroups(*trace) && group >= 0 &&
                tko->GetLastItemPtCount() >= 2) {
                const POINT first = tko->GetItemPts(group).front();
                drawer->AddPt(first.x, first.y, false);
            }
            m_tracker->SetDrawer(std::move(drawer));
        }
        m_tracker->SetKeepFeedback(m_rband != 0);
    }
    // Set after the drawer, and also when no band is shown, so the tracker knows the last point
    // either way.
    m_tracker->SetAnchor(anchor.x, anchor.y);
}

int CSbvDoxEd::GetCursorSlot(const POINT* at)
{
    // A sub-editor's own cursor; 0 leaves the tool's.
    if (const int sub = m_subEd ? m_subEd->GetCursorId() : 0)
        return sub;
    switch (m_tool) {
    case ToolSelect: return CRGuiSkin::CursorSelect;
    case ToolMultSel: return CRGuiSkin::CursorMultSel;
    case ToolAnoHLnk: return CRGuiSkin::CursorAnoHLnk;
    case ToolAnoLine: return CRGuiSkin::CursorAnoLine;
    case ToolAnoOval: return CRGuiSkin::CursorAnoOval;
    case ToolAnoRect: return CRGuiSkin::CursorAnoRect;
    case ToolAnoText: return CRGuiSkin::CursorAnoText;
    case ToolNewTko:
        // Before the first point, the cursor already shows the way of drawing that the measurement
        // will switch to.
        return m_tkoSubMode == Tool2PtLines   ? CRGuiSkin::Cursor2PtLines
               : m_tkoSubMode == Tool2PtRects ? CRGuiSkin::Cursor2PtRects
                                              : CRGuiSkin::CursorNewTko;
    case ToolAnoScrb: return CRGuiSkin::CursorAnoScrb;
    case ToolAnoCloud: return CRGuiSkin::CursorAnoCloud;
    case ToolAnoHiLt: return CRGuiSkin::CursorAnoHiLt;
    case ToolMove: return CtrlHeld() ? CRGuiSkin::CursorCopy : CRGuiSkin::CursorMove;
    case ToolAddPts: return CRGuiSkin::CursorAddPts;
    case ToolEditPts: {
        const CSbvDoxTko* tko = GetEditTko();
        // The distances tested are the ones EditPtRelease uses, so the cursor changes at the same
        // places as the effect of letting go. Without a position, or with nothing grabbed, the
        // plain editing cursor stays.
        if (tko && m_grabbedPt >= 0 && at) {
            const int tol = GetPickTol();
            if (!m_inserting) {
                if (tko->IsPtNear(at->x, at->y, m_grabbedPt - 1, tol) || tko->IsPtNear(at->x, at->y, m_grabbedPt + 1, tol))
                    return CRGuiSkin::CursorMovePt;
            } else if (!tko->IsPtNear(at->x, at->y, m_grabbedPt - 1, tol) &&
                       !tko->IsPtNear(at->x, at->y, m_grabbedPt, tol)) {
                return CRGuiSkin::CursorInsertPt;
            }
        }
        return CRGuiSkin::CursorEditPts;
    }
    case ToolDisconnect: return CRGuiSkin::CursorDisconnect;
    case Tool2PtLines: return CRGuiSkin::Cursor2PtLines;
    case Tool2PtRects: return CRGuiSkin::Cursor2PtRects;
    case ToolPSrchRect: return CRGuiSkin::CursorPSrchRect;
    case ToolPSrchPoly: return CRGuiSkin::CursorPSrchPoly;
    case ToolSearchArea: return CRGuiSkin::CursorSearchArea;
    case ToolAnoDim: return CRGuiSkin::CursorAnoDim;
    case ToolAnoPoly: return CRGuiSkin::CursorAnoPoly;
    case Tool1PtLines: return CRGuiSkin::Cursor1PtLines;
    default: return kNoCursorChange;
    }
}

int CSbvDoxEd::SetCursorForTool(const POINT* at)
{
    int slot = GetCursorSlot(at);
    bool allow = true;
    if (m_tool == ToolSelect || m_tool == ToolMultSel || m_tool == ToolSearchArea) {
        // The selecting tools and the search area ask for the crosshair just while the detail
        // scales dialog is open and its tool is on top, and they show its cursor then. The other
        // tools ask for it at any time.
        allow = (OpenDlgBits() & kOpenDlgDetScales) && m_window.TopToolType() == kScaleToolType;
        if (allow)
            slot = CRGuiSkin::CursorDetScale;
    }
    // The window decides whether the crosshair is really shown. If it is, its cursor replaces
    // whatever was chosen above, including a sub-editor's.
    const bool crosshair = m_window.SetCrosshairWanted(allow);
    if (crosshair)
        slot = CRGuiSkin::CursorXHair;
    // The slot is returned even when no tracker is there to show it.
    if ((slot != kNoCursorChange || crosshair) && m_tracker)
        m_tracker->SetCursorSlot(slot);
    return slot;
}
