// The program's own command pictures behind GetCmdIcon: every size of a command, pictures that
// differ from command to command, the states the style gives them, and icons given in their
// place.
#include "GuiTestUtil.h"

#include "guikit/ColorIcon.h"

#include <QImage>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

using guitest::OpaquePixels;

namespace {

// Commands of the main, project, takeoff and item-assignment tool bars and of the ribbon.
constexpr int kShown[] = {33391, 33386, 57603, 57607, 33394, 33043, 57667, 57664, 33392, 33385, 33364, 33355,
                          33365, 33354, 33360, 33381, 33372, 32811, 32830, 32874, 32875, 32876, 32877, 32827,
                          32828, 32807, 32896, 32801, 32802, 32805, 32795, 32771, 32772, 32773, 32774, 32783,
                          32859, 32860, 32250, 32812, 32813, 32814, 32815, 32872, 32835, 32838, 32853, 32816,
                          32861, 32820, 32851, 32821, 32823, 32852, 33080, 33023, 33207, 33205, 33395, 33396, 33074,
                          33046, 32824};

QImage Picture(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(side, side, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(CmdArtIcon, EveryShownCommandHasItsPictureInEachSize)
{
    for (int id : kShown) {
        const QIcon icon = GetCmdIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}})) << id;
        for (int side : {16, 24, 32}) {
            const QImage image = Picture(icon, side);
            EXPECT_EQ(image.size(), QSize(side, side)) << id;
            // Something is drawn, and the picture does not fill its square like a patch.
            const int opaque = OpaquePixels(image);
            EXPECT_GT(opaque, side * side / 10) << id << " at " << side;
            EXPECT_LT(opaque, side * side) << id << " at " << side;
        }
    }
}

TEST(CmdArtIcon, NoTwoCommandsShareAPicture)
{
    QSet<QByteArray> seen;
    for (int id : kShown) {
        const QImage image = Picture(GetCmdIcon(id), 16);
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bits)) << id;
        seen.insert(bits);
    }
}

TEST(CmdArtIcon, SizesBetweenArePicturesScaledAndNoneIsLargerThanTheLargest)
{
    const QIcon icon = GetCmdIcon(32772);
    EXPECT_EQ(icon.actualSize(QSize(20, 20)), QSize(20, 20));
    EXPECT_EQ(icon.pixmap(20, 20).size(), QSize(20, 20));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(64, 64).size(), QSize(32, 32));
    EXPECT_EQ(icon.actualSize(QSize(24, 16)), QSize(16, 16));
    // Asking again gives the same picture.
    EXPECT_EQ(Picture(icon, 24), Picture(GetCmdIcon(32772), 24));
}

TEST(CmdArtIcon, ADisabledButtonShowsThePictureGreyed)
{
    const QIcon icon = GetCmdIcon(32874);  // the green area
    const QImage normal = Picture(icon, 24);
    const QImage disabled = Picture(icon, 24, QIcon::Disabled);
    ASSERT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled, normal);
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb c = disabled.pixel(x, y);
            if (qAlpha(c) == 255)
                EXPECT_LE(std::abs(qRed(c) - qGreen(c)) + std::abs(qGreen(c) - qBlue(c)), 6) << x << "," << y;
        }
    }
}

TEST(CmdArtIcon, ACommandWithoutAPictureHasNoIconUntilOneIsGiven)
{
    constexpr int kNoPicture = 33208;
    EXPECT_TRUE(GetCmdIcon(kNoPicture).isNull());
    EXPECT_FALSE(SetCmdIcon(kNoPicture, QIcon()));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    ASSERT_TRUE(SetCmdIcon(kNoPicture, QIcon(red)));
    EXPECT_EQ(Picture(GetCmdIcon(kNoPicture), 16).pixel(3, 3), qRgb(255, 0, 0));
    // A given icon takes the place of a drawn picture too.
    constexpr int kDrawn = 33097;  // not among the shown ones above
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    ASSERT_TRUE(SetCmdIcon(kDrawn, QIcon(blue)));
    EXPECT_EQ(Picture(GetCmdIcon(kDrawn), 16).pixel(8, 8), qRgb(0, 0, 255));
}
