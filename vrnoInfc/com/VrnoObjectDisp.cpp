// Late binding of the automation object: its 58 methods by name and DISPID, with arguments and
// results converted between VARIANTs and the dual interface's parameters.
#include "vrnoInfc/com/VrnoObject.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// A late-bound call takes two steps: GetIDsOfNames turns a method name into a number, and Invoke
// uses that number to pick a wrapper from the table. Each wrapper is generated from the method's
// own signature: it checks the argument count, converts the arguments, calls the method through
// the dual interface and stores the result in the caller's VARIANT. The wrappers keep no state, so
// all data lives in the object. A new method needs a table entry, and a new converter only when it
// brings a new parameter type.
template <class M>
struct RMethod;
template <class... P>
struct RMethod<HRESULT (IVrnoObject::*)(P...)> {
    using Params = std::tuple<P...>;
    // Counts the trailing result pointer too, where the method has one.
    static constexpr size_t kCount = sizeof...(P);
};

// Left without a general definition, so a method with an unsupported parameter type fails to
// compile instead of failing at run time.
template <class T>
struct RArg;

// Converts into a local VARIANT, so the caller's argument keeps its type and value. On failure out
// is not written.
template <VARTYPE Vt, class T>
HRESULT Coerce(VARIANT& from, T& out)
{
    VARIANT to;
    VariantInit(&to);
    const HRESULT hr = VariantChangeType(&to, &from, 0, Vt);
    // Only two targets are handled: VT_I2 is read from iVal and anything else from lVal. Neither
    // owns memory, so the local needs no clearing.
    if (SUCCEEDED(hr))
        out = Vt == VT_I2 ? T(to.iVal) : T(to.lVal);
    return hr;
}

template <>
struct RArg<short> {
    static HRESULT Get(VARIANT& v, short& out) { return Coerce<VT_I2>(v, out); }
};
template <>
struct RArg<LONG> {
    static HRESULT Get(VARIANT& v, LONG& out) { return Coerce<VT_I4>(v, out); }
};
// Strings by reference are handed on as they are, so that message parameters reach the
// caller; a string by value is read in place.
template <>
struct RArg<BSTR*> {
    static HRESULT Get(VARIANT& v, BSTR*& out)
    {
        // One level of VARIANT reference is followed, then a string is taken by reference or by
        // value. Nothing is converted, so a number gives a type mismatch. The result points into
        // the caller's data and is good only during the call; a string swapped by SetMessage then
        // belongs to the caller.
        VARIANT* at = &v;
        if (at->vt == (VT_VARIANT | VT_BYREF) && at->pvarVal)
            at = at->pvarVal;
        if (at->vt == (VT_BSTR | VT_BYREF) && at->pbstrVal)
            out = at->pbstrVal;
        else if (at->vt == VT_BSTR)
            out = &at->bstrVal;
        else
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
};

template <class T>
struct RResult;
template <>
struct RResult<double> {
    static void Put(double v, VARIANT& out) { out.vt = VT_R8; out.dblVal = v; }
};
template <>
struct RResult<LONG> {
    static void Put(LONG v, VARIANT& out) { out.vt = VT_I4; out.lVal = v; }
};
template <>
struct RResult<short> {
    static void Put(short v, VARIANT& out) { out.vt = VT_I2; out.iVal = v; }
};
template <>
struct RResult<BSTR> {
    // The string is handed over and not copied; the caller frees it together with the VARIANT.
    static void Put(BSTR v, VARIANT& out) { out.vt = VT_BSTR; out.bstrVal = v; }
};

// What a method hands back besides its HRESULT: nothing, a value, or a BOOL (a short like any
// other on the dual interface, where it is 1 for true; late binding gives VT_BOOL, VARIANT_TRUE).
enum class RRet { None, Value, Bool };

// The index pack covers the input arguments only; a result pointer comes right after them in the
// signature.
template <auto M, RRet Ret, size_t... I>
HRESULT CallWith(CVrnoObject& obj, DISPPARAMS& params, VARIANT* result, std::index_sequence<I...>)
{
    using Params = typename RMethod<decltype(M)>::Params;
    // Holds the converted arguments until the method has returned.
    std::tuple<std::tuple_element_t<I, Params>...> args;
    HRESULT hr = S_OK;
    // Arguments arrive last first.
    ((hr = SUCCEEDED(hr) ? RArg<std::tuple_element_t<I, Params>>::Get(params.rgvarg[params.cArgs - 1 - I],
                                                                     std::get<I>(args))
                         : hr),
     ...);
    // The method is not called unless every argument converted; after the first failure the
    // remaining ones are skipped.
    if (FAILED(hr))
        return hr;
    // The parameter after the inputs is the result pointer, and its target type is R. For AreaGet
    // there are no inputs, so parameter 0, a double*, makes R a double.
    if constexpr (Ret != RRet::None) {
        using R = std::remove_pointer_t<std::tuple_element_t<sizeof...(I), Params>>;
        R out{};
        hr = (obj.*M)(std::get<I>(args)..., &out);
        if (SUCCEEDED(hr)) {
            // The caller may pass null to ignore the result. A string must then be freed here,
            // because nobody else holds it.
            if (result && Ret == RRet::Bool) {
                result->vt = VT_BOOL;
                result->boolVal = out ? VARIANT_TRUE : VARIANT_FALSE;
            } else if (result) {
                RResult<R>::Put(out, *result);
            }
            else if constexpr (std::is_same_v<R, BSTR>)
                SysFreeString(out);
        }
        return hr;
    } else {
        return (obj.*M)(std::get<I>(args)...);
    }
}

template <auto M, RRet Ret>
HRESULT InvokeMethod(CVrnoObject& obj, DISPPARAMS& params, VARIANT* result)
{
    // The result pointer is not an argument for late-bound callers: ProjExport has four parameters
    // and expects three arguments, LoadFromClip has one and expects none.
    constexpr size_t kIn = RMethod<decltype(M)>::kCount - (Ret == RRet::None ? 0 : 1);
    // The count must match exactly, as there are no optional arguments. It also keeps the indexing
    // in CallWith within the array.
    if (params.cArgs != kIn || (kIn > 0 && !params.rgvarg))
        return DISP_E_BADPARAMCOUNT;
    return CallWith<M, Ret>(obj, params, result, std::make_index_sequence<kIn>{});
}

struct RDispEntry {
    const char* name;
    HRESULT (*invoke)(CVrnoObject&, DISPPARAMS&, VARIANT*);
};

// Name and method pointer come from the same word, so the text a client looks up cannot drift from
// the method it calls.
#define VRNO_DISP(name, ret) {#name, &InvokeMethod<&IVrnoObject::name, RRet::ret>}
// The DISPID of an entry is its place in the table, counted from 1: the clients' contract.
constexpr RDispEntry kDispatch[] = {
    VRNO_DISP(AreaGet, Value),          VRNO_DISP(ClipFormatGet, Value),      VRNO_DISP(ClipFormatNameGet, Value),
    VRNO_DISP(CountGet, Value),         VRNO_DISP(DescGet, Value),            VRNO_DISP(DfltDimGet, Value),
    VRNO_DISP(DfltQtyGet, Value),       VRNO_DISP(DrillDown, None),         VRNO_DISP(DwgFilenameGet, Value),
    VRNO_DISP(DwgListClear, None),    VRNO_DISP(DwgListCount, Value),       VRNO_DISP(DwgListGet, Value),
    VRNO_DISP(DwgListUpdate, None),   VRNO_DISP(GrabQtyInit, None),       VRNO_DISP(GuidProjGet, Value),
    VRNO_DISP(GuidQtyGet, Value),       VRNO_DISP(HaveAllDimsGet, Bool),     VRNO_DISP(ItemGet, Value),
    VRNO_DISP(ItemTypeGet, Value),      VRNO_DISP(LengthGet, Value),          VRNO_DISP(LoadFromClip, Bool),
    VRNO_DISP(LoadFromGuid, Bool),     VRNO_DISP(LoadFromStrm, Bool),       VRNO_DISP(PerimeterGet, Value),
    VRNO_DISP(ProjExport, Bool),       VRNO_DISP(ProjImport, Bool),         VRNO_DISP(UomGet, Value),
    VRNO_DISP(UomNameGet, Value),       VRNO_DISP(ExtValCount, Value),        VRNO_DISP(ExtValDescGet, Value),
    VRNO_DISP(ExtValNameGet, Value),    VRNO_DISP(ExtValQtyGet, Value),       VRNO_DISP(BidCodeGet, Value),
    VRNO_DISP(TraceDescGet, Value),     VRNO_DISP(DwgDescGet, Value),         VRNO_DISP(UomNameAreaGet, Value),
    VRNO_DISP(ExtValQtyTextGet, Value), VRNO_DISP(ExtValUomGet, Value),       VRNO_DISP(ExtValTypeGet, Value),
    VRNO_DISP(DescProjGet, Value),      VRNO_DISP(UnusedTkoScan, Value),      VRNO_DISP(UnusedTkoLoad, None),
    VRNO_DISP(ClipFormatMultiGet, Value), VRNO_DISP(ClipFormatMultiNameGet, Value), VRNO_DISP(MultiDropLoad, Bool),
    VRNO_DISP(MultiDropScan, Value),    VRNO_DISP(ProjGuidDescGet, Value),    VRNO_DISP(RC4Encode, Value),
    VRNO_DISP(TkoEstAsnCntSet, None), VRNO_DISP(IsValid, Bool),            VRNO_DISP(TkoEstAsnCntClear, None),
    VRNO_DISP(ProjectRefresh, None),  VRNO_DISP(BrkdnValCount, Value),      VRNO_DISP(BrkdnValNameGet, Value),
    VRNO_DISP(BrkdnValValGet, Value),   VRNO_DISP(GetVersion, Value),         VRNO_DISP(CreatedByGet, Value),
    VRNO_DISP(IsAssignmentExisting, Bool),
};
#undef VRNO_DISP
// AreaGet is 1 and IsAssignmentExisting is 58. New entries belong at the end, since one put in
// between shifts every later DISPID. This check notices a changed count but not a changed order.
static_assert(std::size(kDispatch) == 58);

}  // namespace

HRESULT CVrnoObject::GetTypeInfoCount(UINT* count)
{
    // A count of 0 tells clients that there is no type information, in line with GetTypeInfo, so
    // they have to ask for names.
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CVrnoObject::GetTypeInfo(UINT, LCID, void** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CVrnoObject::GetIDsOfNames(const IID&, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    // Only the method name is known; named arguments are not.
    HRESULT hr = S_OK;
    // Every slot is filled first, so argument names after the method name stay marked as unknown.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    const QString name = QString::fromUtf16(names[0]);
    for (size_t i = 0; i < std::size(kDispatch); ++i) {
        // Case is ignored, as Basic-like clients expect: "areaget" also gives 1.
        if (name.compare(QLatin1String(kDispatch[i].name), Qt::CaseInsensitive) == 0) {
            ids[0] = DISPID(i + 1);
            break;
        }
    }
    // With several names the call fails even when the method was found, though ids[0] then still
    // holds its number.
    if (ids[0] == DISPID_UNKNOWN || count > 1)
        hr = DISP_E_UNKNOWNNAME;
    return hr;
}

HRESULT CVrnoObject::Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT* argErr)
{
    if (id < 1 || size_t(id) > std::size(kDispatch))
        return DISP_E_MEMBERNOTFOUND;
    // Property reads are accepted as calls because some clients ask for a method without arguments
    // that way; property writes are refused.
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none;
    if (!params)
        params = &none;
    // GetIDsOfNames gives out no numbers for argument names, so a named argument could not be
    // matched to a parameter.
    if (params->cNamedArgs > 0)
        return DISP_E_BADPARAMCOUNT;
    // Set to empty up front, so the caller finds a valid VARIANT after a failure or a method
    // without a result. Old contents are not freed.
    if (result)
        VariantInit(result);
    if (argErr)
        *argErr = 0;
    const HRESULT hr = kDispatch[id - 1].invoke(*this, *params, result);
    // A wrong count or type is the caller's mistake in making the call, so it is returned directly
    // and not as an exception.
    if (SUCCEEDED(hr) || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_TYPEMISMATCH)
        return hr;
    // A failure of the method itself reaches a late-binding caller as an exception.
    if (excep) {
        *excep = EXCEPINFO{};
        excep->scode = hr;
        IErrorInfo* info = nullptr;
        // Fetching takes the information off the thread and gives a reference to release here; the
        // strings go to the caller. A bad index in DwgListGet, for example, arrives with
        // E_UNEXPECTED in scode and the internal error text as its description.
        if (GetErrorInfo(0, &info) == S_OK) {
            info->GetSource(&excep->bstrSource);
            info->GetDescription(&excep->bstrDescription);
            info->GetHelpFile(&excep->bstrHelpFile);
            info->GetHelpContext(&excep->dwHelpContext);
            info->Release();
        }
    }
    return DISP_E_EXCEPTION;
}
