// Reading the shared-information file.
#include "online/share/ShareNode.h"

#include "foundation/Kwd.h"
#include "projects/share/SbvShrInfo.h"

namespace {

// Turns shared-information XML, from a file or a string, into a CSbvShrInfo. The two Read
// functions load an RShareRoot and Finish walks it; the first matching child element creates the
// result and is walked at once by a CShareNode, which walks a CShrDwgNode for each "dwg" element.
// Both nodes look a name up in a keyword table and write to an object they hold by reference, so
// that object must outlive them. A setting may come as an attribute or as a child element, but a
// drawing needs an element.
enum : int { KMeth, KProject, KFtpInfo, KDwg, KIssue, KView, KDwgTag, KExt, KScale, KDox };

// The last entry's id equals KMeth, so only its null name sets it apart as the end of the table.
const RKwdEntry kShareItems[] = {
    {KMeth, "meth"}, {KProject, "project"}, {KFtpInfo, "ftpinfo"}, {KDwg, "dwg"}, {KIssue, "issue"}, {0, nullptr},
};

const RKwdEntry kDwgItems[] = {
    {KView, "view"}, {KDwgTag, "dwgtag"}, {KExt, "ext"}, {KScale, "scale"}, {KDox, "dox"}, {0, nullptr},
};

// An attribute's value, or a child element's text.
QString ItemText(const QString* value, const RXmlDomNode* node)
{
    // An attribute has a value and no node, a child element the reverse, so view="1;2;3" and
    // <view>1;2;3</view> give the same text.
    return value ? *value : node ? CSbvXmlNode::ReadChildText(*node) : QString();
}

// The document: only its element matters.
class RShareRoot : public CRXmlNode {
public:
    RShareRoot() : CRXmlNode(0, 1) {}
    void OnChildElement(const QString& name, const RXmlDomNode& child) override
    {
        // The first match wins: once m_info is set, a later one is ignored.
        if (m_info || name.compare(QLatin1String("vrnoshare"), Qt::CaseInsensitive) != 0)
            return;
        // Created before the reader, which keeps a reference to it.
        m_info = std::make_unique<CSbvShrInfo>();
        CShareNode node(*m_info, child);
        node.Walk();
    }
    std::unique_ptr<CSbvShrInfo> m_info;
};

std::unique_ptr<CSbvShrInfo> Finish(RShareRoot& root, QString& error)
{
    root.Walk();
    // Only a document that loaded gets here; a load failure has returned earlier with its own
    // message.
    if (!root.m_info)
        error = QStringLiteral("The file holds no shared information");
    return std::move(root.m_info);
}

}  // namespace

CShareNode::CShareNode(CSbvShrInfo& info, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_info(info) {}

void CShareNode::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    const RKwdEntry* entry = FindKwdByName(kShareItems, name);
    if (!entry)
        return;
    switch (entry->id) {
    case KMeth: m_info.SetMethod(ItemText(value, node)); break;
    case KProject: m_info.ReadProj(ItemText(value, node)); break;
    case KFtpInfo: m_info.ReadFtpSite(ItemText(value, node)); break;
    case KDwg:
        if (node) {
            // The drawing is added before its content is read, so an empty <dwg/> still counts as
            // one.
            CShrDwgNode dwg(m_info.AddDrawing(), *node);
            dwg.Walk();
        }
        break;
    default: break;
    }
}

CShrDwgNode::CShrDwgNode(CSbvShrDwg& dwg, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_dwg(dwg) {}

void CShrDwgNode::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    const RKwdEntry* entry = FindKwdByName(kDwgItems, name);
    if (!entry)
        return;
    // Read after the lookup, so an unknown element's text is never collected.
    const QString text = ItemText(value, node);
    switch (entry->id) {
    case KView: m_dwg.SetView(text); break;
    case KDwgTag: m_dwg.ReadDwgTag(text); break;
    case KExt: m_dwg.ReadExt(text); break;
    case KScale: m_dwg.ReadScale(text); break;
    case KDox: m_dwg.ReadDox(text); break;
    default: break;
    }
}

std::unique_ptr<CSbvShrInfo> ReadShareFile(const QString& path, QString& error)
{
    RShareRoot root;
    if (!root.LoadFile(path, error))
        return nullptr;
    return Finish(root, error);
}

std::unique_ptr<CSbvShrInfo> ReadShareText(const QString& text, QString& error)
{
    RShareRoot root;
    if (!root.LoadText(text, error))
        return nullptr;
    return Finish(root, error);
}
