// Combos and the drop-down list: choosing with the keyboard and the mouse from a lookup list,
// a combo without a choice, Escape, and where the list opens.
#include "GuiTestUtil.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiRootDrop.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kind = dsrc.Add("Kind", "B");
        note = dsrc.Add("Note", "");
        dsrc.Get(kind).choices = {{"A", "Area"}, {"B", "Beam"}, {"C", "Column"}, {"D", "Door"}};
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 400, 300);
        auto* cont = root->AddNew<CRGuiContVSB>();
        cont->m_pDSrc = &dsrc;
        combo = cont->AddNew<CRGuiComboDSrc>(kind);
        edit = cont->AddNew<CRGuiEditDSrc>(note);
        root->Reload(0);
        root->Relayout();
        ShowActive(&window);
        root->SetFocusElem(combo, false);
        Flush();
    }

    CRGuiRootDrop* Drop() const { return root->GetDropDown(); }

    TestDSrc dsrc;
    int kind = 0;
    int note = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiComboDSrc* combo = nullptr;
    CRGuiEditDSrc* edit = nullptr;
};

}  // namespace

TEST_F(ComboTest, LoadsItsChoicesAndFindsTheStoredValue)
{
    EXPECT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(0), "Beam");
    EXPECT_EQ(combo->GetValueText(), "B");
}

TEST_F(ComboTest, SpaceOpensTheListAndTheKeysChooseFromIt)
{
    Key(root, Qt::Key_Space);
    ASSERT_NE(Drop(), nullptr);
    EXPECT_EQ(root->GetOpenCombo(), combo);
    EXPECT_TRUE(Drop()->isVisible());
    EXPECT_EQ(Drop()->m_nCurRow, 1);
    EXPECT_EQ(Drop()->m_texts.size(), 4u);
    Key(root, Qt::Key_Down);
    Key(root, Qt::Key_Down);
    EXPECT_EQ(Drop()->m_nCurRow, 3);
    Key(root, Qt::Key_Down);  // the last row: nothing moves, the key is still taken
    EXPECT_EQ(Drop()->m_nCurRow, 3);
    Key(root, Qt::Key_Up);
    Key(root, Qt::Key_Return);
    EXPECT_EQ(root->GetOpenCombo(), nullptr);
    EXPECT_FALSE(Drop()->isVisible());
    EXPECT_EQ(combo->GetCurSel(), 2);
    // A combo of the data source stores its choice at once.
    EXPECT_EQ(dsrc.Get(kind).value, "C");
    EXPECT_EQ(root->GetFocusElem(), combo);
}

TEST_F(ComboTest, EscapeClosesTheListWithoutChoosingAndASecondEscapeReverts)
{
    Key(root, Qt::Key_Space);
    Key(root, Qt::Key_Down);
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(root->GetOpenCombo(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(dsrc.puts.empty());

    // A choice made, then Escape: the value at focus time comes back, in the data too.
    Key(root, Qt::Key_Space);
    Key(root, Qt::Key_Up);
    Key(root, Qt::Key_Return);
    EXPECT_EQ(dsrc.Get(kind).value, "A");
    window.Clear();
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(dsrc.Get(kind).value, "B");
    EXPECT_FALSE(window.Has(RGuiCode::Escape));
}

TEST_F(ComboTest, AClickOnTheButtonOpensTheListAndReleasingOnARowChoosesIt)
{
    const RECT button = root->GetButtonRect(combo);
    const QPoint on((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    Click(root, on);
    ASSERT_NE(root->GetOpenCombo(), nullptr);
    const int rowHeight = Drop()->GetRowHeight();
    // The press begins on one row and the release on another: the release chooses.
    const QPoint row0(20, 1 + rowHeight / 2);
    const QPoint row3(20, 1 + 3 * rowHeight + rowHeight / 2);
    Press(Drop(), row0);
    EXPECT_EQ(Drop()->m_nCurRow, 0);
    Move(Drop(), row3);
    Release(Drop(), row3);
    EXPECT_EQ(root->GetOpenCombo(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(dsrc.Get(kind).value, "D");
}

TEST_F(ComboTest, AChoiceEqualToTheCurrentOneIsNotStoredAgain)
{
    Key(root, Qt::Key_Space);
    Key(root, Qt::Key_Return);
    EXPECT_TRUE(dsrc.puts.empty());
    combo->m_bMulti = 1;
    Key(root, Qt::Key_Space);
    Key(root, Qt::Key_Return);
    ASSERT_EQ(dsrc.puts.size(), 1u);
    EXPECT_EQ(combo->m_bMulti, 0);
}

TEST_F(ComboTest, AComboWithoutAChoiceCannotBeLeft)
{
    dsrc.Get(kind).value = "Z";  // matches no item
    root->Reload(0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    root->SetFocusElem(edit, false);
    Flush();
    root->SetFocusElem(combo, false);
    Flush();
    RMsgBoxRecorder recorder;
    combo->m_nCurSel = -1;
    combo->m_nFocusSel = 2;  // the selection went away while the combo had the focus
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(recorder.Texts(), QStringList{"You must make a selection"});
    EXPECT_EQ(root->GetFocusElem(), combo);
}

TEST_F(ComboTest, TheListOpensUpwardNearTheBottomOfTheScreenAndScrolls)
{
    std::vector<std::pair<QString, QString>> many;
    for (int i = 0; i < 20; ++i)
        many.emplace_back(QString::number(i), QStringLiteral("Item %1").arg(i));
    dsrc.Get(kind).choices = many;
    dsrc.Get(kind).value = "15";
    root->Reload(0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Room for four rows below the combo, plenty above.
    const int rowHeight = root->GetTextHeight() + 1;
    const int wanted = screen.top() + screen.height() - 4 * rowHeight;
    window.move(screen.left() + 10, wanted - combo->m_cy);
    Flush();
    // The window system may add a frame: move again by what is left.
    int bottomOfCombo = root->mapToGlobal(QPoint(0, combo->m_y + combo->m_cy)).y();
    window.move(window.x(), window.y() + wanted - bottomOfCombo);
    Flush();
    bottomOfCombo = root->mapToGlobal(QPoint(0, combo->m_y + combo->m_cy)).y();
    const int below = screen.top() + screen.height() - bottomOfCombo;
    ASSERT_LT(below, 6 * rowHeight);
    combo->OpenDropDown();
    ASSERT_NE(Drop(), nullptr);
    EXPECT_EQ(Drop()->m_bUpward, 1);
    EXPECT_EQ(Drop()->m_nVisRows, 6);
    EXPECT_EQ(Drop()->m_bScrolling, 1);
    EXPECT_LT(Drop()->geometry().bottom(), root->mapToGlobal(QPoint(0, combo->m_y)).y() + 1);
    // The current row is kept in view.
    EXPECT_LE(Drop()->m_nTopRow, 15);
    EXPECT_GT(Drop()->m_nTopRow + Drop()->m_nVisRows, 15);
    root->CloseDropDown();
}

TEST_F(ComboTest, RowsAreCutToTheRoomThereIsWhenNeitherSideHasEnough)
{
    std::vector<std::pair<QString, QString>> many;
    for (int i = 0; i < 20; ++i)
        many.emplace_back(QString::number(i), QStringLiteral("Item %1").arg(i));
    dsrc.Get(kind).choices = many;
    root->Reload(0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int rowHeight = root->GetTextHeight() + 1;
    // A screen-high window with the combo near its middle and a maximum above what fits.
    combo->m_nMaxRows = 1000;
    window.move(screen.left(), screen.top());
    Flush();
    combo->OpenDropDown();
    ASSERT_NE(Drop(), nullptr);
    const int shown = Drop()->m_nVisRows;
    EXPECT_LE(shown, 20);
    EXPECT_EQ(Drop()->height(), Drop()->m_nBorder + shown * rowHeight);
    EXPECT_LE(Drop()->geometry().bottom(), screen.bottom() + 1);
    root->CloseDropDown();
}
