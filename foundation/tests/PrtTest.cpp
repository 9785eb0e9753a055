// Printing: a job's result codes, its page count in a PDF, cancelling from the progress dialog,
// the file name of printing to a file, the set-up dialog's printer button, the printable
// rectangle, band printing and the off-screen paint context.
#include "foundation/widgets/PrtBand.h"
#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    // Each page of a PDF has an object of type Page. The character after the word must not be an
    // "s", or the Pages node that lists them would be counted too. A file that cannot be opened
    // gives -1, which differs from a document of no pages.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Draws stripes of the picture into each band, keeping every band it was asked for.
class Stripes : public CRPrtBand {
public:
    void DrawBand(QPainter& band, const RECT& source, const RECT& bitmap, const RECT& dest) override
    {
        sources.push_back(source);
        bitmaps.push_back(bitmap);
        dests.push_back(dest);
        // The size is read after the band was added, so the first band counts as 1 and is black,
        // the second is gray, and so on in turn. The tests find out from the colour which band
        // covers a row.
        band.fillRect(QRect(bitmap.left, bitmap.top, bitmap.Width(), bitmap.Height()),
                      (sources.size() % 2) ? Qt::black : Qt::gray);
    }
    QImage CreateBandBitmap(int width, int height) override
    {
        // The size is noted before a refusal, so the list holds the failed attempts as well as the
        // one that succeeded.
        sizes.push_back({width, height});
        // An empty image tells PrintBands that no bitmap could be had. Each refusal uses up one of
        // the count, after which the base class makes the bitmap.
        if (refusals > 0) {
            --refusals;
            return {};
        }
        return CRPrtBand::CreateBandBitmap(width, height);
    }

    int refusals = 0;
    std::vector<RECT> sources, bitmaps, dests;
    std::vector<std::pair<int, int>> sizes;
};

// A print job whose course is set by its fields: each callback can be made to fail or cancel, and
// the counters record how far RunPrintJob got.
class Pages : public CRPrtBase {
public:
    explicit Pages(int count) : count(count) { m_strTitle = QStringLiteral("Drawing List"); }

    bool Prepare() override { return prepare; }
    bool BeginPrinting(QPainter&) override { return begin; }
    // This is asked before a page is printed, with pages numbered from 1. A count of 4 prints
    // pages 1 to 4 and stops at 5, and a count of 0 prints nothing.
    bool IsLastPage() override { return m_nPage > count; }
    void EndPrinting(QPainter&) override { ++ended; }
    bool PrintPage(QPainter& dc) override
    {
        // The page is counted before it can fail, so a job failing on page 2 reports 2 pages
        // printed.
        ++printed;
        if (m_nPage == failPage)
            return false;
        // Rejecting the open progress dialog acts like the user's Cancel in the middle of a page.
        // The page is still drawn to its end and returns true, so the cancelling is left for the
        // job to notice.
        if (m_nPage == cancelPage && CRPrtDlgProg::GetOpen())
            CRPrtDlgProg::GetOpen()->reject();
        const RECT dest{m_rcPrint.left, m_rcPrint.top, m_rcPrint.right, m_rcPrint.top + 2300};
        bands.PrintBands(dc, {0, 0, 1000, 1150}, dest, 300);
        return true;
    }

    int count;
    bool prepare = true;
    bool begin = true;
    int failPage = -1;
    int cancelPage = -1;
    int printed = 0;
    int ended = 0;
    Stripes bands;
};

QString PdfPath(const char* name)
{
    return QDir(vrnotest::MakeTempFolder()).filePath(QString::fromLatin1(name));
}

}  // namespace

TEST(PrtJob, BandedPagesGoToAPdfWithOnePagePerPage)
{
    Pages job(4);
    const QString out = PdfPath("list.pdf");
    job.SetOutputFile(out);
    EXPECT_EQ(RunPrintJob(job), PRT_DONE);
    EXPECT_EQ(job.printed, 4);
    EXPECT_EQ(job.ended, 1);
    EXPECT_EQ(PdfPageCount(out), 4);
    EXPECT_EQ(job.m_nResX, 1200);
    // One-inch margins at 1200 dpi on a full page.
    EXPECT_EQ(job.m_rcPrint.left, 1200);
    // PrintPage makes each target 2300 rows high, which divides into 23 bands of 100 rows.
    EXPECT_EQ(job.bands.m_nBands, 23);
    EXPECT_EQ(CRPrtDlgProg::GetOpen(), nullptr);
}

TEST(PrtJob, ResultCodesOfEveryWayOut)
{
    // Each case sets what the job does and what must come of it. EndPrinting runs once for each
    // job that got past BeginPrinting, also after a failed page or a cancel, and not at all for
    // the two that did not.
    struct Case {
        const char* name;
        int pages;
        bool prepare;
        bool begin;
        int failPage;
        int cancelPage;
        int code;
        int printed;
        int ended;
    } cases[] = {
        {"empty", 0, true, true, -1, -1, PRT_DONE, 0, 1},
        {"not prepared", 3, false, true, -1, -1, PRT_NOT_PREPARED, 0, 0},
        {"not begun", 3, true, false, -1, -1, PRT_NOT_BEGUN, 0, 0},
        {"page failed", 5, true, true, 2, -1, PRT_PAGE_FAILED, 2, 1},
        {"cancelled on page 3", 6, true, true, -1, 3, PRT_CANCELLED, 3, 1},
    };
    for (const Case& c : cases) {
        // A new job for each case starts the counters at zero and takes over no printer or page
        // number from the case before.
        Pages job(c.pages);
        job.prepare = c.prepare;
        job.begin = c.begin;
        job.failPage = c.failPage;
        job.cancelPage = c.cancelPage;
        const QString out = PdfPath("job.pdf");
        job.SetOutputFile(out);
        EXPECT_EQ(RunPrintJob(job), c.code) << c.name;
        EXPECT_EQ(job.printed, c.printed) << c.name;
        EXPECT_EQ(job.ended, c.ended) << c.name;
        EXPECT_EQ(CRPrtDlgProg::GetOpen(), nullptr) << c.name;
        // Only a whole document stays as a file; an empty one is a document of no pages.
        EXPECT_EQ(QFile::exists(out), c.code == PRT_DONE) << c.name;
    }
}

TEST(PrtJob, AFileThatCannotBeWrittenIsNoPrinter)
{
    Pages job(2);
    // The folders in this path do not exist, so the file cannot be created. The job must end
    // before its first page and leave no progress dialog open.
    job.SetOutputFile(QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("missing/sub/out.pdf")));
    EXPECT_EQ(RunPrintJob(job), PRT_NO_PRINTER);
    EXPECT_EQ(job.printed, 0);
    EXPECT_EQ(CRPrtDlgProg::GetOpen(), nullptr);
}

TEST(PrtJob, TheProgramsPrinterChoiceIsTakenWhenThePrintableHasNone)
{
    const QString out = PdfPath("chosen.pdf");
    QPrinter choice(QPrinter::HighResolution);
    choice.setOutputFormat(QPrinter::PdfFormat);
    choice.setOutputFileName(out);
    choice.setFullPage(true);
    choice.setPageSize(QPageSize(QPageSize::A4));
    choice.setPageOrientation(QPageLayout::Landscape);
    SetAppPrinter(choice);
    ASSERT_NE(GetAppPrinter(), nullptr);

    // This job gets no output file of its own, which is what makes it fall back on the program's
    // printer.
    Pages job(2);
    ASSERT_TRUE(job.PreparePrinter());
    EXPECT_EQ(job.GetPrinter()->outputFileName(), out);
    EXPECT_EQ(RunPrintJob(job), PRT_DONE);
    EXPECT_EQ(PdfPageCount(out), 2);
    // A4 across: wider than high, with one-inch margins at 1200 dpi.
    EXPECT_EQ(job.GetPrinter()->pageLayout().pageSize().id(), QPageSize::A4);
    // 297 mm at 1200 dpi are about 14031 dots, less 2400 for two margins of an inch. The 40 dots
    // allow for rounding; the height is checked the same way from 210 mm, so an upright sheet
    // would fail both.
    EXPECT_GT(job.m_rcPrint.right - job.m_rcPrint.left, 297 * 1200 / 25.4 - 2400 - 40);
    EXPECT_LT(job.m_rcPrint.bottom - job.m_rcPrint.top, 210 * 1200 / 25.4 - 2400 + 40);
}

namespace {

// Answers the next modal dialog of the kind once it shows: accepted when a text is given, else
// cancelled.
template <class Dialog>
void AnswerNextDialog(const QString& answer)
{
    // A modal dialog blocks its caller, so the answer must be set up beforehand. The timer then
    // fires in the dialog's own event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // The cast gives null while no dialog is open or another kind is active, and the timer
        // goes on polling.
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // The timer stops before the dialog is answered so that it cannot answer twice. It is
        // deleted later because its own signal is still being handled here.
        poll->stop();
        poll->deleteLater();
        if (answer.isEmpty()) {
            dlg->reject();
            return;
        }
        // The call goes through QDialog, where accept is public, as a derived dialog may declare
        // it protected. Being virtual, it still runs the dialog's own version.
        static_cast<QDialog*>(dlg)->accept();
    });
    poll->start(10);
}

}  // namespace

TEST(PrtJob, PrintingToAFileAsksForItsName)
{
    // Cancelled: code 3 and nothing printed.
    Pages cancelled(2);
    // An empty name means printing to a file that is still to be chosen, so the job opens a file
    // dialog. Its answer has to be arranged before RunPrintJob is called.
    cancelled.SetOutputFile(QString());
    vrnotest::AnswerFileDialog(QString());
    EXPECT_EQ(RunPrintJob(cancelled), PRT_NO_FILE);
    EXPECT_EQ(cancelled.printed, 0);
    EXPECT_EQ(cancelled.ended, 0);

    // Named: the pages go to that file.
    const QString out = PdfPath("named.pdf");
    Pages named(2);
    named.SetOutputFile(QString());
    vrnotest::AnswerFileDialog(out);
    EXPECT_EQ(RunPrintJob(named), PRT_DONE);
    EXPECT_EQ(named.GetPrinter()->outputFileName(), out);
    EXPECT_EQ(PdfPageCount(out), 2);
}

TEST(PrtDlgInit, PrinterButtonMakesAConfirmedChoiceTheProgramsOwn)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PdfPath("setup.pdf"));
    CRPrtDlgInit dlg;
    dlg.m_pPrinter = &printer;
    dlg.show();

    // An empty answer cancels the print dialog. The program's choice must then stay unset, which
    // requires that none was made before this test.
    AnswerNextDialog<QPrintDialog>(QString());
    dlg.OnPrinter();
    EXPECT_EQ(GetAppPrinter(), nullptr);
    EXPECT_EQ(dlg.m_strPrinter, QStringLiteral("PDF on %1").arg(printer.outputFileName()));

    // Any text that is not empty accepts the dialog; the word itself is not used.
    AnswerNextDialog<QPrintDialog>(QStringLiteral("ok"));
    dlg.OnPrinter();
    ASSERT_NE(GetAppPrinter(), nullptr);
    EXPECT_EQ(GetAppPrinter()->outputFileName(), printer.outputFileName());
    EXPECT_EQ(dlg.m_strPrinter, QStringLiteral("PDF on %1").arg(printer.outputFileName()));
}

TEST(PrtJob, TitleIsCutTo31Characters)
{
    Pages job(1);
    job.m_strTitle = QString(40, QLatin1Char('T'));
    job.SetOutputFile(PdfPath("title.pdf"));
    ASSERT_EQ(RunPrintJob(job), PRT_DONE);
    EXPECT_EQ(job.GetPrinter()->docName(), QString(31, QLatin1Char('T')));
}

TEST(PrtJob, PrintableRectangleSubtractsTheOffset)
{
    // One-inch margins at 600 dpi with the printable area a quarter inch in.
    const RECT r = PrintableRect(1.0, 1.0, 1.0, 1.0, 600, 600, 150, 150, 5100, 6600);
    // An inch is 600 dots, less the 150 by which the printable area is set in: 450. The
    // coordinates start at the corner of that area, so the right side loses the offset too: 5100 -
    // 600 - 150 = 4350.
    EXPECT_EQ(r.left, 450);
    EXPECT_EQ(r.top, 450);
    EXPECT_EQ(r.right, 5100 - 600 - 150);
    EXPECT_EQ(r.bottom, 6600 - 600 - 150);
}

TEST(PrtBand, TwentyThreeBandsOfAHundredRows)
{
    QImage page(1000, 2300, QImage::Format_RGB32);
    // 600 dots an inch divided by 0.0254 metres an inch is about 23622 dots a metre. The image
    // needs this value because band printing works from the resolution of its target.
    page.setDotsPerMeterX(23622);  // 600 dpi
    page.setDotsPerMeterY(23622);
    QPainter p(&page);
    Stripes bands;
    EXPECT_EQ(bands.PrintBands(p, {0, 0, 1000, 2300}, {0, 0, 1000, 2300}, 600), 1);
    ASSERT_EQ(bands.sizes.size(), 1u);
    // One bitmap serves all 23 bands. It is 102 rows high: 2300 / 23 = 100 rows for the band and 2
    // to spare.
    EXPECT_EQ(bands.sizes[0], std::make_pair(1000, 102));
    ASSERT_EQ(bands.bitmaps.size(), 23u);
    for (size_t i = 0; i < 23; ++i) {
        EXPECT_EQ(bands.bitmaps[i].Height(), 100) << i;
        EXPECT_EQ(bands.dests[i].top, int(i) * 100);
        EXPECT_EQ(bands.sources[i].bottom, int(i + 1) * 100);
    }
    p.end();
    // Row 50 lies in the first band, which is black, and row 150 in the second, which is gray.
    EXPECT_EQ(page.pixelColor(10, 50), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(10, 150), QColor(Qt::gray));
}

TEST(PrtBand, LowResolutionPicturesAreStretchedAndRefusedBitmapsRetried)
{
    QImage page(1000, 2300, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    QPainter p(&page);
    Stripes bands;
    // Each refused bitmap leads to another try with more and so smaller bands. Two refusals take
    // the count from 23 to 25 and the height from 1150 / 23 + 2 = 52 rows to 1150 / 25 + 2 = 48.
    bands.refusals = 2;
    bands.PrintBands(p, {0, 0, 500, 1150}, {0, 0, 1000, 2300}, 300);
    ASSERT_EQ(bands.sizes.size(), 3u);
    EXPECT_EQ(bands.sizes[0], std::make_pair(500, 1150 / 23 + 2));
    EXPECT_EQ(bands.sizes[2], std::make_pair(500, 1150 / 25 + 2));
    EXPECT_EQ(bands.m_nBands, 25);
    // A picture of 300 dpi on a page of 600 gives 0.5. The bitmaps are made in the picture's 500
    // columns and stretched to the page's 1000.
    EXPECT_DOUBLE_EQ(bands.m_dScale, 0.5);
    ASSERT_EQ(bands.dests.size(), 25u);
    // The last band must end exactly at the bottom of both rectangles, so that no rows are lost to
    // rounding.
    EXPECT_EQ(bands.dests.back().bottom, 2300);
    EXPECT_EQ(bands.sources.back().bottom, 1150);
    p.end();
    // The 25th band has an odd number and is black, so this pixel shows that the last row of the
    // page was painted.
    EXPECT_EQ(page.pixelColor(10, 2299), QColor(Qt::black));
}

TEST(PrtBand, OffScreenContextCopiesOnlyItsRectangle)
{
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    // The painter's background is what the off-screen bitmap is filled with first. It shows up
    // later wherever nothing was drawn.
    p.setBackground(Qt::yellow);
    {
        const RECT r{20, 20, 60, 60};
        // The drawing goes to a bitmap in memory and is copied to the target when dc is destroyed.
        // The inner block ends its life at the right point, while the painter p is still active.
        CRDCFlkFree dc(p, &r);
        EXPECT_TRUE(dc.IsMemory());
        dc.DC().fillRect(QRect(0, 0, 100, 30), Qt::red);  // only the part inside is copied
        // The target is still white here because nothing has been copied yet.
        EXPECT_EQ(target.pixelColor(25, 25), QColor(Qt::white));
    }
    p.end();
    // Inside the rectangle, row 25 was covered by the red fill and row 45 was not, so it shows the
    // background. The point at 10, 10 lies outside and stays white although red was drawn there
    // off screen.
    EXPECT_EQ(target.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(25, 45), QColor(Qt::yellow));
    EXPECT_EQ(target.pixelColor(10, 10), QColor(Qt::white));
}
