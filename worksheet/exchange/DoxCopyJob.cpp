// Moving or copying doxels onto the compared drawing: collecting and checking, then writing.
#include "worksheet/exchange/DoxCopyJob.h"

#include "worksheet/exchange/DoxCopyHooks.h"

#include "foundation/MsgBox.h"
#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "stores/SbvProjDBMgr.h"

#include <algorithm>
#include <cmath>

namespace {

QString Fmt(const char* format, const QString& a)
{
    // asprintf reads %s as UTF-8. The temporary byte array lives until the end of the full
    // expression, so the pointer is valid during the call.
    return QString::asprintf(format, a.toUtf8().constData());
}

QString Fmt(const char* format, const QString& a, const QString& b)
{
    return QString::asprintf(format, a.toUtf8().constData(), b.toUtf8().constData());
}

bool RectsApart(const RECT& a, const RECT& b)
{
    // Shared edges count as apart: a rectangle ending at 100 does not overlap one starting at 100.
    // Both must be normalized, with left <= right and top <= bottom.
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

bool IsUndefined(const CRScale* scale) { return !scale || scale->Unset; }

// Percentages computed from scale ratios carry binary noise: 98 % must not read as 97.99999.
double CleanPcnt(double p) { return std::round(p * 1e6) / 1e6; }

// Returns null for a null doxel or one that is not a measurement, so callers use it as both test
// and cast.
CSbvDoxTko* AsTko(CSbvDox* dox) { return dox && dox->IsTko() ? static_cast<CSbvDoxTko*>(dox) : nullptr; }

}  // namespace

CDoxCopyJob::CDoxCopyJob(CSorbelDwg& oldDwg, const CSbvDwgCmp& cmp, QWidget* owner)
    : m_oldDwg(oldDwg), m_cmp(cmp), m_owner(owner)
{
    // Built from the member copy of the comparison, which lives as long as the job, not from the
    // caller's object.
    m_xfm = std::make_unique<CSbvDwgCmpXfm>(m_cmp);
    // A missing or negative scale counts as 1. Rounding to three places lets later code compare
    // with 1.0 exactly: 0.9996 becomes 1.0, while 0.9994 becomes 0.999.
    const double scale = m_cmp.Scale > 0.0 ? m_cmp.Scale : 1.0;
    m_ratio = std::round(scale * 1000.0) / 1000.0;
    m_oldProjId = oldDwg.GetProjID();
    m_newProjId = m_cmp.NewProjID;
}

CDoxCopyJob::~CDoxCopyJob()
{
    // The clones refer to the new drawing; they go first.
    m_entries.clear();
}

// The comparison's own resolution wins, then that of the new drawing if it has been read, then
// 400.
int CDoxCopyJob::NewDpi() const { return m_cmp.NewDpi > 0 ? m_cmp.NewDpi : m_newDwg ? m_newDwg->GetDpiX() : 400; }

bool CDoxCopyJob::ReadNewDwg()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    auto dwg = std::make_unique<CSorbelDwg>();
    if (!db || !db->ReadDwg(m_cmp.NewDwgID, *dwg))
        return false;
    // The member is set only after a successful read, so a null m_newDwg tells Collect and Execute
    // that there is nothing to work on.
    m_newDwg = std::move(dwg);
    if (m_newProjId.isEmpty())
        m_newProjId = m_newDwg->GetProjID();
    m_newDwg->SetNotify(0);
    m_newDwg->ReloadDoxs();
    // Makes GetPageScale in CheckScales answer for the compared page.
    m_newDwg->SelectPageScale(m_cmp.NewPage);
    // The new drawing is read without its image: its scales follow the comparison's resolution.
    const int dpi = NewDpi();
    for (const auto& entry : m_newDwg->GetDetScales())
        entry->Scale.CalcPerPixel(dpi, dpi);
    // Candidates are the named detail scales of the compared page. They point into m_newDwg, and
    // MapDetScale removes each one it matches, leaving those that copied material must stay clear
    // of.
    for (const auto& entry : m_newDwg->GetDetScales()) {
        if (entry->Page == m_cmp.NewPage && !entry->Desc.isEmpty())
            m_candidates.push_back(entry.get());
    }
    return true;
}

// Always returns false, so a check can show its message and fail in one statement.
bool CDoxCopyJob::Tell(const QString& text) const
{
    RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, m_owner);
    return false;
}

// Clones each doxel, moves the clone into the new drawing's coordinates and maps the detail scale
// it uses. Nothing is written here; the database is touched only in Execute.
bool CDoxCopyJob::Collect(const std::vector<CSbvDox*>& doxs)
{
    if (!m_newDwg)
        return false;
    for (CSbvDox* source : doxs) {
        Entry entry;
        entry.source = source;
        entry.clone = source->Clone();
        entry.clone->RemapToDwg(*m_xfm);
        const CSbvDoxTko* tko = AsTko(source);
        if (!tko) {
            ++m_anos;
            m_entries.push_back(std::move(entry));
            continue;
        }
        ++m_meas;
        if (const CRScaleDet* det = tko->GetDetScaleInForce()) {
            entry.mapping = MapDetScale(*det);
            // No mapping means that no new scale was chosen, so the run stops without a further
            // message.
            if (!entry.mapping)
                return false;
            // A result of 0 is taken as lying inside the detail scale and 1 as lying clear of it.
            // The clone must already be remapped, since it is compared with a rectangle of the new
            // drawing.
            if (entry.mapping->newDet && AsTko(entry.clone.get())->ClassifyDetScale(*entry.mapping->newDet) != 0)
                return Tell(Fmt("Detail Scale \"%s\" exists in both the old and new drawings.\nMeasurement \"%s\" "
                                "uses that detail scale in the old drawing.\nBut it doesn't fit inside that detail "
                                "scale in the new drawing",
                                entry.mapping->desc, tko->GetDisplayDesc()));
        }
        m_entries.push_back(std::move(entry));
    }
    // Annotations use no scale, so a selection of only annotations skips the scale checks.
    return m_meas == 0 || CheckScales();
}

// Mappings are shared by description: several measurements using one detail scale get the same
// mapping, and the user is asked for its scale at most once.
CDoxCopyJob::Mapping* CDoxCopyJob::MapDetScale(const CRScaleDet& oldDet)
{
    for (const auto& mapping : m_mappings) {
        if (mapping->desc == oldDet.Desc)
            return mapping.get();
    }
    auto mapping = std::make_unique<Mapping>();
    mapping->desc = oldDet.Desc;
    mapping->oldDet = oldDet;
    auto match = std::find_if(m_candidates.begin(), m_candidates.end(),
                              [&](const CRScaleDet* c) { return c->Desc == oldDet.Desc; });
    if (match != m_candidates.end()) {
        mapping->newDet = const_cast<CRScaleDet*>(*match);
        // Matched scales leave the candidates, because lying inside them is expected and must not
        // later count as an overlap.
        m_candidates.erase(match);
    } else {
        auto copy = std::make_unique<CRScaleDet>(oldDet);
        // Without the ID and row version the copy no longer carries the identity of the old
        // drawing's row.
        copy->ID.clear();
        copy->RowVersion.clear();
        copy->Page = m_cmp.NewPage;
        copy->Rect = m_xfm->MapRect(oldDet.Rect);
        // At ratio 1 the old scale is kept. Otherwise a scale must be chosen; a missing callback
        // counts as a cancel.
        if (m_ratio != 1.0) {
            std::unique_ptr<CRScale> chosen = m_askScale ? m_askScale(oldDet.Desc, oldDet.Scale, m_ratio) : nullptr;
            if (!chosen)
                return nullptr;
            copy->Scale = *chosen;
        }
        const int dpi = NewDpi();
        // The copied per-pixel values belong to another resolution and are recomputed for the new
        // drawing.
        copy->Scale.CalcPerPixel(dpi, dpi);
        mapping->copy = std::move(copy);
    }
    m_mappings.push_back(std::move(mapping));
    // Entries keep this raw pointer. The mappings are held by unique_ptr, so their addresses
    // survive growth of the vector.
    return m_mappings.back().get();
}

// Settles the page scale by ratio and by whether each drawing has one: an undefined new scale is
// copied or asked for, a defined one is compared and the user confirms a deviation above 2 %.
// Overlaps are checked afterwards, when all matched detail scales have left m_candidates.
bool CDoxCopyJob::CheckScales()
{
    const CRScale* oldScale = m_oldDwg.GetPageScale();
    const CRScale* newScale = m_newDwg->GetPageScale();
    const int dpi = NewDpi();
    // No is the default button, so pressing Enter does not transfer at a doubtful scale.
    const UINT ask = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    if (IsUndefined(oldScale)) {
        // Nothing to check for the page.
    } else if (m_ratio == 1.0 && IsUndefined(newScale)) {
        m_pageScale = std::make_unique<CRScale>(*oldScale);
        m_pageScale->CalcPerPixel(dpi, dpi);
    } else if (m_ratio == 1.0) {
        // The limits are inclusive, so a cleaned value of exactly 98 or 102 passes without a
        // question.
        const double p = CleanPcnt(100.0 * oldScale->RatioTo(*newScale));
        if ((p < 98.0 || p > 102.0) &&
            RMessageBox(QString::asprintf("The new drawing scale is %3.1lf%% of the old drawing scale.\n\n"
                                          "Do you still want to transfer the measurements?",
                                          p),
                        ask, {}, m_owner) != IDYES)
            return false;
    } else if (IsUndefined(newScale)) {
        // The empty description tells the callback that the page scale is meant.
        std::unique_ptr<CRScale> chosen = m_askScale ? m_askScale(QString(), *oldScale, m_ratio) : nullptr;
        if (!chosen)
            return false;
        m_pageScale = std::move(chosen);
        m_pageScale->CalcPerPixel(dpi, dpi);
    } else {
        const double oldPpm = oldScale->PixelsPerMeter(m_oldDwg.GetDpiX());
        // Measures the new scale against the one the ratio calls for. With ratio 0.5, 200 pixels
        // per meter in the old drawing and 400 in the new, it is 0.5 * 100 * 400 / 200 = 100 %. An
        // old value of 0 counts as 100 % and avoids the division.
        const double p = oldPpm == 0 ? 100.0 : CleanPcnt(m_ratio * 100.0 * newScale->PixelsPerMeter(dpi) / oldPpm);
        if ((p < 98.0 || p > 102.0) &&
            RMessageBox(QString::asprintf("The new drawing scale is %4.1lf%% of the calculated scale\n\n"
                                          "Do you want to still want to transfer the measurements?",
                                          p),
                        ask, {}, m_owner) != IDYES)
            return false;
    }
    for (const auto& mapping : m_mappings) {
        if (mapping->copy && !CheckDetScaleCopy(*mapping))
            return false;
    }
    for (const Entry& entry : m_entries) {
        const CSbvDoxTko* clone = AsTko(entry.clone.get());
        if (!clone)
            continue;
        // The remaining candidates were matched by no measurement, so a clone touching one would
        // come under a scale it did not have before.
        for (const CRScaleDet* candidate : m_candidates) {
            if (clone->ClassifyDetScale(*candidate) != 1)
                return Tell(Fmt("Measurement \"%s\" needs to be copied to the new drawing.\nBut it will overlap "
                                "detail scale \"%s\" already in the new drawing",
                                clone->GetDisplayDesc(), candidate->Desc));
        }
    }
    return true;
}

// A detail scale to be added must stay clear of the unmatched detail scales and of existing
// measurements that go by the page scale.
bool CDoxCopyJob::CheckDetScaleCopy(const Mapping& mapping)
{
    for (const CRScaleDet* candidate : m_candidates) {
        if (!RectsApart(mapping.copy->Rect, candidate->Rect))
            return Tell(Fmt("Detail scale \"%s\" needs to be copied to the new drawing.\nBut it will overlap detail "
                            "scale \"%s\" already in the new drawing",
                            mapping.desc, candidate->Desc));
    }
    for (const auto& dox : m_newDwg->GetDoxs()) {
        const CSbvDoxTko* tko = AsTko(dox.get());
        // Measurements on other pages, or already tied to a detail scale, are not affected by the
        // added one.
        if (!tko || tko->GetVals().Page != m_cmp.NewPage || !tko->GetScaleID().isEmpty())
            continue;
        if (tko->ClassifyDetScale(*mapping.copy) != 1)
            return Tell(Fmt("Detail scale \"%s\" needs to be copied to the new drawing.\nBut it will overlap "
                            "measurement \"%s\" already in the new drawing",
                            mapping.desc, tko->GetDisplayDesc()));
    }
    return true;
}

// Writes the page scale first, then detail scales, then clones, since a clone needs the ID of its
// stored detail scale. A failed write is noted and the rest goes on.
QStringList CDoxCopyJob::Execute(bool move, bool copyAsn, bool deleteOld)
{
    QStringList errors;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !m_newDwg)
        return {RDoxStore::ServerNotResponding()};
    const int dpi = NewDpi();
    // Set only when CheckScales found the new page without a scale; an existing page scale is
    // never overwritten.
    if (m_pageScale) {
        m_newDwg->SetPageScale(*m_pageScale, m_cmp.NewPage);
        m_newDwg->SelectPageScale(m_cmp.NewPage);
        m_newDwg->SetDetScalePerPixel(m_cmp.NewPage, dpi, dpi);
    }
    for (const auto& mapping : m_mappings) {
        if (!mapping->copy)
            continue;
        QString error;
        mapping->newDet = m_newDwg->AddDetScale(*mapping->copy, &error, false, false);
        if (!mapping->newDet) {
            // Its measurements would point at a detail scale the drawing does not have.
            mapping->failed = true;
            errors << error;
            continue;
        }
        mapping->newDet->Scale.CalcPerPixel(dpi, dpi);
        // Dropping the copy marks the mapping as no longer waiting to be added; newDet stands for
        // it from now on.
        mapping->copy.reset();
    }
    for (Entry& entry : m_entries) {
        CSbvDox& clone = *entry.clone;
        CSbvDoxTko* tko = AsTko(&clone);
        if (entry.mapping && entry.mapping->failed) {
            errors << Fmt("Measurement \"%s\" was not transferred: detail scale \"%s\" is missing in the new drawing",
                          clone.GetDisplayDesc(), entry.mapping->desc);
            continue;
        }
        if (tko && entry.mapping)
            tko->SetScaleID(entry.mapping->newDet->ID);
        clone.SetDwg(m_newDwg.get());
        QString error;
        if (move) {
            // With the source's ID, GUID and row version, the update replaces the source's row.
            // Assignments refer to the doxel by ID, so a move leaves them alone and ignores
            // copyAsn and deleteOld.
            clone.SetID(entry.source->GetOwnID());
            clone.SetGuid(entry.source->GetVals().Guid);
            clone.SetRowVersion(entry.source->GetRowVersion());
            if (!db->UpdateDox(clone, error))
                errors << error;
            continue;
        }
        if (tko)
            tko->DeleteMPTko();
        clone.SetGuid(QString());
        clone.StampCreated();
        // The new ID has to be set before AddDox, and CopyAssignments later reads it from the
        // clone.
        if (!db->NewDoxId(clone)) {
            errors << db->NewDoxIdFailure();
            continue;
        }
        if (!db->AddDox(clone, error)) {
            errors << error;
            continue;
        }
        // Reached only once the clone is stored; the failures above continue with the next entry,
        // so their sources lose no assignment.
        if (copyAsn)
            CopyAssignments(entry, deleteOld, errors);
    }
    return errors;
}

void CDoxCopyJob::CopyAssignments(const Entry& entry, bool deleteOld, QStringList& errors)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const QString sourceId = entry.source->GetOwnID();
    const QString cloneId = entry.clone->GetOwnID();
    QStringList nodeIds;
    db->ListDoxAsnNodeIds(sourceId, &nodeIds);
    const bool sameProject = m_newProjId == m_oldProjId;
    RDoxCopyHooks& hooks = GetDoxCopyHooks();
    for (const QString& nodeId : nodeIds) {
        CSbvDoxAsn row(nodeId, sourceId, QString(), -1);
        std::vector<std::unique_ptr<CSbvDoxAsn>> rows;
        db->ListItemDoxAsns(nodeId, rows);
        for (const auto& r : rows) {
            if (r->DoxelID == sourceId)
                row = *r;
        }
        // In the same project the copy goes to the same item through the worksheet's hooks. In
        // another project the item is first found or made there, and the row is written directly.
        if (sameProject) {
            // The worksheet's own checks tell their refusals.
            if (hooks.assignDox(cloneId, nodeId, row.UomDisplay) && deleteOld)
                hooks.unassignDox(sourceId, nodeId);
            continue;
        }
        QString error;
        const QString newNode = CopyItemPath(nodeId, m_newProjId, error);
        if (newNode.isEmpty()) {
            errors << error;
            continue;
        }
        const CSbvDoxAsn asn(newNode, cloneId, row.View, row.UomDisplay);
        if (!db->AddDoxAsn(asn, error)) {
            errors << error;
            continue;
        }
        if (entry.clone->IsAssignable())
            hooks.recalcItem(newNode);
        // Reached only after the new assignment is stored, so a failure above never costs the old
        // one.
        if (deleteOld)
            hooks.unassignDox(sourceId, nodeId);
    }
}

// Walks from the top ancestor down to the item, keeping in parent the matching item of the new
// project. If 03 exists there but 03300 does not, 03 is reused, and 03300 and everything below it
// are added.
QString CDoxCopyJob::CopyItemPath(const QString& nodeId, const QString& newProjId, QString& error)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvItemNodePtrArray chain;
    db->ListItemAncestors(nodeId, chain);
    if (chain.empty()) {
        error = Fmt("Item \"%s\" not found", nodeId);
        return {};
    }
    QString parent = newProjId;
    bool making = false;
    for (const auto& item : chain) {
        if (!making) {
            CSbvItemNodePtrArray children;
            db->ListChildNodes(parent, children);
            const auto found = std::find_if(children.begin(), children.end(), [&](const auto& child) {
                return item->BrkdnCode.isEmpty() ? child->Desc == item->Desc : child->BrkdnCode == item->BrkdnCode;
            });
            if (found != children.end()) {
                parent = (*found)->NodeID;
                continue;
            }
            // An item just added has no children to find, so the levels below are made without a
            // lookup.
            making = true;
        }
        CSbvItemNode copy(*item);
        copy.NodeID.clear();
        copy.ItemGuid.clear();
        copy.ContID = parent;
        if (!db->AddItemNode(newProjId, copy, &error)) {
            // Callers show this text, so a failure that came without one gets its own. Levels
            // added before it stay in the project.
            if (error.isEmpty())
                error = Fmt("Item \"%s\" could not be added", item->Desc.isEmpty() ? item->BrkdnCode : item->Desc);
            return {};
        }
        // The next level hangs under the ID that the added item now carries.
        parent = copy.NodeID;
    }
    return parent;
}

// Callers and the start-up code that installs the hooks share this one table.
RDoxCopyHooks& GetDoxCopyHooks() { return RSlotTableOf<RDoxCopyHooks>::Get(); }
