// One search of a pattern on one of its drawing searches: queued, run on a worker thread of its
// own (load the page, scan it, keep the matches inside the area, rank the refinements), then
// reviewed on the interface thread.
#pragma once

#include "model/search/PSrchMatch.h"
#include "model/search/PSrchPatDef.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CPSrchDwgPg;

class CPSrchSearch {
public:
    enum Stage : int { Waiting = 0, LoadingPage = 1, Searching = 2, Ranking = 3, Failed = 4, NoMatches = 5, Done = 6 };

    // Posts a step of the manager (8 done, 10 progress) to the interface thread; called on the
    // worker. The manager finds the search by its serial number and drops a step for one gone.
    using RPost = std::function<void(int code, std::uint64_t serial)>;

    // A drawing search with Status 1 gives a search that starts finished.
    CPSrchSearch(CPSrchPatDef& pattern, CPSrchDwgSrch& search);
    // Cancels and joins the worker.
    ~CPSrchSearch();
    CPSrchSearch(const CPSrchSearch&) = delete;
    CPSrchSearch& operator=(const CPSrchSearch&) = delete;

    std::uint64_t GetSerial() const { return m_serial; }
    CPSrchPatDef& GetPattern() const { return m_pattern; }
    CPSrchDwgSrch& GetDwgSrch() const { return m_search; }

    // Interface thread. The page, given with one user for this search, is held until the run ends; the polygon (page-image pixels
    // after GetScale) limits the matches when the area is one; foreground is "PSrchFgrd".
    void Start(std::shared_ptr<CPSrchDwgPg> page, std::vector<POINT> polygon, int foreground, RPost post);
    // Whether a worker runs now.
    bool IsRunning() const { return m_running; }
    bool HasThread() const { return m_thread.joinable(); }
    // Sets the cancel flag and clears the report flag: the run ends at its next check, posting
    // nothing.
    void Cancel();
    // Cancel, then wait for the worker.
    void Stop();
    // Waits for a worker that posted its end.
    void Join();

    int GetStage() const { return m_stage; }
    QString GetStatusText() const;
    // Of the whole run, 0 … 1.
    double GetProgress() const;
    int GetMatchCount() const { return m_matchCount; }
    int GetCurRefine() const { return m_curRefine; }
    bool IsCanceled();
    void SetFailed(const QString& text);

    // Pattern over page resolution, and the reverse; 1 without a page.
    void GetScale(double& x, double& y) const;
    void GetInvScale(double& x, double& y) const;
    const CPSrchBitmap& GetTurned(int turn) const { return m_turned[size_t(turn & 3)]; }
    int CountPatternPixels(int* clear) const { return m_pattern.Pattern.CountOn(clear); }
    const std::shared_ptr<CPSrchDwgPg>& GetPage() const { return m_page; }
    // Review (interface thread): the page (one user for this search) for the match images, loaded when needed; false
    // with the page's text when it cannot be.
    bool PrepareReview(std::shared_ptr<CPSrchDwgPg> page, QString& error);
    void ReleasePage();

    // Matches whose box holds one of the points (page-image pixels) are deleted.
    void ExcludeAtPoints(std::vector<POINT> points);

    // Refinement.
    void CaptureExpanded(int index);
    // The page round match index, its box grown on every side by the pads, which go along the
    // pattern's own width and height (so a turned match grows along its own sides), turned as
    // the page is shown; false without a loaded page or for an index out of range.
    bool CaptureAround(int index, int padX, int padY, CPSrchBitmap& out) const;
    // Every match's larger capture made again with the pads, or dropped when both are 0.
    void ExpandMatches(int padX, int padY);
    // The first match's larger capture's size becomes the expansion of the pattern (index -1)
    // or of refinement index.
    void KeepExpandSize(int index);
    void RankRefine(int index);
    // False when the pattern has its ten refinements.
    bool AddRefine(const CPSrchBitmap& mask, const RECT& rect, int expWd, int expHt, int selPcnt);
    void SelectRefine(int index);
    void ClearRefineSel(bool resort);
    void UndoRefine();
    bool SelectByRank(int threshold, bool resetManual);
    bool FormatRank(int index, QString& text) const;
    // The trace of the refinement in view, else the pattern's.
    const QString& GetTraceInView() const { return m_pattern.GetTraceText(m_curRefine); }

    // Each kept match's centre in page-image pixels, numbered top to bottom and left to right.
    std::vector<POINT> KeptPoints() const;
    // (y × 100000) / h + x / w of the turn-0 pattern; 0 for an empty pattern.
    int MatchKey(int x, int y) const;
    // Rectangles round the matches in drawing pixels, padded by pad page-image pixels.
    std::vector<RECT> MatchRects(int pad) const;
    void MarkReviewed();

private:
    void Run();
    void PostProgress();
    void CaptureMatchImages();
    // The page rectangle turned by the page's rotation into the mask.
    void CaptureImage(CPSrchBitmap& mask, int left, int top, int width, int height, int turn) const;
    void KeepInsideArea(const std::vector<POINT>& polygon);

    friend class CPSrchInfcInit;

    CPSrchPatDef& m_pattern;
    CPSrchDwgSrch& m_search;
    std::uint64_t m_serial;
    std::array<CPSrchBitmap, 4> m_turned;
    std::shared_ptr<CPSrchDwgPg> m_page;
    std::atomic<bool> m_pageHeld{false};  // one of the page's users
    std::vector<POINT> m_polygon;
    int m_foreground = 75;
    RPost m_post;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_report{true};
    std::atomic<int> m_stage{Waiting};
    std::atomic<int> m_curRefine{-1};
    std::atomic<int> m_matchCount{0};
    std::atomic<double> m_progress{0.0};
    int m_refineCount = 0;
    int m_progressTotal = 200;
    bool m_loadFlag = false;
    double m_scaleX = 1.0, m_scaleY = 1.0;
    mutable std::mutex m_textMutex;
    QString m_status;
};

// The kept points of one count measurement each: a group takes the points, in order, that keep
// its growing rectangle inside one region (or outside every region); its scale is the first
// region holding its first point (index), else -1 for the page's own.
struct RPSrchCountGroup {
    int region = -1;
    std::vector<POINT> points;
};
std::vector<RPSrchCountGroup> GroupCountPoints(std::vector<POINT> points, const std::vector<RECT>& regions);

// Even-odd rule; fewer than three points hold nothing.
bool PolygonHolds(const std::vector<POINT>& polygon, POINT point);
