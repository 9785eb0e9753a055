// The edit action base: property changes carried to the working doxel or to every selected
// doxel, through update records for a stored drawing.
#include "editing/editor/SbvDoxAct.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/actions/MeasEdit.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"

#include <QStringList>

CSbvDoxAct::CSbvDoxAct(CSbvDoxEd* editor, int legend) : m_legend(legend), m_editor(editor) {}

CSbvDoxAct::~CSbvDoxAct() = default;

void CSbvDoxAct::Do() { Run(false); }

void CSbvDoxAct::Undo() { Run(true); }

void CSbvDoxAct::ApplyTo(CSbvDox*, int) {}

void CSbvDoxAct::RestoreOn(CSbvDox*, int) {}

void CSbvDoxAct::Revert()
{
    if (m_revert)
        Undo();
}

void CSbvDoxAct::SetMeasEdit(std::unique_ptr<CSbvMeasEdit> edit) { m_measEdit = std::move(edit); }

const std::vector<RDoxRef>& CSbvDoxAct::Targets(const CSorbelDwg& dwg)
{
    if (!m_targets) {
        m_targets.emplace();
        for (const CSbvDox* dox : dwg.GetSelection())
            m_targets->emplace_back(*dox);
    }
    return *m_targets;
}

void CSbvDoxAct::Run(bool undo)
{
    if (!m_editor)
        return;
    if (CSbvDox* work = m_editor->GetEditDox()) {
        m_editor->InvalidateEditDox();
        if (undo)
            RestoreOn(work, 0);
        else
            ApplyTo(work, 0);
        m_editor->AfterAction();
        if (m_legend)
            m_editor->RefreshLegend();
        m_editor->InvalidateEditDox();
        m_editor->UpdatePanes();
        return;
    }
    CSorbelDwg* dwg = m_editor->GetDwg();
    if (dwg) {
        QStringList failures;
        // Each looked up in turn: notifications may change the drawing meanwhile.
        const std::vector<RDoxRef>& targets = Targets(*dwg);
        if (!dwg->GetID().isEmpty()) {
            CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
            for (const RDoxRef& target : targets) {
                CSbvDox* dox = target.Find(*dwg);
                if (!dox)
                    continue;
                CSbvDoxUpdAct update(*dox, *this, 1, undo ? 1 : 0);
                if (!mgr->ApplyDoxAct(update)) {
                    // Deleted by another user: it leaves this drawing too, as a single one does.
                    failures << update.Message();
                    const std::unique_ptr<CSbvDox> gone = dox->Clone();
                    dwg->DeleteDox(dox);
                    if (const auto& hook = GetDoxEdHooks().doxDeleted)
                        hook(*gone);
                    continue;
                }
                // A row that is gone or could not be rewritten leaves the doxel as the row is.
                if (!update.GetStored() || !update.Message().isEmpty()) {
                    failures << update.Message();
                    continue;
                }
                update.GetStored()->CloneInto(*dox);
                dox->SetDwg(dwg);
                // A row read back carries no bounds: Undo recomputes the doxel alone (its group
                // is not read again), Do the whole group.
                dox->Recalc(undo ? 1 : 3);
                if (const auto& hook = GetDoxEdHooks().doxChanged)
                    hook(m_editor->GetOwner(), dox->GetID(), m_qty == 1 && dox->IsAssignable());
            }
        } else {
            for (const RDoxRef& target : targets) {
                CSbvDox* dox = target.Find(*dwg);
                if (!dox)
                    continue;
                if (undo)
                    RestoreOn(dox, 1);
                else
                    ApplyTo(dox, 1);
                dwg->OnDoxChanged(*dox);
            }
        }
        if (m_legend)
            m_editor->RefreshLegend();
        m_editor->GetWindow().InvalidateAll();
        failures.removeDuplicates();
        failures.removeAll(QString());
        if (!failures.isEmpty())
            RMessageBox(failures.join(QLatin1Char('\n')), MB_OK | MB_ICONEXCLAMATION, {}, m_editor->GetOwner());
    }
    m_editor->UpdatePanes();
}

CSbvDoxUpdAct::CSbvDoxUpdAct(const CSbvDox& source, CSbvDoxAct& action, int inSelection, int undo)
    : CSbvDoxUpd(source), m_inSelection(inSelection), m_undo(undo), m_action(action)
{
}

bool CSbvDoxUpdAct::Apply()
{
    if (!m_stored)
        return false;
    m_stored->SetDwg(m_source ? m_source->GetDwg() : nullptr);
    // The row is read without its derived values: flips and rotations about the doxel itself
    // need its bounds.
    m_stored->Recalc(1);
    if (m_undo)
        m_action.RestoreOn(m_stored.get(), m_inSelection);
    else
        m_action.ApplyTo(m_stored.get(), m_inSelection);
    return true;
}
