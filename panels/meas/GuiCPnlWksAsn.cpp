// The worksheet assignment panel and its rows.
#include "panels/meas/GuiCPnlWksAsn.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"
#include "model/projects/SbvItemNode.h"

namespace {

// Shows the current project's worksheet items as a tree laid out in a flat list, and makes a
// picked item the host's current one. Reload builds the tree and the rows of its top level;
// expanding a row inserts its children right after it, and collapsing removes them, so a branch is
// the run of following rows with a deeper level. Rows point into the tree without owning it and
// must be cleared before it goes. Which rows are open is saved as a project preference and
// replayed by the next Reload.
const QString kAuto = QStringLiteral("Auto");

// The cast is unchecked, so the list may hold nothing but rows of this class.
CRGuiLRowWksAsn* RowAt(CRGuiCont& list, int i)
{
    return static_cast<CRGuiLRowWksAsn*>(list.GetChild(i));
}

// Searches from the given row on and returns -1 when there is no match. Callers pass the row after
// their last match, which keeps a walk down the tree moving forward.
int FindRow(CRGuiCont& list, const QString& id, int from)
{
    for (int i = from; i < list.GetCount(); ++i)
        if (RowAt(list, i)->m_pNode->NodeID == id)
            return i;
    return -1;
}

}  // namespace

// Inserts one level only; deeper rows come when their parent is expanded. The index advances only
// for inserted rows: starting at 5, with the second of three children skipped, the others land at
// 5 and 6.
void AddWksAsnRows(CRGuiCont& list, CSbvItemTree& node, int level, int index)
{
    for (auto& child : node.Children) {
        // An item that can be neither assigned nor opened gets no row.
        if (!child->Assignable && child->Children.empty())
            continue;
        list.InsertChild(index++, std::make_unique<CRGuiLRowWksAsn>(child.get(), level));
    }
}

// --- rows ---------------------------------------------------------------------------------------

CRGuiLRowWksAsn::CRGuiLRowWksAsn(CSbvItemTree* node, int level) : m_nLevel(level), m_pNode(node)
{
    m_bTabStop = 1;
    // Only rows with children own a button, which is why SetSize tests the count and SetExpanded
    // may use child 0 once HasChildren holds.
    if (HasChildren()) {
        auto button = std::make_unique<CRGuiBtnTrans>(CmdExpand, 26, QString());
        button->m_bPost = 0;
        button->m_bTabStop = 0;
        AddChild(std::move(button));
    }
}

bool CRGuiLRowWksAsn::HasChildren() const
{
    return !m_pNode->Children.empty();
}

void CRGuiLRowWksAsn::SetSize(int width, int height)
{
    const RGuiRowMetrics m = MakeRowMetrics(this);
    m_cx = width;
    m_cy = m.rowHeight;
    // Each level indents by one and a quarter icon widths: with 16 wide icons, level 2 starts at 2
    // * (16 + 4) = 40.
    if (GetCount() > 0)
        PlaceChild(0, m.box, m.box, m_nLevel * (m.iconWidth + m.iconWidth / 4), m.boxTop);
}

void CRGuiLRowWksAsn::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RGuiRowMetrics m = MakeRowMetrics(this);
    const RECT r = GetRect();
    // The highlight follows the host's current item, not the focus, so a pick has to repaint the
    // whole list to clear the old row as well.
    const bool current = m_pNode->NodeID == GetCPnlMeasHost().GetCurItemId();
    m_pRoot->FillRect(r, current ? GetGuiSkin().m_colors[1] : m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    // The box width is reserved on rows without a button too, so icons of one level line up.
    const int indent = r.left + m_nLevel * (m.iconWidth + m.iconWidth / 4) + m.box + m.gap;
    const RECT icon{indent, r.top, indent + m.iconWidth, r.bottom};
    GetGuiSkin().DrawImage(m_pNode->GetImage(m_bExpanded != 0), icon, m_pRoot);
    const RECT text{icon.right + m.gap, r.top + m.inset, r.right, r.bottom - m.inset};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), m_pRoot->m_colors[CRGuiRoot::ClrText], m_pNode->Label, false);
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

// Does nothing when the row has no parent or no children, or is already in the wanted state. It
// only changes the rows; the caller has to lay out and repaint the list.
void CRGuiLRowWksAsn::SetExpanded(bool on)
{
    if (!m_pParent || !HasChildren() || on == (m_bExpanded != 0))
        return;
    if (on) {
        AddWksAsnRows(*m_pParent, *m_pNode, m_nLevel + 1, m_nIndex + 1);
    } else {
        const int start = m_nIndex + 1;
        // The index stays put because each removal moves the next row up. For levels 1, 2, 3, 2,
        // 1, collapsing the first removes three rows and stops at the last. Open branches inside
        // go too, and their state is not kept.
        while (start < m_pParent->GetCount() && RowAt(*m_pParent, start)->m_nLevel > m_nLevel)
            m_pParent->RemoveChild(start);
    }
    m_bExpanded = on;
    static_cast<CRGuiBtnTrans*>(GetChild(0))->m_nImage = on ? 27 : 26;
}

void CRGuiLRowWksAsn::ToggleExpand()
{
    SetExpanded(!m_bExpanded);
    if (m_pParent && m_pRoot && m_pRoot->IsReady()) {
        m_pParent->Relayout();
        m_pParent->Invalidate();
    }
}

void CRGuiLRowWksAsn::ExpandAll()
{
    if (!m_pParent)
        return;
    // The count is read again on each pass, since SetExpanded inserts rows just below the current
    // one. The loop then reaches those as well, which opens the branch to its full depth without
    // recursion.
    for (int i = m_nIndex; i < m_pParent->GetCount(); ++i) {
        CRGuiLRowWksAsn* row = RowAt(*m_pParent, i);
        if (i > m_nIndex && row->m_nLevel <= m_nLevel)
            break;
        row->SetExpanded(true);
    }
}

void CRGuiLRowWksAsn::PickItem(bool start)
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    host.SetCurItem(m_pNode->NodeID);
    // Without a drawing window, or with the preference off, the item still becomes current but no
    // measurement starts.
    if (start && host.HasDwgWnd()) {
        int newMeas = 1;
        GetAppPrefs()->ReadBool(RPref::CtrlPnl_TrNewMeas, newMeas);
        if (newMeas) {
            host.SetAutoAssign(true);
            host.PostDwgCommand(RMeasCmd::NewMeas);
            host.FocusBack();
        }
    }
    if (m_pParent)
        m_pParent->Invalidate();
}

int CRGuiLRowWksAsn::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand) {
        ToggleExpand();
        GetCPnlMeasHost().FocusBack();
        return 1;
    }
    if (code == RGuiCode::ContextMenu && m_pRoot) {
        // The argument is a pointer to the menu's position; when it is null, the menu opens at the
        // row's corner.
        const auto* pt = reinterpret_cast<const POINT*>(arg);
        CRGuiMenuItem menu(CmdExpandAll, QStringLiteral("Expand all branches"), 0);
        if (m_pRoot->TrackPopupMenu(&menu, pt ? pt->x : m_x, pt ? pt->y : m_y) == CmdExpandAll) {
            ExpandAll();
            if (m_pParent && m_pRoot->IsReady()) {
                m_pParent->Relayout();
                m_pParent->Invalidate();
            }
        }
        return 1;
    }
    return CRGuiCont::OnNotify(code, arg);
}

bool CRGuiLRowWksAsn::OnMouse(int type, int flags, int x, int y)
{
    // Mouse events over the expand button are left to the base class.
    if (!m_pRoot || ChildAt(x, y) >= 0)
        return CRGuiCont::OnMouse(type, flags, x, y);
    switch (type) {
    case RGM_LDOWN:
        if (!IsFocus()) {
            m_pRoot->SetFocusElem(this, false);
            // Focus is checked again after the request, so the item is picked only if the row
            // really received it.
            if (IsFocus())
                PickItem(false);
        }
        return true;
    case RGM_LDBLCLK:
        // Assigning comes before opening: a row that allows both starts a measurement here and is
        // opened by its button or the space key.
        if (m_pNode->Assignable)
            PickItem(true);
        else if (HasChildren())
            ToggleExpand();
        GetCPnlMeasHost().FocusBack();
        return true;
    default:
        return CRGuiCont::OnMouse(type, flags, x, y);
    }
}

bool CRGuiLRowWksAsn::OnKeyDown(int vk)
{
    if (vk != VK_RETURN)
        return CRGuiCont::OnKeyDown(vk);
    // Enter makes the item current without starting a measurement, unlike a double-click.
    if (m_pNode->Assignable)
        PickItem(false);
    else if (HasChildren())
        ToggleExpand();
    return true;
}

bool CRGuiLRowWksAsn::OnChar(char32_t ch)
{
    if (ch == U' ' && HasChildren()) {
        ToggleExpand();
        return true;
    }
    return CRGuiCont::OnChar(ch);
}

bool CRGuiLRowWksAsn::GetToolTipText(int x, int y, QString& text)
{
    text = m_pNode->Label.trimmed();
    return !text.isEmpty();
}

// --- the panel ----------------------------------------------------------------------------------

CRGuiCPnlWksAsn::CRGuiCPnlWksAsn(CRCPnlSet& set)
    : CRGuiCPnl(set, RCPnlKind::WksAsn, true, true), m_pTree(std::make_unique<CSbvItemTree>())
{
    AddTitleButton(BtnAuto, 5, QStringLiteral("Automatically assign new measurements"));
    AddTitleButton(BtnOneTime, 36, QStringLiteral("Do a one-time assingnment of the current measurement"));
    m_pList = AddNew<CRGuiList>();
    m_pList->m_bShowHeading = 0;
}

CRGuiCPnlWksAsn::~CRGuiCPnlWksAsn()
{
    // The open state lives in the rows, so it is saved before they are cleared, and they are
    // cleared while the tree still exists.
    SaveOpenItems();
    ClearRows(*m_pList);
}

QString CRGuiCPnlWksAsn::GetTitle() const
{
    return QStringLiteral("Qty Wks Assign");
}

bool CRGuiCPnlWksAsn::Reload(int flags)
{
    // The old rows are saved under the old project's id, which is then emptied. Until new rows are
    // in place, SaveOpenItems does nothing, so one project's state cannot be stored for another.
    SaveOpenItems();
    m_strProjID.clear();
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (!host.HasFrame())
        return false;
    ClearRows(*m_pList);
    m_pTree = std::make_unique<CSbvItemTree>();
    const QString projId = host.GetCurProjId();
    if (!projId.isEmpty()) {
        m_pTree->NodeID = projId;
        m_pTree->Label = QStringLiteral("Project");
        if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
            db->LoadItemTree(*m_pTree);
        m_pTree->Prune();
        AddWksAsnRows(*m_pList, *m_pTree, 0, 0);
        m_strProjID = projId;
        RestoreOpenItems();
        const QString cur = host.GetCurItemId();
        // RevealItem does its own layout, so the list is laid out here only when there is no
        // current item.
        if (!cur.isEmpty())
            RevealItem(cur);
        else if (m_pRoot && m_pRoot->IsReady())
            m_pList->Relayout();
    }
    const bool changed = CRGuiCPnl::Reload(flags);
    Invalidate();
    return changed;
}

void CRGuiCPnlWksAsn::SaveOpenItems()
{
    if (m_strProjID.isEmpty())
        return;
    QStringList ids;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        const CRGuiLRowWksAsn* row = RowAt(*m_pList, i);
        if (row->m_bExpanded)
            ids << row->m_pNode->NodeID;
    }
    // A counted list: the number of entries first.
    QString text = QString::number(ids.size());
    // Ids are written in row order, which RestoreOpenItems relies on: open rows A and B give
    // "2;A;B", and none gives "0".
    for (const QString& id : ids)
        text += QLatin1Char(';') + id;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->SetProjPref(m_strProjID, RProjPref::CPnlItemOpen, text, true);
}

void CRGuiCPnlWksAsn::RestoreOpenItems()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString text;
    if (!db || m_strProjID.isEmpty() || !db->GetProjPref(m_strProjID, RProjPref::CPnlItemOpen, text, true))
        return;
    QStringList ids = text.split(QLatin1Char(';'));
    // The leading count is dropped and not compared with the number of ids.
    if (!ids.isEmpty())
        ids.removeFirst();
    int from = 0;
    // A parent's id comes before those of its children, so opening each row creates the rows in
    // which later ids are found. An id that is no longer there ends the restore, and the rest stay
    // closed.
    for (const QString& id : ids) {
        const int at = FindRow(*m_pList, id, from);
        if (at < 0)
            return;
        RowAt(*m_pList, at)->SetExpanded(true);
        from = at + 1;
    }
}

void CRGuiCPnlWksAsn::RevealItem(const QString& itemId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    int found = -1;
    if (!itemId.isEmpty() && db) {
        // Built from the item upwards by prepending: item C in B below the top W gives W, B, C.
        QStringList chain{itemId};
        QString id = itemId;
        QString parent;
        // Up to the worksheet's top; a broken or looping chain ends the walk.
        for (int guard = 0; guard < 64 && db->GetItemParentId(id, parent) && !parent.isEmpty() && parent != id; ++guard) {
            chain.prepend(parent);
            id = parent;
        }
        int from = 0;
        // The first entry is taken as the top, which has no row of its own. Each ancestor is
        // expanded before the next id is searched, because its children have no rows until then;
        // the item itself is not expanded.
        for (int i = 1; i < chain.size(); ++i) {
            const int at = FindRow(*m_pList, chain[i], from);
            // Ancestors opened so far stay open, but nothing is scrolled to.
            if (at < 0)
                break;
            if (chain[i] == itemId)
                found = at;
            else
                RowAt(*m_pList, at)->SetExpanded(true);
            from = at + 1;
        }
    }
    if (m_pRoot && m_pRoot->IsReady()) {
        // Layout comes before scrolling, as the expansions above have inserted rows.
        m_pList->Relayout();
        if (found >= 0) {
            m_pList->ScrollToRow(found, true);
        }
    }
    Invalidate();
}

void CRGuiCPnlWksAsn::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    // The last three children are the auto button, the one-time button and the list; room for the
    // label is kept beside the first.
    const int autoBtn = GetCount() - 3;
    PlaceTitleButton(autoBtn, TitleTextWidth(kAuto) + CPnlMetrics().spacing);
    PlaceTitleButton(autoBtn + 1, 0);
    PlaceBody(autoBtn + 2);
}

void CRGuiCPnlWksAsn::Paint(const RECT& clip)
{
    CRGuiCPnl::Paint(clip);
    PaintTitleLabel(GetCount() - 3, kAuto);
}

void CRGuiCPnlWksAsn::IdleUpdate(int count)
{
    const int can = GetCPnlMeasHost().CanAssignDox() ? 1 : 0;
    // The last state is remembered, so the button is changed and repainted only when the answer
    // differs.
    if (can == m_bCanAssign)
        return;
    m_bCanAssign = can;
    auto* button = static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 2));
    button->m_nImage = can ? 35 : 36;
    button->m_bReadOnly = can ? 0 : 1;
    button->Invalidate();
}

bool CRGuiCPnlWksAsn::OnButton(int id, int row, bool shift)
{
    if (id != BtnAuto)
        return false;
    SetAuto(!m_bAuto);
    // SetAuto changes only the panel's flag and button, so the host is told separately.
    GetCPnlMeasHost().SetAutoAssign(m_bAuto != 0);
    return false;
}

void CRGuiCPnlWksAsn::SetAuto(bool on)
{
    m_bAuto = on;
    auto* button = static_cast<CRGuiBtnTrans*>(GetChild(GetCount() - 3));
    button->m_nImage = on ? 4 : 5;
    button->Invalidate();
}
