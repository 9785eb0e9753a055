// The test actions of the editor's tests.
#include "editing/editor/tests/EdTestHost.h"

#include "editing/editor/SbvDoxEd.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"

CRScale FortyFeetPerInch()
{
    CRScale scale;
    scale.Unset = 0;
    scale.DwgUom = ScaleInch;
    scale.ActUom = ScaleFoot;
    scale.DwgDist = 1.0;
    scale.ActDist = 40.0;
    return scale;
}

void RTestEdHost::OpenLinkHint(const CSbvDoxAnoHLnk& link) { LinkHints.push_back(link.Clone()); }

void RTestAddPt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    m_editor->InvalidateEditDox();
    tko->AddPt(m_pt.x, m_pt.y, false);
    tko->Recalc(1);
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
}

void RTestAddPt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    tko->DeleteLastPt();
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestMovePt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || !tko->GetPoint(m_number, m_from))
        return;
    tko->SetPoint(m_number, m_to.x, m_to.y);
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestMovePt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    tko->SetPoint(m_number, m_from.x, m_from.y);
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestDescAct::ApplyTo(CSbvDox* dox, int inSelection)
{
    if (inSelection)
        m_old[dox->GetOwnID()] = dox->GetDesc();
    else
        m_workOld = dox->GetDesc();
    dox->SetDesc(m_desc);
}

void RTestDescAct::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (!inSelection) {
        dox->SetDesc(m_workOld);
        return;
    }
    auto it = m_old.find(dox->GetOwnID());
    if (it != m_old.end())
        dox->SetDesc(it->second);
}
