// The editor's commands that change whole doxels or the window: moving and copying, the trace
// editor, descriptions, the crosshair lines, not-to-scale lengths and the favourite repeat.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "model/doxels/SbvDoxTko.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvFav.h"

namespace {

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
    case RDoxEdCmd::MoveCopy:
        // An annotation in the making may be moved at any time, anything else from a selection.
        if (GetEditAno())
            enable = dwg && OpenDlgBits() == 0;
        else
            enable = dwg && (m_tool == ToolSelect || m_tool == ToolMultSel || m_tool == ToolMove) && selected &&
                     IsReady();
        check = m_tool == ToolMove;
        return true;
    case RDoxEdCmd::EditTrace:
        enable = IsReady() && dwg && (GetSelFlags() & SelTrace) && (TraceToEdit(*this) || EditsTracesTogether(*this));
        return true;
    case RDoxEdCmd::SelectStdTrace:
    case RDoxEdCmd::EasyTrace:
        enable = IsReady() && dwg && (GetSelFlags() & SelTrace);
        return true;
    case RDoxEdCmd::EditDesc:
        enable = IsReady() && selected;
        return true;
    case RDoxEdCmd::Crosshair:
    case RDoxEdCmd::RepeatFav:
        enable = true;
        return true;
    case RDoxEdCmd::EditNts:
        // The lengths dialog comes with the quantity worksheet; without it nothing can open.
        enable = bool(GetDoxEdHooks().openNtsDlg);
        return true;
    case RDoxEdCmd::CreateIssue:
        enable = !IssueDoxIds().isEmpty();
        return true;
    default:
        return false;
    }
}

QString CSbvDoxEd::IssueDoxIds() const
{
    const CSorbelDwg* dwg = GetDwg();
    if (!dwg || !StoredDwg())
        return {};
    QString ids;
    if (m_tool == ToolMultSel) {
        for (const CSbvDox* dox : dwg->GetSelection()) {
            if (!dox->GetOwnID().isEmpty())
                AppendListStr(ids, dox->GetOwnID());
        }
    } else if (const CSbvDox* source = GetSourceDox();
               m_tool == ToolSelect && source && !source->IsEmpty() && source->IsComplete()) {
        ids = source->GetOwnID();
    }
    return ids;
}

bool CSbvDoxEd::OnEditCmd(UINT id)
{
    switch (id) {
    case RDoxEdCmd::MoveCopy: {
        const CSorbelDwg* dwg = GetDwg();
        if (m_tool == ToolMove)
            m_window.PostCommand(RDoxEdCmd::Select);
        else if (m_workDox || (dwg && !dwg->GetSelection().empty()))
            SetTool(ToolMove, id);
        return true;
    }
    case RDoxEdCmd::EditTrace:
        if (EditsTracesTogether(*this))
            EditTraceMulti();
        else if (const CSbvDox* dox = TraceToEdit(*this))
            EditTrace(*dox);
        return true;
    case RDoxEdCmd::SelectStdTrace:
        SelectTrace();
        return true;
    case RDoxEdCmd::EasyTrace:
        EditTraceEasy();
        return true;
    case RDoxEdCmd::EditDesc:
        EditDescription();
        return true;
    case RDoxEdCmd::Crosshair:
        m_window.ToggleCrosshair();
        return true;
    case RDoxEdCmd::EditNts:
        if (CSbvDoxTko* tko = GetEditTko(); tko && GetDoxEdHooks().openNtsDlg)
            GetDoxEdHooks().openNtsDlg(*this, *tko);
        return true;
    case RDoxEdCmd::CreateIssue: {
        const QString ids = IssueDoxIds();
        const CSorbelDwg* dwg = GetDwg();
        if (ids.isEmpty() || !dwg)
            return true;
        const RDoxEdHooks& hooks = GetDoxEdHooks();
        hooks.createIssue(dwg->GetProjID(), ids);
        // The drawing shows the new assignments.
        hooks.doxChanged(nullptr, m_tool == ToolMultSel ? QString() : ids, false);
        return true;
    }
    case RDoxEdCmd::RepeatFav:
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
