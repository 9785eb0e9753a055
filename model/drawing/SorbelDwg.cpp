// The open drawing: construction, coordinate spaces, rotation, pages, page names, image
// enhancement, highlights, the legend and the record fields.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgCmpOpener.h"
#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/DwgStore.h"
#include "model/drawing/DwgStoreInstall.h"
#include "foundation/Geometry.h"
#include "foundation/ObjSlot.h"
#include "foundation/Kwd.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "model/doxels/SbvDox.h"
#include "model/projects/SbvDwgTag.h"

// Keeps one drawing's record values, page image and overlays in memory and passes changes on to
// the project stores and the installed hooks. Stores are looked up at each use, so a drawing with
// no open store still works, but only in memory. The image decides page count, resolution and
// rotation, and fixed answers stand in while there is none. Replacing the image or loading a page
// first ends the comparison, which depends on the image; a page load then picks the page's scale
// and rebuilds the legend. What alters the picture is noted in the shared change record.
RDwgOverlay::~RDwgOverlay() = default;
RDwgDoc::~RDwgDoc() = default;
RDwgLegend::~RDwgLegend() = default;
// The store header only declares these destructors, yet every implementing class calls them on its
// way out, so each needs this one definition.
RDwgRowStore::~RDwgRowStore() = default;
RDwgPrefStore::~RDwgPrefStore() = default;
RDwgScaleStore::~RDwgScaleStore() = default;
RDwgCmpStore::~RDwgCmpStore() = default;
RDwgFltStore::~RDwgFltStore() = default;

namespace {

RDwgHooks& Hooks() { return RSlotTableOf<RDwgHooks>::Get(); }

// The project store of the process, read at each use (the manager may be made again), and the
// opener of comparison overlays.
struct RDwgServices {
    RObjSlot<RDwgStore> defaultStore{"RDwgServices.defaultStore"};
    RSlot<std::unique_ptr<RDwgOverlay>(CSorbelDwg& dwg, const CSbvDwgCmp& record, bool align)> cmpOpener{
        "RDwgServices.cmpOpener"};
};

RDwgServices& Services() { return RSlotTableOf<RDwgServices>::Get(); }
RObjSlot<RDwgStore>& DefaultStore() { return Services().defaultStore; }

// The role handed in, else the default store's; null unless open.
template <class Role>
Role* OpenRole(Role* given)
{
    // A role handed in wins even when it is closed: the result is then null, not the default
    // store. Callers take null as having nowhere to read or write and carry on without the
    // database.
    Role* store = given ? given : DefaultStore().Get();
    return store && store->IsOpen() ? store : nullptr;
}

}  // namespace

void SetDwgHooks(RDwgHooks hooks) { Hooks() = std::move(hooks); }

void SetDwgCmpOpener(RDwgCmpOpener opener) { Services().cmpOpener = std::move(opener); }

const RDwgHooks& GetDwgHooks() { return Hooks(); }

CSorbelDwg::CSorbelDwg(const RDwgStores& stores)
    : m_stores(stores), m_filter(std::make_unique<CRDwgDoxFlt>(this))
{
}

CSorbelDwg::~CSorbelDwg()
{
    // The overlay keeps a plain pointer to the image: it goes first.
    m_pageNames.reset();
    m_overlay.reset();
    m_img.reset();
    m_legend.reset();
    m_hilites.clear();
    m_filter.reset();
    // The image, legend, highlights and filter are already gone here, so ClearDoxs must do without
    // them.
    ClearDoxs();
    m_remembered.clear();
}

RDwgRowStore* CSorbelDwg::OpenRowStore() const { return OpenRole(m_stores.rows); }

RDwgPrefStore* CSorbelDwg::OpenPrefStore() const { return OpenRole(m_stores.prefs); }

RDwgScaleStore* CSorbelDwg::OpenScaleStore() const { return OpenRole(m_stores.scales); }

RDwgDoxStore* CSorbelDwg::OpenDoxStore() const { return OpenRole(m_stores.doxs); }

RDwgCmpStore* CSorbelDwg::OpenCmpStore() const { return OpenRole(m_stores.cmps); }

RDwgFltStore* CSorbelDwg::OpenFltStore() const { return OpenRole(m_stores.filter); }

void SetDefaultDwgStore(RDwgStore* store) { DefaultStore().Set(store); }

void SetDefaultDwgStoreLookup(std::function<RDwgStore*()> lookup) { DefaultStore().SetLookup(std::move(lookup)); }

RDwgStore* GetDefaultDwgStore() { return DefaultStore().Get(); }

// --- Coordinate spaces ---

RECT CSorbelDwg::GetImgRect() const { return m_img ? m_img->GetRect() : RECT{0, 0, 100, 100}; }

int CSorbelDwg::GetImgRotation() const { return m_img ? m_img->GetRotation() : 0; }

POINT CSorbelDwg::DwgToImg(int x, int y) const
{
    if (!m_img)
        return {x, y};
    const RECT r = m_img->GetRect();
    // ImgToDwg has to use the same rotation and edges as this, or a point sent to the image and
    // back would land elsewhere.
    return RotatePtQuarter({x, y}, m_img->GetRotation(), r.right, r.bottom);
}

POINT CSorbelDwg::ImgToDwg(int x, int y) const
{
    if (!m_img)
        return {x, y};
    const RECT r = m_img->GetRect();
    return RotatePtQuarterBack({x, y}, m_img->GetRotation(), r.right, r.bottom);
}

void CSorbelDwg::DwgToImgRect(RECT& rect) const
{
    // An unrotated page returns early, so the rectangle is then not normalised either.
    if (GetImgRotation() != 0)
        TurnRect(rect, false);
}

void CSorbelDwg::ImgToDwgRect(RECT& rect) const
{
    if (GetImgRotation() != 0)
        TurnRect(rect, true);
}

void CSorbelDwg::TurnRect(RECT& rect, bool back) const
{
    // Two opposite corners are enough, because quarter turns keep the sides parallel to the axes.
    // They may change roles, so the result is normalised.
    const POINT a = back ? ImgToDwg(rect.left, rect.top) : DwgToImg(rect.left, rect.top);
    const POINT b = back ? ImgToDwg(rect.right, rect.bottom) : DwgToImg(rect.right, rect.bottom);
    rect = {a.x, a.y, b.x, b.y};
    NormalizeRect(rect);
}

// Changes the recorded rotation only; the picture itself turns through SetImgRotation, and neither
// calls the other.
void CSorbelDwg::SetRotation(int degrees)
{
    if (degrees == m_vals.Rotation)
        return;
    m_vals.Rotation = degrees;
    if (!m_vals.ID.isEmpty()) {
        // Passing the row version lets it move on with this write, so that a later update of the
        // drawing does not take its own change for somebody else's.
        if (RDwgRowStore* db = OpenRowStore())
            db->SetDwgRotation(m_vals.ID, degrees, &m_rowVersion);
    }
}

void CSorbelDwg::SetImgRotation(int degrees)
{
    if (!m_img || m_img->GetRotation() == degrees)
        return;
    m_img->SetRotation(degrees);
    // The overlay is told after the image has turned, so it finds the new rotation when it looks
    // at the image.
    if (m_overlay)
        m_overlay->OnOldRotation(degrees);
}

// --- Sub-property block ---

namespace {

enum : int { SubBmpX = 0, SubDnld = 1 };
const RKwdEntry kSubProps[] = {{SubBmpX, "BmpX"}, {SubDnld, "Dnld"}, {2, nullptr}};

}  // namespace

const RKwdEntry kDwgBmpXNames[] = {{0, "Unkn"}, {1, "No"}, {2, "Yes"}, {0, nullptr}};

void CSorbelDwg::ReadSubProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            continue;
        }
        // Only BmpX is taken over. Dnld and unknown properties are passed by, and a BmpX name
        // missing from the table leaves the value as it was.
        if (in.MatchProp(kSubProps) == SubBmpX) {
            if (const RKwdEntry* e = FindKwdByName(kDwgBmpXNames, in.GetStr()))
                m_vals.BmpX = e->id;
        }
    }
}

// The name comes from the table that ReadSubProps searches, so a new value needs an entry there to
// survive writing and reading.
void CSorbelDwg::WriteSubProps(CRStrmOut& out) const { out.WriteKwd(QStringLiteral("BmpX"), kDwgBmpXNames, m_vals.BmpX); }

// --- Image and pages ---

void CSorbelDwg::SetImg(std::unique_ptr<RDwgImg> img)
{
    // The assignment below destroys the old image, and the overlay still points to it, so the
    // overlay has to go first.
    m_overlay.reset();
    m_img = std::move(img);
    ++m_imgGeneration;
    m_changes.All();
}

std::unique_ptr<RDwgImg> CSorbelDwg::TakeImg()
{
    m_overlay.reset();
    ++m_imgGeneration;
    m_changes.All();
    // The move leaves the member null, so from here on the drawing answers as one without an
    // image: no pages, rotation 0, 400 dpi.
    return std::move(m_img);
}

int CSorbelDwg::GetPageCount() const { return m_img ? m_img->GetPageCount() : 0; }

int CSorbelDwg::GetImgPage() const { return m_img ? m_img->GetCurPage() : 0; }

void CSorbelDwg::EnsurePageCount()
{
    // Only a count of 0 is filled in; one already recorded stands even if the image differs.
    // Nothing is written to the store here.
    if (m_vals.PageCntDB == 0 && m_img)
        m_vals.PageCntDB = m_img->GetPageCount();
}

int CSorbelDwg::LoadPage(int page, int notify)
{
    if (!m_img)
        return 0;
    // The caller's notify value holds for this load only and is put back at the end, whether or
    // not the page loads.
    const int kept = m_notify;
    m_notify = notify;
    // The comparison ends before the load is tried, so it is gone even when the load fails.
    EndDwgCmp();
    const int loaded = m_img->LoadPage(page) ? 1 : 0;
    // After a failed load the scale in use stays.
    if (loaded)
        SelectPageScale(page);
    RebuildLegend();
    m_notify = kept;
    return loaded;
}

int CSorbelDwg::GetDpiX() const
{
    int x = 400;
    if (m_img)
        m_img->GetResolution(&x, nullptr);
    return x;
}

int CSorbelDwg::GetDpiY() const
{
    int y = 400;
    if (m_img)
        m_img->GetResolution(nullptr, &y);
    return y;
}

bool CSorbelDwg::IsRasterImg() const { return m_img && m_img->GetKind() == RDwgImg::KindRaster; }

bool CSorbelDwg::IsConvertLocked() const { return m_img && m_img->IsConvertLocked(); }

bool CSorbelDwg::HasVectorPaths() const { return m_img && m_img->HasVectorPaths(); }

QString CSorbelDwg::GetPageSizeText() const
{
    const int dpiX = GetDpiX();
    const int dpiY = GetDpiY();
    // A resolution of 0 would divide by zero below.
    if (!m_img || dpiX == 0 || dpiY == 0)
        return QStringLiteral("??x??");
    const RECT r = m_img->GetRect();
    // Half the resolution is added to round to whole inches, height first: at 300 dpi, 14400 wide
    // and 10850 high gives "36Hx48W".
    return QString::asprintf("%dHx%dW", (r.bottom + dpiY / 2) / dpiY, (r.right + dpiX / 2) / dpiX);
}

bool CSorbelDwg::IsLandscapeAt(int degrees) const
{
    bool landscape = true;
    if (m_img) {
        const RECT r = m_img->GetRect();
        landscape = r.right > r.bottom;
    }
    if (degrees < 0)
        return landscape;
    // The rectangle is that of the image as it is turned now, so the present quarter turn is
    // undone before the asked one is applied. An image at 90 that stands upright is landscape at 0
    // and upright again at 90.
    const int now = GetImgRotation();
    if (now == 90 || now == 270)
        landscape = !landscape;
    if (degrees == 90 || degrees == 270)
        landscape = !landscape;
    return landscape;
}

bool CSorbelDwg::AppendRotateToImg(CRXlateList& list) const
{
    // False means that nothing was added, because drawing and image coordinates are the same.
    if (!m_img || m_img->GetRotation() == 0)
        return false;
    AddXlateRotate(list, m_img->GetRotation(), m_img->GetWidth(), m_img->GetRect().bottom, false);
    return true;
}

bool CSorbelDwg::AppendRotateToDwg(CRXlateList& list) const
{
    if (!m_img || m_img->GetRotation() == 0)
        return false;
    AddXlateRotate(list, m_img->GetRotation(), m_img->GetWidth(), m_img->GetRect().bottom, true);
    return true;
}

// --- Page names ---

void CSorbelDwg::LoadPageNames()
{
    m_pageNames.reset();
    const int count = GetPageCount();
    // With no image the count is 0, so everything below can use the image without a check.
    if (count < 2)
        return;
    RDwgPrefStore* db = m_vals.ID.isEmpty() ? nullptr : OpenPrefStore();
    // Names kept in the project come before those in the file, so the file is asked only when the
    // store has none.
    if (db)
        m_pageNames = db->LoadDwgPageDescs(m_vals.ID, count);
    if (m_pageNames)
        return;
    if (std::optional<QStringList> names = m_img->GetPageNames()) {
        m_pageNames = *names;
        // The list is filled up with empty names to at least one per page.
        while (m_pageNames->size() < count)
            m_pageNames->append(QString());
        if (db)
            db->SaveDwgPageDescs(m_vals.ID, *m_pageNames);
    }
}

QString CSorbelDwg::GetPageName(int page) const
{
    if (!m_pageNames || page < 0 || page >= m_pageNames->size())
        return {};
    return (*m_pageNames)[page];
}

void CSorbelDwg::SetPageName(int page, const QString& name)
{
    // At least one entry is made, so page 0 can be named even without an image. The name stays in
    // memory; the store is not written.
    if (!m_pageNames)
        m_pageNames = QStringList(std::max(GetPageCount(), 1), QString());
    if (page >= 0 && page < m_pageNames->size())
        (*m_pageNames)[page] = name;
}

// --- Image enhancement ---

int CSorbelDwg::GetDefaultEnh(int& level) const
{
    int mode = 0;
    level = 0;
    if (m_img && m_img->GetKind() == RDwgImg::KindRaster) {
        // Until the user picks one: the thin-line reduction at level 80, which keeps the
        // one-pixel lines of a scan black when the sheet is fitted to the window.
        mode = 1;
        level = 80;
        if (CSbvPrefs* prefs = GetAppPrefs()) {
            prefs->ReadInt(RPref::DwgView_EnhMode, mode);
            prefs->ReadInt(RPref::DwgView_EnhLevel, level);
        }
    }
    return mode;
}

void CSorbelDwg::ApplyEnh()
{
    if (!m_img)
        return;
    int mode = 0;
    int level = 0;
    RDwgPrefStore* db = m_vals.ID.isEmpty() ? nullptr : OpenPrefStore();
    // The page's own stored setting comes first. When there is none, GetDefaultEnh sets both mode
    // and level afresh.
    if (!db || !db->GetDwgImgEnh(m_vals.ID, GetImgPage(), mode, level))
        mode = GetDefaultEnh(level);
    m_img->SetEnhance(mode, level);
}

void CSorbelDwg::SaveEnh()
{
    if (!m_img)
        return;
    const int mode = m_img->GetEnhanceMode();
    const int level = m_img->GetEnhanceLevel();
    if (!m_vals.ID.isEmpty()) {
        if (RDwgPrefStore* db = OpenPrefStore())
            db->SetDwgImgEnh(m_vals.ID, GetImgPage(), mode, level);
    }
    // The choice also goes to the application settings, where GetDefaultEnh finds it for raster
    // pages without a setting of their own.
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->WriteInt(RPref::DwgView_EnhMode, mode);
        prefs->WriteInt(RPref::DwgView_EnhLevel, level);
    }
}

// --- Highlights ---

void CSorbelDwg::SetHighlights(const void* owner, RDwgHiliteArray& items)
{
    m_hilites = std::move(items);
    // A moved-from container has no promised content, so clearing it makes sure the caller gets an
    // empty one back.
    items.clear();
    m_hiliteOwner = owner;
    m_changes.All();
}

const RDwgHiliteArray& CSorbelDwg::GetHighlights(const void** owner) const
{
    if (owner)
        *owner = m_hiliteOwner;
    return m_hilites;
}

int CSorbelDwg::ClearHighlights(const void* owner)
{
    // Only the owner of the present highlights can clear them; an earlier owner whose set has been
    // replaced gets 0 and changes nothing.
    if (owner != m_hiliteOwner)
        return 0;
    m_hilites.clear();
    m_hiliteOwner = nullptr;
    m_changes.All();
    return 1;
}

// --- Comparison overlay and legend ---

void CSorbelDwg::SetOverlay(std::unique_ptr<RDwgOverlay> overlay)
{
    m_overlay = std::move(overlay);
    m_changes.All();
}

void CSorbelDwg::EndDwgCmp()
{
    if (!m_overlay)
        return;
    m_overlay.reset();
    m_changes.All();
}

const CSbvDwgCmp* CSorbelDwg::GetDwgCmp() const { return m_overlay ? &m_overlay->GetRecord() : nullptr; }

int CSorbelDwg::OpenDwgCmp(const CSbvDwgCmp& record, bool align)
{
    // The present comparison ends first, so a failure below leaves the drawing without any.
    EndDwgCmp();
    const RDwgCmpOpener& open = Services().cmpOpener;
    if (!m_img || !open)
        return 0;
    std::unique_ptr<RDwgOverlay> overlay = open(*this, record, align);
    if (!overlay)
        return 0;
    SetOverlay(std::move(overlay));
    return 1;
}

void CSorbelDwg::RebuildLegend()
{
    // The change is noted once for the legend that disappears and again below for a new one, since
    // either may happen without the other.
    if (m_legend)
        m_changes.All();
    m_legend.reset();
    const RDwgHooks& hooks = Hooks();
    // A secondary drawing and one without an ID get no legend here, nor does any drawing while a
    // needed hook is not installed.
    if (m_secondary || m_vals.ID.isEmpty() || !hooks.legendShown || !hooks.makeLegend)
        return;
    if (hooks.legendShown(m_vals.ID, GetImgPage()))
        m_legend = hooks.makeLegend(*this);
    if (m_legend)
        m_changes.All();
}

void CSorbelDwg::ToggleLegend()
{
    const RDwgHooks& hooks = Hooks();
    const bool show = !m_legend;
    m_legend.reset();
    m_changes.All();
    if (show && hooks.makeLegend)
        m_legend = hooks.makeLegend(*this);
    // What is stored is whether a legend now exists, not what was wanted: if the hook makes none,
    // the page is kept as not showing it.
    if (hooks.storeLegendShown && !m_vals.ID.isEmpty())
        hooks.storeLegendShown(m_vals.ID, GetImgPage(), m_legend != nullptr);
}

bool CSorbelDwg::ResetLgnd()
{
    if (!m_legend)
        return false;
    m_legend->SetRebuild();
    m_changes.All();
    return true;
}

// --- Record fields ---

void CSorbelDwg::MarkModified()
{
    // Only a drawing without a record ID marks its document as modified; for one with an ID this
    // call does nothing.
    if (m_vals.ID.isEmpty() && m_doc)
        m_doc->SetModifiedFlag();
}

int CSorbelDwg::GetNegWarn()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (m_prefsStamp.Moved(prefs)) {
        m_negWarn = 0;
        prefs->ReadInt(RPref::Takeoff_NegWarn, m_negWarn);
    }
    return m_negWarn;
}

void CSorbelDwg::SetFromTag(const CSbvDwgTag& tag)
{
    m_vals.BmpX = tag.BmpX;
    // Assigned directly, not through SetRotation, so that taking over a record does not write it
    // back to the database.
    m_vals.Rotation = tag.Rotation;
    m_vals.NoFile = tag.Temporary ? 1 : 0;
    m_maySave = tag.MaySave() ? 1 : 0;
    m_vals.Desc = tag.Desc;
    m_vals.File = tag.DocFile;
    m_vals.ID = tag.DocID;
    m_vals.ProjID = tag.ProjID;
    // Cleared so that a relative path from an earlier record does not stay with the new file.
    m_vals.RelPath.clear();
    const qsizetype ext = FindPathExt(tag.DocFile);
    m_vals.Type = ext < 0 ? QString() : tag.DocFile.mid(ext);
}
