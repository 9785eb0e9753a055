// Arrow heads: the wing points (one pixel lopsided by the truncation, as stored drawings are),
// what each look paints, and the arrow dialog with its preview.
#include "foundation/Arrow.h"
#include "foundation/MsgBox.h"
#include "foundation/widgets/DlgArrow.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks arrow heads from geometry to editing. Wing points are computed for a tip and the line's
// other point, then a painted head is sampled at one pixel to tell its fill. A list round trip
// shows which fields survive when there is no head. The dialog tests drive real controls, found by
// object name, and read the result back through GetArrow, both before and after accept.
TEST(Arrow, WingPointsOfAHorizontalLine)
{
    CRArrow arrow;  // size 4
    struct Case {
        int scale, ox, oy, tx, ty;
        POINT w1, w2;
    } cases[] = {
        {2, 0, 0, 100, 0, {98, -1}, {98, 2}},  // the end of (0,0)-(100,0)
        {2, 100, 0, 0, 0, {3, 2}, {3, -1}},    // its start
        {2, 5, 5, 5, 5, {8, 7}, {8, 4}},       // tip and other point equal: along +x
        {0, 0, 0, 100, 0, {100, 0}, {100, 0}}, // size 0 collapses to the tip
    };
    for (const Case& c : cases) {
        POINT w1{}, w2{};
        arrow.GetHeadPoints(c.scale, c.ox, c.oy, c.tx, c.ty, w1, w2);
        EXPECT_EQ(w1.x, c.w1.x) << c.tx;
        EXPECT_EQ(w1.y, c.w1.y) << c.tx;
        EXPECT_EQ(w2.x, c.w2.x) << c.tx;
        EXPECT_EQ(w2.y, c.w2.y) << c.tx;
    }
}

// A big head pointing right at (80, 40); the colour just behind the tip tells the fill.
QRgb PaintHead(int style)
{
    QImage img(100, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CRArrow arrow;
    arrow.ArrowStyle = style;
    arrow.Size = 10;
    arrow.AtEnd = 1;
    // The first colour is blue and the second green, so the sampled pixel tells which of them
    // filled the head.
    arrow.Draw(p, 8, 0, 40, 80, 40, 1, RGB(0, 0, 255), RGB(0, 255, 0));
    p.end();
    // The sample lies on the line's own axis, 20 pixels behind the tip and inside the wings. White
    // there means that nothing was filled.
    return img.pixel(60, 40);
}

TEST(Arrow, LooksFillAsTheyShould)
{
    // Open and Closed both leave the inside unpainted, so this sample can't tell one from the
    // other.
    EXPECT_EQ(PaintHead(CRArrow::Open), qRgb(255, 255, 255));
    EXPECT_EQ(PaintHead(CRArrow::Closed), qRgb(255, 255, 255));
    EXPECT_EQ(PaintHead(CRArrow::Hollow), qRgb(0, 255, 0));
    EXPECT_EQ(PaintHead(CRArrow::Solid), qRgb(0, 0, 255));
}

TEST(Arrow, NoHeadsStoreOnlyTheFlagsAndKeepStyleOnRead)
{
    CRArrow none;
    QString list;
    none.AppendToList(list);
    CRArrow read;
    // Style and size are set away from the defaults, so a read that overwrote them would show.
    read.ArrowStyle = CRArrow::Solid;
    read.Size = 9;
    qsizetype pos = 0;
    read.ReadFromList(list, pos);
    EXPECT_EQ(read.ArrowStyle, CRArrow::Solid);
    EXPECT_EQ(read.Size, 9);
    EXPECT_FALSE(read.HasHead());
}

TEST(ArrowDialog, ControlsEditTheArrowAndThePreviewFollows)
{
    CDlgArrow dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Arrow Configuration"));
    CRArrow start;
    start.AtStart = 1;
    dlg.SetArrow(start);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* solid = dlg.findChild<QRadioButton*>(QStringLiteral("1205"));
    auto* atEnd = dlg.findChild<QCheckBox*>(QStringLiteral("1156"));
    auto* size = dlg.findChild<QLineEdit*>(QStringLiteral("1222"));
    ASSERT_TRUE(solid && atEnd && size);
    // Button 1203 stands for the style a default arrow has.
    EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("1203"))->isChecked());
    EXPECT_EQ(size->text(), QStringLiteral("4"));

    QTest::mouseClick(solid, Qt::LeftButton);
    QTest::mouseClick(atEnd, Qt::LeftButton);
    // Selecting the old "4" first makes the typed digits replace it instead of joining it.
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("12"));  // beyond the spin's range: taken as typed
    EXPECT_EQ(dlg.GetArrow().ArrowStyle, CRArrow::Solid);
    EXPECT_EQ(dlg.GetArrow().AtEnd, 1);
    EXPECT_EQ(dlg.GetArrow().Size, 12);

    auto* preview = dlg.findChild<CWndArrowPrvw*>(QStringLiteral("1049"));
    ASSERT_NE(preview, nullptr);
    const QImage shot = preview->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2), qRgb(191, 219, 255));
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(0, 0, 0));  // the sample line

    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetArrow().Size, 12);
}

TEST(ArrowDialog, AnEmptySizeIsRefusedAndTheDialogStays)
{
    // The recorder has to exist before accept() so that it holds the message the refusal shows.
    RMsgBoxRecorder boxes;
    CDlgArrow dlg;
    dlg.show();
    auto* size = dlg.findChild<QLineEdit*>(QStringLiteral("1222"));
    size->clear();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please enter an integer.")});
    // The refused accept() left the dialog open, so the test closes it itself.
    dlg.reject();
}

}  // namespace
