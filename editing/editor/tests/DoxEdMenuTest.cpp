// The drawing window's right-click menu as the editor builds it on a stored drawing: what a
// click selects, the rows offered for a measurement, a point, point groups and a selection,
// and the rows the menu runs itself (points, groups, flips, generated dimensions, the list of
// doxels under the click, quantities to the clipboard, the merge).
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "drawing/dialogs/DlgAngle.h"
#include "drawing/display/DwgCmpOvl.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "editing/actions/ActDimGen.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The test window's view starts 1000 pixels right of and 500 below the screen's corner, at a
// zoom of 1.
POINT Screen(POINT dwg) { return {dwg.x + 1000, dwg.y + 500}; }

// Takes the middle of the bounding rectangle with integer division, which drops a half: the edges
// 0 and 41 give 20. Callers that compare two centres must therefore allow a difference of one
// unit.
POINT CentreOf(const CSbvDox& dox)
{
    const RECT r = dox.GetBoundRect(nullptr, 0);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Compares whole row texts, with the submenu name before ">" and a trailing "[x]" included. A
// checked row is thus not found by its plain text, which the tests use to tell the two states
// apart.
bool Has(const std::vector<QString>& rows, const QString& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Drives the editor's menu without showing one: RightClick sets the row the host is to choose,
// lets the editor build and run the menu, and hands back the rows the host was offered. StoreTko
// supplies the stored measurement the click lands on.
class DoxEdMenuTest : public DoxEdAnoTest {
protected:
    // A stored area measurement of one group per list, taken off the editor again.
    QString StoreTko(const std::vector<std::vector<POINT>>& groups)
    {
        // Opens a new measurement, which must exist before AddPoint or NewItem has something to
        // work on.
        ed->OnCmd(32874, -1, false);
        for (size_t g = 0; g < groups.size(); ++g) {
            // The first list fills the group a new measurement starts with, so NewItem is called
            // just between lists. Calling it before the first one as well would shift the group
            // numbers that the menu texts show.
            if (g > 0)
                ed->GetEditTko()->NewItem();
            for (POINT p : groups[g])
                AddPoint(p);
        }
        ed->OnCmd(32811, -1, false);
        // The ID has to be read after the storing command, which gives the measurement its row,
        // and before Reset, which takes it off the editor. With no working measurement the result
        // is an empty string, and the caller's check on the ID fails instead of a null pointer
        // being used.
        const QString id = ed->GetEditTko() ? ed->GetEditTko()->GetOwnID() : QString();
        ed->Reset(false, CSbvDoxEd::ToolSelect);
        return id;
    }
    // Right click at the drawing point, choosing the row (none: nothing).
    std::vector<QString> RightClick(POINT at, const QString& pick = {})
    {
        // Clearing first makes the result belong to this click: a click that opens no menu gives
        // an empty list and not the rows of the click before.
        host.MenuRows.clear();
        host.MenuPick = pick;
        // The editor expects screen coordinates here, while the tests think in drawing points, so
        // the point is shifted by the window's origin on the way.
        ed->OnContextMenu(Screen(at));
        return host.MenuRows;
    }
};

}  // namespace

TEST_P(DoxEdMenuTest, ARightClickBesideEverythingSelectsNothingAndOpensNoMenu)
{
    // The triangle spans 40 by 30 units from the origin, so (300, 300) is far from its points and
    // lines.
    StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    RightClick({300, 300});
    // MenuAt records where a menu was opened. Its being empty says that no menu came up at all,
    // which an empty row list alone could not tell from a menu without rows.
    EXPECT_TRUE(host.MenuAt.empty());
    EXPECT_FALSE(ed->GetEditDox());
}

TEST_P(DoxEdMenuTest, ARightClickOnAMeasurementSelectsItAndOffersItsRows)
{
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    const std::vector<QString> rows = RightClick({40, 0});
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetOwnID(), id);
    ASSERT_EQ(host.MenuAt.size(), 1u);
    // The menu opens at the click's screen position: drawing x 40 plus the window's 1000 gives
    // 1040.
    EXPECT_EQ(host.MenuAt.front().x, 1040);
    std::vector<QString> expected{QStringLiteral("Create Arc"), QStringLiteral("Crawl the line to the last point"),
                                  QStringLiteral("Crawl the line to the last point and back")};
    // The quantity rows are built from the measurement's own selectors, so the expectation follows
    // the model when quantities are added. A quantity without a value gets no row. The formatted
    // value stands after a tab, as the second column of the row.
    CSbvTkoQtyArray qtys;
    ed->GetEditTko()->GetQtySelectors(qtys);
    for (const auto& qty : qtys)
        if (qty->HasValue(*ed->GetEditTko()))
            expected.push_back(QStringLiteral("Copy Measurement>Copy %1\t%2")
                                   .arg(qty->GetLabel(), qty->Format(ed->GetEditTko())));
    // Rows number points and segments from 1. The click at (40, 0) hits the point with index 1,
    // hence "Point 2", and the dimension rows name segment 1, which runs from (0, 0) to that
    // point. The two lists are compared whole, so a changed order fails the test as much as a
    // missing row.
    for (const char* row : {"Edit Description...", "Edit Trace...", "Delete Measurement", "Delete Point 2",
                            "Point 2 Uncounted", "Draw leader to point 2", "Show in Measurement List",
                            "Display Angle and Pitch...",
                            "Continue Measurement on Another Drawing",
                            "Create an Issue...",
                            "Select From List...", "Flip/Rotate Measurements>Flip Horzontally",
                            "Flip/Rotate Measurements>Flip Vertically", "Flip/Rotate Measurements>Rotate 90 Degrees",
                            "Flip/Rotate Measurements>Rotate 180 Degrees",
                            "Flip/Rotate Measurements>Rotate 270 Degrees",
                            "Flip/Rotate Measurements>Reverse Point Order",
                            "Generate Dimension Annotations>Horizontal", "Generate Dimension Annotations>Vertical",
                            "Generate Dimension Annotations>Horizontal and Vertical",
                            "Generate Dimension Annotations>Parallel to Segment 1",
                            "Generate Dimension Annotations>Parallel and Perpendicular to Segment 1"})
        expected.push_back(QString::fromLatin1(row));
    // With no selectors the loop above would add nothing, and the comparison would pass without
    // covering the quantity rows.
    EXPECT_GE(qtys.size(), 2u);
    EXPECT_EQ(rows, expected);
}

TEST_P(DoxEdMenuTest, TheUncountedRowShowsThePointsStateAndTogglesIt)
{
    // The third corner has the number 3 in the menu and the index 2 in GetPtUncounted. LoadRow
    // reads the measurement back from the database after each choice, so the test also shows that
    // the toggle is stored at once and not just kept in the editor.
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    RightClick({40, 30}, QStringLiteral("Point 3 Uncounted"));
    auto row = LoadRow(id);
    EXPECT_TRUE(static_cast<const CSbvDoxTko&>(*row).GetPtUncounted(2));
    EXPECT_TRUE(Has(RightClick({40, 30}), QStringLiteral("Point 3 Uncounted [x]")));
    // The choice is given without "[x]" although the row now carries the mark: the same text turns
    // the state on and off.
    RightClick({40, 30}, QStringLiteral("Point 3 Uncounted"));
    EXPECT_FALSE(static_cast<const CSbvDoxTko&>(*LoadRow(id)).GetPtUncounted(2));

    // Delete Point takes the point out of the row; Undo from the same menu puts it back.
    RightClick({40, 30}, QStringLiteral("Delete Point 3"));
    EXPECT_EQ(DoxPoints(*LoadRow(id)), (std::vector<POINT>{{0, 0}, {40, 0}}));
    // The deleted corner at (40, 30) can no longer be clicked, so the menu is opened on a corner
    // that is left. The comparison after it also checks that the point returns at its old place in
    // the order.
    RightClick({40, 0}, QStringLiteral("Undo the Last Operation"));
    EXPECT_EQ(DoxPoints(*LoadRow(id)), (std::vector<POINT>{{0, 0}, {40, 0}, {40, 30}}));
}

TEST_P(DoxEdMenuTest, TheAngleRowShowsTheSegmentsMeetingAtTheClickedPoint)
{
    StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    QStringList shown;
    // Has to be set up before the click: the dialog is modal and runs inside RightClick, which
    // does not return until the dialog is closed. The handler reads the three entries and then
    // rejects the dialog, so the test can go on.
    vrnotest::WhenModalShows([&shown](QWidget* dlg) {
        auto* angles = qobject_cast<CDlgAngle*>(dlg);
        ASSERT_NE(angles, nullptr) << dlg->metaObject()->className();
        for (int i = 0; i < 3; ++i)
            shown << angles->GetEntry(i).display;
        angles->reject();
    });
    RightClick({40, 0}, QStringLiteral("Display Angle and Pitch..."));
    // The values follow from the corner (40, 0): to (40, 30) the run is 0 and the rise 30, which
    // gives 90 degrees and no pitch; to (0, 0) the rise is 0, which gives 0 degrees and a pitch of
    // 0 in 12.
    const QString deg(QChar(0x00B0));
    // Down to the third point, back to the first, and the right angle between them.
    EXPECT_EQ(shown, (QStringList{"90.00" + deg, "0.00" + deg + "  0.00/12.00", "90.00" + deg}));
    // Beside every point the row is not offered.
    EXPECT_FALSE(Has(RightClick({20, 0}), QStringLiteral("Display Angle and Pitch...")));
}

TEST_P(DoxEdMenuTest, AdvancedEditingOffersTheRowsThatApplyToTheClickedGroup)
{
    // The groups have 4, 2 and 3 points. Points are numbered through the whole measurement, so the
    // groups hold points 1-4, 5-6 and 7-9.
    const std::vector<std::vector<POINT>> groups{
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{200, 0}, {300, 0}}, {{400, 0}, {500, 0}, {500, 50}}};
    const QString id = StoreTko(groups);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));
    // One clicked point with the four texts expected for it. The number is the point's index from
    // 0 over all groups, with -1 for no point; a null text means that the row must not be offered.
    struct Case {
        int number;
        const char* cutout;
        const char* remove;
        const char* split;
        const char* splitToEnd;
    };
    // Index 4 is the first point of group 2 and index 8 the last of group 3, so both ends of a
    // group are tried. The group of two points gets no cutout. Splitting to the end is offered for
    // the middle group alone: from group 1 it would take the whole measurement, and from group 3
    // it would be the same as the plain split.
    const Case cases[] = {
        {0, "Create cutout measurement from group 1 (points 1-4)", "Delete all points in group 1 (points 1-4)",
         "Split off group 1 (points 1-4) into a new measurement", nullptr},
        {4, nullptr, "Delete all points in group 2 (points 5-6)", "Split off group 2 (points 5-6) into a new measurement",
         "Split off all points in groups 2-3 (points 5-9) into a new measurement"},
        {8, "Create cutout measurement from group 3 (points 7-9)", "Delete all points in group 3 (points 7-9)",
         "Split off group 3 (points 7-9) into a new measurement", nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr},
    };
    // The text is taken by reference, so it is read inside the check, after the call in the first
    // argument has filled it, whatever order the arguments are evaluated in. A text is compared
    // just when one was made and one was expected, since after a refusal it may still hold the
    // words of the call before.
    auto check = [](bool made, const QString& text, const char* expected) {
        EXPECT_EQ(made, expected != nullptr);
        if (made && expected) {
            EXPECT_EQ(text, QLatin1String(expected));
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QString text;
        check(ed->MakeCutoutText(c.number, text), text, c.cutout);
        check(ed->MakeGroupDeleteText(c.number, text), text, c.remove);
        check(ed->MakeSplitText(c.number, false, text), text, c.split);
        check(ed->MakeSplitText(c.number, true, text), text, c.splitToEnd);
    }
    // Off the project database only the group delete remains.
    dwg.SetID(QString());
    QString text;
    // Point 0 had a cutout and point 4 a split to the end a moment ago, so the missing drawing ID
    // is the one thing that can make them fail now.
    EXPECT_FALSE(ed->MakeCutoutText(0, text));
    EXPECT_FALSE(ed->MakeSplitText(4, true, text));
    EXPECT_TRUE(ed->MakeGroupDeleteText(0, text));
    // The drawing needs its ID back before the click below, which works on the stored measurement.
    dwg.SetID(QStringLiteral("5.1"));

    // The row runs: the group goes from the stored measurement.
    RightClick({300, 0}, QStringLiteral("Advanced Editing>Delete all points in group 2 (points 5-6)"));
    // (300, 0) is point 6, the second point of group 2. Of the three groups the first and the last
    // are left in the row.
    ASSERT_EQ(static_cast<const CSbvDoxTko&>(*LoadRow(id)).GetItemCount(), 2);
}

TEST_P(DoxEdMenuTest, FlipAndRotateOfASelectionTurnAboutTheSelectionOrEachMeasurement)
{
    const QString a = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    const QString b = StoreTko({{{200, 100}, {260, 100}, {260, 120}}});
    // Both answers are tried on the same two measurements. The Undo at the end of a pass puts the
    // points back, so the second pass starts from the same state as the first.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group);
        // Switches to the multiple selection, in which the two measurements are then picked by
        // hand.
        ed->OnCmd(32830, -1, false);
        dwg.ToggleSelect(dwg.FindDoxById(a));
        dwg.ToggleSelect(dwg.FindDoxById(b));
        // The bounds and the centre have to be taken before the turn, since both change with it.
        const RECT all = dwg.SelectedTkoBounds();
        const POINT centreA = CentreOf(*dwg.FindDoxById(a));
        RMsgBoxRecorder boxes;
        // The question comes up inside the right click, so its answer must be waiting beforehand.
        // Yes turns the selection as one body, No turns the measurements one by one.
        boxes.QueueAnswer(group ? IDYES : IDNO);
        RightClick({40, 0}, QStringLiteral("Flip/Rotate Measurements>Rotate 180 Degrees"));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Rotate/Flip as a group?")});
        const POINT after = CentreOf(*LoadRow(a));
        if (group) {
            // Turned about the middle of both: the first now lies where the second was.
            EXPECT_GT(after.x, (all.left + all.right) / 2);
        } else {
            // A half turn about its own middle leaves a measurement's centre where it was. The
            // tolerance of one covers the halves that the integer division in CentreOf drops.
            EXPECT_NEAR(after.x, centreA.x, 1);
            EXPECT_NEAR(after.y, centreA.y, 1);
        }
        ed->OnCmd(32801, -1, false);
        EXPECT_EQ(DoxPoints(*LoadRow(a)), (std::vector<POINT>{{0, 0}, {40, 0}, {40, 30}}));
        ed->OnCmd(32811, -1, false);
    }
}

TEST_P(DoxEdMenuTest, GeneratedDimensionsAreStoredBesideTheMeasurementAndUndoDeletesThem)
{
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    RightClick({40, 0}, QStringLiteral("Generate Dimension Annotations>Horizontal and Vertical"));
    // The generated annotations are reached through the action on top of the undo stack, which
    // keeps the list that its Undo later deletes.
    const auto* action = dynamic_cast<const CSbvDoxActDimGen*>(ed->GetTopAction());
    ASSERT_TRUE(action);
    // Without an image the offset is a quarter inch at 400 dots per inch.
    EXPECT_EQ(action->GetOffset(), 100);
    ASSERT_EQ(action->GetGenerated().size(), 2u);
    // The dimensions are placed from the bounding rectangle and not from the points. If it were
    // exactly 0 to 40 by 0 to 30, the horizontal one would run from (0, -100) to (40, -100) and
    // the vertical one from (140, 0) to (140, 30).
    const RECT r = dwg.FindDoxById(id)->GetBoundRect(nullptr, 0);
    // The list has the horizontal dimension first and the vertical one second. The IDs are copied
    // out here because the action belongs to the undo stack and should not be used once the Undo
    // below has run.
    const QString horz = action->GetGenerated()[0].GetID();
    const QString vert = action->GetGenerated()[1].GetID();
    EXPECT_EQ(DoxPoints(*LoadRow(horz)), (std::vector<POINT>{{r.left, r.top - 100}, {r.right, r.top - 100}}));
    EXPECT_EQ(DoxPoints(*LoadRow(vert)), (std::vector<POINT>{{r.right + 100, r.top}, {r.right + 100, r.bottom}}));
    EXPECT_EQ(LoadRow(horz)->GetTypeName(), QLatin1String("AnoDim"));

    // The user deletes one; Undo deletes the other and passes over the one gone.
    QString error;
    // The row is deleted through the database manager and not through the editor, so the action
    // still lists it when it is undone.
    ASSERT_EQ(m_mgr->DeleteDoxObj(*LoadRow(horz), error), 1);
    ed->OnCmd(32801, -1, false);
    EXPECT_FALSE(LoadRow(vert));
    EXPECT_FALSE(dwg.FindDoxById(vert));
    // The Undo removes what was generated; the measurement it was generated from keeps its row.
    EXPECT_TRUE(LoadRow(id));
}

TEST_P(DoxEdMenuTest, AParallelDimensionRunsAlongTheClickedClosingSegment)
{
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    // With three points, segment 3 is the closing one, from the last point back to the first. (20,
    // 15) is its middle, away from both ends.
    RightClick({20, 15}, QStringLiteral("Generate Dimension Annotations>Parallel and Perpendicular to Segment 3"));
    const auto* action = dynamic_cast<const CSbvDoxActDimGen*>(ed->GetTopAction());
    ASSERT_TRUE(action);
    ASSERT_EQ(action->GetGenerated().size(), 2u);
    const std::vector<POINT> par = DoxPoints(*LoadRow(action->GetGenerated()[0].GetID()));
    const std::vector<POINT> perp = DoxPoints(*LoadRow(action->GetGenerated()[1].GetID()));
    ASSERT_EQ(par.size(), 2u);
    ASSERT_EQ(perp.size(), 2u);
    // The segment from (40, 30) back to (0, 0): the first dimension along it, the second across.
    const double sx = -40.0;
    // The direction (-40, -30) has the length 50, which the checks below use.
    const double sy = -30.0;
    const double px = par[1].x - par[0].x;
    const double py = par[1].y - par[0].y;
    // The cross product divided by the dimension's length is 50 times the sine of the angle
    // between them, so 0 means parallel. The limit of 1.5 allows about 1.7 degrees, because the
    // dimension's ends are whole numbers.
    EXPECT_NEAR((sx * py - sy * px) / std::hypot(px, py), 0.0, 1.5);
    EXPECT_NEAR(std::hypot(px, py), 50.0, 2.0);
    const double qx = perp[1].x - perp[0].x;
    const double qy = perp[1].y - perp[0].y;
    // The dot product does the same with the cosine: 0 means that the second dimension stands at a
    // right angle to the segment.
    EXPECT_NEAR((sx * qx + sy * qy) / std::hypot(qx, qy), 0.0, 1.5);
    // A quarter inch off the line through the segment (distance of a point to it).
    const double off = std::abs(sy * par[0].x - sx * par[0].y) / 50.0;
    // The segment ends at the origin, so the line through it needs no offset term, and the cross
    // product with the dimension's first point divided by 50 is the distance. For example (60,
    // -80) gives 5000 / 50 = 100.
    EXPECT_NEAR(off, 100.0, 1.5);
}

TEST_P(DoxEdMenuTest, TheDimensionOffsetIsAQuarterInchOfTheImage)
{
    imgtest::TiffPage page;
    page.width = 900;
    page.height = 600;
    // A row of 900 one-bit pixels is rounded up to whole bytes: 907 / 8 = 113 bytes, times 600
    // rows.
    page.pixels = QByteArray(((900 + 7) / 8) * 600, '\0');
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/plan300.tif");
    ASSERT_TRUE(imgtest::WriteTiff(path, {page}));
    ASSERT_EQ(dwg.LoadImage(path, 0), 1);
    // Loading starts the drawing afresh: it becomes the stored drawing again.
    StoreDwg();
    // The offset is known as soon as the action is made; it need not be run or pushed. 75 is a
    // quarter of 300 dots per inch, where the drawing without an image gave 100.
    EXPECT_EQ(CSbvDoxActDimGen(ed.get(), CSbvDoxActDimGen::CmdHorz, -1).GetOffset(), 75);

    // On a page turned by 90 degrees the horizontal dimension runs across the page as shown,
    // above the measurement.
    dwg.SetImgRotation(90);
    const QString id = StoreTko({{{100, 100}, {160, 100}, {160, 140}}});
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));
    auto horz = std::make_unique<CSbvDoxActDimGen>(ed.get(), CSbvDoxActDimGen::CmdHorz, -1);
    // Push takes over the action, so a plain pointer is kept to read the generated list while the
    // action lives on the undo stack.
    const CSbvDoxActDimGen* made = horz.get();
    Push(std::move(horz));
    ASSERT_EQ(made->GetGenerated().size(), 1u);
    const auto row = LoadRow(made->GetGenerated()[0].GetID());
    ASSERT_TRUE(row);
    const std::vector<POINT> pts = DoxPoints(*row);
    ASSERT_EQ(pts.size(), 2u);
    // The page is turned, so a dimension that is level as shown runs upright in drawing
    // coordinates. The ends are converted to image coordinates first, and there they must share
    // their y and differ in x.
    const POINT a = dwg.DwgToImg(pts[0].x, pts[0].y);
    const POINT b = dwg.DwgToImg(pts[1].x, pts[1].y);
    EXPECT_EQ(a.y, b.y);
    EXPECT_NE(a.x, b.x);
    // DwgToImgRect converts the rectangle in place, so it works on a copy. In image coordinates
    // the smaller y lies higher, which is why the dimension above the measurement is at the top
    // minus 75.
    RECT shown = dwg.FindDoxById(id)->GetBoundRect(nullptr, 0);
    dwg.DwgToImgRect(shown);
    EXPECT_EQ(a.y, shown.top - 75);
}

TEST_P(DoxEdMenuTest, SelectFromListMakesTheChosenDoxelUnderTheClickTheWorkingOne)
{
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    // The second doxel is an annotation from (30, -10) to (60, 20). It surrounds (40, 0), which is
    // also a corner of the measurement, so both lie under the click.
    Draw(32814, {{30, -10}, {60, 20}});
    const QString rect = ed->GetEditAno()->GetOwnID();
    ed->Reset(false, CSbvDoxEd::ToolSelect);
    // The host answers the list with its second entry; this is set before the click because the
    // list opens within it.
    host.ChooseIndex = 1;
    RightClick({40, 0}, QStringLiteral("Select From List..."));
    ASSERT_EQ(host.Listed.size(), 2u);
    EXPECT_FALSE(host.ListedAnnotationsOnly);
    ASSERT_TRUE(ed->GetEditDox());
    // The order of the two entries is not fixed by the test: the working doxel has to be whatever
    // stood second, and that must be one of the two drawn here.
    EXPECT_EQ(ed->GetEditDox()->GetOwnID(), host.Listed[1]->GetOwnID());
    EXPECT_TRUE(ed->GetEditDox()->GetOwnID() == id || ed->GetEditDox()->GetOwnID() == rect);

    // Nothing there: the user is told how the list works.
    RMsgBoxRecorder boxes;
    // Called directly, because a right click beside everything opens no menu from which the row
    // could be chosen.
    ed->SelectFromList(Screen({500, 500}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("To select from a list of measurements and annotations,\n"
                                                        "Right-click over them and pick \"Select from List...\"")});
}

TEST_P(DoxEdMenuTest, CopyMeasurementPutsTheQuantityOnTheClipboard)
{
    StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    // The first click chooses nothing and just supplies the row texts. The value is part of the
    // row, so its full text must be read before it can be picked.
    const std::vector<QString> rows = RightClick({40, 0});
    const auto copy = std::find_if(rows.begin(), rows.end(),
                                   [](const QString& r) { return r.startsWith(QLatin1String("Copy Measurement>Copy Total Point Count")); });
    ASSERT_NE(copy, rows.end());
    RightClick({40, 0}, *copy);
    // Everything after the tab is the value: a row ending in a tab and "3" must leave "3" on the
    // clipboard, without the label.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copy->section(QLatin1Char('\t'), 1));
}

TEST_P(DoxEdMenuTest, ASelectionOffersItsDeleteAndTheMergeNearAVertex)
{
    const QString a = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    const QString b = StoreTko({{{200, 100}, {260, 100}, {260, 120}}});
    ed->OnCmd(32830, -1, false);
    dwg.ToggleSelect(dwg.FindDoxById(a));
    dwg.ToggleSelect(dwg.FindDoxById(b));
    // The point is more than 200 units from the nearest corner, yet the menu opens: the selection
    // is enough for it, while without one a click beside everything opens none.
    std::vector<QString> rows = RightClick({120, 300});
    EXPECT_TRUE(Has(rows, QStringLiteral("Delete 2 measurement(s) and 0 annotation(s)")));
    EXPECT_FALSE(Has(rows, QStringLiteral("Merge 2 selected measurements into one"))) << "no vertex near";
    // (260, 100) is the second corner of the second measurement, which therefore is the one kept
    // by the merge.
    rows = RightClick({260, 100}, QStringLiteral("Merge 2 selected measurements into one"));
    EXPECT_TRUE(Has(rows, QStringLiteral("Merge 2 selected measurements into one")));
    // The measurement of the vertex takes the other's groups; the other's row goes.
    const auto kept = LoadRow(b);
    ASSERT_TRUE(kept);
    EXPECT_EQ(static_cast<const CSbvDoxTko&>(*kept).GetItemCount(), 2);
    EXPECT_FALSE(LoadRow(a));
}

TEST_P(DoxEdMenuTest, ADrawingComparisonOffersItsDisplayEvenBesideEveryDoxel)
{
    auto overlay = std::make_unique<CRDwgCmpOvl>(&dwg);
    // The drawing takes over the overlay, so a plain pointer is kept to read its mode later.
    CRDwgCmpOvl* comparison = overlay.get();
    dwg.SetOverlay(std::move(overlay));
    const std::vector<QString> rows = RightClick({300, 300}, QStringLiteral("Drawing Comparison>Show New Only"));
    // The rows are recorded before the choice takes effect, so the mark still stands at "Show Old
    // and New", the mode the comparison starts in. The drawing is empty here, so these are the
    // sole rows.
    EXPECT_EQ(rows, (std::vector<QString>{QStringLiteral("Drawing Comparison>Show Old and New [x]"),
                                          QStringLiteral("Drawing Comparison>Show Old Only"),
                                          QStringLiteral("Drawing Comparison>Show New Only"),
                                          QStringLiteral("Drawing Comparison>Emphasize Old"),
                                          QStringLiteral("Drawing Comparison>Emphasize New"),
                                          QStringLiteral("Drawing Comparison>Hide Comparison")}));
    EXPECT_EQ(comparison->GetMode(), CRDwgCmpOvl::NewOnly);
    RightClick({300, 300}, QStringLiteral("Drawing Comparison>Hide Comparison"));
    // Hiding takes the overlay off the drawing altogether, so the pointer kept above must not be
    // used from here on.
    EXPECT_FALSE(dwg.GetOverlay());
}

TEST_P(DoxEdMenuTest, AWaitingEstimatingProgramGetsTheStoredMeasurementsQuantity)
{
    const QString id = StoreTko({{{0, 0}, {40, 0}, {40, 30}}});
    std::vector<QString> replied;
    RDoxEdHooks hooks;
    bool waiting = false;
    // The hook reads the variable by reference, so changing it later changes the next menu
    // although the hooks have already been handed over.
    hooks.hasQtyRequest = [&waiting] { return waiting; };
    hooks.replyQty = [&replied](const CSbvDoxTko& tko) {
        replied.push_back(tko.GetOwnID());
        return true;
    };
    SetDoxEdHooks(hooks);
    EXPECT_FALSE(Has(RightClick({40, 0}), QStringLiteral("Return to Estimating with Quantity")));
    waiting = true;
    RightClick({40, 0}, QStringLiteral("Return to Estimating with Quantity"));
    // Exactly one reply, with the stored measurement's ID: the row offered while nothing was
    // waiting has not sent anything.
    EXPECT_EQ(replied, std::vector<QString>{id});
}

// Runs the tests of this fixture against the Sqlite project database; another engine would be one
// more value here.
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdMenuTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
