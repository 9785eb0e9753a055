// How often the running program rewrites its settings files: once for what a first start
// writes, never on a normal start (the file types stay registered), and once for each of
// closing the window and ending.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "shell/MainFrame.h"
#include "shell/DesktopTypes.h"
#include "shell/tests/ShellEnv.h"

#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the hive files put in place in their folders: each save replaces a file whole.
class RHiveSaves {
public:
    RHiveSaves()
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (RRegRoot root : {RRegRoot::CurrentUser, RRegRoot::LocalMachine}) {
            const QFileInfo hive(RReg::HiveFile(root));
            m_names.insert(hive.fileName());
            inotify_add_watch(m_fd, QFile::encodeName(hive.absolutePath()).constData(), IN_MOVED_TO);
        }
    }
    ~RHiveSaves() { close(m_fd); }
    RHiveSaves(const RHiveSaves&) = delete;
    RHiveSaves& operator=(const RHiveSaves&) = delete;

    // The saves since the last call.
    int Take()
    {
        int saves = 0;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof(buffer))) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && m_names.contains(QString::fromLocal8Bit(event->name)))
                    ++saves;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return saves;
    }

private:
    int m_fd = -1;
    QSet<QString> m_names;
};

class ProgramSettingsWritesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteStr(RPref::LastProjID, AddProject(QStringLiteral("1"), QStringLiteral("Mall")));
    }
    // Starts the program and lets it reach the idle turns with the project open.
    CMainFrame* StartToIdle()
    {
        CMainFrame* frame = StartProgramShown();
        if (!frame)
            return nullptr;
        WaitFor([frame] { return frame->windowTitle().contains(QStringLiteral("Mall")); });
        WaitFor([] { return false; }, 600);
        return frame;
    }
    void CloseAndEnd(CMainFrame& frame, RHiveSaves& saves, int& closing, int& ending)
    {
        EXPECT_TRUE(frame.close());
        closing = saves.Take();
        EndProgram();
        ending = saves.Take();
    }
};

}  // namespace

TEST_F(ProgramSettingsWritesTest, AFirstStartWritesOnceAndANormalStartNotAtAll)
{
    // A first run: the desktop has not learnt the file types yet.
    RReg::DeleteValue(HKEY_CURRENT_USER.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey)), QStringLiteral("FileTypes"));
    RHiveSaves saves;
    CMainFrame* frame = StartToIdle();
    ASSERT_NE(frame, nullptr);
    // The first start registers the file types and notes what it found, in one save.
    EXPECT_EQ(saves.Take(), 1);
    EXPECT_TRUE(QFileInfo::exists(DesktopEntryPath()));
    EXPECT_EQ(DesktopTypesState(), true);
    int closing = 0, ending = 0;
    CloseAndEnd(*frame, saves, closing, ending);

    frame = StartToIdle();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(saves.Take(), 0);
}

TEST_F(ProgramSettingsWritesTest, ClosingAndEndingSaveOnceEach)
{
    RHiveSaves saves;
    CMainFrame* frame = StartToIdle();
    ASSERT_NE(frame, nullptr);
    saves.Take();
    frame->resize(1000, 700);
    WaitFor([] { return false; }, 100);
    int closing = 0, ending = 0;
    CloseAndEnd(*frame, saves, closing, ending);
    // The placement and the project's leaving together; the bar layout and the list sizes at
    // the end.
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(ending, 1);
    QString place;
    EXPECT_TRUE(GetAppPrefs()->ReadStr(RPref::Main_WndPlace, place));
    EXPECT_FALSE(place.isEmpty());
}
