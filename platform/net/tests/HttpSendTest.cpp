// Requests to a local server: a POST with its body and headers, replies of any status with
// their headers, and a proxy that is asked for the URL and answers 407 without a login.
#include "platform/net/HttpSend.h"

#include "platform/testing/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// One request and one reply object go through all the cases: a POST that succeeds, an error status
// that still counts as a reply, a port without a server, and schemes that are refused. The checks
// of each case therefore also see that the values of the case before are replaced.
TEST(HttpSendTest, PostCarriesBodyAndHeadersAndAnyStatusIsAReply)
{
    LocalHttpServer server;
    server.Route("/ftp/", {200, "1http://bids/7", {{"rc", "0"}}});
    RHttpRequest request;
    request.url = server.Url("/ftp/");
    request.method = "POST";
    // The 5000 extra bytes make the body long enough to show that it is sent whole, and the
    // percent signs that it is sent as given, without a second encoding.
    request.body = QByteArray("do_action=new&description=caf%C3%A9&x=") + QByteArray(5000, 'a');
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"", "ignored"}};
    RHttpReply reply;
    QString error;
    ASSERT_TRUE(HttpSend("agent", request, reply, &error)) << error.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "1http://bids/7");
    // The server wrote the name as "rc"; the lookup ignores case.
    EXPECT_EQ(reply.Header("RC"), "0");
    ASSERT_EQ(server.Requests().size(), 1);
    const auto sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, request.body);
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");

    request.url = server.Url("/missing");
    // A 404 gives true, because a reply arrived; FetchUrl would fail on the same answer.
    ASSERT_TRUE(HttpSend("agent", request, reply, &error));
    EXPECT_EQ(reply.status, 404);

    // Nothing is expected to listen on port 1, so the connection fails and there is no status to
    // report.
    request.url = "http://127.0.0.1:1/none";
    EXPECT_FALSE(HttpSend("agent", request, reply, &error));
    EXPECT_FALSE(error.isEmpty());
    // HttpSend takes http and https only, so even ftp, which FetchUrl accepts, is refused here.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname"}) {
        request.url = url;
        EXPECT_FALSE(HttpSend("agent", request, reply, &error)) << url;
    }
}

TEST(HttpSendTest, ProxyIsAskedForTheWholeUrlWithItsLogin)
{
    LocalHttpServer proxy;
    // Names under .invalid never resolve, so a reply can only have come through the proxy.
    const QString target = "http://plans.invalid/License/ProxyTest.php";
    proxy.Route(target.toUtf8(), {200, "proxied", {}});
    RUrlFetchLimits limits;
    limits.proxy = {"127.0.0.1", proxy.Port(), "pat", "s3cret"};
    RHttpRequest request;
    request.url = target;
    RHttpReply reply;
    QString error;
    ASSERT_TRUE(HttpSend("agent", request, reply, &error, limits)) << error.toStdString();
    EXPECT_EQ(reply.body, "proxied");
    ASSERT_FALSE(proxy.Requests().isEmpty());
    // A client asks a proxy for the absolute URL, where a server would be sent just the path.
    EXPECT_EQ(proxy.Requests().last().path, target.toUtf8());

    // A proxy that wants a login it was not given answers 407; the fetch fails.
    proxy.Route(target.toUtf8(), {407, "login", {{"Proxy-Authenticate", "Basic realm=\"p\""}}});
    limits.proxy.user.clear();
    ASSERT_TRUE(HttpSend("agent", request, reply, &error, limits));
    EXPECT_EQ(reply.status, 407);
    QByteArray body;
    // The same 407 that HttpSend hands over as a reply fails here, since FetchUrl treats statuses
    // from 400 on as errors.
    EXPECT_FALSE(FetchUrl("agent", target, [&body](const char* d, qsizetype n) { body.append(d, n); return true; }, &error, limits));
}

TEST(HttpSendTest, ProgressSeesTheBodyAndCanStopIt)
{
    LocalHttpServer server;
    server.Route("/big", {200, QByteArray(200000, 'x'), {}});
    qint64 last = 0, total = 0;
    RUrlFetchLimits limits;
    // The callback overwrites both values on each call, so after the transfer they hold the last
    // report.
    limits.progress = [&](qint64 done, qint64 all) {
        last = done;
        total = all;
        return true;
    };
    RHttpReply reply;
    ASSERT_TRUE(HttpSend("a", {server.Url("/big")}, reply, nullptr, limits));
    EXPECT_EQ(last, 200000);
    EXPECT_EQ(total, 200000);
    // A form posted for a file: the file's progress, not the form's, once the reply comes.
    RHttpRequest post{server.Url("/big"), "POST", "ticket=T&fileName=A.pdf"};
    // Without this reset the values left by the GET would satisfy the checks below. The form is 23
    // bytes long, so progress that counted the upload to the end would leave 23 instead of 200000.
    last = total = 0;
    ASSERT_TRUE(HttpSend("a", post, reply, nullptr, limits));
    EXPECT_EQ(last, 200000);
    EXPECT_EQ(total, 200000);
    // Refusing at the first report ends the transfer and gives the text for a stop, not one for a
    // network failure.
    limits.progress = [](qint64, qint64) { return false; };
    QString error;
    EXPECT_FALSE(HttpSend("a", {server.Url("/big")}, reply, &error, limits));
    EXPECT_EQ(error, "The transfer was stopped");
}

}  // namespace
