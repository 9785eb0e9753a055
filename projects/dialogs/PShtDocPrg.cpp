// The purge wizard: the candidates under the chosen criteria and the purge of the ticked ones.
#include "projects/dialogs/PShtDocPrg.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiLRow.h"
#include "projects/dialogs/PPgDocPrgFlt.h"
#include "projects/dialogs/PPgDocPrgSel.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QFileInfo>
#include <QSet>

namespace {

// Finds the drawings that no chosen criterion protects and deletes those the user ticked.
// CollectCandidates copies the unprotected ones into m_candidates, and the selection page's rows
// point to records of that type. On Finish, accept calls PurgeSelected, which reads the ticked
// rows, deletes the drawings one by one and tells the host before and after. The database is used
// only while it is open; otherwise OpenDb gives null.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

CPShtDocPrg::CPShtDocPrg(const QString& projId, const CSbvDwgTagArray& dwgs, RHost host, QWidget* parent)
    : QWizard(parent), m_projId(projId), m_dwgs(dwgs), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Purge Unused Drawings"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    m_pFlt = new CPPgDocPrgFlt(*this);
    m_pSel = new CPPgDocPrgSel(*this);
    addPage(m_pFlt);
    addPage(m_pSel);
    resize(560, 440);
}

CPShtDocPrg::~CPShtDocPrg() = default;

// Rebuilds the list from scratch, so pointers into the earlier m_candidates are invalid after this
// call. Without an open database the list is empty and the result 0.
int CPShtDocPrg::CollectCandidates()
{
    m_candidates.clear();
    CSbvProjDBMgr* db = OpenDb();
    if (!db)
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Collected once for the whole project, and only when KeepDoxes will read it.
    const QSet<QString> targets =
        !m_dwgs.empty() && GetFlag(KeepDoxes) ? db->CollectHLnkTargets(m_projId) : QSet<QString>();
    for (const auto& dwg : m_dwgs) {
        const QString& id = dwg->DocID;
        // The lookups and the deletion go by ID, so a record without one is never offered.
        if (id.isEmpty())
            continue;
        // One criterion is enough to keep a drawing. Each flag is tested first, so a criterion
        // that is off costs no database or disk access. With only KeepScales on, a drawing with
        // issue links but no detail scales becomes a candidate.
        const bool kept = (GetFlag(KeepDoxes) && (db->HasDoxes(id) || targets.contains(id))) ||
                          (GetFlag(KeepValidFiles) && !dwg->DocFile.isEmpty() && QFileInfo::exists(dwg->DocFile)) ||
                          (GetFlag(KeepIssues) && db->HasIssueLinks(id)) ||
                          (GetFlag(KeepScales) && db->HasDetailScales(id));
        if (!kept)
            m_candidates.push_back({id, dwg->Desc, dwg->DocFile});
    }
    QApplication::restoreOverrideCursor();
    return int(m_candidates.size());
}

int CPShtDocPrg::PurgeSelected()
{
    CSbvProjDBMgr* db = OpenDb();
    std::vector<RCandidate> chosen;
    // The records are copied before the first deletion, so the loop below does not depend on the
    // rows while callbacks and message boxes run.
    for (int n = 0; n < m_pSel->GetRowCount(); ++n) {
        if (const CRGuiLRowSel* row = m_pSel->GetRow(n); row && row->m_bSelected)
            chosen.push_back(*static_cast<const RCandidate*>(row->m_pData));
    }
    int purged = 0;
    for (const RCandidate& dwg : chosen) {
        // Called before the outcome is known; if the deletion fails, no dwgDeleted follows.
        if (m_host.dwgDeleting)
            m_host.dwgDeleting(dwg.docId);
        QString error;
        // A missing database ends up here for each chosen drawing; error is still empty then, so
        // the general server message is shown.
        if (!db || !db->DeleteDwg(dwg.docId, error, true)) {
            RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR, {}, this);
            continue;
        }
        ++purged;
        if (m_host.dwgDeleted)
            m_host.dwgDeleted(dwg.docId);
        // A file another drawing uses, or one outside the project's folder, stays.
        if (GetFlag(DeleteFiles) && db)
            db->DeleteDwgFileIfFree(dwg.docId, dwg.file);
    }
    // Runs once after the loop, and not at all when nothing was deleted.
    if (purged && m_host.refreshAll)
        m_host.refreshAll();
    return purged;
}

void CPShtDocPrg::accept()
{
    const int purged = PurgeSelected();
    RMessageBox(QString::asprintf("%d drawings purged", purged), MB_OK, {}, this);
    QWizard::accept();
}
