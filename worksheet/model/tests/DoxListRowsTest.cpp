// The measurement list's rows: order by several columns, nested totals with their sums and
// units, hidden detail, cell texts and the stored state.
#include "worksheet/model/DoxListRows.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

namespace {

// A measurement row: its ID, trace, description and first quantity in the unit.
std::unique_ptr<CSbvDoxListInfo> Row(const QString& id, const QString& trace, const QString& desc, double qty,
                                     const QString& unit = QStringLiteral("SF"))
{
    // Only slot 0 gets a type, a quantity and units. The kinds test at the end depends on this
    // when it expects an empty type text for the second slot.
    auto row = std::make_unique<CSbvDoxListInfo>();
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace t;
    t.SetDefaults();
    t.Desc = trace;
    t.DataTypes[0] = CRTrace::Area;
    tko->SetTrace(t, nullptr);
    tko->SetDesc(desc);
    tko->SetID(id);
    // The row takes over the measurement here, so trace, description and ID have to be set through
    // tko before this move leaves it null.
    row->Dox = std::move(tko);
    row->QtyVar[0].SetDouble(qty);
    row->Qty[0] = qty;
    row->UomShort[0] = unit;
    row->UomLong[0] = unit + QStringLiteral(" long");
    return row;
}

std::vector<std::unique_ptr<CSbvDoxListInfo>> Rows(std::vector<std::unique_ptr<CSbvDoxListInfo>> rows)
{
    return rows;
}

// Each shown row as "<level>|<trace cell>|<description cell>|<quantity cell>|<unit cell>".
QStringList Shown(const RDoxListRows& rows)
{
    // Every cell goes through CellText, so decimals, the total labels and the emptied unit of a
    // mixed sum are checked together. The level is the raw number: -1 for a measurement, 0 for a
    // total of the first sort column, 1 for one of the second.
    QStringList out;
    for (int i = 0; i < rows.GetShownCount(); ++i) {
        const CSbvDoxListInfo& r = *rows.GetShown(i);
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(r.Level)
                   .arg(rows.CellText(r, RDoxCol::Trace), rows.CellText(r, RDoxCol::Desc),
                        rows.CellText(r, RDoxCol::QtyValue), rows.CellText(r, RDoxCol::UomShort));
    }
    return out;
}

// Five rows in two trace groups, with descriptions that differ only in case inside a group, so
// that one set serves the sorting, grouping and summing tests. The tests below depend on these
// exact quantities and on the loading order.
class DoxListRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::unique_ptr<CSbvDoxListInfo>> rows;
        rows.push_back(Row("5.1", "Wall", "north", 10.0));
        // The one row in SY. Any total that covers it together with an SF row has to show its sum
        // without a unit.
        rows.push_back(Row("5.2", "Slab", "East", 2.5, QStringLiteral("SY")));
        rows.push_back(Row("5.3", "Wall", "North", 1.25));
        rows.push_back(Row("5.4", "Slab", "east", 4.0));
        rows.push_back(Row("5.5", "Wall", "South", 100.0));
        // Load takes the rows over, and the list has neither sort columns nor totals yet. Each
        // test switches on what it needs.
        list.Load(std::move(rows));
    }
    RDoxListRows list;
};

}  // namespace

TEST_F(DoxListRowsTest, TwoSortColumnsGiveInnerTotalsBeforeTheOuterOnesWithTheirSums)
{
    list.TotalText = 1;
    // The last argument tells whether the column joins the earlier ones: false starts a new order
    // with Trace alone, true on the next line puts Desc inside it. Swapping the two calls would
    // give a list sorted by Desc only at the outer level.
    list.SortByColumn(RDoxCol::Trace, true, false);
    list.SortByColumn(RDoxCol::Desc, true, true);
    list.SetTotals(true);
    // Upper-cased keys: "east" and "East" group together, and so do "north" and "North".
    const QStringList expected = {
        "-1|Slab|East|2.50|SY",
        "-1|Slab|east|4.00|SF",
        "1||  East Total|6.50|",
        "0|  Slab Total||6.50|",
        "-1|Wall|north|10.00|SF",
        "-1|Wall|North|1.25|SF",
        "1||  north Total|11.25|SF",
        "-1|Wall|South|100.00|SF",
        "1||  South Total|100.00|SF",
        "0|  Wall Total||111.25|SF",
    };
    // An outer total sums the measurements of its group and does not add the inner totals again:
    // Wall is 10.00 + 1.25 + 100.00 = 111.25. Slab is 2.50 + 4.00 = 6.50 and loses its unit
    // because SY and SF meet. Each inner label is spelled as in the first row of its group, hence
    // "East Total" but "north Total".
    EXPECT_EQ(Shown(list), expected);

    // Without the "Total" text the label stands alone; hidden detail leaves the totals.
    list.TotalText = 0;
    // Row 3 is the Slab total, after two measurements and the East total. The label is made when
    // the cell is asked for, so changing TotalText needs no new sort.
    EXPECT_EQ(list.CellText(*list.GetShown(3), RDoxCol::Trace), QStringLiteral("Slab"));
    list.SetShowDetail(false);
    // East, Slab, north, South and Wall: three inner and two outer totals.
    ASSERT_EQ(list.GetShownCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(list.GetShown(i)->IsTotal());
    // Totals off bring the detail back and drop every total row.
    list.SetTotals(false);
    // Five again, but these are the loaded measurements and no longer the five totals. The detail
    // is back although SetShowDetail(true) was not called, because a list without totals and
    // without detail would show nothing.
    EXPECT_EQ(list.GetShownCount(), 5);
    EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(DoxListRowsTest, DescendingColumnsReverseTheOrderAndPrefixesSortLast)
{
    list.Remove(QStringLiteral("5.5"));
    // "Wal" is the beginning of "Wall", which tests how a key that ends early compares. It sorts
    // before the longer one in ascending order and after it in descending order, so it is third in
    // both lists.
    list.Insert(Row("5.6", "Wal", "x", 1.0));
    list.SortByColumn(RDoxCol::Trace, true, false);
    QStringList traces;
    for (int i = 0; i < list.GetShownCount(); ++i)
        traces << list.CellText(*list.GetShown(i), RDoxCol::Trace);
    EXPECT_EQ(traces, (QStringList{"Slab", "Slab", "Wal", "Wall", "Wall"}));
    // Sorting by the same column again turns its direction round and does not add a second key.
    list.SortByColumn(RDoxCol::Trace, false, false);
    traces.clear();
    for (int i = 0; i < list.GetShownCount(); ++i)
        traces << list.CellText(*list.GetShown(i), RDoxCol::Trace);
    EXPECT_EQ(traces, (QStringList{"Wall", "Wall", "Wal", "Slab", "Slab"}));
}

TEST_F(DoxListRowsTest, TotalsNeedASortColumnAndFollowAddedAndRemovedRows)
{
    // The wish for totals is remembered while there is nothing to group by. The sort below then
    // brings them without another SetTotals call: 5 rows and 2 trace totals make 7.
    list.SetTotals(true);
    EXPECT_EQ(list.GetCount(), 5) << "no sort column, no totals";
    list.SortByColumn(RDoxCol::Trace, true, false);
    ASSERT_EQ(list.GetCount(), 7);
    // A new row goes to its place and into its group's total.
    list.Insert(Row("5.7", "Roof", "flat", 3.0));
    // "Roof" sorts before "Slab", so the new row is first and its own total comes right after it.
    EXPECT_EQ(list.CellText(*list.GetShown(0), RDoxCol::Trace), QStringLiteral("Roof"));
    EXPECT_EQ(list.CellText(*list.GetShown(1), RDoxCol::QtyValue), QStringLiteral("3.00"));
    ASSERT_TRUE(list.GetShown(1)->IsTotal());
    // Removing a group's last row takes its total with it.
    EXPECT_TRUE(list.Remove(QStringLiteral("5.7")));
    // An ID that is no longer in the list gives false and changes nothing.
    EXPECT_FALSE(list.Remove(QStringLiteral("5.7")));
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.CellText(*list.GetShown(0), RDoxCol::Trace), QStringLiteral("Slab"));
    // The focus stays on its row when totals go.
    int focus = 3;  // Wall north
    // The pointer is kept, not the index: the row object must survive the rebuild. With the Slab
    // total above it gone, the row moves from index 3 to 2, and SetTotals has to write that back
    // through focus.
    const CSbvDoxListInfo* focused = list.GetShown(focus);
    list.SetTotals(false, &focus);
    EXPECT_EQ(list.GetShown(focus), focused);
}

TEST(DoxListNumbers, DecimalsStopAtTheirLimitsAndSeparatorsGroupThousands)
{
    RDoxListRows list;
    // Decimals are held between 0 and 9, and a value outside takes the nearer limit without an
    // error.
    list.SetDecimals(12);
    EXPECT_EQ(list.Decimals, 9);
    list.SetDecimals(-1);
    EXPECT_EQ(list.Decimals, 0);
    list.SetDecimals(2);
    EXPECT_EQ(list.FormatNumber(1234567.891), QStringLiteral("1234567.89"));
    EXPECT_EQ(list.FormatNumber(0.5), QStringLiteral("0.50"));
    list.Separators = 1;
    EXPECT_EQ(list.FormatNumber(1234567.891), QStringLiteral("1,234,567.89"));
    // The sign is not counted as a digit when the thousands are grouped.
    EXPECT_EQ(list.FormatNumber(-1234.5), QStringLiteral("-1,234.50"));
    EXPECT_EQ(list.FormatNumber(999.0), QStringLiteral("999.00"));
    // The second argument replaces the list's own two decimals for this call. A number without a
    // fraction comes back with a leading space, which matters to anyone who compares such texts.
    EXPECT_EQ(list.FormatNumber(5.0, 0), QStringLiteral(" 5"));
}

TEST(DoxListState, TheStoredStateKeepsSortColumnsByNameAndReadsOlderForms)
{
    RDoxListRows list;
    list.ExtNames = {"Studs", "Plates"};
    // The two callbacks translate between a WBS category's index, which can change, and its ID,
    // which is what gets stored. An unknown ID gives -1.
    list.WbsCatId = [](int index) { return index == 0 ? QStringLiteral("7") : QString(); };
    list.WbsCatIndex = [](const QString& id) { return id == QLatin1String("7") ? 0 : -1; };
    list.Decimals = 3;
    list.Totals = 1;
    list.Separators = 1;
    list.SortCols = {RDoxCol::Trace | RDoxCol::Ascending, RDoxCol::Ext + 1, RDoxCol::Wbs | RDoxCol::Ascending};
    const QString state = list.FormatState();
    // Each sort column is stored as its kind plus 32768 when ascending, so Trace, kind 6, becomes
    // 32774. Extension and WBS columns are followed by a name or an ID: 4097 is the extension
    // column with index 1, descending, named "Plates", and 40960 is the WBS column with index 0,
    // whose ID is 7.
    EXPECT_EQ(state, QStringLiteral("3;1;1;32774;4097;Plates;40960;7"));

    RDoxListRows back;
    // "Plates" had index 1 when stored and has index 0 here. The name decides, so the stored 4097
    // must be read as Ext + 0.
    back.ExtNames = {"Plates"};
    back.WbsCatIndex = list.WbsCatIndex;
    back.ParseState(state, 4);
    EXPECT_EQ(back.Decimals, 3);
    EXPECT_EQ(back.Separators, 1);
    EXPECT_EQ(back.SortCols, (std::vector<int>{32774, RDoxCol::Ext + 0, RDoxCol::Wbs | RDoxCol::Ascending}));
    // A variable gone from the columns drops its sort column.
    back.ExtNames = {"Other"};
    // Parsing replaces the sort columns read before. The name of a dropped column still has to be
    // consumed, or the WBS number behind it would be read from the wrong place.
    back.ParseState(state, 4);
    EXPECT_EQ(back.SortCols, (std::vector<int>{32774, RDoxCol::Wbs | RDoxCol::Ascending}));

    // Version 2: no separators flag, extension columns counted from 32.
    RDoxListRows old;
    old.ExtNames = {"Studs", "Plates"};
    // 32801 is 32768 + 33, so it is ascending with extension index 33 - 32 = 1. The last number,
    // 40, would be index 8, which two extension names do not have, so it is dropped.
    old.ParseState(QStringLiteral("2;1;32774;32801;40"), 2);
    EXPECT_EQ(old.Decimals, 2);
    EXPECT_EQ(old.Separators, 0);
    EXPECT_EQ(old.SortCols, (std::vector<int>{32774, (RDoxCol::Ext + 1) | RDoxCol::Ascending}));
}

TEST(DoxListKinds, ColumnNamesGiveKindsAndQuantitySlots)
{
    const QStringList ext = {"Studs"};
    EXPECT_EQ(DoxColKind("Description", ext), 1);
    EXPECT_EQ(DoxColKind("UomShort4", ext), 30);
    EXPECT_EQ(DoxColKind("CreatedBy", ext), 31);
    EXPECT_EQ(DoxColKind("Ext:Studs", ext), RDoxCol::Ext);
    // An extension name that is not among the columns gives 0, the same as a name that is not
    // known at all.
    EXPECT_EQ(DoxColKind("Ext:Gone", ext), 0);
    EXPECT_EQ(DoxColKind("Nothing", ext), 0);
    // The first slot has the kinds 4, 5, 7 and 8; the other three slots take four kinds each from
    // 19 on. For 29: 29 - 19 = 10, which is two whole groups of four and 2 over, so slot 3 and the
    // third base kind, 7.
    const struct {
        int kind, slot, base;
    } cases[] = {{4, 0, 4}, {8, 0, 8}, {19, 1, 4}, {22, 1, 8}, {24, 2, 5}, {29, 3, 7}};
    for (const auto& c : cases) {
        // Both start at -1, which is no expected value, so an output that is left unwritten fails
        // the check.
        int slot = -1;
        int base = -1;
        ASSERT_TRUE(DoxQtySlot(c.kind, slot, base)) << c.kind;
        EXPECT_EQ(slot, c.slot) << c.kind;
        EXPECT_EQ(base, c.base) << c.kind;
    }
    int slot = 0;
    int base = 0;
    // Kind 6 is the trace column. It lies among the first slot's kinds but belongs to no quantity.
    EXPECT_FALSE(DoxQtySlot(6, slot, base));
    // The type of a slot the trace leaves empty is empty, not the name of "no data".
    RDoxListRows list;
    auto row = Row("5.1", "Wall", "north", 10.0);
    EXPECT_EQ(list.CellText(*row, RDoxCol::QtyType), QStringLiteral("Area"));
    EXPECT_EQ(list.CellText(*row, RDoxCol::QtyType2), QString());
    // 31 is the first kind after the last slot, whose short unit is 30.
    EXPECT_FALSE(DoxQtySlot(31, slot, base));
}

TEST(DoxListState, TheLayoutStateKeepsTheDetailAndTotalTextAndADamagedOneEndsQuietly)
{
    RDoxListRows list;
    list.Decimals = 4;
    list.Separators = 1;
    list.ShowDetail = 0;
    list.Totals = 1;
    list.TotalText = 1;
    list.SortCols = {RDoxCol::Trace | RDoxCol::Ascending, RDoxCol::Desc};
    QString text;
    list.AppendLayoutState(text);
    EXPECT_EQ(text, QStringLiteral("4;1;0;1;1;32774;1"));
    RDoxListRows back;
    qsizetype pos = 0;
    back.ParseLayoutState(text, pos);
    // FormatState leaves out the detail and total text flags, so those two are checked on their
    // own below.
    EXPECT_EQ(back.FormatState(), QStringLiteral("4;1;1;32774;1"));
    EXPECT_EQ(back.ShowDetail, 0);
    EXPECT_EQ(back.TotalText, 1);
    // Characters no number takes end the sort columns instead of stopping the reader.
    RDoxListRows damaged;
    // Reading stops at "x": the column before it stays, and the 9 behind it is not taken although
    // it is a number.
    damaged.ParseState(QStringLiteral("2;1;1;32774;x;9"), 4);
    EXPECT_EQ(damaged.SortCols, std::vector<int>{32774});
}
