// Copy, move and selection actions.
#include "editing/actions/ActDox.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActKeys.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>

// Copies and moves doxels by an offset and changes their selection, with an undo for each. A copy
// acts on the working doxel when there is one, else on the drawing's targets, and keeps a
// reference to what it added so that Undo can remove it. A move changes the doxel in place and
// remembers those a detail scale refused. The selection actions settle in their constructors which
// state Do gives; Undo gives the opposite. Copy and selection actions look their doxels up again
// when they run, so one that has gone is skipped.
CSbvDoxActDoxCopy::CSbvDoxActDoxCopy(CSbvDoxEd* editor, int dx, int dy) : CSbvDoxAct(editor, 1), m_dx(dx), m_dy(dy) {}

QStringList CSbvDoxActDoxCopy::GetCopyIds() const
{
    QStringList ids;
    for (const RDoxRef& copy : m_copies)
        if (!copy.GetID().isEmpty())
            ids << copy.GetID();
    return ids;
}

void CSbvDoxActDoxCopy::CopyOne(const CSbvDox& source)
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    std::unique_ptr<CSbvDox> copy = source.Clone();
    if (!copy || !dwg)
        return;
    copy->Offset(m_dx, m_dy);
    // The check comes after the offset because it has to judge the place where the copy lands. A
    // refused copy is dropped here, before anything is added.
    if (copy->IsTko() && !copy->CheckDetailScale(true, 1))
        return;
    // With a stored drawing the copy must not carry its source's identity: references go by ID
    // first, so a shared ID would leave Undo unable to tell the two apart.
    if (!dwg->GetID().isEmpty()) {
        copy->SetID(QString());
        copy->SetGuid(QString());
        if (auto* tko = dynamic_cast<CSbvDoxTko*>(copy.get())) {
            tko->DeleteMPTko();
            tko->SetExtAsn(0);
        }
        copy->StampCreated();
    }
    // Write failures are collected by the database manager and not shown: the copy is not made.
    QString error;
    if (CSbvDox* added = AddNewDox(*m_editor, std::move(copy), error))
        m_copies.emplace_back(*added);
}

void CSbvDoxActDoxCopy::Finish()
{
    m_editor->RefreshLegend();
    m_editor->GetWindow().InvalidateAll();
    m_editor->UpdatePanes();
    AnnounceDoxSetChanged();
}

void CSbvDoxActDoxCopy::Do()
{
    if (CSbvDox* work = m_editor->GetEditDox()) {
        CopyOne(*work);
    } else if (CSorbelDwg* dwg = m_editor->GetDwg()) {
        // Each looked up in turn: copies join the drawing while the sources are walked.
        for (const RDoxRef& source : Targets(*dwg))
            if (const CSbvDox* dox = source.Find(*dwg))
                CopyOne(*dox);
    }
    Finish();
}

void CSbvDoxActDoxCopy::Undo()
{
    QString error;
    // Newest first. The list is emptied afterwards, so a repeated Do starts a fresh one.
    for (auto it = m_copies.rbegin(); it != m_copies.rend(); ++it)
        RemoveNewDox(*m_editor, *it, error);
    m_copies.clear();
    Finish();
}

CSbvDoxActDoxMove::CSbvDoxActDoxMove(CSbvDoxEd* editor, int dx, int dy) : CSbvDoxAct(editor, 1), m_dx(dx), m_dy(dy)
{
    m_qty = 1;
}

QString CSbvDoxActDoxMove::DoxKeyOf(const CSbvDox& dox) { return DoxKey(dox); }

void CSbvDoxActDoxMove::ApplyTo(CSbvDox* dox, int)
{
    if (!dox)
        return;
    dox->Offset(m_dx, m_dy);
    // A refused move is taken back at once and its key kept. Without the key, undoing a refused
    // move by 30 would leave the doxel 30 to the left of where it started.
    if (dox->IsTko() && !dox->CheckDetailScale(true, 1)) {
        dox->Offset(-m_dx, -m_dy);
        m_refused.insert(DoxKey(*dox));
    }
}

void CSbvDoxActDoxMove::RestoreOn(CSbvDox* dox, int)
{
    if (!dox || m_refused.contains(DoxKey(*dox)))
        return;
    dox->Offset(-m_dx, -m_dy);
    // Back where it was, it takes the scale of that place again.
    if (dox->IsTko())
        dox->CheckDetailScale(false, 1);
}

namespace {

// The doxel gets the state; false when it had it already.
bool SetSelected(CSorbelDwg& dwg, CSbvDox& dox, bool on)
{
    if ((dox.IsSelected() != 0) == on)
        return false;
    // The drawing can only toggle, so the state is compared first; toggling blindly would deselect
    // a doxel that should stay selected.
    dwg.ToggleSelect(&dox);
    return true;
}

}  // namespace

CSbvDoxActMultSel::CSbvDoxActMultSel(CSbvDoxEd* editor, CSbvDox* dox)
    : CSbvDoxAct(editor, 0), m_dox(dox ? RDoxRef(*dox) : RDoxRef()), m_select(dox && !dox->IsSelected())
{
}

void CSbvDoxActMultSel::Select(bool on)
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    CSbvDox* dox = dwg ? m_dox.Find(*dwg) : nullptr;
    if (!dox || !SetSelected(*dwg, *dox, on))
        return;
    m_editor->GetWindow().InvalidateDox(dox, 0);
    m_editor->UpdatePanes();
}

CSbvDoxActMultSelRect::CSbvDoxActMultSelRect(CSbvDoxEd* editor, const std::vector<CSbvDox*>& doxs)
    : CSbvDoxAct(editor, 0)
{
    const bool anySelected = std::any_of(doxs.begin(), doxs.end(), [](const CSbvDox* d) { return d->IsSelected(); });
    const bool anyUnselected = std::any_of(doxs.begin(), doxs.end(), [](const CSbvDox* d) { return !d->IsSelected(); });
    // Mixed: the unselected ones are kept and get selected; else all get the other state.
    m_select = anyUnselected;
    // With A selected and B and C not, only B and C are kept: Do selects them, Undo deselects them
    // and A is never touched. With all three selected, all are kept and Do deselects them.
    for (const CSbvDox* dox : doxs)
        if (!(anySelected && anyUnselected && dox->IsSelected()))
            m_doxs.emplace_back(*dox);
}

void CSbvDoxActMultSelRect::Select(bool on)
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    if (!dwg)
        return;
    for (const RDoxRef& ref : m_doxs)
        if (CSbvDox* dox = ref.Find(*dwg))
            SetSelected(*dwg, *dox, on);
    m_editor->GetWindow().InvalidateAll();
    m_editor->UpdatePanes();
}
