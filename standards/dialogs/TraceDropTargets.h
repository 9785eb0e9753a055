// The drop targets of the standard trace tree dialog: the folder tree takes a trace dragged from
// the list (it moves to that folder), the list takes a text dropped on a trace (a new trace of
// that text).
#pragma once

#include <QObject>
#include <QPoint>

class CListBoxTrace;
class CRTraceTreeMgr;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

class CRTraceDropTarget : public QObject {
public:
    // Watches the tree's viewport.
    CRTraceDropTarget(CRTraceTreeMgr& mgr, QTreeWidget* tree);
    ~CRTraceDropTarget() override;

    // The item a drag of the data at the viewport point would drop on; null when it does not
    // drop there (not a trace, no item, or the folder the trace is in).
    QTreeWidgetItem* TargetAt(const QMimeData* data, QPoint at) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Highlight(QTreeWidgetItem* item);

    CRTraceTreeMgr& m_mgr;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_highlit = nullptr;
};

class CRTraceDropTargetDesc : public QObject {
public:
    // Watches the list's viewport.
    CRTraceDropTargetDesc(CRTraceTreeMgr& mgr, CListBoxTrace* list);
    ~CRTraceDropTargetDesc() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row under the point when the data is text; -1 otherwise.
    int RowAt(const QMimeData* data, QPoint at) const;

    CRTraceTreeMgr& m_mgr;
    CListBoxTrace* m_list;
};
