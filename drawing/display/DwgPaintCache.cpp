// The painting cache of a drawing window: the kept picture of the page layer, mended where the
// drawing's change log says, moved and scaled at once for a slow view change, and the sharp
// picture that follows in steps.
#include "drawing/display/DwgPaintCache.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgRenderWorker.h"
#include "drawing/display/DwgDesk.h"
#include "drawing/imaging/DwgImgPaint.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/Geometry.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <QTimer>
#include <QTransform>

#include <algorithm>

namespace {

// A view change that would paint more doxels than this is shown moved and scaled first.
constexpr int kDoxelsAtOnce = 400;
// One step of the sharp picture's doxels, between the window's events.
constexpr qint64 kStepNs = 6'000'000;
// Mending more of the window than this share paints it anew.
constexpr double kMendShare = 0.4;
// Pages whose sharp pictures are kept for turning back to them.
constexpr size_t kPagesKept = 3;
// How often a page being read is looked at, and how soon a step put off while the cache is busy
// is tried again.
constexpr int kPagePollMs = 15;
constexpr int kBusyRetryMs = 50;

QRect ToQRect(const RECT& r) { return QRect(int(r.left), int(r.top), int(r.Width()), int(r.Height())); }

RECT Grown(const RECT& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// What a doxel's painting may cover beyond its bounding rectangle and its loose text: pens,
// point symbols, segment lengths and markers, in window pixels.
int Margin(const CRDwgVwMap& view) { return 2 * view.GetPtSize() + 32; }

// The window rectangle a doxel's painting may cover.
RECT PaintedRect(const CRDwgVwMap& view, const RECT& dwgBounds, const RECT& looseText, int margin)
{
    RECT r = dwgBounds;
    view.DwgToWndRect(r);
    if (!looseText.IsEmpty()) {
        r = {std::min(r.left, looseText.left), std::min(r.top, looseText.top), std::max(r.right, looseText.right),
             std::max(r.bottom, looseText.bottom)};
    }
    return Grown(r, margin);
}

// The image part the window rectangle shows, as the drawing's painting sets it.
RECT VisibleSource(const CRDwgVwMap& view, const RDwgImg& img, const RECT& shown)
{
    RECT part{};
    return view.GetVisibleImgRect(part, shown) ? img.GetRect() : part;
}

std::unique_ptr<CRDwgVwMap> CopyView(const CRDwgVwMap& view)
{
    auto copy = std::make_unique<CRDwgVwMap>();
    copy->SetDwg(view.GetDwg());
    copy->SetDeviceRes(view.GetDeviceResX(), view.GetDeviceResY());
    copy->SetRatio(view.GetRatioX(), view.GetRatioY());
    const POINT origin = view.GetOrigin();
    copy->SetOrigin(origin.x, origin.y);
    return copy;
}

QColor DeskColor() { return QColor(GetRValue(kDwgDeskColor), GetGValue(kDwgDeskColor), GetBValue(kDwgDeskColor)); }

QSize DeviceSize(QSize client, qreal ratio)
{
    return QSize(qRound(client.width() * ratio), qRound(client.height() * ratio));
}

// A picture buffer of the size and pixel ratio that nothing else shares.
bool Fits(const QImage& image, QSize client, qreal ratio)
{
    return !image.isNull() && image.size() == DeviceSize(client, ratio) && image.devicePixelRatio() == ratio &&
           image.isDetached();
}

}  // namespace

// Marks the cache busy for a scope; what was left for it to clear is cleared when the
// outermost scope ends.
class CRDwgPaintCache::RBusy {
public:
    explicit RBusy(CRDwgPaintCache& cache) : m_cache(cache), m_outer(!cache.m_busy) { cache.m_busy = true; }
    ~RBusy()
    {
        if (!m_outer)
            return;
        m_cache.m_busy = false;
        if (m_cache.m_clearWhenFree) {
            m_cache.m_clearWhenFree = false;
            m_cache.Clear();
        }
    }
    RBusy(const RBusy&) = delete;
    RBusy& operator=(const RBusy&) = delete;

private:
    CRDwgPaintCache& m_cache;
    bool m_outer;
};

// The sharp picture in the making for one key and revision.
struct CRDwgPaintCache::RSharp {
    enum RStep { WaitPage, Image, WaitImage, Page, Doxs };

    quint64 serial = 0;
    RKey key;
    quint64 rev = 0;
    std::unique_ptr<CRDwgVwMap> view;
    RStep step = WaitPage;
    std::shared_ptr<RDwgImgJob> image;
    RPicture picture;
    int next = 0;  // the next doxel of the array to look at
};

bool CRDwgPaintCache::RKey::SamePage(const RKey& other) const
{
    return dwg == other.dwg && imgGeneration == other.imgGeneration && page == other.page &&
           rotation == other.rotation && enhMode == other.enhMode && enhLevel == other.enhLevel &&
           prefsGeneration == other.prefsGeneration && font == other.font && devX == other.devX &&
           devY == other.devY && pixelRatio == other.pixelRatio;
}

bool CRDwgPaintCache::RKey::SameView(const RKey& other) const
{
    return client == other.client && ratioX == other.ratioX && ratioY == other.ratioY &&
           origin.x == other.origin.x && origin.y == other.origin.y;
}

CRDwgPaintCache::CRDwgPaintCache() : m_pagePoll(new QTimer(this))
{
    m_pagePoll->setInterval(kPagePollMs);
    connect(m_pagePoll, &QTimer::timeout, this, [this] { Sharpen(); });
}

CRDwgPaintCache::~CRDwgPaintCache()
{
    // No job may finish into a cache that is going.
    m_worker.reset();
}

void CRDwgPaintCache::Paint(QPainter& dc, const CRDwgVwMap& view, const RECT& rect, QSize client,
                            const RDwgToolArt* tool)
{
    m_live = &view;
    CSorbelDwg* dwg = view.GetDwg();
    const qreal r = m_front.key.pixelRatio;
    if (m_busy) {
        // Painted while a message of the painting shows: the picture as it is.
        if (dwg && !m_front.layer.isNull())
            dc.drawImage(QRectF(ToQRect(rect)), m_front.layer,
                         QRectF(rect.left * r, rect.top * r, rect.Width() * r, rect.Height() * r));
        else
            dc.fillRect(ToQRect(rect), Qt::white);
        return;
    }
    // A comparison laid over the page changes with its own controls: it is painted as it is.
    if (!dwg || dwg->GetOverlay() || client.isEmpty()) {
        Clear();
        if (dwg)
            CRDwgPainter(*dwg, tool).DrawImgGdip(dc, view, rect);
        else
            dc.fillRect(ToQRect(rect), Qt::white);
        return;
    }
    {
        const RBusy busy(*this);
        Bring(*dwg, view, KeyOf(*dwg, view, client, dc));
    }
    const qreal ratio = m_front.key.pixelRatio;
    dc.drawImage(QRectF(ToQRect(rect)), m_front.layer,
                 QRectF(rect.left * ratio, rect.top * ratio, rect.Width() * ratio, rect.Height() * ratio));
    CRDwgPainter(*dwg, tool).DrawOverlay(dc, view, rect);
}

bool CRDwgPaintCache::IsSharp() const { return !m_sharp && (m_front.layer.isNull() || m_front.sharp); }

void CRDwgPaintCache::Clear()
{
    if (m_busy) {
        m_clearWhenFree = true;
        return;
    }
    CancelSharp();
    // One buffer stays for the next drawing's picture.
    if (!m_front.layer.isNull())
        m_spare = std::move(m_front.layer);
    m_front = {};
    m_pages.clear();
}

QImage CRDwgPaintCache::TakeBuffer(const RKey& key)
{
    if (Fits(m_spare, key.client, key.pixelRatio))
        return std::move(m_spare);
    QImage image(DeviceSize(key.client, key.pixelRatio), QImage::Format_RGB32);
    image.setDevicePixelRatio(key.pixelRatio);
    return image;
}

void CRDwgPaintCache::SetFront(RPicture picture)
{
    m_spare = std::move(m_front.layer);
    m_front = std::move(picture);
}

CRDwgPaintCache::RKey CRDwgPaintCache::KeyOf(CSorbelDwg& dwg, const CRDwgVwMap& view, QSize client,
                                             const QPainter& dc) const
{
    RKey key;
    key.dwg = &dwg;
    key.imgGeneration = dwg.GetImgGeneration();
    if (const RDwgImg* img = dwg.GetImg()) {
        key.page = img->GetCurPage();
        key.rotation = img->GetRotation();
        key.enhMode = img->GetEnhanceMode();
        key.enhLevel = img->GetEnhanceLevel();
    }
    // The settings the painting reads (opacity, point sizes, the negative-area warning).
    if (const CSbvPrefs* prefs = GetAppPrefs())
        key.prefsGeneration = prefs->GetGeneration();
    key.font = dc.font();
    if (const QPaintDevice* device = dc.device())
        key.pixelRatio = device->devicePixelRatio();
    key.devX = view.GetDeviceResX();
    key.devY = view.GetDeviceResY();
    key.client = client;
    key.ratioX = view.GetRatioX();
    key.ratioY = view.GetRatioY();
    key.origin = view.GetOrigin();
    return key;
}

void CRDwgPaintCache::Bring(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key)
{
    const quint64 rev = dwg.GetChanges().Rev();
    if (m_front.layer.isNull() || !m_front.key.SamePage(key)) {
        const bool otherPage = !m_front.layer.isNull() && m_front.key.dwg == key.dwg &&
                               m_front.key.imgGeneration == key.imgGeneration && m_front.key.page != key.page;
        if (otherPage)
            KeepPage(std::move(m_front));
        if (otherPage && IsSlow(dwg, view, key)) {
            SetFront(FirstOfPage(dwg, view, key));
            StartSharp(dwg, view, key);
        } else {
            RenderNow(dwg, view, key);
        }
        return;
    }
    if (!m_front.key.SameView(key)) {
        if (m_front.rev == rev && IsSlow(dwg, view, key)) {
            SetFront(Moved(m_front, key));
            StartSharp(dwg, view, key);
        } else {
            RenderNow(dwg, view, key);
        }
        return;
    }
    if (m_front.rev == rev) {
        if (!m_front.sharp && !m_sharp)
            StartSharp(dwg, view, key);
        return;
    }
    // A change shows in the very next frame: mended in place, or painted anew.
    if (!m_front.sharp || !Mend(dwg, view, rev))
        RenderNow(dwg, view, key);
}

void CRDwgPaintCache::RenderNow(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key)
{
    CancelSharp();
    RPicture picture;
    picture.key = key;
    picture.rev = dwg.GetChanges().Rev();
    picture.sharp = true;
    const RECT all{0, 0, key.client.width(), key.client.height()};
    // The front goes: its buffer takes the new picture (the page covers every pixel).
    if (Fits(m_front.layer, key.client, key.pixelRatio))
        m_spare = std::move(m_front.layer);
    picture.layer = TakeBuffer(key);
    picture.painted.reserve(qsizetype(dwg.GetDoxs().size()));
    {
        QPainter dc(&picture.layer);
        dc.setFont(key.font);
        CRDwgPainter painter(dwg);
        painter.DrawLayerPage(dc, view, all);
        const int margin = Margin(view);
        RDwgLayerPass pass;
        pass.painted = [&](const CSbvDox& dox, const RECT& bounds, const RECT& text) {
            picture.painted.insert(dox.GetSerial(), PaintedRect(view, bounds, text, margin));
        };
        painter.DrawLayerDoxs(dc, view, all, 0, pass);
        painter.DrawLayerTop(dc, view, all);
    }
    SetFront(std::move(picture));
}

bool CRDwgPaintCache::Mend(CSorbelDwg& dwg, const CRDwgVwMap& view, quint64 rev)
{
    const RDwgChanges::RSince changes = dwg.GetChanges().Since(m_front.rev);
    if (changes.all)
        return false;
    const QSize client = m_front.key.client;
    const RECT all{0, 0, client.width(), client.height()};
    const int margin = Margin(view);
    QHash<quint64, RECT>& painted = m_front.painted;
    // What the changed doxels painted before, and what they paint now: found by painting them
    // where nothing shows.
    QRegion damage;
    const QSet<quint64> changed(changes.doxels.begin(), changes.doxels.end());
    for (const quint64 serial : changed) {
        const auto was = painted.constFind(serial);
        if (was != painted.cend())
            damage += ToQRect(*was);
    }
    if (!changed.isEmpty()) {
        QImage nowhere(1, 1, QImage::Format_RGB32);
        QPainter dc(&nowhere);
        dc.setFont(m_front.key.font);
        RDwgLayerPass probe;
        probe.choose = [&](const CSbvDox& dox) { return changed.contains(dox.GetSerial()); };
        probe.painted = [&](const CSbvDox&, const RECT& bounds, const RECT& text) {
            damage += ToQRect(PaintedRect(view, bounds, text, margin));
        };
        CRDwgPainter(dwg).DrawLayerDoxs(dc, view, all, 0, probe);
    }
    for (const RECT& area : changes.areas)
        damage += ToQRect(PaintedRect(view, area, {}, margin));
    damage &= ToQRect(all);
    m_front.rev = rev;
    if (damage.isEmpty()) {
        for (const quint64 serial : changed)
            painted.remove(serial);
        return true;
    }
    const QRect box = damage.boundingRect();
    if (double(box.width()) * box.height() > kMendShare * client.width() * client.height())
        return false;
    // Every doxel whose painting reaches the damage is painted again over the page.
    RDwgLayerPass pass;
    pass.choose = [&](const CSbvDox& dox) {
        const quint64 serial = dox.GetSerial();
        if (changed.contains(serial))
            return true;
        const auto was = painted.constFind(serial);
        return was != painted.cend() && damage.intersects(ToQRect(*was));
    };
    pass.painted = [&](const CSbvDox& dox, const RECT& bounds, const RECT& text) {
        painted.insert(dox.GetSerial(), PaintedRect(view, bounds, text, margin));
    };
    for (const quint64 serial : changed)
        painted.remove(serial);
    QPainter dc(&m_front.layer);
    dc.setFont(m_front.key.font);
    dc.setClipRegion(damage);
    CRDwgPainter painter(dwg);
    painter.DrawLayerPage(dc, view, all);
    painter.DrawLayerDoxs(dc, view, all, 0, pass);
    painter.DrawLayerTop(dc, view, all);
    return true;
}

bool CRDwgPaintCache::IsSlow(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key) const
{
    const RECT all{0, 0, key.client.width(), key.client.height()};
    if (RDwgImg* img = dwg.GetImg()) {
        RECT shown{};
        view.ClipToImage(shown, all);
        const RDwgImgPaint* paint = GetImgPaint(img);
        if (!shown.IsEmpty() &&
            (!img->IsPageReady() || (paint && paint->IsDrawSlow(shown, VisibleSource(view, *img, shown)))))
            return true;
    }
    RECT cull = all;
    view.WndToDwgRect(cull);
    int count = 0;
    for (const auto& dox : dwg.GetDoxs()) {
        if (dwg.IsLayerDox(*dox) && RectsOverlap(dox->GetVals().Bounds, cull) && ++count > kDoxelsAtOnce)
            return true;
    }
    return false;
}

CRDwgPaintCache::RPicture CRDwgPaintCache::Moved(const RPicture& from, const RKey& key)
{
    RPicture picture;
    picture.key = key;
    picture.rev = from.rev;
    picture.layer = TakeBuffer(key);
    picture.layer.fill(DeskColor());
    QPainter dc(&picture.layer);
    // A window pixel w shows the image pixel w × ratio + origin in either view.
    dc.setTransform(QTransform(from.key.ratioX / key.ratioX, 0, 0, from.key.ratioY / key.ratioY,
                               (from.key.origin.x - key.origin.x) / key.ratioX,
                               (from.key.origin.y - key.origin.y) / key.ratioY));
    dc.drawImage(0, 0, from.layer);
    return picture;
}

CRDwgPaintCache::RPicture CRDwgPaintCache::FirstOfPage(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key)
{
    RPicture picture;
    for (auto kept = m_pages.rbegin(); kept != m_pages.rend(); ++kept) {
        if (kept->key.SamePage(key)) {
            picture = Moved(*kept, key);
            break;
        }
    }
    if (picture.layer.isNull()) {
        picture.key = key;
        picture.layer = TakeBuffer(key);
        QPainter dc(&picture.layer);
        dc.setFont(key.font);
        const RDwgPageArt paper = [](QPainter& page, const RECT& shown) {
            page.fillRect(ToQRect(shown), Qt::white);
            return true;
        };
        CRDwgPainter(dwg).DrawLayerPage(dc, view, {0, 0, key.client.width(), key.client.height()}, &paper);
    }
    // It stands for the page as it is until the sharp picture comes.
    picture.rev = dwg.GetChanges().Rev();
    return picture;
}

void CRDwgPaintCache::KeepPage(RPicture picture)
{
    if (!picture.sharp || picture.layer.isNull())
        return;
    std::erase_if(m_pages, [&](const RPicture& kept) { return kept.key.SamePage(picture.key); });
    picture.painted.clear();
    m_pages.push_back(std::move(picture));
    if (m_pages.size() > kPagesKept)
        m_pages.erase(m_pages.begin());
}

void CRDwgPaintCache::StartSharp(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key)
{
    CancelSharp();
    m_sharp = std::make_unique<RSharp>();
    m_sharp->serial = ++m_serial;
    m_sharp->key = key;
    m_sharp->rev = dwg.GetChanges().Rev();
    m_sharp->view = CopyView(view);
    m_sharp->picture.key = key;
    m_sharp->picture.rev = m_sharp->rev;
    m_sharp->picture.sharp = true;
    SharpenStep();
}

bool CRDwgPaintCache::IsSharpCurrent() const
{
    const RSharp& job = *m_sharp;
    // The drawing is looked at only while the window still shows it.
    return m_live && m_live->GetDwg() == job.key.dwg && job.key.dwg->GetImgGeneration() == job.key.imgGeneration &&
           job.key.dwg->GetChanges().Rev() == job.rev && m_front.key.SamePage(job.key) &&
           m_front.key.SameView(job.key);
}

void CRDwgPaintCache::ScheduleSharpen(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this, serial = m_sharp->serial] {
        if (m_sharp && m_sharp->serial == serial)
            Sharpen();
    });
}

void CRDwgPaintCache::OnImageDone(quint64 id)
{
    if (!m_sharp || m_sharp->serial != id || m_sharp->step != RSharp::WaitImage)
        return;
    if (m_busy) {
        QTimer::singleShot(kBusyRetryMs, this, [this, id] { OnImageDone(id); });
        return;
    }
    const RBusy busy(*this);
    m_sharp->step = RSharp::Page;
    SharpenStep();
}

void CRDwgPaintCache::Sharpen()
{
    if (!m_sharp) {
        m_pagePoll->stop();
        return;
    }
    if (m_busy) {
        ScheduleSharpen(kBusyRetryMs);
        return;
    }
    const RBusy busy(*this);
    SharpenStep();
}

void CRDwgPaintCache::SharpenStep()
{
    if (!IsSharpCurrent()) {
        CancelSharp();
        return;
    }
    RSharp& job = *m_sharp;
    CSorbelDwg& dwg = *job.key.dwg;
    const CRDwgVwMap& view = *job.view;
    const RECT all{0, 0, job.key.client.width(), job.key.client.height()};
    RDwgImg* img = dwg.GetImg();
    RDwgImgPaint* paint = GetImgPaint(img);
    switch (job.step) {
    case RSharp::WaitPage:
        if (img && !img->IsPageReady()) {
            m_pagePoll->start();
            return;
        }
        m_pagePoll->stop();
        job.step = RSharp::Image;
        [[fallthrough]];
    case RSharp::Image: {
        job.step = RSharp::Page;
        RECT shown{};
        view.ClipToImage(shown, all);
        if (img && paint && !shown.IsEmpty()) {
            const RECT src = VisibleSource(view, *img, shown);
            if (paint->IsDrawSlow(shown, src)) {
                if (std::unique_ptr<RDwgImgJob> made = paint->MakeDrawJob(shown, src)) {
                    job.image = std::move(made);
                    job.step = RSharp::WaitImage;
                    // The thread starts with the window's first rendering off the interface thread.
                    if (!m_worker) {
                        m_worker = std::make_unique<CRDwgRenderWorker>([this](quint64 id) {
                            QMetaObject::invokeMethod(this, [this, id] { OnImageDone(id); }, Qt::QueuedConnection);
                        });
                    }
                    m_worker->Submit(job.image, job.serial);
                    return;
                }
            }
        }
        ScheduleSharpen();
        return;
    }
    case RSharp::WaitImage:
        return;
    case RSharp::Page: {
        RPicture& picture = job.picture;
        picture.layer = TakeBuffer(job.key);
        {
            QPainter dc(&picture.layer);
            dc.setFont(job.key.font);
            if (job.image) {
                const RDwgImgJob& image = *job.image;
                const RDwgPageArt art = [&image](QPainter& page, const RECT& shown) { return image.Draw(page, shown); };
                CRDwgPainter(dwg).DrawLayerPage(dc, view, all, &art);
            } else {
                CRDwgPainter(dwg).DrawLayerPage(dc, view, all);
            }
        }
        // The back end keeps the rendering too, for the window's other paintings of this view.
        if (job.image && paint)
            paint->AdoptDrawJob(*job.image);
        job.image.reset();
        job.step = RSharp::Doxs;
        ScheduleSharpen();
        return;
    }
    case RSharp::Doxs: {
        QElapsedTimer clock;
        clock.start();
        RPicture& picture = job.picture;
        const int margin = Margin(view);
        {
            QPainter dc(&picture.layer);
            dc.setFont(job.key.font);
            RDwgLayerPass pass;
            pass.stop = [&clock] { return clock.nsecsElapsed() > kStepNs; };
            pass.painted = [&](const CSbvDox& dox, const RECT& bounds, const RECT& text) {
                picture.painted.insert(dox.GetSerial(), PaintedRect(view, bounds, text, margin));
            };
            CRDwgPainter painter(dwg);
            job.next = painter.DrawLayerDoxs(dc, view, all, job.next, pass);
            if (job.next >= int(dwg.GetDoxs().size()))
                painter.DrawLayerTop(dc, view, all);
        }
        if (job.next < int(dwg.GetDoxs().size())) {
            ScheduleSharpen();
            return;
        }
        SetFront(std::move(picture));
        m_sharp.reset();
        emit sharpened();
        return;
    }
    }
}

void CRDwgPaintCache::CancelSharp()
{
    m_pagePoll->stop();
    if (!m_sharp)
        return;
    if (m_worker)
        m_worker->DropWaiting();
    m_sharp.reset();
}
