// A project's own breakdown defaults (WBProjDflt), keyed by project, category, the value's
// key and the default's number. Unlike the other groups they leave the change stamp alone.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DataLayer.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "model/records/BrkdnCat.h"

namespace {

// Adds, finds, rewrites and lists breakdown defaults, whose rows hold the key parts in columns and
// the default itself as serialized text. The four-part key made here addresses a single row, while
// lists and searches walk the same index with fewer parts. One part is derived from the value, so
// changing a value moves its row, and updates must look under the old key. Since that part is cut
// short, a match on it proves nothing, and searches compare the value read from the text.
QStringList KeyOf(const CSbvBrkdnDflt& dflt) { return {dflt.ProjID, dflt.CatID, dflt.GetDfltKey(), dflt.DfltID}; }

}  // namespace

// The value and category have to be set beforehand, because the stored key is derived from the
// object. A missing DfltID is generated and left in dflt for the caller.
int CSbvProjDBMgr::AddProjDflt(CSbvBrkdnDflt& dflt, QString* error)
{
    if (dflt.DfltID.isEmpty() && !NewProjItemId(dflt.ProjID, dflt.DfltID, false)) {
        if (error)
            *error = FormatMsg("Project \"%s\" not found", {dflt.ProjID});
        return 0;
    }
    std::unique_ptr<CRDataRec> rec = NewClearRec(WBProjDflt);
    WriteProjDflt(dflt, *rec);
    const int r = T(WBProjDflt)->Add(*rec);
    if (r != DataOk) {
        if (error)
            *error = AddFailText(r, FormatMsg("Breakdown default \"%s\" already exists", {dflt.Value}));
        return 0;
    }
    return 1;
}

int CSbvProjDBMgr::SeekProjDflt(const CSbvBrkdnDflt& dflt, int lock) { return SeekKey(WBProjDflt, 0, KeyOf(dflt), lock); }

// The returned record can later serve as old in UpdateProjDflt. On success a lock asked for stays
// with the caller; on failure it is released here, so a null result leaves nothing to unlock.
std::unique_ptr<CRDataRec> CSbvProjDBMgr::FetchProjDfltRec(const CSbvBrkdnDflt& dflt, int lock)
{
    if (!SeekProjDflt(dflt, lock)) {
        if (lock)
            T(WBProjDflt)->Unlock();
        return nullptr;
    }
    return T(WBProjDflt)->GetCurRec();
}

// Builds a default from the current row. The DfltKey column is not read, since GetDfltKey works it
// out from the object again.
std::unique_ptr<CSbvBrkdnDflt> CSbvProjDBMgr::ReadProjDflt()
{
    auto dflt = std::make_unique<CSbvBrkdnDflt>();
    dflt->ProjID = CurText(WBProjDflt_WBProjID);
    dflt->CatID = CurText(WBProjDflt_WBStdsCatID);
    dflt->DfltID = CurText(WBProjDflt_WBProjDfltID);
    const QString body = CurVarText(WBProjDflt);
    if (!body.isEmpty()) {
        CRStrmStrIn in(body.toUtf8());
        dflt->Read(in);
    }
    return dflt;
}

void CSbvProjDBMgr::WriteProjDflt(const CSbvBrkdnDflt& dflt, CRDataRec& record)
{
    Put(record, WBProjDflt_WBProjID, dflt.ProjID);
    Put(record, WBProjDflt_WBStdsCatID, dflt.CatID);
    Put(record, WBProjDflt_WBProjDfltID, dflt.DfltID);
    // Written from the same object as the body, so index and value agree. A change to one without
    // the other would hide the row from lookups by value.
    Put(record, WBProjDflt_DfltKey, dflt.GetDfltKey());
    CRStrmStrOut body;
    dflt.Write(body, true);
    record.SetVarText(QString::fromUtf8(body.GetBuffer()));
}

int CSbvProjDBMgr::UpdateProjDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* old, QString& error)
{
    // A new value changes the key: the row is found by the key it had when read.
    QStringList key = KeyOf(dflt);
    // Index 2 is the value's key in KeyOf's order. If "Brick" became "Block", the key of dflt
    // would look for a Block row that is not there yet, so the part comes from old. Without old,
    // the row is found only if its key has not changed.
    if (old && C(WBProjDflt_DfltKey)) {
        CRVar v;
        if (old->GetFieldValue(*C(WBProjDflt_DfltKey), v)) {
            v.ChangeType(CRVar::Text);
            key[2] = v.GetStr();
        }
    }
    const RUpdateTexts texts{QStringLiteral("Breakdown default has been deleted by another user"),
                             QStringLiteral("Breakdown default has been changed by another user"), QString()};
    return UpdateRow(WBProjDflt, key, [&](CRDataRec& rec) { WriteProjDflt(dflt, rec); }, old, QString(), texts, error);
}

int CSbvProjDBMgr::DeleteProjDflt(const CSbvBrkdnDflt& dflt, QString& error)
{
    return DeleteRow(WBProjDflt, KeyOf(dflt), -1, QString(), FormatMsg("Breakdown default \"%s\" already deleted", {dflt.Value}),
                     {"Unable to delete breakdown default \"%s\" (%d)", dflt.Value}, error);
}

// Two of the four key parts are given, so the walk takes every default of the category. The array
// is added to.
void CSbvProjDBMgr::ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts)
{
    Walk(WBProjDflt, 0, {projId, catId}, false, [&] {
        dflts.push_back(ReadProjDflt());
        return true;
    });
}

void CSbvProjDBMgr::ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix,
                                          bool exact, CSbvBrkdnDfltPtrArray& dflts, int most)
{
    const QString upper = prefix.toUpper();
    const QByteArray bytes = prefix.toUtf8();
    int n = 0;
    // Keys hold the first 30 characters only; the whole value decides.
    Walk(WBProjDflt, 0, {projId, catId, CSbvBrkdnDflt(catId, upper, projId).GetDfltKey()}, true, [&] {
        std::unique_ptr<CSbvBrkdnDflt> dflt = ReadProjDflt();
        // The test ignoring case always applies, and exact adds one on the bytes: for the prefix
        // "con", "Concrete" passes without exact and fails with it.
        if (dflt->Value.toUpper().startsWith(upper) && (!exact || dflt->Value.toUtf8().startsWith(bytes))) {
            dflts.push_back(std::move(dflt));
            ++n;
        }
        // Only matches count towards the limit: with most at 2 the walk ends on the second match,
        // however many other rows it passed. Zero or less means no limit.
        return most <= 0 || n < most;
    });
}

// Tells whether the category already holds this whole value, and under which ID. The DfltID in
// dflt is not considered, so a default that is itself stored finds its own row.
int CSbvProjDBMgr::FindProjDfltByValue(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId)
{
    int found = 0;
    Walk(WBProjDflt, 0, {dflt.ProjID, dflt.CatID, dflt.GetDfltKey()}, false, [&] {
        std::unique_ptr<CSbvBrkdnDflt> row = ReadProjDflt();
        if (row->Value.compare(dflt.Value, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
            return true;
        if (dfltId)
            *dfltId = row->DfltID;
        found = 1;
        return false;
    });
    return found;
}
