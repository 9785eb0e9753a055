// The item assignment tool bar in the running program: View > Quantity Worksheet Toolbar shows
// it, its drop-down tree lists "  (none)" and the items that take measurements (or lead to
// some), refuses an item that takes none, keeps its expanded items for the next opening, and
// picking an item makes it current; with Auto-Assign on, a new measurement goes to that item,
// and Assign Selected Measurement gives the selected one to it (undone in one step), as does
// "Assign to" in the drawing's menu; the drawing menu's submenu of an item selects it for
// assignment while the assignment mode is on and goes to the item's other measurements, on this
// drawing or another.
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/items/ItemTypes.h"
#include "worksheet/tree/ItemToolBar.h"
#include "platform/testing/TestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class ProgramItemBarTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_ground);
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    // The drawing shown in the program, at the view the measurements were drawn in.
    static void ShowDwg(const QString& docId)
    {
        CSbvDwgTag* record = Mgr().FindDwgById(docId);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(Mgr().OpenDwgRecord(*record));
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == docId; }));
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    }
    // The program on its drawing, scaled, new measurements drawn as areas; null when it failed.
    CMainFrame* StartWithAreaTrace()
    {
        CMainFrame* frame = StartOnDwg();
        if (frame) {
            AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
            ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        }
        return frame;
    }
    static QString AddItem(const QString& projId, const QString& parentId, int level, const QString& code,
                           const QString& desc, bool assignable)
    {
        CSbvItemNode item;
        item.Level = level;
        item.ContID = parentId;
        item.DataType = assignable ? ItemTypeArea : ItemTypeNone;
        item.BrkdnCode = code;
        item.Desc = desc;
        item.DoxAsn = assignable ? 1 : 0;
        if (assignable)
            item.SetBaseUnit(10, QString());
        EXPECT_EQ(Db().AddItemNode(projId, item), 1);
        return item.NodeID;
    }
    static CRToolBarItem* Bar()
    {
        auto* mgr = dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Find());
        return mgr ? dynamic_cast<CRToolBarItem*>(mgr->GetBar(CSbvCmdMgrBar::BarItem)) : nullptr;
    }
    static QStringList Entries(QTreeWidget* tree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
    static QPoint EntryCentre(QTreeWidget* tree, QTreeWidgetItem* entry) { return tree->visualItemRect(entry).center(); }
    static QToolButton* SelectButton(CRToolBarItem* bar)
    {
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == CRToolBarItem::CmdSelect)
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        return nullptr;
    }
    // The tree opened by the Select Item button, once the guard after the last closing is over.
    static void OpenTree(CRToolBarItem* bar)
    {
        ASSERT_TRUE(WaitFor([bar] { return bar->GetTree()->SinceHidden() > 320; }));
        QToolButton* select = SelectButton(bar);
        ASSERT_NE(select, nullptr);
        ASSERT_TRUE(select->isEnabled());
        QTest::mouseClick(select, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([bar] { return bar->GetTree()->isVisible(); }));
    }

    QString m_proj;
    QString m_ground;
};

}  // namespace

TEST_F(ProgramItemBarTest, TheDropDownTreePicksTheCurrentItemAndAutoAssignSendsNewMeasurementsToIt)
{
    CMainFrame* frame = StartWithAreaTrace();
    ASSERT_NE(frame, nullptr);
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    const QString projId = mgr->GetCurProjId();
    const QString floors = AddItem(projId, projId, 0, QStringLiteral("A"), QStringLiteral("Floors"), true);
    AddItem(projId, projId, 0, QStringLiteral("B"), QStringLiteral("Heading only"), false);
    const QString walls = AddItem(projId, projId, 0, QStringLiteral("C"), QStringLiteral("Walls"), false);
    const QString inner = AddItem(projId, walls, 1, QStringLiteral("C1"), QStringLiteral("Inner walls"), true);

    CRToolBarItem* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("&Quantity Worksheet Toolbar"));
    ASSERT_TRUE(WaitFor([bar] { return bar->isVisible(); }));
    frame->OnIdleUpdate();
    EXPECT_TRUE(mgr->IsWksShown()) << "the visible bar counts as the worksheet shown";

    OpenTree(bar);
    CRItemTreeCtrl* tree = bar->GetTree();
    // B takes no measurements and has nothing below: left out.
    EXPECT_EQ(Entries(tree), (QStringList{QStringLiteral("  (none)"), QStringLiteral("A Floors"), QStringLiteral("C Walls"),
                                          QStringLiteral("C1 Inner walls")}));
    EXPECT_EQ(tree->currentItem(), tree->FindEntry({})) << "no current item: the root entry";
    {
        // A double click on C is refused and the tree stays open.
        RMsgBoxRecorder boxes;
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, EntryCentre(tree, tree->FindEntry(walls)));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This item does not allow assignments")});
        EXPECT_TRUE(tree->isVisible());
    }
    // C opened with the keyboard, then C1 picked with Enter.
    tree->setCurrentItem(tree->FindEntry(walls));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(tree->FindEntry(walls)->isExpanded());
    EXPECT_EQ(tree->ImageOf(tree->FindEntry(walls)), int(CRItemTreeCtrl::ImgNoAsnOpen));
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem(), tree->FindEntry(inner));
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramItemBar_Tree")));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(mgr->GetCurItemId(), inner);
    ASSERT_TRUE(WaitFor([bar] { return bar->GetDisplay()->text().endsWith(QLatin1String("C1 Inner walls")); }))
        << qPrintable(bar->GetDisplay()->text());

    // Opened again: C is still open and C1 is selected; a click on the button closes it for good.
    OpenTree(bar);
    EXPECT_TRUE(tree->FindEntry(walls)->isExpanded());
    EXPECT_EQ(tree->currentItem(), tree->FindEntry(inner));
    frame->OnIdleUpdate();
    QTest::mouseClick(SelectButton(bar), Qt::LeftButton);
    EXPECT_FALSE(tree->isVisible());
    QTest::mouseClick(bar->GetDisplay(), Qt::LeftButton);
    EXPECT_FALSE(tree->isVisible()) << "the click that closed the tree does not reopen it";

    // A picked from the tree, Auto-Assign on: the next area drawn goes to A.
    OpenTree(bar);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, EntryCentre(tree, tree->FindEntry(floors)));
    ASSERT_EQ(mgr->GetCurItemId(), floors);
    frame->OnIdleUpdate();
    ASSERT_TRUE(bar->GetAutoAssign()->isEnabled());
    QTest::mouseClick(bar->GetAutoAssign(), Qt::LeftButton, {}, QPoint(6, bar->GetAutoAssign()->height() / 2));
    EXPECT_TRUE(mgr->IsAutoAssign(false));
    EXPECT_TRUE(bar->GetAutoAssign()->isChecked());
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    QStringList items;
    ASSERT_TRUE(WaitFor([&] {
        items.clear();
        Db().ListDoxAsnNodeIds(hall->GetOwnID(), &items);
        return !items.isEmpty();
    }));
    EXPECT_EQ(items, QStringList{floors});
    bar->repaint();
    EXPECT_TRUE(SaveScreenshot(bar->grab().toImage(), QStringLiteral("ProgramItemBar_Bar")));

    // Auto-Assign off again; the hall selected and given to C1 by the bar's button, and the
    // Undo button takes it back.
    QTest::mouseClick(bar->GetAutoAssign(), Qt::LeftButton, {}, QPoint(6, bar->GetAutoAssign()->height() / 2));
    EXPECT_FALSE(mgr->IsAutoAssign(false));
    const QString hallId = hall->GetOwnID();
    OpenTree(bar);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, EntryCentre(tree, tree->FindEntry(inner)));
    ASSERT_EQ(mgr->GetCurItemId(), inner);
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetSourceDox() && Editor().GetSourceDox()->GetOwnID() == hallId; }));
    frame->OnIdleUpdate();
    QToolButton* assign = nullptr;
    for (QAction* a : bar->actions())
        if (a->data().toUInt() == CRToolBarItem::CmdAssignSel)
            assign = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_NE(assign, nullptr);
    ASSERT_TRUE(assign->isEnabled());
    // Both buttons show their own pictures, their names as tips.
    for (QToolButton* button : {SelectButton(bar), assign}) {
        EXPECT_FALSE(button->icon().isNull()) << qPrintable(button->text());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    EXPECT_NE(SelectButton(bar)->icon().pixmap(16).toImage(), assign->icon().pixmap(16).toImage());
    EXPECT_EQ(assign->toolTip(), QStringLiteral("Assign Selected Measurement"));
    QTest::mouseClick(assign, Qt::LeftButton);
    const auto itemsOfHall = [&] {
        QStringList ids;
        Db().ListDoxAsnNodeIds(hallId, &ids);
        ids.sort();
        return ids;
    };
    QStringList both{floors, inner};
    both.sort();
    ASSERT_TRUE(WaitFor([&] { return itemsOfHall() == both; })) << qPrintable(itemsOfHall().join(','));
    frame->OnIdleUpdate();
    EXPECT_FALSE(frame->UpdateCmdUI(CRToolBarItem::CmdAssignSel).IsEnabled()) << "the hall is on C1 already";
    QToolButton* undo = TkoButton(32801);
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return itemsOfHall() == QStringList{floors}; })) << qPrintable(itemsOfHall().join(','));

    // The drawing's menu over the hall offers it to the current item as well.
    const QString assignText = QStringLiteral("Assign to ") + mgr->GetCurItemText();
    QStringList rows;
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            rows << a->text();
            if (a->text() == assignText && a->isEnabled()) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    ClickThroughWindow(View(), QPoint(200, 100), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return itemsOfHall() == both; }))
        << qPrintable(assignText) << " in " << qPrintable(rows.join(u'|'));

    // "  (none)" picked clears the current item.
    OpenTree(bar);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, EntryCentre(tree, tree->FindEntry({})));
    EXPECT_TRUE(mgr->GetCurItemId().isEmpty());
    EXPECT_FALSE(tree->isVisible());
}

TEST_F(ProgramItemBarTest, TheDrawingMenusItemSubmenuSelectsItsItemForAssignmentAndGoesToItsOtherMeasurements)
{
    const QString upper = AddDrawing(m_proj, QStringLiteral("First Floor"));
    CMainFrame* frame = StartWithAreaTrace();
    ASSERT_NE(frame, nullptr);
    ShowDwg(m_ground);
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    const QString floors = AddItem(m_proj, m_proj, 0, QStringLiteral("A"), QStringLiteral("Floors"), true);
    const QString walls = AddItem(m_proj, m_proj, 0, QStringLiteral("C"), QStringLiteral("Walls"), true);
    CRToolBarItem* bar = Bar();
    ASSERT_NE(bar, nullptr);
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("&Quantity Worksheet Toolbar"));
    ASSERT_TRUE(WaitFor([bar] { return bar->isVisible(); }));
    frame->OnIdleUpdate();
    CRItemTreeCtrl* tree = bar->GetTree();
    const auto pick = [&](const QString& itemId) {
        OpenTree(bar);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, EntryCentre(tree, tree->FindEntry(itemId)));
        ASSERT_EQ(mgr->GetCurItemId(), itemId);
        frame->OnIdleUpdate();
    };
    const auto autoAssign = [&] {
        QTest::mouseClick(bar->GetAutoAssign(), Qt::LeftButton, {}, QPoint(6, bar->GetAutoAssign()->height() / 2));
        frame->OnIdleUpdate();
    };
    const auto assignedToFloors = [&](const QString& doxId) {
        return WaitFor([&] {
            QStringList items;
            Db().ListDoxAsnNodeIds(doxId, &items);
            return items == QStringList{floors};
        });
    };
    // Auto-Assign on A: the hall and the room on this drawing, the stair on the first floor go
    // to A.
    pick(floors);
    autoAssign();
    ASSERT_TRUE(mgr->IsAutoAssign(false));
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    const QString hallId = hall->GetOwnID();
    CSbvDoxTko* room = DrawArea({{400, 100}, {500, 100}, {500, 200}, {400, 200}});
    ASSERT_NE(room, nullptr);
    const QString roomId = room->GetOwnID();
    ASSERT_TRUE(assignedToFloors(roomId));
    ShowDwg(upper);
    CSbvDoxTko* stair = DrawArea({{150, 300}, {250, 300}, {250, 400}, {150, 400}});
    ASSERT_NE(stair, nullptr);
    const QString stairId = stair->GetOwnID();
    ASSERT_TRUE(assignedToFloors(stairId));
    ShowDwg(m_ground);
    pick(walls);
    // The rows of A's other measurements, in the order the project lists them.
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    Db().ListItemDoxAsns(floors, asns);
    QStringList others;
    for (const auto& asn : asns)
        if (asn->DoxelID != hallId)
            others << asn->DoxelID;
    ASSERT_EQ(others.size(), 2);

    // The hall's menu, its submenu of A: the row chosen and the rows beside it.
    const auto choose = [&](int command) {
        frame->activateWindow();
        ClickThroughWindow(View(), QPoint(200, 150));
        EXPECT_TRUE(WaitFor([&] { return Editor().GetEditDox() && Editor().GetEditDox()->GetOwnID() == hallId; }));
        QStringList rows;
        WhenPopupShowsChoose(QStringLiteral("A Floors"), command, &rows);
        ClickThroughWindow(View(), QPoint(200, 150), Qt::RightButton);
        return rows;
    };
    QStringList rows = choose(1101);
    ASSERT_TRUE(WaitFor([&] { return mgr->GetCurItemId() == floors; })) << qPrintable(rows.join(u'|'));
    ASSERT_EQ(rows.size(), 4) << qPrintable(rows.join(u'|'));
    EXPECT_EQ(rows[0], QStringLiteral("Show in Quantity Worksheet"));
    EXPECT_EQ(rows[1], QStringLiteral("Select for Item Assignment"));
    // The others by their drawing and their tip's lines.
    const int roomRow = int(others.indexOf(roomId));
    const int stairRow = int(others.indexOf(stairId));
    EXPECT_EQ(rows[2 + roomRow], QStringLiteral("Ground Floor (Ground Floor.tif), Floor area, Total Area = 0.00"));
    EXPECT_TRUE(rows[2 + stairRow].startsWith(QStringLiteral("First Floor (First Floor.tif), Floor area")))
        << qPrintable(rows[2 + stairRow]);
    ASSERT_TRUE(WaitFor([bar] { return bar->GetDisplay()->text().endsWith(QLatin1String("A Floors")); }))
        << qPrintable(bar->GetDisplay()->text());
    bar->repaint();
    EXPECT_TRUE(SaveScreenshot(bar->grab().toImage(), QStringLiteral("ProgramItemBar_SelectedFromMenu")));

    // The room's row selects the room here; the stair's opens the first floor at the stair.
    choose(1102 + roomRow);
    ASSERT_TRUE(WaitFor([&] { return Editor().GetEditDox() && Editor().GetEditDox()->GetOwnID() == roomId; }));
    choose(1102 + stairRow);
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == upper; }));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetEditDox() && Editor().GetEditDox()->GetOwnID() == stairId; }));
    ShowDwg(m_ground);

    // With Auto-Assign off there is no assignment mode to select for.
    autoAssign();
    ASSERT_FALSE(mgr->IsAutoAssign(false));
    rows = choose(1100);
    EXPECT_EQ(rows.size(), 3) << qPrintable(rows.join(u'|'));
    EXPECT_FALSE(rows.contains(QStringLiteral("Select for Item Assignment")));
}
