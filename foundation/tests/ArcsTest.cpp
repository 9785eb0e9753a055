// Arcs: radius, centre and middle by the angle's side, circles and sweeps through three
// points, arcs for a radius, drawn spans and cloud scallops.
#include "foundation/Arcs.h"

#include "foundation/Geometry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the arc functions against figures that can be worked out by hand. Several tests share the
// chord from (0, 0) to (10, 0), whose half is 5, so their centres lie at x = 5. Y grows downwards,
// so a positive angle puts the middle of the arc at negative y, above the chord.
constexpr double kHalfPi = kPi / 2;
const POINT kA{0, 0};
const POINT kB{10, 0};

}  // namespace

TEST(Arcs, RadiusCentreAndMiddleFollowTheAnglesSide)
{
    struct Case { double angle; double radius; double cx, cy; POINT mid; };
    // Half the chord over the sine of half the angle: 5 / sin 45 degrees = 7.071. With the centre
    // at y = 5 the middle falls at 5 - 7.071 = -2.071, rounded to -2; the arc of 270 degrees has
    // its centre at y = -5 and its middle at -12.071.
    const double r90 = 5 / std::sin(kHalfPi / 2);
    const Case cases[] = {
        {kPi, 5.0, 5, 0, {5, -5}},
        {kHalfPi, r90, 5, 5, {5, -2}},
        {-kHalfPi, -r90, 5, -5, {5, 2}},
        {3 * kHalfPi, r90, 5, -5, {5, -12}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ArcRadius(kA, kB, c.angle), c.radius, 1e-4) << c.angle;
        double cx = 0;
        double cy = 0;
        ArcCenter(kA, kB, c.angle, cx, cy);
        EXPECT_NEAR(cx, c.cx, 1e-4) << c.angle;
        EXPECT_NEAR(cy, c.cy, 1e-4) << c.angle;
        EXPECT_EQ(ArcMidPoint(kA, kB, c.angle), c.mid) << c.angle;
    }
    EXPECT_EQ(ArcRadius(kA, kB, 0), 0);
    double cx = -1;
    double cy = -1;
    // With both ends on one point, that point has to be the centre; starting from -1 shows that
    // both outputs are written.
    ArcCenter({3, 3}, {3, 3}, kHalfPi, cx, cy);
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 3);
    EXPECT_EQ(ArcMidPoint({3, 3}, {3, 3}, kHalfPi), (POINT{3, 3}));
}

TEST(Arcs, AnglesRunFromZeroToTwoPi)
{
    EXPECT_NEAR(AngleOf(10, 0, 0, 0), 0, 1e-12);
    EXPECT_NEAR(AngleOf(0, 10, 0, 0), std::atan2(1.0, 0.0), 1e-12);
    // Straight up has to give 3/2 pi, where atan2 alone would give -pi/2.
    EXPECT_NEAR(AngleOf(0, -10, 0, 0), 2 * kPi - std::atan2(1.0, 0.0), 1e-12);
    EXPECT_NEAR(AngleOf(-10, 0, 0, 0), std::atan2(0.0, -1.0), 1e-12);
}

TEST(Arcs, CircleThroughThreePoints)
{
    double cx = 0;
    double cy = 0;
    double r = 0;
    ASSERT_TRUE(CircleThrough3({0, 0}, {5, -5}, {10, 0}, cx, cy, &r));
    EXPECT_NEAR(cx, 5, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(r, 5, 1e-9);
    // All three points lie 10 from the origin, as 36 + 64 = 100. The call leaves out the radius,
    // which is optional.
    ASSERT_TRUE(CircleThrough3({10, 0}, {6, 8}, {0, 10}, cx, cy));
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);

    struct Bad { POINT p0, p1, p2; };
    const Bad bad[] = {
        {{0, 0}, {0, 0}, {5, 5}},
        {{0, 0}, {5, 0}, {10, 0}},
        {{0, 0}, {100, 0}, {200, 4}},     // chords within 0.087 radians
        {{50, 0}, {0, 1}, {100, 0}},      // the first point between the others
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(CircleThrough3(b.p0, b.p1, b.p2, cx, cy)) << b.p1.x << "," << b.p1.y;
}

TEST(Arcs, SweepThroughThreePointsInWholeDegrees)
{
    struct Case { POINT p0, p1, p2; int sweep; };
    // Positive sweeps follow growing angles, clockwise on screen. In the fifth case the points lie
    // at 0, 180 and 270 degrees, so the sweep is 270 and not the shorter -90.
    const Case cases[] = {
        {{0, 0}, {5, -5}, {10, 0}, 180},
        {{0, 0}, {5, 5}, {10, 0}, -180},
        {{10, 0}, {6, 8}, {0, 10}, 90},
        {{0, 10}, {6, 8}, {10, 0}, -90},
        {{10, 0}, {-10, 0}, {0, -10}, 270},
        {{0, 0}, {5, 0}, {10, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcSweepThrough3(c.p0, c.p1, c.p2), c.sweep) << c.p1.x << "," << c.p1.y;
}

TEST(Arcs, IsOnArcTellsTheDirectionThroughThePoint)
{
    struct Case { POINT a, p, b; bool forwards; double sweep; };
    const double quarter = std::atan2(1.0, 0.0);
    // The middle point decides the way round: from 0 to 90 degrees by way of 270 leads backwards,
    // over -270 degrees.
    const Case cases[] = {
        {{10, 0}, {6, 8}, {0, 10}, true, quarter},
        {{0, 10}, {6, 8}, {10, 0}, false, -quarter},
        {{10, 0}, {0, -10}, {0, 10}, false, -(2 * kPi - quarter)},
        {{0, 10}, {0, -10}, {10, 0}, true, 2 * kPi - quarter},
    };
    for (const Case& c : cases) {
        double sweep = 0;
        EXPECT_EQ(IsOnArc(0, 0, c.a, c.p, c.b, &sweep), c.forwards) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(sweep, c.sweep, 1e-9) << c.p.x << "," << c.p.y;
    }
}

TEST(Arcs, ArcFromRadiusKeepsTheSideOfTheOldMiddle)
{
    const double r90 = 5 / std::sin(kHalfPi / 2);
    struct Case { double radius; double oldCx, oldCy; POINT oldMid; double cx, cy; POINT mid; };
    const Case cases[] = {
        {5, 5, 5, {5, -2}, 5, 0, {5, -5}},
        {r90, 4, 6, {5, -2}, 5, 5, {5, -2}},
        {r90, 5, -5, {5, 2}, 5, -5, {5, 2}},
        // A larger radius than the arc had keeps the arc on its side of the chord.
        {20, 5, -5, {5, 2}, 5, -19.3649, {5, 1}},
    };
    for (const Case& c : cases) {
        // Centre and middle go in as the old arc and come out as the new one, so each case starts
        // from its own copies. For radius 20 the centre lies sqrt(400 - 25) = 19.3649 above the
        // chord and the middle at 0.635, rounded to 1.
        double cx = c.oldCx;
        double cy = c.oldCy;
        POINT mid = c.oldMid;
        ArcFromRadius(kA, kB, c.radius, cx, cy, mid);
        EXPECT_NEAR(cx, c.cx, 1e-3) << c.radius;
        EXPECT_NEAR(cy, c.cy, 1e-3) << c.radius;
        EXPECT_EQ(mid, c.mid) << c.radius << " " << mid.x << "," << mid.y;
    }
}

TEST(Arcs, DrawnSpansRunClockwiseFromTheRightEnd)
{
    struct Case { POINT a, b; double angle; double start, sweep; };
    // At 90 degrees the centre is (5, 5), so the first end lies at 225 degrees. At -90 the centre
    // is (5, -5) and the second end lies at 45.
    const Case cases[] = {
        {kA, kB, kPi, 180, 180},
        {kA, kB, kHalfPi, 225, 90},
        // A negative angle is drawn from the second end to the first.
        {kA, kB, -kHalfPi, 45, 90},
        {kA, kB, 3 * kHalfPi, 135, 270},
    };
    for (const Case& c : cases) {
        const RArcSpan span = ArcDrawSpan(c.a, c.b, c.angle);
        EXPECT_NEAR(span.startDeg, c.start, 1e-2) << c.angle;
        EXPECT_NEAR(span.sweepDeg, c.sweep, 1e-2) << c.angle;
    }
}

TEST(Arcs, DrawArcPaintsTheHalfCircleOnItsSide)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Puts the centre of the half circle on (20, 20), so with radius 5 its top falls on (20, 15).
    painter.translate(15, 20);
    painter.setPen(QPen(Qt::black, 2));
    DrawArc(painter, kA, kB, kPi);
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::black));  // the top of the arc
    EXPECT_EQ(image.pixelColor(20, 25), QColor(Qt::white));  // nothing below the chord
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST(Arcs, CloudEdgesAreChainsOfScallops)
{
    struct Case { POINT b; double arcLength; size_t arcs; };
    const Case cases[] = {
        {{100, 0}, 30, 3},   // steps of 33 leave 1 pixel: no extra arc
        {{100, 0}, 40, 2},
        {{2, 0}, 30, 0},     // nothing worth a scallop
        {{10, 0}, 30, 1},    // shorter than one arc: one over all of it
        {{100, 37}, 10, 11}, // steps of (10, 3) leave 7 pixels: one more
        {{100, 0}, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudEdgeArcs(kA, c.b, c.arcLength).size(), c.arcs) << c.b.x << "," << c.b.y;

    const auto arcs = CloudEdgeArcs(kA, {100, 0}, 40);
    // The edge takes two steps of 50, and the radius is 0.75 * 50 = 37.5. Half a step over the
    // radius is 0.5 / 0.75, and twice its arcsine is about 83.6 degrees.
    const double expectedSweep = RadToDeg(2 * std::asin(0.5 / 0.75));
    for (const RArcSpan& s : arcs) {
        EXPECT_NEAR(s.radius, 37.5, 1e-9);
        EXPECT_NEAR(s.sweepDeg, expectedSweep, 1e-6);
        // The centre lies right of the direction of travel: the scallop bulges to its left.
        EXPECT_GT(s.cy, 0);
    }
    // The second scallop spans 50 to 100, which centres it on 75.
    EXPECT_NEAR(arcs[1].cx, 75, 1e-9);
}
