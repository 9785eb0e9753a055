// Drag and drop between elements: the root's drop target routes the system's drag events to
// the element that claimed the drag or to the one under the pointer; elements drag their text.
#pragma once

#include "guikit/GuiMsHndlr.h"

class CRGuiRoot;
class QMimeData;

// Drop effects.
enum : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4 };

// Actions of CRGui::OnDrop.
enum : int { DROP_ENTER = 0, DROP_OVER = 1, DROP_LEAVE = 2, DROP_LEFT_TARGET = 3, DROP_DROP = 4 };

class CRGuiDropTarget {
public:
    explicit CRGuiDropTarget(CRGuiRoot* root) : m_pRoot(root) {}

    // Drag enter (over = false) and drag over; the effect answered to the system.
    int OnDragOver(const QMimeData* data, int keyState, int x, int y, bool over);
    void OnDragLeave();
    int OnDrop(const QMimeData* data, int defaultEffect, int effects, int x, int y);
    // Called by an element from its OnDrop during drag enter or over.
    void SetTarget(int effect, CRGui* element);
    void Forget(CRGui* element) { if (m_pTarget == element) m_pTarget = nullptr; }

    std::int32_t m_nEffect = 0;
    std::int32_t m_nDefaultEffect = 0;
    std::int32_t m_nEffects = 0;
    std::int32_t m_nKeyState = 0;
    const QMimeData* m_pDataObject = nullptr;
    CRGui* m_pTarget = nullptr;
    CRGuiRoot* m_pRoot;

private:
    void Route(int action, int x, int y);
};

// Arms a drag of an element's text on a press: held still for 200 ms or moved by more than 4
// pixels it becomes a drag; a quick click stays a click.
class CRGuiMsHndlrDrgDrp : public CRGuiMsHndlr {
public:
    CRGuiMsHndlrDrgDrp(CRGui* element, int x, int y);
    int OnMouse(int type, int flags, int x, int y) override;

    CRGui* m_pElement;
    RECT m_rcStart;
};
