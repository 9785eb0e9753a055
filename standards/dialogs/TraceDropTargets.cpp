// The trace tree dialog's drop targets.
#include "standards/dialogs/TraceDropTargets.h"

#include "model/records/Trace.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceTreeMgr.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>
#include <QTreeWidget>

namespace {

// A scroll area delivers drag and drop events to its viewport, not to the view itself, so the
// filter goes on the viewport and both widgets must accept drops. The targets therefore see
// positions in viewport coordinates, as itemAt expects.
void WatchDrops(QAbstractItemView* view, QObject* target)
{
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(target);
}

}  // namespace

CRTraceDropTarget::CRTraceDropTarget(CRTraceTreeMgr& mgr, QTreeWidget* tree) : m_mgr(mgr), m_tree(tree)
{
    WatchDrops(tree, this);
}

CRTraceDropTarget::~CRTraceDropTarget()
{
    if (m_tree)
        m_tree->viewport()->removeEventFilter(this);
}

// The data's format says only that a trace is being dragged; which trace it is comes from the
// manager's GetDragged, so both must be present. The top item has a node too, so it counts as a
// folder to drop on.
QTreeWidgetItem* CRTraceDropTarget::TargetAt(const QMimeData* data, QPoint at) const
{
    const CRTrace* dragged = m_mgr.GetDragged();
    if (!data || !dragged || !data->hasFormat(CRTraceTreeMgr::DragFormat()))
        return nullptr;
    QTreeWidgetItem* item = m_tree->itemAt(at);
    const CRTraceNode* node = m_mgr.NodeOf(item);
    return node && node != dragged->FolderNode ? item : nullptr;
}

void CRTraceDropTarget::Highlight(QTreeWidgetItem* item)
{
    // DragMove repeats while the mouse stays over one item, so the same item needs no repaint.
    if (m_highlit == item)
        return;
    // At most one item is tinted: the old one gets an empty brush, which brings back the default
    // background, before the new one is coloured.
    if (m_highlit)
        m_highlit->setBackground(0, QBrush());
    m_highlit = item;
    if (item)
        item->setBackground(0, m_tree->palette().brush(QPalette::Highlight).color().lighter(160));
}

bool CRTraceDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* e = static_cast<QDragMoveEvent*>(event);
        QTreeWidgetItem* item = (e->possibleActions() & Qt::MoveAction)
                                    ? TargetAt(e->mimeData(), e->position().toPoint())
                                    : nullptr;
        Highlight(item);
        if (item) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        // True keeps the event from the tree's own drag handling, for a refused drag as well.
        return true;
    }
    case QEvent::DragLeave:
        Highlight(nullptr);
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // The tint goes before the move starts, since the move may stop at a message box.
        Highlight(nullptr);
        QTreeWidgetItem* item = (e->possibleActions() & Qt::MoveAction)
                                    ? TargetAt(e->mimeData(), e->position().toPoint())
                                    : nullptr;
        if (!item) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
        // The node must be set before EndDrag, which takes it together with the dragged trace and
        // clears both.
        m_mgr.SetDropNode(m_mgr.NodeOf(item));
        m_mgr.EndDrag();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

CRTraceDropTargetDesc::CRTraceDropTargetDesc(CRTraceTreeMgr& mgr, CListBoxTrace* list) : m_mgr(mgr), m_list(list)
{
    WatchDrops(list, this);
}

CRTraceDropTargetDesc::~CRTraceDropTargetDesc()
{
    if (m_list)
        m_list->viewport()->removeEventFilter(this);
}

int CRTraceDropTargetDesc::RowAt(const QMimeData* data, QPoint at) const
{
    // The edit right is tested here, so a list that may not be edited refuses the text while it is
    // still being dragged.
    if (!data || !data->hasText() || !m_mgr.MayEdit())
        return -1;
    QListWidgetItem* item = m_list->itemAt(at);
    return item ? m_list->row(item) : -1;
}

bool CRTraceDropTargetDesc::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const int row = (e->possibleActions() & Qt::CopyAction) ? RowAt(e->mimeData(), e->position().toPoint()) : -1;
        if (row < 0) {
            e->ignore();
            return true;
        }
        // The current row serves as the highlight and stays where it is when the drag leaves, so
        // DragLeave has nothing to undo.
        m_list->setCurrentRow(row);
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const int row = (e->possibleActions() & Qt::CopyAction) ? RowAt(e->mimeData(), e->position().toPoint()) : -1;
        if (row < 0) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // A text of blanks only passes hasText but is trimmed to nothing here, and DropText
        // ignores it. DropText only queues the editor, so this event ends first.
        m_mgr.DropText(m_list->GetTrace(row), e->mimeData()->text().trimmed());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
