// Generic tree of items and nodes: a flat list of things with paths nested into folders,
// with three-state check marks and a visitor walk.
#pragma once

#include <QChar>
#include <QString>

#include <memory>
#include <vector>

// One thing of the tree with the path that places it.
class CRTreeItem {
public:
    CRTreeItem(int kind, const QString& name, void* data, const QString& path);
    void Toggle() { checked = !checked; }

    int kind;
    int userFlag = 0;  // free for the caller
    int fixed = 0;     // left alone by the check operations
    int checked = 0;
    void* data;        // the caller's object, not owned
    QString name;
    QString path;
};

using CRTreeItemArray = std::vector<std::unique_ptr<CRTreeItem>>;

// Inserts a new item after the last one (searching from the end) whose path is not greater
// ignoring case, at the front when there is none; returns it.
CRTreeItem* InsertTreeItemSorted(CRTreeItemArray& items, const QString& path, void* data,
                                 int kind, const QString& name);
// Sorts by path with a case-sensitive comparison, keeping the order of equal paths.
void SortTreeItems(CRTreeItemArray& items);

class CRTreeNode;

class CRTreeWalk {
public:
    virtual ~CRTreeWalk();
    // The node itself comes with a null item. Zero stops the walk.
    virtual int Visit(CRTreeNode& node, CRTreeItem* item, int depth, int index) = 0;
};

class CRTreeNode {
public:
    enum CheckState : int { Unchecked = 0, Checked = 1, Mixed = 2 };

    int check = Unchecked;
    int userValue = 0;  // free for the caller
    QString name;
    CRTreeItemArray items;
    std::vector<std::unique_ptr<CRTreeNode>> children;

    void Clear();
    // Nests the items by their file-system paths (the last part names a file); the node takes
    // every item and the array is left empty. Nothing happens for an empty array.
    void BuildFromPaths(CRTreeItemArray& items);
    // Nests the items by paths split at one separator (each path names the item's folder);
    // when every path begins with the same first folder, the node takes its name.
    void BuildFromItems(CRTreeItemArray& items, QChar separator);
    // The node's items, then those of each child in order, depth first.
    void CollectItems(std::vector<CRTreeItem*>& out) const;
    void MoveChildrenTo(CRTreeNode& other);
    // Recomputes the states of this node and every node below it.
    int UpdateCheckState();
    void SetCheckAll(int flag);
    // Checks everything that is not fixed, or unchecks it when all is checked already.
    void ToggleCheck();
    // Visits the node, its items, then walks each child one level deeper; returns the last
    // visit's answer.
    int Walk(CRTreeWalk& walker, int depth = 0, int index = 0);
};
