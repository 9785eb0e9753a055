// A service slot answering one object of an interface, for the services that were a plain
// pointer once: the owner installs it, the registry sees it like every other slot.
#pragma once

#include "foundation/ServiceSlot.h"

#include <functional>
#include <memory>

// Installed as a pointer (not owned), handed over (the slot owns it from then on, until it is
// emptied or installed again) and/or as a lookup of the object of the moment. An object set
// answers before the lookup, and setting null drops only the object: an owner that sets itself
// while it lives leaves the lookup the composition root installed. Get answers null while the
// slot is empty, without reporting a call. Reset empties it whole: the object, what it owned
// and the lookup go, so that nothing set before comes back with a later Set or SetLookup.
template <class T>
class RObjSlot : public RSlot<T*()> {
    using Fn = std::function<T*()>;
    using Base = RSlot<T*()>;

public:
    explicit RObjSlot(const char* name) : Base(name) {}

    void Set(T* object)
    {
        m_owned.reset();
        m_object = object;
        Refresh();
    }
    void Own(std::unique_ptr<T> object)
    {
        m_owned = std::move(object);
        m_object = m_owned.get();
        Refresh();
    }
    void SetLookup(Fn lookup)
    {
        m_lookup = std::move(lookup);
        Refresh();
    }
    T* Get() const { return *this ? (*this)() : nullptr; }

    void Reset() override
    {
        // The owned object goes last, with the slot already empty: it may call the slot as it
        // goes (an owner that set itself sets null).
        std::unique_ptr<T> owned = std::move(m_owned);
        m_object = nullptr;
        m_lookup = nullptr;
        Base::Reset();
    }

private:
    void Refresh()
    {
        if (m_object || m_lookup)
            static_cast<Fn&>(*this) = [this]() -> T* { return m_object ? m_object : m_lookup ? m_lookup() : nullptr; };
        else
            Base::Reset();
    }

    T* m_object = nullptr;
    std::unique_ptr<T> m_owned;
    Fn m_lookup;
};
