// The project and standards database managers open their files where the settings put them,
// creating missing ones, and refuse schemas that lack a table they need.
#include "data/tests/engine/EngineEnv.h"

#include "data/DbEnv.h"
#include "data/projdb/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QFileInfo>

namespace {

// Drives the project and standards managers against real files in a temporary folder. The fixture
// starts a local engine session, makes a folder and sets an environment whose openScript serves
// the shipped schemas; a test that needs other conditions copies that environment, changes it and
// sets it again. Both managers are reached through a static Get() and outlive a test, so TearDown
// lets go of them before it resets the environment and ends the session. The login test at the end
// needs none of this, as it only checks how logins and result codes are translated.
class DbManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitCTreeSession(RCTreeLogin{}));
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("data"));
        RDbEnvironment env;
        env.dataFolder = m_folder;
        env.openScript = [](const QString& name) { return ShippedStream(name); };
        SetDbEnvironment(env);
    }

    void TearDown() override
    {
        // Without this, the next test would get a manager that is still open on this test's
        // folder.
        CSbvProjDBMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        SetDbEnvironment(RDbEnvironment{});
        EndCTreeSession();
    }

    QString m_folder;
};

}  // namespace

TEST_F(DbManagerTest, ProjectManagerCreatesAndOpensTheProjectDatabase)
{
    // Records the message boxes, so the test can assert that a normal start shows none.
    RMsgBoxRecorder box;
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    ASSERT_TRUE(mgr->IsOpen());
    // Get() hands out the same object until Release(), so callers share one open database.
    EXPECT_EQ(CSbvProjDBMgr::Get(), mgr);
    EXPECT_TRUE(box.Texts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/Corvada50ProjData.ctr")));
    for (int i = 0; i < CSbvProjDBMgr::TableCount; ++i)
        EXPECT_TRUE(mgr->GetTable(CSbvProjDBMgr::Table(i))) << i;
    EXPECT_EQ(mgr->GetTable(CSbvProjDBMgr::DwgLabelAsn)->GetName(), QLatin1String("DwgLabelAsn"));
    // A file made from the current schema has nothing to convert.
    EXPECT_EQ(mgr->IsConverted(), 0);
    // Drops the object, so the next Get() has to open the file again instead of returning the open
    // manager.
    CSbvProjDBMgr::Release();
    // The next start opens the file it made.
    mgr = CSbvProjDBMgr::Get();
    EXPECT_TRUE(mgr->IsOpen());
    // The table holds a single record; a count of 1 after the second start shows that reopening
    // adds no other.
    EXPECT_EQ(mgr->GetTable(CSbvProjDBMgr::SorbelInfo)->RecordCount(), 1);
}

TEST_F(DbManagerTest, ProjectManagerKeepsTheConversionItRan)
{
    {
        RDbEnvironment env = GetDbEnvironment();
        // Makes a version 0008 file under the name the manager looks for. The inner scope destroys
        // this database object before the manager opens the same file.
        auto db = std::make_unique<CRDBaseCtr>();
        std::unique_ptr<CRStrmIn> in = ShippedStream(QStringLiteral("SbvProjSchema0008"));
        db->ReadSchema(*in);
        QString error;
        ASSERT_EQ(db->Open(DbFilePath(QStringLiteral("Corvada50ProjData.ctr")), 1, &error), 1) << qPrintable(error);
    }
    RMsgBoxRecorder box;
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    ASSERT_TRUE(mgr->IsOpen());
    EXPECT_EQ(mgr->IsConverted(), 1);
    EXPECT_EQ(mgr->GetOldVersion(), QLatin1String("0008"));
    // The old data stays beside the new file, with the old version put before the extension.
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/Corvada50ProjData0008.ctr")));
    EXPECT_EQ(box.Texts().size(), 1);
}

TEST_F(DbManagerTest, ASchemaWithoutANeededTableIsRefused)
{
    struct Case {
        QByteArray tables;
        const char* message;
    };
    // Builds the smallest table a schema accepts: one string field of 4 characters and an index on
    // it.
    auto table = [](const char* name) {
        return QByteArray("SrcCtr { Name(\"") + name + "\") Fld { Name(\"ID\") Len(4) } Index { FldAscend(\"ID\") } } ";
    };
    // Only the first missing table is reported. The third case lacks several tables, yet the
    // single message names Doxels.
    const Case cases[] = {
        {table("Doxels") + table("DoxelAsn") + table("Documents"), "Data source \"DwgFolderAsn\" not in schema"},
        {table("Doxels") + table("DoxelAsn") + table("Documents") + table("DwgLabelAsn") + table("DocDwgCmp"),
         "Data source \"Folder\" not in schema"},
        {table("Documents"), "Data source \"Doxels\" not in schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Uses the version of the shipped project schema, so the refusal comes from the missing
        // tables and not from an old version.
        const QByteArray schema = "Version(\"0015\") " + c.tables;
        RDbEnvironment env = GetDbEnvironment();
        // A folder for each case keeps a file left by an earlier case from being opened.
        env.dataFolder = vrnotest::MakeTempFolder(QStringLiteral("short"));
        // Captures the text by value because the environment holds the function after this scope's
        // variables are gone. Whatever name is asked for, the short schema is returned.
        env.openScript = [schema](const QString&) { return std::make_unique<CRStrmStrIn>(schema); };
        SetDbEnvironment(env);
        RMsgBoxRecorder box;
        // Get() still returns an object when the opening fails, so callers have to ask IsOpen().
        EXPECT_FALSE(CSbvProjDBMgr::Get()->IsOpen());
        EXPECT_EQ(box.Texts(), QStringList{QString::fromLatin1(c.message)});
        // Makes the next case start with a new manager.
        CSbvProjDBMgr::Release();
    }
}

TEST_F(DbManagerTest, StandardsManagerOpensOnFirstUseAndRetries)
{
    CSbvStdsDBMgr& mgr = CSbvStdsDBMgr::Get();
    EXPECT_FALSE(mgr.IsOpen());
    RDbEnvironment env = GetDbEnvironment();
    auto shipped = env.openScript;
    // With an empty function no schema can be read, which forces the first Open() to fail.
    env.openScript = nullptr;
    SetDbEnvironment(env);
    {
        RMsgBoxRecorder box;
        EXPECT_FALSE(mgr.Open());
        EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Couldn't create database for schema \"SbvStdsSchema\"")});
    }
    env.openScript = shipped;
    SetDbEnvironment(env);
    // The same object opens once the schema is available again; a failed Open() does not block a
    // later one.
    EXPECT_TRUE(mgr.Open());
    EXPECT_TRUE(mgr.IsOpen());
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/Corvada50StdsData.ctr")));
    EXPECT_EQ(mgr.GetTable(CSbvStdsDBMgr::WBStdsDflt)->GetName(), QLatin1String("WBStdsDflt"));
    EXPECT_EQ(mgr.GetTable(CSbvStdsDBMgr::StdInfo)->RecordCount(), 1);
    mgr.Close();
    EXPECT_FALSE(mgr.IsOpen());
}

TEST_F(DbManagerTest, DatabaseFolderFollowsTheLogin)
{
    RDbEnvironment env = GetDbEnvironment();
    // The slash at the end must not be doubled in the path, while the login folder below has none
    // and gets one.
    env.dataFolder = QStringLiteral("/data/");
    env.loginFolder = QStringLiteral("/srv/shared");
    SetDbEnvironment(env);
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), QLatin1String("/data/A.ctr"));
    // The login folder is set before this but counts only from here, once clientServer is on.
    env.clientServer = true;
    SetDbEnvironment(env);
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), QLatin1String("/srv/shared/A.ctr"));
    // An empty login folder falls back to the data folder, even in client-server mode.
    env.loginFolder.clear();
    SetDbEnvironment(env);
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), QLatin1String("/data/A.ctr"));
}

TEST(CTreeLogin, ServerNamesAndAddresses)
{
    struct Case {
        const char* address;
        const char* name;
        const char* host;
        int port;
    };
    // The server name keeps the address as typed, brackets included, while the engine login splits
    // it. A port is taken after a plain host or a bracketed one. Without brackets, an address with
    // several colons is all host, and so is "host:x", whose port is no number; both give port 0.
    for (const Case c : {Case{"", "AFQIZVAG", "", 0}, Case{"db.example", "AFQIZVAG@db.example", "db.example", 0},
                         Case{"10.0.0.5:5433", "AFQIZVAG@10.0.0.5:5433", "10.0.0.5", 5433},
                         Case{"[::1]:6000", "AFQIZVAG@[::1]:6000", "::1", 6000}, Case{"::1", "AFQIZVAG@::1", "::1", 0},
                         Case{"host:x", "AFQIZVAG@host:x", "host:x", 0}}) {
        RCTreeLogin login;
        login.isServer = 1;
        login.address = QString::fromLatin1(c.address);
        login.user = QStringLiteral("u");
        EXPECT_EQ(CTreeServerName(login), QLatin1String(c.name));
        const RDbLogin engine = CTreeEngineLogin(login);
        EXPECT_TRUE(engine.server);
        EXPECT_EQ(engine.host, QLatin1String(c.host)) << c.address;
        EXPECT_EQ(engine.port, c.port) << c.address;
        EXPECT_EQ(engine.database, QLatin1String("AFQIZVAG"));
        EXPECT_EQ(engine.user, QLatin1String("u"));
    }
    RCTreeLogin local;
    // A login that is not for a server drops the user name.
    local.user = QStringLiteral("ignored");
    EXPECT_FALSE(CTreeEngineLogin(local).server);
    EXPECT_TRUE(CTreeEngineLogin(local).user.isEmpty());
    EXPECT_EQ(MapCTreeResult(DbOk), DataOk);
    EXPECT_EQ(MapCTreeResult(DbDuplicateKey), DataDuplicate);
    EXPECT_EQ(MapCTreeResult(DbKeyNotFound), DataNotFound);
    // Several engine codes fold into one result, so callers test a single value for a lost server.
    for (int server : {127, 128, 150, 162})
        EXPECT_EQ(MapCTreeResult(server), DataNoServer);
    EXPECT_EQ(MapCTreeResult(DbLocked), 1042);
}
