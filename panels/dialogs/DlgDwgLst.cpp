// The drawing list dialog: its manager builds the grid of drawing records, its window the
// buttons above it; marked records are hidden, shown, deleted or moved together.
#include "panels/dialogs/DlgDwgLst.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiBmpDSrc.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "panels/dialogs/DwgLstRecMgr.h"
#include "stores/SbvProjDBMgr.h"

// Shows the project's drawing records in a grid and runs commands on them, either on the marked
// records or on a single row. CreateRoot builds the grid and its record manager, and LoadRows
// fills that manager with or without hidden drawings. Commands from the menu and notices from a
// row end in the same DeleteRecords and MoveRecords, which take indexes into the record array, ask
// first and then call the hooks that do the work. Those indexes hold only until the array is
// erased from or sorted, so drawing IDs identify records across a move.
RDwgLstHooks& GetDwgLstHooks() { return RSlotTableOf<RDwgLstHooks>::Get(); }

CRGuiDlgMgrDwg::CRGuiDlgMgrDwg()
    : CRGuiDlgMgrMarked(QStringLiteral("DlgDwgLst/WndPlace"), QStringLiteral("Drawing List Window"),
                        QStringLiteral("DlgDwgLst/Gui"),
                        // Columns 0, 1, 2, 4, 5, 6, 3 with their widths; the page count is not shown.
                        QStringLiteral("16;0;41;1;50;2;169;4;58;5;54;6;50;3;294"))
{
}

CRGuiDlgMgrDwg::~CRGuiDlgMgrDwg() = default;

CRGuiDlg* CRGuiDlgMgrDwg::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgDwgLst(this, templateId, parent);
}

// The raw pointer is taken before the grid gets ownership of the record manager, so m_pRecMgr is
// valid only as long as the grid lives. The order of the AddColumn calls gives the column numbers
// in the constructor's layout string: Drawing Folder is added fourth, so it is 3, and that string
// puts it last. RestoreLayout comes after all columns exist.
void CRGuiDlgMgrDwg::CreateRoot()
{
    auto records = std::make_unique<CRGuiGRecMgrDwg>();
    m_pRecMgr = records.get();
    CRGuiGrid* grid = MakeGrid(QStringLiteral("DlgDwgLst/CCnfg"), std::move(records));
    namespace F = RDwgLstField;
    grid->AddColumn(QStringLiteral("Sel"), CheckCell(F::Sel, true));
    grid->AddColumn(QStringLiteral("Status"), std::make_unique<CRGuiBmpDSrc>(F::Status));
    grid->AddColumn(QStringLiteral("Description"), TextCell(F::Desc, false));
    grid->AddColumn(QStringLiteral("Drawing Folder"), TextCell(F::Folder, false));
    grid->AddColumn(QStringLiteral("Takeoff"), CheckCell(F::Takeoff, false));
    grid->AddColumn(QStringLiteral("Hidden"), CheckCell(F::Hidden, true));
    grid->AddColumn(QStringLiteral("Spec"), CheckCell(F::Spec, true));
    grid->AddColumn(QStringLiteral("Pages"), TextCell(F::Pages, false, JUSTIFY_RIGHT));
    RestoreLayout();
}

void CRGuiDlgMgrDwg::LoadRows() { m_pRecMgr->Load(m_bShowHidden != 0); }

void CRGuiDlgMgrDwg::MarkAll(bool marked) { m_pRecMgr->SelectAll(marked); }

int CRGuiDlgMgrDwg::GetSelState() const { return m_pRecMgr->GetSelState(); }

std::vector<RMarkListEntry> CRGuiDlgMgrDwg::DoSelectedEntries()
{
    // The move entry also carries whether a move hook is set. MoveRecords tests the hook again,
    // because a row's own move notice gets there without passing through this list.
    return {{QStringLiteral("Turn Hidden ON"), CmdHiddenOn},
            {QStringLiteral("Turn Hidden OFF"), CmdHiddenOff},
            {},
            {QStringLiteral("Delete Selected Drawings..."), CmdDelete},
            {QStringLiteral("Move Selected Drawings..."), CmdMove, bool(GetDwgLstHooks().moveDwgs)}};
}

void CRGuiDlgMgrDwg::RunSelectedCmd(int command)
{
    switch (command) {
    case CmdHiddenOn:
    case CmdHiddenOff:
        // Both commands share this branch, and the comparison yields the new hidden state: 100
        // gives true, 101 gives false.
        m_pRecMgr->SetHiddenMarked(command == CmdHiddenOn);
        Refill();
        break;
    case CmdDelete: DeleteRecords(m_pRecMgr->MarkedIndexes()); break;
    case CmdMove: MoveRecords(m_pRecMgr->MarkedIndexes()); break;
    default: break;
    }
}

int CRGuiDlgMgrDwg::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CRGuiDSrcDwg::NotifyMarks: UpdateButtons(); return 0;
    // The notice's argument is the index of one record; wrapped in a list it takes the same path
    // as the marked records, whatever is marked.
    case CRGuiDSrcDwg::NotifyDelete: DeleteRecords({int(arg)}); return 0;
    case CRGuiDSrcDwg::NotifyMove: MoveRecords({int(arg)}); return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

void CRGuiDlgMgrDwg::DeleteRecords(const std::vector<int>& indexes)
{
    CSbvDwgTagArray& dwgs = m_pRecMgr->Records();
    // Indexes outside the array are dropped before anything is counted or asked: with 3 records,
    // {-1, 1, 3} leaves {1}. If nothing is left, no question appears.
    std::vector<int> listed;
    for (int index : indexes) {
        if (index >= 0 && index < int(dwgs.size()))
            listed.push_back(index);
    }
    if (listed.empty())
        return;
    // Marked means that the drawing has measurements, as MoveRecords sets it from HasDoxes; the
    // user's check mark is Selected.
    const auto withDoxes = std::count_if(listed.begin(), listed.end(), [&](int i) { return dwgs[size_t(i)]->Marked; });
    QString question = QString::asprintf("Are you sure you want to delete %d drawings?", int(listed.size()));
    if (withDoxes != 0)
        question += QString::asprintf("\n\nWARNING: %d of these drawings have measurements", int(withDoxes));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    const RDwgLstHooks& hooks = GetDwgLstHooks();
    // A record leaves the array only after the hook has deleted the drawing; false reports that it
    // stays. Each erase moves the later records down by one: once 2 is gone, the former 5 is at 4.
    RemoveRows(listed, [&](int index) {
        if (!hooks.deleteDwg(dwgs[size_t(index)]->DocID))
            return false;
        dwgs.erase(dwgs.begin() + index);
        return true;
    });
}

void CRGuiDlgMgrDwg::MoveRecords(const std::vector<int>& indexes)
{
    const RDwgLstHooks& hooks = GetDwgLstHooks();
    CSbvDwgTagArray& dwgs = m_pRecMgr->Records();
    if (!hooks.moveDwgs || indexes.empty())
        return;
    const QString question = QString::asprintf(
        "Are you sure you want to move %d drawings?\r\n\r\nNote: you will not be allowed to move the drawings "
        "outside the current project folder",
        int(indexes.size()));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    CRGuiGrid* grid = GetGrid();
    CRGuiGrid::FocusCell focus;
    // The focus cell is read before the focus is cleared, since it is needed at the end to put the
    // focus back.
    grid->GetFocusCell(focus);
    GetRoot()->SetFocusElem(nullptr, true);
    QStringList docIds;
    for (int index : indexes) {
        if (index >= 0 && index < int(dwgs.size())) {
            dwgs[size_t(index)]->Selected = 1;
            // IDs are collected because they still identify the drawings once the records are
            // replaced and sorted.
            docIds << dwgs[size_t(index)]->DocID;
        }
    }
    if (docIds.isEmpty() || !hooks.moveDwgs(GetCPnlHost().GetCurProjId(), docIds))
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (auto& dwg : dwgs) {
        if (!docIds.contains(dwg->DocID))
            continue;
        // The fetched record replaces the old one whole, so the measurement flag and the check
        // mark are set on it again. A drawing that cannot be fetched keeps its old record.
        if (std::unique_ptr<CSbvDwgTag> fresh = db->FetchDwgTag(dwg->DocID)) {
            fresh->Marked = db->HasDoxes(fresh->DocID) ? 1 : 0;
            fresh->Selected = 1;
            dwg = std::move(fresh);
        }
    }
    // New field values can change a record's place, so sorting comes before the grid is refilled.
    // The focus returns to the row number saved earlier, which may now hold another drawing.
    m_pRecMgr->SortAgain();
    GetRoot()->Relayout();
    Refill();
    RestoreFocusRow(focus.col, focus.record);
}

// --- the window -------------------------------------------------------------------------------

CRGuiDlgDwgLst::CRGuiDlgDwgLst(CRGuiDlgMgrDwg* manager, int templateId, QWidget* parent)
    : CRGuiDlgMarkList(manager, *manager, QStringLiteral("Show Hidden Drawings"), manager->m_bShowHidden != 0,
                       templateId, parent)
{
    // The size of its template; a saved placement replaces it.
    resize(680, 430);
}
