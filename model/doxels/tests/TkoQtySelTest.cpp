// Quantity selectors: codes from trace slots, number formats, labels with units, the drag
// types of the settings and the spreadsheet formulas a copied measurement carries.
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"

#include <gtest/gtest.h>

namespace {

// Checks which quantities a measurement offers and how they are written as text, labels and
// spreadsheet formulas. A zigzag helper adds points 10 pixels apart in x with y switching between
// 0 and 10, so each segment is 14.14 long. The trace decides which codes are offered, a selector
// turns a code into text, and the drag type held in the shared preferences chooses between the
// value and a formula.
void Points(CSbvDoxTko& tko, int n)
{
    for (int i = 0; i < n; ++i)
        tko.AddPt(i * 10, (i % 2) * 10, false);
}

std::vector<int> SelectorCodes(const CSbvDoxTko& tko)
{
    CSbvTkoQtyArray list;
    tko.GetQtySelectors(list);
    // Codes are kept in list order, so the tests below check the order as well as the content.
    std::vector<int> codes;
    for (const auto& qty : list)
        codes.push_back(qty->Code);
    return codes;
}

}  // namespace

TEST(TkoQtySel, SlotsGiveTheirCodesFormatsAndLabels)
{
    struct Case {
        int slot;
        int code;
        const char* label;
        const char* text;
    };
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Count);
    trace.DataTypes[1] = CRTrace::Length;
    trace.DataTypes[2] = CRTrace::Perimeter;
    trace.DataTypes[3] = CRTrace::Area;
    tko.SetTrace(trace, nullptr);
    Points(tko, 12);
    // Eleven segments of 14.142 make 155.56, and the closing line from (110,10) to (0,0) adds
    // 110.45 for 266.02. The area is zero because the cross products of the zigzag cancel out,
    // 3000 against -3000.
    const Case cases[] = {{0, 0, "Total Point Count", "12"},
                          {1, 1, "Total Length", "155.56"},
                          {2, 2, "Total Perimeter", "266.02"},
                          {3, 3, "Total Area", "0.00"}};
    for (const Case& c : cases) {
        std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(c.slot, tko);
        ASSERT_TRUE(qty);
        EXPECT_EQ(qty->Code, c.code);
        EXPECT_EQ(qty->GetLabel(), QLatin1String(c.label));
        EXPECT_EQ(qty->Format(&tko), QLatin1String(c.text));
    }
    // Without a measurement there is nothing to read, so the text is empty.
    EXPECT_TRUE(CSbvTkoQty(13, {}, -1).Format(nullptr).isEmpty());
    EXPECT_EQ(CSbvTkoQty(1, {}, UomFeet).GetLabel(), QLatin1String("Total Length (Ft)"));
    EXPECT_EQ(CSbvTkoQty(3, {}, 10).GetLabel(), QLatin1String("Total Area (SqFt)"));
    // Code 10 is a count and is written without decimals; code 11 is a length and gets two.
    EXPECT_EQ(QString::fromLatin1(CSbvTkoQty(10, {}, -1).GetFormat()), QLatin1String("%1.00lf"));
    EXPECT_EQ(QString::fromLatin1(CSbvTkoQty(11, {}, -1).GetFormat()), QLatin1String("%4.02lf"));
    // A large area keeps its decimals: 1234.5 shows as 1234.50.
    CSbvDoxTko big;
    big.SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
    // The sides become 100 * 0.5 = 50 and 246 * 0.1 = 24.6, so the area is 1230.
    big.SetFactors(0.5, 0.1, 2);
    // The fifth point repeats the first and is taken off again below, leaving the four corners.
    for (const POINT& p : {POINT{0, 0}, POINT{100, 0}, POINT{100, 246}, POINT{0, 246}, POINT{0, 0}})
        big.AddPt(p.x, p.y, false);
    big.DeleteLastPt();
    std::unique_ptr<CSbvTkoQty> area = CSbvTkoQty::Create(0, big);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Format(&big), QLatin1String("1230.00"));
    // An empty slot gives no selector; codes 10 to 13 read the group last computed.
    trace.DataTypes[0] = CRTrace::NoData;
    tko.SetTrace(trace, nullptr);
    EXPECT_FALSE(CSbvTkoQty::Create(0, tko));
    EXPECT_FALSE(CreatePageQtySel(tko));
    // The new group holds 3 points beside the 12 of the first, so the group count is 3 and the
    // total 15.
    tko.NewItem();
    Points(tko, 3);
    EXPECT_EQ(GetStdTkoQty(CSbvTkoQty::GroupCount, tko), 3);
    EXPECT_EQ(GetStdTkoQty(CSbvTkoQty::TotalCount, tko), 15);
}

TEST(TkoQtySel, SelectorListsFollowTheShowFlagsGroupsAndPages)
{
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.ShowQtys[1] = 0;  // no counts
    tko.SetTrace(trace, nullptr);
    Points(tko, 3);
    // Hiding the counts removes code 0, and with a single group there are no group codes.
    EXPECT_EQ(SelectorCodes(tko), (std::vector<int>{1, 2, 3}));
    tko.NewItem();
    Points(tko, 2);
    // A second group brings in the group codes, but 10 stays out because it is a count too.
    EXPECT_EQ(SelectorCodes(tko), (std::vector<int>{1, 2, 3, 11, 12, 13}));
}

TEST(TkoQtySel, ACountListsOnlyItsCountsWhateverItsShowFlags)
{
    CSbvDoxTko tko;
    tko.SetTrace(MakeTrace(CRTrace::Count, true), nullptr);
    Points(tko, 3);
    tko.NewItem();
    Points(tko, 2);
    // Length, perimeter and area stay out even though the trace is filled and its show flags were
    // left at their defaults.
    EXPECT_EQ(SelectorCodes(tko), (std::vector<int>{0, 10}));
}

TEST(TkoQtySel, DraggedMeasurementsCarryTheValueOrAFormulaByTheDragType)
{
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Length);
    // The quotes in the bid code, and in the ID below, test the doubling that a spreadsheet string
    // needs.
    trace.BidCode = QStringLiteral("09 \"A\"");
    tko.SetTrace(trace, nullptr);
    Points(tko, 2);
    CSbvTkoQty length(CSbvTkoQty::TotalLength, {}, -1);
    CSbvTkoQty group(CSbvTkoQty::GroupLength, {}, -1);
    CSbvPrefs& prefs = *GetAppPrefs();
    // The keyword is written straight to the preferences to show that the drag type is read from
    // there.
    ASSERT_EQ(prefs.WriteStr(RPref::DoxDragType, QStringLiteral("DragLink")), 0);
    EXPECT_EQ(GetDoxDragType(), DragLink);
    // Without an ID, and for the group codes, the value itself.
    EXPECT_EQ(length.GetDragText(tko), QLatin1String("14.14"));
    tko.SetID(QStringLiteral("5.7\""));
    // The ID 5.7\" ends in a quote, which is doubled inside the formula and followed by the
    // closing quote, hence three in a row.
    EXPECT_EQ(length.GetDragText(tko), QLatin1String("=VrnoMeasQty(\"5.7\"\"\",\"Length\")"));
    // The group code gives the plain value even now that the ID is set.
    EXPECT_EQ(group.GetDragText(tko), QLatin1String("14.14"));
    SetDoxDragType(DragBdCd);
    EXPECT_EQ(length.GetDragText(tko), QLatin1String("=VrnoMeasBidQty(\"09 \"\"A\"\"\",\"Length\")"));
    trace.BidCode.clear();
    tko.SetTrace(trace, nullptr);
    // A formula by bid code cannot be built from an empty one, so the cell gets an error text in
    // place of the value.
    EXPECT_EQ(length.GetDragText(tko), QLatin1String("ERR: No Bid Code"));
    // An unknown keyword keeps the type in force.
    ASSERT_EQ(prefs.WriteStr(RPref::DoxDragType, QStringLiteral("DragElse")), 0);
    EXPECT_EQ(GetDoxDragType(), DragBdCd);
    SetDoxDragType(DragValue);
    EXPECT_EQ(length.GetDragText(tko), QLatin1String("14.14"));
    // The slot formula is built whatever the drag type, which is the plain value at this point.
    // Slot 1 was given no data type and yields no formula.
    EXPECT_EQ(GetSlotMeasQtyFmla(0, tko), QLatin1String("=VrnoMeasQty(\"5.7\"\"\",\"Length\")"));
    EXPECT_TRUE(GetSlotMeasQtyFmla(1, tko).isEmpty());
}
