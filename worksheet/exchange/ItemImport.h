// Worksheet items between projects: templates of a branch or of the whole worksheet (.itt),
// items built from pasted comma-separated rows, the ancestor chain of an item, and the merge
// of an incoming item tree into a project (link states, levels, adding the chosen items).
#pragma once

#include <QString>

#include <map>
#include <memory>

class CSbvItemNodeLink;

// What a link of an incoming tree stands for.
enum RItemLinkState : int {
    LinkOff = 0,        // not to be added (no children)
    LinkOn = 1,         // to be added (no children)
    LinkPartly = 2,     // to be added; its children partly chosen
    LinkExists = 3,     // the project has the item (same code on the same path)
    LinkOffKids = 4,    // not to be added, has children
    LinkOnKids = 5,     // to be added, has children
};

// The state of each link of one or more trees.
class CRItemImpStates {
public:
    int Get(const CSbvItemNodeLink* link) const;
    // With recursive, the link's whole subtree: states 1 and 0 become 5 and 4 on links with
    // children.
    void Set(const CSbvItemNodeLink* link, int state, bool recursive);
    // The children of the link stand under the container (the project or an existing item):
    // a child whose code the container has already takes state 3 and that item's NodeID, and
    // is matched further down; the others are to be added with their subtrees.
    void MatchProject(CSbvItemNodeLink& link, const QString& containerId);

private:
    void MatchAt(CSbvItemNodeLink& link, const QString& containerId, int depth);
    std::map<const CSbvItemNodeLink*, int> m_states;
};

// A root link without item over the chain from the top-level item down to the item, each link
// holding a copy of its item; null when the item is not stored.
std::unique_ptr<CSbvItemNodeLink> BuildItemAncestorLinks(const QString& nodeId);

// The template of the item's branch (with its ancestors) or, for the project, of every
// top-level item with its subtree. False with "Unable to create file \"%s\"" or the reason.
bool WriteItemTemplate(const QString& path, const QString& projId, const QString& nodeId, QString& error);
// The template's items as children of the root; the extension templates and point symbols it
// carries go into the standards. False with the stream's first error or the file message.
bool ReadItemTemplate(const QString& path, CSbvItemNodeLink& root, QString& error);


// Adds the chosen links under the root's container (the project, or the chain's existing
// items): links in state 0 or 4 are skipped with their subtrees, existing ones take their
// children. The number added; failures are appended to errors.
int AddChosenItems(const QString& projId, const QString& rootContainer, CSbvItemNodeLink& root,
                   const CRItemImpStates& states, QString& errors);
