// The back-end base: shared fields, rotation bookkeeping, and the conversions made by
// rendering the page band by band.
#include "drawing/imaging/SorbelImg.h"

#include "foundation/Geometry.h"
#include "foundation/PaintFns.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/WaitCursor.h"

#include <QPainter>

#include <tiffio.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Draws a page through the virtual Render in horizontal bands and packs each band to 1, 4, 8 or 24
// bits a pixel; a sink then turns the rows into a dithered or threshold bitmap, TIFF scanlines or
// memory rows. The bitmap conversions return an empty bitmap when nothing is loaded. Size and
// source rectangle are kept in pixels of the turned image, so a rotation takes the rectangle back
// to the page and forward again. The default resolution is shared by the process, with a
// per-thread override that a scope object sets and restores.
std::atomic<int> g_defaultResolution{300};

// Bands larger than this count as an allocation that failed, so a huge page is rendered in
// pieces rather than in one picture of its whole size.
constexpr qint64 kBandBudgetBytes = qint64(64) << 20;

// Nearest entry of an n-level grey table for a rendered colour, as a palette device maps it.
inline int GreyLevel(QRgb px, int levels)
{
    // The sum runs to 765 (3 * 255) and 382 is half of that, so the division rounds to the nearest
    // level: grey 128 at 16 levels gives (384 * 15 + 382) / 765 = 8.
    const int sum = qRed(px) + qGreen(px) + qBlue(px);
    return (sum * (levels - 1) + 382) / 765;
}

// The 1- and 4-bit cases only OR bits in, so dst must be zeroed first; RenderBands clears its rows
// before each band. The left pixel of a byte takes the high bit or nibble.
void PackBandRow(const QRgb* src, int width, int bits, bool ascending, BYTE* dst)
{
    if (bits == 24) {
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = BYTE(qBlue(src[x]));
            dst[3 * x + 1] = BYTE(qGreen(src[x]));
            dst[3 * x + 2] = BYTE(qRed(src[x]));
        }
        return;
    }
    const int levels = 1 << bits;
    for (int x = 0; x < width; ++x) {
        int index = GreyLevel(src[x], levels);
        if (!ascending)
            index = levels - 1 - index;
        switch (bits) {
        case 1:
            if (index)
                dst[x >> 3] |= BYTE(0x80 >> (x & 7));
            break;
        case 4:
            dst[x >> 1] |= BYTE((x & 1) ? index : index << 4);
            break;
        default:
            dst[x] = BYTE(index);
            break;
        }
    }
}

}  // namespace

namespace {

thread_local int t_scopeResolution = 0;
thread_local bool t_scopeQuiet = false;

}  // namespace

int GetDefaultImgResolution()
{
    return t_scopeResolution > 0 ? t_scopeResolution : g_defaultResolution.load();
}

RImgOpenScope::RImgOpenScope(int dpi, bool quiet) : m_prevDpi(t_scopeResolution), m_prevQuiet(t_scopeQuiet)
{
    // The initialisers have saved the outer values by now, so nested scopes unwind in order. A dpi
    // of 0 also hides an outer scope's override.
    t_scopeResolution = dpi;
    t_scopeQuiet = quiet;
}

RImgOpenScope::~RImgOpenScope()
{
    t_scopeResolution = m_prevDpi;
    t_scopeQuiet = m_prevQuiet;
}

bool RImgOpenScope::IsQuiet() { return t_scopeQuiet; }

void SetDefaultImgResolution(int dpi)
{
    g_defaultResolution.store(dpi);
}

CSorbelImg::CSorbelImg() : m_resX(GetDefaultImgResolution()), m_resY(GetDefaultImgResolution())
{
}

CSorbelImg::~CSorbelImg() = default;

// Enhancement, kind, convert lock and source rectangle survive; only resolution, size and rotation
// go back to their starting values.
void CSorbelImg::ResetBase()
{
    m_resX = m_resY = GetDefaultImgResolution();
    m_height = m_width = 100;
    m_rotation = 0;
}

void CSorbelImg::Close()
{
    ResetBase();
}

void CSorbelImg::SetEnhance(int mode, int level)
{
    if (mode == EnhThinLines || mode == EnhGrey) {
        m_enhMode = mode;
        m_enhLevel = level;
    } else {
        // This differs from a new object, which starts with thin lines at level 80.
        m_enhMode = EnhNone;
        m_enhLevel = 50;
    }
}

bool CSorbelImg::IsBilevel() const
{
    return false;
}

int CSorbelImg::GetPageCount() const
{
    return 1;
}

int CSorbelImg::GetCurPage() const
{
    return IsLoaded() ? 0 : -1;
}

bool CSorbelImg::LoadPage(int index)
{
    return IsLoaded() && index == 0;
}

std::optional<QStringList> CSorbelImg::GetPageNames()
{
    return std::nullopt;
}

bool CSorbelImg::SaveTiff(const QString& path, int mode)
{
    return WriteTiff(path, mode);
}

QString CSorbelImg::GetDefaultExt() const
{
    return QStringLiteral(".tif");
}

bool CSorbelImg::HitTestPath(int, int, int, CRPdfPathHit&)
{
    return false;
}

bool CSorbelImg::HasVectorPaths()
{
    return false;
}

int CSorbelImg::GetHeight() const
{
    return m_height;
}

void CSorbelImg::SetResolution(int x, int y)
{
    m_resX = x;
    m_resY = y;
}

void CSorbelImg::SetSrcRect(const RECT& rect)
{
    if (IsLoaded())
        m_srcRect = rect;
}

void CSorbelImg::ResetSrcRect()
{
    if (IsLoaded())
        m_srcRect = GetRect();
}

SIZE CSorbelImg::GetUnrotatedSize() const
{
    // The stored size is that of the turned image: a 300 × 200 page at 90 degrees has m_width 200
    // and m_height 300, and the swap gives 300 × 200 back.
    if (m_rotation == 90 || m_rotation == 270)
        return {m_height, m_width};
    return {m_width, m_height};
}

POINT CSorbelImg::PageToImgPt(int x, int y) const
{
    return RotatePtQuarter({x, y}, m_rotation, m_width, m_height);
}

POINT CSorbelImg::ImgToPagePt(int x, int y) const
{
    return RotatePtQuarterBack({x, y}, m_rotation, m_width, m_height);
}

void CSorbelImg::TurnRect(RECT& rect, POINT (CSorbelImg::*turn)(int, int) const) const
{
    if (m_rotation == 0)
        return;
    const POINT a = (this->*turn)(rect.left, rect.top);
    const POINT b = (this->*turn)(rect.right, rect.bottom);
    rect = {a.x, a.y, b.x, b.y};
    // A turn can move the top-left corner to another corner of the rectangle, so the two turned
    // points may come out in reverse order.
    NormalizeRect(rect);
}

void CSorbelImg::PageToImgRect(RECT& rect) const
{
    TurnRect(rect, &CSorbelImg::PageToImgPt);
}

void CSorbelImg::ImgToPageRect(RECT& rect) const
{
    TurnRect(rect, &CSorbelImg::ImgToPagePt);
}

bool CSorbelImg::SetRotation(int degrees)
{
    // The rectangle must go back to page pixels while the old rotation and size still hold;
    // PageToImgRect below brings it forward under the new ones.
    ImgToPageRect(m_srcRect);
    const SIZE page = GetUnrotatedSize();
    // The remainder keeps its sign, so -90 stays -90 and becomes 270. Angles between quarters
    // round down: 100 becomes 90.
    int rotation = degrees % 360;
    if (rotation < 0)
        rotation += 360;
    m_rotation = rotation / 90 * 90;
    const bool quarter = m_rotation == 90 || m_rotation == 270;
    m_width = quarter ? page.cy : page.cx;
    m_height = quarter ? page.cx : page.cy;
    PageToImgRect(m_srcRect);
    return true;
}

RECT CSorbelImg::AreaOf(const RECT* rect) const
{
    if (!rect)
        return GetRect();
    RECT r = *rect;
    NormalizeRect(r);
    // A rectangle wholly outside the image comes out with no positive width or height, for example
    // left 150 and right 100 on an image 100 wide; RenderBands refuses such a size.
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, m_width);
    r.bottom = std::min<LONG>(r.bottom, m_height);
    return r;
}

// Only one band is held at a time: it is drawn into a 32-bit picture, packed into `rows` and
// passed to the sink. The buffer is reused, so a sink must copy what it wants to keep.
bool CSorbelImg::RenderBands(CSorbelImg& from, const RECT& area, int width, int height, int bits, bool ascending,
                             int flag, const BandSink& sink)
{
    const int areaH = area.Height();
    if (width <= 0 || height <= 0 || area.IsEmpty() || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return false;
    int band = std::min(height, from.GetHeight());
    QImage picture;
    for (;;) {
        if (band > 0 && qint64(width) * band * 4 <= kBandBudgetBytes)
            picture = QImage(width, band, QImage::Format_RGB32);
        if (!picture.isNull())
            break;
        if (band < 16)
            return false;
        // Halving rounds down to a multiple of 8. A 10000 × 14000 rendering of a page at least
        // that high tries 14000, 7000, 3496 and 1744 rows and settles at 872, the first within 64
        // MB at four bytes a pixel.
        band = band / 2 / 8 * 8;
    }
    const int stride = int(DibStride(width, bits));
    std::vector<BYTE> rows(size_t(stride) * size_t(band));
    // Each band starts at the source row where the last one ended, so bands neither overlap nor
    // leave gaps. With 100 source rows drawn as 250 in bands of 100, the rounded ends are 40, 80
    // and 100.
    int srcDone = 0;
    for (int first = 0; first < height; first += band) {
        const int count = std::min(band, height - first);
        // The source rows of this band, from where the previous band ended.
        const int srcEnd = std::min<int>(areaH, int((2 * qint64(first + count) * areaH + height) / (2 * qint64(height))));
        picture.fill(Qt::white);
        // A band with no source row of its own stays white and counts as drawn; the raster back
        // end's Render returns false for an empty source, which would end the whole rendering.
        bool drawn = srcEnd <= srcDone;
        if (!drawn) {
            // The painter must be finished before the picture's scanlines are read, hence the
            // inner block.
            QPainter dc(&picture);
            drawn = from.Render(dc, {0, 0, width, count},
                                {area.left, area.top + srcDone, area.right, area.top + srcEnd}, flag);
        }
        if (!drawn)
            return false;
        srcDone = srcEnd;
        std::fill(rows.begin(), rows.end(), BYTE(0));
        for (int y = 0; y < count; ++y) {
            PackBandRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, bits, ascending,
                        rows.data() + size_t(y) * size_t(stride));
        }
        if (!sink(rows.data(), stride, first, count))
            return false;
    }
    return true;
}

CRPageDib CSorbelImg::MakeDitherBitmap(const RECT* rect)
{
    if (!IsLoaded())
        return {};
    const RECT area = AreaOf(rect);
    CRPageDib result = NewPageDib(area.Width(), area.Height(), 1);
    if (!result)
        return {};
    const int width = area.Width();
    std::vector<int> cur(static_cast<size_t>(width));
    std::vector<int> next(static_cast<size_t>(width));
    auto load = [width](const BYTE* row, std::vector<int>& values) {
        // A 4-bit index times 17 spans the full range: 0 gives 0 and 15 gives 255.
        for (int x = 0; x < width; ++x)
            values[size_t(x)] = 17 * ((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    };
    const bool ok = RenderBands(area, 4, true, 0, [&](const BYTE* rows, int stride, int first, int count) {
        // Only a band's first row is loaded here. Later rows arrive through the swap at the end of
        // the loop, which keeps whatever DitherRow has added to them.
        load(rows, cur);
        for (int y = 0; y < count; ++y) {
            // The last row of a band has no successor in memory, so DitherRow gets an empty span
            // and nothing is carried into the next band.
            const bool below = y + 1 < count;
            if (below)
                load(rows + size_t(y + 1) * size_t(stride), next);
            DitherRow(std::span<int>(cur), below ? std::span<int>(next) : std::span<int>());
            BYTE* out = result.TopRow(first + y);
            for (int x = 0; x < width; ++x) {
                if (cur[size_t(x)] != 0)
                    out[x >> 3] |= BYTE(0x80 >> (x & 7));
            }
            std::swap(cur, next);
        }
        return true;
    });
    return ok ? std::move(result) : CRPageDib();
}

CRPageDib CSorbelImg::MakeThresholdBitmap(int threshold, const RECT* rect)
{
    if (!IsLoaded())
        return {};
    const RECT area = AreaOf(rect);
    CRPageDib result = NewPageDib(area.Width(), area.Height(), 1);
    if (!result)
        return {};
    const int width = area.Width();
    // Entry i of the descending 16-grey table is 255 - 17 i; its three channels sum to three times that.
    bool white[16];
    // Colours are first rendered to the nearest of 16 greys, so the threshold acts in steps of 17.
    // A grey equal to the threshold is black: at 119, entry 8 (119) is black and entry 7 (136)
    // white.
    for (int i = 0; i < 16; ++i)
        white[i] = 3 * (255 - 17 * i) > 3 * threshold;
    const bool ok = RenderBands(area, 4, false, 0, [&](const BYTE* rows, int stride, int first, int count) {
        for (int y = 0; y < count; ++y) {
            const BYTE* in = rows + size_t(y) * size_t(stride);
            BYTE* out = result.TopRow(first + y);
            for (int x = 0; x < width; ++x) {
                const int index = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
                if (white[index])
                    out[x >> 3] |= BYTE(0x80 >> (x & 7));
            }
        }
        return true;
    });
    return ok ? std::move(result) : CRPageDib();
}

CRPageDib CSorbelImg::MakeBitmap(int width, int height)
{
    if (!IsLoaded() || width <= 0 || height <= 0)
        return {};
    // Sizes round up to a multiple of 8, so 101 becomes 104. The drawing keeps the requested size,
    // and the added columns at the right and rows at the bottom stay white.
    const int w8 = (width + 7) & ~7;
    const int h8 = (height + 7) & ~7;
    CRPageDib result = NewPageDib(w8, h8, 32);
    if (!result)
        return {};
    QImage picture(w8, h8, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.fill(Qt::white);
    {
        QPainter dc(&picture);
        Render(dc, {0, 0, width, height}, m_srcRect, 2);
    }
    for (int y = 0; y < h8; ++y)
        std::memcpy(result.TopRow(y), picture.constScanLine(y), size_t(w8) * 4);
    return result;
}

bool CSorbelImg::WriteRendered(TIFF* tif, BYTE* rows, int rowLength, int bits)
{
    if (!tif && !rows)
        return false;
    const int flag = bits == 1 ? 2 : 0;
    std::vector<BYTE> line;
    return RenderBands(GetRect(), bits, tif == nullptr, flag, [&](const BYTE* band, int stride, int first, int count) {
        for (int y = 0; y < count; ++y) {
            const BYTE* src = band + size_t(y) * size_t(stride);
            if (tif) {
                // libtiff may encode in place, so it gets a copy of the row.
                line.assign(src, src + stride);
                if (TIFFWriteScanline(tif, line.data(), uint32_t(first + y), 0) < 0)
                    return false;
            } else {
                // Without a row length the rows are packed at the band's own stride. The caller's
                // memory must hold m_height rows of this length.
                const int length = rowLength > 0 ? rowLength : stride;
                // Memory rows run bottom up: in an image 100 high, row 0 goes to row 99. The
                // shorter of the two lengths is copied, so neither row is overrun.
                BYTE* dst = rows + qint64(m_height - 1 - (first + y)) * length;
                std::memcpy(dst, src, size_t(std::min(length, stride)));
            }
        }
        return true;
    });
}

bool CSorbelImg::WriteTiffPage(TIFF* tif, int bits)
{
    return WriteRendered(tif, nullptr, 0, bits);
}

std::unique_ptr<CSorbelImgBmp> CSorbelImg::MakeDitherCopy(const RECT* rect)
{
    CRPageDib dib = MakeDitherBitmap(rect);
    if (!dib)
        return nullptr;
    auto copy = std::make_unique<CSorbelImgBmp>(std::move(dib));
    // The constructor took the resolution from the bitmap's header; this puts the source image's
    // own in its place.
    copy->SetResolution(m_resX, m_resY);
    return copy;
}

std::unique_ptr<CSorbelImgBmp> CSorbelImg::MakeThresholdCopy(int threshold, const RECT* rect)
{
    CRPageDib dib = MakeThresholdBitmap(threshold, rect);
    if (!dib)
        return nullptr;
    auto copy = std::make_unique<CSorbelImgBmp>(std::move(dib));
    // The copy keeps rotation 0, because this image's quarter turn is already in the rendered
    // pixels.
    copy->SetResolution(m_resX, m_resY);
    return copy;
}
