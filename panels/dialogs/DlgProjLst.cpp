// The project list dialog: its manager builds the grid of projects; marked projects are
// switched, deleted, backed up or compared together, or one at a time from a row menu.
#include "panels/dialogs/DlgProjLst.h"

#include "foundation/MsgBox.h"
#include "foundation/Prefs.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DlgMultExp.h"
#include "panels/dialogs/ProjLstHooks.h"
#include "panels/dialogs/ProjLstRecMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QPushButton>

RProjLstHooks& GetProjLstHooks() { return RSlotTableOf<RProjLstHooks>::Get(); }

namespace {

const QString kGuiKey = QStringLiteral("DlgProjLst/Gui");

}  // namespace

CRGuiDlgMgrProj::CRGuiDlgMgrProj()
{
    m_strPlaceKey = QStringLiteral("DlgProjLst/WndPlace");
    m_strCaption = QStringLiteral("Project List");
    m_pPrefs = GetAppPrefs();
    const SIZE least = InchesToScreenPx(5.0, 2.5);
    m_nMinWidth = least.cx;
    m_nMinHeight = least.cy;
    const QString colDsp = kGuiKey + QStringLiteral("/Root/Grid/ColDsp");
    if (QString text; m_pPrefs && !m_pPrefs->ReadStr(colDsp, text))
        m_pPrefs->WriteStr(colDsp, QStringLiteral("16;0;40;1;160;2;160;3;60;4;60;5;60;6;100;7;100;8;100;9;100;10;100;12;100"));
}

CRGuiDlgMgrProj::~CRGuiDlgMgrProj()
{
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

CRGuiDlg* CRGuiDlgMgrProj::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgProjLst(this, templateId, parent);
}

bool CRGuiDlgMgrProj::CanClose() { return !GetDialog() || !GetRoot() || GetRoot()->CanLeave(); }

void CRGuiDlgMgrProj::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pGrid = root->AddNew<CRGuiGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = QStringLiteral("ProjLstCCnfg");
    auto rows = std::make_unique<CRGuiGRecMgrProj>();
    m_pRecMgr = rows.get();
    m_pGrid->SetRecMgr(std::move(rows));

    const auto check = [](int field, bool editable) {
        auto cell = std::make_unique<CRGuiChkBoxDSrc>(field);
        cell->m_bReadOnly = editable ? 0 : 1;
        return cell;
    };
    const auto text = [](int field, bool editable, int justify = JUSTIFY_LEFT) {
        auto cell = std::make_unique<CRGuiEditDSrc>(field);
        cell->m_bReadOnly = editable ? 0 : 1;
        cell->m_nJustify = justify;
        return cell;
    };
    namespace F = RProjLstField;
    m_pGrid->AddColumn(QStringLiteral("Sel"), check(F::Sel, true));
    m_pGrid->AddColumn(QStringLiteral("Description"), text(F::Desc, true));
    m_pGrid->AddColumn(QStringLiteral("Project Folder"), text(F::Folder, false));
    m_pGrid->AddColumn(QStringLiteral("Auto Bkup"), check(F::AutoBkup, true));
    m_pGrid->AddColumn(QStringLiteral("Hidden"), check(F::Hidden, true));
    m_pGrid->AddColumn(QStringLiteral("Dwg Save"), check(F::DwgSave, true));
    m_pGrid->AddColumn(QStringLiteral("Last Change"), text(F::LastChange, false));
    m_pGrid->AddColumn(QStringLiteral("Last Auto Backup"), text(F::LastAuto, false));
    m_pGrid->AddColumn(QStringLiteral("Last Man Backup"), text(F::LastMan, false));
    m_pGrid->AddColumn(QStringLiteral("Last Opened"), text(F::LastOpened, false));
    m_pGrid->AddColumn(QStringLiteral("Plan Source"), text(F::PlanSource, true));
    m_pGrid->AddColumn(QStringLiteral("Proj ID"), text(F::ProjId, false, JUSTIFY_RIGHT));
    m_pGrid->AddColumn(QStringLiteral("Scale (Default)"), text(F::Scale, false));
    m_pGrid->AddColumn(QStringLiteral("Customer"), text(F::Customer, true));
    m_pGrid->AddColumn(QStringLiteral("SubFolder"), check(F::SubFolder, true));
    m_pGrid->AddColumn(QStringLiteral("Bid Date"), text(F::BidDate, true));
    m_pGrid->AddColumn(QStringLiteral("Location"), text(F::Location, true));
    m_pGrid->AddColumn(QStringLiteral("Project Size"), text(F::Size, true, JUSTIFY_RIGHT));
    m_pGrid->AddColumn(QStringLiteral("Project Type"), text(F::Type, true));
    m_pGrid->AddColumn(QStringLiteral("Takeoff"), check(F::Takeoff, false));
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *root, kGuiKey, false);
}

void CRGuiDlgMgrProj::OnInitGui()
{
    m_pRecMgr->Load(m_bShowHidden != 0);
    CRGuiRoot* root = GetRoot();
    root->SetFocusElem(nullptr, true);
    root->Relayout();
    root->Reload(0);
}

void CRGuiDlgMgrProj::LoadContents()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgMarkList*>(GetDialog()))
        dlg->AddHelpText();
    m_pInitFocus = m_pGrid;
    UpdateButtons();
}

void CRGuiDlgMgrProj::UpdateButtons()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgMarkList*>(GetDialog()))
        dlg->UpdateButtons(m_pRecMgr->GetSelState());
}

void CRGuiDlgMgrProj::Reload()
{
    OnInitGui();
    Refill();
}

void CRGuiDlgMgrProj::Refill()
{
    m_pGrid->Rebuild(0);
    GetRoot()->update();
    UpdateButtons();
}

void CRGuiDlgMgrProj::SelectAll(bool marked)
{
    m_pRecMgr->SelectAll(marked);
    Refill();
}

void CRGuiDlgMgrProj::ShowHidden(bool shown)
{
    m_bShowHidden = shown ? 1 : 0;
    Reload();
}

std::vector<RMarkListEntry> CRGuiDlgMgrProj::DoSelectedEntries()
{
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
    if (!curId.isEmpty() && GetProjLstHooks().compareProjs && CSbvProjDBMgr::Get()->GetProjDesc(curId, desc)) {
        entries.push_back({});
        entries.push_back({QStringLiteral("Compare \"%1\" to Selected Projects").arg(desc), CmdCompare});
    }
    return entries;
}

void CRGuiDlgMgrProj::RunSelectedCmd(int command)
{
    namespace F = RProjLstField;
    switch (command) {
    case CmdAutoOn:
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
    Reload();
}

int CRGuiDlgMgrProj::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CRGuiDSrcProj::NotifyMarks: UpdateButtons(); return 0;
    case CRGuiDSrcProj::NotifyBackup: Backup(CDlgMultExp::FocusProject, int(arg)); return 0;
    case CRGuiDSrcProj::NotifyDelete: DeleteRows({int(arg)}); return 0;
    case CRGuiDSrcProj::NotifyMove:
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
    std::vector<int> listed;
    for (int index : indexes) {
        if (index >= 0 && index < int(rows.size()))
            listed.push_back(index);
    }
    if (listed.empty())
        return;
    const auto changed =
        std::count_if(listed.begin(), listed.end(), [&](int i) { return rows[size_t(i)]->ChangedSinceBackup(); });
    QString question = QString::asprintf("Are you sure you want to delete %d projects?", int(listed.size()));
    if (changed != 0)
        question += QString::asprintf("\n\nWARNING: %d of these projects have changed\n    since they were last exported!",
                                      int(changed));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    RWaitCursor wait;
    CRGuiGrid::FocusCell focus;
    m_pGrid->GetFocusCell(focus);
    GetRoot()->SetFocusElem(nullptr, true);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // From the last to the first: the indexes before each stay valid; a failure goes on.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        const int index = *it;
        const QString projId = rows[size_t(index)]->Proj->ProjID;
        QString error;
        if (!db->DeleteProj(projId, error)) {
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
            continue;
        }
        GetProjLstHooks().projDeleted(projId);
        rows.erase(rows.begin() + index);
        if (focus.record >= index)
            --focus.record;
    }
    GetRoot()->Relayout();
    Refill();
    const int row = std::max(focus.record, 0);
    if (focus.col >= 0 && row < m_pRecMgr->GetRecordCount())
        m_pGrid->SetFocusCell(focus.col, row, -1);
}

void CRGuiDlgMgrProj::Backup(int which, int focusRow)
{
    CDlgMultExp dlg(GetDialog());
    const CSbvProjLstRow* focus = m_pRecMgr->At(focusRow);
    if (focus)
        dlg.m_strFocusDesc = focus->Proj->Desc;
    dlg.m_nChanged = m_pRecMgr->CountChanged();
    dlg.m_nSelected = int(m_pRecMgr->MarkedIndexes().size());
    dlg.m_nWhich = which;
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::vector<RBackupProj> projs;
    const auto add = [&projs](const CSbvProjLstRow& row) {
        projs.push_back({row.Proj->ProjID, row.Proj->Desc, row.Proj->Folder});
    };
    auto& rows = m_pRecMgr->Rows();
    if (dlg.m_nWhich == CDlgMultExp::FocusProject) {
        if (focus)
            add(*focus);
    } else {
        for (const auto& row : rows) {
            if (dlg.m_nWhich == CDlgMultExp::SelectedProjects ? row->Selected != 0 : row->ChangedSinceBackup())
                add(*row);
        }
    }
    RunProjectBackup(projs, dlg, GetDialog());
    Reload();
}

// --- the window -------------------------------------------------------------------------------

CRGuiDlgProjLst::CRGuiDlgProjLst(CRGuiDlgMgrProj* manager, int templateId, QWidget* parent)
    : CRGuiDlgMarkList(manager, *manager, QStringLiteral("Show Hidden Projects"), manager->m_bShowHidden != 0,
                       templateId, parent)
{
    // The size of its template; a saved placement replaces it.
    resize(900, 430);
    QPushButton* backup = AddButton(QStringLiteral("Backup..."), CRGuiDlgMgrProj::IdBackup);
    connect(backup, &QPushButton::clicked, this,
            [manager] { manager->Backup(CDlgMultExp::ChangedProjects, -1); });
}
