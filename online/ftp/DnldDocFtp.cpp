// FTP download documents.
#include "online/ftp/DnldDocFtp.h"

#include "foundation/PathFns.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/http/HttpRequests.h"
#include "platform/net/FtpSession.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <limits>

// Carries one drawing of an FTP site from its listing to the fetched file. SetFromListing fills a
// document from a listed file and keeps the site with its logins, so Download can later open a
// session of its own. When stored, the site goes out as text without passwords, and reading it
// back asks the secret store for them. Clone copies the base fields through CopyBaseTo and then
// its own folders and site; the site text is left out because WriteProps rebuilds it.
std::unique_ptr<CSbvDnldDoc> CSbvDnldDocFtp::Clone() const
{
    auto copy = std::make_unique<CSbvDnldDocFtp>();
    CopyBaseTo(*copy);
    copy->ProjRemoteFolder = ProjRemoteFolder;
    copy->FileRemoteFolder = FileRemoteFolder;
    copy->Site = Site;
    return copy;
}

bool CSbvDnldDocFtp::GetProjectName(QString& text) const
{
    text.clear();
    return false;
}

bool CSbvDnldDocFtp::GetProjectFolder(QString& text) const
{
    text = ProjRemoteFolder;
    return true;
}

bool CSbvDnldDocFtp::GetRemoteDir(QString& text) const
{
    text = FileRemoteFolder;
    return true;
}

void CSbvDnldDocFtp::SetFromListing(const CSbvFtpSite& site, const QString& folder, const QString& name,
                                    qint64 size, const QDateTime& modified)
{
    Time = modified.isValid() ? modified.toSecsSinceEpoch() : 0;
    // Size is an int, so a larger file is capped: 3,221,225,472 bytes are kept as 2,147,483,647.
    Size = int(std::min<qint64>(size, std::numeric_limits<int>::max()));
    FileName = name;
    Title = name;
    StripPathExt(Title);
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    RemoteFileID = path + name;
    RemoteProjectID = QStringLiteral("FTP-") + site.ProjID;
    ProjRemoteFolder = site.RootFolder;
    QString root = site.RootFolder;
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    FileRemoteFolder.clear();
    QString rel = folder;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For root "/jobs" and folder "/jobs/A/B" this leaves "A/B"; for a file in the root itself the
    // folder stays empty.
    if (rel.size() > root.size() && rel.startsWith(root)) {
        rel = rel.mid(root.size());
        while (rel.startsWith(QLatin1Char('/')))
            rel.remove(0, 1);
        FileRemoteFolder = rel;
    }
    Site = site;
}

int CSbvDnldDocFtp::Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                             const QString& localPath, QString& error)
{
    if (cancel && cancel->load())
        return DnldFailed;
    RFtpLogin login;
    RUrlFetchLimits limits;
    login.host = Site.Address.trimmed();
    login.port = Site.Port > 0 ? Site.Port : 21;
    login.user = Site.User;
    login.password = Site.Password;
    const long secs = Site.TimeOut > 0 ? Site.TimeOut : 12;
    limits.connectSecs = secs;
    limits.idleSecs = secs;
    limits.proxy = proxy;
    limits.progress = progress;
    limits.cancel = cancel;
    RFtpSession session(HttpAgentName(), login, limits);
    if (!session.Connect()) {
        // A cancel returns DnldFailed with the error text left alone.
        if (!(cancel && cancel->load()))
            error = QStringLiteral("Connection to %1 Failed: %2").arg(login.host, session.LastError());
        return DnldFailed;
    }
    // "/jobs/A/x.dwg" gives the folder "/jobs/A", "/x.dwg" gives "/", and a bare "x.dwg" gives
    // none, so the session stays in its login folder. The file name taken further down is right in
    // all three cases, as a cut of -1 makes it start at 0.
    const qsizetype cut = RemoteFileID.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut > 0 ? RemoteFileID.left(cut) : (cut == 0 ? QStringLiteral("/") : QString());
    if (!folder.isEmpty() && !session.ChangeRemoteDir(folder)) {
        error = QStringLiteral("Download from %1 Failed: %2").arg(RemoteFileID, session.LastError());
        session.Disconnect();
        return DnldFailed;
    }
    QFile file(localPath);
    // Opened only after the remote folder was reached, since opening empties a file already at
    // that path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("Couldn't open output file \"%1\"").arg(localPath);
        session.Disconnect();
        return DnldFailed;
    }
    const bool ok = session.GetFile(RemoteFileID.mid(cut + 1), [&file](const char* data, qsizetype size) {
        return file.write(data, size) == size;
    });
    file.close();
    if (!ok && !(cancel && cancel->load()))
        error = QStringLiteral("Download from %1 Failed: %2").arg(RemoteFileID, session.LastError());
    session.Disconnect();
    return ok ? DnldOk : DnldFailed;
}

void CSbvDnldDocFtp::WriteProps(CRStrmOut& out) const
{
    // Must be filled before the base writes, because the "Site" entry of StoredProps points at
    // this text; the member is mutable since writing is const.
    Site.WithoutPasswords().WriteText(m_siteText, true);
    CSbvDnldDoc::WriteProps(out);
}

std::vector<RDnldProp> CSbvDnldDocFtp::StoredProps()
{
    // The entries point into this object, so they hold only while it lives. Title is not among
    // them because OnPropRead derives it from the file name.
    return {{"LMd", nullptr, nullptr, &Time},   {"Sz", nullptr, &Size},     {"Fname", &FileName},
            {"FRID", &RemoteFileID},            {"FRDr", &FileRemoteFolder}, {"PRID", &RemoteProjectID},
            {"PRDr", &ProjRemoteFolder},        {"Site", &m_siteText}};
}

void CSbvDnldDocFtp::OnPropRead(const QString& name)
{
    if (name == QLatin1String("Fname")) {
        Title = FileName;
        StripPathExt(Title);
    } else if (name == QLatin1String("Site")) {
        // A text that still holds a password in the clear is taken as it is.
        Site = CSbvFtpSite();
        Site.ReadText(m_siteText);
        // Comes last, since the secret store is asked by address, port and user, which the text
        // has just supplied.
        FillFtpPasswords(Site);
    }
}

std::vector<std::unique_ptr<CSbvDnldDoc>> MakeFtpDocs(const CSbvFtpSite& site, const std::vector<RFtpListedFile>& files)
{
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    for (const RFtpListedFile& file : files) {
        auto doc = std::make_unique<CSbvDnldDocFtp>();
        doc->SetFromListing(site, file.folder, file.name, file.size, file.modified);
        docs.push_back(std::move(doc));
    }
    return docs;
}
