// The main program started on settings that point at a server asking for a password, with no
// password kept: the login dialog comes up, a wrong password is told and asked again, and the
// program runs on the right one; cancel ends the start cleanly.
#include "companions/vrnoCnfg/ServerDbs.h"
#include "companions/vrnoCnfg/tests/LoginUser.h"

#include "data/DBaseCtr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ServiceSlot.h"
#include "platform/registry/Registry.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"
#include "shell/AppRoot.h"
#include "shell/MainFrame.h"
#include "shell/SorbelApp.h"
#include "shell/UserId.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class ProgramLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallAppServices();
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        RSecrets::Remove(QStringLiteral("CTreeSrvr/Password"));
        m_dataFolder = vrnotest::MakeTempFolder(QStringLiteral("data"));
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), m_dataFolder)),
                  ERROR_SUCCESS);
        // The program's update check stays off (no test reaches the maker's service), and so does
        // the tip of the day at the start.
        const RRegKey machinePrefs = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kPrefsKey));
        ASSERT_EQ(RReg::CreateKey(machinePrefs), ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(machinePrefs, RRegValue::FromText(QString(RPref::Web_Notify), QString())),
                  ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(machinePrefs, RRegValue::FromText(QString(RPref::HelpTip_AtStartup), QStringLiteral("0"))),
                  ERROR_SUCCESS);
        SetUserIdDlgRunner([](CDlgUserID&) { return 0; });
        m_port = LoginStateFile("port").toInt();
        ASSERT_GT(m_port, 0) << "the fresh server is not running";
        m_password = LoginStateFile("password");

        // The administrator made the databases with the configuration program, and the user's
        // settings name the server but keep no password.
        CSbvPrefs* prefs = GetAppPrefs();
        ASSERT_TRUE(prefs);
        CSbvDBLogin login;
        login.IsServer = TRUE;
        login.Address = QStringLiteral("127.0.0.1:%1").arg(m_port);
        login.User = QStringLiteral("postgres");
        login.Folder = QStringLiteral("/srv/login/") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        login.Password = m_password;
        const RMadeDbs made = MakeSystemDatabases(login, m_dataFolder);
        ASSERT_TRUE(made.ok) << qPrintable(made.text);
        login.Password.clear();
        prefs->GetLogin() = login;
        ASSERT_TRUE(login.Save(*prefs));
        FreeAppPrefs();
    }

    void TearDown() override
    {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        CSbvProjDBMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        SetUserIdDlgRunner({});
        FreeAppPrefs();
        RSecrets::Remove(QStringLiteral("CTreeSrvr/Password"));
    }

    QString m_dataFolder;
    int m_port = 0;
    QString m_password;
    std::unique_ptr<CSorbelApp> m_app;
};

TEST_F(ProgramLoginTest, TheProgramAsksForTheLoginAndRunsOnceTheServerTakesIt)
{
    RMsgBoxRecorder boxes;
    RLoginUser user({{QStringLiteral("postgres"), QStringLiteral("guess")}, {QStringLiteral("postgres"), m_password}});
    m_app = std::make_unique<CSorbelApp>();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(user.Shown(), 2);
    ASSERT_TRUE(m_app->GetFrame());
    EXPECT_TRUE(m_app->GetFrame()->isVisible());
    EXPECT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    // The wrong password was told with the server's message, and nothing else went wrong.
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_TRUE(boxes.Texts().front().startsWith(
        QStringLiteral("Could not connect to CTree Server \"AFQIZVAG@127.0.0.1:%1\" (%2)").arg(m_port).arg(int(DbBadLogin))))
        << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    // Not asked to keep it: it stays out of the secret store and the settings.
    EXPECT_FALSE(RSecrets::Read(QStringLiteral("CTreeSrvr/Password")).has_value());
    EXPECT_FALSE(vrnotest::ReadFile(RReg::HiveFile(RRegRoot::CurrentUser)).contains(m_password.toUtf8()));
    EXPECT_TRUE(RServiceSlots::UnsetRequired().isEmpty()) << qPrintable(RServiceSlots::UnsetRequired().join(' '));
}

TEST_F(ProgramLoginTest, CancelEndsTheStartWithoutAWindow)
{
    RMsgBoxRecorder boxes;
    RLoginUser user({{{}, {}, false, true}});
    m_app = std::make_unique<CSorbelApp>();
    EXPECT_FALSE(m_app->InitInstance({}));
    EXPECT_EQ(user.Shown(), 1);
    EXPECT_FALSE(m_app->GetFrame());
    EXPECT_FALSE(GetCTreeSession());
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
}

}  // namespace
