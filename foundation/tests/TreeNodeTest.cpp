// Generic tree: building from paths, sorted inserts, three-state checks and walks.
#include "foundation/TreeNode.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each item gets its position as kind, an empty name, no data and the given text as path. The
// empty name lets the tests see which name the tree itself assigns.
CRTreeItemArray Items(std::initializer_list<const char*> paths)
{
    CRTreeItemArray items;
    int kind = 0;
    for (const char* p : paths)
        items.push_back(std::make_unique<CRTreeItem>(kind++, QString(), nullptr, QString::fromUtf8(p)));
    return items;
}

// The tree as indented lines: "[node]" for nodes, item names for items.
class Dump : public CRTreeWalk {
public:
    // A null item means the visit is for the node itself. Each depth adds two spaces and an item
    // two more, so an item directly in a depth 1 folder is indented by four. Returning 1 keeps the
    // walk going.
    int Visit(CRTreeNode& node, CRTreeItem* item, int depth, int index) override
    {
        const QString indent(depth * 2, u' ');
        lines << (item ? indent + QStringLiteral("  ") + item->name
                       : indent + u'[' + node.name + u']');
        return 1;
    }
    QStringList lines;
};

// Puts line feeds between the lines and none at the end, which is the form DumpOf returns, so that
// the two can be compared directly.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* l : lines)
        out += (out.empty() ? "" : "\n") + std::string(l);
    return out;
}

std::string DumpOf(CRTreeNode& node)
{
    Dump dump;
    node.Walk(dump);
    return dump.lines.join(u'\n').toStdString();
}

}  // namespace

TEST(TreeNode, BuildFromPathsNestsFoldersAndNamesItemsByTheirFile)
{
    CRTreeItemArray items = Items({"B\\z", "A\\y", "A\\x"});
    // Item 0 is the one at B\z. A name that is already set wins over the file name, so the dump
    // shows Zed and not z.
    items[0]->name = QStringLiteral("Zed");
    CRTreeNode root;
    root.name = QStringLiteral("stale");
    root.BuildFromPaths(items);
    // The build moves the items into the tree and leaves the array empty. The root's old name is
    // replaced as well, hence the bare brackets in the dump.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(DumpOf(root), Lines({"[]", "  [A]", "    x", "    y", "  [B]", "    Zed"}));
}

TEST(TreeNode, BuildFromPathsKeepsDrivesAndRootsAsFolders)
{
    CRTreeItemArray items = Items({"C:\\plans\\a.tif", "C:\\b.tif", "/home/p/c.pdf"});
    CRTreeNode root;
    root.BuildFromPaths(items);
    // Both slash styles split a path, and the leading slash becomes a folder of its own. Within a
    // folder the items come before the subfolders, so b.tif is listed ahead of plans.
    EXPECT_EQ(DumpOf(root), Lines({"[]", "  [/]", "    [home]", "      [p]", "        c.pdf",
                                   "  [C:]", "    b.tif", "    [plans]", "      a.tif"}));
}

TEST(TreeNode, BuildFromItemsTakesTheCommonFirstFolderAsRoot)
{
    // All three paths start with P, so P becomes the root's name and only the rest turns into
    // children. Unlike in BuildFromPaths, the last part is a folder too: P/1/a gives folder a
    // inside folder 1.
    CRTreeItemArray items = Items({"P/2/b", "P/1/a", "P/1"});
    CRTreeNode root;
    root.BuildFromItems(items, u'/');
    EXPECT_EQ(root.name, QStringLiteral("P"));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->name, QStringLiteral("1"));
    EXPECT_EQ(root.children[1]->name, QStringLiteral("2"));
    // A path names the item's own folder.
    ASSERT_EQ(root.children[0]->items.size(), 1u);
    // The item keeps its full path although the root took over the first part.
    EXPECT_EQ(root.children[0]->items[0]->path, QStringLiteral("P/1"));
    ASSERT_EQ(root.children[0]->children.size(), 1u);
    EXPECT_EQ(root.children[0]->children[0]->name, QStringLiteral("a"));
}

TEST(TreeNode, BuildFromItemsWithoutACommonRootLosesNoItem)
{
    // The tops field is the expected number of the root's direct children.
    struct Case { std::initializer_list<const char*> paths; const char* root; size_t tops; };
    const Case cases[] = {
        {{"a|x", "b|y"}, "", 2},
        // "P!x" sorts between "P" and "P|z" but does not lie in P.
        {{"P", "P!x", "P|z"}, "", 3},
        {{"Job|Walls", "Job|Floors|Level 1", "Job"}, "Job", 2},
        {{"|a", "|b"}, "", 2},
    };
    // The second row expects three tops although P and P|z share their first folder. In the third
    // row the item with path Job lies in the root itself, so only Walls and Floors count as tops.
    for (const Case& c : cases) {
        CRTreeItemArray items = Items(c.paths);
        CRTreeNode root;
        root.BuildFromItems(items, u'|');
        std::vector<CRTreeItem*> all;
        root.CollectItems(all);
        // Collecting from the root finds each item wherever it was placed, so a lost or doubled
        // one changes the count.
        EXPECT_EQ(all.size(), c.paths.size()) << *c.paths.begin();
        EXPECT_EQ(root.name, QString::fromUtf8(c.root)) << *c.paths.begin();
        EXPECT_EQ(root.children.size(), c.tops) << *c.paths.begin();
    }
}

TEST(TreeNode, InsertSortedIgnoresCaseAndPutsEqualPathsAfter)
{
    CRTreeItemArray items;
    int tag[4];
    InsertTreeItemSorted(items, QStringLiteral("b"), &tag[0], 0, QStringLiteral("b"));
    InsertTreeItemSorted(items, QStringLiteral("A"), &tag[1], 0, QStringLiteral("A"));
    InsertTreeItemSorted(items, QStringLiteral("c"), &tag[2], 0, QStringLiteral("c"));
    // B equals the existing b when case is ignored, so it goes after it. Its name B2 tells the two
    // apart in the list.
    CRTreeItem* made = InsertTreeItemSorted(items, QStringLiteral("B"), &tag[3], 7, QStringLiteral("B2"));
    EXPECT_EQ(made->kind, 7);
    EXPECT_EQ(made->data, &tag[3]);
    QStringList names;
    for (const auto& i : items)
        names << i->name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B2"), QStringLiteral("c")}));

    // The full sort does not keep the insertion order of these two: B2 now comes before b.
    SortTreeItems(items);
    names.clear();
    for (const auto& i : items)
        names << i->name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B2"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(TreeNode, CheckStatesCountFixedItemsOnlyWhenChecked)
{
    struct Case { std::vector<std::pair<int, int>> items; int state; };  // {checked, fixed}
    const Case cases[] = {
        {{{0, 1}, {0, 1}}, CRTreeNode::Unchecked},
        {{{1, 0}, {0, 1}}, CRTreeNode::Checked},
        {{{1, 0}, {0, 0}}, CRTreeNode::Mixed},
        {{{1, 1}, {1, 0}}, CRTreeNode::Checked},
        {{}, CRTreeNode::Unchecked},
    };
    // A fixed item that is unchecked is left out of the count, so one checked item beside it still
    // gives Checked, while a free unchecked item gives Mixed. A checked fixed item counts like any
    // other. With nothing left to count the state is Unchecked.
    for (const Case& c : cases) {
        CRTreeNode node;
        for (auto [checked, fixed] : c.items) {
            node.items.push_back(std::make_unique<CRTreeItem>(0, QString(), nullptr, QString()));
            node.items.back()->checked = checked;
            node.items.back()->fixed = fixed;
        }
        EXPECT_EQ(node.UpdateCheckState(), c.state);
        EXPECT_EQ(node.check, c.state);
    }
}

TEST(TreeNode, ChildStatesMakeTheParentMixedAndToggleChecksAllButFixed)
{
    CRTreeItemArray items = Items({"a\\1", "a\\2", "b\\3"});
    CRTreeNode root;
    root.BuildFromPaths(items);
    CRTreeNode& a = *root.children[0];
    CRTreeNode& b = *root.children[1];
    a.items[0]->checked = 1;
    a.items[1]->fixed = 1;
    // In a, item 1 is checked and item 2 is fixed and unchecked, so a counts as Checked. With b
    // Unchecked the root is Mixed. The call on the root also refreshes the state stored in each
    // child.
    EXPECT_EQ(root.UpdateCheckState(), CRTreeNode::Mixed);
    EXPECT_EQ(a.check, CRTreeNode::Checked);
    EXPECT_EQ(b.check, CRTreeNode::Unchecked);

    // From Mixed the toggle checks everything except fixed items; from Checked, as in the next
    // call, it unchecks.
    root.ToggleCheck();
    EXPECT_EQ(b.items[0]->checked, 1);
    EXPECT_EQ(a.items[1]->checked, 0);
    EXPECT_EQ(root.UpdateCheckState(), CRTreeNode::Checked);

    root.ToggleCheck();
    EXPECT_EQ(root.UpdateCheckState(), CRTreeNode::Unchecked);
    EXPECT_EQ(a.items[0]->checked, 0);

    // Toggling a single item ignores its fixed mark; only the toggle of a whole node respects it.
    a.items[1]->Toggle();
    EXPECT_EQ(a.items[1]->checked, 1);
}

TEST(TreeNode, WalkStopsEverywhereAtTheFirstZero)
{
    CRTreeItemArray items = Items({"a\\1", "a\\2", "b\\3"});
    CRTreeNode root;
    root.BuildFromPaths(items);

    struct StopAtFirstItem : CRTreeWalk {
        int Visit(CRTreeNode&, CRTreeItem* item, int depth, int index) override
        {
            ++visits;
            seen.emplace_back(depth, index);
            // Nodes return 1 and let the walk go on; the first item returns 0 and ends it.
            return item ? 0 : 1;
        }
        int visits = 0;
        std::vector<std::pair<int, int>> seen;
    } stop;
    EXPECT_EQ(root.Walk(stop), 0);
    // The root, node a, and a's first item: nothing after.
    EXPECT_EQ(stop.visits, 3);
    // The pairs are depth and index. An item has the depth of its node, and its index starts at 0
    // within that node, so node a and its first item give the same pair.
    EXPECT_EQ(stop.seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 0}}));
}

TEST(TreeNode, ClearAndMoveChildren)
{
    CRTreeItemArray items = Items({"a\\1", "b\\2"});
    CRTreeNode root;
    root.BuildFromPaths(items);
    root.userValue = 4;
    CRTreeNode other;
    root.MoveChildrenTo(other);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(other.children.size(), 2u);
    // The moved nodes now belong to other, so clearing it destroys them; root is already empty.
    other.Clear();
    EXPECT_TRUE(other.children.empty());
    root.Clear();
    EXPECT_EQ(root.userValue, 0);

    CRTreeItemArray none;
    root.name = QStringLiteral("kept");
    // An empty array leaves the root's name alone, whereas a build with items replaces it.
    root.BuildFromPaths(none);
    EXPECT_EQ(root.name, QStringLiteral("kept"));
}
