// The add-in's one value type for what it exchanges with the spreadsheet host. It holds an
// XLOPER half and an XLOPER12 half and works in the form of the interface in use, so that the
// code above it never asks which host generation it runs in; it remembers who releases the
// memory behind each half: nobody here (borrowed), the add-in (DLL-owned) or the host
// (host-owned, released with xlFree).
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/xll/XlOper.h"

// The process-wide mode, decided once by the host's version probe: Excel 12 (XLOPER12) or the
// Excel 4 interface (XLOPER) until then.
bool XlExcel12Mode();
void XlSetExcel12Mode(bool on);
// The calling thread's return blocks; null when one cannot be had.
XLOPER* XlReturnBlock();
XLOPER12* XlReturnBlock12();

struct RXlErr {
    int code;
};

class CRXlOper {
public:
    CRXlOper();
    explicit CRXlOper(int value);
    // Nil unless lowest <= value <= highest.
    CRXlOper(int value, int lowest, int highest);
    explicit CRXlOper(double value);
    explicit CRXlOper(bool value);
    explicit CRXlOper(RXlErr error);
    explicit CRXlOper(const char* text);
    explicit CRXlOper(const XCHAR* text);
    // An own array of nil elements.
    CRXlOper(int rows, int columns);
    CRXlOper(int rows, int columns, const char* const* texts);
    CRXlOper(int rows, int columns, const XCHAR* const* texts);
    CRXlOper(int rows, int columns, const double* numbers);
    CRXlOper(int rows, int columns, const CRXlOper* values);
    // With copy a deep copy, else a borrowed view (Excel 12 mode; always a copy in the other).
    CRXlOper(const XLOPER12* oper, bool copy);
    CRXlOper(const XLOPER* oper, bool copy);
    // The argument coerced to an array (host-owned); its rows and columns, or 0 and 0.
    CRXlOper(const XLOPER12* oper, int& rows, int& columns);
    CRXlOper(const XLOPER* oper, int& rows, int& columns);
    explicit CRXlOper(const VARIANT& v);
    CRXlOper(const CRXlOper& other);
    // A single-area reference; rows and columns counted from 0.
    CRXlOper(int firstRow, int lastRow, int firstCol, int lastCol);
    CRXlOper(IDSHEET sheet, int firstRow, int lastRow, int firstCol, int lastCol);
    CRXlOper(const XCHAR* sheetName, int firstRow, int lastRow, int firstCol, int lastCol);
    // Big data, borrowed.
    CRXlOper(const void* data, long length);
    ~CRXlOper();

    CRXlOper& operator=(const CRXlOper& other);
    RXlErr operator=(RXlErr error);
    int operator=(int value);
    double operator=(double value);
    const char* operator=(const char* text);
    const XCHAR* operator=(const XCHAR* text);
    bool operator=(bool value);
    const VARIANT& operator=(const VARIANT& v);
    const XLOPER12* operator=(const XLOPER12* oper);
    const XLOPER* operator=(const XLOPER* oper);

    bool operator==(const CRXlOper& other) const;
    bool operator==(const XLOPER12* oper) const;
    bool operator==(const XLOPER* oper) const;
    bool operator==(int value) const;
    bool operator==(double value) const;
    bool operator==(bool value) const;
    bool operator==(const char* text) const;
    bool operator==(const XCHAR* text) const;
    // Differs in the low 16 bits; a value that does not convert is not different.
    bool operator!=(int value) const;

    DWORD GetType() const;
    bool IsType(DWORD mask) const;
    bool IsBigData() const;
    bool IsError(int code = 0) const;
    bool IsTrue() const;
    bool IsFalse() const;
    bool GetError(int& code) const;
    int ToInt() const;
    double ToDouble() const;
    bool ToBool() const;
    // New NUL-ended texts for the caller to free; null when the value does not convert.
    char* ToText() const;
    XCHAR* ToWideText() const;
    void GetXlOper12(XLOPER12& out);
    void GetXlOper(XLOPER& out);
    bool CopyToVariant(VARIANT& out) const;
    bool ToVariant(VARIANT& out);
    double* ToDoubleArray() const;
    int TextLength() const;
    int FirstChar() const;
    int CharAt(int position) const;

    CRXlOper& operator+=(const CRXlOper& other);
    CRXlOper& operator+=(double value);
    double operator*=(double factor);
    bool Append(const char* text);
    bool Append(const XCHAR* text);
    bool AppendAsText(const CRXlOper& other);
    bool TrimFirst(int c);
    bool TrimLast(int c);
    bool TrimEquals() { return TrimFirst('='); }
    bool TrimQuotes();
    bool CoerceToText();
    bool CoerceToArray();
    bool CoerceToScalar();
    bool Coerce();
    bool ToRef();
    bool GetCaller();
    bool SetRef(int firstRow, int lastRow, int firstCol, int lastCol);
    bool SetError(int code);
    bool SetType(DWORD type);
    bool SetArraySize(int rows, int columns);
    bool Transpose();
    void Free();
    void FreeXlOper12();
    void FreeXlOper();
    // Forgets both halves without releasing anything.
    void Reset();

    bool GetArraySize(int& rows, int& columns) const;
    bool GetElemCount(int& count) const;
    bool ElemIndex(int row, int column, int& index) const;
    void* GetElemPtr(int index) const;
    bool GetElemError(int index, int& code) const;
    bool GetElemInt(int index, int& value) const;
    bool GetElemDouble(int index, double& value) const;
    bool GetElemText(int index, char*& text) const;
    bool GetElemWide(int index, XCHAR*& text) const;
    bool GetElemVariant(int index, VARIANT& v) const;
    bool GetElem(int index, CRXlOper& value) const;
    bool GetElemBool(int index, bool& value) const;
    DWORD GetElemType(int index) const;
    bool ElemEquals(int index, const CRXlOper& value) const;
    bool ElemEquals(int index, const char* text) const;
    bool SetElem(int index, const CRXlOper& value);
    bool SetElem(int index, const VARIANT& v);
    bool SetElem(int index, RXlErr error);
    bool SetElem(int index, int value);
    bool SetElem(int index, double value);
    bool SetElem(int index, const char* text);
    bool SetElem(int index, const XCHAR* text);
    bool SetElem(int index, bool value);
    bool SetElem(int index, const XLOPER12* oper);
    bool SetElem(int index, const XLOPER* oper);
    bool SetElemType(int index, DWORD type);

    int FirstRow() const;
    int LastRow() const;
    int FirstCol() const;
    int LastCol() const;
    bool GetRefSize(int& rows, int& columns) const;
    bool SameSize(const CRXlOper& other) const;
    static bool IsValidCell(int row, int column);
    bool IsOnActiveSheet() const;

    // The result of a host function or command into this value; the host's return code, -1
    // for bad arguments (value then untouched).
    int Excel(int xlfn, int count, CRXlOper* const* args);
    int Excel(int xlfn, int count, XLOPER12* const* args);
    int Excel(int xlfn, int count, XLOPER* const* args);
    int Excel(int xlfn) { return Excel(xlfn, 0, static_cast<CRXlOper* const*>(nullptr)); }
    // The value as a host alert of type 1, 2 or 3 (another type counts as 2).
    bool Alert(int type);

    // The value handed to the host in the calling thread's return block; the wrapper is nil
    // afterwards and releases nothing.
    XLOPER12* ReturnToExcel12();
    XLOPER* ReturnToExcel();

    // The half of the form (Oper: XLOPER or XLOPER12), as it is.
    template <class Oper>
    Oper& Active();
    template <class Oper>
    const Oper& Active() const;

private:
    template <class Oper>
    friend struct RXlHalf;
    void UpdateCount();

    XLOPER m_x{};
    bool m_xDll = false;
    bool m_xExcel = false;
    XLOPER12 m_x12{};
    bool m_x12Dll = false;
    bool m_x12Excel = false;
    int m_count = 0;
};
