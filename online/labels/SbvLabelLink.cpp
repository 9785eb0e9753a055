// The folder tree's links.
#include "online/labels/SbvLabelLink.h"

#include "foundation/TreeNode.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"

// Keeps one folder of the label tree: its optional label, its child links and its drawings.
// Children are owned by their link, while Dwgs holds plain pointers to drawings kept elsewhere.
// Counting works bottom up from stored counts, and the drawing searches go depth first, with a
// link's own drawings before those of its children.
CSbvLabelLink::CSbvLabelLink() = default;

CSbvLabelLink::CSbvLabelLink(std::unique_ptr<CSbvLabel> label) : Label(std::move(label)) {}

CSbvLabelLink::~CSbvLabelLink() = default;

CSbvLabel* CSbvLabelLink::GetLabel(bool create)
{
    if (!Label && create)
        Label = std::make_unique<CSbvLabel>();
    return Label.get();
}

void CSbvLabelLink::SetSequence(int sequence)
{
    if (Label)
        Label->Sequence = sequence;
}

QString CSbvLabelLink::GetSortKey() const { return Label ? Label->GetSortKey() : QString(); }

CSbvLabelLink* CSbvLabelLink::AddChildSorted(std::unique_ptr<CSbvLabelLink> child)
{
    const QString key = child->GetSortKey();
    auto at = Children.end();
    // Searches from the back and stops at an equal key, so links with the same key stay in the
    // order they were added. The key is read now; a label changed later does not move its link.
    while (at != Children.begin() && (*(at - 1))->GetSortKey() > key)
        --at;
    return Children.insert(at, std::move(child))->get();
}

void CSbvLabelLink::InsertDwgSorted(CSbvDwgTag* dwg)
{
    auto at = Dwgs.end();
    // Case is ignored, and an equal description again goes after the ones already there.
    while (at != Dwgs.begin() && (*(at - 1))->Desc.compare(dwg->Desc, Qt::CaseInsensitive) > 0)
        --at;
    Dwgs.insert(at, dwg);
}

void CSbvLabelLink::UpdateDocCount()
{
    if (!Label)
        return;
    int count = int(Dwgs.size() + DwgIds.size());
    // Children count with their stored DocCount, so they must be updated first. Two drawings, one
    // id and a child with 4 give 7.
    for (const auto& child : Children)
        count += child->Label ? child->Label->DocCount : 0;
    Label->DocCount = count;
}

CSbvDwgTag* CSbvLabelLink::FirstDwg() const
{
    if (!Dwgs.empty())
        return Dwgs.front();
    for (const auto& child : Children) {
        if (CSbvDwgTag* dwg = child->FirstDwg())
            return dwg;
    }
    return nullptr;
}

CSbvDwgTag* CSbvLabelLink::FindDwgByRemoteUrl(const QString& url) const
{
    for (CSbvDwgTag* dwg : Dwgs) {
        if (dwg->RemoteURL == url)
            return dwg;
    }
    for (const auto& child : Children) {
        if (CSbvDwgTag* dwg = child->FindDwgByRemoteUrl(url))
            return dwg;
    }
    return nullptr;
}

CSbvLabelLink* CSbvLabelLink::FindLinkByName(const QString& name)
{
    // A link without a label answers to the empty name.
    if ((Label ? Label->Name : QString()) == name)
        return this;
    for (const auto& child : Children) {
        if (CSbvLabelLink* found = child->FindLinkByName(name))
            return found;
    }
    return nullptr;
}

void CSbvLabelLink::FillTreeNode(CRTreeNode& node, const std::function<int(const CSbvDwgTag&)>& icon) const
{
    node.name = Label ? Label->GetDisplayText() : QString();
    for (const auto& child : Children) {
        node.children.push_back(std::make_unique<CRTreeNode>());
        child->FillTreeNode(*node.children.back(), icon);
    }
    for (CSbvDwgTag* dwg : Dwgs) {
        // Hidden drawings are left out, but a folder keeps its node even if that leaves it empty.
        if (!dwg->Hidden)
            node.items.push_back(std::make_unique<CRTreeItem>(icon ? icon(*dwg) : 0, dwg->Desc, dwg, QString()));
    }
}
