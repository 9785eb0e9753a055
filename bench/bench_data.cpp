// Walking and reading 100,000 records through the data layer, as a ratio against a plain
// SQLite scan of the same rows in the same run; and the same walk asking for the position
// after every record, as the conversion of older databases does.
#include "data/DBaseCtr.h"
#include "foundation/ErrorSet.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int kRows = 100000;

const char* const kSchema = R"(Version("0001")
SrcCtr {
 Name("Items")
 Fld { Name("ID") Len(19) }
 Fld { Name("Desc") Len(60) }
 Fld { Name("Qty") Type("N") Dec(2) }
 Index { FldAscend("ID") }
})";

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<CRDbSession> session;
    std::unique_ptr<CRDBaseCtr> db;
    CRDataSrc* items = nullptr;
    const CRDataFld* qty = nullptr;
    int qtyOffset = 0;

    Fixture()
    {
        path = dir.path() + QStringLiteral("/Bench.ctr");
        int err = 0;
        session = CRDbSession::Start(RDbLogin{}, &err);
        {
            CRDBaseCtr build(session);
            CRStrmStrIn in(kSchema);
            build.ReadSchema(in);
            QString error;
            build.Open(path, 1, &error, RDbOpenFlags{false, true});
            CRDataSrc* t = build.GetSourceAt(0);
            std::unique_ptr<CRDataRec> rec = t->NewRec();
            CRErrorSet errors;
            CRVar v;
            for (int i = 0; i < kRows; ++i) {
                t->NewRecClear(*rec);
                v.SetStr(QString::asprintf("1.%07d", i));
                rec->SetFieldValue(*t->FieldAt(0), v, errors);
                v.SetStr(QStringLiteral("Wall section"));
                rec->SetFieldValue(*t->FieldAt(1), v, errors);
                v.SetDouble(i * 0.25);
                rec->SetFieldValue(*t->FieldAt(2), v, errors);
                t->Add(*rec);
            }
        }
        db = std::make_unique<CRDBaseCtr>(session);
        CRStrmStrIn in(kSchema);
        db->ReadSchema(in);
        QString error;
        db->Open(path, 0, &error);
        items = db->GetSourceAt(0);
        qty = items->FieldAt(2);
        qtyOffset = static_cast<const CRDFldCtr*>(qty)->GetOffset();
    }
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

double WalkBinding(bool percent)
{
    Fixture& f = Data();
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

double ScanPlain(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM \"t_Items\" ORDER BY k0", -1, &stmt, nullptr);
    double sum = 0.0;
    const int at = Data().qtyOffset;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* rec = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        double d;
        std::memcpy(&d, rec + at, 8);
        sum += d;
    }
    sqlite3_finalize(stmt);
    return sum;
}

using Clock = std::chrono::steady_clock;

void Walk(benchmark::State& state, bool percent)
{
    sqlite3* plain = nullptr;
    sqlite3_open_v2(QFile::encodeName(Data().path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    double bindingSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(WalkBinding(percent));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ScanPlain(plain));
        const auto t2 = Clock::now();
        const double binding = std::chrono::duration<double>(t1 - t0).count();
        bindingSeconds += binding;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(binding);
    }
    sqlite3_close(plain);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["x_plain_scan"] = bindingSeconds / plainSeconds;
}

void BM_BindingWalk(benchmark::State& state) { Walk(state, false); }
BENCHMARK(BM_BindingWalk)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BindingWalkWithPercent(benchmark::State& state) { Walk(state, true); }
BENCHMARK(BM_BindingWalkWithPercent)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
