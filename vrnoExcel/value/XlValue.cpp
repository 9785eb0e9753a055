// The two-halved value: construction, ownership, conversion, arrays, references, host calls.
#include "vrnoExcel/value/XlValue.h"

#include "platform/xll/XlCall.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// Chooses which half of every CRXlOper is active: on means XLOPER12, off means XLOPER. Methods ask
// for it afresh through XlExcel12Mode, so a value filled under one setting looks nil under the
// other unless something converts it.
std::atomic<bool> g_excel12{false};

struct RReturnBlock {
    XLOPER oper{};
    XLOPER12 oper12{};
};
// One block per thread, so return values built on different calculation threads do not overwrite
// each other. A later return on the same thread in the same form reuses the block.
thread_local std::unique_ptr<RReturnBlock> t_return;

RReturnBlock* ReturnBlock()
{
    // Created on the thread's first return. The nothrow form turns a failed allocation into null,
    // which ReturnToExcel and ReturnToExcel12 pass on as a null result.
    if (!t_return)
        t_return.reset(new (std::nothrow) RReturnBlock{});
    return t_return.get();
}

// Ownership marks that sit in xltype beside the type itself. They have to be masked off before a
// raw xltype is compared with a type constant.
constexpr DWORD kFlags = xlbitXLFree | xlbitDLLFree;
// Big data has no bit of its own; it is the text and integer bits together. A plain mask test for
// either would match it, which is why IsType rules it out first.
constexpr DWORD kBigData = xltypeStr | xltypeInt;

// One set of names over both forms.
namespace x {
// The argument's pointer type picks the overload, so the templates below serve both halves without
// branching. An operation added here needs both overloads, because OnActive compiles its callable
// for each form. Targets come first, sources second.
bool Copy(XLOPER* t, const XLOPER* s) { return XlOperCopy(t, s); }
bool Copy(XLOPER12* t, const XLOPER12* s) { return XlOper12Copy(t, s); }
void FreeOwn(XLOPER* o) { XlOperFree(o); }
void FreeOwn(XLOPER12* o) { XlOper12Free(o); }
bool Equals(const XLOPER* a, const XLOPER* b) { return XlOperEquals(a, b); }
bool Equals(const XLOPER12* a, const XLOPER12* b) { return XlOper12Equals(a, b); }
// Convert is the one pair that crosses the forms: the target has one form and the source the
// other. CallWith and CoerceArg rely on this for arguments that arrive in the inactive form.
bool Convert(XLOPER* t, const XLOPER12* s) { return XlOperFromXlOper12(t, s); }
bool Convert(XLOPER12* t, const XLOPER* s) { return XlOper12FromXlOper(t, s); }
int Call(int xlfn, XLOPER* r, int n, XLOPER** a) { return XlCallExcel4v(xlfn, r, n, a); }
int Call(int xlfn, XLOPER12* r, int n, XLOPER12** a) { return XlCallExcel12v(xlfn, r, n, a); }
bool ToDouble(const XLOPER* o, double& d) { return XlOperToDouble(o, d); }
bool ToDouble(const XLOPER12* o, double& d) { return XlOper12ToDouble(o, d); }
bool ToInt(const XLOPER* o, int& i) { return XlOperToInt(o, i); }
bool ToInt(const XLOPER12* o, int& i) { return XlOper12ToInt(o, i); }
bool ToBool(const XLOPER* o, bool& b) { return XlOperToBool(o, b); }
bool ToBool(const XLOPER12* o, bool& b) { return XlOper12ToBool(o, b); }
bool ToText(const XLOPER* o, char*& t) { return XlOperToText(o, t); }
bool ToText(const XLOPER12* o, char*& t) { return XlOper12ToText(o, t); }
bool ToWide(const XLOPER* o, XCHAR*& t) { return XlOperToWide(o, t); }
bool ToWide(const XLOPER12* o, XCHAR*& t) { return XlOper12ToWide(o, t); }
void SetText(XLOPER* o, const char* t) { XlOperSetText(o, t); }
void SetText(XLOPER12* o, const char* t) { XlOper12SetText(o, t); }
void SetWide(XLOPER* o, const XCHAR* t) { XlOperSetWide(o, t); }
void SetWide(XLOPER12* o, const XCHAR* t) { XlOper12SetWide(o, t); }
void SetError(XLOPER* o, int c) { XlOperSetError(o, c); }
void SetError(XLOPER12* o, int c) { XlOper12SetError(o, c); }
void SetInt(XLOPER* o, int v) { XlOperSetInt(o, v); }
void SetInt(XLOPER12* o, int v) { XlOper12SetInt(o, v); }
void SetDouble(XLOPER* o, double v) { XlOperSetDouble(o, v); }
void SetDouble(XLOPER12* o, double v) { XlOper12SetDouble(o, v); }
void SetBool(XLOPER* o, bool v) { XlOperSetBool(o, v); }
void SetBool(XLOPER12* o, bool v) { XlOper12SetBool(o, v); }
bool SetType(XLOPER* o, DWORD t) { return XlOperSetType(o, t); }
bool SetType(XLOPER12* o, DWORD t) { return XlOper12SetType(o, t); }
bool SetArray(XLOPER* o, int r, int c) { return XlOperSetArray(o, r, c); }
bool SetArray(XLOPER12* o, int r, int c) { return XlOper12SetArray(o, r, c); }
bool SetRef(XLOPER* o, IDSHEET s, int a, int b, int c, int d) { return XlOperSetRef(o, s, a, b, c, d); }
bool SetRef(XLOPER12* o, IDSHEET s, int a, int b, int c, int d) { return XlOper12SetRef(o, s, a, b, c, d); }
bool SetSRef(XLOPER* o, int a, int b, int c, int d) { return XlOperSetSRef(o, a, b, c, d); }
bool SetSRef(XLOPER12* o, int a, int b, int c, int d) { return XlOper12SetSRef(o, a, b, c, d); }
bool FromVariant(XLOPER* o, const VARIANT* v) { return XlOperFromVariant(o, v, true); }
bool FromVariant(XLOPER12* o, const VARIANT* v) { return XlOper12FromVariant(o, v, true); }
bool ToVariant(const XLOPER* o, VARIANT* v, bool a) { return XlOperToVariant(o, v, a); }
bool ToVariant(const XLOPER12* o, VARIANT* v, bool a) { return XlOper12ToVariant(o, v, a); }
bool EqualsText(const XLOPER* o, const char* t) { return XlOperEqualsText(o, t); }
bool EqualsText(const XLOPER12* o, const char* t) { return XlOper12EqualsText(o, t); }
bool EqualsWide(const XLOPER* o, const XCHAR* t) { return XlOperEqualsWide(o, t); }
bool EqualsWide(const XLOPER12* o, const XCHAR* t) { return XlOper12EqualsWide(o, t); }
}  // namespace x

// Size bounds for each form. kRows and kCols bound the array constructor, kSizeRows and kSizeCols
// bound SetArraySize, and kSheetRows and kSheetCols bound cell positions, so the same array size
// can be refused by one and taken by another: 65535 rows of XLOPER fail in the constructor but
// pass in SetArraySize.
template <class Oper>
struct Limits;
template <>
struct Limits<XLOPER> {
    static constexpr int kText = kXlStrMax;
    static constexpr int kRows = 65534;
    static constexpr int kCols = 255;
    static constexpr int kSizeRows = 65535;  // the row count is kept in 16 bits
    static constexpr int kSizeCols = 256;
    static constexpr int kSheetRows = 65536;
    static constexpr int kSheetCols = 256;
    static constexpr int kArgs = 30;
    // Transposing turns rows into columns, so the row count may not exceed the number of columns
    // the form can hold.
    static constexpr int kTransposeRows = 256;
};
template <>
struct Limits<XLOPER12> {
    static constexpr int kText = kXlStr12Max;
    static constexpr int kRows = 1048575;
    static constexpr int kCols = 16383;
    static constexpr int kSizeRows = 1048576;
    static constexpr int kSizeCols = 16384;
    static constexpr int kSheetRows = 1048576;
    static constexpr int kSheetCols = 16384;
    static constexpr int kArgs = 255;
    static constexpr int kTransposeRows = 16384;
};

// For payloads the host allocated, which must go back through xlFree and never through x::FreeOwn.
template <class Oper>
void HostFree(Oper& o)
{
    Oper* args[] = {&o};
    x::Call(xlFree, nullptr, 1, args);
}

// On success the result in "to" may hold host memory, so the caller must either mark it with
// Host() or pass it to HostFree. On failure "to" is nil and there is nothing to free.
template <class Oper>
bool HostCoerce(const Oper& from, Oper& to, int mask)
{
    Oper type{};
    type.xltype = xltypeInt;
    // The integer field is narrower in XLOPER than in XLOPER12, so the mask is cast to whatever
    // type the field has.
    type.val.w = decltype(type.val.w)(mask);
    Oper* args[] = {const_cast<Oper*>(&from), &type};
    XlSetNil(to);
    // A mask of 0 leaves the type argument out, and xlCoerce then turns a reference into whatever
    // its cells hold.
    const int n = mask ? 2 : 1;
    if (x::Call(xlCoerce, &to, n, args) != xlretSuccess) {
        XlSetNil(to);
        return false;
    }
    return true;
}

// Integers, error codes, numbers and booleans as they are; anything else through xlCoerce.
template <class Oper>
bool ReadNumber(const Oper& v, double& d)
{
    d = 0;
    switch (XlTypeOf(v)) {
    case xltypeNum: d = v.val.num; return true;
    case xltypeInt: d = v.val.w; return true;
    case xltypeBool: d = v.val.xbool ? 1 : 0; return true;
    case xltypeErr: d = v.val.err; return true;
    default: return x::ToDouble(&v, d);
    }
}

// Gives 0 for anything that is not an array and for an array without storage. m_count is filled
// from this, so a count of 0 also serves as the "no elements to touch" test.
template <class Oper>
int ArrayCount(const Oper& o)
{
    return XlTypeOf(o) == xltypeMulti && o.val.array.lparray ? int(o.val.array.rows) * int(o.val.array.columns) : 0;
}

// A text value's characters as a QString (byte texts in the host's code page).
template <class Oper>
QString TextOf(const Oper& o)
{
    QString t;
    if constexpr (std::is_same_v<Oper, XLOPER>)
        XlOperToText(o, t);
    else
        XlOper12ToText(o, t);
    return t;
}

template <class Oper>
void SetQText(Oper& o, const QString& text)
{
    // Text beyond the form's limit is cut off without a report.
    const QString cut = text.left(Limits<Oper>::kText);
    // Empty text is stored as nil, not as a zero-length string. Callers therefore test for
    // xltypeStr afterwards before they claim ownership.
    if (cut.isEmpty()) {
        XlSetNil(o);
        return;
    }
    x::SetWide(&o, reinterpret_cast<const XCHAR*>(cut.utf16()));
}

}  // namespace

bool XlExcel12Mode() { return g_excel12.load(std::memory_order_relaxed); }

void XlSetExcel12Mode(bool on) { g_excel12.store(on, std::memory_order_relaxed); }

XLOPER* XlReturnBlock()
{
    RReturnBlock* b = ReturnBlock();
    return b ? &b->oper : nullptr;
}

XLOPER12* XlReturnBlock12()
{
    RReturnBlock* b = ReturnBlock();
    return b ? &b->oper12 : nullptr;
}

// The fields of one half, by form.
template <class Oper>
struct RXlHalf {
    Oper& v;
    bool& dll;
    bool& excel;
    explicit RXlHalf(CRXlOper& o)
        : v(Pick(o)), dll(std::is_same_v<Oper, XLOPER> ? o.m_xDll : o.m_x12Dll),
          excel(std::is_same_v<Oper, XLOPER> ? o.m_xExcel : o.m_x12Excel)
    {
    }
    static Oper& Pick(CRXlOper& o)
    {
        if constexpr (std::is_same_v<Oper, XLOPER>)
            return o.m_x;
        else
            return o.m_x12;
    }
    // Released by its flags; nil with both flags off afterwards.
    void Release()
    {
        if (XlTypeHoldsMemory(XlTypeOf(v)) && XlTypeOf(v) != kBigData) {
            if (excel)
                HostFree(v);
            else if (dll)
                x::FreeOwn(&v);
        }
        XlSetNil(v);
        dll = excel = false;
    }
    // Records the outcome of a copy or conversion that allocates here. Setting dll on a plain
    // number does no harm, since Release looks at the type before it looks at the flags.
    void Own(bool ok)
    {
        dll = ok;
        excel = false;
    }
    // Marks a result taken over from a host call, so that Release sends it to xlFree.
    void Host()
    {
        dll = false;
        excel = true;
    }
};

namespace {

// Runs f on the active half. The callable is compiled for both forms, and both versions must
// return the same type because either return statement may be taken.
template <class F>
decltype(auto) OnActive(CRXlOper& o, F&& f)
{
    if (XlExcel12Mode())
        return f(RXlHalf<XLOPER12>(o));
    return f(RXlHalf<XLOPER>(o));
}

}  // namespace

template <class Oper>
Oper& CRXlOper::Active()
{
    return RXlHalf<Oper>::Pick(*this);
}

template <class Oper>
const Oper& CRXlOper::Active() const
{
    // The const is cast away only because RXlHalf works on mutable objects; the result is const
    // again, so callers still cannot write through it.
    return RXlHalf<Oper>::Pick(const_cast<CRXlOper&>(*this));
}

// Pastes the body into two lambdas, one for each form, with v as the active half. Both copies must
// return the same type for the conditional to compile. Braces do not shield commas from the
// preprocessor, so a comma in the body has to stand inside parentheses. Active makes this usable
// in members only.
#define VRNO_CONST_ACTIVE(body)                                                        \
    (XlExcel12Mode() ? [&](const XLOPER12& v) { body }(Active<XLOPER12>())            \
                     : [&](const XLOPER& v) { body }(Active<XLOPER>()))

// m_count caches the element count of the active half. Any step that may create, replace or drop
// an array has to end here or set the count itself, because element access trusts it as its bound.
void CRXlOper::UpdateCount()
{
    m_count = XlExcel12Mode() ? ArrayCount(m_x12) : ArrayCount(m_x);
}

// Both halves start as nil, so the assignments and Free calls of the delegating constructors find
// a valid state to release.
CRXlOper::CRXlOper()
{
    XlSetNil(m_x);
    XlSetNil(m_x12);
}

CRXlOper::CRXlOper(int value) : CRXlOper() { operator=(value); }

// Takes the value only within the inclusive range; outside it the object stays nil. With bounds 1
// and 3, the value 3 is stored and 4 gives nil.
CRXlOper::CRXlOper(int value, int lowest, int highest) : CRXlOper()
{
    if (lowest <= value && value <= highest)
        operator=(value);
}

CRXlOper::CRXlOper(double value) : CRXlOper() { operator=(value); }

CRXlOper::CRXlOper(bool value) : CRXlOper() { operator=(value); }

CRXlOper::CRXlOper(RXlErr error) : CRXlOper() { operator=(error); }

CRXlOper::CRXlOper(const char* text) : CRXlOper() { operator=(text); }

CRXlOper::CRXlOper(const XCHAR* text) : CRXlOper() { operator=(text); }

CRXlOper::CRXlOper(int rows, int columns) : CRXlOper()
{
    OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        // A size outside the limits leaves the value nil with a count of 0. The filling
        // constructors that delegate here then run their loops zero times and need no check of
        // their own.
        if (rows > 0 && columns > 0 && rows <= Limits<Oper>::kRows && columns <= Limits<Oper>::kCols)
            h.Own(x::SetArray(&h.v, rows, columns));
    });
    UpdateCount();
}

CRXlOper::CRXlOper(int rows, int columns, const char* const* texts) : CRXlOper(rows, columns)
{
    for (int i = 0; texts && i < m_count; ++i)
        SetElem(i, texts[i]);
}

CRXlOper::CRXlOper(int rows, int columns, const XCHAR* const* texts) : CRXlOper(rows, columns)
{
    for (int i = 0; texts && i < m_count; ++i)
        SetElem(i, texts[i]);
}

CRXlOper::CRXlOper(int rows, int columns, const double* numbers) : CRXlOper(rows, columns)
{
    for (int i = 0; numbers && i < m_count; ++i)
        SetElem(i, numbers[i]);
}

CRXlOper::CRXlOper(int rows, int columns, const CRXlOper* values) : CRXlOper(rows, columns)
{
    for (int i = 0; values && i < m_count; ++i) {
        // Elements need care because each source may be filled in either half, and an array cannot
        // be stored inside an array.
        const CRXlOper& from = values[i];
        if (XlExcel12Mode() && XlTypeOf(from.m_x12) == xltypeNil && XlTypeOf(from.m_x) != xltypeNil &&
            XlTypeOf(from.m_x) != xltypeMulti) {
            // A value held only in the other form comes converted.
            auto* e = static_cast<XLOPER12*>(GetElemPtr(i));
            if (!x::Convert(e, &from.m_x))
                XlSetNil(*e);
        } else if (from.GetType() & xltypeMulti) {
            SetElemType(i, xltypeNil);
        } else {
            SetElem(i, from);
        }
    }
}

CRXlOper::CRXlOper(const XLOPER12* oper, bool copy) : CRXlOper()
{
    if (!oper)
        return;
    // With the form already active the payload is deep-copied or borrowed, as asked. In the other
    // mode a conversion is needed, which makes memory of its own, so the copy argument no longer
    // matters.
    if (XlExcel12Mode()) {
        if (copy) {
            m_x12Dll = x::Copy(&m_x12, oper);
        } else {
            // Borrowing: the payload pointer is shared and both ownership flags stay off, so Free
            // will not touch it. The source must outlive this object. The free bits are cleared
            // because they describe the original's ownership, not this view's.
            m_x12 = *oper;
            m_x12.xltype &= ~kFlags;
        }
    } else {
        m_xDll = x::Convert(&m_x, oper);
        if (!m_xDll)
            XlSetNil(m_x);
    }
    UpdateCount();
}

CRXlOper::CRXlOper(const XLOPER* oper, bool copy) : CRXlOper()
{
    if (!oper)
        return;
    // Mirror image of the XLOPER12 constructor: copy or borrow when XLOPER is the active form,
    // convert into owned memory otherwise.
    if (!XlExcel12Mode()) {
        if (copy) {
            m_xDll = x::Copy(&m_x, oper);
        } else {
            m_x = *oper;
            m_x.xltype &= WORD(~kFlags);
        }
    } else {
        m_x12Dll = x::Convert(&m_x12, oper);
        if (!m_x12Dll)
            XlSetNil(m_x12);
    }
    UpdateCount();
}

namespace {

// The argument, in the active form, coerced to an array into the half (host-owned).
template <class Oper, class Arg>
void CoerceArg(RXlHalf<Oper> h, const Arg* arg, int& rows, int& columns)
{
    // Zeroed first, so each early return reports an empty size to the caller.
    rows = columns = 0;
    if (!arg)
        return;
    Oper converted{};
    const Oper* from = nullptr;
    if constexpr (std::is_same_v<Oper, Arg>) {
        from = arg;
    } else {
        if (!x::Convert(&converted, arg))
            return;
        from = &converted;
    }
    // Success alone is not enough: the result is kept only if it really is an array. Any other
    // host result is released at once and the half goes back to nil.
    if (HostCoerce(*from, h.v, xltypeMulti) && XlTypeOf(h.v) == xltypeMulti) {
        h.Host();
        rows = h.v.val.array.rows;
        columns = h.v.val.array.columns;
    } else if (XlTypeOf(h.v) != xltypeNil) {
        HostFree(h.v);
        XlSetNil(h.v);
    }
    // The conversion made a temporary with memory of this module; the coerced array is separate
    // host memory, so the temporary can go whether or not the coercion worked.
    if (from == &converted)
        x::FreeOwn(&converted);
}

}  // namespace

CRXlOper::CRXlOper(const XLOPER12* oper, int& rows, int& columns) : CRXlOper()
{
    OnActive(*this, [&](auto h) { CoerceArg(h, oper, rows, columns); });
    UpdateCount();
}

CRXlOper::CRXlOper(const XLOPER* oper, int& rows, int& columns) : CRXlOper()
{
    OnActive(*this, [&](auto h) { CoerceArg(h, oper, rows, columns); });
    UpdateCount();
}

CRXlOper::CRXlOper(const VARIANT& v) : CRXlOper() { operator=(v); }

CRXlOper::CRXlOper(const CRXlOper& other) : CRXlOper() { operator=(other); }

CRXlOper::CRXlOper(int firstRow, int lastRow, int firstCol, int lastCol) : CRXlOper()
{
    SetRef(firstRow, lastRow, firstCol, lastCol);
}

CRXlOper::CRXlOper(IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol) : CRXlOper()
{
    // Rows and columns are zero-based and inclusive, and both corners must lie on the sheet of the
    // current mode. A refused rectangle leaves the value nil.
    if (firstRow > lastRow || firstCol > lastCol || !IsValidCell(firstRow, firstCol) || !IsValidCell(lastRow, lastCol))
        return;
    // Unlike the sheetless reference made by SetRef, a reference with a sheet id keeps its areas
    // in separate memory, so the half is marked as owner.
    OnActive(*this, [&](auto h) { h.Own(x::SetRef(&h.v, sheet, firstRow, lastRow, firstCol, lastCol)); });
}

CRXlOper::CRXlOper(const XCHAR* sheetName, int firstRow, int lastRow, int firstCol, int lastCol) : CRXlOper()
{
    CRXlOper name(sheetName);
    CRXlOper id;
    CRXlOper* args[] = {&name};
    // xlSheetId answers with a reference whose only use here is its sheet id. An unknown name
    // leaves this value nil.
    if (id.Excel(xlSheetId, 1, args) != xlretSuccess || !(id.GetType() & xltypeRef))
        return;
    // The id is read from the half that Excel() filled, and before Free wipes it.
    const IDSHEET sheet = XlExcel12Mode() ? id.m_x12.val.mref.idSheet : id.m_x.val.mref.idSheet;
    id.Free();
    *this = CRXlOper(sheet, firstRow, lastRow, firstCol, lastCol);
}

// Keeps the pointer without copying the data. The flags stay off and Release skips this type, so
// the caller keeps ownership and must keep the block alive while the value is in use.
CRXlOper::CRXlOper(const void* data, long length) : CRXlOper()
{
    if (!data || length <= 0)
        return;
    OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        h.v = Oper{};
        h.v.xltype = kBigData;
        // The pointer and length share the first words of the value, as the host lays them out.
        struct Big {
            const void* data;
            long length;
        };
        // Stops the build if the pair would not fit in the union that the memcpy below writes to.
        static_assert(sizeof(Big) <= sizeof(h.v.val));
        Big big{data, length};
        std::memcpy(&h.v.val, &big, sizeof(big));
    });
}

CRXlOper::~CRXlOper() { Free(); }

CRXlOper& CRXlOper::operator=(const CRXlOper& other)
{
    // Without this test Free would destroy the source before it was copied.
    if (this == &other)
        return *this;
    Free();
    OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        const Oper& from = other.Active<Oper>();
        // Always a deep copy, whoever owns the source payload, so the result outlives a borrowed
        // or host-owned source. Only the active half is taken; the other one stays nil after Free.
        h.Own(x::Copy(&h.v, &from));
        // A failed copy may leave a type that claims memory without having it; nil keeps later
        // reads away from such a payload.
        if (!h.dll && XlTypeOf(h.v) != xltypeNil && XlTypeHoldsMemory(XlTypeOf(from)))
            XlSetNil(h.v);
    });
    UpdateCount();
    return *this;
}

RXlErr CRXlOper::operator=(RXlErr error)
{
    SetError(error.code);
    return error;
}

int CRXlOper::operator=(int value)
{
    Free();
    OnActive(*this, [&](auto h) { x::SetInt(&h.v, value); });
    return value;
}

double CRXlOper::operator=(double value)
{
    Free();
    OnActive(*this, [&](auto h) { x::SetDouble(&h.v, value); });
    return value;
}

const char* CRXlOper::operator=(const char* text)
{
    // The old payload goes before the new text is read, so the text must not point into this
    // value's own buffer. The same holds for the wide version.
    Free();
    OnActive(*this, [&](auto h) {
        x::SetText(&h.v, text);
        // Ownership is claimed only if a text was really stored.
        h.Own(XlTypeOf(h.v) == xltypeStr);
    });
    return text;
}

const XCHAR* CRXlOper::operator=(const XCHAR* text)
{
    Free();
    OnActive(*this, [&](auto h) {
        x::SetWide(&h.v, text);
        h.Own(XlTypeOf(h.v) == xltypeStr);
    });
    return text;
}

bool CRXlOper::operator=(bool value)
{
    Free();
    OnActive(*this, [&](auto h) { x::SetBool(&h.v, value); });
    return value;
}

const VARIANT& CRXlOper::operator=(const VARIANT& v)
{
    Free();
    OnActive(*this, [&](auto h) {
        if (!x::FromVariant(&h.v, &v))
            XlSetNil(h.v);
        h.Own(XlTypeHoldsMemory(XlTypeOf(h.v)));
    });
    UpdateCount();
    return v;
}

const XLOPER12* CRXlOper::operator=(const XLOPER12* oper)
{
    Free();
    *this = CRXlOper(oper, true);
    return oper;
}

const XLOPER* CRXlOper::operator=(const XLOPER* oper)
{
    Free();
    *this = CRXlOper(oper, true);
    return oper;
}

bool CRXlOper::operator==(const CRXlOper& other) const
{
    return this == &other || VRNO_CONST_ACTIVE({
               using Oper = std::remove_cv_t<std::remove_reference_t<decltype(v)>>;
               return x::Equals(&v, &other.Active<Oper>());
           });
}

bool CRXlOper::operator==(const XLOPER12* oper) const
{
    // Borrows when XLOPER12 is active, otherwise converts into memory that the temporary owns.
    // That difference decides how the temporary is let go below.
    const CRXlOper other(oper, false);
    const bool equal = *this == other;
    // In this mode the temporary owns its converted payload, and its destructor has to free it. A
    // Reset would clear the flags and leak it.
    if (!XlExcel12Mode())
        return equal;
    const_cast<CRXlOper&>(other).Reset();
    return equal;
}

bool CRXlOper::operator==(const XLOPER* oper) const
{
    const CRXlOper other(oper, false);
    const bool equal = *this == other;
    if (XlExcel12Mode())
        return equal;
    const_cast<CRXlOper&>(other).Reset();
    return equal;
}

bool CRXlOper::operator==(int value) const
{
    double d = 0;
    // The number is truncated before comparing, so a held 2.7 equals 2 here, while the overload
    // for double compares exactly.
    return VRNO_CONST_ACTIVE({ return ReadNumber(v, d); }) && int(d) == value;
}

bool CRXlOper::operator==(double value) const
{
    double d = 0;
    return VRNO_CONST_ACTIVE({ return ReadNumber(v, d); }) && d == value;
}

// Numbers, integers, booleans and error codes compare by being nonzero, so a held 5 equals true.
// Other types depend on x::ToBool, and a value it cannot read equals neither true nor false.
bool CRXlOper::operator==(bool value) const
{
    return VRNO_CONST_ACTIVE({
        double d = 0;
        bool b = false;
        if (XlTypeOf(v) == xltypeNum || XlTypeOf(v) == xltypeInt || XlTypeOf(v) == xltypeBool || XlTypeOf(v) == xltypeErr)
            return ReadNumber(v, d) && (d != 0) == value;
        return x::ToBool(&v, b) && b == value;
    });
}

bool CRXlOper::operator==(const char* text) const
{
    return text && VRNO_CONST_ACTIVE({ return x::EqualsText(&v, text); });
}

bool CRXlOper::operator==(const XCHAR* text) const
{
    return text && VRNO_CONST_ACTIVE({ return x::EqualsWide(&v, text); });
}

bool CRXlOper::operator!=(int value) const
{
    double d = 0;
    return VRNO_CONST_ACTIVE({ return ReadNumber(v, d); }) && std::uint16_t(int(d)) != std::uint16_t(value);
}

DWORD CRXlOper::GetType() const { return VRNO_CONST_ACTIVE({ return DWORD(v.xltype); }); }

// Tests whether any of the mask's type bits is present.
bool CRXlOper::IsType(DWORD mask) const { return !IsBigData() && (GetType() & mask) != 0; }

bool CRXlOper::IsBigData() const { return (GetType() & ~kFlags) == kBigData; }

// Code 0 acts as a wildcard and matches any error. xlerrNull is also 0, so it cannot be asked for
// alone this way.
bool CRXlOper::IsError(int code) const
{
    int c = 0;
    return GetError(c) && (code == 0 || c == code);
}

bool CRXlOper::IsTrue() const
{
    return VRNO_CONST_ACTIVE({ return XlTypeOf(v) == xltypeBool && v.val.xbool != 0; });
}

bool CRXlOper::IsFalse() const
{
    return VRNO_CONST_ACTIVE({ return XlTypeOf(v) == xltypeBool && v.val.xbool == 0; });
}

bool CRXlOper::GetError(int& code) const
{
    code = 0;
    return VRNO_CONST_ACTIVE({
        if (XlTypeOf(v) != xltypeErr)
            return false;
        code = int(v.val.err);
        return true;
    });
}

// Truncates toward zero, so -2.7 gives -2. A value that cannot be read gives 0, the same as a real
// zero.
int CRXlOper::ToInt() const
{
    double d = 0;
    return VRNO_CONST_ACTIVE({ return ReadNumber(v, d); }) ? int(d) : 0;
}

double CRXlOper::ToDouble() const
{
    double d = 0;
    return VRNO_CONST_ACTIVE({ return ReadNumber(v, d); }) ? d : 0.0;
}

bool CRXlOper::ToBool() const { return *this == true; }

char* CRXlOper::ToText() const
{
    return VRNO_CONST_ACTIVE({
        char* t = nullptr;
        return x::ToText(&v, t) ? t : nullptr;
    });
}

XCHAR* CRXlOper::ToWideText() const
{
    return VRNO_CONST_ACTIVE({
        XCHAR* t = nullptr;
        return x::ToWide(&v, t) ? t : nullptr;
    });
}

// Hands out a shallow copy: out shares its payload with this object, which still owns it. It stays
// valid only until this value is changed, freed or destroyed.
void CRXlOper::GetXlOper12(XLOPER12& out)
{
    if (!XlExcel12Mode()) {
        RXlHalf<XLOPER12> other(*this);
        // Released through the half instead of FreeXlOper12, because that would also zero m_count
        // while the active array is still there. An earlier conversion is dropped here, so
        // repeated calls do not leak.
        other.Release();
        other.Own(x::Convert(&m_x12, &m_x));
    }
    out = m_x12;
}

void CRXlOper::GetXlOper(XLOPER& out)
{
    if (XlExcel12Mode()) {
        RXlHalf<XLOPER> other(*this);
        other.Release();
        other.Own(x::Convert(&m_x, &m_x12));
    }
    out = m_x;
}

bool CRXlOper::CopyToVariant(VARIANT& out) const
{
    return VRNO_CONST_ACTIVE({ return x::ToVariant(&v, &out, true); });
}

// Consumes the value: it is freed even when the copy to the VARIANT fails.
bool CRXlOper::ToVariant(VARIANT& out)
{
    const bool ok = CopyToVariant(out);
    Free();
    return ok;
}

// Returns a malloc block that the caller must release with free, in the array's row-by-row order.
// Null means there were no elements or no memory.
double* CRXlOper::ToDoubleArray() const
{
    if (m_count <= 0)
        return nullptr;
    auto* out = static_cast<double*>(std::malloc(size_t(m_count) * sizeof(double)));
    for (int i = 0; out && i < m_count; ++i)
        if (!GetElemDouble(i, out[i]))
            out[i] = 0;
    return out;
}

// Counts the characters of the decoded text instead of reading the stored length.
int CRXlOper::TextLength() const
{
    return VRNO_CONST_ACTIVE({
        if (XlTypeOf(v) != xltypeStr || !v.val.str)
            return 0;
        return TextOf(v).size() ? int(TextOf(v).size()) : 0;
    });
}

int CRXlOper::FirstChar() const { return CharAt(1); }

// Positions start at 1, which matches the storage, where slot 0 holds the length. For "AB",
// position 1 gives 65 and 2 gives 66, while 0 and 3 give 0. Narrow characters pass through
// unsigned char so that codes above 127 do not come out negative.
int CRXlOper::CharAt(int position) const
{
    return VRNO_CONST_ACTIVE({
        if (XlTypeOf(v) != xltypeStr || !v.val.str)
            return 0;
        const QString t = TextOf(v);
        if (position < 1 || position > t.size())
            return 0;
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(v)>>, XLOPER>)
            return int(static_cast<unsigned char>(v.val.str[position]));
        else
            return int(v.val.str[position]);
    });
}

namespace {

// The text of a value of another type, through xlCoerce (the temporary freed).
template <class Oper>
bool CoercedText(const Oper& v, QString& text)
{
    if (XlTypeOf(v) == xltypeStr) {
        text = TextOf(v);
        return true;
    }
    Oper temp{};
    if (!HostCoerce(v, temp, xltypeStr) || XlTypeOf(temp) != xltypeStr) {
        if (XlTypeOf(temp) != xltypeNil)
            HostFree(temp);
        return false;
    }
    // The QString takes its own copy of the characters, so the host's temporary can be released
    // right after.
    text = TextOf(temp);
    HostFree(temp);
    return true;
}

}  // namespace

// The type of the left side decides the meaning: text is joined, integers and numbers are added,
// and other types stay as they are.
CRXlOper& CRXlOper::operator+=(const CRXlOper& other)
{
    OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        const Oper& add = other.Active<Oper>();
        switch (XlTypeOf(h.v)) {
        case xltypeStr: {
            QString tail;
            if (!CoercedText(add, tail))
                return;
            // Both parts are already in separate strings before Release, so appending a value to
            // itself works.
            const QString joined = TextOf(h.v) + tail;
            h.Release();
            SetQText(h.v, joined);
            h.Own(XlTypeOf(h.v) == xltypeStr);
            return;
        }
        // An integer is first widened to a number so that fractions survive: 3 plus a held 0.5
        // gives 3.5.
        case xltypeInt: x::SetDouble(&h.v, double(h.v.val.w)); [[fallthrough]];
        case xltypeNum: {
            double d = 0;
            if (XlTypeOf(add) == xltypeInt)
                d = add.val.w;
            else if (!x::ToDouble(&add, d))
                return;
            h.v.val.num += d;
            return;
        }
        default: return;
        }
    });
    return *this;
}

// Unlike the overload for another value, an integer stays an integer here and the addend is
// truncated: 3 += 0.9 leaves 3.
CRXlOper& CRXlOper::operator+=(double value)
{
    OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        switch (XlTypeOf(h.v)) {
        case xltypeNum: h.v.val.num += value; return;
        case xltypeInt: h.v.val.w = decltype(h.v.val.w)(h.v.val.w + int(value)); return;
        case xltypeRef:
        case xltypeSRef: {
            // For a reference the sum goes to the worksheet: the cell is read, the value added,
            // and xlSet writes it back. The object itself keeps the reference. xlSet works only
            // while a command is running, not from a worksheet function.
            Oper cell{};
            if (!HostCoerce(h.v, cell, xltypeNum))
                return;
            double d = XlTypeOf(cell) == xltypeNum ? cell.val.num : 0;
            HostFree(cell);
            Oper sum{};
            x::SetDouble(&sum, d + value);
            Oper* args[] = {&h.v, &sum};
            x::Call(xlSet, nullptr, 2, args);
            return;
        }
        default: return;
        }
    });
    return *this;
}

// The result is stored as a floating-point number whatever the type was before. A value that
// cannot be read counts as 0.
double CRXlOper::operator*=(double factor)
{
    const double product = ToDouble() * factor;
    operator=(product);
    return product;
}

namespace {

template <class Oper>
bool AppendText(RXlHalf<Oper> h, const QString& text)
{
    if (text.isEmpty())
        return false;
    // Any other type is first replaced by its text from the host, which this half then owns
    // through the excel flag. That change stays even if the append itself is refused afterwards.
    if (XlTypeOf(h.v) != xltypeStr) {
        Oper temp{};
        if (!HostCoerce(h.v, temp, xltypeStr) || XlTypeOf(temp) != xltypeStr) {
            if (XlTypeOf(temp) != xltypeNil)
                HostFree(temp);
            return false;
        }
        h.Release();
        h.v = temp;
        h.Host();
    }
    const QString old = TextOf(h.v);
    if (old.size() >= Limits<Oper>::kText)
        return false;
    const QString joined = old + text;
    // The new text is built before the old one is released, so a failed allocation leaves the
    // existing text in place.
    Oper made{};
    SetQText(made, joined);
    if (XlTypeOf(made) != xltypeStr)
        return false;
    h.Release();
    h.v = made;
    h.Own(true);
    return true;
}

}  // namespace

bool CRXlOper::Append(const char* text)
{
    return text && OnActive(*this, [&](auto h) { return AppendText(h, QString::fromLatin1(text)); });
}

bool CRXlOper::Append(const XCHAR* text)
{
    return text && OnActive(*this, [&](auto h) { return AppendText(h, QString::fromUtf16(text)); });
}

bool CRXlOper::AppendAsText(const CRXlOper& other)
{
    // Turning this value into text first makes the += below join instead of add: a held 1 with 2
    // appended gives "12", not 3.
    if (!CoerceToText())
        return false;
    *this += other;
    return true;
}

// A c of 0 removes whatever character comes first; any other c removes it only on a match. The
// text is rebuilt because the characters after the length slot would all have to move.
bool CRXlOper::TrimFirst(int c)
{
    return OnActive(*this, [&](auto h) {
        if (XlTypeOf(h.v) != xltypeStr || !h.v.val.str)
            return false;
        const QString t = TextOf(h.v);
        if (t.isEmpty() || (c != 0 && t.at(0).unicode() != c))
            return false;
        const QString rest = t.mid(1);
        h.Release();
        SetQText(h.v, rest);
        h.Own(XlTypeOf(h.v) == xltypeStr);
        return true;
    });
}

bool CRXlOper::TrimLast(int c)
{
    return OnActive(*this, [&](auto h) {
        if (XlTypeOf(h.v) != xltypeStr || !h.v.val.str)
            return false;
        const QString t = TextOf(h.v);
        if (t.isEmpty())
            return false;
        // Slot 0 holds the length, so lowering it by one drops the last character in place without
        // a new allocation. For "abc" it goes from 3 to 2.
        if (c == 0 || t.back().unicode() == c) {
            if constexpr (std::is_same_v<decltype(h.v.val.str), char*>)
                h.v.val.str[0] = char(static_cast<unsigned char>(h.v.val.str[0]) - 1);
            else
                h.v.val.str[0] = XCHAR(h.v.val.str[0] - 1);
        }
        return true;
    });
}

bool CRXlOper::TrimQuotes()
{
    const bool first = TrimFirst('"');
    const bool last = TrimLast('"');
    return first || last;
}

bool CRXlOper::CoerceToText()
{
    return OnActive(*this, [&](auto h) {
        if (XlTypeOf(h.v) == xltypeStr)
            return true;
        QString text;
        if (!CoercedText(h.v, text))
            return false;
        h.Release();
        SetQText(h.v, text);
        h.Own(XlTypeOf(h.v) == xltypeStr);
        return true;
    });
}

namespace {

// Dereferences references only; other types are refused and left alone. The old reference is
// released after the coercion because the host still reads from it during the call, and a failure
// leaves it in place.
template <class Oper>
bool CoerceRef(RXlHalf<Oper> h, int mask)
{
    if (XlTypeOf(h.v) != xltypeRef && XlTypeOf(h.v) != xltypeSRef)
        return false;
    Oper out{};
    if (!HostCoerce(h.v, out, mask))
        return false;
    h.Release();
    h.v = out;
    h.Host();
    return true;
}

}  // namespace

// The count has to be refreshed because a reference, which has no elements, may just have become
// an array.
bool CRXlOper::CoerceToArray()
{
    const bool ok = OnActive(*this, [&](auto h) { return CoerceRef(h, xltypeMulti); });
    UpdateCount();
    return ok;
}

bool CRXlOper::CoerceToScalar() { return OnActive(*this, [&](auto h) { return CoerceRef(h, 23); }); }

bool CRXlOper::Coerce()
{
    const bool ok = OnActive(*this, [&](auto h) { return CoerceRef(h, 0); });
    UpdateCount();
    return ok;
}

// A reference of type xltypeSRef names no sheet; the host adds the sheet id when it coerces it to
// xltypeRef. One that already has a sheet is accepted unchanged.
bool CRXlOper::ToRef()
{
    return OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        if (XlTypeOf(h.v) == xltypeRef)
            return true;
        if (XlTypeOf(h.v) != xltypeSRef)
            return false;
        Oper out{};
        if (!HostCoerce(h.v, out, xltypeRef))
            return false;
        if (XlTypeOf(out) != xltypeRef) {
            HostFree(out);
            return false;
        }
        h.Release();
        h.v = out;
        h.Host();
        return true;
    });
}

// Ends up holding the content of the calling cells, not their reference. A call that does not come
// from a cell range gives false and leaves the value nil.
bool CRXlOper::GetCaller()
{
    Free();
    return OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        Oper caller{};
        XlSetNil(caller);
        if (x::Call(xlfCaller, &caller, 0, nullptr) != xlretSuccess)
            return false;
        // xlfCaller may answer with something other than a range, and that answer can own host
        // memory, so it is freed before giving up.
        if (XlTypeOf(caller) != xltypeRef && XlTypeOf(caller) != xltypeSRef) {
            HostFree(caller);
            return false;
        }
        Oper out{};
        // The caller reference is needed only for this step and is released whether or not the
        // coercion works.
        const bool ok = HostCoerce(caller, out, 0);
        HostFree(caller);
        if (!ok)
            return false;
        h.v = out;
        h.Host();
        return true;
    });
}

bool CRXlOper::SetRef(int firstRow, int lastRow, int firstCol, int lastCol)
{
    Free();
    if (firstRow > lastRow || firstCol > lastCol || !IsValidCell(firstRow, firstCol) || !IsValidCell(lastRow, lastCol))
        return false;
    // No ownership is recorded: a sheetless reference is stored inside the value and has nothing
    // to free.
    return OnActive(*this, [&](auto h) { return x::SetSRef(&h.v, firstRow, lastRow, firstCol, lastCol); });
}

bool CRXlOper::SetError(int code)
{
    Free();
    OnActive(*this, [&](auto h) { x::SetError(&h.v, code); });
    // The error is stored in any case; the result only tells whether XlIsErrorCode accepts the
    // code.
    return XlIsErrorCode(code);
}

bool CRXlOper::SetType(DWORD type)
{
    Free();
    return OnActive(*this, [&](auto h) { return x::SetType(&h.v, type); });
}

// Existing content is dropped first, even when the new size is then refused. Nothing is carried
// over from an old array.
bool CRXlOper::SetArraySize(int rows, int columns)
{
    Free();
    const bool ok = OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        if (rows <= 0 || columns <= 0 || rows > Limits<Oper>::kSizeRows || columns > Limits<Oper>::kSizeCols)
            return false;
        if (!XlNewArray(h.v, rows, columns))
            return false;
        h.Own(true);
        return true;
    });
    UpdateCount();
    return ok;
}

bool CRXlOper::Transpose()
{
    return OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        if (m_count == 0 || XlTypeOf(h.v) != xltypeMulti || int(h.v.val.array.rows) > Limits<Oper>::kTransposeRows)
            return false;
        const int rows = h.v.val.array.rows;
        const int cols = h.v.val.array.columns;
        // The elements are moved as plain structures, so text pointers change place without being
        // copied or freed and ownership stays with the array. The product of rows and columns is
        // the same afterwards, so m_count stays right.
        std::vector<Oper> moved(static_cast<size_t>(m_count));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                moved[size_t(c) * rows + r] = h.v.val.array.lparray[size_t(r) * cols + c];
        std::copy(moved.begin(), moved.end(), h.v.val.array.lparray);
        h.v.val.array.rows = decltype(h.v.val.array.rows)(cols);
        h.v.val.array.columns = decltype(h.v.val.array.columns)(rows);
        return true;
    });
}

// Both halves are released, because GetXlOper or GetXlOper12 may have filled the inactive one as
// well.
void CRXlOper::Free()
{
    FreeXlOper();
    FreeXlOper12();
}

void CRXlOper::FreeXlOper12()
{
    RXlHalf<XLOPER12>(*this).Release();
    m_count = 0;
}

void CRXlOper::FreeXlOper()
{
    RXlHalf<XLOPER>(*this).Release();
    m_count = 0;
}

// Forgets both payloads without freeing them. Use it only for borrowed content or after ownership
// has passed on, as in ReturnToExcel; on a value that still owns memory it would leak.
void CRXlOper::Reset()
{
    XlSetNil(m_x);
    XlSetNil(m_x12);
    m_xDll = m_xExcel = m_x12Dll = m_x12Excel = false;
    m_count = 0;
}

bool CRXlOper::GetArraySize(int& rows, int& columns) const
{
    rows = columns = 0;
    // A nonzero count implies that the active half is an array, so the array fields can be read
    // below without a type test.
    if (m_count == 0)
        return false;
    return VRNO_CONST_ACTIVE({
        rows = v.val.array.rows;
        columns = v.val.array.columns;
        return true;
    });
}

// The result reports whether this is an array at all, so it can be true with a count of 0 if the
// array has no storage.
bool CRXlOper::GetElemCount(int& count) const
{
    count = m_count;
    return (GetType() & ~kFlags) == xltypeMulti;
}

bool CRXlOper::ElemIndex(int row, int column, int& index) const
{
    int rows = 0, cols = 0;
    if (!GetArraySize(rows, cols) || row < 0 || column < 0 || row >= rows || column >= cols)
        return false;
    // Zero-based and stored row by row: in a 2 by 3 array, row 1, column 2 is index 2 + 1 * 3 = 5.
    index = column + row * cols;
    return true;
}

// The pointer is untyped because its form depends on the mode; cast it to the form that is active
// now. It points into the array itself and is void once the value is freed or replaced.
void* CRXlOper::GetElemPtr(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return XlExcel12Mode() ? static_cast<void*>(&m_x12.val.array.lparray[index])
                           : static_cast<void*>(&m_x.val.array.lparray[index]);
}

// The body is pasted once for each form with e as the element, and it must return on every path.
// Without a return, the XLOPER12 branch would run on into the code that reads the same pointer as
// an XLOPER. A bad index gives false before the body runs.
#define VRNO_ELEM(index, body)                                                                            \
    [&]() -> bool {                                                                                       \
        const void* p = GetElemPtr(index);                                                                \
        if (!p)                                                                                           \
            return false;                                                                                 \
        if (XlExcel12Mode()) {                                                                            \
            const XLOPER12& e = *static_cast<const XLOPER12*>(p);                                         \
            body                                                                                          \
        }                                                                                                 \
        const XLOPER& e = *static_cast<const XLOPER*>(p);                                                 \
        body                                                                                              \
    }()

bool CRXlOper::GetElemError(int index, int& code) const
{
    code = 0;
    return VRNO_ELEM(index, {
        if (XlTypeOf(e) != xltypeErr)
            return false;
        code = e.val.err;
        return true;
    });
}

bool CRXlOper::GetElemInt(int index, int& value) const
{
    value = 0;
    return VRNO_ELEM(index, { return x::ToInt(&e, value); });
}

bool CRXlOper::GetElemDouble(int index, double& value) const
{
    value = 0;
    return VRNO_ELEM(index, {
        if (XlTypeOf(e) == xltypeInt) {
            value = e.val.w;
            return true;
        }
        return x::ToDouble(&e, value);
    });
}

bool CRXlOper::GetElemText(int index, char*& text) const
{
    text = nullptr;
    return VRNO_ELEM(index, { return x::ToText(&e, text); });
}

bool CRXlOper::GetElemWide(int index, XCHAR*& text) const
{
    text = nullptr;
    return VRNO_ELEM(index, { return x::ToWide(&e, text); });
}

bool CRXlOper::GetElemVariant(int index, VARIANT& v) const
{
    // The old content is cleared first, even for a bad index, so v must be an initialized VARIANT
    // when it is passed in.
    VariantClear(&v);
    return VRNO_ELEM(index, { return x::ToVariant(&e, &v, false); });
}

bool CRXlOper::GetElem(int index, CRXlOper& value) const
{
    // Assigning from the element's address picks the operator for raw operands, which makes a deep
    // copy, so the result does not depend on this array.
    return VRNO_ELEM(index, {
        value = &e;
        return true;
    });
}

bool CRXlOper::GetElemBool(int index, bool& value) const
{
    value = false;
    return VRNO_ELEM(index, { return x::ToBool(&e, value); });
}

// Gives the raw xltype including any flag bits, and 0, which is no valid type, for a bad index.
DWORD CRXlOper::GetElemType(int index) const
{
    DWORD type = 0;
    VRNO_ELEM(index, {
        type = e.xltype;
        return true;
    });
    return type;
}

bool CRXlOper::ElemEquals(int index, const CRXlOper& value) const
{
    return VRNO_ELEM(index, {
        using Oper = std::remove_cv_t<std::remove_reference_t<decltype(e)>>;
        return x::Equals(&e, &value.Active<Oper>());
    });
}

bool CRXlOper::ElemEquals(int index, const char* text) const
{
    return text && VRNO_ELEM(index, { return x::EqualsText(&e, text); });
}

namespace {

// The element of an own array, its old own payload released, for a new value.
template <class Oper>
Oper* OwnElem(RXlHalf<Oper> h, int index, int count)
{
    // Only arrays allocated by this module may be changed; borrowed and host-owned ones are
    // refused, which makes every SetElem overload return false on them.
    if (!h.dll || XlTypeOf(h.v) != xltypeMulti || index < 0 || index >= count)
        return nullptr;
    Oper* e = &h.v.val.array.lparray[index];
    // Text is the only element payload released here, so the setters must not store anything else
    // that owns memory. That is why they turn away arrays and references with a sheet.
    if (XlTypeOf(*e) == xltypeStr)
        x::FreeOwn(e);
    XlSetNil(*e);
    return e;
}

}  // namespace

bool CRXlOper::SetElem(int index, const CRXlOper& value)
{
    return OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        Oper* e = OwnElem(h, index, m_count);
        if (!e)
            return false;
        const Oper& from = value.Active<Oper>();
        const Oper* src = &from;
        // An array given as the value contributes its first element; an empty one leaves the
        // element nil.
        if (XlTypeOf(from) == xltypeMulti)
            src = ArrayCount(from) > 0 ? &from.val.array.lparray[0] : nullptr;
        // The slot is already nil at this point, so a type that cannot be stored or a failed copy
        // leaves nil, and the call still reports true because the index was good.
        if (src && XlTypeOf(*src) != xltypeMulti && XlTypeOf(*src) != xltypeRef && !x::Copy(e, src))
            XlSetNil(*e);
        return true;
    });
}

bool CRXlOper::SetElem(int index, const VARIANT& v)
{
    return OnActive(*this, [&](auto h) {
        using Oper = std::remove_reference_t<decltype(h.v)>;
        Oper* e = OwnElem(h, index, m_count);
        if (!e)
            return false;
        // The x::FromVariant wrapper passes true as its last argument, while an element needs
        // false, so the form-specific functions are called directly.
        if constexpr (std::is_same_v<Oper, XLOPER>) {
            if (!XlOperFromVariant(e, &v, false))
                XlSetNil(*e);
        } else if (!XlOper12FromVariant(e, &v, false)) {
            XlSetNil(*e);
        }
        return true;
    });
}

bool CRXlOper::SetElem(int index, RXlErr error)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        // The setter returns nothing; the comma expression turns a completed call into true, and a
        // null slot skips it. The other overloads use the same pattern.
        return e && (x::SetError(e, error.code), true);
    });
}

bool CRXlOper::SetElem(int index, int value)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && (x::SetInt(e, value), true);
    });
}

bool CRXlOper::SetElem(int index, double value)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && (x::SetDouble(e, value), true);
    });
}

bool CRXlOper::SetElem(int index, const char* text)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && (x::SetText(e, text), true);
    });
}

bool CRXlOper::SetElem(int index, const XCHAR* text)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && (x::SetWide(e, text), true);
    });
}

bool CRXlOper::SetElem(int index, bool value)
{
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && (x::SetBool(e, value), true);
    });
}

bool CRXlOper::SetElem(int index, const XLOPER12* oper)
{
    // The operand is borrowed if it is in the active form and converted otherwise. SetElem copies
    // what it stores, so the element does not depend on this temporary.
    const CRXlOper value(oper, false);
    const bool ok = SetElem(index, value);
    // Only the borrowed case is reset. In the other mode the temporary owns its conversion and the
    // destructor must free it.
    if (XlExcel12Mode())
        const_cast<CRXlOper&>(value).Reset();
    return ok;
}

bool CRXlOper::SetElem(int index, const XLOPER* oper)
{
    const CRXlOper value(oper, false);
    const bool ok = SetElem(index, value);
    if (!XlExcel12Mode())
        const_cast<CRXlOper&>(value).Reset();
    return ok;
}

bool CRXlOper::SetElemType(int index, DWORD type)
{
    // Arrays, references and the free bits are refused, since OwnElem would not release such
    // payloads later.
    static constexpr DWORD kAllowed = xltypeNum | xltypeStr | xltypeBool | xltypeErr | xltypeMissing | xltypeNil | xltypeInt;
    if ((type & ~kAllowed) != 0 || type == 0)
        return false;
    return OnActive(*this, [&](auto h) {
        auto* e = OwnElem(h, index, m_count);
        return e && x::SetType(e, type);
    });
}

namespace {

// Only the first area counts, so a reference with several areas is described by that one alone.
// Null stands for no reference.
template <class Oper>
const typename std::conditional_t<std::is_same_v<Oper, XLOPER>, XLREF, XLREF12>* FirstArea(const Oper& v)
{
    if (XlTypeOf(v) == xltypeSRef)
        return &v.val.sref.ref;
    if (XlTypeOf(v) == xltypeRef && v.val.mref.lpmref && v.val.mref.lpmref->count > 0)
        return &v.val.mref.lpmref->reftbl[0];
    return nullptr;
}

}  // namespace

// The host counts from zero, while this and the next three return one-based positions, which
// leaves 0 free to mean "not a reference".
int CRXlOper::FirstRow() const
{
    return VRNO_CONST_ACTIVE({
        const auto* a = FirstArea(v);
        return a ? int(a->rwFirst) + 1 : 0;
    });
}

int CRXlOper::LastRow() const
{
    return VRNO_CONST_ACTIVE({
        const auto* a = FirstArea(v);
        return a ? int(a->rwLast) + 1 : 0;
    });
}

int CRXlOper::FirstCol() const
{
    return VRNO_CONST_ACTIVE({
        const auto* a = FirstArea(v);
        return a ? int(a->colFirst) + 1 : 0;
    });
}

int CRXlOper::LastCol() const
{
    return VRNO_CONST_ACTIVE({
        const auto* a = FirstArea(v);
        return a ? int(a->colLast) + 1 : 0;
    });
}

bool CRXlOper::GetRefSize(int& rows, int& columns) const
{
    rows = columns = 0;
    if (!FirstRow())
        return false;
    // Both ends are included: stored rows 4 to 6 read as 5 and 7, and 7 - 5 + 1 gives 3 rows.
    rows = LastRow() - FirstRow() + 1;
    columns = LastCol() - FirstCol() + 1;
    return true;
}

// Arrays and references may be mixed: a 2 by 3 array has the same size as a 2 by 3 range. Values
// with no size never match, except an object with itself.
bool CRXlOper::SameSize(const CRXlOper& other) const
{
    if (this == &other)
        return true;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    const bool a = GetArraySize(r1, c1) || GetRefSize(r1, c1);
    const bool b = other.GetArraySize(r2, c2) || other.GetRefSize(r2, c2);
    return a && b && r1 == r2 && c1 == c2;
}

// Positions are zero-based, so in the XLOPER form the last valid row is 65535 and the last column
// 255.
bool CRXlOper::IsValidCell(int row, int column)
{
    if (XlExcel12Mode())
        return row >= 0 && column >= 0 && row < Limits<XLOPER12>::kSheetRows && column < Limits<XLOPER12>::kSheetCols;
    return row >= 0 && column >= 0 && row < Limits<XLOPER>::kSheetRows && column < Limits<XLOPER>::kSheetCols;
}

bool CRXlOper::IsOnActiveSheet() const
{
    // Works on a copy, because ToRef replaces the reference and this method must leave the object
    // as it is.
    CRXlOper ref(*this);
    if (!(ref.GetType() & (xltypeRef | xltypeSRef)) || !ref.ToRef())
        return false;
    CRXlOper active;
    // Called without arguments, xlSheetId gives the id of the active sheet.
    if (active.Excel(xlSheetId) != xlretSuccess || !(active.GetType() & xltypeRef))
        return false;
    return XlExcel12Mode() ? ref.m_x12.val.mref.idSheet == active.m_x12.val.mref.idSheet
                           : ref.m_x.val.mref.idSheet == active.m_x.val.mref.idSheet;
}

namespace {

// The call with the arguments in the active form; temporaries converted from the other form.
template <class Oper, class Arg>
int CallWith(RXlHalf<Oper> h, int xlfn, int count, const Arg* const* args, int& countOut)
{
    // The -1 here and below means the host was never called; this value and its count are then
    // unchanged. Other results are the host's own return codes.
    if (xlfn < 0 || count < 0 || count > Limits<Oper>::kArgs)
        return -1;
    std::vector<Oper*> pointers;
    // Each temporary has its own heap block, so the addresses already in pointers stay valid when
    // this vector grows. The unique_ptr frees only the structure; its payload needs the explicit
    // x::FreeOwn.
    std::vector<std::unique_ptr<Oper>> temps;
    for (int i = 0; i < count; ++i) {
        const Arg* a = args[i];
        if constexpr (std::is_same_v<Arg, CRXlOper>) {
            pointers.push_back(a ? const_cast<Oper*>(&a->template Active<Oper>()) : nullptr);
        } else if constexpr (std::is_same_v<Arg, Oper>) {
            pointers.push_back(const_cast<Oper*>(a));
        } else {
            auto t = std::make_unique<Oper>();
            if (!a || !x::Convert(t.get(), a)) {
                for (auto& done : temps)
                    x::FreeOwn(done.get());
                return -1;
            }
            pointers.push_back(t.get());
            temps.push_back(std::move(t));
        }
    }
    // The result goes to a local first because this object may itself be one of the arguments. Its
    // old content can be released only after the call has read it.
    Oper result{};
    XlSetNil(result);
    const int rc = x::Call(xlfn, &result, count, pointers.data());
    for (auto& t : temps)
        x::FreeOwn(t.get());
    h.Release();
    // After a failed call the value is nil instead of keeping what it held before.
    if (rc == xlretSuccess) {
        h.v = result;
        h.Host();
    }
    countOut = ArrayCount(h.v);
    return rc;
}

}  // namespace

int CRXlOper::Excel(int xlfn, int count, CRXlOper* const* args)
{
    // A null first argument means "no arguments", and so does a null array below. Later null
    // entries are passed to the host as null pointers when the arguments are CRXlOper objects or
    // already in the active form.
    if (count > 0 && args && !args[0])
        count = 0;
    return OnActive(*this, [&](auto h) { return CallWith(h, xlfn, args ? count : 0, args, m_count); });
}

int CRXlOper::Excel(int xlfn, int count, XLOPER12* const* args)
{
    if (count > 0 && args && !args[0])
        count = 0;
    return OnActive(*this, [&](auto h) { return CallWith(h, xlfn, args ? count : 0, args, m_count); });
}

int CRXlOper::Excel(int xlfn, int count, XLOPER* const* args)
{
    if (count > 0 && args && !args[0])
        count = 0;
    return OnActive(*this, [&](auto h) { return CallWith(h, xlfn, args ? count : 0, args, m_count); });
}

// Shows a copy converted to text, so the object keeps its own type. Types outside 1 to 3 become 2.
// True needs both a successful call and a boolean TRUE from the host.
bool CRXlOper::Alert(int type)
{
    CRXlOper text(*this);
    if (!text.CoerceToText())
        return false;
    CRXlOper kind(type >= 1 && type <= 3 ? type : 2);
    CRXlOper* args[] = {&text, &kind};
    CRXlOper answer;
    return answer.Excel(xlcAlert, 2, args) == xlretSuccess && answer.IsTrue();
}

namespace {

// Copies the half into the return block and marks who frees the payload; false when the
// deep copy of a borrowed payload fails.
template <class Oper>
bool HandOver(RXlHalf<Oper> h, Oper& block)
{
    // The payload is shared at this point, not copied. Plain values and big data need no free mark
    // and are finished here.
    block = h.v;
    if (!XlTypeHoldsMemory(XlTypeOf(block)) || XlTypeOf(block) == kBigData)
        return true;
    // xlbitXLFree asks the host to free its own memory once it has read the result; xlbitDLLFree,
    // set further down, makes it call back into this module to do so.
    if (h.excel) {
        block.xltype |= xlbitXLFree;
        return true;
    }
    // A borrowed payload may vanish before the host reads it, so the block gets a deep copy that
    // can be marked like owned memory.
    if (!h.dll) {
        Oper copy{};
        if (!x::Copy(&copy, &h.v))
            return false;
        block = copy;
    }
    block.xltype |= xlbitDLLFree;
    if (XlTypeOf(block) == xltypeMulti)
        for (int i = 0; i < ArrayCount(block); ++i)
            if (XlTypeOf(block.val.array.lparray[i]) == xltypeStr)
                block.val.array.lparray[i].xltype |= xlbitDLLFree;
    return true;
}

}  // namespace

// Ends the value's life as owner: the payload moves to the thread's return block and the object is
// left nil. The pointer must reach the host before this thread returns another XLOPER12 value
// through the same block.
XLOPER12* CRXlOper::ReturnToExcel12()
{
    XLOPER12* block = XlReturnBlock12();
    if (!block)
        return nullptr;
    // When XLOPER is active the result is converted first, and the original half is freed because
    // only the converted one is handed over.
    if (!XlExcel12Mode()) {
        RXlHalf<XLOPER12> wide(*this);
        wide.Release();
        wide.Own(x::Convert(&m_x12, &m_x));
        FreeXlOper();
    }
    if (!HandOver(RXlHalf<XLOPER12>(*this), *block)) {
        // HandOver fails only for a borrowed payload, so forgetting it here without freeing loses
        // no memory.
        Reset();
        return nullptr;
    }
    // Reset and not Free: the block now refers to the payload, and freeing it here would leave the
    // host with dangling pointers.
    Reset();
    return block;
}

XLOPER* CRXlOper::ReturnToExcel()
{
    XLOPER* block = XlReturnBlock();
    if (!block)
        return nullptr;
    // The same path for the older form: an active XLOPER12 value is narrowed first and its own
    // half freed before the handover.
    if (XlExcel12Mode()) {
        RXlHalf<XLOPER> narrow(*this);
        narrow.Release();
        narrow.Own(x::Convert(&m_x, &m_x12));
        FreeXlOper12();
    }
    if (!HandOver(RXlHalf<XLOPER>(*this), *block)) {
        Reset();
        return nullptr;
    }
    Reset();
    return block;
}
