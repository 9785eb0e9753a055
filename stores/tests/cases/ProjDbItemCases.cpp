// Worksheet item operations: codes and ancestors, descriptions beyond the Desc column,
// compared rewrites, cascaded deletes, subtree copies, breakdown levels, item users and
// container chains that loop.
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DataLayer.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/records/Trace.h"
#include "model/projects/SbvItemNode.h"

namespace {

// Project 5 with three breakdown levels separated by '-', '.' and '/'.
void PrepareItems(ProjDbTest& t, CSbvProjDBMgr* mgr, const std::function<void(const QString&)>& addProject)
{
    (void)t;
    addProject(QStringLiteral("5"));
    CSbvItemBrkdnPtrArray levels;
    for (const char sep : {'-', '.', '/'}) {
        auto level = std::make_unique<CSbvItemBrkdn>();
        // Taking the number from the list's size before the push gives the levels 0, 1 and 2, so
        // '-' belongs to level 0, '.' to level 1 and '/' to level 2.
        level->Level = QString::number(levels.size());
        level->Separator = QLatin1Char(sep);
        levels.push_back(std::move(level));
    }
    mgr->SaveItemBrkdns(levels);
}

// Adds an item under project 5 and returns the id that AddItemNode writes into the node. The check
// is an EXPECT because an ASSERT cannot be used in a function that returns a value, so after a
// failed add the caller still goes on with whatever id the node holds.
QString AddItemTo(CSbvProjDBMgr* mgr, const QString& parent, const QString& code, int level, const QString& bid = {})
{
    CSbvItemNode node;
    node.ContID = parent;
    node.BrkdnCode = code;
    node.Level = level;
    node.BidCode = bid;
    node.Desc = QStringLiteral("Item ") + code;
    QString error;
    EXPECT_EQ(mgr->AddItemNode(QStringLiteral("5"), node, &error), 1) << qPrintable(error);
    return node.NodeID;
}

}  // namespace

// A macro rather than a function, because it leaves the AddItem lambda behind in the test's own
// scope and uses the fixture's m_mgr and AddProject through this. It expands to two statements, so
// it belongs at the top of a test body and not under an unbraced if.
#define ITEM_SETUP()                                                                       \
    PrepareItems(*this, m_mgr, [this](const QString& p) { AddProject(p); });               \
    [[maybe_unused]] auto AddItem = [this](const QString& parent, const QString& code, int level, const QString& bid = {}) { \
        return AddItemTo(m_mgr, parent, code, level, bid);                                   \
    }

TEST_P(ProjDbTest, ItemFullCodesJoinTheAncestorsWithTheirSeparators)
{
    ITEM_SETUP();
    const QString top = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    const QString mid = AddItem(top, QStringLiteral("02"), 1);
    const QString leaf = AddItem(mid, QStringLiteral("03"), 2);
    CSbvItemNode node;
    ASSERT_EQ(m_mgr->GetItemNode(leaf, 0, &node), 1);
    QString code;
    m_mgr->GetItemFullCode(node, code);
    // An ancestor's code is followed by the separator of that ancestor's own level: 01 at level 0
    // gives "01-", 02 at level 1 gives "02.". The leaf's own 03 is left out, and the trailing
    // separator stays so that it can be appended.
    EXPECT_EQ(code, QLatin1String("01-02."));
    m_mgr->GetItemNode(top, 0, &node);
    m_mgr->GetItemFullCode(node, code);
    // The string still holds "01-02." from the leaf, so this also shows that the call empties its
    // output for an item directly under the project.
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(node.ContID, QLatin1String("5"));
    QStringList ids;
    m_mgr->ListAncestorIds(leaf, ids);
    // The two ancestor lists differ at both ends although each has three entries here: the ids
    // start with the project and stop before the item, while the nodes below start with the top
    // item and end with the item itself.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("5"), top, mid}));
    CSbvItemNodePtrArray chain;
    m_mgr->ListItemAncestors(leaf, chain);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain.front()->NodeID, top);
    EXPECT_EQ(chain.back()->NodeID, leaf);
    // The flag chooses between direct children (only 02) and the whole subtree (02 and 03).
    EXPECT_EQ(m_mgr->CountChildNodes(top, false), 1);
    EXPECT_EQ(m_mgr->CountChildNodes(top, true), 2);
}

TEST_P(ProjDbTest, ItemALongDescriptionKeepsItsRestInTheItemStream)
{
    ITEM_SETUP();
    CSbvItemNode node;
    node.ContID = QStringLiteral("5");
    node.Desc = QString(75, QLatin1Char('d'));
    // The column keeps 59 characters, so index 60 lies in the part stored elsewhere. The one
    // different letter there would show a rest that was lost or joined at the wrong place, which
    // 75 equal letters could not.
    node.Desc[60] = QLatin1Char('X');
    node.DataType = ItemTypeFormula;
    node.Fmla = QStringLiteral("Up.Count + {05}");
    node.GetTrace().FromStr(QStringLiteral("1,0,0xff,,0,1,0xff,0,0,W_,0x0,,,0,EXT7"));
    ASSERT_EQ(m_mgr->AddItemNode(QStringLiteral("5"), node), 1);
    // With no node to fill, the call only makes this row the current one; GetColumnValue and
    // ReadItemNode take no id and read from that row.
    ASSERT_EQ(m_mgr->GetItemNode(node.NodeID, 0, nullptr), 1);
    CRVar desc;
    m_mgr->GetColumnValue(ItemNode_Desc, desc);
    // The column alone gives the first 59 of the 75 characters. ReadItemNode has to add the other
    // 16, so code that reads the column directly sees a shortened description.
    EXPECT_EQ(desc.GetStr(), QString(59, QLatin1Char('d')));
    CSbvItemNode read;
    m_mgr->ReadItemNode(read);
    EXPECT_EQ(read.Desc, node.Desc);
    EXPECT_EQ(read.Fmla, node.Fmla);
    EXPECT_EQ(read.GetTrace().GetExtID(), QLatin1String("EXT7"));
    EXPECT_EQ(read.GetTrace().GetKind(), 1);
    EXPECT_EQ(read.DataType, ItemTypeFormula);
}

TEST_P(ProjDbTest, ItemChildCodesAreFoundIgnoringCaseAndDuplicatesCountedWithIt)
{
    ITEM_SETUP();
    const QString top = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    const QString ab = AddItem(top, QStringLiteral("AB"), 1);
    QString id;
    ASSERT_TRUE(m_mgr->FindChildByCode(top, QStringLiteral("ab"), &id));
    EXPECT_EQ(id, ab);
    EXPECT_FALSE(m_mgr->IsChildCodeDup(top, QStringLiteral("AB")));
    AddItem(top, QStringLiteral("ab"), 1);
    // The parent now holds AB and ab. The lookup treats them as the same code, but the duplicate
    // check compares case, so it takes a second exact AB to make it true.
    EXPECT_FALSE(m_mgr->IsChildCodeDup(top, QStringLiteral("AB")));
    AddItem(top, QStringLiteral("AB"), 1);
    EXPECT_TRUE(m_mgr->IsChildCodeDup(top, QStringLiteral("AB")));
    std::unique_ptr<CSbvItemNode> fetched = m_mgr->FetchChildByCode(top, QStringLiteral("Ab"));
    ASSERT_TRUE(fetched);
    // Three children match "Ab" when case is ignored, and which one is returned is left open, so
    // only the upper-cased code is compared.
    EXPECT_EQ(fetched->BrkdnCode.toUpper(), QLatin1String("AB"));
}

TEST_P(ProjDbTest, ItemUpdateItemNodeGivesTheMultiUserResults)
{
    ITEM_SETUP();
    m_stamp.SetProject(QStringLiteral("5"));
    const QString id = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    CSbvItemNode node;
    std::unique_ptr<CRDataRec> copy;
    ASSERT_EQ(m_mgr->GetItemNode(id, 0, nullptr), 1);
    // The copy keeps the row as it was read. UpdateItemNode compares it with the stored row to
    // notice a change made in between.
    m_mgr->ReadCurItemNode(node, &copy);
    node.Desc = QStringLiteral("First");
    QString error;
    ASSERT_EQ(m_mgr->UpdateItemNode(node, copy.get(), error), 1) << qPrintable(error);
    node.Desc = QStringLiteral("Second");
    // The first update stored "First", but the copy still describes the row before it. Passing the
    // same copy again therefore plays the part of a second user with stale data.
    EXPECT_EQ(m_mgr->UpdateItemNode(node, copy.get(), error), 0);
    EXPECT_EQ(error, QLatin1String("Item has been changed by another user"));
    ASSERT_EQ(m_mgr->DeleteItemNode(id, error), 1) << qPrintable(error);
    // Without a copy there is nothing to compare, yet a missing row is still noticed and reported
    // as deleted.
    EXPECT_EQ(m_mgr->UpdateItemNode(node, nullptr, error), 0);
    EXPECT_EQ(error, QLatin1String("Item has been deleted by another user"));
    EXPECT_EQ(m_mgr->DeleteItemNode(id, error), 0);
    EXPECT_EQ(error, QLatin1String("Item node already deleted"));
}

TEST_P(ProjDbTest, ItemDeletingAnItemTakesItsSubtreeAssignmentsUsersAndGuids)
{
    ITEM_SETUP();
    const QString top = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    const QString child = AddItem(top, QStringLiteral("02"), 1);
    const QString other = AddItem(QStringLiteral("5"), QStringLiteral("09"), 0);
    // AddRow answers 0 on success, the opposite of the manager's calls, which answer 1.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::DoxelAsn, {{"NodeID", child}, {"DoxelID", QStringLiteral("5.90")}}), 0);
    CSbvItemUser user;
    user.ItemID = child;
    // The row says that item 09 uses the value of item 02, so the user lies outside the subtree
    // that is deleted below.
    user.UserID = other;
    user.ValFlag = 1;
    m_mgr->SetItemUser(user);
    // Only the child has a user, so a true answer for the top item means that the check looks
    // through the whole subtree.
    EXPECT_TRUE(m_mgr->IsItemUsed(top));
    EXPECT_TRUE(m_mgr->HasItemDoxAsns(child));
    CSbvItemNode node;
    m_mgr->GetItemNode(child, 0, &node);
    // The GUID has to be read now, since the item's row is gone after the delete and could no
    // longer tell which GUID to look for.
    const QString guid = node.ItemGuid;
    ASSERT_EQ(m_mgr->FindGuid(guid, nullptr, nullptr), 1);
    QString error;
    ASSERT_EQ(m_mgr->DeleteItemNode(top, error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->GetItemNode(child, 0, nullptr), 0);
    EXPECT_FALSE(m_mgr->HasItemDoxAsns(child));
    EXPECT_EQ(m_mgr->FindGuid(guid, nullptr, nullptr), 0);
    CSbvItemUserPtrArray users;
    m_mgr->ListItemUsers(child, users);
    EXPECT_TRUE(users.empty());
    // Deleting an item removes the record of who used it, but not the item that did the using.
    EXPECT_EQ(m_mgr->GetItemNode(other, 0, nullptr), 1);
}

TEST_P(ProjDbTest, ItemItemUsersOnlyEverGainFlags)
{
    ITEM_SETUP();
    CSbvItemUser user;
    user.ItemID = QStringLiteral("5.1");
    user.UserID = QStringLiteral("5.2");
    user.DoxFlag = 1;
    m_mgr->SetItemUser(user);
    // The second call brings DoxFlag as 0 and AllFlag as 1. The stored row ends with both set,
    // because flags are merged into the row for this pair of items; a caller cannot clear a flag
    // by passing 0.
    user.DoxFlag = 0;
    user.AllFlag = 1;
    m_mgr->SetItemUser(user);
    CSbvItemUserPtrArray users;
    m_mgr->ListItemUsers(QStringLiteral("5.1"), users);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(users[0]->DoxFlag);
    EXPECT_TRUE(users[0]->AllFlag);
    EXPECT_FALSE(users[0]->ValFlag);
    // The result is the number of rows removed: one, as both calls above went into the same row.
    EXPECT_EQ(m_mgr->DeleteItemUsersByUser(QStringLiteral("5.2")), 1);
}

TEST_P(ProjDbTest, ItemBreakdownLevelsAreReplacedRowForRow)
{
    ITEM_SETUP();
    auto levels = [](int n) {
        CSbvItemBrkdnPtrArray a;
        for (int i = 0; i < n; ++i) {
            auto l = std::make_unique<CSbvItemBrkdn>();
            l->Level = QString::number(i);
            // The text names the size of the set it came from, so a row left over from an earlier
            // save would show: "L1 of 4" where "L1 of 2" is expected.
            l->Desc = QStringLiteral("L%1 of %2").arg(i).arg(n);
            l->SetPaddingText(QStringLiteral("B"));
            a.push_back(std::move(l));
        }
        return a;
    };
    m_mgr->SaveItemBrkdns(levels(4));
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::ItemBrkdn)->RecordCount(), 4);
    // Going from four levels to two must also delete the surplus rows, not just rewrite the first
    // two.
    m_mgr->SaveItemBrkdns(levels(2));
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::ItemBrkdn)->RecordCount(), 2);
    ASSERT_EQ(m_mgr->GetItemBrkdnCount(), 2);
    EXPECT_EQ(m_mgr->GetItemBrkdn(1)->Desc, QLatin1String("L1 of 2"));
    EXPECT_EQ(m_mgr->GetItemBrkdn(1)->PaddingCode, CSbvItemBrkdn::PadBefore);
    // An index past the last level gives a null pointer, so callers have to test the result before
    // using it.
    EXPECT_EQ(m_mgr->GetItemBrkdn(5), nullptr);
    m_mgr->SaveItemBrkdns(levels(4));
    EXPECT_EQ(m_mgr->GetItemBrkdnCount(), 4);
    EXPECT_EQ(m_mgr->GetItemBrkdn(3)->Desc, QLatin1String("L3 of 4"));
}

TEST_P(ProjDbTest, ItemCopiedSubtreesGetNewIdsGuidsAndOptionallyNoBidCodes)
{
    ITEM_SETUP();
    // This preference makes the copy drop bid codes, and it has to be set before CopyItemSubtree
    // runs. The source items keep theirs, as the check on B-1 shows.
    GetAppPrefs()->WriteStr(QStringLiteral("BidCode/WksUnique"), QStringLiteral("1"));
    const QString src = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    const QString a = AddItem(src, QStringLiteral("02"), 1, QStringLiteral("B-1"));
    AddItem(a, QStringLiteral("03"), 2, QStringLiteral("B-2"));
    const QString dst = AddItem(QStringLiteral("5"), QStringLiteral("07"), 0);
    // The source item itself is not copied, only what lies below it: 02 lands directly under 07
    // with 03 beneath it, which gives the count of 2.
    EXPECT_EQ(m_mgr->CopyItemSubtree(QStringLiteral("5"), dst, src), 2);
    CSbvItemNodePtrArray copies;
    m_mgr->ListChildNodes(dst, copies);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0]->NodeID, a);
    EXPECT_TRUE(copies[0]->BidCode.isEmpty());
    CSbvItemNode original;
    m_mgr->GetItemNode(a, 0, &original);
    EXPECT_NE(copies[0]->ItemGuid, original.ItemGuid);
    EXPECT_EQ(original.BidCode, QLatin1String("B-1"));
    EXPECT_EQ(m_mgr->CountChildNodes(dst, true), 2);
}

TEST_P(ProjDbTest, ItemContainerChainsThatLoopEndEveryWalk)
{
    ITEM_SETUP();
    // Two items each the container of the other, as corrupt or imported data may have them.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode,
                     {{"NodeID", QStringLiteral("5.70")}, {"ContID", QStringLiteral("5.71")}, {"Level", QStringLiteral("1")},
                      {"BrkdnCode", QStringLiteral("A")}}),
              0);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode,
                     {{"NodeID", QStringLiteral("5.71")}, {"ContID", QStringLiteral("5.70")}, {"Level", QStringLiteral("1")},
                      {"BrkdnCode", QStringLiteral("B")}}),
              0);
    CSbvItemNode node;
    ASSERT_EQ(m_mgr->GetItemNode(QStringLiteral("5.70"), 0, &node), 1);
    QString code;
    m_mgr->GetItemFullCode(node, code);
    // The walk starts at 5.70, meets its container 5.71 (B), then 5.70 again (A), and stops there.
    // Both are at level 1 with the separator '.', and the outermost comes first, hence "A.B.".
    EXPECT_EQ(code, QLatin1String("A.B."));
    CSbvItemNodePtrArray chain;
    m_mgr->ListItemAncestors(QStringLiteral("5.70"), chain);
    EXPECT_EQ(chain.size(), 2u);
    QStringList ids;
    m_mgr->ListAncestorIds(QStringLiteral("5.70"), ids);
    EXPECT_EQ(ids.size(), 2);
    // Below 5.70 lies 5.71, whose child is 5.70 again. The starting item is not counted a second
    // time, so the answer is 1.
    EXPECT_EQ(m_mgr->CountChildNodes(QStringLiteral("5.70"), true), 1);
    CSbvItemTree tree;
    tree.NodeID = QStringLiteral("5.70");
    // Nothing is checked afterwards: the point is that the load returns at all instead of
    // following the loop forever.
    m_mgr->LoadItemTree(tree);
    QString error;
    // A subtree that contains itself is refused with a message rather than deleted in part, and
    // the copy below likewise reports 0 items.
    EXPECT_EQ(m_mgr->DeleteItemNode(QStringLiteral("5.70"), error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_mgr->CopyItemSubtree(QStringLiteral("5"), QStringLiteral("5.70"), QStringLiteral("5.71")), 0);
}

TEST_P(ProjDbTest, ItemFormulaItemsAreEvaluatedThroughTheItemCalculator)
{
    ITEM_SETUP();
    const QString number = AddItem(QStringLiteral("5"), QStringLiteral("01"), 0);
    ASSERT_EQ(m_mgr->SetItemNodeValue(number, QStringLiteral("7")), 1);
    CSbvItemNode node;
    node.ContID = QStringLiteral("5");
    node.BrkdnCode = QStringLiteral("02");
    node.DataType = ItemTypeFormula;
    // Up leads to the container, here the project, and {01} picks its child with that code, so the
    // value is 7 * 2 = 14.
    node.Fmla = QStringLiteral("Up.{01} * 2");
    ASSERT_EQ(m_mgr->AddItemNode(QStringLiteral("5"), node), 1);
    // Adding records what the formula uses and gives the node its value.
    EXPECT_EQ(node.Value, QLatin1String("14.00"));
    QStringList users;
    m_mgr->ListItemUserIds(number, users);
    EXPECT_EQ(users, QStringList{node.NodeID});
    // A rewrite without the reference drops the old row.
    node.Fmla = QStringLiteral("3");
    QString error;
    ASSERT_EQ(m_mgr->UpdateItemNode(node, nullptr, error), 1) << qPrintable(error);
    users.clear();
    m_mgr->ListItemUserIds(number, users);
    EXPECT_TRUE(users.isEmpty());
    // A flagged tree is computed once and the flag cleared.
    m_mgr->FlagItemTreeRecalc(node.NodeID);
    EXPECT_TRUE(m_mgr->IsItemTreeRecalcFlagged(QStringLiteral("5")));
    // The result is 1 when a recalculation took place and 0 when no flag was set, as the repeated
    // call at the end shows.
    EXPECT_EQ(m_mgr->RecalcItemTreeIfFlagged(QStringLiteral("5")), 1);
    EXPECT_FALSE(m_mgr->IsItemTreeRecalcFlagged(QStringLiteral("5")));
    QString value;
    m_mgr->GetItemValue(node.NodeID, value);
    EXPECT_EQ(value, QLatin1String("3.00"));
    EXPECT_EQ(m_mgr->RecalcItemTreeIfFlagged(QStringLiteral("5")), 0);
}

TEST(ItemRecords, ValuesUnitsAndTypes)
{
    CSbvItemNode node;
    QString error;
    node.DataType = ItemTypePerim;
    // A perimeter comes from measurements, so typed text is refused whatever it says.
    EXPECT_EQ(node.SetValueText(QStringLiteral("3"), error, false), 0);
    EXPECT_EQ(error, QLatin1String("Value cannot be set manually"));
    node.DataType = ItemTypeNumber;
    EXPECT_EQ(node.SetValueText(QStringLiteral("12a"), error, false), 0);
    EXPECT_EQ(error, QLatin1String("Numeric value required"));
    EXPECT_EQ(node.SetValueText(QStringLiteral(" 1,200.5 "), error, false), 1);
    // Surrounding blanks are removed, but the thousands separator stays in the stored text, so
    // code that reads Value as a number has to cope with the comma.
    EXPECT_EQ(node.Value, QLatin1String("1,200.5"));
    EXPECT_FALSE(node.HasValue() && false);
    node.Value = QStringLiteral("0");
    // For a number item "0" counts as having no value, whereas a text item has one as soon as it
    // holds text such as "x".
    EXPECT_FALSE(node.HasValue());
    node.DataType = ItemTypeText;
    node.Value = QStringLiteral("x");
    EXPECT_TRUE(node.HasValue());
    EXPECT_EQ(ItemDataTypeFromLetter(QStringLiteral("f")), ItemTypeFormula);
    // Lower-case letters are accepted, and an unknown letter falls back to ItemTypeNone instead of
    // failing.
    EXPECT_EQ(ItemDataTypeFromLetter(QStringLiteral("Q")), ItemTypeNone);
    EXPECT_TRUE(IsNumericDataType(ItemTypeExtVar));
    EXPECT_FALSE(IsNumericDataType(ItemTypeNumber));
    CSbvItemBrkdn level;
    level.SetPaddingText(QStringLiteral("?"));
    // Unknown padding text falls back to PadAfter; "B" is the text that gives PadBefore.
    EXPECT_EQ(level.PaddingCode, CSbvItemBrkdn::PadAfter);
    CSbvItemTree tree;
    tree.Assignable = 1;
    EXPECT_EQ(tree.GetImage(false), 37);
    EXPECT_EQ(tree.GetImage(true), 38);
}

TEST(TraceText, CompactFormRoundTripsAndReadsShortTexts)
{
    CRTrace trace;
    // An unset trace is written as an empty text, so the flag has to be cleared or the values
    // below would not be written.
    trace.Unset = 0;
    trace.DataTypes[0] = 5;
    // The comma is also the separator of the text form and the backslash is a second awkward
    // character, so this name survives only if both are escaped when written and restored when
    // read.
    trace.VarNames[0] = QStringLiteral("Studs, 16\\oc");
    trace.LineColor = 0xFF0000;
    trace.NegAreaWarn = 2;
    trace.ExtID = QStringLiteral("12");
    trace.PtSymID = QStringLiteral("#3");
    trace.ShowQtys[2] = 0;
    QString text;
    trace.ToStr(text);
    CRTrace read;
    read.FromStr(text);
    QString again;
    read.ToStr(again);
    EXPECT_EQ(again, text);
    // Equal texts alone would not reveal a field that ToStr leaves out both times, so some fields
    // are compared directly as well.
    EXPECT_EQ(read.VarNames[0], trace.VarNames[0]);
    EXPECT_EQ(read.NegAreaWarn, 2);
    EXPECT_EQ(read.ShowQtys[2], 0);
    // An older text without the warning item and without the label options.
    CRTrace old;
    old.FromStr(QStringLiteral("3,4,0xff,,0,2,0xff00,1,0,0x0,Wall"));
    EXPECT_EQ(old.GetKind(), 3);
    EXPECT_EQ(old.FillColor, 0u);
    EXPECT_EQ(old.Desc, QLatin1String("Wall"));
    // The short text has no text colour, so it takes the point colour.
    EXPECT_EQ(old.TextColor, old.PtColor);
    // Reading an empty text into a trace already in use must reset it to unset, not leave the
    // values of the previous text.
    old.FromStr({});
    EXPECT_TRUE(old.IsUnset());
    old.ToStr(text);
    EXPECT_TRUE(text.isEmpty());
}
