// The overlay renderer: the one process-wide object that holds the sprite sheet, the hatch
// texture and the four opacity settings and draws measurements, markers and handles over the
// drawing, semi-transparent where the user wants it; and the per-paint graphics wrapper.
#pragma once

#include "platform/wintypes.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <span>

class QPainter;
class QPainterPath;
class QRegion;

// One painter for one paint of one device, with what callers need of that device.
class CRGdipGraphics {
public:
    explicit CRGdipGraphics(QPainter& painter);

    QPainter& Painter() { return m_painter; }
    // The last failure of an operation on this painter (0 while none failed).
    int GetLastStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    // Height of a line of 9-point "Arial": the default size of point markers. Looked up at the
    // first call: most paints never need it, and the font lookup costs more than they do.
    int LineHeight() const;
    // Text drawn where the bounding rectangle of what is drawn does not say (a measurement's
    // label is drawn at the view's symbol size): its window rectangle, for a painting cache.
    void AddLooseText(const RECT& rect);
    // The union of the loose text drawn (empty when none).
    const RECT& GetLooseText() const { return m_looseText; }

private:
    QPainter& m_painter;
    RECT m_looseText{};
    int m_status = 0;
    int m_dpiX = 96;
    int m_dpiY = 96;
    mutable int m_lineHeight = -1;
};

// Status kept when a painter cannot draw (not active) or an argument is unusable.
inline constexpr int kGdipInvalidParameter = 2;
inline constexpr int kGdipWrongState = 8;

std::unique_ptr<CRGdipGraphics> CreateGdipGraphics(QPainter& painter);

class CRGdipMgr {
public:
    // Cells of the sprite sheet the program draws by index.
    enum : int {
        CellPoint = 13,
        CellPointNotCounted = 14,
        CellHyperlink = 24,
        CellPointSelected = 36,
        CellPointSelectedNotCounted = 37,
    };
    static constexpr int kCellCount = 40;
    // Sheet pixels of this colour are drawn transparent.
    static constexpr QRgb kColorKey = 0xFFFF00FF;

    CRGdipMgr();
    ~CRGdipMgr();
    CRGdipMgr(const CRGdipMgr&) = delete;
    CRGdipMgr& operator=(const CRGdipMgr&) = delete;

    // Levels 1 to 4 from "TransparencyPcnt" (fill, line, point and focus-indicator opacity),
    // 0.5, 0.8, 0.8 and 0.75 when absent; level 0 is always 1.
    void ReadOpacitySettings();
    void WriteOpacitySettings() const;
    void ReloadOpacity() { ReadOpacitySettings(); }
    double GetLevel(int level) const { return m_levels[size_t(level)]; }
    void SetLevel(int level, double value);

    // An opacity index 0 … 4 picks a level; a negative index -a gives the alpha a directly.
    int GetAlpha(int index) const;
    double GetOpacity(int index) const;
    // A COLORREF (0x00BBGGRR) with the index's alpha as 0xAARRGGBB.
    QRgb MakeArgb(COLORREF colour, int index) const;

    const RECT& GetCell(int cell) const { return m_cells[size_t(cell)]; }
    const QImage& GetSheet() const;

    void DrawSprite(CRGdipGraphics& g, int cell, int x, int y) const;
    void DrawSpriteCentred(CRGdipGraphics& g, int cell, int x, int y) const;
    void DrawSpriteFaded(CRGdipGraphics& g, int cell, int x, int y, int opacity) const;
    // The cell stretched into the rectangle, opaque white drawn as colour 1 and opaque black as
    // colour 2, without the colour key.
    void DrawSpriteRecoloured(CRGdipGraphics& g, int cell, COLORREF colour1, COLORREF colour2, const RECT& dest,
                              int opacity) const;
    // Every point as a square of twice the half size, in the focus-indicator opacity.
    void DrawPointMarkers(CRGdipGraphics& g, std::span<const POINT> points, int halfSize, const bool* notCounted,
                          const bool* selected) const;
    // Repaints the selected-point cells from the point cell: its pure yellow pixels in the two
    // colours.
    void SetSelColors(COLORREF colour1, COLORREF colour2);

    QBrush CreateGdipSolidBrush(COLORREF colour, int opacity) const;
    QPen CreateGdipPen(COLORREF colour, int opacity, double width) const;
    // Hatch styles as the vector graphics interface numbers them (0 horizontal, 1 vertical,
    // 2 forward diagonal, 3 backward diagonal, 4 cross, 5 diagonal cross, ...).
    QBrush CreateGdipHatchBrush(COLORREF colour, int opacity, int hatchStyle) const;
    // The tiling texture of half-transparent red hatching, made on first use.
    const QBrush& GetHatchTextureBrush();

private:
    // The sheet with the colour key made transparent.
    const QImage& Keyed() const;
    // The sheets are painted when first drawn from, once whichever thread asks first: a start
    // without a drawing never needs them.
    void MakeSheets() const;

    std::array<double, 5> m_levels{1.0, 0.5, 0.8, 0.8, 0.75};
    std::array<RECT, kCellCount> m_cells{};
    mutable std::once_flag m_sheetsMade;
    mutable QImage m_sheet;  // as painted, the colour key included
    mutable QImage m_keyed;  // the colour key made transparent
    std::unique_ptr<QBrush> m_hatch;
};

// The one manager, created on first call; FreeGdipMgr destroys it at shut-down.
CRGdipMgr* GetGdipMgr();
void FreeGdipMgr();

// The picture the sprite sheet is cut from, and the hatch picture (green 0 on the hatch lines).
QImage MakeSpriteSheet();
QImage MakeHatchPicture();

QFont CreateGdipFont(CRGdipGraphics& g, const QFont* font);
// unit 2 pixels, 3 points (as the vector graphics interface numbers them); style bits 1 bold,
// 2 italic, 4 underline, 8 strike-out.
QFont CreateGdipFontByName(const QString& name, double size, int style, int unit);
QRegion CreateGdipRegion(const QPainterPath& path);
QImage NewGdipBitmap(int width, int height, QImage::Format format);

void DrawLines(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen);
void DrawPolylinePen(CRGdipGraphics& g, std::span<const POINT> points, bool closed, COLORREF colour, double width,
                     int opacity);
// Every segment (and the closing one) as an arc of the same bulge, in degrees.
void DrawArcPolyline(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen,
                     double bulgeDeg);
// Segment i an arc of bulge i when that is not 0, else a line; the closing segment only when
// closed with at least 3 points, with the last bulge.
void DrawMixedPolyline(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen,
                       std::span<const double> bulgesDeg);

void DrawGdipText(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, double x, double y);
// Alignment as Qt's flags; the top-left corner when none.
void DrawGdipTextInRect(CRGdipGraphics& g, const QString& text, const RECT& rect, const QFont& font, QRgb argb,
                        int alignment = 0);
// At (dx, dy), turned by the angle in degrees (clockwise on the screen).
void DrawGdipTextRotated(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, int alignment,
                         double dx, double dy, double angleDeg);
// Width and height of the text, each rounded up to a whole pixel.
SIZE MeasureGdipText(CRGdipGraphics& g, const QFont& font, const QString& text);

// Integer rectangles convert with ToQRect (foundation/QtRect.h).
QRectF RectToGdipF(const RECT& rect);
// A negative width or height made positive by moving x or y by it.
QRectF NormalizeGdipRect(QRectF rect);
