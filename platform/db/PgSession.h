// The connection of a server session: prepared statements, units as transactions, record
// locks as session-level advisory locks, change notices from the server, and making a lost
// connection again before the next statement.
#pragma once

#include "platform/db/DbEngine.h"
#include "platform/db/PgWatch.h"

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct RPgResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using RPgResult = std::unique_ptr<PGresult, RPgResultFree>;

constexpr Oid kPgOidBytea = 17;
constexpr Oid kPgOidInt8 = 20;
constexpr Oid kPgOidInt4 = 23;
constexpr Oid kPgOidText = 25;

struct RPgParam {
    QByteArray data;
    Oid type = kPgOidBytea;
    int format = 1;  // binary
};

RPgParam PgBytes(const QByteArray& b);
RPgParam PgText(const QString& s);
RPgParam PgInt8(std::int64_t v);
RPgParam PgInt4(std::int32_t v);
std::int64_t PgReadInt8(const char* p);

// One statement of a batch sent in one round trip, with its answer.
struct RPgStep {
    QString sql;
    std::vector<RPgParam> params;
    bool guard = false;  // as Run's
    RPgResult result;
    int error = DbOk;  // DbNoRequest when an earlier failure kept it from running
};

// The login of a connection, every value its own parameter.
struct RPgConnInfo {
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    // The null-ended arrays libpq takes; valid as long as this login is.
    std::pair<std::vector<const char*>, std::vector<const char*>> Arrays() const;
};

// Connects with the login; null with *error set when the server cannot be reached.
std::shared_ptr<CRDbSession> StartPgSession(const RPgConnInfo& info, int* error, QString* detail);

class CRPgSession : public CRDbSession {
public:
    CRPgSession(PGconn* conn, RPgConnInfo info);
    ~CRPgSession() override;

    bool IsServer() const override { return true; }
    std::shared_ptr<CRDbSession> StartAnother(int* error, QString* detail) override;
    std::unique_ptr<CRDbFile> CreateFile(const QString& path, RDbOpenFlags flags, int* error) override;
    std::unique_ptr<CRDbFile> OpenFile(const QString& path, RDbOpenFlags flags, int* error) override;
    int SetLockMode(RDbLockMode mode) override;
    RDbLockMode GetLockMode() const override { return m_mode; }
    void BeginUnit() override { m_unit = true; }
    int EndUnit(bool commit) override;
    int CheckConnection() override;
    int DetailCode() const override { return -1; }
    QString LastErrorText() const override { return m_text; }

    // Runs one statement, prepared once per connection. A guarded statement inside a unit
    // runs under a savepoint, so that its failure leaves the unit's other writes standing;
    // any other failure inside a unit fails the whole unit.
    int Run(const QString& sql, const std::vector<RPgParam>& params, RPgResult* out, bool guard = false);
    // Runs the steps as Run would one after the other, sent together in one round trip; a step
    // after a failed one is not run. Outside a unit the steps are stored together or not at all.
    // The first failure, or DbOk.
    int RunSteps(std::vector<RPgStep>& steps);
    // Inside a unit: sends the statement without waiting for its answer, which is taken in
    // with the next statement's or with the unit's end; its failure fails the unit. Outside a
    // unit it is Run.
    int RunLater(const QString& sql, const std::vector<RPgParam>& params);
    // Record locks, by the pair of numbers of a lock key.
    struct LockId {
        std::int32_t high = 0;
        std::int32_t low = 0;
        auto operator<=>(const LockId&) const = default;
    };
    static LockId LockIdOf(std::uint64_t key) { return {std::int32_t(key >> 32), std::int32_t(key & 0xFFFFFFFFu)}; }
    bool Holds(const LockId& id) const { return m_held.count(id) != 0; }
    int Lock(const LockId& id, RDbLockMode mode);
    // Lock, then the statement as the server holds things once the lock is granted, in one
    // round trip. The lock's failure comes first; the statement's answer is in *out.
    int LockThenRun(const LockId& id, RDbLockMode mode, const QString& sql, const std::vector<RPgParam>& params,
                    RPgResult* out);
    void Unlock(const LockId& id);
    bool InUnit() const { return m_unit; }

    // The change counter of a table: it moves with this session's writes and with the
    // server's notices of everyone's. The pointer stays valid as long as the session.
    std::uint64_t* Epoch(const QString& schema, const QString& table);
    // Takes in the notices that have arrived, without waiting and without a round trip; costs
    // nothing when nothing arrived. A look forced reads the socket even so.
    void Poll(bool force = false);
    // Takes in every notice of a commit that other sessions made before now: the server sends
    // what waits for this session before it answers a statement, so one round trip brings them.
    // False inside a unit, where the server holds notices back, or when the server is gone.
    bool CatchUp();
    void Listen(const QString& schema);
    void Unlisten(const QString& schema);

private:
    RPgResult Exec(const QByteArray& name, const std::vector<RPgParam>& params);
    bool Send(const QByteArray& name, const std::vector<RPgParam>& params);
    // The prepared name of a statement, prepared on this connection first when it is new.
    int Prepared(const QString& sql, const std::vector<RPgParam>& params, QByteArray* name);
    int Simple(const char* sql);
    int Map(const PGresult* res);
    // Before a statement: a lost connection is made again, a unit's transaction is begun (or, with beginLater, left for the caller to send
    // with its statement).
    int Ready(bool* beginLater = nullptr);
    // Takes in the answers of statements sent without waiting (false when the connection
    // failed meanwhile); a failure among them inside a unit fails the unit. Drain also
    // leaves pipeline mode.
    bool SkipUnanswered();
    void Drain();
    // Ends the group of RunLater's statements with a sync of its own (false when the connection
    // failed).
    bool SyncUnsynced();
    RPgStep LockStep(const LockId& id, RDbLockMode mode) const;
    int TookLock(const RPgStep& step, const LockId& id);
    // Gives locks back without waiting for the answer outside a unit.
    int Release(const QString& sql, const std::vector<RPgParam>& params);
    // EndUnit's COMMIT sent after statements still unanswered, all answers taken in at once.
    int CommitUnanswered();
    // Makes a lost connection again, waiting at most waitMs for the server to answer.
    int Reconnect(int waitMs);
    void Connected();
    void Lost();

    PGconn* m_conn;
    RPgConnInfo m_info;
    bool m_broken = false;
    int m_unanswered = 0;  // syncs sent whose answers (and those of the statements before) are not taken in yet
    // RunLater's statements sent since the last sync: they go out with the next statement's
    // sync, or with the unit's COMMIT in the same group.
    int m_unsynced = 0;
    PGconn* m_attempt = nullptr;
    PostgresPollingStatusType m_attemptState = PGRES_POLLING_WRITING;
    qint64 m_attemptStarted = 0;
    RDbLockMode m_mode = RDbLockMode::Free;
    bool m_unit = false;
    bool m_inTx = false;
    int m_unitFailure = DbOk;
    std::map<QString, QByteArray> m_prepared;
    std::set<LockId> m_held;
    std::map<QString, int> m_listening;
    std::map<QString, std::uint64_t> m_epochs;
    QString m_text;
    CRPgWatch m_watch;
};
