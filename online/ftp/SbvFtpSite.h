// The FTP site settings of a project: their text forms, their scrambled form and their place
// among the project's settings. The FTP sessions themselves are not here.
#pragma once

#include <QString>

#include <cstdint>

class CRStrmIn;
class CRStrmOut;

class CSbvFtpSite {
public:
    bool operator==(const CSbvFtpSite& other) const = default;

    // The properties Addr, (BidUrl), Path, Port, Pswd, (PswdUp), Time, User, (UserUp); the
    // ones in brackets only in the full form.
    void WriteText(QString& text, bool full) const;
    void WriteProps(CRStrmOut& out, bool full) const;
    void ReadText(const QString& text);
    // The properties of the object the reader is in, to its end; "Auto" and unknown ones are
    // skipped, a text without a value empties its field.
    void ReadProps(CRStrmIn& in);
    // The full text form, scrambled, as upper-case hexadecimal; and back.
    QString ToScrambledHex() const;
    // False (and the settings unchanged) for text that is not hexadecimal.
    bool ReadScrambledHex(const QString& hex);
    // A copy that carries no password, for settings that leave this computer.
    CSbvFtpSite WithoutPasswords() const;
    bool HasPasswords() const { return !Password.isEmpty() || !UploadPassword.isEmpty(); }

    int Port = 21;
    int TimeOut = 12;
    std::int64_t LastRefresh = 0;
    QString Address;
    QString BidUrl;
    QString RootFolder;
    QString ProjID;
    QString Password;
    QString UploadPassword;
    QString User;
    QString UploadUser;
};

// The FTP information of a project (its description, GUID and the site's short form) as
// exported and posted: scrambled, upper-case hexadecimal.
QString FtpInfoScrambledHex(const QString& desc, const QString& guid, const CSbvFtpSite& site);

struct RFtpInfo {
    QString Desc;
    QString Guid;
    CSbvFtpSite Site;
};
// The reverse; false for text that is not hexadecimal or holds no site address.
bool ReadFtpInfoScrambled(const QString& hex, RFtpInfo& info);

// The project's stored settings ("FtpSite") and, when asked, the last refresh ("FtpLastRfr"
// for this user, 0 when absent); false when the project has no settings.
bool ReadProjFtpSite(const QString& projId, QString& text, std::int64_t* lastRefresh);
