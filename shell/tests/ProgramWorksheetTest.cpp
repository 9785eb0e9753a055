// The quantity worksheet in the running program: View > Quantity Worksheet Window opens it,
// Add New Item makes an Area item through Item Properties (which refuses a missing unit first),
// two measurements dragged out of the drawing onto the item make its quantity their sum, a
// formula item built by clicking the Area item's row in the formula bar evaluates, and moving a
// corner of a measurement updates the item at once. Pictures of the window are kept.
#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxDragOut.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridTree.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "shell/CmdMgr.h"
#include "stores/SbvProjDBMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "shell/tests/TestDragSession.h"
#include "platform/testing/TestEnv.h"
#include "worksheet/items/DlgItemBrkdn.h"
#include "worksheet/items/DlgItemProp.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/FmlaEditINode.h"
#include "worksheet/tree/PrtItem.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/widgets/PrtBase.h"
#include "model/itemcalc/SbvItemCalc.h"
#include "model/qty/VrnoQty.h"
#include "worksheet/items/ItemTypes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <QClipboard>
#include <QDrag>
#include <QMimeData>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Drives the quantity worksheet in the running program with simulated mouse and keyboard input,
// and checks the cells it shows as well as the records in the project store. A typical test calls
// Start, draws a measurement, opens the worksheet from the View menu, waits for it, and then adds
// items or drags the measurement onto a row. Record numbers shift as rows open, hide or go, so the
// tests keep item ids and look the record up again. Modal dialogs block the click that opens them,
// so their handlers are set up beforehand.
class ProgramWorksheetTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    // Asked anew at each use, because there may be no worksheet before the menu has opened it; the
    // waits therefore test for null first.
    static CDlgItemTree* Tree() { return GetMainDwgWnd()->GetItemTreeDlg(); }
    CMainFrame* Start()
    {
        // Failure comes back as null, because a fatal gtest assertion cannot stand in a function
        // that returns a value. Callers must assert on the result.
        CMainFrame* frame = StartOnDwg();
        if (!frame)
            return nullptr;
        // The trace and the scale are in place before a test draws, so the areas are measured with
        // them from the start.
        AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        // The fixture's session runs the drag in place of the usual call, so a test can steer the
        // moves and the drop and then ask whether the drop was accepted.
        GetDoxDragHooks().exec = [this](QDrag& drag, Qt::DropActions allowed) { return m_session.Run(drag, allowed); };
        return frame;
    }
    static void ClickBar(CDlgItemTree* tree, int id)
    {
        QAction* action = tree->GetAction(id);
        ASSERT_NE(action, nullptr);
        // A click on a disabled button does nothing and would only show up later as a puzzling
        // failure, so the state is checked first.
        ASSERT_TRUE(action->isEnabled()) << id;
        QTest::mouseClick(tree->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    }
    // The middle of a cell of the record's row, in the worksheet root's pixels.
    static QPoint CellCentre(CDlgItemTree* tree, int col, int record)
    {
        CRGuiGrid* grid = tree->GetGrid();
        // Scrolling comes first because it can change the top index used on the next line. The
        // grid counts its cells from the first row in view: record 7 with top index 5 is row 2.
        grid->ScrollToRecord(record);
        CRGui* cell = grid->GetCellElem(col, record - tree->GetRecMgr()->GetTopIndex());
        // Without a cell the result is the point (0, 0), not an error.
        if (!cell)
            return {};
        const RECT r = cell->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static QString Cell(CDlgItemTree* tree, int record, int field)
    {
        QString text;
        // The text comes from the record's node, not from a cell of the grid, so the row need not
        // be scrolled into view.
        tree->GetRecMgr()->GetNode(record)->GetCellText(field, text, 1);
        return text;
    }
    // A new top-level item through Item Properties: code, description, the type entry that many
    // Down keys below "None", a base unit typed, assignable when asked.
    void AddTopItem(CDlgItemTree* tree, const QString& code, const QString& desc, int typeDowns, const QString& unit,
                    bool assignable, QStringList* refusals = nullptr)
    {
        // Record 0 is the project row; adding from there makes a top-level item.
        tree->FocusRecord(0);
        bool shown = false;
        // Set up before the button is clicked, since that click does not return while the dialog
        // is open. A failed assertion in here leaves only this handler, so "shown" tells the outer
        // function whether the right dialog came.
        vrnotest::WhenModalShows([&](QWidget* dlg) {
            auto* props = dynamic_cast<CDlgItemProp*>(dlg);
            ASSERT_NE(props, nullptr);
            shown = true;
            QTest::keyClicks(props->GetCtrl(CDlgItemProp::IdcCode), code);
            QTest::keyClicks(props->GetCtrl(CDlgItemProp::IdcDesc), desc);
            auto* type = static_cast<QComboBox*>(props->GetCtrl(CDlgItemProp::IdcType));
            type->setFocus();
            // The count picks the type by its place in the list: 0 stays on "None", and 1 reaches
            // the Area entry.
            for (int i = 0; i < typeDowns; ++i)
                QTest::keyClick(type, Qt::Key_Down);
            // The click goes near the left edge, where the check mark sits; the middle of a wide
            // control can lie beyond its label.
            if (assignable)
                QTest::mouseClick(props->GetCtrl(CDlgItemProp::IdcAssignable), Qt::LeftButton, {}, QPoint(4, 6));
            auto* ok = props->findChild<QPushButton*>(QStringLiteral("IDOK"));
            if (refusals) {
                // OK before the unit is there is refused, the dialog stays.
                RMsgBoxRecorder boxes;
                // The recorder lives just for this click, so the texts hold what this one refusal
                // said and nothing from the second OK below.
                QTest::mouseClick(ok, Qt::LeftButton);
                *refusals = boxes.Texts();
                ASSERT_TRUE(props->isVisible());
            }
            if (!unit.isEmpty()) {
                auto* base = static_cast<QComboBox*>(props->GetCtrl(CDlgItemProp::IdcBaseUom));
                // The old text is selected so that the typed unit replaces it instead of being
                // added to it.
                base->lineEdit()->selectAll();
                QTest::keyClicks(base->lineEdit(), unit);
            }
            EXPECT_TRUE(SaveScreenshot(props->grab().toImage(), QStringLiteral("ProgramWorksheet_ItemProperties_") + code));
            // This OK closes the dialog, which lets the click on the Add button return.
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        ClickBar(tree, CDlgItemTree::CmdAdd);
        // Catches the case where no item dialog came up and the handler's checks never ran.
        EXPECT_TRUE(shown);
    }
    void PressAndRun(QPoint at, std::vector<std::function<void()>> steps)
    {
        EXPECT_TRUE(PressAndRunSteps(View(), at, std::move(steps))) << "the drag did not run through";
    }
    // The selected measurement grabbed at the window point and let go over the record's row.
    void DragOntoRow(QPoint grab, CDlgItemTree* tree, int record)
    {
        QWidget* root = tree->GetRoot();
        // Worked out before the press, because CellCentre scrolls the grid and the row must not
        // move during the drag.
        const QPoint target = CellCentre(tree, 0, record);
        m_session.onTop = {tree};
        // The first move of 30 pixels each way passes Qt's usual start distance, so the press
        // turns into a drag. The next two moves hover over the row, 3 pixels above its middle and
        // then on it, and the release drops there. The steps run later, so they hold their points
        // by value.
        PressAndRun(grab, {
                              [grab] { QTest::mouseMove(View(), grab + QPoint(30, 30)); },
                              [root, target] { QTest::mouseMove(root, target - QPoint(0, 3)); },
                              [root, target] { QTest::mouseMove(root, target); },
                              [root, target] { QTest::mouseRelease(root, Qt::LeftButton, {}, target); },
                          });
    }
    // The displayed column of the worksheet's cells of that name; -1 when it is not shown.
    static int ShownColumn(CDlgItemTree* tree, const QString& name)
    {
        CRGuiGrid* grid = tree->GetGrid();
        // Goes by displayed position and maps it to the column behind it. The position is what
        // CellCentre needs, and it stays right when columns are hidden or reordered.
        for (int c = 0; c < grid->GetDisplayedCount(); ++c) {
            const auto* cell = dynamic_cast<const RGTreeCell*>(grid->GetColumn(grid->GetDisplayed(c).m_nCol).m_pProto.get());
            if (cell && cell->m_strName == name)
                return c;
        }
        return -1;
    }
    static double AreaOf(const CSbvDoxTko& tko)
    {
        // A measurement for which no quantity object can be made counts as 0.
        std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, tko);
        return qty ? qty->GetValue(tko) : 0.0;
    }
    static double SumOfAreas()
    {
        double sum = 0.0;
        // The expected total comes from the drawing's own measurements, apart from the worksheet's
        // calculation. Objects of other kinds on the drawing fail the cast and are passed over.
        for (const auto& dox : Dwg()->GetDoxs())
            if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get()))
                sum += AreaOf(*tko);
        return sum;
    }

    // Shared by the drags of a test; LastAccepted speaks of the latest one. It is a member because
    // the drag hook set in Start keeps using it.
    RTestDragSession m_session;
};

}  // namespace

// Follows one quantity from the drawing to the worksheet and back: two measurements summed in an
// Area item, a formula item that doubles it, and then a moved corner that must reach both items
// without further action. The steps build on each other, so most checks are fatal.
TEST_F(ProgramWorksheetTest, MeasurementsDroppedOnAnAreaItemSumAndAFormulaOnItFollowsTheirPoints)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The hall is 200 by 100 and the room below 100 by 100, so the hall makes up two thirds of the
    // sum.
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    // Later steps compare by this id, so they do not depend on the pointer staying valid.
    const QString hallId = hall->GetOwnID();
    CSbvDoxTko* room = DrawArea({{400, 300}, {500, 300}, {500, 400}, {400, 400}});
    ASSERT_NE(room, nullptr);
    // The program brings its command states up to date when idle; the test calls that step itself
    // before it uses the menu.
    frame->OnIdleUpdate();

    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();
    EXPECT_EQ(tree->windowTitle(), QStringLiteral("Quantity Worksheet"));
    // A new project has just its own row, so the first item added becomes record 1.
    ASSERT_EQ(tree->GetRecMgr()->GetRecordCount(), 1);
    EXPECT_EQ(Cell(tree, 0, 1), QStringLiteral("Project"));
    EXPECT_FALSE(tree->GetAction(CDlgItemTree::CmdDelete)->isEnabled()) << "the project row cannot be deleted";

    // An Area item: OK without a unit is refused, then the typed unit is taken.
    QStringList refusals;
    AddTopItem(tree, QStringLiteral("A"), QStringLiteral("Floors"), 1, QStringLiteral("Square Feet"), true, &refusals);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("Standard base unit of measure required")});
    ASSERT_EQ(tree->GetRecMgr()->GetRecordCount(), 2);
    auto* item = dynamic_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(1));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetItem(), nullptr);
    // The id stays the same while rows above the item come and go.
    const QString areaId = item->GetNodeId();
    EXPECT_EQ(item->GetItem()->DataType, int(ItemTypeArea));
    // The typed name has been turned into a unit code; the tests that write items straight into
    // the store pass the same 10 to SetBaseUnit.
    EXPECT_EQ(item->GetItem()->UomBase, 10) << "Square Feet";
    EXPECT_TRUE(item->GetItem()->DoxAsn);
    EXPECT_EQ(item->m_nLevel, 0);

    // The second measurement, still selected, then the first one, dragged onto the item's row.

    DragOntoRow(QPoint(450, 300), tree, tree->FindItemRecord(areaId));
    // A value of some kind is enough here, as it shows the first drop was taken. The exact figure
    // is checked after the second drop.
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) != QString(); }));
    // A drag carries the selected measurement. The hall must be selected first, and the wait makes
    // sure of it; otherwise the room would be dragged a second time.
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetSourceDox() && Editor().GetSourceDox()->GetOwnID() == hallId; }));
    DragOntoRow(QPoint(200, 100), tree, tree->FindItemRecord(areaId));
    const double sum = SumOfAreas();
    ASSERT_GT(sum, 0.0);
    // Cells are compared as text, so the sum is written with two decimals like the cell: 1234.5
    // becomes "1234.50".
    const QString expected = QString::number(sum, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) == expected; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value)) << " " << qPrintable(expected);

    // Its expand box shows the two measurements under it.
    const int areaRow = tree->FindItemRecord(areaId);
    // The cell is asked for by its row in view, so the top index is taken off the record number.
    auto* treeCell = static_cast<CRGuiNodeCol*>(tree->GetGrid()->GetCellElem(0, areaRow - tree->GetRecMgr()->GetTopIndex()));
    ASSERT_NE(treeCell, nullptr);
    const RECT box = treeCell->GetExpandBoxRect();
    ClickThroughWindow(tree->GetRoot(), QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    // Four records: the project, the item and its two measurements.
    ASSERT_TRUE(WaitFor([&] { return tree->GetRecMgr()->GetRecordCount() == 4; }));
    // Exactly one row for each measurement under this item; a drop counted twice would give two.
    EXPECT_EQ(tree->FindDoxRecords(hallId, areaId).size(), 1u);
    EXPECT_EQ(tree->FindDoxRecords(room->GetOwnID(), areaId).size(), 1u);

    // A formula item: the Area item's row clicked while the formula bar edits inserts its
    // reference, Enter commits, and the item holds twice the area.
    AddTopItem(tree, QStringLiteral("B"), QStringLiteral("Both sides"), 3, QString(), false);
    // Item B is searched for by its code, because the opened measurement rows make its record
    // number hard to foretell. Those rows fail the cast, and the project row is skipped by
    // starting at 1.
    int fmlaRecord = -1;
    for (int i = 1; i < tree->GetRecMgr()->GetRecordCount(); ++i) {
        auto* row = dynamic_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(i));
        if (row && row->GetItem() && row->GetItem()->BrkdnCode == QLatin1String("B"))
            fmlaRecord = i;
    }
    ASSERT_GT(fmlaRecord, 0);
    const QString fmlaId = static_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(fmlaRecord))->GetNodeId();
    // Key presses and the formula bar's focus need the worksheet to be the active window, and
    // activation may take a moment.
    tree->activateWindow();
    ASSERT_TRUE(WaitFor([tree] { return QApplication::activeWindow() == tree; }));
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, fmlaRecord));
    // The bar follows the focused row; clicking into it before it has become editable would not
    // begin an edit.
    ASSERT_TRUE(WaitFor([&] { return !tree->GetFmlaBar()->IsReadOnly(); }));
    CRFmlaEditINode* bar = tree->GetFmlaBar();
    // A click close to the right end puts the cursor behind any text already in the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 6, bar->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return bar->IsEditing(); }));
    // While the bar is editing, a click on a row does not move on to that row but puts a reference
    // to its item into the formula.
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, tree->FindItemRecord(areaId)));
    // The reference is a path, from the project row's name to the item's code.
    ASSERT_TRUE(WaitFor([&] { return bar->GetText() == QLatin1String("Project.A"); })) << qPrintable(bar->GetText());
    // The first reference in a formula takes the first colour of the list.
    EXPECT_EQ(bar->ColourAt(0), CRFmlaEditINode::kRefColours[0]);
    // The referenced row is outlined in the same colour.
    EXPECT_EQ(tree->GetRecMgr()->LookupName(areaId),
              reinterpret_cast<void*>(std::uintptr_t(CRFmlaEditINode::kRefColours[0])));
    // Typed behind the inserted reference, which makes the formula "Project.A*2".
    QTest::keyClicks(bar, QStringLiteral("*2"));
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_FormulaBar")));
    QTest::keyClick(bar, Qt::Key_Return);
    // The end of editing shows that the formula was accepted; one that does not parse would leave
    // the bar in edit mode.
    ASSERT_TRUE(WaitFor([&] { return !bar->IsEditing(); }));
    // The formula reads the item's value as it stands, to its two decimals.
    const double areaValue = Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value).toDouble();
    // Doubling the shown value is not the same as doubling the exact sum: an area of 10.006 shows
    // as 10.01 and doubles to 20.02, while the exact double would show as 20.01.
    const QString twice = QString::number(2 * areaValue, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value) == twice; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value));

    // A corner of the hall dragged out in the point editor: both items follow at once.
    frame->activateWindow();
    // The click below is meant for the drawing, so the main window has to be active again first.
    ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }));
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetEditTko() && Editor().GetEditTko()->GetOwnID() == hallId; }));
    // The edit button's enabled state follows the new selection only after an idle update.
    frame->OnIdleUpdate();
    QToolButton* editPts = TkoButton(32806);
    ASSERT_NE(editPts, nullptr);
    ASSERT_TRUE(editPts->isEnabled());
    // "Edit points with Advanced editing" from the button's menu.
    vrnotest::WhenModalShows([](QWidget* shown) {
        // The entry is found by its text and clicked at its place in the menu. If no entry
        // matches, nothing is clicked and the wait for the point editor below fails.
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text() == QLatin1String("Edit points with Advanced editing"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
    });
    // The click goes to the right edge of the button, where its menu opens, not to its main part.
    QTest::mouseClick(editPts, Qt::LeftButton, {}, QPoint(editPts->width() - 4, editPts->height() / 2));
    ASSERT_TRUE(WaitFor([] { return Editor().GetPtEditor() != nullptr; }));
    // The point must be the hall's third corner exactly as drawn, since the editor moves the
    // corner that the press lands on.
    const QPoint from = SheetToWnd({300, 200});
    const QPoint to = SheetToWnd({350, 250});
    QTest::mouseMove(View(), from);
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    // A move halfway makes this a drag in steps, not a jump from press to release.
    QTest::mouseMove(View(), (from + to) / 2);
    QTest::mouseMove(View(), to);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
    // Lets pending events run before the areas are read from the drawing.
    QApplication::processEvents();
    const double grown = SumOfAreas();
    // The moved corner takes the hall from 20000 to 27500 square units as drawn. With the room's
    // 10000 the total goes from 30000 to 37500, a quarter more and far above the 1 percent asked
    // for here.
    ASSERT_GT(grown, sum * 1.01);
    const QString newSum = QString::number(grown, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) == newSum; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value)) << " " << qPrintable(newSum);
    EXPECT_TRUE(WaitFor([&] {
        // Again twice the rounded value that the Area item shows, as the formula reads it.
        return Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value) == QString::number(2 * newSum.toDouble(), 'f', 2);
    })) << qPrintable(Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value));
    // Painted at once, so that the picture shows the new values.
    tree->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_Window")));

    // The menu item hides the shown window.
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && !Tree()->isVisible(); }));
}

// Walks through the refusals of the breakdown dialog, one wrong field at a time, and then shows
// what an accepted level does to the code of a new item.
TEST_F(ProgramWorksheetTest, BreakdownLevelIsCheckedBeforeOkAndPadsTheCodesOfNewItems)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->OnIdleUpdate();
    bool shown = false;
    vrnotest::WhenModalShows([&](QWidget* shownDlg) {
        auto* dlg = dynamic_cast<CDlgItemBrkdn*>(shownDlg);
        ASSERT_NE(dlg, nullptr);
        shown = true;
        // A new project has no breakdown level, so the dialog starts empty and its fields are
        // disabled until one is added.
        ASSERT_TRUE(dlg->GetLevels().empty());
        EXPECT_FALSE(dlg->GetCtrl(CDlgItemBrkdn::IdcDesc)->isEnabled()) << "no level, nothing to edit";
        QTest::mouseClick(dlg->GetCtrl(CDlgItemBrkdn::IdcAdd), Qt::LeftButton);
        ASSERT_EQ(dlg->GetLevels().size(), 1u);
        // The level number is kept as text of two places, with a blank in front of a single digit.
        EXPECT_EQ(dlg->GetLevels()[0]->Level, QStringLiteral(" 1"));
        auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"));
        auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgItemBrkdn::IdcDesc));
        auto* length = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgItemBrkdn::IdcLength));
        auto* padChar = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgItemBrkdn::IdcPadChar));
        // Each refusal keeps the dialog open with the focus on the field to mend.
        const auto refusedOk = [&](QWidget* focus) {
            // A new recorder for each call, so the returned texts belong to this one click.
            RMsgBoxRecorder boxes;
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(dlg->isVisible());
            // The dialog's own focus widget is asked for, which holds even when the dialog is not
            // the active window.
            EXPECT_EQ(dlg->focusWidget(), focus);
            return boxes.Texts();
        };
        EXPECT_EQ(refusedOk(desc), QStringList{QStringLiteral("Description required")});
        QTest::keyClicks(desc, QStringLiteral("Division"));
        // The list entry follows the typing at once, before OK.
        EXPECT_EQ(static_cast<QListWidget*>(dlg->GetCtrl(CDlgItemBrkdn::IdcList))->item(0)->text(),
                  QStringLiteral(" 1 Division"));
        // Numeric only, padded before.
        auto* charType = static_cast<QComboBox*>(dlg->GetCtrl(CDlgItemBrkdn::IdcCharType));
        charType->setFocus();
        // Walks upwards until the text matches, so the entry must lie at or above the one chosen
        // at the start; otherwise the loop would not end.
        while (charType->currentText() != QLatin1String("Numeric only"))
            QTest::keyClick(charType, Qt::Key_Up);
        auto* padding = static_cast<QComboBox*>(dlg->GetCtrl(CDlgItemBrkdn::IdcPadding));
        padding->setFocus();
        QTest::keyClick(padding, Qt::Key_Down);
        // Both choices are already in the level's record here, although OK has not been accepted
        // yet.
        EXPECT_EQ(dlg->GetLevels()[0]->CharTypeCode, int(CSbvItemBrkdn::CharNumeric));
        EXPECT_EQ(dlg->GetLevels()[0]->PaddingCode, int(CSbvItemBrkdn::PadBefore));
        length->selectAll();
        // Zero lies within the range that the next message names, yet it is refused with a message
        // of its own.
        QTest::keyClicks(length, QStringLiteral("0"));
        EXPECT_EQ(refusedOk(length), QStringList{QStringLiteral("Non-zero length required")});
        length->selectAll();
        // 41 is the first value above the range, so it tests the upper limit exactly.
        QTest::keyClicks(length, QStringLiteral("41"));
        EXPECT_EQ(refusedOk(length), QStringList{QStringLiteral("Please enter an integer between 0 and 40.")});
        length->selectAll();
        // A valid length, so that the next refusal can come from the padding character alone.
        QTest::keyClicks(length, QStringLiteral("3"));
        padChar->selectAll();
        QTest::keyClick(padChar, Qt::Key_Delete);
        EXPECT_EQ(refusedOk(padChar), QStringList{QStringLiteral("Padding character required")});
        QTest::keyClicks(padChar, QStringLiteral("0"));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramWorksheet_BreakdownStructure")));
        // The recorder is there to prove that the accepted OK shows no message.
        RMsgBoxRecorder none;
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(none.Texts(), QStringList{});
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Item Breakdown Structure..."));
    // The menu click returned only after the dialog closed, so the handler has run and the store
    // can be read.
    ASSERT_TRUE(shown);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    ASSERT_EQ(db->GetItemBrkdnCount(), 1);
    EXPECT_EQ(db->GetItemBrkdn(0)->Desc, QStringLiteral("Division"));
    EXPECT_EQ(db->GetItemBrkdn(0)->Length, 3);

    // A top-level item typed "7" takes the level's form.
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    AddTopItem(Tree(), QStringLiteral("7"), QStringLiteral("Concrete"), 0, QString(), false);
    // The type was left at "None", which needs no unit, so the item dialog accepted the item
    // without one.
    ASSERT_EQ(Tree()->GetRecMgr()->GetRecordCount(), 2);
    // The level pads in front with "0" to a length of 3, so "7" becomes "007".
    EXPECT_EQ(Cell(Tree(), 1, 1), QStringLiteral("007"));
}

// Checks the printed listing twice: first as the rows built for several choices, then as a PDF
// page made through the set-up dialog.
TEST_F(ProgramWorksheetTest, PrintingListsTheItemsAsChosenAndWritesTheListing)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
    const QString projId = CSbvCmdMgr::Get()->GetCurProjId();
    const auto add = [&](const QString& parent, int level, const char* code, bool assignable) {
        // The items go straight into the store before the worksheet is opened, which spares the
        // dialog. A top-level item has level 0 and the project as its container; a child has its
        // parent's id and one level more.
        CSbvItemNode item;
        item.Level = level;
        item.ContID = parent;
        item.DataType = assignable ? ItemTypeArea : ItemTypeNone;
        item.BrkdnCode = QString::fromLatin1(code);
        item.Desc = QStringLiteral("Item ") + item.BrkdnCode;
        item.DoxAsn = assignable ? 1 : 0;
        if (assignable)
            item.SetBaseUnit(10, QString());
        // Adding returns 1 on success; the id is read only afterwards.
        EXPECT_EQ(db.AddItemNode(projId, item), 1);
        return item.NodeID;
    };
    // A holds A1, and B stands beside A. Only A1 gets a measurement, so B takes measurements but
    // has none, and A has something just through its child.
    const QString a = add(projId, 0, "A", false);
    const QString a1 = add(a, 1, "A1", true);
    const QString b = add(projId, 0, "B", true);
    QString error;
    ASSERT_EQ(db.AddDoxAsn(CSbvDoxAsn(a1, hall->GetOwnID(), QString(), -1), error), 1) << qPrintable(error);
    // The assignment was written straight into the store, so A1's value is calculated here by
    // hand.
    CSbvItemCalc(db).CalcItem(a1);

    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();

    // The rows from the database for each choice: kind, depth and item.
    const auto rows = [&](RPrtItemChoice choice) {
        // A new printable for each choice, so no rows are left over from the one before.
        CRPrtItem printable(*tree);
        printable.m_choice = choice;
        printable.BuildRows();
        QStringList out;
        // Kind 0 is an item and kind 1 a measurement, which carries the id of the item it belongs
        // to. "1:2:A1" is thus the hall, printed one step deeper than A1.
        for (const CRPrtItem::Row& row : printable.GetRows())
            out << QStringLiteral("%1:%2:%3").arg(row.kind).arg(row.depth).arg(row.nodeId == a ? "A" : row.nodeId == a1 ? "A1" : row.nodeId == b ? "B" : "?");
        return out;
    };
    RPrtItemChoice all;
    // The choice as constructed lists the whole tree, with each item's measurements right after
    // it.
    EXPECT_EQ(rows(all), (QStringList{"0:0:A", "0:1:A1", "1:2:A1", "0:0:B"}));
    RPrtItemChoice level1;
    level1.selection = RPrtItemChoice::ThroughLevel;
    // Through level 1 leaves only the top-level items; A1 and its measurement are deeper.
    EXPECT_EQ(rows(level1), (QStringList{"0:0:A", "0:0:B"}));
    RPrtItemChoice used;
    used.hideUnused = true;
    // A has no measurement of its own but stays, because A1 below it is in use.
    EXPECT_EQ(rows(used), (QStringList{"0:0:A", "0:1:A1", "1:2:A1"})) << "B holds nothing";
    RPrtItemChoice noTkos;
    noTkos.tkos = false;
    // Unlike hiding unused items, leaving out the measurements keeps B.
    EXPECT_EQ(rows(noTkos), (QStringList{"0:0:A", "0:1:A1", "0:0:B"}));

    // The print button: the set-up dialog, through level 2 without annotations, into a PDF file.
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("wksprint")) + QStringLiteral("/listing.pdf");
    // Set before the button is clicked, so that the listing goes into the temporary file.
    SetAppPrinter(*prttest::PdfPrinter(path, 8.5, 11));
    bool shown = false;
    vrnotest::WhenModalShows([&](QWidget* dlg) {
        auto* setup = dynamic_cast<CRPrtDlgItem*>(dlg);
        ASSERT_NE(setup, nullptr);
        shown = true;
        EXPECT_EQ(setup->windowTitle(), QStringLiteral("Print Quantity Worksheet"));
        EXPECT_FALSE(setup->GetCtrl(CRPrtDlgItem::IdcSelected)->isEnabled()) << "no block selected";
        // The level field can be used only while its radio button is chosen, as the click below
        // shows.
        EXPECT_FALSE(setup->GetCtrl(CRPrtDlgItem::IdcLevelEdit)->isEnabled());
        QTest::mouseClick(setup->GetCtrl(CRPrtDlgItem::IdcLevel), Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_TRUE(setup->GetCtrl(CRPrtDlgItem::IdcLevelEdit)->isEnabled());
        auto* spin = static_cast<QSpinBox*>(setup->GetCtrl(CRPrtDlgItem::IdcLevelEdit));
        spin->setFocus();
        // One step up leads to 2, so the field began at 1.
        QTest::keyClick(spin, Qt::Key_Up);
        EXPECT_EQ(spin->value(), 2);
        // The annotations start out chosen; this click clears them.
        QTest::mouseClick(setup->GetCtrl(CRPrtDlgItem::IdcAnos), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(setup->GetChoice().selection, int(RPrtItemChoice::ThroughLevel));
        EXPECT_FALSE(setup->GetChoice().anos);
        // Shown rows are printed as shown: Hide Unused follows the worksheet there.
        QTest::mouseClick(setup->GetCtrl(CRPrtDlgItem::IdcShown), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_FALSE(setup->GetCtrl(CRPrtDlgItem::IdcHideUnused)->isEnabled());
        // Goes back to the level choice, which enables Hide Unused again and is the choice the
        // listing is printed with.
        QTest::mouseClick(setup->GetCtrl(CRPrtDlgItem::IdcLevel), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(setup->GetCtrl(CRPrtDlgItem::IdcHideUnused)->isEnabled());
        EXPECT_TRUE(SaveScreenshot(setup->grab().toImage(), QStringLiteral("ProgramWorksheet_PrintSetup")));
        QTest::mouseClick(setup->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    ClickBar(tree, CDlgItemTree::CmdPrint);
    ASSERT_TRUE(shown);
    // Waits until the file can be read as a PDF of one page; the listing must not run over to a
    // second.
    ASSERT_TRUE(WaitFor([&] { return prttest::PdfPageCount(path) == 1; })) << qPrintable(path);
    const QImage page = prttest::RenderPdfPage(path, 0, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(SaveScreenshot(page, QStringLiteral("ProgramWorksheet_Listing")));
    // The title and header block end about 1.4 inches down; below them come the heading row and
    // the three item rows (the measurement's row left out at level 2): dark pixels down to them.
    int lowest = 0;
    // Looks at the upper half of the page only, so marks further down do not count. Every second
    // column is enough to find a line of text.
    for (int y = 0; y < page.height() / 2; ++y)
        for (int x = 0; x < page.width(); x += 2)
            if (prttest::IsDark(page, x, y))
                lowest = y;
    EXPECT_GT(lowest, 190);
    EXPECT_LT(lowest, 300);
}

// Goes through the commands that act on a row and the formula bar, and checks that a refused or
// cancelled step leaves the stored data as it was.
TEST_F(ProgramWorksheetTest, RowCommandsAndTheFormulaBarKeepWhatTheEstimatorHad)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    const QString hallId = hall->GetOwnID();
    CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
    const QString projId = CSbvCmdMgr::Get()->GetCurProjId();
    const auto add = [&](const QString& parent, int level, const char* code, int type, const char* fmla = "") {
        CSbvItemNode item;
        item.Level = level;
        item.ContID = parent;
        item.DataType = type;
        item.BrkdnCode = QString::fromLatin1(code);
        item.Desc = QStringLiteral("Item ") + item.BrkdnCode;
        item.DoxAsn = type == ItemTypeArea ? 1 : 0;
        item.Fmla = QString::fromLatin1(fmla);
        if (type == ItemTypeArea)
            item.SetBaseUnit(10, QString());
        EXPECT_EQ(db.AddItemNode(projId, item), 1);
        return item.NodeID;
    };
    // P groups and takes no measurements, Q below it takes them, F has a formula, and U is a
    // number without a value.
    const QString p = add(projId, 0, "P", ItemTypeNone);
    const QString q = add(p, 1, "Q", ItemTypeArea);
    const QString f = add(projId, 0, "F", ItemTypeFormula, "2+3");
    const QString u = add(projId, 0, "U", ItemTypeNumber);
    // Gives F its value of 5, so that Hide Unused does not take it away with U.
    CSbvItemCalc(db).CalcItem(f);

    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();
    // Record 0 is the project and a negative number means the item has no row, so an item in view
    // has a number above 0.
    ASSERT_GT(tree->FindItemRecord(p), 0);
    auto* pCell = static_cast<CRGuiNodeCol*>(tree->GetGrid()->GetCellElem(0, tree->FindItemRecord(p) - tree->GetRecMgr()->GetTopIndex()));
    const RECT box = pCell->GetExpandBoxRect();
    ClickThroughWindow(tree->GetRoot(), QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    // Q has a row only once P has been opened.
    ASSERT_TRUE(WaitFor([&] { return tree->FindItemRecord(q) > 0; }));

    // A drop on P, which takes no measurements, is refused while the drag hovers; Q takes it.
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetSourceDox() && Editor().GetSourceDox()->GetOwnID() == hallId; }));
    DragOntoRow(QPoint(200, 100), tree, tree->FindItemRecord(p));
    EXPECT_FALSE(m_session.LastAccepted());
    QStringList items;
    // The store is asked as well, since a refused drag must leave no assignment behind.
    db.ListDoxAsnNodeIds(hallId, &items);
    EXPECT_TRUE(items.isEmpty());
    DragOntoRow(QPoint(200, 100), tree, tree->FindItemRecord(q));
    EXPECT_TRUE(m_session.LastAccepted());
    // The value also makes Q an item in use, which the Hide Unused step below relies on.
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(q), RWksCol::Value) != QString(); }));

    // Hide Unused: U (no value) goes, P stays open with Q below it.
    tree->activateWindow();
    // The check box carries the number of its command as its object name.
    auto* hide = tree->findChild<QCheckBox*>(QString::number(CDlgItemTree::CmdHideUnused));
    ASSERT_NE(hide, nullptr);
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(6, hide->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return tree->FindItemRecord(u) < 0; }));
    ASSERT_GT(tree->FindItemRecord(p), 0);
    EXPECT_TRUE(tree->GetRecMgr()->GetNode(tree->FindItemRecord(p))->IsExpanded());
    EXPECT_GT(tree->FindItemRecord(q), tree->FindItemRecord(p));

    // Decimal places go up to 9 and down to 0, the buttons stopping there.
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, tree->FindItemRecord(q)));
    // The decimal buttons work on the focused row, so the focus must have reached Q first.
    ASSERT_TRUE(WaitFor([&] { return tree->GetFocusRecord() == tree->FindItemRecord(q); }));
    QAction* more = tree->GetAction(CDlgItemTree::CmdMoreDecimals);
    QAction* fewer = tree->GetAction(CDlgItemTree::CmdFewerDecimals);
    // Nine clicks lead from 0 to 9. The limit of 12 ends the loop even if the button never became
    // disabled.
    for (int i = 0; i < 12 && more->isEnabled(); ++i)
        ClickBar(tree, CDlgItemTree::CmdMoreDecimals);
    CSbvItemNode stored;
    // Read back from the store, which shows that the clicks were saved and not merely displayed.
    ASSERT_TRUE(db.GetItemNode(q, 0, &stored));
    EXPECT_EQ(stored.DecPlaces, 9);
    EXPECT_FALSE(more->isEnabled());
    for (int i = 0; i < 12 && fewer->isEnabled(); ++i)
        ClickBar(tree, CDlgItemTree::CmdFewerDecimals);
    ASSERT_TRUE(db.GetItemNode(q, 0, &stored));
    EXPECT_EQ(stored.DecPlaces, 0);
    EXPECT_FALSE(fewer->isEnabled());
    // With 0 decimal places the text has no point, so the search for one gives -1.
    EXPECT_EQ(Cell(tree, tree->FindItemRecord(q), RWksCol::Value).indexOf(QLatin1Char('.')), -1);

    // The formula bar: a text that does not parse stays with the message; Escape gives the
    // stored formula back.
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, tree->FindItemRecord(f)));
    CRFmlaEditINode* bar = tree->GetFmlaBar();
    ASSERT_TRUE(WaitFor([&] { return bar->GetText() == QLatin1String("2+3"); })) << qPrintable(bar->GetText());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 6, bar->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return bar->IsEditing(); }));
    // Added behind the stored text, which gives "2+3)", a formula with a bracket that was never
    // opened.
    QTest::keyClicks(bar, QStringLiteral(")"));
    {
        RMsgBoxRecorder boxes;
        QTest::keyClick(bar, Qt::Key_Return);
        // Lets pending events run while the recorder is still there to catch their messages.
        QApplication::processEvents();
        EXPECT_EQ(boxes.Texts().size(), 1u) << "the parse error is said";
    }
    EXPECT_EQ(bar->GetText(), QStringLiteral("2+3)"));
    // The bar is still in edit mode, so the typed text can be mended.
    EXPECT_TRUE(bar->IsEditing());
    QTest::keyClick(bar, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !bar->IsEditing(); }));
    EXPECT_EQ(bar->GetText(), QStringLiteral("2+3"));
    // The store kept the formula through the refused Enter and the Escape.
    ASSERT_TRUE(db.GetItemNode(f, 0, &stored));
    EXPECT_EQ(stored.Fmla, QStringLiteral("2+3"));

    // Another user deletes F: its properties say so.
    QString error;
    // Deleted in the store behind the worksheet's back, so the row for F is still there to be
    // chosen.
    ASSERT_EQ(db.DeleteItemNode(f, error), 1) << qPrintable(error);
    // The properties command works on the focused row.
    tree->FocusRecord(tree->FindItemRecord(f));
    RMsgBoxRecorder boxes;
    ClickBar(tree, CDlgItemTree::CmdProps);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Item has been deleted")});
    EXPECT_TRUE(WaitFor([&] { return tree->FindItemRecord(f) < 0; })) << "the gone item's row goes too";
    // The other rows stay; Q keeps its place below P.
    EXPECT_GT(tree->FindItemRecord(q), 0);
    tree->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_HideUnused")));
}

// Copies and drags the same Value cell. The text changes with the chosen link type, while the
// quantity record that goes with it stays the same.
TEST_F(ProgramWorksheetTest, CopyAndDragOfAnItemsQuantityGiveTheChosenLinkWithTheItemsRecord)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}}), nullptr);
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();
    AddTopItem(tree, QStringLiteral("A"), QStringLiteral("Floors"), 1, QStringLiteral("Square Feet"), true);
    ASSERT_EQ(tree->GetRecMgr()->GetRecordCount(), 2);
    const QString areaId = static_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(1))->GetNodeId();
    // A bid code with a quote in it, as another estimator typed it.
    CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
    CSbvItemNode stored;
    ASSERT_TRUE(db.GetItemNode(areaId, 0, &stored));
    // The quote marks matter: inside the link's quoted argument each one has to be doubled, so 09
    // "B" becomes 09 ""B"".
    stored.BidCode = QStringLiteral("09 \"B\"");
    QString error;
    ASSERT_EQ(db.UpdateItemNode(stored, nullptr, error), 1) << qPrintable(error);
    // The new measurement is still selected, so it can be dragged from its middle without a click
    // first.
    DragOntoRow(QPoint(200, 150), tree, tree->FindItemRecord(areaId));
    ASSERT_TRUE(WaitFor([&] { return !Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value).isEmpty(); }));
    const QString value = Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value);

    // Looked up by name, so the test does not depend on where the column stands.
    const int valueCol = ShownColumn(tree, QStringLiteral("Value"));
    ASSERT_GE(valueCol, 0);
    tree->activateWindow();
    ASSERT_TRUE(WaitFor([tree] { return QApplication::activeWindow() == tree; }));
    const QPoint cell = CellCentre(tree, valueCol, tree->FindItemRecord(areaId));
    ClickThroughWindow(tree->GetRoot(), cell);
    auto* types = tree->findChild<QComboBox*>(QString::number(CDlgItemTree::CmdDragType));
    ASSERT_NE(types, nullptr);
    // Ctrl+C on the focused Value cell by each copy/drag type chosen in the bar's list.
    const struct {
        // Steps from the entry chosen before, not from the top: 0, 1 and 1 reach the entries 0, 1
        // and 2 in turn.
        int downs;
        QString text;
    } cases[] = {
        {0, value},
        {1, QStringLiteral("=VrnoWksQty(\"%1\")").arg(areaId)},
        {1, QStringLiteral("=VrnoBidQty(\"09 \"\"B\"\"\")")},
    };
    for (const auto& c : cases) {
        types->setFocus();
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        // The list took the focus, so the cell is clicked again before the copy.
        ClickThroughWindow(tree->GetRoot(), cell);
        // Emptied first, so the text of an earlier round cannot pass for a new copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(tree->GetRoot(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text) << c.downs;
        CVrnoQty record;
        // The record must be readable from the clipboard for each link type, next to the text.
        ASSERT_EQ(record.LoadFromClip(), 1);
        EXPECT_EQ(record.Dim, int(CVrnoQty::DimArea));
        EXPECT_DOUBLE_EQ(record.Area, value.toDouble());
        EXPECT_EQ(record.Desc, QStringLiteral("Floors"));
    }
    int stored2 = -1;
    // The third entry was chosen last, so the stored index is 2.
    GetAppPrefs()->ReadInt(RPref::DlgItemTree_Drag, stored2);
    EXPECT_EQ(stored2, 2) << "the chosen type is kept";

    // The cell dragged out: the bid-code link and the record travel together.
    QString dragged;
    QByteArray record;
    // Replaces the session's hook with one that just notes the data and reports a copy; no target
    // is needed, and the drag ends at once.
    GetDoxDragHooks().exec = [&](QDrag& drag, Qt::DropActions) {
        dragged = drag.mimeData()->text();
        record = drag.mimeData()->data(GetVrnoClipQtyFormat());
        return Qt::CopyAction;
    };
    QTest::mousePress(tree->GetRoot(), Qt::LeftButton, {}, cell);
    // Moves 12 and 8 pixels, which passes Qt's usual start distance, so the press becomes a drag
    // of the cell.
    QTest::mouseMove(tree->GetRoot(), cell + QPoint(12, 8));
    QTest::mouseMove(tree->GetRoot(), cell + QPoint(24, 16));
    QTest::mouseRelease(tree->GetRoot(), Qt::LeftButton, {}, cell + QPoint(24, 16));
    EXPECT_EQ(dragged, QStringLiteral("=VrnoBidQty(\"09 \"\"B\"\"\")"));
    CVrnoQty fromDrag;
    // The dragged bytes load like the clipboard's record, so a target of either kind reads the
    // same area.
    ASSERT_EQ(fromDrag.LoadFromGlobal(record), 1);
    EXPECT_DOUBLE_EQ(fromDrag.Area, value.toDouble());
}

// Starts from a hidden worksheet with the item row closed, so the command has to show the window,
// open the row and set the focus by itself.
TEST_F(ProgramWorksheetTest, ShowInQuantityWorksheetFromTheDrawingsMenuOpensTheItemAtTheMeasurement)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    const QString hallId = hall->GetOwnID();
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();
    AddTopItem(tree, QStringLiteral("A"), QStringLiteral("Floors"), 1, QStringLiteral("Square Feet"), true);
    // Record 1 is the new item, directly below the project row.
    const QString areaId = static_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(1))->GetNodeId();
    DragOntoRow(QPoint(200, 150), tree, tree->FindItemRecord(areaId));
    ASSERT_TRUE(WaitFor([&] { return !Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value).isEmpty(); }));
    // The worksheet hidden, its item row closed.
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return !Tree()->isVisible(); }));

    frame->activateWindow();
    ClickThroughWindow(View(), QPoint(200, 150));
    // The context menu works on the selected measurement, so the hall must be selected before the
    // right click.
    ASSERT_TRUE(WaitFor([&] { return Editor().GetSourceDox() && Editor().GetSourceDox()->GetOwnID() == hallId; }));
    QStringList rows;
    // Set up before the right click, because the menu waits for a choice. The entry to choose is
    // the item's code and description together.
    WhenPopupShowsChoose(QStringLiteral("A Floors"), 1100, &rows);
    ClickThroughWindow(View(), QPoint(200, 150), Qt::RightButton);
    ASSERT_TRUE(WaitFor([] { return Tree()->isVisible(); }));
    // The command is offered in one row, and the item is chosen from the entries behind it.
    EXPECT_EQ(rows, QStringList{QStringLiteral("Show in Quantity Worksheet")});
    // The item row opened and the measurement's row under it has the focus.
    ASSERT_TRUE(WaitFor([&] {
        // The list stays empty until the item row has opened. Both conditions are tested together,
        // since the focus may move a moment after the row appears.
        const std::vector<int> found = tree->FindDoxRecords(hallId, areaId);
        return found.size() == 1 && tree->GetFocusRecord() == found.front();
    })) << tree->GetFocusRecord();
    tree->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_ShowInWorksheet")));
}
