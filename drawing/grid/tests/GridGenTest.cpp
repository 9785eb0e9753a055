// The grid drawing's lists, totals, checks, bitmap sizes and the pixels of its sheet.
#include "drawing/grid/GridGen.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

CRScale Scale(const char* desc, double dwg, int dwgUom, double act, int actUom)
{
    CRScale scale;
    // HasScale() looks at this flag alone; without clearing it the distances below would not count
    // as a chosen scale.
    scale.Unset = 0;
    scale.Desc = QString::fromLatin1(desc);
    scale.DwgDist = dwg;
    scale.DwgUom = dwgUom;
    scale.ActDist = act;
    scale.ActUom = actUom;
    return scale;
}

const CRScale kEighth = Scale("1/8 Inch = 1 Foot", 0.125, ScaleInch, 1, ScaleFoot);
const CRScale kTenFeet = Scale("1 Inch = 10 Feet", 1, ScaleInch, 10, ScaleFoot);
const CRScale kMetric = Scale("1 Centimeter = 1 Meter", 1, ScaleCm, 1, ScaleMeter);

// Values that pass every check: A landscape, margin 0.50, 10-foot squares at 200 dpi.
RGridGenVals Good(int style = 0)
{
    // The custom fields stay empty, because size index 0 is a listed sheet, and thickness keeps
    // its default of 1. The cases below change one thing at a time from here.
    RGridGenVals vals;
    vals.scale = kTenFeet;
    vals.sizeIndex = 0;
    vals.margin = 50;
    vals.gridSize = QStringLiteral("10");
    vals.style = style;
    vals.dpi = 200;
    return vals;
}

TEST(GridGenLists, HoldTheSizesMarginsStylesAndResolutions)
{
    const auto sizes = GridSheetSizes();
    ASSERT_EQ(sizes.size(), 23u);
    EXPECT_STREQ(sizes[0].text, "A - Landscape (11w x 8.5h)");
    // The first and last listed sizes and one in between are checked, so an entry inserted or
    // dropped anywhere shifts at least one of them.
    EXPECT_EQ(sizes[0].width, 11);
    EXPECT_EQ(sizes[0].height, 8.5);
    EXPECT_STREQ(sizes[11].text, "Arch-A - Portrait (9 x 12h)");
    EXPECT_EQ(sizes[21].width, 36);
    EXPECT_EQ(sizes[21].height, 48);
    // The custom entry has to stay where kGridCustomSize points, since other code tells a typed
    // size from a listed one by that index.
    EXPECT_STREQ(sizes[kGridCustomSize].text, "Custom");
    ASSERT_EQ(GridMargins().size(), 9u);
    // Margins are held in hundredths of an inch, so this is 2 inches.
    EXPECT_EQ(GridMargins()[8].value, 200);
    EXPECT_STREQ(GridMargins()[3].text, "0.75");
    ASSERT_EQ(GridStyles().size(), 3u);
    EXPECT_STREQ(GridStyles()[2].text, "Small Diagonal Crosses");
    ASSERT_EQ(GridResolutions().size(), 11u);
    EXPECT_EQ(GridResolutions().front().value, 200);
    EXPECT_EQ(GridResolutions().back().value, 1200);
}

TEST(GridGenSizes, ShowPaperSizesAndTotalsInRealUnits)
{
    struct Case {
        const char* name;
        // Changes a fresh copy of Good(), so no case sees what an earlier one did.
        std::function<void(RGridGenVals&)> set;
        const char *width, *height, *totalW, *totalH;
        bool editable;
    };
    // Totals are paper less both margins, times the scale: (11 - 1) × 8 = 80 feet in the first
    // case. The metric case has no margin: 11 inches are 27.94 cm, shown as 27.9 meters, and 8.5
    // inches are 21.59 cm, shown as 21.6. Without a scale even the paper size stays empty,
    // although a size is set.
    const Case cases[] = {
        {"eighth inch, A landscape, 0.50 margin", [](RGridGenVals& v) { v.scale = kEighth; }, "11.0", "8.5", "80.0",
         "60.0", false},
        {"no margin chosen: no totals", [](RGridGenVals& v) { v.margin = -1; }, "11.0", "8.5", "", "", false},
        {"no size chosen: nothing", [](RGridGenVals& v) { v.sizeIndex = -1; }, "", "", "", "", false},
        {"no scale: nothing", [](RGridGenVals& v) { v.scale = CRScale(); }, "", "", "", "", false},
        {"custom as typed",
         [](RGridGenVals& v) {
             v.sizeIndex = kGridCustomSize;
             v.customWidth = QStringLiteral("20");
             v.customHeight = QStringLiteral("12.5");
             // With no margin the totals are the typed size times 10 feet.
             v.margin = 0;
         },
         "20", "12.5", "200.0", "125.0", true},
        {"custom not a number: no totals",
         [](RGridGenVals& v) {
             v.sizeIndex = kGridCustomSize;
             // One bad dimension blanks both totals, though the height is a number. The text
             // itself is shown unchanged and stays editable, so the user can correct it.
             v.customWidth = QStringLiteral("wide");
             v.customHeight = QStringLiteral("12");
         },
         "wide", "12", "", "", true},
        {"metric scale", [](RGridGenVals& v) { v.scale = kMetric; v.margin = 0; }, "11.0", "8.5", "27.9", "21.6",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RGridGenVals vals = Good();
        c.set(vals);
        const RGridSizeTexts texts = CalcGridSizes(vals);
        EXPECT_EQ(texts.width, QLatin1String(c.width));
        EXPECT_EQ(texts.height, QLatin1String(c.height));
        EXPECT_EQ(texts.totalWidth, QLatin1String(c.totalW));
        EXPECT_EQ(texts.totalHeight, QLatin1String(c.totalH));
        EXPECT_EQ(texts.customEditable, c.editable);
    }
}

TEST(GridGenChecks, RefuseInOrderWithTheirMessageAndField)
{
    struct Case {
        const char* name;
        std::function<void(RGridGenVals&)> set;
        const char* message;
        // The dialog control id that gets the focus, written as a number because this test
        // includes only the grid header and not the dialog's.
        int focus;
    };
    // Builds a change that types a custom size. The inner lambda copies the two pointers, which is
    // enough because they point at string literals.
    const auto custom = [](const char* w, const char* h) {
        return [w, h](RGridGenVals& v) {
            v.sizeIndex = kGridCustomSize;
            v.customWidth = QString::fromLatin1(w);
            v.customHeight = QString::fromLatin1(h);
        };
    };
    // The first case leaves everything unset and still gets the scale message, which shows that
    // the scale is checked before the rest. The others break a single thing in good values, so the
    // message can come only from that check.
    const Case cases[] = {
        {"no scale, nothing else either",
         [](RGridGenVals& v) { v = RGridGenVals(); }, "You must select a scale", 1089},
        {"no size", [](RGridGenVals& v) { v.sizeIndex = -1; }, "You must select a Drawing Size", 1090},
        {"size past the list", [](RGridGenVals& v) { v.sizeIndex = 23; }, "You must select a Drawing Size", 1090},
        {"custom width not a number", custom("abc", "10"), "Invalid custom drawing width", 1080},
        {"custom width zero", custom("0", "10"), "Invalid custom drawing width", 1080},
        {"custom width negative", custom("-5", "10"), "Invalid custom drawing width", 1080},
        {"custom width absurd", custom("100000", "10"), "Invalid custom drawing width", 1080},
        {"custom height empty", custom("10", ""), "Invalid custom drawing height", 1081},
        {"no margin", [](RGridGenVals& v) { v.margin = -1; }, "You must select a margin width", 1094},
        {"margin not listed", [](RGridGenVals& v) { v.margin = 30; }, "You must select a margin width", 1094},
        {"custom sheet inside its margins",
         [&](RGridGenVals& v) {
             // Both margins take 2 × 2 = 4 inches from a 3.5 inch sheet, leaving nothing to draw
             // on. The width is valid by itself, so this needs a check that knows the margin too.
             custom("3.5", "10")(v);
             v.margin = 200;
         },
         "Invalid custom drawing width", 1080},
        {"grid below 1", [](RGridGenVals& v) { v.gridSize = QStringLiteral("0.5"); }, "Invalid grid size", 1083},
        {"grid not a number", [](RGridGenVals& v) { v.gridSize = QStringLiteral("ten"); }, "Invalid grid size", 1083},
        {"no style", [](RGridGenVals& v) { v.style = -1; }, "You must select a grid style", 1092},
        {"no resolution", [](RGridGenVals& v) { v.dpi = -1; }, "You must select a resolution", 1091},
        {"resolution not listed", [](RGridGenVals& v) { v.dpi = 250; }, "You must select a resolution", 1091},
        {"not to scale",
         [](RGridGenVals& v) { v.scale.SetNotToScale(1); }, "A grid drawing needs a scale that is to scale", 1089},
        {"squares under 2 pixels",
         [](RGridGenVals& v) {
             // 9 feet at 1000 feet to the inch is 0.009 inch, or 1.8 pixels at 200 dpi. The grid
             // size is valid as a number and fails only once scale and resolution are applied.
             v.scale = Scale("1 Inch = 1000 Feet", 1, ScaleInch, 1000, ScaleFoot);
             v.gridSize = QStringLiteral("9");
         },
         "Invalid grid size: the squares are too small for this scale and resolution", 1083},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RGridGenVals vals = Good();
        c.set(vals);
        const RGridCheck check = ValidateGrid(vals);
        EXPECT_FALSE(check.Passed());
        EXPECT_EQ(check.message, QLatin1String(c.message));
        EXPECT_EQ(check.focusId, c.focus);
    }
}

TEST(GridGenChecks, PassingSetsThePaperAndTheGridSquare)
{
    RGridGenVals vals = Good();
    vals.gridSize = QStringLiteral("12.5");
    EXPECT_TRUE(ValidateGrid(vals).Passed());
    // For a listed size the paper comes from the table, not from the custom fields, which are
    // empty here.
    EXPECT_EQ(vals.paperWidth, 11);
    EXPECT_EQ(vals.paperHeight, 8.5);
    EXPECT_EQ(vals.gridReal, 12.5);

    vals.sizeIndex = kGridCustomSize;
    vals.customWidth = QStringLiteral("30");
    vals.customHeight = QStringLiteral("20.25");
    EXPECT_TRUE(ValidateGrid(vals).Passed());
    // The same values are checked a second time, so the paper size from the first pass has to be
    // overwritten.
    EXPECT_EQ(vals.paperWidth, 30);
    EXPECT_EQ(vals.paperHeight, 20.25);
}

TEST(GridGenSheet, BitmapRoundsToPixelsThenUpToMultiplesOf32)
{
    // 11 × 200 = 2200 is not a multiple of 32, and the next one is 2208.
    EXPECT_EQ(GridBitmapExtent(11, 200), 2208);
    EXPECT_EQ(GridBitmapExtent(8.5, 200), 1728);
    // 43200 is 1350 × 32, so an exact multiple is left alone and not pushed to the next one.
    EXPECT_EQ(GridBitmapExtent(36, 1200), 43200);
    EXPECT_EQ(GridBitmapExtent(1.0 / 400, 200), 32);  // 0.5 pixel rounds to 1
    EXPECT_EQ(GridBitmapExtent(0, 200), 0);
    // 1.2 million million pixels do not fit in an int; the result is 0 and not a wrapped number.
    EXPECT_EQ(GridBitmapExtent(1e9, 1200), 0);

    RGridGenVals vals = Good();
    // MakeGridSheet works from the paper size that this check fills in, so the check has to run
    // first.
    ASSERT_TRUE(ValidateGrid(vals).Passed());
    const QImage sheet = MakeGridSheet(vals);
    EXPECT_EQ(sheet.size(), QSize(2208, 1728));
    EXPECT_EQ(sheet.format(), QImage::Format_Mono);

    // A sheet whose one bitmap would not fit is refused, not allocated.
    vals.sizeIndex = kGridCustomSize;
    vals.customWidth = vals.customHeight = QStringLiteral("500");
    vals.dpi = 1200;
    // Checked again because the paper size still holds 11 by 8.5. The values pass, as 500 inches
    // is an acceptable sheet; only making the bitmap of 600000 by 600000 pixels, 45 GB, is
    // refused.
    ASSERT_TRUE(ValidateGrid(vals).Passed());
    EXPECT_TRUE(MakeGridSheet(vals).isNull());
}

// Compares the raw index, which relies on the sheet's rule that index 1 is black.
bool Black(const QImage& sheet, int x, int y) { return sheet.pixelIndex(x, y) == 1; }

struct RPx {
    int x, y;
    bool black;
};

void ExpectPixels(const QImage& sheet, std::initializer_list<RPx> pixels)
{
    for (const RPx& p : pixels)
        EXPECT_EQ(Black(sheet, p.x, p.y), p.black) << p.x << "," << p.y;
}

// Right and bottom are exclusive, so a range ending at 99 leaves out the border line at 99.
int BlackIn(const QImage& sheet, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            count += Black(sheet, x, y) ? 1 : 0;
    }
    return count;
}

// At 200 dpi with a 0.50 margin: m = 100, the grid lines every 200 pixels from 100, R = 2108,
// B = 1628; the crosses' arms are 25 pixels.
class GridSheetTest : public ::testing::Test {
protected:
    QImage Sheet(int style, int thickness = 1, int margin = 50)
    {
        RGridGenVals vals = Good(style);
        vals.thickness = thickness;
        vals.margin = margin;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns an image.
        EXPECT_TRUE(ValidateGrid(vals).Passed());
        return MakeGridSheet(vals);
    }
};

TEST_F(GridSheetTest, FullLinesRunFromTheMarginToTheEdgesInsideTheBorder)
{
    // A border of thickness 1 lies one pixel outside the area, at 100 - 1 = 99 on the left and
    // top, 2109 on the right and 1629 at the bottom. Lines stop before R and B, which leaves the
    // white pixels at 2108 and 1628. The last column is 100 + 10 × 200 = 2100.
    ExpectPixels(Sheet(0), {
        {300, 600, true},    {301, 600, false},   {299, 600, false},  // a column
        {250, 500, true},    {250, 501, false},                       // a row
        {2100, 300, true},   {250, 250, false},                       // the last column, a square
        {100, 600, true},    {99, 600, true},     {98, 600, false},   // first column, border left
        {2109, 600, true},   {2108, 500, false},  {2110, 600, false}, // border right; rows end before R
        {700, 99, true},     {700, 1629, true},   {700, 1628, false}, // border top and bottom
        {300, 1627, true},   {300, 1630, false},
    });
}

TEST_F(GridSheetTest, SmallCrossesSitOnTheGridPoints)
{
    const QImage s = Sheet(1);
    // An arm of 25 covers 300 - 25 = 275 up to but not including 325, so 324 is black and 325 is
    // white.
    ExpectPixels(s, {
        {275, 500, true}, {324, 500, true}, {325, 500, false},  // the horizontal arm
        {300, 475, true}, {300, 524, true}, {300, 525, false},  // the vertical one
        {350, 500, false}, {400, 600, false},                   // no line between the crosses
        {100, 120, true},  // at the first grid point the arms start at the margin
    });
    // Row 300 is a grid row, so the cross at (100, 300) would reach left to 75 if its arm were not
    // cut at the margin. The range ends before the border at 99.
    EXPECT_EQ(BlackIn(s, 70, 300, 99, 301), 0);
}

TEST_F(GridSheetTest, DiagonalCrossesStayInsideTheGridArea)
{
    const QImage s = Sheet(2);
    // The diagonals use the same reach of 25 with an open end: one runs from (275, 475) to (324,
    // 524), the other from (325, 475) to (276, 524). The points (300, 490) and (275, 500) would be
    // black only if the upright cross had been drawn.
    ExpectPixels(s, {
        {275, 475, true}, {300, 500, true}, {324, 524, true}, {325, 525, false},  // down to the right
        {325, 475, true}, {276, 524, true}, {275, 525, false},                    // down to the left
        {300, 490, false}, {275, 500, false},
        {110, 110, true},  // the corner cross keeps its part inside the area
    });
    // Nothing leaks into the margin apart from the border line.
    EXPECT_EQ(BlackIn(s, 0, 0, 98, 1728), 0);
    EXPECT_EQ(BlackIn(s, 0, 0, 2208, 98), 0);
}

// A line of thickness 3 at 300 covers 299 to 301. The border is centred on 100 - 2 = 98 and covers
// 97 to 99, so it meets the first grid column, which begins at 99, without a gap.
TEST_F(GridSheetTest, ThickLinesWidenAroundTheirPosition)
{
    // The border moves out by (3 + 1) / 2 = 2 and is 3 wide.
    ExpectPixels(Sheet(0, 3), {
        {298, 600, false}, {299, 600, true}, {300, 600, true}, {301, 600, true}, {302, 600, false},
        {97, 600, true}, {96, 600, false},
    });
}

TEST_F(GridSheetTest, CaptionsGoBelowAWideMarginAndInsideTheLastRowOtherwise)
{
    // 0.75 inch: m = 150 > 100, so the captions start 2 pixels below B = 1578.
    const QImage wide = Sheet(0, 1, 75);
    const int wideB = 1728 - 150;
    // The three windows look for text at the left, in the middle and at the right. They start
    // below the border line at 1579, so what they count is caption. The limit of 50 only shows
    // that something was written, since the exact count depends on the font.
    EXPECT_GT(BlackIn(wide, 154, wideB + 2, 500, wideB + 2 + kGridCaptionPixels + 6), 50);
    EXPECT_GT(BlackIn(wide, 900, wideB + 2, 1300, wideB + 2 + kGridCaptionPixels + 6), 50);
    EXPECT_GT(BlackIn(wide, 1700, wideB + 2, 2058 - 3, wideB + 2 + kGridCaptionPixels + 6), 50);

    // 0.25 inch: m = 50, they end at B = 1678, inside the last row; nothing below the border.
    const QImage narrow = Sheet(0, 1, 25);
    const int B = 1728 - 50;
    // The bottom border is at B + 1 = 1679, so counting starts one row below it.
    EXPECT_EQ(BlackIn(narrow, 0, B + 2, 2208, 1728), 0);
    // Between the grid lines of the last row there is text.
    EXPECT_GT(BlackIn(narrow, 55, B - 26, 249, B), 50);
}

TEST(GridGenCaptions, NameTheScaleAndTheGridSquareInRealUnits)
{
    RGridGenVals vals = Good();
    vals.gridSize = QStringLiteral("12.5");
    // ValidateGrid has not run, so gridReal is still 0; the caption has to come from the typed
    // grid size.
    const RGridCaptions captions = MakeGridCaptions(vals);
    EXPECT_EQ(captions.scaleName, QLatin1String("1 Inch = 10 Feet"));
    EXPECT_EQ(captions.gridSize, QLatin1String("Grid Size = 12.5 Feet"));
    vals.scale = kMetric;
    // The number stays as typed and is not converted; only the unit name follows the scale's
    // real-world unit.
    EXPECT_EQ(MakeGridCaptions(vals).gridSize, QLatin1String("Grid Size = 12.5 Meters"));
}

}  // namespace
