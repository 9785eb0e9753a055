// Documents rows read into and written from the open drawing model.
#include "data/projdb/SbvProjDBMgr.h"

#include "data/DataLayer.h"
#include "drawing/model/SorbelDwg.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDox.h"

#include <cmath>

// Moves drawings between rows of the Documents table and the open drawing model. ReadDwgRow and
// WriteDwgRow mirror each other: named values have their own columns and the sub-properties travel
// as the row's variable text, so a column added to one belongs in the other too. Reading takes the
// current row, which is why ReadDwg seeks first. AddDwg and UpdateDwg build their rows through
// WriteDwgRow, and return 0 with an error text when the row cannot be stored.
void CSbvProjDBMgr::ReadDwgRow(CSorbelDwg& dwg)
{
    RDwgVals& v = dwg.Vals();
    v.ID = CurText(Documents_DocID);
    v.ProjID = CurText(Documents_ProjID);
    v.Desc = CurText(Documents_DocDesc);
    v.Type = CurText(Documents_DocType);
    v.File = CurText(Documents_DocFile);
    v.RelPath = CurText(Documents_ProjRelPath);
    v.RemUrl = CurText(Documents_RemoteURL);
    dwg.SetRotationNoSave(CurInt(Documents_Rotation));
    v.Source = CurText(Documents_Source);
    v.DwgNum = CurText(Documents_DrawingNum);
    v.CurrRemID = CurText(Documents_CurrVersRemID);
    v.NxtRemID = CurText(Documents_NextVersRemID);
    v.PrvRemID = CurText(Documents_PrevVersRemID);
    v.Version = CurText(Documents_Version);
    v.Formats = CurText(Documents_Formats);
    v.Hidden = CurFlag(Documents_Hidden);
    v.PageCntDB = CurInt(Documents_PageCount);
    v.IsSpec = CurFlag(Documents_IsSpec);
    // The column is read as a floating-point number, so it is rounded to the nearest whole one:
    // 99.9999999 becomes 100, where a plain cast would give 99.
    v.PostDate = std::llround(CurNum(Documents_PostDate));
    v.RemDelete = CurFlag(Documents_RemDelete);
    v.NewPost = std::llround(CurNum(Documents_NewPostDate));
    const QByteArray body = CurVarText(Documents).toUtf8();
    // With no variable text ReadSubProps is not called, so the sub-properties dwg already holds
    // stay as they are.
    if (!body.isEmpty()) {
        CRStrmStrIn in(body);
        dwg.ReadSubProps(in);
    }
}

int CSbvProjDBMgr::WriteDwgRow(const CSorbelDwg& dwg, CRDataRec& record, QString* error)
{
    const RDwgVals& v = dwg.GetVals();
    // Checked before the first Put, so a refused drawing leaves the record untouched.
    if (!FitsDocPaths(v.File, v.RemUrl, v.RelPath, error))
        return 0;
    Put(record, Documents_DocID, v.ID);
    Put(record, Documents_ProjID, v.ProjID);
    Put(record, Documents_DocDesc, v.Desc);
    Put(record, Documents_DocType, v.Type);
    Put(record, Documents_DocFile, v.File);
    Put(record, Documents_ProjRelPath, v.RelPath);
    Put(record, Documents_RemoteURL, v.RemUrl);
    PutNum(record, Documents_Rotation, dwg.GetRotation());
    Put(record, Documents_Source, v.Source);
    Put(record, Documents_DrawingNum, v.DwgNum);
    Put(record, Documents_CurrVersRemID, v.CurrRemID);
    Put(record, Documents_NextVersRemID, v.NxtRemID);
    Put(record, Documents_PrevVersRemID, v.PrvRemID);
    Put(record, Documents_Version, v.Version);
    Put(record, Documents_Formats, v.Formats);
    PutFlag(record, Documents_Hidden, v.Hidden);
    PutNum(record, Documents_PageCount, v.PageCntDB);
    PutFlag(record, Documents_IsSpec, v.IsSpec);
    PutNum(record, Documents_PostDate, double(v.PostDate));
    PutFlag(record, Documents_RemDelete, v.RemDelete);
    PutNum(record, Documents_NewPostDate, double(v.NewPost));
    CRStrmStrOut body;
    dwg.WriteSubProps(body);
    record.SetVarText(QString::fromUtf8(body.GetBuffer()));
    return 1;
}

int CSbvProjDBMgr::ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>* copy)
{
    if (!SeekDwg(docId, 0))
        return 0;
    // Taken while the row just found is still the current one, so the copy and the values read
    // into dwg come from the same row.
    if (copy)
        *copy = T(Documents)->GetCurRec();
    ReadDwgRow(dwg);
    return 1;
}

int CSbvProjDBMgr::NewDwgId(CSorbelDwg& dwg)
{
    QString id;
    if (!NewProjItemId(dwg.GetProjID(), id, true))
        return 0;
    dwg.SetID(id);
    return 1;
}

int CSbvProjDBMgr::AddDwg(CSorbelDwg& dwg, QString* error)
{
    // An ID the drawing already has is kept, and a duplicate then shows up when Add fails. A new
    // ID is set on dwg at once and stays there even if a later step fails.
    if (dwg.GetID().isEmpty() && !NewDwgId(dwg)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(dwg.GetProjID());
        return 0;
    }
    std::unique_ptr<CRDataRec> rec = NewClearRec(Documents);
    if (!WriteDwgRow(dwg, *rec, error))
        return 0;
    const int r = T(Documents)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, QString::asprintf("A drawing with ID \"%s\" already exists",
                                                      dwg.GetID().toUtf8().constData()));
        return 0;
    }
    Report(dwg.GetID());
    return 1;
}

int CSbvProjDBMgr::UpdateDwg(const CSorbelDwg& dwg, const CRDataRec* old, QString& error)
{
    QString tooLong;
    // The callback given to UpdateRow below drops the result of WriteDwgRow, so a path that does
    // not fit has to be caught first, on a record that is thrown away.
    std::unique_ptr<CRDataRec> probe = NewClearRec(Documents);
    if (!WriteDwgRow(dwg, *probe, &tooLong)) {
        error = tooLong;
        return 0;
    }
    const RUpdateTexts texts{QStringLiteral("Drawing has been deleted by another user"),
                             QStringLiteral("Drawing has been changed by another user"),
                             QString::asprintf("A drawing with ID \"%s\" already exists",
                                               dwg.GetID().toUtf8().constData())};
    return UpdateRow(Documents, {dwg.GetID()}, [&](CRDataRec& rec) { WriteDwgRow(dwg, rec); }, old, dwg.GetID(),
                     texts, error);
}

void CSbvProjDBMgr::ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level)
{
    // Found doxels are appended to doxs, which is not cleared first. One that ReadDox returns as
    // null is left out, and the callback returns true all the same.
    Walk(Doxels, 1, {docId}, false, [&] {
        if (std::unique_ptr<CSbvDox> dox = ReadDox(level))
            doxs.push_back(std::move(dox));
        return true;
    });
}
