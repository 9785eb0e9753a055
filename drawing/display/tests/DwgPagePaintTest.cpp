// What a drawing window shows of a raster sheet: the page framed on a grey desk, measurements
// placed in the margin, and the one-pixel lines of a scan at fit-to-window and smaller scales.
#include "drawing/display/DwgVwMap.h"

#include "drawing/display/DwgDesk.h"
#include "drawing/display/DwgPainter.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDoxTko.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int kCx = 400;
constexpr int kCy = 300;
constexpr int kLineX = 1001;  // the scan's vertical line
constexpr int kLineY = 1003;  // and its horizontal one

bool ScanLines(int x, int y) { return x == kLineX || y == kLineY; }
bool Blank(int, int) { return false; }

// A 2048 × 2048 bilevel sheet (photometric 1: set bits white) with the given ink.
QString Sheet(const QString& name, bool (*ink)(int, int))
{
    const QString path = vrnotest::MakeTempFolder() + QLatin1Char('/') + name;
    imgtest::TiffPage page;
    page.width = 2048;
    page.height = 2048;
    page.compression = 4;
    page.photometric = 1;
    page.pixels = imgtest::BilevelRows(page.width, page.height, ink);
    EXPECT_TRUE(imgtest::WriteTiff(path, {page}));
    return path;
}

QImage Paint(CSorbelDwg& dwg, const CRDwgVwMgr& view)
{
    QImage image(kCx, kCy, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter dc(&image);
    CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, kCx, kCy});
    return image;
}

class DwgPagePaint : public ::testing::Test {
protected:
    void TearDown() override { SetDwgPaintHooks({}); }

    CSorbelDwg dwg;
    CRDwgVwMgr view;
};

}  // namespace

TEST_F(DwgPagePaint, ThePageIsFramedOnTheDeskAndMeasurementsInTheMarginShow)
{
    ASSERT_EQ(dwg.LoadImage(Sheet(QStringLiteral("blank.tif"), Blank), 0), 1);
    view.SetDwg(&dwg);
    // A measurement whose points lie right of the page, in the margin.
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->AddPt(2100, 300, false);
    tko->AddPt(2300, 500, false);
    dwg.AddDox(std::move(tko));
    RDwgPaintHooks hooks;
    hooks.drawDox = [](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& map, int, const RECT& clip) {
        RECT r = dox.GetVals().Bounds;
        map.DwgToWndRect(r);
        dc.save();
        dc.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::red);
        dc.restore();
        return RECT{};
    };
    SetDwgPaintHooks(hooks);
    // The square page fitted to the window's height: the desk lies right of it.
    view.SetFullView(kCx, kCy);
    const int right = view.ImgToWnd(2048, 0).x;
    ASSERT_EQ(right, kCy);
    const POINT mark = view.ImgToWnd(2200, 400);
    const QImage image = Paint(dwg, view);
    const QColor desk(GetRValue(kDwgDeskColor), GetGValue(kDwgDeskColor), GetBValue(kDwgDeskColor));
    const QColor edge(GetRValue(kDwgPageEdgeColor), GetGValue(kDwgPageEdgeColor), GetBValue(kDwgPageEdgeColor));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white)) << "the page";
    EXPECT_EQ(image.pixelColor(right - 1, 100), QColor(Qt::white)) << "the page's last column";
    EXPECT_EQ(image.pixelColor(right, 100), edge) << "the page's right edge";
    EXPECT_EQ(image.pixelColor(right + 1, 100), desk) << "the desk right of the page";
    EXPECT_EQ(image.pixelColor(kCx - 1, kCy - 1), desk) << "the desk's far corner";
    EXPECT_EQ(image.pixelColor(mark.x, mark.y), QColor(Qt::red)) << "the measurement in the margin";

    // The window's own painting shows the same.
    QImage window(kCx, kCy, QImage::Format_RGB32);
    window.fill(Qt::black);
    {
        QPainter dc(&window);
        view.Paint(dc, {0, 0, kCx, kCy});
    }
    EXPECT_EQ(window, image);

    // A repaint of a part of the desk alone paints the measurement and leaves the edge outside it.
    QImage part(kCx, kCy, QImage::Format_RGB32);
    part.fill(Qt::black);
    {
        QPainter dc(&part);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {right + 2, 0, kCx, kCy});
    }
    EXPECT_EQ(part.pixelColor(mark.x, mark.y), QColor(Qt::red));
    EXPECT_EQ(part.pixelColor(kCx - 1, 10), desk);
    EXPECT_EQ(part.pixelColor(right, 100), QColor(Qt::black)) << "outside the repainted part";
}

TEST_F(DwgPagePaint, OnePixelLinesOfAScanStayAtFitAndSmallerScales)
{
    ASSERT_EQ(dwg.LoadImage(Sheet(QStringLiteral("lines.tif"), ScanLines), 0), 1);
    view.SetDwg(&dwg);
    struct ModeCase {
        int mode;  // -1: what a fresh installation applies
        int darkest;  // the palest grey the line may take
        const char* what;
    };
    for (const ModeCase c : {ModeCase{-1, 96, "default"}, ModeCase{2, 250, "grey"}}) {
        if (c.mode >= 0)
            dwg.GetImg()->SetEnhance(c.mode, 80);
        else
            dwg.ApplyEnh();
        // The usual reductions, then fit to the window (2048 page pixels in 300).
        for (const int ratio : {2, 3, 4, 6, 0}) {
            if (ratio > 0)
                view.ApplyView(kCx, kCy,
                               QStringLiteral("%1;%2;%3")
                                   .arg(ratio * 1000)
                                   .arg(std::max(0, kLineX - 150 * ratio))
                                   .arg(std::max(0, kLineY - 100 * ratio)),
                               false);
            else
                view.SetFullView(kCx, kCy);
            const QImage image = Paint(dwg, view);
            const POINT corner = view.ImgToWnd(2048, 2048);
            const int pageW = std::min<int>(kCx, corner.x);
            const int pageH = std::min<int>(kCy, corner.y);
            const POINT line = view.ImgToWnd(kLineX, kLineY);
            ASSERT_LT(line.x, pageW);
            ASSERT_LT(line.y, pageH);
            // Every row of the vertical line and every column of the horizontal one is ink.
            for (int y = 0; y < pageH; ++y) {
                int darkest = 255;
                for (int x = line.x - 1; x <= line.x + 1; ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
                ASSERT_LE(darkest, c.darkest) << c.what << " at ratio " << ratio << ": the vertical line breaks at row " << y;
            }
            for (int x = 0; x < pageW; ++x) {
                int darkest = 255;
                for (int y = line.y - 1; y <= line.y + 1; ++y)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
                ASSERT_LE(darkest, c.darkest) << c.what << " at ratio " << ratio
                                              << ": the horizontal line breaks at column " << x;
            }
            // Away from the lines the paper stays white.
            EXPECT_EQ(qGray(image.pixel(line.x / 2, line.y / 2)), 255) << c.what << " at ratio " << ratio;
        }
    }
}
