// One HTTP request with libcurl (http and https only): GET or POST with a body and headers,
// answered by the status, the headers and the body of the reply, whatever the status.
#pragma once

#include "platform/net/UrlFetch.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using RHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct RHttpRequest {
    QString url;
    QByteArray method = "GET";  // "GET" or "POST"
    QByteArray body;            // sent with POST
    RHttpHeaders headers;
};

struct RHttpReply {
    int status = 0;
    RHttpHeaders headers;  // names as the server wrote them
    QByteArray body;

    // The first header of the name, compared ignoring case; empty when absent.
    QByteArray Header(const QByteArray& name) const;
};

// True when a reply arrived, of any status (a GET follows redirects first); false with the
// error text when no reply came: a refused scheme, no connection, a limit, a cancel.
bool HttpSend(const QString& agent, const RHttpRequest& request, RHttpReply& reply, QString* error = nullptr,
              const RUrlFetchLimits& limits = {});
