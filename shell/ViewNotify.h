// The change broadcast: each frame's notification object (the open-dialog mask and the doxel
// display filter), kept in one chain whose newest object all functions use, and the functions
// that tell the command panes and the other windows what changed.
#pragma once

#include "drawing/window/DwgWndHooks.h"
#include "foundation/ServiceSlot.h"
#include "model/projects/SbvDwgTag.h"
#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

#include <memory>

class CSbvBchPrtMgr;
class CSbvDox;
class CSbvMPTko;
class RCmdUI;
class CSorbelDwg;
class QWidget;

// The companion windows of the active drawing window that other subsystems own: the quantity
// worksheet window and the measurement list. The slots wait for those windows; an empty one
// stands for a window that does not exist.
struct RViewCompanions {
    // The worksheet window: whether it shows, whether it may be left, and what it is told.
    RSlot<bool()> itemTreeShown{"RViewCompanions.itemTreeShown"};
    RSlot<bool()> itemTreeCanLeave{"RViewCompanions.itemTreeCanLeave"};
    RSlot<void()> itemTreeRebuild{"RViewCompanions.itemTreeRebuild"};
    // Another window took the focus object: the worksheet leaves its audit mode.
    RSlot<void()> itemTreeAuditOff{"RViewCompanions.itemTreeAuditOff"};
    RSlot<void(const QString& doxId)> itemTreeRefreshDox{"RViewCompanions.itemTreeRefreshDox"};
    RSlot<void(const QString& doxId)> itemTreeRemoveDox{"RViewCompanions.itemTreeRemoveDox"};
    // The assignment row under the item's row (row < 0: the window finds it by the item's ID).
    RSlot<void(const QString& itemId, const QString& doxId, int row)> itemTreeAddAsn{"RViewCompanions.itemTreeAddAsn"};
    RSlot<void(const QString& itemId, const QString& doxId)> itemTreeRemoveAsn{"RViewCompanions.itemTreeRemoveAsn"};
    // The measurement list.
    RSlot<void(const QString& doxId)> doxListSelect{"RViewCompanions.doxListSelect"};
    RSlot<void(const QString& doxId)> doxListAdd{"RViewCompanions.doxListAdd"};
    RSlot<void(const QString& doxId)> doxListRefresh{"RViewCompanions.doxListRefresh"};
    RSlot<void(const QString& doxId)> doxListRemove{"RViewCompanions.doxListRemove"};
};

RViewCompanions& GetViewCompanions();

// The mask bits are the drawing windows' (RDlgMaskBits).
class CSbvViewNotify : public RDlgMaskBits {
public:
    // The change events of NotifyCtrlPanels.
    enum Event : int {
        DwgRecsChanged = 0,
        PageChanged = 1,
        Rotated = 2,
        CurDwgRecChanged = 3,
        DoxListChanged = 4,
        DoxChanged = 5,
        ItemsChanged = 6,
        DoxSetChanged = 7,
        LabelsChanged = 8,
        ScalesChanged = 9,
        TracesChanged = 10,
        BrkdnChanged = 11,
        FilterChanged = 12,
        Deactivated = 13,
        AllReloaded = 14,
    };

    // Puts the object at the head of the chain; the destructor takes it out again.
    CSbvViewNotify();
    ~CSbvViewNotify();
    CSbvViewNotify(const CSbvViewNotify&) = delete;
    CSbvViewNotify& operator=(const CSbvViewNotify&) = delete;

    // The newest frame's object; null when no frame exists.
    static CSbvViewNotify* GetHead();

    void SetDlgOpen(bool set, WORD bits);
    WORD GetDlgMask() const { return m_dlgMask; }
    bool NoDlgOpen() const { return m_dlgMask == 0; }
    bool CanEdit() const { return (m_dlgMask & 0xB5) == 0; }
    bool CanPick() const { return (m_dlgMask & 0x85) == 0; }
    bool NoRectMode() const { return (m_dlgMask & RectMode) == 0; }
    // The frame commands' test: a running or shown pattern search does not block.
    bool NoBlockingDlg() const { return (m_dlgMask & 0xFFE7) == 0; }

    // The doxel display filter in force (kinds 1 issue, 2 layers, 3 one doxel, 4 worksheet
    // item, 5 share-import view); kept across drawings until changed.
    void SetDoxFilter(int kind, const QString& text);
    // The drawing applies the kept kind and text (its doxels were reloaded); nothing without a
    // frame.
    static void ApplyDoxFilter(CSorbelDwg& dwg);
    // The focus object: the filter of that kind and text, applied to the open drawing at once;
    // kinds 3 and 4 end the issue list's audit mode, kind 1 the worksheet's.
    static void SetFocusObj(int kind, const QString& text);
    int GetFilterKind() const { return m_filterKind; }
    const QString& GetFilterText() const { return m_filterText; }

    // The measurement goes to the command manager's current item when automatic assignment
    // allows it; true when the assignment was stored.
    static bool AssignDoxToCurItem(const QString& doxId);
    // The drawing's measurements changed: event 4 when its assignment count changed (always
    // without a command manager), then the open drawing's trace legend is built again.
    static void OnDoxListChanged(const QString& dwgId);
    // The doxel's rows were deleted (a multi-page measurement: its whole group); the object is
    // not freed. A doxel of the open drawing itself was taken off by the editor that deleted it.
    static void OnDoxDeleted(const CSbvDox& dox);
    // The open drawing is announced again (command 33288): the command manager's current
    // record takes its description, then event 0.
    static void RefreshCurDwg();

    // Batch printing (ViewNotifyBchPrt.cpp): the manager, made by the first command that needs
    // it (null without create until then).
    CSbvBchPrtMgr* GetBchPrtMgr(bool create);
    // The frame goes: the job being printed stops and its worker is waited for.
    void EndBchPrt();
    // The drawings the next "Add Drawings via List" offers in place of the project's.
    void SetBchPrtSel(std::unique_ptr<CSbvDwgTagArray> dwgs) { m_bchPrtSel = std::move(dwgs); }
    // Commands 33294 to 33310 and their state.
    BOOL OnBchPrtCmd(UINT id, int code, RCmdUI* ui);

private:
    int m_filterKind = 2;
    QString m_filterText;
    WORD m_dlgMask = 0;
    CSbvViewNotify* m_next = nullptr;
    CSbvViewNotify* m_prev = nullptr;
    std::unique_ptr<CSbvBchPrtMgr> m_bchPrt;
    std::unique_ptr<CSbvDwgTagArray> m_bchPrtSel;
};

// The predicates on the head's mask; without a frame the mask counts as 0.
bool ViewNoDlgOpen();
bool ViewCanEdit();
bool ViewNoBlockingDlg();

// Gates before a frame command: the drawing window's current tool, the worksheet window;
// true without them.
bool CanLeaveDwgTool();
bool CanLeaveItemTree();
// The command manager's open project; false without one.
bool GetCurProjIdText(QString& out);

// Pane fan-out, to the control panels of panes 0 to 3 that exist; nothing without a frame.
void NotifyCtrlPanels(int event);
void NotifyPanesViewMoved(int value);
// A message 1135 of the drawing window (a code and the object it concerns) for the panels.
void NotifyPanesDwgMsg(int value, void* object);
void PanesIdle(int count);
// Makes a visible pane show the pattern-search panel; true when a pane had to change.
bool ShowPSrchPane();

// A measurement changed: with recompute the worksheet items it is assigned to are computed
// again; the open drawing (unless the main window itself made the change) reads it again from
// the project database and the panes hear of it.
// An origin is the top-level window that made the change; the main frame stands for the main
// drawing window, which then needs no reload.
void NotifyDoxChanged(const QWidget* origin, const QString& doxId, bool recompute);
// The pages of a multi-page measurement changed: its root as a changed measurement, with the
// origin passed on only when the group was edited on the root's page.
void NotifyDoxGroupChanged(const QWidget* origin, const CSbvMPTko& group);
// A doxel was stored as a new row; otherId names its multi-page root (empty: none).
void NotifyDoxAdded(const QWidget* origin, const QString& doxId, const QString& otherId, bool addToList,
                    const QString& dwgId);
// A doxel's rows were deleted; a member other than its root reaches the drawing only.
void NotifyDoxDeleted(const QString& doxId, const QString& rootId, const QString& dwgId, bool itemTreeToo,
                      bool assignable);
// A doxel was replaced (otherId: its group's root); the windows that show it take it again.
void NotifyDoxIdChanged(const QString& doxId, const QString& otherId, const QString& dwgId, bool worksheetToo,
                        bool listToo);
void NotifyDoxUpdated(const CSbvDox& dox);
// The set of doxels the drawing shows changed: event 7.
void NotifyDoxSetChanged();
void NotifyItemsChanged();
void NotifyTracesChanged();
void NotifyFilterChanged();
void NotifyScalesChanged();
void NotifyLabelsChanged();
void NotifyPageChanged();
void NotifyRotated();
void NotifyCurDwgRecChanged();
void NotifyDoxValueChanged();
void NotifyBrkdnChanged();
void NotifyDeactivated();
// The command manager opened or closed a project: everyone that follows the project switches.
void OnProjectChanged(const QString& projId);
// An issue was imported: the worksheet window is rebuilt when asked, the issue list takes it.
void OnIssuesImported(const QString& projId, const QString& issueId, bool rebuild);
// Closing the frame: the command manager leaves the project.
void LeaveForClose();

// Recomputing worksheet items: only while the worksheet window shows, or when the project of
// the (first) ID has no full recalculation pending.
void RecalcItemsForDoxes(const QStringList& itemIds);
void RecalcItem(const QString& itemId);
void RecalcProjItems(const QString& projId);

// Assigns the measurement to the worksheet item (unit: the unit id shown, negative for none;
// row: the item's worksheet row, negative to find it by ID). Refusals and failures are shown
// and leave the database as it was; true when the assignment was stored.
bool AssignDox(const QString& doxId, const QString& itemId, int unit, int row);
// Removes the assignment (silently when it is gone already) and recomputes the item.
void UnassignDox(const QString& doxId, const QString& itemId);
