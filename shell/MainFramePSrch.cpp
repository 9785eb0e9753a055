// The pattern search in the program: its start command, and the manager following the open
// project, asked before a project is left or the program closes, freed at exit.
#include "shell/MainFrame.h"

#include "foundation/AppCmds.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlPSrch.h"
#include "search/mgr/PSrchMgr.h"
#include "shell/CmdMgr.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

void CMainFrame::AddPSrchCmds()
{
    m_cmds.On(
        RCmd::PSrchStart,
        [](UINT) {
            if (CPSrchMgr* mgr = CPSrchMgr::Get(true))
                mgr->OnPost(CPSrchMgr::StepStartPatternPick, nullptr);
        },
        [](RCmdUI& ui) {
            const CPSrchMgr* mgr = CPSrchMgr::Get(false);
            ui.SetCheck(mgr && mgr->IsBusy() ? 1 : 0);
            const CSbvViewNotify* notify = CSbvViewNotify::GetHead();
            const bool reviewing = notify && (notify->GetDlgMask() & CPSrchMgr::DlgReview);
            const CSorbelDoc* doc = GetSorbelDoc();
            const bool stored = doc && doc->GetDwg() && !doc->GetDwg()->GetID().isEmpty();
            ui.Enable(reviewing || (ViewNoDlgOpen() && stored) ||
                      (notify && (notify->GetDlgMask() & CPSrchMgr::DlgPatternPick)));
        });
}

void InstallPSrchServices()
{
    RShellHooks& hooks = GetShellHooks();
    // The tools hand the manager their rectangles from the start, for the whole run.
    SetPSrchRects(&PSrchRectsOfMgr());
    SetPSrchNewTrace([](CRTrace& trace) {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->ChooseNewTrace(trace);
        else
            trace.SetDefaults();
    });
    // The manager's notices reach the pattern-search panel of every bar.
    SetPSrchPaneNotify([](int kind, CPSrchPatDef* pattern, CPSrchSearch* search) {
        for (int bar = 0; bar < 4; ++bar)
            if (CRCPnlSet* set = GetBarCPnlSet(bar))
                if (auto* panel = set->GetPanelAs<CRGuiCPnlPSrch>(RCPnlKind::PSrch))
                    panel->OnSearchEvent(kind, pattern, search);
    });
    RDoxEdHooks edHooks = GetDoxEdHooks();
    edHooks.psrchCancel = [] {
        CPSrchMgr* mgr = CPSrchMgr::Get(false);
        return mgr && mgr->OnSearchCommand();
    };
    SetDoxEdHooks(edHooks);
    hooks.psrchQueryClose = [] {
        CPSrchMgr* mgr = CPSrchMgr::Get(false);
        return !mgr || mgr->ConfirmClose();
    };
    hooks.psrchConfirmLeave = [](const QString& projId) {
        CPSrchMgr* mgr = CPSrchMgr::Get(false);
        return !mgr || mgr->ConfirmLeaveProject(projId);
    };
    hooks.psrchSetProject = [](const QString& projId) {
        if (CPSrchMgr* mgr = CPSrchMgr::Get(true))
            mgr->SetProject(projId);
    };
    hooks.freePSrchMgr = [] {
        CPSrchMgr::Close();
    };
}
