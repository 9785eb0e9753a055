// A small FTP server on 127.0.0.1 for tests of the FTP clients: one login, an in-memory tree
// of folders, files and symbolic links, passive data connections; served from a thread of
// its own so that blocking clients can be tested on the test thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace vrnotest {

class LocalFtpServer {
public:
    // Listens on a free port of 127.0.0.1 for the one user and password.
    LocalFtpServer(const QString& user, const QString& password);
    ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    // Paths from the root ("/a/b"); missing parent folders are made.
    void AddFolder(const QString& path);
    void AddFile(const QString& path, const QByteArray& data, const QDateTime& modified = {});
    void AddLink(const QString& path, const QString& target);
    // A file or link leaves the tree.
    void Remove(const QString& path);
    bool HasFolder(const QString& path) const;
    // The file's bytes; empty when there is none.
    QByteArray File(const QString& path) const;
    // Every command received, in order, with its argument (PASS without it).
    QStringList Commands() const;
    quint16 Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace vrnotest
