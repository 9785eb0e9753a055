// What a review leaves on the drawing: the highlights of the matches, matches on existing count
// points taken out, and the kept matches as count measurements, one per detail-scale region.
#include "search/mgr/PSrchMgr.h"

#include "search/run/PSrchSearch.h"

#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "model/search/PSrchPrefs.h"
#include "stores/SbvProjDBMgr.h"

#include <algorithm>

namespace {

// Gives a new pattern its trace, and carries match points between the search's scale and drawing
// pixels, in on ExcludePrevious and out on CreateCounts. The highlight methods share one layout:
// ShowMatches sets a highlight for each match in match order, and RefreshMatches and ToggleMatchAt
// then use one index for both lists. Before doing so they check that the drawing's highlights
// belong to this manager. The methods on the drawing reach it through OpenDwg and leave quietly or
// with a message when it is not there.
std::function<void(CRTrace&)>& NewTraceChooser()
{
    // Built on first use, so a chooser may be set while other static objects are still being
    // constructed.
    static std::function<void(CRTrace&)> choose;
    return choose;
}

}  // namespace

void SetPSrchNewTrace(std::function<void(CRTrace&)> choose) { NewTraceChooser() = std::move(choose); }

// Takes the trace from the chooser if one is set, else the defaults, then adjusts it until it
// reports a count and has a name. The pattern stores the result as text plus description, so each
// adjustment has to come before ToStr.
void InitPatternTrace(CPSrchPatDef& pattern)
{
    CRTrace trace;
    if (NewTraceChooser())
        NewTraceChooser()(trace);
    else
        trace.SetDefaults();
    // Kept matches become counts: a trace that reports no count reports one first, and shows
    // its points.
    if (trace.IsUnset())
        trace.SetDefaults();
    if (std::find(std::begin(trace.DataTypes), std::end(trace.DataTypes), int(CRTrace::Count)) == std::end(trace.DataTypes)) {
        // The count takes slot 0 and replaces what was reported there. The point style changes
        // only when the trace draws no points, so a chosen symbol is kept.
        trace.SetDataType(0, CRTrace::Count, QString());
        if (trace.PtStyle == CRTrace::PtNone) {
            // A filled circle.
            trace.PtStyle = 4;
            trace.PtSymID = CSbvPtSymLib::Get().GetIdByIndex(4);
        }
    }
    if (trace.Desc.isEmpty())
        trace.Desc = QStringLiteral("Pattern Search");
    trace.ToStr(pattern.TraceText);
    pattern.TraceDesc = trace.Desc;
}

namespace {

// Adding 0.5 before the cast rounds coordinates from zero up to the nearest pixel: 301 at a scale
// of 0.5 gives 150.5, then 151.
POINT Scaled(POINT p, double sx, double sy) { return {LONG(p.x * sx + 0.5), LONG(p.y * sy + 0.5)}; }

}  // namespace

// Review calls this once the matches are prepared and before its window is built, because the
// exclusion can leave no matches at all. A pattern without ExclPrev, or a closed database, leaves
// the matches as they are.
void CPSrchMgr::ExcludePrevious(CPSrchSearch& search)
{
    if (!search.GetPattern().ExclPrev)
        return;
    const CPSrchDwgSrch& dwgSrch = search.GetDwgSrch();
    std::vector<POINT> points;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return;
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    db->ListDwgDoxs(dwgSrch.DrawingID, doxs, 0);
    double sx = 1.0, sy = 1.0;
    // Stored count points are in drawing pixels, so they are scaled to the search before being
    // compared with its matches.
    search.GetScale(sx, sy);
    for (const auto& dox : doxs) {
        const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get());
        // The list covers the whole drawing, so other pages are filtered out here, along with
        // measurements that have no trace or whose trace is not a count.
        if (!tko || tko->GetVals().Page != dwgSrch.Page || !tko->GetTrace() || tko->GetTrace()->GetKind() != CRTrace::Count)
            continue;
        for (int g = 0; g < tko->GetItemCount(); ++g)
            for (const POINT p : tko->GetItemPts(g))
                points.push_back(Scaled(p, sx, sy));
    }
    search.ExcludeAtPoints(std::move(points));
}

// Saves the kept points as one count per group and returns false when the drawing is not open or a
// group has no scale. Both of those exits come before DeleteKept, so the kept matches are still
// there for another try.
bool CPSrchMgr::CreateCounts(CPSrchSearch& search, bool deleteKept)
{
    CSorbelDwg* dwg = OpenDwg();
    CPSrchDwgSrch& dwgSrch = search.GetDwgSrch();
    // The open drawing supplies the detail scales and is what the new measurements are built on,
    // so another drawing will not do.
    if (!dwg || dwg->GetID() != dwgSrch.DrawingID) {
        RMessageBox(QStringLiteral("Open the drawing of this search to save its matches as count measurements."), MB_OK);
        return false;
    }
    // The points in drawing pixels before they meet the regions, which are in drawing pixels.
    double sx = 1.0, sy = 1.0;
    search.GetInvScale(sx, sy);
    std::vector<POINT> points = search.KeptPoints();
    for (POINT& p : points)
        p = Scaled(p, sx, sy);
    if (!points.empty()) {
        const CRScaleDet* pageScale = nullptr;
        std::vector<const CRScaleDet*> regions;
        for (const auto& det : dwg->GetDetScales()) {
            // A scale with a negative page number applies to whichever page was searched.
            if (det->Page != dwgSrch.Page && det->Page >= 0)
                continue;
            // A scale without a description stands for the page, and the first one found wins. A
            // described one becomes a region if it has a rectangle.
            if (det->Desc.isEmpty())
                pageScale = pageScale ? pageScale : det.get();
            else if (!det->HasNoRect())
                regions.push_back(det.get());
        }
        // The scale of the page on show takes precedence over one found in the list, but only if
        // that page is the one searched.
        if (dwg->GetPageScaleDet() && dwg->GetImgPage() == dwgSrch.Page)
            pageScale = dwg->GetPageScaleDet();
        // Same order as regions, so a group's region number indexes both lists.
        std::vector<RECT> rects;
        for (const CRScaleDet* det : regions)
            rects.push_back(det->Rect);
        const std::vector<RPSrchCountGroup> groups = GroupCountPoints(points, rects);
        CRTrace trace;
        trace.FromStr(search.GetTraceInView());
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        const RDoxEdHooks& hooks = GetDoxEdHooks();
        for (const RPSrchCountGroup& group : groups) {
            // A negative region means that the points lie in none of the rectangles and take the
            // page's scale; region 1 takes regions[1].
            const CRScaleDet* scale = group.region >= 0 ? regions[size_t(group.region)] : pageScale;
            if (!scale) {
                // A count needs a scale; the page's own is missing.
                RMessageBox(QStringLiteral("The drawing page has no scale.\nSet the drawing scale before saving the matches."),
                            MB_OK);
                return false;
            }
            CSbvDoxTko tko(dwg);
            tko.InitFromPoints(dwgSrch.DrawingID, dwgSrch.Page, *scale, group.points, trace);
            QString error;
            // The measurement needs its ID before it can be stored. A failure here or in AddDox is
            // reported and the loop goes on with the next group.
            if (!db || !db->IsOpen() || !db->NewDoxId(tko)) {
                RMessageBox(db ? db->NewDoxIdFailure() : QStringLiteral("No project database is open"), MB_OK);
                continue;
            }
            tko.StampCreated();
            if (!db->AddDox(tko, error)) {
                RMessageBox(error, MB_OK);
                continue;
            }
            const QString id = tko.GetOwnID();
            // The hooks are optional, so each is tested before it is called.
            if (hooks.isAutoAssign && hooks.isAutoAssign(false) && hooks.assignToCurItem)
                hooks.assignToCurItem(id);
            if (hooks.doxAdded)
                hooks.doxAdded(nullptr, id, QString(), true, dwgSrch.DrawingID);
        }
        // Sent once after the loop, however many counts were added.
        if (hooks.doxSetChanged)
            hooks.doxSetChanged();
    }
    if (deleteKept)
        dwgSrch.DeleteKept();
    return true;
}

// Needs a search under review and its own page on show, else it returns false and leaves the
// highlights alone. The caller passes the current match's state in kept, which overrides the
// stored one.
bool CPSrchMgr::ShowMatches(int current, bool kept, bool)
{
    CSorbelDwg* dwg = OpenDwg();
    if (!m_reviewed || !dwg || dwg->GetID() != m_reviewed->GetDwgSrch().DrawingID ||
        dwg->GetImgPage() != m_reviewed->GetDwgSrch().Page)
        return false;
    // This padding stands when there are no preferences to read.
    int pad = 20;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchRvwPad, pad);
    const std::vector<RECT> rects = m_reviewed->MatchRects(pad);
    const std::vector<CPSrchMch>& matches = m_reviewed->GetDwgSrch().Matches;
    RDwgHiliteArray items;
    for (size_t i = 0; i < rects.size(); ++i) {
        auto item = std::make_unique<RDwgHilite>();
        item->Bold = int(i) == current ? 1 : 0;
        item->Rect = rects[i];
        // With current 2 and kept false, the third box gets the colour of a match not kept even
        // while matches[2].Kept is still true.
        item->Color = GetMatchColour(int(i) == current ? kept : matches[i].Kept);
        item->Search = m_reviewed;
        items.push_back(std::move(item));
    }
    // The manager's own address marks the highlights as its own; the other methods compare against
    // it.
    dwg->SetHighlights(this, items);
    if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr) {
        wnd->update();
        wnd->setFocus();
    }
    return true;
}

void CPSrchMgr::ClearHighlights()
{
    CSorbelDwg* dwg = OpenDwg();
    if (dwg && dwg->ClearHighlights(this))
        if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr)
            wnd->update();
}

// Recolours without rebuilding the boxes. Both ends count, so 3 to 5 covers three matches, and a
// range reaching past either list is refused whole.
void CPSrchMgr::RefreshMatches(int first, int last)
{
    CSorbelDwg* dwg = OpenDwg();
    const void* owner = nullptr;
    if (!m_reviewed || !dwg)
        return;
    const RDwgHiliteArray& items = dwg->GetHighlights(&owner);
    const std::vector<CPSrchMch>& matches = m_reviewed->GetDwgSrch().Matches;
    if (owner != this || first < 0 || last >= int(items.size()) || last >= int(matches.size()))
        return;
    for (int i = first; i <= last; ++i)
        items[size_t(i)]->Color = GetMatchColour(matches[size_t(i)].Kept);
    if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr)
        wnd->update();
}

// Returns the index of the match whose state was flipped, or -1 when the point hits no box. Where
// boxes overlap, the earliest match in the list takes the click.
int CPSrchMgr::ToggleMatchAt(POINT p)
{
    CSorbelDwg* dwg = OpenDwg();
    const void* owner = nullptr;
    if (!m_reviewed || !dwg)
        return -1;
    const RDwgHiliteArray& items = dwg->GetHighlights(&owner);
    if (owner != this)
        return -1;
    std::vector<CPSrchMch>& matches = m_reviewed->GetDwgSrch().Matches;
    for (size_t i = 0; i < items.size() && i < matches.size(); ++i) {
        const RECT& r = items[i]->Rect;
        // Left and top belong to the box, right and bottom do not: a box from 10 to 30 takes x
        // from 10 to 29.
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            continue;
        matches[i].Kept = !matches[i].Kept;
        matches[i].Manual = true;
        items[i]->Color = GetMatchColour(matches[i].Kept);
        if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr)
            wnd->update();
        return int(i);
    }
    return -1;
}
