// A plain widget with a tool stack over a blank drawing, for driving the mouse tools with real
// mouse events: it records what the tools ask of their window and paints their feedback.
#pragma once

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/MsMgrWnd.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <map>
#include <utility>
#include <vector>

namespace tooltest {

class RTestWnd : public QWidget, public RMsMgrWnd {
public:
    // A blank page of width × height pixels, shown in a client area of cx × cy.
    RTestWnd(int width = 2000, int height = 1600, int cx = 800, int cy = 600);
    // The first page of a drawing file.
    RTestWnd(const QString& path, int cx, int cy);
    ~RTestWnd() override;

    QWidget* GetWidget() override { return this; }
    CRDwgVwMgr& GetViewMgr() override { return view; }
    RDwgScrollBars* GetScrollBars() override { return nullptr; }
    CSorbelDwg* GetDwg() override { return &dwg; }
    RMsMgrDoxEd* GetDoxEd() override { return editor; }
    RECT GetClientRect() const override { return {0, 0, width(), height()}; }
    POINT ClientToScreen(POINT point) const override;
    Qt::MouseButtons GetMouseButtons() const override;
    void SetCapture(bool take) override { captured = take; }
    void SetMouseCursor(const QCursor& c) override { cursor = c.shape(); }
    void UpdateFeedback() override { ++feedbackUpdates; }
    void UpdateFeedbackIn(const QRect& area) override
    {
        ++feedbackUpdates;
        feedbackAreas.push_back(area);
    }
    void UpdateScroll() override { ++scrollUpdates; }
    void InvalidateAll() override { ++invalidations; }
    int OnDblClkHit(int x, int y) override;
    void StartTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void KillTimer(int id) override { timers.erase(id); }
    void PostMsg(int message, int arg) override { posted.emplace_back(message, arg); }
    void SetDlgOpen(bool set, int bits) override { dlgMask = set ? (dlgMask | bits) : (dlgMask & ~bits); }
    void ShowMagnifier(CSbvMsMgrX&) override { magnifier = true; }
    void MoveMagnifier(POINT, POINT) override { ++magnifierMoves; }
    void HideMagnifier() override { magnifier = false; }
    std::optional<POINT> MagnifierWndToImg(POINT) const override { return std::nullopt; }
    std::optional<RECT> GetMagnifierRect() const override
    {
        return magnifier ? std::optional<RECT>(magnifierRect) : std::nullopt;
    }

    // Zooms so that one window pixel shows ratio image pixels, top-left at the origin.
    void SetZoom(double ratio);
    // The drawing with the tools' feedback painted over white, as the window shows it.
    QImage Render();

    CSorbelDwg dwg;
    CRDwgVwMgr view;
    RMsMgrStack stack;
    RMsMgrDoxEd* editor = nullptr;
    bool captured = false;
    Qt::CursorShape cursor = Qt::BlankCursor;
    int feedbackUpdates = 0;
    std::vector<QRect> feedbackAreas;
    int scrollUpdates = 0;
    int invalidations = 0;
    int dlgMask = 0;
    bool magnifier = false;
    int magnifierMoves = 0;
    RECT magnifierRect{0, 0, 125, 125};
    std::map<int, int> timers;
    std::vector<std::pair<int, int>> posted;
    std::vector<POINT> dblClicks;
    int dblClkResult = 2;
    // Releases that never reach the tools (the mouse was taken away).
    bool dropReleases = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Sends a mouse event with the buttons held as Qt would report them.
void Press(QWidget* w, Qt::MouseButton button, QPoint at);
void Release(QWidget* w, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods = {});
void Move(QWidget* w, QPoint at);

}  // namespace tooltest
