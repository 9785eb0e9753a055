// Secrets through QtKeychain, or a private file of the user.
#include "platform/secrets/Secrets.h"

#include "platform/LazyLib.h"
#include "platform/secrets/SecretsKeychain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One job of the secret service, its library loaded by the first; without the library there is
// no service to talk to and the private file takes over.
RKeychainResult RunKeychain(RKeychainOp op, const QString& key, QString* secret, QString* error)
{
    static void* const lib = rplat::LazyLib<kKeychainLib>();
    if (!lib)
        return RKeychainResult::NoService;
    static const auto run = rplat::LazySymbol<RKeychainRunFn>(lib, kKeychainLib, kKeychainRunName);
    return run(op, key, secret, error);
}

QString ConfigFolder()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/Veltrano");
}

// The file holds one line per secret: the key and the secret, each in base64, so that any
// text fits on a line.
QMap<QString, QString> LoadFile()
{
    QMap<QString, QString> secrets;
    QFile file(RSecrets::FallbackFile());
    if (!file.open(QIODevice::ReadOnly))
        return secrets;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            secrets.insert(QString::fromUtf8(QByteArray::fromBase64(line.left(space))),
                           QString::fromUtf8(QByteArray::fromBase64(line.mid(space + 1))));
    }
    return secrets;
}

// Written to a new file created 0600 and renamed into place, so the secrets are never
// readable by others, not even for a moment, and a failed write leaves the old file.
bool SaveFile(const QMap<QString, QString>& secrets, QString* error)
{
    const QString folder = ConfigFolder();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Unable to create \"%1\"").arg(folder);
        return false;
    }
    chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray text;
    for (auto it = secrets.begin(); it != secrets.end(); ++it)
        text += it.key().toUtf8().toBase64() + ' ' + it.value().toUtf8().toBase64() + '\n';
    const QByteArray path = QFile::encodeName(RSecrets::FallbackFile());
    const QByteArray temp = path + ".new";
    unlink(temp.constData());
    const int fd = open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok = done == text.size() && fsync(fd) == 0;
    const int saved = errno;
    close(fd);
    if (!ok || rename(temp.constData(), path.constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(ok ? errno : saved));
        unlink(temp.constData());
        return false;
    }
    return true;
}

// Other processes of the user (the configuration program) may change the file meanwhile.
template <class Change>
bool ChangeFile(Change change, QString* error)
{
    QDir().mkpath(ConfigFolder());
    QLockFile lock(RSecrets::FallbackFile() + QStringLiteral(".lock"));
    if (!lock.tryLock(10000)) {
        *error = QStringLiteral("The secrets file is locked by another program");
        return false;
    }
    QMap<QString, QString> secrets = LoadFile();
    change(secrets);
    return SaveFile(secrets, error);
}

}  // namespace

namespace RSecrets {

bool HasSecretService() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

QString FallbackFile() { return ConfigFolder() + QStringLiteral("/Secrets"); }

bool Write(const QString& key, const QString& secret, QString* error)
{
    QString reason;
    if (HasSecretService()) {
        QString text = secret;
        QString failure;
        const RKeychainResult result = RunKeychain(RKeychainOp::Write, key, &text, &failure);
        if (result == RKeychainResult::Done) {
            // An older copy in the file must not outlive the new secret.
            ChangeFile([&key](QMap<QString, QString>& s) { s.remove(key); }, &reason);
            return true;
        }
        if (result != RKeychainResult::NoService) {
            if (error)
                *error = failure;
            return false;
        }
    }
    const bool ok = ChangeFile([&](QMap<QString, QString>& s) { s.insert(key, secret); }, &reason);
    if (!ok && error)
        *error = reason;
    return ok;
}

std::optional<QString> Read(const QString& key)
{
    if (HasSecretService()) {
        QString secret;
        if (RunKeychain(RKeychainOp::Read, key, &secret, nullptr) == RKeychainResult::Done)
            return secret;
    }
    const QMap<QString, QString> secrets = LoadFile();
    const auto it = secrets.find(key);
    if (it == secrets.end())
        return std::nullopt;
    return *it;
}

bool Remove(const QString& key, QString* error)
{
    if (HasSecretService()) {
        QString failure;
        if (RunKeychain(RKeychainOp::Remove, key, nullptr, &failure) == RKeychainResult::Failed) {
            if (error)
                *error = failure;
            return false;
        }
    }
    if (!LoadFile().contains(key))
        return true;
    QString reason;
    const bool ok = ChangeFile([&key](QMap<QString, QString>& s) { s.remove(key); }, &reason);
    if (!ok && error)
        *error = reason;
    return ok;
}

}  // namespace RSecrets
