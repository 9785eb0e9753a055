// The work of the standard trace tree dialog: the folder tree built from the traces' "|" paths,
// the traces of the chosen folder, and every change of folders and traces written to the
// standards database as it is made.
#pragma once

#include "model/records/Trace.h"
#include "model/records/TraceNode.h"

#include <QPointer>
#include <QString>

#include <memory>

class CDlgHint;
class CListBoxTrace;
class CRTraceDropTarget;
class CRTraceDropTargetDesc;
class QDialog;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

class CRTraceTreeMgr {
public:
    enum Mode : int { ModeSelect = 0, ModeMaintain = 1 };
    // The drag format of a trace: its description, zero-terminated.
    static const QString& DragFormat();

    CRTraceTreeMgr(int mode, QDialog* dialog, QTreeWidget* tree, CListBoxTrace* list);
    ~CRTraceTreeMgr();
    CRTraceTreeMgr(const CRTraceTreeMgr&) = delete;
    CRTraceTreeMgr& operator=(const CRTraceTreeMgr&) = delete;

    // The traces (with extensions; dataType -1 for all) read again and the tree made from their
    // folders; the node of the path (or the root) is selected.
    void BuildTree(int dataType, const QString& selectPath = {});
    // The node of the preselected trace shown and selected, the trace waiting to be selected.
    void Preselect(const QString& desc);

    int GetMode() const { return m_mode; }
    bool MayEdit() const { return m_mayEdit; }
    CRTraceNode* GetRoot() const { return m_root.get(); }
    CRTraceNode* GetSelNode() const;
    CRTraceNode* NodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(const CRTraceNode* node) const;
    CRTrace* GetSelTrace() const;
    CRTrace* FindTrace(const QString& desc) const;
    const CRTracePtrArray& Traces() const { return m_traces; }
    // The hint about empty folders, while it shows.
    CDlgHint* GetHint() const;

    // The list holds the selected node's own traces.
    void OnSelChanged();
    // Whether the node's label may be edited now.
    bool CanEditLabel(const CRTraceNode* node) const;
    // The end of a label edit: refused with a message, or the folder renamed and every trace
    // below it moved to the new path.
    void EndLabelEdit(CRTraceNode* node, const QString& name);
    void AddFolder(CRTraceNode* parent);
    // Every trace below goes to the parent folder, or (withTraces) is deleted; asks first.
    void DeleteFolder(CRTraceNode* node, bool withTraces);

    // A new trace in the selected folder, started from the selected trace, from the trace a text
    // was dropped on (with the text as description), or from the defaults.
    void AddTrace(const CRTrace* from, const QString& droppedDesc = {});
    void EditTrace();
    void DeleteTrace();
    // The trace moves to the folder; false when the stored trace could not be moved.
    bool MoveTrace(CRTrace* trace, CRTraceNode* node);

    // Drags: the trace pressed in the list, and the text dropped on a trace.
    void SetDragged(CRTrace* trace) { m_dragged = trace; }
    CRTrace* GetDragged() const { return m_dragged; }
    void SetDropNode(CRTraceNode* node) { m_dropNode = node; }
    // The drop of the dragged trace on the drop node.
    void EndDrag();
    // Runs once the drop is over: a new trace from the one the text was dropped on, the text
    // its description.
    void DropText(const CRTrace* on, const QString& text);

    // Shown while a folder without traces and subfolders exists and the hint is wanted.
    void RefreshHint();
    void OnHintClosed();

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, CRTraceNode* node);
    void AddItems(QTreeWidgetItem* parent, CRTraceNode* node);
    void SelectNode(CRTraceNode* node);
    void FillList(CRTraceNode* node);
    // Selects the trace in the list when it is there.
    void SelectInList(const CRTrace* trace);
    // Each trace below the node written with its path from its own node down, under the node's
    // new path; traces whose write failed because they are gone leave the dialog (dropGone), the
    // others keep their path. The messages of the failed writes.
    QStringList RewritePaths(CRTraceNode* node, CRTraceNode* target, bool dropGone);
    // The path update of one trace; on success the trace takes the written values.
    bool WritePath(CRTrace& trace, const QString& path, QString& message);
    void DropTrace(CRTrace* trace);
    void ShowMessages(const QStringList& messages);

    int m_mode;
    bool m_mayEdit;
    int m_dataType = -1;
    QDialog* m_dialog;
    QTreeWidget* m_tree;
    CListBoxTrace* m_list;
    std::unique_ptr<CRTraceNode> m_root;
    CRTracePtrArray m_traces;
    CRTrace* m_dragged = nullptr;
    CRTraceNode* m_dropNode = nullptr;
    CRTrace* m_toSelect = nullptr;
    QPointer<CDlgHint> m_hint;
    std::unique_ptr<CRTraceDropTarget> m_treeTarget;
    std::unique_ptr<CRTraceDropTargetDesc> m_listTarget;
};
