// Conversions between RECT (exclusive right and bottom) and QRect, and between COLORREF and
// QColor, made only where painting or placing windows.
#pragma once

#include "platform/wintypes.h"

#include <QColor>
#include <QRect>

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

inline RECT ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
