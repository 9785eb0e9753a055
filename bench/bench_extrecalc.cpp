// Recalculating 1,000 extension instances after their template changed, as a ratio against the
// formula library doing the same work underneath: the same formulas parsed and evaluated over a
// plain noun map holding the same measurement values, once per instance.
#include "bench/BenchRatio.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"
#include "model/extensions/tests/ExtTestKit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kInstances = 1000;

// The template's formulas after the change, in dependency order.
const char* const kFormulas[] = {
    "Ceiling(Length / Spacing, 1) + 1",
    "Studs * Height / 8",
    "Area * 1.1 + Studs",
};

struct RFixture {
    RExtStoreScope scope;
    std::vector<std::unique_ptr<RTestMeas>> meas;
    std::vector<std::unique_ptr<CSbvExtInstFmla>> insts;

    RFixture()
    {
        CSbvExtStdFmla std;
        std.ID = QStringLiteral("WALL");
        std.Desc = QStringLiteral("Walls");
        AddNum(std, QStringLiteral("Spacing"), QStringLiteral("1.333"));
        AddNum(std, QStringLiteral("Height"), QStringLiteral("9"));
        AddFmla(std, QStringLiteral("Studs"), QStringLiteral("Length / Spacing"));
        AddFmla(std, QStringLiteral("Sheets"), QStringLiteral("Studs"));
        AddFmla(std, QStringLiteral("Cover"), QStringLiteral("Area"));
        AddTemplate(std);
        for (int i = 0; i < kInstances; ++i) {
            meas.push_back(std::make_unique<RTestMeas>(
                std::vector<std::vector<POINT>>{RTestMeas::Rect(0, 0, 100 + i % 50, 80 + i % 30)}, 0.1));
            insts.push_back(MakeInst<CSbvExtInstFmla>(QStringLiteral("WALL"), *meas.back()));
        }
        // The template changes its formulas; the instances read it again at their next
        // recalculation.
        std::unique_ptr<CSbvExtStd> edited = CSbvExtMgr::Get().FindStd(QStringLiteral("WALL"))->Copy();
        auto& fmla = static_cast<CSbvExtStdFmla&>(*edited);
        const char* const names[] = {"Studs", "Sheets", "Cover"};
        for (int i = 0; i < 3; ++i)
            static_cast<CSbvExtStdItemFmla*>(fmla.FindItem(QLatin1String(names[i])))->Fmla =
                QString::fromLatin1(kFormulas[i]);
        CSbvExtMgr::Get().UpdateStd(fmla);
    }
};

RFixture& Fixture()
{
    static RFixture fixture;
    return fixture;
}

// The library's work for one instance: the values as nouns, each formula parsed and evaluated,
// its result a noun for the next.
void EvaluatePlain(const RTestMeas& meas)
{
    CRFmlaNFactMap nouns(1, QStringLiteral("_"), QStringLiteral("_"));
    auto set = [&nouns](const char* name, double value) {
        CRVar var;
        var.SetDouble(value);
        nouns.SetValue(QLatin1String(name), var);
    };
    set("Area", meas.ExtArea());
    set("Length", meas.ExtLength());
    set("Perimeter", meas.ExtPerimeter());
    set("Spacing", 1.333);
    set("Height", 9.0);
    const char* const names[] = {"Studs", "Sheets", "Cover"};
    for (int i = 0; i < 3; ++i) {
        CRFmla fmla(&nouns);
        CRErrorSet errors;
        CRVar result;
        fmla.Parse(QString::fromLatin1(kFormulas[i]), errors);
        fmla.Evaluate(result);
        benchmark::DoNotOptimize(result.GetDouble());
        nouns.SetValue(QLatin1String(names[i]), result);
    }
}

double PlainSeconds()
{
    static const double seconds = bench::MeanSeconds([] {
        for (const auto& meas : Fixture().meas)
            EvaluatePlain(*meas);
    });
    return seconds;
}

void BM_RecalcAfterTemplateChange(benchmark::State& state)
{
    RFixture& fixture = Fixture();
    bench::RunRatio(state, PlainSeconds(), "vs_formula_library", [] {}, [&fixture] {
        for (const auto& inst : fixture.insts)
            inst->Recalc();
    });
    double studs = 0.0;
    fixture.insts.front()->GetVarNum(QStringLiteral("Studs"), studs);
    benchmark::DoNotOptimize(studs);
}
BENCHMARK(BM_RecalcAfterTemplateChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
