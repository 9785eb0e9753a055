// The move/rotate tool of a layout extension (grid, joist, roll) over a drawing window: a bar of
// four buttons (move, rotate, cancel, OK) over the measurement, a drag that moves the layout's
// base or turns it (Shift snaps to 7.5 degrees), and the copy it edits, which OK puts in place.
// A joist layout's tool also opens the joist edit menu on a right click.
#pragma once

#include "editing/tools/MsMgrXPick.h"
#include "model/extensions/SbvExtInst.h"

#include <memory>

class CRWndDwgLt;
class CSbvMsMgrXExtMove;

class CSbvExtMvMgr : public RExtMoveTool, public RExtMoveMgr {
public:
    enum Pressed : int { None = 0, CancelBtn = 1, OkBtn = 2, MoveBtn = 3, RotateBtn = 4 };

    // Pushes the window's mouse tool for itself.
    CSbvExtMvMgr(CSbvExtInstMvRt& inst, CRWndDwgLt& wnd);
    ~CSbvExtMvMgr() override;

    // The instance's side.
    const CSbvExtInst* GetCopy() const override { return m_copy.get(); }
    std::unique_ptr<CSbvExtInst> TakeCopy() override { return std::move(m_copy); }
    void RedrawArea() override;
    RExtMoveView GetView() const override;
    bool GetMarkRect(const RDoxViewMap& view, RECT& rect) const override;

    // The mouse tool's side (drawing pixels).
    bool OnLButtonDown(POINT dwg, int& result, int& noMagnifier) override;
    bool OnLButtonUp(POINT dwg, int& result) override;
    bool OnMouseMove(POINT dwg, int& result) override;
    bool OnRButtonDown(POINT dwg, int& result) override;
    bool OnRButtonUp(POINT dwg, int& result) override;
    void Cancel() override;
    bool GetTipText(QString& text) const override;

    int GetPressed() const { return m_pressed; }
    bool IsRotateMode() const { return m_rotate != 0; }
    bool IsDragging() const { return m_dragging != 0; }

protected:
    CSbvExtInst* EditedCopy() const { return m_copy.get(); }
    CRWndDwgLt& Wnd() const { return m_wnd; }

private:
    void Layout();
    // The button under the window point (a Pressed value), None elsewhere.
    int HitButton(POINT wnd) const;
    void Drag(POINT dwg);
    // The instance's angles are the drawing's; the view adds its page rotation.
    double ToView(double degrees) const;
    double FromView(double degrees) const;
    CSbvExtInstMvRt* Copy() const;

    CSbvExtInstMvRt& m_inst;
    CRWndDwgLt& m_wnd;
    CSbvMsMgrXExtMove* m_tool = nullptr;
    std::unique_ptr<CSbvExtInst> m_copy;
    int m_pressed = None;
    int m_rotate = 0;
    int m_dragging = 0;
    double m_startAngle = 0.0;
    POINT m_startBase{};
    POINT m_lastPt{};
    POINT m_centre{};
    POINT m_curPt{};
    POINT m_prevPt{};
    RECT m_buttons[4]{};
    RECT m_bar{};
};

// The joist layout's tool: a right-button release the rotate button does not take opens the
// joist edit menu (insert, clone, move, delete, un-delete) at the point on the copy.
class CSbvExtMvMgrJoist : public CSbvExtMvMgr {
public:
    using CSbvExtMvMgr::CSbvExtMvMgr;

    bool OnRButtonUp(POINT dwg, int& result) override;
};
