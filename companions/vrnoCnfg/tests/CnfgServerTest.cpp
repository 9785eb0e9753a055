// A new user's way to a shared server: a fresh PostgreSQL server that asks for a password and
// has no database of the system; the configuration window makes the databases and stores the
// login, and then the project database opens there and keeps a measurement.
#include "companions/vrnoCnfg/VrnoCnfgDlg.h"

#include "companions/tests/ProgramRun.h"

#include "data/DBaseCtr.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "platform/registry/Registry.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <QUuid>

namespace {

// Reads the port and password of a running test server from its state files and takes the
// configuration window through its work against that server. The main test follows one path: no
// database yet, Create Databases pressed twice, OK, then project data written with the stored
// login and read back over a new session. A session has to be started before the project manager
// is used, and the two are ended in the reverse order. The other tests cover a wrong password and
// the program's answers on the command line.
QString StateFile(const char* name)
{
    return QString::fromUtf8(vrnotest::ReadFile(QStringLiteral(VRNO_CNFG_PG_STATE "/") + QLatin1String(name))).trimmed();
}

class CnfgServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        RSecrets::Remove(QStringLiteral("CTreeSrvr/Password"));
        // toInt gives 0 for text that is not a number, which the next check turns into a clear
        // message.
        m_port = StateFile("port").toInt();
        ASSERT_GT(m_port, 0) << "the fresh server is not running";
        m_password = StateFile("password");
        ASSERT_FALSE(m_password.isEmpty());
        ASSERT_TRUE(GetAppPrefs());
    }

    void TearDown() override
    {
        // Ended in the reverse order of use: the project manager, then the session, then the
        // settings object.
        CSbvProjDBMgr::Release();
        EndCTreeSession();
        FreeAppPrefs();
    }

    // Needs a text that is not empty: keyClicks would otherwise send nothing and leave the old
    // text selected.
    static void Type(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    void EnterServer(CVrnoCnfgDlg& dlg, const QString& password, const QString& folder)
    {
        // Clicks without looking at the state, so it relies on the unchecked box of fresh
        // settings. The ASSERT below returns from this helper only and does not end the calling
        // test.
        QTest::mouseClick(dlg.ServerCheck(), Qt::LeftButton, {}, QPoint(5, dlg.ServerCheck()->height() / 2));
        ASSERT_TRUE(dlg.ServerCheck()->isChecked());
        Type(dlg.UserEdit(), QStringLiteral("postgres"));
        Type(dlg.PasswordEdit(), password);
        Type(dlg.AddressEdit(), QStringLiteral("127.0.0.1:%1").arg(m_port));
        Type(dlg.FolderEdit(), folder);
    }

    int m_port = 0;
    QString m_password;
};

TEST_F(CnfgServerTest, MakesTheDatabasesAndTheProgramKeepsAMeasurementThere)
{
    // Ten digits of a random id give each run its own folder, so databases left on the server by
    // an earlier run are not found and the "created" texts below hold.
    const QString folder = QStringLiteral("/srv/takeoff/") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    {
        CVrnoCnfgDlg dlg;
        dlg.show();
        EnterServer(dlg, m_password, folder);
        // The fresh server has no database of the system yet.
        CSbvDBLogin login;
        login.IsServer = TRUE;
        login.Address = dlg.AddressEdit()->text();
        login.User = QStringLiteral("postgres");
        login.Password = m_password;
        int err = 0;
        QString detail;
        // The password is the right one, so the attempt fails for the missing database and not for
        // the login; the detail text confirms it.
        ASSERT_FALSE(CRDbSession::Start(CTreeEngineLogin(login), &err, &detail));
        EXPECT_TRUE(detail.contains(QLatin1String("does not exist"))) << qPrintable(detail);
        RMsgBoxRecorder box;
        QTest::mouseClick(dlg.CreateButton(), Qt::LeftButton);
        // All the outcomes arrive in a single box, one after the other.
        ASSERT_EQ(box.Texts().size(), 1);
        const QString first = box.Texts()[0];
        // This line comes first because Connect adds it before the loop over the two databases
        // starts.
        EXPECT_TRUE(first.startsWith(QLatin1String("Server database \"AFQIZVAG\" created\n"))) << qPrintable(first);
        EXPECT_TRUE(box.Requests()[0].type & MB_ICONINFORMATION);
        EXPECT_TRUE(first.contains(QStringLiteral("Project database created:\n  %1/Corvada50ProjData.ctr").arg(folder)))
            << qPrintable(first);
        EXPECT_TRUE(first.contains(QStringLiteral("Standards database created:\n  %1/Corvada50StdsData.ctr").arg(folder)))
            << qPrintable(first);
        // Emptied so that index 0 below is the box of the second press.
        box.Clear();
        // Made once: a second press finds them.
        QTest::mouseClick(dlg.CreateButton(), Qt::LeftButton);
        ASSERT_EQ(box.Texts().size(), 1);
        // The first attempt at a session now succeeds, so no server line is added, and both files
        // are found and reported as existing.
        EXPECT_FALSE(box.Texts()[0].contains(QLatin1String("created"))) << qPrintable(box.Texts()[0]);
        EXPECT_TRUE(box.Texts()[0].contains(QLatin1String("Project database exists:")));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The next GetAppPrefs has to build the login from what OK stored, not from the object the
    // window changed.
    FreeAppPrefs();

    // The program as it starts: the stored login, the project database on the server.
    const QString doxId = QStringLiteral("5.100");
    {
        ASSERT_TRUE(GetAppPrefs()->IsClientServer());
        ASSERT_EQ(GetAppPrefs()->GetLogin().Password, m_password);
        // Uses the login of the settings object, which is why the two checks on it come first.
        ASSERT_TRUE(InitCTreeSession());
        CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
        ASSERT_TRUE(mgr->IsOpen());
        CSbvProj proj;
        proj.ProjID = QStringLiteral("5");
        proj.Desc = QStringLiteral("School");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("proj"));
        QString error;
        ASSERT_EQ(mgr->AddProj(proj, &error), 1) << qPrintable(error);
        // A measurement is stored only on a stored drawing.
        CSbvDwgTag dwg;
        dwg.ProjID = proj.ProjID;
        dwg.Desc = QStringLiteral("Ground floor");
        dwg.DocFile = QStringLiteral("/plans/ground.pdf");
        ASSERT_EQ(mgr->AddDwgTag(dwg, nullptr, &error), 1) << qPrintable(error);
        CSbvDoxTko tko;
        tko.SetID(doxId);
        // The test never fills DocID itself, so it is taken from the drawing only after AddDwgTag
        // has succeeded.
        tko.SetDwgID(dwg.DocID);
        CRTrace trace;
        trace.SetDefaults();
        trace.DataTypes[0] = CRTrace::Count;
        tko.SetTrace(trace, nullptr);
        // Gives the points (0, 20), (10, 21) and (20, 22); x and y differ in each, so swapped or
        // reordered coordinates would show when read back.
        for (int i = 0; i < 3; ++i)
            tko.AddPt(10 * i, 20 + i, false);
        ASSERT_EQ(mgr->AddDox(tko, error), 1) << qPrintable(error);
        // Manager, session and settings are all dropped, so the measurement read below comes
        // through a new session and not from objects still in memory.
        CSbvProjDBMgr::Release();
        EndCTreeSession();
        FreeAppPrefs();
    }
    ASSERT_TRUE(InitCTreeSession());
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    ASSERT_TRUE(mgr->IsOpen());
    std::unique_ptr<CSbvDox> read = mgr->LoadDox(doxId, 0, 3);
    ASSERT_TRUE(read);
    // The cast gives null for a measurement of another type, so the check after it also tests that
    // the type was kept.
    auto* tko = dynamic_cast<CSbvDoxTko*>(read.get());
    ASSERT_TRUE(tko);
    ASSERT_EQ(tko->GetPtCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tko->GetPt(i)->x, 10 * i);
        EXPECT_EQ(tko->GetPt(i)->y, 20 + i);
    }
}

TEST_F(CnfgServerTest, AWrongPasswordIsReportedAndMakesNothing)
{
    CVrnoCnfgDlg dlg;
    dlg.show();
    // The prefix makes the password differ from the right one whatever that is.
    EnterServer(dlg, QStringLiteral("not-") + m_password, QStringLiteral("/srv/takeoff/wrong"));
    RMsgBoxRecorder box;
    QTest::mouseClick(dlg.CreateButton(), Qt::LeftButton);
    // With no session the loop over the databases is skipped, so the connection failure is the
    // only thing reported and ok stays false, which gives the error icon.
    ASSERT_EQ(box.Requests().size(), 1u);
    const QString text = box.Texts()[0];
    EXPECT_TRUE(text.startsWith(QLatin1String("Could not connect to CTree Server"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("password authentication failed"))) << qPrintable(text);
    EXPECT_TRUE(box.Requests()[0].type & MB_ICONERROR);
    // Nothing was stored either.
    QString stored;
    GetAppPrefs()->ReadStr(QStringLiteral("CTreeSrvr/All"), stored);
    // The window had the server box checked, so a stored copy of its values would decode with
    // IsServer set.
    EXPECT_EQ(DecodeDBLogin(stored, GetAppPrefs()->GetLoginKey()).IsServer, FALSE);
}

TEST(CnfgProgramTest, HelpAndBadArguments)
{
    // Each case gives the arguments, the exit code, and the texts for standard output and standard
    // error. Help goes to the first with code 0 and a refused argument to the second with code 2,
    // the other stream staying empty in both.
    ExpectProgramAnswers(
        QStringLiteral(VRNO_CNFG),
        {
            {{QStringLiteral("--help")}, 0, "Usage: VrnoCnfg [--help]", ""},
            {{QStringLiteral("--server=db")}, 2, "",
             "VrnoCnfg: unknown argument \"--server=db\"\nVrnoCnfg takes no arguments; try \"VrnoCnfg --help\"."},
        });
}

}  // namespace
