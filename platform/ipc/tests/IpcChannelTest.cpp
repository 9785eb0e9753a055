// The local-socket channel: private folder, answered requests, malformed frames, replies on
// the asking connection and the peer check.
#include "platform/ipc/IpcChannel.h"

#include "platform/testing/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the client side on a thread of its own while this thread serves the event loop.
template <class F>
auto OnClientThread(F work)
{
    // The client thread blocks on the socket while this thread has to keep the server's event loop
    // turning; a plain join would leave the server unable to answer, and the client could only
    // time out.
    std::atomic<bool> done{false};
    decltype(work()) result{};
    std::thread client([&] {
        // The result is written before done is set, and it is read only after the join, so the two
        // threads never touch it at the same time.
        result = work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    client.join();
    // The client can finish as soon as its answer arrives, so one more pass handles events still
    // waiting here, such as the delivery to the handler.
    QCoreApplication::processEvents();
    return result;
}

void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each test gets a listening server under a name of its own, and whatever the handler receives is
// collected in m_received. The handler runs on the test's thread while events are processed, so
// the vector needs no lock, but a test must pump the loop before it looks there.
class IpcChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is raised before use, giving VrnoIpcTest1, VrnoIpcTest2 and so on, so that
        // no test meets the socket of an earlier one.
        m_name = QStringLiteral("VrnoIpcTest%1").arg(++s_count);
        ASSERT_TRUE(m_server.Listen(m_name));
        m_server.SetHandler([this](const RIpcMessage& m) { m_received.push_back(m); });
    }

    static int s_count;
    QString m_name;
    RIpcServer m_server;
    std::vector<RIpcMessage> m_received;
};
int IpcChannelTest::s_count = 0;

TEST(IpcFolderTest, RuntimeFolderOfTheUserAloneIsUsedElseAPrivateFolderIsMade)
{
    // The process environment is shared by the tests of this program, so the value is kept here
    // and put back at the end. The first check expects the tests to be started with a runtime
    // folder that is already private.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(IpcPrivateFolder(), QString::fromLocal8Bit(saved));

    const QString open = vrnotest::MakeTempFolder(QStringLiteral("openrun"));
    // With 0755 the group and others may read and enter the folder, which is enough for it to be
    // passed over.
    chmod(QFile::encodeName(open).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    const QString fallback = IpcPrivateFolder();
    EXPECT_NE(fallback, open);
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/veltrano-%1").arg(geteuid())));
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link to a private folder is not taken for one.
    const QString target = vrnotest::MakeTempFolder(QStringLiteral("realrun"));
    // The target has the mode that would be accepted, so the link itself is the only reason left
    // for refusing the path.
    chmod(QFile::encodeName(target).constData(), 0700);
    const QString link = vrnotest::TestRoot() + QStringLiteral("/linkrun");
    ASSERT_TRUE(QFile::link(target, link));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
    EXPECT_NE(IpcPrivateFolder(), link);
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(IpcChannelTest, RequestIsAnsweredThenDeliveredWithItsText)
{
    const bool sent = OnClientThread([&] {
        RIpcClient client;
        return client.Connect(m_name, 2000) && client.Send(33055, "/home/u/Mall.tpx", 2000);
    });
    EXPECT_TRUE(sent);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].code, 33055u);
    EXPECT_EQ(m_received[0].text, QByteArray("/home/u/Mall.tpx"));
}

TEST_F(IpcChannelTest, FrameArrivingInPiecesIsDeliveredOnce)
{
    // The payload is five characters and a closing zero. Cutting two bytes after the header sends
    // "XB" first and "123" with the zero later, so the server has to keep the first piece until
    // the size in the header is reached.
    const QByteArray frame = IpcRequestFrame(3401, "XB123");
    const QByteArray path = QFile::encodeName(m_server.Path());
    const bool answered = OnClientThread([&] {
        // A raw socket is used because the test itself must decide where one write ends and the
        // next begins.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            return false;
        // The header and part of the text, then the rest a little later.
        const qsizetype cut = kIpcHeaderSize + 2;
        bool ok = write(fd, frame.constData(), size_t(cut)) == cut;
        // The pause gives the server time to read the first piece alone; without it both writes
        // could arrive in one read and the test would prove nothing.
        usleep(50000);
        ok = ok && write(fd, frame.constData() + cut, size_t(frame.size() - cut)) == frame.size() - cut;
        char answer[12];
        ok = ok && read(fd, answer, sizeof(answer)) == sizeof(answer);
        close(fd);
        return ok;
    });
    EXPECT_TRUE(answered);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].code, 3401u);
    EXPECT_EQ(m_received[0].text, QByteArray("XB123"));
}

TEST_F(IpcChannelTest, MalformedRequestsAreNotDelivered)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool answered;
    };
    // Removing the last byte takes away the closing zero, and the size field at offset 4 is then
    // lowered to match. The frame is thus complete by its own count, 10 bytes of payload instead
    // of 11, and only the missing zero is wrong with it.
    QByteArray noZero = IpcRequestFrame(3400, "123\n45\n{G}");
    noZero.chop(1);
    qToLittleEndian<quint32>(quint32(noZero.size() - kIpcHeaderSize), noZero.data() + 4);
    // The header announces one byte more than the cap while only 64 bytes follow, so the refusal
    // has to come from the announced size and not from the data received.
    QByteArray tooLong(kIpcHeaderSize, '\0');
    qToLittleEndian<quint32>(3400u, tooLong.data());
    qToLittleEndian<quint32>(kIpcMaxPayload + 1, tooLong.data() + 4);
    tooLong += QByteArray(64, 'x');
    const Case cases[] = {
        {"text without its zero inside the size", noZero, true},
        {"payload above the cap", tooLong, false},
        {"code 0 is no request", IpcRequestFrame(0, "x").replace(0, 4, QByteArray(4, '\0')), false},
    };
    // Each case connects anew, so a connection the server dropped over one bad frame cannot
    // influence the next. The answered column tells apart a frame that is acknowledged but not
    // delivered from one that gets no answer within 700 ms.
    for (const Case& c : cases) {
        const bool answered = OnClientThread([&] {
            RIpcClient client;
            return client.Connect(m_name, 2000) && client.SendRaw(c.bytes, 700);
        });
        EXPECT_EQ(answered, c.answered) << c.what;
        EXPECT_TRUE(m_received.empty()) << c.what;
    }
    // The server still serves well-formed requests afterwards.
    EXPECT_TRUE(OnClientThread([&] {
        RIpcClient client;
        return client.Connect(m_name, 2000) && client.Send(3403, "{G}", 2000);
    }));
    EXPECT_EQ(m_received.size(), 1u);
}

TEST_F(IpcChannelTest, ServerRepliesOnTheConnectionThatAsked)
{
    std::atomic<bool> asked{false};
    std::atomic<bool> replied{false};
    QByteArray got;
    std::thread client([&] {
        RIpcClient c;
        if (!c.Connect(m_name, 2000) || !c.Send(3400, "123\n45\n{G}", 2000))
            return;
        // Set only after Send has succeeded, which tells the main thread that the request was
        // answered and that this client is about to wait for the reply.
        asked = true;
        if (std::optional<RIpcMessage> m = c.WaitForMessage(5000))
            got = QByteArray::number(m->code) + ':' + m->text;
        replied = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!asked && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The answer may reach the client before the handler has run, so the loop gets a little more
    // time before the received message is counted.
    PumpFor(20);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_TRUE(m_server.IsConnected(m_received[0].connection));
    EXPECT_TRUE(m_server.Send(m_received[0].connection, 45, "VrnoQty{}"));
    // An id that belongs to no open connection has to be reported as a failure and must not reach
    // some other client.
    EXPECT_FALSE(m_server.Send(m_received[0].connection + 1000, 45, "x"));
    while (!replied)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    client.join();
    EXPECT_EQ(got, QByteArray("45:VrnoQty{}"));
}

TEST_F(IpcChannelTest, SocketIsTheUsersAloneAndGoesWithTheServer)
{
    const QByteArray path = QFile::encodeName(m_server.Path());
    struct stat st {};
    ASSERT_EQ(lstat(path.constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask 077 covers the rights of group and others: 0600 or 0700 gives 0 and passes, while
    // 0755 gives 055 and fails.
    EXPECT_EQ(st.st_mode & 077, 0u);
    m_server.Close();
    EXPECT_NE(lstat(path.constData(), &st), 0);
    // Listening again on the same name works once the first server is gone.
    EXPECT_TRUE(m_server.Listen(m_name));
}

TEST_F(IpcChannelTest, LeftBehindSocketIsReplacedLiveOneIsNot)
{
    RIpcServer second;
    // The first server still answers on this name, so a second one must not take the socket over.
    EXPECT_FALSE(second.Listen(m_name));
    const QString path = m_server.Path();
    m_server.Close();
    // A socket file nobody answers on, as a program that was killed leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof(addr.sun_path));
    // bind creates the socket file and fails if the path exists, so this also shows that Close
    // removed the old one. Closing the descriptor afterwards leaves the file in place with nobody
    // listening.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
    EXPECT_TRUE(second.Listen(m_name));
}

TEST(IpcPeerTest, AnotherUsersProcessIsNotHeard)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // A folder everybody may enter, so that the other user reaches the socket at all.
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("shared"));
    chmod(QFile::encodeName(folder).constData(), 0777);
    const QByteArray root = QFile::encodeName(vrnotest::TestRoot());
    chmod(root.constData(), 0755);
    chmod((root + "/tmp").constData(), 0755);
    const QString path = folder + QStringLiteral("/VeltranoMainWnd");
    RIpcServer server;
    ASSERT_TRUE(server.ListenAt(path));
    // Connecting needs write permission on the socket file. Opening it to everyone lets the other
    // user connect, so that the server's check of the peer is what decides and not the file mode.
    chmod(QFile::encodeName(path).constData(), 0777);
    std::vector<RIpcMessage> received;
    server.SetHandler([&](const RIpcMessage& m) { received.push_back(m); });

    const QByteArray frame = IpcRequestFrame(33055, "/tmp/evil.tpx");
    const QByteArray sockPath = QFile::encodeName(path);
    // The frame and the path are made ready before the fork, so the child only has to read
    // finished buffers. It leaves through _exit, which skips the clean-up of the test program it
    // is a copy of, and its exit code from 2 to 5 names the step that went wrong.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        strncpy(addr.sun_path, sockPath.constData(), sizeof(addr.sun_path) - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            _exit(3);
        if (write(fd, frame.constData(), size_t(frame.size())) != frame.size())
            _exit(4);
        char answer[12];
        // The server closes without an answer.
        _exit(read(fd, answer, sizeof(answer)) > 0 ? 5 : 0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    // WNOHANG makes waitpid return 0 while the child runs, so this thread can go on serving the
    // connection the child is waiting on.
    while (waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PumpFor(50);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(received.empty());
    chmod(root.constData(), 0700);
}

}  // namespace

namespace {

// A server on a thread of its own that answers each request, a little later, with a message
// of code 45.
class RLateReplyServer : public QThread {
public:
    explicit RLateReplyServer(const QString& name) : m_name(name)
    {
        // The constructor returns only once the server listens, so a test can connect straight
        // away without retrying.
        start();
        while (!m_ready)
            QThread::msleep(2);
    }
    ~RLateReplyServer() override
    {
        // run uses members of this class, so the thread has to be finished before they are
        // destroyed.
        quit();
        wait();
    }

protected:
    void run() override
    {
        // The server is created inside run so that it belongs to this thread and its socket events
        // are handled by the exec below.
        RIpcServer server;
        server.Listen(m_name);
        server.SetHandler([&server](const RIpcMessage& m) {
            // The id is copied out because the timer fires after the handler has returned and its
            // message may be gone.
            const quint64 connection = m.connection;
            QTimer::singleShot(100, &server, [&server, connection] { server.Send(connection, 45, "late"); });
        });
        m_ready = true;
        exec();
    }

private:
    QString m_name;
    std::atomic<bool> m_ready{false};
};

}  // namespace

TEST(IpcClientLoopTest, AMessageTheClientsEventLoopReadAlreadyIsStillDelivered)
{
    RLateReplyServer server(QStringLiteral("VrnoIpcLoopTest"));
    RIpcClient client;
    ASSERT_TRUE(client.Connect(QStringLiteral("VrnoIpcLoopTest"), 2000));
    ASSERT_TRUE(client.Send(3400, "1\n45\n{G}", 2000));
    // A client with windows looks now and then while its event loop runs; the loop may read
    // the message into the socket between two looks.
    EXPECT_FALSE(client.WaitForMessage(1).has_value());
    // During these 400 ms the client's own event loop takes in the reply. The next wait must then
    // find bytes that were read already, since no new data will arrive to wake it.
    PumpFor(400);
    const std::optional<RIpcMessage> m = client.WaitForMessage(50);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->code, 45u);
    EXPECT_EQ(m->text, QByteArray("late"));
}
