// What the tool bars show while the program runs: the takeoff bar names the scale in force by
// its display text, and the annotation bar's layer list takes in the standard layers made in
// Tools > Edit Standard Layers... and in the trace editor's " <new>".
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/ToolBars.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgLayerMntList.h"
#include "standards/dialogs/DlgTrace.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ProgramBarStateTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    static QString ScaleShown()
    {
        auto* bar = dynamic_cast<CRToolBarTko*>(CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko));
        return bar && bar->GetLabel() ? bar->GetLabel()->text() : QString();
    }
    static QComboBox* Layers()
    {
        auto* bar = dynamic_cast<CRToolBarAno*>(CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarAno));
        return bar ? bar->GetLayerCombo() : nullptr;
    }
    // The layer dialog that the next " Add" or " <new>" opens over the dialog already open is
    // answered with the layer's description.
    static void AnswerNewLayer(const QString& desc)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, desc] {
            auto* dlg = qobject_cast<CDlgLayerMnt*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            timer->stop();
            timer->deleteLater();
            auto* edit = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgLayerMnt::IdcDesc));
            edit->setFocus();
            QTest::keyClicks(edit, desc);
            ClickDlgButton(dlg);
        });
        timer->start(10);
    }
};

}  // namespace

TEST_F(ProgramBarStateTest, TheTakeoffBarNamesTheScaleByItsDisplayText)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(WaitFor([] { return ScaleShown() == QLatin1String("No Scale Set"); })) << qPrintable(ScaleShown());
    // A scale without a description of its own: its display text, never its stored form.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    Key(Qt::Key_N);
    EXPECT_TRUE(WaitFor([] { return ScaleShown() == QLatin1String("1 Inch = 4 Feet (Drawing)"); }))
        << qPrintable(ScaleShown());
}

TEST_F(ProgramBarStateTest, LayersMadeInTheLayerDialogsAndTheTraceEditorJoinTheAnnotationBarsList)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(RCmd::AnoBar);
    ASSERT_TRUE(WaitFor([] { return Layers() && Layers()->isVisible(); }));
    EXPECT_LT(Layers()->findText(QStringLiteral("Walls")), 0);

    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLayerMntList*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        AnswerNewLayer(QStringLiteral("Walls"));
        QTest::mouseClick(dlg->GetButton(CDlgLayerMntList::IdcAdd), Qt::LeftButton);
        ClickDlgButton(dlg);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Layers..."));
    EXPECT_TRUE(WaitFor([] { return Layers()->findText(QStringLiteral("Walls")) > 0; }));

    // A measurement's trace put on a layer made in the trace editor.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    Key(Qt::Key_N);
    ClickPoints(View(), {{100, 100}, {300, 100}, {300, 250}});
    Key(Qt::Key_S);
    ASSERT_TRUE(WaitFor([] { return !Dwg()->GetDoxs().empty() && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty(); }));
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTrace*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        AnswerNewLayer(QStringLiteral("Doors"));
        vrnotest::PickInCombo(qobject_cast<QComboBox*>(dlg->GetCtrl(CDlgTrace::IdcLayer)), QStringLiteral(" <new>"));
        dlg->accept();
    });
    Key(Qt::Key_T, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([] { return Layers()->findText(QStringLiteral("Doors")) > 0; }));
    EXPECT_GT(Layers()->findText(QStringLiteral("Walls")), 0);
}
