// The libcurl set-up shared by every transfer.
#include "platform/net/CurlCommon.h"

#include <mutex>

namespace rnet {

namespace {

// Prepares a libcurl handle for one transfer and puts a failure into words. A caller takes a
// handle from NewCurl and passes it to Apply, which stores raw pointers to the caller's Options
// and limits; both must therefore stay alive and in place until the transfer ends. While it runs,
// libcurl calls Progress with those Options, and a result of 1 aborts it. ErrorText afterwards
// reads the stop flag and the message left in the same Options.
int Progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto* options = static_cast<Options*>(user);
    if (options->cancel && options->cancel->load())
        return 1;
    if (options->progress && *options->progress) {
        // A request's body while it goes out; the reply once any of it is known.
        const bool up = downTotal == 0 && downNow == 0 && (upTotal > 0 || upNow > 0);
        // With 300 of 1000 bytes sent and nothing received, the callback gets 300 and 1000; as
        // soon as reply bytes or their total are known it gets the download counts.
        if (!(*options->progress)(up ? upNow : downNow, up ? upTotal : downTotal)) {
            options->stopped = true;
            return 1;
        }
    }
    return 0;
}

}  // namespace

CurlPtr NewCurl()
{
    // Threads that ask for their first handle together wait here until the one global start has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlPtr(curl_easy_init());
}

void Apply(CURL* c, const char* protocols, const RUrlFetchLimits& limits, Options& options)
{
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSecs);
    if (limits.totalSecs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSecs);
    // A server that stops sending ends the transfer instead of holding the caller forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.idleSecs > 0 ? limits.idleSecs : 120L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, options.message);
    options.cancel = limits.cancel;
    options.progress = limits.progress ? &limits.progress : nullptr;
    if (options.cancel || options.progress) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &options);
        // libcurl leaves the progress function uncalled unless this is 0, and cancelling depends
        // on it too.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    if (limits.proxy.IsSet()) {
        options.proxyUrl = "http://" + limits.proxy.host.toUtf8() + ':' + QByteArray::number(limits.proxy.port);
        curl_easy_setopt(c, CURLOPT_PROXY, options.proxyUrl.constData());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        if (!limits.proxy.user.isEmpty()) {
            options.proxyUser = limits.proxy.user.toUtf8();
            options.proxyPassword = limits.proxy.password.toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, options.proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, options.proxyPassword.constData());
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        }
    }
}

QString ErrorText(CURLcode result, const Options& options)
{
    if (options.stopped || result == CURLE_ABORTED_BY_CALLBACK)
        return QStringLiteral("The transfer was stopped");
    // libcurl does not fill the buffer for every error, so an empty one falls back to the general
    // text of the code.
    return QString::fromUtf8(options.message[0] ? options.message : curl_easy_strerror(result));
}

}  // namespace rnet
