// A project's FTP site against the local FTP server: typed addresses, the listing of the
// drawing files of the folder tree, uploads that create folders, and the "FTP Settings"
// dialog's test, defaults and export.
#include "online/ftp/FtpSiteOps.h"
#include "online/ftpdlg/DlgFtpSite.h"
#include "online/ftpdlg/DlgFtpUpd.h"

#include "foundation/LogSet.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalFtpServer;

QStringList LogTexts(const CRLogSet& log)
{
    QStringList texts;
    for (const CRLog& line : log.Lines())
        texts << QString::number(line.kind) + ":" + line.text;
    return texts;
}

class FtpSiteTest : public ::testing::Test {
protected:
    FtpSiteTest() : server("pat", "pw1")
    {
        FreeProxySet();
        GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
        server.AddFile("/jobs/42/A101.PDF", "a", QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        server.AddFile("/jobs/42/notes.txt", "n");
        server.AddFile("/jobs/42/Civil/C1.tif", "cc");
        server.AddFolder("/jobs/42/Civil/Empty");
        server.AddLink("/jobs/42/latest", "/jobs/42/Civil");
        server.AddLink("/jobs/42/Z9.pdf", "/jobs/42/A101.PDF");
        site.Address = "127.0.0.1";
        site.Port = server.Port();
        site.User = "pat";
        site.Password = "pw1";
        site.UploadUser = "pat";
        site.UploadPassword = "pw1";
        site.RootFolder = "/jobs/42";
    }
    LocalFtpServer server;
    CSbvFtpSite site;
};

TEST(FtpAddressTest, TypedAddressesAreTakenApart)
{
    struct Case {
        const char* typed;
        bool taken;
        const char* address;
        int port;
        const char* user;
        const char* password;
        const char* root;
    };
    const Case cases[] = {
        {"ftp://pat:se:cret@files.example.test/jobs/42", true, "files.example.test", 21, "pat", "se:cret", "/jobs/42"},
        {"FTP://files.example.test:2121/jobs", true, "files.example.test", 2121, "", "", "/jobs"},
        // A port after the folder stays in the folder.
        {"ftp://files.example.test/jobs:2121", true, "files.example.test", 21, "", "", "/jobs:2121"},
        // A user without a password is not a login.
        {"ftp://pat@files.example.test", true, "pat@files.example.test", 21, "", "", "/old"},
        {"ftp://my+site%2Eexample", true, "my site.example", 21, "", "", "/old"},
        {"files.example.test/jobs", false, "before", 21, "", "", "/old"},
    };
    for (const Case& c : cases) {
        CSbvFtpSite site;
        site.Address = "before";
        site.RootFolder = "/old";
        EXPECT_EQ(TakeFtpAddressApart(c.typed, site), c.taken) << c.typed;
        EXPECT_EQ(site.Address, c.address) << c.typed;
        EXPECT_EQ(site.Port, c.port) << c.typed;
        EXPECT_EQ(site.User, c.user) << c.typed;
        EXPECT_EQ(site.Password, c.password) << c.typed;
        EXPECT_EQ(site.RootFolder, c.root) << c.typed;
    }
}

TEST_F(FtpSiteTest, ListsDrawingFilesOfTheTreeWithoutLinks)
{
    std::vector<RFtpListedFile> files;
    CRLogSet log;
    std::vector<RFtpListProgress> steps;
    ASSERT_TRUE(ListFtpDrawings(site, files, &log, false, [&](const RFtpListProgress& at) {
        steps.push_back(at);
        return true;
    })) << LogTexts(log).join("\n").toStdString();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].folder, "/jobs/42");
    EXPECT_EQ(files[0].name, "A101.PDF");
    EXPECT_EQ(files[0].size, 1);
    EXPECT_EQ(files[0].modified.date(), QDate(2024, 3, 5));
    EXPECT_EQ(files[1].folder, "/jobs/42/Civil");
    EXPECT_EQ(files[1].name, "C1.tif");
    const QStringList texts = LogTexts(log);
    EXPECT_TRUE(texts.contains("0:File skipped: notes.txt"));
    EXPECT_TRUE(texts.contains("0:Subfolder added: /jobs/42/Civil/Empty"));
    EXPECT_FALSE(texts.join("\n").contains("latest"));
    EXPECT_FALSE(texts.join("\n").contains("Z9"));
    EXPECT_FALSE(texts.join("\n").contains("pw1")) << "no password in the log";
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().foldersKnown, 3);
    EXPECT_EQ(steps.back().filesFound, 2);
    EXPECT_EQ(steps.back().filesSkipped, 1);
}

TEST_F(FtpSiteTest, ListingFailuresAndCancelEndInTheLog)
{
    std::vector<RFtpListedFile> files;
    CRLogSet log;
    CSbvFtpSite wrong = site;
    wrong.Password = "nope";
    EXPECT_FALSE(ListFtpDrawings(wrong, files, &log, false));
    EXPECT_TRUE(LogTexts(log).last().startsWith("2:Connection to 127.0.0.1 Failed: ")) << LogTexts(log).last().toStdString();
    EXPECT_FALSE(LogTexts(log).join("\n").contains("nope")) << "no password in the log";

    log.Clear();
    CSbvFtpSite missing = site;
    missing.RootFolder = "/nothing";
    EXPECT_FALSE(ListFtpDrawings(missing, files, &log, false));
    EXPECT_TRUE(LogTexts(log).last().startsWith("2:SetCurrentDirectory(/nothing) Failed: "));

    log.Clear();
    int calls = 0;
    EXPECT_FALSE(ListFtpDrawings(site, files, &log, false, [&](const RFtpListProgress&) { return ++calls < 3; }));
    EXPECT_EQ(LogTexts(log).last(), "2:Canceled by User");
    EXPECT_TRUE(files.empty());
}

TEST_F(FtpSiteTest, UploadCreatesTheMissingFolders)
{
    const QString local = vrnotest::MakeTempFolder() + "/scan.pdf";
    ASSERT_TRUE(vrnotest::WriteFile(local, "scanned"));
    QString error;
    ASSERT_TRUE(UploadFtpFile(site, local, "a\\\\b/", "S-1.pdf", error)) << error.toStdString();
    EXPECT_TRUE(server.HasFolder("/jobs/42/a"));
    EXPECT_EQ(server.File("/jobs/42/a/b/S-1.pdf"), "scanned");
    // The folders now exist: changed into, not made again.
    ASSERT_TRUE(UploadFtpFile(site, local, "a/b", "S-2.pdf", error)) << error.toStdString();
    EXPECT_EQ(server.File("/jobs/42/a/b/S-2.pdf"), "scanned");
    EXPECT_EQ(server.Commands().filter(QRegularExpression("^MKD")).size(), 2);

    EXPECT_FALSE(UploadFtpFile(site, local, "../up", "S-3.pdf", error));
    CSbvFtpSite noRoot = site;
    noRoot.RootFolder = "/missing";
    EXPECT_FALSE(UploadFtpFile(noRoot, local, "a", "S-3.pdf", error));
    EXPECT_TRUE(error.startsWith("ChangeRemoteDir(/missing) Failed: ")) << error.toStdString();
    CSbvFtpSite wrongUpload = site;
    wrongUpload.UploadPassword = "nope";
    EXPECT_FALSE(UploadFtpFile(wrongUpload, local, "a", "S-3.pdf", error));
    EXPECT_TRUE(error.startsWith("Connection to 127.0.0.1 Failed: "));
}

TEST_F(FtpSiteTest, DialogTakesATypedAddressAndTestsTheLogin)
{
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDNO);
    CDlgFtpSite dlg;
    CSbvFtpSite start;
    start.LastRefresh = 1700000000;
    dlg.SetFromSite(start, "Harbour", vrnotest::MakeTempFolder(), "{G-1}");
    dlg.show();
    auto* address = dlg.findChild<QLineEdit*>("address");
    ASSERT_NE(address, nullptr);
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClicks(address, QString("ftp://pat:pw1@127.0.0.1:%1/jobs/42").arg(server.Port()));
    QPushButton* test = nullptr;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == "Test")
            test = b;
    ASSERT_NE(test, nullptr);
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "Test Succeeded, 2 files found.\nView the log?");
    EXPECT_EQ(address->text(), "127.0.0.1");
    EXPECT_EQ(dlg.GetSite().RootFolder, "/jobs/42");
    EXPECT_EQ(dlg.GetSite().Port, server.Port());
    EXPECT_EQ(dlg.GetSite().User, "pat");
    EXPECT_EQ(dlg.GetSite().LastRefresh, 1700000000);
    // Shift tests the upload login, which has no user here.
    QTest::mouseClick(test, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[1], "Test FAILED!\nView the log?");
    dlg.OnClear();
    EXPECT_EQ(dlg.GetSite().LastRefresh, 0);
}

TEST_F(FtpSiteTest, DefaultsKeepThePasswordOutOfTheSettingsAndExportIsScrambled)
{
    CDlgFtpSite dlg;
    site.BidUrl = "https://bids.example.test/1";
    dlg.SetFromSite(site, "Harbour Terminal", vrnotest::MakeTempFolder(), "{G-1}");
    dlg.OnSaveDefaults();
    QString stored;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(RPref::DlgFtpDflts, stored));
    EXPECT_FALSE(stored.contains("pw1"));
    EXPECT_TRUE(stored.contains("/jobs/42"));

    CDlgFtpSite other;
    other.OnLoadDefaults();
    other.TakeFields();
    EXPECT_EQ(other.GetSite().Address, "127.0.0.1");
    EXPECT_EQ(other.GetSite().Password, "pw1");
    EXPECT_EQ(other.GetSite().Port, server.Port());
    EXPECT_EQ(other.GetSite().TimeOut, 12);

    const QString file = vrnotest::MakeTempFolder() + "/out";
    QString offered;
    CDlgFtpSite::ExportFileChooser() = [&](QWidget*, const QString& start) {
        offered = start;
        return file;
    };
    dlg.OnExport();
    CDlgFtpSite::ExportFileChooser() = nullptr;
    EXPECT_TRUE(offered.endsWith("/Harbour TerminalFtpInfo.vnxxml")) << offered.toStdString();
    const QString xml = QString::fromUtf8(vrnotest::ReadFile(file + ".vnxxml"));
    const QRegularExpressionMatch m = QRegularExpression("<VrnoFtpExport ?>([0-9A-F]+)</VrnoFtpExport>").match(xml);
    ASSERT_TRUE(m.hasMatch()) << xml.toStdString();
    const QString plain = ScrambleText(m.captured(1), "Taos Plaza, New Mexico", ScrHexIn);
    EXPECT_TRUE(plain.contains("Harbour Terminal"));
    EXPECT_TRUE(plain.contains("{G-1}"));
    EXPECT_TRUE(plain.contains("/jobs/42"));
    EXPECT_FALSE(plain.contains("BidUrl"));
}

TEST_F(FtpSiteTest, GenerateAsksTheHostedServiceForTheBidUrl)
{
    vrnotest::LocalHttpServer hosted;
    GetAppPrefs()->WriteStr(FtpInfoServicePref(), hosted.Url(QStringLiteral("/")));
    hosted.Route("/ftp/", {200, "1https://bids.example.test/77", {}});
    RMsgBoxRecorder boxes;
    CDlgFtpSite dlg;
    dlg.SetFromSite(site, "Harbour Terminal", vrnotest::MakeTempFolder(), "{G-1}");
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    auto* generate = dlg.findChild<QPushButton*>("generate");
    auto* bid = dlg.findChild<QLineEdit*>("bidUrl");
    ASSERT_TRUE(generate && bid);
    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(bid->text(), "https://bids.example.test/77");
    EXPECT_EQ(bid->selectedText(), bid->text());
    EXPECT_EQ(dlg.GetSite().BidUrl, "https://bids.example.test/77");
    ASSERT_EQ(hosted.Requests().size(), 1);
    const auto& posted = hosted.Requests().last();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.headers.value("content-type"), "application/x-www-form-urlencoded");
    const QByteArray form = "do_action=new&description=Harbour%20Terminal&guid=%7BG-1%7D&ftpInfo=";
    ASSERT_TRUE(posted.body.startsWith(form)) << posted.body.toStdString();
    RFtpInfo info;
    ASSERT_TRUE(ReadFtpInfoScrambled(QString::fromLatin1(posted.body.mid(form.size())), info));
    EXPECT_EQ(info.Desc, "Harbour Terminal");
    EXPECT_EQ(info.Site.Address, "127.0.0.1");
    EXPECT_EQ(info.Site.Password, "pw1");

    // The service's refusals, and a service that is not https.
    const struct {
        QString service;
        QByteArray reply;
        QString message;
    } refusals[] = {
        {hosted.Url("/"), "0No such account", "Error from Orvistan: No such account"},
        {hosted.Url("/"), "", "Error from Orvistan: "},
        {"http://127.0.0.1:1/", "", "Unable to post data"},
        {"http://hosted.invalid/", "", "Unable to post data\n\n\"http://hosted.invalid/ftp/\" is not an https address"},
    };
    for (const auto& r : refusals) {
        GetAppPrefs()->WriteStr(FtpInfoServicePref(), r.service);
        hosted.Route("/ftp/", {200, r.reply, {}});
        boxes.Clear();
        QTest::mouseClick(generate, Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), QStringList{r.message}) << r.reply.toStdString();
        EXPECT_EQ(bid->text(), "https://bids.example.test/77") << "kept";
    }
    EXPECT_EQ(hosted.Requests().size(), 3);
    GetAppPrefs()->WriteStr(FtpInfoServicePref(), QString());
}

TEST(FtpInfoTest, ScrambledInformationReadsBackWithTheShortSite)
{
    CSbvFtpSite site;
    site.Address = "files.example.test";
    site.Port = 2121;
    site.User = "pat";
    site.Password = "pw1";
    site.UploadUser = "up";
    site.UploadPassword = "pw2";
    site.BidUrl = "https://bids.example.test/1";
    site.RootFolder = "/jobs/42";
    RFtpInfo info;
    ASSERT_TRUE(ReadFtpInfoScrambled(FtpInfoScrambledHex("Pier 9", "{G-1}", site), info));
    EXPECT_EQ(info.Desc, "Pier 9");
    EXPECT_EQ(info.Guid, "{G-1}");
    EXPECT_EQ(info.Site.Address, "files.example.test");
    EXPECT_EQ(info.Site.Port, 2121);
    EXPECT_EQ(info.Site.Password, "pw1");
    EXPECT_EQ(info.Site.RootFolder, "/jobs/42");
    // The short form leaves the upload login and the bid URL out.
    EXPECT_TRUE(info.Site.UploadPassword.isEmpty());
    EXPECT_TRUE(info.Site.BidUrl.isEmpty());

    RFtpInfo untouched;
    untouched.Desc = "kept";
    EXPECT_FALSE(ReadFtpInfoScrambled("not hex", untouched));
    EXPECT_FALSE(ReadFtpInfoScrambled(FtpInfoScrambledHex("No site", "{G-2}", CSbvFtpSite()), untouched));
    EXPECT_EQ(untouched.Desc, "kept");
}

TEST(FtpUpdDialogTest, OpeningDecidesTheRefresh)
{
    CDlgFtpUpd dlg("Pier 9", false);
    dlg.show();
    auto* open = dlg.findChild<QCheckBox*>("open");
    auto* refresh = dlg.findChild<QCheckBox*>("refresh");
    ASSERT_TRUE(open && refresh);
    EXPECT_TRUE(dlg.UpdateInfo() && dlg.OpenProject() && dlg.RefreshList());
    QTest::mouseClick(open, Qt::LeftButton, {}, {6, open->height() / 2});
    EXPECT_FALSE(dlg.OpenProject());
    EXPECT_FALSE(refresh->isChecked());
    EXPECT_FALSE(refresh->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton, {}, {6, open->height() / 2});
    EXPECT_TRUE(refresh->isChecked());
    EXPECT_TRUE(refresh->isEnabled());

    CDlgFtpUpd here("Pier 9", true);
    EXPECT_FALSE(here.OpenProject());
    EXPECT_FALSE(here.findChild<QCheckBox*>("open")->isEnabled());
    EXPECT_TRUE(here.RefreshList());
}

}  // namespace
