// What the HTTP and FTP clients share of libcurl: the handle, the allowed protocols, limits,
// proxy, progress and the error text of a failed transfer. Private to platform/net.
#pragma once

#include "platform/net/UrlFetch.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace rnet {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// A new handle (the library started once per process); null when it cannot start.
CurlPtr NewCurl();

// The options one transfer keeps alive while it runs.
struct Options {
    QByteArray proxyUrl, proxyUser, proxyPassword;
    const std::atomic<bool>* cancel = nullptr;
    const RNetProgress* progress = nullptr;
    bool stopped = false;  // the sink or the progress stopped the transfer
    char message[CURL_ERROR_SIZE] = {};
};

// Sets the protocols (a comma list such as "http,https"), TLS checks, time limits, the abort
// and progress callbacks and the proxy of the limits on the handle.
void Apply(CURL* curl, const char* protocols, const RUrlFetchLimits& limits, Options& options);
// The text of a failed transfer.
QString ErrorText(CURLcode result, const Options& options);

}  // namespace rnet
