// Help topics by id, the tips script, the tip of the day's order and the help viewer's limits.
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/HelpWindow.h"
#include "shell/DlgHelpTip.h"
#include "shell/HelpTips.h"
#include "shell/HelpTopics.h"
#include "shell/WndHelpTip.h"
#include "shell/tests/ShellEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Builds help folders and tip scripts for the tests, and takes down the help window and the
// desktop opener, which both outlive a single test body.
class HelpTest : public ShellTest {
protected:
    void TearDown() override
    {
        CloseHelpWindow();
        // The openers set by the tests refer to lists local to those tests, so they must be
        // dropped before anything else could call them.
        SetDesktopOpener({});
        ShellTest::TearDown();
    }
    // A help folder of the pages given, as the installation's help.
    QString InstallHelp(const QStringList& pages)
    {
        const QString inst = vrnotest::MakeTempFolder(QStringLiteral("inst"));
        const QString folder = inst + QStringLiteral("/Help/Corvada50Help");
        for (const QString& page : pages) {
            // Each page shows its own file name as its heading, so a test can tell from the text
            // which page was really loaded. The anchor gives a target for links with a fragment.
            const QString body = QStringLiteral("<html><body><h1>%1</h1><a name=\"Far\"></a>"
                                                "<a href=\"https://www.example.test/x\">web</a></body></html>")
                                     .arg(page);
            EXPECT_TRUE(vrnotest::WriteFile(folder + QLatin1Char('/') + page, body.toUtf8()));
        }
        // The program finds its help through the install folder in the registry. The preferences
        // are freed after the value is written, so that their next use starts from the new folder.
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        EXPECT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"), inst)), ERROR_SUCCESS);
        FreeAppPrefs();
        return folder;
    }
    static std::vector<CSbvHelpTip> Tips(const QByteArray& script)
    {
        CRStrmStrIn in(script);
        std::vector<CSbvHelpTip> tips;
        LoadTips(in, tips);
        return tips;
    }
    // Only the second tip has a demo file, so the tests can watch the button for it switch on and
    // off as the tips change.
    static std::vector<CSbvHelpTip> ThreeTips()
    {
        return Tips("Tip { Title(\"One\") TipText(\"First.\") }\n"
                    "Tip { Title(\"Two\") DemoFile(\"Two.html\") TipText(\"Second.\") }\n"
                    "Tip { Title(\"Three\") TipText(\"Third.\") }\n");
    }
};

// With the ribbon flag set, the ribbon table is asked first, then the classic one; without it,
// only the classic one counts. An id in neither, such as 4242, gives the contents page.
TEST_F(HelpTest, TopicsComeFromTheRibbonTableFirstAndFallBackToTheContents)
{
    struct Case {
        int id;
        bool ribbon;
        const char* topic;
    };
    const Case cases[] = {
        {33450, true, "RibbonFile.html#ProjRecent"},
        {33450, false, "Contents.html"},  // the classic table has no recent-project row
        {57669, true, "Ribbon.html#ContextHelp"},
        {33399, false, "RibbonDwg.html#ZipImport"},
        {33399, true, "RibbonDwg.html#ZipImport"},  // not in the ribbon table: the classic row
        {751, false, "DlgProjProp.html"},
        {194, true, "DlgHelpTip.html"},
        {141, false, "DlgUserPrefs.html"},
        {128, false, "MainWindow.html"},
        {33040, false, "Index.html"},
        {170, false, "DlgItemBrkdn.html"},  // listed twice: the first row
        {4242, true, "Contents.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTopicFor(c.id, c.ribbon), QString::fromLatin1(c.topic)) << c.id << (c.ribbon ? " ribbon" : "");
}

TEST_F(HelpTest, TipsScriptBuildsParagraphsAndSkipsWhatItDoesNotKnow)
{
    // TipMore adds to the current paragraph and TipText starts a new one: "Start " and "here."
    // join, "Second." begins the next, and " More." is added to that even after the unknown Colour
    // and Extra entries. An unknown block is skipped whole, so the tip inside Other does not
    // count.
    const std::vector<CSbvHelpTip> tips = Tips("WebPrefix(\"http://old.example.test/\")\n"
                                              "Tip { Title(\"Zoom\") TipMore(\"Start \") TipMore(\"here.\")"
                                              " TipText(\"Second.\") Colour(5) Extra { A(1) } TipMore(\" More.\") }\n"
                                              "Other { Tip { Title(\"hidden\") } }\n"
                                              "Tip { Title(\"Scale\") DemoFile(\"Scale.html#Two\") }\n");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].title, "Zoom");
    EXPECT_EQ(tips[0].paragraphs, (QStringList{"Start here.", "Second. More."}));
    EXPECT_TRUE(tips[0].demo.isEmpty());
    EXPECT_EQ(tips[1].demo, "Scale.html#Two");
    EXPECT_TRUE(tips[1].paragraphs.isEmpty());
}

TEST_F(HelpTest, TipsCycleAndTheNextOpeningGoesOnWithTheTipAfterTheLastShown)
{
    {
        // The inner scope destroys this dialog before the stored index is read. Three clicks go 1,
        // 2 and round to 0; the fourth shows tip 1 again, so the index stored for the next opening
        // is 2.
        CDlgHelpTip dialog(ThreeTips());
        EXPECT_EQ(dialog.GetShownTip(), 0);  // nothing stored: the first tip
        EXPECT_EQ(dialog.GetTitles()->currentText(), "One");
        EXPECT_FALSE(dialog.GetShowMeButton()->isEnabled());
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(dialog.GetNextButton(), Qt::LeftButton);
            shown.push_back(dialog.GetShownTip());
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(dialog.GetTipWnd()->GetTip()->paragraphs, QStringList{"First."});
        // This fourth click reaches the tip with the demo file, which enables the button that was
        // disabled on the first tip.
        QTest::mouseClick(dialog.GetNextButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.GetShowMeButton()->isEnabled());
    }
    int stored = -1;
    ASSERT_TRUE(GetAppPrefs()->ReadInt(RPref::HelpTip_LastIdx, stored));
    EXPECT_EQ(stored, 2);
    CDlgHelpTip again(ThreeTips());
    EXPECT_EQ(again.GetShownTip(), 2);
    // A stored index past the tips starts again at the first.
    GetAppPrefs()->WriteInt(RPref::HelpTip_LastIdx, 7);
    CDlgHelpTip past(ThreeTips());
    EXPECT_EQ(past.GetShownTip(), 0);
}

TEST_F(HelpTest, TheStartupBoxIsKeptAtOnce)
{
    GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 1);
    CDlgHelpTip dialog(ThreeTips());
    EXPECT_TRUE(dialog.GetAtStartupBox()->isChecked());
    // Clicks near the left edge, on the box itself: the widget may be wider than its box and
    // label, and a click in its middle could then miss both.
    QTest::mouseClick(dialog.GetAtStartupBox(), Qt::LeftButton, {}, QPoint(6, dialog.GetAtStartupBox()->height() / 2));
    // Starts at the opposite of the expected value, so a read that changes nothing cannot pass.
    // The dialog is still open here, which shows that the click itself stores the choice.
    int atStartup = 1;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::HelpTip_AtStartup, atStartup));
    EXPECT_EQ(atStartup, 0);
}

TEST_F(HelpTest, AMissingHelpFolderIsToldWithItsPath)
{
    const QString folder = InstallHelp({});
    // Leaves the registry pointing at a help folder that does not exist. The message must name
    // that folder, and no help window may be created for it.
    QDir(folder).removeRecursively();
    m_boxes->Clear();
    EXPECT_FALSE(ShowHelpFile(QStringLiteral("Contents.html")));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Help file is missing:\n    ") + folder});
    EXPECT_EQ(GetHelpWindow(), nullptr);
}

TEST_F(HelpTest, PagesOpenAtTheirAnchorAndAMissingPageShowsTheContents)
{
    const QString folder = InstallHelp({QStringLiteral("Contents.html"), QStringLiteral("RibbonDwg.html")});
    ASSERT_TRUE(ShowHelpFile(QStringLiteral("RibbonDwg.html#Far")));
    RHelpBrowser* browser = GetHelpWindow()->GetBrowser();
    EXPECT_EQ(browser->source().fileName(), "RibbonDwg.html");
    EXPECT_EQ(browser->source().fragment(), "Far");
    ASSERT_TRUE(ShowHelpFile(QStringLiteral("DlgNowhere.html")));
    // The browser fetched before the second call is checked again, so the open window must be
    // reused for the next page.
    EXPECT_EQ(browser->source().fileName(), "Contents.html");
    EXPECT_TRUE(browser->toPlainText().contains("Contents.html"));
}

TEST_F(HelpTest, TheViewerLoadsNothingOutsideItsFolderAndHandsWebLinksOn)
{
    const QString folder = InstallHelp({QStringLiteral("Contents.html")});
    const QString outside = vrnotest::MakeTempFolder(QStringLiteral("outside")) + QStringLiteral("/Secret.html");
    ASSERT_TRUE(vrnotest::WriteFile(outside, "<p>secret</p>"));
    // The link's own path lies inside the help folder while its target does not, so a check of the
    // path as written would let it through; the link has to be resolved.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/Linked.html")));
    QList<QUrl> opened;
    // Records the address and reports success, so that no real browser is started by the test.
    SetDesktopOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(ShowHelpFile(QStringLiteral("Contents.html")));
    RHelpBrowser* browser = GetHelpWindow()->GetBrowser();
    // Tries an absolute path, a link, a relative path that climbs out and a system file. After
    // each one the contents page must still be shown, with nothing of the outside page in its
    // text.
    for (const QUrl& target : {QUrl::fromLocalFile(outside), QUrl(QStringLiteral("Linked.html")),
                               QUrl(QStringLiteral("../../outside/Secret.html")), QUrl(QStringLiteral("file:///etc/hostname"))}) {
        browser->setSource(target);
        EXPECT_EQ(browser->source().fileName(), "Contents.html") << qPrintable(target.toString());
        EXPECT_FALSE(browser->toPlainText().contains("secret"));
    }
    // The refused local files must not reach the desktop either; only the web address below is
    // handed on, once, and the viewer stays on its page.
    EXPECT_TRUE(opened.isEmpty());
    browser->setSource(QUrl(QStringLiteral("https://www.example.test/x")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.test/x"))});
    EXPECT_EQ(browser->source().fileName(), "Contents.html");
}

}  // namespace
