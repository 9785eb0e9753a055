// The measuring tool with real mouse events: snapped points handed to the editor (polar angles,
// a line of the PDF page), the drag threshold, the context menu, the rubber-band pen under XOR,
// the delayed magnifier and a lost release.
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "editing/snap/SnapDraw.h"
#include "editing/snap/SnapMgr.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "editing/tools/tests/ToolTestEditor.h"
#include "editing/tools/tests/ToolTestWnd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QImage>

#include <gtest/gtest.h>

using tooltest::Move;
using tooltest::Press;
using tooltest::Release;
using tooltest::RTestEditor;
using tooltest::RTestWnd;

namespace {

// Gives each test an editor that records what the measuring tool reports and answers its questions
// about snapping, the PDF page and the rubber band.
class MeasuringTool : public FreshPrefsTest {
protected:
    // The editor's measuring tool over a window at the zoom.
    CSbvMsMgrXDoxEd& Attach(RTestWnd& wnd, double ratio)
    {
        // Zoom and editor are set before the push, so the tool finds both from its first moment on
        // the stack.
        wnd.SetZoom(ratio);
        wnd.editor = &editor;
        auto* tool = dynamic_cast<CSbvMsMgrXDoxEd*>(PushMsMgrTo(CSbvMsMgr::TypeXDoxEd, wnd.stack));
        EXPECT_NE(tool, nullptr);
        return *tool;
    }

    // A fixture member outlives the windows, which are locals of the test bodies, so the window's
    // plain pointer to it stays valid while tools are being torn down.
    RTestEditor editor;
};

// The label tells which point failed, since a failure is reported at the lines in here and not at
// the caller's.
void ExpectPt(POINT p, int x, int y, const char* what)
{
    EXPECT_EQ(p.x, x) << what;
    EXPECT_EQ(p.y, y) << what;
}

}  // namespace

TEST_F(MeasuringTool, AFortyDegreeRubberBandSnapsOntoFortyFive)
{
    RTestWnd wnd;
    editor.snapMode = SnapPolar;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    tool.SetAnchor(100, 200);
    // 100 right and 84 up from the anchor: 40 degrees.
    Press(&wnd, Qt::LeftButton, QPoint(200, 116));
    ASSERT_EQ(editor.presses.size(), 1u);
    // Snapping keeps x and corrects y: 100 to the right of the anchor, the 45 degree ray is 100
    // up, so y goes from 116 to 200 - 100 = 100.
    ExpectPt(editor.presses[0], 200, 100, "press");
    EXPECT_TRUE(tool.IsDragging());
    Move(&wnd, QPoint(201, 117));
    ASSERT_FALSE(editor.drags.empty());
    // Each move is snapped afresh from the anchor: 101 to the right needs 101 up, and 200 - 101 =
    // 99.
    ExpectPt(editor.drags.back(), 201, 99, "drag");
    Release(&wnd, Qt::LeftButton, QPoint(200, 116));
    ASSERT_EQ(editor.releases.size(), 1u);
    ExpectPt(editor.releases[0], 200, 100, "release");
    EXPECT_FALSE(tool.IsDragging());
    // The tool stays for the next point.
    EXPECT_EQ(wnd.stack.Top(), &tool);

    // Without polar snapping the point stays where it was pressed.
    editor.snapMode = SnapNone;
    // The changed mode counts from the next press on, without pushing the tool again.
    Press(&wnd, Qt::LeftButton, QPoint(200, 116));
    ExpectPt(editor.presses.back(), 200, 116, "no snap");
    // With snapping off there is no snap manager, so users of this getter have to expect null.
    EXPECT_EQ(tool.GetSnapMgr(), nullptr);
    Release(&wnd, Qt::LeftButton, QPoint(200, 116));
}

TEST_F(MeasuringTool, APointNearALineOfThePdfPageSnapsOntoIt)
{
    const QString path = vrnotest::MakeTempFolder("pdf") + "/line.pdf";
    // A black horizontal line one point wide, from (100, 700) to (300, 700). PDF coordinates count
    // upwards from the bottom of the page, so it lies 92 points below the top edge.
    ASSERT_TRUE(vrnotest::WriteFile(path, imgtest::OnePagePdf(612, 792, "1 w 0 G 100 700 m 300 700 l S")));
    RTestWnd wnd(path, 800, 600);
    auto* pdf = dynamic_cast<CSorbelImgPdf*>(wnd.dwg.GetImg());
    ASSERT_NE(pdf, nullptr);
    ASSERT_TRUE(pdf->HasVectorPaths());
    editor.pdf = pdf;
    editor.snapMode = SnapPtLine;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 2.0);
    // The middle of the line, far from its ends, so that the snap has to find the line itself and
    // not an end point.
    const POINT lineDwg = pdf->PointsToPixels(200, 700);
    const POINT lineWnd = wnd.view.DwgToWnd(lineDwg);
    // At zoom 2 this is 6 drawing pixels to the right of the point and 16 below the line. The snap
    // removes the 16 and keeps the 6.
    Press(&wnd, Qt::LeftButton, QPoint(lineWnd.x + 3, lineWnd.y + 8));
    ASSERT_EQ(editor.presses.size(), 1u);
    // Two pixels of tolerance absorb the rounding between page points, drawing pixels and window
    // pixels.
    EXPECT_NEAR(editor.presses[0].y, lineDwg.y, 2);
    EXPECT_NEAR(editor.presses[0].x, lineDwg.x + 6, 2);
    ASSERT_NE(tool.GetSnapMgr(), nullptr);
    EXPECT_EQ(tool.GetSnapMgr()->GetMode(), SnapPtLine);
    Release(&wnd, Qt::LeftButton, QPoint(lineWnd.x + 3, lineWnd.y + 8));
    EXPECT_NEAR(editor.releases.back().y, lineDwg.y, 2);

    // Far from every path the point is the pressed one.
    Press(&wnd, Qt::LeftButton, QPoint(20, 20));
    ExpectPt(editor.presses.back(), 40, 40, "far");
    Release(&wnd, Qt::LeftButton, QPoint(20, 20));
}

TEST_F(MeasuringTool, MovesBelowTheDragThresholdAreSwallowed)
{
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // Set while the button is down, because a release clears the threshold.
    tool.SetDragThreshold(6);
    // The distance is the sum of both directions: 3 + 2 = 5 stays below 6 and is swallowed, while
    // 4 + 2 = 6 in the next move is reported.
    Move(&wnd, QPoint(103, 102));
    EXPECT_TRUE(editor.drags.empty());
    Move(&wnd, QPoint(104, 102));
    EXPECT_EQ(editor.drags.size(), 1u);
    Release(&wnd, Qt::LeftButton, QPoint(104, 102));
    // Cleared by the release: the next drag reports its first move.
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    Move(&wnd, QPoint(101, 100));
    EXPECT_EQ(editor.drags.size(), 2u);
    Release(&wnd, Qt::LeftButton, QPoint(101, 100));
}

TEST_F(MeasuringTool, ARightClickOpensTheMenuButARightPressWithTheLeftHeldPans)
{
    RTestWnd wnd;
    Attach(wnd, 1.0);
    Press(&wnd, Qt::RightButton, QPoint(30, 40));
    Release(&wnd, Qt::RightButton, QPoint(35, 45));
    ASSERT_EQ(editor.menus.size(), 1u);
    // The menu opens where the button came up, not where it went down, and in screen coordinates.
    const QPoint screen = wnd.mapToGlobal(QPoint(35, 45));
    ExpectPt(editor.menus[0], screen.x(), screen.y(), "menu");

    Press(&wnd, Qt::LeftButton, QPoint(30, 40));
    Press(&wnd, Qt::RightButton, QPoint(30, 40));
    ASSERT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    EXPECT_TRUE(wnd.stack.Top()->IsDragging());
    // This release belongs to the pan, so it must not open a second menu; the measuring tool was
    // waiting below and returns to the top.
    Release(&wnd, Qt::RightButton, QPoint(30, 40));
    Release(&wnd, Qt::LeftButton, QPoint(30, 40));
    EXPECT_EQ(editor.menus.size(), 1u);
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeXDoxEd);
}

TEST_F(MeasuringTool, TheRubberBandShowsTheSetColourUnderXor)
{
    ASSERT_EQ(GetAppPrefs()->WriteStr(RPref::DwgView_RBandColor, QStringLiteral("0000FF")), 0);
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    int width = 0;
    // The setting is read as a COLORREF, where 0000FF is red. The pen holds its inverse, 0xFFFFFF
    // ^ 0x0000FF = 0xFFFF00, so that XOR over white paper gives red again.
    EXPECT_EQ(tool.GetTrackPen(width), COLORREF(0x00FFFF00));
    EXPECT_EQ(width, 1);

    std::unique_ptr<CSbvSnapDrawPts> drawer = CreateSnapDraw(tool, 0, false);
    drawer->AddPt(100, 300, false);
    tool.SetDrawer(std::move(drawer));
    // Keeps the band on show without a pressed button; the moves below are made with no button
    // down.
    tool.SetKeepFeedback(true);
    ASSERT_TRUE(tool.IsFeedbackShown());
    Move(&wnd, QPoint(500, 300));
    QImage image = wnd.Render();
    EXPECT_EQ(image.pixelColor(300, 300), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(300, 310), QColor(Qt::white));

    // A measurement whose trace gives the rubber band its colour.
    editor.rubber = COLORREF(0x0000FF00);
    Move(&wnd, QPoint(500, 340));
    image = wnd.Render();
    // The band now runs from (100, 300) to (500, 340), so its middle is at (300, 320).
    EXPECT_EQ(image.pixelColor(300, 320), QColor(0, 255, 0));
    // The old segment went with the move.
    EXPECT_EQ(image.pixelColor(300, 300), QColor(Qt::white));

    tool.ResetTracking();
    EXPECT_FALSE(tool.IsFeedbackShown());
    EXPECT_EQ(wnd.Render().pixelColor(300, 320), QColor(Qt::white));
}

TEST_F(MeasuringTool, TheMagnifierWaitsForTheMouseToRest)
{
    CSbvPrefs* prefs = GetAppPrefs();
    prefs->WriteInt(RPref::XHair_Zoom, 100);
    prefs->WriteInt(RPref::XHair_Delay, 5);
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 2.0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // The setting is a percentage: 100 becomes a ratio of 1.0, which the view's 2.0 exceeds.
    EXPECT_DOUBLE_EQ(tool.GetZoomThreshold(), 1.0);
    EXPECT_FALSE(wnd.magnifier);
    // Counted before the lookup below, since indexing the map would itself create a missing entry.
    ASSERT_EQ(wnd.timers.count(CSbvMsMgrX::kTimerMagnifier), 1u);
    // The stored delay is multiplied by 100: 5 gives 500.
    EXPECT_EQ(wnd.timers[CSbvMsMgrX::kTimerMagnifier], 500);
    // Emptied so that the next check can only find a timer that the move itself started.
    wnd.timers.clear();
    Move(&wnd, QPoint(110, 100));
    // Restarted with the full delay.
    EXPECT_EQ(wnd.timers[CSbvMsMgrX::kTimerMagnifier], 500);
    // The timer event is delivered by hand, so the test does not wait. The tool shows the
    // magnifier and stops the timer.
    DispatchMsMgr(wnd.stack, EvTimer, CSbvMsMgrX::kTimerMagnifier, 0, 0);
    EXPECT_TRUE(wnd.magnifier);
    EXPECT_TRUE(tool.IsMagnifierShown());
    EXPECT_EQ(wnd.timers.count(CSbvMsMgrX::kTimerMagnifier), 0u);
    Release(&wnd, Qt::LeftButton, QPoint(110, 100));
    EXPECT_FALSE(wnd.magnifier);

    // Without a delay the magnifier appears during the press itself; the new value is picked up at
    // that press.
    prefs->WriteInt(RPref::XHair_Delay, 0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(wnd.magnifier);
    Release(&wnd, Qt::LeftButton, QPoint(100, 100));

    // At full size the zoom condition fails and nothing shows.
    wnd.SetZoom(1.0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_FALSE(wnd.magnifier);
    Release(&wnd, Qt::LeftButton, QPoint(100, 100));
}

TEST_F(MeasuringTool, AReplacedSettingsObjectGivesTheMagnifierAndThePenItsOwnValues)
{
    CSbvPrefs* prefs = GetAppPrefs();
    prefs->WriteInt(RPref::XHair_Zoom, 100);
    prefs->WriteInt(RPref::XHair_Delay, 5);
    prefs->WriteInt(RPref::XHair_Always, 0);
    prefs->WriteStr(RPref::DwgView_RBandColor, QStringLiteral("0000FF"));
    // Kept to show later that the write count alone cannot reveal the exchange of the object.
    const int oldWrites = prefs->GetWriteCount();
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 2.0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    EXPECT_FALSE(wnd.magnifier);
    EXPECT_EQ(wnd.timers[CSbvMsMgrX::kTimerMagnifier], 500);
    Release(&wnd, Qt::LeftButton, QPoint(100, 100));
    int width = 0;
    EXPECT_EQ(tool.GetTrackPen(width), COLORREF(0x00FFFF00));

    // Another user's settings replace the object; it has written less than the old one.
    ClearUserPrefs();
    CSbvPrefs* next = GetAppPrefs();
    next->WriteInt(RPref::XHair_Always, 1);
    next->WriteStr(RPref::DwgView_RBandColor, QStringLiteral("00FF00"));
    // The premise of the test: the new object's count is not higher, so a tool that waited for a
    // growing count would go on using the old values.
    ASSERT_LE(next->GetWriteCount(), oldWrites);
    wnd.timers.clear();
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    // Always on, and no delay: the old object's delay is not kept.
    EXPECT_TRUE(wnd.magnifier);
    EXPECT_EQ(wnd.timers.count(CSbvMsMgrX::kTimerMagnifier), 0u);
    Release(&wnd, Qt::LeftButton, QPoint(100, 100));
    // 00FF00 is green; inverted for XOR, 0xFFFFFF ^ 0x00FF00 = 0xFF00FF.
    EXPECT_EQ(tool.GetTrackPen(width), COLORREF(0x00FF00FF));
}

TEST_F(MeasuringTool, ALostReleaseEndsTheDragAndTheToolStays)
{
    // At zoom 1 the magnifier would not show under the zoom condition, so it is switched to always
    // on.
    GetAppPrefs()->WriteInt(RPref::XHair_Always, 1);
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    Press(&wnd, Qt::LeftButton, QPoint(100, 100));
    ASSERT_TRUE(tool.IsMagnifierShown());
    // The magnifier took the mouse away: the release never reaches the tools.
    wnd.dropReleases = true;
    Release(&wnd, Qt::LeftButton, QPoint(140, 120));
    wnd.dropReleases = false;
    ASSERT_TRUE(tool.IsDragging());
    EXPECT_TRUE(editor.releases.empty());
    // This move arrives with no button held, which tells the tool that the release was lost. It
    // finishes the drag at the move's point, (150, 130), not at (140, 120) where the button came
    // up.
    Move(&wnd, QPoint(150, 130));
    EXPECT_FALSE(tool.IsDragging());
    EXPECT_FALSE(wnd.magnifier);
    EXPECT_FALSE(wnd.captured);
    ASSERT_EQ(editor.releases.size(), 1u);
    ExpectPt(editor.releases[0], 150, 130, "release");
    EXPECT_EQ(wnd.stack.Top(), &tool);
}

TEST_F(MeasuringTool, TheEditorsRubberBandStartsAtItsPointWhileTheSettingIsOn)
{
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    // The calls go through the tracker interface, which the tool implements, as an editor that
    // knows no tool class would make them.
    RDoxEdTracker& tracker = tool;
    tracker.ShowRubberFrom({100, 300});
    POINT anchor{};
    ASSERT_TRUE(tool.GetAnchor(anchor));
    ExpectPt(anchor, 100, 300, "anchor");
    EXPECT_TRUE(tool.IsFeedbackShown());
    Move(&wnd, QPoint(500, 340));
    EXPECT_NE(wnd.Render().pixelColor(300, 320), QColor(Qt::white));

    tracker.ResetTracking();
    EXPECT_FALSE(tool.GetAnchor(anchor));
    // The editor's answer decides: with the band switched off, the same call shows nothing.
    editor.rband = false;
    tracker.ShowRubberFrom({100, 300});
    EXPECT_FALSE(tool.IsFeedbackShown());
    Move(&wnd, QPoint(500, 341));
    EXPECT_EQ(wnd.Render().pixelColor(300, 320), QColor(Qt::white));
}

TEST_F(MeasuringTool, AMovingRubberBandRepaintsOnlyWhatItCoveredAndCovers)
{
    RTestWnd wnd;
    CSbvMsMgrXDoxEd& tool = Attach(wnd, 1.0);
    RDoxEdTracker& tracker = tool;
    tracker.ShowRubberFrom({100, 300});
    Move(&wnd, QPoint(160, 320));
    // Drops the repaints of the first band, so that only those of the second move are measured.
    wnd.feedbackAreas.clear();
    Move(&wnd, QPoint(180, 340));
    // The old band is taken away and the new one drawn: each repaint holds the band it
    // changes and stays near the two short segments.
    ASSERT_FALSE(wnd.feedbackAreas.empty());
    QRect all;
    for (const QRect& r : wnd.feedbackAreas)
        all |= r;
    EXPECT_TRUE(all.contains(QPoint(100, 300)));
    EXPECT_TRUE(all.contains(QPoint(160, 320)));
    EXPECT_TRUE(all.contains(QPoint(180, 340)));
    // The bands together span x 100 to 180 and y 300 to 340, which is 80 by 40. The 12 leaves room
    // for pen width and rounding; a repaint of the whole window would far exceed it.
    EXPECT_LE(all.width(), 80 + 12) << all.width();
    EXPECT_LE(all.height(), 40 + 12) << all.height();
}
