// Plain value helpers over XLOPER and XLOPER12.
#include "platform/xll/XlOper.h"

#include <cstring>

XLOPER XlMakeText(const QByteArray& text)
{
    const int n = qMin<int>(int(text.size()), 255);
    XLOPER oper{};
    oper.xltype = xltypeStr;
    oper.val.str = new char[n + 1];
    oper.val.str[0] = char(n);
    std::memcpy(oper.val.str + 1, text.constData(), size_t(n));
    return oper;
}

XLOPER12 XlMakeText12(const QString& text)
{
    const int n = qMin<int>(int(text.size()), 32767);
    XLOPER12 oper{};
    oper.xltype = xltypeStr;
    oper.val.str = new XCHAR[n + 1];
    oper.val.str[0] = XCHAR(n);
    std::memcpy(oper.val.str + 1, text.utf16(), size_t(n) * sizeof(XCHAR));
    return oper;
}

namespace {

template <class Oper>
Oper Make(DWORD type)
{
    Oper oper{};
    oper.xltype = decltype(oper.xltype)(type);
    return oper;
}

// Frees a text block or an array with its texts.
template <class Oper>
void FreeOwned(Oper& oper)
{
    const DWORD type = oper.xltype & ~(xlbitXLFree | xlbitDLLFree);
    if (type == xltypeStr) {
        delete[] oper.val.str;
    } else if (type == xltypeMulti) {
        for (int i = 0; i < oper.val.array.rows * oper.val.array.columns; ++i)
            FreeOwned(oper.val.array.lparray[i]);
        delete[] oper.val.array.lparray;
    }
    oper = Make<Oper>(xltypeNil);
}

}  // namespace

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

XLOPER12 XlMakeMissing12() { return Make<XLOPER12>(xltypeMissing); }

bool XlOperToText(const XLOPER& oper, QString& text)
{
    text.clear();
    if ((oper.xltype & ~(xlbitXLFree | xlbitDLLFree)) != xltypeStr || !oper.val.str)
        return false;
    text = QString::fromLatin1(oper.val.str + 1, static_cast<unsigned char>(oper.val.str[0]));
    return true;
}

bool XlOper12ToText(const XLOPER12& oper, QString& text)
{
    text.clear();
    if ((oper.xltype & ~(xlbitXLFree | xlbitDLLFree)) != xltypeStr || !oper.val.str)
        return false;
    text = QString::fromUtf16(oper.val.str + 1, oper.val.str[0]);
    return true;
}

void XlFreeOwned(XLOPER& oper) { FreeOwned(oper); }

void XlFreeOwned12(XLOPER12& oper) { FreeOwned(oper); }

int FindCharNotIn(const QByteArray& text, const char* set, int from)
{
    for (int i = from; i < text.size(); ++i)
        if (!std::strchr(set, text[i]))
            return i;
    return -1;
}

int CountCharsOf(const QByteArray& text, const char* set)
{
    int n = 0;
    for (char c : text)
        n += std::strchr(set, c) ? 1 : 0;
    return n;
}
