// A small HTTP server on 127.0.0.1 for tests of the network clients: fixed replies by path,
// served from a thread of its own so that blocking clients can be tested on the test thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace vrnotest {

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // When 0 or more: only that many bytes of the body go out until ReleaseHeld.
        qsizetype holdAfter = -1;
    };
    struct Request {
        QByteArray method;
        QByteArray path;  // through a proxy: the whole URL
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    // Listens on a free port of 127.0.0.1; unknown paths get 404. A route without a query
    // serves its path with any query too (a route with the whole query goes first). Requests
    // sent to it as a proxy name the whole URL: routes of whole URLs answer them.
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Route(const QByteArray& path, const Reply& reply);
    // As a proxy that wants a Basic login: requests without it get 407 and a challenge.
    void RequireProxyLogin(const QByteArray& user, const QByteArray& password);
    quint16 Port() const;
    QString Url(const QString& path) const;
    QList<Request> Requests() const;
    // Whether a reply is held part way; ReleaseHeld sends the rest of every held reply.
    bool Holding() const;
    void ReleaseHeld();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace vrnotest
