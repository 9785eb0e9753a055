// A rendered element tree: frames, fills, buttons, check images, the slider's groove, list lines
// and the inverted tracking line at known pixels of a grab of the root window.
#include "GuiTestUtil.h"

#include "foundation/QtRect.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiSlider.h"
#include "platform/testing/TestEnv.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

COLORREF At(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        name = dsrc.Add("Name", "Column footing");
        kind = dsrc.Add("Kind", "B");
        flag = dsrc.Add("Flag", "Yes");
        level = dsrc.Add("Level", "50");
        big = dsrc.Add("Big", "123456");
        dsrc.Get(kind).choices = {{"A", "Area"}, {"B", "Beam"}};
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 320, 360);
        auto* cont = root->AddNew<CRGuiContVSB>();
        cont->m_pDSrc = &dsrc;
        edit = cont->AddNew<CRGuiEditDSrc>(name);
        combo = cont->AddNew<CRGuiComboDSrc>(kind);
        check = cont->AddNew<CRGuiChkBoxDSrc>(flag);
        slider = cont->AddNew<CRGuiSliderDSrc>(level);
        bigField = cont->AddNew<CRGuiEditDSrc>(big);
        bigField->m_bBigWarn = 1;
        root->Reload(0);
        root->Relayout();
        ShowActive(&window);
        // The combo holds the focus so that its button shows and no editor covers a field.
        root->SetFocusElem(combo, false);
        Flush();
        shot = root->grab().toImage();
    }

    TestDSrc dsrc;
    int name = 0, kind = 0, flag = 0, level = 0, big = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiEditDSrc* edit = nullptr;
    CRGuiComboDSrc* combo = nullptr;
    CRGuiChkBoxDSrc* check = nullptr;
    CRGuiSliderDSrc* slider = nullptr;
    CRGuiEditDSrc* bigField = nullptr;
    QImage shot;
};

}  // namespace

TEST_F(PaintTest, AStandAloneFieldIsFramedAndFilledWithTheFieldBackground)
{
    const int y = edit->m_y + edit->m_cy / 2;
    // The frame: background, then a line in the text colour, then the field background.
    EXPECT_EQ(At(shot, edit->m_x, y), RGB(255, 255, 255));
    EXPECT_EQ(At(shot, edit->m_x + 1, y), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, edit->m_x + edit->m_cx - 2, y), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, edit->m_x + 2, y), RGB(255, 255, 255));
    // Some of the text is drawn in black inside the field.
    bool ink = false;
    for (int x = edit->m_x + 3; x < edit->m_x + 60 && !ink; ++x) {
        for (int yy = edit->m_y + 3; yy < edit->m_y + edit->m_cy - 3; ++yy)
            ink = ink || At(shot, x, yy) != RGB(255, 255, 255);
    }
    EXPECT_TRUE(ink);
}

TEST_F(PaintTest, TheFocusComboShowsItsDropButtonWithTheArrow)
{
    const RECT b = root->GetButtonRect(combo);
    EXPECT_EQ(At(shot, b.left, (b.top + b.bottom) / 2), RGB(172, 193, 222));
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    EXPECT_EQ(At(shot, cx, cy - 1), RGB(86, 125, 177));
    EXPECT_EQ(At(shot, cx - 2, cy - 1), RGB(86, 125, 177));
    EXPECT_EQ(At(shot, cx, cy + 1), RGB(86, 125, 177));
    EXPECT_NE(At(shot, cx - 2, cy + 1), RGB(86, 125, 177));
}

TEST_F(PaintTest, TheSliderDrawsItsGrooveAndTickMarks)
{
    int left = 0;
    int right = 0;
    root->GetSliderTrack(slider, left, right);
    const int y = (slider->m_y + slider->m_y + slider->m_cy) / 2;
    // The groove's dark inner line, and a light line under it.
    EXPECT_EQ(At(shot, left + 3, y + 1), RGB(105, 105, 105));
    EXPECT_EQ(At(shot, left + 3, y + 3), RGB(240, 240, 240));
    // The first tick mark is four pixels long and black, above the groove.
    const int quarter = (slider->m_y + root->m_nCellMarginV + y) / 2;  // the top inside the frame
    const int first = left + ((right - left) % 10) / 2;
    EXPECT_EQ(At(shot, first, quarter), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, first, quarter - 3), RGB(0, 0, 0));
}

TEST_F(PaintTest, ACheckedBoxShowsItsImageInTheCheckSquare)
{
    const RECT box = root->GetCheckRect(check);
    EXPECT_EQ(box.right - box.left, 14);
    // The image's border lies on the square's edge; its inside is white with a mark.
    EXPECT_NE(At(shot, box.left, (box.top + box.bottom) / 2), RGB(255, 255, 255));
    EXPECT_EQ(At(shot, box.left + 2, box.top + 2), RGB(255, 255, 255));
    bool mark = false;
    for (int x = box.left + 2; x < box.right - 2; ++x) {
        for (int y = box.top + 2; y < box.bottom - 2; ++y)
            mark = mark || At(shot, x, y) != RGB(255, 255, 255);
    }
    EXPECT_TRUE(mark);
}

TEST_F(PaintTest, ANumberTooWideForAWarningFieldShowsHashes)
{
    // The same field drawn with and without the warning look, narrow and wide.
    auto render = [&](int width, bool warn) {
        bigField->m_bBigWarn = warn;
        bigField->m_cx = width;
        return root->grab(ToQRect(bigField->GetRect())).toImage();
    };
    ASSERT_GT(root->MeasureText("123456", bigField).cx, 20 - 7);
    EXPECT_NE(render(20, true), render(20, false));  // too narrow: hashes instead of digits
    EXPECT_EQ(render(200, true), render(200, false));  // wide enough: the number itself
}

TEST(PaintList, RowsAreSeparatedByGridLinesUnderAHeadingLine)
{
    NotifyWindow window;
    auto* root = new CRGuiRoot(&window);
    root->setGeometry(0, 0, 240, 200);
    auto* list = root->AddNew<CRGuiList>();
    for (int i = 0; i < 4; ++i)
        list->AddChild(std::make_unique<CRGuiLRowSel>(QStringLiteral("Row %1").arg(i), nullptr, i == 1));
    root->Relayout();
    ShowActive(&window);
    const QImage focused = root->grab().toImage();
    ASSERT_EQ(root->GetFocusElem(), list->GetChild(0));
    // The focus row's frame lies outside the row, over the lines round it: look without it.
    root->SetFocusElem(nullptr, true);
    const QImage shot = root->grab().toImage();
    EXPECT_NE(focused, shot);
    ASSERT_EQ(list->m_nVisRows > 4, true);
    CRGui* row0 = list->GetChild(0);
    const int lineY = row0->m_y + list->m_nRowHeight - 1;
    EXPECT_EQ(At(shot, row0->m_x + 40, lineY), RGB(208, 215, 229));
    EXPECT_EQ(At(shot, list->m_rcHeading.left + 40, list->m_rcHeading.bottom), RGB(158, 182, 206));
    // Without scrolling the bar's column is drawn empty, left of it the body's edge line.
    EXPECT_EQ(At(shot, list->m_rcScrollBar.left - root->m_nScrollGap - 1, lineY + 3), RGB(158, 182, 206));
    ASSERT_TRUE(shot.save(vrnotest::TestRoot() + "/toolkit-list.png"));
}

TEST_F(PaintTest, TheTrackingLineInvertsWhatLiesUnderIt)
{
    const int x = 5;
    root->DrawVTrackLine(x, -1, -1);
    const QImage with = root->grab().toImage();
    EXPECT_EQ(At(with, x, 2), RGB(0, 0, 0));  // white background, inverted
    root->DrawVTrackLine(-1, -1, -1);
    const QImage without = root->grab().toImage();
    EXPECT_EQ(At(without, x, 2), RGB(255, 255, 255));
}

TEST_F(PaintTest, AScreenshotOfTheTreeIsKeptForLookingAt)
{
    const QString path = vrnotest::TestRoot() + "/toolkit-form.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(shot.size(), QSize(320, 360));
}
