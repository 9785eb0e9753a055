// What the program does with a project's FTP site: keeps its settings among the project's
// settings (passwords in the secret store), takes a typed ftp:// address apart, lists the
// drawing files of the site's folder tree, uploads one file into a folder below the root, and
// has the hosted service make the site's bid-invitation URL.
#pragma once

#include "online/ftp/SbvFtpSite.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CRLogSet;
struct RFtpLogin;
struct RUrlFetchLimits;

// "FtpSite" for every user with both passwords kept out of the text (they go to the secret
// store of this computer), and "FtpLastRfr" for this user. False when the project database
// refused a setting.
bool SaveFtpSite(const CSbvFtpSite& site, const QString& projId);
// The reverse; a stored text that still holds a password in the clear is taken as it is.
// The site's project ID becomes projId. False when the project has no settings.
bool LoadFtpSite(const QString& projId, CSbvFtpSite& site);
// The passwords a text leaves out: kept in the secret store of this computer, and back.
void KeepFtpPasswords(const CSbvFtpSite& site);
void FillFtpPasswords(CSbvFtpSite& site);
// Writes "FtpLastRfr" only.
bool SaveFtpLastRefresh(const CSbvFtpSite& site, const QString& projId);

// A typed address "ftp://[user:password@]host[:port][/folder]" taken apart into the site;
// false (and the site unchanged) when the address does not begin with "ftp://".
bool TakeFtpAddressApart(const QString& typed, CSbvFtpSite& site);

// The session settings of the site: host, port, the download or upload login, its time-out
// and the program's proxy (which may ask for its password). False with an error text when
// the proxy prompt was cancelled.
bool ConfigureFtp(const CSbvFtpSite& site, bool upload, RFtpLogin& login, RUrlFetchLimits& limits, QString& error);

struct RFtpListedFile {
    QString folder;  // from the server's root, '/' separated
    QString name;
    qint64 size = 0;
    QDateTime modified;
};

// Where a listing is and what it found; returning false cancels it.
struct RFtpListProgress {
    int foldersDone = 0;
    int foldersKnown = 1;
    int filesFound = 0;
    int filesSkipped = 0;
    QString step;
    QString folder;
};
using RFtpListSink = std::function<bool(const RFtpListProgress&)>;

// Walks the folder tree under the root folder breadth first and returns the files with a
// drawing extension. Symbolic links, "." and ".." are passed over; the walk stops at a depth
// of 32 folders, at 5000 folders and at 100000 files. Every step goes to the log as an info
// or error line. False when a step failed or the sink cancelled.
bool ListFtpDrawings(const CSbvFtpSite& site, std::vector<RFtpListedFile>& files, CRLogSet* log, bool upload,
                     const RFtpListSink& progress = {});

// Uploads the local file under the name into the folder below the root folder (components
// separated by '/' or '\'), creating every folder that does not exist. False with the error.
bool UploadFtpFile(const CSbvFtpSite& site, const QString& localPath, const QString& remoteFolder,
                   const QString& remoteName, QString& error);

// The setting that holds the hosted service's address, and the service's page that turns FTP
// information into a bid-invitation URL: "ftp/" under that address.
QString FtpInfoServicePref();
QString FtpInfoServiceUrl();
// Posts the project's FTP information (the site's short form, which holds the download
// password) to that page; its answer "1" and the URL becomes the site's bid URL. Only https or
// this computer is posted to. False with the message ("Unable to post data", "Error from
// Orvistan: %s").
bool PostNewFtpInfo(const QString& desc, const QString& guid, CSbvFtpSite& site, QString& error);
