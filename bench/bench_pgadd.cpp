// Adding measurements on the shared server: N client processes, each adding area measurements
// to one drawing through the project-database manager for a few seconds, as the editor stores
// a new measurement (a new ID, then the row and its GUID as one unit); against one plain libpq
// loop sending one prepared INSERT of the same row bytes for as long. The benchmark starts a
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

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kClient[] = "--client";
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

// A client process: adds measurements for the seconds given and prints how many it stored.
int RunClient(int port, double seconds)
{
    CSbvProjDBMgr* mgr = OpenManager(port, false);
    if (!mgr)
        return 1;
    const CRTrace trace = bench::AreaTrace();
    long stored = 0;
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
    std::printf("%ld\n", stored);
    std::fflush(stdout);
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    return 0;
}

// The bytes of one stored doxel row (its record and keys), read back for the plain side.
struct RPlainRow {
    std::vector<QByteArray> columns;
};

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

// The record column of a stored doxel row, copied into a plain table of the same columns.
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
    PGresult* made = PQexec(conn, "CREATE TABLE IF NOT EXISTS plain_rows (id bigserial PRIMARY KEY, rec bytea NOT NULL)");
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    PGresult* prep = PQprepare(conn, "add", "INSERT INTO plain_rows (rec) VALUES ($1)", 1, nullptr);
    const bool prepared = PQresultStatus(prep) == PGRES_COMMAND_OK;
    PQclear(prep);
    return got && ok && prepared;
}

// Rows per second of the plain loop.
double PlainRate(int port)
{
    PGconn* conn = Connect(port);
    QByteArray row;
    if (!conn || !PreparePlain(conn, row)) {
        PQfinish(conn);
        return 0;
    }
    const char* values[] = {row.constData()};
    const int lengths[] = {int(row.size())};
    const int formats[] = {1};
    long rows = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < qint64(kSeconds * 1e9)) {
        PGresult* r = PQexecPrepared(conn, "add", 1, values, lengths, formats, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            break;
        ++rows;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    PQfinish(conn);
    return rows / seconds;
}

// Measurements per second of N clients adding at once.
double ClientRate(int port, int clients)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < clients; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProgram(QCoreApplication::applicationFilePath());
        child->setArguments({QString::fromLatin1(kClient), QString::number(port), QString::number(kSeconds)});
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start();
        running.push_back(std::move(child));
    }
    long stored = 0;
    for (auto& child : running) {
        if (!child->waitForFinished(120000) || child->exitCode() != 0)
            return 0;
        stored += child->readAllStandardOutput().trimmed().toLong();
    }
    return stored / kSeconds;
}

void BM_AddDoxOnServer(benchmark::State& state)
{
    const int port = Server().Port();
    if (port <= 0) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    const int clients = int(state.range(0));
    double rate = 0;
    for (auto _ : state)
        rate = ClientRate(port, clients);
    if (rate <= 0) {
        state.SkipWithError("a client failed");
        return;
    }
    state.counters["adds_per_s"] = rate;
    state.counters["adds_per_s_per_client"] = rate / clients;
    if (clients == 1) {
        const double plain = PlainRate(port);
        state.counters["plain_rows_per_s"] = plain;
        if (plain > 0)
            state.counters["rate_vs_plain"] = rate / plain;
    }
}
BENCHMARK(BM_AddDoxOnServer)->Arg(1)->Arg(5)->Arg(20)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::RThrowawayHome home;
    if (argc > 3 && std::strcmp(argv[1], kClient) == 0) {
        QCoreApplication app(argc, argv);
        return RunClient(std::atoi(argv[2]), std::atof(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const int port = Server().Port();
    if (port > 0 && !Prepare(port)) {
        std::fprintf(stderr, "the server's project database could not be prepared\n");
        return 1;
    }
    bench::RunBenchmarks(argc, argv);
    return 0;
}
