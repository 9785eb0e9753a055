// The trace field data source: field texts, the mixed state of several traces, applying edited
// fields, the field elements and the bid-code field.
#include "drawing/fields/TraceDSrc.h"

#include "data/LkupLst.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiColor.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSpin.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "model/tests/TestExtStd.h"
#include "model/tests/TraceTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Tests the conversion of trace fields to text and back, and the data source that holds those
// texts for several traces. Most tests start from the same sample trace, change one thing, and
// compare both the text and the stored member. The fixture supplies two extension templates, 7 and
// 8, and the sample uses the first. The bid-code finder, the lookup and the layer lister are
// shared by the whole program, so the fixture clears them after each test.
class TraceDSrcTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so the templates live entirely
        // within it.
        ModelDbTest::SetUp();
        LoadBidCodePrefs();
        // Tests start without a finder of standard codes; the one about refused codes sets its
        // own.
        SetStdBidCodeFinder({});
        m_exts = std::make_unique<RExtStdScope>();
        m_exts->Add(QStringLiteral("7"), QStringLiteral("Wall framing"), {});
        m_exts->Add(QStringLiteral("8"), QStringLiteral("Roofing"), {});
    }
    void TearDown() override
    {
        m_exts.reset();
        SetStdBidCodeFinder({});
        // Tests set lookups that capture their local variables by reference. Left in place, such a
        // function would refer to variables that are gone.
        SetBidCodeLookup({});
        SetTraceLayerLister({});
        ModelDbTest::TearDown();
    }

    // Held by pointer so that a test can drop the templates early and TearDown can release them
    // before the base fixture goes.
    std::unique_ptr<RExtStdScope> m_exts;

    // A trace with a distinct value in every field.
    static CRTrace Sample()
    {
        CRTrace t;
        t.SetDefaults();
        t.Desc = QStringLiteral("Walls");
        t.ExtID = QStringLiteral("7");
        t.SetDataType(0, CRTrace::Area, {});
        // Template 7 has no such variable in this fixture. Reading and writing the text does not
        // look it up, so the name comes through as it is.
        t.SetDataType(1, CRTrace::Variable, QStringLiteral("Rafters"));
        t.LayerID = QStringLiteral("L2");
        t.LabelDisplay = CRTrace::LabelQty;
        t.LeaderSize = 4;
        t.BidCode = QStringLiteral("03-100");
        // With the symbol ID empty, the point style has to be found through index 2.
        t.PtSymID.clear();
        t.PtStyle = 2;
        t.PtColor = 0x0000FF;
        // Negative opacities are direct alphas, so this one reads as 128.
        t.PtOpacity = -128;
        t.PtSize = 150;
        t.PtText = QStringLiteral("P%");
        t.TextColor = 0x00FF00;
        t.TextSize = 75;
        t.LineStyle = 1;
        t.LineColor = 0xFF0000;
        t.LineOpacity = -200;
        t.LineWidth = 3;
        t.LineClosed = 1;
        t.Curved = 0;
        t.SegLengths = 1;
        t.FillStyle = 1;
        t.FillColor = 0x808080;
        t.FillOpacity = -64;
        t.Folder = QStringLiteral("Framing|Walls");
        // On and off alternate, so a flag read from the neighbouring slot would show up.
        t.ShowQtys[0] = 1;
        t.ShowQtys[1] = 0;
        t.ShowQtys[2] = 1;
        t.ShowQtys[3] = 0;
        return t;
    }

    static QString Text(int field, const CRTrace& t)
    {
        QString text;
        GetTraceFieldText(field, t, text);
        return text;
    }
};

}  // namespace

TEST_F(TraceDSrcTest, EveryFieldReadsItsText)
{
    const CRTrace t = Sample();
    // Indexed by field number. Colours are plain decimals, so 0x00FF00 is "65280" and 0x808080 is
    // "8421504". The style keywords and the symbol ID are asked of the model instead of being
    // spelled out here.
    const QString expected[CRTraceDSrc::FieldCount] = {
        "Walls", "Wall framing", "1,", "5,Rafters", "0,", "0,", "L2", t.GetDescStyleKwd(), "4", "03-100",
        "Yes", CSbvPtSymLib::Get().GetIdByIndex(2), "255", "128", "150", "P%", "65280", "75",
        t.GetLineStyleKwd(), "16711680", "200", "3", "Yes", "No", "Yes", t.GetFillStyleKwd(), "8421504", "64",
        "Framing|Walls", "Yes", "No", "Yes", "No"};
    // This expected text comes from the symbol library. If it were empty, the comparison below
    // could pass without a symbol having been found.
    ASSERT_FALSE(expected[11].isEmpty());
    CRTraceDSrc dsrc;
    dsrc.LoadTraces({&t});
    for (int field = 0; field < CRTraceDSrc::FieldCount; ++field) {
        EXPECT_EQ(Text(field, t), expected[field]) << "field " << field;
        EXPECT_EQ(dsrc.GetFieldValue(field), expected[field]) << "field " << field;
        // A single trace has nothing to differ from, so no field may be mixed.
        EXPECT_FALSE(dsrc.IsFieldMixed(field)) << "field " << field;
    }
    QString label;
    EXPECT_TRUE(CRTraceDSrc::GetFieldLabel(13, label));
    EXPECT_EQ(label, QStringLiteral("Point Transparency"));
    EXPECT_EQ(CRTraceDSrc::GetFieldKind(9), 0);
    EXPECT_EQ(CRTraceDSrc::GetFieldKind(32), 21);
    EXPECT_EQ(GetTraceFieldMaxLen(28), 254);
    EXPECT_EQ(GetTraceFieldMaxLen(12), 0);
    EXPECT_FALSE(IsTraceGridField(28));
    EXPECT_TRUE(IsTraceGridField(27));
}

TEST_F(TraceDSrcTest, SeveralTracesMarkOnlyTheFieldsThatDiffer)
{
    CRTrace a = Sample(), b = Sample(), c = Sample();
    // One differing trace among three is enough, and it is neither the first nor the last.
    b.LineColor = 0x123456;
    CRTraceDSrc dsrc;
    dsrc.LoadTraces({&a, &b, &c});
    for (int field = 0; field < CRTraceDSrc::FieldCount; ++field)
        EXPECT_EQ(dsrc.IsFieldMixed(field), field == CRTraceDSrc::FldLineColor) << "field " << field;
    // A mixed field keeps the first trace's text.
    EXPECT_EQ(dsrc.GetFieldValue(CRTraceDSrc::FldLineColor), Text(CRTraceDSrc::FldLineColor, a));

    // Nothing edited: nothing written, each line colour kept.
    const CRTrace beforeB = b;
    // The line colour is skipped as mixed and the other fields already match, so nothing is
    // written to either trace.
    EXPECT_FALSE(dsrc.ApplyTo(a));
    EXPECT_FALSE(dsrc.ApplyTo(b));
    EXPECT_TRUE(TraceDiffs(b, beforeB).isEmpty());

    // One edited field through an element changes only that member of each trace.
    CRGuiEditDSrc elem(CRTraceDSrc::FldPtSize);
    // Set by hand to show that storing a text clears it.
    elem.m_bMulti = 1;
    QString message, stored;
    EXPECT_TRUE(dsrc.PutText(&elem, QStringLiteral("200"), message, stored));
    EXPECT_EQ(stored, QStringLiteral("200"));
    EXPECT_EQ(elem.m_bMulti, 0);
    EXPECT_TRUE(dsrc.ApplyTo(b));
    // The list names the members that differ from the copy, so a single name also proves that the
    // rest were left alone.
    EXPECT_EQ(TraceDiffs(b, beforeB), QStringList{QStringLiteral("PtSize")});
    EXPECT_EQ(b.PtSize, 200);
    EXPECT_EQ(b.LineColor, COLORREF(0x123456));

    // Editing the mixed field writes it to every trace.
    CRGuiColorDSrc swatch(CRTraceDSrc::FldLineColor);
    QString text;
    dsrc.GetText(&swatch, text);
    EXPECT_EQ(swatch.m_bMulti, 1);
    // The text is kept as typed and turned into a number when applied. It differs from "1193046",
    // the decimal form of 0x123456, so it is written.
    dsrc.PutText(&swatch, QStringLiteral("0x0000ff"), message, stored);
    EXPECT_FALSE(dsrc.IsFieldMixed(CRTraceDSrc::FldLineColor));
    EXPECT_TRUE(dsrc.ApplyTo(b));
    EXPECT_EQ(b.LineColor, COLORREF(0xFF));
}

TEST_F(TraceDSrcTest, WritingFieldsStoresTheTraceMembers)
{
    struct Case {
        int field;
        const char* text;
        // Differs from the written text where a value is clamped or put into its normal form:
        // "999" comes back as "255", and so does "0xff".
        const char* readBack;
        // Looks at the member itself, because the text hides how a value is stored: alpha 128 is
        // held as -128.
        std::function<bool(const CRTrace&)> check;
    };
    // The first number is the field, so 30 reaches ShowQtys[1]. The colour 4294967295 would not
    // survive a signed conversion. The extension case is accepted but leaves the ID at 7.
    const Case cases[] = {
        {4, "3,", "3,", [](const CRTrace& t) { return t.DataTypes[2] == 3; }},
        {5, "5,Studs", "5,Studs", [](const CRTrace& t) { return t.DataTypes[3] == 5 && t.VarNames[3] == "Studs"; }},
        {13, "128", "128", [](const CRTrace& t) { return t.PtOpacity == -128; }},
        {20, "999", "255", [](const CRTrace& t) { return t.LineOpacity == -255; }},
        // Alpha 0 would store 0, which is the opaque level: the faintest direct alpha instead.
        {27, "0", "1", [](const CRTrace& t) { return t.FillOpacity == -1; }},
        {10, "Yes", "Yes", [](const CRTrace& t) { return t.NegAreaWarn == CRTrace::WarnYes; }},
        // Off on an area trace must stay off, so it is the explicit off option.
        {10, "No", "No", [](const CRTrace& t) { return t.NegAreaWarn == CRTrace::WarnNo; }},
        {12, "0xff", "255", [](const CRTrace& t) { return t.PtColor == 255; }},
        {12, "255", "255", [](const CRTrace& t) { return t.PtColor == 255; }},
        {19, "4294967295", "4294967295", [](const CRTrace& t) { return t.LineColor == 0xFFFFFFFFu; }},
        {8, "7", "7", [](const CRTrace& t) { return t.LeaderSize == 7; }},
        {14, "5000", "400", [](const CRTrace& t) { return t.PtSize == 400; }},
        {21, "-3", "1", [](const CRTrace& t) { return t.LineWidth == 1; }},
        {23, "Yes", "Yes", [](const CRTrace& t) { return t.Curved == 1; }},
        {22, "No", "No", [](const CRTrace& t) { return t.LineClosed == 0; }},
        {30, "Yes", "Yes", [](const CRTrace& t) { return t.ShowQtys[1] == 1; }},
        {0, "Roof", "Roof", [](const CRTrace& t) { return t.Desc == "Roof"; }},
        {28, "A|B", "A|B", [](const CRTrace& t) { return t.Folder == "A|B"; }},
        {1, "Other", "Wall framing", [](const CRTrace& t) { return t.ExtID == "7"; }},
        {9, "", "", [](const CRTrace& t) { return t.BidCode.isEmpty(); }},
        {9, "09-200", "09-200", [](const CRTrace& t) { return t.BidCode == "09-200"; }},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps one write from affecting the next.
        CRTrace t = Sample();
        QString message;
        EXPECT_TRUE(SetTraceFieldText(c.field, t, QString::fromLatin1(c.text), message))
            << c.field << " " << c.text;
        EXPECT_TRUE(c.check(t)) << c.field << " " << c.text;
        EXPECT_EQ(Text(c.field, t), QString::fromLatin1(c.readBack)) << c.field << " " << c.text;
    }

    // An area trace on automatic reads "Yes".
    CRTrace area = Sample();
    // A fill would call for the warning by itself. Without one, the automatic setting depends on
    // the data types, and the sample's first slot is an area.
    area.FillStyle = CRTrace::FillNone;
    area.NegAreaWarn = CRTrace::WarnAuto;
    EXPECT_EQ(Text(CRTraceDSrc::FldNegWarn, area), QStringLiteral("Yes"));
    // Neither an area nor a fill is left now, so the automatic warning is off.
    area.SetDataType(0, CRTrace::Length, {});
    EXPECT_EQ(Text(CRTraceDSrc::FldNegWarn, area), QStringLiteral("No"));

    // Point style: a known symbol ID is taken, an unknown one changes nothing.
    CSbvPtSymbol* symbol = CSbvPtSymLib::Get().FindByIndex(4);
    // The symbol's ID is read below, so a null must end the test here.
    ASSERT_NE(symbol, nullptr);
    CRTrace t = Sample();
    QString message;
    EXPECT_TRUE(SetTraceFieldText(CRTraceDSrc::FldPtStyle, t, symbol->ID, message));
    EXPECT_EQ(t.PtSymID, symbol->ID);
    // The index follows the ID; the sample started at index 2 with no ID.
    EXPECT_EQ(t.PtStyle, 4);
    EXPECT_TRUE(SetTraceFieldText(CRTraceDSrc::FldPtStyle, t, QStringLiteral("no such symbol"), message));
    EXPECT_EQ(t.PtSymID, symbol->ID);
}

TEST_F(TraceDSrcTest, BidCodesAreValidatedBeforeTheyAreStored)
{
    // With these two settings, codes that are not standard are refused, and letters are put in
    // upper case before the code is looked up.
    GetAppPrefs()->WriteStr(RPref::BidCode_NonStdOK, QStringLiteral("0"));
    GetAppPrefs()->WriteStr(RPref::BidCode_Upcase, QStringLiteral("1"));
    SetStdBidCodeFinder([](const QString& code, CRBidCode& found) {
        found = CRBidCode(code, QStringLiteral("Concrete"));
        // One code counts as standard, and the comparison is exact. The lower-case "03-100a" below
        // can pass just because it has been changed to upper case by then.
        return code == QLatin1String("03-100A");
    });
    CRTrace t = Sample();
    QString message;
    EXPECT_FALSE(SetTraceFieldText(CRTraceDSrc::FldBidCode, t, QStringLiteral("09-999"), message));
    EXPECT_EQ(message, QStringLiteral("Bid code \"09-999\" isn't a standard bid code"));
    EXPECT_EQ(t.BidCode, QStringLiteral("03-100"));
    EXPECT_TRUE(SetTraceFieldText(CRTraceDSrc::FldBidCode, t, QStringLiteral("03-100a"), message));
    EXPECT_EQ(t.BidCode, QStringLiteral("03-100A")) << "stored as the check returns it";

    // Applying a refused code alone reports no change; with another field it does.
    CRTrace target = Sample();
    CRTraceDSrc dsrc;
    dsrc.LoadTraces({&target});
    CRGuiEditDSrc bid(CRTraceDSrc::FldBidCode), desc(CRTraceDSrc::FldDesc);
    QString stored;
    // The data source takes the bad code without complaint, since the check belongs to ApplyTo.
    dsrc.PutText(&bid, QStringLiteral("09-999"), message, stored);
    QStringList messages;
    EXPECT_FALSE(dsrc.ApplyTo(target, &messages));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Bid code \"09-999\" isn't a standard bid code")});
    dsrc.PutText(&desc, QStringLiteral("Slabs"), message, stored);
    // The refused code is still in the data source and is refused again here. The new description
    // makes the result true, and leaving out the message list is allowed.
    EXPECT_TRUE(dsrc.ApplyTo(target));
    EXPECT_EQ(target.Desc, QStringLiteral("Slabs"));
    EXPECT_EQ(target.BidCode, QStringLiteral("03-100"));
}

TEST_F(TraceDSrcTest, ListsFollowTheExtensionTemplates)
{
    // The scope below adds templates under the same IDs, so the fixture's own are released first.
    m_exts.reset();
    RExtStdScope templates;
    templates.Add(QStringLiteral("7"), QStringLiteral("Wall framing"), {ExtVar(QStringLiteral("Rafters"))});
    templates.Add(QStringLiteral("8"), QStringLiteral("Roofing"), {});
    // Given with Roof first, while the list is expected to show Floor first: the entries are put
    // in order as they are inserted.
    SetTraceLayerLister([] {
        return std::vector<std::pair<QString, QString>>{{"L2", "Roof"}, {"L1", "Floor"}};
    });
    CRTrace a = Sample(), b = Sample();
    CRTraceDSrc dsrc;
    dsrc.LoadTraces({&a, &b});
    CRGuiComboDSrc combo(CRTraceDSrc::FldDataType1 + 1);
    CRLkupLst list;
    dsrc.FillLookup(&combo, list);
    EXPECT_EQ(combo.m_bReadOnly, 0);
    // Five fixed types and the one variable of template 7.
    ASSERT_EQ(list.GetCount(), 6);
    // The key has the same form as the field's text, so the sample's second data type matches this
    // entry.
    EXPECT_EQ(list.GetItem(5)->abbrv, QStringLiteral("5,Rafters"));

    CRLkupLst layers;
    dsrc.FillFieldList(CRTraceDSrc::FldLayer, layers);
    // The entry for no layer and the two from the lister.
    ASSERT_EQ(layers.GetCount(), 3);
    EXPECT_EQ(layers.GetItem(0)->abbrv, QString());
    EXPECT_EQ(layers.GetItem(0)->desc, QStringLiteral(" <none>"));
    EXPECT_EQ(layers.GetItem(1)->desc, QStringLiteral("Floor"));

    // Traces of different templates: the data types cannot be chosen.
    b.ExtID = QStringLiteral("8");
    dsrc.LoadTraces({&a, &b});
    EXPECT_TRUE(dsrc.IsFieldMixed(CRTraceDSrc::FldExt));
    dsrc.FillLookup(&combo, list);
    EXPECT_EQ(combo.m_bReadOnly, 1);
    // The list still held six entries from the first fill, so 0 shows that it was cleared.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(TraceDSrcTest, EachFieldGetsItsElement)
{
    // The field numbers end at 32, so 33 is the first one without an element.
    EXPECT_EQ(CreateTraceFieldElem(33), nullptr);
    EXPECT_EQ(CreateTraceFieldElem(-1), nullptr);
    auto ext = CreateTraceFieldElem(CRTraceDSrc::FldExt);
    ASSERT_NE(dynamic_cast<CRGuiEditDSrc*>(ext.get()), nullptr);
    EXPECT_EQ(ext->m_bReadOnly, 1);
    EXPECT_EQ(ext->GetFieldId(), 1);
    auto bid = CreateTraceFieldElem(CRTraceDSrc::FldBidCode);
    ASSERT_NE(dynamic_cast<CRGuiEditBidCode*>(bid.get()), nullptr);
    EXPECT_EQ(static_cast<CRGuiEditBidCode*>(bid.get())->m_bButton, 1);
    // Cloned through the base pointer, as a caller that knows just CRGui would do it; the copy
    // must still be a bid-code field.
    auto clone = bid->Clone();
    ASSERT_NE(dynamic_cast<CRGuiEditBidCode*>(clone.get()), nullptr);
    EXPECT_EQ(clone->GetFieldId(), CRTraceDSrc::FldBidCode);
    // The pointer is released from its owner so that the element outlives this statement for the
    // checks below, which is why it is deleted by hand.
    auto* leader = dynamic_cast<CRGuiSpinDSrc*>(CreateTraceFieldElem(CRTraceDSrc::FldLeader).release());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->m_nMin, 0);
    EXPECT_EQ(leader->m_nMax, 10);
    delete leader;
    auto* slider = dynamic_cast<CRGuiSliderDSrc*>(CreateTraceFieldElem(CRTraceDSrc::FldLineAlpha).release());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->m_nMax, 255);
    delete slider;
    auto* combo = dynamic_cast<CRGuiComboDSrc*>(CreateTraceFieldElem(CRTraceDSrc::FldFillStyle).release());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->m_nMaxRows, 100);
    delete combo;
    // Here the temporary owner lasts until the end of the statement, which is long enough for a
    // null check.
    EXPECT_NE(dynamic_cast<CRGuiChkBoxDSrc*>(CreateTraceFieldElem(29).get()), nullptr);
    EXPECT_NE(dynamic_cast<CRGuiColorDSrc*>(CreateTraceFieldElem(26).get()), nullptr);
}

TEST_F(TraceDSrcTest, TheBidCodeFieldStoresTheLookedUpCode)
{
    CRTrace a = Sample(), b = Sample();
    // Two different codes make the field mixed.
    b.BidCode = QStringLiteral("04-200");
    CRTraceDSrc dsrc;
    dsrc.LoadTraces({&a, &b});
    CRGuiEditBidCode field(CRTraceDSrc::FldBidCode);
    // The element is connected by hand, and loading then brings in the text and the mixed flag
    // from the data source.
    field.m_pDSrc = &dsrc;
    field.LoadText(0);
    EXPECT_EQ(field.m_bMulti, 1);

    // Starts with a marker, so that an empty value afterwards proves that the lookup ran and was
    // given an empty start text.
    QString startSeen = QStringLiteral("unset");
    SetBidCodeLookup([&](int, int, const QString& start, QString& code) {
        startSeen = start;
        code = QStringLiteral("05-300");
        return true;
    });
    field.OnLookup();
    EXPECT_EQ(startSeen, QString()) << "mixed values start empty";
    EXPECT_EQ(field.m_bMulti, 0);
    EXPECT_EQ(field.m_strText, QStringLiteral("05-300"));
    EXPECT_FALSE(dsrc.IsFieldMixed(CRTraceDSrc::FldBidCode));
    // The field is no longer mixed after the lookup, so the code now replaces the 04-200 of the
    // second trace.
    EXPECT_TRUE(dsrc.ApplyTo(b));
    EXPECT_EQ(b.BidCode, QStringLiteral("05-300"));

    // Not mixed: it starts on the field's text; a cancelled lookup changes nothing.
    SetBidCodeLookup([&](int, int, const QString& start, QString&) {
        startSeen = start;
        // Returns false without setting a code, as when the user cancels.
        return false;
    });
    field.OnLookup();
    EXPECT_EQ(startSeen, QStringLiteral("05-300"));
    EXPECT_EQ(dsrc.GetFieldValue(CRTraceDSrc::FldBidCode), QStringLiteral("05-300"));
}
