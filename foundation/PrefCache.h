// A settings value kept between reads: read again only once the settings object it came from
// was written or replaced by another one.
#pragma once

#include "foundation/SbvPrefs.h"

#include <functional>
#include <utility>

// One value (or a record of values read together) from the settings. The reader is handed the
// value as it was read last (the initial one the first time) and sets what it reads.
template <class T>
class CRPrefCache {
public:
    using Reader = std::function<void(CRPrefs& prefs, T& value)>;

    CRPrefCache(T initial, Reader read) : m_value(std::move(initial)), m_read(std::move(read)) {}

    // From the application's settings object; without one, the value read last.
    const T& Get() { return Get(GetAppPrefs()); }
    const T& Get(CRPrefs* prefs)
    {
        if (m_stamp.Moved(prefs))
            m_read(*prefs, m_value);
        return m_value;
    }
    // The next Get reads again.
    void Drop() { m_stamp.Drop(); }

private:
    CRPrefsStamp m_stamp;
    T m_value;
    Reader m_read;
};
