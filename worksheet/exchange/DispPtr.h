// Late-bound automation calls: an IDispatch-shaped interface, the holder of one such
// interface, the call that looks a member up by name and invokes it with arguments described
// by a format text, and the classes that CreateObject can make by ProgID.
#pragma once

#include "foundation/OleTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CRDispPtr;
class CRVar;

using DISPID = std::int32_t;
using DispResult = std::int32_t;  // an HRESULT

enum : DispResult {
    kDispOk = 0,
    kDispPointer = std::int32_t(0x80004003),       // E_POINTER
    kDispFail = std::int32_t(0x80004005),          // E_FAIL
    kDispUnknownName = std::int32_t(0x80020006),   // DISP_E_UNKNOWNNAME
    kDispMemberNotFound = std::int32_t(0x80020003),
    kDispBadParamCount = std::int32_t(0x8002000E),
    kDispTypeMismatch = std::int32_t(0x80020005),
    kDispException = std::int32_t(0x80020009),
    kDispClassNotReg = std::int32_t(0x80040154),   // REGDB_E_CLASSNOTREG
    kDispInvalidProgId = std::int32_t(0x800401F3), // CO_E_CLASSSTRING
};
inline bool DispSucceeded(DispResult r) { return r >= 0; }

enum : int { kDispMethod = 1, kDispPropGet = 2, kDispPropPut = 4 };
enum : DISPID { kDispIdPropertyPut = -3 };
enum : VARTYPE { VT_DISPATCH = 9 };

class RDispatch;

// A VARIANT as the calls pass it: the value, an object (VT_DISPATCH; a result holds one
// reference that its receiver takes over) or a text by reference (VT_BYREF | VT_BSTR).
struct RDispVariant {
    RVariant value;
    RDispatch* disp = nullptr;
    QString* byRefText = nullptr;

    VARTYPE Type() const { return value.vt; }
};

// The automation object: reference counted, members by name, invoked with the arguments last
// first (as IDispatch::Invoke has them).
class RDispatch {
public:
    virtual ~RDispatch();
    int AddRef() { return ++m_refs; }
    int Release();
    virtual DispResult GetIDsOfNames(const QString& name, DISPID& id) = 0;
    virtual DispResult Invoke(DISPID id, int flags, const std::vector<RDispVariant>& args,
                              const std::vector<DISPID>& named, RDispVariant* result) = 0;

private:
    int m_refs = 1;
};

// Classes by ProgID for CreateObject; the program installs them at start-up.
using RDispFactory = std::function<RDispatch*()>;
void RegisterDispClass(const QString& progId, RDispFactory factory);
void UnregisterDispClass(const QString& progId);

// Holds one reference of one interface; emptying it releases the reference.
class CRDispPtr {
public:
    CRDispPtr() = default;
    explicit CRDispPtr(RDispatch* disp) : m_disp(disp) {}
    ~CRDispPtr() { Release(); }
    CRDispPtr(const CRDispPtr&) = delete;
    CRDispPtr& operator=(const CRDispPtr&) = delete;

    void Attach(RDispatch* disp) { m_disp = disp; }
    RDispatch* Detach();
    int Release();
    RDispatch* Get() const { return m_disp; }
    bool IsEmpty() const { return m_disp == nullptr; }

    DispResult CreateInstance(const QString& progId);
    DispResult CreateObject(const QString& progId) { return CreateInstance(progId); }
    // A new holder of the object the named property returns; null on failure.
    std::unique_ptr<CRDispPtr> GetObjectProp(const char* name);

private:
    RDispatch* m_disp = nullptr;
};

// Looks the member up and invokes it (flags kDispMethod, kDispPropGet, kDispPropPut). The
// format holds one letter per argument, either case: B int (VT_BOOL), D double, I int (VT_I2),
// L long (VT_I4), S narrow text (const char*, VT_BSTR), V CRVar*, X CRDispPtr* (VT_DISPATCH,
// no reference added), Z QString* (by reference). Slot i takes argument i, and since Invoke
// reads them last first, a caller passes a member's arguments from the last to the first.
DispResult InvokeDisp(CRDispPtr* holder, int flags, RDispVariant* result, const char* name, const char* format, ...);

// The result's object, with the reference it holds, or null.
RDispatch* TakeDisp(RDispVariant& result);
