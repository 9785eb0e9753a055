// CRVar: the value that moves between fields, formulas, noun factories and settings, with
// its conversions between kinds and to the automation types.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>

struct ROleDate;
struct RVariant;

// Dates and times are decimal-coded (YYYYMMDD and HHMMSS) so that they print, compare and
// store as plain numbers; a date-time reads as the number YYYYMMDD.HHMMSS.
class CRVar {
public:
    enum Kind : int { Empty = 0, Flag = 1, Date = 2, DateTime = 3, Number = 4, Text = 5, Time = 6 };

    // Texts of the two flag values.
    static const char* const kYes;
    static const char* const kNo;

    CRVar() = default;
    CRVar(const CRVar& other);
    CRVar& operator=(const CRVar& other);

    void Clear();
    void SetBool(int flag);
    void SetDouble(double value);
    void SetStr(const QString& text);
    void SetDate(int year, int month, int day);
    void SetDateTime(int year, int month, int day, int hour, int minute, int second);
    // Leaves the date member and the text as they are.
    void SetTime(int hour, int minute, int second);
    // Kind text with the value in lower-case hexadecimal.
    void SetHex(int value);
    // Kind text with backslash escapes undone: \a \b \f \n \r \t \v in either case, \ and
    // three octal digits (first 0-3), \x and two hexadecimal digits; a backslash before any
    // other character stands for that character. An octal or hexadecimal escape names a byte
    // of the Windows code page, so '\xe9' gives U+00E9 and '\x80' the euro sign.
    void SetStrUnescaped(QStringView text);
    // Numbers of every width become kind number, dates date-times, texts text, booleans flags;
    // by-reference, array and other VARIANTs give empty.
    void SetVariant(const RVariant& variant);
    // Invalid or null dates give empty; otherwise a date-time (parts -1 when the date cannot
    // be split).
    void SetOleDate(const ROleDate& date);

    int GetKind() const { return m_Kind; }
    const QString& GetStr() const { return m_Str; }
    double GetDouble() const { return m_Num; }
    // The date member also holds a flag's value.
    std::int32_t GetDate() const { return m_Date; }
    std::int32_t GetTime() const { return m_Time; }

    void ToVariant(RVariant& out) const;
    // Date kinds only; other kinds leave the date untouched.
    void ToOleDate(ROleDate& out) const;

    // Decimal parts of the date or time member; any out may be null.
    void SplitYmd(int* year, int* month, int* day) const;
    void SplitHms(int* hour, int* minute, int* second) const;

    bool IsNullDate() const;
    // Day 1 is 1900-01-01 and every fourth year is a leap year, so from 1900-03-01 on the
    // number equals the OLE day number; 0 for dates before 1900-01-01.
    int DayNumber() const;
    void SetDayNumber(int dayNumber);

    // The text read as a hexadecimal number; characters other than hexadecimal digits are
    // skipped.
    int HexValue() const;
    bool IsZero() const;

    // 0 when this value is less, 1 when equal, 2 when greater. The other value is converted
    // to this kind first (or this value to the other's kind when this one is empty).
    int Compare(const CRVar& other) const;

    // 1 on success, 0 on failure; the value always ends in the requested kind, with the
    // fallback members (date 19000000, time 0, false, 0) after a failure.
    int ChangeType(int kind);

private:
    void Assign(const CRVar& other);

    int m_Kind = Empty;
    QString m_Str;
    double m_Num = 0.0;
    std::int32_t m_Date = 0;
    std::int32_t m_Time = 0;
};

// Values by name; the map owns them.
using CRVarMap = std::map<QString, std::unique_ptr<CRVar>>;

// Every value of the source is assigned to the target entry of the same name (upper-cased
// when asked), which is added when missing.
void CopyVarMap(CRVarMap& target, const CRVarMap& source, bool upperCase);
