// The document: opening a drawing from a file or a record, pages, reset and the ask before
// closing.
#include "shell/SorbelDoc.h"

#include "online/mhcdlg/DlgMHCPln.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"
#include "projects/dialogs/DlgDocAutoSave.h"
#include "projects/dialogs/DlgDocCrash.h"
#include "projects/dialogs/DwgCrashGuard.h"
#include "projects/dialogs/DlgDocument.h"
#include "model/projects/SbvProj.h"
#include "projects/widgets/DlgDocScan.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The drawing file's extension in lower case, with its dot ("" without one).
QString DwgFileExt(const CSorbelDwg& dwg)
{
    // QFileInfo::suffix() takes what follows the last dot, so "Plan.Rev2.TIF" gives ".tif".
    // Callers compare with the dot included, and a file without a suffix matches none of their
    // extensions.
    const QString suffix = QFileInfo(dwg.GetVals().File).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// Whether the shown page holds a measurement or annotation, or a detail scale with a name.
bool PageHasDoxOrNamedDetScale(const CSorbelDwg& dwg)
{
    const int page = dwg.GetImgPage();
    for (const auto& dox : dwg.GetDoxs()) {
        if (dox->GetVals().Page == page)
            return true;
    }
    // Detail scales count only when they have a description; an unnamed one on the page does not
    // stop a conversion.
    for (const auto& det : dwg.GetDetScales()) {
        if (det->Page == page && !det->Desc.isEmpty())
            return true;
    }
    return false;
}

// The flag starts at 0, so without a preferences object every setting asked for here counts as
// off.
bool ReadFlag(const QString& name)
{
    int flag = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, flag);
    return flag != 0;
}

// Null stands both for no manager and for a closed database, so callers need a single test.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

// Null as long as there is no main window; callers have to test the result.
CSorbelDoc* GetSorbelDoc()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

CSorbelDoc::CSorbelDoc(CMainFrame& frame) : m_frame(frame), m_history(std::make_unique<CSbvDwgHistory>(*this))
{
    m_cmds.On(RCmd::Back, [this](UINT) { m_history->Back(); }, [this](RCmdUI& ui) { ui.Enable(m_history->CanBack()); });
    m_cmds.On(RCmd::Forward, [this](UINT) { m_history->Forward(); },
              [this](RCmdUI& ui) { ui.Enable(m_history->CanForward()); });
    m_cmds.On(RCmd::FileSave, [this](UINT) {
        if (CanSave())
            OnSaveDocument(m_path);
    }, [this](RCmdUI& ui) { ui.Enable(CanSave()); });
    m_cmds.On(RCmd::SaveAsTiff, [this](UINT) {
        if (!m_dwg || !m_dwg->GetMaySave())
            return;
        // CanSaveAsTiff() is already false for a locked drawing, so this message appears only when
        // the command arrives in spite of the disabled state.
        if (m_dwg->IsConvertLocked()) {
            RMessageBox(QStringLiteral("File is does not have conversion permission"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        SaveAsTiff();
    }, [this](RCmdUI& ui) { ui.Enable(CanSaveAsTiff()); });
    m_cmds.On(RCmd::ConvertToTiff, [this](UINT) { ConvertToTiff(); },
              [this](RCmdUI& ui) { ui.Enable(CanConvertToTiff()); });
}

CSorbelDoc::~CSorbelDoc()
{
    // The view's window must not keep the drawing past the document.
    if (m_dwg && m_frame.GetActiveView())
        m_frame.GetActiveView()->ShowDwg(nullptr);
}

// The frame must have an active view here, because the pointer is dereferenced untested. Code that
// can run without a view asks GetActiveView() itself.
CSorbelVw& CSorbelDoc::GetView() const { return *m_frame.GetActiveView(); }

// With a command manager the closing goes through it, so project, drawing and project list change
// together; without one the document empties itself. The result is TRUE either way.
BOOL CSorbelDoc::OnNewDocument()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find()) {
        mgr->CloseProject();
        mgr->CloseCurDwg();
        mgr->RefreshProjList();
    } else {
        ResetToEmpty();
    }
    return TRUE;
}

// A file the manager already lists is opened with a copy of its tag, ids included; another file
// gets a new tag without a DocID and counts as loose from then on. The copy is needed because
// OpenTag() takes a tag it may change, while the listed one is const.
BOOL CSorbelDoc::OnOpenDocument(const QString& path)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    std::unique_ptr<CSbvDwgTag> tag;
    if (const CSbvDwgTag* listed = mgr ? mgr->FindDwgByFile(path) : nullptr)
        tag = CopyDwgTag(*listed);
    else {
        tag = std::make_unique<CSbvDwgTag>();
        QString desc = GetPathFileName(path);
        StripPathExt(desc);
        tag->Desc = desc;
        tag->DocFile = path;
        const QString suffix = QFileInfo(path).suffix();
        // The suffix keeps its case here: "A101.PDF" gives the type ".PDF".
        tag->DocType = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    }
    if (!OpenTag(*tag))
        return FALSE;
    // Attach() has set the path from the tag's DocFile; the path the caller gave takes its place.
    m_path = path;
    m_history->Add(*tag);
    if (mgr) {
        // A loose file belongs to no project, so the open one is closed before the manager hears
        // of the new drawing.
        if (tag->DocID.isEmpty())
            mgr->CloseProject();
        mgr->OnDwgOpened(tag.get());
    }
    return TRUE;
}

// The new drawing is built and opened in a local pointer and handed to Attach() only when that
// worked. A refused or failed opening returns 0 and leaves the present drawing, path and title as
// they were.
int CSorbelDoc::OpenTag(CSbvDwgTag& tag)
{
    bool deleteDwg = false;
    if (!CheckDwgCrash(tag, deleteDwg, &m_frame)) {
        if (deleteDwg)
            DeleteDwgLater(tag.DocID);
        return 0;
    }
    auto dwg = std::make_unique<CSorbelDwg>(CSbvProjDBMgr::Get());
    dwg->SetDoc(this);
    // Held until the opening ended: a crash while the file is read leaves the marker behind.
    const CSbvDwgCrashGuard guard(tag.DocID);
    if (!dwg->Open(tag, 1))
        return 0;
    Attach(std::move(dwg), tag);
    // Only a stored drawing can be remembered as its project's last one; a loose file has no ids
    // to record.
    if (!tag.DocID.isEmpty() && !tag.ProjID.isEmpty()) {
        if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen())
            db->SetProjPref(tag.ProjID, RProjPref::LastDwgID, tag.DocID, true);
    }
    // A plan room's ".pln" sheet: this program may become the opener of the kind.
    if (QFileInfo(tag.DocFile).suffix().compare(QLatin1String("pln"), Qt::CaseInsensitive) == 0)
        ShowPlnFileDlg(&m_frame);
    return 1;
}

void CSorbelDoc::Attach(std::unique_ptr<CSorbelDwg> dwg, const CSbvDwgTag& tag)
{
    // The view goes straight from the old drawing, alive until then, to the new one: what
    // follows the main window's project sees no moment without one between two drawings.
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && m_dwg)
        mgr->ClearCurTko();
    // Moving the drawing out first makes the reset in DeleteContents() work on an empty pointer,
    // and that is also why the current measurement is cleared above: DeleteContents() skips that
    // step once m_dwg is null. The old drawing is freed when this method returns, after the view
    // has switched.
    const std::unique_ptr<CSorbelDwg> old = std::move(m_dwg);
    DeleteContents();
    // Has to follow DeleteContents(), which sets the flag back to 0.
    m_dwgLoaded = 1;
    m_dwg = std::move(dwg);
    m_path = tag.DocFile;
    m_title = m_dwg->GetVals().Desc.isEmpty() ? tag.Desc : m_dwg->GetVals().Desc;
    m_modified = false;
    UpdateAllViews(HintShowDwg);
}

BOOL CSorbelDoc::LoadPage(int page)
{
    if (!m_dwg || !m_dwg->LoadPage(page, 1))
        return FALSE;
    UpdateAllViews(HintPageLoaded);
    return TRUE;
}

// The view lets go of the drawing before DeleteContents() frees it. Afterwards the document counts
// as loaded though it has no drawing; SaveModified() still does not take it for a loose one, since
// that needs m_dwg.
void CSorbelDoc::ResetToEmpty()
{
    if (m_frame.GetActiveView())
        m_frame.GetActiveView()->ShowDwg(nullptr);
    DeleteContents();
    m_dwgLoaded = 1;
    m_modified = false;
    m_frame.ResetTitle();
    UpdateAllViews(HintShowDwg);
}

// Tells no view: the caller must have detached the view or, as Attach() does, keep the old drawing
// alive until the view has the new one.
void CSorbelDoc::DeleteContents()
{
    // The bars' current measurement is one of the drawing's doxels.
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && m_dwg)
        mgr->ClearCurTko();
    m_dwg.reset();
    m_path.clear();
    m_title.clear();
    m_dwgLoaded = 0;
}

BOOL CSorbelDoc::SaveModified()
{
    // Set before the hint goes out, so a 0 found after it means that something run by the hint
    // refused the leaving.
    m_mayClose = 1;
    UpdateAllViews(HintCanLeave);
    if (!m_mayClose)
        return FALSE;
    // A stored drawing writes its changes as they are made: only a drawing that is not in the
    // project yet is offered for saving.
    const bool loose = m_dwg && m_dwg->GetID().isEmpty() && m_dwgLoaded;
    // AskToSaveSkip silences the question only for an unmodified loose drawing; a modified
    // document is asked about regardless. An unmodified stored drawing passes without a dialog.
    if (!m_modified && (!loose || ReadFlag(RPref::AskToSaveSkip)))
        return TRUE;
    QString desc = m_dwg ? m_dwg->GetVals().Desc : QString();
    if (!m_dwg) {
        desc = GetPathFileName(m_path);
        StripPathExt(desc);
    }
    CDlgDocAutoSave dialog(desc, &m_frame);
    switch (dialog.exec()) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A cancelled or failed save returns FALSE and so stops the closing. A drawing that may
        // not be saved only brings the message, and the closing goes on.
        if (m_dwg && m_dwg->GetMaySave())
            return OnSaveDocument(m_path);
        RMessageBox(QStringLiteral("The drawing must be purchased before it can be saved"), MB_OK | MB_ICONINFORMATION);
        return TRUE;
    case IDNO:
        // With both flags cleared, a second call for the same drawing passes without asking again.
        m_modified = false;
        m_dwgLoaded = 0;
        return TRUE;
    default:
        return TRUE;
    }
}

bool CSorbelDoc::CanSave() const
{
    return ViewNoDlgOpen() && m_dwg && m_dwg->GetMaySave() && (m_dwg->GetID().isEmpty() || m_dwg->GetVals().NoFile);
}

BOOL CSorbelDoc::OnSaveDocument(const QString& path)
{
    // The same conditions as CanSave() apart from the open-dialog test, repeated because
    // SaveModified() calls this method directly.
    if (!m_dwg || !m_dwg->GetMaySave() || (!m_dwg->GetID().isEmpty() && !m_dwg->GetVals().NoFile))
        return FALSE;
    // A plan-room download goes into the project as the plan room describes it.
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && mgr->CanSaveCurDwg(nullptr)) {
        if (!mgr->SaveCurDwgToProj())
            return FALSE;
        // Read after the save, since a loose drawing has no id before it.
        if (CSbvProjDBMgr* db = OpenDb(); db && m_dwg && !m_dwg->GetID().isEmpty())
            db->SetProjPref(m_dwg->GetVals().ProjID, RProjPref::LastDwgID, m_dwg->GetID(), true);
        return TRUE;
    }
    CDlgDocument dialog(&m_frame);
    dialog.SetSaveForm(true);
    dialog.LoadFromDwg(m_dwg.get());
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    dialog.StoreToDwg(*m_dwg);
    if (m_dwg->GetVals().File.isEmpty())
        m_dwg->Vals().File = path;
    QString error;
    if (!StoreDwg(error)) {
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    FollowStored(dialog.GetScanMore());
    return TRUE;
}

// Stores a loose drawing without showing the document dialog, filling an empty file and
// description from the path. A drawing that already has an id, or a project without one, is
// refused.
BOOL CSorbelDoc::StoreIntoProj(const CSbvProj& proj)
{
    if (!m_dwg || !m_dwg->GetID().isEmpty() || proj.ProjID.isEmpty())
        return FALSE;
    RDwgVals& vals = m_dwg->Vals();
    vals.ProjID = proj.ProjID;
    if (vals.File.isEmpty())
        vals.File = m_path;
    if (vals.Desc.isEmpty()) {
        vals.Desc = GetPathFileName(vals.File);
        StripPathExt(vals.Desc);
    }
    QString rel;
    // Without a project folder, or when no relative path can be made, the field is emptied, so no
    // earlier value gets stored.
    vals.RelPath = !proj.Folder.isEmpty() && MakeRelPath(proj.Folder, vals.File, rel) ? rel : QString();
    QString error;
    if (!StoreDwg(error)) {
        // The drawing is still loose after a failed store, so it must not keep naming the project.
        vals.ProjID.clear();
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    FollowStored(false);
    return TRUE;
}

void CSorbelDoc::FollowStored(bool scanMore)
{
    m_path = m_dwg->GetVals().File;
    m_title = m_dwg->GetVals().Desc;
    CSbvDwgTag tag;
    tag.SetFromDwg(m_dwg->GetVals());
    CSbvProj proj;
    // The scan comes before the reload below, so what it adds to the project is there when the
    // list is read again.
    if (CSbvProjDBMgr* db = OpenDb(); scanMore && db && db->GetProj(tag.ProjID, proj))
        CDlgDocScan::ScanAndAdd(proj, &m_frame);
    m_history->Add(tag);
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find()) {
        // The open project's list learns of its new drawing.
        if (mgr->IsProjOpen() && tag.ProjID == mgr->GetCurProjId())
            mgr->ReloadDwgList();
        mgr->OnDwgOpened(&tag);
    }
}

// The id decides between updating the record and adding a new one. On failure the error text may
// be empty; callers then show the server message instead.
BOOL CSorbelDoc::StoreDwg(QString& error)
{
    CSbvProjDBMgr* db = OpenDb();
    if (!m_dwg || !db) {
        error = CSbvProjDBMgr::ServerNotResponding();
        return FALSE;
    }
    if (!m_dwg->GetID().isEmpty()) {
        if (!db->UpdateDwg(*m_dwg, nullptr, error))
            return FALSE;
    } else {
        m_dwg->Vals().PageCntDB = m_dwg->GetPageCount();
        if (!db->AddDwg(*m_dwg, &error))
            return FALSE;
    }
    // Automatic conversion takes only unlocked, unrotated drawings of one page. With AutoCvtPdf
    // on, a one-page "A101.PDF" that is not a raster image is converted, a two-page one is not.
    // The result is not looked at: the record is already stored, so the method still succeeds.
    if (m_dwg->GetPageCount() == 1 && !m_dwg->IsConvertLocked() && m_dwg->GetImgRotation() == 0) {
        const QString ext = QFileInfo(m_dwg->GetVals().File).suffix().toLower();
        const bool pdf = ext == QLatin1String("pdf") && !m_dwg->IsRasterImg() && ReadFlag(RPref::AutoCvtPdf);
        const bool cpc = ext == QLatin1String("cpc") && ReadFlag(RPref::AutoCvtCpc);
        if (pdf || cpc)
            m_dwg->ConvertToTiff(false, nullptr);
    }
    m_modified = false;
    return TRUE;
}

bool CSorbelDoc::CanSaveAsTiff() const
{
    if (!ViewNoDlgOpen() || !m_dwg || !m_dwg->GetMaySave() || m_dwg->IsConvertLocked())
        return false;
    const QString ext = DwgFileExt(*m_dwg);
    // A one-page ".tif" is not offered, while a three-page ".tif" or a one-page ".pdf" is.
    return m_dwg->GetPageCount() > 1 || (ext != QLatin1String(".tif") && ext != QLatin1String(".tiff"));
}

bool CSorbelDoc::SaveAsTiff()
{
    if (!m_dwg)
        return false;
    // completeBaseName() drops only the last suffix: "A1.rev2.pdf" is proposed as "A1.rev2.tif" in
    // the same folder.
    const QFileInfo file(m_dwg->GetVals().File);
    QFileDialog dialog(&m_frame, QStringLiteral("Save as TIFF file"),
                       file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".tif")),
                       QStringLiteral("TIFF Files (*.tif)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("tif"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    // The drawing is tested again because the dialog ran its own event loop, in which the document
    // could have changed.
    if (!m_dwg || !m_dwg->WriteTiffCopy(path)) {
        RMessageBox(QStringLiteral("Unable to write the TIFF file:\n    %1").arg(path), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CSorbelDoc::CanConvertToTiff() const
{
    if (!ViewNoDlgOpen() || !m_dwg || m_dwg->GetID().isEmpty() || m_dwg->GetPageCount() != 1 ||
        m_dwg->IsConvertLocked())
        return false;
    const QString ext = DwgFileExt(*m_dwg);
    return ext == QLatin1String(".cpc") || ext == QLatin1String(".pdf");
}

int CSorbelDoc::ConvertToTiff()
{
    if (!m_dwg || m_dwg->GetID().isEmpty() || m_dwg->GetPageCount() != 1 || m_dwg->IsConvertLocked())
        return 0;
    // Rotation alone does not prevent a conversion; it is refused only when the page also holds
    // doxels or named detail scales.
    if (m_dwg->GetImgRotation() != 0 && PageHasDoxOrNamedDetScale(*m_dwg)) {
        RMessageBox(QStringLiteral("Rotated drawings with measurements, annotations,\nor details scales can't be "
                                   "converted."),
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    return m_dwg->ConvertToTiff(true, nullptr);
}

// The view is called directly, not through a posted event: SaveModified() reads m_mayClose right
// after, and Attach() frees the old drawing soon after. Without a view nothing happens.
void CSorbelDoc::UpdateAllViews(int hint)
{
    if (CSorbelVw* view = m_frame.GetActiveView())
        view->OnUpdate(hint);
}
