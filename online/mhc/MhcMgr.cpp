// The MHC plan-room client.
#include "online/mhc/MhcMgr.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "foundation/TextEsc.h"
#include "foundation/ValueList.h"
#include "online/http/HttpRequests.h"
#include "platform/secrets/Secrets.h"

#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <mutex>

namespace {

// The key of the computer binding (14 characters).
constexpr char kMachineKey[] = "VrnoMhcMachine";

constexpr char kAuthProd[] = "https://sso.dodge.example/Authentication.asmx";
constexpr char kAuthQa[] = "https://sso-qa.dodge.example/Authentication.asmx";
constexpr char kReportProd[] = "https://plans.dodge.example/ReportViewer.aspx?ids=%s";
constexpr char kReportQa[] = "https://plans-qa.dodge.example/ReportViewer.aspx?ids=%s";
constexpr char kServiceNs[] = "http://dodge.example/sso/";
constexpr char kSsoNs[] = "http://dodge.example/sso/transaction";

QString Setting(QLatin1String name, const char* fallback)
{
    QString value = QString::fromLatin1(fallback);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(name, value);
    return value.trimmed();
}

// Logins kept on this computer: the password of an account in the secret store.
QString LoginKey(const QString& user) { return QStringLiteral("MHC/Login/") + user; }
constexpr char kSessionKey[] = "MHC/UserInfcCnfg";

// "MHC/SaveUser", read once.
int g_saveMode = -1;

int SaveMode()
{
    if (g_saveMode < 0) {
        g_saveMode = MhcSaveBothSession;
        QString text;
        if (CSbvPrefs* prefs = GetAppPrefs(); prefs && prefs->ReadStr(RPref::MHC_SaveUser, text))
            for (int m = MhcSaveNever; m <= MhcSaveBothAlways; ++m)
                if (text == MhcSaveModeText(m))
                    g_saveMode = m;
    }
    return g_saveMode;
}

void SetSaveMode(int mode)
{
    g_saveMode = mode;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::MHC_SaveUser, MhcSaveModeText(mode));
}

// The saved login of the run, read once: the user name in the settings bound to this
// computer, the password in the secret store.
void LoadSavedLogin()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    QString text;
    if (CSbvPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadStr(RPref::UserInfcCnfg, text))
        return;
    const QString user = DecodeForMachine(text);
    if (user.isEmpty())
        return;
    const QString password = RSecrets::Read(QString::fromLatin1(kSessionKey)).value_or(QString());
    ChangeMhcSession([&](RMhcSession& session) {
        if (session.User.isEmpty()) {
            session.User = user;
            session.Password = password;
        }
    });
}

// Only what the chosen mode keeps outlives the run.
void StoreSessionLogin(int mode)
{
    const RMhcSession session = GetMhcSession();
    CSbvPrefs* prefs = GetAppPrefs();
    const bool user = mode == MhcSaveUserAlways || mode == MhcSaveBothAlways;
    if (prefs)
        prefs->WriteStr(RPref::UserInfcCnfg, user ? EncodeForMachine(session.User) : QString());
    if (mode == MhcSaveBothAlways && !session.Password.isEmpty())
        RSecrets::Write(QString::fromLatin1(kSessionKey), session.Password);
    else
        RSecrets::Remove(QString::fromLatin1(kSessionKey));
}

QString XmlEscapeText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString FormBody(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QString body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += QLatin1Char('&');
        body += QLatin1String(name) + QLatin1Char('=') + UrlEncode(value);
    }
    return body;
}

const RHttpTextHeaders kFormHeaders = {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};

QString HeaderText(const RHttpReply& reply)
{
    QString text;
    for (const auto& [name, value] : reply.headers)
        text += QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value) + QStringLiteral("\r\n");
    return text;
}

bool HasHeader(const RHttpReply& reply, const QByteArray& name)
{
    for (const auto& header : reply.headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Utf8Arg(const char* format, const QString& text) { return QString::asprintf(format, text.toUtf8().constData()); }

QString NotSecureText(const QString& url) { return QStringLiteral("\"%1\" is not an https address").arg(url); }

}  // namespace

QString MhcSaveModeText(int mode)
{
    switch (mode) {
    case MhcSaveNever: return QStringLiteral("Never save username or password");
    case MhcSaveUserSession: return QStringLiteral("Save username for session");
    case MhcSaveBothSession: return QStringLiteral("Save username AND password for session");
    case MhcSaveUserAlways: return QStringLiteral("Save username permanently");
    case MhcSaveBothAlways: return QStringLiteral("Save username AND password permanently");
    default: return {};
    }
}

RMhcHooks& GetMhcHooks() { return RSlotTableOf<RMhcHooks>::Get(); }

namespace {

std::mutex g_sessionLock;

RMhcSession& Session()
{
    static RMhcSession session;
    return session;
}

}  // namespace

RMhcSession GetMhcSession()
{
    const std::lock_guard<std::mutex> hold(g_sessionLock);
    return Session();
}

void SetMhcSession(const RMhcSession& session)
{
    ChangeMhcSession([&](RMhcSession& s) { s = session; });
}

void ChangeMhcSession(const std::function<void(RMhcSession&)>& change)
{
    const std::lock_guard<std::mutex> hold(g_sessionLock);
    change(Session());
}

void ForgetMhcSession(const QString& usedTicket)
{
    ChangeMhcSession([&](RMhcSession& s) {
        if (!usedTicket.isEmpty() && s.Ticket != usedTicket)
            return;
        s.Ticket.clear();
        s.Requestor.clear();
    });
}

QString EncodeForMachine(const QString& text)
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    if (id.isEmpty())
        return {};
    QString list;
    AppendListStr(list, id);
    AppendListStr(list, text);
    return ScrambleText(list, QString::fromLatin1(kMachineKey), ScrHexOut);
}

QString DecodeForMachine(const QString& hex)
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    if (id.isEmpty() || hex.isEmpty())
        return {};
    const QString list = ScrambleText(hex, QString::fromLatin1(kMachineKey), ScrHexIn);
    qsizetype pos = 0;
    if (ReadListStr(list, pos) != id)
        return {};
    return ReadListStr(list, pos);
}

QMap<QString, QString> ReadMhcLaunchParams(const QString& text)
{
    QMap<QString, QString> params;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.left(254);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='), 1);
        if (eq < 1)
            continue;
        params[line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
    }
    return params;
}

bool CSbvMHCMgr::LoadLaunchFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = Utf8Arg("Unable to open MHC launch file:\n    \"%s\"", path);
        return false;
    }
    const QMap<QString, QString> params = ReadMhcLaunchParams(QString::fromUtf8(file.readAll()));
    if (params.contains(QStringLiteral("version"))) {
        const QString text = params.value(QStringLiteral("version"));
        LaunchVersion = text.toInt();
        if (LaunchVersion > 2) {
            error = Utf8Arg("MHC launch file requires a newer version of the viewer (%s)", text);
            return false;
        }
    }
    QString ticket;
    const std::pair<const char*, QString*> fields[] = {{"drnumber", &DrNumber}, {"environment", &Environment},
                                                       {"file", &StartFile},   {"folder", &StartFolder},
                                                       {"requestor", &Requestor}, {"ticket", &ticket},
                                                       {"url", &ServiceUrl}};
    for (const auto& [name, field] : fields) {
        const QString key = QLatin1String(name);
        if (!params.contains(key)) {
            if (key != QLatin1String("file") && key != QLatin1String("folder"))
                error = Utf8Arg("Parameter \"%s\" not in MHC launch file", key);
            continue;
        }
        *field = params.value(key);
    }
    // The launch's ticket and requestor are the session's from now on.
    ChangeMhcSession([&](RMhcSession& session) {
        if (params.contains(QStringLiteral("ticket")))
            session.Ticket = ticket;
        if (params.contains(QStringLiteral("requestor")))
            session.Requestor = Requestor;
    });
    return true;
}

void CSbvMHCMgr::LoadPrefText(const QString& text)
{
    qsizetype pos = 0;
    LaunchVersion = ReadListInt(text, pos);
    DrNumber = ReadListStr(text, pos);
    Environment = ReadListStr(text, pos);
    // An older text may carry the password bound to the computer; this program keeps none there.
    SavedPassword = DecodeForMachine(ReadListStr(text, pos));
    Requestor = ReadListStr(text, pos);
    ServiceUrl = ReadListStr(text, pos);
    SavedUser = DecodeForMachine(ReadListStr(text, pos));
    DrillUpUrl = pos < text.size() ? ReadListStr(text, pos) : QString();
    if (SavedPassword.isEmpty() && !SavedUser.isEmpty())
        SavedPassword = RSecrets::Read(LoginKey(SavedUser)).value_or(QString());
}

void CSbvMHCMgr::SavePrefText(QString& text) const
{
    text.clear();
    AppendListInt(text, LaunchVersion);
    AppendListStr(text, DrNumber);
    AppendListStr(text, Environment);
    AppendListStr(text, QString());
    AppendListStr(text, Requestor);
    AppendListStr(text, ServiceUrl);
    AppendListStr(text, SavedUser.isEmpty() ? QString() : EncodeForMachine(SavedUser));
    AppendListStr(text, DrillUpUrl);
    if (!SavedUser.isEmpty() && !SavedPassword.isEmpty())
        RSecrets::Write(LoginKey(SavedUser), SavedPassword);
}

bool CSbvMHCMgr::GetEnvironment(QString* authUrl, QString* reportPattern) const
{
    const bool prod = Environment == QLatin1String("prod");
    if (!prod && Environment != QLatin1String("qa"))
        return false;
    if (authUrl)
        *authUrl = prod ? Setting(QLatin1String("Web/MhcAuthProd"), kAuthProd) : Setting(QLatin1String("Web/MhcAuthQa"), kAuthQa);
    if (reportPattern)
        *reportPattern = prod ? Setting(QLatin1String("Web/MhcReportProd"), kReportProd) : Setting(QLatin1String("Web/MhcReportQa"), kReportQa);
    return true;
}

bool CSbvMHCMgr::GetProjUrl(QString& url) const
{
    if (!DrillUpUrl.isEmpty()) {
        if (DrillUpUrl.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return false;
        url = DrillUpUrl;
        return true;
    }
    QString pattern;
    if (DrNumber.isEmpty() || !GetEnvironment(nullptr, &pattern))
        return false;
    // The pattern is a setting: its "%s" is replaced, it is never a format.
    url = QString(pattern).replace(QLatin1String("%s"), UrlEncode(DrNumber));
    return true;
}

bool CSbvMHCMgr::EnsureSession(const QString& purpose, QString& error)
{
    if (GetMhcSession().Ticket.isEmpty() && !SignIn()) {
        error = QStringLiteral("Authentication canceled by user");
        return false;
    }
    if (GetMhcSession().Requestor != Requestor && !CheckAccount(purpose)) {
        error = QStringLiteral("Requestor Check canceled by user");
        return false;
    }
    return true;
}

bool CSbvMHCMgr::CheckAccount(const QString& purpose)
{
    const RMhcSession session = GetMhcSession();
    if (session.Requestor == Requestor || Requestor.isEmpty())
        return true;
    const auto named = [](const QString& name) { return name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name); };
    const QString question = QString::asprintf(
        "The account last used for this project%s\nis not the same as your current account%s\n\nDo you want to change "
        "the account for this %s?\n(Press \"No\" to login under a different account.)",
        named(SavedUser).toUtf8().constData(), named(session.User).toUtf8().constData(), purpose.toUtf8().constData());
    switch (RMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        Requestor = session.Requestor;
        SavedUser = session.User;
        SavedPassword = session.Password;
        return true;
    case IDNO: return SignIn();
    default: return false;
    }
}

bool CSbvMHCMgr::SignIn()
{
    LoadSavedLogin();
    for (int shown = 0; shown < 4; ++shown) {
        RMhcSession session = GetMhcSession();
        RMhcLogin login{SavedUser.isEmpty() ? session.User : SavedUser,
                        SavedPassword.isEmpty() ? session.Password : SavedPassword, SaveMode()};
        if (!GetMhcHooks().login(login))
            return false;
        const int mode = login.saveMode;
        SetSaveMode(mode);
        QString error;
        if (Authenticate(login.user, login.password, error)) {
            ChangeMhcSession([&](RMhcSession& s) {
                s.User = login.user;
                s.Password = login.password;
                session = s;
            });
            if (Requestor.isEmpty())
                Requestor = session.Requestor;
            if (Requestor == session.Requestor) {
                SavedUser = session.User;
                SavedPassword = session.Password;
            }
            StoreSessionLogin(mode);
            return true;
        }
        const QString question =
            QString::asprintf("Unable to get Authentication:\n    %s\n\nTry again?", error.toUtf8().constData());
        if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    return false;
}

QString CSbvMHCMgr::AuthenticateBody(const QString& user, const QString& password) const
{
    // The inner document is escaped as a document of its own, then as the text it travels in.
    const QString inner =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<transaction xmlns=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "type=\"request\" date=\"1967-08-13\" version=\"1.0.0\">"
                       "<credential type=\"user\" id=\"%2\" password=\"%3\"/></transaction>")
            .arg(HtmlEscape(Setting(QLatin1String("Web/MhcSsoNs"), kSsoNs), false), HtmlEscape(user, true),
                 HtmlEscape(password, true));
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                          "<Authenticate xmlns=\"%1\"><inputXml>%2</inputXml></Authenticate></s:Body></s:Envelope>")
        .arg(HtmlEscape(Setting(QLatin1String("Web/MhcServiceNs"), kServiceNs), false), XmlEscapeText(inner));
}

bool CSbvMHCMgr::Authenticate(const QString& user, const QString& password, QString& error)
{
    QString authUrl;
    if (!GetEnvironment(&authUrl, nullptr))
        return false;
    if (!IsSecureOrLoopbackUrl(authUrl)) {
        error = Utf8Arg("Ticket Download failed:\n Last Error: %s", QStringLiteral("the sign-in service is not https"));
        return false;
    }
    const RHttpTextHeaders headers = {
        {QStringLiteral("SOAPAction"), Setting(QLatin1String("Web/MhcServiceNs"), kServiceNs) + QStringLiteral("Authenticate")},
        {QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")}};
    RHttpReply reply;
    QString why;
    if (!HttpPostReply(authUrl, AuthenticateBody(user, password).toUtf8(), headers, nullptr, reply, why)) {
        error = Utf8Arg("Ticket Download failed:\n Last Error: %s", why);
        return false;
    }
    CMHCNodeTicket ticket;
    CMHCNodeSoap soap(ticket);
    QString loadError;
    if (!soap.LoadText(QString::fromUtf8(reply.body), loadError)) {
        error = loadError;
        return false;
    }
    soap.Walk();
    if (!ticket.Success || ticket.Ticket.isEmpty()) {
        error = ticket.ErrorDesc;
        return false;
    }
    ChangeMhcSession([&](RMhcSession& s) {
        s.Ticket = ticket.Ticket;
        s.Requestor = ticket.UserSysID;
    });
    return true;
}

bool CSbvMHCMgr::VfnRequest(CSbvHttpProgDlg* progress, QString& replyText, QString& error)
{
    if (!EnsureSession(QStringLiteral("project"), error))
        return false;
    // The ticket goes only where it cannot be read on the way.
    if (!IsSecureOrLoopbackUrl(ServiceUrl)) {
        error = Utf8Arg("VFN download failed:\n Last Error: %s", NotSecureText(ServiceUrl));
        return false;
    }
    for (;;) {
        const RMhcSession session = GetMhcSession();
        RHttpReply reply;
        QString why;
        const QString body = FormBody({{"ticket", session.Ticket}, {"drNum", DrNumber}, {"requestor", session.Requestor}});
        if (!HttpPostReply(ServiceUrl, body.toUtf8(), kFormHeaders, progress, reply, why)) {
            error = Utf8Arg("VFN download failed:\n Last Error: %s", why);
            return false;
        }
        if (!HasHeader(reply, "rc")) {
            error = Utf8Arg("No \"rc\" header in VFN response:\n%s", HeaderText(reply));
            return false;
        }
        const QString rc = QString::fromUtf8(reply.Header("rc")).trimmed();
        if (rc == QLatin1String("0")) {
            replyText = QString::fromUtf8(reply.body);
            return true;
        }
        if (rc != QLatin1String("-1")) {
            const QString question =
                Utf8Arg("The VFN request failed:\n    %s\n\nDo you want to login and try again?",
                        QString::fromUtf8(reply.Header("message")));
            if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                error.clear();
                return false;
            }
        }
        if (!SignIn()) {
            error.clear();
            return false;
        }
    }
}

int MhcDownloadDrawing(const QString& url, const QString& fileName, const QString& fileType, const QString& path,
                       const RNetProgress& progress, QString& error)
{
    // Runs on download workers: the session is read once, and ended only while it is the one used.
    const RMhcSession session = GetMhcSession();
    if (session.Ticket.isEmpty())
        return CSbvDnldDoc::DnldFailed;
    if (!IsSecureOrLoopbackUrl(url)) {
        error = Utf8Arg("Drawing download failed:\n Last Error: %s", NotSecureText(url));
        return CSbvDnldDoc::DnldFailed;
    }
    const QString body = FormBody(
        {{"ticket", session.Ticket}, {"fileName", fileName}, {"fileType", fileType}, {"requestor", session.Requestor}});
    RHttpReply reply;
    QString why;
    CSbvHttpProgDlg transfer(progress);
    if (!HttpPostReply(url, body.toUtf8(), kFormHeaders, &transfer, reply, why)) {
        error = Utf8Arg("Drawing download failed:\n Last Error: %s", why);
        return CSbvDnldDoc::DnldFailed;
    }
    if (!HasHeader(reply, "rc")) {
        error = Utf8Arg("No \"rc\" header in drawing response:\n%s", HeaderText(reply));
        return CSbvDnldDoc::DnldFailed;
    }
    const QString rc = QString::fromUtf8(reply.Header("rc")).trimmed();
    if (rc == QLatin1String("0")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(reply.body) != reply.body.size()) {
            error = Utf8Arg("Unable to save response to file \"%s\".", path);
            return CSbvDnldDoc::DnldFailed;
        }
        return CSbvDnldDoc::DnldOk;
    }
    error = Utf8Arg("The download request failed:\n    %s\n\n", QString::fromUtf8(reply.Header("message")));
    if (rc == QLatin1String("-1")) {
        ForgetMhcSession(session.Ticket);
        return CSbvDnldDoc::DnldSignIn;
    }
    return CSbvDnldDoc::DnldFailed;
}

CMHCNodeTicket::CMHCNodeTicket(CMHCNodeTicket* top, const RXmlDomNode& node)
    : CSbvXmlNode(1, 1, node), m_top(top ? top : this)
{
}

void CMHCNodeTicket::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (node) {
        if (name == QLatin1String("transaction") || name == QLatin1String("credential") ||
            name == QLatin1String("errors") || name == QLatin1String("error")) {
            CMHCNodeTicket child(m_top, *node);
            child.InCredential = name == QLatin1String("credential") ? 1 : InCredential;
            child.Walk();
        }
        return;
    }
    const QString text = value ? *value : QString();
    if (name == QLatin1String("id") && InCredential)
        m_top->Ticket = text;
    else if (name == QLatin1String("cousysid"))
        m_top->UserSysID = text;
    else if (name == QLatin1String("name"))
        m_top->Success = text.compare(QLatin1String("success"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    else if (name == QLatin1String("description"))
        m_top->ErrorDesc = text;
}

CMHCNodeSoap::CMHCNodeSoap(CMHCNodeTicket& ticket, const RXmlDomNode& node) : CSbvXmlNode(0, 1, node), m_ticket(ticket) {}

void CMHCNodeSoap::OnItem(const QString& name, const QString*, const RXmlDomNode* node)
{
    if (!node)
        return;
    if (name == QLatin1String("soap:Envelope") || name == QLatin1String("soap:Body") ||
        name == QLatin1String("AuthenticateResponse")) {
        CMHCNodeSoap(m_ticket, *node).Walk();
    } else if (name == QLatin1String("AuthenticateResult")) {
        QString error;
        if (m_ticket.LoadText(ReadChildText(*node), error))
            m_ticket.Walk();
        else
            m_ticket.ErrorDesc = error;
    }
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocMHC::Clone() const { return CopyDnldDoc(*this); }

int CSbvDnldDocMHC::Download(const RNetProxy&, const RNetProgress& progress, const std::atomic<bool>*,
                             const QString& localPath, QString& error)
{
    return MhcDownloadDrawing(Url, DownloadName, DocType, localPath, progress, error);
}

void CSbvDnldDocMHC::FinishRead()
{
    DownloadName = FileName;
    RemoteFileID = FileName;
    StripPathExt(RemoteFileID);
    if (const qsizetype cut = RemoteFileID.lastIndexOf(QLatin1Char('_')); cut >= 0)
        DrawingNum = RemoteFileID.mid(cut + 1);
}

bool CSbvDnldDocMHC::GetRemoteDir(QString& text) const
{
    text = RemoteFolder;
    return !text.isEmpty();
}

std::vector<RDnldProp> CSbvDnldDocMHC::StoredProps()
{
    return {{"DnldName", &DownloadName},
            {"DocType", &DocType},
            {"FileDesc", &Title},
            {"Filename", &FileName},
            {"FileRemDir", &RemoteFolder},
            {"PostDate", nullptr, nullptr, &PostDate},
            {"ProjRemID", &RemoteProjectID},
            {"Url", &Url}};
}
