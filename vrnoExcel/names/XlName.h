// Defined names of the spreadsheet host, and the add-in's list of the hidden ones it knows.
#pragma once

#include "vrnoExcel/value/XlValue.h"

#include <QString>

#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace vrnoxl {

// A text value; an empty text is nil, which the host reads as no text.
CRXlOper Text(const QString& text);
// The text of a text value (no coercion); false for any other type.
bool TextOf(const CRXlOper& value, QString& text);
// One call of the host, through the interface of the mode, its result into result (or
// dropped); the host's return code.
int CallHost(int xlfn, CRXlOper* result, std::vector<CRXlOper*> args);

}  // namespace vrnoxl

// The host's command that puts a formula text into a cell, or with the cell alone answers the
// cell's text.
inline constexpr int xlcCellFormula = 154 | xlCommand;
// Functions of the host on names and references.
inline constexpr int xlfGetName = 107;
inline constexpr int xlfGetDef = 145;
inline constexpr int xlfReftext = 146;
inline constexpr int xlfTextref = 147;

// One defined name. A name text with '!' names a name of the workbook (the command form); one
// without names a hidden name of the add-in, which the host keeps while it runs and saves with
// no workbook.
class CRXlName {
public:
    // Not defined, no name text; FromCaller or DefineHidden give it one.
    CRXlName() = default;
    // Asks the host whether the name is defined; a defined hidden name is remembered in
    // CRXlNameMap so that it can be removed when the add-in closes.
    explicit CRXlName(const QString& name);
    // Copies of the flags and values, without asking the host.
    CRXlName(const CRXlName& other);
    CRXlName& operator=(const CRXlName& other);

    // Defined unless the host evaluates the name to #NAME?; refers to cells when it evaluates
    // to a reference.
    bool Refresh();
    // Deletes the name first, then defines it hidden (xlfSetName, remembered) or in the command
    // form (xlcDefineName); false, and not defined, when the host refused it.
    bool Define(const CRXlOper& value, bool hidden);
    // The same under another, non-empty name text.
    bool DefineText(const QString& name, const CRXlOper& value, bool hidden);
    // A hidden name on the calling cell, under a new unique name when none is given.
    bool DefineHidden(const QString& name = QString());
    // Becomes the workbook name that refers to the calling cell, or to the given reference;
    // false, and not defined, when no name refers to it.
    bool FromCaller();
    bool FromRef(const CRXlOper& ref);
    // Removes the name from the host when it is defined there, then Reset.
    void Delete();
    // Clears the flags and the value without telling the host.
    void Reset();

    // Writes the value into the cells the name refers to; false when the name refers to no
    // cells or the host refused the value.
    bool SetCell(int value);
    bool SetCell(short value);
    bool SetCell(double value);
    bool SetCell(bool value);
    bool SetCell(const char* text);
    bool SetCell(const QString& text);
    bool SetCell(const XLOPER* value);
    bool SetCell(const XLOPER12* value);
    bool SetCell(const CRXlOper& value);
    // rows x columns numbers, row by row.
    bool SetCell(const double* numbers, int rows, int columns);
    // The text goes into the cell as its formula.
    bool SetCellFormula(const QString& formula);
    // The cell's number plus x is written back; false, nothing written, when the cell holds
    // no number.
    bool AddToCell(double x);

    // The name's value coerced by the host to the asked type; false when the name is not
    // defined or its value does not coerce.
    bool GetValue(double& number) const;
    bool GetValue(int& number) const;
    bool GetValue(bool& flag) const;
    bool GetValue(QByteArray& text) const;
    bool GetValue(QString& text) const;
    bool GetValue(CRXlOper& value) const;
    bool GetArraySize(int& rows, int& columns) const;
    // At most count numbers of the value as an array, row by row; how many were read, -1 when
    // the value is no array or holds a non-number within the first count.
    int GetValue(double* numbers, int count) const;

    // The name's definition as the host gives it; notes whether it is a reference.
    bool GetDefText(QString& text);
    // The text of the named cell.
    bool GetCellText(QString& text) const;

    bool IsDefined() const { return m_defined; }
    bool RefersToCells() const { return m_cells; }
    const QString& GetNameText() const { return m_name; }
    // The cells the name refers to, nil otherwise.
    const CRXlOper& GetValue() const { return m_value; }

private:
    bool Evaluate(CRXlOper& value) const;
    bool Coerced(DWORD type, CRXlOper& value) const;

    QString m_name;
    bool m_defined = false;
    bool m_command = false;  // given with '!', or last defined by a command
    bool m_cells = false;
    CRXlOper m_value;
};

// The hidden names the add-in has met in this process, by name text (compared as bytes).
class CRXlNameMap {
public:
    // Purges first; then keeps a copy unless the name text is known already (false).
    static bool Insert(const CRXlName& name);
    // Forgets, after deleting them from the host, the names the host no longer knows.
    static void Purge();
    // Deletes every known name from the host and forgets it (the add-in closes).
    static void Clear();
    static int Count();

private:
    static std::map<QByteArray, std::unique_ptr<CRXlName>>& Names();
};

// Writes the value as the definition of the workbook name in the command form; false when the
// host refused it.
bool XlNameWrite(const QString& name, const QString& value);

// Seconds + 60 x (minutes + 60 x (hours + 24 x (day of the year from 0 + (years since 1900 x
// 366) mod 100))) of the local time given, or of now.
long ScanTimeValue(const std::tm& local);
long ScanTimeValue();
// "x<n>." and the base-62 digits of the time value, least significant first; n counts the
// names made within the same time value, from 1.
QString MakeUniqueXlName(long timeValue);
QString MakeUniqueXlName();
