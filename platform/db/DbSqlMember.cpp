// Current record, key forming and cached counts of SQL-backed members.
#include "platform/db/DbSqlMember.h"

#include "platform/db/DbKey.h"

#include <algorithm>

CRDbFile::~CRDbFile() = default;
CRDbSession::~CRDbSession() = default;

CRDbMember::CRDbMember(const RDbMemberDef& def) : m_def(def) {}

CRDbMember::~CRDbMember() = default;

QByteArray CRDbMember::FormKey(int index, const QByteArray& record) const
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return {};
    return DbFormKey(m_def.indexes[size_t(index)], record);
}

namespace DbSql {

QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString KeyColumn(int index) { return QStringLiteral("k%1").arg(index); }

QString Select(const QString& table, RDbSelect how, int index)
{
    const QString k = KeyColumn(index);
    QString sql = QStringLiteral("SELECT id, rec FROM ") + table;
    switch (how) {
    case RDbSelect::Equal: sql += QStringLiteral(" WHERE %1 = $1").arg(k); break;
    case RDbSelect::GreaterEq:
        sql += QStringLiteral(" WHERE %1 >= $1 ORDER BY %1 LIMIT 1").arg(k);
        break;
    case RDbSelect::Greater: sql += QStringLiteral(" WHERE %1 > $1 ORDER BY %1 LIMIT 1").arg(k); break;
    case RDbSelect::Less:
        sql += QStringLiteral(" WHERE %1 < $1 ORDER BY %1 DESC LIMIT 1").arg(k);
        break;
    case RDbSelect::First: sql += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(k); break;
    case RDbSelect::Last: sql += QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(k); break;
    case RDbSelect::AtOffset: sql += QStringLiteral(" ORDER BY %1 LIMIT 1 OFFSET $1").arg(k); break;
    }
    return sql;
}

QString Insert(const QString& table, int indexCount)
{
    QString cols = QStringLiteral("rec");
    QString vals = QStringLiteral("$1");
    for (int i = 0; i < indexCount; ++i) {
        cols += QStringLiteral(", ") + KeyColumn(i);
        vals += QStringLiteral(", $%1").arg(i + 2);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id").arg(table, cols, vals);
}

QString Update(const QString& table, int indexCount)
{
    QString sets = QStringLiteral("rec = $1");
    for (int i = 0; i < indexCount; ++i)
        sets += QStringLiteral(", %1 = $%2").arg(KeyColumn(i)).arg(i + 2);
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = $%3").arg(table, sets).arg(indexCount + 2);
}

QString Delete(const QString& table) { return QStringLiteral("DELETE FROM %1 WHERE id = $1").arg(table); }

QString CountAll(const QString& table) { return QStringLiteral("SELECT count(*) FROM %1").arg(table); }

QString CountBetween(const QString& table, int index)
{
    return QStringLiteral("SELECT count(*) FROM %1 WHERE %2 BETWEEN $1 AND $2")
        .arg(table, KeyColumn(index));
}

QString MemberColumns(int indexCount, const QString& bytesType)
{
    QString cols = QStringLiteral("rec %1 NOT NULL").arg(bytesType);
    for (int i = 0; i < indexCount; ++i)
        cols += QStringLiteral(", %1 %2 NOT NULL UNIQUE").arg(KeyColumn(i), bytesType);
    return cols;
}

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

}  // namespace DbSql

CRDbSqlMember::CRDbSqlMember(const RDbMemberDef& def) : CRDbMember(def) {}

CRDbSqlMember::~CRDbSqlMember() = default;

CRDbSqlMember::Token CRDbSqlMember::CurrentToken() { return Token{ChangeToken(), m_ownWrites}; }

void CRDbSqlMember::Wrote()
{
    ++m_ownWrites;
    m_pctIndex = -1;
}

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

std::vector<QByteArray> CRDbSqlMember::Keys(const QByteArray& record) const
{
    std::vector<QByteArray> keys;
    keys.reserve(m_def.indexes.size());
    for (const RDbIndexDef& idx : m_def.indexes)
        keys.push_back(DbFormKey(idx, record));
    return keys;
}

int CRDbSqlMember::Read(RDbRead op, int index, const QByteArray& key, int limit,
                        QByteArray* record, int* length)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return m_lastError = DbBadDefinition;
    RDbSelect how = RDbSelect::Equal;
    QByteArray from = key;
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
        from = FormKey(index, m_current.record);
        break;
    }
    Row row;
    const int err = SelectRow(how, index, from, 0, &row);
    m_lastError = err;
    if (err != DbOk) {
        m_hasCurrent = false;
        m_ordIndex = -1;
        return err;
    }
    // Keep the position in the index's order where it follows from the last one.
    const bool walk = op != RDbRead::Equal && op != RDbRead::GreaterEq && op != RDbRead::Greater;
    const Token now = walk ? CurrentToken() : Token{};
    const bool known = walk && m_ordIndex == index && m_ordToken == now;
    const std::int64_t before = m_ordinal;
    m_ordIndex = -1;
    if (op == RDbRead::First) {
        m_ordIndex = index;
        m_ordinal = 0;
    } else if ((op == RDbRead::Next || op == RDbRead::Prev) && known) {
        m_ordIndex = index;
        m_ordinal = before + (op == RDbRead::Next ? 1 : -1);
    } else if (op == RDbRead::Last && m_count >= 0 && m_countToken == now) {
        m_ordIndex = index;
        m_ordinal = m_count - 1;
    }
    m_ordToken = now;
    m_current = std::move(row);
    m_hasCurrent = true;
    const int full = int(m_current.record.size());
    if (length)
        *length = full;
    if (record) {
        if (m_def.variable && full > limit)
            *record = m_current.record.left(m_def.recordLength);
        else
            *record = m_current.record;
    }
    return DbOk;
}

int CRDbSqlMember::CurrentLength() { return m_hasCurrent ? int(m_current.record.size()) : 0; }

int CRDbSqlMember::ReReadCurrent(QByteArray* record)
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    *record = m_current.record;
    return m_lastError = DbOk;
}

int CRDbSqlMember::Add(const QByteArray& record)
{
    const QByteArray stored = Stored(record);
    Row row;
    row.record = stored;
    const int err = InsertRow(stored, Keys(stored), &row.id);
    m_lastError = err;
    Wrote();
    m_ordIndex = -1;
    if (err != DbOk) {
        m_hasCurrent = false;
        return err;
    }
    m_current = std::move(row);
    m_hasCurrent = true;
    return DbOk;
}

int CRDbSqlMember::RewriteCurrent(const QByteArray& record)
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    const QByteArray stored = Stored(record);
    const int err = UpdateRow(m_current.id, stored, Keys(stored));
    m_lastError = err;
    Wrote();
    m_ordIndex = -1;
    if (err == DbOk)
        m_current.record = stored;
    else if (err == DbKeyNotFound)
        m_hasCurrent = false;
    return err;
}

int CRDbSqlMember::DeleteCurrent()
{
    if (!m_hasCurrent)
        return m_lastError = DbNoCurrent;
    const int err = DeleteRow(m_current.id);
    m_lastError = err;
    Wrote();
    m_ordIndex = -1;
    m_hasCurrent = false;
    return err;
}

std::int64_t CRDbSqlMember::RecordCount()
{
    const Token now = CurrentToken();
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

std::int64_t CRDbSqlMember::EstimateKeysBetween(int index, const QByteArray& low,
                                                const QByteArray& high)
{
    if (index < 0 || index >= int(m_def.indexes.size()))
        return 0;
    const bool fromStart = std::all_of(low.begin(), low.end(), [](char c) { return c == 0; });
    if (fromStart && m_hasCurrent && m_ordIndex == index && m_ordToken == CurrentToken() &&
        high == FormKey(index, m_current.record))
        return m_ordinal + 1;
    std::int64_t n = 0;
    m_lastError = CountKeys(index, &low, &high, &n);
    if (m_lastError != DbOk)
        return 0;
    if (fromStart && m_hasCurrent && n > 0 && high == FormKey(index, m_current.record)) {
        m_ordIndex = index;
        m_ordinal = n - 1;
        m_ordToken = CurrentToken();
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
    const std::int64_t offset = std::min<std::int64_t>(n - 1, n * std::clamp(percent, 0, 100) / 100);
    Row row;
    const int err = SelectRow(RDbSelect::AtOffset, index, {}, offset, &row);
    m_lastError = err;
    if (err != DbOk)
        return err;
    *key = FormKey(index, row.record);
    m_pctIndex = index;
    m_pctOffset = offset;
    m_pctRow = std::move(row);
    return DbOk;
}

int CRDbSqlMember::ReadAtIndexPosition(int index, QByteArray* record)
{
    if (index != m_pctIndex)
        return m_lastError = DbNoCurrent;
    m_current = m_pctRow;
    m_hasCurrent = true;
    m_ordIndex = index;
    m_ordinal = m_pctOffset;
    m_ordToken = CurrentToken();
    m_pctIndex = -1;
    *record = m_current.record;
    return m_lastError = DbOk;
}
