// The refine window: one match's mask, enlarged, over which the user drags the rectangle that
// becomes a refinement pattern.
#pragma once

#include "search/wnd/WndPSrch.h"

#include "platform/wintypes.h"

#include <functional>
#include <optional>

class CPSrchBitmap;

class CWndPSrchRef : public CWndPSrch {
public:
    enum : int { Border = 4 };

    explicit CWndPSrchRef(QWidget* parent = nullptr);

    // Not owned; it outlives the window.
    void SetMask(const CPSrchBitmap* mask);
    const CPSrchBitmap* GetMask() const { return m_mask; }
    // Called after each drag, with or without a rectangle left.
    void SetOnDragged(std::function<void()> dragged) { m_dragged = std::move(dragged); }
    // The dragged rectangle in mask pixels, normalised, right and bottom exclusive.
    std::optional<RECT> GetRect() const;
    // The mask pixel under a client point, clamped to the mask; none outside the mask and its
    // border.
    std::optional<POINT> PixelAt(QPoint client) const;

protected:
    QSize ContentSize(bool withMargin) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The corner follows the point; outside the usable area the rectangle is gone.
    void Track(QPoint client);

    const CPSrchBitmap* m_mask = nullptr;
    std::function<void()> m_dragged;
    bool m_dragging = false;
    bool m_hasRect = false;
    POINT m_anchor{-1, -1};
    POINT m_corner{-1, -1};
};
