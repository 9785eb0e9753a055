// Test FTP server: each control connection a small session that answers the commands a
// libcurl client sends, with data over passive connections.
#include "platform/testing/LocalFtpServer.h"

#include "platform/testing/LocalServerThread.h"

#include <QHostAddress>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>


namespace vrnotest {

namespace {

// Plays an FTP server over a tree of folders, files and links kept in memory, keyed by absolute
// path. Serve cuts a control connection into lines and Command answers each; a transfer needs PASV
// or EPSV first and starts once both the command and the data connection are there, in either
// order. The tree and the command record are shared between the sessions and the methods a test
// calls, so both are reached under one lock. Paths are brought to one form by Normal before they
// serve as keys.
struct Node {
    enum Kind { Folder, File, Link } kind = Folder;
    QByteArray data;
    QString target;
    QDateTime modified;
};

// Resolves a path against the current folder: "../c" from "/a/b" gives "/a/c". A ".." at the root
// stays there, a trailing slash is dropped and an empty path gives the current folder, so each
// place has one key.
QString Normal(const QString& cwd, const QString& path)
{
    QStringList parts;
    if (!path.startsWith('/'))
        parts = cwd.split('/', Qt::SkipEmptyParts);
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return '/' + parts.join('/');
}

// "/a/b" gives "/a"; "/a" and "/" both give "/", as their last slash is at 0.
QString Parent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

struct LocalFtpServer::Impl : LocalServerThread {
    // Guards tree and commands. QMutex is not recursive, so a method that takes it must not be
    // called with it held.
    mutable QMutex lock;
    QMap<QString, Node> tree{{QStringLiteral("/"), Node{}}};
    QStringList commands;
    QString user, password;

    // Climbs until it meets an entry that exists: for "/a/b/c.txt" in a new tree it adds "/a/b",
    // then "/a", and stops at the root. The caller holds the lock.
    void AddParents(const QString& path)
    {
        for (QString at = Parent(path); !tree.contains(at); at = Parent(at))
            tree.insert(at, Node{});
    }

    // Lists only the direct children of a folder; the caller holds the lock.
    QByteArray Listing(const QString& folder) const
    {
        // The C locale gives English month names whatever the system's language.
        const QLocale c = QLocale::c();
        auto line = [&c](char kind, qint64 size, const QDateTime& when, const QString& name) {
            // An entry without a time gets a fixed date, the one MDTM also answers.
            const QDateTime at = when.isValid() ? when : QDateTime(QDate(2024, 3, 5), QTime(9, 30));
            // As "ls -l" lists: the clock time for the last half year, else the year.
            const QDateTime now = QDateTime::currentDateTime();
            const bool recent = at > now.addDays(-180) && at < now.addDays(1);
            return QStringLiteral("%1rw-r--r--   1 ftp      ftp      %2 %3 %4 %5\r\n")
                .arg(QChar(kind))
                .arg(size, 8)
                .arg(c.monthName(at.date().month(), QLocale::ShortFormat))
                .arg(at.date().day(), 2)
                .arg(recent ? QStringLiteral("%1 %2").arg(at.time().toString(QStringLiteral("hh:mm")), name)
                            : QStringLiteral(" %1 %2").arg(at.date().year()).arg(name))
                .toUtf8();
        };
        QByteArray text = line('d', 0, {}, QStringLiteral(".")) + line('d', 0, {}, QStringLiteral(".."));
        // The closing slash keeps "/ab" out of the listing of "/a"; the root already ends in one.
        const QString prefix = folder == QLatin1String("/") ? folder : folder + '/';
        for (auto it = tree.constBegin(); it != tree.constEnd(); ++it) {
            // Skips what lies outside the folder, the root's own key and whatever is more than one
            // level down.
            if (!it.key().startsWith(prefix) || it.key() == prefix || it.key().mid(prefix.size()).contains('/'))
                continue;
            const QString name = it.key().mid(prefix.size());
            const Node& node = *it;
            if (node.kind == Node::Folder)
                text += line('d', 0, node.modified, name);
            else if (node.kind == Node::File)
                text += line('-', node.data.size(), node.modified, name);
            else
                text += line('l', node.target.size(), node.modified, name + QStringLiteral(" -> ") + node.target);
        }
        return text;
    }


    // The state of one control connection. A filled pendingVerb means that a transfer was accepted
    // and is not finished; data turns null by itself when its socket is deleted.
    struct Session {
        QTcpSocket* control;
        QString cwd = QStringLiteral("/");
        QString userGiven;
        bool loggedIn = false;
        QByteArray buffer;
        QTcpServer* passive = nullptr;
        QPointer<QTcpSocket> data;
        QByteArray pendingVerb;
        QString pendingPath;
        QByteArray upload;
    };

    void Reply(Session& s, const QByteArray& text) { s.control->write(text + "\r\n"); }

    void Serve(QTcpSocket* control) override
    {
        auto s = std::make_shared<Session>();
        s->control = control;
        // Deleting the control socket also deletes the passive server, its child, and drops the
        // handlers that share the session, which frees it.
        QObject::connect(control, &QTcpSocket::disconnected, control, &QObject::deleteLater);
        QObject::connect(control, &QTcpSocket::readyRead, control, [this, s] {
            s->buffer += s->control->readAll();
            // TCP may split a command or deliver several at once: whole lines are taken off one by
            // one and a partial one waits in the buffer.
            for (qsizetype end = s->buffer.indexOf("\r\n"); end >= 0; end = s->buffer.indexOf("\r\n")) {
                const QByteArray line = s->buffer.left(end);
                s->buffer.remove(0, end + 2);
                Command(s, line);
            }
        });
        Reply(*s, "220 test server ready");
    }

    void OpenPassive(const std::shared_ptr<Session>& s)
    {
        // Accepted sockets are children of their server, so this ends an earlier data connection
        // too.
        delete s->passive;
        s->data.clear();
        s->passive = new QTcpServer(s->control);
        // Port 0 lets the system pick a free one, which Command then reads for its reply.
        s->passive->listen(QHostAddress::LocalHost, 0);
        QObject::connect(s->passive, &QTcpServer::newConnection, s->passive, [this, s] {
            s->data = s->passive->nextPendingConnection();
            s->upload.clear();
            QObject::connect(s->data, &QTcpSocket::readyRead, s->data, [s] { s->upload += s->data->readAll(); });
            // In an upload, the client's closing of the data connection is what marks the end of
            // the file.
            QObject::connect(s->data, &QTcpSocket::disconnected, s->data, [this, s] {
                if (s->pendingVerb == "STOR")
                    FinishUpload(s);
            });
            // The transfer command came before the connection and has been waiting for it.
            if (!s->pendingVerb.isEmpty())
                StartTransfer(s);
        });
    }

    void StartTransfer(const std::shared_ptr<Session>& s)
    {
        // pendingVerb stays set here, as the disconnected handler looks for STOR in it.
        if (s->pendingVerb == "STOR")
            return;  // the bytes arrive until the client closes
        QByteArray bytes;
        {
            QMutexLocker hold(&lock);
            bytes = s->pendingVerb == "LIST" ? Listing(s->pendingPath) : tree.value(s->pendingPath).data;
        }
        s->pendingVerb.clear();
        s->data->write(bytes);
        // Qt sends what is still queued before it closes, and the close tells the client that the
        // data is complete.
        s->data->disconnectFromHost();
        Reply(*s, "226 Transfer complete");
    }

    void FinishUpload(const std::shared_ptr<Session>& s)
    {
        // Picks up bytes that came with the close and were not read yet.
        s->upload += s->data->readAll();
        {
            QMutexLocker hold(&lock);
            tree.insert(s->pendingPath, Node{Node::File, s->upload, {}, QDateTime::currentDateTime()});
        }
        s->pendingVerb.clear();
        Reply(*s, "226 Transfer complete");
    }

    void Command(const std::shared_ptr<Session>& s, const QByteArray& line)
    {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QString arg = blank < 0 ? QString() : QString::fromUtf8(line.mid(blank + 1));
        {
            // Held for this block alone, since the lock is taken again below for the tree.
            QMutexLocker hold(&lock);
            // Of PASS only the verb is recorded, so the password sent with it does not show in
            // Commands().
            commands << (verb == "PASS" ? QString::fromUtf8(verb) : QString::fromUtf8(line));
        }
        if (verb == "USER") {
            s->userGiven = arg;
            return Reply(*s, "331 Password required");
        }
        if (verb == "PASS") {
            s->loggedIn = s->userGiven == user && arg == password;
            return Reply(*s, s->loggedIn ? "230 Logged in" : "530 Login incorrect");
        }
        if (verb == "QUIT")
            return Reply(*s, "221 Bye");
        // A client may ask for encryption before it logs in; 502 tells it that there is none,
        // where 530 would ask for a login.
        if (!s->loggedIn)
            return Reply(*s, verb == "AUTH" ? "502 Not implemented" : "530 Not logged in");
        QMutexLocker hold(&lock);
        const QString path = Normal(s->cwd, arg);
        if (verb == "PWD")
            return Reply(*s, "257 \"" + s->cwd.toUtf8() + "\"");
        if (verb == "CWD") {
            // The stand-by value is a File, so a path that is missing fails like one that is not a
            // folder. SIZE and RETR use a Folder in the same way to refuse missing files.
            if (tree.value(path, Node{Node::File}).kind != Node::Folder)
                return Reply(*s, "550 No such folder");
            s->cwd = path;
            return Reply(*s, "250 OK");
        }
        if (verb == "MKD") {
            // Unlike AddFolder, MKD creates no parents and refuses a path that exists.
            if (tree.contains(path) || !tree.contains(Parent(path)))
                return Reply(*s, "550 Cannot create");
            tree.insert(path, Node{});
            return Reply(*s, "257 \"" + path.toUtf8() + "\" created");
        }
        if (verb == "TYPE" || verb == "NOOP" || verb == "OPTS")
            return Reply(*s, "200 OK");
        if (verb == "SYST")
            return Reply(*s, "215 UNIX Type: L8");
        if (verb == "SIZE" || verb == "MDTM") {
            if (tree.value(path, Node{}).kind != Node::File)
                return Reply(*s, "550 No such file");
            return Reply(*s, verb == "SIZE" ? "213 " + QByteArray::number(tree.value(path).data.size()) : "213 20240305093000");
        }
        if (verb == "EPSV" || verb == "PASV") {
            OpenPassive(s);
            const quint16 p = s->passive->serverPort();
            if (verb == "EPSV")
                return Reply(*s, "229 Entering Extended Passive Mode (|||" + QByteArray::number(p) + "|)");
            // PASV sends the port as two bytes: 50000 becomes 195,80, as 195 × 256 + 80 = 50000.
            return Reply(*s, "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) + ',' + QByteArray::number(p % 256) + ')');
        }
        if (verb == "LIST" || verb == "NLST" || verb == "RETR" || verb == "STOR") {
            if (!s->passive)
                return Reply(*s, "425 Use PASV first");
            // An argument such as "-a" is an option and not a name, so the current folder is
            // listed.
            const QString target = verb == "LIST" || verb == "NLST" ? (arg.startsWith('-') || arg.isEmpty() ? s->cwd : path) : path;
            if (verb == "RETR" && tree.value(target, Node{}).kind != Node::File)
                return Reply(*s, "550 No such file");
            if (verb == "STOR" && tree.value(Parent(target), Node{Node::File}).kind != Node::Folder)
                return Reply(*s, "553 No such folder");
            // NLST is answered with the same long listing as LIST.
            s->pendingVerb = verb == "NLST" ? QByteArray("LIST") : verb;
            s->pendingPath = target;
            Reply(*s, "150 Opening data connection");
            // The client connected before it sent the command, so newConnection found nothing
            // pending and the transfer starts here. StartTransfer takes the lock itself, hence the
            // unlock.
            if (s->data) {
                hold.unlock();
                StartTransfer(s);
            }
            return;
        }
        Reply(*s, "502 Not implemented");
    }
};

LocalFtpServer::LocalFtpServer(const QString& user, const QString& password) : m(std::make_unique<Impl>())
{
    m->user = user;
    m->password = password;
    // Started last, so that the login data is in place before a session can compare it.
    m->Start();
}

LocalFtpServer::~LocalFtpServer()
{
    // The sessions use the tree and the lock, so the server stops before Impl is destroyed.
    m->Stop();
}

void LocalFtpServer::AddFolder(const QString& path)
{
    QMutexLocker hold(&m->lock);
    const QString at = Normal(QStringLiteral("/"), path);
    m->AddParents(at);
    m->tree.insert(at, Node{});
}

void LocalFtpServer::AddFile(const QString& path, const QByteArray& data, const QDateTime& modified)
{
    QMutexLocker hold(&m->lock);
    const QString at = Normal(QStringLiteral("/"), path);
    m->AddParents(at);
    // An existing entry at the path is replaced; without a valid time the listing shows the fixed
    // date.
    m->tree.insert(at, Node{Node::File, data, {}, modified});
}

void LocalFtpServer::Remove(const QString& path)
{
    QMutexLocker hold(&m->lock);
    // Takes out this one key; entries below a removed folder keep theirs.
    m->tree.remove(Normal(QStringLiteral("/"), path));
}

void LocalFtpServer::AddLink(const QString& path, const QString& target)
{
    QMutexLocker hold(&m->lock);
    const QString at = Normal(QStringLiteral("/"), path);
    m->AddParents(at);
    // A link is only listed, as "name -> target"; the commands do not follow it.
    m->tree.insert(at, Node{Node::Link, {}, target, {}});
}

bool LocalFtpServer::HasFolder(const QString& path) const
{
    QMutexLocker hold(&m->lock);
    const auto it = m->tree.constFind(Normal(QStringLiteral("/"), path));
    return it != m->tree.constEnd() && it->kind == Node::Folder;
}

QByteArray LocalFtpServer::File(const QString& path) const
{
    QMutexLocker hold(&m->lock);
    // Empty for a missing path, a folder or a link as well as for an empty file.
    return m->tree.value(Normal(QStringLiteral("/"), path)).data;
}

QStringList LocalFtpServer::Commands() const
{
    QMutexLocker hold(&m->lock);
    return m->commands;
}

quint16 LocalFtpServer::Port() const { return m->Port(); }

}  // namespace vrnotest
