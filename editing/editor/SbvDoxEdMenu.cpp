// The right-click menu of the drawing window: built for the place clicked and the editor's
// state, and the rows it runs itself (quantities to the clipboard, points and point groups,
// flips and rotations, generated dimensions, the comparison's display and the list of doxels
// under the click).
#include "editing/editor/SbvDoxEd.h"

#include "drawing/dialogs/DlgAngle.h"
#include "drawing/display/DwgCmpOvl.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActDimGen.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/actions/ActTkoProps.h"
#include "editing/actions/ActTkoPts.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxAct.h"
#include "foundation/MsgBox.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "standards/dialogs/SelectStdTrace.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>

#include <algorithm>

// Builds the editor's context menu, tracks it and runs the row chosen. OnContextMenu turns the
// click into drawing coordinates, may commit and reselect first, and then passes one state object
// to BuildMenu and, after a choice, to RunMenuChoice. Rows for quantities and assigned items get
// ids computed from their place in the state's lists, so those lists must stay unchanged between
// building and running. Edits run as action objects, while ids that RunMenuChoice does not know go
// on to OnCmd. The state lives for one menu only, and everything else is fetched again from the
// editor once the menu has closed.
struct CSbvDoxEd::RMenuState {
    POINT screen{};
    // The click in drawing coordinates. Hit tests, merging and point deletion all use it, so they
    // refer to the place clicked and not to where the mouse is when a row is picked.
    POINT dwg{};
    // The working measurement's point under the click, and the segment of generated dimensions.
    int number = -1;
    // Counted from zero, with -1 for none. The menu shows it plus one.
    int segment = -1;
    // Rows from kQtyRows: the working measurement's quantities that are not zero.
    CSbvTkoQtyArray qtys;
    // The measurement the one-point-lines row draws to.
    RDoxRef oneLine;
    // Rows from kItemRows: an item to show in the worksheet or to select for assignment, or
    // another doxel assigned to it.
    struct RItemRow {
        enum Kind { Show, Select, Dox } kind;
        // The item node's id for Show and Select, but the other doxel's id for Dox.
        QString id;
        // Filled for Dox rows only: the drawing to go to.
        QString dwgId;
    };
    // A row's id is kItemRows plus its index here, so rows may only be appended while the menu is
    // built.
    std::vector<RItemRow> itemRows;
};

namespace {

// Row ids are the base plus an index: the quantity at index 3 is row 1003. That leaves 100 ids,
// 1000 to 1099, before the item rows begin.
constexpr int kQtyRows = 1000;
constexpr int kItemRows = 1100;

// Puts a row in the menu without asking for its command state, so callers that use it directly
// must already have decided that the row applies. The id travels in the action's data.
QAction* AddRow(QMenu& menu, int id, const QString& text)
{
    QAction* action = menu.addAction(text);
    action->setData(id);
    return action;
}

// Null both when the drawing has no overlay and when its overlay is of another kind.
CRDwgCmpOvl* ComparisonOf(const CSorbelDwg& dwg) { return dynamic_cast<CRDwgCmpOvl*>(dwg.GetOverlay()); }

// The first and last point numbers of the group, counted over the whole measurement.
std::pair<int, int> GroupPoints(const CSbvDoxTko& tko, int group)
{
    // With groups of 4 and 3 points, group 1 gives first = 4 and last = 4 + 3 - 1 = 6, both
    // counted from zero. The group must exist; an empty one would give a last point before its
    // first.
    int first = 0;
    for (int g = 0; g < group; ++g)
        first += tko.GetItem(g).GetCount();
    return {first, first + tko.GetItem(group).GetCount() - 1};
}

// The flip or rotation of a menu row.
int FlipRotOf(int id)
{
    switch (id) {
    case RDoxEdCmd::FlipH: return CSbvDoxActTkoFlipRot::FlipH;
    case RDoxEdCmd::FlipV: return CSbvDoxActTkoFlipRot::FlipV;
    case RDoxEdCmd::Rot90: return CSbvDoxActTkoFlipRot::Rot90;
    case RDoxEdCmd::Rot180: return CSbvDoxActTkoFlipRot::Rot180;
    case RDoxEdCmd::Rot270: return CSbvDoxActTkoFlipRot::Rot270;
    case RDoxEdCmd::ReversePts: return CSbvDoxActTkoFlipRot::Reverse;
    // Marks an id that is no flip or rotation. RunMenuChoice tests for op >= 0, so the operation
    // values must not be negative.
    default: return -1;
    }
}

bool SelectionHasTko(const CSorbelDwg& dwg)
{
    const CSbvDoxPtrList& selection = dwg.GetSelection();
    return std::any_of(selection.begin(), selection.end(), [](const CSbvDox* dox) { return dox->IsTko(); });
}

}  // namespace

void CSbvDoxEd::OnContextMenu(POINT screen)
{
    CSorbelDwg* dwg = GetDwg();
    const RDoxViewMap* view = GetViewMap();
    // The order counts: with a dialog open neither of the other menus is tried, and a legend or
    // sub-editor menu that took the click ends the handling here.
    if (!dwg || !view || OpenDlgBits() != 0 || (IsFullWindow() && m_window.OnLegendMenu(screen)) ||
        ShowSubEdMenu(screen))
        return;
    RMenuState state;
    state.screen = screen;
    state.dwg = view->WndToDwg(m_window.ScreenToWnd(screen));
    if (m_tool == ToolSelect && !m_pendingMPM) {
        // The menu is about what lies under the click: that is selected first.
        CSbvDox* source = GetSourceDox();
        CSbvDoxPtrList under;
        if (source)
            dwg->HitTestAllDox(state.dwg, GetPickTol(), view, under);
        // If the source doxel is anywhere among the hits it stays selected, even when others lie
        // under the click too, and its unfinished work is not committed.
        if (!source || std::find(under.begin(), under.end(), source) == under.end()) {
            // Work that cannot be committed keeps its place: no new selection is made and no menu
            // appears.
            if (!Commit(true, true, false, 1))
                return;
            SelectAt(state.dwg);
        }
    }
    // Asked for only now, because SelectAt above may have changed which measurement is in work.
    // The point number is kept only if the hit lies within the pick tolerance.
    if (const CSbvDoxTko* tko = GetEditTko()) {
        int number = -1;
        if (tko->HitTestItems(state.dwg.x, state.dwg.y, number) <= GetPickTol())
            state.number = number;
    }
    QMenu menu;
    BuildMenu(menu, state);
    if (menu.isEmpty())
        return;
    // Set only while the menu is being tracked, and cleared before the choice runs, so that
    // commands do not run with the menu marked as open.
    m_menuOpen = 1;
    const int chosen = m_window.TrackMenu(menu, screen);
    m_menuOpen = 0;
    // Zero means that nothing was picked, so no row may use 0 as its id.
    if (chosen)
        RunMenuChoice(chosen, state);
}

void CSbvDoxEd::AddMenuItem(QMenu& menu, UINT id, const QString& text)
{
    // Both start as false, so a command for which GetCmdState sets nothing appears greyed out. The
    // row is made checkable only when it is checked; an unchecked one looks like a plain row.
    bool enable = false;
    bool check = false;
    GetCmdState(id, enable, check);
    QAction* action = AddRow(menu, int(id), text);
    action->setCheckable(check);
    action->setChecked(check);
    action->setEnabled(enable);
}

void CSbvDoxEd::BuildMenu(QMenu& menu, RMenuState& state)
{
    CSorbelDwg* dwg = GetDwg();
    const bool full = IsFullWindow();
    // These two exclude each other, as each asks for a different tool. A work doxel may exist
    // without either, for example while points are being added.
    const bool multi = m_tool == ToolMultSel && !dwg->GetSelection().empty();
    const bool single = m_tool == ToolSelect && GetSourceDox();
    const CSbvDoxTko* tko = GetEditTko();
    const int flags = GetSelFlags();
    // Without a work doxel or a multiple selection all editing rows are skipped, and only the
    // comparison can still put rows in the menu.
    if (m_workDox || multi) {
        if (!m_undo.empty()) {
            AddMenuItem(menu, RDoxEdCmd::Undo, QStringLiteral("Undo the Last Operation"));
            AddMenuItem(menu, RDoxEdCmd::Cancel, QStringLiteral("Cancel All Work on Object"));
        }
        if (tko && full) {
            if (!m_undo.empty())
                menu.addSeparator();
            // The last group's points are counted, not those of the whole measurement: two groups
            // of 2 points do not bring up the arc and crawl rows.
            if (tko->GetLastItemPtCount() >= 3) {
                AddMenuItem(menu, RDoxEdCmd::CreateArc, QStringLiteral("Create Arc"));
                AddMenuItem(menu, RDoxEdCmd::Crawl, QStringLiteral("Crawl the line to the last point"));
                AddMenuItem(menu, RDoxEdCmd::CrawlAndBack, QStringLiteral("Crawl the line to the last point and back"));
                menu.addSeparator();
            }
            if (m_tool == ToolAddPts && tko->GetLastItemPtCount() > 0) {
                AddMenuItem(menu, RDoxEdCmd::AddDisconnectedPt, QStringLiteral("Add Disconnected Point"));
                menu.addSeparator();
            }
            tko->GetQtySelectors(state.qtys);
            // Must happen before the rows are numbered: row i has to match element i of
            // state.qtys, which CopyQtyToClip indexes later.
            std::erase_if(state.qtys, [tko](const std::unique_ptr<CSbvTkoQty>& qty) { return !qty->HasValue(*tko); });
            if (!state.qtys.empty()) {
                QMenu* copy = menu.addMenu(QStringLiteral("Copy Measurement"));
                for (int i = 0; i < int(state.qtys.size()); ++i) {
                    const CSbvTkoQty& qty = *state.qtys[size_t(i)];
                    // Qt shows the text after the tab in the menu's shortcut column, so the values
                    // line up on the right.
                    AddRow(*copy, kQtyRows + i, QStringLiteral("Copy %1\t%2").arg(qty.GetLabel(), qty.Format(tko)));
                }
            }
            // The hook may be unset, so it is tested before it is called. The measurement also
            // needs an id before its quantity can be returned.
            const auto& request = GetDoxEdHooks().hasQtyRequest;
            if (request && request() && !tko->GetID().isEmpty())
                AddRow(menu, RDoxEdCmd::ReturnQty, QStringLiteral("Return to Estimating with Quantity"));
            menu.addSeparator();
        } else {
            if (!m_undo.empty()) {
                // In this branch Delete is offered only while there is nothing to undo; otherwise
                // Undo and Cancel already stand at the top.
                menu.addSeparator();
            } else if (GetSourceDox()) {
                AddMenuItem(menu, RDoxEdCmd::Delete, QStringLiteral("Delete %1").arg(m_workDox->GetKindName(true)));
                menu.addSeparator();
            }
            // The cast gives null for other annotations and for none at all. The test for an empty
            // list must come before back(), and the last list needs two points before a
            // disconnected one is offered.
            const auto* list = dynamic_cast<const CSbvDoxAnoItem*>(GetEditAno());
            if ((m_tool == ToolAnoLine || m_tool == ToolAnoCloud) && list && !list->GetLists().empty() &&
                list->GetLists().back().GetCount() >= 2) {
                AddMenuItem(menu, RDoxEdCmd::AddDisconnectedPt, QStringLiteral("Add Disconnected Point"));
                menu.addSeparator();
            }
        }
        AddMenuItem(menu, RDoxEdCmd::EditDesc, QStringLiteral("Edit Description..."));
        if (flags & SelTrace)
            AddMenuItem(menu, RDoxEdCmd::EditTrace, QStringLiteral("Edit Trace..."));
        if (flags & SelExt)
            AddExtMenuItems(menu);
        if (tko && tko->IsNotToScale())
            AddMenuItem(menu, RDoxEdCmd::EditNts, QStringLiteral("Edit Not to Scale Lengths"));
        // The background color and font rows depend on SelColor as well: a selection without that
        // flag gets none of the three.
        if (flags & SelColor) {
            AddMenuItem(menu, RDoxEdCmd::AnoTextColor, QStringLiteral("Change Color..."));
            if (flags & SelBkColor)
                AddMenuItem(menu, RDoxEdCmd::AnoBkColor, QStringLiteral("Change Background Color..."));
            if (flags & SelFont)
                AddMenuItem(menu, RDoxEdCmd::AnoFontSz, QStringLiteral("Zoom Font Size"));
        }
        if (m_workDox) {
            if (full)
                AddItemAsnMenu(menu, state);
            const auto& itemText = GetDoxEdHooks().curItemText;
            // The text hook is checked before CanAssignSel and before the call below, which would
            // throw on an unset function.
            if (full && itemText && CanAssignSel()) {
                menu.addSeparator();
                AddMenuItem(menu, RDoxEdCmd::AssignSel, QStringLiteral("Assign to %1").arg(itemText()));
            }
            if (tko && GetSourceDox()) {
                menu.addSeparator();
                AddMenuItem(menu, RDoxEdCmd::Delete, QStringLiteral("Delete %1").arg(tko->GetKindName(true)));
            }
            if (tko && state.number >= 0) {
                // Point numbers are counted from zero inside and from one in the menu:
                // state.number 0 reads "Point 1".
                const int shown = state.number + 1;
                // The only point left cannot be deleted this way; the whole measurement has its
                // own Delete row.
                if (tko->GetPtCount() > 1)
                    AddRow(menu, RDoxEdCmd::DeletePt, QString::asprintf("Delete Point %d", shown));
                QAction* uncounted =
                    AddRow(menu, RDoxEdCmd::PtUncounted, QString::asprintf("Point %d Uncounted", shown));
                // Made checkable in both states, unlike the rows of AddMenuItem, so that the user
                // sees it is a switch even when it is off.
                uncounted->setCheckable(true);
                uncounted->setChecked(tko->GetPtUncounted(state.number));
                AddRow(menu, RDoxEdCmd::Leader, QString::asprintf("Draw leader to point %d", shown));
            }
            if (full && tko && StoredDwg()) {
                menu.addSeparator();
                AddMenuItem(menu, RDoxEdCmd::ShowInMeasList, QStringLiteral("Show in Measurement List"));
            }
            if (m_tool == ToolSelect && tko && state.number >= 0) {
                menu.addSeparator();
                AddRow(menu, RDoxEdCmd::AnglePitch, QStringLiteral("Display Angle and Pitch..."));
            }
            // Stricter than the measurement list row above: the measurement must also have points
            // and be complete.
            if (full && tko && !tko->IsEmpty() && tko->IsComplete() && StoredDwg()) {
                menu.addSeparator();
                AddMenuItem(menu, RDoxEdCmd::ContinueOnDwg, QStringLiteral("Continue Measurement on Another Drawing"));
            }
        } else {
            int tkos = 0;
            int anos = 0;
            int withExt = 0;
            // The third count, of multi-page measurements, is not needed here and is passed as
            // null; MakeMergeText asks for it instead.
            dwg->CountSelection(&tkos, &anos, nullptr, &withExt);
            // A single selected doxel counted in withExt is enough to withhold Delete for the
            // whole selection.
            if (tkos + anos > 0 && withExt == 0) {
                menu.addSeparator();
                AddMenuItem(menu, RDoxEdCmd::Delete,
                            QString::asprintf("Delete %d measurement(s) and %d annotation(s)", tkos, anos));
            }
            QString merge;
            // This both tests and words the row: it appears only if the click is near a point of a
            // selected measurement.
            if (MakeMergeText(state.dwg, merge))
                AddRow(menu, RDoxEdCmd::Merge, merge);
        }
        if (full && !IssueDoxIds().isEmpty()) {
            menu.addSeparator();
            AddMenuItem(menu, RDoxEdCmd::CreateIssue, QStringLiteral("Create an Issue..."));
        }
        if (single) {
            menu.addSeparator();
            AddRow(menu, RDoxEdCmd::SelectFromList, QStringLiteral("Select From List..."));
        }
    }
    // Outside the block above, so the display of a comparison can be changed with nothing
    // selected, though only in the full window.
    if (const CRDwgCmpOvl* comparison = full ? ComparisonOf(*dwg) : nullptr) {
        menu.addSeparator();
        // The stored doxel in work counts as selected, as the doxels of the selection list do.
        const bool selected = GetSourceDox() || !dwg->GetSelection().empty() ||
                              (m_workDox && !m_workDox->GetOwnID().isEmpty());
        // The flag tells the overlay whether doxels can be moved or copied to the comparison. It
        // needs something selected, a stored drawing and a hook to do the work.
        comparison->BuildMenu(menu, selected && StoredDwg() && bool(GetDoxEdHooks().moveCopyToCmp));
    }
    // The submenus below only extend a menu that already has rows; they never bring one up by
    // themselves.
    if (menu.isEmpty())
        return;
    if (m_tool == ToolSelect)
        AddAdvancedMenu(menu, state.number);
    // With several doxels selected there may be no single measurement in work, so either condition
    // is enough here.
    if ((m_tool == ToolSelect || m_tool == ToolMultSel || m_tool == ToolMove) && (multi || tko)) {
        menu.addSeparator();
        QMenu* flip = menu.addMenu(QStringLiteral("Flip/Rotate Measurements"));
        AddRow(*flip, RDoxEdCmd::FlipH, QStringLiteral("Flip Horzontally"));
        AddRow(*flip, RDoxEdCmd::FlipV, QStringLiteral("Flip Vertically"));
        flip->addSeparator();
        AddRow(*flip, RDoxEdCmd::Rot90, QStringLiteral("Rotate 90 Degrees"));
        AddRow(*flip, RDoxEdCmd::Rot180, QStringLiteral("Rotate 180 Degrees"));
        AddRow(*flip, RDoxEdCmd::Rot270, QStringLiteral("Rotate 270 Degrees"));
        // Point order is reversed for one measurement in work only, not for a multiple selection.
        if (tko) {
            flip->addSeparator();
            AddRow(*flip, RDoxEdCmd::ReversePts, QStringLiteral("Reverse Point Order"));
        }
    }
    if (StoredDwg()) {
        // A multiple selection has no segment under the click to refer to, so -1 leaves out the
        // parallel rows. A selection of annotations alone does not get this menu.
        if (multi && SelectionHasTko(*dwg)) {
            AddDimGenMenu(menu, -1);
        } else if (tko) {
            int end = -1;
            const CRTrace* trace = tko->GetTrace();
            // Areas and closed lines have the segment back to the first point too.
            const bool closing = trace && (trace->FillStyle != CRTrace::FillNone || trace->LineClosed);
            // The distance is rounded before it is compared: 4.4 becomes 4 and passes a tolerance
            // of 4, while 4.6 becomes 5 and fails. An end point of 3 gives segment 2, shown as
            // "Segment 3"; an end still at -1 gives no segment.
            const double dist = tko->NearestSegment(state.dwg.x, state.dwg.y, closing, end);
            // The segment found is named by its end point.
            state.segment = end > 0 && int(dist + 0.5) <= GetPickTol() ? end - 1 : -1;
            AddDimGenMenu(menu, state.segment);
        }
    }
    // Kept as a reference to be looked up again, not as a pointer, because the doxel may be gone
    // from the drawing by the time the row is run.
    if (m_tool == Tool1PtLines)
        if (const CSbvDoxTko* other = Add1PtLinesMenu(menu, state.dwg))
            state.oneLine = RDoxRef(*other);
}

// Each Make function reports whether its row applies and fills in its text. The rows are collected
// first so that no empty submenu is added; with number -1 all of them refuse.
void CSbvDoxEd::AddAdvancedMenu(QMenu& menu, int number)
{
    struct RRow {
        int id;
        QString text;
    };
    std::vector<RRow> rows;
    QString text;
    if (MakeCutoutText(number, text))
        rows.push_back({RDoxEdCmd::Cutout, text});
    if (MakeGroupDeleteText(number, text))
        rows.push_back({RDoxEdCmd::GroupDelete, text});
    if (MakeSplitText(number, false, text))
        rows.push_back({RDoxEdCmd::SplitGroup, text});
    if (MakeSplitText(number, true, text))
        rows.push_back({RDoxEdCmd::SplitToEnd, text});
    if (rows.empty())
        return;
    menu.addSeparator();
    QMenu* advanced = menu.addMenu(QStringLiteral("Advanced Editing"));
    for (const RRow& row : rows)
        AddRow(*advanced, row.id, row.text);
}

// The segment is counted from zero. A negative one leaves only the horizontal and vertical rows,
// which need no segment.
void CSbvDoxEd::AddDimGenMenu(QMenu& menu, int segment)
{
    menu.addSeparator();
    QMenu* dims = menu.addMenu(QStringLiteral("Generate Dimension Annotations"));
    AddRow(*dims, CSbvDoxActDimGen::CmdHorz, QStringLiteral("Horizontal"));
    AddRow(*dims, CSbvDoxActDimGen::CmdVert, QStringLiteral("Vertical"));
    AddRow(*dims, CSbvDoxActDimGen::CmdHorzVert, QStringLiteral("Horizontal and Vertical"));
    if (segment < 0)
        return;
    dims->addSeparator();
    AddRow(*dims, CSbvDoxActDimGen::CmdParallel, QString::asprintf("Parallel to Segment %d", segment + 1));
    AddRow(*dims, CSbvDoxActDimGen::CmdParPerp,
           QString::asprintf("Parallel and Perpendicular to Segment %d", segment + 1));
}

// Looks for a measurement under the click, leaving other kinds of doxel out by the "Tko" filter,
// and returns it so that the caller can remember the target. Null means that no row was added.
const CSbvDoxTko* CSbvDoxEd::Add1PtLinesMenu(QMenu& menu, POINT dwg)
{
    const CSorbelDwg* drawing = GetDwg();
    const auto* tko = drawing ? dynamic_cast<const CSbvDoxTko*>(
                                    drawing->HitTestDox(dwg, GetPickTol(), GetViewMap(), QStringLiteral("Tko")))
                              : nullptr;
    if (!tko)
        return nullptr;
    menu.addSeparator();
    AddMenuItem(menu, RDoxEdCmd::OnePtLinesToDox,
                QStringLiteral("Draw 1 point lines to all points in \"%1\"").arg(tko->GetDisplayDesc()));
    return tko;
}

bool CSbvDoxEd::MakeCutoutText(int number, QString& text) const
{
    const CSbvDoxTko* tko = GetEditTko();
    int index = -1;
    // Without a measurement or a point the group is -1, and the condition below stops there before
    // tko is used. A cutout also needs a second group to remain, a stored drawing and at least 3
    // points to enclose an area.
    const int group = tko && number >= 0 ? tko->LocatePt(number, index) : -1;
    if (group < 0 || tko->GetItemCount() < 2 || !StoredDwg() || tko->GetItem(group).GetCount() < 3)
        return false;
    double length = 0.0;
    double perimeter = 0.0;
    double area = 0.0;
    int uncounted = 0;
    // Only the area is used; the other results are there because the call fills them all.
    tko->GetItemQtys(group, length, perimeter, area, uncounted);
    // A group that cuts out already runs the other way round: its area is negative.
    if (area < 0.0)
        return false;
    // With groups of 4 and 3 points and a click on point 5, the group is 1 and its points are 4 to
    // 6, so the text says "group 2 (points 5-7)".
    const auto [first, last] = GroupPoints(*tko, group);
    text = QString::asprintf("Create cutout measurement from group %d (points %d-%d)", group + 1, first + 1, last + 1);
    return true;
}

// Refuses a measurement with a single group, since deleting that would leave no points. Unlike the
// cutout and the splits, this does not ask for a stored drawing.
bool CSbvDoxEd::MakeGroupDeleteText(int number, QString& text) const
{
    const CSbvDoxTko* tko = GetEditTko();
    int index = -1;
    const int group = tko && number >= 0 ? tko->LocatePt(number, index) : -1;
    if (group < 0 || tko->GetItemCount() < 2)
        return false;
    const auto [first, last] = GroupPoints(*tko, group);
    text = QString::asprintf("Delete all points in group %d (points %d-%d)", group + 1, first + 1, last + 1);
    return true;
}

// One function words both splits. Each needs at least two groups, so that something stays behind
// in the measurement.
bool CSbvDoxEd::MakeSplitText(int number, bool toEnd, QString& text) const
{
    const CSbvDoxTko* tko = GetEditTko();
    int index = -1;
    const int group = tko && number >= 0 ? tko->LocatePt(number, index) : -1;
    const int groups = tko ? tko->GetItemCount() : 0;
    if (group < 0 || groups < 2 || !StoredDwg())
        return false;
    const auto [first, last] = GroupPoints(*tko, group);
    if (!toEnd) {
        text = QString::asprintf("Split off group %d (points %d-%d) into a new measurement", group + 1, first + 1,
                                 last + 1);
        return true;
    }
    // From the first group on would be the whole measurement, and from the last on is the same as
    // splitting off that group alone. With 3 groups only group 1 passes, as 3 - 1 = 2, and reads
    // "groups 2-3".
    if (group == 0 || groups - group < 2)
        return false;
    // The total number of points is also the last point's number counted from one, so nothing is
    // added to it.
    text = QString::asprintf("Split off all points in groups %d-%d (points %d-%d) into a new measurement", group + 1,
                             groups, first + 1, tko->GetPtCount());
    return true;
}

// Offers a merge only for two or more measurements with no annotation and no multi-page
// measurement among them, and only if the click is within the pick tolerance of a selected
// measurement's point. RunMenuChoice later joins them at that same place.
bool CSbvDoxEd::MakeMergeText(POINT dwg, QString& text)
{
    const CSorbelDwg* drawing = GetDwg();
    if (!drawing)
        return false;
    int tkos = 0;
    int anos = 0;
    int multiPage = 0;
    drawing->CountSelection(&tkos, &anos, &multiPage, nullptr);
    int index = -1;
    if (tkos < 2 || anos > 0 || multiPage > 0 || drawing->NearestSelectedTkoPoint(dwg, &index, nullptr) > GetPickTol() ||
        index < 0)
        return false;
    text = QString::asprintf("Merge %d selected measurements into one", tkos);
    return true;
}

// The argument is the measurement whose points the lines are drawn to, not the one in work;
// without one in work nothing happens.
void CSbvDoxEd::Do1PtLineDox(const CSbvDoxTko& tko)
{
    if (GetEditTko())
        DoAction(std::make_unique<CSbvDoxActTko1PtLineDox>(this, tko));
}

// Adds a submenu for each item the work doxel is assigned to, listing the other doxels of that
// item. It adds nothing unless the project database is open, the doxel has an id of its own and
// the drawing is stored.
void CSbvDoxEd::AddItemAsnMenu(QMenu& menu, RMenuState& state)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    const QString id = m_workDox ? m_workDox->GetOwnID() : QString();
    if (!db || !db->IsOpen() || id.isEmpty() || !StoredDwg())
        return;
    QStringList nodeIds;
    db->ListDoxAsnNodeIds(id, &nodeIds);
    bool first = true;
    for (const QString& nodeId : nodeIds) {
        CSbvItemNode item;
        // An assignment whose item cannot be read is passed over. The separator waits for the
        // first item that can be, so none is left without rows after it.
        if (!db->GetItemNode(nodeId, 0, &item))
            continue;
        if (first)
            menu.addSeparator();
        first = false;
        QString caption;
        db->GetItemFullCode(item, caption);
        caption += item.BrkdnCode;
        if (!caption.isEmpty())
            caption += QLatin1Char(' ');
        QMenu* sub = menu.addMenu(caption + item.Desc);
        using RItemRow = RMenuState::RItemRow;
        const auto addRow = [&](const QString& text, RItemRow row) {
            // The id is taken from the list's size before the row is appended, so both steps must
            // stay in this order. Numbering runs on across submenus: if the first item uses 1100
            // and 1101, the next one starts at 1102.
            AddRow(*sub, kItemRows + int(state.itemRows.size()), text);
            state.itemRows.push_back(std::move(row));
        };
        addRow(QStringLiteral("Show in Quantity Worksheet"), {RItemRow::Show, nodeId, {}});
        if (const auto& assigning = GetDoxEdHooks().isAssignMode; assigning && assigning())
            addRow(QStringLiteral("Select for Item Assignment"), {RItemRow::Select, nodeId, {}});
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db->ListItemDoxAsns(nodeId, asns);
        for (const auto& asn : asns) {
            // The item's assignments include the doxel the menu is about, which needs no row
            // leading to itself.
            if (asn->DoxelID == id)
                continue;
            // Loaded only to describe it and released at the end of the pass, so the row keeps ids
            // and not the pointer. A doxel that cannot be loaded gets no row.
            const std::unique_ptr<CSbvDox> other = db->LoadDox(asn->DoxelID, 0, 0);
            if (!other)
                continue;
            const QString dwgId = other->GetVals().DwgID;
            QString desc;
            QString file;
            db->GetDocDescAndFile(dwgId, &desc, &file);
            // The file's name: its folder would crowd the menu.
            const QString name = QFileInfo(file).fileName();
            QString text = name.isEmpty() ? desc : QStringLiteral("%1 (%2)").arg(desc, name);
            // A menu row has one line: the tip's lines go on it one after another.
            static const QRegularExpression kBreaks(QStringLiteral("[\r\n]+"));
            const QStringList tip = other->GetTipText(nullptr, nullptr, 0).split(kBreaks, Qt::SkipEmptyParts);
            if (!tip.isEmpty())
                text += QStringLiteral(", ") + tip.join(QStringLiteral(", "));
            addRow(text, {RItemRow::Dox, asn->DoxelID, dwgId});
        }
    }
}

// Runs the picked row against the state its menu was built with. Computed id ranges are tested
// first, then the fixed commands. The drawing and measurement are fetched anew, since they may
// have changed while the menu was open.
void CSbvDoxEd::RunMenuChoice(int id, const RMenuState& state)
{
    CSorbelDwg* dwg = GetDwg();
    const CSbvDoxTko* tko = GetEditTko();
    if (!dwg)
        return;
    // The upper bound is the number of rows really built, so any other id falls through to the
    // tests below.
    if (id >= kQtyRows && id < kQtyRows + int(state.qtys.size())) {
        CopyQtyToClip(id - kQtyRows, state);
        return;
    }
    if (id >= kItemRows && id < kItemRows + int(state.itemRows.size())) {
        const RMenuState::RItemRow& row = state.itemRows[size_t(id - kItemRows)];
        switch (row.kind) {
        case RMenuState::RItemRow::Show:
            // Set before the window is called, so that the worksheet's entry is already in place
            // when it is shown.
            m_wksEntry = row.id;
            m_window.ShowInWorksheet();
            break;
        case RMenuState::RItemRow::Select:
            if (const auto& select = GetDoxEdHooks().selectItemForAsn)
                select(row.id);
            break;
        case RMenuState::RItemRow::Dox:
            m_window.GotoDox(row.dwgId, row.id);
            break;
        }
        return;
    }
    if (const int op = FlipRotOf(id); op >= 0) {
        RECT bounds{};
        // The question is asked only when no single doxel is in work. Yes passes the bounds of all
        // selected measurements together; any other answer passes null.
        const bool group = !m_workDox &&
                           RMessageBox(QStringLiteral("Rotate/Flip as a group?"), MB_YESNO | MB_ICONQUESTION, {},
                                       GetOwner()) == IDYES;
        if (group)
            bounds = dwg->SelectedTkoBounds();
        DoAction(std::make_unique<CSbvDoxActTkoFlipRot>(this, op, group ? &bounds : nullptr));
        return;
    }
    // Relies on the four dimension commands having consecutive values from CmdHorz to CmdParPerp.
    // The segment is -1 if none was near the click.
    if (id >= int(CSbvDoxActDimGen::CmdHorz) && id <= int(CSbvDoxActDimGen::CmdParPerp)) {
        DoAction(std::make_unique<CSbvDoxActDimGen>(this, UINT(id), state.segment));
        return;
    }
    // Handled apart from the display commands below, because it edits doxels and needs a commit
    // first.
    if (id == CRDwgCmpOvl::CmdMoveCopyDoxels) {
        MoveCopyToCmp();
        return;
    }
    if (CRDwgCmpOvl* comparison = ComparisonOf(*dwg); comparison && id >= CRDwgCmpOvl::CmdShowOldAndNew &&
                                                      id <= CRDwgCmpOvl::CmdHideComparison) {
        // Hiding ends the comparison on the drawing itself, so the overlay pointer must not be
        // used after this call.
        if (id == CRDwgCmpOvl::CmdHideComparison)
            dwg->EndDwgCmp();
        else
            comparison->OnMenuCommand(id);
        m_window.InvalidateAll();
        return;
    }
    // The point number dates from before the menu opened, so it is checked against the measurement
    // as it is now. The point commands below do nothing if it no longer fits.
    const bool atPoint = tko && state.number >= 0 && state.number < tko->GetPtCount();
    switch (id) {
    case RDoxEdCmd::ShowInMeasList:
        m_wksEntry.clear();
        m_window.ShowInMeasList();
        return;
    case RDoxEdCmd::ReturnQty:
        // Only a hook that was called and returned false brings up the message; without a
        // measurement or a hook nothing is said.
        if (const auto& reply = GetDoxEdHooks().replyQty; tko && reply && !reply(*tko))
            RMessageBox(QStringLiteral("The quantity could not be returned to the estimating program."),
                        MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
        return;
    case RDoxEdCmd::SelectFromList:
        SelectFromList(state.screen);
        return;
    case RDoxEdCmd::DeletePt:
        if (atPoint)
            DoAction(std::make_unique<CSbvDoxActTkoEditPt>(this, state.dwg.x, state.dwg.y, false, state.number,
                                                           CSbvDoxActTkoEditPt::Delete));
        return;
    case RDoxEdCmd::PtUncounted:
        // The new value is the opposite of the point's present one, so the same row switches it on
        // and off.
        if (atPoint)
            DoAction(std::make_unique<CSbvDoxActTkoUnCnt>(this, state.number, !tko->GetPtUncounted(state.number)));
        return;
    case RDoxEdCmd::Leader:
        if (atPoint)
            DoAction(std::make_unique<CSbvDoxActTkoLeader>(this, state.number));
        return;
    case RDoxEdCmd::AnglePitch:
        if (atPoint)
            CDlgAngle::Show(*dwg, *tko, state.number, GetOwner());
        return;
    case RDoxEdCmd::GroupDelete:
        if (atPoint)
            DoAction(std::make_unique<CSbvDoxActTkoGrpDlt>(this, state.number));
        return;
    case RDoxEdCmd::SplitGroup:
    case RDoxEdCmd::SplitToEnd:
    case RDoxEdCmd::Cutout: {
        if (!atPoint)
            return;
        // The new measurement's trace, chosen from the standards starting at this one's.
        CRTrace trace;
        // Works on a copy, so the choice made in the dialog does not touch the trace of the
        // measurement in work.
        if (const CRTrace* own = tko->GetTrace())
            trace.Copy(*own);
        if (!SelectStdTrace(true, trace, -1, GetOwner()))
            return;
        // Called after each accepted choice, before the action runs and whether or not that action
        // then succeeds.
        if (const auto& hook = GetDoxEdHooks().tracesChanged)
            hook();
        std::unique_ptr<CSbvDoxAct> action;
        QString error;
        if (id == RDoxEdCmd::Cutout) {
            auto cutout = std::make_unique<CSbvDoxActTkoCutout>(this, state.number, &trace);
            // Run here and not through DoAction, so that its error can be read before it is kept.
            // Only an action that succeeded reaches PushAction; a failed one is destroyed when
            // this case ends.
            cutout->Do();
            error = cutout->GetError();
            action = std::move(cutout);
        } else {
            auto split =
                std::make_unique<CSbvDoxActTkoGrpSplt>(this, state.number, id == RDoxEdCmd::SplitToEnd, &trace);
            split->Do();
            error = split->GetError();
            action = std::move(split);
        }
        // A store that failed changed nothing: nothing to take back either.
        if (!error.isEmpty())
            ShowStoreError(error);
        else
            PushAction(std::move(action));
        return;
    }
    case RDoxEdCmd::Merge:
        JoinSelected(state.dwg);
        return;
    case RDoxEdCmd::OnePtLinesToDox:
        // The lookup gives null if the target is no longer there, and then nothing is drawn.
        if (const auto* other = dynamic_cast<const CSbvDoxTko*>(state.oneLine.Find(*dwg)))
            Do1PtLineDox(*other);
        return;
    default:
        // Rows without a case of their own, such as Undo, Cancel and Delete, end up here together
        // with the clicked point's number, which may be -1.
        OnCmd(UINT(id), state.number, true);
        return;
    }
}

// The row is an index into state.qtys that RunMenuChoice has already checked against its size.
void CSbvDoxEd::CopyQtyToClip(int row, const RMenuState& state)
{
    // Stored first, so that the record on the clipboard names the measurement's row.
    if (!GetEditTko() || !Commit(false, false, false, 2))
        return;
    // Fetched again because the commit above may have replaced or dropped the measurement that was
    // in work.
    const CSbvDoxTko* tko = GetEditTko();
    if (!tko)
        return;
    auto data = std::make_unique<QMimeData>();
    // The text is made from the measurement as it stands after the commit, not taken from the
    // value shown in the menu.
    data->setText(state.qtys[size_t(row)]->GetDragText(*tko));
    PutTkoClipQty(*data, *tko);
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// Lets the user pick one of several doxels lying on top of each other. Present work is committed
// first, and if that fails nothing is selected.
void CSbvDoxEd::SelectFromList(POINT screen)
{
    CSorbelDwg* dwg = GetDwg();
    const RDoxViewMap* view = GetViewMap();
    if (!dwg || !view)
        return;
    if (GetSourceDox()) {
        InvalidateEditDox();
        if (!Commit(true, true, false, 1))
            return;
    }
    const POINT at = view->WndToDwg(m_window.ScreenToWnd(screen));
    // Searched after the commit, so that the list holds doxels as the drawing has them now.
    CSbvDoxPtrList found;
    dwg->HitTestAllDox(at, GetPickTol(), view, found);
    // Outside the full window measurements are removed before the test for an empty list, so a
    // place with measurements only brings up the hint as well.
    const bool annotationsOnly = !IsFullWindow();
    if (annotationsOnly)
        std::erase_if(found, [](const CSbvDox* dox) { return dox->IsTko(); });
    if (found.empty()) {
        RMessageBox(QStringLiteral("To select from a list of measurements and annotations,\nRight-click over them and "
                                   "pick \"Select from List...\""),
                    MB_OK | MB_ICONINFORMATION, {}, GetOwner());
        return;
    }
    CSbvDox* chosen = m_window.ChooseDox(found, annotationsOnly, screen);
    // The list's own loop may have changed the drawing: only a doxel still on it is taken.
    if (!chosen || dwg->IndexOfDox(chosen) < 0)
        return;
    // The former work is cleared before the chosen doxel is taken, since a reset afterwards would
    // drop it again. The panes are updated last, to show the new one.
    Reset(true, -1);
    TakeAsWorkDox(*chosen);
    UpdatePanes();
}

void CSbvDoxEd::MoveCopyToCmp()
{
    CSorbelDwg* dwg = GetDwg();
    const auto& run = GetDoxEdHooks().moveCopyToCmp;
    if (!dwg || !ComparisonOf(*dwg) || !run)
        return;
    // Read before the commit, which may end the work on the doxel and leave no way to tell which
    // one it was.
    const QString workId = m_workDox ? m_workDox->GetOwnID() : QString();
    if (!Commit(true, true, true, 1))
        return;
    std::vector<CSbvDox*> doxs;
    // The source doxel comes first, then the selection list, and last the doxel that was in work,
    // found again by its id. Only one of these is used.
    if (CSbvDox* source = GetSourceDox())
        doxs.push_back(source);
    else if (!dwg->GetSelection().empty())
        doxs = dwg->GetSelection();
    else if (CSbvDox* stored = workId.isEmpty() ? nullptr : dwg->FindDoxById(workId))
        doxs.push_back(stored);
    // If the hook returns false, the selection and the loaded doxels are left as they are.
    if (doxs.empty() || !run(GetOwner(), *dwg, doxs))
        return;
    // Moved doxels left this drawing: the working copy must not be stored back.
    Reset(true, -1);
    // The selection holds pointers to the drawing's doxels, so it is emptied before they are
    // loaded again.
    dwg->ClearSelection();
    dwg->ReloadDoxs();
    m_window.InvalidateAll();
    // Told last, when the drawing already holds its new set of doxels.
    if (const auto& hook = GetDoxEdHooks().doxSetChanged)
        hook();
}
