// Name-mapping rows (NameMapping, keyed by NmMapID) through the name-mapping binding.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"

// Reads, lists, adds, changes and deletes name-mapping rows. A seek by ID or a walk makes a row of
// NameMapping current, and m_nmMapFlds then copies it to a CVrnoNmMap; writing goes the other way,
// into a record. New rows get their ID from the shared standards counter through NewStdId, so
// callers don't choose it.
bool CSbvStdsDBMgr::SeekNmMap(const QString& id, BOOL lock) { return SeekKey(NameMapping, id, lock); }

bool CSbvStdsDBMgr::GetNmMap(const QString& id, CVrnoNmMap& map, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekNmMap(id, FALSE))
        return false;
    m_nmMapFlds.ReadNmMap(map);
    if (row)
        *row = m_tables[NameMapping]->GetCurRec();
    return true;
}

// The array is emptied first, so a failed Open returns DataNoServer with no maps. Otherwise the
// result is the status that ended the walk, which is never DataOk.
int CSbvStdsDBMgr::ListNmMaps(CVrnoNmMapArray& maps)
{
    FreeNmMapArray(maps);
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[NameMapping];
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0)) {
        auto map = std::make_unique<CVrnoNmMap>();
        m_nmMapFlds.ReadNmMap(*map);
        maps.push_back(std::move(map));
    }
    return r;
}

bool CSbvStdsDBMgr::AddNmMap(CVrnoNmMap& map, QString* message)
{
    if (!Writable(NameMapping, message) || !Open())
        return false;
    QString id;
    // The number is drawn before the row is added, so a failed add leaves a gap in the IDs.
    if (!NewStdId(id)) {
        if (message)
            *message = QStringLiteral("Server not responding");
        return false;
    }
    map.NmMapID = id;
    std::unique_ptr<CRDataRec> rec = NewClearRec(NameMapping);
    CRErrorSet errors;
    m_nmMapFlds.WriteNmMap(map, *rec, errors);
    const int r = m_tables[NameMapping]->Add(*rec);
    if (r != DataOk && message)
        *message = AddFailText(r, StdsFmt("A name mapping with ID \"%s\" already exists", map.NmMapID),
                               QStringLiteral("Unable to add name mapping"));
    return r == DataOk;
}

bool CSbvStdsDBMgr::UpdateNmMap(const CVrnoNmMap& map, const CRDataRec* earlier, QString& message)
{
    const QString deleted = QStringLiteral("Name Mapping has been deleted by another user");
    const RUpdateTexts texts = {QString(), deleted, QStringLiteral("Name Mapping has been changed by another user"),
                                QString()};
    return UpdateRow(
        NameMapping, [&] { return SeekNmMap(map.NmMapID, TRUE); },
        [&](CRDataRec& rec) {
            // A fresh error set is made each time UpdateRow calls this lambda.
            CRErrorSet errors;
            m_nmMapFlds.WriteNmMap(map, rec, errors);
        },
        earlier, texts, message);
}

// The precision in "%.0s" prints no character of the ID yet still uses up that argument, so "%d"
// receives the status and not the ID.
bool CSbvStdsDBMgr::DeleteNmMap(const QString& id, QString& message)
{
    // The ID is left out of both texts.
    return DeleteRow(NameMapping, id, QStringLiteral("Name Mapping already deleted"),
                     QStringLiteral("Unable to delete name mapping %.0s(%d)"), message);
}
