// The drawing window's mouse-tool stack: the editing tools' side of the window's hook table.
// It keeps the tools of one window and answers what they ask of it.
#pragma once

#include "drawing/window/DwgWndHooks.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/MsMgrWnd.h"

#include <map>

class CRWndDwgLt;

class CSbvWndToolStack : public RDwgToolStack, public RMsMgrWnd {
public:
    explicit CSbvWndToolStack(CRWndDwgLt& wnd);
    ~CSbvWndToolStack() override;

    // RDwgToolStack: what the window drives.
    void Dispatch(int event, int keys, int x, int y) override;
    bool Push(int type) override;
    void Pop() override;
    int TopType() const override;
    QCursor TopCursor() const override;
    bool IsFeedbackShown() const override;
    void HideFeedback() override;
    void PaintFeedback(QPainter& dc) override;

    RMsMgrStack& GetStack() { return m_stack; }

    // RMsMgrWnd: what the tools ask.
    QWidget* GetWidget() override;
    CRDwgVwMgr& GetViewMgr() override;
    RDwgScrollBars* GetScrollBars() override { return nullptr; }
    CSorbelDwg* GetDwg() override;
    RMsMgrDoxEd* GetDoxEd() override;
    RECT GetClientRect() const override;
    POINT ClientToScreen(POINT point) const override;
    Qt::MouseButtons GetMouseButtons() const override;
    void SetCapture(bool take) override;
    void SetMouseCursor(const QCursor& cursor) override;
    void UpdateFeedback() override;
    void UpdateFeedbackIn(const QRect& area) override;
    void UpdateScroll() override;
    void InvalidateAll() override;
    int OnDblClkHit(int x, int y) override;
    void StartTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    void PostMsg(int message, int arg) override;
    void SetDlgOpen(bool set, int bits) override;
    // The program's magnifier over this window.
    void ShowMagnifier(CSbvMsMgrX& tool) override;
    void MoveMagnifier(POINT wnd, POINT img) override;
    void HideMagnifier() override;
    std::optional<POINT> MagnifierWndToImg(POINT wnd) const override;
    std::optional<RECT> GetMagnifierRect() const override;

private:
    CRWndDwgLt& m_wnd;
    RMsMgrStack m_stack;
    // Set while this window's tool shows the magnifier.
    bool m_magnifier = false;
    // The window's timer ids of the tools' timers.
    std::map<int, int> m_timers;
};

// Installs the tool stack in the drawing windows' hook table.
void InstallWndToolStack();
