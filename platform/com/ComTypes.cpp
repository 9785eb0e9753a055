// BSTR allocation, GUID texts and the VARIANT helpers.
#include "platform/com/ComIfc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// Converts GUIDs to and from text, allocates counted strings and manages what variants own. A
// string block is a 32-bit byte count, the characters and a terminator, with the BSTR pointing
// just past the count, so allocating, measuring and freeing must agree on that layout. Clearing
// and copying variants build on the string and array functions, and nested arrays recurse through
// them. Coercion reads the source into a number or a text, builds the result apart and replaces
// the destination last.
std::optional<GUID> GuidFromText(QStringView text)
{
    if (text.startsWith(u'{') && text.endsWith(u'}'))
        text = text.mid(1, text.size() - 2);
    // 8-4-4-4-12 hexadecimal digits.
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    // 32 digits and 4 hyphens. Checking the length first lets the loops below index the text
    // without testing for its end.
    if (text.size() != 36)
        return std::nullopt;
    QByteArray hex;
    qsizetype pos = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (text[pos] != u'-')
                return std::nullopt;
            ++pos;
        }
        for (int i = 0; i < kGroups[g]; ++i, ++pos) {
            const QChar c = text[pos];
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return std::nullopt;
            hex.append(char(c.unicode()));
        }
    }
    const QByteArray bytes = QByteArray::fromHex(hex);
    GUID guid;
    // Joins bytes most significant first, the order the text writes them in: DC and D1 give
    // 0xDCD1.
    auto be = [&](int at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | std::uint8_t(bytes[at + i]);
        return v;
    };
    guid.Data1 = be(0, 4);
    guid.Data2 = std::uint16_t(be(4, 2));
    guid.Data3 = std::uint16_t(be(6, 2));
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = std::uint8_t(bytes[8 + i]);
    return guid;
}

QString GuidToText(const GUID& guid)
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
                             guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                             guid.Data4[6], guid.Data4[7]);
}

// A null text still gives a string of that length, filled with zeros.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Keeps the byte count within the 32 bits in front of the characters.
    if (length > (std::numeric_limits<std::uint32_t>::max() - 8) / 2)
        return nullptr;
    // Three characters take 4 + (3 + 1) * 2 = 12 bytes, while the stored count is 6: the
    // terminator is not counted.
    auto* block = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) + (size_t(length) + 1) * 2));
    if (!block)
        return nullptr;
    block[0] = length * 2;
    BSTR s = reinterpret_cast<BSTR>(block + 1);
    if (text)
        std::memcpy(s, text, size_t(length) * 2);
    else
        std::memset(s, 0, size_t(length) * 2);
    s[length] = 0;
    return s;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text)
{
    // The allocation starts at the count, one 32-bit word before the characters, and free needs
    // that address.
    if (text)
        std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
}

UINT SysStringLen(BSTR text) { return text ? reinterpret_cast<std::uint32_t*>(text)[-1] / 2 : 0; }

// An empty text gives an allocated string of length 0, not a null one.
BSTR BstrFromQString(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString QStringFromBstr(BSTR text)
{
    return text ? QString::fromUtf16(text, qsizetype(SysStringLen(text))) : QString();
}

// Overwrites without releasing anything, so it is meant for fresh memory or for content that has
// moved elsewhere.
void VariantInit(VARIANT* v)
{
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    // The types are matched whole, so a by-reference variant such as VT_BSTR | VT_BYREF falls to
    // the default and its borrowed target is left alone.
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    default:
        if ((v->vt & VT_ARRAY) && !(v->vt & VT_BYREF))
            SafeArrayDestroy(v->parray);
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    VariantClear(dest);
    *dest = *src;
    // The assignment above left both variants with the same pointer. These branches give the
    // destination its own string, reference or array; by-reference variants go on sharing the
    // borrowed target.
    if (src->vt == VT_BSTR && src->bstrVal) {
        dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!dest->bstrVal) {
            // The destination must not go on naming the source's string, or a later clear would
            // free it for both.
            VariantInit(dest);
            return E_OUTOFMEMORY;
        }
    } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
        src->punkVal->AddRef();
    } else if ((src->vt & VT_ARRAY) && !(src->vt & VT_BYREF) && src->parray) {
        dest->parray = SafeArrayDup(src->parray);
        if (!dest->parray) {
            VariantInit(dest);
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

namespace {

// The value of a scalar or string variant (through one reference), as a double or a text.
bool ScalarOf(const VARIANT& v, double* number, QString* text, bool* isText)
{
    const bool ref = (v.vt & VT_BYREF) != 0;
    const VARTYPE t = v.vt & VARTYPE(~VT_BYREF);
    if (ref && !v.byref)
        return false;
    *isText = false;
    switch (t) {
    // VT_EMPTY counts as 0, but a reference to it is refused.
    case VT_EMPTY: *number = 0; return !ref;
    case VT_I2: *number = ref ? *v.piVal : v.iVal; return true;
    case VT_I4: *number = ref ? *v.plVal : v.lVal; return true;
    case VT_R8: *number = ref ? *v.pdblVal : v.dblVal; return true;
    case VT_BOOL: *number = (ref ? *v.pboolVal : v.boolVal) ? -1 : 0; return true;
    case VT_BSTR:
        *isText = true;
        *text = QStringFromBstr(ref ? *v.pbstrVal : v.bstrVal);
        return true;
    case VT_VARIANT:
        // A reference to a variant is followed recursively, so the inner one may be a reference
        // too.
        return ref && ScalarOf(*v.pvarVal, number, text, isText);
    default:
        return false;
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    double number = 0;
    QString text;
    bool isText = false;
    if (!ScalarOf(*src, &number, &text, &isText))
        return DISP_E_TYPEMISMATCH;
    // Text is parsed only for a target other than VT_BSTR, so string to string keeps its spaces
    // while " 12.5 " becomes 12.5.
    if (isText && vt != VT_BSTR) {
        bool ok = false;
        number = text.trimmed().toDouble(&ok);
        if (!ok)
            return DISP_E_TYPEMISMATCH;
    }
    VARIANT out;
    VariantInit(&out);
    out.vt = vt;
    switch (vt) {
    case VT_I2:
    case VT_I4: {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        const double r = std::nearbyint(number);
        const double lo = vt == VT_I2 ? -32768.0 : -2147483648.0;
        const double hi = vt == VT_I2 ? 32767.0 : 2147483647.0;
        // Written as a negated range so that NaN, which fails both comparisons, is refused before
        // the cast. Rounding comes first, so 32767.4 still fits VT_I2.
        if (!(r >= lo && r <= hi))
            return DISP_E_TYPEMISMATCH;
        if (vt == VT_I2)
            out.iVal = std::int16_t(r);
        else
            out.lVal = std::int32_t(r);
        break;
    }
    case VT_R8: out.dblVal = number; break;
    case VT_BOOL: out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR:
        out.bstrVal = BstrFromQString(isText ? text : QString::number(number, 'g', 15));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // Cleared only now, so a failed coercion leaves the destination untouched and source and
    // destination may be the same variant.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}
