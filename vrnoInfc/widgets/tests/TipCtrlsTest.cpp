// The picture combo's identifiers, images and tip places.
#include "vrnoInfc/widgets/TipCtrls.h"

#include "foundation/Bitmap.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A strip of square cells side by side, each filled with its own grey.
QImage Strip(int cells, int side)
{
    // Six cells of side 12 make a strip 72 wide and 12 high.
    QImage strip(cells * side, side, QImage::Format_RGB32);
    for (int i = 0; i < cells; ++i)
        QPainter(&strip).fillRect(i * side, 0, side, side, QColor(i * 20, i * 20, i * 20));
    return strip;
}

}  // namespace

TEST(TipCtrls, ThePictureComboSelectsByIdentifierAndKeepsItsRecords)
{
    CRComboBmp combo(Strip(6, 12));
    EXPECT_EQ(combo.m_nCellSize, 12) << "the strip's height is the image size";
    // The last entry's null text ends the table, so the combo gets three items.
    const CRComboBmp::Entry table[] = {{2, "Line"}, {3, "Area"}, {5, "Count"}, {0, nullptr}};
    combo.AddItems(table, 3);
    int index = -1;
    ASSERT_TRUE(combo.GetSelItem(&index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(combo.GetSelItem()->text, QStringLiteral("Area"));
    // Three items are there already, so the fourth gets index 3.
    EXPECT_EQ(combo.AddItem(4, QStringLiteral("Volume"), 7, false), 3);
    // The argument is an identifier and not a position: 5 picks the third item, "Count".
    combo.SelectById(5);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Count"));
    // No extra strip is set, so the identifier itself is the image index.
    EXPECT_EQ(combo.GetItemImage(*combo.GetSelItem()), 5);
    combo.RemoveAll(true);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetSelItem(), nullptr);
}

TEST(TipCtrls, AnExtraStripServesTheIdentifiersFromItsFirstOn)
{
    CRComboBmp combo(Strip(6, 12));
    combo.resize(200, 24);
    // Three cells stacked downwards, as tall as the strip is wide: red, green, blue.
    QImage tall(12, 36, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // Red fills rows 0 to 11, green 12 to 23 and blue 24 to 35.
    for (int i = 0; i < 3; ++i)
        QPainter(&tall).fillRect(0, i * 12, 12, 12, colours[i]);
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("strip")) + QStringLiteral("/tall.bmp");
    ASSERT_TRUE(tall.save(path, "BMP"));
    CRBitmap extra;
    QString error;
    ASSERT_TRUE(extra.LoadFile(path, error)) << qPrintable(error);
    // The texts get identifiers 10, 11 and 12. Identifier 12 is also the selected one, and its
    // image in the extra strip is 12 - 10 = 2, the blue one.
    combo.AddItemsFromArray(10, &extra, {QStringLiteral("Ten"), QStringLiteral("Eleven"), QStringLiteral("Twelve")}, 12);
    // Identifier 3 lies below the extra strip's first, 10, so its picture comes from the combo's
    // own strip: cell 3, filled with grey 3 × 20 = 60.
    combo.AddItem(3, QStringLiteral("Three"), 0, false);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Twelve"));
    struct Case {
        int index;
        QColor centre;
    };
    // Identifier 12 shows the extra strip's third image; identifier 3 the bitmap's fourth square.
    for (const Case& c : {Case{2, Qt::blue}, Case{3, QColor(60, 60, 60)}}) {
        QImage item(200, 16, QImage::Format_RGB32);
        item.fill(Qt::magenta);
        QPainter painter(&item);
        combo.DrawItem(painter, QRect(0, 0, 200, 16), combo.EntryAt(c.index), false, false);
        // Painting is ended before the pixel is read from the same image.
        painter.end();
        EXPECT_EQ(item.pixelColor(7, 7), c.centre) << c.index;
    }
}

TEST(TipCtrls, TipsStartPastThePictureBox)
{
    CRComboBmp combo(Strip(2, 12));
    int room = 100;
    // A face 18 high has a picture box 16 wide, so the tip starts at 10 + 16 - 1 = 25 and the text
    // keeps 84 of its 100 pixels.
    EXPECT_EQ(combo.GetTipPos(QRect(10, 20, 100, 18), room), QPoint(10 + 16 - 1, 23));
    EXPECT_EQ(room, 100 - 16);
    CRListBmp list(&combo);
    room = 100;
    // The drop list places its tip differently from the face: 29 across and 2 down, with 83 pixels
    // left.
    EXPECT_EQ(list.GetTipPos(QRect(10, 20, 100, 18), room), QPoint(10 + 16 + 3, 22));
    EXPECT_EQ(room, 100 - 17);
    CRComboTip plain;
    room = 100;
    // Without a picture only the fixed shift of 1 right and 3 down applies, and the room stays
    // whole.
    EXPECT_EQ(plain.GetTipPos(QRect(10, 20, 100, 18), room), QPoint(11, 23));
    EXPECT_EQ(room, 100);
    CRListTip tipList;
    room = 100;
    EXPECT_EQ(tipList.GetTipPos(QRect(10, 20, 100, 18), room), QPoint(10, 20));
}
