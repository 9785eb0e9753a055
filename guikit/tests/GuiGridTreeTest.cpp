// The grid tree: shown nodes in a flat list, sorted insertion, expanding and collapsing through
// the tree column's notification, the line codes of the tree column and nodes nested deeper
// than the line table.
#include "GuiTestUtil.h"

#include "guikit/GuiGrid.h"
#include "guikit/GuiGridTree.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Holds its children as bare keys; the fixture's Toggle turns them into nodes when the node is
// expanded, so a collapsed node takes up a single record in the manager.
class Node : public CRGridTreeNode {
public:
    explicit Node(QString key, std::vector<QString> kids = {}) : m_key(std::move(key)), m_kids(std::move(kids))
    {
        // A node without keys is a leaf. The flag is set here, before any child node exists,
        // because the tree cell must offer an expand box for a node that is still collapsed.
        m_bHasChildren = m_kids.empty() ? 0 : 1;
    }

    bool CanDelete(QString& message) override { return true; }
    bool GetCellText(int, QString&, int) override { return false; }
    int GetMaxLength(int) override { return 20; }
    int OnCellStored(int, int) override { return 1; }
    void GetCellValue(int, QString& text, CRGui*) override { text = m_value; }
    // The text kept differs on purpose from the text typed: "abc" becomes "ABC" in both m_value
    // and stored, so a test can tell whether the cell takes back what its node made of the input.
    bool PutCellText(int, const QString& text, int, QString& stored) override
    {
        m_value = text;
        stored = text.toUpper();
        m_value = stored;
        return true;
    }
    void GetSortKey(QString& key) override { key = m_key; }
    void DrawCellBitmap(QPainter&, const RECT&, int) override {}
    void DrawIcon(QPainter& p, const RECT& r) override { p.fillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, Qt::darkYellow); }
    void GetDisplayText(QString& text) override { text = m_key; }
    bool DeleteData() override { return true; }
    // Must run before the first child is inserted. The manager counts children in m_nChildren as
    // they come and go, so resetting it afterwards would lose those already counted.
    void BeginChildren() override
    {
        m_bExpanded = 1;
        m_nChildren = 0;
    }

    QString m_key;
    QString m_value;
    std::vector<QString> m_kids;
};

class GridTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        grid = root->AddNew<CRGuiGrid>();
        auto col = std::make_unique<CRGuiNodeCol>();
        grid->AddColumn("Item", std::move(col));
        auto edit = std::make_unique<CRGuiEditGTree>();
        edit->m_strName = "Value";
        grid->AddColumn("Value", std::move(edit));
        auto m = std::make_unique<CRGuiGRecMgrGTree>();
        // The plain pointer is taken while the unique_ptr still holds the manager; SetRecMgr below
        // takes the ownership and leaves m empty.
        mgr = m.get();
        auto top = std::make_unique<Node>("Project", std::vector<QString>{"walls", "Doors"});
        mgr->AppendNode(std::move(top));
        grid->SetRecMgr(std::move(m));
        root->setGeometry(0, 0, 400, 300);
        root->Relayout();
        ShowActive(&window);
    }

    CRGuiNodeCol* TreeCell(int row) const { return static_cast<CRGuiNodeCol*>(grid->GetCellElem(0, row)); }

    // What the tree's owner does with the toggle request.
    void Toggle(int record)
    {
        auto* node = static_cast<Node*>(mgr->GetNode(record));
        if (node->IsExpanded()) {
            mgr->RemoveDescendants(record);
            node->m_bExpanded = 0;
            node->m_nChildren = 0;
        } else {
            // Opens the node and zeroes its child count; each insertion below then finds its own
            // place by sort key, so the order of m_kids does not matter.
            node->BeginChildren();
            for (const QString& k : node->m_kids)
                mgr->InsertChildSorted(record, std::make_unique<Node>(k));
        }
        // Rebuild wants a row of the grid, not a record. With the top index at 3, record 5 is row
        // 2.
        grid->Rebuild(record - grid->GetTopIndex());
    }

    void ServeToggles()
    {
        // The click or key only sends a notification, so pending events must be delivered before
        // the notes are read.
        Flush();
        for (const auto& [code, arg] : window.notes) {
            if (code == CRGuiGrid::CodeToggleNode)
                Toggle(int(arg));
        }
        // Without this the next call would serve the same request again and undo the toggle.
        window.Clear();
    }

    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiGrid* grid = nullptr;
    CRGuiGRecMgrGTree* mgr = nullptr;
};

}  // namespace

TEST(GridTreeFields, NamesAndQuantityGroups)
{
    EXPECT_EQ(CRGuiGRecMgrGTree::GetFieldId("BrkdnCode"), 1);
    EXPECT_EQ(CRGuiGRecMgrGTree::GetFieldId("Value4"), 27);
    EXPECT_EQ(CRGuiGRecMgrGTree::GetFieldId("Nothing"), 0);
    // Starts as true so that the first call has to write false itself for the check to pass.
    bool value = true;
    EXPECT_EQ(QtyFieldGroup(12, &value), 0);
    EXPECT_FALSE(value);
    EXPECT_EQ(QtyFieldGroup(19, &value), 1);
    EXPECT_TRUE(value);
    EXPECT_EQ(QtyFieldGroup(27, &value), 3);
    // 11 and 28 lie just outside the ids that belong to a group, on either side; both give -1, and
    // the flag pointer may be null there.
    EXPECT_EQ(QtyFieldGroup(11, &value), -1);
    EXPECT_EQ(QtyFieldGroup(28, nullptr), -1);
}

TEST_F(GridTreeTest, ExpandBoxTogglesTheChildrenInByteOrder)
{
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(TreeCell(0)->m_nExpand, 1);
    const RECT box = TreeCell(0)->GetExpandBoxRect();
    Click(root, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    ServeToggles();
    ASSERT_EQ(mgr->GetRecordCount(), 3);
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(TreeCell(0)->m_nExpand, 2);
    EXPECT_EQ(TreeCell(0)->m_bLoaded, 1);
    // "Doors" sorts before "walls" (byte order: capitals first).
    EXPECT_EQ(TreeCell(1)->GetText(1), "Doors");
    EXPECT_EQ(TreeCell(2)->GetText(1), "walls");
    // A child of the top node has level 0 and its own line code in m_lines[0]: a tee while a
    // sibling follows, an elbow for the last one.
    EXPECT_EQ(TreeCell(1)->m_lines[0], CRGuiNodeCol::LineTee);
    EXPECT_EQ(TreeCell(2)->m_lines[0], CRGuiNodeCol::LineElbow);
    EXPECT_EQ(mgr->FindParentIndex(2), 0);

    // A later sibling turns the last child's elbow into a tee.
    mgr->InsertChildSorted(0, std::make_unique<Node>("x-ray"));
    // The cells hold copies of the line codes, so the grid has to be rebuilt before the new
    // sibling shows in them.
    grid->Rebuild(0);
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(TreeCell(2)->m_lines[0], CRGuiNodeCol::LineTee);
    EXPECT_EQ(TreeCell(3)->m_lines[0], CRGuiNodeCol::LineElbow);
    // m_nIndex counts among siblings from 0, while the record number counts the whole flat list:
    // record 3 is child 2 of the top node.
    EXPECT_EQ(mgr->GetNode(3)->m_nIndex, 2);
    // Equal keys go after the existing ones.
    mgr->InsertChildSorted(0, std::make_unique<Node>("Doors"));
    EXPECT_EQ(mgr->GetNode(2)->m_nIndex, 1);
    EXPECT_EQ(static_cast<Node*>(mgr->GetNode(2))->m_key, "Doors");
    // Takes the second "Doors" out again, which leaves Doors, walls and x-ray at records 1 to 3.
    mgr->RemoveNode(2);

    // Removing the middle of three renumbers the third, which keeps its elbow.
    mgr->RemoveNode(2);
    grid->Rebuild(0);
    EXPECT_EQ(mgr->GetNode(2)->m_nIndex, 1);
    EXPECT_EQ(mgr->GetNode(0)->m_nChildren, 2);
    EXPECT_EQ(TreeCell(2)->m_lines[0], CRGuiNodeCol::LineElbow);

    // Enter on the top node collapses it again.
    grid->SetFocusCell(0, 0, -1);
    // Enter sends the same notification as the expand box, so ServeToggles handles both.
    Key(root, Qt::Key_Return);
    ServeToggles();
    EXPECT_EQ(mgr->GetRecordCount(), 1);
    EXPECT_EQ(TreeCell(0)->m_nExpand, 1);
}

TEST_F(GridTreeTest, EditCellsStoreThroughTheirNode)
{
    Toggle(0);
    grid->SetFocusCell(1, 1, -1);
    auto* edit = static_cast<CRGuiEditGTree*>(grid->GetCellElem(1, 1));
    QString message;
    // The text passes through the node's PutCellText, and the cell then shows the upper-case text
    // that came back, not the one typed.
    ASSERT_TRUE(edit->StoreText("abc", message));
    EXPECT_EQ(edit->GetText(0), "ABC");
    EXPECT_EQ(static_cast<Node*>(mgr->GetNode(1))->m_value, "ABC");
    EXPECT_EQ(edit->GetMaxLength(), 20);
    EXPECT_EQ(edit->m_nField, 15);
}

TEST_F(GridTreeTest, NodesDeeperThanTheLineTableAreClamped)
{
    // A chain of 24 levels below the top node.
    int parent = 0;
    static_cast<Node*>(mgr->GetNode(0))->BeginChildren();
    for (int level = 0; level < 24; ++level) {
        auto child = std::make_unique<Node>(QStringLiteral("L%1").arg(level));
        // These nodes get their children by hand, not from keys, so the constructor has marked
        // them as leaves.
        child->m_bHasChildren = 1;
        // The returned record number becomes the parent of the next round, which makes each node
        // one level deeper.
        parent = mgr->InsertChildSorted(parent, std::move(child));
        static_cast<Node*>(mgr->GetNode(parent))->BeginChildren();
    }
    mgr->InsertChildSorted(parent, std::make_unique<Node>("leaf"));
    ASSERT_EQ(mgr->GetNode(mgr->GetRecordCount() - 1)->m_nLevel, 24);
    // The checks reach nine rows above the last one, so the window must be tall enough to show at
    // least ten rows.
    root->setGeometry(0, 0, 400, 800);
    root->Relayout();
    grid->SetFocusCell(0, mgr->GetRecordCount() - 1, -1);
    grid->Rebuild(grid->GetFocusRow());
    const int last = grid->GetRowCount() - 1;
    CRGuiNodeCol* deep = TreeCell(last);
    EXPECT_EQ(deep->m_nLevel, 24);
    EXPECT_EQ(deep->GetText(1), "leaf");
    // Level 24 has no entry in the table. Each node above is an only child, so no sibling's line
    // runs through this row and all entries stay empty.
    for (int l = 0; l < CRGuiNodeCol::LineLevels; ++l)
        EXPECT_EQ(deep->m_lines[l], CRGuiNodeCol::LineNone) << l;
    // The chain has one row per level, so nine rows above level 24 is level 15, which still has
    // its own entry.
    CRGuiNodeCol* level15 = TreeCell(last - 9);
    EXPECT_EQ(level15->m_nLevel, 15);
    EXPECT_EQ(level15->m_lines[15], CRGuiNodeCol::LineElbow);
    // Painting the deep rows stays inside the table.
    const QImage shot = root->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}
