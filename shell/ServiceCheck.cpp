// The waiting slots and the start-up's check of the required ones.
#include "shell/ServiceCheck.h"

#include <QtGlobal>

namespace {

constexpr char kLabelSync[] = "plan rooms: the folder synchronisers";

}  // namespace

std::vector<RServiceSlots::Waiting> WaitingServices()
{
    return {

        {"RLinkFileHooks.openPlanLink", "plan rooms: PlanLink links"},
        {"RLinkFileHooks.openMhcLaunch", "plan rooms: MHC launch files"},
        {"RLinkFileHooks.openPanteraLink", "plan rooms: Pantera links"},

        {"RPlanroomHooks.hasLabelMgr", kLabelSync},
        {"RPlanroomHooks.labelPrepare", kLabelSync},
        {"RPlanroomHooks.labelSync", kLabelSync},
        {"RPlanroomHooks.labelRebuildFolders", kLabelSync},
        {"RPlanroomHooks.labelCompleteUpdate", kLabelSync},
    };
}

bool CheckAppServices()
{
    const QStringList missing = RServiceSlots::UnsetRequired();
    for (const QString& name : missing)
        qCritical("Start-up stopped: the required service %s is not installed", qPrintable(name));
    return missing.isEmpty();
}
