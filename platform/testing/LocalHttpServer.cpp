// Test HTTP server: one request per connection, answered from the route table.
#include "platform/testing/LocalHttpServer.h"

#include "platform/testing/LocalServerThread.h"

#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>


namespace vrnotest {

namespace {

// Answers each connection to the test server from a table of replies and keeps every request for
// the test to read. The server thread runs Serve, which gathers bytes until a request is whole,
// looks up the reply and writes it, or writes part of it and waits for a release. The public
// methods run on the caller's thread and reach the same tables and counters, so both sides take
// the one mutex. The constructor starts the thread and the destructor joins it before those tables
// go.
const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

struct LocalHttpServer::Impl : LocalServerThread {
    // Guards the fields below, which the server thread and the test thread share.
    mutable QMutex lock;
    QMap<QByteArray, Reply> routes;
    QList<Request> requests;
    // Plain "user:password"; while empty, no login is asked for.
    QByteArray proxyLogin;
    int held = 0;
    // Counts ReleaseHeld calls and is never reset; a held reply waits for it to differ from the
    // value it saw.
    int releases = 0;


    void Serve(QTcpSocket* socket) override
    {
        // A request may arrive in several pieces, so the buffer is shared with the handler and
        // outlives each readyRead.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // A body is read whole before the answer.
            const qsizetype length = request.headers.value("content-length").toLongLong();
            // With the head ending at 60 and a length of 5, it waits for 69 bytes: 60, the 4 of
            // the blank line and the body.
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->mid(headEnd + 4, length);
            buffer->clear();
            Reply reply;
            {
                // The reply is copied out under the lock, so the socket is written without holding
                // it.
                QMutexLocker hold(&lock);
                requests << request;
                // A route of the bare path serves it whatever its query.
                const QByteArray bare = request.path.left(request.path.indexOf('?'));
                reply = routes.value(request.path, routes.value(bare, Reply{404, "not found", {}}));
                // Checked after the request is recorded, so Requests also lists those answered
                // with 407.
                if (!proxyLogin.isEmpty() && request.headers.value("proxy-authorization") != "Basic " + proxyLogin.toBase64())
                    reply = Reply{407, "login", {{"Proxy-Authenticate", "Basic realm=\"test\""}}};
            }
            QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
            // The length is that of the full body even when part is held, so the client knows that
            // more is due.
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
            for (const auto& h : reply.headers)
                head += h.first + ": " + h.second + "\r\n";
            if (reply.holdAfter < 0 || reply.holdAfter >= reply.body.size()) {
                socket->write(head + "\r\n" + reply.body);
                socket->disconnectFromHost();
                return;
            }
            // A body of 10 bytes with holdAfter 4 sends 4 now and keeps 6 for the timer.
            socket->write(head + "\r\n" + reply.body.left(reply.holdAfter));
            int release = 0;
            {
                // Counting the hold and noting the release count under one lock means that a
                // ReleaseHeld made after Holding turns true is always noticed.
                QMutexLocker hold(&lock);
                ++held;
                release = releases;
            }
            // The rest waits on the server's own loop until the test lets it go.
            auto* poll = new QTimer(socket);
            QObject::connect(poll, &QTimer::timeout, socket, [this, socket, poll, release, rest = reply.body.mid(reply.holdAfter)] {
                {
                    QMutexLocker hold(&lock);
                    if (releases == release)
                        return;
                    --held;
                }
                // Stopped before the disconnect, so the disconnected handler finds it inactive and
                // does not lower held twice.
                poll->stop();
                socket->write(rest);
                socket->disconnectFromHost();
            });
            // A client that gives up is no longer held.
            QObject::connect(socket, &QTcpSocket::disconnected, poll, [this, poll] {
                if (!poll->isActive())
                    return;
                poll->stop();
                QMutexLocker hold(&lock);
                --held;
            });
            poll->start(20);
        });
    }
};

LocalHttpServer::LocalHttpServer() : m(std::make_unique<Impl>())
{
    // Returns once the thread has reported its port, so Port and Url can be used right after
    // construction.
    m->Start();
}

LocalHttpServer::~LocalHttpServer()
{
    // Joined here because the base destructor would stop the thread only after the mutex and
    // tables were destroyed.
    m->Stop();
}

void LocalHttpServer::Route(const QByteArray& path, const Reply& reply)
{
    QMutexLocker hold(&m->lock);
    m->routes.insert(path, reply);
}

void LocalHttpServer::RequireProxyLogin(const QByteArray& user, const QByteArray& password)
{
    QMutexLocker hold(&m->lock);
    m->proxyLogin = user + ':' + password;
}

quint16 LocalHttpServer::Port() const { return m->Port(); }

QString LocalHttpServer::Url(const QString& path) const
{
    // The path goes in last, so a "%20" in it is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m->Port()).arg(path);
}

QList<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    QMutexLocker hold(&m->lock);
    return m->requests;
}

bool LocalHttpServer::Holding() const
{
    QMutexLocker hold(&m->lock);
    return m->held > 0;
}

void LocalHttpServer::ReleaseHeld()
{
    QMutexLocker hold(&m->lock);
    // Frees the replies held now; one held later notes the new count and waits for another call.
    ++m->releases;
}

}  // namespace vrnotest
