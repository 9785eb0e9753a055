// The project list dialog: its manager builds the grid of projects; marked projects are
// switched, deleted, backed up or compared together, or one at a time from a row menu.
#include "panels/dialogs/DlgProjLst.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DlgMultExp.h"
#include "panels/dialogs/ProjLstHooks.h"
#include "panels/dialogs/ProjLstRecMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QPushButton>

// Fills the project list's grid and turns the "Do Selected..." commands, the notifications of
// single rows and the "Backup..." button into work on its rows. CreateRoot makes the record
// manager, hands it over to the grid and keeps only a plain pointer, which nearly all other
// methods use, so it has to run first. Commands for marked rows and for one row meet in the same
// DeleteRows and Backup. Flag changes and backups end with a reload, while a deletion takes its
// rows out in place. Comparing, moving and the notice of a deletion go through the hook table.
RProjLstHooks& GetProjLstHooks() { return RSlotTableOf<RProjLstHooks>::Get(); }

CRGuiDlgMgrProj::CRGuiDlgMgrProj()
    : CRGuiDlgMgrMarked(QStringLiteral("DlgProjLst/WndPlace"), QStringLiteral("Project List"),
                        QStringLiteral("DlgProjLst/Gui"),
                        QStringLiteral("16;0;40;1;160;2;160;3;60;4;60;5;60;6;100;7;100;8;100;9;100;10;100;12;100"))
{
}

CRGuiDlgMgrProj::~CRGuiDlgMgrProj() = default;

// The dialog keeps a reference to this manager for its commands, so the manager must outlive it.
CRGuiDlg* CRGuiDlgMgrProj::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgProjLst(this, templateId, parent);
}

// Without a dialog or a root there is nothing that could object; otherwise the root decides
// through CanLeave.
bool CRGuiDlgMgrProj::CanClose() { return !GetDialog() || !GetRoot() || GetRoot()->CanLeave(); }

void CRGuiDlgMgrProj::CreateRoot()
{
    auto rows = std::make_unique<CRGuiGRecMgrProj>();
    // The pointer is taken before the move, which leaves rows empty. From then on m_pRecMgr does
    // not own the records and is valid only as long as the grid's side keeps them.
    m_pRecMgr = rows.get();
    CRGuiGrid* grid = MakeGrid(QStringLiteral("ProjLstCCnfg"), std::move(rows));
    namespace F = RProjLstField;
    // The flag given to each cell tells whether it can be edited. The folder, the four "Last"
    // times, the project id, the scale and "Takeoff" are for display only.
    grid->AddColumn(QStringLiteral("Sel"), CheckCell(F::Sel, true));
    grid->AddColumn(QStringLiteral("Description"), TextCell(F::Desc, true));
    grid->AddColumn(QStringLiteral("Project Folder"), TextCell(F::Folder, false));
    grid->AddColumn(QStringLiteral("Auto Bkup"), CheckCell(F::AutoBkup, true));
    grid->AddColumn(QStringLiteral("Hidden"), CheckCell(F::Hidden, true));
    grid->AddColumn(QStringLiteral("Dwg Save"), CheckCell(F::DwgSave, true));
    grid->AddColumn(QStringLiteral("Last Change"), TextCell(F::LastChange, false));
    grid->AddColumn(QStringLiteral("Last Auto Backup"), TextCell(F::LastAuto, false));
    grid->AddColumn(QStringLiteral("Last Man Backup"), TextCell(F::LastMan, false));
    grid->AddColumn(QStringLiteral("Last Opened"), TextCell(F::LastOpened, false));
    grid->AddColumn(QStringLiteral("Plan Source"), TextCell(F::PlanSource, true));
    grid->AddColumn(QStringLiteral("Proj ID"), TextCell(F::ProjId, false, JUSTIFY_RIGHT));
    grid->AddColumn(QStringLiteral("Scale (Default)"), TextCell(F::Scale, false));
    grid->AddColumn(QStringLiteral("Customer"), TextCell(F::Customer, true));
    grid->AddColumn(QStringLiteral("SubFolder"), CheckCell(F::SubFolder, true));
    grid->AddColumn(QStringLiteral("Bid Date"), TextCell(F::BidDate, true));
    grid->AddColumn(QStringLiteral("Location"), TextCell(F::Location, true));
    grid->AddColumn(QStringLiteral("Project Size"), TextCell(F::Size, true, JUSTIFY_RIGHT));
    grid->AddColumn(QStringLiteral("Project Type"), TextCell(F::Type, true));
    grid->AddColumn(QStringLiteral("Takeoff"), CheckCell(F::Takeoff, false));
    // Has to come after the last AddColumn, since the stored layout is applied to the columns that
    // exist by now; a new column belongs above this line.
    RestoreLayout();
}

void CRGuiDlgMgrProj::LoadRows() { m_pRecMgr->Load(m_bShowHidden != 0); }

void CRGuiDlgMgrProj::MarkAll(bool marked) { m_pRecMgr->SelectAll(marked); }

int CRGuiDlgMgrProj::GetSelState() const { return m_pRecMgr->GetSelState(); }

std::vector<RMarkListEntry> CRGuiDlgMgrProj::DoSelectedEntries()
{
    // The empty entries are the separators between the groups. Each id here needs its case in
    // RunSelectedCmd, which ignores an id it does not know.
    std::vector<RMarkListEntry> entries{{QStringLiteral("Turn Auto Backup ON"), CmdAutoOn},
                                        {QStringLiteral("Turn Auto Backup OFF"), CmdAutoOff},
                                        {},
                                        {QStringLiteral("Turn Dwg Save ON"), CmdSaveOn},
                                        {QStringLiteral("Turn Dwg Save OFF"), CmdSaveOff},
                                        {},
                                        {QStringLiteral("Turn Hidden ON"), CmdHiddenOn},
                                        {QStringLiteral("Turn Hidden OFF"), CmdHiddenOff},
                                        {},
                                        {QStringLiteral("Delete Selected Projects..."), CmdDelete},
                                        {QStringLiteral("Backup Selected Projects..."), CmdBackup}};
    // The comparison is of the open project, and only where the program offers it.
    const QString curId = GetCPnlHost().GetCurProjId();
    QString desc;
    // All three conditions must hold, or neither the separator nor the entry is added. The last
    // one also fills desc for the text. RunSelectedCmd calls the compare hook without testing it
    // again, so this test is what keeps the command from running without one.
    if (!curId.isEmpty() && GetProjLstHooks().compareProjs && CSbvProjDBMgr::Get()->GetProjDesc(curId, desc)) {
        entries.push_back({});
        entries.push_back({QStringLiteral("Compare \"%1\" to Selected Projects").arg(desc), CmdCompare});
    }
    return entries;
}

// Cases that break have changed a flag and need the reload at the end. Those that return do not:
// deleting updates the grid itself, Backup reloads on its own, and comparing only passes ids on.
void CRGuiDlgMgrProj::RunSelectedCmd(int command)
{
    namespace F = RProjLstField;
    switch (command) {
    case CmdAutoOn:
    // Each pair shares a call, and the comparison gives the new value: CmdAutoOn sets the flag,
    // CmdAutoOff makes it false and clears it.
    case CmdAutoOff: m_pRecMgr->SetFlagMarked(F::AutoBkup, command == CmdAutoOn); break;
    case CmdSaveOn:
    case CmdSaveOff: m_pRecMgr->SetFlagMarked(F::DwgSave, command == CmdSaveOn); break;
    case CmdHiddenOn:
    case CmdHiddenOff: m_pRecMgr->SetFlagMarked(F::Hidden, command == CmdHiddenOn); break;
    case CmdDelete: DeleteRows(m_pRecMgr->MarkedIndexes()); return;
    case CmdBackup: Backup(CDlgMultExp::SelectedProjects, -1); return;
    case CmdCompare: {
        QStringList ids;
        for (int index : m_pRecMgr->MarkedIndexes())
            ids << m_pRecMgr->At(index)->Proj->ProjID;
        GetProjLstHooks().compareProjs(GetCPnlHost().GetCurProjId(), ids);
        return;
    }
    default: return;
    }
    // Loads with the show-hidden option again, so that the list fits the flags just set, "Hidden"
    // among them.
    Reload();
}

// For backup, delete and move, arg is the index of the row; a change of the marks needs only the
// buttons updated. Codes not known here go to the base class.
int CRGuiDlgMgrProj::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CRGuiDSrcProj::NotifyMarks: UpdateButtons(); return 0;
    case CRGuiDSrcProj::NotifyBackup: Backup(CDlgMultExp::FocusProject, int(arg)); return 0;
    case CRGuiDSrcProj::NotifyDelete: DeleteRows({int(arg)}); return 0;
    case CRGuiDSrcProj::NotifyMove:
        // Reloads only when the row exists, the program has a move hook and that hook reports a
        // move.
        if (const CSbvProjLstRow* row = m_pRecMgr->At(int(arg)); row && GetProjLstHooks().moveProj &&
                                                                 GetProjLstHooks().moveProj(row->Proj->ProjID))
            Reload();
        return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

void CRGuiDlgMgrProj::DeleteRows(const std::vector<int>& indexes)
{
    auto& rows = m_pRecMgr->Rows();
    // Indexes outside the rows are dropped first, so the counts in the question are those of rows
    // that exist, and no question appears when none is left.
    std::vector<int> listed;
    for (int index : indexes) {
        if (index >= 0 && index < int(rows.size()))
            listed.push_back(index);
    }
    if (listed.empty())
        return;
    // The warning counts only the listed rows: with three listed and one changed, the question
    // says 3 and the warning 1.
    const auto changed =
        std::count_if(listed.begin(), listed.end(), [&](int i) { return rows[size_t(i)]->ChangedSinceBackup(); });
    QString question = QString::asprintf("Are you sure you want to delete %d projects?", int(listed.size()));
    if (changed != 0)
        question += QString::asprintf("\n\nWARNING: %d of these projects have changed\n    since they were last exported!",
                                      int(changed));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // RemoveRows goes from the last index to the first, which keeps the others right while rows
    // are erased: for 1 and 4, row 4 goes first and row 1 has not moved.
    RemoveRows(listed, [&](int index) {
        const QString projId = rows[size_t(index)]->Proj->ProjID;
        QString error;
        // The database comes first. If it refuses, the error is shown and false keeps the row,
        // with no notice sent; the other rows are still tried. Only after success is the hook told
        // and the row erased.
        if (!db->DeleteProj(projId, error)) {
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
            return false;
        }
        GetProjLstHooks().projDeleted(projId);
        rows.erase(rows.begin() + index);
        return true;
    });
}

void CRGuiDlgMgrProj::Backup(int which, int focusRow)
{
    CDlgMultExp dlg(GetDialog());
    // A focusRow of -1 stands for no row, and the code counts on At giving null for it; the focus
    // radio is then disabled. The pointer leads into the loaded rows, so they must not be reloaded
    // before its last use below.
    const CSbvProjLstRow* focus = m_pRecMgr->At(focusRow);
    if (focus)
        dlg.m_strFocusDesc = focus->Proj->Desc;
    // Both counts are given whatever the preset is, because the user can still switch to another
    // choice in the dialog.
    dlg.m_nChanged = m_pRecMgr->CountChanged();
    dlg.m_nSelected = int(m_pRecMgr->MarkedIndexes().size());
    dlg.m_nWhich = which;
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::vector<RBackupProj> projs;
    // Copies the strings, so the run does not depend on the rows while the progress window handles
    // messages.
    const auto add = [&projs](const CSbvProjLstRow& row) {
        projs.push_back({row.Proj->ProjID, row.Proj->Desc, row.Proj->Folder});
    };
    auto& rows = m_pRecMgr->Rows();
    // Asks the dialog and not the which parameter, as that was only the preset.
    if (dlg.m_nWhich == CDlgMultExp::FocusProject) {
        if (focus)
            add(*focus);
    } else {
        for (const auto& row : rows) {
            // Marked rows for one choice, changed rows for the other, where marks play no part.
            // Only rows loaded in the list are considered, in their order there.
            if (dlg.m_nWhich == CDlgMultExp::SelectedProjects ? row->Selected != 0 : row->ChangedSinceBackup())
                add(*row);
        }
    }
    RunProjectBackup(projs, dlg, GetDialog());
    // Runs even if nothing was written; it brings the newly logged backup times into the grid.
    Reload();
}

// --- the window -------------------------------------------------------------------------------

CRGuiDlgProjLst::CRGuiDlgProjLst(CRGuiDlgMgrProj* manager, int templateId, QWidget* parent)
    : CRGuiDlgMarkList(manager, *manager, QStringLiteral("Show Hidden Projects"), manager->m_bShowHidden != 0,
                       templateId, parent)
{
    // The size of its template; a saved placement replaces it.
    resize(900, 430);
    // Unlike the menu command, this button starts with the changed projects and needs no marks.
    // The dialog is the context of the connection, so the connection ends with it.
    QPushButton* backup = AddButton(QStringLiteral("Backup..."), CRGuiDlgMgrProj::IdBackup);
    connect(backup, &QPushButton::clicked, this,
            [manager] { manager->Backup(CDlgMultExp::ChangedProjects, -1); });
}
