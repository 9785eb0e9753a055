// The main of the benchmark programs that draw through the imaging back ends: a GUI
// application (offscreen unless told otherwise) with the imaging started around the run.
#pragma once

#include "drawing/imaging/SorbelImg.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

inline int RunImagingBenchmarks(int argc, char** argv, void (*beforeExit)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitImaging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    ExitImaging();
    return 0;
}
