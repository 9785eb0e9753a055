// Keyword tables: {id, name} entries ended by an entry whose name is null. Ids need not be
// unique or ordered; the first match wins.
#pragma once

#include <QString>

#include <cstdint>

struct RKwdEntry {
    std::int32_t id;
    const char* name;  // UTF-8; null ends the table
};

// Each returns the first matching entry or null; the out index is that entry's index, or the
// number of entries when none matched.
const RKwdEntry* FindKwdById(const RKwdEntry* table, std::int32_t id, int* index = nullptr);
const RKwdEntry* FindKwdByName(const RKwdEntry* table, const QString& text, int* index = nullptr);
const RKwdEntry* FindKwdByNameNoCase(const RKwdEntry* table, const QString& text,
                                     int* index = nullptr);
