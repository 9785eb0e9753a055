// The COM shapes the automation library and its clients share: result codes, GUIDs, counted
// UTF-16 strings (BSTR), VARIANTs and dispatch parameters, laid out as their Windows originals.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <cstdint>
#include <optional>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using SCODE = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using UINT = unsigned int;
using WORD = std::uint16_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
// Points at the first character; the byte length sits in the 32 bits before it and a zero
// character after the last.
using BSTR = OLECHAR*;

constexpr HRESULT MakeHr(std::uint32_t code) { return HRESULT(code); }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHr(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHr(0x80004003);
inline constexpr HRESULT E_FAIL = MakeHr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHr(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHr(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHr(0x80040111);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHr(0x80040201);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHr(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHr(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHr(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHr(0x8002000E);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHr(0x8002000B);
// Errors of an interface's own (facility ITF) start here.
inline constexpr HRESULT kItfErrorBase = MakeHr(0x80040200);

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces optional; none for anything else.
std::optional<GUID> GuidFromText(QStringView text);
// Upper-case hexadecimal in braces.
QString GuidToText(const GUID& guid);

inline constexpr IID IID_NULL{};
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_IErrorInfo{0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo{0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Strings: null allocates nothing; a null BSTR counts as empty.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
BSTR BstrFromQString(const QString& text);
QString QStringFromBstr(BSTR text);

enum : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7, VT_BSTR = 8,
    VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_I1 = 16, VT_UI1 = 17,
    VT_UI2 = 18, VT_UI4 = 19, VT_INT = 22, VT_UINT = 23, VT_ARRAY = 0x2000, VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
};

struct IUnknown;
struct IDispatch;

// A currency amount: the value times 10000.
struct CY {
    std::int64_t int64;
};

// A block of same-typed elements over one or more index ranges; only arrays of VARIANT and
// BSTR, the kinds automation clients exchange, are made here.
struct SAFEARRAYBOUND {
    ULONG cElements = 0;
    std::int32_t lLbound = 0;
};
struct SAFEARRAY {
    WORD cDims = 0;
    VARTYPE vt = VT_EMPTY;
    ULONG cbElements = 0;
    void* pvData = nullptr;
    SAFEARRAYBOUND rgsabound[2];  // the first index range first (unlike Windows, which keeps them reversed)
};

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    WORD wReserved1 = 0;
    WORD wReserved2 = 0;
    WORD wReserved3 = 0;
    union {
        std::int64_t llVal = 0;
        std::int32_t lVal;
        std::int16_t iVal;
        std::uint8_t bVal;
        float fltVal;
        double dblVal;
        double date;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CY cyVal;
        std::int16_t* piVal;
        std::int32_t* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        VARIANT* pvarVal;
        void* byref;
    };
};

void VariantInit(VARIANT* v);
// Frees what the variant owns (a string, an interface, an array) and empties it.
HRESULT VariantClear(VARIANT* v);
// A deep copy into an emptied destination.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// The scalar kinds and strings, by value or by reference, into VT_I2, VT_I4, VT_R8, VT_BOOL or
// VT_BSTR; DISP_E_TYPEMISMATCH for anything else.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);

// One or two index ranges of VT_VARIANT or VT_BSTR elements, zero-filled; null for another
// element type, a count of ranges other than 1 or 2, or an empty or too large block.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
// Frees the elements (strings, variants) and the block.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// Bounds of the range dim, counted from 1; DISP_E_BADINDEX for a range the array does not have.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, std::int32_t* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, std::int32_t* bound);
UINT SafeArrayGetDim(SAFEARRAY* array);
SAFEARRAY* SafeArrayDup(const SAFEARRAY* array);
// The element at the indexes (one per range, first range first), copied out (a new string or a
// variant copy) or copied in (the old element freed); DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const std::int32_t* indexes, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* indexes, const void* value);

struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;  // the arguments, last first
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

struct EXCEPINFO {
    WORD wCode = 0;
    WORD wReserved = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    BSTR bstrHelpFile = nullptr;
    DWORD dwHelpContext = 0;
    void* pvReserved = nullptr;
    void* pfnDeferredFillIn = nullptr;
    SCODE scode = 0;
};

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr DISPID DISPID_UNKNOWN = -1;
