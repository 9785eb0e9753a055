// Current record, key forming and cached counts of SQL-backed members.
#include "platform/db/DbSqlMember.h"

#include "platform/db/DbKey.h"

#include <algorithm>
#include <cstring>

CRDbFile::~CRDbFile() = default;
CRDbSession::~CRDbSession() = default;

CRDbMember::CRDbMember(const RDbMemberDef& def) : m_def(def) {}

CRDbMember::~CRDbMember() = default;

// An index out of range gives an empty key instead of reading past the definitions.
QByteArray CRDbMember::FormKey(int index, const QByteArray& record) const
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return {};
    return DbFormKey(m_def.indexes[size_t(index)], record);
}

namespace DbSql {

// An embedded quote is doubled before the outer ones are added: a"b becomes "a""b".
QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString KeyColumn(int index) { return QStringLiteral("k%1").arg(index); }

// The meaning of the placeholders depends on the case, and the values must be bound to match: the
// key is $1 and the limit $2 for ranges, but First and Last take the limit as $1 and AtOffset the
// offset. Equal needs no limit, since MemberColumns makes each key column UNIQUE.
QString Select(const QString& table, RDbSelect how, int index)
{
    const QString k = KeyColumn(index);
    QString sql = QStringLiteral("SELECT id, rec FROM ") + table;
    switch (how) {
    case RDbSelect::Equal: sql += QStringLiteral(" WHERE %1 = $1").arg(k); break;
    case RDbSelect::GreaterEq: sql += QStringLiteral(" WHERE %1 >= $1 ORDER BY %1 LIMIT $2").arg(k); break;
    case RDbSelect::Greater: sql += QStringLiteral(" WHERE %1 > $1 ORDER BY %1 LIMIT $2").arg(k); break;
    case RDbSelect::Less: sql += QStringLiteral(" WHERE %1 < $1 ORDER BY %1 DESC LIMIT $2").arg(k); break;
    case RDbSelect::First: sql += QStringLiteral(" ORDER BY %1 LIMIT $1").arg(k); break;
    case RDbSelect::Last: sql += QStringLiteral(" ORDER BY %1 DESC LIMIT $1").arg(k); break;
    case RDbSelect::AtOffset: sql += QStringLiteral(" ORDER BY %1 LIMIT 1 OFFSET $1").arg(k); break;
    }
    return sql;
}

QString SelectById(const QString& table) { return QStringLiteral("SELECT id, rec FROM %1 WHERE id = $1").arg(table); }

// The record is $1 and the key of index i is $(i + 2), so two indexes give (rec, k0, k1) VALUES
// ($1, $2, $3).
QString InsertOrFail(const QString& table, int indexCount)
{
    QString cols = QStringLiteral("rec");
    QString vals = QStringLiteral("$1");
    for (int i = 0; i < indexCount; ++i) {
        cols += QStringLiteral(", ") + KeyColumn(i);
        vals += QStringLiteral(", $%1").arg(i + 2);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, vals);
}

QString Insert(const QString& table, int indexCount)
{
    // A duplicate key gives no row back instead of an error, which would end a unit's work.
    return InsertOrFail(table, indexCount) + QStringLiteral(" ON CONFLICT DO NOTHING RETURNING id");
}

// Numbers the record and keys as InsertOrFail does and puts the id last: with two indexes it is
// $4.
QString Update(const QString& table, int indexCount)
{
    QString sets = QStringLiteral("rec = $1");
    for (int i = 0; i < indexCount; ++i)
        sets += QStringLiteral(", %1 = $%2").arg(KeyColumn(i)).arg(i + 2);
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = $%3").arg(table, sets).arg(indexCount + 2);
}

QString Delete(const QString& table) { return QStringLiteral("DELETE FROM %1 WHERE id = $1").arg(table); }

QString CountAll(const QString& table) { return QStringLiteral("SELECT count(*) FROM %1").arg(table); }

// BETWEEN includes both bounds. EstimateKeysBetween relies on this when it takes the count less
// one as the position of the high key.
QString CountBetween(const QString& table, int index)
{
    return QStringLiteral("SELECT count(*) FROM %1 WHERE %2 BETWEEN $1 AND $2")
        .arg(table, KeyColumn(index));
}

// UNIQUE on a key column means an exact read finds one row at most, and that walking by > or <
// from a key skips no row with an equal key.
QString MemberColumns(int indexCount, const QString& bytesType)
{
    QString cols = QStringLiteral("rec %1 NOT NULL").arg(bytesType);
    for (int i = 0; i < indexCount; ++i)
        cols += QStringLiteral(", %1 %2 NOT NULL UNIQUE").arg(KeyColumn(i), bytesType);
    return cols;
}

// Writes the layout as text. A fixed record of 64 bytes with one index over offset 0, length 4,
// mode 1 gives "64 F [ 0:4:1 ]". A change to this format makes the text differ for an unchanged
// definition.
QByteArray EncodeDefinition(const RDbMemberDef& def)
{
    QByteArray text = QByteArray::number(def.recordLength) + (def.variable ? " V" : " F");
    for (const RDbIndexDef& idx : def.indexes) {
        text += " [";
        for (const RDbSegDef& s : idx.segments)
            text += ' ' + QByteArray::number(s.offset) + ':' + QByteArray::number(s.length) + ':' +
                    QByteArray::number(s.mode);
        text += " ]";
    }
    return text;
}

// The field holds leading digits followed by zero bytes only; anything else, such as a trailing
// space, gives -1. A field of zero bytes counts as 0. The result must fit the field as well: in 3
// bytes, "99" plus 1 gives 100, but "999" plus 1 gives -1.
std::int64_t NextCounter(const char* bytes, int length, int step)
{
    int n = 0;
    while (n < length && bytes[n] >= '0' && bytes[n] <= '9')
        ++n;
    for (int i = n; i < length; ++i) {
        if (bytes[i] != 0)
            return -1;
    }
    std::int64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (bytes[i] - '0');
    v += step;
    return QByteArray::number(qlonglong(v)).size() <= length ? v : -1;
}

std::uint64_t LockKey(const QString& table, std::int64_t id)
{
    // FNV-1a: stable across processes and builds, unlike std::hash.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (char c : table.toUtf8())
        mix(std::uint8_t(c));
    // Shifting takes the id's lowest byte first whatever the machine's byte order, so each process
    // gets the same hash.
    for (int i = 0; i < 8; ++i)
        mix(std::uint8_t(std::uint64_t(id) >> (8 * i)));
    return h;
}

}  // namespace DbSql


namespace {

// The first page of a walk is small, for finds that look at a row or two; pages read one
// after the other grow to the engine's most.
constexpr int kFirstPageRows = 8;
// A locked read tries again when the row it found changed or went before it was locked.
constexpr int kLockedReadTries = 16;

// These are the reads for which Select orders by key descending, so their rows arrive highest
// first.
bool Descending(RDbSelect how) { return how == RDbSelect::Less || how == RDbSelect::Last; }

// Whether a row's key still answers the read it was found by.
bool Answers(RDbSelect how, const QByteArray& key, const QByteArray& from)
{
    switch (how) {
    case RDbSelect::Equal: return key == from;
    case RDbSelect::GreaterEq: return key >= from;
    case RDbSelect::Greater: return key > from;
    case RDbSelect::Less: return key < from;
    // First, Last and AtOffset carry no key to compare with, so the row that was locked is
    // accepted with whatever key it has now.
    default: return true;
    }
}

}  // namespace

// The rows' bytes lie end to end in one buffer, and a span holds an offset and a length, not a
// pointer. The buffer may therefore move while rows are added. The product is computed as
// qsizetype so that many long rows do not overflow int.
void CRDbSqlMember::Rows::Reserve(int rows, int length)
{
    m_ids.reserve(size_t(rows));
    m_spans.reserve(size_t(rows));
    m_bytes.reserve(qsizetype(rows) * length);
}

void CRDbSqlMember::Rows::Add(std::int64_t id, const char* bytes, int length)
{
    m_ids.push_back(id);
    m_spans.emplace_back(m_bytes.size(), length);
    m_bytes.append(bytes, length);
}

// Shares the buffer's memory without copying. The view is good only while these rows stay alive
// and unchanged; a holder that outlives them needs its own copy, as KeepCurrent makes.
QByteArray CRDbSqlMember::Rows::View(size_t i) const
{
    return QByteArray::fromRawData(m_bytes.constData() + m_spans[i].first, m_spans[i].second);
}

// Only ids and spans change order, and they must do so together, since position i in both
// describes one row. The bytes stay where they are.
void CRDbSqlMember::Rows::Reverse()
{
    std::reverse(m_ids.begin(), m_ids.end());
    std::reverse(m_spans.begin(), m_spans.end());
}

CRDbSqlMember::CRDbSqlMember(const RDbMemberDef& def) : CRDbMember(def) {}

CRDbSqlMember::~CRDbSqlMember() = default;

// Two tokens match only when both the store's change token and the count of this member's writes
// match, so what was kept before a call of Wrote() no longer passes as current.
CRDbSqlMember::Token CRDbSqlMember::CurrentToken() { return Token{ChangeToken(), m_ownWrites}; }

CRDbSqlMember::Token CRDbSqlMember::CheckedToken(bool cached)
{
    // Only a read that would answer from what is kept needs the certain token.
    return cached ? Token{FreshChangeToken(), m_ownWrites} : CurrentToken();
}

// Called after each write attempt, failed ones included. The raised count makes the page, the
// record count and the kept position stale. m_current is left to the caller, which knows whether
// the record still stands.
void CRDbSqlMember::Wrote()
{
    ++m_ownWrites;
    m_pctIndex = -1;
    // The page is marked unusable but not emptied, because m_current may still be a view into its
    // bytes.
    m_page.index = -1;
    m_pagePos = -1;
    m_ordIndex = -1;
}

// With a record length of 10, a fixed member stores 7 bytes padded with zeros to 10 and cuts 12 to
// 10; a variable one pads the 7 as well but keeps the 12.
QByteArray CRDbSqlMember::Stored(const QByteArray& record) const
{
    // A fixed-length member keeps exactly its record length; a variable one at least that.
    if (!m_def.variable || record.size() < m_def.recordLength) {
        QByteArray fixed = record.left(m_def.recordLength);
        fixed.append(QByteArray(m_def.recordLength - fixed.size(), '\0'));
        return fixed;
    }
    return record;
}

// The order follows m_def.indexes, so element i is the value of column k<i>.
std::vector<QByteArray> CRDbSqlMember::Keys(const QByteArray& record) const
{
    std::vector<QByteArray> keys;
    keys.reserve(m_def.indexes.size());
    for (const RDbIndexDef& idx : m_def.indexes)
        keys.push_back(DbFormKey(idx, record));
    return keys;
}

// Finds a row without a lock, locks it by id, reads it again and accepts it only if its key still
// answers the read. On success took is set when the lock was taken here; a row held beforehand
// leaves it untouched, so the caller does not give back a lock that was there already.
int CRDbSqlMember::ReadLocked(RDbSelect how, int index, const QByteArray& from, Row* row, RDbLockMode mode,
                              bool* took)
{
    std::int64_t refused = -1;  // the row whose lock was refused just now
    // Asking again for the key that was locked last most likely leads to the same row, so it is
    // locked by id straight away and the search is saved. The memory is cleared first and restored
    // only if the row still has that key.
    if (how == RDbSelect::Equal && index == m_lockedIndex && from == m_lockedKey && !HoldsRow(m_lockedId)) {
        const std::int64_t id = m_lockedId;
        m_lockedIndex = -1;
        const int err = LockAndSelectById(id, mode, row);
        if (err == DbOk && Answers(how, FormKey(index, row->record), from)) {
            m_lockedIndex = index;
            m_lockedKey = from;
            m_lockedId = id;
            if (took)
                *took = true;
            return DbOk;
        }
        // A lock granted on a row that has changed or gone is given back, and the search by key
        // follows. Without the lock, a missing row also leads to the search, a refusal is
        // remembered in refused, and any other error ends the read.
        if (HoldsRow(id))
            UnlockRow(id);
        else if (err != DbKeyNotFound && err != DbLocked)
            return err;
        else if (err == DbLocked)
            refused = id;
    }
    for (int attempt = 0; attempt < kLockedReadTries; ++attempt) {
        Rows rows;
        int err = SelectRows(how, index, from, 1, &rows);
        if (err != DbOk)
            return err;
        if (rows.empty())
            return DbKeyNotFound;
        const std::int64_t id = rows.Id(0);
        // A row this holder has locked already needs no second request; the bytes just selected
        // are used.
        if (HoldsRow(id)) {
            *row = rows.Take(0);
            return DbOk;
        }
        // Its lock was asked for a moment ago and refused: asking again would wait again.
        if (id == refused)
            return DbLocked;
        // Whoever held the row may have changed or deleted it before the lock was granted.
        err = LockAndSelectById(id, mode, row);
        if (err == DbOk && Answers(how, FormKey(index, row->record), from)) {
            // Only an exact read leaves a key that can lead back to the same row, so other reads
            // do not update the memory.
            if (how == RDbSelect::Equal) {
                m_lockedIndex = index;
                m_lockedKey = from;
                m_lockedId = id;
            }
            if (took)
                *took = true;
            return DbOk;
        }
        if (!HoldsRow(id))
            return err;
        // The lock was granted, but the row no longer answers or could not be read. It is given
        // back before the next search, so that failed tries do not pile up locks.
        UnlockRow(id);
        if (err != DbOk && err != DbKeyNotFound)
            return err;
    }
    // On each try the row found had changed or gone by the time it was locked; this is reported as
    // locked rather than as not found.
    return DbLocked;
}

bool CRDbSqlMember::Covers(RDbSelect how, const QByteArray& from) const
{
    // Whether every row that could answer the read lies inside the page's bounds.
    const Page& p = m_page;
    // orAt tells whether a read starting exactly at the bound is covered. A page filled by Greater
    // from key C leaves C out: Greater from C is covered, but GreaterEq from C is not, because a
    // row with key C could exist outside the page.
    auto aboveLow = [&](bool orAt) { return p.fromStart || from > p.low || (from == p.low && orAt); };
    auto belowHigh = [&](bool orAt) { return p.toEnd || from < p.high || (from == p.high && orAt); };
    switch (how) {
    case RDbSelect::GreaterEq: return aboveLow(p.lowIncluded);
    case RDbSelect::Greater: return aboveLow(true);
    case RDbSelect::Less: return belowHigh(true);
    case RDbSelect::Equal: return aboveLow(p.lowIncluded) && belowHigh(p.highIncluded);
    default: return false;
    }
}

// Keys are formed on first use, an empty one meaning not formed yet, so a binary search forms only
// the few it compares. The reference points into the page and dies with it.
const QByteArray& CRDbSqlMember::PageKey(std::ptrdiff_t pos)
{
    QByteArray& key = m_page.keys[size_t(pos)];
    if (key.isEmpty())
        key = FormKey(m_page.index, m_page.rows.View(size_t(pos)));
    return key;
}

// Returns 1 with the row's position in pos, 0 when the page proves that no row answers, and -1
// when it cannot tell and the store must be asked. pos means something only with 1.
int CRDbSqlMember::FromPage(RDbSelect how, const QByteArray& from, std::ptrdiff_t* pos)
{
    const auto n = std::ptrdiff_t(m_page.rows.size());
    switch (how) {
    case RDbSelect::First:
        if (!m_page.fromStart)
            return -1;
        *pos = 0;
        return n > 0 ? 1 : (m_page.toEnd ? 0 : -1);
    case RDbSelect::Last:
        if (!m_page.toEnd)
            return -1;
        *pos = n - 1;
        return n > 0 ? 1 : (m_page.fromStart ? 0 : -1);
    case RDbSelect::AtOffset: return -1;
    default: break;
    }
    if (!Covers(how, from))
        return -1;
    // First position whose key is at or above from (above it for Greater).
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = n;
    while (lo < hi) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        const QByteArray& k = PageKey(mid);
        if (how == RDbSelect::Greater ? k <= from : k < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    // With page keys 10, 20, 30 and from 20, lo is 1 for Equal, GreaterEq and Less, and 2 for
    // Greater. Less takes the position before it, key 10. Running off the page's edge means "none"
    // only if the page reaches that end of the index.
    switch (how) {
    case RDbSelect::Equal:
        *pos = lo;
        return lo < n && PageKey(lo) == from ? 1 : 0;
    case RDbSelect::Less:
        *pos = lo - 1;
        return lo > 0 ? 1 : (m_page.fromStart ? 0 : -1);
    default:
        *pos = lo;
        return lo < n ? 1 : (m_page.toEnd ? 0 : -1);
    }
}

// Replaces the page with rows read from the store and records which key range they cover, so that
// FromPage can later tell a missing row from one not read.
int CRDbSqlMember::FillPage(RDbSelect how, int index, const QByteArray& from, const Token& token, bool stepped)
{
    // A walk that ran off its page, or finds that go on above the last page (a partial-key
    // walk from a saved key), read the next page larger.
    const bool onwards = (how == RDbSelect::Greater || how == RDbSelect::GreaterEq) && index == m_runIndex &&
                         !m_runHigh.isEmpty() && from >= m_runHigh;
    // The limit grows 8, 32, 128, 512 up to MaxPageRows() as a walk goes on, and falls back to 8
    // when a read starts elsewhere. The cap of 20 keeps the shift within int.
    m_pageRun = stepped || onwards ? m_pageRun + 1 : 0;
    const int limit = std::min(MaxPageRows(), kFirstPageRows << std::min(2 * m_pageRun, 20));
    // The current record may be a view into the page about to be replaced, so it needs its own
    // bytes before m_page is assigned.
    KeepCurrent();
    m_page = Page{};
    m_pagePos = -1;
    Rows rows;
    // Room for rows as long as the last page's were, so that a page of long rows is not moved
    // again and again while it is read.
    rows.Reserve(limit, std::max(m_def.recordLength, m_rowBytes + m_rowBytes / 8));
    const int err = SelectRows(how, index, from, limit, &rows);
    if (err != DbOk)
        return err;
    if (!rows.empty())
        m_rowBytes = int(rows.Bytes() / qsizetype(rows.size()));
    // A page is kept in ascending key order whichever way it was read; the binary search and the
    // steps to a neighbour rely on it.
    if (Descending(how))
        rows.Reverse();
    // Fewer rows than asked for means the index ended in the direction of the read. This must be
    // known before the page's bounds are set below.
    const bool full = int(rows.size()) >= limit;
    m_page.rows = std::move(rows);
    m_page.keys.resize(m_page.rows.size());
    m_page.token = token;
    m_page.index = index;
    const auto n = std::ptrdiff_t(m_page.rows.size());
    if (Descending(how)) {
        m_page.toEnd = how == RDbSelect::Last;
        m_page.high = from;
        m_page.fromStart = !full;
        if (full) {
            // Nothing is known about rows below the lowest one read, so its key becomes the bound,
            // itself included. The ascending branch does the same at the other end.
            m_page.low = PageKey(0);
            m_page.lowIncluded = true;
        }
    } else {
        m_page.fromStart = how == RDbSelect::First;
        m_page.low = from;
        m_page.lowIncluded = how == RDbSelect::GreaterEq;
        m_page.toEnd = !full;
        if (full) {
            m_page.high = PageKey(n - 1);
            m_page.highIncluded = true;
        }
    }
    m_runIndex = index;
    // Left empty after a downward read or at the index's end, where no larger page above could
    // follow; this also keeps onwards false in the next call.
    m_runHigh = Descending(how) || m_page.toEnd ? QByteArray() : m_page.high;
    return DbOk;
}

void CRDbSqlMember::Serve(const Row& row)
{
    m_current = row;
    m_currentInPage = false;
    m_hasCurrent = true;
}

// The record is served as a view, without a copy. KeepCurrent must therefore run before the page's
// rows are replaced.
void CRDbSqlMember::ServeFromPage(std::ptrdiff_t pos)
{
    m_current = Row{m_page.rows.Id(size_t(pos)), m_page.rows.View(size_t(pos))};
    m_currentInPage = true;
    m_hasCurrent = true;
    m_pagePos = pos;
}

void CRDbSqlMember::KeepCurrent()
{
    if (!m_currentInPage)
        return;
    // Built from pointer and size to force a real copy; plain assignment would go on sharing the
    // page's memory.
    m_current.record = QByteArray(m_current.record.constData(), m_current.record.size());
    m_currentInPage = false;
}

// Tries the cheapest source first: the neighbour of the current record in the page, then a search
// of the page, then the store. A locked read skips the page. Success makes the row current and
// updates its position in the index; failure leaves no current record, so a following Next or Prev
// gives DbNoCurrent.
int CRDbSqlMember::Read(RDbRead op, int index, const QByteArray& key, int limit,
                        QByteArray* record, int* length)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return m_lastError = DbBadDefinition;
    RDbSelect how = RDbSelect::Equal;
    const bool step = op == RDbRead::Next || op == RDbRead::Prev;
    switch (op) {
    case RDbRead::Equal: how = RDbSelect::Equal; break;
    case RDbRead::GreaterEq: how = RDbSelect::GreaterEq; break;
    case RDbRead::Greater: how = RDbSelect::Greater; break;
    case RDbRead::First: how = RDbSelect::First; break;
    case RDbRead::Last: how = RDbSelect::Last; break;
    case RDbRead::Next:
    case RDbRead::Prev:
        if (!m_hasCurrent)
            return m_lastError = DbNoCurrent;
        how = op == RDbRead::Next ? RDbSelect::Greater : RDbSelect::Less;
        break;
    }
    // A read that starts anew must see every commit of another session made before it. A step
    // goes on in the rows its walk read ahead until the session hears of a change (a notice
    // that has arrived, or came with the answer of any request): making sure before every step
    // would cost a round trip per record.
    Token now = CurrentToken();
    // A Last read also counts as answered from kept data when the record count is cached, because
    // its position is derived from m_count further down.
    const bool kept = (m_page.index == index && m_page.token == now) ||
                      (op == RDbRead::Last && m_count >= 0 && m_countToken == now);
    if (!step && kept)
        now = CheckedToken(true);
    // A changed token drops the page, so even a step goes back to the store, using the key of the
    // current record.
    if (m_page.index != index || !(m_page.token == now)) {
        m_page.index = -1;
        m_pagePos = -1;
    }
    // A step from a record of the page needs no key: the next one lies beside it. So does a find
    // of the first key above the current record's, as a walk that saved its key asks.
    std::ptrdiff_t stepTo = -1;
    if (m_pagePos >= 0 && LockMode() == RDbLockMode::Free) {
        if (step)
            stepTo = m_pagePos + (op == RDbRead::Next ? 1 : -1);
        else if (how == RDbSelect::Greater && PageKey(m_pagePos) == key)
            stepTo = m_pagePos + 1;
    }
    // A step off either edge fails this test: from position 7 of an 8-row page, Next gives 8.
    const bool quick = stepTo >= 0 && stepTo < std::ptrdiff_t(m_page.rows.size());
    const QByteArray from = quick ? QByteArray() : step ? FormKey(index, m_current.record) : key;
    int err = DbOk;
    int found = 0;
    std::ptrdiff_t pos = -1;
    if (quick) {
        found = 1;
        ServeFromPage(stepTo);
    } else if (LockMode() != RDbLockMode::Free) {
        // A locked read always asks the store: the lock must be taken on the row as it is.
        Row row;
        err = ReadLocked(how, index, from, &row, LockMode());
        found = err == DbOk;
        if (found)
            Serve(row);
        m_pagePos = -1;
    } else {
        int hit = -1;
        // Arriving here with a valid m_pagePos means a step left the page. If the page reaches
        // that end of the index there is no further record; otherwise the next page is needed.
        if (m_page.index == index) {
            if (step && m_pagePos >= 0)
                hit = (op == RDbRead::Next ? m_page.toEnd : m_page.fromStart) ? 0 : -1;
            else
                hit = FromPage(how, from, &pos);
        }
        // An exact read that misses the page fetches its single row and leaves the page in place,
        // so a lookup between the steps of a walk does not throw away rows read ahead.
        if (hit < 0 && how == RDbSelect::Equal) {
            Rows rows;
            err = SelectRows(how, index, from, 1, &rows);
            found = err == DbOk && !rows.empty();
            if (found)
                Serve(rows.Take(0));
            m_pagePos = -1;
        } else {
            if (hit < 0) {
                // now was taken before the rows are read. A change noticed in between makes the
                // page look stale, never newer than it is.
                err = FillPage(how, index, from, now, step && m_pagePos >= 0);
                if (err == DbOk)
                    hit = FromPage(how, from, &pos);
            }
            found = err == DbOk && hit == 1;
            m_pagePos = -1;
            if (found)
                ServeFromPage(pos);
        }
    }
    if (!found) {
        m_hasCurrent = false;
        m_ordIndex = -1;
        return m_lastError = err != DbOk ? err : int(DbKeyNotFound);
    }
    m_lastError = DbOk;
    // Keep the position in the index's order where it follows from the last one.
    const bool known = step && m_ordIndex == index && m_ordToken == now;
    // First sets position 0, Last the count less one, and a step moves a known position by one:
    // with 50 records Last gives 49 and Prev then 48. After other reads the position is unknown.
    const std::int64_t before = m_ordinal;
    m_ordIndex = -1;
    if (op == RDbRead::First) {
        m_ordIndex = index;
        m_ordinal = 0;
    } else if (step && known) {
        m_ordIndex = index;
        m_ordinal = before + (op == RDbRead::Next ? 1 : -1);
    } else if (op == RDbRead::Last && m_count >= 0 && m_countToken == now) {
        m_ordIndex = index;
        m_ordinal = m_count - 1;
    }
    m_ordToken = now;
    // length gets the full size even when the copy is shorter. A variable record above limit is
    // cut to the record length, not to limit: with record length 100 and limit 200, 300 bytes give
    // a copy of 100 and a length of 300.
    const int full = int(m_current.record.size());
    if (length)
        *length = full;
    if (record) {
        // Copied into the caller's buffer, which keeps its room from one record to the next.
        const int n = m_def.variable && full > limit ? m_def.recordLength : full;
        record->resize(n);
        std::memcpy(record->data(), m_current.record.constData(), size_t(n));
    }
    return DbOk;
}

int CRDbSqlMember::CurrentLength() { return m_hasCurrent ? int(m_current.record.size()) : 0; }

// Hands out a real copy, since the current record may be a view into a page that is replaced
// later.
int CRDbSqlMember::ReReadCurrent(QByteArray* record)
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    *record = QByteArray(m_current.record.constData(), m_current.record.size());
    return m_lastError = DbOk;
}

// The record becomes current as stored, padded or cut, with its new id. A failed insert leaves no
// current record.
int CRDbSqlMember::Add(const QByteArray& record)
{
    const QByteArray stored = Stored(record);
    Row row;
    row.record = stored;
    const int err = InsertRow(stored, Keys(stored), &row.id);
    m_lastError = err;
    Wrote();
    if (err != DbOk) {
        m_hasCurrent = false;
        return err;
    }
    Serve(row);
    return DbOk;
}

// Inside a unit no id comes back from InsertToUnit, so there is no current record afterwards;
// outside one this is a plain Add, which does leave one.
int CRDbSqlMember::AddToUnit(const QByteArray& record)
{
    if (!InUnit())
        return Add(record);
    const QByteArray stored = Stored(record);
    const int err = InsertToUnit(stored, Keys(stored));
    m_lastError = err;
    Wrote();
    m_hasCurrent = false;
    return err;
}

// Updates by id and forms the keys again, so the record may move in the index. If the row is gone
// the current record is dropped; after other errors it stays with its former bytes.
int CRDbSqlMember::RewriteCurrent(const QByteArray& record)
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    const QByteArray stored = Stored(record);
    const int err = UpdateRow(m_current.id, stored, Keys(stored));
    m_lastError = err;
    Wrote();
    if (err == DbOk) {
        m_current.record = stored;
        m_currentInPage = false;
    } else if (err == DbKeyNotFound) {
        m_hasCurrent = false;
    }
    return err;
}

// The current record is given up even when the delete fails, so the caller must read again before
// another try.
int CRDbSqlMember::DeleteCurrent()
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    const int err = DeleteRow(m_current.id);
    m_lastError = err;
    Wrote();
    m_hasCurrent = false;
    return err;
}

int CRDbSqlMember::TakeNumber(int index, const QByteArray& key, int offset, int length, int count,
                              std::int64_t* number)
{
    // Stored() pads records to at least the record length, so a field inside that length exists in
    // variable records too.
    if (index < 0 || index >= int(m_def.indexes.size()) || offset < 0 || length < 1 || length > kDbCounterDigits ||
        offset + length > m_def.recordLength || count < 1)
        return m_lastError = DbBadDefinition;
    // A counter inside a key would move its record in the index.
    for (const RDbIndexDef& idx : m_def.indexes) {
        for (const RDbSegDef& s : idx.segments) {
            // Compares half-open ranges. A counter at offset 10 with length 4 covers 10 to 13: a
            // segment starting at 13 overlaps it, one starting at 14 does not.
            if (s.offset < offset + length && offset < s.offset + s.length)
                return m_lastError = DbBadDefinition;
        }
    }
    const int err = RaiseCounter(index, key, offset, length, count, number);
    m_lastError = err;
    Wrote();
    m_hasCurrent = false;
    return err;
}

int CRDbSqlMember::HoldShared(int index, const QByteArray& key) { return Hold(index, key, false); }

int CRDbSqlMember::HoldSharedToUnit(int index, const QByteArray& key) { return Hold(index, key, true); }

// The current record and its place in the page are given up whether or not the hold succeeds; the
// page itself stays usable.
int CRDbSqlMember::Hold(int index, const QByteArray& key, bool toUnit)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return m_lastError = DbBadDefinition;
    m_hasCurrent = false;
    m_pagePos = -1;
    return m_lastError = toUnit ? HoldRowToUnit(index, key) : HoldRow(index, key);
}

// Outside a unit no lock is taken, and the result only tells whether the row exists. Inside one
// the row is locked through ReadLocked, and nothing here gives the lock back.
int CRDbSqlMember::HoldRow(int index, const QByteArray& key)
{
    if (!InUnit()) {
        Rows rows;
        const int err = SelectRows(RDbSelect::Equal, index, key, 1, &rows);
        return err != DbOk ? err : rows.empty() ? int(DbKeyNotFound) : int(DbOk);
    }
    Row row;
    return ReadLocked(RDbSelect::Equal, index, key, &row, RDbLockMode::LockWait);
}

// Reads the row under its lock, so two callers cannot raise the same old value. number gets the
// last of the numbers taken: a stored 7 with count 3 becomes 10, and the caller has 8, 9 and 10.
// On failure number is left alone.
int CRDbSqlMember::RaiseCounter(int index, const QByteArray& key, int offset, int length, int count,
                                std::int64_t* number)
{
    Row row;
    bool took = false;
    int err = ReadLocked(RDbSelect::Equal, index, key, &row, RDbLockMode::LockWait, &took);
    if (err != DbOk)
        return err;
    QByteArray bytes(row.record.constData(), row.record.size());
    const std::int64_t next = DbSql::NextCounter(bytes.constData() + offset, length, count);
    if (next < 0) {
        err = DbNoCounter;
    } else {
        const QByteArray digits = QByteArray::number(qlonglong(next));
        // The whole field is cleared first because the new text may be shorter: "007" plus 1
        // becomes "8" and two zero bytes. Digits left over would be read as part of the number
        // next time.
        std::memset(bytes.data() + offset, 0, size_t(length));
        std::memcpy(bytes.data() + offset, digits.constData(), size_t(digits.size()));
        err = UpdateRow(row.id, bytes, Keys(bytes));
        if (err == DbOk)
            *number = next;
    }
    // A lock of the caller's stays; one taken here goes with the write, or with the unit.
    if (took && !InUnit())
        UnlockRow(row.id);
    return err;
}

std::int64_t CRDbSqlMember::RecordCount()
{
    // The certain token is asked for only if the cached count looks current. It is taken before
    // counting, so a change noticed during the count makes the cached value stale. A failed count
    // returns -1 and is not cached.
    const Token now = CheckedToken(m_count >= 0 && m_countToken == CurrentToken());
    if (m_count >= 0 && m_countToken == now)
        return m_count;
    std::int64_t n = -1;
    m_lastError = CountKeys(0, nullptr, nullptr, &n);
    if (m_lastError != DbOk)
        return -1;
    m_count = n;
    m_countToken = now;
    return n;
}

std::int64_t CRDbSqlMember::IndexEntries(int index)
{
    // Every index is unique and complete: each row has one entry in each.
    if (index < 0 || index >= int(m_def.indexes.size()))
        return 0;
    return RecordCount();
}

// When low is the lowest possible key and high is the current record's, the count is that record's
// position plus one. A count of 12 is kept as position 11; after Next moves it to 12, the next
// call answers 13 without a query. An error gives 0, with the reason in m_lastError.
std::int64_t CRDbSqlMember::EstimateKeysBetween(int index, const QByteArray& low,
                                                const QByteArray& high)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return 0;
    const Token now = CurrentToken();
    const bool fromStart = std::all_of(low.begin(), low.end(), [](char c) { return c == 0; });
    if (fromStart && m_hasCurrent && m_ordIndex == index && m_ordToken == now &&
        high == FormKey(index, m_current.record))
        return m_ordinal + 1;
    std::int64_t n = 0;
    m_lastError = CountKeys(index, &low, &high, &n);
    if (m_lastError != DbOk)
        return 0;
    if (fromStart && m_hasCurrent && n > 0 && high == FormKey(index, m_current.record)) {
        m_ordIndex = index;
        m_ordinal = n - 1;
        m_ordToken = now;
    }
    return n;
}

int CRDbSqlMember::KeyAtPercent(int index, int percent, QByteArray* key)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return m_lastError = DbBadDefinition;
    const std::int64_t n = IndexEntries(index);
    if (n <= 0)
        return m_lastError = n < 0 ? m_lastError : int(DbKeyNotFound);
    // The percentage is clamped to 0 to 100 and the offset to the last row: with 200 records, 50
    // gives offset 100 and 100 gives 199 instead of 200.
    const std::int64_t offset = std::min<std::int64_t>(n - 1, n * std::clamp(percent, 0, 100) / 100);
    Rows rows;
    int err = SelectRows(RDbSelect::AtOffset, index, {}, offset, &rows);
    if (err == DbOk && rows.empty())
        err = DbKeyNotFound;
    m_lastError = err;
    if (err != DbOk)
        return err;
    // The row is kept along with its offset so that ReadAtIndexPosition can serve it without
    // another query.
    m_pctRow = rows.Take(0);
    *key = FormKey(index, m_pctRow.record);
    m_pctIndex = index;
    m_pctOffset = offset;
    return DbOk;
}

// Works once after KeyAtPercent for the same index; a write in between, or a second call, gives
// DbNoCurrent. The row's known offset becomes the position from which later steps count.
int CRDbSqlMember::ReadAtIndexPosition(int index, QByteArray* record)
{
    if (index != m_pctIndex)
        return m_lastError = DbNoCurrent;
    Serve(m_pctRow);
    m_pagePos = -1;
    m_ordIndex = index;
    m_ordinal = m_pctOffset;
    m_ordToken = CurrentToken();
    m_pctIndex = -1;
    *record = m_pctRow.record;
    return m_lastError = DbOk;
}
