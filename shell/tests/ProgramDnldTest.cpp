// Plan-room downloads in the running program: a link hands over a drawing list from a local
// plan room; the ribbon's "Download Multiple Drawings" opens the queue, which offers the
// drawings, fetches the chosen ones one after the other into the project folder (a taken name
// gets a counter) and records them, marks the one the plan room answers with an error, pauses
// until a clock time and goes on when continued, fetches on a worker while its bar follows the
// file, and is asked about before the program closes.
// "Refresh from Planroom" merges a project's FTP site into its drawings, which the queue then
// fetches over FTP.
#include "foundation/AppCmds.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnlddlg/DlgDnldMult.h"
#include "online/dnlddlg/DlgDnldSel.h"
#include "online/dnlddlg/DlgDocProp.h"
#include "online/dnlddlg/DlgPause.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/DnldMultOwner.h"
#include "shell/MainFrame.h"
#include "shell/SbvRibbonBar.h"
#include "shell/ShellHooks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

class ProgramDnldTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_projId = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        // The look is read when the settings are made.
        FreeAppPrefs();
        const QByteArray prefix = m_server.Url("/files/").toUtf8();
        m_server.Route("/list", {200,
                                 "<isqft download=\"1\" urlprefix=\"" + prefix + "\"><project desc=\"Harbour\" projid=\"P77\"/>"
                                 "<dwg dwgdesc=\"Level 1\" dwgfile=\"A101.pdf\" dwgid=\"d1\" dwgurl=\"P77/A101.pdf\"/>"
                                 "<dwg dwgdesc=\"Level 2\" dwgfile=\"A102.pdf\" dwgid=\"d2\" dwgurl=\"P77/A102.pdf\"/>"
                                 "<dwg dwgdesc=\"Level 3\" dwgfile=\"A103.pdf\" dwgid=\"d3\" dwgurl=\"P77/A103.pdf\"/></isqft>",
                                 {}});
        m_server.Route("/files/P77/A101.pdf", {200, "%PDF-one" + QByteArray(200000, ' '), {}});
        m_server.Route("/files/P77/A102.pdf", {200, "%PDF-two", {}});
        m_server.Route("/files/P77/A103.pdf", {200, "error: the sheet was withdrawn", {}});
    }
    // The project carries the plan room's project ID; a file of the second drawing's name is
    // in its folder already.
    void LinkProject()
    {
        CSbvProj proj = Mgr().GetCurProj();
        proj.RemoteID = QStringLiteral("P77");
        QString error;
        ASSERT_EQ(CSbvProjDBMgr::Get()->UpdateProj(proj, nullptr, error), 1) << error.toStdString();
        ASSERT_TRUE(vrnotest::WriteFile(ProjectFolder(m_projId) + "/A102.pdf", "mine"));
    }
    // The link as a browser leaves it, handed to the program.
    void HandLink()
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/plans.osx");
        ASSERT_TRUE(vrnotest::WriteFile(path, "<html><!--OSTXML " + m_server.Url("/list").toUtf8() + " --></html>"));
        Frame().SetOpenPath(path);
        Frame().OnCommand(RCmd::OpenLinkFile);
    }
    // The queue window with the drawings chosen in its selection.
    CDlgDnldMult* OpenQueueChoosingAll()
    {
        bool chosen = false;
        WhenOver<CDlgDnldSel>([&](CDlgDnldSel* sel) {
            QTest::mouseClick(sel->findChild<QPushButton*>("selectAll"), Qt::LeftButton);
            EXPECT_TRUE(SaveScreenshot(sel->grab().toImage(), QStringLiteral("program-dnld-select")));
            ClickDlgButton(sel);
            chosen = true;
        });
        ClickRibbonButton(RCmd::DnldMultDwgs);
        EXPECT_TRUE(WaitFor([&] { return chosen; }));
        return FindDnldMult();
    }
    // The program started on the linked project, the list handed over, every offered drawing
    // queued; the queue window once it is complete, or null.
    CDlgDnldMult* FetchHandedList(int offered)
    {
        if (!StartOnDwg() || !Ribbon())
            return nullptr;
        LinkProject();
        HandLink();
        EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
        EXPECT_EQ(Mgr().ListDwgsToDownload(nullptr), offered);
        CDlgDnldMult* dlg = OpenQueueChoosingAll();
        if (!dlg || !WaitFor([&] { return dlg->StatusText().startsWith("Complete"); }, 10000))
            return nullptr;
        return dlg;
    }
    QString m_projId;
    vrnotest::LocalHttpServer m_server;
};

TEST_F(ProgramDnldTest, ALinkedListIsFetchedIntoTheProjectAndRecorded)
{
    CDlgDnldMult* dlg = FetchHandedList(3);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 1 Errors");
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-dnld-queue")));
    const QString folder = ProjectFolder(m_projId);
    EXPECT_TRUE(vrnotest::ReadFile(folder + "/A101.pdf").startsWith("%PDF-one"));
    EXPECT_EQ(vrnotest::ReadFile(folder + "/A102.pdf"), "mine");
    EXPECT_EQ(vrnotest::ReadFile(folder + "/A10202.pdf"), "%PDF-two");
    EXPECT_FALSE(QFileInfo::exists(folder + "/A103.pdf"));
    EXPECT_EQ(dlg->Queue().At(2)->QueueStat, CSbvDnldDoc::StError);
    EXPECT_EQ(dlg->Queue().At(2)->ErrorText, " the sheet was withdrawn");
    // Properties of the drawing that failed: its values, read-only.
    auto* queue = dlg->findChild<QListWidget*>(QStringLiteral("queue"));
    ASSERT_NE(queue, nullptr);
    QTest::mouseClick(queue->viewport(), Qt::LeftButton, {}, queue->visualItemRect(queue->item(2)).center());
    bool shown = false;
    WhenOver<CDlgDocProp>([&](CDlgDocProp* props) {
        shown = true;
        EXPECT_EQ(props->windowTitle(), QStringLiteral("Download Drawing Properties"));
        auto* error = props->findChild<QLineEdit*>(QStringLiteral("error"));
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isReadOnly());
        EXPECT_EQ(error->text(), QStringLiteral(" the sheet was withdrawn"));
        EXPECT_EQ(props->findChild<QLineEdit*>(QStringLiteral("status"))->text(), QStringLiteral("Error"));
        EXPECT_TRUE(props->findChild<QLineEdit*>(QStringLiteral("url"))->text().endsWith(QStringLiteral("A103.pdf")));
        EXPECT_TRUE(SaveScreenshot(props->grab().toImage(), QStringLiteral("program-dnld-properties")));
        ClickDlgButton(props);
    });
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("properties")), Qt::LeftButton);
    EXPECT_TRUE(shown);

    // Both stored drawings are Documents rows of the project, with their plan-room IDs.
    CSbvDwgTagArray rows;
    CSbvProjDBMgr::Get()->ListDwgTags(rows, m_projId, false, true);
    QStringList stored;
    for (const auto& row : rows)
        if (!row->RemoteURL.isEmpty())
            stored << row->RemoteURL + "=" + QFileInfo(row->DocFile).fileName() + "/" + row->Source;
    stored.sort();
    EXPECT_EQ(stored, QStringList({"d1=A101.pdf/iSqFt", "d2=A10202.pdf/iSqFt"}));
    EXPECT_EQ(Mgr().ListDwgsToDownload(nullptr), 1);  // the withdrawn sheet
    ClickRibbonButton(RCmd::DnldMultDwgs);
    EXPECT_TRUE(WaitFor([&] { return !dlg->isVisible(); })) << "the command hides the window that shows";
}

TEST_F(ProgramDnldTest, ATimedPauseHoldsTheQueueAndClosingAsks)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_NE(Ribbon(), nullptr);
    LinkProject();
    HandLink();
    // Paused before the first drawing: the queue keeps all three.
    m_server.Route("/files/P77/A101.pdf", {200, QByteArray(20, 'x'), {}});
    bool paused = false;
    CDlgDnldMult* dlg = nullptr;
    WhenOver<CDlgDnldSel>([&](CDlgDnldSel* sel) {
        dlg = FindDnldMult();
        // The pause comes before the selection's drawings are queued.
        QTest::mouseClick(sel->findChild<QPushButton*>("selectAll"), Qt::LeftButton);
        QTimer::singleShot(0, [&] {
            WhenOver<CDlgPause>([&](CDlgPause* pause) {
                QTest::mouseClick(pause->findChild<QRadioButton*>("timed"), Qt::LeftButton, {}, {6, 6});
                QTest::keyClicks(pause->findChild<QLineEdit*>("time"), "11:59");
                QTest::mouseClick(pause->findChild<QRadioButton*>("pm"), Qt::LeftButton, {}, {6, 6});
                EXPECT_TRUE(SaveScreenshot(pause->grab().toImage(), QStringLiteral("program-dnld-pause")));
                ClickDlgButton(pause);
                paused = true;
            });
            QTest::mouseClick(dlg->findChild<QPushButton*>("pause"), Qt::LeftButton);
        });
        ClickDlgButton(sel);
    });
    // "... has passed today" only in the last minute of the day.
    if (QTime::currentTime() >= QTime(23, 59))
        m_boxes->QueueAnswer(IDYES);
    ClickRibbonButton(RCmd::DnldMultDwgs);
    ASSERT_TRUE(WaitFor([&] { return paused; }));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetPauseState(), CDlgDnldMult::PausedTimed);
    EXPECT_TRUE(dlg->StatusText().startsWith("Paused until 11:59 PM")) << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->findChild<QPushButton*>("pause")->text(), "Continue");
    EXPECT_GE(dlg->Queue().CountPending(), 2);

    // Closing the program asks; No keeps it open.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDNO);
    EXPECT_FALSE(GetShellHooks().dnldMultQueryClose());
    EXPECT_TRUE(m_boxes->Texts().last().startsWith("There are still "));

    // Continue: the rest is fetched.
    QTest::mouseClick(dlg->findChild<QPushButton*>("pause"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg->StatusText().startsWith("Complete"); }, 10000)) << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 1 Errors");
    EXPECT_TRUE(GetShellHooks().dnldMultQueryClose());
}

TEST_F(ProgramDnldTest, TheQueueFetchesOnAWorkerWhileItsBarMovesAndClosingTheProgramAsks)
{
    // The first drawing comes half way, then the plan room waits.
    vrnotest::LocalHttpServer::Reply held{200, "%PDF-one" + QByteArray(400000, ' '), {}};
    held.holdAfter = 200000;
    m_server.Route("/files/P77/A101.pdf", held);
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_NE(Ribbon(), nullptr);
    LinkProject();
    HandLink();
    CDlgDnldMult* dlg = OpenQueueChoosingAll();
    ASSERT_NE(dlg, nullptr);
    auto* bar = dlg->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // The program's own loop runs on while the file comes: the worker has the transfer.
    ASSERT_TRUE(WaitFor([&] { return bar->value() > 0; }, 10000)) << dlg->StatusText().toStdString();
    EXPECT_TRUE(m_server.Holding());
    EXPECT_GE(bar->value(), 45);
    EXPECT_LE(bar->value(), 55);
    EXPECT_EQ(dlg->StatusText(), "Receiving Data...");
    EXPECT_EQ(dlg->findChild<QLineEdit*>("current")->text(), "Level 1");
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-dnld-progress")));

    // The main window's close asks first; No keeps the program and its queue.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDNO);
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(m_boxes->Texts(), QStringList{"There are still 3 drawings queued for downloading.\n  Are you sure you wish to "
                                            "terminate downloading?"});
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(dlg->isVisible());

    m_server.ReleaseHeld();
    ASSERT_TRUE(WaitFor([&] { return dlg->StatusText().startsWith("Complete"); }, 10000)) << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 1 Errors");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(vrnotest::ReadFile(ProjectFolder(m_projId) + "/A101.pdf").size(), 400008);
    EXPECT_TRUE(GetShellHooks().dnldMultQueryClose());
}

TEST_F(ProgramDnldTest, NamesFromThePlanroomsListStayInsideTheProjectFolder)
{
    const QByteArray prefix = m_server.Url("/files/").toUtf8();
    m_server.Route("/list", {200,
                             "<isqft download=\"1\" urlprefix=\"" + prefix + "\"><project desc=\"Harbour\" projid=\"P77\"/>"
                             "<dwg dwgdesc=\"Escape\" dwgfile=\"../../x.pdf\" dwgid=\"d1\" dwghier=\"..\\..\\etc\" "
                             "dwgurl=\"P77/x.pdf\"/>"
                             "<dwg dwgdesc=\"Rooted\" dwgfile=\"/tmp/y.pdf\" dwgid=\"d2\" dwgurl=\"P77/y.pdf\"/></isqft>",
                             {}});
    m_server.Route("/files/P77/x.pdf", {200, "%PDF-x", {}});
    m_server.Route("/files/P77/y.pdf", {200, "%PDF-y", {}});
    CDlgDnldMult* dlg = FetchHandedList(2);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 0 Errors");
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-dnld-names")));

    const QString folder = QDir(ProjectFolder(m_projId)).canonicalPath();
    CSbvDwgTagArray rows;
    CSbvProjDBMgr::Get()->ListDwgTags(rows, m_projId, false, true);
    QStringList files;
    for (const auto& row : rows) {
        if (row->RemoteURL.isEmpty())
            continue;
        const QString file = QFileInfo(row->DocFile).canonicalFilePath();
        EXPECT_TRUE(file.startsWith(folder + QLatin1Char('/'))) << row->DocFile.toStdString();
        files << QFileInfo(file).fileName();
    }
    files.sort();
    EXPECT_EQ(files, (QStringList{"x.pdf", "y.pdf"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).absoluteFilePath("../../x.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/y.pdf")));
}

TEST_F(ProgramDnldTest, AnFtpSiteIsMergedIntoTheDrawingsAndFetched)
{
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    FreeProxySet();
    vrnotest::LocalFtpServer ftp("pat", "pw1");
    const QDateTime old(QDate(2024, 1, 2), QTime(8, 0));
    ftp.AddFile("/jobs/42/A201.pdf", "%PDF-ftp", old);
    ftp.AddFile("/jobs/42/Civil/C1.tif", "II*-tif", old);
    ftp.AddFile("/jobs/42/readme.txt", "r", old);
    ASSERT_NE(StartOnDwg(), nullptr);
    CSbvFtpSite site;
    site.Address = "127.0.0.1";
    site.Port = ftp.Port();
    site.User = "pat";
    site.Password = "pw1";
    site.RootFolder = "/jobs/42";
    ASSERT_TRUE(SaveFtpSite(site, m_projId));
    CSbvProj proj = Mgr().GetCurProj();
    proj.RemoteID = "FTP-" + m_projId;
    QString error;
    ASSERT_EQ(CSbvProjDBMgr::Get()->UpdateProj(proj, nullptr, error), 1) << error.toStdString();
    const auto remoteRows = [&] {
        CSbvDwgTagArray rows;
        CSbvProjDBMgr::Get()->ListDwgTags(rows, m_projId, false, true);
        QStringList listed;
        for (const auto& row : rows)
            if (!row->RemoteURL.isEmpty())
                listed << row->RemoteURL + (row->DocFile.isEmpty() ? "" : "=" + QFileInfo(row->DocFile).fileName()) +
                              (row->RemDelete ? " gone" : "");
        listed.sort();
        return listed;
    };

    // The ribbon posts its command: the list is waited for.
    const auto refresh = [&](const QStringList& expected) {
        ClickRibbonButton(RCmd::RefreshPlanroom);
        WaitFor([&] { return remoteRows() == expected; }, 5000);
        EXPECT_EQ(remoteRows().join(" | ").toStdString(), expected.join(" | ").toStdString());
    };
    refresh({"/jobs/42/A201.pdf", "/jobs/42/Civil/C1.tif"});
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    ASSERT_EQ(Mgr().ListDwgsToDownload(nullptr), 2);
    CDlgDnldMult* dlg = OpenQueueChoosingAll();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dlg->StatusText().startsWith("Complete"); }, 10000)) << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 0 Errors");
    EXPECT_EQ(vrnotest::ReadFile(ProjectFolder(m_projId) + "/A201.pdf"), "%PDF-ftp");
    EXPECT_EQ(remoteRows().join(" | ").toStdString(), "/jobs/42/A201.pdf=A201.pdf | /jobs/42/Civil/C1.tif=C1.tif");
    EXPECT_EQ(Mgr().ListDwgsToDownload(nullptr), 0);

    // The site drops a drawing and posts a new one: the fetched drawing stays, marked gone.
    ftp.Remove("/jobs/42/A201.pdf");
    ftp.AddFile("/jobs/42/A202.pdf", "%PDF-new", QDateTime::currentDateTime().addSecs(3600));
    refresh({"/jobs/42/A201.pdf=A201.pdf gone", "/jobs/42/A202.pdf", "/jobs/42/Civil/C1.tif=C1.tif"});
    // A drawing never fetched that leaves the site leaves the project.
    ftp.Remove("/jobs/42/A202.pdf");
    refresh({"/jobs/42/A201.pdf=A201.pdf gone", "/jobs/42/Civil/C1.tif=C1.tif"});
    EXPECT_EQ(Mgr().ListDwgsToDownload(nullptr), 0);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
}

}  // namespace
