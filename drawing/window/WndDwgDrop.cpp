// The main drawing window and the favourites: the system's drag events handed to the window's
// drop target, and the favourite a double click chose.
#include "drawing/window/DropTarget.h"
#include "drawing/window/WndDwg.h"
#include "foundation/Scale.h"
#include "guikit/GuiDropTarget.h"
#include "model/doxels/SbvFav.h"
#include "standards/dialogs/DlgScaleDetEdit.h"
#include "standards/dialogs/StdScaleStoreDB.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace {

// The enter and move events derive from QDropEvent, so one helper serves all three handlers.
POINT ClientPoint(const QDropEvent& event)
{
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

// Later calls keep the existing target. The viewport must accept drops as well, because it covers
// the drawing area and the scroll area passes its drag events on to the handlers below.
void CRWndDwg::RegisterDropTarget()
{
    if (m_dropTarget)
        return;
    m_dropTarget = std::make_unique<CSbvDropTarget>(*this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// Only the enter event hands over the dragged data; the later calls pass just a point. The action
// is forced to copy whatever the source proposed.
void CRWndDwg::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropTarget && m_dropTarget->OnDragEnter(event->mimeData(), ClientPoint(*event)) == DROPEFFECT_COPY) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The target is asked again at each move, so the answer may change with the position.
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

// An unset hook counts as no favourite. The hook is called before the drawing and type are
// checked, so a favourite is taken even when it is then not placed.
void CRWndDwg::PlacePendingFav()
{
    const auto& take = GetDwgDropHooks().takePendingFav;
    const CSbvFav* fav = take ? take() : nullptr;
    if (!fav || !GetDwg() || fav->GetType() != CSbvFav::TypeDetScale)
        return;
    // Made on first need and kept by the window, which owns it; the editor gets only a plain
    // pointer.
    if (!m_scaleStore)
        m_scaleStore = std::make_unique<CStdScaleStoreDB>();
    const std::unique_ptr<CRScaleDet> det = fav->CreateDetScale();
    // The editor lives with the window's parent, as the detail scale list's editors do.
    auto* editor = new CDlgScaleDetEdit(parentWidget() ? parentWidget() : this, nullptr, this, m_scaleStore.get());
    // The detail is a temporary owned by this function and is handed over before the editor is
    // created, so that it opens already filled in.
    editor->SetFromDetail(*det);
    editor->Create();
}
