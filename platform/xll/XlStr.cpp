// Counted byte and wide strings of the host's values, BSTR and VARIANT texts, character tools.
#include "platform/xll/XlOper.h"

#include <cstdlib>
#include <cstring>

namespace {

// Builds the counted strings of both value forms, joins and duplicates them, and turns texts into
// BSTRs and VARIANTs. Input is measured and, where the width differs, converted through a
// temporary QString or QByteArray. New counted text then passes through MakeStr or MakeStr12,
// which cut and allocate; joins get there by way of JoinStr or JoinStr12. Counted results are
// malloc'd and belong to the caller, while BSTRs go back through SysFreeString. The only shared
// state is the static VARIANT inside each of the two VariantFrom functions.
size_t WideLen(const XCHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// A counted string of n units (cut at the limit) with one unit after them: the terminating
// zero, unless the text was cut.
char* MakeStr(const char* chars, size_t n)
{
    // Noted before n is lowered: 300 characters give n = 255 and cut = true, and only then is
    // chars[n] a real character to put behind the text.
    const bool cut = n > size_t(kXlStrMax);
    if (cut)
        n = kXlStrMax;
    // An empty text gets no block, so a null result means either nothing to store or no memory.
    if (n == 0)
        return nullptr;
    // Room for the length, the characters and the one unit behind them, which XlStrDup copies too
    // and so has to exist.
    auto* s = static_cast<char*>(std::malloc(n + 2));
    if (!s)
        return nullptr;
    s[0] = char(static_cast<unsigned char>(n));
    std::memcpy(s + 1, chars, n);
    s[n + 1] = cut ? chars[n] : 0;
    return s;
}

XCHAR* MakeStr12(const XCHAR* chars, size_t n)
{
    const bool cut = n > size_t(kXlStr12Max);
    if (cut)
        n = kXlStr12Max;
    if (n == 0)
        return nullptr;
    auto* s = static_cast<XCHAR*>(std::malloc((n + 2) * sizeof(XCHAR)));
    if (!s)
        return nullptr;
    s[0] = XCHAR(n);
    std::memcpy(s + 1, chars, n * sizeof(XCHAR));
    s[n + 1] = cut ? chars[n] : 0;
    return s;
}

QByteArray ToBytes(const XCHAR* chars, size_t n) { return QString::fromUtf16(chars, qsizetype(n)).toLatin1(); }

QString ToWide(const char* chars, size_t n) { return QString::fromLatin1(chars, qsizetype(n)); }

// The cast matters where char is signed: a length byte of 200 would read as -56 and become a huge
// size_t.
size_t StrLen(const char* str) { return static_cast<unsigned char>(str[0]); }

// A wide length that reads as negative counts as full.
size_t Str12Len(const XCHAR* str)
{
    // 0x8001 becomes -32767 here and is reported as 32767, so JoinStr12 refuses such a first
    // string before touching its characters.
    const auto n = static_cast<std::int16_t>(str[0]);
    return n < 0 ? size_t(kXlStr12Max) : size_t(n);
}

// The room left is worked out before joining, so MakeStr has nothing to cut and the result ends in
// a zero. With n1 = 200 and n2 = 100, n2 drops to 55. Two empty parts give null.
char* JoinStr(const char* first, size_t n1, const char* second, size_t n2)
{
    if (n1 >= size_t(kXlStrMax))
        return nullptr;
    n2 = std::min(n2, size_t(kXlStrMax) - n1);
    QByteArray joined(first, qsizetype(n1));
    joined.append(second, qsizetype(n2));
    return MakeStr(joined.constData(), size_t(joined.size()));
}

XCHAR* JoinStr12(const XCHAR* first, size_t n1, const XCHAR* second, size_t n2)
{
    if (n1 >= size_t(kXlStr12Max))
        return nullptr;
    n2 = std::min(n2, size_t(kXlStr12Max) - n1);
    QString joined = QString::fromUtf16(first, qsizetype(n1));
    joined.append(QString::fromUtf16(second, qsizetype(n2)));
    return MakeStr12(reinterpret_cast<const XCHAR*>(joined.utf16()), size_t(joined.size()));
}

// VariantInit resets the type without freeing a BSTR, so a text held from an earlier call must
// have been cleared by its user. A null text arrives here as an empty QString and still yields
// VT_BSTR.
VARIANT* HoldText(VARIANT& held, const QString& text)
{
    VariantInit(&held);
    held.vt = VT_BSTR;
    held.bstrVal = BstrFromQString(text);
    return &held;
}

}  // namespace

char* XlStrFromText(const char* text) { return text ? MakeStr(text, std::strlen(text)) : nullptr; }

char* XlStrFromWide(const XCHAR* text)
{
    if (!text)
        return nullptr;
    const QByteArray bytes = ToBytes(text, WideLen(text));
    return MakeStr(bytes.constData(), size_t(bytes.size()));
}

// SysStringLen reads the BSTR's stored length, so zeros inside the text are kept, whereas WideLen
// stops at the first one.
char* XlStrFromBstr(BSTR text)
{
    if (!text)
        return nullptr;
    const QByteArray bytes = ToBytes(text, SysStringLen(text));
    return MakeStr(bytes.constData(), size_t(bytes.size()));
}

XCHAR* XlStr12FromText(const char* text)
{
    if (!text)
        return nullptr;
    const QString wide = ToWide(text, std::strlen(text));
    return MakeStr12(reinterpret_cast<const XCHAR*>(wide.utf16()), size_t(wide.size()));
}

XCHAR* XlStr12FromWide(const XCHAR* text) { return text ? MakeStr12(text, WideLen(text)) : nullptr; }

XCHAR* XlStr12FromBstr(BSTR text) { return text ? MakeStr12(text, SysStringLen(text)) : nullptr; }

XCHAR* XlStr12FromXlStr(const char* str)
{
    if (!str)
        return nullptr;
    const QString wide = ToWide(str + 1, StrLen(str));
    return MakeStr12(reinterpret_cast<const XCHAR*>(wide.utf16()), size_t(wide.size()));
}

char* XlStrFromXlStr12(const XCHAR* str)
{
    if (!str)
        return nullptr;
    const QByteArray bytes = ToBytes(str + 1, Str12Len(str));
    return MakeStr(bytes.constData(), size_t(bytes.size()));
}

// Copies the block as it stands, including the unit behind the text, so str must have one, as the
// builders here ensure. A zero length gives a two-byte copy, not null.
char* XlStrDup(const char* str)
{
    if (!str)
        return nullptr;
    const size_t n = StrLen(str) + 2;
    auto* s = static_cast<char*>(std::malloc(n));
    if (s)
        std::memcpy(s, str, n);
    return s;
}

XCHAR* XlStr12Dup(const XCHAR* str)
{
    if (!str)
        return nullptr;
    const size_t n = Str12Len(str) + 2;
    auto* s = static_cast<XCHAR*>(std::malloc(n * sizeof(XCHAR)));
    if (s)
        std::memcpy(s, str, n * sizeof(XCHAR));
    return s;
}

char* XlStrCat(const char* first, const char* second)
{
    if (!first || !second)
        return nullptr;
    return JoinStr(first + 1, StrLen(first), second + 1, StrLen(second));
}

XCHAR* XlStr12Cat(const XCHAR* first, const XCHAR* second)
{
    if (!first || !second)
        return nullptr;
    return JoinStr12(first + 1, Str12Len(first), second + 1, Str12Len(second));
}

char* XlStrCatText(const char* str, const char* text)
{
    if (!str || !text)
        return nullptr;
    return JoinStr(str + 1, StrLen(str), text, std::strlen(text));
}

char* XlStrCatWide(const char* str, const XCHAR* text)
{
    if (!str || !text)
        return nullptr;
    const QByteArray bytes = ToBytes(text, WideLen(text));
    return JoinStr(str + 1, StrLen(str), bytes.constData(), size_t(bytes.size()));
}

XCHAR* XlStr12CatText(const XCHAR* str, const char* text)
{
    if (!str || !text)
        return nullptr;
    const QString wide = ToWide(text, std::strlen(text));
    return JoinStr12(str + 1, Str12Len(str), reinterpret_cast<const XCHAR*>(wide.utf16()), size_t(wide.size()));
}

XCHAR* XlStr12CatWide(const XCHAR* str, const XCHAR* text)
{
    if (!str || !text)
        return nullptr;
    return JoinStr12(str + 1, Str12Len(str), text, WideLen(text));
}

BSTR BstrFromXlStr(const char* str) { return str ? BstrFromQString(ToWide(str + 1, StrLen(str))) : nullptr; }

BSTR BstrFromText(const char* text) { return text ? BstrFromQString(ToWide(text, std::strlen(text))) : nullptr; }

BSTR BstrFromXlStr12(const XCHAR* str) { return str ? SysAllocStringLen(str + 1, UINT(Str12Len(str))) : nullptr; }

BSTR BstrFromWide(const XCHAR* text) { return text ? SysAllocStringLen(text, UINT(WideLen(text))) : nullptr; }

VARIANT* VariantFromText(const char* text)
{
    static VARIANT held;
    return HoldText(held, text ? ToWide(text, std::strlen(text)) : QString());
}

VARIANT* VariantFromWide(const XCHAR* text)
{
    static VARIANT held;
    return HoldText(held, text ? QString::fromUtf16(text, qsizetype(WideLen(text))) : QString());
}

int CountChar(const char* text, char c)
{
    int n = 0;
    for (; text && c && *text; ++text)
        n += *text == c ? 1 : 0;
    return n;
}

int CountWideChar(const XCHAR* text, XCHAR c)
{
    int n = 0;
    for (; text && c && *text; ++text)
        n += *text == c ? 1 : 0;
    return n;
}

int CountCharsOf(const char* text, const char* set)
{
    int n = 0;
    // *text is tested before strchr runs, because strchr would find a zero character at the end of
    // set and count it.
    for (; text && set && *set && *text; ++text)
        n += std::strchr(set, *text) ? 1 : 0;
    return n;
}

// With an empty set the first character is already the answer; an empty text gives null.
const char* FindCharNotIn(const char* text, const char* set)
{
    for (; text && set && *text; ++text)
        if (!std::strchr(set, *text))
            return text;
    return nullptr;
}
