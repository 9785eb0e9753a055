// The frame's batch printing: the manager the notification object owns and the commands that
// reach it (queueing, the configuration, pausing, the status and the worker's advance).
#include "shell/ViewNotify.h"

#include "drawing/print/BchPrtMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "platform/app/CmdTarget.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"

#include <QApplication>

namespace {

enum : UINT {
    CmdAddCurrent = 33294,
    CmdAddViaList = 33295,
    CmdEditDefault = 33296,
    CmdPrintQueue = 33297,
    CmdReview = 33298,
    CmdAdvance = 33299,
};

// The page of the record that the document shows, else its first.
int ShownPage(const CSbvDwgTag& record)
{
    const CSorbelDoc* doc = GetSorbelDoc();
    const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    return dwg && !record.DocID.isEmpty() && dwg->GetID() == record.DocID ? std::max(0, dwg->GetImgPage()) : 0;
}

}  // namespace

CSbvBchPrtMgr* CSbvViewNotify::GetBchPrtMgr(bool create)
{
    if (!m_bchPrt && create) {
        CMainFrame* frame = GetMainFrame();
        // The worker posts its end; the frame turns it into the advance command.
        m_bchPrt = std::make_unique<CSbvBchPrtMgr>(frame, [frame] {
            if (frame)
                frame->PostFrameMsg(RMsg::BchPrtAdvance);
        });
    }
    return m_bchPrt.get();
}

void CSbvViewNotify::EndBchPrt()
{
    m_bchPrt.reset();
    m_bchPrtSel.reset();
}

BOOL CSbvViewNotify::OnBchPrtCmd(UINT id, int code, RCmdUI* ui)
{
    CSbvCmdMgr* cmds = CSbvCmdMgr::Find();
    const bool projOpen = cmds && cmds->IsProjOpen();
    CSbvDwgTag* current = projOpen ? cmds->GetCurDwgRec() : nullptr;
    bool enabled = false;
    switch (id) {
    case CmdAddCurrent:
        enabled = current != nullptr;
        break;
    case CmdAddViaList:
        enabled = projOpen && !cmds->GetDwgs().empty();
        break;
    case CmdEditDefault:
    case CmdPrintQueue:
    case CmdAdvance:
        enabled = true;
        break;
    case CmdReview:
        enabled = m_bchPrt && !m_bchPrt->GetQueue().empty();
        break;
    default:
        break;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui) {
            ui->Enable(enabled);
            if (id == CmdPrintQueue)
                ui->SetCheck(m_bchPrt && !m_bchPrt->IsPaused() ? 1 : 0);
        }
        return TRUE;
    }
    if (!enabled)
        return TRUE;
    switch (id) {
    case CmdAddCurrent:
        if (GetBchPrtMgr(true)->AddJob(*current, ShownPage(*current)))
            QApplication::beep();
        break;
    case CmdAddViaList: {
        // The selection lives until the queuing after the dialog is done.
        const std::unique_ptr<CSbvDwgTagArray> chosen = std::move(m_bchPrtSel);
        GetBchPrtMgr(true)->AddViaList(chosen ? *chosen : cmds->GetDwgs(), cmds->GetCurProjId());
        break;
    }
    case CmdEditDefault:
        GetBchPrtMgr(true)->EditDefaultCnfg(nullptr, true);
        break;
    case CmdPrintQueue: {
        CSbvBchPrtMgr* mgr = GetBchPrtMgr(true);
        mgr->SetPaused(!mgr->IsPaused());
        break;
    }
    case CmdReview:
        m_bchPrt->ShowStatus();
        break;
    case CmdAdvance:
        if (m_bchPrt)
            m_bchPrt->Advance();
        break;
    default:
        break;
    }
    return TRUE;
}
