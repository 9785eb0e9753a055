// The values the measurement list shows in its extension columns, one measurement's or a
// running total.
#pragma once

#include "foundation/Var.h"

#include <QString>

#include <map>
#include <memory>

class CSbvExtListColVal {
public:
    // The template variable's decimals; -1 for a type without, 0 when the template has no
    // variable of the name.
    int Dec = 0;
    int Tot = 0;
    double Num = 0.0;
    CRVar Value;  // empty in totals
};
using CSbvExtListColValMap = std::map<QString, std::unique_ptr<CSbvExtListColVal>>;

// The values' numbers added to the totals (subtracted when not add); a name the totals lack
// is entered with the value's decimals and total flag.
void AddListTotals(CSbvExtListColValMap& totals, const CSbvExtListColValMap& values, bool add);
inline void DeleteListColValMap(CSbvExtListColValMap& map) { map.clear(); }
