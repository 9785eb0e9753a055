// Lists and their rows: scrolling by rows with the bar's geometry, the wheel, selection boxes and
// ranges, tree rows that expand and collapse, divider drags and saved column shares.
#include "GuiTestUtil.h"

#include "foundation/SbvPrefs.h"
#include "foundation/TreeNode.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiScroll.h"
#include "guikit/GuiSkinElems.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// A list of 100 selectable rows sized to show 10 of them, with the arrows of its bar chosen so
// that the track is 180 pixels long.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        list = root->AddNew<CRGuiList>();
        for (int i = 0; i < 100; ++i)
            rows.push_back(static_cast<CRGuiLRowSel*>(
                list->AddChild(std::make_unique<CRGuiLRowSel>(QStringLiteral("Row %1").arg(i), nullptr, false))));
        root->setGeometry(0, 0, 300, 400);
        // A first layout, needed only to learn the row height from which the real window height is
        // worked out.
        root->Relayout();
        const int rowHeight = list->m_nRowHeight;
        int height = root->GetTextHeight() + 10 * rowHeight;
        // The bar runs from below the heading to the bottom: height - text height - 2 pixels.
        if ((height - root->GetTextHeight() - 2 - 180) % 2)
            ++height;
        // What the track does not use is split between the two arrows. With rows of 20 pixels the
        // bar is 200 - 2 = 198 long, 18 are left over, and each arrow gets 9.
        root->m_nVScrollArrow = (height - root->GetTextHeight() - 2 - 180) / 2;
        root->setGeometry(0, 0, 300, height);
        // The height and the arrow size have both changed since the first layout, so the bar and
        // the visible rows must be computed again.
        root->Relayout();
        ShowActive(&window);
        root->repaint();
    }

    QPoint BoxCentre(const CRGuiLRowSel* row) const
    {
        // A row without an expand button has its selection box as child 0.
        const CRGui* box = row->GetChild(0);
        return Centre(box);
    }

    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiList* list = nullptr;
    std::vector<CRGuiLRowSel*> rows;
};

}  // namespace

TEST_F(ListTest, AHundredRowsShowTenAndTheBarMeasuresThemInRows)
{
    EXPECT_EQ(list->m_nVisRows, 10);
    EXPECT_EQ(list->m_bScrolling, 1);
    CRGuiVScroll* scroll = list->GetScroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->total, 100);
    EXPECT_EQ(scroll->page, 10);
    EXPECT_EQ(scroll->position, 0);
    const RScrollGeometry g = scroll->GetGeometry(root, list->m_rcScrollBar);
    EXPECT_EQ(g.trackEnd - g.trackStart, 180);
    // The track's 180 pixels stand for 100 rows, 1.8 pixels each, so a page of 10 rows gives a
    // thumb of 18.
    EXPECT_DOUBLE_EQ(g.scale, 1.8);
    EXPECT_EQ(g.thumbEnd - g.thumbStart, 18);
    // Rows above the top row lie above the body and are not painted.
    EXPECT_EQ(rows[0]->m_y, root->GetTextHeight() + 1);
    EXPECT_EQ(rows[1]->m_y - rows[0]->m_y, list->m_nRowHeight);
}

TEST_F(ListTest, DraggingTheThumbScrollsByRows)
{
    const RECT bar = list->m_rcScrollBar;
    const RScrollGeometry g = list->GetScroll()->GetGeometry(root, bar);
    const int x = (bar.left + bar.right) / 2;
    // Grips the thumb 2 pixels below its top; the drag keeps that distance, so the later pointer
    // positions include the same 2.
    Press(root, QPoint(x, g.thumbStart + 2));
    ASSERT_NE(root->GetMouseHandler(), nullptr);
    // Built by hand so that it carries the held left button, as a real drag does. The thumb's top
    // goes to 10 pixels below the track's start.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, g.trackStart + 10 + 2), root->mapToGlobal(QPointF(x, g.trackStart + 12)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root, &move);
    // 10 pixels at 1.8 per row are 5.56 rows, rounded to 6.
    EXPECT_EQ(list->GetScroll()->position, 6);
    // Row 6 belongs at 10.8 pixels but the pointer holds the thumb at 10, so it is drawn 1 pixel
    // higher. The release sets the offset back to 0 and the thumb settles on its row.
    EXPECT_EQ(list->GetScroll()->thumbOffset, -1);
    EXPECT_EQ(list->m_nTopRow, 6);
    Release(root, QPoint(x, g.trackStart + 12));
    EXPECT_EQ(list->m_nTopRow, 6);
    EXPECT_EQ(list->GetScroll()->thumbOffset, 0);
}

TEST_F(ListTest, AWheelTurnOfAPageMovesExactlyOnePage)
{
    // The setting belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const int saved = QApplication::wheelScrollLines();
    // Far more lines than the list shows, so the move is limited to one page of 10 rows.
    QApplication::setWheelScrollLines(10000);
    const QPointF at(50, 60);
    // An angle of 120 is one notch of the wheel, and a negative one turns towards the user, which
    // scrolls down.
    QWheelEvent down(at, root->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(root, &down);
    EXPECT_EQ(list->m_nTopRow, 10);
    // Two notches in one event still count as one page, 10 to 20, because the limit applies to the
    // whole event.
    QWheelEvent two(at, root->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(root, &two);
    EXPECT_EQ(list->m_nTopRow, 20);  // still one page per turn of the wheel
    QApplication::setWheelScrollLines(3);
    QWheelEvent up(at, root->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(root, &up);
    // With 3 lines to a notch the move is below the limit and is taken as it is: 20 - 3.
    EXPECT_EQ(list->m_nTopRow, 17);
    QApplication::setWheelScrollLines(saved);
}

TEST_F(ListTest, RemovingRowsPullsTheTopRowBack)
{
    list->SetTopRow(85, true);
    EXPECT_EQ(list->m_nTopRow, 85);
    for (int i = 0; i < 10; ++i)
        list->RemoveChild(list->GetCount() - 1);
    root->Relayout();
    // With 90 rows left and 10 shown, the last possible top row is 80, so 85 is pulled back.
    EXPECT_EQ(list->m_nTopRow, 80);
    while (list->GetCount() > 5)
        list->RemoveChild(0);
    root->Relayout();
    // Five rows fit into the ten places, so the bar goes and the list starts at its first row
    // again.
    EXPECT_EQ(list->m_bScrolling, 0);
    EXPECT_EQ(list->m_nTopRow, 0);
}

TEST_F(ListTest, TheFirstPressOnARowOnlyFocusesItAndTheNextSelectsIt)
{
    Click(root, BoxCentre(rows[2]));
    EXPECT_EQ(root->GetFocusElem(), rows[2]);
    // The box is armed only once its row holds the focus.
    EXPECT_FALSE(rows[2]->m_bSelected);
    // The row has the focus now, so the same click reaches the box and toggles it.
    Click(root, BoxCentre(rows[2]));
    EXPECT_TRUE(rows[2]->m_bSelected);
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(rows[2]->GetChild(0))->m_nImage, 4);
    Key(root, Qt::Key_Space);
    EXPECT_FALSE(rows[2]->m_bSelected);
    EXPECT_TRUE(window.Has(RGuiCode::ListFocus));
}

TEST_F(ListTest, AShiftToggleSetsEveryRowBetweenTheFocusAndTheClickedRow)
{
    rows[4]->m_bLocked = 1;
    rows[4]->SetSelected(false);
    // This row is the fixed end of the range that the Shift click will set.
    root->SetFocusElem(rows[1], false);
    Flush();
    // A Shift double click toggles the row under it and the range from the focus row.
    QTest::mouseDClick(root, Qt::LeftButton, Qt::ShiftModifier, Centre(rows[6]));
    Flush();
    for (int i = 0; i < 10; ++i) {
        // Rows 1 to 6 are set, ends included, apart from the locked row 4. Rows 0 and 7 to 9 show
        // that nothing outside the range is touched.
        const bool inRange = i >= 1 && i <= 6 && i != 4;
        EXPECT_EQ(rows[i]->m_bSelected != 0, inRange) << i;
    }
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(rows[4]->GetChild(0))->m_nImage, 62);
}

TEST_F(ListTest, RowsInsertedSortedKeepTheOrderOfEqualTexts)
{
    CRGuiList sorted;
    // The returned pointers are kept because the two "b" rows cannot be told apart by their texts.
    auto* b1 = CRGuiLRowSel::InsertSorted(std::make_unique<CRGuiLRowSel>("b", nullptr, false), sorted);
    CRGuiLRowSel::InsertSorted(std::make_unique<CRGuiLRowSel>("a", nullptr, false), sorted);
    auto* b2 = CRGuiLRowSel::InsertSorted(std::make_unique<CRGuiLRowSel>("b", nullptr, false), sorted);
    CRGuiLRowSel::InsertSorted(std::make_unique<CRGuiLRowSel>("B", nullptr, false), sorted);
    QStringList texts;
    for (int i = 0; i < sorted.GetCount(); ++i)
        texts << static_cast<CRGuiLRowSel*>(sorted.GetChild(i))->m_strText;
    // Capitals come first here, so the "B" inserted last still goes to the top, and both "b" rows
    // move down without changing places.
    EXPECT_EQ(texts, (QStringList{"B", "a", "b", "b"}));
    EXPECT_EQ(sorted.GetChild(2), b1);
    EXPECT_EQ(sorted.GetChild(3), b2);
}

namespace {

// A tree list: two branches with two items each, the first with a sub-branch.
class TreeListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto walls = std::make_unique<CRTreeNode>();
        walls->name = "Walls";
        auto inner = std::make_unique<CRTreeNode>();
        inner->name = "Inner";
        inner->items.push_back(std::make_unique<CRTreeItem>(0, "Gypsum", nullptr, "Walls/Inner"));
        // A finished child is moved into its parent and the local pointer is empty afterwards, so
        // everything inside it has to be in place by then.
        walls->children.push_back(std::move(inner));
        walls->items.push_back(std::make_unique<CRTreeItem>(0, "Brick", nullptr, "Walls"));
        walls->items.push_back(std::make_unique<CRTreeItem>(0, "Block", nullptr, "Walls"));
        auto floors = std::make_unique<CRTreeNode>();
        floors->name = "Floors";
        floors->items.push_back(std::make_unique<CRTreeItem>(0, "Tile", nullptr, "Floors"));
        auto fixed = std::make_unique<CRTreeItem>(0, "Slab", nullptr, "Floors");
        // The flag is set before the item is moved into the branch, while it can still be reached
        // through its own pointer.
        fixed->fixed = 1;
        floors->items.push_back(std::move(fixed));
        tree.children.push_back(std::move(walls));
        tree.children.push_back(std::move(floors));

        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 300, 400);
        list = root->AddNew<CRGuiList>();
        // Adds rows for the tree's direct children only; the deeper ones appear when a branch is
        // expanded.
        AddTreeRows(*list, &tree, 0, 0,
                    [](CRTreeNode* n, CRTreeItem* i, int level) -> std::unique_ptr<CRGuiLRowTree> {
                        return std::make_unique<CRGuiLRowTreeSel>(n, i, level);
                    },
                    0);
        root->Relayout();
        ShowActive(&window);
    }
    // The cast holds because the factory in SetUp makes rows of this kind, and the tests use it
    // for rows added by expanding as well.
    CRGuiLRowTreeSel* Row(int i) const { return static_cast<CRGuiLRowTreeSel*>(list->GetChild(i)); }
    // Writes each row's level as leading blanks, so one comparison checks texts, order and depth:
    // "  Gypsum" is at level 2.
    QStringList Texts() const
    {
        QStringList out;
        for (int i = 0; i < list->GetCount(); ++i)
            out << QString(Row(i)->m_nLevel, QLatin1Char(' ')) + Row(i)->GetRowText();
        return out;
    }
    CRTreeNode tree;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiList* list = nullptr;
};

}  // namespace

TEST_F(TreeListTest, TheExpandButtonAddsTheBranchsRowsAndRemovesThemAgain)
{
    EXPECT_EQ(Texts(), (QStringList{"Walls", "Floors"}));
    // Through the expand button of the first row.
    Click(root, Centre(Row(0)->GetChild(0)));
    EXPECT_EQ(Texts(), (QStringList{"Walls", " Inner", " Brick", " Block", "Floors"}));
    EXPECT_EQ(Row(0)->m_bExpanded, 1);
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(Row(0)->GetChild(0))->m_nImage, 27);
    // The new rows go directly below their own branch, so Gypsum stands between Inner and Brick.
    Row(1)->ToggleExpand();
    EXPECT_EQ(Texts(), (QStringList{"Walls", " Inner", "  Gypsum", " Brick", " Block", "Floors"}));
    // Collapsing keeps the focus on the same row when it lies below the branch.
    root->SetFocusElem(Row(5), false);
    Row(0)->ToggleExpand();
    EXPECT_EQ(Texts(), (QStringList{"Walls", "Floors"}));
    // The same Floors row as before: it was row 5 and moves up to row 1 when the four rows between
    // are gone.
    EXPECT_EQ(root->GetFocusElem(), Row(1));
}

TEST_F(TreeListTest, CollapsingABranchThatHoldsTheFocusLeavesNoFocus)
{
    Row(0)->ToggleExpand();
    // Row 2 is Brick, which the collapse removes. The root must let go of it, or its focus pointer
    // would refer to a deleted row.
    root->SetFocusElem(Row(2), false);
    Row(0)->ToggleExpand();
    EXPECT_EQ(root->GetFocusElem(), nullptr);
}

TEST_F(TreeListTest, ExpandAllStopsAtTheNextRowOfTheSameLevel)
{
    Row(0)->ExpandAll();
    EXPECT_EQ(Texts(), (QStringList{"Walls", " Inner", "  Gypsum", " Brick", " Block", "Floors"}));
    // Row 5 is Floors, on the level of Walls, where the expansion has to stop.
    EXPECT_EQ(Row(5)->m_bExpanded, 0);
}

TEST_F(TreeListTest, SelectionBoxesCheckItemsAndWholeBranches)
{
    Row(1)->ToggleExpand();  // Floors: Tile and the fixed Slab
    ASSERT_EQ(Texts(), (QStringList{"Walls", "Floors", " Tile", " Slab"}));
    // An item's row has no expand button, so its box is child 0; on a branch's row the button
    // comes first and the box is child 1.
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(Row(3)->GetChild(0))->m_nImage, 62);
    window.Clear();
    // Sends the command that the box itself would send, so neither the mouse nor an earlier focus
    // on the row is needed. Selecting also moves the focus there.
    Row(2)->OnNotify(RGuiCode::Command, CRGuiLRowSel::CmdSelect);
    Flush();
    // The tick is kept in the tree's item, not only in the row, so it outlasts rows that are
    // removed by collapsing.
    EXPECT_EQ(tree.children[1]->items[0]->checked, 1);
    EXPECT_TRUE(window.Has(RGuiCode::TreeSelChanged));
    EXPECT_EQ(root->GetFocusElem(), Row(2));
    // The owner recomputes the states and reloads: a fixed item counts for nothing, so the
    // branch shows checked; a branch with an unchecked sub-branch shows partly checked.
    tree.children[0]->items[0]->checked = 1;
    // Must come before the reload: it works out the branches' states from their items, and the
    // reload then brings them into the rows.
    tree.UpdateCheckState();
    list->Reload(0);
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(Row(1)->GetChild(1))->m_nImage, 4);
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(Row(0)->GetChild(1))->m_nImage, 44);
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(Row(2)->GetChild(0))->m_nImage, 4);
    // A fixed item's box changes nothing.
    Row(3)->OnNotify(RGuiCode::Command, CRGuiLRowSel::CmdSelect);
    EXPECT_EQ(tree.children[1]->items[1]->checked, 0);
}

TEST_F(TreeListTest, RowsAddedWithTheSortFlagsFollowTheirTextsIgnoringCase)
{
    CRTreeNode node;
    for (const char* name : {"delta", "Alpha", "charlie"})
        node.items.push_back(std::make_unique<CRTreeItem>(0, name, nullptr, ""));
    for (const char* name : {"zulu", "Echo"}) {
        auto child = std::make_unique<CRTreeNode>();
        child->name = name;
        node.children.push_back(std::move(child));
    }
    CRGuiList target;
    const RGuiRowFactory plain = [](CRTreeNode* n, CRTreeItem* i, int level) {
        return std::make_unique<CRGuiLRowTree>(n, i, level);
    };
    // Items and branches are sorted as two separate groups. The last flag puts the three items
    // ahead of Echo and zulu, where the rows of the fixture's tree show branches first.
    AddTreeRows(target, &node, 0, 0, plain, TREE_ITEMS_SORTED | TREE_NODES_SORTED | TREE_ITEMS_FIRST);
    QStringList texts;
    for (int i = 0; i < target.GetCount(); ++i)
        texts << static_cast<CRGuiLRowTree*>(target.GetChild(i))->GetRowText();
    EXPECT_EQ(texts, (QStringList{"Alpha", "charlie", "delta", "Echo", "zulu"}));
}

namespace {

class ColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 400, 200);
    }
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    // The application's own store, shared by all tests, so the tests below save under different
    // paths, DlgTest and DlgInp.
    CSbvPrefs& prefs = *GetAppPrefs();
    CRGuiCnfgPrefs cnfg;
};

}  // namespace

TEST_F(ColumnTest, MultiColumnSharesAreSavedAndRestoredAsThousandths)
{
    auto* list = root->AddNew<CRGuiListMC>(3);
    // A share is a column's left edge as a part of the text width, not its own width: the columns
    // start at 0, 0.4 and 0.7.
    list->SetColumn(0, JUSTIFY_LEFT, 0.0, "Name", false);
    list->SetColumn(1, JUSTIFY_RIGHT, 0.4, "Qty", true);
    list->SetColumn(2, JUSTIFY_LEFT, 0.7, "Unit", false);
    root->Relayout();
    // Adding 0.5 before the cut to int rounds to the nearest pixel: a width of 334 gives 133.6,
    // hence 134.
    EXPECT_EQ(list->GetColumn(1).left, int(list->m_nTextWidth * 0.4 + 0.5));
    // The last argument chooses the direction: true saves the state, false loads it.
    ExchangeStateTree(cnfg, *root, "DlgTest/Gui", true);
    QString stored;
    ASSERT_TRUE(prefs.ReadStr("DlgTest/Gui/Root/List/ColPcnt", stored));
    // Only the dividers that can move are saved; the first column starts at 0 and has no entry.
    EXPECT_EQ(stored, "400;700");

    prefs.WriteStr("DlgTest/Gui/Root/List/ColPcnt", "500;800");
    ExchangeStateTree(cnfg, *root, "DlgTest/Gui", false);
    EXPECT_DOUBLE_EQ(list->GetColumn(1).share, 0.5);
    EXPECT_DOUBLE_EQ(list->GetColumn(2).share, 0.8);
    // A value for the first divider only leaves the second alone.
    prefs.WriteStr("DlgTest/Gui/Root/List/ColPcnt", "450");
    ExchangeStateTree(cnfg, *root, "DlgTest/Gui", false);
    EXPECT_DOUBLE_EQ(list->GetColumn(1).share, 0.45);
    // Still the 0.8 from the restore before, not the 0.7 the column was created with.
    EXPECT_DOUBLE_EQ(list->GetColumn(2).share, 0.8);
}

TEST_F(ColumnTest, InputListSharesSurviveASaveAndARestore)
{
    auto* list = root->AddNew<CRGuiListInpUom>();
    list->m_dDescShare = 0.35;
    list->m_dUnitShare = 0.15;
    ExchangeStateTree(cnfg, *root, "DlgInp/Gui", true);
    // Moves both shares away from the saved values, so that the restore has something to bring
    // back.
    list->m_dDescShare = 0.6;
    list->m_dUnitShare = 0.3;
    ExchangeStateTree(cnfg, *root, "DlgInp/Gui", false);
    EXPECT_DOUBLE_EQ(list->m_dDescShare, 0.35);
    EXPECT_DOUBLE_EQ(list->m_dUnitShare, 0.15);
    QString stored;
    ASSERT_TRUE(prefs.ReadStr("DlgInp/Gui/Root/ListInp/Pcnt", stored));
    // This entry holds the description's share alone, in thousandths; the unit's share came back
    // as well, so it is kept apart from this text.
    EXPECT_EQ(stored, "350");
}

TEST_F(ColumnTest, TheInputListsDividerIsDraggedWithinItsLimits)
{
    auto* list = root->AddNew<CRGuiListInp>();
    // The row owns its value element and the list owns the row; the plain pointer is kept only to
    // look at the row later.
    auto* row = static_cast<CRGuiLRowInp*>(list->AddChild(std::make_unique<CRGuiLRowInp>(std::make_unique<CRGuiEditDSrc>())));
    row->m_strDesc = "Height";
    root->Relayout();
    ShowActive(&window);
    root->repaint();
    const int split = list->GetSplitX();
    const int y = list->m_rcHeading.top + 2;
    // The first case aims at the middle, and its share of -1 means that no exact value is
    // expected. The other two go to the window's edges and must stop at 0.1 and 0.9.
    const struct {
        int x;
        double share;
    } cases[] = {{list->m_rcHeading.left + list->m_nTextWidth / 2, -1}, {0, 0.1}, {399, 0.9}};
    for (const auto& c : cases) {
        // Read anew in each round, since the drag before has moved the divider.
        const int from = list->GetSplitX();
        // The pointer has to arrive over the divider first: that prepares the mouse handler which
        // the press then uses.
        Move(root, QPoint(from - 1, y));
        ASSERT_NE(root->GetMouseHandler(), nullptr);
        Press(root, QPoint(from - 1, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.x, y), root->mapToGlobal(QPointF(c.x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(root, &move);
        // The tracking line follows the divider inside the window; outside it there is none.
        const int line = c.x + 1 - root->m_nTextMargin;
        EXPECT_EQ(root->GetVTrackX(), line >= 0 && line < root->width() ? line : -1) << c.x;
        Release(root, QPoint(c.x, y));
        EXPECT_EQ(root->GetVTrackX(), -1);
        if (c.share > 0) {
            EXPECT_DOUBLE_EQ(list->m_dDescShare, c.share);
        } else {
            // Whole pixels and the grip's distance from the divider keep the share from being
            // exactly one half.
            EXPECT_NEAR(list->m_dDescShare, 0.5, 0.01);
        }
    }
    (void)split;
    // The row's value element follows the split.
    EXPECT_EQ(row->GetValue()->m_x - list->m_x, int(list->m_nTextWidth * list->m_dDescShare + 0.5) + 1);
}
