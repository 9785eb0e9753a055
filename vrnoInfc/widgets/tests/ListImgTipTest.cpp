// The image-list list: measured once, images and indents, tip places, shown cut texts.
#include "vrnoInfc/widgets/ListImgTip.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks the image list controls by painting rows onto images and reading single pixels, and by
// comparing tip positions and text room with worked values. Images gives 12-pixel red, green and
// blue squares as indexes 0 to 2, and DrawFirst paints one row on magenta, so pixels the control
// left alone stand out. The controls receive the address of the image list, so each test declares
// that list before its control.
RImageList Images()
{
    RImageList images;
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap pm(12, 12);
        pm.fill(c);
        images << pm;
    }
    return images;
}

// Draws the list's first item, unselected, on a magenta 200x20 image.
QImage DrawFirst(const CRXListImgLst& list)
{
    QImage shot(200, 20, QImage::Format_RGB32);
    shot.fill(Qt::magenta);
    QPainter painter(&shot);
    list.DrawItem(painter, QRect(0, 0, 200, 20), *list.GetItem(0), false, false);
    return shot;
}

}  // namespace

TEST(ListImgTip, TheItemHeightIsMeasuredOnceAndTheImageSitsInItsSquare)
{
    const RImageList images = Images();
    CRXListImgLst list(&images);
    list.AddItem(2, QStringLiteral("Blue"), 7, true);
    const int height = list.GetItemHeight();
    // The height is the font's plus 2 but at least 14, which is the 12-pixel image plus 2.
    EXPECT_EQ(height, std::max(QFontMetrics(list.font()).height() + 2, 14));
    QFont big = list.font();
    big.setPointSize(big.pointSize() * 3);
    list.setFont(big);
    EXPECT_EQ(list.GetItemHeight(), height) << "a later font change leaves the height";
    EXPECT_EQ(list.GetItemValue(0), 7);
    // Only row 0 exists, so index 5 is out of range and gives 0.
    EXPECT_EQ(list.GetItemValue(5), 0);

    const QImage shot = DrawFirst(list);
    EXPECT_EQ(shot.pixelColor(9, 10), QColor(Qt::blue)) << "the image, centred in the 18-wide square";
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(150, 19), list.palette().color(QPalette::Button)) << "the bottom line";
}

TEST(ListImgTip, WithoutAnImageListAnImageIndexIndentsTheText)
{
    CRXListImgLst list(nullptr);
    list.AddItem(2, QStringLiteral("Indented"), 0, false);
    const QImage shot = DrawFirst(list);
    // Image index 2 in a row 20 high indents by 2 × 20 = 40 pixels, so column 39 is still
    // untouched and column 41 has the background.
    EXPECT_EQ(shot.pixelColor(39, 5), QColor(Qt::magenta)) << "two item heights of indent";
    EXPECT_EQ(shot.pixelColor(41, 5), list.palette().color(QPalette::Base));
    int room = 100;
    EXPECT_EQ(list.GetTipPos(QRect(10, 20, 100, 20), room), QPoint(11, 21));
    // The tip starts 1 pixel further right, so 1 pixel of the 100 is lost.
    EXPECT_EQ(room, 99);
    const RImageList images = Images();
    CRXListImgLst withImages(&images);
    room = 100;
    EXPECT_EQ(withImages.GetTipPos(QRect(10, 20, 100, 20), room), QPoint(10 + 18 + 1, 21));
    EXPECT_EQ(room, 100 - 19);
}

TEST(ListImgTip, ATextOnePixelTooWideShowsItsTip)
{
    CRXListImgLst list(nullptr);
    list.resize(200, 100);
    list.show();
    const QString text = QStringLiteral("A fairly long description of a floor");
    const int width = QFontMetrics(list.font()).horizontalAdvance(text);
    struct Case {
        int room;
        bool shown;
    };
    // A text exactly as wide as its room is not cut off and shows no tip; one pixel less room
    // does.
    for (const Case& c : {Case{width, false}, Case{width - 1, true}}) {
        EXPECT_EQ(list.GetTip().Show(&list, 0, 0, c.room, text, nullptr), c.shown) << c.room;
        EXPECT_EQ(list.GetTip().IsShown(), c.shown);
    }
    list.GetTip().Hide();
}

TEST(ListImgTip, TheSingleItemWindowShowsItsImageAndTipsPastIt)
{
    const RImageList images = Images();
    QWidget parent;
    parent.resize(300, 100);
    CRXWndImgLst item(&images);
    ASSERT_TRUE(item.Create(RECT{10, 20, 210, 42}, &parent, 7));
    EXPECT_EQ(item.parentWidget(), &parent);
    // The rectangle gives edges, not sizes: 210 - 10 = 200 wide and 42 - 20 = 22 high.
    EXPECT_EQ(item.geometry(), QRect(10, 20, 200, 22));
    EXPECT_EQ(item.objectName(), QLatin1String("7"));
    item.SetImage(1);
    item.SetText(QStringLiteral("Site"));
    // The 200 pixels less the square's 20 and the 4 spare leave 176 for the text.
    EXPECT_EQ(item.TextArea(), QRect(21, 1, 176, 20)) << "after the 20-wide square, 1 down, the rest less 4";
    const QImage shot = item.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 11), QColor(Qt::green)) << "image 1, centred in its square";
}
