// The drawing list dialog's records and the texts of their cells.
#include "panels/dialogs/DwgLstRecMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "stores/SbvProjDBMgr.h"

#include <algorithm>

namespace {

// Supplies the drawing grid with its rows and turns each cell into text and back. Load fills the
// rows from the project database and sorts them by the text keys made here; the data source then
// reads the record at m_nRecord for each cell. A selection mark changes only the row in memory,
// while Hidden and Spec go through StoreFlag, which writes the database first and the row after
// it. Choices from the row menu are not carried out here but posted to the dialog with the
// record's index.
QString FolderOf(const CSbvDwgTag& dwg)
{
    QString folder = dwg.DocFile;
    StripPathName(folder);
    return folder;
}

// A set flag gets the smaller key, so an ascending sort puts the flagged drawings first.
QString FlagKey(bool flag) { return flag ? QStringLiteral("0") : QStringLiteral("1"); }

QString DwgSortKey(const CSbvDwgTag& dwg, int field)
{
    switch (field) {
    case RDwgLstField::Sel: return FlagKey(dwg.Selected != 0);
    case RDwgLstField::Desc: return dwg.Desc.toUpper();
    case RDwgLstField::Folder: return FolderOf(dwg).toUpper();
    case RDwgLstField::Takeoff: return FlagKey(dwg.Marked != 0);
    case RDwgLstField::Hidden: return FlagKey(dwg.Hidden != 0);
    case RDwgLstField::Spec: return FlagKey(dwg.IsSpec != 0);
    // Keys are compared as text, so numbers are padded to a fixed width: 9 pages gives a key that
    // sorts before 12 because a space comes before "1". Unpadded, "12" would come before "9".
    case RDwgLstField::Pages: return QString::asprintf("%8d", dwg.PageCount);
    case RDwgLstField::Status: return QString::asprintf("%2d", dwg.GetStatus());
    default: return {};
    }
}

}  // namespace

// --- data source ------------------------------------------------------------------------------

CSbvDwgTag* CRGuiDSrcDwg::Current() const { return m_records.At(m_nRecord); }

// The position in the array is the status code, so the order of the texts must not change. Codes
// outside 0 to 8 give an empty string, and the cell then has no tooltip.
QString CRGuiDSrcDwg::StatusText(int status)
{
    static const char* const texts[] = {"No local copy of drawing",
                                        "No local copy of obsolete drawing",
                                        "Unsaved local copy of drawing",
                                        "Drawing in project without takeoff",
                                        "Drawing in project With takeoff",
                                        "Drawing is obsolete",
                                        "Drawing WITH TAKEOFF is obsolete",
                                        "Drawing deleted on planroom",
                                        "Drawing WITH TAKEOFF deleted on planroom"};
    return status >= 0 && status < int(std::size(texts)) ? QString::fromLatin1(texts[status]) : QString();
}

void CRGuiDSrcDwg::GetText(CRGui* element, QString& text)
{
    const CSbvDwgTag* dwg = Current();
    if (!dwg) {
        text.clear();
        return;
    }
    switch (element->GetFieldId()) {
    case RDwgLstField::Sel: text = YesNoText(dwg->Selected != 0); break;
    // The cell shows a picture, so its text is the picture's number; sorting uses GetStatus()
    // instead.
    case RDwgLstField::Status: text = QString::asprintf("%d", GetCPnlHost().GetDwgStatusImage(*dwg)); break;
    case RDwgLstField::Desc: text = dwg->Desc; break;
    case RDwgLstField::Folder: text = FolderOf(*dwg); break;
    case RDwgLstField::Takeoff: text = YesNoText(dwg->Marked != 0); break;
    case RDwgLstField::Hidden: text = YesNoText(dwg->Hidden != 0); break;
    case RDwgLstField::Spec: text = YesNoText(dwg->IsSpec != 0); break;
    case RDwgLstField::Pages: text = dwg->PageCount ? QString::asprintf("%d", dwg->PageCount) : QString(); break;
    default: text.clear(); break;
    }
}

// Only three columns accept input; false for the others leaves the record as it was. The answer
// for Hidden and Spec is that of StoreFlag, so a change the database refuses is refused in the
// cell too.
bool CRGuiDSrcDwg::PutText(CRGui* element, const QString& text, QString&, QString&)
{
    CSbvDwgTag* dwg = Current();
    if (!dwg)
        return false;
    const int field = element->GetFieldId();
    switch (field) {
    case RDwgLstField::Sel:
        // The mark lives in the row only and is not written to the database. The notification is
        // posted so that the dialog can update its buttons.
        dwg->Selected = IsYesText(text) ? 1 : 0;
        if (CRGuiRoot* root = element->GetRoot())
            root->PostNotify(NotifyMarks, 0);
        return true;
    case RDwgLstField::Hidden:
    case RDwgLstField::Spec: return m_records.StoreFlag(m_nRecord, field, IsYesText(text));
    default: return false;
    }
}

bool CRGuiDSrcDwg::GetToolTipText(CRGui* element, int, int, QString& text)
{
    switch (element->GetFieldId()) {
    case RDwgLstField::Sel: text = QStringLiteral("Selected for \"Do Selected...\" commands"); break;
    case RDwgLstField::Takeoff: text = QStringLiteral("Drawing has measurments or annotations"); break;
    case RDwgLstField::Hidden: text = QStringLiteral("Exclude drawing from drawing list"); break;
    case RDwgLstField::Spec: text = QStringLiteral("File contains specifications (not drawings)"); break;
    case RDwgLstField::Pages: text = QStringLiteral("Number of pages (blank if unknown)"); break;
    case RDwgLstField::Status: {
        const CSbvDwgTag* dwg = Current();
        text = dwg ? StatusText(dwg->GetStatus()) : QString();
        break;
    }
    // The remaining columns, title and folder, repeat their cell text as the tooltip.
    default: GetText(element, text); break;
    }
    return !text.isEmpty();
}

bool CRGuiDSrcDwg::OnContextMenu(CRGui* element, int x, int y)
{
    const CSbvDwgTag* dwg = Current();
    CRGuiRoot* root = element->GetRoot();
    if (!dwg || !root)
        return false;
    // Taken before the menu is shown, so that the posted choice names the row that was clicked.
    const int record = m_nRecord;
    CRGuiMenuItem menu(NotifyDelete, QStringLiteral("Delete drawing \"%1\"").arg(dwg->Desc), 0);
    // Moving needs the project move, which the program hands in.
    menu.AddItem(NotifyMove, QStringLiteral("Move drawing \"%1\"").arg(dwg->Desc),
                 GetDwgLstHooks().moveDwgs ? 0 : CRGuiMenuItem::FlagDisabled);
    // Zero means that nothing was chosen. The click counts as handled either way.
    if (const int id = root->TrackPopupMenu(&menu, x, y))
        root->PostNotify(id, record);
    return true;
}

// --- records ----------------------------------------------------------------------------------

CRGuiGRecMgrDwg::CRGuiGRecMgrDwg() : m_pOwnDSrc(std::make_unique<CRGuiDSrcDwg>(*this)) { m_pDSrc = m_pOwnDSrc.get(); }

CRGuiGRecMgrDwg::~CRGuiGRecMgrDwg() = default;

void CRGuiGRecMgrDwg::Load(bool showHidden)
{
    // Cleared before the checks, so a closed database or an empty project ID leaves an empty list
    // and not the rows of the previous project.
    m_rows.clear();
    const QString projId = GetCPnlHost().GetCurProjId();
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen() && !projId.isEmpty())
        db->ListDwgTags(m_rows, projId, true, showHidden);
    SortAgain();
}

QString CRGuiGRecMgrDwg::SortKey(const CSbvDwgTag& dwg, int field) const { return DwgSortKey(dwg, field); }

// Every field other than Hidden is taken as Spec, so callers may pass only these two. The row's
// flag changes only after the database has accepted it.
bool CRGuiGRecMgrDwg::StoreFlag(int index, int field, bool flag)
{
    CSbvDwgTag* dwg = At(index);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!dwg || !db)
        return false;
    QString error;
    // The row version goes in by address, so the manager can update the row's copy for the next
    // change.
    const int stored = field == RDwgLstField::Hidden ? db->SetDwgHidden(dwg->DocID, flag, &dwg->RowVersion, error)
                                                      : db->SetDwgIsSpec(dwg->DocID, flag, &dwg->RowVersion, error);
    if (!stored) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        // What is stored now, so that the row shows it and the next change starts from it.
        if (std::unique_ptr<CSbvDwgTag> fresh = db->FetchDwgTag(dwg->DocID)) {
            // The selection and takeoff marks are carried over from the old row. This must come
            // before the assignment below, which destroys the record that dwg points to.
            fresh->Selected = dwg->Selected;
            fresh->Marked = dwg->Marked;
            m_rows[size_t(index)] = std::move(fresh);
        }
        return false;
    }
    (field == RDwgLstField::Hidden ? dwg->Hidden : dwg->IsSpec) = flag ? 1 : 0;
    return true;
}

void CRGuiGRecMgrDwg::SetHiddenMarked(bool hidden)
{
    // StoreFlag may replace a row but never removes or moves one, so the indexes stay valid
    // through the loop. A refused record does not stop the others.
    for (int index : MarkedIndexes())
        StoreFlag(index, RDwgLstField::Hidden, hidden);
}
