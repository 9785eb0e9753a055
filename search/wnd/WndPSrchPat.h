// The pattern editor: one mask enlarged in a scrolling window, drawn on with pens of 1, 3 and 5
// pixels in black or white, flood-filled, a pixel picked, cropped or extended by eight handles
// in the margin round it, smoothed, and every step undone.
#pragma once

#include "model/search/PSrchBitmap.h"
#include "search/wnd/WndPSrch.h"

#include <QCursor>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class CWndPSrchPat : public CWndPSrch {
public:
    enum Tool : int { ToolNone = 0, ToolPen1 = 1, ToolPen3 = 2, ToolPen5 = 3, ToolFill = 4, ToolPick = 5 };
    // Handles in the margin: 1 left middle, 2 top left, 3 top middle, 4 top right, 5 right middle,
    // 6 bottom right, 7 bottom middle, 8 bottom left.
    enum : int { HandleCount = 8 };

    // An editable window has a margin (a sixteenth of an inch) with the handles.
    explicit CWndPSrchPat(bool editable, QWidget* parent = nullptr);
    ~CWndPSrchPat() override;

    // Copies; the undo steps stay.
    void SetPattern(const CPSrchBitmap& mask);
    void SetReference(const CPSrchBitmap& mask);
    const CPSrchBitmap& GetPattern() const { return m_pattern; }
    const CPSrchBitmap* GetReference() const { return m_reference.get(); }

    void SetTool(int tool) { m_tool = tool; }
    int GetTool() const { return m_tool; }
    // True draws set (black) pixels, false clears them.
    void SetPaintValue(bool black) { m_paint = black; }
    bool GetPaintValue() const { return m_paint; }
    // The picked pixel (-1, -1: none); the pick tool sets it.
    void SetPicked(int column, int row);
    QPoint GetPicked() const { return {m_pickX, m_pickY}; }
    // A point symbol's hot spot (its left and top placement values) is the picked pixel.
    void SetPlacement(int left, int top) { SetPicked(left, top); }
    QPoint GetPlacement() const { return GetPicked(); }

    // The pattern painted over the reference mask (the pattern as captured), when there is one,
    // in the colours of a match not kept.
    void SetCompare(bool compare);
    bool GetCompare() const { return m_compare; }

    // Level 0 to 3, undoable.
    void Smooth(int level);
    void Undo();
    bool CanUndo() const { return !m_undo.empty(); }

    int GetMargin() const { return m_margin; }
    // The mask pixel under a client point, when it is one of the pattern's.
    std::optional<QPoint> PixelAt(QPoint client) const;
    // The handle under a client point, 0 for none; a handle's square in client coordinates.
    int HandleAt(QPoint client) const;
    QRect HandleRect(int handle) const;

protected:
    QSize ContentSize(bool withMargin) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct RUndo {
        CPSrchBitmap pattern;
        std::unique_ptr<CPSrchBitmap> reference;
    };

    void PushUndo(bool withReference);
    void Pen(QPoint pixel);
    // The rectangle in mask pixels the drag of the handle gives (right and bottom exclusive).
    QRect DraggedRect() const;
    void UpdateCursor(QPoint client);

    bool m_editable;
    int m_margin = 0;
    int m_tool = ToolPen1;
    bool m_paint = false;
    bool m_compare = false;
    int m_pickX = -1;
    int m_pickY = -1;
    int m_handle = 0;
    QPoint m_downPixel{-1, -1};
    QPoint m_downPoint;
    int m_dragX = 0;
    int m_dragY = 0;
    bool m_drawing = false;
    CPSrchBitmap m_pattern;
    std::unique_ptr<CPSrchBitmap> m_reference;
    std::vector<RUndo> m_undo;
};
