// Link files and the root dispatcher of link documents.
#include "online/dnld/DnldReq.h"

#include "foundation/TextFile.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnld/IsfNodes.h"
#include "online/dnld/PWell.h"
#include "online/dnld/SvcNodes.h"
#include "online/http/HttpRequests.h"

#include <QFileInfo>

namespace {

// Turns a link file into the contents of a request. An .osx file only carries a web address, whose
// reply is fetched and parsed; a file of another kind is parsed directly. Both ways end in
// CSbvNodeRoot, which picks a reader by the child element's name and passes it the request, or for
// "pwinit" a data object that the request then owns. Documents gather in the request until
// TakeDocs moves them out.
QString Utf8Arg(const char* format, const QString& a, const QString& b = {})
{
    return QString::asprintf(format, a.toUtf8().constData(), b.toUtf8().constData());
}

QString Extension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // A dot followed by a separator or colon belongs to a folder: "C:\a.b\link" has no extension.
    for (qsizetype i = dot + 1; i < path.size(); ++i)
        if (path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\') || path[i] == QLatin1Char(':'))
            return {};
    return path.mid(dot).toLower();
}

}  // namespace

QString LinkFilePayload(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    const qsizetype end = text.indexOf(QLatin1String("-->"), start);
    // A missing "-->" gives -1, which this test catches along with an empty payload. With the
    // marker OSTXML, "OSTXML abc -->" gives "abc".
    if (end <= start)
        return {};
    return text.mid(start, end - start).trimmed();
}

CSbvDnldReq::CSbvDnldReq() = default;
CSbvDnldReq::~CSbvDnldReq() = default;

void CSbvDnldReq::SetPlanWellData(std::unique_ptr<CPWellData> data) { m_planWell = std::move(data); }

std::unique_ptr<CPWellData> CSbvDnldReq::TakePlanWellData() { return std::move(m_planWell); }

void CSbvDnldReq::AddDoc(std::unique_ptr<CSbvDnldDoc> doc) { m_docs.push_back(std::move(doc)); }

// The exchange leaves an empty list behind, so the request can be filled again.
std::vector<std::unique_ptr<CSbvDnldDoc>> CSbvDnldReq::TakeDocs() { return std::exchange(m_docs, {}); }

// The first match wins. The pointer leads into the request's own list, so it must not outlive the
// request.
const CSbvDnldRfi* CSbvDnldReq::FindImportRfi() const
{
    for (const CSbvDnldRfi& rfi : m_rfis)
        if (rfi.Import)
            return &rfi;
    return nullptr;
}

void CSbvDnldReq::CopySubHubPrefs(CSbvDnldDoc& doc) const
{
    const std::pair<const char*, const QString*> texts[] = {{"SHCrName", &CreatorName}, {"SHCrUser", &CreatorUser},
                                                            {"SHRfiDnld", &RfiDnldUrl}, {"SHRfiUpld", &RfiUpldUrl},
                                                            {"SHSessionID", &SessionID}};
    // Empty texts add no preference, so SavePrefs has nothing to write for them.
    for (const auto& [name, text] : texts)
        if (!text->isEmpty())
            doc.AddPref(QString::fromLatin1(name), *text);
}

bool CSbvDnldReq::ReadLinkText(const QString& text, QString& error)
{
    // The root fills this request only during Walk, so a text that fails to load adds nothing.
    CSbvNodeRoot root(*this);
    if (!root.LoadText(text, error))
        return false;
    root.Walk();
    return true;
}

bool CSbvDnldReq::ReadLinkFile(const QString& path, QString& error)
{
    const QString ext = Extension(path);
    if (ext == QLatin1String(".osx")) {
        QString text;
        if (!ReadTextFile(path, text)) {
            error = Utf8Arg("Unable to read file \"%s\"", path);
            return false;
        }
        const QString url = LinkFilePayload(text, QStringLiteral("OSTXML"));
        if (url.isEmpty()) {
            error = Utf8Arg("Invalid data in \"%s\":\n    %s", path, text);
            return false;
        }
        // The link names a web address; no other kind of address is followed.
        const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
        QString reply;
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            error = Utf8Arg("Unable to read URL:\n    %s\n\n%s", url, QStringLiteral("Only web addresses are read"));
            return false;
        }
        // When the call fails, reply is shown as the reason in the message.
        if (!HttpGetText(url, reply)) {
            error = Utf8Arg("Unable to read URL:\n    %s\n\n%s", url, reply);
            return false;
        }
        // The reply is parsed as link XML and not as another .osx file, so this method itself
        // fetches at most once.
        return ReadLinkText(reply, error);
    }
    CSbvNodeRoot root(*this);
    if (!root.LoadFile(path, error))
        return false;
    root.Walk();
    return true;
}

CSbvNodeRoot::CSbvNodeRoot(CSbvDnldReq& request) : CRXmlNode(0, 1), m_request(request) {}

void CSbvNodeRoot::OnChildElement(const QString& name, const RXmlDomNode& node)
{
    // Element names match in any case. An unknown element is passed over without an error, so a
    // file holding nothing known still reads as a success.
    const QString lower = name.toLower();
    if (lower == QLatin1String("isqft") || lower == QLatin1String("veltrano") || lower == QLatin1String("subhub")) {
        CIsfNodeISqFt reader(m_request, node, lower == QLatin1String("subhub"));
        reader.Walk();
    } else if (lower == QLatin1String("planwell")) {
        CArcNodePW(m_request, node).Walk();
    } else if (lower == QLatin1String("project")) {
        COsxNodeProj(m_request, node).Walk();
    } else if (lower == QLatin1String("pwinit")) {
        auto data = std::make_unique<CPWellData>();
        CPWNodePwinit(*data, node).Walk();
        // The data is handed over only after the walk has filled it; a second "pwinit" replaces
        // the first one's data.
        m_request.SetPlanWellData(std::move(data));
    } else if (lower == QLatin1String("payload") || lower == QLatin1String("pwencode")) {
        CPWNodePwencode(m_request, node).Walk();
    } else if (lower == QLatin1String("vrnoftpexport")) {
        CFtpNodeExport(m_request, node).Walk();
    } else if (lower == QLatin1String("boxdnld")) {
        CBoxNodeDnld(m_request, node).Walk();
    }
}
