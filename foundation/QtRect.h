// Conversions between RECT (exclusive right and bottom) and QRect, made only where painting
// or placing windows.
#pragma once

#include "platform/wintypes.h"

#include <QRect>

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

inline RECT ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
