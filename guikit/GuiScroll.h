// Scroll records drawn inside their owner's rectangle, and the captured handlers that move them.
#pragma once

#include "guikit/GuiMsHndlr.h"

#include <memory>

class CRGuiRoot;

// Parts of a bar along its direction.
enum : int {
    SB_PART_NONE = 0,
    SB_PART_BACK_ARROW = 1,
    SB_PART_BACK_PAGE = 2,
    SB_PART_THUMB = 3,
    SB_PART_FWD_PAGE = 4,
    SB_PART_FWD_ARROW = 5,
};

struct RScrollGeometry {
    int trackStart = 0;
    int trackEnd = 0;
    int thumbStart = 0;
    int thumbEnd = 0;
    double scale = 0.0;  // pixels per unit; 0 when the bar is too short for a track
};

// The shared arithmetic of both directions: s and e are the bar's start and end along it, a
// the arrow length.
class CRGuiScrollAxis {
public:
    std::int32_t total = 1;
    std::int32_t page = 1;
    std::int32_t position = 0;
    std::int32_t backStep = 1;
    std::int32_t fwdStep = 1;
    std::int32_t thumbOffset = 0;
    std::int32_t part = SB_PART_NONE;

    // Both steps take step.
    void Set(int total, int page, int position, int step);
    int GetStep() const { return backStep; }
    RScrollGeometry Geometry(int s, int e, int arrow) const;
    // Stores the part at c; the grip offset is the pointer's distance from the thumb's start.
    int HitTest(int s, int e, int arrow, int c, bool inside, int* grip);
    void DragThumb(int s, int e, int arrow, int thumbStart);
    // The span [from, to) of the current part along the bar.
    void PartSpan(int s, int e, int arrow, int part, int& from, int& to) const;
    // Moves the position by delta, clamped to 0 .. total - page.
    void Step(int delta);
};

// A scroll record drawn as a bar along one direction inside a rectangle of the root.
template <bool Horizontal>
class CRGuiScrollBar : public CRGuiScrollAxis {
public:
    RScrollGeometry GetGeometry(CRGuiRoot* root, const RECT& bar) const;
    // Stores the part under the point in the record's part field.
    int HitTest(CRGuiRoot* root, const RECT& bar, int x, int y, int* grip);
    // The rectangle of the record's current part, across the bar's full width.
    RECT GetPartRect(CRGuiRoot* root, const RECT& bar) const;
    void DragThumb(CRGuiRoot* root, const RECT& bar, int thumbStart);
    void Paint(CRGuiRoot* root, const RECT& bar) const;
};

extern template class CRGuiScrollBar<false>;
extern template class CRGuiScrollBar<true>;

class CRGuiVScroll : public CRGuiScrollBar<false> {};

class CRGuiHScroll : public CRGuiScrollBar<true> {
public:
    void SetSteps(int backward, int forward);
};

// A press on a scroll bar: arrows and pages step on release (repeating while an arrow is held),
// the thumb follows the pointer. The two directions differ only in their axis, repeat period,
// notification code and mouse capture.
class CRGuiMsHndlrSB : public CRGuiMsHndlr {
public:
    ~CRGuiMsHndlrSB() override;
    int OnMouse(int type, int flags, int x, int y) override;

    int m_nGrip = 0;
    bool m_bTimer = false;
    RECT m_bar;
    CRGui* m_pContainer;
    CRGuiScrollAxis* m_pRecord;  // not owned
    CRGuiScrollAxis m_saved;
    int m_nPart = SB_PART_NONE;

protected:
    CRGuiMsHndlrSB(CRGui* container, const RECT& bar, CRGuiScrollAxis* record, bool horizontal, int x, int y);

private:
    int Start() const;
    int End() const;
    int Arrow() const;
    int Along(int x, int y) const;
    void StopTimer();

    bool m_bHorizontal;
};

// Notifies its container with code 24 and repeats every 100 ms; captures the mouse.
class CRGuiMsHndlrVSB : public CRGuiMsHndlrSB {
public:
    CRGuiMsHndlrVSB(CRGui* container, const RECT& bar, CRGuiVScroll* record, int x, int y);
};

// Notifies its container with code 12 and repeats every 200 ms; it does not capture the mouse.
class CRGuiMsHndlrHSB : public CRGuiMsHndlrSB {
public:
    CRGuiMsHndlrHSB(CRGui* container, const RECT& bar, CRGuiHScroll* record, int x, int y);
};
