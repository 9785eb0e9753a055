// Snapping: polar angles from the anchor, vector paths of a generated PDF page (vertex, segment,
// whole segment, polyline runs), the candidates drawn and erased by XOR, and the stored state.
#include "drawing/imaging/PdfPathHit.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "editing/snap/SnapMgr.h"
#include "editing/snap/tests/SnapTestHost.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using snaptest::RTestHost;
using snaptest::RZoomView;

namespace {

// Polar snapping needs only a view, an anchor and the angle flags, so there is no PDF here. With
// the one-to-one view the anchor is also at (100, 100) in the window. Window y grows downwards, so
// a cursor with a smaller y is above the anchor.
class PolarSnap : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.view = &view;
        host.anchor = POINT{100, 100};
    }

    // Builds a new manager for each call, so a result depends only on what the host holds at that
    // moment and not on an earlier snap.
    POINT SnapAt(int x, int y)
    {
        CSbvSnapMgrPolar polar(host);
        return polar.Snap(x, y, false);
    }

    RZoomView view;
    RTestHost host;
};

// angles holds on/off flags, not degrees. The cases use index 0 for the multiples of 90 degrees, 2
// for 22.5, 3 for 30 and 4 for 45.
struct RPolarCase {
    const char* what;
    int angles[5];
    POINT cursor;
    POINT expected;
};

TEST_F(PolarSnap, TurnsTheSegmentToTheNearestAllowedAngle)
{
    // One coordinate of the cursor is kept and the other computed from the angle, the offset
    // losing its fraction. For "lower right 30", dx is 100 and 100 * tan 30 is 57.7, so y becomes
    // 100 + 57 = 157; rounding would give 158. For 67.5 degrees y is kept and x becomes 100 + 41 =
    // 141.
    const RPolarCase cases[] = {
        // 40 degrees up and right: onto the 45-degree line, x kept (k = 3).
        {"40 degrees with 45 on", {1, 0, 0, 0, 1}, {200, 16}, {200, 0}},
        // 50 degrees mirrors to 40, takes 45, and keeps x as well.
        {"50 degrees with 45 on", {1, 0, 0, 0, 1}, {200, -19}, {200, 0}},
        // With only the first angle, every segment lies on 0 or 90 degrees.
        {"only 0, nearly flat", {1, 0, 0, 0, 0}, {200, 80}, {200, 100}},
        {"only 0, nearly upright", {1, 0, 0, 0, 0}, {120, 0}, {100, 0}},
        // 22.5 keeps x (k = 2), 67.5 keeps y (k = 5).
        {"22.5 degrees", {1, 0, 1, 0, 0}, {200, 59}, {200, 59}},
        {"67.5 degrees", {1, 0, 1, 0, 0}, {141, 0}, {141, 0}},
        // Below and left of the anchor: the lower left quadrant, 225 degrees.
        {"lower left 45", {1, 0, 0, 0, 1}, {0, 190}, {0, 200}},
        {"lower right 30", {1, 0, 0, 1, 0}, {200, 160}, {200, 157}},
        // Level with or straight above the anchor: unchanged.
        {"level", {1, 0, 0, 0, 1}, {250, 100}, {250, 100}},
        {"above", {1, 0, 0, 0, 1}, {100, 20}, {100, 20}},
    };
    for (const RPolarCase& c : cases) {
        // Copies all five flags, so no angle stays switched on from the case before.
        std::copy(std::begin(c.angles), std::end(c.angles), host.angles);
        const POINT p = SnapAt(c.cursor.x, c.cursor.y);
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
    }
}

TEST_F(PolarSnap, CtrlInvertsTheStateAndNoAnchorLeavesThePoint)
{
    host.angles[4] = 1;
    host.polar = false;
    // The cursor is 40 degrees above the anchor's level, so y = 0 means snapped to 45 degrees and
    // y = 16 means left alone. Ctrl swaps the two outcomes, whichever way the polar state is set.
    EXPECT_EQ(SnapAt(200, 16).y, 16);
    host.ctrl = true;
    EXPECT_EQ(SnapAt(200, 16).y, 0);
    host.polar = true;
    EXPECT_EQ(SnapAt(200, 16).y, 16);
    host.ctrl = false;
    // Without a last point there is no segment whose angle could be turned, even with polar on.
    host.anchor.reset();
    EXPECT_EQ(SnapAt(200, 16).y, 16);
}

TEST_F(PolarSnap, AnchorIsTakenThroughTheView)
{
    // The anchor (200, 200) in drawing pixels is (100, 100) in a window zoomed out twice.
    RZoomView zoomed(2.0);
    host.view = &zoomed;
    host.anchor = POINT{200, 200};
    host.angles[4] = 1;
    // This tells the two readings of the anchor apart. Taken through the view it is (100, 100),
    // and the cursor snaps to y = 0 as in the 45-degree case. Taken as it stands, (200, 200) would
    // be straight below the cursor and the point would stay at y = 16.
    const POINT p = SnapAt(200, 16);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 0);
}

// Letter page at 300 dpi: a line (100,700)-(300,700) in points, a polyline
// (100,500)-(200,500)-(200,400) then a curve, and a rectangle path in a second figure.
QByteArray VectorPage()
{
    return imgtest::OnePagePdf(612, 792,
                               "1 w 0 G 100 700 m 300 700 l S "
                               "100 500 m 200 500 l 200 400 l 250 350 300 350 300 300 c S "
                               "400 100 m 500 100 l 500 200 l S");
}

class VectorSnap : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = vrnotest::MakeTempFolder("vsnap") + "/page.pdf";
        // These are ASSERTs because a fatal failure in SetUp keeps the test body from running on a
        // page that did not load.
        ASSERT_TRUE(vrnotest::WriteFile(path, VectorPage()));
        ASSERT_TRUE(pdf.OpenPdf(path));
        ASSERT_TRUE(pdf.LoadPage(0));
        ASSERT_TRUE(pdf.HasVectorPaths());
        host.view = &view;
        host.pdf = &pdf;
    }

    // Window point of a page point; the view shows drawing pixels at half size.
    POINT Wnd(float x, float y) const { return view.DwgToWnd(pdf.PointsToPixels(x, y)); }

    // Declared before the host, as the view is, because the host keeps pointers to both.
    CSorbelImgPdf pdf;
    RZoomView view{2.0};
    RTestHost host;
};

TEST_F(VectorSnap, PointNearALineMovesOntoIt)
{
    CSbvSnapMgrPtLine mgr(host);
    const POINT online = Wnd(200, 700);
    // 8 window pixels below the middle of the line, within the 25-pixel tolerance.
    const POINT p = mgr.Snap(online.x + 3, online.y + 8, false);
    EXPECT_TRUE(mgr.IsFound());
    // vertex is 0 for a hit on the segment itself, where the point is projected onto the line: x
    // stays and y moves. The one-pixel tolerance allows for rounding.
    EXPECT_EQ(mgr.GetPathHit().vertex, 0);
    EXPECT_NEAR(p.y, online.y, 1);
    EXPECT_NEAR(p.x, online.x + 3, 1);
    // Near the end the vertex wins.
    const POINT end = Wnd(300, 700);
    // About 6 pixels from the end, so both the segment and the vertex are in reach. The result
    // must equal the end exactly, since a vertex is not projected.
    const POINT v = mgr.Snap(end.x - 4, end.y + 4, false);
    EXPECT_EQ(mgr.GetPathHit().vertex, 1);
    EXPECT_EQ(v.x, end.x);
    EXPECT_EQ(v.y, end.y);
}

TEST_F(VectorSnap, FarFromPathsOrWithoutThePdfThePointStays)
{
    CSbvSnapMgrPtLine mgr(host);
    // The nearest path point is the line's end at (300, 700), about 180 points or 375 window
    // pixels away, far beyond the tolerance.
    const POINT far = Wnd(450, 600);
    const POINT p = mgr.Snap(far.x, far.y, false);
    EXPECT_FALSE(mgr.IsFound());
    EXPECT_EQ(p.x, far.x);
    EXPECT_EQ(p.y, far.y);

    host.pdf = nullptr;
    CSbvSnapMgrPtLine none(host);
    const POINT near = Wnd(200, 701);
    // Pressing is true, so the search is not held back by the rubber band rule; the missing PDF is
    // the reason the point stays.
    EXPECT_EQ(none.Snap(near.x, near.y, true).y, near.y);
}

TEST_F(VectorSnap, PlainMovesSearchOnlyWithTheRubberBand)
{
    // With the rubber band off, a plain move must not search. A press or a drag in progress each
    // makes the search run again, as the next two steps show.
    host.rband = false;
    CSbvSnapMgrPtLine mgr(host);
    const POINT near = Wnd(200, 702);
    EXPECT_EQ(mgr.Snap(near.x, near.y, false).y, near.y);
    EXPECT_FALSE(mgr.IsFound());
    EXPECT_EQ(mgr.Snap(near.x, near.y, true).y, Wnd(200, 700).y);
    host.dragging = true;
    // The snap has to come first: && evaluates left to right, so IsFound reports on this search
    // and not on the one before.
    EXPECT_TRUE(mgr.Snap(near.x, near.y, false).y == Wnd(200, 700).y && mgr.IsFound());
}

TEST_F(VectorSnap, LineSegmentGivesBothEndsAndReverses)
{
    CSbvSnapMgrLineSeg mgr(host);
    const POINT near = Wnd(150, 702);
    const POINT p = mgr.Snap(near.x, near.y, false);
    ASSERT_TRUE(mgr.IsFound());
    // The cursor is well away from both ends, yet the result is an end: this mode returns the
    // first candidate of the segment, not the nearest place on it.
    EXPECT_EQ(p.x, Wnd(100, 700).x);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Snap only searches; the candidates are taken over by the drawing pass. GetCandidates is
    // therefore read after this call.
    mgr.DrawCandidates(painter, view);
    ASSERT_EQ(mgr.GetCandidates().size(), 2u);
    EXPECT_EQ(mgr.GetCandidates()[1].x, Wnd(300, 700).x);
    std::vector<POINT> dwg;
    mgr.GetCandidatesDwg(dwg);
    ASSERT_EQ(dwg.size(), 2u);
    // One window pixel covers two drawing pixels at this zoom, so going through window coordinates
    // can cost up to 2.
    EXPECT_NEAR(dwg[0].x, pdf.PointsToPixels(100, 700).x, 2);
    // Direction can change in two ways. SetReversed turns round the candidates already taken over,
    // while the host's flag below decides which end the next Snap returns.
    mgr.SetReversed(true);
    EXPECT_EQ(mgr.GetCandidates()[0].x, Wnd(300, 700).x);

    host.reversed = true;
    EXPECT_EQ(mgr.Snap(near.x, near.y, false).x, Wnd(300, 700).x);
}

TEST_F(VectorSnap, PolylineTakesTheStraightRunUnderTheCursor)
{
    CSbvSnapMgrPolyline mgr(host);
    // One point, about 2 pixels, to the right of the leg from (200, 500) to (200, 400). The hit is
    // on the second leg, but the snap goes back to the start of the whole run at (100, 500).
    const POINT near = Wnd(201, 450);
    const POINT p = mgr.Snap(near.x, near.y, false);
    ASSERT_TRUE(mgr.IsFound());
    EXPECT_EQ(p.x, Wnd(100, 500).x);
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    mgr.DrawCandidates(painter, view);
    // The run stops where the curve begins.
    ASSERT_EQ(mgr.GetCandidates().size(), 3u);
    // The third point, (200, 400), is both the end of the last straight leg and the start of the
    // curve, so it still belongs to the run.
    EXPECT_EQ(mgr.GetCandidates()[2].y, Wnd(200, 400).y);
}

TEST_F(VectorSnap, CandidatesAreDrawnOnceAndErasedByTheNextPass)
{
    CSbvSnapMgrPtLine mgr(host);
    const POINT end = Wnd(300, 700);
    mgr.Snap(end.x - 3, end.y + 2, false);
    QImage image(640, 480, QImage::Format_RGB32);
    // On black, XOR with the white track colour gives white, and a second XOR gives black again.
    image.fill(Qt::black);
    // Copied before the painter opens. QImage copies on write, so painting on image leaves this
    // one as it was.
    const QImage before = image;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    EXPECT_EQ(mgr.GetPassToggle(), 0);
    mgr.DrawCandidates(painter, view);
    EXPECT_TRUE(mgr.HasCandidates());
    EXPECT_EQ(mgr.GetPassToggle(), 1);
    painter.end();
    // A filled marker of half size 4 in the track colour (white) on the vertex.
    EXPECT_EQ(image.pixel(end.x, end.y), qRgb(255, 255, 255));
    // Half size 4 covers the vertex and 4 pixels to each side. The corner at (+4, -4) is lit and
    // the pixel at +5 is not.
    EXPECT_EQ(image.pixel(end.x + 4, end.y - 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(end.x + 5, end.y), qRgb(0, 0, 0));
    // A later search does not change what the erasing pass draws.
    mgr.Snap(Wnd(150, 700).x, Wnd(150, 700).y + 3, false);
    painter.begin(&image);
    // begin() resets the painter's state, so the raster operation has to be set again; with the
    // default mode the second pass would paint over the marker and not erase it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    mgr.DrawCandidates(painter, view);
    painter.end();
    // The search in between hit the middle of the line. Had the erasing pass used that hit, the
    // old marker would remain and a new one appear, so the whole image is compared.
    EXPECT_EQ(image, before);
    EXPECT_EQ(mgr.GetPassToggle(), 0);
}

TEST(SnapMgr, HollowMarkerDrawsEveryOutlinePixelOnce)
{
    RZoomView view;
    RTestHost host;
    host.view = &view;
    host.cur = {20, 20};
    host.penWidth = 3;  // half size (3 - 1) / 2 + 4 = 5
    CSbvSnapMgrPolar polar(host);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // No Snap comes first: the polar manager draws its outlined marker at the host's cursor.
    polar.DrawCandidates(painter, view);
    painter.end();
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            lit += image.pixel(x, y) == qRgb(255, 255, 255);
    }
    // The square runs from 15 to 25, 11 pixels a side, so its outline has 4 * 10 pixels. A corner
    // drawn twice would cancel itself under XOR and lower the count.
    EXPECT_EQ(lit, 4 * 10);
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));
}

TEST(SnapMgr, ModesOfCommandsManagersAndTheEditor)
{
    RTestHost host;
    EXPECT_EQ(SnapModeForCmd(32897), SnapLineSeg);
    EXPECT_EQ(SnapModeForCmd(32899), SnapPolyline);
    EXPECT_EQ(SnapModeForCmd(32900), SnapPtLine);
    EXPECT_EQ(SnapModeForCmd(32898), SnapPolar);
    EXPECT_EQ(CreateSnapMgr(SnapNone, host), nullptr);
    EXPECT_EQ(CreateSnapMgr(7, host), nullptr);
    host.rband = false;
    // Starts as the opposite of the first expected value. The expected results then alternate from
    // call to call, so a function that failed to set tracks would be noticed.
    bool tracks = true;
    EXPECT_EQ(SnapModeOfMgr(nullptr, host, tracks), SnapNone);
    EXPECT_FALSE(tracks);
    const auto seg = CreateSnapMgr(SnapLineSeg, host);
    EXPECT_EQ(SnapModeOfMgr(seg.get(), host, tracks), SnapLineSeg);
    EXPECT_TRUE(tracks);
    const auto polar = CreateSnapMgr(SnapPolar, host);
    EXPECT_EQ(SnapModeOfMgr(polar.get(), host, tracks), SnapPolar);
    // Polar and the point/line mode follow the rubber band, which is off here; segment and
    // polyline modes track regardless of it.
    EXPECT_FALSE(tracks);
    EXPECT_EQ(SnapModeOfEditor(SnapPolyline, host, tracks), SnapPolyline);
    EXPECT_TRUE(tracks);
    EXPECT_EQ(SnapModeOfEditor(SnapPtLine, host, tracks), SnapPtLine);
    EXPECT_FALSE(tracks);
}

TEST(SnapState, TextsOfTheStoredState)
{
    EXPECT_EQ(FormatSnapState(true, SnapPolar), QStringLiteral("1;Polar"));
    EXPECT_EQ(FormatSnapState(false, SnapLineSeg), QStringLiteral("0;LineSeg"));
    // A mode without a name gives an empty text, not a state with the name left out.
    EXPECT_EQ(FormatSnapState(true, 9), QString());
    struct {
        const char* text;
        bool on;
        int mode;
    } const cases[] = {{"1;Polar", true, SnapPolar},     {"0;Polar", false, SnapPolar},
                       {"1;Polyline", true, SnapPolyline}, {"1;Bogus", true, SnapNone},
                       {"", false, SnapNone},            {"x;PtLine", false, SnapPtLine}};
    for (const auto& c : cases) {
        // -1 is no mode, so the check on mode proves that it is written even for an empty text.
        // On/off and name are read independently: "1;Bogus" is on with mode 0, and "x;PtLine" is
        // off but keeps its mode.
        int mode = -1;
        EXPECT_EQ(ParseSnapState(QString::fromLatin1(c.text), mode), c.on) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}

TEST(SnapState, DefaultStateReadsAsPolarWhateverItNames)
{
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    int mode = 0;
    // Clears what an earlier run may have stored. An empty default reads as off, with the mode
    // still polar.
    prefs->WriteStr(RPref::SnapDflt, QString());
    EXPECT_FALSE(ReadSnapState(QString(), mode));
    EXPECT_EQ(mode, SnapPolar);
    // The empty drawing ID has no state of its own, so writing and reading both go to SnapDflt.
    // The text keeps the mode given, Polyline, but reading it back returns only the on/off part
    // and reports polar.
    WriteSnapState(QString(), true, SnapPolyline);
    QString stored;
    prefs->ReadStr(RPref::SnapDflt, stored);
    EXPECT_EQ(stored, QStringLiteral("1;Polyline"));
    // Set back to 0, or the polar value left by the first read would let the check pass unproved.
    mode = 0;
    EXPECT_TRUE(ReadSnapState(QString(), mode));
    EXPECT_EQ(mode, SnapPolar);
    WriteSnapState(QString(), false, SnapPolar);
    EXPECT_FALSE(ReadSnapState(QString(), mode));
}

}  // namespace
