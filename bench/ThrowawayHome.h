// For benchmark programs that open settings or databases: a home folder of their own for the
// run, never the user's, and the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

class RThrowawayHome {
public:
    RThrowawayHome()
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VRNO_MACHINE_CONFIG_DIR"})
            qputenv(name, m_home.path().toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private:
    QTemporaryDir m_home;
};

inline void RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace bench
