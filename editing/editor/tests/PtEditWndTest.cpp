// The point editor in the main drawing window, driven by real mouse and key events: it starts
// with "Edit Points" as asked, selects points by click, Shift-click and rectangle, moves or
// copies them by dragging, deletes them with the Delete key, and its menu's actions change the
// stored measurement and are taken back by Undo.
#include "editing/actions/ActPtEd.h"
#include "editing/editor/PtEditMgr.h"
#include "editing/editor/tests/EdWndFixture.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

const std::vector<QPoint> kBox{{50, 50}, {250, 50}, {250, 200}, {50, 200}};
// A second group of three points beside the box.
const std::vector<QPoint> kCorner{{300, 250}, {400, 250}, {400, 350}};

class PtEditWndTest : public EdWndTest {
protected:
    void OnCmd(int id) { wnd->GetDoxEd()->OnCmd(id); }
    // A stored measurement of the points (the area trace), clicked with the area command; a
    // point of the second list starts a disconnected group.
    void StoreTko(const std::vector<QPoint>& points, const std::vector<QPoint>& second = {})
    {
        DrawArea(points);
        if (!second.empty()) {
            OnCmd(32807);
            for (const QPoint& p : second)
                Click(p);
        }
        OnCmd(32811);
        ASSERT_TRUE(ed->GetEditTko());
        ASSERT_FALSE(ed->GetEditTko()->GetOwnID().isEmpty());
    }
    void StartPtEditor()
    {
        ASSERT_TRUE(adapter->UpdateCmd(32894).enabled);
        OnCmd(32894);
        ASSERT_TRUE(ed->GetPtEditor());
    }
    CSbvDoxTko& Tko() const { return *ed->GetEditTko(); }
    POINT Pt(int number) const
    {
        POINT p{};
        EXPECT_TRUE(Tko().GetPoint(number, p)) << number;
        return p;
    }
    std::unique_ptr<CSbvDoxTko> Stored() const
    {
        std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(Tko().GetOwnID(), 0, 3);
        if (!row || !row->IsTko())
            return nullptr;
        return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(row.release()));
    }
    std::vector<int> Selected() const { return GetSelIndices(Tko()); }
    // The box and the three points of StoreTko(kBox, kCorner), in the copy and the row.
    void ExpectBoxAndCorner() const
    {
        ASSERT_EQ(Tko().GetItemCount(), 2);
        EXPECT_EQ(Tko().GetItem(0).GetCount(), 4);
        ASSERT_EQ(Tko().GetItem(1).GetCount(), 3);
        EXPECT_TRUE(Same(Tko().GetItem(1).GetPt(0), Dwg({300, 250})));
        EXPECT_EQ(Stored()->GetItem(1).GetCount(), 3);
    }
    void Push(std::unique_ptr<CSbvDoxAct> action)
    {
        action->Do();
        ed->PushAction(std::move(action));
    }
};

}  // namespace

TEST_P(PtEditWndTest, EditPointsStartsThePointEditorAsAskedAndLeavingTheToolEndsIt)
{
    // A measurement without points has nothing to edit.
    OnCmd(32874);
    EXPECT_FALSE(adapter->UpdateCmd(32806).enabled);
    OnCmd(32802);
    StoreTko(kBox);

    // With "EditPt/UseAdvanced" off, "Edit Points" edits in the editor itself.
    OnCmd(32806);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolEditPts);
    EXPECT_EQ(adapter->UpdateCmd(32806).checked, 1);
    EXPECT_FALSE(ed->GetPtEditor());
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::EditPt_UseAdvanced, 1));
    OnCmd(32806);
    EXPECT_TRUE(ed->GetPtEditor());
    OnCmd(32893);
    EXPECT_FALSE(ed->GetPtEditor());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolEditPts);

    // Leaving the tool ends the point editor and its marks go, from the copy and the drawing;
    // the other doxels hidden meanwhile, as the setting asks, show again.
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::EditPt_HideOther, 1));
    StartPtEditor();
    EXPECT_TRUE(dwg.IsShowingOnlyEdited());
    Click({250, 200});
    EXPECT_EQ(Selected(), std::vector<int>{2});
    OnCmd(32805);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAddPts);
    EXPECT_FALSE(ed->GetPtEditor());
    EXPECT_FALSE(dwg.IsShowingOnlyEdited());
    EXPECT_TRUE(Selected().empty());
    auto* source = static_cast<CSbvDoxTko*>(ed->GetSourceDox());
    ASSERT_TRUE(source);
    EXPECT_TRUE(GetSelIndices(*source).empty());
}

TEST_P(PtEditWndTest, ACornerDraggedMovesTheStoredAreaAndUndoPutsItBack)
{
    StoreTko(kBox);
    StartPtEditor();
    const double before = std::fabs(Tko().GetOwnArea());
    EXPECT_NEAR(before, 4800.0, 0.05);

    Press({250, 200});
    EXPECT_EQ(ed->GetPtEditor()->GetState(), CSbvPtEditMgr::StateDrag);
    Drag({{250, 200}, {270, 230}, {300, 260}});
    EXPECT_EQ(ed->GetUndoCount(), 1);
    EXPECT_TRUE(Same(Pt(2), Dwg({300, 260})));
    // (50,50) (250,50) (300,260) (50,200): 39750 square pixels of 0.16 square feet.
    EXPECT_NEAR(std::fabs(Tko().GetOwnArea()), 6360.0, 0.05);
    std::unique_ptr<CSbvDoxTko> row = Stored();
    ASSERT_TRUE(row);
    EXPECT_NEAR(std::fabs(row->GetOwnArea()), 6360.0, 0.05);

    QTest::keyClick(wnd.get(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_TRUE(Same(Pt(2), Dwg({250, 200})));
    row = Stored();
    ASSERT_TRUE(row);
    EXPECT_NEAR(std::fabs(row->GetOwnArea()), 4800.0, 0.05);
}

TEST_P(PtEditWndTest, ClicksShiftClicksAndTheRectangleChooseThePointsThatADragMoves)
{
    StoreTko(kBox);
    StartPtEditor();
    Click({50, 50});
    EXPECT_EQ(Selected(), std::vector<int>{0});
    // A press and release on a point without moving is a move by nothing.
    EXPECT_EQ(ed->GetUndoCount(), 1);
    Click({250, 50}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    // Shift on a selected point takes it out and drags nothing.
    const int undos = ed->GetUndoCount();
    Click({250, 50}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    EXPECT_EQ(ed->GetUndoCount(), undos);

    // A press beside every point starts the rectangle, which selects what lies inside it.
    Press({300, 30});
    EXPECT_EQ(ed->GetPtEditor()->GetState(), CSbvPtEditMgr::StateRect);
    Drag({{300, 30}, {240, 120}, {200, 220}});
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ed->GetPtEditor()->GetState(), CSbvPtEditMgr::StateIdle);

    // A press on a selected point drags the whole selection.
    Press({250, 200});
    Drag({{250, 200}, {260, 205}, {270, 210}});
    EXPECT_TRUE(Same(Pt(1), Dwg({270, 60})));
    EXPECT_TRUE(Same(Pt(2), Dwg({270, 210})));
    EXPECT_TRUE(Same(Pt(0), Dwg({50, 50})));
    EXPECT_TRUE(Same(Pt(3), Dwg({50, 200})));
}

TEST_P(PtEditWndTest, CtrlDragCopiesOnePointIntoItsGroupAndSeveralIntoANewGroup)
{
    StoreTko(kBox);
    StartPtEditor();
    Press({250, 50});
    Drag({{250, 50}, {250, 80}, {250, 110}}, Qt::ControlModifier);
    ASSERT_EQ(Tko().GetPtCount(), 5);
    EXPECT_EQ(Tko().GetItemCount(), 1);
    EXPECT_TRUE(Same(Pt(1), Dwg({250, 50})));
    EXPECT_TRUE(Same(Pt(2), Dwg({250, 110})));
    EXPECT_TRUE(Same(Pt(3), Dwg({250, 200})));

    Click({50, 50}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    Press({50, 50});
    Drag({{50, 50}, {80, 300}, {100, 320}}, Qt::ControlModifier);
    ASSERT_EQ(Tko().GetItemCount(), 2);
    EXPECT_EQ(Tko().GetItem(0).GetCount(), 5);
    ASSERT_EQ(Tko().GetItem(1).GetCount(), 2);
    EXPECT_TRUE(Same(Tko().GetItem(1).GetPt(0), Dwg({100, 320})));
    EXPECT_TRUE(Same(Tko().GetItem(1).GetPt(1), Dwg({300, 320})));
    EXPECT_EQ(Stored()->GetItemCount(), 2);

    OnCmd(32801);
    EXPECT_EQ(Tko().GetItemCount(), 1);
    EXPECT_EQ(Stored()->GetPtCount(), 5);
}

TEST_P(PtEditWndTest, TheDeleteKeyDeletesTheSelectionButNeverAllPointsAndUndoRestoresTheGroups)
{
    StoreTko(kBox, kCorner);
    ASSERT_EQ(Tko().GetItemCount(), 2);
    StartPtEditor();
    RMsgBoxRecorder boxes;

    // Every point in the rectangle: refused with a message.
    Press({20, 20});
    Drag({{20, 20}, {450, 380}});
    ASSERT_EQ(Selected().size(), 7u);
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You can't delete ALL the points in a measurement")});
    EXPECT_EQ(Tko().GetPtCount(), 7);

    // A click beside the points lets them go; then the first point of the second group alone.
    Click({150, 120});
    EXPECT_TRUE(Selected().empty());
    Click({300, 250});
    EXPECT_EQ(Selected(), std::vector<int>{4});
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    ASSERT_EQ(Tko().GetPtCount(), 6);
    EXPECT_EQ(Tko().GetItem(1).GetCount(), 2);
    EXPECT_EQ(Stored()->GetPtCount(), 6);
    OnCmd(32801);
    ExpectBoxAndCorner();
}

TEST_P(PtEditWndTest, TheMenuOffersWhatTheSelectionAllows)
{
    StoreTko(kBox, kCorner);
    StartPtEditor();
    CSbvPtEditMgr& pe = *ed->GetPtEditor();
    RMsgBoxRecorder boxes;
    // A right click without a selection only says why.
    QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, QPoint(150, 120));
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("You must first select points\nbefore you can edit them in any way")});

    struct Case {
        std::vector<int> selected;
        bool stored;
        bool segment;
        bool merge;
    };
    const Case cases[] = {
        {{1, 2}, true, true, false},   // one run of one group
        {{1, 2}, false, false, false}, // a drawing outside the project
        {{0, 2}, true, false, false},  // a broken run
        {{3, 4}, true, false, true},   // across two groups
        {{0, 1, 2, 3, 4, 5, 6}, true, false, true},
    };
    const QString id = dwg.GetID();
    for (const Case& c : cases) {
        pe.ClearSelection();
        for (int i : c.selected)
            Tko().SelectPt(i, true);
        dwg.SetID(c.stored ? id : QString());
        QMenu menu;
        pe.FillMenu(menu);
        std::map<int, const QAction*> items;
        for (const QAction* a : menu.actions())
            if (!a->isSeparator())
                items[a->data().toInt()] = a;
        ASSERT_EQ(items.size(), 6u);
        const int n = int(c.selected.size());
        EXPECT_EQ(items[CSbvPtEditMgr::MenuUncounted]->text(),
                  QStringLiteral("Make the %1 select points UNCounted").arg(n));
        EXPECT_TRUE(items[CSbvPtEditMgr::MenuSplitMeas]->isEnabled());
        EXPECT_EQ(items[CSbvPtEditMgr::MenuSplitSeg]->isEnabled(), c.segment) << n;
        EXPECT_EQ(items[CSbvPtEditMgr::MenuMerge]->isEnabled(), c.merge) << n;
    }
    dwg.SetID(id);
}

TEST_P(PtEditWndTest, CountedStateSplitAndMergeAreStoredAndTakenBackStepByStep)
{
    // Groups 0-2, 3-5 and 6-8; the second point uncounted.
    DrawArea({{50, 50}});
    Click({150, 50}, Qt::ShiftModifier);
    Click({150, 150});
    for (const std::vector<QPoint>& group : {std::vector<QPoint>{{200, 50}, {300, 50}, {300, 150}},
                                             std::vector<QPoint>{{350, 50}, {450, 50}, {450, 150}}}) {
        OnCmd(32807);
        for (const QPoint& p : group)
            Click(p);
    }
    OnCmd(32811);
    ASSERT_EQ(Tko().GetItemCount(), 3);
    StartPtEditor();
    CSbvPtEditMgr& pe = *ed->GetPtEditor();

    for (int i : {0, 1, 2})
        Tko().SelectPt(i, true);
    pe.RunMenuChoice(CSbvPtEditMgr::MenuCounted);
    EXPECT_FALSE(Stored()->GetPtUncounted(1));
    OnCmd(32801);
    // Every point gets its own flag back.
    EXPECT_FALSE(Tko().GetPtUncounted(0));
    EXPECT_TRUE(Tko().GetPtUncounted(1));
    EXPECT_FALSE(Tko().GetPtUncounted(2));
    EXPECT_TRUE(Stored()->GetPtUncounted(1));

    // The middle two of the first group into a group of their own at the end.
    pe.ClearSelection();
    Tko().SelectPt(1, true);
    Tko().SelectPt(2, true);
    pe.RunMenuChoice(CSbvPtEditMgr::MenuSplitGroup);
    ASSERT_EQ(Tko().GetItemCount(), 4);
    EXPECT_EQ(Tko().GetItem(0).GetCount(), 1);
    EXPECT_TRUE(Same(Tko().GetItem(3).GetPt(0), Dwg({150, 50})));
    EXPECT_EQ(Stored()->GetItemCount(), 4);
    OnCmd(32801);
    ASSERT_EQ(Tko().GetItemCount(), 3);
    EXPECT_EQ(Tko().GetItem(0).GetCount(), 3);

    // Selected points of the first and third groups: those of the third join the first, the
    // unselected point of the third stays where it is.
    pe.ClearSelection();
    for (int i : {1, 6, 7})
        Tko().SelectPt(i, true);
    pe.RunMenuChoice(CSbvPtEditMgr::MenuMerge);
    ASSERT_EQ(Tko().GetItemCount(), 3);
    EXPECT_EQ(Tko().GetItem(0).GetCount(), 5);
    EXPECT_TRUE(Same(Tko().GetItem(0).GetPt(3), Dwg({350, 50})));
    EXPECT_TRUE(Same(Tko().GetItem(0).GetPt(4), Dwg({450, 50})));
    ASSERT_EQ(Tko().GetItem(2).GetCount(), 1);
    EXPECT_TRUE(Same(Tko().GetItem(2).GetPt(0), Dwg({450, 150})));
    OnCmd(32801);
    EXPECT_EQ(Tko().GetItem(0).GetCount(), 3);
    EXPECT_EQ(Tko().GetItem(2).GetCount(), 3);
    EXPECT_EQ(Stored()->GetItem(2).GetCount(), 3);
}

TEST_P(PtEditWndTest, ASegmentSplitIntoANewMeasurementIsStoredAndUndoDeletesIt)
{
    // Points 0 to 9 along a line.
    std::vector<QPoint> line;
    for (int i = 0; i < 10; ++i)
        line.push_back({30 + 40 * i, i % 2 ? 80 : 60});
    StoreTko(line);
    StartPtEditor();
    struct Case {
        int first;
        int last;
        std::vector<int> left;  // the group sizes the measurement keeps
    };
    for (const Case& c : {Case{3, 6, {4, 4}}, Case{0, 3, {7}}, Case{6, 9, {7}}}) {
        ed->GetPtEditor()->ClearSelection();
        for (int i = c.first; i <= c.last; ++i)
            Tko().SelectPt(i, true);
        Push(std::make_unique<CSbvDoxActPtEdSpltSeg>(ed, nullptr));
        ASSERT_EQ(dwg.GetDoxs().size(), 2u) << c.first;
        const QString newId = dwg.GetDoxs().back()->GetOwnID();
        ASSERT_FALSE(newId.isEmpty());
        std::unique_ptr<CSbvDox> made = m_mgr->LoadDox(newId, 0, 3);
        ASSERT_TRUE(made && made->IsTko());
        auto& tko = static_cast<CSbvDoxTko&>(*made);
        ASSERT_EQ(tko.GetPtCount(), c.last - c.first + 1);
        EXPECT_TRUE(Same(tko.GetPt(0)->Pt(), Dwg(line[size_t(c.first)])));
        ASSERT_EQ(Tko().GetItemCount(), int(c.left.size()));
        for (size_t g = 0; g < c.left.size(); ++g)
            EXPECT_EQ(Tko().GetItem(int(g)).GetCount(), c.left[g]) << c.first << " group " << g;
        EXPECT_EQ(Stored()->GetPtCount(), Tko().GetPtCount());

        OnCmd(32801);
        EXPECT_EQ(dwg.GetDoxs().size(), 1u);
        EXPECT_FALSE(m_mgr->LoadDox(newId, 0, 3));
        EXPECT_EQ(Tko().GetPtCount(), 10);
        EXPECT_EQ(Stored()->GetPtCount(), 10);
    }
}

TEST_P(PtEditWndTest, ASplitWhoseNewMeasurementCannotBeStoredIsToldAndKeepsThePoints)
{
    StoreTko(kBox);
    StartPtEditor();
    Tko().SelectPt(1, true);
    Tko().SelectPt(2, true);
    RefuseOps("Doxels", {"INSERT"});
    RMsgBoxRecorder boxes;
    ed->GetPtEditor()->SplitToMeas(nullptr);
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_EQ(Tko().GetPtCount(), 4);
    EXPECT_EQ(Stored()->GetPtCount(), 4);
    EXPECT_EQ(dwg.GetDoxs().size(), 1u);
}

TEST_P(PtEditWndTest, AHandleOfACurvedTraceBendsItsSegmentThroughTheDraggedPoint)
{
    StoreTko(kBox);
    CRTrace curved = *Tko().GetTrace();
    curved.Curved = 1;
    Tko().SetTrace(curved, nullptr);
    StartPtEditor();
    CSbvPtEditMgr& pe = *ed->GetPtEditor();
    std::vector<RTkoMidHandle> handles = pe.GetHandles();
    ASSERT_EQ(handles.size(), 4u);
    const QPoint top(handles[0].wnd.x, handles[0].wnd.y);
    double d = -1;
    EXPECT_EQ(pe.FindHandle(Dwg(top), d), 0);

    Press(top);
    EXPECT_EQ(pe.GetState(), CSbvPtEditMgr::StateHandle);
    Drag({top, {150, 100}, {150, 150}});
    // Half a circle below the top edge: its handle lies where the mouse let go.
    ASSERT_EQ(ed->GetUndoCount(), 1);
    const int arc = Tko().GetPt(0)->ArcAngle;
    EXPECT_EQ(std::abs(arc), 180);
    handles = pe.GetHandles();
    EXPECT_NEAR(handles[0].dwg.x, Dwg({150, 150}).x, 2);
    EXPECT_NEAR(handles[0].dwg.y, Dwg({150, 150}).y, 2);
    EXPECT_EQ(Stored()->GetPt(0)->ArcAngle, arc);

    // On the edge's own line the segment is straight; Undo gives the half circle back.
    Press({150, 150});
    Drag({{150, 150}, {150, 50}});
    EXPECT_EQ(Tko().GetPt(0)->ArcAngle, 0);
    OnCmd(32801);
    EXPECT_EQ(Tko().GetPt(0)->ArcAngle, arc);
}

TEST_P(PtEditWndTest, InRegularEditingAPointDroppedOnItsNeighbourGoesAndUndoPutsItBackInItsGroup)
{
    StoreTko(kBox, kCorner);
    OnCmd(32806);
    ASSERT_FALSE(ed->GetPtEditor());
    // The first point of the second group dropped on the next one.
    Press({300, 250});
    EXPECT_EQ(ed->GetGrabbedPt(), 4);
    Drag({{300, 250}, {350, 250}, {399, 251}});
    ASSERT_EQ(Tko().GetItem(1).GetCount(), 2);
    EXPECT_EQ(Stored()->GetPtCount(), 6);
    OnCmd(32801);
    ExpectBoxAndCorner();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PtEditWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
