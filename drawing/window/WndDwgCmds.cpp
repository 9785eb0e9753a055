// Commands of the light drawing window: zoom, rotation of the page and of all pages, the trace
// legend, page steps, and the editor's command range.
#include "drawing/window/WndDwgLt.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// Gives null both when there is no manager and when its database is not open, so callers need only
// one test before they store or delete rotations.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// Asks the platform for the keys held at the moment of the call, not at the last event Qt
// delivered, so a command that was posted sees Shift as it stands when it runs.
bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

// The ids of a rotation group must be consecutive: first + 3 gives 270. An id below first wraps
// round to a huge unsigned step, fails the test and gives 0, as does one beyond the group, so 0
// does not prove that the id was valid.
int GetRotateCmdAngle(UINT command, UINT first)
{
    const UINT step = command - first;
    return step <= 3 ? int(step) * 90 : 0;
}

// The reverse of GetRotateCmdAngle for the page commands: 180 gives CmdRotate0 + 2. An angle that
// is not an exact quarter turn, such as 360 or -90, falls back to CmdRotate0.
UINT GetRotatePageCmd(int angle)
{
    return CRWndDwgLt::CmdRotate0 + UINT(angle == 90 || angle == 180 || angle == 270 ? angle / 90 : 0);
}

// The table is filled at the first command and not in the constructor, because AddCommands is
// virtual and a call from the base constructor would miss a derived window's entries. The flag is
// set before the call, so a command arriving during the build cannot start a second one.
BOOL CRWndDwgLt::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (!m_cmdsBuilt) {
        m_cmdsBuilt = true;
        AddCommands(m_cmds);
    }
    return m_cmds.Dispatch(id, code, ui);
}

// The command runs from the event loop, after the current handler has returned. If the window is
// destroyed before then, the queued call is dropped. OnCmdMsg is virtual, so commands added by a
// derived window are reached too.
void CRWndDwgLt::PostToSelf(UINT id)
{
    QPointer<CRWndDwgLt> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (self)
                self->OnCmdMsg(id, CN_COMMAND, nullptr);
        },
        Qt::QueuedConnection);
}

void CRWndDwgLt::RotatePage(int angle)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || angle == m_view->GetImgRotation())
        return;
    // The angle is stored per page, and only for a drawing that has an id while the database is
    // open; otherwise the view still turns but nothing is kept.
    if (CSbvProjDBMgr* db = dwg->GetID().isEmpty() ? nullptr : OpenDb())
        db->SetDwgPageRotation(dwg->GetID(), dwg->GetImgPage(), angle);
    const QSize client = ClientSize();
    m_view->Rotate(angle, client.width(), client.height());
    // Runs after the view has turned, since the scroll bars depend on the turned picture.
    UpdateScroll();
    viewport()->update();
}

// Pairs each command with its action and, where given, a handler that sets its check mark and
// enabled state. It runs once per window, so anything that varies must be looked up inside the
// lambdas, as they do with GetDwg().
void CRWndDwgLt::AddCommands(RCmdTable& table)
{
    auto hasDwg = [this] { return GetDwg() != nullptr; };
    // Only the pattern-search and rename dialogs leave rotation free.
    auto rotateFree = [] { return (DlgMask() & ~0x2018) == 0; };

    table.On(CmdUndo, [this](UINT) {
        if (m_editor)
            m_editor->OnCmd(CmdEdUndo, -1, 0);
    });
    table.On(CmdStartup, [](UINT) {});
    table.On(
        CmdLegend,
        [this](UINT) {
            if (CSorbelDwg* dwg = GetDwg()) {
                dwg->ToggleLegend();
                viewport()->update();
            }
        },
        [this](RCmdUI& ui) {
            CSorbelDwg* dwg = GetDwg();
            ui.SetCheck(dwg && dwg->GetLegend() ? 1 : 0);
            ui.Enable(dwg && !dwg->GetID().isEmpty() && !dwg->GetDoxs().empty());
        });
    table.On(
        CmdZoomFull,
        [this](UINT) {
            if (const auto& hint = GetDwgWndHooks().showPanZoomHint)
                hint(this);
            const QSize client = ClientSize();
            m_view->SetFullView(client.width(), client.height());
            UpdateScroll();
            viewport()->update();
        },
        [this](RCmdUI& ui) {
            ui.SetCheck(IsFullView() ? 1 : 0);
            ui.Enable(!IsFullView());
        });
    // A toggle: the command given while the tool is on top pops it again. The Escape key relies on
    // this to end a waiting rectangle. The owner is told in both cases.
    table.On(
        CmdZoomRect,
        [this](UINT) {
            if (IsZoomRectTool()) {
                PopMsMgr();
            } else {
                if (const auto& hint = GetDwgWndHooks().showPanZoomHint)
                    hint(this);
                PushMsMgr(ToolZoomRect);
            }
            if (m_ownerMsg)
                emit ownerNotice(m_ownerMsg, OwnerViewChanged, nullptr);
        },
        [this](RCmdUI& ui) {
            ui.SetCheck(IsZoomRectTool() ? 1 : 0);
            ui.Enable(TRUE);
        });
    // The check mark follows the rotation of the view, that is of the page shown, while the
    // all-pages group below compares the drawing's own rotation. The two can differ when a single
    // page was turned.
    table.OnRange(
        CmdRotate0, CmdRotate270, [this](UINT id) { RotatePage(GetRotateCmdAngle(id, CmdRotate0)); },
        [this, hasDwg, rotateFree](RCmdUI& ui) {
            const int angle = GetRotateCmdAngle(ui.GetID(), CmdRotate0);
            const bool current = hasDwg() && m_view->GetImgRotation() == angle;
            ui.SetCheck(current ? 1 : 0);
            ui.Enable(hasDwg() && !current && rotateFree());
        });
    // The -1 makes RotateAllPages ask the user about the pages' own rotations.
    table.OnRange(
        CmdRotateAll0, CmdRotateAll270, [this](UINT id) { RotateAllPages(id, -1); },
        [this, hasDwg, rotateFree](RCmdUI& ui) {
            const int angle = GetRotateCmdAngle(ui.GetID(), CmdRotateAll0);
            const bool current = hasDwg() && GetDwg()->GetRotation() == angle;
            ui.SetCheck(current ? 1 : 0);
            ui.Enable(hasDwg() && !current && rotateFree());
        });
    table.On(CmdNextPage, [this](UINT) { StepPage(+1); });
    table.On(CmdPrevPage, [this](UINT) { StepPage(-1); });
    table.OnRange(
        CmdEdFirst, CmdEdLast,
        [this](UINT id) {
            if (RDwgEditor* editor = GetDoxEd())
                editor->OnCmd(int(id), -1, 0);
        },
        [this](RCmdUI& ui) {
            RDwgEditor* editor = GetDoxEd();
            // Without an editor a default state is used, so the handler needs no separate branch.
            const RDwgCmdState state = editor ? editor->UpdateCmd(int(ui.GetID())) : RDwgCmdState{};
            ui.SetCheck(state.checked);
            ui.Enable(state.enabled);
        });
}

// A negative override asks the user, 0 keeps the rotations stored for single pages and a positive
// value forgets them without asking. A drawing of one page skips the question.
void CRWndDwgLt::RotateAllPages(UINT command, int override)
{
    CSorbelDwg* dwg = GetDwg();
    const int angle = GetRotateCmdAngle(command, CmdRotateAll0);
    if (!dwg || dwg->GetRotation() == angle)
        return;
    if (dwg->GetPageCount() > 1) {
        bool forget = override > 0;
        if (override < 0)
            forget = RMessageBox(QStringLiteral("Override rotations for previously viewed pages?"), MB_YESNO, {},
                                 this) == IDYES;
        CSbvProjDBMgr* db = dwg->GetID().isEmpty() ? nullptr : OpenDb();
        if (forget && db)
            db->DeleteDwgRotations(dwg->GetID(), dwg->GetPageCount());
    }
    dwg->SetRotation(angle);
    // The page shown is turned by a posted command, so RotatePage stores its new angle only after
    // the old rotations were deleted above.
    PostToSelf(GetRotatePageCmd(angle));
}

// Without Shift a step first scrolls within the page and turns it only from the bottom or top
// edge; with Shift it turns the page at once.
void CRWndDwgLt::StepPage(int step)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    const bool shift = ShiftHeld();
    if (!shift && step > 0 && !m_view->IsAtBottom()) {
        ScrollPageDown();
        return;
    }
    if (!shift && step < 0 && !m_view->IsAtTop()) {
        ScrollPageUp();
        return;
    }
    const int page = dwg->GetImgPage() + step;
    // Pages count from 0: with 3 pages, a step on from page 2 gives 3 and stops here. CanEdit and
    // CanLeave come last, so they are not asked when there is no page to go to.
    if (page < 0 || page >= dwg->GetPageCount() || !CanEdit() || !CanLeave())
        return;
    dwg->LoadPage(page, dwg->GetNotify());
    RefreshView();
    // Stepping back shows the end of the previous page, so that reading upwards continues without
    // a jump.
    if (step < 0 && !shift)
        ScrollToBottom();
}
