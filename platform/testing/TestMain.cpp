// Test main: every test process gets an empty private home before Qt or any settings start,
// so no test reads or writes a real user's configuration, and runs headless.
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vrnotest {
QString g_testRoot;
}

namespace {

std::string MakeRoot()
{
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vrnotest-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string("/tmp/vrnotest-fallback");
}

void RemoveTree(const QString& path) { QDir(path).removeRecursively(); }

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::InitGoogleMock(&argc, argv);

    const std::string root = MakeRoot();
    const QString qroot = QString::fromStdString(root);
    vrnotest::g_testRoot = qroot;
    struct Folder { const char* var; const char* sub; };
    const Folder folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "run"}, {"XDG_CONFIG_DIRS", "etc/xdg"},
        {"VRNO_MACHINE_CONFIG_DIR", "etc/xdg"}, {"TMPDIR", "tmp"},
        {"SANE_CONFIG_DIR", "sane"},
    };
    for (const Folder& f : folders) {
        const std::string path = root + "/" + f.sub;
        QDir().mkpath(QString::fromStdString(path));
        setenv(f.var, path.c_str(), 1);
    }
    chmod((root + "/run").c_str(), 0700);
    // Scanner tests may only ever see the SANE test device: no network back ends.
    vrnotest::WriteFile(qroot + "/sane/dll.conf", "test\n");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No desktop session: secrets fall back to their private file, nothing waits on D-Bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("LC_ALL", "C.UTF-8", 1);

    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!std::getenv("VRNO_KEEP_TEST_ROOT"))
        RemoveTree(qroot);
    return result;
}
