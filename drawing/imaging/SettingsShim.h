// Stand-in for the settings object until it lands on main.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

// Keeps settings as text in one process-wide map, held in memory and empty at start; both reads
// give nullopt for a missing name, the integer read also for text that is no number.
inline QMap<QString, QString>& ShimStore()
{
    static QMap<QString, QString> store;
    return store;
}

inline std::optional<int> ShimReadInt(const QString& name)
{
    bool ok = false;
    const int v = ShimStore().value(name).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

inline std::optional<QString> ShimReadStr(const QString& name)
{
    return ShimStore().contains(name) ? std::optional<QString>(ShimStore().value(name)) : std::nullopt;
}

inline void ShimWriteStr(const QString& name, const QString& text)
{
    ShimStore()[name] = text;
}
