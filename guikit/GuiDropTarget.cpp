// Drag and drop: routing of the system's drag events to elements, text drags from elements,
// and the handler that turns a held press into a drag.
#include "guikit/GuiDropTarget.h"

#include "guikit/GuiRoot.h"

#include <QDrag>
#include <QMimeData>

// Offers a system drag to elements and collects their answer, and starts text drags from elements.
// The drag's data, keys and effects sit in members just for the length of one event, where an
// element's OnDrop can read them and answer through SetTarget. Route tries the element that
// claimed the previous event first, then the root. CRGuiMsHndlrDrgDrp decides whether a press
// becomes a drag and then runs StartDragText, which blocks until the drop.
int CRGuiDropTarget::OnDragOver(const QMimeData* data, int keyState, int x, int y, bool over)
{
    m_nKeyState = keyState;
    m_pDataObject = data;
    m_nEffect = DROPEFFECT_NONE;
    Route(over ? DROP_OVER : DROP_ENTER, x, y);
    const int effect = m_nEffect;
    m_nKeyState = 0;
    m_pDataObject = nullptr;
    return effect;
}

void CRGuiDropTarget::OnDragLeave()
{
    m_nEffect = DROPEFFECT_NONE;
    // There is no pointer position, so 0, 0 is passed; a claiming element elsewhere gets
    // DROP_LEFT_TARGET before the root gets DROP_LEAVE.
    Route(DROP_LEAVE, 0, 0);
}

int CRGuiDropTarget::OnDrop(const QMimeData* data, int defaultEffect, int effects, int x, int y)
{
    m_nDefaultEffect = defaultEffect;
    m_nEffects = effects;
    m_pDataObject = data;
    m_nEffect = DROPEFFECT_NONE;
    m_nKeyState = 0;
    Route(DROP_DROP, x, y);
    const int effect = m_nEffect;
    m_nDefaultEffect = 0;
    m_nEffects = 0;
    m_nKeyState = 0;
    m_pDataObject = nullptr;
    return effect;
}

void CRGuiDropTarget::SetTarget(int effect, CRGui* element)
{
    m_nEffect = effect;
    m_pTarget = element;
}

void CRGuiDropTarget::Route(int action, int x, int y)
{
    if (CRGui* last = m_pTarget) {
        // A claim lasts for one event: it is cleared before the call, so the element must call
        // SetTarget again to keep it.
        m_pTarget = nullptr;
        if (last->GetRect().Contains(POINT{x, y})) {
            if (last->OnDrop(action, x, y))
                return;
        } else {
            last->OnDrop(DROP_LEFT_TARGET, x, y);
        }
    }
    m_pRoot->OnDrop(action, x, y);
}

int CRGui::StartDragText()
{
    const QString text = GetText(1);
    // Checked before the mime data is allocated, as nothing would own it yet.
    if (text.isEmpty() || !m_pRoot)
        return DROPEFFECT_NONE;
    auto* data = new QMimeData;
    data->setText(text);
    // The drag owns its data; the loop runs nested on this thread and may drop on this root.
    QDrag drag(m_pRoot);
    drag.setMimeData(data);
    const Qt::DropAction done = drag.exec(Qt::CopyAction, Qt::CopyAction);
    return done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

CRGuiMsHndlrDrgDrp::CRGuiMsHndlrDrgDrp(CRGui* element, int x, int y)
    : CRGuiMsHndlr(element->m_pRoot), m_pElement(element), m_rcStart{x - 4, y - 4, x + 4, y + 4}
{
    m_pRoot->SetTimer(200);
}

int CRGuiMsHndlrDrgDrp::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_MOVE && m_rcStart.Contains(POINT{x, y}))
        return Handled;
    // The timer stops before the drag starts, because the drag's nested loop could otherwise
    // deliver more ticks here.
    m_pRoot->KillTimer();
    if (type == RGM_MOVE || type == RGM_TIMER) {
        m_pElement->StartDragText();
        return HandledEnd;
    }
    // Anything else, such as the button's release, ends the wait and is passed on unhandled.
    return NotHandledEnd;
}
