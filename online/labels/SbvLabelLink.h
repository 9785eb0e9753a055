// The folder tree of a project's drawings: each link holds one folder (none for the top, the
// project), the drawing records filed in it and its sub-folders.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CRTreeNode;
class CSbvDwgTag;
class CSbvLabel;

class CSbvLabelLink {
public:
    CSbvLabelLink();
    explicit CSbvLabelLink(std::unique_ptr<CSbvLabel> label);
    ~CSbvLabelLink();
    CSbvLabelLink(const CSbvLabelLink&) = delete;
    CSbvLabelLink& operator=(const CSbvLabelLink&) = delete;

    // The folder, made empty when asked for and missing.
    CSbvLabel* GetLabel(bool create);
    void SetSequence(int sequence);
    // The folder's sort key; empty without one.
    QString GetSortKey() const;
    // After the last child whose key is not greater (exact comparison), searching from the end.
    CSbvLabelLink* AddChildSorted(std::unique_ptr<CSbvLabelLink> child);
    // After the last drawing whose description is not greater ignoring case, from the end.
    void InsertDwgSorted(CSbvDwgTag* dwg);
    // The folder's count: its records, its drawing IDs and the counts of its sub-folders.
    void UpdateDocCount();
    // The first record of the link, else of its children in order, depth first.
    CSbvDwgTag* FirstDwg() const;
    CSbvDwgTag* FindDwgByRemoteUrl(const QString& url) const;
    // This link when its folder has the name (exact), else the first below it.
    CSbvLabelLink* FindLinkByName(const QString& name);
    // The node shows the folder's display text, the sub-folders as child nodes and the drawings
    // that are not hidden as items of their list icon with the record as data.
    void FillTreeNode(CRTreeNode& node, const std::function<int(const CSbvDwgTag&)>& icon) const;

    std::unique_ptr<CSbvLabel> Label;
    QStringList DwgIds;                                  // for the folder export
    std::vector<CSbvDwgTag*> Dwgs;                       // not owned
    std::vector<std::unique_ptr<CSbvLabelLink>> Children;
};
