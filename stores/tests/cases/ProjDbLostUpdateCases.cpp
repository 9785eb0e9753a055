// Two users writing one shared row: each copy carries the version of the row it was read as,
// the later writer of a stale copy gets the "changed by another user" answer, the row keeps the
// earlier writer's data and the stale copy keeps its own edit. Settings changed a value at a
// time read again and keep both users' values; assignments, only added and deleted, answer the
// other user's add or delete.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/records/BrkdnMgr.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/search/PSrchPatDef.h"

#include <memory>
#include <string_view>

namespace {

const QString kDoxChanged = QStringLiteral("Doxel has been changed by another user");

QString StoredDesc(CSbvProjDBMgr& mgr, const QString& id)
{
    std::unique_ptr<CSbvDox> dox = mgr.LoadDox(id, 0, 0);
    return dox ? dox->GetDesc() : QStringLiteral("<gone>");
}

}  // namespace

TEST_P(ProjDbTest, TwoCopiesOfOneMeasurementTheStaleOneIsRefusedAndNothingIsLost)
{
    AddProject(QStringLiteral("5"));
    std::unique_ptr<CSbvDoxTko> added = AddTestTko(*m_mgr, QStringLiteral("Roof"));
    ASSERT_TRUE(added);
    const QString id = added->GetOwnID();

    // Both users read the measurement before either writes.
    std::unique_ptr<CSbvDox> first = m_mgr->LoadDox(id, 0, 0);
    std::unique_ptr<CSbvDox> second = m_mgr->LoadDox(id, 0, 0);
    ASSERT_TRUE(first && second);
    first->SetDesc(QStringLiteral("Roof north"));
    second->SetDesc(QStringLiteral("Roof south"));
    second->SetPoint(1, 55, 0);

    QString error;
    ASSERT_EQ(m_mgr->UpdateDox(*first, error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->UpdateDox(*second, error), 0);
    EXPECT_EQ(error, kDoxChanged);
    EXPECT_EQ(StoredDesc(*m_mgr, id), QLatin1String("Roof north"));
    // The refused copy still holds its own edit.
    EXPECT_EQ(second->GetDesc(), QLatin1String("Roof south"));
    POINT p{};
    ASSERT_TRUE(second->GetPoint(1, p));
    EXPECT_EQ(p.x, 55);

    // The writer's copy took the new version: it writes again without a conflict.
    first->SetDesc(QStringLiteral("Roof north, level 2"));
    error.clear();
    EXPECT_EQ(m_mgr->UpdateDox(*first, error), 1) << qPrintable(error);
    // A copy made from the writer's copy carries its version too.
    std::unique_ptr<CSbvDox> clone = first->Clone();
    ASSERT_TRUE(clone);
    clone->SetDesc(QStringLiteral("Roof north, level 3"));
    EXPECT_EQ(m_mgr->UpdateDox(*clone, error), 1) << qPrintable(error);

    // Read again, the other user's edit goes through on top of the stored one.
    ASSERT_EQ(m_mgr->ReloadDox(*second, false), 1);
    second->SetDesc(QStringLiteral("Roof south"));
    EXPECT_EQ(m_mgr->UpdateDox(*second, error), 1) << qPrintable(error);
    EXPECT_EQ(StoredDesc(*m_mgr, id), QLatin1String("Roof south"));
}

TEST_P(ProjDbTest, AMeasurementChangedOrDeletedByAnotherProcessIsNotOverwritten)
{
    AddProject(QStringLiteral("5"));
    std::unique_ptr<CSbvDoxTko> added = AddTestTko(*m_mgr, QStringLiteral("Slab"));
    ASSERT_TRUE(added);
    const QString id = added->GetOwnID();
    const std::unique_ptr<CRTestPeer> peer = OtherUser();

    std::unique_ptr<CSbvDox> mine = m_mgr->LoadDox(id, 0, 0);
    ASSERT_TRUE(mine);
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Doxels"), id, QStringLiteral("DoxDesc"),
                        QStringLiteral("Slab by the other user")}),
              0);
    mine->SetDesc(QStringLiteral("Slab by me"));
    QString error;
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 0);
    EXPECT_EQ(error, kDoxChanged);
    EXPECT_EQ(StoredDesc(*m_mgr, id), QLatin1String("Slab by the other user"));
    EXPECT_EQ(mine->GetDesc(), QLatin1String("Slab by me"));

    // An edit action applies a whole stale copy the same way; one that changes a single value
    // is applied to the row as it now is.
    CSbvDoxUpd whole(*mine);
    m_mgr->ApplyDoxAct(whole);
    EXPECT_EQ(whole.Message(), kDoxChanged);
    EXPECT_EQ(StoredDesc(*m_mgr, id), QLatin1String("Slab by the other user"));
    CSbvDoxUpdDesc desc(id, QStringLiteral("Slab, renamed"));
    m_mgr->ApplyDoxAct(desc);
    EXPECT_TRUE(desc.Message().isEmpty()) << qPrintable(desc.Message());
    EXPECT_EQ(StoredDesc(*m_mgr, id), QLatin1String("Slab, renamed"));

    ASSERT_EQ(m_mgr->ReloadDox(*mine, false), 1);
    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("Doxels"), id}), 0);
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel has been deleted by another user"));
    EXPECT_FALSE(m_mgr->SeekDox(id, 0));
}

TEST_P(ProjDbTest, IssuesDrawingSearchesDetailScalesAndComparisonsRefuseAStaleCopy)
{
    AddProject(QStringLiteral("5"));
    QString error;

    CSbvIssue issue;
    issue.Desc = QStringLiteral("Door width");
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("5"), issue, &error), 1) << qPrintable(error);
    CPSrchPatDef pattern;
    ASSERT_EQ(m_mgr->AddPatDef(QStringLiteral("5"), pattern, &error), 1) << qPrintable(error);
    CPSrchDwgSrch search;
    search.PatDefID = pattern.PatDefID;
    search.DrawingID = QStringLiteral("5.1");
    ASSERT_EQ(m_mgr->AddDwgSearch(QStringLiteral("5"), search, &error), 1) << qPrintable(error);
    CRScaleDet det;
    det.SetDwgID(QStringLiteral("5.1"));
    det.ID = QStringLiteral("5.70");
    det.Desc = QStringLiteral("Stair");
    det.Rect = {10, 20, 300, 400};
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    CSbvDwgCmp cmp;
    cmp.OldDwgID = QStringLiteral("5.1");
    cmp.NewDwgID = QStringLiteral("5.2");
    ASSERT_EQ(m_mgr->NewDwgCmpId(cmp), 1);
    ASSERT_EQ(m_mgr->AddDwgCmp(cmp, &error), 1) << qPrintable(error);

    // Each case reads two copies, lets the first write and the second try; then reads what
    // the row holds.
    struct Case {
        const char* name;
        const char* changed;
        std::function<int(QString& error)> writeFirst;
        std::function<int(QString& error)> writeSecond;
        std::function<QString()> stored;
    };
    CSbvIssue issueA, issueB;
    ASSERT_EQ(m_mgr->GetIssue(issue.GetID(), issueA), 1);
    ASSERT_EQ(m_mgr->GetIssue(issue.GetID(), issueB), 1);
    CRScaleDet detA, detB;
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), det.ID, 0, &detA), 1);
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), det.ID, 0, &detB), 1);
    CPSrchDwgSrchPtrArray searches;
    m_mgr->ListDwgSearchesOfPat(pattern.PatDefID, {}, searches);
    m_mgr->ListDwgSearchesOfPat(pattern.PatDefID, {}, searches);
    ASSERT_EQ(searches.size(), 2u);
    CSbvDwgCmpPtrArray cmps;
    m_mgr->ListDwgCmps(QStringLiteral("5.1"), -1, cmps);
    m_mgr->ListDwgCmps(QStringLiteral("5.1"), -1, cmps);
    ASSERT_EQ(cmps.size(), 2u);
    auto storedCmp = [&] {
        CSbvDwgCmpPtrArray now;
        m_mgr->ListDwgCmps(QStringLiteral("5.1"), -1, now);
        return now.size() == 1 ? now[0]->GetAlignmentText() : QString();
    };

    const Case cases[] = {
        {"issue", "Issue has been changed by another user",
         [&](QString& e) {
             issueA.Desc = QStringLiteral("Door width, first");
             return m_mgr->UpdateIssue(issueA, e);
         },
         [&](QString& e) {
             issueB.Desc = QStringLiteral("Door width, second");
             return m_mgr->UpdateIssue(issueB, e);
         },
         [&] {
             QString desc;
             m_mgr->GetIssueDesc(issue.GetID(), desc);
             return desc;
         }},
        {"drawing search", "Drawing search has been changed by another user",
         [&](QString& e) {
             searches[0]->Status = 1;
             return m_mgr->UpdateDwgSearch(*searches[0], e);
         },
         [&](QString& e) {
             searches[1]->Status = 2;
             return m_mgr->UpdateDwgSearch(*searches[1], e);
         },
         [&] {
             CPSrchDwgSrchPtrArray now;
             m_mgr->ListDwgSearchesOfPat(pattern.PatDefID, {}, now);
             return now.size() == 1 ? QString::number(now[0]->Status) : QString();
         }},
        {"detail scale", "Detail scale has been changed by another user",
         [&](QString& e) {
             detA.Desc = QStringLiteral("Stair A");
             return m_mgr->UpdateDetailScale(detA, e);
         },
         [&](QString& e) {
             detB.Desc = QStringLiteral("Stair B");
             return m_mgr->UpdateDetailScale(detB, e);
         },
         [&] {
             CRScaleDet now;
             m_mgr->SeekDetailScale(QStringLiteral("5.1"), det.ID, 0, &now);
             return now.Desc;
         }},
        {"drawing comparison", "Drawing comparison has been changed by another user",
         [&](QString& e) {
             cmps[0]->AlignX = 12;
             return m_mgr->UpdateDwgCmp(*cmps[0], e);
         },
         [&](QString& e) {
             cmps[1]->AlignX = -30;
             return m_mgr->UpdateDwgCmp(*cmps[1], e);
         },
         storedCmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        ASSERT_EQ(c.writeFirst(error), 1) << qPrintable(error);
        const QString afterFirst = c.stored();
        EXPECT_EQ(c.writeSecond(error), 0);
        EXPECT_EQ(error, QLatin1String(c.changed));
        EXPECT_EQ(c.stored(), afterFirst);
        // The first writer's copy goes on writing.
        error.clear();
        EXPECT_EQ(c.writeFirst(error), 1) << qPrintable(error);
    }
    EXPECT_EQ(issueB.Desc, QLatin1String("Door width, second"));
    EXPECT_EQ(detB.Desc, QLatin1String("Stair B"));
    EXPECT_EQ(cmps[1]->AlignX, -30);
}

TEST_P(ProjDbTest, AProjectSettingAnotherUserAddedChangedOrDeletedSinceItWasReadIsNotReplaced)
{
    AddProject(QStringLiteral("5"));
    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    const QString key = QStringLiteral("5||AddlInfo");
    const QString theirs = QStringLiteral("1;11;22;33;44;theirs;");
    auto stored = [&] {
        QString value;
        return m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("AddlInfo"), value, false) ? value
                                                                                                  : QStringLiteral("<none>");
    };

    // Each case: this user reads the setting, the other user writes it, this user's write of
    // the copy read is refused and the other user's value stays.
    struct Case {
        const char* name;
        QStringList command;
        QString after;
    };
    const Case cases[] = {
        {"added", {QStringLiteral("add"), QStringLiteral("ProjPrefs"), key, QStringLiteral("#var"), theirs}, theirs},
        {"changed",
         {QStringLiteral("change"), QStringLiteral("ProjPrefs"), key, QStringLiteral("#var"), theirs + QLatin1Char('2')},
         theirs + QLatin1Char('2')},
        {"deleted", {QStringLiteral("delete"), QStringLiteral("ProjPrefs"), key}, QStringLiteral("<none>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSbvProjAddlInfo mine;
        mine.Load(QStringLiteral("5"));
        ASSERT_EQ(peer->Run(c.command), 0);
        mine.Flag = 0;
        mine.Text = QStringLiteral("mine");
        QString error;
        EXPECT_EQ(mine.Save(&error), 0);
        EXPECT_EQ(error, QLatin1String("Project has been changed by another user"));
        EXPECT_EQ(stored(), c.after);
        // The refused copy keeps its values; read again, they are stored over the other user's.
        EXPECT_EQ(mine.Text, QLatin1String("mine"));
        if (std::string_view(c.name) == "deleted")
            continue;
        CSbvProjAddlInfo again;
        again.Load(QStringLiteral("5"));
        again.Text = mine.Text;
        EXPECT_EQ(again.Save(&error), 1) << qPrintable(error);
        EXPECT_TRUE(stored().endsWith(QLatin1String(";mine"))) << qPrintable(stored());
        // A copy goes on writing with the version it wrote.
        again.Flag = 0;
        EXPECT_EQ(again.Save(&error), 1) << qPrintable(error);
    }

    // A change of one value reads the setting as it now is: the other user's values stay.
    ASSERT_EQ(peer->Run({QStringLiteral("add"), QStringLiteral("ProjPrefs"), key, QStringLiteral("#var"), theirs}), 0);
    CSbvProjAddlInfo backup;
    backup.SetBackupTime(QStringLiteral("5"), 4102444800);
    CSbvProjAddlInfo read;
    ASSERT_EQ(read.Load(QStringLiteral("5")), 1);
    EXPECT_EQ(read.Times[2], 4102444800);
    EXPECT_EQ(read.Times[0], 11) << qPrintable(stored());
    EXPECT_EQ(read.Times[3], 44);
    EXPECT_EQ(read.Text, QLatin1String("theirs"));
}

TEST_P(ProjDbTest, ACountThatAnotherUserRaisesWhileThisUserRaisesItCountsBoth)
{
    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    m_mgr->SetProjPref(QString(), QStringLiteral("WorkBrkdnChgCnt"), QStringLiteral("5"), false);
    // The other user holds the row while this user reads 5, then stores 6 before this user's
    // write: the write finds the row changed, reads 6 and stores 7.
    ASSERT_TRUE(peer->StartHold({QStringLiteral("hold"), QStringLiteral("ProjPrefs"), QStringLiteral("||WorkBrkdnChgCnt"),
                                QStringLiteral("#var"), QStringLiteral("6"), QStringLiteral("1500")}));
    EXPECT_EQ(BumpBrkdnChgCnt(), 7);
    EXPECT_EQ(peer->FinishHold(), 0);
    EXPECT_EQ(ReadBrkdnChgCnt(), 7);
}

TEST_P(ProjDbTest, AnIssueWhoseAssignmentAnotherUserChangedIsStoredNeitherInPartNorOverIt)
{
    AddProject(QStringLiteral("5"));
    CSbvIssue issue;
    issue.Desc = QStringLiteral("Door width");
    auto asn = std::make_unique<CSbvIssAsn>();
    asn->DocDoxID = QStringLiteral("5.3");
    asn->View = QStringLiteral("first");
    issue.Assignments.push_back(std::move(asn));
    QString error;
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("5"), issue, &error), 1) << qPrintable(error);
    const QString id = issue.GetID();
    CSbvIssue mine;
    ASSERT_EQ(m_mgr->GetIssue(id, mine), 1);
    ASSERT_EQ(mine.Assignments.size(), 1u);

    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("IssueAsn"), id + QStringLiteral("|5.3"),
                        QStringLiteral("View"), QStringLiteral("theirs")}),
              0);
    mine.Desc = QStringLiteral("Door width, mine");
    mine.Assignments[0]->View = QStringLiteral("mine");
    EXPECT_EQ(m_mgr->UpdateIssue(mine, error), 0);
    EXPECT_EQ(error, QLatin1String("Assignment has been changed by another user"));
    CSbvIssAsn stored;
    ASSERT_EQ(m_mgr->SeekIssueAsn(id, QStringLiteral("5.3"), 0, &stored), 1);
    EXPECT_EQ(stored.View, QLatin1String("theirs"));
    QString desc;
    ASSERT_EQ(m_mgr->GetIssueDesc(id, desc), 1);
    EXPECT_EQ(desc, QLatin1String("Door width")) << "the issue row is not stored without its assignments";
    EXPECT_EQ(mine.Desc, QLatin1String("Door width, mine"));
    EXPECT_EQ(mine.Assignments[0]->View, QLatin1String("mine"));

    // Read again, this user's edit is stored whole.
    CSbvIssue again;
    ASSERT_EQ(m_mgr->GetIssue(id, again), 1);
    again.Desc = mine.Desc;
    again.Assignments[0]->View = mine.Assignments[0]->View;
    EXPECT_EQ(m_mgr->UpdateIssue(again, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->SeekIssueAsn(id, QStringLiteral("5.3"), 0, &stored), 1);
    EXPECT_EQ(stored.View, QLatin1String("mine"));
    // The stored copy goes on writing.
    again.Desc = QStringLiteral("Door width, final");
    EXPECT_EQ(m_mgr->UpdateIssue(again, error), 1) << qPrintable(error);
}

TEST_P(ProjDbTest, AnAssignmentIsOnlyAddedAndDeletedSoAnotherUsersAddOrDeleteIsAnsweredNotRepeated)
{
    AddProject(QStringLiteral("5"));
    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    const QString key = QStringLiteral("5.40|5.60");
    // The other user assigns measurement 5.60 to item 5.40 first.
    ASSERT_EQ(peer->Run({QStringLiteral("add"), QStringLiteral("DoxelAsn"), key, QStringLiteral("View"),
                        QStringLiteral("theirs")}),
              0);
    QString error;
    EXPECT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.40"), QStringLiteral("5.60"), QStringLiteral("mine"), -1),
                               error),
              0);
    EXPECT_EQ(error, QLatin1String("Doxel is already assigned to item"));
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    m_mgr->ListItemDoxAsns(QStringLiteral("5.40"), asns);
    ASSERT_EQ(asns.size(), 1u);
    EXPECT_EQ(asns[0]->View, QLatin1String("theirs"));
    // The other user takes it off again before this user does.
    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("DoxelAsn"), key}), 0);
    EXPECT_EQ(m_mgr->DeleteDoxAsn(QStringLiteral("5.40"), QStringLiteral("5.60"), error), 0);
    EXPECT_EQ(error, QLatin1String("Assignment already deleted"));
}
