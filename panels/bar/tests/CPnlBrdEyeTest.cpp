// The Bird's Eye View panel: the thumbnail fitted and centred, the mark of the window's view,
// jumping and dragging the view; and the Rotation panel without a drawing.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnlBrdEye.h"
#include "panels/bar/GuiCPnlRotate.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class BrdEyeTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("0"));
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnl_DesHtN, 0), QStringLiteral("229;0"));
    }

    CRGuiBrdEye& Eye()
    {
        if (bars.empty())
            MakeBar(0, 240, 600);
        return *bars.front()->GetSet().GetPanelAs<CRGuiCPnlBrdEye>(RCPnlKind::BrdEye)->GetBrdEye();
    }

    // A point of the element in root coordinates.
    static QPoint At(const CRGuiBrdEye& eye, int x, int y) { return {eye.m_x + x, eye.m_y + y}; }
};

RECT Rect(int l, int t, int r, int b) { return {l, t, r, b}; }


}  // namespace

TEST(CPnlAspect, TheRectangleShrinksToTheAspectAndIsCentred)
{
    EXPECT_EQ(MatchRectAspect(Rect(0, 0, 240, 200), 2000, 1000), Rect(0, 40, 240, 160));
    EXPECT_EQ(MatchRectAspect(Rect(0, 0, 240, 200), 1000, 2000), Rect(70, 0, 170, 200));
    EXPECT_EQ(MatchRectAspect(Rect(10, 10, 110, 110), 500, 500), Rect(10, 10, 110, 110));
    EXPECT_EQ(MatchRectAspect(Rect(0, 0, 0, 100), 500, 500), Rect(0, 0, 0, 0));
    EXPECT_EQ(MatchRectAspect(Rect(0, 0, 100, 100), 0, 500), Rect(0, 0, 0, 0));
}

TEST_F(BrdEyeTest, WithoutADrawingTheElementIsEmptyAndTheRotationButtonsShowNone)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("0;6"));
    CRGuiBrdEye& eye = Eye();
    EXPECT_TRUE(eye.GetPictureRect().IsEmpty());
    EXPECT_TRUE(eye.GetViewRect().IsEmpty());
    bars.front()->grab();
    EXPECT_EQ(host->thumbnails, 0);
    auto* rotate = bars.front()->GetSet().GetPanelAs<CRGuiCPnlRotate>(RCPnlKind::Rotate);
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->GetCurrentButton(), -1);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(rotate->GetTitleButton(i)->m_nImage, int(CRGuiCPnlRotate::ImgOther)) << i;
}

TEST_F(BrdEyeTest, AWideDrawingIsCentredAndTheViewIsMarkedOnIt)
{
    host->view = {2400, 1200, 600, 300, 480, 240};
    CRGuiBrdEye& eye = Eye();
    ASSERT_EQ(eye.m_cx, 240);
    const int h = eye.m_cy;
    ASSERT_GT(h, 120);
    EXPECT_EQ(eye.GetPictureRect(), Rect(0, (h - 120) / 2, 240, (h - 120) / 2 + 120));
    const int top = (h - 120) / 2;
    // Scale 10: the view's 480 by 240 pixels from (600, 300).
    EXPECT_EQ(eye.GetViewRect(), Rect(60, top + 30, 108, top + 54));
    bars.front()->grab();
    EXPECT_EQ(host->thumbnails, 1);

    // The view scrolled elsewhere: flag 1 moves only the mark.
    host->view.scrollX = 1200;
    bars.front()->GetSet().OnViewMoved(1);
    EXPECT_EQ(eye.GetViewRect(), Rect(120, top + 30, 168, top + 54));
    bars.front()->grab();
    EXPECT_EQ(host->thumbnails, 1);
    // A new drawing: a new thumbnail.
    bars.front()->GetSet().OnEvent(1);
    bars.front()->grab();
    EXPECT_EQ(host->thumbnails, 2);
}

TEST_F(BrdEyeTest, PressingOutsideTheMarkJumpsThereAndInsideOnlyStartsADrag)
{
    host->view = {2400, 1200, 600, 300, 480, 240};
    CRGuiBrdEye& eye = Eye();
    CRGuiRoot* root = eye.GetRoot();
    const int top = eye.GetPictureRect().top;

    // Inside the mark: no scroll yet; then a drag of 5 by 2 moves the view 50 by 20.
    QTest::mousePress(root, Qt::LeftButton, {}, At(eye, 80, top + 40));
    EXPECT_TRUE(host->scrolls.empty());
    QTest::mouseMove(root, At(eye, 85, top + 42));
    QTest::mouseRelease(root, Qt::LeftButton, {}, At(eye, 85, top + 42));
    Pump();
    ASSERT_FALSE(host->scrolls.empty());
    EXPECT_EQ(host->view.scrollX, 650);
    EXPECT_EQ(host->view.scrollY, 320);

    // Outside: the view is centred on the point at once.
    host->scrolls.clear();
    QTest::mousePress(root, Qt::LeftButton, {}, At(eye, 200, top + 60));
    ASSERT_EQ(host->scrolls.size(), 1u);
    QTest::mouseRelease(root, Qt::LeftButton, {}, At(eye, 200, top + 60));
    Pump();
    EXPECT_EQ(host->view.scrollX, 1760);
    EXPECT_EQ(host->view.scrollY, 480);
    // The next reload puts the mark where the clamped view really is.
    bars.front()->GetSet().OnViewMoved(1);
    EXPECT_EQ(eye.GetViewRect(), Rect(176, top + 48, 224, top + 72));
}
