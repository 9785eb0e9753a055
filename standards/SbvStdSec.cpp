// The standards editing lock. The password itself is never stored: the setup keeps a salted
// PBKDF2-HMAC-SHA256 hash of it, and unlock records and temporary passwords carry codes keyed
// by that hash, so that neither reveals the password.
#include "standards/SbvStdSec.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/CNum.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "foundation/ValueList.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSysInfo>

#include <memory>

namespace {

// The one lock of the process. Get creates and loads it, Current finds it, and Free drops it, so a
// reference taken from Get must not outlive Free.
std::unique_ptr<CSbvStdSec> g_stdSec;

const QLatin1String kHashScheme("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
// Bytes of a code kept in unlock records and temporary passwords.
constexpr int kCodeBytes = 10;

// The scrambler key of site codes and the site master code: settings whose defaults are the
// values the installation supplies.
const QLatin1String kDefaultKey("Vrn0-StdSec-Kt7q2WmX9p");
const QLatin1String kDefaultMasterCode("VC50SITE");

QString Setting(QLatin1String name, QLatin1String fallback)
{
    QString value;
    // The fallback also replaces a stored but empty value, so a blank setting never gives an empty
    // key or code.
    if (CSbvPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadStr(name, value) || value.isEmpty())
        value = fallback;
    return value;
}

QString LockKey() { return Setting(RPref::StdSecKey, kDefaultKey); }
QString MasterCode() { return Setting(RPref::StdSecMasterCode, kDefaultMasterCode); }

QString DateText(QDate day)
{
    // Month, day, year with two digits each: 5 March 2024 gives "030524". Temporary passwords
    // carry this text and CheckUnlock compares it, so both sides must format it here.
    return QString::asprintf("%02d%02d%02d", day.month(), day.day(), day.year() - 2000);
}

// Hexadecimal text of whole bytes only: anything else is no enciphered record.
bool IsHexText(const QString& text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    }
    return true;
}

bool SameText(const QString& a, const QString& b)
{
    // Compared in full whatever the first difference, so that timing tells nothing.
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Lengths that differ make diff nonzero from the start ("abc" and "ab" give 3 ^ 2 = 1), so the
    // zeros read past the end of y cannot turn a mismatch into a match.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= unsigned(uchar(x[i]) ^ uchar(i < y.size() ? y[i] : 0));
    return diff == 0;
}

QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // Each block adds 32 bytes, the size of a SHA-256 result, so the 32 bytes HashPassword asks
    // for take one block. Block numbers start at 1 and follow the salt with the high byte first,
    // as PBKDF2 requires.
    for (quint32 block = 1; key.size() < length; ++block) {
        mac.reset();
        mac.addData(salt);
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Counts from 1 because the first u was made above from the salt and block number. Each
        // later u is the MAC of the one before, and t gathers the XOR of them all.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    return key.left(length);
}

}  // namespace

CSbvStdSec& CSbvStdSec::Get()
{
    // Load runs only when the object is made. A lock made while no project database is open
    // therefore has no password until Load is called again.
    if (!g_stdSec) {
        g_stdSec.reset(new CSbvStdSec);
        g_stdSec->Load();
    }
    return *g_stdSec;
}

CSbvStdSec* CSbvStdSec::Current()
{
    if (g_stdSec)
        return g_stdSec.get();
    // Tests for an open project database before calling Get, so that asking for the current lock
    // does not create an empty one too early.
    CSbvProjDBMgr* projects = CSbvProjDBMgr::Find();
    return projects && projects->IsOpen() ? &Get() : nullptr;
}

void CSbvStdSec::Free() { g_stdSec.reset(); }

void CSbvStdSec::Reset()
{
    m_mode = Closed;
    for (bool& f : m_flags)
        f = false;
    m_hash.clear();
    m_pendingHash.clear();
}

void CSbvStdSec::Load()
{
    // Cleared first, so every early return below leaves a lock without password, flags or opened
    // state.
    Reset();
    CSbvProjDBMgr* projects = CSbvProjDBMgr::Find();
    QString setup;
    if (!projects || !projects->IsOpen() ||
        !projects->GetProjPref(QString(), RProjPref::StdSecSetup, setup, false) || setup.isEmpty())
        return;
    if (!ParseSetupText(setup))
        return;
    // The unlock record is read after the setup because CheckUnlock compares it with m_hash and
    // accepts nothing while that is empty.
    QString unlock;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::MainWndLayout, unlock);
    // No message is passed: a record that is out of date or belongs to another password just
    // leaves the lock closed.
    if (IsHexText(unlock))
        CheckUnlock(ScrambleText(unlock, LockKey(), ScrHexIn));
}

void CSbvStdSec::Save(bool withUnlock)
{
    // Without an open project database the setup is not written, yet the unlock record below still
    // is when asked for.
    if (CSbvProjDBMgr* projects = CSbvProjDBMgr::Find(); projects && projects->IsOpen()) {
        if (m_hash.isEmpty())
            projects->DeleteProjPref(QString(), RProjPref::StdSecSetup, false);
        else
            projects->SetProjPref(QString(), RProjPref::StdSecSetup, BuildSetupText(), false);
    }
    if (withUnlock)
        SaveUnlock();
}

void CSbvStdSec::SaveUnlock()
{
    // Without a password an empty text replaces the earlier record. A closed lock is written as
    // mode 0, which CheckUnlock does not accept, so the next Load leaves it closed.
    const QString text = m_hash.isEmpty() ? QString() : ScrambleText(MakeUnlockText(m_mode), LockKey(), ScrHexOut);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::MainWndLayout, text);
}

QString CSbvStdSec::ProtectedText(Kind kind)
{
    // Indexed by Kind, so the order must follow that enum: Layers is 2 and picks the third name.
    static const char* const names[KindCount] = {"Bid codes", "Extensions", "Layers", "Point symbols", "Scales",
                                                 "Traces", "Work breakdown categories"};
    return QString::asprintf("%s are protected by the standards security setup", names[kind]);
}

bool CSbvStdSec::RequestAccess(const std::function<bool(QString& typed)>& prompt)
{
    if (m_hash.isEmpty() || m_mode != Closed)
        return true;
    // A cancelled prompt returns without a message box; only a text that was entered and refused
    // shows one.
    QString typed;
    if (!prompt || !prompt(typed))
        return false;
    QString message;
    if (OpenWith(typed, &message))
        return true;
    RMessageBox(message, MB_OK);
    return false;
}

bool CSbvStdSec::OpenWith(const QString& typed, QString* message)
{
    const QString text = typed.trimmed();
    // The password is tried before the text is deciphered, so a password that happens to look like
    // hexadecimal still works.
    if (CheckPassword(text)) {
        m_mode = ByPassword;
        SaveUnlock();
        return true;
    }
    const QString record = IsHexText(text) ? ScrambleText(text, LockKey(), ScrHexIn) : QString();
    if (!CheckUnlock(record, message))
        return false;
    // Must follow CheckUnlock, which sets the m_mode that SaveUnlock writes.
    SaveUnlock();
    return true;
}

QString CSbvStdSec::HashPassword(const QString& password, const QByteArray& salt, int iterations)
{
    // The result has four parts split by "$": scheme, iteration count, salt and key, the last two
    // in hexadecimal. The count travels with the hash, so a later change of kIterations leaves
    // stored hashes checkable.
    const QByteArray key = Pbkdf2(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

QByteArray CSbvStdSec::DerivedKey(const QString& hashText)
{
    const QStringList parts = hashText.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashScheme)
        return {};
    return QByteArray::fromHex(parts[3].toLatin1());
}

bool CSbvStdSec::CheckPassword(const QString& password) const { return IsHashOf(m_hash, password); }

QString CSbvStdSec::NewHash(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills the salt as 32-bit words, 16 / 4 = 4 of them, so kSaltBytes must stay a multiple of 4
    // or its last bytes would remain zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return HashPassword(password, salt, kIterations);
}

bool CSbvStdSec::IsHashOf(const QString& hashText, const QString& password)
{
    const QStringList parts = hashText.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashScheme || password.isEmpty())
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    // Hashes the password again with the stored salt and count, then compares the whole text. Each
    // call thus costs the full run of iterations.
    return SameText(HashPassword(password, QByteArray::fromHex(parts[2].toLatin1()), iterations), hashText);
}

void CSbvStdSec::SetPassword(const QString& password)
{
    // A known password keeps its hash, because Mac is keyed by it: a fresh salt would void the
    // unlock records and temporary passwords already made. The pending hash is taken over for the
    // same reason. The mode is left as it was; UpdateOpen sets it.
    if (password.isEmpty())
        m_hash.clear();
    else if (!IsHashOf(m_hash, password))
        m_hash = IsHashOf(m_pendingHash, password) ? m_pendingHash : NewHash(password);
    m_pendingHash.clear();
}

QString CSbvStdSec::Mac(const QString& hashText, const QString& purpose) const
{
    const QByteArray key = DerivedKey(hashText);
    if (key.isEmpty())
        return {};
    // The purpose keeps codes of one hash apart: "unlock" and "temp030524" give different results.
    // Ten bytes are kept, which make 20 hexadecimal characters.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(purpose.toUtf8(), key, QCryptographicHash::Sha256).left(kCodeBytes).toHex());
}

QString CSbvStdSec::TempRecord(const QString& hashText, QDate day) const
{
    // The leading 2 is ByTempPassword, which CheckUnlock reads first. The date stands in the
    // record and also goes into the code, so changing the date alone makes the code fail.
    QString record = QStringLiteral("2");
    AppendCommaStr(record, DateText(day));
    AppendCommaStr(record, Mac(hashText, QStringLiteral("temp") + DateText(day)));
    return record;
}

QString CSbvStdSec::MakeTempPassword(const QString& password, QDate day)
{
    if (password.isEmpty())
        return {};
    const QDate when = day.isValid() ? day : QDate::currentDate();
    if (IsHashOf(m_hash, password))
        return ScrambleText(TempRecord(m_hash, when), LockKey(), ScrHexOut);
    // The password of the setup dialog, not saved yet: its hash waits for the save.
    if (!IsHashOf(m_pendingHash, password))
        m_pendingHash = NewHash(password);
    return ScrambleText(TempRecord(m_pendingHash, when), LockKey(), ScrHexOut);
}

QString CSbvStdSec::BuildSetupText() const
{
    if (m_hash.isEmpty())
        return {};
    QString text;
    // ParseSetupText reads the fields back in this order, hash first and then the flags by Kind,
    // so a new kind belongs at the end of the enum.
    AppendCommaStr(text, m_hash);
    for (bool f : m_flags)
        AppendCommaStr(text, f ? QStringLiteral("1") : QStringLiteral("0"));
    return text;
}

bool CSbvStdSec::ParseSetupText(const QString& text)
{
    Reset();
    qsizetype pos = 0;
    const QString hash = ReadCommaStr(text, pos);
    // Checked before m_hash is set, so a text without a usable key leaves the lock reset and Mac
    // has a key whenever a setup was accepted.
    if (DerivedKey(hash).isEmpty())
        return false;
    m_hash = hash;
    for (bool& f : m_flags)
        f = RAtoL(ReadCommaStr(text, pos).toLatin1().constData()) != 0;
    return true;
}

QString CSbvStdSec::MakeUnlockText(Mode mode) const
{
    QString text = QString::number(int(mode));
    switch (mode) {
    case ByPassword: AppendCommaStr(text, Mac(m_hash, QStringLiteral("unlock"))); break;
    // TempRecord writes its own mode, so the text begun above is dropped. The record carries
    // today's date, and a Load on a later day finds it expired.
    case ByTempPassword: return TempRecord(m_hash, QDate::currentDate());
    case BySiteCode:
        AppendCommaStr(text, QString::number(SiteSerial()));
        AppendCommaStr(text, MasterCode());
        break;
    case Closed: break;
    }
    return text;
}

bool CSbvStdSec::CheckUnlock(const QString& record, QString* message)
{
    QString why = QStringLiteral("Invalid password");
    qsizetype pos = 0;
    const int mode = int(RAtoL(ReadCommaStr(record, pos).toLatin1().constData()));
    bool ok = false;
    // Without a password no record opens the lock, whatever its mode.
    if (!m_hash.isEmpty()) {
        switch (mode) {
        case ByPassword: ok = SameText(ReadCommaStr(record, pos), Mac(m_hash, QStringLiteral("unlock"))); break;
        case ByTempPassword: {
            const QString date = ReadCommaStr(record, pos);
            // Checked before the code so that an old password gets its own message. A password
            // made for a future day is refused the same way.
            if (date != DateText(QDate::currentDate())) {
                why = QStringLiteral("Temporary password is expired");
                break;
            }
            ok = SameText(ReadCommaStr(record, pos), Mac(m_hash, QStringLiteral("temp") + date));
            break;
        }
        case BySiteCode:
            if (ReadCommaStr(record, pos) != QString::number(SiteSerial())) {
                why = QStringLiteral("Password is not for this site.");
                break;
            }
            ok = SameText(ReadCommaStr(record, pos), MasterCode());
            break;
        default: break;
        }
    }
    // Only success changes m_mode; a refused record leaves a lock that was already open as it was.
    if (ok)
        m_mode = Mode(mode);
    else if (message)
        *message = why;
    return ok;
}

int CSbvStdSec::SiteSerial()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    // The host name stands in when the system gives no machine ID, so on such a computer renaming
    // it changes the serial and its site codes stop matching.
    const QByteArray digest = QCryptographicHash::hash(id.isEmpty() ? QSysInfo::machineHostName().toUtf8() : id,
                                                       QCryptographicHash::Sha256);
    // The first two digest bytes, high byte first, give 0 to 65535: 0x12 and 0x34 make 4660.
    return (uchar(digest[0]) << 8) | uchar(digest[1]);
}

QString CSbvStdSec::MakeSiteCode(int serial)
{
    // The same fields as MakeUnlockText writes for BySiteCode, 3 being that mode, but with the
    // serial of the target computer. That computer must have the same lock key and master code
    // settings to accept it.
    QString record = QStringLiteral("3");
    AppendCommaStr(record, QString::number(serial));
    AppendCommaStr(record, MasterCode());
    return ScrambleText(record, LockKey(), ScrHexOut);
}
