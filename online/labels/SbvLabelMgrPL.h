// The PlanLink folder synchroniser: the folder document at the link's URL gives the project and
// its folder tree, each folder's own URL its drawing list.
#pragma once

#include "online/labels/SbvLabelMgr.h"

class CSbvDnldDocPL;

class CSbvLabelMgrPL : public CSbvLabelMgr {
public:
    // Reads a URL as text while the folder and the step of the walk are shown; false when it
    // failed or was cancelled.
    using ReadUrlFn = std::function<bool(const QString& url, const QString& folder, const QString& step, QString& reply)>;

    explicit CSbvLabelMgrPL(const QString& url, CSbvProjDBMgr* db = nullptr);

    bool SyncFolders(CSbvDwgTagArray& dwgs, QString& error) override;
    void LoadProjPrefs() override;
    void SaveProjPrefs() override;

    // The project document's reader fills the project and the folder tree.
    void SetProjectName(const QString& name) { Title = name; }
    void SetProjectNumber(const QString& id) { RemoteProjNum = id; }
    void UpdatePLDwg(CSbvDwgTag& record, const CSbvDnldDocPL& doc);

    QString Url;
    // Unset: read here, on the calling thread.
    ReadUrlFn ReadUrl;

private:
    bool FetchText(const QString& url, const QString& folder, const QString& step, QString& reply) const;
    bool DownloadFolder(CSbvLabelLink& link, CSbvDwgTagArray& dwgs, const QString& parentPath, int depth, QString& error);
};

// A drawing list: its "File" entries, also of nested lists.
bool ReadPlnLnkDwgs(const QString& text, std::vector<std::unique_ptr<CSbvDnldDocPL>>& docs, QString& error);
// The project document into the synchroniser.
bool ReadPlnLnkProject(const QString& text, CSbvLabelMgrPL& mgr, QString& error);
// The PlanLink synchroniser of a project whose preferences keep its URL; none otherwise.
std::unique_ptr<CSbvLabelMgr> CreatePlanLinkMgr(const QString& projId, CSbvProjDBMgr& db);
