// The engine session, opening databases with their version resource, and the keys and
// record buffers of the engine binding.
#include "data/DBaseCtr.h"

#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "platform/db/DbKey.h"

#include <cstring>

namespace {

// Keeps the process's shared engine session and builds databases, keys and records on top of it.
// InitCTreeSession must succeed before a CRDBaseCtr that relies on the shared session is made,
// since the constructor takes its session once. Open then checks or writes the version resource
// and opens each table, and BeginWork and EndWork group writes through the session. Keys hold
// their segments in the engine's sort order, while records hold field bytes at fixed offsets
// followed by variable data; both convert through the encoding and decoding of CRDFldCtr.
std::shared_ptr<CRDbSession> g_session;

constexpr const char* kServerName = "AFQIZVAG";
constexpr const char* kVersionName = "SBV!Version";
constexpr int kVersionSize = 268;

}  // namespace

// Several engine errors fold into one result code where callers would react alike. An error
// without a case keeps its number, shifted by DataEngineBase, so it can still be told apart.
int MapCTreeResult(int engineError)
{
    switch (engineError) {
    case DbOk: return DataOk;
    case DbDuplicateKey: return DataDuplicate;
    case DbKeyNotFound: return DataNotFound;
    case DbNoRequest:
    case DbNoAnswer:
    case DbShutdown:
    case DbServerGone: return DataNoServer;
    // Another user holds the record locked: it is being changed by them.
    case DbLocked: return DataChanged;
    default: return DataEngineBase + engineError;
    }
}

QString CTreeServerName(const CSbvDBLogin& login)
{
    if (login.Address.isEmpty())
        return QString::fromLatin1(kServerName);
    return QStringLiteral("%1@%2").arg(QLatin1String(kServerName), login.Address);
}

// Local logins return early with only the server flag set, so address and credentials matter for
// servers alone.
RDbLogin CTreeEngineLogin(const CSbvDBLogin& login)
{
    RDbLogin l;
    l.server = login.IsServer != 0;
    if (!l.server)
        return l;
    l.database = QString::fromLatin1(kServerName);
    l.user = login.User;
    l.password = login.Password;
    // "host", "host:port" or "[v6 address]:port".
    QString host = login.Address.trimmed();
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    const bool bracketed = host.startsWith(QLatin1Char('['));
    // A colon marks a port only if it follows "]" or is the sole colon. "box:5000" gives host
    // "box" and port 5000, and "[v6]:5000" gives "v6" and 5000, but "a::b" has two colons and
    // stays whole as a host.
    if (colon > 0 && (bracketed ? host[colon - 1] == QLatin1Char(']') : host.indexOf(QLatin1Char(':')) == colon)) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        // If the text after the colon is no number from 1 to 65535, the port keeps its default and
        // the host text is left uncut.
        if (ok && port > 0 && port < 65536) {
            l.port = port;
            host.truncate(colon);
        }
    }
    if (bracketed && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    l.host = host;
    return l;
}

RDbLoginHooks& GetDbLoginHooks() { return RSlotTableOf<RDbLoginHooks>::Get(); }

namespace {

void ShowSessionError(const CSbvDBLogin& login, int err)
{
    if (login.IsServer)
        RMessageBox(QStringLiteral("Could not connect to CTree Server \"%1\" (%2)\nMake sure the Veltrano server "
                                   "is running and/or\nUse application VrnoCnfg to change the server settings")
                        .arg(CTreeServerName(login))
                        .arg(err),
                    MB_OK);
    else
        RMessageBox(QStringLiteral("Could not initialize CTree (%1)").arg(err), MB_OK);
}

// The lock mode is set before the session is published, so users of the shared session start
// without locking. Databases made earlier keep the session they already hold.
void UseSession(std::shared_ptr<CRDbSession> session)
{
    session->SetLockMode(RDbLockMode::Free);
    g_session = std::move(session);
}

}  // namespace

// Tries the stored login and, when a server rejects it and a prompt is installed, repeats with
// what the user types. Any other error, or a cancelled prompt, ends the loop with 0 and leaves the
// current shared session as it was.
int InitCTreeSession()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return InitCTreeSession(CSbvDBLogin{});
    // This is a copy, so attempts that fail or are cancelled do not alter the settings.
    CSbvDBLogin login = prefs->GetLogin();
    const auto& ask = GetDbLoginHooks().askLogin;
    bool keep = false;
    bool asked = false;
    for (;;) {
        int err = DbOk;
        QString detail;
        std::shared_ptr<CRDbSession> session = CRDbSession::Start(CTreeEngineLogin(login), &err, &detail);
        if (session) {
            UseSession(std::move(session));
            break;
        }
        // Asking again helps only against a rejected login; an unreachable server or a local
        // failure would fail the same way with any password.
        const bool canAsk = login.IsServer && err == DbBadLogin && ask;
        // Without a stored password the server's refusal is no news: the prompt comes at once.
        if (!(canAsk && !asked && login.Password.isEmpty()))
            ShowSessionError(login, err);
        if (!canAsk || !ask(login, keep))
            return 0;
        asked = true;
    }
    if (asked) {
        // This time a reference is taken, so that the login that worked replaces the one in the
        // live settings.
        CSbvDBLogin& used = prefs->GetLogin();
        used.User = login.User;
        used.Password = login.Password;
        // Without keep the password lives only in this run's memory.
        if (keep)
            used.Save(*prefs);
    }
    return 1;
}

int InitCTreeSession(const CSbvDBLogin& login)
{
    int err = DbOk;
    QString detail;
    std::shared_ptr<CRDbSession> session = CRDbSession::Start(CTreeEngineLogin(login), &err, &detail);
    if (!session) {
        ShowSessionError(login, err);
        return 0;
    }
    UseSession(std::move(session));
    return 1;
}

// Drops only the process's own reference. The session itself lives on while a database still
// shares it.
void EndCTreeSession() { g_session.reset(); }

std::shared_ptr<CRDbSession> GetCTreeSession() { return g_session; }

// Without any session the object can still be built; Open then fails with DbNoRequest, and the
// lock and server calls answer DataNoServer.
CRDBaseCtr::CRDBaseCtr(std::shared_ptr<CRDbSession> session)
    : m_session(session ? std::move(session) : GetCTreeSession())
{
}

CRDBaseCtr::~CRDBaseCtr() { Close(); }

CRDSrcCtr* CRDBaseCtr::GetTable(int number) const { return static_cast<CRDSrcCtr*>(GetSourceAt(number)); }

// Every step reports failure by filling text, and a non-empty text stops the later steps and leads
// to one shared cleanup. The mismatch flag and file version are reset at the start but survive
// that cleanup, so a caller can see why an older file was turned away.
int CRDBaseCtr::Open(const QString& path, BOOL create, QString* error, RDbOpenFlags flags)
{
    Close();
    m_filePath = path;
    m_versionMismatch = false;
    m_fileVersion.clear();
    QString text;
    int err = DbNoRequest;
    if (m_session)
        m_file = create ? m_session->CreateFile(path, flags, &err) : m_session->OpenFile(path, flags, &err);
    // Remembers that this call created the file, because the cleanup may delete only such a file
    // and never one that was there before.
    const bool made = create && m_file;
    if (!m_file) {
        // An empty schema version skips this whole branch, so the version is neither written nor
        // compared.
        text = QStringLiteral("CTree error %1 opening \"%2\"").arg(err).arg(path);
    } else if (!m_schemaVersion.isEmpty()) {
        if (create) {
            if ((err = WriteVersion(m_schemaVersion)) != DbOk)
                text = QStringLiteral("CTree error %1 opening \"%2\"").arg(err).arg(path);
        } else if ((m_fileVersion = ReadVersion()) != m_schemaVersion) {
            text = QStringLiteral("\"%1\" is version \"%2\", schema is \"%3\"").arg(path, m_fileVersion, m_schemaVersion);
            m_versionMismatch = true;
        }
    }
    for (int i = 0; text.isEmpty() && i < GetSourceCount(); ++i)
        GetTable(i)->OpenMember(create, &text);
    if (!text.isEmpty()) {
        Close();
        // A database left half created would never open again: remove what was made.
        if (made && !m_session->IsServer())
            DbRemoveLocalFile(path);
        if (error)
            *error = text;
        return 0;
    }
    m_open = true;
    return 1;
}

// Tables are closed before the file they belong to is released. Closing twice does no harm, and
// Open relies on that by calling it first.
void CRDBaseCtr::Close()
{
    for (int i = 0; i < GetSourceCount(); ++i)
        GetTable(i)->CloseMember();
    m_file.reset();
    m_open = false;
}

// Expects 8 leading bytes, the resource name with its zero byte, then the version. After the 8
// bytes, "SBV!Version\0" followed by "0015\0" yields "0015". A short resource or another name
// gives an empty version, which Open treats as a mismatch when the schema has one.
QString CRDBaseCtr::ReadVersion()
{
    QByteArray res;
    if (!m_file || m_file->ReadResource(QString::fromLatin1(kVersionName), &res) != DbOk || res.size() < 8)
        return {};
    const QByteArray body = res.mid(8);
    const qsizetype nameEnd = body.indexOf('\0');
    if (nameEnd < 0 || body.left(nameEnd) != kVersionName)
        return {};
    const QByteArray rest = body.mid(nameEnd + 1);
    const qsizetype end = rest.indexOf('\0');
    // A version without a closing zero byte is accepted and runs to the end of the resource.
    return QString::fromUtf8(end < 0 ? rest : rest.left(end));
}

int CRDBaseCtr::WriteVersion(const QString& version)
{
    if (!m_file)
        return DbFileMissing;
    QByteArray res(kVersionSize, '\0');
    const std::uint32_t type = 65537;
    const std::uint32_t number = 1;
    // The two numbers are stored lowest byte first whatever the machine's own byte order, so 1
    // becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i) {
        res[i] = char((type >> (8 * i)) & 0xFF);
        res[4 + i] = char((number >> (8 * i)) & 0xFF);
    }
    QByteArray body = QByteArray(kVersionName) + '\0' + version.toUtf8() + '\0';
    // The resource has a fixed size, leaving 260 bytes after the header. The name and its zero
    // take 12, so a version of up to 247 bytes fits with its closing zero; the unused rest stays
    // zero.
    body.truncate(kVersionSize - 8);
    std::memcpy(res.data() + 8, body.constData(), size_t(body.size()));
    return m_file->AddResource(QString::fromLatin1(kVersionName), res);
}

int CRDBaseCtr::SetLockMode(int mode)
{
    if (!m_session)
        return DataNoServer;
    const RDbLockMode engine = mode == LockWait ? RDbLockMode::LockWait
                                                : (mode == LockRecords ? RDbLockMode::Lock : RDbLockMode::Free);
    // The mode belongs to the session, which every database of the process shares.
    if (m_session->GetLockMode() == engine || (m_workDepth > 0 && engine == RDbLockMode::Free))
        return DataOk;
    return MapCTreeResult(m_session->SetLockMode(engine));
}

// Calls may nest, and only the first one starts a unit in the session. The depth is raised before
// the lock mode is set, so from then on SetLockMode holds back any release.
void CRDBaseCtr::BeginWork()
{
    if (m_workDepth++ == 0) {
        m_workFailed = false;
        if (m_session)
            m_session->BeginUnit();
    }
    SetLockMode(LockWait);
}

// Inner calls only lower the depth; the outermost one ends the unit. One EndWork(false) at any
// depth marks the whole unit as failed, so BeginWork, BeginWork, EndWork(false), EndWork(true)
// throws all the writes away. A call without a matching BeginWork does nothing.
int CRDBaseCtr::EndWork(bool commit)
{
    if (m_workDepth <= 0)
        return DataOk;
    if (!commit)
        m_workFailed = true;
    if (--m_workDepth > 0)
        return DataOk;
    if (!m_session)
        return DataNoServer;
    const int stored = MapCTreeResult(m_session->EndUnit(!m_workFailed));
    // The unit's answer is whether its writes are stored: a release of the locks that fails
    // after them (the server went away just then) does not undo them, and the next operation
    // connects again without those locks.
    m_session->SetLockMode(RDbLockMode::Free);
    return m_workFailed ? int(DataOk) : stored;
}

int CRDBaseCtr::CheckServer() { return m_session ? MapCTreeResult(m_session->CheckConnection()) : DataNoServer; }

std::shared_ptr<CRDbSession> CRDBaseCtr::StartWorkerSession(int* error, QString* detail) const
{
    // This starting value maps to DataNoServer, which is the answer when the database has no
    // session to copy the login from.
    int err = DbNoRequest;
    std::shared_ptr<CRDbSession> session = m_session ? m_session->StartAnother(&err, detail) : nullptr;
    *error = MapCTreeResult(err);
    return session;
}

// The buffer is one byte longer than the key, and SetBytes leaves that last byte zero.
CRDKeyCtr::CRDKeyCtr(const CRDIdxCtr* index) : CRDataKey(index), m_bytes(index->GetKeyLength() + 1, '\0') {}

void CRDKeyCtr::Assign(const CRDataKey& other)
{
    const auto& k = static_cast<const CRDKeyCtr&>(other);
    m_state = k.m_state;
    m_bytes = k.m_bytes;
}

void CRDKeyCtr::Clear()
{
    m_state = 0;
    m_bytes.fill('\0');
}

void CRDKeyCtr::SetState(int state)
{
    if (state == 1)
        m_state = 1;
    else
        Clear();
}

// Shorter input is padded with zeros and longer input is cut to the key length: for a key of 10,
// the buffer holds 11 and at most 10 bytes are copied.
void CRDKeyCtr::SetBytes(const QByteArray& bytes)
{
    m_bytes.fill('\0');
    std::memcpy(m_bytes.data(), bytes.constData(), size_t(std::min(bytes.size(), m_bytes.size() - 1)));
    m_state = 1;
}

// Sets one segment and leaves the others as they are, so a key of several fields is built by one
// call for each. Returns 0 on success and 1 with an error when the field is not in the index, the
// reverse of GetValue.
int CRDKeyCtr::SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors)
{
    const auto* idx = static_cast<const CRDIdxCtr*>(m_index);
    const int seg = idx->SegmentOf(field);
    if (seg < 0) {
        errors.AddError(1, QStringLiteral("Field is not part of key"), CRError::FlagError);
        return 1;
    }
    const auto& f = static_cast<const CRDFldCtr&>(field);
    QByteArray bytes(f.StoredSize(), '\0');
    f.EncodeValue(value, bytes.data());
    // The field's own key mode is combined with the direction of this segment. GetValue must form
    // the same mode, or the bytes would be turned back wrongly.
    const int mode = f.KeyMode() | (idx->Segments()[size_t(seg)].ascending ? 0 : DbSegDescending);
    DbTransformSegment(mode, bytes.data(), int(bytes.size()));
    std::memcpy(m_bytes.data() + idx->SegmentOffset(seg), bytes.constData(), size_t(bytes.size()));
    m_state = 1;
    return 0;
}

int CRDKeyCtr::GetValue(const CRDataFld& field, CRVar& value) const
{
    const auto* idx = static_cast<const CRDIdxCtr*>(m_index);
    const int seg = idx->SegmentOf(field);
    if (seg < 0)
        return 0;
    const auto& f = static_cast<const CRDFldCtr&>(field);
    // Works on a copy of the segment, so turning it back into field bytes leaves the key itself
    // untouched.
    QByteArray bytes = m_bytes.mid(idx->SegmentOffset(seg), f.StoredSize());
    // Segments are kept in the engine's order; undo that to read the value back exactly.
    const int mode = f.KeyMode() | (idx->Segments()[size_t(seg)].ascending ? 0 : DbSegDescending);
    DbUntransformSegment(mode, bytes.data(), int(bytes.size()));
    f.DecodeValue(bytes.constData(), value);
    return 1;
}

// The record carries a key only for the table's first index, and none when the table has no index.
// The buffer starts at the fixed length plus 4 bytes, a minimum that SetBytes also keeps.
CRDRecCtr::CRDRecCtr(CRDSrcCtr* source)
    : CRDataRec(source), m_length(source->GetFixedLength()), m_bytes(source->GetFixedLength() + 4, '\0')
{
    if (source->GetIndexCount() > 0)
        m_key = std::make_unique<CRDKeyCtr>(&source->Idx(0));
}

CRDSrcCtr* CRDRecCtr::Table() const { return static_cast<CRDSrcCtr*>(m_source); }

void CRDRecCtr::Assign(const CRDataRec& other)
{
    const auto& r = static_cast<const CRDRecCtr&>(other);
    m_length = r.m_length;
    // The buffer grows when needed but does not shrink. Copying 84 bytes into a buffer of 104
    // leaves the last 20 zero, so nothing of the former record remains.
    if (m_bytes.size() < r.m_bytes.size())
        m_bytes.resize(r.m_bytes.size());
    m_bytes.fill('\0');
    std::memcpy(m_bytes.data(), r.m_bytes.constData(), size_t(r.m_bytes.size()));
    if (m_key && r.m_key)
        m_key->Assign(*r.m_key);
}

// The length falls back to the fixed part, while a buffer enlarged by variable data keeps its
// size.
void CRDRecCtr::Clear()
{
    m_length = Table()->GetFixedLength();
    m_bytes.fill('\0');
    if (m_key)
        m_key->Clear();
}

std::unique_ptr<CRDataRec> CRDRecCtr::Clone() const
{
    auto r = std::make_unique<CRDRecCtr>(Table());
    r->m_length = m_length;
    r->m_bytes = m_bytes;
    if (r->m_key && m_key)
        r->m_key->Assign(*m_key);
    return r;
}

int CRDRecCtr::GetValue(const CRDataFld& field, CRVar& value) const
{
    if (field.GetSource() != m_source)
        return 0;
    const auto& f = static_cast<const CRDFldCtr&>(field);
    f.DecodeValue(m_bytes.constData() + f.GetOffset(), value);
    return 1;
}

// Without a helper, whatever the conversion gave is stored. With one, a value that does not
// convert is put to the helper: an answer of 1 stores the converted bytes, and any other returns
// DataRefused with the field as it was. A field of another table is rejected with 1.
int CRDRecCtr::SetValue(const CRDataFld& field, const CRVar& value, CRErrorSet& errors)
{
    if (field.GetSource() != m_source)
        return 1;
    const auto& f = static_cast<const CRDFldCtr&>(field);
    char* at = m_bytes.data() + f.GetOffset();
    CRDHelper* helper = m_source->GetHelper();
    if (!helper) {
        f.EncodeValue(value, at);
        return 0;
    }
    // Saved first because EncodeValue writes straight into the record, even when the conversion
    // fails.
    const QByteArray before(at, f.StoredSize());
    if (f.EncodeValue(value, at))
        return 0;
    // The helper judges the record as it was before this value.
    QByteArray given(at, f.StoredSize());
    std::memcpy(at, before.constData(), size_t(before.size()));
    if (helper->BadValue(*this, field, value, errors) != 1)
        return DataRefused;
    std::memcpy(at, given.constData(), size_t(given.size()));
    return 0;
}

// Variable data sits right behind the fixed part. With a fixed length of 40, 10 bytes make the
// record 50 long. Leftovers of longer earlier data may remain in the buffer but lie beyond
// m_length, so Bytes does not return them.
void CRDRecCtr::SetVarData(const QByteArray& bytes)
{
    const int fixed = Table()->GetFixedLength();
    if (m_bytes.size() < fixed + bytes.size())
        m_bytes.resize(fixed + bytes.size(), '\0');
    std::memcpy(m_bytes.data() + fixed, bytes.constData(), size_t(bytes.size()));
    m_length = fixed + int(bytes.size());
}

void CRDRecCtr::SetBytes(const QByteArray& bytes)
{
    const int fixed = Table()->GetFixedLength();
    m_bytes = bytes;
    // Field reads go by offset without checking the length, so a short record is padded to cover
    // the whole fixed part. m_length still reports the size that was given.
    if (m_bytes.size() < fixed + 4)
        m_bytes.resize(fixed + 4, '\0');
    m_length = int(bytes.size());
    if (m_key) {
        auto* key = static_cast<CRDKeyCtr*>(m_key.get());
        // The key is formed from the fixed part alone, so variable data has no influence on it.
        key->SetBytes(Table()->FormKey(0, bytes.left(fixed)));
    }
}
