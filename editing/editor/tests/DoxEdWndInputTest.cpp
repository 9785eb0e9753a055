// The editor inside the main drawing window with the window's tool stack, driven by real mouse
// and key events: a measurement clicked on the sheet is stored in the project database with
// its area under the page scale, and the rubber band and selections follow the mouse.
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "drawing/hints/DlgHintTools.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"
#include "editing/editor/tests/EdWndFixture.h"
#include "editing/snap/SnapDraw.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Adds a second stored drawing to the window fixture, for measurements that run over two pages.
// ContinueOnSecond leaves the window on the second drawing with both pages stored and their IDs in
// the members.
class DoxEdWndTest : public EdWndTest {
protected:
    // An area on the first drawing continued on the second drawing, both pages stored.
    void ContinueOnSecond()
    {
        // The second drawing needs a document row of its own in the same project, since its page
        // is stored under the ID 5.2.
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.2")},
                                                    {"ProjID", QStringLiteral("5")},
                                                    {"DocDesc", QStringLiteral("First floor")},
                                                    {"DocFile", QStringLiteral("/plans/first.pdf")}}),
                  0);
        // Loading an image starts a drawing afresh, so the IDs and the page scale are set after it
        // and not before.
        ASSERT_EQ(second.LoadImage(wndtest::InkTiff(QStringLiteral("first.tif"), 2000, 1600, {{}}), 0), 1);
        second.SetID(QStringLiteral("5.2"));
        second.SetProjID(QStringLiteral("5"));
        second.SetPageScale(FortyFeetPerInch(), 0);
        // Records requests to open another drawing instead of carrying them out. The tests switch
        // drawings themselves and can then check that the editor did not ask for it.
        GetDwgWndHooks().goToDwg = [this](const QString& dwgId, const QString&, const QString& doxId, int) {
            wentTo.push_back(dwgId + QLatin1Char('|') + doxId);
            return 1;
        };

        DrawArea({{50, 50}, {250, 50}, {250, 200}, {50, 200}});
        // Continuing on another drawing stores the first page by itself: the drawing has its
        // measurement with an ID afterwards although the storing command was not given.
        ASSERT_TRUE(adapter->UpdateCmd(32857).enabled);
        wnd->GetDoxEd()->OnCmd(32857);
        QApplication::processEvents();
        ASSERT_EQ(dwg.GetDoxs().size(), 1u);
        rootId = dwg.GetDoxs().front()->GetOwnID();
        ASSERT_FALSE(rootId.isEmpty());
        EXPECT_TRUE(ed->GetPendingMPM());
        EXPECT_FALSE(ed->GetEditDox());
        // While the page waits for its continuation most commands are off and clicks select nothing.
        EXPECT_FALSE(adapter->UpdateCmd(32830).enabled);
        // (150, 51) is one pixel below the top edge, a place where a click selects the measurement
        // at other times.
        Click({150, 51});
        EXPECT_FALSE(ed->GetEditDox());

        wnd->SetDwg(&second);
        const QSize client = wnd->viewport()->size();
        // The view is set explicitly so that the clicks below fall on known places of the second
        // drawing.
        wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
        ASSERT_TRUE(adapter->UpdateCmd(32874).enabled);
        // While a continuation waits, the command for a new measurement starts the next page of
        // the group instead of a separate measurement. This ends the waiting.
        wnd->GetDoxEd()->OnCmd(32874);
        CSbvDoxTko* page = ed->GetEditTko();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->IsMultiPage());
        EXPECT_FALSE(ed->GetPendingMPM());
        for (const QPoint& p : std::vector<QPoint>{{100, 100}, {200, 100}, {200, 150}})
            Click(p);
        wnd->GetDoxEd()->OnCmd(32811);
        QApplication::processEvents();
        ASSERT_EQ(second.GetDoxs().size(), 1u);
        pageId = second.GetDoxs().front()->GetOwnID();
        ASSERT_FALSE(pageId.isEmpty());
        // The second page is a row of its own, tied to the first through the group and not by
        // sharing its ID.
        EXPECT_NE(pageId, rootId);
    }

    // The window belongs to the base class and outlives this member, so tests that put the drawing
    // into the window take it out with SetDwg(nullptr) before they end.
    CSorbelDwg second;
    QString rootId;
    QString pageId;
    std::vector<QString> wentTo;
};

}  // namespace

TEST_P(DoxEdWndTest, FourClicksOfAnAreaMeasurementAreStoredWithTheAreaUnderThePageScale)
{
    ASSERT_TRUE(Tool());
    EXPECT_EQ(Tool()->GetEditor(), adapter);
    // The corners are sheet pixels, as the mouse gives them; Dwg converts them to the drawing
    // coordinates in which the points are kept.
    const std::vector<QPoint> corners{{50, 50}, {250, 50}, {250, 200}, {50, 200}};
    DrawArea(corners);
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    ASSERT_EQ(tko->GetPtCount(), 4);
    for (int i = 0; i < 4; ++i) {
        POINT p{};
        ASSERT_TRUE(tko->GetPoint(i, p));
        EXPECT_EQ(p.x, Dwg(corners[size_t(i)]).x) << i;
        EXPECT_EQ(p.y, Dwg(corners[size_t(i)]).y) << i;
    }
    // The first click switched to adding points.
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAddPts);

    RMsgBoxRecorder boxes;
    wnd->GetDoxEd()->OnCmd(32811);
    // The recorder catches whatever message storing would show; for a valid area under a page
    // scale there must be none.
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    const QString id = dwg.GetDoxs().front()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());

    // The row is read back from the database, so the checks below are on what was written and not
    // on the editor's copy.
    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(id, 0, 3);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->IsTko());
    auto* stored = static_cast<CSbvDoxTko*>(row.get());
    EXPECT_EQ(stored->GetPtCount(), 4);
    const POINT a = Dwg(corners[0]);
    const POINT c = Dwg(corners[2]);
    // 200 by 150 sheet pixels of 0.4 foot: 80 by 60 feet.
    EXPECT_EQ(c.x - a.x, 200);
    EXPECT_EQ(c.y - a.y, 150);
    // The factors are compared by size, whatever their sign.
    EXPECT_NEAR(std::fabs(stored->GetXPerPix()), 0.4, 1e-5);
    EXPECT_NEAR(std::fabs(stored->GetYPerPix()), 0.4, 1e-5);
    // The first comparison uses the stored factors themselves and can be tight. The second is
    // against the round figure, 80 x 60 = 4800 square feet, and has to leave room for the factors
    // being slightly off 0.4.
    EXPECT_NEAR(std::fabs(stored->GetOwnArea()), 200.0 * 150.0 * stored->GetXPerPix() * stored->GetYPerPix(), 1e-6);
    EXPECT_NEAR(std::fabs(stored->GetOwnArea()), 4800.0, 0.05);
}

TEST_P(DoxEdWndTest, BackspaceTakesBackTheLastPointAndTheRubberBandFollowsTheMouse)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}});
    ASSERT_EQ(ed->GetEditTko()->GetPtCount(), 3);
    // The key goes to the window and not to the editor, so its way through the window is tested as
    // well.
    QTest::keyClick(wnd.get(), Qt::Key_Backspace);
    QApplication::processEvents();
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 2);
    // Three clicks made three undo steps. Backspace removes the last of them and does not add one
    // of its own.
    EXPECT_EQ(ed->GetUndoCount(), 2);

    // The band starts at the last point left and ends under the mouse.
    ASSERT_TRUE(Tool());
    POINT anchor{};
    ASSERT_TRUE(Tool()->GetAnchor(anchor));
    EXPECT_EQ(anchor.x, Dwg({250, 50}).x);
    EXPECT_EQ(anchor.y, Dwg({250, 50}).y);
    Move({300, 260});
    // The current point is in the pixels of the mouse and is compared without Dwg, while the
    // anchor above is in drawing coordinates.
    EXPECT_EQ(Tool()->GetCurPt().x, 300);
    EXPECT_EQ(Tool()->GetCurPt().y, 260);
    ASSERT_TRUE(Tool()->GetDrawer());
    EXPECT_TRUE(Tool()->IsFeedbackShown());
    Move({320, 100});
    EXPECT_EQ(Tool()->GetCurPt().x, 320);
    EXPECT_EQ(Tool()->GetCurPt().y, 100);
}

TEST_P(DoxEdWndTest, AClickOnAMeasurementSelectsItAndAClickBesideItSelectsNothing)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}, {50, 200}});
    wnd->GetDoxEd()->OnCmd(32811);
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    CSbvDox* stored = dwg.GetDoxs().front().get();
    // The stored measurement stays selected after the command; a click beside it lets it go.
    EXPECT_EQ(ed->GetSourceDox(), stored);
    Click({450, 350});
    ASSERT_FALSE(ed->GetEditDox());

    // One pixel below the top edge is near enough to hit the line.
    Click({150, 51});
    ASSERT_TRUE(ed->GetEditDox());
    // The source is the very object in the drawing, so pointers are compared. The working doxel is
    // matched by its ID.
    EXPECT_EQ(ed->GetSourceDox(), stored);
    EXPECT_EQ(ed->GetEditDox()->GetOwnID(), stored->GetOwnID());

    Click({450, 350});
    EXPECT_FALSE(ed->GetEditDox());
    // Letting go of the measurement also returns the editor to the selecting tool.
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolSelect);
}

TEST_P(DoxEdWndTest, TheMultipleSelectionRectangleSelectsTheMeasurementsWhollyInside)
{
    DrawArea({{50, 50}, {150, 50}, {150, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    DrawArea({{200, 50}, {300, 50}, {300, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    DrawArea({{350, 50}, {450, 50}, {450, 300}});
    wnd->GetDoxEd()->OnCmd(32811);
    ASSERT_EQ(dwg.GetDoxs().size(), 3u);

    wnd->GetDoxEd()->OnCmd(32830);
    ASSERT_EQ(ed->GetTool(), CSbvDoxEd::ToolMultSel);
    // The press beside every doxel starts the rectangle; the third lies partly outside it.
    Press({30, 30});
    // The rectangle reaches from (30, 30) to (320, 200). The first two measurements span x 50 to
    // 150 and 200 to 300, down to y 150, and fit inside. The third starts at x 350 and is left
    // out.
    Drag({{30, 30}, {200, 160}, {320, 200}});
    const CSbvDoxPtrList& selected = dwg.GetSelection();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_TRUE(dwg.FindSelectedById(dwg.GetDoxs()[0]->GetOwnID()));
    EXPECT_TRUE(dwg.FindSelectedById(dwg.GetDoxs()[1]->GetOwnID()));
    EXPECT_FALSE(dwg.FindSelectedById(dwg.GetDoxs()[2]->GetOwnID()));
    // The two doxels were selected by one rectangle, which makes one undo step and not two.
    EXPECT_EQ(ed->GetUndoCount(), 1);

    // A click on a selected doxel takes it out again.
    Click({100, 50});
    // (100, 50) is the middle of the first measurement's top edge. The click removes that one and
    // leaves the second selected.
    EXPECT_EQ(dwg.GetSelection().size(), 1u);
    EXPECT_FALSE(dwg.FindSelectedById(dwg.GetDoxs()[0]->GetOwnID()));
}

TEST_P(DoxEdWndTest, TheSecondClickOfATwoPointRectangleMakesTheRectangleAndAThirdStartsAGroup)
{
    wnd->GetDoxEd()->OnCmd(32874);
    // Changes how the new measurement takes its points, so it has to follow the command that
    // starts the measurement.
    wnd->GetDoxEd()->OnCmd(32828);
    ASSERT_EQ(ed->GetTkoSubMode(), CSbvDoxEd::Tool2PtRects);
    EXPECT_EQ(ed->GetRubberShape(), 1);
    Click({60, 70});
    // In this mode the first click leaves the tool as it is, where a plain area would switch to
    // adding points.
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::Tool2PtRects);
    // From the one corner the band is a rectangle.
    ASSERT_TRUE(Tool() && Tool()->GetDrawer());
    EXPECT_TRUE(dynamic_cast<const CSbvSnapDrawPtsRect*>(Tool()->GetDrawer()));
    Click({260, 170});
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    ASSERT_EQ(tko->GetItemCount(), 1);
    ASSERT_EQ(tko->GetPtCount(), 4);
    // Starts inside out, so the first point sets all four sides. Working with the box makes the
    // check independent of the corner from which the rectangle's points are listed.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < 4; ++i) {
        POINT p{};
        tko->GetPoint(i, p);
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    }
    EXPECT_EQ(box.left, Dwg({60, 70}).x);
    EXPECT_EQ(box.top, Dwg({60, 70}).y);
    EXPECT_EQ(box.right, Dwg({260, 170}).x);
    EXPECT_EQ(box.bottom, Dwg({260, 170}).y);
    // 200 by 100 pixels at 0.4 foot are 80 by 40 feet, 3200 square feet.
    EXPECT_NEAR(std::fabs(tko->GetOwnArea()), 200.0 * 100.0 * 0.4 * 0.4, 0.05);

    Click({300, 220});
    // The finished rectangle stays a group of four points; the third click is the first corner of
    // a second group, which makes five points in two groups.
    EXPECT_EQ(tko->GetItemCount(), 2);
    EXPECT_EQ(tko->GetLastItemPtCount(), 1);
    EXPECT_EQ(tko->GetPtCount(), 5);
}

TEST_P(DoxEdWndTest, AMeasurementContinuedOnASecondDrawingStoresBothPagesWithOneRoot)
{
    ContinueOnSecond();
    // A failed ASSERT in the helper leaves just the helper, so the test has to stop itself before
    // it uses IDs that were not set.
    if (HasFatalFailure())
        return;

    std::unique_ptr<CSbvDox> rootRow = m_mgr->LoadDox(rootId, 0, 3);
    std::unique_ptr<CSbvDox> pageRow = m_mgr->LoadDox(pageId, 0, 3);
    ASSERT_TRUE(rootRow && rootRow->IsTko());
    ASSERT_TRUE(pageRow && pageRow->IsTko());
    // Both rows, read separately, must know the whole group of two, so that the measurement can be
    // found from whichever page is opened.
    const CSbvMPTko* rootGroup = static_cast<CSbvDoxTko&>(*rootRow).FindMPTko();
    const CSbvMPTko* pageGroup = static_cast<CSbvDoxTko&>(*pageRow).FindMPTko();
    ASSERT_TRUE(rootGroup);
    ASSERT_TRUE(pageGroup);
    ASSERT_EQ(rootGroup->GetMemberCount(), 2);
    ASSERT_EQ(pageGroup->GetMemberCount(), 2);
    // The members stand in the order of measuring: first the root, then its continuation, which
    // also names the drawing it lies on.
    EXPECT_EQ(rootGroup->GetMember(0).DoxID, rootId);
    EXPECT_EQ(rootGroup->GetMember(1).DoxID, pageId);
    EXPECT_EQ(rootGroup->GetMember(1).DwgID, QStringLiteral("5.2"));
    EXPECT_EQ(pageGroup->GetRootID(), rootId);
    // For a page that continues another, GetID gives the root's ID, while GetOwnID gives that of
    // its own row.
    EXPECT_EQ(pageRow->GetID(), rootId);
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*pageRow).GetPtCount(), 3);
    EXPECT_TRUE(wentTo.empty());
    wnd->SetDwg(nullptr);
}

TEST_P(DoxEdWndTest, UndoOfTheContinuationDropsTheNewPageAndGoesBackToTheMeasurement)
{
    // Hides the fixture's member of the same name. The hook below fills this local list, which the
    // test then expects to stay empty.
    std::vector<QString> wentTo;
    GetDwgWndHooks().goToDwg = [&](const QString& dwgId, const QString&, const QString& doxId, int) {
        wentTo.push_back(dwgId + QLatin1Char('|') + doxId);
        return 1;
    };
    DrawArea({{50, 50}, {250, 50}, {250, 200}});
    wnd->GetDoxEd()->OnCmd(32857);
    QApplication::processEvents();
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    const QString rootId = dwg.GetDoxs().front()->GetOwnID();
    // The window stays on the same drawing, so the new page is started beside the measurement it
    // continues.
    wnd->GetDoxEd()->OnCmd(32874);
    ASSERT_TRUE(ed->GetEditTko() && ed->GetEditTko()->IsMultiPage());
    Click({300, 300});
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 1);

    // The point goes first; the continuation is then waiting again, and its undo goes back.
    wnd->GetDoxEd()->OnCmd(32801);
    QApplication::processEvents();
    EXPECT_TRUE(ed->GetPendingMPM());
    EXPECT_FALSE(ed->GetEditDox());
    wnd->GetDoxEd()->OnCmd(32801);
    QApplication::processEvents();
    EXPECT_FALSE(ed->GetPendingMPM());
    // The measurement lies on the drawing shown: it is selected there, no drawing opens.
    EXPECT_TRUE(wentTo.empty());
    ASSERT_TRUE(ed->GetEditDox());
    EXPECT_EQ(ed->GetEditDox()->GetOwnID(), rootId);
    // Back on the measurement, its own three points can still be taken back.
    EXPECT_EQ(ed->GetUndoCount(), 3);
    // The measurement itself was never part of a group.
    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(rootId, 0, 3);
    ASSERT_TRUE(row && row->IsTko());
    EXPECT_FALSE(static_cast<CSbvDoxTko&>(*row).IsMultiPage());
    // The first page is the one row in the table: the page that was begun had not been stored, so
    // nothing of it is left.
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QString()), 1);
}

TEST_P(DoxEdWndTest, TheMultiPageHintCancelsTheContinuationOrStartsTheNextPage)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}});
    wnd->GetDoxEd()->OnCmd(32857);
    QApplication::processEvents();
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    const QString rootId = dwg.GetDoxs().front()->GetOwnID();
    // The guarded pointer turns null when the dialog is destroyed, which lets the test watch for
    // its end without touching a dead object.
    QPointer<CDlgHintTool> hint = ed->GetMultiPageHint();
    ASSERT_TRUE(hint && hint->isVisible()) << "no hint while the continuation waits";
    EXPECT_EQ(hint->parentWidget(), wnd.get());

    // Cancel: the continuation is taken back and the window is on the measurement again.
    QTest::mouseClick(static_cast<CDlgHintMPTko*>(hint.data())->GetCancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(ed->GetPendingMPM());
    EXPECT_FALSE(ed->GetMultiPageHint());
    ASSERT_TRUE(ed->GetEditDox());
    EXPECT_EQ(ed->GetEditDox()->GetOwnID(), rootId);
    // The editor drops its pointer at once, but the dialog is destroyed a little later by the
    // event loop, so the test waits up to a second for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));

    // Measure, with the box cleared: the hint goes, the new measurement starts, and the next
    // page left shows no hint.
    wnd->GetDoxEd()->OnCmd(32857);
    QApplication::processEvents();
    hint = ed->GetMultiPageHint();
    ASSERT_TRUE(hint);
    QCheckBox* box = hint->GetShowBox();
    // Clicks near the left end, where the box itself is; the middle of a wide check box can lie
    // beyond its text, where a click does nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTest::mouseClick(static_cast<CDlgHintMPTko*>(hint.data())->GetMeasureButton(), Qt::LeftButton);
    EXPECT_FALSE(ed->GetMultiPageHint());
    // The button's command reaches the window through the event loop, so the tool changes after
    // the click has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ed->GetTool() == CSbvDoxEd::ToolNewTko; }, 1000))
        << "the hint's command did not reach the window";
    EXPECT_FALSE(CDlgHintMPTko::IsOn());
    // The cleared box is remembered: when this page is finished and the next one is waited for, no
    // hint comes up.
    ed->FinishMultiPagePage();
    EXPECT_FALSE(ed->GetMultiPageHint());
}

TEST_P(DoxEdWndTest, ThePolarHintComesWithPolarModeAndEndsIt)
{
    // Sets a known start, since the mode may be on or off from before.
    ed->SetPolar(false, false);
    ASSERT_FALSE(ed->GetPolarHint());
    // The polar command turns it on and the hint shows; its button turns polar mode off, which
    // closes the hint.
    wnd->GetDoxEd()->OnCmd(32896);
    QPointer<CDlgHintTool> hint = ed->GetPolarHint();
    ASSERT_TRUE(hint && hint->isVisible());
    QTest::mouseClick(static_cast<CDlgHintPolar*>(hint.data())->GetEndButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000)) << "the hint stayed";
    EXPECT_FALSE(ed->GetPolarHint());
    // Both values start opposite to what a forgotten assignment would need: the check begins as
    // true, so it is false below just when GetCmdState has cleared it.
    bool enable = false, check = true;
    ed->GetCmdState(32896, enable, check);
    EXPECT_FALSE(check) << "polar mode stayed on";

    // Only one hint at a time; on without asking for the hint shows none.
    wnd->GetDoxEd()->OnCmd(32896);
    hint = ed->GetPolarHint();
    ASSERT_TRUE(hint);
    ed->SetPolar(true, true);
    // Asking again while the hint is open keeps the same dialog and does not stack a second one.
    EXPECT_EQ(ed->GetPolarHint(), hint.data());
    ed->SetPolar(false, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));
    // The second argument asks for the hint. Without it polar mode comes on silently.
    ed->SetPolar(true, false);
    EXPECT_FALSE(ed->GetPolarHint());
    ed->SetPolar(false, false);
    // Its close box: polar mode stays on without the hint.
    wnd->GetDoxEd()->OnCmd(32896);
    hint = ed->GetPolarHint();
    ASSERT_TRUE(hint);
    hint->close();
    // Closing the hint and ending polar mode are two things: the close box does the first, the
    // hint's button does both.
    EXPECT_FALSE(ed->GetPolarHint());
    ed->GetCmdState(32896, enable, check);
    EXPECT_TRUE(check);
}

TEST_P(DoxEdWndTest, AJoinKeepsEveryRowWhenTheJoinedMeasurementCannotBeWritten)
{
    DrawArea({{50, 50}, {150, 50}, {150, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    DrawArea({{200, 50}, {300, 50}, {300, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    ASSERT_EQ(dwg.GetDoxs().size(), 2u);
    const QString first = dwg.GetDoxs()[0]->GetOwnID();
    const QString second = dwg.GetDoxs()[1]->GetOwnID();
    wnd->GetDoxEd()->OnCmd(32830);
    Click({100, 50});
    Click({250, 50});
    ASSERT_EQ(dwg.GetSelection().size(), 2u);

    // From here on the database rejects updates of this table, so the joined measurement cannot be
    // written.
    RefuseOps("Doxels", {"UPDATE"});
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(ed->JoinSelected(Dwg({100, 50})));
    // The user is told once, and the call reports the failure to its caller.
    EXPECT_EQ(boxes.Texts().size(), 1);
    // Both rows are still there with one group apiece. This needs the joined measurement to be
    // written before the other is deleted; the other way round, a failed write would lose the
    // second measurement's groups.
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QString()), 2);
    for (const QString& id : {first, second}) {
        std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(id, 0, 3);
        ASSERT_TRUE(row && row->IsTko()) << qPrintable(id);
        EXPECT_EQ(static_cast<CSbvDoxTko&>(*row).GetItemCount(), 1);
    }
    EXPECT_EQ(dwg.GetDoxs().size(), 2u);
}

TEST_P(DoxEdWndTest, AJoinWritesTheGroupsIntoTheNearestMeasurementAndDeletesTheOthers)
{
    DrawArea({{50, 50}, {150, 50}, {150, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    DrawArea({{200, 50}, {300, 50}, {300, 150}});
    wnd->GetDoxEd()->OnCmd(32811);
    // The IDs are copied before the join, which removes one of the two objects from the drawing.
    const QString first = dwg.GetDoxs()[0]->GetOwnID();
    const QString second = dwg.GetDoxs()[1]->GetOwnID();
    wnd->GetDoxEd()->OnCmd(32830);
    Click({100, 50});
    Click({250, 50});
    ASSERT_EQ(dwg.GetSelection().size(), 2u);

    // The point given decides which measurement is kept. (290, 140) is 10 pixels in each direction
    // from the corner (300, 150) of the second one and 140 pixels across from the first.
    ASSERT_TRUE(ed->JoinSelected(Dwg({290, 140})));
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QString()), 1);
    EXPECT_FALSE(m_mgr->LoadDox(first, 0, 3));
    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(second, 0, 3);
    ASSERT_TRUE(row && row->IsTko());
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*row).GetItemCount(), 2);
    // Two triangles in one row: two groups, 3 + 3 = 6 points.
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*row).GetPtCount(), 6);
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    EXPECT_EQ(ed->GetSourceDox(), dwg.GetDoxs().front().get());
    // A join cannot be taken back from the editor's stack, which is empty afterwards.
    EXPECT_EQ(ed->GetUndoCount(), 0);
}

TEST_P(DoxEdWndTest, InTwoPointLinesEachPairOfClicksIsALineOfItsOwn)
{
    wnd->GetDoxEd()->OnCmd(32876);
    wnd->GetDoxEd()->OnCmd(32827);
    for (const QPoint& p : std::vector<QPoint>{{50, 50}, {150, 50}, {50, 100}, {150, 100}, {50, 150}})
        Click(p);
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::Tool2PtLines);
    // Five clicks fill groups of 2, 2 and 1: the third and the fifth click start new lines, and
    // the last line still waits for its end.
    ASSERT_EQ(tko->GetItemCount(), 3);
    EXPECT_EQ(tko->GetItem(0).GetCount(), 2);
    EXPECT_EQ(tko->GetItem(1).GetCount(), 2);
    EXPECT_EQ(tko->GetItem(2).GetCount(), 1);
}

TEST_P(DoxEdWndTest, AShiftClickAddsAnUncountedPointAndAPlainClickACountedOne)
{
    wnd->GetDoxEd()->OnCmd(32874);
    Click({50, 50});
    // The key counts for this one click. The next point is counted again without a further step.
    Click({150, 50}, Qt::ShiftModifier);
    Click({150, 150});
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    ASSERT_EQ(tko->GetPtCount(), 3);
    EXPECT_FALSE(tko->GetPtUncounted(0));
    EXPECT_TRUE(tko->GetPtUncounted(1));
    EXPECT_FALSE(tko->GetPtUncounted(2));
}

TEST_P(DoxEdWndTest, AVertexDroppedOnItsNeighbourGoesAndAReleaseOnASegmentsEndInsertsNothing)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}, {50, 200}});
    wnd->GetDoxEd()->OnCmd(32811);
    // Selects the measurement again as a stored one before its points are edited.
    Click({150, 51});
    ASSERT_TRUE(ed->GetEditTko());
    ed->SetTool(CSbvDoxEd::ToolEditPts, 0);

    // The segment between the first two corners, grabbed in its middle and let go on its end.
    Press({150, 50});
    // (150, 50) is halfway between the corners 0 and 1, so the press takes hold of the segment: a
    // new point would go in at index 1.
    EXPECT_EQ(ed->GetGrabbedPt(), 1);
    EXPECT_EQ(ed->IsInserting(), 1);
    Drag({{150, 50}, {200, 50}, {249, 51}});
    // The release at (249, 51) is one pixel off the corner (250, 50). A point there would double
    // the corner, so the insertion is dropped without leaving an undo step.
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 4);
    EXPECT_EQ(ed->GetUndoCount(), 0);

    // The third corner dropped on the second: the corner goes, and the stored row follows.
    Press({250, 200});
    // An existing corner is grabbed this time, index 2, and nothing is to be inserted.
    EXPECT_EQ(ed->GetGrabbedPt(), 2);
    EXPECT_EQ(ed->IsInserting(), 0);
    Drag({{250, 200}, {250, 120}, {251, 52}});
    ASSERT_EQ(ed->GetEditTko()->GetPtCount(), 3);
    POINT p{};
    // With the third corner gone the former fourth, at (50, 200), moves up to index 2.
    ed->GetEditTko()->GetPoint(2, p);
    EXPECT_EQ(p.x, Dwg({50, 200}).x);
    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(ed->GetEditTko()->GetOwnID(), 0, 3);
    ASSERT_TRUE(row && row->IsTko());
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*row).GetPtCount(), 3);
}

TEST_P(DoxEdWndTest, SeveralSnappedPointsAcrossADetailScaleAreCountedBeforeTheValidOnesAreAdded)
{
    auto det = std::make_unique<CRScaleDet>();
    det->ID = QStringLiteral("D1");
    det->Desc = QStringLiteral("Stair detail");
    det->Page = 0;
    // The detail covers x from 400 to 600, so the x of a point decides below whether it lies in
    // it.
    det->Rect = {400, 0, 600, 600};
    det->Scale = FortyFeetPerInch();
    dwg.AddScaleDet(std::move(det));
    wnd->GetDoxEd()->OnCmd(32876);
    // The first point lies outside the detail, which ties the measurement to the page's scale.
    // Points inside the detail conflict with it from then on.
    Click({50, 50});
    ASSERT_EQ(ed->GetEditTko()->GetPtCount(), 1);

    // 420 and 450 lie in the detail, mixed in between valid points. They are counted over the
    // whole list first, so the user gets one question and not one for each point.
    const std::vector<POINT> five{{100, 60}, {420, 60}, {200, 60}, {450, 80}, {300, 60}};
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    ed->AddPoints(five);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0],
              QStringLiteral("2 of the 5 points have details scale conficts\n\nDo you want to add the 3 valid points"));
    // One point from before and the three valid ones make four. They keep their order, so the last
    // is the one at 300.
    ASSERT_EQ(ed->GetEditTko()->GetPtCount(), 4);
    POINT p{};
    ed->GetEditTko()->GetPoint(3, p);
    EXPECT_EQ(p.x, 300);

    // With no valid point left there is nothing to decide: the message just informs, and the
    // measurement keeps its four points.
    ed->AddPoints({{410, 60}, {420, 60}, {430, 60}, {440, 60}, {450, 60}});
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("All 5 of the 5 points have details scale conficts"));
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 4);
}

TEST_P(DoxEdWndTest, DeletingOnePageTakesItOutOfTheGroupAndACancelledQuestionKeepsIt)
{
    ContinueOnSecond();
    if (HasFatalFailure())
        return;
    int asked = 0;
    int answer = -1;
    // Stands in for the question on deleting one page of a measurement. It reads the answer by
    // reference, so the test can change it between two key presses: -1 cancels, 1 deletes the page
    // shown.
    GetDoxEdTrackerHooks().askDeleteMultiPage = [&](QWidget*) {
        ++asked;
        return answer;
    };
    // One pixel below the top edge of the second page's measurement, which runs from (100, 100) to
    // (200, 100).
    Click({150, 101});
    ASSERT_TRUE(ed->GetSourceDox());
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QString()), 2);
    EXPECT_EQ(second.GetDoxs().size(), 1u);

    answer = 1;
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QString()), 1);
    EXPECT_FALSE(m_mgr->LoadDox(pageId, 0, 3));
    EXPECT_TRUE(second.GetDoxs().empty());
    // The first page is a measurement of its own again, with its own points.
    std::unique_ptr<CSbvDox> rootRow = m_mgr->LoadDox(rootId, 0, 3);
    ASSERT_TRUE(rootRow && rootRow->IsTko());
    // A group with one page left is no group: the first row must have lost its link as well, or it
    // would point to a page that is gone.
    EXPECT_FALSE(static_cast<CSbvDoxTko&>(*rootRow).IsMultiPage());
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*rootRow).GetPtCount(), 4);
    wnd->SetDwg(nullptr);
}

TEST_P(DoxEdWndTest, EachToolShowsItsCursorOfTheSkin)
{
    struct Case {
        int tool;
        int subMode;
        int slot;
    };
    // The sub mode changes the cursor while a new measurement is started: the same tool has slot 1
    // for single points, 5 for two-point lines and 6 for two-point rectangles. The other rows are
    // tried with the plain sub mode.
    for (const Case c : {Case{CSbvDoxEd::ToolSelect, CSbvDoxEd::ToolAddPts, 0},
                         Case{CSbvDoxEd::ToolMultSel, CSbvDoxEd::ToolAddPts, 7},
                         Case{CSbvDoxEd::ToolNewTko, CSbvDoxEd::ToolAddPts, 1},
                         Case{CSbvDoxEd::ToolNewTko, CSbvDoxEd::Tool2PtLines, 5},
                         Case{CSbvDoxEd::ToolNewTko, CSbvDoxEd::Tool2PtRects, 6},
                         Case{CSbvDoxEd::ToolMove, CSbvDoxEd::ToolAddPts, 16},
                         Case{CSbvDoxEd::ToolAddPts, CSbvDoxEd::ToolAddPts, 2},
                         Case{CSbvDoxEd::ToolEditPts, CSbvDoxEd::ToolAddPts, 3},
                         Case{CSbvDoxEd::ToolDisconnect, CSbvDoxEd::ToolAddPts, 4},
                         Case{CSbvDoxEd::Tool1PtLines, CSbvDoxEd::ToolAddPts, 35},
                         Case{CSbvDoxEd::ToolAnoDim, CSbvDoxEd::ToolAddPts, 29},
                         Case{23, CSbvDoxEd::ToolAddPts, 36}}) {
        ed->SetTool(c.tool, 0);
        ed->SetTkoSubMode(c.subMode);
        EXPECT_EQ(ed->SetCursorForTool(), c.slot) << c.tool << " " << c.subMode;
    }
}

// The instantiation also covers the tests written below it, since the parameters are applied when
// the tests are run.
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

TEST_P(DoxEdWndTest, TheBandOfAnAreaClosesBackToItsFirstPointAndThatOfALengthDoesNot)
{
    DrawArea({{50, 50}, {250, 50}});
    ASSERT_TRUE(Tool());
    const auto* band = dynamic_cast<const CSbvSnapDrawPts*>(Tool()->GetDrawer());
    ASSERT_TRUE(band);
    // The mouse is joined to two fixed points, because an area closes from its last point back to
    // the first.
    EXPECT_EQ(band->GetCount(), 2) << "the last point and the first";
    RMsgBoxRecorder boxes;
    // Cancelling with two points placed raises a question, which the recorder takes so that no box
    // opens in the test.
    wnd->GetDoxEd()->OnCmd(32802);
    wnd->GetDoxEd()->OnCmd(32876);
    ASSERT_TRUE(ed->GetEditTko());
    Click({50, 50});
    Click({250, 50});
    band = dynamic_cast<const CSbvSnapDrawPts*>(Tool()->GetDrawer());
    ASSERT_TRUE(band);
    // A length is open: the band runs from the last point to the mouse and has one fixed point.
    EXPECT_EQ(band->GetCount(), 1);
}

TEST_P(DoxEdWndTest, CancelAsksBeforeANewMeasurementLosesItsPointsAndNotWhenItHasNone)
{
    RMsgBoxRecorder boxes;
    wnd->GetDoxEd()->OnCmd(32876);
    ASSERT_TRUE(ed->GetEditTko());
    wnd->GetDoxEd()->OnCmd(32802);
    // A measurement without points holds nothing to lose, so it is dropped without asking.
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_FALSE(ed->GetEditTko());

    DrawArea({{50, 50}, {250, 50}});
    // No keeps the measurement as it was, with both points. The same command answered with Yes
    // then drops it, and nothing is left on the drawing.
    boxes.QueueAnswer(IDNO);
    wnd->GetDoxEd()->OnCmd(32802);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Discard the 2 point(s) of this new measurement?")});
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 2);
    boxes.QueueAnswer(IDYES);
    wnd->GetDoxEd()->OnCmd(32802);
    EXPECT_FALSE(ed->GetEditTko());
    EXPECT_TRUE(dwg.GetDoxs().empty());
}
