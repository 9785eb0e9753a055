// Printing in the running program, through its menus: the open drawing printed to a PDF file in
// sheets with its measurement where the window shows it, the preview of those sheets, a scan
// whose file forbids printing refused, and batch printing of three drawings while the user
// goes on measuring, with the queue reviewed and the program closed during a print.
#include "drawing/imaging/tests/PdfFixture.h"
#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/BchPrtMgr.h"
#include "drawing/print/DlgBchPrtCnfg.h"
#include "drawing/print/DlgBchPrtSel.h"
#include "drawing/print/DlgBchPrtStat.h"
#include "drawing/print/DlgPrtDwg.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/PrtBase.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "drawing/window/WndDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/ViewNotify.h"
#include "shell/tests/ShellEnv.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using J = CSbvBchPrtDwg;

class ProgramPrintTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"), &m_first);
        m_out = m_dataFolder + QStringLiteral("/prints");
        ASSERT_TRUE(QDir().mkpath(m_out));
    }
    // The program's printer: a PDF file of sheets of the size, printed whole.
    void PrintTo(const QString& name, double widthInches, double heightInches)
    {
        SetAppPrinter(*prttest::PdfPrinter(m_out + QLatin1Char('/') + name, widthInches, heightInches));
    }
    // An area clicked at the sheet's points and stored; the count of measurements on the drawing.
    static size_t MeasureRoom(const std::vector<QPoint>& corners)
    {
        std::vector<QPoint> wnd;
        for (const QPoint& p : corners)
            wnd.push_back(SheetToWnd(p));
        EXPECT_NE(DrawArea(wnd), nullptr);
        return Dwg()->GetDoxs().size();
    }
    // File > Batch Printing > the item, as a user opens the submenu and clicks it.
    void ClickBatchItem(const QString& text, const std::function<void()>& arm = {})
    {
        ClickSubMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&File"), QStringLiteral("Batch Printing"), arm,
                         text);
    }
    static CSbvBchPrtMgr* Batch() { return CSbvViewNotify::GetHead()->GetBchPrtMgr(false); }
    static bool AllEnded()
    {
        CSbvBchPrtMgr* mgr = Batch();
        if (!mgr || mgr->GetCurJob())
            return false;
        for (const auto& job : mgr->GetQueue()) {
            if (job->GetState() == J::Queued || job->GetState() == J::Printing)
                return false;
        }
        return true;
    }
    static bool SomePrinting()
    {
        const CSbvBchPrtMgr* mgr = Batch();
        return mgr && mgr->GetCurJob() && mgr->GetCurJob()->GetState() == J::Printing;
    }

    QString m_proj, m_first, m_out;
};

const std::vector<QPoint> kRoom{{200, 200}, {600, 200}, {600, 500}, {200, 500}};

}  // namespace

TEST_F(ProgramPrintTest, FilePrintWritesTheSheetsWithTheMeasurementWhereTheWindowShowsIt)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    AddEditTrace(SolidAreaTrace(QStringLiteral("Room")));
    ASSERT_EQ(MeasureRoom(kRoom), 1u);
    // 1700 × 1100 pixels at 300 dpi printed at 250 % on letter sheets turned wide: 14.2 × 9.2
    // inches over 11 × 8.5, 2 × 2 sheets.
    PrintTo(QStringLiteral("plan.pdf"), 11, 8.5);
    bool printDlg = false;
    bool layoutDlg = false;
    ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&File"), QStringLiteral("&Print..."), [&] {
        WhenOver<QPrintDialog>([&](QPrintDialog* dlg) {
            printDlg = true;
            WhenOver<CDlgPrtDwg>([&](CDlgPrtDwg* layout) {
                layoutDlg = true;
                auto* percentScale = layout->findChild<QAbstractButton*>(QString::number(CDlgPrtDwg::IdcPercentScale));
                QTest::mouseClick(percentScale, Qt::LeftButton, {}, QPoint(6, percentScale->height() / 2));
                TypeOver(layout->findChild<QLineEdit*>(QString::number(CDlgPrtDwg::IdcPercent)), QStringLiteral("250"));
                auto* landscape = layout->findChild<QAbstractButton*>(QString::number(CDlgPrtDwg::IdcLandscape));
                if (!landscape->isChecked())
                    QTest::mouseClick(landscape, Qt::LeftButton);
                WaitFor([] { return false; }, 200);
                EXPECT_TRUE(SaveScreenshot(layout->grab().toImage(), QStringLiteral("print-layout")));
                ClickDlgButton(layout, QDialogButtonBox::Ok);
            });
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
        });
    });
    const QString path = m_out + QStringLiteral("/plan.pdf");
    ASSERT_TRUE(WaitFor([&] { return layoutDlg && prttest::PdfPageCount(path) == 4; }, 20000))
        << printDlg << layoutDlg << " pages " << prttest::PdfPageCount(path) << " "
        << qPrintable(m_boxes->Texts().join(u'|'));

    // The first sheet holds the drawing's top-left corner: the room's fill lies where it is on
    // the drawing, 2.5 printed pixels a drawing pixel.
    const QImage sheet = prttest::RenderPdfPage(path, 0, 300);
    EXPECT_TRUE(SaveScreenshot(sheet, QStringLiteral("print-sheet1")));
    const QRect printed = prttest::ColouredBounds(sheet);
    ASSERT_FALSE(printed.isEmpty());
    const QRectF room(printed.left() / 2.5, printed.top() / 2.5, printed.width() / 2.5, printed.height() / 2.5);
    EXPECT_NEAR(room.left(), 200, 4);
    EXPECT_NEAR(room.top(), 200, 4);
    EXPECT_NEAR(room.right(), 600, 4);
    EXPECT_NEAR(room.bottom(), 500, 4);
    // The window's own picture of the room, taken back to drawing pixels, is the same box.
    CRWndDwg* wnd = GetMainDwgWnd();
    const QImage window = wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("print-window")));
    const QRect shown = prttest::ColouredBounds(window);
    ASSERT_FALSE(shown.isEmpty());
    const QPoint origin = SheetToWnd({0, 0});
    const QPoint far = SheetToWnd({1000, 1000});
    const double perPixel = (far.x() - origin.x()) / 1000.0;
    ASSERT_GT(perPixel, 0.0);
    // The selected measurement's handles reach a few window pixels beyond its corners.
    const double slack = 4 + 8 / perPixel;
    EXPECT_NEAR((shown.left() - origin.x()) / perPixel, room.left(), slack);
    EXPECT_NEAR((shown.top() - origin.y()) / perPixel, room.top(), slack);
    EXPECT_NEAR((shown.right() - origin.x()) / perPixel, room.right(), slack);
    EXPECT_NEAR((shown.bottom() - origin.y()) / perPixel, room.bottom(), slack);
}

TEST_F(ProgramPrintTest, PrintPreviewShowsEverySheet)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    PrintTo(QStringLiteral("preview.pdf"), 4, 3);
    int shownPages = -1;
    ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&File"), QStringLiteral("Print Pre&view"), [&] {
        WhenOver<CDlgPrtDwg>([&](CDlgPrtDwg* layout) {
            WhenOver<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
                preview->resize(900, 700);
                auto* pages = preview->findChild<QPrintPreviewWidget*>();
                WaitFor([&] { return pages && pages->pageCount() > 0; }, 5000);
                WaitFor([] { return false; }, 300);
                shownPages = pages ? pages->pageCount() : 0;
                if (pages)
                    pages->setViewMode(QPrintPreviewWidget::AllPagesView);
                WaitFor([] { return false; }, 300);
                EXPECT_TRUE(SaveScreenshot(preview->grab().toImage(), QStringLiteral("print-preview")));
                QTest::keyClick(preview, Qt::Key_Escape);
            });
            QTest::keyClick(layout, Qt::Key_Return);
        });
    });
    ASSERT_TRUE(WaitFor([&] { return shownPages >= 0; }, 20000));
    EXPECT_EQ(shownPages, 4);
    EXPECT_FALSE(QFile::exists(m_out + QStringLiteral("/preview.pdf"))) << "the preview printed";
}

TEST_F(ProgramPrintTest, BatchPrintingThreeDrawingsLeavesTheUserMeasuring)
{
    AddDrawing(m_proj, QStringLiteral("B Second Floor"), 6800, 4400);
    AddDrawing(m_proj, QStringLiteral("C Roof"), 6800, 4400);
    ASSERT_NE(StartOnDwg(), nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    AddEditTrace(SolidAreaTrace(QStringLiteral("Room")));
    // Small sheets, so that the drawings take many and the printing lasts.
    PrintTo(QStringLiteral("batch.pdf"), 4, 3);

    // The current drawing first: the default configuration is asked for on the first job.
    bool cnfgShown = false;
    ClickBatchItem(QStringLiteral("Add Current Drawing to Queue"), [&] {
        WhenOver<CDlgBchPrtCnfg>([&](CDlgBchPrtCnfg* dlg) {
            cnfgShown = true;
            WaitFor([] { return false; }, 200);
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("batch-config")));
            QTest::keyClick(dlg, Qt::Key_Return);
        });
    });
    ASSERT_TRUE(WaitFor([] { return Batch() && Batch()->GetQueue().size() == 1; })) << cnfgShown;
    EXPECT_TRUE(cnfgShown);

    // The two others from the list, clicked in it.
    bool listShown = false;
    ClickBatchItem(QStringLiteral("Add Drawings via List"), [&] {
        WhenOver<CDlgBchPrtSel>([&](CDlgBchPrtSel* dlg) {
            listShown = true;
            WaitFor([] { return false; }, 200);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1106")), Qt::LeftButton);
            for (int i = 0; i < dlg->GetRowCount(); ++i) {
                CRGuiLRowBPSel* row = dlg->GetRow(i);
                if (!row->IsDwgRow() || row->GetDwgTag()->Desc == QStringLiteral("A Ground Floor"))
                    continue;
                // The row's check box.
                const RECT r = row->GetChild(0)->GetRect();
                ClickThroughWindow(dlg->GetRoot(), QPoint(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2));
            }
            WaitFor([] { return false; }, 100);
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("batch-select")));
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
        });
    });
    ASSERT_TRUE(WaitFor([] { return Batch()->GetQueue().size() == 3; })) << listShown;

    // Printing starts; the user measures meanwhile, and the program answers at once. The
    // first job prints 20 copies (as chosen in its printer's dialog), so that it lasts.
    Batch()->GetQueue().front()->GetCnfg()->m_nCopies = 20;
    ClickBatchItem(QStringLiteral("Print Drawings in Queue"));
    ASSERT_TRUE(WaitFor([] { return SomePrinting(); }, 10000));
    bool printingWhileMeasuring = false;
    for (int n = 0; n < 3; ++n) {
        printingWhileMeasuring = printingWhileMeasuring || SomePrinting();
        const int x = 100 + n * 250;
        MeasureRoom({{x, 520}, {x + 200, 520}, {x + 200, 620}, {x, 620}});
    }
    EXPECT_TRUE(printingWhileMeasuring);
    EXPECT_EQ(Dwg()->GetDoxs().size(), 3u) << qPrintable(m_boxes->Texts().join(u'|'));

    // The queue as the status dialog shows it while it prints.
    bool statusShown = false;
    ClickBatchItem(QStringLiteral("Edit/Review Printing Queue"), [&] {
        WhenOver<CDlgBchPrtStat>([&](CDlgBchPrtStat* dlg) {
            statusShown = true;
            dlg->resize(900, 320);
            WaitFor([] { return false; }, 300);
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("batch-status")));
            EXPECT_EQ(dlg->GetGrid()->GetRecordCount(), 3);
            // Every job's state is a picture in its status cell.
            const QImage grid = dlg->GetRoot()->grab().toImage();
            for (int row = 0; row < 3; ++row) {
                const RECT r = dlg->GetGrid()->GetCellElem(1, row)->GetRect();
                const QColor paper = grid.pixelColor(int(r.left) + 1, int(r.top) + 1);
                int inked = 0;
                for (int y = int(r.top) + 1; y < r.bottom - 1; ++y)
                    for (int x = int(r.left) + 1; x < r.right - 1; ++x)
                        inked += grid.pixelColor(x, y) != paper ? 1 : 0;
                EXPECT_GT(inked, 10) << "row " << row << " shows no state";
            }
            dlg->reject();
        });
    });
    ASSERT_TRUE(WaitFor([&] { return statusShown; }));


    ASSERT_TRUE(WaitFor([] { return AllEnded(); }, 120000));
    for (const auto& job : Batch()->GetQueue())
        EXPECT_EQ(job->GetState(), J::Completed) << qPrintable(job->GetDwgTag()->Desc) << " "
                                                 << qPrintable(job->m_strStatus);
    // 1700 × 1100 at 300 dpi is 5.7 × 3.7 inches: 2 × 2 sheets of 4 × 3 inches; 6800 × 4400
    // is 22.7 × 14.7 inches: 6 × 5 sheets.
    EXPECT_EQ(prttest::PdfPageCount(m_out + QStringLiteral("/A Ground Floor.pdf")), 20 * 4);
    EXPECT_EQ(prttest::PdfPageCount(m_out + QStringLiteral("/B Second Floor.pdf")), 30);
    EXPECT_EQ(prttest::PdfPageCount(m_out + QStringLiteral("/C Roof.pdf")), 30);
}

TEST_F(ProgramPrintTest, ClosingWhileABatchPrintsAsksAndThenCancelsItWhole)
{
    AddDrawing(m_proj, QStringLiteral("B Second Floor"), 6800, 4400);
    ASSERT_NE(StartOnDwg(), nullptr);
    PrintTo(QStringLiteral("batch.pdf"), 11, 8.5);
    CSbvViewNotify* notify = CSbvViewNotify::GetHead();
    CSbvBchPrtMgr* mgr = notify->GetBchPrtMgr(true);
    CSbvDwgTag* current = CSbvCmdMgr::Get()->GetCurDwgRec();
    ASSERT_NE(current, nullptr);
    vrnotest::WhenModalShows([](QWidget* dlg) { static_cast<QDialog*>(dlg)->accept(); });
    ASSERT_TRUE(mgr->AddJob(*current, 0));
    // Enough copies to be still printing when the program is closed.
    mgr->GetQueue().front()->GetCnfg()->m_nCopies = 2000;
    ClickBatchItem(QStringLiteral("Print Drawings in Queue"));
    ASSERT_TRUE(WaitFor([] { return SomePrinting(); }, 10000));

    // No: the program stays and the job goes on.
    m_boxes->QueueAnswer(IDNO);
    const qsizetype before = m_boxes->Texts().size();
    EXPECT_FALSE(m_app->GetFrame()->close());
    ASSERT_EQ(m_boxes->Texts().size(), before + 1);
    EXPECT_TRUE(m_boxes->Texts().back().startsWith(QStringLiteral("There are 1 drawing still being batch printed.")))
        << qPrintable(m_boxes->Texts().back());
    EXPECT_TRUE(m_app->GetFrame()->isVisible());
    EXPECT_TRUE(SomePrinting());

    // Yes: the running job stops before its next sheet and leaves no half document.
    m_boxes->QueueAnswer(IDYES);
    EXPECT_TRUE(m_app->GetFrame()->close());
    EndProgram();
    EXPECT_FALSE(QFile::exists(m_out + QStringLiteral("/A Ground Floor.pdf")));
}

TEST_F(ProgramPrintTest, AScanWhoseFileForbidsPrintingIsNotPrinted)
{
    // A one-page scan: one 1-bit image over the whole page, in a file whose permissions leave
    // printing out.
    const int w = 1700, h = 2200;
    QByteArray samples(qsizetype((w + 7) / 8) * h, char(0xFF));
    imgtest::PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    const int page = pdf.Reserve();
    const int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1700 /Height 2200 /ColorSpace /DeviceGray "
                                    "/BitsPerComponent 1 /Filter /FlateDecode",
                                    imgtest::Deflate(samples));
    const int contents = pdf.AddStream("", "q 612 0 0 792 0 0 cm /Im0 Do Q");
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + QByteArray::number(page) + " 0 R] /Count 1 >>");
    pdf.Set(page, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                      QByteArray::number(contents) + " 0 R /Resources << /XObject << /Im0 " +
                      QByteArray::number(image) + " 0 R >> >> >>");
    imgtest::PdfBuilder::Encryption noPrint;
    noPrint.permissions = -4 & ~4;
    const QString path = ProjectFolder(m_proj) + QStringLiteral("/Locked Scan.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(path, pdf.Build(catalog, &noPrint)));
    const QString locked = AddDrawingFile(m_proj, QStringLiteral("Locked Scan"), path);
    ASSERT_NE(StartOnDwg(), nullptr);
    PrintTo(QStringLiteral("locked.pdf"), 8.5, 11);
    CSbvDwgTag* record = CSbvCmdMgr::Get()->FindDwgById(locked);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(CSbvCmdMgr::Get()->OpenDwgRecord(*record));
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == locked; }, 10000));
    ASSERT_TRUE(Dwg()->IsConvertLocked());

    for (const QString& item : {QStringLiteral("&Print..."), QStringLiteral("Print Pre&view")}) {
        SCOPED_TRACE(qPrintable(item));
        m_boxes->Clear();
        ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&File"), item);
        WaitFor([&] { return !m_boxes->Texts().isEmpty(); });
        EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("File permissions don't allow printing")});
    }
    EXPECT_FALSE(QFile::exists(m_out + QStringLiteral("/locked.pdf")));
}
