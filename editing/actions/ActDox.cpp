// Copy, move and selection actions.
#include "editing/actions/ActDox.h"

#include "drawing/model/SorbelDwg.h"
#include "editing/actions/ActKeys.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>

CSbvDoxActDoxCopy::CSbvDoxActDoxCopy(CSbvDoxEd* editor, int dx, int dy) : CSbvDoxAct(editor, 1), m_dx(dx), m_dy(dy) {}

QStringList CSbvDoxActDoxCopy::GetCopyIds() const
{
    QStringList ids;
    for (const RCopy& c : m_copies)
        if (!c.id.isEmpty())
            ids << c.id;
    return ids;
}

void CSbvDoxActDoxCopy::CopyOne(const CSbvDox& source)
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    std::unique_ptr<CSbvDox> copy = source.Clone();
    if (!copy || !dwg)
        return;
    copy->Offset(m_dx, m_dy);
    if (copy->IsTko() && !copy->CheckDetailScale(true, 1))
        return;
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
        m_copies.push_back({added->GetOwnID(), added});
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
        // A copy of the list: copies join the drawing while it is walked.
        const CSbvDoxPtrList selection = dwg->GetSelection();
        for (const CSbvDox* dox : selection)
            CopyOne(*dox);
    }
    Finish();
}

void CSbvDoxActDoxCopy::Undo()
{
    QString error;
    for (auto it = m_copies.rbegin(); it != m_copies.rend(); ++it)
        RemoveNewDox(*m_editor, it->id, it->dox, error);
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

CSbvDoxActMultSel::CSbvDoxActMultSel(CSbvDoxEd* editor, CSbvDox* dox) : CSbvDoxAct(editor, 0), m_dox(dox) {}

void CSbvDoxActMultSel::Do()
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    if (!dwg || dwg->IndexOfDox(m_dox) < 0)
        return;
    dwg->ToggleSelect(m_dox);
    m_editor->GetWindow().InvalidateDox(m_dox, 0);
    m_editor->UpdatePanes();
}

CSbvDoxActMultSelRect::CSbvDoxActMultSelRect(CSbvDoxEd* editor, const std::vector<CSbvDox*>& doxs)
    : CSbvDoxAct(editor, 0), m_doxs(doxs)
{
    const bool anySelected = std::any_of(doxs.begin(), doxs.end(), [](const CSbvDox* d) { return d->IsSelected(); });
    const bool anyUnselected = std::any_of(doxs.begin(), doxs.end(), [](const CSbvDox* d) { return !d->IsSelected(); });
    if (anySelected && anyUnselected)
        std::erase_if(m_doxs, [](const CSbvDox* d) { return d->IsSelected(); });
}

void CSbvDoxActMultSelRect::Do()
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    if (!dwg)
        return;
    for (CSbvDox* dox : m_doxs)
        if (dwg->IndexOfDox(dox) >= 0)
            dwg->ToggleSelect(dox);
    m_editor->GetWindow().InvalidateAll();
    m_editor->UpdatePanes();
}
