// One-point lines in the main drawing window: from the last point of a measurement, each click
// after the first draws a line of its own from that point; the command again goes back to adding
// points.
#include "editing/editor/tests/EdWndFixture.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

namespace {

using OnePtLineWndTest = EdWndTest;

}  // namespace

TEST_P(OnePtLineWndTest, EachClickAfterTheFirstIsALineFromTheAnchorPoint)
{
    // Without a point there is no anchor.
    wnd->GetDoxEd()->OnCmd(32876);
    EXPECT_FALSE(adapter->UpdateCmd(32891).enabled);
    Click({100, 100});
    Click({200, 100});
    ASSERT_TRUE(adapter->UpdateCmd(32891).enabled);
    wnd->GetDoxEd()->OnCmd(32891);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::Tool1PtLines);
    EXPECT_EQ(adapter->UpdateCmd(32891).checked, 1);
    EXPECT_EQ(ed->GetAnchorPt(), 1);

    for (const QPoint& p : std::vector<QPoint>{{300, 50}, {300, 150}, {250, 250}})
        Click(p);
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    // The first click continued the group; each later one is a group from the anchor.
    ASSERT_EQ(tko->GetItemCount(), 3);
    EXPECT_EQ(tko->GetItem(0).GetCount(), 3);
    for (int g = 1; g < 3; ++g) {
        ASSERT_EQ(tko->GetItem(g).GetCount(), 2);
        EXPECT_EQ(tko->GetItem(g).GetPt(0).x, Dwg({200, 100}).x);
        EXPECT_EQ(tko->GetItem(g).GetPt(0).y, Dwg({200, 100}).y);
    }
    EXPECT_EQ(tko->GetItem(2).GetPt(1).x, Dwg({250, 250}).x);
    // The band starts at the anchor.
    POINT anchor{};
    ASSERT_TRUE(Tool() && Tool()->GetAnchor(anchor));
    EXPECT_EQ(anchor.x, Dwg({200, 100}).x);

    wnd->GetDoxEd()->OnCmd(32801);
    EXPECT_EQ(tko->GetItemCount(), 2);

    wnd->GetDoxEd()->OnCmd(32891);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAddPts);
    Click({400, 400});
    EXPECT_EQ(tko->GetItem(1).GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, OnePtLineWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
