// The drawing comparison overlay: opening the new page, the difference image and its colour
// tables, painting, and the steps that turn, move, scale and align the new page.
#include "drawing/display/DwgCmpOvl.h"

#include "stores/SbvProjDBMgr.h"

#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/WaitCursor.h"
#include "model/drawing/DwgCmpOpener.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Codes 0 to 15 of the five display modes.
const QRgb kColors[5][16] = {
    {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0xFFAAAA, 0xAA5555, 0x550000, 0xFF5555, 0xAA5555, 0xFF0000, 0xAAAAFF,
     0x5555AA, 0x000055, 0x5555FF, 0x5555AA, 0x0000FF},
    {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0xFFFFFF, 0xAAAAAA, 0x000000, 0xFFFFFF, 0x555555, 0xFFFFFF, 0xAAAAFF,
     0x5555AA, 0x000055, 0x5555FF, 0x5555AA, 0x0000FF},
    {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0xFFF0F0, 0xA0A0B4, 0x640000, 0xFFE0E0, 0x555578, 0xFFD0D0, 0xAAAAFF,
     0x5555AA, 0x000055, 0x5555FF, 0x5555AA, 0x0000FF},
    {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0xFFAAAA, 0xAA5555, 0x550000, 0xFF5555, 0xAA5555, 0xFF0000, 0xFFFFFF,
     0xAAAAAA, 0x555555, 0xFFFFFF, 0xAAAAAA, 0xFFFFFF},
    {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000, 0xFFAAAA, 0xAA5555, 0x550000, 0xFF5555, 0xAA5555, 0xFF0000, 0xF0F0FF,
     0xA0A0B4, 0x000064, 0xE0E0FF, 0x555578, 0xD0D0FF},
};

// The steps of two-point alignment take pi as this constant.
constexpr double kAlignPi = 3.14159;
// A turn of exactly this size is refused too. The two scale limits below are themselves allowed.
constexpr double kMaxTurnDegrees = 15.0;
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 10.0;

int Threshold()
{
    // This value applies when there is no preferences object.
    int value = 204;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::GrayCvt_DwgCmp, value);
    return value;
}

// Brings any angle into 0 to 359. The remainder of a negative number is negative in C++, so 360 is
// added before the second remainder: -90 becomes 270, and 450 becomes 90.
int Degrees(int d) { return ((d % 360) + 360) % 360; }

// Black pixels of a 1-bit page, rows counted from the top; the palette says which bit is ink.
class RInk {
public:
    // Keeps only the pointer, so the page must outlive this object. A null, empty or non 1-bit
    // page is treated as a page of no size, for which Count gives 0.
    explicit RInk(const CRPageDib* dib) : m_dib(dib)
    {
        if (dib && *dib && dib->BitCount() == 1) {
            const RGBQUAD c = dib->Colors()[0];
            // 384 is half of the three channels' range. A dark first palette entry makes bit 0 the
            // ink, a light one makes it bit 1.
            m_inkBit = (c.rgbRed + c.rgbGreen + c.rgbBlue) < 384 ? 0 : 1;
        } else {
            m_dib = nullptr;
        }
    }
    int Width() const { return m_dib ? m_dib->Width() : 0; }
    int Height() const { return m_dib ? m_dib->Height() : 0; }
    // Black pixels in columns x0 … x1 − 1 of row y; nothing outside the page.
    int Count(int y, int x0, int x1) const
    {
        if (!m_dib || y < 0 || y >= m_dib->Height())
            return 0;
        // Columns are clipped to the page. A range wholly outside ends up empty and the loop does
        // not run.
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_dib->Width());
        // The leftmost pixel sits in the highest bit: column 10 is in byte 1, shifted right by 5.
        const BYTE* row = m_dib->TopRow(y);
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += ((row[x >> 3] >> (7 - (x & 7))) & 1) == m_inkBit;
        return n;
    }

private:
    const CRPageDib* m_dib;
    int m_inkBit = 0;
};

// The source band [first, last) of destination index i of n spread over a length.
void Band(int start, int length, int i, int n, int& first, int& last)
{
    // Length 10 spread over 4 gives the bands 0-2, 2-5, 5-7 and 7-10, without gaps or overlaps.
    // The 64-bit product keeps large pages from overflowing.
    first = start + int(qint64(i) * length / n);
    // When enlarging, a band could be empty. It is held to at least one source pixel, so length 2
    // over 4 reads the pixels 0, 0, 1, 1.
    last = std::max(first + 1, start + int(qint64(i + 1) * length / n));
}

}  // namespace

// A mode outside 0 to 4 gets the table of mode 0.
const QRgb* CRDwgCmpOvl::ModeColors(int mode) { return kColors[mode >= 0 && mode < 5 ? mode : 0]; }

// Turns the ink counts of one block, old o and new nn out of n pixels, into a colour index. Codes
// 0 to 3 mean about equal ink, 4 to 9 more old ink, 10 to 15 more new ink. For n = 16 the limits
// are 4, 8 and 12: 16 against 0 gives 9, 10 against 4 gives 4, and 14 against 13 gives 3. The
// order of these codes must match the columns of kColors.
int CRDwgCmpOvl::DiffCode(int o, int nn, int n)
{
    if (o == 0 && nn == 0)
        return 0;
    const int q = n / 4;
    const int h = n / 2;
    const int t = h + q;
    const bool oldMore = o > nn;
    const int d = std::abs(o - nn);
    const int less = oldMore ? nn : o;
    const int far = oldMore ? 9 : 15;
    const int mid = oldMore ? 4 : 10;
    const int even = oldMore ? 7 : 13;
    // For a single pixel all limits are 0, so ink on one side only ends here with 9 or 15, and ink
    // on both sides gives 3 below.
    if (d > t)
        return far;
    // Small blocks make the bands meet (q = h = 0 for one pixel): equal ink is judged first.
    if (d <= q) {
        if (less > t)
            return 3;
        return less <= q ? 0 : less <= h ? 1 : 2;
    }
    if (d < h)
        return mid + (less <= q ? 0 : less <= h ? 1 : 2);
    // At least about half the block differs here, so the smaller ink covers at most the rest and
    // two codes are enough: 15 against 6 of 16 gives 8.
    return even + (less <= q ? 0 : 1);
}

// Reads the resolution at once, so the drawing must not be null. The pointer is kept and used by
// later calls.
CRDwgCmpOvl::CRDwgCmpOvl(CSorbelDwg* dwg) : m_oldDpi(dwg->GetDpiX()), m_dwg(dwg) {}

CRDwgCmpOvl::~CRDwgCmpOvl() = default;

// The page that is shown and saved. m_turned wins when present: it holds the sheared copy, the
// opened converted file, or the page left by ReleaseWorkImages.
const CSorbelImgBmp* CRDwgCmpOvl::NewPage() const { return m_turned ? m_turned.get() : m_new.get(); }

CSorbelImgBmp* CRDwgCmpOvl::NewPage() { return m_turned ? m_turned.get() : m_new.get(); }

// The page whose ink is compared: the two-colour copy if one was made, otherwise the image itself.
// The kind is checked before the cast. Null means that BuildDiff counts no old ink.
const CSorbelImgBmp* CRDwgCmpOvl::OldPage() const
{
    if (m_oldBilevel)
        return m_oldBilevel.get();
    return m_old && m_old->GetKind() == CSorbelImg::KindRaster ? static_cast<const CSorbelImgBmp*>(m_old) : nullptr;
}

// Keeps img as a plain pointer, so the image must stay alive while the overlay draws. An image
// that is not a two-colour raster gets a threshold copy, because RInk reads only 1-bit pages.
void CRDwgCmpOvl::PrepareOldImage(CSorbelImg* img)
{
    m_old = img;
    m_oldBilevel.reset();
    if (img && !(img->GetKind() == CSorbelImg::KindRaster && img->IsBilevel())) {
        CRWaitCursor wait;
        img->ResetSrcRect();
        m_oldBilevel = img->MakeThresholdCopy(Threshold(), nullptr);
        // The copy takes over the image's turn. Later turns reach it through OnOldRotation.
        if (m_oldBilevel)
            m_oldBilevel->SetRotation(img->GetRotation());
    }
}

// Loads the new page for a stored comparison or, with align set, for one being set up. A readable
// converted file is preferred. Without one the page is made afresh from the new drawing's file.
// Returns 1 on success and 0 after telling the user.
int CRDwgCmpOvl::Open(const CSbvDwgCmp& record, bool align)
{
    // Draw does nothing while this is set, so a repaint caused by the loading does not meet
    // half-changed pages.
    m_busy = 1;
    m_turned.reset();
    m_newSource.reset();
    m_new.reset();
    DropDiff();
    m_align = align ? 1 : 0;
    m_changed = 0;
    m_record = record;
    const RECT oldRect = m_dwg->GetImgRect();
    LONG w = oldRect.right, h = oldRect.bottom;
    m_record.BaseRotation = m_dwg->GetImgRotation();
    // At a quarter turn width and height change places, so m_oldW and m_oldH are kept along the
    // axes of the unturned page.
    SwapIfQuarterTurn(m_record.BaseRotation, w, h);
    m_oldW = int(w);
    m_oldH = int(h);

    if (!m_record.CvtFile.isEmpty()) {
        // The converted file is a TIFF under its own extension, which the factory does not know.
        auto cvt = std::make_unique<CSorbelImgTiff>();
        if (cvt->OpenTiff(m_record.CvtFile) && cvt->LoadPage(0)) {
            m_turned = std::move(cvt);
            // A record without a size gets it from the converted file, again along the unturned
            // axes.
            if (m_record.NewWidth == 0) {
                LONG cw = m_turned->GetWidth(), ch = m_turned->GetRect().bottom;
                SwapIfQuarterTurn(m_record.CvtRotation, cw, ch);
                m_record.NewWidth = int(cw);
                m_record.NewHeight = int(ch);
            }
            // The converted file is stored turned already.
            if (m_record.CvtRotation != m_record.GetTotalRotation()) {
                // Only the missing part of the turn is applied: a file stored at 180 that should
                // show at 270 is turned by 90.
                m_turned->SetRotation(Degrees(m_record.GetTotalRotation() - m_record.CvtRotation));
                m_changed = 1;
            }
            m_newDpi = m_record.NewDpi;
            m_busy = 0;
            return 1;
        }
    }
    const int opened = OpenNewImage();
    if (!opened)
        RMessageBox(QStringLiteral("Unable to open Drawing Compare"), MB_OK | MB_ICONEXCLAMATION);
    m_busy = 0;
    return opened;
}

// Fills m_new with a two-colour page, either the loaded image itself or a threshold copy of it.
// While aligning, size and resolution are read from the page and written to the record. Otherwise
// the record's resolution, turn and scale are applied to the page.
int CRDwgCmpOvl::OpenNewImage()
{
    std::unique_ptr<CSorbelImg> img = OpenDwgImgPage(m_record.NewFile, true, m_record.NewPage);
    if (!img)
        return 0;
    if (img->GetKind() == CSorbelImg::KindRaster && img->IsBilevel()) {
        // The kind was checked, so ownership passes to m_new without a copy.
        m_new.reset(static_cast<CSorbelImgBmp*>(img.release()));
    } else {
        CRWaitCursor wait;
        img->ResetSrcRect();
        m_new = img->MakeThresholdCopy(Threshold(), nullptr);
        if (!m_new)
            return 0;
        // A source with several pages is kept because SelectPage loads other pages from it. A
        // single page needs only its copy, and the source is freed on return.
        if (img->GetPageCount() >= 2)
            m_newSource = std::move(img);
        m_changed = 1;
    }
    if (m_align) {
        m_new->GetResolution(&m_newDpi, nullptr);
        m_record.NewDpi = m_newDpi;
        m_record.NewWidth = m_new->GetWidth();
        m_record.NewHeight = m_new->GetRect().bottom;
        // A new comparison starts with the turn of the old page, which makes the relative turn 0.
        SetNewRotation(m_record.BaseRotation);
        // Needs the resolution read above. It only works out a scale to offer, and the page
        // changes when ApplyScaleRatio is called.
        ComputeScaleRatio();
    } else {
        m_newDpi = m_record.NewDpi;
        SetNewRotation(m_record.GetTotalRotation());
        if (m_record.Scale != 1.0)
            Rescale(m_record.Scale);
    }
    return 1;
}

// Has to follow a change of page, turn, offset or scale, because Draw compares only the two
// rectangles before it reuses the cached image.
void CRDwgCmpOvl::DropDiff()
{
    m_cache = QImage();
    m_cacheSrc = {};
    m_cacheDest = {};
}

void CRDwgCmpOvl::SetMode(int mode)
{
    m_mode = mode >= 0 && mode < 5 ? mode : 0;
    // The cached pixels hold codes, not colours, so a new mode replaces the colour table and
    // counts no ink again.
    if (!m_cache.isNull()) {
        const QRgb* colors = ModeColors(m_mode);
        for (int i = 0; i < 16; ++i)
            m_cache.setColor(i, qRgb(qRed(colors[i]), qGreen(colors[i]), qBlue(colors[i])));
    }
}

// Maps each destination pixel to a block of source pixels, counts the ink of both pages in it and
// stores the DiffCode. An empty rectangle gives a null image. A missing page counts as blank.
QImage CRDwgCmpOvl::BuildDiff(const RECT& dest, const RECT& src) const
{
    const int w = int(dest.Width());
    const int h = int(dest.Height());
    if (w <= 0 || h <= 0 || src.Width() <= 0 || src.Height() <= 0)
        return {};
    const CSorbelImgBmp* oldPage = OldPage();
    const CSorbelImgBmp* newPage = NewPage();
    const RInk oldInk(oldPage ? &oldPage->GetPageDib() : nullptr);
    const RInk newInk(newPage ? &newPage->GetPageDib() : nullptr);
    LONG xAdj = m_record.AlignX, yAdj = m_record.AlignY;
    // The offsets are stored along the unturned page, while the loops below run along the page as
    // shown.
    SwapIfQuarterTurn(m_record.BaseRotation, xAdj, yAdj);

    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(qRed(ModeColors(m_mode)[i]), qGreen(ModeColors(m_mode)[i]), qBlue(ModeColors(m_mode)[i]));
    image.setColorTable(table);
    // The column bands are the same in every row, so they are worked out once.
    std::vector<int> colFirst(static_cast<size_t>(w));
    std::vector<int> colLast(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        Band(int(src.left), int(src.Width()), x, w, colFirst[size_t(x)], colLast[size_t(x)]);
    for (int y = 0; y < h; ++y) {
        int y0 = 0, y1 = 0;
        Band(int(src.top), int(src.Height()), y, h, y0, y1);
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = colFirst[size_t(x)];
            const int x1 = colLast[size_t(x)];
            int o = 0, nn = 0;
            for (int row = y0; row < y1; ++row) {
                o += oldInk.Count(row, x0, x1);
                // The new page lies shifted by the offset: with xAdj 5, the old columns 20 to 22
                // are compared with the new columns 15 to 17. Parts beyond the new page count as
                // blank.
                nn += newInk.Count(row - int(yAdj), x0 - int(xAdj), x1 - int(xAdj));
            }
            line[x] = uchar(DiffCode(o, nn, (y1 - y0) * (x1 - x0)));
        }
    }
    return image;
}

// Paints the difference scaled to the window and rebuilds it only when the shown part or the
// window rectangle has changed.
void CRDwgCmpOvl::Draw(QPainter& dc, const RECT& wndRect)
{
    if (m_busy || !m_old)
        return;
    RECT src = m_old->GetSrcRect();
    // An empty source rectangle stands for the whole page.
    if (src.Width() <= 0 || src.Height() <= 0)
        src = m_old->GetRect();
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (m_cache.isNull() || !same(src, m_cacheSrc) || !same(wndRect, m_cacheDest)) {
        m_cache = BuildDiff(wndRect, src);
        m_cacheSrc = src;
        m_cacheDest = wndRect;
    }
    if (m_cache.isNull())
        return;
    dc.drawImage(QPoint(wndRect.left, wndRect.top), m_cache);
    if (m_lineShown) {
        // The line is kept in old page pixels and mapped at each paint: with 1000 source pixels
        // over 500 window pixels, a point 200 from the left edge is drawn at 100.
        auto toWnd = [&](POINT p) {
            return QPointF(wndRect.left + double(p.x - src.left) * wndRect.Width() / src.Width(),
                           wndRect.top + double(p.y - src.top) * wndRect.Height() / src.Height());
        };
        dc.save();
        dc.setPen(QPen(QColor(0, 128, 0), 3));
        dc.drawLine(toWnd(m_line[0]), toWnd(m_line[1]));
        dc.restore();
    }
}

// Builds its own image and leaves the cache alone, so drawing elsewhere does not cost the window
// its picture.
void CRDwgCmpOvl::DrawOnDC(QPainter& dc, const RECT& dest, const RECT& part)
{
    const QImage image = BuildDiff(dest, part);
    if (!image.isNull())
        dc.drawImage(QPoint(dest.left, dest.top), image);
}

// The new page follows the old one and keeps its turn relative to it: relative 90 with the old
// page at 270 gives 0.
void CRDwgCmpOvl::OnOldRotation(int degrees)
{
    const int newRot = Degrees(degrees + m_record.NewRelRotate);
    if (m_turned)
        m_turned->SetRotation(newRot);
    if (m_new)
        m_new->SetRotation(newRot);
    m_record.BaseRotation = degrees;
    if (m_oldBilevel)
        m_oldBilevel->SetRotation(degrees);
    DropDiff();
}

// Takes the absolute turn and derives the relative one from BaseRotation, which must be set
// before. With the old page at 270, a turn of 0 is stored as relative 90.
void CRDwgCmpOvl::SetNewRotation(int degrees)
{
    if (m_turned)
        m_turned->SetRotation(degrees);
    if (m_new)
        m_new->SetRotation(degrees);
    m_record.CvtRotation = degrees;
    m_record.NewRelRotate = Degrees(degrees - m_record.BaseRotation);
    m_changed = 1;
    DropDiff();
}

// dx and dy are meant as seen on screen. The offset is swapped into the shown axes, moved and
// swapped back: with the old page at 90, a move by (3, 0) adds 3 to AlignY.
void CRDwgCmpOvl::MoveBy(int dx, int dy)
{
    LONG x = m_record.AlignX, y = m_record.AlignY;
    SwapIfQuarterTurn(m_record.BaseRotation, x, y);
    x += dx;
    y += dy;
    SwapIfQuarterTurn(m_record.BaseRotation, x, y);
    m_record.AlignX = int(x);
    m_record.AlignY = int(y);
    DropDiff();
}

// Adds delta to the skew so far and shears a fresh copy of m_new by the sum. Shearing the sheared
// copy again would add up its rounding losses. At 0 no copy is made.
void CRDwgCmpOvl::SetFineRotation(int delta)
{
    const int value = int(m_record.AlignSkew) + delta;
    m_turned.reset();
    if (value != 0 && m_new) {
        m_turned = std::make_unique<CSorbelImgBmp>();
        if (!m_turned->CopySheared(*m_new, value))
            m_turned.reset();
        m_changed = 1;
    }
    m_record.AlignSkew = value;
    DropDiff();
}

// Tells the caller whether there was a skew to remove.
bool CRDwgCmpOvl::ResetFineRotation()
{
    if (int(m_record.AlignSkew) == 0)
        return false;
    m_record.AlignSkew = 0;
    m_turned.reset();
    DropDiff();
    return true;
}

// Scales the current m_new, so a second call multiplies with the first. Callers note the factor in
// m_record.Scale themselves. If the target size is empty or the rendering fails, m_new stays as it
// was.
void CRDwgCmpOvl::Rescale(double factor)
{
    if (!m_new)
        return;
    CRWaitCursor wait;
    // Adding 0.5 rounds to the nearest pixel: 1001 at 0.5 becomes 501.
    const int w = int(m_new->GetWidth() * factor + 0.5);
    const int h = int(m_new->GetRect().bottom * factor + 0.5);
    auto scaled = std::make_unique<CSorbelImgBmp>();
    m_new->ResetSrcRect();
    if (w > 0 && h > 0 && scaled->RenderFrom(*m_new, w, h))
        m_new = std::move(scaled);
    DropDiff();
}

// Works out the turn, scale and offset that bring two points of the new page onto two points of
// the old one. The turn is measured from the points as shown, the scale and offset from the new
// page's own pixels. All refusals come before the first change, so a result of 0 leaves the
// comparison as it was.
int CRDwgCmpOvl::AlignByTwoPoints(POINT old1, POINT old2, POINT shown1, POINT shown2, POINT new1, POINT new2)
{
    POINT d1 = m_dwg->ImgToDwg(old1.x, old1.y);
    POINT d2 = m_dwg->ImgToDwg(old2.x, old2.y);
    // The points are put in order from left to right in the old page. All four pairs swap
    // together, or points would be matched with the wrong partners.
    if (old1.x > old2.x) {
        std::swap(old1, old2);
        std::swap(d1, d2);
        std::swap(shown1, shown2);
        std::swap(new1, new2);
    }
    const auto angle = [](POINT a, POINT b) {
        const double v = std::atan2(double(b.y - a.y), double(b.x - a.x));
        return v < 0 ? v + 2 * kAlignPi : v;
    };
    // The difference is brought into half a turn either way: 5 degrees against 355 gives -350,
    // which becomes 10.
    double diff = angle(old1, old2) - angle(shown1, shown2);
    if (diff > kAlignPi)
        diff -= 2 * kAlignPi;
    else if (diff < -kAlignPi)
        diff += 2 * kAlignPi;
    const double degrees = diff * 180 / kAlignPi;
    if (std::fabs(degrees) >= kMaxTurnDegrees) {
        RMessageBox(QString::asprintf("Aligning via the points you chose requires a rotation of %4.2lf\nThe maximum "
                                      "angle allowed is 15 degrees",
                                      degrees),
                    MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const double oldPix = std::hypot(double(d2.x - d1.x), double(d2.y - d1.y));
    const double newPix = std::hypot(double(new2.x - new1.x), double(new2.y - new1.y));
    // Coincident points would give an endless scale.
    if (oldPix < 1.0 || newPix < 1.0) {
        RMessageBox(QStringLiteral("The two points you chose for alignment are the same point"), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const auto confirm = [](const char* which, double inches) {
        // Four inches or more pass without a question. On shorter distances a small slip of the
        // mouse weighs more, so the user is asked, with No as the default.
        if (inches >= 4.0)
            return true;
        return RMessageBox(QString::asprintf("The distance between the %s drawing points\nis only %4.2lf inches.\n\nAre "
                                             "you sure you want to use them for alignment?",
                                             which, inches),
                           MB_YESNO | MB_DEFBUTTON2) == IDYES;
    };
    // Without both resolutions no distance in inches can be worked out. The NEW question comes
    // only after the OLD one has passed.
    if (m_oldDpi <= 0 || m_newDpi <= 0 || !confirm("OLD", oldPix / m_oldDpi) || !confirm("NEW", newPix / m_newDpi))
        return 0;
    // 800 old pixels over 400 new ones give 2, so the new page is enlarged.
    const double scale = oldPix / newPix;
    if (scale < kMinScale || scale > kMaxScale) {
        RMessageBox(QString::asprintf("Aligning via the points you chose requires a scale of %4.2lf\nThe scale allowed "
                                      "is 0.10 to 10.00",
                                      scale),
                    MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // From here on PagedImage answers with m_new, the rescaled page.
    m_newSource.reset();
    Rescale(scale);
    m_record.Scale = scale;
    // The turn is stored as a shift in pixels across the old page's width: 1 degree over 3000
    // pixels gives 52.
    const int skew = int(std::tan(diff) * m_oldW + 0.5);
    m_record.AlignSkew = skew;
    m_turned.reset();
    if (skew != 0 && m_new) {
        m_turned = std::make_unique<CSorbelImgBmp>();
        if (!m_turned->CopySheared(*m_new, skew))
            m_turned.reset();
    }
    // The first new point, scaled, lands on the first old point.
    m_record.AlignX = int(old1.x - std::lround(new1.x * scale));
    // With old1.y 500, new1.y 200 and a scale of 2, the offset is 500 - 400 = 100.
    m_record.AlignY = int(old1.y - std::lround(new1.y * scale));
    m_changed = 1;
    DropDiff();
    return 1;
}

// The points are in old page pixels. The cache stays valid because Draw paints the line over it.
void CRDwgCmpOvl::SetAlignLine(int x1, int y1, int x2, int y2)
{
    m_line[0] = {x1, y1};
    m_line[1] = {x2, y2};
    m_lineShown = 1;
}

// Leaves one image, always in m_turned, so NewPage still gives the same page. With m_new gone,
// Rescale does nothing.
void CRDwgCmpOvl::ReleaseWorkImages()
{
    m_newSource.reset();
    if (m_new) {
        if (m_turned)
            m_new.reset();
        else
            m_turned = std::move(m_new);
    }
}

// The pages' relative scale, rounded to three decimals: 200 dpi at scale 1.5 over 300 dpi gives 1.
// An unknown old resolution gives 0 instead of a division by zero.
double CRDwgCmpOvl::GetPageScaleFactor() const
{
    if (m_oldDpi == 0)
        return 0;
    return std::round(m_newDpi * m_record.Scale / m_oldDpi * 1000.0) / 1000.0;
}

// Gives null when the drawing has no image of the expected type or the new page cannot be opened.
// The overlay keeps the drawing's address, so the drawing must outlive it.
std::unique_ptr<RDwgOverlay> OpenDwgCmpOverlay(CSorbelDwg& dwg, const CSbvDwgCmp& record, bool align)
{
    auto* img = dynamic_cast<CSorbelImg*>(dwg.GetImg());
    if (!img)
        return nullptr;
    auto overlay = std::make_unique<CRDwgCmpOvl>(&dwg);
    overlay->PrepareOldImage(img);
    if (!overlay->Open(record, align))
        return nullptr;
    return overlay;
}

// Hands the function to the model side, which can then open overlays without including this class.
void InstallDwgCmpOverlay() { SetDwgCmpOpener(OpenDwgCmpOverlay); }

// Compares the stored scales of both pages and remembers the factor that would make them match. 0
// means there is nothing to offer, and it is set first so that the ratio of an earlier page does
// not survive.
double CRDwgCmpOvl::ComputeScaleRatio()
{
    m_scaleRatio = 0;
    const CRScale* oldScale = m_dwg->GetPageScale();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!oldScale || m_record.NewDwgID.isEmpty() || m_record.OldDwgID.isEmpty() || !db || !db->IsOpen())
        return 0;
    CRScaleDet stored;
    if (!db->GetPageScale(m_record.NewDwgID, m_record.NewPage, &stored))
        return 0;
    CRScale& newScale = stored.Scale;
    auto toScale = [](const CRScale& s) { return s.Unset == 0 && s.NotToScale == 0; };
    // Units per pixel compare only in one real unit and at a known resolution.
    if (!toScale(*oldScale) || !toScale(newScale) || oldScale->ActUom != newScale.ActUom || m_newDpi <= 0)
        return 0;
    // The real size of a pixel depends on the resolution, so it is worked out for the new page
    // before the comparison.
    newScale.CalcPerPixel(m_newDpi, m_newDpi);
    const double oldPer = oldScale->PerPixelX;
    const double newPer = newScale.PerPixelX;
    if (oldPer == 0 || newPer == 0 || oldPer == newPer)
        return 0;
    // If a new pixel covers 0.02 units and an old one 0.01, the ratio is 2 and the new page must
    // be enlarged twice.
    const double ratio = newPer / oldPer;
    if (std::isfinite(ratio) && ratio > 0)
        m_scaleRatio = ratio;
    return m_scaleRatio;
}

// Skew and offsets belong to the former size and are cleared. The ratio is used up, so a second
// call returns false instead of scaling again.
bool CRDwgCmpOvl::ApplyScaleRatio()
{
    if (m_scaleRatio == 0)
        return false;
    m_record.AlignSkew = 0;
    m_record.AlignX = 0;
    m_record.AlignY = 0;
    Rescale(m_scaleRatio);
    m_record.Scale = m_scaleRatio;
    m_scaleRatio = 0;
    DropDiff();
    return true;
}

// Writes the new page as shown to the converted file if it has changed, then updates the record in
// the database or adds it. Returns 1 on success and 0 on failure.
int CRDwgCmpOvl::Save()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (m_record.OldDwgID.isEmpty() || !db || !db->IsOpen())
        return 0;
    QString error;
    auto fail = [&](const QString& text) {
        RMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    };
    // The id has to exist first, because a part of it goes into the file name below.
    if (m_record.DwgCmpID.isEmpty() && !db->NewDwgCmpId(m_record))
        return fail(CSbvProjDBMgr::ServerNotResponding());
    CSorbelImgBmp* page = NewPage();
    if (m_changed && page) {
        // Path and turn are set in a copy, so a failed write or update leaves m_record without a
        // file that is not there.
        CSbvDwgCmp saved = m_record;
        // A comparison that already has a file is written to the same path again.
        if (saved.CvtFile.isEmpty()) {
            QString folder;
            if (!db->GetProjTempFolder(ProjIdOf(saved.OldDwgID), folder, true))
                return fail(QStringLiteral("Unable to create the project's temporary folder"));
            QString name = GetPathFileName(m_dwg->GetVals().File);
            StripPathExt(name);
            QString after;
            SplitCompoundId(saved.DwgCmpID, nullptr, &after);
            // The name is the old drawing's file name without extension, a dash and the second
            // part of the id, so comparisons of one drawing do not share a file.
            AppendPathPart(folder, name + QLatin1Char('-') + after + QStringLiteral(".dwgcmp"));
            saved.CvtFile = folder;
            // The page is written as turned. Open later subtracts this turn from the wanted one.
            saved.CvtRotation = saved.GetTotalRotation();
        }
        if (!page->WriteTiff(saved.CvtFile, 1))
            return fail(QStringLiteral("Unable to write \"%1\"").arg(saved.CvtFile));
        // While aligning, the database does not have the record yet, and AddDwgCmp below stores it
        // together with the file path.
        if (!m_align && !db->UpdateDwgCmp(saved, error))
            return fail(error);
        m_record = saved;
    }
    if (m_align) {
        if (!db->AddDwgCmp(m_record, &error))
            return fail(error);
        // The record is stored now, so the next save updates it instead of adding a second one.
        m_align = 0;
    }
    m_changed = 0;
    return 1;
}

// The image whose pages can be chosen: the kept source of several pages, or else m_new itself. The
// pointer may be null and stays owned by the overlay.
CSorbelImg* CRDwgCmpOvl::PagedImage() const
{
    return m_newSource ? m_newSource.get() : m_new.get();
}

// Builds the page list for a chooser. Texts count from 1 and pages from 0, as SelectPage expects.
// With fewer than two pages there is one fixed entry.
CRDwgCmpOvl::PageChoices CRDwgCmpOvl::GetPageChoices() const
{
    PageChoices choices;
    CSorbelImg* paged = PagedImage();
    const int count = paged ? paged->GetPageCount() : 0;
    if (count < 2) {
        choices.texts << QStringLiteral("1 of 1");
        choices.pages.push_back(0);
        return choices;
    }
    const std::optional<QStringList> names = paged->GetPageNames();
    // The number is padded to the width of the page count so that the entries line up: page 7 of
    // 120 gets two leading spaces.
    const char* withName = count <= 99 ? "%2d %s" : count <= 999 ? "%3d %s" : "%4d %s";
    const char* bare = count <= 99 ? "%2d" : count <= 999 ? "%3d" : "%4d";
    for (int i = 0; i < count; ++i) {
        // The names may be missing or fewer than the pages. Such entries show the number alone.
        const QString name = names && i < names->size() ? names->at(i) : QString();
        choices.texts << (name.isEmpty() ? QString::asprintf(bare, i + 1)
                                         : QString::asprintf(withName, i + 1, name.toUtf8().constData()));
        choices.pages.push_back(i);
    }
    choices.current = std::clamp(paged->GetCurPage(), 0, count - 1);
    choices.enabled = true;
    return choices;
}

// Replaces the new page by another page of the same file and resets the alignment made for the
// earlier one. Returns false when the page is out of range, already current or cannot be loaded.
bool CRDwgCmpOvl::SelectPage(int page)
{
    CSorbelImg* paged = PagedImage();
    if (!paged || page < 0 || page >= paged->GetPageCount() || page == paged->GetCurPage())
        return false;
    // The page keeps the turn the new page is shown with.
    const int rotation = m_new ? m_new->GetRotation() : m_record.CvtRotation;
    const int before = paged->GetCurPage();
    if (!paged->LoadPage(page)) {
        // Goes back to the earlier page, so the image still matches the record.
        paged->LoadPage(before);
        return false;
    }
    // The source is not two-colour, so the chosen page needs its own threshold copy. Otherwise
    // LoadPage has already changed m_new itself.
    if (m_newSource) {
        CRWaitCursor wait;
        m_newSource->ResetSrcRect();
        std::unique_ptr<CSorbelImgBmp> bilevel = m_newSource->MakeThresholdCopy(Threshold(), nullptr);
        if (!bilevel) {
            m_newSource->LoadPage(before);
            return false;
        }
        m_new = std::move(bilevel);
    }
    // This copy still shows the earlier page and would hide the new one in NewPage.
    m_turned.reset();
    m_new->GetResolution(&m_newDpi, nullptr);
    m_record.NewDpi = m_newDpi;
    m_record.NewWidth = m_new->GetWidth();
    m_record.NewHeight = m_new->GetRect().bottom;
    m_record.NewPage = page;
    // The converted file holds the earlier page, and Open would prefer it over the page chosen
    // now.
    m_record.CvtFile.clear();
    m_record.CvtRotation = 0;
    m_record.AlignSkew = 0;
    m_record.AlignX = 0;
    m_record.AlignY = 0;
    // The page is loaded at its own size: a scale of the earlier page would rescale it when
    // the comparison is opened again.
    m_record.Scale = 1.0;
    m_changed = 0;
    // Also sets m_changed again, so the next Save writes the chosen page.
    SetNewRotation(rotation);
    ComputeScaleRatio();
    DropDiff();
    return true;
}

// The entry of the current mode is marked. An entry with id 0 and no text separates groups. Hiding
// is offered only once the comparison is no longer being aligned.
std::vector<CRDwgCmpOvl::MenuEntry> CRDwgCmpOvl::GetMenuEntries(bool mayMove) const
{
    std::vector<MenuEntry> entries = {
        {CmdShowOldAndNew, QStringLiteral("Show Old and New"), m_mode == OldAndNew},
        {CmdShowOldOnly, QStringLiteral("Show Old Only"), m_mode == OldOnly},
        {CmdShowNewOnly, QStringLiteral("Show New Only"), m_mode == NewOnly},
        {CmdEmphasizeOld, QStringLiteral("Emphasize Old"), m_mode == EmphasizeOld},
        {CmdEmphasizeNew, QStringLiteral("Emphasize New"), m_mode == EmphasizeNew},
    };
    if (!m_align) {
        entries.push_back({0, QString(), false});
        entries.push_back({CmdHideComparison, QStringLiteral("Hide Comparison"), false});
    }
    if (mayMove) {
        entries.push_back({0, QString(), false});
        entries.push_back({CmdMoveCopyDoxels, QStringLiteral("Move/Copy Measurements and Annotations"), false});
    }
    return entries;
}

// The mode is the distance from the first command, so these ids must be consecutive and in the
// order of the modes. Other ids return false and change nothing.
bool CRDwgCmpOvl::OnMenuCommand(int id)
{
    if (id < CmdShowOldAndNew || id > CmdEmphasizeOld)
        return false;
    SetMode(id - CmdShowOldAndNew);
    return true;
}
