// The worksheet item calculator over the project database: sums of assigned measurements,
// formulas of other items, loop and invalid-formula markers in both directions, a long chain
// of diamonds computed once per item, and the ItemUser rows it keeps.
#include "model/doxels/SbvDoxTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"
#include "model/itemcalc/SbvItemCalc.h"

#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"

#include <gtest/gtest.h>

namespace {

class ItemCalcTest : public DoxDbTest {
protected:
    // An item under the container with the code; formula items get their formula afterwards.
    QString Add(const QString& parent, const QString& code, int type, int level = 1)
    {
        CSbvItemNode node;
        node.ContID = parent;
        node.BrkdnCode = code;
        node.Level = level;
        node.DataType = type;
        QString error;
        EXPECT_EQ(m_mgr->AddItemNode(QStringLiteral("5"), node, &error), 1) << qPrintable(error);
        return node.NodeID;
    }
    void SetFmla(const QString& id, const QString& fmla)
    {
        CSbvItemNode node;
        ASSERT_EQ(m_mgr->GetItemNode(id, 0, &node), 1);
        node.DataType = ItemTypeFormula;
        node.Fmla = fmla;
        QString error;
        ASSERT_EQ(m_mgr->UpdateItemNode(node, nullptr, error), 1) << qPrintable(error);
    }
    QString Value(const QString& id)
    {
        QString value;
        m_mgr->GetItemValue(id, value);
        return value;
    }
    // A measurement of that area assigned to the item.
    void Assign(const QString& item, int width, int height)
    {
        CSbvDoxTko tko;
        tko.SetDwgID(QStringLiteral("5.1"));
        tko.SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
        for (const POINT& p : {POINT{0, 0}, POINT{width, 0}, POINT{width, height}, POINT{0, height}})
            tko.AddPt(p.x, p.y, false);
        ASSERT_EQ(m_mgr->NewDoxId(tko), 1);
        QString error;
        ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
        ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(item, tko.GetOwnID(), {}, -1), error), 1);
    }
};

INSTANTIATE_TEST_SUITE_P(Sqlite, ItemCalcTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace

TEST_P(ItemCalcTest, ANumericItemSumsItsMeasurements)
{
    const QString area = Add(QStringLiteral("5"), QStringLiteral("01"), ItemTypeArea, 0);
    const QString none = Add(QStringLiteral("5"), QStringLiteral("02"), ItemTypeArea, 0);
    Assign(area, 10, 5);
    Assign(area, 6, 5);
    CSbvItemCalc calc(*m_mgr);
    calc.CalcItem(area);
    EXPECT_EQ(Value(area), QLatin1String("80.00"));
    // No measurements, or quantities that add up to 0: an empty value, not a zero.
    ASSERT_EQ(m_mgr->SetItemNodeValue(none, QStringLiteral("3.00")), 1);
    calc.CalcItem(none);
    EXPECT_TRUE(Value(none).isEmpty());
}

TEST_P(ItemCalcTest, FormulasUseOtherItemsAndRecordWhatTheyUse)
{
    const QString top = Add(QStringLiteral("5"), QStringLiteral("01"), 0, 0);
    const QString area = Add(top, QStringLiteral("A"), ItemTypeArea);
    const QString twice = Add(top, QStringLiteral("B"), ItemTypeNumber);
    SetFmla(twice, QStringLiteral("Up.{A} * 2 + Area"));
    Assign(area, 10, 5);
    CSbvItemCalc calc(*m_mgr);
    calc.CalcItem(area);
    EXPECT_EQ(Value(area), QLatin1String("50.00"));
    EXPECT_EQ(Value(twice), QLatin1String("100.00"));
    // The reference to its own measurements records no row of the item using itself.
    CSbvItemUserPtrArray users;
    m_mgr->ListItemUsers(area, users);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.front()->UserID, twice);
    EXPECT_EQ(users.front()->ValFlag, 1);
    users.clear();
    m_mgr->ListItemUsers(twice, users);
    EXPECT_TRUE(users.empty());
}

TEST_P(ItemCalcTest, ItemsThatUseEachOtherShowTheLoopMarker)
{
    const QString top = Add(QStringLiteral("5"), QStringLiteral("01"), 0, 0);
    const QString a = Add(top, QStringLiteral("A"), ItemTypeNumber);
    const QString b = Add(top, QStringLiteral("B"), ItemTypeNumber);
    const QString reader = Add(top, QStringLiteral("C"), ItemTypeNumber);
    SetFmla(a, QStringLiteral("1"));
    SetFmla(b, QStringLiteral("Up.{A} + 1"));
    SetFmla(a, QStringLiteral("Up.{B} + 1"));
    SetFmla(reader, QStringLiteral("Up.{A} * 10"));
    // Upstream the loop is marked where it was entered; the other item gets a value.
    CSbvItemCalc calc(*m_mgr);
    calc.CalcItemInputs(a);
    EXPECT_EQ(Value(a), QLatin1String(kFmlaLoopText));
    EXPECT_NE(Value(b), QLatin1String(kFmlaLoopText));
    EXPECT_FALSE(Value(b).isEmpty());
    // Downstream every item of the loop and every item reading its value shows the marker.
    calc.CalcItem(a);
    EXPECT_EQ(Value(a), QLatin1String(kFmlaLoopText));
    EXPECT_EQ(Value(b), QLatin1String(kFmlaLoopText));
    EXPECT_EQ(Value(reader), QLatin1String(kFmlaLoopText));
}

TEST_P(ItemCalcTest, AFormulaThatDoesNotParseIsMarkedAndSoAreItsReaders)
{
    const QString top = Add(QStringLiteral("5"), QStringLiteral("01"), 0, 0);
    const QString base = Add(top, QStringLiteral("A"), ItemTypeNumber);
    const QString bad = Add(top, QStringLiteral("B"), ItemTypeNumber);
    const QString reader = Add(top, QStringLiteral("C"), ItemTypeNumber);
    const QString far = Add(top, QStringLiteral("D"), ItemTypeNumber);
    const QString counter = Add(top, QStringLiteral("E"), ItemTypeNumber);
    SetFmla(base, QStringLiteral("2"));
    SetFmla(bad, QStringLiteral("Up.{A} + 1"));
    SetFmla(reader, QStringLiteral("Up.{B} * 2"));
    SetFmla(far, QStringLiteral("Up.{C} + 1"));
    SetFmla(counter, QStringLiteral("Up.{B}.Area + 1"));
    // The formula breaks after its rows were recorded; the rows stay.
    CSbvItemNode node;
    ASSERT_EQ(m_mgr->GetItemNode(bad, 0, &node), 1);
    node.Fmla = QStringLiteral("Up.{A} +* 1");
    QString error;
    ASSERT_EQ(m_mgr->UpdateItemNode(node, nullptr, error), 1);
    CSbvItemCalc calc(*m_mgr);
    calc.CalcItemInputs(bad);
    EXPECT_EQ(Value(bad), QLatin1String(kInvFmlaUpText));
    calc.CalcItem(bad);
    EXPECT_EQ(Value(bad), QLatin1String(kInvFmlaDownText));
    EXPECT_EQ(Value(reader), QLatin1String(kInvRefText));
    EXPECT_EQ(Value(far), QLatin1String(kInvRefText));
    // A reference to the item's measurements is not a reference to its value.
    EXPECT_EQ(Value(counter), QLatin1String("1.00"));
}

TEST_P(ItemCalcTest, AChainOfDiamondsComputesEachItemOnce)
{
    // s -> l1, r1 -> j1 -> l2, r2 -> j2 ... : every join doubles the value; walking every path
    // anew would compute the last join 2^24 times.
    const QString top = Add(QStringLiteral("5"), QStringLiteral("01"), 0, 0);
    const QString start = Add(top, QStringLiteral("S"), ItemTypeNumber);
    SetFmla(start, QStringLiteral("1"));
    QString prev = QStringLiteral("S");
    QString last;
    for (int i = 1; i <= 24; ++i) {
        const QString l = QStringLiteral("L%1").arg(i), r = QStringLiteral("R%1").arg(i), j = QStringLiteral("J%1").arg(i);
        const QString lid = Add(top, l, ItemTypeNumber), rid = Add(top, r, ItemTypeNumber);
        last = Add(top, j, ItemTypeNumber);
        SetFmla(lid, QStringLiteral("Up.{%1}").arg(prev));
        SetFmla(rid, QStringLiteral("Up.{%1}").arg(prev));
        SetFmla(last, QStringLiteral("Up.{%1} + Up.{%2}").arg(l, r));
        prev = j;
    }
    SetFmla(start, QStringLiteral("3"));
    CSbvItemCalc calc(*m_mgr);
    calc.CalcItem(start);
    EXPECT_EQ(Value(last), QString::number(3.0 * (1 << 24), 'f', 2));
}

TEST_P(ItemCalcTest, ChildrenAndSubtreesAreComputedBeforeTheirParent)
{
    const QString top = Add(QStringLiteral("5"), QStringLiteral("01"), ItemTypeNumber, 0);
    const QString child = Add(top, QStringLiteral("A"), ItemTypeArea);
    Assign(child, 4, 4);
    SetFmla(top, QStringLiteral("{A} + 1"));
    CSbvItemCalc calc(*m_mgr);
    ASSERT_EQ(m_mgr->SetItemNodeValue(top, QString()), 1);
    calc.CalcChildren(top);
    EXPECT_EQ(Value(child), QLatin1String("16.00"));
    EXPECT_TRUE(Value(top).isEmpty());
    calc.CalcSubtree(top);
    EXPECT_EQ(Value(top), QLatin1String("17.00"));
    // The whole worksheet of the project.
    ASSERT_EQ(m_mgr->SetItemNodeValue(child, QString()), 1);
    calc.CalcChildren(QStringLiteral("5"));
    EXPECT_EQ(Value(child), QLatin1String("16.00"));
}
