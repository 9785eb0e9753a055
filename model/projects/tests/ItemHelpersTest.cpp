// Item node helpers: the unit choice of each data type and the trace an item overrides with.
#include "model/projects/SbvItemNode.h"

#include "foundation/Units.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

// Only area, count, length and perimeter pick from a unit list, and perimeter shares the list of
// length. An unknown type such as 42 is treated like a type without a unit.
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
        // Starts at a value that no case expects, so a -1 below shows that the call really wrote
        // it.
        int kind = 99;
        EXPECT_EQ(GetDataTypeUnitKind(c.type, &kind), c.choice);
        EXPECT_EQ(kind, c.kind);
    }
    // A caller that only needs the choice may pass null for the kind.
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
        // Gives the four combinations the numbers 3, 2, 1 and 0, so a failure shows which one it
        // was.
        SCOPED_TRACE(c.overrides * 2 + c.set);
        CSbvItemNode node;
        node.TraceOvrd = c.overrides;
        if (c.set)
            node.SetTraceText(QStringLiteral("1,0,0x0,,0,1,0x0,0,0,W_,0x0,,,0,X1"));
        // Makes sure the trace text was accepted. Otherwise the cases with a set trace would test
        // nothing.
        ASSERT_EQ(node.GetTrace().IsUnset(), !c.set);
        CRTrace trace;
        // A marker in the output: it must survive a result of 0 and be overwritten on a result of
        // 1.
        trace.Desc = QStringLiteral("untouched");
        EXPECT_EQ(node.GetOverrideTrace(trace), c.result);
        EXPECT_EQ(trace.Desc == QLatin1String("untouched"), c.result == 0);
        if (c.result)
            EXPECT_EQ(trace.GetExtID(), QLatin1String("X1"));
    }
}

TEST(ItemValueText, ManualNumbersAreKeptInTheBaseUnitAndShownInTheDisplayUnit)
{
    struct Case {
        int type;
        int base;
        int display;
        bool convert;
        const char* text;
        // 1 when the value was accepted. On 0 the stored value stays empty, and a number is then
        // shown as 0.00.
        int result;
        const char* stored;  // the value after the call
        const char* shown;   // GetValueText of it
        // A formula item refuses the value without a message, unlike count and untyped items, so
        // callers must look at the result and not just at this text.
        const char* error;
    };
    const Case cases[] = {
        {ItemTypeNumber, 2, 1, true, " 24 ", 1, "2.00", "24.00", ""},
        {ItemTypeNumber, 2, 1, false, " 24 ", 1, "24", "288.00", ""},
        {ItemTypeNumber, 2, 2, true, "1,250.5", 1, "1,250.5", "1,250.5", ""},
        {ItemTypeNumber, -1, 1, true, "3.25", 1, "3.25", "3.25", ""},
        {ItemTypeNumber, 2, 1, true, "12a", 0, "", "0.00", "Numeric value required"},
        {ItemTypeNumber, 2, 1, true, "1.1234567", 0, "", "0.00", "Numeric value required"},
        {ItemTypeText, 2, 1, true, " as is ", 1, " as is ", " as is ", ""},
        {ItemTypeCount, 2, 1, true, "3", 0, "", "0.00", "Value cannot be set manually"},
        {ItemTypeNone, 2, 1, true, "3", 0, "", "0.00", "Value cannot be set manually"},
        {ItemTypeFormula, 2, 1, true, "3", 0, "", "0.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSbvItemNode node;
        node.DataType = c.type;
        node.UomBase = c.base;
        node.UomDisplay = c.display;
        QString error;
        // Numbers are trimmed before they are stored, but text keeps its outer blanks. Seven
        // decimals are refused just like letters.
        EXPECT_EQ(node.SetValueText(QString::fromLatin1(c.text), error, c.convert), c.result);
        EXPECT_EQ(error, QLatin1String(c.error));
        EXPECT_EQ(node.Value, QLatin1String(c.stored));
        QString shown;
        node.GetValueText(shown);
        EXPECT_EQ(shown, QLatin1String(c.shown));
    }
    // A stored error mark is shown as it is.
    CSbvItemNode marked;
    marked.UomBase = 2;
    marked.UomDisplay = 1;
    // The units differ here, so a number would be converted. The mark must skip that step to stay
    // readable.
    marked.Value = QStringLiteral("#LOOP");
    QString shown;
    marked.GetValueText(shown);
    EXPECT_EQ(shown, QLatin1String("#LOOP"));
}

TEST(ItemBaseUnit, AFreeTextIsKeptOnlyWithoutAUnitCode)
{
    CSbvItemNode node;
    node.SetBaseUnit(-1, QStringLiteral("Bags"));
    EXPECT_EQ(node.GetBaseUnitText(), QLatin1String("Bags"));
    // A real unit code clears the free text, and the unit's own short name is returned instead.
    node.SetBaseUnit(2, QStringLiteral("Bags"));
    EXPECT_EQ(node.UomBaseText, QString());
    EXPECT_EQ(node.GetBaseUnitText(), QLatin1String("LFt"));
    // The external ID can also be read through the item's trace, so both views agree.
    node.SetStdExtId(QStringLiteral("X7"));
    EXPECT_EQ(node.GetTrace().GetExtID(), QLatin1String("X7"));
}

// CheckCode changes the code in place only when it accepts it. It tests characters and length and
// then pads with zeros: "7" at length 3 becomes "007" with padding before, and "ab" at length 4
// becomes "ab00" with padding after. A level without a character type accepts just an empty code.
TEST(ItemBrkdnCheckCode, EachLevelRuleFormsOrRefusesTheCode)
{
    struct Case {
        int charType;
        int padding;
        int length;
        const char* typed;
        const char* formed;  // null: refused with error
        const char* error;
    };
    const Case cases[] = {
        {CSbvItemBrkdn::CharNumeric, CSbvItemBrkdn::PadBefore, 3, "7", "007", ""},
        // The pad characters are not tested against the character type.
        {CSbvItemBrkdn::CharAlpha, CSbvItemBrkdn::PadAfter, 4, "ab", "ab00", ""},
        {CSbvItemBrkdn::CharAny, CSbvItemBrkdn::PadLeaveShort, 5, "a-1", "a-1", ""},
        {CSbvItemBrkdn::CharAny, CSbvItemBrkdn::PadLeaveShort, 2, "abc", nullptr, "Code must be 2 characters maximum"},
        {CSbvItemBrkdn::CharAny, CSbvItemBrkdn::PadMustFill, 3, "ab", nullptr, "Code must be 3 characters long"},
        {CSbvItemBrkdn::CharNone, CSbvItemBrkdn::PadAfter, 3, "a", nullptr, "Code not used at this level"},
        {CSbvItemBrkdn::CharNone, CSbvItemBrkdn::PadLeaveShort, 0, "", "", ""},
        {CSbvItemBrkdn::CharAlpha, CSbvItemBrkdn::PadLeaveShort, 3, "a1", nullptr, "Code can only contain letters"},
        {CSbvItemBrkdn::CharAlphaNum, CSbvItemBrkdn::PadLeaveShort, 3, "a-", nullptr,
         "Code can only contain letters and numbers"},
        {CSbvItemBrkdn::CharNumeric, CSbvItemBrkdn::PadAfter, 3, "1x", nullptr, "Code can only contain numbers"},
    };
    for (const Case& c : cases) {
        CSbvItemBrkdn level;
        level.CharTypeCode = c.charType;
        level.PaddingCode = c.padding;
        level.Length = c.length;
        level.PadChar = QLatin1Char('0');
        QString code = QString::fromLatin1(c.typed);
        // Old text in the output, so an accepted code must clear it for the check below to pass.
        QString error = QStringLiteral("stale");
        const bool ok = level.CheckCode(code, error);
        // A null formed text marks a case that must be refused.
        EXPECT_EQ(ok, c.formed != nullptr) << c.typed;
        if (c.formed) {
            EXPECT_EQ(code, QString::fromLatin1(c.formed)) << c.typed;
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.typed;
            EXPECT_EQ(code, QString::fromLatin1(c.typed)) << "a refused code stays as typed";
        }
    }
}

TEST(ItemNodeNames, NounNamesAndCodeOrder)
{
    // The result is 0 for a valid name and 1 for a refused one, so it must not be read as a yes or
    // no. A name may start with an underscore but not with a digit, and an empty name is refused.
    EXPECT_EQ(IsValidNounName(QStringLiteral("_a1")), 0);
    EXPECT_EQ(IsValidNounName(QStringLiteral("Wall_2")), 0);
    EXPECT_EQ(IsValidNounName(QStringLiteral("2a")), 1);
    EXPECT_EQ(IsValidNounName(QStringLiteral("a b")), 1);
    EXPECT_EQ(IsValidNounName(QString()), 1);

    CSbvItemNodeArray nodes;
    for (const char* code : {"b", "B", "a", "b"}) {
        nodes.push_back(std::make_unique<CSbvItemNode>());
        nodes.back()->BrkdnCode = QString::fromLatin1(code);
        // The description records the insertion position from 1 to 4, which tells the two "b"
        // nodes apart after sorting.
        nodes.back()->Desc = QString::number(nodes.size());
    }
    SortItemNodesByCode(nodes);
    QStringList order;
    for (const auto& n : nodes)
        order << n->BrkdnCode + n->Desc;
    // Capitals first in byte order; the two "b" keep their order.
    EXPECT_EQ(order, (QStringList{"B2", "a3", "b1", "b4"}));
}
