// Units of measure: the fixed table of 37 units with their conversion factors and the lookups
// over it. Stored records and settings hold the key texts; code computes with the ids.
#pragma once

#include <QString>
#include <QStringList>

enum RUomKind : int { UomCount = 0, UomLength = 1, UomArea = 2, UomVolume = 3, UomWeight = 4 };

enum : int {
    UomEach = 0,
    UomFeet = 2,
    UomSqFeet = 10,
    UomCuFeet = 20,
    UomPounds = 32,
    UomNumUnits = 37,
};

struct RUomInfo {
    int id;
    int kind;
    int imperial;   // 1 imperial, 0 metric
    double factor;  // how many of this unit make one base unit (Each, Feet, SqFt, CuFt, Pounds)
    const char* key;
    const char* abbrev;
    const char* name;
};

// Null for an id outside 0 to 36.
const RUomInfo* GetUomInfo(int id);
// Empty for an id outside the table.
QString GetUomKey(int id);
// Key compared ignoring case; -1 when none.
int FindUomByKey(const QString& key);
// Name, then abbreviation, of each unit in id order, ignoring case; -1 when none.
int FindUomByName(const QString& text);
// A value in "from" times the factor is the value in "to"; 1.0 when either id is not a unit.
double UomConvFactor(int from, int to);
// The unit of a kind that goes with a length unit (1 to 8); -1 for another kind or no unit.
int UomOfKind(int lengthId, int kind);
// The length unit behind an area or volume unit; Feet for counts and weights.
int LengthUomOf(int id);
// Names (or abbreviations) of the units of a kind in id order.
QStringList ListUomOfKind(int kind, bool useNames);
