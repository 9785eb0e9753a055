// Automation value types that CRVar converts to and from: an OLE date (days since
// 1899-12-30 with a status) and a VARIANT of the kinds the system exchanges.
#pragma once

#include <QString>

#include <cstdint>

struct ROleDate {
    enum Status : int { Valid = 0, Invalid = 1, Null = 2 };

    // Whole days since 1899-12-30; the fraction is the time of day. Before that day the
    // fraction still counts forward in time: -1.25 is 1899-12-29 06:00.
    double value = 0.0;
    Status status = Valid;

    // A valid date for a calendar day and time (years 100 to 9999, real month lengths), else
    // an invalid one with value 0.
    static ROleDate FromParts(int year, int month, int day, int hour, int minute, int second);

    struct Parts {
        int year, month, day, hour, minute, second;
    };
    // The calendar parts rounded to the second; false when the value lies outside the years
    // 100 to 9999 or is not a number.
    bool Split(Parts& parts) const;
};

using VARTYPE = std::uint16_t;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// Only the member of the type in vt is meaningful. A by-reference or array VARIANT carries
// no value here: CRVar takes either as empty.
struct RVariant {
    VARTYPE vt = VT_EMPTY;
    std::int16_t iVal = 0;
    std::int32_t lVal = 0;
    float fltVal = 0.0f;
    double dblVal = 0.0;
    double date = 0.0;
    std::int16_t boolVal = 0;
    std::uint8_t bVal = 0;
    QString bstrVal;
};
