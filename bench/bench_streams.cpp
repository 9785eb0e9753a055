// Property-stream throughput, each as a ratio against the plain work underneath: writing a
// 10 MB brace text against appending the same bytes to a QByteArray, and reading every item
// and value of the packed stream of the same items against walking its bytes once.
#include "foundation/StrmPck.h"
#include "foundation/StrmTxt.h"
#include "bench/BenchRatio.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 200000;  // about 10 MB of brace text

void WriteItems(CRStrmOut& out)
{
    for (int i = 0; i < kItems; ++i) {
        out.BeginObject(QStringLiteral("Doxel"));
        out.WriteInt(QStringLiteral("ID"), i);
        out.WriteDouble(QStringLiteral("Area"), i * 1.25, 6);
        out.WriteStr(QStringLiteral("Desc"), QStringLiteral("Wall section"));
        out.EndObject();
    }
}

const QByteArray& TextSample()
{
    static const QByteArray text = [] {
        CRStrmStrOut sample;
        WriteItems(sample);
        return sample.GetBuffer();
    }();
    return text;
}

// The same bytes appended to a QByteArray in pieces of the size a property takes, its room
// reserved once as a writer that knows its size would.
void AppendText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size(); pos += 64)
        out.append(text.constData() + pos, std::min<qsizetype>(64, text.size() - pos));
    benchmark::DoNotOptimize(out.size());
}

double AppendSeconds()
{
    static const double seconds = bench::MeanSeconds([] { AppendText(TextSample()); });
    return seconds;
}

void BM_StrOutWrite(benchmark::State& state)
{
    bench::RunRatio(state, AppendSeconds(), "vs_append", [&] {
        CRStrmStrOut out;
        WriteItems(out);
        benchmark::DoNotOptimize(out.GetSize());
    });
    state.counters["bytes"] = double(TextSample().size());
}
BENCHMARK(BM_StrOutWrite)->Unit(benchmark::kMillisecond);

void BM_BaselineAppend(benchmark::State& state)
{
    const QByteArray& text = TextSample();
    for (auto _ : state)
        AppendText(text);
}
BENCHMARK(BM_BaselineAppend)->Unit(benchmark::kMillisecond);

const QByteArray& PackedSample()
{
    static const QByteArray bytes = [] {
        QByteArray packed;
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        CRStrmPckOut out;
        out.Attach(&buffer);
        WriteItems(out);
        out.Finish();
        return packed;
    }();
    return bytes;
}

// Every item to the stream's end, each value taken as a reader takes it; the number of items.
long ReadAll(const QByteArray& bytes)
{
    CRStrmPckResIn in;
    in.SetData(bytes.constData(), 0, bytes.size());
    long items = 0;
    for (;;) {
        const int depth = in.GetDepth();
        if (in.Next()) {
            ++items;
            if (in.IsObject())
                continue;
            switch (in.GetValue().kind) {
            case CRStrmVal::Str:
                benchmark::DoNotOptimize(in.GetStr().size());
                break;
            case CRStrmVal::Double:
                benchmark::DoNotOptimize(in.GetDouble());
                break;
            default:
                benchmark::DoNotOptimize(in.GetInt());
                break;
            }
            continue;
        }
        // False at depth 0 is the stream's end; deeper, the end of an object.
        if (depth == 0 || in.IsStopped())
            break;
    }
    return items;
}

void ScanBytes(const QByteArray& bytes)
{
    long nuls = 0;
    for (const char c : bytes)
        nuls += c == '\0';
    benchmark::DoNotOptimize(nuls);
}

double ScanSeconds()
{
    static const double seconds = bench::MeanSeconds([] { ScanBytes(PackedSample()); });
    return seconds;
}

void BM_PckResRead(benchmark::State& state)
{
    const QByteArray& bytes = PackedSample();
    long items = 0;
    bench::RunRatio(state, ScanSeconds(), "vs_scan", [&] { items = ReadAll(bytes); });
    state.counters["items"] = double(items);
}
BENCHMARK(BM_PckResRead)->Unit(benchmark::kMillisecond);

void BM_BaselineScan(benchmark::State& state)
{
    for (auto _ : state)
        ScanBytes(PackedSample());
}
BENCHMARK(BM_BaselineScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
