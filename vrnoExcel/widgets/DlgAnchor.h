// The size grip of a resizable dialog and the list of its controls whose edges follow the
// dialog's right and bottom borders.
#pragma once

#include "platform/wintypes.h"

#include <QPointer>
#include <QSizeGrip>

#include <vector>

class QWidget;

// Hit-test answers of a window's areas.
enum : int { HTCLIENT = 1, HTBOTTOMRIGHT = 17 };

// The grip in the lower right corner: wherever it is hit it sizes the dialog from that corner.
class CRWndSzGrip : public QSizeGrip {
public:
    explicit CRWndSzGrip(QWidget* parent) : QSizeGrip(parent) {}
    // HTBOTTOMRIGHT inside the grip, where a plain control answers HTCLIENT; anything else as it is.
    int OnNcHitTest(QPoint local) const;
};

class CRDlgAnchor {
public:
    // The control's edges for the client area's growth dx, dy since the last record.
    enum : int { MoveX = 1, SizeX = 2, MoveY = 4, SizeY = 8 };
    // The identifier of the grip among the dialog's controls.
    static constexpr int kGripId = 0xEA20;

    explicit CRDlgAnchor(bool withGrip);
    ~CRDlgAnchor();
    CRDlgAnchor(const CRDlgAnchor&) = delete;
    CRDlgAnchor& operator=(const CRDlgAnchor&) = delete;

    // Recorded at once when a parent is attached.
    void Add(QWidget* control, int flags);
    // Remembers the parent and its client area, makes the grip in its lower right corner and
    // records every control.
    void Attach(QWidget* parent);
    void Remember();
    // Lays the controls out for the parent's present size from their recorded rectangles.
    void OnSize();
    void Redraw();
    CRWndSzGrip* GetGrip() const { return m_grip; }

private:
    struct Entry {
        QPointer<QWidget> control;
        int flags;
        RECT rect;
    };
    static RECT RectOf(const QWidget& w);

    QPointer<QWidget> m_parent;
    RECT m_client{};
    bool m_withGrip;
    QPointer<CRWndSzGrip> m_grip;
    std::vector<Entry> m_anchors;  // newest first
};

// A sizing rectangle kept at least the minimum size, the dragged edge moved (edge: WMSZ_ codes).
void LimitSizingRect(int edge, RECT& rect, int minWidth, int minHeight);
