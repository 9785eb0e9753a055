// Edit actions on the points of the working measurement: adding points, one- and two-point
// lines and rectangles, inserting, moving and deleting one point, the counted state, the
// label's leader and deleting a point group. None of them writes to the database.
#pragma once

#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/TkoItem.h"

#include <memory>
#include <optional>
#include <vector>

class CSbvDoxTko;

// What every point action does after its change.
class CSbvDoxActTkoPt : public CSbvDoxAct {
protected:
    using CSbvDoxAct::CSbvDoxAct;
    // After-action, legend, repaint, the rubber band from the last point (unless rubber < 0)
    // and the panes; invalidate false leaves the repaint to the caller.
    void Tail(int rubber, bool invalidate = true);
    // The last group has no point: the rubber band starts afresh.
    static int LastGroupEmpty(const CSbvDoxTko& tko);
};

class CSbvDoxActTkoAddPt : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTkoAddPt(CSbvDoxEd* editor, int x, int y, bool uncounted);
    void Do() override;
    void Undo() override;

private:
    bool m_uncounted;
    POINT m_pt;
};

class CSbvDoxActTkoAddMultPt : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTkoAddMultPt(CSbvDoxEd* editor, const std::vector<POINT>& points);
    void Do() override;
    void Undo() override;

    const std::vector<POINT>& GetPoints() const { return m_pts; }

private:
    std::vector<POINT> m_pts;
};

class CSbvDoxActTko1PtLine : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTko1PtLine(CSbvDoxEd* editor, int x, int y, bool uncounted);
    void Do() override;
    void Undo() override;

private:
    bool m_uncounted;
    bool m_done = false;  // no anchor point: Do added nothing
    POINT m_pt;
};

// One-point lines from the anchor to every point of another measurement; its points are
// copied at construction, so a measurement gone meanwhile is never read.
class CSbvDoxActTko1PtLineDox : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTko1PtLineDox(CSbvDoxEd* editor, const CSbvDoxTko& other);
    void Do() override;
    void Undo() override;

private:
    int m_countBefore = 0;
    std::vector<POINT> m_otherPts;
};

class CSbvDoxActTko2PtRect : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTko2PtRect(CSbvDoxEd* editor, int x, int y, bool othersUncounted);
    void Do() override;
    void Undo() override;

private:
    bool m_firstUnc = false;
    bool m_othersUnc;
    POINT m_first{};
    POINT m_second;
    int m_added = 0;  // corners Do added; 0: Do did nothing
};

class CSbvDoxActTkoEditPt : public CSbvDoxActTkoPt {
public:
    enum : int { Insert = 0, Move = 1, Delete = 2 };
    CSbvDoxActTkoEditPt(CSbvDoxEd* editor, int x, int y, bool uncounted, int number, int mode);
    ~CSbvDoxActTkoEditPt() override;
    void Do() override;
    void Undo() override;

private:
    void EndWithFeedbackCleared();

    int m_number;
    int m_mode;
    bool m_uncounted;
    POINT m_new;
    POINT m_old{};
    std::unique_ptr<CSbvDoxTko> m_before;  // the measurement before a deletion
};

class CSbvDoxActTkoUnCnt : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTkoUnCnt(CSbvDoxEd* editor, int number, bool uncounted);
    void Do() override;
    void Undo() override;

private:
    int m_number;
    bool m_uncounted;
};

class CSbvDoxActTkoLeader : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTkoLeader(CSbvDoxEd* editor, int number);
    void Do() override;
    void Undo() override;

private:
    void Set(int number);

    int m_new;
    int m_old = 0;
};

class CSbvDoxActTkoGrpDlt : public CSbvDoxActTkoPt {
public:
    CSbvDoxActTkoGrpDlt(CSbvDoxEd* editor, int number);
    void Do() override;
    void Undo() override;

private:
    int m_group = -1;
    int m_number;
    std::optional<CRTkoItem> m_removed;  // held between Do and Undo
};
