// Units of measure: the table, lookups, conversions and the unit combo boxes.
#include "foundation/Units.h"
#include "foundation/widgets/UomCombo.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(Units, TableRowsAreInIdOrderWithTheKindsCounted)
{
    int perKind[5] = {};
    for (int id = 0; id < UomNumUnits; ++id) {
        const RUomInfo* u = GetUomInfo(id);
        ASSERT_NE(u, nullptr);
        // A unit's id is also its row number, so a row inserted in the middle would shift the ids
        // after it.
        EXPECT_EQ(u->id, id);
        ++perKind[u->kind];
    }
    // The counts per kind add up to 37, which makes 36 the last valid id.
    EXPECT_EQ((std::vector<int>(perKind, perKind + 5)), (std::vector<int>{1, 8, 10, 12, 6}));
    EXPECT_EQ(GetUomInfo(-1), nullptr);
    EXPECT_EQ(GetUomInfo(37), nullptr);

    const RUomInfo* yards = GetUomInfo(3);
    EXPECT_STREQ(yards->key, "LYd");
    EXPECT_EQ(yards->factor, 0.33333);  // the stored figure, not a third
    EXPECT_EQ(GetUomInfo(24)->factor, 28316.834);
    EXPECT_STREQ(GetUomInfo(36)->name, "Metric Tons");
    EXPECT_EQ(GetUomKey(10), QStringLiteral("AFt"));
    EXPECT_EQ(GetUomKey(-1), QString());
}

TEST(Units, LookupsIgnoreCase)
{
    EXPECT_EQ(FindUomByKey(QStringLiteral("lft")), 2);
    EXPECT_EQ(FindUomByKey(QStringLiteral("WMT")), 36);
    // Ft is the short text shown in the combo box, not a key; the key for feet starts with an L.
    EXPECT_EQ(FindUomByKey(QStringLiteral("Ft")), -1);
    EXPECT_EQ(FindUomByName(QStringLiteral("square feet")), 10);
    // The name lookup accepts the short text as well as the long name, and singular as well as
    // plural forms.
    EXPECT_EQ(FindUomByName(QStringLiteral("SQFT")), 10);
    EXPECT_EQ(FindUomByName(QStringLiteral("acre")), 17);
    EXPECT_EQ(FindUomByName(QStringLiteral("Liters")), 30);
    EXPECT_EQ(FindUomByName(QStringLiteral("furlong")), -1);
}

TEST(Units, ConversionFactors)
{
    EXPECT_DOUBLE_EQ(UomConvFactor(2, 1), 12.0);
    EXPECT_DOUBLE_EQ(UomConvFactor(1, 2), 1.0 / 12.0);
    EXPECT_DOUBLE_EQ(UomConvFactor(7, 5), 1000.0);
    // The stored yard figure carries through, so a yard comes out as about 3.00003 feet and not
    // exactly 3.
    EXPECT_DOUBLE_EQ(UomConvFactor(3, 2), 1.0 / 0.33333);
    EXPECT_DOUBLE_EQ(UomConvFactor(20, 25), 0.028316834);
    EXPECT_EQ(UomConvFactor(5, 5), 1.0);
    // An unknown unit on either side gives a factor of 1, which leaves the value unchanged.
    EXPECT_EQ(UomConvFactor(-1, 2), 1.0);
    EXPECT_EQ(UomConvFactor(2, -1), 1.0);
    EXPECT_EQ(UomConvFactor(2, 99), 1.0);
}

TEST(Units, UnitsOfAKindForALengthAndBack)
{
    // Each row is a length unit, a kind and the unit expected for them: metres (7) with kind 2
    // give unit 15.
    const struct {
        int length, kind, unit;
    } kinds[] = {{7, 0, 0}, {7, 1, 7}, {7, 2, 15}, {7, 3, 25}, {7, 4, 32},
                 {2, 2, 10}, {1, 3, 19}, {7, 5, -1}, {-1, 1, -1}};
    for (const auto& c : kinds)
        EXPECT_EQ(UomOfKind(c.length, c.kind), c.unit) << c.length << " " << c.kind;

    // The way back from a unit to a length. Count (0) and weight (34) have no length of their own
    // and give feet, unit 2.
    const struct {
        int unit, length;
    } lengths[] = {{15, 7}, {25, 7}, {10, 2}, {4, 4}, {0, 2}, {34, 2},
                   {17, 9}, {30, 12}, {-1, -1}, {37, -1}};
    for (const auto& c : lengths)
        EXPECT_EQ(LengthUomOf(c.unit), c.length) << c.unit;
}

TEST(Units, ListsOfAKind)
{
    // The flag picks the text: false gives the short form, true the long name.
    EXPECT_EQ(ListUomOfKind(UomWeight, false),
              (QStringList{"Oz", "Lb", "Ton", "Grm", "KGrm", "MTon"}));
    EXPECT_EQ(ListUomOfKind(UomCount, true), QStringList{"Each"});
    EXPECT_TRUE(ListUomOfKind(7, true).isEmpty());
}

TEST(UomCombo, FillsAndSelectsWithTheBaseUnitAsFallback)
{
    QComboBox combo;
    FillUomCombo(&combo, UomLength, false);
    ASSERT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("In"));
    // The item data holds the unit id, which differs from the position: index 7 is unit 8.
    EXPECT_EQ(combo.itemData(7).toInt(), 8);

    // The return value is the id of the unit selected, not its index.
    EXPECT_EQ(SelectUomInCombo(&combo, 7), 7);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Mt"));
    EXPECT_EQ(SelectUomInCombo(&combo, 15), 2);  // not a length: Feet
    EXPECT_EQ(combo.currentText(), QStringLiteral("Ft"));

    FillUomCombo(&combo, UomCount, true);
    // The count list holds neither unit 5 nor feet, so the fallback fails too and the selection is
    // cleared.
    EXPECT_EQ(SelectUomInCombo(&combo, 5), -1);
    EXPECT_EQ(combo.currentIndex(), -1);

    FillUomComboAll(&combo, true);
    ASSERT_EQ(combo.count(), 37);
    EXPECT_EQ(combo.itemText(36), QStringLiteral("Metric Tons"));
    EXPECT_EQ(SelectUomInCombo(&combo, 33), 33);
}
