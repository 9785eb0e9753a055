// Record IDs, the change stamp, the GUID register, projects, per-project settings, project
// list files and the project delete that runs as one unit.
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DataLayer.h"
#include "data/DBaseCtr.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"

#include <QDir>
#include <QFile>

#include <QSet>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

// The tracked project is 12. Its own ID and an ID below it count as a change, while "125.3" and
// "12x" merely begin with the same characters and "1" is shorter, so a plain prefix comparison
// would fail here.
TEST(ProjChgStamp, TouchRecordsOnlyTheTrackedProjectsIds)
{
    struct Case {
        const char* id;
        bool recorded;
    };
    for (const Case c : {Case{"12", true}, Case{"12.5", true}, Case{"125.3", false}, Case{"1", false},
                         Case{"12x", false}, Case{"", false}}) {
        // A new stamp for each case keeps a change recorded by one ID from being taken for the
        // next one's.
        CSbvProjChgStamp stamp;
        stamp.SetProject(QStringLiteral("12"));
        stamp.Touch(QString::fromLatin1(c.id));
        EXPECT_EQ(stamp.GetLastChange() != 0, c.recorded) << c.id;
    }
    // With an empty project ID the stamp is inactive, and an ID that would count for project 12
    // leaves it at 0.
    CSbvProjChgStamp none;
    none.SetProject({});
    none.Touch(QStringLiteral("12.5"));
    EXPECT_EQ(none.IsActive(), 0);
    EXPECT_EQ(none.GetLastChange(), 0);
}

TEST(CompoundIds, SplitNumbersAndOwners)
{
    QString before;
    QString after;
    SplitCompoundId(QStringLiteral("12.345"), &before, &after);
    EXPECT_EQ(before, QLatin1String("12"));
    EXPECT_EQ(after, QLatin1String("345"));
    // At this point after still holds "345" from the first call, so the check below also shows
    // that an ID without a separator clears the second part.
    SplitCompoundId(QStringLiteral("12"), &before, &after);
    EXPECT_EQ(before, QLatin1String("12"));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_EQ(GetCompoundIdNumber(QStringLiteral("12.345")), 345);
    // No separator means no record number, which is reported as 0.
    EXPECT_EQ(GetCompoundIdNumber(QStringLiteral("12")), 0);
    EXPECT_TRUE(HasIdSeparator(QStringLiteral("1.2")));
    // A separator in first place has no owner before it and does not count as one.
    EXPECT_FALSE(HasIdSeparator(QStringLiteral(".2")));
    EXPECT_TRUE(IsSameOrChildId(QStringLiteral("4"), QStringLiteral("4.1")));
    // "41.1" begins with "4" but belongs to project 41; the comparison has to end at the
    // separator.
    EXPECT_FALSE(IsSameOrChildId(QStringLiteral("4"), QStringLiteral("41.1")));
}

// Two managers work on the same database in a fixed order: the worker adds project 2, this thread
// reads it and adds project 3, then the worker reads that one. Each side must see what the other
// has stored while both sessions stay open.
TEST_P(ProjDbTest, AWorkersManagerWritesWhileTheInterfaceThreadKeepsItsOwn)
{
    AddProject(QStringLiteral("1"), QStringLiteral("first"));
    QString error;
    std::unique_ptr<CSbvProjDBMgr> worker = CSbvProjDBMgr::OpenForWorker(&error);
    ASSERT_TRUE(worker) << qPrintable(error);
    EXPECT_NE(worker->GetDatabase(), m_mgr->GetDatabase());
    // The two promises set the order of the steps. The first says that project 2 is stored, the
    // second that project 3 is; without them either read could come before the write it looks for.
    std::promise<void> wrote;
    std::promise<void> goOn;
    int added = 0;
    int read = 0;
    CSbvProj seen;
    // The manager moves into the thread, which then owns it. The lambda is mutable because reset()
    // changes the captured pointer; the results go back through references to this test's
    // variables.
    std::thread thread([&, mgr = std::move(worker)]() mutable {
        CSbvProj proj;
        proj.ProjID = QStringLiteral("2");
        proj.Desc = QStringLiteral("from the worker");
        proj.Folder = m_folder + QStringLiteral("/p2");
        added = mgr->AddProj(proj);
        wrote.set_value();
        goOn.get_future().wait();
        read = mgr->GetProj(QStringLiteral("3"), seen);
        mgr.reset();  // the worker's session ends with it
    });
    wrote.get_future().wait();
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("2"), proj), 1);
    EXPECT_EQ(proj.Desc, QLatin1String("from the worker"));
    AddProject(QStringLiteral("3"), QStringLiteral("from the interface"));
    goOn.set_value();
    // The thread writes added, read and seen without a lock, so they may be looked at only after
    // the join.
    thread.join();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(seen.Desc, QLatin1String("from the interface"));
    // The program's manager is still the process's store, and still open.
    EXPECT_EQ(CSbvProjDBMgr::Find(), m_mgr);
    EXPECT_EQ(GetDefaultDwgStore(), m_mgr);
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("1"), proj), 1);
}

// A new ID is the last number given out plus one. The test takes project IDs first, then record
// IDs inside project 4, with and without the project in front.
TEST_P(ProjDbTest, ProjectAndRecordIdsComeFromTheCounters)
{
    CSbvProj proj;
    ASSERT_EQ(m_mgr->SetNewProjId(proj), 1);
    EXPECT_EQ(proj.ProjID, QLatin1String("1"));
    QString id;
    ASSERT_EQ(m_mgr->NextProjId(id), 1);
    EXPECT_EQ(id, QLatin1String("2"));
    AddProject(QStringLiteral("4"));
    // With true the ID carries its project before the separator, "4.1"; with false, as in the next
    // call, the bare number "2" comes back.
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("4.1"));
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, false), 1);
    EXPECT_EQ(id, QLatin1String("2"));
    // The value set is the last number used, not the next one: after 41 the next record ID is
    // 4.42.
    ASSERT_EQ(m_mgr->SetProjLastSpecId(QStringLiteral("4"), 41), 1);
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("4.42"));
    // A missing project leaves the text as it was.
    id = QStringLiteral("keep");
    EXPECT_EQ(m_mgr->NewProjItemId(QStringLiteral("9"), id, true), 0);
    EXPECT_EQ(id, QLatin1String("keep"));
}

// Three managers on threads of their own and this thread take record numbers of project 4 at the
// same time. No number may be given twice, and the counter stored in the project's row must not
// end below the largest one given. The last part checks that a unit of work that is rolled back
// also takes back the numbers drawn in it.
TEST_P(ProjDbTest, UsersTakingRecordIdsAtOnceAreEachGivenOthersNeverAndTheCounterCoversThem)
{
    AddProject(QStringLiteral("4"));
    constexpr int kUsers = 3;
    constexpr int kEach = 50;
    std::vector<std::unique_ptr<CSbvProjDBMgr>> users;
    for (int i = 0; i < kUsers; ++i) {
        QString error;
        users.push_back(CSbvProjDBMgr::OpenForWorker(&error));
        ASSERT_TRUE(users.back()) << qPrintable(error);
    }
    // Each taker appends to a list of its own, so the lists need no lock. The extra one at index
    // kUsers belongs to this thread.
    std::vector<QStringList> taken(kUsers + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kUsers; ++i) {
        // The index is captured by value because the loop goes on changing i while the thread
        // runs; the vectors are shared by reference and are not resized until the threads have
        // been joined.
        threads.emplace_back([&, i] {
            for (int n = 0; n < kEach; ++n) {
                QString id;
                // A call that fails is not reported here; it leaves the list short, and the size
                // check after the join finds it.
                if (users[size_t(i)]->NewProjItemId(QStringLiteral("4"), id, true))
                    taken[size_t(i)] << id;
            }
        });
    }
    // Meanwhile a client that reads the counter under the row's lock and rewrites it.
    CRDataSrc* projects = m_mgr->GetTable(CSbvProjDBMgr::Projects);
    const CRDataFld& counter = *projects->FindField(QStringLiteral("LastProjSpecID"));
    for (int n = 0; n < kEach; ++n) {
        // The row stays locked from this search to Unlock() below, so reading the counter, adding
        // one and storing it cannot be mixed with another user's change.
        ASSERT_EQ(projects->FindByKeyText(0, QStringLiteral("4"), 1), DataOk);
        std::unique_ptr<CRDataRec> rec = projects->GetCurRec();
        CRVar v;
        rec->GetFieldValue(counter, v);
        // Turned into text first, so that toLong() has digits to read whatever type the column
        // delivers.
        v.ChangeType(CRVar::Text);
        const long next = v.GetStr().toLong() + 1;
        v.SetStr(QString::number(next));
        CRErrorSet errors;
        rec->SetFieldValue(counter, v, errors);
        const int r = projects->Update(*rec, nullptr);
        // The lock is given back before the result is looked at, so a refused update does not keep
        // the other users waiting.
        projects->Unlock();
        // A number counts as taken only when the row with the raised counter was stored.
        if (r == DataOk)
            taken[kUsers] << QStringLiteral("4.%1").arg(next);
    }
    for (std::thread& t : threads)
        t.join();
    // Numbers a user holds from before go on after another's.
    QString id;
    // This makes 51 numbers for the first user, hence kEach + 1 in the size check; with 50 for
    // each of the other three, 201 different IDs are expected.
    ASSERT_EQ(users[0]->NewProjItemId(QStringLiteral("4"), id, true), 1);
    taken[0] << id;
    QSet<QString> all;
    long largest = 0;
    for (int i = 0; i <= kUsers; ++i) {
        EXPECT_EQ(taken[size_t(i)].size(), i == 0 ? kEach + 1 : kEach) << "user " << i;
        for (const QString& t : taken[size_t(i)]) {
            // The set spans the lists of all takers, so a number given to two different users is
            // found as well as one given twice to the same user.
            EXPECT_FALSE(all.contains(t)) << qPrintable(t);
            all.insert(t);
            largest = std::max(largest, GetCompoundIdNumber(t));
        }
    }
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("4"), proj), 1);
    // The counter may be ahead of the numbers in use, since a user can hold some that were not
    // handed out yet; it must not be behind them.
    EXPECT_GE(proj.LastProjSpecID.toLong(), largest);
    // A number taken in a unit that is thrown away is given again: nothing of that unit is
    // kept for later.
    users.clear();
    auto* db = static_cast<CRDBaseCtr*>(m_mgr->GetDatabase());
    // A known start for the rollback: with 500 stored, the next number is 501.
    ASSERT_EQ(m_mgr->SetProjLastSpecId(QStringLiteral("4"), 500), 1);
    db->BeginWork();
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("4.501"));
    // Passing false throws the unit away, and with it the raised counter. The next call must
    // therefore give 4.501 again, and the one after it 4.502, which shows that the repeat happens
    // once.
    db->EndWork(false);
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("4.501"));
    ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("4"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("4.502"));
}

// The register leads from a GUID to a type and a record ID, and back from the ID. Adding a project
// is expected to enter its GUID under type "P" without a separate call.
TEST_P(ProjDbTest, GuidsAreRegisteredFoundAndDeleted)
{
    AddProject(QStringLiteral("3"));
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("3"), proj), 1);
    ASSERT_FALSE(proj.Guid.isEmpty());
    QString type;
    QString id;
    ASSERT_EQ(m_mgr->FindGuid(proj.Guid, &type, &id), 1);
    EXPECT_EQ(type, QLatin1String("P"));
    EXPECT_EQ(id, QLatin1String("3"));
    // The type is given in lower case and must be found as "I". No record 3.7 is added here; the
    // register takes the entry by itself.
    m_mgr->AddGuid(QStringLiteral("G-LOWER"), QStringLiteral("i"), QStringLiteral("3.7"));
    ASSERT_EQ(m_mgr->FindGuid(QStringLiteral("G-LOWER"), &type, nullptr), 1);
    EXPECT_EQ(type, QLatin1String("I"));
    QString guid;
    ASSERT_EQ(m_mgr->FindGuidById(QStringLiteral("3.7"), &type, &guid), 1);
    EXPECT_EQ(guid, QLatin1String("G-LOWER"));
    const auto before = m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount();
    // An empty GUID must delete nothing. The row count is compared because a match on the empty
    // text could take out rows without any other sign.
    m_mgr->DeleteGuid({});
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount(), before);
    m_mgr->DeleteGuid(QStringLiteral("G-LOWER"));
    EXPECT_EQ(m_mgr->FindGuid(QStringLiteral("G-LOWER"), nullptr, nullptr), 0);
}

// Project 5 is added with all the fields that are checked later, then refused a second time, read
// back and listed beside a visible and a hidden project.
TEST_P(ProjDbTest, ProjectsAreAddedReadListedAndReportChanges)
{
    // Tracking starts before the add, so that the add itself has to show up as a change.
    m_stamp.SetProject(QStringLiteral("5"));
    CSbvProj proj;
    proj.ProjID = QStringLiteral("5");
    proj.Desc = QStringLiteral("Hospital");
    proj.Folder = m_folder + QStringLiteral("/hospital");
    // As seconds since 1970 this is past 2147483647, the largest signed 32-bit number, so a
    // narrower column or variable on the way would spoil it.
    proj.BidDate = 4102444800;  // after 2038
    proj.ProjSize = 1250;
    proj.Customer = QStringLiteral("County");
    // The folder has to exist first, because the list file read below lies in it.
    QDir().mkpath(proj.Folder);
    ASSERT_EQ(m_mgr->AddProj(proj), 1);
    EXPECT_NE(m_stamp.GetLastChange(), 0);
    QStringList lines;
    EXPECT_EQ(ReadFolderList(FolderListPath(proj.Folder), &lines, &proj.ProjID), 0);
    // The same ID again is refused, and its folder list is left alone.
    CSbvProj dup = proj;
    // The copy would otherwise carry the GUID that project 5 has registered, and the search after
    // the refusal would find that entry. Emptied here, dup can hold at most a GUID made for the
    // refused add, which must not be left in the register.
    dup.Guid.clear();
    QString error;
    EXPECT_EQ(m_mgr->AddProj(dup, &error), 0);
    EXPECT_EQ(error, QLatin1String("A project with ID \"5\" already exists"));
    EXPECT_EQ(m_mgr->FindGuid(dup.Guid, nullptr, nullptr), 0);

    CSbvProj read;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), read), 1);
    EXPECT_EQ(read.Desc, proj.Desc);
    EXPECT_EQ(read.Folder, proj.Folder);
    EXPECT_EQ(read.BidDate, proj.BidDate);
    EXPECT_EQ(read.ProjSize, 1250);
    EXPECT_EQ(read.Customer, proj.Customer);

    AddProject(QStringLiteral("6"));
    CSbvProj hidden;
    hidden.ProjID = QStringLiteral("7");
    hidden.Hidden = 1;
    ASSERT_EQ(m_mgr->AddProj(hidden), 1);
    CSbvProjPtrArray list;
    int hiddenCount = 0;
    // Projects 5 and 6 are visible and 7 is hidden: two are listed and one is counted as left out.
    m_mgr->ListProjs(list, false, &hiddenCount);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(hiddenCount, 1);
    // The same array is passed again and must end with 3 entries, not 5: a listing replaces what
    // the array held.
    m_mgr->ListProjs(list, true);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(m_mgr->HasProjects());
    QString desc;
    // The ID of a record is enough: the part before the separator, 5, picks the project.
    EXPECT_EQ(m_mgr->GetProjDescOfId(QStringLiteral("5.12"), desc), 1);
    EXPECT_EQ(desc, QLatin1String("Hospital"));
}

// The folder has 421 characters. It must be refused with a message that names the field, and not
// be cut to fit, which would leave the project pointing to another folder.
TEST_P(ProjDbTest, AFolderTooLongForItsColumnIsRefused)
{
    CSbvProj proj;
    proj.ProjID = QStringLiteral("8");
    proj.Folder = QStringLiteral("/") + QString(420, QLatin1Char('f'));
    QString error;
    EXPECT_EQ(m_mgr->AddProj(proj, &error), 0);
    EXPECT_TRUE(error.startsWith(QLatin1String("Project folder"))) << qPrintable(error);
    // The refusal must come before anything is stored, so the ID is still free.
    EXPECT_FALSE(m_mgr->SeekProj(QStringLiteral("8"), 0));
}

// The third argument of GetProj keeps the row as it was read. UpdateProj compares it with the
// stored row to notice a change made in between, and each outcome has its own text: changed,
// deleted, or deleted already.
TEST_P(ProjDbTest, UpdateProjGivesTheMultiUserResults)
{
    AddProject(QStringLiteral("5"));
    CSbvProj proj;
    std::unique_ptr<CRDataRec> copy;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), proj, &copy), 1);
    // The old values are kept apart because proj is changed next; UpdateProj needs the former
    // folder to take the project off that folder's list.
    const CSbvProj before = proj;
    proj.Desc = QStringLiteral("Renamed");
    proj.Folder = m_folder + QStringLiteral("/moved");
    QDir().mkpath(proj.Folder);
    QString error;
    ASSERT_EQ(m_mgr->UpdateProj(proj, copy.get(), error, &before), 1) << qPrintable(error);
    // The project moved from one folder list to the other; the emptied list is gone.
    EXPECT_FALSE(QFile::exists(FolderListPath(before.Folder)));
    EXPECT_EQ(ReadFolderList(FolderListPath(proj.Folder), nullptr, &proj.ProjID), 0);
    // The copy read before that change is now out of date.
    proj.Desc = QStringLiteral("Second");
    // The copy still shows the row before the first update. That update came from this same
    // manager, which is enough to make the copy out of date, so no second user is needed.
    EXPECT_EQ(m_mgr->UpdateProj(proj, copy.get(), error), 0);
    EXPECT_EQ(error, QLatin1String("Project has been changed by another user"));
    CSbvProj read;
    m_mgr->GetProj(QStringLiteral("5"), read);
    // The refused text "Second" must not have reached the row.
    EXPECT_EQ(read.Desc, QLatin1String("Renamed"));
    ASSERT_EQ(m_mgr->DeleteProj(QStringLiteral("5"), error), 1) << qPrintable(error);
    // Without a copy there is nothing to compare, but a missing row is still noticed and gets the
    // text for a deleted project.
    EXPECT_EQ(m_mgr->UpdateProj(proj, nullptr, error), 0);
    EXPECT_EQ(error, QLatin1String("Project has been deleted by another user"));
    EXPECT_EQ(m_mgr->DeleteProj(QStringLiteral("5"), error), 0);
    EXPECT_EQ(error, QLatin1String("Project \"5\" already deleted"));
}

// The project is read before three record numbers are given out, so proj holds a counter that is
// too low. Writing it back as it stands would let 6.1 to 6.3 be given a second time.
TEST_P(ProjDbTest, AProjectWrittenFromAnEarlierCopyKeepsTheNumbersGivenOutMeanwhile)
{
    AddProject(QStringLiteral("6"));
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("6"), proj), 1);
    QString id;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_mgr->NewProjItemId(QStringLiteral("6"), id, true), 1);
    EXPECT_EQ(id, QLatin1String("6.3"));
    proj.Desc = QStringLiteral("Renamed");
    QString error;
    // No copy is passed, so the update is not refused as out of date; the stored counter has to be
    // kept by UpdateProj itself.
    ASSERT_EQ(m_mgr->UpdateProj(proj, nullptr, error), 1) << qPrintable(error);
    CSbvProj read;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("6"), read), 1);
    EXPECT_EQ(read.Desc, QLatin1String("Renamed"));
    // At least 3, not exactly 3: the stored counter may be ahead of the numbers handed out.
    EXPECT_GE(read.LastProjSpecID.toLongLong(), 3);
    // A copy that holds a higher counter still raises it.
    read.LastProjSpecID = QStringLiteral("500");
    ASSERT_EQ(m_mgr->UpdateProj(read, nullptr, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("6"), read), 1);
    EXPECT_EQ(read.LastProjSpecID.toLongLong(), 500);
}

// The last argument chooses between the value for the whole project and the value of the current
// user. AddlInfo is stored both ways, OnlyMine for the user, Shared for the project. No project 3
// is added: settings do not need its row.
TEST_P(ProjDbTest, SettingsAreProjectWideOrPerUser)
{
    // Per-user values belong to the user named here, so the name is set before the first of them
    // is written.
    GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
    const QString p = QStringLiteral("3");
    m_mgr->SetProjPref(p, QStringLiteral("AddlInfo"), QStringLiteral("all"), false);
    m_mgr->SetProjPref(p, QStringLiteral("AddlInfo"), QStringLiteral("mine"), true);
    m_mgr->SetProjPref(p, QStringLiteral("OnlyMine"), QStringLiteral("0"), true);
    QString value;
    ASSERT_EQ(m_mgr->GetProjPref(p, QStringLiteral("AddlInfo"), value, false), 1);
    EXPECT_EQ(value, QLatin1String("all"));
    ASSERT_EQ(m_mgr->GetProjPref(p, QStringLiteral("AddlInfo"), value, true), 1);
    EXPECT_EQ(value, QLatin1String("mine"));
    // A project-wide read falls back to the user's value; a per-user read never to the
    // project-wide one.
    ASSERT_EQ(m_mgr->GetProjPref(p, QStringLiteral("OnlyMine"), value, false), 1);
    EXPECT_EQ(value, QLatin1String("0"));
    // Shared is stored with an empty text, which is not the same as missing: the yes/no read below
    // finds it and gives 1, while "0" gives 0.
    m_mgr->SetProjPref(p, QStringLiteral("Shared"), QString(), false);
    value = QStringLiteral("untouched");
    EXPECT_EQ(m_mgr->GetProjPref(p, QStringLiteral("Missing"), value, true), 0);
    EXPECT_EQ(value, QLatin1String("untouched"));
    // Starts at 7, a value neither read can give, so a flag left unset would be noticed.
    int flag = 7;
    ASSERT_EQ(m_mgr->GetProjPrefBool(p, QStringLiteral("Shared"), flag, false), 1);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(m_mgr->GetProjPrefBool(p, QStringLiteral("OnlyMine"), flag, true), 1);
    EXPECT_EQ(flag, 0);
    // Writing an existing setting replaces its value; a second row would raise the count at the
    // end.
    m_mgr->SetProjPref(p, QStringLiteral("AddlInfo"), QStringLiteral("changed"), false);
    m_mgr->GetProjPref(p, QStringLiteral("AddlInfo"), value, false);
    EXPECT_EQ(value, QLatin1String("changed"));
    EXPECT_EQ(m_mgr->DeleteProjPref(p, QStringLiteral("AddlInfo"), true), 1);
    // The project-wide AddlInfo is still there, yet the per-user read finds nothing once the
    // user's row is gone.
    EXPECT_EQ(m_mgr->GetProjPref(p, QStringLiteral("AddlInfo"), value, true), 0);
    // Four rows were written and one was deleted. The project-wide AddlInfo, OnlyMine and Shared
    // are left, and both kinds are counted.
    EXPECT_EQ(m_mgr->DeleteProjPrefs(p), 3);
}

// The information is one setting, a list of fields separated by ';'. The test writes values that
// could break this form or a 32-bit number, and then reads a list written by hand.
TEST_P(ProjDbTest, AdditionalInformationKeepsSixtyFourBitTimes)
{
    AddProject(QStringLiteral("3"));
    CSbvProjAddlInfo info;
    // Nothing is stored yet: Load returns 0 and leaves the defaults, but the object now knows its
    // project, which Save() below is not told again.
    EXPECT_EQ(info.Load(QStringLiteral("3")), 0);
    EXPECT_EQ(info.Flag, 1);
    info.Times[0] = 4102444800;  // 2100-01-01
    info.Times[1] = -5;
    // The text holds the list's own separator and a backslash, so it comes back whole only if both
    // are escaped on writing and restored on reading.
    info.Text = QStringLiteral("a;b\\c");
    info.Flag = 0;
    info.Save();
    CSbvProjAddlInfo backup;
    // A second object sets the backup time. It must keep the values saved by the first, and
    // although 0 is passed, Times[2] must then hold a time after September 2020.
    backup.SetBackupTime(QStringLiteral("3"), 0);
    CSbvProjAddlInfo read;
    ASSERT_EQ(read.Load(QStringLiteral("3")), 1);
    EXPECT_EQ(read.Flag, 0);
    EXPECT_EQ(read.Times[0], 4102444800);
    EXPECT_EQ(read.Times[1], -5);
    EXPECT_GT(read.Times[2], 1600000000);
    EXPECT_EQ(read.Text, QLatin1String("a;b\\c"));
    // A list written with 32-bit numbers reads unchanged.
    m_mgr->SetProjPref(QStringLiteral("3"), QStringLiteral("AddlInfo"), QStringLiteral("1;-1;2;3;4;x;"), false);
    // In "1;-1;2;3;4;x;" the second field is Times[0], the fifth is Times[3] and the sixth is the
    // text.
    read.Load(QStringLiteral("3"));
    EXPECT_EQ(read.Times[0], -1);
    EXPECT_EQ(read.Times[3], 4);
    EXPECT_EQ(read.Text, QLatin1String("x"));
}

// Five settings are written and one may come out. The password is left out by its key, B because
// it belongs to a user, C because it is empty, and D because project 31 is not project 3 although
// its ID begins with 3.
TEST_P(ProjDbTest, SettingsExportHoldsTheProjectWideValuesButNoDrawingPassword)
{
    GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
    m_mgr->SetProjPref(QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("1"), false);
    m_mgr->SetProjPref(QStringLiteral("3"), QStringLiteral("Dwg5/Password"), QStringLiteral("pw"), false);
    m_mgr->SetProjPref(QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("2"), true);
    m_mgr->SetProjPref(QStringLiteral("3"), QStringLiteral("C"), QString(), false);
    m_mgr->SetProjPref(QStringLiteral("31"), QStringLiteral("D"), QStringLiteral("4"), false);
    CRStrmStrOut out;
    m_mgr->ExportProjPrefs(out, QStringLiteral("3"), QStringLiteral("Pref"));
    CRStrmStrIn in(out.GetBuffer());
    QStringList keys;
    // The exported text is read back through the matching reader, so the test does not depend on
    // how the objects are laid out.
    while (in.Next()) {
        ASSERT_TRUE(in.IsObject());
        QString key;
        QString value;
        ReadProjPrefItem(in, key, value);
        keys << key + QLatin1Char('=') + value;
    }
    // The whole list is compared, so an extra setting fails the test just as a missing one does.
    EXPECT_EQ(keys, QStringList{QStringLiteral("A=1")});
}

namespace {

// One row of every table for a project, with IDs under that project.
void FillProject(ProjDbTest* t, CSbvProjDBMgr* mgr, const QString& p,
                 const std::function<int(CSbvProjDBMgr::Table, std::initializer_list<QPair<const char*, QString>>)>& add)
{
    // Record IDs are unique across the tables of a project, as the shared counter makes them.
    const QString id = p + QStringLiteral(".1");
    // Each table with a registered GUID gets an ID of its own, since the register is also searched
    // by record ID. The other tables can share the first one.
    const QString dox = p + QStringLiteral(".2");
    const QString item = p + QStringLiteral(".3");
    const QString issue = p + QStringLiteral(".4");
    (void)t;
    mgr->SetProjPref(p, QStringLiteral("K"), QStringLiteral("v"), false);
    using M = CSbvProjDBMgr;
    // A failed ASSERT leaves this function but not the test that called it. The macro needs a
    // function that returns nothing, which is why no result is given back.
    ASSERT_EQ(add(M::Documents, {{"DocID", id}, {"ProjID", p}, {"DocFile", QStringLiteral("/nowhere/") + p}}), 0);
    ASSERT_EQ(add(M::Doxels, {{"DoxID", dox}, {"DocID", id}, {"DoxGuid", QStringLiteral("D-") + p}}), 0);
    // Entered by hand, so that the delete has a register entry to remove. With those of the item
    // and the issue below and the project's own, a project has four.
    mgr->AddGuid(QStringLiteral("D-") + p, QStringLiteral("D"), dox);
    ASSERT_EQ(add(M::DoxelAsn, {{"NodeID", id}, {"DoxelID", id}}), 0);
    ASSERT_EQ(add(M::ItemNode, {{"NodeID", item}, {"ContID", p}, {"ItemGuid", QStringLiteral("I-") + p}}), 0);
    mgr->AddGuid(QStringLiteral("I-") + p, QStringLiteral("I"), item);
    ASSERT_EQ(add(M::ItemUser, {{"ItemID", id}, {"UserID", id}}), 0);
    ASSERT_EQ(add(M::Issue, {{"IssueID", issue}, {"Guid", QStringLiteral("R-") + p}}), 0);
    mgr->AddGuid(QStringLiteral("R-") + p, QStringLiteral("R"), issue);
    ASSERT_EQ(add(M::IssueAsn, {{"IssueID", id}, {"DocDoxID", id}}), 0);
    ASSERT_EQ(add(M::Label, {{"LabelID", id}, {"ContID", p}}), 0);
    ASSERT_EQ(add(M::DwgLabelAsn, {{"LabelID", id}, {"DrawingID", id}}), 0);
    ASSERT_EQ(add(M::DocDwgCmp, {{"DwgCmpID", id}, {"OldDwgID", id}}), 0);
    ASSERT_EQ(add(M::DocScales, {{"DocID", id}, {"ScaleID", id}}), 0);
    ASSERT_EQ(add(M::PSrchPatDef, {{"PatDefID", id}}), 0);
    ASSERT_EQ(add(M::PSrchDwgSrch, {{"DwgSrchID", id}, {"PatDefID", id}, {"DrawingID", id}}), 0);
    // This row begins with the bare project ID instead of an ID below it, so the tests count it
    // apart from the tables listed next.
    ASSERT_EQ(add(M::WBProjDflt, {{"WBProjID", p}, {"WBStdsCatID", QStringLiteral("1")}, {"WBProjDfltID", id}}), 0);
}

// The tables in which FillProject leaves one row whose ID begins with the project and the
// separator. The tests count them with a prefix such as "4."; the settings and WBProjDflt are
// counted by the bare project ID.
const CSbvProjDBMgr::Table kProjectTables[] = {
    CSbvProjDBMgr::Documents, CSbvProjDBMgr::Doxels,  CSbvProjDBMgr::DoxelAsn,  CSbvProjDBMgr::ItemNode,
    CSbvProjDBMgr::ItemUser,  CSbvProjDBMgr::Issue,   CSbvProjDBMgr::IssueAsn,  CSbvProjDBMgr::Label,
    CSbvProjDBMgr::DwgLabelAsn, CSbvProjDBMgr::DocDwgCmp, CSbvProjDBMgr::DocScales, CSbvProjDBMgr::PSrchPatDef,
    CSbvProjDBMgr::PSrchDwgSrch};

}  // namespace

// Projects 4, 41 and 123 get the same rows. Deleting 4 must not touch 41, whose IDs begin with the
// same digit; 123 shows that an unrelated project stays whole.
TEST_P(ProjDbTest, DeleteProjRemovesItsRowsAndNoOtherProjects)
{
    // AddRow belongs to the test fixture, and FillProject is a free function, so it is handed over
    // as a callable.
    auto add = [this](CSbvProjDBMgr::Table t, std::initializer_list<QPair<const char*, QString>> f) { return AddRow(t, f); };
    for (const char* p : {"4", "41", "123"}) {
        AddProject(QString::fromLatin1(p));
        FillProject(this, m_mgr, QString::fromLatin1(p), add);
    }
    const auto guidsBefore = m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount();
    QString error;
    ASSERT_EQ(m_mgr->DeleteProj(QStringLiteral("4"), error), 1) << qPrintable(error);
    EXPECT_FALSE(m_mgr->SeekProj(QStringLiteral("4"), 0));
    for (const CSbvProjDBMgr::Table t : kProjectTables) {
        // The separator in "4." keeps the rows of 41 out of this count.
        EXPECT_EQ(CountRows(t, QStringLiteral("4.")), 0) << t;
        EXPECT_EQ(CountRows(t, QStringLiteral("41.")), 1) << t;
        EXPECT_EQ(CountRows(t, QStringLiteral("123.")), 1) << t;
    }
    // Here the prefix is a bare ID, so "4" also matches the row of 41: the one row counted below
    // is that one, and a 0 would mean that too much was deleted.
    EXPECT_EQ(CountRows(CSbvProjDBMgr::WBProjDflt, QStringLiteral("41")), 1);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::WBProjDflt, QStringLiteral("4")), 1);  // only 41's
    EXPECT_EQ(CountRows(CSbvProjDBMgr::ProjPrefs, QStringLiteral("4")), 1);
    // The project's own GUID and those of its issue, item and measurement.
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount(), guidsBefore - 4);
    EXPECT_EQ(m_mgr->FindGuid(QStringLiteral("I-41"), nullptr, nullptr), 1);
    EXPECT_TRUE(m_mgr->SeekProj(QStringLiteral("41"), 0));
    EXPECT_TRUE(m_mgr->SeekProj(QStringLiteral("123"), 0));
    // Project 4 was the one project in its folder, so the list file goes with it.
    EXPECT_FALSE(QFile::exists(FolderListPath(m_folder + QStringLiteral("/p4"))));
}

// The delete runs as one unit: when one table refuses, the rows already removed from other tables
// must come back. The test compares all tables, the settings and the GUID register with their
// state before the attempt.
TEST_P(ProjDbTest, ADeleteProjThatCannotFinishLeavesEverything)
{
    auto add = [this](CSbvProjDBMgr::Table t, std::initializer_list<QPair<const char*, QString>> f) { return AddRow(t, f); };
    AddProject(QStringLiteral("4"));
    FillProject(this, m_mgr, QStringLiteral("4"), add);
    // A second drawing the store will not let go: the cascade stops there instead of finding
    // the same row again and again.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("4.2")}, {"ProjID", QStringLiteral("4")}}), 0);
    const auto guids = m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount();
    // Set after the rows are in place, so that the refusal meets the cascade in the middle of its
    // work.
    RefuseDeletes("Documents");
    QString error;
    EXPECT_EQ(m_mgr->DeleteProj(QStringLiteral("4"), error), 0);
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to delete project \"4\""))) << qPrintable(error);
    EXPECT_TRUE(m_mgr->SeekProj(QStringLiteral("4"), 0));
    // Documents holds the row from FillProject and the second drawing, the other tables one row
    // each, exactly as before the delete.
    for (const CSbvProjDBMgr::Table t : kProjectTables)
        EXPECT_EQ(CountRows(t, QStringLiteral("4.")), t == CSbvProjDBMgr::Documents ? 2 : 1) << t;
    EXPECT_EQ(CountRows(CSbvProjDBMgr::ProjPrefs, QStringLiteral("4")), 1);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::WBProjDflt, QStringLiteral("4")), 1);
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::Guids)->RecordCount(), guids);
    EXPECT_EQ(ReadFolderList(FolderListPath(m_folder + QStringLiteral("/p4")), nullptr, nullptr), -1);
    // Nothing is left locked: the project's rows can still be changed.
    m_mgr->SetProjPref(QStringLiteral("4"), QStringLiteral("K"), QStringLiteral("after"), false);
    QString value;
    m_mgr->GetProjPref(QStringLiteral("4"), QStringLiteral("K"), value, false);
    EXPECT_EQ(value, QLatin1String("after"));
}

// The count returned and the complete flag say different things: how many rows went, and whether
// the run got to its end.
TEST_P(ProjDbTest, BulkDeletesStopAtARowThatCannotGo)
{
    AddProject(QStringLiteral("1"));
    for (const char* id : {"1.5", "1.6", "12.5"})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::DocDwgCmp, {{"DwgCmpID", QString::fromLatin1(id)}}), 0);
    bool complete = false;
    // The prefix is given without a separator and still ends at one: 1.5 and 1.6 go, 12.5 stays.
    EXPECT_EQ(m_mgr->DeleteRowsWithPrefix(CSbvProjDBMgr::DocDwgCmp, 0, QStringLiteral("1"), -1, &complete), 2);
    EXPECT_TRUE(complete);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::DocDwgCmp, QStringLiteral("12.5")), 1);
    // The first run left nothing under project 1, so a new row is needed for the refusal to act
    // on.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::DocDwgCmp, {{"DwgCmpID", QStringLiteral("1.7")}}), 0);
    RefuseDeletes("DocDwgCmp");
    // The flag is still true from the first run, so the call has to set it to false itself. A
    // caller that looked at the 0 alone could take it for "no such rows".
    EXPECT_EQ(m_mgr->DeleteRowsWithPrefix(CSbvProjDBMgr::DocDwgCmp, 0, QStringLiteral("1"), -1, &complete), 0);
    EXPECT_FALSE(complete);
}

// A folder counts as used when its list, or that of a folder above it, names a project that
// exists. Entries for missing projects are removed while the question is answered.
TEST_P(ProjDbTest, FolderListsDropStaleProjects)
{
    const QString folder = m_folder + QStringLiteral("/shared");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // Project 77 is listed but does not exist.
    ASSERT_TRUE(WriteFolderList(FolderListPath(folder), {QStringLiteral("77")}));
    // Asked about the subfolder, the check reads the list in the parent, drops 77 and deletes the
    // file because nothing is left in it.
    EXPECT_FALSE(IsFolderUsed(folder + QStringLiteral("/sub")));
    EXPECT_FALSE(QFile::exists(FolderListPath(folder)));
    CSbvProj proj;
    proj.ProjID = QStringLiteral("2");
    proj.Folder = folder;
    ASSERT_EQ(m_mgr->AddProj(proj), 1);
    EXPECT_TRUE(IsFolderUsed(folder));
    // Nothing is listed in the subfolder itself; the project in the folder above makes it used.
    EXPECT_TRUE(IsFolderUsed(folder + QStringLiteral("/sub")));
    // Case matters for folders on this file system.
    EXPECT_FALSE(IsFolderUsed(m_folder + QStringLiteral("/SHARED")));
    // Project 2 still exists in the database; taking it off the list is enough to empty the list
    // and remove the file.
    m_mgr->RemoveFromFolderList(folder, QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(FolderListPath(folder)));
}

// With false the path is only worked out, with true the folder is made as well. Both calls must
// give the same path, and an unknown project gives 0.
TEST_P(ProjDbTest, TempFolderIsMadeInTheProjectFolder)
{
    AddProject(QStringLiteral("3"));
    QString folder;
    ASSERT_EQ(m_mgr->GetProjTempFolder(QStringLiteral("3"), folder, false), 1);
    EXPECT_EQ(folder, m_folder + QStringLiteral("/p3/VeltranoTemp"));
    EXPECT_FALSE(QDir(folder).exists());
    ASSERT_EQ(m_mgr->GetProjTempFolder(QStringLiteral("3"), folder, true), 1);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(m_mgr->GetProjTempFolder(QStringLiteral("9"), folder, true), 0);
}
