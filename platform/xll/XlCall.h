// The host's two call interfaces, as the add-in reaches them inside the host process: the
// Excel 4 entry "Excel4v" and the Excel 12 callback "MdCallBack12", looked up once.
#pragma once

#include "platform/xll/XlTypes.h"

// xlretFailed when the host offers no such interface.
int XlCallExcel4v(int xlfn, LPXLOPER result, int count, LPXLOPER opers[]);
int XlCallExcel12v(int xlfn, LPXLOPER12 result, int count, LPXLOPER12 opers[]);
bool XlHasExcel4();
bool XlHasExcel12();

// The class name of one of the host's windows: the host process sets it on its top-level
// widgets as this dynamic property, where a window system keeps a window class.
inline constexpr char kXlWindowClassProperty[] = "xlWindowClass";
