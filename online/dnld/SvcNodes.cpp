// The ARC/PlanWell, OSX, payload, FTP-information and Box link readers.
#include "online/dnld/SvcNodes.h"

#include "foundation/DateText.h"
#include "foundation/PathFns.h"
#include "foundation/Scramble.h"
#include "online/dnld/DnldReq.h"
#include "online/dnld/PWell.h"
#include "online/dnld/SvcDocs.h"

namespace {

// A null pointer stands for an item that came without a value. It reads as an empty string here,
// so the readers below can assign the result without checking first.
QString Value(const QString* value) { return value ? *value : QString(); }
// Only the first character counts: "1" and "10" give 1, while null, an empty string, "true" and "
// 1" give 0.
int BeginsWithOne(const QString* value) { return value && value->startsWith(QLatin1Char('1')) ? 1 : 0; }

// A filled document: its derived fields, the Sub-Hub texts, then into the request.
template <class Doc>
void Finish(CSbvDnldReq& request, std::unique_ptr<Doc> doc)
{
    // The order matters. The document is completed while it is still owned here, and the move into
    // AddDoc comes last because doc is null afterwards and must not be dereferenced again.
    doc->FinishRead();
    request.CopySubHubPrefs(*doc);
    request.AddDoc(std::move(doc));
}

}  // namespace

int LeadingNumber(const QString& text)
{
    // The scan stops at the first character that is not a digit, so "2048x" gives 2048, while
    // "x2048" and "-5" give 0.
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    // toInt also gives 0 when the digits do not fit into an int, so a caller cannot tell an
    // oversized number from a missing one.
    return text.left(end).toInt();
}

CArcNodePW::CArcNodePW(CSbvDnldReq& request, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_request(request) {}

// Items are handled in the order they arrive, and a sheet copies what has been gathered up to that
// moment. A "project" element that follows a sheet therefore leaves that sheet's project fields
// empty.
void CArcNodePW::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (name == QLatin1String("download"))
        DownloadFlag = 1;
    else if (name == QLatin1String("view"))
        DownloadFlag = 0;
    else if (name == QLatin1String("downloadid"))
        DownloadIdHex = Value(value);
    else if (name == QLatin1String("urlbase"))
        UrlBase = Value(value);
    else if (name == QLatin1String("sessionid"))
        SessionID = Value(value);
    else if (name == QLatin1String("expiration"))
        Expiration = Value(value);
    else if (node && name == QLatin1String("project"))
        CArcNodeProj(*this, *node).Walk();
    else if (node && name == QLatin1String("sheet")) {
        // One deciphering serves every sheet.
        if (DownloadID.isEmpty())
            DownloadID = ScrambleText(DownloadIdHex, ArcKeyText(), ScrHexIn);
        // One document is made per sheet. The values shared by the list are copied in first, then
        // the sheet's own items are read on top of them.
        auto doc = std::make_unique<CSbvDnldDocArc>();
        doc->DownloadFlag = DownloadFlag;
        doc->DownloadID = DownloadID;
        doc->UrlBase = UrlBase;
        doc->ProjectName = ProjectName;
        doc->ProjectFolder = ProjectFolder;
        doc->RemoteProjectID = ProjectKey;
        doc->SessionID = SessionID;
        // The sheet reader keeps a reference to the document, so its walk has to end before the
        // document is moved away.
        CArcNodeSheet(*doc, *node).Walk();
        Finish(m_request, std::move(doc));
    }
}

CArcNodeProj::CArcNodeProj(CArcNodePW& owner, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_owner(owner) {}

// The values go to the owning list reader and not to a document, because the sheets are its
// siblings and pick them up from there.
void CArcNodeProj::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    if (name == QLatin1String("folder"))
        m_owner.ProjectFolder = Value(value);
    else if (name == QLatin1String("name"))
        m_owner.ProjectName = Value(value);
    else if (name == QLatin1String("projectkey"))
        m_owner.ProjectKey = Value(value);
    else if (name == QLatin1String("biddate"))
        m_owner.BidDate = Value(value);
}

CArcNodeSheet::CArcNodeSheet(CSbvDnldDocArc& doc, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_doc(doc) {}

void CArcNodeSheet::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    if (name == QLatin1String("date"))
        m_doc.Time = ParseDateTimeNumbers(Value(value));
    else if (name == QLatin1String("description"))
        m_doc.Title = Value(value);
    else if (name == QLatin1String("discipline"))
        m_doc.Discipline = Value(value);
    else if (name == QLatin1String("issue"))
        m_doc.Issue = Value(value);
    else if (name == QLatin1String("name"))
        m_doc.FileName = Value(value);
    else if (name == QLatin1String("sheetid"))
        m_doc.RemoteFileID = Value(value);
    else if (name == QLatin1String("size"))
        m_doc.Size = LeadingNumber(Value(value));
    else if (name == QLatin1String("view"))
        m_doc.Preselected = BeginsWithOne(value);
}

COsxNodeProj::COsxNodeProj(CSbvDnldReq& request, const RXmlDomNode& node) : CSbvXmlNode(0, 1, node), Request(request) {}

// Attributes carry no node and are passed over. "Name" and "ID" have to come before "Documents",
// since each file copies them from this reader at the moment it is read.
void COsxNodeProj::OnItem(const QString& name, const QString*, const RXmlDomNode* node)
{
    if (!node)
        return;
    if (name == QLatin1String("Name"))
        ProjectName = ReadChildText(*node);
    else if (name == QLatin1String("ID"))
        ProjectID = ReadChildText(*node);
    else if (name == QLatin1String("Documents"))
        COsxNodeFolder(*this, *node, {}, {}).Walk();
}

// The root name and path are copied, so a subfolder extends its own path without changing that of
// its parent or siblings.
COsxNodeFolder::COsxNodeFolder(COsxNodeProj& proj, const RXmlDomNode& node, const QString& rootName, const QString& path)
    : CSbvXmlNode(1, 1, node), RootName(rootName), Path(path), m_proj(proj)
{
}

void COsxNodeFolder::AddFolderName(const QString& name)
{
    // With both empty, "Plans" becomes the root name, a following "Arch" becomes the path, and
    // "Level 1" then extends it to "Arch/Level 1". The root name itself is not part of the path.
    if (RootName.isEmpty())
        RootName = name;
    else if (Path.isEmpty())
        Path = name;
    else
        AppendPathPart(Path, name);
}

void COsxNodeFolder::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (name == QLatin1String("Name")) {
        Name = Value(value);
    } else if (name == QLatin1String("Location")) {
        AddFolderName(GetPathFileName(Value(value)));
    } else if (name == QLatin1String("Title")) {
        Title = Value(value);
        // The prefix is 8 characters long, so "Folder: Plans" becomes "Plans" before it is used as
        // a folder name.
        if (Title.startsWith(QLatin1String("Folder: ")))
            Title = Title.mid(8);
        AddFolderName(Title);
    } else if (node && name == QLatin1String("Folder")) {
        // The subfolder starts from the path as it stands now, which includes a fallback set by a
        // file read earlier in this folder.
        COsxNodeFolder(m_proj, *node, RootName, Path).Walk();
    } else if (node && name == QLatin1String("File")) {
        // A first-level folder has a root name but no path, so its title, or failing that its
        // name, stands in. The value stays in Path for the files and subfolders that follow.
        if (Path.isEmpty())
            Path = Title;
        if (Path.isEmpty())
            Path = Name;
        auto doc = std::make_unique<CSbvDnldDocOsx>();
        doc->ProjectName = m_proj.ProjectName;
        doc->LocalFolder = Path;
        doc->RemoteFolder = Name;
        doc->RemoteProjectID = m_proj.ProjectID;
        // The file reader is a named object because its text is needed after the walk: the address
        // is the element's text, often on a line of its own, hence the trimming.
        COsxNodeFile file(*doc, *node);
        file.Walk();
        doc->Url = file.GetText().trimmed();
        Finish(m_proj.Request, std::move(doc));
    }
}

COsxNodeFile::COsxNodeFile(CSbvDnldDocOsx& doc, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_doc(doc) {}

void COsxNodeFile::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    if (name == QLatin1String("AutoView"))
        m_doc.Preselected = Value(value) == QLatin1String("Yes") ? 1 : 0;
    else if (name == QLatin1String("Location"))
        m_doc.FileName = GetPathFileName(Value(value));
    else if (name == QLatin1String("Name")) {
        // "Location" wins over "Name" in either order: it overwrites the file name, while "Name"
        // fills it only when it is still empty.
        if (m_doc.FileName.isEmpty())
            m_doc.FileName = Value(value);
    } else if (name == QLatin1String("Title"))
        m_doc.Title = Value(value);
}

CPWNodePwencode::CPWNodePwencode(CSbvDnldReq& request, const RXmlDomNode& node)
    : CSbvXmlNode(0, 1, node), m_request(request)
{
}

// The work waits for the end of the element, when its text has been gathered. The decoded content
// is read into the same request, so its documents join those already there.
void CPWNodePwencode::OnEnd()
{
    // A payload that holds payloads ends at a fixed depth.
    if (m_request.PayloadDepth >= CSbvDnldReq::MaxPayloadDepth)
        return;
    // The counter follows nesting, not the number of payloads: it is lowered again after reading,
    // so payloads side by side start at the same depth.
    ++m_request.PayloadDepth;
    CSbvNodeRoot root(m_request);
    DecodePlanWell(GetText(), root);
    --m_request.PayloadDepth;
}

CFtpNodeExport::CFtpNodeExport(CSbvDnldReq& request, const RXmlDomNode& node) : CSbvXmlNode(0, 1, node), m_request(request) {}

void CFtpNodeExport::OnEnd() { m_request.FtpInfoText = GetText().trimmed(); }

CBoxNodeDnld::CBoxNodeDnld(CSbvDnldReq& request, const RXmlDomNode& node) : CSbvXmlNode(1, 0, node), m_request(request)
{
    // The element alone marks the request as a Box link, even when it names no file.
    m_request.HasBoxLink = true;
}

void CBoxNodeDnld::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    if (name == QLatin1String("file"))
        m_request.BoxFileID = Value(value);
}
