// The program's start and end on a prepared project: the main window, its title, what the exit
// writes, and a picture of the window.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/SorbelApp.h"
#include "shell/tests/ShellEnv.h"

#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

class ProgramStartTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString id = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, id);
    }
    static QString Stored(const QString& key)
    {
        QString value;
        GetAppPrefs()->ReadStr(key, value);
        return value;
    }
    static constexpr char kMallTitle[] = "Veltrano Corvada - Project:Mall";
};

TEST_F(ProgramStartTest, LastProjectOpensInTheTitleAndTheExitWritesThePlacement)
{
    ASSERT_TRUE(StartProgram());
    CMainFrame* frame = m_app->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // No placement stored yet: the window opens maximised.
    EXPECT_TRUE(frame->isMaximized());
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle() == QLatin1String(kMallTitle); }))
        << frame->windowTitle().toStdString();

    frame->showNormal();
    frame->setGeometry(120, 80, 900, 600);
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(frame->close());
    EndProgram();
    EXPECT_FALSE(Stored(RPref::Main_WndPlace).isEmpty());
    EXPECT_FALSE(Stored(RPref::BarProj_Sizes).isEmpty());
    EXPECT_EQ(Stored(RPref::LastProjID), QStringLiteral("1"));
    const auto barState = RReg::Query(HKEY_CURRENT_USER.Sub(QStringLiteral("Software\\Veltrano\\Corvada56\\ProfUIS24")),
                                      QStringLiteral("BarState"));
    ASSERT_TRUE(barState.has_value());
    EXPECT_FALSE(barState->data.isEmpty());

    // The next start takes the stored placement instead of maximising.
    ASSERT_TRUE(StartProgram());
    EXPECT_FALSE(m_app->GetFrame()->isMaximized());
    EXPECT_EQ(m_app->GetFrame()->size(), QSize(900, 600));
}

TEST_F(ProgramStartTest, StartWithoutLastProjectLeavesThePlainTitle)
{
    GetAppPrefs()->WriteStr(RPref::LastProjID, QString());
    ASSERT_TRUE(StartProgram());
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(m_app->GetFrame()->windowTitle(), QString::fromLatin1(CMainFrame::kTitle));
}

TEST_F(ProgramStartTest, MainWindowLooksLikeTheProgram)
{
    ASSERT_TRUE(StartProgram());
    CMainFrame* frame = m_app->GetFrame();
    frame->showNormal();
    frame->resize(1280, 800);
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle() == QLatin1String(kMallTitle); }));
    WaitFor([] { return false; }, 200);

    QStringList menus;
    for (QAction* action : frame->menuBar()->actions())
        menus << action->text();
    EXPECT_GE(menus.size(), 5) << menus.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(frame->findChildren<QToolBar*>().isEmpty());
    int panesShown = 0;
    for (QDockWidget* pane : frame->findChildren<QDockWidget*>())
        panesShown += pane->isVisible() ? 1 : 0;
    EXPECT_GE(panesShown, 1);
    const QLabel* message = frame->statusBar()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Ready"));

    const QImage shot = frame->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    // Not one flat colour: bars, panes and the view each paint.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8);
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("MainWindow")));
}

// The libraries loaded on first use stay unmapped by a start that opens the last project and
// paints its window: the PDF kit, the secret service's side, the server client, the transfer
// library, libtiff and libzip. Runs in a process of its own.
TEST_F(ProgramStartTest, AStartMapsNoLibraryLoadedOnFirstUse)
{
    const auto mapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    };
    const char* const onFirstUse[] = {"/libplatform_pdf.so", "/libplatform_secrets_keychain.so", "/libpq.so",
                                      "/libcurl.so", "/libtiff.so", "/libzip.so"};
    ASSERT_TRUE(mapped().contains("/libQt6Gui.so"));
    for (const char* lib : onFirstUse) {
        if (mapped().contains(lib))
            GTEST_SKIP() << "an earlier test of this process loaded " << lib;
    }
    ASSERT_TRUE(StartProgram());
    CMainFrame* frame = m_app->GetFrame();
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle() == QLatin1String(kMallTitle); }));
    ASSERT_FALSE(frame->grab().toImage().isNull());
    const QByteArray maps = mapped();
    for (const char* lib : onFirstUse)
        EXPECT_FALSE(maps.contains(lib)) << lib;
}

}  // namespace
