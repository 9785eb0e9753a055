// The notification service's query text and answers, and the links of its window, against a
// local server.
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/LocalHttpServer.h"
#include "shell/DlgNtfy.h"
#include "shell/NtfyCheck.h"
#include "shell/tests/ShellEnv.h"

#include <QUrl>

namespace {

// Checks the text of the notification query, the verdict on the service's answer and where the
// links of its window lead, with an HTTP server inside the test playing the service. SetUp writes
// that server's address to Web_Notify and starts recording desktop opens, so a link handed to the
// browser can be read from m_opened. The tests of query and verdict need no window; the two on
// links feed addresses to a dialog's HTML view and look at what was loaded, opened or asked.
class NtfyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteStr(RPref::Web_Notify, m_server.Url(QStringLiteral("/")));
        RecordDesktopOpens();
    }
    static QString Pref(QLatin1String name)
    {
        QString value;
        GetAppPrefs()->ReadStr(name, value);
        return value;
    }

    vrnotest::LocalHttpServer m_server;
};

TEST_F(NtfyTest, QueryNamesTheVersionTheSkipAndTheDatesKnown)
{
    CSbvPrefs& prefs = *GetAppPrefs();
    const QString vers = QStringLiteral("?Vers=%1").arg(NtfyVersionNumber());
    EXPECT_EQ(NtfyVersionNumber(), 50629);
    EXPECT_EQ(BuildNtfyQuery(prefs, false, false), vers + "&Skip=");
    EXPECT_EQ(BuildNtfyQuery(prefs, true, false), vers + "&Skip=V");
    // With the hint preference at 0 the skip word becomes Y, but a true second argument still
    // gives V, so that argument outranks the preference. The third argument does no more than
    // append Server=1 at the end.
    prefs.WriteInt(RPref::HintUse_Notify, 0);
    EXPECT_EQ(BuildNtfyQuery(prefs, false, true), vers + "&Skip=Y&Server=1");
    EXPECT_EQ(BuildNtfyQuery(prefs, true, false), vers + "&Skip=V");
    prefs.WriteStr(RPref::DlgNotify_LastNews, QStringLiteral("010224"));
    prefs.WriteStr(RPref::DlgNotify_LastNtfy, QStringLiteral("123123"));
    EXPECT_EQ(BuildNtfyQuery(prefs, true, true), vers + "&Skip=V&LstNews=010224&LstNot=123123&Server=1");
}

TEST_F(NtfyTest, AnswersAreJudgedByTheMarkerAndTheVersionWord)
{
    struct Case {
        bool fetched;
        const char* answer;
        bool requested;
        RNtfyVerdict verdict;
    };
    // White space around the answer is dropped, then NOTIFY must come first and in capitals. After
    // a bare marker an unrequested check stays Quiet, and any further word makes it Show. A
    // requested check shows the window just for the word vers, so "NOTIFY news" gives Show when
    // unrequested but UpToDate when requested.
    const Case cases[] = {
        {false, "", false, RNtfyVerdict::Unavailable},
        {false, "NOTIFY vers", true, RNtfyVerdict::Unavailable},
        {true, "<html>NOTIFY</html>", true, RNtfyVerdict::Unavailable},
        {true, "notify vers", true, RNtfyVerdict::Unavailable},
        {true, "  NOTIFY \n", false, RNtfyVerdict::Quiet},
        {true, "NOTIFY news", false, RNtfyVerdict::Show},
        {true, "NOTIFY", true, RNtfyVerdict::UpToDate},
        {true, "NOTIFY news", true, RNtfyVerdict::UpToDate},
        {true, "\tNOTIFY vers=5.7", true, RNtfyVerdict::Show},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeNtfyAnswer(c.fetched, QString::fromLatin1(c.answer), c.requested), c.verdict) << c.answer;
}

TEST_F(NtfyTest, ServiceLinksStayInTheWindowAndOthersOpenInTheBrowser)
{
    m_server.Route("/License/NDisplay.php", {200, "<p>First page</p>", {}});
    m_server.Route("/License/page2", {200, "<p>Second page</p>", {}});
    CDlgNtfy dialog;
    dialog.BuildQuery(false);
    CRHtmlNtfy* html = dialog.GetHtml();
    html->Navigate(QUrl(NtfyDisplayUrl(dialog.GetQuery())));
    ASSERT_TRUE(WaitFor([html] { return html->toPlainText().contains("First page"); }));
    // A relative address resolves against the page loaded last, giving /License/page2 on the same
    // server, so it loads in place.
    html->setSource(QUrl(QStringLiteral("page2")));
    ASSERT_TRUE(WaitFor([html] { return html->toPlainText().contains("Second page"); }));
    EXPECT_TRUE(m_opened.isEmpty());

    html->setSource(QUrl(QStringLiteral("https://elsewhere.example.test/a")));
    EXPECT_EQ(m_opened, QStringList{"https://elsewhere.example.test/a"});
    EXPECT_TRUE(html->toPlainText().contains("Second page"));

    m_opened.clear();
    // Upper-cased apart from its scheme, the news address must still be recognised. It opens in
    // its usual spelling, and today's date is kept as LastNews, which later queries send as
    // LstNews.
    html->setSource(QUrl(NtfyNewsUrl().toUpper().replace(QLatin1String("HTTP://"), QLatin1String("http://"))));
    EXPECT_EQ(m_opened, QStringList{NtfyNewsUrl()});
    EXPECT_EQ(Pref(RPref::DlgNotify_LastNews), NtfyToday());
}

TEST_F(NtfyTest, ExitLinksQuitOnlyWhenTheUserAgrees)
{
    CDlgNtfy dialog;
    const QString target = QStringLiteral("exit://127.0.0.1:%1/download").arg(m_server.Port());
    m_boxes->QueueAnswer(IDNO);
    dialog.GetHtml()->setSource(QUrl(target));
    EXPECT_FALSE(dialog.IsQuitRequested());
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_boxes->Texts(), QStringList{"Do you want to exit Corvada and update to the latest version?"});

    m_boxes->QueueAnswer(IDYES);
    dialog.GetHtml()->setSource(QUrl(target));
    EXPECT_TRUE(dialog.IsQuitRequested());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(m_opened, QStringList{m_server.Url(QStringLiteral("/download"))});

    // A download on another site is not opened for the service.
    CDlgNtfy other;
    m_opened.clear();
    // Yes is queued here too, so an empty m_opened comes from the foreign host and not from a
    // refusal.
    m_boxes->QueueAnswer(IDYES);
    other.GetHtml()->setSource(QUrl(QStringLiteral("exit://elsewhere.example.test/setup")));
    EXPECT_TRUE(m_opened.isEmpty());
}

}  // namespace
