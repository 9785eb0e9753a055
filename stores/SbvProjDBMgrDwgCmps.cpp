// Drawing comparisons (DocDwgCmp): one row per pair of an old and a new drawing page with the
// alignment between them.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/Strm.h"
#include "model/projects/SbvDwgTag.h"

namespace {

const QString kCmpDeleted = QStringLiteral("Drawing comparison has been deleted by another user");

}  // namespace

// ReadDwgCmp and DeleteCur work on the row this makes current.
int CSbvProjDBMgr::SeekDwgCmp(const QString& cmpId, int lock) { return SeekKey(DocDwgCmp, 0, {cmpId}, lock); }

// Copies the current row, so a seek or walk in DocDwgCmp has to come first.
void CSbvProjDBMgr::ReadDwgCmp(CSbvDwgCmp& cmp)
{
    cmp.DwgCmpID = CurText(DocDwgCmp_DwgCmpID);
    cmp.Desc = CurText(DocDwgCmp_Desc);
    cmp.OldDwgID = CurText(DocDwgCmp_OldDwgID);
    cmp.OldPage = CurInt(DocDwgCmp_OldPage);
    cmp.NewProjID = CurText(DocDwgCmp_NewProjID);
    cmp.NewDwgID = CurText(DocDwgCmp_NewDwgID);
    cmp.NewFile = CurText(DocDwgCmp_NewFile);
    cmp.NewPage = CurInt(DocDwgCmp_NewPage);
    cmp.NewWidth = CurInt(DocDwgCmp_NewWidth);
    cmp.NewHeight = CurInt(DocDwgCmp_NewHeight);
    cmp.NewRelRotate = CurInt(DocDwgCmp_NewRelRotate);
    cmp.NewDpi = CurInt(DocDwgCmp_NewDpi);
    // The alignment is kept in one text column; the record parses it here and GetAlignmentText
    // produces it again for WriteDwgCmp.
    cmp.SetAlignmentText(CurText(DocDwgCmp_Alignment));
    cmp.CvtFile = CurText(DocDwgCmp_CvtFile);
    cmp.CvtRotation = CurInt(DocDwgCmp_CvtRotation);
    // UpdateDwgCmp compares this version with the stored row, so a record filled without it cannot
    // vouch for what it replaces.
    cmp.RowVersion = CurRowVersion(DocDwgCmp);
}

// The counterpart of ReadDwgCmp, column for column except the row version, which is only read. A
// new column has to be added to both, or its value is lost between reading and storing.
void CSbvProjDBMgr::WriteDwgCmp(const CSbvDwgCmp& cmp, CRDataRec& record)
{
    Put(record, DocDwgCmp_DwgCmpID, cmp.DwgCmpID);
    Put(record, DocDwgCmp_Desc, cmp.Desc);
    Put(record, DocDwgCmp_OldDwgID, cmp.OldDwgID);
    PutNum(record, DocDwgCmp_OldPage, cmp.OldPage);
    Put(record, DocDwgCmp_NewProjID, cmp.NewProjID);
    Put(record, DocDwgCmp_NewDwgID, cmp.NewDwgID);
    Put(record, DocDwgCmp_NewFile, cmp.NewFile);
    PutNum(record, DocDwgCmp_NewPage, cmp.NewPage);
    PutNum(record, DocDwgCmp_NewWidth, cmp.NewWidth);
    PutNum(record, DocDwgCmp_NewHeight, cmp.NewHeight);
    PutNum(record, DocDwgCmp_NewRelRotate, cmp.NewRelRotate);
    PutNum(record, DocDwgCmp_NewDpi, cmp.NewDpi);
    Put(record, DocDwgCmp_Alignment, cmp.GetAlignmentText());
    Put(record, DocDwgCmp_CvtFile, cmp.CvtFile);
    PutNum(record, DocDwgCmp_CvtRotation, cmp.CvtRotation);
}

// The ID is drawn from the old drawing's project, so OldDwgID must be set first. DeleteDwgCmps
// relies on this when it searches by project prefix.
int CSbvProjDBMgr::NewDwgCmpId(CSbvDwgCmp& cmp) { return NewProjItemId(ProjIdOf(cmp.OldDwgID), cmp.DwgCmpID, true); }

int CSbvProjDBMgr::AddDwgCmp(const CSbvDwgCmp& cmp, QString* error)
{
    std::unique_ptr<CRDataRec> rec = NewClearRec(DocDwgCmp);
    WriteDwgCmp(cmp, *rec);
    const int r = T(DocDwgCmp)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, FormatMsg("A drawing comparison with ID \"%s\" already exists", {cmp.DwgCmpID}));
        return 0;
    }
    // Lets the caller update the record it has just added without reading it back.
    cmp.RowVersion = CurRowVersion(DocDwgCmp);
    Report(cmp.DwgCmpID);
    return 1;
}

int CSbvProjDBMgr::UpdateDwgCmp(const CSbvDwgCmp& cmp, QString& error)
{
    // The server's silence too is reported with its code here.
    RUpdateTexts texts{kCmpDeleted, QStringLiteral("Drawing comparison has been changed by another user"), QString()};
    texts.failed = "Drawing comparison update error %d";
    // Against the version the record was read as: another user's alignment is not replaced.
    return UpdateRow(DocDwgCmp, {cmp.DwgCmpID}, [&](CRDataRec& rec) { WriteDwgCmp(cmp, rec); }, nullptr, cmp.DwgCmpID,
                     texts, error, &cmp.RowVersion);
}

int CSbvProjDBMgr::DeleteDwgCmp(const QString& cmpId, QString& error)
{
    return DeleteRow(DocDwgCmp, {cmpId}, -1, cmpId, QStringLiteral("Drawing comparison already deleted"),
                     "Unable to delete drawing comparison (%d)", error);
}

// Deletes the comparisons of the drawing's project that name it on either side. Index 1 finds a
// drawing only as the old one, hence the walk over the project by ID.
int CSbvProjDBMgr::DeleteDwgCmps(const QString& docId, bool* complete)
{
    // Gathered before deleting, as the seeks and deletes below move the table being walked.
    QStringList ids;
    Walk(DocDwgCmp, 0, {ProjIdOf(docId) + QLatin1Char('.')}, true, [&] {
        if (CurText(DocDwgCmp_OldDwgID) == docId || CurText(DocDwgCmp_NewDwgID) == docId)
            ids.append(CurText(DocDwgCmp_DwgCmpID));
        return true;
    });
    CRDataSrc* t = T(DocDwgCmp);
    int n = 0;
    bool all = true;
    for (const QString& id : ids) {
        if (!SeekDwgCmp(id, 1))
            continue;
        if (t->DeleteCur() != DataOk) {
            // The first failed delete ends the loop, and rows already deleted are not restored
            // here. If the second of three fails, the answer is 1 and complete is false.
            all = false;
            break;
        }
        ++n;
    }
    // Reached after a break as well, so no lock of the loop is left behind.
    t->Unlock();
    if (n > 0)
        Report(docId);
    // The count alone cannot show a failure, as 0 may also mean there was nothing to delete.
    if (complete)
        *complete = all;
    return n;
}

void CSbvProjDBMgr::ListDwgCmps(const QString& oldDocId, int page, CSbvDwgCmpPtrArray& cmps)
{
    Walk(DocDwgCmp, 1, {oldDocId}, false, [&] {
        // A negative page lists the comparisons of all pages of the old drawing.
        if (page < 0 || CurInt(DocDwgCmp_OldPage) == page) {
            auto cmp = std::make_unique<CSbvDwgCmp>();
            ReadDwgCmp(*cmp);
            cmps.push_back(std::move(cmp));
        }
        return true;
    });
}

void CSbvProjDBMgr::WriteDwgCmpsToStream(CRStrmOut& out, const QString& oldDocId, const QString& objectName)
{
    const QString projId = ProjIdOf(oldDocId);
    Walk(
        DocDwgCmp, 1, {oldDocId}, false,
        [&] {
            // Only comparisons within one project are written; one whose new drawing belongs to
            // another project is left out.
            if (CurText(DocDwgCmp_NewProjID) != projId)
                return true;
            CSbvDwgCmp cmp;
            ReadDwgCmp(cmp);
            out.BeginObject(objectName);
            cmp.WriteProps(out);
            out.EndObject();
            return true;
        },
        1);
}
