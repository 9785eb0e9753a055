// The registry of service slots.
#include "foundation/ServiceSlot.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

struct RRegistry {
    std::mutex lock;
    std::vector<RServiceSlot*> all;
    std::vector<RServiceSlots::Waiting> waiting;
    bool armed = false;
    QStringList unsetCalls;
};

RRegistry& Registry()
{
    static RRegistry registry;
    return registry;
}

thread_local int t_tableDepth = 0;

const RServiceSlots::Waiting* FindWaiting(const std::vector<RServiceSlots::Waiting>& waiting, const QString& name)
{
    for (const RServiceSlots::Waiting& entry : waiting) {
        if (name == QLatin1String(entry.slot))
            return &entry;
    }
    return nullptr;
}

}  // namespace

RServiceSlot::RServiceSlot(const char* name) : m_name(name) { RServiceSlots::Enlist(this); }

void RServiceSlot::CalledUnset() const { RServiceSlots::ReportUnsetCall(m_name); }

std::vector<RServiceSlot*> RServiceSlots::All()
{
    RRegistry& reg = Registry();
    std::lock_guard hold(reg.lock);
    return reg.all;
}

RServiceSlot* RServiceSlots::Find(const QString& name)
{
    for (RServiceSlot* slot : All()) {
        if (name == QLatin1String(slot->Name()))
            return slot;
    }
    return nullptr;
}

void RServiceSlots::SetWaiting(std::vector<Waiting> waiting)
{
    RRegistry& reg = Registry();
    std::lock_guard hold(reg.lock);
    reg.waiting = std::move(waiting);
    reg.armed = true;
}

const std::vector<RServiceSlots::Waiting>& RServiceSlots::GetWaiting() { return Registry().waiting; }

const char* RServiceSlots::WaitsFor(const QString& name)
{
    const Waiting* entry = FindWaiting(Registry().waiting, name);
    return entry ? entry->subsystem : nullptr;
}

bool RServiceSlots::IsRequired(const QString& name)
{
    return Registry().armed && !name.isEmpty() && !WaitsFor(name) && Find(name);
}

QStringList RServiceSlots::UnsetRequired()
{
    QStringList names;
    for (const RServiceSlot* slot : All()) {
        const QString name = QLatin1String(slot->Name());
        if (!slot->IsSet() && !WaitsFor(name))
            names << name;
    }
    return names;
}

QStringList RServiceSlots::StaleWaiting()
{
    QStringList names;
    for (const Waiting& entry : Registry().waiting) {
        const RServiceSlot* slot = Find(QLatin1String(entry.slot));
        if (!slot || slot->IsSet())
            names << QLatin1String(entry.slot);
    }
    return names;
}

QStringList RServiceSlots::UnsetCalls()
{
    RRegistry& reg = Registry();
    std::lock_guard hold(reg.lock);
    return reg.unsetCalls;
}

void RServiceSlots::BeginTable() { ++t_tableDepth; }

void RServiceSlots::EndTable() { --t_tableDepth; }

void RServiceSlots::Enlist(RServiceSlot* slot)
{
    if (t_tableDepth == 0)
        return;
    RRegistry& reg = Registry();
    std::lock_guard hold(reg.lock);
    reg.all.push_back(slot);
}

void RServiceSlots::ReportUnsetCall(const char* name)
{
    if (!name || !*name)
        return;
    RRegistry& reg = Registry();
    {
        std::lock_guard hold(reg.lock);
        if (!reg.armed || FindWaiting(reg.waiting, QLatin1String(name)))
            return;
        if (reg.unsetCalls.contains(QLatin1String(name)))
            return;
        reg.unsetCalls << QLatin1String(name);
    }
    qCritical("Required service %s was called before it was installed", name);
}
