// What every back end shares: enhancement rules, the unloaded state, page and image points at
// every rotation, and the source rectangle carried through a turn.
#include "drawing/imaging/SorbelImgBmp.h"

#include <gtest/gtest.h>

namespace {

TEST(SorbelImgBase, EnhanceKeepsModesOneAndTwoOnly)
{
    CSorbelImgBmp page(NewPageDib(8, 8, 1));
    EXPECT_EQ(page.GetEnhanceMode(), 1);
    EXPECT_EQ(page.GetEnhanceLevel(), 80);
    page.SetEnhance(2, 60);
    EXPECT_EQ(page.GetEnhanceMode(), 2);
    EXPECT_EQ(page.GetEnhanceLevel(), 60);
    // An unsupported mode drops the level passed with it as well: the result is mode 0 at level
    // 50, not 70.
    page.SetEnhance(3, 70);
    EXPECT_EQ(page.GetEnhanceMode(), 0);
    EXPECT_EQ(page.GetEnhanceLevel(), 50);
}

TEST(SorbelImgBase, UnloadedBackEndDoesNothingAndResetsOnClose)
{
    CSorbelImgBmp empty;
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_EQ(empty.GetCurPage(), -1);
    EXPECT_FALSE(empty.LoadPage(0));
    // Without a page the size reads as 100 by 100, while a source rectangle that is set is
    // ignored.
    EXPECT_EQ(empty.GetRect(), (RECT{0, 0, 100, 100}));
    empty.SetSrcRect({1, 2, 3, 4});
    EXPECT_EQ(empty.GetSrcRect(), (RECT{}));
    EXPECT_FALSE(empty.MakeBitmap(10, 10));
    EXPECT_FALSE(empty.MakeDitherBitmap(nullptr));

    // The default is shared by all pages. Using 150 here, and 400 on the page itself, shows which
    // of them Close falls back to.
    SetDefaultImgResolution(150);
    CSorbelImgBmp page(NewPageDib(64, 16, 1));
    page.SetResolution(400, 400);
    EXPECT_EQ(page.GetCurPage(), 0);
    EXPECT_TRUE(page.LoadPage(0));
    EXPECT_FALSE(page.LoadPage(1));
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_FALSE(page.GetPageNames());
    EXPECT_EQ(page.GetDefaultExt(), ".tif");
    page.Close();
    EXPECT_FALSE(page.IsLoaded());
    int x = 0;
    page.GetResolution(&x, nullptr);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(page.GetWidth(), 100);
    // Puts the shared default back for later tests. The checks above are all EXPECT, so a failed
    // one does not skip this line.
    SetDefaultImgResolution(300);
}

class RotationRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RotationRoundTrip, PageToImageAndBackGivesThePointAgain)
{
    CSorbelImgBmp page(NewPageDib(96, 40, 8));
    ASSERT_TRUE(page.SetRotation(GetParam()));
    ASSERT_EQ(page.GetRotation(), GetParam());
    // The first and last pixels of the 96 by 40 page are included because a turn that is off by
    // one shows up there.
    for (const POINT p : {POINT{0, 0}, POINT{95, 39}, POINT{17, 3}, POINT{50, 20}}) {
        const POINT img = page.PageToImgPt(p.x, p.y);
        EXPECT_EQ(page.ImgToPagePt(img.x, img.y), p) << GetParam();
    }
    RECT r{10, 5, 30, 25};
    page.PageToImgRect(r);
    // A turn can swap which corner comes first, so the rectangle must come back with its edges in
    // order.
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
    page.ImgToPageRect(r);
    EXPECT_EQ(r, (RECT{10, 5, 30, 25}));
}

INSTANTIATE_TEST_SUITE_P(Rotations, RotationRoundTrip, ::testing::Values(0, 90, 180, 270));

TEST(SorbelImgBase, SourceRectangleTurnsWithThePage)
{
    CSorbelImgBmp page(NewPageDib(96, 40, 8));
    page.SetSrcRect({10, 5, 30, 25});
    ASSERT_TRUE(page.SetRotation(90));
    EXPECT_EQ(page.GetUnrotatedSize(), (SIZE{96, 40}));
    EXPECT_EQ(page.GetWidth(), 40);
    // At 90 degrees the new x is measured from the old bottom: 40 - 25 = 15 and 40 - 5 = 35. The
    // old x range of 10 to 30 becomes the y range.
    EXPECT_EQ(page.GetSrcRect(), (RECT{15, 10, 35, 30}));
    ASSERT_TRUE(page.SetRotation(0));
    EXPECT_EQ(page.GetSrcRect(), (RECT{10, 5, 30, 25}));
}

}  // namespace
