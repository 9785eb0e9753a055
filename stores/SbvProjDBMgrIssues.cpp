// Issue and issue-assignment operations, and the issue summary of a measurement's target.
#include "stores/SbvProjDBMgr.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/DateText.h"
#include "foundation/GuidText.h"
#include "foundation/StrmTxt.h"
#include "model/online/SbvIssue.h"

// Stores issues and their assignments to project objects as rows of two tables, and folds the
// statuses of an object's issues into one value. WriteIssue and ReadIssue convert an issue to and
// from its row, with extra properties in the row's variable text and the assignments in IssueAsn
// rows of their own. The read methods take the table's current row, so a seek or a walk has to
// place it first. The row versions picked up on reading or adding are what later updates are
// checked against. UpdateIssue groups an issue and its assignments into one unit of work; the
// other writers open none themselves.
void CSbvProjDBMgr::WriteIssue(const CSbvIssue& issue, CRDataRec& record)
{
    Put(record, Issue_IssueID, issue.GetID());
    Put(record, Issue_Desc, issue.Desc);
    Put(record, Issue_Guid, issue.Guid);
    Put(record, Issue_CreateName, issue.CreateName);
    Put(record, Issue_CreateUser, issue.CreateUser);
    // A zero time means unset and is stored as empty text; ReadIssue falls back to 0 when the text
    // does not parse.
    Put(record, Issue_PostTime, issue.PostTime ? FormatIsoDateTime(issue.PostTime) : QString());
    Put(record, Issue_StatOrig, IssueStatusText(issue.StatOrig));
    Put(record, Issue_StatCurr, IssueStatusText(issue.StatCurr));
    PutFlag(record, Issue_CanChgStat, issue.CanChgStat);
    CRStrmStrOut out;
    issue.WriteProps(out, CSbvIssue::FormTable);
    if (!out.GetBuffer().isEmpty())
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
}

// Reads the row that is current in Issue and does not seek, so call it after a successful
// SeekIssue. The result is a constant 1, which lets GetIssue return it as its own success value.
int CSbvProjDBMgr::ReadIssue(CSbvIssue& issue)
{
    issue.SetID(CurText(Issue_IssueID));
    issue.Desc = CurText(Issue_Desc);
    issue.Guid = CurText(Issue_Guid);
    issue.CreateName = CurText(Issue_CreateName);
    issue.CreateUser = CurText(Issue_CreateUser);
    std::int64_t time = 0;
    issue.PostTime = ParseIsoDateTime(CurText(Issue_PostTime), time, true) ? time : 0;
    issue.StatOrig = IssueStatusFromText(CurText(Issue_StatOrig));
    issue.StatCurr = IssueStatusFromText(CurText(Issue_StatCurr));
    issue.CanChgStat = CurFlag(Issue_CanChgStat);
    issue.RowVersion = CurRowVersion(Issue);
    const QString var = CurVarText(Issue);
    if (!var.isEmpty()) {
        CRStrmStrIn in(var.toUtf8());
        issue.ReadProps(in);
    }
    CSbvIssAsnPtrArray asns;
    ListIssueAsnsOfIssue(issue.GetID(), asns);
    for (auto& asn : asns) {
        // The back pointer holds the address of this very object: moving or copying the issue
        // afterwards would leave its assignments pointing at the old place.
        asn->Issue = &issue;
        issue.Assignments.push_back(std::move(asn));
    }
    return 1;
}

// An ID or GUID the caller already set is kept, and an empty one is filled in before the row is
// written. The issue row goes in ahead of its GUID entry and its assignments, so a failed add
// leaves neither behind.
int CSbvProjDBMgr::AddIssue(const QString& projId, CSbvIssue& issue, QString* error)
{
    if (issue.GetID().isEmpty()) {
        QString id;
        if (!NewProjItemId(projId, id, true)) {
            if (error)
                *error = QStringLiteral("Project \"%1\" not found").arg(projId);
            return 0;
        }
        issue.SetID(id);
    }
    if (issue.Guid.isEmpty())
        issue.Guid = NewGuidText();
    std::unique_ptr<CRDataRec> rec = NewClearRec(Issue);
    WriteIssue(issue, *rec);
    const int r = T(Issue)->Add(*rec);
    if (r != DataOk) {
        // A duplicate keeps the old row; its GUID and assignments are not touched.
        if (error)
            *error = AddFailText(r, QStringLiteral("Issue \"%1\" already exists").arg(issue.GetID()));
        return 0;
    }
    // The version is taken while the added row is still current, so the same object can go to
    // UpdateIssue without being read again.
    issue.RowVersion = CurRowVersion(Issue);
    Report(issue.GetID());
    AddGuid(issue.Guid, QStringLiteral("R"), issue.GetID());
    QString ignored;
    // An assignment that cannot be added does not undo the issue or change the result, and its
    // message is dropped.
    for (const auto& asn : issue.Assignments)
        AddIssueAsn(*asn, ignored);
    return 1;
}

int CSbvProjDBMgr::SeekIssue(const QString& issueId, int lock) { return SeekKey(Issue, 0, {issueId}, lock); }

int CSbvProjDBMgr::GetIssue(const QString& issueId, CSbvIssue& issue)
{
    return SeekIssue(issueId, 0) ? ReadIssue(issue) : 0;
}

int CSbvProjDBMgr::GetIssueDesc(const QString& issueId, QString& desc)
{
    if (!SeekIssue(issueId, 0))
        return 0;
    desc = CurText(Issue_Desc);
    return 1;
}

// A missing issue empties the status text, while GetIssueDesc leaves its output as it was.
int CSbvProjDBMgr::GetIssueStatus(const QString& issueId, QString& status)
{
    if (!SeekIssue(issueId, 0)) {
        status.clear();
        return 0;
    }
    status = CurText(Issue_StatCurr);
    return 1;
}

void CSbvProjDBMgr::ListIssues(const QString& projId, CSbvIssuePtrArray& issues)
{
    DeleteIssues(issues);
    QStringList ids;
    // The dot closes the project part of the key: for project 12 the prefix "12." matches "12.7"
    // but not "123.7".
    WalkTexts(Issue, 0, {projId + QLatin1Char('.')}, true, Issue_IssueID, ids);
    // Reading an issue lists its assignments, so the rows are read after the walk.
    for (const QString& id : ids) {
        auto issue = std::make_unique<CSbvIssue>();
        // An issue deleted between the walk and this read is left out of the list.
        if (GetIssue(id, *issue))
            issues.push_back(std::move(issue));
    }
}

int CSbvProjDBMgr::UpdateIssue(CSbvIssue& issue, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Issue has been deleted by another user"),
                             QStringLiteral("Issue has been changed by another user"), QString()};
    // The issue and its assignments are stored as one unit, each against the version it was
    // read as: an assignment another user changed since leaves the issue row as it was too, and
    // the issue keeps this user's edits with the versions it had.
    std::vector<QByteArray> versions{issue.RowVersion};
    // Slot 0 is the issue's version and slot i + 1 that of Assignments[i]; the restore below
    // relies on the assignments keeping their order and number.
    for (const auto& asn : issue.Assignments)
        versions.push_back(asn->RowVersion);
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    db->BeginWork();
    bool done = UpdateRow(Issue, {issue.GetID()}, [&](CRDataRec& r) { WriteIssue(issue, r); }, nullptr, issue.GetID(),
                          texts, error, &issue.RowVersion) != 0;
    if (done) {
        // A target another user already took off stays off.
        QString ignored;
        // Removals come before the saves, so a target that was taken off and then assigned again
        // ends up assigned: its row is deleted here and SaveIssueAsn adds a new one.
        for (const QString& target : issue.RemovedTargets)
            DeleteIssueAsn(issue.GetID(), target, ignored);
        for (const auto& asn : issue.Assignments) {
            // The first assignment that fails ends the loop, and its message is the one the caller
            // gets.
            done = SaveIssueAsn(*asn, error) != 0;
            if (!done)
                break;
        }
    }
    // The work is closed on success and failure alike. Its own result matters only when every step
    // before it succeeded; otherwise the earlier error text stands.
    const int stored = db->EndWork(done);
    if (done && stored != DataOk) {
        error = stored == DataNoServer ? ServerNotResponding() : QString::asprintf("Unable to update issue (%d)", stored);
        done = false;
    }
    // Steps that succeeded before the failure may have moved their versions on in memory, though
    // the rows did not change in the end. Without the old versions a second try would be taken for
    // a conflict with another user.
    if (!done) {
        issue.RowVersion = versions[0];
        for (size_t i = 0; i < issue.Assignments.size(); ++i)
            issue.Assignments[i]->RowVersion = versions[i + 1];
    }
    return done ? 1 : 0;
}

int CSbvProjDBMgr::DeleteIssue(const QString& issueId, QString& error)
{
    DeleteIssueAsnsOfIssue(issueId);
    return DeleteRow(Issue, {issueId}, Issue_Guid, issueId, QStringLiteral("Issue already deleted"),
                     "Unable to delete issue (%d)", error);
}

void CSbvProjDBMgr::WriteIssueAsn(const CSbvIssAsn& asn, CRDataRec& record)
{
    Put(record, IssueAsn_IssueID, asn.IssueID);
    Put(record, IssueAsn_DocDoxID, asn.DocDoxID);
    Put(record, IssueAsn_Type, asn.GetKindCode());
    Put(record, IssueAsn_View, asn.View);
}

void CSbvProjDBMgr::ReadIssueAsn(CSbvIssAsn& asn)
{
    asn.IssueID = CurText(IssueAsn_IssueID);
    asn.DocDoxID = CurText(IssueAsn_DocDoxID);
    asn.SetKindCode(CurText(IssueAsn_Type));
    asn.View = CurText(IssueAsn_View);
    asn.RowVersion = CurRowVersion(IssueAsn);
}

int CSbvProjDBMgr::AddIssueAsn(const CSbvIssAsn& asn, QString& error)
{
    std::unique_ptr<CRDataRec> rec = NewClearRec(IssueAsn);
    WriteIssueAsn(asn, *rec);
    const int r = T(IssueAsn)->Add(*rec);
    if (r == DataOk) {
        // RowVersion can be set through the const reference, so a caller's assignment picks up its
        // stored version although it is passed as read-only.
        asn.RowVersion = CurRowVersion(IssueAsn);
        Report(asn.IssueID);
        return 1;
    }
    error = AddFailText(r, QStringLiteral("Item is already assigned to issue"));
    return 0;
}

// Without asn this only tests for the row and makes it current, with the lock the caller asked
// for.
int CSbvProjDBMgr::SeekIssueAsn(const QString& issueId, const QString& docDoxId, int lock, CSbvIssAsn* asn)
{
    if (!SeekKey(IssueAsn, 0, {issueId, docDoxId}, lock))
        return 0;
    if (asn)
        ReadIssueAsn(*asn);
    return 1;
}

// The row is found by the same IssueID and DocDoxID that are written back, so this changes the
// type and the view. Moving an assignment to another target takes a delete and an add.
int CSbvProjDBMgr::UpdateIssueAsn(const CSbvIssAsn& asn, QString& error)
{
    const RUpdateTexts texts{QStringLiteral("Assignment has been deleted by another user"),
                             QStringLiteral("Assignment has been changed by another user"), QString()};
    return UpdateRow(IssueAsn, {asn.IssueID, asn.DocDoxID}, [&](CRDataRec& r) { WriteIssueAsn(asn, r); }, nullptr,
                     asn.IssueID, texts, error, &asn.RowVersion);
}

// The choice rests on whether the row exists now, not on RowVersion: an assignment deleted since
// it was read is added again.
int CSbvProjDBMgr::SaveIssueAsn(const CSbvIssAsn& asn, QString& error)
{
    if (SeekIssueAsn(asn.IssueID, asn.DocDoxID, 0))
        return UpdateIssueAsn(asn, error);
    return AddIssueAsn(asn, error);
}

int CSbvProjDBMgr::DeleteIssueAsn(const QString& issueId, const QString& docDoxId, QString& error)
{
    CRDataSrc* t = T(IssueAsn);
    if (const int found = SeekRow(IssueAsn, 0, {issueId, docDoxId}, 1); found != DataOk) {
        error = SeekFailText(found, QStringLiteral("Assignment already deleted"));
        // The seek asked for a lock, so it is released on the failure path as well.
        t->Unlock();
        return 0;
    }
    const int r = t->DeleteCur();
    t->Unlock();
    if (r != DataOk) {
        error = QString::asprintf("Unable to delete assignment (%d)", r);
        return 0;
    }
    Report(issueId);
    return 1;
}

// Index 1 is keyed by the assigned object, while index 0 starts with the issue ID; the two delete
// methods and the two list methods differ in that choice.
int CSbvProjDBMgr::DeleteIssueAsnsOfObj(const QString& docDoxId)
{
    return DeleteReported(IssueAsn, 1, docDoxId);
}

int CSbvProjDBMgr::DeleteIssueAsnsOfIssue(const QString& issueId)
{
    return DeleteReported(IssueAsn, 0, issueId);
}

void CSbvProjDBMgr::ListIssueAsnsOfObj(const QString& docDoxId, CSbvIssAsnPtrArray& asns)
{
    WalkRecords(IssueAsn, 1, {docDoxId}, false, &CSbvProjDBMgr::ReadIssueAsn, asns);
}

void CSbvProjDBMgr::ListIssueAsnsOfIssue(const QString& issueId, CSbvIssAsnPtrArray& asns)
{
    WalkRecords(IssueAsn, 0, {issueId}, false, &CSbvProjDBMgr::ReadIssueAsn, asns);
}

// Returns the number of assignments; the statuses are looked up only when the caller passes
// status. An issue that cannot be found still counts but adds nothing to the combined status,
// which stays 0 when there are no assignments.
int CSbvProjDBMgr::CountIssueAsnsOfObj(const QString& docDoxId, int* status)
{
    QStringList issues;
    WalkTexts(IssueAsn, 1, {docDoxId}, false, IssueAsn_IssueID, issues);
    if (status) {
        int combined = 0;
        for (const QString& id : issues) {
            QString text;
            if (GetIssueStatus(id, text))
                combined = CombineIssueStatus(combined, IssueStatusFromText(text));
        }
        *status = combined;
    }
    return int(issues.size());
}
