// Fetching a URL with libcurl: http, https, ftp and ftps only (redirects included), TLS peers
// and host names verified, proxies from the environment.
#pragma once

#include <QString>

#include <functional>

// Receives the reply body in pieces; returning false stops the transfer.
using RUrlSink = std::function<bool(const char* data, qsizetype size)>;

// Fetches the URL under the agent name. False with an error text when the URL cannot be
// fetched, its scheme is not allowed, the server answers with an HTTP error status, or the
// sink stops the transfer.
bool FetchUrl(const QString& agent, const QString& url, const RUrlSink& sink, QString* error = nullptr);
