// The selection tree's chosen leaves as paths.
#include "vrnoInfc/widgets/TreeCtrls.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// Builds a small tree of folders and leaves with given selection states, then checks that only
// leaves that are on, under parents that are not off, come out as paths.
QTreeWidgetItem* Add(CRTreeSelPath& tree, QTreeWidgetItem* parent, const char* text, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, QString::fromLatin1(text));
    tree.SetItemImage(item, image);
    return item;
}

}  // namespace

TEST(TreeCtrls, TheSelectedLeavesGiveTheirPathsFromTheRoot)
{
    CRTreeSelPath tree;
    QTreeWidgetItem* root = Add(tree, nullptr, "plans", CRXTreeSel::Partly);
    QTreeWidgetItem* floors = Add(tree, root, "floors", CRXTreeSel::FolderOn);
    Add(tree, floors, "ground.pdf", CRXTreeSel::LeafOn);
    Add(tree, floors, "first.pdf", CRXTreeSel::LeafOff);
    // A fixed leaf is left out although its folder is on.
    Add(tree, floors, "roof.pdf", CRXTreeSel::Fixed);
    QTreeWidgetItem* off = Add(tree, root, "old", CRXTreeSel::FolderOff);
    // This leaf is on, but its folder is off, so it must not appear.
    Add(tree, off, "gone.pdf", CRXTreeSel::LeafOn);
    Add(tree, root, "site.pdf", CRXTreeSel::Leaf2On);
    EXPECT_EQ(tree.GetSelPaths(), QStringList({QStringLiteral("plans/floors/ground.pdf"), QStringLiteral("plans/site.pdf")}));
    // Turning the root off drops ground.pdf and site.pdf too, though their own states are
    // unchanged.
    tree.SetItemImage(root, CRXTreeSel::FolderOff);
    EXPECT_TRUE(tree.GetSelPaths().isEmpty()) << "an unselected root gives none";
}
