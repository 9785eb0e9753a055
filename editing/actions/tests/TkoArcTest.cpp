// The arc through the last three points of a measurement: refusals, points per degrees,
// clamping, removal and a typed radius.
#include "editing/actions/TkoArc.h"

#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TkoArcTest : public FreshPrefsTest {
protected:
    // A measurement whose last group ends with the points given (flags: uncounted).
    static void Fill(CSbvDoxTko& tko, const std::vector<POINT>& pts, const std::vector<bool>& unc = {})
    {
        for (size_t i = 0; i < pts.size(); ++i)
            tko.AddPt(pts[i].x, pts[i].y, i < unc.size() && unc[i]);
    }
    static std::vector<CRTkoPt> LastGroup(const CSbvDoxTko& tko)
    {
        return tko.GetItem(tko.GetItemCount() - 1).Pts;
    }
};

// A quarter of the circle round (500, 500) with radius 500, through a 3-4-5 point.
const std::vector<POINT> kQuarter{{1000, 500}, {800, 900}, {500, 1000}};
const RECT kBigImage{0, 0, 5000, 5000};

}  // namespace

TEST_F(TkoArcTest, ThreePointsThatGiveNoArcAreRefusedWithTheReason)
{
    struct Case {
        std::vector<POINT> pts;
        bool newGroupBeforeLast2;  // the last group holds only two points
        const char* message;
    };
    const Case cases[] = {
        {{{0, 0}, {100, 0}}, false, "At least 3 points are needed"},
        {{{0, 0}, {100, 0}, {200, 100}}, true, "At least 3 points are needed"},
        {{{0, 0}, {100, 0}, {200, 0}}, false, "No arc can be accurately drawn through the last 3 points"},
        {{{0, 0}, {100, 2}, {200, 0}}, false, "No arc can be accurately drawn through the last 3 points"},
        {{{0, 0}, {0, 0}, {200, 50}}, false, "No arc can be accurately drawn through the last 3 points"},
        // About 11 degrees of a circle of radius 1000, the middle point near the first.
        {{{1000, 0}, {1000, 17}, {982, 191}}, false, "Points are too close to insert more"},
    };
    for (const Case& c : cases) {
        CSbvDoxTko tko;
        for (size_t i = 0; i < c.pts.size(); ++i) {
            if (c.newGroupBeforeLast2 && i == 1)
                tko.NewItem();
            tko.AddPt(c.pts[i].x, c.pts[i].y, false);
        }
        CRTkoArc arc;
        QString message;
        EXPECT_EQ(arc.SetFromLast3Pts(tko, message), 0) << c.message;
        EXPECT_EQ(arc.Valid, 0);
        EXPECT_EQ(message.toStdString(), c.message);
        // An invalid arc leaves the measurement alone.
        const int before = tko.GetPtCount();
        arc.InsertPts(tko, kBigImage);
        EXPECT_EQ(tko.GetPtCount(), before);
    }
}

TEST_F(TkoArcTest, AQuarterCircleGetsPointsPerDegreesInEqualSteps)
{
    struct Case {
        const char* degrees;  // "DwgView/ArcDegrees", none when null
        int count;
    };
    // 90 degrees: 7 points at the default 12, 3 at 30; below 1 counts as 1.
    const Case cases[] = {{nullptr, 7}, {"12", 7}, {"30", 3}, {"45", 2}, {"0", 90}, {"-5", 90}};
    for (const Case& c : cases) {
        if (c.degrees)
            GetAppPrefs()->WriteStr(RPref::DwgView_ArcDegrees, QString::fromLatin1(c.degrees));
        CSbvDoxTko tko;
        Fill(tko, kQuarter);
        CRTkoArc arc;
        QString message;
        ASSERT_EQ(arc.SetFromLast3Pts(tko, message), 1) << qPrintable(message);
        EXPECT_EQ(arc.Count, c.count) << (c.degrees ? c.degrees : "default");
        EXPECT_NEAR(arc.CentreX, 500, 1e-9);
        EXPECT_NEAR(arc.CentreY, 500, 1e-9);
        EXPECT_NEAR(arc.Radius, 500, 1e-9);
        EXPECT_NEAR(arc.StartAngle, 0, 1e-12);
        // Clockwise on the screen (y down): the angle grows from P1 to P3.
        EXPECT_NEAR(arc.Step * (arc.Count + 1), std::atan2(1.0, 0.0), 1e-9);

        arc.InsertPts(tko, kBigImage);
        const std::vector<CRTkoPt> pts = LastGroup(tko);
        ASSERT_EQ(int(pts.size()), c.count + 2);
        EXPECT_EQ(pts.front().Pt(), kQuarter[0]);
        EXPECT_EQ(pts.back().Pt(), kQuarter[2]);
        for (int i = 1; i <= c.count; ++i) {
            const double a = arc.Step * i;
            EXPECT_EQ(pts[size_t(i)].x, int(std::cos(a) * 500 + 500.5));
            EXPECT_EQ(pts[size_t(i)].y, int(std::sin(a) * 500 + 500.5));
        }
    }
}

TEST_F(TkoArcTest, InsertedPointsStayInsideTheImageAndTheEndPointStaysWhereClicked)
{
    // The middle of the arc bulges to the right of x = 1000.
    const std::vector<POINT> pts{{900, 100}, {1100, 500}, {900, 900}};
    CSbvDoxTko tko;
    tko.AddPt(50, 50, false);
    Fill(tko, pts);
    CRTkoArc arc;
    QString message;
    ASSERT_EQ(arc.SetFromLast3Pts(tko, message), 1) << qPrintable(message);
    const RECT image{0, 0, 1000, 800};
    arc.InsertPts(tko, image);
    const std::vector<CRTkoPt> after = LastGroup(tko);
    ASSERT_EQ(int(after.size()), arc.Count + 3);
    EXPECT_EQ(after[0].Pt(), (POINT{50, 50}));
    EXPECT_EQ(after[1].Pt(), pts[0]);
    bool clamped = false;
    for (int i = 2; i < int(after.size()) - 1; ++i) {
        EXPECT_GE(after[size_t(i)].x, 0);
        EXPECT_LE(after[size_t(i)].x, 999);
        EXPECT_LE(after[size_t(i)].y, 799);
        clamped = clamped || after[size_t(i)].x == 999 || after[size_t(i)].y == 799;
    }
    EXPECT_TRUE(clamped);
    EXPECT_EQ(after.back().Pt(), pts[2]);
}

TEST_F(TkoArcTest, RemovingTheArcBringsBackTheThreePointsWithTheirFlags)
{
    CSbvDoxTko tko;
    Fill(tko, kQuarter, {false, true, false});
    tko.SetPtUncounted(2, false);
    CRTkoArc arc;
    QString message;
    ASSERT_EQ(arc.SetFromLast3Pts(tko, message), 1);
    EXPECT_EQ(arc.MidUnc, 1);
    EXPECT_EQ(arc.LastUnc, 0);
    const std::vector<CRTkoPt> before = LastGroup(tko);
    arc.InsertPts(tko, kBigImage);
    const std::vector<CRTkoPt> inserted = LastGroup(tko);
    // Every inserted point takes the middle point's flag, the end point keeps its own.
    for (size_t i = 1; i + 1 < inserted.size(); ++i)
        EXPECT_EQ(inserted[i].Uncounted, 1) << i;
    EXPECT_EQ(inserted.back().Uncounted, 0);
    arc.RemovePts(tko);
    const std::vector<CRTkoPt> back = LastGroup(tko);
    ASSERT_EQ(back.size(), before.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Pt(), before[i].Pt()) << i;
        EXPECT_EQ(back[i].Uncounted, before[i].Uncounted) << i;
    }
}

TEST_F(TkoArcTest, ATypedRadiusBelowHalfTheChordIsRefusedAndHalfTheChordGivesAHalfCircle)
{
    CSbvDoxTko tko;
    Fill(tko, kQuarter);
    CRTkoArc arc;
    QString message;
    ASSERT_EQ(arc.SetFromLast3Pts(tko, message), 1);
    const double halfChord = Dist(arc.P1.x, arc.P1.y, arc.P3.x, arc.P3.y) / 2;

    CRTkoArc small = arc;
    EXPECT_EQ(small.SetRadius(halfChord - 0.01, message), 0);
    EXPECT_EQ(message, QLatin1String("Radius is too small"));

    CRTkoArc half = arc;
    message.clear();
    ASSERT_EQ(half.SetRadius(halfChord, message), 1) << qPrintable(message);
    EXPECT_NEAR(half.CentreX, 750, 1e-9);
    EXPECT_NEAR(half.CentreY, 750, 1e-9);
    EXPECT_EQ(half.Count, 15);
    // Same way round as the arc it came from.
    EXPECT_GT(half.Step, 0);
    EXPECT_NEAR(half.Step * (half.Count + 1), 2 * std::atan2(1.0, 0.0), 1e-3);
    EXPECT_EQ(half.P1, arc.P1);
    EXPECT_EQ(half.P3, arc.P3);

    // A bigger radius keeps the centre on the old side: a flatter arc with fewer points.
    CRTkoArc big = arc;
    ASSERT_EQ(big.SetRadius(1000, message), 1);
    EXPECT_LT(big.CentreX, 750);
    EXPECT_LT(big.CentreY, 750);
    EXPECT_NEAR(std::hypot(big.P2.x - big.CentreX, big.P2.y - big.CentreY), 1000, 1.0);
    EXPECT_LT(big.Count, arc.Count);
    EXPECT_GT(big.Step, 0);

    // An invalid arc takes no radius.
    CRTkoArc none;
    EXPECT_EQ(none.SetRadius(1000, message), 0);
}
