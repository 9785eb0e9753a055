// Geometry: distances and hit tests, polygon area, containment and clipping, bounds,
// rectangles, quarter turns and label quadrants.
#include "foundation/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks the integer geometry helpers with small cases worked out by hand, mostly in tables of
// input and expected result. Coordinates are screen ones, with y growing downwards, so this square
// runs clockwise and has a positive area. Much of what is pinned down is rounding and whether an
// edge belongs to a shape, which differs between polygons and rectangles. The Str overloads turn
// rectangles and point lists into text, both to compare them and to label failures.
const std::vector<POINT> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::string Str(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
           + std::to_string(r.bottom);
}

std::string Str(const std::vector<POINT>& pts)
{
    std::string s;
    for (const POINT& p : pts)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

}  // namespace

TEST(Geometry, PolygonAreaHalvesEachTriangleDownwards)
{
    // Reversing the points does not merely flip the sign when a term is odd: 3/2 is cut to 1 in
    // one direction and -3/2 to -2 in the other.
    struct Case { std::vector<POINT> pts; std::int64_t area; };
    const Case cases[] = {
        {kSquare, 100},
        {{{0, 0}, {3, 0}, {0, 1}}, 1},
        // Counter-clockwise on the screen is negative; an odd term rounds towards minus infinity.
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, -100},
        {{{0, 0}, {0, 1}, {3, 0}}, -2},
        {{{0, 0}, {5, 5}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonArea(c.pts), c.area) << Str(c.pts);
}

TEST(Geometry, TriangleAreaSignAndScale)
{
    // The result is the area itself, already halved: base 10 times height 5 over 2 is 25. It is
    // positive when the middle point lies above the base on the screen, which is clockwise.
    EXPECT_EQ(TriangleArea2({0, 0}, {5, -5}, {10, 0}), 25);
    EXPECT_EQ(TriangleArea2({0, 0}, {5, 5}, {10, 0}), -25);
    // The two scales multiply to 1, so the area stays 25.
    EXPECT_DOUBLE_EQ(TriangleArea2({0, 0}, {5, -5}, {10, 0}, 2.0, 0.5), 25);
    // Halving rounds towards minus infinity.
    EXPECT_EQ(TriangleArea2({0, 0}, {1, 0}, {0, 1}), 0);
    EXPECT_EQ(TriangleArea2({0, 0}, {1, 0}, {0, -1}), -1);
}

TEST(Geometry, PointInPolygonByTheEvenOddRule)
{
    // Points on the left and top edges are outside and those on the right and bottom edges inside,
    // the reverse of the rectangle rule. (0,5) is out and (10,5) is in.
    struct Case { int x, y; bool inside; };
    const Case cases[] = {
        {0, 0, false}, {10, 10, true}, {5, 5, true}, {11, 5, false},
        {0, 5, false}, {10, 5, true},  {5, -1, false}, {5, 10, true}, {5, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInPolygon(c.x, c.y, kSquare), c.inside) << c.x << "," << c.y;
    // Fewer than three points enclose nothing, even though (5,5) lies on the line between them.
    const std::vector<POINT> two{{0, 0}, {10, 10}};
    EXPECT_FALSE(PointInPolygon(5, 5, two));
    // A slanted edge's crossing at y = 5 is x = 5.
    const std::vector<POINT> tri{{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(4, 5, tri));
    EXPECT_FALSE(PointInPolygon(7, 5, tri));
}

TEST(Geometry, ClipPolygonToRect)
{
    std::vector<POINT> out;
    EXPECT_EQ(ClipPolygonToRect(kSquare, {-5, -5, 20, 20}, out), 4);
    EXPECT_EQ(Str(out), Str(kSquare));
    EXPECT_EQ(ClipPolygonToRect(kSquare, {20, 20, 30, 30}, out), 0);
    // The output still held four points from the call before, so it is emptied when nothing is
    // left.
    EXPECT_TRUE(out.empty());
    const std::vector<POINT> big{{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    EXPECT_EQ(ClipPolygonToRect(big, {5, 5, 15, 15}, out), 4);
    // The points start at another corner than the input but keep its direction, which is why the
    // area below is +100 and not -100.
    EXPECT_EQ(Str(out), "(15,5)(15,15)(5,15)(5,5)");
    EXPECT_EQ(PolygonArea(out), 100);
    // A corner cut off: the crossings are rounded.
    const std::vector<POINT> tri{{0, 0}, {9, 0}, {0, 9}};
    EXPECT_EQ(ClipPolygonToRect(tri, {0, 0, 5, 5}, out), 5);
    EXPECT_EQ(Str(out), "(0,0)(5,0)(5,4)(4,5)(0,5)");
    EXPECT_EQ(ClipPolygonToRect(std::vector<POINT>{{1, 1}, {2, 2}}, {0, 0, 5, 5}, out), 0);
}

TEST(Geometry, DistancesToSegmentsRectanglesAndEllipses)
{
    // d2 is a squared distance, in spite of the function's name. Beyond an end the nearest point
    // is that end: (-3,4) gives 9 + 16 = 25. A segment of zero length acts as a point.
    struct Seg { POINT p, a, b, nearest; double d2; };
    const Seg segs[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}, 25},
        {{-3, 4}, {0, 0}, {10, 0}, {0, 0}, 25},
        {{13, 4}, {0, 0}, {10, 0}, {10, 0}, 25},
        {{3, 5}, {0, 0}, {0, 10}, {0, 5}, 9},
        {{3, 4}, {0, 0}, {0, 0}, {0, 0}, 25},
        // The foot (0.6, 0.2) is rounded to (1, 0) and the distance measured from there.
        {{0, 2}, {0, 0}, {3, 1}, {1, 0}, 5},
    };
    for (const Seg& s : segs) {
        POINT nearest{-99, -99};
        EXPECT_DOUBLE_EQ(DistPtToSeg(s.p, s.a, s.b, &nearest), s.d2);
        EXPECT_EQ(nearest, s.nearest);
    }
    EXPECT_DOUBLE_EQ(DistSquaredToRect({5, 5}, {0, 0, 10, 10}), 0);
    // The rectangle is given with its sides swapped and still works: 3 beyond in x and 4 in y.
    EXPECT_DOUBLE_EQ(DistSquaredToRect({13, 14}, {10, 10, 0, 0}), 9 + 16);
    EXPECT_DOUBLE_EQ(DistSquaredToRect({10, 3}, {0, 0, 10, 10}), 0);
    EXPECT_DOUBLE_EQ(DistSquaredToEllipse({20, 5}, {0, 0, 10, 10}), 100);
    EXPECT_DOUBLE_EQ(DistSquaredToEllipse({5, 12}, {0, 0, 10, 10}), 4);
    // The distance is to the outline, so the centre of a circle of radius 5 is 25 away, where a
    // rectangle gives 0 for an inside point.
    EXPECT_DOUBLE_EQ(DistSquaredToEllipse({5, 5}, {0, 0, 10, 10}), 25);
    // The corner is 5 times the root of 2 from the centre, less the radius of 5.
    EXPECT_NEAR(DistSquaredToEllipse({10, 10}, {0, 0, 10, 10}), std::pow(5 * std::sqrt(2.0) - 5, 2), 1e-9);
    EXPECT_DOUBLE_EQ(DistSquaredToEllipse({3, 4}, {0, 0, 0, 0}), 25);
    EXPECT_DOUBLE_EQ(Dist(0, 0, 3, 4), 5);
    // The axes are scaled before measuring: 3 * 2 = 6 and 4 * 0.5 = 2.
    EXPECT_DOUBLE_EQ(ScaledDist({0, 0}, {3, 4}, 2, 0.5), std::sqrt(36.0 + 4.0));
    EXPECT_DOUBLE_EQ(DistSquared({1, 1}, {4, 5}), 25);
}

TEST(Geometry, FindNearPointAndSegment)
{
    const std::vector<POINT> pts{{0, 0}, {10, 0}, {5, 5}};
    int d = -1;
    EXPECT_EQ(FindNearPoint(6, 6, pts, 2, &d), 2);
    EXPECT_EQ(d, 1);
    // The true distance is about 1.41, reported as 1 above, yet a limit of 1 refuses it: the limit
    // is not compared with the rounded figure.
    EXPECT_EQ(FindNearPoint(6, 6, pts, 1, &d), -1);
    // Both points are exactly 5 away: the limit includes its own value, and the first of equals
    // wins.
    EXPECT_EQ(FindNearPoint(5, 0, std::vector<POINT>{{0, 0}, {10, 0}}, 5, &d), 0);
    EXPECT_EQ(FindNearPoint(5, 0, std::vector<POINT>{}, 5, &d), -1);

    const std::vector<POINT> line{{0, 0}, {10, 0}, {10, 10}};
    // The result is the index of the segment's first point, so 1 is the segment from (10,0) to
    // (10,10).
    EXPECT_EQ(FindNearSegment(12, 5, line, 3, &d), 1);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(FindNearSegment(5, 1, line, 3, &d), 0);
    EXPECT_EQ(FindNearSegment(30, 30, line, 3, &d), -1);
    EXPECT_EQ(FindNearSegment(0, 0, std::vector<POINT>{{0, 0}}, 3, &d), -1);
}

TEST(Geometry, SegmentsAgainstRectanglesWithExclusiveEdges)
{
    const RECT r{0, 0, 10, 10};
    struct Case { POINT a, b; bool hits; };
    // Lines along x = 10 or y = 10 miss, as right and bottom are outside. A segment of zero length
    // inside the rectangle counts as a hit.
    const Case cases[] = {
        {{-5, 5}, {15, 5}, true},   {{10, 0}, {10, 10}, false}, {{0, 10}, {10, 10}, false},
        {{-5, -5}, {-1, 20}, false}, {{-1, 1}, {1, -1}, true},   {{-1, 0}, {0, -1}, false},
        {{9, -5}, {9, 15}, true},   {{5, 5}, {5, 5}, true},     {{20, 20}, {30, 30}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentHitsRect(c.a, c.b, r), c.hits) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_TRUE(PolylineHitsRect(std::vector<POINT>{{-5, -5}, {-5, 5}, {5, 5}}, r));
    EXPECT_FALSE(PolylineHitsRect(std::vector<POINT>{{-5, -5}, {-5, 5}}, r));
    // A rectangle without width is not hit, even by a line across its position.
    EXPECT_FALSE(SegmentHitsRect({-5, 5}, {15, 5}, {0, 0, 0, 10}));

    struct Cross { POINT a, b; bool found; POINT at; };
    // The crossing is the one nearer to the first point, so direction matters. Coming from below
    // gives (5,9), because row 9 is the last one inside.
    const Cross crossings[] = {
        {{5, -5}, {5, 15}, true, {5, 0}},  {{5, 15}, {5, -5}, true, {5, 9}},
        {{-5, 5}, {15, 5}, true, {0, 5}},  {{15, 5}, {-5, 5}, true, {9, 5}},
        {{-10, -5}, {10, 5}, true, {0, 0}}, {{20, 20}, {30, 30}, false, {}},
    };
    for (const Cross& c : crossings) {
        // Without a crossing the point must keep this starting value.
        POINT at{-1, -1};
        EXPECT_EQ(SegmentRectCrossing(c.a, c.b, r, &at), c.found);
        const POINT expected = c.found ? c.at : POINT{-1, -1};
        EXPECT_EQ(at, expected) << at.x << "," << at.y;
    }
}

TEST(Geometry, BoundsAndExtensions)
{
    RECT r;
    BoundsOfPoints(r, std::vector<POINT>{{3, 4}, {-1, 7}});
    // Right and bottom are one past the largest coordinates, so that the points themselves lie
    // inside: largest x 3 gives 4, largest y 7 gives 8.
    EXPECT_EQ(Str(r), "-1,4,4,8");
    BoundsOfPoints(r, std::vector<POINT>{});
    EXPECT_TRUE(r.IsEmpty());
    // Points below zero are held too.
    BoundsOfPoints(r, std::vector<POINT>{{-5, -6}});
    EXPECT_EQ(Str(r), "-5,-6,-4,-5");
    // The result tells whether the rectangle grew; this point is already held.
    EXPECT_FALSE(ExtendRectByPoint(r, {-5, -6}));
    EXPECT_TRUE(ExtendRectByPoint(r, {0, 0}));
    EXPECT_EQ(Str(r), "-5,-6,1,1");
    RECT u = EmptyBounds();
    EXPECT_TRUE(ExtendRectByRect(u, {0, 0, 10, 10}));
    // The right and bottom of the added rectangle are taken as coordinates to include, so 10
    // becomes 11.
    EXPECT_EQ(Str(u), "0,0,11,11");
    std::vector<POINT> pts{{3, -3}, {2, 2}};
    ScalePoints(pts, 1.5, 1.5);
    // Halves round upwards: 4.5 becomes 5 and -4.5 becomes -4.
    EXPECT_EQ(Str(pts), "(5,-4)(3,3)");
}

TEST(Geometry, AnglesAndQuarterTurns)
{
    EXPECT_DOUBLE_EQ(DegToRad(180), kPi);
    EXPECT_DOUBLE_EQ(RadToDeg(kPi / 2), 90);
    EXPECT_EQ(AddDegrees(350, 20), 10);
    EXPECT_EQ(AddDegrees(-30, 0), 330);
    // The difference runs in one direction from the first angle to the second, so swapping them
    // gives 340 instead of 20.
    EXPECT_EQ(AngleDiff360(350, 10), 20);
    EXPECT_EQ(AngleDiff360(10, 350), 340);

    struct Case { int rotation; POINT turned; };
    const POINT p{3, 7};
    const int b = 100;
    const int c = 60;
    // At 90 the point becomes (100 - 7, 3), at 180 (100 - 3, 60 - 7) and at 270 (7, 60 - 3). An
    // angle that is no quarter turn leaves it alone. Turning back takes the same two sizes.
    const Case cases[] = {{0, {3, 7}}, {90, {93, 3}}, {180, {97, 53}}, {270, {7, 57}}, {45, {3, 7}}};
    for (const Case& k : cases) {
        const POINT t = RotatePtQuarter(p, k.rotation, b, c);
        EXPECT_EQ(t, k.turned) << k.rotation;
        EXPECT_EQ(RotatePtQuarterBack(t, k.rotation, b, c), p) << k.rotation;
    }
    LONG w = 4;
    LONG h = 3;
    SwapIfQuarterTurn(180, w, h);
    EXPECT_EQ(w, 4);
    SwapIfQuarterTurn(270, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
}

TEST(Geometry, RectangleRelations)
{
    const RECT a{0, 0, 10, 10};
    // Relation 0 means b lies within a, 1 that they are apart and 2 that they overlap in part.
    // Rectangles that merely share an edge count as apart.
    struct Case { RECT b; bool overlap; bool contains; int relation; };
    const Case cases[] = {
        {{2, 2, 8, 8}, true, true, 0},   {{0, 0, 10, 10}, true, true, 0},
        {{5, 5, 15, 15}, true, false, 2}, {{10, 0, 20, 10}, false, false, 1},
        {{20, 20, 30, 30}, false, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap) << Str(c.b);
        EXPECT_EQ(RectContains(a, c.b), c.contains) << Str(c.b);
        EXPECT_EQ(RectRelation(a, c.b), c.relation) << Str(c.b);
    }
    RECT r{10, 20, 0, 5};
    NormalizeRect(r);
    EXPECT_EQ(Str(r), "0,5,10,20");
    // 5 * 0.5 is 2.5 and rounds to 3.
    ScaleRect(r, 0.5, 0.5);
    EXPECT_EQ(Str(r), "0,3,5,10");
    RECT f{0, 0, 10, 20};
    // The fraction is of the full width or height and is added on both sides: 10 * 0.25 = 2.5,
    // rounded to 3, and 20 * 0.1 = 2.
    InflateRectByFraction(f, 0.25, 0.1);
    EXPECT_EQ(Str(f), "-3,-2,13,22");
    const auto corners = RectCorners({1, 2, 3, 4});
    EXPECT_EQ(Str({corners.begin(), corners.end()}), "(1,2)(3,2)(3,4)(1,4)");
}

TEST(Geometry, MatchRectAspectModes)
{
    const RECT ref{0, 0, 4, 3};
    // Against 4:3, mode 0 enlarges the side that is short and mode 1 cuts the one that is long:
    // 100 x 30 becomes 100 x 75 or 40 x 30. In these cases mode 2 keeps the height and mode 3 the
    // width.
    struct Case { RECT in; int mode; const char* out; };
    const Case cases[] = {
        {{0, 0, 100, 30}, 0, "0,0,100,75"}, {{0, 0, 100, 30}, 1, "0,0,40,30"},
        {{0, 0, 100, 30}, 2, "0,0,40,30"},  {{0, 0, 100, 30}, 3, "0,0,100,75"},
        {{0, 0, 10, 30}, 0, "0,0,40,30"},   {{0, 0, 10, 30}, 1, "0,0,10,8"},
        {{0, 0, 40, 30}, 2, "0,0,40,30"},   {{0, 0, 40, 30}, 3, "0,0,40,30"},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        MatchRectAspect(r, ref, c.mode);
        EXPECT_EQ(Str(r), c.out) << Str(c.in) << " mode " << c.mode;
    }
    RECT r{0, 0, 10, 10};
    // A reference without width has no usable aspect, so the rectangle is left as it was.
    MatchRectAspect(r, {0, 0, 0, 5}, 2);
    EXPECT_EQ(Str(r), "0,0,10,10");
}

TEST(Geometry, BoxesKeptInsideBoundsAndPlacedBesideAnchors)
{
    const RECT bounds{0, 0, 100, 100};
    POINT at{95, -5};
    ClampBoxInRect(at, 10, 10, bounds);
    EXPECT_EQ(at, (POINT{90, 0}));
    at = {5, 5};
    // A box wider than the bounds cannot fit, so its left edge is put at theirs.
    ClampBoxInRect(at, 200, 10, bounds);
    EXPECT_EQ(at, (POINT{0, 5}));
    // Left and right are swapped, so this is 30 x 50. It moves left to end at 100, and its height
    // is cut to the 40 available.
    RECT fit{120, 10, 90, 60};
    FitRectInRect(fit, {0, 0, 100, 40});
    EXPECT_EQ(Str(fit), "70,0,100,40");

    EXPECT_EQ(CenterRectOver({0, 0, 101, 51}, 10, 10), (POINT{45, 20}));
    // (10 - 21) / 2 is -5.5 and goes down to -6, not towards zero.
    EXPECT_EQ(CenterRectOver({0, 0, 10, 10}, 21, 10), (POINT{-6, 0}));

    const RECT work{0, 0, 200, 200};
    const RECT window{50, 60, 90, 80};  // 40 x 20
    struct Case { RECT anchor; bool placed; POINT at; };
    // The sides are tried in the order right, left, above, below. Left of 150 gives 150 - 40 =
    // 110, and above 100 gives 100 - 20 = 80. For the last anchor even below fails, as 190 + 20
    // passes 200.
    const Case cases[] = {
        {{10, 10, 50, 30}, true, {50, 60}},     // right of it, own top kept
        {{150, 10, 180, 30}, true, {110, 60}},  // no room right: left of it
        {{0, 100, 200, 120}, true, {50, 80}},   // no room either side: above
        {{0, 10, 200, 15}, true, {50, 15}},     // nor above: below
        {{0, 0, 200, 190}, false, {}},
    };
    for (const Case& c : cases) {
        const auto placed = PlaceRectBeside(c.anchor, window, work);
        ASSERT_EQ(placed.has_value(), c.placed) << Str(c.anchor);
        EXPECT_EQ(placed.value_or(POINT{}), c.at) << Str(c.anchor);
    }
}

TEST(Geometry, LabelQuadrantsAndAnchors)
{
    RQuadrants q;
    ClearQuadrants(q);
    EXPECT_EQ(FirstFreeQuadrant(q), 0);
    const POINT p{10, 10};
    MarkQuadrant(p, {15, 5}, q);   // upper right
    MarkQuadrant(p, {10, 0}, q);   // on the axis: nothing
    // The point on the axis belongs to no quadrant, so quadrant 1 is still free.
    EXPECT_EQ(FirstFreeQuadrant(q), 1);
    MarkQuadrant(p, {5, 5}, q);
    MarkQuadrant(p, {15, 15}, q);
    EXPECT_EQ(FirstFreeQuadrant(q), 3);
    MarkQuadrant(p, {5, 15}, q);
    // With the four quadrants taken the result is 4, which LabelAnchor treats as centred on the
    // point.
    EXPECT_EQ(FirstFreeQuadrant(q), 4);

    struct Case { int quadrant; POINT at; Qt::Alignment align; };
    // The offsets 3 and 4 lead away from the point: quadrant 0 gives (10 + 3, 10 - 4). The
    // alignment names the label's corner nearest the point, so the text grows away from it.
    const Case cases[] = {
        {0, {13, 6}, Qt::AlignLeft | Qt::AlignBottom},
        {1, {7, 6}, Qt::AlignRight | Qt::AlignBottom},
        {2, {13, 14}, Qt::AlignLeft | Qt::AlignTop},
        {3, {7, 14}, Qt::AlignRight | Qt::AlignTop},
        {4, {10, 10}, Qt::AlignCenter},
    };
    for (const Case& c : cases) {
        Qt::Alignment align = Qt::AlignCenter;
        EXPECT_EQ(LabelAnchor(c.quadrant, 10, 10, 3, 4, &align), c.at) << c.quadrant;
        EXPECT_EQ(align, c.align) << c.quadrant;
    }
}
