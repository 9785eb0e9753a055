// Help in the running program, from the Help menu and the keys: the tip of the day cycling
// through the shipped tips, the shipped help pages (contents, F1 on the main window, context
// help on a bar button), a missing tips script, the maker's web pages opened from their
// settings, and the focus going back from the page edit to the drawing.
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/ui/HelpWindow.h"
#include "shell/CmdMgr.h"
#include "shell/DlgHelpTip.h"
#include "shell/HelpTopics.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/WebPages.h"
#include "shell/XEditPage.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "drawing/window/WndDwg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

class ProgramHelpTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The installation is the program's build folder, with its help pages.
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"),
                                                               QFileInfo(QStringLiteral(VRNO_PROGRAM)).absolutePath())),
                  ERROR_SUCCESS);
        FreeAppPrefs();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        RecordDesktopOpens();
    }
    void TearDown() override
    {
        CSbvPrefs::SetScriptSource({});
        ShellTest::TearDown();
    }
    CMainFrame& Frame() const { return *m_app->GetFrame(); }
    void Start() { ASSERT_NE(StartOnDwg(), nullptr); }
    // Help > the item; the tip dialog that opens is handed to act.
    void FromHelpMenu(const QString& item, std::function<void(CDlgHelpTip*)> act = {})
    {
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Help"), item, [act] {
            if (act)
                WhenOver<CDlgHelpTip>(act);
        });
    }
    static RHelpWindow* ShownHelp()
    {
        return WaitFor([] { return GetHelpWindow() && GetHelpWindow()->isVisible(); }) ? GetHelpWindow() : nullptr;
    }

    QString m_proj;
};

TEST_F(ProgramHelpTest, TheShippedTipsCycleWithNextTipAndGoOnAtTheNextOpening)
{
    Start();
    QStringList titles;
    bool shown = false;
    FromHelpMenu(QStringLiteral("&Tip of the Day"), [&](CDlgHelpTip* dlg) {
        titles << dlg->GetTitles()->currentText();
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(dlg->GetNextButton(), Qt::LeftButton);
            titles << dlg->GetTitles()->currentText();
        }
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("tip-of-the-day")));
        shown = true;
        ClickDlgButton(dlg, QDialogButtonBox::Close);
    });
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(titles, (QStringList{"Zooming with the mouse wheel", "Setting the drawing scale", "Detail scales"}));

    QString next;
    FromHelpMenu(QStringLiteral("&Tip of the Day"), [&](CDlgHelpTip* dlg) {
        next = dlg->GetTitles()->currentText();
        // Show Me opens the tip's page of the help.
        QTest::mouseClick(dlg->GetShowMeButton(), Qt::LeftButton);
        ClickDlgButton(dlg, QDialogButtonBox::Close);
    });
    ASSERT_TRUE(WaitFor([&] { return !next.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(next, "Backing up a project");
    ASSERT_NE(ShownHelp(), nullptr);
    EXPECT_EQ(GetHelpWindow()->GetBrowser()->source().fileName(), "MainMenu.html");
    EXPECT_EQ(GetHelpWindow()->GetBrowser()->source().fragment(), "Cmd33035");
}

TEST_F(ProgramHelpTest, TheTipOpensAtTheStartUntilTheUserUnticksItsBox)
{
    GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 1);
    bool shown = false;
    WhenOver<CDlgHelpTip>([&](CDlgHelpTip* dlg) {
        shown = true;
        ASSERT_TRUE(dlg->GetAtStartupBox()->isChecked());
        QTest::mouseClick(dlg->GetAtStartupBox(), Qt::LeftButton);
        ClickDlgButton(dlg, QDialogButtonBox::Close);
    });
    Start();
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    int atStartup = -1;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::HelpTip_AtStartup, atStartup));
    EXPECT_EQ(atStartup, 0);
    // The next start opens no tip.
    EndProgram();
    Start();
    IdleUpdate();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgramHelpTest, HelpOpensTheContentsAndF1AndContextHelpTheirTopics)
{
    Start();
    FromHelpMenu(QStringLiteral("Corvada &Help"));
    RHelpWindow* help = ShownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetBrowser()->source().fileName(), "Contents.html");
    EXPECT_TRUE(help->GetBrowser()->toPlainText().contains("Getting started"));
    help->resize(760, 560);
    EXPECT_TRUE(SaveScreenshot(help->grab().toImage(), QStringLiteral("help-contents")));
    // A link of the contents, clicked, opens its page.
    QTextCursor link = help->GetBrowser()->document()->find(QStringLiteral("The menus"));
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(help->GetBrowser()->viewport(), Qt::LeftButton, {}, help->GetBrowser()->cursorRect(link).center());
    EXPECT_TRUE(WaitFor([help] { return help->GetBrowser()->source().fileName() == "MainMenu.html"; }));
    QTest::mouseClick(help->GetBackButton(), Qt::LeftButton);
    EXPECT_EQ(help->GetBrowser()->source().fileName(), "Contents.html");

    // F1 on the main window: its own page.
    Frame().activateWindow();
    QWidget* dwg = GetMainDwgWnd();
    ASSERT_NE(dwg, nullptr);
    dwg->setFocus();
    QTest::keyClick(dwg, Qt::Key_F1);
    EXPECT_EQ(help->GetBrowser()->source().fileName(), "MainWindow.html");

    // Shift+F1, then a click on the zoom button of the measurement bar: the button's topic.
    QToolButton* zoom = TkoButton(32772);
    ASSERT_NE(zoom, nullptr);
    QTest::keyClick(dwg, Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_EQ(help->GetBrowser()->source().fileName(), "MainMenu.html");
    EXPECT_EQ(help->GetBrowser()->source().fragment(), "Cmd32772") << "the click went to the help, not the zoom";
}

TEST_F(ProgramHelpTest, AMissingTipsScriptIsToldAndNoDialogOpens)
{
    CSbvPrefs::SetScriptSource({QStringLiteral("VrnoShellNoTips"), 461, {}});
    FreeAppPrefs();
    Start();
    m_boxes->Clear();
    FromHelpMenu(QStringLiteral("&Tip of the Day"));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"Script \"SbvHelpTips\" not found"});
}

TEST_F(ProgramHelpTest, WebPagesOpenTheirSettingsOrTheBuiltInAddresses)
{
    GetAppPrefs()->WriteStr(RPref::Web_Forum, QStringLiteral("https://forum.example.test/board"));
    Start();
    struct Case {
        const char* item;
        UINT cmd;
    };
    const Case cases[] = {
        {"Learn about Corvada Features...", RCmd::LearnFeatures},  {"Watch Training Videos...", RCmd::TrainingVideos},
        {"Display Online Training Guide", RCmd::TrainingGuide}, {"&Join an Online Demonstration...", RCmd::OnlineDemo},
        {"Visit the Veltrano Forum...", RCmd::VisitForum},     {"Join a &Support Session...", RCmd::SupportSession},
        {"Visit the Support Center", RCmd::SupportCenter},
    };
    QStringList expected;
    for (const Case& c : cases) {
        FromHelpMenu(QString::fromUtf8(c.item));
        expected << WebPageUrl(c.cmd);
        ASSERT_TRUE(WaitFor([&] { return m_opened.size() == expected.size(); })) << c.item;
    }
    EXPECT_EQ(m_opened, expected);
    EXPECT_EQ(m_opened[4], "https://forum.example.test/board");
    EXPECT_TRUE(m_opened[0].startsWith("https://"));
    EXPECT_EQ(m_opened.filter(QStringLiteral("https://")).size(), 7);
}

TEST_F(ProgramHelpTest, TheFocusGoesBackFromThePageEditToTheDrawing)
{
    Start();
    CXEditPage* page = CSbvCmdMgr::Get()->GetPageEdit();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton);
    page->setFocus();
    ASSERT_TRUE(WaitFor([page] { return page->hasFocus(); }));
    Frame().OnCommand(RCmd::FocusBack);
    EXPECT_TRUE(WaitFor([] { return GetMainDwgWnd()->hasFocus(); }));
    IdleUpdate();
    // With the focus elsewhere the command leaves it there.
    auto* outside = new QLineEdit(&Frame());
    outside->show();
    outside->setFocus();
    ASSERT_TRUE(WaitFor([outside] { return outside->hasFocus(); }));
    Frame().OnCommand(RCmd::FocusBack);
    IdleUpdate();
    EXPECT_TRUE(outside->hasFocus());
    delete outside;
}

}  // namespace
