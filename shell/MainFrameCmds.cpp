// The frame's commands of the standards and of the bars: standard scales and bid codes, the
// standards lock, standards export and import, and the tool bars shown or hidden from the View
// menu.
#include "shell/MainFrame.h"

#include "extensions/std/DlgExtStdList.h"
#include "extensions/values/ExtDropTarget.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PswdPrompt.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/UserId.h"
#include "shell/ViewNotify.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgBdCdList.h"
#include "standards/dialogs/DlgBrkdnCatList.h"
#include "standards/dialogs/DlgPtSymList.h"
#include "standards/dialogs/DlgStdsImpExp.h"
#include "standards/dialogs/DlgScaleStdList.h"
#include "standards/dialogs/DlgStdSecSetup.h"
#include "standards/dialogs/StdScaleStoreDB.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>

namespace {

void ToggleBar(int bar)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    mgr->ShowBar(bar, !mgr->IsBarVisible(bar));
}

// Shows the bar's state; a bar the variant does not have (the ribbon) stays disabled.
void BarState(RCmdUI& ui, int bar, bool enable)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    const bool exists = mgr && mgr->GetBar(bar);
    ui.Enable(exists && enable);
    ui.SetCheck(exists && mgr->IsBarVisible(bar) ? 1 : 0);
}

bool DwgHasId()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc && doc->GetDwg() && !doc->GetDwg()->GetID().isEmpty();
}

// The open project keeps what its takeoffs computed with the templates it last saw: after they
// changed, the takeoffs are rewritten, the items recomputed and everything shown refreshed.
void EditStdExtensions(CMainFrame& frame)
{
    {
        CDlgExtStdList dlg(&frame);
        CSbvExtDropTarget* drop = nullptr;
        drop = new CSbvExtDropTarget(&dlg, [&dlg, &drop] { dlg.AddDropped(drop->TakeText()); });
        dlg.exec();
    }
    CSbvExtMgr& ext = CSbvExtMgr::Get();
    ext.LoadAll();
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!mgr || !mgr->IsProjOpen() || !db)
        return;
    const QString projId = mgr->GetCurProjId();
    if (!ext.IsStdExtChgCntChanged(projId))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db->ResaveDwgTkos(projId);
    RecalcProjItems(projId);
    ext.StoreStdExtChgCnt(projId);
    QApplication::restoreOverrideCursor();
    frame.PostCommand(RCmd::RefreshAll);
}

void EditStdSecurity(QWidget* parent)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    // Opened with the temporary password of the day, the lock stays open until tomorrow.
    if (lock.GetMode() == CSbvStdSec::ByTempPassword) {
        RMessageBox(QStringLiteral("Standards security is disabled for the rest of the day."), MB_OK, {}, parent);
        return;
    }
    if (!lock.RequestAccess([parent](QString& typed) { return RPasswordPrompt(typed, parent) == 1; }))
        return;
    CDlgStdSecSetup dlg(lock, parent);
    dlg.exec();
}

}  // namespace

void CMainFrame::AddStdsXferCmds()
{
    const auto enable = [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); };
    m_cmds.On(
        RCmd::ExportStds,
        [this](UINT) {
            if (CanLeaveDwgTool())
                CDlgStdsImpExp::ExportStandards(this);
        },
        enable);
    m_cmds.On(
        RCmd::ImportStdsFrom,
        [this](UINT) {
            if (!CanLeaveDwgTool())
                return;
            CDlgStdsImpExp::ImportStandards(this);
            NotifyTracesChanged();
        },
        enable);
    // A ".tsx" drawing record the user chose to import: the command manager holds its path.
    m_cmds.On(
        RCmd::ImportStds,
        [this](UINT) {
            const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
            if (!mgr || mgr->GetStdsFile().isEmpty() || !CanLeaveDwgTool())
                return;
            CDlgStdsImpExp dlg(this);
            dlg.ImportWithDialog(mgr->GetStdsFile());
            NotifyTracesChanged();
        },
        enable);
}

void CMainFrame::AddStdsAndBarCmds()
{
    m_cmds.On(
        RCmd::EditStdScales,
        [this](UINT) {
            if (!CanLeaveDwgTool())
                return;
            CStdScaleStoreDB store;
            CDlgScaleStdList dlg(&store, this);
            dlg.exec();
        },
        [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(
        RCmd::EditStdExts,
        [this](UINT) {
            if (CanLeaveDwgTool())
                EditStdExtensions(*this);
        },
        [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(RCmd::StdSecSetup, [this](UINT) { EditStdSecurity(this); });
    m_cmds.On(
        RCmd::EditStdBidCodes,
        [this](UINT) {
            if (!CanLeaveDwgTool())
                return;
            CDlgBdCdList dlg(this);
            dlg.exec();
        },
        [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    // Also posted by a capture from the drawing: the list then takes the captured pattern.
    m_cmds.On(
        RCmd::EditPtSyms,
        [this](UINT) {
            if (!CanLeaveDwgTool())
                return;
            CDlgPtSymList dlg(this);
            dlg.exec();
            NotifyTracesChanged();
        },
        [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(
        RCmd::EditBrkdnCats,
        [this](UINT) {
            CDlgBrkdnCatList dlg(this);
            if (const CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
                dlg.SetProject(mgr->GetCurProjId(), mgr->GetCurProjDesc());
            dlg.exec();
        },
        [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    AddStdsXferCmds();

    struct RBarCmd {
        UINT id;
        int bar;
    };
    for (const RBarCmd& cmd : {RBarCmd{RCmd::ProjBar, CSbvCmdMgrBar::BarProj}, RBarCmd{RCmd::TkoBar, CSbvCmdMgrBar::BarTko},
                               RBarCmd{RCmd::AnoBar, CSbvCmdMgrBar::BarAno}, RBarCmd{RCmd::ItemBar, CSbvCmdMgrBar::BarItem}}) {
        m_cmds.On(cmd.id, [bar = cmd.bar](UINT) { ToggleBar(bar); }, [bar = cmd.bar](RCmdUI& ui) { BarState(ui, bar, true); });
    }
    m_cmds.On(
        RCmd::PSrchBar, [](UINT) { ToggleBar(CSbvCmdMgrBar::BarPSrch); },
        [](RCmdUI& ui) {
            const bool shown = CSbvCmdMgr::Find() && CSbvCmdMgr::Find()->IsBarVisible(CSbvCmdMgrBar::BarPSrch);
            BarState(ui, CSbvCmdMgrBar::BarPSrch, shown || (ViewNoDlgOpen() && DwgHasId()));
        });
}
