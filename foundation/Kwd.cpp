// Keyword table lookups.
#include "foundation/Kwd.h"

namespace {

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

}  // namespace

const RKwdEntry* FindKwdById(const RKwdEntry* table, std::int32_t id, int* index)
{
    return FindKwd(table, index, [id](const RKwdEntry& e) { return e.id == id; });
}

const RKwdEntry* FindKwdByName(const RKwdEntry* table, const QString& text, int* index)
{
    return FindKwd(table, index,
                   [&text](const RKwdEntry& e) { return QString::fromUtf8(e.name) == text; });
}

const RKwdEntry* FindKwdByNameNoCase(const RKwdEntry* table, const QString& text, int* index)
{
    return FindKwd(table, index, [&text](const RKwdEntry& e) {
        return QString::fromUtf8(e.name).compare(text, Qt::CaseInsensitive) == 0;
    });
}
