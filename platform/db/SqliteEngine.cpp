// SQLite store of local databases.
#include "platform/db/SqliteEngine.h"

#include "platform/db/DbLockFile.h"
#include "platform/db/DbSqlMember.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

// How long a write may wait for another connection's write or unit to end.
constexpr int kBusyMs = 10000;
// How long opening a file for oneself waits for others to let go of it.
constexpr int kExclusiveWaitMs = 2000;
// The largest page of rows a member reports through MaxPageRows.
constexpr int kMaxPageRows = 512;
constexpr const char* kResources = "sbv_resources";
constexpr const char* kMembers = "sbv_members";
// The first copy of the header of the write-ahead log's index in the "-shm" file: every
// commit of any connection changes it before the commit becomes visible to readers.
constexpr int kWalHeaderBytes = 48;
// The log index is read directly only when its page starts with this number; with any other layout
// ChangeEpoch falls back to data_version.
constexpr std::uint32_t kWalIndexVersion = 3007000;

class CRSqliteSession;

// A prepared statement that is always reset after use, so no read snapshot outlives a call.
class CRStmt {
public:
    CRStmt() = default;
    // Finalising a null statement does nothing, so one that was never prepared may be destroyed
    // too.
    ~CRStmt() { sqlite3_finalize(m_stmt); }
    CRStmt(const CRStmt&) = delete;
    CRStmt& operator=(const CRStmt&) = delete;

    // To be called only while get() is null: a second statement would overwrite the first without
    // finalising it. When preparing fails SQLite leaves the pointer null, so the next call can try
    // again.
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

// One run of a prepared statement: bind, step, read the columns, and let the end of the scope
// reset it. Early returns are covered as well. The statement itself stays prepared for the next
// run.
class CRStmtUse {
public:
    explicit CRStmtUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~CRStmtUse()
    {
        // The reset ends the statement's read. Clearing the bindings frees SQLite's copies of the
        // record and keys, which would otherwise stay in memory until the next use.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    CRStmtUse(const CRStmtUse&) = delete;
    CRStmtUse& operator=(const CRStmtUse&) = delete;

    void Blob(int i, const QByteArray& b)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be passed. An empty
        // array is bound as an empty blob, not as NULL, because constData() is never null.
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
        // The blob is asked for before its size, the order SQLite advises, and copied because its
        // memory goes with the next step or reset. An empty blob comes as a null pointer with size
        // 0, which gives an empty array.
        const void* p = sqlite3_column_blob(m_stmt, c);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, c));
    }
    std::int64_t ColumnInt(int c) const { return sqlite3_column_int64(m_stmt, c); }

private:
    sqlite3_stmt* m_stmt;
};

// Tells a duplicate key from other broken constraints only by extended codes, which Initialise
// switches on. Other constraint failures, such as NOT NULL, end up as DbIoError.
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
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xFF is 5, SQLITE_BUSY.
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        return DbLocked;
    return DbIoError;
}

// One SQLite connection to one database. It keeps its session alive, while the session holds only
// a plain pointer back that the destructor takes out. Members also hold a plain pointer to their
// file, so their calls need the file to be still there.
class CRSqliteFile : public CRDbFile {
public:
    CRSqliteFile(std::shared_ptr<CRSqliteSession> session, sqlite3* db, const QString& path);
    ~CRSqliteFile() override;

    int AddResource(const QString& name, const QByteArray& data) override;
    int ReadResource(const QString& name, QByteArray* data) override;
    std::unique_ptr<CRDbMember> CreateMember(const RDbMemberDef& def, int* error) override;
    std::unique_ptr<CRDbMember> OpenMember(const RDbMemberDef& def, int* error) override;

    sqlite3* Db() const { return m_db; }
    CRSqliteSession& Session() const { return *m_session; }
    int Fail(int rc);
    int Exec(const char* sql);
    int Initialise(bool created, RDbOpenFlags flags);
    // Before each statement: inside a unit the file's transaction is begun first.
    int Enter();
    // After each write of this connection.
    void Wrote() { ++m_epoch; }
    int EndUnit(bool commit);
    // Changes whenever this connection or another may have changed the file.
    std::uint64_t ChangeEpoch();
    // The record locks of the file's session, null where no one else can use the file.
    CRDbLockFile* Locks() const { return m_locks.get(); }

private:
    void MapWalIndex();
    // Reads every member's definition, and whether its table is there, in one statement.
    int ReadMemberDefs();

    std::shared_ptr<CRSqliteSession> m_session;
    sqlite3* m_db;
    QString m_path;
    // True from Enter's BEGIN to EndUnit. The transaction CreateMember begins for itself is not
    // noted here.
    bool m_inTx = false;
    // Set for exclusive and scratch files: m_locks stays null, and only this connection's own
    // writes move the epoch.
    bool m_private = false;
    std::shared_ptr<CRDbLockFile> m_locks;
    // Only grows; its size means nothing, and what was read under one value may be kept while the
    // value stays the same. Own writes raise it at once, even in a unit whose commit has yet to
    // reach the log index.
    std::uint64_t m_epoch = 0;
    // SQLite's own mapping of the log index's first page, valid while the connection is open.
    const volatile unsigned char* m_walIndex = nullptr;
    unsigned char m_walSeen[kWalHeaderBytes] = {};
    int m_dataVersion = -1;
    CRStmt m_readRes;
    CRStmt m_addRes;
    CRStmt m_version;
    // The definitions a database's opening checks its members against, read at once and kept
    // while nobody changed the file.
    struct RMemberDef {
        QByteArray def;
        bool hasTable = false;
    };
    std::map<QString, RMemberDef> m_memberDefs;
    // The epoch at which m_memberDefs was read; the list counts only while ChangeEpoch still gives
    // this value and m_memberDefsRead is set.
    std::uint64_t m_memberDefsEpoch = 0;
    bool m_memberDefsRead = false;
};

// The SQL half of a member. Its methods that run a statement fetch it from Stmt, call the file's
// Enter so that a unit's transaction is open, and step it under a CRStmtUse. Failures go through
// the file's Fail, which leaves the details with the session.
class CRSqliteMember : public CRDbSqlMember {
public:
    CRSqliteMember(CRSqliteFile* file, const RDbMemberDef& def);

    int Prepare();

protected:
    RDbLockMode LockMode() const override;
    int SelectRows(RDbSelect how, int index, const QByteArray& key, std::int64_t limit,
                   Rows* rows) override;
    int SelectById(std::int64_t id, Row* row) override;
    int LockRow(std::int64_t id, RDbLockMode mode) override;
    void UnlockRow(std::int64_t id) override;
    bool HoldsRow(std::int64_t id) const override;
    bool InUnit() const override;
    int InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                  std::int64_t* id) override;
    int UpdateRow(std::int64_t id, const QByteArray& record,
                  const std::vector<QByteArray>& keys) override;
    int DeleteRow(std::int64_t id) override;
    int CountKeys(int index, const QByteArray* low, const QByteArray* high,
                  std::int64_t* count) override;
    std::uint64_t ChangeToken() override { return m_file->ChangeEpoch(); }
    int MaxPageRows() const override { return kMaxPageRows; }

private:
    // Statements are prepared once per member; the key names the statement without its text.
    enum StmtKind : int { KindInsert = 16, KindUpdate, KindDelete, KindCountAll, KindCountBetween, KindById };
    sqlite3_stmt* Stmt(int kind, int index);
    QString StmtText(int kind, int index) const;
    std::uint64_t Key(std::int64_t id) const { return DbSql::LockKey(m_def.name, id); }
    // A write of a row honours others' locks: a row the session does not hold is locked for
    // the write (for the rest of a unit) and given back after.
    int WriteRow(std::int64_t id, sqlite3_stmt* stmt, const std::function<void(CRStmtUse&)>& bind);

    CRSqliteFile* m_file;
    QString m_table;
    std::map<int, std::unique_ptr<CRStmt>> m_stmts;
};

// Holds what its files share: the lock mode, the unit flag, the lock files and the last failure. A
// unit is just the flag at first; each file begins its transaction when its first statement runs,
// and EndUnit goes through all registered files.
class CRSqliteSession : public CRDbSession {
public:
    ~CRSqliteSession() override = default;

    bool IsServer() const override { return false; }
    std::shared_ptr<CRDbSession> StartAnother(int* error, QString*) override
    {
        *error = DbOk;
        // There is no login to repeat and no connection to make, so this cannot fail; the new
        // session shares no files or locks with this one.
        return std::make_shared<CRSqliteSession>();
    }
    std::unique_ptr<CRDbFile> CreateFile(const QString& path, RDbOpenFlags flags, int* error) override;
    std::unique_ptr<CRDbFile> OpenFile(const QString& path, RDbOpenFlags flags, int* error) override;
    int SetLockMode(RDbLockMode mode) override;
    RDbLockMode GetLockMode() const override { return m_mode; }
    void BeginUnit() override { m_unit = true; }
    int EndUnit(bool commit) override;
    int CheckConnection() override { return DbOk; }
    int DetailCode() const override { return m_detail; }
    QString LastErrorText() const override { return m_text; }

    bool InUnit() const { return m_unit; }
    void Register(CRSqliteFile* f) { m_files.push_back(f); }
    void Unregister(CRSqliteFile* f) { m_files.erase(std::remove(m_files.begin(), m_files.end(), f), m_files.end()); }
    void SetFailure(int detail, const QString& text)
    {
        m_detail = detail;
        m_text = text;
    }
    // The lock file of a database, shared by every file of the session that has it open.
    std::shared_ptr<CRDbLockFile> LockFileOf(const QString& path, int* error);

private:
    std::unique_ptr<CRDbFile> Open(const QString& path, bool create, RDbOpenFlags flags, int* error);

    RDbLockMode m_mode = RDbLockMode::Free;
    bool m_unit = false;
    std::vector<CRSqliteFile*> m_files;
    // Weak, so that a lock file goes with the last database file using it; LockFileOf clears out
    // the dead entries.
    std::map<QString, std::weak_ptr<CRDbLockFile>> m_lockFiles;
    // SQLite's extended error code, or errno when a lock file failed; -1 until the first failure.
    int m_detail = -1;
    QString m_text;
};

CRSqliteFile::CRSqliteFile(std::shared_ptr<CRSqliteSession> session, sqlite3* db, const QString& path)
    : m_session(std::move(session)), m_db(db), m_path(path)
{
    m_session->Register(this);
}

// The file's own CRStmt fields are finalised only after this body has run. sqlite3_close would
// refuse to close with statements left, which is why the v2 call is needed.
CRSqliteFile::~CRSqliteFile()
{
    // A unit that never ended is thrown away.
    if (m_inTx)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // From here on the session's EndUnit no longer reaches this file.
    m_session->Unregister(this);
    // The connection closes once the last statement is finalised, members' included.
    sqlite3_close_v2(m_db);
}

int CRSqliteFile::Fail(int rc)
{
    // SQLite keeps only the error of the latest call on the connection, so Fail must come before
    // any other call, a ROLLBACK included.
    m_session->SetFailure(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    return MapSqlite(rc);
}

int CRSqliteFile::Exec(const char* sql)
{
    // Runs several statements separated by semicolons and stops at the first that fails.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? int(DbOk) : Fail(rc);
}

// Must succeed before the file is used; on failure Open drops the whole object, so the early
// returns restore nothing. The order matters: error codes and timeout first, then the journal
// mode, then the tables, and last the locks and the log index, which need the finished file.
int CRSqliteFile::Initialise(bool created, RDbOpenFlags flags)
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyMs);
    int err = DbOk;
    // A file held exclusively, or one being built, has no other user: no locks to share and
    // no one else's changes to notice.
    m_private = flags.exclusive || flags.scratch;
    if (flags.exclusive) {
        // Out of WAL mode and holding the file: nobody else can read or write it now.
        if ((err = Exec("PRAGMA locking_mode=EXCLUSIVE")) != DbOk)
            return err;
        // Shorter than the usual wait, since the steps below fail for as long as someone else has
        // the file open. The normal timeout returns once the file is held.
        sqlite3_busy_timeout(m_db, kExclusiveWaitMs);
        if ((err = Exec("PRAGMA journal_mode=DELETE")) != DbOk)
            return err;
        // In exclusive locking mode the COMMIT does not give back the lock taken here, so this
        // empty transaction claims the file until the connection closes.
        if ((err = Exec("BEGIN EXCLUSIVE")) != DbOk)
            return err;
        if ((err = Exec("COMMIT")) != DbOk)
            return err;
        sqlite3_busy_timeout(m_db, kBusyMs);
    } else if ((err = Exec("PRAGMA journal_mode=WAL")) != DbOk) {
        return err;
    }
    // With OFF SQLite does not wait for the disk, so a power cut can ruin the file; that is
    // accepted only for a scratch file. FULL syncs the log at each commit.
    if ((err = Exec(flags.scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL")) != DbOk)
        return err;
    if (created) {
        // Both tables are created in one transaction, so a database never has just one of them.
        const QByteArray ddl = QStringLiteral(
            "BEGIN; CREATE TABLE %1 (name TEXT PRIMARY KEY, data BLOB NOT NULL); "
            "CREATE TABLE %2 (name TEXT PRIMARY KEY, def BLOB NOT NULL); COMMIT;")
                                   .arg(QLatin1String(kResources), QLatin1String(kMembers))
                                   .toUtf8();
        if ((err = Exec(ddl.constData())) != DbOk)
            return err;
    }
    if (!m_private) {
        if (!(m_locks = m_session->LockFileOf(m_path, &err)))
            return err;
        // A first read makes SQLite set up the log index in "-shm".
        if ((err = Exec("PRAGMA data_version")) != DbOk)
            return err;
        MapWalIndex();
        // Takes the present state as the starting point, so that later calls report only what
        // changes after opening.
        ChangeEpoch();
    }
    return DbOk;
}

void CRSqliteFile::MapWalIndex()
{
    // Reading the log index's header where SQLite keeps it costs no system call, so a walk
    // can look for others' commits before every record. Without it, data_version tells.
    // The page is the one SQLite mapped for this connection: a file of our own on "-shm" would
    // drop the process's locks on it when closed, and another process would then empty it.
    sqlite3_file* file = nullptr;
    // xShmMap exists only from version 2 of the I/O methods; a file layer without it leaves
    // m_walIndex null.
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return;
    volatile void* region = nullptr;
    // 32768 is the size of the pages in which SQLite maps the index, and the 0 after it asks not
    // to create a missing one: the call then succeeds with a null region.
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region)
        return;
    const auto* page = static_cast<const volatile unsigned char*>(region);
    std::uint32_t version = 0;
    // Copied byte by byte because memcpy does not take a volatile pointer. The number is in the
    // machine's own byte order, so it can be compared as it is.
    for (size_t i = 0; i < sizeof version; ++i)
        reinterpret_cast<unsigned char*>(&version)[i] = page[i];
    if (version == kWalIndexVersion)
        m_walIndex = page;
}

// Compares the state of the file with the one seen last and counts up on a difference. It may
// count once too often, which costs a needless reread, but in doubt it does not report
// "unchanged".
std::uint64_t CRSqliteFile::ChangeEpoch()
{
    if (m_private)
        return m_epoch;
    if (m_walIndex) {
        unsigned char now[kWalHeaderBytes];
        std::atomic_thread_fence(std::memory_order_acquire);
        // No lock is held, so another process may be changing the header during the copy. A
        // half-new copy differs from m_walSeen and counts as a change; the next call finds the
        // complete header, different again, and counts once more.
        for (int i = 0; i < kWalHeaderBytes; ++i)
            now[i] = m_walIndex[i];
        if (std::memcmp(now, m_walSeen, sizeof now) != 0) {
            std::memcpy(m_walSeen, now, sizeof now);
            ++m_epoch;
        }
        return m_epoch;
    }
    if (!m_version.get() && m_version.Prepare(m_db, QStringLiteral("PRAGMA data_version")) != SQLITE_OK) {
        // Without a version to compare, each call counts as a change, so nobody relies on rows
        // read earlier.
        ++m_epoch;
        return m_epoch;
    }
    CRStmtUse use(m_version.get());
    const int version = use.Step() == SQLITE_ROW ? int(use.ColumnInt(0)) : -1;
    // data_version moves only for commits of other connections; Wrote covers this one's. If 5 was
    // seen last, 5 again leaves the epoch alone and 6 raises it. A failed read gives -1 and counts
    // as a change each time.
    if (version < 0 || version != m_dataVersion) {
        m_dataVersion = version;
        ++m_epoch;
    }
    return m_epoch;
}

int CRSqliteFile::Enter()
{
    // Outside a unit nothing is begun and each statement commits by itself.
    if (m_inTx || !m_session->InUnit())
        return DbOk;
    // The unit holds the file for writing from its first statement to its end.
    const int err = Exec("BEGIN IMMEDIATE");
    // Stays false when BEGIN fails, for example after waiting kBusyMs for another writer, so the
    // unit's next statement tries again.
    if (err == DbOk)
        m_inTx = true;
    return err;
}

int CRSqliteFile::EndUnit(bool commit)
{
    // The unit never touched this file, so there is nothing to end.
    if (!m_inTx)
        return DbOk;
    // Cleared before the outcome is known, because each way out below leaves no transaction open
    // and the destructor must not roll back again.
    m_inTx = false;
    // Raised for a rollback too: rows read inside the unit may no longer exist.
    ++m_epoch;
    if (commit) {
        const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return DbOk;
        // The failure is recorded first, as the ROLLBACK would replace SQLite's error text. The
        // ROLLBACK is needed because a COMMIT that fails as busy leaves the transaction open.
        const int err = Fail(rc);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return err;
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return DbOk;
}

// Stores the data under the name and replaces what was there, so a repeated name is no error.
int CRSqliteFile::AddResource(const QString& name, const QByteArray& data)
{
    if (!m_addRes.get()) {
        // To SQLite $1 and $2 are names, numbered in the order in which they first appear in the
        // text. The numbers given to Text and Blob fit only while the text keeps that order.
        const int rc = m_addRes.Prepare(
            m_db, QStringLiteral("INSERT INTO %1 (name, data) VALUES ($1, $2) ON CONFLICT(name) "
                                 "DO UPDATE SET data = excluded.data")
                      .arg(QLatin1String(kResources)));
        if (rc != SQLITE_OK)
            return Fail(rc);
    }
    if (const int err = Enter(); err != DbOk)
        return err;
    CRStmtUse use(m_addRes.get());
    use.Text(1, name);
    use.Blob(2, data);
    const int rc = use.Step();
    // Counted even when the step failed; at worst something is read again for nothing.
    Wrote();
    return rc == SQLITE_DONE ? int(DbOk) : Fail(rc);
}

// The name is the primary key, so one step settles it: a row is the answer, and none gives
// DbKeyNotFound with *data left as it was.
int CRSqliteFile::ReadResource(const QString& name, QByteArray* data)
{
    if (!m_readRes.get()) {
        const int rc = m_readRes.Prepare(
            m_db, QStringLiteral("SELECT data FROM %1 WHERE name = $1").arg(QLatin1String(kResources)));
        if (rc != SQLITE_OK)
            return Fail(rc);
    }
    if (const int err = Enter(); err != DbOk)
        return err;
    CRStmtUse use(m_readRes.get());
    use.Text(1, name);
    const int rc = use.Step();
    if (rc == SQLITE_ROW) {
        *data = use.ColumnBlob(0);
        return DbOk;
    }
    return rc == SQLITE_DONE ? int(DbKeyNotFound) : Fail(rc);
}

// Adds the definition's row and the member's table together, then opens the member as OpenMember
// would for any caller.
std::unique_ptr<CRDbMember> CRSqliteFile::CreateMember(const RDbMemberDef& def, int* error)
{
    // A member needs at least one index and a positive record length.
    if (def.indexes.empty() || def.recordLength <= 0) {
        *error = DbBadDefinition;
        return nullptr;
    }
    // Quoted because a member's name need not be a plain SQL identifier.
    const QString table = DbSql::QuoteIdent(QStringLiteral("t_") + def.name);
    CRStmt reg;
    int rc = reg.Prepare(m_db, QStringLiteral("INSERT INTO %1 (name, def) VALUES ($1, $2)")
                                   .arg(QLatin1String(kMembers)));
    if (rc != SQLITE_OK) {
        *error = Fail(rc);
        return nullptr;
    }
    if ((*error = Enter()) != DbOk)
        return nullptr;
    // Asked only after Enter, which may just have begun the unit's transaction; SQLite refuses a
    // BEGIN inside another. In a unit the two writes belong to the unit and end with it.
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
        // sqlite3_exec reports success as SQLITE_OK, a step as SQLITE_DONE; the test that follows
        // accepts both.
        rc = sqlite3_exec(m_db, ddl.constData(), nullptr, nullptr, nullptr);
    }
    *error = rc == SQLITE_DONE || rc == SQLITE_OK ? int(DbOk) : Fail(rc);
    // The only key that can clash here is the name in the table of members, so the member already
    // exists.
    if (*error == DbDuplicateKey)
        *error = DbFileExists;
    if (ownTx) {
        if (*error == DbOk)
            *error = Exec("COMMIT");
        // Tested again because the COMMIT just above may have failed and left the transaction
        // open.
        if (*error != DbOk)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Makes OpenMember read the definitions anew. In a private file or an open unit nothing else
    // would move the epoch, and the kept list, lacking the new name, would give DbFileMissing.
    Wrote();
    if (*error != DbOk)
        return nullptr;
    return OpenMember(def, error);
}

int CRSqliteFile::ReadMemberDefs()
{
    // Taken before the query. A commit that lands during the read then shows as a newer epoch on
    // the next call and the list is read again; an epoch taken afterwards would hide it.
    const std::uint64_t epoch = ChangeEpoch();
    if (m_memberDefsRead && m_memberDefsEpoch == epoch)
        return DbOk;
    m_memberDefs.clear();
    m_memberDefsRead = false;
    CRStmt stmt;
    // Asking for the tables in the same query saves OpenMember a check for each member.
    int rc = stmt.Prepare(m_db, QStringLiteral("SELECT m.name, m.def, EXISTS (SELECT 1 FROM sqlite_master WHERE "
                                               "type = 'table' AND name = 't_' || m.name) FROM %1 m")
                                    .arg(QLatin1String(kMembers)));
    if (rc != SQLITE_OK)
        return Fail(rc);
    CRStmtUse use(stmt.get());
    while ((rc = use.Step()) == SQLITE_ROW) {
        // SQLite lets a TEXT primary key be NULL, and the column text is then a null pointer.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        RMemberDef& entry = m_memberDefs[QString::fromUtf8(name ? name : "")];
        entry.def = use.ColumnBlob(1);
        entry.hasTable = use.ColumnInt(2) != 0;
    }
    if (rc != SQLITE_DONE) {
        // A list cut short by an error would make existing members look missing.
        m_memberDefs.clear();
        return Fail(rc);
    }
    m_memberDefsRead = true;
    m_memberDefsEpoch = epoch;
    return DbOk;
}

std::unique_ptr<CRDbMember> CRSqliteFile::OpenMember(const RDbMemberDef& def, int* error)
{
    if ((*error = ReadMemberDefs()) != DbOk)
        return nullptr;
    const auto found = m_memberDefs.find(def.name);
    if (found == m_memberDefs.end()) {
        *error = DbFileMissing;
        return nullptr;
    }
    // Compared byte for byte in encoded form, so a caller whose idea of the member differs from
    // the stored one is turned away before it reads a record.
    if (found->second.def != DbSql::EncodeDefinition(def)) {
        *error = DbBadDefinition;
        return nullptr;
    }
    auto member = std::make_unique<CRSqliteMember>(this, def);
    // A table that is not there fails as its first statement would.
    if (!found->second.hasTable && (*error = member->Prepare()) != DbOk)
        return nullptr;
    *error = DbOk;
    return member;
}

CRSqliteMember::CRSqliteMember(CRSqliteFile* file, const RDbMemberDef& def)
    : CRDbSqlMember(def), m_file(file), m_table(DbSql::QuoteIdent(QStringLiteral("t_") + def.name))
{
}

// Preparing is enough, as SQLite looks up the table then; nothing is counted.
int CRSqliteMember::Prepare()
{
    // Checks that the table is there and readable before anyone relies on it.
    return Stmt(KindCountAll, 0) ? int(DbOk) : m_lastError;
}

RDbLockMode CRSqliteMember::LockMode() const { return m_file->Session().GetLockMode(); }

// Kinds below KindInsert are RDbSelect values and reach the default case. The index matters only
// there and for KindCountBetween; the other kinds are asked for with index 0.
QString CRSqliteMember::StmtText(int kind, int index) const
{
    const int indexes = int(m_def.indexes.size());
    switch (kind) {
    case KindInsert: return DbSql::Insert(m_table, indexes);
    case KindUpdate: return DbSql::Update(m_table, indexes);
    case KindDelete: return DbSql::Delete(m_table);
    case KindCountAll: return DbSql::CountAll(m_table);
    case KindCountBetween: return DbSql::CountBetween(m_table, index);
    case KindById: return DbSql::SelectById(m_table);
    default: return DbSql::Select(m_table, RDbSelect(kind), index);
    }
}

sqlite3_stmt* CRSqliteMember::Stmt(int kind, int index)
{
    // Kinds stay below 32, so no two pairs share a key: KindCountBetween is 20, and with index 2
    // the key is 2 * 32 + 20 = 84. RDbSelect values must stay below 16, where StmtKind starts.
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
    // Kept only once it is prepared, so a failed statement is tried again next time. The raw
    // pointer stays good because the map owns the statement until the member is destroyed.
    m_stmts.emplace(key, std::move(stmt));
    return raw;
}

int CRSqliteMember::SelectRows(RDbSelect how, int index, const QByteArray& key, std::int64_t limit,
                               Rows* rows)
{
    sqlite3_stmt* stmt = Stmt(int(how), index);
    if (!stmt)
        return m_lastError;
    if (const int err = m_file->Enter(); err != DbOk)
        return err;
    CRStmtUse use(stmt);
    // The values bound must match the parameters of each statement: a number alone, a key alone,
    // or a key followed by the row limit.
    switch (how) {
    case RDbSelect::First:
    case RDbSelect::Last:
    case RDbSelect::AtOffset: use.Int(1, limit); break;
    case RDbSelect::Equal: use.Blob(1, key); break;
    default:
        use.Blob(1, key);
        use.Int(2, limit);
        break;
    }
    int rc;
    // The record's pointer leads into SQLite's memory and is good only until the next step. After
    // an error the rows added so far remain in *rows.
    while ((rc = use.Step()) == SQLITE_ROW)
        rows->Add(use.ColumnInt(0), static_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1));
    return rc == SQLITE_DONE ? int(DbOk) : m_file->Fail(rc);
}

int CRSqliteMember::SelectById(std::int64_t id, Row* row)
{
    sqlite3_stmt* stmt = Stmt(KindById, 0);
    if (!stmt)
        return m_lastError;
    if (const int err = m_file->Enter(); err != DbOk)
        return err;
    CRStmtUse use(stmt);
    use.Int(1, id);
    const int rc = use.Step();
    if (rc == SQLITE_ROW) {
        *row = Row{use.ColumnInt(0), use.ColumnBlob(1)};
        return DbOk;
    }
    return rc == SQLITE_DONE ? int(DbKeyNotFound) : m_file->Fail(rc);
}

bool CRSqliteMember::InUnit() const { return m_file->Session().InUnit(); }

// Without a lock file nobody else can use the database, so each row counts as held and WriteRow
// takes no lock.
bool CRSqliteMember::HoldsRow(std::int64_t id) const
{
    return !m_file->Locks() || m_file->Locks()->Holds(Key(id));
}

int CRSqliteMember::LockRow(std::int64_t id, RDbLockMode mode)
{
    CRDbLockFile* locks = m_file->Locks();
    // Only LockWait waits, for up to kDbLockWaitMs; other modes try once.
    if (!locks || locks->Lock(Key(id), mode == RDbLockMode::LockWait ? kDbLockWaitMs : 0))
        return DbOk;
    m_file->Session().SetFailure(errno, QStringLiteral("record locked by another user"));
    return DbLocked;
}

void CRSqliteMember::UnlockRow(std::int64_t id)
{
    if (CRDbLockFile* locks = m_file->Locks())
        locks->Unlock(Key(id));
}

// The insert answers with the new row's id. No row means nothing was added, which is reported as
// DbDuplicateKey.
int CRSqliteMember::InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                              std::int64_t* id)
{
    sqlite3_stmt* stmt = Stmt(KindInsert, 0);
    if (!stmt)
        return m_lastError;
    if (const int err = m_file->Enter(); err != DbOk)
        return err;
    CRStmtUse use(stmt);
    use.Record(record, keys);
    int rc = use.Step();
    const bool added = rc == SQLITE_ROW;
    if (added) {
        *id = use.ColumnInt(0);
        // The statement is finished only by this second step, and outside a unit its commit comes
        // with it, so a failure can still show here. *id counts only when DbOk is returned.
        rc = use.Step();
    }
    m_file->Wrote();
    if (rc != SQLITE_DONE)
        return m_file->Fail(rc);
    return added ? int(DbOk) : int(DbDuplicateKey);
}

int CRSqliteMember::WriteRow(std::int64_t id, sqlite3_stmt* stmt, const std::function<void(CRStmtUse&)>& bind)
{
    if (!stmt)
        return m_lastError;
    // A lock the session already holds stays with its holder; only one taken here is given back
    // below.
    const bool borrowed = !HoldsRow(id);
    // Waits whatever the session's lock mode is, since a write cannot go ahead without the lock.
    int err = borrowed ? LockRow(id, RDbLockMode::LockWait) : int(DbOk);
    // The record lock comes before Enter, so a unit whose first statement is this write does not
    // keep the whole file from other writers while it waits for one row.
    if (err == DbOk)
        err = m_file->Enter();
    if (err == DbOk) {
        CRStmtUse use(stmt);
        bind(use);
        const int rc = use.Step();
        m_file->Wrote();
        if (rc != SQLITE_DONE)
            err = m_file->Fail(rc);
        else if (sqlite3_changes(m_file->Db()) != 1)
            err = DbKeyNotFound;
    }
    // Outside a unit the write is committed by now. Inside one the lock stays, since others must
    // not change a row whose new content is not committed yet.
    if (borrowed && !m_file->Session().InUnit())
        UnlockRow(id);
    return err;
}

int CRSqliteMember::UpdateRow(std::int64_t id, const QByteArray& record,
                              const std::vector<QByteArray>& keys)
{
    return WriteRow(id, Stmt(KindUpdate, 0), [&](CRStmtUse& use) {
        use.Record(record, keys);
        // The id follows the record and the keys: with two keys the record is 1, the keys are 2
        // and 3, and the id is 4.
        use.Int(int(keys.size()) + 2, id);
    });
}

int CRSqliteMember::DeleteRow(std::int64_t id)
{
    return WriteRow(id, Stmt(KindDelete, 0), [&](CRStmtUse& use) { use.Int(1, id); });
}

int CRSqliteMember::CountKeys(int index, const QByteArray* low, const QByteArray* high,
                              std::int64_t* count)
{
    const bool all = !low && !high;
    sqlite3_stmt* stmt = all ? Stmt(KindCountAll, 0) : Stmt(KindCountBetween, index);
    if (!stmt)
        return m_lastError;
    if (const int err = m_file->Enter(); err != DbOk)
        return err;
    CRStmtUse use(stmt);
    if (!all) {
        // Blobs compare byte by byte, so a missing lower bound becomes the empty blob, which sorts
        // before the others. A missing upper bound becomes the single byte FF, above each key with
        // a smaller first byte: 41 42 lies below it.
        use.Blob(1, low ? *low : QByteArray());
        use.Blob(2, high ? *high : QByteArray(1, '\xFF'));
    }
    const int rc = use.Step();
    // A count yields a row even for an empty table, so anything else is an error.
    if (rc != SQLITE_ROW)
        return m_file->Fail(rc);
    *count = use.ColumnInt(0);
    return DbOk;
}

// Gives files of the same database one lock file, so a record locked through one of them counts as
// held through the other.
std::shared_ptr<CRDbLockFile> CRSqliteSession::LockFileOf(const QString& path, int* error)
{
    std::erase_if(m_lockFiles, [](const auto& entry) { return entry.second.expired(); });
    // The canonical path makes links and relative paths to one database meet in one entry. It is
    // empty for a missing file, so the database must exist by now.
    const QString key = QFileInfo(path).canonicalFilePath();
    // The lookup adds an empty entry for a new path; if opening fails below, the next call removes
    // it as expired.
    if (std::shared_ptr<CRDbLockFile> open = m_lockFiles[key].lock())
        return open;
    std::shared_ptr<CRDbLockFile> made = CRDbLockFile::Open(path);
    if (!made) {
        SetFailure(errno, QStringLiteral("cannot open the lock file of \"%1\"").arg(path));
        *error = DbIoError;
        return nullptr;
    }
    m_lockFiles[key] = made;
    return made;
}

std::unique_ptr<CRDbFile> CRSqliteSession::CreateFile(const QString& path, RDbOpenFlags flags, int* error)
{
    // SQLITE_OPEN_CREATE would simply open an existing file, so that case is refused here.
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
    // SQLite usually hands out a connection even when opening fails. It carries the error text and
    // must still be closed; it is null only when memory ran out, and closing null does nothing.
    if (rc != SQLITE_OK) {
        SetFailure(db ? sqlite3_extended_errcode(db) : rc,
                   db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
        *error = MapSqlite(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the file object owns the connection and closes it. shared_from_this needs a
    // session held by a shared_ptr, as StartSqliteSession and StartAnother make it.
    auto file = std::make_unique<CRSqliteFile>(std::static_pointer_cast<CRSqliteSession>(shared_from_this()), db,
                                               path);
    *error = file->Initialise(create, flags);
    if (*error != DbOk) {
        // The connection is closed before the file is removed. Only a file created by this call is
        // deleted; one that existed before stays.
        file.reset();
        if (create)
            DbRemoveLocalFile(path);
        return nullptr;
    }
    return file;
}

// Other modes only affect later locks. Free also gives back all record locks of the session, in
// each of its databases.
int CRSqliteSession::SetLockMode(RDbLockMode mode)
{
    m_mode = mode;
    if (mode != RDbLockMode::Free)
        return DbOk;
    int result = DbOk;
    for (auto& [path, weak] : m_lockFiles) {
        std::shared_ptr<CRDbLockFile> locks = weak.lock();
        // Goes on after a failure so that the remaining lock files are still released; the first
        // failure is the one reported.
        if (locks && !locks->UnlockAll() && result == DbOk) {
            SetFailure(errno, QStringLiteral("cannot release the record locks of \"%1\"").arg(path));
            result = DbIoError;
        }
    }
    return result;
}

// Ends the unit file by file, each with its own transaction. With three files of which the second
// fails to commit, the first stays committed, the second and third are rolled back, and the
// second's error is returned. Record locks are not released here.
int CRSqliteSession::EndUnit(bool commit)
{
    m_unit = false;
    int result = DbOk;
    for (CRSqliteFile* f : m_files) {
        const int err = f->EndUnit(commit && result == DbOk);
        if (result == DbOk)
            result = err;
    }
    return result;
}

}  // namespace

std::shared_ptr<CRDbSession> StartSqliteSession() { return std::make_shared<CRSqliteSession>(); }
