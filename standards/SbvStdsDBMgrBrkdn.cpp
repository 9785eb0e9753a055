// Work-breakdown category rows (WBStdsCat) and default rows (WBStdsDflt) of the standards.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataItr.h"
#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "foundation/Var.h"
#include "data/fields/FieldBind.h"
#include "platform/db/DbEngine.h"

namespace {

// The text of a record's field, empty when it has none.
QString RecText(const CRDataRec& rec, const CRDataFld* field)
{
    // A missing field or a failed read both give an empty string. The value is turned into text
    // first, so GetStr also serves fields of another type.
    CRVar v;
    if (!field || !rec.GetFieldValue(*field, v))
        return {};
    v.ChangeType(CRVar::Text);
    return v.GetStr();
}

}  // namespace

bool CSbvStdsDBMgr::SeekBrkdnCat(const QString& id, BOOL lock) { return SeekKey(WBStdsCat, id, lock); }

// The seek runs while the arguments are evaluated, so the table already stands on the row, locked
// if asked, when FoundRec gets the result.
std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FindBrkdnCat(const QString& id, BOOL lock)
{
    return FoundRec(WBStdsCat, SeekBrkdnCat(id, lock));
}

// Returns no status: a failed Open leaves cats empty, just as a table without rows does.
void CSbvStdsDBMgr::ListBrkdnCats(CSbvBrkdnCatPtrArray& cats)
{
    DeleteBrkdnCats(cats);
    if (!Open())
        return;
    CRDataSrc* t = m_tables[WBStdsCat];
    for (int r = t->First(FALSE, 0); r == DataOk; r = t->Next(FALSE, 0))
        cats.push_back(ReadBrkdnCatRow(m_catFlds));
}

bool CSbvStdsDBMgr::AddBrkdnCat(const CSbvBrkdnCat& cat, QString& message)
{
    if (!Writable(WBStdsCat, &message) || !Open())
        return false;
    std::unique_ptr<CRDataRec> rec = NewClearRec(WBStdsCat);
    // A new category starts its default counter at 0. NextBrkdnDfltId adds one before handing a
    // number out, so the first default gets ID 1.
    const QString first = QStringLiteral("0");
    WriteBrkdnCatRow(cat, *rec, &first, m_catFlds);
    const int r = m_tables[WBStdsCat]->Add(*rec);
    if (r == DataOk)
        return true;
    message = AddFailText(r, StdsFmt("A breakdopwn category with ID \"%s\" already exists", cat.ID),
                          StdsFmt("Unable to add breakdown category \"%s\"", cat.ID));
    return false;
}

bool CSbvStdsDBMgr::UpdateBrkdnCat(const CSbvBrkdnCat& cat, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {StdsFmt("A breakdopwn category with ID \"%s\" already exists", cat.ID),
                                QStringLiteral("Breakdopwn category has been deleted by another user"),
                                QStringLiteral("Breakdopwn category has been changed by another user")};
    // The stored row is the base of the rewrite, so its default counter stays.
    return UpdateRow(
        WBStdsCat, [&] { return SeekBrkdnCat(cat.ID, TRUE); },
        [&](CRDataRec& rec) { WriteBrkdnCatRow(cat, rec, nullptr, m_catFlds); }, earlier, texts, message);
}

bool CSbvStdsDBMgr::DeleteBrkdnCat(const QString& id, QString& message)
{
    return DeleteRow(WBStdsCat, id, QStringLiteral("Breakdown category \"%s\" already deleted"),
                     QStringLiteral("Unable to delete breakdown category \"%s\" (%d)"), message);
}

// Draws the next default number from the counter kept in the category row. The row is locked by
// the seek and released only after the rewrite, so two users can't read the same count. id is
// written only when the update succeeded; callers pass it in empty and test it afterwards.
void CSbvStdsDBMgr::NextBrkdnDfltId(const QString& catId, QString& id)
{
    if (!Writable(WBStdsCat, nullptr))
        return;
    if (!SeekBrkdnCat(catId, TRUE)) {
        // The seek also fails when the database could not be opened, so the table is touched only
        // if there is a database.
        if (m_database)
            m_tables[WBStdsCat]->Unlock();
        return;
    }
    CRDataSrc* t = m_tables[WBStdsCat];
    std::unique_ptr<CRDataRec> rec = t->GetCurRec();
    // The counter is read from the row the seek made current, then raised: a stored 4 is rewritten
    // as 5, and 5 is the ID given out.
    const QString next = QString::number(RAtoL(ReadFieldText(m_catFlds.Fields[1]).toLatin1().constData()) + 1);
    CRErrorSet errors;
    WriteFieldText(m_catFlds.Fields[1], *rec, next, errors);
    const int r = t->Update(*rec, nullptr);
    t->Unlock();
    if (r == DataOk)
        id = next;
}

// Removes the defaults of one category and returns a status instead of a message. A category
// without defaults gives DataOk, since the loop body never runs. If a delete fails, the rows
// removed before it stay removed.
int CSbvStdsDBMgr::DeleteBrkdnDflts(const QString& catId)
{
    // A refused write is reported as the engine's DbLocked code, shifted by DataEngineBase into
    // the range of the data layer's statuses.
    if (!Writable(WBStdsDflt, nullptr))
        return int(DataEngineBase) + int(DbLocked);
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[WBStdsDflt];
    CRDataItrPar itr(*t, 0, false);
    int r = DataOk;
    // The first default of the category is found anew after each delete; one that cannot be
    // deleted would be found again, so the walk ends there.
    while (r == DataOk && itr.First(catId, TRUE))
        r = t->DeleteCur();
    t->Unlock();
    return r;
}

// Takes the ID from the category's counter, so any DfltID the caller had set is replaced. The
// counter is raised before the row is added: if the add fails, that number is skipped and dflt
// keeps it.
bool CSbvStdsDBMgr::AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& message)
{
    if (!Writable(WBStdsDflt, &message) || !Open())
        return false;
    // A category that is gone gives no ID: its default would be an orphan row.
    QString id;
    NextBrkdnDfltId(dflt.CatID, id);
    if (id.isEmpty()) {
        message = QStringLiteral("Breakdown category has been deleted by another user");
        return false;
    }
    dflt.DfltID = id;
    std::unique_ptr<CRDataRec> rec = NewClearRec(WBStdsDflt);
    WriteBrkdnDfltRow(dflt, *rec, m_dfltFlds);
    const int r = m_tables[WBStdsDflt]->Add(*rec);
    if (r == DataOk)
        return true;
    message = AddFailText(r, StdsFmt("Breakdown default \"%s\" already exists", dflt.Value),
                          StdsFmt("Unable to add breakdown default \"%s\"", dflt.Value));
    return false;
}

// Tells whether the category already holds this value, and under which ID. The key narrows the
// walk, but values that differ only after their 30th character share one, so the full Value
// decides. With caseSensitive false, "Steel" matches "STEEL".
bool CSbvStdsDBMgr::FindBrkdnDfltByKey(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId)
{
    if (!Open())
        return false;
    CRDataItrPar itr(*m_tables[WBStdsDflt], 0, true);
    const QString key = dflt.GetDfltKey();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int found = itr.First(dflt.CatID, FALSE, &key); found; found = itr.Next(FALSE)) {
        const std::unique_ptr<CSbvBrkdnDflt> row = ReadBrkdnDfltRow(m_dfltFlds);
        if (row->Value.compare(dflt.Value, cs) == 0) {
            if (dfltId)
                *dfltId = row->DfltID;
            return true;
        }
    }
    return false;
}

// Rows are added behind what dflts already holds; unlike ListBrkdnCats, this does not empty the
// array first.
void CSbvStdsDBMgr::ListBrkdnDflts(const QString& catId, CSbvBrkdnDfltPtrArray& dflts)
{
    if (!Open())
        return;
    CRDataItrPar itr(*m_tables[WBStdsDflt], 0, true);
    for (int found = itr.First(catId, FALSE); found; found = itr.Next(FALSE))
        dflts.push_back(ReadBrkdnDfltRow(m_dfltFlds));
}

// Appends the defaults whose value begins with prefix, ignoring case, or matching case too when
// exact is set. A max of zero or less means no limit.
void CSbvStdsDBMgr::ListBrkdnDfltsByPrefix(const QString& catId, const QString& prefix, bool exact,
                                           CSbvBrkdnDfltPtrArray& dflts, int max)
{
    if (!Open())
        return;
    CRDataItrParLen itr(*m_tables[WBStdsDflt], 0, true);
    // Keys hold the first 30 characters only; a longer prefix is matched on those, then on
    // the whole value.
    const QString keyPrefix = prefix.toUpper().left(30);
    const QByteArray bytes = prefix.toUtf8();
    int kept = 0;
    // Only kept rows count towards max; rows skipped by the tests below don't use it up.
    for (int found = itr.First(catId, FALSE, &keyPrefix); found && (max <= 0 || kept < max); found = itr.Next(FALSE)) {
        std::unique_ptr<CSbvBrkdnDflt> row = ReadBrkdnDfltRow(m_dfltFlds);
        if (!row->Value.toUpper().startsWith(prefix.toUpper()))
            continue;
        // Comparing the UTF-8 bytes makes the test case-sensitive: "con" finds "Concrete" without
        // exact, but not with it.
        if (exact && !row->Value.toUtf8().startsWith(bytes))
            continue;
        dflts.push_back(std::move(row));
        ++kept;
    }
}

bool CSbvStdsDBMgr::SeekBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock)
{
    const QString key = dflt.GetDfltKey();
    return SeekDfltRow(dflt.CatID, &key, dflt.DfltID, lock);
}

// Makes one default row current, in either of two ways. With dfltKey the full key is built and
// found directly; without it the category's rows are walked until the ID matches, for callers that
// can't rely on the key text.
bool CSbvStdsDBMgr::SeekDfltRow(const QString& catId, const QString* dfltKey, const QString& dfltId, BOOL lock)
{
    if (!Open())
        return false;
    CRDataSrc* t = m_tables[WBStdsDflt];
    if (dfltKey) {
        std::unique_ptr<CRDataKey> key = t->NewKey(0);
        CRErrorSet errors;
        const QString values[3] = {catId, dfltId, *dfltKey};
        // The values stand in the same order as the first three bound fields: category, ID, key
        // text.
        for (int i = 0; i < 3; ++i) {
            CRVar v;
            v.SetStr(values[i]);
            key->SetValue(*m_dfltFlds.Fields[i], v, errors);
        }
        return t->FindEqual(*key, lock) == DataOk;
    }
    CRDataItrPar itr(*t, 0, true);
    for (int found = itr.First(catId, FALSE); found; found = itr.Next(FALSE)) {
        // The walk itself takes no locks. When one is wanted, the row just found is sought again
        // by its own key with locking on, which fails if the row has gone in the meantime.
        if (ReadFieldText(m_dfltFlds.Fields[1]) == dfltId)
            return !lock || t->FindEqual(*t->NewKeyFromCur(0), TRUE) == DataOk;
    }
    return false;
}

std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FindBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock)
{
    return FoundRec(WBStdsDflt, SeekBrkdnDflt(dflt, lock));
}

bool CSbvStdsDBMgr::UpdateBrkdnDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {QString(), QStringLiteral("Breakdown default has been deleted by another user"),
                                QStringLiteral("Breakdown default has been changed by another user")};
    // The key text is part of the row's key, and an edit may change it. The old row is therefore
    // sought by the key fields stored in earlier, not by those of dflt; without earlier, category
    // and ID alone must find it.
    auto seek = [&] {
        if (!earlier)
            return SeekDfltRow(dflt.CatID, nullptr, dflt.DfltID, TRUE);
        const QString key = RecText(*earlier, m_dfltFlds.Fields[2]);
        return SeekDfltRow(RecText(*earlier, m_dfltFlds.Fields[0]), &key, RecText(*earlier, m_dfltFlds.Fields[1]), TRUE);
    };
    return UpdateRow(
        WBStdsDflt, seek, [&](CRDataRec& rec) { WriteBrkdnDfltRow(dflt, rec, m_dfltFlds); }, earlier, texts, message);
}

bool CSbvStdsDBMgr::EditBrkdnDflt(const CSbvBrkdnDflt& dflt, QString& message)
{
    if (!Writable(WBStdsDflt, &message))
        return false;
    // This seek uses the key text of dflt, so it finds the row only while that text still equals
    // the stored one. The record found then serves as the earlier state for the update.
    const std::unique_ptr<CRDataRec> earlier = FindBrkdnDflt(dflt, TRUE);
    if (!earlier) {
        message = QStringLiteral("Breakdown defalut has be deleted by another user");
        return false;
    }
    return UpdateBrkdnDflt(dflt, earlier.get(), message);
}

bool CSbvStdsDBMgr::DeleteBrkdnDflt(const CSbvBrkdnDflt& dflt, QString& message)
{
    if (!Writable(WBStdsDflt, &message) || !Open())
        return false;
    CRDataSrc* t = m_tables[WBStdsDflt];
    // Sought by category and ID only, so the row is found even if dflt carries an edited value.
    if (!SeekDfltRow(dflt.CatID, nullptr, dflt.DfltID, TRUE)) {
        t->Unlock();
        message = StdsFmt("Breakdown default \"%s\" already deleted", dflt.Value);
        return false;
    }
    // The status is kept in r before the unlock, so the lock is released on success and failure
    // alike and the message can still show the code.
    const int r = t->DeleteCur();
    t->Unlock();
    if (r != DataOk) {
        message = StdsFmt("Unable to delete breakdown default \"%s\" (%d)", dflt.Value, r);
        return false;
    }
    return true;
}
