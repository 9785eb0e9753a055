// Item node helpers: the unit choice of each data type and the trace an item overrides with.
#include "projects/records/SbvItemNode.h"

#include "foundation/Units.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

// Runs two item-node helpers through tables of cases. The first table pairs each data type with
// its unit choice and unit list, including an unknown type, 42, which gets no unit. The second
// crosses the override flag with a set or unset trace.
TEST(ItemUnitKind, EachDataTypeChoosesItsUnitFromAListOrNotAtAll)
{
    struct Case {
        int type;
        int choice;
        int kind;
    };
    const Case cases[] = {
        {ItemTypeNone, UnitNone, -1},         {ItemTypeArea, UnitFromList, UomArea},
        {ItemTypeCount, UnitFromList, UomCount}, {ItemTypeFormula, UnitFreeText, -1},
        {ItemTypeLength, UnitFromList, UomLength}, {ItemTypePerim, UnitFromList, UomLength},
        {ItemTypeExtVar, UnitNone, -1},       {ItemTypeNumber, UnitFreeText, -1},
        {ItemTypeText, UnitNone, -1},         {42, UnitNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Starts at a value no row expects, so a kind of -1 shows that the function wrote it.
        int kind = 99;
        EXPECT_EQ(GetDataTypeUnitKind(c.type, &kind), c.choice);
        EXPECT_EQ(kind, c.kind);
    }
    EXPECT_EQ(GetDataTypeUnitKind(ItemTypeArea, nullptr), UnitFromList);
}

TEST(ItemOverrideTrace, OnlyASetTraceOfAnOverridingItemIsGivenOut)
{
    struct Case {
        BOOL overrides;
        bool set;
        int result;
    };
    for (const Case c : {Case{1, true, 1}, Case{1, false, 0}, Case{0, true, 0}, Case{0, false, 0}}) {
        // Numbers the four combinations 3, 2, 1 and 0 in failure messages.
        SCOPED_TRACE(c.overrides * 2 + c.set);
        CSbvItemNode node;
        node.TraceOvrd = c.overrides;
        if (c.set)
            node.SetTraceText(QStringLiteral("1,0,0x0,,0,1,0x0,0,0,W_,0x0,,,0,X1"));
        ASSERT_EQ(node.GetTrace().IsUnset(), !c.set);
        CRTrace trace;
        // The marker must survive when the result is 0: a refused call leaves the caller's trace
        // alone.
        trace.Desc = QStringLiteral("untouched");
        EXPECT_EQ(node.GetOverrideTrace(trace), c.result);
        EXPECT_EQ(trace.Desc == QLatin1String("untouched"), c.result == 0);
        if (c.result)
            EXPECT_EQ(trace.GetExtID(), QLatin1String("X1"));
    }
}
