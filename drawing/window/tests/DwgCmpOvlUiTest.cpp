// The comparison overlay's page combo and popup menu: the combo lists the new drawing's pages
// and its choice loads the page; the menu carries the modes with a check on the current one.
#include "drawing/display/DwgCmpOvl.h"

#include "drawing/imaging/tests/ImgFixtures.h"
#include "platform/testing/TestEnv.h"

#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Rows are padded to whole bytes, one bit a pixel: 320 pixels take (320 + 7) / 8 = 40 bytes, so a
// 320 by 200 page holds 8000 zero bytes. The cast makes the product a qsizetype rather than an
// int.
imgtest::TiffPage BlankPage(int width, int height)
{
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.pixels = QByteArray(qsizetype((width + 7) / 8) * height, '\0');
    return page;
}

class DwgCmpUiTest : public ::testing::Test {
protected:
    void Open(int newPages)
    {
        const QString dir = vrnotest::MakeTempFolder();
        ASSERT_TRUE(imgtest::WriteTiff(dir + "/old.tif", {BlankPage(320, 200)}));
        ASSERT_EQ(dwg.LoadImage(dir + "/old.tif", 0), 1);
        std::vector<imgtest::TiffPage> pages;
        // Each page is 32 pixels wider than the one before (320, 352, 384), so a test can tell
        // from the width alone which page was loaded.
        for (int i = 0; i < newPages; ++i)
            pages.push_back(BlankPage(320 + 32 * i, 200));
        CSbvDwgCmp record;
        record.NewFile = dir + "/new.tif";
        record.NewDpi = 300;
        ASSERT_TRUE(imgtest::WriteTiff(record.NewFile, pages));
        ASSERT_EQ(dwg.OpenDwgCmp(record, false), 1);
        // The cast is unchecked; it relies on OpenDwgCmp having just succeeded.
        overlay = static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
    }

    CSorbelDwg dwg;
    // Borrowed from dwg; the fixture does not delete it.
    CRDwgCmpOvl* overlay = nullptr;
};

}  // namespace

TEST_F(DwgCmpUiTest, PageComboListsThePagesAndItsChoiceLoadsThePage)
{
    Open(3);
    QComboBox combo;
    // The leftover entry shows that filling replaces the list: the count must be 3, not 4.
    combo.addItem("stale");
    overlay->FillPageCombo(combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), " 1");
    EXPECT_EQ(combo.itemText(2), " 3");
    // The text counts pages from 1, the item data from 0.
    EXPECT_EQ(combo.itemData(2).toInt(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(combo.isEnabled());

    combo.setCurrentIndex(2);
    overlay->OnPageSelected(combo);
    EXPECT_EQ(overlay->GetRecord().NewPage, 2);
    // 384 is 320 + 32 * 2, so the third page really was read and not just its number noted.
    EXPECT_EQ(overlay->GetRecord().NewWidth, 384);
    // A refill must select the record's page, not fall back to the first.
    overlay->FillPageCombo(combo);
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST_F(DwgCmpUiTest, OnePageShowsOneOfOneDisabled)
{
    Open(1);
    QComboBox combo;
    overlay->FillPageCombo(combo);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "1 of 1");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(combo.isEnabled());
}

TEST_F(DwgCmpUiTest, MenuIsAComparisonPopupWithTheModeChecked)
{
    Open(1);
    overlay->SetMode(CRDwgCmpOvl::EmphasizeNew);
    QMenu popup;
    // An entry already in the popup must survive: the comparison menu is appended after it, at
    // index 1.
    popup.addAction("Zoom In");
    overlay->BuildMenu(popup, false);
    ASSERT_EQ(popup.actions().size(), 2);
    QMenu* sub = popup.actions()[1]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), "Drawing Comparison");
    const QList<QAction*> actions = sub->actions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), "Show Old and New");
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_EQ(actions[4]->text(), "Emphasize New");
    EXPECT_TRUE(actions[4]->isChecked());
    EXPECT_EQ(actions[4]->data().toInt(), 33102);
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions[6]->data().toInt(), 33105);
    EXPECT_FALSE(actions[6]->isCheckable());
}
