// An import killed at any moment leaves its project whole or absent: a child process of this
// program imports 2,000 items, or a package with its drawing files, into the case's database
// files and is killed on the way; what a killed package import unpacked is gone (or, once its
// project was stored, in place) after the next start.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "stores/xfer/ImportStage.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int kItems = 2000;
const char* const kChildData = "VRNO_XFER_CHILD_DATA";
const char* const kChildFile = "VRNO_XFER_CHILD_FILE";
// The temporary folder of the children: what one killed child noted, the next one finds.
const char* const kChildCache = "VRNO_XFER_CHILD_CACHE";
constexpr int kPackageDrawings = 30;

QByteArray ManyItems()
{
    QByteArray text = "Project{ Desc(\"Many\") }\nItemTree{ ";
    for (int i = 1; i <= kItems; ++i)
        text += "INodeLink{ ItemNode{ NodeID(\"3." + QByteArray::number(i) + "\") BrkdnCode(\"" + QByteArray::number(i) +
                "\") Desc(\"Item " + QByteArray::number(i) + "\") } } ";
    return text + "}\nPref{ Key(\"Done\") Data(\"1\") }\n";
}

// A package of 600 items and 30 drawings of half a megabyte each, whose files take their time to
// unpack.
bool WritePackage(const QString& path)
{
    QByteArray text = "Project{ Desc(\"Big\") }\nItemTree{ ";
    for (int i = 1; i <= 600; ++i)
        text += "INodeLink{ ItemNode{ NodeID(\"3." + QByteArray::number(i) + "\") BrkdnCode(\"" +
                QByteArray::number(i) + "\") Desc(\"Item " + QByteArray::number(i) + "\") } } ";
    text += "}\n";
    for (int d = 1; d <= kPackageDrawings; ++d)
        text += "Document{ ID(\"3." + QByteArray::number(1000 + d) + "\") Desc(\"Sheet " + QByteArray::number(d) +
                "\") File(\"sheet" + QByteArray::number(d) + ".pdf\") }\n";
    text += "Pref{ Key(\"Done\") Data(\"1\") }\n";
    RZipWriter zip;
    QString error;
    if (!zip.Create(path, &error) || !zip.AddBytes(QStringLiteral("big.tpx"), text, {}, &error))
        return false;
    QByteArray noise(512 * 1024, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    for (int d = 1; d <= kPackageDrawings; ++d) {
        if (!zip.AddBytes(QStringLiteral("sheet%1.pdf").arg(d), noise, {}, &error))
            return false;
    }
    return zip.Close(&error);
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
// An empty file: the child only starts, as the program does, and finishes what killed imports
// left.
QProcess* StartChild(const QString& folder, const QString& file, QObject* parent, const QString& cache = {})
{
    auto* child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildData), folder);
    env.insert(QLatin1String(kChildFile), file);
    if (!cache.isEmpty())
        env.insert(QLatin1String(kChildCache), cache);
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
    if (qEnvironmentVariableIsSet(kChildCache))
        qputenv("XDG_CACHE_HOME", qgetenv(kChildCache));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), folder)), ERROR_SUCCESS);
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    prefs->GetLogin() = TestLogin(RTestEngine::Sqlite);
    ASSERT_TRUE(InitCTreeSession(prefs->GetLogin()));
    ASSERT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    RMsgBoxRecorder box;
    const QString file = qEnvironmentVariable(kChildFile);
    if (file.isEmpty()) {
        FinishKilledImports();
    } else {
        CSbvProjImpExp importer;
        QString projId, guid;
        const bool added = file.endsWith(QLatin1String(".tpxzip"))
                               ? ImportExportZip(importer, file, QFileInfo(file).absolutePath(), projId, guid, 0)
                               : ImportExportFile(importer, file, QString(), projId, guid, 0);
        ASSERT_TRUE(added) << qPrintable(box.Texts().join('|'));
    }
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

TEST_P(XferTest, APackageImportKilledAtAnyMomentLeavesNothingOfItsOwnAfterTheNextStart)
{
    const QString file = Outside() + QStringLiteral("/big.tpxzip");
    ASSERT_TRUE(WritePackage(file));
    const QString cache = vrnotest::MakeTempFolder(QStringLiteral("cache"));
    const QStringList outside = vrnotest::ListTree(Outside());
    CSbvProjDBMgr::Release();
    m_mgr = nullptr;
    auto count = [this](const char* member) { return CountMember(m_dbPath, member); };
    QObject owner;
    auto run = [&](const QString& what, int killAfter) {
        QProcess* child = StartChild(m_folder, what, &owner, cache);
        if (!child->waitForStarted(10000))
            return false;
        if (killAfter >= 0 && !child->waitForFinished(killAfter)) {
            ::kill(pid_t(child->processId()), SIGKILL);
            child->waitForFinished(10000);
            return false;
        }
        child->waitForFinished(120000);
        return child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
    };
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run(file, -1));
    const qint64 span = std::max<qint64>(50, clock.elapsed());
    ASSERT_EQ(count("Projects"), 1);
    ASSERT_EQ(count("Documents"), kPackageDrawings);

    int killed = 0;
    for (int i = 0; i < 12; ++i)
        killed += run(file, int(QRandomGenerator::global()->bounded(span + span / 5))) ? 0 : 1;
    EXPECT_GT(killed, 0);
    // The next start of the program.
    ASSERT_TRUE(run(QString(), -1));

    // One folder per stored project, each with every drawing's file; nothing else of the
    // imports anywhere: no stage, no unpacked file, no temporary stream, no note.
    const int projects = count("Projects");
    EXPECT_EQ(count("Documents"), projects * kPackageDrawings);
    int folders = 0;
    for (const QString& entry : vrnotest::ListTree(m_folder)) {
        EXPECT_FALSE(entry.contains(QLatin1String(".import-"))) << qPrintable(entry);
        const QString path = entry.section(QLatin1Char(' '), 0, -2);
        if (!path.contains(QLatin1Char('/')) && QFileInfo(m_folder + QLatin1Char('/') + path).isDir()) {
            ++folders;
            EXPECT_EQ(QDir(m_folder + QLatin1Char('/') + path).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(),
                      kPackageDrawings)
                << qPrintable(path);
        }
    }
    EXPECT_EQ(folders, projects);
    EXPECT_EQ(vrnotest::ListTree(Outside()), outside);
    for (const QString& entry : vrnotest::ListTree(cache))
        EXPECT_FALSE(entry.contains(QLatin1String("ImpZip")) || entry.contains(QLatin1String("Imports/")))
            << qPrintable(entry);
}
