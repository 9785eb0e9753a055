// The working measurement's point actions: each kind's Do changes the points and its Undo
// gives back the measurement as it was; typed lengths, one-point lines, rectangles, point lists
// and deleted points in detail.
#include "editing/actions/tests/ActTestFix.h"

#include "editing/actions/ActTkoArc.h"
#include "editing/actions/ActTkoPts.h"
#include "editing/actions/MeasEdit.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using RMakeAct = std::function<std::unique_ptr<CSbvDoxAct>(CSbvDoxEd*)>;

// Flattens the points of all groups into one list, so group borders are lost; tests that care
// about the grouping read GetItemPts instead.
std::vector<POINT> AllPoints(const CSbvDoxTko& tko)
{
    std::vector<POINT> pts;
    tko.GetAllPoints(pts, nullptr);
    return pts;
}

}  // namespace

// Runs Do and Undo directly on each action, outside the editor's undo stack, and compares the
// measurement's whole text around them.
TEST_P(ActDbTest, EveryPointKindChangesTheWorkingMeasurementAndUndoGivesItBack)
{
    Unstore();
    // The 1PtLineDox case captures this pointer and hands the action a reference, so the doxel has
    // to stay in the drawing until the loop is over.
    CSbvDoxTko* other = AddTko({{{900, 900}, {950, 900}, {950, 950}}}, QStringLiteral("Other"));
    struct Case {
        const char* name;
        std::vector<POINT> start;
        // A factory instead of a ready action, so that the action is made only once the editor
        // holds the start points and the anchor.
        RMakeAct make;
    };
    // Point indices count from 0 through the measurement: Insert, Move and Delete at 1 concern
    // (100, 0), and DeleteLast at 2 the end of the three. The AddMultPt list begins with the point
    // already there, and 2PtRectFlat has the y of its first corner, 10, so its height is zero.
    const Case cases[] = {
        {"AddPt", {{0, 0}, {100, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoAddPt>(e, 100, 100, false); }},
        {"AddMultPt", {{0, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoAddMultPt>(e, std::vector<POINT>{{0, 0}, {10, 0}, {20, 5}}); }},
        {"1PtLine", {{0, 0}, {100, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTko1PtLine>(e, 50, 80, false); }},
        {"1PtLineDox", {{0, 0}, {100, 0}}, [other](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTko1PtLineDox>(e, *other); }},
        {"2PtRect", {{10, 10}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTko2PtRect>(e, 60, 40, false); }},
        {"2PtRectFlat", {{10, 10}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTko2PtRect>(e, 60, 10, false); }},
        {"Insert", {{0, 0}, {100, 0}, {100, 100}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoEditPt>(e, 50, -5, false, 1, CSbvDoxActTkoEditPt::Insert); }},
        {"Move", {{0, 0}, {100, 0}, {100, 100}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoEditPt>(e, 120, 10, false, 1, CSbvDoxActTkoEditPt::Move); }},
        {"Delete", {{0, 0}, {100, 0}, {100, 100}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoEditPt>(e, 0, 0, false, 1, CSbvDoxActTkoEditPt::Delete); }},
        {"DeleteLast", {{0, 0}, {100, 0}, {100, 100}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoEditPt>(e, 0, 0, false, 2, CSbvDoxActTkoEditPt::Delete); }},
        {"UnCnt", {{0, 0}, {100, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoUnCnt>(e, 1, true); }},
        {"Leader", {{0, 0}, {100, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoLeader>(e, 1); }},
        {"MEditLen", {{0, 0}, {100, 0}}, [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoMEditLen>(e, 200, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ed->Reset(false, 0);
        StartTko(c.start);
        // The one-point line starts at the anchor, so the anchor has to be set before that action
        // runs; here it is the first point of the start list.
        ed->SetAnchorPt(0);
        const std::string before = Text(*ed->GetEditTko());
        std::unique_ptr<CSbvDoxAct> act = c.make(ed.get());
        act->Do();
        // Without this check a Do that changed nothing would pass, since the comparison after Undo
        // would hold as well.
        EXPECT_NE(Text(*ed->GetEditTko()), before);
        act->Undo();
        EXPECT_EQ(Text(*ed->GetEditTko()), before);
    }

    // A group delete, with the group of the point taken out and put back at its place.
    ed->Reset(false, 0);
    CSbvDoxTko* tko = StartTko({{0, 0}, {10, 0}});
    tko->NewItem();
    tko->AddPt(50, 50, false);
    tko->AddPt(60, 50, false);
    tko->NewItem();
    tko->AddPt(90, 90, false);
    const std::string before = Text(*tko);
    // The 3 is a point index, not a group index: points 0 and 1 are in the first group, 2 and 3 in
    // the second, 4 in the third. So the middle group goes, and (90, 90) moves up to group 1.
    CSbvDoxActTkoGrpDlt dlt(ed.get(), 3);
    dlt.Do();
    ASSERT_EQ(tko->GetItemCount(), 2);
    EXPECT_EQ(tko->GetItem(1).GetPt(0), (POINT{90, 90}));
    dlt.Undo();
    EXPECT_EQ(Text(*tko), before);
}

TEST_P(ActDbTest, TheSecondPointOfAGroupOffersItsLengthAndATypedLengthMovesTheEnd)
{
    // Starts without points, so that the first one comes from an action too; a single point has no
    // segment and so offers no length to edit.
    StartTko({});
    Push(std::make_unique<CSbvDoxActTkoAddPt>(ed.get(), 100, 100, false));
    EXPECT_FALSE(ed->GetTopAction()->GetMeasEdit());
    // The first point takes the drawing's scale.
    EXPECT_NEAR(std::fabs(ed->GetEditTko()->GetXPerPix()), 0.1, 1e-5);
    Push(std::make_unique<CSbvDoxActTkoAddPt>(ed.get(), 130, 140, false));
    CSbvMeasEdit* edit = ed->GetTopAction()->GetMeasEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetLabel(), QLatin1String("Last Length:"));
    // 50 pixels of 0.1 foot.
    EXPECT_EQ(edit->GetText(), QLatin1String("5.000"));

    QString message;
    EXPECT_FALSE(edit->SetText(QStringLiteral("ten"), message));
    EXPECT_EQ(message, QLatin1String("Invalid decimal value"));
    EXPECT_TRUE(host.Posted.empty());

    // An accepted text only posts a command; the end point moves when ApplyMeasEdit runs, which
    // the test calls directly.
    ASSERT_TRUE(edit->SetText(QStringLiteral("10"), message));
    ASSERT_EQ(host.Posted, std::vector<int>{32850});
    ed->ApplyMeasEdit();
    // The typed length is an action of its own on top of the two points, so a single Undo gives
    // back the drawn end (130, 140) and keeps the point.
    EXPECT_EQ(ed->GetUndoCount(), 3);
    POINT end{};
    ed->GetEditTko()->GetLastPt(&end);
    // 10 feet are 100 pixels, twice the drawn 50, so the offset from (100, 100) doubles from (30,
    // 40) to (60, 80) and the direction stays.
    EXPECT_EQ(end, (POINT{160, 180}));
    // Each accepted value brings its own edit, so the length can be typed again.
    ASSERT_TRUE(ed->GetTopAction()->GetMeasEdit());
    EXPECT_EQ(ed->GetTopAction()->GetMeasEdit()->GetText(), QLatin1String("10.000"));
    ed->Undo();
    ed->GetEditTko()->GetLastPt(&end);
    EXPECT_EQ(end, (POINT{130, 140}));

    // An edit whose action is gone is not run.
    ASSERT_TRUE(ed->GetTopAction()->GetMeasEdit()->SetText(QStringLiteral("20"), message));
    ed->Undo();
    ed->ApplyMeasEdit();
    EXPECT_EQ(ed->GetUndoCount(), 1);
}

TEST_P(ActDbTest, TypedValuesShowFeetAndInchesOnlyWithTheDimensionSettingAndAFeetScale)
{
    StartTko({{100, 100}});
    Push(std::make_unique<CSbvDoxActTkoAddPt>(ed.get(), 100, 155, false));
    CSbvMeasEdit* edit = ed->GetTopAction()->GetMeasEdit();
    ASSERT_TRUE(edit);
    // This is already true while the text is still decimal, so it does not tell by itself which
    // form is shown.
    EXPECT_TRUE(edit->IsFeetInch());
    EXPECT_EQ(edit->GetText(), QLatin1String("5.500"));
    GetAppPrefs()->WriteStr(RPref::XHair_Dim, QStringLiteral("2"));
    // The same edit object now gives another text: the setting is read at each call and not kept
    // from when the edit was made.
    EXPECT_EQ(edit->GetText(), QLatin1String("5'-6\""));
    QString message;
    // The closing inch mark may be left out. 11 feet are 110 pixels, so y goes from 100 to 210.
    ASSERT_TRUE(edit->SetText(QStringLiteral("11'0"), message)) << qPrintable(message);
    ed->ApplyMeasEdit();
    POINT end{};
    ed->GetEditTko()->GetLastPt(&end);
    EXPECT_EQ(end, (POINT{100, 210}));
    GetAppPrefs()->WriteStr(RPref::XHair_Dim, QStringLiteral("0"));
}

// Two equal points have no direction along which a typed length could be laid. The edit is still
// offered; the refusal comes from SetText, with a message and nothing posted.
TEST_P(ActDbTest, ALengthOnASegmentWithoutLengthIsRefused)
{
    StartTko({{100, 100}});
    Push(std::make_unique<CSbvDoxActTkoAddPt>(ed.get(), 100, 100, false));
    CSbvMeasEdit* edit = ed->GetTopAction()->GetMeasEdit();
    ASSERT_TRUE(edit);
    QString message;
    EXPECT_FALSE(edit->SetText(QStringLiteral("10"), message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(host.Posted.empty());
}

TEST_P(ActDbTest, ARectangleDrawnRightToLeftWindsTheOtherWayAndAFlatOneAddsFewerCorners)
{
    struct Case {
        POINT first;
        POINT second;
        std::vector<POINT> corners;
    };
    // The first corner stays first. Left to right, the path runs along x and then y; the two cases
    // drawn right to left turn the opposite way, whether the second corner lies above or below. In
    // the last case both corners have y 10, so only (60, 10) is added.
    const Case cases[] = {
        {{10, 10}, {60, 40}, {{10, 10}, {60, 10}, {60, 40}, {10, 40}}},
        {{60, 40}, {10, 10}, {{60, 40}, {60, 10}, {10, 10}, {10, 40}}},
        {{60, 10}, {10, 40}, {{60, 10}, {10, 10}, {10, 40}, {60, 40}}},
        {{10, 10}, {60, 10}, {{10, 10}, {60, 10}}},
    };
    for (const Case& c : cases) {
        ed->Reset(false, 0);
        // These two points take indices 0 and 1, so the rectangle's first corner is point 2 and
        // the first corner added by the action is point 3, also in the flat case.
        StartTko({{0, 200}, {5, 200}});
        ed->GetEditTko()->NewItem();
        ed->GetEditTko()->AddPt(c.first.x, c.first.y, false);
        const std::string before = Text(*ed->GetEditTko());
        CSbvDoxActTko2PtRect rect(ed.get(), c.second.x, c.second.y, true);
        rect.Do();
        const CSbvDoxTko& tko = *ed->GetEditTko();
        ASSERT_EQ(tko.GetItemCount(), 2);
        EXPECT_EQ(tko.GetItemPts(1), c.corners);
        // The action's uncounted flag, true here, applies only to the corners it adds; the corner
        // that was there before keeps its own state.
        EXPECT_FALSE(tko.GetPtUncounted(2));
        EXPECT_TRUE(tko.GetPtUncounted(3));
        rect.Undo();
        EXPECT_EQ(Text(*ed->GetEditTko()), before);
    }
}

TEST_P(ActDbTest, APointListStartingAtTheLastPointAddsItOnceAndUndoTakesBackOnlyWhatWasAdded)
{
    CSbvDoxTko* tko = StartTko({{0, 0}, {10, 0}});
    // Two of the three listed points are new, so the count goes from 2 to 4. An Undo that removed
    // as many points as the list holds would also take (10, 0).
    Push(std::make_unique<CSbvDoxActTkoAddMultPt>(ed.get(), std::vector<POINT>{{10, 0}, {20, 0}, {30, 5}}));
    EXPECT_EQ(tko->GetPtCount(), 4);
    ed->Undo();
    EXPECT_EQ(AllPoints(*tko), (std::vector<POINT>{{0, 0}, {10, 0}}));
}

TEST_P(ActDbTest, OnePointLinesStartAtTheAnchorEachInAGroupOfItsOwn)
{
    CSbvDoxTko* tko = StartTko({{0, 0}, {100, 0}, {100, 100}});
    // Point 1 is (100, 0), not the last point, so a line wrongly started at the end of the
    // measurement would show.
    ed->SetAnchorPt(1);
    Push(std::make_unique<CSbvDoxActTko1PtLine>(ed.get(), 150, 50, false));
    Push(std::make_unique<CSbvDoxActTko1PtLine>(ed.get(), 50, 150, false));
    ASSERT_EQ(tko->GetItemCount(), 3);
    EXPECT_EQ(tko->GetItemPts(1), (std::vector<POINT>{{100, 0}, {150, 50}}));
    EXPECT_EQ(tko->GetItemPts(2), (std::vector<POINT>{{100, 0}, {50, 150}}));
    ASSERT_TRUE(ed->GetTopAction()->GetMeasEdit());
    ed->Undo();
    ed->Undo();
    // Each Undo takes away a whole group with both its points, including the copy of the anchor
    // point: 7 points go back to 3.
    EXPECT_EQ(tko->GetItemCount(), 1);
    EXPECT_EQ(tko->GetPtCount(), 3);
}

TEST_P(ActDbTest, DeletingTheOnlyPointOfAGroupAndUndoingPutsItBackInAGroupOfItsOwn)
{
    CSbvDoxTko* tko = StartTko({{0, 0}, {10, 0}});
    tko->NewItem();
    tko->AddPt(50, 50, false);
    tko->NewItem();
    tko->AddPt(70, 70, false);
    tko->AddPt(80, 70, false);
    const std::string before = Text(*tko);
    // Point 2 is (50, 50), alone in the middle group. Its group goes with it, and Undo has to open
    // a new one between the other two instead of adding the point to a neighbour.
    Push(std::make_unique<CSbvDoxActTkoEditPt>(ed.get(), 0, 0, false, 2, CSbvDoxActTkoEditPt::Delete));
    EXPECT_EQ(tko->GetItemCount(), 2);
    ed->Undo();
    EXPECT_EQ(Text(*tko), before);
}

TEST_P(ActDbTest, TheArcActionReplacesTheMiddlePointAndATypedRadiusRedrawsIt)
{
    // 500 pixels of 0.1 foot: a radius of 50 feet.
    CSbvDoxTko* tko = StartTko({{1000, 500}, {800, 900}, {500, 1000}});
    const std::string before = Text(*tko);
    auto circle = std::make_unique<CSbvDoxActTkoCircle>(ed.get());
    QString message;
    // Prepare reports whether an arc is possible, and is called before the action goes to the
    // editor.
    ASSERT_TRUE(circle->Prepare(message)) << qPrintable(message);
    Push(std::move(circle));
    EXPECT_EQ(tko->GetPtCount(), 9);
    CSbvMeasEdit* radius = ed->GetTopAction()->GetMeasEdit();
    ASSERT_TRUE(radius);
    EXPECT_EQ(radius->GetLabel(), QLatin1String("Arc Radius:"));
    EXPECT_EQ(radius->GetText(), QLatin1String("50.000"));

    // Below half the chord (35.36 feet) is refused.
    EXPECT_FALSE(radius->SetText(QStringLiteral("30"), message));
    EXPECT_EQ(message, QLatin1String("Radius is too small"));
    // 100 feet are 1000 pixels. With the end points kept, the arc's angle falls from 90 to about
    // 41 degrees.
    ASSERT_TRUE(radius->SetText(QStringLiteral("100"), message));
    ed->ApplyMeasEdit();
    EXPECT_EQ(ed->GetUndoCount(), 2);
    POINT first{}, last{};
    tko->GetPoint(0, first);
    tko->GetLastPt(&last);
    EXPECT_EQ(first, (POINT{1000, 500}));
    EXPECT_EQ(last, (POINT{500, 1000}));
    // A flatter arc: fewer points.
    EXPECT_LT(tko->GetPtCount(), 9);
    EXPECT_EQ(ed->GetTopAction()->GetMeasEdit()->GetText(), QLatin1String("100.000"));
    // The first Undo returns to the 50 foot arc, the second to the three points drawn, with the
    // middle one back.
    ed->Undo();
    EXPECT_EQ(tko->GetPtCount(), 9);
    ed->Undo();
    EXPECT_EQ(Text(*tko), before);

    // Three points on a line give no arc.
    ed->Reset(false, 0);
    StartTko({{0, 0}, {50, 0}, {100, 0}});
    CSbvDoxActTkoCircle flat(ed.get());
    EXPECT_FALSE(flat.Prepare(message));
    EXPECT_EQ(message, QLatin1String("No arc can be accurately drawn through the last 3 points"));
}
