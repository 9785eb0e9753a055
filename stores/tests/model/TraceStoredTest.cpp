// The stored forms of traces: the stream object, the label options, the standard-trace record,
// and the defaults that name symbols of the library.
#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "model/records/TraceCols.h"
#include "model/records/TraceNode.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "model/tests/TraceTestUtil.h"
#include "standards/SbvStdsDBMgr.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shared helpers for tests of the stored forms. AddRow writes column texts straight into the
// table, so a test can try texts that saving a trace might not produce, and Load reads them back
// the normal way.
class TraceStoredTest : public ModelDbTest {
protected:
    // A category the breakdown manager knows, by its new ID.
    QString AddCategory(const QString& desc)
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        // The manager assigns the ID, so it has to be taken from the record returned and not from
        // the local one.
        const CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
        // A fatal ASSERT needs a function returning void, so a failure is only recorded here and
        // an empty ID goes back to the test.
        EXPECT_TRUE(added);
        return added ? added->ID : QString();
    }

    // A trace with values spread over the fields, including awkward ones such as a comma and a
    // quote in the description. The round-trip tests compare whole records against it.
    static CRTrace FullTrace()
    {
        CRTrace t;
        t.Unset = 0;
        t.Desc = QStringLiteral("Slab, 6\"");
        t.DataTypes[0] = 1;
        // Code 5 marks a slot that shows a named variable, so the name in the same slot goes with
        // it.
        t.DataTypes[1] = 5;
        t.VarNames[1] = QStringLiteral("Concrete");
        t.DataTypes[3] = 4;
        t.PtStyle = 3;
        t.PtText = QStringLiteral("S%");
        t.PtColor = 0x0000FF;
        t.LineStyle = 2;
        t.LineWidth = 3;
        t.LineClosed = 1;
        t.LineColor = 0xABCDEF;
        // Style and warning share one column keyword in the record: style 3 with warning 2 is
        // stored as "CrossWN".
        t.FillStyle = 3;
        t.NegAreaWarn = 2;
        t.FillColor = 0x00FF00;
        t.LayerID = QStringLiteral("12");
        t.LabelDisplay = 2;
        t.ExtID = QStringLiteral("30");
        t.BidCode = QStringLiteral("03-300");
        t.Folder = QStringLiteral("Concrete|Slabs");
        // Chosen opacities are negative codes. The values 1, 2 and 3 for fill, line and point are
        // what a reader gets when none was stored.
        t.FillOpacity = -128;
        t.LineOpacity = -204;
        t.PtOpacity = -255;
        t.PtSize = 60;
        t.TextSize = 150;
        t.SegDims = 2;
        t.Curved = 1;
        t.LeaderSize = 4;
        t.TextColor = 0x808080;
        // The index has to match PtStyle 3, because reading a symbol the library knows sets the
        // style from it. Another index would make the round trip differ.
        t.PtSymID = CSbvPtSymLib::Get().GetIdByIndex(3);
        t.ShowQtys[1] = 0;
        t.SegLengths = 1;
        return t;
    }

    // Adds a StdTraces row with the given column texts (a "#var" entry fills the variable part).
    static void AddRow(std::initializer_list<QPair<const char*, QString>> fields)
    {
        CRDataSrc* t = CSbvStdsDBMgr::Get().GetTable(CSbvStdsDBMgr::StdTraces);
        std::unique_ptr<CRDataRec> rec = t->NewRec();
        t->NewRecClear(*rec);
        CRErrorSet errors;
        for (const auto& f : fields) {
            // "#var" is no column: its text becomes the variable part of the record, where the
            // label options are kept.
            if (qstrcmp(f.first, "#var") == 0) {
                rec->SetVarText(f.second);
                continue;
            }
            CRDataFld* field = t->FieldByName(QString::fromLatin1(f.first));
            // A fatal failure leaves only this helper, not the test that called it, so a misspelt
            // column shows up here first and in the checks of the test afterwards.
            ASSERT_TRUE(field) << f.first;
            CRVar v;
            v.SetStr(f.second);
            // Values are given as text throughout, so those for columns of another type are turned
            // into numbers before they are set.
            if (field->GetVarType() != DataVarText)
                v.ChangeType(CRVar::Number);
            rec->SetFieldValue(*field, v, errors);
        }
        ASSERT_EQ(t->Add(*rec), DataOk);
    }

    static CRTrace Load(const QString& desc)
    {
        CRTrace trace;
        // A failed load is recorded with its description, and the trace is still returned, so the
        // checks that follow run on it and may fail as well.
        EXPECT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(desc, trace)) << qPrintable(desc);
        return trace;
    }
};

}  // namespace

TEST_F(TraceStoredTest, TheStreamObjectRoundTripsWithItsBreakdownValues)
{
    const QString zone = AddCategory(QStringLiteral("Zone"));
    const QString level = AddCategory(QStringLiteral("Level"));
    CRTrace trace = FullTrace();
    // The stored item is the category ID, a comma and the value, so a comma inside the value must
    // not cut it short.
    trace.SetBrkdnValue(zone, QStringLiteral("North, east"));
    // Ends in a backslash, which would stand right before the closing quote of the item if it were
    // not escaped.
    trace.SetBrkdnValue(level, QStringLiteral("L1\\"));
    CRStrmStrOut out;
    // The caller writes the object's frame and WriteObj only its contents. Reading mirrors this:
    // Next moves to the object before ReadObj takes the contents.
    out.BeginObject(QStringLiteral("Trace"));
    trace.WriteObj(out);
    out.EndObject();
    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    CRTrace read;
    read.ReadObj(in, false);
    EXPECT_EQ(in.HasErrors(), 0);
    EXPECT_TRUE(SameFields(read, trace)) << DescribeDiff(read, trace);
    // A value of a category this installation does not know is dropped.
    const QByteArray foreign = "Trace{ Text(\"3\") WBS(\"999,Attic\") WBS(\"" + zone.toUtf8() + ",South\") Odd{ X(1) } } ";
    // Holds an unknown category, a known one and a nested object Odd at the end; none of these may
    // stop the rest from being read.
    CRStrmStrIn other(foreign);
    ASSERT_TRUE(other.Next());
    CRTrace imported;
    imported.ReadObj(other, false);
    // One entry only, so category 999 leaves not even an empty value behind.
    const QMap<QString, QString> expected = {{zone, QStringLiteral("South")}};
    EXPECT_EQ(imported.BrkdnValues, expected);
    EXPECT_EQ(imported.GetKind(), 3);
}

TEST_F(TraceStoredTest, TheStandardTraceRecordRoundTrips)
{
    const QString zone = AddCategory(QStringLiteral("Zone"));
    CRTrace trace = FullTrace();
    trace.SetBrkdnValue(zone, QStringLiteral("West"));
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    QString message;
    ASSERT_TRUE(stds.AddStdTrace(trace, message)) << qPrintable(message);
    // The description is the key, so a second add is refused and the message names it. The two
    // quotes before "already" are the inch mark of the description and the closing quote.
    EXPECT_FALSE(stds.AddStdTrace(trace, message));
    EXPECT_EQ(message, QStringLiteral("Standard trace \"Slab, 6\"\" already defined"));
    CRTrace read = Load(trace.Desc);
    EXPECT_TRUE(SameFields(read, trace)) << DescribeDiff(read, trace);
    // A rewrite against the row as read, and one against a row another user changed meanwhile.
    std::unique_ptr<CRDataRec> row;
    // The optional row receives the record as it was read. UpdateStdTrace later compares it with
    // the stored one to notice changes made in between.
    ASSERT_TRUE(stds.LoadStdTrace(trace.Desc, read, &row));
    read.LineWidth = 8;
    ASSERT_TRUE(stds.UpdateStdTrace(read, row.get(), message)) << qPrintable(message);
    EXPECT_EQ(Load(trace.Desc).LineWidth, 8);
    // The row in hand still has the old width of 3 while the table now has 8. The test's own first
    // update thus plays the part of the other user.
    read.LineWidth = 9;
    EXPECT_FALSE(stds.UpdateStdTrace(read, row.get(), message));
    EXPECT_EQ(message, QStringLiteral("Trace has been changed by another user"));
    // A refused update writes nothing, so 8 stays and 9 is lost.
    EXPECT_EQ(Load(trace.Desc).LineWidth, 8);
}

TEST_F(TraceStoredTest, ColumnsAreReadByTheirRules)
{
    // Most columns hold odd but readable texts. Transparency and the variable part are left out,
    // so the defaults for both can be checked on the same row.
    AddRow({{"Desc", QStringLiteral("Plain")}, {"DataType", QStringLiteral("C")}, {"PntStyle", QStringLiteral("Cust2")},
            {"PntColor", QStringLiteral("ff")}, {"LineStyle", QStringLiteral("Wavy")}, {"LineWidth", QStringLiteral("2.9")},
            {"FillStyle", QStringLiteral("SolidWY")}, {"FillColor", QStringLiteral("-ff00-")},
            {"DescStyle", QStringLiteral("Both")}, {"PointSize", QStringLiteral("0")}, {"TextSize", QStringLiteral("80")}});
    CRTrace plain = Load(QStringLiteral("Plain"));
    EXPECT_FALSE(plain.IsUnset());
    EXPECT_EQ(plain.GetKind(), 2);
    EXPECT_EQ(plain.PtColor, 0xFFu);
    EXPECT_EQ(plain.LineStyle, 5) << "an unknown keyword gives no line";
    // The width "2.9" is cut to 2, not rounded.
    EXPECT_EQ(plain.LineWidth, 2);
    // "SolidWY" is two values in one: Solid gives style 1, and the ending WY gives warning 1.
    EXPECT_EQ(plain.FillStyle, 1);
    EXPECT_EQ(plain.NegAreaWarn, 1);
    EXPECT_EQ(plain.FillColor, 0xFF00u) << "only the hexadecimal digits count";
    EXPECT_EQ(plain.LabelDisplay, 3);
    EXPECT_EQ(plain.PtSize, 100) << "0 reads as full size";
    EXPECT_EQ(plain.TextSize, 80);
    // With no Transparency text, fill, line and point take the defaults 1, 2 and 3.
    EXPECT_EQ(plain.FillOpacity, 1);
    EXPECT_EQ(plain.LineOpacity, 2);
    EXPECT_EQ(plain.PtOpacity, 3);
    // Without a variable part the label options are reset and the symbol follows the style;
    // the library has none for custom style 11, which becomes the diagonal cross.
    EXPECT_EQ(plain.LeaderSize, 0);
    // With no text colour stored, the point colour 0xFF is used.
    EXPECT_EQ(plain.TextColor, plain.PtColor);
    EXPECT_EQ(plain.PtStyle, 2);
    EXPECT_TRUE(plain.PtSymID.isEmpty());
    struct Fill {
        const char* text;
        int style, option;
    };
    // The ending after the keyword sets the warning: none gives 0, WY gives 1, and W with another
    // letter, N or Z, gives 2. "WY" alone has no style keyword before it, so it counts as an
    // unknown word and both values are 0.
    const Fill fills[] = {{"SolidWN", 1, 2}, {"Solid", 1, 0}, {"WY", 0, 0}, {"CrossWY", 3, 1}, {"CrossWZ", 3, 2}};
    for (const Fill& f : fills) {
        // Descriptions are keys, so each case needs one of its own to be stored next to the
        // others.
        const QString desc = QStringLiteral("Fill ") + QLatin1String(f.text);
        AddRow({{"Desc", desc}, {"FillStyle", QString::fromLatin1(f.text)}, {"PntStyle", QStringLiteral("Sqr")},
                {"Transparency", QStringLiteral("-128,-204,-255")}});
        const CRTrace t = Load(desc);
        EXPECT_EQ(t.FillStyle, f.style) << f.text;
        EXPECT_EQ(t.NegAreaWarn, f.option) << f.text;
        // The three numbers of the column are read in the order fill, line, point.
        EXPECT_EQ(t.FillOpacity, -128);
        EXPECT_EQ(t.LineOpacity, -204);
        EXPECT_EQ(t.PtOpacity, -255);
        // There is no variable part and so no stored symbol; the ID comes from the style that
        // "Sqr" gives, index 3.
        EXPECT_EQ(t.PtSymID, CSbvPtSymLib::Get().GetIdByIndex(3));
    }
}

TEST_F(TraceStoredTest, FillStylesAreWrittenWithTheirWarning)
{
    CRTrace trace;
    trace.Unset = 0;
    trace.Desc = QStringLiteral("Grid");
    trace.FillStyle = 3;
    QString message;
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    ASSERT_TRUE(stds.AddStdTrace(trace, message));
    CRDataSrc* table = stds.GetTable(CSbvStdsDBMgr::StdTraces);
    CRDataFld* fill = table->FieldByName(QStringLiteral("FillStyle"));
    QString text;
    // The field reads from the table's current row, so the record is sought before its text is
    // taken, and again after the update.
    ASSERT_TRUE(stds.SeekStdTrace(QStringLiteral("Grid"), FALSE));
    fill->GetText(text);
    EXPECT_EQ(text, QStringLiteral("Cross"));
    trace.NegAreaWarn = 2;
    // Without an earlier row there is nothing to compare with, so the update is written without
    // the check for changes by others.
    ASSERT_TRUE(stds.UpdateStdTrace(trace, nullptr, message)) << qPrintable(message);
    ASSERT_TRUE(stds.SeekStdTrace(QStringLiteral("Grid"), FALSE));
    fill->GetText(text);
    EXPECT_EQ(text, QStringLiteral("CrossWN"));
}

TEST_F(TraceStoredTest, LabelOptionsAreReadInAnyOrder)
{
    const QString zone = AddCategory(QStringLiteral("Zone"));
    const QString known = CSbvPtSymLib::Get().GetIdByIndex(6);
    // The options text becomes the variable part of a row, and check looks at the trace loaded
    // from it.
    struct Case {
        const char* what;
        QString options;
        std::function<void(const CRTrace&)> check;
    };
    const Case cases[] = {
        {"show flags", QStringLiteral("ShowVars(\"1010\") SegLn(1) Leader(3) "),
         [](const CRTrace& t) {
             // One character for each flag in slot order: "1010" turns slots 0 and 2 on and 1 and
             // 3 off.
             EXPECT_EQ(t.ShowQtys[0], 1);
             EXPECT_EQ(t.ShowQtys[1], 0);
             EXPECT_EQ(t.ShowQtys[2], 1);
             EXPECT_EQ(t.ShowQtys[3], 0);
             EXPECT_EQ(t.SegLengths, 1);
             EXPECT_EQ(t.LeaderSize, 3);
         }},
        {"short show flags", QStringLiteral("ShowVars(\"0\") "),
         [](const CRTrace& t) {
             EXPECT_EQ(t.ShowQtys[0], 0);
             EXPECT_EQ(t.ShowQtys[3], 1) << "a missing character counts as on";
         }},
        {"unknown symbol", QStringLiteral("PtSym(\"nope\") "),
         [](const CRTrace& t) {
             EXPECT_EQ(t.PtSymID, QStringLiteral("nope"));
             EXPECT_EQ(t.PtStyle, 4) << "the style read from PntStyle stays";
         }},
        {"known symbol", QStringLiteral("PtSym(\"%1\") ").arg(known),
         [known](const CRTrace& t) {
             // A known symbol wins over the column: "Crc" would give style 4, but the symbol at
             // index 6 makes it 6.
             EXPECT_EQ(t.PtSymID, known);
             EXPECT_EQ(t.PtStyle, 6);
         }},
        {"breakdown", QStringLiteral("WBS(\"%1,Up\") WBS(\"404,Gone\") TxtCr(255) Curved(1) ").arg(zone),
         [zone](const CRTrace& t) {
             // Category 404 does not exist and its value is dropped, while the options after it
             // are still read.
             const QMap<QString, QString> expected = {{zone, QStringLiteral("Up")}};
             EXPECT_EQ(t.BrkdnValues, expected);
             EXPECT_EQ(t.TextColor, 255u);
             EXPECT_EQ(t.Curved, 1);
         }},
        {"segment dimensions", QStringLiteral("SegDim(\"FtIn\") Leader(2) "),
         [](const CRTrace& t) {
             EXPECT_EQ(t.SegDims, 2);
             EXPECT_EQ(t.LeaderSize, 2);
         }},
        {"unknown segment dimensions", QStringLiteral("Leader(2) SegDim(\"Yards\") "),
         [](const CRTrace& t) {
             // "Yards" is no known unit, so the dimensions stay at 0. Leader comes before it in
             // this text, unlike in the case above.
             EXPECT_EQ(t.SegDims, 0);
             EXPECT_EQ(t.LeaderSize, 2) << "properties before the error still apply";
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString desc = QStringLiteral("Options %1").arg(++n);
        AddRow({{"Desc", desc}, {"PntStyle", QStringLiteral("Crc")}, {"#var", c.options}});
        // The checks sit in small functions shared by no other case, and this adds the name of the
        // case to any failure inside them.
        SCOPED_TRACE(c.what);
        c.check(Load(desc));
    }
}

TEST_F(TraceStoredTest, DefaultsNameTheLibrarySymbols)
{
    CRTraceNode folder;
    CRTrace trace;
    // The link is set by hand, without AddTrace, since only its survival through SetDefaults
    // matters here.
    trace.FolderNode = &folder;
    trace.Desc = QStringLiteral("old");
    trace.SetBrkdnValue(QStringLiteral("1"), QStringLiteral("x"));
    trace.SetDefaults();
    EXPECT_FALSE(trace.IsUnset());
    EXPECT_EQ(trace.GetKind(), 3);
    // Style 5 is the one for no line, the same that an unknown keyword gives.
    EXPECT_EQ(trace.LineStyle, 5);
    EXPECT_EQ(trace.FillStyle, 0);
    EXPECT_EQ(trace.FillColor, 0xFFE0E0u);
    EXPECT_EQ(trace.LineColor, 0xFF0000u);
    EXPECT_TRUE(trace.Desc.isEmpty());
    EXPECT_TRUE(trace.BrkdnValues.isEmpty());
    // The default point style has its symbol at index 0, so the ID must come from the library and
    // not be left empty.
    EXPECT_EQ(trace.PtSymID, CSbvPtSymLib::Get().GetIdByIndex(0));
    EXPECT_EQ(trace.FolderNode, &folder) << "the folder link stays";
}

TEST_F(TraceStoredTest, QuickDefaultsByFirstLetter)
{
    struct Case {
        const char* text;
        int kind, fill, line, width, pt, ptSize;
        // A COLORREF is 0x00bbggrr, so 0x0000FF is red and 0xFF0000 is blue.
        COLORREF lineColor, ptColor;
    };
    // The first letter picks the kind: A gives 1, C gives 2, L gives 3 and P gives 4. "count" is
    // in lower case to show that case does not matter.
    const Case cases[] = {{"Area", 1, 1, 0, 3, 0, 100, 0x008000, 0xFFFFFF},
                          {"count", 2, 0, 5, 1, 4, 60, 0xFFFFFF, 0x0000FF},
                          {"Length", 3, 0, 0, 4, 0, 60, 0xFF0000, 0xFFFFFF},
                          {"Perimeter", 4, 0, 0, 4, 0, 100, 0xFF0080, 0xFFFFFF}};
    for (const Case& c : cases) {
        CRTrace trace;
        // Set to a value other than 0, so the reset of the label options can be seen.
        trace.LeaderSize = 5;
        trace.SetQuickDefaults(QString::fromLatin1(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(trace.IsUnset());
        EXPECT_EQ(trace.Desc, QString::fromLatin1(c.text));
        EXPECT_EQ(trace.GetKind(), c.kind);
        EXPECT_EQ(trace.FillStyle, c.fill);
        EXPECT_EQ(trace.LineStyle, c.line);
        EXPECT_EQ(trace.LineWidth, c.width);
        EXPECT_EQ(trace.PtStyle, c.pt);
        EXPECT_EQ(trace.PtSize, c.ptSize);
        EXPECT_EQ(trace.LineColor, c.lineColor);
        EXPECT_EQ(trace.PtColor, c.ptColor);
        // No separate text colour is chosen; it follows the point colour.
        EXPECT_EQ(trace.TextColor, c.ptColor);
        EXPECT_EQ(trace.PtOpacity, -204);
        EXPECT_EQ(trace.LeaderSize, 0);
        EXPECT_EQ(trace.PtSymID, CSbvPtSymLib::Get().GetIdByIndex(c.pt));
    }
    // "V" matches no kind, so the trace stays unset, yet the leader size is still reset.
    CRTrace other;
    other.LeaderSize = 5;
    other.SetQuickDefaults(QStringLiteral("Volume"));
    EXPECT_TRUE(other.IsUnset()) << "only the common members change";
    EXPECT_EQ(other.LeaderSize, 0);
}
