// Building trees from item paths, check states and walks.
#include "foundation/TreeNode.h"

#include "foundation/PathFns.h"

#include <algorithm>

namespace {

// An open folder level while a tree is built: its node and the length of the path text it
// stands for. Levels are kept on a stack rather than in recursion: paths from archives can
// be very deep.
struct Level {
    CRTreeNode* node;
    // BuildFromPaths counts the separator after the folder in this length; BuildFromItems stops
    // before it.
    qsizetype prefix;
};

bool SameStart(const QString& a, const QString& b, qsizetype length)
{
    return a.size() >= length && b.size() >= length
           && QStringView(a).left(length) == QStringView(b).left(length);
}

// The returned pointer stays good while siblings are added, because only the owning pointers move
// when the vector grows. The level stack relies on that.
CRTreeNode* AddChild(CRTreeNode& parent, const QString& name)
{
    parent.children.push_back(std::make_unique<CRTreeNode>());
    parent.children.back()->name = name;
    return parent.children.back().get();
}

}  // namespace

CRTreeItem::CRTreeItem(int kind, const QString& name, void* data, const QString& path)
    : kind(kind), data(data), name(name), path(path)
{
}

// The array must already be in case-insensitive order by path, which the insertion keeps.
// Inserting "b" into "a", "C" steps back over "C" and lands at index 1.
CRTreeItem* InsertTreeItemSorted(CRTreeItemArray& items, const QString& path, void* data,
                                 int kind, const QString& name)
{
    size_t at = items.size();
    while (at > 0 && items[at - 1]->path.compare(path, Qt::CaseInsensitive) > 0)
        --at;
    auto item = std::make_unique<CRTreeItem>(kind, name, data, path);
    CRTreeItem* made = item.get();
    items.insert(items.begin() + at, std::move(item));
    return made;
}

void SortTreeItems(CRTreeItemArray& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->path < b->path; });
}

CRTreeWalk::~CRTreeWalk() = default;

void CRTreeNode::Clear()
{
    check = Unchecked;
    userValue = 0;
    name.clear();
    items.clear();
    children.clear();
}

void CRTreeNode::BuildFromPaths(CRTreeItemArray& source)
{
    if (source.empty())
        return;
    // Plain text order puts paths with the same start side by side, so a folder prefix once left
    // does not come back and one pass with a stack is enough.
    SortTreeItems(source);
    // Clear empties this node's own items, so source must be a different array.
    Clear();
    std::vector<Level> open{{this, 0}};
    const QString* previous = nullptr;
    for (auto& owned : source) {
        CRTreeItem* item = owned.get();
        const QString& path = item->path;
        // Closes the folders the new path does not share with the previous one. The bottom level
        // is this node and stays; for the first path it is the only level, so previous is not read
        // while null.
        while (open.size() > 1 && !SameStart(path, *previous, open.back().prefix))
            open.pop_back();
        for (;;) {
            qsizetype cursor = open.back().prefix;
            const CRPathPart part = CRPathPart::ParseNext(path, cursor);
            const bool folder = part.kind == CRPathPart::Drive
                                || (part.kind != CRPathPart::End && cursor < path.size());
            if (!folder) {
                if (item->name.isEmpty())
                    item->name = part.text;
                open.back().node->items.push_back(std::move(owned));
                break;
            }
            // The folder runs to the end of its part and the separator after it.
            qsizetype end = cursor;
            if (end < path.size() && IsPathSep(path[end]))
                ++end;
            QString folderName = path.mid(open.back().prefix, end - open.back().prefix);
            // A lone separator stays as the folder's name; "usr/" becomes "usr".
            if (folderName.size() > 1 && IsPathSep(folderName.back()))
                folderName.chop(1);
            open.push_back({AddChild(*open.back().node, folderName), end});
        }
        // Only the owning pointer has moved to a node, not the item, so the address of its path
        // still holds.
        previous = &path;
    }
    source.clear();
}

void CRTreeNode::BuildFromItems(CRTreeItemArray& source, QChar separator)
{
    if (source.empty())
        return;
    SortTreeItems(source);
    Clear();
    // The first folder is a common root only when every path is it or lies below it.
    const QString& first = source.front()->path;
    const qsizetype cut = first.indexOf(separator);
    const QString root = cut < 0 ? first : first.left(cut);
    const bool common = !root.isEmpty()
                        && std::all_of(source.begin(), source.end(), [&](const auto& item) {
                               return item->path == root || item->path.startsWith(root + separator);
                           });
    qsizetype rootPrefix = 0;
    if (common) {
        name = root;
        rootPrefix = root.size();
    }
    // The separator test keeps "Workshop" out of an open folder "Work", which matching text alone
    // would let in.
    auto belongs = [separator](const QString& path, const QString& previous, qsizetype prefix) {
        return SameStart(path, previous, prefix)
               && (path.size() == prefix || path[prefix] == separator);
    };
    std::vector<Level> open{{this, rootPrefix}};
    const QString* previous = nullptr;
    for (auto& owned : source) {
        const QString& path = owned->path;
        while (open.size() > 1 && !belongs(path, *previous, open.back().prefix))
            open.pop_back();
        // With '/' and the paths "A/B" and "A/B/C", this node is named A and starts at prefix 1.
        // The first path opens B at prefix 3 and ends there; the second keeps B open and adds C
        // below it.
        for (;;) {
            const qsizetype prefix = open.back().prefix;
            if (prefix >= path.size()) {
                open.back().node->items.push_back(std::move(owned));
                break;
            }
            const qsizetype start = path[prefix] == separator ? prefix + 1 : prefix;
            qsizetype end = path.indexOf(separator, start);
            if (end < 0)
                end = path.size();
            open.push_back({AddChild(*open.back().node, path.mid(start, end - start)), end});
        }
        previous = &path;
    }
    source.clear();
}

void CRTreeNode::CollectItems(std::vector<CRTreeItem*>& out) const
{
    for (const auto& item : items)
        out.push_back(item.get());
    for (const auto& child : children)
        child->CollectItems(out);
}

// Only the sub-trees move, behind the children other already has; the items stay here. other must
// not be this node, since the loop would append to the list it walks.
void CRTreeNode::MoveChildrenTo(CRTreeNode& other)
{
    for (auto& child : children)
        other.children.push_back(std::move(child));
    children.clear();
}

// Children are updated first and without an early exit, so each node below gets a fresh state. A
// fixed item counts when checked and is ignored when unchecked. A node with nothing in it is
// Unchecked, so an empty child beside checked items makes the parent Mixed.
int CRTreeNode::UpdateCheckState()
{
    bool sawChecked = false;
    bool sawUnchecked = false;
    bool mixed = false;
    for (const auto& child : children) {
        switch (child->UpdateCheckState()) {
        case Unchecked: sawUnchecked = true; break;
        case Checked: sawChecked = true; break;
        default: mixed = true; break;
        }
    }
    for (const auto& item : items) {
        if (item->checked)
            sawChecked = true;
        else if (!item->fixed)
            sawUnchecked = true;
    }
    check = mixed || (sawChecked && sawUnchecked) ? Mixed : sawChecked ? Checked : Unchecked;
    return check;
}

// Changes items only; the nodes' own check values stay as they were until UpdateCheckState runs.
void CRTreeNode::SetCheckAll(int flag)
{
    for (const auto& item : items) {
        if (!item->fixed)
            item->checked = flag;
    }
    for (const auto& child : children)
        child->SetCheckAll(flag);
}

// Goes by the stored state, so UpdateCheckState must have run since the last change. Mixed leads
// to checking everything.
void CRTreeNode::ToggleCheck() { SetCheckAll(check == Checked ? 0 : 1); }

// For an item, the visitor's index is its place in items; for a child node, its place in children.
// A zero answer is passed up through each level, so it ends the whole walk.
int CRTreeNode::Walk(CRTreeWalk& walker, int depth, int index)
{
    int answer = walker.Visit(*this, nullptr, depth, index);
    if (!answer)
        return 0;
    for (size_t i = 0; i < items.size(); ++i) {
        answer = walker.Visit(*this, items[i].get(), depth, int(i));
        if (!answer)
            return 0;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        answer = children[i]->Walk(walker, depth + 1, int(i));
        if (!answer)
            return 0;
    }
    return answer;
}
