// The focus path and the depth-first tab walk over the element tree.
#include "guikit/GuiPath.h"

#include "guikit/GuiRoot.h"

namespace {

// The path keeps child indexes instead of pointers, so each lookup walks down from the root and
// checks the indexes against the tree as it is now. StepPath uses it for a walk that visits a
// parent before its children, forwards or backwards. Two negative markers in the first slot stand
// for the positions outside the walk.
CRGuiCont* AsCont(CRGui* e)
{
    return e && e->IsContainer() ? static_cast<CRGuiCont*>(e) : nullptr;
}

// Containers at the last level the path holds are walked over as leaves.
CRGuiCont* WalkableCont(CRGui* e)
{
    CRGuiCont* c = AsCont(e);
    return c && c->GetCount() > 0 && c->m_nDepth < RGuiPath::MaxDepth ? c : nullptr;
}

}  // namespace

RGuiPath::RGuiPath(CRGuiRoot* r) : root(r)
{
    Reset(-1);
}

void RGuiPath::Reset(std::int32_t marker)
{
    for (auto& s : levels)
        s = -1;
    levels[0] = marker;
}

bool RGuiPath::SetPathTo(CRGui* element)
{
    Reset(-1);
    if (!element)
        return true;
    if (element->m_pRoot != root || element->m_nDepth > MaxDepth)
        return false;
    // Climbing from the element fills the slots from the deepest up: at depth 3 it writes
    // levels[2], levels[1] and levels[0], then stops at the root.
    for (CRGui* e = element; e && e->m_nDepth > 0; e = e->m_pParent)
        levels[e->m_nDepth - 1] = e->m_nIndex;
    return true;
}

CRGui* RGuiPath::GetPathElement(int depth) const
{
    if (depth <= 0)
        return depth == 0 || depth == -1 ? root : nullptr;
    if (depth > MaxDepth || IsMarker())
        return nullptr;
    CRGui* e = root;
    for (int d = 1; d <= depth; ++d) {
        const int index = levels[d - 1];
        CRGuiCont* c = AsCont(e);
        // A path can outlive a change of the tree; an index that no longer fits gives null instead
        // of a wrong access.
        if (index < 0 || !c || index >= c->GetCount())
            return nullptr;
        e = c->GetChild(index);
    }
    return e;
}

CRGui* RGuiPath::GetPathLast() const
{
    if (IsMarker())
        return nullptr;
    int depth = 0;
    while (depth < MaxDepth && levels[depth] >= 0)
        ++depth;
    return GetPathElement(depth);
}

CRGui* RGuiPath::Descend(CRGui* element)
{
    // Following the last child down finds the final element of the subtree, the one visited just
    // before the subtree's next sibling.
    while (CRGuiCont* c = WalkableCont(element))
        element = c->GetChild(c->GetCount() - 1);
    SetPathTo(element);
    return element;
}

CRGui* RGuiPath::StepPath(int kind)
{
    switch (kind) {
    case StepReset:
        Reset(BeforeFirst);
        return nullptr;
    case StepEnd:
        Reset(AfterLast);
        return nullptr;
    case StepFirst:
        Reset(-1);
        return root;
    case StepLast:
        return root ? Descend(root) : nullptr;
    case StepNext: {
        if (levels[0] == BeforeFirst)
            return StepPath(StepFirst);
        if (levels[0] == AfterLast)
            return nullptr;
        CRGui* e = GetPathLast();
        if (!e)
            return StepPath(StepEnd);
        if (CRGuiCont* c = WalkableCont(e)) {
            CRGui* first = c->GetChild(0);
            SetPathTo(first);
            return first;
        }
        // With no child to enter, the walk climbs until some ancestor has a next sibling. If A
        // holds A1 and A2 and is followed by B, the step from A2 finds no sibling, climbs to A and
        // answers B.
        while (e && e != root) {
            CRGuiCont* parent = e->m_pParent;
            if (!parent)
                break;
            if (e->m_nIndex + 1 < parent->GetCount()) {
                CRGui* next = parent->GetChild(e->m_nIndex + 1);
                SetPathTo(next);
                return next;
            }
            e = parent;
        }
        return StepPath(StepEnd);
    }
    case StepPrev: {
        if (levels[0] == AfterLast)
            return StepPath(StepLast);
        if (levels[0] == BeforeFirst)
            return nullptr;
        CRGui* e = GetPathLast();
        if (!e || e == root || !e->m_pParent)
            return StepPath(StepReset);
        // The reverse case: from B the walk goes to the end of A's subtree, A2. From a first child
        // it goes to the parent, which was visited before it.
        if (e->m_nIndex > 0)
            return Descend(e->m_pParent->GetChild(e->m_nIndex - 1));
        CRGui* parent = e->m_pParent;
        SetPathTo(parent);
        return parent;
    }
    default:
        return nullptr;
    }
}
