// Band outlines of thick lines: open bands, repeated points, no band for one position, and the
// ring of a closed outline.
#include "foundation/BandRegion.h"

#include <gtest/gtest.h>

// Checks the line arithmetic first, then the outlines built from it. BuildBandRegion takes points,
// their count, the distance to each side of the line, a closed flag and a flag for the way round.
// It returns no value when the points give no direction, and a path otherwise, which may be empty.
TEST(BandRegion, LineEquations)
{
    CRLineEq v;
    // Equal x values make the line vertical, and b then holds that x. Offsetting by 3 moves it
    // from 5 to 8.
    v.SetThrough(5, 10, 5, 2);
    EXPECT_EQ(v.vertical, 1);
    EXPECT_EQ(v.direction, 1);
    EXPECT_EQ(v.b, 5.0);
    CRLineEq par;
    par.OffsetFrom(v, 3);
    EXPECT_EQ(par.b, 8.0);
    CRLineEq h;
    h.SetThrough(0, 4, 10, 4);
    POINT cross{};
    ASSERT_TRUE(v.Intersect(h, cross));
    EXPECT_EQ(cross.x, 5);
    EXPECT_EQ(cross.y, 4);
    // A line has no single crossing with itself, just as with a parallel.
    EXPECT_FALSE(h.Intersect(h, cross));
    // The second point is reflected through the first: 2*2-5 = -1 and 2*3-7 = -1.
    const POINT m = MirrorPoint(2, 3, 5, 7);
    EXPECT_EQ(m.x, -1);
    EXPECT_EQ(m.y, -1);
}

TEST(BandRegion, OpenLinesRepeatsAndSinglePositions)
{
    const POINT two[] = {{0, 0}, {10, 0}};
    const auto band = BuildBandRegion(two, 2, 2.0, false, false);
    ASSERT_TRUE(band.has_value());
    // The distance 2 applies to both sides, giving a height of 4, while the ends stay at x 0 and
    // 10.
    EXPECT_EQ(band->boundingRect(), QRectF(0, -2, 10, 4));
    const POINT repeated[] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}};
    const auto same = BuildBandRegion(repeated, 4, 2.0, false, false);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->boundingRect(), band->boundingRect());
    EXPECT_TRUE(same->contains(QPointF(5, 1)));
    EXPECT_FALSE(same->contains(QPointF(5, 3)));
    const POINT one[] = {{4, 4}, {4, 4}, {4, 4}};
    EXPECT_FALSE(BuildBandRegion(one, 3, 2.0, false, false).has_value());
    EXPECT_FALSE(BuildBandRegion(one, 1, 2.0, false, false).has_value());
    // A corner is mitred: the band's outer corner lies on both parallels.
    const POINT elbow[] = {{0, 0}, {10, 0}, {10, 10}};
    const auto corner = BuildBandRegion(elbow, 3, 2.0, false, false);
    ASSERT_TRUE(corner.has_value());
    // The parallels y = -2 and x = 12 meet at (12, -2).
    EXPECT_EQ(corner->boundingRect(), QRectF(0, -2, 12, 12));
}

TEST(BandRegion, ClosedSquareGivesARingOneWayRound)
{
    // The first point isn't repeated at the end; the closed flag joins (0, 10) to (0, 0).
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto a = BuildBandRegion(square, 4, 1.0, true, false);
    const auto b = BuildBandRegion(square, 4, 1.0, true, true);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    // Either flag value may yield the ring, so the test picks whichever path isn't empty.
    const QPainterPath& ring = a->isEmpty() ? *b : *a;
    const QPainterPath& empty = a->isEmpty() ? *a : *b;
    EXPECT_TRUE(empty.isEmpty() || empty.boundingRect().isEmpty());
    EXPECT_EQ(ring.boundingRect(), QRectF(-1, -1, 12, 12));
    EXPECT_TRUE(ring.contains(QPointF(0.5, 5)));
    EXPECT_FALSE(ring.contains(QPointF(5, 5)));
}
