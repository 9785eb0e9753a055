// A node of a worksheet item tree held for display: its display state, its item and its child
// nodes; and the sorting of records by description.
#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

class CSbvItemNode;

class CSbvItemTreeNode {
public:
    // The state a renumbered node takes.
    static constexpr int kStateRenumbered = 3;

    CSbvItemTreeNode();
    explicit CSbvItemTreeNode(std::unique_ptr<CSbvItemNode> item);
    ~CSbvItemTreeNode();
    CSbvItemTreeNode(const CSbvItemTreeNode&) = delete;
    CSbvItemTreeNode& operator=(const CSbvItemTreeNode&) = delete;

    // A node with children shows states 0 and 1 as 4 and 5; recursive: the children too.
    void SetState(int state, bool recursive);
    // The node takes the renumbered state and its item the new ID; each child item moves under
    // that ID. A child whose code the new parent already has in the project database is
    // renumbered to that existing item in turn; the other children get the state.
    void Renumber(int state, const QString& newNodeId);

    CSbvItemTreeNode* AddChild(std::unique_ptr<CSbvItemTreeNode> child);
    int GetState() const { return m_state; }
    CSbvItemNode* GetItem() const { return m_item.get(); }
    const std::vector<std::unique_ptr<CSbvItemTreeNode>>& Children() const { return m_children; }

private:
    int m_state = 0;
    std::unique_ptr<CSbvItemNode> m_item;
    std::vector<std::unique_ptr<CSbvItemTreeNode>> m_children;
};

// Sorts records by their Desc ignoring case; records with equal descriptions keep their order.
template <class T>
void SortByDesc(std::vector<std::unique_ptr<T>>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
        return a->Desc.compare(b->Desc, Qt::CaseInsensitive) < 0;
    });
}
