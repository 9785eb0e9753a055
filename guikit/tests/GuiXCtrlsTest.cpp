// Tip controls and the picture combo: tips only for cut-off texts, hidden once the mouse left,
// item heights, entries and selection by image.
#include "GuiTestUtil.h"

#include "foundation/Bitmap.h"
#include "guikit/GuiXCtrls.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the tip helper, the list and combo boxes built on it, and the drawing of the picture
// combo. Mouse moves are sent straight to a widget by this function and leave the real cursor
// where it is; tests of the hiding timer move the real cursor instead and send no event, so only
// the timer can notice. The drawing tests render one item into a picture of known size and compare
// single pixels. Controls whose tips depend on their layout are shown and made active first.
void MoveOver(QWidget* w, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

TEST(XTip, HelperShowsOnlyCutOffTexts)
{
    QWidget control;
    control.resize(100, 20);
    CRXTipHelper tip(CRXTipHelper::ModeList);
    // The fifth argument's room of 500 pixels is plenty for the short text, so the answer is false
    // and no tip appears.
    EXPECT_FALSE(tip.Show(&control, 10, 10, 500, "short", nullptr));
    EXPECT_FALSE(tip.IsShown());
    // Twenty pixels of room cut the text off. The two numbers before the room become the position
    // of the tip window.
    EXPECT_TRUE(tip.Show(&control, 30, 40, 20, "a text far wider than twenty pixels", nullptr));
    EXPECT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.GetTipWindow()->pos(), QPoint(30, 40));
    EXPECT_EQ(tip.GetTipWindow()->text(), "a text far wider than twenty pixels");
    // The same text with enough room also takes away the tip that is still showing.
    EXPECT_FALSE(tip.Show(&control, 30, 40, 5000, "a text far wider than twenty pixels", nullptr));
    EXPECT_FALSE(tip.IsShown());
}

TEST(XTip, ListTipFollowsTheItemUnderTheMouseAndGoesWhenItLeaves)
{
    CRXListTip list;
    // Wide enough for the first text but not for the second, which is what makes only the second
    // one show a tip.
    list.resize(120, 100);
    list.addItem("fits");
    list.addItem("Architectural floor plan, level two, east wing");
    guitest::ShowActive(&list);
    const QRect second = list.visualItemRect(list.item(1));
    MoveOver(list.viewport(), list.visualItemRect(list.item(0)).center());
    EXPECT_FALSE(list.GetTip().IsShown());
    MoveOver(list.viewport(), second.center());
    ASSERT_TRUE(list.GetTip().IsShown());
    EXPECT_EQ(list.GetTip().GetTipWindow()->pos(), list.viewport()->mapToGlobal(second.topLeft()));
    // Below the last item: no tip.
    MoveOver(list.viewport(), QPoint(10, 95));
    EXPECT_FALSE(list.GetTip().IsShown());
    MoveOver(list.viewport(), second.center());
    ASSERT_TRUE(list.GetTip().IsShown());
    QCursor::setPos(list.mapToGlobal(QPoint(500, 500)));
    // If the platform did not move the cursor, the wait below would prove nothing, so the test
    // stops here.
    ASSERT_EQ(QCursor::pos(), list.mapToGlobal(QPoint(500, 500)));
    // Runs the event loop so that the timer can fire and find the cursor outside the list.
    QTest::qWait(150);
    EXPECT_FALSE(list.GetTip().IsShown());
}

TEST(XComboBmp, ItemHeightsEntriesAndSelectionByImage)
{
    QImage cells(16 * 4, 16, QImage::Format_RGB32);
    cells.fill(Qt::white);
    CRXComboBmp combo(cells);
    EXPECT_EQ(combo.m_nCellSize, 16);
    QFont small = combo.font();
    small.setPixelSize(8);
    combo.setFont(small);
    // The font height plus 2, but never less than the cell's 16 pixels plus 2, so a small font
    // gives 18.
    EXPECT_EQ(combo.GetItemHeight(), std::max(QFontMetrics(small).height() + 2, 18));
    QFont big = combo.font();
    big.setPixelSize(30);
    combo.setFont(big);
    // A font of 30 pixels needs more than 18, so here the text decides the height.
    EXPECT_EQ(combo.GetItemHeight(), QFontMetrics(big).height() + 2);

    // The table ends at the null text. Image 0 cannot mark the end, since the first entry uses it.
    const CRXComboBmp::Item table[] = {{0, "Solid"}, {2, "Dashed"}, {3, "Dotted"}, {0, nullptr}};
    // The second argument is the image to select, not an index: image 2 belongs to "Dashed", which
    // is entry 1.
    combo.AddItems(table, 2);
    int index = -1;
    CRXComboEnt* sel = combo.GetSelEntry(&index);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sel->text, "Dashed");
    EXPECT_FALSE(combo.itemIcon(2).isNull());
    combo.SelectImage(3);
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.SelectImage(9);  // no entry has it: nothing changes
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.FreeEntries(true);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetSelEntry(), nullptr);
}

namespace {

QImage DrawComboItem(const CRXComboBmp& combo, const CRXComboEnt* entry, bool selected, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    // A colour the combo does not draw with here, so pixels the item leaves alone can be
    // recognised.
    img.fill(Qt::magenta);
    QPainter p(&img);
    combo.DrawItem(p, QRect(0, 0, width, height), entry, selected, false);
    return img;
}

// Cells of 16 pixels, each of one colour: red, green, blue, yellow.
QImage FourCells()
{
    QImage cells(16 * 4, 16, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Cell i starts at x = i * 16, so cell 2, the blue one, covers x from 32 to 47.
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                cells.setPixelColor(i * 16 + x, y, colours[i]);
    return cells;
}

}  // namespace

TEST(XComboTip, TipOverTheFaceOnlyForCutOffTextInTheFacesColours)
{
    QWidget host;
    auto* combo = new CRXComboTip(&host);
    combo->setGeometry(10, 10, 90, 24);
    combo->addItem("Fits");
    combo->addItem("Concrete foundation wall, north elevation");
    guitest::ShowActive(&host);
    const QRect face = combo->GetFace();
    // The face stops short of the right edge, where the drop button is.
    EXPECT_LT(face.right(), combo->width() - 1);

    combo->setCurrentIndex(0);
    MoveOver(combo, face.center());
    EXPECT_FALSE(combo->GetTip().IsShown());

    combo->setCurrentIndex(1);
    // The tip takes other colours while the combo has the focus, and showing the window may have
    // given it the focus.
    combo->clearFocus();
    MoveOver(combo, face.center());
    ASSERT_TRUE(combo->GetTip().IsShown());
    QLabel* tip = combo->GetTip().GetTipWindow();
    // The tip lies over the face, shifted by 1 and 3 pixels from its corner.
    EXPECT_EQ(tip->pos(), combo->mapToGlobal(face.topLeft()) + QPoint(1, 3));
    EXPECT_EQ(tip->text(), combo->currentText());
    EXPECT_EQ(tip->palette().color(QPalette::Window), combo->palette().color(QPalette::Base));

    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    // The mouse has to move again before the colours are compared; the tip is then in the
    // highlight colours of the focused face.
    MoveOver(combo, face.center());
    EXPECT_EQ(tip->palette().color(QPalette::Window), combo->palette().color(QPalette::Highlight));
    EXPECT_EQ(tip->palette().color(QPalette::WindowText), combo->palette().color(QPalette::HighlightedText));

    // Over the drop button: no tip.
    MoveOver(combo, QPoint(combo->width() - 3, 12));
    EXPECT_FALSE(combo->GetTip().IsShown());

    // Leaving without a further mouse message: the timer takes the tip away.
    MoveOver(combo, face.center());
    ASSERT_TRUE(combo->GetTip().IsShown());
    QCursor::setPos(host.mapToGlobal(QPoint(400, 400)));
    // Leaves time for the timer to run and see that the real cursor is elsewhere.
    QTest::qWait(150);
    EXPECT_FALSE(combo->GetTip().IsShown());
}

TEST(XComboBmp, TipStartsPastThePictureBox)
{
    QWidget host;
    auto* combo = new CRXComboBmp(FourCells(), &host);
    combo->setGeometry(10, 10, 90, 24);
    combo->AddItem(1, "Wall footing, continuous, 24 inches wide", 0, true);
    guitest::ShowActive(&host);
    const QRect face = combo->GetFace();
    MoveOver(combo, face.center());
    ASSERT_TRUE(combo->GetTip().IsShown());
    // The picture box is 2 pixels lower than the face. With a face 20 high, b is 18, the tip
    // starts 17 pixels in, and a room of 100 shrinks to 82.
    const int b = face.height() - 2;
    EXPECT_EQ(combo->GetTip().GetTipWindow()->pos(), combo->mapToGlobal(face.topLeft()) + QPoint(b - 1, 3));
    int room = 100;
    combo->GetTipPos(face, room);
    EXPECT_EQ(room, 100 - b);
}

TEST(XComboBmp, ItemsDrawTheirCellAndTextArea)
{
    CRXComboBmp combo(FourCells());
    combo.AddItem(2, "Blue", 0, true);
    const CRXComboEnt* entry = combo.GetSelEntry();
    ASSERT_NE(entry, nullptr);
    const QPalette& pal = combo.palette();

    // An 18-pixel item: b = 16, the box 15 wide from the left, 16 high.
    const QImage plain = DrawComboItem(combo, entry, false, 120, 18);
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(Qt::white));       // the box's white edge
    EXPECT_EQ(plain.pixelColor(0, 15), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(0, 16), QColor(Qt::magenta));     // 2 pixels above the bottom are left
    EXPECT_EQ(plain.pixelColor(1, 1), QColor(Qt::blue));         // cell 2, 1:1 inside the edge
    // The cell is drawn unscaled from (1, 1), so its 16 pixels end at 16 in both directions, past
    // the box's right and lower edges.
    EXPECT_EQ(plain.pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_EQ(plain.pixelColor(17, 5), pal.color(QPalette::Base));  // the text area from b + 1
    // Row 17 is the last of the 18 rows; the text area above it has the base colour.
    EXPECT_EQ(plain.pixelColor(60, 17), pal.color(QPalette::Button));  // the line along the bottom

    const QImage selected = DrawComboItem(combo, entry, true, 120, 18);
    EXPECT_EQ(selected.pixelColor(118, 2), pal.color(QPalette::Highlight));
    // Selection recolours the text area only; the cell keeps its own colour.
    EXPECT_EQ(selected.pixelColor(1, 1), QColor(Qt::blue));

    // An item without an entry is all text area.
    const QImage empty = DrawComboItem(combo, nullptr, true, 120, 18);
    // Without an entry there is no picture box and no bottom line, so the highlight reaches from
    // the first pixel to the last row.
    EXPECT_EQ(empty.pixelColor(0, 0), pal.color(QPalette::Highlight));
    EXPECT_EQ(empty.pixelColor(60, 17), pal.color(QPalette::Highlight));
}

TEST(XComboBmp, SecondSourceGivesTheImagesFromItsFirstImageOn)
{
    // Two cells of 8 pixels stacked downwards, 1 bit per pixel: black over white.
    CRBitmap second;
    // Eight pixels of one bit make one byte per row, so 16 bytes hold both cells: rows 0 to 7 stay
    // clear, rows 8 to 15 are set.
    std::vector<BYTE> bits(16, 0);
    for (int y = 8; y < 16; ++y)
        bits[y] = 0xff;
    second.SetMono(8, 16, bits.data(), int(bits.size()));
    ASSERT_FALSE(second.IsEmpty());

    CRXComboBmp combo(FourCells());
    // The combo keeps a pointer to the bitmap, which is declared before it and so outlives it.
    combo.m_pBitmap2 = &second;
    // Images from 10 on are counted from here: 10 is cell 0 of the second source and 11 is cell 1,
    // while 3 still means cell 3 of the strip.
    combo.m_nFirstImage2 = 10;
    combo.AddItem(10, "Top cell", 0, false);
    combo.AddItem(11, "Second cell", 0, false);
    combo.AddItem(3, "Strip", 0, false);
    const QImage top = DrawComboItem(combo, combo.EntryAt(0), false, 120, 18);
    // The point (8, 8) is in the middle of the picture box, clear of its white edge.
    EXPECT_EQ(top.pixelColor(8, 8), QColor(Qt::black));
    const QImage next = DrawComboItem(combo, combo.EntryAt(1), false, 120, 18);
    EXPECT_EQ(next.pixelColor(8, 8), QColor(Qt::white));
    // Below the first image the strip is used.
    const QImage strip = DrawComboItem(combo, combo.EntryAt(2), false, 120, 18);
    EXPECT_EQ(strip.pixelColor(8, 8), QColor(Qt::yellow));
}

TEST(XComboBmp, DropListIsMeasuredByTheComboAndShowsTips)
{
    QWidget host;
    auto* combo = new CRXComboBmp(FourCells(), &host);
    combo->setGeometry(10, 10, 90, 24);
    combo->AddItem(0, "Red", 0, true);
    combo->AddItem(1, "Green light fixtures, recessed, two by four", 0, false);
    guitest::ShowActive(&host);
    combo->showPopup();
    // The cast gives null if the combo opened some other kind of list, and the test then stops
    // before using it.
    auto* list = dynamic_cast<CRXListBmp*>(combo->GetDropList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_pCombo, combo);
    // Lets the popup finish opening before its width and rows are measured.
    QTest::qWait(50);
    // As wide as the combo: long entries are cut and show their tip.
    EXPECT_EQ(list->window()->width(), combo->width());
    const QRect second = list->visualRect(combo->model()->index(1, 0));
    EXPECT_EQ(second.height(), combo->GetItemHeight());
    MoveOver(list->viewport(), list->visualRect(combo->model()->index(0, 0)).center());
    EXPECT_FALSE(list->GetTip().IsShown());
    MoveOver(list->viewport(), second.center());
    ASSERT_TRUE(list->GetTip().IsShown());
    const int b = second.height() - 2;
    // In the list the tip starts further right than on the face: with rows 20 high, b is 18 and
    // the offset is 21 and 2.
    EXPECT_EQ(list->GetTip().GetTipWindow()->pos(), list->viewport()->mapToGlobal(second.topLeft()) + QPoint(b + 3, 2));
    combo->hidePopup();
    // Closing the list must take its tip along, although no mouse message follows.
    EXPECT_FALSE(list->GetTip().IsShown());
}

TEST(XComboBmp, FaceShowsTheSelectedEntrysCell)
{
    QWidget host;
    auto* combo = new CRXComboBmp(FourCells(), &host);
    combo->setGeometry(0, 0, 140, 26);
    combo->AddItem(0, "Red", 0, false);
    combo->AddItem(2, "Blue", 0, true);
    guitest::ShowActive(&host);
    // Counts the pixels that match a colour exactly in a fresh picture of the combo, so each call
    // sees the current selection.
    const auto count = [&](const QColor& c) {
        const QImage shot = combo->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == c;
        return n;
    };
    // A full cell has 256 pixels; asking for more than 100 leaves room for parts hidden by the
    // edge.
    EXPECT_GT(count(Qt::blue), 100);
    EXPECT_EQ(count(Qt::red), 0);
    combo->SelectImage(0);
    EXPECT_GT(count(Qt::red), 100);
    // After the selection changes, nothing of the old cell may remain on the face.
    EXPECT_EQ(count(Qt::blue), 0);
}
