// The raster back end: display with the thin-line reduction and its caches, threshold
// conversion, quarter turns, shears and the copies made from other back ends.
#include "drawing/imaging/SorbelImgBmp.h"

#include "drawing/imaging/BilevelOps.h"
#include "drawing/imaging/PageRead.h"
#include "drawing/imaging/PagePaper.h"
#include "drawing/imaging/WaitCursor.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// A reduction that scans more page pixels than this is made off the interface thread.
constexpr qint64 kSlowReducePixels = qint64(8) << 20;

// Strong reductions start from the quarter copy, unless grey levels are asked for.
bool ReducesFromQuarter(const RECT& src, int width, int mode)
{
    // Only the widths are compared: a source 4000 pixels wide qualifies for a window of 1000 or
    // narrower.
    return mode != CSorbelImg::EnhGrey && src.Width() >= 4.0 * width;
}

// The display bitmap of a bilevel page of width × height from the source rectangle, from the
// quarter copy when given.
CRPageDib ReduceShown(const CRPageDib& page, const CRPageDib* quarter, const RECT& src, int width, int height,
                      int mode, int level)
{
    CRPageDib dest = NewPageDib(width, height, mode == CSorbelImg::EnhGrey ? 4 : 1);
    if (!dest)
        return dest;
    if (quarter && *quarter) {
        // The quarter copy's rows fill it from the bottom; rounding its height up adds
        // rows above the page's top, which the source rectangle must step over.
        const LONG above = quarter->Height() - page.Height() / 4;
        // A page 1000 rows high has 250 quarter rows; if the quarter bitmap is 256 high, `above`
        // is 6 and source row 0 maps to row 6.
        const RECT q{src.left / 4, src.top / 4 + above, src.right / 4, src.bottom / 4 + above};
        ReduceBilevel(*quarter, q, dest, width, height, level);
    } else {
        ReduceBilevel(page, src, dest, width, height, level);
    }
    return dest;
}

bool CanHaveQuarter(const CRPageDib& page) { return page.BitCount() == 1 && page.Width() >= 4 && page.Height() >= 4; }

// The reduction of a bilevel page for a window, made by a worker from the page's pixels.
class CRBmpDrawJob : public RDwgImgJob {
public:
    // Shared ownership keeps the pixels alive when the image replaces or frees its page while the
    // job runs.
    std::shared_ptr<const CRPageDib> page;
    std::shared_ptr<const CRPageDib> quarter;  // none: made here when the reduction needs it
    RECT dest{};
    RECT src{};
    int mode = 0;
    int level = 0;
    // Run fills this and madeQuarter; AdoptDrawJob moves both out of the job when they still fit
    // the image.
    CRPageDib display;
    CRPageDib madeQuarter;

    // Works on the job's own members alone, so the image can go on changing its settings and
    // caches meanwhile.
    void Run() override
    {
        const CRPageDib* from = nullptr;
        if (ReducesFromQuarter(src, dest.Width(), mode) && CanHaveQuarter(*page)) {
            if (!quarter)
                madeQuarter = NewQuarterDib(*page);
            // If no quarter copy could be made, madeQuarter is empty and ReduceShown falls back to
            // the full page.
            from = quarter ? quarter.get() : &madeQuarter;
        }
        display = ReduceShown(*page, from, src, dest.Width(), dest.Height(), mode, level);
    }
    bool Draw(QPainter& dc, const RECT& at) const override { return display && BlitDib(dc, display, at); }
};

// Lets Page return a reference even when there is no page.
const CRPageDib& NoPage()
{
    static const CRPageDib none;
    return none;
}

int PerMetreToDpi(LONG perMetre)
{
    // An inch is 0.0254 metres: 11811 pixels per metre is 299.9994 per inch and rounds to 300,
    // where truncation would give 299.
    return int(std::lround(perMetre * 0.0254));
}

QPainter::CompositionMode RopMode(DWORD rop)
{
    switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

RECT Intersect(const RECT& a, const RECT& b)
{
    // Rectangles that do not meet give a result without positive width or height, which
    // StretchPage tests for before drawing.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline int EntrySum(const RGBQUAD& c)
{
    return c.rgbBlue + c.rgbGreen + c.rgbRed;
}

}  // namespace

CSorbelImgBmp::CSorbelImgBmp() = default;

CSorbelImgBmp::CSorbelImgBmp(CRPageDib dib)
{
    if (!dib)
        return;
    // The header must be read before the bitmap is moved into SetPage.
    m_resX = PerMetreToDpi(dib.Header()->biXPelsPerMeter);
    m_resY = PerMetreToDpi(dib.Header()->biYPelsPerMeter);
    SetPage(std::move(dib));
}

CSorbelImgBmp::~CSorbelImgBmp()
{
    FreePage();
}

void CSorbelImgBmp::FreeCaches()
{
    m_quarter.reset();
    m_display = {};
}

void CSorbelImgBmp::FreePage()
{
    // Destroying the reader joins its worker, so this waits for a read still under way.
    m_reading.reset();
    m_dib.reset();
    FreeCaches();
}

void CSorbelImgBmp::SetPage(CRPageDib dib, CRPageDib quarter)
{
    m_reading.reset();
    m_dib = dib ? std::make_shared<const CRPageDib>(std::move(dib)) : nullptr;
    // The caches were made from the old pixels. The new quarter copy is stored after this call, or
    // it would be dropped with them.
    FreeCaches();
    if (quarter)
        m_quarter = std::make_shared<const CRPageDib>(std::move(quarter));
    // The rotation is left as it is; a caller that brings in pixels with another turn sets
    // m_rotation itself.
    if (m_dib) {
        m_width = m_dib->Width();
        m_height = m_dib->Height();
        m_srcRect = GetRect();
    }
}

void CSorbelImgBmp::StartPageRead(std::unique_ptr<CRPageRead> read, int width, int height, int bits)
{
    FreePage();
    m_reading = std::move(read);
    m_readBits = bits;
    // The sizes NewPageDib will give the page.
    m_width = int(DibStride(width, bits) * 8 / bits);
    // Size queries are answered before the pixels arrive: a 1-bit page asked for as 1001 × 1003
    // reports 1024 × 1008, the width from its 128-byte rows.
    m_height = (height + 7) & ~7;
    m_srcRect = GetRect();
}

void CSorbelImgBmp::OnPageReadFailed() const {}

// Blocks until the worker ends. It is const because a plain query such as Page may be the first to
// need the pixels.
void CSorbelImgBmp::TakePage() const
{
    if (!m_reading)
        return;
    CRPageDib page;
    CRPageDib quarter;
    const bool ok = m_reading->Take(page, quarter);
    // Cleared before OnPageReadFailed is called, so an override that asks for the page does not
    // take from the reader a second time.
    m_reading.reset();
    if (!ok || !page) {
        // White paper of the page's size keeps every size the back end reported true.
        page = NewPageDib(m_width, m_height, m_readBits);
        quarter = {};
        if (page) {
            const int white = PaperByte(page);
            std::memset(page.Bits(), white < 0 ? 0 : white, size_t(page.ImageBytes()));
        }
        OnPageReadFailed();
    }
    m_dib = page ? std::make_shared<const CRPageDib>(std::move(page)) : nullptr;
    m_quarter = quarter ? std::make_shared<const CRPageDib>(std::move(quarter)) : nullptr;
}

// The reference is good only until m_dib is next replaced or freed; code that must outlive that
// shares m_dib, as MakeDrawJob does.
const CRPageDib& CSorbelImgBmp::Page() const
{
    TakePage();
    return m_dib ? *m_dib : NoPage();
}

const CRPageDib& CSorbelImgBmp::GetPageDib() const { return Page(); }

bool CSorbelImgBmp::IsBilevel() const
{
    // The announced depth answers while the read runs, so asking does not wait for the worker.
    if (m_reading)
        return m_readBits == 1;
    return m_dib && m_dib->BitCount() == 1;
}

bool CSorbelImgBmp::IsPageReady()
{
    // The page is taken only after the worker has set its done flag, so polling does not wait for
    // the reading.
    if (m_reading && m_reading->IsDone())
        TakePage();
    return !m_reading;
}

void CSorbelImgBmp::Close()
{
    if (!IsLoaded())
        return;
    ResetBase();
    FreePage();
}

void CSorbelImgBmp::SetEnhance(int mode, int level)
{
    CSorbelImg::SetEnhance(mode, level);
    // The display bitmap was made with the old mode and level. The quarter copy goes too and is
    // made again when a reduction needs it.
    FreeCaches();
}

bool CSorbelImgBmp::StretchPage(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop)
{
    const CRPageDib& page = Page();
    if (!page || src.IsEmpty() || dest.IsEmpty() || !dc.isActive())
        return false;
    const RECT s = Intersect(src, GetRect());
    if (s.IsEmpty())
        return false;
    // The scale comes from the unclipped source, so the visible part lands where it would in the
    // full picture: source columns -100 to 100 drawn into 0 to 400 scale by 2, and page column 0
    // lands at 200.
    const double sx = double(dest.Width()) / src.Width();
    const double sy = double(dest.Height()) / src.Height();
    const QRectF target(dest.left + (s.left - src.left) * sx, dest.top + (s.top - src.top) * sy, s.Width() * sx,
                        s.Height() * sy);
    const QImage rows = DibRowsToImage(page, s.top, s.bottom);
    if (rows.isNull())
        return false;
    // The image holds just the rows from s.top to s.bottom, so the part starts at row 0 but keeps
    // its page column.
    const QRect part(s.left, 0, s.Width(), s.Height());
    dc.save();
    dc.setCompositionMode(RopMode(rop));
    if (target.width() < part.width() / 2.0 || target.height() < part.height() / 2.0) {
        // Strong reductions average whole areas, as a halftone stretch does.
        const QImage scaled =
            rows.copy(part).scaled(std::max(1, qRound(target.width())), std::max(1, qRound(target.height())),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        dc.drawImage(target, scaled);
    } else {
        dc.setRenderHint(QPainter::SmoothPixmapTransform);
        dc.drawImage(target, rows, part);
    }
    dc.restore();
    return true;
}

bool CSorbelImgBmp::Render(QPainter& dc, const RECT& dest, const RECT& src, int)
{
    return StretchPage(dc, dest, src, SRCCOPY);
}

bool CSorbelImgBmp::Draw(QPainter& dc, const RECT& dest, int)
{
    if (!IsLoaded())
        return false;
    if (!IsBilevel())
        return StretchPage(dc, dest, m_srcRect, SRCCOPY);
    // The reduction is kept between paints and made again when either rectangle changes;
    // FreeCaches drops it when the page or enhancement does.
    if (!m_display || !(dest == m_cacheDest) || !(m_srcRect == m_cacheSrc)) {
        m_display = MakeBitmap(dest.Width(), dest.Height());
        m_cacheDest = dest;
        m_cacheSrc = m_srcRect;
    }
    return BlitDib(dc, m_display, dest);
}

bool CSorbelImgBmp::StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop)
{
    if (!IsLoaded())
        return false;
    // The thin-line reduction serves only a plain copy; other raster operations and deeper pages
    // are stretched directly.
    if (!IsBilevel() || rop != SRCCOPY)
        return StretchPage(dc, dest, src, rop);
    // Made afresh for each call, because m_display belongs to the rectangles of Draw.
    const CRPageDib reduced = NewReducedDib(Page(), src, dest.Width(), dest.Height(), m_enhMode, m_enhLevel);
    return BlitDib(dc, reduced, dest);
}

CRPageDib CSorbelImgBmp::MakeBitmap(int width, int height)
{
    if (!IsBilevel())
        return CSorbelImg::MakeBitmap(width, height);
    const CRPageDib& page = Page();
    // The quarter copy is made at the first strong reduction and then kept. If that fails, the
    // full page is reduced instead.
    if (ReducesFromQuarter(m_srcRect, width, m_enhMode) && !m_quarter && CanHaveQuarter(page)) {
        CRWaitCursor wait;
        if (CRPageDib quarter = NewQuarterDib(page))
            m_quarter = std::make_shared<const CRPageDib>(std::move(quarter));
    }
    const bool quarter = ReducesFromQuarter(m_srcRect, width, m_enhMode) && m_quarter;
    return ReduceShown(page, quarter ? m_quarter.get() : nullptr, m_srcRect, width, height, m_enhMode, m_enhLevel);
}

bool CSorbelImgBmp::IsDrawSlow(const RECT& dest, const RECT& src) const
{
    if (!IsBilevel() || dest.IsEmpty() || src.IsEmpty())
        return false;
    if (m_display && dest == m_cacheDest && src == m_cacheSrc)
        return false;
    qint64 scanned = qint64(src.Width()) * src.Height();
    // A quarter copy holds a sixteenth of the pixels, but making it scans the whole page. A 5024 ×
    // 7000 page shown 1000 wide costs about 35 million pixels without the copy, which is slow, and
    // about 2.2 million with it, which is not.
    if (ReducesFromQuarter(src, dest.Width(), m_enhMode))
        scanned = m_quarter ? scanned / 16 : qint64(m_width) * m_height;
    return scanned > kSlowReducePixels;
}

std::unique_ptr<RDwgImgJob> CSorbelImgBmp::MakeDrawJob(const RECT& dest, const RECT& src)
{
    if (!IsBilevel() || dest.IsEmpty() || src.IsEmpty())
        return nullptr;
    // Waits for a read still running; IsPageReady tells beforehand whether it would.
    TakePage();
    if (!m_dib)
        return nullptr;
    auto job = std::make_unique<CRBmpDrawJob>();
    job->page = m_dib;
    job->quarter = m_quarter;
    job->dest = dest;
    job->src = src;
    job->mode = m_enhMode;
    job->level = m_enhLevel;
    return job;
}

void CSorbelImgBmp::AdoptDrawJob(RDwgImgJob& any)
{
    auto* job = dynamic_cast<CRBmpDrawJob*>(&any);
    // A job is stale once the page, mode or level has changed since it was made. Comparing page
    // pointers is enough, because the job's own share keeps the old address from being reused.
    if (!job || job->page != m_dib || job->mode != m_enhMode || job->level != m_enhLevel || !job->display)
        return;
    if (!m_quarter && job->madeQuarter)
        m_quarter = std::make_shared<const CRPageDib>(std::move(job->madeQuarter));
    m_display = std::move(job->display);
    // The job's rectangles are stored, not the current ones, so Draw makes a new bitmap if the
    // view has moved on since.
    m_cacheDest = job->dest;
    m_cacheSrc = job->src;
}

// Tests the page's own pixels instead of rendering it, so colours are not first reduced to 16
// greys. Depths other than 4, 8 and 24 bits give an empty bitmap.
CRPageDib CSorbelImgBmp::MakeThresholdBitmap(int threshold, const RECT* rect)
{
    const CRPageDib& page = Page();
    const int bits = page.BitCount();
    if (bits != 4 && bits != 8 && bits != 24)
        return {};
    RECT area = AreaOf(rect);
    // A 4-bit area starts on a whole byte: left 5 becomes 4, and the result is one column wider
    // than asked.
    if (bits == 4 && (area.left & 1))
        --area.left;
    CRPageDib result = NewPageDib(area.Width(), area.Height(), 1);
    if (!result)
        return {};
    bool white[256] = {};
    if (bits <= 8) {
        const RGBQUAD* colors = page.Colors();
        // The channel sum must exceed three times the threshold: at 128 the limit is 384, so grey
        // 128 is black and grey 129 (387) white.
        for (int i = 0; i < page.ColorCount(); ++i)
            white[i] = EntrySum(colors[i]) > 3 * threshold;
    }
    const int width = area.Width();
    for (int r = 0; r < area.Height(); ++r) {
        // The area's bottom row goes into the result's bottom row.
        const BYTE* in = page.TopRow(area.bottom - 1 - r);
        // Filling from the bottom leaves the rows added by rounding the height up at the top of
        // the result.
        BYTE* out = result.Bits() + qint64(r) * result.Stride();
        for (int x = 0; x < width; ++x) {
            const int px = area.left + x;
            bool isWhite = false;
            if (bits == 4)
                isWhite = white[(px & 1) ? (in[px >> 1] & 0x0F) : (in[px >> 1] >> 4)];
            else if (bits == 8)
                isWhite = white[in[px]];
            else
                isWhite = in[3 * px] + in[3 * px + 1] + in[3 * px + 2] > 3 * threshold;
            if (isWhite)
                out[x >> 3] |= BYTE(0x80 >> (x & 7));
        }
    }
    return result;
}

bool CSorbelImgBmp::SetRotation(int degrees)
{
    const int wanted = int(std::floor(degrees / 90.0)) * 90;
    // The stored pixels are already turned by m_rotation, so only the difference is applied: going
    // from 270 to 0 gives -270, which becomes a turn of 90.
    int step = wanted - m_rotation;
    if (step < 0)
        step += 360;
    if (!IsLoaded() || step == 0 || (step != 90 && step != 180 && step != 270))
        return true;
    CRWaitCursor wait;
    CRPageDib turned = TurnPageDib(Page(), step);
    // Returning here leaves page, size and rotation unchanged and in step with each other.
    if (!turned)
        return true;
    RECT src = m_srcRect;
    // Must run before the size and rotation change, since it undoes the old turn; PageToImgRect
    // then applies the new one.
    ImgToPageRect(src);
    m_width = turned.Width();
    m_height = turned.Height();
    m_dib = std::make_shared<const CRPageDib>(std::move(turned));
    FreeCaches();
    m_rotation = wanted;
    PageToImgRect(src);
    m_srcRect = src;
    return true;
}

bool CSorbelImgBmp::SetFromGlobalDib(const QByteArray& packed)
{
    BITMAPINFOHEADER h;
    if (packed.size() < qsizetype(sizeof(h)))
        return false;
    std::memcpy(&h, packed.constData(), sizeof(h));
    // Negated in 64 bits, because the lowest 32-bit height has no positive 32-bit counterpart. A
    // negative height marks rows stored top down.
    const qint64 rows = h.biHeight < 0 ? -qint64(h.biHeight) : qint64(h.biHeight);
    if (h.biSize < sizeof(h) || h.biBitCount != 1 || h.biWidth <= 0 || rows <= 0 || h.biCompression != BI_RGB ||
        h.biSize > quint32(packed.size()))
        return false;
    // A count of 0 stands for the full table, two entries at this depth.
    const qint64 colors = h.biClrUsed ? qint64(h.biClrUsed) : 2;
    if (colors > 2)
        return false;
    const qint64 offset = qint64(h.biSize) + colors * qint64(sizeof(RGBQUAD));
    const qint64 srcStride = h.biSizeImage ? qint64(h.biSizeImage) / rows : DibStride(h.biWidth, 1);
    // Each row must hold all its pixels (126 bytes for 1001 of them), and the header, table and
    // rows must lie within the data; the copies below depend on this.
    if (srcStride < (qint64(h.biWidth) + 7) / 8 || offset + srcStride * rows > packed.size())
        return false;
    CRPageDib dib = NewPageDib(h.biWidth, int(rows), 1);
    if (!dib)
        return false;
    const BYTE* src = reinterpret_cast<const BYTE*>(packed.constData()) + offset;
    const bool topDown = h.biHeight < 0;
    if (srcStride == dib.Stride() && !topDown) {
        std::memcpy(dib.Bits(), src, size_t(srcStride * rows));
    } else {
        // Copies the shorter row length, so differing strides overrun neither buffer.
        const qint64 n = std::min<qint64>(srcStride, dib.Stride());
        for (qint64 r = 0; r < rows; ++r) {
            // Page rows are stored bottom up, so a top-down source is read from its last row.
            const BYTE* row = src + (topDown ? rows - 1 - r : r) * srcStride;
            std::memcpy(dib.Bits() + r * dib.Stride(), row, size_t(n));
        }
    }
    // A scanner may hand over white as entry 0; page bitmaps keep white in the set bits.
    if (colors == 2) {
        RGBQUAD table[2];
        std::memcpy(table, packed.constData() + h.biSize, sizeof(table));
        if (EntrySum(table[0]) > EntrySum(table[1])) {
            BYTE* bits = dib.Bits();
            for (qint64 i = 0; i < dib.ImageBytes(); ++i)
                bits[i] = BYTE(~bits[i]);
        }
    }
    // Comes after the inversion, which would otherwise turn the white padding black.
    WhitenPadding(dib, h.biWidth, int(rows));
    // The old page is dropped only now, so refused input leaves it in place. Closing also resets
    // the resolution, hence the assignments after it.
    Close();
    m_resX = PerMetreToDpi(h.biXPelsPerMeter);
    m_resY = PerMetreToDpi(h.biYPelsPerMeter);
    m_rotation = 0;
    SetPage(std::move(dib));
    return true;
}

bool CSorbelImgBmp::CopyAtResolution(CSorbelImg& source, int dpiX, int dpiY)
{
    Close();
    int srcX = 0;
    int srcY = 0;
    source.GetResolution(&srcX, &srcY);
    if (srcX <= 0 || srcY <= 0 || dpiX <= 0 || dpiY <= 0)
        return false;
    m_resX = dpiX;
    m_resY = dpiY;
    m_enhMode = source.GetEnhanceMode();
    m_enhLevel = source.GetEnhanceLevel();
    m_kind = source.GetKind();
    // The source is rendered as it stands, so its turn is already in the copied pixels.
    m_rotation = 0;
    // Scales by the ratio of resolutions and rounds to nearest: 2550 pixels at 300 become 1700 at
    // 200.
    const int w = int(std::floor(double(source.GetWidth()) * dpiX / srcX + 0.5));
    const int h = int(std::floor(double(source.GetHeight()) * dpiY / srcY + 0.5));
    return RenderFrom(source, w, h);
}

bool CSorbelImgBmp::RenderFrom(CSorbelImg& source, int width, int height)
{
    if (IsLoaded()) {
        // Close puts the default resolution back, so the values the caller has set are carried
        // across it.
        const int x = m_resX;
        const int y = m_resY;
        Close();
        m_resX = x;
        m_resY = y;
    }
    CRPageDib dib = NewPageDib(width, height, 1);
    if (!dib || !source.IsLoaded())
        return false;
    // The bitmap is wider and taller than the rendering (whole words, rows by eights): that
    // margin is paper, and only the rendering's own pixels of each band row are copied over.
    std::memset(dib.Bits(), 0xFF, size_t(dib.ImageBytes()));
    const bool ok = RenderBands(source, source.GetRect(), width, height, 1, true, 2,
                                [&](const BYTE* rows, int stride, int first, int count) {
                                    // Copying stops at the rendering's width: the spare bits of a
                                    // band row are zero and would print black over the white
                                    // margin.
                                    const qint64 bits = std::min<qint64>(width, qint64(stride) * 8);
                                    for (int y = 0; y < count; ++y)
                                        CopyBits(rows + qint64(y) * stride, 0, dib.TopRow(first + y), 0, bits);
                                    return true;
                                });
    if (!ok)
        return false;
    SetPage(std::move(dib));
    return true;
}

bool CSorbelImgBmp::CopySheared(const CSorbelImgBmp& source, int amount)
{
    Close();
    // The source must be another object, since Close has just emptied this one.
    CRPageDib sheared = ShearBilevel(source.Page(), amount);
    if (!sheared)
        return false;
    source.GetResolution(&m_resX, &m_resY);
    m_enhMode = source.m_enhMode;
    m_enhLevel = source.m_enhLevel;
    m_kind = source.m_kind;
    // The sheared pixels still carry the source's quarter turn, so the rotation is copied rather
    // than set to 0; SetPage then takes the size from the new bitmap.
    m_rotation = source.m_rotation;
    SetPage(std::move(sheared));
    return true;
}
