// Partial-key walks over a table's index.
#include "data/DataItr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"

#include <stdexcept>

// Walks the records of one index whose leading segments equal the given texts. First copies the
// texts, builds a search key from them and jumps to the first record at or after it. Each record
// reached then goes through Found, which asks Matches to compare it with the stored texts, so the
// walk ends at the first record that differs. Next relies on what First stored, so First has to
// come before it.
CRDataItrPar::CRDataItrPar(CRDataSrc& table, int index, bool savedKey) : m_table(table), m_index(index)
{
    if (table.GetIndex(index)->Segments().empty())
        throw std::invalid_argument("index without segments");
    m_search = table.NewKey(index);
    if (savedKey)
        m_saved = table.NewKey(index);
}

CRDataItrPar::~CRDataItrPar() = default;

int CRDataItrPar::First(const QString& first, BOOL lock, const QString* second, const QString* third)
{
    const auto& segs = m_table.GetIndex(m_index)->Segments();
    if ((second && segs.size() < 2) || (third && segs.size() < 3))
        throw std::invalid_argument("index has too few segments");
    m_search->Clear();
    CRErrorSet errors;
    const QString* values[3] = {&first, second, third};
    m_valueCount = 0;
    // Stops at the first null, so a third value without a second is not used. The texts are copied
    // because Next compares with them after this call has returned.
    for (int i = 0; i < 3 && values[i]; ++i) {
        m_values[i] = *values[i];
        m_fields[i] = segs[size_t(i)].field;
        CRVar v;
        v.SetStr(m_values[i]);
        m_search->SetValue(*m_fields[i], v, errors);
        ++m_valueCount;
    }
    return Found(m_table.FindGreaterEq(*m_search, lock), lock);
}

int CRDataItrPar::Next(BOOL lock)
{
    // Without a saved key the walk steps from the table's current record, so the loop body must
    // leave that record in place.
    const int r = m_saved ? m_table.FindGreater(*m_saved, lock) : m_table.Next(lock, m_index);
    return Found(r, lock);
}

int CRDataItrPar::Found(int result, BOOL lock)
{
    if (result == DataOk && Matches())
        return 1;
    if (lock)
        m_table.Unlock();
    return 0;
}

bool CRDataItrPar::FieldMatches(const CRDataFld& field, const QString& value, int length)
{
    CRVar v;
    if (!m_table.GetFieldValue(field, v))
        return false;
    v.ChangeType(CRVar::Text);
    const QString text = v.GetStr();
    if (length < 0)
        return text.compare(value, Qt::CaseInsensitive) == 0;
    // Both sides are cut to the length: value "Smith" with length 3 accepts "smile".
    return QStringView(text).left(length).compare(QStringView(value).left(length), Qt::CaseInsensitive) == 0;
}

bool CRDataItrPar::Matches()
{
    for (int i = 0; i < m_valueCount; ++i) {
        if (!FieldMatches(*m_fields[i], m_values[i], MatchLength(i)))
            return false;
    }
    // Runs only after every value matched, so the saved key is that of the last accepted record,
    // from which Next goes on.
    if (m_saved)
        m_table.KeyFromCur(*m_saved);
    return true;
}

int CRDataItrPar::MatchLength(int) { return -1; }

int CRDataItrParLen::MatchLength(int i)
{
    // Earlier values must match whole: with two values given, only i = 1 is compared as a prefix.
    if (i != m_valueCount - 1)
        return -1;
    if (m_matchLength < 0)
        m_matchLength = int(m_values[i].size());
    return m_matchLength;
}
