// The connection of a server session.
#include "platform/db/PgSession.h"

#include "platform/db/DbSqlMember.h"

#include <QDateTime>

#include <algorithm>

#include <poll.h>

namespace {

// How long an operation waits for a lost server to take a new connection.
constexpr int kReconnectWaitMs = 3000;
// How long a check of the connection waits.
constexpr int kCheckWaitMs = 250;
// A connection attempt that has not finished by then starts anew.
constexpr qint64 kAttemptMs = 10000;
// Reads of what has arrived at one look, so that a stream of notices cannot hold it up.
constexpr int kPollReads = 8;

// A statement's parameters as the arrays libpq takes.
struct RPgArgs {
    explicit RPgArgs(const std::vector<RPgParam>& params)
    {
        for (const RPgParam& p : params) {
            values.push_back(p.data.constData());
            lengths.push_back(int(p.data.size()));
            formats.push_back(p.format);
        }
    }
    int Count() const { return int(values.size()); }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

}  // namespace

RPgParam PgBytes(const QByteArray& b) { return {b, kPgOidBytea, 1}; }
RPgParam PgText(const QString& s) { return {s.toUtf8(), kPgOidText, 0}; }

RPgParam PgInt8(std::int64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i) {
        b[i] = char(v & 0xFF);
        v >>= 8;
    }
    return {b, kPgOidInt8, 1};
}

RPgParam PgInt4(std::int32_t v)
{
    QByteArray b(4, '\0');
    auto u = std::uint32_t(v);
    for (int i = 3; i >= 0; --i) {
        b[i] = char(u & 0xFF);
        u >>= 8;
    }
    return {b, kPgOidInt4, 1};
}

std::int64_t PgReadInt8(const char* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | std::uint8_t(p[i]);
    return std::int64_t(v);
}

std::pair<std::vector<const char*>, std::vector<const char*>> RPgConnInfo::Arrays() const
{
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    return {std::move(k), std::move(v)};
}

CRPgSession::CRPgSession(PGconn* conn, RPgConnInfo info) : m_conn(conn), m_info(std::move(info)) { Connected(); }

CRPgSession::~CRPgSession()
{
    // A unit that never ended is thrown away with the connection.
    PQfinish(m_attempt);
    PQfinish(m_conn);
}

std::shared_ptr<CRDbSession> CRPgSession::StartAnother(int* error, QString* detail)
{
    return StartPgSession(m_info, error, detail);
}

void CRPgSession::Connected()
{
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    m_broken = false;
    m_unanswered = 0;
    m_unsynced = 0;
    m_prepared.clear();
    m_watch.Watch(PQsocket(m_conn));
}

void CRPgSession::Lost()
{
    if (m_broken)
        return;
    m_broken = true;
    // Notices may have been missed: nothing read before counts as current.
    for (auto& [table, epoch] : m_epochs)
        ++epoch;
    if (m_inTx) {
        m_inTx = false;
        m_unitFailure = DbServerGone;
    }
}

int CRPgSession::Map(const PGresult* res)
{
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return DbOk;
    m_text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    if (code.startsWith("57P")) {
        Lost();
        return DbShutdown;
    }
    if (PQstatus(m_conn) == CONNECTION_BAD || code.startsWith("08"))
        Lost();
    if (m_broken)
        return DbServerGone;
    if (code == "23505")
        return DbDuplicateKey;
    // The only division the engine's statements make: a hold sent ahead finding no row.
    if (code == "22012")
        return DbKeyNotFound;
    if (code == "55P03" || code == "40P01" || code == "40001")
        return DbLocked;
    if (code == "3F000" || code == "42P01")
        return DbFileMissing;
    if (code == "42P06" || code == "42P07")
        return DbFileExists;
    return DbIoError;
}

bool CRPgSession::SyncUnsynced()
{
    if (m_unsynced == 0)
        return true;
    m_unsynced = 0;
    if (PQpipelineSync(m_conn) != 1) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        m_unanswered = 0;
        Lost();
        return false;
    }
    ++m_unanswered;
    return true;
}

bool CRPgSession::SkipUnanswered()
{
    // Each group was statements and a sync, sent in pipeline mode.
    if (!SyncUnsynced())
        return false;
    int empty = 0;
    while (m_unanswered > 0 && empty < 2 && PQstatus(m_conn) != CONNECTION_BAD) {
        RPgResult r(PQgetResult(m_conn));
        if (!r) {
            ++empty;
            continue;
        }
        empty = 0;
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_PIPELINE_SYNC)
            --m_unanswered;
        else if (st == PGRES_FATAL_ERROR && m_inTx && m_unitFailure == DbOk)
            m_unitFailure = Map(r.get());
    }
    if (m_unanswered == 0)
        return true;
    m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    m_unanswered = 0;
    Lost();
    return false;
}

void CRPgSession::Drain()
{
    if (m_unanswered == 0 && m_unsynced == 0)
        return;
    if (SkipUnanswered() && PQexitPipelineMode(m_conn) != 1) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        Lost();
    }
}

int CRPgSession::Simple(const char* sql)
{
    Drain();
    RPgResult res(PQexec(m_conn, sql));
    return Map(res.get());
}

void CRPgSession::Poll(bool force)
{
    if (m_broken)
        return;
    const bool look = force || m_watch.Arrived();
    if (look) {
        m_watch.Clear();
        // Only what has arrived is read: a socket with nothing waiting costs one poll. A
        // server that went away left its farewell and then the end of the stream, which the
        // second read finds.
        for (int reads = 0; !m_broken && reads < kPollReads; ++reads) {
            pollfd pfd{PQsocket(m_conn), POLLIN, 0};
            if (::poll(&pfd, 1, 0) <= 0)
                break;
            if (!PQconsumeInput(m_conn) || PQstatus(m_conn) == CONNECTION_BAD) {
                m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
                Lost();
            }
        }
        if (m_broken)
            return;
    }
    // Notices that came in with the answer of a statement wait in the connection's queue,
    // whether or not the watch has told of them yet: looking there costs nothing, and a read
    // after any request of this session so sees every commit that returned before it.
    while (PGnotify* n = PQnotifies(m_conn)) {
        const QString table = QString::fromUtf8(n->relname) + QLatin1Char('.') + QString::fromUtf8(n->extra);
        auto it = m_epochs.find(table);
        if (it != m_epochs.end())
            ++it->second;
        PQfreemem(n);
    }
    if (look)
        m_watch.Rearm();
}

bool CRPgSession::CatchUp()
{
    if (m_unit || m_inTx || m_broken)
        return false;
    Drain();
    if (m_broken)
        return false;
    // An empty statement: the shortest round trip there is.
    RPgResult res(PQexec(m_conn, ""));
    if (!res || PQresultStatus(res.get()) != PGRES_EMPTY_QUERY || PQstatus(m_conn) != CONNECTION_OK) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        Lost();
        return false;
    }
    Poll(true);
    return !m_broken;
}

int CRPgSession::Reconnect(int waitMs)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_attempt && now - m_attemptStarted > kAttemptMs) {
        PQfinish(m_attempt);
        m_attempt = nullptr;
    }
    if (!m_attempt) {
        const auto [keys, values] = m_info.Arrays();
        m_attempt = PQconnectStartParams(keys.data(), values.data(), 0);
        m_attemptState = PGRES_POLLING_WRITING;
        m_attemptStarted = now;
        if (!m_attempt || PQstatus(m_attempt) == CONNECTION_BAD) {
            m_text = m_attempt ? QString::fromUtf8(PQerrorMessage(m_attempt)).trimmed() : QString();
            PQfinish(m_attempt);
            m_attempt = nullptr;
            return DbNoRequest;
        }
    }
    // The attempt goes on without blocking: a caller that may not wait gets its answer at
    // once and the attempt continues at the next call.
    const qint64 deadline = now + waitMs;
    while (m_attemptState != PGRES_POLLING_OK) {
        if (m_attemptState == PGRES_POLLING_FAILED) {
            m_text = QString::fromUtf8(PQerrorMessage(m_attempt)).trimmed();
            PQfinish(m_attempt);
            m_attempt = nullptr;
            return DbNoRequest;
        }
        pollfd pfd{PQsocket(m_attempt), short(m_attemptState == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline - QDateTime::currentMSecsSinceEpoch();
        const int ready = ::poll(&pfd, 1, int(std::max<qint64>(0, left)));
        if (ready == 0)
            return DbNoRequest;
        if (ready < 0 && errno != EINTR)
            return DbNoRequest;
        m_attemptState = PQconnectPoll(m_attempt);
    }
    PQfinish(m_conn);
    m_conn = m_attempt;
    m_attempt = nullptr;
    Connected();
    for (const auto& [schema, count] : m_listening)
        Simple(QStringLiteral("LISTEN %1").arg(DbSql::QuoteIdent(schema)).toUtf8().constData());
    // The server gave back every lock with the old connection: take them again; one that
    // someone else took meanwhile is no longer held.
    const std::set<LockId> held = std::move(m_held);
    m_held.clear();
    for (const LockId& id : held) {
        if (Lock(id, RDbLockMode::Lock) != DbOk && m_broken)
            return DbNoRequest;
    }
    return DbOk;
}

int CRPgSession::Ready(bool* beginLater)
{
    if (m_unitFailure != DbOk)
        return m_unitFailure;
    Poll();
    // (A unit whose transaction went with a lost connection has failed above: it never goes
    // on on another connection.)
    if (m_broken) {
        if (const int err = Reconnect(kReconnectWaitMs); err != DbOk)
            return err;
    }
    if (m_unit && !m_inTx && beginLater) {
        *beginLater = true;
    } else if (m_unit && !m_inTx) {
        if (const int err = Simple("BEGIN"); err != DbOk)
            return err;
        m_inTx = true;
    }
    return DbOk;
}

int CRPgSession::CheckConnection()
{
    if (m_unit && m_unitFailure != DbOk)
        return m_unitFailure;
    Poll(true);
    return m_broken ? Reconnect(kCheckWaitMs) : int(DbOk);
}

RPgResult CRPgSession::Exec(const QByteArray& name, const std::vector<RPgParam>& params)
{
    const RPgArgs a(params);
    return RPgResult(PQexecPrepared(m_conn, name.constData(), a.Count(), a.values.data(), a.lengths.data(),
                                    a.formats.data(), 1));
}

bool CRPgSession::Send(const QByteArray& name, const std::vector<RPgParam>& params)
{
    const RPgArgs a(params);
    return PQsendQueryPrepared(m_conn, name.constData(), a.Count(), a.values.data(), a.lengths.data(),
                               a.formats.data(), 1) == 1;
}

int CRPgSession::Prepared(const QString& sql, const std::vector<RPgParam>& params, QByteArray* name)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        Drain();
        const QByteArray made = "v" + QByteArray::number(qulonglong(m_prepared.size()));
        std::vector<Oid> types;
        for (const RPgParam& p : params)
            types.push_back(p.type);
        RPgResult prep(PQprepare(m_conn, made.constData(), sql.toUtf8().constData(), int(types.size()), types.data()));
        if (const int err = Map(prep.get()); err != DbOk)
            return err;
        it = m_prepared.emplace(sql, made).first;
    }
    *name = it->second;
    return DbOk;
}

int CRPgSession::Run(const QString& sql, const std::vector<RPgParam>& params, RPgResult* out, bool guard)
{
    std::vector<RPgStep> steps(1);
    steps[0].sql = sql;
    steps[0].params = params;
    steps[0].guard = guard;
    const int err = RunSteps(steps);
    if (out)
        *out = std::move(steps[0].result);
    return err;
}

int CRPgSession::RunSteps(std::vector<RPgStep>& steps)
{
    for (RPgStep& step : steps)
        step.error = DbNoRequest;
    bool beginLater = false;
    int err = Ready(&beginLater);
    if (err != DbOk)
        return err;
    std::vector<QByteArray> names(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        if ((err = Prepared(steps[i].sql, steps[i].params, &names[i])) != DbOk) {
            if (m_inTx || beginLater)
                m_unitFailure = err;
            return steps[i].error = err;
        }
    }
    // Statements sent ahead are answered first, in a group of their own.
    if (!SyncUnsynced())
        return DbServerGone;
    const bool inTx = m_inTx || beginLater;
    const bool savepoints = inTx && std::any_of(steps.begin(), steps.end(), [](const RPgStep& s) { return s.guard; });
    if (steps.size() == 1 && !beginLater && !savepoints && m_unanswered == 0) {
        // One statement alone: no batch needed.
        steps[0].result = Exec(names[0], steps[0].params);
        err = steps[0].error = Map(steps[0].result.get());
        if (err != DbOk && m_inTx)
            m_unitFailure = err;
        return err;
    }
    // Everything goes out at once, the transaction's start and each guarded statement's
    // savepoint with it: one round trip. The server skips what follows a failure.
    enum class Kind { Begin, Savepoint, Step, Release };
    std::vector<std::pair<Kind, size_t>> sent;
    auto plain = [&](const char* sql, Kind kind, size_t i) {
        sent.emplace_back(kind, i);
        return PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 1) == 1;
    };
    // Releases sent before without waiting are still in the pipeline: their answers come first.
    bool ok = m_unanswered > 0 || PQenterPipelineMode(m_conn) == 1;
    if (ok && beginLater)
        ok = plain("BEGIN", Kind::Begin, 0);
    for (size_t i = 0; ok && i < steps.size(); ++i) {
        const bool guarded = steps[i].guard && inTx;
        if (guarded)
            ok = plain("SAVEPOINT vrno_stmt", Kind::Savepoint, i);
        if (ok) {
            sent.emplace_back(Kind::Step, i);
            ok = Send(names[i], steps[i].params);
        }
        if (ok && guarded)
            ok = plain("RELEASE SAVEPOINT vrno_stmt", Kind::Release, i);
    }
    ok = ok && PQpipelineSync(m_conn) == 1 && SkipUnanswered();
    int first = DbOk;
    bool began = false;
    std::ptrdiff_t guardedFailure = -1;
    bool savepointFailed = false;
    int releaseFailure = DbOk;
    for (size_t n = 0; ok && n < sent.size(); ++n) {
        const auto [kind, i] = sent[n];
        RPgResult res(PQgetResult(m_conn));
        if (!res) {
            ok = false;
            break;
        }
        // Each statement's answer ends with an empty one.
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
        if (PQresultStatus(res.get()) == PGRES_PIPELINE_ABORTED)
            continue;
        const int e = Map(res.get());
        if (e != DbOk && first == DbOk)
            first = e;
        switch (kind) {
        case Kind::Begin: began = e == DbOk; break;
        case Kind::Savepoint: savepointFailed = e != DbOk; break;
        case Kind::Step:
            steps[i].error = e;
            steps[i].result = std::move(res);
            if (e != DbOk && steps[i].guard && inTx)
                guardedFailure = std::ptrdiff_t(i);
            break;
        case Kind::Release:
            if (e != DbOk)
                releaseFailure = e;
            break;
        }
    }
    if (ok) {
        RPgResult sync(PQgetResult(m_conn));
        ok = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    ok = ok && PQexitPipelineMode(m_conn) == 1;
    if (!ok || PQstatus(m_conn) == CONNECTION_BAD) {
        // The connection's answers are out of step with what was sent: it is given up.
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        const bool unit = m_unit && (m_inTx || began || beginLater);
        m_inTx = m_inTx || began;
        Lost();
        if (unit)
            m_unitFailure = DbServerGone;
        return DbServerGone;
    }
    if (beginLater && !began)
        return first != DbOk ? first : int(DbIoError);
    if (began)
        m_inTx = true;
    // A failure of a statement sent earlier without waiting stays the unit's answer.
    const int earlier = m_unitFailure;
    if (savepointFailed)
        m_unitFailure = first;
    else if (guardedFailure >= 0 && !m_broken) {
        if (const int after = Simple("ROLLBACK TO SAVEPOINT vrno_stmt"); after != DbOk)
            m_unitFailure = after;
    } else if (first != DbOk && m_inTx) {
        m_unitFailure = first;
    }
    if (releaseFailure != DbOk)
        m_unitFailure = releaseFailure;
    if (earlier != DbOk)
        m_unitFailure = earlier;
    return first;
}

int CRPgSession::RunLater(const QString& sql, const std::vector<RPgParam>& params)
{
    if (!m_unit)
        return Run(sql, params, nullptr);
    bool beginLater = false;
    QByteArray name;
    int err = Ready(&beginLater);
    if (err == DbOk && (err = Prepared(sql, params, &name)) != DbOk && (m_inTx || beginLater))
        m_unitFailure = err;
    if (err != DbOk)
        return err;
    // No sync, so nothing is flushed yet: the statements reach the server with whatever
    // follows them, the unit's COMMIT most often, in one write.
    bool ok = m_unanswered > 0 || m_unsynced > 0 || PQenterPipelineMode(m_conn) == 1;
    if (ok && beginLater)
        ok = PQsendQueryParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 1) == 1;
    ok = ok && Send(name, params);
    if (!ok) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        m_inTx = m_inTx || beginLater;
        Lost();
        return DbServerGone;
    }
    // A BEGIN that fails is found with the answers, as a failure of the unit.
    m_inTx = true;
    m_unsynced += beginLater ? 2 : 1;
    return DbOk;
}

RPgStep CRPgSession::LockStep(const LockId& id, RDbLockMode mode) const
{
    // Waiting is bounded by the connection's lock_timeout.
    RPgStep step;
    step.sql = mode == RDbLockMode::LockWait ? QStringLiteral("SELECT pg_advisory_lock($1, $2)::text, true")
                                             : QStringLiteral("SELECT '', pg_try_advisory_lock($1, $2)");
    step.params = {PgInt4(id.high), PgInt4(id.low)};
    step.guard = true;
    return step;
}

int CRPgSession::TookLock(const RPgStep& step, const LockId& id)
{
    if (step.error != DbOk)
        return step.error;
    if (PQntuples(step.result.get()) != 1 || PQgetvalue(step.result.get(), 0, 1)[0] != 1) {
        m_text = QStringLiteral("record locked by another user");
        return DbLocked;
    }
    m_held.insert(id);
    return DbOk;
}

int CRPgSession::LockThenRun(const LockId& id, RDbLockMode mode, const QString& sql,
                             const std::vector<RPgParam>& params, RPgResult* out)
{
    if (Holds(id))
        return Run(sql, params, out);
    std::vector<RPgStep> steps(2);
    steps[0] = LockStep(id, mode);
    steps[1].sql = sql;
    steps[1].params = params;
    RunSteps(steps);
    if (const int err = TookLock(steps[0], id); err != DbOk)
        return err;
    *out = std::move(steps[1].result);
    return steps[1].error;
}

int CRPgSession::Lock(const LockId& id, RDbLockMode mode)
{
    if (Holds(id))
        return DbOk;
    std::vector<RPgStep> steps(1);
    steps[0] = LockStep(id, mode);
    RunSteps(steps);
    return TookLock(steps[0], id);
}

void CRPgSession::Unlock(const LockId& id)
{
    if (m_held.erase(id) && !m_broken)
        Release(QStringLiteral("SELECT pg_advisory_unlock($1, $2)"), {PgInt4(id.high), PgInt4(id.low)});
}

int CRPgSession::SetLockMode(RDbLockMode mode)
{
    m_mode = mode;
    if (mode != RDbLockMode::Free || m_held.empty())
        return DbOk;
    const int err = Release(QStringLiteral("SELECT pg_advisory_unlock_all()"), {});
    // A lost connection took the locks with it, but the release could not be confirmed.
    m_held.clear();
    return err;
}

int CRPgSession::Release(const QString& sql, const std::vector<RPgParam>& params)
{
    if (m_unit || m_inTx)
        return Run(sql, params, nullptr);
    // Nobody waits for the answer: the records are free for others as soon as the server has
    // read this, and the answer is taken in before the next statement. A release cannot fail
    // but with the connection, which takes the locks with it.
    QByteArray name;
    int err = Ready();
    if (err != DbOk || (err = Prepared(sql, params, &name)) != DbOk)
        return err;
    // The connection stays in pipeline mode until the next statement takes the answer in.
    if ((m_unanswered == 0 && PQenterPipelineMode(m_conn) != 1) || !Send(name, params) ||
        PQpipelineSync(m_conn) != 1) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        Lost();
        return DbServerGone;
    }
    ++m_unanswered;
    return DbOk;
}

int CRPgSession::CommitUnanswered()
{
    // The statements sent without waiting and the COMMIT go out together: one round trip. The
    // COMMIT shares the last group's sync. A failure among them left the transaction aborted:
    // a COMMIT that still ran rolled it back (after a sync of their own), one that the failure
    // kept from running (in its group) leaves a ROLLBACK to send.
    const int group = m_unsynced;
    m_unsynced = 0;
    bool ok = PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 1) == 1 &&
              PQpipelineSync(m_conn) == 1 && SkipUnanswered();
    int failure = m_unitFailure;
    m_unitFailure = DbOk;
    RPgResult res;
    // One statement's answer, which ends with an empty one.
    auto take = [this](RPgResult* into) {
        into->reset(PQgetResult(m_conn));
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
        return *into != nullptr;
    };
    for (int i = 0; ok && i < group; ++i) {
        RPgResult r;
        ok = take(&r);
        if (ok && PQresultStatus(r.get()) == PGRES_FATAL_ERROR && failure == DbOk)
            failure = Map(r.get());
    }
    if (ok) {
        ok = take(&res);
        RPgResult sync(PQgetResult(m_conn));
        ok = ok && sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    ok = ok && PQexitPipelineMode(m_conn) == 1;
    m_inTx = false;
    if (!ok || PQstatus(m_conn) == CONNECTION_BAD) {
        m_text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        Lost();
        return DbServerGone;
    }
    if (PQresultStatus(res.get()) == PGRES_PIPELINE_ABORTED)
        Simple("ROLLBACK");
    if (failure != DbOk)
        return failure;
    if (const int err = Map(res.get()); err != DbOk)
        return err;
    if (qstrcmp(PQcmdStatus(res.get()), "COMMIT") != 0) {
        m_text = QStringLiteral("transaction rolled back");
        return DbIoError;
    }
    return DbOk;
}

int CRPgSession::EndUnit(bool commit)
{
    m_unit = false;
    if (commit && m_inTx && m_unitFailure == DbOk && (m_unanswered > 0 || m_unsynced > 0)) {
        for (auto& [table, epoch] : m_epochs)
            ++epoch;
        return CommitUnanswered();
    }
    const int failure = m_unitFailure;
    m_unitFailure = DbOk;
    if (!m_inTx)
        return commit ? failure : int(DbOk);
    m_inTx = false;
    // What was read inside the unit may not stand after it.
    for (auto& [table, epoch] : m_epochs)
        ++epoch;
    if (!commit || failure != DbOk) {
        Simple("ROLLBACK");
        return commit ? failure : int(DbOk);
    }
    Drain();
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

std::uint64_t* CRPgSession::Epoch(const QString& schema, const QString& table)
{
    return &m_epochs[schema + QLatin1Char('.') + table];
}

void CRPgSession::Listen(const QString& schema)
{
    if (m_listening[schema]++ == 0)
        Run(QStringLiteral("LISTEN %1").arg(DbSql::QuoteIdent(schema)), {}, nullptr);
}

void CRPgSession::Unlisten(const QString& schema)
{
    auto it = m_listening.find(schema);
    if (it == m_listening.end() || --it->second > 0)
        return;
    m_listening.erase(it);
    if (!m_broken && !m_inTx)
        Simple(QStringLiteral("UNLISTEN %1").arg(DbSql::QuoteIdent(schema)).toUtf8().constData());
}
