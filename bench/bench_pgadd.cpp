// Adding measurements on the shared server: N client processes, each adding area measurements
// to one drawing through the project-database manager for a few seconds, as the editor stores
// a new measurement (a new ID, then the row and its GUID as one unit); against N plain libpq
// loops sending one prepared INSERT of the same row bytes for as long. The benchmark starts a
// throwaway PostgreSQL cluster of its own with the tests' script and stops it at exit; without
// a PostgreSQL installation it is skipped.
#include "bench/BenchPgServer.h"
#include "bench/BenchProjDb.h"
#include "bench/BenchRings.h"
#include "bench/ThrowawayHome.h"
#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvProj.h"
#include "platform/registry/Registry.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr char kClient[] = "--client";
constexpr char kPlainClient[] = "--plain-client";
constexpr char kReady[] = "ready";
constexpr double kSeconds = 3.0;
const QString kFolder = QStringLiteral("/srv/bench/adds");
const QString kDwgId = QStringLiteral("5.1");

bench::CRBenchServer& Server()
{
    static bench::CRBenchServer server;
    return server;
}

CSbvDBLogin ServerLogin(int port)
{
    CSbvDBLogin login;
    login.IsServer = TRUE;
    login.Address = QStringLiteral("127.0.0.1:%1").arg(port);
    login.User = QStringLiteral("postgres");
    login.Folder = kFolder;
    return login;
}

// The project manager on the server's project database, made first when `create`.
CSbvProjDBMgr* OpenManager(int port, bool create)
{
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    RReg::CreateKey(install);
    RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), QDir::tempPath()));
    const CSbvDBLogin login = ServerLogin(port);
    GetAppPrefs()->GetLogin() = login;
    if (!InitCTreeSession(login))
        return nullptr;
    if (create) {
        // Databases on the server are made by its administrator, never on opening.
        auto db = std::make_unique<CRDBaseCtr>();
        db->SetClientServer(true);
        std::unique_ptr<CRStrmIn> in = GetAppPrefs()->OpenScriptStream(QStringLiteral("SbvProjSchema"));
        if (!in)
            return nullptr;
        db->ReadSchema(*in);
        QString error;
        if (db->Open(DbFilePath(QStringLiteral("Corvada50ProjData.ctr")), 1, &error) != 1) {
            std::fprintf(stderr, "the project database could not be made: %s\n", qPrintable(error));
            return nullptr;
        }
    }
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    return mgr && mgr->IsOpen() ? mgr : nullptr;
}

// One project with one drawing, stored once before the runs.
bool Prepare(int port)
{
    CSbvProjDBMgr* mgr = OpenManager(port, true);
    if (!mgr)
        return false;
    if (!bench::AddBenchProjDwg(*mgr, QStringLiteral("5"), QStringLiteral("Tower"), QDir::tempPath(), kDwgId))
        return false;
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    return true;
}

std::int64_t ProcessCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A client process says it is ready and waits for the word to start, so that no client's
// start-up falls into another's seconds.
bool AwaitStart()
{
    std::printf("%s\n", kReady);
    std::fflush(stdout);
    char go[8] = {};
    return std::fgets(go, sizeof go, stdin) != nullptr;
}

// An adding client: adds measurements for the seconds given and prints how many it stored and
// the processor time it took.
int RunAddClient(int port, double seconds)
{
    CSbvProjDBMgr* mgr = OpenManager(port, false);
    if (!mgr || !AwaitStart())
        return 1;
    const CRTrace trace = bench::AreaTrace();
    long stored = 0;
    const std::int64_t cpuStart = ProcessCpuNs();
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < qint64(seconds * 1e9)) {
        CSbvDoxTko tko;
        tko.SetDwgID(kDwgId);
        bench::MakeRing(tko, trace, int(stored % 100), int(stored / 100 % 100), 40);
        QString error;
        if (!mgr->NewDoxId(tko) || !mgr->AddDox(tko, error)) {
            std::fprintf(stderr, "a measurement was not stored: %s\n", qPrintable(error));
            return 1;
        }
        ++stored;
    }
    std::printf("%ld %lld\n", stored, static_cast<long long>(ProcessCpuNs() - cpuStart));
    std::fflush(stdout);
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    return 0;
}

PGconn* Connect(int port)
{
    const QByteArray portText = QByteArray::number(port);
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {"127.0.0.1", portText.constData(), "AFQIZVAG", "postgres", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

bool Exec(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
}

// The plain side's table, made once before the runs.
bool MakePlainTable(int port)
{
    PGconn* conn = Connect(port);
    const bool ok = conn && Exec(conn, "CREATE TABLE IF NOT EXISTS plain_rows (id bigserial PRIMARY KEY, rec bytea NOT NULL)");
    PQfinish(conn);
    return ok;
}

// The record column of a stored doxel row, and the plain insert of it prepared.
bool PreparePlain(PGconn* conn, QByteArray& row)
{
    PGresult* schema = PQexec(conn, "SELECT table_schema FROM information_schema.tables WHERE table_name = 't_Doxels' LIMIT 1");
    if (PQresultStatus(schema) != PGRES_TUPLES_OK || PQntuples(schema) != 1) {
        PQclear(schema);
        return false;
    }
    const QByteArray name = QByteArray("\"") + PQgetvalue(schema, 0, 0) + "\".\"t_Doxels\"";
    PQclear(schema);
    PGresult* one = PQexecParams(conn, ("SELECT rec FROM " + name + " LIMIT 1").constData(), 0, nullptr, nullptr,
                                 nullptr, nullptr, 1);
    const bool got = PQresultStatus(one) == PGRES_TUPLES_OK && PQntuples(one) == 1;
    if (got)
        row = QByteArray(PQgetvalue(one, 0, 0), PQgetlength(one, 0, 0));
    PQclear(one);
    PGresult* prep = PQprepare(conn, "add", "INSERT INTO plain_rows (rec) VALUES ($1)", 1, nullptr);
    const bool prepared = PQresultStatus(prep) == PGRES_COMMAND_OK;
    PQclear(prep);
    return got && prepared;
}

// A plain client: the prepared INSERT of the same record bytes in a loop for as long, printed
// as the adding client prints.
int RunPlainClient(int port, double seconds)
{
    PGconn* conn = Connect(port);
    QByteArray row;
    if (!conn || !PreparePlain(conn, row) || !AwaitStart()) {
        PQfinish(conn);
        return 1;
    }
    const char* values[] = {row.constData()};
    const int lengths[] = {int(row.size())};
    const int formats[] = {1};
    long rows = 0;
    const std::int64_t cpuStart = ProcessCpuNs();
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < qint64(seconds * 1e9)) {
        PGresult* r = PQexecPrepared(conn, "add", 1, values, lengths, formats, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) {
            PQfinish(conn);
            return 1;
        }
        ++rows;
    }
    std::printf("%ld %lld\n", rows, static_cast<long long>(ProcessCpuNs() - cpuStart));
    std::fflush(stdout);
    PQfinish(conn);
    return 0;
}

struct RClientRun {
    double addsPerSecond = 0;
    double clientCpuUsPerAdd = 0;  // the clients' processes while adding
    double serverCpuUsPerAdd = 0;  // their server sessions, from start to end
};

// Measurements (or plain rows) per second of N clients at once.
RClientRun ClientRate(int port, int clients, const char* kind)
{
    const double serverBefore = Server().EndedSessionsCpuSeconds();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < clients; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProgram(QCoreApplication::applicationFilePath());
        child->setArguments({QString::fromLatin1(kind), QString::number(port), QString::number(kSeconds)});
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start();
        running.push_back(std::move(child));
    }
    // Every client adds at the same time, for the same seconds.
    for (auto& child : running) {
        while (!child->canReadLine()) {
            if (!child->waitForReadyRead(120000))
                return {};
        }
        if (child->readLine().trimmed() != kReady)
            return {};
    }
    for (auto& child : running) {
        child->write("go\n");
        if (!child->waitForBytesWritten(10000))
            return {};
    }
    long stored = 0;
    double clientCpuNs = 0;
    for (auto& child : running) {
        if (!child->waitForFinished(120000) || child->exitCode() != 0)
            return {};
        const QList<QByteArray> answer = child->readAllStandardOutput().trimmed().split(' ');
        stored += answer.value(0).toLong();
        clientCpuNs += answer.value(1).toDouble();
    }
    RClientRun run;
    if (stored <= 0)
        return run;
    run.addsPerSecond = stored / kSeconds;
    run.clientCpuUsPerAdd = clientCpuNs / 1000.0 / double(stored);
    // A session's end reaches its server's record a moment after the client is gone.
    double serverAfter = Server().EndedSessionsCpuSeconds();
    for (int wait = 0; wait < 50 && serverBefore >= 0; ++wait) {
        QThread::msleep(20);
        const double now = Server().EndedSessionsCpuSeconds();
        if (now == serverAfter && wait > 5)
            break;
        serverAfter = now;
    }
    if (serverBefore >= 0 && serverAfter >= 0)
        run.serverCpuUsPerAdd = (serverAfter - serverBefore) * 1e6 / double(stored);
    return run;
}

void BM_AddDoxOnServer(benchmark::State& state)
{
    const int port = Server().Port();
    if (port <= 0) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    const int clients = int(state.range(0));
    RClientRun run;
    RClientRun plain;
    for (auto _ : state) {
        run = ClientRate(port, clients, kClient);
        plain = ClientRate(port, clients, kPlainClient);
    }
    const double rate = run.addsPerSecond;
    if (rate <= 0 || plain.addsPerSecond <= 0) {
        state.SkipWithError("a client failed");
        return;
    }
    state.counters["adds_per_s"] = rate;
    state.counters["adds_per_s_per_client"] = rate / clients;
    state.counters["client_cpu_us_per_add"] = run.clientCpuUsPerAdd;
    if (run.serverCpuUsPerAdd > 0)
        state.counters["server_cpu_us_per_add"] = run.serverCpuUsPerAdd;
    state.counters["plain_rows_per_s"] = plain.addsPerSecond;
    state.counters["rate_vs_plain"] = rate / plain.addsPerSecond;
    if (plain.serverCpuUsPerAdd > 0)
        state.counters["plain_server_cpu_us"] = plain.serverCpuUsPerAdd;
}
BENCHMARK(BM_AddDoxOnServer)->Arg(1)->Arg(5)->Arg(20)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::RThrowawayHome home;
    if (argc > 3 && std::strcmp(argv[1], kClient) == 0) {
        QCoreApplication app(argc, argv);
        return RunAddClient(std::atoi(argv[2]), std::atof(argv[3]));
    }
    if (argc > 3 && std::strcmp(argv[1], kPlainClient) == 0)
        return RunPlainClient(std::atoi(argv[2]), std::atof(argv[3]));
    QCoreApplication app(argc, argv);
    const int port = Server().Port();
    if (port > 0 && (!Prepare(port) || !MakePlainTable(port))) {
        std::fprintf(stderr, "the server's project database could not be prepared\n");
        return 1;
    }
    bench::RunBenchmarks(argc, argv);
    return 0;
}
