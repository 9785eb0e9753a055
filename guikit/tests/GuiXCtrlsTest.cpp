// Tip controls and the picture combo: tips only for cut-off texts, hidden once the mouse left,
// item heights, entries and selection by image.
#include "GuiTestUtil.h"

#include "guikit/GuiXCtrls.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void MoveOver(QWidget* w, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

TEST(XTip, HelperShowsOnlyCutOffTexts)
{
    QWidget control;
    control.resize(100, 20);
    CRXTipHelper tip(CRXTipHelper::ModeList);
    EXPECT_FALSE(tip.Show(&control, 10, 10, 500, "short", nullptr));
    EXPECT_FALSE(tip.IsShown());
    EXPECT_TRUE(tip.Show(&control, 30, 40, 20, "a text far wider than twenty pixels", nullptr));
    EXPECT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.GetTipWindow()->pos(), QPoint(30, 40));
    EXPECT_EQ(tip.GetTipWindow()->text(), "a text far wider than twenty pixels");
    EXPECT_FALSE(tip.Show(&control, 30, 40, 5000, "a text far wider than twenty pixels", nullptr));
    EXPECT_FALSE(tip.IsShown());
}

TEST(XTip, ListTipFollowsTheItemUnderTheMouseAndGoesWhenItLeaves)
{
    CRXListTip list;
    list.resize(120, 100);
    list.addItem("fits");
    list.addItem("Architectural floor plan, level two, east wing");
    guitest::ShowActive(&list);
    const QRect second = list.visualItemRect(list.item(1));
    MoveOver(list.viewport(), list.visualItemRect(list.item(0)).center());
    EXPECT_FALSE(list.GetTip().IsShown());
    MoveOver(list.viewport(), second.center());
    ASSERT_TRUE(list.GetTip().IsShown());
    EXPECT_EQ(list.GetTip().GetTipWindow()->pos(), list.viewport()->mapToGlobal(second.topLeft()));
    // Below the last item: no tip.
    MoveOver(list.viewport(), QPoint(10, 95));
    EXPECT_FALSE(list.GetTip().IsShown());
    MoveOver(list.viewport(), second.center());
    ASSERT_TRUE(list.GetTip().IsShown());
    QCursor::setPos(list.mapToGlobal(QPoint(500, 500)));
    ASSERT_EQ(QCursor::pos(), list.mapToGlobal(QPoint(500, 500)));
    QTest::qWait(150);
    EXPECT_FALSE(list.GetTip().IsShown());
}

TEST(XComboBmp, ItemHeightsEntriesAndSelectionByImage)
{
    QImage cells(16 * 4, 16, QImage::Format_RGB32);
    cells.fill(Qt::white);
    CRXComboBmp combo(cells);
    EXPECT_EQ(combo.m_nCellSize, 16);
    QFont small = combo.font();
    small.setPixelSize(8);
    combo.setFont(small);
    EXPECT_EQ(combo.GetItemHeight(), std::max(QFontMetrics(small).height() + 2, 18));
    QFont big = combo.font();
    big.setPixelSize(30);
    combo.setFont(big);
    EXPECT_EQ(combo.GetItemHeight(), QFontMetrics(big).height() + 2);

    const CRXComboBmp::Item table[] = {{0, "Solid"}, {2, "Dashed"}, {3, "Dotted"}, {0, nullptr}};
    combo.AddItems(table, 2);
    int index = -1;
    CRXComboEnt* sel = combo.GetSelEntry(&index);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sel->text, "Dashed");
    EXPECT_FALSE(combo.itemIcon(2).isNull());
    combo.SelectImage(3);
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.SelectImage(9);  // no entry has it: nothing changes
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.FreeEntries(true);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetSelEntry(), nullptr);
}
