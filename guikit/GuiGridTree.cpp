// Grid-tree nodes, the record manager of shown nodes, and the tree, edit, combo and bitmap
// cells that ask the node of their row.
#include "guikit/GuiGridTree.h"

#include "foundation/Kwd.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiPath.h"
#include "guikit/GuiRoot.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {

// Name carries id 0 here, so ReadNameProp takes a result of 0 as a match and anything else as no
// match. The entry with a null name ends the table.
const RKwdEntry kCellProps[] = {{0, "Name"}, {0, nullptr}};

// Ids 12 to 27 are four groups of four in the fixed order type, short unit, long unit, value.
// QtyFieldGroup computes group and position from the id, so these ids cannot be renumbered or
// reordered on their own. Id 0 must stay unused because GetFieldId returns it for an unknown name.
const RKwdEntry kFieldNames[] = {
    {1, "BrkdnCode"}, {2, "BdCd"},       {3, "BdCdBoth"},  {4, "BdCdDesc"},   {5, "Description"},
    {6, "Drawing"},   {7, "Extension"},  {8, "IssAsn"},    {9, "Layer"},      {10, "Page"},
    {11, "Trace"},    {12, "Type"},      {13, "UomShort"}, {14, "UomLong"},   {15, "Value"},
    {16, "Type2"},    {17, "UomShort2"}, {18, "UomLong2"}, {19, "Value2"},    {20, "Type3"},
    {21, "UomShort3"}, {22, "UomLong3"}, {23, "Value3"},   {24, "Type4"},     {25, "UomShort4"},
    {26, "UomLong4"}, {27, "Value4"},    {0, nullptr},
};

// Returns false without reading a value when the property is not Name, so callers can chain the
// property reader of their base class with ||.
bool ReadNameProp(CRStrmIn& in, QString& name)
{
    if (in.IsObject() || in.MatchProp(kCellProps) != 0)
        return false;
    name = in.GetStr();
    return true;
}

// Gives null both for a cell outside a grid and for a grid whose record manager is of another
// type; callers test for it.
CRGuiGRecMgrGTree* TreeMgrOf(CRGui* cell)
{
    CRGuiGrid* grid = FindGrid(cell);
    return grid ? dynamic_cast<CRGuiGRecMgrGTree*>(grid->GetRecMgr()) : nullptr;
}

COLORREF Grey()
{
    return RGB(128, 128, 128);
}

}  // namespace

// --- nodes ----------------------------------------------------------------------------------

std::unique_ptr<CRGuiMenuItem> CRGridTreeNode::BuildContextMenu()
{
    return nullptr;
}

// A node without a parent gets level -1, so its children are at level 0, the first column of
// lines. The level is copied from the parent at this moment and not passed on to nodes below, so a
// parent has to be attached before its children.
void CRGridTreeNode::Attach(CRGridTreeNode* parent, int index)
{
    m_nIndex = index;
    m_pParent = parent;
    m_nLevel = parent ? parent->m_nLevel + 1 : -1;
}

// Only the count and the expanded flag of this node change. The caller picks the index and must
// already have shifted the siblings that follow it.
void CRGridTreeNode::AddChild(CRGridTreeNode* child, int index)
{
    ++m_nChildren;
    m_bExpanded = 1;
    child->Attach(this, index);
}

// Expects siblings to be sorted already, with each m_nIndex equal to its position. It walks from
// the back and shifts as it goes: putting B into A, C, D moves D from 2 to 3 and C from 1 to 2,
// then B takes index 1. The vector holds plain pointers and owns nothing.
int CRGridTreeNode::InsertSorted(std::vector<CRGridTreeNode*>& siblings, CRGridTreeNode* parent)
{
    QString key;
    GetSortKey(key);
    size_t at = siblings.size();
    while (at > 0) {
        QString other;
        siblings[at - 1]->GetSortKey(other);
        // Keys compare as UTF-8 bytes, so case matters. Stopping on equality puts a new node
        // behind existing ones with the same key.
        if (other.toUtf8() <= key.toUtf8())
            break;
        siblings[at - 1]->m_nIndex += 1;
        --at;
    }
    siblings.insert(siblings.begin() + std::ptrdiff_t(at), this);
    if (parent)
        parent->AddChild(this, int(at));
    else
        Attach(nullptr, int(at));
    return int(at);
}

// --- record manager -------------------------------------------------------------------------

CRGuiGRecMgrGTree::~CRGuiGRecMgrGTree() = default;

void CRGuiGRecMgrGTree::SetVisibleRows(int rows)
{
    m_nVisRows = rows;
    m_nTopIndex = PullTopBack(m_nTopIndex, rows, GetRecordCount());
}

// Unlike SetVisibleRows, this leaves the stored row count alone. A top index of 0 cannot move
// further back, so the record count is not needed then.
void CRGuiGRecMgrGTree::FitTop(int rows)
{
    if (m_nTopIndex != 0)
        m_nTopIndex = PullTopBack(m_nTopIndex, rows, GetRecordCount());
}

void CRGuiGRecMgrGTree::CheckIndex(int i) const
{
    if (i < 0 || i >= int(m_nodes.size()))
        throw std::invalid_argument("tree node index out of range");
}

// The list takes ownership but sets no parent, level or index; those come from Attach. Since the
// other methods read the tree from order and level, nodes must be appended parent first, each
// followed by its whole subtree.
void CRGuiGRecMgrGTree::AppendNode(std::unique_ptr<CRGridTreeNode> node)
{
    m_nodes.push_back(std::move(node));
}

// The pointer is borrowed: the list still owns the node, and it dies when the node is removed or
// the list is cleared.
CRGridTreeNode* CRGuiGRecMgrGTree::GetNode(int i) const
{
    CheckIndex(i);
    return m_nodes[size_t(i)].get();
}

// Compares addresses only and never reads through the argument. Returns -1 if the node is not in
// the list.
int CRGuiGRecMgrGTree::FindNode(const CRGridTreeNode* node) const
{
    for (int i = int(m_nodes.size()) - 1; i >= 0; --i) {
        if (m_nodes[size_t(i)].get() == node)
            return i;
    }
    return -1;
}

// The parent is the nearest earlier node one level up. With levels -1, 0, 1, 1, 0, index 3 finds
// index 1. Index 4 finds no match down to index 1 and falls back to 0, the top node. Index 0
// returns -1 before the range check, so it works on an empty list too.
int CRGuiGRecMgrGTree::FindParentIndex(int i) const
{
    if (i == 0)
        return -1;
    CheckIndex(i);
    const int level = m_nodes[size_t(i)]->m_nLevel;
    for (int j = i - 1; j >= 1; --j) {
        if (m_nodes[size_t(j)]->m_nLevel == level - 1)
            return j;
    }
    return 0;
}

// Descendants are the unbroken run of deeper nodes right after i. With levels -1, 0, 1, 2, 0 and i
// = 1, indexes 2 and 3 go and the node at 4 ends the run. The child count and expanded flag of
// node i are not touched here.
void CRGuiGRecMgrGTree::RemoveDescendants(int i)
{
    CheckIndex(i);
    const int level = m_nodes[size_t(i)]->m_nLevel;
    size_t end = size_t(i) + 1;
    while (end < m_nodes.size() && m_nodes[end]->m_nLevel > level)
        ++end;
    m_nodes.erase(m_nodes.begin() + i + 1, m_nodes.begin() + std::ptrdiff_t(end));
}

// The block goes directly behind node i in the order given. Its nodes need their levels set and
// must be in parent-first order, or the level scans of the other methods will misread the subtree.
void CRGuiGRecMgrGTree::InsertNodes(int i, std::vector<std::unique_ptr<CRGridTreeNode>> nodes)
{
    CheckIndex(i);
    m_nodes.insert(m_nodes.begin() + i + 1, std::make_move_iterator(nodes.begin()),
                   std::make_move_iterator(nodes.end()));
}

// Finds the place among the direct children of node i, renumbers the later ones and returns the
// list position. For a parent at 0 with children A at 1, C at 3, D at 4 and a grandchild under A
// at 2, B takes position 3 and index 1, while C and D become 2 and 3.
int CRGuiGRecMgrGTree::InsertChildSorted(int i, std::unique_ptr<CRGridTreeNode> node)
{
    CheckIndex(i);
    CRGridTreeNode* parent = m_nodes[size_t(i)].get();
    const int childLevel = parent->m_nLevel + 1;
    const QByteArray key = [&] {
        QString k;
        node->GetSortKey(k);
        return k.toUtf8();
    }();
    size_t j = size_t(i) + 1;
    size_t at = 0;
    int index = -1;
    for (; j < m_nodes.size() && m_nodes[j]->m_nLevel >= childLevel; ++j) {
        CRGridTreeNode* child = m_nodes[j].get();
        // Deeper nodes belong to a child already seen; they are passed over so that a new node
        // never lands inside a sibling's subtree.
        if (child->m_nLevel != childLevel)
            continue;
        if (index < 0) {
            QString k;
            child->GetSortKey(k);
            if (k.toUtf8() > key) {
                index = child->m_nIndex;
                at = j;
            }
        }
        // Runs for the child that was just found as well, because the new node takes over its
        // index.
        if (index >= 0)
            child->m_nIndex += 1;
    }
    // No child has a greater key, so the node goes behind the last descendant, where j stopped.
    // The child count is still the old one, which makes it the next free index.
    if (index < 0) {
        at = j;
        index = parent->m_nChildren;
    }
    // The plain pointer is taken before the move empties node, since AddChild still needs it to
    // set parent, level and index.
    CRGridTreeNode* raw = node.get();
    m_nodes.insert(m_nodes.begin() + std::ptrdiff_t(at), std::move(node));
    parent->AddChild(raw, index);
    return int(at);
}

// Takes the whole subtree out and closes the gap in numbering: removing index 1 of three siblings
// turns 2 into 1 and the parent's count from 3 into 2. ComputeLines needs both numbers right to
// recognise the last sibling.
void CRGuiGRecMgrGTree::RemoveNode(int i)
{
    CheckIndex(i);
    RemoveDescendants(i);
    // Parent and level are read now because the erase below destroys the node.
    CRGridTreeNode* node = m_nodes[size_t(i)].get();
    CRGridTreeNode* parent = node->m_pParent;
    const int level = node->m_nLevel;
    m_nodes.erase(m_nodes.begin() + i);
    if (parent)
        parent->m_nChildren -= 1;
    // After the erase the next sibling, if there is one, sits at i itself. Deeper nodes are
    // skipped, and the first node of a lower level ends the sibling group.
    for (size_t j = size_t(i); j < m_nodes.size() && m_nodes[j]->m_nLevel >= level; ++j) {
        if (m_nodes[j]->m_nLevel == level)
            m_nodes[j]->m_nIndex -= 1;
    }
}

void CRGuiGRecMgrGTree::ClearNodes()
{
    m_nodes.clear();
    m_nTopIndex = 0;
    m_nVisRows = 0;
}

int CRGuiGRecMgrGTree::GetFieldId(const QString& name)
{
    const RKwdEntry* e = FindKwdByName(kFieldNames, name);
    return e ? e->id : 0;
}

// Maps a field id to its group 0 to 3, and sets the flag if it is the value field of that group.
// Id 19 gives 7, so group 1 and remainder 3, which is a value; id 12 gives group 0 and no value.
// Ids outside the range return -1 with the flag cleared, and value may be null.
int QtyFieldGroup(int field, bool* value)
{
    if (value)
        *value = false;
    if (field < 12 || field > 27)
        return -1;
    if (value)
        *value = (field - 12) % 4 == 3;
    return (field - 12) / 4;
}

// Finds the node shown in the cell's row and keeps it in m_pNode for the const methods and for
// painting. Event handlers call it anew each time because the same row shows another node after
// scrolling. The result is null outside a grid row or on a row past the last record.
CRGridTreeNode* RGTreeCell::ResolveNode(CRGui* cell)
{
    // The lookup runs once while the id is negative. An unknown name yields 0, which also counts
    // as resolved, so the name has to be set before the first call.
    if (m_nField < 0)
        m_nField = CRGuiGRecMgrGTree::GetFieldId(m_strName);
    m_pNode = nullptr;
    CRGuiGRecMgrGTree* mgr = TreeMgrOf(cell);
    CRGuiCont* row = cell->m_pParent;
    if (mgr && row && row->IsGridRow()) {
        // Row indexes count from the top of the visible part: row 2 with a top index of 10 shows
        // record 12.
        const int record = row->m_nIndex + mgr->GetTopIndex();
        if (record >= 0 && record < mgr->GetRecordCount())
            m_pNode = mgr->GetNode(record);
    }
    return m_pNode;
}

bool RGTreeCell::DropOnNode(CRGui* cell, int action)
{
    CRGridTreeNode* node = ResolveNode(cell);
    return node && node->OnCellDrop(action, cell) != 0;
}

// Being const, this relies on the node found by the last ResolveNode, and answers only when flags
// is exactly 1.
bool RGTreeCell::NodeDragText(int flags, QString& text) const
{
    return flags == 1 && m_pNode && m_pNode->GetDragText(m_nField, text);
}

bool RGTreeCell::StartNodeDrag(CRGui* cell)
{
    CRGridTreeNode* node = ResolveNode(cell);
    return node && node->StartDrag(cell);
}

// --- tree column ----------------------------------------------------------------------------

CRGuiNodeCol::CRGuiNodeCol()
{
    m_strType = QStringLiteral("NodeCol");
    m_bTabStop = 1;
}

std::unique_ptr<CRGui> CRGuiNodeCol::Clone() const
{
    auto clone = std::make_unique<CRGuiNodeCol>();
    CRGui::CopyTo(*clone);
    // The name is copied by hand since the base copy knows nothing of it; the clone looks up the
    // node for its own row.
    clone->m_strName = m_strName;
    return clone;
}

bool CRGuiNodeCol::ReadProp(CRStrmIn& in)
{
    return ReadNameProp(in, m_strName) || CRGui::ReadProp(in);
}

void CRGuiNodeCol::SetSize(int width, int height)
{
    m_cx = width;
    // The passed height counts only while the cell has no root; otherwise a tree row is one text
    // line high.
    m_cy = m_pRoot ? m_pRoot->GetLineHeight() : height;
}

// Copies what Paint needs from the node and reports whether anything differs. The expand state is
// 0 without children, 1 when collapsed and 2 when expanded; a null node resets the cell to level
// -1 and empty text.
bool CRGuiNodeCol::RefreshFromNode(CRGridTreeNode* node)
{
    int expand = 0;
    int level = -1;
    int loaded = 0;
    QString text;
    if (node) {
        expand = !node->HasChildren() ? 0 : node->IsExpanded() ? 2 : 1;
        level = node->m_nLevel;
        loaded = node->m_nChildren > 0 ? 1 : 0;
        node->GetDisplayText(text);
    }
    bool changed = false;
    if (level != m_nLevel || expand != m_nExpand || loaded != m_bLoaded || text != m_strText) {
        m_nLevel = level;
        m_nExpand = expand;
        m_bLoaded = loaded;
        m_strText = text;
        changed = true;
    }
    // ComputeLines has to stand first: behind || it would be skipped whenever changed is already
    // true, leaving old lines on screen.
    return ComputeLines(node) || changed;
}

// Climbs from the node to the top and sets one line piece per level. For a last child at level 1
// whose parent has a later sibling, level 1 gets an elbow and level 0 a line passing through. The
// top node has no parent and so gets no piece.
bool CRGuiNodeCol::ComputeLines(CRGridTreeNode* node)
{
    std::int32_t lines[LineLevels] = {};
    // Levels beyond the table are not drawn: an imported breakdown may nest deeper.
    for (CRGridTreeNode* n = node; n && n->m_pParent; n = n->m_pParent) {
        const int level = n->m_nLevel;
        if (level < 0 || level >= LineLevels)
            continue;
        // With three children, index 2 is the last. A last ancestor leaves its column blank, as no
        // sibling follows below.
        const bool last = n->m_nIndex + 1 == n->m_pParent->m_nChildren;
        if (n == node)
            lines[level] = last ? LineElbow : LineTee;
        else
            lines[level] = last ? LineNone : LinePass;
    }
    if (std::equal(std::begin(lines), std::end(lines), std::begin(m_lines)))
        return false;
    std::copy(std::begin(lines), std::end(lines), std::begin(m_lines));
    return true;
}

bool CRGuiNodeCol::Reload(int flags)
{
    return RefreshFromNode(ResolveNode(this));
}

// Each level takes a square as wide as the row is high, and the 9 pixel box is centred in the
// node's own square. For height 17 and level 2 the box starts 34 + 4 = 38 pixels from the left
// edge.
RECT CRGuiNodeCol::GetExpandBoxRect() const
{
    const RECT r = GetRect();
    const int h = r.bottom - r.top;
    const int level = std::max(0, int(m_nLevel));
    const int x = r.left + h * level + (h - 9) / 2;
    const int y = r.top + (h - 9) / 2;
    return {x, y, x + 9, y + 9};
}

// Draws from back to front: background, tree lines, expand box, icon, text, then the coloured
// frame. Lines and text come from the last refresh, not from the node directly.
void CRGuiNodeCol::Paint(const RECT& clip)
{
    if (!m_pRoot || !m_pRoot->GetPaintDC())
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT r = GetRect();
    COLORREF back = root->m_colors[CRGuiRoot::ClrBackground];
    GetBackColor(this, back);
    root->FillRect(r, back);
    const int h = r.bottom - r.top;
    const int mid = r.top + h / 2;
    // Level -1 makes the loop run zero times, and a level beyond the table stops at its last
    // entry.
    const int drawn = std::min(int(m_nLevel), LineLevels - 1);
    for (int level = 0; level <= drawn; ++level) {
        const int x = r.left + level * h + h / 2;
        switch (m_lines[level]) {
        case LineTee:
            root->DrawColorLine(x, r.top, x, r.bottom, Grey());
            root->DrawColorLine(x, mid, x + h, mid, Grey());
            break;
        case LineElbow:
            root->DrawColorLine(x, r.top, x, mid, Grey());
            root->DrawColorLine(x, mid, x + h, mid, Grey());
            break;
        case LinePass:
            root->DrawColorLine(x, r.top, x, r.bottom, Grey());
            break;
        default:
            break;
        }
    }
    const int level = std::max(0, int(m_nLevel));
    if (m_nExpand != 0) {
        const RECT box = GetExpandBoxRect();
        // The white fill hides the tree lines that run through the middle of the box.
        root->FillRect(box, RGB(255, 255, 255));
        root->DrawOutline(box, Grey());
        const int cy = (box.top + box.bottom) / 2;
        const int cx = (box.left + box.right) / 2;
        root->DrawColorLine(box.left + 2, cy, box.right - 2, cy, RGB(0, 0, 0));
        // The extra upright stroke turns the minus into a plus for a collapsed node.
        if (m_nExpand == 1)
            root->DrawColorLine(cx, box.top + 2, cx, box.bottom - 2, RGB(0, 0, 0));
        // A short line from the middle to the bottom edge, one column to the right, meets the line
        // of the first child in the row below.
        if (m_nExpand == 2 && m_bLoaded) {
            const int x = r.left + (level + 1) * h + h / 2;
            root->DrawColorLine(x, mid, x, r.bottom, Grey());
        }
    }
    // The icon uses the square to the right of the box, with a margin of one pixel; the text
    // begins 4 pixels after it.
    const RECT icon{r.left + (level + 1) * h + 1, r.top + 1, r.left + (level + 2) * h - 1, r.bottom - 1};
    if (CRGridTreeNode* node = m_pNode)
        node->DrawIcon(*root->GetPaintDC(), icon);
    const RECT text{icon.right + 1 + 3, r.top + 1, r.right - 1 - 3, r.bottom - 1};
    root->DrawText(text, m_nJustify, GetFontIndex(), root->m_colors[CRGuiRoot::ClrText], m_strText, false);
    if (m_pNode) {
        CRGuiGRecMgrGTree* mgr = TreeMgrOf(this);
        const QString name = m_pNode->GetName();
        // The looked-up pointer is not dereferenced; its bits are the colour itself. Null and
        // white both mean no frame.
        void* value = mgr && !name.isEmpty() ? mgr->LookupName(name) : nullptr;
        const COLORREF color = COLORREF(reinterpret_cast<std::uintptr_t>(value));
        if (value && color != RGB(255, 255, 255)) {
            root->DrawOutline(r, color);
            for (const POINT c : {POINT{r.left, r.top}, POINT{r.right - 3, r.top}, POINT{r.left, r.bottom - 3},
                                  POINT{r.right - 3, r.bottom - 3}})
                root->FillRect({c.x, c.y, c.x + 3, c.y + 3}, color);
        }
    }
}

// Does not touch the node: it posts the record index to the grid code, so row 3 with a top index
// of 20 sends 23.
void CRGuiNodeCol::RequestToggle()
{
    CRGuiGrid* grid = FindGrid(this);
    if (!m_pRoot || !grid || !m_pParent)
        return;
    m_pRoot->PostNotify(CRGuiGrid::CodeToggleNode, m_pParent->m_nIndex + grid->GetTopIndex());
}

bool CRGuiNodeCol::OnMouse(int type, int flags, int x, int y)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (type == RGM_LDBLCLK) {
        // The node sees a double click first; the row toggles only if the node does not handle it.
        if (!node || !node->OnCellDblClick(this))
            RequestToggle();
        return true;
    }
    if (type == RGM_LDOWN) {
        // If the focus cannot move here, the click is swallowed and the box does not toggle.
        if (!IsFocus() && !m_pRoot->SetFocusElem(this, false))
            return true;
        if (m_nExpand != 0 && GetExpandBoxRect().Contains(POINT{x, y})) {
            RequestToggle();
            return true;
        }
        return true;
    }
    return CRGui::OnMouse(type, flags, x, y);
}

// The node may consume any key first. Return toggles only a node that has children; otherwise it
// goes to the base class like other keys.
bool CRGuiNodeCol::OnKeyDown(int vk)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellKey(vk, this, 1))
        return true;
    if (vk == VK_RETURN && node && node->HasChildren()) {
        RequestToggle();
        return true;
    }
    return CRGui::OnKeyDown(vk);
}

// The node is asked before anything else. A context menu opens only when the root allows leaving
// the current element and the node supplies a menu; otherwise the base class handles the code.
int CRGuiNodeCol::OnNotify(int code, RGuiArg arg)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellNotify(code, arg, this))
        return 1;
    if (code == RGuiCode::ContextMenu && node && m_pRoot && m_pRoot->CanLeave()) {
        const POINT* pt = reinterpret_cast<const POINT*>(arg);
        std::unique_ptr<CRGuiMenuItem> menu = node->BuildContextMenu();
        if (menu && pt) {
            if (IsTabStop())
                m_pRoot->SetFocusElem(this, false);
            // An id of 0 means nothing was chosen. Either way the notification counts as handled,
            // so the base class does not act on it as well.
            if (const int id = m_pRoot->TrackPopupMenu(menu.get(), pt->x, pt->y))
                m_pRoot->PostNotify(id, reinterpret_cast<RGuiArg>(node));
            return 1;
        }
    }
    return CRGui::OnNotify(code, arg);
}

void CRGuiNodeCol::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    // The window takes the keyboard focus only if no control is active, so that an open control
    // keeps it.
    if (m_pRoot && newPath.GetPathLast() == this && !m_pRoot->GetActiveCtrl())
        m_pRoot->FocusWindow();
    Invalidate();
}

bool CRGuiNodeCol::OnDrop(int action, int x, int y) { return DropOnNode(this, action); }

// --- edit cell ------------------------------------------------------------------------------

CRGuiEditGTree::CRGuiEditGTree()
{
    m_strType = QStringLiteral("EditGTree");
    m_bTabStop = 1;
}

std::unique_ptr<CRGui> CRGuiEditGTree::Clone() const
{
    auto clone = std::make_unique<CRGuiEditGTree>();
    CRGuiEdit::CopyTo(*clone);
    clone->m_strName = m_strName;
    clone->m_bNotifyStored = m_bNotifyStored;
    return clone;
}

bool CRGuiEditGTree::ReadProp(CRStrmIn& in)
{
    return ReadNameProp(in, m_strName) || CRGuiEdit::ReadProp(in);
}

void CRGuiEditGTree::GetBackColor(const CRGui* element, COLORREF& color) const
{
    // The highlight wins over whatever colour the base class would choose.
    if (m_bHighlight && m_pRoot) {
        color = m_pRoot->m_colors[CRGuiRoot::ClrWarning];
        return;
    }
    CRGuiEdit::GetBackColor(element, color);
}

bool CRGuiEditGTree::LoadText(int flags)
{
    CRGridTreeNode* node = ResolveNode(this);
    // GetCellValue is handed the cell and may change its read-only flag, so the old state is saved
    // first and a change of the flag alone also counts.
    const int readOnly = m_bReadOnly;
    QString text;
    if (node)
        node->GetCellValue(m_nField, text, this);
    const bool changed = readOnly != m_bReadOnly || text != m_strText;
    m_strText = text;
    return changed;
}

QString CRGuiEditGTree::GetText(int flags) const
{
    QString text;
    return NodeDragText(flags, text) ? text : CRGuiEdit::GetText(flags);
}

// The node gets the first chance to start its own drag; the plain text drag is the fallback.
int CRGuiEditGTree::StartDragText() { return StartNodeDrag(this) ? DROPEFFECT_COPY : CRGuiEdit::StartDragText(); }

// Unchanged text succeeds without calling the node. Otherwise the node must accept it, and without
// a node nothing is stored.
bool CRGuiEditGTree::StoreText(const QString& text, QString& message)
{
    if (text == m_strText)
        return true;
    CRGridTreeNode* node = ResolveNode(this);
    if (!node)
        return false;
    // The node may rewrite this copy, and the cell then keeps the stored form instead of what was
    // typed.
    QString stored = text;
    if (!node->PutCellText(m_nField, text, 0, stored))
        return false;
    m_strText = stored;
    // By this point the text is already kept; the node's answer only decides the return value.
    if (m_bNotifyStored)
        return node->OnCellStored(m_nField, 0) != 0;
    return true;
}

int CRGuiEditGTree::GetMaxLength()
{
    CRGridTreeNode* node = ResolveNode(this);
    return node ? node->GetMaxLength(m_nField) : 0;
}

QString CRGuiEditGTree::GetDisplayText() const
{
    QString text;
    // Const, so it uses the node from the last ResolveNode and falls back to the base text if the
    // node offers none.
    if (m_pNode && m_pNode->GetCellText(m_nField, text, 1))
        return text;
    return CRGuiEdit::GetDisplayText();
}

bool CRGuiEditGTree::IsEditOnDemand()
{
    return GetGridEditF2() != 0;
}

bool CRGuiEditGTree::OnKeyDown(int vk)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellKey(vk, this, m_nField))
        return true;
    return CRGuiEdit::OnKeyDown(vk);
}

int CRGuiEditGTree::OnNotify(int code, RGuiArg arg)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellNotify(code, arg, this))
        return 1;
    return CRGuiEdit::OnNotify(code, arg);
}

bool CRGuiEditGTree::OnDrop(int action, int x, int y) { return DropOnNode(this, action); }

bool CRGuiEditGTree::GetToolTipText(int x, int y, QString& text)
{
    CRGridTreeNode* node = ResolveNode(this);
    return node && node->GetCellToolTip(m_nField, text);
}

// --- combo cell -----------------------------------------------------------------------------

std::unique_ptr<CRGui> CRGuiComboGTree::Clone() const
{
    auto clone = std::make_unique<CRGuiComboGTree>();
    CRGuiCombo::CopyTo(*clone);
    clone->m_strName = m_strName;
    return clone;
}

bool CRGuiComboGTree::ReadProp(CRStrmIn& in)
{
    return ReadNameProp(in, m_strName) || CRGuiCombo::ReadProp(in);
}

QString CRGuiComboGTree::GetItemText(int index) const
{
    return index >= 0 && index < m_values.size() ? m_values[index] : QString();
}

// Ignores case and returns the first match, or -1 if the text is not in the list.
int CRGuiComboGTree::FindValue(const QString& text) const
{
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_values[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool CRGuiComboGTree::LoadValue(int flags)
{
    CRGridTreeNode* node = ResolveNode(this);
    const int readOnly = m_bReadOnly;
    const int before = m_nCurSel;
    QString text;
    if (node)
        node->GetCellValue(m_nField, text, this);
    m_values.clear();
    // Tested only after GetCellValue, which may have switched the flag. A read-only cell lists
    // just its own text, so it is selected at 0; an editable one gets the node's list, and a value
    // missing from it leaves the selection at -1.
    if (m_bReadOnly)
        m_values << text;
    else if (node)
        node->GetValueList(m_nField, m_values);
    m_strValue = text;
    m_nCurSel = FindValue(text);
    m_nFocusSel = m_nCurSel;
    return readOnly != m_bReadOnly || before != m_nCurSel;
}

// The selection moves only after the node has accepted the value, so a refusal leaves the cell as
// it was. The value kept is the form the node stored, which may differ from the list entry.
bool CRGuiComboGTree::SelectItem(int index, QString& message)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (!node || index < 0 || index >= m_values.size())
        return false;
    QString stored = m_values[index];
    if (!node->PutCellText(m_nField, m_values[index], 0, stored))
        return false;
    m_nCurSel = index;
    m_nFocusSel = index;
    m_strValue = stored;
    return node->OnCellStored(m_nField, 0) != 0;
}

int CRGuiComboGTree::OnNotify(int code, RGuiArg arg)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellNotify(code, arg, this))
        return 1;
    return CRGuiCombo::OnNotify(code, arg);
}

bool CRGuiComboGTree::OnDrop(int action, int x, int y) { return DropOnNode(this, action); }

// --- bitmap cell ----------------------------------------------------------------------------

CRGuiBitmapCol::CRGuiBitmapCol()
{
    m_strType = QStringLiteral("BitmapCol");
    m_bTabStop = 1;
}

std::unique_ptr<CRGui> CRGuiBitmapCol::Clone() const
{
    auto clone = std::make_unique<CRGuiBitmapCol>();
    CRGui::CopyTo(*clone);
    clone->m_strName = m_strName;
    return clone;
}

bool CRGuiBitmapCol::ReadProp(CRStrmIn& in)
{
    return ReadNameProp(in, m_strName) || CRGui::ReadProp(in);
}

void CRGuiBitmapCol::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = m_pRoot ? m_pRoot->GetLineHeight() : height;
}

QString CRGuiBitmapCol::GetText(int flags) const
{
    QString text;
    return NodeDragText(flags, text) ? text : CRGui::GetText(flags);
}

bool CRGuiBitmapCol::Reload(int flags)
{
    // ResolveNode overwrites m_pNode, so the old pointer is saved to tell whether the row now
    // shows another node.
    CRGridTreeNode* before = m_pNode;
    return ResolveNode(this) != before;
}

// The frame comes first; the node then draws inside it, one pixel in from each edge.
void CRGuiBitmapCol::Paint(const RECT& clip)
{
    if (!m_pRoot || !m_pRoot->GetPaintDC())
        return;
    m_pRoot->DrawFramedCell(this);
    const RECT r = GetRect();
    if (m_pNode)
        m_pNode->DrawCellBitmap(*m_pRoot->GetPaintDC(), {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, m_nField);
}

bool CRGuiBitmapCol::OnMouse(int type, int flags, int x, int y)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (type == RGM_LDBLCLK && node && node->OnCellDblClick(this))
        return true;
    if (type == RGM_LDOWN) {
        if (!IsFocus())
            m_pRoot->SetFocusElem(this, false);
        return true;
    }
    // Dragging needs the left button held and the focus already here, which the earlier press
    // requests. The node's own drag is tried before the text drag.
    if (type == RGM_MOVE && (flags & MK_LBUTTON) && IsFocus()) {
        if (!StartNodeDrag(this))
            StartDragText();
        return true;
    }
    return CRGui::OnMouse(type, flags, x, y);
}

int CRGuiBitmapCol::OnNotify(int code, RGuiArg arg)
{
    CRGridTreeNode* node = ResolveNode(this);
    if (node && node->OnCellNotify(code, arg, this))
        return 1;
    return CRGui::OnNotify(code, arg);
}

bool CRGuiBitmapCol::OnDrop(int action, int x, int y) { return DropOnNode(this, action); }
