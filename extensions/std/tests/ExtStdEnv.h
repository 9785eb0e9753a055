// What the extension window tests share: the manager over an in-memory standards store, and
// templates and dialogs made in code.
#pragma once

#include "data/DataLayer.h"
#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/ExtGridFmla.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/extensions/tests/MemExtStore.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace exttest {

inline CSbvExtStdItem& AddVar(CSbvExtStdFmla& std, int type, const QString& name, const QString& fmla = {})
{
    std::unique_ptr<CSbvExtStdItem> var = CSbvExtStdItem::New(type);
    var->Name = name;
    var->Desc = name;
    if (auto* f = dynamic_cast<CSbvExtStdItemFmla*>(var.get()))
        f->Fmla = fmla;
    return std.AddItem(std::move(var));
}

// A free-formula template with a number A and formulas B = A*2 and C = B+1.
inline std::unique_ptr<CSbvExtStdFmla> MakeAbc(const QString& desc = QStringLiteral("Walls"))
{
    auto std = std::make_unique<CSbvExtStdFmla>();
    std->Desc = desc;
    AddVar(*std, CSbvExtStdItem::Number, QStringLiteral("A"));
    AddVar(*std, CSbvExtStdItem::Formula, QStringLiteral("B"), QStringLiteral("A*2"));
    AddVar(*std, CSbvExtStdItem::Formula, QStringLiteral("C"), QStringLiteral("B+1"));
    return std;
}

inline QPushButton* Btn(QWidget* dlg, int id)
{
    const QString name = id == IDOK ? QStringLiteral("IDOK") : id == IDCANCEL ? QStringLiteral("IDCANCEL") : QString::number(id);
    return dlg->findChild<QPushButton*>(name);
}

// Into VRNO_SCREENSHOT_DIR when set, so a person can look at it.
inline bool SaveScreenshot(const QImage& shot, const QString& name)
{
    const QByteArray folder = qgetenv("VRNO_SCREENSHOT_DIR");
    const QString dir = folder.isEmpty() ? vrnotest::MakeTempFolder(QStringLiteral("shot")) : QString::fromLocal8Bit(folder);
    return shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Once a modal dialog of the class shows (menus before it are left to their own responders),
// hands it to act; gives up after a few seconds.
template <class Dlg>
void WhenDialogShows(std::function<void(Dlg*)> act)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
        auto* shown = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!shown && started->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (shown)
            act(shown);
        else
            ADD_FAILURE() << "no dialog showed; modal: "
                          << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none");
    });
    timer->start(10);
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The window point of a cell of the editor's grid, for a click.
inline QPoint CellPoint(CDlgExtStdEditFmla& dlg, int col, int record)
{
    CRGuiGrid* grid = dlg.GetGrid();
    const int row = record - grid->GetTopIndex();
    CRGui* cell = grid->GetCellElem(col, row);
    if (!cell)
        return {};
    const RECT r = cell->GetRect();
    return QPoint(r.left + 6, (r.top + r.bottom) / 2);
}

class ExtWindowTest : public ::testing::Test {
protected:
    RExtStoreScope scope;
    RMsgBoxRecorder boxes;
};

}  // namespace exttest
