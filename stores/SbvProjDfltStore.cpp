// Project defaults of the breakdown manager through the project-database manager.
#include "stores/SbvProjDfltStore.h"

#include "data/DataLayer.h"
#include "stores/SbvProjDBMgr.h"

// Connects the breakdown manager's interface for project defaults to the project-database manager,
// turning integer results into bool. The store keeps no data of its own and fetches the manager on
// each call.
bool CSbvProjDBDflts::AddProjDflt(CSbvBrkdnDflt& dflt, QString& error)
{
    return CSbvProjDBMgr::Get()->AddProjDflt(dflt, &error) != 0;
}

bool CSbvProjDBDflts::FindProjDflt(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId)
{
    return CSbvProjDBMgr::Get()->FindProjDfltByValue(dflt, caseSensitive, dfltId) != 0;
}

void CSbvProjDBDflts::ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts)
{
    CSbvProjDBMgr::Get()->ListProjDflts(projId, catId, dflts);
}

void CSbvProjDBDflts::ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix,
                                            bool exact, CSbvBrkdnDfltPtrArray& dflts, int max)
{
    CSbvProjDBMgr::Get()->ListProjDfltsByPrefix(projId, catId, prefix, exact, dflts, max);
}

// Fetches the stored record first and hands it to the update as the earlier state. The caller's
// dflt stays unchanged, as the new value and tool tip go into a copy. False covers both a missing
// row and a failed update, and the error text is dropped.
bool CSbvProjDBDflts::ChangeProjDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    const std::unique_ptr<CRDataRec> earlier = mgr->FetchProjDfltRec(dflt, 1);
    if (!earlier)
        return false;
    CSbvBrkdnDflt changed = dflt;
    changed.Value = value;
    changed.ToolTip = toolTip;
    QString error;
    return mgr->UpdateProjDflt(changed, earlier.get(), error) != 0;
}

void InstallProjDbDflts()
{
    // Static because its address is handed over and must stay valid after this function returns.
    static CSbvProjDBDflts store;
    CSbvBrkdnMgr::SetProjDflts(&store);
}
