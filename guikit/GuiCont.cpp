// Containers: child entries, layout by offsets, routing of events to the child under a point.
#include "guikit/GuiCont.h"

#include "guikit/GuiPath.h"
#include "guikit/GuiRoot.h"

#include <stdexcept>

namespace {

// Owns child elements at offsets from its own origin and routes events to them. Events at a point
// go to the child that ChildAt finds there; mouse and tooltip calls fall back to the base class
// when that child declines. PlaceChild records offsets only, and SetOrigin turns them into the
// children's positions, so it has to follow a layout. Inserting or taking out a child renumbers
// those after it, which keeps m_nIndex equal to the position in m_items.
[[noreturn]] void ThrowIndex()
{
    throw std::invalid_argument("child index out of range");
}

// Edges are half open: rectangles spanning 0 to 10 and 10 to 20 touch but do not intersect.
bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

RECT CRGuiContItem::GetRect(const POINT* origin) const
{
    RECT r{m_nX, m_nY, m_nX + m_pChild->m_cx, m_nY + m_pChild->m_cy};
    if (origin) {
        r.left += origin->x;
        r.right += origin->x;
        r.top += origin->y;
        r.bottom += origin->y;
    }
    return r;
}

CRGuiCont::CRGuiCont() = default;

CRGuiCont::~CRGuiCont()
{
    // Deletes the children from first to last, an order that clear() alone does not promise.
    for (auto& item : m_items)
        item.reset();
    m_items.clear();
}

void CRGuiCont::Paint(const RECT& clip)
{
    for (const auto& item : m_items) {
        CRGui* child = item->m_pChild.get();
        const RECT r = child->GetRect();
        if (!r.IsEmpty() && Intersects(r, clip))
            child->Paint(clip);
    }
}

CRGui* CRGuiCont::HitTest(int x, int y)
{
    const int i = ChildAt(x, y);
    // A point over no child belongs to the container itself.
    return i >= 0 ? GetChild(i)->HitTest(x, y) : this;
}

void CRGuiCont::SetOrigin(int x, int y)
{
    CRGui::SetOrigin(x, y);
    // Offsets add up down the tree: a container at (10, 20) puts a child with offset (5, 30) at
    // (15, 50), and a child container passes that on to its own children.
    for (const auto& item : m_items)
        item->m_pChild->SetOrigin(x + item->m_nX, y + item->m_nY);
}

int CRGuiCont::GetState() const
{
    return CRGui::GetState() | (m_bHasFocus ? GS_HASFOCUS : 0);
}

void CRGuiCont::SetDepth(int depth)
{
    // Both old values are taken before the base call, as they are compared with the state after
    // it.
    const int beforeDepth = m_nDepth;
    CRGuiRoot* beforeRoot = m_pRoot;
    CRGui::SetDepth(depth);
    // A subtree moved to another root at the same depth must still learn its new root.
    if (depth == beforeDepth && m_pRoot == beforeRoot)
        return;
    for (const auto& item : m_items)
        item->m_pChild->SetDepth(depth + 1);
}

bool CRGuiCont::OnDrop(int action, int x, int y)
{
    const int i = ChildAt(x, y);
    return i >= 0 ? GetChild(i)->OnDrop(action, x, y) : false;
}

void CRGuiCont::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    // The container has the focus when the new path runs through it at its own depth, so a focused
    // descendant counts as well.
    const int has = newPath.GetPathElement(m_nDepth) == this ? 1 : 0;
    if (has != m_bHasFocus) {
        m_bHasFocus = has;
        Invalidate();
    }
}

bool CRGuiCont::OnMouse(int type, int flags, int x, int y)
{
    const int i = ChildAt(x, y);
    if (i >= 0 && GetChild(i)->OnMouse(type, flags, x, y))
        return true;
    return CRGui::OnMouse(type, flags, x, y);
}

bool CRGuiCont::OnWheel(int x, int y, int lines)
{
    const int i = ChildAt(x, y);
    return i >= 0 ? GetChild(i)->OnWheel(x, y, lines) : false;
}

bool CRGuiCont::Reload(int flags)
{
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i)
        changed = GetChild(i)->Reload(flags) || changed;
    return changed;
}

bool CRGuiCont::GetToolTipText(int x, int y, QString& text)
{
    const int i = ChildAt(x, y);
    return i >= 0 ? GetChild(i)->GetToolTipText(x, y, text) : false;
}

bool CRGuiCont::ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip)
{
    if (!m_pRoot)
        return false;
    // ChildAt needs root coordinates, but the child is still given the screen point, because it
    // converts for itself.
    const QPoint local = m_pRoot->mapFromGlobal(QPoint(screenX, screenY));
    const int i = ChildAt(local.x(), local.y());
    if (i >= 0 && GetChild(i)->ShowToolTip(screenX, screenY, tip))
        return true;
    return CRGui::ShowToolTip(screenX, screenY, tip);
}

void CRGuiCont::PaintCells(const RECT& clip)
{
    const RECT own = GetRect();
    int left = own.left;
    for (int i = 0; i < GetCount(); ++i) {
        CRGui* child = GetChild(i);
        const RECT cr = child->GetRect();
        // Each strip starts where the previous one ended, and the last reaches the container's
        // edge. In a row from 0 to 100 with children at 0 to 40 and 45 to 90, the strips are 0 to
        // 40 and 40 to 100, so 40 to 45 and 90 to 100 are filled as background.
        const int right = i + 1 == GetCount() ? own.right : cr.right;
        const RECT strip{left, own.top, right, own.bottom};
        if (m_pRoot && Intersects(strip, clip)) {
            RECT inner{std::max(cr.left, strip.left), std::max(cr.top, strip.top),
                       std::min(cr.right, strip.right), std::min(cr.bottom, strip.bottom)};
            if (inner.IsEmpty())
                m_pRoot->FillBackground(strip);
            else
                m_pRoot->FillAround(strip, inner);
        }
        if (!cr.IsEmpty() && Intersects(cr, clip))
            child->Paint(clip);
        left = right;
    }
}

bool CRGuiCont::IsAncestorOf(const CRGui* element) const
{
    // Depth falls on the way up, so the walk can stop once it is above this container's level.
    while (element && element->m_nDepth >= m_nDepth) {
        if (element == this)
            return true;
        element = element->m_pParent;
    }
    return false;
}

CRGui* CRGuiCont::AddChild(std::unique_ptr<CRGui> child)
{
    // Taken before the move, which leaves child null.
    CRGui* raw = child.get();
    m_items.push_back(std::make_unique<CRGuiContItem>(std::move(child)));
    raw->SetParent(this, GetCount() - 1);
    return raw;
}

CRGui* CRGuiCont::GetChild(int index) const
{
    return GetItem(index).m_pChild.get();
}

CRGuiContItem& CRGuiCont::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        ThrowIndex();
    return *m_items[size_t(index)];
}

void CRGuiCont::InsertChild(int index, std::unique_ptr<CRGui> child)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount())
        ThrowIndex();
    m_items.insert(m_items.begin() + index, std::make_unique<CRGuiContItem>(std::move(child)));
    // Also gives the inserted child its parent, since numbering starts at its own index.
    Renumber(index);
}

void CRGuiCont::RemoveChild(int index)
{
    // Throws for a bad index before anything has been changed.
    CRGui* child = GetChild(index);
    // Has to happen while the child still exists and is still linked into the tree.
    if (m_pRoot)
        m_pRoot->ForgetSubtree(child);
    m_items.erase(m_items.begin() + index);
    Renumber(index);
}

std::unique_ptr<CRGui> CRGuiCont::DetachChild(int index)
{
    CRGui* child = GetChild(index);
    if (m_pRoot)
        m_pRoot->ForgetSubtree(child);
    std::unique_ptr<CRGui> taken = std::move(m_items[size_t(index)]->m_pChild);
    // The entry now holds a null child and must go before Renumber, which uses the child of every
    // entry it visits.
    m_items.erase(m_items.begin() + index);
    Renumber(index);
    return taken;
}

void CRGuiCont::PlaceChild(int index, int width, int height, int offsetX, int offsetY)
{
    CRGuiContItem& item = GetItem(index);
    item.m_pChild->SetSize(width, height);
    item.m_nX = offsetX;
    item.m_nY = offsetY;
}

int CRGuiCont::ChildAt(int x, int y, POINT* local) const
{
    const int px = x - m_x;
    const int py = y - m_y;
    // Paint draws from first to last, so where children overlap the last one is on top and gets
    // the hit.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const RECT r = m_items[size_t(i)]->GetRect(nullptr);
        if (r.Contains(POINT{px, py})) {
            if (local)
                *local = POINT{px - r.left, py - r.top};
            return i;
        }
    }
    return -1;
}

int CRGuiCont::GetFocusChildIndex() const
{
    if (!m_pRoot)
        return -1;
    // Climbs from the focused element to the ancestor directly below this container. The answer is
    // -1 when the focus is elsewhere or on the container itself.
    for (const CRGui* e = m_pRoot->GetFocusElem(); e; e = e->m_pParent) {
        if (e->m_pParent == this)
            return e->m_nIndex;
    }
    return -1;
}

void CRGuiCont::Renumber(int from)
{
    for (int i = from; i < GetCount(); ++i)
        m_items[size_t(i)]->m_pChild->SetParent(this, i);
    // Done even when no index changed, as after removing the last child.
    if (m_pRoot)
        m_pRoot->RefreshFocusPath();
}
