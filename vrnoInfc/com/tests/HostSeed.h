// The install folder and project database a library's test host seeds through the stores.
#pragma once

#include <QString>

// What the host seeded: project 5 "Mall" with drawing 5.1, an area measurement "Slab", a
// second measurement with an estimate assignment count of 3, a count item of value 3.7.
struct RHostSeed {
    QString projGuid;
    QString slabGuid;
    QString slabId;
    QString countedGuid;
    QString countedId;
    QString itemGuid;
};

// The install folder (with the schema library) in the settings, and the database seeded; the
// settings object is freed again.
void SeedHost(RHostSeed& seed, QString& installDir);
