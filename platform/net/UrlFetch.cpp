// URL fetching over libcurl.
#include "platform/net/UrlFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// URLs come from plan rooms, project sites and link files: no other protocol may be reached
// through them, not even by a redirect.
constexpr const char* kProtocols = "http,https,ftp,ftps";

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Transfer {
    const RUrlSink* sink;
    const std::atomic<bool>* cancel = nullptr;
    bool stopped = false;
};

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

size_t Write(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!(*transfer->sink)(data, qsizetype(bytes))) {
        transfer->stopped = true;
        return 0;
    }
    return bytes;
}

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool FetchUrl(const QString& agent, const QString& url, const RUrlSink& sink, QString* error,
              const RUrlFetchLimits& limits)
{
    InitCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        if (error)
            *error = QStringLiteral("The network library could not start");
        return false;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agentBytes = agent.toUtf8();
    char message[CURL_ERROR_SIZE] = {};
    Transfer transfer{&sink, limits.cancel};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, agentBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSecs);
    if (limits.totalSecs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSecs);
    if (limits.cancel) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    // A server that stops sending ends the transfer instead of holding the caller forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return true;
    if (error) {
        if (transfer.stopped || result == CURLE_ABORTED_BY_CALLBACK)
            *error = QStringLiteral("The transfer was stopped");
        else
            *error = QString::fromUtf8(message[0] ? message : curl_easy_strerror(result));
    }
    return false;
}
