// The editor's commands that change whole doxels or the window: moving and copying, the trace
// editor, descriptions, the crosshair lines, not-to-scale lengths and the favourite repeat.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"

namespace {

constexpr UINT kCmdMove = 32804;
constexpr UINT kCmdEditTrace = 32808;
constexpr UINT kCmdSelectTrace = 32809;
constexpr UINT kCmdTraceEasy = 32878;
constexpr UINT kCmdEditDesc = 32810;
constexpr UINT kCmdXHair = 32858;
constexpr UINT kCmdNts = 32873;
constexpr UINT kCmdRepeatFav = 32884;

// A multiple selection with a measurement in it: its traces are edited together.
bool EditsTracesTogether(const CSbvDoxEd& ed)
{
    const CSorbelDwg* dwg = ed.GetDwg();
    return ed.GetTool() == CSbvDoxEd::ToolMultSel && dwg && dwg->FirstSelectedWithTrace() &&
           bool(GetDoxEdHooks().editTraces);
}

// The doxel whose trace the trace editor opens on; none for a multiple selection, whose traces
// are edited together.
const CSbvDox* TraceToEdit(const CSbvDoxEd& ed)
{
    const CSorbelDwg* dwg = ed.GetDwg();
    if (ed.GetTool() == CSbvDoxEd::ToolMultSel && dwg && !dwg->GetSelection().empty())
        return nullptr;
    if (const CSbvDox* work = ed.GetEditDox())
        return work->HasTrace() ? work : nullptr;
    return dwg ? dwg->FirstSelectedWithTrace() : nullptr;
}

}  // namespace

bool CSbvDoxEd::GetEditCmdState(UINT id, bool& enable, bool& check)
{
    const CSorbelDwg* dwg = GetDwg();
    const bool selected = m_workDox || (dwg && !dwg->GetSelection().empty());
    switch (id) {
    case kCmdMove:
        // An annotation in the making may be moved at any time, anything else from a selection.
        if (GetEditAno())
            enable = dwg && OpenDlgBits() == 0;
        else
            enable = dwg && (m_tool == ToolSelect || m_tool == ToolMultSel || m_tool == ToolMove) && selected &&
                     IsReady();
        check = m_tool == ToolMove;
        return true;
    case kCmdEditTrace:
        enable = IsReady() && dwg && (GetSelFlags() & SelTrace) && (TraceToEdit(*this) || EditsTracesTogether(*this));
        return true;
    case kCmdSelectTrace:
    case kCmdTraceEasy:
        enable = IsReady() && dwg && (GetSelFlags() & SelTrace);
        return true;
    case kCmdEditDesc:
        enable = IsReady() && selected;
        return true;
    case kCmdXHair:
    case kCmdRepeatFav:
        enable = true;
        return true;
    case kCmdNts:
        // The lengths dialog comes with the quantity worksheet; without it nothing can open.
        enable = bool(GetDoxEdHooks().openNtsDlg);
        return true;
    default:
        return false;
    }
}

bool CSbvDoxEd::OnEditCmd(UINT id)
{
    switch (id) {
    case kCmdMove: {
        const CSorbelDwg* dwg = GetDwg();
        if (m_tool == ToolMove)
            m_window.PostCommand(32811);
        else if (m_workDox || (dwg && !dwg->GetSelection().empty()))
            SetTool(ToolMove, id);
        return true;
    }
    case kCmdEditTrace:
        if (EditsTracesTogether(*this))
            EditTraceMulti();
        else if (const CSbvDox* dox = TraceToEdit(*this))
            EditTrace(*dox);
        return true;
    case kCmdSelectTrace:
        SelectTrace();
        return true;
    case kCmdTraceEasy:
        EditTraceEasy();
        return true;
    case kCmdEditDesc:
        EditDescription();
        return true;
    case kCmdXHair:
        m_window.ToggleCrosshair();
        return true;
    case kCmdNts:
        if (CSbvDoxTko* tko = GetEditTko(); tko && GetDoxEdHooks().openNtsDlg)
            GetDoxEdHooks().openNtsDlg(*this, *tko);
        return true;
    case kCmdRepeatFav:
        // The kept favourite may be replaced while its annotation starts.
        if (m_favCopy) {
            const std::unique_ptr<CSbvFav> fav = m_favCopy->Clone();
            StartAnoFromFav(*fav, m_favKeepLink != 0);
        }
        return true;
    default:
        return false;
    }
}
