// The desk a page lies on in a drawing window: everything beyond the page's edge.
#pragma once

#include "platform/wintypes.h"

inline constexpr COLORREF kDwgDeskColor = RGB(160, 160, 160);
// The line drawn just outside the page's edge.
inline constexpr COLORREF kDwgPageEdgeColor = RGB(64, 64, 64);
