// The review's refinement buttons on a pattern with two refinements: the caption counts them,
// Previous and Next stop at the ends, and "Search..." views the one in hand with its selection.
#include "search/mgr/DlgPSrchRvw.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/search/PSrchPatDef.h"
#include "search/mgr/BtnPSrchRefine.h"
#include "search/run/PSrchSearch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Clicks through the review dialog of a pattern with two refinements and checks its buttons after
// each step. ButtonsOf reads the dialog into this struct and ExpectButtons compares it with the
// wanted state, field by field. The test is one sequence, so each check depends on the clicks
// before it: stepping to a refinement only takes it in hand, while the search button puts it in
// view and re-ranks the matches. The last click leaves that view and the pattern's own ranks must
// return.
struct RButtons {
    QString caption;
    bool previous, next, search, newer;
    QString searchText;
};

RButtons ButtonsOf(const CDlgPSrchRvw& dlg)
{
    return {dlg.GetRefineCaption().text(), dlg.GetPrevious().isEnabled(), dlg.GetNext().isEnabled(),
            dlg.GetRefineSearch().isEnabled(), dlg.GetRefineNew().isEnabled(), dlg.GetRefineSearch().text()};
}

// EXPECT and not ASSERT, so one run reports each field that differs; the last argument names the
// step.
void ExpectButtons(const CDlgPSrchRvw& dlg, const RButtons& want, const char* when)
{
    const RButtons have = ButtonsOf(dlg);
    EXPECT_EQ(have.caption, want.caption) << when;
    EXPECT_EQ(have.previous, want.previous) << when;
    EXPECT_EQ(have.next, want.next) << when;
    EXPECT_EQ(have.search, want.search) << when;
    EXPECT_EQ(have.newer, want.newer) << when;
    EXPECT_EQ(have.searchText, want.searchText) << when;
}

}  // namespace

TEST(DlgPSrchRvw, TwoRefinementsAreSteppedThroughAndTheOneInHandIsViewed)
{
    // Fixed at 70, so the 80 read further down can only come from the refinement.
    GetAppPrefs()->WriteInt(RPref::PSrchPcntSel, 70);
    CPSrchPatDef pattern;
    pattern.Pattern.Resize(10, 10);
    pattern.Pattern.SetOn(2, 2);
    pattern.PcntRvw = 50;
    for (int sel : {80, 60}) {
        CPSrchRefine refine;
        // Gives masks of different height: 3 + 80 / 20 is 7 and 3 + 60 / 20 is 6.
        refine.Mask.Resize(4, 3 + sel / 20);
        refine.SelPcnt = sel;
        pattern.Refines.push_back(refine);
    }
    CPSrchDwgSrch dwgSrch;
    dwgSrch.Status = 1;
    // Ranked against both refinements already: the first refinement likes the second match.
    for (auto [rank, ref0, ref1] : {std::array{9500, 7000, 9900}, std::array{9000, 8500, 5000}}) {
        // By the pattern's rank the first match leads, 9500 to 9000. By the first refinement the
        // second one leads, 8500 to 7000.
        CPSrchMch m;
        m.Rank = rank;
        m.RefRanks[0] = ref0;
        m.RefRanks[1] = ref1;
        m.Image = pattern.Pattern;
        dwgSrch.Matches.push_back(m);
    }
    CPSrchSearch search(pattern, dwgSrch);
    CDlgPSrchRvw dlg(search, nullptr);
    // The dialog lives on the stack, so it must not delete itself when closed.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    ExpectButtons(dlg, {QStringLiteral("Refine 0 of 2"), false, true, false, true, QStringLiteral("Search...")},
                  "none in hand");
    QTest::mouseClick(&dlg.GetNext(), Qt::LeftButton);
    ExpectButtons(dlg, {QStringLiteral("Refine 1 of 2"), false, true, true, true, QStringLiteral("Search...")}, "first");
    EXPECT_EQ(dlg.GetRefineButton().GetMask(), &pattern.Refines[0].Mask);
    // Being in hand is not yet being in view.
    EXPECT_FALSE(dlg.GetRefineButton().IsInUse());
    QTest::mouseClick(&dlg.GetNext(), Qt::LeftButton);
    ExpectButtons(dlg, {QStringLiteral("Refine 2 of 2"), true, false, true, true, QStringLiteral("Search...")}, "last");
    // Next is disabled by now, so the click must change nothing.
    QTest::mouseClick(&dlg.GetNext(), Qt::LeftButton);
    EXPECT_EQ(dlg.GetRefineCaption().text(), QStringLiteral("Refine 2 of 2")) << "no step past the last";
    QTest::mouseClick(&dlg.GetPrevious(), Qt::LeftButton);
    ExpectButtons(dlg, {QStringLiteral("Refine 1 of 2"), false, true, true, true, QStringLiteral("Search...")},
                  "back to the first");

    // "Search...": the first refinement in view, its matches by its rank, its select percent.
    QTest::mouseClick(&dlg.GetRefineSearch(), Qt::LeftButton);
    // Counted from zero, so this is the refinement captioned 1.
    EXPECT_EQ(search.GetCurRefine(), 0);
    // While a refinement is in view, stepping and adding are off, and the same button now leaves
    // the view.
    ExpectButtons(dlg, {QStringLiteral("Refine 1 of 2"), false, false, true, false, QStringLiteral("Cancel Search")},
                  "in view");
    EXPECT_EQ(dlg.GetSelectMin().value(), 80);
    // The list has been reordered: the match added second now comes first.
    EXPECT_EQ(dwgSrch.Matches[0].RefRanks[0], 8500);
    // Against 80 percent, 8500 is kept and 7000 is not, taking ranks as hundredths of a percent.
    EXPECT_EQ((std::vector<bool>{dwgSrch.Matches[0].Kept, dwgSrch.Matches[1].Kept}), (std::vector<bool>{true, false}));
    EXPECT_TRUE(dlg.GetRefineButton().IsInUse());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pattern Search Review: 2 Reviewed, 1 Selected, 1 NOT Selected"));

    // "Cancel Search": the pattern's ranks again.
    QTest::mouseClick(&dlg.GetRefineSearch(), Qt::LeftButton);
    // -1 means that no refinement is in view.
    EXPECT_EQ(search.GetCurRefine(), -1);
    // The original order is back, while the caption still shows the first refinement in hand.
    EXPECT_EQ(dwgSrch.Matches[0].Rank, 9500);
    ExpectButtons(dlg, {QStringLiteral("Refine 1 of 2"), false, true, true, true, QStringLiteral("Search...")},
                  "left the view");
    EXPECT_FALSE(dlg.GetRefineButton().IsInUse());
}
