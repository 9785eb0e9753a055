// What the abstract data layer implements itself: lookups along the join chain, table dumps,
// display texts and key comparison by values.
#include "data/DataLayer.h"

#include "foundation/ErrorSet.h"
#include "data/LkupLst.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"

#include <stdexcept>

// Implements the parts of the data layer that need no engine calls of their own. Tables and
// records can each be chained to a joined one, and lookups by field walk that chain until they
// reach the table that owns the field, then ask it for the value. Dumps, display texts and key
// comparison are built on these lookups and on the virtual finds and walks that the engine binding
// supplies. A table also keeps at most one helper, and the code here keeps the pointers between
// the two in step.
CRDataBase::CRDataBase() = default;

CRDataBase::~CRDataBase() = default;

// When nothing has this name the result is null and *number becomes -1, so a caller may test
// either one.
CRDataSrc* CRDataBase::GetSource(const QString& name, int* number) const
{
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i]->GetName() == name) {
            if (number)
                *number = int(i);
            return m_tables[i].get();
        }
    }
    if (number)
        *number = -1;
    return nullptr;
}

CRDataSrc* CRDataBase::GetSourceAt(int number) const
{
    return number >= 0 && number < int(m_tables.size()) ? m_tables[size_t(number)].get() : nullptr;
}

CRLkupLst* CRDataBase::GetListAt(int i) const
{
    return i >= 0 && i < int(m_lists.size()) ? m_lists[size_t(i)].get() : nullptr;
}

void CRDataBase::SetHelperFactory(std::unique_ptr<CRDHelperFactory> factory)
{
    m_helperFactory = std::move(factory);
}

CRDataIdx::~CRDataIdx() = default;

// Fields are compared by address, so the field object must be the one the index's own segments
// point to.
int CRDataIdx::SegmentOf(const CRDataFld& field) const
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i].field == &field)
            return int(i);
    }
    return -1;
}

CRDataFld::~CRDataFld() = default;

void CRDataFld::WriteValue(CRStrmOut& out) const
{
    CRVar v;
    // A field without a table, or whose table gives no value, adds no property to the output at
    // all.
    if (!m_source || !m_source->GetFieldValue(*this, v))
        return;
    switch (v.GetKind()) {
    case CRVar::Flag: out.WriteBool(m_name, v.GetDate() != 0); break;
    case CRVar::Number: out.WriteDouble(m_name, v.GetDouble(), GetDecimals()); break;
    case CRVar::Text: out.WriteStr(m_name, v.GetStr()); break;
    case CRVar::Date: out.WriteStr(m_name, QString::number(v.GetDate())); break;
    case CRVar::DateTime:
        out.WriteStr(m_name, QStringLiteral("%1-%2").arg(v.GetDate()).arg(v.GetTime()));
        break;
    case CRVar::Time: out.WriteStr(m_name, QString::number(v.GetTime())); break;
    default: break;
    }
}

// An empty value counts as no value: the result is 0 and text keeps what the caller had in it.
int CRDataFld::GetText(QString& text, const CRDataRec* record) const
{
    CRVar v;
    const int got = record ? record->GetFieldValue(*this, v)
                           : (m_source ? m_source->GetFieldValue(*this, v) : 0);
    if (!got || v.GetKind() == CRVar::Empty)
        return 0;
    v.ChangeType(CRVar::Text);
    text = v.GetStr();
    return 1;
}

CRDataKey::~CRDataKey() = default;

int CRDataKey::Compare(const CRDataKey& other) const
{
    const bool set = m_state == 1;
    const bool otherSet = other.m_state == 1;
    // Two unset keys are equal, and a set key is greater than an unset one whatever it holds.
    if (!set || !otherSet)
        return set == otherSet ? 0 : (set ? 1 : -1);
    for (const CRDataIFld& seg : m_index->Segments()) {
        CRVar a;
        CRVar b;
        GetValue(*seg.field, a);
        other.GetValue(*seg.field, b);
        const int c = a.Compare(b);
        // CRVar::Compare answers 1 for equal and 0 for less, hence the mapping to -1 and 1. A
        // descending segment turns the sign: 5 against 7 gives c = 0 and r = -1, and the result is
        // 1.
        if (c != 1) {
            const int r = c == 0 ? -1 : 1;
            return seg.ascending ? r : -r;
        }
    }
    return 0;
}

CRDataRec::CRDataRec(CRDataSrc* source) : m_source(source) {}

CRDataRec::~CRDataRec() = default;

void CRDataRec::SetVarText(const QString& text)
{
    // The zero byte counts in the record's length: "ab" is stored as 3 bytes and an empty text as
    // 1.
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    SetVarData(bytes);
}

int CRDataRec::GetFieldValue(const CRDataFld& field, CRVar& value) const
{
    // The first record in the chain that belongs to the field's table answers, even if its answer
    // is that there is no value.
    for (const CRDataRec* r = this; r; r = r->m_joined.get()) {
        if (r->m_source == field.GetSource())
            return r->GetValue(field, value);
    }
    return 0;
}

int CRDataRec::SetFieldValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors)
{
    for (CRDataRec* r = this; r; r = r->m_joined.get()) {
        if (r->m_source == field.GetSource())
            return r->SetValue(field, value, errors);
    }
    return 1;
}

void CRDataRec::SetJoined(std::unique_ptr<CRDataRec> joined)
{
    m_joined = std::move(joined);
    // The joined record points back to this one without owning it; ownership runs only down the
    // chain.
    if (m_joined)
        m_joined->m_owner = this;
}

CRDataSrc::CRDataSrc(CRDataBase* database) : m_database(database) {}

CRDataSrc::~CRDataSrc()
{
    // A helper that outlives its table forgets it; an owned one is deleted with the table.
    if (m_helper && m_helper != m_ownedHelper.get())
        m_helper->m_source = nullptr;
    // Cleared before the owned helper is deleted, so the table no longer names a helper whose
    // destructor is running.
    m_helper = nullptr;
    m_ownedHelper.reset();
}

// Recursive along the joined tables. GetFieldAt numbers the fields in the same order, own fields
// first.
int CRDataSrc::FieldCount() const { return OwnFieldCount() + (m_joined ? m_joined->FieldCount() : 0); }

std::unique_ptr<CRDataRec> CRDataSrc::GetCurRec()
{
    std::unique_ptr<CRDataRec> rec = NewRec();
    if (!GetCurRec(*rec))
        return nullptr;
    return rec;
}

void CRDataSrc::NewRecClear(CRDataRec& record) { record.Clear(); }

// Walks index 0 without locks, which moves the table's current record; a caller that needs its
// position must find it again.
void CRDataSrc::WriteToStream(CRStrmOut& out)
{
    out.BeginObject(QStringLiteral("RDataSrc"));
    out.WriteStr(QStringLiteral("Name"), m_name);
    for (int r = First(0, 0); r == DataOk; r = Next(0, 0)) {
        out.BeginObject(QStringLiteral("Rec"));
        WriteCurRec(out);
        out.EndObject();
    }
    out.EndObject();
}

void CRDataSrc::WriteCurRec(CRStrmOut& out)
{
    // The count includes the joined tables, so their fields are written into the same object after
    // the table's own.
    const int n = FieldCount();
    for (int i = 0; i < n; ++i) {
        if (const CRDataFld* f = GetFieldAt(i))
            f->WriteValue(out);
    }
}

int CRDataSrc::FormatField(const CRDataFld& field, QString& text, const QString* format)
{
    CRVar v;
    if (!GetFieldValue(field, v))
        return 0;
    return field.Format(v, text, format);
}

CRDataFld* CRDataSrc::FindField(const QString& name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A prefix is only looked at when this table has a name. For "Orders.Id", a table called
    // "orders" looks up "Id" among its own fields and goes no further; another table passes the
    // full name along the chain.
    if (dot > 0 && !m_name.isEmpty()) {
        if (QStringView(name).left(dot).compare(m_name, Qt::CaseInsensitive) == 0)
            return FieldByName(name.mid(dot + 1));
        return m_joined ? m_joined->FindField(name) : nullptr;
    }
    if (CRDataFld* f = FieldByName(name))
        return f;
    return m_joined ? m_joined->FindField(name) : nullptr;
}

CRDataFld* CRDataSrc::GetFieldAt(int position) const
{
    if (position < 0)
        return nullptr;
    const int own = OwnFieldCount();
    if (position < own)
        return FieldAt(position);
    // The position is made relative to the joined table: with 5 own fields, position 7 asks it for
    // position 2.
    return m_joined ? m_joined->GetFieldAt(position - own) : nullptr;
}

int CRDataSrc::GetFieldValue(const CRDataFld& field, CRVar& value)
{
    for (CRDataSrc* s = this; s; s = s->m_joined) {
        if (s == field.GetSource())
            return s->GetCurValue(field, value);
    }
    return 0;
}

// Only the first segment gets a value; any further segments stay as NewKey made them.
int CRDataSrc::FindByKeyText(int index, const QString& text, BOOL lock)
{
    std::unique_ptr<CRDataKey> key = NewKey(index);
    const auto& segs = GetIndex(index)->Segments();
    if (segs.empty())
        throw std::invalid_argument("index without segments");
    CRVar v;
    v.SetStr(text);
    CRErrorSet errors;
    key->SetValue(*segs.front().field, v, errors);
    return FindEqual(*key, lock);
}

// The helper sees the record after clearing, so what it fills in is kept.
void CRDataSrc::NewRecClearHooked(CRDataRec& record)
{
    NewRecClear(record);
    if (m_helper)
        m_helper->NewRecord(record);
}

CRDataIdx* CRDataSrc::GetIndex(int index) const
{
    if (index < 0 || index >= int(m_indexes.size()))
        throw std::invalid_argument("no such index");
    return m_indexes[size_t(index)].get();
}

void CRDataSrc::SetHelper(std::unique_ptr<CRDHelper> helper)
{
    // The plain pointer is taken first because the move empties the unique_ptr.
    CRDHelper* given = helper.get();
    UseHelper(std::move(helper), given);
}

// Sets three things together: the helper in use, its ownership and its pointer back to the table.
// A null helper leaves the table without one.
void CRDataSrc::UseHelper(std::unique_ptr<CRDHelper> owned, CRDHelper* helper)
{
    // A helper that moves from another table leaves it; one that table owned is handed on.
    if (helper && helper->m_source && helper->m_source != this) {
        CRDataSrc* other = helper->m_source;
        // Ownership is released rather than reset, so the helper survives the change of table and
        // this table becomes its owner.
        if (other->m_ownedHelper.get() == helper)
            owned.reset(other->m_ownedHelper.release());
        other->m_helper = nullptr;
    }
    // The helper is already in use here, so at most its ownership changes. Going on would treat it
    // as the replaced one and clear its table pointer.
    if (helper && helper == m_helper) {
        if (owned)
            m_ownedHelper = std::move(owned);
        return;
    }
    CRDHelper* previous = m_helper;
    // Holds the old owned helper until the function returns, by which time m_helper names the new
    // one.
    std::unique_ptr<CRDHelper> replaced = std::move(m_ownedHelper);
    m_ownedHelper = std::move(owned);
    m_helper = helper;
    if (helper)
        helper->m_source = this;
    // Only a helper that its maker still keeps needs to be told; an owned one is about to be
    // deleted.
    if (previous && previous != replaced.get())
        previous->m_source = nullptr;
    // A replaced owned helper is deleted here, after the table stopped using it.
}
