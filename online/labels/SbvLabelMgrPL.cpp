// The PlanLink folder synchroniser and the readers of its two documents.
#include "online/labels/SbvLabelMgrPL.h"

#include "online/labels/SbvLabelLink.h"

#include "foundation/PathFns.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/CompoundId.h"
#include "online/dnld/SvcDocs.h"
#include "online/http/HttpRequests.h"
#include "online/xml/SbvXmlNode.h"
#include "stores/SbvProjDBMgr.h"

#include <QUrl>

namespace {


// Builds a project's folder tree and drawing records from two kinds of XML document: one for the
// project and its folders, and one drawing list for each folder that has a URL. SyncFolders reads
// the first through the node readers, which fill the title, remote number and links, then
// DownloadFolder walks those links, fetching and filing their drawings. Both steps share m_dwgMap,
// which finds a record by its remote file id and is filled only for the length of the walk. The
// node readers hold references to what they fill and live for a single Walk.
const QString kPrefUrl = QStringLiteral("PlanLinkUrl");

bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// A field may arrive as plain text or as an element whose child text holds it. The text wins when
// both are given, and with neither the result is an empty string.
QString Value(const QString* value, const RXmlDomNode* node)
{
    if (value)
        return *value;
    return node ? CSbvXmlNode::ReadChildText(*node) : QString();
}

// The documents are fetched over http or https only.
bool IsWebUrl(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Reads one "File" element into its document. Names match in any case, unknown ones are passed
// over, and a repeated name overwrites the earlier value.
class CPlnLnkNodeFile : public CSbvXmlNode {
public:
    CPlnLnkNodeFile(CSbvDnldDocPL& doc, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_doc(doc) {}
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        const std::pair<const char*, QString*> fields[] = {
            {"CurrentID", &m_doc.CurrentID}, {"Drawing", &m_doc.DrawingNum}, {"Filename", &m_doc.FileName},
            {"ID", &m_doc.RemoteFileID},     {"NextID", &m_doc.NextID},      {"PreviousID", &m_doc.PrevID},
            {"Title", &m_doc.Title},         {"URL", &m_doc.Url},            {"version", &m_doc.Version}};
        for (const auto& [key, field] : fields)
            if (Is(name, key)) {
                *field = Value(value, node).trimmed();
                return;
            }
    }

private:
    CSbvDnldDocPL& m_doc;
};

// Collects the "File" entries of a drawing list. Nested "PlnLnkFolder" elements append to the same
// vector, so the nesting is flattened and the documents keep the order of the text.
class CPlnLnkNodeDwgs : public CSbvXmlNode {
public:
    CPlnLnkNodeDwgs(std::vector<std::unique_ptr<CSbvDnldDocPL>>& docs, const RXmlDomNode& node, int depth)
        : CSbvXmlNode(0, 1, node), m_docs(docs), m_depth(depth)
    {
    }
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        if (Is(name, "File")) {
            auto doc = std::make_unique<CSbvDnldDocPL>();
            CPlnLnkNodeFile(*doc, *node).Walk();
            m_docs.push_back(std::move(doc));
        } else if (Is(name, "PlnLnkFolder") && m_depth < kMaxTreeDepth) {
            // The depth bound keeps a deeply nested document from exhausting the stack; lists
            // below it are left out without an error.
            CPlnLnkNodeDwgs(m_docs, *node, m_depth + 1).Walk();
        }
    }

private:
    std::vector<std::unique_ptr<CSbvDnldDocPL>>& m_docs;
    int m_depth;
};

// Reads a "Folder" element into a link and recurses for its subfolders, each of which gets a link
// and label of its own.
class CPlnLnkNodeFolder : public CSbvXmlNode {
public:
    CPlnLnkNodeFolder(CSbvLabelLink& link, const RXmlDomNode& node, int depth)
        : CSbvXmlNode(1, 1, node), m_link(link), m_depth(depth)
    {
    }
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        if (node && Is(name, "Folder")) {
            if (m_depth >= kMaxTreeDepth)
                return;
            auto child = std::make_unique<CSbvLabelLink>(std::make_unique<CSbvLabel>());
            // The child is read in full and given its sequence before it is added, because
            // AddChildSorted places it by a key made of sequence and name.
            CPlnLnkNodeFolder(*child, *node, m_depth + 1).Walk();
            // Sequences count from 0 in document order, so siblings "Site" then "Arch" get 0 and 1
            // and stay that way round instead of being sorted by name.
            child->SetSequence(m_children++);
            m_link.AddChildSorted(std::move(child));
            return;
        }
        // A link without a label has nowhere to keep these values, but its subfolders, handled
        // above, are still read.
        if (!m_link.Label)
            return;
        if (Is(name, "ID"))
            m_link.Label->RemoteID = Value(value, node).trimmed();
        else if (Is(name, "Name"))
            m_link.Label->Name = Value(value, node).trimmed();
        else if (Is(name, "URL"))
            m_link.Label->DnldURL = Value(value, node).trimmed();
    }

private:
    CSbvLabelLink& m_link;
    int m_depth;
    int m_children = 0;
};

// Reads the project's name, number and folders. "Documents" is only a wrapper: its content goes to
// the same manager as if it stood directly in the project, and a "Folder" is read into the root
// link itself.
class CPlnLnkNodeProj : public CSbvXmlNode {
public:
    CPlnLnkNodeProj(CSbvLabelMgrPL& mgr, const RXmlDomNode& node, int depth)
        : CSbvXmlNode(0, 1, node), m_mgr(mgr), m_depth(depth)
    {
    }
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        if (Is(name, "Documents") && m_depth < kMaxTreeDepth)
            CPlnLnkNodeProj(m_mgr, *node, m_depth + 1).Walk();
        else if (Is(name, "Name"))
            m_mgr.SetProjectName(ReadChildText(*node).trimmed());
        else if (Is(name, "ID"))
            m_mgr.SetProjectNumber(ReadChildText(*node).trimmed());
        else if (Is(name, "Folder"))
            CPlnLnkNodeFolder(*m_mgr.GetRootLink(true), *node, 0).Walk();
    }

private:
    CSbvLabelMgrPL& m_mgr;
    int m_depth;
};

// The document element of a reply, handed to its reader.
class CPlnLnkNodeRoot : public CRXmlNode {
public:
    explicit CPlnLnkNodeRoot(std::function<void(const QString&, const RXmlDomNode&)> onElement)
        : CRXmlNode(0, 1), m_onElement(std::move(onElement))
    {
    }
    void OnChildElement(const QString& name, const RXmlDomNode& node) override { m_onElement(name, node); }

private:
    std::function<void(const QString&, const RXmlDomNode&)> m_onElement;
};

}  // namespace

bool ReadPlnLnkDwgs(const QString& text, std::vector<std::unique_ptr<CSbvDnldDocPL>>& docs, QString& error)
{
    // The name of the document element is not checked; whichever it is, its content is read as a
    // drawing list.
    CPlnLnkNodeRoot root([&docs](const QString&, const RXmlDomNode& node) { CPlnLnkNodeDwgs(docs, node, 0).Walk(); });
    if (!root.LoadText(text, error))
        return false;
    root.Walk();
    return true;
}

bool ReadPlnLnkProject(const QString& text, CSbvLabelMgrPL& mgr, QString& error)
{
    CPlnLnkNodeRoot root([&mgr](const QString& name, const RXmlDomNode& node) {
        // A document element of another name fills nothing, and the function still returns true:
        // only text that cannot be loaded is a failure.
        if (Is(name, "PlnLnkProject"))
            CPlnLnkNodeProj(mgr, node, 0).Walk();
    });
    if (!root.LoadText(text, error))
        return false;
    root.Walk();
    return true;
}

CSbvLabelMgrPL::CSbvLabelMgrPL(const QString& url, CSbvProjDBMgr* db) : CSbvLabelMgr(db), Url(url) {}

void CSbvLabelMgrPL::LoadProjPrefs()
{
    if (m_db && !ProjID.isEmpty())
        m_db->GetProjPref(ProjID, kPrefUrl, Url, false);
}

void CSbvLabelMgrPL::SaveProjPrefs()
{
    if (m_db && !ProjID.isEmpty())
        m_db->SetProjPref(ProjID, kPrefUrl, Url, false);
}

// Brings a stored record in line with the plan room. A record without a DocID is left alone, and
// SaveDwg runs only when a field really differs.
void CSbvLabelMgrPL::UpdatePLDwg(CSbvDwgTag& record, const CSbvDnldDocPL& doc)
{
    if (record.DocID.isEmpty())
        return;
    const std::pair<QString*, const QString*> fields[] = {{&record.DrawingNum, &doc.DrawingNum},
                                                          {&record.Formats, &doc.Formats},
                                                          {&record.NextVersRemID, &doc.NextID},
                                                          {&record.PrevVersRemID, &doc.PrevID},
                                                          {&record.Version, &doc.Version}};
    bool changed = false;
    // Case is ignored, so "a-101" against "A-101" is no change and keeps the record's spelling. An
    // empty value from the plan room does replace a filled one.
    for (const auto& [mine, theirs] : fields)
        if (mine->compare(*theirs, Qt::CaseInsensitive) != 0) {
            *mine = *theirs;
            changed = true;
        }
    if (changed)
        SaveDwg(record);
}

bool CSbvLabelMgrPL::FetchText(const QString& url, const QString& folder, const QString& step, QString& reply) const
{
    // Checked before ReadUrl too, so a caller's own reader is never given another scheme. The
    // callers turn false into their error text.
    if (!IsWebUrl(url))
        return false;
    return ReadUrl ? ReadUrl(url, folder, step, reply) : HttpGetText(url, reply);
}

bool CSbvLabelMgrPL::SyncFolders(CSbvDwgTagArray& dwgs, QString& error)
{
    Reset();
    QString reply;
    if (!FetchText(Url, QString(), QStringLiteral("Downloading Folder Information"), reply)) {
        error = QStringLiteral("Unable to read URL:\n    %1").arg(Url);
        return false;
    }
    if (!ReadPlnLnkProject(reply, *this, error))
        return false;
    // Needs the document read first, since the remote number and title come from it. Without an
    // OpenProject callback the project counts as not existing.
    const bool existing = OpenProject && OpenProject(RemoteProjNum, Title, ProjID);
    m_dwgMap.clear();
    // Only an existing project has its drawings looked up; otherwise the map starts empty and
    // drawings are matched only against those added during this walk.
    if (existing)
        FillDwgMap(dwgs, true, false);
    const bool walked = DownloadFolder(*GetRootLink(true), dwgs, QString(), 0, error);
    // The map holds plain pointers to records owned by dwgs, so it must not outlast the walk.
    m_dwgMap.clear();
    // Done even when the walk failed, so the project keeps its URL for another try.
    if (existing)
        SaveProjPrefs();
    return walked;
}

// Handles a folder's own drawing list first, then its children, depth first. The first failure
// ends the whole walk, and records added until then stay in dwgs.
bool CSbvLabelMgrPL::DownloadFolder(CSbvLabelLink& link, CSbvDwgTagArray& dwgs, const QString& parentPath, int depth,
                                    QString& error)
{
    QString path = parentPath;
    // A folder without a URL has no list to fetch and adds nothing to the path: for A > B > C with
    // no URL on B, C's path is made of A and C.
    if (link.Label && !link.Label->DnldURL.isEmpty()) {
        AppendPathPart(path, link.Label->Name);
        const QString url = link.Label->DnldURL;
        QString reply;
        if (!FetchText(url, path, QStringLiteral("Downloading Drawing List"), reply)) {
            error = QStringLiteral("Unable to read URL:\n    %1").arg(url);
            return false;
        }
        std::vector<std::unique_ptr<CSbvDnldDocPL>> docs;
        if (!ReadPlnLnkDwgs(reply, docs, error))
            return false;
        for (std::unique_ptr<CSbvDnldDocPL>& doc : docs) {
            if (doc->LocalFolder.isEmpty())
                doc->RemoteFolder = path;
            doc->RemoteProjectID = RemoteProjNum;
            doc->ProjectName = Title;
            CSbvDwgTag* record = nullptr;
            // A document without a remote id is never matched and becomes a new record. An id
            // listed in two folders gives one record filed in both, as the second finds what the
            // first put in the map.
            if (auto it = m_dwgMap.find(doc->RemoteFileID); !doc->RemoteFileID.isEmpty() && it != m_dwgMap.end()) {
                record = it->second;
                // Must come before SetSource, which takes the document away.
                UpdatePLDwg(*record, *doc);
                record->SetSource(std::move(doc));
            } else {
                auto added = std::make_unique<CSbvDwgTag>();
                added->ProjID = ProjID;
                SetDwgTagFromDnld(*added, *doc);
                // Copied now because doc is empty after the move below.
                const QString key = doc->RemoteFileID;
                added->SetSource(std::move(doc));
                record = added.get();
                dwgs.push_back(std::move(added));
                if (!key.isEmpty())
                    m_dwgMap[key] = record;
            }
            m_seen.insert(record);
            link.InsertDwgSorted(record);
        }
    }
    // The same bound as in CPlnLnkNodeFolder, so every folder the reader kept has had its list
    // fetched by the time the walk stops here.
    if (depth >= kMaxTreeDepth)
        return true;
    for (const auto& child : link.Children)
        if (!DownloadFolder(*child, dwgs, path, depth + 1, error))
            return false;
    return true;
}

// An empty stored URL counts as none. ProjID is not set here, and until it is, LoadProjPrefs and
// SaveProjPrefs do nothing.
std::unique_ptr<CSbvLabelMgr> CreatePlanLinkMgr(const QString& projId, CSbvProjDBMgr& db)
{
    QString url;
    if (!db.GetProjPref(projId, kPrefUrl, url, false) || url.isEmpty())
        return nullptr;
    return std::make_unique<CSbvLabelMgrPL>(url, &db);
}
