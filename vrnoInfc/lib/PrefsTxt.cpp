// The text-file settings store.
#include "vrnoInfc/lib/PrefsTxt.h"

#include <QFile>

#include <algorithm>

// Keeps settings as name and value pairs in one vector sorted by name, ignoring case. Reading and
// writing share a binary search that gives the first record not below the name, which may be the
// end or a different name, so both check for a real match before using it. Inserting at that same
// position is what keeps the vector sorted.
std::vector<std::pair<QString, QString>>::iterator CRPrefsTxt::Find(const QString& name)
{
    return std::lower_bound(m_records.begin(), m_records.end(), name, [](const auto& record, const QString& key) {
        return record.first.compare(key, Qt::CaseInsensitive) < 0;
    });
}

BOOL CRPrefsTxt::ReadStr(const QString& name, QString& out)
{
    const auto it = Find(name);
    if (it == m_records.end() || it->first.compare(name, Qt::CaseInsensitive) != 0)
        return 0;
    out = it->second;
    return 1;
}

LONG CRPrefsTxt::WriteValue(const QString& name, const QString& text)
{
    // A null text is stored as an empty one, so a later read gives a non-null string.
    const QString value = text.isNull() ? QStringLiteral("") : text;
    const auto it = Find(name);
    if (it != m_records.end() && it->first.compare(name, Qt::CaseInsensitive) == 0)
        it->second = value;
    else
        m_records.insert(it, {name, value});
    return 0;
}

int CRPrefsTxt::Save(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 0;
    for (const auto& [name, value] : m_records)
        file.write(QStringLiteral("%1=%2\n").arg(name, value).toUtf8());
    return 1;
}
