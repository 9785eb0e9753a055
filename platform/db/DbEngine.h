// Keyed-record engine: databases holding member tables, each with unique byte-compared
// indexes, record locks held by a session, variable-length records and named resources. Local
// databases are SQLite files, databases on the server are PostgreSQL schemas.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Engine error numbers. The data layer maps 2, 101 and the four server numbers to its own
// result codes; every other number reaches callers as 1000 + n.
enum RDbError : int {
    DbOk = 0,
    DbDuplicateKey = 2,
    DbFileMissing = 12,    // database or member does not exist
    DbFileExists = 17,     // create refused: already there
    DbIoError = 36,        // the store refused or failed a statement
    DbLocked = 42,         // record held by another user (or the file by another writer)
    DbNoCounter = 47,      // the bytes of a counter hold no plain number, or its next one does not fit
    DbBadDefinition = 48,  // member definition the engine cannot hold
    DbNoCurrent = 100,     // operation needs a current record
    DbKeyNotFound = 101,
    DbNoRequest = 127,     // request could not be sent to the server
    DbNoAnswer = 128,      // no answer from the server
    DbShutdown = 150,      // server shutting down
    DbServerGone = 162,    // connection to the server lost
    DbBadLogin = 451,      // the server refused the user name or the password
    DbNotLocal = 400,      // file operation that only local databases offer
};

// Session lock modes, as the engine values: free releases every lock of the session.
enum class RDbLockMode : int { Free = 0, Lock = 2, LockWait = 3 };
// How long LockWait waits for a record that another session holds locked.
constexpr int kDbLockWaitMs = 2000;
// The most bytes a counter of TakeNumber may span.
constexpr int kDbCounterDigits = 18;

// Segment modes: bytes compared as they are, a little-endian double, a little-endian signed
// 32-bit integer; DbSegDescending reverses the order of any of them.
enum : int { DbSegBytes = 0, DbSegSigned = 8, DbSegFloat = 9, DbSegDescending = 0x10 };

struct RDbSegDef {
    int offset = 0;  // in the record
    int length = 0;
    int mode = DbSegBytes;
};

struct RDbIndexDef {
    std::vector<RDbSegDef> segments;
    int KeyLength() const;
};

struct RDbMemberDef {
    QString name;  // table name inside its database
    int recordLength = 0;  // fixed part
    bool variable = false;  // records may be longer than the fixed part
    std::vector<RDbIndexDef> indexes;  // index 0 is the primary index
};

enum class RDbRead { Equal, GreaterEq, Greater, First, Last, Next, Prev };

struct RDbLogin {
    bool server = false;
    QString host;  // server only; empty means the local socket
    int port = 0;  // 0: the server's default
    QString database;  // server instance (the PostgreSQL database)
    QString user;
    QString password;
};

struct RDbOpenFlags {
    // No other connection may use the file while it is open (local files only).
    bool exclusive = false;
    // A private file being built: no syncing until it is closed and synced by its owner.
    bool scratch = false;
};

class CRDbMember;

// One open database: a local file or a schema on the server. Members must be deleted
// before their file.
class CRDbFile {
public:
    virtual ~CRDbFile();

    // Stores (or replaces) a named resource.
    virtual int AddResource(const QString& name, const QByteArray& data) = 0;
    // DbKeyNotFound when the database holds no resource of that name.
    virtual int ReadResource(const QString& name, QByteArray* data) = 0;

    virtual std::unique_ptr<CRDbMember> CreateMember(const RDbMemberDef& def, int* error) = 0;
    virtual std::unique_ptr<CRDbMember> OpenMember(const RDbMemberDef& def, int* error) = 0;
};

// One table. Each member keeps a current record; Next and Prev move from it in the order
// of the index they are given. Records and keys are raw bytes; keys are formed by the engine
// from the record with the index's segment definitions.
class CRDbMember {
public:
    explicit CRDbMember(const RDbMemberDef& def);
    virtual ~CRDbMember();

    const RDbMemberDef& Definition() const { return m_def; }
    QByteArray FormKey(int index, const QByteArray& record) const;

    // Reads a record (Equal, GreaterEq and Greater by key) and makes it current; in a lock
    // mode of the session it is locked first (DbLocked when another session holds it). A
    // record longer than limit bytes delivers only its fixed part; *length then tells its
    // full length.
    virtual int Read(RDbRead op, int index, const QByteArray& key, int limit, QByteArray* record,
                     int* length) = 0;
    // Full length of the current record, 0 when there is none.
    virtual int CurrentLength() = 0;
    virtual int ReReadCurrent(QByteArray* record) = 0;

    // The new record becomes current. Keys are formed from its bytes. Every write is stored
    // when it returns (in a unit, when the unit ends); one of a record that another session
    // holds locked answers DbLocked after the short wait of LockWait.
    virtual int Add(const QByteArray& record) = 0;
    // Add inside a unit, without waiting for the store's answer where the store can: that
    // answer then comes with the unit's end, where a failure (a duplicate key too) throws the
    // unit's writes away and EndUnit answers it. A failure answered at once is the caller's
    // to act on. Outside a unit it is Add. The member has no current record afterwards.
    virtual int AddToUnit(const QByteArray& record) = 0;
    virtual int RewriteCurrent(const QByteArray& record) = 0;
    virtual int DeleteCurrent() = 0;
    // The record of the index's key holds a counter in bytes [offset, offset + length): decimal
    // digits, the rest NUL (no digits counts as 0). Raises it by count (at least 1) and gives
    // the new number, stored when it returns (in a unit, with the unit): the numbers from
    // *number - count + 1 to *number are the caller's alone. No other session's taking, nor a
    // rewrite under another session's lock, comes between its read and its write; a session
    // that holds the record locked is waited for as LockWait waits. DbNoCounter, the record
    // unchanged, when the bytes hold anything else or the new number has more digits than
    // fit; DbBadDefinition when the bytes lie outside the fixed part or in a key. The member
    // has no current record afterwards.
    virtual int TakeNumber(int index, const QByteArray& key, int offset, int length, int count,
                           std::int64_t* number) = 0;

    // Inside a unit: the record of the index's key is held until the unit ends, so that no
    // other session locks it (a locked read waits as LockWait waits, and is refused past the
    // wait) nor rewrites or deletes it meanwhile; other sessions may hold it so at the same
    // time (a store may hold it for this session alone instead). A record that another
    // session holds locked is waited for; DbLocked past the wait, DbKeyNotFound when there is
    // none. Outside a unit it only tells whether the record is there. The member has no
    // current record afterwards.
    virtual int HoldShared(int index, const QByteArray& key) = 0;
    // HoldShared inside a unit without waiting for the store's answer where the store can, as
    // AddToUnit: a record that is not there (or no longer under that key), or one held locked
    // past the wait, then throws the unit's writes away and EndUnit answers DbKeyNotFound or
    // DbLocked; any failure fails the unit. Outside a unit it is HoldShared.
    virtual int HoldSharedToUnit(int index, const QByteArray& key) = 0;

    // -1 when the engine could not count (see LastError).
    virtual std::int64_t RecordCount() = 0;
    virtual std::int64_t IndexEntries(int index) = 0;
    // Number of keys from low to high, both included (an estimate the engine may cache).
    virtual std::int64_t EstimateKeysBetween(int index, const QByteArray& low,
                                             const QByteArray& high) = 0;
    // Positions the index at about that percentage of its entries and gives that key.
    virtual int KeyAtPercent(int index, int percent, QByteArray* key) = 0;
    // Reads the record at the index position KeyAtPercent found and makes it current.
    virtual int ReadAtIndexPosition(int index, QByteArray* record) = 0;

    int LastError() const { return m_lastError; }

protected:
    RDbMemberDef m_def;
    int m_lastError = DbOk;
};

// The engine session of a process (or of a test's second user). Open files keep their
// session alive.
class CRDbSession : public std::enable_shared_from_this<CRDbSession> {
public:
    virtual ~CRDbSession();

    // Starts a session on local files or on the server the login names; null with *error
    // set (and a readable reason in *detail) when the server cannot be reached.
    static std::shared_ptr<CRDbSession> Start(const RDbLogin& login, int* error,
                                              QString* detail = nullptr);

    virtual bool IsServer() const = 0;
    // A session of its own with this session's login and files, for a worker thread; a
    // session is used by one thread at a time.
    virtual std::shared_ptr<CRDbSession> StartAnother(int* error, QString* detail = nullptr) = 0;
    virtual std::unique_ptr<CRDbFile> CreateFile(const QString& path, RDbOpenFlags flags,
                                                 int* error) = 0;
    virtual std::unique_ptr<CRDbFile> OpenFile(const QString& path, RDbOpenFlags flags,
                                               int* error) = 0;
    // Record locks belong to the session: in a lock mode every read locks the record it
    // finds until the mode is set free. A record that another session holds answers DbLocked
    // at once (Lock) or after waiting a short bounded time for it (LockWait). Locks are not
    // transactions: they never hold back a write, and they never keep anyone from reading, nor
    // from writing other records. Setting the mode free releases every lock of the session and
    // returns the result of that release.
    virtual int SetLockMode(RDbLockMode mode) = 0;
    virtual RDbLockMode GetLockMode() const = 0;
    // Writes that are stored together or not at all: from BeginUnit on, writes are kept until
    // EndUnit(true) stores them (its result tells whether it did; a failure throws them all
    // away) or EndUnit(false) throws them away. Others see none of them before.
    virtual void BeginUnit() = 0;
    virtual int EndUnit(bool commit) = 0;
    // DbOk when the store answers, else the reason. A connection to the server that was lost
    // is made again first, waiting no more than a moment, so that asking again is cheap.
    // Every other operation also makes a lost connection again before it is sent.
    virtual int CheckConnection() = 0;
    // Second number for error messages about the last failure, -1 when there is none.
    virtual int DetailCode() const = 0;
    virtual QString LastErrorText() const = 0;
};

// Puts a newly built local database file in the place of an older one: the older file stays
// as savedPath, path is never missing in between, and the older file must be held open
// exclusively by the caller (nobody else may be using it). Both files must be closed by the
// engine except that exclusive holder.
int DbReplaceLocalFile(const QString& path, const QString& builtPath, const QString& savedPath,
                       QString* error);

// Removes a local database file with the engine's side files; false when something was left.
bool DbRemoveLocalFile(const QString& path);
