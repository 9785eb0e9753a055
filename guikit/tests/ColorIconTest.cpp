// Colour icons: the mask and colour pictures of a template, a new colour on the command's
// buttons and the colour dialog with its custom colours.
#include "guikit/ColorIcon.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QAction>
#include <QColorDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks CRColorIcon against a 4 by 4 template of known pixels: magenta marks the clear parts and
// yellow the placeholder that takes the chosen colour. Init comes first and splits the template
// into mask and colour pictures; SetColor or ChooseColor then changes the colour, which reaches
// the actions carrying the command id. Results are read back pixel by pixel from the bitmaps, the
// actions and GetCmdIcon.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kCmd = 32817;

// Row 0 magenta, row 1 yellow, row 2 blue, row 3 magenta then yellow then blue then green.
QImage Template()
{
    QImage image(4, 4, QImage::Format_RGB32);
    const QRgb m = qRgb(255, 0, 255), y = qRgb(255, 255, 0), b = qRgb(0, 0, 255), g = qRgb(0, 128, 0);
    const QRgb rows[4][4] = {{m, m, m, m}, {y, y, y, y}, {b, b, b, b}, {m, y, b, g}};
    for (int r = 0; r < 4; ++r) {
        // setPixel takes the column first while the table is indexed by row, so m, y, b, g of the
        // last row land at (0,3) to (3,3).
        for (int c = 0; c < 4; ++c)
            image.setPixel(c, r, rows[r][c]);
    }
    return image;
}

QRgb IconPixel(const QIcon& icon, int x, int y)
{
    // ARGB32 keeps the alpha of clear pixels readable, and an opaque pixel then equals a qRgb
    // value, whose alpha is 255.
    return icon.pixmap(4, 4).toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

}  // namespace

TEST(ColorIcon, TheMaskIsWhiteWhereTheTemplateIsClearAndTheColourBitmapKeepsTheRest)
{
    CRColorIcon icon;
    ASSERT_TRUE(icon.Init(kCmd, Template(), kMagenta, kYellow));
    EXPECT_EQ(icon.m_nWidth, 4);
    EXPECT_EQ(icon.m_nHeight, 4);
    EXPECT_EQ(icon.GetColor(), kYellow);
    struct Px {
        int x, y;
        QRgb mask, colour;
    };
    // Yellow is still yellow at (1,1): Init leaves the placeholder as the template has it, and
    // only clear pixels turn black in the colour bitmap.
    const Px pixels[] = {
        {0, 0, qRgb(255, 255, 255), qRgb(0, 0, 0)},     {1, 1, qRgb(0, 0, 0), qRgb(255, 255, 0)},
        {2, 2, qRgb(0, 0, 0), qRgb(0, 0, 255)},         {0, 3, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {3, 3, qRgb(0, 0, 0), qRgb(0, 128, 0)},
    };
    for (const Px& p : pixels) {
        EXPECT_EQ(icon.m_bmpMask.pixel(p.x, p.y), p.mask) << p.x << "," << p.y;
        EXPECT_EQ(icon.m_bmpColor.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    EXPECT_FALSE(CRColorIcon().Init(kCmd, QImage(), kMagenta, kYellow));
    // The program's own templates load by resource id.
    CRColorIcon shipped;
    ASSERT_TRUE(shipped.Init(32818, 307, kMagenta, kYellow));
    EXPECT_EQ(shipped.m_nWidth, 16);
    // Init may be called again on the same object; the width goes from 16 to 24.
    ASSERT_TRUE(shipped.Init(32818, 368, kMagenta, kYellow));
    EXPECT_EQ(shipped.m_nWidth, 24);
}

TEST(ColorIcon, ANewColourPaintsThePlaceholderAndReachesTheCommandsButtonsAtOnce)
{
    QWidget bar;
    auto* button = new QAction(&bar);
    button->setData(kCmd);
    auto* other = new QAction(&bar);
    // Differs from the first action only in its id, so an icon here would mean the id was ignored.
    other->setData(kCmd + 1);

    CRColorIcon icon;
    ASSERT_TRUE(icon.Init(kCmd, Template(), kMagenta, kYellow));
    // The current colour: nothing changes.
    EXPECT_EQ(icon.SetColor(kYellow), 0);
    EXPECT_TRUE(button->icon().isNull());

    EXPECT_NE(icon.SetColor(RGB(200, 0, 0)), 0);
    EXPECT_EQ(icon.GetColor(), RGB(200, 0, 0));
    ASSERT_FALSE(button->icon().isNull());
    EXPECT_EQ(qAlpha(IconPixel(button->icon(), 0, 0)), 0);
    EXPECT_EQ(IconPixel(button->icon(), 1, 1), qRgb(200, 0, 0));
    EXPECT_EQ(IconPixel(button->icon(), 2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(IconPixel(button->icon(), 3, 3), qRgb(0, 128, 0));
    EXPECT_TRUE(other->icon().isNull());
    // Buttons made later find it.
    EXPECT_EQ(IconPixel(GetCmdIcon(kCmd), 2, 1), qRgb(200, 0, 0));

    // Once more with another colour: the earlier colour is gone from the placeholder.
    EXPECT_NE(icon.SetColor(RGB(0, 0, 0)), 0);
    // Had the second change looked for yellow in the already painted picture, it would have found
    // none and this pixel would still be (200, 0, 0).
    EXPECT_EQ(IconPixel(button->icon(), 1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(icon.SetColor(RGB(0, 0, 0)), 0);
}

TEST(ColorIcon, TheDialogOpensOnTheCurrentColourAndKeepsTheCustomColours)
{
    CSbvPrefs* prefs = GetAppPrefs();
    SetColorIconPrefs(prefs, QStringLiteral("CustomColors"));
    CRColorIcon icon;
    ASSERT_TRUE(icon.Init(kCmd, Template(), kMagenta, kYellow));
    icon.SetColor(RGB(10, 20, 30));
    QColor opened;
    // Set up before ChooseColor, which does not return until the dialog is closed.
    vrnotest::WhenModalShows([&opened](QWidget* shown) {
        auto* dialog = qobject_cast<QColorDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        opened = dialog->currentColor();
        QColorDialog::setCustomColor(0, QColor(1, 2, 3));
        dialog->setCurrentColor(QColor(0, 128, 255));
        dialog->accept();
    });
    EXPECT_TRUE(icon.ChooseColor(false, false, nullptr));
    EXPECT_EQ(opened, QColor(10, 20, 30));
    EXPECT_EQ(icon.GetColor(), RGB(0, 128, 255));
    QString custom;
    ASSERT_TRUE(prefs->ReadStr(QStringLiteral("CustomColors"), custom));
    // The first custom colour, QColor(1, 2, 3), is kept as a hex COLORREF with red in the low
    // byte: 0x030201, without its leading zero.
    EXPECT_TRUE(custom.startsWith(QStringLiteral("30201;"))) << custom.toStdString();

    // The same colour again, and a cancel: no change either way.
    vrnotest::WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
    EXPECT_FALSE(icon.ChooseColor(true, true, nullptr));
    vrnotest::WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    EXPECT_FALSE(icon.ChooseColor(false, false, nullptr));
    EXPECT_EQ(icon.GetColor(), RGB(0, 128, 255));
    // The preferences setting outlives the icon, so it is taken back for later tests.
    SetColorIconPrefs(nullptr, QString());
}
