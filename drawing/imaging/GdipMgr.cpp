// The overlay renderer over QPainter: opacity levels, sprites, brushes, shapes and text.
#include "drawing/imaging/GdipMgr.h"

#include "foundation/Arcs.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Draws sprites, lines, arcs and text through a QPainter wrapped in a CRGdipGraphics, in colours
// and opacities that the shared manager works out from an opacity index. A drawing function asks
// CanDraw first, which leaves a status in the wrapper when the painter is not active, then changes
// the painter's state, draws and puts the state back. Sprites are cut by the cell table from two
// images made together on first need, one with the colour key and one with it transparent. The
// mutex guards only the making and freeing of the manager, so FreeGdipMgr must wait until nobody
// uses a pointer from GetGdipMgr.
std::unique_ptr<CRGdipMgr> g_manager;
std::mutex g_managerMutex;

// A failure is stored and a success clears nothing, so the status of an earlier failure stays
// readable after later drawing succeeds.
bool CanDraw(CRGdipGraphics& g)
{
    if (!g.Painter().isActive()) {
        g.SetStatus(kGdipWrongState);
        return false;
    }
    return true;
}

QRectF CellRectF(const RECT& cell)
{
    return QRectF(cell.left, cell.top, cell.Width(), cell.Height());
}

// Styles 0 to 5 have an exact Qt counterpart; the result is only a pattern, and the caller
// supplies colour and alpha.
Qt::BrushStyle HatchToQt(int style)
{
    switch (style) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default:
        // The many finer hatches of the vector interface come out as a dense pattern.
        return Qt::Dense5Pattern;
    }
}

// The height of a 9-point Arial line on a device of that resolution. A font lookup costs more
// than drawing a measurement, and a graphics object is made for each one painted.
int LineHeightAt(QPaintDevice* device)
{
    // One height is remembered per thread, keyed by the vertical resolution; -1 matches no device,
    // so the first call looks the font up. A thread that alternates between two resolutions
    // repeats the lookup at each change.
    thread_local int dpi = -1;
    thread_local int height = 0;
    if (device->logicalDpiY() != dpi) {
        height = int(std::ceil(QFontMetricsF(QFont(QStringLiteral("Arial"), 9), device).height()));
        dpi = device->logicalDpiY();
    }
    return height;
}

}  // namespace

CRGdipGraphics::CRGdipGraphics(QPainter& painter) : m_painter(painter)
{
    // A painter that has not begun has no device; the resolution then stays at the 96 dpi the
    // members start with.
    if (QPaintDevice* device = painter.device()) {
        m_dpiX = device->logicalDpiX();
        m_dpiY = device->logicalDpiY();
    }
}

int CRGdipGraphics::LineHeight() const
{
    // -1 means not looked up yet. The 0 for a painter without a device is kept as well, so a later
    // call returns it without asking again.
    if (m_lineHeight < 0) {
        QPaintDevice* device = m_painter.device();
        m_lineHeight = device ? LineHeightAt(device) : 0;
    }
    return m_lineHeight;
}

void CRGdipGraphics::AddLooseText(const RECT& rect)
{
    // An empty rectangle would still pull the union towards its corner, so it is dropped.
    if (rect.IsEmpty())
        return;
    // The first rectangle replaces the empty union, since merging with {0, 0, 0, 0} would stretch
    // it to the origin. After that {50, 50, 90, 60} and {40, 55, 70, 80} give {40, 50, 90, 80}.
    if (m_looseText.IsEmpty())
        m_looseText = rect;
    else
        m_looseText = {std::min(m_looseText.left, rect.left), std::min(m_looseText.top, rect.top),
                       std::max(m_looseText.right, rect.right), std::max(m_looseText.bottom, rect.bottom)};
}

std::unique_ptr<CRGdipGraphics> CreateGdipGraphics(QPainter& painter)
{
    return std::make_unique<CRGdipGraphics>(painter);
}

CRGdipMgr::CRGdipMgr()
{
    ReadOpacitySettings();
    // The cell table must match the layout of the picture from MakeSpriteSheet. Cell 14 comes out
    // as {20, 40, 40, 60} and cell 36 as {0, 110, 20, 130}. Some rows step further than a cell is
    // wide: cells 18 to 21 are 19 pixels wide at a step of 20, which leaves a pixel between them.
    // The point cells and both selected-point cells have to stay the same size, because
    // SetSelColors copies pixel positions from one to the others.
    for (int i = 0; i < kCellCount; ++i) {
        RECT& c = m_cells[size_t(i)];
        if (i <= 11)
            c = {16 * i, 0, 16 * i + 16, 16};
        else if (i == 12)
            c = {0, 20, 180, 40};
        else if (i <= 17)
            c = {20 * (i - 13), 40, 20 * (i - 13) + 20, 60};
        else if (i <= 21)
            c = {100 + 20 * (i - 18), 40, 100 + 20 * (i - 18) + 19, 59};
        else if (i <= 23)
            c = {180 + 20 * (i - 22), 40, 180 + 20 * (i - 22) + 18, 58};
        else if (i == 24)
            c = {0, 60, 40, 100};
        else if (i <= 28)
            c = {40 + 24 * (i - 25), 60, 40 + 24 * (i - 25) + 23, 83};
        else if (i <= 32)
            c = {40 + 24 * (i - 29), 84, 40 + 24 * (i - 29) + 23, 107};
        else if (i == 33)
            c = {136, 84, 168, 101};
        else if (i == 34)
            c = {136, 60, 168, 77};
        else if (i == 35)
            c = {180, 20, 200, 40};
        else
            c = {20 * (i - 36), 110, 20 * (i - 36) + 20, 130};
    }
}

CRGdipMgr::~CRGdipMgr() = default;

void CRGdipMgr::MakeSheets() const
{
    std::call_once(m_sheetsMade, [this] {
        // Format_ARGB32 lets a scan line be read as QRgb values with plain, not premultiplied,
        // colours, which the exact colour comparisons here and in DrawSpriteRecoloured depend on.
        m_sheet = MakeSpriteSheet().convertToFormat(QImage::Format_ARGB32);
        // The two images share their pixels until the first non-const scanLine call detaches
        // m_keyed, so m_sheet keeps its key colour.
        m_keyed = m_sheet;
        for (int y = 0; y < m_keyed.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_keyed.scanLine(y));
            for (int x = 0; x < m_keyed.width(); ++x) {
                if (row[x] == kColorKey)
                    row[x] = 0;
            }
        }
    });
}

const QImage& CRGdipMgr::GetSheet() const
{
    MakeSheets();
    return m_sheet;
}

const QImage& CRGdipMgr::Keyed() const
{
    MakeSheets();
    return m_keyed;
}

void CRGdipMgr::SetLevel(int level, double value)
{
    // Level 0 is refused so that index 0 keeps meaning fully opaque; values outside 0 to 1 are
    // clamped.
    if (level >= 1 && level <= 4)
        m_levels[size_t(level)] = std::clamp(value, 0.0, 1.0);
}

void CRGdipMgr::ReadOpacitySettings()
{
    // The defaults go in first, so a reload also drops levels set by SetLevel and not written out.
    m_levels = {1.0, 0.5, 0.8, 0.8, 0.75};
    CSbvPrefs* prefs = GetAppPrefs();
    QString text;
    if (!prefs || !prefs->ReadStr(RPref::TransparencyPcnt, text))
        return;
    // Levels a short list leaves out keep their defaults rather than turning invisible.
    qsizetype pos = 0;
    // Entries are percentages: 50 becomes 0.5, and 150 is clamped to 1 by SetLevel.
    for (int level = 1; level <= 4 && pos < text.size(); ++level)
        SetLevel(level, ReadListInt(text, pos) / 100.0);
}

void CRGdipMgr::WriteOpacitySettings() const
{
    QString list;
    // Rounding matters because a product can fall just short of the whole percentage: 0.29 * 100
    // is slightly under 29 and would be cut to 28. Level 0 is not written, which matches the
    // reading loop.
    for (int level = 1; level <= 4; ++level)
        AppendListInt(list, int(std::lround(m_levels[size_t(level)] * 100)));
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::TransparencyPcnt, list);
}

int CRGdipMgr::GetAlpha(int index) const
{
    // Index -128 gives alpha 128 and -300 gives 255. Indexes above 4 share level 4. A level is
    // rounded to the nearest alpha, so 0.5 gives 128 and 0.75 gives 191.
    if (index < 0)
        return std::min(-index, 255);
    return int(std::floor(m_levels[size_t(std::min(index, 4))] * 255 + 0.5));
}

double CRGdipMgr::GetOpacity(int index) const
{
    // The same index rules as GetAlpha, but as a factor for QPainter::setOpacity; a level is
    // returned without rounding to 255 steps.
    if (index < 0)
        return std::min(-index, 255) / 255.0;
    return m_levels[size_t(std::min(index, 4))];
}

QRgb CRGdipMgr::MakeArgb(COLORREF colour, int index) const
{
    // The channels are repacked because a COLORREF has red in its low byte and a QRgb has blue
    // there: 0x000000FF (red) at index 1, with the default 0.5, becomes 0x80FF0000.
    return qRgba(GetRValue(colour), GetGValue(colour), GetBValue(colour), GetAlpha(index));
}

void CRGdipMgr::DrawSprite(CRGdipGraphics& g, int cell, int x, int y) const
{
    DrawSpriteFaded(g, cell, x, y, 0);
}

void CRGdipMgr::DrawSpriteCentred(CRGdipGraphics& g, int cell, int x, int y) const
{
    // The range is checked here too because the cell's size is read before DrawSpriteFaded gets to
    // check it; this exit leaves the status as it was.
    if (cell < 0 || cell >= kCellCount)
        return;
    const RECT& c = m_cells[size_t(cell)];
    // Halves are cut to whole pixels: a 40-pixel cell centred on 100 starts at 80, and a 19-pixel
    // cell starts 9 pixels before the point, which puts its middle pixel on it.
    DrawSprite(g, cell, x - c.Width() / 2, y - c.Height() / 2);
}

void CRGdipMgr::DrawSpriteFaded(CRGdipGraphics& g, int cell, int x, int y, int opacity) const
{
    if (cell < 0 || cell >= kCellCount) {
        g.SetStatus(kGdipInvalidParameter);
        return;
    }
    if (!CanDraw(g))
        return;
    QPainter& p = g.Painter();
    const RECT& c = m_cells[size_t(cell)];
    p.save();
    // The level multiplies the opacity the painter already has, so a caller's own fading still
    // counts. Index 0 would multiply by 1 and is skipped.
    if (opacity != 0)
        p.setOpacity(p.opacity() * GetOpacity(opacity));
    p.drawImage(QRectF(x, y, c.Width(), c.Height()), Keyed(), CellRectF(c));
    p.restore();
}

void CRGdipMgr::DrawSpriteRecoloured(CRGdipGraphics& g, int cell, COLORREF colour1, COLORREF colour2,
                                     const RECT& dest, int opacity) const
{
    if (cell < 0 || cell >= kCellCount) {
        g.SetStatus(kGdipInvalidParameter);
        return;
    }
    if (!CanDraw(g))
        return;
    const RECT& c = m_cells[size_t(cell)];
    // The copy comes from the sheet with the colour key, so key pixels are drawn in their own
    // colour. Recolouring touches only this copy, and the shared sheet stays as it is.
    QImage picture = GetSheet().copy(c.left, c.top, c.Width(), c.Height());
    const QRgb to1 = MakeArgb(colour1, 0);
    const QRgb to2 = MakeArgb(colour2, 0);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Both tests are exact and include full alpha; other shades keep their colour. They
            // are exclusive, so a white pixel turned black by colour 1 is not then changed to
            // colour 2.
            if (row[x] == 0xFFFFFFFFu)
                row[x] = to1;
            else if (row[x] == 0xFF000000u)
                row[x] = to2;
        }
    }
    QPainter& p = g.Painter();
    p.save();
    if (opacity != 0)
        p.setOpacity(p.opacity() * GetOpacity(opacity));
    // Smooth scaling comes after the recolouring: done before, it would blend black and white into
    // greys that the exact tests miss.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(RectToGdipF(dest), picture);
    p.restore();
}

void CRGdipMgr::DrawPointMarkers(CRGdipGraphics& g, std::span<const POINT> points, int halfSize,
                                 const bool* notCounted, const bool* selected) const
{
    if (!CanDraw(g))
        return;
    QPainter& p = g.Painter();
    p.save();
    p.setOpacity(p.opacity() * GetOpacity(4));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& keyed = Keyed();
    for (size_t i = 0; i < points.size(); ++i) {
        // Either array may be null, which means no point has that property; otherwise it needs an
        // entry for each point.
        const bool open = notCounted && notCounted[i];
        const bool chosen = selected && selected[i];
        const int cell = chosen ? (open ? CellPointSelectedNotCounted : CellPointSelected)
                                : (open ? CellPointNotCounted : CellPoint);
        // A half size of 5 at (100, 50) gives a 10 × 10 square from (95, 45), to which the cell is
        // scaled.
        const QRectF target(points[i].x - halfSize, points[i].y - halfSize, 2 * halfSize, 2 * halfSize);
        p.drawImage(target, keyed, CellRectF(m_cells[size_t(cell)]));
    }
    p.restore();
}

void CRGdipMgr::SetSelColors(COLORREF colour1, COLORREF colour2)
{
    const RECT& from = m_cells[CellPoint];
    const RECT& to1 = m_cells[CellPointSelected];
    const RECT& to2 = m_cells[CellPointSelectedNotCounted];
    const QRgb yellow = qRgb(255, 255, 0);
    // The sheets must exist before pixels are read and set, since nothing may have been drawn yet.
    MakeSheets();
    for (int y = 0; y < from.Height(); ++y) {
        for (int x = 0; x < from.Width(); ++x) {
            // The pattern is always read from the unselected point cell, which is never written
            // here, so the colours can be changed repeatedly.
            if (m_sheet.pixel(from.left + x, from.top + y) != yellow)
                continue;
            // Both images are updated: sprites and markers are drawn from the keyed one,
            // recoloured sprites from the other.
            for (QImage* sheet : {&m_sheet, &m_keyed}) {
                sheet->setPixel(to1.left + x, to1.top + y, MakeArgb(colour1, 0));
                sheet->setPixel(to2.left + x, to2.top + y, MakeArgb(colour2, 0));
            }
        }
    }
}

QBrush CRGdipMgr::CreateGdipSolidBrush(COLORREF colour, int opacity) const
{
    return QBrush(QColor::fromRgba(MakeArgb(colour, opacity)));
}

QPen CRGdipMgr::CreateGdipPen(COLORREF colour, int opacity, double width) const
{
    QPen pen(QColor::fromRgba(MakeArgb(colour, opacity)));
    // Qt draws a width of 0 as a one-pixel line whatever the painter's scale.
    pen.setWidthF(width);
    return pen;
}

QBrush CRGdipMgr::CreateGdipHatchBrush(COLORREF colour, int opacity, int hatchStyle) const
{
    return QBrush(QColor::fromRgba(MakeArgb(colour, opacity)), HatchToQt(hatchStyle));
}

const QBrush& CRGdipMgr::GetHatchTextureBrush()
{
    if (!m_hatch) {
        const QImage picture = MakeHatchPicture().convertToFormat(QImage::Format_RGB32);
        QImage texture(picture.size(), QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            // Green 0 marks a hatch line and becomes red at alpha 0x80; the rest gets alpha 0, so
            // the drawing below shows through the gaps.
            for (int x = 0; x < picture.width(); ++x)
                texture.setPixel(x, y, qGreen(picture.pixel(x, y)) == 0 ? 0x80FF0000u : 0x00FFFFFFu);
        }
        m_hatch = std::make_unique<QBrush>(texture);
    }
    // The reference points into the manager and ends with FreeGdipMgr.
    return *m_hatch;
}

CRGdipMgr* GetGdipMgr()
{
    std::lock_guard<std::mutex> guard(g_managerMutex);
    // A call after FreeGdipMgr makes a fresh manager, which reads the opacities again and has lost
    // the colours given to SetSelColors.
    if (!g_manager)
        g_manager = std::make_unique<CRGdipMgr>();
    return g_manager.get();
}

void FreeGdipMgr()
{
    std::lock_guard<std::mutex> guard(g_managerMutex);
    g_manager.reset();
}

QFont CreateGdipFont(CRGdipGraphics& g, const QFont* font)
{
    return font ? *font : g.Painter().font();
}

QFont CreateGdipFontByName(const QString& name, double size, int style, int unit)
{
    QFont font(name);
    // Sizes are kept positive because QFont rejects others: 0.4 pixels rounds to 0 and is raised
    // to 1.
    if (unit == 2)
        font.setPixelSize(std::max(1, int(std::lround(size))));
    else
        font.setPointSizeF(size > 0 ? size : 1);
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

QRegion CreateGdipRegion(const QPainterPath& path)
{
    // The path is flattened and its corners rounded to whole coordinates. QRegion fills by the
    // odd-even rule unless told otherwise, so overlapping parts of the path cancel out.
    return QRegion(path.toFillPolygon().toPolygon());
}

QImage NewGdipBitmap(int width, int height, QImage::Format format)
{
    // QImage leaves the pixels uninitialized, so the caller must fill the bitmap before drawing it
    // or painting partly over it.
    return QImage(width, height, format);
}

void DrawLines(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen)
{
    if (points.size() < 2) {
        g.SetStatus(kGdipInvalidParameter);
        return;
    }
    if (!CanDraw(g))
        return;
    QPolygon polygon;
    for (const POINT& p : points)
        polygon << QPoint(p.x, p.y);
    // A polyline does not close itself: three points become four corners, the last equal to the
    // first.
    if (closed)
        polygon << polygon.front();
    // The pen alone is set and put back: a whole saved state costs more than the line.
    QPainter& painter = g.Painter();
    const QPen before = painter.pen();
    painter.setPen(pen);
    painter.drawPolyline(polygon);
    painter.setPen(before);
}

void DrawPolylinePen(CRGdipGraphics& g, std::span<const POINT> points, bool closed, COLORREF colour, double width,
                     int opacity)
{
    // Asking for the manager creates it when needed, so this can be called before anything else
    // has drawn.
    CRGdipMgr* manager = GetGdipMgr();
    DrawLines(g, points, closed, manager->CreateGdipPen(colour, opacity, width));
}

void DrawArcPolyline(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen, double bulgeDeg)
{
    if (points.size() < 2 || !CanDraw(g))
        return;
    QPainter& painter = g.Painter();
    painter.save();
    painter.setPen(pen);
    const size_t n = points.size();
    // Three points give three arcs when closed, the last led back to point 0 by the modulo, and
    // two when open. Two closed points give two arcs, there and back.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        DrawArc(painter, points[i], points[(i + 1) % n], DegToRad(bulgeDeg));
    painter.restore();
}

void DrawMixedPolyline(CRGdipGraphics& g, std::span<const POINT> points, bool closed, const QPen& pen,
                       std::span<const double> bulgesDeg)
{
    if (points.size() < 2 || !CanDraw(g))
        return;
    QPainter& painter = g.Painter();
    painter.save();
    painter.setPen(pen);
    auto segment = [&](POINT a, POINT b, double bulge) {
        if (bulge != 0)
            DrawArc(painter, a, b, DegToRad(bulge));
        else
            painter.drawLine(a.x, a.y, b.x, b.y);
    };
    const size_t n = points.size();
    // Bulges may be fewer than segments; segments without one are straight.
    for (size_t i = 0; i + 1 < n; ++i)
        segment(points[i], points[i + 1], i < bulgesDeg.size() ? bulgesDeg[i] : 0);
    // With one bulge per side, four points and four bulges, the last belongs to the closing side.
    // With only three, the closing side repeats the bulge of the segment before it.
    if (closed && n >= 3)
        segment(points[n - 1], points[0], bulgesDeg.empty() ? 0 : bulgesDeg.back());
    painter.restore();
}

void DrawGdipText(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, double x, double y)
{
    if (!CanDraw(g))
        return;
    QPainter& p = g.Painter();
    p.save();
    p.setFont(font);
    p.setPen(QColor::fromRgba(argb));
    // The empty rectangle serves only as an anchor: the text spills out of it to the right and
    // down, and y is the top of the line, not its baseline.
    p.drawText(QRectF(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.restore();
}

void DrawGdipTextInRect(CRGdipGraphics& g, const QString& text, const RECT& rect, const QFont& font, QRgb argb,
                        int alignment)
{
    if (!CanDraw(g))
        return;
    QPainter& p = g.Painter();
    p.save();
    p.setFont(font);
    p.setPen(QColor::fromRgba(argb));
    p.drawText(RectToGdipF(rect), alignment ? alignment : int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap,
               text);
    p.restore();
}

void DrawGdipTextRotated(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, int alignment,
                         double dx, double dy, double angleDeg)
{
    if (!CanDraw(g))
        return;
    QPainter& p = g.Painter();
    p.save();
    // Moving before turning makes the text pivot on (dx, dy). In the other order a 90 degree turn
    // would carry an anchor of (100, 50) to (-50, 100).
    p.translate(dx, dy);
    p.rotate(angleDeg);
    p.setFont(font);
    p.setPen(QColor::fromRgba(argb));
    p.drawText(QRectF(0, 0, 0, 0), (alignment ? alignment : int(Qt::AlignLeft | Qt::AlignTop)) | Qt::TextDontClip,
               text);
    p.restore();
}

SIZE MeasureGdipText(CRGdipGraphics& g, const QFont& font, const QString& text)
{
    // The painter's device is passed so that a font in points is measured at the resolution it
    // will be drawn with.
    const QFontMetricsF metrics(font, g.Painter().device());
    const QSizeF size = metrics.size(0, text);
    return {LONG(std::ceil(size.width())), LONG(std::ceil(size.height()))};
}

QRectF RectToGdipF(const RECT& rect)
{
    return QRectF(ToQRect(rect));
}

QRectF NormalizeGdipRect(QRectF rect)
{
    // For example (10, 10) with size -4 × 6 becomes (6, 10) with size 4 × 6.
    double x = rect.x();
    double y = rect.y();
    double w = rect.width();
    double h = rect.height();
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}
