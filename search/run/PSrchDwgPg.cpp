// Loading a page for the searches: the file's own one-bit bitmap when it is one at the
// pattern's resolution, else the cache file, else a conversion written to the cache.
#include "search/run/PSrchDwgPg.h"

#include "drawing/imaging/TiffWrite.h"
#include "model/drawing/DwgImg.h"
#include "model/search/PSrchPatDef.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

CPSrchDwgPg::CPSrchDwgPg(RPSrchPageInfo info) : m_info(std::move(info)) {}

CPSrchDwgPg::~CPSrchDwgPg()
{
    // No waiter is left behind.
    std::lock_guard lock(m_mutex);
    m_loaded.notify_all();
}

bool CPSrchDwgPg::Matches(const CPSrchDwgSrch& search, const CPSrchPatDef& pattern) const
{
    return m_info.drawingId == search.DrawingID && m_info.page == search.Page && m_info.dpiX == pattern.DpiX &&
           m_info.dpiY == pattern.DpiY;
}

void CPSrchDwgPg::Release()
{
    m_releaseTime = QDateTime::currentMSecsSinceEpoch();
    --m_users;
}

QString CPSrchDwgPg::GetError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

QString CPSrchDwgPg::GetCachePath() const
{
    const QString name = QString::asprintf("PSrchCacheDwg%sPg%dBlk%dX%dY%d.psrch", m_info.drawingId.toUtf8().constData(),
                                           m_info.page + 1, m_info.threshold, m_info.dpiX, m_info.dpiY);
    return QDir(m_info.cacheFolder).filePath(name);
}

bool CPSrchDwgPg::Load()
{
    std::unique_lock lock(m_mutex);
    if (m_state == NotLoaded) {
        // The first thread loads; the state change is made under the lock so no second one does.
        m_state = Loading;
        lock.unlock();
        const bool ok = LoadImage();
        lock.lock();
        m_state = ok ? Loaded : Failed;
        m_loaded.notify_all();
    } else {
        m_loaded.wait(lock, [this] { return m_state != Loading; });
    }
    return m_state != Failed;
}

void CPSrchDwgPg::Unload()
{
    std::lock_guard lock(m_mutex);
    if (m_state != Loaded)
        return;
    m_state = NotLoaded;
    m_image = {};
    m_opened.reset();
    m_converted = {};
    m_pageResX = m_pageResY = 0;
}

namespace {

// Page bitmaps are widened to whole rows and their height rounded up to whole blocks of 8. The
// drawing shows them as they are (a page read from a file fills them from the bottom, so the
// extra rows lie above its top) and the searches use the same rows, so that matches fall where
// the drawing shows them; only the columns past the page's width are left out.
RPSrchImage ImageOf(const CRPageDib& dib, int width)
{
    RPSrchImage image = PSrchImageOf(dib.Header(), dib.Colors(), dib.Bits(), dib.Stride());
    image.width = std::min(image.width, width);
    return image;
}

}  // namespace

bool CPSrchDwgPg::UseOwn(RDwgImg& img)
{
    const CRPageDib* own = img.FindPageDib();
    if (!own || own->BitCount() != 1)
        return false;
    m_image = ImageOf(*own, img.GetRect().right);
    return bool(m_image);
}

bool CPSrchDwgPg::LoadImage()
{
    const auto fail = [this](const QString& text) {
        std::lock_guard lock(m_mutex);
        m_error = text;
        return false;
    };
    RDwgImaging* imaging = GetDwgImaging();
    if (m_info.path.isEmpty())
        return fail(QStringLiteral("The drawing of this search no longer exists"));
    int pdfState = 0;
    std::unique_ptr<RDwgImg> img = imaging ? imaging->OpenDwgImgPage(m_info.path, false, 0, &pdfState) : nullptr;
    if (!img)
        return fail(QString::asprintf("Unable to open file:\n%s", m_info.path.toUtf8().constData()));
    if (m_info.page != 0 && !img->LoadPage(m_info.page))
        return fail(QString::asprintf("Unable to open page %d of file:\n%s", m_info.page + 1, m_info.path.toUtf8().constData()));
    img->GetResolution(&m_pageResX, &m_pageResY);
    if (img->GetKind() == RDwgImg::KindRaster && img->IsBilevel() && m_pageResX == m_info.dpiX &&
        m_pageResY == m_info.dpiY && UseOwn(*img)) {
        m_opened = std::move(img);
        return true;
    }

    // The page at the pattern's resolution, in the drawing's rows scaled.
    const int width = std::max(1, int(img->GetRect().right * double(m_info.dpiX) / std::max(1, m_pageResX) + 0.5));
    const int height = std::max(1, int(img->GetRect().bottom * double(m_info.dpiY) / std::max(1, m_pageResY) + 0.5));

    // A cache file older than the drawing file was made from an earlier file of the drawing.
    const QString cache = GetCachePath();
    const QFileInfo cacheInfo(cache), fileInfo(m_info.path);
    if (cacheInfo.exists() && cacheInfo.lastModified() >= fileInfo.lastModified()) {
        int cacheState = 0;
        if (std::unique_ptr<RDwgImg> cached = imaging->OpenDwgImgPage(cache, false, 0, &cacheState)) {
            // Read from a file, its rows fill the bitmap from the bottom: rounding the height
            // up put the extra rows above the cached page's top.
            const CRPageDib* own = cached->FindPageDib();
            if (own && own->BitCount() == 1) {
                m_image = PSrchImageOf(own->Header(), own->Colors(), own->Bits(), own->Stride());
                m_image.width = std::min(m_image.width, width);
                m_image.height = std::min(m_image.height, height);
                if (m_image) {
                    m_opened = std::move(cached);
                    return true;
                }
            }
        }
    }

    img->ResetSrcRect();
    if (width == img->GetRect().right && height == img->GetRect().bottom) {
        m_converted = img->MakeThresholdBitmap(m_info.threshold, nullptr);
    } else {
        const CRPageDib colour = img->MakeBitmap(width, height);
        if (colour) {
            m_converted = NewPageDib(width, height, 1);
            for (int y = 0; m_converted && y < height; ++y) {
                const BYTE* in = colour.TopRow(y);
                BYTE* out = m_converted.TopRow(y);
                for (int x = 0; x < width; ++x) {
                    const BYTE* p = in + 4 * x;
                    if (p[0] + p[1] + p[2] > 3 * m_info.threshold)
                        out[x >> 3] = BYTE(out[x >> 3] | (0x80 >> (x & 7)));
                }
            }
        }
    }
    if (!m_converted)
        return fail(QString::asprintf("Unable to open page %d of file:\n%s", m_info.page + 1, m_info.path.toUtf8().constData()));
    m_image = ImageOf(m_converted, width);
    if (!m_info.cacheFolder.isEmpty() && QDir().mkpath(m_info.cacheFolder)) {
        const QImage bitmap = DibRowsToImage(m_converted, 0, height).copy(0, 0, width, height);
        WriteMonoBitmapTiff(cache, bitmap, m_info.dpiX, m_info.dpiY);
    }
    return true;
}
