// What the back ends hand a window's worker: a large TIFF page read by a worker with a handle
// of its own, and the window's rendering of a view made without the back end, painting the same
// pixels as the back end's own Draw and then kept by it.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Black on the diagonals x + y and x − y a multiple of 101.
bool Diagonals(int x, int y) { return (x + y) % 101 == 0 || (x - y + 10100) % 101 == 0; }

// A one-page Group 4 TIFF of the pattern, large enough for a worker to read it.
QString LargeTiff(const QString& name)
{
    const QString path = vrnotest::MakeTempFolder() + QLatin1Char('/') + name;
    imgtest::TiffPage page;
    page.width = 5000;
    page.height = 4000;
    page.compression = COMPRESSION_CCITTFAX4;
    page.photometric = PHOTOMETRIC_MINISBLACK;
    // BilevelRows leaves the ink bits clear, which is what MINISBLACK means by black, so nothing
    // is inverted here.
    page.pixels = imgtest::BilevelRows(page.width, page.height, Diagonals);
    EXPECT_TRUE(imgtest::WriteTiff(path, {page}));
    return path;
}

// The poll gives up after 30 seconds and returns the final state, so a stuck worker fails the test
// instead of hanging it. It does not run the event loop: events queued for this thread stay queued
// until the test processes them.
bool WaitReady(RDwgImg& img)
{
    QElapsedTimer clock;
    clock.start();
    while (!img.IsPageReady() && clock.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return img.IsPageReady();
}

// Renderings to be compared all start from the same black image, so they can differ only by what
// was painted, and white paper proves that something was.
QImage Painted(const std::function<void(QPainter&)>& paint)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter dc(&image);
    paint(dc);
    return image;
}

// The rectangle fills the image made by Painted exactly; a source of the same size is therefore
// drawn one to one.
const RECT kDest{0, 0, 640, 480};

}  // namespace

TEST(DrawJobs, ALargeTiffPageReadByAWorkerHasTheFilesSizesAndPixels)
{
    const QString path = LargeTiff(QStringLiteral("large.tif"));
    RMsgBoxRecorder messages;
    const std::unique_ptr<CSorbelImg> img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    // Sizes as the page bitmap has them, widened to its whole rows.
    EXPECT_EQ(img->GetRect(), (RECT{0, 0, 5024, 4000}));
    EXPECT_TRUE(img->IsBilevel());
    // The sizes above must be right before the worker has finished, but pixels may be looked at
    // only once the page is ready.
    ASSERT_TRUE(WaitReady(*img));
    const CRPageDib& dib = dynamic_cast<CSorbelImgBmp&>(*img).GetPageDib();
    ASSERT_TRUE(dib);
    // Four of the points are ink, such as (50, 51) with the sum 101 and (2525, 1515) with the sum
    // 4040 = 40 x 101; the other three are paper. The height of 4000 gains no rows, so picture
    // rows and image rows agree.
    for (const POINT p : {POINT{0, 0}, POINT{101, 0}, POINT{50, 51}, POINT{4999, 3999}, POINT{2500, 1234},
                          POINT{2525, 1515}, POINT{17, 4}})
        EXPECT_EQ(imgtest::IsWhite(dib, p.x, p.y), !Diagonals(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_TRUE(imgtest::IsWhite(dib, 5010, 10)) << "the widened columns are paper";
    // A page that is ready already has its quarter copy; no drawing was needed to make it.
    EXPECT_TRUE(dynamic_cast<CSorbelImgBmp&>(*img).HasQuarterCopy());
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST(DrawJobs, DrawingWaitsForThePixelsOfAPageBeingRead)
{
    const QString path = LargeTiff(QStringLiteral("wait.tif"));
    CSorbelImgTiff img;
    ASSERT_TRUE(img.OpenTiff(path));
    // There is deliberately no WaitReady before the drawing below, since Draw itself has to wait.
    ASSERT_TRUE(img.LoadPage(0));
    // Drawing waits for the page: the first lines of ink are there.
    img.SetSrcRect({0, 0, 640, 480});
    // Source and destination are both 640 x 480, so image pixel (101, 0) is page pixel (101, 0),
    // which is ink, with paper just left of it.
    const QImage drawn = Painted([&](QPainter& dc) { img.Draw(dc, kDest, 1); });
    EXPECT_EQ(drawn.pixelColor(101, 0), QColor(Qt::black));
    EXPECT_EQ(drawn.pixelColor(100, 0), QColor(Qt::white));
    EXPECT_TRUE(img.IsPageReady());
}

TEST(DrawJobs, APageThatCannotBeReadBecomesWhitePaperAndIsReported)
{
    const QString path = LargeTiff(QStringLiteral("gone.tif"));
    RMsgBoxRecorder messages;
    CSorbelImgTiff img;
    ASSERT_TRUE(img.OpenTiff(path));
    // The directory is read through the open handle; the worker's own handle finds no file.
    ASSERT_TRUE(QFile::remove(path));
    // Loading still succeeds, because the failure comes to light only when the worker opens the
    // file. The page becomes ready even so, or anyone waiting for it would wait for ever.
    ASSERT_TRUE(img.LoadPage(0));
    ASSERT_TRUE(WaitReady(img));
    const CRPageDib& dib = img.GetPageDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Width(), 5024);
    // Both points are ink in the pattern, the second because its coordinates are equal, so white
    // here cannot have come from the file.
    EXPECT_TRUE(imgtest::IsWhite(dib, 101, 0));
    EXPECT_TRUE(imgtest::IsWhite(dib, 2500, 2500));
    // The report arrives through this thread's event loop, so it has to be run before the messages
    // are compared. The text counts pages from one: index 0 is page 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Unable to load page 1 of \"%1\"").arg(path)});
}

TEST(DrawJobs, ABilevelReductionMadeByAWorkerPaintsWhatDrawPaintsAndIsKept)
{
    struct RCase {
        const char* name;
        RECT src;
        int mode;
    };
    // The first view reduces by about 9.4 across (6016 / 640) and 8.3 down, the other two by 6.25
    // both ways. The width 6016 is 6000 widened to a multiple of 32.
    const RCase cases[] = {
        {"the whole page, from a quarter copy made by the job", {0, 0, 6016, 4000}, 1},
        {"a part reduced more than four times", {800, 500, 4800, 3500}, 1},
        {"grey levels, never from the quarter copy", {800, 500, 4800, 3500}, 2},
    };
    auto makePage = [](int mode) {
        CRPageDib dib = NewPageDib(6000, 4000, 1);
        // Every bit starts as white, including those of the 16 added columns; the loop then clears
        // single bits for ink. For x = 10 that is the bit 0x20 of byte 1.
        std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
        for (int y = 0; y < 4000; ++y) {
            for (int x = 0; x < 6000; ++x) {
                if (Diagonals(x, y))
                    dib.TopRow(y)[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
            }
        }
        auto page = std::make_unique<CSorbelImgBmp>(std::move(dib));
        page->SetEnhance(mode, 80);
        return page;
    };
    for (const RCase& c : cases) {
        const auto page = makePage(c.mode);
        // The second, identical page supplies the reference through its own Draw, so nothing kept
        // by the first page can influence the comparison.
        const auto same = makePage(c.mode);
        ASSERT_TRUE(page->IsDrawSlow(kDest, c.src)) << c.name;
        const std::unique_ptr<RDwgImgJob> job = page->MakeDrawJob(kDest, c.src);
        ASSERT_TRUE(job) << c.name;
        // Run must finish before the job can be drawn. Joining at once keeps the test free of
        // races while still doing the work on another thread.
        std::thread([&] { job->Run(); }).join();
        const QImage fromJob = Painted([&](QPainter& dc) { EXPECT_TRUE(job->Draw(dc, kDest)); });
        same->SetSrcRect(c.src);
        const QImage fromDraw = Painted([&](QPainter& dc) { same->Draw(dc, kDest, 1); });
        EXPECT_EQ(fromJob, fromDraw) << c.name;
        // Once the job is adopted the same view no longer counts as slow, and drawing it must give
        // the same pixels as before.
        page->AdoptDrawJob(*job);
        EXPECT_FALSE(page->IsDrawSlow(kDest, c.src)) << c.name << ": the rendering is kept";
        page->SetSrcRect(c.src);
        EXPECT_EQ(Painted([&](QPainter& dc) { page->Draw(dc, kDest, 1); }), fromDraw) << c.name;
    }
}

TEST(DrawJobs, APdfRenderingMadeWithTheWorkersOwnDocumentPaintsWhatDrawPaintsAndIsKept)
{
    QByteArray content = "0 0 0 RG 1.5 w\n";
    // The lines run from (10i, 0) to (600 - 10i, 792) and all cross at x = 300, which gives many
    // slopes whose smoothed edges would show any difference. The red rectangle comes last and
    // covers part of them.
    for (int i = 0; i < 60; ++i)
        content += QByteArray::number(10 * i) + " 0 m " + QByteArray::number(600 - 10 * i) + " 792 l S\n";
    content += "0.8 0.1 0.1 rg 100 300 200 150 re f\n";
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lines.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(path, imgtest::OnePagePdf(612, 792, content)));
    CSorbelImgPdf pdf;
    ASSERT_TRUE(pdf.OpenPdf(path));
    ASSERT_TRUE(pdf.LoadPage(0));
    const RECT views[] = {{200, 300, 1400, 1200}, {0, 0, 1200, 900}};
    // Both views are 1200 x 900, reduced by 1.875, but at different places. On the second turn the
    // document still keeps the first view's rendering and must not paint it for this one.
    for (const RECT& src : views) {
        const std::unique_ptr<RDwgImgJob> job = pdf.MakeDrawJob(kDest, src);
        ASSERT_TRUE(job);
        std::thread([&] { job->Run(); }).join();
        const QImage fromJob = Painted([&](QPainter& dc) { EXPECT_TRUE(job->Draw(dc, kDest)); });
        pdf.AdoptDrawJob(*job);
        EXPECT_FALSE(pdf.IsDrawSlow(kDest, src)) << "the rendering is kept";
        pdf.SetSrcRect(src);
        EXPECT_EQ(Painted([&](QPainter& dc) { pdf.Draw(dc, kDest, 1); }), fromJob);
        // The back end's own rendering of the view, once its kept one is another's.
        CSorbelImgPdf fresh;
        // A newly opened document has adopted nothing, so it has to render the view itself, and
        // the result must match the job's pixel for pixel.
        ASSERT_TRUE(fresh.OpenPdf(path));
        ASSERT_TRUE(fresh.LoadPage(0));
        fresh.SetSrcRect(src);
        EXPECT_EQ(Painted([&](QPainter& dc) { fresh.Draw(dc, kDest, 1); }), fromJob);
    }
}

TEST(DrawJobs, AJobOfAnotherTurnOfThePageIsNotKept)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/square.pdf");
    // PDF measures from the bottom, so the square's top edge is at 648 + 72 = 720, one inch below
    // the top of the page and one inch from its left side. A quarter turn moves it elsewhere.
    ASSERT_TRUE(vrnotest::WriteFile(path, imgtest::OnePagePdf(612, 792, "0 0 0 rg 72 648 72 72 re f")));
    CSorbelImgPdf pdf;
    ASSERT_TRUE(pdf.OpenPdf(path));
    ASSERT_TRUE(pdf.LoadPage(0));
    const RECT src{0, 0, 1200, 900};
    const std::unique_ptr<RDwgImgJob> job = pdf.MakeDrawJob(kDest, src);
    ASSERT_TRUE(job);
    job->Run();
    // The order matters: the job was made and run for the unturned page, and the turn comes before
    // the adoption. If the job were kept, the drawing below would show the square at its old place
    // and equal the job's own picture.
    pdf.SetRotation(90);
    pdf.AdoptDrawJob(*job);
    pdf.SetSrcRect(src);
    const QImage turned = Painted([&](QPainter& dc) { pdf.Draw(dc, kDest, 1); });
    EXPECT_NE(turned, Painted([&](QPainter& dc) { job->Draw(dc, kDest); }));
}
