// The transform of a drawing comparison from the old page onto the new one.
#include "model/projects/SbvDwgTag.h"

#include <gtest/gtest.h>

namespace {

// An old page of 100 x 200 pixels aligned by (10, -4) on a new page of the same size.
CSbvDwgCmp Cmp()
{
    CSbvDwgCmp cmp;
    cmp.OldWidth = 100;
    cmp.OldHeight = 200;
    cmp.NewWidth = 100;
    cmp.NewHeight = 200;
    // Alignment text is x, y, skew and an optional scale. With the scale left out, this one gives
    // a shift of (10, -4), no skew and scale 1.
    cmp.SetAlignmentText(QStringLiteral("10,-4,0"));
    return cmp;
}

}  // namespace

TEST(DwgCmpXfm, AnAlignmentOfThreeNumbersHasScaleOne)
{
    CSbvDwgCmp cmp = Cmp();
    EXPECT_EQ(cmp.AlignX, 10);
    EXPECT_EQ(cmp.AlignY, -4);
    EXPECT_DOUBLE_EQ(cmp.Scale, 1.0);
    // The scale is written in millionths, so the assumed 1.0 appears as 1000000.
    EXPECT_EQ(cmp.GetAlignmentText(), QLatin1String("10,-4,0,1000000"));
}

// The x shift is subtracted directly: 50 - 10 = 40. The y shift is measured between the bottom
// edges, so heights count: on a new page 150 high the offset is -4 + 200 - 150 = 46, and 60 - 46 =
// 14. Skew 10 over width 100 is a slope of 0.1, applied after the shift: x = 40 + 0.1 * (200 - 64)
// = 53.6, rounded to 54, and y = 64 + 0.1 * 40 = 68. A scale of zero counts as 1, and a zero width
// gives no skew.
TEST(DwgCmpXfm, PointsAreShiftedSkewedScaledAndTurned)
{
    const struct {
        const char* name;
        int skew;
        double scale;
        int newHeight;
        int baseRotation;
        int relRotation;
        int oldWidth;
        POINT expected;
    } cases[] = {
        {"offset only", 0, 1.0, 200, 0, 0, 100, {40, 64}},
        {"shorter new page", 0, 1.0, 150, 0, 0, 100, {40, 14}},
        {"positive skew", 10, 1.0, 200, 0, 0, 100, {54, 68}},
        {"negative skew", -10, 1.0, 200, 0, 0, 100, {46, 70}},
        {"half size", 0, 2.0, 200, 0, 0, 100, {20, 132}},
        {"old page turned half", 0, 1.0, 200, 180, 0, 100, {40, 64}},
        // Damaged alignments neither divide by zero nor leave the page.
        {"scale zero", 0, 0.0, 200, 0, 0, 100, {40, 64}},
        {"old width zero", 10, 1.0, 200, 0, 0, 0, {40, 64}},
    };
    for (const auto& c : cases) {
        CSbvDwgCmp cmp = Cmp();
        cmp.AlignSkew = c.skew;
        cmp.Scale = c.scale;
        cmp.NewHeight = c.newHeight;
        cmp.BaseRotation = c.baseRotation;
        cmp.NewRelRotate = c.relRotation;
        cmp.OldWidth = c.oldWidth;
        // The transform is built from the finished record, so a changed field must be set before
        // this line.
        const CSbvDwgCmpXfm xfm(cmp);
        const POINT p = xfm.MapPt(50, 60);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

TEST(DwgCmpXfm, ARectangleTurnedHalfComesBackNormalised)
{
    CSbvDwgCmp cmp = Cmp();
    cmp.NewRelRotate = 180;
    const CSbvDwgCmpXfm xfm(cmp);
    // The corners shift to (0, 24) and (20, 44). The half turn sends them to (100, 176) and (80,
    // 156), so left and right, and top and bottom, have to be swapped back.
    const RECT r = xfm.MapRect({10, 20, 30, 40});
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 156);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 176);
    // This stops before the turn: 10 - 10 = 0 and 20 + 4 = 24.
    const POINT u = xfm.MapPtUnrotated(10, 20);
    EXPECT_EQ(u.x, 0);
    EXPECT_EQ(u.y, 24);
}
