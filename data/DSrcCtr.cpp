// Tables of the engine binding: opening members, finds and walks with the session's locks,
// compared rewrites, deletes and positions.
#include "data/DBaseCtr.h"

#include "foundation/ErrorSet.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"
#include "platform/db/DbKey.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The key's bytes in the engine's order, without the spare byte of the key buffer.
QByteArray KeyBytes(const CRDataKey& key)
{
    // The cast is unchecked: the key has to be a CRDKeyCtr whose index is a CRDIdxCtr.
    const auto& k = static_cast<const CRDKeyCtr&>(key);
    return k.Bytes().left(static_cast<const CRDIdxCtr*>(k.GetIndex())->GetKeyLength());
}

}  // namespace

CRDSrcCtr::CRDSrcCtr(CRDBaseCtr* database, int number) : CRDataSrc(database), m_db(database), m_number(number) {}

CRDSrcCtr::~CRDSrcCtr() { CloseMember(); }

const CRDIdxCtr& CRDSrcCtr::Idx(int index) const { return *static_cast<const CRDIdxCtr*>(GetIndex(index)); }

QByteArray CRDSrcCtr::FormKey(int index, const QByteArray& record) const
{
    // An index number out of range, or a table without a definition, gives an empty key instead of
    // an error.
    if (!m_definition || index < 0 || index >= int(m_definition->indexes.size()))
        return {};
    return DbFormKey(m_definition->indexes[size_t(index)], record);
}

const CRDFldCtr* CRDSrcCtr::Own(const CRDataFld& field) const
{
    // Comparing the source first is what makes the cast valid; a field of another table gives
    // null.
    return field.GetSource() == this ? static_cast<const CRDFldCtr*>(&field) : nullptr;
}

int CRDSrcCtr::OpenMember(BOOL create, QString* error)
{
    // Any member already open is closed first, so the current record is lost even when the new
    // opening fails.
    CloseMember();
    m_memberName = QStringLiteral("%1!%2").arg(m_db->GetFilePath(), m_name);
    // This is the code reported when there is no file or no definition and the engine is never
    // asked.
    int err = DbFileMissing;
    if (m_db->GetFile() && m_definition)
        m_member = create ? m_db->GetFile()->CreateMember(*m_definition, &err)
                          : m_db->GetFile()->OpenMember(*m_definition, &err);
    if (!m_member) {
        const int detail = m_db->GetSession() ? m_db->GetSession()->DetailCode() : -1;
        *error = QStringLiteral("CTree error %1 (%2) opening \"%3\"").arg(err).arg(detail).arg(m_memberName);
        return 0;
    }
    // A newly created single-record table gets its one record at once, cleared through the
    // helper's hook. If that fails the member is closed again, so a failed call leaves nothing
    // open.
    if (create && m_singleRecord) {
        std::unique_ptr<CRDataRec> rec = NewRec();
        NewRecClearHooked(*rec);
        const int r = Add(*rec);
        if (r != DataOk) {
            *error = QStringLiteral("CTree error %1 (%2) opening \"%3\"").arg(r).arg(-1).arg(m_memberName);
            CloseMember();
            return 0;
        }
    }
    // The record is made current without a lock. The result is not looked at, so the opening
    // succeeds even if no record is found.
    if (m_singleRecord)
        First(0, 0);
    return 1;
}

void CRDSrcCtr::CloseMember()
{
    // The record buffer keeps its bytes; it is the state that says they no longer count.
    m_member.reset();
    m_hasCurrent = false;
    m_state = NoCurrent;
}

void CRDSrcCtr::Place(const QByteArray& bytes)
{
    // The buffer grows to the longest record met and is reused after that.
    if (m_record.size() < bytes.size())
        m_record.resize(bytes.size());
    std::memcpy(m_record.data(), bytes.constData(), size_t(bytes.size()));
    // The buffer may be longer than the record, so m_curLength, not the buffer's size, tells where
    // the record ends.
    m_curLength = int(bytes.size());
}

void CRDSrcCtr::Fail(int state)
{
    // State and flag change together: m_hasCurrent goes with the Current state, and GetCurValue
    // relies on it.
    m_state = state;
    m_hasCurrent = false;
}

void CRDSrcCtr::Refuse()
{
    // As a failed rewrite or delete: no current record, and no lock kept on the row.
    m_db->SetLockMode(CRDBaseCtr::LockFree);
    Fail(NoCurrent);
}

int CRDSrcCtr::Read(RDbRead op, int index, const QByteArray& key, BOOL lock, bool walk)
{
    Idx(index);
    // An unlocked read first releases the session's locks; a release that failed is the
    // read's answer.
    if (const int released = m_db->SetLocking(lock); released != DataOk) {
        Fail(NoCurrent);
        return released;
    }
    if (!m_member) {
        Fail(NoCurrent);
        return MapCTreeResult(DbFileMissing);
    }
    // Both stores hold a found row whole: it comes in one call, copied once, straight into the
    // record buffer, which keeps the room of the longest record met.
    const int limit = m_variable ? std::numeric_limits<int>::max() : m_fixedLength;
    // The size is noted before the read because the member resizes the buffer to the row it found.
    const qsizetype room = m_record.size();
    const int r = MapCTreeResult(m_member->Read(op, index, key, limit, &m_record, nullptr));
    if (r != DataOk) {
        // A walk that finds nothing ends past the end, except with Prev; failed finds and other
        // errors leave no current record. This steers the next step: after PastEnd, Next answers
        // DataNotFound without reading and Prev starts from Last.
        Fail(walk && r == DataNotFound && op != RDbRead::Prev ? PastEnd : NoCurrent);
        return r;
    }
    // The length must be taken before the buffer is grown back to its old room, or the leftover
    // tail would count as part of the record.
    m_curLength = int(m_record.size());
    if (m_record.size() < room)
        m_record.resize(room);
    m_state = Current;
    m_hasCurrent = true;
    return DataOk;
}

int CRDSrcCtr::Find(RDbRead op, const CRDataKey& key, BOOL lock)
{
    if (key.GetIndex()->GetSource() != this)
        throw std::invalid_argument("key of another table");
    return Read(op, static_cast<const CRDIdxCtr*>(key.GetIndex())->GetNumber(), KeyBytes(key), lock, false);
}

int CRDSrcCtr::FindEqual(const CRDataKey& key, BOOL lock) { return Find(RDbRead::Equal, key, lock); }

int CRDSrcCtr::FindGreaterEq(const CRDataKey& key, BOOL lock) { return Find(RDbRead::GreaterEq, key, lock); }

int CRDSrcCtr::FindGreater(const CRDataKey& key, BOOL lock) { return Find(RDbRead::Greater, key, lock); }

int CRDSrcCtr::First(BOOL lock, int index) { return Read(RDbRead::First, index, {}, lock, true); }

int CRDSrcCtr::Last(BOOL lock, int index) { return Read(RDbRead::Last, index, {}, lock, true); }

int CRDSrcCtr::Next(BOOL lock, int index)
{
    if (m_state == PastEnd)
        return DataNotFound;
    // Without a current record the walk starts at the first row, so Next alone can drive a whole
    // loop.
    if (m_state == NoCurrent)
        return First(lock, index);
    return Read(RDbRead::Next, index, {}, lock, true);
}

int CRDSrcCtr::Prev(BOOL lock, int index)
{
    // Unlike Next, Prev does not start a walk from nothing; only from past the end does it step
    // back to the last row.
    if (m_state == NoCurrent)
        return DataNotFound;
    if (m_state == PastEnd)
        return Last(lock, index);
    return Read(RDbRead::Prev, index, {}, lock, true);
}

int CRDSrcCtr::GoToPercent(double percent, int index)
{
    Idx(index);
    QByteArray key;
    QByteArray bytes;
    // The percentage is rounded to a whole number: 49.6 asks for 50. The key that comes back is
    // not used; the row is read by the call after it.
    int err = m_member ? m_member->KeyAtPercent(index, int(percent + 0.5), &key) : int(DbFileMissing);
    if (err == DbOk)
        err = m_member->ReadAtIndexPosition(index, &bytes);
    // Whatever the engine's error was, the caller sees DataNotFound.
    if (err != DbOk) {
        Fail(NoCurrent);
        return DataNotFound;
    }
    Place(bytes);
    m_state = Current;
    m_hasCurrent = true;
    return DataOk;
}

double CRDSrcCtr::GetPercent(int index)
{
    const CRDIdxCtr& idx = Idx(index);
    if (m_state == NoCurrent || !m_member)
        return 0.0;
    if (m_state == PastEnd)
        return 100.0;
    // An empty index is answered here, which also keeps the division below from dividing by zero.
    const std::int64_t n = m_member->IndexEntries(index);
    if (n <= 0)
        return 0.0;
    const QByteArray key = FormKey(index, m_record.left(m_fixedLength));
    const std::int64_t est = m_member->EstimateKeysBetween(index, QByteArray(idx.GetKeyLength(), '\0'), key);
    // The position is an estimate: 50 keys out of 200 entries give 25.0.
    return double(est) * 100.0 / double(n);
}

std::unique_ptr<CRDataKey> CRDSrcCtr::CloneKey(const CRDataKey& key)
{
    auto k = std::make_unique<CRDKeyCtr>(static_cast<const CRDIdxCtr*>(key.GetIndex()));
    k->Assign(key);
    return k;
}

std::unique_ptr<CRDataKey> CRDSrcCtr::NewKey(int index) { return std::make_unique<CRDKeyCtr>(&Idx(index)); }

CRDataKey& CRDSrcCtr::KeyFromCur(CRDataKey& key)
{
    auto& k = static_cast<CRDKeyCtr&>(key);
    // The key takes over the table's state too. Without a current record its earlier bytes are
    // left in place, so the state has to be looked at before the bytes.
    k.SetState(m_state);
    if (m_state == Current) {
        const qsizetype fixed = std::min<qsizetype>(m_record.size(), m_fixedLength);
        const int index = static_cast<const CRDIdxCtr*>(k.GetIndex())->GetNumber();
        // fromRawData wraps the buffer without copying, so this view holds only while m_record is
        // unchanged. Keys are formed from the fixed part alone.
        k.SetBytes(FormKey(index, QByteArray::fromRawData(m_record.constData(), fixed)));
    }
    return key;
}

std::unique_ptr<CRDataKey> CRDSrcCtr::NewKeyFromCur(int index)
{
    std::unique_ptr<CRDataKey> key = NewKey(index);
    KeyFromCur(*key);
    return key;
}

int CRDSrcCtr::Add(CRDataRec& record, CRErrorSet* refusal) { return Insert(record, refusal, false); }

int CRDSrcCtr::AddToWork(CRDataRec& record, CRErrorSet* refusal)
{
    // Only at a work depth of exactly 1 does the record go through AddToUnit; at other depths this
    // is a plain Add.
    return Insert(record, refusal, m_db->WorkDepth() == 1);
}

int CRDSrcCtr::Insert(CRDataRec& record, CRErrorSet* refusal, bool toWork)
{
    // The helper is asked before the lock mode changes, so a refusal has no lock to give back.
    if (m_helper && AskAdd(record, refusal) != DataOk) {
        Fail(NoCurrent);
        return DataRefused;
    }
    auto& rec = static_cast<CRDRecCtr&>(record);
    m_db->SetLockMode(CRDBaseCtr::LockRecords);
    QByteArray bytes = rec.Bytes();
    // Fixed-length records are brought to size: with a length of 64, 40 bytes get 24 zeros added
    // and 80 bytes lose the last 16.
    if (!m_variable) {
        bytes = bytes.left(m_fixedLength);
        bytes.resize(m_fixedLength, '\0');
    }
    int r = !m_member ? MapCTreeResult(DbFileMissing)
                      : MapCTreeResult(toWork ? m_member->AddToUnit(bytes) : m_member->Add(bytes));
    if (r == DataOk) {
        Place(bytes);
        m_state = Current;
        m_hasCurrent = true;
        // The caller's record gets the key of index 0 for the bytes as written, so it can be found
        // again later.
        if (auto* key = static_cast<CRDKeyCtr*>(rec.GetKey()))
            key->SetBytes(FormKey(0, bytes.left(m_fixedLength)));
    } else {
        Fail(NoCurrent);
    }
    // The mode is set back after success and failure alike, and its result does not change the
    // answer.
    m_db->SetLockMode(CRDBaseCtr::LockWait);
    return r;
}

QByteArray CRDSrcCtr::KeyOfText(int index, const QString& text)
{
    std::unique_ptr<CRDataKey> key = NewKey(index);
    CRVar v;
    v.SetStr(text);
    CRErrorSet errors;
    // Only the first segment of the key is filled from the text, and conversion errors are dropped
    // with the local set. The index must have at least one segment.
    key->SetValue(*Idx(index).Segments().front().field, v, errors);
    return KeyBytes(*key);
}

int CRDSrcCtr::TakeNumber(int index, const QString& keyText, const CRDataFld& field, int count,
                          std::int64_t* number)
{
    const CRDFldCtr* f = Own(field);
    // The current record is given up before anything is checked, so the caller has to find its row
    // again after success too.
    Fail(NoCurrent);
    if (!m_member || !f)
        return MapCTreeResult(DbBadDefinition);
    return MapCTreeResult(
        m_member->TakeNumber(index, KeyOfText(index, keyText), f->GetOffset(), f->StoredSize(), count, number));
}

int CRDSrcCtr::HoldForWork(int index, const QString& keyText)
{
    Fail(NoCurrent);
    if (!m_member)
        return MapCTreeResult(DbFileMissing);
    return MapCTreeResult(m_member->HoldShared(index, KeyOfText(index, keyText)));
}

int CRDSrcCtr::HoldForWorkToEnd(int index, const QString& keyText)
{
    // Only at a work depth of exactly 1 is the hold taken through HoldSharedToUnit; otherwise this
    // is the same as HoldForWork.
    if (m_db->WorkDepth() != 1)
        return HoldForWork(index, keyText);
    Fail(NoCurrent);
    if (!m_member)
        return MapCTreeResult(DbFileMissing);
    return MapCTreeResult(m_member->HoldSharedToUnit(index, KeyOfText(index, keyText)));
}

std::int64_t CRDSrcCtr::RecordCount()
{
    const std::int64_t n = m_member ? m_member->RecordCount() : 0;
    // A negative count from the engine is reported as no records.
    return n < 0 ? 0 : n;
}

std::unique_ptr<CRDataRec> CRDSrcCtr::NewRec()
{
    auto rec = std::make_unique<CRDRecCtr>(this);
    // The joined table builds its own record the same way, so a chain of joins is followed to its
    // end and must not form a circle.
    if (m_joined)
        rec->SetJoined(m_joined->NewRec());
    return rec;
}

int CRDSrcCtr::ReFind(const CRDataKey* key, BOOL lock)
{
    // Without a key the row is sought by index 0, with a key formed from the buffer. That must
    // happen before the read, which overwrites the buffer.
    const QByteArray bytes = key ? KeyBytes(*key) : FormKey(0, m_record.left(m_fixedLength));
    const int index = key ? static_cast<const CRDIdxCtr*>(key->GetIndex())->GetNumber() : 0;
    const int r = Read(RDbRead::Equal, index, bytes, lock, false);
    if (r != DataOk) {
        // A locking read that failed may have left the session in lock mode, so it is released
        // here; callers can return at once.
        if (lock)
            m_db->SetLockMode(CRDBaseCtr::LockFree);
        Fail(NoCurrent);
        return r;
    }
    return DataOk;
}

int CRDSrcCtr::DeleteCur(CRErrorSet* refusal)
{
    if (m_state != Current) {
        Fail(NoCurrent);
        return DataNotFound;
    }
    if (m_helper && AskDelete(*GetCurRec(), refusal) != DataOk) {
        Refuse();
        return DataRefused;
    }
    // The row is read again with a lock before it is deleted, so a row that has gone meanwhile
    // ends in an error and not in a delete.
    int r = ReFind(nullptr, 1);
    if (r == DataOk) {
        r = MapCTreeResult(m_member->DeleteCurrent());
        const int released = m_db->SetLockMode(CRDBaseCtr::LockFree);
        // A failed release is reported only when the delete itself worked; otherwise the delete's
        // error is kept.
        if (r == DataOk)
            r = released;
    }
    // No record is current after a delete, so a following Next starts again at the first row.
    Fail(NoCurrent);
    return r;
}

bool CRDSrcCtr::GetCurRec(CRDataRec& record)
{
    if (m_state != Current)
        return false;
    // The copy stops at m_curLength, which keeps leftovers of a longer earlier record out.
    static_cast<CRDRecCtr&>(record).SetBytes(m_record.left(m_curLength));
    return true;
}

int CRDSrcCtr::Update(const CRDataRec& record, const CRDataRec* old, CRErrorSet* refusal)
{
    if (m_helper && AskUpdate(record, refusal) != DataOk) {
        Refuse();
        return DataRefused;
    }
    const auto& rec = static_cast<const CRDRecCtr&>(record);
    // With an old record, its row is read again under lock and compared byte for byte, so a change
    // made by another user is not overwritten. Without one, the member's current row is rewritten
    // uncompared.
    if (old) {
        // On failure ReFind has already released the lock and dropped the current record.
        int r = ReFind(old->GetKey(), 1);
        if (r != DataOk)
            return r;
        const QByteArray before = static_cast<const CRDRecCtr*>(old)->Bytes();
        if (before != m_record.left(m_curLength)) {
            // The row another user changed stays current, but no lock is kept on it.
            m_db->SetLockMode(CRDBaseCtr::LockFree);
            return DataChanged;
        }
    }
    QByteArray bytes = rec.Bytes();
    if (!m_variable) {
        bytes = bytes.left(m_fixedLength);
        bytes.resize(m_fixedLength, '\0');
    }
    int r = m_member ? MapCTreeResult(m_member->RewriteCurrent(bytes)) : MapCTreeResult(DbFileMissing);
    if (r == DataOk) {
        // The buffer follows the rewrite, so reads of the current record show the new values.
        Place(bytes);
    } else {
        Fail(NoCurrent);
    }
    const int released = m_db->SetLockMode(CRDBaseCtr::LockFree);
    // A failed release turns a successful rewrite into an error, although the engine has accepted
    // the new bytes; the current record is dropped with it.
    if (r == DataOk && released != DataOk) {
        Fail(NoCurrent);
        r = released;
    }
    return r;
}

void CRDSrcCtr::WriteCurRec(CRStrmOut& out)
{
    CRDataSrc::WriteCurRec(out);
    // Only bytes beyond the fixed part are written as VarData, up to the first zero byte or the
    // record's end.
    if (m_variable && m_state == Current && m_curLength > m_fixedLength) {
        const char* var = m_record.constData() + m_fixedLength;
        const qsizetype n = qsizetype(::strnlen(var, size_t(m_curLength - m_fixedLength)));
        out.WriteStr(QStringLiteral("VarData"), QString::fromUtf8(var, n));
    }
}

int CRDSrcCtr::Unlock() { return m_db->SetLockMode(CRDBaseCtr::LockFree); }

CRDataFld* CRDSrcCtr::FieldByName(const QString& name, int* index) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Names are compared without regard to case, and the first match in column order wins.
        if (m_fields[i]->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = int(i);
            return m_fields[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

CRDataFld* CRDSrcCtr::FieldAt(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)].get() : nullptr;
}

int CRDSrcCtr::GetCurValue(const CRDataFld& field, CRVar& value)
{
    const CRDFldCtr* f = Own(field);
    // A field of another table or a missing current record gives 0 and leaves value untouched.
    if (!f || !m_hasCurrent)
        return 0;
    f->DecodeValue(m_record.constData() + f->GetOffset(), value);
    return 1;
}
