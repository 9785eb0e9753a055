// The main drawing window's drop target: favourites dragged from the control panel's list are
// shown as an outline at the window's zoom while over the window and dropped as a detail scale
// of the page or as new doxels of the drawing and its project.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRDragGhost;
class CRScaleDet;
class CRWndDwg;
class CSbvDox;
class CSbvFav;
class QMimeData;
class QWidget;

// What the drop and the placing of a chosen favourite need of the favourites list and the
// document editor, installed by the program's composition root.
struct RDwgDropHooks {
    // The favourite of the dragging list's row that the "RGuiLRowFavorite" text names (owned
    // by the list); null when the list has none.
    RSlot<const CSbvFav*(const QString& text)> findDraggedFav{"RDwgDropHooks.findDraggedFav"};
    // The editor's check that the page has a usable scale before measurements are placed; it
    // may ask the user. Not set: the page must have a scale that is set.
    RSlot<bool(CRWndDwg& wnd)> checkPageScale{"RDwgDropHooks.checkPageScale"};
    // A doxel stored for the drawing: announced to the other windows (the origin is the window
    // that shows it already), assigned to the current worksheet item in automatic-assignment
    // mode (true when it was), and the set of shown doxels changed.
    RSlot<void(QWidget* origin, const QString& id, bool isTko, const QString& dwgId)>
        doxAdded{"RDwgDropHooks.doxAdded"};
    RSlot<bool(const QString& id)> autoAssign{"RDwgDropHooks.autoAssign"};
    RSlot<void()> doxSetChanged{"RDwgDropHooks.doxSetChanged"};
    // The favourite a double click in the list chose for placing (command 33319), taken from
    // the list; null when none waits.
    RSlot<const CSbvFav*()> takePendingFav{"RDwgDropHooks.takePendingFav"};
};

void SetDwgDropHooks(RDwgDropHooks hooks);
RDwgDropHooks& GetDwgDropHooks();

class CSbvDropTarget {
public:
    explicit CSbvDropTarget(CRWndDwg& wnd);
    ~CSbvDropTarget();
    CSbvDropTarget(const CSbvDropTarget&) = delete;
    CSbvDropTarget& operator=(const CSbvDropTarget&) = delete;

    // Client points. The effects are DROPEFFECT_COPY or DROPEFFECT_NONE. The row text means
    // something only while the favourites list runs its own drag: the list's finder answers
    // nothing otherwise.
    int OnDragEnter(const QMimeData* data, POINT point);
    int OnDragOver(POINT point);
    void OnDragLeave();
    int OnDropEx(POINT point);
    // Frees the ghost and everything built for the drop.
    void Reset();

    const CRDragGhost* GetGhost() const { return m_ghost.get(); }
    const CSbvFav* GetFav() const { return m_fav; }
    const std::vector<std::unique_ptr<CSbvDox>>& GetPendingDoxs() const { return m_doxs; }

private:
    void BuildGhost();
    int DropDetScale(POINT point);
    int DropDoxs(POINT point);

    POINT m_dragPt{};
    const CSbvFav* m_fav = nullptr;  // owned by the favourites list
    CRWndDwg& m_wnd;
    std::unique_ptr<CRDragGhost> m_ghost;
    std::unique_ptr<CRScaleDet> m_detScale;
    std::vector<std::unique_ptr<CSbvDox>> m_doxs;
};
