// HTTP requests over libcurl.
#include "platform/net/HttpSend.h"

#include "platform/net/CurlCommon.h"

namespace {

// Sends one HTTP request on a fresh handle and gathers the reply in memory. HttpSend sets the
// request up, and during curl_easy_perform libcurl passes each header line to the Header callback
// and each piece of the body to this one, both filling the caller's reply. A true result means
// that an HTTP answer came in, even one such as 404, so callers have to look at the status as
// well; false means the transfer itself failed.
size_t Body(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

size_t Header(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<RHttpReply*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // A new status line (after a redirect or a 100 Continue) starts the headers again.
    if (line.startsWith("HTTP/"))
        reply->headers.clear();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        reply->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

}  // namespace

QByteArray RHttpReply::Header(const QByteArray& name) const
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return {};
}

bool HttpSend(const QString& agent, const RHttpRequest& request, RHttpReply& reply, QString* error,
              const RUrlFetchLimits& limits)
{
    reply = {};
    rnet::CurlPtr curl = rnet::NewCurl();
    if (!curl) {
        if (error)
            *error = QStringLiteral("The network library could not start");
        return false;
    }
    const QByteArray urlBytes = request.url.toUtf8();
    const QByteArray agentBytes = agent.toUtf8();
    rnet::Options options;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, agentBytes.constData());
    rnet::Apply(c, "http,https", limits, options);
    rnet::SlistPtr headers;
    for (const auto& header : request.headers) {
        if (header.first.isEmpty())
            continue;
        const QByteArray line = header.first + ": " + header.second;
        // The append returns the head of the same list. Releasing it first keeps reset from
        // freeing nodes that are still in use.
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    }
    // No "Expect: 100-continue" wait before a body.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes go out whole. libcurl does not copy the
        // body, so the request must stay unchanged until the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
    } else {
        // Any method other than POST goes out as GET, and only these requests follow redirects, at
        // most 10 of them.
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply);
    const CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    if (result == CURLE_OK)
        return true;
    // A proxy that refuses the tunnel of an https request answers with a status all the same.
    long proxyStatus = 0;
    curl_easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    if (proxyStatus >= 400) {
        reply.status = int(proxyStatus);
        return true;
    }
    if (error)
        *error = rnet::ErrorText(result, options);
    // What arrived before the failure is dropped, so a partial body is not mistaken for a full
    // one.
    reply.body.clear();
    return false;
}
