// The window look's own pictures for the buttons that bars and panes make for themselves.
#include "GuiTestUtil.h"

#include "guikit/GuiLookStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolBar>

#include <gtest/gtest.h>

namespace {

// Holds CRGuiLookStyle against the Fusion style it is built on. The icon tests count inked pixels
// and compare pictures with one another; other tests compare the look's answers with those of
// baseStyle(), so no Fusion number is written down here. Install() changes the style of the whole
// application, while the remaining tests use a look of their own on the stack. The last test
// paints the same tool bar with both styles and wants equal images.
int InkPixels(const QImage& image) { return guitest::OpaquePixels(image, 100); }

}  // namespace

TEST(GuiLookStyle, BarAndPaneButtonsGetDrawnPicturesOfEverySize)
{
    const CRGuiLookStyle look(QStringLiteral("Fusion"));
    // The order counts: the comparison further down takes the first four pictures, so the dock
    // widget's close button stands last and may look the same as the title bar's.
    const QStyle::StandardPixmap drawn[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_TitleBarNormalButton,
                                            QStyle::SP_TitleBarCloseButton, QStyle::SP_DockWidgetCloseButton};
    QList<QImage> pictures;
    for (QStyle::StandardPixmap kind : drawn) {
        const QIcon icon = look.standardIcon(kind);
        ASSERT_FALSE(icon.isNull()) << kind;
        for (int side : {10, 16, 32}) {
            const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(image.size(), QSize(side, side)) << kind;
            // The bounds keep out a blank picture and a solid block: at side 16, more than 16 and
            // fewer than 192 of the 256 pixels must carry ink.
            EXPECT_GT(InkPixels(image), side) << kind << " at " << side;
            EXPECT_LT(InkPixels(image), side * side * 3 / 4) << kind << " at " << side;
        }
        pictures << icon.pixmap(16, 16).toImage();
    }
    // The two extension arrows and the float button differ from each other and from the cross.
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
    }
    // A disabled button's picture is drawn in the disabled ink.
    const QIcon close = look.standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_NE(close.pixmap(16, 16, QIcon::Disabled).toImage(), close.pixmap(16, 16).toImage());
}

TEST(GuiLookStyle, OtherPicturesAndTheLookItselfComeFromThePlatformStyle)
{
    const CRGuiLookStyle look(QStringLiteral("Fusion"));
    EXPECT_EQ(look.baseStyle()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_FALSE(look.standardIcon(QStyle::SP_ArrowUp).isNull());
    EXPECT_EQ(look.pixelMetric(QStyle::PM_ToolBarIconSize), look.baseStyle()->pixelMetric(QStyle::PM_ToolBarIconSize));
}

TEST(GuiLookStyle, InstallingTwiceKeepsOneLook)
{
    CRGuiLookStyle::Install();
    QStyle* installed = QApplication::style();
    ASSERT_NE(dynamic_cast<CRGuiLookStyle*>(installed), nullptr);
    // A second look would be another object, so the unchanged pointer shows that this call left
    // the first one in place.
    CRGuiLookStyle::Install();
    EXPECT_EQ(QApplication::style(), installed);
}

TEST(GuiLookStyle, AWindowAnimatesItsBarsOnlyOnceItIsOnTheScreen)
{
    CRGuiLookStyle look(QStringLiteral("Fusion"));
    const int fusion = look.baseStyle()->styleHint(QStyle::SH_Widget_Animation_Duration);
    // With a base duration of 0 the two checks below would expect the same value and could not
    // tell a hidden window from a shown one.
    ASSERT_GT(fusion, 0);
    QMainWindow window;
    window.setStyle(&look);
    QToolBar* bar = window.addToolBar(QStringLiteral("Bar"));
    EXPECT_EQ(look.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(look.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), fusion);
    // setStyle does not take ownership, so the window lets go of the look while it still exists.
    window.setStyle(nullptr);
}

TEST(GuiLookStyle, MainWindowBarsLookAsFusionDrawsThem)
{
    const CRGuiLookStyle look(QStringLiteral("Fusion"));
    const QStyle* fusion = look.baseStyle();
    QMainWindow window;
    QToolBar* owned = window.addToolBar(QStringLiteral("Bar"));
    QPalette tinted = QApplication::palette();
    // A second window colour shows that the bar's colours follow the option's palette and are not
    // fixed.
    tinted.setColor(QPalette::Window, QColor(200, 180, 150));
    const QStyleOptionToolBar::ToolBarPosition positions[] = {
        QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle, QStyleOptionToolBar::End,
        QStyleOptionToolBar::OnlyOne};
    struct Case {
        Qt::ToolBarArea area;
        QStyle::State orientation;
        const QWidget* widget;
    };
    // Horizontal bars of both edges, a vertical one and a bar outside a main window, which
    // Fusion leaves unpainted; wider than one batch of the raster engine's spans.
    const Case cases[] = {{Qt::TopToolBarArea, QStyle::State_Horizontal, owned},
                          {Qt::BottomToolBarArea, QStyle::State_Horizontal, owned},
                          {Qt::TopToolBarArea, QStyle::State_Horizontal, nullptr},
                          {Qt::LeftToolBarArea, QStyle::State_None, owned}};
    for (const QPalette& palette : {QApplication::palette(), tinted}) {
        for (const Case& c : cases) {
            for (auto position : positions) {
                QStyleOptionToolBar option;
                // The bar starts off the origin and ends inside the 1240 by 940 image, at 1203
                // across or 903 down, so paint outside the rectangle is compared too.
                option.rect = c.orientation == QStyle::State_Horizontal ? QRect(3, 2, 1200, 31) : QRect(2, 3, 31, 900);
                option.state = QStyle::State_Enabled | c.orientation;
                option.palette = palette;
                option.toolBarArea = c.area;
                option.positionOfLine = position;
                QImage expected(1240, 940, QImage::Format_ARGB32_Premultiplied);
                expected.fill(QColor(90, 120, 60));
                QImage drawn = expected;
                {
                    // The block ends the painter before the images are compared. Painting also
                    // detaches this image from the copy in drawn, which shares its pixels until
                    // then.
                    QPainter painter(&expected);
                    fusion->drawControl(QStyle::CE_ToolBar, &option, &painter, c.widget);
                }
                {
                    QPainter painter(&drawn);
                    look.drawControl(QStyle::CE_ToolBar, &option, &painter, c.widget);
                }
                EXPECT_EQ(drawn, expected) << "area " << c.area << " position " << position;
            }
        }
    }
}
