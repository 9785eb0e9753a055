// The Pantera folder synchroniser.
#include "online/labels/SbvLabelMgrPntra.h"

#include "online/labels/PntraNodes.h"
#include "online/labels/SbvLabelLink.h"

#include "foundation/Progress.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/http/HttpRequests.h"
#include "online/pntra/PntraMgr.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// Synchronises a project from a single document that holds its folders and drawings together. The
// launch's settings live in m_client, are kept as one preference text, and supply the document's
// URL, the project's id and the drawing to start with. SyncFolders loads the document, opens the
// project, and only then lets CPntraNodeRoot walk it into the manager and the drawings.
const QString kPrefInfo = QStringLiteral("PntraInfcInfo");
constexpr int kProgTemplate = 206;
constexpr int kProgBar = 1144;
constexpr int kStepLine = 1145;

}  // namespace

// The text only decides whether there is a manager; its client stays unfilled until ProjID is set
// and LoadProjPrefs is called.
std::unique_ptr<CSbvLabelMgr> CreatePntraLabelMgr(const QString& projId, CSbvProjDBMgr& db)
{
    QString text;
    if (!db.GetProjPref(projId, kPrefInfo, text, false) || text.isEmpty())
        return nullptr;
    return std::make_unique<CSbvLabelMgrPntra>(&db);
}

CSbvLabelMgrPntra::CSbvLabelMgrPntra(CSbvProjDBMgr* db) : CSbvLabelMgr(db), m_client(std::make_unique<CSbvPntraMgr>()) {}

// Defined here because the header only declares CSbvPntraMgr, and unique_ptr needs the full type
// to delete it.
CSbvLabelMgrPntra::~CSbvLabelMgrPntra() = default;

void CSbvLabelMgrPntra::SetClient(const CSbvPntraMgr& client)
{
    *m_client = client;
    RemoteProjNum = client.ProjectID;
}

void CSbvLabelMgrPntra::LoadProjPrefs()
{
    QString text;
    if (m_db && !ProjID.isEmpty() && m_db->GetProjPref(ProjID, kPrefInfo, text, false))
        m_client->Load(text);
    // Set even when nothing was loaded, so the number always follows the client.
    RemoteProjNum = m_client->ProjectID;
}

void CSbvLabelMgrPntra::SaveProjPrefs()
{
    if (!m_db || ProjID.isEmpty())
        return;
    QString text;
    m_client->Save(text);
    m_db->SetProjPref(ProjID, kPrefInfo, text, false);
}

bool CSbvLabelMgrPntra::SyncFolders(CSbvDwgTagArray& dwgs, QString& error)
{
    std::unique_ptr<RProgress> progress = MakeProgress ? MakeProgress(kProgTemplate, kProgBar) : nullptr;
    Reset();
    if (progress)
        progress->SetItemText(kStepLine, QStringLiteral("Downloading Project Information"));
    const QString url = m_client->ProjectUrl;
    QString reply;
    CSbvHttpProgDlg sink(progress.get());
    // The document is read before the project is opened: a link that fails changes nothing.
    if (!IsSecureOrLoopbackUrl(url) || !HttpGetText(url, reply, {}, progress ? &sink : nullptr)) {
        error = QStringLiteral("Unable to read URL:\n    %1").arg(url);
        return false;
    }
    // A cancelled download returns false with error left as the caller passed it.
    if (progress && !progress->PumpMessages())
        return false;
    CPntraNodeRoot root(*this, dwgs);
    if (!root.LoadText(reply, error))
        return false;

    const bool existing = OpenProject && OpenProject(m_client->ProjectID, QString(), ProjID);
    m_dwgMap.clear();
    if (existing)
        FillDwgMap(dwgs, true, true);
    // Comes after FillDwgMap, so known drawings can be found, and before MarkRemoved, which goes
    // by what the walk has seen.
    root.Walk();
    FillCurProj();
    if (CSbvProj* proj = CurProj ? CurProj() : nullptr) {
        proj->ProjSize = ProjSize;
        proj->ProjType = ProjType;
    }
    MarkRemoved(dwgs);
    if (existing)
        SaveProjPrefs();
    m_dwgMap.clear();

    // A start file named by the launch wins; otherwise the start folder's first drawing is taken,
    // which needs the finished tree.
    StartDwg = m_client->StartFile;
    if (StartDwg.isEmpty())
        StartDwg = FirstDwgOfFolder(m_client->StartFolder);
    return true;
}
