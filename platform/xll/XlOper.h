// Plain functions on single XLOPER and XLOPER12 values and the counted strings they carry:
// building and joining strings, setting values, deep copy and release of the add-in's own
// memory, conversion between the two forms and to and from VARIANT, coercion through the
// host, reading as C types, equality. Own memory comes from malloc and goes back with
// XlOperFree / XlOper12Free; memory a host call produced goes back through xlFree.
// Byte texts are the host's eight-bit code page (Latin-1 here).
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/xll/XlTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

inline constexpr int kXlStrMax = 255;

// A new own array of rows × columns nil elements (the caller keeps to its form's limits);
// false, the value untouched, when the block cannot be had.
template <class Oper>
bool XlNewArray(Oper& oper, int rows, int columns)
{
    if (rows <= 0 || columns <= 0)
        return false;
    auto* elems = static_cast<Oper*>(std::calloc(size_t(rows) * size_t(columns), sizeof(Oper)));
    if (!elems)
        return false;
    for (long i = 0; i < long(rows) * columns; ++i)
        elems[i].xltype = xltypeNil;
    oper = Oper{};
    oper.xltype = xltypeMulti;
    oper.val.array.lparray = elems;
    oper.val.array.rows = decltype(oper.val.array.rows)(rows);
    oper.val.array.columns = decltype(oper.val.array.columns)(columns);
    return true;
}

// A value's type without its ownership bits.
template <class Oper>
DWORD XlTypeOf(const Oper& oper)
{
    return oper.xltype & ~DWORD(xlbitXLFree | xlbitDLLFree);
}

// The value emptied to nil (nothing released).
template <class Oper>
void XlSetNil(Oper& oper)
{
    oper = Oper{};
    oper.xltype = xltypeNil;
}
inline constexpr int kXlStr12Max = 32767;

// Counted strings: null for a null or empty input or a failed allocation; cut at the limit.
char* XlStrFromText(const char* text);
char* XlStrFromWide(const XCHAR* text);
char* XlStrFromBstr(BSTR text);
XCHAR* XlStr12FromText(const char* text);
XCHAR* XlStr12FromWide(const XCHAR* text);
XCHAR* XlStr12FromBstr(BSTR text);
XCHAR* XlStr12FromXlStr(const char* str);
char* XlStrFromXlStr12(const XCHAR* str);
char* XlStrDup(const char* str);
XCHAR* XlStr12Dup(const XCHAR* str);
// The first followed by the second, cut to the limit; null when the first is already full.
char* XlStrCat(const char* first, const char* second);
XCHAR* XlStr12Cat(const XCHAR* first, const XCHAR* second);
char* XlStrCatText(const char* str, const char* text);
char* XlStrCatWide(const char* str, const XCHAR* text);
XCHAR* XlStr12CatText(const XCHAR* str, const char* text);
XCHAR* XlStr12CatWide(const XCHAR* str, const XCHAR* text);
BSTR BstrFromXlStr(const char* str);
BSTR BstrFromText(const char* text);
BSTR BstrFromXlStr12(const XCHAR* str);
BSTR BstrFromWide(const XCHAR* text);
// One process-wide VARIANT per function, overwritten by the next call; the caller clears it.
VARIANT* VariantFromText(const char* text);
VARIANT* VariantFromWide(const XCHAR* text);

// Character tools of the registration texts.
int CountChar(const char* text, char c);
int CountWideChar(const XCHAR* text, XCHAR c);
int CountCharsOf(const char* text, const char* set);
// The first character of text not in set; null when every one is (or an argument is null).
const char* FindCharNotIn(const char* text, const char* set);

// Setting a value; the old payload is not released.
void XlOperSetBool(XLOPER* oper, bool flag);
void XlOper12SetBool(XLOPER12* oper, bool flag);
void XlOperSetDouble(XLOPER* oper, double number);
void XlOper12SetDouble(XLOPER12* oper, double number);
void XlOperSetInt(XLOPER* oper, int value);
void XlOper12SetInt(XLOPER12* oper, int value);
void XlOperSetError(XLOPER* oper, int code);
void XlOper12SetError(XLOPER12* oper, int code);
void XlOperSetText(XLOPER* oper, const char* text);
void XlOper12SetText(XLOPER12* oper, const char* text);
void XlOperSetWide(XLOPER* oper, const XCHAR* text);
void XlOper12SetWide(XLOPER12* oper, const XCHAR* text);
bool XlOperSetType(XLOPER* oper, DWORD type);
bool XlOper12SetType(XLOPER12* oper, DWORD type);
bool XlOperSetArray(XLOPER* oper, int rows, int columns);
bool XlOper12SetArray(XLOPER12* oper, int rows, int columns);
bool XlOperSetRef(XLOPER* oper, IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol);
bool XlOper12SetRef(XLOPER12* oper, IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol);
bool XlOperSetSRef(XLOPER* oper, int firstRow, int lastRow, int firstCol, int lastCol);
bool XlOper12SetSRef(XLOPER12* oper, int firstRow, int lastRow, int firstCol, int lastCol);
// True for the error codes a value may hold (0, 7, 15, 23, 29, 36, 42).
bool XlIsErrorCode(int code);

// Reading a value; texts and blocks handed out are malloc'd for the caller to free.
bool XlOperIsEmpty(const XLOPER* oper);
bool XlOper12IsEmpty(const XLOPER12* oper);
bool XlOperIsType(const XLOPER* oper, DWORD type);
bool XlOper12IsType(const XLOPER12* oper, DWORD type);
// xlCoerce through the host; the result belongs to the host (xlFree it).
bool XlOperCoerce(const XLOPER* oper, XLOPER* result, int typeMask);
bool XlOper12Coerce(const XLOPER12* oper, XLOPER12* result, int typeMask);
bool XlOperToBool(const XLOPER* oper, bool& flag);
bool XlOper12ToBool(const XLOPER12* oper, bool& flag);
bool XlOperToDouble(const XLOPER* oper, double& number);
bool XlOper12ToDouble(const XLOPER12* oper, double& number);
bool XlOperToInt(const XLOPER* oper, int& value);
bool XlOper12ToInt(const XLOPER12* oper, int& value);
bool XlOperToShort(const XLOPER* oper, short& value);
bool XlOper12ToShort(const XLOPER12* oper, short& value);
bool XlOperToText(const XLOPER* oper, char*& text);
bool XlOper12ToText(const XLOPER12* oper, char*& text);
bool XlOperToWide(const XLOPER* oper, XCHAR*& text);
bool XlOper12ToWide(const XLOPER12* oper, XCHAR*& text);
double* XlOperToDoubleArray(const XLOPER* oper, double fallback, int& rows, int& columns);
double* XlOper12ToDoubleArray(const XLOPER12* oper, double fallback, int& rows, int& columns);
bool XlOperGetSize(const XLOPER* oper, int& rows, int& columns);
bool XlOper12GetSize(const XLOPER12* oper, int& rows, int& columns);
bool XlOperEqualsText(const XLOPER* oper, const char* text);
bool XlOper12EqualsText(const XLOPER12* oper, const char* text);
bool XlOperEqualsWide(const XLOPER* oper, const XCHAR* text);
bool XlOper12EqualsWide(const XLOPER12* oper, const XCHAR* text);
bool XlOperEquals(const XLOPER* a, const XLOPER* b);
bool XlOper12Equals(const XLOPER12* a, const XLOPER12* b);

// Memory.
bool XlOperCopy(XLOPER* target, const XLOPER* source);
bool XlOper12Copy(XLOPER12* target, const XLOPER12* source);
void XlOperFree(XLOPER* oper);
void XlOper12Free(XLOPER12* oper);
// True when the type (flags ignored) holds memory: a text, a reference or an array.
bool XlTypeHoldsMemory(DWORD type);

// Conversions; the target is new (own memory), its old payload not released.
bool XlOperFromXlOper12(XLOPER* target, const XLOPER12* source);
bool XlOper12FromXlOper(XLOPER12* target, const XLOPER* source);
bool XlOperFromVariant(XLOPER* target, const VARIANT* v, bool arrays);
bool XlOper12FromVariant(XLOPER12* target, const VARIANT* v, bool arrays);
bool XlOperFromSafeArray(XLOPER* target, const VARIANT* v);
bool XlOper12FromSafeArray(XLOPER12* target, const VARIANT* v);
bool XlOperToVariant(const XLOPER* oper, VARIANT* v, bool arrays);
bool XlOper12ToVariant(const XLOPER12* oper, VARIANT* v, bool arrays);

// Conveniences over QString for the add-in's own texts.
XLOPER XlMakeText(const QByteArray& text);
XLOPER12 XlMakeText12(const QString& text);
XLOPER XlMakeNum(double value);
XLOPER12 XlMakeNum12(double value);
XLOPER XlMakeErr(int err);
XLOPER12 XlMakeErr12(int err);
XLOPER12 XlMakeInt12(int value);
XLOPER12 XlMakeMissing12();
// The text of a text value; false and an empty text for any other type (no coercion).
bool XlOperToText(const XLOPER& oper, QString& text);
bool XlOper12ToText(const XLOPER12& oper, QString& text);
