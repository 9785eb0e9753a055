// A search's run on its worker thread: the page, the scan, the area and the refinements, with
// progress and the end posted to the interface thread.
#include "search/run/PSrchSearch.h"

#include "search/run/PSrchDwgPg.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Numbers the searches so that a posted message can be matched to its search; the first one gets
// 1.
std::atomic<std::uint64_t> g_serial{0};

std::int64_t Now() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

// The first search of a page: matches kept as found, best of overlapping placements, progress.
class CPSrchInfcInit : public CPSrchInfc {
public:
    explicit CPSrchInfcInit(CPSrchSearch& search) : m_search(search)
    {
        allTurns = search.m_pattern.AllRot;
        foreground = search.m_foreground;
    }

    void OnMatch(const RPSrchImage&, int left, int top, int rank, int turn, const RPSrchCounts& counts) override
    {
        const CPSrchBitmap& pat = GetPattern(turn);
        CPSrchMch match;
        match.Rank = rank;
        match.Left = left;
        match.Top = top;
        match.Counts = counts;
        match.Rot = match.RotDsp = turn;
        const int rot = m_search.m_page->GetRotCode();
        // The shown turn adds the page's own: turn 3 on a page turned by 2 gives 5 % 4 = 1.
        if (rot != 0)
            match.RotDsp = (turn + rot) % 4;
        std::vector<CPSrchMch>& matches = m_search.m_search.Matches;
        // An image is cut just for a match that entered the list. The pointer refers into the
        // vector, so it must be used before the list changes again.
        if (CPSrchMch* added = AddBestOfOverlap(matches, match, pat.GetWidth(), pat.GetHeight()))
            m_search.CaptureImage(added->Image, left, top, pat.GetWidth(), pat.GetHeight(), rot);
        m_search.m_matchCount = int(matches.size());
    }
    int CountPattern(int* clear) const override { return m_search.CountPatternPixels(clear); }
    const CPSrchBitmap& GetPattern(int turn) const override { return m_search.GetTurned(turn); }
    int GetPcntRvw() const override { return m_search.m_pattern.PcntRvw; }
    bool OnRow(int row, int rows, int pass) override
    {
        if (m_search.IsCanceled())
            return true;
        if (Now() - m_lastReport > 500) {
            double fraction = double(row + 1) / rows;
            // With turns there are two passes, each worth half. Row 49 of 100 in the second pass
            // gives 50 / 200 + 0.5 = 0.75.
            if (allTurns)
                fraction = double(row + 1) / (2.0 * rows) + (pass != 0 ? 0.5 : 0.0);
            m_search.m_progress = fraction;
            m_search.PostProgress();
            m_lastReport = Now();
        }
        return false;
    }
    // The area is stored in the page's own pixels and scaled to search pixels here, so Run must
    // have set the scales before the scan starts.
    bool GetSearchRect(RECT& rect) const override
    {
        const CPSrchDwgSrch& s = m_search.m_search;
        if (!s.HaveRect)
            return false;
        double sx = 1.0, sy = 1.0;
        m_search.GetScale(sx, sy);
        rect = {LONG(s.RectArea.left * sx + 0.5), LONG(s.RectArea.top * sy + 0.5), LONG(s.RectArea.right * sx + 0.5),
                LONG(s.RectArea.bottom * sy + 0.5)};
        return true;
    }

private:
    CPSrchSearch& m_search;
    std::int64_t m_lastReport = Now();
};

CPSrchSearch::CPSrchSearch(CPSrchPatDef& pattern, CPSrchDwgSrch& search)
    : m_pattern(pattern), m_search(search), m_serial(++g_serial)
{
    for (int t = 0; t < 4; ++t)
        m_turned[size_t(t)].Rotate(pattern.Pattern, t);
    // A search whose record is already marked as searched starts out as Done, with its stored
    // matches ready for review.
    if (search.Status == 1) {
        m_stage = Done;
        m_matchCount = int(search.Matches.size());
    }
}

CPSrchSearch::~CPSrchSearch()
{
    // The worker must have ended before the page is let go, because it reads the page while
    // running.
    Stop();
    ReleasePage();
}

// Takes over one use of the page: there is no AddRef here, yet Release is called later, so the
// caller must have counted it. Nothing happens without a page or while an earlier thread has not
// been joined, even if that thread has finished.
void CPSrchSearch::Start(std::shared_ptr<CPSrchDwgPg> page, std::vector<POINT> polygon, int foreground, RPost post)
{
    if (m_thread.joinable() || !page)
        return;
    m_page = std::move(page);
    m_pageHeld = true;
    m_polygon = std::move(polygon);
    m_foreground = foreground;
    m_post = std::move(post);
    m_loadFlag = !m_page->IsLoaded();
    m_stage = m_loadFlag ? LoadingPage : Searching;
    m_refineCount = int(m_pattern.Refines.size());
    // Two refinements on a page still to be loaded give 200 + 200 + 200 = 600 units: load, scan,
    // and 100 per refinement.
    m_progressTotal = m_refineCount * 100 + 200 + (m_loadFlag ? 200 : 0);
    m_running = true;
    m_thread = std::thread([this] {
        Run();
        // The page goes back to the manager's trimming; the review takes it again.
        if (m_page && m_pageHeld.exchange(false))
            m_page->Release();
        // Decided before m_running drops, and posted after, so the receiver finds the search no
        // longer running. A failed search is reported too, a canceled one is not.
        const bool report = m_report && m_stage != Waiting && !m_cancel;
        m_running = false;
        if (report && m_post)
            m_post(8, m_serial);
    });
}

// Sets the flags and returns at once; the worker ends when it next checks. Progress and end
// messages stop from here on.
void CPSrchSearch::Cancel()
{
    m_cancel = true;
    m_report = false;
}

void CPSrchSearch::Stop()
{
    Cancel();
    Join();
}

// Must not be called from the post callback when that runs on the worker, since a thread can't
// join itself.
void CPSrchSearch::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString CPSrchSearch::GetStatusText() const
{
    std::lock_guard lock(m_textMutex);
    return m_status;
}

void CPSrchSearch::SetFailed(const QString& text)
{
    // The worker writes the text while another thread may be reading it through GetStatusText.
    std::lock_guard lock(m_textMutex);
    m_status = text;
    m_stage = Failed;
}

// More than a query: on a cancel it also puts the search into the Failed stage with its text, so
// callers can simply return.
bool CPSrchSearch::IsCanceled()
{
    if (!m_cancel)
        return false;
    SetFailed(QStringLiteral("Search canceled by user"));
    return true;
}

void CPSrchSearch::PostProgress()
{
    if (m_report && m_post)
        m_post(10, m_serial);
}

double CPSrchSearch::GetProgress() const
{
    // Loading has no steps of its own and stands at half its 200 units. In the second refinement,
    // half ranked, after a load, the sum is 200 + 300 + 50 = 550 of 600.
    const int load = m_loadFlag ? 200 : 0;
    int units = 0;
    switch (m_stage) {
    case LoadingPage: units = 100; break;
    case Searching: units = load + int(m_progress * 200 + 0.5); break;
    case Ranking: units = load + (m_curRefine + 2) * 100 + int(m_progress * 100 + 0.5); break;
    case NoMatches:
    case Done: units = m_progressTotal; break;
    default: units = 0; break;
    }
    return m_progressTotal > 0 ? double(units) / m_progressTotal : 0.0;
}

void CPSrchSearch::GetScale(double& x, double& y) const
{
    x = m_scaleX;
    y = m_scaleY;
}

void CPSrchSearch::GetInvScale(double& x, double& y) const
{
    x = m_scaleX > 0 ? 1.0 / m_scaleX : 1.0;
    y = m_scaleY > 0 ? 1.0 / m_scaleY : 1.0;
}

// The worker's whole course. Scales come before the scan, which needs them for the search area,
// and the area filter comes before the refinements so that matches outside it are not ranked.
void CPSrchSearch::Run()
{
    if (m_loadFlag)
        PostProgress();
    if (!m_page->Load()) {
        SetFailed(m_page->GetError());
        return;
    }
    if (m_page->GetPageResX() > 0 && m_page->GetPageResY() > 0) {
        m_scaleX = double(m_pattern.DpiX) / m_page->GetPageResX();
        m_scaleY = double(m_pattern.DpiY) / m_page->GetPageResY();
    }
    if (IsCanceled())
        return;
    m_stage = Searching;
    m_progress = 0.0;
    PostProgress();

    CPSrchInfcInit infc(*this);
    infc.Run(m_page->GetImage(), RotCodeInverse(m_page->GetRotCode()));
    if (IsCanceled())
        return;
    PostProgress();
    if (m_search.Matches.empty()) {
        m_stage = NoMatches;
        return;
    }
    if (!m_polygon.empty()) {
        KeepInsideArea(m_polygon);
        if (IsCanceled())
            return;
        PostProgress();
    }
    if (m_refineCount > 0) {
        m_stage = Ranking;
        PostProgress();
        for (int r = 0; r < m_refineCount; ++r) {
            m_curRefine = r;
            m_progress = 0.0;
            // The capture must precede the ranking, which reads the expanded images at this
            // refinement's size.
            CaptureExpanded(r);
            RankRefine(r);
            if (IsCanceled()) {
                // No refinement may stay selected after the run, as review code takes m_curRefine
                // for the user's choice.
                m_curRefine = -1;
                return;
            }
        }
        m_curRefine = -1;
        CaptureExpanded(-1);
    }
    m_stage = Done;
}

// Cuts a box given in the unturned page's pixels and turns the result. For an odd turn the mask
// comes out with width and height swapped.
void CPSrchSearch::CaptureImage(CPSrchBitmap& mask, int left, int top, int width, int height, int turn) const
{
    const RPSrchImage& image = m_page->GetImage();
    if (turn == 0) {
        mask.CopyFromImage(image, left, top, width, height);
        return;
    }
    CPSrchBitmap plain;
    plain.CopyFromImage(image, left, top, width, height);
    mask.Rotate(plain, turn);
}

void CPSrchSearch::KeepInsideArea(const std::vector<POINT>& polygon)
{
    std::vector<CPSrchMch>& matches = m_search.Matches;
    // Going from the back keeps the indexes still to be visited valid after an erase. A match
    // stays when its centre is inside, even if its edges reach out.
    for (size_t i = matches.size(); i-- > 0;)
        if (!PolygonHolds(polygon, matches[i].GetCenter()))
            matches.erase(matches.begin() + std::ptrdiff_t(i));
    m_matchCount = int(matches.size());
}

bool CPSrchSearch::PrepareReview(std::shared_ptr<CPSrchDwgPg> page, QString& error)
{
    // Must come before m_page is replaced, or the use held on the old page would never be given
    // back.
    ReleasePage();
    m_page = std::move(page);
    m_pageHeld = bool(m_page);
    if (!m_page || !m_page->Load()) {
        error = m_page ? m_page->GetError() : QStringLiteral("The drawing of this search no longer exists");
        SetFailed(error);
        return false;
    }
    // Set here as well, since a search loaded as finished has not been through Run.
    if (m_page->GetPageResX() > 0 && m_page->GetPageResY() > 0) {
        m_scaleX = double(m_pattern.DpiX) / m_page->GetPageResX();
        m_scaleY = double(m_pattern.DpiY) / m_page->GetPageResY();
    }
    CaptureMatchImages();
    return true;
}

void CPSrchSearch::ReleasePage()
{
    // The exchange lets just one of the worker's end and this call give the use back, so the
    // page's user count can't drop twice.
    if (m_page && m_pageHeld.exchange(false))
        m_page->Release();
    m_page.reset();
}

void CPSrchSearch::CaptureMatchImages()
{
    const int rot = m_page->GetRotCode();
    for (CPSrchMch& m : m_search.Matches) {
        const CPSrchBitmap& pat = GetTurned(m.Rot);
        CaptureImage(m.Image, m.Left, m.Top, pat.GetWidth(), pat.GetHeight(), rot);
    }
}

void CPSrchSearch::MarkReviewed()
{
    m_stage = Done;
    m_search.Status = 2;
}

// Counts the edges crossed to the right of the point; an odd number means inside. In a square from
// 0 to 10, point (5, 5) crosses just the right edge and is inside. A point on the left edge counts
// as inside, one on the right edge as outside.
bool PolygonHolds(const std::vector<POINT>& polygon, POINT p)
{
    if (polygon.size() < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const POINT a = polygon[i], b = polygon[j];
        // The first test drops horizontal edges, so the division never meets a zero height. It
        // also treats a corner as belonging to one side, so a ray through it isn't counted
        // wrongly.
        if ((a.y > p.y) != (b.y > p.y) && p.x < double(b.x - a.x) * (p.y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
