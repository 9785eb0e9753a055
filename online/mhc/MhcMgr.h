// The McGraw-Hill/Dodge plan room: its launch file, the settings a project keeps of it, the
// sign-in at its single-sign-on service (a ticket for the run), the project document ("VFN")
// request and the download of one drawing.
#pragma once

#include <functional>

#include "foundation/ServiceSlot.h"
#include "online/dnld/DnldDoc.h"
#include "online/xml/SbvXmlNode.h"

#include <QMap>
#include <QString>

class CSbvHttpProgDlg;

// The login save modes ("MHC/SaveUser").
enum RMhcSaveMode : int {
    MhcSaveNever = 0,
    MhcSaveUserSession = 1,
    MhcSaveBothSession = 2,
    MhcSaveUserAlways = 3,
    MhcSaveBothAlways = 4,
};
QString MhcSaveModeText(int mode);

// What the login dialog offers and, once confirmed, what the user typed and chose.
struct RMhcLogin {
    QString user;
    QString password;
    int saveMode = MhcSaveBothSession;
};

struct RMhcHooks {
    // "Dodge Data & Analytics Login"; false for Cancel.
    RSlot<bool(RMhcLogin& login)> login{"RMhcHooks.login"};
};
RMhcHooks& GetMhcHooks();

// The session of the run, shared by every client. Download workers read it and end it, so it
// is only read and written whole, under its lock.
struct RMhcSession {
    QString Ticket;
    QString Requestor;
    QString User;
    QString Password;
};
RMhcSession GetMhcSession();
void SetMhcSession(const RMhcSession& session);
void ChangeMhcSession(const std::function<void(RMhcSession&)>& change);
// Ticket and requestor emptied; with the ticket a request used, only while the session still
// has that ticket (a sign-in made meanwhile stays).
void ForgetMhcSession(const QString& usedTicket = {});

// A text bound to this computer: the machine's identity and the text, enciphered; decoding
// gives the text only on the computer that encoded it (else empty).
QString EncodeForMachine(const QString& text);
QString DecodeForMachine(const QString& hex);

class CSbvMHCMgr {
public:
    virtual ~CSbvMHCMgr() = default;

    // Reads the launch file; false with the reason when it cannot be read or needs a newer
    // program. A missing parameter (other than "file" and "folder") leaves its name in the
    // error and still reads.
    bool LoadLaunchFile(const QString& path, QString& error);
    // "MHCInfcInfo": the launch settings and the account last used. The password is never in
    // the text: it stays in this computer's secret store.
    void LoadPrefText(const QString& text);
    void SavePrefText(QString& text) const;
    // The project's page: the drill-up URL unless "none", else the environment's report page.
    bool GetProjUrl(QString& url) const;

    // A ticket of the right account; the purpose ("project", "download") is asked about.
    bool EnsureSession(const QString& purpose, QString& error);
    // The login dialog, up to four times.
    bool SignIn();
    // One sign-in in the client's environment.
    bool Authenticate(const QString& user, const QString& password, QString& error);
    bool CheckAccount(const QString& purpose);
    // The project document; false with the error (empty when the user stopped).
    bool VfnRequest(CSbvHttpProgDlg* progress, QString& reply, QString& error);

    // The SOAP sign-in body (one line).
    QString AuthenticateBody(const QString& user, const QString& password) const;
    // The environment's sign-in service and report page; false for an unknown environment.
    bool GetEnvironment(QString* authUrl, QString* reportPattern) const;

    int LaunchVersion = 0;
    QString DrillUpUrl;
    QString DrNumber;
    QString Environment;
    QString StartFile;
    QString StartFolder;
    QString SavedPassword;
    QString SavedUser;
    QString Requestor;
    QString ServiceUrl;
};

// The launch file's parameters: names trimmed and in small letters, values trimmed, a later
// line winning.
QMap<QString, QString> ReadMhcLaunchParams(const QString& text);

// 0 downloaded, 1 the session expired (forgotten), 2 failed with the error.
int MhcDownloadDrawing(const QString& url, const QString& fileName, const QString& fileType, const QString& path,
                       const RNetProgress& progress, QString& error);

// The sign-in answer: the ticket document inside "AuthenticateResult".
class CMHCNodeTicket : public CSbvXmlNode {
public:
    CMHCNodeTicket(CMHCNodeTicket* top = nullptr, const RXmlDomNode& node = {});
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    int Success = 0;
    int InCredential = 0;
    QString ErrorDesc;
    QString UserSysID;
    QString Ticket;

private:
    CMHCNodeTicket* m_top;
};

class CMHCNodeSoap : public CSbvXmlNode {
public:
    CMHCNodeSoap(CMHCNodeTicket& ticket, const RXmlDomNode& node = {});
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CMHCNodeTicket& m_ticket;
};

// A drawing of the MHC plan room, kept with its record.
class CSbvDnldDocMHC : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    int Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                 const QString& localPath, QString& error) override;
    void FinishRead() override;
    QString GetServiceName() const override { return QStringLiteral("McGraw-Hill"); }
    std::int64_t GetPostDate() const override { return PostDate; }
    QString GetFileType() const override { return DocType; }
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return Url; }
    QString GetStoreType() const override { return QStringLiteral("MHC"); }

    std::int64_t PostDate = 0;
    QString DownloadName;
    QString DocType;
    QString RemoteFolder;
    QString Url;

protected:
    std::vector<RDnldProp> StoredProps() override;
};
