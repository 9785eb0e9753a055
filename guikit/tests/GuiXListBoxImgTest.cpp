// The image list box: item heights from the font, entries with their data and images, and
// the drawing of an entry (its skin image before the indent, its text after).
#include "GuiTestUtil.h"

#include "guikit/GuiSkin.h"
#include "guikit/GuiXListBoxImg.h"

#include <QPainter>

#include <gtest/gtest.h>

TEST(XListBoxImg, ItemHeightIsTheTextHeightAtLeastTwenty)
{
    for (int pixels : {12, 24, 40}) {
        CRXListBoxImg list;
        QFont f = list.font();
        f.setPixelSize(pixels);
        list.setFont(f);
        EXPECT_EQ(list.m_nImgColW, 0);
        EXPECT_EQ(list.GetItemHeight(), std::max(QFontMetrics(f).height(), 20)) << pixels;
        EXPECT_EQ(list.m_nImgColW, 20);
        EXPECT_EQ(list.m_nTextIndent, GetGuiSkin().m_metrics[2] + 20);
    }
    CRXListBoxImg small;
    QFont f = small.font();
    f.setPixelSize(12);
    small.setFont(f);
    EXPECT_EQ(small.GetItemHeight(), 20);
    small.AddItem(1, "Level 1", nullptr);
    small.resize(200, 100);
    guitest::ShowActive(&small);
    EXPECT_EQ(small.visualItemRect(small.item(0)).height(), 20);
}

TEST(XListBoxImg, EntriesKeepTheirDataAndImage)
{
    CRXListBoxImg list;
    int a = 1, b = 2;
    EXPECT_EQ(list.AddItem(3, "First", &a), 0);
    EXPECT_EQ(list.AddItem(5, "Second", &b), 1);
    EXPECT_EQ(list.GetItemData(1), &b);
    EXPECT_EQ(list.GetItemImage(0), 3);
    list.SetItemImage(0, 7);
    EXPECT_EQ(list.GetItemImage(0), 7);
    EXPECT_EQ(list.item(1)->text(), "Second");
    EXPECT_EQ(list.GetItemData(2), nullptr);
    EXPECT_EQ(list.GetItemImage(-1), -1);
    list.SetItemImage(9, 1);  // out of range: nothing
    EXPECT_EQ(list.count(), 2);
}

TEST(XListBoxImg, DrawsTheSkinImageCentredBeforeTheTextIndent)
{
    const RImageList& images = GetGuiSkin().GetImages();
    ASSERT_GT(images.size(), 4);
    CRXListBoxImg list;
    list.AddItem(4, "/projects/north/sheet-A101.pdf", nullptr);
    const int h = list.GetItemHeight();
    QImage img(300, h, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        list.DrawItem(p, QRect(0, 0, 300, h), list.GetEntry(0), true, false);
    }
    // The same image centred in the indent on a plain background.
    const int indent = list.m_nTextIndent;
    QImage expect(indent, h, QImage::Format_RGB32);
    expect.fill(list.palette().color(QPalette::Base));
    {
        QPainter p(&expect);
        GetGuiSkin().DrawImageCentred(4, {0, 0, indent, h}, p);
    }
    EXPECT_EQ(img.copy(0, 0, indent, h), expect);
    // ... and the image is there at all.
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < indent; ++x)
            inked += img.pixelColor(x, y) != list.palette().color(QPalette::Base);
    EXPECT_GT(inked, 10);
    // Past the indent the selected entry's text area, highlighted.
    EXPECT_EQ(img.pixelColor(299, 1), list.palette().color(QPalette::Highlight));
    EXPECT_EQ(img.pixelColor(indent, 1), list.palette().color(QPalette::Highlight));
}
