// The measurement list in the running program: View > Measurement List Window opens it on the
// project's measurements sorted by trace with totals, its tool bar changes the decimals with a
// click, a measurement drawn meanwhile joins it, and the menu item hides it again; a picture of
// the list is kept; its Print button writes the listing; the drawing menu's "Show in
// Measurement List" opens it at the measurement clicked.
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/DoxEdCmds.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"
#include "worksheet/doxlist/PrtDoxList.h"
#include "foundation/widgets/PrtBase.h"
#include "platform/testing/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

// Opens the measurement list from the View menu of the running program and checks it against the
// drawing in both directions: what is drawn shows up as rows, and what is done to rows reaches the
// drawing. Tests draw areas of one trace, then find rows by the measurement's own ID or compare a
// whole column's text. The list is built and filled while events run, so most steps wait on a
// condition before reading it. Handlers for modal dialogs and popups are registered before the
// click that opens them.
class ProgramDoxListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    // Null until the list has first been opened, so the waits test the pointer before asking
    // whether it is visible. Hiding the list keeps the object.
    static CDlgDoxList* List() { return GetMainDwgWnd()->GetDoxListDlg(); }
    // Texts of one column in the order shown, total rows included, so an index here is also the
    // record's index. The list must exist already.
    static QStringList Column(int kind)
    {
        QStringList out;
        CRGuiGRecMgrDox& recs = *List()->GetRecMgr();
        for (int i = 0; i < recs.GetRecordCount(); ++i)
            out << recs.Rows().CellText(*recs.GetShown(i), kind).trimmed();
        return out;
    }
    // The record of the list's focused cell; -1 without one.
    static int FocusRecord()
    {
        CRGuiGrid::FocusCell cell;
        List()->GetGrid()->GetFocusCell(cell);
        return cell.record;
    }
};

}  // namespace

TEST_F(ProgramDoxListTest, TheMenuOpensTheListWhichFollowsNewMeasurementsAndItsToolBar)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRTrace trace = SolidAreaTrace(QStringLiteral("Floor area"));
    AddEditTrace(trace);
    // 4 feet to the inch at 1000 per mille: 100 by 50 window pixels.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{100, 100}, {200, 100}, {200, 150}, {100, 150}}), nullptr);
    frame->OnIdleUpdate();

    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible(); }));
    CDlgDoxList* list = List();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Measurement List"));
    // One measurement gives two equal texts, since the total row repeats its trace's description.
    EXPECT_EQ(Column(RDoxCol::Trace), (QStringList{"Floor area", "Floor area"}));
    ASSERT_EQ(list->GetRecMgr()->GetRecordCount(), 2);
    EXPECT_TRUE(list->GetRecMgr()->GetShown(1)->IsTotal());
    const QString area = Column(RDoxCol::QtyValue).front();
    ASSERT_FALSE(area.isEmpty());
    // section() returns what follows the first point: a text such as 50.00 gives 00, so two
    // decimals. After the click on the button the same row must give three.
    EXPECT_EQ(area.section(QLatin1Char('.'), 1).size(), 2);

    // A click on the tool bar's button adds a decimal place.
    QAction* more = list->GetAction(CDlgDoxList::CmdMoreDecimals);
    ASSERT_NE(more, nullptr);
    QWidget* button = list->GetToolBar()->widgetForAction(more);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Column(RDoxCol::QtyValue).front().section(QLatin1Char('.'), 1).size(), 3);

    // A measurement drawn while the list shows joins it, into the same trace's total.
    ASSERT_NE(DrawArea({{300, 300}, {400, 300}, {400, 400}, {300, 400}}), nullptr);
    // Two measurements and one shared total make three records. Had the new area formed a group of
    // its own, a second total would have made four.
    ASSERT_TRUE(WaitFor([] { return List()->GetRecMgr()->GetRecordCount() == 3; }));
    EXPECT_TRUE(List()->GetRecMgr()->GetShown(2)->IsTotal());
    list->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ProgramDoxList_List")));

    // Print with the program's printer writing a file: the set-up dialog, then the listing.
    const QString pdf = vrnotest::MakeTempFolder(QStringLiteral("listing")) + QStringLiteral("/list.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Has to be in place before the Print click, so that the listing goes to the PDF file instead
    // of a device.
    SetAppPrinter(printer);
    bool asked = false;
    // Runs while the Print click is still being handled, as the modal dialog holds that click up.
    // Accepting the dialog unchanged lets the printing go on, and asked proves that the dialog
    // really came.
    vrnotest::WhenModalShows([&asked](QWidget* shown) {
        auto* setup = dynamic_cast<CRPrtDlgDoxList*>(shown);
        ASSERT_NE(setup, nullptr);
        asked = true;
        setup->accept();
    });
    QTest::mouseClick(list->GetToolBar()->widgetForAction(list->GetAction(CDlgDoxList::CmdPrint)), Qt::LeftButton);
    EXPECT_TRUE(asked);
    // A file that does not exist also has size 0, so this covers both a missing and an empty
    // listing.
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The menu item hides the shown list.
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    // The pointer must still be there: the list is hidden, not destroyed.
    ASSERT_TRUE(WaitFor([] { return List() && !List()->isVisible(); }));
}

TEST_F(ProgramDoxListTest, FollowingTheSelectionAClickOnARowSelectsItsMeasurementInTheDrawing)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{100, 100}, {200, 100}, {200, 150}, {100, 150}}), nullptr);
    // The newest measurement is last in the array, so its ID is taken straight after drawing,
    // before the next one is added.
    const QString first = Dwg()->GetDoxs().back()->GetOwnID();
    ASSERT_NE(DrawArea({{300, 300}, {400, 300}, {400, 400}, {300, 400}}), nullptr);
    const QString second = Dwg()->GetDoxs().back()->GetOwnID();
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible(); }));
    CDlgDoxList* list = List();

    QTest::mouseClick(list->GetToolBar()->widgetForAction(list->GetAction(CDlgDoxList::CmdFollow)), Qt::LeftButton);
    ASSERT_TRUE(list->IsFollowing());
    // A click on the first row's description cell.
    const int row = list->GetRecMgr()->Rows().FindShownRow(first);
    ASSERT_GE(row, 0);
    CRGui* cell = list->GetGrid()->GetCellElem(0, row);
    ASSERT_NE(cell, nullptr);
    const RECT r = cell->GetRect();
    ClickThroughWindow(list->GetRoot(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The first area is the target because the second was drawn last; a selection left over from
    // drawing could not satisfy this.
    ASSERT_TRUE(WaitFor([&] { return Editor().GetEditDox() && Editor().GetEditDox()->GetOwnID() == first; }));
    // Were the two IDs equal, the match above would prove nothing.
    EXPECT_NE(first, second);
}

TEST_F(ProgramDoxListTest, SetTracePropertiesOnTheSelectedRowsChangesTheMeasurementsInTheDrawingToo)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{100, 100}, {200, 100}, {200, 150}, {100, 150}}), nullptr);
    ASSERT_NE(DrawArea({{300, 300}, {400, 300}, {400, 400}, {300, 400}}), nullptr);
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    // Waits for the records as well as the window, since the range selected next has to cover both
    // measurements.
    ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible() && List()->GetRecMgr()->GetRecordCount() == 3; }));
    CDlgDoxList* list = List();
    list->GetGrid()->m_bSelActive = 1;
    list->GetGrid()->SetSelectedRange({0, 0, 3, 2});
    QAction* traces = list->GetAction(CDlgDoxList::CmdSetTraces);
    ASSERT_NE(traces, nullptr);
    ASSERT_TRUE(traces->isEnabled());

    bool shown = false;
    vrnotest::WhenModalShows([&shown](QWidget* dlg) {
        // The title is recorded here and checked after the click, so a different dialog makes the
        // test fail there.
        shown = dlg->windowTitle() == QLatin1String("Trace Properties");
        // A key opens the description's edit, where its text is typed over.
        QWidget* edit = OpenFocusedCell(dlg, 'x');
        ASSERT_NE(edit, nullptr);
        // Floor area has 10 characters, 11 with the x that opened the edit, so 15 backspaces empty
        // it whether or not the x was entered. The surplus ones find nothing to delete.
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("Slab"));
        QApplication::processEvents();
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    QTest::mouseClick(list->GetToolBar()->widgetForAction(traces), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Three matches are the two measurements and their total row, whose text has to follow the new
    // description too.
    ASSERT_TRUE(WaitFor([] { return Column(RDoxCol::Trace).count(QStringLiteral("Slab")) == 3; }))
        << qPrintable(Column(RDoxCol::Trace).join(u'|'));
    // The drawing's measurements carry it too.
    for (const auto& dox : Dwg()->GetDoxs())
        EXPECT_EQ(dox->GetTrace()->Desc, QStringLiteral("Slab"));
}

TEST_F(ProgramDoxListTest, ShowInMeasurementListFromTheDrawingsMenuOpensTheListAtTheMeasurementClicked)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    QStringList ids;
    for (const int x : {100, 250, 400}) {
        ASSERT_NE(DrawArea({{x, 100}, {x + 100, 100}, {x + 100, 150}, {x, 150}}), nullptr);
        // Collected in drawing order, so ids[which] belongs to the area at the which-th x.
        ids << Dwg()->GetDoxs().back()->GetOwnID();
    }
    // Each time from a list missing or hidden: the third measurement, then the first.
    for (const int which : {2, 0}) {
        SCOPED_TRACE(which);
        // The middle of the area: for 2 this is x 450, inside 400 to 500, and for 0 it is 150,
        // inside 100 to 200. Both lie at y 125, halfway between 100 and 150.
        const QPoint at(150 + 150 * which, 125);
        frame->activateWindow();
        ClickThroughWindow(View(), at);
        // The left click must have selected the measurement before the right click opens the menu
        // on it.
        ASSERT_TRUE(WaitFor([&] { return Editor().GetEditDox() && Editor().GetEditDox()->GetOwnID() == ids[which]; }));
        QStringList rows;
        // Registered before the right click that brings up the popup. It picks the command and
        // stores the menu's texts in rows, which are checked once the list is visible.
        WhenPopupShowsChoose({}, RDoxEdCmd::ShowInMeasList, &rows);
        ClickThroughWindow(View(), at, Qt::RightButton);
        ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible(); }));
        EXPECT_TRUE(rows.contains(QStringLiteral("Show in Measurement List"))) << qPrintable(rows.join(u'|'));
        const int row = List()->GetRecMgr()->Rows().FindShownRow(ids[which]);
        ASSERT_GE(row, 0);
        // The focus may arrive after the window shows, so it is waited for. In the second pass the
        // target is another measurement, so a focus left from the first pass does not count.
        ASSERT_TRUE(WaitFor([row] { return FocusRecord() == row; })) << FocusRecord() << " for " << row;
        // True in the first pass, as 2 comes first. Hiding the list here makes the second pass
        // show an existing list again, where the first had to create it.
        if (which == 2) {
            List()->GetRoot()->repaint();
            EXPECT_TRUE(SaveScreenshot(List()->grab().toImage(), QStringLiteral("ProgramDoxList_ShowInList")));
            frame->OnIdleUpdate();
            ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
            ASSERT_TRUE(WaitFor([] { return !List()->isVisible(); }));
        }
    }
}
