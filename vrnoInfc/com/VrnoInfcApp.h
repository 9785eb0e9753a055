// The automation library's frame: start-up on the first object asked for (settings, debug log,
// database session, the services of the shared code), shut-down when the library unloads, the
// class factory and registration.
#pragma once

#include "platform/com/ComIfc.h"

class CVrnoInfcApp {
public:
    static CVrnoInfcApp& Get();

    // Runs once; false when the database session could not start (after its message), so that
    // no object can be made.
    bool InitInstance();
    void ExitInstance();
    bool IsStarted() const { return m_started; }

    // Held by LockServer and by every object.
    static bool IsLocked();
    static void Lock(bool lock);

private:
    bool m_tried = false;
    bool m_started = false;
};

// The class factory of CVrnoObject (not reference counted: it lives as long as the library).
IClassFactory* VrnoObjectFactory();
