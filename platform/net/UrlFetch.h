// Fetching a URL with libcurl: http, https, ftp and ftps only (redirects included), TLS peers
// and host names verified, proxies from the environment.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Receives the reply body in pieces; returning false stops the transfer.
using RUrlSink = std::function<bool(const char* data, qsizetype size)>;

// How long a fetch may take, and a flag another thread sets to stop it at once (connecting
// included).
struct RUrlFetchLimits {
    long connectSecs = 30;
    long totalSecs = 0;  // 0: no limit
    const std::atomic<bool>* cancel = nullptr;
};

// Fetches the URL under the agent name. False with an error text when the URL cannot be
// fetched, its scheme is not allowed, the server answers with an HTTP error status, the sink
// stops the transfer, a limit is reached or the fetch is cancelled.
bool FetchUrl(const QString& agent, const QString& url, const RUrlSink& sink, QString* error = nullptr,
              const RUrlFetchLimits& limits = {});
