// Clicks on the cells of a grid as a user does: a check box on its square, other cells in
// their middle, with no double click made of two clicks on one spot.
#pragma once

#include "guikit/GuiChkBox.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

inline void ClickGridCell(CRGuiGrid& grid, int col, int row)
{
    CRGui* cell = grid.GetCellElem(col, row);
    ASSERT_NE(cell, nullptr);
    CRGuiRoot* root = grid.GetRoot();
    auto* box = dynamic_cast<CRGuiChkBox*>(cell);
    const RECT r = box ? root->GetCheckRect(box) : cell->GetRect();
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), root->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(root, &move);
    QTest::mousePress(root, Qt::LeftButton, {}, at);
    QTest::qWait(20);
    QTest::mouseRelease(root, Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}
