// The folder tree of standard traces built from their "|" folder paths, the update objects
// through which the standards-database manager changes stored standard traces, and the saved
// state of a measurement whose trace changes.
#pragma once

#include "model/records/TkoBrkdn.h"
#include "model/records/Trace.h"

#include <QString>

#include <memory>
#include <vector>

class CRDataRec;
class CRTraceNode;
class CSbvExtInst;
using CRTraceNodePtrArray = std::vector<std::unique_ptr<CRTraceNode>>;

class CRTraceNode {
public:
    // No folder path in a tree may be longer than this.
    enum : int { MaxPathLen = 126 };

    // The nameless root.
    CRTraceNode() = default;
    CRTraceNode(CRTraceNode* parent, const QString& name) : Name(name), m_parent(parent) {}
    // Clears the folder link of each of its traces; the traces stay alive.
    ~CRTraceNode();
    CRTraceNode(const CRTraceNode&) = delete;
    CRTraceNode& operator=(const CRTraceNode&) = delete;

    // Inserted by name ignoring case, after the children of an equal name.
    CRTraceNode* AddChild(std::unique_ptr<CRTraceNode> node);
    // Deletes a child of this node; any other node is left alone.
    void DeleteChild(CRTraceNode* node);
    // Exact name.
    CRTraceNode* FindChild(const QString& name, int* index = nullptr) const;
    // A node without children and traces, here or below.
    bool HasEmptyFolder() const;

    QString GetPath() const;
    // The path below the ancestor: the own name when it is the parent, empty for the node itself.
    QString GetPathFrom(const CRTraceNode* ancestor) const;
    int GetPathLen() const { return int(GetPath().size()); }
    // The longest path from the own name down to a node below (the longest path of the tree for
    // the root).
    int GetMaxSubPathLen() const;
    // How long the own name may be so that no path through the node exceeds MaxPathLen.
    int GetNameRoom() const;

    // Inserted by description in descending order ignoring case; the trace links to the node.
    void AddTrace(CRTrace* trace);
    void RemoveTrace(CRTrace* trace);
    int FindTrace(const CRTrace* trace) const { return FindPtrIndex(m_traces, trace); }
    // This node's traces, then each child's, depth first.
    void CollectTraces(CRTraceRefArray& traces) const;
    void DetachTraces();

    CRTraceNode* GetParent() const { return m_parent; }
    const CRTraceNodePtrArray& Children() const { return m_children; }
    const CRTraceRefArray& Traces() const { return m_traces; }

    int TreeItem = 0;  // the node's item in the tree control that shows it
    QString Name;

private:
    CRTraceNode* m_parent = nullptr;
    CRTraceNodePtrArray m_children;
    CRTraceRefArray m_traces;  // not owned
};

void DeleteTraceNodes(CRTraceNodePtrArray& nodes);
// Places the trace by its folder path, making the folders it names.
void AddTraceToTree(CRTraceNode& root, CRTrace* trace);
// At the last "|"; without one the parent path is empty and the name the whole path.
void SplitTracePath(const QString& path, QString& parentPath, QString& name);

// A change to one stored standard trace. The manager reads the stored record into Stored, calls
// Apply, and rewrites the record from Stored when Apply says so.
class CRTraceUpd {
public:
    // Keyed by a description; such an update carries no values and needs a subclass.
    explicit CRTraceUpd(const QString& key);
    // Replaces the whole record by the trace (not owned; it must outlive the update).
    explicit CRTraceUpd(const CRTrace& source);
    virtual ~CRTraceUpd();
    CRTraceUpd(const CRTraceUpd&) = delete;
    CRTraceUpd& operator=(const CRTraceUpd&) = delete;

    // True when Stored is to be written back.
    virtual bool Apply();

    QString Key;
    QString Message;  // why the manager could not apply it
    const CRTrace* Source = nullptr;
    std::unique_ptr<CRTrace> Stored = std::make_unique<CRTrace>();
    // The row as the editor of a whole record read it, when given: the rewrite is compared
    // with it rather than with the row the manager just read, so that a trace another user
    // changed meanwhile is not replaced (Message tells).
    std::unique_ptr<CRDataRec> Earlier;
};

// Moves a stored trace to another folder, leaving every other column as stored.
class CRTraceUpdPath : public CRTraceUpd {
public:
    CRTraceUpdPath(const QString& key, const QString& path) : CRTraceUpd(key), NewPath(path) {}
    bool Apply() override;

    QString NewPath;
};

// A measurement as it was before its trace changed, kept by the edit actions that change the
// traces of several measurements, to undo the change.
class CRTraceTko {
public:
    CRTraceTko();
    ~CRTraceTko();
    CRTraceTko(const CRTraceTko&) = delete;
    CRTraceTko& operator=(const CRTraceTko&) = delete;

    int Freeze = 0;  // the measurement's trace-freeze mode
    CRTrace Trace;
    std::unique_ptr<CSbvExtInst> ExtInst;
    CSbvTkoBrkdnArray Brkdns;
};
