// The change broadcast: each frame's notification object (the open-dialog mask and the doxel
// display filter), kept in one chain whose newest object all functions use, and the functions
// that tell the command panes and the other windows what changed.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

class CSbvViewNotify {
public:
    // Bits of the open-dialog mask: each modeless tool dialog or mouse mode holds its bit while
    // it runs.
    enum : WORD {
        DlgCmpAlign = 0x0001,
        DlgHLnkHint = 0x0002,
        DlgImgEnh = 0x0004,
        PSrchRunning = 0x0008,
        PSrchShown = 0x0010,
        DlgScaleList = 0x0020,
        DlgShare = 0x0040,
        RectMode = 0x0080,
        ExtMove = 0x0100,
        LineCrawl = 0x0200,
        PtSymCapture = 0x0400,
        DlgNotToScale = 0x0800,
        DlgRiser = 0x1000,
        DlgRename = 0x2000,
    };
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
    int GetFilterKind() const { return m_filterKind; }
    const QString& GetFilterText() const { return m_filterText; }

private:
    int m_filterKind = 2;
    QString m_filterText;
    WORD m_dlgMask = 0;
    CSbvViewNotify* m_next = nullptr;
    CSbvViewNotify* m_prev = nullptr;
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
void PanesIdle(int count);
// Makes a visible pane show the pattern-search panel; true when a pane had to change.
bool ShowPSrchPane();

// A measurement changed: with recompute the worksheet items it is assigned to are computed
// again; the open drawing (unless the main window itself made the change) reads it again from
// the project database and the panes hear of it.
void NotifyDoxChanged(const void* origin, const QString& doxId, bool recompute);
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
// Closing the frame: the command manager leaves the project.
void LeaveForClose();

// Recomputing worksheet items: only while the worksheet window shows, or when the project of
// the (first) ID has no full recalculation pending.
void RecalcItemsForDoxes(const QStringList& itemIds);
void RecalcItem(const QString& itemId);
void RecalcProjItems(const QString& projId);
