// The plan-room services the command manager calls: the folder synchroniser of the open
// project, the download of a plan-room drawing and its storing in the project, and the FTP
// refresh. The online services set the entries at start-up; an entry not set stands for a
// service that does not exist yet, and callers then go on as when it has nothing to do.
#pragma once

#include <QString>

#include <functional>

class CSbvDwgTag;

struct RPlanroomHooks {
    // Whether a folder synchroniser is installed for the open project.
    std::function<bool()> hasLabelMgr;
    // The synchroniser readies itself, then synchronises with the plan room: false on failure,
    // with a message to show when there is one.
    std::function<void()> labelPrepare;
    std::function<bool(QString& error)> labelSync;
    // After a failed synchronisation: the drawing records' folders are rebuilt.
    std::function<void()> labelRebuildFolders;
    // After a successful one: the project update is completed.
    std::function<void()> labelCompleteUpdate;
    // Whether the project has FTP site settings.
    std::function<bool(const QString& projId)> hasFtpSite;
    // Merges the FTP site's drawing list into the open project; 1 when the list was refreshed.
    std::function<int(bool force, bool openFirst)> refreshFromFtp;
    // Downloads the record's plan-room file into a temporary file that becomes the record's;
    // 1 when downloaded. Storing copies that file into the project folder; 1 when stored.
    std::function<int(CSbvDwgTag& record)> downloadDwg;
    std::function<int(CSbvDwgTag& record)> copyDwgIntoProj;
};

inline RPlanroomHooks& GetPlanroomHooks()
{
    static RPlanroomHooks hooks;
    return hooks;
}
