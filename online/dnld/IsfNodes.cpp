// The iSqFt and Sub-Hub readers.
#include "online/dnld/IsfNodes.h"

#include "online/dnld/DnldDoc.h"
#include "online/dnld/DnldReq.h"

namespace {

// An attribute read as a child element counts with an empty value.
QString Value(const QString* value) { return value ? *value : QString(); }
// Only the first character counts: "1" and "10" give 1, while "0", " 1", an empty text and a child
// element without a value give 0.
int BeginsWithOne(const QString* value) { return value && value->startsWith(QLatin1Char('1')) ? 1 : 0; }

}  // namespace

CIsfNodeISqFt::CIsfNodeISqFt(CSbvDnldReq& request, const RXmlDomNode& node, bool subHub)
    : CSbvXmlNode(1, 1, node), m_request(request), m_subHub(subHub)
{
}

// The header values gather in this reader and are copied into each drawing when its element
// arrives, so the order in the document matters: a "project" or "urlprefix" that comes after a
// "dwg" changes only the drawings that follow it.
void CIsfNodeISqFt::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    // A Sub-Hub list does not take this flag, so its drawings keep DownloadFlag 0.
    if (name == QLatin1String("download") && !m_subHub)
        DownloadFlag = BeginsWithOne(value);
    else if (name == QLatin1String("urlprefix"))
        UrlPrefix = Value(value);
    else if (m_subHub && name == QLatin1String("rfidnld"))
        m_request.RfiDnldUrl = Value(value);
    else if (m_subHub && name == QLatin1String("rfiupld"))
        m_request.RfiUpldUrl = Value(value);
    else if (m_subHub && name == QLatin1String("sessionid"))
        m_request.SessionID = Value(value);
    else if (m_subHub && name == QLatin1String("createname"))
        m_request.CreatorName = Value(value);
    else if (m_subHub && name == QLatin1String("createuser"))
        m_request.CreatorUser = Value(value);
    else if (node && name == QLatin1String("project")) {
        CIsfNodeProj proj(*this, *node);
        proj.Walk();
    } else if (node && name == QLatin1String("dwg")) {
        std::unique_ptr<CSbvDnldDocIsf> doc = m_subHub ? std::make_unique<CSbvDnldDocSH>() : std::make_unique<CSbvDnldDocIsf>();
        doc->DownloadFlag = DownloadFlag;
        doc->UrlPrefix = UrlPrefix;
        doc->ProjectDesc = ProjectDesc;
        doc->ProjectFolder = ProjectFolder;
        doc->RemoteProjectID = ProjectID;
        CIsfNodeDwg dwg(*doc, *node, m_subHub);
        dwg.Walk();
        // Runs after the walk so that it sees the drawing's own attributes as well as the values
        // copied from the header.
        doc->FinishRead();
        // Takes the Sub-Hub texts read so far. It has to come before AddDoc, because the move
        // leaves doc null.
        m_request.CopySubHubPrefs(*doc);
        m_request.AddDoc(std::move(doc));
    } else if (node && m_subHub && name == QLatin1String("rfi")) {
        CSbvDnldRfi rfi;
        // The attributes are read straight from the node, without a reader class. The ID is
        // trimmed; the description is kept as written.
        for (int i = 0; i < node->AttributeCount(); ++i) {
            const QString attr = node->AttributeName(i);
            if (attr == QLatin1String("rfidesc"))
                rfi.Desc = node->AttributeValue(i);
            else if (attr == QLatin1String("rfiid"))
                rfi.ID = node->AttributeValue(i).trimmed();
            else if (attr == QLatin1String("import"))
                rfi.Import = node->AttributeValue(i).startsWith(QLatin1Char('1')) ? 1 : 0;
        }
        // The RFI is added even when no attribute matched, with Import 0 and empty texts.
        m_request.AddRfi(rfi);
    }
}

CIsfNodeProj::CIsfNodeProj(CIsfNodeISqFt& owner, const RXmlDomNode& node) : CSbvXmlNode(1, 0, node), m_owner(owner) {}

// Writes into the owning list reader, not into a record of its own. A second "project" replaces
// just the values it names; the others stay from the one before.
void CIsfNodeProj::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    if (name == QLatin1String("desc"))
        m_owner.ProjectDesc = Value(value);
    else if (name == QLatin1String("folder"))
        m_owner.ProjectFolder = Value(value);
    else if (name == QLatin1String("projid"))
        m_owner.ProjectID = Value(value);
}

CIsfNodeDwg::CIsfNodeDwg(CSbvDnldDocIsf& doc, const RXmlDomNode& node, bool subHub)
    : CSbvXmlNode(1, 0, node), m_doc(doc), m_subHub(subHub)
{
}

void CIsfNodeDwg::OnItem(const QString& name, const QString* value, const RXmlDomNode*)
{
    // For a Sub-Hub drawing "dwgfile" and "dwgfilename" fill the same field, so the one read last
    // wins.
    if (name == QLatin1String("dwgdesc"))
        m_doc.Title = Value(value);
    else if (name == QLatin1String("dwgfile") || (m_subHub && name == QLatin1String("dwgfilename")))
        m_doc.FileName = Value(value);
    else if (name == QLatin1String("dwghier"))
        m_doc.Hierarchy = Value(value);
    else if (name == QLatin1String("dwgid"))
        m_doc.RemoteFileID = Value(value);
    else if (name == QLatin1String("dwgurl"))
        m_doc.DrawingUrl = Value(value);
    else if (name == QLatin1String("view"))
        m_doc.Preselected = BeginsWithOne(value);
}
