// The MHC folder synchroniser: the project document of the plan room's "VFN" request gives the
// project's information and its folder tree with the drawings; downloads go through the MHC
// session, signing in again once when the service says it expired.
#pragma once

#include "online/labels/SbvLabelMgr.h"
#include "online/mhc/MhcMgr.h"

class CSbvLabelMgrMHC : public CSbvLabelMgr {
public:
    explicit CSbvLabelMgrMHC(CSbvProjDBMgr* db = nullptr);

    bool SyncFolders(CSbvDwgTagArray& dwgs, QString& error) override;
    bool Download(const FetchFn& fetch, QString& error) override;
    // "MHCInfcInfo" of the project.
    void LoadProjPrefs() override;
    void SaveProjPrefs() override;
    QString GetRootName() const override;
    bool GetProjUrl(QString& url) const override;

    // The settings of a launch file; the remote project number is its drawing room.
    void SetClient(const CSbvMHCMgr& client);
    // The project document's reader hands these on to the client.
    void SetEnvironment(const QString& environment) { Client.Environment = environment; }
    void SetUrl(const QString& url) { Client.ServiceUrl = url; }
    QString GetUrl() const { return Client.ServiceUrl; }

    CSbvMHCMgr Client;
};

// The project document into the synchroniser: its information and the client's settings, the
// folder tree, each drawing filed under its folder (new ones appended to the drawings).
bool ReadMhcProject(const QString& text, CSbvLabelMgrMHC& mgr, CSbvDwgTagArray& dwgs, QString& error);
// The MHC synchroniser of a project whose preferences keep "MHCInfcInfo"; none otherwise.
std::unique_ptr<CSbvLabelMgr> CreateMhcLabelMgr(const QString& projId, CSbvProjDBMgr& db);
// The project's "MHCInfcInfo", when it has one.
bool IsMHCProject(const QString& projId, CSbvProjDBMgr& db, QString* text = nullptr);
