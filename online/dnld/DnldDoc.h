// One drawing offered by a plan room or an FTP site: what it is called, where it lies on the
// server and where it goes in the project, and how it is fetched. One class per service.
#pragma once

#include "model/projects/SbvDwgTag.h"
#include "platform/net/UrlFetch.h"

#include <QByteArray>
#include <QString>

class CRStrmIn;
class CRStrmOut;

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One stored property of a document: its name and the field that keeps it.
struct RDnldProp {
    const char* name;
    QString* text = nullptr;
    int* number = nullptr;
    std::int64_t* time = nullptr;
};

class CSbvDnldDoc : public CSbvDwgSource {
public:
    // The download queue's status of the document.
    enum QueueStatus : int { StEmpty = 0, StQueued = 1, StReuse = 2, StInProgress = 3, StError = 4, StDownloaded = 5 };
    // What Download answers.
    enum DownloadResult : int { DnldOk = 0, DnldSignIn = 1, DnldFailed = 2 };

    ~CSbvDnldDoc() override;

    // A copy of the document's own class with the same fields and no preferences.
    virtual std::unique_ptr<CSbvDnldDoc> Clone() const = 0;
    // Fetches the file into the local path; the transfer goes through the proxy and stops when
    // the progress says so or the cancel flag is set.
    virtual int Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                         const QString& localPath, QString& error);
    // 1 when the fetched file is the server's error message, not a drawing ("Can't open file"
    // when it cannot be read).
    int CheckFileHead(const QString& path, QString& error) const;
    void AddNameSuffix(const QString& text);
    // Completes the fields the reply handlers leave.
    virtual void FinishRead() {}
    // The local folder with the file name; the name made a valid file name, so the path never
    // leaves the folder.
    QString GetLocalPath() const;
    virtual QString GetServiceName() const = 0;
    virtual std::int64_t GetPostDate() const { return 0; }
    virtual bool GetProjectName(QString& text) const;
    virtual bool GetProjectFolder(QString& text) const;
    // The document's folder on the server, relative to the project.
    virtual bool GetRemoteDir(QString& text) const;
    virtual int CheckErrorReply(const QByteArray& head, QString& error) const;
    // The extension with its dot, or empty.
    virtual QString GetFileType() const;
    virtual QString BuildUrl() const = 0;
    // The address as it may be shown: a credential the service puts in its path is left out.
    virtual QString GetShownUrl() const { return BuildUrl(); }

    void AddPref(const QString& name, const QString& value) { Prefs.emplace_back(name, value); }
    // Every preference, in order, as a project preference of the project.
    void SavePrefs(const QString& projId) const;

    // Documents kept with their drawing record: the "Type" text, then the properties in order.
    // Classes that keep none answer an empty type.
    virtual QString GetStoreType() const { return {}; }
    bool CanStore() const { return !GetStoreType().isEmpty(); }
    // The properties of the object the reader is in, to its end; unknown ones are passed over.
    // False for a class that keeps none.
    virtual bool ReadProps(CRStrmIn& in);
    void WriteProps(CRStrmOut& out) const override;
    bool AsksToSave() const override { return CanStore(); }

    // The drawing record's view of its source.
    QString GetIdentifier() const override { return RemoteFileID; }
    bool MaySave() const override { return true; }
    void OnDocFile(const QString&) override {}
    QString GetName() const override { return Title; }
    QString GetSubFolder() const override;
    // The project the new-project wizard proposes: its name, its folder and the folders below.
    QString GetProjName() const override;
    QString GetProjPath() const override;
    QString GetHier() const override { return GetSubFolder(); }

    int FirstNumber = 0;
    int Size = 0;
    int QueueStat = StEmpty;
    int QueueSignIns = 0;  // the times the queue sent it back for a new sign-in
    int DownloadFlag = 0;
    int Preselected = 0;
    std::int64_t Time = 0;
    QString CurrentID;
    QString DrawingID;
    QString DrawingNum;
    QString ErrorText;
    QString Title;
    QString RemoteFileID;
    QString FileName;
    QString LocalFolder;
    QString Formats;
    QString NextID;
    QString RemoteProjectID;
    QString PrevID;
    QString Version;
    std::vector<std::pair<QString, QString>> Prefs;

protected:
    // The base fields into a copy.
    void CopyBaseTo(CSbvDnldDoc& target) const;
    // The stored properties with the fields they keep.
    virtual std::vector<RDnldProp> StoredProps() { return {}; }
    // After a property was read.
    virtual void OnPropRead(const QString&) {}
};

// A document fetched by URL over HTTP(S) from an iSqFt plan room.
class CSbvDnldDocIsf : public CSbvDnldDoc {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    void FinishRead() override;
    QString GetServiceName() const override { return QStringLiteral("iSqFt"); }
    bool GetProjectName(QString& text) const override;
    bool GetProjectFolder(QString& text) const override;
    bool GetRemoteDir(QString& text) const override;
    int CheckErrorReply(const QByteArray& head, QString& error) const override;
    QString BuildUrl() const override { return UrlPrefix + DrawingUrl; }

    QString Hierarchy;
    QString DrawingUrl;
    QString ProjectDesc;
    QString ProjectFolder;
    QString UrlPrefix;

protected:
    void CopyIsfTo(CSbvDnldDocIsf& target) const;
};

// Sub-Hub documents are built as iSqFt's.
class CSbvDnldDocSH : public CSbvDnldDocIsf {
public:
    std::unique_ptr<CSbvDnldDoc> Clone() const override;
    QString GetServiceName() const override { return QStringLiteral("Sub-Hub"); }
};

// A copy of a document of its own class without the preferences.
template <class Doc>
std::unique_ptr<CSbvDnldDoc> CopyDnldDoc(const Doc& doc)
{
    auto copy = std::make_unique<Doc>(doc);
    copy->Prefs.clear();
    return copy;
}

// A drawing record's values from a document: name, remote ID, service, type, drawing number,
// version links, formats and post date.
void SetDwgTagFromDnld(CSbvDwgTag& record, const CSbvDnldDoc& doc);

// A folder path from a plan room cut to its plain names: no root, drive, "." or "..", each
// name made a valid file name; '/' between them.
QString CleanRemoteFolder(const QString& path);
