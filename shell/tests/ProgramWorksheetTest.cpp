// The quantity worksheet in the running program: View > Quantity Worksheet Window opens it,
// Add New Item makes an Area item through Item Properties (which refuses a missing unit first),
// two measurements dragged out of the drawing onto the item make its quantity their sum, a
// formula item built by clicking the Area item's row in the formula bar evaluates, and moving a
// corner of a measurement updates the item at once. Pictures of the window are kept.
#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxDragOut.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridTree.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "shell/CmdMgr.h"
#include "stores/SbvProjDBMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "shell/tests/TestDragSession.h"
#include "platform/testing/TestEnv.h"
#include "worksheet/items/DlgItemProp.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/FmlaEditINode.h"
#include "worksheet/tree/ItemTreeOwner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

class ProgramWorksheetTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    static CDlgItemTree* Tree() { return FindItemTree(GetMainDwgWnd()); }
    CMainFrame* Start()
    {
        CMainFrame* frame = StartOnDwg();
        if (!frame)
            return nullptr;
        AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        GetDoxDragHooks().exec = [this](QDrag& drag, Qt::DropActions allowed) { return m_session.Run(drag, allowed); };
        return frame;
    }
    static void ClickBar(CDlgItemTree* tree, int id)
    {
        QAction* action = tree->GetAction(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << id;
        QTest::mouseClick(tree->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    }
    // The middle of a cell of the record's row, in the worksheet root's pixels.
    static QPoint CellCentre(CDlgItemTree* tree, int col, int record)
    {
        CRGuiGrid* grid = tree->GetGrid();
        grid->ScrollToRecord(record);
        CRGui* cell = grid->GetCellElem(col, record - tree->GetRecMgr()->GetTopIndex());
        if (!cell)
            return {};
        const RECT r = cell->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static QString Cell(CDlgItemTree* tree, int record, int field)
    {
        QString text;
        tree->GetRecMgr()->GetNode(record)->GetCellText(field, text, 1);
        return text;
    }
    // A new top-level item through Item Properties: code, description, the type entry that many
    // Down keys below "None", a base unit typed, assignable when asked.
    void AddTopItem(CDlgItemTree* tree, const QString& code, const QString& desc, int typeDowns, const QString& unit,
                    bool assignable, QStringList* refusals = nullptr)
    {
        tree->FocusRecord(0);
        bool shown = false;
        vrnotest::WhenModalShows([&](QWidget* dlg) {
            auto* props = dynamic_cast<CDlgItemProp*>(dlg);
            ASSERT_NE(props, nullptr);
            shown = true;
            QTest::keyClicks(props->GetCtrl(CDlgItemProp::IdcCode), code);
            QTest::keyClicks(props->GetCtrl(CDlgItemProp::IdcDesc), desc);
            auto* type = static_cast<QComboBox*>(props->GetCtrl(CDlgItemProp::IdcType));
            type->setFocus();
            for (int i = 0; i < typeDowns; ++i)
                QTest::keyClick(type, Qt::Key_Down);
            if (assignable)
                QTest::mouseClick(props->GetCtrl(CDlgItemProp::IdcAssignable), Qt::LeftButton, {}, QPoint(4, 6));
            auto* ok = props->findChild<QPushButton*>(QStringLiteral("IDOK"));
            if (refusals) {
                // OK before the unit is there is refused, the dialog stays.
                RMsgBoxRecorder boxes;
                QTest::mouseClick(ok, Qt::LeftButton);
                *refusals = boxes.Texts();
                ASSERT_TRUE(props->isVisible());
            }
            if (!unit.isEmpty()) {
                auto* base = static_cast<QComboBox*>(props->GetCtrl(CDlgItemProp::IdcBaseUom));
                base->lineEdit()->selectAll();
                QTest::keyClicks(base->lineEdit(), unit);
            }
            EXPECT_TRUE(SaveScreenshot(props->grab().toImage(), QStringLiteral("ProgramWorksheet_ItemProperties_") + code));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        ClickBar(tree, CDlgItemTree::CmdAdd);
        EXPECT_TRUE(shown);
    }
    void PressAndRun(QPoint at, std::vector<std::function<void()>> steps)
    {
        EXPECT_TRUE(PressAndRunSteps(View(), at, std::move(steps))) << "the drag did not run through";
    }
    // The selected measurement grabbed at the window point and let go over the record's row.
    void DragOntoRow(QPoint grab, CDlgItemTree* tree, int record)
    {
        QWidget* root = tree->GetRoot();
        const QPoint target = CellCentre(tree, 0, record);
        m_session.onTop = {tree};
        PressAndRun(grab, {
                              [grab] { QTest::mouseMove(View(), grab + QPoint(30, 30)); },
                              [root, target] { QTest::mouseMove(root, target - QPoint(0, 3)); },
                              [root, target] { QTest::mouseMove(root, target); },
                              [root, target] { QTest::mouseRelease(root, Qt::LeftButton, {}, target); },
                          });
    }
    static double AreaOf(const CSbvDoxTko& tko)
    {
        std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, tko);
        return qty ? qty->GetValue(tko) : 0.0;
    }
    static double SumOfAreas()
    {
        double sum = 0.0;
        for (const auto& dox : Dwg()->GetDoxs())
            if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get()))
                sum += AreaOf(*tko);
        return sum;
    }

    RTestDragSession m_session;
};

}  // namespace

TEST_F(ProgramWorksheetTest, MeasurementsDroppedOnAnAreaItemSumAndAFormulaOnItFollowsTheirPoints)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSbvDoxTko* hall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(hall, nullptr);
    const QString hallId = hall->GetOwnID();
    CSbvDoxTko* room = DrawArea({{400, 300}, {500, 300}, {500, 400}, {400, 400}});
    ASSERT_NE(room, nullptr);
    frame->OnIdleUpdate();

    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && Tree()->isVisible(); }));
    CDlgItemTree* tree = Tree();
    EXPECT_EQ(tree->windowTitle(), QStringLiteral("Quantity Worksheet"));
    ASSERT_EQ(tree->GetRecMgr()->GetRecordCount(), 1);
    EXPECT_EQ(Cell(tree, 0, 1), QStringLiteral("Project"));
    EXPECT_FALSE(tree->GetAction(CDlgItemTree::CmdDelete)->isEnabled()) << "the project row cannot be deleted";

    // An Area item: OK without a unit is refused, then the typed unit is taken.
    QStringList refusals;
    AddTopItem(tree, QStringLiteral("A"), QStringLiteral("Floors"), 1, QStringLiteral("Square Feet"), true, &refusals);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("Standard base unit of measure required")});
    ASSERT_EQ(tree->GetRecMgr()->GetRecordCount(), 2);
    auto* item = dynamic_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(1));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetItem(), nullptr);
    const QString areaId = item->GetNodeId();
    EXPECT_EQ(item->GetItem()->DataType, int(ItemTypeArea));
    EXPECT_EQ(item->GetItem()->UomBase, 10) << "Square Feet";
    EXPECT_TRUE(item->GetItem()->DoxAsn);
    EXPECT_EQ(item->m_nLevel, 0);

    // The second measurement, still selected, then the first one, dragged onto the item's row.

    DragOntoRow(QPoint(450, 300), tree, tree->FindItemRecord(areaId));
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) != QString(); }));
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetSourceDox() && Editor().GetSourceDox()->GetOwnID() == hallId; }));
    DragOntoRow(QPoint(200, 100), tree, tree->FindItemRecord(areaId));
    const double sum = SumOfAreas();
    ASSERT_GT(sum, 0.0);
    const QString expected = QString::number(sum, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) == expected; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value)) << " " << qPrintable(expected);

    // Its expand box shows the two measurements under it.
    const int areaRow = tree->FindItemRecord(areaId);
    auto* treeCell = static_cast<CRGuiNodeCol*>(tree->GetGrid()->GetCellElem(0, areaRow - tree->GetRecMgr()->GetTopIndex()));
    ASSERT_NE(treeCell, nullptr);
    const RECT box = treeCell->GetExpandBoxRect();
    ClickThroughWindow(tree->GetRoot(), QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    ASSERT_TRUE(WaitFor([&] { return tree->GetRecMgr()->GetRecordCount() == 4; }));
    EXPECT_EQ(tree->FindDoxRecords(hallId, areaId).size(), 1u);
    EXPECT_EQ(tree->FindDoxRecords(room->GetOwnID(), areaId).size(), 1u);

    // A formula item: the Area item's row clicked while the formula bar edits inserts its
    // reference, Enter commits, and the item holds twice the area.
    AddTopItem(tree, QStringLiteral("B"), QStringLiteral("Both sides"), 3, QString(), false);
    int fmlaRecord = -1;
    for (int i = 1; i < tree->GetRecMgr()->GetRecordCount(); ++i) {
        auto* row = dynamic_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(i));
        if (row && row->GetItem() && row->GetItem()->BrkdnCode == QLatin1String("B"))
            fmlaRecord = i;
    }
    ASSERT_GT(fmlaRecord, 0);
    const QString fmlaId = static_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(fmlaRecord))->GetNodeId();
    tree->activateWindow();
    ASSERT_TRUE(WaitFor([tree] { return QApplication::activeWindow() == tree; }));
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, fmlaRecord));
    ASSERT_TRUE(WaitFor([&] { return !tree->GetFmlaBar()->IsReadOnly(); }));
    CRFmlaEditINode* bar = tree->GetFmlaBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 6, bar->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return bar->IsEditing(); }));
    ClickThroughWindow(tree->GetRoot(), CellCentre(tree, 2, tree->FindItemRecord(areaId)));
    ASSERT_TRUE(WaitFor([&] { return bar->GetText() == QLatin1String("Project.A"); })) << qPrintable(bar->GetText());
    EXPECT_EQ(bar->ColourAt(0), CRFmlaEditINode::kRefColours[0]);
    QTest::keyClicks(bar, QStringLiteral("*2"));
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_FormulaBar")));
    QTest::keyClick(bar, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !bar->IsEditing(); }));
    // The formula reads the item's value as it stands, to its two decimals.
    const double areaValue = Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value).toDouble();
    const QString twice = QString::number(2 * areaValue, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value) == twice; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value));

    // A corner of the hall dragged out in the point editor: both items follow at once.
    frame->activateWindow();
    ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }));
    ClickThroughWindow(View(), QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] { return Editor().GetEditTko() && Editor().GetEditTko()->GetOwnID() == hallId; }));
    frame->OnIdleUpdate();
    QToolButton* editPts = TkoButton(32806);
    ASSERT_NE(editPts, nullptr);
    ASSERT_TRUE(editPts->isEnabled());
    // "Edit points with Advanced editing" from the button's menu.
    vrnotest::WhenModalShows([](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text() == QLatin1String("Edit points with Advanced editing"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
    });
    QTest::mouseClick(editPts, Qt::LeftButton, {}, QPoint(editPts->width() - 4, editPts->height() / 2));
    ASSERT_TRUE(WaitFor([] { return Editor().GetPtEditor() != nullptr; }));
    const QPoint from = SheetToWnd({300, 200});
    const QPoint to = SheetToWnd({350, 250});
    QTest::mouseMove(View(), from);
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    QTest::mouseMove(View(), (from + to) / 2);
    QTest::mouseMove(View(), to);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
    const double grown = SumOfAreas();
    ASSERT_GT(grown, sum * 1.01);
    const QString newSum = QString::number(grown, 'f', 2);
    ASSERT_TRUE(WaitFor([&] { return Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value) == newSum; }))
        << qPrintable(Cell(tree, tree->FindItemRecord(areaId), RWksCol::Value)) << " " << qPrintable(newSum);
    EXPECT_TRUE(WaitFor([&] {
        return Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value) == QString::number(2 * newSum.toDouble(), 'f', 2);
    })) << qPrintable(Cell(tree, tree->FindItemRecord(fmlaId), RWksCol::Value));
    tree->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramWorksheet_Window")));

    // The menu item hides the shown window.
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return Tree() && !Tree()->isVisible(); }));
}
