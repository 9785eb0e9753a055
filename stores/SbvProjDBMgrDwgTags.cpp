// Drawing records: reading and writing a Documents row from a drawing record, adding one and
// listing a project's drawings; the links of drawings to labels; the issues of a transfer file.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/StrmTxt.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"

#include <cmath>

// Translates between Documents rows and CSbvDwgTag records, and keeps the links between labels and
// drawings. Reading takes the table's current row, so a seek or walk must have placed it first;
// writing fills a record that Add or UpdateRow then stores. AddDwgTag and UpdateDwgTag both go
// through WriteDwgTag, which checks the paths and the description before it puts a column. The
// open drawing model uses the same pair of methods, so a new column belongs in both ReadDwgTag and
// WriteDwgTag. MoveDwgLabels combines the label methods into one unit of work.
void CSbvProjDBMgr::ReadDwgTag(CSbvDwgTag& dwg)
{
    dwg.DocID = CurText(Documents_DocID);
    dwg.ProjID = CurText(Documents_ProjID);
    dwg.Desc = CurText(Documents_DocDesc);
    dwg.DocType = CurText(Documents_DocType);
    dwg.DocFile = CurText(Documents_DocFile);
    dwg.ProjRelPath = CurText(Documents_ProjRelPath);
    dwg.RemoteURL = CurText(Documents_RemoteURL);
    dwg.Rotation = CurInt(Documents_Rotation);
    dwg.Source = CurText(Documents_Source);
    dwg.DrawingNum = CurText(Documents_DrawingNum);
    dwg.CurrVersRemID = CurText(Documents_CurrVersRemID);
    dwg.NextVersRemID = CurText(Documents_NextVersRemID);
    dwg.PrevVersRemID = CurText(Documents_PrevVersRemID);
    dwg.Version = CurText(Documents_Version);
    dwg.Formats = CurText(Documents_Formats);
    dwg.Hidden = CurFlag(Documents_Hidden);
    dwg.PageCount = CurInt(Documents_PageCount);
    dwg.IsSpec = CurFlag(Documents_IsSpec);
    // The column is read as a floating-point number; rounding instead of cutting gives back the
    // whole number that was stored even if it arrives as 41.9999.
    dwg.PostDate = std::llround(CurNum(Documents_PostDate));
    dwg.RemDelete = CurFlag(Documents_RemDelete);
    dwg.NewPostDate = std::llround(CurNum(Documents_NewPostDate));
    // Belongs to the same row as the columns above, which is what lets a later write tell whether
    // they are still up to date.
    dwg.RowVersion = CurRowVersion(Documents);
}

bool CSbvProjDBMgr::FitsDocPaths(const QString& file, const QString& url, const QString& relPath, QString* error) const
{
    for (const auto& [column, path] : {std::pair{Documents_DocFile, file}, std::pair{Documents_RemoteURL, url},
                                       std::pair{Documents_ProjRelPath, relPath}}) {
        if (!Fits(column, path)) {
            // The first path that does not fit ends the check and is the one named. A NUL is
            // spelled out as a backslash and a zero, since a raw one could end the message early
            // where it is handled as a C string.
            if (error)
                *error = path.contains(QChar(0))
                             ? FormatMsg("The path \"%s\" contains a NUL character",
                                         {QString(path).replace(QChar(0), QLatin1String("\\0"))})
                             : FormatMsg("Path too long for the project database: %s", {path});
            return false;
        }
    }
    return true;
}

int CSbvProjDBMgr::WriteDwgTag(const CSbvDwgTag& dwg, const QString* relPath, CRDataRec& record, QString* error)
{
    // All checks come before the first Put, so a refused record is left untouched. A missing
    // relPath is checked as an empty text.
    if (!FitsDocPaths(dwg.DocFile, dwg.RemoteURL, relPath ? *relPath : QString(), error) ||
        !CheckName(Documents_DocDesc, dwg.Desc, error))
        return 0;
    Put(record, Documents_DocID, dwg.DocID);
    Put(record, Documents_ProjID, dwg.ProjID);
    Put(record, Documents_DocDesc, dwg.Desc);
    Put(record, Documents_DocType, dwg.DocType);
    Put(record, Documents_DocFile, dwg.DocFile);
    // Null means "leave the column alone", so an update keeps the path already stored, while a
    // pointer to an empty text clears it. The record's own ProjRelPath is not written in either
    // case.
    if (relPath)
        Put(record, Documents_ProjRelPath, *relPath);
    Put(record, Documents_RemoteURL, dwg.RemoteURL);
    PutNum(record, Documents_Rotation, dwg.Rotation);
    Put(record, Documents_Source, dwg.Source);
    Put(record, Documents_DrawingNum, dwg.DrawingNum);
    Put(record, Documents_CurrVersRemID, dwg.CurrVersRemID);
    Put(record, Documents_NextVersRemID, dwg.NextVersRemID);
    Put(record, Documents_PrevVersRemID, dwg.PrevVersRemID);
    Put(record, Documents_Version, dwg.Version);
    Put(record, Documents_Formats, dwg.Formats);
    PutFlag(record, Documents_Hidden, dwg.Hidden != 0);
    PutNum(record, Documents_PageCount, dwg.PageCount);
    PutFlag(record, Documents_IsSpec, dwg.IsSpec != 0);
    PutNum(record, Documents_PostDate, double(dwg.PostDate));
    PutFlag(record, Documents_RemDelete, dwg.RemDelete != 0);
    PutNum(record, Documents_NewPostDate, double(dwg.NewPostDate));
    // Replaces the whole variable part with the record's properties. WriteDwgRow relies on the
    // order: it calls this method first and then sets the drawing's sub-property block in its
    // place.
    CRStrmStrOut body;
    dwg.WriteProps(body);
    record.SetVarText(QString::fromUtf8(body.GetBuffer()));
    return 1;
}

int CSbvProjDBMgr::AddDwgTag(CSbvDwgTag& dwg, const QString* relPath, QString* error)
{
    // A new ID is left in dwg for the caller, which is how AddDwgFile learns it. An ID already
    // given is used as it is.
    if (dwg.DocID.isEmpty() && !NewProjItemId(dwg.ProjID, dwg.DocID, true)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(dwg.ProjID);
        return 0;
    }
    std::unique_ptr<CRDataRec> rec = NewClearRec(Documents);
    if (!WriteDwgTag(dwg, relPath, *rec, error))
        return 0;
    const int r = T(Documents)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, QStringLiteral("A drawing with ID \"%1\" already exists").arg(dwg.DocID));
        return 0;
    }
    Report(dwg.DocID);
    return 1;
}

int CSbvProjDBMgr::UpdateDwgTag(const CSbvDwgTag& dwg, const QString* relPath, QString& error)
{
    // A trial write into a blank record finds texts that do not fit before UpdateRow is called.
    // The callback below ignores WriteDwgTag's result, which works because the same dwg and
    // relPath have passed here.
    std::unique_ptr<CRDataRec> probe = NewClearRec(Documents);
    if (!WriteDwgTag(dwg, relPath, *probe, &error))
        return 0;
    const RUpdateTexts texts{QStringLiteral("Drawing has been deleted by another user"),
                             QStringLiteral("Drawing has been changed by another user"),
                             QStringLiteral("A drawing with ID \"%1\" already exists").arg(dwg.DocID)};
    return UpdateRow(Documents, {dwg.DocID}, [&](CRDataRec& rec) { WriteDwgTag(dwg, relPath, rec); }, nullptr, dwg.DocID,
                     texts, error);
}

int CSbvProjDBMgr::LoadDwgTag(const QString& docId, CSbvDwgTag& dwg)
{
    // When no row has this ID, dwg keeps its contents; FetchDwgTag then discards its fresh record
    // and returns null.
    if (!SeekKey(Documents, 0, {docId}, 0))
        return 0;
    ReadDwgTag(dwg);
    return 1;
}

void CSbvProjDBMgr::RefreshDwgTags(const std::vector<CSbvDwgTag*>& dwgs)
{
    for (CSbvDwgTag* dwg : dwgs) {
        // The doxel IDs first: the assignments are walked on a table of their own.
        QStringList doxIds;
        Walk(Doxels, 1, {dwg->DocID}, false, [&] {
            doxIds.append(CurText(Doxels_DoxID));
            return true;
        });
        // With a null list only the number of assignments is wanted. Doxels with 2 and 3
        // assignments give 5; a drawing without doxels gets 0 and is unmarked. Marked therefore
        // means "has assignments" here, whereas ListDwgTags sets it for drawings that have doxels.
        int count = 0;
        for (const QString& doxId : doxIds)
            count += ListDoxAsnNodeIds(doxId, nullptr);
        dwg->AsnCount = count;
        dwg->Marked = count > 0;
    }
}

void CSbvProjDBMgr::ListProjDwgIdsWithFile(const QString& projId, QStringList& ids)
{
    // IDs are appended and the list is not cleared, so whatever the caller already gathered stays
    // in front.
    Walk(Documents, 1, {projId}, false, [&] {
        if (!CurText(Documents_DocFile).isEmpty())
            ids.append(CurText(Documents_DocID));
        return true;
    });
}

int CSbvProjDBMgr::AddDwgLabelAsn(const QString& labelId, const QString& drawingId)
{
    std::unique_ptr<CRDataRec> rec = NewClearRec(DwgLabelAsn);
    Put(*rec, DwgLabelAsn_LabelID, labelId);
    Put(*rec, DwgLabelAsn_DrawingID, drawingId);
    const int r = T(DwgLabelAsn)->Add(*rec);
    // The failure code is dropped, so 0 does not tell an existing link from one that could not be
    // written; MoveDwgLabels asks IsDwgInLabel to tell them apart.
    if (r != DataOk)
        return 0;
    Report(labelId);
    return 1;
}

int CSbvProjDBMgr::DeleteDwgLabelAsn(const QString& labelId, const QString& drawingId)
{
    // Index 0 takes the label first and then the drawing, so both values together name one link.
    // Index 1, which DeleteDwgLabelAsns uses, starts from the drawing.
    if (DeleteMatching(DwgLabelAsn, 0, {labelId, drawingId}, -1, false) <= 0)
        return 0;
    Report(labelId);
    return 1;
}

void CSbvProjDBMgr::ListDwgsOfLabel(const QString& labelId, QStringList& drawingIds)
{
    Walk(DwgLabelAsn, 0, {labelId}, false, [&] {
        drawingIds.append(CurText(DwgLabelAsn_DrawingID));
        return true;
    });
}

bool CSbvProjDBMgr::IsDwgInLabel(const QString& drawingId, const QString& labelId)
{
    return SeekKey(DwgLabelAsn, 0, {labelId, drawingId}, 0) != 0;
}

int CSbvProjDBMgr::MoveDwgLabels(const QString& fromDocId, const QString& toDocId)
{
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    // One unit: a link that cannot be made leaves the first drawing's links as they were.
    db->BeginWork();
    QStringList labels;
    bool done = true;
    // Collects the labels before deleting their links. If the deletion is incomplete, done turns
    // false and the loop adds nothing. With labels A, B and C and the second drawing already in B,
    // A and C are added, the failed add of B is forgiven, and the result is 3.
    DeleteDwgLabelAsns(fromDocId, &labels, &done);
    for (const QString& label : labels) {
        // A label the second drawing is in already keeps its one link.
        if (!done || (!AddDwgLabelAsn(label, toDocId) && !IsDwgInLabel(toDocId, label)))
            done = false;
    }
    // EndWork runs whatever done says, because the unit must be closed either way. A failure gives
    // -1, since 0 is the answer for a drawing that had no labels.
    if (db->EndWork(done) != DataOk || !done)
        return -1;
    if (!labels.isEmpty())
        Report(toDocId);
    return int(labels.size());
}

void CSbvProjDBMgr::ExportProjIssues(CRStrmOut& out, const QString& projId, const QString& objectName,
                                     RIssStrmMap* map)
{
    CSbvIssuePtrArray issues;
    ListIssues(projId, issues);
    // Each issue becomes an object of its own under the same objectName, and the one map is passed
    // along to all of them.
    for (const auto& issue : issues) {
        out.BeginObject(objectName);
        issue->WriteProps(out, CSbvIssue::FormStream, map);
        out.EndObject();
    }
}
