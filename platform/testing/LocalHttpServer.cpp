// Test HTTP server: one request per connection, answered from the route table.
#include "platform/testing/LocalHttpServer.h"

#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>

namespace vrnotest {

namespace {

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

struct LocalHttpServer::Impl : QThread {
    mutable QMutex lock;
    QMap<QByteArray, Reply> routes;
    QList<Request> requests;
    std::promise<quint16> portPromise;
    quint16 port = 0;

    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            portPromise.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                Serve(socket);
        });
        portPromise.set_value(server.serverPort());
        exec();
    }

    void Serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lines = buffer->left(buffer->indexOf("\r\n\r\n")).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            Reply reply;
            {
                QMutexLocker hold(&lock);
                requests << request;
                // A route of the bare path serves it whatever its query.
                const QByteArray bare = request.path.left(request.path.indexOf('?'));
                reply = routes.value(request.path, routes.value(bare, Reply{404, "not found", {}}));
            }
            QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
            for (const auto& h : reply.headers)
                head += h.first + ": " + h.second + "\r\n";
            socket->write(head + "\r\n" + reply.body);
            socket->disconnectFromHost();
        });
    }
};

LocalHttpServer::LocalHttpServer() : m(std::make_unique<Impl>())
{
    std::future<quint16> port = m->portPromise.get_future();
    m->start();
    m->port = port.get();
}

LocalHttpServer::~LocalHttpServer()
{
    m->quit();
    m->wait();
}

void LocalHttpServer::Route(const QByteArray& path, const Reply& reply)
{
    QMutexLocker hold(&m->lock);
    m->routes.insert(path, reply);
}

quint16 LocalHttpServer::Port() const { return m->port; }

QString LocalHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m->port).arg(path);
}

QList<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    QMutexLocker hold(&m->lock);
    return m->requests;
}

}  // namespace vrnotest
