// The skin: metrics by resolution, colours by look, cursors, cells and images, the skin-drawn
// elements, and the bitmap resources behind them.
#include "GuiTestUtil.h"

#include "foundation/Bitmap.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace guitest;

// At 120 dots per inch entries such as 7 grow by 120 / 96 = 1.25, from 192 to 240. Entry 4 goes
// from 18 to 24, which is not that plain factor (22.5), so it has to be checked by its own
// numbers. Entries 9 and 10 keep their values at both resolutions.
TEST(GuiSkin, MetricsFollowTheScreensResolution)
{
    const struct {
        int dpi;
        int m4, m5, m7, m8, m11, m12, m13, m14;
    } cases[] = {{96, 18, 24, 192, 240, 12, 12, 120, 24}, {120, 24, 30, 240, 300, 15, 15, 150, 30}};
    for (const auto& c : cases) {
        const CRGuiSkin skin(3, c.dpi, c.dpi);
        const int* m = skin.m_metrics;
        EXPECT_EQ(m[4], c.m4);
        EXPECT_EQ(m[5], c.m5);
        EXPECT_EQ(m[7], c.m7);
        EXPECT_EQ(m[8], c.m8);
        EXPECT_EQ(m[11], c.m11);
        EXPECT_EQ(m[12], c.m12);
        EXPECT_EQ(m[13], c.m13);
        EXPECT_EQ(m[14], c.m14);
        EXPECT_EQ(m[9], 2);
        EXPECT_EQ(m[10], 16);
    }
}

// Looks three apart share a colour, so 0 and 3, 1 and 4, and 2 and 5 form pairs.
TEST(GuiSkin, TheTextColourFollowsTheLook)
{
    const struct {
        int look;
        COLORREF color;
    } cases[] = {{0, RGB(21, 74, 147)}, {3, RGB(21, 74, 147)}, {2, RGB(76, 83, 92)},
                 {5, RGB(76, 83, 92)},  {1, RGB(0, 0, 0)},     {4, RGB(0, 0, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(CRGuiSkin(c.look, 96, 96).m_colors[8], c.color) << c.look;
}

TEST(GuiSkin, EveryCursorIsCutFromItsSquareWithTheHotSpotAtTheTopLeft)
{
    const CRGuiSkin skin(3, 96, 96);
    for (int k = 0; k < CRGuiSkin::CursorCount; ++k) {
        const CRGuiSkinCursor& c = skin.m_cursors[k];
        EXPECT_EQ(c.m_nHotX, 0);
        EXPECT_EQ(c.m_nHotY, 0);
        EXPECT_EQ(c.GetCursor().hotSpot(), QPoint(0, 0));
        EXPECT_EQ(c.m_rect.right - c.m_rect.left, 32);
        EXPECT_EQ(c.GetCursor().pixmap().size(), QSize(32, 32));
    }
    // Cursors 21 to 25 of the fourth and fifth rows stand out of numeric order.
    EXPECT_EQ(skin.m_cursors[25].m_rect.left, 32 * 4);
    // The rows are 32 pixels apart: cursor 25 lies in the one at 296 and cursor 23 in the next, at
    // 328.
    EXPECT_EQ(skin.m_cursors[25].m_rect.top, 296);
    EXPECT_EQ(skin.m_cursors[22].m_rect.left, 32 * 5);
    EXPECT_EQ(skin.m_cursors[23].m_rect.top, 328);
    // Magenta became transparent: a corner away from the arrow shows nothing.
    const QImage image = skin.GetCursor(0).pixmap().toImage();
    // Alpha is tested instead of colour, because a pixel that is fully clear may still carry any
    // colour value.
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_GT(qAlpha(image.pixel(0, 0)), 0);
}

// An 11 pixel cell in 20 leaves 9 to share. Integer division puts 4 before the cell and 5 after
// it, so it covers 4 to 15 in both directions. For index 32 the rectangle comes back unchanged.
TEST(GuiSkin, CellsAreCentredAndTheSmallerMarginComesFirst)
{
    const CRGuiSkin skin(3, 96, 96);
    EXPECT_EQ(skin.m_cells[2], (RECT{32, 0, 43, 11}));
    const RECT r = skin.CentreCell(2, RECT{0, 0, 20, 20});  // an 11 x 11 cell in 20 x 20
    EXPECT_EQ(r, (RECT{4, 4, 15, 15}));
    EXPECT_EQ(skin.CentreCell(32, RECT{0, 0, 20, 20}), (RECT{0, 0, 20, 20}));
}

TEST(GuiSkin, ACountBadgeOfZeroDrawsNothing)
{
    const CRGuiSkin skin(3, 96, 96);
    QImage blank(60, 16, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Copies of a QImage share their pixels until one is painted on, so blank stays white and can
    // serve both comparisons.
    QImage zero = blank;
    {
        // The inner block ends the painter before the image is compared. A painter still active on
        // the image must not outlive its use there.
        QPainter p(&zero);
        skin.DrawCountBadge(p, RECT{0, 0, 60, 16}, 0, 1);
    }
    EXPECT_EQ(zero, blank);
    QImage five = blank;
    {
        QPainter p(&five);
        skin.DrawCountBadge(p, RECT{0, 0, 60, 16}, 5, 1);
    }
    EXPECT_NE(five, blank);
}

TEST(GuiSkin, TheStampTextIsRed)
{
    QImage image(120, 30, QImage::Format_RGB32);
    // At this resolution a 12 point font would be about 133 pixels high, far more than the 30
    // pixels of the image. The text must still leave red pixels inside the rectangle.
    image.setDotsPerMeterY(int(800 / 0.0254));  // a printer-like 800 dots per inch
    image.fill(Qt::white);
    {
        QPainter p(&image);
        DrawStampText(p, RECT{0, 0, 120, 30}, "VOID");
    }
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            const QRgb c = image.pixel(x, y);
            // The limits admit the blended edges of the letters as well as pure red. White fails
            // them, since its green and blue are 255.
            red = qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
        }
    }
    EXPECT_TRUE(red);
}

// The bitmap is loaded from the same resource as the shared skin's picture, so sizes and pixels
// can be compared with it directly. A failed load returns false, sets the message and leaves the
// loaded image in place.
TEST(GuiBitmap, TheSkinBitmapLoadsAsADeviceIndependentBitmap)
{
    CRBitmap bitmap;
    QString message;
    ASSERT_TRUE(bitmap.LoadResource(CRGuiSkin::BitmapId, &message)) << message.toStdString();
    EXPECT_EQ(bitmap.GetBitCount(), 32);
    EXPECT_EQ(bitmap.GetWidth(), GetGuiSkin().GetBitmap().width());
    EXPECT_EQ(bitmap.GetHeight(), GetGuiSkin().GetBitmap().height());
    // The rows keep their order: the image the bitmap gives is the resource's picture.
    const QImage image = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
    // Both sides are brought to one format first, because QImage treats images of different
    // formats as unequal.
    const QImage skin = GetGuiSkin().GetBitmap().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image, skin);
    // A missing resource keeps the earlier image.
    EXPECT_FALSE(bitmap.LoadResource(99999, &message));
    EXPECT_EQ(message, "Could not load resource");
    EXPECT_EQ(bitmap.GetWidth(), skin.width());
}

// Stretching 16 pixels to 64 makes each source pixel a block of 4 by 4. Source pixel (8, 8) fills
// 32 to 35 both ways, and the sample at 33 lies inside that block, away from its border.
TEST(GuiBitmap, ASkinCellDrawnThroughTheBitmapIsStretchedToTheRectangle)
{
    CRGuiSkin skin(3, 96, 96);
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        skin.DrawCellDib(0, RECT{0, 0, 64, 64}, p);  // a 16 x 16 cell four times its size
    }
    const QImage cell = skin.GetBitmap().copy(0, 0, 16, 16).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(target.pixel(4 * 8 + 1, 4 * 8 + 1), cell.pixel(8, 8));
    EXPECT_EQ(target.pixel(1, 1), cell.pixel(0, 0));
}

namespace {

// Puts one picture cell, bound to a field of the test data source, into a container, and
// photographs it. The field's value picks the skin cell, so a test changes the value and takes
// another shot without a new layout.
class SkinElemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic = dsrc.Add("Pic", "7");
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 200, 120);
        auto* cont = root->AddNew<CRGuiContVSB>();
        cont->m_pDSrc = &dsrc;
        cell = cont->AddNew<CRGuiBmpSbv>(pic);
        root->Relayout();
        ShowActive(&window);
        // The scrolling container gives its children the height they take: set this one's.
        cont->PlaceChild(0, 60, 60, 0, 0);
        cont->SetOrigin(0, 0);
    }
    // Grabbing the widget paints it anew, so each shot shows the field's present value. The fixed
    // format lets pixels be compared with qRgb values.
    QImage Shot() { return root->grab(QRect(0, 0, 60, 60)).toImage().convertToFormat(QImage::Format_RGB32); }
    TestDSrc dsrc;
    int pic = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiBmpSbv* cell = nullptr;
};

}  // namespace

TEST_F(SkinElemsTest, APictureCellDrawsTheSkinCellItsValueNames)
{
    const QImage seven = Shot();
    const RECT c = GetGuiSkin().m_cells[7];
    const QImage expected = GetGuiSkin().GetBitmap().convertToFormat(QImage::Format_RGB32);
    // Cell 7 is 19 x 19, centred in the 60 x 60 element.
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    // With a width of 19 the margin is (60 - 19) / 2 = 20, so the cell's middle column falls at 20
    // + 9 = 29, which is compared with column 9 of cell 7 in the skin.
    const int x0 = (60 - w) / 2;
    const int y0 = (60 - h) / 2;
    EXPECT_EQ(seven.pixel(x0 + w / 2, y0 + h / 2), expected.pixel(c.left + w / 2, c.top + h / 2));
    // An empty, a negative and a non-numeric value all name no cell, and the middle of the element
    // stays white.
    for (const char* none : {"", "-1", "x"}) {
        dsrc.Get(pic).value = none;
        EXPECT_EQ(Shot().pixel(30, 30), qRgb(255, 255, 255)) << none;
    }
}

TEST_F(SkinElemsTest, AFlatButtonWithoutLabelCentresItsImageAndWithOneKeepsASquare)
{
    CRGuiBtnTrans plain(1, 30, QString());
    CRGuiBtnTrans labelled(1, 30, "Label");
    // Swaps the container's only child for a fresh button and returns a picture of it. The
    // container takes ownership of its children, so the local buttons only lend their command,
    // image and label and are not added themselves. The first call takes out the picture cell of
    // SetUp, so the member cell must not be used after it.
    auto draw = [this](CRGuiBtnTrans& button) {
        auto* cont = static_cast<CRGuiCont*>(root->GetChild(0));
        cont->RemoveChild(0);
        auto owned = std::make_unique<CRGuiBtnTrans>(button.m_nCommand, button.m_nImage, button.m_strLabel);
        CRGuiBtnTrans* b = static_cast<CRGuiBtnTrans*>(cont->AddChild(std::move(owned)));
        cont->PlaceChild(0, 120, 20, 0, 0);
        cont->SetOrigin(0, 0);
        const QImage shot = root->grab(QRect(0, 0, 120, 20)).toImage().convertToFormat(QImage::Format_RGB32);
        (void)b;
        return shot;
    };
    // Counts the pixels that are not white, not whole columns, from column from up to but not
    // including column to.
    auto inkColumns = [](const QImage& image, int from, int to) {
        int ink = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < image.height(); ++y)
                ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
        return ink;
    };
    const QImage centred = draw(plain);
    const QImage square = draw(labelled);
    // The button is 120 by 20, so a centred image lies around column 60. With a label, the image
    // sits in a square as wide as the button is high, columns 0 to 19.
    EXPECT_GT(inkColumns(centred, 50, 70), 0);   // the image in the middle
    EXPECT_EQ(inkColumns(centred, 0, 20), 0);
    EXPECT_GT(inkColumns(square, 0, 20), 0);     // the image in the square at the left
}
