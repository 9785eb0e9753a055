// Fetching URLs from a local server: pieces of the body, HTTP errors, redirects, refused
// protocols and a sink that stops.
#include "platform/net/UrlFetch.h"

#include "platform/testing/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

class UrlFetchTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(error, "The transfer was stopped");
}

}  // namespace
