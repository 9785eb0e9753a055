// An import killed at any moment leaves its project whole or absent: a child process of this
// program imports 2,000 items into the case's database files and is killed on the way.
#include "projects/xfer/tests/cases/XferEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "projects/xfer/SbvProjXfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int kItems = 2000;
const char* const kChildData = "VRNO_XFER_CHILD_DATA";
const char* const kChildFile = "VRNO_XFER_CHILD_FILE";

QByteArray ManyItems()
{
    QByteArray text = "Project{ Desc(\"Many\") }\nItemTree{ ";
    for (int i = 1; i <= kItems; ++i)
        text += "INodeLink{ ItemNode{ NodeID(\"3." + QByteArray::number(i) + "\") BrkdnCode(\"" + QByteArray::number(i) +
                "\") Desc(\"Item " + QByteArray::number(i) + "\") } } ";
    return text + "}\nPref{ Key(\"Done\") Data(\"1\") }\n";
}

// Rows of the member, read with a connection of its own: nothing of this process's database
// layer stays open while the child writes and dies.
int CountMember(const QString& dbPath, const char* member)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM \"t_") + member + "\"";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

// Starts this program again on the child case, importing into the database of folder.
QProcess* StartChild(const QString& folder, const QString& file, QObject* parent)
{
    auto* child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildData), folder);
    env.insert(QLatin1String(kChildFile), file);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=XferKillChild.ImportsTheFileIntoTheGivenDatabase")});
    return child;
}

}  // namespace

// Runs only as the child of the case below.
TEST(XferKillChild, ImportsTheFileIntoTheGivenDatabase)
{
    const QString folder = qEnvironmentVariable(kChildData);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the kill case only";
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), folder)), ERROR_SUCCESS);
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    prefs->GetLogin() = TestLogin(RTestEngine::Sqlite);
    ASSERT_TRUE(InitCTreeSession(prefs->GetLogin()));
    ASSERT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    RMsgBoxRecorder box;
    CSbvProjImpExp importer;
    QString projId, guid;
    ASSERT_TRUE(ImportExportFile(importer, qEnvironmentVariable(kChildFile), QString(), projId, guid, 0))
        << qPrintable(box.Texts().join('|'));
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    FreeAppPrefs();
}

TEST_P(XferTest, AnImportKilledAtAnyMomentLeavesItsProjectWholeOrAbsent)
{
    const QString file = Outside() + QStringLiteral("/many.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(file, ManyItems()));
    // The children own the database files from here on.
    CSbvProjDBMgr::Release();
    m_mgr = nullptr;
    auto count = [this](const char* member) { return CountMember(m_dbPath, member); };
    QObject owner;
    // One import to the end: the time it takes spreads the kills over all of it.
    QElapsedTimer clock;
    clock.start();
    QProcess* whole = StartChild(m_folder, file, &owner);
    ASSERT_TRUE(whole->waitForFinished(120000));
    ASSERT_EQ(whole->exitCode(), 0) << whole->readAll().constData();
    const qint64 span = std::max<qint64>(50, clock.elapsed());
    int expectedProjects = 1;
    ASSERT_EQ(count("Projects"), 1);
    ASSERT_EQ(count("ItemNode"), kItems);
    const int prefsEach = count("ProjPrefs");
    ASSERT_GT(prefsEach, 0);

    int killedMidway = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        QProcess* child = StartChild(m_folder, file, &owner);
        ASSERT_TRUE(child->waitForStarted(10000));
        const int wait = int(QRandomGenerator::global()->bounded(span + span / 5));
        const bool ended = child->waitForFinished(wait);
        if (!ended) {
            ::kill(pid_t(child->processId()), SIGKILL);
            ASSERT_TRUE(child->waitForFinished(10000));
        }
        // Each project there is whole: every item of it and its last object.
        const int projects = count("Projects");
        ASSERT_TRUE(projects == expectedProjects || projects == expectedProjects + 1) << projects;
        killedMidway += projects == expectedProjects ? 1 : 0;
        expectedProjects = projects;
        EXPECT_EQ(count("ItemNode"), kItems * projects);
        EXPECT_EQ(count("ProjPrefs"), prefsEach * projects);
    }
    // The kills did stop imports on the way (the rest ran to their end).
    EXPECT_GT(killedMidway, 0);
}
