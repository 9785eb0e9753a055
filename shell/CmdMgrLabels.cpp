// The open project's plan-room folder synchroniser: installed from a PlanLink link file, an MHC
// launch file or a Pantera launch file, or made from the project's preferences, synchronised on
// a refresh, its tree stored in the project.
#include "shell/CmdMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/TextFile.h"
#include "foundation/UrlUtil.h"
#include "foundation/widgets/ProgDlg.h"
#include "foundation/widgets/ProgWorker.h"
#include "model/projects/SbvProj.h"
#include "online/http/HttpRequests.h"
#include "online/http/ProxySet.h"
#include "online/labels/SbvLabelMgrMHC.h"
#include "online/labels/SbvLabelMgrPL.h"
#include "online/labels/SbvLabelMgrPntra.h"
#include "online/pntra/PntraMgr.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"

#include <memory>

namespace {

// The link's URL: after the marker, up to the first "-->" after it.
QString PlanLinkUrl(const QString& text)
{
    for (const QLatin1String marker : {QLatin1String("PLNLNK"), QLatin1String("PNLLNK")}) {
        const int at = text.indexOf(marker);
        if (at < 0)
            continue;
        const int start = at + marker.size();
        const int end = text.indexOf(QLatin1String("-->"), start);
        return end < 0 ? QString() : text.mid(start, end - start).trimmed();
    }
    return {};
}

// A synchronisation opens projects: while it runs, the synchroniser stays as it is.
bool g_labelSyncing = false;

constexpr int kSyncTemplate = 443;
constexpr int kSyncFolder = 1005;
constexpr int kSyncStep = 1006;
constexpr int kSyncBar = 1144;

// The text of the URL fetched on a worker while the window stays live; cancelled says whether
// the user stopped it.
bool FetchOnWorker(CRProgDlg& progress, const QString& url, QString& reply, bool& cancelled)
{
    // The proxy's password is asked here, never by the worker.
    RUrlFetchLimits limits;
    if (!GetProxySet().ApplyToHttp(limits.proxy, nullptr)) {
        cancelled = true;
        return false;
    }
    RWorkerProgress state;
    limits.cancel = &state.cancel;
    limits.progress = [&state](qint64 got, qint64 total) {
        if (total > 0)
            state.percent = int(got * 100 / total);
        return !state.cancel.load();
    };
    bool fetched = false;
    QString text;
    cancelled = !RunWithProgress(progress, state, [&] { fetched = HttpGetTextWith(url, limits, text); });
    if (fetched && !cancelled)
        reply = text;
    return fetched && !cancelled;
}

// The plan room's documents come in under the window of the walk; a cancelled walk says nothing.
bool RunSync(CSbvLabelMgr& mgr, CSbvDwgTagArray& dwgs, QString& error)
{
    std::unique_ptr<CRProgDlg> progress;
    bool cancelled = false;
    auto* planLink = dynamic_cast<CSbvLabelMgrPL*>(&mgr);
    if (planLink)
        planLink->ReadUrl = [&](const QString& url, const QString& folder, const QString& step, QString& reply) {
            if (cancelled)
                return false;
            if (!progress)
                progress = std::make_unique<CRProgDlg>(kSyncTemplate, kSyncBar, QStringLiteral("Planroom"), true);
            progress->SetItemText(kSyncFolder, folder);
            progress->SetItemText(kSyncStep, step);
            return FetchOnWorker(*progress, url, reply, cancelled);
        };
    g_labelSyncing = true;
    const bool synced = mgr.SyncFolders(dwgs, error);
    g_labelSyncing = false;
    if (planLink)
        planLink->ReadUrl = nullptr;
    if (cancelled)
        error.clear();
    return synced && !cancelled;
}

// A project last synchronised under another MHC account takes the launch's account only when
// the user agrees; false when the user declined.
bool ConfirmMhcAccount(const CSbvMHCMgr& launch)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    QString projId;
    if (launch.DrNumber.isEmpty() || launch.Requestor.isEmpty() || !db || !db->IsOpen() ||
        !db->FindProjByRemoteId(launch.DrNumber, &projId, 0) || !IsMHCProject(projId, *db))
        return true;
    CSbvLabelMgrMHC stored(db);
    stored.ProjID = projId;
    stored.LoadProjPrefs();
    CSbvMHCMgr& account = stored.Client;
    if (account.Requestor.isEmpty() || account.Requestor == launch.Requestor)
        return true;
    const QString named = account.SavedUser.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(account.SavedUser);
    const QString question = QString::asprintf(
        "The account last used for this project%s\nis not the same as the MHC login account\n\nDo you want to change "
        "the account for\nthis project to the MHC login account\n(Press \"No\" to cancel the refresh from MHC.)",
        named.toUtf8().constData());
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The old account's login goes with it.
    account.Requestor = launch.Requestor;
    account.SavedUser.clear();
    account.SavedPassword.clear();
    stored.SaveProjPrefs();
    return true;
}

}  // namespace

bool CSbvCmdMgr::OpenMhcLaunch(const QString& path, QString& error)
{
    CSbvMHCMgr launch;
    if (!launch.LoadLaunchFile(path, error))
        return false;
    // A parameter the file leaves out is noted by the reader, not a failure.
    error.clear();
    if (!ConfirmMhcAccount(launch))
        return false;
    auto mgr = std::make_unique<CSbvLabelMgrMHC>();
    mgr->SetClient(launch);
    return InstallLabelMgr(std::move(mgr), error);
}

bool CSbvCmdMgr::OpenPlanLinkFile(const QString& path, QString& error)
{
    QString text;
    if (!ReadTextFile(path, text)) {
        error = QStringLiteral("Unable to read file \"%1\"").arg(path);
        return false;
    }
    const QString url = PlanLinkUrl(text);
    if (url.isEmpty()) {
        error = QStringLiteral("Invalid data in \"%1\":\n    %2").arg(path, text.left(200));
        return false;
    }
    return InstallLabelMgr(std::make_unique<CSbvLabelMgrPL>(url), error);
}

bool CSbvCmdMgr::OpenPntraLink(const QString& path, QString& error)
{
    CSbvPntraMgr client;
    if (!client.ParseLaunchFile(path, error))
        return false;
    auto mgr = std::make_unique<CSbvLabelMgrPntra>();
    mgr->SetClient(client);
    return InstallLabelMgr(std::move(mgr), error);
}

void CSbvCmdMgr::OpenLabelMgrUrl()
{
    QString url;
    if (CSbvLabelMgr* mgr = GetLabelMgr(); mgr && mgr->GetProjUrl(url))
        OpenUrl(url);
}

// The synchroniser opens its plan-room project as a link does, and gives that project the plan
// room's information.
void CSbvCmdMgr::BindLabelMgr(CSbvLabelMgr& mgr)
{
    mgr.OpenProject = [this](const QString& remoteId, const QString& name, QString& projId) {
        m_labelMgrRemoteId = remoteId;
        const bool found = SelectProjForRemoteId(remoteId, name, nullptr) != 0;
        projId = GetCurProjId();
        return found;
    };
    mgr.CurProj = [this] { return m_proj.get(); };
    mgr.MakeProgress = [](int templateId, int progressId) -> std::unique_ptr<RProgress> {
        return std::make_unique<CRProgDlg>(templateId, progressId, QStringLiteral("Planroom"), true);
    };
}

bool CSbvCmdMgr::InstallLabelMgr(std::unique_ptr<CSbvLabelMgr> mgr, QString& error)
{
    BindLabelMgr(*mgr);
    const bool synced = RunSync(*mgr, m_dwgs, error);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    if (!synced)
        return false;
    m_labelMgr = std::move(mgr);
    // A project still to be made shows the name the plan room gave it.
    if (!IsProjOpen())
        SetProjLabel(m_proj->Desc);
    // An existing project keeps the tree it was given.
    if (!GetCurProjId().isEmpty())
        CompleteLabelUpdate();
    CSbvDwgTag* start = m_labelMgr->FindStartDwg();
    if (!start && !m_dwgs.empty())
        start = m_dwgs.front().get();
    if (start)
        OpenDwgRecord(*start);
    return true;
}

CSbvLabelMgr* CSbvCmdMgr::GetLabelMgr()
{
    const QString projId = GetCurProjId();
    if (g_labelSyncing || (m_labelMgr && m_labelMgr->ProjID == projId))
        return m_labelMgr.get();
    // The plan room's project still to be made was saved: its synchroniser takes it and keeps
    // its settings there, so that the project stays bound to the plan room.
    if (m_labelMgr && m_labelMgr->ProjID.isEmpty() && !projId.isEmpty() && !m_labelMgrRemoteId.isEmpty() &&
        m_proj->RemoteID == m_labelMgrRemoteId) {
        m_labelMgr->ProjID = projId;
        m_labelMgr->SaveProjPrefs();
        // Its folders and drawings were held in memory only: they are stored with the project.
        StoreLabelTree(*m_labelMgr);
        return m_labelMgr.get();
    }
    // Another project: its own preferences say which synchroniser it has (asked once).
    if (!projId.isEmpty() && (m_labelMgr || m_labelMgrAsked != projId)) {
        m_labelMgr = CreateLabelMgr(projId);
        m_labelMgrAsked = m_labelMgr ? QString() : projId;
        if (m_labelMgr) {
            BindLabelMgr(*m_labelMgr);
            m_labelMgr->LoadFolders(m_dwgs);
        }
    }
    return m_labelMgr && m_labelMgr->ProjID == projId ? m_labelMgr.get() : nullptr;
}

bool CSbvCmdMgr::SyncLabelMgr(QString& error)
{
    CSbvLabelMgr* mgr = GetLabelMgr();
    if (!mgr)
        return false;
    const bool synced = RunSync(*mgr, m_dwgs, error);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return synced;
}

void CSbvCmdMgr::RebuildLabelFolders()
{
    if (CSbvLabelMgr* mgr = GetLabelMgr()) {
        mgr->Reset();
        mgr->LoadFolders(m_dwgs);
    }
}

void CSbvCmdMgr::CompleteLabelUpdate()
{
    CSbvLabelMgr* mgr = GetLabelMgr();
    if (!mgr)
        return;
    StoreLabelTree(*mgr);
    mgr->ShowSummary();
}

void CSbvCmdMgr::StoreLabelTree(CSbvLabelMgr& mgr)
{
    mgr.StoreErrors.clear();
    mgr.StoreNewDrawings(*m_proj);
    mgr.SaveFolders();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    if (!mgr.StoreErrors.isEmpty())
        RMessageBox(mgr.StoreErrors.join(QLatin1Char('\n')), MB_OK | MB_ICONERROR);
}

void CSbvCmdMgr::DetachLabelMgr()
{
    // A synchronisation opens projects on its way: its synchroniser stays until it ends.
    if (g_labelSyncing)
        return;
    m_labelMgrRemoteId.clear();
    m_labelMgrAsked.clear();
    if (!m_labelMgr)
        return;
    // The panels drop their references while the folders still exist.
    const std::unique_ptr<CSbvLabelMgr> gone = std::move(m_labelMgr);
    NotifyLabelsChanged();
}
