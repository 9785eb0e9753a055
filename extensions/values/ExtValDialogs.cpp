// The extension value windows in the editor's slots.
#include "extensions/values/ExtValDialogs.h"

#include "editing/editor/DoxEdExtHooks.h"
#include "extensions/values/DlgExtInstFmla.h"
#include "extensions/values/DlgExtInstMult.h"
#include "extensions/values/DlgExtJoist.h"
#include "extensions/values/DlgExtRollDet.h"

void InstallExtValueDialogs()
{
    RDoxEdExtHooks& hooks = GetDoxEdExtHooks();
    hooks.editValues = [](CSbvExtInst& copy, QWidget* owner) { return EditExtInstValues(copy, owner); };
    hooks.showDetails = [](CSbvExtInst& inst, QWidget* owner) { ShowExtDetails(inst, owner); };
    hooks.askJoistOffset = [](double& value, QWidget* owner) { return AskJoistOffset(value, owner); };
    hooks.editMulti = [](const std::vector<const CSbvDox*>& selection, CSbvExtVarDataMap& map, QString& stdId,
                         QWidget* owner) {
        CDlgExtInstMult dlg(owner);
        if (!dlg.LoadSel(selection, map)) {
            DeleteExtVarDataMap(map);
            return false;
        }
        stdId = dlg.GetStdId();
        return true;
    };
}
