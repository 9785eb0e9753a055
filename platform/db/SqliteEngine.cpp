// SQLite store of local databases.
#include "platform/db/SqliteEngine.h"

#include "platform/db/DbSqlMember.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace {

// How long a write or a waiting lock may wait for another process that holds the file.
constexpr int kWaitMs = 60000;
// A lock without waiting still rides over another process's short write.
constexpr int kNoWaitMs = 2000;
constexpr const char* kResources = "sbv_resources";
constexpr const char* kMembers = "sbv_members";

class CRSqliteSession;

// A prepared statement that is always reset after use, so no read snapshot outlives a call.
class CRStmt {
public:
    CRStmt() = default;
    ~CRStmt() { sqlite3_finalize(m_stmt); }
    CRStmt(const CRStmt&) = delete;
    CRStmt& operator=(const CRStmt&) = delete;

    int Prepare(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        return sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                  &m_stmt, nullptr);
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class CRStmtUse {
public:
    explicit CRStmtUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~CRStmtUse()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    CRStmtUse(const CRStmtUse&) = delete;
    CRStmtUse& operator=(const CRStmtUse&) = delete;

    void Blob(int i, const QByteArray& b)
    {
        sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Text(int i, const QString& s)
    {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    // A record and its keys as parameters 1, 2, ...
    void Record(const QByteArray& record, const std::vector<QByteArray>& keys)
    {
        Blob(1, record);
        for (size_t i = 0; i < keys.size(); ++i)
            Blob(int(i) + 2, keys[i]);
    }
    int Step() { return sqlite3_step(m_stmt); }
    QByteArray ColumnBlob(int c) const
    {
        const void* p = sqlite3_column_blob(m_stmt, c);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, c));
    }
    std::int64_t ColumnInt(int c) const { return sqlite3_column_int64(m_stmt, c); }

private:
    sqlite3_stmt* m_stmt;
};

int MapSqlite(int rc)
{
    switch (rc) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return DbOk;
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return DbDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbLocked;
    case SQLITE_CANTOPEN: return DbFileMissing;
    default: break;
    }
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        return DbLocked;
    return DbIoError;
}

class CRSqliteFile : public CRDbFile {
public:
    CRSqliteFile(std::shared_ptr<CRSqliteSession> session, sqlite3* db);
    ~CRSqliteFile() override;

    int AddResource(const QString& name, const QByteArray& data) override;
    int ReadResource(const QString& name, QByteArray* data) override;
    std::unique_ptr<CRDbMember> CreateMember(const RDbMemberDef& def, int* error) override;
    std::unique_ptr<CRDbMember> OpenMember(const RDbMemberDef& def, int* error) override;

    sqlite3* Db() const { return m_db; }
    int Fail(int rc);
    int Exec(const char* sql);
    // Before a read in a lock mode: the transaction that holds the locks.
    int BeginLocks(RDbLockMode mode);
    // After a locked read: a transaction that holds nothing is ended at once.
    void AfterLockedRead(bool found);
    // After a write: outside a transaction it has committed on its own.
    void AfterWrite(bool done);
    RDbLockMode LockModeOf() const;
    int EndTransaction();
    void RollbackTransaction();
    std::uint64_t DataVersion();
    int Initialise(bool created, RDbOpenFlags flags);

private:
    std::shared_ptr<CRSqliteSession> m_session;
    sqlite3* m_db;
    bool m_inTx = false;
    int m_lockedRows = 0;
    int m_pendingWrites = 0;
    CRStmt m_readRes;
    CRStmt m_addRes;
};

class CRSqliteMember : public CRDbSqlMember {
public:
    CRSqliteMember(CRSqliteFile* file, const RDbMemberDef& def);

    int Prepare();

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
    std::uint64_t ChangeToken() override { return m_file->DataVersion(); }

private:
    // Statements are prepared once per member; the key names the statement without its text.
    enum StmtKind : int { KindInsert = 16, KindUpdate, KindDelete, KindCountAll, KindCountBetween };
    sqlite3_stmt* Stmt(int kind, int index);
    QString StmtText(int kind, int index) const;

    CRSqliteFile* m_file;
    QString m_table;
    std::map<int, std::unique_ptr<CRStmt>> m_stmts;
};

class CRSqliteSession : public CRDbSession {
public:
    ~CRSqliteSession() override = default;

    bool IsServer() const override { return false; }
    std::unique_ptr<CRDbFile> CreateFile(const QString& path, RDbOpenFlags flags, int* error) override;
    std::unique_ptr<CRDbFile> OpenFile(const QString& path, RDbOpenFlags flags, int* error) override;
    int SetLockMode(RDbLockMode mode) override;
    void Rollback() override;
    RDbLockMode GetLockMode() const override { return m_mode; }
    int DetailCode() const override { return m_detail; }
    QString LastErrorText() const override { return m_text; }

    void Register(CRSqliteFile* f) { m_files.push_back(f); }
    void Unregister(CRSqliteFile* f) { m_files.erase(std::remove(m_files.begin(), m_files.end(), f), m_files.end()); }
    void SetFailure(int detail, const QString& text)
    {
        m_detail = detail;
        m_text = text;
    }

private:
    std::unique_ptr<CRDbFile> Open(const QString& path, bool create, RDbOpenFlags flags, int* error);

    RDbLockMode m_mode = RDbLockMode::Free;
    std::vector<CRSqliteFile*> m_files;
    int m_detail = -1;
    QString m_text;
};

CRSqliteFile::CRSqliteFile(std::shared_ptr<CRSqliteSession> session, sqlite3* db)
    : m_session(std::move(session)), m_db(db)
{
    m_session->Register(this);
}

CRSqliteFile::~CRSqliteFile()
{
    if (m_inTx)
        EndTransaction();
    m_session->Unregister(this);
    // The connection closes once the last statement is finalised, members' included.
    sqlite3_close_v2(m_db);
}

int CRSqliteFile::Fail(int rc)
{
    m_session->SetFailure(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    return MapSqlite(rc);
}

int CRSqliteFile::Exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? int(DbOk) : Fail(rc);
}

int CRSqliteFile::Initialise(bool created, RDbOpenFlags flags)
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kWaitMs);
    int err = DbOk;
    if (flags.exclusive) {
        // Out of WAL mode and holding the file: nobody else can read or write it now.
        if ((err = Exec("PRAGMA locking_mode=EXCLUSIVE")) != DbOk)
            return err;
        sqlite3_busy_timeout(m_db, kNoWaitMs);
        if ((err = Exec("PRAGMA journal_mode=DELETE")) != DbOk)
            return err;
        if ((err = Exec("BEGIN EXCLUSIVE")) != DbOk)
            return err;
        if ((err = Exec("COMMIT")) != DbOk)
            return err;
        sqlite3_busy_timeout(m_db, kWaitMs);
    } else if ((err = Exec("PRAGMA journal_mode=WAL")) != DbOk) {
        return err;
    }
    if ((err = Exec(flags.scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL")) != DbOk)
        return err;
    if (created) {
        const QByteArray ddl = QStringLiteral(
            "BEGIN; CREATE TABLE %1 (name TEXT PRIMARY KEY, data BLOB NOT NULL); "
            "CREATE TABLE %2 (name TEXT PRIMARY KEY, def BLOB NOT NULL); COMMIT;")
                                   .arg(QLatin1String(kResources), QLatin1String(kMembers))
                                   .toUtf8();
        if ((err = Exec(ddl.constData())) != DbOk)
            return err;
    }
    return DbOk;
}

std::uint64_t CRSqliteFile::DataVersion()
{
    unsigned int v = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

int CRSqliteFile::BeginLocks(RDbLockMode mode)
{
    if (m_inTx)
        return DbOk;
    sqlite3_busy_timeout(m_db, mode == RDbLockMode::LockWait ? kWaitMs : kNoWaitMs);
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, kWaitMs);
    if (rc != SQLITE_OK)
        return Fail(rc);
    m_inTx = true;
    m_lockedRows = 0;
    m_pendingWrites = 0;
    return DbOk;
}

void CRSqliteFile::AfterLockedRead(bool found)
{
    if (found)
        ++m_lockedRows;
    else if (m_inTx && m_lockedRows == 0 && m_pendingWrites == 0)
        EndTransaction();
}

void CRSqliteFile::AfterWrite(bool done)
{
    if (m_inTx && done)
        ++m_pendingWrites;
}

int CRSqliteFile::EndTransaction()
{
    if (!m_inTx)
        return DbOk;
    m_inTx = false;
    m_lockedRows = 0;
    m_pendingWrites = 0;
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return DbOk;
    const int err = Fail(rc);
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return err;
}

void CRSqliteFile::RollbackTransaction()
{
    if (!m_inTx)
        return;
    m_inTx = false;
    m_lockedRows = 0;
    m_pendingWrites = 0;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int CRSqliteFile::AddResource(const QString& name, const QByteArray& data)
{
    if (!m_addRes.get()) {
        const int rc = m_addRes.Prepare(
            m_db, QStringLiteral("INSERT INTO %1 (name, data) VALUES ($1, $2) ON CONFLICT(name) "
                                 "DO UPDATE SET data = excluded.data")
                      .arg(QLatin1String(kResources)));
        if (rc != SQLITE_OK)
            return Fail(rc);
    }
    CRStmtUse use(m_addRes.get());
    use.Text(1, name);
    use.Blob(2, data);
    const int rc = use.Step();
    AfterWrite(rc == SQLITE_DONE);
    return rc == SQLITE_DONE ? int(DbOk) : Fail(rc);
}

int CRSqliteFile::ReadResource(const QString& name, QByteArray* data)
{
    if (!m_readRes.get()) {
        const int rc = m_readRes.Prepare(
            m_db, QStringLiteral("SELECT data FROM %1 WHERE name = $1").arg(QLatin1String(kResources)));
        if (rc != SQLITE_OK)
            return Fail(rc);
    }
    CRStmtUse use(m_readRes.get());
    use.Text(1, name);
    const int rc = use.Step();
    if (rc == SQLITE_ROW) {
        *data = use.ColumnBlob(0);
        return DbOk;
    }
    return rc == SQLITE_DONE ? int(DbKeyNotFound) : Fail(rc);
}

std::unique_ptr<CRDbMember> CRSqliteFile::CreateMember(const RDbMemberDef& def, int* error)
{
    if (def.indexes.empty() || def.recordLength <= 0) {
        *error = DbBadDefinition;
        return nullptr;
    }
    const QString table = DbSql::QuoteIdent(QStringLiteral("t_") + def.name);
    CRStmt reg;
    int rc = reg.Prepare(m_db, QStringLiteral("INSERT INTO %1 (name, def) VALUES ($1, $2)")
                                   .arg(QLatin1String(kMembers)));
    if (rc != SQLITE_OK) {
        *error = Fail(rc);
        return nullptr;
    }
    const bool ownTx = !m_inTx;
    if (ownTx && (*error = Exec("BEGIN IMMEDIATE")) != DbOk)
        return nullptr;
    {
        CRStmtUse use(reg.get());
        use.Text(1, def.name);
        use.Blob(2, DbSql::EncodeDefinition(def));
        rc = use.Step();
    }
    if (rc == SQLITE_DONE) {
        const QByteArray ddl = QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, %2)")
                                   .arg(table, DbSql::MemberColumns(int(def.indexes.size()),
                                                                    QStringLiteral("BLOB")))
                                   .toUtf8();
        rc = sqlite3_exec(m_db, ddl.constData(), nullptr, nullptr, nullptr);
    }
    *error = rc == SQLITE_DONE || rc == SQLITE_OK ? int(DbOk) : Fail(rc);
    if (*error == DbDuplicateKey)
        *error = DbFileExists;
    if (ownTx) {
        if (*error == DbOk)
            *error = Exec("COMMIT");
        if (*error != DbOk)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        AfterWrite(*error == DbOk);
    }
    if (*error != DbOk)
        return nullptr;
    return OpenMember(def, error);
}

std::unique_ptr<CRDbMember> CRSqliteFile::OpenMember(const RDbMemberDef& def, int* error)
{
    CRStmt find;
    int rc = find.Prepare(m_db, QStringLiteral("SELECT def FROM %1 WHERE name = $1")
                                    .arg(QLatin1String(kMembers)));
    if (rc != SQLITE_OK) {
        *error = Fail(rc);
        return nullptr;
    }
    {
        CRStmtUse use(find.get());
        use.Text(1, def.name);
        rc = use.Step();
        if (rc == SQLITE_DONE) {
            *error = DbFileMissing;
            return nullptr;
        }
        if (rc != SQLITE_ROW) {
            *error = Fail(rc);
            return nullptr;
        }
        if (use.ColumnBlob(0) != DbSql::EncodeDefinition(def)) {
            *error = DbBadDefinition;
            return nullptr;
        }
    }
    auto member = std::make_unique<CRSqliteMember>(this, def);
    if ((*error = member->Prepare()) != DbOk)
        return nullptr;
    return member;
}

CRSqliteMember::CRSqliteMember(CRSqliteFile* file, const RDbMemberDef& def)
    : CRDbSqlMember(def), m_file(file), m_table(DbSql::QuoteIdent(QStringLiteral("t_") + def.name))
{
}

int CRSqliteMember::Prepare()
{
    // Checks that the table is there and readable before anyone relies on it.
    return Stmt(KindCountAll, 0) ? int(DbOk) : m_lastError;
}

QString CRSqliteMember::StmtText(int kind, int index) const
{
    const int indexes = int(m_def.indexes.size());
    switch (kind) {
    case KindInsert: return DbSql::Insert(m_table, indexes);
    case KindUpdate: return DbSql::Update(m_table, indexes);
    case KindDelete: return DbSql::Delete(m_table);
    case KindCountAll: return DbSql::CountAll(m_table);
    case KindCountBetween: return DbSql::CountBetween(m_table, index);
    default: return DbSql::Select(m_table, RDbSelect(kind), index);
    }
}

sqlite3_stmt* CRSqliteMember::Stmt(int kind, int index)
{
    const int key = index * 32 + kind;
    auto it = m_stmts.find(key);
    if (it != m_stmts.end())
        return it->second->get();
    auto stmt = std::make_unique<CRStmt>();
    const int rc = stmt->Prepare(m_file->Db(), StmtText(kind, index));
    if (rc != SQLITE_OK) {
        m_lastError = m_file->Fail(rc);
        return nullptr;
    }
    sqlite3_stmt* raw = stmt->get();
    m_stmts.emplace(key, std::move(stmt));
    return raw;
}

int CRSqliteMember::SelectRow(RDbSelect how, int index, const QByteArray& key, std::int64_t offset,
                              Row* row)
{
    sqlite3_stmt* stmt = Stmt(int(how), index);
    if (!stmt)
        return m_lastError;
    const RDbLockMode mode = how == RDbSelect::AtOffset ? RDbLockMode::Free : m_file->LockModeOf();
    if (mode != RDbLockMode::Free) {
        const int err = m_file->BeginLocks(mode);
        if (err != DbOk)
            return err;
    }
    int rc;
    {
        CRStmtUse use(stmt);
        if (how == RDbSelect::AtOffset)
            use.Int(1, offset);
        else if (how != RDbSelect::First && how != RDbSelect::Last)
            use.Blob(1, key);
        rc = use.Step();
        if (rc == SQLITE_ROW) {
            row->id = use.ColumnInt(0);
            row->record = use.ColumnBlob(1);
        }
    }
    if (mode != RDbLockMode::Free)
        m_file->AfterLockedRead(rc == SQLITE_ROW);
    if (rc == SQLITE_ROW)
        return DbOk;
    return rc == SQLITE_DONE ? int(DbKeyNotFound) : m_file->Fail(rc);
}

int CRSqliteMember::InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                              std::int64_t* id)
{
    sqlite3_stmt* stmt = Stmt(KindInsert, 0);
    if (!stmt)
        return m_lastError;
    CRStmtUse use(stmt);
    use.Record(record, keys);
    int rc = use.Step();
    if (rc == SQLITE_ROW) {
        *id = use.ColumnInt(0);
        rc = use.Step();
    }
    m_file->AfterWrite(rc == SQLITE_DONE);
    return rc == SQLITE_DONE ? int(DbOk) : m_file->Fail(rc);
}

int CRSqliteMember::UpdateRow(std::int64_t id, const QByteArray& record,
                              const std::vector<QByteArray>& keys)
{
    sqlite3_stmt* stmt = Stmt(KindUpdate, 0);
    if (!stmt)
        return m_lastError;
    CRStmtUse use(stmt);
    use.Record(record, keys);
    use.Int(int(keys.size()) + 2, id);
    const int rc = use.Step();
    m_file->AfterWrite(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE)
        return m_file->Fail(rc);
    return sqlite3_changes(m_file->Db()) == 1 ? int(DbOk) : int(DbKeyNotFound);
}

int CRSqliteMember::DeleteRow(std::int64_t id)
{
    sqlite3_stmt* stmt = Stmt(KindDelete, 0);
    if (!stmt)
        return m_lastError;
    CRStmtUse use(stmt);
    use.Int(1, id);
    const int rc = use.Step();
    m_file->AfterWrite(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE)
        return m_file->Fail(rc);
    return sqlite3_changes(m_file->Db()) == 1 ? int(DbOk) : int(DbKeyNotFound);
}

int CRSqliteMember::CountKeys(int index, const QByteArray* low, const QByteArray* high,
                              std::int64_t* count)
{
    const bool all = !low && !high;
    sqlite3_stmt* stmt = all ? Stmt(KindCountAll, 0) : Stmt(KindCountBetween, index);
    if (!stmt)
        return m_lastError;
    CRStmtUse use(stmt);
    if (!all) {
        use.Blob(1, low ? *low : QByteArray());
        use.Blob(2, high ? *high : QByteArray(1, '\xFF'));
    }
    const int rc = use.Step();
    if (rc != SQLITE_ROW)
        return m_file->Fail(rc);
    *count = use.ColumnInt(0);
    return DbOk;
}

RDbLockMode CRSqliteFile::LockModeOf() const { return m_session->GetLockMode(); }

std::unique_ptr<CRDbFile> CRSqliteSession::CreateFile(const QString& path, RDbOpenFlags flags, int* error)
{
    if (QFileInfo::exists(path)) {
        *error = DbFileExists;
        return nullptr;
    }
    return Open(path, true, flags, error);
}

std::unique_ptr<CRDbFile> CRSqliteSession::OpenFile(const QString& path, RDbOpenFlags flags, int* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = DbFileMissing;
        return nullptr;
    }
    return Open(path, false, flags, error);
}

std::unique_ptr<CRDbFile> CRSqliteSession::Open(const QString& path, bool create, RDbOpenFlags flags,
                                                int* error)
{
    sqlite3* db = nullptr;
    const int openFlags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, openFlags, nullptr);
    if (rc != SQLITE_OK) {
        SetFailure(db ? sqlite3_extended_errcode(db) : rc,
                   db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
        *error = MapSqlite(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto file = std::make_unique<CRSqliteFile>(std::static_pointer_cast<CRSqliteSession>(shared_from_this()), db);
    *error = file->Initialise(create, flags);
    if (*error != DbOk) {
        file.reset();
        if (create)
            DbRemoveLocalFile(path);
        return nullptr;
    }
    return file;
}

int CRSqliteSession::SetLockMode(RDbLockMode mode)
{
    m_mode = mode;
    if (mode != RDbLockMode::Free)
        return DbOk;
    int result = DbOk;
    for (CRSqliteFile* f : m_files) {
        const int err = f->EndTransaction();
        if (result == DbOk)
            result = err;
    }
    return result;
}

void CRSqliteSession::Rollback()
{
    m_mode = RDbLockMode::Free;
    for (CRSqliteFile* f : m_files)
        f->RollbackTransaction();
}

}  // namespace

std::shared_ptr<CRDbSession> StartSqliteSession() { return std::make_shared<CRSqliteSession>(); }
