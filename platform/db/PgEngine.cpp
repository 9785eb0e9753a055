// PostgreSQL store of databases on the server.
#include "platform/db/PgEngine.h"

#include "platform/db/DbSqlMember.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <libpq-fe.h>

#include <chrono>
#include <memory>

namespace {

constexpr Oid kOidBytea = 17;
constexpr Oid kOidInt8 = 20;
constexpr Oid kOidText = 25;

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using RPgResult = std::unique_ptr<PGresult, ResultFree>;

struct RPgParam {
    QByteArray data;
    Oid type = kOidBytea;
    int format = 1;  // binary
};

RPgParam Bytes(const QByteArray& b) { return {b, kOidBytea, 1}; }
RPgParam Text(const QString& s) { return {s.toUtf8(), kOidText, 0}; }
RPgParam Int8(std::int64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i) {
        b[i] = char(v & 0xFF);
        v >>= 8;
    }
    return {b, kOidInt8, 1};
}

// A record and its keys as parameters $1, $2, ...
std::vector<RPgParam> RecordParams(const QByteArray& record, const std::vector<QByteArray>& keys)
{
    std::vector<RPgParam> params{Bytes(record)};
    for (const QByteArray& k : keys)
        params.push_back(Bytes(k));
    return params;
}

std::int64_t ReadInt8(const char* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | std::uint8_t(p[i]);
    return std::int64_t(v);
}

bool IsLocalHost(const QString& host)
{
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || host == QLatin1String("localhost") ||
           host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

void IgnoreNotice(void*, const char*) {}

class CRPgSession : public CRDbSession {
public:
    explicit CRPgSession(PGconn* conn) : m_conn(conn) {}
    ~CRPgSession() override
    {
        if (m_inTx)
            EndTransaction();
        PQfinish(m_conn);
    }

    bool IsServer() const override { return true; }
    std::unique_ptr<CRDbFile> CreateFile(const QString& path, RDbOpenFlags flags, int* error) override;
    std::unique_ptr<CRDbFile> OpenFile(const QString& path, RDbOpenFlags flags, int* error) override;
    int SetLockMode(RDbLockMode mode) override
    {
        m_mode = mode;
        return mode == RDbLockMode::Free ? EndTransaction() : int(DbOk);
    }
    void Rollback() override
    {
        m_mode = RDbLockMode::Free;
        Abandon();
    }
    RDbLockMode GetLockMode() const override { return m_mode; }
    int DetailCode() const override { return -1; }
    QString LastErrorText() const override { return m_text; }

    // Runs one statement. A write, or any statement while locks or writes are held, runs
    // under a savepoint so that its failure never throws away the transaction's locks.
    int Run(const QString& sql, const std::vector<RPgParam>& params, bool write, RPgResult* out);
    int BeginLocks();
    void AfterLockedRead(bool found);
    int EndTransaction();
    bool HoldsTransaction() const { return m_inTx; }
    // Rolls back a transaction whose work failed.
    void Abandon();

private:
    RPgResult Exec(const QString& sql, const std::vector<RPgParam>& params);
    int Simple(const char* sql);
    int Map(const PGresult* res);

    PGconn* m_conn;
    RDbLockMode m_mode = RDbLockMode::Free;
    bool m_inTx = false;
    int m_lockedRows = 0;
    int m_pendingWrites = 0;
    bool m_broken = false;
    QString m_text;
};

class CRPgFile : public CRDbFile {
public:
    CRPgFile(std::shared_ptr<CRPgSession> session, const QString& schema)
        : m_session(std::move(session)), m_schema(schema)
    {
    }

    int AddResource(const QString& name, const QByteArray& data) override;
    int ReadResource(const QString& name, QByteArray* data) override;
    std::unique_ptr<CRDbMember> CreateMember(const RDbMemberDef& def, int* error) override;
    std::unique_ptr<CRDbMember> OpenMember(const RDbMemberDef& def, int* error) override;

    QString Qualified(const QString& table) const
    {
        return DbSql::QuoteIdent(m_schema) + QLatin1Char('.') + DbSql::QuoteIdent(table);
    }
    CRPgSession* Session() const { return m_session.get(); }

private:
    std::shared_ptr<CRPgSession> m_session;
    QString m_schema;
};

class CRPgMember : public CRDbSqlMember {
public:
    CRPgMember(CRPgFile* file, const RDbMemberDef& def)
        : CRDbSqlMember(def), m_file(file), m_table(file->Qualified(QStringLiteral("t_") + def.name))
    {
    }

protected:
    int SelectRow(RDbSelect how, int index, const QByteArray& key, std::int64_t offset,
                  Row* row) override;
    int InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                  std::int64_t* id) override;
    int UpdateRow(std::int64_t id, const QByteArray& record,
                  const std::vector<QByteArray>& keys) override;
    int DeleteRow(std::int64_t id) override;
    int CountKeys(int index, const QByteArray* low, const QByteArray* high,
                  std::int64_t* count) override;
    // Others' changes cannot be seen cheaply on the server: cached counts last a second.
    std::uint64_t ChangeToken() override
    {
        using namespace std::chrono;
        return std::uint64_t(duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
    }

private:
    CRPgSession* Session() const { return m_file->Session(); }

    CRPgFile* m_file;
    QString m_table;
};

RPgResult CRPgSession::Exec(const QString& sql, const std::vector<RPgParam>& params)
{
    const QByteArray text = sql.toUtf8();
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const RPgParam& p : params) {
        types.push_back(p.type);
        values.push_back(p.data.constData());
        lengths.push_back(int(p.data.size()));
        formats.push_back(p.format);
    }
    return RPgResult(PQexecParams(m_conn, text.constData(), int(params.size()), types.data(),
                                  values.data(), lengths.data(), formats.data(), 1));
}

int CRPgSession::Map(const PGresult* res)
{
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return DbOk;
    m_text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    if (PQstatus(m_conn) == CONNECTION_BAD)
        m_broken = true;
    if (code.startsWith("57P")) {
        m_broken = true;
        return DbShutdown;
    }
    if (m_broken || code.startsWith("08"))
        return DbServerGone;
    if (code == "23505")
        return DbDuplicateKey;
    if (code == "55P03" || code == "40P01" || code == "40001")
        return DbLocked;
    if (code == "3F000" || code == "42P01")
        return DbFileMissing;
    if (code == "42P06" || code == "42P07")
        return DbFileExists;
    return DbIoError;
}

int CRPgSession::Simple(const char* sql)
{
    RPgResult res(PQexec(m_conn, sql));
    return Map(res.get());
}

int CRPgSession::Run(const QString& sql, const std::vector<RPgParam>& params, bool write, RPgResult* out)
{
    if (m_broken)
        return DbServerGone;
    const bool guard = m_inTx && (write || m_lockedRows + m_pendingWrites > 0);
    int err = DbOk;
    if (guard && (err = Simple("SAVEPOINT vrno_stmt")) != DbOk)
        return err;
    RPgResult res = Exec(sql, params);
    err = Map(res.get());
    if (guard && !m_broken) {
        const int after = Simple(err == DbOk ? "RELEASE SAVEPOINT vrno_stmt"
                                             : "ROLLBACK TO SAVEPOINT vrno_stmt");
        if (err == DbOk)
            err = after;
    } else if (err != DbOk && m_inTx) {
        // Nothing was held yet: the failed statement ended the transaction's use.
        Abandon();
    }
    if (err == DbOk && write && m_inTx)
        ++m_pendingWrites;
    if (out)
        *out = std::move(res);
    return err;
}

int CRPgSession::BeginLocks()
{
    if (m_broken)
        return DbServerGone;
    if (m_inTx)
        return DbOk;
    const int err = Simple("BEGIN");
    if (err == DbOk) {
        m_inTx = true;
        m_lockedRows = m_pendingWrites = 0;
    }
    return err;
}

void CRPgSession::AfterLockedRead(bool found)
{
    if (found)
        ++m_lockedRows;
    else if (m_inTx && m_lockedRows == 0 && m_pendingWrites == 0)
        EndTransaction();
}

int CRPgSession::EndTransaction()
{
    if (!m_inTx)
        return DbOk;
    m_inTx = false;
    const bool wrote = m_pendingWrites > 0;
    m_lockedRows = m_pendingWrites = 0;
    if (m_broken)
        return wrote ? int(DbServerGone) : int(DbOk);
    RPgResult res(PQexec(m_conn, "COMMIT"));
    const int err = Map(res.get());
    if (err != DbOk)
        return err;
    // A transaction the server had aborted answers COMMIT with ROLLBACK: its writes are gone.
    if (qstrcmp(PQcmdStatus(res.get()), "COMMIT") != 0) {
        m_text = QStringLiteral("transaction rolled back");
        return DbIoError;
    }
    return DbOk;
}

void CRPgSession::Abandon()
{
    if (!m_inTx)
        return;
    if (!m_broken)
        Simple("ROLLBACK");
    m_inTx = false;
    m_lockedRows = m_pendingWrites = 0;
}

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
    };
    const bool ownTx = !m_inTx;
    if (ownTx && (*error = BeginLocks()) != DbOk)
        return nullptr;
    for (const QString& sql : ddl) {
        if ((*error = Run(sql, {}, true, nullptr)) != DbOk)
            break;
    }
    if (ownTx) {
        if (*error == DbOk)
            *error = EndTransaction();
        else
            Abandon();
    }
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
    *error = Run(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {Text(schema)}, false, &res);
    if (*error != DbOk)
        return nullptr;
    if (PQntuples(res.get()) != 1) {
        *error = DbFileMissing;
        return nullptr;
    }
    return std::make_unique<CRPgFile>(std::static_pointer_cast<CRPgSession>(shared_from_this()), schema);
}

int CRPgFile::AddResource(const QString& name, const QByteArray& data)
{
    return m_session->Run(QStringLiteral("INSERT INTO %1 (name, data) VALUES ($1, $2) ON CONFLICT (name) "
                                         "DO UPDATE SET data = excluded.data")
                              .arg(Qualified(QStringLiteral("sbv_resources"))),
                          {Text(name), Bytes(data)}, true, nullptr);
}

int CRPgFile::ReadResource(const QString& name, QByteArray* data)
{
    RPgResult res;
    const int err = m_session->Run(
        QStringLiteral("SELECT data FROM %1 WHERE name = $1").arg(Qualified(QStringLiteral("sbv_resources"))),
        {Text(name)}, false, &res);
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
    const bool ownTx = !m_session->HoldsTransaction();
    if (ownTx && (*error = m_session->BeginLocks()) != DbOk)
        return nullptr;
    *error = m_session->Run(QStringLiteral("INSERT INTO %1 (name, def) VALUES ($1, $2)")
                                .arg(Qualified(QStringLiteral("sbv_members"))),
                            {Text(def.name), Bytes(DbSql::EncodeDefinition(def))}, true, nullptr);
    if (*error == DbOk)
        *error = m_session->Run(QStringLiteral("CREATE TABLE %1 (id bigserial PRIMARY KEY, %2)")
                                    .arg(Qualified(QStringLiteral("t_") + def.name),
                                         DbSql::MemberColumns(int(def.indexes.size()), QStringLiteral("bytea"))),
                                {}, true, nullptr);
    if (*error == DbDuplicateKey)
        *error = DbFileExists;
    if (ownTx) {
        if (*error == DbOk)
            *error = m_session->EndTransaction();
        else
            m_session->Abandon();
    }
    return *error == DbOk ? OpenMember(def, error) : nullptr;
}

std::unique_ptr<CRDbMember> CRPgFile::OpenMember(const RDbMemberDef& def, int* error)
{
    RPgResult res;
    *error = m_session->Run(
        QStringLiteral("SELECT def FROM %1 WHERE name = $1").arg(Qualified(QStringLiteral("sbv_members"))),
        {Text(def.name)}, false, &res);
    if (*error != DbOk)
        return nullptr;
    if (PQntuples(res.get()) != 1) {
        *error = DbFileMissing;
        return nullptr;
    }
    if (QByteArray(PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0)) !=
        DbSql::EncodeDefinition(def)) {
        *error = DbBadDefinition;
        return nullptr;
    }
    return std::make_unique<CRPgMember>(this, def);
}

int CRPgMember::SelectRow(RDbSelect how, int index, const QByteArray& key, std::int64_t offset, Row* row)
{
    QString sql = DbSql::Select(m_table, how, index);
    const RDbLockMode mode = how == RDbSelect::AtOffset ? RDbLockMode::Free : Session()->GetLockMode();
    std::vector<RPgParam> params;
    if (how == RDbSelect::AtOffset)
        params.push_back(Int8(offset));
    else if (how != RDbSelect::First && how != RDbSelect::Last)
        params.push_back(Bytes(key));
    if (mode != RDbLockMode::Free) {
        const int err = Session()->BeginLocks();
        if (err != DbOk)
            return err;
        sql += mode == RDbLockMode::Lock ? QStringLiteral(" FOR UPDATE NOWAIT") : QStringLiteral(" FOR UPDATE");
    }
    RPgResult res;
    int err = Session()->Run(sql, params, false, &res);
    const bool found = err == DbOk && PQntuples(res.get()) == 1;
    if (found) {
        row->id = ReadInt8(PQgetvalue(res.get(), 0, 0));
        row->record = QByteArray(PQgetvalue(res.get(), 0, 1), PQgetlength(res.get(), 0, 1));
    } else if (err == DbOk) {
        err = DbKeyNotFound;
    }
    if (mode != RDbLockMode::Free)
        Session()->AfterLockedRead(found);
    return err;
}

int CRPgMember::InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys, std::int64_t* id)
{
    RPgResult res;
    const int err = Session()->Run(DbSql::Insert(m_table, int(keys.size())), RecordParams(record, keys), true, &res);
    if (err == DbOk && PQntuples(res.get()) == 1)
        *id = ReadInt8(PQgetvalue(res.get(), 0, 0));
    return err;
}

int CRPgMember::UpdateRow(std::int64_t id, const QByteArray& record, const std::vector<QByteArray>& keys)
{
    std::vector<RPgParam> params = RecordParams(record, keys);
    params.push_back(Int8(id));
    RPgResult res;
    const int err = Session()->Run(DbSql::Update(m_table, int(keys.size())), params, true, &res);
    if (err != DbOk)
        return err;
    return qstrcmp(PQcmdTuples(res.get()), "1") == 0 ? int(DbOk) : int(DbKeyNotFound);
}

int CRPgMember::DeleteRow(std::int64_t id)
{
    RPgResult res;
    const int err = Session()->Run(DbSql::Delete(m_table), {Int8(id)}, true, &res);
    if (err != DbOk)
        return err;
    return qstrcmp(PQcmdTuples(res.get()), "1") == 0 ? int(DbOk) : int(DbKeyNotFound);
}

int CRPgMember::CountKeys(int index, const QByteArray* low, const QByteArray* high, std::int64_t* count)
{
    const bool all = !low && !high;
    std::vector<RPgParam> params;
    if (!all) {
        params.push_back(Bytes(low ? *low : QByteArray()));
        params.push_back(Bytes(high ? *high : QByteArray(1, '\xFF')));
    }
    RPgResult res;
    const int err = Session()->Run(all ? DbSql::CountAll(m_table) : DbSql::CountBetween(m_table, index),
                                   params, false, &res);
    if (err != DbOk)
        return err;
    *count = ReadInt8(PQgetvalue(res.get(), 0, 0));
    return DbOk;
}

}  // namespace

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

std::shared_ptr<CRDbSession> StartPgSession(const RDbLogin& login, int* error, QString* detail)
{
    // Every value is its own parameter: nothing from the login is parsed as connection text.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char* k, const QString& v) {
        keys.emplace_back(k);
        values.push_back(v.toUtf8());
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
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("30"));
    add("keepalives_interval", QStringLiteral("10"));
    add("keepalives_count", QStringLiteral("3"));
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        if (detail)
            *detail = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
        PQfinish(conn);
        *error = DbNoRequest;
        return nullptr;
    }
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    *error = DbOk;
    return std::make_shared<CRPgSession>(conn);
}
