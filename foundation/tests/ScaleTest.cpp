// Scales and detail scales: texts, conversions, normalising, the compact text form, the last
// units, detail-scale streams, regions and the clipboard form.
#include "foundation/Scale.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "foundation/tests/FreshPrefs.h"
#include "foundation/widgets/ScaleUnitCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests CRScale, which relates a drawing length to a real length, and CRScaleDet, which ties such
// a scale to a rectangle on a page. Scales are built by two helpers and then pushed through texts,
// ratios, normalising and the compact text form, mostly as tables or round trips. An unset scale
// equals nothing, not even itself, so a test that compares scales must give them values first. The
// settings tests run on a fixture of their own, while the others need no stored settings.
CRScale MakeScale(double dwg, int dwgUom, double act, int actUom, const QString& frac = {}, const QString& ftIn = {})
{
    CRScale s;
    // A new scale starts unset, and in that state Equals fails and the length texts are empty, so
    // the flag is cleared before the values count.
    s.Unset = 0;
    s.DwgDist = dwg;
    s.DwgUom = dwgUom;
    s.ActDist = act;
    s.ActUom = actUom;
    s.DwgFrac = frac;
    s.ActFtIn = ftIn;
    return s;
}

CRScale NotToScale(int actUom)
{
    CRScale s;
    s.SetNotToScale(1);
    // The real unit still matters for a scale that is not to scale: it takes part in Equals and is
    // kept in the compact text.
    s.ActUom = actUom;
    return s;
}

using ScalePrefsTest = FreshPrefsTest;

}  // namespace

TEST(Scale, ANewScaleIsUnsetInchPerFoot)
{
    CRScale s;
    EXPECT_EQ(s.GetText(), QStringLiteral("1 Inch = 1 Foot"));
    // Without a usable scale the resolution is ignored, and both factors stay at 1 instead of
    // becoming a length per pixel.
    s.CalcPerPixel(200, 200);
    EXPECT_EQ(s.PerPixelX, 1.0);
    EXPECT_EQ(s.PerPixelY, 1.0);
    QString text = QStringLiteral("x");
    // The string starts filled to show that an unset scale clears it, although GetText above still
    // gives the default wording.
    s.DwgText(text);
    EXPECT_TRUE(text.isEmpty());
    s.ActText(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(s.Equals(s)) << "unset scales are never equal";
}

TEST(Scale, TextsOfScales)
{
    // A fraction or feet-and-inches text is shown in place of its number. The unit follows the
    // number: 0.25 and 1 take the singular, 3 and 12.5 the plural.
    struct Case {
        CRScale scale;
        const char* text;
    } const cases[] = {
        {MakeScale(0.25, ScaleInch, 1, ScaleFoot, QStringLiteral("1/4")), "1/4 Inch = 1 Foot"},
        {MakeScale(0.25, ScaleInch, 1, ScaleFoot), "0.25 Inch = 1 Foot"},
        {MakeScale(3, ScaleInch, 1, ScaleFoot), "3 Inches = 1 Foot"},
        {MakeScale(1, ScaleMm, 100, ScaleMm), "1 Millimeter = 100 Millimeters"},
        {MakeScale(1, ScaleInch, 12.5, ScaleFoot), "1 Inch = 12.5 Feet"},
        {MakeScale(1, ScaleInch, 10, ScaleFoot, {}, QStringLiteral("10'-6\"")), "1 Inch = 10'-6\" Feet"},
        {NotToScale(ScaleMeter), "Not to Scale"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scale.GetText(), QString::fromUtf8(c.text));
}

TEST(Scale, NotToScaleSetsAndClearsItsValues)
{
    // Starts with a metric drawing unit and both texts filled, so that each reset below is a
    // visible change.
    CRScale s = MakeScale(0.25, ScaleMm, 1, ScaleFoot, QStringLiteral("1/4"), QStringLiteral("1'"));
    s.SetNotToScale(1);
    EXPECT_EQ(s.NotToScale, 1);
    EXPECT_EQ(s.Unset, 0);
    EXPECT_EQ(s.DwgUom, ScaleInch);
    EXPECT_EQ(s.ActDist, 0.0);
    EXPECT_EQ(s.DwgDist, 0.0);
    EXPECT_EQ(s.PerPixelX, 0.0);
    EXPECT_EQ(s.Desc, QStringLiteral("Not to Scale"));
    EXPECT_TRUE(s.DwgFrac.isEmpty() && s.ActFtIn.isEmpty());
    EXPECT_EQ(s.GetRatio(), 0.0);
    EXPECT_EQ(s.PixelsPerMeter(100), 0.0);
    s.SetNotToScale(1);
    EXPECT_EQ(s.Desc, QStringLiteral("Not to Scale")) << "an unchanged flag changes nothing";
    // Clearing the flag does not bring back the earlier scale. The result is an unset scale with
    // its default lengths and an empty description.
    s.SetNotToScale(0);
    EXPECT_EQ(s.Unset, 1);
    EXPECT_EQ(s.ActDist, 1.0);
    EXPECT_EQ(s.PerPixelY, 1.0);
    EXPECT_TRUE(s.Desc.isEmpty());
}

TEST(Scale, ConversionsOfAQuarterInchPerFoot)
{
    CRScale s = MakeScale(0.25, ScaleInch, 1, ScaleFoot, QStringLiteral("1/4"));
    // A quarter inch per foot is 4 feet per drawing inch. Across, 4 / 200 gives 0.02 feet per
    // pixel; down, 4 / 100 gives 0.04.
    s.CalcPerPixel(200, 100);
    EXPECT_NEAR(s.PerPixelX, 0.02, 1e-6);
    EXPECT_NEAR(s.PerPixelY, 0.04, 1e-6);
    // 12 inches divided by 0.25 is 48. The tolerance is needed because the unit table holds
    // rounded factors, such as 3.281 feet per meter.
    EXPECT_NEAR(s.GetRatio(), 48.0, 0.01);
    // One real meter is 1/48 of a drawing meter: at 200 dpi that is 164 pixels.
    EXPECT_NEAR(s.PixelsPerMeter(200), 200 * 39.37 / 48.0, 0.05);
    const CRScale s316 = MakeScale(0.1875, ScaleInch, 1, ScaleFoot);
    // The difference is measured against the second scale: (0.25 - 0.1875) / 0.1875 is 33.33
    // percent. The ratios are 48 and 64, which gives the 64 / 48 below.
    EXPECT_NEAR(ScaleDiffPcnt(s, s316), 33.33, 0.01);
    EXPECT_NEAR(s.RatioTo(s316), 64.0 / 48.0, 1e-3);
    // A partner that is not to scale has no ratio to divide by, so fixed answers are returned: 100
    // percent apart, and a factor of 1.
    EXPECT_EQ(ScaleDiffPcnt(s, NotToScale(ScaleFoot)), 100.0);
    EXPECT_EQ(s.RatioTo(NotToScale(ScaleFoot)), 1.0);
    CRScale zero = MakeScale(0, ScaleInch, 1, ScaleFoot);
    EXPECT_EQ(zero.GetRatio(), 0.0) << "no drawing length, no ratio";
    // A zero drawing length would mean dividing by zero, so the factor falls back to 1.
    zero.CalcPerPixel(200, 200);
    EXPECT_EQ(zero.PerPixelX, 1.0);
}

TEST(Scale, EqualityComparesEveryValue)
{
    const CRScale a = MakeScale(0.25, ScaleInch, 1, ScaleFoot, QStringLiteral("1/4"));
    EXPECT_TRUE(a.Equals(a));
    CRScale b = a;
    b.Desc = QStringLiteral("Plan");
    EXPECT_FALSE(a.Equals(b));
    b = a;
    // Same fraction, one trailing blank: the texts are compared as they stand, without trimming.
    b.DwgFrac = QStringLiteral("1/4 ");
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.ActUom = ScaleMeter;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(NotToScale(ScaleFoot).Equals(NotToScale(ScaleFoot)));
    EXPECT_FALSE(NotToScale(ScaleFoot).Equals(NotToScale(ScaleMeter)));
    EXPECT_FALSE(NotToScale(ScaleFoot).Equals(a));
}

TEST(Scale, NormalizeModes)
{
    // Mode 0 brings the real length to 1, so 0.5 to 2 becomes 0.25. Mode 1 brings the drawing
    // length to 1. Mode 2 also rounds to the nearest 1/32 and writes the fraction: 0.3 * 32 is
    // 9.6, rounded to 10/32, which is 5/16 or 0.3125.
    struct Case {
        double dwg;
        int dwgUom;
        double act;
        int actUom;
        int mode;
        int result;
        double dwgOut;
        const char* frac;
    } const cases[] = {
        {0.5, ScaleInch, 2, ScaleFoot, 0, 1, 0.25, ""},
        {0.5, ScaleInch, 2, ScaleFoot, 1, 1, 1.0, ""},
        {0.25, ScaleInch, 1, ScaleFoot, 2, 1, 0.25, "1/4"},
        {0.3, ScaleInch, 1, ScaleFoot, 2, 1, 0.3125, "5/16"},
        {0.6, ScaleInch, 2, ScaleFoot, 2, 1, 0.3125, "5/16"},
        // The drawing length is not below the real length.
        {2, ScaleInch, 1, ScaleFoot, 2, 0, 2, "x"},
        // Fractions apply to inches per foot only.
        {0.25, ScaleMm, 1, ScaleFoot, 2, 0, 0.25, "x"},
        // Below 1/64 inch per foot the nearest 1/32 is 0.
        {0.01, ScaleInch, 1, ScaleFoot, 2, 0, 0.01, "x"},
    };
    for (const Case& c : cases) {
        // The placeholder texts tell the outcomes apart. A result of 1 replaces or clears the
        // fraction, while a result of 0 leaves both the length and the x alone.
        CRScale s = MakeScale(c.dwg, c.dwgUom, c.act, c.actUom, QStringLiteral("x"), QStringLiteral("y"));
        EXPECT_EQ(s.Normalize(c.mode), c.result) << c.dwg << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(s.DwgDist, c.dwgOut) << c.dwg << " mode " << c.mode;
        EXPECT_EQ(s.DwgFrac, QString::fromLatin1(c.frac)) << c.dwg << " mode " << c.mode;
    }
    CRScale nts = NotToScale(ScaleFoot);
    EXPECT_EQ(nts.Normalize(0), 0);
}

TEST(Scale, TextsOfTheThreeForms)
{
    // Per foot this is 0.6 / 2, or 0.3 inch; turned round, 2 / 0.6 gives 3.3333 feet per inch. The
    // fraction form rounds 0.3 to 0.3125, and the percentage is 0.3125 / 0.3, or 104.2.
    const CRScale s = MakeScale(0.6, ScaleInch, 2, ScaleFoot);
    QString plain, inverse, arch;
    s.GetTexts(&plain, &inverse, &arch);
    EXPECT_EQ(plain, QStringLiteral("0.3 Inch = 1 Foot"));
    EXPECT_EQ(inverse, QStringLiteral("1 Inch = 3.3333 Feet"));
    EXPECT_EQ(arch, QStringLiteral("5/16 Inch = 1 Foot (104.2%)"));
    EXPECT_DOUBLE_EQ(s.DwgDist, 0.6) << "the scale itself stays";
    // 0.02 inch per foot rounds to 1/32, more than 10 percent away.
    MakeScale(0.02, ScaleInch, 1, ScaleFoot).GetTexts(nullptr, nullptr, &arch);
    EXPECT_TRUE(arch.isEmpty());
}

TEST(Scale, CompactTextsRoundTrip)
{
    const CRScale cases[] = {
        MakeScale(0.25, ScaleInch, 1, ScaleFoot, QStringLiteral("1/4")),
        MakeScale(0.29, ScaleInch, 1, ScaleFoot),
        MakeScale(1, ScaleMm, 100, ScaleMeter, {}, {}),
        MakeScale(3, ScaleCm, 12.5, ScaleFoot, {}, QStringLiteral("12'-6\"")),
    };
    for (CRScale c : cases) {
        // The description contains both the field separator and a backslash, so the round trip
        // fails unless they are escaped on writing and restored on reading.
        c.Desc = QStringLiteral("Plan; level 2\\east");
        const QString text = FormatScaleText(c);
        CRScale back;
        ASSERT_TRUE(ParseScaleText(back, text)) << qPrintable(text);
        EXPECT_TRUE(back.Equals(c)) << qPrintable(text);
    }
    // The fields are the unset flag, description, drawing length, fraction and unit, then the real
    // length, its text and unit. 0.25 is written as 2500 and 1 as 10000.
    EXPECT_EQ(FormatScaleText(MakeScale(0.25, ScaleInch, 1, ScaleFoot, QStringLiteral("1/4"))),
              QStringLiteral("0;;2500;1/4;In;10000;;Ft"));
    // An unset scale is the flag alone, because none of its other values count.
    EXPECT_EQ(FormatScaleText(CRScale()), QStringLiteral("1"));
    // Lengths are kept in ten-thousandths: 0.00005 is stored as 0.
    EXPECT_EQ(FormatScaleText(MakeScale(0.00005, ScaleInch, 1, ScaleFoot)), QStringLiteral("0;;0;;In;10000;;Ft"));
}

TEST(Scale, CompactTextOfNotToScaleKeepsOnlyTheRealUnit)
{
    const QString text = FormatScaleText(NotToScale(ScaleMeter));
    EXPECT_EQ(text, QStringLiteral("NTS;M"));
    // The target starts with other values in place, so the test shows that parsing resets them and
    // does not merely set the flag.
    CRScale back = MakeScale(0.25, ScaleCm, 5, ScaleFoot, QStringLiteral("1/4"));
    back.Desc = QStringLiteral("Detail");
    ASSERT_TRUE(ParseScaleText(back, text));
    EXPECT_EQ(back.NotToScale, 1);
    EXPECT_EQ(back.ActUom, ScaleMeter);
    EXPECT_TRUE(back.Equals(NotToScale(ScaleMeter)));
    EXPECT_EQ(back.DwgUom, ScaleInch);
    EXPECT_EQ(back.Desc, QStringLiteral("Not to Scale"));
}

TEST(Scale, CompactTextWithAnUnknownUnitFails)
{
    CRScale s;
    // Fields are taken from left to right, and reading stops at the unknown unit. The description
    // and length are already stored by then, while the drawing unit keeps its earlier value.
    EXPECT_FALSE(ParseScaleText(s, QStringLiteral("0;Plan;2500;1/4;Yd;10000;;Ft")));
    EXPECT_EQ(s.Desc, QStringLiteral("Plan")) << "what was read before stays";
    EXPECT_DOUBLE_EQ(s.DwgDist, 0.25);
    EXPECT_EQ(s.DwgUom, ScaleInch);
    // The lower-case drawing unit is accepted, so it is the real unit that makes this text fail.
    EXPECT_FALSE(ParseScaleText(s, QStringLiteral("0;Plan;2500;1/4;in;10000;;Parsec")));
    EXPECT_TRUE(ParseScaleText(s, QStringLiteral("1")));
    EXPECT_EQ(s.Unset, 1);
}

TEST(Scale, UnitTable)
{
    EXPECT_EQ(FindScaleUnit(QStringLiteral("fT")), ScaleFoot);
    EXPECT_EQ(FindScaleUnit(QStringLiteral("m")), ScaleMeter);
    EXPECT_EQ(FindScaleUnit(QStringLiteral("Yd")), -1);
    // The table has one entry more than there are units, and the loop runs up to the count itself
    // to check that the first id past the end gives -1.
    const int uoms[] = {1, 2, 5, 6, 7, -1};
    for (int id = 0; id <= ScaleUnitCount; ++id)
        EXPECT_EQ(ScaleUnitToUomId(id), uoms[id]);
    EXPECT_EQ(ScaleUnitToUomId(-1), -1);
    EXPECT_EQ(GetScaleUnit(ScaleFoot)->perMeter, 3.281);
    EXPECT_FALSE(UsesDecimalEntry(2));
    EXPECT_FALSE(UsesDecimalEntry(4));
    EXPECT_TRUE(UsesDecimalEntry(1));
    EXPECT_TRUE(UsesDecimalEntry(5));
}

TEST_F(ScalePrefsTest, LastUnitsComeFromTheSettings)
{
    CSbvPrefs& prefs = *GetAppPrefs();
    CRScale s;
    s.LoadLastUnits();
    EXPECT_EQ(s.DwgUom, ScaleInch);
    EXPECT_EQ(s.ActUom, ScaleFoot);
    // With no last units stored, this option decides the defaults, and the value 2 selects meters
    // for both.
    prefs.WriteInt(RPref::ScaleUseImpMet, 2);
    s.LoadLastUnits();
    EXPECT_EQ(s.DwgUom, ScaleMeter);
    EXPECT_EQ(s.ActUom, ScaleMeter);
    s.DwgUom = ScaleMm;
    s.ActUom = ScaleCm;
    // From here the stored pair takes precedence, even though the metric option is still set.
    s.SaveLastUnits();
    QString stored;
    ASSERT_TRUE(prefs.ReadStr(RPref::ScaleLastUom, stored));
    EXPECT_EQ(stored, QStringLiteral("Mm;Cm"));
    // A new object, so its units can only come from the settings.
    CRScale t;
    t.LoadLastUnits();
    EXPECT_EQ(t.DwgUom, ScaleMm);
    EXPECT_EQ(t.ActUom, ScaleCm);
    // Each half of the pair falls back alone: the bad drawing unit becomes inches while
    // centimeters are kept. The fallback is inches or feet even with the metric option on.
    prefs.WriteStr(RPref::ScaleLastUom, QStringLiteral("Furlong;Cm"));
    t.LoadLastUnits();
    EXPECT_EQ(t.DwgUom, ScaleInch) << "an unknown drawing unit gives inches";
    EXPECT_EQ(t.ActUom, ScaleCm);
    prefs.WriteStr(RPref::ScaleLastUom, QStringLiteral("Mm;Furlong"));
    t.LoadLastUnits();
    EXPECT_EQ(t.ActUom, ScaleFoot) << "an unknown real unit gives feet";
}

TEST(ScaleDet, StreamPropertiesRoundTrip)
{
    CRScaleDet det;
    det.ID = QStringLiteral("7.15");
    det.Desc = QStringLiteral("Stair \"A\"");
    det.Page = 2;
    det.Rect = {10, 20, 300, 400};
    det.Scale = MakeScale(0.125, ScaleInch, 1, ScaleFoot, QStringLiteral("1/8"));
    CRStrmStrOut out;
    // WriteStrm writes only the properties, so the caller opens and closes the object around it.
    out.BeginObject(QStringLiteral("Scale"));
    det.WriteStrm(out);
    out.EndObject();
    ASSERT_TRUE(out.Finish());
    CRStrmStrIn in(out.GetBuffer());
    // ReadStrm expects the stream to stand on the object already, which is what this step does.
    ASSERT_TRUE(in.Next());
    ASSERT_TRUE(in.IsObject());
    CRScaleDet back;
    back.ReadStrm(in);
    EXPECT_EQ(in.HasErrors(), 0);
    EXPECT_TRUE(back.Equals(det));
    EXPECT_EQ(back.Rect, det.Rect);
}

TEST(ScaleDet, ReadingSkipsUnknownPropertiesAndKeepsAMissingRectEmpty)
{
    // Holds an unknown object, an unknown property and no rectangle. The nested object must be
    // skipped as a whole, or its inner property would upset the reading of those that follow.
    CRStrmStrIn in(QByteArrayLiteral("Scale{ Page(1) Extra{ Deep(3) } Color(5) ID(\"3.4\") "
                                     "Scale(\"0;;2500;1/4;In;10000;;Ft\") } Next(1)"));
    ASSERT_TRUE(in.Next());
    CRScaleDet det;
    det.ReadStrm(in);
    EXPECT_EQ(det.Page, 1);
    EXPECT_EQ(det.ID, QStringLiteral("3.4"));
    EXPECT_TRUE(det.HasNoRect());
    EXPECT_DOUBLE_EQ(det.Scale.DwgDist, 0.25);
    // The next step has to land on the sibling after the closing brace, neither inside the object
    // nor beyond the sibling.
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetName(), QStringLiteral("Next")) << "reading ends with its object";
}

TEST(ScaleDet, AssignmentKeepsTheDrawing)
{
    // A minimal owner that supplies a fixed drawing id. It is declared before the details so that
    // it outlives the one that points to it.
    struct RDwg : RScaleDetOwner {
        QString GetScaleDetDwgID() const override { return QStringLiteral("4.2"); }
        void AddScaleDet(std::unique_ptr<CRScaleDet>) override {}
    } dwg;
    CRScaleDet a;
    a.SetDwgID(QStringLiteral("9.9"));
    EXPECT_EQ(a.GetDwgID(), QStringLiteral("9.9"));
    // Once an owner is attached, its id is reported instead of the one stored a moment ago.
    a.SetDwg(&dwg);
    EXPECT_EQ(a.GetDwgID(), QStringLiteral("4.2"));
    CRScaleDet b;
    b.ID = QStringLiteral("1.1");
    b.Page = 3;
    b.Rect = {1, 2, 3, 4};
    // Takes over the id, page, rectangle and scale, but not the link to the drawing: the target
    // keeps its own owner, although the source has none.
    a = b;
    EXPECT_EQ(a.GetDwg(), &dwg);
    EXPECT_EQ(a.GetDwgID(), QStringLiteral("4.2"));
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_FALSE(a.Equals(b)) << "unset scales are not equal";
    // Both scales need values before the comparison can succeed, and then the rectangle alone
    // decides the last check.
    a.Scale = b.Scale = MakeScale(1, ScaleInch, 8, ScaleFoot);
    EXPECT_TRUE(a.Equals(b));
    a.Rect.left = 0;
    EXPECT_FALSE(a.Equals(b));
}

TEST(ScaleDet, RegionsAndTransforms)
{
    std::vector<std::unique_ptr<CRScaleDet>> dets;
    // The third rectangle overlaps the first two, so a point such as 60, 60 lies in two regions
    // and the order of the list decides.
    for (RECT r : {RECT{0, 0, 100, 100}, RECT{200, 0, 300, 100}, RECT{50, 50, 250, 150}}) {
        dets.push_back(std::make_unique<CRScaleDet>());
        dets.back()->Rect = r;
    }
    EXPECT_EQ(FindScaleDetAt(dets, {10, 10}), dets[0].get());
    EXPECT_EQ(FindScaleDetAt(dets, {60, 60}), dets[0].get()) << "the first that holds it";
    EXPECT_EQ(FindScaleDetAt(dets, {150, 120}), dets[2].get());
    EXPECT_EQ(FindScaleDetAt(dets, {100, 10}), nullptr) << "right edges are outside";
    // Starts as a real pointer, so the null below proves that the search wrote to it. A rectangle
    // clear of all regions returns 1 with null; one wholly inside a region returns 1 with that
    // region.
    CRScaleDet* found = dets[0].get();
    EXPECT_EQ(FindScaleDetRect(dets, {400, 400, 410, 410}, &found), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(FindScaleDetRect(dets, {10, 10, 20, 20}, &found), 1);
    EXPECT_EQ(found, dets[0].get());
    // This rectangle crosses the right edge at 100, so it is neither inside nor clear. The result
    // is 0 and the pointer from the previous search stays.
    EXPECT_EQ(FindScaleDetRect(dets, {90, 10, 110, 20}, &found), 0);
    EXPECT_EQ(found, dets[0].get());

    CRXlateList list;
    // The quarter turn maps x, y to 500 - y, x. Left 200, right 300, top 0 and bottom 100 become
    // left 400, right 500, top 200 and bottom 300.
    AddXlateRotate(list, 90, 500, 800, false);
    dets[1]->XlateRect(list);
    EXPECT_EQ(dets[1]->GetRect(), (RECT{400, 200, 500, 300}));
    // Destroys the details, so the pointer found above must not be used after this.
    DeletePtrArrayObjs(dets);
    EXPECT_TRUE(dets.empty());
}

TEST(ScaleDet, ClipboardFormRoundTrips)
{
    CRScaleDet det;
    det.SetDwgID(QStringLiteral("12.7"));
    // The semicolon inside the id must not be taken for the separator between the two ids.
    det.ID = QStringLiteral("12;40");
    EXPECT_EQ(GetScaleDetClipFormat(), QStringLiteral("RScaleDetailClip"));
    auto* data = new QMimeData;
    PutScaleDetClip(det, *data);
    EXPECT_TRUE(data->data(GetScaleDetClipFormat()).endsWith('\0'));
    // The clipboard takes ownership of the data here, which is why it is created with new and
    // never deleted in the test.
    QApplication::clipboard()->setMimeData(data);
    const QMimeData* got = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(got);
    QString dwgId, id;
    ASSERT_TRUE(GetScaleDetClip(*got, dwgId, id));
    EXPECT_EQ(dwgId, QStringLiteral("12.7"));
    EXPECT_EQ(id, QStringLiteral("12;40"));
    // Plain text that looks like two ids is still refused, because only the private format counts.
    QMimeData plain;
    plain.setText(QStringLiteral("12.7;3"));
    EXPECT_FALSE(GetScaleDetClip(plain, dwgId, id));
}

TEST(ScaleDet, UnitCombos)
{
    QComboBox combo;
    // These flags list all five units in the singular; the next call lists only feet and meters,
    // in the plural. It also replaces the earlier items, so the count is 2 and not 7.
    FillScaleUnitCombo(&combo, false, true);
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Foot"));
    FillScaleUnitCombo(&combo, true, false);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Feet"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Meters"));
    SelectScaleUnitCombo(&combo, ScaleMeter);
    EXPECT_EQ(GetScaleUnitCombo(&combo), ScaleMeter);
    SelectScaleUnitCombo(&combo, ScaleInch);
    EXPECT_EQ(GetScaleUnitCombo(&combo), -1) << "an absent unit selects nothing";
    // The item carries a number that is no unit id, so selecting it reports -1 and not the stray
    // 9.
    combo.addItem(QStringLiteral("odd"), 9);
    combo.setCurrentIndex(2);
    EXPECT_EQ(GetScaleUnitCombo(&combo), -1);
}
