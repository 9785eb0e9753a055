// The command pictures on the running program's bars and menus, a button clicked by its
// picture, and a start that shows them without loading any image plug-in.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/ColorIcon.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/CmdMgrPickers.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class ProgramIconsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        GetAppPrefs()->WriteStr(RPref::LastProjID, AddProject(QStringLiteral("1"), QStringLiteral("Mall")));
    }
    CMainFrame* Start()
    {
        CMainFrame* frame = StartProgramShown();
        if (frame)
            WaitFor([frame] { return frame->windowTitle().contains(QStringLiteral("Mall")); });
        return frame;
    }
    static QByteArray Mapped()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }
    static QImage Shown(const QIcon& icon, const QSize& size)
    {
        return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The bars whose every button is a command of the program's own: main, project, takeoff and
    // pattern search.
    static QList<QToolBar*> CommandBars(CMainFrame& frame)
    {
        QList<QToolBar*> bars{frame.findChild<QToolBar*>(QStringLiteral("Bar59392"))};
        for (int id : {CSbvCmdMgrBar::BarProj, CSbvCmdMgrBar::BarTko, CSbvCmdMgrBar::BarPSrch})
            bars << CSbvCmdMgr::Get()->GetBar(id);
        return bars;
    }
};

}  // namespace

TEST_F(ProgramIconsTest, EveryButtonOfTheBarsShowsItsCommandsPicture)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    int buttons = 0;
    for (QToolBar* bar : CommandBars(*frame)) {
        ASSERT_NE(bar, nullptr);
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            QAction* action = button->defaultAction();
            if (!action)
                continue;  // the bar's own extension button
            const int id = action->data().toInt();
            const QIcon picture = GetCmdIcon(id);
            ASSERT_FALSE(picture.isNull()) << bar->windowTitle().toStdString() << " " << id;
            EXPECT_EQ(Shown(button->icon(), bar->iconSize()), Shown(picture, bar->iconSize())) << id;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << id;
            // The name stays for the tip.
            EXPECT_FALSE(button->toolTip().isEmpty()) << id;
            ++buttons;
        }
    }
    EXPECT_GE(buttons, 40);
    // The menus show the same pictures beside their items.
    QMenu* view = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->text() == QStringLiteral("&View"))
            view = top->menu();
    }
    ASSERT_NE(view, nullptr);
    int pictured = 0;
    for (QAction* item : view->actions()) {
        if (item->data().toInt() == 32772)
            EXPECT_EQ(Shown(item->icon(), QSize(16, 16)), Shown(GetCmdIcon(32772), QSize(16, 16)));
        pictured += item->icon().isNull() ? 0 : 1;
    }
    EXPECT_GE(pictured, 6);
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("bars-pictures")));
}

TEST_F(ProgramIconsTest, ClickingAPictureRunsItsCommand)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("Bar59392"));
    ASSERT_NE(bar, nullptr);
    QAction* projectList = frame->CommandAction(33386, QString());
    ASSERT_TRUE(WaitFor([projectList] { return projectList->isEnabled(); }));
    QWidget* button = bar->widgetForAction(projectList);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The project list drops down under the project controls.
    CSbvCmdMgrPickers& pickers = CSbvCmdMgr::Get()->GetPickers();
    ASSERT_TRUE(WaitFor([&] { return pickers.GetListCont().isVisible(); }));
    EXPECT_EQ(pickers.GetShown(), &pickers.Get(CSbvCmdMgrPickers::PickProjList));
    pickers.GetListCont().Cancel();
}

// Run in a process of its own, where nothing before it has read or written an image file.
TEST_F(ProgramIconsTest, AStartShowsItsPicturesWithoutLoadingAnyImagePlugin)
{
    ASSERT_TRUE(Mapped().contains("libQt6Gui"));
    if (Mapped().contains("/imageformats/"))
        GTEST_SKIP() << "an earlier test of this process loaded the image plug-ins";
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Everything the first frame shows is painted.
    ASSERT_FALSE(frame->grab().toImage().isNull());
    EXPECT_FALSE(Mapped().contains("/imageformats/")) << Mapped().toStdString();
}
