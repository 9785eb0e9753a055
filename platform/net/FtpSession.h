// An FTP session over libcurl in the manner of a classic FTP client: log in, a current remote
// folder that can be changed and created, its entries, getting and putting files. Each step
// is one libcurl transfer on one handle, so the control connection is kept between steps.
#pragma once

#include "platform/net/UrlFetch.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

struct RFtpLogin {
    QString host;
    int port = 21;
    QString user;
    QString password;
};

struct RFtpEntry {
    QString name;
    qint64 size = 0;
    QDateTime modified;  // local time as the server lists it; invalid when not listed
    bool isFolder = false;
    bool isLink = false;
};

class RFtpSession {
public:
    // The limits' proxy is reached by an HTTP tunnel; its cancel flag and progress apply to
    // every step.
    RFtpSession(const QString& agent, const RFtpLogin& login, const RUrlFetchLimits& limits = {});
    ~RFtpSession();
    RFtpSession(const RFtpSession&) = delete;
    RFtpSession& operator=(const RFtpSession&) = delete;

    // Logs in; the current folder becomes the login folder.
    bool Connect();
    void Disconnect();
    // A path with a leading '/' is taken from the server's root, any other from the current
    // folder; the current folder stays where it was when the folder does not exist.
    bool ChangeRemoteDir(const QString& path);
    // Creates one folder (a name or a path, resolved as above).
    bool CreateRemoteDir(const QString& path);
    // The entries of the current folder in the server's order, without "." and "..".
    bool ListEntries(std::vector<RFtpEntry>& entries);
    bool GetFile(const QString& name, const RUrlSink& sink);
    bool PutFile(const QString& localPath, const QString& name);
    // The current folder, from the root.
    QString CurrentDir() const;
    QString LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
