// The full-window crosshair lines (switched on in the settings and wanted by a tool, following
// the mouse, shown in the chosen colour on white paper, removed once the cursor left the
// window) and the scroll bars (steps at once, the thumb only when released, then the hint).
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WndDwgXHairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RDwgWndHooks hooks;
        hooks.cursorPos = [this] { return m_cursor; };
        hooks.setCursorPos = [](QPoint) {};
        hooks.showPanZoomHint = [this](QWidget*) { ++hints; };
        SetDwgWndHooks(std::move(hooks));
        // The settings live as long as the test process: each test starts from the defaults.
        ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_XHairUse, 0));
        ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_XHairCursor, 1));
        ASSERT_EQ(dwg.LoadImage(wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, {{}}), 0), 1);
        wnd = std::make_unique<CRWndDwgLt>();
        wnd->resize(400, 300);
        wnd->show();
        wnd->SetDwg(&dwg);
    }
    void TearDown() override
    {
        wnd.reset();
        SetDwgWndHooks({});
    }
    void CursorAt(QPoint client) { m_cursor = wnd->viewport()->mapToGlobal(client); }
    QColor Pixel(int x, int y) { return wnd->viewport()->grab().toImage().pixelColor(x, y); }

    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwgLt> wnd;
    QPoint m_cursor;
    int hints = 0;
};

const int kToken = 0;

}  // namespace

TEST_F(WndDwgXHairTest, TheLinesNeedTheSettingAndATokenAndFollowTheMouse)
{
    CursorAt(QPoint(100, 80));
    // Switched off in the settings: a wanting tool draws nothing.
    EXPECT_FALSE(wnd->SetCrosshairWanted(&kToken));
    EXPECT_FALSE(wnd->IsCrosshairDrawn());
    wnd->SetCrosshairWanted(nullptr);

    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_XHairUse, 1));
    // The cursor stays visible while "DwgView/XHairCursor" is not 0.
    EXPECT_FALSE(wnd->SetCrosshairWanted(&kToken));
    EXPECT_TRUE(wnd->IsCrosshairDrawn());
    EXPECT_EQ(wnd->GetCrosshairPoint(), (POINT{100, 80}));
    // Blue lines on white paper: the pen is the complement, laid over by XOR.
    EXPECT_EQ(Pixel(300, 80), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(100, 250), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(300, 200), QColor(Qt::white));

    QTest::mouseMove(wnd->viewport(), QPoint(150, 120));
    EXPECT_EQ(wnd->GetCrosshairPoint(), (POINT{150, 120}));
    EXPECT_EQ(Pixel(300, 80), QColor(Qt::white));
    EXPECT_EQ(Pixel(300, 120), QColor(0, 0, 255));

    wnd->SetCrosshairWanted(nullptr);
    EXPECT_FALSE(wnd->IsCrosshairDrawn());
    EXPECT_EQ(Pixel(300, 120), QColor(Qt::white));
}

TEST_F(WndDwgXHairTest, TheCursorLeavingTheWindowRemovesTheLinesWithinATick)
{
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_XHairUse, 1));
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_XHairCursor, 0));
    CursorAt(QPoint(100, 80));
    EXPECT_TRUE(wnd->SetCrosshairWanted(&kToken));
    ASSERT_TRUE(wnd->IsCrosshairDrawn());
    CursorAt(QPoint(-40, 80));
    QTest::qWait(250);
    EXPECT_FALSE(wnd->IsCrosshairDrawn());
}

TEST_F(WndDwgXHairTest, ToggleFlipsTheStoredSetting)
{
    CursorAt(QPoint(60, 70));
    wnd->SetCrosshairWanted(&kToken);
    POINT at{};
    ASSERT_TRUE(wnd->ToggleCrosshair(at));
    EXPECT_EQ(at, (POINT{60, 70}));
    int use = 0;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::DwgView_XHairUse, use));
    EXPECT_EQ(use, 1);
    EXPECT_TRUE(wnd->IsCrosshairDrawn());
    ASSERT_TRUE(wnd->ToggleCrosshair(at));
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::DwgView_XHairUse, use));
    EXPECT_EQ(use, 0);
    EXPECT_FALSE(wnd->IsCrosshairDrawn());
}

TEST_F(WndDwgXHairTest, ScrollBarStepsScrollAtOnceAndTheThumbOnlyWhenReleased)
{
    const QSize client = wnd->viewport()->size();
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
    wnd->UpdateScroll();
    QScrollBar* bar = wnd->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int afterPage = wnd->GetVwMgr().GetOrigin().y;
    EXPECT_GT(afterPage, 0);
    EXPECT_EQ(bar->value(), afterPage);
    EXPECT_EQ(hints, 0);

    bar->setSliderDown(true);
    bar->setSliderPosition(700);
    EXPECT_EQ(wnd->GetVwMgr().GetOrigin().y, afterPage);
    bar->setSliderDown(false);
    EXPECT_EQ(wnd->GetVwMgr().GetOrigin().y, 700);
    EXPECT_EQ(hints, 1);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(wnd->GetVwMgr().IsAtBottom());
    EXPECT_EQ(bar->value(), bar->maximum());
    wnd->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(wnd->GetVwMgr().GetOrigin().x, 0);
}
