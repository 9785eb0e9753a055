// The Pantera folder synchroniser: the launch's project document gives the project, its folder
// tree and the drawings filed in it.
#pragma once

#include "online/labels/SbvLabelMgr.h"

#include <memory>

class CSbvPntraMgr;

class CSbvLabelMgrPntra : public CSbvLabelMgr {
public:
    explicit CSbvLabelMgrPntra(CSbvProjDBMgr* db = nullptr);
    ~CSbvLabelMgrPntra() override;

    // Fetches the project document (http or https only) before the project is opened, so that
    // an unreadable one leaves the open project as it was.
    bool SyncFolders(CSbvDwgTagArray& dwgs, QString& error) override;
    void LoadProjPrefs() override;
    void SaveProjPrefs() override;

    // The launch's settings; the remote project number is its project.
    void SetClient(const CSbvPntraMgr& client);
    const CSbvPntraMgr& GetClient() const { return *m_client; }

    double ProjSize = 0.0;
    QString ProjType;

private:
    std::unique_ptr<CSbvPntraMgr> m_client;
};

// The Pantera synchroniser of a project whose preferences hold the launch's settings; none else.
std::unique_ptr<CSbvLabelMgr> CreatePntraLabelMgr(const QString& projId, CSbvProjDBMgr& db);
