// Plan-room drawings fetched when they are opened: the download under a progress window, the
// copy into the project folder, the project chosen by the plan room's project ID, and the
// shown download saved into the project.
#include "shell/CmdMgr.h"

#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/widgets/ProgDlg.h"
#include "foundation/widgets/ProgWorker.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/ProjFileCopy.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnlddlg/DlgDocObs.h"
#include "online/labels/SbvLabelMgr.h"
#include "online/http/ProxySet.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"

#include <QFile>

#include <algorithm>

namespace {

CSbvDnldDoc* DnldSource(const CSbvDwgTag& record) { return dynamic_cast<CSbvDnldDoc*>(record.GetSource()); }

// The name from the plan room, made a plain file name in its cleaned sub-folder.
bool CopyFetchedDwg(const CSbvProj& proj, const CSbvDnldDoc& source, const CSbvDwgTag& record, QString& target)
{
    return CopyFileIntoProjFolder(proj, source.GetSubFolder(), GetPathFileName(source.GetLocalPath()), record.DocFile,
                                  target) != 0;
}

// The record names the copy in the project folder under the plan room's name.
void NameProjCopy(CSbvDwgTag& record, const CSbvDnldDoc& source, const QString& projFolder, const QString& target)
{
    record.Temporary = 0;
    record.Desc = source.Title;
    MakeDwgDescForFile(projFolder, target, record.Desc, record.ProjRelPath);
    record.SetDocFile(target);
}

constexpr int kProgTemplate = 206;
constexpr int kProgBar = 1144;
constexpr int kProgName = 1145;
constexpr int kProgStatus = 1146;

}  // namespace

int CSbvCmdMgr::DownloadDwg(CSbvDwgTag& record)
{
    const CSbvDnldDoc* source = DnldSource(record);
    if (!source)
        return 0;
    // The file name's own extension: the type some plan rooms give is a kind ("spec"), not one.
    const QString temp = MakeTempFile(source->CSbvDnldDoc::GetFileType());
    if (temp.isEmpty())
        return 0;
    // The proxy's password is asked here, never by the worker.
    RNetProxy proxy;
    if (!GetProxySet().ApplyToHttp(proxy, nullptr))
        return 0;
    CRProgDlg progress(kProgTemplate, kProgBar, QStringLiteral("Downloading Drawing"), true);
    progress.SetItemText(kProgName, QStringLiteral("%1 (%2)").arg(source->Title, source->FileName));
    // One run of the drawing's own download: on a worker with a copy of its own (the record's
    // source stays on this thread) while this thread keeps the progress window going.
    RWorkerProgress state;
    const CSbvLabelMgr::FetchFn fetch = [&](QString& error) {
        progress.SetItemText(kProgStatus, QStringLiteral("Sending URL..."));
        std::shared_ptr<CSbvDnldDoc> copy = source->Clone();
        int result = CSbvDnldDoc::DnldFailed;
        RunWithProgress(
            progress, state,
            [&, copy] {
                const RNetProgress sink = [&](qint64 got, qint64 total) {
                    if (total > 0)
                        state.percent = int(got * 100 / total);
                    return !state.cancel.load();
                };
                result = copy->Download(proxy, sink, &state.cancel, temp, error);
                // A server's error page is not a drawing.
                if (result == CSbvDnldDoc::DnldOk && copy->CheckFileHead(temp, error))
                    result = CSbvDnldDoc::DnldFailed;
            },
            [&](int) { progress.SetItemText(kProgStatus, QStringLiteral("Receiving Data...")); });
        // A cancel ends the download, whatever the service answered.
        return state.cancel.load() ? int(CSbvDnldDoc::DnldFailed) : result;
    };
    QString error;
    // A plan room with a session of its own signs in around the download.
    CSbvLabelMgr* labels = GetLabelMgr();
    const bool fetched = labels ? labels->Download(fetch, error) : fetch(error) == CSbvDnldDoc::DnldOk;
    progress.Hide();
    if (!fetched) {
        if (!state.cancel.load() && !error.isEmpty())
            RMessageBox(QString::asprintf("Error downloading drawing \"%s\":\n    %s", record.Desc.toUtf8().constData(),
                                          error.toUtf8().constData()),
                        MB_OK | MB_ICONERROR);
        return 0;
    }
    record.Temporary = 1;
    record.SetDocFile(temp);
    return 1;
}

int CSbvCmdMgr::CopyDwgIntoProj(CSbvDwgTag& record)
{
    const CSbvDnldDoc* source = DnldSource(record);
    QString target;
    if (!source || record.DocFile.isEmpty() || !IsProjOpen() || !CopyFetchedDwg(*m_proj, *source, record, target))
        return 0;
    NameProjCopy(record, *source, m_proj->Folder, target);
    record.SetSource(nullptr);
    if (record.DocID.isEmpty())
        return 1;
    QString error;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); !db || !db->UpdateDwgTag(record, &record.ProjRelPath, error))
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}

int CSbvCmdMgr::SyncDwgWithProj(CSbvDwgTag& record)
{
    const CSbvDnldDoc* source = DnldSource(record);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!source || record.DocFile.isEmpty() || !record.DocID.isEmpty() || !record.MaySave() || !IsProjOpen() ||
        GetCurProjId().isEmpty() || !db || !db->IsOpen())
        return 0;
    QString target;
    if (!CopyFetchedDwg(*m_proj, *source, record, target))
        return 0;
    // The row first: a drawing the project cannot store keeps its fetched file and its source.
    const std::unique_ptr<CSbvDwgTag> row = CopyDwgTag(record);
    NameProjCopy(*row, *source, m_proj->Folder, target);
    row->ProjID = m_proj->ProjID;
    QString error;
    if (!db->AddDwgTag(*row, &row->ProjRelPath, &error)) {
        QFile::remove(target);
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
        return 0;
    }
    // The plan room's settings of the download belong to the project now.
    source->SavePrefs(m_proj->ProjID);
    NameProjCopy(record, *source, m_proj->Folder, target);
    record.ProjID = row->ProjID;
    record.DocID = row->DocID;
    record.RowVersion = row->RowVersion;
    record.SetSource(nullptr);
    if (m_labelMgr)
        m_labelMgr->OnDwgChanged(record);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}

bool CSbvCmdMgr::IsRepostedDwg(const CSbvDwgTag& record)
{
    return record.NewPostDate != 0 && !record.RemoteURL.isEmpty() && !record.DocID.isEmpty() &&
           !record.DocFile.isEmpty() && DnldSource(record);
}

int CSbvCmdMgr::OpenRepostedDwg(CSbvDwgTag& record)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return 0;
    CDlgDocObs dlg(record, *db, GetMainFrame());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    CSbvDwgTag* chosen = dlg.GetChosenDwg();
    // The window showed the earlier post under the file name that is gone now.
    if (const CSorbelDoc* doc = GetSorbelDoc(); doc && doc->GetDwg() && doc->GetDwg()->GetID() == dlg.GetKeptId())
        CloseCurDwg();
    m_dwgs.push_back(dlg.TakeKeptDwg());
    // The new post is fetched whichever was chosen: the project keeps both. A failed fetch was
    // told; the new post's row waits for the next try.
    FetchPlanroomDwg(record, true);
    std::stable_sort(m_dwgs.begin(), m_dwgs.end(), [](const auto& a, const auto& b) {
        return a->Desc.compare(b->Desc, Qt::CaseInsensitive) < 0;
    });
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    const int opened = OpenDwgTag(*chosen, true);
    if (const CSorbelDoc* doc = GetSorbelDoc(); opened && doc && doc->GetDwg())
        dlg.StartCompare(doc->GetDwg()->GetVals().Desc, doc->GetDwg()->GetPageCount(), StartDwgCmp);
    return opened;
}

int CSbvCmdMgr::SelectProjForRemoteId(const QString& remoteId, const QString& desc, QString* folder)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    QString projId, projFolder;
    if (db && db->IsOpen() && !remoteId.isEmpty() && db->FindProjByRemoteId(remoteId, &projId, 0, &projFolder)) {
        if ((IsProjOpen() && GetCurProjId() == projId) || OpenProject(projId, true, false, true, false)) {
            if (folder)
                *folder = projFolder;
            return 1;
        }
    }
    // A project to be: it gets its folder and row when a drawing is saved into it.
    if (IsProjOpen())
        CloseProject();
    ClearCurDwgRec();
    FreeDwgs();
    m_proj->ResetTo(desc, remoteId);
    SetProjLabel(desc);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 0;
}

bool CSbvCmdMgr::CanSaveCurDwg(bool* hasProj) const
{
    const CSorbelDoc* doc = GetSorbelDoc();
    if (!doc || !doc->GetDwg() || !m_curDwg || !m_curDwg->GetSource())
        return false;
    if (!m_curDwg->DocID.isEmpty() && !m_curDwg->Temporary)
        return false;
    if (hasProj)
        *hasProj = !m_curDwg->ProjID.isEmpty();
    return true;
}

int CSbvCmdMgr::SaveCurDwgToProj()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    if (!doc || !doc->GetDwg() || !m_curDwg || !m_curDwg->GetSource() || !m_curDwg->MaySave())
        return 0;
    return AddDnldDwgToProj(*m_curDwg);
}

int CSbvCmdMgr::AddDnldDwgToProj(CSbvDwgTag& record)
{
    const bool made = GetCurProjId().isEmpty();
    if (made && !MakeProjForDwg(record))
        return 0;
    const int saved = SaveDnldDwgToProj(record);
    // The folder synchroniser learns of the project now saved.
    if (made)
        GetLabelMgr();
    return saved;
}

int CSbvCmdMgr::SaveDnldDwgToProj(CSbvDwgTag& record)
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    const CSbvDnldDoc* source = DnldSource(record);
    if (!dwg || !source || !dwg->GetID().isEmpty() || record.DocFile.isEmpty() || GetCurProjId().isEmpty())
        return 0;
    QString target;
    if (!CopyFileIntoProjFolder(*m_proj, source->GetSubFolder(), GetPathFileName(source->GetLocalPath()),
                                record.DocFile, target))
        return 0;
    RDwgVals& vals = dwg->Vals();
    vals.File = target;
    vals.Desc = source->Title;
    vals.RemUrl = source->RemoteFileID;
    vals.Source = source->GetServiceName();
    vals.Type = source->GetFileType();
    vals.DwgNum = source->DrawingNum;
    vals.PostDate = source->GetPostDate();
    MakeDwgDescForFile(m_proj->Folder, target, vals.Desc, vals.RelPath);
    // The plan room's settings of the download belong to the project now.
    source->SavePrefs(m_proj->ProjID);
    const CSbvProj proj = *m_proj;
    if (!doc->StoreIntoProj(proj)) {
        QFile::remove(target);
        vals.File = record.DocFile;
        return 0;
    }
    if (CSbvDwgTag* stored = FindDwgByFile(target)) {
        if (m_labelMgr)
            m_labelMgr->OnDwgChanged(*stored);
        SetCurDwgRec(stored);
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}
