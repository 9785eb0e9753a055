// Scales: the unit table, conversions, texts, normalising, the compact text form and the last
// units used; detail scales with their stream properties and clipboard form.
#include "foundation/Scale.h"

#include "foundation/CNum.h"
#include "foundation/ClipText.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "foundation/ValueList.h"

#include <QMimeData>

#include <cmath>

namespace {

// Keeps a scale as a drawing length and an actual length, each with its own unit, and turns the
// pair into ratios, pixel sizes and texts by way of meters, using this table. A not-to-scale flag
// and an unset flag take precedence over the lengths in most of these. FormatScaleText and
// ParseScaleText carry a scale through streams as a value list, and detail scales store theirs
// that way beside their rectangle. The clipboard carries only the ids of a detail, not its
// contents.
const RScaleUnit kScaleUnits[ScaleUnitCount] = {
    {39.37, "In", "Inch", "Inches"},
    {3.281, "Ft", "Foot", "Feet"},
    {1000.0, "Mm", "Millimeter", "Millimeters"},
    {100.0, "Cm", "Centimeter", "Centimeters"},
    {1.0, "M", "Meter", "Meters"},
};

// Units of measure of inches, feet, millimeters, centimeters and meters.
const int kScaleUom[ScaleUnitCount] = {1, 2, 5, 6, 7};

const QString kNotToScale = QStringLiteral("Not to Scale");
const QString kNts = QStringLiteral("NTS");

// 0 for an id outside the table, which every caller treats as "no ratio".
double PerMeter(int id)
{
    const RScaleUnit* u = GetScaleUnit(id);
    return u ? u->perMeter : 0.0;
}

QString UnitName(int id, bool plural)
{
    const RScaleUnit* u = GetScaleUnit(id);
    return u ? QString::fromLatin1(plural ? u->plural : u->singular) : QString();
}

// "%6.4lf" without trailing zeros and then without a trailing '.'.
QString NumberText(double value)
{
    // 12 becomes "12.0000", then "12." and finally "12". The decimal point stops the loop, so the
    // zeros of 100 are not cut off.
    QString text = QString::fromLatin1(RFormatFixed(value, 6, 4)).trimmed();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Lengths are kept in ten-thousandths. The nudge keeps a value typed as 0.29 from being stored
// as 0.2899 when its binary form falls just below the decimal one.
int TenThousandths(double value) { return RTruncToInt(value * 10000.0 + (value < 0 ? -1e-7 : 1e-7)); }

}  // namespace

const RScaleUnit* GetScaleUnit(int id) { return id >= 0 && id < ScaleUnitCount ? &kScaleUnits[id] : nullptr; }

QString GetScaleUnitAbbrev(int id)
{
    const RScaleUnit* u = GetScaleUnit(id);
    return u ? QString::fromLatin1(u->abbrev) : QString();
}

// Stored scale texts and the last-units setting hold these abbreviations. Renaming one in the
// table would make texts already saved fail to parse.
int FindScaleUnit(const QString& abbrev)
{
    for (int i = 0; i < ScaleUnitCount; ++i) {
        if (abbrev.compare(QLatin1String(kScaleUnits[i].abbrev), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ScaleUnitToUomId(int id) { return id >= 0 && id < ScaleUnitCount ? kScaleUom[id] : -1; }

bool UsesDecimalEntry(int uomId) { return uomId != 2 && uomId != 3 && uomId != 4; }

void CRScale::SetNotToScale(int flag)
{
    flag = flag ? 1 : 0;
    // Setting the same state again must not wipe the lengths, which the lines below reset.
    if (flag == NotToScale)
        return;
    DwgUom = ScaleInch;
    NotToScale = flag;
    DwgFrac.clear();
    ActFtIn.clear();
    const double value = flag ? 0.0 : 1.0;
    // Leaving the not-to-scale state gives lengths of 1 but marks the scale unset, as nobody has
    // entered them yet. ActUom survives the change in both directions.
    Unset = flag ? 0 : 1;
    ActDist = DwgDist = PerPixelX = PerPixelY = value;
    Desc = flag ? kNotToScale : QString();
}

void CRScale::CalcPerPixel(double dpiX, double dpiY)
{
    if (NotToScale) {
        PerPixelX = PerPixelY = 0.0;
        return;
    }
    const double perMeter = PerMeter(DwgUom);
    if (!Unset && ActDist != 0 && DwgDist != 0 && dpiX != 0 && dpiY != 0 && perMeter != 0) {
        // Drawing units in one inch of paper: about 1 for inches, 2.54 for centimeters. At 96 dpi
        // a scale of 1 inch = 8 feet then gives 1 / 96 * 8 / 1, about 0.083 feet per pixel.
        const double dwgPerInch = perMeter * 0.0254;
        PerPixelX = dwgPerInch / dpiX * ActDist / DwgDist;
        PerPixelY = dwgPerInch / dpiY * ActDist / DwgDist;
    } else {
        // An unset or incomplete scale counts one unit per pixel, while a not-to-scale one gives 0
        // above.
        PerPixelX = PerPixelY = 1.0;
    }
}

// How many times larger the actual length is than the drawn one, both taken in meters: 1 inch = 8
// feet gives about 96. The value 0 means that there is no ratio, which callers must test before
// dividing. Unset is not looked at here.
double CRScale::GetRatio() const
{
    if (NotToScale)
        return 0.0;
    const double dwg = PerMeter(DwgUom) != 0 ? DwgDist / PerMeter(DwgUom) : 0.0;
    // Written as a negated comparison so that a NaN is refused along with 0 and negative lengths.
    if (!(dwg > 0) || PerMeter(ActUom) == 0)
        return 0.0;
    return (ActDist / PerMeter(ActUom)) / dwg;
}

double CRScale::PixelsPerMeter(double dpi) const
{
    if (NotToScale)
        return 0.0;
    const double act = PerMeter(ActUom) != 0 ? ActDist / PerMeter(ActUom) : 0.0;
    if (!(act > 0) || PerMeter(DwgUom) == 0)
        return 0.0;
    // At 96 dpi and 1 inch = 8 feet, one inch of drawing has 96 pixels and stands for about 2.44
    // meters, which gives about 39.4 pixels per actual meter.
    return dpi * 39.37 * (DwgDist / PerMeter(DwgUom)) / act;
}

double CRScale::RatioTo(const CRScale& other) const
{
    const double mine = GetRatio();
    const double theirs = other.GetRatio();
    // Going from 1 inch = 4 feet to 1 inch = 8 feet gives 96 / 48 = 2. Without a ratio on either
    // side the factor is 1, which leaves a size multiplied by it unchanged.
    return mine == 0 || theirs == 0 ? 1.0 : theirs / mine;
}

double ScaleDiffPcnt(const CRScale& a, const CRScale& b)
{
    const double ra = a.GetRatio();
    const double rb = b.GetRatio();
    if (ra == 0 || rb == 0)
        return 100.0;
    // The difference is measured against a, so the order of the arguments matters: 48 against 96
    // gives 100, 96 against 48 gives 50.
    return std::fabs(rb - ra) * 100.0 / ra;
}

bool CRScale::Equals(const CRScale& other) const
{
    // An unset scale equals nothing, not even itself.
    if (Unset || other.Unset)
        return false;
    if (NotToScale && other.NotToScale)
        return ActUom == other.ActUom;
    if (NotToScale || other.NotToScale)
        return false;
    // Texts count as well as lengths: a drawing length entered as "1/4" differs from the same
    // length without a fraction text.
    return ActUom == other.ActUom && DwgUom == other.DwgUom && ActDist == other.ActDist && DwgDist == other.DwgDist
           && ActFtIn == other.ActFtIn && Desc == other.Desc && DwgFrac == other.DwgFrac;
}

void CRScale::DwgText(QString& out) const
{
    if (NotToScale || Unset)
        out.clear();
    else
        out = DwgFrac.isEmpty() ? NumberText(DwgDist) : DwgFrac;
}

void CRScale::ActText(QString& out) const
{
    if (Unset)
        out.clear();
    else
        out = ActFtIn.isEmpty() ? NumberText(ActDist) : ActFtIn;
}

void CRScale::GetText(QString& out) const
{
    if (NotToScale) {
        out = kNotToScale;
        return;
    }
    QString dwg, act;
    if (DwgDist == 1.0) {
        dwg = QStringLiteral("1 ") + UnitName(DwgUom, false);
    } else {
        DwgText(dwg);
        // A drawing length below 1 takes the singular, as in "1/4 Inch = 1 Foot". The actual
        // length takes the plural for everything but exactly 1.
        dwg += QLatin1Char(' ') + UnitName(DwgUom, DwgDist >= 1.0);
    }
    if (ActDist == 1.0) {
        act = QStringLiteral("1 ") + UnitName(ActUom, false);
    } else {
        ActText(act);
        act += QLatin1Char(' ') + UnitName(ActUom, true);
    }
    out = dwg + QStringLiteral(" = ") + act;
}

QString CRScale::GetText() const
{
    QString text;
    GetText(text);
    return text;
}

// Rewrites the pair without changing the ratio in modes 0 and 1, and rounded to a fraction in mode
// 2. For 0.5 inch = 4 feet, mode 0 gives 0.125 inch = 1 foot, mode 1 gives 1 inch = 8 feet and
// mode 2 gives "1/8" inch = 1 foot. 0 means that nothing was changed.
int CRScale::Normalize(int mode)
{
    if (NotToScale)
        return 0;
    switch (mode) {
    case 0:
        DwgDist = DwgDist / ActDist;
        ActDist = 1.0;
        break;
    case 1:
        ActDist = ActDist / DwgDist;
        DwgDist = 1.0;
        break;
    case 2: {
        if (!(DwgDist < ActDist) || DwgUom != ScaleInch || ActUom != ScaleFoot)
            return 0;
        // Rounds to the nearest 32nd of an inch per foot: 0.5 inch = 4 feet gives 4 / 32, which
        // the loop reduces to 1/8. Results that round to nothing or to a whole inch are refused.
        int c = RTruncToInt(DwgDist * 32.0 / ActDist + 0.5);
        if (c <= 0 || c >= 32)
            return 0;
        int d = 32;
        while (c % 2 == 0) {
            c /= 2;
            d /= 2;
        }
        DwgDist = double(c) / d;
        ActDist = 1.0;
        ActFtIn.clear();
        DwgFrac = QString::asprintf("%d/%d", c, d);
        return 1;
    }
    default:
        return 0;
    }
    // The fraction and feet texts describe the old lengths, and GetText would show them in place
    // of the new ones.
    DwgFrac.clear();
    ActFtIn.clear();
    return 1;
}

void CRScale::GetTexts(QString* plain, QString* inverse, QString* architectural) const
{
    CRScale exact = *this;
    exact.Normalize(0);
    if (plain)
        exact.GetText(*plain);
    if (inverse) {
        CRScale inv = *this;
        inv.Normalize(1);
        inv.GetText(*inverse);
    }
    if (architectural) {
        architectural->clear();
        CRScale arch = *this;
        if (arch.Normalize(2) && exact.DwgDist != 0) {
            const double pcnt = arch.DwgDist * 100.0 / exact.DwgDist;
            // Rounding to 32nds can miss the true scale, so the text is given only within 10
            // percent, with the deviation shown. 1 inch = 7 feet becomes 5/32 inch at 109.4%,
            // while 1 inch = 50 feet would need 1/32 at 156% and is left out.
            if (pcnt >= 90.0 && pcnt <= 110.0)
                *architectural = arch.GetText() + QStringLiteral(" (")
                                 + QString::fromLatin1(RFormatFixed(pcnt, 3, 1)) + QStringLiteral("%)");
        }
    }
}

void CRScale::LoadLastUnits()
{
    DwgUom = ScaleInch;
    ActUom = ScaleFoot;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString list;
    if (prefs->ReadStr(RPref::ScaleLastUom, list)) {
        qsizetype pos = 0;
        const int dwg = FindScaleUnit(ReadListStr(list, pos));
        const int act = FindScaleUnit(ReadListStr(list, pos));
        // Each unit falls back on its own, so one unknown abbreviation does not discard the other.
        DwgUom = dwg >= 0 ? dwg : ScaleInch;
        ActUom = act >= 0 ? act : ScaleFoot;
        return;
    }
    // This older choice counts only as long as no pair of units has been stored.
    int metric = 0;
    prefs->ReadInt(RPref::ScaleUseImpMet, metric);
    if (metric == 2 || metric == 3)
        DwgUom = ActUom = ScaleMeter;
}

void CRScale::SaveLastUnits() const
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString list;
    AppendListStr(list, GetScaleUnitAbbrev(DwgUom));
    AppendListStr(list, GetScaleUnitAbbrev(ActUom));
    prefs->WriteStr(RPref::ScaleLastUom, list);
}

void FormatScaleText(const CRScale& scale, QString& list)
{
    list.clear();
    // Three forms are possible: "NTS" with the actual unit, a lone 1 for an unset scale, or 0
    // followed by seven fields. A quarter inch to the foot writes 2500, "1/4" and "In", then
    // 10000, an empty text and "Ft". Digits beyond the fourth decimal are lost.
    if (scale.NotToScale) {
        AppendListStr(list, kNts);
        AppendListStr(list, GetScaleUnitAbbrev(scale.ActUom));
    } else if (scale.Unset) {
        AppendListInt(list, 1);
    } else {
        AppendListInt(list, 0);
        AppendListStr(list, scale.Desc);
        AppendListInt(list, TenThousandths(scale.DwgDist));
        AppendListStr(list, scale.DwgFrac);
        AppendListStr(list, GetScaleUnitAbbrev(scale.DwgUom));
        AppendListInt(list, TenThousandths(scale.ActDist));
        AppendListStr(list, scale.ActFtIn);
        AppendListStr(list, GetScaleUnitAbbrev(scale.ActUom));
    }
}

QString FormatScaleText(const CRScale& scale)
{
    QString list;
    FormatScaleText(scale, list);
    return list;
}

bool ParseScaleText(CRScale& scale, const QString& text)
{
    qsizetype pos = 0;
    // The other forms begin with a number, so this prefix is enough to tell them apart. The first
    // read below only steps over it.
    if (text.startsWith(kNts)) {
        ReadListStr(text, pos);
        scale = CRScale();
        scale.SetNotToScale(1);
        const int act = FindScaleUnit(ReadListStr(text, pos));
        if (act >= 0)
            scale.ActUom = act;
        return true;
    }
    scale.Unset = ReadListInt(text, pos) != 0 ? 1 : 0;
    // The remaining fields keep their former values, as an unset scale stores none.
    if (scale.Unset)
        return true;
    // A text of a scale is never one of a not-to-scale scale.
    scale.NotToScale = 0;
    scale.Desc = ReadListStr(text, pos);
    scale.DwgDist = ReadListInt(text, pos) / 10000.0;
    scale.DwgFrac = ReadListStr(text, pos);
    const int dwg = FindScaleUnit(ReadListStr(text, pos));
    // On false the fields read so far have already been replaced, so the scale is then a mixture
    // of old and new values.
    if (dwg < 0)
        return false;
    scale.DwgUom = dwg;
    scale.ActDist = ReadListInt(text, pos) / 10000.0;
    scale.ActFtIn = ReadListStr(text, pos);
    const int act = FindScaleUnit(ReadListStr(text, pos));
    if (act < 0)
        return false;
    scale.ActUom = act;
    return true;
}

RScaleDetOwner::~RScaleDetOwner() = default;

CRScaleDet::CRScaleDet() = default;

CRScaleDet::CRScaleDet(const CRScaleDet& other) = default;

CRScaleDet::~CRScaleDet() = default;

// The link to the drawing is deliberately not assigned, whereas the copy constructor takes it
// over. Assigning new values thus leaves a detail in its own drawing.
CRScaleDet& CRScaleDet::operator=(const CRScaleDet& other)
{
    Page = other.Page;
    Desc = other.Desc;
    ID = other.ID;
    Scale = other.Scale;
    Rect = other.Rect;
    RowVersion = other.RowVersion;
    return *this;
}

// RowVersion is not compared. Details with an unset scale are never equal, because CRScale::Equals
// refuses them.
bool CRScaleDet::Equals(const CRScaleDet& other) const
{
    return Page == other.Page && Desc == other.Desc && ID == other.ID && Rect == other.Rect
           && Scale.Equals(other.Scale);
}

// The owner's id wins while there is one; the id kept in the detail itself serves only without an
// owner.
QString CRScaleDet::GetDwgID() const { return m_dwg ? m_dwg->GetScaleDetDwgID() : m_dwgId; }

void CRScaleDet::XlateRect(const CRXlateList& list) { XlateRectActs(list, Rect); }

namespace {

enum RScaleDetProp : int { PropID, PropDesc, PropPage, PropRect, PropScale };

// These names must match the ones WriteStrm uses, or a written property would not be recognised
// when read back.
const RKwdEntry kScaleDetProps[] = {
    {PropID, "ID"}, {PropDesc, "Desc"}, {PropPage, "Page"}, {PropRect, "Rect"}, {PropScale, "Scale"}, {0, nullptr},
};

}  // namespace

void CRScaleDet::ReadStrm(CRStrmIn& in)
{
    ReadPropsOf(in, kScaleDetProps, [&](int id) {
        switch (id) {
        case PropID: ID = in.GetStr(); break;
        case PropDesc: Desc = in.GetStr(); break;
        case PropPage: Page = in.GetInt(); break;
        case PropRect: {
            const QString list = in.GetStr();
            qsizetype pos = 0;
            ReadListRect(list, pos, Rect);
            break;
        }
        case PropScale: ParseScaleText(Scale, in.GetStr()); break;
        }
    });
}

void CRScaleDet::WriteStrm(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("ID"), ID);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteInt(QStringLiteral("Page"), Page);
    QString rect;
    AppendListRect(rect, Rect);
    out.WriteStr(QStringLiteral("Rect"), rect);
    out.WriteStr(QStringLiteral("Scale"), FormatScaleText(Scale));
}

CRScaleDet* FindScaleDetAt(const std::vector<std::unique_ptr<CRScaleDet>>& array, POINT point)
{
    for (const auto& det : array) {
        const RECT& r = det->Rect;
        // Right and bottom are exclusive, so a point on the border of two adjoining details
        // belongs to just one. Where details overlap, the first in the array wins. The array keeps
        // ownership of the result.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return det.get();
    }
    return nullptr;
}

// The first overlapping detail alone decides the result. 1 is also returned when nothing overlaps,
// and the null in found tells that case apart.
int FindScaleDetRect(const std::vector<std::unique_ptr<CRScaleDet>>& array, const RECT& rect,
                     CRScaleDet** found)
{
    for (const auto& det : array) {
        if (RectsOverlap(det->Rect, rect)) {
            if (found)
                *found = det.get();
            return RectContains(det->Rect, rect) ? 1 : 0;
        }
    }
    if (found)
        *found = nullptr;
    return 1;
}

const QString& GetScaleDetClipFormat()
{
    static const QString format = QStringLiteral("RScaleDetailClip");
    return format;
}

void PutScaleDetClip(const CRScaleDet& det, QMimeData& data)
{
    QString list;
    // GetScaleDetClip reads the two ids by position, drawing first, so both functions must keep
    // this order.
    AppendListStr(list, det.GetDwgID());
    AppendListStr(list, det.ID);
    QByteArray bytes = GlobalAllocText(list);
    bytes.append('\0');
    data.setData(GetScaleDetClipFormat(), bytes);
}

bool GetScaleDetClip(const QMimeData& data, QString& dwgId, QString& id)
{
    if (!data.hasFormat(GetScaleDetClipFormat()))
        return false;
    const QString list = GlobalToString(data.data(GetScaleDetClipFormat()));
    qsizetype pos = 0;
    dwgId = ReadListStr(list, pos);
    id = ReadListStr(list, pos);
    return true;
}
