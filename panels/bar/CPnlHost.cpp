// The program's own control-panel host over the command manager and the main frame.
#include "panels/bar/CPnlHost.h"

#include "drawing/model/SorbelDwg.h"
#include "foundation/TreeNode.h"
#include "projects/records/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

#include <QGuiApplication>

namespace {

std::unique_ptr<RCPnlHost>& HostSlot()
{
    static std::unique_ptr<RCPnlHost> host;
    return host;
}

CMainFrame* Frame()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    return mgr ? mgr->GetFrame() : nullptr;
}

}  // namespace

RCPnlHost::~RCPnlHost() = default;

bool RCPnlHost::HasFrame() const { return CSbvViewNotify::GetHead() != nullptr; }

bool RCPnlHost::HasCmdMgr() const { return CSbvCmdMgr::Find() != nullptr; }

QString RCPnlHost::GetCurProjId() const
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    return mgr && mgr->IsProjOpen() ? mgr->GetCurProjId() : QString();
}

QString RCPnlHost::GetCurProjKey() const
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!mgr || !mgr->IsProjOpen())
        return {};
    const QString id = mgr->GetCurProjId();
    return id.isEmpty() ? mgr->GetCurProj().RemoteID : id;
}

const CSbvDwgTagArray& RCPnlHost::GetDwgTags() const
{
    // The command manager keeps no drawing list yet.
    static const CSbvDwgTagArray none;
    return none;
}

int RCPnlHost::GetHiddenDwgCount() const { return 0; }

const CSbvDwgTag* RCPnlHost::GetCurDwgTag() const { return nullptr; }

CSorbelDwg* RCPnlHost::GetActiveDwg() const { return nullptr; }

void RCPnlHost::BuildDwgTree(CRTreeNode& tree, bool) const { tree.Clear(); }

bool RCPnlHost::HasCurDox() const
{
    const CSorbelDwg* dwg = GetActiveDwg();
    return dwg && dwg->GetEditDox();
}

void RCPnlHost::Broadcast(int event) { NotifyCtrlPanels(event); }

bool RCPnlHost::CanEdit() const { return ViewCanEdit(); }

bool RCPnlHost::IsShiftDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool RCPnlHost::IsCtrlDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void RCPnlHost::OpenDwg(const QString&) {}

void RCPnlHost::OpenPage(int) {}

void RCPnlHost::PostMainCommand(int id)
{
    if (CMainFrame* frame = Frame())
        frame->PostCommand(UINT(id));
}

void RCPnlHost::PostFocusCommand(int id)
{
    // The frame routes a command through the active view first.
    PostMainCommand(id);
}

void RCPnlHost::FocusBack()
{
    if (CMainFrame* frame = Frame(); frame && frame->GetActiveView())
        frame->GetActiveView()->setFocus();
}

void RCPnlHost::ReapplyDoxFilter() {}

RCPnlHost& GetCPnlHost()
{
    std::unique_ptr<RCPnlHost>& slot = HostSlot();
    if (!slot)
        slot = std::make_unique<RCPnlHost>();
    return *slot;
}

void SetCPnlHost(std::unique_ptr<RCPnlHost> host) { HostSlot() = std::move(host); }
