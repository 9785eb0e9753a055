// Detail scales of drawing pages: the DocScales rows, keyed by drawing and scale ID.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/Scale.h"
#include "foundation/Strm.h"
#include "data/fields/ScaleFlds.h"

// Maps detail scales to DocScales rows and back, using the shared find, update, delete and walk
// helpers. Reading fills an object from the table's current row, so a find or a walk step has to
// come first. The row version taken then travels with the object and lets a later update notice
// another user's change. A row with a description is a detail of its page, while one without a
// description carries the scale of the page itself. Changes are reported under the drawing's ID.
void CSbvProjDBMgr::ReadDetailScale(CRScaleDet& scale)
{
    scale.SetDwgID(CurText(DocScales_DocID));
    scale.ID = CurText(DocScales_ScaleID);
    scale.Desc = CurText(DocScales_DetDesc);
    m_scaleFlds->ReadScale(scale.Scale);
    scale.Page = CurInt(DocScales_DetPage);
    scale.Rect = {CurInt(DocScales_DetLeft), CurInt(DocScales_DetTop), CurInt(DocScales_DetRight),
                  CurInt(DocScales_DetBottom)};
    scale.RowVersion = CurRowVersion(DocScales);
}

// Fills the key columns as well as the data, because both callers start from a cleared record.
void CSbvProjDBMgr::WriteDetailScale(const CRScaleDet& scale, CRDataRec& record)
{
    Put(record, DocScales_DocID, scale.GetDwgID());
    Put(record, DocScales_ScaleID, scale.ID);
    Put(record, DocScales_DetDesc, scale.Desc);
    CRErrorSet errors;
    m_scaleFlds->WriteScale(scale.Scale, record, errors);
    PutNum(record, DocScales_DetPage, scale.Page);
    PutNum(record, DocScales_DetLeft, scale.Rect.left);
    PutNum(record, DocScales_DetTop, scale.Rect.top);
    PutNum(record, DocScales_DetRight, scale.Rect.right);
    PutNum(record, DocScales_DetBottom, scale.Rect.bottom);
}

// With a lock requested and the row found, the lock is still held on return and the caller has to
// release it. A null scale makes this a plain existence test.
int CSbvProjDBMgr::SeekDetailScale(const QString& docId, const QString& scaleId, int lock, CRScaleDet* scale)
{
    if (!SeekKey(DocScales, 0, {docId, scaleId}, lock))
        return 0;
    if (scale)
        ReadDetailScale(*scale);
    return 1;
}

int CSbvProjDBMgr::AddDetailScale(const CRScaleDet& scale, QString& error)
{
    // Checked up front because a description too long for its column would otherwise be cut by the
    // field.
    if (!CheckName(DocScales_DetDesc, scale.Desc, &error))
        return 0;
    std::unique_ptr<CRDataRec> rec = NewClearRec(DocScales);
    WriteDetailScale(scale, *rec);
    const int r = T(DocScales)->Add(*rec);
    if (r != DataOk) {
        error = r == DataNoServer ? ServerNotResponding() : FormatMsg("Detail scale \"%s\" already exists", {scale.Desc});
        return 0;
    }
    // Storing the version now lets the caller update this same object later without reading it
    // back first.
    scale.RowVersion = CurRowVersion(DocScales);
    Report(scale.GetDwgID());
    return 1;
}

int CSbvProjDBMgr::UpdateDetailScale(const CRScaleDet& scale, QString& error)
{
    if (!CheckName(DocScales_DetDesc, scale.Desc, &error))
        return 0;
    const QString docId = scale.GetDwgID();
    const RUpdateTexts texts{QStringLiteral("Detail scale has been deleted by another user"),
                             QStringLiteral("Detail scale has been changed by another user"),
                             FormatMsg("A detail scale \"%s\" already exists", {scale.Desc})};
    // The version is passed by address: UpdateRow compares it with the stored row, then replaces
    // it after a successful write. An object never read or added has an empty version and is
    // written without that comparison.
    return UpdateRow(DocScales, {docId, scale.ID}, [&](CRDataRec& rec) { WriteDetailScale(scale, rec); }, nullptr,
                     docId, texts, error, &scale.RowVersion);
}

// Passes -1 because these rows have no GUID column to unregister. The result code is appended
// after the description to fill the pattern's %d.
int CSbvProjDBMgr::DeleteDetailScale(const CRScaleDet& scale, QString& error)
{
    return DeleteRow(DocScales, {scale.GetDwgID(), scale.ID}, -1, scale.GetDwgID(),
                     FormatMsg("Detail scale \"%s\" already deleted", {scale.Desc}),
                     {"Unable to delete detail scale \"%s\" (%d)", scale.Desc}, error);
}

int CSbvProjDBMgr::DeleteDrawingScales(const QString& docId)
{
    // Giving only the first key part matches the rows of the drawing whatever their scale ID.
    return DeleteReported(DocScales, 0, docId);
}

int CSbvProjDBMgr::SetNewScaleId(const QString& id, CRScaleDet& scale)
{
    return NewProjItemId(ProjIdOf(id), scale.ID, true);
}

// Stops at the first row of the page without a description, whether or not it has a scale ID. The
// scale is left untouched when 0 is returned.
int CSbvProjDBMgr::GetPageScale(const QString& docId, int page, CRScaleDet* scale)
{
    int found = 0;
    Walk(DocScales, 0, {docId}, false, [&] {
        if (CurInt(DocScales_DetPage) != page || !CurText(DocScales_DetDesc).isEmpty())
            return true;
        found = 1;
        if (scale)
            ReadDetailScale(*scale);
        return false;
    });
    return found;
}

// Sorts one page's rows in a single walk: those with both an ID and a description are appended to
// details, the rest compete for pageScale. The array is not emptied first, and pageScale becomes
// null if no row qualifies.
void CSbvProjDBMgr::ListPageScales(const QString& docId, int page, CRScaleDetPtrArray& details,
                                   std::unique_ptr<CRScaleDet>* pageScale)
{
    std::unique_ptr<CRScaleDet> found;
    // A row without a scale ID stands in for the page scale only until a real one is met.
    bool real = false;
    Walk(DocScales, 0, {docId}, false, [&] {
        if (CurInt(DocScales_DetPage) != page)
            return true;
        const bool hasId = !CurText(DocScales_ScaleID).isEmpty();
        const bool detail = !CurText(DocScales_DetDesc).isEmpty();
        if (hasId && detail) {
            details.push_back(std::make_unique<CRScaleDet>());
            ReadDetailScale(*details.back());
        } else if (hasId || !real) {
            found = std::make_unique<CRScaleDet>();
            ReadDetailScale(*found);
            // Suppose the rows come as no ID, ID "7" without a description, then no ID again: the
            // first is taken, the second replaces it and sets real, and the third is skipped. A
            // further row with an ID but no description would still replace the second.
            real = hasId;
        }
        return true;
    });
    if (pageScale)
        *pageScale = std::move(found);
}

void CSbvProjDBMgr::ListDetailScales(const QString& docId, CRScaleDetPtrArray& details)
{
    Walk(DocScales, 0, {docId}, false, [&] {
        // Rows without a scale ID are left out, but page scales that have an ID are included,
        // since the description is not tested.
        if (!CurText(DocScales_ScaleID).isEmpty()) {
            details.push_back(std::make_unique<CRScaleDet>());
            ReadDetailScale(*details.back());
        }
        return true;
    });
}

void CSbvProjDBMgr::WriteDwgScalesToStream(CRStrmOut& out, const QString& docId, const QString& objectName)
{
    CRScaleDetPtrArray scales;
    ListDetailScales(docId, scales);
    for (const auto& scale : scales) {
        out.BeginObject(objectName);
        scale->WriteStrm(out);
        out.EndObject();
    }
}

void CSbvProjDBMgr::ListProjectScales(const QString& projId, CRScaleDetPtrArray& scales)
{
    // The dot closes the project part of the drawing ID: "P1." matches "P1.7" but not "P12.3",
    // which a bare "P1" would also match.
    WalkRecords(DocScales, 0, {projId + QLatin1Char('.')}, true, &CSbvProjDBMgr::ReadDetailScale, scales);
}

void CSbvProjDBMgr::LoadDrawingScales(RScaleDetOwner& drawing)
{
    CRScaleDetPtrArray scales;
    WalkRecords(DocScales, 0, {drawing.GetScaleDetDwgID()}, false, &CSbvProjDBMgr::ReadDetailScale, scales);
    // Handed over after the walk: the drawing may read the database while it takes them.
    for (auto& scale : scales) {
        // The owner is set before the move, since scale is null once AddScaleDet has been given
        // it.
        scale->SetDwg(&drawing);
        drawing.AddScaleDet(std::move(scale));
    }
}
