// The PDF back end over the PDF kit.
#include "drawing/imaging/SorbelImgPdf.h"

#include "foundation/Geometry.h"
#include "drawing/imaging/PagePaper.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "foundation/MsgBox.h"
#include "foundation/PswdMgr.h"
#include "foundation/ObjSlot.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The drawing passwords' memory, installed at start-up before any drawing opens.
struct RPdfPswdServices {
    RObjSlot<CRPswdMgr> manager{"RPdfPswdServices.manager"};
};

// The setter and the getter below both go through this one slot.
RObjSlot<CRPswdMgr>& PswdMgrSlot() { return RSlotTableOf<RPdfPswdServices>::Get().manager; }

// Renderings larger than this are refused rather than allocated.
constexpr qint64 kMaxRenderPixels = kMaxPageDibBytes / 4;

// A page whose rendering took longer, or (before its first) a file holding more per page, is
// rendered for the windows off the interface thread.
constexpr double kSlowRenderMs = 4.0;
// Integer bytes per page: a 3 MB file of 10 pages gives 314572, above 262144, so its first view
// goes to a worker.
constexpr qint64 kDensePageBytes = 256 * 1024;

// A bitmap of the kit's layout: premultiplied BGRA, opaque white.
QImage NewWhiteCanvas(int width, int height)
{
    // The product is taken in 64 bits, since two int sides can overflow before the limit is
    // compared. A null image is returned both for a refused size and for a failed allocation, so
    // callers test isNull().
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxRenderPixels)
        return {};
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!canvas.isNull())
        canvas.fill(0xFFFFFFFFu);
    return canvas;
}

// The best name found so far for one page, with the bookmark depth and the kind of target it came
// from; later bookmarks are judged against these.
struct PageNameEntry {
    int depth = 0;
    bool zoom = false;
    QString name;
};

// Decides whether a bookmark names its page. A bookmark to the whole page replaces one to a
// rectangle, never the reverse. Between two of the same kind, a deeper one is appended and one at
// the same or a lesser depth is refused: "Floor" at depth 1, then "Plan" at depth 2, gives
// "Floor/Plan", and a further bookmark at depth 2 changes nothing. Page 0 is never appended to.
bool OfferPageName(PageNameEntry& entry, const QString& title, int page, bool zoom, int depth)
{
    if (title == QLatin1String("Created with MetaPrint"))
        return false;
    bool append = false;
    if (entry.name.isEmpty()) {
        append = false;
    } else if (entry.zoom && !zoom) {
        append = false;
    } else if (!entry.zoom && zoom) {
        return false;
    } else if (page == 0 || depth <= entry.depth) {
        return false;
    } else {
        append = true;
    }
    entry.depth = depth;
    entry.zoom = zoom;
    entry.name = append ? entry.name + QLatin1Char('/') + title : title;
    return true;
}

// Visits an item before its children, so a parent's title is in place when a deeper one is offered
// for the same page. Items without a title or with a page outside the entries are passed over, but
// their children are still visited.
bool WalkBookmarks(const pdfkit::OutlineItem& item, std::vector<PageNameEntry>& entries, int depth)
{
    bool taken = false;
    const int n = int(entries.size());
    if (!item.title.isEmpty() && item.page >= 0 && item.page < n)
        taken = OfferPageName(entries[size_t(item.page)], item.title, item.page, item.fitsRect, depth);
    // The recursive call stands left of the "or" so that it runs even when a name was already
    // taken.
    for (const pdfkit::OutlineItem& child : item.children)
        taken = WalkBookmarks(child, entries, depth + 1) || taken;
    return taken;
}

// Hit testing works in whole tenths of a unit: 12.34 becomes 123.
LONG Tenths(float v)
{
    return LONG(std::lround(double(v) * 10.0));
}

}  // namespace

void SetDwgPswdMgr(CRPswdMgr* manager)
{
    PswdMgrSlot().Set(manager);
}

// OpenPdf treats a null manager as having no way to ask, and refuses a file that needs a password.
CRPswdMgr* GetDwgPswdMgr()
{
    return PswdMgrSlot().Get();
}

void StartPdfKit()
{
    pdfkit::Start();
}

void StopPdfKit()
{
    pdfkit::Stop();
}

// Resets everything except the path points, which Clear() drops as well. An index of -1 stands for
// no hit.
void CRPdfPathHit::Init()
{
    index = -1;
    pointCount = 0;
    vertex = 0;
    nearX = nearY = 0;
    distance = 0;
    matrix.reset();
}

void CRPdfPathHit::Clear()
{
    path.clear();
    Init();
}

// Moves the points rather than copying them and leaves the other hit empty. The other must be a
// different object, because this one is cleared first.
void CRPdfPathHit::TakeFrom(CRPdfPathHit& other)
{
    Clear();
    index = other.index;
    pointCount = other.pointCount;
    vertex = other.vertex;
    nearX = other.nearX;
    nearY = other.nearY;
    distance = other.distance;
    matrix = other.matrix;
    path = std::move(other.path);
    other.Clear();
}

// The greater distance loses. At equal distance the later of two edge hits wins, while a tie with
// a vertex on either side keeps the hit already held.
bool CRPdfPathHit::IsWorseThan(const CRPdfPathHit& other) const
{
    return distance > other.distance || (distance == other.distance && !vertex && !other.vertex);
}

// A hit inside a form keeps its points in the form's own coordinates, and the matrix takes them to
// the page here. Null output pointers are skipped.
bool CRPdfPathHit::GetPoint(int i, float* x, float* y, int* type) const
{
    if (i < 0 || i >= int(path.size()))
        return false;
    float px = path[size_t(i)].x;
    float py = path[size_t(i)].y;
    if (matrix)
        matrix->Transform(px, py);
    if (x)
        *x = px;
    if (y)
        *y = py;
    if (type)
        *type = path[size_t(i)].type;
    return true;
}

// Looks for the nearest vertex within tolerance and, until one is found, the nearest straight
// edge. Any vertex in reach beats an edge of the same path, even a closer one, and with
// verticesOnly the edges are not tried. The candidate is left cleared when nothing is hit.
bool HitTestPathObject(const std::vector<pdfkit::PathPoint>& points, float x, float y, float t, bool verticesOnly,
                       CRPdfPathHit& cand)
{
    cand.Clear();
    if (points.empty())
        return false;
    bool any = false;
    bool vertexTaken = false;
    const POINT q{Tenths(x), Tenths(y)};
    // Distances are squared tenths, so the tolerance is scaled by 10 and squared: 2 gives 400. It
    // bounds edges; vertices are bounded by the square window below.
    const double limit = double(10.0f * t) * double(10.0f * t);
    for (size_t i = 0; i < points.size(); ++i) {
        const pdfkit::PathPoint& p = points[i];
        // A square window, not a circle: with t = 2, a vertex 2 off in both directions is accepted
        // at distance 20² + 20² = 800.
        if (p.x >= x - t && p.x <= x + t && p.y >= y - t && p.y <= y + t) {
            const double dx = double(Tenths(p.x) - q.x);
            const double dy = double(Tenths(p.y) - q.y);
            const double d = dx * dx + dy * dy;
            // A vertex replaces any edge held so far, whatever its distance; between vertices the
            // nearer wins and the earlier keeps a tie. nearX and nearY are not set here, so they
            // are meaningful only while vertex is 0.
            if (!any || !cand.vertex || d < cand.distance) {
                cand.index = int(i);
                cand.vertex = 1;
                cand.distance = d;
                any = true;
                vertexTaken = true;
            }
        }
        // The first point has no edge leading to it. Masking the close flag lets a line that ends
        // its figure still count as a line; curve points are tested as vertices only.
        if (i == 0 || (p.type & ~pdfkit::CloseFigure) != pdfkit::LineTo || vertexTaken || verticesOnly)
            continue;
        const pdfkit::PathPoint& a = points[i - 1];
        // Skips edges whose box, widened by the tolerance, misses the point, before the costlier
        // distance is worked out.
        if (x < std::min(a.x, p.x) - t || x > std::max(a.x, p.x) + t || y < std::min(a.y, p.y) - t ||
            y > std::max(a.y, p.y) + t)
            continue;
        POINT nearest{};
        const double d = DistPtToSeg(q, {Tenths(a.x), Tenths(a.y)}, {Tenths(p.x), Tenths(p.y)}, &nearest);
        if ((!any && d <= limit) || (any && d < cand.distance)) {
            // An edge is named by its starting point, so the edge from point 3 to point 4 has
            // index 3.
            cand.index = int(i) - 1;
            cand.vertex = 0;
            cand.nearX = float(nearest.x / 10.0);
            cand.nearY = float(nearest.y / 10.0);
            cand.distance = d;
            any = true;
        }
    }
    if (any) {
        // The points are copied once, after the search, so the hit stays usable when the page's
        // objects are gone.
        cand.path = points;
        cand.pointCount = int(points.size());
    }
    return any;
}

// The paths of one page, read on a worker with a document of its own, so that the interface
// thread never waits for the reading of a dense page when it opens.
class CRPdfPathJob {
public:
    // Path and password are captured by value, so the worker does not depend on the caller's
    // strings.
    CRPdfPathJob(const QString& path, const QByteArray& password, int page)
        : m_worker([this, path, password, page] {
              m_objects = pdfkit::ReadPageObjects(path, password, page);
              m_done.store(true, std::memory_order_release);
          })
    {
    }
    // The worker writes into this object, so destruction blocks until the reading ends. Loading
    // another page or closing the document can therefore wait here.
    ~CRPdfPathJob() { Wait(); }
    CRPdfPathJob(const CRPdfPathJob&) = delete;
    CRPdfPathJob& operator=(const CRPdfPathJob&) = delete;

    // The acquire pairs with the release in the worker: once this is true, the objects it wrote
    // are visible to the caller.
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // A thread can be joined once; the joinable test makes further calls, the destructor's
    // included, return at once.
    void Wait()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    // Only once done.
    const std::vector<pdfkit::PageObject>* Objects() const { return m_objects ? &*m_objects : nullptr; }

private:
    std::optional<std::vector<pdfkit::PageObject>> m_objects;
    std::atomic<bool> m_done{false};
    std::thread m_worker;  // last: it starts once the members it writes exist
};

// The document the workers render with: the back end's file opened again with the same
// password, on first use, by one job at a time.
class CRPdfRenderSession {
public:
    CRPdfRenderSession(const QString& path, const QByteArray& password) : m_path(path), m_password(password) {}

    // Runs on the workers' threads. The lock covers opening, page loading and drawing, because all
    // jobs of a back end share this one document. The last page is kept, so repeated views of it
    // skip the loading; a failed open or page load is tried again at the next call.
    bool Render(int index, const pdfkit::Matrix& ctm, QImage& canvas)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_doc) {
            m_doc = pdfkit::Document::Open(m_path);
            if (m_doc && m_doc->NeedsPassword() && !m_doc->Authenticate(m_password))
                m_doc.reset();
        }
        if (!m_doc)
            return false;
        if (!m_page || index != m_index) {
            // The old page is released before the next is loaded, so two are never held together.
            m_page.reset();
            m_page = m_doc->LoadPage(index);
            m_index = index;
        }
        return m_page &&
               m_page->Render(ctm, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
    }

private:
    std::mutex m_lock;
    const QString m_path;
    const QByteArray m_password;
    std::unique_ptr<pdfkit::Document> m_doc;
    std::unique_ptr<pdfkit::Page> m_page;  // goes before the document
    int m_index = -1;
};

namespace {

// The cached rendering of one view, made on a worker exactly as Render makes it.
class CRPdfDrawJob : public RDwgImgJob {
public:
    // Shared ownership keeps the session alive for a job still running after the back end has
    // closed its document.
    std::shared_ptr<CRPdfRenderSession> session;
    int page = -1;
    // Not used for drawing, as the matrix already contains the turn; AdoptDrawJob compares it to
    // reject a picture made before the page was turned.
    int rotation = 0;
    pdfkit::Matrix ctm;
    RECT dest{};
    RECT src{};
    QImage canvas;
    bool ok = false;
    double ms = 0;

    // Touches only the job's own members and the locked session, never the back end, so the page
    // may change meanwhile. The picture, the result and the time are ready once it returns.
    void Run() override
    {
        QElapsedTimer clock;
        clock.start();
        // The width is rounded up to a multiple of 8, as in Render, so that the picture can serve
        // as its cache: 101 becomes 104.
        canvas = NewWhiteCanvas((dest.Width() + 7) & ~7, dest.Height());
        ok = !canvas.isNull() && session->Render(page, ctm, canvas);
        // The canvas began opaque, so its alpha can be ignored and the picture is later copied
        // without blending.
        if (ok)
            canvas.reinterpretAsFormat(QImage::Format_RGB32);
        ms = double(clock.nsecsElapsed()) / 1e6;
    }
    bool Draw(QPainter& dc, const RECT& at) const override
    {
        if (!ok)
            return false;
        // Only the asked size is taken from the canvas, which leaves out the columns added by
        // rounding. Nothing is scaled.
        dc.drawImage(QPoint(at.left, at.top), canvas, QRect(0, 0, at.Width(), at.Height()));
        return true;
    }
};

}  // namespace

CSorbelImgPdf::CSorbelImgPdf()
{
    m_kind = KindPdf;
}

CSorbelImgPdf::~CSorbelImgPdf()
{
    // The forms point into the objects owned by the path job, so they go first.
    m_forms.clear();
    ClosePdf();
}

// The order follows who points at whom: the forms before the path job whose objects they refer to,
// the page before its document. Resetting the session drops only this back end's share; jobs in
// flight keep theirs.
void CSorbelImgPdf::ClosePdf()
{
    if (m_doc) {
        m_forms.clear();
        m_pathJob.reset();
        m_session.reset();
        m_password.clear();
        m_page.reset();
        m_doc.reset();
        m_pageCount = 0;
        m_curPage = -1;
        m_path.clear();
        ResetBase();
    }
    m_cache = QImage();
    m_cachePage = -1;
}

void CSorbelImgPdf::Close()
{
    ClosePdf();
}

// The previous document is closed before the new one is tried, so after a failure nothing is
// loaded. The new document becomes a member only once it is open and unlocked. No page is loaded
// yet; LoadPage must follow.
bool CSorbelImgPdf::OpenPdf(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (IsLoaded())
        Close();
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(path);
    if (!doc)
        return false;
    if (doc->NeedsPassword()) {
        CRPswdMgr* manager = GetDwgPswdMgr();
        // A quiet opening must not put up a dialog, so a protected file fails here.
        if (!manager || RImgOpenScope::IsQuiet())
            return false;
        // Asks until a password fits or the user gives up; the flag tells the manager whether this
        // is the first try. A password is remembered only after the document has accepted it.
        for (bool first = true;; first = false) {
            QString password;
            if (!manager->Ask(password, first))
                return false;
            if (doc->Authenticate(password.toUtf8())) {
                manager->Remember();
                // Kept because the path job and the render session each open the file again and
                // must unlock their own document.
                m_password = password.toUtf8();
                break;
            }
            RMessageBox(QStringLiteral("Invalid Password"), MB_OK);
        }
    }
    m_doc = std::move(doc);
    m_path = path;
    m_rotation = 0;
    m_convertLocked = false;
    m_pageCount = m_doc->PageCount();
    // A count of 0 is raised to 1 to avoid dividing by zero.
    m_bytesPerPage = QFileInfo(path).size() / std::max(m_pageCount, 1);
    m_curPage = -1;
    return true;
}

namespace {

// Page numbers counted from 1, runs joined: "2, 4-7".
QString PageRuns(const std::vector<int>& pages)
{
    QStringList runs;
    for (size_t i = 0; i < pages.size();) {
        size_t j = i;
        // Moves j to the last page of the run, which needs ascending page numbers. For {1, 3, 4,
        // 5, 6}, the run starting at i = 1 ends at j = 4 and prints as 4-7.
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        runs << (j == i ? QString::number(pages[i] + 1)
                        : QStringLiteral("%1-%2").arg(pages[i] + 1).arg(pages[j] + 1));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

}  // namespace

// Empty when there is nothing to report, and the factory shows no message for an empty text.
QString CSorbelImgPdf::DamageNote()
{
    if (!m_doc)
        return {};
    QStringList lines;
    const int claimed = m_doc->ClaimedPageCount();
    if (claimed > m_pageCount)
        lines << QStringLiteral("Its page list claims %1 pages; the file holds %2.").arg(claimed).arg(m_pageCount);
    const std::vector<int> unreadable = m_doc->UnreadablePages();
    if (!unreadable.empty())
        lines << QStringLiteral("These pages could not be read whole and show blank or in part: %1")
                     .arg(PageRuns(unreadable));
    if (lines.isEmpty())
        return {};
    return QStringLiteral("The drawing file \"%1\" is damaged or cut short.\n").arg(m_path) + lines.join(QLatin1Char('\n'));
}

// Checks everything about the new page before touching any member, so a failed load leaves the
// current page as it was. Asking again for the page already loaded costs nothing.
bool CSorbelImgPdf::LoadPage(int index)
{
    if (!IsLoaded())
        return false;
    if (index == m_curPage && m_page)
        return true;
    std::unique_ptr<pdfkit::Page> page = m_doc->LoadPage(index);
    if (!page)
        return false;
    const float w = page->Width();
    const float h = page->Height();
    // Points to pixels, 72 points to the inch: 612 points at a resolution of 200 give 1700. The
    // range test that follows is written as a negation so that a size that is not a number fails
    // it too.
    const double pixelsW = std::floor(m_resX * double(w) / 72.0 + 0.5);
    const double pixelsH = std::floor(m_resY * double(h) / 72.0 + 0.5);
    // A page size read from the file must give sizes the pixel arithmetic can hold.
    if (!(pixelsW >= 1 && pixelsH >= 1 && pixelsW <= kMaxPageDibSide && pixelsH <= kMaxPageDibSide))
        return false;
    // The forms refer to the old job's objects and must go before it.
    m_forms.clear();
    m_pathJob.reset();
    m_page = std::move(page);
    m_curPage = index;
    // Starts reading the paths at once, so that they are often ready by the first snap.
    m_pathJob = std::make_unique<CRPdfPathJob>(m_path, m_password, index);
    const bool quarter = m_rotation == 90 || m_rotation == 270;
    m_width = int(quarter ? pixelsH : pixelsW);
    m_height = int(quarter ? pixelsW : pixelsH);
    const int r = m_page->Rotation();
    m_pageRotation = 90 * r;
    // Undoes the page's own rotation: m_extentA is the height and m_extentB the width of the page
    // before it. The conversions between pixels and points rely on this.
    m_extentA = (r & 1) ? w : h;
    m_extentB = (r & 1) ? h : w;
    // Both answers belong to the page: 0 means not yet asked, and a negative time means not yet
    // drawn, which makes IsDrawSlow judge by file size.
    m_vectorAnswer = 0;
    m_renderMs = -1;
    return true;
}

// Maps page points to a canvas whose origin is the destination's corner, so the destination's
// position plays no part. One scale, taken from the widths, serves both directions. A source
// starting at 50 and 200 wide, shown 400 wide, gives a scale of 2 and an x offset of -100. Needs a
// loaded page and a source of non-zero width.
pdfkit::Matrix CSorbelImgPdf::GetPageMatrix(const RECT& dest, const RECT& src) const
{
    const double s = double(dest.Width()) / src.Width();
    const double x = std::floor(0.5 - src.left * s);
    const double y = std::floor(0.5 - src.top * s);
    const double width = std::floor(m_width * s + 0.5);
    const double height = std::floor(m_height * s + 0.5);
    const float pw = m_page->Width();
    const float ph = m_page->Height();
    // Turn the shown page clockwise, move it back to the origin, then fit it to the layout.
    pdfkit::Matrix turn;
    float turnedW = pw;
    float turnedH = ph;
    // For 90 degrees, the page's top left corner (0, 0) goes to (ph, 0), the top right of a page
    // now ph wide. Quarter turns swap the sides that the fit divides by.
    switch (m_rotation) {
    case 90: turn = {0, 1, -1, 0, ph, 0}; turnedW = ph; turnedH = pw; break;
    case 180: turn = {-1, 0, 0, -1, pw, ph}; break;
    case 270: turn = {0, -1, 1, 0, 0, pw}; turnedW = ph; turnedH = pw; break;
    default: break;
    }
    // Each direction gets its own factor, so that the page fills exactly the rounded width and
    // height.
    const pdfkit::Matrix fit{float(width / turnedW), 0, 0, float(height / turnedH), float(x), float(y)};
    return turn.Concat(fit);
}

// Flag 0 draws the marks alone on a transparent layer, afresh each time. Any other flag draws the
// page on white through the cache, which is reused while page, destination and source are
// unchanged.
bool CSorbelImgPdf::Render(QPainter& dc, const RECT& dest, const RECT& src, int flag)
{
    if (!m_doc || !m_page || dest.IsEmpty() || src.IsEmpty() || !dc.isActive())
        return false;
    if (flag == 0) {
        // Only the page's own marks go onto the device, over what is there.
        if (qint64(dest.Width()) * dest.Height() > kMaxRenderPixels)
            return false;
        QImage marks(dest.Width(), dest.Height(), QImage::Format_ARGB32_Premultiplied);
        if (marks.isNull())
            return false;
        marks.fill(0);
        if (!m_page->Render(GetPageMatrix(dest, src), marks.bits(), marks.width(), marks.height(),
                            int(marks.bytesPerLine())))
            return false;
        dc.drawImage(QPoint(dest.left, dest.top), marks);
        return true;
    }
    if (m_cache.isNull() || m_cachePage != m_curPage || !(m_cacheDest == dest) || !(m_cacheSrc == src)) {
        const int width = (dest.Width() + 7) & ~7;
        // A view of the same size keeps its block: only the pixels are renewed.
        if (m_cache.width() == width && m_cache.height() == dest.Height()) {
            // The last rendering left the block as RGB32; the kit draws on premultiplied pixels,
            // so the format is set back before the white fill.
            m_cache.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            m_cache.fill(0xFFFFFFFFu);
        } else {
            m_cache = NewWhiteCanvas(width, dest.Height());
        }
        // The old picture is already overwritten, so the cache is marked invalid until the new one
        // is complete.
        m_cachePage = -1;
        if (m_cache.isNull())
            return false;
        QElapsedTimer clock;
        clock.start();
        if (!m_page->Render(GetPageMatrix(dest, src), m_cache.bits(), m_cache.width(), m_cache.height(),
                            int(m_cache.bytesPerLine()))) {
            m_cache = QImage();
            return false;
        }
        // Times the kit's drawing alone; IsDrawSlow uses it to choose between direct drawing and a
        // worker for the next view.
        m_renderMs = double(clock.nsecsElapsed()) / 1e6;
        m_cache.reinterpretAsFormat(QImage::Format_RGB32);
        m_cachePage = m_curPage;
        m_cacheDest = dest;
        m_cacheSrc = src;
    }
    dc.drawImage(QPoint(m_cacheDest.left, m_cacheDest.top), m_cache,
                 QRect(0, 0, m_cacheDest.Width(), m_cacheDest.Height()));
    return true;
}

// A view already in the cache is never slow. Otherwise the last measured time for this page
// decides, and before any measurement the file's bytes per page.
bool CSorbelImgPdf::IsDrawSlow(const RECT& dest, const RECT& src) const
{
    if (!m_doc || !m_page || dest.IsEmpty() || src.IsEmpty())
        return false;
    if (!m_cache.isNull() && m_cachePage == m_curPage && dest == m_cacheDest && src == m_cacheSrc)
        return false;
    return m_renderMs >= 0 ? m_renderMs > kSlowRenderMs : m_bytesPerPage > kDensePageBytes;
}

std::unique_ptr<RDwgImgJob> CSorbelImgPdf::MakeDrawJob(const RECT& dest, const RECT& src)
{
    if (!m_doc || !m_page || dest.IsEmpty() || src.IsEmpty() || qint64(dest.Width()) * dest.Height() > kMaxRenderPixels)
        return nullptr;
    // One session per open document, made at the first job and shared by the later ones.
    if (!m_session)
        m_session = std::make_shared<CRPdfRenderSession>(m_path, m_password);
    auto job = std::make_unique<CRPdfDrawJob>();
    job->session = m_session;
    job->page = m_curPage;
    job->rotation = m_rotation;
    // The matrix is worked out here, on the caller's side, so that the worker needs nothing from
    // this object.
    job->ctm = GetPageMatrix(dest, src);
    job->dest = dest;
    job->src = src;
    return job;
}

void CSorbelImgPdf::AdoptDrawJob(RDwgImgJob& any)
{
    auto* job = dynamic_cast<CRPdfDrawJob*>(&any);
    // Drops a result that no longer fits: a failed one, one of another document, page or rotation.
    // Comparing session pointers is sound because the job still holds its session, whose address
    // cannot be reused meanwhile.
    if (!job || !job->ok || job->session != m_session || job->page != m_curPage || job->rotation != m_rotation)
        return;
    // QImage shares pixels until one side writes, so this is cheap, and refilling the cache later
    // does not alter the job's picture.
    m_cache = job->canvas;
    m_cachePage = job->page;
    m_cacheDest = job->dest;
    m_cacheSrc = job->src;
    m_renderMs = job->ms;
}

bool CSorbelImgPdf::Draw(QPainter& dc, const RECT& dest, int flag)
{
    return Render(dc, dest, m_srcRect, flag);
}

bool CSorbelImgPdf::StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop)
{
    // Only whether the operation is zero matters: zero draws the marks over what is there,
    // anything else the page on white.
    return Render(dc, dest, src, int(rop));
}

// Pixels count down from the top of the shown page, points up from the bottom of the page before
// its own rotation. At a resolution of 200 on an unrotated page 792 points high, y = 100 is 36
// points down, so Y = 756. Turns made through m_rotation are not considered.
void CSorbelImgPdf::PixelsToPoints(double x, double y, float* px, float* py) const
{
    const double xp = x * 72.0 / m_resX;
    const double yp = y * 72.0 / m_resY;
    double X = xp;
    double Y = m_extentA - yp;
    switch (m_pageRotation) {
    case 90: X = yp; Y = xp; break;
    case 180: X = m_extentB - xp; Y = yp; break;
    case 270: X = m_extentB - yp; Y = m_extentA - xp; break;
    default: break;
    }
    *px = float(X);
    *py = float(Y);
}

// The inverse of PixelsToPoints, case by case: Y = 756 on that page gives 36 points and pixel 100.
// Adding 0.5 before the cast rounds to nearest for positions that are not negative.
POINT CSorbelImgPdf::PointsToPixels(float px, float py) const
{
    double x = px;
    double y = m_extentA - py;
    switch (m_pageRotation) {
    case 90: x = py; y = px; break;
    case 180: x = m_extentB - px; y = py; break;
    case 270: x = m_extentA - py; y = m_extentB - px; break;
    default: break;
    }
    return {LONG(x * m_resX / 72.0 + 0.5), LONG(y * m_resY / 72.0 + 0.5)};
}

// Flattens nested forms into one list, each with its matrix to the page. The entries keep pointers
// into the given objects, so the list must be cleared before those are freed.
void CSorbelImgPdf::CollectForms(const std::vector<pdfkit::PageObject>& objects, const pdfkit::Matrix* parent)
{
    for (const pdfkit::PageObject& obj : objects) {
        if (obj.kind != pdfkit::ObjectKind::Form)
            continue;
        // The form's own matrix applies first, then its parent's; the product is handed down to
        // the children.
        const pdfkit::Matrix matrix = parent ? obj.matrix.Concat(*parent) : obj.matrix;
        bool hasPath = false;
        // Only direct children count; paths in a nested form are covered by that form's own entry.
        for (const pdfkit::PageObject& child : obj.children)
            hasPath = hasPath || child.kind == pdfkit::ObjectKind::Path;
        if (hasPath) {
            CRPdfFormX form;
            form.rect = parent ? obj.rect.Transformed(*parent) : obj.rect;
            form.matrix = matrix;
            // Lets HitTestForm bring the one point into the form instead of bringing all the
            // form's points to the page.
            form.inverse = matrix.Inverted();
            form.form = &obj;
            m_forms.push_back(form);
        }
        CollectForms(obj.children, &matrix);
    }
}

// Without waiting, null can mean that the reading is still going on; with waiting, it means no
// page or a failed reading.
const std::vector<pdfkit::PageObject>* CSorbelImgPdf::PathObjects(bool wait)
{
    if (!m_pathJob || (!wait && !m_pathJob->IsDone()))
        return nullptr;
    m_pathJob->Wait();
    return m_pathJob->Objects();
}

// The answer is kept until another page is loaded: 1 for yes, 2 for no, and a failed reading
// counts as no. Paths inside forms count as well.
bool CSorbelImgPdf::HasVectorPaths()
{
    if (m_vectorAnswer != 0)
        return m_vectorAnswer == 1;
    m_forms.clear();
    bool paths = false;
    // The answer decides which snap modes a page offers, so it waits for what is left of the
    // reading that began when the page was loaded.
    const std::vector<pdfkit::PageObject>* objects = PathObjects(true);
    if (objects) {
        for (const pdfkit::PageObject& obj : *objects)
            paths = paths || obj.kind == pdfkit::ObjectKind::Path;
        // The form list serves HitTestPath too, so it is built whatever the page's own paths say.
        CollectForms(*objects, nullptr);
    }
    m_vectorAnswer = (paths || !m_forms.empty()) ? 1 : 2;
    return m_vectorAnswer == 1;
}

// Tries the paths of one form against the best hit so far. The box is compared in page
// coordinates, the paths in the form's own.
void CSorbelImgPdf::HitTestForm(const CRPdfFormX& form, float x, float y, float t, CRPdfPathHit& best,
                                bool& found) const
{
    const pdfkit::Rect box{x - t, y - t, x + t, y + t};
    if (!box.Overlaps(form.rect) || !form.form)
        return;
    float fx = x;
    float fy = y;
    form.inverse.Transform(fx, fy);
    for (const pdfkit::PageObject& obj : form.form->children) {
        if (obj.kind != pdfkit::ObjectKind::Path)
            continue;
        CRPdfPathHit cand;
        // Once the best hit is a vertex, edges are no longer considered.
        if (!HitTestPathObject(obj.points, fx, fy, t, found && best.vertex, cand))
            continue;
        if (!found || best.IsWorseThan(cand)) {
            best.TakeFrom(cand);
            // Must follow TakeFrom, which overwrites the matrix with the candidate's empty one.
            best.matrix = form.matrix;
            found = true;
        }
    }
}

bool CSorbelImgPdf::HitTestPath(int x, int y, int tolerance, CRPdfPathHit& hit)
{
    hit.Clear();
    // A snap asked before the page's paths are read snaps to nothing rather than wait.
    const std::vector<pdfkit::PageObject>* objects = PathObjects(false);
    if (!objects)
        return false;
    float X = 0;
    float Y = 0;
    PixelsToPoints(x, y, &X, &Y);
    // The tolerance comes in pixels: 5 at a resolution of 200 make 1.8 points.
    const float t = float(tolerance * 72.0 / m_resX);
    bool found = false;
    bool verticesOnly = false;
    for (const pdfkit::PageObject& obj : *objects) {
        if (obj.kind != pdfkit::ObjectKind::Path)
            continue;
        // The object's box grown by the tolerance, so that a point just outside a path still
        // reaches it.
        const pdfkit::Rect near{obj.rect.x0 - t, obj.rect.y0 - t, obj.rect.x1 + t, obj.rect.y1 + t};
        if (!near.Contains(X, Y))
            continue;
        CRPdfPathHit cand;
        if (!HitTestPathObject(obj.points, X, Y, t, verticesOnly, cand))
            continue;
        if (!found || hit.IsWorseThan(cand)) {
            hit.TakeFrom(cand);
            found = true;
        }
        // From the first vertex hit on, later paths compete with their vertices only.
        verticesOnly = hit.vertex != 0;
    }
    // This list is filled by HasVectorPaths, so paths inside forms can be hit only after it has
    // been called for the page.
    for (const CRPdfFormX& form : m_forms)
        HitTestForm(form, X, Y, t, hit, found);
    return found;
}

// One entry per page in page order, empty for a page that no bookmark names. Nothing is returned
// for fewer than two pages or when no bookmark gave a name.
std::optional<QStringList> CSorbelImgPdf::GetPageNames()
{
    if (!m_doc || m_pageCount < 2)
        return std::nullopt;
    std::vector<PageNameEntry> entries(static_cast<size_t>(m_pageCount));
    bool any = false;
    // The walk stands first in the expression so that each top-level item is visited, even after a
    // name was found.
    for (const pdfkit::OutlineItem& item : m_doc->Outline())
        any = WalkBookmarks(item, entries, 1) || any;
    if (!any)
        return std::nullopt;
    QStringList names;
    for (const PageNameEntry& e : entries)
        names.append(e.name);
    return names;
}

// Turns a one-page PDF holding nothing but a single 1-bit, one-component image into a bilevel
// raster; null for anything else, and the PDF stays usable. The raster has its own pixels and does
// not need the document afterwards.
std::unique_ptr<CSorbelImgBmp> CSorbelImgPdf::MakeRasterFromScan()
{
    if (!m_doc || m_pageCount != 1 || !LoadPage(0))
        return nullptr;
    const std::vector<pdfkit::PageObject>* objects = m_page->Objects();
    if (!objects || objects->size() != 1 || objects->front().kind != pdfkit::ObjectKind::Image)
        return nullptr;
    const pdfkit::PageObject& image = objects->front();
    pdfkit::ImageInfo info;
    // The kind and size are checked before decoding, so that unsuitable images are never unpacked.
    if (!m_page->GetImageInfo(image.imageId, &info) || info.bitsPerComponent != 1 || info.components != 1 ||
        info.isMask || !PageDibFits(info.width, info.height, 1))
        return nullptr;
    pdfkit::GreyImage grey;
    if (!m_page->DecodeImage(image.imageId, &grey, kMaxPageDibBytes) || grey.width != info.width ||
        grey.height != info.height)
        return nullptr;

    // Decides the convert lock below: it is set when the permissions are not all ones and the bit
    // of value 4 is clear.
    const quint32 permissions = m_doc->Permissions();
    const int W = grey.width;
    const int H = grey.height;
    // Placed upside down, the image's first row is the page's bottom row already.
    const pdfkit::Matrix& m = image.matrix;
    const bool upsideDown = m.d < 0 && std::fabs(m.d + m.f) < 0.01f;
    const bool reverse = !upsideDown;

    CRPageDib dib = NewPageDib(W, H, 1);
    if (!dib)
        return nullptr;
    float pw = m_page->Width();
    float ph = m_page->Height();
    // The page reports its size as shown; after an odd number of quarter turns the sides are
    // swapped back to match the image's placement.
    if (m_page->Rotation() & 1)
        std::swap(pw, ph);
    // 2834.64 is 72 points × 39.37 inches, the points in a metre: 1700 pixels across 612 points
    // give 7874 per metre, or 200 per inch.
    dib.Header()->biXPelsPerMeter = LONG(std::floor(W * 2834.64 / pw + 0.5));
    dib.Header()->biYPelsPerMeter = LONG(std::floor(H * 2834.64 / ph + 0.5));
    const BYTE* samples = reinterpret_cast<const BYTE*>(grey.pixels.constData());
    for (int k = 0; k < H; ++k) {
        const BYTE* in = samples + qint64(k) * W;
        // Bitmap rows run from the bottom up, so the first of 100 scan rows normally goes to row
        // 99. An image placed upside down already has that order.
        BYTE* out = dib.Bits() + qint64(reverse ? H - 1 - k : k) * dib.Stride();
        for (int x = 0; x < W; ++x) {
            // Samples of 128 and above set their bit, the leftmost pixel in the highest: x = 10 is
            // bit 0x20 of byte 1. Bits are only ever set, so the rows must start out cleared.
            if (in[x] >= 128)
                out[x >> 3] |= BYTE(0x80 >> (x & 7));
        }
    }
    // The columns and rows the page bitmap adds beyond the scan are paper, as on a TIFF page.
    WhitenPadding(dib, W, H);
    auto raster = std::make_unique<CSorbelImgBmp>(std::move(dib));
    raster->SetConvertLocked(permissions != 0xFFFFFFFFu && (permissions & 4u) == 0);
    return raster;
}
