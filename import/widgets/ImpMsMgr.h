// The mouse modes of the import's page viewer: a small stack whose top gets each mouse
// message first. The default mode sits at the bottom for good; a drag mode and a
// zoom-rectangle mode come and go above it.
#pragma once

#include <QPoint>

#include <Qt>

#include <memory>
#include <optional>

class CVrnoImpImgWnd;
class QPainter;

// The mouse messages in the order the modes answer them.
enum RImpMsMsg : int {
    ImpMsLDblClk = 0, ImpMsLDown, ImpMsLUp, ImpMsMDblClk, ImpMsMDown, ImpMsMUp, ImpMsMove, ImpMsRDblClk, ImpMsRDown,
    ImpMsRUp
};

// What a mode did with a message.
enum RImpMsResult : int { ImpMsDone = 0, ImpMsRemove = 1, ImpMsPass = 2, ImpMsRemovePass = 3 };

// A mouse message as the modes see it: window point, the buttons held and the keys.
struct RImpMsEvent {
    QPoint at;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers keys;
};

class CVrnoImpMsMgr {
public:
    enum RKind : int { KindDefault = 0, KindDrag = 1, KindZoomRect = 2 };

    // normal: the cursor outside tracking; none asks the mode below.
    CVrnoImpMsMgr(RKind kind, CVrnoImpImgWnd& wnd, Qt::CursorShape tracking, std::optional<Qt::CursorShape> normal);
    virtual ~CVrnoImpMsMgr();
    CVrnoImpMsMgr(const CVrnoImpMsMgr&) = delete;
    CVrnoImpMsMgr& operator=(const CVrnoImpMsMgr&) = delete;

    RKind Kind() const { return m_kind; }
    bool IsTracking() const { return m_tracking; }
    // The tracking cursor while tracking, else the normal one, else the one of the mode below.
    Qt::CursorShape GetCursor() const;
    // Runs the operation of the message.
    int Handle(int msg, const RImpMsEvent& ev);
    // The feedback of a tracking mode, painted over the page.
    virtual void DrawTrack(QPainter& dc) const {}

    // The stack: each mode owns the one below it.
    CVrnoImpMsMgr* Next() const { return m_next.get(); }
    std::unique_ptr<CVrnoImpMsMgr> m_next;
    // A mode to push on top once the current message is handled.
    std::unique_ptr<CVrnoImpMsMgr> m_pending;

protected:
    void BeginTrack(QPoint at);
    void EndTrack();

    virtual int OnLButtonDblClk(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnLButtonDown(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnLButtonUp(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnMButtonDblClk(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnMButtonDown(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnMButtonUp(const RImpMsEvent&) { return ImpMsPass; }
    // While tracking the feedback follows the point; otherwise the message passes on.
    virtual int OnMouseMove(const RImpMsEvent& ev);
    virtual int OnRButtonDblClk(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnRButtonDown(const RImpMsEvent&) { return ImpMsPass; }
    virtual int OnRButtonUp(const RImpMsEvent&) { return ImpMsPass; }

    CVrnoImpImgWnd& m_wnd;
    QPoint m_start;
    QPoint m_current;

private:
    const RKind m_kind;
    bool m_tracking = false;
    const Qt::CursorShape m_trackCursor;
    const std::optional<Qt::CursorShape> m_normalCursor;
};

// Always at the bottom: a middle press, or one button pressed while the other is held, pushes a
// drag mode when the page is zoomed.
class CVrnoImpMsMgrDflt : public CVrnoImpMsMgr {
public:
    explicit CVrnoImpMsMgrDflt(CVrnoImpImgWnd& wnd);

protected:
    int OnLButtonDown(const RImpMsEvent& ev) override;
    int OnMButtonDown(const RImpMsEvent& ev) override;
    int OnRButtonDown(const RImpMsEvent& ev) override;

private:
    int PushDrag();
};

// The page follows the mouse until a button comes up.
class CVrnoImpMsMgrDragWnd : public CVrnoImpMsMgr {
public:
    explicit CVrnoImpMsMgrDragWnd(CVrnoImpImgWnd& wnd);

protected:
    int OnLButtonDown(const RImpMsEvent& ev) override;
    int OnMButtonDown(const RImpMsEvent& ev) override;
    int OnRButtonDown(const RImpMsEvent& ev) override;
    int OnMouseMove(const RImpMsEvent& ev) override;
    int OnLButtonUp(const RImpMsEvent& ev) override { return End(ev); }
    int OnMButtonUp(const RImpMsEvent& ev) override { return End(ev); }
    int OnRButtonUp(const RImpMsEvent& ev) override { return End(ev); }

private:
    int Begin(const RImpMsEvent& ev);
    int End(const RImpMsEvent& ev);
    void ScrollToCurrent(QPoint at);
};

// A rectangle dragged with the left button, grown to the window's shape, fills the window.
class CVrnoImpMsMgrZoomRect : public CVrnoImpMsMgr {
public:
    explicit CVrnoImpMsMgrZoomRect(CVrnoImpImgWnd& wnd);
    void DrawTrack(QPainter& dc) const override;

protected:
    int OnLButtonDown(const RImpMsEvent& ev) override;
    int OnLButtonUp(const RImpMsEvent& ev) override;
};
