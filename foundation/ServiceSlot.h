// Service slots: the services a lower layer calls and a higher one installs at start-up, each
// a named std::function, and the registry of every table of them that the program's start-up
// and the tests read to see which are set.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// What the registry knows of a slot: its name ("RDwgHooks.statusText") and whether a service
// is installed in it.
class RServiceSlot {
public:
    const char* Name() const { return m_name; }
    virtual bool IsSet() const = 0;
    // Leaves the slot empty again.
    virtual void Reset() = 0;

protected:
    explicit RServiceSlot(const char* name);
    RServiceSlot(const RServiceSlot&) = default;
    RServiceSlot& operator=(const RServiceSlot&) = default;
    ~RServiceSlot() = default;

    // An empty slot was called: a fault once the program declared the slot required.
    void CalledUnset() const;

private:
    const char* m_name;
};

// A slot holding a service of the signature. Callers test it like a std::function when they
// have their own answer for "no service"; a call of an empty slot answers the type's empty
// value ("nothing to say"), and is reported when the program requires the slot.
template <class Sig>
class RSlot;

template <class R, class... A>
class RSlot<R(A...)> : public std::function<R(A...)>, public RServiceSlot {
    using Fn = std::function<R(A...)>;

public:
    explicit RSlot(const char* name) : RServiceSlot(name) {}
    // An unnamed empty slot, for a caller's "no service" in place of a table's slot.
    RSlot(std::nullptr_t) : RServiceSlot("") {}
    using Fn::operator=;

    bool IsSet() const override { return bool(*this); }
    void Reset() override { Fn::operator=(nullptr); }

    R operator()(A... args) const
    {
        if (*this)
            return Fn::operator()(std::forward<A>(args)...);
        CalledUnset();
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The slot tables register themselves here as they are made (see RSlotTable); the program's
// composition root names the slots that wait for a subsystem not built yet, and every other
// registered slot is then required.
class RServiceSlots {
public:
    struct Waiting {
        const char* slot;
        const char* subsystem;
    };

    // Every registered slot, in the order of registration.
    static std::vector<RServiceSlot*> All();
    static RServiceSlot* Find(const QString& name);
    // Declares the program's waiting slots; from then on every other slot is required and a
    // call of an empty required slot is a fault.
    static void SetWaiting(std::vector<Waiting> waiting);
    static const std::vector<Waiting>& GetWaiting();
    // The subsystem a slot waits for; null for a required slot.
    static const char* WaitsFor(const QString& name);
    static bool IsRequired(const QString& name);
    // Required slots that are empty, by name.
    static QStringList UnsetRequired();
    // Names in the waiting list that no table declares, or whose slot is set after all.
    static QStringList StaleWaiting();
    // Calls of empty required slots so far, by name (each call once).
    static QStringList UnsetCalls();

    // For the tables: the slots made while a table is being made register with it.
    static void BeginTable();
    static void EndTable();
    static void Enlist(RServiceSlot* slot);
    static void ReportUnsetCall(const char* name);
};

// Marks the slots made during its lifetime on this thread as a table's own.
class RSlotTableScope {
protected:
    RSlotTableScope() { RServiceSlots::BeginTable(); }
    ~RSlotTableScope() = default;
};

// One process-wide table of slots, registered as it is made. T holds only RSlot members, each
// named "<table>.<member>" in its declaration.
template <class T>
class RSlotTable : private RSlotTableScope {
public:
    template <class... Args>
    explicit RSlotTable(Args&&... args) : m_table(std::forward<Args>(args)...)
    {
        RServiceSlots::EndTable();
    }
    RSlotTable(const RSlotTable&) = delete;
    RSlotTable& operator=(const RSlotTable&) = delete;
    T& Get() { return m_table; }

private:
    T m_table;
};

// The process-wide table of type T: made at its first use, and listed with the service slots
// from the start (the start-up check reads the registry before anything calls the table).
template <class T>
class RSlotTableOf {
public:
    static T& Get()
    {
        static RSlotTable<T> table;
        (void)s_listed;
        return table.Get();
    }

private:
    static inline const bool s_listed = (Get(), true);
};
