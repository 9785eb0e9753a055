// Group split and cut-out actions.
#include "editing/actions/ActTkoGrp.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/Trace.h"

namespace {

// The action owns its copy, so Do can run again later whatever became of the caller's trace; no
// trace stays null.
std::unique_ptr<CRTrace> CopyTrace(const CRTrace* trace) { return trace ? std::make_unique<CRTrace>(*trace) : nullptr; }

}  // namespace

CSbvDoxActTkoGrpSplt::CSbvDoxActTkoGrpSplt(CSbvDoxEd* editor, int number, bool toEnd, const CRTrace* trace)
    : CSbvDoxAct(editor, 1), m_number(number), m_toEnd(toEnd ? 1 : 0), m_trace(CopyTrace(trace))
{
    m_revert = 1;
}

CSbvDoxActTkoGrpSplt::~CSbvDoxActTkoGrpSplt() = default;

// Builds the new measurement from a full copy by dropping the groups that stay behind, stores it,
// and only then takes the moved groups out of the working one. A failed store therefore leaves the
// working measurement whole.
void CSbvDoxActTkoGrpSplt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    int index = 0;
    m_first = tko->LocatePt(m_number, index);
    if (m_first < 0)
        return;
    const int n = tko->GetItemCount();
    // With 5 groups and the point in group 2, toEnd moves groups 2 to 4; without it m_last is 2 as
    // well and one group moves.
    m_last = m_toEnd ? n - 1 : m_first;
    m_editor->InvalidateEditDox();
    std::unique_ptr<CSbvDoxTko> split = CloneTkoAsNew(*tko, m_trace.get());
    if (!split)
        return;
    // Runs from the highest index down, since each removal shifts the groups behind it.
    for (int g = n - 1; g >= 0; --g)
        if (g < m_first || g > m_last)
            split->DetachItem(g);
    split->CheckDetailScale(true, 0);
    split->Recalc(3);
    // The groups leave the working measurement only once the new one is stored.
    m_error.clear();
    const CSbvDox* added = AddNewDox(*m_editor, std::move(split), m_error);
    if (!added) {
        m_first = m_last = -1;
        return;
    }
    m_newDox = RDoxRef(*added);
    m_newId = added->GetOwnID();
    // Also downwards, so m_moved holds for example 4, 3, 2, each with the index it had in the full
    // measurement.
    for (int g = m_last; g >= m_first; --g)
        m_moved.emplace_back(g, tko->DetachItem(g));
    tko->Recalc(2);
    m_editor->AfterAction();
    m_editor->RefreshLegend();
    m_editor->UpdatePanes();
}

void CSbvDoxActTkoGrpSplt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    // An empty m_moved means that Do moved nothing, so there is nothing to put back or delete.
    if (!tko || m_moved.empty())
        return;
    m_editor->InvalidateEditDox();
    // Backwards through m_moved gives 2, 3, 4: each group goes in at its old index when all lower
    // ones are already in place.
    for (auto it = m_moved.rbegin(); it != m_moved.rend(); ++it)
        tko->InsertItem(it->first, it->second);
    m_moved.clear();
    tko->Recalc(2);
    m_editor->AfterAction();
    m_editor->RefreshLegend();
    RemoveNewDox(*m_editor, m_newDox, m_error);
    m_newDox = RDoxRef();
    m_editor->InvalidateEditDox();
    m_editor->UpdatePanes();
}

CSbvDoxActTkoCutout::CSbvDoxActTkoCutout(CSbvDoxEd* editor, int number, const CRTrace* trace)
    : CSbvDoxAct(editor, 1), m_number(number), m_trace(CopyTrace(trace))
{
    m_revert = 1;
}

CSbvDoxActTkoCutout::~CSbvDoxActTkoCutout() = default;

// Unlike the split, this leaves the working measurement as it is: the copy keeps just the group of
// the point, and that group is reversed.
void CSbvDoxActTkoCutout::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    int index = 0;
    const int group = tko->LocatePt(m_number, index);
    if (group < 0)
        return;
    m_editor->InvalidateEditDox();
    std::unique_ptr<CSbvDoxTko> cut = CloneTkoAsNew(*tko, m_trace.get());
    if (!cut)
        return;
    for (int g = cut->GetItemCount() - 1; g >= 0; --g)
        if (g != group)
            cut->DetachItem(g);
    // The one group left in the copy has index 0, whatever its index was in the working
    // measurement.
    cut->ReverseItem(0);
    cut->Recalc(3);
    cut->CheckDetailScale(true, 1);
    m_error.clear();
    if (const CSbvDox* added = AddNewDox(*m_editor, std::move(cut), m_error)) {
        m_newDox = RDoxRef(*added);
        m_newId = added->GetOwnID();
    }
    m_editor->RefreshLegend();
    m_editor->UpdatePanes();
    AnnounceDoxSetChanged();
}

void CSbvDoxActTkoCutout::Undo()
{
    // Do sets the reference only after a successful store, so an empty one means there is no
    // cut-out to delete.
    if (m_newDox.IsEmpty())
        return;
    m_editor->InvalidateEditDox();
    RemoveNewDox(*m_editor, m_newDox, m_error);
    m_newDox = RDoxRef();
    m_editor->RefreshLegend();
    m_editor->InvalidateEditDox();
    m_editor->UpdatePanes();
    AnnounceDoxSetChanged();
}

// Copies the page entries instead of pointing at the group, so the snapshot does not depend on the
// measurement it came from. A measurement without a group yields a group of one page, made from
// itself.
CSbvDoxActTkoMPM::CSbvDoxActTkoMPM(CSbvDoxEd* editor, const CSbvDoxTko& tko)
    : CSbvDoxAct(editor, 0), m_doxId(tko.GetOwnID()), m_rootId(tko.GetID()), m_dwgId(tko.GetVals().DwgID),
      m_members(std::make_unique<CSbvMPTko>(nullptr))
{
    if (const CSbvMPTko* group = tko.FindMPTko()) {
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            const CSbvMPTkoMem& from = group->GetMember(i);
            m_members->AddMember(from.DoxID).AssignFrom(from);
        }
    } else {
        CSbvMPTkoMem& only = m_members->AddMember(m_doxId);
        only.SetFromTko(tko);
    }
    m_members->CurIndex = -1;
    m_members->Loaded = 1;
}

CSbvDoxActTkoMPM::~CSbvDoxActTkoMPM() = default;

void CSbvDoxActTkoMPM::Undo() { m_editor->ContinueOnDwg(m_doxId, m_dwgId); }

// Reads the measurement from the database by the ID in the snapshot. The shared values and the
// pages go in before Recalc, so that the result is worked out from both.
bool CSbvDoxActTkoMPM::PrepareNext(CSbvDoxTko& tko)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    std::unique_ptr<CSbvDox> loaded = mgr ? mgr->LoadDox(m_doxId, 0, 3) : nullptr;
    if (!loaded || !loaded->IsTko())
        return false;
    tko.CopyCommonFrom(static_cast<const CSbvDoxTko&>(*loaded));
    tko.JoinMPTko(*m_members);
    tko.Recalc(3);
    return true;
}
