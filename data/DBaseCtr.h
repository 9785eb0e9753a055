// The data layer on the keyed-record engine: database, table, field, index, key and record
// classes built from a schema stream, and the engine session of the process.
#pragma once

#include "data/DataLayer.h"
#include "foundation/ServiceSlot.h"
#include "platform/db/DbEngine.h"

class CRStrmIn;
struct CSbvDBLogin;

// How a program asks its user for the server login when the stored one does not log in: the
// user name and password typed into the login, keep set when the password is to be kept in the
// secret store; false when the user cancelled.
struct RDbLoginHooks {
    RSlot<bool(CSbvDBLogin& login, bool& keep)> askLogin{"RDbLoginHooks.askLogin"};
};
RDbLoginHooks& GetDbLoginHooks();

// Starts the process's engine session once at start-up with the login of the application
// settings (local files, or the server at "host" or "host:port"); 0 after a message box. When
// the server refuses the login and a program installed askLogin, the user is asked again until
// the server takes it or the user cancels; the login that worked becomes the settings' login
// for this run (kept, with the password in the secret store, only when the user asked).
int InitCTreeSession();
int InitCTreeSession(const CSbvDBLogin& login);
// Ends the session InitCTreeSession started; every database must be deleted before.
void EndCTreeSession();
// The process's session, or null before InitCTreeSession.
std::shared_ptr<CRDbSession> GetCTreeSession();
// The server name a login shows in messages: "AFQIZVAG" alone or "AFQIZVAG@<address>".
QString CTreeServerName(const CSbvDBLogin& login);
// The engine login for a database login.
RDbLogin CTreeEngineLogin(const CSbvDBLogin& login);

// Maps an engine error number to a result code.
int MapCTreeResult(int engineError);

class CRDSrcCtr;

class CRDBaseCtr : public CRDataBase {
public:
    enum LockMode : int { LockUnset = 0, LockFree = 1, LockRecords = 2, LockWait = 3 };

    // Uses the process's session unless another is given.
    explicit CRDBaseCtr(std::shared_ptr<CRDbSession> session = {});
    ~CRDBaseCtr() override;

    // Reads "List", "SrcCtr" and "Version" items; problems go into the stream's error set.
    void ReadSchema(CRStrmIn& in);
    // 1 when the file and every table are open, else 0 with the error text set. A file of
    // another schema version sets the version-mismatch flag. A database that could not be
    // created completely is removed again.
    int Open(const QString& path, BOOL create, QString* error, RDbOpenFlags flags = {});
    void Close();
    // The version stored in the open file, empty when it has none.
    QString ReadVersion();
    int WriteVersion(const QString& version);

    // Sends a lock mode to the session only when it differs from the session's mode; the
    // result of releasing locks when the mode becomes free.
    int SetLockMode(int mode);
    int SetLocking(BOOL lock) { return SetLockMode(lock ? LockWait : LockFree); }
    // Several writes as one unit, stored together or not at all: until the outermost EndWork
    // every lock taken is kept (releasing them does nothing) and the writes are kept back.
    // EndWork(true) stores them and releases the locks (its result says whether both
    // happened); EndWork(false) throws the writes away and releases the locks.
    void BeginWork();
    int EndWork(bool commit);
    bool InWork() const { return m_workDepth > 0; }
    // How many BeginWork calls wait for their EndWork.
    int WorkDepth() const { return m_workDepth; }
    // DataOk when the database's store answers, DataNoServer while the server does not. A
    // lost connection is made again first, waiting no more than a moment, so that this can
    // be asked again and again until the server is back.
    int CheckServer();
    // A session of its own for a worker thread, with the login of this database's session;
    // null with *error (a result code) set when it cannot start.
    std::shared_ptr<CRDbSession> StartWorkerSession(int* error, QString* detail = nullptr) const;

    bool IsOpen() const { return m_open; }
    bool IsClientServer() const { return m_clientServer; }
    void SetClientServer(bool flag) { m_clientServer = flag; }
    bool IsVersionMismatch() const { return m_versionMismatch; }
    const QString& GetFilePath() const { return m_filePath; }
    const QString& GetSchemaVersion() const { return m_schemaVersion; }
    const QString& GetFileVersion() const { return m_fileVersion; }
    CRDbSession* GetSession() const { return m_session.get(); }
    CRDbFile* GetFile() const { return m_file.get(); }
    CRDSrcCtr* GetTable(int number) const;

private:
    std::shared_ptr<CRDbSession> m_session;
    std::unique_ptr<CRDbFile> m_file;
    bool m_open = false;
    bool m_clientServer = false;
    bool m_versionMismatch = false;
    int m_workDepth = 0;
    bool m_workFailed = false;
    QString m_filePath;
    QString m_schemaVersion;
    QString m_fileVersion;
};

class CRDFldCtr : public CRDataFld {
public:
    enum Type : int { Flag = 0, Date = 1, DateTime = 2, Number = 3, String = 4, Time = 5 };

    CRDFldCtr(CRDataSrc* source, int column);
    ~CRDFldCtr() override;

    void ReadSchema(CRStrmIn& in);

    int GetDecimals() const override { return m_decimals; }
    int Format(const CRVar& value, QString& text, const QString* format = nullptr) const override;
    int GetLength() const override { return m_length; }
    int ParseInput(const QString& text, CRVar& value, CRErrorSet& errors,
                   QString* reformatted = nullptr) const override;
    int GetVarType() const override;

    // The field's bytes (StoredSize of them) to a value and back.
    void DecodeValue(const char* bytes, CRVar& value) const;
    // False when the value did not convert to the field's kind; the bytes then hold what the
    // conversion gave.
    bool EncodeValue(const CRVar& value, char* bytes) const;

    Type GetType() const { return m_type; }
    const QString& GetDesc() const { return m_desc; }
    const QString& GetFormat() const { return m_format; }
    int GetOffset() const { return m_offset; }
    void SetOffset(int offset) { m_offset = offset; }
    int StoredSize() const { return m_size; }
    int KeyMode() const { return m_keyMode; }
    bool HasCommas() const { return m_commas; }

private:
    Type m_type = String;
    QString m_desc;
    QString m_format;
    int m_length = 0;
    int m_decimals = 0;
    int m_offset = 0;
    int m_size = 0;
    int m_keyMode = 0;
    bool m_commas = false;
};

class CRDIdxCtr : public CRDataIdx {
public:
    CRDIdxCtr(CRDataSrc* source, int number) : CRDataIdx(source), m_number(number) {}

    void ReadSchema(CRStrmIn& in);
    int GetNumber() const { return m_number; }
    int GetKeyLength() const { return m_keyLength; }
    // Offset of a segment in the key bytes.
    int SegmentOffset(int segment) const;

private:
    int m_number;
    int m_keyLength = 0;
};

class CRDKeyCtr : public CRDataKey {
public:
    explicit CRDKeyCtr(const CRDIdxCtr* index);

    void Assign(const CRDataKey& other) override;
    void Clear() override;
    int GetValue(const CRDataFld& field, CRVar& value) const override;
    int SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors) override;

    // 1 marks the key set; any other state clears it.
    void SetState(int state);
    // Takes key bytes in the engine's order.
    void SetBytes(const QByteArray& bytes);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;  // key length + 1, zeroed when cleared
};

class CRDRecCtr : public CRDataRec {
public:
    explicit CRDRecCtr(CRDSrcCtr* source);

    void Assign(const CRDataRec& other) override;
    void Clear() override;
    std::unique_ptr<CRDataRec> Clone() const override;
    int GetValue(const CRDataFld& field, CRVar& value) const override;
    int SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors) override;
    void SetVarData(const QByteArray& bytes) override;

    int GetLength() const { return m_length; }
    int GetBufSize() const { return int(m_bytes.size()); }
    // The record's bytes over its current length.
    QByteArray Bytes() const { return m_bytes.left(m_length); }
    // Takes a record's bytes (its length becomes their size) and forms its key.
    void SetBytes(const QByteArray& bytes);

private:
    CRDSrcCtr* Table() const;

    int m_length = 0;
    QByteArray m_bytes;
};

class CRDSrcCtr : public CRDataSrc {
public:
    CRDSrcCtr(CRDBaseCtr* database, int number);
    ~CRDSrcCtr() override;

    void ReadSchema(CRStrmIn& in);
    // The engine definition of the member, made once after the schema was read.
    void BuildDefinition(int number);
    int OpenMember(BOOL create, QString* error);
    void CloseMember();
    // Finds the current row again before a change (with the key, else by the primary key of
    // the record buffer): 0 or 2.
    int ReFind(const CRDataKey* key, BOOL lock);

    int FindEqual(const CRDataKey& key, BOOL lock) override;
    int FindGreaterEq(const CRDataKey& key, BOOL lock) override;
    int FindGreater(const CRDataKey& key, BOOL lock) override;
    std::unique_ptr<CRDataKey> CloneKey(const CRDataKey& key) override;
    std::unique_ptr<CRDataKey> NewKey(int index) override;
    CRDataKey& KeyFromCur(CRDataKey& key) override;
    std::unique_ptr<CRDataKey> NewKeyFromCur(int index) override;
    int First(BOOL lock, int index) override;
    int Last(BOOL lock, int index) override;
    int Next(BOOL lock, int index) override;
    int GoToPercent(double percent, int index) override;
    int Prev(BOOL lock, int index) override;
    double GetPercent(int index) override;
    int Add(CRDataRec& record, CRErrorSet* refusal = nullptr) override;
    // Add inside a unit of work that no other encloses, its answer where the store allows it
    // left for EndWork (which then answers DataDuplicate for a duplicate key, the unit thrown
    // away); elsewhere it is Add.
    int AddToWork(CRDataRec& record, CRErrorSet* refusal = nullptr);
    // The record whose key of the index starts with that text: its number text field raised by
    // count in one step of the store, *number its new value (the numbers from *number - count
    // + 1 on are the caller's); DataEngineBase + DbNoCounter, the record unchanged, when the
    // field holds other text. The table has no current record afterwards.
    int TakeNumber(int index, const QString& keyText, const CRDataFld& field, int count, std::int64_t* number);
    // Inside a unit of work: that record held against other users' locks and changes until
    // EndWork, other holders of it let be (see CRDbMember::HoldShared); DataNotFound when it is
    // not there, DataChanged when another user holds it locked past the wait. The table has
    // no current record afterwards.
    int HoldForWork(int index, const QString& keyText);
    // HoldForWork in a unit of work that no other encloses with its refusal, where the store
    // allows it, left for EndWork: DataNotFound when the record is not there or no longer where
    // it was last held (HoldForWork then finds it), DataChanged when it was held locked past
    // the wait, the unit thrown away; elsewhere it is HoldForWork.
    int HoldForWorkToEnd(int index, const QString& keyText);
    std::int64_t RecordCount() override;
    std::unique_ptr<CRDataRec> NewRec() override;
    int DeleteCur(CRErrorSet* refusal = nullptr) override;
    bool GetCurRec(CRDataRec& record) override;
    using CRDataSrc::GetCurRec;
    int Update(const CRDataRec& record, const CRDataRec* old, CRErrorSet* refusal = nullptr) override;
    void WriteCurRec(CRStrmOut& out) override;
    int Unlock() override;
    int OwnFieldCount() const override { return int(m_fields.size()); }
    CRDataFld* FieldByName(const QString& name, int* index = nullptr) const override;
    CRDataFld* FieldAt(int column) const override;
    int GetCurValue(const CRDataFld& field, CRVar& value) override;

    int GetNumber() const { return m_number; }
    int GetPosState() const { return m_state; }
    int GetFixedLength() const { return m_fixedLength; }
    bool IsVariable() const { return m_variable; }
    int GetCurLength() const { return m_curLength; }
    // The record buffer's bytes over the current record's length.
    QByteArray GetCurBytes() const { return m_record.left(m_curLength); }
    // The same bytes without a copy; valid until the table reads or writes again.
    QByteArrayView CurView() const { return {m_record.constData(), m_curLength}; }
    int GetRecBufSize() const { return int(m_record.size()); }
    // The engine's key of an index for record bytes.
    QByteArray FormKey(int index, const QByteArray& record) const;
    const QString& GetMemberName() const { return m_memberName; }
    CRDBaseCtr* GetDb() const { return m_db; }
    CRDbMember* GetMember() const { return m_member.get(); }
    const CRDIdxCtr& Idx(int index) const;

private:
    int Read(RDbRead op, int index, const QByteArray& key, BOOL lock, bool walk);
    int Insert(CRDataRec& record, CRErrorSet* refusal, bool toWork);
    // The engine's key of the index whose first field holds the text.
    QByteArray KeyOfText(int index, const QString& text);
    int Find(RDbRead op, const CRDataKey& key, BOOL lock);
    void Place(const QByteArray& bytes);
    void Fail(int state);
    // A rewrite or delete the helper refused.
    void Refuse();
    const CRDFldCtr* Own(const CRDataFld& field) const;

    CRDBaseCtr* m_db;
    int m_number;
    int m_curLength = 0;
    int m_fixedLength = 0;
    bool m_variable = false;
    int m_state = NoCurrent;
    std::vector<std::unique_ptr<CRDFldCtr>> m_fields;
    QString m_memberName;
    QByteArray m_record;
    std::unique_ptr<RDbMemberDef> m_definition;
    std::unique_ptr<CRDbMember> m_member;
};
