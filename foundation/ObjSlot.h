// A service slot answering one object of an interface, for the services that were a plain
// pointer once: the owner installs it, the registry sees it like every other slot.
#pragma once

#include "foundation/ServiceSlot.h"

#include <functional>
#include <memory>

// Installed as a pointer (not owned), handed over (the slot owns it from then on, until it is
// emptied or installed again) or as a lookup of the object of the moment. Get answers null while
// the slot is empty, without reporting a call.
template <class T>
class RObjSlot : public RSlot<T*()> {
    using Fn = std::function<T*()>;

public:
    explicit RObjSlot(const char* name) : RSlot<T*()>(name) {}

    void Set(T* object)
    {
        if (object)
            static_cast<Fn&>(*this) = [object] { return object; };
        else
            this->Reset();
    }
    void Own(std::unique_ptr<T> object)
    {
        if (object)
            static_cast<Fn&>(*this) = [held = std::shared_ptr<T>(std::move(object))] { return held.get(); };
        else
            this->Reset();
    }
    void SetLookup(Fn lookup) { static_cast<Fn&>(*this) = std::move(lookup); }
    T* Get() const { return *this ? (*this)() : nullptr; }
};
