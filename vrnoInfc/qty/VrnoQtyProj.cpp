// Project scans, assignment counts, the project list and project transfer.
#include "vrnoInfc/qty/VrnoQtyProj.h"

#include "foundation/PathFns.h"
#include "foundation/Scramble.h"
#include "foundation/StrmTxt.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/projects/SbvProj.h"
#include "model/qty/VrnoQty.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/xfer/SbvProjImpExp.h"
#include "vrnoInfc/qty/VrnoQtyDb.h"

#include <QFileInfo>

namespace {

// Answers project-wide questions about measurements and moves whole projects in and out of text
// files. Calls that take a project GUID first turn it into a record ID, then walk the project's
// measurements through a callback or a filter. The scans for unused measurements and for dropped
// ones leave a list of IDs in the quantity record, and the matching load calls later pick from it
// by index, so a scan must come before its loads. Changes to assignment counts go through an
// update action that the database applies to the stored row.
const QString kTko = QStringLiteral("Tko");

// The ID may be filled in even when the answer is false, as the look-up runs before the type is
// checked; use it only after true.
bool IsProjGuid(CSbvProjDBMgr& db, const QString& guid, QString* projId)
{
    QString type;
    return db.IsOpen() && db.FindGuid(guid, &type, projId) && type == QLatin1String("P");
}

// The pointer is borrowed: it is valid only as long as the object passed in lives.
const CSbvDoxTko* TkoOf(const std::unique_ptr<CSbvDox>& dox)
{
    return dox && dox->IsTko() ? static_cast<const CSbvDoxTko*>(dox.get()) : nullptr;
}

}  // namespace

CSbvFilterDox::~CSbvFilterDox() = default;
QString CSbvFilterDox::TypeName() const { return {}; }
int CSbvFilterDox::Accept(std::unique_ptr<CSbvDox>&) { return 0; }

QString CSbvFilterDoxUnused::TypeName() const { return kTko; }

// The tests run one after another and a measurement must pass them all to have its ID noted. The
// answer is 0 even for a match, because only the ID is kept and the object stays with the scan.
int CSbvFilterDoxUnused::Accept(std::unique_ptr<CSbvDox>& dox)
{
    const CSbvDoxTko* tko = TkoOf(dox);
    if (!tko)
        return 0;
    // A multi-page group is reported once, through its first member: of records 10, 11 and 12 with
    // root 10, only 10 goes on.
    if (tko->IsMPMember() && tko->FindMPTko()->GetRootID() != tko->GetOwnID())
        return 0;
    if (!m_includeIncomplete && !tko->IsExtValid())
        return 0;
    if (!m_everyTrace && !m_traces.contains(tko->GetTrace()->Desc))
        return 0;
    if (m_excluded.contains(tko->GetVals().Guid))
        return 0;
    m_result.append(tko->GetOwnID());
    return 0;
}

// Works on the stored record the action is given, not on a copy read earlier, and declines when
// there is none or it is not a measurement.
bool CSbvDoxUpdAsnCnt::Apply()
{
    CSbvDox* stored = GetStored();
    if (!stored || !stored->IsTko())
        return false;
    static_cast<CSbvDoxTko*>(stored)->SetExtAsn(m_count);
    return true;
}

void ScanDox(CSbvProjDBMgr& db, const QString& projId, CSbvFilterDox& filter)
{
    db.ForEachProjDox(projId, filter.TypeName(), [&](std::unique_ptr<CSbvDox>& dox) {
        // A nonzero answer means the filter keeps the object. Ownership is given up here, so the
        // filter is then the one to free it.
        if (filter.Accept(dox))
            dox.release();
    });
}

int AnyTkoAssigned(CSbvProjDBMgr& db, const QString& projId)
{
    int any = 0;
    // The walk has no early end; it goes on after the first hit, and the flag simply stays 1.
    db.ForEachProjDox(projId, kTko, [&](std::unique_ptr<CSbvDox>& dox) {
        if (const CSbvDoxTko* tko = TkoOf(dox); tko && tko->GetTkoVals().ExtAsn > 0)
            any = 1;
    });
    return any;
}

int ClearTkoAsnCnts(CSbvProjDBMgr& db, const QString& projId)
{
    // The IDs are gathered first and the rows updated afterwards, so no row is changed while the
    // walk over them is under way.
    QStringList counted;
    db.ForEachProjDox(projId, kTko, [&](std::unique_ptr<CSbvDox>& dox) {
        if (const CSbvDoxTko* tko = TkoOf(dox); tko && tko->GetTkoVals().ExtAsn != 0)
            counted.append(tko->GetOwnID());
    });
    int all = 1;
    for (const QString& id : counted) {
        CSbvDoxUpdAsnCnt clear(id, 0);
        // One failed update does not stop the rest; it only turns the result to 0. An empty list
        // gives 1.
        if (!db.ApplyDoxAct(clear))
            all = 0;
    }
    return all;
}

// The list is flat and alternates GUID and description, so two projects give four entries and a
// reader must take them in pairs.
QString ListProjGuidDescs(CSbvProjDBMgr& db)
{
    CSbvProjPtrArray projects;
    db.ListProjs(projects, true);
    QString list;
    for (const auto& proj : projects) {
        AppendListStr(list, proj->Guid);
        AppendListStr(list, proj->Desc);
    }
    return list;
}

// The position is moved on by the call, and the loops in the scans depend on that to reach the end
// of their text.
QString NextToken(QStringView list, qsizetype& pos) { return ReadListStr(list, pos); }

int IsAssignmentExisting(CSbvProjDBMgr& db, const QString& projGuid)
{
    QString projId;
    return IsProjGuid(db, projGuid, &projId) ? AnyTkoAssigned(db, projId) : 0;
}

void TkoEstAsnCntClear(CSbvProjDBMgr& db, const QString& projGuid)
{
    QString projId;
    if (IsProjGuid(db, projGuid, &projId))
        ClearTkoAsnCnts(db, projId);
}

// The result tells three cases apart: -1 when the GUID leads to no measurement, 0 when the update
// could not be applied, and 1 when the count is stored. For a multi-page member the count goes to
// the group's first member.
int TkoEstAsnCntSet(CSbvProjDBMgr& db, const QString& guid, int count, bool absolute,
                    const std::function<void(const QString& text)>& notify, QString* error)
{
    // Read without a lock: the update locks the row for itself.
    std::unique_ptr<CSbvDoxTko> tko = FindTkoByGuid(db, guid, 0);
    if (!tko)
        return -1;
    const QString id = tko->GetOwnID();
    // With a stored count of 3 and a count of 2, the new value is 2 when absolute and 5 when
    // relative.
    const int newCount = absolute ? count : count + tko->GetTkoVals().ExtAsn;
    CSbvDoxUpdAsnCnt update(id, newCount);
    if (!db.ApplyDoxAct(update)) {
        if (error)
            *error = QStringLiteral("Doxel has been deleted by another user");
        return 0;
    }
    // The notice goes out only after the count is stored, and carries the record ID followed by
    // the new total, not the difference.
    if (notify) {
        QString text;
        AppendCommaStr(text, id);
        AppendCommaInt(text, newCount);
        notify(text);
    }
    return 1;
}

int UnusedTkoScan(CSbvProjDBMgr& db, CVrnoQty& qty, const QString& projGuid, const QString& exclGuids,
                  const QString& traceDescs)
{
    // Cleared before the GUID is checked, so a failed scan does not leave the IDs of an earlier
    // one to be loaded.
    qty.UnusedTkos.clear();
    QString projId;
    if (!IsProjGuid(db, projGuid, &projId))
        return 0;
    CSbvFilterDoxUnused filter;
    filter.m_includeIncomplete = 1;
    for (qsizetype pos = 0; pos < exclGuids.size();)
        filter.ExcludeGuid(NextToken(exclGuids, pos));
    for (qsizetype pos = 0; pos < traceDescs.size();)
        filter.AcceptTrace(NextToken(traceDescs, pos));
    ScanDox(db, projId, filter);
    qty.UnusedTkos = filter.m_result;
    return int(qty.UnusedTkos.size());
}

void UnusedTkoLoad(CSbvProjDBMgr& db, CVrnoQty& qty, int index)
{
    // The index counts from 1 here, so 1 loads the first ID; MultiDropLoad counts from 0. An index
    // out of range leaves the quantity as it was.
    if (index >= 1 && index <= qty.UnusedTkos.size())
        LoadFromDoxId(db, qty.UnusedTkos[index - 1], qty);
}

int MultiDropScan(CVrnoQty& qty, const QString& idList)
{
    qty.MultiDrops.clear();
    for (qsizetype pos = 0; pos < idList.size();)
        qty.MultiDrops.append(NextToken(idList, pos));
    return int(qty.MultiDrops.size());
}

int MultiDropLoad(CSbvProjDBMgr& db, CVrnoQty& qty, int index)
{
    if (index < 0 || index >= qty.MultiDrops.size())
        return 0;
    return LoadFromDoxId(db, qty.MultiDrops[index], qty);
}

int ProjExport(CSbvProjDBMgr& db, const QString& projGuid, const QString& path, QString& message)
{
    QString type;
    QString projId;
    if (!db.IsOpen() || !db.FindGuid(projGuid, &type, &projId)) {
        message = QStringLiteral("Project \"%1\" doesn't exist").arg(projGuid);
        return 0;
    }
    // A small p is accepted here, unlike in IsProjGuid, which compares exactly.
    if (type.toUpper() != QLatin1String("P")) {
        message = QStringLiteral("Identifier \"%1\" isn't associated with a project").arg(projGuid);
        return 0;
    }
    CRStrmTxtOut out;
    if (!out.Open(path)) {
        message = QStringLiteral("Can't create file \"%1\"").arg(path);
        return 0;
    }
    CSbvProjImpExp exporter;
    const int written = exporter.Export(projId, out, nullptr, nullptr);
    // A file that could not be written whole is no export.
    if (!out.Close() || !written) {
        // The file is closed whether or not the export worked. If the export succeeded, the
        // failure came from closing and is reported as a file error; otherwise the exporter's own
        // text is used.
        message = written ? QStringLiteral("Can't create file \"%1\"").arg(path) : exporter.GetError();
        return 0;
    }
    return 1;
}

int ProjImport(const QString& path, QString& message)
{
    CRStrmTxtIn in;
    if (!in.Open(path)) {
        message = QStringLiteral("Unable to open file \"%1\"").arg(path);
        return 0;
    }
    CSbvProjImpExp importer;
    QString projId;
    QString guid;
    // The importer is also given the absolute folder of the file, so the result does not depend on
    // the form in which the path was passed.
    const bool imported = importer.Import(in, QFileInfo(path).absolutePath(), projId, guid, 0);
    // The message is set on success as well, so a caller must go by the return value and not by
    // whether there is a text.
    message = imported ? QStringLiteral("Project \"%1\" imported").arg(projId) : importer.GetError();
    return imported ? 1 : 0;
}

QString RC4Encode(const QString& text, const QString& key, bool hexOut)
{
    return ScrambleText(text, key, hexOut ? ScrHexOut : ScrHexIn);
}
