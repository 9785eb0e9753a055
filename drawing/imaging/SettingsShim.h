// Stand-in for the settings object until it lands on main.
#pragma once

#include <QString>

#include <optional>

inline std::optional<int> ShimReadInt(const QString&)
{
    return std::nullopt;
}
