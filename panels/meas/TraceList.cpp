// The trace panel's rows and their pick.
#include "panels/meas/TraceList.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "foundation/TextEsc.h"
#include "foundation/TreeNode.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "model/records/Trace.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"
#include "standards/SbvStdsDBMgr.h"

#include <QMimeData>

namespace {

// Fills the trace panel with the standard traces and turns clicks, keys, menu choices and drops on
// a row into actions on its trace. LoadTraces reads the traces into the list, which owns them, and
// makes rows that only point at them, either through a folder tree or flat; rows therefore have to
// go before the tree and the traces. A pick is remembered in the settings by description, and that
// stored description in turn decides which row is coloured, which folders open and where the list
// scrolls. Work on the drawing goes out through the measurement host, while the bar hears of picks
// and drops by posted notifications.
bool ReadFlag(QLatin1String name, int fallback)
{
    int flag = fallback;
    GetAppPrefs()->ReadBool(name, flag);
    return flag != 0;
}

}  // namespace

// The returned reference is the cache's own string, so code that needs the description across a
// later pick should copy it, as RestoreLastPath does.
const QString& GetLastTraceSelect()
{
    static CRPrefCache<QString> last({}, [](CRPrefs& prefs, QString& value) {
        // Cleared first, so that no earlier description stays behind if the read leaves the string
        // as it was.
        value.clear();
        prefs.ReadStr(RPref::TraceLastSelect, value);
    });
    return last.Get();
}

void LoadStdTraces(std::vector<std::unique_ptr<CRTrace>>& traces)
{
    CSbvStdsDBMgr::Get().ListStdTraces(traces, true, -1);
}

// --- rows ---------------------------------------------------------------------------------------

CRGuiLRowTrace::CRGuiLRowTrace(CRTreeNode* node, CRTreeItem* item, int level, std::unique_ptr<CRTreeItem> owned)
    : CRGuiLRowTree(node, item, level), m_pOwned(std::move(owned))
{
}

CRGuiLRowTrace::~CRGuiLRowTrace() = default;

RGuiRowFactory CRGuiLRowTrace::GetRowFactory() const
{
    // The lambda captures nothing, so it can outlive the row that returned it; LoadTraces relies
    // on that by taking it from a temporary row.
    return [](CRTreeNode* node, CRTreeItem* item, int level) -> std::unique_ptr<CRGuiLRowTree> {
        return std::make_unique<CRGuiLRowTrace>(node, item, level);
    };
}

// A trace row has an item and no node, a folder row has a node. The item's data is a pointer into
// the list's m_traces, valid only until Unload clears them.
CRTrace* CRGuiLRowTrace::GetTrace() const
{
    return m_pItem && !m_pNode ? static_cast<CRTrace*>(m_pItem->data) : nullptr;
}

// Compares descriptions, not pointers, so the mark survives a reload, and traces with equal
// descriptions are all marked.
bool CRGuiLRowTrace::IsLastSelected() const
{
    const CRTrace* trace = GetTrace();
    return trace && trace->Desc == GetLastTraceSelect();
}

COLORREF CRGuiLRowTrace::GetRowColor() const
{
    if (IsLastSelected())
        return GetGuiSkin().m_colors[1];
    return CRGuiLRowTree::GetRowColor();
}

void CRGuiLRowTrace::PaintLeaf(const RECT& rect)
{
    const CRTrace* trace = GetTrace();
    QPainter* dc = m_pRoot ? m_pRoot->GetPaintDC() : nullptr;
    if (!trace || !dc)
        return;
    // With a gap of 4 and an icon width of 16 the box runs from left + 4 to left + 36, and the
    // text starts at left + 40.
    const RGuiRowMetrics& m = Metrics();
    // The sample box: twice the icon width, one pixel in from the row's top and bottom.
    const RECT box{rect.left + m.gap, rect.top + 1, rect.left + m.gap + 2 * m.iconWidth, rect.bottom - 1};
    CRGdipGraphics g(*dc);
    DrawSamplePlus(*trace, g, box);
    const RECT text{box.right + m.gap, rect.top + m.inset, rect.right, rect.bottom - m.inset};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), GetGuiSkin().m_colors[8], trace->Desc, false);
}

// Called with (false, false) it only remembers the trace, (false, true) also assigns it, and
// (true, false) starts a measurement or, with the setting off, assigns it instead.
void CRGuiLRowTrace::PickTrace(bool start, bool assign)
{
    if (IsBranch()) {
        ToggleExpand();
        return;
    }
    CRTrace* trace = GetTrace();
    if (!trace)
        return;
    const bool newMeas = start && ReadFlag(RPref::CtrlPnl_TrNewMeas, 1);
    // Written before the notification and the repaint, because the row colours are worked out from
    // this setting.
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, trace->Desc);
    if (m_pRoot)
        m_pRoot->PostNotify(RTraceNote::Picked, 0);
    RCPnlMeasHost& host = GetCPnlMeasHost();
    // Without a drawing window the pick is still remembered and announced; just the drawing part
    // falls away.
    if (host.HasDwgWnd()) {
        if (newMeas) {
            host.SetAutoAssign(false);
            host.PostDwgCommand(RMeasCmd::NewMeas);
        } else if (start || assign) {
            host.AssignTraceToSelection(*trace);
        }
    }
    // The whole list is repainted, since the row marked until now loses its colour at the same
    // time as this one gains it.
    if (m_pParent)
        m_pParent->Invalidate();
    host.FocusBack();
}

int CRGuiLRowTrace::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand && IsBranch()) {
        ToggleExpand();
        GetCPnlMeasHost().FocusBack();
        return 1;
    }
    // A missing point, as arg is then null, puts the menu at the row's own corner. The message
    // counts as handled even when nothing is chosen.
    if (code == RGuiCode::ContextMenu && !IsBranch() && m_pRoot) {
        const auto* pt = reinterpret_cast<const POINT*>(arg);
        CRGuiMenuItem menu(CmdAssign, QStringLiteral("Assign to selected measurement(s)"), 0);
        if (m_pRoot->TrackPopupMenu(&menu, pt ? pt->x : m_x, pt ? pt->y : m_y) == CmdAssign)
            PickTrace(false, true);
        return 1;
    }
    return CRGuiLRowTree::OnNotify(code, arg);
}

bool CRGuiLRowTrace::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || ChildAt(x, y) >= 0)
        return CRGuiLRowTree::OnMouse(type, flags, x, y);
    switch (type) {
    case RGM_LDOWN:
        // Only the press that brings the focus here picks. A press on a row that already has it
        // does nothing more, and if the focus change does not succeed no trace is picked.
        if (!IsFocus()) {
            m_pRoot->SetFocusElem(this, false);
            if (IsFocus())
                PickTrace(false, false);
        }
        return true;
    case RGM_LDBLCLK:
        PickTrace(true, false);
        return true;
    default:
        return CRGuiLRowTree::OnMouse(type, flags, x, y);
    }
}

// Enter remembers the trace without touching the drawing; on a folder row the same call toggles
// the folder.
bool CRGuiLRowTrace::OnKeyDown(int vk)
{
    if (vk == VK_RETURN) {
        PickTrace(false, false);
        return true;
    }
    return CRGuiLRowTree::OnKeyDown(vk);
}

// Folder rows and data without text are refused. Entering and hovering only announce a copy; the
// text is taken at the drop itself.
bool CRGuiLRowTrace::OnDrop(int action, int x, int y)
{
    CRGuiDropTarget* target = m_pRoot ? m_pRoot->GetDropTarget() : nullptr;
    if (!target || !GetTrace())
        return false;
    const QMimeData* data = target->m_pDataObject;
    if (!data || !data->hasText())
        return false;
    switch (action) {
    case DROP_ENTER:
    case DROP_OVER:
        target->SetTarget(DROPEFFECT_COPY, this);
        return true;
    case DROP_DROP: {
        auto* list = dynamic_cast<CRGuiListTrace*>(m_pParent);
        if (!list)
            return false;
        // Stored in the list before the notification is posted, because the bar fetches both
        // strings from there when it handles it.
        list->SetDrop(GetTrace()->Desc, TrimEnd(data->text()));
        target->SetTarget(DROPEFFECT_COPY, this);
        m_pRoot->PostNotify(RTraceNote::Dropped, 0);
        return true;
    }
    default:
        return false;
    }
}

// --- the list -----------------------------------------------------------------------------------

CRGuiListTrace::CRGuiListTrace()
{
    m_bShowHeading = 0;
}

// Members of this class are destroyed before the base class destructor runs, so rows left to the
// base would outlive what they point at.
CRGuiListTrace::~CRGuiListTrace()
{
    // Rows point at the tree's items and the traces: they go first.
    while (GetCount() > 0)
        RemoveChild(GetCount() - 1);
}

void CRGuiListTrace::Unload()
{
    ClearRows(*this);
    m_pTree.reset();
    m_traces.clear();
}

// The settings for tree or flat are read only when the traces are loaded, so a change of that
// setting shows after a call with bit 0. If no standard trace was found, the list counts as not
// loaded and the next call tries again.
void CRGuiListTrace::LoadTraces(int flags)
{
    if (flags & 1)
        Unload();
    if (IsLoaded())
        return;
    Unload();
    const bool tree = ReadFlag(RPref::TraceUseTree, 1);
    LoadStdTraces(m_traces);
    CRTreeItemArray items;
    for (const auto& trace : m_traces)
        items.push_back(std::make_unique<CRTreeItem>(0, trace->Desc, trace.get(), trace->Folder));
    if (tree) {
        m_pTree = std::make_unique<CRTreeNode>();
        m_pTree->BuildFromItems(items, QLatin1Char('|'));
        const RGuiRowFactory factory = CRGuiLRowTrace(nullptr, nullptr, 0).GetRowFactory();
        // A named root gets a row of its own, opened at once; an unnamed one has nothing to show,
        // so its contents become the top rows.
        if (!m_pTree->name.isEmpty()) {
            auto* root = static_cast<CRGuiLRowTrace*>(AddChild(factory(m_pTree.get(), nullptr, 0)));
            root->Expand();
        } else {
            AddTreeRows(*this, m_pTree.get(), 0, 0, factory, TREE_ITEMS_SORTED);
        }
        // Has to come before the scrolling below, which looks only at rows present in the list.
        RestoreLastPath();
    } else {
        for (auto& item : items) {
            // The row needs the plain pointer for its base class and the ownership for itself; in
            // the flat list no tree keeps the item alive.
            CRTreeItem* raw = item.get();
            AddChild(std::make_unique<CRGuiLRowTrace>(nullptr, raw, 0, std::move(item)));
        }
    }
    ScrollToLastSelect();
}

// For the folder "Walls|Outer" it finds "Walls" at level 0, opens it, then looks for "Outer" at
// level 1 from the next row on. Folders already opened stay open when a later one is not found.
void CRGuiListTrace::RestoreLastPath()
{
    const QString last = GetLastTraceSelect();
    if (last.isEmpty())
        return;
    const auto it = std::find_if(m_traces.begin(), m_traces.end(), [&](const auto& t) { return t->Desc == last; });
    if (it == m_traces.end())
        return;
    const QStringList folders = (*it)->Folder.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    int row = 0;
    int level = 0;
    for (const QString& folder : folders) {
        bool found = false;
        // The count is asked for on each pass because opening a folder can add rows.
        for (; row < GetCount(); ++row) {
            auto* r = dynamic_cast<CRGuiLRowTrace*>(GetChild(row));
            if (r && r->IsBranch() && r->m_nLevel == level && r->GetRowText() == folder) {
                if (!r->m_bExpanded)
                    r->Expand();
                found = true;
                ++row;
                ++level;
                break;
            }
        }
        if (!found)
            return;
    }
}

void CRGuiListTrace::ScrollToLastSelect()
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto* row = dynamic_cast<const CRGuiLRowTrace*>(GetChild(i));
        if (row && row->IsLastSelected())
            ScrollToRow(i, false);
    }
}

CRGuiLRowTrace* CRGuiListTrace::FindTraceRow(const QString& desc) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<CRGuiLRowTrace*>(GetChild(i));
        if (row && row->GetTrace() && row->GetTrace()->Desc == desc)
            return row;
    }
    return nullptr;
}
