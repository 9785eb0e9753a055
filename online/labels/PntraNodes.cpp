// The Pantera project document into the folder synchroniser.
#include "online/labels/PntraNodes.h"

#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrPntra.h"

#include "foundation/DateText.h"
#include "foundation/PathFns.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/CompoundId.h"
#include "online/dnld/SvcDocs.h"

namespace {

// Turns the loaded project document into the label manager's project values, a tree of folder
// links and drawing records. CPntraNodeRoot takes the project values and the top folders,
// CPntraNodeFolder starts another of its kind for folders inside folders, and CPntraNodeFile fills
// one document record, which is handed to AddDnldDoc with its folder's link. A child folder is
// walked to its end before it is counted and inserted, because its document count and sort key
// depend on what the walk read.
bool Is(const QString& name, const char* text) { return name == QLatin1String(text); }

// A date that does not read leaves the value as it was.
void ReadDate(const QString& text, std::int64_t& time)
{
    // Parses into a copy, so a failed parse that had already written something cannot change the
    // caller's time.
    std::int64_t read = time;
    if (ParseIsoDateTime(text.trimmed(), read, true))
        time = read;
}

class CPntraNodeFile : public CSbvXmlNode {
public:
    CPntraNodeFile(CSbvDnldDocPntra& doc, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_doc(doc) {}
    void OnItem(const QString& name, const QString* value, const RXmlDomNode*) override
    {
        if (!value)
            return;
        if (Is(name, "Description"))
            m_doc.Title = *value;
        else if (Is(name, "Filename"))
            m_doc.FileName = *value;
        else if (Is(name, "Identifier"))
            m_doc.RemoteFileID = *value;
        else if (Is(name, "PostDate"))
            ReadDate(*value, m_doc.PostDate);
        else if (Is(name, "Previous"))
            m_doc.PrevID = *value;
        else if (Is(name, "Size"))
            m_doc.Size = value->trimmed().toInt();
        else if (Is(name, "Type"))
            m_doc.DocType = *value;
    }
    void OnEnd() override
    {
        // The address is the element's own text, not a named item. Blank text leaves Url alone.
        const QString url = GetText().trimmed();
        if (!url.isEmpty())
            m_doc.Url = url;
    }

private:
    CSbvDnldDocPntra& m_doc;
};

class CPntraNodeFolder : public CSbvXmlNode {
public:
    CPntraNodeFolder(CSbvLabelMgrPntra& mgr, CSbvDwgTagArray& dwgs, CSbvLabelLink& link, const QString& parentPath,
                     const RXmlDomNode& node, int depth)
        : CSbvXmlNode(1, 1, node), m_mgr(mgr), m_dwgs(dwgs), m_link(link), m_parentPath(parentPath), m_depth(depth)
    {
        // A link other than the root gets its label at once, so that Name below has somewhere to
        // go.
        if (&link != mgr.GetRootLink(false))
            link.GetLabel(true);
    }
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        if (value) {
            if (Is(name, "Name") && m_link.Label) {
                // The path is built from the cleaned names: "Plans" holding "Level 1" gives
                // "Plans/Level 1", which becomes the label's RemoteID. Subfolders and files take
                // m_path as it is when they are met, so Name has to come before them.
                m_link.Label->Name = MakeValidFileName(*value);
                m_path = m_parentPath;
                if (!m_path.isEmpty())
                    m_path += QLatin1Char('/');
                m_path += m_link.Label->Name;
                m_link.Label->RemoteID = m_path;
            }
            return;
        }
        if (Is(name, "Folder")) {
            // A folder chain deeper than any tree is cut off.
            if (m_depth >= kMaxTreeDepth)
                return;
            auto child = std::make_unique<CSbvLabelLink>();
            // The constructor has made the child's label, which SetSequence and UpdateDocCount
            // need. AddChildSorted comes last, since it reads the sort key once and takes the link
            // over.
            CPntraNodeFolder(m_mgr, m_dwgs, *child, m_path, *node, m_depth + 1).Walk();
            child->SetSequence(m_children++);
            child->UpdateDocCount();
            m_link.AddChildSorted(std::move(child));
        } else if (Is(name, "File")) {
            auto doc = std::make_unique<CSbvDnldDocPntra>();
            doc->RemoteProjectID = m_mgr.RemoteProjNum;
            doc->RemoteFolder = m_path;
            CPntraNodeFile(*doc, *node).Walk();
            doc->FinishRead();
            m_mgr.AddDnldDoc(m_link, std::move(doc), m_dwgs);
        }
    }

private:
    CSbvLabelMgrPntra& m_mgr;
    CSbvDwgTagArray& m_dwgs;
    CSbvLabelLink& m_link;
    QString m_parentPath;
    QString m_path;
    // Top folders have depth 1. At kMaxTreeDepth further subfolders are skipped, but the files
    // there are still read.
    int m_depth;
    int m_children = 0;
};

}  // namespace

CPntraNodeRoot::CPntraNodeRoot(CSbvLabelMgrPntra& mgr, CSbvDwgTagArray& dwgs, const RXmlDomNode& node)
    : CSbvXmlNode(0, 1, node), m_mgr(mgr), m_dwgs(dwgs)
{
}

void CPntraNodeRoot::OnItem(const QString& name, const QString*, const RXmlDomNode* node)
{
    if (!node)
        return;
    if (Is(name, "PanteraProject")) {
        CPntraNodeRoot(m_mgr, m_dwgs, *node).Walk();
        return;
    }
    if (Is(name, "Folder")) {
        auto child = std::make_unique<CSbvLabelLink>();
        CPntraNodeFolder(m_mgr, m_dwgs, *child, QString(), *node, 1).Walk();
        child->SetSequence(m_folders++);
        child->UpdateDocCount();
        m_mgr.GetRootLink(true)->AddChildSorted(std::move(child));
        return;
    }
    // Reached by the remaining elements; names not listed below are dropped. A size that is no
    // number becomes 0, while a bad date keeps the old value.
    const QString text = ReadChildText(*node);
    if (Is(name, "Identifier"))
        m_mgr.RemoteProjNum = text;
    else if (Is(name, "Description"))
        m_mgr.Title = text;
    else if (Is(name, "Customer"))
        m_mgr.Owner = text;
    else if (Is(name, "Location"))
        m_mgr.Location = text;
    else if (Is(name, "Type"))
        m_mgr.ProjType = text;
    else if (Is(name, "BidDate"))
        ReadDate(text, m_mgr.BidDate);
    else if (Is(name, "Size"))
        m_mgr.ProjSize = text.trimmed().toDouble();
}
