// The main drawing window as a drop target: the system's drag events handed to the window's
// favourites drop target.
#include "drawing/window/DropTarget.h"
#include "drawing/window/WndDwg.h"
#include "guikit/GuiDropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace {

POINT ClientPoint(const QDropEvent& event)
{
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

void CRWndDwg::RegisterDropTarget()
{
    if (m_dropTarget)
        return;
    m_dropTarget = std::make_unique<CSbvDropTarget>(*this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void CRWndDwg::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropTarget && m_dropTarget->OnDragEnter(event->mimeData(), ClientPoint(*event)) == DROPEFFECT_COPY) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRWndDwg::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dropTarget && m_dropTarget->OnDragOver(ClientPoint(*event)) == DROPEFFECT_COPY) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRWndDwg::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_dropTarget)
        m_dropTarget->OnDragLeave();
    event->accept();
}

void CRWndDwg::dropEvent(QDropEvent* event)
{
    if (m_dropTarget && m_dropTarget->OnDropEx(ClientPoint(*event)) == DROPEFFECT_COPY) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
