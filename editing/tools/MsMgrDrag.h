// The pan tool, which scrolls the view while a button is held, and the zoom rectangle.
#pragma once

#include "editing/tools/MsMgr.h"

class CSbvMsMgrDragWnd : public CSbvMsMgr {
public:
    explicit CSbvMsMgrDragWnd(CSbvMsMgr& over);

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnRButtonDown(UINT flags, int x, int y) override;
    int OnMButtonDown(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnRButtonUp(UINT flags, int x, int y) override;
    int OnMButtonUp(UINT flags, int x, int y) override;

    // Scrolls by the image pixels between the last panned point and the current one.
    void Pan();

private:
    int EndPan(int x, int y);
};

class CSbvMsMgrZoomRect : public CSbvMsMgr {
public:
    explicit CSbvMsMgrZoomRect(CSbvMsMgr& over);
    ~CSbvMsMgrZoomRect() override;

    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    void ToggleFeedback() override;
    void DrawFeedback(QPainter& painter) const override;

    // The outline shown while dragging to the current point: grown to the client aspect and
    // kept against the start on the side the mouse went to.
    RECT GetFeedbackRect() const;

private:
    // The open-dialog bit of a rectangle mode, held from the press to the release.
    void HoldRectMode(bool hold);

    RECT m_client;
    bool m_holdsRectMode = false;
};
