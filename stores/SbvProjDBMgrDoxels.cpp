// Doxel rows (Doxels) and the assignments of measurements to worksheet items (DoxelAsn): reading,
// storing, locked rewrites through update records, deletes, and the quantities of an item.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"
#include "stores/VarBytes.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/GuidText.h"
#include "foundation/StrmTxt.h"
#include "foundation/Units.h"
#include "model/doxels/DoxBodyReaders.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/Trace.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"

namespace {

// Shared by UpdateDox, ApplyDoxAct and ApplyDoxActAll, so a vanished row gets the same text
// whichever step notices it.
const QString kDeletedText = QStringLiteral("Doxel has been deleted by another user");

}  // namespace

// Makes the row current, and the Cur readers and ReadDox then work on it until the next seek or
// walk in Doxels.
int CSbvProjDBMgr::SeekDox(const QString& doxId, int lock) { return SeekKey(Doxels, 0, {doxId}, lock); }

// Builds the object from the current row: the type column picks the class, then the columns and
// the body fill it. The result is null when no object can be created for the type, so callers test
// it.
std::unique_ptr<CSbvDox> CSbvProjDBMgr::ReadDox(int level, CRStrmStrIn* body)
{
    std::unique_ptr<CSbvDox> dox = CreateDoxel(CurText(Doxels_DoxType), nullptr);
    if (dox)
        ReadDoxRow(*dox, level, body);
    return dox;
}

// Nothing here releases a lock that was asked for, so a caller passing one has to unlock the table
// itself.
std::unique_ptr<CSbvDox> CSbvProjDBMgr::LoadDox(const QString& doxId, int lock, int level)
{
    if (!SeekDox(doxId, lock))
        return nullptr;
    return ReadDox(level);
}

// Fills what has a column of its own and returns the body bytes unparsed. The type is not set, as
// the object's class already fixes it, and the stored bounds are not read back, as WriteDoxRow
// derives them anew.
QByteArray CSbvProjDBMgr::ReadDoxCols(CSbvDox& dox)
{
    dox.SetDesc(CurText(Doxels_DoxDesc));
    dox.SetID(CurText(Doxels_DoxID));
    dox.SetDwgID(CurText(Doxels_DocID));
    dox.SetPage(CurInt(Doxels_DoxPage));
    dox.SetGuid(CurText(Doxels_DoxGuid));
    // Ties the copy to the state it was read in. UpdateDox hands this version on and refuses to
    // replace a row that has changed since.
    dox.SetRowVersion(CurRowVersion(Doxels));
    return CurVarBytesOf(*static_cast<const CRDSrcCtr*>(T(Doxels)));
}

void CSbvProjDBMgr::ReadDoxRow(CSbvDox& dox, int level, CRStrmStrIn* body)
{
    const QByteArray bytes = ReadDoxCols(dox);
    // A caller that reads many rows passes its own stream for reuse, and a single read makes do
    // with a local one.
    if (body) {
        ReadDoxBody(dox, bytes, level, *body);
    } else {
        CRStrmStrIn own;
        ReadDoxBody(dox, bytes, level, own);
    }
}

void CSbvProjDBMgr::WriteDoxRow(const CSbvDox& dox, CRDataRec& record)
{
    const RDoxVals& vals = dox.GetVals();
    Put(record, Doxels_DoxID, vals.ID);
    Put(record, Doxels_DocID, vals.DwgID);
    Put(record, Doxels_DoxDesc, dox.GetDesc());
    Put(record, Doxels_DoxType, dox.GetTypeName());
    PutNum(record, Doxels_DoxPage, vals.Page);
    // The bounds are worked out from the doxel at each write, so the four columns follow its
    // geometry without the caller's help.
    const RECT bounds = dox.GetBoundRect(nullptr, 0);
    PutNum(record, Doxels_DoxBndLeft, bounds.left);
    PutNum(record, Doxels_DoxBndTop, bounds.top);
    PutNum(record, Doxels_DoxBndRight, bounds.right);
    PutNum(record, Doxels_DoxBndBottom, bounds.bottom);
    Put(record, Doxels_DoxGuid, vals.Guid);
    if (dox.HasBody()) {
        CRStrmStrOut out;
        dox.WriteBody(out, nullptr);
        record.SetVarText(QString::fromUtf8(out.GetBuffer()));
    }
}

// The drawing ID must be set beforehand, because the project is taken from it: a doxel on drawing
// "12.7" gets its ID from project "12". A drawing ID without a separator answers 0 and leaves the
// doxel's ID alone.
int CSbvProjDBMgr::NewDoxId(CSbvDox& dox)
{
    const QString& dwgId = dox.GetVals().DwgID;
    if (!HasIdSeparator(dwgId))
        return 0;
    QString projId;
    SplitCompoundId(dwgId, &projId, nullptr);
    QString id;
    if (!NewProjItemId(projId, id, true))
        return 0;
    dox.SetID(id);
    return 1;
}

// Asks the server at the time of the call, so it belongs right after the failed NewDoxId. A server
// that has come back in between gives the general text.
QString CSbvProjDBMgr::NewDoxIdFailure()
{
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    if (!db || db->CheckServer() == DataNoServer)
        return ServerNotResponding();
    return QStringLiteral("Unable to get a new measurement ID");
}

int CSbvProjDBMgr::AddDox(CSbvDox& dox, QString& error)
{
    if (!CheckName(Doxels_DoxDesc, dox.GetDesc(), &error))
        return 0;
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    // The Doxels row and its Guids row are stored as one unit, or neither is. The drawing's row
    // is held meanwhile: a drawing another user deletes gets no doxel, and one deleted before
    // refuses it. A unit of its own sends the hold and the two rows with its end, their
    // answers coming with EndWork; a drawing found missing there is looked for once more with
    // an answer at once, as its row may only have moved.
    int r = DataOk;
    int stored = DataOk;
    // The first pass leaves the hold's answer to EndWork, the second asks at once. If the first
    // ends with r DataOk but stored DataNotFound, the second runs; a drawing that is really gone
    // then fails in AddDoxRows, which supplies the error text. Any other outcome leaves the loop
    // after one pass.
    for (const bool toEnd : {true, false}) {
        db->BeginWork();
        r = AddDoxRows(dox, error, toEnd);
        // The unit is kept only if both rows were accepted. After a failure it is rolled back, and
        // r rather than stored holds the reason.
        stored = db->EndWork(r == DataOk);
        // (A refusal sent ahead may also reach a statement of the unit that follows it.)
        if ((r == DataOk ? stored : r) != DataNotFound)
            break;
    }
    // AddDoxRows has already set the error text here, while a failure that shows only at the end
    // of the unit gets its text below.
    if (r != DataOk)
        return 0;
    if (stored != DataOk) {
        error = stored == DataNoServer ? ServerNotResponding()
                : stored == DataDuplicate
                    ? FormatMsg("A doxel with ID \"%s\" already exists", {dox.GetOwnID()})
                : stored == DataChanged ? SeekFailText(stored, QStringLiteral("Drawing has been deleted by another user"))
                                        : QString::asprintf("Unable to add doxel (%d)", stored);
        return 0;
    }
    // Reported only after the unit has ended well, so no doxel is reported that was rolled back.
    Report(dox.GetOwnID());
    return 1;
}

// Must run inside a unit the caller has begun, and leaves ending it to the caller. Unlike AddDox
// it answers with the data layer's code, which AddDox needs to decide on a second pass.
int CSbvProjDBMgr::AddDoxRows(CSbvDox& dox, QString& error, bool holdToEnd)
{
    const QString dwgId = dox.GetVals().DwgID;
    // Adds of others to the same drawing need not wait for this one: the row is held only
    // against a change or deletion of the drawing.
    auto* dwgs = static_cast<CRDSrcCtr*>(T(Documents));
    if (const int found = holdToEnd ? dwgs->HoldForWorkToEnd(0, dwgId) : dwgs->HoldForWork(0, dwgId);
        found != DataOk) {
        error = SeekFailText(found, QStringLiteral("Drawing has been deleted by another user"));
        return found;
    }
    const QString id = dox.GetOwnID();
    // Stays empty when the GUID is not registered, which the last branch below relies on.
    QString holder;
    // A GUID already registered under this doxel's own ID is kept, but its old Guids row is
    // deleted first, since the same GUID is added again below. A GUID nobody holds is kept as it
    // is.
    if (dox.GetVals().Guid.isEmpty())
        dox.SetGuid(NewGuidText());
    else if (FindGuid(dox.GetVals().Guid, nullptr, &holder) && holder != id)
        // A copy of a stored doxel (an import, a paste) must not take over the other's GUID.
        dox.SetGuid(NewGuidText());
    else if (!holder.isEmpty())
        DeleteGuid(dox.GetVals().Guid);
    // The record is filled only after the GUID is settled, so that the Doxels row and the Guids
    // row carry the same one.
    std::unique_ptr<CRDataRec> rec = NewClearRec(Doxels);
    WriteDoxRow(dox, *rec);
    int r = static_cast<CRDSrcCtr*>(T(Doxels))->AddToWork(*rec);
    if (r != DataOk) {
        // A measurement the user sees must not be taken for stored.
        error = AddFailText(r, FormatMsg("A doxel with ID \"%s\" already exists", {id}));
        // AddFailText may have no text for a code, and the caller must not get a failure without a
        // message.
        if (error.isEmpty())
            error = QString::asprintf("Unable to add doxel (%d)", r);
        return r;
    }
    // Taken while the added row is still current, so that the same object can go to UpdateDox
    // later without being read again.
    dox.SetRowVersion(CurRowVersion(Doxels));
    std::unique_ptr<CRDataRec> guid = NewClearRec(Guids);
    Put(*guid, Guids_Guid, dox.GetVals().Guid);
    Put(*guid, Guids_GuidType, QStringLiteral("D"));
    Put(*guid, Guids_ID, id);
    r = static_cast<CRDSrcCtr*>(T(Guids))->AddToWork(*guid);
    if (r != DataOk) {
        error = r == DataNoServer ? ServerNotResponding()
                                  : FormatMsg("Unable to register the GUID of doxel \"%s\" (%d)", {id, r});
        return r;
    }
    return DataOk;
}

int CSbvProjDBMgr::UpdateDox(const CSbvDox& dox, QString& error)
{
    const RUpdateTexts texts{kDeletedText, QStringLiteral("Doxel has been changed by another user"),
                             FormatMsg("A doxel with ID \"%s\" already exists", {dox.GetOwnID()})};
    if (!CheckName(Doxels_DoxDesc, dox.GetDesc(), &error))
        return 0;
    // Against the version the copy was read as: a row another user rewrote since is not
    // replaced, and the caller keeps its copy.
    QByteArray version = dox.GetRowVersion();
    const int ok = UpdateRow(Doxels, {dox.GetOwnID()}, [&](CRDataRec& rec) { WriteDoxRow(dox, rec); }, nullptr,
                             dox.GetOwnID(), texts, error, &version);
    // The copy takes on the version of the row it has just written and can be updated again. After
    // a failure it keeps the old one, so a retry against a row changed by someone else is refused
    // again until ReloadDox fetches the new state.
    if (ok)
        dox.SetRowVersion(version);
    return ok;
}

int CSbvProjDBMgr::DeleteDox(const QString& doxId, const QString& name, QString& error)
{
    auto* db = static_cast<CRDBaseCtr*>(GetDatabase());
    // The row is locked first: a doxel that is gone touches nothing, and a failed delete
    // leaves its assignments and issue links.
    db->BeginWork();
    if (const int found = SeekRow(Doxels, 0, {doxId}, 1); found != DataOk) {
        db->EndWork(false);
        error = SeekFailText(found, FormatMsg("Doxel \"%s\" already deleted", {name}));
        return 0;
    }
    // Cleared by either delete below when a row resists. The issue links are tried only after the
    // assignments are gone, and the doxel only after both.
    bool complete = true;
    DeleteRowsWithKey(DoxelAsn, 1, doxId, &complete);
    if (complete)
        DeleteMatching(IssueAsn, 1, {doxId}, -1, false, &complete);
    int done = 0;
    if (!complete) {
        error = FormatMsg("Unable to delete doxel \"%s\": an assignment could not be deleted", {name});
    } else {
        done = DeleteRow(Doxels, {doxId}, Doxels_DoxGuid, doxId, FormatMsg("Doxel \"%s\" already deleted", {name}),
                         {"Unable to delete doxel \"%s\" (%d)", name}, error);
    }
    // One end for both outcomes: if the doxel itself cannot be deleted, the assignments and issue
    // links removed before it come back with the rollback.
    db->EndWork(done != 0);
    return done;
}

int CSbvProjDBMgr::DeleteDoxObj(const CSbvDox& dox, QString& error)
{
    const QString name = dox.GetDisplayDesc();
    // Filled before any delete, because DeleteDox removes the very assignments that name the items
    // to be recalculated.
    QStringList items;
    int done = 0;
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(&dox);
    // A takeoff in a group with members is deleted member by member. The first member decides the
    // result, the error text and the items, and the others are tried only once it is gone.
    if (tko && tko->FindMPTko() && tko->FindMPTko()->GetMemberCount() > 0) {
        const CSbvMPTko& group = *tko->FindMPTko();
        ListDoxAsnNodeIds(group.GetMember(0).DoxID, &items);
        done = DeleteDox(group.GetMember(0).DoxID, name, error);
        QString ignored;
        for (int i = 1; done && i < group.GetMemberCount(); ++i)
            DeleteDox(group.GetMember(i).DoxID, name, ignored);
    } else {
        ListDoxAsnNodeIds(dox.GetOwnID(), &items);
        done = DeleteDox(dox.GetOwnID(), name, error);
    }
    // Runs after the delete, so that the formulas no longer count the measurement.
    if (done && dox.IsAssignable())
        RecalcItemsFormulas(items);
    return done;
}

// Locks the row, lets the update change the object read from it, and stores the result before
// unlocking. The answer 1 means only that the row exists: whether it was locked by someone else or
// could not be stored is told by the update's message.
int CSbvProjDBMgr::ApplyDoxAct(CSbvDoxUpd& update)
{
    CRDataSrc* t = T(Doxels);
    if (const int found = SeekRow(Doxels, 0, {update.GetID()}, 1); found != DataOk) {
        update.Message() = SeekFailText(found, kDeletedText);
        t->Unlock();
        // Only a row that is gone answers 0; a locked one is there and kept as it was.
        return found == DataNotFound ? 0 : 1;
    }
    // Read after the lock is taken, so the version in the object is the one UpdateDox will find
    // unless something gets past the lock.
    update.SetStored(ReadDox(0));
    if (update.GetStored() && update.Apply()) {
        QString error;
        if (!UpdateDox(*update.GetStored(), error))
            update.Message() = error;
    }
    t->Unlock();
    return 1;
}

void CSbvProjDBMgr::ApplyDoxActAll(const QString& projId, CSbvDoxUpd& update)
{
    // The IDs are gathered first, because the seeks and rewrites below move the same table the
    // walk runs on.
    QStringList ids;
    Walk(Doxels, 0, {projId + QLatin1Char('.')}, true, [&] {
        ids.append(CurText(Doxels_DoxID));
        return true;
    });
    for (const QString& id : ids) {
        CRDataSrc* t = T(Doxels);
        if (const int found = SeekRow(Doxels, 0, {id}, 1); found != DataOk) {
            // A doxel deleted since the walk is passed over in silence, but one that cannot be
            // locked leaves a message. Each failure replaces the text of the one before, so the
            // message tells of the last.
            if (found != DataNotFound)
                update.Message() = SeekFailText(found, kDeletedText);
            t->Unlock();
            continue;
        }
        update.SetStored(ReadDox(0));
        QString error;
        if (update.GetStored() && update.Apply() && !UpdateDox(*update.GetStored(), error))
            update.Message() = error;
        t->Unlock();
    }
}

int CSbvProjDBMgr::ReloadDox(CSbvDox& dox, bool withIssues)
{
    if (!SeekDox(dox.GetOwnID(), 0))
        return 0;
    // Reading fills an object that is already in use, so the old body is dropped first to keep its
    // parts from mixing with the stored ones. This comes after the seek: if the row is gone, the
    // object keeps its contents.
    dox.ClearBody();
    ReadDoxRow(dox, 3);
    if (withIssues)
        LoadIssueSummary(dox);
    return 1;
}

int CSbvProjDBMgr::GetDoxDocId(const QString& doxId, QString& docId)
{
    if (!SeekDox(doxId, 0))
        return 0;
    docId = CurText(Doxels_DocID);
    return 1;
}

void CSbvProjDBMgr::LoadIssueSummary(CSbvDox& dox)
{
    int status = 0;
    const int count = CountIssueAsnsOfObj(dox.GetOwnID(), &status);
    dox.SetIssueSummary(count, status);
}

int CSbvProjDBMgr::GetDocDescAndFile(const QString& docId, QString* desc, QString* file)
{
    if (!SeekDwg(docId, 0))
        return 0;
    // Either pointer may be null; with both null the call only tells whether the drawing exists.
    if (desc)
        *desc = CurText(Documents_DocDesc);
    if (file)
        *file = CurText(Documents_DocFile);
    return 1;
}

// Adds to points without clearing it, so outlines of several pages can be gathered in one array.
void CSbvProjDBMgr::ListPageAreaOutlines(const QString& docId, int page, std::vector<POINT>& points)
{
    Walk(Doxels, 1, {docId}, false, [&] {
        // Page and type are tested on the columns, so the bodies of other doxels on the drawing
        // are not parsed.
        if (CurInt(Doxels_DoxPage) != page || CurText(Doxels_DoxType) != QLatin1String("Tko"))
            return true;
        CSbvDoxTko tko;
        ReadDoxRow(tko, 0);
        if (tko.GetTrace()->GetKind() == 2)
            tko.GetOutlinePoints(points);
        return true;
    });
}

int CSbvProjDBMgr::AddDoxAsn(const CSbvDoxAsn& asn, QString& error)
{
    std::unique_ptr<CRDataRec> rec = NewClearRec(DoxelAsn);
    Put(*rec, DoxelAsn_NodeID, asn.NodeID);
    Put(*rec, DoxelAsn_DoxelID, asn.DoxelID);
    // The unit is stored as its key, which the readers turn back with FindUomByKey.
    Put(*rec, DoxelAsn_UomDisplay, GetUomKey(asn.UomDisplay));
    Put(*rec, DoxelAsn_View, asn.View);
    const int r = T(DoxelAsn)->Add(*rec);
    if (r != DataOk) {
        error = AddFailText(r, QStringLiteral("Doxel is already assigned to item"));
        return 0;
    }
    Report(asn.DoxelID);
    return 1;
}

int CSbvProjDBMgr::DeleteDoxAsn(const QString& nodeId, const QString& doxId, QString& error)
{
    return DeleteRow(DoxelAsn, {nodeId, doxId}, -1, nodeId, QStringLiteral("Assignment already deleted"), {}, error);
}

int CSbvProjDBMgr::DeleteDoxAsnsOfDox(const QString& doxId)
{
    const int n = DeleteMatching(DoxelAsn, 1, {doxId}, -1, false);
    if (n > 0)
        Report(doxId);
    return n;
}

void CSbvProjDBMgr::WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName)
{
    Walk(DoxelAsn, 1, {doxId}, false, [&] {
        const CSbvDoxAsn asn(CurText(DoxelAsn_NodeID), CurText(DoxelAsn_DoxelID), CurText(DoxelAsn_View),
                             FindUomByKey(CurText(DoxelAsn_UomDisplay)));
        out.BeginObject(objectName);
        asn.WriteProps(out);
        out.EndObject();
        return true;
    });
}

// Answers the number of assignments; with a null list it only counts them.
int CSbvProjDBMgr::ListDoxAsnNodeIds(const QString& doxId, QStringList* nodeIds)
{
    int n = 0;
    Walk(DoxelAsn, 1, {doxId}, false, [&] {
        ++n;
        if (nodeIds)
            nodeIds->append(CurText(DoxelAsn_NodeID));
        return true;
    });
    return n;
}

void CSbvProjDBMgr::ListItemDoxAsns(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxAsn>>& asns)
{
    Walk(DoxelAsn, 0, {nodeId}, false, [&] {
        asns.push_back(std::make_unique<CSbvDoxAsn>(CurText(DoxelAsn_NodeID), CurText(DoxelAsn_DoxelID),
                                                    CurText(DoxelAsn_View), FindUomByKey(CurText(DoxelAsn_UomDisplay))));
        return true;
    });
}

void CSbvProjDBMgr::ListItemTkos(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxTko>>& tkos)
{
    QStringList ids;
    Walk(DoxelAsn, 0, {nodeId}, false, [&] {
        ids.append(CurText(DoxelAsn_DoxelID));
        return true;
    });
    for (const QString& id : ids) {
        std::unique_ptr<CSbvDox> dox = LoadDox(id, 0, 3);
        // An assignment whose doxel is gone or is no takeoff is passed over. IsTko is what
        // justifies the cast, and release hands the object to the new pointer without deleting it.
        if (dox && dox->IsTko())
            tkos.emplace_back(static_cast<CSbvDoxTko*>(dox.release()));
    }
}

// Gives the takeoff's quantity in the units that go with lengthUom. Counts and extension values
// are returned unconverted, and other data types give 0.
double CSbvProjDBMgr::TkoQty(int dataType, const QString& noun, const CSbvDoxTko& tko, int lengthUom)
{
    switch (dataType) {
    case ItemTypeArea:
        // Areas need the factor between area units, not the length factor: 1 ft is 0.3048 m, but 1
        // square foot is about 0.0929 square metres.
        return tko.GetArea() * UomConvFactor(UomOfKind(tko.GetLengthUom(), UomArea), UomOfKind(lengthUom, UomArea));
    case ItemTypeCount: return tko.GetCount();
    case ItemTypeLength: return tko.GetLength() * UomConvFactor(tko.GetLengthUom(), UomOfKind(lengthUom, UomLength));
    case ItemTypePerim: return tko.GetPerimeter() * UomConvFactor(tko.GetLengthUom(), UomOfKind(lengthUom, UomLength));
    case ItemTypeExtVar: {
        double value = 0.0;
        tko.GetExtVarValue(noun, nullptr, &value, false);
        return value;
    }
    default: return 0.0;
    }
}

// Adds the quantities of the item's takeoffs, each converted to the wanted unit before it is
// added, so takeoffs measured in different units can be mixed. An item without takeoffs gives 0.
double CSbvProjDBMgr::SumItemQty(const QString& nodeId, int dataType, const QString& noun, int lengthUom,
                                 CSbvDoxCacheMapX* cache)
{
    if (!IsNumericDataType(dataType))
        return 0.0;
    // Declared outside the condition because tkos below refers to it until the sum is done. With a
    // cache it stays empty and the database is not asked.
    std::vector<std::unique_ptr<CSbvDoxTko>> read;
    if (!cache)
        ListItemTkos(nodeId, read);
    const auto& tkos = cache ? cache->GetItemTkos(nodeId) : read;
    double sum = 0.0;
    for (const auto& tko : tkos)
        sum += TkoQty(dataType, noun, *tko, lengthUom);
    return sum;
}
