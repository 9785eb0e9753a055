// The registry of service slots.
#include "foundation/ServiceSlot.h"

#include "platform/ProcessState.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Holds the process's list of slots and decides which empty ones count as faults. A slot enlists
// itself while it is constructed, but only inside a BeginTable/EndTable pair on the same thread.
// SetWaiting then arms the registry; from there a call of an empty slot that is not on the waiting
// list is noted and logged once per name. For tests, KeepSlots records this state and RestoreSlots
// brings it back between cases.
struct RRegistry {
    std::mutex lock;
    std::vector<RServiceSlot*> all;
    std::vector<RServiceSlots::Waiting> waiting;
    bool armed = false;
    QStringList unsetCalls;
    // What the process had before its first case: the slots set then, the waiting list.
    std::vector<const RServiceSlot*> keptSet;
    std::vector<RServiceSlots::Waiting> keptWaiting;
    bool keptArmed = false;
};

RRegistry& Registry()
{
    // Made on first use, because tables enlist during static initialisation, when a plain global
    // in this file might not exist yet.
    static RRegistry registry;
    return registry;
}

// Per thread, so a slot made elsewhere at the same moment is not taken for a table's; a count, so
// one table may be made while another is.
thread_local int t_tableDepth = 0;

const RServiceSlots::Waiting* FindWaiting(const std::vector<RServiceSlots::Waiting>& waiting, const QString& name)
{
    for (const RServiceSlots::Waiting& entry : waiting) {
        if (name == QLatin1String(entry.slot))
            return &entry;
    }
    return nullptr;
}

// The test main's keeper: a case starts with the slots the process had set before its first
// case (its test environments' services), every other slot empty, the waiting list of then and
// no unset call noted.
void KeepSlots()
{
    RRegistry& reg = Registry();
    std::lock_guard hold(reg.lock);
    reg.keptSet.clear();
    for (const RServiceSlot* slot : reg.all) {
        if (slot->IsSet())
            reg.keptSet.push_back(slot);
    }
    reg.keptWaiting = reg.waiting;
    reg.keptArmed = reg.armed;
}

// Slots that were enlisted after KeepSlots are not in keptSet and so are emptied too.
void RestoreSlots()
{
    RRegistry& reg = Registry();
    std::vector<RServiceSlot*> emptied;
    {
        std::lock_guard hold(reg.lock);
        for (RServiceSlot* slot : reg.all) {
            if (std::find(reg.keptSet.begin(), reg.keptSet.end(), slot) == reg.keptSet.end())
                emptied.push_back(slot);
        }
        reg.waiting = reg.keptWaiting;
        reg.armed = reg.keptArmed;
        reg.unsetCalls.clear();
    }
    // Outside the lock: a service that goes may call a slot as it goes.
    for (RServiceSlot* slot : emptied)
        slot->Reset();
}

[[maybe_unused]] const bool kSlotsKept = RProcessState::Add("service slots", &KeepSlots, &RestoreSlots);

}  // namespace

// Only the address is stored: the derived slot is not constructed yet, so its virtual methods must
// not be called from Enlist. Copies use the defaulted constructor and do not enlist.
RServiceSlot::RServiceSlot(const char* name) : m_name(name) { RServiceSlots::Enlist(this); }

void RServiceSlot::CalledUnset() const { RServiceSlots::ReportUnsetCall(m_name); }

// Gives a copy of the list, so callers can loop over it and call into slots without holding the
// lock.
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

// Replaces the whole list; an empty one still arms the registry and makes every registered slot
// required.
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

// Does not look at armed: before SetWaiting the waiting list is empty, so every empty slot is
// named.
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
    // Unnamed slots, made from nullptr, are meant to be empty and are not reported.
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
    // Logged after the lock is released: a message handler may itself call an empty slot and come
    // back here, and the mutex is not recursive.
    qCritical("Required service %s was called before it was installed", name);
}
