// Selection trees: filling from paths, clicks on icons with three-state folders, not-selectable
// items, collected paths; the path tree's chain of parts.
#include "guikit/GuiXTree.h"

#include <gtest/gtest.h>

namespace {

QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text)
{
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

TEST(XTreeSel, FoldersFollowTheirChildrenAndPathsAreCollected)
{
    CRXTreeSel tree;
    tree.FillFromPaths({"/jobs/a/plan1.tif", "/jobs/a/plan2.tif", "/jobs/a/plan3.tif|X", "/jobs/b/spec.pdf"}, true);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "/jobs");
    QTreeWidgetItem* plan3 = Find(tree, "plan3.tif");
    ASSERT_NE(plan3, nullptr);
    EXPECT_EQ(tree.GetItemImage(plan3), CRXTreeSel::Fixed);
    EXPECT_EQ(tree.GetSelPaths(), (QStringList{"/jobs/a/plan1.tif", "/jobs/a/plan2.tif", "/jobs/b/spec.pdf"}));

    // Unselecting one leaf makes its folder and the root partly selected.
    tree.ClickItem(Find(tree, "plan1.tif"));
    QTreeWidgetItem* a = Find(tree, "a");
    EXPECT_EQ(tree.GetSelState(a), CRXTreeSel::Partly);
    EXPECT_EQ(tree.GetSelState(tree.topLevelItem(0)), CRXTreeSel::Partly);
    EXPECT_EQ(tree.GetSelPaths(), (QStringList{"/jobs/a/plan2.tif", "/jobs/b/spec.pdf"}));
    // A partly selected folder's click selects everything below except the fixed leaf.
    tree.ClickItem(a);
    EXPECT_EQ(tree.GetItemImage(a), CRXTreeSel::FolderOn);
    EXPECT_EQ(tree.GetItemImage(plan3), CRXTreeSel::Fixed);
    EXPECT_EQ(tree.GetSelState(tree.topLevelItem(0)), 1);
    tree.ClickItem(a);
    EXPECT_EQ(tree.GetItemImage(a), CRXTreeSel::FolderOff);
    EXPECT_EQ(tree.GetSelState(Find(tree, "plan2.tif")), 0);
    tree.ClickItem(tree.topLevelItem(0));
    tree.ClickItem(tree.topLevelItem(0));
    EXPECT_TRUE(tree.GetSelPaths().isEmpty());
}

TEST(XTreeSel, AFolderOfFilesThatCannotBeChosenCannotBeChosenEither)
{
    CRXTreeSelPath tree;
    tree.FillFromPaths({"/jobs/a/plan1.tif|X", "/jobs/a/plan2.tif|X", "/jobs/b/spec.pdf"}, true);
    QTreeWidgetItem* a = Find(tree, "a");
    EXPECT_EQ(tree.GetItemImage(a), CRXTreeSel::Fixed);
    EXPECT_EQ(tree.GetSelState(tree.topLevelItem(0)), 1);
    tree.ClickItem(a);
    EXPECT_EQ(tree.GetSelPaths(), QStringList{"/jobs/b/spec.pdf"});
    tree.ClickItem(tree.topLevelItem(0));
    EXPECT_TRUE(tree.GetSelPaths().isEmpty());
    EXPECT_EQ(tree.GetItemImage(a), CRXTreeSel::Fixed);
}

TEST(XTreeSel, NotSelectableFolders)
{
    CRXTreeSel tree;
    tree.FillFromPaths({"/x/f/one|X", "/x/f/two|X", "/x/g/three", "/x/g/four"}, false);
    QTreeWidgetItem* f = Find(tree, "f");
    tree.SetItemImage(f, CRXTreeSel::Fixed);
    tree.ClickItem(f);  // all children fixed: nothing changes
    EXPECT_EQ(tree.GetItemImage(f), CRXTreeSel::Fixed);
    QTreeWidgetItem* g = Find(tree, "g");
    tree.SetItemImage(g, CRXTreeSel::Fixed);
    tree.ClickItem(g);  // toggles its selectable children from the first one's state
    EXPECT_EQ(tree.GetItemImage(g), CRXTreeSel::Fixed);
    EXPECT_EQ(tree.GetSelState(Find(tree, "three")), 1);
    EXPECT_EQ(tree.GetSelState(Find(tree, "four")), 1);
}

TEST(XTreeDir, PathPartsBecomeAChain)
{
    CRXTreeDir tree;
    tree.ShowPath("/srv/Jobs/1234", false);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0), "/");
    EXPECT_EQ(top->child(0)->child(0)->child(0)->text(0), "1234");
    tree.ShowPath("/srv/jobs/5678", true);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* jobs = top->child(0)->child(0);
    EXPECT_EQ(jobs->childCount(), 2);
    EXPECT_EQ(jobs->child(1)->text(0), "5678");
    EXPECT_EQ(tree.FindChild("JOBS", top->child(0)), jobs);
}
