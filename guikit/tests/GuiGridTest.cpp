// The grid over a thousand records: column display text, layout and the focus cell across
// resizes, scrolling, keys, divider drops, the column menu, saved configurations, selection,
// copying and pasting with its report and undo.
#include "GridTestUtil.h"
#include "GuiTestUtil.h"

#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridAct.h"
#include "guikit/GuiGridCnfg.h"
#include "guikit/GuiScroll.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace guitest;
using namespace gridtest;

namespace {

// A grid of 640 by 400 pixels over 1000 records, starting at record 0. In that state a row on
// screen and its record have the same number, and so do a displayed column and its field, which
// many cases rely on.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = Table::Make(1000);
        root = new CRGuiRoot(&window);
        grid = root->AddNew<CRGuiGrid>();
        AddTableColumns(*grid);
        // The plain pointer is taken before the move, since m is empty afterwards. The grid then
        // owns the manager, and mgr is valid as long as the grid keeps it.
        auto m = std::make_unique<TableMgr>(table);
        mgr = m.get();
        grid->SetRecMgr(std::move(m));
        grid->m_nSelMode = CRGuiGrid::SelCells;
        window.resize(640, 400);
        root->setGeometry(0, 0, 640, 400);
        root->Relayout();
        ShowActive(&window);
    }

    // Reads the table and not the grid, so a case can compare what is shown with what is stored.
    // Neither index is checked.
    QString Cell(int record, int field) const { return table.rows[size_t(record)][size_t(field)]; }

    NotifyWindow window;
    Table table;
    CRGuiRoot* root = nullptr;
    CRGuiGrid* grid = nullptr;
    TableMgr* mgr = nullptr;
};

// Gives the field numbers in display order. A field may be displayed twice, so the list can hold
// duplicates such as 0, 2, 0.
std::vector<int> ShownColumns(const CRGuiGrid& grid)
{
    std::vector<int> cols;
    for (int i = 0; i < grid.GetDisplayedCount(); ++i)
        cols.push_back(grid.GetDisplayed(i).m_nCol);
    return cols;
}

std::vector<int> ShownWidths(const CRGuiGrid& grid)
{
    std::vector<int> widths;
    for (int i = 0; i < grid.GetDisplayedCount(); ++i)
        widths.push_back(grid.GetDisplayed(i).m_nWidth);
    return widths;
}

}  // namespace

TEST(GridRecMgr, ArrayManagerPullsItsTopBackToFillTheRows)
{
    Table t = Table::Make(50);
    TableMgr m(t);
    // Ten rows from record 45 would need records up to 54, but the last is 49, so the top goes
    // back to 50 - 10 = 40. With 60 rows the difference is negative and the top stops at 0.
    m.SetTopIndex(45);
    m.SetVisibleRows(10);
    EXPECT_EQ(m.GetTopIndex(), 40);
    m.SetVisibleRows(60);
    EXPECT_EQ(m.GetTopIndex(), 0);
}

TEST(GridRecMgr, RowDataSourceGivesTheRowRecordOnlyToCellsOfRows)
{
    Table t = Table::Make(10);
    TableMgr m(t);
    m.SetTopIndex(3);
    CRGuiGrid grid;
    // The manager has one data source, and GetRowDSrc() sets its record number before handing it
    // out. The grid itself is not inside a row, so it gets -1.
    EXPECT_EQ(m.GetRowDSrc(&grid), m.m_pDSrc);
    EXPECT_EQ(m.m_pDSrc->m_nRecord, -1);
    StackCont outer;
    CRGuiGRow* row = outer.AddNew<CRGuiGRow>();
    auto* holder = outer.AddNew<StackCont>();
    row->SetDepth(2);
    holder->SetDepth(2);
    CRGui* cell = row->AddNew<CRGuiGRow>();
    row->AddNew<CRGuiGRow>();
    CRGui* nested = holder->AddNew<CRGuiGRow>();
    // The cell lies in the first row, so its record is the top index 3 plus 0. The element in the
    // plain container has the same depth but no row around it, and the call for it must put the
    // shared record number back to -1.
    m.GetRowDSrc(cell);
    EXPECT_EQ(m.m_pDSrc->m_nRecord, 3);
    m.GetRowDSrc(nested);
    EXPECT_EQ(m.m_pDSrc->m_nRecord, -1);
    // Overrides just the two functions it needs, which lets the lines below check the defaults of
    // the base class: no data source, field kind -1 and nothing marked.
    struct Bare : CRGuiGRecMgrArr {
        int GetRecordCount() override { return 0; }
        void DeleteRecord(int) override {}
    } bare;
    EXPECT_EQ(bare.GetRowDSrc(cell), nullptr);
    EXPECT_EQ(bare.GetFieldKind(0), -1);
    EXPECT_EQ(bare.CountMarked(), 0);
    EXPECT_FALSE(bare.AnyMarked());
}

TEST_F(GridTest, ColumnDisplayTextRestoresOrderAndWidths)
{
    // The text is the row header width followed by pairs of field and width. In the third case
    // field 9 does not exist, so it is dropped together with its width 50, and the final 3 has no
    // width and gets 0. The formatted text is therefore not always the text that was parsed.
    struct Case {
        QString text;
        int rowHeader;
        std::vector<int> cols;
        std::vector<int> widths;
        QString formatted;
    } cases[] = {
        {"16;0;100;2;80;0;60", 16, {0, 2, 0}, {100, 80, 60}, "16;0;100;2;80;0;60"},
        {"0", 0, {}, {}, "0"},
        {"20;9;50;1;70;3", 20, {1, 3}, {70, 0}, "20;1;70;3;0"},
        // A stray character ends the layout instead of reading it for ever.
        {"16;1;90|x", 16, {1}, {90}, "16;1;90"},
    };
    for (const Case& c : cases) {
        grid->ParseColDsp(c.text);
        EXPECT_EQ(grid->m_nRowHdrWidth, c.rowHeader) << c.text.toStdString();
        EXPECT_EQ(ShownColumns(*grid), c.cols) << c.text.toStdString();
        EXPECT_EQ(ShownWidths(*grid), c.widths) << c.text.toStdString();
        EXPECT_EQ(grid->FormatColDsp(), c.formatted);
    }
}

TEST_F(GridTest, SavedStateComesBackThroughTheSettings)
{
    grid->ParseColDsp("16;0;100;2;80;0;60");
    root->Relayout();
    CRGuiCnfgPrefs cnfg;
    // The last argument chooses the direction: true saves the state and false loads it. The key is
    // built from the dialog name and the path of the element, here Root/Grid.
    ExchangeStateTree(cnfg, *root, QStringLiteral("DlgTest"), true);
    QString stored;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(QStringLiteral("DlgTest/Root/Grid/ColDsp"), stored));
    EXPECT_EQ(stored, "16;0;100;2;80;0;60");
    // A different layout goes in between, otherwise the load would pass without changing anything.
    grid->ParseColDsp("30;3;40");
    ExchangeStateTree(cnfg, *root, QStringLiteral("DlgTest"), false);
    EXPECT_EQ(ShownColumns(*grid), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(ShownWidths(*grid), (std::vector<int>{100, 80, 60}));
    // Cells follow the displayed columns: row 0 shows name, quantity, name.
    ASSERT_GT(grid->GetRowCount(), 0);
    // GetCellElem() takes the displayed column first and the row on screen second.
    EXPECT_EQ(grid->GetCellElem(1, 0)->GetText(1), Cell(0, FQty));
    EXPECT_EQ(grid->GetCellElem(2, 0)->GetText(1), Cell(0, FName));
}

TEST_F(GridTest, OnlyTheRowsThatFitExistAndTheyFollowTheTopRecord)
{
    const int th = root->GetTextHeight();
    // What is left of the height is divided by the row height plus one pixel for the grid line.
    // The integer division drops a row that would show only in part.
    const int fit = (400 - root->m_nScrollGap - root->m_nVScrollWidth - th - 5) / (grid->m_nRowHeight + 1);
    EXPECT_EQ(grid->GetRowCount(), fit);
    EXPECT_EQ(grid->GetCount(), fit);
    EXPECT_EQ(grid->m_bVScrolling, 1);
    EXPECT_EQ(grid->GetVScroll()->total, 1000);
    EXPECT_EQ(grid->GetVScroll()->page, fit);
    // A wheel notch of three lines moves the top index by three; never past count - rows.
    grid->OnWheel(grid->m_rcBody.left + 30, grid->m_rcBody.top + 5, 3);
    EXPECT_EQ(grid->GetTopIndex(), 3);
    EXPECT_EQ(grid->GetCellElem(0, 0)->GetText(1), Cell(3, FName));
    // Asks for 20000 lines in all, far past the end. The top stops where record 999 fills the last
    // row.
    for (int i = 0; i < 200; ++i)
        grid->OnWheel(grid->m_rcBody.left + 30, grid->m_rcBody.top + 5, 100);
    EXPECT_EQ(grid->GetTopIndex(), 1000 - fit);
    EXPECT_EQ(grid->GetCellElem(0, fit - 1)->GetText(1), Cell(999, FName));
}

TEST_F(GridTest, FocusCellSurvivesResizes)
{
    // Record 500 is far below the first screen, so the grid has to scroll to give it a cell.
    grid->SetFocusCell(2, 500, -1);
    CRGuiGrid::FocusCell fc;
    ASSERT_TRUE(grid->GetFocusCell(fc));
    EXPECT_EQ(fc.col, 2);
    EXPECT_EQ(fc.record, 500);
    for (QSize size : {QSize(300, 150), QSize(800, 700), QSize(500, 90), QSize(640, 400)}) {
        window.resize(size);
        root->setGeometry(0, 0, size.width(), size.height());
        root->Relayout();
        Flush();
        ASSERT_TRUE(grid->GetFocusCell(fc));
        EXPECT_EQ(fc.col, 2) << size.width();
        EXPECT_EQ(fc.record, 500) << size.width();
        // The row showing record 500 can differ after a resize, so the text of the focused element
        // is checked along with the numbers.
        EXPECT_EQ(root->GetFocusElem()->GetText(1), Cell(500, FQty));
    }
}

TEST_F(GridTest, ColumnsThatFitNeedNoHorizontalScrolling)
{
    root->setGeometry(0, 0, 200, 400);
    root->Relayout();
    EXPECT_EQ(grid->m_bHScrolling, 1);
    // Leaves the first column scrolled out. Once the columns fit there is no scroll bar to bring
    // it back, so widening the root must reset both the first column and the offset.
    grid->SetFirstColumn(2);
    EXPECT_GT(grid->m_nFirstCol, 0);
    root->setGeometry(0, 0, 900, 400);
    root->Relayout();
    EXPECT_EQ(grid->m_bHScrolling, 0);
    EXPECT_EQ(grid->m_nFirstCol, 0);
    EXPECT_EQ(grid->m_nXOffset, 0);
}

TEST_F(GridTest, KeysMoveTheFocusAndScrollAtTheEnds)
{
    // Once the top index is 10, the focus is set again to put record 10 in row 0. Up then has no
    // row to go to and must scroll instead.
    grid->SetFocusCell(1, 10, -1);
    mgr->SetTopIndex(10);
    root->Relayout();
    grid->SetFocusCell(1, 10, -1);
    ASSERT_EQ(grid->GetTopIndex(), 10);
    ASSERT_EQ(grid->GetFocusRow(), 0);
    Key(root, Qt::Key_Up);
    EXPECT_EQ(grid->GetTopIndex(), 9);
    EXPECT_EQ(grid->GetFocusRow(), 0);
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    // Right at the last cell of the last row scrolls by one record and focuses column 0.
    const int rows = grid->GetRowCount();
    // With the top at 9 this is the last displayed column of the last row. Tab brings the top to
    // 10 with the focus on record 9 + rows, and Down brings it to 11 with the focus on record 10 +
    // rows.
    grid->SetFocusCell(3, 9 + rows - 1, -1);
    ASSERT_EQ(grid->GetFocusRow(), rows - 1);
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(grid->GetTopIndex(), 10);
    EXPECT_EQ(grid->GetFocusColumn(), 0);
    EXPECT_EQ(grid->GetFocusRow(), rows - 1);
    Key(root, Qt::Key_Down);
    EXPECT_EQ(grid->GetTopIndex(), 11);
    CRGuiGrid::FocusCell fc;
    grid->GetFocusCell(fc);
    EXPECT_EQ(fc.record, 10 + rows);
}

TEST_F(GridTest, DividerDropsStopAtTheirLimits)
{
    grid->CalcGeometry();
    // Divider 0 belongs to the first displayed column and -1 to the row header. The number passed
    // with the notice is where the divider was dropped. A column stays between the text margin and
    // the space beside the row header, and the row header takes at most a quarter of the text
    // width.
    grid->m_nDragDivider = 0;
    grid->OnNotify(RGuiCode::DividerDropped, 100000);
    EXPECT_EQ(grid->GetDisplayed(0).m_nWidth, grid->m_nTextWidth - grid->m_nRowHdrWidth - root->m_nTextMargin);
    grid->OnNotify(RGuiCode::DividerDropped, -50);
    EXPECT_EQ(grid->GetDisplayed(0).m_nWidth, root->m_nTextMargin);
    grid->m_nDragDivider = -1;
    grid->OnNotify(RGuiCode::DividerDropped, 100000);
    EXPECT_EQ(grid->m_nRowHdrWidth, grid->m_nTextWidth / 4);
}

TEST_F(GridTest, HeadingDividerDragResizesTheColumnThroughTheMouse)
{
    grid->CalcGeometry();
    // The right edge of the first column, which is 100 wide. Dragging it 40 pixels gives 140, and
    // the next column starts at 141 because the grid line takes one pixel.
    const int divider = grid->m_rcHeading.left + grid->m_nRowHdrWidth + grid->GetDisplayed(0).m_nWidth;
    const int y = grid->m_rcHeading.top + 5;
    Move(root, QPoint(divider, y));
    Press(root, QPoint(divider, y));
    Move(root, QPoint(divider + 40, y));
    Release(root, QPoint(divider + 40, y));
    EXPECT_EQ(grid->GetDisplayed(0).m_nWidth, 140);
    EXPECT_EQ(grid->GetDisplayed(1).m_nX, 141);
}

TEST_F(GridTest, ColumnMenuSortsInsertsAndDeletes)
{
    grid->SetFocusCell(1, 0, -1);
    // The first argument is the command and the second the displayed column it works on: 3 sorts
    // descending, 2 ascending, and 1 deletes. Sorting reorders the records in the table itself, so
    // Cell() sees the new order too.
    grid->RunColumnCommand(3, 2);  // sort by quantity, descending
    EXPECT_EQ(Cell(0, FQty), "1998");
    EXPECT_EQ(grid->GetCellElem(2, 0)->GetText(1), "1998");
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    EXPECT_EQ(grid->GetFocusRow(), 0);
    grid->RunColumnCommand(2, 0);  // by name, ascending
    EXPECT_EQ(Cell(0, FName), "Item 0000");

    // Insert commands are 6 plus the field number. The new column goes in front of the focused
    // one, so the focus moves from 1 to 2 to stay on the same field.
    grid->RunColumnCommand(6 + FNote, 1);  // insert the note column before column 1
    EXPECT_EQ(ShownColumns(*grid), (std::vector<int>{0, 3, 1, 2, 3}));
    EXPECT_EQ(grid->GetFocusColumn(), 2);
    EXPECT_EQ(grid->GetCellElem(1, 0)->GetText(1), Cell(0, FNote));
    grid->RunColumnCommand(1, 2);  // delete the focused column: the focus moves left
    EXPECT_EQ(ShownColumns(*grid), (std::vector<int>{0, 3, 2, 3}));
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    // Add commands are 100 plus the field number; the column goes to the end with a width of 100.
    grid->RunAddColumnCommand(100 + FCode);
    EXPECT_EQ(ShownColumns(*grid), (std::vector<int>{0, 3, 2, 3, 1}));
    EXPECT_EQ(grid->GetDisplayed(4).m_nWidth, 100);
}

TEST_F(GridTest, RightClickOnAHeadingOpensTheColumnMenu)
{
    grid->CalcGeometry();
    // The first column is 100 wide, so 150 pixels past the row header lies in the second one,
    // "Code".
    const QPoint at(grid->m_rcHeading.left + grid->m_nRowHdrWidth + 150, grid->m_rcHeading.top + 6);
    QStringList texts;
    // Must be set up before the press, because the menu runs its own event loop and the press does
    // not return until it closes.
    WhenModalShows([&](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            texts << a->text();
        for (QAction* a : menu->actions()) {
            if (a->text() == "Delete column \"Code\"")
                menu->setActiveAction(a);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Press(root, at, Qt::RightButton);
    Release(root, at, Qt::RightButton);
    Flush();
    EXPECT_TRUE(texts.contains("Insert column before \"Code\"")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Sort by \"Code\", Ascending"));
    // Nothing has been sorted in this case, and the menu offers no sub-sort.
    EXPECT_FALSE(texts.contains("Sub-Sort by \"Code\", Ascending"));
    EXPECT_EQ(ShownColumns(*grid), (std::vector<int>{0, 2, 3}));
}

TEST_F(GridTest, SavedConfigurationsAreNumberedAndRenumberAfterADelete)
{
    CSbvPrefs* prefs = GetAppPrefs();
    grid->m_pCnfgStore = prefs;
    grid->m_strCnfgKey = QStringLiteral("DlgTest/CCnfg");
    // A semicolon separates the parts of a stored entry and a backslash escapes, so names holding
    // either must survive: "beta;1" is stored as beta\;1 in front of its layout.
    const QString names[] = {QStringLiteral("beta;1"), QStringLiteral("Alpha\\x"), QStringLiteral("alpha")};
    const QString layouts[] = {QStringLiteral("16;0;100"), QStringLiteral("16;1;90;2;80"), QStringLiteral("0;3;50")};
    for (int i = 0; i < 3; ++i) {
        grid->ParseColDsp(layouts[i]);
        WhenModalShows([&, i](QWidget* shown) {
            auto* dlg = dynamic_cast<CDlgCCnfgSave*>(shown);
            ASSERT_NE(dlg, nullptr);
            // The box lists the configurations saved so far: none the first time, then one, then
            // two.
            EXPECT_EQ(dlg->m_pCombo->count(), i);
            dlg->m_pCombo->setEditText(names[i]);
            dlg->OnOK();
        });
        grid->RunColumnCommand(10000, 0);
    }
    QString v;
    ASSERT_TRUE(prefs->ReadStr("DlgTest/CCnfg0", v));
    EXPECT_EQ(v, "beta\\;1;16;0;100");
    ASSERT_TRUE(prefs->ReadStr("DlgTest/CCnfg1", v));
    EXPECT_EQ(v, "Alpha\\\\x;16;1;90;2;80");
    RGridCnfgList list;
    // The list is sorted by name without regard to case, not by number, so the entries come back
    // as numbers 2, 1 and 0. The load command below is 10001 plus the position in this sorted
    // list.
    ReadConfigList(*prefs, grid->m_strCnfgKey, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->m_strName, "alpha");
    EXPECT_EQ(list[1]->m_strName, "Alpha\\x");
    EXPECT_EQ(list[2]->m_strName, "beta;1");
    // Loading the sorted list's second entry shows its columns.
    grid->RunColumnCommand(10001 + 1, 0);
    EXPECT_EQ(grid->FormatColDsp(), "16;1;90;2;80");

    // Deleting number 0 moves 1 and 2 down and empties 2.
    DeleteConfigItem(*prefs, grid->m_strCnfgKey, 0);
    ASSERT_TRUE(prefs->ReadStr("DlgTest/CCnfg0", v));
    EXPECT_EQ(v, "Alpha\\\\x;16;1;90;2;80");
    ASSERT_TRUE(prefs->ReadStr("DlgTest/CCnfg1", v));
    EXPECT_EQ(v, "alpha;0;3;50");
    // The last number keeps its key with an empty text, and reading the list skips it.
    ASSERT_TRUE(prefs->ReadStr("DlgTest/CCnfg2", v));
    EXPECT_TRUE(v.isEmpty());
    ReadConfigList(*prefs, grid->m_strCnfgKey, list);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(GridTest, SaveDialogRefusesAnEmptyNameAndAsksBeforeOverriding)
{
    RGridCnfgList list;
    auto c = std::make_unique<CRGridCnfg>();
    c->m_strName = "Mine";
    // Differs from the position in the list on purpose: m_nChosen at the end is the position 0 and
    // not the number 4.
    c->m_nNumber = 4;
    list.push_back(std::move(c));
    CDlgCCnfgSave dlg(&window);
    dlg.m_pList = &list;
    dlg.OnInitDialog();
    RMsgBoxRecorder rec;
    // The dialog is never run, so its result is still Rejected, the value a QDialog starts with.
    // It changes only when OnOK() accepts.
    dlg.OnOK();
    EXPECT_EQ(rec.Texts(), QStringList{"You must enter a name for the configuration"});
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.m_pCombo->setEditText("Mine");
    // Queued before OnOK(), which asks its question and needs the answer during the call.
    rec.QueueAnswer(IDNO);
    dlg.OnOK();
    EXPECT_EQ(rec.Texts().last(), "Override the existing configuration for \"Mine\"?");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    rec.QueueAnswer(IDYES);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nChosen, 0);
}

TEST_F(GridTest, OneCopiedCellFillsAThreeByFourSelectionAndUndoRestoresIt)
{
    grid->SetFocusCell(FNote, 2, -1);
    grid->ShowCopyCell();
    EXPECT_TRUE(grid->IsCopyRangeShown());
    // Columns and records are counted inclusively: 0 to 3 and 5 to 7 make twelve cells.
    grid->SetSelectedRange({0, 5, 3, 7});  // 4 columns x 3 records
    grid->m_bSelActive = 1;
    RGridRange target;
    ASSERT_TRUE(grid->GetPasteTarget(&target));
    EXPECT_EQ(target, (RGridRange{0, 5, 3, 7}));
    const Table before = table;
    RMsgBoxRecorder rec;
    grid->Paste();
    // The quantity column is a number: those three cells are of another type.
    EXPECT_EQ(rec.Texts(), QStringList{"   9 Cells pasted successfully\n   3 Cells had different types"});
    for (int r = 5; r <= 7; ++r) {
        for (int f : {FName, FCode, FNote})
            EXPECT_EQ(Cell(r, f), "note 2");
        EXPECT_EQ(Cell(r, FQty), before.rows[size_t(r)][FQty]);
    }
    // A text-only target takes all twelve.
    rec.Clear();
    int fcol = -1;
    int frow = -1;
    // The focus is taken off its cell before the layout is replaced and put back afterwards, since
    // the cells follow the displayed columns.
    grid->DropFocus(fcol, frow);
    grid->ParseColDsp("16;0;100;1;100;3;100;0;100");
    grid->RestoreFocus(fcol, frow);
    // Displayed column 2 now shows field 3, the note, so the source is again "note 2".
    grid->SetFocusCell(2, 2, -1);
    grid->ShowCopyCell();
    grid->SetSelectedRange({0, 20, 3, 22});
    grid->m_bSelActive = 1;
    const Table beforeAll = table;
    grid->Paste();
    EXPECT_TRUE(rec.Texts().isEmpty());
    int filled = 0;
    for (int r = 20; r <= 22; ++r) {
        for (int f : {FName, FCode, FNote})
            filled += Cell(r, f) == "note 2";
    }
    EXPECT_EQ(filled, 9);  // four columns over three distinct fields: twelve cells pasted
    EXPECT_EQ(static_cast<CRGridActPaste*>(grid->GetLastAction())->GetCounts().pasted, 12);
    // Undo runs backwards: the first call takes back the second paste, and the second call
    // restores the table from before either paste and leaves no action.
    grid->UndoLastAction();
    EXPECT_EQ(table.rows, beforeAll.rows);
    grid->UndoLastAction();
    EXPECT_EQ(table.rows, before.rows);
    EXPECT_EQ(grid->GetLastAction(), nullptr);
}

TEST_F(GridTest, PastingTextIntoANumberColumnReportsEveryCellAsOfAnotherType)
{
    grid->SetFocusCell(FName, 0, -1);
    grid->ShowCopyCell();
    // Records 10 to 21 make twelve cells. The report pads its counts to four characters.
    grid->SetSelectedRange({FQty, 10, FQty, 21});
    grid->m_bSelActive = 1;
    const Table before = table;
    RMsgBoxRecorder rec;
    grid->Paste();
    EXPECT_EQ(rec.Texts(), QStringList{"   0 Cells pasted successfully\n  12 Cells had different types"});
    EXPECT_EQ(table.rows, before.rows);
}

TEST_F(GridTest, PasteTargetsFitTheCopyRangeOrAreRefused)
{
    grid->SetFocusCell(0, 0, -1);
    grid->SetSelectedRange({0, 0, 1, 0});
    grid->m_bSelActive = 1;
    // Showing the copy range also ends the selection, so each case below has to activate its own.
    grid->ShowCopyRange(true);  // two columns of one record
    EXPECT_EQ(grid->GetCopyRange(), (RGridRange{0, 0, 1, 0}));
    EXPECT_FALSE(grid->m_bSelActive);
    struct Case {
        RGridRange selection;
        bool fits;
        RGridRange target;
    } cases[] = {
        {{2, 4, 2, 4}, true, {2, 4, 3, 4}},   // one cell grows to two columns
        {{3, 4, 3, 6}, true, {3, 4, 3, 6}},   // at the last column only the cell itself
        {{0, 4, 2, 4}, false, {}},            // three columns for two
        {{0, 4, 1, 9}, true, {0, 4, 1, 9}},   // one source row fills every target row
    };
    for (const Case& c : cases) {
        grid->SetSelectedRange(c.selection);
        grid->m_bSelActive = 1;
        RGridRange t;
        EXPECT_EQ(grid->GetPasteTarget(&t), c.fits);
        // A refused target is not looked at.
        if (c.fits) {
            EXPECT_EQ(t.firstCol, c.target.firstCol);
            EXPECT_EQ(t.lastCol, c.target.lastCol);
            EXPECT_EQ(t.lastRec, c.target.lastRec);
        }
    }
}

TEST_F(GridTest, ShiftClicksSelectCellsAndCopyingWritesTabbedText)
{
    grid->SetFocusCell(0, 1, -1);
    grid->CalcGeometry();
    // The focused cell is the anchor and the clicked cell the opposite corner, so the selection
    // covers columns 0 to 1 and records 1 to 3.
    const QPoint target = Centre(grid->GetCellElem(1, 3));
    Click(root, target, Qt::ShiftModifier);
    RGridRange r;
    ASSERT_TRUE(grid->GetSelectedRange(r));
    EXPECT_EQ(r, (RGridRange{0, 1, 1, 3}));
    CRCsvClip csv(true);
    grid->m_bCopyHeadings = 1;
    grid->CopySelectionToCsv(csv);
    // One arg() call with six texts replaces them in a single pass, so a cell text holding a
    // percent sign could not disturb the others. Each line ends with CR LF, the last one too.
    EXPECT_EQ(csv.GetText(), QStringLiteral("Name\tCode\r\n%1\t%2\r\n%3\t%4\r\n%5\t%6\r\n")
                                 .arg(Cell(1, 0), Cell(1, 1), Cell(2, 0), Cell(2, 1), Cell(3, 0), Cell(3, 1)));
    // Shift-click on the focused cell itself ends the selection.
    Click(root, Centre(grid->GetCellElem(0, 1)), Qt::ShiftModifier);
    EXPECT_FALSE(grid->GetSelectedRange(r));
}

TEST_F(GridTest, RowHeaderClicksMarkRecords)
{
    grid->m_nSelMode = CRGuiGrid::SelRecords;
    grid->CalcGeometry();
    // A point five pixels inside the left edge, halfway down the row, which falls on the row
    // header.
    auto header = [&](int row) {
        const RECT rr = grid->GetRow(row)->GetRect();
        return QPoint(rr.left + 5, (rr.top + rr.bottom) / 2);
    };
    // The marks go from {2} to {2, 3, 4, 5} with Shift and to {2, 4, 5} with Ctrl. The plain click
    // on 7 then replaces them all.
    Click(root, header(2));
    EXPECT_TRUE(mgr->IsMarked(2));
    Click(root, header(5), Qt::ShiftModifier);
    EXPECT_EQ(mgr->CountMarked(), 4);
    Click(root, header(3), Qt::ControlModifier);
    EXPECT_FALSE(mgr->IsMarked(3));
    EXPECT_EQ(mgr->CountMarked(), 3);
    Click(root, header(7));
    EXPECT_EQ(mgr->CountMarked(), 1);
    // Ctrl-click on the only marked record ends the record selection.
    Click(root, header(7), Qt::ControlModifier);
    EXPECT_EQ(mgr->CountMarked(), 0);
    EXPECT_FALSE(grid->m_bSelActive);
}

TEST_F(GridTest, DeletingARowKeepsTheFocusOnItsRecord)
{
    grid->SetFocusCell(1, 6, -1);
    // Read before the delete, because record 7 becomes record 6 with it.
    const QString next = Cell(7, FCode);
    grid->DeleteRow(6);
    EXPECT_EQ(table.rows.size(), 999u);
    EXPECT_EQ(grid->GetFocusRow(), 6);
    EXPECT_EQ(root->GetFocusElem()->GetText(1), next);
    // Deleting a row above the focus moves the focused record up by one, so the focus must go from
    // row 9 to row 8.
    grid->SetFocusCell(1, 9, -1);
    grid->DeleteRow(2);
    EXPECT_EQ(grid->GetFocusRow(), 8);
}

TEST_F(GridTest, AScreenshotLooksLikeADesktopGrid)
{
    window.resize(520, 300);
    root->setGeometry(0, 0, 520, 300);
    root->Relayout();
    grid->SetFocusCell(1, 2, -1);
    grid->SetSelectedRange({2, 4, 3, 6});
    grid->m_bSelActive = 1;
    root->repaint();
    const QImage shot = root->grab().toImage();
    const QString out = QDir::temp().filePath("grid.png");
    ASSERT_TRUE(shot.save(out));
    // When the variable names a directory a second copy is kept there. Whether that copy could be
    // written does not affect the case.
    if (const QByteArray keep = qgetenv("VRNO_SHOT_DIR"); !keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep) + "/grid.png");
    // The heading band and the grid lines carry the palette's colours.
    grid->CalcGeometry();
    // The band reaches over the column of the vertical scroll bar. Element coordinates serve as
    // image pixels here, which holds at a device pixel ratio of 1.
    const QColor band = shot.pixelColor(grid->m_rcVScroll.left + 2, grid->m_rcHeading.top + 3);
    EXPECT_EQ(band, QColor(228, 236, 247));
    const RECT row0 = grid->GetRow(0)->GetRect();
    // The bottom of a RECT lies just outside it, so this pixel is on the grid line under the row.
    EXPECT_EQ(shot.pixelColor(row0.left + 200, row0.bottom), QColor(208, 215, 229));
}
