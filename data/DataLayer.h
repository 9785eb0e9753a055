// The data layer's object model: database, table (data source), field, index, key and record
// buffer. Every user of the two databases holds them through these classes; the engine
// binding (DBaseCtr.h) is the one implementation.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CRVar;
class CRErrorSet;
class CRStrmOut;
class CRLkupLst;
class CRDataBase;
class CRDataSrc;
class CRDataFld;
class CRDataIdx;
class CRDataKey;
class CRDataRec;

// Result codes of every write, find and walk.
enum RDataResult : int {
    DataOk = 0,
    DataDuplicate = 1,
    DataNotFound = 2,     // not found, or deleted by another user meanwhile
    DataChanged = 3,      // changed by another user since it was read
    DataRefused = 4,      // a hook of the table's helper refused it
    DataNoServer = 5,     // shown as "Server not responding"
    DataEngineBase = 1000 // plus the engine's own error number
};

// Variant kinds of field values (CRDataFld::GetVarType).
enum RDataVarType : int { DataVarFlag = 1, DataVarDate = 2, DataVarDateTime = 3, DataVarNumber = 4,
                          DataVarText = 5, DataVarTime = 6 };

// A table's helper: hooks its writes ask before they act. Each asked hook answers 1 to allow;
// any other answer refuses, the operation then fails with DataRefused (the table's failure
// state, nothing written) and the hook's reasons are in errors. Tables without a helper ask
// nothing. Attached by the database's helper factory while the schema is read.
class CRDHelper {
public:
    CRDHelper() = default;
    // Attaches to the table when one is given (Attach).
    explicit CRDHelper(CRDataSrc* source);
    // Leaves the table it is attached to without a helper.
    virtual ~CRDHelper();
    CRDHelper(const CRDHelper&) = delete;
    CRDHelper& operator=(const CRDHelper&) = delete;

    // Becomes the table's helper (null: nothing). The maker keeps the helper, which leaves the
    // table when it goes; a helper the table owned before is deleted. A helper that another
    // table owned moves with its ownership.
    void Attach(CRDataSrc* source);
    // Asked by CRDataRec::SetValue when the value does not convert to the field's kind: 1
    // stores what the conversion gave, as without a helper; a refusal keeps the field as it was.
    virtual int BadValue(const CRDataRec& record, const CRDataFld& field, const CRVar& value,
                         CRErrorSet& errors);
    // Given the new, cleared record of a single-record table before it is first added.
    virtual void NewRecord(CRDataRec& record);
    // Asked by CRDataSrc::Add, then CheckRecord with flag 1.
    virtual int BeforeAdd(const CRDataRec& record, CRErrorSet& errors);
    // Flag 0 before a rewrite, 1 before an add.
    virtual int CheckRecord(const CRDataRec& record, int flag, CRErrorSet& errors);
    // Asked by CRDataSrc::DeleteCur with the current record.
    virtual int BeforeDelete(const CRDataRec& record, CRErrorSet& errors);
    // Asked by CRDataSrc::Update (and so by CRDataRec::UpdateField), then CheckRecord with flag 0.
    virtual int BeforeUpdate(const CRDataRec& record, CRErrorSet& errors);

    // The table the helper is attached to (Attach or CRDataSrc::SetHelper), or null.
    CRDataSrc* GetSource() const { return m_source; }

private:
    friend class CRDataSrc;
    CRDataSrc* m_source = nullptr;
};

class CRDHelperFactory {
public:
    virtual ~CRDHelperFactory();
    // May attach a helper to the table (CRDataSrc::SetHelper).
    virtual void AttachHelper(CRDataSrc& table) = 0;
};

// The field named `name` of sources[source] goes to fields[field] (CRDataBase::BindFields).
struct RDataFieldBind {
    int source;
    int field;
    QString name;
};

class CRDataBase {
public:
    CRDataBase();
    virtual ~CRDataBase();
    CRDataBase(const CRDataBase&) = delete;
    CRDataBase& operator=(const CRDataBase&) = delete;

    // Exact name (case matters); the table number goes to *number when given.
    CRDataSrc* GetSource(const QString& name, int* number = nullptr) const;
    int GetSourceCount() const { return int(m_tables.size()); }
    CRDataSrc* GetSourceAt(int number) const;
    // Looks up each named source into sources (same places), then each field of the table into
    // fields; false with the first missing one told in error. Numbers out of range throw
    // std::invalid_argument.
    bool BindFields(std::vector<CRDataSrc*>& sources, const QStringList& names,
                    std::vector<CRDataFld*>& fields, const std::vector<RDataFieldBind>& table,
                    QString& error) const;
    int GetListCount() const { return int(m_lists.size()); }
    CRLkupLst* GetListAt(int i) const;

    // Set before the schema is read.
    void SetHelperFactory(std::unique_ptr<CRDHelperFactory> factory);
    CRDHelperFactory* GetHelperFactory() const { return m_helperFactory.get(); }

protected:
    // Declared in this order so that lists go first, then tables, then the factory.
    std::unique_ptr<CRDHelperFactory> m_helperFactory;
    std::vector<std::unique_ptr<CRDataSrc>> m_tables;
    std::vector<std::unique_ptr<CRLkupLst>> m_lists;
};

// One segment of an index.
struct CRDataIFld {
    int ascending = 1;
    CRDataFld* field = nullptr;
};

class CRDataIdx {
public:
    explicit CRDataIdx(CRDataSrc* source) : m_source(source) {}
    virtual ~CRDataIdx();

    const std::vector<CRDataIFld>& Segments() const { return m_segments; }
    CRDataSrc* GetSource() const { return m_source; }
    // The segment covering a field, or -1.
    int SegmentOf(const CRDataFld& field) const;

protected:
    std::vector<CRDataIFld> m_segments;
    CRDataSrc* m_source;
};

class CRDataFld {
public:
    CRDataFld(CRDataSrc* source, int column) : m_column(column), m_source(source) {}
    virtual ~CRDataFld();

    virtual int GetDecimals() const = 0;
    // Display text of a value; the format, when given, replaces the field's own. Returns 1.
    virtual int Format(const CRVar& value, QString& text, const QString* format = nullptr) const = 0;
    virtual int GetLength() const = 0;
    // Writes this field of its table's current record as one property (nothing without a value).
    virtual void WriteValue(CRStrmOut& out) const;
    // Checks typed text; reports into errors and returns the number of problems (0: taken as
    // typed). The value is defined on 0, and after the two warnings (rounded, truncated).
    virtual int ParseInput(const QString& text, CRVar& value, CRErrorSet& errors,
                           QString* reformatted = nullptr) const = 0;
    virtual int GetVarType() const = 0;

    // Plain text of the field from a record, else from its table's current record; 0 when
    // there is no value.
    int GetText(QString& text, const CRDataRec* record = nullptr) const;

    int GetColumn() const { return m_column; }
    const QString& GetName() const { return m_name; }
    CRDataSrc* GetSource() const { return m_source; }

protected:
    int m_column;
    QString m_name;
    CRDataSrc* m_source;
};

// A key value of one index. Keys are made by their table and owned by the caller.
class CRDataKey {
public:
    explicit CRDataKey(const CRDataIdx* index) : m_index(index) {}
    virtual ~CRDataKey();

    virtual void Assign(const CRDataKey& other) = 0;
    virtual void Clear() = 0;
    // Negative, 0 or positive, segment by segment; an empty key sorts before a set one.
    virtual int Compare(const CRDataKey& other) const;
    // 1 when the field is a segment of the index, else 0.
    virtual int GetValue(const CRDataFld& field, CRVar& value) const = 0;
    // 0; a field outside the index reports "Field is not part of key" and returns 1.
    virtual int SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors) = 0;

    int GetState() const { return m_state; }
    const CRDataIdx* GetIndex() const { return m_index; }

protected:
    int m_state = 0;  // 0 empty, 1 set
    const CRDataIdx* m_index;
};

// A record buffer. Made by its table and owned by the caller; owns its joined record.
class CRDataRec {
public:
    explicit CRDataRec(CRDataSrc* source);
    virtual ~CRDataRec();

    virtual void Assign(const CRDataRec& other) = 0;
    virtual void Clear() = 0;
    virtual std::unique_ptr<CRDataRec> Clone() const = 0;
    virtual int GetValue(const CRDataFld& field, CRVar& value) const = 0;
    // 0; 1 for a field of another table; DataRefused when the value does not convert and the
    // table's helper refused it (CRDHelper::BadValue).
    virtual int SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors) = 0;
    // Places bytes right after the fixed part; the record's length becomes fixed + size.
    virtual void SetVarData(const QByteArray& bytes) = 0;
    // The text and its terminating zero byte.
    void SetVarText(const QString& text);

    // Walk down the joined records to the one whose table owns the field.
    int GetFieldValue(const CRDataFld& field, CRVar& value) const;  // 0 when none owns it
    int SetFieldValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors);  // 1 then
    // Writes this buffer's value of one field into the stored record its key names, the other
    // fields as stored; false with the reason in error.
    bool UpdateField(const CRDataFld& field, QString& error);

    CRDataKey* GetKey() const { return m_key.get(); }
    CRDataSrc* GetSource() const { return m_source; }
    CRDataRec* GetOwner() const { return m_owner; }
    CRDataRec* GetJoined() const { return m_joined.get(); }
    void SetJoined(std::unique_ptr<CRDataRec> joined);

protected:
    std::unique_ptr<CRDataKey> m_key;  // of index 0
    CRDataSrc* m_source;
    CRDataRec* m_owner = nullptr;
    std::unique_ptr<CRDataRec> m_joined;
};

// One table. Finds and walks set its current record; writes return RDataResult codes.
// Index numbers must exist (else std::invalid_argument).
class CRDataSrc {
public:
    enum PosState : int { NoCurrent = 0, Current = 1, PastEnd = 2 };

    CRDataSrc(CRDataBase* database);
    virtual ~CRDataSrc();
    CRDataSrc(const CRDataSrc&) = delete;
    CRDataSrc& operator=(const CRDataSrc&) = delete;

    virtual int FindEqual(const CRDataKey& key, BOOL lock) = 0;
    virtual int FindGreaterEq(const CRDataKey& key, BOOL lock) = 0;
    virtual int FindGreater(const CRDataKey& key, BOOL lock) = 0;
    // Own fields plus those of the joined chain.
    virtual int FieldCount() const;
    virtual std::unique_ptr<CRDataKey> CloneKey(const CRDataKey& key) = 0;
    virtual std::unique_ptr<CRDataKey> NewKey(int index) = 0;
    // Set from the current record; cleared without one.
    virtual CRDataKey& KeyFromCur(CRDataKey& key) = 0;
    virtual std::unique_ptr<CRDataKey> NewKeyFromCur(int index) = 0;
    virtual int First(BOOL lock, int index) = 0;
    virtual int Last(BOOL lock, int index) = 0;
    // Without a current record the same as First; past the end gives 2 at once.
    virtual int Next(BOOL lock, int index) = 0;
    // 0 or 2.
    virtual int GoToPercent(double percent, int index) = 0;
    // Without a current record 2 at once; past the end the same as Last.
    virtual int Prev(BOOL lock, int index) = 0;
    // 0 without a current record, 100 past the end.
    virtual double GetPercent(int index) = 0;
    // On success the record becomes current and its key is formed. A helper's refusal gives
    // DataRefused with its reasons in *refusal when given (so for Update and DeleteCur).
    virtual int Add(CRDataRec& record, CRErrorSet* refusal = nullptr) = 0;
    virtual std::int64_t RecordCount() = 0;
    virtual std::unique_ptr<CRDataRec> NewRec() = 0;
    // Always ends without a current record.
    virtual int DeleteCur(CRErrorSet* refusal = nullptr) = 0;
    // Copies the current record into the buffer; false without a current record.
    virtual bool GetCurRec(CRDataRec& record) = 0;
    // A new buffer holding the current record, or null.
    std::unique_ptr<CRDataRec> GetCurRec();
    virtual void NewRecClear(CRDataRec& record);
    // Rewrites the current row; with an old record it must still be stored unchanged
    // (3 when another user changed it, 2 when it was deleted).
    virtual int Update(const CRDataRec& record, const CRDataRec* old, CRErrorSet* refusal = nullptr) = 0;
    // Dumps the whole table: "RDataSrc" with "Name" and one "Rec" object per record.
    virtual void WriteToStream(CRStrmOut& out);
    virtual void WriteCurRec(CRStrmOut& out);
    // Releases every record lock of the session; 0, or the failure code of a release that
    // could not be done.
    virtual int Unlock() = 0;
    // 1, or 0 when there is no value.
    virtual int FormatField(const CRDataFld& field, QString& text, const QString* format = nullptr);
    virtual int OwnFieldCount() const = 0;
    // Own field, ignoring case.
    virtual CRDataFld* FieldByName(const QString& name, int* index = nullptr) const = 0;
    virtual CRDataFld* FieldAt(int column) const = 0;
    // Value of an own field of the current record; 0 without one.
    virtual int GetCurValue(const CRDataFld& field, CRVar& value) = 0;

    // "Table.Field" looks in the named table of the chain; a plain name here, then along it.
    CRDataFld* FindField(const QString& name) const;
    CRDataFld* GetFieldAt(int position) const;
    int GetFieldValue(const CRDataFld& field, CRVar& value);
    int FindByKeyText(int index, const QString& text, BOOL lock);
    void NewRecClearHooked(CRDataRec& record);

    bool HasCurrent() const { return m_hasCurrent; }
    bool IsSingleRecord() const { return m_singleRecord; }
    CRDataBase* GetDatabase() const { return m_database; }
    CRDataSrc* GetJoined() const { return m_joined; }
    void SetJoined(CRDataSrc* joined) { m_joined = joined; }
    int GetIndexCount() const { return int(m_indexes.size()); }
    CRDataIdx* GetIndex(int index) const;
    CRDHelper* GetHelper() const { return m_helper; }
    // The table owns the helper; a helper attached by its maker (CRDHelper::Attach) is left.
    void SetHelper(std::unique_ptr<CRDHelper> helper);
    const QString& GetName() const { return m_name; }

protected:
    // The helper's hooks before a write (there must be a helper): DataOk or DataRefused.
    int AskAdd(const CRDataRec& record, CRErrorSet* refusal) const;
    int AskUpdate(const CRDataRec& record, CRErrorSet* refusal) const;
    int AskDelete(const CRDataRec& record, CRErrorSet* refusal) const;

    bool m_hasCurrent = false;
    bool m_singleRecord = false;
    CRDataBase* m_database;
    CRDataSrc* m_joined = nullptr;
    std::vector<std::unique_ptr<CRDataIdx>> m_indexes;
    std::unique_ptr<CRDHelper> m_ownedHelper;
    CRDHelper* m_helper = nullptr;  // m_ownedHelper, or one attached by its maker
    QString m_name;

private:
    friend class CRDHelper;
    // The helper in use becomes the given one (owned when given as owned); the one it replaces is
    // deleted when the table owned it, else told it has no table.
    void UseHelper(std::unique_ptr<CRDHelper> owned, CRDHelper* helper);
};
