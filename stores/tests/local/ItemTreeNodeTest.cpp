// Display states of worksheet tree nodes and the sorting of records by description.
#include "stores/SbvItemTreeNode.h"

#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

#include <gtest/gtest.h>

TEST(ItemTreeNode, NodesWithChildrenShowTheirOwnStatesForZeroAndOne)
{
    struct Case {
        int state;
        bool recursive;
        int parent;
        int child;
        int leaf;
    };
    // parent -> child -> leaf; the child's state stays 9 unless the call goes down.
    for (const Case c : {Case{0, false, 4, 9, 9}, Case{1, false, 5, 9, 9}, Case{2, false, 2, 9, 9},
                         Case{3, true, 3, 3, 3}, Case{0, true, 4, 4, 0}, Case{1, true, 5, 5, 1}}) {
        SCOPED_TRACE(c.state);
        CSbvItemTreeNode parent;
        // The parent takes ownership, and the returned pointer is good only as long as the parent
        // lives.
        CSbvItemTreeNode* child = parent.AddChild(std::make_unique<CSbvItemTreeNode>());
        CSbvItemTreeNode* leaf = child->AddChild(std::make_unique<CSbvItemTreeNode>());
        // Marks child and leaf with 9 first, so that a node the tested call did not touch can be
        // recognised.
        child->SetState(9, true);
        parent.SetState(c.state, c.recursive);
        EXPECT_EQ(parent.GetState(), c.parent);
        EXPECT_EQ(child->GetState(), c.recursive ? c.child : 9);
        EXPECT_EQ(leaf->GetState(), c.leaf);
    }
}

TEST(SortByDesc, SortsIgnoringCaseAndKeepsTheOrderOfEqualDescriptions)
{
    CSbvProjArray projects;
    const char* const rows[][2] = {{"beta", "1"}, {"Alpha", "2"}, {"BETA", "3"}, {"alpha", "4"}, {"", "5"}, {"Beta", "6"}};
    for (const auto& row : rows) {
        auto proj = std::make_unique<CSbvProj>();
        proj->Desc = QString::fromLatin1(row[0]);
        proj->ProjID = QString::fromLatin1(row[1]);
        projects.push_back(std::move(proj));
    }
    SortByDesc(projects);
    QStringList ids;
    for (const auto& p : projects)
        ids << p->ProjID;
    // The empty description comes first, then Alpha and alpha (2, 4), then beta, BETA and Beta (1,
    // 3, 6). Within each group the IDs keep their insertion order, which an unstable sort would
    // not ensure.
    EXPECT_EQ(ids.join(QLatin1Char(',')), QLatin1String("5,2,4,1,3,6"));
    // Any record with a description: drawing records too.
    CSbvDwgTagArray tags;
    for (const char* desc : {"b", "A"}) {
        tags.push_back(std::make_unique<CSbvDwgTag>());
        tags.back()->Desc = QString::fromLatin1(desc);
    }
    SortByDesc(tags);
    EXPECT_EQ(tags.front()->Desc, QLatin1String("A"));
}
