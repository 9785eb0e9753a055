// Lookup of the host's call interfaces.
#include "platform/xll/XlCall.h"

#include <dlfcn.h>

namespace {

// The symbol is searched once, on the first call, and the answer is kept for the life of the
// process, so a null found then stays null even if the entry is loaded later.
XlExcel4vFn Excel4vFn()
{
    static const auto fn = reinterpret_cast<XlExcel4vFn>(dlsym(RTLD_DEFAULT, "Excel4v"));
    return fn;
}

XlCallBack12Fn CallBack12Fn()
{
    static const auto fn = reinterpret_cast<XlCallBack12Fn>(dlsym(RTLD_DEFAULT, "MdCallBack12"));
    return fn;
}

}  // namespace

int XlCallExcel4v(int xlfn, LPXLOPER result, int count, LPXLOPER opers[])
{
    const XlExcel4vFn fn = Excel4vFn();
    return fn ? fn(xlfn, result, count, opers) : xlretFailed;
}

int XlCallExcel12v(int xlfn, LPXLOPER12 result, int count, LPXLOPER12 opers[])
{
    const XlCallBack12Fn fn = CallBack12Fn();
    // The callback takes the count and the arguments before the result, unlike Excel4v.
    return fn ? fn(xlfn, count, opers, result) : xlretFailed;
}

bool XlHasExcel4() { return Excel4vFn() != nullptr; }

bool XlHasExcel12() { return CallBack12Fn() != nullptr; }
