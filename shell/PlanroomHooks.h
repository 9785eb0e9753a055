// The plan-room services the command manager calls: the folder synchroniser of the open
// project, the download of a plan-room drawing and its storing in the project, and the FTP
// refresh. The slots wait for the online services; until then they stay empty and callers go
// on as when the service has nothing to do.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

class CSbvDwgTag;

struct RPlanroomHooks {
    // Whether a folder synchroniser is installed for the open project.
    RSlot<bool()> hasLabelMgr{"RPlanroomHooks.hasLabelMgr"};
    // The synchroniser readies itself, then synchronises with the plan room: false on failure,
    // with a message to show when there is one.
    RSlot<void()> labelPrepare{"RPlanroomHooks.labelPrepare"};
    RSlot<bool(QString& error)> labelSync{"RPlanroomHooks.labelSync"};
    // After a failed synchronisation: the drawing records' folders are rebuilt.
    RSlot<void()> labelRebuildFolders{"RPlanroomHooks.labelRebuildFolders"};
    // After a successful one: the project update is completed.
    RSlot<void()> labelCompleteUpdate{"RPlanroomHooks.labelCompleteUpdate"};
    // Whether the project has FTP site settings.
    RSlot<bool(const QString& projId)> hasFtpSite{"RPlanroomHooks.hasFtpSite"};
    // Merges the FTP site's drawing list into the open project; 1 when the list was refreshed.
    RSlot<int(bool force, bool openFirst)> refreshFromFtp{"RPlanroomHooks.refreshFromFtp"};
    // Downloads the record's plan-room file into a temporary file that becomes the record's;
    // 1 when downloaded. Storing copies that file into the project folder; 1 when stored.
    RSlot<int(CSbvDwgTag& record)> downloadDwg{"RPlanroomHooks.downloadDwg"};
    RSlot<int(CSbvDwgTag& record)> copyDwgIntoProj{"RPlanroomHooks.copyDwgIntoProj"};
};

RPlanroomHooks& GetPlanroomHooks();
