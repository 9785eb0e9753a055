// PostgreSQL store of databases on the server: schemas as databases, tables as members.
#include "platform/db/PgEngine.h"

#include "platform/db/DbSqlMember.h"
#include "platform/db/PgSession.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <functional>

namespace {

// Rows of a page read ahead: a walk of the server's rows takes few round trips.
constexpr int kMaxPageRows = 2000;
constexpr const char* kTrigger = "vrno_changed";

// A record and its keys as parameters $1, $2, ...
std::vector<RPgParam> RecordParams(const QByteArray& record, const std::vector<QByteArray>& keys)
{
    std::vector<RPgParam> params{PgBytes(record)};
    for (const QByteArray& k : keys)
        params.push_back(PgBytes(k));
    return params;
}

bool IsLocalHost(const QString& host)
{
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || host == QLatin1String("localhost") ||
           host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

class CRPgFile : public CRDbFile {
public:
    CRPgFile(std::shared_ptr<CRPgSession> session, const QString& schema)
        : m_session(std::move(session)), m_schema(schema)
    {
        m_session->Listen(schema);
    }
    ~CRPgFile() override { m_session->Unlisten(m_schema); }

    int AddResource(const QString& name, const QByteArray& data) override;
    int ReadResource(const QString& name, QByteArray* data) override;
    std::unique_ptr<CRDbMember> CreateMember(const RDbMemberDef& def, int* error) override;
    std::unique_ptr<CRDbMember> OpenMember(const RDbMemberDef& def, int* error) override;

    QString Qualified(const QString& table) const
    {
        return DbSql::QuoteIdent(m_schema) + QLatin1Char('.') + DbSql::QuoteIdent(table);
    }
    const QString& Schema() const { return m_schema; }
    CRPgSession* Session() const { return m_session.get(); }
    // The function that announces a table's changes to those listening for the schema.
    QString NoticeFunction() const
    {
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                              "$f$BEGIN PERFORM pg_notify(TG_TABLE_SCHEMA, TG_TABLE_NAME); RETURN NULL; END$f$")
            .arg(Qualified(QString::fromLatin1(kTrigger)));
    }
    QString NoticeTrigger(const QString& table) const
    {
        return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                              "FOR EACH STATEMENT EXECUTE FUNCTION %3()")
            .arg(QLatin1String(kTrigger), table, Qualified(QString::fromLatin1(kTrigger)));
    }
    // Runs statements as one unit of their own unless a unit is open already.
    int InOwnUnit(const std::function<int()>& work);

private:
    std::shared_ptr<CRPgSession> m_session;
    QString m_schema;
};

class CRPgMember : public CRDbSqlMember {
public:
    CRPgMember(CRPgFile* file, const RDbMemberDef& def)
        : CRDbSqlMember(def), m_file(file), m_table(file->Qualified(QStringLiteral("t_") + def.name)),
          m_lockName(file->Schema() + QStringLiteral(".t_") + def.name),
          m_epoch(file->Session()->Epoch(file->Schema(), QStringLiteral("t_") + def.name))
    {
    }

protected:
    RDbLockMode LockMode() const override { return Session()->GetLockMode(); }
    int SelectRows(RDbSelect how, int index, const QByteArray& key, std::int64_t limit,
                   Rows* rows) override;
    int SelectById(std::int64_t id, Row* row) override;
    int LockRow(std::int64_t id, RDbLockMode mode) override { return Session()->Lock(LockOf(id), mode); }
    int LockAndSelectById(std::int64_t id, RDbLockMode mode, Row* row) override;
    static int RowById(const RPgResult& res, std::int64_t id, Row* row);
    void UnlockRow(std::int64_t id) override { Session()->Unlock(LockOf(id)); }
    bool HoldsRow(std::int64_t id) const override { return Session()->Holds(LockOf(id)); }
    bool InUnit() const override { return Session()->InUnit(); }
    int RaiseCounter(int index, const QByteArray& key, int offset, int length, int count,
                     std::int64_t* number) override;
    int HoldRow(int index, const QByteArray& key) override;
    int HoldRowToUnit(int index, const QByteArray& key) override;
    int InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                  std::int64_t* id) override;
    int InsertToUnit(const QByteArray& record, const std::vector<QByteArray>& keys) override
    {
        const int err = Session()->RunLater(DbSql::InsertOrFail(m_table, int(keys.size())), RecordParams(record, keys));
        ++*m_epoch;
        return err;
    }
    int UpdateRow(std::int64_t id, const QByteArray& record,
                  const std::vector<QByteArray>& keys) override;
    int DeleteRow(std::int64_t id) override;
    int CountKeys(int index, const QByteArray* low, const QByteArray* high,
                  std::int64_t* count) override;
    std::uint64_t ChangeToken() override
    {
        Session()->Poll();
        return *m_epoch;
    }
    std::uint64_t FreshChangeToken() override
    {
        // A notice can still be on its way when another session's commit has returned, and
        // inside a unit the server holds notices back: what is kept is trusted only after the
        // round trip that brings every notice, and never inside a unit.
        if (!Session()->CatchUp())
            ++*m_epoch;
        return *m_epoch;
    }
    int MaxPageRows() const override { return kMaxPageRows; }

private:
    CRPgSession* Session() const { return m_file->Session(); }
    CRPgSession::LockId LockOf(std::int64_t id) const
    {
        return CRPgSession::LockIdOf(DbSql::LockKey(m_lockName, id));
    }
    // A write of a row that the session does not hold locked takes the row's lock for the
    // statement (for the rest of a unit), waiting as a locked read would.
    int WriteRow(std::int64_t id, const QString& sql, std::vector<RPgParam> params);

    // The row a key named last time (a counter's, a held row's), so that the lock of its row
    // needs no look-up first.
    int RowOfKey(int index, const QByteArray& key, std::int64_t* id);
    void ForgetRowOfKey() { m_keyIndex = -1; }
    // Runs a statement on the row the key names, run telling whether it found the row there;
    // when the row the key named last time holds another key now, once more on the row it
    // names now. missing when it was not found either time.
    int OnRowOfKey(int index, const QByteArray& key, int missing, const std::function<int(std::int64_t, bool*)>& run);

    CRPgFile* m_file;
    QString m_table;
    QString m_lockName;
    std::uint64_t* m_epoch;
    int m_keyIndex = -1;
    QByteArray m_keyBytes;
    std::int64_t m_keyRowId = 0;
};

int CRPgFile::InOwnUnit(const std::function<int()>& work)
{
    const bool own = !m_session->InUnit();
    if (own)
        m_session->BeginUnit();
    int err = work();
    if (own) {
        const int end = m_session->EndUnit(err == DbOk);
        if (err == DbOk)
            err = end;
    }
    return err;
}

int CRPgFile::AddResource(const QString& name, const QByteArray& data)
{
    const int err = m_session->Run(QStringLiteral("INSERT INTO %1 (name, data) VALUES ($1, $2) ON CONFLICT (name) "
                                                  "DO UPDATE SET data = excluded.data")
                                       .arg(Qualified(QStringLiteral("sbv_resources"))),
                                   {PgText(name), PgBytes(data)}, nullptr);
    return err;
}

int CRPgFile::ReadResource(const QString& name, QByteArray* data)
{
    RPgResult res;
    const int err = m_session->Run(
        QStringLiteral("SELECT data FROM %1 WHERE name = $1").arg(Qualified(QStringLiteral("sbv_resources"))),
        {PgText(name)}, &res);
    if (err != DbOk)
        return err;
    if (PQntuples(res.get()) != 1)
        return DbKeyNotFound;
    *data = QByteArray(PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0));
    return DbOk;
}

std::unique_ptr<CRDbMember> CRPgFile::CreateMember(const RDbMemberDef& def, int* error)
{
    if (def.indexes.empty() || def.recordLength <= 0 || def.name.toUtf8().size() > 60) {
        *error = DbBadDefinition;
        return nullptr;
    }
    const QString table = Qualified(QStringLiteral("t_") + def.name);
    *error = InOwnUnit([&] {
        int err = m_session->Run(QStringLiteral("INSERT INTO %1 (name, def) VALUES ($1, $2)")
                                     .arg(Qualified(QStringLiteral("sbv_members"))),
                                 {PgText(def.name), PgBytes(DbSql::EncodeDefinition(def))}, nullptr);
        if (err == DbOk)
            err = m_session->Run(QStringLiteral("CREATE TABLE %1 (id bigserial PRIMARY KEY, %2)")
                                     .arg(table, DbSql::MemberColumns(int(def.indexes.size()), QStringLiteral("bytea"))),
                                 {}, nullptr);
        if (err == DbOk)
            err = m_session->Run(NoticeTrigger(table), {}, nullptr);
        return err;
    });
    if (*error == DbDuplicateKey)
        *error = DbFileExists;
    return *error == DbOk ? OpenMember(def, error) : nullptr;
}

std::unique_ptr<CRDbMember> CRPgFile::OpenMember(const RDbMemberDef& def, int* error)
{
    const QString table = Qualified(QStringLiteral("t_") + def.name);
    RPgResult res;
    *error = m_session->Run(
        QStringLiteral("SELECT def, EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($2) AND tgname = $3) "
                       "FROM %1 WHERE name = $1")
            .arg(Qualified(QStringLiteral("sbv_members"))),
        {PgText(def.name), PgText(table), PgText(QString::fromLatin1(kTrigger))}, &res);
    if (*error != DbOk)
        return nullptr;
    if (PQntuples(res.get()) != 1) {
        *error = DbFileMissing;
        return nullptr;
    }
    if (QByteArray(PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0)) != DbSql::EncodeDefinition(def)) {
        *error = DbBadDefinition;
        return nullptr;
    }
    // A table made before tables announced their changes gets its trigger now.
    if (PQgetvalue(res.get(), 0, 1)[0] == 0) {
        *error = InOwnUnit([&] {
            const int err = m_session->Run(NoticeFunction(), {}, nullptr);
            return err == DbOk ? m_session->Run(NoticeTrigger(table), {}, nullptr) : err;
        });
        if (*error != DbOk)
            return nullptr;
    }
    return std::make_unique<CRPgMember>(this, def);
}

int CRPgMember::SelectRows(RDbSelect how, int index, const QByteArray& key, std::int64_t limit, Rows* rows)
{
    std::vector<RPgParam> params;
    switch (how) {
    case RDbSelect::First:
    case RDbSelect::Last:
    case RDbSelect::AtOffset: params.push_back(PgInt8(limit)); break;
    case RDbSelect::Equal: params.push_back(PgBytes(key)); break;
    default:
        params.push_back(PgBytes(key));
        params.push_back(PgInt8(limit));
        break;
    }
    RPgResult res;
    const int err = Session()->Run(DbSql::Select(m_table, how, index), params, &res);
    if (err != DbOk)
        return err;
    const int n = PQntuples(res.get());
    for (int i = 0; i < n; ++i)
        rows->Add(PgReadInt8(PQgetvalue(res.get(), i, 0)), PQgetvalue(res.get(), i, 1), PQgetlength(res.get(), i, 1));
    return DbOk;
}

int CRPgMember::RowById(const RPgResult& res, std::int64_t id, Row* row)
{
    if (PQntuples(res.get()) != 1)
        return DbKeyNotFound;
    *row = Row{id, QByteArray(PQgetvalue(res.get(), 0, 1), PQgetlength(res.get(), 0, 1))};
    return DbOk;
}

int CRPgMember::SelectById(std::int64_t id, Row* row)
{
    RPgResult res;
    const int err = Session()->Run(DbSql::SelectById(m_table), {PgInt8(id)}, &res);
    return err != DbOk ? err : RowById(res, id, row);
}

int CRPgMember::LockAndSelectById(std::int64_t id, RDbLockMode mode, Row* row)
{
    RPgResult res;
    const int err = Session()->LockThenRun(LockOf(id), mode, DbSql::SelectById(m_table), {PgInt8(id)}, &res);
    return err != DbOk ? err : RowById(res, id, row);
}

int CRPgMember::InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys, std::int64_t* id)
{
    RPgResult res;
    const int err = Session()->Run(DbSql::Insert(m_table, int(keys.size())), RecordParams(record, keys), &res);
    ++*m_epoch;
    if (err != DbOk)
        return err;
    if (PQntuples(res.get()) != 1)
        return DbDuplicateKey;
    *id = PgReadInt8(PQgetvalue(res.get(), 0, 0));
    return DbOk;
}

int CRPgMember::WriteRow(std::int64_t id, const QString& sql, std::vector<RPgParam> params)
{
    QString text = sql;
    if (!HoldsRow(id)) {
        const CRPgSession::LockId lock = LockOf(id);
        const int at = int(params.size());
        params.push_back(PgInt4(lock.high));
        params.push_back(PgInt4(lock.low));
        text = QStringLiteral("WITH l AS (SELECT pg_advisory_xact_lock($%1, $%2)) ").arg(at + 1).arg(at + 2) +
               text.replace(QLatin1String(" WHERE id = "), text.startsWith(QLatin1String("DELETE"))
                                                              ? QStringLiteral(" USING l WHERE id = ")
                                                              : QStringLiteral(" FROM l WHERE id = "));
    }
    RPgResult res;
    const int err = Session()->Run(text, params, &res, true);
    ++*m_epoch;
    if (err != DbOk)
        return err;
    return qstrcmp(PQcmdTuples(res.get()), "1") == 0 ? int(DbOk) : int(DbKeyNotFound);
}

int CRPgMember::RowOfKey(int index, const QByteArray& key, std::int64_t* id)
{
    if (index == m_keyIndex && key == m_keyBytes) {
        *id = m_keyRowId;
        return DbOk;
    }
    Rows rows;
    const int err = SelectRows(RDbSelect::Equal, index, key, 1, &rows);
    if (err != DbOk)
        return err;
    if (rows.empty())
        return DbKeyNotFound;
    m_keyIndex = index;
    m_keyBytes = key;
    m_keyRowId = *id = rows.Id(0);
    return DbOk;
}

int CRPgMember::HoldRow(int index, const QByteArray& key)
{
    if (!InUnit())
        return CRDbSqlMember::HoldRow(index, key);
    // The shared form of the row's record lock, to the transaction's end: locks and writes of
    // the row wait for it, other holders do not. The row is read after the lock is granted.
    const QString sql =
        QStringLiteral("SELECT 1 FROM %1 WHERE id = $1 AND %2 = $2").arg(m_table, DbSql::KeyColumn(index));
    // (A hold of a row the key no longer names lasts to the unit's end: a shared hold cannot
    // be given back before.)
    return OnRowOfKey(index, key, DbKeyNotFound, [&](std::int64_t id, bool* found) {
        const CRPgSession::LockId lock = LockOf(id);
        std::vector<RPgStep> steps(2);
        steps[0].sql = QStringLiteral("SELECT pg_advisory_xact_lock_shared($1, $2)");
        steps[0].params = {PgInt4(lock.high), PgInt4(lock.low)};
        steps[0].guard = true;
        steps[1].sql = sql;
        steps[1].params = {PgInt8(id), PgBytes(key)};
        const int err = Session()->RunSteps(steps);
        *found = err == DbOk && PQntuples(steps[1].result.get()) == 1;
        return err;
    });
}

int CRPgMember::HoldRowToUnit(int index, const QByteArray& key)
{
    if (!InUnit())
        return HoldRow(index, key);
    std::int64_t id = 0;
    if (const int err = RowOfKey(index, key, &id); err != DbOk)
        return err;
    // Both go out with the unit's next statements. The row is looked at by a statement of its
    // own once the lock is granted, so that it sees a delete the lock waited for; a row that
    // is gone, or holds another key now, makes it divide by zero, which fails the unit (see
    // Map). No savepoint: the unit fails with it anyway.
    const CRPgSession::LockId lock = LockOf(id);
    int err = Session()->RunLater(QStringLiteral("SELECT pg_advisory_xact_lock_shared($1, $2)"),
                                  {PgInt4(lock.high), PgInt4(lock.low)});
    if (err == DbOk)
        err = Session()->RunLater(QStringLiteral("SELECT 1 / (SELECT count(*)::int FROM %1 WHERE id = $1 AND %2 = $2)")
                                      .arg(m_table, DbSql::KeyColumn(index)),
                                  {PgInt8(id), PgBytes(key)});
    // A failed unit says nothing of which key moved: the row the key named last time is tried
    // again, and HoldRow finds the row it names now.
    return err;
}

int CRPgMember::RaiseCounter(int index, const QByteArray& key, int offset, int length, int count,
                             std::int64_t* number)
{
    // One statement: the row's record lock waited for as a locked read waits (so a locked
    // read and rewrite of the row by another session cannot come between), then the digits
    // raised in place. The update works on the row as it is once the lock is granted: a
    // newer version committed meanwhile is the one the server raises.
    const QString digits = QStringLiteral("substring(t.rec FROM $5 FOR coalesce(nullif(position('\\x00'::bytea IN "
                                          "substring(t.rec FROM $5 FOR $6)), 0) - 1, $6))");
    const QString text = QStringLiteral("encode(%1, 'escape')").arg(digits);
    // NULL unless the bytes hold digits alone: nothing else is cast.
    const QString next =
        QStringLiteral("(CASE WHEN %1 ~ '^[0-9]{0,18}$' THEN (CASE WHEN %1 = '' THEN 0 ELSE %1::bigint END) + $8 END)")
            .arg(text);
    const QString sql =
        QStringLiteral("WITH l AS (SELECT pg_advisory_xact_lock($1, $2)) UPDATE %1 AS t SET rec = overlay(t.rec "
                       "PLACING substring(convert_to(%3::text, 'UTF8') || $7 FOR $6) FROM $5 FOR $6) FROM l "
                       "WHERE t.id = $3 AND t.%2 = $4 AND length(%3::text) <= $6 RETURNING %4")
            .arg(m_table, DbSql::KeyColumn(index), next, text);
    return OnRowOfKey(index, key, DbNoCounter, [&](std::int64_t id, bool* found) {
        const CRPgSession::LockId lock = LockOf(id);
        RPgResult res;
        int err = Session()->Run(sql,
                                 {PgInt4(lock.high), PgInt4(lock.low), PgInt8(id), PgBytes(key), PgInt4(offset + 1),
                                  PgInt4(length), PgBytes(QByteArray(length, '\0')), PgInt8(count)},
                                 &res, true);
        ++*m_epoch;
        *found = err == DbOk && PQntuples(res.get()) == 1;
        if (*found) {
            bool ok = false;
            *number = QByteArray(PQgetvalue(res.get(), 0, 0)).toLongLong(&ok);
            err = ok ? int(DbOk) : int(DbIoError);
        }
        return err;
    });
}

int CRPgMember::OnRowOfKey(int index, const QByteArray& key, int missing,
                           const std::function<int(std::int64_t, bool*)>& run)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::int64_t id = 0;
        if (const int err = RowOfKey(index, key, &id); err != DbOk)
            return err;
        bool found = false;
        if (const int err = run(id, &found); err != DbOk || found)
            return err;
        // The row the key named last time may hold another key now.
        ForgetRowOfKey();
        std::int64_t now = 0;
        if (const int err = RowOfKey(index, key, &now); err != DbOk)
            return err;
        if (now == id)
            return missing;
    }
    return missing;
}

int CRPgMember::UpdateRow(std::int64_t id, const QByteArray& record, const std::vector<QByteArray>& keys)
{
    std::vector<RPgParam> params = RecordParams(record, keys);
    params.push_back(PgInt8(id));
    return WriteRow(id, DbSql::Update(m_table, int(keys.size())), std::move(params));
}

int CRPgMember::DeleteRow(std::int64_t id) { return WriteRow(id, DbSql::Delete(m_table), {PgInt8(id)}); }

int CRPgMember::CountKeys(int index, const QByteArray* low, const QByteArray* high, std::int64_t* count)
{
    const bool all = !low && !high;
    std::vector<RPgParam> params;
    if (!all) {
        params.push_back(PgBytes(low ? *low : QByteArray()));
        params.push_back(PgBytes(high ? *high : QByteArray(1, '\xFF')));
    }
    RPgResult res;
    const int err = Session()->Run(all ? DbSql::CountAll(m_table) : DbSql::CountBetween(m_table, index), params, &res);
    if (err != DbOk)
        return err;
    *count = PgReadInt8(PQgetvalue(res.get(), 0, 0));
    return DbOk;
}

}  // namespace

std::unique_ptr<CRDbFile> CRPgSession::CreateFile(const QString& path, RDbOpenFlags flags, int* error)
{
    if (flags.exclusive) {
        *error = DbNotLocal;
        return nullptr;
    }
    const QString schema = PgSchemaName(path);
    auto file = std::make_unique<CRPgFile>(std::static_pointer_cast<CRPgSession>(shared_from_this()), schema);
    const QStringList ddl = {
        QStringLiteral("CREATE SCHEMA %1").arg(DbSql::QuoteIdent(schema)),
        QStringLiteral("CREATE TABLE %1 (name text PRIMARY KEY, data bytea NOT NULL)")
            .arg(file->Qualified(QStringLiteral("sbv_resources"))),
        QStringLiteral("CREATE TABLE %1 (name text PRIMARY KEY, def bytea NOT NULL)")
            .arg(file->Qualified(QStringLiteral("sbv_members"))),
        file->NoticeFunction(),
    };
    *error = file->InOwnUnit([&] {
        int err = DbOk;
        for (const QString& sql : ddl) {
            if ((err = Run(sql, {}, nullptr)) != DbOk)
                break;
        }
        return err;
    });
    return *error == DbOk ? std::move(file) : nullptr;
}

std::unique_ptr<CRDbFile> CRPgSession::OpenFile(const QString& path, RDbOpenFlags flags, int* error)
{
    if (flags.exclusive) {
        *error = DbNotLocal;
        return nullptr;
    }
    const QString schema = PgSchemaName(path);
    RPgResult res;
    *error = Run(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {PgText(schema)}, &res);
    if (*error != DbOk)
        return nullptr;
    if (PQntuples(res.get()) != 1) {
        *error = DbFileMissing;
        return nullptr;
    }
    return std::make_unique<CRPgFile>(std::static_pointer_cast<CRPgSession>(shared_from_this()), schema);
}

QString PgSchemaName(const QString& path)
{
    QString base = QFileInfo(path).completeBaseName().toLower();
    for (QChar& c : base) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            c = QLatin1Char('_');
    }
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("vrno_") + base.left(40) + QLatin1Char('_') + QString::fromLatin1(hash);
}

namespace {

// Every value is its own parameter: nothing from the login is parsed as connection text.
RPgConnInfo PgConnInfo(const RDbLogin& login)
{
    RPgConnInfo info;
    auto add = [&](const char* k, const QString& v) {
        info.keys.emplace_back(k);
        info.values.push_back(v.toUtf8());
    };
    if (!login.host.isEmpty())
        add("host", login.host);
    if (login.port > 0)
        add("port", QString::number(login.port));
    add("dbname", login.database.isEmpty() ? QStringLiteral("postgres") : login.database);
    if (!login.user.isEmpty())
        add("user", login.user);
    if (!login.password.isEmpty())
        add("password", login.password);
    add("sslmode", IsLocalHost(login.host) ? QStringLiteral("prefer") : QStringLiteral("require"));
    add("connect_timeout", QStringLiteral("10"));
    add("application_name", QStringLiteral("Veltrano"));
    add("client_encoding", QStringLiteral("UTF8"));
    // A wait for another session's record lock ends as in every store.
    add("options", QStringLiteral("-c lock_timeout=%1").arg(kDbLockWaitMs));
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("30"));
    add("keepalives_interval", QStringLiteral("10"));
    add("keepalives_count", QStringLiteral("3"));
    return info;
}

}  // namespace

std::shared_ptr<CRDbSession> StartPgSession(const RDbLogin& login, int* error, QString* detail)
{
    return StartPgSession(PgConnInfo(login), error, detail);
}

int PgMakeDatabase(const RDbLogin& login, bool* made, QString* detail)
{
    *made = false;
    RDbLogin admin = login;
    admin.database = QStringLiteral("postgres");
    const RPgConnInfo info = PgConnInfo(admin);
    const auto [keys, values] = info.Arrays();
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    const std::unique_ptr<PGconn, void (*)(PGconn*)> owned(conn, PQfinish);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        *detail = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
        return DbNoRequest;
    }
    const QByteArray name = login.database.toUtf8();
    const char* params[] = {name.constData()};
    RPgResult found(PQexecParams(conn, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, params, nullptr,
                                 nullptr, 0));
    if (PQresultStatus(found.get()) != PGRES_TUPLES_OK) {
        *detail = QString::fromUtf8(PQresultErrorMessage(found.get())).trimmed();
        return DbIoError;
    }
    if (PQntuples(found.get()) == 1)
        return DbOk;
    // CREATE DATABASE takes no parameters: the name goes in as a quoted identifier.
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1").arg(DbSql::QuoteIdent(login.database)).toUtf8();
    RPgResult res(PQexec(conn, sql.constData()));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
        *detail = QString::fromUtf8(PQresultErrorMessage(res.get())).trimmed();
        return DbIoError;
    }
    *made = true;
    return DbOk;
}

std::shared_ptr<CRDbSession> StartPgSession(const RPgConnInfo& info, int* error, QString* detail)
{
    const auto [keys, values] = info.Arrays();
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        QString text = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
        // The server answered but wants a password, or refused the one given: the login is
        // wrong, not the server away.
        const bool refused = conn && (PQconnectionNeedsPassword(conn) ||
                                      (PQconnectionUsedPassword(conn) &&
                                       text.contains(QLatin1String("authentication failed"))));
        if (detail)
            *detail = std::move(text);
        PQfinish(conn);
        *error = refused ? DbBadLogin : DbNoRequest;
        return nullptr;
    }
    *error = DbOk;
    return std::make_shared<CRPgSession>(conn, info);
}
