// The common view of the pattern windows: a one-bit mask enlarged by a zoom factor inside a
// scrolling child window, with page keys, the mouse wheel and tool tips.
#pragma once

#include "platform/wintypes.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>

class CPSrchBitmap;
class QColor;
class QComboBox;
class QPainter;

// The mask enlarged by zoom at (left, top): clear pixels in one colour, each run of set pixels
// of a row as one rectangle of the other.
void PaintPSrchMask(QPainter& painter, const CPSrchBitmap& mask, int left, int top, int zoom, const QColor& clear,
                    const QColor& set);
// Two masks overlaid, enlarged by zoom at (left, top), over the mask's own size (pixels beyond
// the other mask count as clear there): colours[0] for the background, then, as runs of a row,
// colours[1] for pixels set in the other mask only, colours[2] in this one only, colours[3] in
// both. The colours are GetMatchColourPair's.
void PaintPSrchCompare(QPainter& painter, const CPSrchBitmap& mask, const CPSrchBitmap& other, int left, int top,
                       int zoom, const std::array<COLORREF, 4>& colours);

// "100%" to "1600%" with the zooms 1 to 16 as their data, that zoom chosen.
void FillPSrchZoomCombo(QComboBox& combo, int zoom);

class CWndPSrch : public QAbstractScrollArea {
public:
    enum : int { MinZoom = 1, MaxZoom = 16 };

    explicit CWndPSrch(QWidget* parent = nullptr);

    // The layout and the scroll bars again, and a repaint.
    void Refresh();
    // Screen pixels per mask pixel, 1 to 16 (anything else is 1).
    void SetMode(int zoom);
    int GetZoom() const { return m_zoom; }
    // -1 up by one client height, +1 down.
    void ScrollPage(int direction);

    QPoint GetOffset() const { return {m_offX, m_offY}; }
    QSize GetVisibleSize() const { return {m_visW, m_visH}; }
    // The zoom of a setting: 1 outside 1 to 16.
    static int ValidZoom(int zoom) { return zoom >= MinZoom && zoom <= MaxZoom ? zoom : MinZoom; }

protected:
    // The content in screen pixels, with or without the outer margin.
    virtual QSize ContentSize(bool withMargin) const = 0;
    // One line of scrolling in that direction; the default is the caller's.
    virtual int LineStep(Qt::Orientation orientation, int fallback) const;
    // The tool tip at a client point; none by default.
    virtual QString ToolTipText(QPoint client) const;

    // Offsets clamped to the content, the visible part and the bars set from them.
    void Layout();

    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    int m_offX = 0;
    int m_offY = 0;
    int m_zoom = 1;

private:
    void SetOffsets(int x, int y);

    int m_visW = 1;
    int m_visH = 1;
    bool m_laying = false;
};
