// How a trace draws its own look on the overlay renderer: pens and brushes, point symbols with
// their numbered texts, segment-length labels, the sample of lists and the dialog's preview.
#include "drawing/doxdraw/TraceDraw.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/Geometry.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "foundation/ScreenFns.h"
#include "model/doxels/DoxSettings.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Hatch styles of fill styles 2 to 7 in the renderer's numbering.
constexpr int kHatchOfFill[6] = {3, 4, 5, 2, 0, 1};

// "Print/AdjLnWd", cached: pens are made for every measurement on every paint.
bool AdjustLineWidthOn()
{
    // One per thread: the batch printer draws on its worker too.
    thread_local CRPrefCache<int> on(0, [](CRPrefs& prefs, int& value) {
        // Starting from 0 makes "off" the answer unless ReadBool stores something else.
        value = 0;
        prefs.ReadBool(RPref::Print_AdjLnWd, value);
    });
    return on.Get() != 0;
}

// The size is in pixels, so the text height doesn't depend on the device's resolution. Qt refuses
// a pixel size of zero or less, hence the floor of 1 for tiny rectangles and small percentages.
QFont PixelFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, pixels));
    return font;
}

// The product is formed in double, so large sizes can't overflow an int. Halves round away from
// zero: 9 at 50 percent is 4.5 and gives 5.
int RoundPct(int value, int percent)
{
    return int(std::lround(double(value) * percent / 100.0));
}

// The symbol picture with its set bits transparent and the others in the colour.
QImage TintedSymbol(const QImage& picture, QRgb colour)
{
    // Both images are walked as 32-bit pixels, so the picture has to come in a 32-bit format. The
    // comparison below ignores the source's alpha byte, while the colour written keeps its own
    // alpha and so carries the point opacity.
    QImage out(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            dst[x] = (src[x] & 0xFFFFFF) == 0xFFFFFF ? 0x00FFFFFFu : colour;
    }
    return out;
}

}  // namespace

// The fraction is dropped before scaling: 2.9 is handled as 2.
double AdjustLineWidthPlus(CRGdipGraphics& g, double width)
{
    return AdjustLineWidth(g.DpiX(), int(width));
}

// For a screen at 96 and a printer at 600, a width of 2 becomes 2 * 600 / 96 = 12.5, rounded to
// 13.
int AdjustLineWidth(int deviceDpiX, int width)
{
    if (!AdjustLineWidthOn())
        return width;
    int screen = 96;
    GetScreenDpi(&screen, nullptr);
    // Widths are never reduced for a coarser device, and a screen value of zero or less returns
    // before the division below.
    if (deviceDpiX <= screen || screen <= 0)
        return width;
    return int(std::lround(double(width) * deviceDpiX / screen));
}

void DrawTextAnchored(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, int x, int y,
                      Qt::Alignment alignment)
{
    // The anchor is turned into the top left corner of a box of exactly the measured size, and the
    // text is then drawn left and top aligned in it. A text 40 wide at x = 100 starts at 60 when
    // right aligned and at 80 when centred. Without a matching flag, x is the left side and y the
    // top.
    const SIZE size = MeasureGdipText(g, font, text);
    int left = x;
    int top = y;
    if (alignment & Qt::AlignRight)
        left = x - size.cx;
    else if (alignment & Qt::AlignHCenter)
        left = x - size.cx / 2;
    if (alignment & Qt::AlignBottom)
        top = y - size.cy;
    else if (alignment & Qt::AlignVCenter)
        top = y - size.cy / 2;
    DrawGdipTextInRect(g, text, {left, top, left + size.cx, top + size.cy}, font, argb,
                       Qt::AlignLeft | Qt::AlignTop);
}

QBrush CreateFillBrushPlus(const CRTrace& trace)
{
    // This has to come first: FillNone would otherwise fall through to the solid brush, as style 1
    // and values outside 2 to 7 do. Style 4 reads entry 2 of the table, which is 5.
    if (trace.FillStyle == CRTrace::FillNone)
        return QBrush(Qt::NoBrush);
    const CRGdipMgr* mgr = GetGdipMgr();
    if (trace.FillStyle >= 2 && trace.FillStyle <= 7)
        return mgr->CreateGdipHatchBrush(trace.FillColor, trace.FillOpacity, kHatchOfFill[trace.FillStyle - 2]);
    return mgr->CreateGdipSolidBrush(trace.FillColor, trace.FillOpacity);
}

QBrush CreateSolidFillPlus(const CRTrace& trace)
{
    // The fill style is not looked at, so even a trace with FillNone gets a solid brush here.
    // Callers that want none must test the style themselves or use CreateFillBrushPlus.
    return GetGdipMgr()->CreateGdipSolidBrush(trace.FillColor, trace.FillOpacity);
}

QPen CreatePenPlus(const CRTrace& trace, CRGdipGraphics& g, double width)
{
    return CreateColorPenPlus(trace, g, trace.LineColor, width);
}

QPen CreateColorPenPlus(const CRTrace& trace, CRGdipGraphics& g, COLORREF colour, double width)
{
    // Callers recognise "no line" by the pen's style, as the sample and the preview do, and skip
    // their line drawing on it.
    if (trace.LineStyle == CRTrace::LineNone)
        return QPen(Qt::NoPen);
    // Zero is not negative, so it is passed on as a width and does not fall back to the trace's.
    if (width < 0)
        width = AdjustLineWidthPlus(g, trace.LineWidth);
    QPen pen = GetGdipMgr()->CreateGdipPen(colour, trace.LineOpacity, width);
    static constexpr Qt::PenStyle kDashes[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                Qt::DashDotDotLine};
    // The range check keeps the index inside the table; an unknown line style draws solid.
    pen.setStyle(trace.LineStyle >= 0 && trace.LineStyle <= 4 ? kDashes[trace.LineStyle] : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

int ScalePtSize(const CRTrace& trace, int size)
{
    // Adding 0.5 and cutting off rounds sizes of zero and more: 5 at 150 percent is 7.5 and gives
    // 8.
    return int(double(size) * trace.PtSize / 100.0 + 0.5);
}

void DrawPointsPlus(const CRTrace& trace, CRGdipGraphics& g, const POINT* points, int count, const int* skip,
                    bool withTexts, int halfSize, bool percentages)
{
    DrawPointsPlusColors(trace, g, trace.PtColor, trace.TextColor, points, count, skip, withTexts, halfSize,
                         percentages);
}

void DrawPointsPlusColors(const CRTrace& trace, CRGdipGraphics& g, COLORREF ptColour, COLORREF textColour,
                          const POINT* points, int count, const int* skip, bool withTexts, int halfSize,
                          bool percentages)
{
    // With an inactive painter nothing could be drawn, and save and restore need an active one.
    if (count <= 0 || !g.Painter().isActive())
        return;
    const CRGdipMgr* mgr = GetGdipMgr();
    const QRgb ptArgb = mgr->MakeArgb(ptColour, trace.PtOpacity);
    // The texts share the points' opacity, whatever colour the caller passes.
    const QRgb textArgb = mgr->MakeArgb(textColour, trace.PtOpacity);
    // The symbol is a square of side 2 * d and the text is textHeight high. With a half size of
    // 10, PtSize 150, TextSize 80 and percentages on, d is 15, the symbol 30 wide and the text 16
    // high. With percentages off, both are 20.
    const int half = halfSize != 0 ? halfSize : g.LineHeight() / 2;
    const int d = percentages ? RoundPct(half, trace.PtSize) : half;
    const int textHeight = percentages ? RoundPct(2 * half, trace.TextSize) : 2 * half;
    const bool texts = withTexts && !trace.PtText.isEmpty();

    CSbvPtSymbol* symbol = nullptr;
    const QImage* picture = CSbvPtSymLib::Get().GetGdipBitmap(trace.PtSymID, &symbol);
    // Without a picture, a record or a non-zero IdxOld no symbol is drawn, and the texts then
    // start right at the point because the offset stays 0.
    const bool symbols = picture && symbol && symbol->IdxOld != 0;
    // Tinting touches each pixel of the picture, so it is done once before the loop and reused for
    // the points.
    const QImage tinted = symbols ? TintedSymbol(*picture, ptArgb) : QImage();
    // The hot spot is asked for at the drawn size, 2 * d, so that subtracting it puts that spot of
    // the scaled symbol on the point.
    const POINT hot = symbols ? symbol->GetHotSpot(2 * d) : POINT{};
    const int offset = symbols ? d : 0;
    const QFont font = PixelFont(textHeight);

    QPainter& p = g.Painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int number = 0;
    for (int i = 0; i < count; ++i) {
        // Skipping comes before the count goes up, so the numbers run on without gaps: with the
        // middle of three points skipped, the outer two get texts 0 and 1. A skipped point still
        // serves as a neighbour below.
        if (skip && skip[i])
            continue;
        const POINT& pt = points[i];
        if (symbols)
            p.drawImage(QRectF(pt.x - hot.x, pt.y - hot.y, 2 * d, 2 * d), tinted, QRectF(0, 0, 32, 32));
        if (texts) {
            RQuadrants quadrants;
            // The quadrants towards the previous and next point are marked so that the text can go
            // where no line runs. The first and last point take each other as neighbours. A single
            // point or a trace without a line marks nothing.
            if (count > 1 && trace.LineStyle != CRTrace::LineNone) {
                MarkQuadrant(pt, points[i == 0 ? count - 1 : i - 1], quadrants);
                MarkQuadrant(pt, points[i == count - 1 ? 0 : i + 1], quadrants);
            }
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
            // LabelAnchor also sets the alignment, which makes the text grow away from the point;
            // the offset clears half the symbol.
            const POINT at = LabelAnchor(FirstFreeQuadrant(quadrants), pt.x, pt.y, offset, offset, &align);
            DrawTextAnchored(g, trace.GetPointText(number), font, textArgb, at.x, at.y, align);
        }
        ++number;
    }
    // Puts the smooth scaling hint back to what the caller had.
    p.restore();
}

void DrawSegDimsPlus(const CRTrace& trace, CRGdipGraphics& g, const POINT* points, int count,
                     const QStringList& texts, int halfSize, bool percentages)
{
    if (count < 2 || !g.Painter().isActive())
        return;
    const CRGdipMgr* mgr = GetGdipMgr();
    const QRgb textArgb = mgr->MakeArgb(trace.TextColor, trace.PtOpacity);
    const int half = halfSize != 0 ? halfSize : g.LineHeight() / 2;
    const int height = percentages ? RoundPct(2 * half, trace.TextSize) : 2 * half;
    const QFont font = PixelFont(height);
    QPainter& p = g.Painter();
    // The label is centred on the segment's middle. Its white box hides the line beneath it, so
    // the line must be drawn before this is called.
    auto label = [&](const POINT& a, const POINT& b, int index) {
        // A list shorter than the points leaves the later segments without a label.
        if (index >= texts.size())
            return;
        // The sum is taken in double, so large coordinates can't overflow.
        const double mx = (double(a.x) + b.x) / 2.0;
        const double my = (double(a.y) + b.y) / 2.0;
        const SIZE size = MeasureGdipText(g, font, texts[index]);
        const QRectF box(mx - size.cx / 2.0, my - size.cy / 2.0, size.cx, size.cy);
        p.fillRect(box, QColor(255, 255, 255));
        p.save();
        p.setFont(font);
        p.setPen(QColor::fromRgba(textArgb));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, texts[index]);
        p.restore();
    };
    // With two points the closing segment would lie on the only one there is. For three closed
    // points, text 0 goes between the third and the first, text 1 between the first and second,
    // text 2 between the second and third. An open line leaves text 0 unused.
    if (trace.LineClosed && count >= 3)
        label(points[count - 1], points[0], 0);
    for (int i = 1; i < count; ++i)
        label(points[i - 1], points[i], i);
}

void DrawSamplePlus(const CRTrace& trace, CRGdipGraphics& g, const RECT& rect)
{
    QPainter& p = g.Painter();
    if (!p.isActive())
        return;
    // One device pixel, or its adjusted width on a finer device; the lines and steps of the sample
    // are measured in it.
    const int a = std::max(1, int(AdjustLineWidthPlus(g, 1)));
    RECT r = rect;
    const QRectF box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // White goes first, so that a translucent fill or the gaps of a hatch show on white and not on
    // what was there before.
    p.fillRect(box, QColor(255, 255, 255));
    if (trace.FillStyle != CRTrace::FillNone)
        p.fillRect(box, CreateFillBrushPlus(trace));
    const int e = r.bottom - r.top;
    const QPen pen = CreatePenPlus(trace, g, a);
    int bandTop = r.top;
    int bandBottom = r.bottom;
    if (pen.style() != Qt::NoPen) {
        p.save();
        p.setPen(pen);
        p.drawLine(QPointF(r.left, r.top), QPointF(r.right, r.top));
        p.drawLine(QPointF(r.left, r.bottom - a), QPointF(r.right, r.bottom - a));
        bandTop = r.top + a;
        bandBottom = r.bottom - a;
        int right = r.right - a;
        int left = r.left;
        // The line width is shown by counting: so many lines of width a stand side by side, going
        // inwards from the right edge. In a rectangle from 10 to 110 with a = 1, a width of 3
        // gives lines at 109, 108 and 107. A closed line repeats them from the left edge.
        for (int i = 0; i < trace.LineWidth; ++i) {
            p.drawLine(QPointF(right, bandTop), QPointF(right, bandBottom));
            right -= a;
            if (trace.LineClosed) {
                p.drawLine(QPointF(left, bandTop), QPointF(left, bandBottom));
                left += a;
            }
        }
        p.restore();
    }
    // From a height of 4 the half size is at least 1; a half size of 0 would make DrawPointsPlus
    // fall back to the line height and overrun the sample. A height of 20 puts the centre 10 in
    // from the left with a half size of 9.
    if (trace.PtStyle != CRTrace::PtNone && e >= 4) {
        const POINT centre{r.left + e / 2, r.top + e / 2};
        DrawPointsPlus(trace, g, &centre, 1, nullptr, false, e / 2 - 1, false);
    }
    const int band = bandBottom - bandTop;
    // The text starts past the symbol's square and is drawn only if there is width for it: a band
    // of 18 needs more than 40 pixels.
    if (!trace.PtText.isEmpty() && 2 * band + 4 < r.right - r.left) {
        const RECT textRect{r.left + band + 4, r.top, r.right, r.bottom};
        DrawGdipTextInRect(g, trace.GetPointText(0), textRect, PixelFont(band),
                           GetGdipMgr()->MakeArgb(trace.PtColor, trace.PtOpacity), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void DrawPreviewPlus(const CRTrace& trace, CRGdipGraphics& g, const RECT& rect, bool compact)
{
    QPainter& p = g.Painter();
    if (!p.isActive())
        return;
    RECT r = rect;
    if (!compact) {
        // A margin of a quarter on each side leaves room for symbols and texts about the corners:
        // 0 to 200 becomes 50 to 150. The compact form uses the whole rectangle.
        const int dx = (r.right - r.left) / 4;
        const int dy = (r.bottom - r.top) / 4;
        r = {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
    }
    if (trace.FillStyle != CRTrace::FillNone)
        p.fillRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top), CreateFillBrushPlus(trace));
    const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    // The width is given outright, so it is not adjusted for the device.
    const QPen pen = CreatePenPlus(trace, g, trace.LineWidth);
    if (pen.style() != Qt::NoPen) {
        // Arcs need both the trace's curved flag and a non-zero arc setting; otherwise the corners
        // are joined by straight lines.
        const int arc = LoadDoxSettings().ArcLine;
        if (trace.Curved && arc != 0)
            DrawArcPolyline(g, corners, trace.LineClosed != 0, pen, arc);
        else
            DrawLines(g, corners, trace.LineClosed != 0, pen);
    }
    // The compact form leaves out the texts and ignores the trace's size percentages. The half
    // size of 0 ties the symbols to the graphics' line height.
    if (trace.PtStyle != CRTrace::PtNone || !trace.PtText.isEmpty())
        DrawPointsPlus(trace, g, corners, 4, nullptr, !compact, 0, !compact);
}

void GrowByLabel(const CRTrace& trace, RECT& rect, QPaintDevice* device)
{
    const QFontMetrics metrics(QFont(), device);
    const int a = trace.PtStyle != CRTrace::PtNone ? metrics.height() / 2 : 0;
    int textWidth = 0;
    const bool text = !trace.PtText.isEmpty();
    // Index 998 is the text of point 999, which makes room for three-digit numbers.
    if (text)
        textWidth = metrics.horizontalAdvance(trace.GetPointText(998));
    // With a font height of 16, a symbol and a text 30 wide, the rectangle grows by 8 on the left,
    // 38 on the right and 24 above and below. The growth adds to the rectangle passed in, so a
    // second call grows it again.
    const int tall = text ? a + metrics.height() : a;
    rect.left -= a;
    rect.right += a + textWidth;
    rect.top -= tall;
    rect.bottom += tall;
}
