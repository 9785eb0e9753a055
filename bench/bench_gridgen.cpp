// Generating a grid drawing of an Arch-D sheet at 400 dpi (14,400 × 9,600 pixels, one 1-bit
// bitmap): the sheet in each grid style against Qt making and clearing the same bitmap, and the
// TIFF writer's Group 4 file of it.
#include "bench/ImagingBenchMain.h"
#include "drawing/grid/GridGen.h"
#include "drawing/imaging/TiffWrite.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

RGridGenVals ArchD(int style)
{
    RGridGenVals vals;
    vals.scale.Unset = 0;
    vals.scale.Desc = QStringLiteral("1/8 Inch = 1 Foot");
    vals.scale.DwgDist = 0.125;
    vals.scale.ActDist = 1;
    vals.sizeIndex = 16;  // Arch-D landscape, 36 × 24
    vals.margin = 50;
    vals.gridSize = QStringLiteral("5");
    vals.style = style;
    vals.dpi = 400;
    ValidateGrid(vals);
    return vals;
}

void BM_GridSheet(benchmark::State& state)
{
    const RGridGenVals vals = ArchD(int(state.range(0)));
    for (auto _ : state) {
        QImage sheet = MakeGridSheet(vals);
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_GridSheet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor under every style: the blank bitmap alone.
void BM_QtBlankMonoSheet(benchmark::State& state)
{
    const RGridGenVals vals = ArchD(0);
    const int w = GridBitmapExtent(vals.paperWidth, vals.dpi);
    const int h = GridBitmapExtent(vals.paperHeight, vals.dpi);
    for (auto _ : state) {
        QImage sheet(w, h, QImage::Format_Mono);
        sheet.fill(0);
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_QtBlankMonoSheet)->Unit(benchmark::kMillisecond);

void BM_WriteGridTiff(benchmark::State& state)
{
    const QImage sheet = MakeGridSheet(ArchD(0));
    const QString path = QDir::tempPath() + QStringLiteral("/bench_gridgen.tif");
    for (auto _ : state) {
        QFile::remove(path);
        benchmark::DoNotOptimize(WriteMonoBitmapTiff(path, sheet, 400, 400));
    }
    QFile::remove(path);
}
BENCHMARK(BM_WriteGridTiff)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunImagingBenchmarks(argc, argv); }
