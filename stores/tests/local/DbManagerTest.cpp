// The project and standards database managers open their files where the settings put them,
// creating missing ones, and refuse schemas that lack a table they need.
#include "data/tests/engine/EngineEnv.h"

#include "data/DbEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QFileInfo>

namespace {

// A fresh start: the data folder of the install key, a local login, the shipped library.
class DbManagerTest : public ::testing::Test {
protected:
    // The tests check paths below m_folder, so ProjectDir must point there before any database is
    // opened. The key is created before its value is set. A fatal failure in here makes GoogleTest
    // skip the test body, while TearDown still runs.
    void SetUp() override
    {
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("data"));
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), m_folder)), ERROR_SUCCESS);
        ASSERT_TRUE(InitCTreeSession());
    }

    // Both managers let go of their databases before the session ends. The script source is set
    // back to its empty form because some cases replace it, and a replaced one would reach the
    // next test.
    void TearDown() override
    {
        CSbvProjDBMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        CSbvPrefs::SetScriptSource({});
        FreeAppPrefs();
    }

    QString m_folder;
};

}  // namespace

TEST_F(DbManagerTest, ProjectManagerCreatesAndOpensTheProjectDatabase)
{
    // The recorder has to exist before the first Get, since opening happens inside that call and
    // its messages would otherwise be missed.
    RMsgBoxRecorder box;
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    ASSERT_TRUE(mgr->IsOpen());
    EXPECT_EQ(CSbvProjDBMgr::Get(), mgr);
    EXPECT_TRUE(box.Texts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/Corvada50ProjData.ctr")));
    // The cast needs the table enumerators to run without gaps from 0 to TableCount - 1. The loop
    // index is printed so that a missing table can be told from the output.
    for (int i = 0; i < CSbvProjDBMgr::TableCount; ++i)
        EXPECT_TRUE(mgr->GetTable(CSbvProjDBMgr::Table(i))) << i;
    EXPECT_EQ(mgr->GetTable(CSbvProjDBMgr::DwgLabelAsn)->GetName(), QLatin1String("DwgLabelAsn"));
    EXPECT_EQ(mgr->IsConverted(), 0);
    // As long as the manager is held, Get returns the same object, so only a Release makes the
    // next Get open the file again. The old pointer must not be used in between.
    CSbvProjDBMgr::Release();
    // The next start opens the file it made.
    mgr = CSbvProjDBMgr::Get();
    EXPECT_TRUE(mgr->IsOpen());
    // The second start must find the one record written by the first and not add another.
    EXPECT_EQ(mgr->GetTable(CSbvProjDBMgr::SorbelInfo)->RecordCount(), 1);
}

TEST_F(DbManagerTest, ProjectManagerKeepsTheConversionItRan)
{
    {
        // The inner scope destroys this database object before the manager opens the same path.
        // Opening with the 0008 schema creates the old file that the manager then has to convert.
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
    // The file from before the conversion is kept with its version put in front of the extension:
    // Corvada50ProjData.ctr becomes Corvada50ProjData0008.ctr.
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/Corvada50ProjData0008.ctr")));
    EXPECT_EQ(box.Texts().size(), 1);
}

TEST_F(DbManagerTest, ASchemaWithoutANeededTableIsRefused)
{
    // Test libraries whose project schema lacks a table; the messages keep the older names.
    struct Case {
        int resource;
        const char* message;
    };
    // Each library must give exactly one message, so the refusal reports a single missing table
    // and nothing after it.
    for (const Case c : {Case{1, "Data source \"DwgFolderAsn\" not in schema"},
                         Case{2, "Data source \"Folder\" not in schema"}}) {
        SCOPED_TRACE(c.message);
        FreeAppPrefs();
        CSbvPrefs::SetScriptSource({QStringLiteral("VrnoDataTest"), c.resource, {}});
        // Without the file the manager has to create one from the schema under test. A file left
        // by the pass before could be opened instead.
        QFile::remove(DbFilePath(QStringLiteral("Corvada50ProjData.ctr")));
        RMsgBoxRecorder box;
        EXPECT_FALSE(CSbvProjDBMgr::Get()->IsOpen());
        EXPECT_EQ(box.Texts(), QStringList{QString::fromLatin1(c.message)});
        // Lets go of the refused manager, so that the next pass gets a new one that reads its own
        // library.
        CSbvProjDBMgr::Release();
    }
}

TEST_F(DbManagerTest, StandardsManagerOpensOnFirstUseAndRetries)
{
    // Get on the standards manager only hands out the object. Unlike the project manager's Get it
    // opens nothing, hence the closed state here.
    CSbvStdsDBMgr& mgr = CSbvStdsDBMgr::Get();
    EXPECT_FALSE(mgr.IsOpen());
    FreeAppPrefs();
    CSbvPrefs::SetScriptSource({QStringLiteral("NoSuchModule"), 458, {}});
    {
        RMsgBoxRecorder box;
        EXPECT_FALSE(mgr.Open());
        // The fatal check on the size protects the access to the second text below.
        ASSERT_EQ(box.Texts().size(), 2);
        EXPECT_EQ(box.Texts()[1], QLatin1String("Couldn't create database for schema \"SbvStdsSchema\""));
    }
    CSbvPrefs::SetScriptSource({});
    // The same object is opened again once the script source is back, so a failed Open must leave
    // nothing behind that blocks a later one.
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
    // This is a reference into the live preferences, so each change below is seen by the next
    // DbFilePath call without saving anything.
    CSbvDBLogin& login = GetAppPrefs()->GetLogin();
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), m_folder + QStringLiteral("/A.ctr"));
    login.Folder = QStringLiteral("/srv/shared");
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), m_folder + QStringLiteral("/A.ctr"));  // local: the data folder
    login.IsServer = TRUE;
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), QLatin1String("/srv/shared/A.ctr"));
    // A server login without a folder falls back to the data folder, so the path never starts at
    // the root.
    login.Folder.clear();
    EXPECT_EQ(DbFilePath(QStringLiteral("A.ctr")), m_folder + QStringLiteral("/A.ctr"));
}

TEST(CTreeLogin, ServerNamesAndAddresses)
{
    struct Case {
        const char* address;
        const char* name;
        const char* host;
        int port;
    };
    // The engine name carries the address unchanged behind an @, or no @ when it is empty. For the
    // host, a port is split off only after a single colon or a closing bracket: "[::1]:6000" gives
    // ::1 and 6000, while a bare "::1" stays whole. In "host:x" the part after the colon is no
    // number, so the whole text is the host and the port is 0.
    for (const Case c : {Case{"", "AFQIZVAG", "", 0}, Case{"db.example", "AFQIZVAG@db.example", "db.example", 0},
                         Case{"10.0.0.5:5433", "AFQIZVAG@10.0.0.5:5433", "10.0.0.5", 5433},
                         Case{"[::1]:6000", "AFQIZVAG@[::1]:6000", "::1", 6000}, Case{"::1", "AFQIZVAG@::1", "::1", 0},
                         Case{"host:x", "AFQIZVAG@host:x", "host:x", 0}}) {
        CSbvDBLogin login;
        login.IsServer = 1;
        login.Address = QString::fromLatin1(c.address);
        login.User = QStringLiteral("u");
        EXPECT_EQ(CTreeServerName(login), QLatin1String(c.name));
        const RDbLogin engine = CTreeEngineLogin(login);
        EXPECT_TRUE(engine.server);
        EXPECT_EQ(engine.host, QLatin1String(c.host)) << c.address;
        EXPECT_EQ(engine.port, c.port) << c.address;
        EXPECT_EQ(engine.database, QLatin1String("AFQIZVAG"));
        EXPECT_EQ(engine.user, QLatin1String("u"));
    }
    // A login is local unless IsServer is set, and then the user name is dropped instead of being
    // passed to the engine.
    CSbvDBLogin local;
    local.User = QStringLiteral("ignored");
    EXPECT_FALSE(CTreeEngineLogin(local).server);
    EXPECT_TRUE(CTreeEngineLogin(local).user.isEmpty());
    EXPECT_EQ(MapCTreeResult(DbOk), DataOk);
    EXPECT_EQ(MapCTreeResult(DbDuplicateKey), DataDuplicate);
    EXPECT_EQ(MapCTreeResult(DbKeyNotFound), DataNotFound);
    for (int server : {127, 128, 150, 162})
        EXPECT_EQ(MapCTreeResult(server), DataNoServer);
    // A record another user holds locked is one they are changing.
    EXPECT_EQ(MapCTreeResult(DbLocked), DataChanged);
    EXPECT_EQ(MapCTreeResult(DbIoError), 1036);
}
