// The issue properties dialog's manager: the copy it edits, saving and posting, assignments
// added, dropped and removed, status changes that add activities, and the tool bar commands.
#include "panels/dialogs/DlgIssProp.h"

#include "data/LkupLst.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/drawing/SorbelDwg.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/IssueHooks.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

// Edits one issue on a copy and writes it back to the project database or, for a linked project,
// hands it to an upload hook when it is posted. The data source carries text between the fields
// and the copy, while the manager owns both, builds the tree of parts and runs the tool bar
// commands. Drops, removals and some status changes reach the manager as notifications and are
// carried out in OnGuiNotify. The flags m_bModified and m_bAsnChanged, shared by all of this, tell
// Save whether a stored issue needs rewriting and whether the doxChanged hook is due. Posting
// comes after a successful Save, and Finish then ends the run.
RIssueHooks& GetIssueHooks() { return RSlotTableOf<RIssueHooks>::Get(); }

QString IssueUploadMissingText()
{
    return QStringLiteral("This project is linked to a project web site; sending issues to it is not available "
                          "in this version");
}

QString FormatIssueTime(std::int64_t time)
{
    // Zero is the mark of an unposted part, the same test IsPartPosted makes, so it must not show
    // as a date in 1970.
    if (time == 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
}

std::int64_t GetNowTime() { return QDateTime::currentSecsSinceEpoch(); }

namespace {

CSbvProjDBMgr* OpenDb()
{
    // Null stands for no manager as well as for a closed database, so callers need a single test.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// The post times of an issue, to put back when a post did not reach the database.
struct RPostTimes {
    explicit RPostTimes(const CSbvIssue& issue) : issue(issue.PostTime)
    {
        // One time is kept for each activity, in list order. Restore pairs them by index, so
        // activities must not be removed or reordered between the two calls.
        for (const auto& act : issue.Activities)
            acts.push_back(act->PostTime);
    }
    void Restore(CSbvIssue& into) const
    {
        into.PostTime = issue;
        for (size_t i = 0; i < into.Activities.size() && i < acts.size(); ++i)
            into.Activities[i]->PostTime = acts[i];
    }
    std::int64_t issue;
    std::vector<std::int64_t> acts;
};

}  // namespace

// Marks the issue as posted now and rewrites it (the web site's copy when the project is
// linked); false with the reason in error, the issue then as it was.
bool PostIssue(const QString& projId, bool linked, CSbvIssue& issue, QString& error)
{
    if (linked) {
        // The hook is optional; an empty one is refused here with a text for the user instead of
        // being called.
        const auto& upload = GetIssueHooks().upload;
        if (!upload) {
            error = IssueUploadMissingText();
            return false;
        }
        // The hook works on a copy, so a failed upload leaves the caller's issue unchanged. After
        // a success the copy is taken over with whatever the hook changed in it.
        CSbvIssue sent(issue);
        if (!upload(projId, sent, error))
            return false;
        issue = sent;
        return true;
    }
    CSbvProjDBMgr* db = OpenDb();
    if (!db) {
        error = QStringLiteral("Server not responding");
        return false;
    }
    // The times must be saved before the stamp, because UpdateIssue gets the issue with its new
    // times already in it. If the write fails the old times go back, and the parts that were open
    // for editing stay open.
    const RPostTimes before(issue);
    issue.StampPostTime(GetNowTime());
    if (db->UpdateIssue(issue, error))
        return true;
    // The row keeps what is stored: not posted.
    before.Restore(issue);
    return false;
}

// --- the data source --------------------------------------------------------------------------

bool CRGuiDSrcIssProp::IsFieldReadOnly(int id) const
{
    namespace F = RIssPropField;
    const CSbvIssue& issue = m_mgr.Issue();
    // The id holds the field in its low byte and the activity plus one above it: 0x0208 is field
    // 8, ActNote, of activity 1, while 0x0005 is Note with activity -1, the heading.
    const int activity = F::ActivityOf(id);
    const bool posted = m_mgr.IsPartPosted(activity);
    // Texts lock once their own part is posted, and creator names are locked throughout in a
    // linked project. The status depends on CanChgStat alone, so it can still change on a posted
    // issue, a case OnStatusChanged handles. Post times and unknown ids fall to the default and
    // cannot be edited.
    switch (F::FieldOf(id)) {
    case F::CrName:
    case F::ActCrName: return posted || m_mgr.IsLinked();
    case F::Desc:
    case F::Note:
    case F::ActNote: return posted;
    case F::Status: return !issue.CanChgStat;
    default: return true;
    }
}

void CRGuiDSrcIssProp::GetText(CRGui* element, QString& text)
{
    namespace F = RIssPropField;
    const int id = element->GetFieldId();
    const CSbvIssue& issue = m_mgr.Issue();
    const int activity = F::ActivityOf(id);
    // Heading fields give activity -1, so act is null for them. An activity field whose number is
    // out of range also gets null and shows an empty text.
    const CSbvIssAct* act =
        activity >= 0 && activity < int(issue.Activities.size()) ? issue.Activities[size_t(activity)].get() : nullptr;
    // Set with each reading of the text, so a field's lock follows the issue's present state
    // whenever its text is loaded again.
    element->m_bReadOnly = IsFieldReadOnly(id) ? 1 : 0;
    switch (F::FieldOf(id)) {
    case F::CrName: text = issue.CreateName; break;
    case F::Desc: text = issue.Desc; break;
    // The status travels as its number, the key under which FillLookup enters the names.
    case F::Status: text = QString::asprintf("%d", issue.StatCurr); break;
    case F::PostTime: text = FormatIssueTime(issue.PostTime); break;
    case F::Note: text = issue.Note; break;
    case F::ActCrName: text = act ? act->CreateName : QString(); break;
    case F::ActPostTime: text = act ? FormatIssueTime(act->PostTime) : QString(); break;
    case F::ActNote: text = act ? act->Note : QString(); break;
    default: text.clear(); break;
    }
}

bool CRGuiDSrcIssProp::PutText(CRGui* element, const QString& text, QString&, QString&)
{
    namespace F = RIssPropField;
    const int id = element->GetFieldId();
    CSbvIssue& issue = m_mgr.Issue();
    const int activity = F::ActivityOf(id);
    CSbvIssAct* act =
        activity >= 0 && activity < int(issue.Activities.size()) ? issue.Activities[size_t(activity)].get() : nullptr;
    // Asked again from the issue rather than from the element's m_bReadOnly, which dates from the
    // last GetText and may be out of date after a post.
    if (IsFieldReadOnly(id))
        return false;
    QString* target = nullptr;
    switch (F::FieldOf(id)) {
    // The status has its own way in because it may need an activity. Text that is no number
    // becomes 0 and is ignored there as out of range.
    case F::Status: m_mgr.OnStatusChanged(text.toInt()); return true;
    case F::CrName: target = &issue.CreateName; break;
    case F::Desc: target = &issue.Desc; break;
    case F::Note: target = &issue.Note; break;
    case F::ActCrName: target = act ? &act->CreateName : nullptr; break;
    case F::ActNote: target = act ? &act->Note : nullptr; break;
    default: break;
    }
    // Only an activity field with a number outside the list arrives here without a target; the
    // other fields without one are read-only and were refused above.
    if (!target)
        return false;
    if (target->compare(text, Qt::CaseInsensitive) != 0)
        m_bModified = 1;
    *target = text;
    return true;
}

int CRGuiDSrcIssProp::GetMaxLength(CRGui* element)
{
    switch (RIssPropField::FieldOf(element->GetFieldId())) {
    case RIssPropField::CrName:
    case RIssPropField::ActCrName: return 39;
    case RIssPropField::Desc: return 59;
    default: return 0;
    }
}

void CRGuiDSrcIssProp::FillLookup(CRGui* element, CRLkupLst& list)
{
    if (RIssPropField::FieldOf(element->GetFieldId()) != RIssPropField::Status)
        return;
    // The loop counts on consecutive status numbers, 1 to 3, with Open first and Resolved last. A
    // status added outside these bounds would also be turned away by OnStatusChanged.
    for (int status = RIssueStatus::Open; status <= RIssueStatus::Resolved; ++status) {
        const QString name = IssueStatusName(status);
        list.AddItem(QString::number(status), &name);
    }
}

// --- the manager ------------------------------------------------------------------------------

CRGuiDlgMgrIssProp::CRGuiDlgMgrIssProp(const QString& projId, const CSbvIssue* issue, CRGuiDlgMgrIssLst* list)
    : m_strProjId(projId), m_pList(list)
{
    if (issue) {
        m_pIssue = std::make_unique<CSbvIssue>(*issue);
    } else {
        m_pIssue = std::make_unique<CSbvIssue>();
        m_pIssue->InitNew(projId);
        m_bNew = 1;
        m_bWasNew = 1;
    }
    m_bLinked = IsIssueProjLinked(projId) ? 1 : 0;
    // The data source keeps a reference to this manager and reads m_pIssue through it, so the
    // issue has to be set before any field is read.
    m_pDSrc = std::make_unique<CRGuiDSrcIssProp>(*this);
    m_strPlaceKey = QStringLiteral("DlgIssProp/WndPlace");
    m_strCaption = m_bNew ? QStringLiteral("Add New Issue") : QStringLiteral("Edit Issue");
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 380;
    m_nMinHeight = 300;
}

CRGuiDlgMgrIssProp::~CRGuiDlgMgrIssProp() = default;

CRGuiDlg* CRGuiDlgMgrIssProp::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgIssProp(this, templateId, parent);
}

void CRGuiDlgMgrIssProp::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pScroll = root->AddNew<CRGuiContVSB>();
    m_pScroll->m_pDSrc = m_pDSrc.get();
    // The heading goes in first and the activities follow in their order, so activity n is child n
    // + 1. GetPart depends on this, and AddActivity keeps it by appending.
    m_pScroll->AddNew<CRGuiContIssPart>(*this, -1);
    for (int i = 0; i < int(m_pIssue->Activities.size()); ++i)
        m_pScroll->AddNew<CRGuiContIssPart>(*this, i);
}

void CRGuiDlgMgrIssProp::OnInitGui()
{
    CRGuiRoot* root = GetRoot();
    root->EnableDrop();
    // The cast is unchecked here and in ReloadButtons, so the scroll container must hold nothing
    // but CRGuiContIssPart children.
    for (int i = 0; i < m_pScroll->GetCount(); ++i)
        static_cast<CRGuiContIssPart*>(m_pScroll->GetChild(i))->RebuildButtons();
}

void CRGuiDlgMgrIssProp::LoadContents()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgIssProp*>(GetDialog()))
        dlg->AddHelpText();
    // The title takes the focus first.
    CRGuiContIssPart* heading = GetPart(-1);
    // The number of fields is tested, not of children: assignment buttons follow the fields, and
    // one of them could otherwise be taken for the title.
    m_pInitFocus = heading && heading->GetFieldCount() > 3 ? heading->GetChild(3) : nullptr;
    UpdateCommands();
}

CRGuiContIssPart* CRGuiDlgMgrIssProp::GetPart(int activity) const
{
    // Activity -1 gives child 0 and activity 2 gives child 3. Numbers outside the tree, or a call
    // before CreateRoot, give null.
    const int index = activity + 1;
    return m_pScroll && index >= 0 && index < m_pScroll->GetCount()
               ? static_cast<CRGuiContIssPart*>(m_pScroll->GetChild(index))
               : nullptr;
}

QWidget* CRGuiDlgMgrIssProp::GetWindow() const { return GetDialog(); }

bool CRGuiDlgMgrIssProp::IsPartPosted(int activity) const
{
    // Any negative number means the heading; a number past the last activity counts as not posted.
    if (activity < 0)
        return m_pIssue->PostTime != 0;
    return activity < int(m_pIssue->Activities.size()) && m_pIssue->Activities[size_t(activity)]->PostTime != 0;
}

void CRGuiDlgMgrIssProp::OnStatusChanged(int status)
{
    CSbvIssue& issue = *m_pIssue;
    // An unchanged status leaves here, so storing the combo again neither marks the issue as
    // modified nor adds an activity.
    if (status < RIssueStatus::Open || status > RIssueStatus::Resolved || status == issue.StatCurr)
        return;
    m_pDSrc->m_bModified = 1;
    // Raised although no assignment changed, so that Save calls the doxChanged hook after a new
    // status too.
    m_pDSrc->m_bAsnChanged = 1;
    issue.StatCurr = status;
    // While the heading is unposted the new status is simply kept in it, without an activity.
    if (!issue.PostTime)
        return;
    // A posted issue records the change in an activity: the unposted last one, or a new one.
    if (!issue.Activities.empty() && issue.Activities.back()->PostTime == 0)
        issue.Activities.back()->Status = status;
    else if (CRGuiRoot* root = GetRoot())
        root->PostNotify(NotifyStatusAct, 0);
}

void CRGuiDlgMgrIssProp::ReloadButtons()
{
    CRGuiRoot* root = GetRoot();
    if (!root || !m_pScroll)
        return;
    // Every part is rebuilt because the callers do not say which one changed. The commands are
    // refreshed at the end, as Assign Drawing depends on what is assigned.
    for (int i = 0; i < m_pScroll->GetCount(); ++i)
        static_cast<CRGuiContIssPart*>(m_pScroll->GetChild(i))->RebuildButtons();
    // The notes' texts decide their heights.
    root->Reload(0);
    root->Relayout();
    root->update();
    UpdateCommands();
}

bool CRGuiDlgMgrIssProp::AddAsn(const QString& targetId, int kind, const QString& view, int activity)
{
    if (!AddToIssue(targetId, kind, view, activity))
        return false;
    m_pDSrc->m_bModified = 1;
    m_pDSrc->m_bAsnChanged = 1;
    ReloadButtons();
    return true;
}

bool CRGuiDlgMgrIssProp::AddToIssue(const QString& targetId, int kind, const QString& view, int activity)
{
    const bool added = m_pIssue->AddAsn(targetId, kind, view, activity);
    // The hyperlink alone decides the result. Its drawing is an extra, not tried when the
    // hyperlink was refused and not reported when it is not added.
    if (added && kind == CSbvIssAsn::KindDox) {
        // A hyperlink brings the drawing it leads to.
        CSbvProjDBMgr* db = OpenDb();
        QString type;
        // The type is asked first so that just hyperlinks are loaded. Without an open database the
        // annotation stays assigned on its own.
        if (db && db->GetDoxType(targetId, type) && type == QLatin1String("AnoHLnk")) {
            std::unique_ptr<CSbvDox> dox = db->LoadDox(targetId, 0, 3);
            if (const auto* link = dynamic_cast<const CSbvDoxAnoHLnk*>(dox.get()); link && !link->DstDocID.isEmpty())
                m_pIssue->AddAsn(link->DstDocID, CSbvIssAsn::KindDwg, link->DstView, activity);
        }
    }
    return added;
}

void CRGuiDlgMgrIssProp::OnTargetDeleted(const QString& id)
{
    if (!m_pIssue->FindAsn(id))
        return;
    // The copy follows a deletion made elsewhere. Unlike NotifyRemoveAsn this raises no flag and
    // adds nothing to RemovedTargets, so it does not by itself make the issue count as modified.
    m_pIssue->RemoveAsn(id);
    ReloadButtons();
}

void CRGuiDlgMgrIssProp::ShowTarget(const CRGuiBtnIssAsn& button)
{
    const auto& show = GetIssueHooks().showTarget;
    // A drawing is its own target and passes no object id; the other kinds pass the drawing they
    // lie on, with the target last.
    if (button.m_nKind == CRGuiBtnIssAsn::KindDwg)
        show(button.m_strTarget, button.m_strView, QString());
    else
        show(button.m_strDwgId, button.m_strView, button.m_strTarget);
}

void CRGuiDlgMgrIssProp::RequestRemoveAsn(const QString& targetId)
{
    // The notification carries just a number, so the id waits in this member, which has room for
    // one request.
    m_strRemoveId = targetId;
    if (CRGuiRoot* root = GetRoot())
        root->PostNotify(NotifyRemoveAsn, 0);
}

void CRGuiDlgMgrIssProp::SetDropped(const QString& ids, int activity)
{
    m_strDropIds = ids;
    m_nDropAct = activity;
    if (CRGuiRoot* root = GetRoot())
        root->PostNotify(NotifyDropped, 0);
}

int CRGuiDlgMgrIssProp::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case NotifyDropped: {
        // The ids are taken and the member cleared before CanLeave. A repeated notification then
        // finds nothing, and a drop is given up when the current edit cannot be committed.
        const QString ids = m_strDropIds;
        m_strDropIds.clear();
        if (ids.isEmpty() || !CanLeave())
            return 0;
        const QString view = GetCPnlHost().GetActiveViewText();
        bool added = false;
        qsizetype pos = 0;
        while (pos < ids.size()) {
            const QString id = ReadListStr(ids, pos);
            // With |= each id is tried even after one was added; a short-circuit would stop at the
            // first success. The loop counts on ReadListStr to move pos on.
            if (!id.isEmpty())
                added |= AddToIssue(id, CSbvIssAsn::KindDox, view, m_nDropAct);
        }
        // One rebuild serves the whole drop, which is why the loop uses AddToIssue and not AddAsn.
        if (added) {
            m_pDSrc->m_bModified = 1;
            m_pDSrc->m_bAsnChanged = 1;
            ReloadButtons();
        }
        return 0;
    }
    case NotifyRemoveAsn:
        if (!m_strRemoveId.isEmpty() && m_pIssue->RemoveAsn(m_strRemoveId)) {
            // The list goes to the database inside the issue and is emptied after a successful
            // Save.
            m_pIssue->RemovedTargets.append(m_strRemoveId);
            m_pDSrc->m_bModified = 1;
            m_pDSrc->m_bAsnChanged = 1;
            ReloadButtons();
        }
        m_strRemoveId.clear();
        return 0;
    case NotifyStatusAct:
        // The note names the status the issue has when the notification is handled, as the
        // notification itself carries none.
        AddActivity(QString::asprintf("Status changed to \"%s\"", qPrintable(IssueStatusName(m_pIssue->StatCurr))));
        return 0;
    case RGuiCode::FocusChanged: UpdateCommands(); return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

void CRGuiDlgMgrIssProp::AddActivity(const QString& note)
{
    CSbvIssAct* act = m_pIssue->AddNewAct(m_strProjId);
    act->Note = note;
    m_pDSrc->m_bModified = 1;
    CRGuiRoot* root = GetRoot();
    // Without a tree the activity is still in the copy, and CreateRoot makes its part later from
    // there.
    if (!root || !m_pScroll)
        return;
    auto* part = m_pScroll->AddNew<CRGuiContIssPart>(*this, int(m_pIssue->Activities.size()) - 1);
    part->RebuildButtons();
    root->Relayout();
    root->Reload(0);
    if (CRGui* noteField = part->GetNoteField()) {
        // The rectangle is right only after the layout above. The second layout follows the
        // scrolling, before the note takes the focus.
        const RECT r = part->GetRect();
        m_pScroll->ScrollIntoView(&r);
        root->Relayout();
        root->SetFocusElem(noteField, false);
    }
    root->update();
    UpdateCommands();
}

bool CRGuiDlgMgrIssProp::GetOpenDwg(QString& id, QString& desc) const
{
    const CSorbelDwg* dwg = GetCPnlHost().GetActiveDwg();
    // An assignment refers to a drawing by its ID, so a drawing without one counts as none. The
    // outputs are left untouched then.
    if (!dwg || dwg->GetID().isEmpty())
        return false;
    id = dwg->GetID();
    desc = dwg->GetVals().Desc;
    return true;
}

bool CRGuiDlgMgrIssProp::IsCommandEnabled(int id) const
{
    const CSbvIssue& issue = *m_pIssue;
    switch (id) {
    // In a linked project PostIssue can do nothing but fail without the upload hook, so the
    // command is off.
    case CmdSaveAndPost: return issue.HasUnposted() && (!m_bLinked || GetIssueHooks().upload);
    case CmdSave:
    case CmdCancel: return true;
    // The list holds the audit mode, so a dialog opened without one cannot switch it.
    case CmdAuditMode: return m_pList != nullptr;
    case CmdAssignDwg: {
        QString dwgId;
        QString desc;
        // Once all of a linked issue is posted, drawings cannot be assigned until there is an
        // unposted part to take them.
        if ((m_bLinked && !issue.HasUnposted()) || !GetOpenDwg(dwgId, desc))
            return false;
        // AssignOpenDwg puts the drawing into the last activity, or into the issue itself when
        // there is none. Just that activity is searched, so a drawing assigned in an earlier one
        // may be assigned again.
        if (issue.Activities.empty())
            return !issue.FindAsn(dwgId);
        return issue.Activities.back()->FindTarget(dwgId) < 0;
    }
    // One unposted part at a time: the next activity is offered once everything before it is
    // posted.
    case CmdAddActivity: return !issue.HasUnposted();
    default: return false;
    }
}

bool CRGuiDlgMgrIssProp::IsCommandChecked(int id) const
{
    return id == CmdAuditMode && m_pList && m_pList->IsAuditMode();
}

void CRGuiDlgMgrIssProp::UpdateCommands()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgIssProp*>(GetDialog()))
        dlg->UpdateCommands();
}

void CRGuiDlgMgrIssProp::RunCommand(int id)
{
    // Tested again because OnOK queues its command and the state may have changed by the time it
    // runs. Unknown ids end here as well.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case CmdSaveAndPost: SaveAndPost(); break;
    case CmdSave:
        // CanLeave commits the field being edited, so its text is in the copy before Save writes
        // it. A refusal by either keeps the dialog open.
        if (CanLeave() && Save())
            Finish(true);
        break;
    case CmdCancel: Finish(false); break;
    case CmdAuditMode: SetAuditMode(!IsCommandChecked(CmdAuditMode)); break;
    case CmdAssignDwg: AssignOpenDwg(); break;
    case CmdAddActivity: AddActivity(QString()); break;
    default: break;
    }
    // This runs after Finish too, so Finish must leave the manager alive; it posts an event or
    // calls done.
    UpdateCommands();
}

void CRGuiDlgMgrIssProp::SetAuditMode(bool on)
{
    if (!m_pList)
        return;
    m_pList->SetAuditModeFlag(on);
    const auto& focus = GetIssueHooks().setFocusObj;
    // An issue not yet stored is not given as the focus object, though the list's flag is still
    // set.
    if (on && !m_bNew)
        focus(1, m_pIssue->GetID());
    else
        focus(2, QString());
}

void CRGuiDlgMgrIssProp::AssignOpenDwg()
{
    QString dwgId;
    QString desc;
    if (!GetOpenDwg(dwgId, desc))
        return;
    const QString question = QString::asprintf("Assign drawing \"%s\" to issue?", qPrintable(desc));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    // With no activities this is -1, the issue itself; with two it is 1, the newest.
    const int last = int(m_pIssue->Activities.size()) - 1;
    AddAsn(dwgId, CSbvIssAsn::KindDwg, GetCPnlHost().GetActiveViewText(), last);
}

int CRGuiDlgMgrIssProp::Save()
{
    CSbvProjDBMgr* db = OpenDb();
    QString error;
    // An unmodified stored issue keeps this 1 and counts as saved without a write, but an open
    // database is required even then.
    int stored = 1;
    if (!db) {
        error = QStringLiteral("Server not responding");
        stored = 0;
    } else if (m_bNew) {
        stored = db->AddIssue(m_strProjId, *m_pIssue, &error);
        // Cleared after a successful add only, so a retry after a failure adds again, while later
        // saves rewrite.
        if (stored)
            m_bNew = 0;
    } else if (m_pDSrc->m_bModified) {
        stored = db->UpdateIssue(*m_pIssue, error);
    }
    if (!stored) {
        if (!error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
        return 0;
    }
    // Reached on success alone; after a failure the changes still count as unsaved and the removed
    // targets are kept for the next try.
    m_pDSrc->m_bModified = 0;
    m_pIssue->RemovedTargets.clear();
    if (m_pDSrc->m_bAsnChanged) {
        m_pDSrc->m_bAsnChanged = 0;
        GetIssueHooks().doxChanged();
    }
    return 1;
}

void CRGuiDlgMgrIssProp::SaveAndPost()
{
    if (!CanLeave() || !Save())
        return;
    QString error;
    // The edits are already stored at this point, so a failed post is shown and the dialog still
    // finishes as saved.
    if (!PostIssue(m_strProjId, m_bLinked != 0, *m_pIssue, error))
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
    Finish(true);
}

void CRGuiDlgMgrIssProp::Finish(bool saved)
{
    // With a list the window is not closed here. The list is told by a posted event, which it
    // receives after the running command has returned and which Qt deletes.
    if (m_pList) {
        if (QWidget* list = m_pList->GetListWindow())
            QCoreApplication::postEvent(list, new CRGuiNotifyEvent(saved ? CmdSave : CmdCancel, 0));
        return;
    }
    if (CRGuiDlg* dlg = GetDialog(); dlg && m_bModal)
        dlg->done(saved ? ResultSaved : ResultCancelled);
}

int CRGuiDlgMgrIssProp::QuerySave()
{
    // The text of the field being edited reaches the copy, and with it m_bModified, only when it
    // is committed, so this must come before the test below.
    if (!CanLeave())
        return 0;
    if (!m_pDSrc->m_bModified)
        return 1;
    switch (RMessageBox(QStringLiteral("Save Issue?"), MB_YESNOCANCEL | MB_ICONQUESTION, {}, GetDialog())) {
    // Save's own result is passed on, so a failed save keeps the dialog open.
    case IDYES: return Save();
    case IDNO: return 1;
    default: return 0;
    }
}

void CRGuiDlgMgrIssProp::OnOK()
{
    if (!CanLeave())
        return;
    // With nothing modified this stays Cancel, so Enter on an untouched new issue adds nothing.
    int command = CmdCancel;
    if (m_pDSrc->m_bModified) {
        const int answer = RMessageBox(QStringLiteral("Save Issue?"), MB_YESNOCANCEL | MB_ICONQUESTION, {}, GetDialog());
        if (answer == IDCANCEL)
            return;
        command = answer == IDYES ? CmdSave : CmdCancel;
    }
    // Queued so that the key or close event returns before the command runs. The dialog is the
    // context object, so a waiting call is dropped if the dialog is destroyed first.
    if (CRGuiDlg* dlg = GetDialog())
        QMetaObject::invokeMethod(dlg, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
}

int CRGuiDlgMgrIssProp::OnClose()
{
    // The window's close box and Escape go the way of Enter: nothing is lost unasked.
    OnOK();
    // This close is refused; the window goes later, by way of the queued command and Finish.
    return CloseStay;
}

// --- the window -------------------------------------------------------------------------------

namespace {

// The ids reach RunCommand as they stand. A new one needs a case there and in IsCommandEnabled,
// whose default keeps it disabled.
const RIssueBarButton kPropButtons[] = {
    {CRGuiDlgMgrIssProp::CmdSaveAndPost, "Save and Post"},
    {CRGuiDlgMgrIssProp::CmdSave, "Save"},
    {0, nullptr},
    {CRGuiDlgMgrIssProp::CmdCancel, "Cancel Changes"},
    {0, nullptr},
    {CRGuiDlgMgrIssProp::CmdAuditMode, "Audit Mode"},
    {0, nullptr},
    {CRGuiDlgMgrIssProp::CmdAssignDwg, "Assign Drawing"},
    {CRGuiDlgMgrIssProp::CmdAddActivity, "Add Activity"},
};

}  // namespace

// The callbacks hold the plain manager pointer, so the manager must outlive the window.
CRGuiDlgIssProp::CRGuiDlgIssProp(CRGuiDlgMgrIssProp* manager, int templateId, QWidget* parent)
    : CRGuiDlgIssBar(manager, templateId, parent, 1274, kPropButtons, CRGuiDlgMgrIssProp::CmdAuditMode,
                     [manager](int id) { manager->RunCommand(id); }, [manager] { manager->OnOK(); }),
      m_pIssMgr(manager)
{
    resize(520, 460);
}

void CRGuiDlgIssProp::UpdateCommands()
{
    UpdateBar([this](int id) { return m_pIssMgr->IsCommandEnabled(id); },
              m_pIssMgr->IsCommandChecked(CRGuiDlgMgrIssProp::CmdAuditMode));
    if (QAction* post = Action(CRGuiDlgMgrIssProp::CmdSaveAndPost)) {
        // Worked out anew at each refresh, so the tool tip gives the reason while the hook is
        // unset and returns to the plain text once it is there.
        const bool noUpload = m_pIssMgr->IsLinked() && !GetIssueHooks().upload;
        post->setToolTip(noUpload ? QStringLiteral("Save and Post: ") + IssueUploadMissingText()
                                  : QStringLiteral("Save and Post"));
    }
}

bool CRGuiDlgIssProp::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons follow what the fields and the focus do.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
        m_pIssMgr->UpdateCommands();
    // The event is passed on unchanged; the filter just watches it.
    return CRGuiDlgIssBar::eventFilter(watched, event);
}
