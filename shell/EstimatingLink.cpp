// The estimating hand-off file and its opening.
#include "shell/EstimatingLink.h"

#include "foundation/DesktopOpen.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvProj.h"

#include <QFile>
#include <QUrl>

namespace {

// Writes a small JSON file naming the project and hands it to the desktop. StartEstimatingLink
// gets a temporary name, writes what EstimatingLinkJson builds and opens the file; the escaping
// here keeps both texts valid inside their JSON quotes.
QString JsonEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

}  // namespace

QString EstimatingLinkJson(const QString& guid, const QString& desc)
{
    // Both texts go into one arg call, so a "%2" inside the first is not taken for a placeholder.
    return QStringLiteral("{\"tkoProjectId\":\"%1\",\"tkoProjectName\":\"%2\",\"tkoSystemId\":\"Veltrano\"}")
        .arg(JsonEscaped(guid), JsonEscaped(desc));
}

QString StartEstimatingLink(const CSbvProj& proj)
{
    // A new file of its own, made exclusively in the user's private folder: never one another
    // user could have placed or linked.
    QString path;
    if (!MakeTempFileName(QStringLiteral("Vrno"), path, QStringLiteral(".didedu")))
        return {};
    QFile file(path);
    // The flush brings out write errors while the half-written file can still be removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(EstimatingLinkJson(proj.Guid, proj.Desc).toUtf8()) < 0 || !file.flush()) {
        file.close();
        QFile::remove(path);
        return {};
    }
    file.close();
    OpenWithDesktop(QUrl::fromLocalFile(path));
    return path;
}
