// The folder tree of standard traces, the trace update objects and the saved state of a
// measurement whose trace changes.
#include "model/records/TraceNode.h"

#include "data/DataLayer.h"
#include "model/extensions/SbvExtInst.h"
#include "foundation/PtrArray.h"

#include <algorithm>

// Keeps standard traces in a tree of folders and supplies the objects that change stored traces. A
// node owns its children but only points to its traces, and each trace points back through
// FolderNode. Destroying a node clears those links, so a trace must be removed from its node
// before it is deleted. AddTraceToTree turns a folder path into nodes, and GetPath turns a node
// back into its path. An update works on its Stored copy, which has to be filled before Apply
// runs.
CRTraceNode::~CRTraceNode()
{
    DetachTraces();
    DeleteTraceNodes(m_children);
}

CRTraceNode* CRTraceNode::AddChild(std::unique_ptr<CRTraceNode> node)
{
    // The search runs from the end, so a new "B" among "a", "b", "C" lands right after "b".
    size_t at = m_children.size();
    while (at > 0 && m_children[at - 1]->Name.compare(node->Name, Qt::CaseInsensitive) > 0)
        --at;
    node->m_parent = this;
    return m_children.insert(m_children.begin() + std::ptrdiff_t(at), std::move(node))->get();
}

void CRTraceNode::DeleteChild(CRTraceNode* node)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(), [node](const auto& c) { return c.get() == node; });
    // Erasing destroys the whole subtree, and each node in it unlinks its traces.
    if (it != m_children.end())
        m_children.erase(it);
}

CRTraceNode* CRTraceNode::FindChild(const QString& name, int* index) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Case counts here although AddChild sorts without it, so "Walls" and "walls" can be
        // separate siblings. The index is written only on a match.
        if (m_children[i]->Name == name) {
            if (index)
                *index = int(i);
            return m_children[i].get();
        }
    }
    return nullptr;
}

bool CRTraceNode::HasEmptyFolder() const
{
    // A folder holding just subfolders is not empty itself; the answer then depends on those
    // below.
    if (m_children.empty() && m_traces.empty())
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->HasEmptyFolder(); });
}

QString CRTraceNode::GetPath() const { return GetPathFrom(nullptr); }

QString CRTraceNode::GetPathFrom(const CRTraceNode* ancestor) const
{
    QStringList names;
    // The root has no name and is never part of a path.
    for (const CRTraceNode* n = this; n != ancestor && n->m_parent; n = n->m_parent)
        names.prepend(n->Name);
    return names.join(QLatin1Char('|'));
}

int CRTraceNode::GetMaxSubPathLen() const
{
    int below = 0;
    // The extra 1 is the "|" before a child's name, which the nameless root does not need. "Ext"
    // with the single child "Wall" gives 3 + 4 + 1 = 8.
    for (const auto& child : m_children)
        below = std::max(below, child->GetMaxSubPathLen() + (m_parent ? 1 : 0));
    return int(Name.size()) + below;
}

int CRTraceNode::GetNameRoom() const
{
    // Both lengths include the own name, so it is added back twice. For "Wall" in "Ext|Wall" with
    // a child "Brick" that is 126 + 8 - 8 - 10 = 116, and 4 + 116 + 6 fills the 126 exactly.
    return MaxPathLen + 2 * int(Name.size()) - GetPathLen() - GetMaxSubPathLen();
}

void CRTraceNode::AddTrace(CRTrace* trace)
{
    size_t at = m_traces.size();
    while (at > 0 && m_traces[at - 1]->Desc.compare(trace->Desc, Qt::CaseInsensitive) < 0)
        --at;
    m_traces.insert(m_traces.begin() + std::ptrdiff_t(at), trace);
    // The link is simply overwritten, so a trace still listed in another node has to be removed
    // there as well.
    trace->FolderNode = this;
}

void CRTraceNode::RemoveTrace(CRTrace* trace)
{
    const int i = FindTrace(trace);
    if (i < 0)
        return;
    m_traces.erase(m_traces.begin() + i);
    // The link may already lead to another node if the trace was added there first, and it must
    // then survive.
    if (trace->FolderNode == this)
        trace->FolderNode = nullptr;
}

void CRTraceNode::CollectTraces(CRTraceRefArray& traces) const
{
    traces.insert(traces.end(), m_traces.begin(), m_traces.end());
    for (const auto& child : m_children)
        child->CollectTraces(traces);
}

void CRTraceNode::DetachTraces()
{
    for (CRTrace* trace : m_traces) {
        if (trace->FolderNode == this)
            trace->FolderNode = nullptr;
    }
}

void DeleteTraceNodes(CRTraceNodePtrArray& nodes) { DeletePtrArrayObjs(nodes); }

void AddTraceToTree(CRTraceNode& root, CRTrace* trace)
{
    CRTraceNode* node = &root;
    const QString& path = trace->Folder;
    qsizetype pos = 0;
    // "Ext|Wall" yields "Ext", then "Wall"; an empty path leaves the trace at the root. A trailing
    // "|" adds no folder, but a doubled one makes a folder with an empty name.
    while (pos < path.size()) {
        qsizetype bar = path.indexOf(QLatin1Char('|'), pos);
        if (bar < 0)
            bar = path.size();
        const QString name = path.mid(pos, bar - pos);
        pos = bar + 1;
        CRTraceNode* child = node->FindChild(name);
        if (!child)
            child = node->AddChild(std::make_unique<CRTraceNode>(node, name));
        node = child;
    }
    node->AddTrace(trace);
}

void SplitTracePath(const QString& path, QString& parentPath, QString& name)
{
    const qsizetype bar = path.lastIndexOf(QLatin1Char('|'));
    parentPath = bar < 0 ? QString() : path.left(bar);
    name = bar < 0 ? path : path.mid(bar + 1);
}

CRTraceUpd::CRTraceUpd(const QString& key) : Key(key) {}

CRTraceUpd::CRTraceUpd(const CRTrace& source) : Key(source.Desc), Source(&source) {}

CRTraceUpd::~CRTraceUpd() = default;

bool CRTraceUpd::Apply()
{
    // An update made from a key alone has no source, and false keeps the record from being
    // rewritten.
    if (!Source)
        return false;
    Stored->Copy(*Source);
    return true;
}

bool CRTraceUpdPath::Apply()
{
    // Only the folder changes, so Stored must hold the record as read or the rewrite would lose
    // its other values.
    Stored->Folder = NewPath;
    return true;
}

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// CSbvExtInst, which the header only declares.
CRTraceTko::CRTraceTko() = default;

CRTraceTko::~CRTraceTko() = default;
