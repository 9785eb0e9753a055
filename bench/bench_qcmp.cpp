// The quantity comparison of a base project against 10 others, each with 5,000 stored takeoff
// measurements of 40 traces (half with bid codes): the records built in one pass over every
// measurement, against a plain SQLite read of every column of the same doxel rows.
#include "bench/BenchPlainRows.h"
#include "bench/BenchProjDb.h"
#include "bench/BenchRatio.h"
#include "bench/ThrowawayHome.h"
#include "data/DataLayer.h"
#include "data/DbEnv.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "panels/dialogs/QCmpRecords.h"
#include "platform/registry/Registry.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Fills a temporary database with eleven projects of 5,000 rectangular measurements each, then
// times building the comparison records against a plain read of the same database file. main
// prepares the store once, publishes it through g_stored and only then runs the benchmark, which
// reaches the data through that pointer. A failure while storing makes Open return false, and main
// exits with 1 before anything is timed.
constexpr int kProjects = 11;  // the base and 10 compared
constexpr int kTkosPerProj = 5000;
constexpr int kTraces = 40;

// The result is always false, so a caller can report and leave in one return statement.
bool Fail(const char* what, const QString& error)
{
    std::fprintf(stderr, "the %s could not be stored: %s\n", what, qPrintable(error));
    return false;
}

CRTrace TraceOf(int n)
{
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Trace %1").arg(n);
    if (n % 2 == 0)
        trace.BidCode = QStringLiteral("B-%1").arg(n / 2);
    trace.DataTypes[0] = CRTrace::Area;
    trace.DataTypes[1] = CRTrace::Perimeter;
    trace.DataTypes[2] = CRTrace::Count;
    return trace;
}

struct RStoredProjects {
    QTemporaryDir folder;
    CSbvProjDBMgr* mgr = nullptr;
    QString dbPath;
    QStringList compared;

    bool Open()
    {
        mgr = bench::OpenBenchProjDb(folder.path(), dbPath);
        if (!mgr)
            return false;
        std::vector<CRTrace> traces;
        for (int t = 0; t < kTraces; ++t)
            traces.push_back(TraceOf(t));
        auto* db = static_cast<CRDBaseCtr*>(mgr->GetDatabase());
        for (int p = 0; p < kProjects; ++p) {
            CSbvProj proj;
            // IDs run from 5 to 15; the base, p = 0, gets 5, which the benchmark passes as a
            // literal.
            proj.ProjID = QString::number(p + 5);
            proj.Desc = QStringLiteral("Project %1").arg(p);
            proj.ProjSize = 1000.0 + 100.0 * p;
            proj.Folder = folder.path() + QStringLiteral("/p") + proj.ProjID;
            QDir().mkpath(proj.Folder);
            QString error;
            if (!mgr->AddProj(proj, &error))
                return Fail("project", error);
            if (p > 0)
                compared << proj.ProjID;
            CSorbelDwg dwg(mgr);
            dwg.SetID(proj.ProjID + QStringLiteral(".1"));
            dwg.SetProjID(proj.ProjID);
            if (!mgr->AddDwg(dwg, &error))
                return Fail("drawing", error);
            // One transaction holds a project's 5,000 measurements; both ways out of the loop must
            // end it, with false after a failure.
            db->BeginWork();
            for (int i = 0; i < kTkosPerProj; ++i) {
                CSbvDoxTko tko;
                tko.SetDwgID(dwg.GetID());
                // 7 shares no factor with 40, so 40 measurements in a row use all 40 traces, and
                // each trace gets 125 per project. p shifts the start: i = 0 takes trace 3 when p
                // is 3.
                tko.SetTrace(traces[size_t((i * 7 + p) % kTraces)], nullptr);
                // A grid of 100 columns and 50 rows at a pitch of 40: i = 250 lands at x = 2000, y
                // = 80. The width grows with p from 30 to 40, so the projects differ in quantity
                // and neighbours at most touch.
                const int x = (i % 100) * 40;
                const int y = (i / 100) * 40;
                for (const POINT& pt : {POINT{x, y}, POINT{x + 30 + p, y}, POINT{x + 30 + p, y + 20}, POINT{x, y + 20}})
                    tko.AddPt(pt.x, pt.y, false);
                tko.Recalc(1);
                if (!mgr->NewDoxId(tko) || !mgr->AddDox(tko, error)) {
                    db->EndWork(false);
                    return Fail("measurement", error);
                }
            }
            if (db->EndWork(true) != DataOk)
                return Fail("measurements' transaction", {});
        }
        return true;
    }
};

// Points at a local of main, which outlives the benchmark run.
RStoredProjects* g_stored = nullptr;

void BM_QCmpBuild11x5000(benchmark::State& state)
{
    auto bidCodeDesc = [](const QString& code, QString& desc) { return CSbvStdsDBMgr::Get().GetBidCodeDesc(code, desc); };
    size_t records = 0;
    bench::RunPaired(
        state, [] { benchmark::DoNotOptimize(bench::PlainDoxelRowRead(g_stored->dbPath)); }, "vs_plain", [] {},
        [&] {
            const CSbvQCmpArray built = BuildQCmpRecords(*g_stored->mgr, QStringLiteral("5"), g_stored->compared,
                                                         RQCmpSum::BidCodeTrace, bidCodeDesc);
            records = built.size();
            benchmark::DoNotOptimize(records);
        });
    state.counters["records"] = double(records);
}
BENCHMARK(BM_QCmpBuild11x5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last, after the application and the store.
    bench::RThrowawayHome home;
    QApplication app(argc, argv);
    RStoredProjects stored;
    if (!stored.Open()) {
        std::fprintf(stderr, "the project database could not be prepared\n");
        return 1;
    }
    g_stored = &stored;
    bench::RunBenchmarks(argc, argv);
    return 0;
}
