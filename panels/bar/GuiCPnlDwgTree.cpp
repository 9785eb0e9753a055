// The Drawing Tree panel and its rows.
#include "panels/bar/GuiCPnlDwgTree.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "model/projects/SbvDwgTag.h"
#include "panels/bar/DwgListImages.h"

namespace {

// Builds a tree of drawings in m_tree, adds the open drawing's pages to it as items, and only then
// makes list rows that point into its nodes and items. Because of those pointers the rows have to
// be removed before the tree is emptied. Which folders are open is kept as one character per row
// position, saved in Clear and replayed by the next Reload for the same project; afterwards the
// folders that lead to the open drawing are opened. Rows pass opening a drawing or page on to the
// host, while folders expand in place.
enum : int { CmdExpandAll = 100, CmdQueuePrint = 101 };

// Where a drawing's item sits: its node and index there.
struct RItemPlace {
    CRTreeNode* node = nullptr;
    int index = -1;
};

// Searches depth first, a node's own items before its children, and stops at the first match, so a
// drawing filed in several folders gets its pages in one of them only. Place is left untouched
// when nothing is found.
bool FindItem(CRTreeNode& node, const CSbvDwgTag* dwg, RItemPlace& place)
{
    for (size_t i = 0; i < node.items.size(); ++i) {
        const CRTreeItem& item = *node.items[i];
        if (!(item.kind & (DWGTREE_PAGE | DWGTREE_HIDDEN)) && item.data == dwg) {
            place = {&node, int(i)};
            return true;
        }
    }
    for (const auto& child : node.children) {
        if (FindItem(*child, dwg, place))
            return true;
    }
    return false;
}

// Every path of nodes (the root first) that leads to an item of the drawing.
void CollectPaths(CRTreeNode& node, const CSbvDwgTag* dwg, std::vector<CRTreeNode*>& path,
                  std::vector<std::vector<CRTreeNode*>>& out)
{
    // One stack serves the whole recursion: each node is pushed on entry and popped on exit, so at
    // a match it holds the way from the root to this node.
    path.push_back(&node);
    for (const auto& item : node.items) {
        if (!(item->kind & (DWGTREE_PAGE | DWGTREE_HIDDEN)) && item->data == dwg) {
            out.push_back(path);
            // One path per node is enough, even if the node held the drawing twice.
            break;
        }
    }
    for (const auto& child : node.children)
        CollectPaths(*child, dwg, path, out);
    path.pop_back();
}

}  // namespace

// Image 6 with the page bit gives 1 | (7 << 8) = 1793. Adding 1 lets image -1 be stored as 0, so
// the hidden-drawings item is just its bit, 2.
int DwgTreeKind(int bits, int image) { return bits | ((image + 1) << 8); }

// Undoes DwgTreeKind: 1793 >> 8 is 7, less 1 is image 6; a kind without an image gives -1.
int DwgTreeImage(const CRTreeItem& item) { return (item.kind >> 8) - 1; }

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowDwgTree::CRGuiLRowDwgTree(CRGuiCPnlDwgTree& panel, CRTreeNode* node, CRTreeItem* item, int level)
    : CRGuiLRowTree(node, item, level), m_panel(panel)
{
}

CRGuiLRowDwgTree::~CRGuiLRowDwgTree() = default;

// The hidden-drawings item is not part of m_tree, so nothing else would keep it alive as long as
// the row that points to it.
void CRGuiLRowDwgTree::OwnItem(std::unique_ptr<CRTreeItem> item) { m_ownedItem = std::move(item); }

COLORREF CRGuiLRowDwgTree::GetRowColor() const
{
    if (m_pItem && m_panel.IsCurrent(m_pItem))
        return RCPnlColors::Highlight();
    return CRGuiLRowTree::GetRowColor();
}

RGuiRowFactory CRGuiLRowDwgTree::GetRowFactory() const
{
    // The factory captures the panel and not this row, so it stays usable after the row is gone.
    CRGuiCPnlDwgTree* panel = &m_panel;
    return [panel](CRTreeNode* node, CRTreeItem* item, int level) -> std::unique_ptr<CRGuiLRowTree> {
        return std::make_unique<CRGuiLRowDwgTree>(*panel, node, item, level);
    };
}

void CRGuiLRowDwgTree::PaintLeaf(const RECT& rect)
{
    if (!m_pRoot || !m_pItem)
        return;
    const CRGuiSkin& skin = GetGuiSkin();
    const int image = DwgTreeImage(*m_pItem);
    const int indent = CPnlMetrics().button + 2 * CPnlMetrics().spacing;
    // A page item carries an image number too, but it is not drawn; it only decides below whether
    // the text is bold.
    if (!(m_pItem->kind & (DWGTREE_PAGE | DWGTREE_HIDDEN)) && image >= 0)
        skin.DrawImage(GetDwgStatusImage(image), {rect.left, rect.top, rect.left + indent, rect.bottom}, m_pRoot);
    const bool bold = IsDwgIconWithDoxes(image);
    m_pRoot->DrawText({rect.left + indent, rect.top + skin.m_metrics[9], rect.right, rect.bottom - skin.m_metrics[9]},
                      JUSTIFY_LEFT, bold ? DwgRowBoldFont(*m_pRoot) : 0, skin.m_colors[8], m_pItem->name, false);
}

void CRGuiLRowDwgTree::Activate()
{
    if (!m_pItem)
        return;
    // The kind bits are tested before data is read as a drawing record, since page and hidden
    // items carry null there. A record without a DocID is named by its RemoteURL.
    if (m_pItem->kind & DWGTREE_HIDDEN)
        GetCPnlHost().PostMainCommand(CRGuiCPnlDwgLst::CmdDwgListDlg);
    else if (m_pItem->kind & DWGTREE_PAGE)
        PostCPnlNotify(this, 30, m_pItem->userFlag - 1);
    else if (const auto* dwg = static_cast<const CSbvDwgTag*>(m_pItem->data))
        PostCPnlNotify(this, 29, 0, dwg->DocID.isEmpty() ? dwg->RemoteURL : dwg->DocID);
}

bool CRGuiLRowDwgTree::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        if (IsBranch()) {
            // The plan room's folder: its page opens as the folder toggles.
            if (m_pNode->userValue & 1)
                GetCPnlHost().OpenLabelMgrUrl();
            ToggleExpand();
        } else {
            Activate();
        }
        GetCPnlHost().FocusBack();
        return true;
    }
    // A press on a child of the row, such as its expand button, must reach that child, so the row
    // takes the focus only for presses beside it.
    if (type == RGM_LDOWN && m_pRoot && !IsFocus() && ChildAt(x, y) < 0)
        return TakeRowFocus(*this, x, y);
    return CRGuiCont::OnMouse(type, flags, x, y);
}

bool CRGuiLRowDwgTree::OnKeyDown(int vk)
{
    if (vk == VK_RETURN) {
        if (IsBranch())
            ToggleExpand();
        else
            Activate();
        return true;
    }
    return CRGuiLRowTree::OnKeyDown(vk);
}

int CRGuiLRowDwgTree::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand) {
        ToggleExpand();
        GetCPnlHost().FocusBack();
        return 1;
    }
    // Only a leaf that shows a drawing can offer this menu; for one that is not obsolete the offer
    // gives false and the notification goes on to the base class.
    if (code == RGuiCode::ContextMenu && !IsBranch() && m_pItem && !(m_pItem->kind & (DWGTREE_PAGE | DWGTREE_HIDDEN)) &&
        OfferObsoleteDwgMenu(*this, static_cast<const CSbvDwgTag*>(m_pItem->data), arg))
        return 1;
    if (code == RGuiCode::ContextMenu && IsBranch()) {
        // Without a point from the caller the menu opens at the row's own corner.
        const auto* at = reinterpret_cast<const POINT*>(arg);
        ShowFolderMenu(at ? *at : POINT{m_x, m_y});
        return 1;
    }
    return CRGuiLRowTree::OnNotify(code, arg);
}

void CRGuiLRowDwgTree::ShowFolderMenu(const POINT& at)
{
    if (!m_pRoot)
        return;
    CRGuiMenuItem menu(CmdExpandAll, QStringLiteral("Expand all branches"), 0);
    menu.AddItem(CmdQueuePrint, QStringLiteral("Queue member drawings for batch print..."), 0);
    const int chosen = m_pRoot->TrackPopupMenu(&menu, at.x, at.y);
    if (chosen == CmdExpandAll) {
        ExpandAll();
        RelayoutList();
    } else if (chosen == CmdQueuePrint) {
        QStringList ids;
        // The branch is gathered from the tree and not from the rows, so drawings in closed
        // sub-folders are queued too.
        for (const CSbvDwgTag* dwg : CRGuiCPnlDwgTree::CollectDwgs(*m_pNode))
            ids << dwg->DocID;
        if (ids.isEmpty())
            RMessageBox(QStringLiteral("No printable drawings in tree branch"), MB_OK);
        else
            GetCPnlHost().QueueBatchPrint(ids);
    }
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlDwgTree::CRGuiCPnlDwgTree(CRCPnlSet& set)
    : CRGuiCPnlDwgs(set, RCPnlKind::DwgTree,
                    {BtnAllPages, RPref::CtrlPnl_DwgLstTreePg, "Display all pages or only those with descriptions",
                     BtnDoxOnly, RProjPref::CPnlTreeDoxOnly, "Display all pages or only those with measurements"})
{
}

// m_tree is a member of this class and is destroyed before the base class with its list, so the
// rows cannot be left to the base destructor.
CRGuiCPnlDwgTree::~CRGuiCPnlDwgTree()
{
    // The rows point into the tree: they go first.
    ClearList();
}

CRGuiLRowDwgTree* CRGuiCPnlDwgTree::GetRow(int index) const
{
    CRGuiList* list = GetList();
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowDwgTree*>(list->GetChild(index)) : nullptr;
}

bool CRGuiCPnlDwgTree::IsCurrent(const CRTreeItem* item) const
{
    if (!item || (item->kind & DWGTREE_HIDDEN))
        return false;
    // Page items hold the page index plus 1, so page 0 is stored as 1 and compared as 0.
    if (item->kind & DWGTREE_PAGE)
        return item->userFlag - 1 == m_nCurPage;
    // Records are compared by address, which works because m_pCurDwg and the items' data both
    // point at the host's records. With no open drawing nothing matches.
    return m_pCurDwg && item->data == m_pCurDwg;
}

std::vector<const CSbvDwgTag*> CRGuiCPnlDwgTree::CollectDwgs(const CRTreeNode& node)
{
    std::vector<CRTreeItem*> items;
    node.CollectItems(items);
    std::vector<const CSbvDwgTag*> dwgs;
    for (const CRTreeItem* item : items) {
        // Page and hidden items are skipped, so the data that is left can be cast to a drawing
        // record.
        if (!(item->kind & (DWGTREE_PAGE | DWGTREE_HIDDEN)) && item->data)
            dwgs.push_back(static_cast<const CSbvDwgTag*>(item->data));
    }
    return dwgs;
}

// Writes one character per visible row: a leaf, an open folder and a closed folder give "010". The
// string is bound to row positions, so RestoreExpansion needs the rows in the same order.
void CRGuiCPnlDwgTree::SaveExpansion()
{
    m_strExpansion.clear();
    for (int i = 0; i < GetList()->GetCount(); ++i) {
        const CRGuiLRowDwgTree* row = GetRow(i);
        m_strExpansion += row->IsBranch() && row->m_bExpanded ? u'1' : u'0';
    }
}

void CRGuiCPnlDwgTree::Clear()
{
    // The open folders are read from the rows before ClearList removes them. With another project,
    // or none, the old string would not fit the new rows, so it is dropped and the key remembered
    // for the next Clear.
    const QString key = GetCPnlHost().GetCurProjKey();
    if (!key.isEmpty() && key == m_strExpansionProj) {
        SaveExpansion();
    } else {
        m_strExpansionProj = key;
        m_strExpansion.clear();
    }
    ClearList();
    m_tree.Clear();
    m_pCurDwg = nullptr;
    m_nCurPage = -1;
}

// Replays the saved string from the top. Opening a folder brings its rows in below it, so the
// positions further down match those at the time of saving; this is why the walk runs downwards
// and reads the row count anew on each pass.
void CRGuiCPnlDwgTree::RestoreExpansion()
{
    for (int i = 0; i < int(m_strExpansion.size()) && i < GetList()->GetCount(); ++i) {
        if (m_strExpansion[i] != u'1')
            continue;
        CRGuiLRowDwgTree* row = GetRow(i);
        // A '1' that lands on a leaf shows that the rows no longer match the string, so the rest
        // of it is given up.
        if (!row->IsBranch())
            break;
        if (!row->m_bExpanded)
            row->Expand();
    }
}

// Opens every folder chain that holds the drawing. Each chain is followed in a single pass down
// the rows: once a node's row is found and expanded, its child is looked for further down among
// the rows that now follow.
void CRGuiCPnlDwgTree::OpenPathTo(const CSbvDwgTag* dwg)
{
    std::vector<CRTreeNode*> path;
    std::vector<std::vector<CRTreeNode*>> paths;
    CollectPaths(m_tree, dwg, path, paths);
    for (const auto& nodes : paths) {
        // Without a row of its own the root is no step of the way down the rows.
        size_t next = m_tree.name.isEmpty() ? 1 : 0;
        for (int i = 0; i < GetList()->GetCount() && next < nodes.size(); ++i) {
            CRGuiLRowDwgTree* row = GetRow(i);
            if (row->m_pNode != nodes[next])
                continue;
            if (!row->m_bExpanded)
                row->Expand();
            ++next;
        }
    }
}

bool CRGuiCPnlDwgTree::Reload(int)
{
    if (!BeginReload())
        return true;
    RCPnlHost& host = GetCPnlHost();
    const int hidden = host.GetHiddenDwgCount();
    m_pCurDwg = host.GetCurDwgTag();
    host.BuildDwgTree(m_tree, m_bDoxOnly != 0);
    RCPnlDwgPages pages;
    RItemPlace place;
    // The pages go into the tree itself, right after the drawing's item, before rows exist; the
    // row building below then treats them like other leaves.
    if (m_pCurDwg && ListsPages(pages) && FindItem(m_tree, m_pCurDwg, place)) {
        m_nCurPage = pages.current;
        int at = place.index + 1;
        for (int j = 0; j < pages.count; ++j) {
            const QString name = j < int(pages.names.size()) ? pages.names[size_t(j)] : QString();
            const int count = j < int(pages.doxCounts.size()) ? pages.doxCounts[size_t(j)] : 0;
            if (!DwgPageListed(name, count, m_bAllPages != 0, m_bDoxOnly != 0))
                continue;
            auto item = std::make_unique<CRTreeItem>(DwgTreeKind(DWGTREE_PAGE, count > 0 ? 6 : 2),
                                                     DwgPageRowText(j, name), nullptr, QString());
            // Stored one higher than the index; IsCurrent and Activate subtract the 1 again.
            item->userFlag = j + 1;
            place.node->items.insert(place.node->items.begin() + at++, std::move(item));
        }
    }

    CRGuiList* list = GetList();
    const RGuiRowFactory factory = [this](CRTreeNode* node, CRTreeItem* item, int level) -> std::unique_ptr<CRGuiLRowTree> {
        return std::make_unique<CRGuiLRowDwgTree>(*this, node, item, level);
    };
    // A named root gets a row of its own, opened at once; a nameless one shows its contents at the
    // top level.
    if (!m_tree.name.isEmpty()) {
        list->AddChild(factory(&m_tree, nullptr, 0));
        GetRow(0)->Expand();
    } else {
        AddTreeRows(*list, &m_tree, 0, 0, factory, 0);
    }
    // This row has to be in place before RestoreExpansion, because SaveExpansion counted it as a
    // position too.
    if (hidden > 0) {
        auto item = std::make_unique<CRTreeItem>(DwgTreeKind(DWGTREE_HIDDEN, -1),
                                                 QString::asprintf("< %d hidden drawings>", hidden), nullptr, QString());
        auto row = std::make_unique<CRGuiLRowDwgTree>(*this, nullptr, item.get(), 0);
        row->OwnItem(std::move(item));
        list->InsertChild(0, std::move(row));
    }
    // The saved state comes first: OpenPathTo may open further folders, and the rows they add
    // would shift the saved positions.
    if (!m_strExpansion.isEmpty())
        RestoreExpansion();
    if (m_pCurDwg)
        OpenPathTo(m_pCurDwg);
    if (m_pRoot) {
        list->Relayout();
        list->Invalidate();
        GetTitleButton(4)->Invalidate();
    }
    return true;
}
