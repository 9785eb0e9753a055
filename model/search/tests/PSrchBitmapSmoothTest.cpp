// Smoothing a mask: isolated set pixels go, holes in black close, edges stay.
#include "model/search/PSrchBitmap.h"
#include "model/search/tests/MaskRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
