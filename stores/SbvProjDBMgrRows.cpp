// The steps every operation family of the manager shares: column values, keyed finds, the
// Update and Delete families with their messages, delete-all walks and partial-key walks.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"
#include "stores/VarBytes.h"

#include "data/DBaseCtr.h"
#include "data/DataItr.h"
#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"

#include <QHash>

#include <array>
#include <cstring>
#include <utility>

// Gives the manager's table families one set of row operations: a find sets a table's current row,
// the Cur readers take column values from that row, and the Put writers fill a separate record
// that goes back through Add or Update. A missing column is tolerated: reads yield an empty or
// zero value and writes are skipped. Keyed updates and deletes find the row under a lock, act on
// it, release the lock on success and failure alike, and report the given ID only after success.
// Walk callbacks are handed no row; they read the table's current one through the same readers.
QString CSbvProjDBMgr::CurrentUserId()
{
    QString id;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::UserID, id);
    return id;
}

QString CSbvProjDBMgr::CurText(RProjCol column) const
{
    CRDataFld* field = C(column);
    CRVar v;
    if (!field || !field->GetSource()->GetCurValue(*field, v))
        return {};
    // Converted whatever the stored kind, so number columns can be read as text too. An empty
    // result may mean a missing column, a failed read or an empty value.
    v.ChangeType(CRVar::Text);
    return v.GetStr();
}

double CSbvProjDBMgr::CurNum(RProjCol column) const
{
    CRDataFld* field = C(column);
    CRVar v;
    if (!field || !field->GetSource()->GetCurValue(*field, v))
        return 0.0;
    if (v.GetKind() != CRVar::Number)
        v.ChangeType(CRVar::Number);
    return v.GetDouble();
}

int CSbvProjDBMgr::CurInt(RProjCol column) const { return RTruncToInt(CurNum(column)); }

bool CSbvProjDBMgr::CurFlag(RProjCol column) const
{
    CRDataFld* field = C(column);
    CRVar v;
    if (!field || !field->GetSource()->GetCurValue(*field, v))
        return false;
    return !v.IsZero();
}

QString CSbvProjDBMgr::CurVarText(Table table) const
{
    // The cast is unchecked: the table's source must really be a CRDSrcCtr. The bytes are decoded
    // as UTF-8.
    return QString::fromUtf8(CurVarBytesOf(*static_cast<const CRDSrcCtr*>(T(table))));
}

void CSbvProjDBMgr::PutVar(CRDataRec& record, RProjCol column, const CRVar& value)
{
    if (CRDataFld* field = C(column)) {
        // A text too long for its column is cut by the field; paths are checked before.
        CRErrorSet errors;
        record.SetFieldValue(*field, value, errors);
    }
}

// Switching the mode either way drops a recorded text. The order to keep is SetRefuseCuts(true),
// the Put calls, then TakeCutText before the record is stored, because Put notes a value that does
// not fit but still puts it in the record.
void CSbvProjDBMgr::SetRefuseCuts(bool refuse)
{
    m_refuseCuts = refuse;
    m_cutText.clear();
}

QString CSbvProjDBMgr::TakeCutText()
{
    // Emptying the member re-arms Put, which records a problem only while no earlier one is
    // waiting.
    return std::exchange(m_cutText, QString());
}

void CSbvProjDBMgr::Put(CRDataRec& record, RProjCol column, const QString& text)
{
    if (m_refuseCuts && m_cutText.isEmpty() && !Fits(column, text)) {
        const CRDataFld* field = C(column);
        const QString name = field ? field->GetName() : QString::number(int(column));
        const qsizetype bytes = text.toUtf8().size();
        // Fits accepts a missing column unless the text holds a NUL, so a null field here implies
        // a NUL. Testing it as well keeps the branches below from using a null pointer.
        if (text.contains(QChar(0)) || !field)
            m_cutText = QStringLiteral("the value of \"%1\" holds a NUL character").arg(name);
        else if (bytes == text.size())
            m_cutText = QStringLiteral("the value of \"%1\" is %2 characters long; the project database keeps at most %3")
                            .arg(name)
                            .arg(text.size())
                            .arg(field->GetLength());
        else
            m_cutText = QStringLiteral("the value of \"%1\" is %2 characters (%3 bytes) long; the project database "
                                       "keeps at most %4 bytes")
                            .arg(name)
                            .arg(text.size())
                            .arg(bytes)
                            .arg(field->GetLength());
    }
    CRVar v;
    v.SetStr(text);
    PutVar(record, column, v);
}

void CSbvProjDBMgr::PutNum(CRDataRec& record, RProjCol column, double value)
{
    CRVar v;
    v.SetDouble(value);
    PutVar(record, column, v);
}

void CSbvProjDBMgr::PutFlag(CRDataRec& record, RProjCol column, bool flag)
{
    CRVar v;
    v.SetBool(flag ? 1 : 0);
    PutVar(record, column, v);
}

// Results other than a duplicate or an unreachable server give an empty string, so a caller must
// not take an empty text as proof that the add succeeded.
QString CSbvProjDBMgr::AddFailText(int result, const QString& duplicate)
{
    return result == DataDuplicate ? duplicate : result == DataNoServer ? ServerNotResponding() : QString();
}

bool CSbvProjDBMgr::Fits(RProjCol column, const QString& text) const
{
    const CRDataFld* field = C(column);
    // Length is measured in UTF-8 bytes, not characters: "é" counts as 2. With no such column
    // there is no limit to apply, and only a NUL makes the text unfit.
    return !text.contains(QChar(0)) && (!field || text.toUtf8().size() <= field->GetLength());
}

// Zero means the limit is unknown, because the database is not open or the column is missing; it
// is not a limit of zero bytes.
int CSbvProjDBMgr::ColumnSize(RProjCol column)
{
    const CSbvProjDBMgr* db = Find();
    const CRDataFld* field = db && db->IsOpen() ? db->GetColumn(column) : nullptr;
    return field ? field->GetLength() : 0;
}

int CSbvProjDBMgr::ColumnSize(Table table, const QString& field)
{
    const CSbvProjDBMgr* db = Find();
    const CRDataSrc* source = db && db->IsOpen() ? db->GetTable(table) : nullptr;
    const CRDataFld* column = source ? source->FieldByName(field) : nullptr;
    return column ? column->GetLength() : 0;
}

bool CSbvProjDBMgr::CheckName(RProjCol column, const QString& name, QString* error) const
{
    if (name.contains(QChar(0))) {
        if (error)
            *error = FormatMsg("The name \"%s\" contains a NUL character",
                               {QString(name).replace(QChar(0), QLatin1String("\\0"))});
        return false;
    }
    const CRDataFld* field = C(column);
    if (field && name.toUtf8().size() > field->GetLength()) {
        if (error)
            *error = FormatMsg("The name \"%s...\" is too long: the project database keeps at most %d characters",
                               {name.left(40), field->GetLength()});
        return false;
    }
    return true;
}

// Folds every failure into 0, so a locked row looks the same as a missing one. Use SeekRow with
// SeekFailText where the user has to be told which it was.
int CSbvProjDBMgr::SeekKey(Table table, int index, const QStringList& values, int lock)
{
    return SeekRow(table, index, values, lock) == DataOk ? 1 : 0;
}

QString CSbvProjDBMgr::SeekFailText(int result, const QString& missing)
{
    switch (result) {
    case DataNotFound: return missing;
    // From a find, this result means that another user holds the row, not that its contents
    // differ.
    case DataChanged: return BusyText(missing);
    case DataNoServer: return ServerNotResponding();
    default: return FormatMsg("Unable to read the row (%d)", {result});
    }
}

// Makes the found row current for the Cur readers. With a lock requested, the caller has to call
// Unlock when done; DeleteRow and UpdateRow do so even after a failed find.
int CSbvProjDBMgr::SeekRow(Table table, int index, const QStringList& values, int lock)
{
    CRDataSrc* t = T(table);
    std::unique_ptr<CRDataKey> key = t->NewKey(index);
    const auto& segs = t->GetIndex(index)->Segments();
    CRErrorSet errors;
    // Values fill the index segments in order. Surplus values are ignored, and with fewer values
    // the remaining segments are left as NewKey made them.
    for (int i = 0; i < values.size() && i < int(segs.size()); ++i) {
        CRVar v;
        v.SetStr(values[i]);
        key->SetValue(*segs[size_t(i)].field, v, errors);
    }
    return t->FindEqual(*key, lock ? 1 : 0);
}

std::unique_ptr<CRDataRec> CSbvProjDBMgr::NewClearRec(Table table)
{
    std::unique_ptr<CRDataRec> rec = T(table)->NewRec();
    T(table)->NewRecClear(*rec);
    return rec;
}

void CSbvProjDBMgr::Report(const QString& id)
{
    if (m_stamp)
        m_stamp->Touch(id);
}

// Works on a copy of the current row, so columns that change does not touch keep their values. The
// caller must have positioned the table and handles any locking; the raw result code is returned,
// not 1 or 0.
int CSbvProjDBMgr::RewriteCur(Table table, const std::function<void(CRDataRec&)>& change)
{
    std::unique_ptr<CRDataRec> rec = T(table)->GetCurRec();
    if (!rec)
        return DataNotFound;
    change(*rec);
    return T(table)->Update(*rec, nullptr);
}

// Returns 1 or 0. A negative guidColumn means the table has no GUID to unregister, and a null
// failed.pattern leaves error untouched when the delete itself fails.
int CSbvProjDBMgr::DeleteRow(Table table, const QStringList& key, int guidColumn, const QString& id,
                             const QString& missing, const RDeleteFail& failed, QString& error)
{
    CRDataSrc* t = T(table);
    if (const int found = SeekRow(table, 0, key, 1); found != DataOk) {
        error = SeekFailText(found, missing);
        t->Unlock();
        return 0;
    }
    // Read before the delete, while the row is still current.
    const QString guid = guidColumn >= 0 ? CurText(RProjCol(guidColumn)) : QString();
    const int r = t->DeleteCur();
    if (r != DataOk) {
        // The GUID stays registered while its row is still there.
        if (failed.pattern)
            error = FormatMsg(failed.pattern, QStringList(failed.texts) << QString::number(r));
        t->Unlock();
        return 0;
    }
    DeleteGuid(guid);
    Report(id);
    t->Unlock();
    return 1;
}

// The version is 16 bytes, the row's hash followed by its length. It is empty without a current
// row, and UpdateRow takes an empty version as a request not to compare.
QByteArray CSbvProjDBMgr::CurRowVersion(Table table) const
{
    const auto* t = static_cast<const CRDSrcCtr*>(T(table));
    if (!t->HasCurrent())
        return {};
    // Versions are compared only with others this process took, to see whether a row changed
    // since it was read; one pass of a fast keyed hash and the row's length tell that as well as
    // a digest would, at a small part of its cost per row read.
    const QByteArrayView row = t->CurView();
    const std::array<quint64, 2> digest{quint64(qHashBits(row.data(), size_t(row.size()), 0x9E3779B97F4A7C15ull)),
                                        quint64(row.size())};
    return QByteArray(reinterpret_cast<const char*>(digest.data()), sizeof digest);
}

// Offers two separate checks against overwriting another user's change: version is compared with
// the row just found, and old, when given, is passed on for Update to compare. On success version
// is refreshed, so the caller can save the same object again without reading it anew.
int CSbvProjDBMgr::UpdateRow(Table table, const QStringList& key, const std::function<void(CRDataRec&)>& write,
                             const CRDataRec* old, const QString& id, const RUpdateTexts& texts, QString& error,
                             QByteArray* version)
{
    CRDataSrc* t = T(table);
    if (const int found = SeekRow(table, 0, key, 1); found != DataOk) {
        // A row another user holds locked is there: it is being changed, not deleted.
        error = SeekFailText(found, texts.deleted);
        t->Unlock();
        return 0;
    }
    // Compared under the lock the find took: another user's write in between would be lost.
    if (version && !version->isEmpty() && CurRowVersion(table) != *version) {
        error = texts.changed;
        t->Unlock();
        return 0;
    }
    // Unlike RewriteCur, this starts from a cleared record, so write has to put every column that
    // should hold a value, the key columns included.
    std::unique_ptr<CRDataRec> rec = NewClearRec(table);
    write(*rec);
    // The new version is taken before the unlock, so that it describes this write and not a later
    // one by another user.
    const int r = t->Update(*rec, old);
    if (r == DataOk && version)
        *version = CurRowVersion(table);
    // A compared rewrite that found the row changed keeps no lock, and neither does any other.
    t->Unlock();
    switch (r) {
    case DataOk: Report(id); return 1;
    case DataNotFound: error = texts.deleted; return 0;
    case DataChanged: error = texts.changed; return 0;
    default: break;
    }
    // A general failure pattern takes precedence over the duplicate and server texts. If none of
    // the three cases applies, error stays as the caller passed it.
    if (texts.failed)
        error = FormatMsg(texts.failed, {r});
    else if (r == DataDuplicate)
        error = texts.duplicate;
    else if (r == DataNoServer)
        error = ServerNotResponding();
    return 0;
}

// Returns the number of rows deleted, which can be above zero even when complete is set to false.
// At most two values narrow the search; a third would not limit what is deleted.
int CSbvProjDBMgr::DeleteMatching(Table table, int index, const QStringList& values, int guidColumn, bool prefix,
                                  bool* complete)
{
    CRDataSrc* t = T(table);
    std::unique_ptr<CRDataItrPar> itr = prefix ? std::make_unique<CRDataItrParLen>(*t, index, false)
                                               : std::make_unique<CRDataItrPar>(*t, index, false);
    const QString* second = values.size() > 1 ? &values[1] : nullptr;
    int n = 0;
    bool all = true;
    // The first matching row is found anew after each delete; a row that cannot be deleted
    // would be found again, so the walk ends there.
    while (itr->First(values.value(0), 1, second)) {
        const QString guid = guidColumn >= 0 ? CurText(RProjCol(guidColumn)) : QString();
        if (t->DeleteCur() != DataOk) {
            all = false;
            break;
        }
        DeleteGuid(guid);
        ++n;
    }
    t->Unlock();
    if (complete)
        *complete = all;
    return n;
}

// The key value doubles as the ID to report. It is reported once for the whole batch, and not at
// all if no row was deleted.
int CSbvProjDBMgr::DeleteReported(Table table, int index, const QString& value)
{
    const int n = DeleteMatching(table, index, {value}, -1, false);
    if (n > 0)
        Report(value);
    return n;
}

// Visits rows in turn until visit returns false or no match is left. Up to three values narrow the
// walk, and an empty list searches for an empty first value.
void CSbvProjDBMgr::Walk(Table table, int index, const QStringList& values, bool prefix,
                         const std::function<bool()>& visit, int lock)
{
    CRDataSrc* t = T(table);
    std::unique_ptr<CRDataItrPar> itr = prefix ? std::make_unique<CRDataItrParLen>(*t, index, true)
                                               : std::make_unique<CRDataItrPar>(*t, index, true);
    const QString* second = values.size() > 1 ? &values[1] : nullptr;
    const QString* third = values.size() > 2 ? &values[2] : nullptr;
    for (int found = itr->First(values.value(0), lock, second, third); found; found = itr->Next(lock)) {
        if (!visit())
            break;
    }
    // Without a lock of its own the walk leaves the table's lock state alone, so a lock taken
    // earlier by the caller is not released here.
    if (lock)
        t->Unlock();
}

void CSbvProjDBMgr::WalkTexts(Table table, int index, const QStringList& values, bool prefix, RProjCol column,
                              QStringList& texts)
{
    Walk(table, index, values, prefix, [&] {
        texts.append(CurText(column));
        return true;
    });
}
