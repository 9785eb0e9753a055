// The client's side of an in-process server: loads the shared library, finds its four exports
// and creates objects through its class factory.
#pragma once

#include "platform/com/ComIfc.h"

#include <QString>

class RComServerLib {
public:
    RComServerLib() = default;
    ~RComServerLib();
    RComServerLib(const RComServerLib&) = delete;
    RComServerLib& operator=(const RComServerLib&) = delete;

    // False, with the loader's message, when the library or one of its exports is missing.
    bool Load(const QString& path, QString* error);
    // Unloads only when the library answers DllCanUnloadNow with S_OK; true when unloaded.
    bool UnloadIfUnused();
    bool IsLoaded() const { return m_handle != nullptr; }

    HRESULT CanUnloadNow() const;
    HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** out) const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;
    // The class factory's object of that class, asked for the interface.
    HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** out) const;

private:
    void* m_handle = nullptr;
    RDllCanUnloadNow m_canUnload = nullptr;
    RDllGetClassObject m_getClass = nullptr;
    RDllRegisterServer m_register = nullptr;
    RDllUnregisterServer m_unregister = nullptr;
};

// The name a client window's WM_COPYDATA receiver listens on (platform/ipc): a server library
// hands a reply meant for window hwnd to the server of this name.
QString CopyDataWndName(LONG hwnd);
