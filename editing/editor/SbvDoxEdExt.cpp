// The extension commands of the document editor: the working measurement's instance runs its
// own commands (its values, the move/rotate tool, the steps of its number variables, its detail
// and riser windows), and the selected measurements' extensions are edited together.
#include "editing/editor/SbvDoxEd.h"

#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxEdExtHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/MsgBox.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/SbvExtInst.h"

#include <QMenu>
#include <QWidget>

RDoxEdExtHooks& GetDoxEdExtHooks() { return RSlotTableOf<RDoxEdExtHooks>::Get(); }

namespace {

bool IsExtCmd(UINT id)
{
    return id == RDoxEdCmd::EditExt || (id >= RDoxEdCmd::ExtFirst && id <= RDoxEdCmd::ExtLast && id != RDoxEdCmd::PnlValue);
}

}  // namespace

RDoxEdExtHost::RDoxEdExtHost(RDoxEdHost& window, int point) : m_window(window), m_point(point) {}

bool RDoxEdExtHost::EditValues(CSbvExtInst& copy)
{
    const auto& edit = GetDoxEdExtHooks().editValues;
    return edit && edit(copy, m_window.GetOwner());
}

void RDoxEdExtHost::ShowDetails(CSbvExtInst& inst)
{
    if (const auto& show = GetDoxEdExtHooks().showDetails)
        show(inst, m_window.GetOwner());
}

std::unique_ptr<RExtMoveTool> RDoxEdExtHost::StartMoveTool(CSbvExtInstMvRt& inst)
{
    return m_window.StartExtMoveTool(inst);
}

std::unique_ptr<RExtRiserDlg> RDoxEdExtHost::OpenRiserDlg(CSbvExtInstRiser& copy)
{
    const auto& open = GetDoxEdExtHooks().openRiserDlg;
    RDoxEdHost* window = &m_window;
    return open ? open(copy, m_point, m_window.GetOwner(), [window] { window->PostCommand(RExtCmd::RiserClosed); }) : nullptr;
}

void RDoxEdExtHost::ShowMessage(const QString& text)
{
    RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, m_window.GetOwner());
}

bool RDoxEdExtHost::AskJoistOffset(double& value)
{
    const auto& ask = GetDoxEdExtHooks().askJoistOffset;
    return ask && ask(value, m_window.GetOwner());
}

void AddExtMenuRows(QMenu& menu, const RExtMenu& items)
{
    for (const RExtMenuItem& item : items) {
        if (!item.Sub.empty()) {
            AddExtMenuRows(*menu.addMenu(item.Text), item.Sub);
            continue;
        }
        QAction* action = menu.addAction(item.Text);
        action->setData(int(item.Id));
        action->setEnabled(item.Enabled != 0);
        action->setCheckable(item.Checked != 0);
        action->setChecked(item.Checked != 0);
    }
}

bool CSbvDoxEd::GetExtCmdState(UINT id, bool& enable)
{
    // Escape gives up a running move/rotate tool even with nothing to undo.
    if (id == RDoxEdCmd::Cancel) {
        const CSbvDoxTko* tko = GetEditTko();
        if (!tko || !tko->GetExtInst() || !tko->GetExtInst()->GetMoveTool())
            return false;
        enable = true;
        return true;
    }
    if (!IsExtCmd(id))
        return false;
    // The move/rotate tool and the values need a measurement with an extension and no dialog
    // in the way; the other commands answer the instance's keys at any time.
    if (id == RDoxEdCmd::EditExt || id == RDoxEdCmd::ExtFirst)
        enable = IsReady() && (GetSelFlags() & SelExt);
    else
        enable = true;
    return true;
}

bool CSbvDoxEd::OnExtCmd(UINT id, int point)
{
    CSbvDoxTko* tko = GetEditTko();
    CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    // Escape gives up a running move/rotate tool before anything else.
    if (id == RDoxEdCmd::Cancel && inst && inst->GetMoveTool())
        id = RExtCmd::MoveCancel;
    if (!IsExtCmd(id))
        return false;
    if (!inst) {
        if (id == RDoxEdCmd::EditExt)
            EditExtMulti();
        return true;
    }
    if (id == RDoxEdCmd::ExtFirst)
        ClearFeedback();
    RDoxEdExtHost host(m_window, point);
    std::unique_ptr<CSbvExtInst> changed;
    int done = 0;
    const int handled = inst->OnMenuCmd(id, changed, done, host);
    if (changed)
        DoAction(std::make_unique<CSbvDoxActTkoExtEdit>(this, *changed));
    if (handled) {
        if (QWidget* owner = GetOwner()) {
            owner->window()->activateWindow();
            owner->setFocus();
        }
    }
    if (done && IsDrawingTool())
        OnCmd(RDoxEdCmd::Select, -1, false);
    m_window.InvalidateDox(GetEditTko(), 0);
    UpdatePanes();
    return true;
}

void CSbvDoxEd::EditExtMulti()
{
    CSorbelDwg* dwg = GetDwg();
    const auto& edit = GetDoxEdExtHooks().editMulti;
    if (!dwg || !edit)
        return;
    // The dialog takes the measurements of the first selected one's template and asks about
    // the rest of the selection.
    const std::vector<const CSbvDox*> selection(dwg->GetSelection().begin(), dwg->GetSelection().end());
    CSbvExtVarDataMap map;
    QString stdId;
    if (edit(selection, map, stdId, GetOwner()))
        DoAction(std::make_unique<CSbvDoxActTkoExtEdit>(this, map, stdId));
}

void CSbvDoxEd::AddExtMenuItems(QMenu& menu)
{
    if (const CSbvDoxTko* tko = GetEditTko(); tko && tko->GetExtInst()) {
        RExtMenu items;
        tko->GetExtInst()->AddMenuItems(items);
        AddExtMenuRows(menu, items);
        return;
    }
    if (m_tool == ToolMultSel)
        AddMenuItem(menu, RDoxEdCmd::EditExt, QStringLiteral("Edit Extension Variables..."));
}
