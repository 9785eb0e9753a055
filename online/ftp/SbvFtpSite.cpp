// FTP site settings.
#include "online/ftp/SbvFtpSite.h"

#include "foundation/Kwd.h"
#include "foundation/PrefNames.h"
#include "foundation/Scramble.h"
#include "foundation/StrmProps.h"
#include "foundation/StrmTxt.h"
#include "stores/SbvProjDBMgr.h"

namespace {

// Converts FTP site settings to property text and back, and wraps that text as scrambled
// hexadecimal for storage outside the project or for posting. WriteProps and ReadProps are the
// shared core: the plain text, the scrambled form and the project information, which nests the
// site as an object, all pass through them. The full form carries everything WriteProps knows,
// while the short form drops the bid URL and the upload login. ReadProjFtpSite stands apart: it
// fetches the stored text from the open project database and leaves parsing to ReadText.
enum : int { PAddr, PAuto, PBidUrl, PPath, PPort, PPswd, PPswdUp, PTime, PUser, PUserUp };

// The closing entry has a null name. Its id 0 is also PAddr, so the name, not the id, has to mark
// the end.
const RKwdEntry kProps[] = {
    {PAddr, "Addr"}, {PAuto, "Auto"}, {PBidUrl, "BidUrl"}, {PPath, "Path"}, {PPort, "Port"},
    {PPswd, "Pswd"}, {PPswdUp, "PswdUp"}, {PTime, "Time"}, {PUser, "User"}, {PUserUp, "UserUp"},
    {0, nullptr},
};

// The key of FTP information; the side that reads it uses the same.
const QString kFtpKey = QStringLiteral("Taos Plaza, New Mexico");

// Two digits make one byte, so "4f2A" passes while "4F2" and an empty text are refused. Callers
// trim first, because a space inside the text fails too.
bool IsHexText(const QString& text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    }
    return true;
}

}  // namespace

void CSbvFtpSite::WriteText(QString& text, bool full) const
{
    CRStrmStrOut out;
    WriteProps(out, full);
    text = QString::fromUtf8(out.GetBuffer());
}

QString FtpInfoScrambledHex(const QString& desc, const QString& guid, const CSbvFtpSite& site)
{
    CRStrmStrOut out;
    out.WriteStr(QStringLiteral("Desc"), desc);
    out.WriteStr(QStringLiteral("Guid"), guid);
    out.BeginObject(QStringLiteral("Site"));
    site.WriteProps(out, false);
    out.EndObject();
    return ScrambleText(QString::fromUtf8(out.GetBuffer()), kFtpKey, ScrHexOut);
}

// Reads into a local copy and assigns info only at the end, so a refused text leaves the caller's
// info as it was.
bool ReadFtpInfoScrambled(const QString& hex, RFtpInfo& info)
{
    const QString trimmed = hex.trimmed();
    if (!IsHexText(trimmed))
        return false;
    RFtpInfo read;
    CRStrmStrIn in(ScrambleText(trimmed, kFtpKey, ScrHexIn).toUtf8());
    while (in.Next()) {
        if (in.IsObject()) {
            // Only "Site" is read as an object; another object is left unread so that its
            // properties are not taken for the project's own.
            if (in.GetName() == QLatin1String("Site"))
                read.Site.ReadProps(in);
            else
                in.LeaveLevels(-1);
        } else if (in.GetName() == QLatin1String("Desc")) {
            read.Desc = in.GetStr();
        } else if (in.GetName() == QLatin1String("Guid")) {
            read.Guid = in.GetStr();
        }
    }
    // A readable text with a blank address still counts as a failure, even when Desc and Guid were
    // found.
    if (in.HasErrors() || read.Site.Address.trimmed().isEmpty())
        return false;
    info = read;
    return true;
}

// LastRefresh and ProjID are not written, so a site rebuilt from text needs them set separately.
void CSbvFtpSite::WriteProps(CRStrmOut& out, bool full) const
{
    out.WriteStr(QStringLiteral("Addr"), Address);
    if (full)
        out.WriteStr(QStringLiteral("BidUrl"), BidUrl);
    out.WriteStr(QStringLiteral("Path"), RootFolder);
    out.WriteInt(QStringLiteral("Port"), Port);
    out.WriteStr(QStringLiteral("Pswd"), Password);
    if (full)
        out.WriteStr(QStringLiteral("PswdUp"), UploadPassword);
    out.WriteInt(QStringLiteral("Time"), TimeOut);
    out.WriteStr(QStringLiteral("User"), User);
    if (full)
        out.WriteStr(QStringLiteral("UserUp"), UploadUser);
}

void CSbvFtpSite::ReadText(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    ReadProps(in);
}

// Nothing is reset beforehand: a property missing from the text leaves its field alone. Reading a
// short form into a filled site therefore keeps its old bid URL and upload login.
void CSbvFtpSite::ReadProps(CRStrmIn& in)
{
    ReadPropsOf(in, kProps, [&](int id) {
        switch (id) {
        case PAddr: Address = in.GetStr(); break;
        case PBidUrl: BidUrl = in.GetStr(); break;
        case PPath: RootFolder = in.GetStr(); break;
        case PPort: Port = in.GetInt(); break;
        case PPswd: Password = in.GetStr(); break;
        case PPswdUp: UploadPassword = in.GetStr(); break;
        case PTime: TimeOut = in.GetInt(); break;
        case PUser: User = in.GetStr(); break;
        case PUserUp: UploadUser = in.GetStr(); break;
        default: break;
        }
    });
}

QString CSbvFtpSite::ToScrambledHex() const
{
    QString text;
    WriteText(text, true);
    return ScrambleText(text, kFtpKey, ScrHexOut);
}

// The result tells only whether the text was hexadecimal; ReadText reports nothing about what it
// found.
bool CSbvFtpSite::ReadScrambledHex(const QString& hex)
{
    const QString trimmed = hex.trimmed();
    if (!IsHexText(trimmed))
        return false;
    ReadText(ScrambleText(trimmed, kFtpKey, ScrHexIn));
    return true;
}

CSbvFtpSite CSbvFtpSite::WithoutPasswords() const
{
    CSbvFtpSite copy = *this;
    copy.Password.clear();
    copy.UploadPassword.clear();
    return copy;
}

// Both outputs are emptied first, so they hold defined values on every failing path. The last
// refresh is read even when no site text is found, so it may be set although the result is false.
bool ReadProjFtpSite(const QString& projId, QString& text, std::int64_t* lastRefresh)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    text.clear();
    if (lastRefresh)
        *lastRefresh = 0;
    if (!db || !db->IsOpen() || projId.isEmpty())
        return false;
    // The last argument chooses between the setting for every user (false) and the one for this
    // user (true). A stored empty text counts as no settings.
    const bool found = db->GetProjPref(projId, QString(RProjPref::FtpSite), text, false) && !text.isEmpty();
    QString refreshed;
    // The number is cut to its low 32 bits and taken as signed: "4294967295" becomes -1. Text that
    // is not a number gives 0.
    if (lastRefresh && db->GetProjPref(projId, QString(RProjPref::FtpLastRfr), refreshed, true))
        *lastRefresh = std::int64_t(std::int32_t(refreshed.trimmed().toLongLong()));
    return found;
}
