// The zoom rectangle, the multiple selection and the pattern-search rectangles with real mouse
// events: outlines, minimum sizes, what each hands on and the open-dialog bit.
#include "editing/tools/MsMgrDrag.h"
#include "editing/tools/MsMgrRect.h"
#include "editing/tools/tests/ToolTestEditor.h"
#include "editing/tools/tests/ToolTestWnd.h"
#include "foundation/MsgBox.h"

#include <QImage>

#include <gtest/gtest.h>

using tooltest::Move;
using tooltest::Press;
using tooltest::Release;
using tooltest::RTestWnd;

namespace {

// Pure white is the untouched background here, so a change in a single channel already counts as
// drawn.
bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

// Registers itself as the receiver of the tools' rectangles for its own lifetime and keeps what
// arrives. It has to exist before the search-area tool is pushed, because the push already asks
// for the hint.
class RRecordedRects : public RPSrchRects {
public:
    RRecordedRects() { SetPSrchRects(this); }
    ~RRecordedRects() override { SetPSrchRects(nullptr); }
    void SetPatternRect(const RECT& r) override { pattern.push_back(r); }
    void SetSearchRect(const RECT& r) override { area.push_back(r); }
    void ShowSearchAreaHint(CSbvMsMgrPSrchVw&) override { ++hints; }
    void CloseSearchAreaHint() override { --hints; }
    void OnRectDone(int code) override { done.push_back(code); }
    std::vector<int> done;
    std::vector<RECT> pattern;
    std::vector<RECT> area;
    // Shows minus closes: 1 while the hint is up, 0 once it is closed, negative after one close
    // too many.
    int hints = 0;
};

}  // namespace

TEST(MsMgrZoomRect, TheOutlineGrowsToTheClientAspectAndTheZoomUsesTheDraggedCorner)
{
    RTestWnd wnd;
    const double ratio = wnd.view.GetRatioX();
    // Taken before the drag, since the zoom changes the view and the same window point would then
    // convert to another image point.
    const POINT corner = wnd.view.WndToImg(50, 80);
    auto* tool = static_cast<CSbvMsMgrZoomRect*>(PushMsMgrTo(CSbvMsMgr::TypeZoomRect, wnd.stack));
    ASSERT_NE(tool, nullptr);
    // Waiting for the drag blocks nothing; the drag holds the rectangle mode.
    EXPECT_EQ(wnd.dlgMask & 0x80, 0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_EQ(wnd.dlgMask & 0x80, 0x80);
    Move(&wnd, QPoint(50, 80));
    const RECT shown = tool->GetFeedbackRect();
    // The drag spans 50 by 20 pixels. In a 4:3 client a width of 50 needs a height of 37.5, so the
    // top goes 38 above the press, from 100 to 62, and the sides stay.
    EXPECT_EQ(shown, (RECT{50, 62, 100, 100}));
    ASSERT_TRUE(tool->IsFeedbackShown());
    const QImage image = wnd.Render();
    EXPECT_FALSE(IsWhite(image, 50, 62));
    EXPECT_FALSE(IsWhite(image, 100, 100));
    // One pixel above the outline and a point inside it stay white: the top edge is exact and the
    // rectangle is not filled.
    EXPECT_TRUE(IsWhite(image, 50, 61));
    EXPECT_TRUE(IsWhite(image, 75, 80));

    Release(&wnd, Qt::LeftButton, QPoint(50, 80));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
    EXPECT_EQ(wnd.dlgMask & 0x80, 0);
    EXPECT_FALSE(wnd.view.IsFullView());
    // The 50 dragged pixels now fill the client's 800, so the ratio shrinks to 50/800, a
    // sixteenth.
    EXPECT_DOUBLE_EQ(wnd.view.GetRatioX(), ratio * 50 / 800);
    // The view starts at the mouse's corner (50, 80), not at the grown outline's top of 62.
    EXPECT_EQ(wnd.view.GetOrigin().x, corner.x);
    EXPECT_EQ(wnd.view.GetOrigin().y, corner.y);
    EXPECT_TRUE(IsWhite(wnd.Render(), 50, 62));
}

TEST(MsMgrZoomRect, ANarrowRectangleEndsTheToolWithoutZooming)
{
    RTestWnd wnd;
    const double ratio = wnd.view.GetRatioX();
    PushMsMgrTo(CSbvMsMgr::TypeZoomRect, wnd.stack);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // Grown to the client aspect, a flat rectangle stays 3 pixels wide.
    Move(&wnd, QPoint(103, 101));
    Release(&wnd, Qt::LeftButton, QPoint(103, 101));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
    EXPECT_TRUE(wnd.view.IsFullView());
    EXPECT_DOUBLE_EQ(wnd.view.GetRatioX(), ratio);
}

TEST(MsMgrMultSelRect, TheDraggedRectangleGoesToTheEditorInDrawingPixels)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    // The rectangle expected below is doubled from window pixels, so the test stops here if the
    // zoom did not take.
    ASSERT_DOUBLE_EQ(wnd.view.GetRatioX(), 2.0) << wnd.width();
    tooltest::RTestEditor editor;
    wnd.editor = &editor;
    PushMsMgrTo(CSbvMsMgr::TypeMultSelRect, wnd.stack);
    Press(&wnd, Qt::LeftButton, QPoint(60, 50));
    EXPECT_TRUE(wnd.captured);
    Move(&wnd, QPoint(20, 90));
    // This corner was touched by neither the press nor the mouse; it is drawn only if the outline
    // combines both points.
    EXPECT_FALSE(IsWhite(wnd.Render(), 20, 50));
    Release(&wnd, Qt::LeftButton, QPoint(20, 90));
    ASSERT_EQ(editor.selections.size(), 1u);
    // Dragging right to left still gives an ordered rectangle: (60, 50) to (20, 90) becomes 20,
    // 50, 60, 90 and doubles at zoom 2.
    EXPECT_EQ(editor.selections[0], (RECT{40, 100, 120, 180}));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
    EXPECT_FALSE(wnd.captured);
}

TEST(MsMgrMultSelRect, ARightPressDuringTheDragPansInsteadOfSelecting)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    tooltest::RTestEditor editor;
    wnd.editor = &editor;
    PushMsMgrTo(CSbvMsMgr::TypeMultSelRect, wnd.stack);
    Press(&wnd, Qt::LeftButton, QPoint(60, 50));
    Move(&wnd, QPoint(90, 90));
    // The right press ends the selection tool and starts a pan in its place, so the bottom tool is
    // directly below and the dialog bit is free again.
    Press(&wnd, Qt::RightButton, QPoint(90, 90));
    ASSERT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    EXPECT_TRUE(wnd.stack.Top()->IsDragging());
    EXPECT_EQ(wnd.stack.Top()->GetNext()->GetType(), CSbvMsMgr::TypeDflt);
    EXPECT_EQ(wnd.dlgMask & 0x80, 0);
    Release(&wnd, Qt::LeftButton, QPoint(90, 90));
    Release(&wnd, Qt::RightButton, QPoint(90, 90));
    EXPECT_TRUE(editor.selections.empty());
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}

TEST(MsMgrPSrchPat, ATooSmallPatternRectangleIsRefusedAndTheToolStays)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    RRecordedRects rects;
    RMsgBoxRecorder recorder;
    PushMsMgrTo(CSbvMsMgr::TypePSrchPat, wnd.stack);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // Only 7 pixels wide but 20 high: one short side is enough for the refusal.
    Move(&wnd, QPoint(107, 120));
    Release(&wnd, Qt::LeftButton, QPoint(107, 120));
    ASSERT_EQ(recorder.Texts().size(), 1);
    EXPECT_EQ(recorder.Texts()[0], QStringLiteral("Click down and drag a rectangle around the pattern.\n\n"
                                                  "Pattern rectangle must be at least 8 by 8 pixels"));
    EXPECT_TRUE(wnd.posted.empty());
    EXPECT_TRUE(rects.pattern.empty());
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypePSrchPat);

    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // Exactly 8 by 8 passes, with the size taken as right minus left. The same tool accepts this
    // second try, and without a move the release point alone sets the corner.
    Release(&wnd, Qt::LeftButton, QPoint(108, 108));
    ASSERT_EQ(rects.pattern.size(), 1u);
    EXPECT_EQ(rects.pattern[0], (RECT{100, 100, 108, 108}));
    ASSERT_EQ(wnd.posted.size(), 1u);
    EXPECT_EQ(wnd.posted[0], std::make_pair(1134, 3));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}

TEST(MsMgrPtSymDrag, APointSymbolRectangleNeedsSixteenPixels)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    RMsgBoxRecorder recorder;
    PushMsMgrTo(CSbvMsMgr::TypePtSymDrag, wnd.stack);
    Press(&wnd, Qt::LeftButton, QPoint(10, 10));
    // 25 - 10 = 15 pixels wide, one short of the limit, while the height of 30 would do.
    Release(&wnd, Qt::LeftButton, QPoint(25, 40));
    ASSERT_EQ(recorder.Texts().size(), 1);
    EXPECT_TRUE(recorder.Texts()[0].endsWith(QStringLiteral("must be at least 16 by 16 pixels")));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypePtSymDrag);
}

TEST(MsMgrPSrchVw, ASmallSearchAreaIsIgnoredSilentlyAndTheHintClosesOnSuccess)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    RRecordedRects rects;
    RMsgBoxRecorder recorder;
    auto* tool = static_cast<CSbvMsMgrPSrchVw*>(PushMsMgrTo(CSbvMsMgr::TypePSrchVw, wnd.stack));
    // The limit works on width plus height: 20 + 20 = 40 is still ignored, 21 + 20 = 41 is
    // accepted.
    tool->SetMinSize(40);
    EXPECT_EQ(rects.hints, 1);
    Press(&wnd, Qt::LeftButton, QPoint(10, 10));
    Release(&wnd, Qt::LeftButton, QPoint(30, 30));
    EXPECT_TRUE(recorder.Texts().isEmpty());
    EXPECT_TRUE(rects.area.empty());
    EXPECT_EQ(wnd.stack.Top(), tool);

    Press(&wnd, Qt::LeftButton, QPoint(10, 10));
    Release(&wnd, Qt::LeftButton, QPoint(31, 30));
    ASSERT_EQ(rects.area.size(), 1u);
    EXPECT_EQ(rects.hints, 0);
    EXPECT_EQ(wnd.posted.back(), std::make_pair(1134, 1));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}
