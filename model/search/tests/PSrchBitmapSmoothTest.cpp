// Smoothing a mask: isolated set pixels go, holes in black close, edges stay.
#include "model/search/PSrchBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CPSrchBitmap FromRows(const std::vector<std::string>& rows)
{
    CPSrchBitmap mask;
    mask.Resize(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x)
            mask.SetPixel(x, y, rows[size_t(y)][size_t(x)] == '#');
    return mask;
}

std::vector<std::string> RowsOf(const CPSrchBitmap& mask)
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

}  // namespace

TEST(PSrchBitmapSmooth, EachPixelFollowsTheCountOfItsBlockOfTheSource)
{
    struct Case {
        int level;
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        // A lone pixel counts 1 in its block: level 0 keeps it, level 1 clears it.
        {0, {".....", "..#..", "....."}, {".....", "..#..", "....."}},
        {1, {".....", "..#..", "....."}, {".....", ".....", "....."}},
        // A hole in a black block counts 8: level 0 fills it.
        {0, {"###", "#.#", "###"}, {"###", "###", "###"}},
        // A line two pixels thick keeps its middle; its ends at the mask's border count 4 or 6.
        {1, {"......", "######", "######", "......"}, {"......", "######", "######", "......"}},
        // Counts come from the source: the middle is set (7), its right neighbour counts only 4
        // of the source although the middle was set before it; the corners count 3 and go.
        {3, {"###", "#..", "###"}, {".#.", "##.", ".#."}},
    };
    for (const Case& c : cases) {
        CPSrchBitmap out;
        out.Smooth(FromRows(c.in), c.level);
        EXPECT_EQ(RowsOf(out), c.out) << c.level << " " << c.in[1];
    }
}

TEST(PSrchBitmapSmooth, SmoothingAMaskIntoItselfReadsTheOldPixels)
{
    CPSrchBitmap mask = FromRows({"###", "#.#", "###"});
    mask.Smooth(mask, 0);
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"###", "###", "###"}));
}
