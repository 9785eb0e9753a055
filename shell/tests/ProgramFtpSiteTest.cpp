// A project's FTP site in the running program: Project Properties > FTP Setup opens
// "FTP Settings", a typed ftp:// address is taken apart and tested against the local FTP
// server, and the project keeps the settings with the password in the secret store only; its
// Generate button has the hosted service make the bid-invitation URL the project keeps. An
// FTP information link makes its project and lists the site, or, for a project that is here,
// asks what to update.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TextFile.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/ftpdlg/DlgFtpSite.h"
#include "online/ftpdlg/DlgFtpUpd.h"
#include "foundation/AppCmds.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

class ProgramFtpSiteTest : public ShellTest {
protected:
    ProgramFtpSiteTest() : m_ftp("pat", "pw1")
    {
        m_ftp.AddFile("/jobs/42/A101.pdf", "a");
        m_ftp.AddFile("/jobs/42/readme.txt", "r");
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        m_projId = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
        FreeProxySet();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        FreeProxySet();
    }
    // The fixture's site typed into the address field of "FTP Settings"; the field, or null.
    QLineEdit* TypeSiteAddress(CDlgFtpSite* dlg)
    {
        auto* address = dlg->findChild<QLineEdit*>(QStringLiteral("address"));
        if (!address)
            return nullptr;
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClicks(address, QStringLiteral("ftp://pat:pw1@127.0.0.1:%1/jobs/42").arg(m_ftp.Port()));
        return address;
    }
    // The link handed to the program; true when a dialog of that class showed and took OK.
    template <class Dialog>
    bool OpenLinkAccepting(const QString& path)
    {
        bool shown = false;
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<Dialog*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            shown = true;
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
        });
        Frame().SetOpenPath(path);
        Frame().OnCommand(RCmd::OpenLinkFile);
        return shown;
    }
    // Project Properties > FTP Setup; act works in "FTP Settings", then both dialogs end
    // with OK (or Cancel).
    void OpenFtpSettings(const std::function<void(CDlgFtpSite*)>& act, bool keep)
    {
        bool shown = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Project Properties"), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* project = dynamic_cast<CDlgProject*>(w);
                ASSERT_NE(project, nullptr);
                auto* setup = qobject_cast<QPushButton*>(project->Control(3014));
                ASSERT_NE(setup, nullptr);
                ASSERT_TRUE(setup->isEnabled());
                WhenOver<CDlgFtpSite>([&](CDlgFtpSite* dlg) {
                    shown = true;
                    act(dlg);
                    ClickDlgButton(dlg, keep ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                });
                QTest::mouseClick(setup, Qt::LeftButton);
                ClickDlgButton(project, keep ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
        });
        EXPECT_TRUE(shown);
    }
    static QPushButton* Button(QWidget* dlg, const QString& text)
    {
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    vrnotest::LocalFtpServer m_ftp;
    QString m_projId;
};

TEST_F(ProgramFtpSiteTest, FtpSetupTestsTheSiteAndTheProjectKeepsIt)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    OpenFtpSettings(
        [&](CDlgFtpSite* dlg) {
            QLineEdit* address = TypeSiteAddress(dlg);
            ASSERT_NE(address, nullptr);
            m_boxes->QueueAnswer(IDNO);
            QTest::mouseClick(Button(dlg, QStringLiteral("Test")), Qt::LeftButton);
            ASSERT_FALSE(m_boxes->Texts().isEmpty());
            EXPECT_EQ(m_boxes->Texts().last(), QStringLiteral("Test Succeeded, 1 files found.\nView the log?"));
            EXPECT_EQ(address->text(), QStringLiteral("127.0.0.1"));
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-ftp-settings")));
        },
        true);

    QString stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProjPref(m_projId, QStringLiteral("FtpSite"), stored, false));
    EXPECT_TRUE(stored.contains(QStringLiteral("127.0.0.1"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("/jobs/42")));
    EXPECT_FALSE(stored.contains(QStringLiteral("pw1")));
    CSbvFtpSite site;
    ASSERT_TRUE(LoadFtpSite(m_projId, site));
    EXPECT_EQ(site.Password, QStringLiteral("pw1"));
    EXPECT_EQ(site.Port, m_ftp.Port());

    // Opened again, the dialog shows what the project keeps.
    OpenFtpSettings(
        [&](CDlgFtpSite* dlg) {
            dlg->TakeFields();
            EXPECT_EQ(dlg->GetSite().Address, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(dlg->GetSite().Password, QStringLiteral("pw1"));
            EXPECT_EQ(dlg->GetSite().RootFolder, QStringLiteral("/jobs/42"));
        },
        false);
}

TEST_F(ProgramFtpSiteTest, GenerateGivesTheSiteItsBidInvitationUrl)
{
    vrnotest::LocalHttpServer hosted;
    GetAppPrefs()->WriteStr(FtpInfoServicePref(), hosted.Url(QStringLiteral("/")));
    hosted.Route("/ftp/", {200, "1https://bids.example.test/harbour", {}});
    ASSERT_NE(StartOnDwg(), nullptr);
    OpenFtpSettings(
        [&](CDlgFtpSite* dlg) {
            ASSERT_NE(TypeSiteAddress(dlg), nullptr);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("generate")), Qt::LeftButton);
            EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
            auto* bid = dlg->findChild<QLineEdit*>(QStringLiteral("bidUrl"));
            EXPECT_EQ(bid->text(), QStringLiteral("https://bids.example.test/harbour"));
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-ftp-generate")));
        },
        true);
    ASSERT_EQ(hosted.Requests().size(), 1);
    EXPECT_TRUE(hosted.Requests()[0].body.startsWith("do_action=new&description=Harbour&guid="));
    CSbvFtpSite site;
    ASSERT_TRUE(LoadFtpSite(m_projId, site));
    EXPECT_EQ(site.BidUrl, QStringLiteral("https://bids.example.test/harbour"));
}

TEST_F(ProgramFtpSiteTest, AnExportedFtpInformationFileOpensItsProject)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    // The site set up and exported from FTP Settings as the user does.
    const QString exported = vrnotest::MakeTempFolder() + QStringLiteral("/HarbourFtpInfo.vnxxml");
    CDlgFtpSite::ExportFileChooser() = [&](QWidget*, const QString&) { return exported; };
    OpenFtpSettings(
        [&](CDlgFtpSite* dlg) {
            QLineEdit* address = TypeSiteAddress(dlg);
            ASSERT_NE(address, nullptr);
            QTest::mouseClick(Button(dlg, QStringLiteral("Export...")), Qt::LeftButton);
        },
        true);
    CDlgFtpSite::ExportFileChooser() = {};
    QString text;
    ASSERT_TRUE(ReadTextFile(exported, text));
    ASSERT_TRUE(text.contains(QLatin1String("<VrnoFtpExport"))) << qPrintable(text);

    // Handed back to the program, the file names the open project: it asks what to update.
    EXPECT_TRUE(OpenLinkAccepting<CDlgFtpUpd>(exported));
    EXPECT_EQ(Mgr().GetCurProjId(), m_projId);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_TRUE(WaitFor([] { return Mgr().ListDwgsToDownload(nullptr) == 1; }, 5000));

    // A file of that kind whose information does not read says so.
    ASSERT_TRUE(vrnotest::WriteFile(exported, "<VrnoFtpExport>XYZ</VrnoFtpExport>"));
    Frame().SetOpenPath(exported);
    Frame().OnCommand(RCmd::OpenLinkFile);
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_TRUE(m_boxes->Texts()[0].startsWith(QStringLiteral("Invalid data in \"") + exported)) << qPrintable(m_boxes->Texts()[0]);
}

TEST_F(ProgramFtpSiteTest, AnFtpInformationLinkMakesItsProjectOrUpdatesIt)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    // The fixture's project took ID 1 by hand: the counter moves past it.
    CSbvProj burnt;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->SetNewProjId(burnt));
    const QString base = vrnotest::MakeTempFolder(QStringLiteral("newproj"));
    QString caption;
    CDlgProject::GetServices().chooseFolder = [&](const QString& asked, const QString&, QString& chosen) {
        caption = asked;
        chosen = base + QStringLiteral("/Pier 9");
        return true;
    };
    CSbvFtpSite site;
    site.Address = QStringLiteral("127.0.0.1");
    site.Port = m_ftp.Port();
    site.User = QStringLiteral("pat");
    site.Password = QStringLiteral("pw1");
    site.RootFolder = QStringLiteral("/jobs/42");
    const QString guid = QStringLiteral("{6F1C2A4E-0000-4000-8000-00000000A001}");
    // The link as a browser leaves it in the temporary folder; the program deletes such a copy.
    const QString link = vrnotest::MakeTempFolder() + QStringLiteral("/pier.vnxftp");
    const QByteArray linkText =
        "<html><!--VNXFTP " + FtpInfoScrambledHex(QStringLiteral("Pier 9"), guid, site).toUtf8() + " --></html>";
    ASSERT_TRUE(vrnotest::WriteFile(link, linkText));

    ASSERT_TRUE(OpenLinkAccepting<CDlgProject>(link));
    EXPECT_EQ(caption, QStringLiteral("Select a folder for project \"Pier 9\"."));
    // The dialog's own question about the new folder; nothing else is said.
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_TRUE(m_boxes->Texts()[0].endsWith(QStringLiteral("doesn't exist.  Create it?")));
    m_boxes->Clear();
    const QString id = Mgr().GetCurProjId();
    ASSERT_NE(id, m_projId);
    CSbvProj proj;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(id, proj));
    EXPECT_EQ(proj.RemoteID, QStringLiteral("FTP-") + id);
    EXPECT_EQ(proj.Guid, guid);
    CSbvFtpSite stored;
    ASSERT_TRUE(LoadFtpSite(id, stored));
    EXPECT_EQ(stored.Password, QStringLiteral("pw1"));
    // The refresh that follows lists the site's drawing.
    EXPECT_TRUE(WaitFor([] { return Mgr().ListDwgsToDownload(nullptr) == 1; }, 5000));

    // The same link again: the project is here and open; only the list is refreshed.
    m_ftp.AddFile(QStringLiteral("/jobs/42/A102.pdf"), "b", QDateTime::currentDateTime().addSecs(3600));
    bool asked = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgFtpUpd*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        asked = true;
        auto* open = dlg->findChild<QCheckBox*>(QStringLiteral("open"));
        EXPECT_FALSE(open->isEnabled());
        EXPECT_FALSE(open->isChecked());
        auto* update = dlg->findChild<QCheckBox*>(QStringLiteral("update"));
        QTest::mouseClick(update, Qt::LeftButton, {}, {6, update->height() / 2});
        EXPECT_FALSE(update->isChecked());
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-ftp-project-exists")));
        ClickDlgButton(dlg, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(vrnotest::WriteFile(link, linkText));
    Frame().SetOpenPath(link);
    Frame().OnCommand(RCmd::OpenLinkFile);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Mgr().GetCurProjId(), id);
    EXPECT_EQ(Mgr().ListDwgsToDownload(nullptr), 2);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    CDlgProject::GetServices().chooseFolder = {};
}

}  // namespace
