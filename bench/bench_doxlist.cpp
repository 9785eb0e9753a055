// The measurement list's rows for 10,000 measurements: loaded, sorted on two columns and
// totalled, and sorted again with totals on, each against a plain sort of the same keys.
#include "BenchRatio.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "worksheet/model/DoxListRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRows = 10000;

// Load takes the rows over by move, so each load needs a fresh set from here.
std::vector<std::unique_ptr<CSbvDoxListInfo>> MakeRows()
{
    std::vector<std::unique_ptr<CSbvDoxListInfo>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_unique<CSbvDoxListInfo>();
        auto tko = std::make_unique<CSbvDoxTko>();
        CRTrace trace;
        trace.Desc = QStringLiteral("Trace %1").arg(i * 7919 % 40);
        trace.DataTypes[0] = CRTrace::Area;
        tko->SetTrace(trace, nullptr);
        // 104729 shares no factor with 1000, so the names run through all 1000 rooms in scattered
        // order: 0, 729, 458. Together with the 40 traces that makes 1000 different pairs, each
        // ten times, so the sorts meet ties. At i = 9999 the product is 1,047,185,271, still
        // within an int; much above 20,000 rows it would overflow.
        tko->SetDesc(QStringLiteral("Room %1").arg(i * 104729 % 1000));
        tko->SetID(QStringLiteral("5.%1").arg(i + 1));
        row->Dox = std::move(tko);
        row->QtyVar[0].SetDouble(i % 977 * 1.5);
        row->Qty[0] = i % 977 * 1.5;
        row->UomShort[0] = QStringLiteral("SF");
        rows.push_back(std::move(row));
    }
    return rows;
}

// The same two keys per row, upper-cased, sorted as strings: the least a two-column sort does.
void BaselineSort(const std::vector<std::pair<QString, QString>>& keys)
{
    // Sorting a copy gives every run the same unsorted input; the copying is timed as well.
    std::vector<std::pair<QString, QString>> copy = keys;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
}

// Must follow the formulas in MakeRows, or the two sides sort different keys.
std::vector<std::pair<QString, QString>> Keys()
{
    std::vector<std::pair<QString, QString>> keys;
    for (int i = 0; i < kRows; ++i)
        keys.emplace_back(QStringLiteral("TRACE %1").arg(i * 7919 % 40), QStringLiteral("ROOM %1").arg(i * 104729 % 1000));
    return keys;
}

void BM_LoadSortTotals10k(benchmark::State& state)
{
    const auto keys = Keys();
    RDoxListRows list;
    list.Totals = 1;
    list.SortCols = {RDoxCol::Trace | RDoxCol::Ascending, RDoxCol::Desc | RDoxCol::Ascending};
    std::vector<std::unique_ptr<CSbvDoxListInfo>> rows;
    // Making the rows is the untimed step; only Load is set against the plain sort.
    bench::RunPaired(
        state, [&] { BaselineSort(keys); }, "vs_plain_sort", [&] { rows = MakeRows(); },
        [&] { list.Load(std::move(rows)); });
    state.counters["rows"] = list.GetCount();
}
BENCHMARK(BM_LoadSortTotals10k)->Unit(benchmark::kMillisecond);

void BM_ResortWithTotals10k(benchmark::State& state)
{
    const auto keys = Keys();
    RDoxListRows list;
    list.Totals = 1;
    list.Load(MakeRows());
    bool descending = false;
    bench::RunPaired(state, [&] { BaselineSort(keys); }, "vs_plain_sort", [&] {
        // Flipped on each run, so the trace sort changes direction instead of meeting its own last
        // order. Both SortByColumn calls count against one plain sort.
        descending = !descending;
        list.SortByColumn(RDoxCol::Trace, !descending, false);
        list.SortByColumn(RDoxCol::QtyValue, true, true);
    });
}
BENCHMARK(BM_ResortWithTotals10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
