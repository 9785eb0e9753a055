// Worksheet tree nodes renumbered onto the items of a new parent, the unit choice of an
// extension variable and the quantities an item reference sums.
#include "stores/tests/cases/ProjDbEnv.h"

#include "stores/SbvItemTreeNode.h"
#include "foundation/Units.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvItemNodeNFact.h"

namespace {

// Builds a node that owns its item. Only id and code are filled in; the container id stays empty,
// so a ContID found after renumbering was put there by Renumber.
std::unique_ptr<CSbvItemTreeNode> TreeNode(const QString& id, const QString& code)
{
    auto item = std::make_unique<CSbvItemNode>();
    item->NodeID = id;
    item->BrkdnCode = code;
    return std::make_unique<CSbvItemTreeNode>(std::move(item));
}

}  // namespace

TEST_P(ProjDbTest, RenumberedNodesMeetTheItemsTheNewParentAlreadyHas)
{
    // The new parent 5.10 already holds 02 (5.11), which holds 03 (5.12).
    for (const auto& row : {QStringList{"5.10", "5", "01"}, QStringList{"5.11", "5.10", "02"},
                            QStringList{"5.12", "5.11", "03"}})
        ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", row[0]}, {"ContID", row[1]}, {"BrkdnCode", row[2]}}), 0);
    // A pasted tree: 01 with 02 (holding 03 and 04) and 09 (holding 07).
    auto root = TreeNode(QStringLiteral("9.1"), QStringLiteral("01"));
    // AddChild takes over the child and returns a plain pointer to it, which stays usable only as
    // long as root lives.
    CSbvItemTreeNode* two = root->AddChild(TreeNode(QStringLiteral("9.2"), QStringLiteral("02")));
    CSbvItemTreeNode* three = two->AddChild(TreeNode(QStringLiteral("9.3"), QStringLiteral("03")));
    CSbvItemTreeNode* four = two->AddChild(TreeNode(QStringLiteral("9.4"), QStringLiteral("04")));
    CSbvItemTreeNode* nine = root->AddChild(TreeNode(QStringLiteral("9.9"), QStringLiteral("09")));
    CSbvItemTreeNode* seven = nine->AddChild(TreeNode(QStringLiteral("9.7"), QStringLiteral("07")));

    // The root takes the id 5.10, and children are then matched by code against the items stored
    // there. Code 02 finds 5.11 and, below it, 03 finds 5.12, so both take those ids. Codes 04 and
    // 09 find nothing and keep their own ids, but get the container id of the parent they now
    // belong to.
    root->Renumber(1, QStringLiteral("5.10"));
    struct Case {
        CSbvItemTreeNode* node;
        const char* id;
        const char* cont;
        int state;
    };
    // State 3 goes with the nodes that took the id of a stored item. Node 9.7 sits below the
    // unmatched 9.9 and is left as it was, with an empty container id and state 1.
    for (const Case& c : {Case{root.get(), "5.10", "", 3}, Case{two, "5.11", "5.10", 3}, Case{three, "5.12", "5.11", 3},
                          Case{four, "9.4", "5.11", 1}, Case{nine, "9.9", "5.10", 5}, Case{seven, "9.7", "", 1}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.node->GetItem()->NodeID, QLatin1String(c.id));
        EXPECT_EQ(c.node->GetItem()->ContID, QLatin1String(c.cont));
        EXPECT_EQ(c.node->GetState(), c.state);
    }
}

TEST_P(ProjDbTest, AnExtensionVariablesUnitDecidesItsItemsUnitChoice)
{
    RProjDBHooks hooks;
    // The return value says whether the variable is known, and uom carries its unit. Ratio is
    // known but has no unit (-1), while Missing is not known at all; both must end in the same
    // choice, UnitNone.
    hooks.extVariableUnit = [](const QString& ext, const QString& name, int& uom) {
        if (ext != QLatin1String("X1"))
            return false;
        if (name == QLatin1String("Studs"))
            uom = UomEach;
        else if (name == QLatin1String("Wall"))
            uom = UomSqFeet;
        else if (name == QLatin1String("Ratio"))
            uom = -1;
        else
            return false;
        return true;
    };
    // The hooks have to be set before the loop, because GetDataTypeUnitKind is only given the
    // manager and reaches the lambda through it.
    m_mgr->SetHooks(hooks);
    struct Case {
        const char* ext;
        const char* var;
        int choice;
        int kind;
    };
    for (const Case c : {Case{"X1", "Studs", UnitFromList, UomCount}, Case{"X1", "Wall", UnitFromList, UomArea},
                         Case{"X1", "Ratio", UnitNone, -1}, Case{"X1", "Missing", UnitNone, -1},
                         Case{"X2", "Studs", UnitNone, -1}, Case{"", "", UnitNone, -1}}) {
        SCOPED_TRACE(c.var);
        // The start value 99 is none of the expected kinds, so the -1 cases pass only if the
        // function really writes its output.
        int kind = 99;
        EXPECT_EQ(
            GetDataTypeUnitKind(ItemTypeExtVar, &kind, QString::fromLatin1(c.ext), QString::fromLatin1(c.var), m_mgr),
            c.choice);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_P(ProjDbTest, AnItemReferenceSumsItsTargetsQuantityOfAKind)
{
    // A 10 by 4 rectangle measured in feet and assigned to item 5.9; item 5.21 has none.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.30"));
    // The measurement is placed on the drawing added above; AddDox refuses one whose drawing is
    // not there.
    tko.SetDwgID(QStringLiteral("5.1"));
    for (const POINT& p : {POINT{0, 0}, POINT{10, 0}, POINT{10, 4}, POINT{0, 4}})
        tko.AddPt(p.x, p.y, false);
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);
    // The assignment needs the measurement's own id, so it follows the add. It links that id to
    // item 5.9, which is where the tokens below find their quantities.
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.9"), tko.GetOwnID(), {}, -1), error), 1) << qPrintable(error);
    const CSbvItemNodeTok tok(m_mgr, QStringLiteral("Area"), QStringLiteral("5.9"), 0, 1, 1, QString(), nullptr, -1);
    // The four kinds come from the same points: the area is 10 * 4 = 40, the length follows the
    // drawn sides 10 + 4 + 10 = 24, the perimeter adds the closing side of 4 to make 28, and the
    // count is the number of points.
    EXPECT_EQ(tok.SumQuantity(ItemTypeArea), 40.0);
    EXPECT_EQ(tok.SumQuantity(ItemTypeLength), 24.0);
    EXPECT_EQ(tok.SumQuantity(ItemTypePerim), 28.0);
    EXPECT_EQ(tok.SumQuantity(ItemTypeCount), 4.0);
    // In inches (the token's unit), the length of the same measurement.
    const CSbvItemNodeTok inches(m_mgr, QStringLiteral("Length"), QStringLiteral("5.9"), 0, 1, 4, QString(), nullptr, 1);
    // The last constructor argument is the unit: -1 above leaves the feet as measured, while 1
    // asks for inches and turns 24 into 288.
    EXPECT_EQ(inches.SumQuantity(ItemTypeLength), 24.0 * 12);
    const CSbvItemNodeTok none(m_mgr, QStringLiteral("{07}"), QStringLiteral("5.21"), 0, 0, 2, {}, nullptr, -1);
    // An item without assignments sums to zero, so a formula can refer to it without a special
    // case.
    EXPECT_EQ(none.SumQuantity(ItemTypeCount), 0.0);
}
