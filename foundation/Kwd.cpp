// Keyword table lookups.
#include "foundation/Kwd.h"

#include <QAnyStringView>
#include <QHashFunctions>

#include <cstring>

namespace {

// Finds entries in keyword tables, either by walking the table or through a hash index built once.
// The free functions share this walk and differ only in the match test they pass; a null table
// counts as empty. CRKwdIndex probes its slots for byte names, while its QString lookup still
// takes the walk. Either way a miss reports the number of entries as the index.
template <typename Match>
const RKwdEntry* FindKwd(const RKwdEntry* table, int* index, Match match)
{
    int i = 0;
    const RKwdEntry* found = nullptr;
    if (table) {
        for (; table[i].name; ++i) {
            if (match(table[i])) {
                found = &table[i];
                break;
            }
        }
    }
    if (index)
        *index = i;
    return found;
}

// Names are nearly always ASCII, whose bytes are their UTF-16 units: those compare without
// decoding, and most entries differ at their first character.
bool SameName(const char* name, QStringView text)
{
    qsizetype i = 0;
    for (; name[i] && static_cast<unsigned char>(name[i]) < 0x80; ++i) {
        if (i >= text.size() || text[i].unicode() != static_cast<unsigned char>(name[i]))
            return false;
    }
    // All units so far agree, so only leftover text can differ: the name "ID" against "IDs" stops
    // at i = 2 and fails.
    if (!name[i])
        return i == text.size();
    // A byte of 0x80 or more ends the shortcut; the whole name is then compared again as UTF-8.
    return QAnyStringView::equal(QUtf8StringView(name), text);
}

}  // namespace

const RKwdEntry* FindKwdById(const RKwdEntry* table, std::int32_t id, int* index)
{
    return FindKwd(table, index, [id](const RKwdEntry& e) { return e.id == id; });
}

const RKwdEntry* FindKwdByName(const RKwdEntry* table, const QString& text, int* index)
{
    return FindKwd(table, index, [&text](const RKwdEntry& e) { return SameName(e.name, text); });
}

const RKwdEntry* FindKwdByName(const RKwdEntry* table, QByteArrayView name, int* index)
{
    return FindKwd(table, index, [name](const RKwdEntry& e) { return QByteArrayView(e.name) == name; });
}

const RKwdEntry* FindKwdByNameNoCase(const RKwdEntry* table, const QString& text, int* index)
{
    return FindKwd(table, index, [&text](const RKwdEntry& e) {
        return QAnyStringView::compare(QUtf8StringView(e.name), text, Qt::CaseInsensitive) == 0;
    });
}

CRKwdIndex::CRKwdIndex(const RKwdEntry* table) : m_table(table)
{
    while (table && table[m_count].name)
        ++m_count;
    // A power of two, so that the mask can replace a modulo, and at least twice the entries: 5
    // entries give 16 slots and mask 15. The free slots this leaves are what ends a probe in Find.
    std::uint32_t size = 8;
    while (size < std::uint32_t(m_count) * 2)
        size *= 2;
    m_mask = size - 1;
    m_slots.assign(size, 0);
    m_lengths.resize(size_t(m_count));
    for (int i = 0; i < m_count; ++i) {
        const QByteArrayView name(table[i].name, qsizetype(std::strlen(table[i].name)));
        m_lengths[size_t(i)] = std::int32_t(name.size());
        // A name met again keeps its first entry, as the walk of the table would find it.
        if (Find(name))
            continue;
        // Linear probing: a taken slot passes the entry on to the next one, wrapping at the end.
        std::uint32_t slot = Hash(name) & m_mask;
        while (m_slots[slot])
            slot = (slot + 1) & m_mask;
        m_slots[slot] = i + 1;
    }
}

std::uint32_t CRKwdIndex::Hash(QByteArrayView name) { return std::uint32_t(qHash(name)); }

const RKwdEntry* CRKwdIndex::Find(QByteArrayView name, int* index) const
{
    // The first free slot proves the name absent, because entries are never removed from the
    // slots.
    for (std::uint32_t slot = Hash(name) & m_mask; m_slots[slot]; slot = (slot + 1) & m_mask) {
        const int i = m_slots[slot] - 1;
        // Comparing the lengths first keeps memcmp within both names; an empty name skips it, as
        // its data may be null.
        if (m_lengths[size_t(i)] == name.size() &&
            (name.isEmpty() || std::memcmp(m_table[i].name, name.data(), size_t(name.size())) == 0)) {
            if (index)
                *index = i;
            return &m_table[i];
        }
    }
    if (index)
        *index = m_count;
    return nullptr;
}

const RKwdEntry* CRKwdIndex::Find(const QString& text, int* index) const { return FindKwdByName(m_table, text, index); }
