// The breakdown manager's project defaults kept in the project database's WBProjDflt rows.
#pragma once

#include "model/records/BrkdnMgr.h"

class CSbvProjDBDflts : public CSbvBrkdnProjDflts {
public:
    bool AddProjDflt(CSbvBrkdnDflt& dflt, QString& error) override;
    bool FindProjDflt(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) override;
    void ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) override;
    void ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool exact,
                               CSbvBrkdnDfltPtrArray& dflts, int max) override;
    bool ChangeProjDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip) override;
};

// Hands the store to the breakdown manager; called once at start-up.
void InstallProjDbDflts();
