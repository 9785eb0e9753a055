// The quantity worksheet's recalculation: a project of 10,000 stored area measurements assigned
// ten each to 1,000 Area items, every item recalculated from its measurements, against a plain
// SQLite read of every column of the same measurement and assignment rows.
#include "bench/BenchPlainRows.h"
#include "bench/BenchProjDb.h"
#include "bench/BenchRatio.h"
#include "bench/ThrowawayHome.h"
#include "data/DataLayer.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/itemcalc/SbvItemCalc.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// RStoredWorksheet::Open builds the project once, and main publishes it through g_stored before
// the benchmark runs. The benchmark then pairs a plain read of the stored rows with
// CSbvItemCalc::CalcChildren over the whole project. Open also checks that the first item has a
// positive sum, so an unconnected worksheet is refused instead of being timed. Nothing is inserted
// during the runs, so both sides work from the same set of measurements and assignments.
constexpr int kTkos = 10000;
// Should divide kTkos evenly: the share per item is the whole quotient, 10 here, and any remainder
// would be measurements left without an item.
constexpr int kItems = 1000;
constexpr int kSquareFeet = 10;

// Every column of every assignment row, with SQLite alone.
size_t PlainAsnRowRead(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"t_DoxelAsn\"", -1, &stmt, nullptr);
    size_t bytes = 0;
    // A failed prepare leaves stmt null, so the loop is skipped and the function returns 0.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        // Asking for the byte count makes SQLite produce every value, numbers included, since it
        // converts those to text to measure them.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            bytes += size_t(sqlite3_column_bytes(stmt, c));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

struct RStoredWorksheet {
    // Holds the project's files and deletes them when the struct is destroyed, so it has to
    // outlast all use of the database.
    QTemporaryDir folder;
    CSbvProjDBMgr* mgr = nullptr;
    QString dbPath;
    QString projId;
    QString firstItem;

    bool Open()
    {
        mgr = bench::OpenBenchProjDb(folder.path(), dbPath);
        if (!mgr)
            return false;
        projId = QStringLiteral("5");
        const QString dwgId = projId + QStringLiteral(".1");
        if (!bench::AddBenchProjDwg(*mgr, projId, QStringLiteral("Worksheet"), folder.path(), dwgId))
            return false;
        QString error;
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = QStringLiteral("Floor");
        trace.DataTypes[0] = CRTrace::Area;
        auto* db = static_cast<CRDBaseCtr*>(mgr->GetDatabase());
        // One unit of work spans all the measurements, items and assignments, which spares a
        // commit for each row. Every failure inside it calls EndWork(false) before returning, so
        // the work is not left open.
        db->BeginWork();
        QStringList doxIds;
        for (int i = 0; i < kTkos; ++i) {
            CSbvDoxTko tko;
            tko.SetDwgID(dwgId);
            tko.SetTrace(trace, nullptr);
            // Places the shapes 100 to a row on a 40-unit pitch. For i = 250 the origin is (2000,
            // 80); the left side is 20 high and the right 25, because 250 % 7 is 5. The greatest
            // height is 26, so neighbours never overlap.
            const int x = (i % 100) * 40;
            const int y = (i / 100) * 40;
            for (const POINT& pt : {POINT{x, y}, POINT{x + 30, y}, POINT{x + 30, y + 20 + i % 7}, POINT{x, y + 20}})
                tko.AddPt(pt.x, pt.y, false);
            tko.Recalc(1);
            // The id has to be assigned before AddDox stores the measurement; the same id is
            // collected below for the assignments.
            if (!mgr->NewDoxId(tko) || !mgr->AddDox(tko, error)) {
                db->EndWork(false);
                return bench::StoreFailed("measurement", error);
            }
            doxIds << tko.GetID();
        }
        for (int n = 0; n < kItems; ++n) {
            CSbvItemNode item;
            item.Level = 0;
            item.ContID = projId;
            item.DataType = ItemTypeArea;
            item.BrkdnCode = QString::asprintf("%04d", n);
            item.Desc = QStringLiteral("Item %1").arg(n);
            item.DoxAsn = 1;
            item.SetBaseUnit(kSquareFeet, QString());
            if (!mgr->AddItemNode(projId, item, &error)) {
                db->EndWork(false);
                return bench::StoreFailed("item", error);
            }
            // NodeID is read only after AddItemNode has succeeded, since nothing here sets it
            // beforehand.
            if (n == 0)
                firstItem = item.NodeID;
            for (int k = 0; k < kTkos / kItems; ++k) {
                // Item n takes its own run of ten consecutive ids: n = 3 and k = 4 gives index 34.
                // No measurement is assigned twice.
                if (!mgr->AddDoxAsn(CSbvDoxAsn(item.NodeID, doxIds[n * (kTkos / kItems) + k], QString(), -1), error)) {
                    db->EndWork(false);
                    return bench::StoreFailed("assignment", error);
                }
            }
        }
        if (db->EndWork(true) != DataOk)
            return bench::StoreFailed("worksheet's transaction", {});
        // The values stored once: each run below recalculates them as a change would.
        CSbvItemCalc(*mgr).CalcChildren(projId);
        CSbvItemNode first;
        // An empty or non-numeric value converts to 0 and fails here too.
        if (!mgr->GetItemNode(firstItem, 0, &first) || first.Value.toDouble() <= 0.0)
            return bench::StoreFailed("items' sums", first.Value);
        return true;
    }
};

// Benchmark functions receive only the state, so the prepared project reaches them through this
// pointer. It refers to a local of main and is valid until main returns.
RStoredWorksheet* g_stored = nullptr;

void BM_RecalcWorksheet1000Items(benchmark::State& state)
{
    bench::RunPaired(
        state,
        [] {
            benchmark::DoNotOptimize(bench::PlainDoxelRowRead(g_stored->dbPath));
            benchmark::DoNotOptimize(PlainAsnRowRead(g_stored->dbPath));
        },
        "vs_plain", [] {},
        [] {
            // A fresh calculator for each run, so no state held in the object carries over from
            // the run before.
            CSbvItemCalc calc(*g_stored->mgr);
            calc.CalcChildren(g_stored->projId);
        });
}
BENCHMARK(BM_RecalcWorksheet1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Created before the application and the database, and therefore destroyed after both.
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    RStoredWorksheet stored;
    // Stops with exit code 1 before g_stored is set, so the benchmark never runs on a half-built
    // project.
    if (!stored.Open()) {
        std::fprintf(stderr, "the project database could not be prepared\n");
        return 1;
    }
    g_stored = &stored;
    bench::RunBenchmarks(argc, argv);
    return 0;
}
