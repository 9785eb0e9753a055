// Drawing folders and their tree: sort keys, display texts, updates from the plan room, the
// tree's order, counts and lookups, and the drawing list's nodes.
#include "online/labels/SbvLabelLink.h"

#include "foundation/TreeNode.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"

#include <gtest/gtest.h>

namespace {

// Checks folder labels and links purely in memory, without a database. Folder makes a labelled
// link with a name and sequence, the two parts of the sort key, and the tests hang such links
// under an unlabelled top link that owns them. Drawings are local variables which the links only
// point to, so they are declared before the tree.
std::unique_ptr<CSbvLabelLink> Folder(const QString& name, int sequence)
{
    auto link = std::make_unique<CSbvLabelLink>();
    link->GetLabel(true)->Name = name;
    link->SetSequence(sequence);
    return link;
}

// Reads each child's Label unchecked, so it suits only children made with one, as Folder does.
QStringList ChildNames(const CSbvLabelLink& link)
{
    QStringList out;
    for (const auto& child : link.Children)
        out.append(child->Label->Name);
    return out;
}

}  // namespace

TEST(LabelTreeTest, FoldersSortBySequenceThenUpperCaseName)
{
    CSbvLabelLink top;
    top.AddChildSorted(Folder(QStringLiteral("Ten"), 10));
    top.AddChildSorted(Folder(QStringLiteral("b"), 2));
    top.AddChildSorted(Folder(QStringLiteral("A"), 2));
    top.AddChildSorted(Folder(QStringLiteral("a"), 2));  // equal keys keep their arrival order
    // "A" and "a" share one key because the name is upper-cased, so only their order of arrival
    // separates them.
    EXPECT_EQ(ChildNames(top), (QStringList{"A", "a", "b", "Ten"}));
    // The sequence is padded to six places, which makes 10 sort after 2 although keys are compared
    // as text.
    EXPECT_EQ(top.Children[0]->GetSortKey(), QLatin1String("     2A"));
    // A link without a label has no key.
    EXPECT_TRUE(top.GetSortKey().isEmpty());
}

TEST(LabelTreeTest, DisplayTextFollowsTheExtraDescription)
{
    // Post days count from 1 January 1970, so 20000 is 4 October 2024. A count or day of 0 is left
    // out of the text, and with ext at 0 both are ignored.
    const struct {
        BOOL ext;
        int count;
        std::int64_t postDay;
        const char* text;
    } cases[] = {
        {0, 3, 20000, "Arch"},
        {1, 0, 0, "Arch"},
        {1, 3, 0, "Arch (3 posted)"},
        {1, 0, 20000, "Arch (posted 10/04/2024 12:00 AM)"},
        {1, 4, 20000, "Arch (4 posted 10/04/2024 12:00 AM)"},
    };
    for (const auto& c : cases) {
        CSbvLabel label;
        label.Name = QStringLiteral("Arch");
        label.ExtDesc = c.ext;
        label.DocCount = c.count;
        label.PostDate = c.postDay;
        EXPECT_EQ(label.GetDisplayText(), QString::fromLatin1(c.text));
    }
}

TEST(LabelTreeTest, AnUpdateTakesTheStoredIdentityAndOnlyNewerValues)
{
    CSbvLabel fromRoom;
    fromRoom.Name = QStringLiteral("Structural");
    fromRoom.Sequence = 4;
    fromRoom.LastUpdate = 50;
    CSbvLabel stored;
    stored.LabelID = QStringLiteral("5.9");
    stored.ContID = QStringLiteral("5");
    stored.Name = QStringLiteral("Struct");
    stored.Sequence = 4;
    stored.LastUpdate = 90;
    // True because the stored name changed. Identity travels the other way: the plan room's label
    // takes the stored LabelID and ContID.
    EXPECT_TRUE(CSbvLabel::UpdateFrom(fromRoom, stored));
    EXPECT_EQ(fromRoom.LabelID, QLatin1String("5.9"));
    EXPECT_EQ(fromRoom.ContID, QLatin1String("5"));
    EXPECT_EQ(stored.Name, QLatin1String("Structural"));
    EXPECT_EQ(stored.LastUpdate, 90);  // the stored one is later
    // The names now agree and day 50 is still older than 90, so a second update finds nothing to
    // change.
    EXPECT_FALSE(CSbvLabel::UpdateFrom(fromRoom, stored));
}

TEST(LabelTreeTest, CountsLookupsAndTheDrawingListsNodes)
{
    CSbvDwgTag plan, elev, hidden;
    plan.Desc = QStringLiteral("plan");
    plan.RemoteURL = QStringLiteral("R-1");
    elev.Desc = QStringLiteral("Elev");
    elev.RemoteURL = QStringLiteral("R-2");
    hidden.Desc = QStringLiteral("Old");
    hidden.Hidden = 1;
    CSbvLabelLink top;
    CSbvLabelLink* arch = top.AddChildSorted(Folder(QStringLiteral("Arch"), 1));
    CSbvLabelLink* sub = arch->AddChildSorted(Folder(QStringLiteral("Floors"), 1));
    sub->InsertDwgSorted(&plan);
    sub->InsertDwgSorted(&elev);
    sub->InsertDwgSorted(&hidden);
    sub->DwgIds.append(QStringLiteral("5.7"));
    sub->UpdateDocCount();
    arch->UpdateDocCount();
    // Three drawings, the hidden one included, plus one id in DwgIds make 4.
    EXPECT_EQ(sub->Label->DocCount, 4);
    // Arch holds no drawings itself; its 4 comes from Floors.
    EXPECT_EQ(arch->Label->DocCount, 4);
    EXPECT_EQ(sub->Dwgs.front(), &elev);  // ignoring case
    EXPECT_EQ(top.FirstDwg(), &elev);
    EXPECT_EQ(top.FindDwgByRemoteUrl(QStringLiteral("R-1")), &plan);
    EXPECT_EQ(top.FindLinkByName(QStringLiteral("Floors")), sub);
    // The lookup by name is exact in case, unlike the sort order.
    EXPECT_EQ(top.FindLinkByName(QStringLiteral("floors")), nullptr);

    CRTreeNode node;
    // The callback picks the kind of each drawing's node: 7 for "plan", 3 for the others.
    arch->FillTreeNode(node, [](const CSbvDwgTag& dwg) { return dwg.Desc == QLatin1String("plan") ? 7 : 3; });
    EXPECT_EQ(node.name, QLatin1String("Arch"));
    ASSERT_EQ(node.children.size(), 1u);
    const CRTreeNode& floors = *node.children[0];
    ASSERT_EQ(floors.items.size(), 2u);  // the hidden drawing is left out
    EXPECT_EQ(floors.items[0]->name, QLatin1String("Elev"));
    EXPECT_EQ(floors.items[1]->kind, 7);
    // The node carries the address of the record itself, not a copy.
    EXPECT_EQ(floors.items[1]->data, &plan);
}
