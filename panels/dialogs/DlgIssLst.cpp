// The issue list's manager and window: loading, sorting, the tool bar commands, the notices of
// the properties dialog, audit mode and closing.
#include "panels/dialogs/DlgIssLst.h"

#include "foundation/MsgBox.h"
#include "foundation/ValueList.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DlgMarkList.h"
#include "panels/dialogs/DlgIssProp.h"
#include "panels/dialogs/IssLstRecMgr.h"
#include "panels/dialogs/IssueHooks.h"
#include "stores/SbvProjDBMgr.h"


namespace {

// Runs a project's issue list and the properties dialog that stands in for it while an issue is
// added or edited. Tool bar commands and posted notices meet in RunCommand, which works on the
// focused row; the properties report back through OnGuiNotify, where a saved issue is copied into
// the rows and the list is shown again. Closing has two steps: QueryClose may refuse, and
// FinishClose then saves the layout, ends audit mode and drops the properties. While audit mode is
// on, changes of focus are passed to the setFocusObj hook.
const QString kGuiKey = QStringLiteral("DlgIssLst/Gui");

std::unique_ptr<CRGui> TextCell(int field)
{
    // Text cells are read-only; an issue's text is changed in the properties dialog.
    auto cell = std::make_unique<CRGuiEditDSrc>(field);
    cell->m_bReadOnly = 1;
    return cell;
}

}  // namespace

CRGuiDlgMgrIssLst::CRGuiDlgMgrIssLst()
{
    SetUpGridDlgMgr(*this, QStringLiteral("DlgIssLst/WndPlace"), QStringLiteral("Issue List"), kGuiKey,
                    QStringLiteral("16;0;36;1;250;2;110;3;120;4;36"), 4.0, 2.0);
}

CRGuiDlgMgrIssLst::~CRGuiDlgMgrIssLst()
{
    // The layout can be saved only while the window exists. The properties go next, here in the
    // body, while the members of this manager, to which they were given a pointer, are still
    // alive.
    if (GetDialog())
        SaveLayout();
    m_pProp.reset();
}

CRGuiDlg* CRGuiDlgMgrIssLst::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgIssLst(this, templateId, parent);
}

void CRGuiDlgMgrIssLst::CreateRoot()
{
    auto records = std::make_unique<CRGuiGRecMgrIss>();
    // Taken before ownership moves to the grid, which keeps the record manager alive from then on.
    m_pRecMgr = records.get();
    m_pGrid = MakeRoot()->AddNew<CRGuiGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = QStringLiteral("DlgIssLst/CCnfg");
    m_pGrid->SetRecMgr(std::move(records));
    namespace F = RIssLstField;
    m_pGrid->AddColumn(QStringLiteral("Stat"), std::make_unique<CRGuiBmpIssLst>(F::Stat));
    m_pGrid->AddColumn(QStringLiteral("Description"), TextCell(F::Desc));
    m_pGrid->AddColumn(QStringLiteral("Author"), TextCell(F::CrName));
    m_pGrid->AddColumn(QStringLiteral("Posted"), TextCell(F::PostTime));
    m_pGrid->AddColumn(QStringLiteral("Asn"), std::make_unique<CRGuiBmpIssLst>(F::Assign));
    CRGuiCnfgPrefs cnfg;
    // False reads the stored state into the element tree, and SaveLayout passes true to write it.
    // The columns must exist by now to receive it.
    ExchangeStateTree(cnfg, *GetRoot(), kGuiKey, false);
}

void CRGuiDlgMgrIssLst::SaveLayout()
{
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

void CRGuiDlgMgrIssLst::OnInitGui()
{
    // The link state is read once per opening; IsCommandEnabled and PostFocused rely on this
    // stored value.
    m_bLinked = IsIssueProjLinked(m_strProjId) ? 1 : 0;
    m_pRecMgr->Load(m_strProjId);
    m_pRecMgr->SetTopIndex(0);
    GetRoot()->SetFocusElem(nullptr, true);
}

void CRGuiDlgMgrIssLst::LoadContents()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgIssLst*>(GetDialog()))
        dlg->AddHelpText();
    CRGuiRoot* root = GetRoot();
    root->Relayout();
    int row = 0;
    if (!m_strIssueToOpen.isEmpty()) {
        // An ID that is not in the list gives a negative index, which becomes row 0.
        row = std::max(0, m_pRecMgr->FindIssue(m_strIssueToOpen));
        m_pGrid->ScrollToRecord(row);
        // Posted rather than run at once, because the command works on the focused issue and the
        // focus is set only further down. The ID is then cleared, so the next plain opening does
        // not bring up the properties again.
        root->PostNotify(CmdProperties, 0);
        m_strIssueToOpen.clear();
    }
    Refill();
    if (m_pRecMgr->GetRecordCount() > 0)
        FocusRow(row);
    m_pInitFocus = m_pRecMgr->GetRecordCount() > 0 ? root->GetFocusElem() : nullptr;
    UpdateCommands();
}

// Returns 1 also when there is nothing to do, and 0 only when QueryClose refuses. An existing
// window is left as it is, so new contents need a close first, as ShowIssue does.
int CRGuiDlgMgrIssLst::Show(bool open)
{
    if (open) {
        if (!GetDialog())
            ShowModeless(TemplateId, m_pParent ? m_pParent->window() : nullptr);
        return 1;
    }
    if (!IsOpen())
        return 1;
    if (!QueryClose())
        return 0;
    FinishClose();
    if (CRGuiDlg* dlg = GetDialog()) {
        // Tells OnClose that the question has been asked and FinishClose has run, so neither
        // happens a second time when the window is rejected.
        m_bClosing = 1;
        dlg->reject();
        m_bClosing = 0;
    }
    return 1;
}

int CRGuiDlgMgrIssLst::OnClose()
{
    if (!m_bClosing) {
        // The close box and Escape close the list as its command does.
        if (!QueryClose())
            return CloseStay;
        FinishClose();
    }
    return CRGuiDlgMgr::OnClose();
}

void CRGuiDlgMgrIssLst::FinishClose()
{
    // Saved first, while the element tree still exists.
    SaveLayout();
    if (m_bAuditMode) {
        m_bAuditMode = 0;
        GetIssueHooks().setFocusObj(2, QString());
    }
    m_pProp.reset();
}

// Either one counts, because the list's window is only hidden, not destroyed, while the properties
// are up.
bool CRGuiDlgMgrIssLst::IsOpen() const { return GetDialog() || m_pProp; }

int CRGuiDlgMgrIssLst::QueryClose()
{
    // The properties come first: while they exist the list is hidden, and the unsaved work is
    // theirs.
    if (m_pProp)
        return m_pProp->QuerySave();
    if (GetDialog() && GetRoot())
        return GetRoot()->CanLeave() ? 1 : 0;
    return 1;
}

bool CRGuiDlgMgrIssLst::CanClose()
{
    if (m_pProp)
        return m_pProp->CanLeave();
    return CRGuiDlgMgr::CanClose();
}

QWidget* CRGuiDlgMgrIssLst::GetOpenDlg() const
{
    if (m_pProp && m_pProp->GetDialog())
        return m_pProp->GetDialog();
    return GetDialog();
}

QWidget* CRGuiDlgMgrIssLst::GetListWindow() const { return GetDialog(); }

void CRGuiDlgMgrIssLst::ShowIssue(const QString& projId, const QString& issueId)
{
    // The list is closed first so that the new opening loads the given project. If closing is
    // refused, the project and the issue to open stay unchanged.
    if (IsOpen() && !Show(false))
        return;
    m_strProjId = projId;
    m_strIssueToOpen = issueId;
    Show(true);
}

void CRGuiDlgMgrIssLst::RunModal(CRGuiDlgMgrIssProp& prop)
{
    // Remembered before closing, so a list that was closed stays closed afterwards, while an open
    // one is opened again however the dialog ended.
    const bool wasOpen = IsOpen();
    if (wasOpen && !Show(false))
        return;
    prop.DoModal(CRGuiDlgMgrIssProp::TemplateId, m_pParent ? m_pParent->window() : nullptr);
    if (wasOpen)
        Show(true);
}

void CRGuiDlgMgrIssLst::NewIssueForDoxels(const QString& projId, const QString& idList)
{
    CRGuiDlgMgrIssProp prop(projId, nullptr, nullptr);
    const QString view = GetCPnlHost().GetActiveViewText();
    qsizetype pos = 0;
    while (pos < idList.size()) {
        // Each call reads one ID and moves pos on: "a;b" gives a, then b. Empty entries are
        // skipped, and the assignments count as changed only when one was really added.
        const QString id = ReadListStr(idList, pos);
        if (!id.isEmpty() && prop.Issue().AddAsn(id, CSbvIssAsn::KindDox, view, -1))
            prop.DSrc().m_bAsnChanged = 1;
    }
    // A list that has no project yet takes this one; otherwise its own project stays.
    if (m_strProjId.isEmpty())
        m_strProjId = projId;
    RunModal(prop);
}

void CRGuiDlgMgrIssLst::EditIssue(const QString& projId, const QString& issueId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvIssue issue;
    if (!db || !db->IsOpen() || !db->GetIssue(issueId, issue))
        return;
    // The dialog gets an issue freshly read from the database, not a row of the list, and it runs
    // modally, so the local issue outlives it. The null manager sets it apart from the properties
    // opened by OpenProps, which get this list.
    CRGuiDlgMgrIssProp prop(projId, &issue, nullptr);
    RunModal(prop);
}

void CRGuiDlgMgrIssLst::OnTargetDeleted(const QString& id)
{
    bool changed = false;
    if (m_pRecMgr) {
        // The compound assignment calls RemoveAsn on every issue, even after one has changed; a
        // short-circuiting "or" would stop at the first.
        for (auto& issue : m_pRecMgr->Records())
            changed |= issue->RemoveAsn(id);
    }
    if (changed && GetDialog())
        Refill();
    // The properties hold their own copy of the issue. Without this call, saving it would bring
    // the removed assignment back into the row.
    if (m_pProp)
        m_pProp->OnTargetDeleted(id);
}

void CRGuiDlgMgrIssLst::OnTargetChanged(const QString& id)
{
    if (m_pProp && m_pProp->Issue().FindAsn(id))
        m_pProp->ReloadButtons();
}

void CRGuiDlgMgrIssLst::OnIssuesImported(const QString& projId, const QString& issueId)
{
    // A closed list needs no update, since it reads its issues when it opens; the issues of
    // another project do not concern it.
    if (!m_pRecMgr || !GetDialog() || projId != m_strProjId)
        return;
    m_pRecMgr->Load(projId);
    Refill();
    if (const int row = m_pRecMgr->FindIssue(issueId); row >= 0)
        FocusRow(row);
    UpdateCommands();
}

void CRGuiDlgMgrIssLst::AuditModeOff()
{
    if (!m_bAuditMode)
        return;
    // Only the flag and the buttons change here. Unlike switching the mode off in RunCommand, this
    // does not call setFocusObj.
    m_bAuditMode = 0;
    if (GetRoot())
        GetRoot()->update();
    UpdateCommands();
    if (m_pProp)
        m_pProp->UpdateCommands();
}

void CRGuiDlgMgrIssLst::SetAuditModeFlag(bool on)
{
    m_bAuditMode = on ? 1 : 0;
    UpdateCommands();
}

CSbvIssue* CRGuiDlgMgrIssLst::FocusedIssue() const { return m_pRecMgr ? m_pRecMgr->At(FocusedRow()) : nullptr; }

int CRGuiDlgMgrIssLst::FocusedRow() const
{
    CRGuiGrid::FocusCell focus;
    if (!m_pGrid || !m_pGrid->GetFocusCell(focus))
        return -1;
    return focus.record;
}

void CRGuiDlgMgrIssLst::FocusRow(int row)
{
    const int count = m_pRecMgr->GetRecordCount();
    if (count == 0)
        return;
    // Callers may pass a row that no longer exists: after the last of 4 rows is deleted, row 3
    // becomes 2. An empty list has returned above, so the upper bound is never negative.
    row = std::clamp(row, 0, count - 1);
    m_pGrid->ScrollToRecord(row);
    GetRoot()->Relayout();
    m_pGrid->SetFocusCell(1, row, -1);
}

void CRGuiDlgMgrIssLst::Refill()
{
    if (!m_pGrid)
        return;
    m_pGrid->Rebuild(0);
    GetRoot()->update();
    UpdateCommands();
}

void CRGuiDlgMgrIssLst::UpdateAuditFilter()
{
    if (!m_bAuditMode)
        return;
    // The hook gets 1 with the issue's ID, or 2 with an empty string when no issue has the focus,
    // the same call that ends audit mode.
    const CSbvIssue* issue = FocusedIssue();
    if (issue)
        GetIssueHooks().setFocusObj(1, issue->GetID());
    else
        GetIssueHooks().setFocusObj(2, QString());
}

void CRGuiDlgMgrIssLst::StoreEditedIssue(const CSbvIssue& issue, bool isNew)
{
    CSbvIssueArray& rows = m_pRecMgr->Records();
    int row = isNew ? m_pRecMgr->InsertIndexFor(issue) : m_pRecMgr->FindIssue(issue.GetID());
    if (!isNew && row >= 0) {
        // The row gets a new object, so a pointer obtained earlier from FocusedIssue is no longer
        // valid.
        rows[size_t(row)] = std::make_unique<CSbvIssue>(issue);
    } else {
        // Reached by a new issue and by an edited one that is not listed; the latter has a
        // negative row and goes in at 0.
        if (row < 0)
            row = 0;
        rows.insert(rows.begin() + row, std::make_unique<CSbvIssue>(issue));
    }
    GetRoot()->SetFocusElem(nullptr, true);
    GetRoot()->Relayout();
    Refill();
    FocusRow(row);
}

bool CRGuiDlgMgrIssLst::IsCommandEnabled(int id) const
{
    const CSbvIssue* issue = FocusedIssue();
    switch (id) {
    case CmdAdd: return !m_strProjId.isEmpty();
    case CmdProperties:
    case CmdDelete: return issue != nullptr;
    // An issue of an unlinked project needs only something unposted; a linked project also needs
    // the upload hook.
    case CmdPost: return issue && issue->HasUnposted() && (!m_bLinked || GetIssueHooks().upload);
    // Once on, the mode can be switched off even when no issue has the focus.
    case CmdAuditMode: return m_bAuditMode || issue;
    default: return false;
    }
}

bool CRGuiDlgMgrIssLst::IsCommandChecked(int id) const { return id == CmdAuditMode && m_bAuditMode; }

void CRGuiDlgMgrIssLst::UpdateCommands()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgIssLst*>(GetDialog()))
        dlg->UpdateCommands();
}

void CRGuiDlgMgrIssLst::RunCommand(int id)
{
    // Checked here as well as on the buttons, since the properties command also arrives as a
    // posted notice, by which time the focus may have gone. No command runs while the properties
    // are open.
    if (!IsCommandEnabled(id) || m_pProp)
        return;
    switch (id) {
    case CmdAdd: OpenProps(nullptr); break;
    case CmdProperties: OpenProps(FocusedIssue()); break;
    case CmdDelete: DeleteFocused(); break;
    case CmdPost: PostFocused(); break;
    case CmdAuditMode:
        // The flag changes first because UpdateAuditFilter does nothing while it is off.
        m_bAuditMode = m_bAuditMode ? 0 : 1;
        if (m_bAuditMode)
            UpdateAuditFilter();
        else
            GetIssueHooks().setFocusObj(2, QString());
        break;
    default: break;
    }
    UpdateCommands();
}

void CRGuiDlgMgrIssLst::OpenProps(const CSbvIssue* issue)
{
    // An edit that the list cannot finish keeps the properties from opening.
    if (!GetRoot()->CanLeave())
        return;
    m_pProp = std::make_unique<CRGuiDlgMgrIssProp>(m_strProjId, issue, this);
    m_pProp->ShowModeless(CRGuiDlgMgrIssProp::TemplateId, m_pParent ? m_pParent->window() : nullptr);
    // Hidden, not closed: the rows and the focus remain for the save and cancel notices, which
    // show the window again.
    if (CRGuiDlg* dlg = GetDialog())
        dlg->hide();
}

void CRGuiDlgMgrIssLst::DeleteFocused()
{
    const int row = FocusedRow();
    const CSbvIssue* issue = m_pRecMgr->At(row);
    if (!issue)
        return;
    const QString question = QString::asprintf("Are you SURE you wish to delete the issue:\n    %s", qPrintable(issue->Desc));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    // The focus leaves the row before its issue is deleted; the row number was read above, as it
    // could not be asked for afterwards.
    GetRoot()->SetFocusElem(nullptr, true);
    QString error;
    if (!m_pRecMgr->DeleteIssueAt(row, error)) {
        // The row stays: it is what the database still holds, or what it would not give up.
        RMessageBox(error.isEmpty() ? QStringLiteral("Unable to delete issue") : error, MB_OK | MB_ICONEXCLAMATION, {},
                    GetDialog());
        FocusRow(row);
        return;
    }
    GetRoot()->Relayout();
    Refill();
    // The following issue has moved into the same row number; after the last row, FocusRow falls
    // back to the one before.
    FocusRow(row);
    // The filter still names the deleted issue, so it moves to the newly focused one, or is
    // cleared when the list is empty.
    UpdateAuditFilter();
    GetIssueHooks().doxChanged();
}

void CRGuiDlgMgrIssLst::PostFocused()
{
    CSbvIssue* issue = FocusedIssue();
    if (!issue)
        return;
    QString error;
    if (!PostIssue(m_strProjId, m_bLinked != 0, *issue, error)) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
        return;
    }
    GetRoot()->Reload(0);
    GetRoot()->update();
}

void CRGuiDlgMgrIssLst::OnOK()
{
    // The list does not close itself here; it posts the window's command, and only if the current
    // edit can be left.
    if (GetRoot() && GetRoot()->CanLeave())
        GetCPnlHost().PostMainCommand(CmdIssuesWnd);
}

int CRGuiDlgMgrIssLst::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CmdProperties:
        RunCommand(CmdProperties);
        return 0;
    case CRGuiDlgMgrIssProp::CmdSave:
        if (m_pProp) {
            // The issue belongs to the properties, so it is copied into the rows before they are
            // destroyed.
            StoreEditedIssue(m_pProp->Issue(), m_pProp->WasNew());
            m_pProp.reset();
        }
        if (CRGuiDlg* dlg = GetDialog())
            dlg->show();
        UpdateAuditFilter();
        return 0;
    case CRGuiDlgMgrIssProp::CmdCancel:
        m_pProp.reset();
        if (CRGuiDlg* dlg = GetDialog())
            dlg->show();
        UpdateCommands();
        return 0;
    case RGuiCode::FocusChanged:
        // In audit mode the filter follows the focus from row to row, and the buttons depend on
        // the focused issue too.
        UpdateAuditFilter();
        UpdateCommands();
        return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

// --- the window -------------------------------------------------------------------------------

namespace {

const RIssueBarButton kListButtons[] = {
    {CRGuiDlgMgrIssLst::CmdAdd, "Add New Issues"},
    {CRGuiDlgMgrIssLst::CmdProperties, "Properties"},
    {CRGuiDlgMgrIssLst::CmdDelete, "Delete Issue"},
    {CRGuiDlgMgrIssLst::CmdPost, "Post Issue"},
    {0, nullptr},
    {CRGuiDlgMgrIssLst::CmdAuditMode, "Audit Mode"},
};

}  // namespace

// Buttons lead to RunCommand and the second callback to OnOK. Both callbacks and m_pIssMgr hold
// the bare manager pointer, so the manager must outlive its window.
CRGuiDlgIssLst::CRGuiDlgIssLst(CRGuiDlgMgrIssLst* manager, int templateId, QWidget* parent)
    : CRGuiDlgIssBar(manager, templateId, parent, 1272, kListButtons, CRGuiDlgMgrIssLst::CmdAuditMode,
                     [manager](int id) { manager->RunCommand(id); }, [manager] { manager->OnOK(); }),
      m_pIssMgr(manager)
{
    resize(600, 300);
}

void CRGuiDlgIssLst::UpdateCommands()
{
    // Each button's state is asked from the manager by command ID, so the bar and RunCommand
    // follow the same conditions.
    UpdateBar([this](int id) { return m_pIssMgr->IsCommandEnabled(id); },
              m_pIssMgr->IsCommandChecked(CRGuiDlgMgrIssLst::CmdAuditMode));
}
