// The comparison overlay of two generated bilevel pages: the difference codes and colours of
// the display modes, painting through the drawing, and two-point alignment with its refusals.
#include "drawing/display/DwgCmpOvl.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds small TIFF files with ink at known rectangles, opens them as the old and new side of a
// comparison, and checks the overlay by painted pixels, by its record and by the message boxes
// raised. Rectangles become page bits in InkPage, a file in InkTiff, and a drawing with its
// overlay in the fixtures' SetUp, which loads the old page before opening the comparison and
// fetches the overlay from the drawing afterwards. The fixtures' view maps one page pixel to one
// window pixel, so ink coordinates serve directly as coordinates in the painted image.
struct RInkRect {
    int left, top, right, bottom;
};

// A 1-bit page, photometric 0 (set bits are ink), with ink in the rectangles.
imgtest::TiffPage InkPage(int width, int height, std::initializer_list<RInkRect> ink, double dpi = 300)
{
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    page.xres = page.yres = dpi;
    // Rows are padded to whole bytes: 800 pixels take 100 bytes, 900 take 113.
    const int rowBytes = (width + 7) / 8;
    page.pixels = QByteArray(qsizetype(rowBytes) * height, '\0');
    for (const RInkRect& r : ink) {
        // Right and bottom are exclusive, so {100, 100, 300, 200} inks columns 100 to 299. Nothing
        // is clipped: a rectangle must lie within the page, or its bits land in another row or
        // outside the array.
        for (int y = r.top; y < r.bottom; ++y) {
            // The leftmost pixel is the highest bit of its byte: x = 100 falls in byte 12 with
            // mask 0x80 >> 4 = 0x08.
            for (int x = r.left; x < r.right; ++x)
                page.pixels[qsizetype(y) * rowBytes + x / 8] |= char(0x80 >> (x % 8));
        }
    }
    return page;
}

QString InkTiff(const QString& path, int width, int height, std::initializer_list<RInkRect> ink)
{
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded here and the path is returned regardless; the load that follows then has to stop
    // the test.
    EXPECT_TRUE(imgtest::WriteTiff(path, {InkPage(width, height, ink)}));
    return path;
}

// Rebuilds the colour from its three channels, which makes it opaque. The expected values in the
// tables carry no alpha bits, while pixels of an RGB32 image read back as opaque.
QColor Rgb(QRgb value) { return QColor(qRed(value), qGreen(value), qBlue(value)); }

class DwgCmpTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes the framework skip the test body, so the bodies can use
    // overlay without testing it for null.
    void SetUp() override
    {
        const QString dir = vrnotest::MakeTempFolder();
        // Old ink in columns 100 … 299, new ink in 200 … 399, both in rows 100 … 199.
        ASSERT_EQ(dwg.LoadImage(InkTiff(dir + "/old.tif", 800, 600, {{100, 100, 300, 200}}), 0), 1);
        record.NewFile = InkTiff(dir + "/new.tif", 800, 600, {{200, 100, 400, 200}});
        record.NewDpi = 300;
        ASSERT_EQ(dwg.OpenDwgCmp(record, false), 1);
        // The drawing hands out its overlay through a general pointer, and the cast is unchecked.
        // The fixture does not own the result: opening another comparison on dwg can leave this
        // pointer stale.
        overlay = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
        view.SetDwg(&dwg);
        // The first field is a thousand times the page pixels per window pixel, and the other two
        // are the page position at the window's corner. This view is therefore 1:1 from the page
        // origin.
        view.ApplyView(800, 600, QStringLiteral("1000;0;0"), false);
    }

    QImage Paint()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        // Green is not among the expected colours, so a pixel that painting leaves untouched fails
        // its check instead of passing by chance.
        image.fill(Qt::green);
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, 800, 600});
        return image;
    }

    // Declared before view, and so destroyed after it: the view was given a pointer to this
    // drawing.
    CSorbelDwg dwg;
    CSbvDwgCmp record;
    CRDwgCmpOvl* overlay = nullptr;
    CRDwgVwMgr view;
};

}  // namespace

TEST(DwgCmpCodes, BlocksAreCodedByTheirInkOnEachPage)
{
    // The inputs are the old ink count, the new ink count and the pixels in the block. Codes 0 to
    // 3 stand for about equal ink, from none to full; 13 against 14 of 16 still gives 3. Codes 4
    // to 9 mean more old ink, and swapping the two counts adds 6: (10, 5) gives 5 and (5, 10)
    // gives 11.
    const struct {
        int o, n, size, code;
    } cases[] = {
        {0, 0, 1, 0},   {1, 1, 1, 3},   {1, 0, 1, 9},   {0, 1, 1, 15},  // one pixel each
        {0, 0, 16, 0},  {16, 16, 16, 3}, {16, 0, 16, 9}, {0, 16, 16, 15},
        {6, 0, 16, 4},  {10, 5, 16, 5},  {16, 10, 16, 6}, {8, 0, 16, 7},  {13, 5, 16, 8},
        {0, 6, 16, 10}, {5, 10, 16, 11}, {10, 16, 16, 12}, {0, 8, 16, 13}, {5, 13, 16, 14},
        {2, 2, 16, 0},  {6, 6, 16, 1},  {10, 10, 16, 2}, {13, 14, 16, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRDwgCmpOvl::DiffCode(c.o, c.n, c.size), c.code) << c.o << " " << c.n << " of " << c.size;
}

TEST(DwgCmpCodes, NoInkIsWhiteInEveryModeAndEachOnlyModeHidesTheOtherPage)
{
    for (int mode = 0; mode < 5; ++mode) {
        const QRgb* colors = CRDwgCmpOvl::ModeColors(mode);
        // The mask drops the alpha byte, which is not under test.
        EXPECT_EQ(colors[0] & 0xFFFFFF, 0xFFFFFFu) << mode;
        // These are the codes for more old ink. The pages' own tints are red and blue, whose red
        // and blue channels differ, so equal channels rule out both tints.
        for (int code : {4, 5, 6, 7, 8, 9}) {
            if (mode == CRDwgCmpOvl::NewOnly)
                EXPECT_EQ(qRed(colors[code]), qBlue(colors[code])) << "old ink shown in colour, code " << code;
        }
        for (int code : {10, 11, 12, 13, 14, 15}) {
            if (mode == CRDwgCmpOvl::OldOnly)
                EXPECT_EQ(qRed(colors[code]), qBlue(colors[code])) << "new ink shown in colour, code " << code;
        }
    }
}

TEST_F(DwgCmpTest, ThePaintedOverlayShowsWhereEachPageHasInk)
{
    const struct {
        int x, y;
        QRgb mode0, newOnly, oldOnly;
        const char* what;
    } cases[] = {
        {50, 50, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "neither page"},
        {150, 150, 0xFF0000, 0xFFFFFF, 0xFF0000, "old page alone"},
        {250, 150, 0x000000, 0x000000, 0x000000, "both pages"},
        {350, 150, 0x0000FF, 0x0000FF, 0xFFFFFF, "new page alone"},
        {500, 400, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "neither page, lower"},
    };
    // No mode is set before this first painting, so it also checks that a newly opened comparison
    // starts by showing both pages.
    const QImage mode0 = Paint();
    overlay->SetMode(CRDwgCmpOvl::NewOnly);
    const QImage newOnly = Paint();
    overlay->SetMode(CRDwgCmpOvl::OldOnly);
    const QImage oldOnly = Paint();
    for (const auto& c : cases) {
        EXPECT_EQ(mode0.pixelColor(c.x, c.y), Rgb(c.mode0)) << c.what;
        EXPECT_EQ(newOnly.pixelColor(c.x, c.y), Rgb(c.newOnly)) << c.what;
        EXPECT_EQ(oldOnly.pixelColor(c.x, c.y), Rgb(c.oldOnly)) << c.what;
    }

    // Moved by 100 pixels the new ink covers the old ink exactly.
    overlay->SetMode(CRDwgCmpOvl::OldAndNew);
    // The new ink moves from columns 200–299 and 300–399 to 100–299. Column 150 then has ink on
    // both pages and turns black, and column 350 has none left.
    overlay->MoveBy(-100, 0);
    const QImage moved = Paint();
    EXPECT_EQ(moved.pixelColor(150, 150), QColor(Qt::black));
    EXPECT_EQ(moved.pixelColor(350, 150), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(overlay->GetPageScaleFactor(), 1.0);
}

TEST_F(DwgCmpTest, ZoomedOutBlocksMixTheirInkIntoGreys)
{
    // Four by four source pixels per window pixel: a block half old ink, half both.
    const QImage diff = overlay->BuildDiff({0, 0, 200, 150}, {0, 0, 800, 600});
    // The image is indexed, and each pixel's index is the difference code itself. The sampled
    // blocks lie wholly within one region: pixel (30, 30) covers source pixels 120 to 123 both
    // ways, all old ink, so 16 against 0 gives code 9.
    ASSERT_FALSE(diff.isNull());
    EXPECT_EQ(diff.pixelIndex(10, 10), 0);
    EXPECT_EQ(diff.pixelIndex(30, 30), 9);  // old alone
    EXPECT_EQ(diff.pixelIndex(60, 30), 3);  // both
    EXPECT_EQ(diff.pixelIndex(90, 30), 15); // new alone
}

TEST_F(DwgCmpTest, TwoPointAlignmentRefusesSteepTurnsCoincidentPointsAndShortUnconfirmedDistances)
{
    // Catches the message boxes so that the refusals can be counted and read, and supplies the
    // queued answers.
    RMsgBoxRecorder boxes;
    const POINT old1{100, 100}, old2{10100, 100};
    // 15.001 degrees is refused, 14.90 accepted.
    EXPECT_EQ(overlay->AlignByTwoPoints(old1, old2, {100, 100}, {10100, -2580}, {100, 100}, {10100, -2580}), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QLatin1String("Aligning via the points you chose requires a rotation of")));
    EXPECT_DOUBLE_EQ(overlay->GetRecord().Scale, 1.0);

    boxes.Clear();
    // Two new points in one place give neither a direction nor a length to scale by, so the call
    // must refuse with a message and leave the record alone.
    EXPECT_EQ(overlay->AlignByTwoPoints(old1, old2, {50, 50}, {50, 50}, {50, 50}, {50, 50}), 0);
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(overlay->GetRecord().AlignX, 0);

    // 3.9 inches at 300 dots per inch asks first; No leaves the comparison as it was.
    boxes.Clear();
    // The answer has to be queued before the call that asks. The points are 1170 pixels apart, and
    // 1170 / 300 = 3.9 inches.
    boxes.QueueAnswer(IDNO);
    EXPECT_EQ(overlay->AlignByTwoPoints({100, 100}, {1270, 100}, {100, 100}, {1270, 100}, {100, 100}, {1270, 100}), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QLatin1String("OLD drawing points\nis only 3.90 inches")));
    EXPECT_DOUBLE_EQ(overlay->GetRecord().Scale, 1.0);

    boxes.Clear();
    const POINT shown2{10100, 100 - 2661};
    ASSERT_EQ(overlay->AlignByTwoPoints(old1, old2, {100, 100}, shown2, {100, 100}, shown2), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // The old distance over the new one: 10000 / 10347.99 is about 0.96637.
    const double scale = 10000.0 / std::hypot(10000.0, 2661.0);
    EXPECT_NEAR(overlay->GetRecord().Scale, scale, 1e-9);
    // The shift brings the scaled first point back onto the old one: 100 × 0.96637 rounds to 97,
    // so AlignX is 3.
    EXPECT_EQ(overlay->GetRecord().AlignX, 100 - std::lround(100 * scale));
    EXPECT_GT(overlay->GetRecord().AlignSkew, 0);
}

TEST_F(DwgCmpTest, AnUnopenableNewPageIsToldAndNothingIsShown)
{
    RMsgBoxRecorder boxes;
    CSbvDwgCmp missing;
    missing.NewFile = vrnotest::MakeTempFolder() + "/gone.tif";
    // SetUp has already opened a comparison on this drawing. The failed open leaves no overlay at
    // all, not the earlier one, so the fixture's overlay pointer must not be used after this call.
    EXPECT_EQ(dwg.OpenDwgCmp(missing, false), 0);
    EXPECT_EQ(dwg.GetOverlay(), nullptr);
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("Unable to open Drawing Compare")));
}

namespace {

// A comparison whose new drawing has two pages: the first with ink at 200 … 399 across,
// the second, larger and at 200 dpi, with ink at 500 … 699 across and 300 … 399 down.
class DwgCmpPagesTest : public DwgCmpTest {
protected:
    // Replaces the base SetUp without calling it, since the new file needs two pages, but fills
    // the same members so that Paint works unchanged.
    void SetUp() override
    {
        const QString dir = vrnotest::MakeTempFolder();
        ASSERT_EQ(dwg.LoadImage(InkTiff(dir + "/old.tif", 800, 600, {{100, 100, 300, 200}}), 0), 1);
        record.NewFile = dir + "/new2.tif";
        ASSERT_TRUE(imgtest::WriteTiff(record.NewFile, {InkPage(800, 600, {{200, 100, 400, 200}}),
                                                        InkPage(900, 700, {{500, 300, 700, 400}}, 200)}));
        // This is the first page's resolution; the second page's 200 must come from the file when
        // that page is chosen.
        record.NewDpi = 300;
        ASSERT_EQ(dwg.OpenDwgCmp(record, false), 1);
        overlay = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
        view.SetDwg(&dwg);
        view.ApplyView(800, 600, QStringLiteral("1000;0;0"), false);
    }
};

}  // namespace

TEST_F(DwgCmpPagesTest, ChoosingAPageShowsItUnalignedInPlaceOfTheFirst)
{
    const CRDwgCmpOvl::PageChoices choices = overlay->GetPageChoices();
    // The texts count pages from 1 with a leading space, while the page numbers passed to
    // SelectPage count from 0.
    EXPECT_EQ(choices.texts, QStringList({" 1", " 2"}));
    EXPECT_EQ(choices.pages, std::vector<int>({0, 1}));
    EXPECT_EQ(choices.current, 0);
    EXPECT_TRUE(choices.enabled);

    // Gives the record a shift and a skew, so that the zeros checked after the page change prove a
    // reset.
    overlay->MoveBy(10, 0);
    overlay->SetFineRotation(3);
    QImage before = Paint();
    EXPECT_EQ(before.pixelColor(360, 150), QColor(Qt::blue));
    EXPECT_EQ(before.pixelColor(600, 350), QColor(Qt::white));

    EXPECT_FALSE(overlay->SelectPage(0));  // the loaded page
    EXPECT_FALSE(overlay->SelectPage(2));
    EXPECT_FALSE(overlay->SelectPage(-1));
    // The three refused choices must also leave the alignment untouched.
    EXPECT_EQ(overlay->GetRecord().AlignX, 10);

    ASSERT_TRUE(overlay->SelectPage(1));
    const CSbvDwgCmp& r = overlay->GetRecord();
    EXPECT_EQ(r.NewPage, 1);
    EXPECT_EQ(r.NewDpi, 200);
    // The second page's size as the image layer loads it.
    CSorbelImgTiff second;
    ASSERT_TRUE(second.OpenTiff(record.NewFile));
    ASSERT_TRUE(second.LoadPage(1));
    // Compared with what the loader reports, not with 900, because the loaded width of a 1-bit
    // page can exceed the width written.
    EXPECT_EQ(r.NewWidth, second.GetWidth());
    EXPECT_EQ(r.NewHeight, second.GetRect().bottom);
    EXPECT_GE(r.NewWidth, 900);
    EXPECT_EQ(r.AlignX, 0);
    EXPECT_EQ(r.AlignY, 0);
    EXPECT_EQ(r.AlignSkew, 0);
    EXPECT_TRUE(r.CvtFile.isEmpty());
    EXPECT_EQ(r.Scale, 1.0);
    EXPECT_EQ(overlay->GetPageChoices().current, 1);

    const QImage after = Paint();
    EXPECT_EQ(after.pixelColor(360, 150), QColor(Qt::white));  // the first page's ink is gone
    // The ink appears at its own pixel coordinates: the 200 dpi page is shown at scale 1.0, with
    // no correction for the differing resolution.
    EXPECT_EQ(after.pixelColor(600, 350), QColor(Qt::blue));   // the second page's is there
    EXPECT_EQ(after.pixelColor(150, 150), QColor(Qt::red));    // the old page is as it was
}

TEST_F(DwgCmpPagesTest, ThePageKeepsTheTurnOfTheShownNewPage)
{
    overlay->SetNewRotation(90);
    ASSERT_TRUE(overlay->SelectPage(1));
    EXPECT_EQ(overlay->GetRecord().CvtRotation, 90);
    // The quarter turn survives the page change and is counted once, unlike the fine alignment,
    // which choosing a page resets.
    EXPECT_EQ(overlay->GetRecord().GetTotalRotation(), 90);
}

TEST_F(DwgCmpPagesTest, NoPageChoiceOnceTheWorkImagesAreReleased)
{
    overlay->ReleaseWorkImages();
    const CRDwgCmpOvl::PageChoices choices = overlay->GetPageChoices();
    EXPECT_EQ(choices.texts, QStringList({"1 of 1"}));
    EXPECT_FALSE(choices.enabled);
    // The file still has a second page, but without the work images it can't be chosen, and the
    // choices read as for a one-page drawing.
    EXPECT_FALSE(overlay->SelectPage(1));
}

TEST_F(DwgCmpTest, AOnePageNewDrawingOffersOneOfOne)
{
    const CRDwgCmpOvl::PageChoices choices = overlay->GetPageChoices();
    EXPECT_EQ(choices.texts, QStringList({"1 of 1"}));
    EXPECT_EQ(choices.pages, std::vector<int>({0}));
    EXPECT_EQ(choices.current, 0);
    EXPECT_FALSE(choices.enabled);
    EXPECT_FALSE(overlay->SelectPage(1));
}

TEST(DwgCmpPages, GreyPagesAreChosenFromTheKeptSource)
{
    // Two 8-bit grey pages: the second dark where the first is light.
    const QString dir = vrnotest::MakeTempFolder();
    CSorbelDwg dwg;
    // The old page has no ink, so whatever shows up in the paintings below comes from the new
    // drawing.
    ASSERT_EQ(dwg.LoadImage(InkTiff(dir + "/old.tif", 200, 100, {}), 0), 1);
    std::vector<imgtest::TiffPage> pages(2);
    for (int i = 0; i < 2; ++i) {
        pages[i].width = 200;
        pages[i].height = 100;
        pages[i].bitsPerSample = 8;
        pages[i].photometric = 1;
        // One byte per pixel, so a row is exactly 200 bytes. Level 250 must come out as paper and
        // level 10 as ink.
        pages[i].pixels = QByteArray(200 * 100, char(i == 0 ? 250 : 10));
    }
    CSbvDwgCmp record;
    record.NewFile = dir + "/grey.tif";
    record.NewDpi = 300;
    ASSERT_TRUE(imgtest::WriteTiff(record.NewFile, pages));
    ASSERT_EQ(dwg.OpenDwgCmp(record, false), 1);
    auto* overlay = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
    ASSERT_TRUE(overlay->GetPageChoices().enabled);
    CRDwgVwMgr view;
    view.SetDwg(&dwg);
    view.ApplyView(200, 100, QStringLiteral("1000;0;0"), false);
    const auto paint = [&] {
        QImage image(200, 100, QImage::Format_RGB32);
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, 200, 100});
        return image;
    };
    EXPECT_EQ(paint().pixelColor(50, 50), QColor(Qt::white));
    ASSERT_TRUE(overlay->SelectPage(1));
    // Dark grey on the new page alone is painted like new ink, which shows that the second page
    // was turned into bilevel ink as well.
    EXPECT_EQ(paint().pixelColor(50, 50), QColor(Qt::blue));
}

TEST_F(DwgCmpTest, MenuOffersTheModesAndTheWindowsCommands)
{
    overlay->SetMode(CRDwgCmpOvl::OldOnly);
    const auto entries = overlay->GetMenuEntries(true);
    // The menu order differs from the id order, and an entry with id 0 and no text is a separator.
    const struct {
        int id;
        const char* text;
        bool checked;
    } expect[] = {
        {33100, "Show Old and New", false}, {33103, "Show Old Only", true},  {33101, "Show New Only", false},
        {33104, "Emphasize Old", false},    {33102, "Emphasize New", false}, {0, "", false},
        {33105, "Hide Comparison", false},  {0, "", false},
        {33106, "Move/Copy Measurements and Annotations", false},
    };
    // Fatal on purpose: the loop indexes expect by the number of entries returned.
    ASSERT_EQ(entries.size(), std::size(expect));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, expect[i].id) << i;
        EXPECT_EQ(entries[i].text, QString::fromLatin1(expect[i].text)) << i;
        EXPECT_EQ(entries[i].checked, expect[i].checked) << i;
    }
    // Two of the nine entries depend on the argument.
    EXPECT_EQ(overlay->GetMenuEntries(false).size(), 7u);

    for (int id = 33100; id <= 33104; ++id) {
        // A mode's command id is 33100 plus the mode number, so 33104 selects mode 4,
        // EmphasizeOld.
        EXPECT_TRUE(overlay->OnMenuCommand(id));
        EXPECT_EQ(overlay->GetMode(), id - 33100);
    }
    // False means the overlay did not handle the command and leaves it to the caller. The mode
    // stays at the last one set by the loop.
    EXPECT_FALSE(overlay->OnMenuCommand(33105));
    EXPECT_FALSE(overlay->OnMenuCommand(33106));
    EXPECT_EQ(overlay->GetMode(), CRDwgCmpOvl::EmphasizeOld);
}

TEST(DwgCmpMenu, AlignmentHasNoHideEntry)
{
    const QString dir = vrnotest::MakeTempFolder();
    CSorbelDwg dwg;
    ASSERT_EQ(dwg.LoadImage(InkTiff(dir + "/old.tif", 200, 100, {}), 0), 1);
    CSbvDwgCmp record;
    record.NewFile = InkTiff(dir + "/new.tif", 200, 100, {});
    // The second argument opens the comparison for alignment; the menu then has five entries where
    // an ordinary comparison has seven, and ends with the last mode.
    ASSERT_EQ(dwg.OpenDwgCmp(record, true), 1);
    const auto entries = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay())->GetMenuEntries(false);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.back().id, 33102);
}
