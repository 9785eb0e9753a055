// The main drawing window: showing and leaving a drawing with its tool windows, links on
// double-click, the Delete key, the wider key map and the drawing-level commands.
#include "drawing/window/WndDwg.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/DlgBirdVw.h"
#include "drawing/window/DlgImgEnh.h"
#include "drawing/window/DropTarget.h"
#include "foundation/MsgBox.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "standards/dialogs/DlgScaleDetList.h"
#include "standards/dialogs/DlgScaleDwg.h"
#include "standards/dialogs/StdScaleStoreDB.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

void SetDwgToolWndHooks(RDwgToolWndHooks hooks) { GetDwgToolWndHooks() = std::move(hooks); }

RDwgToolWndHooks& GetDwgToolWndHooks() { return RSlotTableOf<RDwgToolWndHooks>::Get(); }

namespace {
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

bool BirdsEyeWanted() { return GetBirdVwShow(); }

void NotifyPanes(int value)
{
    if (const auto& hook = GetDwgWndHooks().notifyPanesViewMoved)
        hook(value);
}

}  // namespace

CRWndDwg::CRWndDwg(QWidget* parent) : CRWndDwgLt(parent) { RegisterDropTarget(); }

CRWndDwg::~CRWndDwg() = default;

void CRWndDwg::PostWndCommand(UINT id)
{
    if (const auto& post = GetDwgWndHooks().postFrameCommand)
        post(id);
    else
        PostToSelf(id);
}

void CRWndDwg::PostWndMsg(UINT message, int wParam, void* lParam)
{
    QTimer::singleShot(0, this, [this, message, wParam, lParam] { OnWndMsg(message, wParam, lParam); });
}

int CRWndDwg::OnWndMsg(UINT message, int wParam, void* lParam)
{
    if (message != MsgPanes)
        return -1;
    if (const auto& notify = GetDwgWndHooks().notifyPanesDwgMsg)
        notify(wParam, lParam);
    return 0;
}

void CRWndDwg::SetDwg(CSorbelDwg* dwg)
{
    if (dwg == GetDwg())
        return;
    m_projId = dwg ? dwg->GetProjID() : QString();
    // The enhancement window works on the page it opened for: it stores and goes first.
    if (m_imgEnhDlg)
        m_imgEnhDlg->close();
    CRWndDwgLt::SetDwg(dwg);
    const RDwgToolWndHooks& tools = GetDwgToolWndHooks();
    if (tools.closeBirdsEye)
        tools.closeBirdsEye();
    if (dwg && BirdsEyeWanted())
        PostToSelf(CmdBirdsEye);
    NotifyPanes(0);
    if (tools.followProject)
        tools.followProject(m_projId);
    if (!m_navSource)
        setFocus(Qt::OtherFocusReason);
}

bool CRWndDwg::CanLeave()
{
    const auto& finish = GetDwgToolWndHooks().finishEdits;
    const bool agreed = (!finish || finish(nullptr)) && (!m_editor || m_editor->FinishSubEditor());
    if (!agreed) {
        if (const auto& refuse = GetDwgToolWndHooks().refuseDocClose)
            refuse();
        return false;
    }
    if (GetDwg())
        SaveLastView();
    return true;
}

CDlgDoxList* CRWndDwg::GetDoxListDlg() const { return GetDwgToolWndHooks().doxListDlg(*this); }

CDlgItemTree* CRWndDwg::GetItemTreeDlg() const { return GetDwgToolWndHooks().itemTreeDlg(*this); }

bool CRWndDwg::IsDoxListVisible() const { return GetDwgToolWndHooks().doxListShown(*this); }

bool CRWndDwg::IsItemTreeVisible() const { return GetDwgToolWndHooks().itemTreeShown(*this); }

void CRWndDwg::ShowDoxList() { GetDwgToolWndHooks().toggleDoxList(*this); }

void CRWndDwg::ShowItemTree() { GetDwgToolWndHooks().toggleItemTree(*this); }

void CRWndDwg::ShowInMeasList()
{
    if (!IsDoxListVisible())
        ShowDoxList();
    GetDwgToolWndHooks().syncDoxList(*this);
}

void CRWndDwg::ShowInWorksheet()
{
    if (!IsItemTreeVisible())
        ShowItemTree();
    GetDwgToolWndHooks().syncItemTree(*this);
}

bool CRWndDwg::CanLeaveDwg() { return CanLeave() && (!m_editor || m_editor->AgreeToLeaveDwg()); }

int CRWndDwg::OnDblClk(int x, int y)
{
    CSorbelDwg* dwg = GetDwg();
    if (!NoDlgOpen() || !dwg || !m_editor)
        return 2;
    if (const CSbvDoxTko* tko = m_editor->GetEditTko()) {
        RECT edit;
        if (tko->GetNtsIconRect(GetVwMgr(), edit, false) && edit.Contains(POINT{x, y}))
            PostToSelf(RDoxEdCmd::EditNts);
    }
    const POINT at = GetVwMgr().WndToDwg(x, y);
    auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(
        dwg->HitTestDox(at, GetVwMgr().GetSensitivityImg(), &GetVwMgr(), QStringLiteral("AnoHLnk")));
    if (!link)
        return 2;
    if (const auto& go = GetDwgWndHooks().goToDwg)
        go(link->DstDocID, link->DstView, QString(), 1);
    return 0;
}

void CRWndDwg::RefreshView()
{
    const QSize client = ClientSize();
    GetVwMgr().Reload(client.width(), client.height());
    CRWndDwgLt::UpdateScroll();
    const RDwgToolWndHooks& tools = GetDwgToolWndHooks();
    if (tools.closeBirdsEye)
        tools.closeBirdsEye();
    if (BirdsEyeWanted())
        PostToSelf(CmdBirdsEye);
    NotifyPanes(0);
    if (m_editor)
        m_editor->OnViewChanged();
    if (!m_navSource)
        setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void CRWndDwg::OnViewMoved()
{
    if (const auto& refresh = GetDwgToolWndHooks().refreshBirdsEye)
        refresh();
    NotifyPanes(1);
}

void CRWndDwg::AfterScrollBy(bool fromNavigator)
{
    if (fromNavigator) {
        if (const auto& refresh = GetDwgToolWndHooks().refreshBirdsEye)
            refresh();
    } else {
        NotifyPanes(1);
    }
}

void CRWndDwg::OnDeleteKey()
{
    if (m_editor && m_editor->DeleteSelection())
        return;
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || dwg->GetID().isEmpty())
        return;
    if (!dwg->GetDoxs().empty()) {
        RMessageBox(QStringLiteral("Drawing has measurements and/or annotations.\nIt can't be deleted via the Delete key."),
                    MB_OK, {}, this);
        return;
    }
    if (!ShiftHeld()
        && RMessageBox(QStringLiteral("Are you sure you want to delete this DRAWING\nand all associated information?"),
                       MB_YESNO, {}, this) != IDYES)
        return;
    PostWndCommand(CmdDeleteDwg);
}

bool CRWndDwg::MapKey(int key, int& edCmd, int& wndCmd)
{
    edCmd = 0;
    wndCmd = 0;
    const bool shift = ShiftHeld();
    switch (key) {
    case 9: edCmd = RDoxEdCmd::ExtStepVar2; return true;
    case 32: edCmd = RDoxEdCmd::ExtStepVar1; return true;
    case '1': edCmd = RDoxEdCmd::ExtStepVar3; return true;
    case '2': edCmd = RDoxEdCmd::Add2PtLines; return true;
    case '4': edCmd = RDoxEdCmd::Add2PtRects; return true;
    case 'A': edCmd = RDoxEdCmd::AddPts; return true;
    case 'B': edCmd = RDoxEdCmd::SnapAlternate; return true;
    case 'C': edCmd = RDoxEdCmd::CreateArc; return true;
    case 'E': edCmd = RDoxEdCmd::EditPts; return true;
    case 'I': edCmd = RDoxEdCmd::CreateIssue; return true;
    case 'K': edCmd = shift ? RDoxEdCmd::CrawlAndBack : RDoxEdCmd::Crawl; return true;
    case 'L': edCmd = RDoxEdCmd::AnoLayer; return true;
    case 'M': edCmd = RDoxEdCmd::MoveCopy; return true;
    case 'N': edCmd = RDoxEdCmd::NewTko; return true;
    case 'P': edCmd = RDoxEdCmd::PolarAngles; return true;
    case 'Q': wndCmd = RCmd::BchPrtAddCurrent; return true;
    case 'T': edCmd = shift ? RDoxEdCmd::EditTrace : RDoxEdCmd::SelectStdTrace; return true;
    case 'W': edCmd = RDoxEdCmd::AssignSel; return true;
    case 'X': edCmd = RDoxEdCmd::EditExt; return true;
    case 'Z': edCmd = RDoxEdCmd::EasyTrace; return true;
    case 107:
    case 109:
    case 187:
    case 189: edCmd = RDoxEdCmd::ExtRiser; return true;
    case 113: wndCmd = CmdRename; return true;
    case 0x25 + kExtended: wndCmd = CmdBack; return true;
    case 0x27 + kExtended: wndCmd = CmdForward; return true;
    default: return false;
    }
}

void CRWndDwg::keyPressEvent(QKeyEvent* event)
{
    const int key = KeyCode(*event);
    RDwgToolStack* tools = GetToolStack();
    if (key == 27 && tools && tools->TopType() == ToolDwgCmp) {
        if (const auto& end = GetDwgToolWndHooks().endDwgCmpPick)
            end();
        event->accept();
        return;
    }
    int edCmd = 0, wndCmd = 0;
    if (key && (CRWndDwgLt::MapKey(key, edCmd, wndCmd) || CRWndDwg::MapKey(key, edCmd, wndCmd))) {
        RunKeyCommands(edCmd, wndCmd);
        event->accept();
        return;
    }
    event->ignore();
}

bool CRWndDwg::EndOtherEdits(QWidget* skip)
{
    if (skip != window() && m_editor && !m_editor->EndTool())
        return false;
    const auto& finish = GetDwgToolWndHooks().finishEdits;
    return !finish || finish(skip);
}

void CRWndDwg::RotatePage(int angle)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || angle == GetVwMgr().GetImgRotation())
        return;
    const QSize client = ClientSize();
    GetVwMgr().Rotate(angle, client.width(), client.height());
    if (m_birdVw)
        m_birdVw->OnRotated();
    if (const auto& refresh = GetDwgToolWndHooks().refreshBirdsEye)
        refresh();
    NotifyPanes(0);
    if (CSbvProjDBMgr* db = dwg->GetID().isEmpty() ? nullptr : OpenDb())
        db->SetDwgPageRotation(dwg->GetID(), dwg->GetImgPage(), angle);
    UpdateScroll();
    viewport()->update();
    if (const auto& notify = GetDwgWndHooks().notifyCtrlPanels)
        notify(2);
}

void CRWndDwg::RotateProject(UINT command)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || dwg->GetID().isEmpty() || dwg->GetProjID().isEmpty())
        return;
    const int angle = GetRotateCmdAngle(command, CmdRotateProj0);
    const bool forget =
        RMessageBox(QStringLiteral("Override rotations for previously viewed pages?"), MB_YESNO, {}, this) == IDYES;
    if (CSbvProjDBMgr* db = OpenDb())
        db->SetAllDwgRotation(dwg->GetProjID(), angle, dwg->GetID(), forget);
    RotateAllPages(CmdRotateAll0 + UINT(angle / 90), forget ? 1 : 0);
}

void CRWndDwg::ZoomStep(bool in)
{
    if (const auto& hint = GetDwgWndHooks().showPanZoomHint)
        hint(this);
    const QSize client = ClientSize();
    const bool changed = in ? GetVwMgr().ZoomIn(client.width(), client.height())
                            : GetVwMgr().ZoomOut(client.width(), client.height());
    if (!changed)
        return;
    UpdateScroll();
    viewport()->update();
}

void CRWndDwg::OpenScaleDlg(UINT command)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !EndOtherEdits(nullptr) || !dwg->ConfirmDpiMismatch())
        return;
    if (m_scaleDlg) {
        m_scaleDlg->raise();
        return;
    }
    if (!m_scaleStore)
        m_scaleStore = std::make_unique<CStdScaleStoreDB>();
    if (command == CmdDetScales) {
        auto* dlg = new CDlgScaleDetList(this, m_scaleStore.get(), this);
        m_scaleDlg = dlg;
        dlg->Create();
    } else {
        auto* dlg = new CDlgScaleDwg(this, m_scaleStore.get(), CDlgScaleDwg::IddDwgScale, this);
        // The page's own scale is what the user changes; none starts a new one.
        dlg->SetScale(dwg->GetPageScale());
        if (command != CmdDwgScale)
            dlg->SetFollowUp(int(command));
        m_scaleDlg = dlg;
        dlg->Create();
    }
}

CDlgImgEnh* CRWndDwg::GetImgEnhDlg() const { return m_imgEnhDlg; }

CDlgBirdVw* CRWndDwg::GetBirdsEye() const { return m_birdVw; }

void CRWndDwg::ToggleBirdsEye()
{
    if (m_birdVw)
        m_birdVw->ShowNav(!m_birdVw->isVisible());
    else if (GetDwg())
        m_birdVw = new CDlgBirdVw(*this);
}

void CRWndDwg::CloseBirdsEye()
{
    if (!m_birdVw)
        return;
    m_birdVw->hide();
    m_birdVw->deleteLater();
    m_birdVw = nullptr;
}

void CRWndDwg::RefreshBirdsEye()
{
    if (m_birdVw)
        m_birdVw->Refresh();
}

void CRWndDwg::OpenImgEnh()
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !EndOtherEdits(nullptr) || !dwg->IsRasterImg())
        return;
    if (m_imgEnhDlg) {
        m_imgEnhDlg->raise();
        return;
    }
    m_imgEnhDlg = new CDlgImgEnh(*this, *dwg);
    m_imgEnhDlg->show();
}

void CRWndDwg::AddCommands(RCmdTable& table)
{
    auto dwg = [this] { return GetDwg(); };
    auto projDwg = [this] { return GetDwg() && !GetDwg()->GetProjID().isEmpty(); };
    // Zooming stays free in rectangle mode only while a pattern-search rectangle tool is on top.
    auto zoomFree = [this] {
        const int tool = GetToolStack() ? GetToolStack()->TopType() : 0;
        return (DlgMask() & 0x80) == 0 || tool == ToolPSrchPat || tool == ToolPSrchVw;
    };
    auto editorState = [this](RCmdUI& ui, int command) {
        const RDwgCmdState state = m_editor ? m_editor->UpdateCmd(command) : RDwgCmdState{};
        ui.SetCheck(state.checked);
        ui.Enable(state.enabled);
    };

    // Update-only entries that take precedence over the light window's.
    table.On(CmdUndo, {}, [editorState](RCmdUI& ui) { editorState(ui, CmdEdUndo); });
    table.On(CmdZoomFull, {}, [this, zoomFree](RCmdUI& ui) {
        ui.SetCheck(IsFullView() ? 1 : 0);
        ui.Enable(!IsFullView() && zoomFree());
    });
    table.On(CmdZoomRect, {}, [this](RCmdUI& ui) {
        ui.SetCheck(IsZoomRectTool() ? 1 : 0);
        ui.Enable((DlgMask() & 0x80) == 0 || IsZoomRectTool());
    });

    table.On(
        CmdZoomIn, [this](UINT) { ZoomStep(true); }, [zoomFree](RCmdUI& ui) { ui.Enable(zoomFree()); });
    table.On(
        CmdZoomOut, [this](UINT) { ZoomStep(false); },
        [this, zoomFree](RCmdUI& ui) { ui.Enable(!IsFullView() && zoomFree()); });
    table.On(CmdCopyView, [this](UINT) { QGuiApplication::clipboard()->setImage(RenderView()); });
    table.On(CmdPlaceFav, [this](UINT) { PlacePendingFav(); });
    table.On(CmdFocus, [this](UINT) {
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
    table.On(
        CmdNewDox,
        [this](UINT) {
            if (RDwgEditor* editor = GetDoxEd())
                editor->OnCmd(RDoxEdCmd::NewTko, -1, 0);
        },
        [editorState](RCmdUI& ui) { editorState(ui, RDoxEdCmd::NewTko); });
    table.On(
        CmdDragValues, [](UINT) { SetDoxDragType(DragValue); },
        [](RCmdUI& ui) {
            ui.SetCheck(GetDoxDragType() == DragValue ? 1 : 0);
            ui.Enable(TRUE);
        });
    for (const int type : {int(DragLink), int(DragBdCd)}) {
        table.On(
            type == DragLink ? CmdDragLinks : CmdDragBdCd,
            [projDwg, type](UINT) {
                if (projDwg())
                    SetDoxDragType(type);
            },
            [projDwg, type](RCmdUI& ui) {
                const bool on = projDwg();
                // Links need a project: without one a link drag type falls back to values.
                const int now = GetDoxDragType();
                if (!on && (type == DragLink ? now != DragValue : now == DragBdCd))
                    SetDoxDragType(DragValue);
                ui.SetCheck(GetDoxDragType() == type ? 1 : 0);
                ui.Enable(on);
            });
    }
    for (const UINT id : {UINT(CmdDetScales), UINT(CmdDwgScale)}) {
        table.On(
            id, [this](UINT which) { OpenScaleDlg(which); },
            [dwg](RCmdUI& ui) { ui.Enable(NoDlgOpen() && dwg()); });
    }
    table.On(
        CmdPSrchShow,
        [this](UINT) {
            if (CSorbelDwg* d = GetDwg()) {
                d->SetShowPSrchDox(d->GetShowPSrchDox() ? 0 : 1);
                viewport()->update();
            }
        },
        [dwg](RCmdUI& ui) {
            ui.SetCheck(dwg() && dwg()->GetShowPSrchDox() ? 1 : 0);
            ui.Enable(dwg() != nullptr);
        });
    table.OnRange(
        CmdRotateProj0, CmdRotateProj270, [this](UINT id) { RotateProject(id); },
        [projDwg](RCmdUI& ui) { ui.Enable(NoDlgOpen() && projDwg()); });
    for (const int step : {-1, +1}) {
        table.On(
            step < 0 ? CmdBack : CmdForward,
            [this, step](UINT) {
                const auto& go = GetDwgWndHooks().historyStep;
                if (go && EndOtherEdits(nullptr))
                    go(step);
            },
            [step](RCmdUI& ui) {
                const auto& can = GetDwgWndHooks().historyCanStep;
                ui.Enable(CanEdit() && can && can(step));
            });
    }
    table.On(CmdScaleText, {}, [](RCmdUI& ui) { ui.Enable(TRUE); });
    table.On(
        CmdDoxList, [this](UINT) { ShowDoxList(); },
        [this, projDwg](RCmdUI& ui) {
            ui.Enable(projDwg());
            ui.SetCheck(IsDoxListVisible() ? 1 : 0);
        });
    table.On(
        CmdItemTree, [this](UINT) { ShowItemTree(); },
        [this, projDwg](RCmdUI& ui) {
            ui.Enable(projDwg());
            ui.SetCheck(IsItemTreeVisible() ? 1 : 0);
        });
    table.On(
        CmdBirdsEye, [this](UINT) { ToggleBirdsEye(); },
        [this](RCmdUI& ui) {
            ui.SetCheck(m_birdVw && m_birdVw->isVisible() ? 1 : 0);
            ui.Enable(TRUE);
        });
    table.On(
        CmdImgEnh, [this](UINT) { OpenImgEnh(); },
        [dwg](RCmdUI& ui) {
            ui.SetCheck((DlgMask() & RDlgMaskBits::DlgImgEnh) ? 1 : 0);
            ui.Enable((DlgMask() & 0x85) == 0 && dwg() && dwg()->IsRasterImg());
        });

    CRWndDwgLt::AddCommands(table);
}

BOOL CRWndDwg::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (CRWndDwgLt::OnCmdMsg(id, code, ui))
        return TRUE;
    const auto& tools = GetDwgToolWndHooks().commands;
    return tools ? tools(id, code, ui) : FALSE;
}
