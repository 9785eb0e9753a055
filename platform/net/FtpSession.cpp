// FTP steps over libcurl: every step names its folder by URL from the session's current
// folder, so a step never depends on where the previous one left the server.
#include "platform/net/FtpSession.h"

#include "platform/net/CurlCommon.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace {

// Runs an FTP session as a series of separate libcurl transfers on one handle. Each public step
// resolves its folder against the remembered current one, builds a full URL from it and hands Run
// a small function that sets what is special about the step. Run puts the handle back to defaults,
// applies limits and login, performs the transfer and records the error. The current folder is
// kept only on this side, and Connect has to come first because it learns the login folder that
// relative paths start from.
constexpr const char* kProtocols = "ftp,ftps";

struct Folder {
    bool absolute = false;
    QStringList parts;
};

// Works on the text alone, without asking the server: from /home/u the path "../data/./x" gives
// /home/data/x. A ".." with nothing before it to remove is kept as a part, so the server decides
// what it means.
Folder Resolve(const Folder& from, const QString& path)
{
    Folder to = path.startsWith('/') ? Folder{true, {}} : from;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") && !to.parts.isEmpty() && to.parts.last() != QLatin1String(".."))
            to.parts.removeLast();
        else
            to.parts << part;
    }
    return to;
}

// Months in the listing are English whatever the locale.
QDateTime ListingTime(const QString& text)
{
    const QStringList parts = text.simplified().split(' ');
    if (parts.size() != 3)
        return {};
    const QLocale c = QLocale::c();
    const QDate today = QDate::currentDate();
    int month = 0;
    // The loop ends at the first match; month stays 0 for an unknown name, and the entry then gets
    // an invalid time.
    for (int m = 1; m <= 12 && !month; ++m)
        if (c.monthName(m, QLocale::ShortFormat).compare(parts[0], Qt::CaseInsensitive) == 0)
            month = m;
    const int day = parts[1].toInt();
    if (!month || !day)
        return {};
    if (parts[2].contains(':')) {
        // "Mon dd hh:mm": within the last year.
        const QTime time = QTime::fromString(parts[2], QStringLiteral("H:mm"));
        // The listing leaves out the year. On 10 March "Dec 24 18:30" would lie more than a day
        // ahead, so it is moved to last year, while a time from tomorrow is kept because the
        // server's clock or time zone may be ahead.
        QDate date(today.year(), month, day);
        if (date > today.addDays(1))
            date = date.addYears(-1);
        return QDateTime(date, time);
    }
    return QDateTime(QDate(parts[2].toInt(), month, day), QTime(0, 0));
}

struct Listing {
    std::vector<RFtpEntry>* entries;
};

long ChunkBegin(const void* info, void* user, int)
{
    const auto* file = static_cast<const curl_fileinfo*>(info);
    auto* listing = static_cast<Listing*>(user);
    const QString name = QString::fromUtf8(file->filename);
    if (name != QLatin1String(".") && name != QLatin1String("..") && !name.isEmpty()) {
        RFtpEntry entry;
        entry.name = name;
        entry.size = qint64(file->size);
        entry.isFolder = file->filetype == CURLFILETYPE_DIRECTORY;
        entry.isLink = file->filetype == CURLFILETYPE_SYMLINK;
        if (file->strings.time)
            entry.modified = ListingTime(QString::fromUtf8(file->strings.time));
        listing->entries->push_back(entry);
    }
    // A wildcard transfer would go on to download each match. Skipping every one leaves just the
    // listing, whose details have been collected by now.
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

long ChunkEnd(void*) { return CURL_CHUNK_END_FUNC_OK; }

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

struct Sink {
    const RUrlSink* sink;
    bool stopped = false;
};

size_t ToSink(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    // Returning fewer bytes than were offered makes libcurl end the transfer with a write error;
    // the flag records that the receiver wanted this.
    if (!(*sink->sink)(data, qsizetype(size * count))) {
        sink->stopped = true;
        return 0;
    }
    return size * count;
}

size_t FromFile(char* data, size_t size, size_t count, void* user)
{
    const qint64 read = static_cast<QFile*>(user)->read(data, qint64(size * count));
    // A read error has to differ from 0, which libcurl takes as the end of the file.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

}  // namespace

struct RFtpSession::Impl {
    QByteArray agent;
    RFtpLogin login;
    RUrlFetchLimits limits;
    rnet::CurlPtr curl;
    Folder current;
    bool connected = false;
    QString error;
    CURLcode result = CURLE_OK;

    QByteArray Url(const Folder& folder, const QString& file = {}) const
    {
        QByteArray url = "ftp://" + login.host.toUtf8() + ':' + QByteArray::number(login.port) + '/';
        if (folder.absolute)
            url += "%2F/";
        for (const QString& part : folder.parts)
            url += QUrl::toPercentEncoding(part) + '/';
        return url + QUrl::toPercentEncoding(file);
    }

    // A host is a name or an address: anything that would change what the URL means is refused.
    bool HostIsPlain() const
    {
        if (login.host.isEmpty())
            return false;
        for (const QChar ch : login.host)
            if (!(ch.isLetterOrNumber() || ch == '.' || ch == '-' || ch == '_'))
                return false;
        return login.port > 0 && login.port < 65536;
    }

    // Runs one step; prepare sets what the step does beyond logging in.
    template <class Prepare>
    bool Run(const QByteArray& url, Prepare prepare, bool* sinkStopped = nullptr)
    {
        if (!HostIsPlain()) {
            error = QStringLiteral("\"%1\" is not a host name").arg(login.host);
            return false;
        }
        if (!curl)
            curl = rnet::NewCurl();
        if (!curl) {
            error = QStringLiteral("The network library could not start");
            return false;
        }
        CURL* c = curl.get();
        // The reset clears options of the previous step, such as an upload or a quoted command,
        // together with pointers to buffers that are gone by now. It keeps the open connection, so
        // the next step need not log in again.
        curl_easy_reset(c);
        rnet::Options options;
        rnet::Apply(c, kProtocols, limits, options);
        const QByteArray user = login.user.isEmpty() ? QByteArray("anonymous") : login.user.toUtf8();
        const QByteArray password = login.password.toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        // TLS when the server offers it; plain FTP servers go on without.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        // Without a tunnel libcurl would ask the HTTP proxy to fetch the ftp URL itself, and FTP
        // commands could not pass through.
        if (limits.proxy.IsSet())
            curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
        // libcurl writes received data to standard output by default. This is set before prepare
        // runs, so that GetFile can put its own receiver in its place.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
        prepare(c);
        result = curl_easy_perform(c);
        if (result == CURLE_OK) {
            error.clear();
            return true;
        }
        // libcurl reports a refusing sink as a write error; the flag turns that into the message
        // for a stopped transfer.
        if (sinkStopped && *sinkStopped)
            options.stopped = true;
        error = rnet::ErrorText(result, options);
        return false;
    }
};

RFtpSession::RFtpSession(const QString& agent, const RFtpLogin& login, const RUrlFetchLimits& limits)
    : m(std::make_unique<Impl>())
{
    m->agent = agent.toUtf8();
    m->login = login;
    m->limits = limits;
}

RFtpSession::~RFtpSession() = default;

bool RFtpSession::Connect()
{
    m->current = {};
    m->curl.reset();
    // The folder is still empty and relative here, so the URL names the login folder and no change
    // of folder hides where the server put the user.
    m->connected = m->Run(m->Url(m->current), [](CURL* c) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); });
    // From here on folders are named from the root: the server's own current folder moves as
    // the handle's connection is reused.
    const char* entry = nullptr;
    // The text belongs to the handle, so it is copied into the folder parts at once. A server that
    // reports no entry path is treated as starting at the root.
    if (m->connected && curl_easy_getinfo(m->curl.get(), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        m->current = Resolve({true, {}}, QString::fromUtf8(entry));
    else
        m->current = {true, {}};
    return m->connected;
}

void RFtpSession::Disconnect()
{
    m->curl.reset();
    m->connected = false;
    m->current = {};
}

bool RFtpSession::ChangeRemoteDir(const QString& path)
{
    const Folder to = Resolve(m->current, path);
    // With no body asked for, the transfer only walks into the folder, and success proves that it
    // exists.
    if (!m->Run(m->Url(to), [](CURL* c) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); }))
        return false;
    m->current = to;
    return true;
}

bool RFtpSession::CreateRemoteDir(const QString& path)
{
    const Folder to = Resolve(m->current, path);
    if (to.parts.isEmpty()) {
        m->error = QStringLiteral("No folder to create");
        return false;
    }
    // The command runs before any change of folder.
    const QByteArray command = "MKD " + QByteArray(to.absolute ? "/" : "") + to.parts.join('/').toUtf8();
    // FTP commands end at a line end, so one inside a name would cut MKD short and send the rest
    // as another command.
    if (command.contains('\r') || command.contains('\n')) {
        m->error = QStringLiteral("Folder names cannot hold line ends");
        return false;
    }
    // libcurl keeps only the pointer to the list, which must live until Run returns. The URL names
    // the login folder, since the folder to be created cannot be entered yet.
    rnet::SlistPtr quote(curl_slist_append(nullptr, command.constData()));
    return m->Run(m->Url({}), [&quote](CURL* c) {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_QUOTE, quote.get());
    });
}

bool RFtpSession::ListEntries(std::vector<RFtpEntry>& entries)
{
    entries.clear();
    Listing listing{&entries};
    // The star is added after Url has done its work, because percent-encoding would turn it into
    // an ordinary character of a name.
    const QByteArray url = m->Url(m->current) + '*';
    if (m->Run(url, [&listing](CURL* c) {
            curl_easy_setopt(c, CURLOPT_WILDCARDMATCH, 1L);
            curl_easy_setopt(c, CURLOPT_CHUNK_BGN_FUNCTION, &ChunkBegin);
            curl_easy_setopt(c, CURLOPT_CHUNK_END_FUNCTION, &ChunkEnd);
            curl_easy_setopt(c, CURLOPT_CHUNK_DATA, &listing);
        }))
        return true;
    // An empty folder matches nothing.
    if (entries.empty() && m->result == CURLE_REMOTE_FILE_NOT_FOUND) {
        m->error.clear();
        return true;
    }
    return false;
}

bool RFtpSession::GetFile(const QString& name, const RUrlSink& sink)
{
    Sink to{&sink};
    return m->Run(m->Url(m->current, name), [&to](CURL* c) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ToSink);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &to);
    }, &to.stopped);
}

bool RFtpSession::PutFile(const QString& localPath, const QString& name)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m->error = QStringLiteral("Cannot read \"%1\": %2").arg(localPath, file.errorString());
        return false;
    }
    return m->Run(m->Url(m->current, name), [&file](CURL* c) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &FromFile);
        curl_easy_setopt(c, CURLOPT_READDATA, &file);
        // The size announced is that of the opened file, and it also serves as the total for the
        // progress callback.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    });
}

QString RFtpSession::CurrentDir() const
{
    // The root gives "/", the parts home and u give "/home/u", and after Disconnect the result is
    // empty.
    const QString path = m->current.parts.join('/');
    return m->current.absolute ? '/' + path : path;
}

QString RFtpSession::LastError() const { return m->error; }
