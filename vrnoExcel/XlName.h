// Defined names of the spreadsheet host, and the add-in's list of the hidden ones it knows.
#pragma once

#include "vrnoExcel/value/XlValue.h"

#include <QString>

#include <map>
#include <memory>

// One defined name. A name text with '!' names a name of the workbook (the command form); one
// without names a hidden name of the add-in, which the host keeps while it runs and saves with
// no workbook.
class CRXlName {
public:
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
    // Removes the name from the host when it is defined there, then Reset.
    void Delete();
    // Clears the flags and the value without telling the host.
    void Reset();

    bool IsDefined() const { return m_defined; }
    bool RefersToCells() const { return m_cells; }
    const QString& GetNameText() const { return m_name; }
    // The cells the name refers to, nil otherwise.
    const CRXlOper& GetValue() const { return m_value; }

private:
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
