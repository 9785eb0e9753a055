// The tool stack in a real drawing window: the window's mouse events pan and zoom through the
// tools, its timers reach the tools by their own ids, and pushing and popping keeps the bottom
// tool.
#include "drawing/xhair/WndXHair.h"
#include "editing/tools/MsMgrX.h"
#include "editing/tools/MsMgrXPick.h"
#include "editing/tools/WndToolStack.h"
#include "editing/tools/tests/ToolTestWnd.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwgLt.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the tool stack inside a real drawing window, from native mouse events down to the view's
// origin and ratio. SetUp installs the stack before it creates the window, then loads a blank 2000
// by 1600 page into it. Tests push a tool by command or by a press, drag, and check that the
// release brings the default tool back on top. Positions are chosen in the viewport but sent to
// the top-level window, so they are mapped between the two first.
class WndTools : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        // Drops any hooks an earlier test left, so that only those of the tool stack are in force.
        SetDwgWndHooks({});
        InstallWndToolStack();
        wnd = std::make_unique<CRWndDwgLt>();
        wnd->resize(400, 300);
        wnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/plan.tif");
        imgtest::TiffPage page;
        page.width = 2000;
        page.height = 1600;
        page.compression = 4;
        ASSERT_TRUE(imgtest::WriteTiff(path, {page}));
        ASSERT_EQ(dwg.LoadImage(path, 0), 1);
        wnd->SetDwg(&dwg);
    }
    void TearDown() override
    {
        // The window goes first, while the drawing it points to, the hooks and the preferences are
        // all still there.
        wnd.reset();
        SetDwgWndHooks({});
        FreshPrefsTest::TearDown();
    }

    // Relies on SetUp having installed this kind of stack; with any other the cast would give
    // null.
    CSbvWndToolStack& Tools() { return *dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack()); }
    QWidget* Port() { return wnd->viewport(); }

    CSorbelDwg dwg;
    // Declared after the drawing so that it is also destroyed before it, should TearDown not have
    // reset it.
    std::unique_ptr<CRWndDwgLt> wnd;
};

}  // namespace

TEST_F(WndTools, AMiddleDragInTheWindowPans)
{
    ASSERT_NE(wnd->GetToolStack(), nullptr);
    CRDwgVwMgr& view = wnd->GetVwMgr();
    // Close enough that the page has room to scroll every way.
    while (view.GetRatioX() > 1.5)
        ASSERT_TRUE(view.ZoomIn(Port()->width(), Port()->height()));
    // At a ratio of 1.5 the 400 by 300 window covers at most 600 by 450 image pixels, so from
    // (500, 500) the page can still move in every direction.
    view.SetOrigin(500, 500);
    wnd->UpdateScroll();
    // Read back instead of assuming 500, in case updating the scroll position adjusted it.
    const POINT before = view.GetOrigin();
    const double ratio = view.GetRatioX();
    QTest::mousePress(wnd->windowHandle(), Qt::MiddleButton, Qt::NoModifier, Port()->mapTo(wnd.get(), QPoint(200, 150)));
    // The press alone puts the drag tool on the stack; no command pushed it.
    EXPECT_EQ(wnd->GetToolStack()->TopType(), CSbvMsMgr::TypeDragWnd);
    tooltest::Move(wnd.get(), Port()->mapTo(wnd.get(), QPoint(150, 100)));
    QTest::mouseRelease(wnd->windowHandle(), Qt::MiddleButton, Qt::NoModifier, Port()->mapTo(wnd.get(), QPoint(150, 100)));
    EXPECT_EQ(wnd->GetToolStack()->TopType(), CSbvMsMgr::TypeDflt);
    // The page follows the cursor, so a drag 50 pixels left and up raises both origin values by 50
    // times the ratio, 75 at a ratio of 1.5. The tolerance of 1 allows for rounding to whole
    // pixels.
    EXPECT_NEAR(view.GetOrigin().x, before.x + 50 * ratio, 1);
    EXPECT_NEAR(view.GetOrigin().y, before.y + 50 * ratio, 1);
}

TEST_F(WndTools, TheZoomRectangleCommandPushesTheToolAndADragZooms)
{
    wnd->PushMsMgr(CSbvMsMgr::TypeZoomRect);
    ASSERT_TRUE(wnd->IsZoomRectTool());
    const double ratio = wnd->GetVwMgr().GetRatioX();
    const QPoint from = Port()->mapTo(wnd.get(), QPoint(50, 50));
    const QPoint to = Port()->mapTo(wnd.get(), QPoint(250, 200));
    QTest::mousePress(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    tooltest::Move(wnd.get(), to);
    EXPECT_TRUE(Tools().IsFeedbackShown());
    QTest::mouseRelease(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    // The tool leaves the stack by itself after one rectangle.
    EXPECT_FALSE(wnd->IsZoomRectTool());
    // The ratio is image pixels per window pixel, so a smaller one means a closer view.
    EXPECT_LT(wnd->GetVwMgr().GetRatioX(), ratio);
    EXPECT_FALSE(wnd->GetVwMgr().IsFullView());
}

TEST_F(WndTools, TheToolsTimersComeBackByTheirOwnIdsAndTheBottomToolStays)
{
    GetAppPrefs()->WriteInt(RPref::XHair_Always, 1);
    // With a delay the press only starts the wait. The next test writes none and finds the
    // magnifier shown straight after the press.
    GetAppPrefs()->WriteInt(RPref::XHair_Delay, 1);
    ASSERT_TRUE(wnd->GetToolStack()->Push(CSbvMsMgr::TypeXScale));
    auto* tool = dynamic_cast<CSbvMsMgrX*>(Tools().GetStack().Top());
    ASSERT_NE(tool, nullptr);
    const QPoint at = Port()->mapTo(wnd.get(), QPoint(100, 100));
    QTest::mousePress(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(tool->IsMagnifierWaiting());
    EXPECT_FALSE(tool->IsMagnifierShown());
    // The window's own timer id comes back as the magnifier's delay.
    QTest::qWait(300);
    EXPECT_FALSE(tool->IsMagnifierWaiting());
    EXPECT_TRUE(tool->IsMagnifierShown());
    QTest::mouseRelease(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(wnd->GetToolStack()->TopType(), CSbvMsMgr::TypeDflt);

    // A refused push must leave the stack as it was, which the checks below confirm.
    EXPECT_FALSE(wnd->GetToolStack()->Push(7));
    // The bottom tool stays for as long as the window.
    wnd->PopMsMgr();
    EXPECT_EQ(wnd->GetToolStack()->TopType(), CSbvMsMgr::TypeDflt);
    // No next tool means the default tool is alone: the pop neither removed it nor left a second
    // one under it.
    EXPECT_EQ(Tools().GetStack().Top()->GetNext(), nullptr);
}

TEST_F(WndTools, TheMagnifierFollowsTheCursorAndGivesTheToolItsImagePixels)
{
    GetAppPrefs()->WriteInt(RPref::XHair_Always, 1);
    // At 100 the magnifier shows one image pixel per window pixel, which the step count below
    // depends on.
    GetAppPrefs()->WriteInt(RPref::XHair_Zoom, 100);
    ASSERT_TRUE(wnd->GetToolStack()->Push(CSbvMsMgr::TypeXHLnk));
    auto* tool = dynamic_cast<CSbvMsMgrX*>(Tools().GetStack().Top());
    ASSERT_NE(tool, nullptr);
    // The full view shows about five image pixels per window pixel.
    ASSERT_GT(wnd->GetVwMgr().GetRatioX(), 4.0);
    // The window's own crosshair lines are on where the press comes.
    GetAppPrefs()->WriteInt(RPref::DwgView_XHairUse, 1);
    const int wanted = 0;
    wnd->SetCrosshairWanted(&wanted);
    // Same point as the press to come, so the lines are already drawn where the magnifier will
    // open.
    wnd->UpdateCrosshair(100, 100);
    ASSERT_TRUE(wnd->IsCrosshairDrawn());
    const QPoint at = Port()->mapTo(wnd.get(), QPoint(100, 100));
    QTest::mousePress(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(tool->IsMagnifierShown());
    // Placing the magnifier took them away.
    EXPECT_FALSE(wnd->IsCrosshairDrawn());
    CWndXHair& xhair = CWndXHair::Get();
    ASSERT_TRUE(xhair.IsShown());
    QWidget* window = xhair.GetWindow();
    ASSERT_TRUE(window->isVisible());
    const QRect c = xhair.GetClientRect();
    // Halved by a shift, so an odd size rounds down: a width of 125 gives 62.
    const QPoint centre = c.topLeft() + QPoint(c.width() >> 1, c.height() >> 1);
    // The magnifier is a window of its own, so the two points can be compared only in screen
    // coordinates.
    EXPECT_EQ(window->mapToGlobal(centre), Port()->mapToGlobal(QPoint(100, 100)));
    const POINT start = tool->GetPos();

    // Inside the magnifier each window pixel is one image pixel, not five.
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(wnd->windowHandle(), at + QPoint(step, 0));
    QCoreApplication::processEvents();
    // Three steps of one pixel move the point by 3. At the full view's ratio, above 4, they would
    // have moved it by more than 12.
    EXPECT_EQ(tool->GetPos().x, start.x + 3);
    EXPECT_EQ(tool->GetPos().y, start.y);
    // Small moves shift only the point inside the magnifier; its window stays where the press put
    // it.
    EXPECT_EQ(window->mapToGlobal(centre), Port()->mapToGlobal(QPoint(100, 100)));

    // At the magnifier's edge it centres again on the cursor.
    const QPoint far = at + QPoint((c.width() >> 1) - 4, 0);
    // Four pixels short of half the width from the centre, this is near enough to the edge to make
    // the magnifier move.
    QTest::mouseMove(wnd->windowHandle(), far);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->mapToGlobal(centre), Port()->mapToGlobal(Port()->mapFrom(wnd.get(), far)));

    QTest::mouseRelease(wnd->windowHandle(), Qt::LeftButton, Qt::NoModifier, far);
    EXPECT_FALSE(xhair.IsShown());
    // The pointer passed earlier is to a local of this test, while the window lives on until
    // TearDown, so it is withdrawn here.
    wnd->SetCrosshairWanted(nullptr);
    EXPECT_EQ(wnd->GetToolStack()->TopType(), CSbvMsMgr::TypeDflt);
}
