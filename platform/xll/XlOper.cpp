// Plain functions on XLOPER and XLOPER12 values, written once for both forms.
#include "platform/xll/XlOper.h"

#include "platform/xll/XlCall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// These bits say who must release a value's memory and are no part of its type. Copy clears them
// because a copy belongs to its caller.
constexpr DWORD kFlags = xlbitXLFree | xlbitDLLFree;
// Big data is marked by the string and integer bits together, so it has to be matched as a whole.
// Testing the string bit alone would take its contents for a text pointer.
constexpr DWORD kBigData = xltypeStr | xltypeInt;

// Binds the templates below to one form: its character and reference types, its array limits, its
// host entry and its string helpers. The primary template has no body, so a type without a
// specialisation fails to compile.
template <class Oper>
struct Form;

template <>
struct Form<XLOPER> {
    using Char = char;
    using Ref = XLREF;
    using MRef = XLMREF;
    static constexpr int kMaxRows = 65534;  // rows of a new array: below 65535
    static constexpr int kMaxCols = 255;
    static int Call(int xlfn, XLOPER* result, int count, XLOPER** opers) { return XlCallExcel4v(xlfn, result, count, opers); }
    static Char* Dup(const Char* s) { return XlStrDup(s); }
    static Char* FromText(const char* t) { return XlStrFromText(t); }
    static Char* FromWide(const XCHAR* t) { return XlStrFromWide(t); }
    static Char* FromBstr(BSTR t) { return XlStrFromBstr(t); }
    static BSTR ToBstr(const Char* s) { return BstrFromXlStr(s); }
    // The length byte is read as unsigned. Where plain char is signed, a stored length of 200
    // would otherwise come out as -56 and then as a huge size_t.
    static size_t Len(const Char* s) { return static_cast<unsigned char>(s[0]); }
};

template <>
struct Form<XLOPER12> {
    using Char = XCHAR;
    using Ref = XLREF12;
    using MRef = XLMREF12;
    static constexpr int kMaxRows = 1048575;
    static constexpr int kMaxCols = 16383;
    static int Call(int xlfn, XLOPER12* result, int count, XLOPER12** opers)
    {
        return XlCallExcel12v(xlfn, result, count, opers);
    }
    static Char* Dup(const Char* s) { return XlStr12Dup(s); }
    static Char* FromText(const char* t) { return XlStr12FromText(t); }
    static Char* FromWide(const XCHAR* t) { return XlStr12FromWide(t); }
    static Char* FromBstr(BSTR t) { return XlStr12FromBstr(t); }
    static BSTR ToBstr(const Char* s) { return BstrFromXlStr12(s); }
    // The length word is read as signed and a negative one counts as empty: 0xFFFF reads as -1 and
    // gives 0.
    static size_t Len(const Char* s) { return std::max<int>(0, static_cast<std::int16_t>(s[0])); }
};

// The struct already has room for one area, so only count - 1 more are added: three areas take
// sizeof(MRef) + 2 * sizeof(Ref). The block is zeroed and must be released with free, as Free
// does. Null is returned when memory runs out.
template <class Oper>
typename Form<Oper>::MRef* NewMRef(int count)
{
    using MRef = typename Form<Oper>::MRef;
    using Ref = typename Form<Oper>::Ref;
    const size_t size = sizeof(MRef) + size_t(std::max(0, count - 1)) * sizeof(Ref);
    auto* m = static_cast<MRef*>(std::calloc(1, size));
    if (m)
        m->count = WORD(count);
    return m;
}

// Releases what the value owns and leaves it nil, so that a second call finds nothing to release.
// It is meant for memory allocated on this side. A value that the host filled in, such as the
// result of Coerce, goes back through xlFree instead. The ownership bits are not consulted.
template <class Oper>
void Free(Oper* oper)
{
    if (!oper)
        return;
    switch (XlTypeOf(*oper)) {
    case xltypeStr: std::free(oper->val.str); break;
    case xltypeRef: std::free(oper->val.mref.lpmref); break;
    case xltypeMulti:
        if (Oper* elems = oper->val.array.lparray) {
            const long n = long(oper->val.array.rows) * long(oper->val.array.columns);
            // Only strings are released inside an array, because Copy, Narrow and Widen turn
            // nested arrays and references into nil. An array filled by hand must keep to the same
            // rule.
            for (long i = 0; i < n; ++i)
                if (XlTypeOf(elems[i]) == xltypeStr)
                    std::free(elems[i].val.str);
            std::free(elems);
        }
        break;
    // Numbers, single-area references and big data end up here: nothing of theirs is released.
    default: break;
    }
    XlSetNil(*oper);
}

// A code that XlIsErrorCode does not know gives nil instead of an error value.
template <class Oper>
void SetError(Oper* oper, int code)
{
    if (!XlIsErrorCode(code)) {
        XlSetNil(*oper);
        return;
    }
    *oper = Oper{};
    oper->xltype = xltypeErr;
    oper->val.err = code;
}

// Leaves a zeroed value of the given type, so strings, references and arrays start with null
// pointers for the caller to fill. A combination of types is refused, big data excepted, and so is
// a type that carries ownership bits. The value then has type 0.
template <class Oper>
bool SetType(Oper* oper, DWORD type)
{
    static constexpr DWORD kAllowed[] = {xltypeNum, xltypeStr,     xltypeBool, xltypeRef,  xltypeErr, xltypeMulti,
                                         xltypeMissing, xltypeNil, xltypeSRef, xltypeInt, kBigData};
    *oper = Oper{};
    if (std::find(std::begin(kAllowed), std::end(kAllowed), type) == std::end(kAllowed)) {
        oper->xltype = 0;
        return false;
    }
    oper->xltype = decltype(oper->xltype)(type);
    return true;
}

// A size out of range is refused before the value is touched, so its old content survives. In the
// old form 65534 rows by 255 columns is the largest array accepted.
template <class Oper>
bool SetArray(Oper* oper, int rows, int columns)
{
    if (rows <= 0 || columns <= 0 || rows > Form<Oper>::kMaxRows || columns > Form<Oper>::kMaxCols)
        return false;
    return XlNewArray(*oper, rows, columns);
}

// The casts take each field's own width from the reference type, since the two forms store rows
// and columns in integers of different sizes. First and last are both inclusive.
template <class Oper>
void SetArea(typename Form<Oper>::Ref& ref, int firstRow, int lastRow, int firstCol, int lastCol)
{
    using Ref = typename Form<Oper>::Ref;
    ref.rwFirst = decltype(Ref::rwFirst)(firstRow);
    ref.rwLast = decltype(Ref::rwLast)(lastRow);
    ref.colFirst = decltype(Ref::colFirst)(firstCol);
    ref.colLast = decltype(Ref::colLast)(lastCol);
}

// The bounds are checked first, so a reversed area leaves the value unchanged, while a failed
// allocation leaves it nil. A single cell has equal first and last bounds. The new value owns its
// block and is released through Free.
template <class Oper>
bool SetRef(Oper* oper, IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (lastRow < firstRow || lastCol < firstCol)
        return false;
    auto* m = NewMRef<Oper>(1);
    *oper = Oper{};
    if (!m) {
        oper->xltype = xltypeNil;
        return false;
    }
    SetArea<Oper>(m->reftbl[0], firstRow, lastRow, firstCol, lastCol);
    oper->xltype = xltypeRef;
    oper->val.mref.lpmref = m;
    oper->val.mref.idSheet = sheet;
    return true;
}

// Takes the same bounds as SetRef, but the area lies inside the value itself. It therefore carries
// no sheet id and has nothing to release.
template <class Oper>
bool SetSRef(Oper* oper, int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (lastRow < firstRow || lastCol < firstCol)
        return false;
    *oper = Oper{};
    oper->xltype = xltypeSRef;
    oper->val.sref.count = 1;
    SetArea<Oper>(oper->val.sref.ref, firstRow, lastRow, firstCol, lastCol);
    return true;
}

// A null pointer counts as empty too. A string of length zero does not, since its type is still
// string.
template <class Oper>
bool IsEmpty(const Oper* oper)
{
    return !oper || XlTypeOf(*oper) == xltypeMissing || XlTypeOf(*oper) == xltypeNil;
}

// Asks the host to convert a value to one of the types in typeMask, which may combine several. On
// success the result belongs to the host and must be returned with xlFree, never passed to Free.
// Once past the null check, a failure leaves the result nil with nothing to release.
template <class Oper>
bool Coerce(const Oper* oper, Oper* result, int typeMask)
{
    if (!oper || !result)
        return false;
    Oper type{};
    type.xltype = xltypeInt;
    type.val.w = decltype(type.val.w)(typeMask);
    // The const_cast is there only because the host's argument list takes non-const pointers.
    Oper* args[] = {const_cast<Oper*>(oper), &type};
    XlSetNil(*result);
    if (Form<Oper>::Call(xlCoerce, result, 2, args) != xlretSuccess)
        return false;
    // A success code alone is not enough. A result whose type lies outside the mask is handed back
    // to the host and reported as a failure.
    if ((XlTypeOf(*result) & DWORD(typeMask)) != 0)
        return true;
    Oper* freeArgs[] = {result};
    Form<Oper>::Call(xlFree, nullptr, 1, freeArgs);
    XlSetNil(*result);
    return false;
}

// The value read through a coercion to one type when it is not of that type already.
template <class Oper, class Read>
bool ReadCoerced(const Oper* oper, DWORD type, Read read)
{
    // Missing and nil values fail here without a call to the host, so an omitted argument is not
    // mistaken for zero, false or empty text.
    if (IsEmpty(oper))
        return false;
    if (XlTypeOf(*oper) == type)
        return read(*oper);
    Oper temp{};
    if (!Coerce(oper, &temp, int(type)))
        return false;
    // The reader has to copy what it needs, because the temporary's memory is the host's and is
    // gone after the xlFree below.
    const bool ok = read(temp);
    Oper* freeArgs[] = {&temp};
    Form<Oper>::Call(xlFree, nullptr, 1, freeArgs);
    return ok;
}

template <class Oper>
bool ToBool(const Oper* oper, bool& flag)
{
    // Set before reading, so that a failed read leaves false rather than the caller's old value.
    flag = false;
    return ReadCoerced(oper, xltypeBool, [&](const Oper& v) {
        flag = v.val.xbool != 0;
        return true;
    });
}

template <class Oper>
bool ToDouble(const Oper* oper, double& number)
{
    number = 0;
    return ReadCoerced(oper, xltypeNum, [&](const Oper& v) {
        number = v.val.num;
        return true;
    });
}

// An error value yields its code and counts as a success, so the result alone does not tell error
// 7 from the integer 7. Callers that care must check the type first. Other types go through the
// integer coercion.
template <class Oper>
bool ToInt(const Oper* oper, int& value)
{
    value = 0;
    if (oper && XlTypeOf(*oper) == xltypeErr) {
        value = int(oper->val.err);
        return true;
    }
    return ReadCoerced(oper, xltypeInt, [&](const Oper& v) {
        value = int(v.val.w);
        return true;
    });
}

// The characters start at index 1, after the length. The stored length bounds the text, not a
// terminator, so embedded zeros are kept. A null string pointer gives a null QString.
template <class Oper>
QString TextOf(const Oper& v)
{
    if (!v.val.str)
        return QString();
    if constexpr (std::is_same_v<Oper, XLOPER>)
        return QString::fromLatin1(v.val.str + 1, qsizetype(Form<Oper>::Len(v.val.str)));
    else
        return QString::fromUtf16(v.val.str + 1, qsizetype(Form<Oper>::Len(v.val.str)));
}

template <class Oper>
bool ReadText(const Oper* oper, QString& text)
{
    text.clear();
    return ReadCoerced(oper, xltypeStr, [&](const Oper& v) {
        text = TextOf(v);
        return true;
    });
}

// The caller owns the block and releases it with free. The extra byte copies the terminator that
// QByteArray keeps behind its data. Characters outside Latin-1 are lost in the conversion.
char* NewText(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    auto* out = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (out)
        std::memcpy(out, bytes.constData(), size_t(bytes.size()) + 1);
    return out;
}

// The size is counted in UTF-16 units: "abc" takes (3 + 1) * 2 = 8 bytes, the last two being the
// terminator. The caller releases the block with free.
XCHAR* NewWide(const QString& text)
{
    auto* out = static_cast<XCHAR*>(std::malloc((size_t(text.size()) + 1) * sizeof(XCHAR)));
    if (out)
        std::memcpy(out, text.utf16(), (size_t(text.size()) + 1) * sizeof(XCHAR));
    return out;
}

// Reads the dimensions from the value itself, without a call to the host. A scalar has no size
// here and gives false with 0 by 0. A reference with several areas is measured by its first one
// only.
template <class Oper>
bool GetSize(const Oper* oper, int& rows, int& columns)
{
    rows = columns = 0;
    if (!oper)
        return false;
    const typename Form<Oper>::Ref* ref = nullptr;
    switch (XlTypeOf(*oper)) {
    case xltypeMulti:
        rows = oper->val.array.rows;
        columns = oper->val.array.columns;
        return true;
    case xltypeSRef: ref = &oper->val.sref.ref; break;
    case xltypeRef:
        if (oper->val.mref.lpmref && oper->val.mref.lpmref->count > 0)
            ref = &oper->val.mref.lpmref->reftbl[0];
        break;
    default: break;
    }
    if (!ref)
        return false;
    // The bounds are inclusive, hence the + 1: rows 2 to 4 give 4 - 2 + 1 = 3.
    rows = int(ref->rwLast) - int(ref->rwFirst) + 1;
    columns = int(ref->colLast) - int(ref->colFirst) + 1;
    return true;
}

// Returns one malloc block, filled row by row, which the caller releases with free. Element (r, c)
// lies at r * columns + c. A value that is not an array is first coerced to one. Null comes back
// with a size of 0 by 0 when the coercion fails, the array is empty or memory runs out.
template <class Oper>
double* ToDoubleArray(const Oper* oper, double fallback, int& rows, int& columns)
{
    rows = columns = 0;
    if (!oper)
        return nullptr;
    Oper array{};
    const bool own = XlTypeOf(*oper) != xltypeMulti;
    if (own && !Coerce(oper, &array, xltypeMulti))
        return nullptr;
    const Oper& a = own ? array : *oper;
    const long n = long(a.val.array.rows) * long(a.val.array.columns);
    auto* out = n > 0 ? static_cast<double*>(std::malloc(size_t(n) * sizeof(double))) : nullptr;
    if (out) {
        rows = a.val.array.rows;
        columns = a.val.array.columns;
        for (long i = 0; i < n; ++i) {
            double d = fallback;
            if (!ToDouble(&a.val.array.lparray[i], d))
                d = fallback;
            out[i] = d;
        }
    }
    // Only an array obtained through Coerce belongs to the host. An array passed in directly stays
    // with its owner.
    if (own) {
        Oper* freeArgs[] = {&array};
        Form<Oper>::Call(xlFree, nullptr, 1, freeArgs);
    }
    return out;
}

template <class Ref>
bool SameArea(const Ref& a, const Ref& b)
{
    return a.rwFirst == b.rwFirst && a.rwLast == b.rwLast && a.colFirst == b.colFirst && a.colLast == b.colLast;
}

// Compares contents rather than pointers: strings by length and characters, references by sheet
// and by each area in order, arrays element by element through recursion. Types must match, so the
// number 1 and the integer 1 are different. A null argument equals nothing, not even another null.
template <class Oper>
bool Equals(const Oper* a, const Oper* b)
{
    if (!a || !b || a->xltype != b->xltype)
        return false;
    switch (XlTypeOf(*a)) {
    case xltypeNum: return a->val.num == b->val.num;
    case xltypeStr: {
        // A null string pointer equals only another null one, not a string of length zero.
        if (!a->val.str || !b->val.str)
            return a->val.str == b->val.str;
        const size_t n = Form<Oper>::Len(a->val.str);
        return n == Form<Oper>::Len(b->val.str) &&
               std::equal(a->val.str + 1, a->val.str + 1 + n, b->val.str + 1);
    }
    case xltypeBool: return a->val.xbool == b->val.xbool;
    case xltypeErr: return a->val.err == b->val.err;
    case xltypeInt: return a->val.w == b->val.w;
    case xltypeRef: {
        const auto* ma = a->val.mref.lpmref;
        const auto* mb = b->val.mref.lpmref;
        // If the counts differ the pointers differ too, so the return gives false. It gives true
        // only for two null blocks on the same sheet.
        if (a->val.mref.idSheet != b->val.mref.idSheet || !ma || !mb || ma->count != mb->count)
            return ma == mb && a->val.mref.idSheet == b->val.mref.idSheet;
        for (int i = 0; i < ma->count; ++i)
            if (!SameArea(ma->reftbl[i], mb->reftbl[i]))
                return false;
        return true;
    }
    case xltypeSRef: return SameArea(a->val.sref.ref, b->val.sref.ref);
    case xltypeMulti: {
        if (a->val.array.rows != b->val.array.rows || a->val.array.columns != b->val.array.columns)
            return false;
        for (long i = long(a->val.array.rows) * a->val.array.columns - 1; i >= 0; --i)
            if (!Equals(&a->val.array.lparray[i], &b->val.array.lparray[i]))
                return false;
        return true;
    }
    case xltypeMissing:
    case xltypeNil: return true;
    default: return false;
    }
}

// Nothing is coerced, so the number 5 does not match the text "5". The comparison is
// case-sensitive.
template <class Oper>
bool EqualsText(const Oper* oper, const QString& text)
{
    return oper && XlTypeOf(*oper) == xltypeStr && oper->val.str && TextOf(*oper) == text;
}

// Makes a deep copy to be released with Free. The target is overwritten without being released, so
// anything it owns must be freed beforehand. Null arguments and copying a value onto itself are
// refused with the target unchanged. A failed allocation leaves the target nil.
template <class Oper>
bool Copy(Oper* target, const Oper* source)
{
    if (!target || !source || target == source)
        return false;
    *target = *source;
    // The copied memory is allocated here, so the source's marks about who frees it must not
    // travel along.
    target->xltype &= decltype(target->xltype)(~kFlags);
    // Big data is copied as it stands: both values refer to the same contents, which Free does not
    // release.
    if (XlTypeOf(*source) == kBigData)
        return true;
    switch (XlTypeOf(*target)) {
    case xltypeNum:
    case xltypeBool:
    case xltypeErr:
    case xltypeInt:
    case xltypeMissing:
    case xltypeNil:
    case xltypeSRef: return true;
    case xltypeStr:
        // The struct assignment left the source's own pointer in the target. It has to be replaced
        // by a duplicate, or both values would release the same string. A null string stays null.
        if (source->val.str && !(target->val.str = Form<Oper>::Dup(source->val.str))) {
            XlSetNil(*target);
            return false;
        }
        return true;
    case xltypeRef: {
        const auto* from = source->val.mref.lpmref;
        if (!from)
            return true;
        auto* m = NewMRef<Oper>(from->count);
        if (!m) {
            XlSetNil(*target);
            return false;
        }
        // The areas hold plain coordinates, so copying them is enough. Only the block around them
        // needs to be separate.
        std::copy(from->reftbl, from->reftbl + from->count, m->reftbl);
        target->val.mref.lpmref = m;
        return true;
    }
    case xltypeMulti: {
        const long n = long(source->val.array.rows) * source->val.array.columns;
        auto* elems = n > 0 ? static_cast<Oper*>(std::calloc(size_t(n), sizeof(Oper))) : nullptr;
        if (n > 0 && !elems) {
            XlSetNil(*target);
            return false;
        }
        // The block is attached before it is filled, because the failure path below reaches the
        // elements through the target when it calls Free.
        target->val.array.lparray = elems;
        for (long i = 0; i < n; ++i) {
            Oper& e = elems[i];
            e = source->val.array.lparray[i];
            e.xltype &= decltype(e.xltype)(~kFlags);
            if (XlTypeOf(e) == xltypeStr && e.val.str) {
                if (!(e.val.str = Form<Oper>::Dup(e.val.str))) {
                    // The later elements are still zeroed from calloc. They and the failed one are
                    // made nil, so that Free releases just the strings duplicated so far and then
                    // the block.
                    for (long j = i + 1; j < n; ++j)
                        XlSetNil(elems[j]);
                    XlSetNil(e);
                    Free(target);
                    return false;
                }
            } else if (XlTypeOf(e) == xltypeRef || XlTypeOf(e) == xltypeMulti) {
                // At this point the element still holds the source's pointer. Making it nil keeps
                // the copy from referring to memory that it does not own.
                XlSetNil(e);
            }
        }
        return true;
    }
    default: XlSetNil(*target); return false;
    }
}

// One element or scalar of the other form; arrays are handled by the caller.
bool Narrow(XLOPER* t, const XLOPER12* s);
bool Widen(XLOPER12* t, const XLOPER* s);

// Fits an area into the old grid of 65536 rows by 256 columns. An area that starts outside is
// refused, while one that only runs past the edge is cut: rows 10 to 1048575 become 10 to 65535,
// but a first row of 65536 fails.
bool NarrowArea(XLREF& to, const XLREF12& from)
{
    if (from.rwFirst < 0 || from.rwFirst >= 65536 || from.colFirst < 0 || from.colFirst >= 256)
        return false;
    to.rwFirst = WORD(from.rwFirst);
    to.rwLast = WORD(std::min(from.rwLast, 65535));
    to.colFirst = BYTE(from.colFirst);
    to.colLast = BYTE(std::min(from.colLast, 255));
    return true;
}

// Converts to the old form with memory of its own, to be released through XlOperFree. The target
// is overwritten, not released. Failure means that an area starts outside the old grid or that
// memory ran out, and leaves the target nil. A string for which the helper returns null becomes
// nil but still counts as converted.
bool Narrow(XLOPER* t, const XLOPER12* s)
{
    *t = XLOPER{};
    const DWORD type = XlTypeOf(*s);
    t->xltype = WORD(type);
    switch (type) {
    case xltypeNum: t->val.num = s->val.num; return true;
    case xltypeStr:
        t->val.str = XlStrFromXlStr12(s->val.str);
        if (!t->val.str)
            t->xltype = xltypeNil;
        return true;
    case xltypeBool: t->val.xbool = WORD(s->val.xbool); return true;
    case xltypeErr: t->val.err = WORD(s->val.err); return true;
    case xltypeInt: t->val.w = short(s->val.w); return true;
    case xltypeRef: {
        const XLMREF12* from = s->val.mref.lpmref;
        t->val.mref.idSheet = s->val.mref.idSheet;
        if (!from)
            return true;
        XLMREF* m = NewMRef<XLOPER>(from->count);
        bool ok = m != nullptr;
        for (int i = 0; ok && i < from->count; ++i)
            ok = NarrowArea(m->reftbl[i], from->reftbl[i]);
        // One area that does not fit drops the whole reference rather than a part of it. The block
        // may be null here, which free accepts.
        if (!ok) {
            std::free(m);
            XlSetNil(*t);
            return false;
        }
        t->val.mref.lpmref = m;
        return true;
    }
    case xltypeSRef:
        t->val.sref.count = 1;
        if (!NarrowArea(t->val.sref.ref, s->val.sref.ref)) {
            XlSetNil(*t);
            return false;
        }
        return true;
    case xltypeMulti: {
        // An array that is too large is cut, not refused: rows and columns past these limits are
        // dropped from the end.
        const int rows = std::min(s->val.array.rows, 65535);
        const int cols = std::min(s->val.array.columns, 256);
        const long n = long(rows) * cols;
        auto* elems = n > 0 ? static_cast<XLOPER*>(std::calloc(size_t(n), sizeof(XLOPER))) : nullptr;
        if (n > 0 && !elems) {
            XlSetNil(*t);
            return false;
        }
        t->val.array.lparray = elems;
        t->val.array.rows = WORD(rows);
        t->val.array.columns = WORD(cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                XLOPER& e = elems[long(r) * cols + c];
                // The source is indexed by its own column count and the target by the cut one.
                // With 300 source columns, element (1, 0) is read from index 300 and stored at
                // index 256. Using one stride for both would shift each row after the first.
                const XLOPER12& from = s->val.array.lparray[long(r) * s->val.array.columns + c];
                // Nested arrays and references stay out of a converted element.
                if (XlTypeOf(from) == xltypeMulti || XlTypeOf(from) == xltypeRef || !Narrow(&e, &from))
                    XlSetNil(e);
            }
        return true;
    }
    default: return true;
    }
}

// Coordinates of the old grid always fit the new one, so unlike NarrowArea this has no way to
// fail.
void WidenArea(XLREF12& to, const XLREF& from)
{
    to.rwFirst = from.rwFirst;
    to.rwLast = from.rwLast;
    to.colFirst = from.colFirst;
    to.colLast = from.colLast;
}

// The counterpart of Narrow, but nothing has to be cut, so only a failed allocation makes it
// return false. The new value has its own memory and is released through XlOper12Free.
bool Widen(XLOPER12* t, const XLOPER* s)
{
    *t = XLOPER12{};
    const DWORD type = XlTypeOf(*s);
    t->xltype = type;
    switch (type) {
    case xltypeNum: t->val.num = s->val.num; return true;
    case xltypeStr:
        t->val.str = XlStr12FromXlStr(s->val.str);
        if (!t->val.str)
            t->xltype = xltypeNil;
        return true;
    case xltypeBool: t->val.xbool = BOOL(s->val.xbool); return true;
    case xltypeErr: t->val.err = int(s->val.err); return true;
    case xltypeInt: t->val.w = s->val.w; return true;
    case xltypeRef: {
        const XLMREF* from = s->val.mref.lpmref;
        t->val.mref.idSheet = s->val.mref.idSheet;
        if (!from)
            return true;
        XLMREF12* m = NewMRef<XLOPER12>(from->count);
        if (!m) {
            XlSetNil(*t);
            return false;
        }
        for (int i = 0; i < from->count; ++i)
            WidenArea(m->reftbl[i], from->reftbl[i]);
        t->val.mref.lpmref = m;
        return true;
    }
    case xltypeSRef:
        t->val.sref.count = 1;
        WidenArea(t->val.sref.ref, s->val.sref.ref);
        return true;
    case xltypeMulti: {
        const long n = long(s->val.array.rows) * s->val.array.columns;
        auto* elems = n > 0 ? static_cast<XLOPER12*>(std::calloc(size_t(n), sizeof(XLOPER12))) : nullptr;
        if (n > 0 && !elems) {
            XlSetNil(*t);
            return false;
        }
        t->val.array.lparray = elems;
        t->val.array.rows = s->val.array.rows;
        t->val.array.columns = s->val.array.columns;
        // Both arrays have the same column count here, so a single running index serves for source
        // and target.
        for (long i = 0; i < n; ++i) {
            const XLOPER& from = s->val.array.lparray[i];
            // An element that cannot be carried over becomes nil without failing the array as a
            // whole.
            if (XlTypeOf(from) == xltypeMulti || XlTypeOf(from) == xltypeRef || !Widen(&elems[i], &from))
                XlSetNil(elems[i]);
        }
        return true;
    }
    default: return true;
    }
}

// A scalar VARIANT (no array, no reference) into a value.
template <class Oper>
bool FromScalarVariant(Oper* t, VARTYPE vt, const VARIANT& v)
{
    *t = Oper{};
    // Types outside this list, VT_I4 among them, give nil and false.
    switch (vt) {
    case VT_I2: t->xltype = xltypeInt; t->val.w = v.iVal; return true;
    case VT_R8: t->xltype = xltypeNum; t->val.num = v.dblVal; return true;
    // Currency is stored as a whole number of ten-thousandths: 12345 becomes 1.2345.
    case VT_CY: t->xltype = xltypeNum; t->val.num = double(v.cyVal.int64) / 10000.0; return true;
    case VT_BSTR:
        t->val.str = Form<Oper>::FromBstr(v.bstrVal);
        // When the helper returns no string the value is nil, and the conversion still counts as
        // done.
        t->xltype = t->val.str ? xltypeStr : xltypeNil;
        return true;
    // The host's error code sits in the low word, raised by 2000: 0x800A07D7 has the low word
    // 0x07D7, which is 2007, and so gives error 7.
    case VT_ERROR: t->xltype = xltypeErr; t->val.err = decltype(t->val.err)(WORD(v.scode) - 2000); return true;
    case VT_BOOL:
        // VARIANT_TRUE is -1 where the host's TRUE is 1.
        t->xltype = xltypeBool;
        t->val.xbool = v.boolVal != VARIANT_FALSE ? 1 : 0;
        return true;
    default: XlSetNil(*t); return false;
    }
}

// Takes arrays of one or two dimensions, and one dimension becomes a single column. The target is
// made nil first, so an array refused by the checks leaves it nil. Elements that cannot be
// converted become nil while the array still succeeds, so true does not mean that each element was
// carried over.
template <class Oper>
bool FromSafeArray(Oper* t, const VARIANT* v)
{
    XlSetNil(*t);
    if (!v || !(v->vt & VT_ARRAY) || (v->vt & VT_BYREF) || !v->parray)
        return false;
    SAFEARRAY* a = v->parray;
    const UINT dims = SafeArrayGetDim(a);
    if (dims < 1 || dims > 2)
        return false;
    std::int32_t lo[2] = {0, 0};
    std::int32_t hi[2] = {0, 0};
    // The bound functions number dimensions from 1, hence d + 1.
    for (UINT d = 0; d < dims; ++d)
        if (FAILED(SafeArrayGetLBound(a, d + 1, &lo[d])) || FAILED(SafeArrayGetUBound(a, d + 1, &hi[d])))
            return false;
    // Sizes beyond the form's limits are refused rather than wrapped.
    const std::int64_t rows = std::int64_t(hi[0]) - lo[0] + 1;
    // Bounds are inclusive and may start anywhere: 1 to 3 gives 3 - 1 + 1 = 3. The arithmetic is
    // 64-bit because extreme bounds would overflow 32 bits. A missing second dimension counts as
    // one column.
    const std::int64_t cols = dims == 2 ? std::int64_t(hi[1]) - lo[1] + 1 : 1;
    if (rows <= 0 || cols <= 0 || rows > Form<Oper>::kMaxRows || cols > Form<Oper>::kMaxCols)
        return false;
    if (!SetArray(t, int(rows), int(cols)))
        return false;
    const VARTYPE elemType = v->vt & VARTYPE(~VT_ARRAY);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Oper& e = t->val.array.lparray[long(r) * cols + c];
            // Shifts the zero-based position to the array's own lower bounds: with bounds 1 to 3,
            // r = 0 asks for index 1. For one dimension the second index is not used.
            const std::int32_t at[2] = {lo[0] + r, lo[1] + c};
            VARIANT elem;
            VariantInit(&elem);
            bool ok = false;
            // An array of strings hands out a bare BSTR, not a VARIANT. The type is therefore set
            // by hand, which also lets VariantClear release the string.
            if (a->vt == VT_BSTR) {
                elem.vt = VT_BSTR;
                ok = SUCCEEDED(SafeArrayGetElement(a, at, &elem.bstrVal)) && FromScalarVariant(&e, VT_BSTR, elem);
            } else if (SUCCEEDED(SafeArrayGetElement(a, at, &elem))) {
                if (elemType == VT_VARIANT)
                    ok = !(elem.vt & (VT_ARRAY | VT_BYREF)) && FromScalarVariant(&e, elem.vt, elem);
                else
                    ok = elem.vt == elemType && FromScalarVariant(&e, elemType, elem);
            }
            // The fetched element is a copy and has to be released in each round, whether or not
            // it was converted.
            VariantClear(&elem);
            if (!ok)
                XlSetNil(e);
        }
    return true;
}

// Array input is accepted only when the caller asks for it through arrays. By-reference variants
// are refused, because the readers look only at the value held in the VARIANT itself. A refused
// variant leaves the target nil.
template <class Oper>
bool FromVariant(Oper* t, const VARIANT* v, bool arrays)
{
    XlSetNil(*t);
    if (!v || (v->vt & VT_BYREF) || (v->vt & 0x1000 /* VT_VECTOR */))
        return false;
    if (v->vt & VT_ARRAY)
        return arrays && FromSafeArray(t, v);
    return FromScalarVariant(t, v->vt, *v);
}

// The VARIANT is initialised, not cleared, so the caller must release its earlier content first
// and clear the result later. Whenever this returns false for a non-null v, v is left empty.
// Missing values, nil and references have no counterpart here and end that way.
template <class Oper>
bool ToVariant(const Oper* oper, VARIANT* v, bool arrays)
{
    if (!v)
        return false;
    VariantInit(v);
    if (!oper)
        return false;
    switch (XlTypeOf(*oper)) {
    case xltypeNum: v->vt = VT_R8; v->dblVal = oper->val.num; return true;
    case xltypeStr: v->vt = VT_BSTR; v->bstrVal = Form<Oper>::ToBstr(oper->val.str); return true;
    case xltypeBool: v->vt = VT_BOOL; v->boolVal = oper->val.xbool ? VARIANT_TRUE : VARIANT_FALSE; return true;
    // The constant ends in 0x07D0, which is 2000, so error 7 becomes 0x800A07D7. FromScalarVariant
    // takes the 2000 off again.
    case xltypeErr: v->vt = VT_ERROR; v->scode = SCODE(0x800A07D0u + DWORD(oper->val.err)); return true;
    case xltypeInt: v->vt = VT_I2; v->iVal = std::int16_t(oper->val.w); return true;
    case xltypeMulti: {
        if (!arrays)
            return false;
        const SAFEARRAYBOUND bounds[2] = {{ULONG(oper->val.array.rows), 0}, {ULONG(oper->val.array.columns), 0}};
        SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, 2, bounds);
        if (!a)
            return false;
        for (int r = 0; r < oper->val.array.rows; ++r)
            for (int c = 0; c < oper->val.array.columns; ++c) {
                VARIANT elem;
                // Passing false for arrays stops the recursion after one level. Nested arrays, nil
                // and other elements without a counterpart are not stored and leave their slots
                // empty.
                if (ToVariant(&oper->val.array.lparray[long(r) * oper->val.array.columns + c], &elem, false)) {
                    const std::int32_t at[2] = {r, c};
                    SafeArrayPutElement(a, at, &elem);
                }
                // SafeArrayPutElement stores its own copy, so the local one, including its string,
                // is released here.
                VariantClear(&elem);
            }
        v->vt = VT_ARRAY | VT_VARIANT;
        v->parray = a;
        return true;
    }
    default: return false;
    }
}

// The value part starts zeroed, so a pointer member is null until the caller sets it.
template <class Oper>
Oper Make(DWORD type)
{
    Oper oper{};
    oper.xltype = decltype(oper.xltype)(type);
    return oper;
}

}  // namespace

// The list is closed: SetError turns any other code into nil.
bool XlIsErrorCode(int code)
{
    switch (code) {
    case xlerrNull:
    case xlerrDiv0:
    case xlerrValue:
    case xlerrRef:
    case xlerrName:
    case xlerrNum:
    case xlerrNA: return true;
    default: return false;
    }
}

// Tests bits rather than equality, so ownership bits do no harm. Big data also answers true
// because it contains the string bit, although Free does not release it.
bool XlTypeHoldsMemory(DWORD type) { return (type & (xltypeStr | xltypeRef | xltypeMulti)) != 0; }

// Like the other setters below, this overwrites the value without releasing it. A value that owns
// memory must go through XlOperFree first.
void XlOperSetBool(XLOPER* oper, bool flag)
{
    *oper = Make<XLOPER>(xltypeBool);
    oper->val.xbool = flag ? 1 : 0;
}
void XlOper12SetBool(XLOPER12* oper, bool flag)
{
    *oper = Make<XLOPER12>(xltypeBool);
    oper->val.xbool = flag ? 1 : 0;
}
void XlOperSetDouble(XLOPER* oper, double number) { *oper = XlMakeNum(number); }
void XlOper12SetDouble(XLOPER12* oper, double number) { *oper = XlMakeNum12(number); }
void XlOperSetInt(XLOPER* oper, int value)
{
    *oper = Make<XLOPER>(xltypeInt);
    // The old form keeps integers in a short, so values should lie between -32768 and 32767.
    oper->val.w = short(value);
}
void XlOper12SetInt(XLOPER12* oper, int value) { *oper = XlMakeInt12(value); }
void XlOperSetError(XLOPER* oper, int code) { SetError(oper, code); }
void XlOper12SetError(XLOPER12* oper, int code) { SetError(oper, code); }
void XlOperSetText(XLOPER* oper, const char* text)
{
    *oper = Make<XLOPER>(xltypeStr);
    // Without a string the type changes to nil, so that no reader meets a string value with a null
    // pointer. The other text setters do the same.
    if (!(oper->val.str = XlStrFromText(text)))
        oper->xltype = xltypeNil;
}
void XlOper12SetText(XLOPER12* oper, const char* text)
{
    *oper = Make<XLOPER12>(xltypeStr);
    if (!(oper->val.str = XlStr12FromText(text)))
        oper->xltype = xltypeNil;
}
void XlOperSetWide(XLOPER* oper, const XCHAR* text)
{
    *oper = Make<XLOPER>(xltypeStr);
    if (!(oper->val.str = XlStrFromWide(text)))
        oper->xltype = xltypeNil;
}
void XlOper12SetWide(XLOPER12* oper, const XCHAR* text)
{
    *oper = Make<XLOPER12>(xltypeStr);
    if (!(oper->val.str = XlStr12FromWide(text)))
        oper->xltype = xltypeNil;
}
bool XlOperSetType(XLOPER* oper, DWORD type) { return SetType(oper, type); }
bool XlOper12SetType(XLOPER12* oper, DWORD type) { return SetType(oper, type); }
bool XlOperSetArray(XLOPER* oper, int rows, int columns) { return SetArray(oper, rows, columns); }
bool XlOper12SetArray(XLOPER12* oper, int rows, int columns) { return SetArray(oper, rows, columns); }
bool XlOperSetRef(XLOPER* oper, IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol)
{
    return SetRef(oper, sheet, firstRow, lastRow, firstCol, lastCol);
}
bool XlOper12SetRef(XLOPER12* oper, IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol)
{
    return SetRef(oper, sheet, firstRow, lastRow, firstCol, lastCol);
}
bool XlOperSetSRef(XLOPER* oper, int firstRow, int lastRow, int firstCol, int lastCol)
{
    return SetSRef(oper, firstRow, lastRow, firstCol, lastCol);
}
bool XlOper12SetSRef(XLOPER12* oper, int firstRow, int lastRow, int firstCol, int lastCol)
{
    return SetSRef(oper, firstRow, lastRow, firstCol, lastCol);
}

bool XlOperIsEmpty(const XLOPER* oper) { return IsEmpty(oper); }
bool XlOper12IsEmpty(const XLOPER12* oper) { return IsEmpty(oper); }
// The match is exact, so a mask of several types cannot be used to ask for either of them.
bool XlOperIsType(const XLOPER* oper, DWORD type) { return oper && XlTypeOf(*oper) == type; }
bool XlOper12IsType(const XLOPER12* oper, DWORD type) { return oper && XlTypeOf(*oper) == type; }
bool XlOperCoerce(const XLOPER* oper, XLOPER* result, int typeMask) { return Coerce(oper, result, typeMask); }
bool XlOper12Coerce(const XLOPER12* oper, XLOPER12* result, int typeMask) { return Coerce(oper, result, typeMask); }
bool XlOperToBool(const XLOPER* oper, bool& flag) { return ToBool(oper, flag); }
bool XlOper12ToBool(const XLOPER12* oper, bool& flag) { return ToBool(oper, flag); }
bool XlOperToDouble(const XLOPER* oper, double& number) { return ToDouble(oper, number); }
bool XlOper12ToDouble(const XLOPER12* oper, double& number) { return ToDouble(oper, number); }
bool XlOperToInt(const XLOPER* oper, int& value) { return ToInt(oper, value); }
bool XlOper12ToInt(const XLOPER12* oper, int& value) { return ToInt(oper, value); }
// Reads through ToInt, so an error value gives its code. Only the low 16 bits are kept, and a
// failed read leaves 0.
bool XlOperToShort(const XLOPER* oper, short& value)
{
    int v = 0;
    const bool ok = ToInt(oper, v);
    value = short(v);
    return ok;
}
bool XlOper12ToShort(const XLOPER12* oper, short& value)
{
    int v = 0;
    const bool ok = ToInt(oper, v);
    value = short(v);
    return ok;
}

// Coerces other types to text through the host, unlike the QString overload at the end. The text
// is a malloc block that the caller releases with free, and it is null on failure.
bool XlOperToText(const XLOPER* oper, char*& text)
{
    QString t;
    text = ReadText(oper, t) ? NewText(t) : nullptr;
    return text != nullptr;
}
bool XlOper12ToText(const XLOPER12* oper, char*& text)
{
    QString t;
    text = ReadText(oper, t) ? NewText(t) : nullptr;
    return text != nullptr;
}
bool XlOperToWide(const XLOPER* oper, XCHAR*& text)
{
    QString t;
    text = ReadText(oper, t) ? NewWide(t) : nullptr;
    return text != nullptr;
}
bool XlOper12ToWide(const XLOPER12* oper, XCHAR*& text)
{
    QString t;
    text = ReadText(oper, t) ? NewWide(t) : nullptr;
    return text != nullptr;
}
double* XlOperToDoubleArray(const XLOPER* oper, double fallback, int& rows, int& columns)
{
    return ToDoubleArray(oper, fallback, rows, columns);
}
double* XlOper12ToDoubleArray(const XLOPER12* oper, double fallback, int& rows, int& columns)
{
    return ToDoubleArray(oper, fallback, rows, columns);
}
bool XlOperGetSize(const XLOPER* oper, int& rows, int& columns) { return GetSize(oper, rows, columns); }
bool XlOper12GetSize(const XLOPER12* oper, int& rows, int& columns) { return GetSize(oper, rows, columns); }
bool XlOperEqualsText(const XLOPER* oper, const char* text)
{
    return text && EqualsText(oper, QString::fromLatin1(text));
}
bool XlOper12EqualsText(const XLOPER12* oper, const char* text)
{
    return text && EqualsText(oper, QString::fromLatin1(text));
}
// The old form is read as Latin-1, so the given text takes the same path first. Otherwise a
// character that Latin-1 lacks could never match what was stored in its place.
bool XlOperEqualsWide(const XLOPER* oper, const XCHAR* text)
{
    return text && EqualsText(oper, QString::fromLatin1(QString::fromUtf16(text).toLatin1()));
}
// The new form holds UTF-16, so the text is compared without a detour through Latin-1.
bool XlOper12EqualsWide(const XLOPER12* oper, const XCHAR* text) { return text && EqualsText(oper, QString::fromUtf16(text)); }
bool XlOperEquals(const XLOPER* a, const XLOPER* b) { return Equals(a, b); }
bool XlOper12Equals(const XLOPER12* a, const XLOPER12* b) { return Equals(a, b); }

bool XlOperCopy(XLOPER* target, const XLOPER* source) { return Copy(target, source); }
bool XlOper12Copy(XLOPER12* target, const XLOPER12* source) { return Copy(target, source); }
void XlOperFree(XLOPER* oper) { Free(oper); }
void XlOper12Free(XLOPER12* oper) { Free(oper); }

// Narrow and Widen dereference both pointers at once, so null has to be caught here.
bool XlOperFromXlOper12(XLOPER* target, const XLOPER12* source) { return target && source && Narrow(target, source); }
bool XlOper12FromXlOper(XLOPER12* target, const XLOPER* source) { return target && source && Widen(target, source); }
bool XlOperFromVariant(XLOPER* target, const VARIANT* v, bool arrays) { return target && FromVariant(target, v, arrays); }
bool XlOper12FromVariant(XLOPER12* target, const VARIANT* v, bool arrays) { return target && FromVariant(target, v, arrays); }
bool XlOperFromSafeArray(XLOPER* target, const VARIANT* v) { return target && FromSafeArray(target, v); }
bool XlOper12FromSafeArray(XLOPER12* target, const VARIANT* v) { return target && FromSafeArray(target, v); }
// ToVariant handles null pointers itself, and with a null oper it still initialises v.
bool XlOperToVariant(const XLOPER* oper, VARIANT* v, bool arrays) { return ToVariant(oper, v, arrays); }
bool XlOper12ToVariant(const XLOPER12* oper, VARIANT* v, bool arrays) { return ToVariant(oper, v, arrays); }

// Text longer than kXlStrMax is cut. The two extra bytes hold the length in front and a zero
// behind, which the length does not count: "abc" takes 5 bytes, namely 3, a, b, c, 0. The result
// is nil when memory runs out, and otherwise is released through XlOperFree.
XLOPER XlMakeText(const QByteArray& text)
{
    const int n = std::min<int>(int(text.size()), kXlStrMax);
    XLOPER oper = Make<XLOPER>(xltypeStr);
    oper.val.str = static_cast<char*>(std::malloc(size_t(n) + 2));
    if (!oper.val.str)
        return Make<XLOPER>(xltypeNil);
    oper.val.str[0] = char(static_cast<unsigned char>(n));
    std::memcpy(oper.val.str + 1, text.constData(), size_t(n));
    oper.val.str[n + 1] = 0;
    return oper;
}

// The same layout in UTF-16 units: "abc" takes (3 + 2) * 2 = 10 bytes, with the length 3 in the
// first unit. Text beyond kXlStr12Max units is cut.
XLOPER12 XlMakeText12(const QString& text)
{
    const int n = std::min<int>(int(text.size()), kXlStr12Max);
    XLOPER12 oper = Make<XLOPER12>(xltypeStr);
    oper.val.str = static_cast<XCHAR*>(std::malloc((size_t(n) + 2) * sizeof(XCHAR)));
    if (!oper.val.str)
        return Make<XLOPER12>(xltypeNil);
    oper.val.str[0] = XCHAR(n);
    std::memcpy(oper.val.str + 1, text.utf16(), size_t(n) * sizeof(XCHAR));
    oper.val.str[n + 1] = 0;
    return oper;
}

XLOPER XlMakeNum(double value)
{
    XLOPER oper = Make<XLOPER>(xltypeNum);
    oper.val.num = value;
    return oper;
}

XLOPER12 XlMakeNum12(double value)
{
    XLOPER12 oper = Make<XLOPER12>(xltypeNum);
    oper.val.num = value;
    return oper;
}

// The code is stored as given, whereas XlOperSetError turns an unknown one into nil.
XLOPER XlMakeErr(int err)
{
    XLOPER oper = Make<XLOPER>(xltypeErr);
    oper.val.err = WORD(err);
    return oper;
}

XLOPER12 XlMakeErr12(int err)
{
    XLOPER12 oper = Make<XLOPER12>(xltypeErr);
    oper.val.err = err;
    return oper;
}

XLOPER12 XlMakeInt12(int value)
{
    XLOPER12 oper = Make<XLOPER12>(xltypeInt);
    oper.val.w = value;
    return oper;
}

// Marks an omitted argument. IsEmpty treats it like nil, and it owns no memory.
XLOPER12 XlMakeMissing12() { return Make<XLOPER12>(xltypeMissing); }

// Accepts strings only and never calls the host, so a number gives false instead of its text. A
// string of length zero still gives true.
bool XlOperToText(const XLOPER& oper, QString& text)
{
    text.clear();
    if (XlTypeOf(oper) != xltypeStr || !oper.val.str)
        return false;
    text = TextOf(oper);
    return true;
}

// Same rule as for the old form: no coercion, and the text is cleared when the value is not a
// string.
bool XlOper12ToText(const XLOPER12& oper, QString& text)
{
    text.clear();
    if (XlTypeOf(oper) != xltypeStr || !oper.val.str)
        return false;
    text = TextOf(oper);
    return true;
}
