// The rectangle tools of one gesture: multiple selection, the pattern and search area of a
// pattern search and the rectangle of a point symbol captured from the drawing.
#pragma once

#include "editing/tools/MsMgr.h"

class CSbvMsMgrPSrchVw;
class RMsMgrDoxEd;

// Where the pattern-search side takes the rectangles; it installs itself at start-up. Without
// one the rectangles are dropped.
class RPSrchRects {
public:
    virtual ~RPSrchRects();
    // Image pixels; drawing pixels.
    virtual void SetPatternRect(const RECT& imgRect) = 0;
    virtual void SetSearchRect(const RECT& dwgRect) = 0;
    // The hint "Drag Search Area Rectangle" shown for the tool until it closes it; the hint
    // calls ClearHint when it closes by itself.
    virtual void ShowSearchAreaHint(CSbvMsMgrPSrchVw& tool) = 0;
    virtual void CloseSearchAreaHint() = 0;
    // The window's notice that a rectangle is done: 1 the search area, 3 the pattern.
    virtual void OnRectDone(int code) = 0;
};
void SetPSrchRects(RPSrchRects* rects);
RPSrchRects* GetPSrchRects();

class CSbvMsMgrMultSelRect : public CSbvMsMgr {
public:
    explicit CSbvMsMgrMultSelRect(CSbvMsMgr& over);
    ~CSbvMsMgrMultSelRect() override;

    // The editor that gets the rectangle; at first the window's.
    void SetEditor(RMsMgrDoxEd* editor) { m_editor = editor; }

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    void ToggleFeedback() override;
    void DrawFeedback(QPainter& painter) const override;

protected:
    CSbvMsMgrMultSelRect(int type, CSbvMsMgr& over);
    // The presses of the pattern-search and point-symbol rectangles.
    int PressWithPan(int x, int y);
    int RightPressWithPan();
    // Ends the drag; the normalised rectangle from the start to (x, y), window pixels.
    RECT EndRect(int x, int y);

    RMsMgrDoxEd* m_editor = nullptr;
};

class CSbvMsMgrPSrchPat : public CSbvMsMgrMultSelRect {
public:
    explicit CSbvMsMgrPSrchPat(CSbvMsMgr& over);

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;

protected:
    CSbvMsMgrPSrchPat(int type, CSbvMsMgr& over);
    // The rectangle in image pixels when it has the minimum size, else none after the message.
    std::optional<RECT> ImgRectOfAtLeast(int x, int y, int minimum, const QString& message);
};

class CSbvMsMgrPtSymDrag : public CSbvMsMgrPSrchPat {
public:
    explicit CSbvMsMgrPtSymDrag(CSbvMsMgr& over);
    int OnLButtonUp(UINT flags, int x, int y) override;
};

class CSbvMsMgrPSrchVw : public CSbvMsMgrMultSelRect {
public:
    explicit CSbvMsMgrPSrchVw(CSbvMsMgr& over);
    ~CSbvMsMgrPSrchVw() override;

    // Width plus height (drawing pixels) the area must exceed; shows the hint when
    // "HintUse/PSrchVw" is on.
    void SetMinSize(int size);
    void ClearHint() { m_hint = false; }
    bool HasHint() const { return m_hint; }

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;

private:
    void CloseHint();

    int m_minSize = 0;
    bool m_hint = false;
};
