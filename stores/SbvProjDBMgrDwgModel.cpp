// Documents rows read into and written from the open drawing model.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/DoxBodyReaders.h"
#include "model/doxels/SbvDox.h"
#include "model/projects/SbvDwgTag.h"


// The columns are mapped once, by the drawing record; the variable part here is the model's
// sub-property block.
void CSbvProjDBMgr::ReadDwgRow(CSorbelDwg& dwg)
{
    CSbvDwgTag tag;
    ReadDwgTag(tag);
    tag.CopyColumnsTo(dwg.Vals());
    dwg.SetRowVersion(CurRowVersion(Documents));
    const QByteArray body = CurVarText(Documents).toUtf8();
    if (!body.isEmpty()) {
        CRStrmStrIn in(body);
        dwg.ReadSubProps(in);
    }
}

int CSbvProjDBMgr::WriteDwgRow(const CSorbelDwg& dwg, CRDataRec& record, QString* error)
{
    CSbvDwgTag tag;
    tag.SetFromDwg(dwg.GetVals());
    if (!WriteDwgTag(tag, &dwg.GetVals().RelPath, record, error))
        return 0;
    CRStrmStrOut body;
    dwg.WriteSubProps(body);
    record.SetVarText(QString::fromUtf8(body.GetBuffer()));
    return 1;
}

int CSbvProjDBMgr::ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>* copy)
{
    if (!SeekDwg(docId, 0))
        return 0;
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
    const bool numbered = dwg.GetID().isEmpty();
    if (numbered && !NewDwgId(dwg)) {
        if (error)
            *error = QStringLiteral("Project \"%1\" not found").arg(dwg.GetProjID());
        return 0;
    }
    // A drawing that is not stored keeps no ID of its own.
    auto refuse = [&] {
        if (numbered)
            dwg.SetID(QString());
        return 0;
    };
    std::unique_ptr<CRDataRec> rec = NewClearRec(Documents);
    if (!WriteDwgRow(dwg, *rec, error))
        return refuse();
    // The row goes in first and what the drawing already holds (scales and measurements made
    // before it had a row) follows it in the same unit: all of it is stored, or none.
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    db->BeginWork();
    const int r = T(Documents)->Add(*rec);
    const QByteArray version = r == DataOk ? CurRowVersion(Documents) : QByteArray();
    QString text;
    const bool contents = r == DataOk && dwg.StoreContentsAsNew(&text);
    const int stored = db->EndWork(contents);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, FormatMsg("A drawing with ID \"%s\" already exists", {dwg.GetID()}));
        return refuse();
    }
    if (!contents || stored != DataOk) {
        if (error)
            *error = !contents ? text
                     : stored == DataNoServer
                         ? ServerNotResponding()
                         : QStringLiteral("Unable to add drawing \"%1\" (%2)").arg(dwg.GetID()).arg(stored);
        return refuse();
    }
    dwg.SetRowVersion(version);
    Report(dwg.GetID());
    return 1;
}

int CSbvProjDBMgr::UpdateDwg(const CSorbelDwg& dwg, const CRDataRec* old, QString& error)
{
    QString tooLong;
    std::unique_ptr<CRDataRec> probe = NewClearRec(Documents);
    if (!WriteDwgRow(dwg, *probe, &tooLong)) {
        error = tooLong;
        return 0;
    }
    const RUpdateTexts texts{QStringLiteral("Drawing has been deleted by another user"),
                             QStringLiteral("Drawing has been changed by another user"),
                             FormatMsg("A drawing with ID \"%s\" already exists", {dwg.GetID()})};
    // Without the copy read earlier, against the version the drawing was read or stored as:
    // another user's changes to the row are not replaced, and the drawing keeps this user's.
    QByteArray version = old ? QByteArray() : dwg.GetRowVersion();
    const int ok = UpdateRow(Documents, {dwg.GetID()}, [&](CRDataRec& rec) { WriteDwgRow(dwg, rec); }, old,
                             dwg.GetID(), texts, error, &version);
    if (ok)
        dwg.SetRowVersion(version);
    return ok;
}

void CSbvProjDBMgr::ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level)
{
    // The bodies are read while the walk goes on; the measurements are handed out once all are.
    CRDoxBodyReaders bodies;
    Walk(Doxels, 1, {docId}, false, [&] {
        if (std::unique_ptr<CSbvDox> dox = CreateDoxel(CurText(Doxels_DoxType), nullptr)) {
            bodies.Read(*dox, ReadDoxCols(*dox), level);
            doxs.push_back(std::move(dox));
        }
        return true;
    });
    bodies.Finish();
}
