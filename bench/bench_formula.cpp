// Formula throughput, as a ratio against the plain work underneath: typical extension formulas
// parsed and evaluated, and evaluated once parsed, each against the same arithmetic written
// directly over copies of the same CRVar values, found once before the runs.
#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "foundation/Var.h"
#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Two benchmarks run these formulas through CRFmla, and both are set against DirectSeconds, the
// time of one EvaluateDirect pass. MakeFactory supplies the same named values to both sides, so
// the ratio reflects parsing and evaluation, not different data. Every formula here has a
// hand-written twin in EvaluateDirect; changing one without the other makes the ratio compare
// unequal work. A name used in a formula also needs a value in MakeFactory.
const char* const kFormulas[] = {
    "Area * 1.1",
    "Ceiling(Length / 16, 1) * 2",
    "(Length / Spacing + 1) * Height",
    "Round(Perim * Height / 32, 0) + If(Count > 0, Count * 0.5, 0)",
    "Area / 100 * Thickness / 12 / 27",
    "Sqrt(Area) * 4 + Perim ^ 2 / 1000",
};
constexpr int kFormulaCount = int(sizeof kFormulas / sizeof kFormulas[0]);

std::unique_ptr<CRFmlaNFactMap> MakeFactory()
{
    auto factory = std::make_unique<CRFmlaNFactMap>(1, QStringLiteral("_"), QStringLiteral("_"));
    const struct {
        const char* name;
        double value;
    } values[] = {{"Area", 1250.5}, {"Length", 212.25}, {"Perim", 146.0}, {"Height", 9.0},
                  {"Spacing", 1.333}, {"Count", 12}, {"Thickness", 4}};
    for (const auto& v : values) {
        CRVar var;
        var.SetDouble(v.value);
        factory->SetValue(QLatin1String(v.name), var);
    }
    return factory;
}

// The named values the formulas use, found once, as a parsed formula holds them.
struct DirectValues {
    // Declared ahead of the pointers because members are initialised in declaration order and Find
    // reads the factory.
    std::unique_ptr<CRFmlaNFactMap> factory = MakeFactory();
    // The lookup uses the upper-cased name, so "Area" is sought as "AREA". The result points at a
    // value the factory holds, so the factory must outlive every use of it.
    const CRVar* Find(const char* name) const { return &*factory->Values().at(QString::fromLatin1(name).toUpper()); }
    const CRVar *area = Find("Area"), *length = Find("Length"), *perim = Find("Perim"), *height = Find("Height"),
                *spacing = Find("Spacing"), *count = Find("Count"), *thickness = Find("Thickness");
};

// The formulas written out in C++, copying each value as the evaluation takes it.
void EvaluateDirect(const DirectValues& v, CRVar& result)
{
    const CRVar area = *v.area, length = *v.length, perim = *v.perim, height = *v.height, spacing = *v.spacing,
                count = *v.count, thickness = *v.thickness;
    result.SetDouble(area.GetDouble() * 1.1);
    // Each result is overwritten by the next formula; this keeps the compiler from dropping the
    // earlier calculations as unused.
    benchmark::DoNotOptimize(result.GetDouble());
    // With Length 212.25 the quotient is 13.265625, rounded up to 14, giving 28.
    result.SetDouble(std::ceil(length.GetDouble() / 16) * 2);
    benchmark::DoNotOptimize(result.GetDouble());
    result.SetDouble((length.GetDouble() / spacing.GetDouble() + 1) * height.GetDouble());
    benchmark::DoNotOptimize(result.GetDouble());
    // Rounding to a whole number is done as floor(x + 0.5): 146 * 9 / 32 is 41.0625, which gives
    // 41. Count is 12, so the second term adds 6 and the result is 47.
    result.SetDouble(std::floor(perim.GetDouble() * height.GetDouble() / 32 + 0.5) +
                     (count.GetDouble() > 0 ? count.GetDouble() * 0.5 : 0));
    benchmark::DoNotOptimize(result.GetDouble());
    result.SetDouble(area.GetDouble() / 100 * thickness.GetDouble() / 12 / 27);
    benchmark::DoNotOptimize(result.GetDouble());
    result.SetDouble(std::sqrt(area.GetDouble()) * 4 + std::pow(perim.GetDouble(), 2) / 1000);
    benchmark::DoNotOptimize(result.GetDouble());
}

// Seconds of one pass over all formulas written out; a pass is short, so it is timed in blocks.
double DirectSeconds()
{
    // Measured on the first call and kept, so both ratio benchmarks divide by the same figure. The
    // mean covers a block of 10,000 passes and is divided by kBlock to give one pass.
    static const double seconds = [] {
        const DirectValues values;
        CRVar result;
        constexpr int kBlock = 10000;
        return bench::MeanSeconds([&] {
                   for (int i = 0; i < kBlock; ++i)
                       EvaluateDirect(values, result);
               }) /
               kBlock;
    }();
    return seconds;
}

void BM_ParseAndEvaluate(benchmark::State& state)
{
    auto factory = MakeFactory();
    // The formula is given a bare pointer to the factory, so the factory is declared first and
    // destroyed last.
    CRFmla fmla(factory.get());
    CRVar result;
    bench::RunRatio(state, DirectSeconds(), "vs_direct", [&] {
        // One run must cover the whole list, because DirectSeconds is the time for all the
        // formulas together.
        for (const char* text : kFormulas) {
            CRErrorSet errors;
            fmla.Parse(QLatin1String(text), errors);
            fmla.Evaluate(result);
            benchmark::DoNotOptimize(result.GetDouble());
        }
    });
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_EvaluateParsed(benchmark::State& state)
{
    auto factory = MakeFactory();
    std::vector<std::unique_ptr<CRFmla>> parsed;
    // Each formula gets its own CRFmla and is parsed here, ahead of RunRatio, which leaves only
    // Evaluate in the measured work.
    for (const char* text : kFormulas) {
        auto fmla = std::make_unique<CRFmla>(factory.get());
        CRErrorSet errors;
        fmla->Parse(QLatin1String(text), errors);
        parsed.push_back(std::move(fmla));
    }
    CRVar result;
    bench::RunRatio(state, DirectSeconds(), "vs_direct", [&] {
        for (const auto& fmla : parsed) {
            fmla->Evaluate(result);
            benchmark::DoNotOptimize(result.GetDouble());
        }
    });
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_EvaluateParsed);

void BM_BaselineDirect(benchmark::State& state)
{
    const DirectValues values;
    CRVar result;
    for (auto _ : state)
        EvaluateDirect(values, result);
    // Counts formulas, not passes, so the reported rate is formulas per second.
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
}
BENCHMARK(BM_BaselineDirect);

}  // namespace

BENCHMARK_MAIN();
