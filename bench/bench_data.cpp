// Walking and reading 100,000 records through the data layer, as a ratio against the library
// underneath in the same run: a plain sqlite3_step scan of the same rows of the local file,
// and a plain libpq fetch of the same rows on the server; and the local walk asking for the
// position after every record, as the conversion of older databases does.
// The server benchmarks start a throwaway PostgreSQL cluster of their own with the tests'
// script (data/tests/pg/pgcluster.sh) and stop it at exit; without a PostgreSQL installation
// they are skipped.
#include "bench/BenchPgServer.h"
#include "data/DBaseCtr.h"
#include "foundation/ErrorSet.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "platform/db/PgEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

// Both the number of items Fill adds to a database and the items counted per iteration in Compare,
// so the throughput figure assumes a walk that visits every row.
constexpr int kRows = 100000;

// Fill and Fixture::Open take the fields by position (0 is ID, 1 is Desc, 2 is Qty), so their
// order must not change alone. The source's name comes back as t_Items in the plain queries.
const char* const kSchema = R"(Version("0001")
SrcCtr {
 Name("Items")
 Fld { Name("ID") Len(19) }
 Fld { Name("Desc") Len(60) }
 Fld { Name("Qty") Type("N") Dec(2) }
 Index { FldAscend("ID") }
})";

// The result has its schema but is not open yet. Fixture::Open calls this twice: for the object
// that builds the database and for the one the benchmarks read.
std::unique_ptr<CRDBaseCtr> MakeDb(std::shared_ptr<CRDbSession> session)
{
    auto db = std::make_unique<CRDBaseCtr>(session);
    db->SetClientServer(session->IsServer());
    CRStrmStrIn in(kSchema);
    db->ReadSchema(in);
    return db;
}

// Reuses one record for all rows, cleared before each, and puts every add into a single unit of
// work instead of one per row.
void Fill(CRDBaseCtr& db)
{
    CRDataSrc* t = db.GetSourceAt(0);
    std::unique_ptr<CRDataRec> rec = t->NewRec();
    CRErrorSet errors;
    CRVar v;
    db.BeginWork();
    for (int i = 0; i < kRows; ++i) {
        t->NewRecClear(*rec);
        // Zero padding makes text order the same as number order: 42 becomes 1.0000042, nine
        // characters of the 19 the field holds.
        v.SetStr(QString::asprintf("1.%07d", i));
        rec->SetFieldValue(*t->FieldAt(0), v, errors);
        v.SetStr(QStringLiteral("Wall section"));
        rec->SetFieldValue(*t->FieldAt(1), v, errors);
        // Quarters are exact in binary and fit two decimals (i = 3 gives 0.75), so adding them up
        // brings no rounding.
        v.SetDouble(i * 0.25);
        rec->SetFieldValue(*t->FieldAt(2), v, errors);
        t->Add(*rec);
    }
    db.EndWork(true);
}

// One database of 100,000 items opened through the data layer.
struct Fixture {
    QString path;
    std::shared_ptr<CRDbSession> session;
    std::unique_ptr<CRDBaseCtr> db;
    CRDataSrc* items = nullptr;
    const CRDataFld* qty = nullptr;
    int qtyOffset = 0;

    bool Open(const RDbLogin& login, const QString& at, RDbOpenFlags build)
    {
        path = at;
        int err = 0;
        if (!(session = CRDbSession::Start(login, &err)))
            return false;
        {
            // This object lives only in the block: it is destroyed after filling, before the same
            // path is opened again for reading.
            std::unique_ptr<CRDBaseCtr> made = MakeDb(session);
            QString error;
            if (!made->Open(path, 1, &error, build))
                return false;
            Fill(*made);
        }
        db = MakeDb(session);
        QString error;
        if (!db->Open(path, 0, &error))
            return false;
        // These pointers come from db and are good only while it lives. Moving a Fixture keeps
        // them valid, because the unique_ptr moves and the database object stays where it is.
        items = db->GetSourceAt(0);
        qty = items->FieldAt(2);
        // The byte position of Qty inside a stored record; the plain readers add it to the start
        // of the rec column to find the same value.
        qtyOffset = static_cast<const CRDFldCtr*>(qty)->GetOffset();
        return true;
    }
};

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Built on first use, before the timed loop, and shared by both local benchmarks. Its initialiser
// calls Scratch(), so the folder is constructed first and removed only after this fixture is
// destroyed.
Fixture& Local()
{
    static Fixture f = [] {
        Fixture made;
        made.Open(RDbLogin{}, Scratch().path() + QStringLiteral("/Bench.ctr"), RDbOpenFlags{false, true});
        return made;
    }();
    return f;
}

bench::CRBenchServer& Server()
{
    static bench::CRBenchServer server;
    return server;
}

// Port() starts the cluster on its first call, so asking for a login may take as long as the
// start; the port is 0 when that failed.
RDbLogin ServerLogin()
{
    RDbLogin login;
    login.server = true;
    login.host = QStringLiteral("127.0.0.1");
    login.port = Server().Port();
    login.database = QStringLiteral("AFQIZVAG");
    login.user = QStringLiteral("postgres");
    return login;
}

// The outcome is kept, so a failed start is not tried again. With port 0 the database is never
// opened and the caller gets null.
Fixture* Remote()
{
    static Fixture f;
    static const bool ok = Server().Port() > 0 && f.Open(ServerLogin(), QStringLiteral("/srv/bench/Bench.ctr"), {});
    return ok ? &f : nullptr;
}

// Any result other than DataOk ends the walk. With percent set, the position is added to the sum
// too, which is then no longer the total of Qty.
double WalkBinding(Fixture& f, bool percent)
{
    double sum = 0.0;
    CRVar v;
    for (int r = f.items->First(0, 0); r == DataOk; r = f.items->Next(0, 0)) {
        f.items->GetCurValue(*f.qty, v);
        sum += v.GetDouble();
        if (percent)
            sum += f.items->GetPercent(0);
    }
    return sum;
}

double ScanSqlite(sqlite3* db, int at)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM \"t_Items\" ORDER BY k0", -1, &stmt, nullptr);
    double sum = 0.0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* rec = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        double d;
        // Copied bytewise because the offset need not be aligned for a double; the blob's pointer
        // holds only until the next step.
        std::memcpy(&d, rec + at, 8);
        sum += d;
    }
    sqlite3_finalize(stmt);
    return sum;
}

double FetchPg(PGconn* conn, const QByteArray& sql, int at)
{
    // The last argument asks for binary results: rec arrives as raw bytes, so the offset applies
    // directly. The whole result is in client memory before the loop starts.
    PGresult* res = PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1);
    double sum = 0.0;
    const int n = PQntuples(res);
    for (int i = 0; i < n; ++i) {
        double d;
        std::memcpy(&d, PQgetvalue(res, i, 0) + at, 8);
        sum += d;
    }
    PQclear(res);
    return sum;
}

using Clock = std::chrono::steady_clock;

// Times the walk through the binding and the plain reading of the same rows, in turns.
void Compare(benchmark::State& state, Fixture& f, bool percent, const std::function<double()>& plain)
{
    double bindingSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(WalkBinding(f, percent));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(plain());
        const auto t2 = Clock::now();
        const double binding = std::chrono::duration<double>(t1 - t0).count();
        bindingSeconds += binding;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the walk counts as the iteration's time, which is why the benchmarks are registered
        // with UseManualTime; the plain reading shows up in the ratio alone.
        state.SetIterationTime(binding);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Totals over all iterations: 3 s of walking against 2 s of plain reading gives 1.5.
    state.counters["x_plain"] = bindingSeconds / plainSeconds;
}

void LocalWalk(benchmark::State& state, bool percent)
{
    Fixture& f = Local();
    sqlite3* plain = nullptr;
    // A second, read-only connection beside the fixture's own, opened outside the timed loop.
    sqlite3_open_v2(QFile::encodeName(f.path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    Compare(state, f, percent, [&] { return ScanSqlite(plain, f.qtyOffset); });
    sqlite3_close(plain);
}

void BM_LocalWalk(benchmark::State& state) { LocalWalk(state, false); }
BENCHMARK(BM_LocalWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LocalWalkWithPercent(benchmark::State& state) { LocalWalk(state, true); }
BENCHMARK(BM_LocalWalkWithPercent)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ServerWalk(benchmark::State& state)
{
    Fixture* f = Remote();
    if (!f) {
        state.SkipWithError("no PostgreSQL server could be started");
        return;
    }
    const RDbLogin login = ServerLogin();
    const QByteArray port = QByteArray::number(login.port);
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {"127.0.0.1", port.constData(), "AFQIZVAG", "postgres", nullptr};
    PGconn* plain = PQconnectdbParams(keys, values, 0);
    // The schema name is derived from the fixture's path, so both sides read the same table.
    const QByteArray sql = "SELECT rec FROM \"" + PgSchemaName(f->path).toUtf8() + "\".\"t_Items\" ORDER BY k0";
    Compare(state, *f, false, [&] { return FetchPg(plain, sql, f->qtyOffset); });
    PQfinish(plain);
}
BENCHMARK(BM_ServerWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Made before the run because the fixtures are built, and the cluster script is started,
    // inside the benchmarks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
