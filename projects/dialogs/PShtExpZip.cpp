// The zip backup wizard: the save window, the drawings offered, and the archive written.
#include "projects/dialogs/PShtExpZip.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/Scale.h"
#include "foundation/widgets/SaveFileDlg.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "projects/dialogs/PPgExpZipFlt.h"
#include "projects/dialogs/PPgExpZipSel.h"
#include "projects/dialogs/ProjProgDlg.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDateTime>
#include <QSet>

namespace {

// Backs up a project into one archive with the drawings the user ticks. Run asks for the archive's
// path first and then shows the pages; FillSelList makes the rows and ticks them by use or by
// option. On Finish, accept passes the records from ExportSelected to WriteArchive and keeps the
// result in m_bWritten, which Run returns. The rows point into the caller's drawing list, so that
// list must outlive them.
bool IsDwgInUse(CSbvProjDBMgr& db, const QString& docId, const QSet<QString>& linkTargets)
{
    return db.HasDoxes(docId) || linkTargets.contains(docId) || db.HasIssueLinks(docId) || db.HasDetailScales(docId);
}

}  // namespace

CPShtExpZip::CPShtExpZip(const QString& projId, const QString& desc, const QString& folder, const CSbvDwgTagArray& dwgs,
                         QWidget* parent)
    : QWizard(parent), m_strProjId(projId), m_strDesc(desc), m_strFolder(folder), m_dwgs(dwgs)
{
    setWindowTitle(QStringLiteral("Project Backup and Zip"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    m_pFlt = new CPPgExpZipFlt(*this);
    m_pSel = new CPPgExpZipSel(*this);
    addPage(m_pFlt);
    addPage(m_pSel);
    resize(560, 440);
}

CPShtExpZip::~CPShtExpZip() = default;

bool CPShtExpZip::Run()
{
    if (m_strProjId.isEmpty())
        return false;
    QString start = m_strFolder;
    // Proposes a name in the project's folder: the description "Library" gives
    // "LibraryExport.tpxzip". The text goes through UTF-8 because QString::asprintf reads %s that
    // way.
    AppendPathPart(start, QString::asprintf("%sExport.%s", MakeValidFileName(m_strDesc).toUtf8().constData(), "tpxzip"));
    const QString archive =
        CRSaveFileDlg::Ask(parentWidget(), QStringLiteral("Export and Zip Project as..."), start,
                           QStringLiteral("Project Export/Zip (*.tpxzip);;All files (*)"), QStringLiteral("tpxzip"));
    if (archive.isEmpty())
        return false;
    m_strArchive = archive;
    // Reset before the pages open, so a cancelled wizard returns false even after an earlier
    // successful run.
    m_bWritten = false;
    exec();
    return m_bWritten;
}

void CPShtExpZip::FillSelList()
{
    m_pSel->ClearRows();
    CRGuiList* list = m_pSel->GetList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const bool open = db && db->IsOpen();
    // The link targets matter only when the ticks depend on use. With a closed database the
    // drawings are still listed, but unticked unless m_bSelUnused is on.
    const QSet<QString> targets = open && !m_bSelUnused ? db->CollectHLnkTargets(m_strProjId) : QSet<QString>();
    for (const auto& dwg : m_dwgs) {
        if (dwg->DocID.isEmpty() || dwg->DocFile.isEmpty())
            continue;
        const bool selected = m_bSelUnused || (open && IsDwgInUse(*db, dwg->DocID, targets));
        // The row keeps a plain pointer to the program's own record. The const is cast away only
        // to fit the row's data field, and ExportSelected puts it back.
        auto row = std::make_unique<CRGuiLRowSel>(dwg->Desc, const_cast<CSbvDwgTag*>(dwg.get()), selected);
        row->m_strToolTip = dwg->DocFile;
        list->AddChild(std::move(row));
    }
    m_pSel->GetRoot()->Relayout();
    QApplication::restoreOverrideCursor();
}

// The pointers returned belong to the caller's drawing list and are not to be deleted.
std::vector<const CSbvDwgTag*> CPShtExpZip::ExportSelected() const
{
    std::vector<const CSbvDwgTag*> selected;
    for (int i = 0; i < m_pSel->GetRowCount(); ++i) {
        if (const CRGuiLRowSel* row = m_pSel->GetRow(i); row && row->m_bSelected)
            selected.push_back(static_cast<const CSbvDwgTag*>(row->m_pData));
    }
    return selected;
}

bool CPShtExpZip::WriteArchive(const std::vector<const CSbvDwgTag*>& dwgs)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // The writer reads each record as the database holds it now.
    CSbvDwgTagArray records;
    for (const CSbvDwgTag* dwg : dwgs) {
        auto record = std::make_unique<CSbvDwgTag>();
        // A record that cannot be loaded is left out of the archive's list; without a database the
        // list stays empty.
        if (db && db->LoadDwgTag(dwg->DocID, *record))
            records.push_back(std::move(record));
    }
    const std::unique_ptr<CRProjProgDlg> progress = CreateProjProgressDlg(m_strProjId);
    QString error;
    const int written = CreateExportZip(m_strProjId, &records, m_strArchive, progress.get(), error);
    // Hidden before the error message, so a finished progress window does not stay up beside it.
    progress->Hide();
    if (!written) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, this);
        return false;
    }
    return true;
}

void CPShtExpZip::accept()
{
    // Taken before writing, so a change made meanwhile counts as later than the backup. If writing
    // runs from second 1000 to 1010 and a change comes at 1005, the recorded 1000 still lies
    // before it.
    const std::int64_t started = QDateTime::currentSecsSinceEpoch();
    m_bWritten = WriteArchive(ExportSelected());
    if (m_bWritten) {
        CSbvProjAddlInfo info;
        info.SetBackupTime(m_strProjId, started);
    }
    QWizard::accept();
}
