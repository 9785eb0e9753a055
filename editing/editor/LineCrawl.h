// The line crawl: from the last three points of the working measurement's last group (two close
// together on a dark line of the page, giving the direction, and a third further along), it
// follows the line's black pixels from the second point towards the third, thins the walked
// path and inserts its points before the third. Arrived, the crawl is one undoable action; stuck,
// it splits the third point off, shows a hint and waits for a click on the line further on.
#pragma once

#include "editing/editor/SbvDoxAct.h"
#include "model/search/PSrchBitmap.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CDlgHintCrawl;
class CRWaitCursor;
class CSbvDoxEd;
class CSbvDoxTko;

// A unit vector of the walk, y growing downwards.
struct RCrawlDir {
    double x = 0.0;
    double y = 0.0;
};

class CSbvLineCrawl {
public:
    // closed: after the third point the crawl goes on to the group's first point.
    CSbvLineCrawl(CSbvDoxEd& editor, bool closed);
    ~CSbvLineCrawl();
    CSbvLineCrawl(const CSbvLineCrawl&) = delete;
    CSbvLineCrawl& operator=(const CSbvLineCrawl&) = delete;

    // Non-zero when the crawl has ended (arrived, or it could not start: told); 0 when stuck.
    int Run(bool continuing);
    // A click while stuck (drawing pixels); non-zero when the crawl has ended.
    int ContinueAt(POINT dwg);
    // Takes back the last walked point while stuck.
    void UndoPoint();
    // Takes back every point the crawl added.
    void Cancel();

    int GetStartCount() const { return m_startCount; }
    bool PassedEnd() const { return m_passedEnd != 0; }
    // Point 3 waits in a group of its own while the crawl is stuck.
    bool IsSplit() const { return m_split != 0; }
    POINT GetPoint3() const { return m_pt3; }
    // Why the walk stopped last (empty: stuck, or arrived).
    const QString& GetMessage() const { return m_message; }
    CDlgHintCrawl* GetHint() const;

private:
    // The eight directions 0 up to 7 up-left, clockwise.
    static int DirCode(RCrawlDir v);
    CSbvDoxTko* Tko() const;
    bool Setup(QString& message);
    void ComputeArea();
    void MakeMask();
    bool InArea(POINT p) const;
    bool IsBlack(POINT p) const;
    bool FindBlack(POINT& p, RCrawlDir n) const;
    void BlackRun(POINT p, RCrawlDir n, POINT& a, POINT& b) const;
    void Centre(POINT& p, RCrawlDir n) const;
    double LineWidth(POINT p, RCrawlDir n) const;
    POINT StepThin(POINT p, int code) const;
    POINT StepThick(POINT p, RCrawlDir v);
    bool ReachesTarget(POINT a, POINT b);
    bool TurnsBack(POINT q) const;
    bool Recover(POINT& prev, POINT& last);
    bool Crawl();
    void Thin(bool arrived);
    void SetSplit(int split);
    // Where walked points go in the measurement: before point 3, or at the end once a closed
    // crawl has passed it.
    int InsertPos() const;
    POINT Target() const { return m_passedEnd ? m_rel0 : m_rel3; }
    void InsertPath(int& pos);
    void ShowStuck();
    void EndWait();
    void StartWait();

    int m_tolerance = 0;
    int m_startCount = 0;
    int m_transferred = 0;
    int m_probe = 0;
    int m_split = 0;
    int m_closed = 0;
    int m_passedEnd = 0;
    int m_thick = 1;
    double m_crawled = 0.0;
    double m_reference = 0.0;
    double m_best = 0.0;
    double m_warnLimit = 0.0;
    double m_lineWidth = 0.0;
    // Settings.
    int m_accuracy = 6;
    double m_awayFactor = 1.5;
    double m_rectExp = 0.5;
    int m_smooth = 0;
    double m_warnFactor = 1.5;
    int m_grayThreshold = 128;
    // Points 1, 2, 3 and the group's first, in drawing pixels and relative to the area.
    POINT m_pt1{}, m_pt2{}, m_pt3{}, m_pt0{};
    POINT m_rel1{}, m_rel2{}, m_rel3{}, m_rel0{};
    RECT m_area{};
    QString m_message;
    std::vector<POINT> m_path;  // relative to the area
    CPSrchBitmap m_mask;        // set: black, one bit per drawing pixel of the area
    CSbvDoxEd& m_editor;
    QPointer<CDlgHintCrawl> m_hint;
    std::unique_ptr<CRWaitCursor> m_wait;
};

// Takes back what a crawl inserted: the points beyond the start count before point 3, and, when
// the crawl passed point 3 (given), everything after it, with point 3 put back at the end.
void RemoveCrawled(CSbvDoxTko& tko, int startCount, const std::optional<POINT>& point3);

// The crawl that arrived, as one step of the undo stack; its points are in the measurement
// already when it is made.
class CSbvDoxActCrawl : public CSbvDoxAct {
public:
    CSbvDoxActCrawl(CSbvDoxEd* editor, const CSbvLineCrawl& crawl);
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_startCount;
    int m_passedEnd;
    POINT m_pt3;
};
