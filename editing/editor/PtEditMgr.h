// The point editor: the sub-editor of "Edit Points" that selects points of the working
// measurement (click, Shift-click, rectangle), moves the selection by dragging or copies it with
// Ctrl, deletes it, changes its counted state, splits it off into a group or a new measurement,
// merges its groups, and bends a segment of a curved trace by its middle handle. Every change is
// an undoable action on the editor's stack.
#pragma once

#include "editing/editor/DoxEdMgr.h"
#include "model/doxels/SbvDoxTko.h"

#include <memory>
#include <vector>

class CSbvDoxAct;
class CSbvDoxActPtEdSpltMeas;
class QMenu;

class CSbvPtEditMgr : public CSbvDoxEdMgr {
public:
    enum State : int { StateIdle = 0, StateRect = 1, StateDrag = 2, StateHandle = 3 };
    // The ids of the point-operation menu.
    enum : int { MenuCounted = 100, MenuUncounted = 101, MenuSplitGroup = 102, MenuSplitMeas = 103,
                 MenuSplitSeg = 104, MenuMerge = 105 };

    explicit CSbvPtEditMgr(CSbvDoxEd& editor);
    ~CSbvPtEditMgr() override;

    void Start() override;
    void End() override;
    int GetCursorId() override;
    // The middle handles of a curved trace's segments.
    void Draw(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip) override;
    bool ShowContextMenu(POINT screen) override;
    bool DeleteSelection() override;
    void SelectInRect(const RECT& dwgRect) override;
    bool OnLButtonDown(POINT dwg, int& result, CSbvDoxEd& editor) override;
    void OnLButtonUp(POINT dwg, CSbvDoxEd& editor) override;

    // The handle nearest the point within the pick tolerance (the first on ties), with its
    // distance; -1 and -1 when none is, or the trace is not curved.
    int FindHandle(POINT dwg, double& distance) const;
    // The point nearest the point within the pick tolerance, unless a handle was nearer (a point
    // wins a tie); -1 when none.
    int HitPoint(POINT dwg, double handleDistance) const;
    void ClearSelection();
    // The middle handles of the working measurement's segments when its trace is curved, as
    // its paint draws them.
    std::vector<RTkoMidHandle> GetHandles() const;

    // The point-operation menu for the selection (id 0 a separator).
    void FillMenu(QMenu& menu) const;
    void RunMenuChoice(int id);
    void SetCounted(bool uncounted);
    void SplitToGroup();
    // The split ones ask for the new measurement's trace first; with the trace given (none: the
    // working one's) they split at once. A new measurement that cannot be stored is told and
    // nothing changes.
    void SplitToMeas();
    void SplitSegToMeas();
    void SplitToMeas(const CRTrace* trace);
    void SplitSegToMeas(const CRTrace* trace);
    void MergeGroups();

    int GetState() const { return m_state; }

private:
    CSbvDoxTko* Tko() const;
    void Push(std::unique_ptr<CSbvDoxAct> action);
    void PushSplit(std::unique_ptr<CSbvDoxActPtEdSpltMeas> split);
    // The trace of a new measurement, chosen by the user from the working one's; false when
    // cancelled.
    bool PickTrace(CRTrace& trace) const;

    int m_state = StateIdle;
    int m_menuOpen = 0;
    POINT m_press{};
    // The handle dragged in the handle state.
    RTkoMidHandle m_handle;
};
