// Small helpers: the sizing clamp, the icon button, the select-all edit, drag outline shapes
// and showing and hiding the outline over a window.
#include "GuiTestUtil.h"

#include "guikit/GuiSmallCtrls.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

// The minimum of 50 by 40 is passed as the last two arguments, and the rectangle is changed in
// place. Dragging the left edge gives left = 120 - 50 = 70, and the height grows at the bottom to
// 100 + 40 = 140. At the top right corner the right edge goes to 150 and the top to 110 - 40 = 70.
TEST(SmallCtrls, ClampSizingMovesTheDraggedEdge)
{
    RECT r{100, 100, 120, 110};
    ClampSizing(WMSZ_LEFT, r, 50, 40);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.bottom, 140);
    RECT s{100, 100, 120, 110};
    ClampSizing(WMSZ_TOPRIGHT, s, 50, 40);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.right, 150);
    EXPECT_EQ(s.top, 70);
    EXPECT_EQ(s.bottom, 110);
}

// Left drags move the left edge and top drags the top edge. In every other case the missing width
// is added at the right and the missing height at the bottom, so an edge opposite the dragged one
// stays where it was. Width and height are treated apart: a side drag also repairs the height.
TEST(SmallCtrls, ClampSizingKeepsTheEdgeOppositeTheDraggedOne)
{
    struct Case {
        int edge;
        RECT in;
        RECT out;
    };
    // A minimum of 50 by 40; the rectangle starts 20 by 10 at (100, 100).
    const Case cases[] = {
        {WMSZ_LEFT, {100, 100, 120, 110}, {70, 100, 120, 140}},
        {WMSZ_RIGHT, {100, 100, 120, 110}, {100, 100, 150, 140}},
        {WMSZ_TOP, {100, 100, 120, 110}, {100, 70, 150, 110}},
        {WMSZ_BOTTOM, {100, 100, 120, 110}, {100, 100, 150, 140}},
        {WMSZ_TOPLEFT, {100, 100, 120, 110}, {70, 70, 120, 110}},
        {WMSZ_TOPRIGHT, {100, 100, 120, 110}, {100, 70, 150, 110}},
        {WMSZ_BOTTOMLEFT, {100, 100, 120, 110}, {70, 100, 120, 140}},
        {WMSZ_BOTTOMRIGHT, {100, 100, 120, 110}, {100, 100, 150, 140}},
        // Large enough in both ways: nothing moves; exactly the minimum is enough.
        {WMSZ_TOPLEFT, {0, 0, 80, 60}, {0, 0, 80, 60}},
        {WMSZ_LEFT, {0, 0, 50, 40}, {0, 0, 50, 40}},
        // Too narrow only: the height stays.
        {WMSZ_LEFT, {100, 0, 110, 90}, {60, 0, 110, 90}},
        // Too low only, sized by a side edge: the bottom grows.
        {WMSZ_RIGHT, {0, 100, 90, 105}, {0, 100, 90, 140}},
    };
    for (const Case& c : cases) {
        // The clamp writes into its argument, so it works on a copy and the table stays constant.
        RECT r = c.in;
        ClampSizing(c.edge, r, 50, 40);
        EXPECT_EQ(r.left, c.out.left) << "edge " << c.edge;
        EXPECT_EQ(r.top, c.out.top) << "edge " << c.edge;
        EXPECT_EQ(r.right, c.out.right) << "edge " << c.edge;
        EXPECT_EQ(r.bottom, c.out.bottom) << "edge " << c.edge;
    }
}

TEST(SmallCtrls, TheIconButtonShowsItsIconAtTheAskedSizeWithTheKeyColourClear)
{
    CRXButtonIcon button;
    // A height of 0 means the same as the width, which is why the icon size becomes 20 by 20.
    // Further down, 24 and 16 are used as given.
    ASSERT_TRUE(button.SetIcon(381, 20, 0));
    EXPECT_EQ(button.iconSize(), QSize(20, 20));
    const QImage icon = button.icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops the test if the size is wrong, because the pixel reads below rely on 20 rows and
    // columns.
    ASSERT_EQ(icon.size(), QSize(20, 20));
    // The corner is the template's magenta: clear. The check mark is drawn.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    bool drawn = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            drawn = drawn || qAlpha(icon.pixel(x, y)) == 255;
    }
    EXPECT_TRUE(drawn);
    ASSERT_TRUE(button.SetIcon(380, 24, 16));
    EXPECT_EQ(button.iconSize(), QSize(24, 16));
    // An id without a resource is reported by the return value.
    EXPECT_FALSE(button.SetIcon(9999, 16, 16));
}

// The focus goes to the other edit first, so that the click is what brings it to the tested one.
// An ordinary line edit would only place the cursor at the click and select nothing.
TEST(SmallCtrls, AClickIntoTheEditSelectsItsWholeText)
{
    QWidget window;
    // The window is the parent of both edits and deletes them when it goes out of scope.
    auto* other = new QLineEdit(&window);
    auto* edit = new CREditSel(&window);
    edit->move(0, 40);
    edit->setText("Level 2 slab");
    guitest::ShowActive(&window);
    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
    guitest::Flush();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "Level 2 slab");
}

TEST(SmallCtrls, ShapesScaleAndDraw)
{
    CRXORItem poly(CRXORItem::KindPolyline, true);
    poly.AddPoint(3, 5, 0.5);
    EXPECT_EQ(poly.GetPoints()[0].x, 2);
    EXPECT_EQ(poly.GetPoints()[0].y, 3);
    CRXORItem rect(CRXORItem::KindRect, false);
    rect.AddRect({10, 20, 2, 4}, 1.0);
    EXPECT_EQ(rect.GetPoints()[0].x, 2);
    EXPECT_EQ(rect.GetPoints()[1].y, 20);
    CRXORItem tri(CRXORItem::KindPolyline, true);
    for (POINT p : {POINT{10, 10}, POINT{40, 10}, POINT{10, 40}})
        tri.AddPoint(p.x, p.y, 1.0);
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        DrawXORItem(p, tri, 0, 0);
    }
    // Pixel (10, 25) lies on the line from the last point (10, 40) back to the first (10, 10). It
    // is black only if the shape is closed, and the open copy below leaves it white.
    EXPECT_EQ(img.pixelColor(10, 25), QColor(Qt::black));  // the closing stroke
    CRXORItem open(CRXORItem::KindPolyline, false);
    for (const POINT& p : tri.GetPoints())
        open.AddPoint(p.x, p.y, 1.0);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        DrawXORItem(p, open, 0, 0);
    }
    EXPECT_EQ(img.pixelColor(10, 25), QColor(Qt::white));
    // An ellipse needs two corner points. With only one, drawing leaves the image untouched.
    CRXORItem lonely(CRXORItem::KindEllipse, false);
    lonely.AddPoint(1, 1, 1.0);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DrawXORItem(p, lonely, 0, 0);
    }
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));
}

// An offset is the shown position less the origin, so (30, 25) with origin (20, 20) gives (10, 5).
// Shown offsets pile up, and Hide takes away the latest one, here (40, 40).
TEST(SmallCtrls, GhostShowsAndHidesItsOutline)
{
    QWidget window;
    window.resize(200, 200);
    CRDragGhost ghost(&window);
    auto shape = std::make_unique<CRXORItem>(CRXORItem::KindRect, false);
    shape->AddRect({10, 10, 50, 50}, 1.0);
    ghost.AddShape(std::move(shape));
    ghost.m_nOriginX = 20;
    ghost.m_nOriginY = 20;
    ghost.Hide();  // nothing shown: nothing drawn
    EXPECT_TRUE(ghost.GetShownOffsets().empty());
    ghost.Show(30, 25);
    ghost.Show(60, 60);  // without a hide between, both outlines stay
    EXPECT_EQ(ghost.GetShownOffsets().size(), 2u);
    ghost.Hide();
    ASSERT_EQ(ghost.GetShownOffsets().size(), 1u);
    EXPECT_EQ(ghost.GetShownOffsets()[0].x, 10);
    EXPECT_EQ(ghost.GetShownOffsets()[0].y, 5);
    const QImage shot = window.grab().toImage();
    // Moved by (10, 5), the rectangle has its left edge at x 20 from y 15 to 55, so (20, 30) is on
    // the outline. Point (100, 100) is plain background.
    EXPECT_NE(shot.pixelColor(20, 30), shot.pixelColor(100, 100));
}
