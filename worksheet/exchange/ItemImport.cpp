// Item templates, pasted items and the merge of incoming items into a project.
#include "worksheet/exchange/ItemImport.h"

#include "foundation/StrmTxt.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <QDir>

namespace {

// These names are the file format: the writer and the reader share them, and the reader skips
// objects with other names. Changing one would make templates already saved lose that part when
// read.
const QString kNodeLink = QStringLiteral("INodeLink");
const QString kItemNode = QStringLiteral("ItemNode");
const QString kItemExt = QStringLiteral("ItemExt");
const QString kItemPtSym = QStringLiteral("ItemPtSym");

// A worksheet is far shallower; a deeper file or chain is damaged (or made to overflow).
constexpr int kMaxDepth = 64;

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The format must hold exactly one %s, which receives the path as UTF-8 with the platform's
// separators.
QString Quoted(const char* format, const QString& path)
{
    return QString::asprintf(format, QDir::toNativeSeparators(path).toUtf8().constData());
}

// Leaves the link object open so that the caller can nest children in it. Each call needs a
// matching EndObject afterwards.
void WriteLinkOpen(CRStrmOut& out, const CSbvItemNode& node, CSbvStrmMgr& mgr)
{
    out.BeginObject(kNodeLink);
    // The extension and the point symbol are written ahead of the item because ReadItem maps their
    // IDs while it reads the item, and by then they must have been imported.
    if (!node.StdExtID.isEmpty())
        mgr.ExportExtensionOnce(out, node.StdExtID, kItemExt);
    if (!node.GetTrace().GetPtSymID().isEmpty())
        mgr.ExportPtSymbolOnce(out, node.GetTrace().GetPtSymID(), kItemPtSym);
    out.BeginObject(kItemNode);
    node.WriteProps(out);
    out.EndObject();
}

// Writes depth first: the links of the children lie inside the still open link of their parent,
// which is closed last.
void WriteSubtree(CSbvProjDBMgr& db, CRStrmOut& out, const CSbvItemNode& node, CSbvStrmMgr& mgr, int depth)
{
    WriteLinkOpen(out, node, mgr);
    if (depth < kMaxDepth) {
        CSbvItemNodePtrArray children;
        db.ListChildNodes(node.NodeID, children);
        for (const auto& child : children)
            WriteSubtree(db, out, *child, mgr, depth + 1);
    }
    out.EndObject();
}

// The item's extension template and point symbol named by the file's IDs, which the objects
// read ahead of it mapped onto the standards here; a symbol the file did not carry (a built-in
// one) keeps its ID.
void ReadItem(CRStrmIn& in, CSbvItemNode& node, CSbvStrmMgr& mgr)
{
    node.ReadStream(in);
    // The extension takes whatever MapID returns, unlike the point symbol below, which keeps its
    // old ID when the mapping is empty.
    if (!node.StdExtID.isEmpty())
        node.SetStdExtId(mgr.MapID(RDoxStrmCtx::IdExtStd, node.StdExtID));
    CRTrace& trace = node.GetTrace();
    if (!trace.PtSymID.isEmpty()) {
        const QString mapped = mgr.MapID(RDoxStrmCtx::IdPtSymbol, trace.PtSymID);
        if (!mapped.isEmpty())
            trace.PtSymID = mapped;
    }
}

// Reads one link object with everything nested in it. The link is attached to the parent only at
// the end, so a link that fails part way attaches nothing.
bool ReadLink(CRStrmIn& in, CSbvItemNodeLink& parent, CSbvStrmMgr& mgr, int depth, QString& error)
{
    if (depth >= kMaxDepth) {
        error = QStringLiteral("The template's items are nested too deeply");
        return false;
    }
    auto link = std::make_unique<CSbvItemNodeLink>(std::make_unique<CSbvItemNode>());
    std::vector<std::unique_ptr<CSbvItemNodeLink>> children;
    bool hasNode = false;
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        const QString name = in.GetName();
        // Only the first item object counts. A second one in the same link falls through to the
        // last branch and is skipped.
        if (SameName(name, kItemNode) && !hasNode) {
            ReadItem(in, *link->GetNode(), mgr);
            hasNode = true;
        } else if (SameName(name, kNodeLink)) {
            // Nested links are gathered in a temporary holder and moved to the list, so they can
            // be read whether they stand before or after this link's own item.
            CSbvItemNodeLink holder;
            if (!ReadLink(in, holder, mgr, depth + 1, error))
                return false;
            holder.TakeChildren(children);
        } else if (SameName(name, kItemExt)) {
            mgr.ImportExtension(in);
        } else if (SameName(name, kItemPtSym)) {
            mgr.ImportPtSymbol(in);
        } else {
            // Leaves the unknown object so that its contents are not taken for parts of this link.
            in.LeaveLevels(-1);
        }
        if (in.HasErrors())
            return false;
    }
    if (!hasNode)
        return true;  // a link without item brings nothing
    // The link has been moved into the parent, so the children must go through the returned
    // pointer.
    CSbvItemNodeLink* added = parent.AddChildSorted(std::move(link));
    // The file holds them in the source's order; the tree keeps its own code order.
    for (auto& child : children)
        added->AddChildSorted(std::move(child));
    return true;
}

// Walks down the chosen links, storing each parent before its children because they need its new
// ID as their container. Returns the number stored at this level and below.
int AddBelow(CSbvProjDBMgr& db, const QString& projId, const QString& containerId, CSbvItemNodeLink& link,
             const CRItemImpStates& states, QString& errors)
{
    int added = 0;
    for (const auto& child : link.Children()) {
        CSbvItemNode* node = child->GetNode();
        const int state = states.Get(child.get());
        if (!node || state == LinkOff || state == LinkOffKids)
            continue;
        // MatchAt gave this node the ID of the project's item, so its children are added under
        // that one. The item itself is neither stored nor counted.
        if (state == LinkExists) {
            added += AddBelow(db, projId, node->NodeID, *child, states, errors);
            continue;
        }
        // The IDs from the source are dropped before storing. NodeID is read again after
        // AddItemNode as the container of the children.
        node->NodeID.clear();
        node->ItemGuid.clear();
        node->ContID = containerId;
        QString error;
        if (!db.AddItemNode(projId, *node, &error)) {
            // Its children have no parent to go under.
            errors += (error.isEmpty() ? QStringLiteral("Unable to add item \"%1\"").arg(node->BrkdnCode) : error) +
                      QLatin1Char('\n');
            continue;
        }
        ++added;
        added += AddBelow(db, projId, node->NodeID, *child, states, errors);
    }
    return added;
}

}  // namespace

// A link that was never given a state counts as not chosen, so AddBelow passes over it.
int CRItemImpStates::Get(const CSbvItemNodeLink* link) const
{
    const auto it = m_states.find(link);
    return it == m_states.end() ? LinkOff : it->second;
}

// Fits the state to the link: 1 on a link with children is stored as 5, and 5 on a link without
// children as 1. States 2 and 3 are stored unchanged.
void CRItemImpStates::Set(const CSbvItemNodeLink* link, int state, bool recursive)
{
    const bool kids = !link->Children().empty();
    int s = state;
    if (kids && s == LinkOn)
        s = LinkOnKids;
    else if (kids && s == LinkOff)
        s = LinkOffKids;
    else if (!kids && s == LinkOnKids)
        s = LinkOn;
    else if (!kids && s == LinkOffKids)
        s = LinkOff;
    m_states[link] = s;
    if (!recursive)
        return;
    // Passes on the state as it was given; each link below adapts it to its own children.
    for (const auto& child : link->Children())
        Set(child.get(), state, true);
}

void CRItemImpStates::MatchProject(CSbvItemNodeLink& link, const QString& containerId) { MatchAt(link, containerId, 0); }

void CRItemImpStates::MatchAt(CSbvItemNodeLink& link, const QString& containerId, int depth)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (const auto& child : link.Children()) {
        CSbvItemNode* node = child->GetNode();
        if (!node)
            continue;
        node->ContID = containerId;
        QString existing;
        // Without a database or a container, or at the depth limit, the child counts as new, just
        // like one whose code is not found.
        if (db && !containerId.isEmpty() && depth < kMaxDepth && db->FindChildByCode(containerId, node->BrkdnCode, &existing)) {
            node->NodeID = existing;
            // Stored directly and not through Set, because the children may be a mix of existing
            // and new items and are matched one by one.
            m_states[child.get()] = LinkExists;
            MatchAt(*child, existing, depth + 1);
        } else {
            Set(child.get(), LinkOn, true);
        }
    }
}

// Climbs from the item to the top level, putting each container's link over the chain so far. For
// item B in top-level item A, the first round makes B, the second puts A above it, and the root is
// added last.
std::unique_ptr<CSbvItemNodeLink> BuildItemAncestorLinks(const QString& nodeId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db)
        return nullptr;
    std::unique_ptr<CSbvItemNodeLink> top;
    QString id = nodeId;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        auto node = std::make_unique<CSbvItemNode>();
        if (!db->GetItemNode(id, 0, node.get()))
            break;
        // Copied before the node moves into its link, after which the pointer is null.
        const QString container = node->ContID;
        auto link = std::make_unique<CSbvItemNodeLink>(std::move(node));
        if (top)
            link->AddChildSorted(std::move(top));
        top = std::move(link);
        // The container of a top-level item is the project, whose ID has no '.'.
        if (!container.contains(QLatin1Char('.')))
            break;
        id = container;
    }
    if (!top)
        return nullptr;
    auto root = std::make_unique<CSbvItemNodeLink>();
    root->AddChildSorted(std::move(top));
    return root;
}

bool WriteItemTemplate(const QString& path, const QString& projId, const QString& nodeId, QString& error)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CRStrmTxtOut out;
    if (!db || !out.Open(path)) {
        error = Quoted("Unable to create file \"%s\"", path);
        return false;
    }
    // One manager serves the whole file, so an extension or symbol used by several items is
    // exported only once.
    CSbvStrmMgr mgr;
    if (nodeId.isEmpty() || nodeId == projId) {
        CSbvItemNodePtrArray tops;
        db->ListChildNodes(projId, tops);
        for (const auto& top : tops)
            WriteSubtree(*db, out, *top, mgr, 0);
    } else {
        CSbvItemNodePtrArray chain;
        // The last entry of the chain is the branch itself, the ones before it its ancestors. With
        // three entries two links are opened, the third is written with its subtree, and two
        // EndObject calls close the outer links.
        db->ListItemAncestors(nodeId, chain);
        if (chain.empty()) {
            error = QStringLiteral("Item node already deleted");
            return false;
        }
        // One open link per ancestor, each with its own item only, around the branch.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            WriteLinkOpen(out, *chain[i], mgr);
        WriteSubtree(*db, out, *chain.back(), mgr, 0);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            out.EndObject();
    }
    // A write failure may show only on closing, so the file counts as written only after this
    // test.
    if (!out.Close()) {
        error = Quoted("Unable to create file \"%s\"", path);
        return false;
    }
    return true;
}

bool ReadItemTemplate(const QString& path, CSbvItemNodeLink& root, QString& error)
{
    CRStrmTxtIn in;
    if (!in.Open(path)) {
        error = Quoted("Unable to open file \"%s\"", path);
        return false;
    }
    // Must live for the whole file: a symbol or extension is carried once, and items in later
    // branches still need its mapping.
    CSbvStrmMgr mgr;
    while (in.Next()) {
        if (!in.IsObject())
            continue;
        if (SameName(in.GetName(), kNodeLink)) {
            if (!ReadLink(in, root, mgr, 0, error))
                break;
        } else if (SameName(in.GetName(), kItemExt)) {
            mgr.ImportExtension(in);
        } else if (SameName(in.GetName(), kItemPtSym)) {
            mgr.ImportPtSymbol(in);
        } else {
            in.LeaveLevels(-1);
        }
        if (in.HasErrors())
            break;
    }
    // A stream error replaces any text set by ReadLink.
    if (in.HasErrors()) {
        error = in.GetErrorText(0);
        return false;
    }
    // Exceeding the nesting limit is no stream error and shows only in this text. The caller must
    // therefore pass an empty string, or a good read would be reported as failed.
    return error.isEmpty();
}

int AddChosenItems(const QString& projId, const QString& rootContainer, CSbvItemNodeLink& root,
                   const CRItemImpStates& states, QString& errors)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db)
        return 0;
    // Levels are set over the whole tree before the first item is stored, since AddBelow hands
    // each node to the database as it stands.
    root.SetLevels(-1);
    return AddBelow(*db, projId, rootContainer, root, states, errors);
}
