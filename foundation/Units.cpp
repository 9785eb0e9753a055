// The units table. Factors are the system's own figures, used exactly as they stand.
#include "foundation/Units.h"

namespace {

// Converts and looks up units of measure from one fixed table. Each factor is relative to the base
// unit of its kind, so a conversion is the quotient of two factors. The row number doubles as the
// id: lookups index the table directly, and area and volume units are reached from a length unit
// by a fixed offset. Rows therefore cannot be inserted or moved without changing the ids, the
// named constants and those offsets together.
const RUomInfo kUnits[UomNumUnits] = {
    {0, 0, 1, 1.0, "CEa", "Ea", "Each"},
    {1, 1, 1, 12.0, "LIn", "In", "Inches"},
    {2, 1, 1, 1.0, "LFt", "Ft", "Feet"},
    {3, 1, 1, 0.33333, "LYd", "Yd", "Yards"},
    {4, 1, 1, 0.00018939, "LMi", "Mi", "Miles"},
    {5, 1, 0, 304.8, "LMm", "Mm", "Millimeters"},
    {6, 1, 0, 30.48, "LCm", "Cm", "Centimeters"},
    {7, 1, 0, 0.3048, "LMt", "Mt", "Meters"},
    {8, 1, 0, 0.0003048, "LKm", "Km", "Kilometers"},
    {9, 2, 1, 144.0, "AIn", "SqIn", "Square Inches"},
    {10, 2, 1, 1.0, "AFt", "SqFt", "Square Feet"},
    {11, 2, 1, 0.111111, "AYd", "SqYd", "Square Yards"},
    {12, 2, 1, 3.58701e-08, "AMi", "SqMi", "Square Miles"},
    {13, 2, 0, 92903.0, "AMm", "SqMm", "Square Millimeters"},
    {14, 2, 0, 929.03, "ACm", "SqCm", "Square Centimeters"},
    {15, 2, 0, 0.092903, "AMt", "SqMt", "Square Meters"},
    {16, 2, 0, 9.2903e-08, "AKm", "SqKm", "Square Kilometers"},
    {17, 2, 1, 2.2957e-05, "AAc", "Acre", "Acres"},
    {18, 2, 0, 9.2903e-06, "AHc", "Hect", "Hectares"},
    {19, 3, 1, 1728.0, "VIn", "CuIn", "Cubic Inches"},
    {20, 3, 1, 1.0, "VFt", "CuFt", "Cubic Feet"},
    {21, 3, 1, 0.037037, "VYd", "CuYd", "Cubic Yards"},
    {22, 3, 1, 6.79357e-12, "VMi", "CuMi", "Cubic Miles"},
    {23, 3, 0, 28316834.0, "VMm", "CuMm", "Cubic Millimeters"},
    {24, 3, 0, 28316.834, "VCm", "CuCm", "Cubic Centimeters"},
    {25, 3, 0, 0.028316834, "VMt", "CuMt", "Cubic Meters"},
    {26, 3, 0, 2.83168e-11, "VKm", "CuKm", "Cubic Kilometers"},
    {27, 3, 1, 59.8442, "VPt", "Pint", "Pints"},
    {28, 3, 1, 29.9221, "VQt", "Quart", "Quarts"},
    {29, 3, 1, 7.4805, "VGl", "Gal", "Gallons"},
    {30, 3, 0, 28.3168, "VLt", "Liter", "Liters"},
    {31, 4, 1, 16.0, "WOz", "Oz", "Ounces"},
    {32, 4, 1, 1.0, "WLb", "Lb", "Pounds"},
    {33, 4, 1, 0.0005, "WTn", "Ton", "Tons"},
    {34, 4, 0, 453.592, "WGr", "Grm", "Grams"},
    {35, 4, 0, 0.453592, "WKg", "KGrm", "Kilograms"},
    {36, 4, 0, 0.000453592, "WMt", "MTon", "Metric Tons"},
};

bool SameNoCase(const QString& text, const char* name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

const RUomInfo* GetUomInfo(int id)
{
    return id >= 0 && id < UomNumUnits ? &kUnits[id] : nullptr;
}

QString GetUomKey(int id)
{
    const RUomInfo* info = GetUomInfo(id);
    return info ? QString::fromLatin1(info->key) : QString();
}

// "lft" gives 2. An empty key matches no row and gives -1.
int FindUomByKey(const QString& key)
{
    for (const RUomInfo& u : kUnits) {
        if (SameNoCase(key, u.key))
            return u.id;
    }
    return -1;
}

// Keys are not searched here: "Ft" and "feet" give 2, but "LFt" gives -1.
int FindUomByName(const QString& text)
{
    for (const RUomInfo& u : kUnits) {
        if (SameNoCase(text, u.name) || SameNoCase(text, u.abbrev))
            return u.id;
    }
    return -1;
}

// Dividing by the first factor leads to base units, multiplying by the second to the target.
// Inches to feet is 1 / 12, so 24 inches become 2 feet. Both ids have to be of one kind for the
// quotient to mean anything.
double UomConvFactor(int from, int to)
{
    const RUomInfo* a = GetUomInfo(from);
    const RUomInfo* b = GetUomInfo(to);
    if (from == to || !a || !b)
        return 1.0;
    return b->factor / a->factor;
}

// Areas repeat the order of the lengths 8 rows further on, volumes 18 rows further on: Feet (2)
// gives Square Feet (10) and Cubic Feet (20). Counts and weights do not depend on which length
// unit is given.
int UomOfKind(int lengthId, int kind)
{
    if (lengthId < 0)
        return -1;
    switch (kind) {
    case UomCount: return UomEach;
    case UomLength: return lengthId;
    case UomArea: return lengthId + 8;
    case UomVolume: return lengthId + 18;
    case UomWeight: return UomPounds;
    default: return -1;
    }
}

// Takes the offsets of UomOfKind off again: 10 and 20 both lead back to 2.
int LengthUomOf(int id)
{
    const RUomInfo* info = GetUomInfo(id);
    if (!info)
        return -1;
    switch (info->kind) {
    case UomLength: return id;
    case UomArea: return id - 8;
    case UomVolume: return id - 18;
    default: return UomFeet;
    }
}

QStringList ListUomOfKind(int kind, bool useNames)
{
    QStringList names;
    for (const RUomInfo& u : kUnits) {
        if (u.kind == kind)
            names.append(QString::fromLatin1(useNames ? u.name : u.abbrev));
    }
    return names;
}
