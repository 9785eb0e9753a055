// The tool factory: the tool of a type over the next tool.
#include "editing/tools/MsMgr.h"
#include "editing/tools/MsMgrDrag.h"
#include "editing/tools/MsMgrRect.h"
#include "editing/tools/MsMgrX.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "editing/tools/MsMgrXPick.h"

// Maps a tool type number to a newly built tool that sits over the given next tool. The caller
// owns the result, while the next tool is passed on by reference and stays owned elsewhere. Tools
// ask for one another by type, as the rectangle and crosshair tools do when they queue
// TypeDragWnd, so a type needs a case here before it can be built.
std::unique_ptr<CSbvMsMgr> CreateMsMgr(int type, CSbvMsMgr& next)
{
    switch (type) {
    case CSbvMsMgr::TypeXDoxEd: return std::make_unique<CSbvMsMgrXDoxEd>(next);
    case CSbvMsMgr::TypeDragWnd: return std::make_unique<CSbvMsMgrDragWnd>(next);
    case CSbvMsMgr::TypeMultSelRect: return std::make_unique<CSbvMsMgrMultSelRect>(next);
    case CSbvMsMgr::TypePSrchPat: return std::make_unique<CSbvMsMgrPSrchPat>(next);
    case CSbvMsMgr::TypePSrchVw: return std::make_unique<CSbvMsMgrPSrchVw>(next);
    case CSbvMsMgr::TypePtSymDrag: return std::make_unique<CSbvMsMgrPtSymDrag>(next);
    case CSbvMsMgr::TypeXDwgCmp: return std::make_unique<CSbvMsMgrXDwgCmp>(next);
    case CSbvMsMgr::TypeXExtMove: return std::make_unique<CSbvMsMgrXExtMove>(next);
    case CSbvMsMgr::TypeXHLnk: return std::make_unique<CSbvMsMgrXHLnk>(next);
    case CSbvMsMgr::TypeXPSrchRvw: return std::make_unique<CSbvMsMgrXPSrchRvw>(next);
    case CSbvMsMgr::TypeXScale: return std::make_unique<CSbvMsMgrXScale>(next);
    case CSbvMsMgr::TypeZoomRect: return std::make_unique<CSbvMsMgrZoomRect>(next);
    // A type without a case gives null, so the caller must test the result before using it.
    default: return nullptr;
    }
}
