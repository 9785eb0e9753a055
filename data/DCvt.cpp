// Opening databases and converting files of older schema versions.
#include "data/DCvt.h"

#include "foundation/ErrorSet.h"
#include "foundation/GuidText.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"

#include <QFileInfo>
#include <QUuid>

// Opens a database by its schema and, when the file has another version, rebuilds it through
// nested converters. OpenDatabase calls ConvertFile, which opens the old and the new database and
// walks the new schema's tables; each CRDCvtSrc walks the old rows and lets its CRDCvtFld objects
// fill one reused record. An optional helper is called around each insert: BeforeAdd completes the
// record, and AfterAdd runs only once the row is stored. The virtual Make methods are the places
// where a subclass can change a step.
CRDCvtProgress::~CRDCvtProgress() = default;

CRDCvtBase::CRDCvtBase(std::shared_ptr<CRDbSession> session)
    : m_session(session ? std::move(session) : GetCTreeSession())
{
}

CRDCvtBase::~CRDCvtBase() = default;

// The default accepts the result. An override that returns 0 makes ConvertFile discard the new
// file and keep the old one in place.
int CRDCvtBase::AfterConvert(CRDBaseCtr&) { return 1; }

// Puts the version between base name and extension: "jobs.db" with version "41" gives "jobs41.db",
// and "jobs" gives "jobs41". Only the part after the last dot counts as the extension.
QString CRDCvtBase::SavedPath(const QString& path, const QString& oldVersion)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString base = path;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + oldVersion + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Null means that no stream was found for the schema. The result is not open yet; callers still
// have to call Open with a path.
std::unique_ptr<CRDBaseCtr> CRDCvtBase::CreateDatabase(const QString& schemaName)
{
    std::unique_ptr<CRStrmIn> in = OpenSchemaStream(schemaName);
    if (!in)
        return nullptr;
    auto db = std::make_unique<CRDBaseCtr>(m_session);
    db->SetClientServer(m_session && m_session->IsServer());
    db->ReadSchema(*in);
    return db;
}

// Fields are matched by name, so they may move or change type between versions. A field the old
// table lacks still gets a converter, with a null old field, which writes an empty value.
std::unique_ptr<CRDCvtFld> CRDCvtBase::MakeFldCvt(CRDataSrc& oldTable, CRDataSrc& newTable, int position)
{
    const CRDataFld* field = newTable.GetFieldAt(position);
    if (!field)
        return nullptr;
    return std::make_unique<CRDCvtFld>(oldTable.FindField(field->GetName()), *field);
}

// Null when the old database has no table of that name. Convert then skips it and the new table
// stays as it was created.
std::unique_ptr<CRDCvtSrc> CRDCvtBase::MakeSrcCvt(CRDBaseCtr& oldDb, CRDBaseCtr& newDb, int number)
{
    CRDataSrc* table = newDb.GetSourceAt(number);
    CRDataSrc* old = table ? oldDb.GetSource(table->GetName()) : nullptr;
    if (!old)
        return nullptr;
    auto cvt = std::make_unique<CRDCvtSrc>(*this, *old, *table);
    // Called here and not in the constructor, because a virtual call from a constructor would not
    // reach an override in a subclass.
    cvt->MakeFldCvts();
    return cvt;
}

std::unique_ptr<CRDCvtHlpr> CRDCvtBase::MakeHelper(CRDCvtSrc&) { return nullptr; }

std::unique_ptr<CRDBaseCtr> CRDCvtBase::OpenDatabase(const QString& schemaName, const QString& path,
                                                     const QString& expectedVersion, BOOL allowConvert)
{
    const bool server = m_session && m_session->IsServer();
    // A file on the server is never new: it lies where this program cannot see it.
    const bool isNew = !server && !QFileInfo::exists(path);
    std::unique_ptr<CRDBaseCtr> db = CreateDatabase(schemaName);
    if (!db) {
        RMessageBox(QStringLiteral("Couldn't create database for schema \"%1\"").arg(schemaName));
        return nullptr;
    }
    // Cleared for each attempt, so IsConverted() does not keep the answer from an earlier file.
    m_converted = 0;
    // This compares text, character by character: "9" ranks above "10". Version strings need the
    // same width to sort as numbers do.
    if (db->GetSchemaVersion() > expectedVersion) {
        RMessageBox(QStringLiteral("You must install a newer version of the software (%1 version %2 vs %3)")
                        .arg(schemaName, db->GetSchemaVersion(), expectedVersion));
        return nullptr;
    }
    QString text;
    if (db->Open(path, isNew, &text)) {
        if (!isNew)
            return db;
        // A new file is first opened in creating mode, then closed and opened again in the normal
        // way, so the caller gets the same kind of open database in both cases.
        db->Close();
        if (db->Open(path, 0, &text))
            return db;
    } else if (db->IsVersionMismatch()) {
        m_oldVersion = db->GetFileVersion();
        // ConvertFile opens the same path itself and later swaps the file, so this object must let
        // go of it first.
        db->Close();
        if (m_oldVersion.isEmpty()) {
            text = QStringLiteral("\"%1\" has no version number").arg(path);
        } else if (allowConvert) {
            if (!m_quiet)
                RMessageBox(QStringLiteral("The information contained in this file:\n    %1\nneeds to be upgraded from "
                                           "version \"%2\" to version \"%3\".\n\nThis is a normal part of the "
                                           "upgrade you installed.\nWe're just letting you know.")
                                .arg(path, m_oldVersion, db->GetSchemaVersion()));
            if (m_progress)
                m_progress->BeginWait();
            m_converted = ConvertFile(schemaName, path, m_oldVersion);
            if (m_progress)
                m_progress->EndWait();
            // ConvertFile has already shown its own failure. Without this, the mismatch text from
            // the first Open could be shown as a second message.
            text.clear();
            if (m_converted && db->Open(path, 0, &text))
                return db;
        } else {
            text = QStringLiteral("The information contained in this file:\n    %1\nneeds to be upgraded from version "
                                  "\"%2\" to version \"%3\".\n\nThe conversion must be done on the server.")
                       .arg(path, m_oldVersion, db->GetSchemaVersion());
        }
    }
    if (!text.isEmpty())
        RMessageBox(text);
    return nullptr;
}

// The conditions below also do the work: each creates or opens something only if the steps before
// it succeeded, and the first failure leaves its message in text. Cleanup at the end is common to
// every outcome.
int CRDCvtBase::ConvertFile(const QString& schemaName, const QString& path, const QString& oldVersion)
{
    QString text;
    const QString saved = SavedPath(path, oldVersion);
    std::unique_ptr<CRDBaseCtr> oldDb;
    std::unique_ptr<CRDBaseCtr> newDb;
    // Built under a name of its own beside the file, and swapped in only when complete.
    const QFileInfo info(path);
    // "jobs.db" is built as ".jobs.db.cvt-" plus 12 random hex digits, so a leftover from an
    // earlier run or a second run at the same time does not collide with it.
    const QString built = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".cvt-") +
                          QUuid::createUuid().toString(QUuid::Id128).left(12);
    int result = 0;
    if (!QFileInfo::exists(path)) {
        text = QStringLiteral("Data file \"%1\" doesn't exists").arg(path);
    } else if (QFileInfo::exists(saved)) {
        // Refusing here protects the file kept by an earlier conversion from the same version,
        // which the swap would otherwise have to replace.
        text = QStringLiteral("Saved data file \"%1\" already exists").arg(saved);
    } else if (!(oldDb = CreateDatabase(schemaName + oldVersion))) {
        text = QStringLiteral("Couldn't create database for schema \"%1\"").arg(schemaName + oldVersion);
    } else if (!(newDb = CreateDatabase(schemaName))) {
        text = QStringLiteral("Couldn't create database for schema \"%1\"").arg(schemaName);
    } else if (oldDb->Open(path, 0, &text, RDbOpenFlags{true, false}) &&
               newDb->Open(built, 1, &text, RDbOpenFlags{false, true})) {
        if (m_progress)
            m_progress->Open(QStringLiteral("Converting %1").arg(info.fileName()));
        result = Convert(*oldDb, *newDb, &text);
        if (m_progress)
            m_progress->Close();
        // The new database object must be gone before its file is moved into place under the real
        // name.
        newDb.reset();
        if (result) {
            QString swapError;
            if (DbReplaceLocalFile(path, built, saved, &swapError) != DbOk) {
                text = swapError;
                // A failed swap counts as a failed conversion, so the built file is removed below.
                result = 0;
            }
        }
    }
    // Both objects are released before the delete, also when only one of them was opened;
    // resetting an empty pointer does nothing.
    newDb.reset();
    oldDb.reset();
    // After a successful swap nothing is left under this name, so this removes only an unfinished
    // or unused build.
    if (QFileInfo::exists(built))
        DbRemoveLocalFile(built);
    if (!result && !text.isEmpty())
        RMessageBox(text);
    return result;
}

// Goes by the new schema, so tables that exist only in the old one are not carried over.
// DataNotFound is the normal end of a table's walk, not an error.
int CRDCvtBase::Convert(CRDBaseCtr& oldDb, CRDBaseCtr& newDb, QString* text)
{
    for (int i = 0; i < newDb.GetSourceCount(); ++i) {
        std::unique_ptr<CRDCvtSrc> table = MakeSrcCvt(oldDb, newDb, i);
        if (!table)
            continue;
        const int r = table->Convert(m_progress);
        if (r != DataOk && r != DataNotFound) {
            *text = QStringLiteral("Unexpected error %1 converting table \"%2\"Conversion Aborted.  Contact support.")
                        .arg(r)
                        .arg(table->NewTable().GetName());
            return 0;
        }
    }
    return AfterConvert(newDb);
}

std::unique_ptr<CRStrmIn> CRDCvtBaseSbv::OpenSchemaStream(const QString& schemaName)
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs ? prefs->OpenScriptStream(schemaName) : nullptr;
}

// Table names are matched without regard to case. The last argument is the type letter stored with
// each GUID in the Guids table. Other tables get no helper, which CRDCvtSrc allows for.
std::unique_ptr<CRDCvtHlpr> CRDCvtBaseSbv::MakeHelper(CRDCvtSrc& table)
{
    const QString& name = table.NewTable().GetName();
    if (name.compare(QLatin1String("Doxels"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CRDCvtHlprGuid>(table, QStringLiteral("DoxGuid"), QStringLiteral("DoxID"),
                                                QStringLiteral("D"));
    if (name.compare(QLatin1String("Projects"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CRDCvtHlprGuid>(table, QStringLiteral("ProjGuid"), QStringLiteral("ProjID"),
                                                QStringLiteral("P"));
    if (name.compare(QLatin1String("ItemNode"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CRDCvtHlprItem>(table);
    return nullptr;
}

CRDCvtSrc::CRDCvtSrc(CRDCvtBase& converter, CRDataSrc& oldTable, CRDataSrc& newTable)
    : m_converter(converter), m_old(oldTable), m_new(newTable), m_record(newTable.NewRec())
{
}

CRDCvtSrc::~CRDCvtSrc() = default;

// Must run before Convert; with no field converters the new rows would stay blank. The list is
// cleared first, so calling it again does not double the work.
void CRDCvtSrc::MakeFldCvts()
{
    m_fields.clear();
    const int n = m_new.FieldCount();
    for (int i = 0; i < n; ++i) {
        if (std::unique_ptr<CRDCvtFld> f = m_converter.MakeFldCvt(m_old, m_new, i))
            m_fields.push_back(std::move(f));
    }
}

// Works on the old table's current row and moves neither table. The helper comes last because it
// reads fields that the converters have just filled.
void CRDCvtSrc::ConvertRec()
{
    for (const auto& f : m_fields)
        f->Convert(*m_record);
    auto* oldTable = dynamic_cast<CRDSrcCtr*>(&m_old);
    auto* newTable = dynamic_cast<CRDSrcCtr*>(&m_new);
    // The variable part is whatever lies past the fixed length: a current length of 40 with a
    // fixed length of 28 leaves 12 bytes. They are copied unchanged, and only when both versions
    // of the table are variable.
    if (oldTable && newTable && oldTable->IsVariable() && newTable->IsVariable() &&
        oldTable->GetCurLength() > oldTable->GetFixedLength())
        m_record->SetVarData(oldTable->GetCurBytes().mid(oldTable->GetFixedLength()));
    if (m_helper)
        m_helper->BeforeAdd(*m_record);
}

int CRDCvtSrc::Convert(CRDCvtProgress* progress)
{
    if (progress)
        progress->SetTableLine(QStringLiteral("Converting table %1").arg(m_new.GetName()));
    m_helper = m_converter.MakeHelper(*this);
    int shown = -1;
    int r = m_old.First(0, 0);
    while (r == DataOk) {
        // A single-record table has its existing row fetched and updated instead of a second one
        // added. The lock is released whether or not the update worked.
        if (m_new.IsSingleRecord()) {
            int w = m_new.First(1, 0);
            if (w == DataOk && m_new.GetCurRec(*m_record)) {
                ConvertRec();
                w = m_new.Update(*m_record, nullptr);
                if (w == DataOk && m_helper)
                    w = m_helper->AfterAdd();
            }
            m_new.Unlock();
            // Only the first old record counts for a single-record table.
            return w == DataOk ? DataNotFound : w;
        }
        // The same record serves each row, so without clearing, values that no converter writes
        // would carry over from the row before.
        m_new.NewRecClear(*m_record);
        ConvertRec();
        // A row that cannot be stored stops the conversion: the old file stays as it was.
        int w = m_new.Add(*m_record);
        if (w == DataOk && m_helper)
            w = m_helper->AfterAdd();
        if (w != DataOk)
            return w;
        // Rounds the percentage to steps of 5: 37 gives 7 and a position of 35, 38 gives 8 and 40.
        // The window is touched and messages are handled only when the step changes, not for each
        // row.
        const int p = int(m_old.GetPercent(0) * 0.2 + 0.5);
        if (p != shown && progress) {
            shown = p;
            progress->SetPos(p * 5);
            progress->PumpMessages();
        }
        // Continues from the old table's current position, so a helper must not move that table.
        r = m_old.Next(0, 0);
    }
    return r;
}

CRDCvtFld::CRDCvtFld(const CRDataFld* oldField, const CRDataFld& newField) : m_oldField(oldField), m_newField(newField)
{
    // With no old field the value is typed once here and never changed, so each row gets an empty
    // value of the new field's type.
    if (!m_oldField)
        m_value.ChangeType(m_newField.GetVarType());
}

CRDCvtFld::~CRDCvtFld() = default;

void CRDCvtFld::Convert(CRDataRec& record)
{
    // The value object is kept between rows; clearing it on a failed read stops the previous row's
    // value from being written again.
    if (m_oldField && !m_oldField->GetSource()->GetFieldValue(*m_oldField, m_value))
        m_value.Clear();
    CRErrorSet errors;
    record.SetFieldValue(m_newField, m_value, errors);
}

CRDCvtHlpr::~CRDCvtHlpr() = default;

void CRDCvtHlpr::BeforeAdd(CRDataRec&) {}

int CRDCvtHlpr::AfterAdd() { return DataOk; }

// Looks everything up once per table, in the new database. Missing fields or a missing Guids table
// stay null, and the two methods below test for that.
CRDCvtHlprGuid::CRDCvtHlprGuid(CRDCvtSrc& table, const QString& guidField, const QString& idField,
                               const QString& type)
    : CRDCvtHlpr(table), m_type(type)
{
    CRDataSrc& t = table.NewTable();
    m_guidField = t.FindField(guidField);
    m_idField = t.FindField(idField);
    m_guids = t.GetDatabase() ? t.GetDatabase()->GetSource(QStringLiteral("Guids")) : nullptr;
    if (m_guids) {
        m_guidsGuid = m_guids->FindField(QStringLiteral("Guid"));
        m_guidsType = m_guids->FindField(QStringLiteral("GuidType"));
        m_guidsId = m_guids->FindField(QStringLiteral("ID"));
        m_guidsRecord = m_guids->NewRec();
    }
}

CRDCvtHlprGuid::~CRDCvtHlprGuid() = default;

void CRDCvtHlprGuid::BeforeAdd(CRDataRec& record)
{
    // Reset for each row; otherwise a row that already has a GUID would register the previous
    // row's GUID again.
    m_made = false;
    if (!m_guidField || !m_idField)
        return;
    QString guid;
    m_guidField->GetText(guid, &record);
    if (!guid.isEmpty())
        return;
    m_guid = NewGuidText();
    CRVar v;
    v.SetStr(m_guid);
    CRErrorSet errors;
    record.SetFieldValue(*m_guidField, v, errors);
    // The ID is kept now because AfterAdd is not given the record.
    m_id.clear();
    m_idField->GetText(m_id, &record);
    m_made = true;
}

// Registers the GUID only after its row is stored. A failed insert into Guids is returned to the
// row loop and stops the conversion.
int CRDCvtHlprGuid::AfterAdd()
{
    if (!m_made || !m_guids || !m_guidsGuid || !m_guidsType || !m_guidsId)
        return DataOk;
    m_guids->NewRecClear(*m_guidsRecord);
    CRErrorSet errors;
    CRVar v;
    v.SetStr(m_guid);
    m_guidsRecord->SetFieldValue(*m_guidsGuid, v, errors);
    v.SetStr(m_type);
    m_guidsRecord->SetFieldValue(*m_guidsType, v, errors);
    v.SetStr(m_id);
    m_guidsRecord->SetFieldValue(*m_guidsId, v, errors);
    return m_guids->Add(*m_guidsRecord);
}

CRDCvtHlprItem::CRDCvtHlprItem(CRDCvtSrc& table)
    : CRDCvtHlprGuid(table, QStringLiteral("ItemGuid"), QStringLiteral("NodeID"), QStringLiteral("I")),
      m_projField(table.NewTable().FindField(QStringLiteral("ProjID")))
{
}

// The project is filled in even when the row already had a GUID, since that part does not depend
// on what the base method did.
void CRDCvtHlprItem::BeforeAdd(CRDataRec& record)
{
    CRDCvtHlprGuid::BeforeAdd(record);
    QString node;
    if (!m_idField || !m_projField || !m_idField->GetText(node, &record))
        return;
    // Item IDs are the project ID, '.', and a number.
    const qsizetype dot = node.indexOf(QLatin1Char('.'));
    // Takes the text before the first dot: "104.3" sets the project to "104". An ID with no dot,
    // or with nothing before it, leaves the converted project value alone.
    if (dot > 0) {
        CRVar v;
        v.SetStr(node.left(dot));
        CRErrorSet errors;
        record.SetFieldValue(*m_projField, v, errors);
    }
}
