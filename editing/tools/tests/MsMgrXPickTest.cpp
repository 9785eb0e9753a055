// The crosshair tools that report to an owner, driven with real mouse events: the comparison
// alignment's drags, clicks and anchor line, the extension move's answers, buttons, cancel and
// tip, the drawing link's picked point and the review's double clicks.
#include "editing/tools/MsMgrXPick.h"
#include "editing/tools/tests/ToolTestWnd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using tooltest::Move;
using tooltest::Press;
using tooltest::Release;
using tooltest::RTestWnd;

namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class PickTools : public FreshPrefsTest {};

// The caller must pass the type number that belongs to T, as the cast gives null for another
// class. The stack owns the tool, so the reference is good only until the tool leaves it.
template <class T>
T& PushTool(RTestWnd& wnd, int type)
{
    auto* tool = dynamic_cast<T*>(PushMsMgrTo(type, wnd.stack));
    EXPECT_NE(tool, nullptr);
    return *tool;
}

void ExpectPt(POINT p, int x, int y, const char* what)
{
    EXPECT_EQ(p.x, x) << what;
    EXPECT_EQ(p.y, y) << what;
}

// One reported step of a drag: from the previous point to the current one, and whether it rotates
// instead of shifting.
struct RDrag {
    POINT last;
    POINT now;
    bool rotate;
};

// Plays the alignment dialog. Its pick flag decides whether the tool reports a drag step by step
// or a single click at the release.
class RTestAlign : public RDwgCmpAlign {
public:
    bool IsPickMode() const override { return pick; }
    void TwoPointClick(POINT img) override { clicks.push_back(img); }
    void Drag(POINT last, POINT now, bool rotate) override { drags.push_back({last, now, rotate}); }

    bool pick = false;
    std::vector<POINT> clicks;
    std::vector<RDrag> drags;
};

}  // namespace

TEST_F(PickTools, ComparisonDragsReportEachStepInImagePixelsAndTheToolStays)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    RTestAlign dialog;
    auto& tool = PushTool<CSbvMsMgrXDwgCmp>(wnd, CSbvMsMgr::TypeXDwgCmp);
    tool.SetDialog(&dialog);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    Move(&wnd, QPoint(110, 100));
    Move(&wnd, QPoint(110, 105));
    Move(&wnd, QPoint(112, 105));
    Release(&wnd, Qt::LeftButton, QPoint(112, 105), Qt::ShiftModifier);
    // Three moves and the release. Each step starts where the one before ended, so the steps add
    // up to the whole drag.
    ASSERT_EQ(dialog.drags.size(), 4u);
    ExpectPt(dialog.drags[0].last, 200, 200, "first from");
    ExpectPt(dialog.drags[0].now, 220, 200, "first to");
    ExpectPt(dialog.drags[1].last, 220, 200, "second from");
    ExpectPt(dialog.drags[1].now, 220, 210, "second to");
    EXPECT_FALSE(dialog.drags[1].rotate);
    // The release is reported even though the mouse did not move since the last step: 112 * 2 =
    // 224 and 105 * 2 = 210 on both ends.
    ExpectPt(dialog.drags[3].last, 224, 210, "release from");
    ExpectPt(dialog.drags[3].now, 224, 210, "release");
    // Shift was held for the release only, so the key is read from each event and not remembered
    // from the press.
    EXPECT_TRUE(dialog.drags[3].rotate);
    EXPECT_TRUE(dialog.clicks.empty());
    EXPECT_EQ(wnd.stack.Top(), &tool);

    // During a two-point step only the release counts, as a click.
    dialog.pick = true;
    Press(&wnd, Qt::LeftButton, QPoint(50, 60));
    Move(&wnd, QPoint(55, 60));
    Release(&wnd, Qt::LeftButton, QPoint(55, 61));
    EXPECT_EQ(dialog.drags.size(), 4u);
    ASSERT_EQ(dialog.clicks.size(), 1u);
    ExpectPt(dialog.clicks[0], 110, 122, "click");
    EXPECT_EQ(wnd.stack.Top(), &tool);
}

TEST_F(PickTools, ARightPressDuringAComparisonDragPansAndTheDialogHearsNoMore)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    RTestAlign dialog;
    auto& tool = PushTool<CSbvMsMgrXDwgCmp>(wnd, CSbvMsMgr::TypeXDwgCmp);
    tool.SetDialog(&dialog);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    Press(&wnd, Qt::RightButton, QPoint(100, 100));
    // The right press ends the tool's own drag before the pan starts. The moves and releases that
    // follow go to the pan, and the dialog does not even get a closing step.
    EXPECT_FALSE(tool.IsDragging());
    ASSERT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    Move(&wnd, QPoint(120, 100));
    Release(&wnd, Qt::RightButton, QPoint(120, 100));
    Release(&wnd, Qt::LeftButton, QPoint(120, 100));
    EXPECT_TRUE(dialog.drags.empty());
    EXPECT_TRUE(dialog.clicks.empty());
    // The pan ended with its buttons; the comparison tool is back on top.
    EXPECT_EQ(wnd.stack.Top(), &tool);
}

TEST_F(PickTools, TheComparisonAnchorDrawsALineToTheMouseUntilCleared)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    auto& tool = PushTool<CSbvMsMgrXDwgCmp>(wnd, CSbvMsMgr::TypeXDwgCmp);
    // Puts the mouse level with the anchor, so that a line along y 100 would be the first one
    // shown.
    Move(&wnd, QPoint(300, 100));
    const POINT anchor{100, 100};
    tool.SetAnchor(&anchor);
    EXPECT_TRUE(tool.IsFeedbackShown());
    // The line follows the mouse without a button held.
    Move(&wnd, QPoint(300, 200));
    QImage shot = wnd.Render();
    // 0xFF7FFF drawn by XOR over white.
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(0x00, 0x80, 0x00));
    // The middle of the earlier level line: it has to be wiped when the mouse moves on.
    EXPECT_EQ(shot.pixelColor(200, 100), QColor(Qt::white));
    tool.SetAnchor(nullptr);
    EXPECT_FALSE(tool.IsFeedbackShown());
    EXPECT_FALSE(tool.HasAnchor());
    Move(&wnd, QPoint(310, 200));
    shot = wnd.Render();
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(Qt::white));
}

namespace {

// A move manager with set answers that records what the tool hands it.
class RTestMove : public RExtMoveMgr {
public:
    // The return value says whether the tool may start its own drag. On a button it is false and
    // the magnifier is turned off for this press.
    bool OnLButtonDown(POINT dwg, int& result, int& noMagnifier) override
    {
        downs.push_back(dwg);
        result = downResult;
        noMagnifier = onButton ? 1 : 0;
        return !onButton;
    }
    // Answers 1 by default, which makes the tool leave the stack after the release.
    bool OnLButtonUp(POINT dwg, int& result) override
    {
        ups.push_back(dwg);
        result = upResult;
        return true;
    }
    bool OnMouseMove(POINT dwg, int& result) override
    {
        moves.push_back(dwg);
        result = -1;
        return true;
    }
    bool OnRButtonDown(POINT, int& result) override
    {
        result = -1;
        return true;
    }
    // Counts the click as a menu request; with false and -1 the tool stays on the stack.
    bool OnRButtonUp(POINT, int& result) override
    {
        ++menus;
        result = -1;
        return false;
    }
    void Cancel() override { ++cancels; }
    // An empty tip answers false, so a test that sets no tip gets no text drawn.
    bool GetTipText(QString& text) const override
    {
        text = tip;
        return !tip.isEmpty();
    }

    bool onButton = false;
    int downResult = -1;
    int upResult = 1;
    int cancels = 0;
    int menus = 0;
    QString tip;
    std::vector<POINT> downs;
    std::vector<POINT> ups;
    std::vector<POINT> moves;
};

// The extension move tool over a window at zoom 2, reporting to the manager.
CSbvMsMgrXExtMove& PushMove(RTestWnd& wnd, RTestMove& mgr)
{
    // At zoom 2 window and drawing pixels differ, so a point handed over without conversion shows
    // up in the checks.
    wnd.SetZoom(2.0);
    auto& tool = PushTool<CSbvMsMgrXExtMove>(wnd, CSbvMsMgr::TypeXExtMove);
    tool.SetMoveMgr(&mgr);
    return tool;
}

}  // namespace

TEST_F(PickTools, AnExtensionDragGoesToTheManagerInDrawingPixelsAndItsAnswerEndsTheTool)
{
    // The magnifier is always on here, so its absence in the first press can only come from the
    // manager's answer.
    GetAppPrefs()->WriteInt(RPref::XHair_Always, 1);
    RTestWnd wnd;
    RTestMove mgr;
    auto& tool = PushMove(wnd, mgr);

    // A press on one of the manager's buttons: no drag of the tool's own and no magnifier.
    mgr.onButton = true;
    mgr.downResult = 0;
    Press(&wnd, Qt::LeftButton, QPoint(40, 30));
    ASSERT_EQ(mgr.downs.size(), 1u);
    ExpectPt(mgr.downs[0], 80, 60, "button press");
    EXPECT_FALSE(tool.IsDragging());
    EXPECT_FALSE(wnd.magnifier);
    Release(&wnd, Qt::LeftButton, QPoint(40, 30));
    // Since the press started no drag, its release is not passed on to the manager either.
    EXPECT_TRUE(mgr.ups.empty());
    EXPECT_EQ(wnd.stack.Top(), &tool);

    // A press elsewhere drags with the magnifier; the manager's 1 at the release ends the tool.
    mgr.onButton = false;
    mgr.downResult = -1;
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(tool.IsDragging());
    EXPECT_TRUE(wnd.magnifier);
    Move(&wnd, QPoint(105, 100));
    ASSERT_FALSE(mgr.moves.empty());
    ExpectPt(mgr.moves.back(), 210, 200, "move");
    Release(&wnd, Qt::LeftButton, QPoint(105, 101));
    ASSERT_EQ(mgr.ups.size(), 1u);
    ExpectPt(mgr.ups[0], 210, 202, "release");
    EXPECT_FALSE(wnd.magnifier);
    // The tool has left the stack, so the reference to it must not be used from here on.
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}

TEST_F(PickTools, ARightPressDuringAnExtensionDragCancelsItAndPans)
{
    RTestWnd wnd;
    RTestMove mgr;
    auto& tool = PushMove(wnd, mgr);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    ASSERT_TRUE(tool.IsDragging());
    Press(&wnd, Qt::RightButton, QPoint(100, 100));
    // The manager is told exactly once, so it can drop the move. The releases that follow end the
    // pan and never reach it as the end of a drag.
    EXPECT_EQ(mgr.cancels, 1);
    EXPECT_FALSE(tool.IsDragging());
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    Release(&wnd, Qt::RightButton, QPoint(100, 100));
    Release(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(mgr.ups.empty());
    EXPECT_EQ(wnd.stack.Top(), &tool);

    // A right click alone is the manager's menu; the tool stays.
    Press(&wnd, Qt::RightButton, QPoint(60, 60));
    Release(&wnd, Qt::RightButton, QPoint(60, 60));
    EXPECT_EQ(mgr.menus, 1);
    EXPECT_EQ(wnd.stack.Top(), &tool);
}

namespace {

// The columns of the image where dark-blue text was drawn.
std::pair<int, int> BlueColumns(const QImage& image)
{
    // Start values that the first match replaces. Without one the result is (width, -1), so a
    // negative second value means that no text was found.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blue has to lead both other channels by more than 60. White and grey have equal
            // channels and drop out, as do faint edge pixels.
            if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

QImage DrawTip(CSbvMsMgrXExtMove& tool, RTestWnd& wnd, const RECT* clip)
{
    // The same size as the magnifier rectangles in the test, so image columns equal magnifier
    // columns.
    QImage image(125, 125, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter is handed over in XOR mode, yet the text has to come out dark blue on the white
    // image.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    tool.DrawTracking(painter, wnd.view, 0, clip);
    return image;
}

}  // namespace

TEST_F(PickTools, TheExtensionTipShowsInTheMagnifierOnlyAndKeepsToTheScreen)
{
    RTestWnd wnd;
    RTestMove mgr;
    mgr.tip = QStringLiteral("45.0°");
    auto& tool = PushMove(wnd, mgr);
    const RECT clip{0, 0, 125, 125};
    // Without a clip rectangle the drawing is for the window itself, and there the tip must not
    // appear.
    EXPECT_EQ(BlueColumns(DrawTip(tool, wnd, nullptr)).second, -1);

    wnd.magnifier = true;
    wnd.magnifierRect = {10, 10, 135, 135};
    const auto left = BlueColumns(DrawTip(tool, wnd, &clip));
    ASSERT_GE(left.second, 0);
    // The text begins within the first 10 columns and ends before the middle, 125 / 2 = 62.
    EXPECT_LT(left.first, 10);
    EXPECT_LT(left.second, 62);

    // Past the screen's left edge the text stands against the right edge instead.
    wnd.magnifierRect = {-20, 10, 105, 135};
    const auto right = BlueColumns(DrawTip(tool, wnd, &clip));
    EXPECT_GT(right.first, 62);
    EXPECT_GT(right.second, 115);
}

namespace {

class RTestLink : public RHLnkPick {
public:
    void PlaceBackLink(POINT wnd) override { points.push_back(wnd); }
    std::vector<POINT> points;
};

// Its answer decides how far a double click travels: a hit stops at the review, a miss goes on
// down the stack.
class RTestReview : public RPSrchReview {
public:
    bool ClickOnDrawing(POINT dwg) override
    {
        clicks.push_back(dwg);
        return hit;
    }
    bool hit = true;
    std::vector<POINT> clicks;
};

}  // namespace

TEST_F(PickTools, TheLinkToolHandsThePickedPointToItsHintAndEnds)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    RTestLink hint;
    // No reference is kept, because the release below removes the tool.
    PushTool<CSbvMsMgrXHLnk>(wnd, CSbvMsMgr::TypeXHLnk).SetHint(&hint);
    Press(&wnd, Qt::LeftButton, QPoint(50, 60));
    Move(&wnd, QPoint(51, 61));
    Release(&wnd, Qt::LeftButton, QPoint(51, 61));
    ASSERT_EQ(hint.points.size(), 1u);
    // Window pixels, unlike the other pick tools: at zoom 2 a converted point would be (102, 122).
    ExpectPt(hint.points[0], 51, 61, "picked");
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);

    // A release without its press ends the tool without a pick.
    PushTool<CSbvMsMgrXHLnk>(wnd, CSbvMsMgr::TypeXHLnk).SetHint(&hint);
    // Sent straight to the stack, since this newly pushed tool must see a release with no press
    // before it.
    DispatchMsMgr(wnd.stack, EvLButtonUp, 0, 70, 70);
    EXPECT_EQ(hint.points.size(), 1u);
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}

TEST_F(PickTools, ReviewDoubleClicksGoToTheReviewAndMissesReachTheWindow)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    RTestReview review;
    auto& tool = PushTool<CSbvMsMgrXPSrchRvw>(wnd, CSbvMsMgr::TypeXPSrchRvw);
    tool.SetReview(&review);
    DispatchMsMgr(wnd.stack, EvLButtonDblClk, 0, 30, 40);
    ASSERT_EQ(review.clicks.size(), 1u);
    // The review gets drawing pixels: (30, 40) doubles to (60, 80).
    ExpectPt(review.clicks[0], 60, 80, "hit");
    EXPECT_TRUE(wnd.dblClicks.empty());

    review.hit = false;
    DispatchMsMgr(wnd.stack, EvLButtonDblClk, 0, 31, 41);
    EXPECT_EQ(review.clicks.size(), 2u);
    // The miss passed through to the bottom tool, which hands double clicks to the window.
    EXPECT_EQ(wnd.dblClicks.size(), 1u);

    // Clicks keep the tool until the review pops it.
    Press(&wnd, Qt::LeftButton, QPoint(30, 40));
    Release(&wnd, Qt::LeftButton, QPoint(30, 40));
    EXPECT_EQ(wnd.stack.Top(), &tool);
    // The owner ends this tool; no click of the user does.
    PopMsMgrFrom(wnd.stack);
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDflt);
}
