// Start-up, shut-down and the class factory of the automation library.
#include "vrnoInfc/com/VrnoInfcApp.h"

#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/records/BrkdnMgr.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoInfc/com/VrnoObject.h"
#include "vrnoInfc/qty/ExtStdServices.h"
#include "vrnoInfc/qty/VrnoMainLink.h"
#include "vrnoInfc/trace/TraceLog.h"

#include <atomic>
#include <new>

namespace {

// Creates the automation object for COM clients and starts the library on the first request.
// CreateInstance runs InitInstance, which sets up the preferences and then the database session;
// the unload guard made there runs ExitInstance when statics are destroyed. ExitInstance takes the
// start back, ending the session after the database managers are closed and freeing the
// preferences after that. g_locks keeps the count behind LockServer and IsLocked.
std::atomic<int> g_locks{0};

class RVrnoClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The counts are fixed, since the factory is a static that no Release may delete.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!CVrnoInfcApp::Get().InitInstance())
            return E_FAIL;
        auto* object = new (std::nothrow) CVrnoObject;
        if (!object)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(iid, out);
        // Given up whether or not the query succeeded, so the factory keeps no reference of its
        // own.
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override
    {
        CVrnoInfcApp::Lock(lock != 0);
        return S_OK;
    }
};

// Shut-down when the client unloads the library (or the process ends without unloading it).
struct RUnloadGuard {
    ~RUnloadGuard() { CVrnoInfcApp::Get().ExitInstance(); }
};

}  // namespace

CVrnoInfcApp& CVrnoInfcApp::Get()
{
    static CVrnoInfcApp app;
    return app;
}

bool CVrnoInfcApp::InitInstance()
{
    // There is one attempt per process: after a failure, or after ExitInstance, later calls return
    // false.
    if (m_tried)
        return m_started;
    m_tried = true;
    // The schemas come from the stream library file of the install folder.
    CSbvPrefs::SetScriptSource({QString(), 0, QStringLiteral("Veltrano50Scripts.crs")});
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return false;
    prefs->SetDebugLogFile(QStringLiteral("VrnoInfcDebug.txt"));
    if (!InitCTreeSession(prefs->GetLogin())) {
        FreeAppPrefs();
        return false;
    }
    InstallLibServices();
    // The singletons that shut-down reaches are made first, so that they are destroyed only
    // after the guard has run.
    SbvMainDropGrab();
    DestroyBrkdnMgr();
    CSbvExtMgr::Release();
    // Statics are destroyed in reverse order of construction, so this one goes before the
    // singletons touched above; a failed start does not reach it.
    static RUnloadGuard guard;
    m_started = true;
    return true;
}

void CVrnoInfcApp::ExitInstance()
{
    // Makes a second call do nothing, so an explicit shut-down and the guard can both run.
    if (!m_started)
        return;
    m_started = false;
    SbvMainDropGrab();
    DestroyBrkdnMgr();
    CSbvExtMgr::Release();
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
    FreeAppPrefs();
    FreeTraceLog();
}

bool CVrnoInfcApp::IsLocked() { return g_locks > 0; }

void CVrnoInfcApp::Lock(bool lock)
{
    // An unlock with no lock outstanding is ignored.
    if (lock)
        ++g_locks;
    else if (g_locks > 0)
        --g_locks;
}

IClassFactory* VrnoObjectFactory()
{
    static RVrnoClassFactory factory;
    return &factory;
}
