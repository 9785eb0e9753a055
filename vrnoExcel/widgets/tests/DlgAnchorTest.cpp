// Anchored controls follow the dialog's growth from their recorded places; the grip sizes
// from the lower right corner; the sizing limit moves the dragged edge.
#include "vrnoExcel/widgets/DlgAnchor.h"

#include "guikit/GuiSmallCtrls.h"

#include <QWidget>

#include <gtest/gtest.h>

// Runs the anchor list, the grip and the sizing limit on widgets that are not shown, comparing
// exact coordinates. The layout tests resize the dialog and then call OnSize themselves, since the
// resize alone moves no anchored control. The anchor list is declared after the dialog and so is
// destroyed first, deleting its grip while the dialog still exists.
TEST(DlgAnchor, ControlsFollowTheGrowthFromTheirRecordedRectangles)
{
    QWidget dialog;
    dialog.resize(300, 200);
    auto* list = new QWidget(&dialog);
    list->setGeometry(3, 3, 270, 150);
    auto* ok = new QWidget(&dialog);
    ok->setGeometry(100, 170, 75, 23);
    auto* label = new QWidget(&dialog);
    label->setGeometry(5, 170, 40, 20);
    CRDlgAnchor anchors(true);
    anchors.Add(list, CRDlgAnchor::SizeX | CRDlgAnchor::SizeY);
    anchors.Add(ok, CRDlgAnchor::MoveX | CRDlgAnchor::MoveY);
    anchors.Add(label, 0);
    anchors.Attach(&dialog);
    ASSERT_TRUE(anchors.GetGrip());
    const QRect grip = anchors.GetGrip()->geometry();
    // QRect::right() is x + width - 1, so 1 is added to compare with the dialog's width.
    EXPECT_EQ(grip.right() + 1, 300);
    EXPECT_EQ(grip.bottom() + 1, 200);

    struct Step {
        int width, height;
    };
    // Each layout is computed from the recorded rectangles, so growing and then shrinking
    // below the first size moves by the net amounts.
    for (const Step& s : {Step{360, 250}, Step{250, 150}, Step{300, 200}}) {
        dialog.resize(s.width, s.height);
        anchors.OnSize();
        const int dx = s.width - 300;
        const int dy = s.height - 200;
        // At 360 by 250 the growth is 60 and 50: the list becomes 330 by 200 and the button moves
        // to 160, 220. At 250 by 150 both amounts are negative.
        EXPECT_EQ(list->geometry(), QRect(3, 3, 270 + dx, 150 + dy)) << s.width;
        EXPECT_EQ(ok->geometry(), QRect(100 + dx, 170 + dy, 75, 23)) << s.width;
        EXPECT_EQ(label->geometry(), QRect(5, 170, 40, 20)) << s.width;
        EXPECT_EQ(anchors.GetGrip()->geometry(), grip.translated(dx, dy)) << s.width;
    }

    // Remember takes the present places as the new base.
    dialog.resize(400, 300);
    anchors.OnSize();
    anchors.Remember();
    dialog.resize(410, 300);
    anchors.OnSize();
    // The record now says 370 by 250 for a dialog 400 wide, so 10 more pixels give 380.
    EXPECT_EQ(list->geometry(), QRect(3, 3, 380, 250));
}

TEST(DlgAnchor, ControlsAddedBeforeAttachingAreRecordedThenAndNothingMovesBefore)
{
    QWidget dialog;
    dialog.resize(200, 100);
    auto* button = new QWidget(&dialog);
    button->setGeometry(10, 10, 20, 20);
    CRDlgAnchor anchors(false);
    anchors.Add(button, CRDlgAnchor::MoveX);
    anchors.OnSize();
    EXPECT_EQ(button->geometry(), QRect(10, 10, 20, 20));
    EXPECT_EQ(anchors.GetGrip(), nullptr);
    // Moved after Add but before Attach, which records 20; growing by 30 then gives 50, not 40.
    button->move(20, 10);
    anchors.Attach(&dialog);
    dialog.resize(230, 100);
    anchors.OnSize();
    EXPECT_EQ(button->geometry(), QRect(50, 10, 20, 20));
}

TEST(DlgAnchor, TheGripAnswersBottomRightInsideItself)
{
    QWidget dialog;
    dialog.resize(100, 100);
    // Destroyed before the dialog and so taken off its children; declared the other way round, the
    // dialog would delete an object on the stack.
    CRWndSzGrip grip(&dialog);
    grip.setGeometry(80, 80, 20, 20);
    EXPECT_EQ(grip.OnNcHitTest({5, 5}), HTBOTTOMRIGHT);
    EXPECT_EQ(grip.OnNcHitTest({25, 5}), 0);
}

TEST(DlgAnchor, TheSizingLimitMovesTheDraggedEdge)
{
    struct Case {
        int edge;
        RECT in;
        RECT out;
    };
    // The edge opposite the dragged one stays: dragging the left edge with right at 150 and a
    // minimum width of 200 gives 150 - 200 = -50. The last case is above the minimum and keeps its
    // size.
    const Case cases[] = {
        {WMSZ_LEFT, {100, 0, 150, 300}, {-50, 0, 150, 300}},
        {WMSZ_RIGHT, {100, 0, 150, 300}, {100, 0, 300, 300}},
        {WMSZ_TOP, {0, 100, 300, 120}, {0, 20, 300, 120}},
        {WMSZ_BOTTOMRIGHT, {0, 0, 50, 50}, {0, 0, 200, 100}},
        {WMSZ_TOPLEFT, {0, 0, 50, 50}, {-150, -50, 50, 50}},
        {WMSZ_BOTTOM, {0, 0, 400, 400}, {0, 0, 400, 400}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        LimitSizingRect(c.edge, r, 200, 100);
        EXPECT_EQ(r.left, c.out.left) << c.edge;
        EXPECT_EQ(r.top, c.out.top) << c.edge;
        EXPECT_EQ(r.right, c.out.right) << c.edge;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.edge;
    }
}
