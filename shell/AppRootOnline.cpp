// The online services as the composition root fills them.
#include "shell/AppRootOnline.h"

#include "foundation/MsgBox.h"
#include "foundation/Strm.h"
#include "model/projects/SbvDwgTag.h"
#include "online/box/DlgBoxAuth.h"
#include "online/dnld/DnldDoc.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/ftpdlg/DlgFtpSite.h"
#include "online/http/ProxySet.h"
#include "online/httpdlg/DlgProxy.h"
#include "online/mhc/MhcMgr.h"
#include "online/mhcdlg/DlgMHCUser.h"
#include "online/rfi/SbvRfiUpld.h"
#include "model/online/SbvIssue.h"
#include "panels/dialogs/IssueHooks.h"
#include "stores/SbvProjDBMgr.h"
#include "shell/CmdMgr.h"
#include "shell/DnldMultOwner.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/LinkFileHooks.h"
#include "shell/MainFrame.h"
#include "shell/NtfyCheck.h"
#include "shell/PlanroomHooks.h"
#include "shell/ShellHooks.h"
#include "online/svc/DnldDocProps.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QGuiApplication>

// Connects the program's hook tables to the online services: proxy test, link files, folder
// synchroniser, issue upload, FTP sites and plan-room drawings. Running it only stores callables;
// the lambdas that need the command manager, the database or the main frame ask for them at each
// call, so none of these pointers is kept from installation. Without a command manager a hook
// gives false or 0, or does nothing. InstallAppServices empties the service slots before it calls
// this, so a repeated start fills the hooks again.
void InstallOnlineServices()
{
    // The proxy test page lies on the program's web service, whose address is a setting.
    InstallProxyDialog([] {
        const QString base = NtfyServiceBase();
        // An empty setting gives an empty address, not the bare path "/License/ProxyTest.php".
        if (base.isEmpty())
            return QString();
        // Bases "x/svc" and "x/svc/" both become "x/svc/License/ProxyTest.php".
        return base.endsWith('/') ? base + QStringLiteral("License/ProxyTest.php") : base + QStringLiteral("/License/ProxyTest.php");
    });
    GetShellHooks().freeProxySet = FreeProxySet;
    // Plan-room links: their drawings go to the open project, the queue fetches them.
    GetLinkFileHooks().openDnldLink = [](const QString& path, QString& error) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr && mgr->OpenDnldLink(path, error);
    };
    GetShellHooks().dnldMultQueryClose = DnldMultQueryClose;
    GetLinkFileHooks().openPlanLink = [](const QString& path) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        QString error;
        // This hook returns nothing, so the failure has to be reported here, whereas openDnldLink
        // hands its error text to the caller. A failure that leaves the text empty shows no
        // message; the two link hooks below follow the same rule.
        if (mgr && !mgr->OpenPlanLinkFile(path, error) && !error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    };
    GetLinkFileHooks().openPanteraLink = [](const QString& path) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        QString error;
        if (mgr && !mgr->OpenPntraLink(path, error) && !error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    };
    GetLinkFileHooks().openMhcLaunch = [](const QString& path) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        QString error;
        if (mgr && !mgr->OpenMhcLaunch(path, error) && !error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    };
    GetMhcHooks().login = RunMhcLogin;
    // The open project's folder synchroniser.
    RPlanroomHooks& labels = GetPlanroomHooks();
    labels.hasLabelMgr = [] {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr && mgr->GetLabelMgr();
    };
    labels.labelPrepare = [] {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Get())
            mgr->GetLabelMgr();
    };
    labels.labelSync = [](QString& error) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr && mgr->SyncLabelMgr(error);
    };
    labels.labelRebuildFolders = [] {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Get())
            mgr->RebuildLabelFolders();
    };
    labels.labelCompleteUpdate = [] {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Get())
            mgr->CompleteLabelUpdate();
    };
    // An issue of a linked project goes to its web site; the stored copy, stamped, comes back.
    GetIssueHooks().upload = [](const QString&, CSbvIssue& issue, QString& error) {
        // Override cursors stack in Qt, so each set needs its restore. The restore comes before
        // the result is tested, so a failed upload does not leave the wait cursor on.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        CSbvRfiUpld exchange;
        // Only the ID is passed, so changes held just in the caller's object do not reach the
        // upload, and the assignment at the end replaces them with the stored record.
        const bool sent = exchange.Upload(issue.GetID(), error);
        QGuiApplication::restoreOverrideCursor();
        if (!sent)
            return false;
        CSbvIssue stored;
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        // The upload has already succeeded here, so false now means that the stored copy could not
        // be read back, not that nothing was sent. The caller's issue is not overwritten in that
        // case.
        if (!db || !db->GetIssue(issue.GetID(), stored)) {
            error = QStringLiteral("Issue not found");
            return false;
        }
        issue = stored;
        return true;
    };
    // A project's FTP site lists the drawings of its project.
    GetPlanroomHooks().hasFtpSite = [](const QString& projId) {
        QString text;
        // The text is read only to learn whether the project has a site, then dropped.
        return ReadProjFtpSite(projId, text, nullptr);
    };
    GetPlanroomHooks().refreshFromFtp = [](bool force, bool openFirst) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr ? mgr->RefreshFromFtp(force, openFirst) : 0;
    };
    // A plan-room drawing is fetched when it is opened, then copied into the project.
    GetPlanroomHooks().downloadDwg = [](CSbvDwgTag& record) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr ? mgr->DownloadDwg(record) : 0;
    };
    GetPlanroomHooks().copyDwgIntoProj = [](CSbvDwgTag& record) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr ? mgr->CopyDwgIntoProj(record) : 0;
    };
    // A transferred drawing brings the plan-room document it keeps.
    RProjXferHooks xfer = GetProjXferHooks();
    xfer.readDnld = [](CRStrmIn& in, CSbvDwgTag& dwg, CSbvStrmMgrImp&) {
        std::unique_ptr<CSbvDnldDoc> doc = CreateDnldDocFromProps(in);
        if (!doc)
            return false;
        // Ownership of the document moves to the drawing record; when no document could be made,
        // the record is left as it was.
        dwg.SetSource(std::move(doc));
        return true;
    };
    SetProjXferHooks(std::move(xfer));
    // Box links sign in through the desktop's browser.
    CBoxDlgAuth::Install([]() -> QWidget* { return GetMainFrame(); });
    // A project's FTP site: the dialog edits the full text form, the project keeps it.
    CDlgProject::Services& project = CDlgProject::GetServices();
    project.readProjFtpSite = [](const QString& projId, RProjFtpSite& site) {
        CSbvFtpSite stored;
        // A project without a loadable site leaves the caller's structure untouched.
        if (!LoadFtpSite(projId, stored))
            return false;
        stored.WriteText(site.settings, true);
        site.address = stored.Address;
        site.lastRefresh = stored.LastRefresh;
        return true;
    };
    project.editFtpSite = [](RProjFtpSite& site, const CSbvProj& proj) {
        CSbvFtpSite current;
        // The settings text is the form written by WriteText in readProjFtpSite. When it is empty
        // only the address is known, and the other fields keep the defaults of a new site.
        if (!site.settings.isEmpty())
            current.ReadText(site.settings);
        else
            current.Address = site.address;
        // Set after ReadText, so the time kept in the structure wins over whatever the text may
        // have carried.
        current.LastRefresh = site.lastRefresh;
        CDlgFtpSite dialog(GetMainFrame());
        dialog.SetFromSite(current, proj.Desc, proj.Folder, proj.Guid);
        // Cancelling returns before anything is written to site, so the project keeps its former
        // settings.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Text, address and refresh time are written together from the same dialog result, so the
        // separate fields keep matching the text.
        dialog.GetSite().WriteText(site.settings, true);
        site.address = dialog.GetSite().Address;
        site.lastRefresh = dialog.GetSite().LastRefresh;
        return true;
    };
}
