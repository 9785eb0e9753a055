// The detail-scale checks an RFI's measurements pass before they join a drawing.
#include "online/rfi/SbvRfiUpld.h"

#include "foundation/ErrorSet.h"
#include "foundation/Geometry.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// The named detail scales of the measurement's page, in the drawing's order.
std::vector<const CRScaleDet*> PageDetScales(const CRScaleDetPtrArray& all, int page)
{
    // A scale with an empty Desc is left out even on the right page. The result points at objects
    // owned by the array passed in, so that array must outlive it.
    std::vector<const CRScaleDet*> out;
    for (const auto& det : all) {
        if (det->Page == page && !det->Desc.isEmpty())
            out.push_back(det.get());
    }
    return out;
}

}  // namespace

// Refuses a measurement whose bounds overlap a named detail scale on its page, and reports only
// the first such scale in the drawing's order. An item for which IsTko is false passes here,
// whereas CheckImportDetScale returns false for it without adding an error.
bool CheckDoxDetScales(CSbvProjDBMgr& db, const CSbvDox& dox, CRErrorSet& errors)
{
    if (!dox.IsTko())
        return true;
    CRScaleDetPtrArray all;
    db.ListDetailScales(dox.GetVals().DwgID, all);
    const RECT rect = dox.GetVals().Bounds;
    for (const CRScaleDet* det : PageDetScales(all, dox.GetVals().Page)) {
        if (!RectsOverlap(det->Rect, rect))
            continue;
        // Containment only chooses the wording; full and partial overlap are both refused.
        const QString how = RectContains(det->Rect, rect) ? QStringLiteral("Fits entirely within scale")
                                                         : QStringLiteral("Partially overlaps scale");
        errors.AddError(0,
                        QStringLiteral("Measurement conflicts with detail scale\n  \tMeasurement: %1\n  Detail Scale: %2 (%3)")
                            .arg(dox.GetDisplayDesc(), det->Desc, how),
                        CRError::FlagError);
        return false;
    }
    return true;
}

// Chooses the detail scale for a measurement that arrives with its own, and sets the measurement's
// ScaleID. If no named scale on the page overlaps the imported rectangle, the imported scale is
// stored as a new one. Otherwise an existing scale that contains the whole measurement is reused,
// provided the two scales are close enough.
bool CheckImportDetScale(CSbvProjDBMgr& db, CRScaleDet& imported, CSbvDox& dox, CRErrorSet& errors)
{
    if (!dox.IsTko())
        return false;
    // The static cast has no run-time check and relies on the IsTko test above.
    auto& tko = static_cast<CSbvDoxTko&>(dox);
    const QString dwgId = dox.GetVals().DwgID;
    CRScaleDetPtrArray all;
    db.ListDetailScales(dwgId, all);
    const std::vector<const CRScaleDet*> dets = PageDetScales(all, dox.GetVals().Page);
    const RECT rect = dox.GetVals().Bounds;
    // Overlap is tested with the imported scale's rectangle, but the holder below with the
    // measurement's bounds, so the two may be different scales. Every path past the overlap test
    // returns, so the first overlapping scale settles the result.
    for (const CRScaleDet* overlapping : dets) {
        if (!RectsOverlap(overlapping->Rect, imported.Rect))
            continue;
        for (const CRScaleDet* holder : dets) {
            if (!RectContains(holder->Rect, rect))
                continue;
            const double diff = ScaleDiffPcnt(holder->Scale, imported.Scale);
            // The tiny margin keeps rounding from refusing a difference of exactly 5 percent; 5.01
            // is still refused.
            if (diff > 5.0 + 1e-9) {
                errors.AddError(0,
                                QString::asprintf("Existing and Import Detail scales differ by %0.2lf%%", diff) +
                                    QStringLiteral("\n  Measurement: %1\n     Existing: %2\n       Import: %3")
                                        .arg(dox.GetDisplayDesc(), holder->Desc, imported.Desc),
                                CRError::FlagError);
                return false;
            }
            // The existing scale is used as it is, and the imported one is not stored.
            tko.SetScaleID(holder->ID);
            return true;
        }
        errors.AddError(0,
                        QStringLiteral("Measurement \"%1\" cannot be added to drawing\n  It partially overlaps detail scale \"%2\"")
                            .arg(dox.GetDisplayDesc(), overlapping->Desc),
                        CRError::FlagError);
        return false;
    }
    imported.SetDwgID(dwgId);
    // When SetNewScaleId fails, AddDetailScale is not called and this text stays empty, which is
    // why the message below has a fallback.
    QString error;
    // The measurement would name a scale that is not there: the failure is the measurement's.
    if (!db.SetNewScaleId(dwgId, imported) || !db.AddDetailScale(imported, error)) {
        errors.AddError(0,
                        QStringLiteral("Measurement \"%1\" cannot be added to drawing\n  %2")
                            .arg(dox.GetDisplayDesc(), error.isEmpty() ? QStringLiteral("Detail scale not stored") : error),
                        CRError::FlagError);
        return false;
    }
    tko.SetScaleID(imported.ID);
    return true;
}
