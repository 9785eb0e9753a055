// Every HTTP request of the program: GET as text and POST of a form body, through the
// program's proxy; the URL splitter; the progress sink that shows a request's stages.
#pragma once

#include "platform/net/HttpSend.h"

#include <QString>

class RProgress;

// The name the program's requests carry.
QString HttpAgentName();

// Shows the stages of a request on a progress window (status line 1146) and stops the
// request once that window was cancelled. Without a window it does nothing.
class CSbvHttpProgDlg {
public:
    explicit CSbvHttpProgDlg(RProgress* progress);
    // A worker's request: no window, the transfer's progress goes to the sink (which may stop it).
    explicit CSbvHttpProgDlg(RNetProgress sink);

    void OnSendBegin();
    void OnReceiveBegin();
    void OnReceiveEnd(bool succeeded);
    // The transfer's progress callback: the bar follows, false once cancelled.
    RNetProgress Sink();

private:
    void Status(const QString& text);

    RProgress* m_progress = nullptr;
    RNetProgress m_sink;
    bool m_receiving = false;
};

// Name/value pairs; the list ends at the first pair without a name.
using RHttpTextHeaders = QList<QPair<QString, QString>>;

// GET as text. True with the body; false with the error text, or with the text left as it
// was when the user cancelled the proxy password prompt.
bool HttpGetText(const QString& url, QString& text, const RHttpTextHeaders& headers = {},
                 CSbvHttpProgDlg* progress = nullptr);
// The same on any thread: through the limits' proxy (applied beforehand on the interface
// thread, where its password may be asked), stopped by their cancel flag and progress.
bool HttpGetTextWith(const QString& url, const RUrlFetchLimits& limits, QString& text);
// POST of the body as UTF-8; true with the reply's body.
bool HttpPostForm(const QString& url, const QString& body, QString& text, const RHttpTextHeaders& headers = {},
                  CSbvHttpProgDlg* progress = nullptr);

// POST of the body as it is, answered by the whole reply (status, headers, body) of any status;
// false with the error text when none came (the proxy's login refused: its message).
bool HttpPostReply(const QString& url, const QByteArray& body, const RHttpTextHeaders& headers,
                   CSbvHttpProgDlg* progress, RHttpReply& reply, QString& error);

// Whether a URL may carry a login or key: https, or http to this computer.
bool IsSecureOrLoopbackUrl(const QString& url);

// The parts of scheme://host[:port]/path[?query]; each out argument may be null. The port
// keeps the caller's preset when the URL names none. False with "URL \"%s\" has no service",
// "... no domain" or "... no path".
bool SplitHttpUrl(const QString& url, QString* domain, QString* path, int* port, bool* secure, QString* error);

// The texts the requests fail with.
QString ProxyAuthRequiredText();
