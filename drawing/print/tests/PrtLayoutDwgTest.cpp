// The print layout of a drawing page: the sheets a scale and a trim give, their order, the
// scale warning; sheets written to a PDF file with crop marks only where sheets meet; the
// measurements where the window shows them; copies; band printing; the layout dialog's percent.
#include "drawing/print/PrtLayoutDwg.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/display/tests/PaintScene.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/print/DlgPrtDwg.h"
#include "drawing/print/PrtDwgJob.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/MsgBox.h"
#include "foundation/widgets/PrtBase.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using L = CSbvPrtLayoutDwg;

// A 400-dpi page of 1600 × 600 pixels: 2.5 times the width of a 1.6 × 1.5 inch sheet at 100
// dpi (160 × 150 printer pixels), and as high as it. (Page widths are whole 32-pixel words.)
class PrtLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Page(1600, 600); }
    // A test may call this again for another page size. The layout is given the drawing anew after
    // its image changes, and the sheets are worked out only when the test calls Compute.
    void Page(int width, int height)
    {
        dwg.SetImg(prttest::WhitePage(width, height, 400));
        layout.SetDwg(&dwg);
        layout.SetDevice(100, 100, 160, 150);
    }

    // Declared before the layout, which is given its address, so it is destroyed after it.
    CSorbelDwg dwg;
    L layout;
};

// One row of choices and the layout expected from them. The column count is taken before trimming
// and the page count after it, so a trimmed row can have 3 across and yet 2 pages.
struct RLayoutCase {
    const char* name;
    int scaling;
    int percent;
    int trimX;
    int warn;
    int across;
    int down;
    int pages;
    int firstX;  // image x of sheet 1
    int pageH;   // printer pixels a sheet's drawing may take
    const char* warning;
};

}  // namespace

TEST_F(PrtLayoutTest, SheetsTrimsAndScaleWarningsFollowTheChoices)
{
    // The page is 400 printer pixels wide at full scale, 2.5 sheets of 160. A trim drops the half
    // sheet, 1600 - 2 × 640 = 320 image pixels: all from the left (first x 320), all from the
    // right (0), or 160 from both sides. Fit gives 160 / 400 = 40%. At 200% there are 800 / 160 =
    // 5 columns and 300 / 150 = 2 rows. A warning below the drawing takes 25 of the 150 pixels of
    // height.
    const RLayoutCase cases[] = {
        {"original scale", L::ScaleOriginal, 100, L::TrimNone, L::WarnOver, 3, 1, 3, 0, 150, ""},
        {"left trim", L::ScaleOriginal, 100, L::TrimFirst, L::WarnNone, 3, 1, 2, 320, 150, ""},
        {"right trim", L::ScaleOriginal, 100, L::TrimLast, L::WarnNone, 3, 1, 2, 0, 150, ""},
        {"both trims", L::ScaleOriginal, 100, L::TrimBoth, L::WarnNone, 3, 1, 2, 160, 150, ""},
        {"fit", L::ScaleFit, 100, L::TrimNone, L::WarnOver, 1, 1, 1, 0, 150,
         "Printed at 40% of original size. Verify scale before use"},
        {"100 percent", L::ScalePercent, 100, L::TrimNone, L::WarnOver, 3, 1, 3, 0, 150, ""},
        {"99 percent", L::ScalePercent, 99, L::TrimNone, L::WarnOver, 3, 1, 3, 0, 150,
         "Printed at 99% of original size. Verify scale before use"},
        {"warning below", L::ScalePercent, 50, L::TrimNone, L::WarnBelow, 2, 1, 2, 0, 125,
         "Printed at 50% of original size. Verify scale before use"},
        {"no warning", L::ScalePercent, 50, L::TrimNone, L::WarnNone, 2, 1, 2, 0, 150, ""},
        {"200 percent", L::ScalePercent, 200, L::TrimNone, L::WarnNone, 5, 2, 10, 0, 150, ""},
        {"trim of one column", L::ScaleFit, 100, L::TrimFirst, L::WarnNone, 1, 1, 1, 0, 150, ""},
    };
    for (const RLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same layout serves all rows, and Compute may change a choice, so the four choices
        // are set again for each row.
        layout.m_nScaling = c.scaling;
        layout.m_nPercent = c.percent;
        layout.m_nTrimX = c.trimX;
        layout.m_nWarnMode = c.warn;
        ASSERT_TRUE(layout.Compute());
        EXPECT_EQ(layout.m_nAcross, c.across);
        EXPECT_EQ(layout.m_nDown, c.down);
        EXPECT_EQ(layout.PageCount(), c.pages);
        EXPECT_EQ(layout.SheetOrigin(1).x, c.firstX);
        EXPECT_EQ(layout.m_nPageH, c.pageH);
        EXPECT_EQ(layout.m_strWarn, QString::fromLatin1(c.warning));
    }
    // This reads what Compute wrote back for the last row, which asked for TrimFirst, so the
    // one-column case has to stay at the end of the table.
    EXPECT_EQ(layout.m_nTrimX, L::TrimNone) << "one column has nothing to trim";
}

TEST_F(PrtLayoutTest, SheetsAreNumberedAcrossOrDownAndTrimsShiftThem)
{
    // 3 × 2 sheets of 640 × 600 image pixels.
    Page(1600, 1200);
    ASSERT_TRUE(layout.Compute());
    ASSERT_EQ(layout.PageCount(), 6);
    // Sheets count from 1. Going across, sheet 2 is the second column of the first row, and sheet
    // 4, after three columns, begins the second row.
    const POINT acrossTwo = layout.SheetOrigin(2);
    const POINT acrossFour = layout.SheetOrigin(4);
    EXPECT_EQ(acrossTwo.x, 640);
    EXPECT_EQ(acrossTwo.y, 0);
    EXPECT_EQ(acrossFour.x, 0);
    EXPECT_EQ(acrossFour.y, 600);
    // No Compute is needed after this: SheetOrigin follows the sequence at the time of the call.
    // Going down first, sheet 2 lies below sheet 1 and sheet 3 heads the second column.
    layout.m_nSequence = L::SeqDownAcross;
    EXPECT_EQ(layout.SheetOrigin(2).x, 0);
    EXPECT_EQ(layout.SheetOrigin(2).y, 600);
    EXPECT_EQ(layout.SheetOrigin(3).x, 640);
    // The right-hand trim cuts the last column's overhang: sheets keep their places.
    layout.m_nTrimX = L::TrimLast;
    ASSERT_TRUE(layout.Compute());
    // Two columns of two rows remain. The order is still down first, so sheet 3 again heads the
    // second column.
    EXPECT_EQ(layout.PageCount(), 4);
    EXPECT_EQ(layout.SheetOrigin(3).x, 640);
}

TEST_F(PrtLayoutTest, APrinterWithoutSizeOrResolutionIsRefused)
{
    ASSERT_TRUE(layout.Compute());
    // One pair has no resolution and the other no width; the layout computed before must survive
    // both refusals.
    for (auto [dpi, width] : {std::pair{0, 200}, std::pair{100, 0}}) {
        layout.SetDevice(dpi, dpi, width, 150);
        EXPECT_FALSE(layout.Compute());
        EXPECT_EQ(layout.PageCount(), 3) << "the last layout stays";
    }
    // A fresh layout with a valid device, so the drawing is all that is lacking.
    L none;
    none.SetDevice(100, 100, 200, 150);
    EXPECT_FALSE(none.Compute()) << "no drawing";
}

TEST_F(PrtLayoutTest, BandsPrintWhatTheDirectPathPrints)
{
    painttest::RPaintHooks hooks;
    painttest::AddDoxels(dwg, 4, 2, 150);
    // Prints the first sheet into an image that plays the printer, either directly or in bands, as
    // m_bBypass chooses.
    auto sheet = [&](bool bands, int dpi) {
        // 1.6 × 1.5 inches in whole numbers: 480 × 450 pixels at 300 dpi, 960 × 900 at 600.
        QImage image(16 * dpi / 10, 3 * dpi / 2, QImage::Format_RGB32);
        // The layout takes its resolution from the image through SetDeviceFromDC, so this must be
        // set before that call.
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        image.fill(Qt::white);
        L l;
        l.SetDwg(&dwg);
        l.SetDeviceFromDC(image);
        l.m_bBypass = bands ? 1 : 0;
        // A fatal assertion needs a function returning void, and this lambda returns the image.
        EXPECT_TRUE(l.Compute());
        QPainter dc(&image);
        l.PrintPage(dc, 1);
        return image;
    };
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        const QRect direct = prttest::ColouredBounds(sheet(false, dpi));
        const QRect banded = prttest::ColouredBounds(sheet(true, dpi));
        // Two empty boxes would agree with each other and prove nothing.
        ASSERT_FALSE(direct.isEmpty());
        // A hundredth of an inch is allowed: 3 pixels at 300 dpi, 6 at 600.
        EXPECT_LE(std::abs(direct.left() - banded.left()), dpi / 100);
        EXPECT_LE(std::abs(direct.top() - banded.top()), dpi / 100);
        EXPECT_LE(std::abs(direct.right() - banded.right()), dpi / 100);
        EXPECT_LE(std::abs(direct.bottom() - banded.bottom()), dpi / 100);
    }
}

// --- printing to a PDF file ---------------------------------------------------------------------

namespace {

// Prints the drawing through the print path to a 1.6 × 1.5 inch PDF sheet, choosing in the
// layout dialog as told; the file.
class PrtPdfTest : public PrtLayoutTest {
protected:
    QString Print(int trimIndex, int copies = 1)
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/sheets.pdf");
        std::unique_ptr<QPrinter> printer = prttest::PdfPrinter(path, 1.6, 1.5);
        printer->setCopyCount(copies);
        SetAppPrinter(*printer);
        // PrintDwg blocks in the layout dialog, so the choices are armed beforehand.
        vrnotest::WhenModalShows([trimIndex](QWidget* shown) {
            auto* dlg = dynamic_cast<CDlgPrtDwg*>(shown);
            ASSERT_NE(dlg, nullptr);
            auto* trim = dlg->findChild<QComboBox*>(QStringLiteral("1444"));
            trim->setFocus();
            // Steps down from the current entry, so it can reach only entries at or below it in
            // the list; at trimIndex already, no key is pressed.
            for (int i = trim->currentIndex(); i < trimIndex; ++i)
                QTest::keyClick(trim, Qt::Key_Down);
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        // A non-fatal check, since this function returns the path.
        EXPECT_EQ(PrintDwg(dwg, nullptr, nullptr, true), PRT_DONE);
        return path;
    }
};

}  // namespace

TEST_F(PrtPdfTest, SheetsCarryCropMarksOnlyWhereTheyMeetAnotherSheet)
{
    const int dpi = 300;  // the PDF writer's resolution for drawings
    // A tenth of an inch, 30 pixels. The probes sit half that far, 15 pixels, from the corner, so
    // that they fall on a mark and not at its end.
    const int mark = dpi / 10;
    // Whether another sheet adjoins on that side, and so whether crop marks are expected there.
    struct RSheet {
        bool left;
        bool right;
    };
    // Untrimmed, the page takes three sheets, and the middle one has neighbours on both sides. The
    // second trim entry leaves two, each with one neighbour.
    for (auto [trim, sheets] : {std::pair{0, std::vector<RSheet>{{false, true}, {true, true}, {true, false}}},
                                std::pair{1, std::vector<RSheet>{{false, true}, {true, false}}}}) {
        SCOPED_TRACE(trim);
        const QString path = Print(trim);
        // Fatal on purpose: the loop below renders one page for each expected sheet.
        ASSERT_EQ(prttest::PdfPageCount(path), int(sheets.size()));
        for (int i = 0; i < int(sheets.size()); ++i) {
            SCOPED_TRACE(i);
            const QImage page = prttest::RenderPdfPage(path, i, dpi);
            ASSERT_NEAR(page.width(), 16 * dpi / 10, 1);
            const int last = page.width() - 1;
            const int bottom = page.height() - 1;
            EXPECT_EQ(prttest::IsDark(page, 0, mark / 2), sheets[size_t(i)].left);
            EXPECT_EQ(prttest::IsDark(page, 0, bottom - mark / 2), sheets[size_t(i)].left);
            EXPECT_EQ(prttest::IsDark(page, last, mark / 2), sheets[size_t(i)].right);
            EXPECT_EQ(prttest::IsDark(page, last, bottom - mark / 2), sheets[size_t(i)].right);
            // Marks are short, and one row of sheets has no top or bottom marks.
            EXPECT_FALSE(prttest::IsDark(page, 0, page.height() / 2));
            EXPECT_FALSE(prttest::IsDark(page, mark / 2, 0));
            EXPECT_FALSE(prttest::IsDark(page, mark / 2, bottom));
        }
    }
}

TEST_F(PrtPdfTest, MeasurementsPrintWhereTheWindowShowsThem)
{
    painttest::RPaintHooks hooks;
    painttest::AddDoxels(dwg, 4, 2, 150);
    const QString path = Print(0);
    const QImage printed = prttest::RenderPdfPage(path, 0, 300);
    // The window at the printed scale, 400 image pixels over 300 window pixels, on a screen of
    // the printer's resolution: texts sized in points take as many pixels as on paper.
    CRDwgVwMap view;
    view.SetDwg(&dwg);
    view.SetRatio(400.0 / 300);
    view.SetOrigin(0, 0);
    view.SetDeviceRes(300, 300);
    // As large as the rendered sheet, so that the same coordinates mean the same place in both
    // pictures.
    QImage window(printed.size(), QImage::Format_RGB32);
    window.setDotsPerMeterX(int(300 / 0.0254 + 0.5));
    window.setDotsPerMeterY(int(300 / 0.0254 + 0.5));
    // Black has no colour spread, so parts the painter leaves alone do not count as coloured.
    window.fill(Qt::black);
    {
        // The block ends the painter before the image is saved and read.
        QPainter dc(&window);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, window.width(), window.height()});
    }
    // The pictures are saved only when the variable names a folder; the checks do not depend on
    // them.
    if (const QByteArray dir = qgetenv("VRNO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        printed.save(QString::fromLocal8Bit(dir) + QStringLiteral("/Print_Sheet1.png"));
        window.save(QString::fromLocal8Bit(dir) + QStringLiteral("/Print_Window.png"));
    }
    const QRect onPaper = prttest::ColouredBounds(printed);
    const QRect onScreen = prttest::ColouredBounds(window);
    ASSERT_FALSE(onScreen.isEmpty());
    EXPECT_LE(std::abs(onPaper.left() - onScreen.left()), 2);
    EXPECT_LE(std::abs(onPaper.top() - onScreen.top()), 2);
    EXPECT_LE(std::abs(onPaper.right() - onScreen.right()), 2);
    EXPECT_LE(std::abs(onPaper.bottom() - onScreen.bottom()), 2);
    // Pixel by pixel, nearly every coloured pixel of the window is coloured on paper too.
    int coloured = 0;
    int matched = 0;
    // The same threshold as in ColouredBounds, so both checks agree on what is coloured.
    auto isColoured = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
    };
    // The outermost pixels are left out so that the 3 × 3 neighbourhood below stays inside the
    // printed picture.
    for (int y = 1; y < window.height() - 1; ++y) {
        for (int x = 1; x < window.width() - 1; ++x) {
            if (!isColoured(window, x, y))
                continue;
            ++coloured;
            bool near = false;
            // One pixel of shift in either direction is accepted, as the two pictures are smoothed
            // and rounded separately.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = isColoured(printed, x + dx, y + dy);
            matched += near ? 1 : 0;
        }
    }
    // Rules out a nearly empty window, for which the share below would mean little or divide by
    // zero.
    ASSERT_GT(coloured, 1000);
    // This goes one way: extra colour on paper is not counted here, though the boxes compared
    // above limit how far it may reach.
    EXPECT_GT(double(matched) / coloured, 0.95);
}

TEST_F(PrtPdfTest, CopiesPrintTheSheetsAgainInOneDocument)
{
    // 2 × 2 sheets.
    Page(1056, 1000);
    const QString path = Print(0, 2);
    EXPECT_EQ(prttest::PdfPageCount(path), 8);
    // The fifth page is the first sheet again.
    EXPECT_EQ(prttest::RenderPdfPage(path, 4, 100), prttest::RenderPdfPage(path, 0, 100));
}

TEST_F(PrtPdfTest, APercentOutside10To500IsRefusedAndTheDialogStays)
{
    SetAppPrinter(*prttest::PdfPrinter(vrnotest::MakeTempFolder() + QStringLiteral("/p.pdf"), 1.6, 1.5));
    CSbvPrtDwgJob job(dwg, nullptr, nullptr, true);
    // The printer must be ready before Prepare shows the dialog.
    ASSERT_TRUE(job.PreparePrinter());
    RMsgBoxRecorder boxes;
    std::vector<bool> stayed;
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* dlg = dynamic_cast<CDlgPrtDwg*>(shown);
        ASSERT_NE(dlg, nullptr);
        // Choosing the percent option is what lets the field be typed in, as the next check
        // confirms.
        vrnotest::ClickRadio(dlg->findChild<QRadioButton*>(QStringLiteral("1064")));
        auto* percent = dlg->findChild<QLineEdit*>(QStringLiteral("1065"));
        ASSERT_TRUE(percent->isEnabled());
        // One below the lower limit, one above the upper, then a value in range that closes the
        // dialog.
        for (const char* typed : {"9", "501", "250"}) {
            percent->setFocus();
            // Without this the new digits would be added to the refused ones instead of replacing
            // them.
            percent->selectAll();
            QTest::keyClicks(percent, QString::fromLatin1(typed));
            QTest::keyClick(dlg, Qt::Key_Return);
            // Still visible after Return means that the value was refused.
            stayed.push_back(dlg->isVisible());
        }
    });
    // Returns once the dialog has closed, so the entries in stayed are complete for the check that
    // follows.
    EXPECT_TRUE(job.Prepare());
    EXPECT_EQ(stayed, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Percentage of original scale must be 10% to 500%"),
                                          QStringLiteral("Percentage of original scale must be 10% to 500%")}));
    EXPECT_EQ(job.GetLayout().m_nPercent, 250);
    EXPECT_EQ(job.GetLayout().m_nScaling, L::ScalePercent);
}
