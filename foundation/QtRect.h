// Conversions between RECT (exclusive right and bottom) and QRect, between COLORREF and
// QColor, made only where painting or placing windows, and from Qt's mouse state to MK_ flags.
#pragma once

#include "platform/wintypes.h"

#include <QColor>
#include <QRect>

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

inline RECT ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The key flags of a mouse event as the tools and controls read them (MK_LBUTTON, MK_RBUTTON,
// MK_MBUTTON, MK_SHIFT, MK_CONTROL).
inline int MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}
