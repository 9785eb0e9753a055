// The measurement summary's groups and rows.
#include "panels/meas/DoxSumList.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "foundation/PrefNames.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"

#include <algorithm>

namespace {

// Totals the page's measurements in groups and shows them as a flat list whose group rows expand
// in place. GroupDoxSum sorts the measurements into groups, LoadGroups makes a collapsed row for
// each, and SetExpanded puts the measurement rows straight after their group row, so a group's
// rows end at the next group row. Rows point to groups that the list owns, and groups point to
// measurements they do not own, so rows have to go before their groups are replaced. Sync opens
// the current measurement's group and closes the others.
struct RDoxRowMetrics {
    int height = 0;
    int margin = 0;
    int box = 0;
};

// Measures once, on the first call for a row that has a root, and shares the result among the
// rows; a height of 0 means not measured yet. With m_metrics[9] at 3, a text height of 13 and a
// line height of 18, the margin is 5 and the height max(13 + 6, 18) = 19.
const RDoxRowMetrics& RowMetrics(CRGui* row)
{
    static RDoxRowMetrics m;
    if (m.height == 0 && row->m_pRoot) {
        const CRGuiSkin& skin = GetGuiSkin();
        const int text = row->m_pRoot->MeasureText(QStringLiteral("X"), row).cy;
        m.margin = skin.m_metrics[9] + 2;
        m.box = 2 * skin.m_metrics[10];
        m.height = std::max(text + 2 * skin.m_metrics[9], row->m_pRoot->GetLineHeight());
    }
    return m;
}

// Two decimals, rounded: 3.14159 gives "3.14" and 2 gives "2.00".
QString FormatQty(double value)
{
    return QString::asprintf("%4.2lf", value);
}

}  // namespace

QString CurTkoId()
{
    const CSbvDoxTko* cur = GetCPnlMeasHost().GetCurTko();
    return cur ? cur->GetID() : QString();
}

// --- groups -------------------------------------------------------------------------------------

CDoxSumGroup::CDoxSumGroup(const CRTrace& trace, const QString& key) : Key(key), Trace(std::make_unique<CRTrace>(trace))
{
}

CDoxSumGroup::~CDoxSumGroup() = default;

void CDoxSumGroup::AddMember(const CSbvDoxTko& tko)
{
    if (Members.empty())
        tko.GetSlotUnit(0, &Unit);
    const QByteArray desc = tko.GetDisplayDesc().toUtf8();
    // Searches back from the end and stops at the first member that is not greater, so equal
    // descriptions keep their order of arrival. Adding B to A, C passes C and lands between them.
    // Comparing UTF-8 bytes makes the order case-sensitive, with "Zone" before "area".
    auto at = Members.end();
    while (at != Members.begin() && desc < (*(at - 1))->GetDisplayDesc().toUtf8())
        --at;
    Members.insert(at, &tko);
    MemberMap.insert(tko.GetID(), &tko);
    // Adds the same quantity, number 0, that the measurement rows show, so the total matches the
    // sum of the group's rows before rounding.
    Total += GetTkoQtyValue(0, tko);
}

QString MakeDoxSumKey(const CRTrace& trace)
{
    // Traces that agree in both parts share a group even if they differ otherwise. The tab sorts
    // before a space, so "Wall" comes before "Wall A" whatever the type names are.
    return trace.Desc + QLatin1Char('\t') + trace.GetDataTypeName(0);
}

std::vector<std::unique_ptr<CDoxSumGroup>> GroupDoxSum(const std::vector<const CSbvDoxTko*>& tkos)
{
    std::vector<std::unique_ptr<CDoxSumGroup>> groups;
    // Raw pointers stay valid while groups are inserted, because the vector moves the unique_ptrs
    // and not the groups they own.
    QHash<QString, CDoxSumGroup*> byKey;
    for (const CSbvDoxTko* tko : tkos) {
        const CRTrace* trace = tko ? tko->GetTrace() : nullptr;
        if (!trace || !tko->HasTrace())
            continue;
        const QString key = MakeDoxSumKey(*trace);
        CDoxSumGroup* group = byKey.value(key, nullptr);
        if (!group) {
            const QByteArray bytes = key.toUtf8();
            // Finds the first group with a greater key and inserts before it, which keeps the
            // groups sorted after each step. Keys are unique here, since byKey has just missed
            // this one.
            const auto at = std::find_if(groups.begin(), groups.end(),
                                         [&](const auto& g) { return bytes < g->Key.toUtf8(); });
            // The group copies the trace of its first measurement, and its row takes the
            // description and the drawn sample from that copy.
            group = groups.insert(at, std::make_unique<CDoxSumGroup>(*trace, key))->get();
            byKey.insert(key, group);
        }
        group->AddMember(*tko);
    }
    return groups;
}

// --- rows ---------------------------------------------------------------------------------------

CRGuiLRowDox::CRGuiLRowDox(CDoxSumGroup* group) : m_pGroup(group)
{
    m_bTabStop = 1;
    m_strDesc = group->Trace->Desc;
    m_dQty = group->Total;
    m_strQty = FormatQty(group->Total);
    m_strUnit = group->Unit;
    // The button has to stay child 0, where ExpandButton and SetSize look for it. Image 26 stands
    // for collapsed; SetExpanded switches to 27.
    auto button = std::make_unique<CRGuiBtnTrans>(CmdExpand, 26, QString());
    button->m_bPost = 0;
    button->m_bTabStop = 0;
    AddChild(std::move(button));
}

// Leaves m_pGroup null, which is how IsGroup tells a measurement row from a group row. The group
// passed in only supplies the unit.
CRGuiLRowDox::CRGuiLRowDox(const CSbvDoxTko& tko, const CDoxSumGroup& group, bool current)
{
    m_bTabStop = 1;
    m_strDesc = tko.GetDisplayDesc();
    m_strID = tko.GetID();
    m_dQty = GetTkoQtyValue(0, tko);
    m_strQty = FormatQty(m_dQty);
    m_strUnit = group.Unit;
    m_bCurrent = current;
}

CRGuiLRowDox::~CRGuiLRowDox() = default;

CRGuiBtnTrans* CRGuiLRowDox::ExpandButton() const
{
    return IsGroup() ? static_cast<CRGuiBtnTrans*>(GetChild(0)) : nullptr;
}

// Ignores the height it is given, as each row has the common measured height. The button is
// centred vertically: a height of 19 and a button of 9 put it 5 down.
void CRGuiLRowDox::SetSize(int width, int height)
{
    const RDoxRowMetrics& m = RowMetrics(this);
    m_cx = width;
    m_cy = m.height;
    if (IsGroup()) {
        const int b = GetGuiSkin().m_metrics[4];
        PlaceChild(0, b, b, 1, (m.height - b) / 2);
    }
}

void CRGuiLRowDox::Paint(const RECT& clip)
{
    // The column positions come from the list, so a row outside a multi-column list paints
    // nothing.
    auto* list = dynamic_cast<CRGuiListMC*>(m_pParent);
    if (!m_pRoot || !list)
        return;
    const RDoxRowMetrics& m = RowMetrics(this);
    const RECT r = GetRect();
    m_pRoot->FillRect(r, m_bCurrent ? GetGuiSkin().m_colors[1] : m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    const int indent = GetGuiSkin().m_metrics[4] + m.margin;
    // Both kinds of row leave room for the button and the sample box, so measurement descriptions
    // line up with those of their group.
    int left = r.left + indent;
    if (IsGroup()) {
        if (QPainter* dc = m_pRoot->GetPaintDC()) {
            const RECT box{left, r.top + 1, left + m.box, r.bottom - 1};
            CRGdipGraphics g(*dc);
            DrawSamplePlus(*m_pGroup->Trace, g, box);
        }
        left += m.box + m.margin;
    } else {
        left += m.box + m.margin;
    }
    int descRight = r.right;
    int l = 0;
    // Only the left edge of the quantity column is used; the description's rectangle ends there.
    list->GetColumnSpan(1, l, descRight);
    const RECT text{left, r.top, l, r.bottom};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), m_pRoot->m_colors[CRGuiRoot::ClrText], m_strDesc, false);
    list->DrawCell(1, r, m_strQty);
    list->DrawCell(2, r, m_strUnit);
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

// Changes the parent's children without laying out or repainting; the command and double-click
// handlers follow it with Relayout and Invalidate.
void CRGuiLRowDox::SetExpanded(bool on)
{
    if (!IsGroup() || !m_pParent || on == (m_bExpanded != 0))
        return;
    CRGuiCont* list = m_pParent;
    if (on) {
        const QString cur = CurTkoId();
        // The members go in one after another in their sorted order: a group at index 2 with three
        // members fills 3, 4 and 5.
        int at = m_nIndex + 1;
        for (const CSbvDoxTko* tko : m_pGroup->Members) {
            list->InsertChild(at++, std::make_unique<CRGuiLRowDox>(*tko, *m_pGroup, !cur.isEmpty() && tko->GetID() == cur));
        }
    } else {
        // The index stays put because each removal moves the next row up to it. The loop ends at
        // the next group row or at the end of the list.
        const int start = m_nIndex + 1;
        while (start < list->GetCount() && !static_cast<CRGuiLRowDox*>(list->GetChild(start))->IsGroup())
            list->RemoveChild(start);
    }
    m_bExpanded = on;
    ExpandButton()->m_nImage = on ? 27 : 26;
}

int CRGuiLRowDox::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdExpand && IsGroup()) {
        SetExpanded(!m_bExpanded);
        if (m_pParent)
            m_pParent->Relayout();
        if (m_pParent)
            m_pParent->Invalidate();
        GetCPnlMeasHost().FocusBack();
        return 1;
    }
    if (code == RGuiCode::ContextMenu && !IsGroup()) {
        ShowMeasMenu(reinterpret_cast<const POINT*>(arg));
        return 1;
    }
    return CRGuiCont::OnNotify(code, arg);
}

void CRGuiLRowDox::ShowMeasMenu(const POINT* pt)
{
    if (!m_pRoot)
        return;
    CRGuiMenuItem menu(CmdAddPoints, QStringLiteral("Add points to measurement"), 0);
    menu.AddItem(CmdAddDiscPoints, QStringLiteral("Add DISCONNECTED points to measurement"), 0);
    // Without a point the menu opens at the row's own corner.
    const int chosen = m_pRoot->TrackPopupMenu(&menu, pt ? pt->x : m_x, pt ? pt->y : m_y);
    if (chosen != CmdAddPoints && chosen != CmdAddDiscPoints)
        return;
    RCPnlMeasHost& host = GetCPnlMeasHost();
    // The measurement has to be selected before the commands are posted; if the host cannot select
    // it, nothing is posted.
    if (!host.SelectDox(m_strID))
        return;
    // Disconnected points need both commands, in this order: first adding points, then the
    // disconnected one.
    host.PostDwgCommand(RMeasCmd::AddPoints);
    if (chosen == CmdAddDiscPoints)
        host.PostDwgCommand(RMeasCmd::AddDiscPoint);
}

bool CRGuiLRowDox::OnMouse(int type, int flags, int x, int y)
{
    // A double click on the expand button is left to the button, so the row does not toggle as
    // well.
    if (type == RGM_LDBLCLK && ChildAt(x, y) < 0) {
        RCPnlMeasHost& host = GetCPnlMeasHost();
        if (IsGroup()) {
            SetExpanded(!m_bExpanded);
            if (m_pParent) {
                m_pParent->Relayout();
                m_pParent->Invalidate();
            }
        } else if (host.HasDwgWnd()) {
            host.GotoDox(m_strID);
        }
        host.FocusBack();
        return true;
    }
    if (type == RGM_LDOWN && ChildAt(x, y) < 0 && m_pRoot) {
        m_pRoot->SetFocusElem(this, false);
        return true;
    }
    return CRGuiCont::OnMouse(type, flags, x, y);
}

bool CRGuiLRowDox::GetToolTipText(int x, int y, QString& text)
{
    // The full text wherever the pointer is, as the painted description may be cut off at the next
    // column.
    text = m_strDesc;
    return !text.isEmpty();
}

// --- the list -----------------------------------------------------------------------------------

CRGuiListDoxSum::CRGuiListDoxSum() : CRGuiListMC(3)
{
    SetColumn(0, JUSTIFY_LEFT, 0.0, QStringLiteral("Description"), false);
    SetColumn(1, JUSTIFY_RIGHT, 0.5, QStringLiteral("Quantity"), true);
    SetColumn(2, JUSTIFY_LEFT, 0.8, QStringLiteral("U/M"), false);
    // Loaded after the default columns are set, so that the saved state overrides them.
    CRGuiCnfgPrefs cnfg;
    ExchangeState(RPref::CtrlPnl_DoxList, cnfg, false);
}

CRGuiListDoxSum::~CRGuiListDoxSum()
{
    CRGuiCnfgPrefs cnfg;
    ExchangeState(RPref::CtrlPnl_DoxList, cnfg, true);
    // The derived class's members are destroyed before the base class and its children, so the
    // rows are removed here while the groups they point to still exist.
    ClearRows(*this);
}

void CRGuiListDoxSum::LoadGroups(int flags, bool sync)
{
    // Remembers keys and not pointers, since the groups are about to be replaced. With
    // synchronising on they are not collected, because Sync alone decides what is open.
    QSet<QString> expanded;
    if ((flags & 1) && !sync) {
        for (int i = 0; i < GetCount(); ++i) {
            const auto* row = static_cast<const CRGuiLRowDox*>(GetChild(i));
            if (row->IsGroup() && row->IsExpanded())
                expanded.insert(row->m_pGroup->Key);
        }
    }
    // The old rows go before the assignment to m_groups destroys the groups they point to.
    ClearRows(*this);
    m_groups = GroupDoxSum(GetCPnlMeasHost().GetPageTkos());
    for (const auto& group : m_groups)
        AddChild(std::make_unique<CRGuiLRowDox>(group.get()));
    if (sync) {
        Sync();
    } else {
        for (const QString& key : expanded) {
            // A group that has lost its last measurement finds no row, and its key is dropped.
            if (CRGuiLRowDox* row = FindGroupRow(key))
                row->SetExpanded(true);
        }
    }
}

bool CRGuiListDoxSum::Sync()
{
    const QString cur = CurTkoId();
    bool changed = false;
    // The count is read again on each pass because SetExpanded adds and removes rows; newly
    // inserted measurement rows are skipped as non-groups.
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = static_cast<CRGuiLRowDox*>(GetChild(i));
        if (!row->IsGroup())
            continue;
        const bool want = !cur.isEmpty() && row->m_pGroup->HasMember(cur);
        if (want != row->IsExpanded()) {
            row->SetExpanded(want);
            changed = true;
        }
    }
    // Comes after the loop, since the current measurement has a row only once its group is open.
    // With no current measurement the ID is empty, no row is found and the list does not scroll.
    if (CRGuiLRowDox* row = FindDoxRow(cur))
        ScrollToRow(row->m_nIndex, true);
    return changed;
}

CRGuiLRowDox* CRGuiListDoxSum::FindGroupRow(const QString& key) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = static_cast<CRGuiLRowDox*>(GetChild(i));
        if (row->IsGroup() && row->m_pGroup->Key == key)
            return row;
    }
    return nullptr;
}

CRGuiLRowDox* CRGuiListDoxSum::FindDoxRow(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = static_cast<CRGuiLRowDox*>(GetChild(i));
        if (!row->IsGroup() && row->m_strID == id)
            return row;
    }
    return nullptr;
}
