// Making the system's two databases where a login puts them: on a fresh server, its
// database first, then the project and standards databases from the current schemas.
#pragma once

#include <QString>

struct CSbvDBLogin;

struct RMadeDbs {
    bool ok = false;
    // What was found or made, lines separated by "\n".
    QString text;
};

// Databases that exist are left as they are. dataFolder stands in for an empty folder of the
// login, as in every program.
RMadeDbs MakeSystemDatabases(const CSbvDBLogin& login, const QString& dataFolder);
