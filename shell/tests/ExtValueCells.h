// The cells of the extension windows as a user reaches them: a click on a cell, its text typed
// over; a value dialog's row found by its variable.
#pragma once

#include "extensions/values/DlgExtItemVal.h"
#include "guikit/GuiRoot.h"

#include <QApplication>
#include <QPoint>
#include <QTest>

// The value cell of a row of an extension value dialog, in its root's coordinates.
inline QPoint ValueCell(CDlgExtItemVal& dlg, const QString& name)
{
    const int row = dlg.FindRow(name);
    CRGui* element = row >= 0 ? dlg.GetRowElement(row) : nullptr;
    if (!element)
        return {};
    const RECT r = element->GetRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click at the point of the cells' root, the text typed over the edit that opened and Tab;
// false when no edit opened.
inline bool TypeAtCell(QWidget* root, QPoint at, const QString& text)
{
    QTest::mouseClick(root, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    return true;
}

// A click on the row's value, the text typed over it and Tab; false when the row has no cell or
// no editor opened.
inline bool TypeInCell(CDlgExtItemVal& dlg, const QString& name, const QString& text)
{
    const QPoint cell = ValueCell(dlg, name);
    return !cell.isNull() && TypeAtCell(dlg.GetRoot(), cell, text);
}
