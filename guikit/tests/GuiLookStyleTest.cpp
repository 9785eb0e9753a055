// The window look's own pictures for the buttons that bars and panes make for themselves.
#include "GuiTestUtil.h"

#include "guikit/GuiLookStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

int InkPixels(const QImage& image) { return guitest::OpaquePixels(image, 100); }

}  // namespace

TEST(GuiLookStyle, BarAndPaneButtonsGetDrawnPicturesOfEverySize)
{
    const CRGuiLookStyle look(QStringLiteral("Fusion"));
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
    CRGuiLookStyle::Install();
    EXPECT_EQ(QApplication::style(), installed);
}

TEST(GuiLookStyle, AWindowAnimatesItsBarsOnlyOnceItIsOnTheScreen)
{
    CRGuiLookStyle look(QStringLiteral("Fusion"));
    const int fusion = look.baseStyle()->styleHint(QStyle::SH_Widget_Animation_Duration);
    ASSERT_GT(fusion, 0);
    QMainWindow window;
    window.setStyle(&look);
    QToolBar* bar = window.addToolBar(QStringLiteral("Bar"));
    EXPECT_EQ(look.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(look.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), fusion);
    window.setStyle(nullptr);
}
