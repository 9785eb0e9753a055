// The drawing's own writer and reader serve project transfers.
#include "stores/xfer/DwgXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

void SetDwgXferHooks(RProjXferHooks& hooks)
{
    // When ReadDwg answers anything but 1, nothing is written for the drawing.
    hooks.writeDwgContent = [](CRStrmOut& out, const CSbvDwgTag& tag, CSbvStrmMgr& mgr) {
        CSorbelDwg dwg(CSbvProjDBMgr::Get());
        if (CSbvProjDBMgr::Get()->ReadDwg(tag.DocID, dwg) == 1)
            dwg.WriteContent(out, &mgr);
    };
    // The hook's answer is the reverse of the reader's: ReadProps' 1 becomes 0, anything else 1.
    // The project ID is set before the reading starts.
    hooks.importDwg = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        CSorbelDwg dwg(CSbvProjDBMgr::Get());
        dwg.SetProjID(mgr.GetProjId());
        return dwg.ReadProps(in, &mgr, mgr.GetProjFolder()) == 1 ? 0 : 1;
    };
}
