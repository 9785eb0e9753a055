// Issues with their activities and assignments: copying, assigning, posting and the stream
// forms the project database and transfer files keep.
#include "model/online/SbvIssue.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/records/ProjPrefStore.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// Exercises issues in memory: defaults of a new issue, assigning, posting, copying, both stream
// forms, mapping of IDs, and status values. The IssueTest fixture installs RPrefs as the project
// preference store around each of its tests, because new issues and activities look there for
// their creator. TwoActIssue builds the sample that several tests share, with one posted and one
// unposted activity. The stream tests write to a buffer or start from literal text, read into a
// fresh issue and compare.
class RPrefs : public RProjPrefStore {
public:
    bool IsOpen() const override { return true; }
    int GetProjPref(const QString& projId, const QString& key, QString& value, bool) override
    {
        // Project and key are joined with a bar into one map key. The per-user flag is ignored, so
        // both scopes share a value.
        const auto it = values.constFind(projId + QLatin1Char('|') + key);
        // A missing key answers 0 and leaves the caller's value as it was.
        if (it == values.constEnd())
            return 0;
        value = *it;
        return 1;
    }
    void SetProjPref(const QString& projId, const QString& key, const QString& value, bool) override
    {
        values[projId + QLatin1Char('|') + key] = value;
    }
    int DeleteProjPref(const QString&, const QString&, bool) override { return 0; }
    int GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                           QByteArray& version) override
    {
        version.clear();
        return GetProjPref(projId, key, value, perUser);
    }
    // Stores the value whatever version is passed and answers 1, so no test here meets a version
    // conflict.
    int SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value, bool perUser,
                             QByteArray&, QString&) override
    {
        SetProjPref(projId, key, value, perUser);
        return 1;
    }
    QMap<QString, QString> values;
};

class IssueTest : public ::testing::Test {
protected:
    void SetUp() override { SetProjPrefStore(&m_prefs); }
    // The store is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetProjPrefStore(nullptr); }
    RPrefs m_prefs;
};

CSbvIssue TwoActIssue()
{
    CSbvIssue issue;
    issue.SetID(QStringLiteral("8.40"));
    // Set before any activity is added: a new activity takes the issue's current status, and the
    // stream test expects to read back 2.
    issue.StatCurr = 2;
    issue.StatOrig = 1;
    issue.Desc = QStringLiteral("Door height?");
    issue.Note = QStringLiteral("Line one\nline two");
    // Larger than 2147483647, so a signed 32-bit time anywhere on the way would spoil it.
    issue.PostTime = 3786825600;  // after 2038
    issue.AddAsn(QStringLiteral("8.3"), CSbvIssAsn::KindDox, QStringLiteral("v1"), -1);
    issue.AddAsn(QStringLiteral("8.4"), CSbvIssAsn::KindDwg, QString(), -1);
    CSbvIssAct* first = issue.AddNewAct(QStringLiteral("8"));
    first->Note = QStringLiteral("Status changed to \"Critical\"");
    // One second after the issue, so a mix-up of the two times would show. The second activity
    // keeps 0, not posted.
    first->PostTime = 3786825601;
    issue.AddNewAct(QStringLiteral("8"));
    // "8.4" is on the issue already, so this extends the target list of the activity at index 1
    // and the issue stays at two assignments.
    issue.AddAsn(QStringLiteral("8.4"), CSbvIssAsn::KindDwg, QString(), 1);
    return issue;
}

}  // namespace

TEST_F(IssueTest, ANewIssueIsOpenAndByTheProjectsCreatorElseByTheUser)
{
    // The user ID serves as both name and user as long as the project names no creator.
    GetAppPrefs()->WriteStr(RPref::UserID, QStringLiteral("amy"));
    CSbvIssue plain;
    plain.InitNew(QStringLiteral("8"));
    EXPECT_EQ(plain.StatCurr, 1);
    EXPECT_EQ(plain.StatOrig, 1);
    EXPECT_EQ(plain.CreateName, QLatin1String("amy"));
    EXPECT_EQ(plain.CreateUser, QLatin1String("amy"));
    // From here on the project has a creator of its own, which goes ahead of the user ID.
    m_prefs.SetProjPref(QStringLiteral("8"), RProjPref::SHCrName, QStringLiteral("Amy Ames"), false);
    m_prefs.SetProjPref(QStringLiteral("8"), RProjPref::SHCrUser, QStringLiteral("ames"), false);
    CSbvIssue linked;
    linked.InitNew(QStringLiteral("8"));
    EXPECT_EQ(linked.CreateName, QLatin1String("Amy Ames"));
    EXPECT_EQ(linked.CreateUser, QLatin1String("ames"));
    const CSbvIssAct* act = linked.AddNewAct(QStringLiteral("8"));
    // The activity follows the issue's current status, which is 1 for a new issue.
    EXPECT_EQ(act->Status, 1);
    EXPECT_EQ(act->CreateUser, QLatin1String("ames"));
    EXPECT_FALSE(act->Guid.isEmpty());
}

TEST_F(IssueTest, AssignmentsIgnoreCaseOnTheIssueButNotOnAnActivity)
{
    CSbvIssue issue;
    issue.SetID(QStringLiteral("8.1"));
    issue.AddNewAct(QStringLiteral("8"));
    // Index -1 assigns to the issue without touching any activity.
    EXPECT_TRUE(issue.AddAsn(QStringLiteral("8.5a"), CSbvIssAsn::KindDox, QString(), -1));
    // The same target in other letters adds no assignment but reaches the activity's list.
    EXPECT_TRUE(issue.AddAsn(QStringLiteral("8.5A"), CSbvIssAsn::KindDox, QString(), 0));
    // Now both the issue and the activity have the target, so nothing is added and the answer is
    // false.
    EXPECT_FALSE(issue.AddAsn(QStringLiteral("8.5A"), CSbvIssAsn::KindDox, QString(), 0));
    ASSERT_EQ(issue.Assignments.size(), 1u);
    EXPECT_EQ(issue.Assignments[0]->IssueID, QLatin1String("8.1"));
    // The activity keeps the letters it was given, while the issue's assignment still reads
    // "8.5a".
    EXPECT_EQ(issue.Activities[0]->Targets, QStringList{QStringLiteral("8.5A")});
    // Finding and removing compare letters exactly, unlike adding.
    EXPECT_EQ(issue.FindAsn(QStringLiteral("8.5A")), nullptr);
    EXPECT_FALSE(issue.RemoveAsn(QStringLiteral("8.5A")));
    issue.AddAsn(QStringLiteral("8.6"), CSbvIssAsn::KindDwg, QString(), 0);
    // Removing takes the target off the issue and off the activity's list, which then holds just
    // the earlier one.
    EXPECT_TRUE(issue.RemoveAsn(QStringLiteral("8.6")));
    EXPECT_EQ(issue.Activities[0]->Targets, QStringList{QStringLiteral("8.5A")});
}

TEST_F(IssueTest, PostingStampsTheIssueAndOnlyTheActivitiesNotPostedYet)
{
    CSbvIssue issue = TwoActIssue();
    // Leaves the issue and its second activity unposted while the first activity has a time, so
    // stamping meets both cases.
    issue.PostTime = 0;
    EXPECT_TRUE(issue.HasUnposted());
    issue.StampPostTime(4000000000);
    EXPECT_FALSE(issue.HasUnposted());
    EXPECT_EQ(issue.PostTime, 4000000000);
    // A time already set survives; the new stamp goes where the time was 0.
    EXPECT_EQ(issue.Activities[0]->PostTime, 3786825601);
    EXPECT_EQ(issue.Activities[1]->PostTime, 4000000000);
    // One unposted activity is enough to make a posted issue count as unposted again.
    issue.AddNewAct(QStringLiteral("8"));
    EXPECT_TRUE(issue.HasUnposted());
}

TEST_F(IssueTest, ACopyIsDeepAndOwnsItsParts)
{
    const CSbvIssue issue = TwoActIssue();
    CSbvIssue copy = issue;
    // The new ID must reach the copy's assignments as well, which the last two checks confirm
    // against the original.
    copy.SetID(QStringLiteral("8.41"));
    copy.Activities[1]->Note = QStringLiteral("changed");
    // Also drops "8.4" from the copy's second activity; the original must keep both the assignment
    // and the target.
    copy.RemoveAsn(QStringLiteral("8.4"));
    EXPECT_EQ(issue.Activities[1]->Note, QString());
    EXPECT_EQ(issue.Assignments.size(), 2u);
    EXPECT_EQ(issue.Activities[1]->Targets, QStringList{QStringLiteral("8.4")});
    EXPECT_EQ(copy.Activities[1]->Targets, QStringList());
    // Each part holds a pointer back to its issue. Copying that pointer as it is would leave the
    // parts of the copy pointing at the original.
    EXPECT_EQ(copy.Activities[0]->Issue, &copy);
    EXPECT_EQ(copy.Assignments[0]->Issue, &copy);
    EXPECT_EQ(copy.Assignments[0]->IssueID, QLatin1String("8.41"));
    EXPECT_EQ(issue.Assignments[0]->IssueID, QLatin1String("8.40"));
}

TEST_F(IssueTest, TheStreamFormsKeepActivitiesNoteAndAssignments)
{
    const CSbvIssue issue = TwoActIssue();
    for (const int form : {int(CSbvIssue::FormTable), int(CSbvIssue::FormStream)}) {
        CRStrmStrOut out;
        issue.WriteProps(out, form);
        CSbvIssue read;
        // A preset text tells a value the stream left alone from one it replaced.
        read.Desc = QStringLiteral("kept");
        CRStrmStrIn in(out.GetBuffer());
        EXPECT_TRUE(read.ReadProps(in)) << form;
        ASSERT_EQ(read.Activities.size(), 2u) << form;
        // The sample note spans two lines, so this also shows that a line break survives the
        // stream.
        EXPECT_EQ(read.Note, issue.Note);
        EXPECT_EQ(read.Activities[0]->Note, issue.Activities[0]->Note);
        EXPECT_EQ(read.Activities[0]->PostTime, 3786825601);
        EXPECT_EQ(read.Activities[0]->Status, 2);
        EXPECT_EQ(read.Activities[0]->Guid, issue.Activities[0]->Guid);
        EXPECT_EQ(read.Activities[1]->Targets, QStringList{QStringLiteral("8.4")});
        // Time 0 goes through as an empty text and must come back as 0 without failing the read.
        EXPECT_EQ(read.Activities[1]->PostTime, 0);
        if (form == CSbvIssue::FormTable) {
            // The columns hold the rest: what the reader had stays.
            EXPECT_EQ(read.Desc, QLatin1String("kept"));
            EXPECT_TRUE(read.Assignments.empty());
        } else {
            EXPECT_EQ(read.Desc, issue.Desc);
            EXPECT_EQ(read.GetID(), QLatin1String("8.40"));
            EXPECT_EQ(read.PostTime, 3786825600);
            ASSERT_EQ(read.Assignments.size(), 2u);
            EXPECT_EQ(read.Assignments[0]->View, QLatin1String("v1"));
            // Checked for the stream form alone, since the table form does not write the issue's
            // ID.
            EXPECT_EQ(read.Activities[1]->IssueID, QLatin1String("8.40"));
        }
    }
}

namespace {

// Marks every text it maps with the direction and kind, so that a test sees which went where.
class RMarkingMap : public RIssStrmMap {
public:
    // Its results carry a mark, so an ID that was mapped twice or not at all would show in the
    // comparison.
    QString MapIssGuid(const QString& guid) override { return QStringLiteral("new-") + guid; }
    // Kind 5 and "3.7" give "in5:3.7"; written references start with "out" instead.
    QString MapID(int kind, const QString& id) override { return QStringLiteral("in%1:").arg(kind) + id; }
    QString MapRef(int kind, const QString& id) override { return QStringLiteral("out%1:").arg(kind) + id; }
};

}  // namespace

TEST_F(IssueTest, AMapperTranslatesEveryIdAndGuidOfTheStreamByItsKind)
{
    RMarkingMap map;
    CSbvIssue issue = TwoActIssue();
    issue.Guid = QStringLiteral("G1");
    CRStrmStrOut out;
    issue.WriteProps(out, CSbvIssue::FormStream, &map);
    // Written: the issue's ID with the issue kind, every target with the target kind; GUIDs as they are.
    CRStrmStrIn back(out.GetBuffer());
    // Read without the mapper, so the texts appear exactly as the writer left them.
    CSbvIssue sent;
    EXPECT_TRUE(sent.ReadProps(back));
    // The 5 is KindIssue and the 6 below is KindIssueTarget.
    EXPECT_EQ(sent.GetID(), QLatin1String("out5:8.40"));
    EXPECT_EQ(sent.Guid, QLatin1String("G1"));
    ASSERT_EQ(sent.Assignments.size(), 2u);
    EXPECT_EQ(sent.Assignments[0]->DocDoxID, QLatin1String("out6:8.3"));
    EXPECT_EQ(sent.Assignments[1]->DocDoxID, QLatin1String("out6:8.4"));
    ASSERT_EQ(sent.Activities.size(), 2u);
    EXPECT_EQ(sent.Activities[1]->Targets, QStringList{QStringLiteral("out6:8.4")});
    EXPECT_EQ(sent.Activities[0]->Guid, issue.Activities[0]->Guid);

    // Written by hand with the ID ahead of the parts, so that reading with the mapper is tested
    // apart from the writer.
    CRStrmStrIn in(QByteArray("Guid(G2) ID(\"3.7\") Act{ Gd(A1) Asn(\"3.9\") } Asn{ DDID(\"3.9\") Tp(M) }"));
    CSbvIssue read;
    EXPECT_TRUE(read.ReadProps(in, &map));
    EXPECT_EQ(read.Guid, QLatin1String("new-G2"));
    EXPECT_EQ(read.GetID(), QLatin1String("in5:3.7"));
    ASSERT_EQ(read.Activities.size(), 1u);
    EXPECT_EQ(read.Activities[0]->Guid, QLatin1String("new-A1"));
    EXPECT_EQ(read.Activities[0]->Targets, QStringList{QStringLiteral("in6:3.9")});
    // The part carries the mapped ID, not the "3.7" of the stream.
    EXPECT_EQ(read.Activities[0]->IssueID, read.GetID());
    ASSERT_EQ(read.Assignments.size(), 1u);
    // The same "3.9" came back as in6 for the activity's target, as an assignment is read with the
    // issue's kind.
    EXPECT_EQ(read.Assignments[0]->DocDoxID, QLatin1String("in5:3.9"));
    EXPECT_EQ(read.Assignments[0]->IssueID, read.GetID());

    // Without a mapper the texts pass unchanged.
    CRStrmStrIn plainIn(QByteArray("Guid(G2) ID(\"3.7\") Act{ Gd(A1) Asn(\"3.9\") }"));
    CSbvIssue plain;
    EXPECT_TRUE(plain.ReadProps(plainIn));
    EXPECT_EQ(plain.Guid, QLatin1String("G2"));
    EXPECT_EQ(plain.GetID(), QLatin1String("3.7"));
    EXPECT_EQ(plain.Activities[0]->Targets, QStringList{QStringLiteral("3.9")});
}

TEST_F(IssueTest, AFailedPartIsNotHiddenByALaterOneThatRead)
{
    // A post time that does not read, then an activity that does.
    CRStrmStrIn in(QByteArray("PtTm(yesterday) Act{ Nt(ok) } Nt(body)"));
    CSbvIssue issue;
    EXPECT_FALSE(issue.ReadProps(in));
    // The failed parse leaves the time at its initial 0, and the checks below show that reading
    // went on past it.
    EXPECT_EQ(issue.PostTime, 0);
    ASSERT_EQ(issue.Activities.size(), 1u);
    EXPECT_EQ(issue.Note, QLatin1String("body"));
}

TEST(IssueStatus, NamesLettersAndTheSummaryOfSeveral)
{
    EXPECT_EQ(IssueStatusName(2), QLatin1String("Critical"));
    // A number without a name gives an empty text.
    EXPECT_EQ(IssueStatusName(4), QString());
    EXPECT_EQ(IssueStatusFromText(QStringLiteral("r")), 0);
    // Status 2 stands last, first and in the middle in turn, and it must win each time.
    const int orders[][3] = {{3, 1, 2}, {2, 3, 1}, {1, 2, 3}};
    for (const auto& order : orders) {
        int combined = 0;
        for (int status : order)
            combined = CombineIssueStatus(combined, status);
        EXPECT_EQ(combined, 2);
    }
    // Combining with 0 changes nothing, on either side: 0 with 3 gives 3, and 3 with 0 stays 3.
    EXPECT_EQ(CombineIssueStatus(CombineIssueStatus(0, 3), 0), 3);
}
