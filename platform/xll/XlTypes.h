// The spreadsheet host's C interface, in its two generations: the value blocks XLOPER (byte
// texts counted by their first byte) and XLOPER12 (16-bit texts counted by their first
// element), the type bits, error values, return codes and function numbers, and the table of
// the host's callbacks an add-in calls through.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

using XCHAR = char16_t;
using IDSHEET = std::intptr_t;

struct XLREF {
    WORD rwFirst;
    WORD rwLast;
    BYTE colFirst;
    BYTE colLast;
};
struct XLMREF {
    WORD count;
    XLREF reftbl[1];
};
struct XLREF12 {
    int rwFirst;
    int rwLast;
    int colFirst;
    int colLast;
};
struct XLMREF12 {
    WORD count;
    XLREF12 reftbl[1];
};

struct XLOPER {
    union {
        double num;
        char* str;  // first byte: the length
        WORD xbool;
        WORD err;
        short w;
        struct {
            WORD count;
            XLREF ref;
        } sref;
        struct {
            XLMREF* lpmref;
            IDSHEET idSheet;
        } mref;
        struct {
            XLOPER* lparray;
            WORD rows;
            WORD columns;
        } array;
    } val;
    WORD xltype;
};
using LPXLOPER = XLOPER*;

struct XLOPER12 {
    union {
        double num;
        XCHAR* str;  // first element: the length
        BOOL xbool;
        int err;
        int w;
        struct {
            WORD count;
            XLREF12 ref;
        } sref;
        struct {
            XLMREF12* lpmref;
            IDSHEET idSheet;
        } mref;
        struct {
            XLOPER12* lparray;
            int rows;
            int columns;
        } array;
    } val;
    DWORD xltype;
};
using LPXLOPER12 = XLOPER12*;

// Types and their memory bits.
enum : DWORD {
    xltypeNum = 0x0001,
    xltypeStr = 0x0002,
    xltypeBool = 0x0004,
    xltypeRef = 0x0008,
    xltypeErr = 0x0010,
    xltypeFlow = 0x0020,
    xltypeMulti = 0x0040,
    xltypeMissing = 0x0080,
    xltypeNil = 0x0100,
    xltypeSRef = 0x0400,
    xltypeInt = 0x0800,
    xlbitXLFree = 0x1000,
    xlbitDLLFree = 0x4000,
};

// Error values.
enum : int { xlerrNull = 0, xlerrDiv0 = 7, xlerrValue = 15, xlerrRef = 23, xlerrName = 29, xlerrNum = 36, xlerrNA = 42 };

// Return codes of a call.
enum : int {
    xlretSuccess = 0,
    xlretAbort = 1,
    xlretInvXlfn = 2,
    xlretInvCount = 4,
    xlretInvXloper = 8,
    xlretStackOvfl = 16,
    xlretFailed = 32,
    xlretUncalced = 64,
};

// Function numbers: the host's own services, worksheet functions and commands.
enum : int {
    xlSpecial = 0x4000,
    xlCommand = 0x8000,
    xlFree = 0 | xlSpecial,
    xlCoerce = 2 | xlSpecial,
    xlSet = 3 | xlSpecial,
    xlSheetId = 4 | xlSpecial,
    xlSheetNm = 5 | xlSpecial,
    xlGetHwnd = 8 | xlSpecial,
    xlGetName = 9 | xlSpecial,
    xlfSetName = 88,
    xlfCaller = 89,
    xlfActiveCell = 94,
    xlfGetFormula = 106,
    xlfRegister = 149,
    xlfAddMenu = 152,
    xlfAddCommand = 153,
    xlfDeleteMenu = 158,
    xlfDeleteCommand = 159,
    xlfGetCell = 185,
    xlfGetWorkspace = 186,
    xlfGetWindow = 187,
    xlfEvaluate = 257,
    xlcDefineName = 61 | xlCommand,
    xlcAlert = 118 | xlCommand,
    xlcDeleteName = 110 | xlCommand,
    xlcCalculateNow = 32 | xlCommand,
    xlcOnKey = 200 | xlCommand,
};

// The host's entry points, as the host process exports them: the Excel 4 interface
// ("Excel4v", "XLCallVer") and the Excel 12 callback ("MdCallBack12").
using XlExcel4vFn = int (*)(int xlfn, LPXLOPER result, int count, LPXLOPER opers[]);
using XlCallVerFn = int (*)();
using XlCallBack12Fn = int (*)(int xlfn, int count, LPXLOPER12 opers[], LPXLOPER12 result);

extern "C" {
// An add-in's exports, as the host looks them up.
using XlAutoFn = int (*)();
using XlFunc1Fn = LPXLOPER (*)(LPXLOPER);
using XlFunc2Fn = LPXLOPER (*)(LPXLOPER, LPXLOPER);
}
