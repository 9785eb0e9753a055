// Splitting and comparing compound record IDs.
#include "model/records/CompoundId.h"

#include "foundation/CNum.h"

// Reads record IDs by their dots: SplitCompoundId cuts at the first one, and the number and
// project lookups both go through it, each asking for one half only.
bool HasIdSeparator(const QString& text) { return text.indexOf(QLatin1Char('.'), 1) > 0; }

void SplitCompoundId(const QString& id, QString* before, QString* after)
{
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    if (before)
        *before = dot < 0 ? id : id.left(dot);
    if (after)
        *after = dot < 0 ? QString() : id.mid(dot + 1);
}

long GetCompoundIdNumber(const QString& id)
{
    QString after;
    SplitCompoundId(id, nullptr, &after);
    return long(RAtoL(after.toLatin1().constData()));
}

bool IsSameOrChildId(const QString& ownerId, const QString& id)
{
    if (id == ownerId)
        return true;
    // The character right after the owner's text must be a dot: "12" owns "12.3" but not "123".
    return id.size() > ownerId.size() && id.startsWith(ownerId) && id[ownerId.size()] == QLatin1Char('.');
}

QString ProjIdOf(const QString& id)
{
    QString before;
    SplitCompoundId(id, &before, nullptr);
    return before;
}
