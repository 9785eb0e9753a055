// Display states and renumbering of worksheet tree nodes.
#include "stores/SbvItemTreeNode.h"

#include "stores/SbvProjDBMgr.h"
#include "model/projects/SbvItemNode.h"

// Keeps a worksheet tree for display, in which each node owns its item and its children, and walks
// it from the top down to set states or pass on new item IDs. Renumber changes the items in memory
// and asks the project database which existing child to continue with.
CSbvItemTreeNode::CSbvItemTreeNode() = default;

CSbvItemTreeNode::CSbvItemTreeNode(std::unique_ptr<CSbvItemNode> item) : m_item(std::move(item)) {}

CSbvItemTreeNode::~CSbvItemTreeNode() = default;

CSbvItemTreeNode* CSbvItemTreeNode::AddChild(std::unique_ptr<CSbvItemTreeNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void CSbvItemTreeNode::SetState(int state, bool recursive)
{
    m_state = state;
    if (!m_children.empty() && (state == 0 || state == 1))
        m_state = state + 4;
    if (!recursive)
        return;
    for (auto& child : m_children)
        child->SetState(state, true);
}

void CSbvItemTreeNode::Renumber(int state, const QString& newNodeId)
{
    m_state = kStateRenumbered;
    if (m_item)
        m_item->NodeID = newNodeId;
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    const bool open = mgr && mgr->IsOpen();
    for (auto& child : m_children) {
        CSbvItemNode* item = child->GetItem();
        if (!item) {
            child->SetState(state, true);
            continue;
        }
        item->ContID = newNodeId;
        QString existing;
        // Without an open database every child takes the else branch: its item has the new ContID
        // but keeps its own NodeID.
        if (open && mgr->FindChildByCode(newNodeId, item->BrkdnCode, &existing))
            child->Renumber(state, existing);
        else
            child->SetState(state, true);
    }
}
