// Takeoff quantities under the scale in force: a table of shapes, page and detail scales, the
// detail-scale checks, not-to-scale lengths, hit tests, extents of curves and extension sizes.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"
#include "model/doxels/tests/ExtTestUtil.h"

#include "model/extensions/SbvExtInst.h"
#include "foundation/MsgBox.h"
#include "foundation/Var.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Measures takeoffs built from plain point lists and compares them with values worked out by hand.
// A table row holds the groups of a shape and its expected quantities, with the area signed by the
// direction of the points. One helper feeds groups into a measurement and another makes squares in
// either direction, so a reversed square serves as a hole. Scales come from test drawings or from
// factors set directly, which need a recalculation before the quantities are read. Message boxes
// are recorded and answered by the tests.
struct RShape {
    const char* name;
    std::vector<std::vector<POINT>> groups;
    double area;
    double length;
    double perimeter;
    int count;
    int arc = kArcAngleUnset;  // given to every point, on a curved trace
};

void Fill(CSbvDoxTko& tko, const std::vector<std::vector<POINT>>& groups)
{
    bool first = true;
    for (const auto& group : groups) {
        // The measurement starts with one group, so none is opened before the first. An empty list
        // therefore leaves a single group without points.
        if (!first)
            tko.NewItem();
        first = false;
        for (const POINT& p : group)
            tko.AddPt(p.x, p.y, false);
    }
}

std::vector<POINT> Square(int x, int y, int side, bool clockwise)
{
    // With y growing downwards this order runs clockwise and gives a positive area. Reversed, it
    // gives a negative one, which is how the tests cut holes.
    std::vector<POINT> pts{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (!clockwise)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

}  // namespace

TEST(TkoQty, ShapesGiveTheirCountsLengthsPerimetersAndSignedAreas)
{
    // The closing side of the triangle with two sides of 10. It belongs to the perimeter but not
    // to the length, which leaves the group open.
    const double d = std::sqrt(200.0);
    // A new measurement has factors of 1, so the values are pixels. The thin triangle has a cross
    // product of 3, halved in whole numbers to 1. Two points have a perimeter of 20, there and
    // back. The square with a hole gives 10000 - 100 = 9900, while the lengths and perimeters of
    // both groups add up.
    const RShape shapes[] = {
        {"clockwise triangle", {{{0, 0}, {10, 0}, {10, 10}}}, 50, 20, 20 + d, 3},
        {"the same the other way", {{{10, 10}, {10, 0}, {0, 0}}}, -50, 20, 20 + d, 3},
        {"odd cross product loses half a pixel", {{{0, 0}, {3, 0}, {3, 1}}}, 1, 4, 4 + std::sqrt(10.0), 3},
        {"two points", {{{0, 0}, {10, 0}}}, 0, 10, 20, 2},
        {"one point", {{{4, 4}}}, 0, 0, 0, 1},
        {"square with a hole", {Square(0, 0, 100, true), Square(45, 45, 10, false)}, 9900, 300 + 30, 400 + 40, 8},
        {"two counts", {{{1, 1}}, {{5, 5}}}, 0, 0, 0, 2},
        // Coordinates of a very large page: 64-bit cross products keep the area exact.
        {"large page", {Square(1 << 29, 1 << 29, 1 << 28, true)}, std::pow(2.0, 56), 3 * std::pow(2.0, 28),
         4 * std::pow(2.0, 28), 4},
        // Arcs are drawn through their ends; the quantities follow the points.
        {"square of arcs", {Square(0, 0, 10, true)}, 100, 30, 40, 4, 90},
        {"arcs bulging the other way", {Square(0, 0, 10, true)}, 100, 30, 40, 4, -45},
    };
    for (const RShape& s : shapes) {
        SCOPED_TRACE(s.name);
        CSbvDoxTko tko;
        Fill(tko, s.groups);
        // Angles count only on a curved trace, so the trace is switched before the points are
        // changed.
        if (s.arc != kArcAngleUnset) {
            CRTrace trace = MakeTrace(CRTrace::Area, true);
            trace.Curved = 1;
            tko.SetTrace(trace, nullptr);
            for (int g = 0; g < tko.GetItemCount(); ++g) {
                // A group is edited by taking it out, changing it and putting it back at the same
                // index. The number of groups is whole again before the loop tests it.
                CRTkoItem item = tko.DetachItem(g);
                for (CRTkoPt& p : item.Pts)
                    p.ArcAngle = s.arc;
                tko.InsertItem(g, item);
            }
            tko.Recalc(1);
            // Makes sure the arcs really arrived; otherwise the row would pass as a plain square
            // and prove nothing.
            ASSERT_EQ(tko.GetPt(0)->ArcAngle, s.arc);
        }
        EXPECT_DOUBLE_EQ(tko.GetArea(), s.area);
        EXPECT_NEAR(tko.GetLength(), s.length, 1e-9);
        EXPECT_NEAR(tko.GetPerimeter(), s.perimeter, 1e-9);
        EXPECT_EQ(tko.GetCount(), s.count);
    }
}

TEST(TkoQty, TheFirstTwoSegmentsOfTheFirstGroup)
{
    // The second segment of a two-point group closes it back to the first point.
    struct Case {
        const char* name;
        std::vector<std::vector<POINT>> groups;
        double x, y;
        double seg1, seg2;
    };
    // Only the first group counts, so a lone point ahead of a large square gives 0 and 0. Under
    // factors 0.5 and 0.25 the first side runs along x and gives 50, the second along y and gives
    // 25. A y factor of 0 clears both segments, even the one that runs purely along x.
    const Case cases[] = {
        {"triangle", {{{0, 0}, {10, 0}, {10, 10}}}, 1.0, 1.0, 10, 10},
        {"square under factors", {Square(0, 0, 100, true)}, 0.5, 0.25, 50, 25},
        {"two points", {{{0, 0}, {3, 4}}}, 1.0, 1.0, 5, 5},
        {"one point", {{{4, 4}}}, 1.0, 1.0, 0, 0},
        {"square with a hole", {Square(0, 0, 100, true), Square(45, 45, 10, false)}, 1.0, 1.0, 100, 100},
        {"only the second group is long", {{{1, 1}}, Square(0, 0, 100, true)}, 1.0, 1.0, 0, 0},
        {"not to scale", {Square(0, 0, 100, true)}, 0.0, 0.0, 0, 0},
        {"no y factor", {Square(0, 0, 100, true)}, 1.0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSbvDoxTko tko;
        Fill(tko, c.groups);
        tko.SetFactors(c.x, c.y, 2);
        // The points were measured with the old factors when they were added, so the segments are
        // computed again.
        tko.Recalc(1);
        EXPECT_DOUBLE_EQ(tko.GetSegLen1(), c.seg1);
        EXPECT_DOUBLE_EQ(tko.GetSegLen2(), c.seg2);
    }
}

TEST(TkoQty, ThePageScaleAndADetailScaleRegionSetTheFactors)
{
    RTestDwg dwg;
    dwg.SetPageScale(0.5, 0.25, ScaleFoot);
    dwg.AddDetScale(QStringLiteral("5.40"), QStringLiteral("Detail A"), {1000, 1000, 2000, 2000}, 0.1, ScaleMeter);
    CSbvDoxTko page(&dwg);
    Fill(page, {Square(0, 0, 100, true)});
    // The x and y factors differ, so a mix-up shows in the length: three sides give 50 + 25 + 50 =
    // 125, and the fourth brings the perimeter to 150.
    EXPECT_DOUBLE_EQ(page.GetArea(), 100 * 0.5 * 100 * 0.25);
    EXPECT_DOUBLE_EQ(page.GetLength(), 100 * 0.5 + 100 * 0.25 + 100 * 0.5);
    EXPECT_DOUBLE_EQ(page.GetPerimeter(), 2 * 50 + 2 * 25);
    EXPECT_EQ(page.GetLengthUom(), 2);
    EXPECT_TRUE(page.GetScaleID().isEmpty());
    CSbvDoxTko detail(&dwg);
    // The square lies wholly inside the region, so 100 pixels at 0.1 make sides of 10 and the page
    // factors play no part.
    Fill(detail, {Square(1100, 1100, 100, true)});
    EXPECT_EQ(detail.GetScaleID(), QLatin1String("5.40"));
    EXPECT_EQ(detail.GetLengthUom(), 7);
    EXPECT_NEAR(detail.GetArea(), 100.0, 1e-9);
    EXPECT_NEAR(detail.GetPerimeter(), 40.0, 1e-9);
    // The very entry in the drawing's list is returned, not an equal one. Detail scales are
    // appended, so it is the last.
    EXPECT_EQ(detail.GetDetScaleInForce(), dwg.Scales.back().get());
    // The same points on a drawing without scales keep the factors of a new measurement.
    RTestDwg bare;
    CSbvDoxTko unscaled(&bare);
    Fill(unscaled, {Square(0, 0, 10, true)});
    EXPECT_DOUBLE_EQ(unscaled.GetArea(), 100);
}

TEST(TkoQty, AMeasurementAcrossADetailScaleAsksOncePerRegion)
{
    RTestDwg dwg;
    dwg.SetPageScale(1.0, 1.0);
    // The two regions share the edge at x = 150. The points at x = 60 and x = 200 put one end of
    // the measurement in each.
    dwg.AddDetScale(QStringLiteral("5.41"), QStringLiteral("A"), {50, 0, 150, 100}, 0.1);
    dwg.AddDetScale(QStringLiteral("5.42"), QStringLiteral("B"), {150, 0, 250, 100}, 0.2);
    CSbvDoxTko tko(&dwg);
    tko.SetDesc(QStringLiteral("Wall"));
    {
        // Takes any message raised while the points are added, so that the recorder below holds
        // only those of the check.
        RMsgBoxRecorder quiet;
        tko.AddPt(60, 10, false);
        tko.AddPt(200, 10, false);
    }
    // Kept to show that the check only asks and leaves the scale in force alone.
    const double factor = tko.GetXPerPix();
    RMsgBoxRecorder answers;
    // One answer is queued for each region, and OK lets the check go on to the second.
    answers.QueueAnswer(IDOK);
    answers.QueueAnswer(IDOK);
    EXPECT_FALSE(tko.CheckDetailScale(true, 1));
    EXPECT_EQ(answers.Texts(), (QStringList{QStringLiteral("Measurement \"Wall\" overlaps detail scale \"A\""),
                                            QStringLiteral("Measurement \"Wall\" overlaps detail scale \"B\"")}));
    EXPECT_DOUBLE_EQ(tko.GetXPerPix(), factor);
    answers.Clear();
    // Cancel ends the check at the first region, so only one message is recorded.
    answers.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(tko.CheckDetailScale(true, 1));
    EXPECT_EQ(answers.Texts().size(), 1);
    answers.Clear();
    // With the first argument false the overlap is still reported by the result, but no message
    // appears.
    EXPECT_FALSE(tko.CheckDetailScale(false, 1));
    EXPECT_TRUE(answers.Texts().isEmpty());
    // A point about to be added must stay on the side of the scale in force.
    CSbvDoxTko inside(&dwg);
    // This first point puts the scale of region A in force. A second at (70,20) stays inside and
    // is accepted, while (10,20) leaves the region and is refused.
    inside.AddPt(60, 10, false);
    EXPECT_EQ(inside.CheckPtDetailScale(70, 20, true), 1);
    EXPECT_EQ(inside.CheckPtDetailScale(10, 20, true), 0);
    EXPECT_EQ(answers.Texts().last(), QLatin1String("Point lies outside detail scale \"A\""));
    CSbvDoxTko outside(&dwg);
    // This point lies in neither region, so the refusal at (160,20) is for entering one, with a
    // message of its own.
    outside.AddPt(10, 10, false);
    EXPECT_EQ(outside.CheckPtDetailScale(160, 20, true), 0);
    EXPECT_EQ(answers.Texts().last(), QLatin1String("Point lies inside detail scale \"B\""));
}

TEST(TkoQty, NotToScaleLengthsAndAMissingYFactor)
{
    CSbvDoxTko tko;
    Fill(tko, {{{0, 0}, {100, 0}}, {{0, 10}, {50, 10}, {50, 60}}});
    tko.SetFactors(0.0, 0.0, 2);
    CRTkoItem first = tko.DetachItem(0);
    // Only the first group gets a typed length. The total is therefore 10.5, as the second group
    // has no scale to measure its 100 pixels by.
    first.NtsText = QStringLiteral("10'6");
    first.NtsLength = 10.5;
    tko.InsertItem(0, first);
    tko.Recalc(1);
    EXPECT_DOUBLE_EQ(tko.GetLength(), 10.5);
    EXPECT_EQ(tko.GetArea(), 0.0);
    EXPECT_EQ(tko.GetPerimeter(), 0.0);
    // Still true although the first group has its length.
    EXPECT_TRUE(tko.NeedsNTS());
    CSbvDoxTko flat;
    Fill(flat, {Square(0, 0, 10, true)});
    // A single missing factor is enough to clear every quantity, including the sides that run
    // along x.
    flat.SetFactors(1.0, 0.0, 2);
    flat.Recalc(1);
    EXPECT_EQ(flat.GetLength(), 0.0);
    EXPECT_EQ(flat.GetPerimeter(), 0.0);
    EXPECT_EQ(flat.GetArea(), 0.0);
}

TEST(TkoQty, HitsPreferVerticesThenEdgesThenInsideAndRespectCutOuts)
{
    CSbvDoxTko tko;
    Fill(tko, {Square(0, 0, 100, true), Square(45, 45, 10, false)});
    tko.SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
    struct Case {
        int x, y;
        int hit;
        double distance;
    };
    // The tolerance is 4 pixels. (2,1) is only 1 from an edge, yet the corner at a distance of
    // 2.24 wins. An inside hit returns an area as its distance: 10000, that of the outer square
    // alone and not the 9900 left after the hole. (50,50) lies in the hole and hits nothing.
    const Case cases[] = {
        {2, 1, DoxHitVertex, std::sqrt(5.0)}, {50, 3, DoxHitEdge, 3}, {20, 20, DoxHitInside, 10000},
        {50, 50, DoxHitNone, 0},              {200, 200, DoxHitNone, 0},
    };
    for (const Case& c : cases) {
        int hit = -1;
        const double d = tko.HitTest(c.x, c.y, 4, nullptr, hit, 0);
        EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
        EXPECT_NEAR(d, c.distance, 1e-9) << c.x << "," << c.y;
    }
    double area = 0;
    // The point is not inside, yet the area is still filled in, with the 100 of the hole that
    // contains it.
    EXPECT_FALSE(tko.IsPtInside(50, 50, area));
    EXPECT_DOUBLE_EQ(area, 100);
    CRTrace bare = MakeTrace(CRTrace::Area, false);
    // Without line and fill nothing is drawn to hit, so the edge and inside points that were hits
    // above now miss.
    bare.LineStyle = CRTrace::LineNone;
    tko.SetTrace(bare, nullptr);
    int hit = -1;
    tko.HitTest(50, 3, 4, nullptr, hit, 0);
    EXPECT_EQ(hit, DoxHitNone);
    tko.HitTest(20, 20, 4, nullptr, hit, 0);
    EXPECT_EQ(hit, DoxHitNone);
}

TEST(TkoQty, CurvesGrowTheExtentByTheLargestSagitta)
{
    CSbvDoxTko tko;
    Fill(tko, {{{0, 0}, {100, 0}}});
    CRTrace trace = MakeTrace(CRTrace::Length);
    // The extent grows by the arcs only on a curved trace; the bare points would span a single row
    // of pixels.
    trace.Curved = 1;
    tko.SetTrace(trace, nullptr);
    // 45 degrees over a chord of 100: (1 - cos 22.5) * 50 / sin 22.5 = 9.95. The grown bounds
    // are added as two corner points, so the extent reaches a pixel beyond them.
    RECT r = tko.GetBoundRect(nullptr, 0);
    EXPECT_EQ(r.left, -10);
    EXPECT_EQ(r.bottom, 1 + 10 + 1);
    CRTkoItem item = tko.DetachItem(0);
    // Only the first point is changed. The growth goes from 10 to 21 on all sides, since the
    // largest sagitta decides.
    item.Pts[0].ArcAngle = 90;
    tko.InsertItem(0, item);
    // 90 degrees: (1 - cos 45) * 50 / sin 45 = 20.71.
    r = tko.GetBoundRect(nullptr, 0);
    EXPECT_EQ(r.top, -21);
    EXPECT_EQ(r.right, 101 + 21 + 1);
}

TEST(TkoQty, ExtensionSizesComeInDrawingPixels)
{
    CSbvDoxTko tko;
    Fill(tko, {Square(0, 0, 10, true)});
    tko.SetFactors(0.5, 0.5, 2);
    // The variable hides nothing in the lines below: before a double colon the compiler looks only
    // for namespaces and types, so std::move(std) still finds the library.
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("SIZES"));
    std->AddVar(QStringLiteral("TracePointWidth"), CSbvExtStdItem::Number, 0);
    // The template must be stored before an instance is created by its ID. Declared ahead of the
    // instance, the scope also outlives it.
    RTestStdScope scope(std::move(std));
    std::unique_ptr<CSbvExtInst> inst = CSbvExtMgr::Get().CreateInst(QStringLiteral("SIZES"));
    ASSERT_TRUE(inst);
    inst->SetVarNum(QStringLiteral("TracePointWidth"), QStringLiteral("3"), 3.0);
    tko.SetExtInst(inst.get());
    // Sizes are given in real units: 3 at 0.5 per pixel makes 6 pixels. The height has no variable
    // of its own here and follows the width, while the line width stays 0.
    EXPECT_EQ(tko.GetPtWidth(), 6);
    EXPECT_EQ(tko.GetPtHeight(), 6);
    EXPECT_EQ(tko.GetLineWidth(), 0);
    // The extent grows by the largest size in pixels.
    const RECT r = tko.GetBoundRect(nullptr, 0);
    EXPECT_EQ(r.left, -6);
    // Without a scale a real size cannot be turned into pixels, so the sizes become 0 instead of
    // being divided by zero.
    tko.SetFactors(0.0, 0.0, 2);
    tko.Recalc(1);
    EXPECT_EQ(tko.GetPtWidth(), 0);
    EXPECT_EQ(tko.GetPtHeight(), 0);
}

TEST(TkoQty, AttachingUpdatedGivesWhatAttachingThenUpdatingGives)
{
    // Measurements as a read leaves them (factors and bounds as stored), attached to a drawing
    // with a page scale and two detail regions, on the page and on another page.
    struct Case {
        const char* name;
        std::vector<std::vector<POINT>> groups;
        const char* scaleId;
        RECT stored;  // bounds as stored: stale ones decide the region the old way too
        int page;
    };
    // Bounds that touch neither the points nor a region.
    const RECT stale{5000, 5000, 5001, 5001};
    // The rows set the stored data against the points: a scale ID that names A while the square
    // lies in B, or bounds inside A while the points are elsewhere. The last row sits on page 1,
    // while all three drawings and their scales are on page 0.
    const Case cases[] = {
        {"page region", {Square(0, 0, 100, true)}, "", kDoxEmptyBounds, 0},
        {"inside detail A", {Square(1100, 1100, 100, true)}, "", kDoxEmptyBounds, 0},
        {"stored in A, lies in B", {Square(3100, 3100, 50, false)}, "5.40", kDoxEmptyBounds, 0},
        {"across A and B", {{{1500, 1500}, {3500, 3500}, {1500, 3500}}}, "", kDoxEmptyBounds, 0},
        {"stale bounds inside A", {Square(0, 0, 100, true)}, "", {1200, 1200, 1300, 1300}, 0},
        {"stale bounds far off", {Square(1100, 1100, 100, true)}, "", stale, 0},
        {"two groups, one in A", {Square(0, 0, 10, true), Square(1100, 1100, 10, true)}, "", kDoxEmptyBounds, 0},
        {"no points", {}, "", kDoxEmptyBounds, 0},
        {"no points, detail scale", {}, "5.41", kDoxEmptyBounds, 0},
        {"other page", {Square(1100, 1100, 100, true)}, "", kDoxEmptyBounds, 1},
    };
    RTestDwg dwg;
    dwg.SetPageScale(0.5, 0.25, ScaleFoot);
    dwg.AddDetScale(QStringLiteral("5.40"), QStringLiteral("A"), {1000, 1000, 2000, 2000}, 0.1, ScaleMeter);
    dwg.AddDetScale(QStringLiteral("5.41"), QStringLiteral("B"), {3000, 3000, 4000, 4000}, 0.2);
    RTestDwg details;  // detail regions but no page scale: stored bounds choose the region
    details.AddDetScale(QStringLiteral("5.40"), QStringLiteral("A"), {1000, 1000, 2000, 2000}, 0.1, ScaleMeter);
    details.AddDetScale(QStringLiteral("5.41"), QStringLiteral("B"), {3000, 3000, 4000, 4000}, 0.2);
    RTestDwg bare;
    // Stands for the whole run, so a message from either way of attaching would be caught at the
    // end.
    RMsgBoxRecorder quiet;
    // Ten cases on three drawings make 30 comparisons.
    for (RTestDwg* on : {&dwg, &details, &bare}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on == &bare ? ", no scales" : on == &details ? ", no page scale" : ""));
            // Called twice per case, so both ways start from equal but separate measurements.
            auto read = [&c] {
                auto tko = std::make_unique<CSbvDoxTko>();
                Fill(*tko, c.groups);
                // Factors of 3 and unit 5 match none of the drawings' scales, so a value left over
                // from the read stands out.
                tko->SetFactors(3.0, 3.0, 5);
                tko->SetScaleID(QString::fromLatin1(c.scaleId));
                tko->SetPage(c.page);
                // Set after the points, so that the stored bounds are what the attaching finds.
                tko->SetBounds(c.stored);
                return tko;
            };
            auto before = read();
            before->SetDwg(on);
            // The reference result takes two steps in this order: the update needs the drawing to
            // find its scales.
            before->Update();
            auto now = read();
            now->SetDwgUpdated(on);
            // Compared exactly, without a tolerance, because both ways must do the same arithmetic
            // and not just come close.
            EXPECT_EQ(now->GetArea(), before->GetArea());
            EXPECT_EQ(now->GetLength(), before->GetLength());
            EXPECT_EQ(now->GetPerimeter(), before->GetPerimeter());
            EXPECT_EQ(now->GetSegLen1(), before->GetSegLen1());
            EXPECT_EQ(now->GetSegLen2(), before->GetSegLen2());
            EXPECT_EQ(now->GetTotalPts(), before->GetTotalPts());
            EXPECT_EQ(now->GetCount(), before->GetCount());
            EXPECT_EQ(now->GetXPerPix(), before->GetXPerPix());
            EXPECT_EQ(now->GetYPerPix(), before->GetYPerPix());
            EXPECT_EQ(now->GetLengthUom(), before->GetLengthUom());
            EXPECT_EQ(now->GetScaleID(), before->GetScaleID());
            // These are pointers, so both must have chosen the same scale object and not merely
            // equal factors.
            EXPECT_EQ(now->GetScaleInForce(), before->GetScaleInForce());
            EXPECT_EQ(now->GetDetScaleInForce(), before->GetDetScaleInForce());
            const RECT a = now->GetVals().Bounds, b = before->GetVals().Bounds;
            EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom);
            EXPECT_EQ(now->GetDisplayDesc(), before->GetDisplayDesc());
        }
    }
    EXPECT_TRUE(quiet.Texts().isEmpty());
}
