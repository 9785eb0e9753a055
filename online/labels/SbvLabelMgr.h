// The folder synchroniser of a plan-room project: loads the project's folder tree for the
// drawing list, files the plan room's drawings into a tree, counts what was added, changed and
// removed, and stores the tree back. Each plan room's variant fetches and reads its own reply.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CRTreeNode;
class RProgress;
class CSbvDnldDoc;
class CSbvDwgTag;
class CSbvLabelLink;
class CSbvProj;
class CSbvProjDBMgr;

using CSbvDwgTagArray = std::vector<std::unique_ptr<CSbvDwgTag>>;

class CSbvLabelMgr {
public:
    // Opens the project of the remote number (a new unsaved one when there is none): true when
    // an existing project was opened; its ID goes to projId.
    using OpenProjFn = std::function<bool(const QString& remoteId, const QString& name, QString& projId)>;
    // One run of a drawing's own download: 0 fetched, 1 the service wants a new sign-in, 2 failed
    // with the error.
    using FetchFn = std::function<int(QString& error)>;
    // A progress window of the layout and bar control; none when the owner shows none.
    using ProgressFn = std::function<std::unique_ptr<RProgress>(int templateId, int progressId)>;

    explicit CSbvLabelMgr(CSbvProjDBMgr* db = nullptr);
    virtual ~CSbvLabelMgr();
    CSbvLabelMgr(const CSbvLabelMgr&) = delete;
    CSbvLabelMgr& operator=(const CSbvLabelMgr&) = delete;

    // The drawing records of the open project are the caller's; a synchronisation appends the
    // plan room's new drawings to them. False with the reason (empty for a cancel).
    virtual bool SyncFolders(CSbvDwgTagArray& dwgs, QString& error) = 0;
    // A plan-room drawing fetched through the plan room's session; false with the reason.
    virtual bool Download(const FetchFn& fetch, QString& error);
    virtual void LoadProjPrefs() = 0;
    virtual void SaveProjPrefs() = 0;
    virtual QString GetRootName() const { return QStringLiteral("Planroom Folders"); }
    virtual bool GetProjUrl(QString&) const { return false; }
    virtual bool IsPlanRoom() const { return true; }

    void Reset();
    CSbvLabelLink* GetRootLink(bool create);
    // The project's folders from the database with the records filed in them.
    int LoadFolders(const CSbvDwgTagArray& dwgs);
    // The tree into the database: folders matched by remote ID are rewritten, new ones added,
    // those gone from the plan room deleted; each folder's drawing links follow the tree, and
    // a drawing that left every folder without ever being downloaded is deleted.
    void SaveFolders();
    // The folders and records of the tree that have no ID yet are stored.
    void StoreNewDrawings(const CSbvProj& proj);

    // Before filing: the map of the records by their plan-room reference; nothing seen yet.
    void FillDwgMap(const CSbvDwgTagArray& dwgs, bool byRemoteUrl, bool reset);
    // Files a plan-room drawing under the link: the record of its reference is brought up to
    // date and takes the document as its source, else a new record is appended to the drawings.
    void AddDnldDoc(CSbvLabelLink& link, std::unique_ptr<CSbvDnldDoc> doc, CSbvDwgTagArray& dwgs);
    void UpdateDwgFromDoc(CSbvDwgTag& record, const CSbvDnldDoc& doc);
    // Records not seen in this synchronisation, with a plan-room reference and not marked yet,
    // are marked removed (each counted once).
    void MarkRemoved(const CSbvDwgTagArray& dwgs);
    // The plan room's project information (bid date, owner, title, location) onto the open project.
    void FillCurProj();
    // The plan-room reference of the first drawing in the named folder; empty without one.
    QString FirstDwgOfFolder(const QString& folder) const;
    // The summary of the counters; empty when there is nothing to tell.
    QString SummaryText() const;
    void ShowSummary() const;
    CSbvDwgTag* FindStartDwg() const;
    // The command manager's news of the open project's records. The folders hold the records
    // themselves, so a change (a new ID once stored) needs nothing; a record that goes leaves
    // every folder.
    void OnDwgChanged(const CSbvDwgTag&) {}
    void OnDwgRemoved(const CSbvDwgTag& record);
    // Before the records the folders hold are freed: each is swapped for the answer, the record
    // that takes its place, and leaves the folders (and the synchronisation's lookups) on null.
    void ReplaceDwgs(const std::function<CSbvDwgTag*(CSbvDwgTag*)>& replacement);
    // The drawing list's tree: the root name and flag, a node per top folder; each drawing shows
    // its list icon.
    void BuildTree(CRTreeNode& node, const std::function<int(const CSbvDwgTag&)>& icon) const;

    int CountChanged = 0;
    int CountDeleted = 0;
    int CountNew = 0;
    int CountUnchanged = 0;
    std::int64_t BidDate = 0;
    QString Owner;
    QString Location;
    QString Title;
    QString RemoteProjNum;
    QString ProjID;
    QString StartDwg;  // the remote URL of the drawing to open after a synchronisation
    // What the owner lends a synchronisation: the project opener, the open project's record
    // (its plan-room information is filled in) and progress windows.
    OpenProjFn OpenProject;
    std::function<CSbvProj*()> CurProj;
    ProgressFn MakeProgress;
    // What the storing steps could not write, for the caller to show.
    QStringList StoreErrors;

protected:
    // Saved through the database; a failure is kept for the caller's message.
    void SaveDwg(CSbvDwgTag& record);

    CSbvProjDBMgr* m_db;
    std::unique_ptr<CSbvLabelLink> m_top;
    std::map<QString, CSbvDwgTag*> m_dwgMap;
    std::set<CSbvDwgTag*> m_seen;

private:
    void LoadLink(CSbvLabelLink& link, const QString& contId, int depth);
    void SaveLink(CSbvLabelLink& link, const QString& parentId, std::map<QString, std::unique_ptr<class CSbvLabel>>& stored,
                  int depth);
    void SaveLinkDwgs(CSbvLabelLink& link);
    void StoreNewLink(CSbvLabelLink& link, const QString& parentId, const QString& projId, int depth);
};

// The synchroniser a project's preferences name, the MHC one first; none for a project of no
// plan room.
std::unique_ptr<CSbvLabelMgr> CreateLabelMgr(const QString& projId, CSbvProjDBMgr* db = nullptr);
