// The measuring and editing tool of the document editor: it snaps each point, hands presses,
// drags and releases to the editor in drawing pixels and opens the editor's context menu on a
// right click. It is the snap managers' and feedback drawers' host.
#pragma once

#include "editing/editor/DoxEdHost.h"
#include "editing/snap/SnapHost.h"
#include "editing/tools/MsMgrX.h"

#include <memory>

class CSbvSnapDraw;
class CSbvSnapDrawItems;
class CSbvSnapDrawPts;
class CSbvSnapMgr;
class RMsMgrDoxEd;

class CSbvMsMgrXDoxEd : public CSbvMsMgrX, public RSnapHost, public RDoxEdTracker {
public:
    explicit CSbvMsMgrXDoxEd(CSbvMsMgr& over);
    ~CSbvMsMgrXDoxEd() override;

    void SetEditor(RMsMgrDoxEd* editor) { m_editor = editor; }
    RMsMgrDoxEd* GetEditor() const { return m_editor; }
    // Moves smaller than this (|dx| + |dy| in drawing pixels) do not start the drag, and the
    // release of a drag that never started lands at the press; cleared at every left release.
    void SetDragThreshold(int pixels) override { m_dragThreshold = pixels; }
    // Cleared at every left release too.
    void SetNoMagnifier(bool flag) override { CSbvMsMgrX::SetNoMagnifier(flag); }

    // Follows the editor's snap mode: the manager is made, replaced or dropped.
    void UpdateSnapMgr();
    // The window point moved by the snap manager; press is true for a button press.
    POINT SnapPoint(POINT wnd, bool press);
    const CSbvSnapMgr* GetSnapMgr() const { return m_snap.get(); }
    const CSbvSnapDraw* GetDrawer() const { return m_drawer.get(); }

    // For the editor.
    void ResetTracking() override;
    std::unique_ptr<CSbvSnapDrawPts> MakeDrawer(int kind, bool moving) override;
    std::unique_ptr<CSbvSnapDrawItems> MakeItemDrawer() override;
    void SetDrawer(std::unique_ptr<CSbvSnapDraw> drawer) override;
    void SetKeepFeedback(bool flag) override;
    void SetAnchor(int x, int y) override;
    bool GetAnchor(POINT& out) const;
    void ClearAnchor() override { m_anchorSet = 0; }
    void SetCursorSlot(int slot) override;
    POINT GetCursorDwg() const override;
    void QueueTool(int type) override { QueueMsMgr(type); }
    void SetSnapAlternate(int flag) override;
    // A line rubber band from the point (drawing pixels), kept while "DwgView/RBand" is on.
    void ShowRubberFrom(POINT dwg) override;

    bool KeepFeedback() const override;
    void DrawTracking(QPainter& painter, const CRDwgVwMap& view, int lengthMode, const RECT* clip) override;
    COLORREF GetTrackPen(int& width) override;

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnRButtonUp(UINT flags, int x, int y) override;

    // What the snap managers and drawers read.
    const RDoxViewMap* GetViewMap() const override;
    std::optional<POINT> GetAnchorPt() const override;
    POINT GetCurPt() const override { return CSbvMsMgr::GetCurPt(); }
    POINT GetDragStart() const override { return CSbvMsMgr::GetDragStart(); }
    bool IsDragging() const override { return CSbvMsMgr::IsDragging(); }
    int GetTrackPenWidth() const override { return m_penWidth; }
    COLORREF GetTrackPenColor() const override { return m_penColor; }
    bool IsPolarActive() const override;
    bool IsCtrlDown() const override;
    void GetAngSnap(int flags[5]) const override;
    bool GetRBand() const override;
    int GetSnapTol() const override;
    bool GetMultiPtSnapRev() const override;
    CSorbelImgPdf* GetPdfImage() const override;
    const CSbvDoxTko* GetEditTko() const override;
    const CSbvDoxAnoDim* GetEditDim() const override;

private:
    // The image position in drawing pixels.
    POINT PosInDwg() const;
    void RedrawIfTracking();

    int m_dragThreshold = 0;
    int m_penWidth = 1;
    int m_thresholdPassed = 0;
    int m_anchorSet = 0;
    int m_contextPending = 0;
    int m_anchorX = 0;
    int m_anchorY = 0;
    COLORREF m_penColor = 0;
    RMsMgrDoxEd* m_editor = nullptr;
    std::unique_ptr<CSbvSnapDraw> m_drawer;
    std::unique_ptr<CSbvSnapMgr> m_snap;
};
