// Keyword table lookups.
#include "foundation/Kwd.h"

#include <QAnyStringView>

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

// Names are nearly always ASCII, whose bytes are their UTF-16 units: those compare without
// decoding, and most entries differ at their first character.
bool SameName(const char* name, QStringView text)
{
    qsizetype i = 0;
    for (; name[i] && static_cast<unsigned char>(name[i]) < 0x80; ++i) {
        if (i >= text.size() || text[i].unicode() != static_cast<unsigned char>(name[i]))
            return false;
    }
    if (!name[i])
        return i == text.size();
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

const RKwdEntry* FindKwdByNameNoCase(const RKwdEntry* table, const QString& text, int* index)
{
    return FindKwd(table, index, [&text](const RKwdEntry& e) {
        return QAnyStringView::compare(QUtf8StringView(e.name), text, Qt::CaseInsensitive) == 0;
    });
}
