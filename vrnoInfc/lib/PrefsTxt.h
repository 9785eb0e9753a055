// A settings store of its own records {name, value}, kept in ascending order of names (ignoring
// case) and saved as a text file of "name=value" lines.
#pragma once

#include "foundation/Prefs.h"

#include <utility>
#include <vector>

class CRPrefsTxt : public CRPrefs {
public:
    // 1 and the value when a record has that name (ignoring case); else 0, out untouched.
    BOOL ReadStr(const QString& name, QString& out) override;
    // Every record as a line "%s=%s\n" in their order; 0 when the file cannot be opened.
    int Save(const QString& path) const;
    int GetRecordCount() const { return int(m_records.size()); }

protected:
    // Replaces the value of the record of that name (keeping its spelling) or inserts one.
    LONG WriteValue(const QString& name, const QString& text) override;

private:
    std::vector<std::pair<QString, QString>>::iterator Find(const QString& name);

    std::vector<std::pair<QString, QString>> m_records;
};
