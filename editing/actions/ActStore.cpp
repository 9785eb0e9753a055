// Storing and deleting the new doxels of edit actions.
#include "editing/actions/ActStore.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActKeys.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"

std::unique_ptr<CSbvDoxTko> CloneTkoAsNew(const CSbvDoxTko& tko, const CRTrace* trace)
{
    std::unique_ptr<CSbvDox> clone = tko.Clone();
    if (!clone || !clone->IsTko())
        return nullptr;
    std::unique_ptr<CSbvDoxTko> out(static_cast<CSbvDoxTko*>(clone.release()));
    out->PrepareAsNew(trace);
    return out;
}

CSbvDox* AddNewDox(CSbvDoxEd& editor, std::unique_ptr<CSbvDox> dox, QString& error)
{
    CSorbelDwg* dwg = editor.GetDwg();
    if (!dwg || !dox)
        return nullptr;
    if (!dwg->GetID().isEmpty()) {
        CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
        dox->SetDwgID(dwg->GetID());
        if (!mgr)
            return nullptr;
        const bool numbered = mgr->NewDoxId(*dox) != 0;
        if (!numbered || !mgr->AddDox(*dox, error)) {
            // With the server gone the doxel waits on the drawing like any measurement drawn then.
            if (editor.ServerDown())
                return editor.KeepNewDox(std::move(dox));
            if (!numbered)
                error = mgr->NewDoxIdFailure();
            return nullptr;
        }
        const QString id = dox->GetOwnID();
        const RDoxEdHooks& hooks = GetDoxEdHooks();
        if (hooks.doxAdded)
            hooks.doxAdded(editor.GetOwner(), id, dox->IsMultiPage() ? dox->GetID() : QString(), dox->IsTko(),
                           dwg->GetID());
        if (hooks.isAutoAssign && hooks.isAutoAssign(false) && hooks.assignToCurItem && hooks.assignToCurItem(id)) {
            // The drawing gets the row as the assignment left it.
            if (std::unique_ptr<CSbvDox> back = mgr->LoadDox(id, 0, 3))
                dox = std::move(back);
        }
    }
    CSbvDox* added = dox.get();
    dwg->AddDox(std::move(dox));
    return added;
}

bool RemoveNewDox(CSbvDoxEd& editor, const RDoxRef& dox, QString& error)
{
    CSorbelDwg* dwg = editor.GetDwg();
    if (!dwg)
        return false;
    if (dwg->GetID().isEmpty())
        return dwg->DeleteDox(dox.Find(*dwg));
    QString id = dox.GetID();
    if (id.isEmpty()) {
        // Kept while the server did not answer: a doxel still kept was never stored, so it has
        // no row; one stored since goes by the ID it got.
        CSbvDox* kept = dox.Find(*dwg);
        if (!kept)
            return false;
        if (editor.ForgetKeptNew(*kept))
            return dwg->DeleteDox(kept);
        id = kept->GetOwnID();
        if (id.isEmpty())
            return false;
    }
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (std::unique_ptr<CSbvDox> stored = mgr ? mgr->LoadDox(id, 0, 3) : nullptr) {
        // A row that stays keeps its doxel on the drawing.
        if (!mgr->DeleteDoxObj(*stored, error))
            return false;
        if (const auto& hook = GetDoxEdHooks().doxDeleted)
            hook(*stored);
    }
    // The broadcast takes it off every window's drawing; this one may have no listener.
    dwg->DeleteDoxById(id);
    return true;
}

void AnnounceDoxSetChanged()
{
    if (const auto& hook = GetDoxEdHooks().doxSetChanged)
        hook();
}
