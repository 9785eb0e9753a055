// The document editor as a drawing window drives it: the window's editor hooks on one side,
// the editor's view of its window on the other.
#pragma once

#include "drawing/window/DwgWndHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/MsMgrDoxEd.h"
#include "foundation/ServiceSlot.h"

#include <memory>

class CDoxDragOut;
class CRWndDwgLt;
class CSbvExtInstMvRt;
class RExtMoveTool;
class CSbvDoxAnoHLnk;
class CSbvDoxEd;
struct RDoxDescVals;

// The measuring tool that a window's tool stack pushes for the window's editor, its removal
// and the editor's dialogs that live with the tools; installed with the tool stack.
// Without them the editor gets no points.
struct RDoxEdTrackerHooks {
    RSlot<RDoxEdTracker*(CRWndDwgLt& wnd, RMsMgrDoxEd& editor)> push{"RDoxEdTrackerHooks.push"};
    RSlot<void(CRWndDwgLt& wnd, RDoxEdTracker* tracker)> pop{"RDoxEdTrackerHooks.pop"};
    // The question before a multi-page measurement is deleted: -1 cancel, 0 the whole
    // measurement, 1 this page. Not set: this page.
    RSlot<int(QWidget* parent)> askDeleteMultiPage{"RDoxEdTrackerHooks.askDeleteMultiPage"};
    // The description dialog, modal; true on OK with the values taken back.
    RSlot<bool(RDoxDescVals& vals, QWidget* parent)> editDesc{"RDoxEdTrackerHooks.editDesc"};
    // The modeless hint that chooses a new drawing link's target from the window, with its
    // own copy of the link.
    RSlot<void(CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link)> openLinkHint{"RDoxEdTrackerHooks.openLinkHint"};
    // The list that picks one of the doxels under a click, opened at the screen point; none on
    // Cancel.
    RSlot<CSbvDox*(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen, QWidget* parent)>
        chooseDox{"RDoxEdTrackerHooks.chooseDox"};
    // The move/rotate tool of a layout extension over the window, its mouse tool pushed.
    RSlot<std::unique_ptr<RExtMoveTool>(CRWndDwgLt& wnd, CSbvExtInstMvRt& inst)> startExtMove{
        "RDoxEdTrackerHooks.startExtMove"};
};
RDoxEdTrackerHooks& GetDoxEdTrackerHooks();

class CSbvDwgDoxEd : public RDwgEditor, public RDoxEdHost, public RMsMgrDoxEd {
public:
    explicit CSbvDwgDoxEd(CRWndDwgLt& wnd);
    ~CSbvDwgDoxEd() override;

    CSbvDoxEd& GetEditor() const { return *m_editor; }

    // The window's side. The overlay is the sub-editor's (the measuring tool paints the
    // feedback); a sub-editor never refuses to finish.
    RDwgCmdState UpdateCmd(int command) override;
    void OnCmd(int command, int a = -1, int b = 0) override;
    void OnDwgChanged(CSorbelDwg* dwg) override;
    void OnViewChanged() override;
    bool FinishSubEditor() override;
    bool AgreeToClose() override;
    bool AgreeToLeaveDwg() override;
    bool EndTool() override;
    bool StartSearchArea() override;
    bool DeleteSelection() override;
    void OnDoxDeleted(const QString& doxId) override;
    void OnDoxReloaded(const QString& doxId) override;
    int SelectDox(const QString& doxId) override;
    void SetModifierKey(bool down) override;
    void OnKillFocus(QWidget* gainer) override;
    // The measurement under edit, for the window and the snap managers alike.
    CSbvDoxTko* GetEditTko() const override;
    void DrawOverlay(QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) override;

    // The editor's side.
    CSorbelDwg* GetDwg() const override;
    const RDoxViewMap* GetViewMap() const override;
    void InvalidateDox(const CSbvDox* dox, int flags) override;
    void InvalidateDwgRect(const RECT& rect) override;
    void InvalidateAll() override;
    QWidget* GetOwner() const override;
    bool IsFullWindow() const override;
    RDoxEdTracker* PushTracker(CSbvDoxEd& editor) override;
    void PopTracker(RDoxEdTracker* tracker) override;
    void PostCommand(int command) override;
    void ShowInWorksheet() override;
    void ShowInMeasList() override;
    void OpenScaleDlg(UINT command) override;
    std::unique_ptr<RExtMoveTool> StartExtMoveTool(CSbvExtInstMvRt& inst) override;
    bool ShowsLegend() const override;
    bool HitLegend(POINT dwg, POINT& pos, POINT& corner) const override;
    void MoveLegend(int dx, int dy) override;
    bool OnLegendMenu(POINT screen) override;
    void DragOut(std::unique_ptr<QMimeData> data, const RECT& startDwg, std::function<void(bool)> done) override;
    bool GotoDox(const QString& dwgId, const QString& doxId) override;
    int TopToolType() const override;
    bool SetCrosshairWanted(bool wanted) override;
    POINT WndToScreen(POINT wnd) const override;
    POINT ScreenToWnd(POINT screen) const override;
    void ToggleCrosshair() override;
    int TrackMenu(QMenu& menu, POINT screen) override;
    CSbvDox* ChooseDox(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen) override;
    bool EditDesc(RDoxDescVals& vals) override;
    void OpenLinkHint(const CSbvDoxAnoHLnk& link) override;

    // The measuring tool's side.
    int GetCurTool() const override;
    void SelectInRect(const RECT& dwgRect) override;
    bool OnLButtonDown(POINT dwg, int& result) override;
    int OnDrag(POINT dwg) override;
    int OnLButtonUp(POINT dwg) override;
    int AddPoints(const std::vector<POINT>& dwg) override;
    void OnContextMenu(POINT screen) override;
    int GetSnapMode() const override;
    COLORREF GetRubberColor(COLORREF toolColor) const override;
    bool IsPolarActive() const override;
    bool IsCtrlDown() const override;
    void GetAngSnap(int flags[5]) const override;
    bool GetRBand() const override;
    int GetSnapTol() const override;
    bool GetMultiPtSnapRev() const override;
    CSorbelImgPdf* GetPdfImage() const override;
    const CSbvDoxAnoDim* GetEditDim() const override;

private:
    CRWndDwgLt& m_wnd;
    std::unique_ptr<CSbvDoxEd> m_editor;
    // The press that may drag doxels out; it goes before the editor it reports to.
    std::unique_ptr<CDoxDragOut> m_dragOut;
};

// Lets the drawing windows make their editors from now on.
void InstallDoxEdWndHooks();
