// What ties a measurement to the outside: its trace, extension instance, breakdown values and
// multi-page group, with the stored rows a leaving group member rewrites.
#include "model/doxels/SbvDoxTko.h"

#include "data/DBaseCtr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/TkoBrkdn.h"
#include "model/records/Trace.h"

// Trace.

void CSbvDoxTko::SetTrace(const CRTrace& trace, const CSbvExtInst* inst)
{
    // Read before the record is overwritten: the comparison further down needs the old ID to tell
    // whether the extension changed.
    const QString oldExt = m_trace->GetExtID();
    // In place when the record is this measurement's own, so that it is not copied first.
    if (m_trace.use_count() > 1)
        m_trace = std::make_shared<CRTrace>(trace);
    else
        EditTrace()->Copy(trace);
    InvalidateDesc();
    Edited();
    // With the same extension ID and no instance passed in, the present instance keeps its values.
    // An instance that is passed in replaces the present one even when the IDs match.
    if (!inst && m_trace->GetExtID() == oldExt)
        return;
    m_ext.reset();
    if (inst) {
        SetExtInstOwned(inst->Copy());
        return;
    }
    if (m_trace->GetExtID().isEmpty())
        return;
    // When the manager makes no instance for the ID, the ID is cleared from the trace, so the
    // trace does not name an extension this measurement lacks.
    std::unique_ptr<CSbvExtInst> made = CSbvExtMgr::Get().CreateInst(m_trace->GetExtID());
    if (made)
        SetExtInstOwned(std::move(made));
    else
        EditTrace()->SetExtID(QString());
}

// Takes ownership, and attaches the instance to this measurement before working it out. Unlike
// SetExtInst it recalculates just the extension: the totals, the bounds and any multi-page group
// are left to the caller. A null instance simply removes the present one.
void CSbvDoxTko::SetExtInstOwned(std::unique_ptr<CSbvExtInst> inst)
{
    m_ext = std::move(inst);
    if (m_ext) {
        m_ext->Attach(this);
        m_ext->Recalc();
    }
}

QString CSbvDoxTko::GetTraceBidCode() const { return m_trace->GetBidCode(); }

QString CSbvDoxTko::GetTraceExtID() const { return m_trace->GetExtID(); }

// An unset trace and a slot outside 0 to 3 both give 0, so callers need no range check of their
// own.
int CSbvDoxTko::GetDataTypeCode(int slot) const
{
    return m_trace->IsUnset() || slot < 0 || slot > 3 ? 0 : m_trace->DataTypes[slot];
}

QString CSbvDoxTko::GetDataTypeName(int slot) const
{
    return m_trace->IsUnset() ? QString() : m_trace->GetDataTypeName(slot);
}

QString CSbvDoxTko::GetLayerID() const { return m_trace->IsUnset() ? QString() : m_trace->LayerID; }

void CSbvDoxTko::SetLayerID(const QString& id) { EditTrace()->SetLayerID(id); }

// Extension.

int CSbvDoxTko::ExtGroupKind(int group) const { return m_tko.Items[size_t(group)].Orientation; }

// Fills the group's figures through GetItemQtys, which indexes the group unchecked; hence the
// range test here, which zeroes the outputs for a bad index.
int CSbvDoxTko::ExtGroupQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const
{
    if (group < 0 || group >= GetItemCount()) {
        length = perimeter = area = 0.0;
        uncounted = 0;
        return 0;
    }
    // The counted points, as the whole measurement's count is.
    return GetItemQtys(group, length, perimeter, area, uncounted) - uncounted;
}

// Flattens the point values group after group. With groups of 3 and 2 points the list has 5
// entries, and entry 3 belongs to the first point of the second group. ExtSetHeights writes back
// in the same order, so the two must stay in step.
std::vector<double> CSbvDoxTko::ExtHeights() const
{
    std::vector<double> heights;
    for (const CRTkoItem& item : m_tko.Items) {
        for (const CRTkoPt& p : item.Pts)
            heights.push_back(p.Value);
    }
    return heights;
}

void CSbvDoxTko::ExtSetHeights(const std::vector<double>& heights)
{
    size_t at = 0;
    for (CRTkoItem& item : m_tko.Items) {
        for (CRTkoPt& p : item.Pts) {
            // A list that is too short leaves the remaining points as they were; surplus values
            // are ignored.
            if (at >= heights.size())
                return;
            p.Value = heights[at++];
        }
    }
}

// Stores a copy, so the caller keeps its own instance; null removes the extension. The instance is
// not worked out here because Recalc does that after the totals, and level 3 then refreshes the
// whole multi-page group. The trace's extension ID is not written here.
void CSbvDoxTko::SetExtInst(const CSbvExtInst* inst)
{
    m_ext.reset();
    if (inst) {
        m_ext = inst->Copy();
        m_ext->Attach(this);
    }
    InvalidateDesc();
    Recalc(3);
}

// The ID is held both by the instance and by the trace, and both are written so that they agree:
// CopyCommonFrom compares the instances' IDs, while GetQtySelectors asks the trace.
void CSbvDoxTko::SetExtID(const QString& id)
{
    if (!m_ext)
        return;
    m_ext->ExtID = id;
    EditTrace()->SetExtID(id);
}

CSbvExtStdFmla* CSbvDoxTko::GetExtStdFmla() const
{
    return m_ext ? dynamic_cast<CSbvExtStdFmla*>(m_ext->GetStd()) : nullptr;
}

// Both outputs are optional and are cleared first. Without an extension the text stays empty and
// the value 0; with an extension that lacks the name, the text becomes the invalid marker. In a
// multi-page group the group's total is read unless pageOnly asks for this page.
void CSbvDoxTko::GetExtVarValue(const QString& name, QString* text, double* value, bool pageOnly) const
{
    if (text)
        text->clear();
    if (value)
        *value = 0.0;
    if (!m_ext)
        return;
    bool found = false;
    if (!m_mpTko || pageOnly) {
        QString t;
        CRVar v;
        found = m_ext->GetVarText(name, t, v);
        if (found) {
            if (text)
                *text = t;
            // A value that does not convert to a number leaves 0 in value, though its text has
            // been returned.
            if (value && v.ChangeType(CRVar::Number))
                *value = v.GetDouble();
        }
    } else {
        found = m_mpTko->GetVarTotal(name, text, value);
    }
    if (text && !found)
        *text = QStringLiteral("##INVALID##");
}

bool CSbvDoxTko::HasExtVar(const QString& name, bool pageOnly) const
{
    if (!m_ext)
        return false;
    // Makes the same choice between page and group as GetExtVarValue, so both answer about the
    // same source.
    if (!m_mpTko || pageOnly)
        return m_ext->FindVar(name);
    return m_mpTko->VarTotals.count(name) > 0;
}

bool CSbvDoxTko::IsExtValid() const { return !m_ext || m_ext->Valid; }

void CSbvDoxTko::CopyExtValues(const CSbvDoxTko& other)
{
    if (m_ext && other.m_ext && m_ext->ExtID == other.m_ext->ExtID)
        m_ext->CopyValues(*other.m_ext);
    // Marked as edited even when the extensions differ and no values were copied.
    Edited();
}

// Breakdown values.

const CSbvTkoBrkdn* CSbvDoxTko::FindBrkdn(int category, int* index) const
{
    for (size_t i = 0; i < m_brkdns.size(); ++i) {
        if (m_brkdns[i]->CatID == category) {
            if (index)
                *index = int(i);
            // The list keeps ownership; the pointer holds just as long as the entry stays in it.
            return m_brkdns[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

QString CSbvDoxTko::GetBrkdnValue(int category) const
{
    const CSbvTkoBrkdn* value = FindBrkdn(category);
    return value ? value->Code : QString();
}

void CSbvDoxTko::SetBrkdnValue(int category, const QString& code) { SetTkoBrkdn(category, -1, code); }

void CSbvDoxTko::SetTkoBrkdn(int category, int codeId, const QString& code)
{
    ::SetTkoBrkdn(m_brkdns, category, codeId, code);
}

// Overwrites the present values, but an empty value in the trace erases nothing. ApplyBrkdnMRU, in
// contrast, fills just the empty categories, so running it after this one lets the trace's values
// win.
void CSbvDoxTko::ApplyTraceBrkdn(const CRTrace& trace)
{
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
        QString value;
        if (cat->ProjUsed && trace.GetBrkdnValue(cat->ID, value) && !value.isEmpty())
            SetBrkdnValue(cat->ID.toInt(), value);
    }
}

void CSbvDoxTko::ApplyBrkdnMRU()
{
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
        if (!cat->ProjUsed || cat->MRU.isEmpty())
            continue;
        const int number = cat->ID.toInt();
        if (GetBrkdnValue(number).isEmpty())
            SetBrkdnValue(number, cat->MRU);
    }
}

// Units of the quantities.

int CSbvDoxTko::GetSlotUnit(int slot, QString* unitText) const
{
    if (unitText)
        unitText->clear();
    if (m_trace->IsUnset() || slot < 0 || slot > 3)
        return -1;
    // A slot showing an extension variable takes the variable's own unit, and needs no points for
    // it. The other slots derive theirs from the length unit below.
    if (m_trace->DataTypes[slot] == CRTrace::Variable && !m_trace->VarNames[slot].isEmpty() && m_ext) {
        int uom = -1;
        return m_ext->FindVar(m_trace->VarNames[slot], &uom, unitText) ? uom : -1;
    }
    if (GetPtCount() == 0 || m_tko.LengthUom < 0)
        return -1;
    const int uom = m_trace->GetSlotUom(slot, m_tko.LengthUom);
    if (unitText && uom >= 0)
        *unitText = QString::fromLatin1(GetUomInfo(uom)->abbrev);
    return uom;
}

// The area unit follows from the length unit, and length and perimeter share it. A data type
// without a unit here, such as a count, gives -1.
int CSbvDoxTko::GetUomOfDataType(int code, const QString& varName) const
{
    switch (code) {
    case CRTrace::Area: return UomOfKind(m_tko.LengthUom, UomArea);
    case CRTrace::Length:
    case CRTrace::Perimeter: return m_tko.LengthUom;
    case CRTrace::Variable: {
        int uom = -1;
        return m_ext && m_ext->FindVar(varName, &uom) ? uom : -1;
    }
    default: return -1;
    }
}

// Multi-page groups.

bool CSbvDoxTko::IsMPMember() const { return m_mpTko && m_mpTko->CurIndex != 0; }

// Creates a group of one on first use. From then on GetArea, GetLength and the like read the
// group's totals, so code that just wants to know whether a group exists should call FindMPTko.
CSbvMPTko& CSbvDoxTko::GetMPTko()
{
    if (!m_mpTko) {
        m_mpTko = std::make_unique<CSbvMPTko>(this);
        m_mpTko->MakeSingle();
    }
    return *m_mpTko;
}

void CSbvDoxTko::JoinMPTko(const CSbvMPTko& group) { m_mpTko = std::make_unique<CSbvMPTko>(this, group); }

void CSbvDoxTko::DeleteMPTko() { m_mpTko.reset(); }

// Takes ownership and makes this measurement the group's owner, whichever one it was built for.
// Null removes the group.
void CSbvDoxTko::SetMPTko(std::unique_ptr<CSbvMPTko> group)
{
    m_mpTko = std::move(group);
    if (m_mpTko)
        m_mpTko->SetOwner(this);
}

// Carries over what the pages of a group share: issue state, description, trace and extension.
// Points, scale and breakdown values stay this measurement's own.
void CSbvDoxTko::CopyCommonFrom(const CSbvDoxTko& other)
{
    m_vals.IssueCount = other.m_vals.IssueCount;
    m_vals.IssueStatus = other.m_vals.IssueStatus;
    SetDesc(other.m_vals.Desc);
    m_tko.TrFreeze = other.m_tko.TrFreeze;
    m_tko.Created = other.m_tko.Created;
    m_tko.ExtAsn = other.m_tko.ExtAsn;
    // The record is shared, not copied; this sharing is why SetTrace looks at the use count before
    // it writes in place.
    m_trace = other.m_trace;
    if (!other.m_ext) {
        m_ext.reset();
        return;
    }
    if (m_ext && m_ext->ExtID == other.m_ext->ExtID) {
        // Only the inputs of a free formula travel; the rest follows from this page's figures.
        const CSbvExtStdFmla* fmla = GetExtStdFmla();
        bool copied = false;
        for (int i = 0; fmla && i < fmla->GetItemCount(); ++i) {
            const CSbvExtStdItem& item = *fmla->GetItem(i);
            if (item.MPTko != CSbvExtStdItem::MPSum
                || (item.Type != CSbvExtStdItem::CheckBox && item.Type != CSbvExtStdItem::Number
                    && item.Type != CSbvExtStdItem::Text))
                continue;
            QString text;
            CRVar value;
            if (other.m_ext->GetVarText(item.Name, text, value)) {
                m_ext->SetVarValue(item.Name, value);
                copied = true;
            }
        }
        // One pass after the copies is enough, and none is needed when nothing was taken over.
        if (copied)
            m_ext->Recalc();
        return;
    }
    SetExtInstOwned(other.m_ext->Copy());
}

namespace {

// The unit of work of the rewrites of a group; stores without a database keep none.
void BeginWork(RDoxStore& store)
{
    if (auto* db = static_cast<CRDBaseCtr*>(store.GetDatabase()))
        db->BeginWork();
}

std::unique_ptr<CSbvDoxTko> LoadTko(RDoxStore& store, const QString& id)
{
    std::unique_ptr<CSbvDox> dox = store.LoadDox(id, 1, 0);
    if (!dox || !dox->IsTko())
        return nullptr;
    // The IsTko test above is what makes this cast valid. Ownership moves to the returned pointer.
    return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
}

// The group's member list without the member at index, for the member that keeps the rows.
std::unique_ptr<CSbvMPTko> GroupWithout(const CSbvMPTko& group, int index, CSbvDoxTko* owner)
{
    auto copy = std::make_unique<CSbvMPTko>(owner);
    *copy = group;
    auto rest = std::make_unique<CSbvMPTko>(owner);
    rest->MakeSingle();
    for (int i = 0; i < copy->GetMemberCount(); ++i) {
        // MakeSingle has already entered the owner as member 0, so the old member 0 is passed
        // over. From members 0, 1 and 2 with index 1, the result holds the owner and old member 2.
        if (i != index && i != 0)
            rest->AddMember(copy->GetMember(i).DoxID).AssignFrom(copy->GetMember(i));
    }
    return rest;
}

bool Finish(RDoxStore& store, bool ok, const QString& error)
{
    // The work is ended before the message box opens, so it is not held open while the user reads.
    if (auto* db = static_cast<CRDBaseCtr*>(store.GetDatabase()))
        db->EndWork(ok);
    if (!ok && !error.isEmpty())
        RMessageBox(error, MB_OK);
    return ok;
}

}  // namespace

bool CSbvDoxTko::LeaveMultiPage(const CSbvDoxTko& member, QString& error)
{
    RDoxStore* mgr = GetDoxStore();
    const CSbvMPTko* group = member.FindMPTko();
    if (!mgr || !group || group->GetMemberCount() == 0)
        return false;
    // The root's rewrite and the member's delete happen together or not at all.
    BeginWork(*mgr);
    bool ok = true;
    if (std::unique_ptr<CSbvDoxTko> root = LoadTko(*mgr, group->GetMember(0).DoxID)) {
        root->CopyCommonFrom(member);
        // With two members, the root is alone once the other leaves, so the group is dropped
        // instead of being kept with a single member.
        if (group->GetMemberCount() == 2) {
            root->DeleteMPTko();
        } else {
            std::unique_ptr<CSbvMPTko> rest = GroupWithout(*group, group->CurIndex, root.get());
            root->GetMPTko().SyncMembers(*rest);
            root->GetMPTko().CurIndex = 0;
        }
        ok = mgr->UpdateDox(*root, error);
    }
    // The member's row is deleted only after the root's rewrite has succeeded; a failure in either
    // step reaches Finish as false.
    ok = ok && mgr->DeleteDox(member.GetOwnID(), member.GetDisplayDesc(), error);
    return Finish(*mgr, ok, error);
}

bool CSbvDoxTko::PassMultiPageRoot(const CSbvDoxTko& root, QString& error)
{
    RDoxStore* mgr = GetDoxStore();
    const CSbvMPTko* group = root.FindMPTko();
    if (!mgr || !group || group->GetMemberCount() < 2)
        return false;
    BeginWork(*mgr);
    std::unique_ptr<CSbvDoxTko> next = LoadTko(*mgr, group->GetMember(1).DoxID);
    // Without a loadable second member there is nobody to pass the root to: the work is closed
    // with nothing written, and the result is true.
    if (!next)
        return Finish(*mgr, true, {});
    // The root's row keeps its ID and Guid and takes the second member's data; it is rewritten
    // against the version the root was read as.
    const QString nextDesc = next->GetDisplayDesc();
    // The ID and description are read before the root's are written over them, because the delete
    // at the end needs the second member's own row.
    const QString nextId = next->GetOwnID();
    next->CopyCommonFrom(root);
    next->SetID(root.GetOwnID());
    next->SetGuid(root.GetVals().Guid);
    next->SetRowVersion(root.GetRowVersion());
    if (group->GetMemberCount() == 2) {
        next->DeleteMPTko();
    } else {
        auto rest = std::make_unique<CSbvMPTko>(next.get());
        rest->MakeSingle();
        // Starts at 2: the loaded member now stands in the root's place as member 0, and its old
        // row, member 1, is about to be deleted. From root, A and B, the group left is A's data
        // under the root's ID, followed by B.
        for (int i = 2; i < group->GetMemberCount(); ++i)
            rest->AddMember(group->GetMember(i).DoxID).AssignFrom(group->GetMember(i));
        next->SetMPTko(std::move(rest));
    }
    bool ok = mgr->UpdateDox(*next, error);
    ok = ok && mgr->DeleteDox(nextId, nextDesc, error);
    return Finish(*mgr, ok, error);
}
