// The drawing's own writer and reader serve project transfers.
#include "projects/xfer/DwgXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/model/SorbelDwg.h"
#include "projects/records/SbvProj.h"
#include "projects/xfer/SbvProjXfer.h"

// Connects the transfer of a project to the full drawing class. On export a drawing is read from
// the database and writes its content only if that read succeeds; on import the result is turned
// round, 1 from ReadProps becoming 0 for success.
void SetDwgXferHooks(RProjXferHooks& hooks)
{
    hooks.writeDwgContent = [](CRStrmOut& out, const CSbvDwgTag& tag, CSbvStrmMgr& mgr) {
        CSorbelDwg dwg(CSbvProjDBMgr::Get());
        if (CSbvProjDBMgr::Get()->ReadDwg(tag.DocID, dwg) == 1)
            dwg.WriteContent(out, &mgr);
    };
    hooks.importDwg = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        CSorbelDwg dwg(CSbvProjDBMgr::Get());
        dwg.SetProjID(mgr.GetProjId());
        return dwg.ReadProps(in, &mgr, mgr.GetProjFolder()) == 1 ? 0 : 1;
    };
}
