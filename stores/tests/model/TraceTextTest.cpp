// The compact text form of traces: every field written and read back, escapes, the short and
// older forms, and codes out of range.
#include "model/records/Trace.h"
#include "model/records/PtSymLib.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "model/tests/TraceTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads into a new trace, so a field that is missing from the text shows up as a difference and
// cannot be hidden by an old value.
CRTrace RoundTrip(const CRTrace& trace)
{
    QString text;
    trace.ToStr(text);
    CRTrace read;
    read.FromStr(text);
    return read;
}

}  // namespace

TEST(TraceText, EveryFieldRoundTrips)
{
    // Each case changes one field, or a few that belong together, such as code 5 and the variable
    // name in the same slot. A failure thus points to the field by name.
    struct Case {
        const char* field;
        std::function<void(CRTrace&)> change;
    };
    // Texts with commas, backslashes and quotes are mixed in, because the comma also separates the
    // items and the backslash escapes it.
    const Case cases[] = {
        {"slot 0 variable", [](CRTrace& t) { t.DataTypes[0] = 5, t.VarNames[0] = QStringLiteral("Studs, 16\\oc"); }},
        {"slot 0 area", [](CRTrace& t) { t.DataTypes[0] = 1; }},
        {"point style", [](CRTrace& t) { t.PtStyle = 14; }},
        {"point colour", [](CRTrace& t) { t.PtColor = 0x00ABCDEF; }},
        {"point text", [](CRTrace& t) { t.PtText = QStringLiteral("P%,\\x"); }},
        {"line style", [](CRTrace& t) { t.LineStyle = 3; }},
        {"line width", [](CRTrace& t) { t.LineWidth = 7; }},
        {"line colour", [](CRTrace& t) { t.LineColor = 0x123456; }},
        {"line closed", [](CRTrace& t) { t.LineClosed = 1; }},
        {"fill style", [](CRTrace& t) { t.FillStyle = 6; }},
        {"warning yes", [](CRTrace& t) { t.NegAreaWarn = 1; }},
        {"warning no", [](CRTrace& t) { t.NegAreaWarn = 2; }},
        {"fill colour", [](CRTrace& t) { t.FillColor = 0xFFE0E0; }},
        {"description", [](CRTrace& t) { t.Desc = QStringLiteral("Wall, \"interior\" \\ 2"); }},
        {"layer", [](CRTrace& t) { t.LayerID = QStringLiteral("17"); }},
        {"label display", [](CRTrace& t) { t.LabelDisplay = 3; }},
        {"extension", [](CRTrace& t) { t.ExtID = QStringLiteral("42"); }},
        {"bid code", [](CRTrace& t) { t.BidCode = QStringLiteral("03-100"); }},
        {"folder", [](CRTrace& t) { t.Folder = QStringLiteral("Site|Paving"); }},
        {"opacities", [](CRTrace& t) { t.FillOpacity = -27, t.LineOpacity = 0, t.PtOpacity = -255; }},
        {"sizes", [](CRTrace& t) { t.PtSize = 60, t.TextSize = 250; }},
        {"slot 1", [](CRTrace& t) { t.DataTypes[1] = 2; }},
        {"slot 2 variable", [](CRTrace& t) { t.DataTypes[2] = 5, t.VarNames[2] = QStringLiteral("Sheets"); }},
        {"slot 3", [](CRTrace& t) { t.DataTypes[3] = 4; }},
        {"segment dimensions", [](CRTrace& t) { t.SegDims = 2; }},
        {"curved", [](CRTrace& t) { t.Curved = 1; }},
        {"leader", [](CRTrace& t) { t.LeaderSize = 10; }},
        {"text colour", [](CRTrace& t) { t.TextColor = 0x0000FF; }},
        {"point symbol", [](CRTrace& t) { t.PtSymID = QStringLiteral("123"); }},
        {"show flags", [](CRTrace& t) { t.ShowQtys[0] = 0, t.ShowQtys[3] = 0; }},
        {"segment lengths", [](CRTrace& t) { t.SegLengths = 1; }},
    };
    for (const Case& c : cases) {
        // A new start for each case keeps the changes of earlier ones out of the comparison.
        CRTrace trace = SetTrace();
        // The text colour would otherwise follow the point colour on reading.
        trace.TextColor = 0x010203;
        // Runs after the text colour is set, so the case for that colour can put its own value in.
        c.change(trace);
        const CRTrace read = RoundTrip(trace);
        EXPECT_TRUE(SameFields(read, trace)) << c.field << ": " << DescribeDiff(read, trace);
    }
}

TEST(TraceText, AnUnsetTraceWritesNothingAndReadsBackUnset)
{
    CRTrace unset;
    // Starts with something in it, so the check shows that ToStr clears the text and does not just
    // leave it alone.
    QString text = QStringLiteral("x");
    unset.ToStr(text);
    EXPECT_TRUE(text.isEmpty());
    CRTrace read = SetTrace();
    read.Desc = QStringLiteral("kept");
    read.FromStr(QString());
    EXPECT_TRUE(read.IsUnset());
    EXPECT_EQ(read.Desc, QStringLiteral("kept")) << "an empty text changes nothing else";
    // Two unset traces do not count as the same, so a comparison cannot be used to find out
    // whether both are unset.
    EXPECT_FALSE(unset.IsSame(CRTrace(), false));
}

TEST(TraceText, EscapesCommasAndBackslashes)
{
    CRTrace trace = SetTrace();
    trace.Desc = QStringLiteral("a,b\\c");
    QString text;
    trace.ToStr(text);
    // The value is a,b\c and the text must hold a\,b\\c; the source doubles each backslash once
    // more.
    EXPECT_TRUE(text.contains(QStringLiteral("a\\,b\\\\c"))) << qPrintable(text);
    EXPECT_EQ(RoundTrip(trace).Desc, trace.Desc);
}

TEST(TraceText, ColoursAndNegativeCodesAre32BitItems)
{
    CRTrace trace = SetTrace();
    trace.PtColor = 0xFFFFFFFF;
    trace.LineWidth = -5;
    trace.FillOpacity = -128;
    QString text;
    trace.ToStr(text);
    // The commas on both sides make sure that the whole item matches and not part of a longer one.
    EXPECT_TRUE(text.contains(QStringLiteral(",0xffffffff,"))) << qPrintable(text);
    // A negative number is written as its unsigned 32-bit value: 4294967296 - 5 = 4294967291.
    // Reading turns it back into -5.
    EXPECT_TRUE(text.contains(QStringLiteral(",4294967291,"))) << qPrintable(text);
    const CRTrace read = RoundTrip(trace);
    EXPECT_EQ(read.PtColor, 0xFFFFFFFFu);
    EXPECT_EQ(read.LineWidth, -5);
    EXPECT_EQ(read.FillOpacity, -128);
}

TEST(TraceText, ReadsTextsOfOlderForms)
{
    // No warning item: the fill colour follows the fill style directly.
    CRTrace old;
    // Preset to 2 so that the 0 expected below proves a reset when the item is missing.
    old.NegAreaWarn = 2;
    // After the fill style 1 comes 0x80 at once, where the newer form has an item starting with W.
    // The reader has to tell the two apart, or the colour and "Wall" would each move by one place.
    old.FromStr(QStringLiteral("3,4,0xff,,0,2,0xff00,1,1,0x80,Wall"));
    EXPECT_EQ(old.GetKind(), 3);
    EXPECT_EQ(old.PtStyle, 4);
    EXPECT_EQ(old.FillStyle, 1);
    EXPECT_EQ(old.NegAreaWarn, 0);
    EXPECT_EQ(old.FillColor, 0x80u);
    EXPECT_EQ(old.Desc, QStringLiteral("Wall"));
    // Items 15 to 30 missing take their defaults, and the label options are reset.
    EXPECT_EQ(old.FillOpacity, 1);
    EXPECT_EQ(old.LineOpacity, 2);
    EXPECT_EQ(old.PtOpacity, 3);
    EXPECT_EQ(old.PtSize, 100);
    // With no text colour in the text it follows the point colour, 0xFF.
    EXPECT_EQ(old.TextColor, old.PtColor);
    // A warning item of an unknown kind leaves the option as it was.
    CRTrace odd;
    odd.NegAreaWarn = 1;
    // "WX" is still taken as the warning item though its letter means nothing, so 0xff after it is
    // read as the fill colour.
    odd.FromStr(QStringLiteral("1,0,0x0,,0,1,0x0,0,1,WX,0xff,Odd"));
    EXPECT_EQ(odd.NegAreaWarn, 1);
    EXPECT_EQ(odd.FillColor, 0xFFu);
}

TEST(TraceText, ATextEndingAfterTheSymbolKeepsTheShowFlags)
{
    CRTrace full = SetTrace();
    full.PtSymID = QStringLiteral("77");
    QString text;
    full.ToStr(text);
    // Cut the five show and segment-length items.
    for (int i = 0; i < 5; ++i)
        text.truncate(text.lastIndexOf(QLatin1Char(',')));
    CRTrace read;
    // Both values are set before reading. They must still be there afterwards, since a text that
    // ends early says nothing about these items and they are not reset.
    read.ShowQtys[1] = 0;
    read.SegLengths = 1;
    read.FromStr(text);
    EXPECT_EQ(read.PtSymID, QStringLiteral("77"));
    EXPECT_EQ(read.ShowQtys[1], 0);
    EXPECT_EQ(read.SegLengths, 1);
}

TEST(TraceText, CodesOutOfRangeTakeTheirDefaults)
{
    // Slot 0 code 9, point style -1 (as unsigned), line style 8, fill style 12, label display
    // 77, slot 1 code 6, segment dimensions 5.
    CRTrace trace;
    // A bad code costs only its own item: the line style falls back to 5, no line, and the others
    // to 0, while the items after them keep their places, as the description "D" shows.
    trace.FromStr(QStringLiteral("9,4294967295,0x0,,8,1,0x0,0,12,W_,0x0,D,,77,,,,1,2,3,100,100,6,0,0,5,0,0,0x0,"));
    EXPECT_EQ(trace.DataTypes[0], 0);
    EXPECT_EQ(trace.PtStyle, 0);
    EXPECT_EQ(trace.LineStyle, 5);
    EXPECT_EQ(trace.FillStyle, 0);
    EXPECT_EQ(trace.LabelDisplay, 0);
    EXPECT_EQ(trace.DataTypes[1], 0);
    EXPECT_EQ(trace.SegDims, 0);
    EXPECT_EQ(trace.Desc, QStringLiteral("D"));
}

// Passing true to FromStr makes it look up point symbols, so these tests compare with the symbol
// library and run on the ModelDbTest fixture.
class TraceTextDbTest : public ModelDbTest {};

TEST_F(TraceTextDbTest, ATextEndingAfterItem30LooksTheSymbolUp)
{
    CRTrace trace;
    // The text stops after the segment dimensions, 1. Text colour and symbol are missing, so they
    // come from the point colour 0xff and from point style 3.
    trace.FromStr(QStringLiteral("2,3,0xff,,5,1,0x0,0,0,W_,0x0,Posts,,0,,,,1,2,3,100,100,0,0,0,1"), true);
    EXPECT_EQ(trace.SegDims, 1) << "kept while the label options are reset";
    EXPECT_EQ(trace.TextColor, 0xFFu);
    EXPECT_EQ(trace.PtSymID, CSbvPtSymLib::Get().GetIdByIndex(3));
    // Without this the comparison above would also pass if both IDs were empty.
    EXPECT_FALSE(trace.PtSymID.isEmpty());
    // A style the library has no symbol for becomes the diagonal cross, the ID kept.
    CRTrace custom;
    // The ID is set beforehand to show that a failed lookup changes the style from 40 to 2 but
    // does not clear it.
    custom.PtSymID = QStringLiteral("old");
    custom.FromStr(QStringLiteral("2,40,0xff,,5,1,0x0,0,0,W_,0x0,Posts"), true);
    EXPECT_EQ(custom.PtStyle, 2);
    EXPECT_EQ(custom.PtSymID, QStringLiteral("old"));
}
