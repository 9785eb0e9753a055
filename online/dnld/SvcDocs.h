// The download documents of the plan rooms fetched by URL: ARC/PlanWell, Box, the OSX
// emulation links, PlanLink and Pantera.
#pragma once

#include "online/dnld/DnldDoc.h"

class QDate;

// The download token of an ARC URL: the UTC date as MMDDYY followed by the plain download ID,
// enciphered with the ARC key as upper-case hexadecimal.
QString ArcDownloadToken(const QString& plainId, const QDate& utcDate);
// The ARC key text shared with the service (a setting).
QString ArcKeyText();

class CSbvDnldDocArc : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    void FinishRead() override;
    QString GetServiceName() const override { return QStringLiteral("ARC"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override;

    QString Discipline;
    QString DownloadID;
    QString UrlBase;
    QString Issue;
    QString ProjectName;
    QString ProjectFolder;
    QString SessionID;
};

// A file of a Box folder tree.
struct RBoxFile {
    int Size = 0;
    std::int64_t Created = 0;
    std::int64_t Updated = 0;
    QString Description;
    QString FileID;
    QString FileName;
    QString FolderID;
    QString Sha1;
    QString Shared;
    QString SharedName;
};

class CSbvDnldDocBox : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    QString GetServiceName() const override { return QStringLiteral("Box"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return DownloadUrl; }
    // The download path's sign-in token is shown as "***".
    QString GetShownUrl() const override;
    // The download URL is the Box download path under the API base.
    void SetFromFile(const RBoxFile& file, const QString& folderPath, const QString& projName, const QString& projId,
                     const QString& token, const QString& apiBase);

    QString ProjectName;
    QString RemoteFolder;
    QString DownloadUrl;
};

class CSbvDnldDocOsx : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    // As a file download: "Couldn't open URL \"%s\"" when the address cannot be read.
    int Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                 const QString& localPath, QString& error) override;
    void FinishRead() override;
    QString GetServiceName() const override { return QStringLiteral("OSX Emulation"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return Url; }

    QString RemoteFolder;
    QString ProjectName;
    QString Url;
};

class CSbvDnldDocPL : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    QString GetServiceName() const override { return QStringLiteral("Venture"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return Url; }
    QString GetStoreType() const override { return QStringLiteral("PlnLnk"); }

    QString ProjectName;
    QString RemoteFolder;
    QString Url;

protected:
    std::vector<RDnldProp> StoredProps() override;
};

class CSbvDnldDocPntra : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    void FinishRead() override;
    QString GetServiceName() const override { return QStringLiteral("Pantera"); }
    std::int64_t GetPostDate() const override { return PostDate; }
    QString GetFileType() const override { return DocType; }
    bool GetRemoteDir(QString& text) const override;
    QString BuildUrl() const override { return Url; }
    QString GetStoreType() const override { return QStringLiteral("Pantera"); }

    std::int64_t PostDate = 0;
    QString DocType;
    QString RemoteFolder;
    QString Url;

protected:
    std::vector<RDnldProp> StoredProps() override;
};
