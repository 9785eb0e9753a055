// The bar colour button's own icon follows its colour.
#include "vrnoInfc/widgets/BarColorBtnIcon.h"

#include <QImage>

#include <gtest/gtest.h>

// Checks that a button paints its template in its own colour: the mask colour turns transparent,
// the placeholder colour takes the button's colour, and other pixels stay.
TEST(BarColorBtnIcon, TheIconShowsTheButtonsColourWhereTheTemplateHasThePlaceholder)
{
    const COLORREF magenta = RGB(255, 0, 255), yellow = RGB(255, 255, 0);
    QImage tmpl(4, 2, QImage::Format_RGB32);
    // Yellow is the placeholder, so all pixels but the two set below must follow the button's
    // colour.
    tmpl.fill(qRgb(255, 255, 0));
    tmpl.setPixel(0, 0, qRgb(255, 0, 255));
    tmpl.setPixel(3, 1, qRgb(0, 0, 128));
    CRXBarColorBtnIcon button;
    // A null template is refused, and the same button still accepts a valid one afterwards.
    EXPECT_FALSE(button.Init(QImage(), magenta, yellow));
    ASSERT_TRUE(button.Init(tmpl, magenta, yellow));
    EXPECT_EQ(button.GetIconColor(), RGB(0, 0, 0)) << "the button's colour from the start";

    button.SetColor(RGB(200, 10, 20));
    EXPECT_EQ(button.GetIconColor(), RGB(200, 10, 20));
    const QImage shown = button.icon().pixmap(QSize(4, 2)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "mask colour is clear";
    EXPECT_EQ(shown.pixel(1, 0), qRgb(200, 10, 20));
    EXPECT_EQ(shown.pixel(3, 1), qRgb(0, 0, 128)) << "other template pixels stay";
    EXPECT_TRUE(GetCmdIcon(0).isNull()) << "no command's icon is replaced";
}
