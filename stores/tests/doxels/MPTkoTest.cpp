// Multi-page groups with extension variables: totals by multi-page mode, a formula evaluated
// after totaling, and the page's own values beside the group's.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/doxels/TkoScanSource.h"
#include "stores/tests/doxels/DoxDbEnv.h"
#include "model/doxels/tests/ExtTestUtil.h"

#include "foundation/ScanPoly.h"

#include <gtest/gtest.h>

namespace {

// The corners go into the shape the measurement is currently drawing, so a call before NewItem
// makes the outer outline. A width of 10 and a height of 1 give an area of 10, which lets the
// totals be worked out by hand.
void Rect(CSbvDoxTko& tko, int width, int height)
{
    for (const POINT& p : {POINT{0, 0}, POINT{width, 0}, POINT{width, height}, POINT{0, height}})
        tko.AddPt(p.x, p.y, false);
}

}  // namespace

// The third argument of AddVar decides what the group shows for a variable: 0 adds up the pages, 1
// gives no total, and 2 counts once for the group, taking the root's number or evaluating the
// formula over the totals.
TEST_P(DoxDbTest, ExtensionVariablesTotalByTheirMultiPageMode)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("WALL"));
    std->AddVar(QStringLiteral("Studs"), CSbvExtVarInfo::Number, 0);
    std->AddVar(QStringLiteral("Height"), CSbvExtVarInfo::Number, 2);
    std->AddVar(QStringLiteral("PerPage"), CSbvExtVarInfo::Number, 1);
    std->AddVar(QStringLiteral("PageCalc"), CSbvExtVarInfo::Formula, 0, QStringLiteral("Area * 2"));
    std->AddVar(QStringLiteral("Total"), CSbvExtVarInfo::Formula, 2, QStringLiteral("Area * 2 + Studs"));
    RTestStdScope scope(std::move(std));
    CRTrace trace = MakeTrace(CRTrace::Variable, true);
    trace.VarNames[0] = QStringLiteral("Studs");
    trace.SetExtID(QStringLiteral("WALL"));
    CSbvDoxTko pages[3];
    const int widths[] = {10, 20, 30};
    // The pages get different numbers, so a total cannot be mistaken for one page's value: Studs
    // 1, 2, 3, Height 8, 9, 10 and areas 10, 20, 30.
    for (int i = 0; i < 3; ++i) {
        CSbvDoxTko& tko = pages[i];
        tko.SetID(QStringLiteral("5.20%1").arg(i));
        tko.SetDwgID(QStringLiteral("5.1"));
        tko.SetTrace(trace, nullptr);
        ASSERT_TRUE(tko.GetExtInst());
        Rect(tko, widths[i], 1);
        CRVar v;
        v.SetDouble(i + 1);
        tko.GetExtInst()->SetVarValue(QStringLiteral("Studs"), v);
        v.SetDouble(8 + i);
        tko.GetExtInst()->SetVarValue(QStringLiteral("Height"), v);
        // PerPage gets the same number as Height, so only the mode can make their totals differ, 8
        // against 0.
        tko.GetExtInst()->SetVarValue(QStringLiteral("PerPage"), v);
        tko.Recalc(1);
    }
    // The root's group has to exist before the loop, which dereferences FindMPTko without a check.
    pages[0].GetMPTko();
    for (int i = 1; i < 3; ++i) {
        pages[i].JoinMPTko(*pages[0].FindMPTko());
        // The root takes in each page before the next one joins, so page 2 joins a group that
        // already knows page 1.
        pages[0].GetMPTko().SyncMembers(*pages[i].FindMPTko());
    }
    QString error;
    for (CSbvDoxTko& tko : pages)
        ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);

    // The last page is loaded instead of the root, so 8 for Height can only come from the root, as
    // this page holds 10.
    std::unique_ptr<CSbvDox> dox = m_mgr->LoadDox(QStringLiteral("5.202"), 0, 3);
    ASSERT_TRUE(dox && dox->IsTko());
    const auto& last = static_cast<const CSbvDoxTko&>(*dox);
    ASSERT_TRUE(last.GetExtInst());
    const CSbvMPTko& group = *last.FindMPTko();
    EXPECT_EQ(group.TotalsValid, 1);
    double value = 0;
    // The last argument picks the source: false reads the group's total, 1 + 2 + 3 = 6, and true
    // reads this page's own 3.
    last.GetExtVarValue(QStringLiteral("Studs"), nullptr, &value, false);
    EXPECT_EQ(value, 6);
    last.GetExtVarValue(QStringLiteral("Studs"), nullptr, &value, true);
    EXPECT_EQ(value, 3);
    last.GetExtVarValue(QStringLiteral("Height"), nullptr, &value, false);
    EXPECT_EQ(value, 8) << "once for all pages: the root's value";
    last.GetExtVarValue(QStringLiteral("PerPage"), nullptr, &value, false);
    EXPECT_EQ(value, 0) << "by page, no total";
    last.GetExtVarValue(QStringLiteral("PageCalc"), nullptr, &value, false);
    EXPECT_EQ(value, 2 * (10 + 20 + 30));
    last.GetExtVarValue(QStringLiteral("Total"), nullptr, &value, false);
    // The group's area is 60 and its Studs 6, so the formula gives 60 * 2 + 6 = 126.
    EXPECT_EQ(value, 2 * 60 + 6) << "evaluated over the group's totals";
    QString text;
    // The value still holds 126 from the call before, so the 0 checked below shows that an unknown
    // name also overwrites the number.
    last.GetExtVarValue(QStringLiteral("Unknown"), &text, &value, false);
    EXPECT_EQ(text, QLatin1String("##INVALID##"));
    EXPECT_EQ(value, 0);
    // The selectors of the slot: the group's total and this page's value.
    std::unique_ptr<CSbvTkoQty> total = CSbvTkoQty::Create(0, last);
    ASSERT_TRUE(total);
    // Slot 0 of the trace is a Variable slot that names Studs, so the selector takes its label
    // from the variable.
    EXPECT_EQ(total->Code, CSbvTkoQty::TotalExtVar);
    EXPECT_EQ(total->GetLabel(), QLatin1String("Studs"));
    EXPECT_EQ(total->GetValue(last), 6);
    std::unique_ptr<CSbvTkoQty> page = CreatePageQtySel(last);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetValue(last), 3);
}

TEST(TkoScan, AMeasurementsCutOutsAreLeftOutOfItsScanLines)
{
    CSbvDoxTko tko;
    Rect(tko, 100, 100);
    // Without a new item the next four points would extend the outer square instead of forming a
    // second shape.
    tko.NewItem();
    // The cut-out runs round in the opposite direction to the outline made by Rect.
    for (const POINT& p : {POINT{40, 40}, POINT{40, 60}, POINT{60, 60}, POINT{60, 40}})
        tko.AddPt(p.x, p.y, false);
    const CRTkoScanSource source(tko);
    EXPECT_EQ(source.GetGroupKind(0), 1);
    EXPECT_EQ(source.GetGroupKind(1), 0);
    CRScanPoly scan;
    scan.SetFromDoxel(source);
    // The line at 50.5 crosses the cut-out from 40 to 60 and loses 20, while the one at 10.5
    // passes it by. Half positions keep the lines off the corners.
    EXPECT_NEAR(scan.ScanLineLength(50.5), 100 - 20, 1.0);
    EXPECT_NEAR(scan.ScanLineLength(10.5), 100, 1.0);
}

TEST_P(DoxDbTest, PageArrowsLeadToTheNeighbouringMembers)
{
    CSbvDoxTko root, second, third;
    int id = 101;
    for (CSbvDoxTko* tko : {&root, &second, &third}) {
        tko->SetID(QStringLiteral("5.%1").arg(id++));
        tko->SetDwgID(QStringLiteral("5.1"));
        tko->AddPt(100, 100, false);
        tko->AddPt(200, 120, false);
    }
    root.GetMPTko();
    second.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*second.FindMPTko());
    third.JoinMPTko(*root.FindMPTko());
    root.GetMPTko().SyncMembers(*third.FindMPTko());
    // The second page joined before the third, so it must be synced as well, or it would have no
    // member ahead to point to.
    second.GetMPTko().SyncMembers(*third.FindMPTko());

    // The next arrow sits right of the last point, the previous one left of the first.
    const RTestView view(2.0);
    const SIZE size = CSbvMPTko::GetArrowSize();
    RECT next{}, prev{};
    ASSERT_TRUE(root.FindMPTko()->GetArrowRect(view, next, true));
    // The view halves coordinates, so the last point (200, 120) lands on (100, 60). The arrow
    // starts 4 to the right and is centred on 60, with the height halved before it is added back
    // so that odd heights round alike.
    EXPECT_EQ(next, (RECT{104, 60 - size.cy / 2, 104 + size.cx, 60 - size.cy / 2 + size.cy}));
    EXPECT_FALSE(root.FindMPTko()->GetArrowRect(view, prev, false));
    EXPECT_FALSE(third.FindMPTko()->GetArrowRect(view, next, true));
    ASSERT_TRUE(third.FindMPTko()->GetArrowRect(view, prev, false));
    EXPECT_EQ(prev.right, 50 - 4);
    CSbvDoxTko single;
    single.AddPt(100, 100, false);
    single.GetMPTko();
    EXPECT_FALSE(single.FindMPTko()->GetArrowRect(view, next, true));
    EXPECT_FALSE(single.FindMPTko()->GetArrowRect(view, prev, false));

    const CSbvMPTko& group = *second.FindMPTko();
    const CSbvMPTkoMem* ahead = group.HitTestArrows(view, 110, 60);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->DoxID, QLatin1String("5.103"));
    // The previous arrow ends at 46 and a rectangle's right edge is exclusive, so 45 is its last
    // column.
    const CSbvMPTkoMem* back = group.HitTestArrows(view, 50 - 4 - 1, 50);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DoxID, QLatin1String("5.101"));
    EXPECT_FALSE(group.HitTestArrows(view, 0, 0));

    // Over an arrow the tip names the member's drawing, it hits inside and the extent holds it.
    const POINT onArrow{110, 60};
    second.SetDesc(QStringLiteral("Wall"));
    EXPECT_EQ(second.GetTipText(&view, &onArrow, 1), QLatin1String("Double-click to view \"Ground floor\""));
    EXPECT_TRUE(second.GetTipText(&view, &onArrow, 0).startsWith(QLatin1String("Wall")));
    int hit = -1;
    // HitTest takes unscaled coordinates: (220, 120) is (110, 60) in the view, on the arrow but 20
    // beyond the last point. The closing 1 or 0 says whether arrows count.
    EXPECT_EQ(second.HitTest(220, 120, 2, &view, hit, 1), 0.0);
    EXPECT_EQ(hit, DoxHitInside);
    second.HitTest(220, 120, 2, &view, hit, 0);
    EXPECT_EQ(hit, DoxHitNone);
    const RECT extent = second.GetBoundRect(&view, 1);
    // The extent is unscaled too, so the arrow's edges are doubled before comparing, with 1
    // allowed for rounding on the right.
    EXPECT_GE(extent.right, 2 * next.right - 1);
    EXPECT_LE(extent.left, 2 * (50 - 4 - size.cx));
    EXPECT_EQ(second.GetBoundRect(&view, 0).right, second.GetVals().Bounds.right);
}
