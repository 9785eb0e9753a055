// The editor's commands on a stored drawing: a new measurement with its trace, finishing it
// with the select command, cancel restoring a stored measurement, and deleting.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

void DoxEdCmdsTest::SetUp()
{
    EdDbTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before its objects are used.
    if (HasFatalFailure())
        return;
    StoreDwg();
    CRScale scale;
    scale.Unset = 0;
    // With a set scale, the measuring commands start without the scale question, which would
    // otherwise stop them.
    dwg.SetPageScale(scale, 0);
}

// Draws an area with three corners and stores it with the select command. The measurement is still
// in edit on return, so a test that needs an empty editor sends the select command once more.
// Every triangle has the same corners, so two of them can be told apart only by the returned id,
// which is empty on failure.
QString DoxEdCmdsTest::StoredTriangle()
{
    EXPECT_EQ(ed->OnCmd(32874, -1, false), 1);
    for (POINT p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        AddPoint(p);
    ed->OnCmd(32811, -1, false);
    return ed->GetEditTko() ? ed->GetEditTko()->GetOwnID() : QString();
}

// A command that GetCmdState leaves untouched counts as disabled, because enable starts as false.
bool DoxEdCmdsTest::Enabled(UINT id)
{
    bool enable = false;
    bool check = false;
    ed->GetCmdState(id, enable, check);
    return enable;
}

TEST_P(DoxEdCmdsTest, NewMeasurementCommandsStartWithTheTraceOfTheirKind)
{
    struct Case {
        UINT id;
        int kind;
    };
    // Nothing is cancelled between the passes: each command replaces the still empty measurement
    // left by the one before.
    for (const Case c : {Case{32874, CRTrace::Area}, Case{32875, CRTrace::Count}, Case{32876, CRTrace::Length},
                         Case{32877, CRTrace::Perimeter}}) {
        ed->OnCmd(c.id, -1, false);
        ASSERT_TRUE(ed->GetEditTko()) << c.id;
        EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolNewTko);
        EXPECT_TRUE(ed->IsNewTko());
        EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), c.kind) << c.id;
        bool enable = false;
        bool check = false;
        EXPECT_EQ(ed->GetCmdState(c.id, enable, check), 1);
        // Unlike an annotation command, a measurement command stays enabled while its own kind is
        // being drawn.
        EXPECT_TRUE(enable);
    }
    // 32803 without a standard trace named in the settings: the defaults.
    ed->OnCmd(32803, -1, false);
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), CRTrace::Length);
}

TEST_P(DoxEdCmdsTest, TheItemsTraceWinsWhileNewMeasurementsAreAssigned)
{
    RDoxEdHooks hooks;
    // Both hooks must return true for the item's trace to be taken. The command asks for an area,
    // so a perimeter can only have come from the hook.
    hooks.isAutoAssign = [](bool) { return true; };
    hooks.curItemTrace = [](CRTrace& trace) {
        trace = MakeTrace(CRTrace::Perimeter);
        return true;
    };
    SetDoxEdHooks(hooks);
    ed->OnCmd(32874, -1, false);
    // Reset before the assertions, since a failed ASSERT leaves the test at once and would skip
    // it.
    SetDoxEdHooks({});
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), CRTrace::Perimeter);
}

TEST_P(DoxEdCmdsTest, TheSelectCommandStoresTheMeasurementAndUndoIsThenGone)
{
    ed->OnCmd(32874, -1, false);
    for (POINT p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        AddPoint(p);
    EXPECT_TRUE(Enabled(32801));
    ed->OnCmd(32801, -1, false);
    // Undo takes back the last point, from three to two; the same corner is then added again so
    // that a full triangle is stored.
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 2);
    AddPoint({40, 30});

    ed->OnCmd(32811, -1, false);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->GetEditTko());
    const QString id = ed->GetEditTko()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());
    auto row = m_mgr->LoadDox(id, 0, 3);
    ASSERT_TRUE(row);
    EXPECT_EQ(static_cast<CSbvDoxTko*>(row.get())->GetPtCount(), 3);
    // Storing a new measurement ends its undo history, which turns both undo and cancel off
    // although it is still in edit.
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_FALSE(Enabled(32801));
    EXPECT_FALSE(Enabled(32802));
}

TEST_P(DoxEdCmdsTest, AnEmptyNewMeasurementIsDroppedWithoutAQuestion)
{
    ed->OnCmd(32876, -1, false);
    // Empty work commits without a question and the select command goes on.
    ed->OnCmd(32811, -1, false);
    EXPECT_FALSE(ed->GetEditDox());
    EXPECT_TRUE(dwg.GetDoxs().empty());
}

TEST_P(DoxEdCmdsTest, CancelAfterPointMovesRestoresTheStoredRow)
{
    const QString id = StoredTriangle();
    ASSERT_FALSE(id.isEmpty());
    ed->OnCmd(32811, -1, false);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));
    for (int i = 0; i < 3; ++i) {
        auto act = std::make_unique<RTestMovePt>(ed.get(), i, POINT{100 + i, 100});
        // The move is made before the action is handed over, because act is empty after the
        // std::move.
        act->Do();
        ed->PushAction(std::move(act));
    }
    POINT p{};
    // The moved corner is already in the row before the cancel, so cancelling has to write the old
    // points back and not merely forget the new ones.
    ASSERT_TRUE(m_mgr->LoadDox(id, 0, 3)->GetPoint(0, p));
    EXPECT_EQ(p.x, 100);
    EXPECT_TRUE(Enabled(32802));

    ed->OnCmd(32802, -1, false);
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_FALSE(ed->GetEditDox());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolSelect);
    auto row = m_mgr->LoadDox(id, 0, 3);
    ASSERT_TRUE(row);
    for (int i = 0; i < 3; ++i) {
        POINT stored{};
        POINT shown{};
        ASSERT_TRUE(row->GetPoint(i, stored));
        ASSERT_TRUE(dwg.FindDoxById(id)->GetPoint(i, shown));
        EXPECT_EQ(stored.x, shown.x);
    }
    // The loop only proves that row and drawing agree, which would also hold if both had kept the
    // moves. Corner 1 was moved from x 40 to 101, so 40 here shows the original is back.
    ASSERT_TRUE(row->GetPoint(1, p));
    EXPECT_EQ(p.x, 40);
}

TEST_P(DoxEdCmdsTest, CancelOfANewMeasurementStoresNothing)
{
    ed->OnCmd(32874, -1, false);
    for (POINT p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        AddPoint(p);
    ed->OnCmd(32802, -1, false);
    EXPECT_FALSE(ed->GetEditDox());
    EXPECT_TRUE(dwg.GetDoxs().empty());
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 0);
}

TEST_P(DoxEdCmdsTest, DeleteAsksAndRemovesTheRowAndTheDoxel)
{
    const QString id = StoredTriangle();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(Enabled(32822));
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    // The key counts as handled even when the user answers No.
    EXPECT_TRUE(ed->OnDeleteKey());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Are you sure you want to delete this measurement?")});
    EXPECT_TRUE(m_mgr->LoadDox(id, 0, 3));

    boxes.QueueAnswer(IDYES);
    // The menu command goes through the same question as the key, so it needs an answer queued
    // too.
    ed->OnCmd(32822, -1, false);
    EXPECT_FALSE(m_mgr->LoadDox(id, 0, 3));
    EXPECT_FALSE(dwg.FindDoxById(id));
    EXPECT_FALSE(ed->GetEditDox());
}

TEST_P(DoxEdCmdsTest, ARefusedDeleteIsToldAndKeepsTheMeasurement)
{
    const QString id = StoredTriangle();
    ASSERT_FALSE(id.isEmpty());
    RefuseDeletes("Doxels");
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    ed->OnCmd(32822, -1, false);
    // The first box is the question and the second reports the refusal. The measurement stays in
    // the row, on the drawing and in edit.
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(m_mgr->LoadDox(id, 0, 3));
    EXPECT_TRUE(dwg.FindDoxById(id));
    EXPECT_TRUE(ed->GetEditDox());
}

TEST_P(DoxEdCmdsTest, DeletingASelectionAsksWithItsCounts)
{
    const QString first = StoredTriangle();
    ed->OnCmd(32811, -1, false);
    const QString second = StoredTriangle();
    ed->OnCmd(32830, -1, false);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolMultSel);
    // The doxels are selected after the switch to the multiple-selection tool and looked up by id,
    // as both lie on the same spot.
    dwg.ToggleSelect(dwg.FindDoxById(first));
    dwg.ToggleSelect(dwg.FindDoxById(second));
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(ed->OnDeleteKey());
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("Are you sure you want to delete the \nselected 2 measurement(s) and 0 annotation(s)?")});
    EXPECT_TRUE(dwg.GetDoxs().empty());
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 0);
}

TEST_P(DoxEdCmdsTest, TwoPointLinesToggleTheSubModeAndStartAMeasurement)
{
    ed->OnCmd(32827, -1, false);
    EXPECT_EQ(ed->GetTkoSubMode(), CSbvDoxEd::Tool2PtLines);
    // The command that starts the measurement is posted to the host, not run directly, so the
    // editor has no new measurement yet.
    EXPECT_EQ(host.Posted, std::vector<int>{32803});
    ed->OnCmd(32827, -1, false);
    EXPECT_EQ(ed->GetTkoSubMode(), CSbvDoxEd::ToolAddPts);
}

TEST_P(DoxEdCmdsTest, APanelsTraceOrBreakdownValueNeedsAMeasurementAndIsOneUndoableStep)
{
    // Nothing in work and nothing selected: "Select Standard Trace" is off and nothing changes.
    EXPECT_FALSE(Enabled(32809));
    EXPECT_FALSE(ed->SetTraceFromPanel(MakeTrace(CRTrace::Count)));
    EXPECT_FALSE(ed->SetBrkdnVal(1, QStringLiteral("B-7")));
    EXPECT_EQ(ed->GetUndoCount(), 0);

    ASSERT_FALSE(StoredTriangle().isEmpty());
    ASSERT_NE(ed->GetEditTko(), nullptr);
    EXPECT_TRUE(Enabled(32809));
    // The count is compared with its value before the change, so the check does not depend on what
    // drawing the triangle left behind.
    const int undo = ed->GetUndoCount();
    ASSERT_TRUE(ed->SetTraceFromPanel(MakeTrace(CRTrace::Count)));
    EXPECT_EQ(ed->GetUndoCount(), undo + 1);
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), CRTrace::Count);
    ed->Undo();
    // Area is the kind the triangle was drawn with, so one undo brings back the whole former trace
    // kind.
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), CRTrace::Area);
}

TEST_P(DoxEdCmdsTest, SelectMarkedMakesTheDrawingsMarkedDoxelsTheMultipleSelection)
{
    const QString first = StoredTriangle();
    const QString second = StoredTriangle();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ed->OnCmd(32811, -1, false);
    // Exactly one of the two triangles is marked, so the selection below can hold only the second
    // if the command goes by the marks and not by everything on the drawing.
    ASSERT_EQ(dwg.RememberMatches([&](const CSbvDox& dox, int) { return dox.GetOwnID() == second; }), 1);
    EXPECT_TRUE(Enabled(32889));
    ed->OnCmd(32889, -1, false);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolMultSel);
    ASSERT_EQ(dwg.GetSelection().size(), 1u);
    EXPECT_EQ(dwg.GetSelection().front()->GetOwnID(), second);
}
