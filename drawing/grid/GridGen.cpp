// The grid drawing's lists, the totals and checks of its values, and the drawing of the sheet.
#include "drawing/grid/GridGen.h"

#include "foundation/FeetInch.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Supplies the dialog's choice lists, computes and checks the values, and draws the sheet as a
// 1-bit image. ValidateGrid must pass before MakeGridSheet, since it fills in the numeric paper
// and grid sizes that the drawing reads. MakeGridSheet sizes the bitmap and calls DrawGrid, which
// works in pixels: RGridPen turns strokes into rectangles, and RSheetBits clips them and sets the
// bits. Paper measures are in inches, while the grid size is in the scale's real unit and becomes
// pixels through RealPerPixel.
constexpr RGridSheetSize kSizes[] = {
    {"A - Landscape (11w x 8.5h)", 11, 8.5},       {"A - Portrait (8.5w x 11h)", 8.5, 11},
    {"B - Landscape (17w x 11h)", 17, 11},         {"B - Portrait (11w x 17h)", 11, 17},
    {"C - Landscape (22w x 17h)", 22, 17},         {"C - Portrait (17w x 22h)", 17, 22},
    {"D - Landscape (34w x 22h)", 34, 22},         {"D - Portrait (22w x 34h)", 22, 34},
    {"E - Landscape (44w x 34h)", 44, 34},         {"E - Portrait (34w x 44h)", 34, 44},
    {"Arch-A - Landscape (12w x 9h)", 12, 9},      {"Arch-A - Portrait (9 x 12h)", 9, 12},
    {"Arch-B - Landscape (18w x 12h)", 18, 12},    {"Arch-B - Portrait (12 x 18h)", 12, 18},
    {"Arch-C - Landscape (24w x 18h)", 24, 18},    {"Arch-C - Portrait (18 x 24h)", 18, 24},
    {"Arch-D - Landscape (36w x 24h)", 36, 24},    {"Arch-D - Portrait (24 x 36h)", 24, 36},
    {"Arch-E1 - Landscape (42w x 30h)", 42, 30},   {"Arch-E1 - Portrait (30 x 42h)", 30, 42},
    {"Arch-E - Landscape (48w x 36h)", 48, 36},    {"Arch-E - Portrait (36 x 48h)", 36, 48},
    {"Custom", 0, 0},
};
// "Custom" must stay last: its index is kGridCustomSize, and every lower index is a sheet with
// fixed measures.
static_assert(std::size(kSizes) == kGridCustomSize + 1);

// Margin values are hundredths of an inch, so 75 is 0.75 inch on each side.
constexpr RGridChoice kMargins[] = {{"0.00", 0},   {"0.25", 25},  {"0.50", 50},  {"0.75", 75}, {"1.00", 100},
                                    {"1.25", 125}, {"1.50", 150}, {"1.75", 175}, {"2.00", 200}};
constexpr RGridChoice kStyles[] = {
    {"Full Grid Lines", 0}, {"Small Horz/Vert Crosses", 1}, {"Small Diagonal Crosses", 2}};
constexpr RGridChoice kResolutions[] = {{"200", 200}, {"300", 300}, {"400", 400},  {"500", 500},  {"600", 600},
                                        {"700", 700}, {"800", 800}, {"900", 900}, {"1000", 1000}, {"1100", 1100},
                                        {"1200", 1200}};

// A custom sheet beyond this many inches a side is refused as a typing error.
constexpr double kMaxCustomInches = 500.0;
// Grid squares narrower than this many pixels would be a black sheet of millions of lines.
constexpr double kMinStepPixels = 2.0;
// The sheet is one bitmap; its bytes must stay within what one image may hold.
constexpr std::int64_t kMaxSheetBytes = std::numeric_limits<int>::max();

// Also refuses -1, the value for no selection, as no list contains it.
bool IsListed(std::span<const RGridChoice> list, int value)
{
    return std::any_of(list.begin(), list.end(), [value](const RGridChoice& c) { return c.value == value; });
}

QString Fixed1(double value) { return QString::asprintf("%3.1lf", value); }

QString RealUnitName(const CRScale& scale)
{
    const RScaleUnit* unit = GetScaleUnit(scale.ActUom);
    return unit ? QString::fromLatin1(unit->plural) : QString();
}

// The real length of one sheet pixel at the resolution; 0 for a scale that is not to scale.
double RealPerPixel(const CRScale& scale, int dpi)
{
    // CalcPerPixel stores its result in the scale it is called on, so it works on a copy of the
    // const one.
    CRScale copy = scale;
    copy.CalcPerPixel(dpi, dpi);
    return copy.PerPixelX;
}

// The sheet's 1-bit rows: set bits are black (index 1).
class RSheetBits {
public:
    explicit RSheetBits(QImage& sheet) : m_sheet(sheet), m_w(sheet.width()), m_h(sheet.height()) {}

    // Inclusive corners, clipped to the sheet.
    void Fill(int left, int top, int right, int bottom)
    {
        // Thick pens and frames with a zero margin reach past the edge; without clipping they
        // would write outside the row. A rectangle wholly outside leaves an empty range, and
        // nothing is drawn.
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, m_w - 1);
        bottom = std::min(bottom, m_h - 1);
        for (int y = top; y <= bottom; ++y) {
            // Eight pixels share a byte, leftmost in the highest bit: x = 10 is byte 1 with mask
            // 0x20. Or-ing keeps what was drawn before.
            uchar* row = m_sheet.scanLine(y);
            for (int x = left; x <= right; ++x)
                row[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    // Points outside the sheet are ignored, so a caption wider than the sheet is simply cut off.
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_sheet.scanLine(y)[x >> 3] |= uchar(0x80 >> (x & 7));
    }

private:
    // Not owned: the image must outlive this object.
    QImage& m_sheet;
    int m_w;
    int m_h;
};

// A pen of the line thickness, centred on its line (an even width leans up and left), drawing
// from the start up to the end point, which it leaves out.
class RGridPen {
public:
    // Thickness 1 gives offsets 0 to 0, 3 gives -1 to 1, and 4 gives -2 to 1. The thickness must
    // be at least 1, or the range is empty.
    RGridPen(RSheetBits& bits, int thickness) : m_bits(bits), m_lo(-(thickness / 2)), m_hi(m_lo + thickness - 1) {}

    // Works in both directions, always leaving out x1: from 2 to 5 covers columns 2 to 4, from 5
    // to 2 covers 5 to 3, each widened by the pen. Equal ends draw nothing.
    void Horz(int x0, int x1, int y)
    {
        if (x1 > x0)
            m_bits.Fill(x0 + m_lo, y + m_lo, x1 - 1 + m_hi, y + m_hi);
        else if (x1 < x0)
            m_bits.Fill(x1 + 1 + m_lo, y + m_lo, x0 + m_hi, y + m_hi);
    }
    void Vert(int x, int y0, int y1)
    {
        if (y1 > y0)
            m_bits.Fill(x + m_lo, y0 + m_lo, x + m_hi, y1 - 1 + m_hi);
        else if (y1 < y0)
            m_bits.Fill(x + m_lo, y1 + 1 + m_lo, x + m_hi, y0 + m_hi);
    }
    // A square as wide as the pen; diagonals are chains of these.
    void Dot(int x, int y) { m_bits.Fill(x + m_lo, y + m_lo, x + m_hi, y + m_hi); }

private:
    RSheetBits& m_bits;
    int m_lo;
    int m_hi;
};

// A 45-degree stroke of n steps from (x0, y0) in the direction (dx, dy); ends that fall outside
// the area are moved along the stroke until they lie inside it.
void DiagonalStroke(RGridPen& pen, int x0, int y0, int dx, int dy, int n, const RECT& area)
{
    // Only the side the stroke comes from is tested, since moving along it can only cure that one.
    const auto need = [](int from, int dir, int lo, int hi) {
        // Steps until from + k × dir lies within lo … hi.
        if (dir > 0)
            return std::max(0, lo - from);
        return std::max(0, from - hi);
    };
    // The larger of the two needs is used, so both coordinates are inside. With the area's left at
    // 100 and x0 = 75 going right, the first 25 steps are skipped.
    const int first = std::max(need(x0, dx, area.left, area.right), need(y0, dy, area.top, area.bottom));
    const int x1 = x0 + n * dx, y1 = y0 + n * dy;
    // The same test seen from the far end, walking backwards. If both ends together remove the
    // whole stroke, the loop doesn't run.
    const int cut = std::max(need(x1, -dx, area.left, area.right), need(y1, -dy, area.top, area.bottom));
    for (int k = first; k < n - cut; ++k)
        pen.Dot(x0 + k * dx, y0 + k * dy);
}

// One caption: black where the text is, at its top-left corner on the sheet.
void DrawCaption(RSheetBits& bits, const QString& text, const QFont& font, int left, int top)
{
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    if (w <= 0 || h <= 0)
        return;
    // The text is drawn on a grey strip first and only its dark pixels are copied, so grid lines
    // behind the caption stay visible.
    QImage strip(w, h, QImage::Format_Grayscale8);
    strip.fill(Qt::white);
    {
        QPainter dc(&strip);
        dc.setFont(font);
        dc.setPen(Qt::black);
        // drawText takes the baseline, so the ascent puts the top of the text at the top of the
        // strip.
        dc.drawText(0, metrics.ascent(), text);
    }
    for (int y = 0; y < h; ++y) {
        const uchar* row = strip.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (row[x] < 128)
                bits.Set(left + x, top + y);
        }
    }
}

}  // namespace

std::span<const RGridSheetSize> GridSheetSizes() { return kSizes; }
std::span<const RGridChoice> GridMargins() { return kMargins; }
std::span<const RGridChoice> GridStyles() { return kStyles; }
std::span<const RGridChoice> GridResolutions() { return kResolutions; }

// The tolerant counterpart of ValidateGrid, run while the user is still choosing: whatever can't
// be computed yet stays an empty text instead of an error.
RGridSizeTexts CalcGridSizes(const RGridGenVals& vals)
{
    RGridSizeTexts out;
    if (!vals.HasScale())
        return out;
    double width = 0, height = 0;
    bool known = false;
    if (vals.sizeIndex == kGridCustomSize) {
        out.customEditable = true;
        out.width = vals.customWidth;
        out.height = vals.customHeight;
        known = ParseDecimalText(vals.customWidth, width, 10, false) &&
                ParseDecimalText(vals.customHeight, height, 10, false);
    } else if (vals.sizeIndex >= 0 && vals.sizeIndex < kGridCustomSize) {
        width = kSizes[vals.sizeIndex].width;
        height = kSizes[vals.sizeIndex].height;
        out.width = Fixed1(width);
        out.height = Fixed1(height);
        known = true;
    }
    if (known && vals.margin >= 0) {
        // At 1 dpi a pixel is one inch of paper, so this is the real length per paper inch.
        const double perInch = RealPerPixel(vals.scale, 1);
        // Both sides count. An 11 inch width with margin 50 leaves 10 inches, which is 40.0 at 4
        // real units to the inch.
        const double margins = 2.0 * vals.margin / 100.0;
        out.totalWidth = Fixed1((width - margins) * perInch);
        out.totalHeight = Fixed1((height - margins) * perInch);
    }
    return out;
}

// Returns the first failure with the field to focus, or an empty result. It also writes
// paperWidth, paperHeight and gridReal into vals, which the drawing needs.
RGridCheck ValidateGrid(RGridGenVals& vals)
{
    // These must equal the dialog's Idc numbers, since the dialog looks up the field to focus by
    // them.
    enum : int { IdScale = 1089, IdSize = 1090, IdWidth = 1080, IdHeight = 1081, IdMargin = 1094,
                 IdGrid = 1083, IdStyle = 1092, IdDpi = 1091 };
    const auto fail = [](const char* text, int id) { return RGridCheck{QString::fromLatin1(text), id}; };
    if (!vals.HasScale())
        return fail("You must select a scale", IdScale);
    if (vals.sizeIndex < 0 || vals.sizeIndex > kGridCustomSize)
        return fail("You must select a Drawing Size", IdSize);
    if (vals.sizeIndex == kGridCustomSize) {
        const auto sane = [](double v) { return v > 0 && v <= kMaxCustomInches; };
        if (!ParseDecimalText(vals.customWidth, vals.paperWidth, 10, false) || !sane(vals.paperWidth))
            return fail("Invalid custom drawing width", IdWidth);
        if (!ParseDecimalText(vals.customHeight, vals.paperHeight, 10, false) || !sane(vals.paperHeight))
            return fail("Invalid custom drawing height", IdHeight);
    } else {
        vals.paperWidth = kSizes[vals.sizeIndex].width;
        vals.paperHeight = kSizes[vals.sizeIndex].height;
    }
    if (vals.margin < 0 || !IsListed(kMargins, vals.margin))
        return fail("You must select a margin width", IdMargin);
    // A custom sheet must leave room inside its margins.
    const double margins = 2.0 * vals.margin / 100.0;
    // The sheet must be larger than both margins together: with margin 200 a width of 4 inches is
    // refused.
    if (vals.paperWidth <= margins)
        return fail("Invalid custom drawing width", IdWidth);
    if (vals.paperHeight <= margins)
        return fail("Invalid custom drawing height", IdHeight);
    if (!ParseDecimalText(vals.gridSize, vals.gridReal, 10, false) || vals.gridReal < 1)
        return fail("Invalid grid size", IdGrid);
    if (!IsListed(kStyles, vals.style))
        return fail("You must select a grid style", IdStyle);
    if (!IsListed(kResolutions, vals.dpi))
        return fail("You must select a resolution", IdDpi);
    // Comes last because it needs a scale and a listed resolution.
    const double perPixel = RealPerPixel(vals.scale, vals.dpi);
    if (!(perPixel > 0))
        return fail("A grid drawing needs a scale that is to scale", IdScale);
    // For a scale of 200 real units to the inch at 200 dpi, a pixel is 1 unit, so a grid size of 1
    // gives 1 pixel and is refused, while 2 passes.
    if (!(vals.gridReal / perPixel >= kMinStepPixels))
        return fail("Invalid grid size: the squares are too small for this scale and resolution", IdGrid);
    return {};
}

// Rounds up to a multiple of 32 pixels: 8.5 inches at 200 dpi is 1700 pixels and becomes 1728.
// Returns 0 for a size that isn't positive or is too large; the limit leaves room for adding 31
// without overflow.
int GridBitmapExtent(double inches, int dpi)
{
    const double pixels = std::round(inches * dpi);
    if (!(pixels > 0) || pixels > double(std::numeric_limits<int>::max() - 31))
        return 0;
    return (int(pixels) + 31) / 32 * 32;
}

RGridCaptions MakeGridCaptions(const RGridGenVals& vals)
{
    RGridCaptions out;
    out.scaleName = vals.scale.Desc;
    // Uses the grid size as the user typed it, not the parsed number. QString::asprintf reads %s
    // as UTF-8, hence the conversions.
    out.gridSize = QString::asprintf("Grid Size = %s %s", vals.gridSize.toUtf8().constData(),
                                     RealUnitName(vals.scale).toUtf8().constData());
    return out;
}

// The grid covers columns m to R - 1 and rows m to B - 1. Later strokes only add black, so their
// order doesn't affect the picture.
void DrawGrid(QImage& sheet, const RGridGenVals& vals)
{
    const int W = sheet.width();
    const int H = sheet.height();
    const int dpi = vals.dpi;
    const int m = int(std::lround(double(dpi) * vals.margin / 100.0));
    // Arms of the crosses are an eighth of an inch: 25 pixels at 200 dpi.
    const int a = dpi / 8;
    const int R = W - m;
    const int B = H - m;
    const int t = std::max(vals.thickness, 1);
    RSheetBits bits(sheet);
    RGridPen pen(bits, t);

    // Pixels between lines, usually not whole. The loops below end only for a positive step, which
    // ValidateGrid ensures by asking for at least 2 pixels.
    const double step = vals.gridReal / RealPerPixel(vals.scale, dpi);
    std::vector<int> cols, rows;
    for (int i = 0;; ++i) {
        // Computed from the index each time, so rounding errors don't add up: with a step of 10.4
        // the offsets are 0, 10, 21, 31 and 42.
        const int x = m + int(std::lround(i * step));
        if (x >= R)
            break;
        cols.push_back(x);
    }
    for (int j = 0;; ++j) {
        const int y = m + int(std::lround(j * step));
        if (y >= B)
            break;
        rows.push_back(y);
    }

    // Moves the frame out by half the pen so that it stays clear of the grid area: with t = 3, h
    // is 2 and the top stroke covers rows m - 3 to m - 1.
    const int h = (t + 1) / 2;
    // The four strokes run round the frame, each starting where the one before ended. As the pen
    // leaves out its end point, this order is what closes the corners.
    pen.Horz(m - h, R + h, m - h);
    pen.Vert(R + h, m - h, B + h);
    pen.Horz(R + h, m - h, B + h);
    pen.Vert(m - h, B + h, m - h);

    const RECT area{m, m, R - 1, B - 1};  // inclusive here
    for (const int y : rows) {
        if (vals.style == 0)
            pen.Horz(m, R, y);
        for (const int x : cols) {
            if (vals.style == 1) {
                // Arms are cut at the grid area, so crosses on the first row or column don't reach
                // into the margin by their length.
                pen.Horz(std::max(x - a, m), std::min(x + a, R - 1), y);
                pen.Vert(x, std::max(y - a, m), std::min(y + a, B - 1));
            } else if (vals.style == 2) {
                // The two strokes meet at the crossing point, each running from one arm's length
                // above it to one below.
                DiagonalStroke(pen, x - a, y - a, 1, 1, 2 * a, area);
                DiagonalStroke(pen, x + a, y - a, -1, 1, 2 * a, area);
            }
        }
    }
    // Full vertical lines are drawn once per column, outside the row loop.
    if (vals.style == 0) {
        for (const int x : cols)
            pen.Vert(x, m, B);
    }

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kGridCaptionPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    // A margin over half an inch has room for the captions below the frame; otherwise they go
    // inside the grid at its bottom. At 200 dpi, margin 75 is 150 pixels and goes below, while 50
    // is exactly 100 and goes inside.
    const int top = dpi / 2 < m ? B + 2 : B - metrics.height();
    const RGridCaptions captions = MakeGridCaptions(vals);
    const QString credit = QStringLiteral("Generated by Veltrano Corvada");
    DrawCaption(bits, captions.scaleName, font, R - 4 - metrics.horizontalAdvance(captions.scaleName), top);
    DrawCaption(bits, captions.gridSize, font, m + 4, top);
    DrawCaption(bits, credit, font, (m + R) / 2 - metrics.horizontalAdvance(credit) / 2, top);
}

// Returns a null image when the size is unusable or the memory can't be had.
QImage MakeGridSheet(const RGridGenVals& vals)
{
    const int w = GridBitmapExtent(vals.paperWidth, vals.dpi);
    const int h = GridBitmapExtent(vals.paperHeight, vals.dpi);
    // Widths are multiples of 32, so w / 8 is the exact row length. The product needs 64 bits: 500
    // by 500 inches at 1200 dpi would take 45,000,000,000 bytes and is refused.
    if (w <= 0 || h <= 0 || std::int64_t(w / 8) * h > kMaxSheetBytes)
        return {};
    QImage sheet(w, h, QImage::Format_Mono);
    if (sheet.isNull())
        return {};
    sheet.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // A new QImage has undefined contents, and drawing only sets bits, so the sheet must first be
    // cleared to index 0, white.
    sheet.fill(0);
    DrawGrid(sheet, vals);
    return sheet;
}
