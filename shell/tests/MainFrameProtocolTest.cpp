// The main window's protocol: requests of other programs and of a second instance are kept and
// posted as commands; malformed ones are ignored.
#include "platform/ipc/IpcChannel.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/DesktopTypes.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QToolBar>

#include <atomic>
#include <thread>

namespace {

constexpr int kWaitMs = 5000;

// The item tool bar takes every command first: it records them and hands them on, so that the
// frame's own handlers still run.
class RRecordingBar : public QToolBar, public RCmdTarget {
public:
    RRecordingBar(QWidget* parent, RCmdRecorder& recorder) : QToolBar(parent), m_recorder(recorder) {}
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override { return m_recorder.OnCmdMsg(id, code, ui); }

private:
    RCmdRecorder& m_recorder;
};

class MainFrameProtocolTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The second instance checks its data files before it looks for this one.
        MakeDatabases();
        GetShellHooks().createBar = [this](int id, CMainFrame& frame) -> QToolBar* {
            return id == 309 ? new RRecordingBar(&frame, m_recorder) : nullptr;
        };
        m_frame = std::make_unique<CMainFrame>(&m_end);
        ASSERT_TRUE(m_frame->Create());
        ASSERT_TRUE(m_frame->IsReceiving());
    }
    void TearDown() override
    {
        m_frame.reset();
        CSbvCmdMgr::Delete();
        GetShellHooks().createBar = nullptr;
        ShellTest::TearDown();
    }
    // Sends one request as another program does, while this one runs its event loop.
    bool Send(DWORD code, const QByteArray& text)
    {
        RIpcClient client;
        if (!client.Connect(QString::fromLatin1(CMainFrame::kWndClass), kWaitMs))
            return false;
        return client.Send(code, text, kWaitMs);
    }
    // Sends from another thread, as the other program's send blocks until this one answers.
    bool WaitForSend(DWORD code, const QByteArray& text)
    {
        std::atomic<int> sent{-1};
        std::thread sender([&] { sent = Send(code, text) ? 1 : 0; });
        WaitFor([&] { return sent >= 0; }, 2 * kWaitMs);
        sender.join();
        return sent == 1;
    }
    // Lets the posted commands run.
    void Settle() { WaitFor([] { return false; }, 100); }
    bool Posted(UINT id) const
    {
        return std::find(m_recorder.commands.begin(), m_recorder.commands.end(), id) != m_recorder.commands.end();
    }

    RCmdRecorder m_recorder;
    RCmdRecorder m_end;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainFrameProtocolTest, GrabRequestKeepsRequesterReplyCodeAndGuid)
{
    ASSERT_TRUE(WaitForSend(3400, "123\n45\n{7A1E-GUID}"));
    ASSERT_TRUE(WaitFor([&] { return Posted(3400); }));
    EXPECT_EQ(m_frame->GetRequester(), 123);
    EXPECT_EQ(m_frame->GetReplyCode(), 45);
    EXPECT_EQ(m_frame->GetGrabGuid(), QStringLiteral("{7A1E-GUID}"));
    // The answer goes back on the connection that asked.
    EXPECT_NE(m_frame->GetRequesterConnection(), 0u);

    // One newline: no GUID, but the command still runs.
    m_recorder.commands.clear();
    ASSERT_TRUE(WaitForSend(3400, "9\n8"));
    ASSERT_TRUE(WaitFor([&] { return Posted(3400); }));
    EXPECT_EQ(m_frame->GetRequester(), 9);
    EXPECT_EQ(m_frame->GetReplyCode(), 8);
    EXPECT_TRUE(m_frame->GetGrabGuid().isEmpty());
}

TEST_F(MainFrameProtocolTest, OtherCodesKeepTheirTextAndANewerRequestWins)
{
    ASSERT_TRUE(WaitForSend(3401, "XD12-34"));
    ASSERT_TRUE(WaitForSend(3401, "XI\"56\""));
    ASSERT_TRUE(WaitForSend(3402, "77,2"));
    ASSERT_TRUE(WaitForSend(33055, "/home/u/Mall.tpx"));
    ASSERT_TRUE(WaitFor([&] { return Posted(33055); }));
    EXPECT_EQ(m_frame->GetDrillKey(), QStringLiteral("XI\"56\""));
    EXPECT_EQ(m_frame->GetAsnText(), QStringLiteral("77,2"));
    EXPECT_EQ(m_frame->GetOpenPath(), QStringLiteral("/home/u/Mall.tpx"));
    EXPECT_EQ(std::count(m_recorder.commands.begin(), m_recorder.commands.end(), 3401u), 2);
    EXPECT_TRUE(Posted(3402));

    // A project changed elsewhere that is not the open one: nothing happens.
    m_recorder.commands.clear();
    ASSERT_TRUE(WaitForSend(3403, "{OTHER-PROJECT}"));
    Settle();
    EXPECT_TRUE(m_recorder.commands.empty());
}

TEST_F(MainFrameProtocolTest, MalformedRequestsAreIgnored)
{
    // A grab request without a newline stores nothing and posts nothing.
    ASSERT_TRUE(WaitForSend(3400, "123"));
    // Codes the frame does not know.
    ASSERT_TRUE(WaitForSend(3404, "x"));
    ASSERT_TRUE(WaitForSend(57665, ""));
    // No terminating zero, a size beyond the cap, a size that does not match.
    QByteArray noZero = IpcRequestFrame(33055, "/tmp/x.tpx");
    noZero.chop(1);
    noZero[4] = char(noZero.size() - kIpcHeaderSize);
    QByteArray tooLong = IpcRequestFrame(33055, QByteArray(int(kIpcMaxPayload) + 16, 'a'));
    for (const QByteArray& bytes : {noZero, tooLong}) {
        QLocalSocket socket;
        socket.connectToServer(IpcSocketPath(QString::fromLatin1(CMainFrame::kWndClass)));
        ASSERT_TRUE(socket.waitForConnected(kWaitMs));
        socket.write(bytes);
        socket.flush();
        Settle();
    }
    Settle();
    EXPECT_TRUE(m_recorder.commands.empty());
    EXPECT_EQ(m_frame->GetRequester(), 0);
    EXPECT_TRUE(m_frame->GetOpenPath().isEmpty());
}

TEST_F(MainFrameProtocolTest, SecondInstanceHandsAProjectFileOverAndExits)
{
    const QString tpx = vrnotest::MakeTempFolder(QStringLiteral("tpx")) + QStringLiteral("/Mall.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(tpx, "{}"));
    QProcess second;
    second.setProgram(QStringLiteral(VRNO_PROGRAM));
    second.setArguments({tpx});
    second.start();
    ASSERT_TRUE(second.waitForStarted(kWaitMs));
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000))
        << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Posted(33055); }));
    EXPECT_EQ(m_frame->GetOpenPath(), QFileInfo(tpx).absoluteFilePath());
    // The second instance made no main window of its own: nothing else was asked of this one.
    EXPECT_EQ(m_recorder.commands, std::vector<UINT>{33055});
}

TEST_F(MainFrameProtocolTest, AProjectFileOpenedFromTheDesktopReachesTheRunningProgram)
{
    ASSERT_TRUE(RegisterDesktopTypes(QStringLiteral(VRNO_PROGRAM)));
    // The desktop runs the entry's command with the file in place of %f.
    QFile entry(DesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString exec;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5).replace(QLatin1String("\\\\"), QLatin1String("\\"));
    QStringList command = QProcess::splitCommand(exec);
    ASSERT_EQ(command.size(), 2) << exec.toStdString();
    EXPECT_EQ(command[0], QStringLiteral(VRNO_PROGRAM));
    const QString tpx = vrnotest::MakeTempFolder(QStringLiteral("mail")) + QStringLiteral("/Harbour.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(tpx, "{}"));
    command[1].replace(QLatin1String("%f"), tpx);
    QProcess opened;
    opened.start(command[0], command.mid(1));
    ASSERT_TRUE(opened.waitForStarted(kWaitMs));
    ASSERT_TRUE(WaitFor([&] { return opened.state() == QProcess::NotRunning; }, 30000))
        << opened.readAllStandardError().toStdString();
    EXPECT_EQ(opened.exitCode(), 0);
    ASSERT_TRUE(WaitFor([&] { return Posted(33055); }));
    EXPECT_EQ(m_frame->GetOpenPath(), tpx);
    UnregisterDesktopTypes();
}

}  // namespace
