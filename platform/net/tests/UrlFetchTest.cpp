// Fetching URLs from a local server: pieces of the body, HTTP errors, redirects, refused
// protocols, a sink that stops, and a server that never answers, cancelled or timed out.
#include "platform/net/UrlFetch.h"

#include "platform/testing/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using vrnotest::LocalHttpServer;

// Each test gets a fresh local server, so the request lists start empty and can be counted.
class UrlFetchTest : public ::testing::Test {
protected:
    // Appends the pieces to the body without clearing it first; a test that fetches twice into the
    // same array and checks the content must clear it in between.
    bool Fetch(const QString& url, QByteArray* body, QString* error = nullptr)
    {
        return FetchUrl("Corvada 5.0", url, [body](const char* data, qsizetype size) {
            body->append(data, size);
            return true;
        }, error);
    }
    LocalHttpServer server;
};

TEST_F(UrlFetchTest, BodyArrivesWholeUnderTheAgentName)
{
    // libcurl hands over at most 16 KB in a piece by default, so 100000 bytes reach the sink in
    // several calls and the comparison checks that they join up in order.
    const QByteArray big(100000, 'z');
    server.Route("/big", {200, big, {}});
    QByteArray body;
    ASSERT_TRUE(Fetch(server.Url("/big"), &body));
    EXPECT_EQ(body, big);
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests()[0].headers.value("user-agent"), "Corvada 5.0");
}

TEST_F(UrlFetchTest, HttpErrorsAndUnreachableServersFail)
{
    QByteArray body;
    QString error;
    EXPECT_FALSE(Fetch(server.Url("/missing"), &body, &error));
    // The error text has to name the status, so that a missing file can be told from other
    // failures.
    EXPECT_TRUE(error.contains("404")) << error.toStdString();
    server.Route("/fail", {500, "boom", {}});
    EXPECT_FALSE(Fetch(server.Url("/fail"), &body, &error));
    EXPECT_FALSE(Fetch("http://127.0.0.1:1/nothing", &body, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(UrlFetchTest, RedirectsAreFollowedOnlyToAllowedProtocols)
{
    server.Route("/text", {200, "moved here", {}});
    server.Route("/moved", {302, "", {{"Location", "/text"}}});
    // The first request is plain http and is answered normally; only the target of the redirect is
    // refused, which the check of the starting URL alone would not catch.
    server.Route("/to-file", {302, "", {{"Location", "file:///etc/hostname"}}});
    QByteArray body;
    ASSERT_TRUE(Fetch(server.Url("/moved"), &body));
    EXPECT_EQ(body, "moved here");
    body.clear();
    EXPECT_FALSE(Fetch(server.Url("/to-file"), &body));
    EXPECT_TRUE(body.isEmpty());
}

TEST_F(UrlFetchTest, OtherProtocolsAreRefused)
{
    for (const char* url : {"file:///etc/hostname", "dict://127.0.0.1/", "gopher://127.0.0.1/", "smb://127.0.0.1/x"}) {
        QByteArray body;
        QString error;
        EXPECT_FALSE(Fetch(url, &body, &error)) << url;
        EXPECT_TRUE(body.isEmpty()) << url;
    }
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(UrlFetchTest, SinkCanStopTheTransfer)
{
    server.Route("/big", {200, QByteArray(100000, 'z'), {}});
    QString error;
    EXPECT_FALSE(FetchUrl("a", server.Url("/big"), [](const char*, qsizetype) { return false; }, &error));
    // The refusal must be reported as a stop and not as the write error that libcurl returns for
    // it.
    EXPECT_EQ(error, "The transfer was stopped");
}

// A port of 127.0.0.1 that takes connections into its backlog and never answers them.
class SilentPort {
public:
    // The port in the address stays 0, so the system picks a free one, and getsockname reads back
    // which. The calls run in order and the first failure ends the chain; m_port then stays 0,
    // which the test checks before using the URL.
    SilentPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        m_port = ntohs(at.sin_port);
    }
    ~SilentPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(m_port); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The system completes connections into the backlog without an accept, so the client connects,
// sends its request and then waits for a reply that does not come. The fetch can end only by the
// cancel flag in the first part and by the time limit in the second.
TEST_F(UrlFetchTest, AServerThatNeverAnswersIsLeftOnCancelOrAtTheTimeLimit)
{
    SilentPort silent;
    ASSERT_NE(silent.Port(), 0);
    std::atomic<bool> cancel{false};
    // The delay of 200 ms lets the fetch get as far as waiting for the reply before the flag is
    // set.
    std::thread stopper([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    QString error;
    RUrlFetchLimits limits;
    limits.cancel = &cancel;
    EXPECT_FALSE(FetchUrl("a", silent.Url(), [](const char*, qsizetype) { return true; }, &error, limits));
    // The thread uses the local flag and must be joined before either goes out of scope. The check
    // above is an EXPECT, which carries on after a failure, so the join is always reached.
    stopper.join();
    EXPECT_EQ(error, "The transfer was stopped");

    // These limits carry no cancel flag, so only the limit of one second can end the second fetch.
    RUrlFetchLimits timed;
    timed.totalSecs = 1;
    error.clear();
    EXPECT_FALSE(FetchUrl("a", silent.Url(), [](const char*, qsizetype) { return true; }, &error, timed));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
