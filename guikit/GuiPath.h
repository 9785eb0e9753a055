// The focus path: the root and the child indexes that lead from it to one element.
#pragma once

#include <cstdint>

class CRGui;
class CRGuiRoot;

struct RGuiPath {
    // Element trees have at most this many levels below the root that can take the focus.
    enum : int { MaxDepth = 7 };
    // Markers in the first slot: before the first element, after the last one.
    enum : int { BeforeFirst = -2, AfterLast = -3 };
    // Steps of the tab walk.
    enum : int { StepReset = 0, StepFirst = 1, StepNext = 2, StepPrev = 3, StepLast = 4, StepEnd = 5 };

    explicit RGuiPath(CRGuiRoot* root = nullptr);

    // Null gives the root alone. False (and the root alone) for an element of another root or
    // deeper than the path holds.
    bool SetPathTo(CRGui* element);
    // Depth 0 is the root; null beyond the path's end and, below the root, for a marker path.
    CRGui* GetPathElement(int depth) const;
    // The deepest element of the path (the root when no slot is used); null for a marker path.
    CRGui* GetPathLast() const;
    // One step of the tab walk; the path then points at the element answered, unless it reset.
    CRGui* StepPath(int kind);
    bool IsMarker() const { return levels[0] == BeforeFirst || levels[0] == AfterLast; }

    CRGuiRoot* root = nullptr;
    // levels[n - 1] is the index, within the element at depth n - 1, of the element at depth n;
    // -1 after the last used slot.
    std::int32_t levels[MaxDepth];

private:
    void Reset(std::int32_t marker);
    CRGui* Descend(CRGui* element);
};
