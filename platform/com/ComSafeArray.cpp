// Arrays of variants and strings over one or two index ranges.
#include "platform/com/ComTypes.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Elements beyond this are refused: a count that large is a corrupt bound, not a real array.
constexpr std::uint64_t kMaxElements = std::uint64_t(1) << 26;

// Creation, destruction and duplication take their element count from here, so they walk the same
// block. With at most two 32-bit counts the 64-bit product cannot wrap, and one empty range makes
// it 0.
std::uint64_t ElementCount(const SAFEARRAY& a)
{
    std::uint64_t n = 1;
    for (UINT d = 0; d < a.cDims; ++d)
        n *= a.rgsabound[d].cElements;
    return n;
}

// Folds one index per range into a flat element number, which the callers multiply by cbElements.
// With 2 rows from 1 and 3 columns from 0, indexes {2, 1} give 1 after the first range and 1 * 3 +
// 1 = 4 after the second.
bool Offset(const SAFEARRAY* a, const std::int32_t* indexes, std::uint64_t& at)
{
    if (!a || !indexes)
        return false;
    at = 0;
    for (UINT d = 0; d < a->cDims; ++d) {
        // Widened to 64 bits before subtracting, because a large index minus a negative lower
        // bound can exceed 32 bits.
        const std::int64_t i = std::int64_t(indexes[d]) - a->rgsabound[d].lLbound;
        if (i < 0 || i >= std::int64_t(a->rgsabound[d].cElements))
            return false;
        // The first range varies slowest, as the add-in reads rows by columns.
        at = at * a->rgsabound[d].cElements + std::uint64_t(i);
    }
    return true;
}

// Releases what the slot owns. A zero-filled slot is a null string or a VT_EMPTY variant, so slots
// that were never set pass through too. A string slot keeps its old pointer, so the caller must
// overwrite it or free the block.
void FreeElement(const SAFEARRAY& a, void* element)
{
    if (a.vt == VT_BSTR)
        SysFreeString(*static_cast<BSTR*>(element));
    else
        VariantClear(static_cast<VARIANT*>(element));
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    // Two ranges is the limit because rgsabound has room for two.
    if ((vt != VT_VARIANT && vt != VT_BSTR) || dims < 1 || dims > 2 || !bounds)
        return nullptr;
    auto* a = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
    if (!a)
        return nullptr;
    a->cDims = WORD(dims);
    a->vt = vt;
    a->cbElements = vt == VT_BSTR ? sizeof(BSTR) : sizeof(VARIANT);
    for (UINT d = 0; d < dims; ++d)
        a->rgsabound[d] = bounds[d];
    const std::uint64_t n = ElementCount(*a);
    // The count is tested before the allocation, so calloc sees only accepted sizes: 8192 by 8192
    // is exactly the limit and passes, 8192 by 8193 does not.
    if (n == 0 || n > kMaxElements || !(a->pvData = std::calloc(size_t(n), a->cbElements))) {
        std::free(a);
        return nullptr;
    }
    return a;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    const std::uint64_t n = ElementCount(*array);
    auto* bytes = static_cast<unsigned char*>(array->pvData);
    // The elements go before the block that holds them. A variant element that holds an array
    // comes back here through VariantClear.
    for (std::uint64_t i = 0; bytes && i < n; ++i)
        FreeElement(*array, bytes + i * array->cbElements);
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, std::int32_t* bound)
{
    if (!array || !bound || dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, std::int32_t* bound)
{
    if (!array || !bound || dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // The upper bound is inclusive: 3 elements from -1 end at 1.
    const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
    *bound = std::int32_t(std::int64_t(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// What value points to depends on the array: a BSTR slot or a VARIANT. Its old content is
// overwritten without being freed, so pass one that owns nothing; the caller owns the copy it
// receives.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const std::int32_t* indexes, void* value)
{
    std::uint64_t at = 0;
    if (!value || !Offset(array, indexes, at))
        return DISP_E_BADINDEX;
    void* element = static_cast<unsigned char*>(array->pvData) + at * array->cbElements;
    if (array->vt == VT_BSTR) {
        BSTR s = *static_cast<BSTR*>(element);
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
        return S_OK;
    }
    auto* out = static_cast<VARIANT*>(value);
    // VariantCopy clears its destination first, and on raw caller memory that would free whatever
    // the stray bytes seem to describe.
    VariantInit(out);
    return VariantCopy(out, static_cast<const VARIANT*>(element));
}

// Unlike SafeArrayGetElement, a string array takes the BSTR itself as value, not a pointer to it.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* indexes, const void* value)
{
    std::uint64_t at = 0;
    if (!value || !Offset(array, indexes, at))
        return DISP_E_BADINDEX;
    void* element = static_cast<unsigned char*>(array->pvData) + at * array->cbElements;
    if (array->vt == VT_BSTR) {
        BSTR s = static_cast<BSTR>(const_cast<void*>(value));
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy)
            return E_OUTOFMEMORY;
        // The old string is freed only after the copy succeeded, so running out of memory leaves
        // the element as it was, and an element's own string may be passed in.
        FreeElement(*array, element);
        *static_cast<BSTR*>(element) = copy;
        return S_OK;
    }
    VARIANT copy;
    VariantInit(&copy);
    if (const HRESULT hr = VariantCopy(&copy, static_cast<const VARIANT*>(value)); FAILED(hr))
        return hr;
    // The copy then moves into the slot bit by bit. The array owns its content from there on, so
    // the local variant must not be cleared.
    FreeElement(*array, element);
    *static_cast<VARIANT*>(element) = copy;
    return S_OK;
}

// A deep copy of an array, for VariantCopy.
SAFEARRAY* SafeArrayDup(const SAFEARRAY* array)
{
    if (!array)
        return nullptr;
    SAFEARRAY* copy = SafeArrayCreate(array->vt, array->cDims, array->rgsabound);
    if (!copy)
        return nullptr;
    const std::uint64_t n = ElementCount(*array);
    for (std::uint64_t i = 0; i < n; ++i) {
        const void* from = static_cast<const unsigned char*>(array->pvData) + i * array->cbElements;
        void* to = static_cast<unsigned char*>(copy->pvData) + i * copy->cbElements;
        bool ok = true;
        if (array->vt == VT_BSTR) {
            const BSTR s = *static_cast<const BSTR*>(from);
            *static_cast<BSTR*>(to) = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
            ok = !s || *static_cast<BSTR*>(to);
        } else {
            // The new slots are zero-filled, so the clearing inside VariantCopy finds VT_EMPTY. An
            // element that is itself an array recurses into this function.
            ok = SUCCEEDED(VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from)));
        }
        if (!ok) {
            // A half-filled copy can be destroyed as usual, since the slots not yet reached are
            // still zero.
            SafeArrayDestroy(copy);
            return nullptr;
        }
    }
    return copy;
}
