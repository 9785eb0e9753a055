// Measurements and annotations painted offscreen on images: fills with cut-outs and the
// negative-area texture, the trace's line, fill, symbols, segment lengths, label and leader,
// clouds, dimensions, veils, handles and selection marks at known pixels.
#include "drawing/imaging/GdipMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/ScreenFns.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "drawing/doxdraw/TraceDraw.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

namespace {

// A COLORREF keeps red in its lowest byte and blue in the third, the reverse of Qt's QRgb.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kMagenta = 0xFF00FF;

// Swaps the byte order for comparison with image pixels. qRgb sets full alpha, which is also what
// pixel() reports for the fixture's RGB32 image.
QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Window pixels are drawing pixels (no zoom, scroll or rotation), point symbols 20 pixels.
class RPlainView : public RDoxViewMap {
public:
    // With these identities, the coordinates a test gives its doxel are the pixels it checks.
    POINT DwgToWnd(POINT p) const override { return p; }
    POINT WndToDwg(POINT p) const override { return p; }
    int ImgToWndDx(int n) const override { return n; }
    int ImgToWndDy(int n) const override { return n; }
    // At 96 pixels per inch an eighth of an inch is 12 pixels, which the link icon test counts on.
    int GetDeviceDpiX() const override { return 96; }
    int GetDeviceDpiY() const override { return 96; }
    int GetPtSize() const override { return 20; }
};

// A page without scales at a resolution of its own.
class RPlainDwg : public RDoxDwg {
public:
    // The resolution is free because the cloud's bulge depends on it; 133 gives a bulge of 100
    // pixels.
    explicit RPlainDwg(int dpi) : m_dpi(dpi) {}
    QString GetID() const override { return QString(); }
    int GetImgPage() const override { return 0; }
    int GetDpiX() const override { return m_dpi; }
    const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const override { return m_scales; }
    // Together with the empty list of detail scales, this gives the dimension test a page on which
    // no scale can be found.
    CRScale* GetPageScale() const override { return nullptr; }

private:
    int m_dpi;
    std::vector<std::unique_ptr<CRScaleDet>> m_scales;
};

class DoxDraw : public ModelDbTest {
protected:
    void SetUp() override
    {
        // The base class sets up first. GoogleTest makes a new fixture for each test, so a test
        // starts on a white image of its own.
        ModelDbTest::SetUp();
        image = QImage(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
    }

    // A set trace that only fills, opaque.
    static CRTrace FillTrace(COLORREF colour)
    {
        CRTrace t;
        t.SetDefaults();
        t.DataTypes[0] = CRTrace::Area;
        t.FillStyle = CRTrace::FillSolid;
        t.FillColor = colour;
        // At opacity 0 the fill leaves exactly its own colour on the image, so the tests can
        // compare pixels for equality.
        t.FillOpacity = 0;
        return t;
    }

    // The direction is as seen on the window, where y grows downwards: top left, top right, bottom
    // right, bottom left is clockwise. In the fill tests below, clockwise squares are areas and
    // the other direction stands for a cut-out or a negative area.
    static void AddSquare(CSbvDoxTko& tko, int l, int t, int r, int b, bool clockwise)
    {
        // The first square goes into the item the doxel already has; a later one opens its own, so
        // that no empty item is left behind.
        if (tko.GetLastItemPtCount() > 0)
            tko.NewItem();
        if (clockwise) {
            tko.AddPt(l, t, false);
            tko.AddPt(r, t, false);
            tko.AddPt(r, b, false);
            tko.AddPt(l, b, false);
        } else {
            tko.AddPt(l, t, false);
            tko.AddPt(l, b, false);
            tko.AddPt(r, b, false);
            tko.AddPt(r, t, false);
        }
    }

    // Paints over whatever the image holds, so a test that paints twice must clear the image
    // itself if the first result would disturb the second. The graphics object and then the
    // painter go out of scope at the end, so the image is finished when the method returns.
    void Paint(const CSbvDox& dox, int flags, RECT clip = {0, 0, 300, 300})
    {
        QPainter painter(&image);
        auto g = CreateGdipGraphics(painter);
        DrawDoxPlus(dox, *g, view, flags, clip);
    }

    QRgb At(int x, int y) const { return image.pixel(x, y); }
    // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
    // The area must lie within the image, since pixel() has no valid result outside it.
    int Count(QRgb colour, const QRect& area) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == colour;
        }
        return n;
    }
    // Used where drawn pixels may be blended with the background: whatever differs from the
    // background counts.
    int CountNot(QRgb colour, const QRect& area) const { return area.width() * area.height() - Count(colour, area); }

    RPlainView view;
    QImage image;
};

TEST_F(DoxDraw, ACutOutLeavesItsHoleUnfilled)
{
    CSbvDoxTko tko;
    tko.SetTrace(FillTrace(kRed), nullptr);
    AddSquare(tko, 50, 50, 250, 250, true);
    AddSquare(tko, 100, 100, 200, 200, false);
    Paint(tko, 0);
    // 75 and 225 lie in the ring between the outer edge and the hole, 150 in the hole and 280
    // outside both squares.
    EXPECT_EQ(At(75, 75), Rgb(kRed));
    EXPECT_EQ(At(225, 225), Rgb(kRed));
    EXPECT_EQ(At(150, 150), qRgb(255, 255, 255));
    EXPECT_EQ(At(280, 280), qRgb(255, 255, 255));
}

// The same two squares as in the cut-out test, added in reverse order. The order decides: with the
// anticlockwise square first it is filled too, instead of cutting a hole.
TEST_F(DoxDraw, WithTheFirstGroupNegativeBothGroupsAreFilled)
{
    CSbvDoxTko tko;
    tko.SetTrace(FillTrace(kRed), nullptr);
    AddSquare(tko, 100, 100, 200, 200, false);
    AddSquare(tko, 50, 50, 250, 250, true);
    Paint(tko, 0);
    EXPECT_EQ(At(150, 150), Rgb(kRed));
    EXPECT_EQ(At(75, 75), Rgb(kRed));
}

TEST_F(DoxDraw, FillsStayInsideThePaintedRectangle)
{
    CSbvDoxTko tko;
    tko.SetTrace(FillTrace(kRed), nullptr);
    AddSquare(tko, 50, 50, 250, 250, true);
    // The clip ends at x = 150. Both checked pixels lie inside the square, but 225 is beyond the
    // clip and must stay white.
    Paint(tko, 0, {0, 0, 150, 300});
    EXPECT_EQ(At(75, 75), Rgb(kRed));
    EXPECT_EQ(At(225, 75), qRgb(255, 255, 255));
}

TEST_F(DoxDraw, ANegativeAreaShowsTheWarningTexture)
{
    CSbvDoxTko tko;
    tko.SetTrace(FillTrace(kGreen), nullptr);
    AddSquare(tko, 50, 50, 250, 250, false);
    Paint(tko, DoxDrawNegWarn);
    // Covers 60 to 239, ten pixels in from the square's edges, so the edges themselves don't
    // count.
    const QRect inside(60, 60, 180, 180);
    EXPECT_EQ(Count(Rgb(kGreen), inside), 0);
    // Two neighbouring shades are accepted, as the blend may round to 127 or 128.
    EXPECT_GT(Count(qRgb(255, 127, 127), inside) + Count(qRgb(255, 128, 128), inside), 100);
    // Without clearing, the texture of the first painting would still be there under the second,
    // which checks that the warning depends on the flag and not on the direction alone.
    image.fill(Qt::white);
    Paint(tko, 0);
    EXPECT_EQ(At(150, 150), Rgb(kGreen));
}

TEST_F(DoxDraw, TraceStylesDrawLineFillSymbolsAndLabel)
{
    CRTrace t;
    t.SetDefaults();
    t.DataTypes[0] = CRTrace::Area;
    t.LineStyle = CRTrace::LineSolid;
    t.LineWidth = 3;
    t.LineColor = kBlue;
    t.LineOpacity = 0;
    t.LineClosed = 1;
    t.FillStyle = 4;  // diagonal cross hatch
    t.FillColor = kGreen;
    t.FillOpacity = 0;
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    t.SetPtSymbol(lib.FindByIndex(4));  // filled circle
    t.PtStyle = 4;
    t.PtColor = 0;
    t.PtOpacity = 0;
    t.PtText = QStringLiteral("P%");
    t.TextColor = kMagenta;
    t.LabelDisplay = CRTrace::LabelDesc;
    CSbvDoxTko tko;
    tko.SetTrace(t, nullptr);
    tko.SetDesc(QStringLiteral("Room"));
    AddSquare(tko, 50, 50, 250, 250, true);
    tko.Recalc(1);
    Paint(tko, 0);
    image.save(QStringLiteral("tko-trace-styles.png"));
    EXPECT_EQ(At(150, 50), Rgb(kBlue)) << "the outline";
    EXPECT_EQ(At(250, 150), Rgb(kBlue)) << "closed back to the first point";
    EXPECT_GT(Count(Rgb(kGreen), QRect(60, 60, 60, 60)), 50) << "the hatch";
    EXPECT_GT(Count(qRgb(255, 255, 255), QRect(60, 60, 60, 60)), 50) << "between the hatch lines";
    // The outline runs through this corner in blue, so black here shows that the symbol is painted
    // after the line.
    EXPECT_EQ(At(50, 50), qRgb(0, 0, 0)) << "the symbol over the corner";
    EXPECT_EQ(At(52, 52), qRgb(0, 0, 0));
    // The square's middle is (150, 150); the counted area runs from 120 to 179 and from 135 to 164
    // around it. The outline and symbols are not magenta, so they can't be mistaken for text.
    EXPECT_GT(Count(Rgb(kMagenta), QRect(120, 135, 60, 30)), 10) << "the label at the centre";
    // Every corner of an axis-parallel square places its number up and to the right.
    EXPECT_GT(Count(Rgb(kMagenta), QRect(60, 10, 40, 30)), 5) << "P1 beside the first corner";
    // The other side of the first corner, to the left and below, has to stay free of text.
    EXPECT_EQ(Count(Rgb(kMagenta), QRect(10, 60, 38, 30)), 0);
}

TEST_F(DoxDraw, SegmentLengthsSitOnWhiteBoxesAtTheMiddles)
{
    CRTrace t;
    t.SetDefaults();
    t.LineStyle = CRTrace::LineSolid;
    t.LineColor = kBlue;
    t.LineOpacity = 0;
    t.SegLengths = 1;
    t.TextColor = kMagenta;
    t.PtOpacity = 0;
    CSbvDoxTko tko;
    tko.SetTrace(t, nullptr);
    // A single open segment whose middle is (150, 100). Its text belongs to the second point,
    // where the segment ends.
    tko.AddPt(50, 100, false);
    tko.AddPt(250, 100, false);
    Paint(tko, 0);
    // Near the start the line shows, which proves that the next check finds it covered and not
    // missing.
    EXPECT_EQ(At(60, 100), Rgb(kBlue));
    EXPECT_NE(At(150, 100), Rgb(kBlue)) << "the label's box covers the line";
    EXPECT_GT(Count(Rgb(kMagenta), QRect(120, 88, 60, 24)), 10);

    // Without a scale there are no segment texts.
    image.fill(Qt::white);
    // Zero factors take the scale away, so no length can be worked out.
    tko.SetFactors(0.0, 0.0, 2);
    Paint(tko, 0);
    EXPECT_EQ(Count(Rgb(kMagenta), QRect(120, 88, 60, 24)), 0);
}

TEST_F(DoxDraw, LeaderRunsFromItsPointToTheLabelsNearerSide)
{
    CRTrace t;
    t.SetDefaults();
    t.LabelDisplay = CRTrace::LabelDesc;
    t.LeaderSize = 2;
    t.TextColor = kMagenta;
    t.PtOpacity = 0;
    t.LineStyle = CRTrace::LineSolid;
    CSbvDoxTko tko;
    tko.SetTrace(t, nullptr);
    tko.SetDesc(QStringLiteral("Wall"));
    tko.AddPt(40, 200, false);
    tko.AddPt(100, 260, false);
    // The label starts at x = 200, right of the first point at x = 40, so its left side is the
    // nearer one.
    tko.SetLabelPos(200, 190);
    Paint(tko, 0);
    // From (40, 200) to the middle of the label's left side, about (200, 200).
    EXPECT_GT(Count(Rgb(kMagenta), QRect(110, 194, 20, 12)), 5);
    EXPECT_GT(Count(Rgb(kMagenta), QRect(200, 190, 60, 20)), 5) << "the label";

    // A leader point inside the label draws none.
    image.fill(Qt::white);
    // The label now starts at x = 30 and covers the leader's point (40, 200). The area checked
    // afterwards lies to its right, where a leader would have run before.
    tko.SetLabelPos(30, 190);
    Paint(tko, 0);
    EXPECT_EQ(Count(Rgb(kMagenta), QRect(110, 150, 80, 100)), 0);
}

TEST_F(DoxDraw, CloudSegmentsBulgeOutwards)
{
    // At 133 dots per inch the bulge is 100 pixels: one arc over each 100-pixel edge.
    RPlainDwg dwg(133);
    CSbvDoxAnoCloud cloud(&dwg);
    cloud.AddPoint(100, 100, true);
    cloud.AddPoint(200, 100, false);
    cloud.AddPoint(200, 200, false);
    cloud.AddPoint(100, 200, false);
    cloud.SetLineColor(kBlue);
    Paint(cloud, 0);
    image.save(QStringLiteral("ano-cloud.png"));
    const QRgb white = qRgb(255, 255, 255);
    // The middle of the top edge, where a plain polygon would have its line.
    EXPECT_EQ(At(150, 100), white) << "no straight edge";
    EXPECT_GT(CountNot(white, QRect(148, 78, 5, 6)), 0) << "the arc's top, 19 pixels out";
    // Inset from the square's edges; an arc bulging the wrong way would cross this area.
    EXPECT_EQ(CountNot(white, QRect(120, 110, 60, 80)), 0) << "nothing inside";
    // The top arc's 19 pixels apply here as well: 200 + 19 = 219 lies within the columns 217 to
    // 222.
    EXPECT_GT(CountNot(white, QRect(217, 148, 6, 5)), 0) << "the right edge bulges right";
}

TEST_F(DoxDraw, DimensionWithoutScaleShowsNoScaleBetweenItsLines)
{
    RPlainDwg dwg(400);
    // The drawing has neither detail scales nor a page scale, so the text in the middle can't be a
    // length.
    CSbvDoxAnoDim dim(&dwg);
    dim.AddPoint(40, 150, false);
    dim.AddPoint(260, 150, false);
    Paint(dim, 0);
    image.save(QStringLiteral("ano-dimension.png"));
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_NE(At(60, 150), white) << "the line from the first end";
    EXPECT_NE(At(240, 150), white) << "and from the second";
    // An area around the middle of the dimension, (150, 150), between the two pieces of line.
    EXPECT_GT(CountNot(qRgb(255, 255, 255), QRect(130, 140, 40, 20)), 10) << "the text";
    // The lines stop at the text box: its left and right ends are free of them.
    int lineLeft = 40;
    // Walks right along the line until the next pixel is white. The bound at 150 ends the walk
    // even if the line ran through the text without a gap.
    while (lineLeft < 150 && At(lineLeft + 1, 150) != white)
        ++lineLeft;
    // Past 80 there is a real piece of line, and stopping before 140 shows that it breaks off
    // ahead of the text in the middle.
    EXPECT_GT(lineLeft, 80);
    EXPECT_LT(lineLeft, 140);
}

TEST_F(DoxDraw, TextSitsOnItsBackgroundAndLinksKeepTheirIconSquare)
{
    CSbvDoxAnoText text;
    text.AddPoint(40, 40, false);
    text.SetDesc(QStringLiteral("Note"));
    text.SetBkColor(0x00FFFF);  // yellow
    text.SetLineColor(kBlue);
    Paint(text, 0);
    // Like the fixture's Count, but with a test for a range of colours, so that blended pixels at
    // the letters' edges count too.
    auto count = [&](const QRect& area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(QColor(image.pixel(x, y)));
        }
        return n;
    };
    auto yellowish = [](const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() < 120; };
    auto bluish = [](const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 60; };
    EXPECT_GT(count(QRect(40, 40, 24, 12), yellowish), 100) << "the background box";
    EXPECT_GT(count(QRect(40, 40, 30, 16), bluish), 5) << "the text in the line colour";
    // Goes over the full height of the image, up to two columns short of the point at x = 40.
    EXPECT_EQ(count(QRect(0, 0, 38, 300), yellowish), 0) << "nothing left of the point";

    CSbvDoxAnoHLnk link;
    link.AddPoint(200, 200, false);
    link.SetLineColor(kRed);
    link.SetTrans(255);
    Paint(link, 0);
    // A square of an eighth of an inch of the device on either side of the point.
    EXPECT_GT(Count(Rgb(kRed), QRect(188, 188, 24, 24)), 20);
    // At 96 pixels per inch the icon reaches 12 pixels either way, from about 188 to 212. This
    // area ends at column 185 and the next starts at 214, so both must stay free of red.
    EXPECT_EQ(Count(Rgb(kRed), QRect(150, 150, 36, 100)), 0);
    EXPECT_EQ(Count(Rgb(kRed), QRect(214, 150, 80, 100)), 0);
}

TEST_F(DoxDraw, RectangleWithWhiteBackgroundStillVeilsThePage)
{
    // On a white page a white veil would not show, so the page is made grey first.
    image.fill(QColor(128, 128, 128));
    CSbvDoxAnoRect rect;
    rect.AddPoint(50, 50, false);
    rect.AddPoint(150, 150, false);
    rect.SetBkColor(0xFFFFFF);
    rect.SetTrans(128);
    Paint(rect, 0);
    // White blended about half over grey 128 comes to roughly 192; a threshold of 150 tells this
    // from an untouched page without fixing the exact blend.
    EXPECT_GT(qRed(At(100, 100)), 150);
    EXPECT_EQ(At(200, 200), qRgb(128, 128, 128));
}

TEST_F(DoxDraw, SelectedAnnotationsGetMarksAtTheirPoints)
{
    CSbvDoxAnoRect rect;
    rect.AddPoint(80, 80, false);
    rect.AddPoint(220, 220, false);
    Paint(rect, 0);
    // The copy shares its pixels with the image until the fill below detaches it, so it keeps the
    // first result.
    const QImage plain = image;
    image.fill(Qt::white);
    Paint(rect, DoxDrawSelected);
    int changed = 0;
    // A block of 21 by 21 pixels about the first point. The plain outline is in both pictures, so
    // the differences come from the selection.
    for (int y = 70; y <= 90; ++y) {
        for (int x = 70; x <= 90; ++x)
            changed += image.pixel(x, y) != plain.pixel(x, y);
    }
    EXPECT_GT(changed, 20);
    // The middle is far from the points and must look the same, selected or not.
    EXPECT_EQ(image.pixel(150, 150), plain.pixel(150, 150));
}

TEST_F(DoxDraw, OnlyPatternSearchPolygonsShowVertexHandles)
{
    // Both polygon types get the same triangle and a fresh white image, so the type is the one
    // thing that differs. The result is returned by value and survives the next painting.
    auto paintPoly = [&](CSbvDoxAnoItem& poly) {
        poly.AddPoint(60, 60, true);
        poly.AddPoint(240, 60, false);
        poly.AddPoint(150, 240, false);
        image.fill(Qt::white);
        Paint(poly, 0);
        return image;
    };
    CSbvDoxAnoPoly plain;
    CSbvDoxAnoPSPoly search;
    const QImage a = paintPoly(plain);
    const QImage b = paintPoly(search);
    int differ = 0;
    // The area reaches 15 pixels around the first vertex at (60, 60), room enough for a handle.
    for (int y = 45; y <= 75; ++y) {
        for (int x = 45; x <= 75; ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    }
    EXPECT_GT(differ, 10);
}

TEST_F(DoxDraw, IssueMarkerOnlyWithIssues)
{
    CSbvDoxAnoRect rect;
    rect.AddPoint(50, 50, false);
    rect.AddPoint(60, 60, false);
    rect.SetIssueSummary(0, 0);
    Paint(rect, 0);
    const QImage none = image;
    // The image is not cleared between the two paintings, so the second goes on top of the first
    // and what changes is what it adds.
    rect.SetIssueSummary(2, 2);
    Paint(rect, 0);
    int changed = 0;
    // A field of 20 by 20 pixels that starts inside the small rectangle and reaches past its lower
    // right corner at (60, 60).
    for (int y = 54; y < 74; ++y) {
        for (int x = 54; x < 74; ++x)
            changed += image.pixel(x, y) != none.pixel(x, y);
    }
    EXPECT_GT(changed, 10);
}

TEST_F(DoxDraw, SelectedMultiPageMembersShowTheirPageArrows)
{
    CRTrace line;
    line.SetDefaults();
    line.LineStyle = CRTrace::LineSolid;
    CSbvDoxTko root, second;
    int id = 101;
    // The two doxels get the same line and drawing but different identifiers, 5.101 and 5.102, so
    // they can be told apart as members.
    for (CSbvDoxTko* tko : {&root, &second}) {
        tko->SetTrace(line, nullptr);
        tko->SetID(QStringLiteral("5.%1").arg(id++));
        tko->SetDwgID(QStringLiteral("5.1"));
        tko->AddPt(60, 100, false);
        tko->AddPt(160, 120, false);
    }
    // The order counts: the root's object is asked for first, the second doxel then joins it, and
    // the members are synchronised last. FindMPTko gives a pointer that is dereferenced in these
    // steps, so it must not be null by then.
    root.GetMPTko();
    second.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*second.FindMPTko());
    Paint(root, 0);
    const QImage plain = image;
    image.fill(Qt::white);
    Paint(root, DoxDrawSelected);
    RECT next{};
    // An ASSERT, because without a valid rectangle the loop below would count nothing that means
    // anything.
    ASSERT_TRUE(root.FindMPTko()->GetArrowRect(view, next, true));
    // The points end at x = 160, so the arrow starts 4 pixels to the right of them.
    EXPECT_EQ(next.left, 164);
    int changed = 0;
    for (int y = next.top; y < next.bottom; ++y) {
        for (int x = next.left; x < next.right; ++x)
            changed += image.pixel(x, y) != plain.pixel(x, y);
    }
    EXPECT_GT(changed, 10) << "the next-page arrow";
    RECT prev{};
    EXPECT_FALSE(root.FindMPTko()->GetArrowRect(view, prev, false)) << "the root has no previous member";
}

TEST_F(DoxDraw, TracePensAndBrushes)
{
    // A small image whose one use is to give the graphics object a device; the test looks at the
    // pens and brushes themselves and never at its pixels.
    QImage device(10, 10, QImage::Format_RGB32);
    QPainter painter(&device);
    auto g = CreateGdipGraphics(painter);
    CRTrace t;
    t.SetDefaults();
    t.LineWidth = 4;
    t.LineStyle = CRTrace::LineNone;
    // No line wins over the width: the style is tested before the negative width is replaced.
    EXPECT_EQ(CreatePenPlus(t, *g, -1).style(), Qt::NoPen);
    t.LineStyle = 1;
    // The width of -1 takes the trace's 4.
    QPen dash = CreatePenPlus(t, *g, -1);
    EXPECT_EQ(dash.style(), Qt::DashLine);
    EXPECT_EQ(dash.widthF(), 4.0) << "dashed pens keep the width";
    EXPECT_EQ(dash.capStyle(), Qt::RoundCap);
    // A width that is not negative is used as given and replaces the trace's 4.
    EXPECT_EQ(CreatePenPlus(t, *g, 2).widthF(), 2.0);
    t.FillStyle = CRTrace::FillNone;
    EXPECT_EQ(CreateFillBrushPlus(t).style(), Qt::NoBrush);
    // The trace still has FillNone here, so this shows that the solid brush doesn't depend on the
    // style.
    EXPECT_EQ(CreateSolidFillPlus(t).style(), Qt::SolidPattern);
    const struct {
        int fill;
        Qt::BrushStyle style;
    } hatches[] = {{1, Qt::SolidPattern}, {2, Qt::BDiagPattern},  {3, Qt::CrossPattern}, {4, Qt::DiagCrossPattern},
                   {5, Qt::FDiagPattern}, {6, Qt::HorPattern}, {7, Qt::VerPattern}};
    // Pins the table of hatch numbers to Qt's patterns. Style 1 is solid, and styles 2 to 7 go
    // through the table in order, so a changed entry shows up with its style number in the
    // message.
    for (const auto& h : hatches) {
        t.FillStyle = h.fill;
        EXPECT_EQ(CreateFillBrushPlus(t).style(), h.style) << h.fill;
    }
    t.PtSize = 150;
    // 5 * 150 / 100 is 7.5, and the half rounds up.
    EXPECT_EQ(ScalePtSize(t, 5), 8);
}

TEST_F(DoxDraw, PrintLineWidthsFollowTheDeviceOnlyWhenAsked)
{
    int screen = 96;
    // Asks for the real value, so the expected width below holds on a machine whose screen is not
    // at 96.
    GetScreenDpi(&screen, nullptr);
    CSbvPrefs* prefs = GetAppPrefs();
    prefs->WriteInt(RPref::Print_AdjLnWd, 0);
    EXPECT_EQ(AdjustLineWidth(600, 2), 2);
    // Written after the setting was already read once on this thread, so the next check also
    // proves that the cached value is refreshed.
    prefs->WriteInt(RPref::Print_AdjLnWd, 1);
    // For a screen at 96 this is 12.5 and rounds to 13.
    EXPECT_EQ(AdjustLineWidth(600, 2), int(std::lround(2.0 * 600 / screen)));
    // A device exactly as fine as the screen keeps its width, even with the setting on.
    EXPECT_EQ(AdjustLineWidth(screen, 2), 2);
}

TEST_F(DoxDraw, SampleWithoutLineHasNoEdgeLines)
{
    CRTrace t;
    t.SetDefaults();
    t.LineStyle = CRTrace::LineNone;
    t.LineWidth = 3;
    QPainter painter(&image);
    auto g = CreateGdipGraphics(painter);
    // On black, the white pixels expected below must come from the sample's own background.
    image.fill(Qt::black);
    // The first sample has a width of 3 but no line style, so it shows that the width alone draws
    // nothing. The second is the same trace with a solid line, 30 pixels lower.
    DrawSamplePlus(t, *g, {10, 10, 110, 30});
    t.LineStyle = CRTrace::LineSolid;
    t.LineColor = kBlue;
    t.LineOpacity = 0;
    DrawSamplePlus(t, *g, {10, 40, 110, 60});
    // Painting has to be over before the image is read.
    painter.end();
    EXPECT_EQ(At(50, 10), qRgb(255, 255, 255));
    EXPECT_EQ(At(109, 20), qRgb(255, 255, 255));
    EXPECT_EQ(At(50, 40), Rgb(kBlue));
    // With steps of one pixel the three width lines stand at 109, 108 and 107; 108 is the middle
    // one, so more than the outermost line must be there.
    EXPECT_EQ(At(108, 50), Rgb(kBlue)) << "width lines at the right edge";
    EXPECT_EQ(At(10, 50), qRgb(255, 255, 255)) << "an open line has none at the left";
}

TEST_F(DoxDraw, PreviewShowsPointTextsUnlessCompact)
{
    CRTrace t;
    t.SetDefaults();
    t.LineStyle = CRTrace::LineSolid;
    t.LineColor = kBlue;
    t.LineOpacity = 0;
    t.LineClosed = 1;
    t.PtText = QStringLiteral("X%");
    t.TextColor = kMagenta;
    t.PtOpacity = 0;
    {
        // The block ends the painter before the image is read and then filled again.
        QPainter painter(&image);
        auto g = CreateGdipGraphics(painter);
        DrawPreviewPlus(t, *g, {0, 0, 200, 200}, false);
    }
    // A quarter of 200 is 50, so the inner rectangle runs from 50 to 150 and (100, 50) is in the
    // middle of its top edge.
    EXPECT_EQ(At(100, 50), Rgb(kBlue)) << "the inner rectangle's top";
    EXPECT_GT(Count(Rgb(kMagenta), QRect(50, 0, 150, 200)), 5);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        auto g = CreateGdipGraphics(painter);
        DrawPreviewPlus(t, *g, {0, 0, 200, 200}, true);
    }
    // The compact form has no margin, so the top edge lies in row 0.
    EXPECT_EQ(At(100, 0), Rgb(kBlue)) << "the whole rectangle";
    EXPECT_EQ(Count(Rgb(kMagenta), QRect(0, 0, 300, 300)), 0) << "no point texts";
}

TEST_F(DoxDraw, LabelRoomGrowsForSymbolsAndTexts)
{
    CRTrace t;
    t.SetDefaults();
    RECT r{100, 100, 200, 200};
    // With neither symbol nor text the growth is zero on all four sides.
    GrowByLabel(t, r, &image);
    EXPECT_EQ(r, (RECT{100, 100, 200, 200})) << "no symbol, no text";
    t.PtStyle = 4;
    t.PtText = QStringLiteral("P%");
    // The first call left the rectangle as it was, so the differences below come from this call
    // alone.
    GrowByLabel(t, r, &image);
    EXPECT_LT(r.left, 100);
    // The left side grows by the symbol's half size and the right by the same plus the text's
    // width.
    EXPECT_GT(r.right - 200, 100 - r.left) << "the text of point 999 lies to the right";
    EXPECT_EQ(100 - r.top, r.bottom - 200);
    // Above and below, the height of a text line is added to the symbol's half size.
    EXPECT_GT(100 - r.top, 100 - r.left) << "a line of text above and below";
}

}  // namespace
