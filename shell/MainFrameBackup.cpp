// The frame's project backup commands: the project to a ".tpx" file, the project with its
// drawing files to a ".tpxzip" archive, and a project restored from either.
#include "shell/MainFrame.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/SaveFileDlg.h"
#include "projects/dialogs/PShtExpZip.h"
#include "projects/dialogs/ProjProgDlg.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "shell/CmdMgr.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

namespace {

bool CanBackUp()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    return ViewNoDlgOpen() && mgr && !mgr->GetCurProjId().isEmpty();
}

// Pending changes of the open drawing are saved first; false when the user refused.
bool DocAgrees(CMainFrame& frame)
{
    CSorbelDoc* doc = frame.GetActiveDocument();
    return !doc || doc->SaveModified();
}

void BackUpProject(CMainFrame& frame)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    if (!DocAgrees(frame))
        return;
    mgr->LeaveProject(false);
    const CSbvProj& proj = mgr->GetCurProj();
    const QString projId = proj.ProjID;
    QString proposed = proj.Folder;
    const QString name = GetPathFileName(QDir::cleanPath(proj.Folder));
    AppendPathPart(proposed, QString::asprintf("%sExport.%s", name.toUtf8().constData(), "tpx"));
    const QString path = CRSaveFileDlg::Ask(&frame, QStringLiteral("Save project as..."), proposed,
                                            QStringLiteral("Project Export (*.tpx);;All files (*)"), QStringLiteral("tpx"));
    if (path.isEmpty())
        return;
    const std::int64_t started = QDateTime::currentSecsSinceEpoch();
    const std::unique_ptr<CRProjProgDlg> progress = CreateProjProgressDlg(projId);
    // The export is written beside the file and replaces it only when complete: a failure or a
    // cancel keeps the earlier backup.
    const RExportResult result = WriteExportFile(projId, nullptr, path, progress.get());
    progress->Hide();
    switch (result.end) {
    case RExportResult::Written: {
        CSbvProjAddlInfo info;
        info.SetBackupTime(projId, started);
        mgr->ShowBackupDoneHint(path);
        break;
    }
    case RExportResult::Stopped:
        RMessageBox(QStringLiteral("Export canceled"), MB_OK, {}, &frame);
        break;
    case RExportResult::NotCreated:
    case RExportResult::NotReplaced:
        RMessageBox(QStringLiteral("Unable to create file \"%1\"").arg(path), MB_OK | MB_ICONEXCLAMATION, {}, &frame);
        break;
    }
}

void BackUpAndZipProject(CMainFrame& frame)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    if (!DocAgrees(frame))
        return;
    const CSbvProj& proj = mgr->GetCurProj();
    CPShtExpZip sheet(proj.ProjID, proj.Desc, proj.Folder, mgr->GetDwgs(), &frame);
    if (sheet.Run())
        mgr->ShowBackupDoneHint(sheet.GetArchive());
}

void RestoreProject(CMainFrame& frame)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    if (!DocAgrees(frame))
        return;
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.psrchConfirmLeave && !hooks.psrchConfirmLeave(mgr->GetCurProjId()))
        return;
    QString start;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadStr(RPref::FolderProjNew, start);
        if (start.isEmpty())
            start = prefs->GetProjectDir();
    }
    QFileDialog files(&frame, QStringLiteral("Import project..."), start,
                      QStringLiteral("Project Export (*.tpx *.tpxzip);;All files (*)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    files.setDefaultSuffix(QStringLiteral("tpx"));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    mgr->ImportProjectFile(files.selectedFiles().front());
}

}  // namespace

void CMainFrame::AddBackupCmds()
{
    m_cmds.On(RCmd::ProjBackup, [this](UINT) { BackUpProject(*this); }, [](RCmdUI& ui) { ui.Enable(CanBackUp()); });
    m_cmds.On(RCmd::ProjBackupZip, [this](UINT) { BackUpAndZipProject(*this); },
              [](RCmdUI& ui) { ui.Enable(CanBackUp()); });
    m_cmds.On(RCmd::ProjRestore, [this](UINT) { RestoreProject(*this); }, [](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen()); });
}
