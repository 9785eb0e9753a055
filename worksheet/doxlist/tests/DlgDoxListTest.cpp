// The measurement list window on a project database: the project's measurements sorted with
// totals, the number commands and their limits, the CSV file of the selected cells (an
// unwritable one is said), a bulk edit without measurements, and the focus on a selected
// measurement's row kept while the rows are read again.
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"
#include "worksheet/doxlist/PrtDoxList.h"

#include "foundation/widgets/PrtBase.h"
#include "platform/pdf/PdfKit.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the measurement list window against a real project database and checks its rows, files,
// clipboard, menus and print. SetUp stores a project with one drawing; a test then adds square
// areas with AddArea and calls Open, which loads them, so measurements have to be added first.
// Column reads the shown texts and Select marks cells for the commands that work on a range.
// Dialogs and menus block their caller, so their answers are arranged before the command that
// opens them.
class DlgDoxListTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because Db() is used right after it.
        ModelDbTest::SetUp();
        CSbvProj proj;
        proj.Desc = QStringLiteral("Mall");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("doxlist"));
        ASSERT_EQ(Db().SetNewProjId(proj), 1);
        ASSERT_EQ(Db().AddProj(proj), 1);
        m_projId = proj.ProjID;
        m_folder = proj.Folder;
        CSbvDwgTag dwg;
        dwg.ProjID = m_projId;
        dwg.Desc = QStringLiteral("Ground Floor");
        dwg.DocFile = m_folder + QStringLiteral("/ground.tif");
        ASSERT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        // The drawing's id is kept for AddArea, which attaches the measurements to it.
        m_dwgId = dwg.DocID;
    }
    void TearDown() override
    {
        // The window goes before the database it reads from. Where a test has already deleted it,
        // the QPointer is null and the delete does nothing.
        delete dlg.data();
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    // An area measurement of side pixels at half a foot per pixel.
    QString AddArea(const QString& trace, const QString& desc, int side, const QString& bidCode = {})
    {
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(m_dwgId);
        CRTrace t;
        t.SetDefaults();
        t.Desc = trace;
        t.DataTypes[0] = CRTrace::Area;
        t.BidCode = bidCode;
        tko.SetTrace(t, nullptr);
        tko.SetDesc(desc);
        // Half a foot per pixel makes a side of 10 pixels 5 feet and the area 25; sides of 20 and
        // 40 give 100 and 400. The expected quantities in the tests come from this.
        tko.SetFactors(0.5, 0.5, 7);
        // Four corners are enough for the square; the first is not repeated at the end.
        for (const POINT& p : {POINT{0, 0}, POINT{side, 0}, POINT{side, side}, POINT{0, side}})
            tko.AddPt(p.x, p.y, false);
        // The quantities are calculated from the factors and points set above, so this has to
        // follow them and precede the storing.
        tko.Recalc(3);
        QString error;
        // The new id is needed before the measurement is added, and the && skips the adding when
        // no id was given. The failure is reported without ending the test, so an id is returned
        // in either case.
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
        return tko.GetOwnID();
    }
    void Open()
    {
        // The pointer is overwritten without a delete, so a test that opens the window a second
        // time deletes the first one itself.
        dlg = new CDlgDoxList(nullptr);
        dlg->Open(m_projId);
        dlg->resize(900, 400);
        // Runs the event loop briefly, so that pending show and resize events are handled before
        // the refresh.
        QTest::qWait(20);
        dlg->Refresh();
    }
    CRGuiGRecMgrDox& Recs() const { return *dlg->GetRecMgr(); }
    // Column kind of each shown row's cell.
    QStringList Column(int kind) const
    {
        QStringList out;
        // Total rows are included, so a group of two measurements gives three texts.
        for (int i = 0; i < Recs().GetRecordCount(); ++i)
            out << Recs().Rows().CellText(*Recs().GetShown(i), kind);
        return out;
    }
    // A cell range as a drag over the cells selects it.
    void Select(const RGridRange& range)
    {
        // The range's members are first column, first row, last column and last row, counted from
        // 0, as the listing's range text shows.
        dlg->GetGrid()->m_bSelActive = 1;
        dlg->GetGrid()->SetSelectedRange(range);
    }
    QString SaveCsv(const QString& path)
    {
        // The file name is prepared first, because the command asks for it while it runs.
        vrnotest::AnswerFileDialog(path);
        EXPECT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSaveCsv));
        QFile file(path);
        // The file is read in binary, so the tests see the real line ends. A file that cannot be
        // opened gives an empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QPointer<CDlgDoxList> dlg;
    QString m_projId;
    QString m_dwgId;
    QString m_folder;
};

}  // namespace

// The expected texts show each group followed by its total row, which repeats the trace and leaves
// the description and drawing empty.
TEST_F(DlgDoxListTest, TheFirstOpeningSortsByTraceWithTotalsAndKeepsTheLayout)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Lobby \"A\""), 40);
    Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Measurement List"));
    // The stored layout starts sorted by trace with totals and separators.
    EXPECT_EQ(Column(RDoxCol::Trace), (QStringList{"Floor", "Floor", "Floor", "Wall", "Wall"}));
    EXPECT_EQ(Column(RDoxCol::Desc), (QStringList{"Hall", "Lobby \"A\"", "", "North", ""}));
    // Floor adds up to 100 + 400 = 500, and Wall's single measurement of 25 is its own total.
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"100.00", "400.00", "500.00", "25.00", "25.00"}));
    EXPECT_EQ(Column(RDoxCol::Dwg), (QStringList{"Ground Floor", "Ground Floor", "", "Ground Floor", ""}));
    EXPECT_TRUE(dlg->GetAction(CDlgDoxList::CmdTotals)->isChecked());

    // Detail off leaves the totals; closing keeps the state for the next opening.
    ASSERT_TRUE(dlg->RunCommand(CDlgDoxList::CmdDetail));
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"500.00", "25.00"}));
    // Changes a second setting besides the detail, so the stored state differs from the first
    // opening in more than one place.
    ASSERT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSeparators));
    dlg->GetGrid()->m_bCopyHeadings = 1;
    // Deleting the window is what writes the layout to the preferences, so the stored strings can
    // be read only after this.
    delete dlg.data();
    QString stored;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(QStringLiteral("DlgDoxLst2/Gui/Root/Grid/RecMgr4"), stored));
    EXPECT_EQ(stored, QStringLiteral("2;1;0;32774"));
    ASSERT_TRUE(GetAppPrefs()->ReadStr(QStringLiteral("DlgDoxLst2/Gui/Root/Grid/ColDsp"), stored));
    // Only the end is compared, as the displayed columns stand before the bar. The 1 right after
    // it is the heading flag set above, followed by the record manager's state.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("|1;2;0;0;1;0;32774"))) << qPrintable(stored);
    // The next opening shows only the totals again, and copies take the headings.
    Open();
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"500.00", "25.00"}));
    EXPECT_EQ(dlg->GetGrid()->m_bCopyHeadings, 1);
}

// Twelve steps are more than the range from 0 to 9 holds, so both loops run into their limit and
// the further calls must leave the value alone.
TEST_F(DlgDoxListTest, DecimalsStopAtNineAndAtZero)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    Open();
    for (int i = 0; i < 12; ++i)
        dlg->RunCommand(CDlgDoxList::CmdMoreDecimals);
    EXPECT_EQ(Recs().Rows().Decimals, 9);
    // At a limit just the action leading past it is disabled; the opposite one stays usable.
    EXPECT_FALSE(dlg->GetAction(CDlgDoxList::CmdMoreDecimals)->isEnabled());
    EXPECT_TRUE(dlg->GetAction(CDlgDoxList::CmdFewerDecimals)->isEnabled());
    for (int i = 0; i < 12; ++i)
        dlg->RunCommand(CDlgDoxList::CmdFewerDecimals);
    EXPECT_EQ(Recs().Rows().Decimals, 0);
    EXPECT_FALSE(dlg->GetAction(CDlgDoxList::CmdFewerDecimals)->isEnabled());
    // Without decimals the point goes too: 25.00 becomes 25 in the measurement and in its total.
    EXPECT_EQ(Column(RDoxCol::QtyValue), (QStringList{"25", "25"}));
}

// Lobby is stored before Hall, so its place in the file shows the order kept within one trace.
// Side 2000 gives 1000 by 1000 feet, a quantity long enough for separators.
TEST_F(DlgDoxListTest, TheSelectedCellsGoToACsvFileWithOrWithoutTheirHeadings)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Lobby \"A\""), 40);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 2000);
    Open();
    EXPECT_FALSE(dlg->IsCommandEnabled(CDlgDoxList::CmdSaveCsv)) << "no cells selected";
    // Description, Trace, Type and Quantity of every shown row.
    Select({0, 0, 3, Recs().GetRecordCount() - 1});
    ASSERT_TRUE(dlg->IsCommandEnabled(CDlgDoxList::CmdSaveCsv));
    const QString path = m_folder + QStringLiteral("/cells.csv");
    // A number with separators is a text; quotes in texts are doubled; equal keys keep the
    // database order.
    EXPECT_EQ(SaveCsv(path), QStringLiteral("\"Lobby \"\"A\"\"\",\"Floor\",\"Area\",400.00\r\n"
                                            "\"Hall\",\"Floor\",\"Area\",\"1,000,000.00\"\r\n"
                                            "\"\",\"Floor\",\"\",\"1,000,400.00\"\r\n"));
    dlg->GetGrid()->m_bCopyHeadings = 1;
    // With the separators off, the large quantities hold no comma and stand in the file without
    // quotes, unlike in the first file.
    dlg->RunCommand(CDlgDoxList::CmdSeparators);
    EXPECT_EQ(SaveCsv(m_folder + QStringLiteral("/headed.csv")), QStringLiteral("\"Description\",\"Trace\",\"Type\",\"Quantity\"\r\n"
                                            "\"Lobby \"\"A\"\"\",\"Floor\",\"Area\",400.00\r\n"
                                            "\"Hall\",\"Floor\",\"Area\",1000000.00\r\n"
                                            "\"\",\"Floor\",\"\",1000400.00\r\n"));
}

TEST_F(DlgDoxListTest, ACsvFileThatCannotBeWrittenIsSaid)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    Open();
    Select({0, 0, 0, 0});
    // The recorder has to exist before the command runs, so that it takes the message.
    RMsgBoxRecorder boxes;
    // The folder "missing" was never made, so the file cannot be created in it.
    const QString path = m_folder + QStringLiteral("/missing/cells.csv");
    // SaveCsv also expects the command to return true: a failed write counts as handled and is
    // told by the message alone.
    SaveCsv(path);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(path))});
    EXPECT_FALSE(QFile::exists(path));
}

// Row 0 is the measurement and row 1 its total, so a range over row 1 alone holds cells but no
// measurement.
TEST_F(DlgDoxListTest, ABulkEditWithoutMeasurementsSaysSo)
{
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    Open();
    // Only the total row is selected.
    Select({0, 1, 2, 1});
    ASSERT_TRUE(Recs().GetShown(1)->IsTotal());
    RMsgBoxRecorder boxes;
    // The command still returns true; the message is its whole result.
    EXPECT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSetBrkdns));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There are no measurements in the selected area")});
}

// Both functions are static, so neither a window nor a database is needed.
TEST(PrtDoxList, ColumnsPrintAtTrueSizeUntilTheyAreWiderThanThePage)
{
    EXPECT_DOUBLE_EQ(CRPrtDoxList::ScaleFor(7.0, 600, 4500), 600.0);
    // The middle case is the border: 7.5 inches at 600 need exactly the 4500 units there are, and
    // must not be scaled.
    EXPECT_DOUBLE_EQ(CRPrtDoxList::ScaleFor(7.5, 600, 4500), 600.0);
    EXPECT_DOUBLE_EQ(CRPrtDoxList::ScaleFor(9.0, 600, 4500), 500.0);
    const RGridRange range{2, 1, 4, 10};
    EXPECT_EQ(CRPrtDoxList::RangeText(&range), QStringLiteral("Selected Measurements (Columns 3-5, Rows 2-11)"));
    EXPECT_EQ(CRPrtDoxList::RangeText(nullptr), QStringLiteral("All Measurements"));
}

TEST_F(DlgDoxListTest, PrintingWritesTheListingOverAsManyPagesAsItsRowsNeed)
{
    // All areas share one trace, so the 70 measurements get a single total, which makes 71 rows.
    for (int i = 0; i < 70; ++i)
        AddArea(QStringLiteral("Wall"), QStringLiteral("Wall %1").arg(i), 10 + i);
    Open();
    ASSERT_EQ(Recs().GetRecordCount(), 71);
    const QString path = m_folder + QStringLiteral("/listing.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The printer is local to the test and has to live until the print command is done.
    SetAppPrinter(printer);
    // Without a selected range only all measurements can be printed.
    bool selectedEnabled = true;
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* setup = dynamic_cast<CRPrtDlgDoxList*>(shown);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->windowTitle(), QStringLiteral("Print Measurement List"));
        // The dialog names its buttons by their control numbers; 1342 is the one for the selected
        // measurements.
        selectedEnabled = setup->findChild<QRadioButton*>(QStringLiteral("1342"))->isEnabled();
        setup->accept();
    });
    ASSERT_TRUE(dlg->RunCommand(CDlgDoxList::CmdPrint));
    EXPECT_FALSE(selectedEnabled);
    ASSERT_TRUE(pdfkit::Start());
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PageCount(), 2) << "71 rows of 9 points do not fit one letter page";
    // A picture of the first page to look at.
    std::unique_ptr<pdfkit::Page> page = doc->LoadPage(0);
    ASSERT_TRUE(page);
    pdfkit::Matrix zoom;
    // A letter page of 612 by 792 points becomes a picture of 918 by 1188 pixels.
    zoom.a = zoom.d = 1.5f;
    QImage shot(int(page->Width() * 1.5f), int(page->Height() * 1.5f), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    ASSERT_TRUE(page->Render(zoom, shot.bits(), shot.width(), shot.height(), int(shot.bytesPerLine())));
    // The picture is saved only when the variable names a folder; a plain run writes none.
    if (const QByteArray dir = qgetenv("VRNO_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/DoxList_Listing.png"));
    // The page goes before its document, and both before the library is stopped, since they belong
    // to it.
    page.reset();
    doc.reset();
    pdfkit::Stop();
}

TEST_F(DlgDoxListTest, CopyPutsTheSelectedCellsAndTheirMeasurementsOnTheClipboard)
{
    const QString hall = AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    const QString lobby = AddArea(QStringLiteral("Floor"), QStringLiteral("Lobby"), 40);
    Open();
    // Copying is a command of a cell, so one gets the focus before the key is sent.
    dlg->GetGrid()->SetFocusCell(0, 0, -1);
    // Description and Trace of both measurements and of their total.
    Select({0, 0, 1, 2});
    QTest::keyClick(dlg->GetRoot(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The total's description is empty, so the third line begins with a tab.
    EXPECT_EQ(data->text(), QStringLiteral("Hall\tFloor\r\nLobby\tFloor\r\n\tFloor\r\n"));
    // The ids follow the row order with a semicolon between them; the total row adds none.
    EXPECT_EQ(QString::fromUtf8(data->data(GetDoxelIDClipFmt())), hall + QLatin1Char(';') + lobby);

    // The cell menu copies every shown cell, the total row's too.
    vrnotest::WhenMenuShows(101);
    const RECT cell = dlg->GetGrid()->GetCellElem(0, 1)->GetRect();
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QTest::mouseClick(dlg->GetRoot(), Qt::RightButton, {}, at);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // Three rows that each end in a line break split into four parts, the last one empty.
    ASSERT_EQ(lines.size(), 4) << qPrintable(QGuiApplication::clipboard()->text());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Hall\tFloor\tArea\t100.00\t"))) << qPrintable(lines[0]);
    // Tabs stand between the cells, so there is one fewer than displayed columns.
    EXPECT_EQ(lines[1].count(QLatin1Char('\t')), dlg->GetGrid()->GetDisplayedCount() - 1);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\tFloor\t\t500.00"))) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[3].isEmpty());
}

// The codes run in a different order from both the storing and the traces, so only a sort by the
// code gives the expected column.
TEST_F(DlgDoxListTest, ShowingABidCodeAddsTheCodeColumnSortsByItAndFocusesTheCode)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10, QStringLiteral("09-100"));
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20, QStringLiteral("03-300"));
    AddArea(QStringLiteral("Roof"), QStringLiteral("Flat"), 30, QStringLiteral("07-500"));
    Open();
    CRGuiGridDox& grid = *dlg->GetGrid();
    const int shown = grid.GetDisplayedCount();
    dlg->ShowBidCode(QStringLiteral("07-500"));
    ASSERT_EQ(grid.GetDisplayedCount(), shown + 1);
    // The old count is the index of the column added at the end.
    const CRGuiGridColDsp& added = grid.GetDisplayed(shown);
    EXPECT_EQ(grid.GetColumn(added.m_nCol).m_strHeading, QStringLiteral("Bid Code"));
    EXPECT_EQ(added.m_nWidth, 100);
    // The sort by trace is replaced, not extended: the code column is the sole key, with the
    // ascending flag joined to its number.
    EXPECT_EQ(Recs().Rows().SortCols, (std::vector<int>{RDoxCol::BdCd | RDoxCol::Ascending}));
    EXPECT_EQ(Column(RDoxCol::BdCd), (QStringList{"03-300", "03-300", "07-500", "07-500", "09-100", "09-100"}));
    CRGuiGrid::FocusCell focus;
    ASSERT_TRUE(grid.GetFocusCell(focus));
    // Each code takes two rows, its measurement and its total, so 07-500 starts at row 2.
    EXPECT_EQ(focus.record, 2);
    EXPECT_EQ(focus.col, shown);
    // A second call finds the shown column and adds none.
    dlg->ShowBidCode(QStringLiteral("09-100"));
    EXPECT_EQ(grid.GetDisplayedCount(), shown + 1);
}

TEST_F(DlgDoxListTest, TheColumnMenuGroupsTheBidCodeAndLaterQuantityColumns)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    Open();
    const std::unique_ptr<CRGuiMenuItem> menu = dlg->GetGrid()->BuildColumnMenu(1000);
    QStringList top;
    QStringList bidCode;
    // Entries of one level are chained through m_pNext, and a sub-menu hangs from its entry's
    // m_pFirstChild.
    for (const CRGuiMenuItem* item = menu.get(); item; item = item->m_pNext.get()) {
        top << item->m_strText;
        if (item->m_strText == QLatin1String("Bid Code")) {
            // The entry that opens the sub-menu has no command of its own, so its id is 0, not one
            // counted from 1000.
            EXPECT_EQ(item->m_nId, 0);
            for (const CRGuiMenuItem* sub = item->m_pFirstChild.get(); sub; sub = sub->m_pNext.get())
                bidCode << sub->m_strText;
        }
    }
    EXPECT_EQ(bidCode, (QStringList{"Code", "Description", "Code - Description"}));
    EXPECT_TRUE(top.contains(QStringLiteral("Description")));
    EXPECT_FALSE(top.contains(QStringLiteral("Bid Code Description")));
    // A column grouped in a sub-menu must not appear at the top level as well.
    EXPECT_FALSE(top.contains(QStringLiteral("Type 2")));
    const qsizetype q2 = top.indexOf(QStringLiteral("Quantity 2"));
    ASSERT_GE(q2, 0);
    EXPECT_EQ(top.indexOf(QStringLiteral("Bid Code")), q2 - 1) << "the groups follow the columns, in order";
    EXPECT_FALSE(top.contains(QStringLiteral("Extension Columns"))) << "no extension column";
}

TEST_F(DlgDoxListTest, DraggedCellsCarryTheIdsOfTheirMeasurements)
{
    const QString north = AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    Open();
    QMimeData data;
    Recs().AddClipboardFormats(data, {0, 0, 2, 1});  // the measurement and its total
    EXPECT_EQ(QString::fromUtf8(data.data(GetDoxelIDClipFmt())), north);
    QMimeData totals;
    Recs().AddClipboardFormats(totals, {0, 1, 2, 1});
    // With just a total in the range the format is left out altogether, rather than added with an
    // empty value.
    EXPECT_FALSE(totals.hasFormat(GetDoxelIDClipFmt()));
}

TEST_F(DlgDoxListTest, TracePropertiesOfTheSelectedRowsAreStoredForEachAndAMixedOneKeepsTheirOwn)
{
    const QString north = AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10, QStringLiteral("03-100"));
    const QString hall = AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20, QStringLiteral("03-200"));
    Open();
    ASSERT_TRUE(dlg->IsCommandEnabled(CDlgDoxList::CmdSetTraces));
    // The range covers two measurements and their two totals; the totals have no trace to set.
    Select({0, 0, 3, Recs().GetRecordCount() - 1});
    // The description is the first row and has the focus; the traces differ in it.
    QString title;
    vrnotest::WhenModalShows([&title](QWidget* w) {
        title = w->windowTitle();
        // The focus may be outside the dialog, in which case the keys go to its grid root instead.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != w)
            target = w->findChild<CRGuiRoot*>();
        // The first key opens the cell's edit with it, the rest go to the edit.
        QTest::keyClicks(target, QStringLiteral("S"));
        // Lets the edit open and take the focus; otherwise the remaining letters would go to the
        // wrong widget.
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lab"));
        QApplication::processEvents();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    EXPECT_TRUE(dlg->RunCommand(CDlgDoxList::CmdSetTraces));
    EXPECT_EQ(title, QStringLiteral("Trace Properties"));
    // The typed description goes to both, the differing bid codes stay each one's own.
    for (const auto& [id, code] : {std::pair{north, QStringLiteral("03-100")}, std::pair{hall, QStringLiteral("03-200")}}) {
        // Read back from the database, so the check does not depend on what the window shows.
        std::unique_ptr<CSbvDox> stored = Db().LoadDox(id, 0, 3);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetTrace()->Desc, QStringLiteral("Slab")) << qPrintable(id);
        EXPECT_EQ(stored->GetTrace()->BidCode, code);
    }
    // The rows show it at once: one trace now, with its total.
    EXPECT_EQ(Column(RDoxCol::Trace), (QStringList{"Slab", "Slab", "Slab"}));
}

// Sorted by trace, the rows are Floor, its total, Roof, its total, Wall and its total, so the roof
// stands at row 2.
TEST_F(DlgDoxListTest, TheRowOfASelectedMeasurementKeepsTheFocusWhenTheRowsAreReadAgain)
{
    AddArea(QStringLiteral("Wall"), QStringLiteral("North"), 10);
    AddArea(QStringLiteral("Floor"), QStringLiteral("Hall"), 20);
    const QString roof = AddArea(QStringLiteral("Roof"), QStringLiteral("Flat"), 30);
    Open();
    const int row = Recs().Rows().FindShownRow(roof);
    // Row 0 would prove little, as the focus could be there without any selecting.
    ASSERT_GT(row, 0);
    const auto focused = [this] {
        CRGuiGrid::FocusCell focus;
        dlg->GetGrid()->GetFocusCell(focus);
        return focus.record;
    };
    dlg->SelectDox(roof);
    EXPECT_EQ(focused(), row);
    // An empty id asks for all rows to be read again, not one measurement.
    dlg->RefreshDox(QString());
    EXPECT_EQ(focused(), row);
}
