// The proxy settings in the running program: Tools > Network Proxy Settings... checks the
// fields and tests the proxy-test page through the proxy as typed; a proxy whose password is
// asked each run asks at the first request of the run, the start-up update check; a proxy that
// refuses the login is named in the test's error window and in what a refused link says.
#include "foundation/AppCmds.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/http/ProxySet.h"
#include "online/httpdlg/DlgHttpErr.h"
#include "online/httpdlg/DlgProxy.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "shell/DlgNtfy.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The service's address is a name that only the proxy knows: nothing leaves this computer.
constexpr char kService[] = "http://service.invalid/";
// The full address serves as the route key, because an HTTP client sends a proxy the whole URL and
// not just the path.
constexpr char kTestPage[] = "http://service.invalid/License/ProxyTest.php";

// Runs the program against a local HTTP server that plays the proxy. The server demands a login
// and answers for a host that cannot be resolved, so a reply from that host shows that the request
// went through the proxy. The tests fill in the real settings dialog, then check the stored
// setting, the messages and the requests the server recorded.
class ProgramProxyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        // Sends the start-up update check to the made-up host, so that it too can only be answered
        // through the proxy.
        GetAppPrefs()->WriteStr(RPref::Web_Notify, QString::fromLatin1(kService));
        m_proxy.RequireProxyLogin("pat", "s3cret");
        // The reply is built from the dialog's own expected text, so the two cannot drift apart.
        // The added newline shows that a page ending in a line break still passes.
        m_proxy.Route(kTestPage, {200, CRDlgProxy::TestPageText().toUtf8() + "\n", {}});
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The proxy set is shared by the whole process. It is dropped after the program has been
        // torn down, so the next test does not inherit this one's login.
        FreeProxySet();
    }
    static QString Pref(QLatin1String name)
    {
        QString value;
        GetAppPrefs()->ReadStr(name, value);
        return value;
    }
    // A failed ASSERT here leaves only this helper, not the test that called it; the test is
    // marked as failed but runs on.
    static void Click(QWidget* dlg, const char* name)
    {
        auto* button = dlg->findChild<QPushButton*>(name);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Type(QWidget* dlg, const char* name, const QString& text)
    {
        TypeOver(dlg->findChild<QLineEdit*>(name), text);
    }
    // The test framework builds a new fixture for each test, so routes and recorded requests start
    // empty every time. The port is read from Port() wherever it is needed.
    vrnotest::LocalHttpServer m_proxy;
};

TEST_F(ProgramProxyTest, TheDialogChecksTheFieldsTestsTheProxyAndStoresIt)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    bool shown = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("Network Proxy Settings..."), [&] {
        WhenOver<CRDlgProxy>([&](CRDlgProxy* dlg) {
            shown = true;
            Type(dlg, "host", "127.0.0.1");
            // With the other three fields filled, the zero port is the only reason for the
            // refusal. The dialog must stay open so that the port can be corrected.
            Type(dlg, "port", "0");
            Type(dlg, "user", "pat");
            Type(dlg, "password", "s3cret");
            Click(dlg, "ok");
            EXPECT_EQ(m_boxes->Texts(), QStringList{"You must enter all fields\nor press \"Clear\" to clear all fields."});
            EXPECT_TRUE(dlg->isVisible());
            Type(dlg, "port", QString::number(m_proxy.Port()));
            // Nothing has been stored yet, as the first OK was refused, so the test has to use the
            // fields as typed.
            Click(dlg, "test");
            EXPECT_EQ(m_boxes->Texts().last(), "Test completed successfully.");
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-proxy-settings")));
            Click(dlg, "ok");
        });
    });
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(Pref(RPref::HttpProxy).startsWith(QStringLiteral("%1;0;127.0.0.1;").arg(m_proxy.Port())))
        << Pref(RPref::HttpProxy).toStdString();
    // The password must not stand in the setting as plain text, yet the proxy set still has to
    // give it back whole.
    EXPECT_FALSE(Pref(RPref::HttpProxy).contains("s3cret"));
    EXPECT_EQ(GetProxySet().Fields().Password, "s3cret");
}

TEST_F(ProgramProxyTest, APasswordAskedEachRunIsAskedAtTheFirstRequest)
{
    // Stored with "Ask for password each time application runs": the password is not kept.
    const std::function<bool(RProxyFields&, QWidget*)> dialog = GetProxyHooks().edit;
    // Stands in for the dialog so that the settings can be stored without a window. The fields are
    // port, ask flag, host, user and password, and the flag of 1 asks for the password each run.
    GetProxyHooks().edit = [this](RProxyFields& fields, QWidget*) {
        fields = {m_proxy.Port(), 1, "127.0.0.1", "pat", "s3cret"};
        return true;
    };
    ASSERT_TRUE(GetProxySet().Edit(nullptr));
    // The real dialog has to be back before the program starts, because the question at start-up
    // is expected to show it.
    GetProxyHooks().edit = dialog;
    // Drops the set that still knows the password from Edit. The next use starts from the stored
    // setting, as a new run of the program would.
    FreeProxySet();
    m_proxy.Route("/License/NQuery2.php", {200, "NOTIFY", {}});
    m_proxy.Route(QByteArray(kService) + "License/NQuery2.php", {200, "NOTIFY", {}});

    QString passwordShown = "unset";
    bool askShown = false;
    // Set up before the start, since the update check made while starting is what brings the
    // question up.
    WhenOver<CRDlgProxy>([&](CRDlgProxy* dlg) {
        passwordShown = dlg->findChild<QLineEdit*>("password")->text();
        askShown = dlg->findChild<QCheckBox*>("ask")->isChecked();
        Type(dlg, "password", "s3cret");
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-proxy-ask")));
        Click(dlg, "ok");
    });
    ASSERT_NE(StartOnDwg(), nullptr);
    // Waiting only for the check to end could succeed before it has begun, so a recorded request
    // is required too.
    ASSERT_TRUE(WaitFor([&] { return !m_proxy.Requests().isEmpty() && !CDlgNtfy::IsChecking(); }));
    EXPECT_TRUE(passwordShown.isEmpty()) << "the password field starts empty";
    EXPECT_TRUE(askShown);
    // A full URL in the request line shows that it was sent to a proxy; a direct request would
    // carry only the path.
    EXPECT_TRUE(m_proxy.Requests().last().path.startsWith(QByteArray(kService) + "License/NQuery2.php"));
    // Basic login is the user and password joined by a colon and coded in base64. The password can
    // only have come from the dialog, as the stored setting does not hold it.
    EXPECT_EQ(m_proxy.Requests().last().headers.value("proxy-authorization"), "Basic " + QByteArray("pat:s3cret").toBase64());
    // One answer is enough for the whole run.
    EXPECT_FALSE(GetProxySet().MustAskNow());
    EXPECT_FALSE(Pref(RPref::HttpProxy).contains("s3cret"));
}

TEST_F(ProgramProxyTest, AProxyRefusingTheLoginIsNamedInTheTestsErrorAndInARefusedLink)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    // The same text is expected twice: alone in the error window's details, and after the address
    // in the refused link's message.
    const QString proxyMessage = "Proxy Authentication required.\n\nSelect \"Admin/Network Proxy Settings...\"\nfrom the "
                                 "Main Menu to edit your proxy settings.";
    QString caption, simple, details;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("Network Proxy Settings..."), [&] {
        WhenOver<CRDlgProxy>([&](CRDlgProxy* dlg) {
            Type(dlg, "host", "127.0.0.1");
            Type(dlg, "port", QString::number(m_proxy.Port()));
            Type(dlg, "user", "pat");
            Type(dlg, "password", "wrong");
            // Set up before the Test click, because the error window opens on top of the proxy
            // dialog while that click is still being handled.
            WhenOver<CRDlgHttpErr>([&](CRDlgHttpErr* err) {
                caption = err->windowTitle();
                simple = err->findChild<QLabel*>("simple")->text();
                details = err->findChild<QPlainTextEdit*>("details")->toPlainText();
                Click(err, "toggle");
                EXPECT_TRUE(SaveScreenshot(err->grab().toImage(), QStringLiteral("program-proxy-refused")));
                ClickDlgButton(err);
            });
            Click(dlg, "test");
            // OK accepts the login although the test failed. This stores the wrong password, which
            // the link below then uses.
            Click(dlg, "ok");
        });
    });
    // The caption is filled only by the error window's handler, so it also serves as the sign that
    // the window was shown.
    ASSERT_TRUE(WaitFor([&] { return !caption.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(caption, "Proxy Test Error");
    EXPECT_EQ(simple, "Proxy test failed with an HTTP error");
    EXPECT_EQ(details, proxyMessage);

    // A link naming a web page goes through the stored proxy, which refuses the login.
    const QString link = vrnotest::MakeTempFolder() + QStringLiteral("/plans.osx");
    ASSERT_TRUE(vrnotest::WriteFile(link, "<!--OSTXML http://plans.invalid/list -->"));
    // Earlier messages are removed because the check below compares the complete list.
    m_boxes->Clear();
    // The command takes its file from this path instead of asking for one, so the path must be set
    // first.
    Frame().SetOpenPath(link);
    Frame().OnCommand(RCmd::OpenLinkFile);
    EXPECT_EQ(m_boxes->Texts(), QStringList{"Unable to read URL:\n    http://plans.invalid/list\n\n" + proxyMessage});
    // The request reached the proxy with its full address, so the message comes from the refused
    // login and not from a host name that could not be found.
    EXPECT_EQ(m_proxy.Requests().last().path, "http://plans.invalid/list");
}

}  // namespace
