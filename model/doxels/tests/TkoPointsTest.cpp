// Takeoff measurements: points and groups, the insert modes that undo the delete results,
// point-editor runs, neighbours, rotation, flips and the label text.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <gtest/gtest.h>

namespace {

// Groups of the given point counts, the points numbered along x.
void MakeGroups(CSbvDoxTko& tko, std::initializer_list<int> counts)
{
    // x runs on across the groups while y restarts, so {3, 1} gives (0,0), (10,5), (20,0) and then
    // (30,0).
    int x = 0;
    bool first = true;
    for (int n : counts) {
        // A new measurement already has its first group, so a group is opened only between two
        // counts; otherwise the sizes would start with an empty group.
        if (!first)
            tko.NewItem();
        first = false;
        for (int i = 0; i < n; ++i)
            tko.AddPt(10 * x++, 5 * (i % 2), false);
    }
}

std::vector<int> GroupSizes(const CSbvDoxTko& tko)
{
    std::vector<int> sizes;
    for (int g = 0; g < tko.GetItemCount(); ++g)
        sizes.push_back(tko.GetItem(g).GetCount());
    return sizes;
}

}  // namespace

TEST(TkoPoints, DeleteResultsTellWhatBecameOfTheGroup)
{
    CSbvDoxTko single;
    single.AddPt(1, 1, false);
    // The last group stays when its only point goes, so a measurement never drops to zero groups
    // here.
    EXPECT_EQ(single.DeletePt(0), 1);
    EXPECT_EQ(single.GetItemCount(), 1);
    EXPECT_EQ(single.GetPtCount(), 0);

    CSbvDoxTko two;
    MakeGroups(two, {3, 1});
    // Points are numbered through all groups: 3 is the only point of the second group, which
    // disappears with it.
    EXPECT_EQ(two.DeletePt(3), 1);
    EXPECT_EQ(GroupSizes(two), (std::vector<int>{3}));
    // Taking point 1 of three, with a point still behind it, gives 2. Taking point 1 of the
    // remaining two, the end of the group, gives 0. These are the insert modes that would put the
    // points back.
    EXPECT_EQ(two.DeletePt(1), 2);
    EXPECT_EQ(two.DeletePt(1), 0);
    EXPECT_EQ(GroupSizes(two), (std::vector<int>{1}));
}

TEST(TkoPoints, InsertModesPutThePointWhereTheDeleteTookIt)
{
    struct Case {
        const char* what;
        int number;
        int mode;
        std::vector<int> sizes;
        int group;  // where the new point ends
        int index;
    };
    // With groups of 3 and 2, numbers 0 to 2 lie in the first group and 3 to 4 in the second. So 3
    // is the boundary where the modes differ, and 5 is past the end.
    const Case cases[] = {
        {"mode 2 before a later group's first point ends the previous group", 3, 2, {4, 2}, 0, 3},
        {"mode 2 inside a group", 1, 2, {4, 2}, 0, 1},
        {"mode 2 past the end appends to the last group", 5, 2, {3, 3}, 1, 2},
        {"mode 1 makes a group of its own", 3, 1, {3, 1, 2}, 1, 0},
        {"mode 1 past the end acts as mode 0", 5, 1, {3, 3}, 1, 2},
        {"mode 0 appends to the group before", 3, 0, {4, 2}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSbvDoxTko tko;
        MakeGroups(tko, {3, 2});
        tko.InsertPt(c.number, 999, 7, true, c.mode);
        EXPECT_EQ(GroupSizes(tko), c.sizes);
        const CRTkoPt& p = tko.GetItem(c.group).Pts[size_t(c.index)];
        EXPECT_EQ(p.x, 999);
        EXPECT_TRUE(p.Uncounted);
        EXPECT_EQ(p.ArcAngle, kArcAngleUnset);
        EXPECT_EQ(tko.GetItem(c.group).Uncounted, 1);
        // Six points are stored, but the inserted one is uncounted, so the count stays at 5.
        EXPECT_EQ(tko.GetOwnCount(), 5);
    }
}

TEST(TkoPoints, SelectedRunsLieInOneGroupWithoutGaps)
{
    struct Case {
        std::vector<int> selected;
        int first;
        int last;
    };
    // Points 0 to 4 form the first group and 5 to 7 the second. {2, 4} fails for the gap at 3, and
    // {4, 5, 6} fails though its numbers are consecutive, because it crosses into the second
    // group.
    const Case cases[] = {{{2, 3, 4}, 2, 4}, {{2, 4}, -1, 0}, {{4, 5, 6}, -1, 0}, {{}, -1, 0}, {{5}, 5, 5}};
    for (const Case& c : cases) {
        CSbvDoxTko tko;
        MakeGroups(tko, {5, 3});
        for (int n : c.selected)
            tko.SelectPt(n, true);
        // A value no run can end on, so a run found without its end being set would show.
        int last = -7;
        const int first = tko.GetSelRun(last);
        EXPECT_EQ(first, c.first);
        if (first >= 0)
            EXPECT_EQ(last, c.last);
    }
    CSbvDoxTko tko;
    MakeGroups(tko, {5, 3});
    tko.SelectPt(1, true);
    tko.SelectPt(6, true);
    // Points 1 and 6 lie in different groups, so two points are counted in two groups.
    int groups = 0;
    EXPECT_EQ(tko.CountSelPts(&groups), 2);
    EXPECT_EQ(groups, 2);
}

TEST(TkoPoints, NeighboursWrapOnlyAroundClosedGroups)
{
    CSbvDoxTko tko;
    MakeGroups(tko, {2, 4});
    CRTrace trace = MakeTrace(CRTrace::Area);
    trace.FillStyle = 2;
    tko.SetTrace(trace, nullptr);
    POINT p{};
    int crossed = -1;
    // Going forward from 5, the last point of the second group, number 6 does not exist. The
    // closed group wraps to its own first point, number 2, without crossing into another group.
    ASSERT_TRUE(tko.GetNeighbourPt(5, 6, p, crossed));
    EXPECT_EQ(p, tko.GetItem(1).Pts.front().Pt());
    EXPECT_EQ(crossed, 0);
    // Number 2 exists but belongs to the next group, which the crossed flag reports.
    ASSERT_TRUE(tko.GetNeighbourPt(1, 2, p, crossed));
    EXPECT_EQ(crossed, 1);
    // With neither fill nor line the group no longer counts as closed, so the same step past the
    // end finds nothing, even though the data type is still area.
    trace.FillStyle = CRTrace::FillNone;
    trace.LineStyle = CRTrace::LineNone;
    tko.SetTrace(trace, nullptr);
    EXPECT_FALSE(tko.GetNeighbourPt(5, 6, p, crossed));
}

TEST(TkoPoints, RotationTurnsClockwiseAndFlipsKeepTheAreaSign)
{
    CSbvDoxTko tko;
    tko.AddPt(10, 0, false);
    // An empty rectangle at the origin makes the origin the centre of the turn.
    const RECT about{0, 0, 0, 0};
    tko.Rotate(90, &about);
    EXPECT_EQ(tko.GetItem(0).Pts[0].Pt(), (POINT{0, 10}));

    CSbvDoxTko area;
    area.AddPt(0, 0, false);
    area.AddPt(40, 0, false);
    area.AddPt(40, 20, false);
    // The outer triangle runs clockwise and measures 400; the second group runs the other way and
    // measures -25, so it counts as a hole.
    area.NewItem();
    area.AddPt(10, 5, false);
    area.AddPt(10, 10, false);
    area.AddPt(20, 10, false);
    const double before = area.GetOwnArea();
    const double hole = area.GetGrpArea();
    ASSERT_GT(before, 0);
    ASSERT_LT(hole, 0);
    // A plain mirror reverses the direction of the points and would swap both signs. The second
    // pass flips the result of the first, so the signs must hold after two flips as well.
    for (bool horizontal : {true, false}) {
        area.Flip(horizontal, nullptr);
        area.Recalc(1);
        EXPECT_DOUBLE_EQ(area.GetOwnArea(), before);
        EXPECT_DOUBLE_EQ(area.GetGrpArea(), hole);
    }
}

TEST(TkoPoints, LabelTextFollowsTheDisplayCode)
{
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.LabelDisplay = CRTrace::LabelDet;
    tko.SetTrace(trace, nullptr);
    tko.SetID(QStringLiteral("5.25"));
    // Only the part of the ID after the dot is shown.
    EXPECT_EQ(tko.GetLabelText(), QLatin1String("25."));
    trace.LabelDisplay = CRTrace::LabelBoth;
    tko.SetTrace(trace, nullptr);
    tko.SetDesc(QStringLiteral("Slab"));
    // Gives (0,0), (10,10) and (10,10) again. The repeated point adds nothing to the area, and
    // with (0,10) the triangle measures 50.
    for (int x : {0, 10, 10})
        tko.AddPt(x, x == 0 ? 0 : 10, false);
    tko.AddPt(0, 10, false);
    EXPECT_EQ(tko.GetLabelText(), QLatin1String("Slab; Total Area = 50.00"));
    // The preference is read when the text is made, so it takes effect without setting the trace
    // again. It is put back below because the preferences outlive this test.
    ASSERT_EQ(GetAppPrefs()->WriteStr(RPref::DoxDesc_InclDet, QStringLiteral("1")), 0);
    EXPECT_EQ(tko.GetLabelText(), QLatin1String("25.Slab; Total Area = 50.00"));
    ASSERT_EQ(GetAppPrefs()->WriteStr(RPref::DoxDesc_InclDet, QStringLiteral("0")), 0);
    trace.LabelDisplay = CRTrace::LabelNone;
    tko.SetTrace(trace, nullptr);
    EXPECT_TRUE(tko.GetLabelText().isEmpty());
    RTestView view;
    RECT rect{};
    EXPECT_FALSE(tko.GetLabelRect(rect, view));
}

TEST(TkoPoints, UnsetArcAnglesTakeTheArcLineSetting)
{
    CRTkoItem item;
    item.AddPt(0, 0, false, 0.0, kArcAngleUnset);
    item.AddPt(5, 5, false, 0.0, 30);
    EXPECT_EQ(item.GetArcAngles(), (std::vector<int>{45, 30}));
    ASSERT_EQ(GetAppPrefs()->WriteStr(RPref::DwgView_ArcLine, QStringLiteral("60")), 0);
    // The unset angle is kept as unset and resolved on each call, so it follows the new setting
    // while the explicit 30 stays.
    EXPECT_EQ(item.GetArcAngles(), (std::vector<int>{60, 30}));
    GetAppPrefs()->WriteStr(RPref::DwgView_ArcLine, QStringLiteral("45"));
}
