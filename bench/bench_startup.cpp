// Start-up speed: the program's start (startup_child, linked as the program is) started as a new
// process to its idle main window, on an installation with one project, as a ratio against a plain Qt
// program (bare_qt_window, which loads none of the project's libraries) started as a new process to
// its idle main window, and against the same plain window showing a menu and a status text.
#include "bench/BenchRatio.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vrnotest {
QString g_testRoot;
}

namespace {

// The installation the shell's tests prepare: a data folder with its databases and one project
// that the start opens.
class Installation : public ShellTest {
public:
    void TestBody() override {}
    void Prepare()
    {
        SetUp();
        GetAppPrefs()->WriteStr(RPref::LastProjID, AddProject(QStringLiteral("1"), QStringLiteral("Mall")));
        FreeAppPrefs();
    }
};

// The plain Qt program and the program's side, built beside this one.
QString BesideThis(const char* name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name); }

// Seconds from starting the program with the arguments to its word that the window is up and
// idle.
double StartSeconds(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    return bench::SecondsOf([&] {
        child.start();
        if (!child.waitForReadyRead(60000))
            std::abort();
        child.waitForFinished(60000);
    });
}

// Each iteration starts the plain window, the plain window with words and the program's side in
// turn, so the three meet the same load. `vs_plain_qt` is the program's start against the plain
// window; `text_vs_plain_qt` what a plain window pays for showing words at all (the font
// configuration read, the first font and glyphs), the part of the program's start that no work of
// its own can remove; `vs_plain_text` the program's start against the plain window with words.
void BM_StartToIdleWindow(benchmark::State& state)
{
    const QString plain = BesideThis("bare_qt_window");
    const QString program = BesideThis("startup_child");
    const QStringList words{QStringLiteral("--text")};
    StartSeconds(plain, {});
    StartSeconds(plain, words);
    StartSeconds(program, {});
    double plainTotal = 0;
    double wordsTotal = 0;
    double programTotal = 0;
    for (auto _ : state) {
        plainTotal += StartSeconds(plain, {});
        wordsTotal += StartSeconds(plain, words);
        programTotal += StartSeconds(program, {});
    }
    if (plainTotal > 0 && wordsTotal > 0) {
        state.counters["vs_plain_qt"] = programTotal / plainTotal;
        state.counters["text_vs_plain_qt"] = wordsTotal / plainTotal;
        state.counters["vs_plain_text"] = programTotal / wordsTotal;
    }
}
// The parent only waits: its CPU time says nothing of the runs.
BENCHMARK(BM_StartToIdleWindow)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// Private home, config and runtime folders under the root, as the tests have them: no run
// touches a real user's settings; the children take them over from the environment.
void UsePrivateFolders(const QString& rootPath)
{
    const char* folders[][2] = {{"HOME", "home"},
                                {"XDG_CONFIG_HOME", "home/.config"},
                                {"XDG_DATA_HOME", "home/.local/share"},
                                {"XDG_CACHE_HOME", "home/.cache"},
                                {"XDG_RUNTIME_DIR", "run"},
                                {"XDG_CONFIG_DIRS", "etc/xdg"},
                                {"VRNO_MACHINE_CONFIG_DIR", "etc/xdg"}};
    for (const auto& f : folders) {
        const QString path = rootPath + QLatin1Char('/') + QLatin1String(f[1]);
        QDir().mkpath(path);
        setenv(f[0], QFile::encodeName(path).constData(), 1);
    }
    QFile::setPermissions(rootPath + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace

// `--prepare <folder>` leaves the installation of the runs in the folder and prints the
// environment that starts the program's side on it, for a profile of one start.
int main(int argc, char** argv)
{
    const bool prepareOnly = argc > 2 && std::strcmp(argv[1], "--prepare") == 0;
    QTemporaryDir temporary;
    const QString rootPath = prepareOnly ? QDir(QFile::decodeName(argv[2])).absolutePath() : temporary.path();
    vrnotest::g_testRoot = rootPath;
    UsePrivateFolders(rootPath);
    QApplication app(argc, argv);
    Installation installation;
    installation.Prepare();
    if (prepareOnly) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "XDG_CONFIG_DIRS", "VRNO_MACHINE_CONFIG_DIR", "QT_QPA_PLATFORM"})
            std::printf("export %s=%s\n", name, std::getenv(name));
        std::printf("unset DBUS_SESSION_BUS_ADDRESS\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
