// The doxels of the open drawing: the collection, hit tests, the selection, the display
// filter's front ends, imported doxels, the detail-scale recheck and reloading.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgStore.h"
#include "foundation/Geometry.h"
#include "foundation/Layer.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"

namespace {

// Growing the bounds lets thin doxels be hit at all. A vertical line with left and right both 100
// has no width, so Holds accepts no point on it; grown by 3 it spans 97 to 103 and takes x from 97
// to 102.
RECT Grown(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Half-open test: the left and top edges belong to the rectangle, the right and bottom edges do
// not.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// --- Collection ---

void CSorbelDwg::AddDox(std::unique_ptr<CSbvDox> dox)
{
    dox->SetDwg(this);
    m_filter->Apply(*dox);
    // The serial has to be read before the next line, which moves the doxel into the array and
    // leaves the local pointer null.
    m_changes.Dox(dox->GetSerial());
    m_doxs.push_back(std::move(dox));
    MarkModified();
}

void CSorbelDwg::AddDoxUpdated(std::unique_ptr<CSbvDox> dox)
{
    dox->SetDwgUpdated(this);
    m_filter->Apply(*dox);
    m_changes.Dox(dox->GetSerial());
    m_doxs.push_back(std::move(dox));
}

// The index must be valid, as nothing checks it here; both callers take it from a search just
// before. The doxel is destroyed, so a pointer to it is dead afterwards and the indices behind it
// drop by one.
void CSorbelDwg::RemoveDoxAt(int index)
{
    CSbvDox* dox = m_doxs[size_t(index)].get();
    MarkModified();
    // The selection and the under-edit pointer refer to the doxel without owning it, so both must
    // let go before the erase destroys it.
    if (dox->IsSelected())
        ToggleSelect(dox);
    if (m_doxUnderEdit == dox)
        m_doxUnderEdit = nullptr;
    m_changes.Dox(dox->GetSerial());
    m_doxs.erase(m_doxs.begin() + index);
}

bool CSorbelDwg::DeleteDoxById(const QString& id)
{
    int index = -1;
    if (!FindDoxById(id, &index))
        return false;
    RemoveDoxAt(index);
    return true;
}

// The pointer is searched by address alone, so one that is not in the array gives false without
// being dereferenced. Unlike DeleteDoxById, this also marks the legend for rebuilding.
bool CSorbelDwg::DeleteDox(CSbvDox* dox)
{
    const int index = IndexOfDox(dox);
    if (index < 0)
        return false;
    RemoveDoxAt(index);
    ResetLgnd();
    return true;
}

// Linear search that stops at the first match. On a miss the index, when asked for, becomes -1.
CSbvDox* CSorbelDwg::FindDoxById(const QString& id, int* index) const
{
    for (size_t i = 0; i < m_doxs.size(); ++i) {
        if (m_doxs[i]->GetOwnID() == id) {
            if (index)
                *index = int(i);
            return m_doxs[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

int CSorbelDwg::IndexOfDox(const CSbvDox* dox) const
{
    for (size_t i = 0; i < m_doxs.size(); ++i) {
        if (m_doxs[i].get() == dox)
            return int(i);
    }
    return -1;
}

// The result counts every doxel, also those whose page has no counter. With n = 2 and doxels on
// pages 0, 1, 1 and 5 the counters become 1 and 2, and the result is 4.
int CSorbelDwg::CountDoxByKind(int* counts, int n) const
{
    for (int i = 0; i < n; ++i)
        counts[i] = 0;
    for (const auto& dox : m_doxs) {
        const int page = dox->GetVals().Page;
        if (page >= 0 && page < n)
            ++counts[page];
    }
    return int(m_doxs.size());
}

// The compare is case-sensitive, and an empty prefix matches every doxel.
int CSorbelDwg::CountDoxByTypePrefix(const QString& prefix) const
{
    int count = 0;
    for (const auto& dox : m_doxs) {
        if (dox->GetTypeName().startsWith(prefix))
            ++count;
    }
    return count;
}

// The clones are appended, so what the array already holds stays; the caller's array owns them.
void CSorbelDwg::CopyPageDoxs(CSbvDoxArray& out, const QString& prefix) const
{
    const int page = GetImgPage();
    for (const auto& dox : m_doxs) {
        if (dox->GetVals().Page == page && dox->GetTypeName().startsWith(prefix))
            out.push_back(dox->Clone());
    }
}

void CSorbelDwg::OnDoxChanged(CSbvDox& dox)
{
    MarkModified();
    m_filter->Apply(dox);
    m_changes.Dox(dox.GetSerial());
}

// Logs the repaint only; the modified mark and the filter belong to OnDoxChanged.
void CSorbelDwg::OnDoxEdited(const CSbvDox& dox)
{
    // The edited copy is painted over the layer, never into it.
    if (&dox != m_editDox)
        m_changes.Dox(dox.GetSerial());
}

void CSorbelDwg::ReapplyDoxFilter()
{
    for (const auto& dox : m_doxs) {
        // Visibility is compared around the filter so that only doxels that appear or vanish are
        // logged. If a new filter hides 3 of 500 doxels, 3 entries are logged and the painting of
        // the rest stays valid.
        const int shown = dox->IsVisible();
        m_filter->Apply(*dox);
        if (dox->IsVisible() != shown)
            m_changes.Dox(dox->GetSerial());
    }
    // The edit doxel is not owned by the array, so the loop does not reach it. It needs no log
    // entry, being painted over the layer.
    if (m_editDox)
        m_filter->Apply(*m_editDox);
    ResetLgnd();
}

// The drawing does not own the edit doxel, so whoever does must call this with null before
// destroying it. Passing null for both ends the edit.
void CSorbelDwg::SetEditDox(CSbvDox* dox, CSbvDox* underEdit)
{
    if (dox && dox->GetDwg() != this)
        dox->SetDwg(this);
    // The doxel under edit leaves the layer while its copy is painted over it.
    if (underEdit != m_doxUnderEdit) {
        // Both doxels are logged, since the former one returns to the layer and the new one leaves
        // it. This has to happen before the members are overwritten below.
        if (m_doxUnderEdit)
            m_changes.Dox(m_doxUnderEdit->GetSerial());
        if (underEdit)
            m_changes.Dox(underEdit->GetSerial());
    }
    m_editDox = dox;
    m_doxUnderEdit = underEdit;
    // Without an edit doxel there is nothing to show alone.
    if (!dox)
        ShowOnlyEdited(false);
}

void CSorbelDwg::ShowOnlyEdited(bool flag)
{
    // Setting the same state again must not log a change of everything, which would discard the
    // whole cached layer.
    if (flag == (m_onlyEdited != 0))
        return;
    m_onlyEdited = flag ? 1 : 0;
    m_changes.All();
}

bool CSorbelDwg::IsLayerDox(const CSbvDox& dox, int page) const
{
    return !m_onlyEdited && &dox != m_doxUnderEdit && !dox.IsSelected() && dox.GetVals().Page == page && dox.IsVisible();
}

// --- Hit tests ---

CSbvDox* CSorbelDwg::HitTestDox(POINT point, int tolerance, const RDoxViewMap* view, const QString& typePrefix) const
{
    const int page = GetImgPage();
    CSbvDox* best = nullptr;
    int bestKind = 0;
    double bestDist = 0;
    for (const auto& dox : m_doxs) {
        if (!dox->IsVisible() || dox->GetVals().Page != page)
            continue;
        if (!typePrefix.isEmpty() && !dox->GetTypeName().startsWith(typePrefix))
            continue;
        // The grown bounds are a cheap first test that spares most doxels the exact HitTest.
        if (!Holds(Grown(dox->GetBoundRect(view, 0), tolerance), point))
            continue;
        int kind = 0;
        const double dist = dox->HitTest(point.x, point.y, tolerance, view, kind, dox.get() == m_doxUnderEdit ? 1 : 0);
        if (kind < 1)
            continue;
        // Kind outranks distance, and the strict compares keep the earlier doxel on a tie. Given
        // kind 1 at distance 0, then kind 2 at 5, then kind 2 at 3, then another kind 2 at 3, the
        // third one wins.
        if (!best || kind > bestKind || (kind == bestKind && dist < bestDist)) {
            best = dox.get();
            bestKind = kind;
            bestDist = dist;
        }
    }
    return best;
}

// Applies the tests of HitTestDox without a type prefix, and appends every hit in array order
// instead of ranking them. The pointers stay owned by the drawing and die with their doxels.
void CSorbelDwg::HitTestAllDox(POINT point, int tolerance, const RDoxViewMap* view, CSbvDoxPtrList& out) const
{
    const int page = GetImgPage();
    for (const auto& dox : m_doxs) {
        if (!dox->IsVisible() || dox->GetVals().Page != page)
            continue;
        if (!Holds(Grown(dox->GetBoundRect(view, 0), tolerance), point))
            continue;
        int kind = 0;
        dox->HitTest(point.x, point.y, tolerance, view, kind, dox.get() == m_doxUnderEdit ? 1 : 0);
        if (kind > 0)
            out.push_back(dox.get());
    }
}

void CSorbelDwg::CollectDoxInRect(const RECT& rect, const RDoxViewMap* view, CSbvDoxPtrList& out) const
{
    const int page = GetImgPage();
    for (const auto& dox : m_doxs) {
        if (!dox->IsVisible() || dox->GetVals().Page != page || dox->GetTypeName() == QLatin1String("View"))
            continue;
        const RECT b = dox->GetBoundRect(view, 0);
        // The edges are inclusive, so a doxel that exactly fills the rectangle counts, while one
        // reaching a pixel beyond it does not. The rectangle must have left <= right and top <=
        // bottom, or no ordinary bounds can pass.
        if (b.left >= rect.left && b.right <= rect.right && b.top >= rect.top && b.bottom <= rect.bottom)
            out.push_back(dox.get());
    }
}

bool CSorbelDwg::HasContentOnPage() const
{
    const int page = GetImgPage();
    for (const auto& entry : m_detScales) {
        // An entry without a description is a page scale and does not count as content. Doxels
        // count below even when the filter hides them.
        if (entry->Page == page && !entry->Desc.isEmpty())
            return true;
    }
    for (const auto& dox : m_doxs) {
        if (dox->GetVals().Page == page)
            return true;
    }
    return false;
}

// --- Detail-scale recheck and reloading ---

int CSorbelDwg::RecheckDetailScales(bool warn, bool recalc)
{
    RDwgDoxStore* db = recalc && !m_vals.ID.isEmpty() ? OpenDoxStore() : nullptr;
    if (!recalc || m_vals.ID.isEmpty()) {
        for (const auto& dox : m_doxs) {
            if (!dox->CheckDetailScale(warn, recalc ? 1 : 0) && !recalc)
                return 0;
        }
        if (recalc)
            m_changes.All();
    } else {
        bool written = false;
        for (const auto& dox : m_doxs) {
            if (!dox->IsTko())
                continue;
            auto* tko = static_cast<CSbvDoxTko*>(dox.get());
            // The old factors are copied because CheckDetailScale may overwrite them; comparing
            // afterwards limits the writes to rows that really changed.
            const double x = tko->GetTkoVals().XPerPix;
            const double y = tko->GetTkoVals().YPerPix;
            tko->CheckDetailScale(warn, 1);
            if (db && (tko->GetTkoVals().XPerPix != x || tko->GetTkoVals().YPerPix != y)) {
                QString error;
                // A failed write leaves the measurement recalculated in memory.
                if (db->UpdateDox(*tko, error))
                    written = true;
            }
        }
        m_changes.All();
        // The hook runs even when nothing was written, and its flag tells whether at least one row
        // was.
        if (const auto& hook = GetDwgHooks().tkosRecalculated)
            hook(*this, written);
    }
    // The edit doxel lies outside the array, so it is recalculated separately to keep its factors
    // in step.
    if (recalc && m_editDox)
        m_editDox->CheckDetailScale(false, 1);
    return 1;
}

// The plain pointers into the two owning arrays are dropped before the arrays are emptied, so none
// of them is left dangling. No modified mark is set, as this also runs at the start of every
// reload.
void CSorbelDwg::ClearDoxs()
{
    m_changes.All();
    m_editDox = nullptr;
    m_doxUnderEdit = nullptr;
    m_pageScale = nullptr;
    m_selection.clear();
    m_detScales.clear();
    m_doxs.clear();
}

void CSorbelDwg::AddScaleDet(std::unique_ptr<CRScaleDet> scale)
{
    QString error;
    // AddDetScale puts a copy into the list, so the entry passed in is freed on return.
    AddDetScale(*scale, &error, true, true);
}

// The order matters: scales are loaded, given their per-pixel values and the page scale chosen
// before the doxels arrive, so the update each doxel runs in AddDoxUpdated finds them in place. A
// drawing without an ID has no stored rows and ends up empty.
void CSorbelDwg::ReloadDoxs()
{
    ClearDoxs();
    RDwgScaleStore* scales = m_vals.ID.isEmpty() ? nullptr : OpenScaleStore();
    RDwgDoxStore* db = m_vals.ID.isEmpty() ? nullptr : OpenDoxStore();
    if (scales) {
        // The caller's value is put back rather than set to 1, because the caller may itself have
        // switched notices off, and the test below depends on it.
        const int kept = m_notify;
        m_notify = 0;  // one change notice after the whole reload
        scales->LoadDrawingScales(*this);
        m_notify = kept;
    }
    const int dpi = GetDpiX();
    for (const auto& entry : m_detScales)
        entry->Scale.CalcPerPixel(dpi, dpi);
    SelectPageScale(GetImgPage());
    if (m_notify) {
        if (const auto& hook = GetDwgHooks().applyDoxFilter)
            hook(*this);
    }
    if (db) {
        CSbvDoxArray doxs;
        db->ListDwgDoxs(m_vals.ID, doxs, 0);
        for (auto& dox : doxs)
            AddDoxUpdated(std::move(dox));
    }
    RebuildLegend();
}

void CSorbelDwg::ReloadDoxsById(const QString& id, const std::function<void(const RECT*)>& invalidate)
{
    // ResetLgnd stands first so that the legend is marked even when there is no callback. With a
    // legend the whole window is invalidated, since the legend may change too.
    if (ResetLgnd() && invalidate)
        invalidate(nullptr);
    if (id.isEmpty()) {
        ReloadDoxs();
        if (invalidate)
            invalidate(nullptr);
        return;
    }
    RDwgDoxStore* db = m_vals.ID.isEmpty() ? nullptr : OpenDoxStore();
    if (!db)
        return;
    for (const auto& dox : m_doxs) {
        // This compares GetID, not the doxel's own ID, so several doxels can match and the loop
        // runs on to the end.
        if (dox->GetID() != id)
            continue;
        // The doxel is refreshed in place and keeps its address, so the selection and the
        // under-edit pointer remain valid.
        db->ReloadDox(*dox, false);
        dox->SetDwgUpdated(this);
        m_filter->Apply(*dox);
        m_changes.Dox(dox->GetSerial());
        if (invalidate) {
            const RECT area = dox->GetBoundRect(nullptr, 0);
            invalidate(&area);
        }
    }
}

void CSorbelDwg::OnDoxMoved(const QString& oldId, const QString& newId, const QString& oldDwgId, const QString& newDwgId)
{
    ResetLgnd();
    m_changes.All();
    // The drawing may be the source of the move, its target, both or neither, hence two separate
    // tests. DeleteDoxById leaves the legend alone, which is why it was marked above.
    if (oldDwgId == m_vals.ID)
        DeleteDoxById(oldId);
    if (newDwgId == m_vals.ID) {
        if (CSbvDox* dox = FindDoxById(newId))
            dox->SetID(oldId);
    }
    m_filter->Rebuild();
}

// --- Imported doxels ---

CSbvDox* CSorbelDwg::AddDoxCopy(const CSbvDox& dox, const QString& extId)
{
    std::unique_ptr<CSbvDox> copy = dox.Clone();
    // The copy must not keep the ID of its source. It stays without one until AcceptImportedDoxs
    // has the store assign it.
    copy->SetID(QString());
    copy->SetDwgID(m_vals.ID);
    copy->SetPage(GetImgPage());
    // This flag is how RemoveImportedDoxs and AcceptImportedDoxs recognise the copy later.
    copy->SetFilterFlag(1);
    if (copy->IsTko() && !extId.isEmpty())
        copy->SetExtID(extId);
    copy->SetDwg(this);
    copy->Update();
    m_filter->Apply(*copy);
    m_changes.Dox(copy->GetSerial());
    m_doxs.push_back(std::move(copy));
    // The pointer stays good while the array grows, because the array moves only the owning
    // pointers; it ends when the doxel is deleted.
    return m_doxs.back().get();
}

void CSorbelDwg::RemoveImportedDoxs()
{
    // Runs backwards because DeleteDox closes the gap: removing index 3 of 5 moves doxel 4 to 3,
    // and that one was already visited. The test comes before the decrement, so index 0 is handled
    // and an empty array ends at once.
    for (size_t i = m_doxs.size(); i-- > 0;) {
        if (m_doxs[i]->GetFilterFlag())
            DeleteDox(m_doxs[i].get());
    }
}

int CSorbelDwg::AcceptImportedDoxs(const QString& layerId)
{
    RDwgDoxStore* db = OpenDoxStore();
    int stored = 0;
    for (const auto& dox : m_doxs) {
        if (!dox->GetFilterFlag())
            continue;
        dox->SetLayerID(layerId);
        dox->SetFilterFlag(0);
        m_changes.Dox(dox->GetSerial());
        QString error;
        // The store must assign the ID before the row is added. Only rows that were written are
        // counted, though the layer and the flag have changed on every imported doxel: with 3 of
        // them and one refused write the result is 2.
        if (db && db->NewDoxId(*dox) && db->AddDox(*dox, error))
            ++stored;
        dox->Update();
    }
    return stored;
}

// Needs the drawing's new ID and both stores open; otherwise it returns 0 and leaves the message
// untouched. It stops at the first entry that fails.
int CSorbelDwg::StoreContentsAsNew(QString* error)
{
    RDwgScaleStore* scales = OpenScaleStore();
    RDwgDoxStore* db = OpenDoxStore();
    if (!scales || !db || m_vals.ID.isEmpty())
        return 0;
    QString text;
    for (const auto& entry : m_detScales) {
        entry->SetDwgID(m_vals.ID);
        if (!scales->SetNewScaleId(m_vals.ID, *entry) || !scales->AddDetailScale(*entry, text)) {
            if (error)
                *error = text;
            return 0;
        }
    }
    for (const auto& dox : m_doxs) {
        dox->SetDwgID(m_vals.ID);
        if (!db->NewDoxId(*dox)) {
            // NewDoxId supplies no message of its own, so a fixed one is used.
            if (error)
                *error = RDoxStore::ServerNotResponding();
            return 0;
        }
        dox->StampCreated();
        if (!db->AddDox(*dox, text)) {
            if (error)
                *error = text;
            return 0;
        }
    }
    // Each doxel has received a new ID by now, so a copy under edit must take over the ID of its
    // original, or it would still name the old one. This only works after the loop above.
    if (m_editDox) {
        m_editDox->SetDwgID(m_vals.ID);
        if (m_doxUnderEdit)
            m_editDox->SetID(m_doxUnderEdit->GetOwnID());
    }
    return 1;
}

// --- Selection ---

void CSorbelDwg::ToggleSelect(CSbvDox* dox)
{
    // A selected doxel is painted over the layer, with its marks.
    m_changes.Dox(dox->GetSerial());
    // The selected flag and the list must change together. New picks go to the end, so the
    // functions that look for the first selected doxel follow the order of picking.
    if (dox->IsSelected()) {
        dox->SetSelected(0);
        std::erase(m_selection, dox);
    } else {
        dox->SetSelected(1);
        m_selection.push_back(dox);
    }
}

void CSorbelDwg::ClearSelection()
{
    // ToggleSelect cannot be used here, as it would erase from the list this loop is walking.
    for (CSbvDox* dox : m_selection) {
        dox->SetSelected(0);
        m_changes.Dox(dox->GetSerial());
    }
    m_selection.clear();
}

CSbvDox* CSorbelDwg::FindSelectedById(const QString& id) const
{
    for (CSbvDox* dox : m_selection) {
        if (dox->GetOwnID() == id)
            return dox;
    }
    return nullptr;
}

namespace {

CSbvDoxAno* FirstSelectedAnoWith(const CSbvDoxPtrList& selection, int cap)
{
    for (CSbvDox* dox : selection) {
        // The cast gives null for a doxel that is not an annotation, which skips it; the
        // capability is tested as a bit mask.
        auto* ano = dynamic_cast<CSbvDoxAno*>(dox);
        if (ano && (ano->GetAnoVals().Caps & cap))
            return ano;
    }
    return nullptr;
}

}  // namespace

CSbvDoxAno* CSorbelDwg::FindSelectedArrowAno() const { return FirstSelectedAnoWith(m_selection, CSbvDoxAno::CapArrow); }

CSbvDoxAno* CSorbelDwg::FindSelectedTextAno() const { return FirstSelectedAnoWith(m_selection, CSbvDoxAno::CapFont); }

void CSorbelDwg::MarkUsedLayers(CRLayerArray& layers) const
{
    QHash<QString, CRLayer*> byId;
    for (const auto& layer : layers)
        byId.insert(layer->ID, layer.get());
    for (const auto& dox : m_doxs) {
        // A lookup that finds no layer gives null, and the second test keeps a layer without an ID
        // from being marked by doxels that name none. Marks are only set here, so clearing old
        // ones is up to the caller.
        if (CRLayer* layer = byId.value(dox->GetLayerID()); layer && !layer->ID.isEmpty())
            layer->Flag = 1;
    }
}

CSbvDox* CSorbelDwg::FirstSelectedWithTrace() const
{
    for (CSbvDox* dox : m_selection) {
        if (dox->HasTrace())
            return dox;
    }
    return nullptr;
}

// Each output may be null. Others and annotations add up to the result, while one doxel can count
// as both multi-page and extended. Two annotations and three measurements, one of them multi-page,
// give 5, with others 3, annotations 2 and multiPage 1.
int CSorbelDwg::CountSelection(int* others, int* annotations, int* multiPage, int* withExt) const
{
    int o = 0, a = 0, m = 0, e = 0;
    for (CSbvDox* dox : m_selection) {
        if (dox->GetTypeName().startsWith(QLatin1String("Ano"))) {
            ++a;
            continue;
        }
        ++o;
        if (dox->IsMultiPage())
            ++m;
        if (dox->HasExtAsn())
            ++e;
    }
    if (others)
        *others = o;
    if (annotations)
        *annotations = a;
    if (multiPage)
        *multiPage = m;
    if (withExt)
        *withExt = e;
    return int(m_selection.size());
}

double CSorbelDwg::NearestSelectedTkoPoint(POINT point, int* index, int* item) const
{
    double best = 0;
    int bestIndex = -1;
    int bestItem = -1;
    for (size_t i = 0; i < m_selection.size(); ++i) {
        if (!m_selection[i]->IsTko())
            continue;
        int number = -1;
        const double d = static_cast<const CSbvDoxTko*>(m_selection[i])->HitTestItems(point.x, point.y, number);
        // The first measurement is taken whatever its distance, because best starts at 0 and no
        // distance would beat that. With no measurement selected the result is still 0, so callers
        // must look at the index, which counts within the selection and not within all doxels.
        if (bestIndex < 0 || d < best) {
            best = d;
            bestIndex = int(i);
            bestItem = number;
        }
    }
    if (index)
        *index = bestIndex;
    if (item)
        *item = bestItem;
    return best;
}

RECT CSorbelDwg::SelectedTkoBounds() const
{
    // These empty bounds are also the result when no measurement is selected.
    RECT r = kDoxEmptyBounds;
    for (CSbvDox* dox : m_selection) {
        if (dox->IsTko())
            ExtendRectByRect(r, dox->GetBoundRect(nullptr, 0));
    }
    return r;
}

// Keeps IDs instead of pointers, so the matches survive a reload that destroys and recreates the
// doxels. The hash serves as a set, and an ID that occurs twice counts once.
int CSorbelDwg::RememberMatches(const RDoxQueryFn& query)
{
    m_remembered.clear();
    const int page = GetImgPage();
    for (const auto& dox : m_doxs) {
        if (dox->IsVisible() && dox->GetVals().Page == page && query(*dox, 0))
            m_remembered.insert(dox->GetOwnID(), 1);
    }
    return int(m_remembered.size());
}

void CSorbelDwg::RestoreSelection()
{
    // ToggleSelect flips the state, so without clearing first a doxel already selected would be
    // deselected. The remembered IDs are kept, and restoring can be repeated.
    ClearSelection();
    for (const auto& dox : m_doxs) {
        if (m_remembered.contains(dox->GetOwnID()))
            ToggleSelect(dox.get());
    }
}

// --- Display filter ---

void CSorbelDwg::SetDoxFilter(int kind, const QString& text)
{
    // Kind 0 sets no new criterion but has the filter rebuild itself; either way every doxel is
    // tested again below.
    if (kind == 0)
        m_filter->Rebuild();
    else
        m_filter->Set(kind, text);
    ReapplyDoxFilter();
}

void CSorbelDwg::SetDoxQuery(const RDoxQueryFn* query)
{
    m_filter->SetQuery(query);
    ReapplyDoxFilter();
}

void CSorbelDwg::SetHideAllDox(int flag)
{
    m_filter->SetHideAll(flag);
    ReapplyDoxFilter();
}

void CSorbelDwg::SetShowPSrchDox(int flag)
{
    m_filter->SetShowPSrch(flag);
    ReapplyDoxFilter();
}

int CSorbelDwg::GetShowPSrchDox() const { return m_filter->GetShowPSrch(); }

void CSorbelDwg::SetHideExtAsnDox(int flag)
{
    // This flag is static and so shared by all drawings, but only the doxels of this one are
    // filtered again here; another drawing follows when its own filter is next applied.
    CRDwgDoxFlt::SetHideExtAsn(flag);
    ReapplyDoxFilter();
}

int CSorbelDwg::GetHideExtAsnDox() { return CRDwgDoxFlt::GetHideExtAsn(); }
