// The comparison overlay of two generated bilevel pages: the difference codes and colours of
// the display modes, painting through the drawing, and two-point alignment with its refusals.
#include "drawing/display/DwgCmpOvl.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RInkRect {
    int left, top, right, bottom;
};

// A 1-bit page, photometric 0 (set bits are ink), with ink in the rectangles.
QString InkTiff(const QString& path, int width, int height, std::initializer_list<RInkRect> ink)
{
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    const int rowBytes = (width + 7) / 8;
    page.pixels = QByteArray(qsizetype(rowBytes) * height, '\0');
    for (const RInkRect& r : ink) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                page.pixels[qsizetype(y) * rowBytes + x / 8] |= char(0x80 >> (x % 8));
        }
    }
    EXPECT_TRUE(imgtest::WriteTiff(path, {page}));
    return path;
}

QColor Rgb(QRgb value) { return QColor(qRed(value), qGreen(value), qBlue(value)); }

class DwgCmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = vrnotest::MakeTempFolder();
        // Old ink in columns 100 … 299, new ink in 200 … 399, both in rows 100 … 199.
        ASSERT_EQ(dwg.LoadImage(InkTiff(dir + "/old.tif", 800, 600, {{100, 100, 300, 200}}), 0), 1);
        record.NewFile = InkTiff(dir + "/new.tif", 800, 600, {{200, 100, 400, 200}});
        record.NewDpi = 300;
        ASSERT_EQ(dwg.OpenDwgCmp(record, false), 1);
        overlay = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
        view.SetDwg(&dwg);
        view.ApplyView(800, 600, QStringLiteral("1000;0;0"), false);
    }

    QImage Paint()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::green);
        QPainter dc(&image);
        dwg.DrawImgGdip(dc, view, {0, 0, 800, 600});
        return image;
    }

    CSorbelDwg dwg;
    CSbvDwgCmp record;
    CRDwgCmpOvl* overlay = nullptr;
    CRDwgVwMgr view;
};

}  // namespace

TEST(DwgCmpCodes, BlocksAreCodedByTheirInkOnEachPage)
{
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
        EXPECT_EQ(colors[0] & 0xFFFFFF, 0xFFFFFFu) << mode;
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
    ASSERT_FALSE(diff.isNull());
    EXPECT_EQ(diff.pixelIndex(10, 10), 0);
    EXPECT_EQ(diff.pixelIndex(30, 30), 9);  // old alone
    EXPECT_EQ(diff.pixelIndex(60, 30), 3);  // both
    EXPECT_EQ(diff.pixelIndex(90, 30), 15); // new alone
}

TEST_F(DwgCmpTest, TwoPointAlignmentRefusesSteepTurnsCoincidentPointsAndShortUnconfirmedDistances)
{
    RMsgBoxRecorder boxes;
    const POINT old1{100, 100}, old2{10100, 100};
    // 15.001 degrees is refused, 14.90 accepted.
    EXPECT_EQ(overlay->AlignByTwoPoints(old1, old2, {100, 100}, {10100, -2580}, {100, 100}, {10100, -2580}), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QLatin1String("Aligning via the points you chose requires a rotation of")));
    EXPECT_DOUBLE_EQ(overlay->GetRecord().Scale, 1.0);

    boxes.Clear();
    EXPECT_EQ(overlay->AlignByTwoPoints(old1, old2, {50, 50}, {50, 50}, {50, 50}, {50, 50}), 0);
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(overlay->GetRecord().AlignX, 0);

    // 3.9 inches at 300 dots per inch asks first; No leaves the comparison as it was.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    EXPECT_EQ(overlay->AlignByTwoPoints({100, 100}, {1270, 100}, {100, 100}, {1270, 100}, {100, 100}, {1270, 100}), 0);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QLatin1String("OLD drawing points\nis only 3.90 inches")));
    EXPECT_DOUBLE_EQ(overlay->GetRecord().Scale, 1.0);

    boxes.Clear();
    const POINT shown2{10100, 100 - 2661};
    ASSERT_EQ(overlay->AlignByTwoPoints(old1, old2, {100, 100}, shown2, {100, 100}, shown2), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    const double scale = 10000.0 / std::hypot(10000.0, 2661.0);
    EXPECT_NEAR(overlay->GetRecord().Scale, scale, 1e-9);
    EXPECT_EQ(overlay->GetRecord().AlignX, 100 - std::lround(100 * scale));
    EXPECT_GT(overlay->GetRecord().AlignSkew, 0);
}

TEST_F(DwgCmpTest, AnUnopenableNewPageIsToldAndNothingIsShown)
{
    RMsgBoxRecorder boxes;
    CSbvDwgCmp missing;
    missing.NewFile = vrnotest::MakeTempFolder() + "/gone.tif";
    EXPECT_EQ(dwg.OpenDwgCmp(missing, false), 0);
    EXPECT_EQ(dwg.GetOverlay(), nullptr);
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("Unable to open Drawing Compare")));
}
