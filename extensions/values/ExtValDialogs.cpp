// The extension value windows in the editor's slots.
#include "extensions/values/ExtValDialogs.h"

#include "editing/editor/DoxEdExtHooks.h"
#include "extensions/std/ExtStdHooks.h"
#include "extensions/values/DlgExtCopy.h"
#include "extensions/values/DlgExtHelp.h"
#include "extensions/values/DlgExtInstFmla.h"
#include "extensions/values/DlgExtInstRiser.h"
#include "extensions/values/DlgExtInstMult.h"
#include "extensions/values/DlgExtJoist.h"
#include "extensions/values/DlgExtProjDflt.h"
#include "extensions/values/DlgExtRollDet.h"
#include "platform/wintypes.h"
#include "model/extensions/SbvExtMgr.h"
#include "projects/dialogs/DlgProject.h"

#include <QObject>

#include <memory>

// Fills the hook tables of the editor, the templates and the project dialog with functions that
// open the windows. Most of them build a window for the call and keep nothing. The exception is
// the project defaults dialog, which is held between calls: editExtDefaults creates and runs it,
// and saveExtDefaults later stores the values it still holds.
void InstallExtValueDialogs()
{
    RDoxEdExtHooks& hooks = GetDoxEdExtHooks();
    hooks.editValues = [](CSbvExtInst& copy, QWidget* owner) { return EditExtInstValues(copy, owner); };
    hooks.showDetails = [](CSbvExtInst& inst, QWidget* owner) { ShowExtDetails(inst, owner); };
    hooks.openRiserDlg = [](CSbvExtInstRiser& copy, int point, QWidget* owner,
                            std::function<void()> closed) -> std::unique_ptr<RExtRiserDlg> {
        auto dlg = std::make_unique<CDlgExtInstRiser>(copy, point, owner, std::move(closed));
        dlg->Open();
        return dlg;
    };
    hooks.askJoistOffset = [](double& value, QWidget* owner) { return AskJoistOffset(value, owner); };
    hooks.editMulti = [](const std::vector<const CSbvDox*>& selection, CSbvExtVarDataMap& map, QString& stdId,
                         QWidget* owner) {
        CDlgExtInstMult dlg(owner);
        if (!dlg.LoadSel(selection, map)) {
            // A failed load may have put records into the map; they are released here, and stdId
            // stays untouched.
            DeleteExtVarDataMap(map);
            return false;
        }
        stdId = dlg.GetStdId();
        return true;
    };
    RExtHooks& ext = GetExtHooks();
    ext.showHelp = [](const QString& link) { CDlgExtHelp::ShowHelp(link); };
    ext.setHelpText = [](const QString& link) { CDlgExtHelp::SetHelpText(link); };
    ext.helpShown = [] { return CDlgExtHelp::IsShown(); };
    GetExtStdHooks().openCopyWnd = [](CDlgExtStdEditFmla& editor) -> QWidget* {
        auto* window = new CDlgExtCopy(editor);
        window->Open();
        return window;
    };
}

namespace {

// The defaults dialog the project dialog keeps between its runs: made at the first press of its
// button, dropped after a first run that was cancelled and with the project dialog.
struct RKeptProjDflt {
    std::unique_ptr<CDlgExtProjDflt> dlg;
    const QObject* owner = nullptr;  // compared only, never used
};

RKeptProjDflt& KeptProjDflt()
{
    static RKeptProjDflt kept;
    return kept;
}

}  // namespace

void InstallExtProjDfltDialog(std::function<QString()> openProjId, std::function<void(const QStringList&)> changed)
{
    CDlgProject::Services& services = CDlgProject::GetServices();
    services.editExtDefaults = [openProjId, changed](bool newProj, QWidget* parent) {
        RKeptProjDflt& kept = KeptProjDflt();
        // Another parent means another project dialog, whose defaults must not start from values
        // entered under the former one.
        if (kept.dlg && kept.owner != parent)
            kept.dlg.reset();
        const bool first = !kept.dlg;
        if (first) {
            kept.dlg = std::make_unique<CDlgExtProjDflt>(newProj, parent);
            kept.owner = parent;
            if (parent)
                QObject::connect(parent, &QObject::destroyed, [parent] {
                    // A former parent can be destroyed after a newer one has taken over; the check
                    // keeps it from dropping the newer dialog.
                    if (KeptProjDflt().owner == parent) {
                        KeptProjDflt().dlg.reset();
                        KeptProjDflt().owner = nullptr;
                    }
                });
        }
        // Set before every run, because the dialog is kept while the open project may change.
        kept.dlg->m_projId = openProjId ? openProjId() : QString();
        kept.dlg->m_notifyChanged = changed;
        const bool ok = kept.dlg->Run() == IDOK;
        // After a cancelled first run nothing is left for saveExtDefaults to store. A later cancel
        // keeps the dialog, since an earlier run was confirmed.
        if (!ok && first)
            kept.dlg.reset();
        return ok;
    };
    services.saveExtDefaults = [](const QString& projId) {
        RKeptProjDflt& kept = KeptProjDflt();
        // Without a confirmed run there is no dialog, and the project's stored defaults are left
        // alone.
        if (kept.dlg)
            kept.dlg->StoreValues(projId);
    };
}
