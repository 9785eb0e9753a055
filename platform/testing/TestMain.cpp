// Test main: every test process gets an empty private home before Qt or any settings start,
// so no test reads or writes a real user's configuration, and runs headless. All the cases of a
// program share the process, so a listener names each case as it starts (a crash still says
// which case it was in), ends what a case left armed for the next and gives each case the slots
// and choices the process had before its first case.
#include "platform/ProcessState.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The running case, for the crash report; written before the case starts, read in the handler.
char g_case[512];

void WriteText(const char* text) { (void)!write(STDERR_FILENO, text, strlen(text)); }

void OnFatalSignal(int sig)
{
    const char number[] = {char('0' + sig / 10 % 10), char('0' + sig % 10), '\n', 0};
    WriteText("\n[  CRASHED ] ");
    WriteText(g_case[0] ? g_case : "(outside any case)");
    WriteText(" with signal ");
    WriteText(sig < 10 ? number + 1 : number);
    // SA_RESETHAND restored the default action: the process ends as it would have.
    raise(sig);
}

void CatchFatalSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(sig, &action, nullptr);
}

// The application keeps the modifier keys and mouse buttons of the last input event: a case
// that ended on a shift click or a press whose release was lost would leave them held for the
// next. Each case starts as in a fresh process, with nothing held.
void ReleaseHeldInput()
{
    if (QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier && QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    QWidget scratch;
    if (QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier)
        QTest::keyRelease(&scratch, Qt::Key_Shift, Qt::NoModifier);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (QGuiApplication::mouseButtons() & button)
            QTest::mouseRelease(&scratch, button, Qt::NoModifier, QPoint(0, 0));
    }
}

class RCaseListener : public ::testing::EmptyTestEventListener {
    // What the process set up before its first case (its test environments included) is what
    // every case starts from: the service slots and the program's choices are restored to it.
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { RProcessState::KeepAll(); }
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::snprintf(g_case, sizeof g_case, "%s.%s", info.test_suite_name(), info.name());
        RProcessState::RestoreAll();
        ReleaseHeldInput();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (const int left = vrnotest::EndPendingResponders())
            std::printf("note: %s armed %d dialog responder(s) that no dialog met\n", g_case, left);
        g_case[0] = 0;
    }
};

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

    CatchFatalSignals();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RCaseListener);

    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!std::getenv("VRNO_KEEP_TEST_ROOT"))
        RemoveTree(qroot);
    return result;
}
