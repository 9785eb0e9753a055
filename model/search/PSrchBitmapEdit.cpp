// Editing pattern masks: pen squares, rectangles cut out or grown, and flood fills.
#include "model/search/PSrchBitmap.h"

#include <algorithm>
#include <utility>
#include <vector>

// Edits masks by painting a square, cutting out a rectangle or filling a region. All writes go
// through SetPixel, which also drops the cached pixel count. Squares are clipped before the loop,
// so one wholly outside the mask paints nothing.
void CPSrchBitmap::SetSquare(int x, int y, bool on, int half)
{
    const int top = std::max(y - half, 0), bottom = std::min(y + half, m_height - 1);
    const int left = std::max(x - half, 0), right = std::min(x + half, m_width - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col)
            SetPixel(col, row, on);
    }
}

void CPSrchBitmap::CopyRect(const CPSrchBitmap& source, int left, int top, int right, int bottom)
{
    // The source may be this mask.
    const CPSrchBitmap from = source;
    // The rectangle may reach past the source, where IsOn gives clear; reversed edges give an
    // empty mask, as Resize raises negative sizes to 0.
    Resize(right - left, bottom - top);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (from.IsOn(left + x, top + y))
                SetOn(x, y);
        }
    }
}

void CPSrchBitmap::FloodFill(int x, int y, bool on)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Must be read before the first write, which may change this very pixel.
    const bool was = IsOn(x, y);
    // An explicit stack: a large region does not exhaust the thread's stack.
    std::vector<bool> visited(size_t(m_width) * size_t(m_height), false);
    std::vector<std::pair<int, int>> pending{{x, y}};
    visited[size_t(y) * size_t(m_width) + size_t(x)] = true;
    while (!pending.empty()) {
        const auto [px, py] = pending.back();
        pending.pop_back();
        SetPixel(px, py, on);
        for (const auto& [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                continue;
            const size_t at = size_t(ny) * size_t(m_width) + size_t(nx);
            // The visited test ends the fill when on equals was, since painted pixels then still
            // match.
            if (visited[at] || IsOn(nx, ny) != was)
                continue;
            // Marked when pushed, not when popped, so a pixel reached from several neighbours is
            // pending just once.
            visited[at] = true;
            pending.emplace_back(nx, ny);
        }
    }
}
