// The login prompt at a program's start: the settings name a server that asks for a password
// and no password is stored; the user is asked, a wrong password is told and asked again, the
// password is kept in the secret store only when the user asks, and cancel ends the start.
#include "data/widgets/DlgDBLogin.h"

#include "companions/vrnoCnfg/tests/LoginUser.h"
#include "data/DBaseCtr.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "platform/db/PgEngine.h"
#include "platform/registry/Registry.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kSecret = QStringLiteral("CTreeSrvr/Password");

class DbLoginPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EndCTreeSession();
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        RSecrets::Remove(kSecret);
        m_port = LoginStateFile("port").toInt();
        ASSERT_GT(m_port, 0) << "the fresh server is not running";
        m_password = LoginStateFile("password");
        ASSERT_FALSE(m_password.isEmpty());
        CSbvPrefs* prefs = GetAppPrefs();
        ASSERT_TRUE(prefs);
        // As the configuration program leaves it for a user who keeps no password.
        CSbvDBLogin& login = prefs->GetLogin();
        login.IsServer = TRUE;
        login.Address = QStringLiteral("127.0.0.1:%1").arg(m_port);
        login.User = QStringLiteral("postgres");
        login.Password.clear();
        ASSERT_TRUE(login.Save(*prefs));
        FreeAppPrefs();
        ASSERT_TRUE(GetAppPrefs());
        ASSERT_TRUE(GetAppPrefs()->GetLogin().Password.isEmpty());
        // The server has the system's database (the configuration program makes it).
        RDbLogin admin = CTreeEngineLogin(GetAppPrefs()->GetLogin());
        admin.password = m_password;
        bool made = false;
        QString detail;
        ASSERT_EQ(PgMakeDatabase(admin, &made, &detail), DbOk) << qPrintable(detail);
        InstallDbLoginPrompt();
    }

    void TearDown() override
    {
        GetDbLoginHooks().askLogin = nullptr;
        EndCTreeSession();
        FreeAppPrefs();
        RSecrets::Remove(kSecret);
    }

    QString StoredSetting()
    {
        QString stored;
        GetAppPrefs()->ReadStr(QStringLiteral("CTreeSrvr/All"), stored);
        return stored;
    }

    int m_port = 0;
    QString m_password;
};

TEST_F(DbLoginPromptTest, AWrongPasswordIsToldAndAskedAgainAndAKeptPasswordGoesToTheSecretStoreOnly)
{
    RMsgBoxRecorder boxes;
    RLoginUser user({{QStringLiteral("postgres"), QStringLiteral("not-") + m_password},
                     {QStringLiteral("postgres"), m_password, true}});
    ASSERT_EQ(InitCTreeSession(), 1);
    ASSERT_TRUE(GetCTreeSession());
    EXPECT_EQ(user.Shown(), 2);
    EXPECT_EQ(user.UsersShown(), (QStringList{QStringLiteral("postgres"), QStringLiteral("postgres")}));
    // No password stored: the first prompt comes without a message; the wrong one is told.
    ASSERT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(boxes.Texts().front(),
              QStringLiteral("Could not connect to CTree Server \"AFQIZVAG@127.0.0.1:%1\" (%2)\nMake sure the Veltrano "
                             "server is running and/or\nUse application VrnoCnfg to change the server settings")
                  .arg(m_port)
                  .arg(int(DbBadLogin)));

    EXPECT_EQ(RSecrets::Read(kSecret).value_or(QString()), m_password);
    const QString stored = StoredSetting();
    ASSERT_FALSE(stored.isEmpty());
    const CSbvDBLogin decoded = DecodeDBLogin(stored, GetAppPrefs()->GetLoginKey());
    EXPECT_TRUE(decoded.Password.isEmpty());
    EXPECT_EQ(decoded.User, QLatin1String("postgres"));
    EXPECT_FALSE(vrnotest::ReadFile(RReg::HiveFile(RRegRoot::CurrentUser)).contains(m_password.toUtf8()));

    // The next start logs in with the kept password and asks nothing.
    EndCTreeSession();
    FreeAppPrefs();
    RLoginUser nobody({});
    boxes.Clear();
    ASSERT_EQ(InitCTreeSession(), 1);
    EXPECT_EQ(nobody.Shown(), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(DbLoginPromptTest, APasswordNotToBeKeptServesThisRunAlone)
{
    RMsgBoxRecorder boxes;
    RLoginUser user({{QStringLiteral("postgres"), m_password}});
    ASSERT_EQ(InitCTreeSession(), 1);
    EXPECT_EQ(user.Shown(), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // Worker sessions of this run log in with it.
    EXPECT_EQ(GetAppPrefs()->GetLogin().Password, m_password);
    int err = 0;
    EXPECT_TRUE(GetCTreeSession()->StartAnother(&err)) << err;
    EXPECT_FALSE(RSecrets::Read(kSecret).has_value());
    EXPECT_TRUE(DecodeDBLogin(StoredSetting(), GetAppPrefs()->GetLoginKey()).Password.isEmpty());
}

TEST_F(DbLoginPromptTest, CancelEndsTheStartWithoutASession)
{
    RMsgBoxRecorder boxes;
    RLoginUser user({{QStringLiteral("postgres"), QStringLiteral("wrong")}, {{}, {}, false, true}});
    EXPECT_EQ(InitCTreeSession(), 0);
    EXPECT_EQ(user.Shown(), 2);
    EXPECT_FALSE(GetCTreeSession());
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_FALSE(RSecrets::Read(kSecret).has_value());
    EXPECT_TRUE(GetAppPrefs()->GetLogin().Password.isEmpty());
}

TEST_F(DbLoginPromptTest, WithoutAPromptTheRefusalIsToldOnce)
{
    GetDbLoginHooks().askLogin = nullptr;
    RMsgBoxRecorder boxes;
    EXPECT_EQ(InitCTreeSession(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().front().contains(QStringLiteral("(%1)").arg(int(DbBadLogin))));
}

}  // namespace
