// Keyword tables: {id, name} entries ended by an entry whose name is null. Ids need not be
// unique or ordered; the first match wins.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

struct RKwdEntry {
    std::int32_t id;
    const char* name;  // UTF-8; null ends the table
};

// Each returns the first matching entry or null; the out index is that entry's index, or the
// number of entries when none matched.
const RKwdEntry* FindKwdById(const RKwdEntry* table, std::int32_t id, int* index = nullptr);
const RKwdEntry* FindKwdByName(const RKwdEntry* table, const QString& text, int* index = nullptr);
// The name as its UTF-8 bytes.
const RKwdEntry* FindKwdByName(const RKwdEntry* table, QByteArrayView name, int* index = nullptr);
const RKwdEntry* FindKwdByNameNoCase(const RKwdEntry* table, const QString& text,
                                     int* index = nullptr);

// A table's names hashed once, for tables matched item after item (a stream's property names):
// the same entry and index FindKwdByName gives, found without walking the table. Holds the
// table, which must outlive it.
class CRKwdIndex {
public:
    explicit CRKwdIndex(const RKwdEntry* table);

    const RKwdEntry* GetTable() const { return m_table; }
    // The name as its UTF-8 bytes.
    const RKwdEntry* Find(QByteArrayView name, int* index = nullptr) const;
    const RKwdEntry* Find(const QString& text, int* index = nullptr) const;

private:
    static std::uint32_t Hash(QByteArrayView name);

    const RKwdEntry* m_table;
    int m_count = 0;
    std::uint32_t m_mask = 0;
    std::vector<std::int32_t> m_slots;  // entry index + 1; 0 marks a free slot
    std::vector<std::int32_t> m_lengths;
};
