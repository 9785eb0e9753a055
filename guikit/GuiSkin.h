// The skin: the small pictures, cursors, colours and metrics that the program's own elements
// and drawings share, cut from the toolkit's bitmaps.
#pragma once

#include "foundation/ImageList.h"
#include "platform/wintypes.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>

class CRBitmap;
class CRGuiRoot;
class QPainter;

class CRGuiSkinCursor {
public:
    // The square of the skin bitmap the cursor is cut from; the bitmap outlives the cursor.
    void Init(const QImage* skin, int x, int y, int width, int height, int hotX, int hotY);
    // Made from its square on first use, magenta pixels transparent; the plain arrow when the
    // skin bitmap is missing.
    const QCursor& GetCursor() const;

    RECT m_rect;
    int m_nHotX = 0;
    int m_nHotY = 0;

private:
    const QImage* m_skin = nullptr;
    mutable std::optional<QCursor> m_cursor;
};

class CRGuiSkin {
public:
    enum : int { MetricCount = 15, ColorCount = 15, CellCount = 42, CursorCount = 36 };
    static_assert(CellCount == 42);
    enum : int { BitmapId = 257, ImageListId = 280 };
    // The cursors, by the drawing tool or state that shows each.
    enum : int {
        CursorSelect = 0,
        CursorNewTko = 1,
        CursorAddPts = 2,
        CursorEditPts = 3,
        CursorDisconnect = 4,
        Cursor2PtLines = 5,
        Cursor2PtRects = 6,
        CursorMultSel = 7,
        CursorAnoHLnk = 8,
        CursorAnoLine = 9,
        CursorAnoOval = 10,
        CursorAnoRect = 11,
        CursorAnoText = 12,
        CursorAnoScrb = 13,
        CursorInsertPt = 14,
        CursorMovePt = 15,
        CursorMove = 16,
        CursorCopy = 17,
        CursorAnoCloud = 18,
        CursorAnoHiLt = 21,
        // A rectangle dragged: selection, zoom, pattern search, point-symbol capture.
        CursorRect = 22,
        CursorXHair = 25,
        CursorPSrchRect = 26,
        CursorPSrchPoly = 27,
        CursorSearchArea = 28,
        CursorAnoDim = 29,
        CursorAnoPoly = 30,
        // The scale tool while the detail-scale list is open.
        CursorDetScale = 31,
        CursorQckTko = 32,
        // The point editor holding a curve's middle handle.
        CursorHandle = 34,
        Cursor1PtLines = 35,
    };

    // look: the window look setting (0 to 5) that the ninth colour follows.
    CRGuiSkin(int look, int dpiX, int dpiY);
    ~CRGuiSkin();
    CRGuiSkin(const CRGuiSkin&) = delete;
    CRGuiSkin& operator=(const CRGuiSkin&) = delete;

    void DrawSprite(int cell, QPainter& painter, int x, int y) const;
    void DrawCellCentred(int cell, const RECT& rect, QPainter& painter) const;
    void DrawCellInRoot(int cell, const RECT& rect, CRGuiRoot* root) const;
    // Stretched when the sizes differ; nothing when the bitmap cannot be had.
    void DrawCellDib(int cell, const RECT& rect, QPainter& painter);
    // The rectangle, narrowed in each direction where the cell is smaller.
    RECT CentreCell(int cell, const RECT& rect) const;
    void DrawImage(int image, const RECT& rect, CRGuiRoot* root) const;
    void DrawImageCentred(int image, const RECT& rect, QPainter& painter) const;
    void DrawStateImage(QPainter& painter, int x, int y, int kind) const;
    void DrawCountBadge(QPainter& painter, const RECT& rect, int count, int kind) const;

    const RImageList& GetImages() const { return m_images; }
    const QImage& GetBitmap() const { return m_bitmap; }
    const QCursor& GetCursor(int index) const { return m_cursors[index].GetCursor(); }

    int m_metrics[MetricCount];
    double m_dRatio = 0.67;
    COLORREF m_colors[ColorCount];
    RECT m_cells[CellCount];
    CRGuiSkinCursor m_cursors[CursorCount];

private:
    QImage m_bitmap;
    RImageList m_images;
    std::unique_ptr<CRBitmap> m_pDib;
};

// The skin, made on first use; FreeGuiSkin deletes it at shut-down.
CRGuiSkin& GetGuiSkin();
void FreeGuiSkin();

// A stamp text in red, bold italic 9-point "Tahoma", made for an eighth of the painter's
// vertical resolution.
void DrawStampText(QPainter& painter, const RECT& rect, const QString& text);
