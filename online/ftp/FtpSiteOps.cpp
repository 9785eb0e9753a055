// A project's FTP site: stored settings, address forms, listing and upload.
#include "online/ftp/FtpSiteOps.h"

#include "foundation/DwgDesc.h"
#include "foundation/LogSet.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TextEsc.h"
#include "online/http/HttpRequests.h"
#include "online/http/ProxySet.h"
#include "platform/net/FtpSession.h"
#include "platform/secrets/Secrets.h"
#include "stores/SbvProjDBMgr.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Stores a project's FTP site, takes typed addresses apart, walks the site for drawings, uploads
// files and posts the site to a web service. Settings and passwords go separate ways: the project
// preference holds the site text without passwords, while the secret store holds a password under
// a key of address, port and user, so those three have to be known before it can be read. Listing
// and upload both go through ConfigureFtp for login, timeouts and proxy, then work in one session
// from connect to disconnect.
constexpr int kMaxDepth = 32;
// Counts the folders ever queued, the root and those already read included, since the queue is
// never shortened.
constexpr int kMaxFolders = 5000;
constexpr int kMaxFiles = 100000;

// A password belongs to one login on one server, so a stored site that names another server
// never receives it.
QString SecretKey(const CSbvFtpSite& site, const QString& user)
{
    return QStringLiteral("FtpSite/%1:%2/%3").arg(site.Address.trimmed().toLower()).arg(site.Port).arg(user);
}

// An empty password deletes the stored one, so clearing it in the site also clears the secret
// store. A site without an address is skipped, as its key would name no server.
void KeepSecret(const CSbvFtpSite& site, const QString& user, const QString& password)
{
    if (site.Address.trimmed().isEmpty())
        return;
    const QString key = SecretKey(site, user);
    if (password.isEmpty())
        RSecrets::Remove(key);
    else
        RSecrets::Write(key, password);
}

void AddLog(CRLogSet* log, bool error, const QString& line)
{
    if (log)
        log->Add(error ? CRLogSet::Error : CRLogSet::Info, line);
}

QString JoinFolder(const QString& folder, const QString& name)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}

}  // namespace

bool SaveFtpSite(const CSbvFtpSite& site, const QString& projId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen() || projId.isEmpty())
        return false;
    KeepFtpPasswords(site);
    QString text;
    site.WithoutPasswords().WriteText(text, true);
    db->SetProjPref(projId, QString(RProjPref::FtpSite), text, false);
    return SaveFtpLastRefresh(site, projId);
}

// Kept as a preference of its own, so a new refresh time can be stored without touching the site
// text or the passwords.
bool SaveFtpLastRefresh(const CSbvFtpSite& site, const QString& projId)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen() || projId.isEmpty())
        return false;
    db->SetProjPref(projId, QString(RProjPref::FtpLastRfr), QString::number(site.LastRefresh), true);
    return true;
}

bool LoadFtpSite(const QString& projId, CSbvFtpSite& site)
{
    QString text;
    std::int64_t refreshed = 0;
    if (!ReadProjFtpSite(projId, text, &refreshed))
        return false;
    // Filled aside and copied at the end, so a failed read leaves the caller's site as it was. The
    // passwords come after ReadText, which supplies the address, port and users their keys are
    // made of.
    CSbvFtpSite read;
    read.ReadText(text);
    read.LastRefresh = refreshed;
    read.ProjID = projId;
    FillFtpPasswords(read);
    site = read;
    return true;
}

void KeepFtpPasswords(const CSbvFtpSite& site)
{
    KeepSecret(site, site.User, site.Password);
    KeepSecret(site, site.UploadUser, site.UploadPassword);
}

void FillFtpPasswords(CSbvFtpSite& site)
{
    if (site.Password.isEmpty())
        site.Password = RSecrets::Read(SecretKey(site, site.User)).value_or(QString());
    if (site.UploadPassword.isEmpty())
        site.UploadPassword = RSecrets::Read(SecretKey(site, site.UploadUser)).value_or(QString());
}

bool TakeFtpAddressApart(const QString& typed, CSbvFtpSite& site)
{
    const QString prefix = QStringLiteral("ftp://");
    if (!typed.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    QString rest = typed.mid(prefix.size());
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // A login needs an @ with a colon before it; in "host:2121" there is no @, so the colon is
    // left for the port.
    if (at >= 0 && colon >= 2 && colon + 2 <= at) {
        site.User = rest.left(colon);
        site.Password = rest.mid(colon + 1, at - colon - 1);
        rest = rest.mid(at + 1);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 1) {
        site.RootFolder = rest.mid(slash);
        rest = rest.left(slash);
    }
    const qsizetype portAt = rest.indexOf(QLatin1Char(':'));
    if (portAt >= 1) {
        // A port that isn't a number becomes 0, which ConfigureFtp reads as 21.
        site.Port = rest.mid(portAt + 1).toInt();
        rest = rest.left(portAt);
    }
    // Plus signs are turned into spaces first, so that an encoded "%2B" still comes out as a plus.
    rest.replace(QLatin1Char('+'), QLatin1Char(' '));
    site.Address = QUrl::fromPercentEncoding(rest.toUtf8());
    return true;
}

bool ConfigureFtp(const CSbvFtpSite& site, bool upload, RFtpLogin& login, RUrlFetchLimits& limits, QString& error)
{
    const long secs = site.TimeOut > 0 ? site.TimeOut : 12;
    limits.connectSecs = secs;
    limits.idleSecs = secs;
    login.host = site.Address.trimmed();
    login.port = site.Port > 0 ? site.Port : 21;
    login.user = upload ? site.UploadUser : site.User;
    login.password = upload ? site.UploadPassword : site.Password;
    if (!GetProxySet().ApplyToFtp(limits.proxy, nullptr)) {
        error = QStringLiteral("The proxy password was not given");
        return false;
    }
    return true;
}

// Walks the folders breadth first, reading one at a time and queueing its subfolders at the end.
// Files are appended as they are found, so after a cancel or an error the vector still holds those
// found up to then, although the result is false.
bool ListFtpDrawings(const CSbvFtpSite& site, std::vector<RFtpListedFile>& files, CRLogSet* log, bool upload,
                     const RFtpListSink& progress)
{
    QString extText;
    GetDwgExtList(extText, true);
    QStringList exts;
    SplitExtList(extText, exts);

    RFtpLogin login;
    RUrlFetchLimits limits;
    QString error;
    if (!ConfigureFtp(site, upload, login, limits, error)) {
        AddLog(log, true, error);
        return false;
    }
    RFtpListProgress state;
    // Reports a step and returns false once the sink asks to stop; with no sink the listing can't
    // be cancelled.
    const auto show = [&](const QString& step) {
        state.step = step;
        if (progress && !progress(state)) {
            AddLog(log, true, QStringLiteral("Canceled by User"));
            return false;
        }
        return true;
    };
    RFtpSession session(HttpAgentName(), login, limits);
    AddLog(log, false, QStringLiteral("Connecting to site \"%1\"").arg(login.host));
    if (!show(QStringLiteral("Connecting...")))
        return false;
    if (!session.Connect()) {
        AddLog(log, true, QStringLiteral("Connection to %1 Failed: %2").arg(login.host, session.LastError()));
        return false;
    }
    AddLog(log, false, QStringLiteral("Connection to %1 Succeeded").arg(login.host));

    struct Queued {
        QString folder;
        int depth = 0;
    };
    std::vector<Queued> queue{{site.RootFolder, 0}};
    QSet<QString> visited;
    bool ok = true;
    for (std::size_t next = 0; ok && next < queue.size(); ++next) {
        // A copy, not a reference: the push_back below can move the queue's elements while this
        // one is still in use.
        const Queued current = queue[next];
        state.folder = current.folder;
        AddLog(log, false, QStringLiteral("Getting Files for Path \"%1\"").arg(current.folder));
        if (!show(QStringLiteral("Opening Folder..."))) {
            ok = false;
            break;
        }
        if (!current.folder.isEmpty() && !session.ChangeRemoteDir(current.folder)) {
            AddLog(log, true,
                   QStringLiteral("SetCurrentDirectory(%1) Failed: %2").arg(current.folder, session.LastError()));
            ok = false;
            break;
        }
        AddLog(log, false, QStringLiteral("SetCurrentDirectory(%1) Succeeded").arg(current.folder));
        // The folder is taken as the session reports it, so listed files and the visited set hold
        // the path reached, not the one asked for.
        const QString here = session.CurrentDir();
        visited.insert(here);
        if (!show(QStringLiteral("Finding Files..."))) {
            ok = false;
            break;
        }
        std::vector<RFtpEntry> entries;
        if (!session.ListEntries(entries)) {
            AddLog(log, true, QStringLiteral("Finding files Failed: %1").arg(session.LastError()));
            ok = false;
            break;
        }
        for (const RFtpEntry& entry : entries) {
            // Links are left out because they can lead back up and make the walk circle; a slash
            // in a name would make the joined path mean another folder.
            if (entry.isLink || entry.name == QLatin1String(".") || entry.name == QLatin1String("..")
                || entry.name.contains(QLatin1Char('/')))
                continue;
            if (entry.isFolder) {
                const QString path = JoinFolder(here, entry.name);
                // The root has depth 0, so folders down to depth 32 are queued and one at 33 is
                // passed over. Passing over is logged but doesn't make the listing fail.
                if (visited.contains(path) || current.depth + 1 > kMaxDepth || int(queue.size()) >= kMaxFolders) {
                    AddLog(log, false, QStringLiteral("Subfolder passed over: %1").arg(path));
                    continue;
                }
                AddLog(log, false, QStringLiteral("Subfolder added: %1").arg(path));
                queue.push_back({path, current.depth + 1});
                ++state.foldersKnown;
            } else if (PathHasExtIn(entry.name, exts)) {
                if (state.filesFound >= kMaxFiles)
                    continue;
                AddLog(log, false, QStringLiteral("File added:   %1").arg(entry.name));
                files.push_back({here, entry.name, entry.size, entry.modified});
                ++state.filesFound;
            } else {
                AddLog(log, false, QStringLiteral("File skipped: %1").arg(entry.name));
                ++state.filesSkipped;
            }
        }
        ++state.foldersDone;
    }
    session.Disconnect();
    return ok;
}

bool UploadFtpFile(const CSbvFtpSite& site, const QString& localPath, const QString& remoteFolder,
                   const QString& remoteName, QString& error)
{
    RFtpLogin login;
    RUrlFetchLimits limits;
    if (!ConfigureFtp(site, true, login, limits, error))
        return false;
    RFtpSession session(HttpAgentName(), login, limits);
    if (!session.Connect()) {
        error = QStringLiteral("Connection to %1 Failed: %2").arg(login.host, session.LastError());
        return false;
    }
    // The text is built before the call, so LastError is read before the session is disconnected.
    const auto fail = [&](const QString& text) {
        error = text;
        session.Disconnect();
        return false;
    };
    // The root folder must already exist; only the folders below it are created.
    if (!site.RootFolder.isEmpty() && !session.ChangeRemoteDir(site.RootFolder))
        return fail(QStringLiteral("ChangeRemoteDir(%1) Failed: %2").arg(site.RootFolder, session.LastError()));
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    // Works one level at a time, each relative to the one before: "A\B//C" becomes A, B, C, and an
    // empty folder stays at the root. A level is created only when changing into it fails.
    for (const QString& part : remoteFolder.split(separators, Qt::SkipEmptyParts)) {
        // Refused because it would climb out of the root folder.
        if (part == QLatin1String(".."))
            return fail(QStringLiteral("ChangeRemoteDir(%1) Failed: a folder above the root").arg(part));
        if (session.ChangeRemoteDir(part))
            continue;
        if (!session.CreateRemoteDir(part))
            return fail(QStringLiteral("CreateRemoteDir(%1) Failed: %2").arg(part, session.LastError()));
        if (!session.ChangeRemoteDir(part))
            return fail(QStringLiteral("SetCurrentDirectory(%1) Failed: %2").arg(part, session.LastError()));
    }
    if (!session.PutFile(localPath, remoteName))
        return fail(QStringLiteral("PutFile(%1, %2) Failed: %3").arg(localPath, remoteName, session.LastError()));
    session.Disconnect();
    return true;
}

QString FtpInfoServicePref() { return QStringLiteral("Web/FtpInfo"); }

QString FtpInfoServiceUrl()
{
    QString base = QStringLiteral("https://hosted.veltrano.com/");
    // The base above is the default, and a preference set to blank gives no address at all.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(FtpInfoServicePref(), base);
    base = base.trimmed();
    if (base.isEmpty())
        return {};
    return base.endsWith(QLatin1Char('/')) ? base + QStringLiteral("ftp/") : base + QStringLiteral("/ftp/");
}

bool PostNewFtpInfo(const QString& desc, const QString& guid, CSbvFtpSite& site, QString& error)
{
    const QString url = FtpInfoServiceUrl();
    // The posted form carries the download login: never over a line others can read.
    if (!IsSecureOrLoopbackUrl(url)) {
        error = QStringLiteral("Unable to post data\n\n\"%1\" is not an https address").arg(url);
        return false;
    }
    const QString escapes = QStringLiteral("=&");
    const QString body = QStringLiteral("do_action=%1&description=%2&guid=%3&ftpInfo=%4")
                             .arg(QStringLiteral("new"), UrlEscapeChars(desc, escapes), UrlEscapeChars(guid, escapes),
                                  FtpInfoScrambledHex(desc, guid, site));
    QString reply;
    if (!HttpPostForm(url, body, reply, {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}})) {
        error = QStringLiteral("Unable to post data");
        return false;
    }
    // The first character is the verdict: "1" means success and the rest is the address to keep;
    // otherwise the rest is the error text and the site is left unchanged.
    if (!reply.startsWith(QLatin1Char('1'))) {
        error = QStringLiteral("Error from Orvistan: %1").arg(reply.mid(1));
        return false;
    }
    site.BidUrl = reply.mid(1).trimmed();
    return true;
}
