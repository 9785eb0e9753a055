// The editor alone, on a drawing that is not stored: attaching, the panes' typed-value box, a
// loose drawing's commit, the keep flag and the rubber-band colour.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/tests/EdTestHost.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh editor, already attached, on an empty drawing without an ID.
class DoxEdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed = std::make_unique<CSbvDoxEd>(host, nullptr);
        ed->Attach();
    }

    // The order matters: the host points to the drawing and the editor refers to the host, and
    // members are destroyed from the last to the first.
    CSorbelDwg dwg;
    RTestEdHost host{&dwg};
    std::unique_ptr<CSbvDoxEd> ed;
};

}  // namespace

TEST_F(DoxEdTest, AttachPushesTheMeasuringToolAndStartsIdle)
{
    EXPECT_EQ(host.Pushed, 1);
    EXPECT_TRUE(ed->IsIdle());
    EXPECT_FALSE(ed->IsDrawingTool());
}

TEST_F(DoxEdTest, PushedActionsHandTheirTypedValueEditorToThePanes)
{
    std::vector<void*> shown;
    RDoxEdHooks hooks;
    hooks.panesMeasEdit = [&shown](CSbvMeasEdit* edit) { shown.push_back(edit); };
    SetDoxEdHooks(hooks);
    ASSERT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::make_unique<CSbvDoxTko>(&dwg), false), 1);
    EXPECT_TRUE(ed->IsNewTko());
    auto act = std::make_unique<RTestAddPt>(ed.get(), POINT{1, 2});
    act->Do();
    // Calls made while the tool started or the point was added do not count; the one call to be
    // checked is that of PushAction.
    shown.clear();
    ed->PushAction(std::move(act));
    // The hooks outlive the test while the lambda refers to its local list, so they are emptied
    // before the list goes.
    SetDoxEdHooks({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], nullptr);
}

TEST_F(DoxEdTest, CommitOnALooseDrawingKeepsTheMeasurementOnTheDrawingOnly)
{
    ASSERT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::make_unique<CSbvDoxTko>(&dwg), false), 1);
    for (POINT p : {POINT{0, 0}, POINT{10, 0}, POINT{10, 10}}) {
        auto act = std::make_unique<RTestAddPt>(ed.get(), p);
        act->Do();
        ed->PushAction(std::move(act));
    }
    // The action is run before it is pushed, so the three points are there when Commit takes them.
    // The empty own ID below shows that no database row was made.
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    EXPECT_TRUE(dwg.GetDoxs()[0]->GetOwnID().isEmpty());
    EXPECT_EQ(ed->GetSourceDox(), dwg.GetDoxs()[0].get());
    EXPECT_FALSE(ed->IsChanged());
}

TEST_F(DoxEdTest, AResetWithTheKeepFlagLeavesTheUndoStack)
{
    ASSERT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::make_unique<CSbvDoxTko>(&dwg), false), 1);
    auto act = std::make_unique<RTestAddPt>(ed.get(), POINT{0, 0});
    act->Do();
    ed->PushAction(std::move(act));
    // With the flag set Reset spares the undo stack; once it is cleared the same call empties it.
    ed->SetKeep(1);
    ed->Reset(false, CSbvDoxEd::ToolSelect);
    EXPECT_EQ(ed->GetUndoCount(), 1);
    ed->SetKeep(0);
    ed->Reset(false, CSbvDoxEd::ToolSelect);
    EXPECT_EQ(ed->GetUndoCount(), 0);
}

TEST_F(DoxEdTest, TheRubberBandTakesTheComplementOfTheTraceColour)
{
    auto tko = std::make_unique<CSbvDoxTko>(&dwg);
    CRTrace trace = MakeTrace(CRTrace::Length);
    trace.LineColor = 0x1000FF;  // red 255, green 0, blue 16
    tko->SetTrace(trace, nullptr);
    ASSERT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::move(tko), false), 1);
    // 0xFFFFFF - 0x1000FF = 0xEFFF00. For white the complement would be black, and the colour
    // passed in comes back instead.
    EXPECT_EQ(ed->GetRubberColor(0x123456), COLORREF(0xEFFF00));
    trace.LineColor = 0xFFFFFF;
    ed->GetEditTko()->SetTrace(trace, nullptr);
    EXPECT_EQ(ed->GetRubberColor(0x123456), COLORREF(0x123456));
}
