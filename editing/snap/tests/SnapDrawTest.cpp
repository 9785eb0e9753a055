// Feedback drawers: segments to the cursor with their pens and length labels in the magnifier,
// two-point rectangles and ovals, moving outlines shifted by the drag.
#include "editing/snap/SnapDraw.h"
#include "editing/snap/tests/SnapTestHost.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

using snaptest::RTestHost;
using snaptest::RZoomView;

namespace {

// Each test sets up the host, lets one or more drawers paint into a white 200 x 200 image and then
// reads single pixels back. The view maps drawing pixels to window pixels one to one and the track
// pen is black, so the coordinates given to AddPt are image coordinates and qRgb(0, 0, 0) means
// "drawn".
class SnapDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.view = &view;
        host.penColor = 0x00000000;
        image = QImage(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
    }

    QRgb At(int x, int y) const { return image.pixel(x, y); }
    bool AnyOf(COLORREF colour, const QRect& area) const
    {
        // A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the colour is
        // rebuilt channel by channel. qRgb also sets alpha to 255, which pixel() returns for an
        // RGB32 image.
        const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        // QRect's bottom() and right() are the last row and column inside it, hence <=. QRect(0,
        // 0, 100, 18) scans x 0 to 99 and y 0 to 17. The area has to lie within the image.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) == wanted)
                    return true;
            }
        }
        return false;
    }

    // Declared before the host, which points to it, so that it is destroyed after the host.
    RZoomView view;
    RTestHost host;
    QImage image;
};

TEST_F(SnapDrawing, LineDrawerUsesSegmentPensAndLabelsInTheMagnifier)
{
    CSbvDoxTko tko;  // one actual unit per pixel
    host.tko = &tko;
    // Each added point is joined to this cursor, not to the point before it. The three segments
    // are therefore (20,150), (100,20) and (180,150), each to (100,150).
    host.cur = {100, 150};
    auto drawer = CreateSnapDraw(host, 0, false);
    ASSERT_NE(drawer, nullptr);
    drawer->AddPt(20, 150, true);   // dotted: no length shown
    drawer->AddPt(100, 20, false);  // first segment pen, 130 long
    drawer->AddPt(180, 150, false); // second segment pen, 80 long
    const RSnapMagnifier magnifier{{300, 300}};
    const RECT labels{0, 0, 200, 60};
    QPainter painter(&image);
    drawer->Draw(painter, view, &magnifier, false, &labels);
    painter.end();
    image.save(QStringLiteral("snapdraw-line.png"));
    EXPECT_EQ(At(100, 100), qRgb(0xFF, 0xFF, 0x5F));  // 0x005FFFFF as COLORREF
    // Halfway along the segment from (180, 150) to the cursor. It has the second pen, so the
    // dotted point added first takes up no segment pen.
    EXPECT_EQ(At(140, 150), qRgb(0x5F, 0xFF, 0xFF));
    // The dotted segment is drawn in the track colour with gaps.
    int dark = 0;
    for (int x = 30; x < 90; ++x)
        dark += At(x, 150) == qRgb(0, 0, 0);
    // Of the 60 pixels sampled some must be dark and some not. The wide bounds prove a broken line
    // without tying the test to one dash pattern.
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 55);
    // Two labels down the left side, blue then red.
    EXPECT_TRUE(AnyOf(kSnapLabelColors[0], QRect(0, 0, 100, 18)));
    // Starts at row 14 although the first area ends at row 17; the overlap leaves room for the
    // label font's height to vary.
    EXPECT_TRUE(AnyOf(kSnapLabelColors[1], QRect(0, 14, 100, 24)));
    // Two solid segments give two labels. A third colour would mean that the dotted segment was
    // measured too.
    EXPECT_FALSE(AnyOf(kSnapLabelColors[2], QRect(0, 0, 200, 60)));
}

TEST_F(SnapDrawing, LabelsMoveToTheRightWhenTheMagnifierSticksOutLeft)
{
    CSbvDoxTko tko;
    host.tko = &tko;
    host.cur = {100, 150};
    CSbvSnapDrawPtsLine drawer(host);
    drawer.AddPt(100, 20, false);
    // The negative origin puts the magnifier past the left edge, so labels on its left side would
    // be out of sight.
    const RSnapMagnifier magnifier{{-50, -50}};
    const RECT labels{0, 0, 200, 60};
    QPainter painter(&image);
    drawer.Draw(painter, view, &magnifier, true, &labels);
    painter.end();
    EXPECT_FALSE(AnyOf(kSnapLabelColors[0], QRect(0, 0, 100, 60)));
    // Stacked upwards from the bottom of the label rectangle.
    EXPECT_TRUE(AnyOf(kSnapLabelColors[0], QRect(100, 40, 100, 20)));
}

TEST_F(SnapDrawing, WithoutMagnifierOrMeasurementOnlySolidSegments)
{
    host.cur = {100, 150};
    // With no doxel there is nothing to measure against. The magnifier is still passed, yet both
    // segments keep the black track pen and no label appears.
    host.tko = nullptr;
    CSbvSnapDrawPtsLine drawer(host);
    drawer.AddPt(100, 20, false);
    drawer.AddPt(180, 150, false);
    const RSnapMagnifier magnifier{{0, 0}};
    const RECT labels{0, 0, 200, 60};
    QPainter painter(&image);
    drawer.Draw(painter, view, &magnifier, false, &labels);
    painter.end();
    EXPECT_EQ(At(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(At(140, 150), qRgb(0, 0, 0));
    EXPECT_FALSE(AnyOf(kSnapLabelColors[0], QRect(0, 0, 200, 200)));
}

TEST_F(SnapDrawing, RectanglesAndOvalsNeedTheirPoints)
{
    EXPECT_EQ(CreateSnapDraw(host, 3, false), nullptr);
    host.cur = {150, 120};
    host.dragStart = {100, 100};
    auto rect = CreateSnapDraw(host, 1, false);
    auto moving = CreateSnapDraw(host, 1, true);
    rect->AddPt(50, 40, false);
    moving->AddPt(50, 40, false);
    QPainter painter(&image);
    // Drawn first, on the still white image: with one point the moving drawer must leave nothing.
    // The plain rectangle blackens the same corner (50, 40) afterwards, so the check has to come
    // before it.
    moving->Draw(painter, view, nullptr, false, nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(50, 40), qRgb(255, 255, 255));
    painter.begin(&image);
    rect->Draw(painter, view, nullptr, false, nullptr);
    painter.end();
    // The rectangle from point 0 to the cursor.
    EXPECT_EQ(At(50, 40), qRgb(0, 0, 0));
    EXPECT_EQ(At(150, 120), qRgb(0, 0, 0));
    // The centre of the rectangle (50,40)-(150,120), which stays white because only the outline is
    // drawn.
    EXPECT_EQ(At(100, 80), qRgb(255, 255, 255));

    // With two points the moving rectangle is that of the points, shifted by the drag (50, 20).
    image.fill(Qt::white);
    moving->AddPt(70, 60, false);
    painter.begin(&image);
    moving->Draw(painter, view, nullptr, false, nullptr);
    painter.end();
    // The corners (50, 40) and (70, 60) plus the drag (50, 20) give (100, 60) and (120, 80). The
    // old corner (50, 40) has to stay white.
    EXPECT_EQ(At(100, 60), qRgb(0, 0, 0));
    EXPECT_EQ(At(120, 80), qRgb(0, 0, 0));
    EXPECT_EQ(At(50, 40), qRgb(255, 255, 255));
}

TEST_F(SnapDrawing, ItemDrawerDrawsTheDoxelShiftedByTheDrag)
{
    CSbvDoxTko tko;
    tko.AddPt(20, 20, false);
    tko.AddPt(80, 20, false);
    host.dragStart = {0, 0};
    host.cur = {10, 30};
    CSbvSnapDrawItems drawer(host);
    drawer.AddDoxItems(tko, false);
    ASSERT_GE(drawer.GetItemCount(), 1);
    QPainter painter(&image);
    drawer.Draw(painter, view, nullptr, false, nullptr);
    painter.end();
    // The drag (10, 30) moves the line from y = 20 to y = 50, now running from x = 30 to 90. The
    // pixel at (60, 20) would be dark only if the line were drawn unshifted.
    EXPECT_EQ(At(60, 50), qRgb(0, 0, 0));
    EXPECT_EQ(At(60, 20), qRgb(255, 255, 255));
}

TEST_F(SnapDrawing, ItemDrawerClosesTheOutlineOfAClosedLineAnAreaAndAPerimeter)
{
    // One trace setting and whether its outline must close. Length closes only with LineClosed
    // set; Area and Perimeter close even with it at 0.
    struct RCase {
        int dataType;
        int lineClosed;
        bool closed;
    };
    const RCase cases[] = {
        {CRTrace::Length, 0, false},
        {CRTrace::Length, 1, true},
        {CRTrace::Area, 0, true},
        {CRTrace::Perimeter, 0, true},
    };
    for (const RCase& c : cases) {
        // A triangle whose closing edge runs down the left from (20, 120) to (20, 20).
        CSbvDoxTko tko;
        ASSERT_NE(tko.GetTrace(), nullptr);
        tko.EditTrace()->DataTypes[0] = c.dataType;
        tko.EditTrace()->LineClosed = c.lineClosed;
        tko.AddPt(20, 20, false);
        tko.AddPt(120, 20, false);
        tko.AddPt(20, 120, false);
        host.dragStart = {0, 0};
        host.cur = {30, 30};
        CSbvSnapDrawItems drawer(host);
        drawer.AddDoxItems(tko, false);
        // Cleared for each case, or the closing edge of an earlier case would still be there for a
        // later one.
        image.fill(Qt::white);
        QPainter painter(&image);
        drawer.Draw(painter, view, nullptr, false, nullptr);
        painter.end();
        EXPECT_EQ(At(100, 50), qRgb(0, 0, 0)) << c.dataType << " " << c.lineClosed;
        // Shifted by (30, 30) the triangle is (50,50), (150,50), (50,150). (100, 50) lies on its
        // first edge, drawn in each case, and (50, 100) is the middle of the closing edge.
        EXPECT_EQ(At(50, 100), c.closed ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << c.dataType << " " << c.lineClosed;
    }
}

TEST_F(SnapDrawing, AFifthPointIsDropped)
{
    CSbvSnapDrawPtsLine drawer(host);
    for (int i = 0; i < 6; ++i)
        drawer.AddPt(i, i, false);
    // Points beyond the limit are ignored without an error, so the count stays at kMaxPts.
    EXPECT_EQ(drawer.GetCount(), CSbvSnapDrawPts::kMaxPts);
}

}  // namespace
