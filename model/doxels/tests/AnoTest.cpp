// Annotation kinds: completion, defaults from the settings, point lists, scales and length
// texts, bounds in a view and hit tests.
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <gtest/gtest.h>

// Exercises annotations through their public calls: points go in, then completeness, defaults,
// length texts, bounds and hits are read back. Drawings and views are small test doubles, which
// lets a test pick the scale and zoom it needs. The application preferences are shared state: the
// tests for defaults and dimensions write to them and put other values back before they end, so a
// new test that writes a preference should do the same.
TEST(AnoKinds, LinksAreCompleteWithAPointAndATargetDrawing)
{
    CSbvDoxAnoHLnk link;
    link.AddPoint(5, 5, false);
    EXPECT_FALSE(link.IsComplete());
    link.SetTarget(QStringLiteral("5.2"), QString());
    EXPECT_TRUE(link.IsComplete());
    // A link takes a single point; the second one is ignored and the count stays 1.
    link.AddPoint(9, 9, false);
    EXPECT_EQ(link.GetPointCount(), 1);
    CSbvDoxAnoRect rect;
    rect.AddPoint(0, 0, false);
    EXPECT_FALSE(rect.IsComplete());
    rect.AddPoint(10, 10, false);
    EXPECT_TRUE(rect.IsComplete());
}

// A kind's own key wins over the shared one: the rectangle gets its own thickness of 5, while the
// oval, which has no such key here, falls back to the shared 3.
TEST(AnoKinds, DefaultsComeFromTheKindsSettingsThenTheSharedOnes)
{
    CSbvPrefs& prefs = *GetAppPrefs();
    ASSERT_EQ(prefs.WriteStr(RPref::Ano_LnThk, QStringLiteral("3")), 0);
    ASSERT_EQ(prefs.WriteStr(QStringLiteral("AnoRect/LnThk"), QStringLiteral("5")), 0);
    // The colour is stored as hexadecimal text, so "ff" is expected back as 0xFF.
    ASSERT_EQ(prefs.WriteStr(RPref::Ano_Color, QStringLiteral("ff")), 0);
    // The fields are head at start, head at end, style and size, as the checks on the line and the
    // dimension below show.
    ASSERT_EQ(prefs.WriteStr(QStringLiteral("AnoLine/Arrow"), QStringLiteral("1;1;3;7")), 0);
    ASSERT_EQ(prefs.WriteStr(QStringLiteral("AnoDim/Arrow"), QStringLiteral("1;1;2;6")), 0);
    ASSERT_EQ(prefs.WriteStr(QStringLiteral("AnoOval/Trans"), QStringLiteral("99")), 0);
    CSbvDoxAnoRect rect;
    rect.LoadDefaultProps();
    EXPECT_EQ(rect.GetAnoVals().LineThk, 5);
    EXPECT_EQ(rect.GetAnoVals().LineColor, 0xFFu);
    CSbvDoxAnoOval oval;
    // The setting of 99 is already written, yet the new oval still has 128: settings apply only
    // once LoadDefaultProps is called.
    EXPECT_EQ(oval.GetAnoVals().Trans, 128);
    oval.LoadDefaultProps();
    EXPECT_EQ(oval.GetAnoVals().LineThk, 3);
    EXPECT_EQ(oval.GetAnoVals().Trans, 99);
    // Lines take the arrow's look, never its heads; dimensions take both.
    CSbvDoxAnoLine line;
    EXPECT_EQ(line.GetAnoVals().Trans, 204);
    line.LoadDefaultProps();
    ASSERT_TRUE(line.GetArrow());
    EXPECT_FALSE(line.GetArrow()->HasHead());
    EXPECT_EQ(line.GetArrow()->ArrowStyle, 3);
    EXPECT_EQ(line.GetArrow()->Size, 7);
    CSbvDoxAnoDim dim;
    dim.LoadDefaultProps();
    ASSERT_TRUE(dim.GetArrow());
    EXPECT_TRUE(dim.GetArrow()->AtStart && dim.GetArrow()->AtEnd);
    EXPECT_EQ(dim.GetArrow()->Size, 6);
    // Each key written above is overwritten, so that these values do not carry over into other
    // tests that read the same preferences.
    for (const char* name : {"Ano/LnThk", "AnoRect/LnThk", "Ano/Color", "AnoLine/Arrow", "AnoDim/Arrow", "AnoOval/Trans"})
        prefs.WriteStr(QString::fromLatin1(name), QString());
}

TEST(AnoKinds, RemovingTheLastPointDropsAnEmptiedListButNotTheOnlyOne)
{
    CSbvDoxAnoPoly poly;
    poly.AddPoint(0, 0, false);
    poly.AddPoint(5, 0, false);
    // The last argument starts a new list, so three points end up in two lists.
    poly.AddPoint(9, 9, true);
    EXPECT_EQ(poly.GetLists().size(), 2u);
    // This empties the second list, which goes away. The next two calls empty the first, but it
    // stays, so the annotation keeps one list to add to.
    poly.RemoveLastPoint();
    EXPECT_EQ(poly.GetLists().size(), 1u);
    poly.RemoveLastPoint();
    poly.RemoveLastPoint();
    ASSERT_EQ(poly.GetLists().size(), 1u);
    EXPECT_EQ(poly.GetPointCount(), 0);
    POINT p{};
    poly.AddPoint(1, 2, false);
    poly.AddPoint(3, 4, true);
    // Point indexes run on across lists: index 1 is the first point of the second list.
    ASSERT_TRUE(poly.GetPoint(1, p));
    EXPECT_EQ(p, (POINT{3, 4}));
    EXPECT_FALSE(poly.GetPoint(2, p));
    EXPECT_FALSE(poly.GetPoint(-1, p));
}

TEST(AnoKinds, DimensionsMeasureUnderTheScaleOfTheirRegion)
{
    RTestDwg dwg;
    CSbvDoxAnoDim dim(&dwg);
    dim.AddPoint(0, 0, false);
    dim.AddPoint(100, 0, false);
    QString text;
    // Without a page scale there is no length to show, so the call reports false.
    EXPECT_FALSE(dim.GetDimText(text));
    // 100 pixels at 0.105 feet a pixel give 10.5 feet.
    dwg.SetPageScale(0.105, 0.105, ScaleFoot);
    ASSERT_TRUE(dim.GetDimText(text));
    EXPECT_EQ(text, QLatin1String("10.50 Ft"));
    // The value 2 selects feet and inches, turning 10.50 Ft into 10'-6"; 1, set again below, gives
    // decimals, which the later texts rely on.
    ASSERT_EQ(GetAppPrefs()->WriteStr(RPref::XHair_Dim, QStringLiteral("2")), 0);
    ASSERT_TRUE(dim.GetDimText(text));
    EXPECT_EQ(text, QLatin1String("10'-6\""));
    GetAppPrefs()->WriteStr(RPref::XHair_Dim, QStringLiteral("1"));
    // Both ends lie inside this region, so its scale replaces the page's: 100 pixels at 0.02
    // metres make 2.00.
    dwg.AddDetScale(QStringLiteral("5.9"), QStringLiteral("Detail"), {-10, -10, 200, 50}, 0.02, ScaleMeter);
    dim.SetDesc(QStringLiteral("Span"));
    ASSERT_TRUE(dim.GetDimText(text));
    EXPECT_EQ(text, QLatin1String("Span 2.00 Mt"));
    // Across the region's edge there is no one scale to measure by.
    dim.SetPoint(1, 300, 0);
    EXPECT_EQ(dim.GetLength(), 0.0);
    CSbvDoxAnoLine line(&dwg);
    // This line lies wholly outside the detail region, so the page scale applies again: 100 pixels
    // give 10.50 feet.
    line.AddPoint(500, 500, false);
    line.AddPoint(500, 600, false);
    EXPECT_EQ(line.GetTipText(nullptr, nullptr, 0), QLatin1String("Length=10.50 Ft"));
    line.SetDesc(QStringLiteral("Run"));
    EXPECT_EQ(line.GetTipText(nullptr, nullptr, 0), QLatin1String("Run\r\nLength=10.50 Ft"));
}

TEST(AnoKinds, TextBoundsFollowTheZoomOnlyWhenTheFontIsMeasuredOnTheSheet)
{
    RTestDwg dwg;
    CSbvDoxAnoText text(&dwg);
    text.AddPoint(100, 100, false);
    text.SetDesc(QStringLiteral("Check this\r\nand that"));
    // The text is measured when the description is set, before any view exists.
    ASSERT_GT(text.TextWidth, 0.0);
    ASSERT_GT(text.TextHeight, 0.0);
    // Gives the width in sheet pixels. The test view's zoom number grows as the view zooms out, so
    // 2.0 covers twice as much sheet as 1.0.
    auto width = [&text](double zoom) {
        RTestView view(zoom);
        const RECT r = text.GetBoundRect(&view, 0);
        return r.right - r.left;
    };
    // On the screen the text keeps its size, so it covers more of the sheet zoomed out.
    EXPECT_NEAR(width(2.0), width(1.0) * 2, 2);
    text.SetScaleFont(true);
    // A font measured on the sheet has one width there at either zoom; the tolerance of 2 allows
    // for rounding.
    EXPECT_NEAR(width(1.0), width(2.0), 2);
}

TEST(AnoKinds, HitsOnEveryShape)
{
    struct Case {
        const char* what;
        int x, y;
        int hit;
        double result;
    };
    CSbvDoxAnoRect rect;
    // The corners are added from the bottom right to the top left, so the hits must not depend on
    // the drawing order.
    rect.AddPoint(10, 10, false);
    rect.AddPoint(0, 0, false);
    // With a tolerance of 2, corner and side return their distance of 1: (5, 11) is one pixel
    // below the side at y = 10. An inside hit returns 100 instead of a distance, and a miss
    // returns 0.
    const Case rects[] = {{"corner", 1, 0, DoxHitVertex, 1}, {"side", 5, 11, DoxHitEdge, 1},
                          {"inside", 5, 5, DoxHitInside, 100}, {"outside", 20, 20, DoxHitNone, 0}};
    for (const Case& c : rects) {
        // Starting from -1 shows that HitTest sets the hit kind even on a miss.
        int hit = -1;
        EXPECT_DOUBLE_EQ(rect.HitTest(c.x, c.y, 2, nullptr, hit, 0), c.result) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
    }
    CSbvDoxAnoOval oval;
    oval.AddPoint(0, 0, false);
    oval.AddPoint(100, 50, false);
    int hit = -1;
    // The oval fills the box from (0, 0) to (100, 50), so its top is at (50, 0), two pixels from
    // the tested point.
    EXPECT_NEAR(oval.HitTest(50, 2, 3, nullptr, hit, 0), 2, 1e-9);
    EXPECT_EQ(hit, DoxHitEdge);
    oval.HitTest(50, 25, 3, nullptr, hit, 0);
    EXPECT_EQ(hit, DoxHitInside);
    // Only clouds and search-area polygons are closed shapes with an inside.
    const char* kinds[] = {"AnoCloud", "AnoPSPoly", "AnoPoly", "AnoLine", "AnoScrb"};
    const int expected[] = {DoxHitInside, DoxHitInside, DoxHitNone, DoxHitNone, DoxHitNone};
    for (int k = 0; k < 5; ++k) {
        std::unique_ptr<CSbvDox> dox = CreateDoxel(QString::fromLatin1(kinds[k]), nullptr);
        auto& ano = static_cast<CSbvDoxAno&>(*dox);
        for (const POINT& p : {POINT{0, 0}, POINT{100, 0}, POINT{100, 100}, POINT{0, 100}})
            ano.AddPoint(p.x, p.y, false);
        // The centre is 50 pixels from every side, far beyond the tolerance of 3, so only an
        // inside can be hit.
        ano.HitTest(50, 50, 3, nullptr, hit, 0);
        EXPECT_EQ(hit, expected[k]) << kinds[k];
        // The point lies on the side x = 100 and also two pixels from the corner (100, 0); the
        // corner must win over the edge.
        ano.HitTest(100, 2, 3, nullptr, hit, 0);
        EXPECT_EQ(hit, DoxHitVertex) << kinds[k];
    }
}
