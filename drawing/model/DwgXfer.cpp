// The drawing's own writer and reader serve project transfers.
#include "drawing/model/DwgXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/model/SorbelDwg.h"
#include "projects/records/SbvProj.h"
#include "projects/records/SbvProjXfer.h"

// Installs two callbacks that pass a drawing through a temporary CSorbelDwg, out to a transfer
// stream or in from one; a drawing that can't be read adds nothing to the output.
void SetDwgXferHooks(RProjXferHooks& hooks)
{
    hooks.writeDwgContent = [](CRStrmOut& out, const CSbvDwgTag& tag, CSbvStrmMgr& mgr) {
        CSorbelDwg dwg;
        if (CSbvProjDBMgr::Get()->ReadDwg(tag.DocID, dwg) == 1)
            dwg.WriteContent(out, &mgr);
    };
    hooks.importDwg = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        CSorbelDwg dwg;
        dwg.SetProjID(mgr.GetProjId());
        // ReadProps gives 1 for success, the hook 0.
        return dwg.ReadProps(in, &mgr, mgr.GetProjFolder()) == 1 ? 0 : 1;
    };
}
