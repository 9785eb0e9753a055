// The waiting slots and the start-up's check of the required ones.
#include "shell/ServiceCheck.h"

#include <QtGlobal>

std::vector<RServiceSlots::Waiting> WaitingServices()
{
    return {};
}

bool CheckAppServices()
{
    const QStringList missing = RServiceSlots::UnsetRequired();
    for (const QString& name : missing)
        qCritical("Start-up stopped: the required service %s is not installed", qPrintable(name));
    return missing.isEmpty();
}
