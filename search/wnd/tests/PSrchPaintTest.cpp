// Painting masks: two masks overlaid show each pixel in the colour of its class (the other mask
// only, this one only, both) over the background, zoomed, at the place asked and nowhere else;
// the colours are the program's "PSrchColors", read again once the setting changes.
#include "foundation/PrefNames.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchPrefs.h"
#include "model/search/tests/MaskRows.h"
#include "search/wnd/WndPSrch.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace {

constexpr std::array<COLORREF, 4> kColours{RGB(250, 250, 250), RGB(200, 0, 0), RGB(0, 0, 200), RGB(90, 90, 90)};
const QColor kOutside(0, 255, 0);

// What each mask pixel shows: '.' background, 'o' the other mask only, 't' this one only, 'b' both.
struct RCompareCase {
    const char* name;
    std::vector<std::string> mask;
    std::vector<std::string> other;
    std::vector<std::string> shown;
};

const RCompareCase kCases[] = {
    {"one pixel of each class in a row",
     {"##..", "...."}, {"#.#.", "...."}, {"bto.", "...."}},
    {"runs of one class change colour mid-row",
     {"####.", ".###."}, {"##...", "#####"}, {"bbtt.", "obbbo"}},
    {"equal masks show only both",
     {"#.#", ".#."}, {"#.#", ".#."}, {"b.b", ".b."}},
    {"an empty other mask shows this one only",
     {"#..", "##."}, {"...", "..."}, {"t..", "tt."}},
    {"a run reaching the right edge",
     {"..###", "....."}, {"....#", "...##"}, {"..ttb", "...oo"}},
    // The other mask's pixels beyond this mask's size are not painted.
    {"a larger other mask is cut to this one",
     {"#.", ".."}, {"####", "####", "####"}, {"bo", "oo"}},
};

QColor ColourOf(char shown)
{
    switch (shown) {
    case 'o': return ToQColor(kColours[1]);
    case 't': return ToQColor(kColours[2]);
    case 'b': return ToQColor(kColours[3]);
    default: return ToQColor(kColours[0]);
    }
}

}  // namespace

TEST(PSrchPaintTest, EveryPixelOfTwoOverlaidMasksShowsTheColourOfItsClass)
{
    constexpr int kZoom = 3;
    const QPoint at(2, 1);
    for (const RCompareCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CPSrchBitmap mask = FromRows(c.mask), other = FromRows(c.other);
        QImage image(mask.GetWidth() * kZoom + 6, mask.GetHeight() * kZoom + 4, QImage::Format_RGB32);
        image.fill(kOutside);
        {
            QPainter painter(&image);
            PaintPSrchCompare(painter, mask, other, at.x(), at.y(), kZoom, kColours);
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int px = (x - at.x()) / kZoom, py = (y - at.y()) / kZoom;
                const bool inside = x >= at.x() && y >= at.y() && px < mask.GetWidth() && py < mask.GetHeight();
                const QColor want = inside ? ColourOf(c.shown[size_t(py)][size_t(px)]) : kOutside;
                ASSERT_EQ(image.pixelColor(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(PSrchPaintTest, APlainMaskShowsItsSetPixelsOverTheBackground)
{
    const CPSrchBitmap mask = FromRows({"#.##", ".#.."});
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(kOutside);
    {
        QPainter painter(&image);
        PaintPSrchMask(painter, mask, 0, 0, 2, Qt::white, Qt::black);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.pixelColor(x, y), mask.IsOn(x / 2, y / 2) ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
}

TEST(PSrchPaintTest, TheCompareColoursFollowTheSettingAndTheSelection)
{
    // Without the setting: white or light green behind, light red for the other mask only, blue
    // for this one only, grey for both; the review rectangles green and dark red.
    GetAppPrefs()->WriteStr(RPref::PSrchColors, QStringLiteral("ffffff;c0ffc0;808080;c0c0ff;ff0000"));
    EXPECT_EQ(GetMatchColourPair(false), (std::array<COLORREF, 4>{0xffffff, 0xc0c0ff, 0xff0000, 0x808080}));
    EXPECT_EQ(GetMatchColourPair(true), (std::array<COLORREF, 4>{0xc0ffc0, 0xc0c0ff, 0xff0000, 0x808080}));
    EXPECT_EQ(GetMatchColour(true), COLORREF(0x8000));
    EXPECT_EQ(GetMatchColour(false), COLORREF(0x80));
    // A changed setting is read again.
    GetAppPrefs()->WriteStr(RPref::PSrchColors, QStringLiteral("1;2;3;4;5;6;7"));
    EXPECT_EQ(GetMatchColourPair(false), (std::array<COLORREF, 4>{1, 4, 5, 3}));
    EXPECT_EQ(GetMatchColourPair(true), (std::array<COLORREF, 4>{2, 4, 5, 3}));
    EXPECT_EQ(GetMatchColour(true), COLORREF(6));
    EXPECT_EQ(GetMatchColour(false), COLORREF(7));
    GetAppPrefs()->WriteStr(RPref::PSrchColors, QStringLiteral("ffffff;c0ffc0;808080;c0c0ff;ff0000;8000;80"));
}
