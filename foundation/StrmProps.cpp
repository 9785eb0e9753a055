// Record readers' helpers.
#include "foundation/StrmProps.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"

#include <cmath>

// Carries integers wider than the stream's own as decimal text, written by WriteInt64 and read
// back by GetInt64, and walks an object's items for ReadPropsOf, which hands the ones it knows to
// a callback.
void WriteInt64(CRStrmOut& out, const QString& name, std::int64_t value) { out.WriteStr(name, QString::number(value)); }

std::int64_t GetInt64(CRStrmIn& in)
{
    switch (in.GetValue().kind) {
    case CRStrmVal::Byte:
    case CRStrmVal::Int: return in.GetInt();
    case CRStrmVal::Double: return std::llround(in.GetDouble());
    default: {
        const QString text = in.GetStr().trimmed();
        qsizetype end = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Digits end at the first other character, so "-12 px" gives -12, and a text that starts
        // with none gives 0.
        while (end < text.size() && text[end].isDigit())
            ++end;
        return text.left(end).toLongLong();
    }
    }
}

bool ReadPropsOf(CRStrmIn& in, const RKwdEntry* table, const std::function<void(int id)>& take)
{
    // An unknown item only clears this flag; the loop still runs to the object's end.
    bool known = true;
    while (in.Next()) {
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            known = false;
            continue;
        }
        const int id = in.MatchProp(table);
        if (id < 0)
            known = false;
        else
            take(id);
    }
    return known;
}
