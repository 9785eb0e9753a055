// Tree rows: a tree shown as an indented list whose branches expand into rows of their own, and
// the selectable kind whose boxes check items and whole branches.
#include "guikit/GuiLRow.h"

#include "foundation/TreeNode.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"

namespace {

// Kept apart from the sizes of plain selectable rows; both kinds of tree row share these.
RGuiRowMetrics g_treeMetrics;
bool g_treeMetricsMade = false;

// Where a row goes among the rows [from, to) of the list, in order of the row texts ignoring
// case: after the last one that is not greater.
int SortedIndex(CRGuiCont& list, int from, int to, const QString& text)
{
    // This stays the answer for an empty range or when all its rows are greater. For rows alpha,
    // Beta, delta at 3 to 5, the text "beta" passes delta, stops at the equal Beta and gives 5.
    int index = from;
    for (int i = to - 1; i >= from; --i) {
        const auto* row = dynamic_cast<const CRGuiLRowTree*>(list.GetChild(i));
        if (row && QString::compare(row->GetRowText(), text, Qt::CaseInsensitive) <= 0) {
            index = i + 1;
            break;
        }
    }
    return index;
}

}  // namespace

// Adds one level only; deeper rows appear when their own branch expands. Two children and three
// items added at index 5 put the nodes at 5 and 6 and the items at 7 to 9. With TREE_ITEMS_FIRST
// the items take 5 to 7 and push the nodes to 8 and 9. When the factory answers null, the entry is
// left out and uses up no index.
void AddTreeRows(CRGuiCont& list, CRTreeNode* node, int level, int index, const RGuiRowFactory& factory, int flags)
{
    if (!node || !factory)
        return;
    const int first = index;
    for (const auto& child : node->children) {
        std::unique_ptr<CRGuiLRowTree> row = factory(child.get(), nullptr, level);
        if (!row)
            continue;
        // The search covers just the rows added by this loop, so rows already in the list are
        // never sorted among them.
        const int at = (flags & TREE_NODES_SORTED) ? SortedIndex(list, first, index, row->GetRowText()) : index;
        CRGuiLRowTree* raw = row.get();
        list.InsertChild(at, std::move(row));
        // Selectable rows pick their box image from the tree data in Reload; their constructor
        // sets only a starting image.
        raw->Reload(0);
        ++index;
    }
    const int nodesEnd = index;
    int itemsStart = (flags & TREE_ITEMS_FIRST) ? first : nodesEnd;
    int itemsEnd = itemsStart;
    for (const auto& item : node->items) {
        std::unique_ptr<CRGuiLRowTree> row = factory(nullptr, item.get(), level);
        if (!row)
            continue;
        const int at = (flags & TREE_ITEMS_SORTED) ? SortedIndex(list, itemsStart, itemsEnd, row->GetRowText())
                                                   : itemsEnd;
        CRGuiLRowTree* raw = row.get();
        list.InsertChild(at, std::move(row));
        raw->Reload(0);
        ++itemsEnd;
    }
}

// A row stands for a branch when node is set and for a leaf when item is; AddTreeRows passes one
// of them and null for the other. Neither is owned, so the tree data must outlive the row.
CRGuiLRowTree::CRGuiLRowTree(CRTreeNode* node, CRTreeItem* item, int level) : m_nLevel(level), m_pItem(item), m_pNode(node)
{
    m_bTabStop = 1;
    if (node) {
        auto button = std::make_unique<CRGuiBtnTrans>(CmdExpand, 26, QString());
        button->m_bPost = 0;
        button->m_bTabStop = 0;
        // The button has to be child 0, where ExpandButton and SetSize look for it.
        AddChild(std::move(button));
    }
}

const RGuiRowMetrics& CRGuiLRowTree::Metrics() const
{
    if (!g_treeMetricsMade && m_pRoot) {
        g_treeMetrics = MakeRowMetrics(const_cast<CRGuiLRowTree*>(this));
        g_treeMetricsMade = true;
    }
    return g_treeMetrics;
}

CRGuiList* CRGuiLRowTree::List() const
{
    return dynamic_cast<CRGuiList*>(m_pParent);
}

// The test of m_pNode matters: in a selectable leaf, child 0 is the selection box and not an
// expand button.
CRGuiBtnTrans* CRGuiLRowTree::ExpandButton() const
{
    return m_pNode && GetCount() > 0 ? static_cast<CRGuiBtnTrans*>(GetChild(0)) : nullptr;
}

QString CRGuiLRowTree::GetRowText() const
{
    if (m_pNode)
        return m_pNode->name;
    return m_pItem ? m_pItem->name : QString();
}

COLORREF CRGuiLRowTree::GetRowColor() const
{
    return m_pRoot ? m_pRoot->m_colors[CRGuiRoot::ClrBackground] : RGB(255, 255, 255);
}

// Expand creates the child rows through this factory, so a derived row overrides it to have its
// branches open into rows of its own kind.
RGuiRowFactory CRGuiLRowTree::GetRowFactory() const
{
    return [](CRTreeNode* node, CRTreeItem* item, int level) {
        return std::make_unique<CRGuiLRowTree>(node, item, level);
    };
}

void CRGuiLRowTree::SetSize(int width, int height)
{
    const RGuiRowMetrics& m = Metrics();
    m_cx = width;
    m_cy = m.rowHeight;
    // Each level indents by one step: at level 2 with a step of 17 and a gap of 4 the button lies
    // at x 38.
    if (ExpandButton())
        PlaceChild(0, m.box, m.box, m_nLevel * m.step + m.gap, m.boxTop);
}

// The caller has already moved rect.left in by the level's indent.
void CRGuiLRowTree::PaintLeaf(const RECT& rect)
{
    if (!m_pRoot || !m_pItem)
        return;
    const RGuiRowMetrics& m = Metrics();
    const RECT text{rect.left + m.gap, rect.top + m.inset, rect.right, rect.bottom - m.inset};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), GetGuiSkin().m_colors[8], m_pItem->name, false);
}

// A branch leaves the first step after its indent to the button. At level 1 with box 13, gap 4,
// step 17 and an icon width of 16, the button covers 21 to 34, the icon 34 to 50, and the text
// starts at 54. The children are painted last because the fill covers the whole row.
void CRGuiLRowTree::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RGuiRowMetrics& m = Metrics();
    RECT r = GetRect();
    m_pRoot->FillRect(r, GetRowColor());
    r.left += m_nLevel * m.step;
    if (m_pNode) {
        const RECT icon{r.left + m.step, r.top, r.left + m.step + m.iconWidth, r.bottom};
        CRGuiSkin& skin = GetGuiSkin();
        skin.DrawImage(m_bExpanded ? 29 : 28, icon, m_pRoot);
        const RECT text{icon.right + m.gap, r.top + m.inset, r.right, r.bottom - m.inset};
        m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), skin.m_colors[8], m_pNode->name, false);
    } else {
        PaintLeaf(r);
    }
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

// Changes the flag and the button image only; adding or removing the child rows is up to Expand
// and ToggleExpand.
void CRGuiLRowTree::SetExpanded(bool expanded)
{
    m_bExpanded = expanded;
    if (CRGuiBtnTrans* button = ExpandButton())
        button->m_nImage = expanded ? 27 : 26;
}

// Call this on a collapsed row only, as it does not test m_bExpanded and would insert the children
// a second time. The layout is left to the caller, which lets ExpandAll open many branches and lay
// out once.
void CRGuiLRowTree::Expand()
{
    if (m_pParent && m_pNode)
        AddTreeRows(*m_pParent, m_pNode, m_nLevel + 1, m_nIndex + 1, GetRowFactory(), GetTreeFlags());
    SetExpanded(true);
}

void CRGuiLRowTree::RelayoutList()
{
    if (!m_pRoot || !m_pRoot->IsReady() || !m_pParent)
        return;
    m_pParent->Relayout();
    m_pParent->Invalidate();
}

// Collapsing removes the rows that follow until one is not deeper than this row. If row 4 has
// level 1 and the next rows have levels 2, 3, 2, 1, then rows 5 to 7 go and the last one stays.
void CRGuiLRowTree::ToggleExpand()
{
    if (!m_pParent)
        return;
    CRGuiCont* list = m_pParent;
    if (m_bExpanded) {
        int focused = list->GetFocusChildIndex();
        // The focus is dropped before rows are removed, so that the root does not hold a row that
        // is going away. Its index is kept to restore it afterwards.
        if (focused >= 0 && m_pRoot)
            m_pRoot->SetFocusElem(nullptr, true);
        // The index stays fixed because each removal moves the next row up into this place.
        const int start = m_nIndex + 1;
        while (start < list->GetCount()) {
            const auto* row = dynamic_cast<const CRGuiLRowTree*>(list->GetChild(start));
            if (!row || row->m_nLevel <= m_nLevel)
                break;
            // Follows the focused row through the removals: from index 9 it comes to 6 after three
            // rows above it are gone. If the focused row is itself removed, the index becomes -1
            // and no focus is restored.
            if (focused == start)
                focused = -1;
            else if (focused > start)
                --focused;
            list->RemoveChild(start);
        }
        if (focused >= 0 && m_pRoot)
            m_pRoot->SetFocusElem(list->GetChild(focused), true);
        SetExpanded(false);
    } else {
        Expand();
        if (CRGuiList* l = List())
            l->SetTopRow(m_nIndex, false);
    }
    RelayoutList();
}

void CRGuiLRowTree::ExpandAll()
{
    if (!m_pParent)
        return;
    CRGuiCont* list = m_pParent;
    bool expanded = false;
    // The count is read anew on each pass, since Expand inserts rows right after i. The loop then
    // reaches them too, and nested branches open in the same run.
    for (int i = m_nIndex; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CRGuiLRowTree*>(list->GetChild(i));
        if (!row)
            continue;
        // The starting row is exempt, as its level equals its own and would end the loop at once.
        if (i > m_nIndex && row->m_nLevel <= m_nLevel)
            break;
        if (row->IsBranch() && !row->m_bExpanded) {
            row->Expand();
            expanded = true;
        }
    }
    if (CRGuiList* l = List())
        l->SetTopRow(m_nIndex, false);
    if (expanded)
        RelayoutList();
}

int CRGuiLRowTree::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::ContextMenu && m_pNode && m_pRoot) {
        const POINT* pt = reinterpret_cast<const POINT*>(arg);
        CRGuiMenuItem menu(CmdExpandAll, QStringLiteral("Expand all branches"), 0);
        const int chosen = m_pRoot->TrackPopupMenu(&menu, pt ? pt->x : m_x, pt ? pt->y : m_y);
        if (chosen == CmdExpandAll)
            ExpandAll();
        // The notice counts as handled even when the menu closes without a choice. Leaves do not
        // get here and pass it to the base class.
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

bool CRGuiLRowTree::OnChar(char32_t ch)
{
    if (ch == U' ' && m_pNode) {
        ToggleExpand();
        return true;
    }
    return CRGuiLRow::OnChar(ch);
}

void CRGuiLRowTree::Invalidate()
{
    InvalidateGrown();
}

bool CRGuiLRowTree::GetToolTipText(int x, int y, QString& text)
{
    const QString row = GetRowText();
    if (row.isEmpty())
        return false;
    text = row;
    return true;
}

void CRGuiLRowTree::PaintFocus()
{
    FrameGrown(GetRect());
}

// --- selectable tree rows -------------------------------------------------------------------

CRGuiLRowTreeSel::CRGuiLRowTreeSel(CRTreeNode* node, CRTreeItem* item, int level) : CRGuiLRowTree(node, item, level)
{
    // Added after the base class has made its button, so the box is the last child: index 1 in a
    // branch, 0 in a leaf. Box and SetSize rely on this.
    auto box = std::make_unique<CRGuiBtnTrans>(CRGuiLRowSel::CmdSelect, 5, QString());
    box->m_bPost = 0;
    box->m_bTabStop = 0;
    AddChild(std::move(box));
}

CRGuiBtnTrans* CRGuiLRowTreeSel::Box() const
{
    return static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 1));
}

RGuiRowFactory CRGuiLRowTreeSel::GetRowFactory() const
{
    return [](CRTreeNode* node, CRTreeItem* item, int level) -> std::unique_ptr<CRGuiLRowTree> {
        return std::make_unique<CRGuiLRowTreeSel>(node, item, level);
    };
}

void CRGuiLRowTreeSel::SetSize(int width, int height)
{
    CRGuiLRowTree::SetSize(width, height);
    const RGuiRowMetrics& m = Metrics();
    // The box lies one step right of the button's place, in leaves as well, so the boxes of one
    // level line up. At level 1 with step 17 and gap 4 it starts at 38, and a box of 13 ends at
    // 51, where Paint starts a branch's text.
    PlaceChild(GetCount() - 1, m.box, m.box, (m_nLevel + 1) * m.step + m.gap, m.boxTop);
}

void CRGuiLRowTreeSel::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RGuiRowMetrics& m = Metrics();
    RECT r = GetRect();
    m_pRoot->FillRect(r, GetRowColor());
    r.left += (m_nLevel + 2) * m.step;
    if (m_pNode) {
        const RECT text{r.left, r.top + m.inset, r.right, r.bottom - m.inset};
        m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), GetGuiSkin().m_colors[8], m_pNode->name, false);
    } else {
        PaintLeaf(r);
    }
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

// The row keeps no check state of its own; the image comes from the node or item. A branch can
// also be mixed, and for a leaf being fixed takes precedence over being checked.
void CRGuiLRowTreeSel::UpdateBox()
{
    int image;
    if (m_pNode)
        image = m_pNode->check == CRTreeNode::Checked ? 4 : m_pNode->check == CRTreeNode::Mixed ? 44 : 5;
    else if (m_pItem)
        image = m_pItem->fixed ? 62 : m_pItem->checked ? 4 : 5;
    else
        image = 5;
    Box()->m_nImage = image;
}

bool CRGuiLRowTreeSel::Reload(int flags)
{
    UpdateBox();
    return true;
}

int CRGuiLRowTreeSel::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand) {
        ToggleExpand();
        return 1;
    }
    // The toggle changes the tree data and leaves the box images alone; Reload brings those up to
    // date. A fixed item keeps its state, yet the row still takes the focus and TreeSelChanged is
    // posted.
    if (code == RGuiCode::Command && arg == CRGuiLRowSel::CmdSelect) {
        if (m_pNode)
            m_pNode->ToggleCheck();
        else if (m_pItem && !m_pItem->fixed)
            m_pItem->Toggle();
        if (m_pRoot) {
            m_pRoot->SetFocusElem(this, false);
            m_pRoot->PostNotify(RGuiCode::TreeSelChanged, 0);
        }
        return 1;
    }
    return CRGuiLRowTree::OnNotify(code, arg);
}
