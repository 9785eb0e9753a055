// The quantity record's VrnoQty text: written and read back, what the reader refuses and keeps,
// extension values and breakdown values, and the record filled from worksheet item values.
#include "model/qty/VrnoQty.h"
#include "model/qty/VrnoClipQty.h"

#include "foundation/ClipText.h"
#include "model/projects/SbvItemNode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Pins the text form of the quantity record from several sides: a round trip, exact output,
// partial or foreign input, derived values, and a record filled from an item or taken from the
// clipboard. FullRecord supplies a record with awkward values that the round-trip and selector
// tests share, and ExpectSameStreamed compares what the text is meant to carry. The table-driven
// tests set fields before the call, so a value that was kept can be told from one that was
// written. The clipboard test needs a running QGuiApplication.
CVrnoQty FullRecord()
{
    CVrnoQty q;
    // A negative selector picks an extension value, counted from -1, so -2 means the second one
    // added below.
    q.Dim = -2;
    q.ItemType = 3;
    q.UoM = 4;
    q.Pts = 17;
    q.All = 1;
    q.IsValid = 1;
    q.Area = 12.25;
    // Seven decimals on purpose: the text rounds this to 0.123457, so the round trip is close but
    // not exact.
    q.Ext = 0.1234567;
    q.Item = -3.5;
    q.Len = 1e6;
    q.Per = 42;
    q.BdCd = QStringLiteral("03-300");
    q.CrBy = QStringLiteral("estimator");
    // Quotes and backslashes would end or distort a quoted text property unless the writer escapes
    // them and the reader undoes it.
    q.Desc = QStringLiteral("Slab \"east\" \\ wing");
    q.DDesc = QStringLiteral("Ground floor");
    q.DFile = QStringLiteral("/plans/ground.pdf");
    q.ENoun = QStringLiteral("Rebar");
    q.PDesc = QStringLiteral("Mall");
    q.PGuid = QStringLiteral("{P-GUID}");
    q.QGuid = QStringLiteral("{Q-GUID}");
    q.Trace = QStringLiteral("Slab");
    q.UName = QStringLiteral("Cm");
    for (int i = 0; i < 2; ++i) {
        CVrnoExtVal v;
        v.Type = CVrnoExtVal::Number;
        v.Name = QStringLiteral("Var%1").arg(i);
        v.Desc = QStringLiteral("Variable %1").arg(i);
        v.QtyText = QStringLiteral("%1.5").arg(i + 1);
        v.Qty = i + 1.5;
        v.Uom = QStringLiteral("Ft");
        q.XVals.push_back(v);
    }
    // Commas, backslashes and an empty name are the entries a joined list could split or drop.
    // Names and values pair by position, so the empty third name must still hold its place for
    // "lone".
    q.BrkdnNames = {QStringLiteral("Phase, one"), QStringLiteral("A\\B"), QString()};
    q.BrkdnValues = {QStringLiteral("1,2"), QStringLiteral("x\\"), QStringLiteral("lone")};
    return q;
}

// ItemType is left out because the text does not carry it. Everything else is compared field by
// field, so a new streamed field needs a line here to be covered.
void ExpectSameStreamed(const CVrnoQty& a, const CVrnoQty& b)
{
    EXPECT_EQ(a.Dim, b.Dim);
    EXPECT_EQ(a.UoM, b.UoM);
    EXPECT_EQ(a.Pts, b.Pts);
    EXPECT_EQ(a.All, b.All);
    EXPECT_EQ(a.IsValid, b.IsValid);
    // Half a unit of the sixth decimal is the most that rounding can lose: 0.1234567 comes back as
    // 0.123457, off by 0.0000003.
    for (auto [x, y] : {std::pair{a.Area, b.Area}, {a.Ext, b.Ext}, {a.Item, b.Item}, {a.Len, b.Len}, {a.Per, b.Per}})
        EXPECT_NEAR(x, y, 5e-7);
    EXPECT_EQ(QStringList({a.BdCd, a.CrBy, a.Desc, a.DDesc, a.DFile, a.ENoun, a.PDesc, a.PGuid, a.QGuid, a.Trace, a.UName}),
              QStringList({b.BdCd, b.CrBy, b.Desc, b.DDesc, b.DFile, b.ENoun, b.PDesc, b.PGuid, b.QGuid, b.Trace, b.UName}));
    EXPECT_EQ(a.BrkdnNames, b.BrkdnNames);
    EXPECT_EQ(a.BrkdnValues, b.BrkdnValues);
    // A size mismatch must stop the helper here, or the loop would index past the end of b.XVals.
    ASSERT_EQ(a.XVals.size(), b.XVals.size());
    for (size_t i = 0; i < a.XVals.size(); ++i) {
        EXPECT_EQ(a.XVals[i].Name, b.XVals[i].Name);
        EXPECT_EQ(a.XVals[i].Desc, b.XVals[i].Desc);
        EXPECT_EQ(a.XVals[i].QtyText, b.XVals[i].QtyText);
        EXPECT_EQ(a.XVals[i].Type, b.XVals[i].Type);
        EXPECT_EQ(a.XVals[i].Uom, b.XVals[i].Uom);
        EXPECT_DOUBLE_EQ(a.XVals[i].Qty, b.XVals[i].Qty);
    }
}

}  // namespace

TEST(VrnoQtyText, ARecordReadsBackWhatItWroteButNotItsItemType)
{
    const CVrnoQty written = FullRecord();
    const QString text = written.ToText();
    // Doubles always carry six decimals.
    EXPECT_TRUE(text.contains(QLatin1String("Ext(0.123457)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Len(1000000.000000)")));
    CVrnoQty read;
    // Differs from the 3 in the written record, so finding 9 afterwards shows that the reader
    // neither sets nor resets the item type.
    read.ItemType = 9;
    ASSERT_EQ(read.LoadFromStrm(text), 1) << text.toStdString();
    ExpectSameStreamed(read, written);
    EXPECT_EQ(read.ItemType, 9);
    // A value after an empty name keeps its place.
    EXPECT_EQ(read.BrkdnNames.last(), QString());
    EXPECT_EQ(read.BrkdnValues.last(), QStringLiteral("lone"));
}

TEST(VrnoQtyText, ANewRecordWritesZerosWithSixDecimals)
{
    const QString text = CVrnoQty().ToText();
    // The whole string is compared, so property order, spacing and the trailing blank are fixed
    // too. UoM starts at 1, and empty extension and breakdown lists write nothing.
    EXPECT_EQ(text, QStringLiteral("VrnoQty{ Dim(0) UoM(1) Pts(0) All(0) Area(0.000000) Ext(0.000000) Item(0.000000) "
                                   "Len(0.000000) Per(0.000000) Desc(\"\") DDesc(\"\") DFile(\"\") ENoun(\"\") PDesc(\"\") "
                                   "PGuid(\"\") QGuid(\"\") UName(\"\") BdCd(\"\") Trace(\"\") IsValid(0) CrBy(\"\") } "));
}

TEST(VrnoQtyText, TheReaderRefusesOtherObjectsKeepsWhatTextsLeaveOutAndReportsUnknownProperties)
{
    struct Case {
        const char* text;
        int result;
        int dim;            // the selector after reading (7 before)
        const char* desc;   // the description after reading ("old" before)
        size_t xvals;       // extension values after reading (one before)
    };
    // Result 0 covers two outcomes. A foreign object leaves the record untouched (Dim stays 7, one
    // extension value), while an unknown property still lets its neighbours through (Dim 2, Desc
    // "new") and the old lists are gone.
    const Case cases[] = {
        {"VRNOQTY{ Dim(4) }", 1, 4, "old", 0},                   // the name ignores case
        {"Quantity{ Dim(4) }", 0, 7, "old", 1},                  // another object changes nothing
        {"", 0, 7, "old", 1},
        {"VrnoQty{ }", 1, 7, "old", 0},                          // empty: only the lists go
        {"VrnoQty{ Dim(2) Colour(3) Desc(\"new\") }", 0, 2, "new", 0},  // unknown, the rest kept
        {"VrnoQty{ Dim(3) Desc(\"cut", 1, 3, "old", 0},          // cut before the brace
        {"VrnoQty{ Dim(5) Extra{ Dim(9) } }", 0, 5, "old", 0},   // an unknown object is skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CVrnoQty q;
        q.Dim = 7;
        q.Desc = QStringLiteral("old");
        q.XVals.resize(1);
        q.BrkdnNames = {QStringLiteral("n")};
        q.BrkdnValues = {QStringLiteral("v")};
        EXPECT_EQ(q.LoadFromStrm(QString::fromLatin1(c.text)), c.result);
        EXPECT_EQ(q.Dim, c.dim);
        EXPECT_EQ(q.Desc, QLatin1String(c.desc));
        EXPECT_EQ(q.XVals.size(), c.xvals);
        // The breakdown lists share the fate of the extension values: both are emptied once the
        // object is accepted, and both stay when it is refused.
        EXPECT_EQ(q.BrkdnNames.isEmpty(), c.xvals == 0);
    }
}

TEST(VrnoQtyText, ExtensionValuesTakeTheirQuantityFromTheText)
{
    struct Case {
        int type;
        const char* qty;
        double expected;
    };
    // Type 1 reads yes/no words as 1 or 0. Type 3 takes the leading number, so "7 ft" gives 7, and
    // text without one gives 0.
    const Case cases[] = {{1, "Yes", 1}, {1, "true", 1}, {1, "No", 0}, {2, "12.5", 12.5}, {3, "7 ft", 7}, {3, "wide", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        CVrnoQty q;
        const QString text = QStringLiteral("VrnoQty{ XVal{ Name(\"V\") Qty(\"%1\") Type(%2) Other(1) } }")
                                 .arg(QLatin1String(c.qty))
                                 .arg(c.type);
        // The unknown Other inside XVal does not lower the result, unlike an unknown property of
        // the record itself.
        ASSERT_EQ(q.LoadFromStrm(text), 1);
        ASSERT_EQ(q.XVals.size(), 1u);
        EXPECT_DOUBLE_EQ(q.XVals[0].Qty, c.expected);
        EXPECT_EQ(q.XVals[0].QtyText, QLatin1String(c.qty));
    }
}

TEST(VrnoQtyText, TheDefaultQuantityFollowsTheSelector)
{
    CVrnoQty q = FullRecord();
    struct Case {
        int dim;
        std::optional<double> qty;
    };
    // Each value matches one field of FullRecord. An unknown positive selector gives 0, but -3
    // gives no value at all, since only two extension values exist.
    const Case cases[] = {{0, 0.0}, {1, 17.0}, {2, 1e6}, {3, 42.0}, {4, 12.25}, {5, -3.5}, {6, 0.1234567},
                          {9, 0.0}, {-1, 1.5}, {-2, 2.5}, {-3, std::nullopt}};
    for (const Case& c : cases) {
        q.Dim = c.dim;
        EXPECT_EQ(q.GetDfltQty(), c.qty) << c.dim;
    }
    // Breakdown positions count from 0, so with three entries 3 and -1 are both outside and give
    // no value.
    EXPECT_EQ(q.GetBrkdnName(1), QStringLiteral("A\\B"));
    EXPECT_EQ(q.GetBrkdnVal(3), std::nullopt);
    EXPECT_EQ(q.GetBrkdnName(-1), std::nullopt);
    QString message = QStringLiteral("kept");
    // A valid record must leave the caller's message alone; only the incomplete one below replaces
    // it.
    EXPECT_EQ(q.GetIsValid(&message), 1);
    EXPECT_EQ(message, QStringLiteral("kept"));
    q.IsValid = 0;
    EXPECT_EQ(q.GetIsValid(&message), 0);
    EXPECT_EQ(message, QStringLiteral("Measurement's extension variables are incomplete"));
}

TEST(VrnoQtyText, AreaUnitNamesFollowTheLengthUnit)
{
    // The position in this list is the UoM code; code 6 has no area name.
    const char* names[] = {"SqIn", "SqFt", "SqYd", "SqMt", "SqCm", "SqMm", ""};
    for (int code = 0; code <= 6; ++code) {
        CVrnoQty q;
        q.UoM = code;
        EXPECT_EQ(q.GetUomNameArea(), QLatin1String(names[code])) << code;
    }
}

TEST(VrnoQtyText, WorksheetItemValuesFillByDataType)
{
    struct Case {
        int type;
        const char* value;
        const char* unit;
        int dim, itemType, pts, uom;
        double item, area, len;
        const char* unitName;
    };
    // The unit's leading L or A is dropped and area names gain "Sq": "LFt" becomes Ft, "AMt"
    // becomes SqMt. An unknown unit keeps its name under code 6. A count of 3.7 puts 3 in Pts but
    // 3.7 in Item.
    const Case cases[] = {
        {ItemTypeCount, "3.7", "LFt", 1, 1, 3, 1, 3.7, 0, 0, "Ft"},
        {ItemTypeArea, "12.5", "AMt", 4, 4, 0, 3, 12.5, 12.5, 0, "SqMt"},
        {ItemTypeLength, "-2", "Bags", 2, 2, 0, 6, -2, 0, -2, "Bags"},
        {ItemTypeText, "abc", "", 5, 7, 0, 6, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CVrnoQty q;
        // Leftovers from an earlier use: the fill must replace both, as the expected 0 points and
        // empty drawing text show.
        q.Pts = 99;
        q.DDesc = QStringLiteral("drawing");
        q.FillFromItemVals(c.type, QStringLiteral("Item"), QStringLiteral("{I}"), QLatin1String(c.unit),
                           QLatin1String(c.value), QStringLiteral("Noun"));
        EXPECT_EQ(q.Dim, c.dim);
        EXPECT_EQ(q.ItemType, c.itemType);
        EXPECT_EQ(q.Pts, c.pts);
        EXPECT_EQ(q.UoM, c.uom);
        EXPECT_DOUBLE_EQ(q.Item, c.item);
        EXPECT_DOUBLE_EQ(q.Area, c.area);
        EXPECT_DOUBLE_EQ(q.Len, c.len);
        EXPECT_EQ(q.UName, QLatin1String(c.unitName));
        EXPECT_EQ(q.ENoun, QStringLiteral("Noun"));
        EXPECT_EQ(q.QGuid, QStringLiteral("{I}"));
        EXPECT_TRUE(q.DDesc.isEmpty());
        // An item has no extension variables to be incomplete.
        EXPECT_EQ(q.IsValid, 1);
    }
}

TEST(VrnoQtyText, TheClipboardRecordIsReadOnlyFromItsOwnFormat)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    // Well-formed record text, but only as plain text, so LoadFromClip must refuse it and leave
    // Dim at 2.
    SetClipboardText(QStringLiteral("VrnoQty{ Dim(4) }"));
    CVrnoQty q;
    q.Dim = 2;
    EXPECT_EQ(q.LoadFromClip(), 0);
    EXPECT_EQ(q.Dim, 2);
    CSbvItemNode item;
    item.DataType = ItemTypeArea;
    item.Value = QStringLiteral("8");
    item.ItemGuid = QStringLiteral("{ITEM}");
    // Other programs see the display text, while the record travels beside it in its own format,
    // which the next load picks up.
    CopyItemToClip(&item, QStringLiteral("8.00"), nullptr, nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("8.00"));
    ASSERT_EQ(q.LoadFromClip(), 1);
    EXPECT_EQ(q.Dim, 4);
    EXPECT_DOUBLE_EQ(q.Area, 8);
    EXPECT_EQ(q.QGuid, QStringLiteral("{ITEM}"));
    // The clipboard outlives the test, so it is emptied to keep this record from later readers.
    clipboard->clear();
}
