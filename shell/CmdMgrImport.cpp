// Drawing import in the program: the one import session, its command, and what it tells the
// open project when pages become drawings.
#include "shell/CmdMgr.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/ImpHooks.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/DlgNmMapList.h"
#include "import/widgets/ImpWnds.h"
#include "model/projects/SbvDwgUpdInfo.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

namespace {

std::unique_ptr<CVrnoImpMgr>& ImpMgrSlot()
{
    static std::unique_ptr<CVrnoImpMgr> mgr;
    return mgr;
}

// The session of the program run, made with its windows on first use.
CVrnoImpMgr& ImpMgr()
{
    std::unique_ptr<CVrnoImpMgr>& mgr = ImpMgrSlot();
    if (!mgr) {
        auto wnds = std::make_unique<CVrnoImpWnds>(GetMainFrame());
        CVrnoImpWnds* shown = wnds.get();
        mgr = std::make_unique<CVrnoImpMgr>(std::move(wnds));
        shown->SetMgr(mgr.get());
    }
    return *mgr;
}

// A drawing of the open project came or went: its lists follow.
void FollowImportedDwgs()
{
    CSbvCmdMgr* cmds = CSbvCmdMgr::Find();
    if (!cmds || cmds->GetCurProjId().isEmpty())
        return;
    cmds->ReloadDwgList();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

}  // namespace

CVrnoImpMgr* FindImpMgr() { return ImpMgrSlot().get(); }

void CMainFrame::AddImportCmds()
{
    m_cmds.On(
        RCmd::BatchImport,
        [](UINT) {
            if (CanLeaveDwgView())
                ImpMgr().StartImport();
        },
        [](RCmdUI& ui) {
            const CVrnoImpMgr* mgr = FindImpMgr();
            ui.Enable(!mgr || !mgr->IsActive());
        });
    m_cmds.On(RCmd::EditNameMappings, [this](UINT) {
        if (!CanLeaveDwgView())
            return;
        CVrnoDlgNmMapList dlg(this);
        dlg.exec();
    });
    m_cmds.On(RCmd::EditTextSubst, [this](UINT) {
        if (!CanLeaveDwgView())
            return;
        CVrnoDlgSubstList dlg(ImpMgr().GetSubstitutions(), this);
        dlg.exec();
    });
}

void InstallImportServices()
{
    RShellHooks& hooks = GetShellHooks();
    hooks.importQueryClose = [] {
        CVrnoImpMgr* mgr = FindImpMgr();
        return !mgr || mgr->CanClose();
    };
    hooks.freeImpMgr = [] { ImpMgrSlot().reset(); };
    RImpHooks& imp = GetImpHooks();
    imp.dwgChanged = [](const CSbvDwgUpdInfo&) { FollowImportedDwgs(); };
    imp.dwgDeleted = [](const QString&) { FollowImportedDwgs(); };
    imp.openProjectId = [] {
        const CSbvCmdMgr* cmds = CSbvCmdMgr::Find();
        return cmds ? cmds->GetCurProjId() : QString();
    };
}
