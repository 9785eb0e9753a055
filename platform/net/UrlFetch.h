// Fetching a URL with libcurl: http, https, ftp and ftps only (redirects included), TLS peers
// and host names verified; through the program's proxy when one is given, else through the
// proxies of the environment.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Receives the reply body in pieces; returning false stops the transfer.
using RUrlSink = std::function<bool(const char* data, qsizetype size)>;
// Bytes moved so far and the whole size (0 while unknown), of the download or the upload;
// returning false stops the transfer.
using RNetProgress = std::function<bool(qint64 done, qint64 total)>;

// An HTTP proxy; no host: none.
struct RNetProxy {
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool IsSet() const { return !host.isEmpty(); }
};

// How long a transfer may take, a flag another thread sets to stop it at once (connecting
// included), the proxy and a progress callback.
struct RUrlFetchLimits {
    long connectSecs = 30;
    long totalSecs = 0;  // 0: no limit
    long idleSecs = 120;  // a transfer that moves nothing for so long ends
    const std::atomic<bool>* cancel = nullptr;
    RNetProxy proxy;
    RNetProgress progress;
};

// Fetches the URL under the agent name. False with an error text when the URL cannot be
// fetched, its scheme is not allowed, the server answers with an HTTP error status, the sink
// stops the transfer, a limit is reached or the fetch is cancelled.
bool FetchUrl(const QString& agent, const QString& url, const RUrlSink& sink, QString* error = nullptr,
              const RUrlFetchLimits& limits = {});
