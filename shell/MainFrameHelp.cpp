// The frame's commands of help and of the maker's web pages: the tip of the day, the help
// topics and context help, the web pages, the update check and the notifications, and the two
// focus and refresh commands that the bars and windows send.
#include "shell/MainFrame.h"

#include "foundation/HelpTopic.h"
#include "shell/CmdMgr.h"
#include "shell/ContextHelp.h"
#include "shell/DlgHelpTip.h"
#include "shell/DlgNtfy.h"
#include "shell/NtfyCheck.h"
#include "shell/ShellIds.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/WebPages.h"
#include "foundation/widgets/WndImgLst.h"
#include "shell/XEditPage.h"

#include <QApplication>

namespace {

// The framework's help topics of the Help menu's contents and of everything but context help.
constexpr int kHelpContentsId = 33039;

bool FocusIsIn(const QWidget* control)
{
    const QWidget* focus = QApplication::focusWidget();
    return control && focus && (focus == control || control->isAncestorOf(focus));
}

}  // namespace

void CMainFrame::AddHelpCmds()
{
    for (const RWebPage& page : WebPages())
        m_cmds.On(page.cmd, [](UINT id) { OpenWebPage(id); });
    m_cmds.On(RCmd::TipOfDay, [this](UINT) { ShowTipOfTheDay(this); });
    m_cmds.On(RCmd::HelpIndex, [](UINT) { ShowHelpTopic(kHelpContentsId); });
    m_cmds.On(RCmd::HelpDefault, [](UINT) { ShowHelpTopic(kHelpContentsId); });
    // F1: the topic of what has the keyboard focus, or of its window.
    m_cmds.On(RCmd::ContextHelp, [](UINT) { ShowHelpTopic(HelpIdOf(QApplication::focusWidget())); });
    m_cmds.On(RCmd::HelpUsing, [](UINT) { RContextHelpMode::Start(); });
    // Both need the notification service; a setting without an address switches it off.
    const auto serviceOn = [](RCmdUI& ui) { ui.Enable(!NtfyServiceBase().isEmpty()); };
    m_cmds.On(RCmd::CheckUpdates, [](UINT) { CDlgNtfy::CheckNotifications(true); }, serviceOn);
    m_cmds.On(RCmd::NotifyMessages, [](UINT) { CDlgNtfy::ShowNotifications(); }, serviceOn);
    m_cmds.On(RCmd::FocusBack, [this](UINT) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        if (mgr && (FocusIsIn(mgr->GetDwgCombo()) || FocusIsIn(mgr->GetPageEdit()) || FocusIsIn(mgr->GetProjCtl())))
            m_view->FocusDwg();
    });
    m_cmds.On(RCmd::RefreshCurDwg, [](UINT) { CSbvViewNotify::RefreshCurDwg(); });
}
