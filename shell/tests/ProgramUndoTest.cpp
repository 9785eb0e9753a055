// Edit > Undo and Redo in the running program: a measurement drawn from the takeoff bar and
// deleted with the Delete key comes back with Ctrl+Z, stored again with its worksheet
// assignments, and goes again with Ctrl+Y.
#include "drawing/model/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDox.h"
#include "model/records/Trace.h"
#include "projects/records/SbvDoxAsn.h"
#include "projects/records/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class ProgramUndoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_dwg);
    }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    static bool Stored(const QString& doxId) { return CSbvProjDBMgr::Get()->LoadDox(doxId, 0, 3) != nullptr; }
    // The takeoff bar's button of the command.
    QToolButton* TkoButton(UINT id) const
    {
        QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko);
        if (!bar)
            return nullptr;
        for (QAction* action : bar->actions()) {
            if (action->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        return nullptr;
    }

    QString m_proj, m_dwg;
};

}  // namespace

TEST_F(ProgramUndoTest, DeletedMeasurementComesBackWithUndoAndGoesAgainWithRedo)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Floor area");
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace.Desc);
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    frame->OnIdleUpdate();

    // An area from the takeoff bar, four corners, finished with Select.
    QToolButton* area = TkoButton(32874);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isEnabled());
    QTest::mouseClick(area, Qt::LeftButton);
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    frame->OnIdleUpdate();
    QToolButton* select = TkoButton(32811);
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();
    ASSERT_TRUE(Stored(id));
    frame->OnIdleUpdate();
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());

    // Picked on its edge and deleted with the key (the question answered Yes).
    ClickPoints(view, {{200, 100}});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_FALSE(Stored(id));
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());

    // Ctrl+Z: back on the drawing and in the database.
    // The idle refresh enables the menu items that have keys.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_TRUE(Stored(id));
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());

    // Ctrl+Y: gone again, from both.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; }));
    EXPECT_FALSE(Stored(id));
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());
}

TEST_F(ProgramUndoTest, ADeletedMeasurementComesBackAssignedToItsWorksheetItems)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32874), Qt::LeftButton);
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32811), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();

    // Assigned to two items of the worksheet.
    CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
    QStringList items;
    for (const char* desc : {"Slab", "Topping"}) {
        CSbvItemNode node;
        node.Desc = QString::fromLatin1(desc);
        node.DataType = ItemTypeArea;
        node.DoxAsn = 1;
        QString error;
        ASSERT_EQ(db.AddItemNode(m_proj, node, &error), 1) << qPrintable(error);
        ASSERT_EQ(db.AddDoxAsn(CSbvDoxAsn(node.NodeID, id, {}, -1), error), 1) << qPrintable(error);
        items << node.NodeID;
    }
    auto assigned = [&db, &id] {
        QStringList nodes;
        db.ListDoxAsnNodeIds(id, &nodes);
        nodes.sort();
        return nodes;
    };
    items.sort();
    ASSERT_EQ(assigned(), items);

    // Deleted with the key, its assignments go with it; Ctrl+Z stores both again.
    ClickPoints(view, {{200, 100}});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(assigned().isEmpty());
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_EQ(assigned(), items);

    // Redo deletes both again, and the next Undo brings the assignments back once more.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; }));
    EXPECT_TRUE(assigned().isEmpty());
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_EQ(assigned(), items);
}
