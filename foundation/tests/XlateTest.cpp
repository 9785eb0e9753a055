// Point transform lists: shifts, quarter turns and their inverses, scales, rectangles.
#include "foundation/Xlate.h"

#include <gtest/gtest.h>

// Checks lists of point transforms. The Add functions append a shift, a quarter turn, its inverse
// or a scale; ApplyXlateActs then sends a point through the acts in the order they were added, and
// XlateRectActs does the same for a rectangle.
TEST(Xlate, StepsApplyInListOrder)
{
    struct Case {
        const char* what;
        CRXlateList list;
        POINT in;
        POINT out;
    };
    // The Add functions change a list they are given, so this wrapper lets a table row hold a
    // finished one.
    auto make = [](auto build) {
        CRXlateList l;
        build(l);
        return l;
    };
    // With width 100 and height 50, a turn by 90 maps (x, y) to (100 - y, x), so (3, 5) gives (95,
    // 3); by 270 it gives (y, 50 - x) = (5, 47). The inverse of 90 is (y, 100 - x) = (5, 97).
    // Scaling by a half rounds 1.5 to 2 and 2.5 to 3.
    const Case cases[] = {
        {"empty list", {}, {3, 5}, {3, 5}},
        {"shift", make([](CRXlateList& l) { AddXlateOffset(l, 10, -2); }), {3, 5}, {13, 3}},
        // Width and height are those of the page after the turn.
        {"turn 90", make([](CRXlateList& l) { AddXlateRotate(l, 90, 100, 50, false); }), {3, 5}, {95, 3}},
        {"turn 180", make([](CRXlateList& l) { AddXlateRotate(l, 180, 100, 50, false); }), {3, 5}, {97, 45}},
        {"turn 270", make([](CRXlateList& l) { AddXlateRotate(l, 270, 100, 50, false); }), {3, 5}, {5, 47}},
        {"turn back 90", make([](CRXlateList& l) { AddXlateRotate(l, 90, 100, 50, true); }), {3, 5}, {5, 97}},
        {"turn back 270", make([](CRXlateList& l) { AddXlateRotate(l, 270, 100, 50, true); }), {3, 5}, {45, 3}},
        {"other angle leaves the point", make([](CRXlateList& l) { AddXlateRotate(l, 45, 100, 50, false); }), {3, 5},
         {3, 5}},
        {"scale by a half", make([](CRXlateList& l) { AddXlateScale(l, 0.5); }), {3, 5}, {2, 3}},
        {"shift then scale",
         make([](CRXlateList& l) {
             // Order matters: here 3 becomes (3 + 1) * 2 = 8, while the next case gives 3 * 2 + 1
             // = 7.
             AddXlateOffset(l, 1, 1);
             AddXlateScale(l, 2.0);
         }),
         {3, 5}, {8, 12}},
        {"scale then shift",
         make([](CRXlateList& l) {
             AddXlateScale(l, 2.0);
             AddXlateOffset(l, 1, 1);
         }),
         {3, 5}, {7, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyXlateActs(c.list, c.in.x, c.in.y), c.out) << c.what;
}

TEST(Xlate, ATurnAndItsInverseCancel)
{
    for (int angle : {90, 180, 270}) {
        CRXlateList list;
        AddXlateRotate(list, angle, 120, 80, false);
        // The inverse takes the same width and height as the turn, not swapped ones.
        AddXlateRotate(list, angle, 120, 80, true);
        for (POINT p : {POINT{0, 0}, POINT{17, 33}, POINT{119, 79}})
            EXPECT_EQ(ApplyXlateActs(list, p.x, p.y), p) << angle;
    }
}

TEST(Xlate, AnglesAreBroughtIntoOneTurn)
{
    CRXlateList list;
    // -90 is stored as 270, 450 as 90 and 360 as 0. An inverse keeps its own kind and is not
    // turned into the opposite angle.
    AddXlateRotate(list, -90, 10, 10, false);
    AddXlateRotate(list, 450, 10, 10, false);
    AddXlateRotate(list, 360, 10, 10, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].angle, 270);
    EXPECT_EQ(list[0].kind, CRXlateAct::Rotate);
    EXPECT_EQ(list[1].angle, 90);
    EXPECT_EQ(list[2].angle, 0);
    EXPECT_EQ(list[2].kind, CRXlateAct::RotateBack);
    FreeXlateActs(list);
    EXPECT_TRUE(list.empty());
}

TEST(Xlate, RectanglesComeOutNormalised)
{
    CRXlateList list;
    // The corners (10, 20) and (30, 60) go to (80, 10) and (40, 30), which puts left behind right,
    // so the sides must be swapped.
    AddXlateRotate(list, 90, 100, 200, false);
    RECT r{10, 20, 30, 60};
    RECT out{};
    XlateRectActs(list, r, &out);
    EXPECT_EQ(out, (RECT{40, 10, 80, 30}));
    EXPECT_EQ(r, (RECT{10, 20, 30, 60})) << "the input stays with an out rectangle";
    // Without an output rectangle the result replaces the input.
    XlateRectActs(list, r);
    EXPECT_EQ(r, out);
}
