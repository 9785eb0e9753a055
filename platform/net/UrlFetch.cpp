// URL fetching over libcurl.
#include "platform/net/UrlFetch.h"

#include "platform/net/CurlCommon.h"

namespace {

// URLs come from plan rooms, project sites and link files: no other protocol may be reached
// through them, not even by a redirect.
constexpr const char* kProtocols = "http,https,ftp,ftps";

// Links the libcurl callback to the fetch: it borrows the caller's sink and notes whether that
// sink refused a piece, which the result code of libcurl alone would not tell.
struct Transfer {
    const RUrlSink* sink;
    bool stopped = false;
};

size_t Write(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes libcurl end the transfer with a write error,
    // so a refusal only needs to return 0.
    if (!(*transfer->sink)(data, qsizetype(bytes))) {
        transfer->stopped = true;
        return 0;
    }
    return bytes;
}

}  // namespace

bool FetchUrl(const QString& agent, const QString& url, const RUrlSink& sink, QString* error,
              const RUrlFetchLimits& limits)
{
    rnet::CurlPtr curl = rnet::NewCurl();
    if (!curl) {
        if (error)
            *error = QStringLiteral("The network library could not start");
        return false;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agentBytes = agent.toUtf8();
    rnet::Options options;
    Transfer transfer{&sink};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, agentBytes.constData());
    rnet::Apply(c, kProtocols, limits, options);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // A status of 400 or more becomes an error here, so the text of an error page does not reach
    // the sink as if it were the file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return true;
    if (error) {
        // Merges the sink's refusal into the options, so that the error text names a stop instead
        // of a write error.
        options.stopped = options.stopped || transfer.stopped;
        *error = rnet::ErrorText(result, options);
    }
    return false;
}
