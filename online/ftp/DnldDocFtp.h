// A drawing file of a project's FTP site, as its listing finds it and the download queue
// fetches it over an FTP session of its own.
#pragma once

#include "online/dnld/DnldDoc.h"
#include "online/ftp/SbvFtpSite.h"

#include <QDateTime>

#include <memory>
#include <vector>

struct RFtpListedFile;

class CSbvDnldDocFtp : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    int Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                 const QString& localPath, QString& error) override;
    QString GetServiceName() const override { return QStringLiteral("Ftp"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return {}; }
    QString GetStoreType() const override { return QStringLiteral("Ftp"); }
    // The site is kept without its passwords; they come back from the secret store.
    void WriteProps(CRStrmOut& out) const override;

    // From one file of the site's listing: the remote file ID is the folder joined with the
    // name, the remote project ID "FTP-" and the site's project ID, the file remote folder
    // the part of the folder below the site's root folder.
    void SetFromListing(const CSbvFtpSite& site, const QString& folder, const QString& name, qint64 size,
                        const QDateTime& modified);

    QString ProjRemoteFolder;
    QString FileRemoteFolder;
    // The site with its logins; kept in memory only.
    CSbvFtpSite Site;

protected:
    std::vector<RDnldProp> StoredProps() override;
    void OnPropRead(const QString& name) override;

private:
    mutable QString m_siteText;
};

// The listed files as FTP documents of the site.
std::vector<std::unique_ptr<CSbvDnldDoc>> MakeFtpDocs(const CSbvFtpSite& site, const std::vector<RFtpListedFile>& files);
