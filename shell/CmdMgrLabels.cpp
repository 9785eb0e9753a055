// The open project's plan-room folder synchroniser: installed from a PlanLink link file or a
// Pantera launch file, or made from the project's preferences, synchronised on a refresh, its tree stored in the project.
#include "shell/CmdMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/TextFile.h"
#include "model/projects/SbvProj.h"
#include "foundation/UrlUtil.h"
#include "foundation/widgets/ProgDlg.h"
#include "online/labels/SbvLabelMgrPL.h"
#include "online/labels/SbvLabelMgrPntra.h"
#include "online/pntra/PntraMgr.h"
#include "shell/ViewNotify.h"

#include <QCursor>
#include <QGuiApplication>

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

bool RunSync(CSbvLabelMgr& mgr, CSbvDwgTagArray& dwgs, QString& error)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CRProgDlg progress(206, 1144, QString(), true);
    mgr.Progress = &progress;
    g_labelSyncing = true;
    const bool synced = mgr.SyncFolders(dwgs, error);
    g_labelSyncing = false;
    mgr.Progress = nullptr;
    QGuiApplication::restoreOverrideCursor();
    return synced;
}

}  // namespace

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
        const bool found = SelectProjForRemoteId(remoteId, name, nullptr) != 0;
        projId = GetCurProjId();
        return found;
    };
    mgr.CurProject = [this] { return m_proj.get(); };
}

bool CSbvCmdMgr::InstallLabelMgr(std::unique_ptr<CSbvLabelMgr> mgr, QString& error)
{
    BindLabelMgr(*mgr);
    const bool synced = RunSync(*mgr, m_dwgs, error);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    if (!synced)
        return false;
    m_labelMgr = std::move(mgr);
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
    // Another project: its own preferences say which synchroniser it has (asked once).
    if (!projId.isEmpty() && (m_labelMgr || m_labelMgrAsked != projId)) {
        m_labelMgr = CreateLabelMgr(projId);
        m_labelMgrAsked = m_labelMgr ? QString() : projId;
        if (m_labelMgr)
            BindLabelMgr(*m_labelMgr);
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
    mgr->StoreErrors.clear();
    mgr->StoreNewDrawings(*m_proj);
    mgr->SaveFolders();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    if (!mgr->StoreErrors.isEmpty())
        RMessageBox(mgr->StoreErrors.join(QLatin1Char('\n')), MB_OK | MB_ICONERROR);
    mgr->ShowSummary();
}
