// The Bird's Eye View panel: the whole active drawing as a thumbnail with the part the drawing
// window shows marked on it; dragging the mark scrolls the drawing window.
#pragma once

#include "panels/bar/GuiCPnl.h"

#include <QImage>

class CRGuiBrdEye : public CRGui {
public:
    void Paint(const RECT& clip) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    // Bit 0 set: the view moved, only the mark follows; clear: a new thumbnail.
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    // In the element's own coordinates.
    const RECT& GetPictureRect() const { return m_rcPicture; }
    const RECT& GetViewRect() const { return m_rcView; }
    bool HasThumbnail() const { return !m_thumb.isNull(); }

private:
    void ComputeViewRect();
    // Scrolls the drawing window to the mark.
    void ApplyViewRect();
    void MoveViewRect(int dx, int dy);

    std::int32_t m_bDragging = 0;
    std::int32_t m_nLastX = 0;
    std::int32_t m_nLastY = 0;
    RECT m_rcPicture{};
    RECT m_rcView{};
    QImage m_thumb;
};

class CRGuiCPnlBrdEye : public CRGuiCPnl {
public:
    explicit CRGuiCPnlBrdEye(CRCPnlSet& set);

    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    CRGuiBrdEye* GetBrdEye() const { return static_cast<CRGuiBrdEye*>(GetChild(3)); }
};

// The largest rectangle of the aspect width:height that fits in rect, centred there.
RECT MatchRectAspect(const RECT& rect, int width, int height);
