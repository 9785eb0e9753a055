// The four entry points of the in-process server and its registration: the ProgID and the
// class key with the library's path, under the user's classes.
#include "platform/registry/Registry.h"
#include "vrnoInfc/com/VrnoIfc.h"
#include "vrnoInfc/com/VrnoInfcApp.h"
#include "vrnoInfc/com/VrnoObject.h"

#include <dlfcn.h>

// Registration and removal work on the same two keys under the user's classes, the ProgID and the
// class GUID, so unregistering finds what registering wrote. A request for the class is passed to
// the one shared factory. The host's unload question is answered from the live object count and
// the server lock together.
#define VRNO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const RRegKey ClassesKey() { return HKEY_CURRENT_USER.Sub(QStringLiteral("Software\\Classes")); }

QString LibraryPath()
{
    // The address asked about lies in this library, so the answer is the library's own file and
    // not the host program's. An empty path stops registration before its first write.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&VrnoObjectFactory), &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

bool SetDefault(const RRegKey& key, const QString& text)
{
    return RReg::CreateKey(key) == ERROR_SUCCESS && RReg::SetValue(key, RRegValue::FromText(QString(), text)) == ERROR_SUCCESS;
}

// The hive deletes only keys without sub-keys.
bool DeleteTree(const RRegKey& key)
{
    // Children are deleted before their parent. The first failure ends the walk, and the keys
    // deleted up to then stay deleted.
    for (const QString& sub : RReg::SubKeys(key))
        if (!DeleteTree(key.Sub(sub)))
            return false;
    return RReg::DeleteKey(key) == ERROR_SUCCESS;
}

}  // namespace

VRNO_EXPORT HRESULT DllCanUnloadNow() { return CVrnoObject::LiveCount() == 0 && !CVrnoInfcApp::IsLocked() ? S_OK : S_FALSE; }

VRNO_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_VrnoObject)
        return CLASS_E_CLASSNOTAVAILABLE;
    return VrnoObjectFactory()->QueryInterface(iid, out);
}

VRNO_EXPORT HRESULT DllRegisterServer()
{
    const QString progId = QString::fromLatin1(kVrnoObjectProgId);
    const QString clsid = GuidToText(CLSID_VrnoObject);
    const QString path = LibraryPath();
    const RRegKey classes = ClassesKey();
    const RRegKey classKey = classes.Sub(QStringLiteral("CLSID\\") + clsid);
    // Every write is checked: a registration that did not take is reported.
    const bool written = !path.isEmpty() && SetDefault(classes.Sub(progId), progId) &&
                         SetDefault(classes.Sub(progId + QStringLiteral("\\CLSID")), clsid) &&
                         SetDefault(classKey, progId) && SetDefault(classKey.Sub(QStringLiteral("ProgID")), progId) &&
                         SetDefault(classKey.Sub(QStringLiteral("InprocServer32")), path);
    return written ? S_OK : SELFREG_E_CLASS;
}

VRNO_EXPORT HRESULT DllUnregisterServer()
{
    const RRegKey classes = ClassesKey();
    const RRegKey keys[] = {classes.Sub(QString::fromLatin1(kVrnoObjectProgId)),
                            classes.Sub(QStringLiteral("CLSID\\") + GuidToText(CLSID_VrnoObject))};
    // An absent key counts as removed, so unregistering a second time still succeeds.
    for (const RRegKey& key : keys)
        if (RReg::KeyExists(key) && !DeleteTree(key))
            return SELFREG_E_CLASS;
    return S_OK;
}
