// The work-breakdown manager over the standards' and the project's stores, here in memory:
// categories read from and added to the standards, the project's state kept in its settings,
// the shared change counter, defaults of both, and no categories without a store.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "model/records/BrkdnMgr.h"
#include "model/tests/MemStores.h"

#include <gtest/gtest.h>

namespace {

// Each test seeds the in-memory stores, calls the breakdown manager, then checks both what the
// manager returns and what reached the store. The fixture tests push categories straight into the
// store's vector before they first ask for the manager, so such rows pass through no add call and
// are not counted as changes. Project state takes a longer path: it lives on the manager's
// category objects while a project is set and is compared with the settings map after SetProject
// has moved to another project. The last test runs without the fixture and so without stores.
CSbvBrkdnCat Cat(const QString& id, const QString& desc)
{
    CSbvBrkdnCat cat;
    cat.ID = id;
    cat.Desc = desc;
    cat.Guid = QStringLiteral("GUID-") + id;
    return cat;
}

}  // namespace

TEST_F(ModelMemTest, CategoriesComeFromTheStandardsStoreAndNewOnesTakeItsIds)
{
    m_stds.Cats.push_back(Cat(QStringLiteral("7"), QStringLiteral("Zone")));
    // NewStdId increments before it answers, so the next ID is "8"; left at 0 it would hand out
    // "1".
    m_stds.LastId = 7;
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    ASSERT_EQ(mgr.Cats().size(), 1u);
    // Compares pointers: both lookups must reach the same object, not two equal copies.
    EXPECT_EQ(mgr.FindCatByGuid(QStringLiteral("GUID-7")), mgr.LookupCat(QStringLiteral("7")));

    CSbvBrkdnCat level;
    level.Desc = QStringLiteral("Level");
    const CSbvBrkdnCat* added = mgr.AddCat(level);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ID, QLatin1String("8"));
    EXPECT_FALSE(added->Guid.isEmpty());
    ASSERT_EQ(m_stds.Cats.size(), 2u);
    EXPECT_EQ(m_stds.Cats[1].Desc, QLatin1String("Level"));
    EXPECT_EQ(ReadBrkdnChgCnt(), 1) << "the change is counted in the settings every program reads";

    // Refuse stops the store's AddBrkdnCat but not NewStdId, so the failure met here is that of
    // the insert, after an ID could still be had.
    m_stds.Refuse = QStringLiteral("The standards are locked");
    RMsgBoxRecorder boxes;
    EXPECT_EQ(mgr.AddCat(level), nullptr);
    EXPECT_EQ(boxes.Texts(), QStringList{m_stds.Refuse});
    // The refused category must not stay behind in the manager's own list either.
    EXPECT_EQ(mgr.Cats().size(), 2u);
}

TEST_F(ModelMemTest, AProjectsStateIsKeptInItsSettingsWhenAnotherProjectIsSet)
{
    m_stds.Cats.push_back(Cat(QStringLiteral("1"), QStringLiteral("Zone")));
    m_stds.Cats.push_back(Cat(QStringLiteral("2"), QStringLiteral("Level")));
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    mgr.SetProject(QStringLiteral("4"));
    // A plain field write reaches no store, so the lock expected below has to be saved by the
    // SetProject that leaves project 4.
    mgr.LookupCat(QStringLiteral("2"))->ProjLock = 1;
    mgr.SetMRU(QStringLiteral("1"), QStringLiteral("North"));
    mgr.SetProject(QStringLiteral("5"));
    // Locks are shared by all users of the project, so the key's user part is empty; the recent
    // values below are kept per user.
    EXPECT_EQ(m_prefs.Prefs.value(RMemProjPrefs::Key(QStringLiteral("4"), RProjPref::WorkBrkdnLock, false)),
              QLatin1String("2"));
    // The text is a run of ID and value pairs: 1 with "North", then 2 with nothing, which leaves
    // the closing comma.
    EXPECT_EQ(m_prefs.Prefs.value(RMemProjPrefs::Key(QStringLiteral("4"), RProjPref::WorkBrkdnMRU, true)),
              QLatin1String("1,North,2,"));
    // Nothing is stored for project 5, so the value of project 4 must be cleared from the
    // category.
    EXPECT_TRUE(mgr.LookupCat(QStringLiteral("1"))->MRU.isEmpty());
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(mgr.LookupCat(QStringLiteral("1"))->MRU, QLatin1String("North"));
    EXPECT_EQ(mgr.LookupCat(QStringLiteral("2"))->ProjLock, 1);
}

TEST_F(ModelMemTest, AProjectsLocksChangedByAnotherUserMeanwhileKeepTheirChangeAndThisUsersOwn)
{
    for (const char* id : {"1", "2", "3"})
        m_stds.Cats.push_back(Cat(QString::fromLatin1(id), QStringLiteral("Cat ") + QLatin1String(id)));
    const QString locks = RMemProjPrefs::Key(QStringLiteral("4"), RProjPref::WorkBrkdnLock, false);
    m_prefs.Prefs.insert(locks, QStringLiteral("3"));
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    mgr.SetProject(QStringLiteral("4"));
    ASSERT_EQ(mgr.LookupCat(QStringLiteral("3"))->ProjLock, 1);

    // Another user locks category 1 while the project is set here; leaving it unchanged here
    // writes nothing over that.
    m_prefs.Prefs.insert(locks, QStringLiteral("1,3"));
    mgr.SetProject(QStringLiteral("5"));
    EXPECT_EQ(m_prefs.Prefs.value(locks), QLatin1String("1,3"));

    // This user locks 2 while the other user unlocks 1: both changes are kept.
    mgr.SetProject(QStringLiteral("4"));
    // Confirms that the reload took in the other user's lock, so the state this user starts from
    // is 1 and 3.
    ASSERT_EQ(mgr.LookupCat(QStringLiteral("1"))->ProjLock, 1);
    // Start 1,3; stored now 3; here 1,2,3. Only this user's difference, the added 2, is put on the
    // stored text, giving "3,2". Writing the whole local list would bring lock 1 back.
    m_prefs.Prefs.insert(locks, QStringLiteral("3"));
    mgr.LookupCat(QStringLiteral("2"))->ProjLock = 1;
    mgr.SetProject(QStringLiteral("5"));
    EXPECT_EQ(m_prefs.Prefs.value(locks), QLatin1String("3,2"));
}

TEST_F(ModelMemTest, DefaultsOfTheStandardsAndOfTheProjectAreLookedUpApart)
{
    m_stds.Cats.push_back(Cat(QStringLiteral("1"), QStringLiteral("Zone")));
    CSbvBrkdnDflt north(QStringLiteral("1"), QStringLiteral("North"), QString());
    QString error;
    ASSERT_TRUE(AddBrkdnDflt(north, error));
    ASSERT_EQ(m_stds.Dflts.size(), 1u);
    // The project ID sends this default to the project's store, which this fixture does not
    // provide.
    CSbvBrkdnDflt mine(QStringLiteral("1"), QStringLiteral("South"), QStringLiteral("4"));
    EXPECT_FALSE(AddBrkdnDflt(mine, error)) << "no project defaults without their store";
    EXPECT_EQ(error, QLatin1String("Project breakdown defaults cannot be stored"));
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    QString id;
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(QStringLiteral("1"), QStringLiteral("North"), QString()), &id),
              CSbvBrkdnMgr::DfltStds);
    EXPECT_EQ(id, north.DfltID);
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(QStringLiteral("1"), QStringLiteral("East"), QString())),
              CSbvBrkdnMgr::DfltNone);
    // The store finds the row by category and default ID, so north must carry the ID it was given
    // when added; its value may then change.
    ASSERT_TRUE(ChangeBrkdnDflt(north, QStringLiteral("Northwest"), QStringLiteral("tip")));
    EXPECT_EQ(m_stds.Dflts[0].Value, QLatin1String("Northwest"));
    CSbvBrkdnDfltPtrArray listed;
    // The lower-case prefix still finds "Northwest", because the store upper-cases it before
    // comparing; the limit 0 means no limit.
    mgr.ListDfltsByPrefix(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("no"), false, listed, 0);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->ToolTip, QLatin1String("tip"));
}

TEST_F(ModelMemTest, DeletingACategoryTakesItsDefaultsOrKeepsBoth)
{
    m_stds.Cats.push_back(Cat(QStringLiteral("1"), QStringLiteral("Zone")));
    m_stds.Dflts.push_back(CSbvBrkdnDflt(QStringLiteral("1"), QStringLiteral("North"), QString()));
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    m_stds.Refuse = QStringLiteral("Server not responding");
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(mgr.DeleteCat(QStringLiteral("1")));
    // Both store deletions would refuse, yet one message is expected, so the manager has to stop
    // at the first refusal.
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(mgr.LookupCat(QStringLiteral("1")));
    EXPECT_EQ(m_stds.Dflts.size(), 1u);
    m_stds.Refuse.clear();
    EXPECT_TRUE(mgr.DeleteCat(QStringLiteral("1")));
    EXPECT_EQ(mgr.LookupCat(QStringLiteral("1")), nullptr);
    EXPECT_TRUE(m_stds.Cats.empty());
    EXPECT_TRUE(m_stds.Dflts.empty());
}

TEST(BrkdnStore, WithoutStoresThereAreNoCategoriesAndNothingToAdd)
{
    // Drops any manager left by an earlier test, so that Get makes one that has never seen a
    // store.
    DestroyBrkdnMgr();
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    EXPECT_TRUE(mgr.Cats().empty());
    RMsgBoxRecorder boxes;
    CSbvBrkdnCat cat;
    cat.Desc = QStringLiteral("Zone");
    EXPECT_EQ(mgr.AddCat(cat), nullptr);
    // The message is about the ID, so the add fails before any insert is tried.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Unable to get a new standards ID")});
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(ReadBrkdnChgCnt(), 0);
    // Keeps this manager, made without stores, from being reused by a later test.
    DestroyBrkdnMgr();
}
