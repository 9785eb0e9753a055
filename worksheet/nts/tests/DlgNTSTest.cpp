// The not-to-scale lengths window: rows from the point groups, typed lengths checked row by
// row, OK with invalid rows, and the column borders the user drags and the settings keep.
#include "worksheet/nts/DlgNTS.h"
#include "worksheet/nts/GuiListNTS.h"

#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// A length measurement (its page not to scale) with groups of the given point counts; the
// first group's stored text is kept when given.
std::unique_ptr<CSbvDoxTko> MakeNtsTko(std::initializer_list<int> counts, const QString& firstText = {})
{
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace trace;
    trace.DataTypes[0] = CRTrace::Length;
    tko->SetTrace(trace, nullptr);
    bool first = true;
    int x = 0;
    // A new measurement already has its first group, so NewItem is called only before the later
    // ones.
    for (int count : counts) {
        if (!first)
            tko->NewItem();
        // x runs on through all groups, so no two points coincide.
        for (int i = 0; i < count; ++i, x += 10)
            tko->AddPt(x, 0, false);
        first = false;
    }
    if (!firstText.isEmpty()) {
        // The group is taken out, changed and put back at index 0, which leaves the order of the
        // groups as it was.
        CRTkoItem item = tko->DetachItem(0);
        item.NtsText = firstText;
        tko->InsertItem(0, item);
    }
    return tko;
}

CRGuiLRowNTS* Row(CDlgNTS& dlg, int index)
{
    // The cast holds because BuildRows adds rows of this type only.
    return static_cast<CRGuiLRowNTS*>(dlg.GetList()->GetChild(index));
}

class DlgNTSTest : public ::testing::Test {
protected:
    void Open(std::initializer_list<int> counts, const QString& firstText = {})
    {
        tko = MakeNtsTko(counts, firstText);
        // With neither editor nor owner, OK hands nothing over, so these tests see the window's
        // own behaviour.
        dlg = new CDlgNTS(nullptr, *tko, nullptr);
        ShowActive(dlg);
        dlg->GetRoot()->repaint();
    }
    void TearDown() override
    {
        // The pointer is null if the window has already deleted itself, and deleting null does
        // nothing. The window goes before the measurement it points to.
        delete dlg.data();
    }
    // Clicks into a row's field, types the text and leaves the field with Enter.
    void Enter(int row, const QString& text)
    {
        CRGuiRoot* root = dlg->GetRoot();
        Click(root, Centre(Row(*dlg, row)->GetInput()));
        // Selects the old text so that the typed one replaces it and is not added to it.
        Key(root, Qt::Key_A, Qt::ControlModifier);
        Type(root, text);
        Key(root, Qt::Key_Return);
    }

    std::unique_ptr<CSbvDoxTko> tko;
    QPointer<CDlgNTS> dlg;
};

}  // namespace

TEST_F(DlgNTSTest, EachPointGroupGetsARowLabelledWithItsPointNumbers)
{
    // The three counts differ, so a label that used the wrong count or offset would show.
    Open({4, 1, 3}, QStringLiteral("4'5"));
    ASSERT_EQ(dlg->GetList()->GetCount(), 3);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Enter Not To Scale Lengths"));
    const char* labels[] = {"1-4", "5-5", "6-8"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(*dlg, i)->m_strPoints, QString::fromLatin1(labels[i]));
    // A stored text shows with its length; groups without text start invalid.
    EXPECT_EQ(Row(*dlg, 0)->m_bValid, 1);
    EXPECT_DOUBLE_EQ(Row(*dlg, 0)->m_dLength, 4 + 5 * kFeetPerInch);
    // The row and its field each keep a text; this shows that building the rows also filled the
    // field.
    EXPECT_EQ(Row(*dlg, 0)->GetInput()->GetText(0), QStringLiteral("4'5"));
    EXPECT_EQ(Row(*dlg, 1)->m_bValid, 0);
    EXPECT_EQ(dlg->CountInvalid(), 2);
}

TEST_F(DlgNTSTest, ATypedLengthIsCheckedAndARefusedOneKeepsThePreviousText)
{
    Open({2, 2});
    RMsgBoxRecorder boxes;
    Enter(0, QStringLiteral("1.23+4'5+6'7-3/8"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(Row(*dlg, 0)->m_bValid, 1);
    EXPECT_NEAR(Row(*dlg, 0)->m_dLength, 1.23 + (4 + 5 * kFeetPerInch) + (6 + 7.375 * kFeetPerInch), 1e-12);

    // The answer is queued before the entry, because the message box opens while Enter is being
    // handled.
    boxes.QueueAnswer(IDOK);
    Enter(0, QStringLiteral("5'"));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts().front(), QStringLiteral("Invalid Feet/Inch.  Enter as \"5'2\" or \"5'2-1/2\""));
    EXPECT_EQ(Row(*dlg, 0)->m_bValid, 0);
    // The row still has its earlier text, yet the entries below come out empty: the flag decides
    // what is handed over, not the text.
    EXPECT_EQ(Row(*dlg, 0)->m_strText, QStringLiteral("1.23+4'5+6'7-3/8"));
    // The refused row hands over nothing.
    Key(dlg->GetRoot(), Qt::Key_Escape);
    const std::vector<CRNtsEntry> entries = dlg->GetLengths();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Valid, 0);
    EXPECT_TRUE(entries[0].Text.isEmpty());
    EXPECT_EQ(entries[0].Length, 0.0);
}

TEST_F(DlgNTSTest, OkWithInvalidRowsAsksAndNoKeepsTheWindowOpen)
{
    Open({3, 1});
    RMsgBoxRecorder boxes;
    // Neither group has a stored text, so both rows count as invalid and OK has to ask.
    boxes.QueueAnswer(IDNO);
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"));
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts().front(),
              QStringLiteral("There are still 2 invalid or empty lengths.\n\nDo you still wish to save and exit?"));
    // The window would have deleted itself on closing, so a pointer that is still set shows that
    // it did not close.
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());

    boxes.Clear();
    boxes.QueueAnswer(IDYES);
    ok->click();
    // The deletion waits for the event loop, so the pointer turns null only after pending events
    // have run.
    Flush();
    EXPECT_FALSE(dlg) << "Yes closes the window, which deletes itself";
}

TEST_F(DlgNTSTest, AllValidRowsCloseWithoutAQuestion)
{
    // One group with an accepted text leaves no invalid row. No answer is queued, since no
    // question may appear.
    Open({1}, QStringLiteral("12"));
    RMsgBoxRecorder boxes;
    dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    Flush();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(dlg);
}

TEST_F(DlgNTSTest, TheColumnBordersAreDraggedWithinTheirLimitsAndKept)
{
    Open({1});
    CRGuiRoot* root = dlg->GetRoot();
    CRGuiListNTS* list = dlg->GetList();
    // The same left edge that the list uses for its borders: the heading's edge plus the root's
    // inset.
    const int left = list->m_rcHeading.left + root->m_nHInset;
    const int y = list->m_rcHeading.top + 2;
    const auto drag = [&](int border, int to) {
        // The move without a button has to come first, as hovering is what arms the drag. One
        // pixel right of the border lies within the zone that can be grabbed.
        Move(root, QPoint(border + 1, y));
        ASSERT_NE(root->GetMouseHandler(), nullptr);
        Press(root, QPoint(border + 1, y));
        // Built by hand so that it reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(to, y), root->mapToGlobal(QPointF(to, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(root, &move);
        Release(root, QPoint(to, y));
    };
    // The drop near the right edge asks for a share close to 1, which is cut to 0.9.
    drag(left + CRGuiListNTS::FirstBorder(list->m_nTextWidth, list->m_dFirstShare), root->width() - 2);
    EXPECT_DOUBLE_EQ(list->m_dFirstShare, 0.9);
    // Put back to the default so that the field has room between the borders in the checks below
    // and 150 is what gets stored.
    list->m_dFirstShare = 0.15;
    list->RelayoutKeepingFocus();
    // Dropping at the left edge asks for nearly the whole width, which is cut to 0.4.
    drag(left + CRGuiListNTS::SecondBorder(list->m_nTextWidth, list->m_dLastShare), 1);
    EXPECT_DOUBLE_EQ(list->m_dLastShare, 0.4);
    // The input field lies between the borders.
    const CRGuiEditNTS* input = Row(*dlg, 0)->GetInput();
    // The field starts one pixel after the first border, leaving room for the line, and ends at
    // the second.
    EXPECT_EQ(input->m_x - left, CRGuiListNTS::FirstBorder(list->m_nTextWidth, 0.15) + 1);
    EXPECT_EQ(input->m_x + input->m_cx - left, CRGuiListNTS::SecondBorder(list->m_nTextWidth, 0.4));

    // The destructor writes the borders, so the window has to be gone before the setting is read.
    delete dlg.data();
    QString stored;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(QStringLiteral("DlgNTS/Gui/Root/ListNTS/Pcnt"), stored));
    EXPECT_EQ(stored, QStringLiteral("150;400"));
    // A new window has to take the share from the settings, since its default would be 0.15.
    Open({1});
    EXPECT_DOUBLE_EQ(dlg->GetList()->m_dLastShare, 0.4);
}

TEST(ListNTS, BordersRoundHalvesUp)
{
    // Both exact values end in a half, where cutting off the fraction would give 16 and 93.
    EXPECT_EQ(CRGuiListNTS::FirstBorder(110, 0.15), 17);  // 16.5
    EXPECT_EQ(CRGuiListNTS::SecondBorder(110, 0.15), 94);  // 93.5
    // Both positions ask for a share of 0.05, below the lower limit that the two columns have in
    // common.
    EXPECT_DOUBLE_EQ(CRGuiListNTS::FirstShareAt(5, 100), 0.1);
    EXPECT_DOUBLE_EQ(CRGuiListNTS::LastShareAt(95, 100), 0.1);
}
