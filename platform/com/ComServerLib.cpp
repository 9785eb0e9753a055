// Loading an in-process server library with the dynamic loader.
#include "platform/com/ComServerLib.h"

#include <dlfcn.h>

// Opens a shared library, resolves its four entry points and forwards calls to them while the
// handle is held. Load has to succeed first: without a handle the forwarding calls answer
// E_UNEXPECTED, except CanUnloadNow, which answers S_OK. CreateInstance goes through the class
// factory obtained from GetClassObject, and the library is closed only once it agrees.
RComServerLib::~RComServerLib()
{
    // A library whose objects still live stays loaded, as COM leaves it.
    UnloadIfUnused();
}

bool RComServerLib::Load(const QString& path, QString* error)
{
    // A second Load keeps the library already open and ignores the new path.
    if (m_handle)
        return true;
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_canUnload = reinterpret_cast<RDllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    m_getClass = reinterpret_cast<RDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    m_register = reinterpret_cast<RDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    m_unregister = reinterpret_cast<RDllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    // All four are required here because later calls test only m_handle before they use these
    // pointers.
    if (!m_canUnload || !m_getClass || !m_register || !m_unregister) {
        if (error)
            *error = QStringLiteral("%1 does not export the four server entry points").arg(path);
        dlclose(handle);
        m_canUnload = nullptr;
        m_getClass = nullptr;
        m_register = nullptr;
        m_unregister = nullptr;
        return false;
    }
    m_handle = handle;
    return true;
}

bool RComServerLib::UnloadIfUnused()
{
    // After unloading the entry pointers keep their old values; the null handle is what stops
    // their use.
    if (!m_handle || m_canUnload() != S_OK)
        return false;
    dlclose(m_handle);
    m_handle = nullptr;
    return true;
}

HRESULT RComServerLib::CanUnloadNow() const { return m_handle ? m_canUnload() : S_OK; }

HRESULT RComServerLib::GetClassObject(const CLSID& clsid, const IID& iid, void** out) const
{
    return m_handle ? m_getClass(clsid, iid, out) : E_UNEXPECTED;
}

HRESULT RComServerLib::RegisterServer() const { return m_handle ? m_register() : E_UNEXPECTED; }
HRESULT RComServerLib::UnregisterServer() const { return m_handle ? m_unregister() : E_UNEXPECTED; }

HRESULT RComServerLib::CreateInstance(const CLSID& clsid, const IID& iid, void** out) const
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(nullptr, iid, out);
    // The factory reference is given back whether or not the creation succeeded.
    factory->Release();
    return hr;
}

QString CopyDataWndName(LONG hwnd) { return QStringLiteral("VrnoClientWnd%1").arg(hwnd); }
