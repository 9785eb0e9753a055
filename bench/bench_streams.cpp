// Property-stream throughput, each as a ratio against the plain work underneath:
// writing a 10 MB brace text against appending the same bytes to a QByteArray, and reading a
// packed stream against walking its bytes.
#include "foundation/StrmPck.h"
#include "foundation/StrmTxt.h"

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

void BM_StrOutWrite(benchmark::State& state)
{
    for (auto _ : state) {
        CRStrmStrOut out;
        WriteItems(out);
        benchmark::DoNotOptimize(out.GetSize());
        state.counters["bytes"] = out.GetSize();
    }
}
BENCHMARK(BM_StrOutWrite)->Unit(benchmark::kMillisecond);

void BM_BaselineAppend(benchmark::State& state)
{
    CRStrmStrOut sample;
    WriteItems(sample);
    const QByteArray text = sample.GetBuffer();
    for (auto _ : state) {
        QByteArray out;
        for (qsizetype pos = 0; pos < text.size(); pos += 64)
            out.append(text.constData() + pos, std::min<qsizetype>(64, text.size() - pos));
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_BaselineAppend)->Unit(benchmark::kMillisecond);

QByteArray PackedSample()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CRStrmPckOut out;
    out.Attach(&buffer);
    WriteItems(out);
    out.Finish();
    return bytes;
}

void BM_PckResRead(benchmark::State& state)
{
    const QByteArray bytes = PackedSample();
    for (auto _ : state) {
        CRStrmPckResIn in;
        in.SetData(bytes.constData(), 0, bytes.size());
        long items = 0;
        while (in.Next() || in.GetDepth() > 0)
            ++items;
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_PckResRead)->Unit(benchmark::kMillisecond);

void BM_BaselineScan(benchmark::State& state)
{
    const QByteArray bytes = PackedSample();
    for (auto _ : state) {
        long nuls = 0;
        for (const char c : bytes)
            nuls += c == '\0';
        benchmark::DoNotOptimize(nuls);
    }
}
BENCHMARK(BM_BaselineScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
