// The error object and the calling thread's current error.
#include "platform/com/ComIfc.h"

#include <atomic>
#include <new>

namespace {

// Implements the error object and the slot in which each thread keeps its current one. An object
// is filled through ICreateErrorInfo and read through IErrorInfo; both share one reference count,
// and strings are copied on the way in and out. SetErrorInfo takes a reference for the slot,
// GetErrorInfo passes that reference on to the caller, and the end of the thread releases what is
// left.
class RErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
public:
    ~RErrorInfo()
    {
        SysFreeString(m_source);
        SysFreeString(m_description);
        SysFreeString(m_helpFile);
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // IUnknown has to give the same pointer on every query, as COM compares objects by it, so
        // the IErrorInfo base is the fixed choice.
        if (iid == IID_IUnknown || iid == IID_IErrorInfo)
            *out = static_cast<IErrorInfo*>(this);
        else if (iid == IID_ICreateErrorInfo)
            *out = static_cast<ICreateErrorInfo*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        // Returns the local count, because the object may already be deleted.
        return left;
    }

    HRESULT GetGUID(GUID* guid) override { return guid ? (*guid = m_guid, S_OK) : E_POINTER; }
    HRESULT GetSource(BSTR* s) override { return Copy(m_source, s); }
    HRESULT GetDescription(BSTR* s) override { return Copy(m_description, s); }
    HRESULT GetHelpFile(BSTR* s) override { return Copy(m_helpFile, s); }
    HRESULT GetHelpContext(DWORD* c) override { return c ? (*c = m_helpContext, S_OK) : E_POINTER; }

    HRESULT SetGUID(const GUID& guid) override { m_guid = guid; return S_OK; }
    HRESULT SetSource(LPOLESTR s) override { return Set(m_source, s); }
    HRESULT SetDescription(LPOLESTR s) override { return Set(m_description, s); }
    HRESULT SetHelpFile(LPOLESTR s) override { return Set(m_helpFile, s); }
    HRESULT SetHelpContext(DWORD c) override { m_helpContext = c; return S_OK; }

private:
    static HRESULT Copy(BSTR from, BSTR* to)
    {
        if (!to)
            return E_POINTER;
        *to = from ? SysAllocStringLen(from, SysStringLen(from)) : nullptr;
        // A string that was never set gives null and S_OK; null is a failure only when there was
        // text to copy.
        return !from || *to ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Set(BSTR& member, LPOLESTR text)
    {
        // Copied before the old string is freed, so a failed allocation leaves the member
        // unchanged. Null text clears it.
        BSTR copy = SysAllocString(text);
        if (text && !copy)
            return E_OUTOFMEMORY;
        SysFreeString(member);
        member = copy;
        return S_OK;
    }

    // Starts at 1, the reference that CreateErrorInfo hands to its caller.
    std::atomic<ULONG> m_refs{1};
    GUID m_guid;
    BSTR m_source = nullptr;
    BSTR m_description = nullptr;
    BSTR m_helpFile = nullptr;
    DWORD m_helpContext = 0;
};

// Released when the thread ends.
struct RThreadError {
    IErrorInfo* info = nullptr;
    ~RThreadError()
    {
        if (info)
            info->Release();
    }
};
thread_local RThreadError t_error;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out)
{
    if (!out)
        return E_POINTER;
    *out = new (std::nothrow) RErrorInfo;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info)
{
    // The new reference is taken before the old one is released, so setting the current object
    // again cannot destroy it.
    if (info)
        info->AddRef();
    if (t_error.info)
        t_error.info->Release();
    t_error.info = info;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** out)
{
    if (!out)
        return E_POINTER;
    *out = t_error.info;
    t_error.info = nullptr;
    return *out ? S_OK : S_FALSE;
}
