// The MHC folder synchroniser and the reader of the MHC project document.
#include "online/labels/SbvLabelMgrMHC.h"

#include "online/labels/SbvLabelLink.h"

#include "foundation/DateText.h"
#include "foundation/PathFns.h"
#include "foundation/Progress.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "model/records/CompoundId.h"
#include "online/dnld/SvcNodes.h"
#include "online/http/HttpRequests.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// Fetches an MHC project document, walks its XML into the folder tree and the drawing records, and
// keeps the client's settings in the project's preferences. SyncFolders drives the run: it
// requests the document, opens the project, maps its records, walks the document and then marks
// what was not met. In the walk, node objects receive items through OnItem and hand nested
// elements to further node objects; drawings reach the records through the manager's AddDnldDoc.
// Download fetches single drawings through the same client and renews its session once when the
// service asks.
const QString kPrefInfo = QStringLiteral("MHCInfcInfo");
constexpr int kProgTemplate = 206;
constexpr int kProgBar = 1144;
constexpr int kProgText = 1145;

// The direct value wins over the element's text; with neither the result is empty.
QString Text(const QString* value, const RXmlDomNode* node)
{
    if (value)
        return *value;
    return node ? CSbvXmlNode::ReadChildText(*node) : QString();
}

// What one document walk files into.
struct RMhcWalk {
    // Both members are references, so a walk must not outlive the arguments of ReadMhcProject.
    CSbvLabelMgrMHC& mgr;
    CSbvDwgTagArray& dwgs;
};

class CMHCNodeFile : public CSbvXmlNode {
public:
    CMHCNodeFile(CSbvDnldDocMHC& doc, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_doc(doc) {}
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        const QString text = Text(value, node);
        if (name == QLatin1String("FileName"))
            m_doc.Title = text;
        else if (name == QLatin1String("PostDate"))
            ParseIsoDateTime(text, m_doc.PostDate, true);
        else if (name == QLatin1String("Size"))
            m_doc.Size = LeadingNumber(text);
        else if (name == QLatin1String("Type"))
            m_doc.DocType = text;
    }

private:
    CSbvDnldDocMHC& m_doc;
};

// Each object fills the link of one folder element. The outermost element fills the root, which
// has no label, so its name is ignored and paths begin with the folders below it.
class CMHCNodeFolder : public CSbvXmlNode {
public:
    CMHCNodeFolder(RMhcWalk& walk, CSbvLabelLink& link, const QString& parentPath, const RXmlDomNode& node, int depth)
        : CSbvXmlNode(1, 1, node), m_walk(walk), m_link(link), m_parentPath(parentPath), m_depth(depth)
    {
        // Makes the label up front, so OnItem can tell a folder from the root by whether there is
        // one.
        if (&m_link != m_walk.mgr.GetRootLink(true))
            m_link.GetLabel(true)->ExtDesc = 1;
    }
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        if (node && name == QLatin1String("Folder")) {
            // A folder nested past the tree's limit is left out with what it holds.
            if (m_depth >= kMaxTreeDepth)
                return;
            auto child = std::make_unique<CSbvLabelLink>();
            // Walked before it joins the tree: the count needs the finished sub-folders, and
            // AddChildSorted places the child by the key it has at that moment. Sequence numbers
            // follow the document, from 0.
            CMHCNodeFolder(m_walk, *child, m_path, *node, m_depth + 1).Walk();
            child->UpdateDocCount();
            child->SetSequence(m_children++);
            m_link.AddChildSorted(std::move(child));
            return;
        }
        if (node && name == QLatin1String("File")) {
            auto doc = std::make_unique<CSbvDnldDocMHC>();
            doc->RemoteProjectID = m_walk.mgr.Client.DrNumber;
            // Files and sub-folders take the path as it stands when they are met, so the folder's
            // name has to be read before them.
            doc->RemoteFolder = m_path;
            doc->Url = m_walk.mgr.GetUrl();
            CMHCNodeFile(*doc, *node).Walk();
            doc->FileName = ReadChildText(*node).trimmed();
            // Comes after the fields are read and before AddDnldDoc, which looks the drawing up by
            // RemoteFileID.
            doc->FinishRead();
            m_walk.mgr.AddDnldDoc(m_link, std::move(doc), m_walk.dwgs);
            return;
        }
        if (!m_link.Label)
            return;
        if (name == QLatin1String("Name")) {
            m_link.Label->Name = Text(value, node);
            // With the parent path "Plans" and the name "Floor1" the path is "Plans/Floor1". It is
            // also the remote ID by which SaveFolders matches folders, so a renamed or moved
            // folder counts as a new one, and so do those below it.
            m_path = m_parentPath.isEmpty() ? m_link.Label->Name : m_parentPath + QLatin1Char('/') + m_link.Label->Name;
            m_link.Label->RemoteID = m_path;
        } else if (name == QLatin1String("FolderPostDate")) {
            ParseIsoDateTime(Text(value, node), m_link.Label->LastUpdate, true);
        }
    }

private:
    RMhcWalk& m_walk;
    CSbvLabelLink& m_link;
    QString m_parentPath;
    QString m_path;
    int m_depth;
    int m_children = 0;
};

class CMHCNodeInfo : public CSbvXmlNode {
public:
    CMHCNodeInfo(const RXmlDomNode& node) : CSbvXmlNode(0, 1, node) {}
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        const std::pair<const char*, QString*> fields[] = {{"BidDate", &BidDate}, {"City", &City},
                                                           {"Number", &Number},   {"Owner", &Owner},
                                                           {"State", &State},     {"Title", &Title}};
        for (const auto& [key, field] : fields)
            if (name == QLatin1String(key))
                *field = ReadChildText(*node);
    }
    // Runs after the walk because the location joins two fields: "Austin" and "TX" give "Austin,
    // TX", one alone stands by itself, and without both it is empty. An owner, title or number
    // missing from the document empties the manager's.
    void CopyTo(CSbvLabelMgrMHC& mgr) const
    {
        ParseIsoDateTime(BidDate, mgr.BidDate, true);
        mgr.Owner = Owner;
        mgr.Location = !City.isEmpty() && !State.isEmpty() ? QStringLiteral("%1, %2").arg(City, State)
                       : City.isEmpty()                    ? State
                                                           : City;
        mgr.Title = Title;
        mgr.RemoteProjNum = Number;
    }

    QString BidDate;
    QString City;
    QString Number;
    QString Owner;
    QString State;
    QString Title;
};

// Wrapper elements are walked by another object of this class, so settings and folders are found
// inside them too; the depth cap bounds the recursion.
class CMHCNodeRoot : public CSbvXmlNode {
public:
    CMHCNodeRoot(RMhcWalk& walk, const RXmlDomNode& node = {}, int depth = 0)
        : CSbvXmlNode(0, 1, node), m_walk(walk), m_depth(depth)
    {
    }
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        CSbvLabelMgrMHC& mgr = m_walk.mgr;
        if (name == QLatin1String("Documents") || name == QLatin1String("DodgeProject")) {
            if (m_depth < kMaxTreeDepth)
                CMHCNodeRoot(m_walk, *node, m_depth + 1).Walk();
        } else if (name == QLatin1String("DrillUpURL")) {
            mgr.Client.DrillUpUrl = ReadChildText(*node).trimmed();
        } else if (name == QLatin1String("Requestor")) {
            mgr.Client.Requestor = ReadChildText(*node).trimmed();
        } else if (name == QLatin1String("Environment")) {
            mgr.SetEnvironment(ReadChildText(*node).trimmed());
        } else if (name == QLatin1String("URL")) {
            mgr.SetUrl(ReadChildText(*node).trimmed());
        } else if (name == QLatin1String("Info")) {
            CMHCNodeInfo info(*node);
            info.Walk();
            info.CopyTo(mgr);
        } else if (name == QLatin1String("Folder")) {
            // Folder elements met at this level all fill the same root, so several of them merge
            // into one tree.
            CMHCNodeFolder(m_walk, *mgr.GetRootLink(true), QString(), *node, 0).Walk();
        }
    }

private:
    RMhcWalk& m_walk;
    int m_depth;
};

}  // namespace

bool ReadMhcProject(const QString& text, CSbvLabelMgrMHC& mgr, CSbvDwgTagArray& dwgs, QString& error)
{
    RMhcWalk walk{mgr, dwgs};
    CMHCNodeRoot root(walk);
    // Parsing comes before any filing, so a reply that cannot be loaded leaves the tree and the
    // records as they were.
    if (!root.LoadText(text, error))
        return false;
    root.Walk();
    return true;
}

CSbvLabelMgrMHC::CSbvLabelMgrMHC(CSbvProjDBMgr* db) : CSbvLabelMgr(db) {}

void CSbvLabelMgrMHC::SetClient(const CSbvMHCMgr& client)
{
    Client = client;
    RemoteProjNum = Client.DrNumber;
}

void CSbvLabelMgrMHC::LoadProjPrefs()
{
    QString text;
    // Without a stored preference the client keeps the values it has, and RemoteProjNum follows
    // them.
    if (m_db && !ProjID.isEmpty() && m_db->GetProjPref(ProjID, kPrefInfo, text, false))
        Client.LoadPrefText(text);
    RemoteProjNum = Client.DrNumber;
}

void CSbvLabelMgrMHC::SaveProjPrefs()
{
    if (!m_db || ProjID.isEmpty())
        return;
    QString text;
    Client.SavePrefText(text);
    m_db->SetProjPref(ProjID, kPrefInfo, text, false);
}

QString CSbvLabelMgrMHC::GetRootName() const
{
    return QString::asprintf("Planroom Folders (DR# %s)", Client.DrNumber.toUtf8().constData());
}

bool CSbvLabelMgrMHC::GetProjUrl(QString& url) const { return Client.GetProjUrl(url); }

bool CSbvLabelMgrMHC::SyncFolders(CSbvDwgTagArray& dwgs, QString& error)
{
    std::unique_ptr<RProgress> progress = MakeProgress ? MakeProgress(kProgTemplate, kProgBar) : nullptr;
    // Happens before the request, so a failed or cancelled run leaves an empty tree.
    Reset();
    if (progress)
        progress->SetItemText(kProgText, QStringLiteral("Downloading Project Information"));
    CSbvHttpProgDlg http(progress.get());
    QString reply;
    bool synced = Client.VfnRequest(progress ? &http : nullptr, reply, error);
    if (synced && progress && !progress->PumpMessages()) {
        // The user's cancel is told apart from a failure by the empty error.
        error.clear();
        synced = false;
    }
    // The open project gives way only once the plan room answered.
    bool existing = false;
    if (synced) {
        // Sets the ProjID that AddDnldDoc writes into new records. When no existing project is
        // opened the map stays empty after Reset, so drawings are filed as new.
        existing = OpenProject && OpenProject(Client.DrNumber, QString(), ProjID);
        // Keyed by plan-room reference to suit AddDnldDoc's lookup.
        if (existing)
            FillDwgMap(dwgs, true, true);
        synced = ReadMhcProject(reply, *this, dwgs, error);
    }
    if (synced) {
        // Comes after the walk, so the session's requestor replaces one the document may have set.
        Client.Requestor = GetMhcSession().Requestor;
        FillCurProj();
        // Done only after a successful walk; otherwise drawings that were merely not reached would
        // be marked removed.
        MarkRemoved(dwgs);
        if (existing)
            SaveProjPrefs();
    }
    // Done after a failure too: the map serves this run only, and its pointers do not own the
    // records.
    m_dwgMap.clear();
    StartDwg = Client.StartFile;
    // StartDwg is compared with plan-room references, so the extension is cut off: "A101.pdf"
    // becomes "A101". Without a start file the first drawing of the start folder is used.
    StripPathExt(StartDwg);
    if (StartDwg.isEmpty())
        StartDwg = FirstDwgOfFolder(Client.StartFolder);
    return synced;
}

bool CSbvLabelMgrMHC::Download(const FetchFn& fetch, QString& error)
{
    const QString purpose = QStringLiteral("download");
    if (!Client.EnsureSession(purpose, error))
        return false;
    // One new sign-in per drawing: a service that refuses the fresh session too ends it.
    for (bool signedAgain = false;; signedAgain = true) {
        SaveProjPrefs();
        // Read before the fetch, so the session forgotten below is the one this attempt used.
        const QString used = GetMhcSession().Ticket;
        const int result = fetch(error);
        if (result == CSbvDnldDoc::DnldOk)
            return true;
        // A first sign-in answer goes on to a new session; a second one, or a plain failure, ends
        // the loop. fetch therefore runs twice at most.
        if (result != CSbvDnldDoc::DnldSignIn || signedAgain)
            return false;
        ForgetMhcSession(used);
        if (!Client.EnsureSession(purpose, error))
            return false;
    }
}

// The stored preference is what marks an MHC project, and an empty one does not count. The
// caller's text is written only when the answer is true.
bool IsMHCProject(const QString& projId, CSbvProjDBMgr& db, QString* text)
{
    QString value;
    if (projId.isEmpty() || !db.GetProjPref(projId, kPrefInfo, value, false) || value.isEmpty())
        return false;
    if (text)
        *text = value;
    return true;
}

// Null lets CreateLabelMgr try the next plan room. The object returned here has no ProjID or
// loaded preferences yet; CreateLabelMgr supplies both.
std::unique_ptr<CSbvLabelMgr> CreateMhcLabelMgr(const QString& projId, CSbvProjDBMgr& db)
{
    if (!IsMHCProject(projId, db))
        return nullptr;
    return std::make_unique<CSbvLabelMgrMHC>(&db);
}
