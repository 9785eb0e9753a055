// Editing a mask: pen squares at the edges, rectangles cut out of it or grown round it, fills
// that stop at lines.
#include "model/search/PSrchBitmap.h"
#include "model/search/tests/MaskRows.h"

#include <gtest/gtest.h>

TEST(PSrchBitmapEdit, APenSquareIsClippedToTheMaskAndClearsWithTheWhiteInk)
{
    CPSrchBitmap mask = FromRows({".....", ".....", ".....", "....."});
    mask.SetSquare(0, 0, true, 1);
    mask.SetSquare(4, 3, true, 2);
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"##...", "#####", "..###", "..###"}));
    mask.SetSquare(3, 2, false, 0);
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"##...", "#####", "..#.#", "..###"}));
    EXPECT_EQ(mask.CountOn(), 12);
}

TEST(PSrchBitmapEdit, ARectangleCutsTheMaskOrGrowsItWithClearPixels)
{
    const CPSrchBitmap source = FromRows({"#..", ".#.", "..#"});
    struct Case {
        int left, top, right, bottom;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {1, 1, 3, 3, {"#.", ".#"}},
        {-1, 0, 3, 2, {".#..", "..#."}},
        {0, -1, 3, 4, {"...", "#..", ".#.", "..#", "..."}},
    };
    for (const Case& c : cases) {
        CPSrchBitmap cut;
        cut.CopyRect(source, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(RowsOf(cut), c.rows) << c.left << "," << c.top;
    }
    // Cut from itself.
    CPSrchBitmap self = source;
    self.CopyRect(self, 1, 0, 3, 3);
    EXPECT_EQ(RowsOf(self), (std::vector<std::string>{"..", "#.", ".#"}));
}

TEST(PSrchBitmapEdit, AFillTakesTheFourConnectedRegionOfTheStartPixelOnly)
{
    CPSrchBitmap mask = FromRows({"..#..", "..#..", ".#.#.", "#...#"});
    mask.FloodFill(0, 0, true);
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"###..", "###..", "##.#.", "#...#"}));
    // Set pixels of the line are the region when the fill starts on one.
    mask.FloodFill(2, 0, false);
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{".....", ".....", "...#.", "....#"}));
    // Outside the mask nothing happens.
    mask.FloodFill(9, 9, true);
    EXPECT_EQ(mask.CountOn(), 2);
    // A large clear mask fills without running out of stack.
    CPSrchBitmap big;
    big.Resize(1500, 1500);
    big.FloodFill(700, 700, true);
    EXPECT_EQ(big.CountOn(), 1500 * 1500);
}
