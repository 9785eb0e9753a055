// The MHC client: launch files, the project's stored text (no password in it), the project
// page, the SOAP sign-in and the login loop, the project document and drawing requests with
// their "rc" answers, against a loopback sign-in service.
#include "online/mhc/MhcMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/mhcdlg/DlgMHCUser.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

QString WriteLaunch(const QByteArray& text)
{
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("p.mhctl"));
    EXPECT_TRUE(vrnotest::WriteFile(path, text));
    return path;
}

QByteArray SoapReply(const QString& ticketDoc)
{
    QString inner = ticketDoc;
    inner.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return QStringLiteral("<soap:Envelope><soap:Body><AuthenticateResponse><AuthenticateResult>%1"
                          "</AuthenticateResult></AuthenticateResponse></soap:Body></soap:Envelope>")
        .arg(inner)
        .toUtf8();
}

const QString kGood = QStringLiteral(
    R"(<transaction name="success"><credential id="TKT" cousysid="U7"/></transaction>)");
const QString kBad = QStringLiteral(
    R"(<transaction name="failure"><errors><error description="Bad password"/></errors></transaction>)");

class MhcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMhcSession({});
        GetMhcHooks().login = RunMhcLogin;
        GetAppPrefs()->WriteStr(QLatin1String("Web/MhcAuthQa"), server.Url(QStringLiteral("/auth")));
        mgr.Environment = QStringLiteral("qa");
    }
    void TearDown() override
    {
        SetMessageBoxResponder({});
        GetMhcHooks().login = nullptr;
    }

    LocalHttpServer server;
    CSbvMHCMgr mgr;
};

}  // namespace

TEST(MhcLaunch, LaunchFilesAreReadByTheirParameters)
{
    struct Case {
        const char* text;
        bool ok;
        const char* error;
        int version;
    };
    const Case cases[] = {
        {"drnumber=D1\nenvironment=qa\nrequestor=R\nticket=T\nurl=https://u\n", true, "", 0},
        {" VERSION = 2 \r\ndrnumber=D1\nenvironment=qa\nrequestor=R\nticket=T\nurl=https://u\n", true, "", 2},
        {"version=3\ndrnumber=D1\n", false, "MHC launch file requires a newer version of the viewer (3)", 3},
        {"drnumber=D1\nenvironment=qa\nrequestor=R\nticket=T\n", true, "Parameter \"url\" not in MHC launch file", 0},
        {"=x\ndrnumber=D0\ndrnumber=D1\nenvironment=qa\nrequestor=R\nticket=T\nurl=u\n", true, "", 0},
    };
    for (const Case& c : cases) {
        SetMhcSession({});
        CSbvMHCMgr mgr;
        QString error;
        EXPECT_EQ(mgr.LoadLaunchFile(WriteLaunch(c.text), error), c.ok) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(mgr.LaunchVersion, c.version) << c.text;
        if (c.ok) {
            EXPECT_EQ(mgr.DrNumber, "D1");
            EXPECT_EQ(mgr.Requestor, "R");
            EXPECT_EQ(GetMhcSession().Requestor, "R");
            EXPECT_EQ(GetMhcSession().Ticket, "T");
        }
    }
    CSbvMHCMgr mgr;
    QString error;
    EXPECT_FALSE(mgr.LoadLaunchFile(QStringLiteral("/nonexistent/x.mhctl"), error));
    EXPECT_EQ(error, "Unable to open MHC launch file:\n    \"/nonexistent/x.mhctl\"");
}

TEST(MhcLaunch, TheStoredTextKeepsNoPasswordAndReadsBack)
{
    CSbvMHCMgr mgr;
    mgr.LaunchVersion = 2;
    mgr.DrNumber = QStringLiteral("D;1");
    mgr.Environment = QStringLiteral("prod");
    mgr.Requestor = QStringLiteral("R");
    mgr.ServiceUrl = QStringLiteral("https://svc");
    mgr.SavedUser = QStringLiteral("ann");
    mgr.SavedPassword = QStringLiteral("s3cret-pw");
    mgr.DrillUpUrl = QStringLiteral("none");
    QString text;
    mgr.SavePrefText(text);
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    EXPECT_FALSE(text.contains("ann")) << "the user name is bound to this computer";
    CSbvMHCMgr back;
    back.LoadPrefText(text);
    EXPECT_EQ(back.DrNumber, "D;1");
    EXPECT_EQ(back.SavedUser, "ann");
    EXPECT_EQ(back.SavedPassword, "s3cret-pw");  // from the secret store
    EXPECT_EQ(back.ServiceUrl, "https://svc");
    QString url;
    EXPECT_FALSE(back.GetProjUrl(url)) << "\"none\" has no page";
    back.DrillUpUrl.clear();
    ASSERT_TRUE(back.GetProjUrl(url));
    EXPECT_TRUE(url.endsWith("?ids=D%3B1")) << url.toStdString();
    back.Environment = QStringLiteral("other");
    EXPECT_FALSE(back.GetProjUrl(url));

    // Bound to another computer: nothing comes back.
    EXPECT_EQ(DecodeForMachine(QStringLiteral("00FF11")), "");
    EXPECT_EQ(DecodeForMachine(EncodeForMachine(QStringLiteral("x"))), "x");
}

TEST_F(MhcTest, TheSignInPostsTheCredentialEscapedAndKeepsTheTicket)
{
    server.Route("/auth", {200, SoapReply(kGood), {}});
    QString error;
    ASSERT_TRUE(mgr.Authenticate(QStringLiteral("a\"b&c"), QStringLiteral("p<w> x"), error)) << error.toStdString();
    EXPECT_EQ(GetMhcSession().Ticket, "TKT");
    EXPECT_EQ(GetMhcSession().Requestor, "U7");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].headers.value("soapaction"), "http://dodge.example/sso/Authenticate");
    // Decoded once, the inner document is well formed and names the user as typed.
    QString inner = QString::fromUtf8(requests[0].body).section("<inputXml>", 1).section("</inputXml>", 0, 0);
    inner.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    CMHCNodeTicket probe;
    QString loadError;
    EXPECT_TRUE(probe.LoadText(inner, loadError)) << inner.toStdString();
    EXPECT_TRUE(inner.contains("id=\"a&#34;b&#38;c\"")) << inner.toStdString();
    EXPECT_FALSE(QString::fromUtf8(requests[0].body).contains('\n'));

    server.Route("/auth", {200, SoapReply(kBad), {}});
    EXPECT_FALSE(mgr.Authenticate(QStringLiteral("a"), QStringLiteral("b"), error));
    EXPECT_EQ(error, "Bad password");
    server.Route("/auth", {200, "<soap:Envelope><soap:Body><AuthenticateResponse><AuthenticateResult>&lt;open"
                                "</AuthenticateResult></AuthenticateResponse></soap:Body></soap:Envelope>", {}});
    EXPECT_FALSE(mgr.Authenticate(QStringLiteral("a"), QStringLiteral("b"), error));
    EXPECT_FALSE(error.isEmpty());

    // The password never goes out in the clear to a service elsewhere.
    GetAppPrefs()->WriteStr(QLatin1String("Web/MhcAuthQa"), QStringLiteral("http://sso.invalid/auth"));
    EXPECT_FALSE(mgr.Authenticate(QStringLiteral("a"), QStringLiteral("b"), error));
    EXPECT_EQ(server.Requests().size(), 3);
}

TEST_F(MhcTest, FourFailedSignInsEndTheLoopEvenWhenTheUserSaysYes)
{
    server.Route("/auth", {200, SoapReply(kBad), {}});
    int dialogs = 0;
    int questions = 0;
    std::function<void(QWidget*)> login = [&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        ++dialogs;
        dialog->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QStringLiteral("ann"));
        dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw"));
        dialog->accept();
        vrnotest::WhenModalShows(login);
    };
    vrnotest::WhenModalShows(login);
    SetMessageBoxResponder([&](const RMsgBoxRequest& box) {
        const QString& text = box.text;
        EXPECT_TRUE(text.startsWith("Unable to get Authentication:\n    Bad password")) << text.toStdString();
        ++questions;
        return IDYES;
    });
    EXPECT_FALSE(mgr.SignIn());
    EXPECT_EQ(dialogs, 4);
    EXPECT_EQ(questions, 4);
}

TEST_F(MhcTest, ProjectAndDrawingRequestsFollowTheirRcHeader)
{
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), {}, {}});
    mgr.Requestor = QStringLiteral("U7");
    mgr.DrNumber = QStringLiteral("D1");
    mgr.ServiceUrl = server.Url(QStringLiteral("/vfn"));
    server.Route("/vfn", {200, "<DodgeProject/>", {{"rc", "0"}}});
    QString reply, error;
    ASSERT_TRUE(mgr.VfnRequest(nullptr, reply, error)) << error.toStdString();
    EXPECT_EQ(reply, "<DodgeProject/>");
    EXPECT_EQ(server.Requests().last().body, "ticket=TKT&drNum=D1&requestor=U7");
    server.Route("/vfn", {200, "x", {}});
    EXPECT_FALSE(mgr.VfnRequest(nullptr, reply, error));
    EXPECT_TRUE(error.startsWith("No \"rc\" header in VFN response:\n")) << error.toStdString();
    server.Route("/vfn", {200, "x", {{"rc", "5"}, {"message", "closed"}}});
    SetMessageBoxResponder([](const RMsgBoxRequest& box) {
        EXPECT_EQ(box.text, "The VFN request failed:\n    closed\n\nDo you want to login and try again?");
        return IDNO;
    });
    EXPECT_FALSE(mgr.VfnRequest(nullptr, reply, error));
    EXPECT_EQ(error, "");

    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("d.pdf"));
    const QString url = server.Url(QStringLiteral("/dwg"));
    server.Route("/dwg", {200, "%PDF-1.4", {{"rc", "0"}}});
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A_1.pdf"), QStringLiteral(".pdf"), path, {}, error), 0);
    EXPECT_EQ(vrnotest::ReadFile(path), "%PDF-1.4");
    server.Route("/dwg", {200, "", {{"rc", "2"}, {"message", "no"}}});
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, {}, error), 2);
    EXPECT_EQ(error, "The download request failed:\n    no\n\n");
    EXPECT_EQ(GetMhcSession().Ticket, "TKT");
    server.Route("/dwg", {200, "", {{"rc", "-1"}, {"message", "expired"}}});
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, {}, error), 1);
    EXPECT_EQ(GetMhcSession().Ticket, "") << "an expired session is forgotten";
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, {}, error), 2) << "no ticket, no request";
}

TEST_F(MhcTest, AnExpiredAnswerLeavesASessionSignedInWhileTheDrawingCame)
{
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), {}, {}});
    const QString url = server.Url(QStringLiteral("/dwg"));
    server.Route("/dwg", {200, QByteArray(200000, 'x'), {{"rc", "-1"}, {"message", "expired"}}});
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("d.pdf"));
    // The user's thread signs in again while the worker's request is on its way.
    const RNetProgress signIn = [](qint64, qint64) {
        ChangeMhcSession([](RMhcSession& s) {
            s.Ticket = QStringLiteral("NEW");
            s.Requestor = QStringLiteral("U8");
        });
        return true;
    };
    QString error;
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, signIn, error), 1);
    const QByteArray sent = server.Requests().last().body;
    EXPECT_TRUE(sent.startsWith("ticket=TKT&") && sent.endsWith("&requestor=U7")) << sent.toStdString();
    const RMhcSession kept = GetMhcSession();
    EXPECT_EQ(kept.Ticket, "NEW");
    EXPECT_EQ(kept.Requestor, "U8");
    // Without a sign-in meanwhile the expired ticket goes.
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, {}, error), 1);
    EXPECT_EQ(GetMhcSession().Ticket, "");
    EXPECT_EQ(GetMhcSession().Requestor, "");
}

TEST(MhcDocs, DrawingNumbersComeFromTheNameAfterItsLastUnderscore)
{
    struct Case {
        const char* file;
        const char* id;
        const char* number;
    };
    const Case cases[] = {{"P1_A_101.pdf", "P1_A_101", "101"}, {"Plain.pdf", "Plain", "kept"}, {"X_.tif", "X_", ""}};
    for (const Case& c : cases) {
        CSbvDnldDocMHC doc;
        doc.DrawingNum = QStringLiteral("kept");
        doc.FileName = QString::fromUtf8(c.file);
        doc.FinishRead();
        EXPECT_EQ(doc.RemoteFileID, c.id);
        EXPECT_EQ(doc.DrawingNum, c.number);
        EXPECT_EQ(doc.DownloadName, c.file);
    }
}

TEST_F(MhcTest, TheTicketGoesOnlyToHttpsOrThisComputer)
{
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), {}, {}});
    mgr.Requestor = QStringLiteral("U7");
    const QString elsewhere = QStringLiteral("http://vfn.invalid/svc");
    mgr.ServiceUrl = elsewhere;
    QString reply, error;
    EXPECT_FALSE(mgr.VfnRequest(nullptr, reply, error));
    EXPECT_EQ(error, "VFN download failed:\n Last Error: \"http://vfn.invalid/svc\" is not an https address");
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("d.pdf"));
    EXPECT_EQ(MhcDownloadDrawing(elsewhere, QStringLiteral("A.pdf"), {}, path, {}, error), 2);
    EXPECT_EQ(error, "Drawing download failed:\n Last Error: \"http://vfn.invalid/svc\" is not an https address");
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(MhcTest, ADrawingDownloadReportsItsProgressAndStopsWhenTold)
{
    ChangeMhcSession([](RMhcSession& s) { s.Ticket = QStringLiteral("TKT"); });
    const QString url = server.Url(QStringLiteral("/dwg"));
    server.Route("/dwg", {200, QByteArray(200000, 'x'), {{"rc", "0"}}});
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("d.pdf"));
    qint64 seen = 0;
    QString error;
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path,
                                 [&seen](qint64 done, qint64) {
                                     seen = std::max(seen, done);
                                     return true;
                                 },
                                 error),
              0)
        << error.toStdString();
    EXPECT_EQ(seen, 200000);
    EXPECT_EQ(MhcDownloadDrawing(url, QStringLiteral("A.pdf"), {}, path, [](qint64, qint64) { return false; }, error), 2);
    EXPECT_TRUE(error.startsWith("Drawing download failed:\n Last Error: ")) << error.toStdString();
}
