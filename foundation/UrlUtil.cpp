// Links and downloads.
#include "foundation/UrlUtil.h"

#include "foundation/DesktopOpen.h"
#include "foundation/MsgBox.h"
#include "platform/net/UrlFetch.h"

#include <QSaveFile>
#include <QUrl>

namespace {

// Links reach this from plan rooms, project sites and documents: only pages and mail
// addresses may be handed to the desktop, never files or programs.
QString RefusalOf(const QUrl& url)
{
    if (!url.isValid())
        return QStringLiteral("The link is not a valid URL");
    const QString scheme = url.scheme().toLower();
    // The address of a mail link is the path of the URL, so "mailto:?subject=x", which has only a
    // query, is refused.
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? QStringLiteral("The mail link has no address") : QString();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QStringLiteral("The link has no server") : QString();
    return QStringLiteral("Only web and mail links are opened");
}

}  // namespace

// The check comes first, so a refused link does not reach the desktop. A refusal and a failed
// opening share one message box and differ in the reason.
BOOL OpenUrl(const QString& url)
{
    // Strict parsing makes a malformed link invalid, where QUrl's tolerant mode would try to
    // repair it.
    const QUrl link(url, QUrl::StrictMode);
    QString reason = RefusalOf(link);
    if (reason.isEmpty()) {
        if (OpenWithDesktop(link))
            return TRUE;
        reason = QStringLiteral("The desktop could not open the link");
    }
    RMessageBox(QString::asprintf("Error invoking URL:\n    %s\nURL:\n    %s", reason.toUtf8().constData(),
                                  url.toUtf8().constData()));
    return FALSE;
}

// Gathers all bytes before decoding, because a chunk may end in the middle of a multi-byte UTF-8
// character. out must not be null.
BOOL ReadUrlText(const QString& agent, const QString& url, QString* out)
{
    QByteArray body;
    const bool ok = FetchUrl(agent, url, [&body](const char* data, qsizetype size) {
        body.append(data, size);
        return true;
    });
    if (!ok) {
        *out = QStringLiteral("Couldn't open response URL");
        return FALSE;
    }
    *out = QString::fromUtf8(body);
    return TRUE;
}

// The file is opened before the fetch, so a path that cannot be written fails without a download.
// QSaveFile collects the data in a temporary file and replaces the target on commit. error must
// not be null and is set only on failure.
BOOL DownloadUrlToFile(const QString& agent, const QString& url, const QString& path, QString* error)
{
    const QByteArray pathText = path.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QString::asprintf("Couldn't open output file \"%s\"", pathText.constData());
        return FALSE;
    }
    bool written = true;
    // A short write counts as a failure. written also decides below whether the message names the
    // file or the URL.
    const bool fetched = FetchUrl(agent, url, [&file, &written](const char* data, qsizetype size) {
        written = file.write(data, size) == size;
        return written;
    });
    if (!fetched || !written) {
        file.cancelWriting();
        *error = written ? QString::asprintf("Couldn't open URL \"%s\"", url.toUtf8().constData())
                         : QString::asprintf("Couldn't open output file \"%s\"", pathText.constData());
        return FALSE;
    }
    if (!file.commit()) {
        *error = QString::asprintf("Couldn't open output file \"%s\"", pathText.constData());
        return FALSE;
    }
    return TRUE;
}
