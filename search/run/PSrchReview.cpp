// A finished search under review: expanded captures, refinement ranks, selection by rank, rank
// texts, highlight rectangles and the grouping of kept matches into count measurements.
#include "search/run/PSrchSearch.h"

#include "search/run/PSrchDwgPg.h"

#include <QDateTime>

#include <algorithm>

// Cuts the wider captures around the matches at the size of refinement index, or at the pattern's
// own size when index names no refinement; callers pass -1 for that.
void CPSrchSearch::CaptureExpanded(int index)
{
    std::vector<CPSrchMch>& matches = m_search.Matches;
    if (matches.empty() || !m_page || !m_page->IsLoaded())
        return;
    int expWd = m_pattern.ExpWd, expHt = m_pattern.ExpHt;
    if (index >= 0 && index < int(m_pattern.Refines.size())) {
        expWd = m_pattern.Refines[size_t(index)].ExpWd;
        expHt = m_pattern.Refines[size_t(index)].ExpHt;
    }
    // A size of 0 × 0 means no expansion, so captures left from another refinement are dropped and
    // RankMatch falls back to the plain images.
    if (expWd == 0 && expHt == 0) {
        if (matches.front().Expanded.GetWidth() > 0)
            m_search.ClearExpanded();
        return;
    }
    // The first match stands for the rest: when its capture already has the wanted size, nothing
    // is cut again.
    const SIZE have = matches.front().GetExpandedSize();
    if (have.cx == expWd && have.cy == expHt)
        return;
    // The margin is half the size difference, so a 40 wide image in a 60 wide capture gets 10 on
    // its left. A capture smaller than the image gets no margin.
    const SIZE image = matches.front().GetImageSize();
    const int pw = std::max(0, (expWd - int(image.cx)) >> 1), ph = std::max(0, (expHt - int(image.cy)) >> 1);
    const int rot = m_page->GetRotCode();
    for (CPSrchMch& m : matches) {
        // The sizes are those of the page as shown. On a page turned by an odd quarter the box is
        // cut with width and height swapped, and the turn in CaptureImage brings it back to expWd
        // × expHt. Near the left or top edge the box starts at 0 and keeps its size, so the match
        // is no longer centred.
        if (rot == 0 || rot == 2)
            CaptureImage(m.Expanded, std::max(0, m.Left - pw), std::max(0, m.Top - ph), expWd, expHt, rot);
        else
            CaptureImage(m.Expanded, std::max(0, m.Left - ph), std::max(0, m.Top - pw), expHt, expWd, rot);
    }
}

bool CPSrchSearch::CaptureAround(int index, int padX, int padY, CPSrchBitmap& out) const
{
    const std::vector<CPSrchMch>& matches = m_search.Matches;
    if (index < 0 || index >= int(matches.size()) || !m_page || !m_page->IsLoaded())
        return false;
    const CPSrchMch& m = matches[size_t(index)];
    // The margins belong to the upright pattern's axes, so they change places for a match found at
    // an odd quarter turn.
    if (m.Rot & 1)
        std::swap(padX, padY);
    const CPSrchBitmap& box = GetTurned(m.Rot);
    CaptureImage(out, std::max(0, m.Left - padX), std::max(0, m.Top - padY), box.GetWidth() + 2 * padX,
                 box.GetHeight() + 2 * padY, m_page->GetRotCode());
    return true;
}

void CPSrchSearch::ExpandMatches(int padX, int padY)
{
    // Clearing comes first, so that two zero margins simply leave the matches without expanded
    // captures.
    m_search.ClearExpanded();
    if (padX == 0 && padY == 0)
        return;
    for (size_t i = 0; i < m_search.Matches.size(); ++i)
        CaptureAround(int(i), padX, padY, m_search.Matches[i].Expanded);
}

void CPSrchSearch::KeepExpandSize(int index)
{
    if (m_search.Matches.empty())
        return;
    const SIZE size = m_search.Matches.front().GetExpandedSize();
    m_pattern.SetExpand(index, int(size.cx), int(size.cy));
}

namespace {

// Ranks the expanded capture when there is one, else the plain image. Captures must therefore be
// brought to the refinement's size before ranking.
int RankMatch(CPSrchInfcRef& ref, const CPSrchMch& m)
{
    const CPSrchBitmap& mask = m.Expanded.GetWidth() > 0 ? m.Expanded : m.Image;
    const QByteArray dib = mask.ToDib();
    RPSrchImage image = PSrchImageOfDib(dib);
    // The width goes back to the mask's own, so padding columns in the bitmap's rows are not
    // ranked.
    image.width = mask.GetWidth();
    return ref.RankImage(image);
}

}  // namespace

// Fills the matches' ranks for one refinement. A cancel reaches the ranking through the callback,
// and Run asks IsCanceled afterwards before it uses the result.
void CPSrchSearch::RankRefine(int index)
{
    if (index < 0 || index >= int(m_pattern.Refines.size()))
        return;
    CPSrchInfcRef ref(m_pattern.Refines[size_t(index)].Mask, m_pattern.PcntRvw, m_foreground);
    ref.allTurns = m_pattern.AllRot;
    ref.canceled = [this] { return m_cancel.load(); };
    std::vector<CPSrchMch>& matches = m_search.Matches;
    std::int64_t last = QDateTime::currentMSecsSinceEpoch();
    for (size_t i = 0; i < matches.size(); ++i) {
        matches[i].RefRanks[size_t(index)] = RankMatch(ref, matches[i]);
        // Progress is posted at most about twice a second. After 30 of 120 matches it stands at
        // 0.25, which GetProgress counts as 25 of the refinement's 100 units.
        if (const std::int64_t now = QDateTime::currentMSecsSinceEpoch(); now - last >= 501) {
            m_progress = double(i + 1) / double(matches.size());
            PostProgress();
            last = now;
        }
    }
}

// Adds a refinement cut from mask, makes it the current one and sorts the matches by it. When the
// pattern refuses it, counts, selection and order stay as they were.
bool CPSrchSearch::AddRefine(const CPSrchBitmap& mask, const RECT& rect, int expWd, int expHt, int selPcnt)
{
    CPSrchBitmap cut;
    cut.CopyRect(mask, rect.left, rect.top, rect.right, rect.bottom);
    // The trace text is taken for the refinement current until now, so this must run before
    // m_curRefine moves to the new one.
    if (!m_pattern.AddRefine(cut, m_pattern.GetTraceText(m_curRefine), expWd, expHt, selPcnt))
        return false;
    const int index = int(m_pattern.Refines.size()) - 1;
    m_refineCount = index + 1;
    m_curRefine = index;
    CPSrchInfcRef ref(cut, m_pattern.PcntRvw, m_foreground);
    ref.allTurns = m_pattern.AllRot;
    for (CPSrchMch& m : m_search.Matches)
        m.RefRanks[size_t(index)] = RankMatch(ref, m);
    m_search.SortMatches(CPSrchDwgSrch::SortRefine, index);
    return true;
}

void CPSrchSearch::SelectRefine(int index)
{
    if (m_search.Matches.empty() || index < 0 || index >= int(m_pattern.Refines.size()))
        return;
    m_curRefine = index;
    // The captures are changed first because the ranking below reads them.
    CaptureExpanded(index);
    // A negative rank on the first match means this refinement has not been ranked yet; later
    // selections reuse the stored ranks and just sort.
    if (m_search.Matches.front().RefRanks[size_t(index)] < 0)
        RankRefine(index);
    m_search.SortMatches(CPSrchDwgSrch::SortRefine, index);
}

void CPSrchSearch::ClearRefineSel(bool resort)
{
    if (m_curRefine < 0)
        return;
    if (resort)
        m_search.SortMatches(CPSrchDwgSrch::SortRank);
    m_curRefine = -1;
    CaptureExpanded(-1);
}

// The selection is cleared after the removal, so m_curRefine can't keep pointing at a refinement
// that is gone.
void CPSrchSearch::UndoRefine()
{
    m_pattern.RemoveLastRefine();
    m_refineCount = int(m_pattern.Refines.size());
    ClearRefineSel(true);
}

// Marks matches as kept when their rank reaches the threshold, equality included, using the
// current refinement's rank if one is selected. Ranks are hundredths of a percent, so 8500 stands
// for 85.00%. The result tells whether a mark changed.
bool CPSrchSearch::SelectByRank(int threshold, bool resetManual)
{
    bool changed = false;
    const int cur = m_curRefine;
    for (CPSrchMch& m : m_search.Matches) {
        if (resetManual)
            m.Manual = false;
        const int value = cur >= 0 ? m.RefRanks[size_t(cur)] : m.Rank;
        const bool kept = value >= threshold;
        changed = changed || kept != m.Kept;
        m.Kept = kept;
    }
    return changed;
}

bool CPSrchSearch::FormatRank(int index, QString& text) const
{
    if (index < 0 || index >= int(m_search.Matches.size()))
        return false;
    const CPSrchMch& m = m_search.Matches[size_t(index)];
    // A rank of 9250 shows as 92.50%. With a refinement selected both ranks are shown, the refined
    // one first.
    if (m_curRefine < 0)
        text = QString::asprintf("%4.2lf%%", m.Rank * 0.01);
    else
        text = QString::asprintf("Refine Rank=%4.2lf%%\r\nOriginal Rank=%4.2lf%%", m.RefRanks[size_t(m_curRefine)] * 0.01,
                                 m.Rank * 0.01);
    if (m.Manual)
        text += QStringLiteral(" (Manual)");
    return true;
}

// Orders points downwards first, then across in steps of a pattern width. With a 40 × 20 pattern,
// point (200, 30) gives 150000 + 5 = 150005, and one pixel lower gives 155005.
int CPSrchSearch::MatchKey(int x, int y) const
{
    const int w = m_turned[0].GetWidth(), h = m_turned[0].GetHeight();
    if (w <= 0 || h <= 0)
        return 0;
    return (y * 100000) / h + x / w;
}

// Returns the centres of the kept matches in MatchKey order. The keys are held in a second list
// with the same positions, so each insertion must go to the same place in both.
std::vector<POINT> CPSrchSearch::KeptPoints() const
{
    std::vector<POINT> points;
    std::vector<int> keys;
    for (const CPSrchMch& m : m_search.Matches) {
        if (!m.Kept)
            continue;
        const CPSrchBitmap& turned = GetTurned(m.Rot);
        const POINT p{m.Left + turned.GetWidth() / 2, m.Top + turned.GetHeight() / 2};
        const int key = MatchKey(p.x, p.y);
        const auto at = std::lower_bound(keys.begin(), keys.end(), key);
        points.insert(points.begin() + (at - keys.begin()), p);
        keys.insert(at, key);
    }
    return points;
}

// Converts the match boxes from search pixels to the page's own pixels. With the pattern at 300
// dpi and the page at 150, left 100 and pad 4 give 96 × 0.5 = 48. The pad is added before scaling,
// so it is in search pixels.
std::vector<RECT> CPSrchSearch::MatchRects(int pad) const
{
    double sx = 1.0, sy = 1.0;
    GetInvScale(sx, sy);
    std::vector<RECT> rects;
    const int w = m_turned[0].GetWidth(), h = m_turned[0].GetHeight();
    for (const CPSrchMch& m : m_search.Matches) {
        const bool side = m.Rot == 1 || m.Rot == 3;
        const int bw = side ? h : w, bh = side ? w : h;
        rects.push_back({LONG((m.Left - pad) * sx + 0.5), LONG((m.Top - pad) * sy + 0.5), LONG((m.Left + bw + pad) * sx + 0.5),
                         LONG((m.Top + bh + pad) * sy + 0.5)});
    }
    return rects;
}

void CPSrchSearch::ExcludeAtPoints(std::vector<POINT> points)
{
    if (points.empty())
        return;
    // Sorting by x lets each match jump to the first point at or right of its left edge and stop
    // at its right edge.
    std::sort(points.begin(), points.end(), [](POINT a, POINT b) { return a.x < b.x; });
    std::vector<CPSrchMch>& matches = m_search.Matches;
    std::erase_if(matches, [&](const CPSrchMch& m) {
        const CPSrchBitmap& turned = GetTurned(m.Rot);
        const int w = m.Image.GetWidth() > 0 ? m.Image.GetWidth() : turned.GetWidth();
        const int h = m.Image.GetHeight() > 0 ? m.Image.GetHeight() : turned.GetHeight();
        auto it = std::lower_bound(points.begin(), points.end(), m.Left, [](POINT p, int x) { return p.x < x; });
        for (; it != points.end() && it->x < m.Left + w; ++it)
            if (it->y >= m.Top && it->y < m.Top + h)
                return true;
        return false;
    });
    m_matchCount = int(matches.size());
}

namespace {

// Right and bottom edges are exclusive, so boxes that merely touch, such as 0 to 10 and 10 to 20,
// don't overlap.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Holds(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

// Collects points into groups whose bounding box either stays clear of the regions or lies within
// the one it meets. With one region from 0 to 100 both ways, (10, 10) and (50, 50) form a group in
// region 0, while (150, 10) would stretch the box across the region's edge and gets a group of its
// own with region -1.
std::vector<RPSrchCountGroup> GroupCountPoints(std::vector<POINT> points, const std::vector<RECT>& regions)
{
    std::vector<RPSrchCountGroup> groups;
    if (regions.empty()) {
        if (!points.empty())
            groups.push_back({-1, std::move(points)});
        return groups;
    }
    while (!points.empty()) {
        RPSrchCountGroup group;
        const POINT first = points.front();
        points.erase(points.begin());
        // A point counts as a box of one pixel, because an empty box would overlap nothing.
        const RECT at{first.x, first.y, first.x + 1, first.y + 1};
        for (size_t r = 0; r < regions.size() && group.region < 0; ++r)
            if (Holds(regions[r], at))
                group.region = int(r);
        group.points.push_back(first);
        RECT rect = at;
        for (size_t i = 0; i < points.size();) {
            const POINT p = points[i];
            const RECT grown{std::min(rect.left, p.x), std::min(rect.top, p.y), std::max(rect.right, p.x + 1),
                             std::max(rect.bottom, p.y + 1)};
            // The first region that meets the grown box decides; the point joins if that region
            // holds the whole box.
            const auto hit = std::find_if(regions.begin(), regions.end(), [&](const RECT& r) { return Overlaps(r, grown); });
            if (hit == regions.end() || Holds(*hit, grown)) {
                rect = grown;
                group.points.push_back(p);
                points.erase(points.begin() + std::ptrdiff_t(i));
            } else {
                // The index moves on here alone, since after an erase the next point has slid into
                // the same place. Points passed over wait for a later group.
                ++i;
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}
