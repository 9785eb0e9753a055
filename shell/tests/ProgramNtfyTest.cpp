// The update check of the running program against a local notification service: at the start,
// once a day and without holding the start up; from the Help menu, where an up-to-date answer
// is said; the notification window from the Help menu; and an update link that ends the
// program when the user agrees.
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/LocalHttpServer.h"
#include "shell/DlgNtfy.h"
#include "shell/MainFrame.h"
#include "shell/NtfyCheck.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr char kCheck[] = "/License/NQuery2.php";
constexpr char kDisplay[] = "/License/NDisplay.php";

class ProgramNtfyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        GetAppPrefs()->WriteStr(RPref::Web_Notify, m_server.Url(QStringLiteral("/")));
        m_server.Route(kDisplay, {200,
                                  QStringLiteral("<h2>Corvada 5.7 is out</h2><p><a href=\"exit://127.0.0.1:%1/get\">"
                                                 "Update now</a></p>")
                                      .arg(m_server.Port())
                                      .toUtf8(),
                                  {}});
        RecordDesktopOpens();
    }
    CMainFrame& Frame() const { return *m_app->GetFrame(); }
    int Checks() const
    {
        int n = 0;
        for (const auto& r : m_server.Requests())
            n += r.path.startsWith(kCheck);
        return n;
    }
    static QString Pref(QLatin1String name)
    {
        QString value;
        GetAppPrefs()->ReadStr(name, value);
        return value;
    }
    // The notification window, once it shows its page.
    static CDlgNtfy* ShownNtfy()
    {
        CDlgNtfy* shown = nullptr;
        WaitFor([&shown] {
            shown = qobject_cast<CDlgNtfy*>(QApplication::activeModalWidget());
            return shown && shown->isVisible() && shown->GetHtml()->toPlainText().contains("5.7 is out");
        });
        return shown && shown->GetHtml()->toPlainText().contains("5.7 is out") ? shown : nullptr;
    }

    // A click on the link's text, as a user does.
    static void ClickLink(QTextBrowser* html, const QString& text)
    {
        QTextCursor at = html->document()->find(text);
        ASSERT_FALSE(at.isNull());
        at.setPosition(at.selectionStart() + 1);
        const QPoint where = html->cursorRect(at).center();
        QTest::mouseMove(html->viewport(), where);
        QTest::mouseClick(html->viewport(), Qt::LeftButton, {}, where);
    }

    vrnotest::LocalHttpServer m_server;
};

TEST_F(ProgramNtfyTest, TheStartAsksOnceADayAndShowsNewsWithoutWaitingForIt)
{
    m_server.Route(kCheck, {200, "NOTIFY news", {}});
    CDlgNtfy* shown = nullptr;
    bool sawPage = false;
    // The window comes while the program runs; the user reads it and closes it.
    WhenOver<CDlgNtfy>([&](CDlgNtfy* dlg) {
        shown = dlg;
        sawPage = WaitFor([dlg] { return dlg->GetHtml()->toPlainText().contains("5.7 is out"); });
        SaveScreenshot(dlg->grab().toImage(), QStringLiteral("notification-window"));
        ClickDlgButton(dlg, QDialogButtonBox::Close);
    });
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return shown != nullptr && !CDlgNtfy::IsChecking(); }));
    ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(sawPage);
    EXPECT_EQ(Checks(), 1);
    // The display page got the same query the check sent.
    const auto requests = m_server.Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.first().path.contains("Vers=50629&Skip="));
    EXPECT_EQ(Pref(RPref::DlgNotify_LastChk), NtfyToday());
    EXPECT_EQ(Pref(RPref::DlgNotify_LastNtfy), NtfyToday());
    EXPECT_TRUE(Frame().isVisible());

    // The next start on the same day asks nothing.
    EndProgram();
    ASSERT_NE(StartOnDwg(), nullptr);
    IdleUpdate();
    IdleUpdate();
    EXPECT_EQ(Checks(), 1);
}

TEST_F(ProgramNtfyTest, AnAutomaticCheckWithNothingNewIsSilentAndARequestedOneSaysSo)
{
    m_server.Route(kCheck, {200, "NOTIFY", {}});
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Checks() == 1 && !CDlgNtfy::IsChecking(); }));
    IdleUpdate();
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Help"), QStringLiteral("Check for Software Updates..."));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"You have the latest version of Veltrano Corvada"});
    EXPECT_EQ(Checks(), 2);
    EXPECT_TRUE(m_server.Requests().last().path.contains("&Skip=V"));
}

TEST_F(ProgramNtfyTest, NoServiceMeansNoWordAndNoWindow)
{
    // A port that was free a moment ago: nothing answers there.
    quint16 port;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    GetAppPrefs()->WriteStr(RPref::Web_Notify, QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_NE(StartOnDwg(), nullptr);
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Help"), QStringLiteral("Check for Software Updates..."));
    ASSERT_TRUE(WaitFor([] { return !CDlgNtfy::IsChecking(); }));
    IdleUpdate();
    EXPECT_TRUE(IsNtfyServiceUnavailable());
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Switched off, a requested check asks nothing either.
    GetAppPrefs()->WriteStr(RPref::Web_Notify, QString());
    CDlgNtfy::CheckNotifications(true);
    EXPECT_FALSE(CDlgNtfy::IsChecking());
}

TEST_F(ProgramNtfyTest, TheUpdateLinkEndsTheProgramWhenTheUserAgrees)
{
    m_server.Route(kCheck, {200, "NOTIFY", {}});
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Checks() == 1 && !CDlgNtfy::IsChecking(); }));

    // The window from the Help menu shows at once; the user clicks the update link and says No,
    // then clicks it again and says Yes.
    bool clickedNo = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Help"), QStringLiteral("Display Notification Messages..."), [&] {
        WhenOver<CDlgNtfy>([&](CDlgNtfy* dlg) {
            ASSERT_TRUE(WaitFor([dlg] { return dlg->GetHtml()->toPlainText().contains("5.7 is out"); }));
            m_boxes->QueueAnswer(IDNO);
            ClickLink(dlg->GetHtml(), QStringLiteral("Update now"));
            clickedNo = dlg->isVisible() && !dlg->IsQuitRequested() && m_opened.isEmpty();
            m_boxes->QueueAnswer(IDYES);
            ClickLink(dlg->GetHtml(), QStringLiteral("Update now"));
        });
    });
    ASSERT_TRUE(WaitFor([&] { return !Frame().isVisible(); }));
    EXPECT_TRUE(clickedNo);
    EXPECT_EQ(m_opened, QStringList{m_server.Url(QStringLiteral("/get"))});
}

}  // namespace
