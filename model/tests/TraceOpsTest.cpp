// Trace operations: codes and keywords, data-type slots and their units, comparison,
// visibility, quick defaults, point texts, the hide prompt and the small list helpers.
#include "data/LkupLst.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/tests/TestExtStd.h"
#include "model/tests/TraceTestUtil.h"
#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

// Checks the operations of a single trace and the free functions around it, mostly through tables
// of cases that run on a fresh trace. Codes, keywords and slots are covered first, then
// comparison, breakdown values, texts, visibility and warnings, and last the lists, arrays, symbol
// file and settings. Several tests write fields directly, which gets values past the setters'
// range checks and into the getters. Preferences and extension templates are shared state, so the
// tests using them put them back or hold them in a scope.
TEST(TraceOps, StyleSettersKeepTheirCodesInRange)
{
    struct Case {
        const char* what;
        std::function<int(CRTrace&)> run;
        int expected;
    };
    // Out-of-range codes and unknown keywords do not keep the old style but fall to "nothing
    // drawn": 0 for fill, label and point, 5 for a line. Keywords are case-sensitive, so "solid"
    // ends at 5. Numbered custom points follow the nine built-in codes 0 to 8: "Cust3" gives 9 + 3
    // = 12.
    const Case cases[] = {
        {"fill 9", [](CRTrace& t) { return t.SetFillStyle(9), t.FillStyle; }, 0},
        {"fill 7", [](CRTrace& t) { return t.SetFillStyle(7), t.FillStyle; }, 7},
        {"fill -1", [](CRTrace& t) { return t.SetFillStyle(-1), t.FillStyle; }, 0},
        {"line 7", [](CRTrace& t) { return t.SetLineStyle(7), t.LineStyle; }, 5},
        {"line 4", [](CRTrace& t) { return t.SetLineStyle(4), t.LineStyle; }, 4},
        {"line kwd wrong case", [](CRTrace& t) { return t.SetLineStyleKwd(QStringLiteral("solid")), t.LineStyle; }, 5},
        {"line kwd", [](CRTrace& t) { return t.SetLineStyleKwd(QStringLiteral("DashDot")), t.LineStyle; }, 3},
        {"fill kwd", [](CRTrace& t) { return t.SetFillStyleKwd(QStringLiteral("XDiag")), t.FillStyle; }, 4},
        {"fill kwd unknown", [](CRTrace& t) { return t.SetFillStyleKwd(QStringLiteral("Dots")), t.FillStyle; }, 0},
        {"desc kwd", [](CRTrace& t) { return t.SetDescStyleKwd(QStringLiteral("Det")), t.LabelDisplay; }, 4},
        {"desc kwd unknown", [](CRTrace& t) { return t.SetDescStyleKwd(QString()), t.LabelDisplay; }, 0},
        {"point kwd", [](CRTrace& t) { return t.SetPtStyleKwd(QStringLiteral("TriFrm")), t.PtStyle; }, 8},
        {"point custom", [](CRTrace& t) { return t.SetPtStyleKwd(QStringLiteral("Cust3")), t.PtStyle; }, 12},
        {"point unknown", [](CRTrace& t) { return t.SetPtStyleKwd(QStringLiteral("Star")), t.PtStyle; }, 0},
    };
    for (const Case& c : cases) {
        CRTrace trace;
        // These starting values differ from the expected result of their cases, so a setter that
        // does nothing fails.
        trace.FillStyle = 2;
        trace.LineStyle = 1;
        trace.LabelDisplay = 2;
        trace.PtStyle = 3;
        EXPECT_EQ(c.run(trace), c.expected) << c.what;
    }
}

// The reverse direction: 12 becomes "Cust3" again. The fields are set directly, so codes outside
// the tables, such as point -1 and label 9, reach the getters and must give an empty keyword. Line
// code 5 is a real entry, "None", and not an error.
TEST(TraceOps, KeywordsOfValues)
{
    CRTrace trace;
    trace.PtStyle = 12;
    EXPECT_EQ(trace.GetPtStyleKwd(), QStringLiteral("Cust3"));
    trace.PtStyle = 4;
    EXPECT_EQ(trace.GetPtStyleKwd(), QStringLiteral("Crc"));
    trace.PtStyle = -1;
    EXPECT_EQ(trace.GetPtStyleKwd(), QString());
    trace.LineStyle = 5;
    EXPECT_EQ(trace.GetLineStyleKwd(), QStringLiteral("None"));
    trace.FillStyle = 5;
    EXPECT_EQ(trace.GetFillStyleKwd(), QStringLiteral("FDiag"));
    trace.LabelDisplay = 9;
    EXPECT_EQ(trace.GetDescStyleKwd(), QString());
}

// A slot holds a code from 0 to 5, and code 5 is an extension variable whose name stands beside it
// in VarNames. Its keyword is "X" followed by that name, while the other codes have one letter or
// none.
TEST(TraceOps, DataTypeSlots)
{
    CRTrace trace;
    trace.SetDataType(0, 5, QStringLiteral("Studs"));
    trace.SetDataType(0, 5, QString());
    EXPECT_EQ(trace.DataTypes[0], 5);
    EXPECT_EQ(trace.VarNames[0], QStringLiteral("Studs")) << "an empty name keeps the old one";
    EXPECT_EQ(trace.GetDataTypeName(0), QStringLiteral("Studs"));
    EXPECT_EQ(trace.GetDataTypeKwd(0), QStringLiteral("XStuds"));
    // Code 8 is outside the range and is stored as 0, not kept.
    trace.SetDataType(1, 8, QString());
    EXPECT_EQ(trace.DataTypes[1], 0);
    EXPECT_EQ(trace.GetDataTypeName(1), QStringLiteral(" No data type"));
    struct Kwd {
        const char* text;
        int code;
        const char* name;
    };
    // Apart from "X", which takes the rest of the text as the name, a keyword must be exactly one
    // known letter. So "AB" gives 0 although it begins with a valid one.
    const Kwd kwds[] = {{"N", 0, ""}, {"A", 1, ""}, {"C", 2, ""}, {"L", 3, ""}, {"P", 4, ""},
                        {"X", 5, ""}, {"XBoards", 5, "Boards"}, {"Q", 0, ""}, {"", 0, ""}, {"AB", 0, ""}};
    for (const Kwd& k : kwds) {
        // Setting by keyword replaces the name even when the new one is empty, unlike SetDataType
        // above; the old name must be gone in all of these cases.
        trace.VarNames[2] = QStringLiteral("old");
        trace.SetDataTypeKwd(2, QString::fromLatin1(k.text));
        EXPECT_EQ(trace.DataTypes[2], k.code) << k.text;
        EXPECT_EQ(trace.VarNames[2], QString::fromLatin1(k.name)) << k.text;
    }
    trace.DataTypes[3] = 3;
    EXPECT_EQ(trace.GetDataTypeKwd(3), QStringLiteral("L"));
    // Written past SetDataType, which would have turned 11 into 0.
    trace.DataTypes[3] = 11;
    EXPECT_EQ(trace.GetDataTypeKwd(3), QString());
}

// Code 1 gives the area unit belonging to the length unit, eight ids further on: 8 becomes 16 and
// 1 becomes 9. Code 2 is a plain count with unit 0, and codes 3 and 4 use the length unit itself.
// Other codes, and length units outside 1 to 8, give -1.
TEST(TraceOps, SlotUnitsFollowTheLengthUnit)
{
    struct Case {
        int length, code, uom;
    };
    // Units table ids: 1 Inches ... 8 Kilometers, their areas 9 ... 16, 0 Each.
    const Case cases[] = {{8, 1, 16}, {1, 1, 9}, {2, 2, 0}, {2, 3, 2}, {6, 4, 6},
                          {2, 0, -1}, {2, 5, -1}, {9, 1, -1}, {-1, 1, -1}, {2, 7, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SlotUomOf(c.length, c.code), c.uom) << c.length << " " << c.code;
    CRTrace trace;
    trace.DataTypes[1] = 1;
    EXPECT_EQ(trace.GetSlotUom(1, 2), 10);
    // The slots are 0 to 3, so slot 4 must be refused before the array is read.
    EXPECT_EQ(trace.GetSlotUom(4, 2), -1);
}

// A field counts in IsSame only while something that uses it is drawn, so the same pair of traces
// can change from equal to different without the sizes or colours being touched.
TEST(TraceOps, IsSameIgnoresWhatIsNotDrawn)
{
    CRTrace a = SetTrace(), b = SetTrace();
    b.PtSize = 50;
    b.TextSize = 20;
    b.LineWidth = 9;
    b.LineColor = 0x123456;
    // Code 5 means no line, which takes LineWidth and LineColor out of the comparison.
    a.LineStyle = b.LineStyle = 5;
    EXPECT_TRUE(a.IsSame(b, false)) << "no point, text, label or segment lengths; no line";
    a.PtText = b.PtText = QStringLiteral("#");
    EXPECT_FALSE(a.IsSame(b, false)) << "point sizes count once a point text is drawn";
    a.PtText = b.PtText = QString();
    a.LineStyle = b.LineStyle = 0;
    EXPECT_FALSE(a.IsSame(b, false)) << "line width and colour count with a line";
    // Starts again from equal traces, so the breakdown value added next is the one difference. It
    // counts only when the second argument is true.
    b = a;
    EXPECT_TRUE(a.IsSame(b, true));
    b.BrkdnValues.insert(QStringLiteral("1"), QStringLiteral("A"));
    EXPECT_TRUE(a.IsSame(b, false));
    EXPECT_FALSE(a.IsSame(b, true));
    b.Folder = QStringLiteral("x");
    EXPECT_FALSE(a.IsSame(b, false));
    // A newly built trace is unset, and an unset trace is not the same even as itself.
    CRTrace unset;
    EXPECT_FALSE(unset.IsSame(unset, false));
}

// Both the set of categories and their values must agree. With "2" missing from b the traces
// differ, and "l1" against "L1" still differs because case counts.
TEST(TraceOps, SameBreakdownValues)
{
    CRTrace a, b;
    EXPECT_TRUE(a.IsSameBrkdn(b));
    a.SetBrkdnValue(QStringLiteral("1"), QStringLiteral("North"));
    a.SetBrkdnValue(QStringLiteral("2"), QStringLiteral("L1"));
    b.SetBrkdnValue(QStringLiteral("1"), QStringLiteral("North"));
    EXPECT_FALSE(a.IsSameBrkdn(b));
    b.SetBrkdnValue(QStringLiteral("2"), QStringLiteral("l1"));
    EXPECT_FALSE(a.IsSameBrkdn(b)) << "values are compared byte for byte";
    b.SetBrkdnValue(QStringLiteral("2"), QStringLiteral("L1"));
    EXPECT_TRUE(a.IsSameBrkdn(b));
}

// Category "2" is stored with an empty value, which the helpers treat differently: ListBrkdnCats
// leaves it out, while RemapBrkdnCats carries it over.
TEST(TraceOps, BreakdownValueHelpers)
{
    CRTrace trace;
    trace.SetBrkdnValue(QStringLiteral("1"), QStringLiteral("North"));
    trace.SetBrkdnValue(QStringLiteral("2"), QString());
    trace.SetBrkdnValue(QStringLiteral("3"), QStringLiteral("Roof"));
    // Filled beforehand to show that a failed lookup empties the output and does not leave the old
    // text there.
    QString value = QStringLiteral("x");
    EXPECT_FALSE(trace.GetBrkdnValue(QStringLiteral("9"), value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(trace.GetBrkdnValue(QStringLiteral("3"), value));
    EXPECT_EQ(value, QStringLiteral("Roof"));
    QStringList cats;
    trace.ListBrkdnCats(cats);
    EXPECT_EQ(cats, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // Categories are renamed by the map, and one that the map does not mention is dropped: "1"
    // becomes "11", "2" becomes "12", and "3" with its "Roof" disappears.
    trace.RemapBrkdnCats({{QStringLiteral("1"), QStringLiteral("11")}, {QStringLiteral("2"), QStringLiteral("12")}});
    const QMap<QString, QString> expected = {{QStringLiteral("11"), QStringLiteral("North")},
                                             {QStringLiteral("12"), QString()}};
    EXPECT_EQ(trace.BrkdnValues, expected);
}

// Variable names belong to one template, so changing the template clears the slots of code 5. Slot
// 0 falls back to code 3 and a later one to 0. Slot 2 holds code 1, which needs no template, and
// stays.
TEST(TraceOps, ANewExtensionTemplateResetsItsVariableSlots)
{
    CRTrace trace;
    trace.ExtID = QStringLiteral("7");
    trace.SetDataType(0, 5, QStringLiteral("Studs"));
    trace.SetDataType(1, 5, QStringLiteral("Plates"));
    trace.SetDataType(2, 1, QString());
    trace.ReplaceExtID(QStringLiteral("7"));
    EXPECT_EQ(trace.DataTypes[0], 5) << "the same template changes nothing";
    EXPECT_EQ(trace.VarNames[1], QStringLiteral("Plates"));
    trace.ReplaceExtID(QStringLiteral("8"));
    EXPECT_EQ(trace.ExtID, QStringLiteral("8"));
    EXPECT_EQ(trace.DataTypes[0], 3);
    EXPECT_EQ(trace.DataTypes[1], 0);
    EXPECT_EQ(trace.DataTypes[2], 1);
    EXPECT_TRUE(trace.VarNames[0].isEmpty());
    EXPECT_TRUE(trace.VarNames[1].isEmpty());
}

// A percent sign becomes the zero-based number plus one, so 99 prints as 100, and it is replaced
// wherever it occurs. A backslash makes the next character literal, and one at the end of the text
// is dropped.
TEST(TraceOps, PointTexts)
{
    struct Case {
        const char* text;
        int number;
        const char* result;
    };
    // In the sixth case the text is two backslashes and a percent sign: the first backslash
    // escapes the second, which leaves the percent sign free to become 10.
    const Case cases[] = {{"P%", 2, "P3"}, {"\\%", 2, "%"}, {"", 5, ""},       {"%-%", 0, "1-1"},
                          {"a\\", 1, "a"}, {"\\\\%", 9, "\\10"}, {"Col %A", 99, "Col 100A"}};
    for (const Case& c : cases) {
        CRTrace trace;
        trace.PtText = QString::fromLatin1(c.text);
        EXPECT_EQ(trace.GetPointText(c.number), QString::fromLatin1(c.result)) << c.text;
    }
}

// Something must be drawn and its colour must not be white, the page's own colour. A label is
// judged by PtColor, and an unset trace is invisible whatever its styles say.
TEST(TraceOps, VisibleAgainstAWhitePage)
{
    struct Case {
        const char* what;
        std::function<void(CRTrace&)> change;
        bool visible;
    };
    const Case cases[] = {
        {"nothing drawn", [](CRTrace&) {}, false},
        {"unset", [](CRTrace& t) { t.Unset = 1, t.LineStyle = 0; }, false},
        {"black line", [](CRTrace& t) { t.LineStyle = 0; }, true},
        {"white line", [](CRTrace& t) { t.LineStyle = 0, t.LineColor = 0xFFFFFF; }, false},
        {"line of width 0", [](CRTrace& t) { t.LineStyle = 0, t.LineWidth = 0; }, false},
        {"fill", [](CRTrace& t) { t.FillStyle = 1; }, true},
        {"white fill", [](CRTrace& t) { t.FillStyle = 1, t.FillColor = 0xFFFFFF; }, false},
        {"point text", [](CRTrace& t) { t.PtText = QStringLiteral("x"); }, true},
        {"label in white", [](CRTrace& t) { t.LabelDisplay = 1, t.PtColor = 0xFFFFFF; }, false},
    };
    for (const Case& c : cases) {
        CRTrace trace = SetTrace();
        // Removes the line, so what each case switches on is the only thing that could be seen.
        trace.LineStyle = 5;
        c.change(trace);
        EXPECT_EQ(trace.IsVisible(), c.visible) << c.what;
    }
}

// Option 1 forces the warning on and 2 forces it off. Option 0 decides by the trace itself: on
// when the first slot is code 1 or there is a fill, otherwise off. The return value is the stored
// option, and the decision comes back through the pointer.
TEST(TraceOps, EffectiveNegativeAreaWarning)
{
    struct Case {
        int option, kind, fill, effective;
    };
    const Case cases[] = {{1, 3, 0, 1}, {2, 1, 1, 0}, {0, 1, 0, 1}, {0, 3, 2, 1}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        CRTrace trace;
        trace.NegAreaWarn = c.option;
        trace.DataTypes[0] = c.kind;
        trace.FillStyle = c.fill;
        // Neither valid answer, so an output left unwritten is noticed.
        int effective = -1;
        EXPECT_EQ(trace.GetWFlag(&effective), c.option);
        EXPECT_EQ(effective, c.effective) << c.option << " " << c.kind << " " << c.fill;
    }
}

// ShowQtys is indexed by quantity code minus one: Area is code 1 and entry 0, Count is code 2 and
// entry 1. A hidden quantity still assigned to a slot raises a question, and a No shows it again.
TEST(TraceOps, HidingAReportedQuantityAsksFirst)
{
    CRTrace trace;
    // Index 2 is the third slot, which the message counts from one as "Data Type 3".
    trace.DataTypes[2] = 1;
    trace.ShowQtys[0] = 0;
    {
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(IDNO);
        trace.ConfirmHideQtys();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Texts().front(),
                  QStringLiteral("\"Area\" is assigned to Data Type 3.\nAre you Sure you want to hide \"Area\"?"));
        // The second button must be the default, so pressing Enter does not confirm the hiding.
        EXPECT_EQ(boxes.Requests().front().type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
        EXPECT_EQ(trace.ShowQtys[0], 1);
    }
    trace.ShowQtys[0] = 0;
    trace.ShowQtys[1] = 0;
    // A new recorder, so the count below does not include the first question.
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    trace.ConfirmHideQtys();
    EXPECT_EQ(boxes.Requests().size(), 1u) << "Count is in no slot";
    EXPECT_EQ(trace.ShowQtys[0], 0);
    EXPECT_EQ(trace.ShowQtys[1], 0);
}

// The fill functions replace what the list held: it goes from six line styles to five data types,
// not to eleven rows. A data type's abbreviation is its code, a comma and the variable name, which
// is empty for the fixed types, as in "1," and "5,Studs".
TEST(TraceOps, ListsOfKeywordsAndDataTypes)
{
    CRLkupLst list;
    FillLineStyleList(list);
    ASSERT_EQ(list.GetCount(), 6);
    // Row order is not code order: "None" comes first in the list although its line code is 5.
    EXPECT_EQ(list.GetItem(0)->abbrv, QStringLiteral("None"));
    EXPECT_EQ(list.GetItem(0)->desc, QStringLiteral(" No line"));
    EXPECT_EQ(list.GetItem(5)->desc, QStringLiteral("Dash-dot-dot line"));
    FillDataTypeList(QStringLiteral("4"), list);
    ASSERT_EQ(list.GetCount(), 5) << "no extension variables are known";
    EXPECT_EQ(list.GetItem(1)->abbrv, QStringLiteral("1,"));
    EXPECT_EQ(list.GetItem(1)->desc, QStringLiteral("Area"));
    // The template exists while this scope lives. It adds one visible variable, so the five fixed
    // rows become six.
    RExtStdScope exts;
    exts.Add(QStringLiteral("4"), QStringLiteral("Walls"),
             {ExtVar(QStringLiteral("Studs")), ExtVar(QStringLiteral("Waste"), true)});
    FillDataTypeList(QStringLiteral("4"), list);
    ASSERT_EQ(list.GetCount(), 6) << "hidden variables are not offered";
    EXPECT_EQ(list.GetItem(5)->abbrv, QStringLiteral("5,Studs"));
    EXPECT_EQ(list.GetItem(5)->desc, QStringLiteral("Studs"));
    QStringList names;
    FillPtStyleNames(names);
    ASSERT_EQ(names.size(), 9);
    EXPECT_EQ(names.front(), QStringLiteral(" None"));
    EXPECT_EQ(names.back(), QStringLiteral("Triangular frame"));
}

// Searching by description is case-sensitive and returns the first match, with the index as an
// optional output. FindPtrIndex compares addresses, so the second "Wall" is found at 2 and a trace
// from outside the array gives -1.
TEST(TraceOps, TraceArrays)
{
    CRTracePtrArray traces;
    for (const char* desc : {"Wall", "Door", "Wall"}) {
        traces.push_back(std::make_unique<CRTrace>());
        traces.back()->Desc = QString::fromLatin1(desc);
    }
    int index = -1;
    EXPECT_EQ(FindTraceByDesc(traces, QStringLiteral("Wall"), &index), traces[0].get());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindTraceByDesc(traces, QStringLiteral("wall")), nullptr);
    EXPECT_EQ(FindPtrIndex(traces, traces[2].get()), 2);
    CRTrace other;
    EXPECT_EQ(FindPtrIndex(traces, &other), -1);
    DeleteTraces(traces);
    EXPECT_TRUE(traces.empty());
    QString key;
    EXPECT_EQ(GetTraceEditPrefKey(key), 1);
    EXPECT_EQ(key, QStringLiteral("DwgView/EditTrace"));
}

// Line ends may be CR LF or LF, and the last line needs none. A long line is split, not cut off:
// 100 characters become entries of 79 and 21, so three lines give four entries.
TEST(TraceOps, CustomSymbolDescriptionsComeInPiecesOf79)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("cust"));
    const QString path = folder + QStringLiteral("/Symbols.txt");
    const QByteArray longLine(100, 'x');
    ASSERT_TRUE(vrnotest::WriteFile(path, "Arrow\r\n" + longLine + "\nLast"));
    QStringList entries;
    QString message;
    ASSERT_TRUE(ReadCustomSymbolFile(path, entries, message));
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], QStringLiteral("Arrow"));
    EXPECT_EQ(entries[1].size(), 79);
    EXPECT_EQ(entries[2].size(), 21);
    EXPECT_EQ(entries[3], QStringLiteral("Last"));
    const QString missing = folder + QStringLiteral("/none.txt");
    EXPECT_FALSE(ReadCustomSymbolFile(missing, entries, message));
    EXPECT_EQ(message, QStringLiteral("Custom symbol description file doesn't exist:\n    ") + missing);
    // A failed read leaves the caller's list alone; these are the four entries of the earlier
    // read.
    EXPECT_EQ(entries.size(), 4);
}

// The trace's own code wins over the setting, and the description stands in only while the setting
// is "1". The setting is changed between calls on one trace, so a value remembered from the first
// call would fail here.
TEST(TraceOps, TheBidCodeFallsBackToTheDescriptionWhenTheSettingSaysSo)
{
    CRTrace trace;
    trace.Desc = QStringLiteral("Curb");
    GetAppPrefs()->WriteStr(RPref::BidCode_DfltDesc, QStringLiteral("0"));
    EXPECT_TRUE(trace.GetBidCode().isEmpty());
    GetAppPrefs()->WriteStr(RPref::BidCode_DfltDesc, QStringLiteral("1"));
    EXPECT_EQ(trace.GetBidCode(), QStringLiteral("Curb")) << "read again once the settings changed";
    trace.BidCode = QStringLiteral("02-750");
    EXPECT_EQ(trace.GetBidCode(), QStringLiteral("02-750"));
    // The preferences outlive this test, so the fallback is turned off again for the tests that
    // follow.
    GetAppPrefs()->WriteStr(RPref::BidCode_DfltDesc, QStringLiteral("0"));
}
