// What the control panels hand to the document editor: a trace and a work-breakdown value for
// the working or selected measurements, and a value of the working measurement's extension.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxEdHost.h"
#include "model/extensions/SbvExtInst.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"

bool CSbvDoxEd::HasTkoToEdit() const
{
    if (GetEditTko())
        return true;
    if (const CSorbelDwg* dwg = GetDwg()) {
        for (const CSbvDox* dox : dwg->GetSelection())
            if (dox->IsTko())
                return true;
    }
    return false;
}

bool CSbvDoxEd::SetTraceFromPanel(const CRTrace& trace)
{
    bool enable = false;
    bool check = false;
    GetCmdState(RDoxEdCmd::SelectStdTrace, enable, check);
    if (!enable || !HasTkoToEdit())
        return false;
    DoAction(std::make_unique<CSbvDoxActTkoTrace>(this, trace, 2));
    return true;
}

bool CSbvDoxEd::SetBrkdnVal(int category, const QString& value)
{
    if (!GetDwg() || !HasTkoToEdit())
        return false;
    DoAction(std::make_unique<CSbvDoxActTkoBrkdnVal>(this, category, value));
    return true;
}

void CSbvDoxEd::SetPnlValue(const QString& name, const CRVar& value, const QString& text)
{
    m_pnlName = name;
    m_pnlText = text;
    m_pnlValue = std::make_unique<CRVar>(value);
    m_window.PostCommand(RDoxEdCmd::PnlValue);
}

void CSbvDoxEd::ApplyPnlValue()
{
    if (!m_pnlValue)
        return;
    const std::unique_ptr<CRVar> value = std::move(m_pnlValue);
    CSbvDoxTko* tko = GetEditTko();
    const auto* inst = tko ? dynamic_cast<const CSbvExtInstFmla*>(tko->GetExtInst()) : nullptr;
    std::unique_ptr<CSbvExtInst> changed = inst ? inst->CopyWithVar(m_pnlName, *value, m_pnlText) : nullptr;
    if (!changed)
        return;
    DoAction(std::make_unique<CSbvDoxActTkoExtEdit>(this, *changed));
    // A value typed while measuring ends the measurement, as the extension's own keys do.
    if (m_workDox && !m_workDox->IsEmpty() && IsDrawingTool())
        OnCmd(RDoxEdCmd::Select, -1, false);
}

void CSbvDoxEd::SelectMarked()
{
    if (!Commit(true, true, false, 1))
        return;
    Reset(true, ToolMultSel);
    if (CSorbelDwg* dwg = GetDwg()) {
        dwg->RestoreSelection();
        m_window.InvalidateAll();
    }
    UpdatePanes();
}
