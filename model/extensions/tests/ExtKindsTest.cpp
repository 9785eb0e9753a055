// The layout kinds over a measurement: grid squares full and partial with cut-outs, joists
// counted by rounded length with the user's edits kept, roll rows with overlap and runs, and
// the riser profile with its window's snapshot; the movable base and the stream forms.
#include "model/extensions/tests/ExtTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 10 x 10 area at a tenth of a unit per pixel.
RTestMeas Area10(std::vector<std::vector<POINT>> more = {})
{
    // Group 0 is always the 100 x 100 pixel square, which the scale of 0.1 makes 10 x 10 units.
    // Groups passed in follow it, so the first cut-out is group 1.
    std::vector<std::vector<POINT>> groups{RTestMeas::Rect(0, 0, 100, 100)};
    for (auto& g : more)
        groups.push_back(std::move(g));
    return RTestMeas(std::move(groups), 0.1);
}

// The width serves for the height too, so the tiles are square. The template isn't stored yet: a
// test can still change its ID or defaults before AddTemplate hands it to the manager.
std::unique_ptr<CSbvExtStdGrid> GridStd(const char* width, const char* gap = "0")
{
    auto owned = std::make_unique<CSbvExtStdGrid>();
    CSbvExtStdGrid& std = *owned;
    std.ID = QStringLiteral("G1");
    std.Desc = QStringLiteral("Tiles");
    // This has to come before the defaults: SetDflt looks each variable up by name and changes
    // nothing, without a word, when it isn't there.
    std.AddBuiltinVars();
    SetDflt(std, QStringLiteral("GSWidth"), QString::fromLatin1(width));
    SetDflt(std, QStringLiteral("GSHeight"), QString::fromLatin1(width));
    SetDflt(std, QStringLiteral("GSGap"), QString::fromLatin1(gap));
    SetDflt(std, QStringLiteral("GEdgePcnt"), QStringLiteral("0"));
    SetDflt(std, QStringLiteral("Pitch"), QStringLiteral("0"));
    // The formula reads a count that the layout computes, so its value also shows that formulas
    // are worked out from the new counts.
    AddFmla(std, QStringLiteral("Doubled"), QStringLiteral("FullCnt*2"), 0);
    return owned;
}

}  // namespace

TEST(ExtGrid, TwoBySquaresOnATenByTenAreaAreTwentyFiveFullOnesAndStreamBackTheSame)
{
    RExtStoreScope scope;
    AddTemplate(*GridStd("2"));
    RTestMeas meas = Area10();
    auto grid = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->Valid);
    // Squares of 2 units on a side of 10 give 5 columns and 5 rows, and none is cut because 10 is
    // a whole multiple of 2.
    EXPECT_EQ(grid->Full, 25);
    EXPECT_EQ(grid->Part, 0);
    EXPECT_EQ(Num(*grid, QStringLiteral("FullCnt")), 25);
    EXPECT_EQ(Num(*grid, QStringLiteral("FullPartCnt")), 25);
    EXPECT_EQ(Num(*grid, QStringLiteral("Doubled")), 50);
    EXPECT_EQ(Text(*grid, QStringLiteral("Doubled")), QLatin1String("50"));
    QString summary;
    EXPECT_TRUE(grid->GetSummary(summary));
    EXPECT_EQ(summary, QLatin1String(" Full=25, Partial=0, Total=25 "));
    // Inner lines 4 + 4 of 10 units, plus the area's own edges the lattice lies on.
    EXPECT_NEAR(grid->LineLen, 12 * 10.0, 0.5);

    // The text is read into a second instance on the same measurement. Whatever the stream lost
    // would then show as a difference, either in IsSame or in the text written again.
    const QByteArray text = StreamText(*grid);
    auto back = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
    ReadStreamText(*back, text);
    back->Recalc();
    EXPECT_TRUE(back->IsSame(*grid));
    EXPECT_EQ(StreamText(*back), text);
    // The test calls no Recalc on the copy, so its lattice has to be in place when Copy returns.
    std::unique_ptr<CSbvExtInst> copy = grid->Copy();
    EXPECT_TRUE(copy->IsSame(*grid));
    EXPECT_EQ(static_cast<CSbvExtInstGrid&>(*copy).Lattice, grid->Lattice);
}

// Squares are 20 pixels wide here. A cut from 20 to 60 lies on the lattice and removes 2 x 2 whole
// squares, 25 - 4 = 21. A cut from 30 to 50 takes a quarter of each of the four squares around
// (40, 40), so these become partial and 21 stay full. A cut as large as the area leaves nothing,
// neither full nor partial.
TEST(ExtGrid, CutOutsEmptyTheSquaresTheyCoverAndMakeTheOnesTheyCutPartial)
{
    RExtStoreScope scope;
    AddTemplate(*GridStd("2"));
    struct Case {
        RECT cut;
        int full;
        int part;
    } const cases[] = {
        {{20, 20, 60, 60}, 21, 0},
        {{30, 30, 50, 50}, 21, 4},
        {{0, 0, 100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        RTestMeas meas = Area10({RTestMeas::Rect(c.cut.left, c.cut.top, c.cut.right, c.cut.bottom, true)});
        // The counts below mean something only if the measurement reports the second group as a
        // cut-out, so this is checked first and ends the test if it fails.
        ASSERT_EQ(meas.ExtGroupKind(1), 0);
        auto grid = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
        // The left edge differs in each case, 20, 30 and 0, and so tells which one failed.
        EXPECT_EQ(grid->Full, c.full) << c.cut.left;
        EXPECT_EQ(grid->Part, c.part) << c.cut.left;
    }
}

TEST(ExtGrid, NoSquareSizeClearsTheCountsAndAPitchNarrowsTheRows)
{
    RExtStoreScope scope;
    AddTemplate(*GridStd("0"));
    auto pitchedOwned = GridStd("2");
    CSbvExtStdGrid& pitched = *pitchedOwned;
    // Both templates are in the manager together, so the second needs an ID of its own.
    pitched.ID = QStringLiteral("G2");
    // A pitch of 12 is a slope of 45 degrees, whose cosine 0.7071 is the factor for the distance
    // between rows seen from above.
    SetDflt(pitched, QStringLiteral("Pitch"), QStringLiteral("12"));
    AddTemplate(pitched);
    RTestMeas meas = Area10();
    auto none = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
    EXPECT_EQ(none->Col, 0);
    EXPECT_EQ(none->Full, 0);
    // The formula still has a value of 0 when there is no layout. Num would give -1 if the
    // variable couldn't be read.
    EXPECT_EQ(Num(*none, QStringLiteral("Doubled")), 0);
    auto slope = MakeInst<CSbvExtInstGrid>(QStringLiteral("G2"), meas);
    // Rows 2 x 0.7071 units apart: 7 whole rows fit in 10 units, the eighth is cut.
    EXPECT_EQ(slope->Row, 8);
    // The pitch leaves the columns alone, 10 / 2 = 5. Seven rows take 7 x 1.414 = 9.9 units, so
    // the eighth has only 0.1 left and its 5 squares are partial.
    EXPECT_EQ(slope->Full, 5 * 7);
    EXPECT_EQ(slope->Part, 5);
}

TEST(ExtGrid, AMovedBaseIsKeptAndFollowsTheMeasurementAndAnUnsetOneStaysUnset)
{
    RExtStoreScope scope;
    AddTemplate(*GridStd("2"));
    RTestMeas meas = Area10();
    auto grid = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
    EXPECT_FALSE(grid->IsBaseSet());
    grid->Offset(5, 5);
    EXPECT_FALSE(grid->IsBaseSet()) << "an unset base does not move";
    // Moving an unset base starts from the default one, here the area's corner at (0, 0), and from
    // then on the base counts as set.
    grid->MoveBase(10, 0);
    ASSERT_TRUE(grid->IsBaseSet());
    EXPECT_EQ(grid->Base.x, 10);
    EXPECT_EQ(grid->Base.y, 0);
    // The lattice starts a whole pitch before the area again: half squares at both sides.
    EXPECT_EQ(grid->DfltBase.x, -10);
    // With 20 pixel squares starting at -10 there are six columns. The first and last are half
    // outside the area and the four between are whole, which over 5 rows makes 4 x 5 = 20 full and
    // 2 x 5 = 10 partial.
    EXPECT_EQ(grid->Full, 20);
    EXPECT_EQ(grid->Part, 10);
    // Now that the base is set it moves with the measurement: 10 + 3 and 0 + 4.
    grid->Offset(3, 4);
    EXPECT_EQ(grid->Base.x, 13);
    EXPECT_EQ(grid->Base.y, 4);

    // Turned a quarter with the base unset, the lattice lies on the turned area again, and
    // its points come back onto the area's corners.
    auto turned = MakeInst<CSbvExtInstGrid>(QStringLiteral("G1"), meas);
    turned->SetAngle(90.0);
    EXPECT_EQ(turned->Angle, 90.0);
    EXPECT_EQ(turned->Full, 25);
    EXPECT_EQ(turned->Part, 0);
    // After the turn the lattice may begin at a different corner, so any of the four is accepted.
    // The points are whole pixels, so a rounding difference of one pixel is allowed.
    auto onCorner = [](POINT p) {
        return (std::abs(p.x) <= 1 || std::abs(p.x - 100) <= 1) && (std::abs(p.y) <= 1 || std::abs(p.y - 100) <= 1);
    };
    EXPECT_TRUE(onCorner(turned->LatticePt(0, 0))) << turned->LatticePt(0, 0).x << "," << turned->LatticePt(0, 0).y;
    // With 5 columns and 5 rows, point (5, 5) is the far end of the lattice, diagonally opposite
    // point (0, 0).
    EXPECT_TRUE(onCorner(turned->LatticePt(5, 5)));
}

namespace {

// Joists across a 10.2 x 4 area, at a tenth of a foot per pixel.
RTestMeas Floor(int width = 102)
{
    // The joists run along the width, so a test sets their length with it: 102 pixels are 10.2
    // feet. The height stays at 40 pixels, 4 feet, which keeps the number of joist lines the same
    // for every width.
    return RTestMeas({RTestMeas::Rect(0, 0, width, 40)}, 0.1);
}

std::unique_ptr<CSbvExtStdJoist> JoistStd(const char* rounding = "1 foot", const char* pitch = "0.00")
{
    auto owned = std::make_unique<CSbvExtStdJoist>();
    CSbvExtStdJoist& std = *owned;
    std.ID = QStringLiteral("J1");
    std.Desc = QStringLiteral("Floor joists");
    std.AddBuiltinVars();
    SetDflt(std, QStringLiteral("Rounding"), QString::fromLatin1(rounding));
    SetDflt(std, QStringLiteral("Pitch"), QString::fromLatin1(pitch));
    // A formula can use a count for one length by its name, although the same name gives no value
    // when an instance is asked for it directly.
    AddFmla(std, QStringLiteral("Elevens"), QStringLiteral("Count_11_Foot"), 0);
    return owned;
}

}  // namespace

TEST(ExtJoist, SegmentsAreRoundedUpAndCountedByLength)
{
    RExtStoreScope scope;
    AddTemplate(*JoistStd());
    auto evenOwned = JoistStd("2 foot");
    CSbvExtStdJoist& even = *evenOwned;
    even.ID = QStringLiteral("J2");
    AddTemplate(even);
    // The slope is applied before the rounding: 10.2 x 1.4142 = 14.42 goes up to 15. Rounding
    // first would give 11 x 1.4142 = 15.56 and so 16.
    auto pitchedOwned = JoistStd("1 foot", "12");
    CSbvExtStdJoist& pitched = *pitchedOwned;
    pitched.ID = QStringLiteral("J3");
    AddTemplate(pitched);
    struct Case {
        const char* id;
        int width;
        int length;
    } const cases[] = {
        {"J1", 102, 11},  // 10.2 rounds up to 11
        {"J2", 95, 10},   // 9.5 to the next even length
        {"J3", 102, 15},  // 10.2 x 1.4142 = 14.42
        {"J1", 750, 75},  // 60 and longer share the last count
    };
    for (const Case& c : cases) {
        RTestMeas meas = Floor(c.width);
        auto joist = MakeInst<CSbvExtInstJoist>(QString::fromLatin1(c.id), meas);
        ASSERT_TRUE(joist) << c.id;
        // 16 inches apart over 4 feet: lines at 0, 1.33, 2.67 and 4.
        EXPECT_EQ(joist->TCnt, 4) << c.id;
        // The total uses the rounded length, and the limit of 60 doesn't apply to it: four joists
        // of 75 feet are 300.
        EXPECT_EQ(joist->TLen, 4 * c.length) << c.id;
        // The count for n feet is kept at index n - 1, so 11 feet is index 10. Lengths of 60 and
        // more meet at index 59, which is where the 75 foot joists are expected.
        const int n = std::min(c.length, 60);
        EXPECT_EQ(joist->FootCnt[size_t(n - 1)], 4) << c.id;
        EXPECT_EQ(Num(*joist, JoistFootName(n)), -1) << "the per-length counts are no records";
        EXPECT_EQ(Num(*joist, QStringLiteral("Count_Total")), 4);
        // A count that no joist falls under is 0 in a formula and not an error, so the other
        // lengths give 0 here.
        EXPECT_EQ(Num(*joist, QStringLiteral("Elevens")), c.length == 11 ? 4 : 0) << c.id;
    }
}

TEST(ExtJoist, TheUsersEditsSurviveRecalculationAndTheStream)
{
    RExtStoreScope scope;
    AddTemplate(*JoistStd());
    RTestMeas meas = Floor();
    auto joist = MakeInst<CSbvExtInstJoist>(QStringLiteral("J1"), meas);
    ASSERT_EQ(joist->Ofsts.size(), 4u);
    RTestExtHost host;
    RExtMenu menu;
    std::vector<CRJoistSel> sels;
    // The second joist is at 16 inches, 13.33 pixels, a third of a pixel from the point. Its
    // neighbours at 0 and 26.67 are more than 12 pixels away, so only index 1 is picked.
    joist->BuildEditMenu({50, 13}, 3.0, menu, sels);
    ASSERT_EQ(sels.size(), 1u);
    EXPECT_EQ(sels[0].OfstIndex, 1);
    QStringList texts;
    for (const RExtMenuItem& item : menu)
        texts.append(item.Text);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Insert New Joist..."), QStringLiteral("Delete Segment")}))
        << "no cloning without a joist width, no moving of a laid joist";

    // Delete the second joist's segment.
    ASSERT_TRUE(joist->ApplyEditCmd(menu[1].Id, {50, 13}, sels, host));
    EXPECT_EQ(joist->TCnt, 3);
    // An edit is noted as text with the joist's offset in thousandths of a foot: 16 / 12 = 1.333
    // gives 1333. The note doesn't hold the joist's index, which can change when others are
    // inserted.
    EXPECT_EQ(joist->Cust, QLatin1String("D,1333,0"));
    joist->Recalc();
    EXPECT_EQ(joist->TCnt, 3);
    EXPECT_EQ(Num(*joist, QStringLiteral("Count_Total")), 3);
    // A deleted segment stays in the list with a mark and is only left out of the counts, so code
    // that walks the segments has to look at the mark.
    EXPECT_TRUE(joist->Ofsts[1].Segs[0].Deleted);

    // Insert one. Offsets are offered from the first laid joist less a spacing: the point at 2
    // feet is offered as 3.333, and 3.5 puts the joist at 2.167.
    host.offset = 3.5;
    // The menu and the selection belong to one point, so they are built again for the new one
    // before a command is applied there.
    joist->BuildEditMenu({50, 20}, 3.0, menu, sels);
    ASSERT_TRUE(joist->ApplyEditCmd(CSbvExtInstJoist::MenuInsert, {50, 20}, sels, host));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_NEAR(host.asked[0], 2.0 + 16.0 / 12.0, 1e-9);
    // The new edit is added after the earlier one. Its offset is 3.5 - 1.3333 = 2.1667, which is
    // rounded to the nearest thousandth, 2167, and not cut off to 2166.
    EXPECT_EQ(joist->Cust, QLatin1String("D,1333,0,C,2167,0"));
    EXPECT_EQ(joist->TCnt, 4);
    joist->Recalc();
    // Four laid joists and the inserted one make five offsets, of which one is deleted, so four
    // are counted.
    EXPECT_EQ(joist->Ofsts.size(), 5u);
    EXPECT_EQ(joist->TCnt, 4);

    auto back = MakeInst<CSbvExtInstJoist>(QStringLiteral("J1"), meas);
    ReadStreamText(*back, StreamText(*joist));
    // MakeInst had already laid this instance out without edits. It is laid out again after
    // reading so that the edits in the text take part.
    back->Recalc();
    EXPECT_EQ(back->Cust, joist->Cust);
    EXPECT_EQ(back->TCnt, 4);
    EXPECT_TRUE(back->IsSame(*joist));

    // A line outside the area gives the message.
    host.offset = 9.0;
    ASSERT_FALSE(joist->ApplyEditCmd(CSbvExtInstJoist::MenuInsert, {50, 20}, sels, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].endsWith(QLatin1String("doesn't intersect the measurement"))) << qPrintable(host.messages[0]);
}

TEST(ExtJoist, OlderCountsAreReadAndAnIndexPastTheTableIsDropped)
{
    RExtStoreScope scope;
    AddTemplate(*JoistStd());
    RTestMeas meas = Floor();
    auto joist = MakeInst<CSbvExtInstJoist>(QStringLiteral("J1"), meas);
    // The text is put together by hand because WriteProps leaves FCnt out, as the last check
    // confirms, while reading still has to accept it.
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("ExtInst"));
    out.WriteInt(QStringLiteral("TCnt"), 7);
    // The table ends at index 59, so 60 is the first index past it. With -1 and 100000, both ends
    // and a far value are covered; only 4 is inside.
    for (int idx : {4, 60, -1, 100000}) {
        out.BeginObject(QStringLiteral("FCnt"));
        out.WriteInt(QStringLiteral("Idx"), idx);
        out.WriteInt(QStringLiteral("Cnt"), 3);
        out.EndObject();
    }
    out.EndObject();
    // Reading sets single entries and leaves the others, so the expected table starts from the
    // calculated one, with its four joists at index 10. No Recalc may follow the reading here,
    // since it would count everything again.
    auto expected = joist->FootCnt;
    expected[4] = 3;
    ReadStreamText(*joist, out.GetBuffer());
    EXPECT_EQ(joist->TCnt, 7);
    EXPECT_EQ(joist->FootCnt, expected) << "only the index inside the table is set";
    EXPECT_FALSE(StreamText(*joist).contains("FCnt")) << "counts are made again, never written";
}

namespace {

std::unique_ptr<CSbvExtStdRoll> RollStd(const char* overlap)
{
    auto owned = std::make_unique<CSbvExtStdRoll>();
    CSbvExtStdRoll& std = *owned;
    std.ID = QStringLiteral("R1");
    std.AddBuiltinVars();
    SetDflt(std, QStringLiteral("RollWidth"), QStringLiteral("3"));
    SetDflt(std, QStringLiteral("Overlap"), QString::fromLatin1(overlap));
    return owned;
}

}  // namespace

// Each row moves on by the width less the overlap. With 3 - 0 the rows start at 0, 3, 6 and 9,
// which is four; with 3 - 1 they start at 0, 2, 4, 6 and 8, which is five. An overlap as wide as
// the roll leaves no step at all and must give no rows.
TEST(ExtRoll, RowsOverlapAndRowsCutAlikeFormOneRun)
{
    RExtStoreScope scope;
    struct Case {
        const char* overlap;
        int rows;
        double length;
    } const cases[] = {{"0", 4, 40.0}, {"1", 5, 50.0}, {"3", 0, 0.0}};
    for (const Case& c : cases) {
        AddTemplate(*RollStd(c.overlap));
        RTestMeas meas = Area10();
        auto roll = MakeInst<CSbvExtInstRoll>(QStringLiteral("R1"), meas);
        EXPECT_EQ(roll->RCnt, c.rows) << c.overlap;
        EXPECT_NEAR(roll->RLen, c.length, 1e-9) << c.overlap;
        // The area is that of the material, with the full roll width for each row: four rows are 4
        // x 3 x 10 = 120, although the surface is only 100.
        EXPECT_NEAR(roll->RArea, 3 * c.length, 1e-9) << c.overlap;
        // Without rows there is no run to look at, so Sizes[0] may only be used in the other
        // cases.
        if (c.rows) {
            ASSERT_EQ(roll->Sizes.size(), 1u);
            EXPECT_EQ(roll->Sizes[0].RowCount, c.rows);
            // Lengths are whole hundredths of a unit: 1000 is 10.00.
            EXPECT_EQ(roll->Sizes[0].Lengths, std::vector<int>{1000});
            EXPECT_EQ(Num(*roll, QStringLiteral("RowCount")), c.rows);
        }
        // The next case stores a template with the same ID, which has to be free again by then.
        CSbvExtMgr::Get().DeleteStd(QStringLiteral("R1"));
    }
}

TEST(ExtRoll, TheRowLengthsCopyAsATable)
{
    RExtStoreScope scope;
    AddTemplate(*RollStd("0"));
    // An L: the row that reaches into the wide part is cut to it, the last one is shorter.
    RTestMeas meas({{{0, 0}, {100, 0}, {100, 65}, {50, 65}, {50, 100}, {0, 100}}}, 0.1);
    auto roll = MakeInst<CSbvExtInstRoll>(QStringLiteral("R1"), meas);
    ASSERT_EQ(roll->RCnt, 4);
    // The rows start at 0, 3, 6 and 9. The wide part ends at 6.5, so the third row still touches
    // it and needs the full 10 units, like the first two. The fourth lies in the narrow part and
    // needs 5. That makes one run of three rows and one of a single row.
    ASSERT_EQ(roll->Sizes.size(), 2u);
    // Rows are numbered from 1, and each run begins with the number of its first row, so the
    // second starts at 4. Tabs between the values and a line end after every row let the text be
    // pasted as cells.
    EXPECT_EQ(roll->RowsClipText().toStdString(), std::string("Row Start\tRow Count\tSegment\tLength\r\n"
                                                              "1\t3\t1\t10.00\r\n"
                                                              "4\t1\t1\t5.00\r\n"));
}

namespace {

std::unique_ptr<CSbvExtStdRiser> RiserStd()
{
    auto owned = std::make_unique<CSbvExtStdRiser>();
    CSbvExtStdRiser& std = *owned;
    std.ID = QStringLiteral("S1");
    AddFmla(std, QStringLiteral("Face"), QStringLiteral("RiserFaceArea"));
    return owned;
}

}  // namespace

TEST(ExtRiser, HeightsOnThePointsMakeTheFaceAndTheSlopedLength)
{
    RExtStoreScope scope;
    AddTemplate(*RiserStd());
    struct Case {
        std::vector<POINT> pts;
        std::vector<double> heights;
        int count;
        double face;
        double slope;
    } const cases[] = {
        {{{0, 0}, {100, 0}}, {}, 0, 0.0, 10.0},
        {{{0, 0}, {100, 0}}, {2, 4}, 2, 30.0, std::sqrt(4.0 + 100.0)},
        {{{0, 0}, {50, 0}, {100, 0}}, {0, 3, 0}, 1, 15.0, 2 * std::sqrt(9.0 + 25.0)},
    };
    for (const Case& c : cases) {
        RTestMeas meas({c.pts}, 0.1);
        // The heights must be on the measurement before MakeInst, which calculates the instance at
        // once.
        meas.Heights = c.heights;
        auto riser = MakeInst<CSbvExtInstRiser>(QStringLiteral("S1"), meas);
        EXPECT_EQ(riser->RiserCount, c.count);
        EXPECT_NEAR(riser->RiserFaceArea, c.face, 1e-9);
        EXPECT_NEAR(riser->RiserSlopeLen, c.slope, 1e-9);
        // The length with risers is the flat length of 10 plus every height: 10, 16 and 13 for the
        // three cases.
        double sum = 10.0;
        for (double h : c.heights)
            sum += h;
        EXPECT_NEAR(riser->LenWithRisers, sum, 1e-9);
        EXPECT_NEAR(Num(*riser, QStringLiteral("Face")), c.face, 1e-9);
    }
}

TEST(ExtRiser, TheRiserWindowRestoresOnCancelAndHandsOnlyAChangeOnOk)
{
    RExtStoreScope scope;
    AddTemplate(*RiserStd());
    RTestMeas meas({{{0, 0}, {100, 0}}}, 0.1);
    meas.Heights = {1, 1};
    auto riser = MakeInst<CSbvExtInstRiser>(QStringLiteral("S1"), meas);
    RTestExtHost host;
    std::unique_ptr<CSbvExtInst> made;
    int done = 0;
    // Cancelled: the points get back what they had.
    EXPECT_EQ(riser->OnMenuCmd(RExtCmd::RiserOpen, made, done, host), 1);
    ASSERT_TRUE(riser->IsDlgOpen());
    // The test changes the heights on the measurement itself, as the window does while it is open.
    // That is why a snapshot is needed to go back to.
    meas.Heights = {5, 5};
    EXPECT_EQ(riser->OnMenuCmd(RExtCmd::RiserClosed, made, done, host), 1);
    EXPECT_FALSE(made);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(meas.Heights, (std::vector<double>{1, 1}));
    EXPECT_EQ(riser->OnMenuCmd(RExtCmd::RiserClosed, made, done, host), 0) << "no window open";

    // OK without a change: no new instance.
    host.riserOk = true;
    riser->OnMenuCmd(RExtCmd::RiserOpen, made, done, host);
    riser->OnMenuCmd(RExtCmd::RiserClosed, made, done, host);
    EXPECT_FALSE(made);

    // OK with a change: the copy, recalculated.
    riser->OnMenuCmd(RExtCmd::RiserOpen, made, done, host);
    meas.Heights = {2, 4};
    riser->OnMenuCmd(RExtCmd::RiserClosed, made, done, host);
    ASSERT_TRUE(made);
    EXPECT_NEAR(static_cast<CSbvExtInstRiser&>(*made).RiserFaceArea, 30.0, 1e-9);
    // The replaced instance keeps the heights it had, for the change to be undone.
    riser->SyncToMeas();
    EXPECT_EQ(meas.Heights, (std::vector<double>{1, 1}));
}

TEST(ExtKinds, MenusCarryTheKindsEntriesAndTheMoveToolHandsItsCopy)
{
    RExtStoreScope scope;
    AddTemplate(*JoistStd());
    RTestMeas meas = Floor();
    auto joist = MakeInst<CSbvExtInstJoist>(QStringLiteral("J1"), meas);
    RExtMenu menu;
    joist->AddMenuItems(menu);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].Text, QLatin1String("Edit Extension"));
    ASSERT_EQ(menu[0].Sub.size(), 3u);
    EXPECT_EQ(menu[0].Sub[0].Id, RExtCmd::EditValues);
    EXPECT_EQ(menu[0].Sub[1].Text, QLatin1String("Move/Rotate Layout and Edit Joists..."));
    EXPECT_EQ(menu[0].Sub[2].Id, RExtCmd::Details);
    EXPECT_TRUE(menu[0].Sub[2].Enabled);

    RTestExtHost host;
    std::unique_ptr<CSbvExtInst> made;
    int done = 0;
    EXPECT_EQ(joist->OnMenuCmd(RExtCmd::Move, made, done, host), 0);
    ASSERT_TRUE(joist->GetMoveTool());
    // The host only points to the copy, which the tool owns. The pointer may be used between
    // starting the tool and ending it.
    ASSERT_TRUE(host.moveCopy);
    host.moveCopy->MoveBase(0, 5);
    EXPECT_EQ(joist->OnMenuCmd(RExtCmd::MoveOk, made, done, host), 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(joist->GetMoveTool());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetBase().y, 5);
    EXPECT_FALSE(joist->IsBaseSet()) << "the instance itself is unchanged";

    // Cancel drops the copy.
    made.reset();
    joist->OnMenuCmd(RExtCmd::Move, made, done, host);
    host.moveCopy->SetAngle(45.0);
    EXPECT_EQ(joist->OnMenuCmd(RExtCmd::MoveCancel, made, done, host), 1);
    EXPECT_FALSE(made);
    EXPECT_EQ(joist->GetAngle(), 0.0);

    // The value window: a change comes back as a copy, no change as nothing.
    host.editName = QStringLiteral("Pitch");
    host.editValue = 6.0;
    EXPECT_EQ(joist->OnMenuCmd(RExtCmd::EditValues, made, done, host), 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(Num(*made, QStringLiteral("Pitch")), 6.0);
    made.reset();
    // The host still answers OK but leaves the copy as it was. Nothing comes back, so OK alone
    // isn't enough: the copy has to differ.
    host.editValue.reset();
    joist->OnMenuCmd(RExtCmd::EditValues, made, done, host);
    EXPECT_FALSE(made);
    joist->OnMenuCmd(RExtCmd::Details, made, done, host);
    EXPECT_EQ(host.details, 1);
}
