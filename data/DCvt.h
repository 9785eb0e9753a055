// Opening a database through its current schema, creating a missing one, and upgrading a
// file written with an older schema: a new file is built beside it table by table, field
// by field, and swapped in only when everything was copied.
#pragma once

#include "data/DBaseCtr.h"
#include "foundation/Var.h"

class CRStrmIn;
class CRDCvtSrc;
class CRDCvtFld;
class CRDCvtHlpr;

// The progress window a conversion drives; the window layer supplies one, none shows nothing.
class CRDCvtProgress {
public:
    virtual ~CRDCvtProgress();
    virtual void Open(const QString& firstLine) = 0;
    virtual void SetTableLine(const QString& line) = 0;
    // 0 to 100.
    virtual void SetPos(int pos) = 0;
    // Handles pending window messages so the program stays alive while it converts.
    virtual void PumpMessages() = 0;
    virtual void Close() = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

class CRDCvtBase {
public:
    // The session is the process's unless another is given.
    explicit CRDCvtBase(std::shared_ptr<CRDbSession> session = {});
    virtual ~CRDCvtBase();
    CRDCvtBase(const CRDCvtBase&) = delete;
    CRDCvtBase& operator=(const CRDCvtBase&) = delete;

    // An open database of the schema, or null after the user was told why. A missing local
    // file is created; a file of an older version is converted when allowed.
    std::unique_ptr<CRDBaseCtr> OpenDatabase(const QString& schemaName, const QString& path,
                                             const QString& expectedVersion, BOOL allowConvert);
    // Non-zero when the file was converted; the older file is then kept as the saved name
    // (the path with the old version before its extension). A failure leaves the file as it was.
    int ConvertFile(const QString& schemaName, const QString& path, const QString& oldVersion);

    virtual int AfterConvert(CRDBaseCtr& database);
    virtual std::unique_ptr<CRDCvtFld> MakeFldCvt(CRDataSrc& oldTable, CRDataSrc& newTable, int position);
    virtual std::unique_ptr<CRDCvtSrc> MakeSrcCvt(CRDBaseCtr& oldDb, CRDBaseCtr& newDb, int number);
    virtual std::unique_ptr<CRDBaseCtr> CreateDatabase(const QString& schemaName);
    virtual std::unique_ptr<CRDCvtHlpr> MakeHelper(CRDCvtSrc& table);
    virtual std::unique_ptr<CRStrmIn> OpenSchemaStream(const QString& schemaName) = 0;

    int IsConverted() const { return m_converted; }
    const QString& GetOldVersion() const { return m_oldVersion; }
    void SetProgress(CRDCvtProgress* progress) { m_progress = progress; }
    CRDCvtProgress* GetProgress() const { return m_progress; }
    // The conversion program converts without first telling the user.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    static QString SavedPath(const QString& path, const QString& oldVersion);

private:
    int Convert(CRDBaseCtr& oldDb, CRDBaseCtr& newDb, QString* text);

    std::shared_ptr<CRDbSession> m_session;
    CRDCvtProgress* m_progress = nullptr;
    bool m_quiet = false;
    int m_converted = 0;
    QString m_oldVersion;
};

// The system's converter: schemas from the settings object's stream library, GUID helpers
// by table.
class CRDCvtBaseSbv : public CRDCvtBase {
public:
    using CRDCvtBase::CRDCvtBase;

    std::unique_ptr<CRDCvtHlpr> MakeHelper(CRDCvtSrc& table) override;
    std::unique_ptr<CRStrmIn> OpenSchemaStream(const QString& schemaName) override;
};

// One table's conversion: every row of the old table into a new record of the new one.
class CRDCvtSrc {
public:
    CRDCvtSrc(CRDCvtBase& converter, CRDataSrc& oldTable, CRDataSrc& newTable);
    virtual ~CRDCvtSrc();

    // The walk's last result: 2 at a normal end, else the failure that stopped it.
    virtual int Convert(CRDCvtProgress* progress);
    virtual void MakeFldCvts();
    virtual void ConvertRec();

    CRDataSrc& OldTable() const { return m_old; }
    CRDataSrc& NewTable() const { return m_new; }
    CRDataRec& NewRecord() const { return *m_record; }

protected:
    CRDCvtBase& m_converter;
    std::unique_ptr<CRDCvtHlpr> m_helper;
    CRDataSrc& m_old;
    CRDataSrc& m_new;
    std::unique_ptr<CRDataRec> m_record;
    std::vector<std::unique_ptr<CRDCvtFld>> m_fields;
};

// One field: the old table's value of the field of the same name, or an empty value.
class CRDCvtFld {
public:
    CRDCvtFld(const CRDataFld* oldField, const CRDataFld& newField);
    virtual ~CRDCvtFld();
    virtual void Convert(CRDataRec& record);

protected:
    const CRDataFld* m_oldField;
    const CRDataFld& m_newField;
    CRVar m_value;
};

class CRDCvtHlpr {
public:
    explicit CRDCvtHlpr(CRDCvtSrc& table) : m_table(table) {}
    virtual ~CRDCvtHlpr();
    virtual void BeforeAdd(CRDataRec& record);
    // A result code; anything but 0 stops the conversion.
    virtual int AfterAdd();

protected:
    CRDCvtSrc& m_table;
};

// Gives a row without a GUID a new one and registers it in the Guids table.
class CRDCvtHlprGuid : public CRDCvtHlpr {
public:
    CRDCvtHlprGuid(CRDCvtSrc& table, const QString& guidField, const QString& idField, const QString& type);
    ~CRDCvtHlprGuid() override;

    void BeforeAdd(CRDataRec& record) override;
    int AfterAdd() override;

protected:
    QString m_guid;
    QString m_id;
    QString m_type;
    bool m_made = false;
    const CRDataFld* m_guidField = nullptr;
    const CRDataFld* m_idField = nullptr;
    CRDataSrc* m_guids = nullptr;
    const CRDataFld* m_guidsGuid = nullptr;
    const CRDataFld* m_guidsType = nullptr;
    const CRDataFld* m_guidsId = nullptr;
    std::unique_ptr<CRDataRec> m_guidsRecord;
};

// Item nodes: the GUID, and the project of the NodeID ("12.7" belongs to project 12).
class CRDCvtHlprItem : public CRDCvtHlprGuid {
public:
    explicit CRDCvtHlprItem(CRDCvtSrc& table);
    void BeforeAdd(CRDataRec& record) override;

private:
    const CRDataFld* m_projField = nullptr;
};
