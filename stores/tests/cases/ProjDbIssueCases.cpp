// Issues with their assignments, labels, drawing searches and patterns, and drawing rows.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/online/SbvIssue.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"
#include "model/search/PSrchPatDef.h"

#include <QFile>

namespace {

// Leaves the IssueID unset: AddIssue fills it in when it stores the issue that has taken over the
// assignment.
std::unique_ptr<CSbvIssAsn> Asn(const QString& target, int kind)
{
    auto asn = std::make_unique<CSbvIssAsn>();
    asn->DocDoxID = target;
    asn->Kind = kind;
    return asn;
}

}  // namespace

TEST_P(ProjDbTest, IssuesTakeTheNextIdOfTheirProjectWithTheirAssignments)
{
    AddProject(QStringLiteral("8"));
    // With 41 as the last number used, the issue below must become 8.42.
    ASSERT_EQ(m_mgr->SetProjLastSpecId(QStringLiteral("8"), 41), 1);
    CSbvIssue issue;
    issue.Desc = QStringLiteral("Door height?");
    issue.StatCurr = 1;
    issue.Assignments.push_back(Asn(QStringLiteral("8.3"), 1));
    issue.Assignments.push_back(Asn(QStringLiteral("8.4"), 2));
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("8"), issue), 1);
    EXPECT_EQ(issue.GetID(), QLatin1String("8.42"));
    QString type;
    // Adding an issue also registers its GUID, with type "R".
    ASSERT_EQ(m_mgr->FindGuid(issue.Guid, &type, nullptr), 1);
    EXPECT_EQ(type, QLatin1String("R"));
    CSbvIssue read;
    ASSERT_EQ(m_mgr->GetIssue(QStringLiteral("8.42"), read), 1);
    EXPECT_EQ(read.Desc, issue.Desc);
    // An issue that was never posted reads back with a post time of 0.
    EXPECT_EQ(read.PostTime, 0);
    ASSERT_EQ(read.Assignments.size(), 2u);
    EXPECT_EQ(read.Assignments[1]->GetKindCode(), QLatin1String("D"));
    EXPECT_EQ(read.Assignments[0]->IssueID, QLatin1String("8.42"));
    // The same ID again is refused and registers nothing.
    CSbvIssue dup;
    // With an ID already set, AddIssue takes no new number and so meets the stored 8.42. The
    // refusal must leave neither the GUID nor the assignment to 8.9 behind.
    dup.SetID(QStringLiteral("8.42"));
    dup.Assignments.push_back(Asn(QStringLiteral("8.9"), 1));
    QString error;
    EXPECT_EQ(m_mgr->AddIssue(QStringLiteral("8"), dup, &error), 0);
    EXPECT_EQ(m_mgr->FindGuid(dup.Guid, nullptr, nullptr), 0);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.9")), 0);
    // An issue and a target can be paired only once; the second try gets a message of its own.
    EXPECT_EQ(m_mgr->AddIssueAsn(*issue.Assignments[0], error), 0);
    EXPECT_EQ(error, QLatin1String("Item is already assigned to issue"));
}

// Two targets with two issues each show how the statuses combine; a target with no assignments and
// one whose issue does not exist cover the edges.
TEST_P(ProjDbTest, IssueStatusesCombineOverATargetsIssues)
{
    AddProject(QStringLiteral("8"));
    auto add = [&](int status, const QString& target) {
        CSbvIssue issue;
        issue.StatCurr = status;
        // Larger than 2147483647, the limit of a signed 32-bit number, so a field that narrow
        // could not give it back.
        issue.PostTime = 3786825600;  // after 2038
        issue.Assignments.push_back(Asn(target, 1));
        EXPECT_EQ(m_mgr->AddIssue(QStringLiteral("8"), issue), 1);
        return issue.GetID();
    };
    add(1, QStringLiteral("8.100"));
    add(2, QStringLiteral("8.100"));
    add(3, QStringLiteral("8.101"));
    add(1, QStringLiteral("8.101"));
    int status = -1;
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.100"), &status), 2);
    // Statuses 1 and 2 combine to 2, while 3 and 1 below combine to 1, so the result is neither
    // simply the highest nor the lowest number.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.101"), &status), 2);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.102"), &status), 0);
    // With nothing assigned the status is set to 0; it does not keep the 1 from the call before.
    EXPECT_EQ(status, 0);
    // An assignment whose issue is gone counts but adds no status.
    CSbvIssAsn orphan;
    // No issue 8.999 exists, and AddIssueAsn stores the assignment all the same.
    orphan.IssueID = QStringLiteral("8.999");
    orphan.DocDoxID = QStringLiteral("8.103");
    QString error;
    ASSERT_EQ(m_mgr->AddIssueAsn(orphan, error), 1);
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.103"), &status), 1);
    EXPECT_EQ(status, 0);
    CSbvIssuePtrArray issues;
    m_mgr->ListIssues(QStringLiteral("8"), issues);
    // The four issues added above; the lone assignment does not make a fifth.
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0]->PostTime, 3786825600);
}

// Follows one issue through update and deletion, then repeats both on the deleted issue to check
// that they are refused and leave nothing behind.
TEST_P(ProjDbTest, UpdateIssueSavesAndRemovesAssignmentsAndDeleteTakesThemAll)
{
    AddProject(QStringLiteral("8"));
    CSbvIssue issue;
    issue.Assignments.push_back(Asn(QStringLiteral("8.3"), 1));
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("8"), issue), 1);
    issue.Desc = QStringLiteral("Changed");
    // Targets to drop are named in RemovedTargets, while Assignments holds what is to be saved, so
    // one update can swap 8.3 for 8.5.
    issue.RemovedTargets << QStringLiteral("8.3");
    issue.Assignments.clear();
    issue.Assignments.push_back(Asn(QStringLiteral("8.5"), 3));
    issue.SetID(issue.GetID());
    QString error;
    ASSERT_EQ(m_mgr->UpdateIssue(issue, error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->SeekIssueAsn(issue.GetID(), QStringLiteral("8.3"), 0), 0);
    CSbvIssAsn asn;
    ASSERT_EQ(m_mgr->SeekIssueAsn(issue.GetID(), QStringLiteral("8.5"), 0, &asn), 1);
    EXPECT_EQ(asn.Kind, 3);
    // The update has already removed this assignment, so deleting it again is refused and not
    // passed over in silence.
    EXPECT_EQ(m_mgr->DeleteIssueAsn(issue.GetID(), QStringLiteral("8.3"), error), 0);
    EXPECT_EQ(error, QLatin1String("Assignment already deleted"));
    ASSERT_EQ(m_mgr->DeleteIssue(issue.GetID(), error), 1);
    // Deleting the issue takes its assignments and its GUID entry with it.
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.5")), 0);
    EXPECT_EQ(m_mgr->FindGuid(issue.Guid, nullptr, nullptr), 0);
    EXPECT_EQ(m_mgr->UpdateIssue(issue, error), 0);
    EXPECT_EQ(error, QLatin1String("Issue has been deleted by another user"));
    // The refused update still carried the assignment to 8.5 in memory; it must not have been
    // written for an issue that is gone.
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(QStringLiteral("8.5")), 0);
    EXPECT_EQ(m_mgr->DeleteIssue(issue.GetID(), error), 0);
    EXPECT_EQ(error, QLatin1String("Issue already deleted"));
}

TEST_P(ProjDbTest, AFailedAssignmentDeleteIsReported)
{
    // The assignment is stored on its own, since AddIssueAsn needs neither the project nor the
    // issue to exist.
    CSbvIssAsn asn;
    asn.IssueID = QStringLiteral("8.1");
    asn.DocDoxID = QStringLiteral("8.2");
    QString error;
    ASSERT_EQ(m_mgr->AddIssueAsn(asn, error), 1);
    // Set only after the row is in. The trigger refuses deletes alone, so the manager can still
    // find and count the row.
    RefuseDeletes("IssueAsn");
    EXPECT_EQ(m_mgr->DeleteIssueAsn(asn.IssueID, asn.DocDoxID, error), 0);
    // Only the start of the message is compared; the case does not fix what follows the bracket.
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to delete assignment ("))) << qPrintable(error);
    EXPECT_EQ(m_mgr->DeleteIssueAsnsOfIssue(asn.IssueID), 0);
    // Both the single delete and the delete by issue failed, so the row must still be there.
    EXPECT_EQ(m_mgr->CountIssueAsnsOfObj(asn.DocDoxID), 1);
}

TEST_P(ProjDbTest, LabelTreesAreNumberedByProjectAndDeletedWithTheirLinks)
{
    AddProject(QStringLiteral("7"));
    CSbvLabel top;
    // A top label has the project as its container; a lower one has the label above it, whose ID
    // is known only once AddLabel has filled it in. The labels must therefore be added from the
    // top down.
    top.ContID = QStringLiteral("7");
    top.Name = QStringLiteral("Plans");
    ASSERT_EQ(m_mgr->AddLabel(top), 1);
    CSbvLabel mid;
    mid.ContID = top.LabelID;
    ASSERT_EQ(m_mgr->AddLabel(mid), 1);
    // Numbers run through the whole project and do not restart below each label: mid is the first
    // label inside top, yet it gets 7.2.
    EXPECT_EQ(mid.LabelID, QLatin1String("7.2"));
    CSbvLabel leaf;
    leaf.ContID = mid.LabelID;
    // Another time beyond the signed 32-bit range, which must come back unchanged.
    leaf.LastUpdate = 4102444800;
    ASSERT_EQ(m_mgr->AddLabel(leaf), 1);
    // Gives each level of the tree a link to a drawing, so that links left behind at any level
    // would show in the count below.
    for (const CSbvLabel* l : {&top, &mid, &leaf})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::DwgLabelAsn, {{"LabelID", l->LabelID}, {"DrawingID", QStringLiteral("7.50")}}), 0);
    CSbvLabel read;
    ASSERT_EQ(m_mgr->SeekLabel(leaf.LabelID, 0, &read), 1);
    EXPECT_EQ(read.LastUpdate, 4102444800);
    // GetCurRec takes the record the table stands on, so it has to follow the seek directly. The
    // copy stands for the label as this user read it.
    std::unique_ptr<CRDataRec> copy = m_mgr->GetTable(CSbvProjDBMgr::Label)->GetCurRec();
    read.Name = QStringLiteral("Sheets");
    QString error;
    ASSERT_EQ(m_mgr->UpdateLabel(read, copy.get(), error), 1);
    // The first update changed the stored row, so the same copy no longer matches and the second
    // update is refused.
    EXPECT_EQ(m_mgr->UpdateLabel(read, copy.get(), error), 0);
    EXPECT_EQ(error, QLatin1String("Label has been changed by another user"));
    // Only the top label is named; the two labels below it and the links of all three must go as
    // well.
    ASSERT_EQ(m_mgr->DeleteLabel(top.LabelID, true, error), 1) << qPrintable(error);
    CSbvLabelPtrArray labels;
    m_mgr->ListLabels(QStringLiteral("7"), labels);
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(CountRows(CSbvProjDBMgr::DwgLabelAsn, QStringLiteral("7.")), 0);
    EXPECT_EQ(m_mgr->DeleteLabel(top.LabelID, true, error), 0);
    EXPECT_EQ(error, QLatin1String("Label already deleted"));
}

TEST_P(ProjDbTest, PatternsKeepTheirSearchesByUserAndArea)
{
    AddProject(QStringLiteral("7"));
    CPSrchPatDef pattern;
    for (const char* user : {"amy", "bob", "amy"}) {
        auto s = std::make_unique<CPSrchDwgSrch>();
        s->UserID = QString::fromLatin1(user);
        s->DrawingID = QStringLiteral("7.12");
        s->AreaID = QStringLiteral("7.40");
        // The size is read before the push, so the three searches get pages 0, 1 and 2. The pages
        // and users are all that set them apart.
        s->Page = int(pattern.Searches.size());
        pattern.Searches.push_back(std::move(s));
    }
    ASSERT_EQ(m_mgr->AddPatDef(QStringLiteral("7"), pattern), 1);
    CPSrchDwgSrchPtrArray searches;
    // An empty user means the searches of all users, here 3; "amy" alone has 2.
    m_mgr->ListDwgSearchesOfPat(pattern.PatDefID, {}, searches);
    EXPECT_EQ(searches.size(), 3u);
    searches.clear();
    m_mgr->ListDwgSearchesOfPat(pattern.PatDefID, QStringLiteral("amy"), searches);
    EXPECT_EQ(searches.size(), 2u);
    QMap<QString, int> keys;
    m_mgr->ListPatDwgSearches(pattern.PatDefID, keys);
    // The key joins drawing, page and area: drawing 7.12, page 0 and area 7.40 give "7.12-0-7.40".
    EXPECT_TRUE(keys.contains(QStringLiteral("7.12-0-7.40")));
    CPSrchPatDefPtrArray patterns;
    m_mgr->ListPatDefs(QStringLiteral("7"), QStringLiteral("bob"), patterns);
    ASSERT_EQ(patterns.size(), 1u);
    // Listing patterns for "bob" loads only his search into the pattern, not all three.
    EXPECT_EQ(patterns[0]->Searches.size(), 1u);
    // The rows of both tables are added up, so one difference covers the whole delete: 1 pattern
    // and 3 searches make the 4 rows expected to go.
    const auto rows = m_mgr->GetTable(CSbvProjDBMgr::PSrchDwgSrch)->RecordCount() +
                      m_mgr->GetTable(CSbvProjDBMgr::PSrchPatDef)->RecordCount();
    QString error;
    ASSERT_EQ(m_mgr->DeletePatDef(pattern.PatDefID, error), 1);
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::PSrchDwgSrch)->RecordCount() +
                  m_mgr->GetTable(CSbvProjDBMgr::PSrchPatDef)->RecordCount(),
              rows - 4);
    EXPECT_EQ(m_mgr->DeletePatDef(pattern.PatDefID, error), 0);
    EXPECT_EQ(error, QLatin1String("Pattern already deleted"));
}

// Turning all drawings must leave out the one named and clear the page rotations kept for the
// user, but no other preference.
TEST_P(ProjDbTest, RotationsOfAllDrawingsAndTheUsersPageRotations)
{
    GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
    AddProject(QStringLiteral("5"));
    for (const char* doc : {"5.2", "5.7", "5.9"})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QString::fromLatin1(doc)}, {"ProjID", QStringLiteral("5")}}), 0);
    // Two page rotations that must go, among keys that must not be taken for one:
    // "Dwg5.2/LastView" also begins with "Dwg" but does not end in "/Rotation".
    for (const char* key : {"Dwg5.2.0/Rotation", "Dwg5.7.1/Rotation", "Dwg5.2/LastView", "Zoom"})
        m_mgr->SetProjPref(QStringLiteral("5"), QString::fromLatin1(key), QStringLiteral("1"), true);
    // The same key again with the last argument false. This entry is separate from the one written
    // with true and must outlive it.
    m_mgr->SetProjPref(QStringLiteral("5"), QStringLiteral("Dwg5.2.0/Rotation"), QStringLiteral("1"), false);
    // Drawing 5.9 is left out of the turn, so it still reads 0 below while 5.7 reads 90.
    m_mgr->SetAllDwgRotation(QStringLiteral("5"), 90, QStringLiteral("5.9"), true);
    CRVar v;
    // GetColumnValue reads the row the seek stopped on, so each read needs its own seek first.
    ASSERT_EQ(m_mgr->SeekDwg(QStringLiteral("5.7"), 0), 1);
    m_mgr->GetColumnValue(Documents_Rotation, v);
    EXPECT_EQ(v.GetDouble(), 90);
    ASSERT_EQ(m_mgr->SeekDwg(QStringLiteral("5.9"), 0), 1);
    m_mgr->GetColumnValue(Documents_Rotation, v);
    EXPECT_EQ(v.GetDouble(), 0);
    QString value;
    EXPECT_EQ(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("Dwg5.2.0/Rotation"), value, true), 0);
    EXPECT_EQ(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("Dwg5.7.1/Rotation"), value, true), 0);
    EXPECT_EQ(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("Dwg5.2/LastView"), value, true), 1);
    EXPECT_EQ(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("Dwg5.2.0/Rotation"), value, false), 1);
}

TEST_P(ProjDbTest, DrawingFilesAreDeletedOnlyWhenFreeAndInsideTheProject)
{
    AddProject(QStringLiteral("4"));
    AddProject(QStringLiteral("9"));
    const QString own = m_folder + QStringLiteral("/p4/own.tif");
    const QString shared = m_folder + QStringLiteral("/p4/shared.tif");
    // Lies in another temporary folder, outside the folder of project 4.
    const QString outside = vrnotest::MakeTempFolder(QStringLiteral("home")) + QStringLiteral("/letter.doc");
    for (const QString& f : {own, shared, outside})
        vrnotest::WriteFile(f, "x");
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("4.1")}, {"ProjID", QStringLiteral("4")}, {"DocFile", own}}), 0);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("4.2")}, {"ProjID", QStringLiteral("4")}, {"DocFile", shared}}), 0);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("4.3")}, {"ProjID", QStringLiteral("4")}, {"DocFile", outside}}), 0);
    // Project 9 names the same file as drawing 4.2, which makes the file shared.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("9.1")}, {"ProjID", QStringLiteral("9")}, {"DocFile", shared}}), 0);
    CSbvProj proj;
    m_mgr->GetProj(QStringLiteral("4"), proj);
    // Has to exist before the call so that it catches the message box the call raises.
    RMsgBoxRecorder box;
    // The result is 0 because a file was held back, yet the free file is deleted all the same.
    EXPECT_EQ(m_mgr->DeleteProjDwgFiles(proj), 0);
    // Exactly one message: the shared file is reported with the project using it, while the file
    // outside the folder is kept without a word.
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Drawing file \"%1\" is in use by another project (9)").arg(shared)});
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_P(ProjDbTest, AnIssuesActivitiesAndNoteAreStoredAndPostingStampsTheUnpostedParts)
{
    AddProject(QStringLiteral("8"));
    CSbvIssue issue;
    issue.InitNew(QStringLiteral("8"));
    issue.Desc = QStringLiteral("Stair width");
    issue.Note = QStringLiteral("Which width holds?");
    issue.AddAsn(QStringLiteral("8.3"), CSbvIssAsn::KindDox, QStringLiteral("view"), -1);
    QString error;
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("8"), issue, &error), 1) << qPrintable(error);

    CSbvIssue read;
    ASSERT_EQ(m_mgr->GetIssue(issue.GetID(), read), 1);
    EXPECT_EQ(read.Note, issue.Note);
    // Storing an issue does not post it; it counts as unposted until StampPostTime has run and the
    // issue is updated.
    EXPECT_TRUE(read.HasUnposted());
    read.StampPostTime(3786825600);
    ASSERT_EQ(m_mgr->UpdateIssue(read, error), 1) << qPrintable(error);

    // A later activity, posted on its own; the first post time stays.
    CSbvIssue again;
    // Read afresh, so that this copy includes the first posting and its update is not refused as
    // stale.
    ASSERT_EQ(m_mgr->GetIssue(issue.GetID(), again), 1);
    EXPECT_FALSE(again.HasUnposted());
    again.StatCurr = 3;
    // The pointer leads into the issue's own activity, so a note set through it is saved with the
    // issue; it is used only while that issue lives.
    CSbvIssAct* act = again.AddNewAct(QStringLiteral("8"));
    act->Note = QStringLiteral("Status changed to \"Resolved\"");
    // Assigned after the new activity was made, so 8.4 is recorded among that activity's targets
    // as well as on the issue.
    again.AddAsn(QStringLiteral("8.4"), CSbvIssAsn::KindDwg, QString(), 0);
    again.StampPostTime(3786825900);
    ASSERT_EQ(m_mgr->UpdateIssue(again, error), 1) << qPrintable(error);

    CSbvIssue last;
    ASSERT_EQ(m_mgr->GetIssue(issue.GetID(), last), 1);
    EXPECT_EQ(last.StatCurr, 3);
    // The issue now carries the second stamp, 300 seconds after the first, the same as its
    // activity.
    EXPECT_EQ(last.PostTime, 3786825900);
    ASSERT_EQ(last.Activities.size(), 1u);
    EXPECT_EQ(last.Activities[0]->Status, 3);
    EXPECT_EQ(last.Activities[0]->PostTime, 3786825900);
    EXPECT_EQ(last.Activities[0]->Note, act->Note);
    EXPECT_EQ(last.Activities[0]->Targets, QStringList{QStringLiteral("8.4")});
    // The assignment to 8.3 from the start and the one to 8.4 added with the activity.
    EXPECT_EQ(last.Assignments.size(), 2u);
    // The copy that posted first is stale now.
    read.Desc = QStringLiteral("late");
    // The issue object itself is enough to detect the change in between; UpdateLabel, by contrast,
    // is handed the record as it was read.
    EXPECT_EQ(m_mgr->UpdateIssue(read, error), 0);
    EXPECT_EQ(error, QLatin1String("Issue has been changed by another user"));
}
