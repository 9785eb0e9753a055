// GET and POST through the program's proxy, and the URL splitter.
#include "online/http/HttpRequests.h"

#include "foundation/Progress.h"
#include "foundation/TextEsc.h"
#include "online/http/ProxySet.h"

namespace {

constexpr int kStatusLine = 1146;

RHttpHeaders Headers(const RHttpTextHeaders& pairs)
{
    RHttpHeaders headers;
    for (const auto& pair : pairs) {
        if (pair.first.isEmpty())
            break;
        headers.append({pair.first.toUtf8(), pair.second.toUtf8()});
    }
    return headers;
}

enum class RSent { Cancelled, NoReply, ProxyRefused, Reply };

// The request as it is, under the limits (their proxy applied already).
RSent SendWith(const RHttpRequest& request, const RUrlFetchLimits& limits, RHttpReply& reply, QString& text,
               QString& error)
{
    if (!HttpSend(HttpAgentName(), request, reply, &error, limits))
        return RSent::NoReply;
    if (reply.status == 407) {
        text = ProxyAuthRequiredText();
        return RSent::ProxyRefused;
    }
    return RSent::Reply;
}

// Sends the request through the program's proxy; a proxy that refuses the login leaves the
// proxy message in the text.
RSent Send(const QString& url, const QByteArray& method, const QByteArray& body, const RHttpTextHeaders& headers,
           CSbvHttpProgDlg* progress, RHttpReply& reply, QString& text, QString& error)
{
    RHttpRequest request;
    request.url = url;
    request.method = method;
    request.body = body;
    request.headers = Headers(headers);
    RUrlFetchLimits limits;
    if (!GetProxySet().ApplyToHttp(limits.proxy, nullptr))
        return RSent::Cancelled;
    if (progress) {
        limits.progress = progress->Sink();
        progress->OnSendBegin();
    }
    const RSent sent = SendWith(request, limits, reply, text, error);
    if (progress)
        progress->OnReceiveEnd(sent != RSent::NoReply && reply.status < 400);
    return sent;
}

// The body of a GET as text, or the error text.
bool GetTextResult(RSent sent, const RHttpReply& reply, QString& error, QString& text)
{
    switch (sent) {
    case RSent::Cancelled:
    case RSent::ProxyRefused:
        return false;
    case RSent::Reply:
        if (reply.status < 400) {
            text = QString::fromUtf8(reply.body);
            return true;
        }
        error = QStringLiteral("The server answered with status %1").arg(reply.status);
        break;
    case RSent::NoReply:
        break;
    }
    text = QStringLiteral("HTTP Error:\n%1").arg(error);
    return false;
}

}  // namespace

QString HttpAgentName() { return QStringLiteral("Veltrano Corvada"); }

QString ProxyAuthRequiredText()
{
    return QStringLiteral("Proxy Authentication required.\n\nSelect \"Admin/Network Proxy Settings...\"\nfrom the Main Menu to edit your proxy settings.");
}

CSbvHttpProgDlg::CSbvHttpProgDlg(RProgress* progress) : m_progress(progress) { Status(QStringLiteral("Initializing...")); }

CSbvHttpProgDlg::CSbvHttpProgDlg(RNetProgress sink) : m_sink(std::move(sink)) {}

void CSbvHttpProgDlg::Status(const QString& text)
{
    if (!m_progress)
        return;
    m_progress->SetItemText(kStatusLine, text);
    m_progress->PumpMessages();
}

void CSbvHttpProgDlg::OnSendBegin() { Status(QStringLiteral("Sending URL...")); }

void CSbvHttpProgDlg::OnReceiveBegin()
{
    Status(QStringLiteral("Waiting for response..."));
    Status(QStringLiteral("Receiving Data..."));
}

void CSbvHttpProgDlg::OnReceiveEnd(bool succeeded)
{
    Status(succeeded ? QStringLiteral("Download Succeeded") : QStringLiteral("Download Failed"));
}

RNetProgress CSbvHttpProgDlg::Sink()
{
    if (!m_progress)
        return m_sink;
    return [this](qint64 done, qint64 total) {
        if (!m_progress)
            return true;
        if (done > 0 && !m_receiving) {
            m_receiving = true;
            OnReceiveBegin();
        }
        if (total > 0)
            m_progress->SetPercent(int(done * 100 / total));
        return m_progress->PumpMessages() != 0;
    };
}

bool HttpGetText(const QString& url, QString& text, const RHttpTextHeaders& headers, CSbvHttpProgDlg* progress)
{
    RHttpReply reply;
    QString error;
    const RSent sent = Send(url, "GET", {}, headers, progress, reply, text, error);
    return GetTextResult(sent, reply, error, text);
}

bool HttpGetTextWith(const QString& url, const RUrlFetchLimits& limits, QString& text)
{
    RHttpRequest request;
    request.url = url;
    request.method = "GET";
    RHttpReply reply;
    QString error;
    const RSent sent = SendWith(request, limits, reply, text, error);
    return GetTextResult(sent, reply, error, text);
}

bool HttpPostForm(const QString& url, const QString& body, QString& text, const RHttpTextHeaders& headers,
                  CSbvHttpProgDlg* progress)
{
    if (!SplitHttpUrl(url, nullptr, nullptr, nullptr, nullptr, &text))
        return false;
    RHttpReply reply;
    QString error;
    switch (Send(url, "POST", body.toUtf8(), headers, progress, reply, text, error)) {
    case RSent::Cancelled:
    case RSent::ProxyRefused:
        return false;
    case RSent::NoReply:
        text = QStringLiteral("Post failed, Last Error: %1").arg(error);
        return false;
    case RSent::Reply:
        break;
    }
    text = QString::fromUtf8(reply.body);
    return true;
}

bool IsSecureOrLoopbackUrl(const QString& url)
{
    const QString scheme = UrlPart(url, UrlScheme).toLower();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = UrlPart(url, UrlHost).toLower();
    return scheme == QLatin1String("http") && (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost"));
}

bool HttpPostReply(const QString& url, const QByteArray& body, const RHttpTextHeaders& headers,
                   CSbvHttpProgDlg* progress, RHttpReply& reply, QString& error)
{
    if (!SplitHttpUrl(url, nullptr, nullptr, nullptr, nullptr, &error))
        return false;
    QString text;
    switch (Send(url, "POST", body, headers, progress, reply, text, error)) {
    case RSent::Cancelled:
        return false;
    case RSent::ProxyRefused:
        error = text;
        return false;
    case RSent::NoReply:
        return false;
    case RSent::Reply:
        break;
    }
    return true;
}

bool SplitHttpUrl(const QString& url, QString* domain, QString* path, int* port, bool* secure, QString* error)
{
    const QString scheme = UrlPart(url, UrlScheme);
    const QString host = UrlPart(url, UrlHost);
    const qsizetype hostAt = url.indexOf(QLatin1String("://"));
    QString fault;
    if (scheme.isEmpty() || hostAt < 0)
        fault = QStringLiteral("URL \"%1\" has no service");
    else if (host.isEmpty())
        fault = QStringLiteral("URL \"%1\" has no domain");
    else if (url.indexOf('/', hostAt + 3) < 0)
        fault = QStringLiteral("URL \"%1\" has no path");
    if (!fault.isEmpty()) {
        if (error)
            *error = fault.arg(url);
        return false;
    }
    if (secure)
        *secure = scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (domain)
        *domain = host;
    if (port) {
        const QString number = UrlPart(url, UrlPort);
        if (!number.isEmpty())
            *port = number.toInt();
    }
    if (path) {
        *path = UrlPart(url, UrlPath);
        const QString query = UrlPart(url, UrlQuery);
        if (!query.isEmpty())
            *path += '?' + query;
    }
    return true;
}
