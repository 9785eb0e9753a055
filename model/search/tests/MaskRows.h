// Masks written as rows of text in the tests: '#' set, '.' clear.
#pragma once

#include "model/search/PSrchBitmap.h"

#include <string>
#include <vector>

// The first row sets the width of the whole mask, so there must be at least one row, and the rows
// should be equally long. Any character but '#' counts as clear.
inline CPSrchBitmap FromRows(const std::vector<std::string>& rows)
{
    CPSrchBitmap mask;
    mask.Resize(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x)
            mask.SetPixel(x, y, rows[size_t(y)][size_t(x)] == '#');
    return mask;
}

inline std::vector<std::string> RowsOf(const CPSrchBitmap& mask)
{
    std::vector<std::string> rows;
    for (int y = 0; y < mask.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < mask.GetWidth(); ++x)
            row += mask.IsOn(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
