// The editor's commands on whole doxels of a stored drawing: moving a stored measurement by a
// drag, descriptions through the description dialog (one measurement, a selection, an
// annotation), the trace editor and the extension check, the crosshair key, the not-to-scale
// lengths command and annotations started from favourites.
#include "editing/editor/tests/dbcases/EdDbFixture.h"
#include "editing/editor/tests/dbcases/EdDlgTestUtil.h"

#include "editing/editor/DoxDescVals.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDoxAsn.h"
#include "standards/dialogs/DlgTrace.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

RDoxDescVals Answer(const QString& text)
{
    RDoxDescVals vals;
    vals.Text = text;
    return vals;
}

}  // namespace

TEST_P(DoxEdAnoTest, MoveTakesTheSelectionToTheMoveToolAndADragMovesTheStoredRow)
{
    EXPECT_FALSE(Enabled(32804)) << "nothing selected";
    const QString id = StoredTriangle();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(Enabled(32804));
    ed->OnCmd(32804, -1, false);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolMove);
    bool enable = false;
    bool check = false;
    EXPECT_EQ(ed->GetCmdState(32804, enable, check), 1);

    // A press beside the measurement arms nothing: its release moves nothing.
    int result = 2;
    ed->OnLButtonDown({200, 200}, result);
    ed->OnLButtonUp({230, 220});
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_EQ(DoxPoints(*LoadRow(id)), (std::vector<POINT>{{0, 0}, {40, 0}, {40, 30}}));

    // A drag from inside it moves it by the drag, in the row and on the drawing.
    ed->OnLButtonDown({30, 10}, result);
    ed->OnLButtonUp({60, 30});
    // The drag from (30,10) to (60,30) shifts each corner by (30,20), so (40,30) ends at (70,50).
    const std::vector<POINT> moved{{30, 20}, {70, 20}, {70, 50}};
    EXPECT_EQ(DoxPoints(*LoadRow(id)), moved);
    EXPECT_EQ(DoxPoints(*dwg.FindDoxById(id)), moved);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolMove);

    // Backspace takes it back, in the row too.
    ed->OnCmd(32801, -1, false);
    EXPECT_EQ(DoxPoints(*LoadRow(id)), (std::vector<POINT>{{0, 0}, {40, 0}, {40, 30}}));
    EXPECT_EQ(DoxPoints(*dwg.FindDoxById(id)), (std::vector<POINT>{{0, 0}, {40, 0}, {40, 30}}));

    // M again leaves the move tool through the select command.
    host.Posted.clear();
    // The editor posts 32811 instead of changing the tool itself, and the host merely records it.
    // The list is emptied first so that the comparison sees this one post.
    ed->OnCmd(32804, -1, false);
    EXPECT_EQ(host.Posted, std::vector<int>{32811});
}

TEST_P(DoxEdAnoTest, TheDescriptionDialogOpensOverTheLabelAndItsTextIsStored)
{
    const QString id = StoredTriangle();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(Enabled(32810));
    struct Case {
        QString typed;
        QString stored;
    };
    const QString longText(250, QLatin1Char('x'));
    // The cases run in order on the same measurement, each adding an undo step. A description of
    // 250 characters is stored as its first 199, and one of blanks alone is stored as empty.
    const Case cases[] = {{QStringLiteral("North wall"), QStringLiteral("North wall")},
                          {longText, longText.left(199)},
                          {QStringLiteral("   "), QString()}};
    for (const Case& c : cases) {
        // Emptied in each round, so the size check counts this round's dialog alone.
        host.DescAsked.clear();
        host.DescAnswer = Answer(c.typed);
        ed->OnCmd(32810, -1, false);
        ASSERT_EQ(host.DescAsked.size(), 1u);
        const RDoxDescVals& asked = host.DescAsked.front();
        EXPECT_EQ(asked.Kind, 1);
        EXPECT_TRUE(asked.FontAllowed);
        // At the label, the centre of the group's bounds, on the screen (1000, 500 from the view).
        bool fixed = true;
        const POINT label = ed->GetEditTko()->GetLabelPos(fixed);
        EXPECT_EQ(asked.Placed, 1);
        EXPECT_EQ(asked.X, label.x + 1000);
        EXPECT_EQ(asked.Y, label.y + 500);
        EXPECT_EQ(LoadRow(id)->GetDesc(), c.stored) << qPrintable(c.typed.left(20));
    }

    // Undo gives back each description in turn; a cancelled dialog pushes nothing.
    const int steps = ed->GetUndoCount();
    ed->OnCmd(32801, -1, false);
    // The blank answer was the last step, so one undo brings back the cut text from the round
    // before.
    EXPECT_EQ(LoadRow(id)->GetDesc(), longText.left(199));
    // An answer without a value is how the host plays the cancelled dialog.
    host.DescAnswer.reset();
    ed->OnCmd(32810, -1, false);
    EXPECT_EQ(ed->GetUndoCount(), steps - 1);
}

TEST_P(DoxEdAnoTest, ASelectionGetsOneDescriptionAndUndoGivesEachItsOwn)
{
    const QString first = StoredTriangle();
    host.DescAnswer = Answer(QStringLiteral("Slab A"));
    ed->OnCmd(32810, -1, false);
    ed->OnCmd(32811, -1, false);
    const QString second = StoredTriangle();
    host.DescAnswer = Answer(QStringLiteral("Slab B"));
    ed->OnCmd(32810, -1, false);
    ed->OnCmd(32830, -1, false);
    ASSERT_EQ(ed->GetTool(), CSbvDoxEd::ToolMultSel);
    // Both triangles have the same corners, so they are told apart by ID and not by place.
    dwg.ToggleSelect(dwg.FindDoxById(first));
    dwg.ToggleSelect(dwg.FindDoxById(second));

    host.DescAsked.clear();
    host.DescAnswer = Answer(QStringLiteral("Footing"));
    ed->OnCmd(32810, -1, false);
    ASSERT_EQ(host.DescAsked.size(), 1u);
    // The selected doxels hold "Slab A" and "Slab B", so the dialog opens with a placeholder and
    // not with either text.
    EXPECT_EQ(host.DescAsked.front().Text, QLatin1String("<various>"));
    EXPECT_EQ(LoadRow(first)->GetDesc(), QLatin1String("Footing"));
    EXPECT_EQ(LoadRow(second)->GetDesc(), QLatin1String("Footing"));

    // The change of both rows is a single undo step, which therefore has to remember a separate
    // old text for each doxel.
    ed->OnCmd(32801, -1, false);
    EXPECT_EQ(LoadRow(first)->GetDesc(), QLatin1String("Slab A"));
    EXPECT_EQ(LoadRow(second)->GetDesc(), QLatin1String("Slab B"));
}

TEST_P(DoxEdAnoTest, ATextAnnotationsDescriptionAndColourAreItsKindsNextDefault)
{
    // Drawing the annotation already takes its text from the dialog, so this answer must be set
    // before Draw.
    host.DescAnswer = Answer(QStringLiteral("Stair"));
    const QString id = Draw(32812, {{100, 100}});
    ASSERT_FALSE(id.isEmpty());
    host.DescAsked.clear();
    RDoxDescVals answer = Answer(QStringLiteral("Stair 2"));
    answer.TextColor = RGB(0, 128, 0);
    answer.TextColorChanged = 1;
    host.DescAnswer = answer;
    ed->OnCmd(32810, -1, false);
    ASSERT_EQ(host.DescAsked.size(), 1u);
    // A text annotation asks with kind 2, where a measurement asks with kind 1.
    EXPECT_EQ(host.DescAsked.front().Kind, 2);
    EXPECT_EQ(host.DescAsked.front().Text, QLatin1String("Stair"));
    // At its point on the screen.
    EXPECT_EQ(host.DescAsked.front().X, 1100);
    // The point (100,100) plus the view's screen offset (1000,500) gives (1100,600).
    EXPECT_EQ(host.DescAsked.front().Y, 600);
    const auto row = LoadRow(id);
    EXPECT_EQ(row->GetDesc(), QLatin1String("Stair 2"));
    // A text draws in its line colour.
    EXPECT_EQ(static_cast<const CSbvDoxAno&>(*row).GetAnoVals().LineColor, RGB(0, 128, 0));
    // Starts at zero, which differs from the expected green, so a value that was never read cannot
    // pass.
    DWORD colour = 0;
    EXPECT_TRUE(GetAppPrefs()->ReadHex(QStringLiteral("AnoText/Color"), colour));
    EXPECT_EQ(colour, RGB(0, 128, 0));
}

TEST_P(DoxEdAnoTest, TheTraceEditorChangesTheStoredTraceAndItsFreeze)
{
    const QString id = StoredTriangle();
    ASSERT_TRUE(Enabled(32808));
    // Copied by value, because the working measurement's own trace is changed by the dialog below.
    const CRTrace before = *ed->GetEditTko()->GetTrace();
    // The step has to be queued before the command: OnCmd stays inside the modal dialog until it
    // closes, and the timer fires in the dialog's event loop.
    OnModal<CDlgTrace>([](CDlgTrace& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QLatin1String("Edit Takeoff Trace"));
        auto* desc = qobject_cast<QLineEdit*>(dlg.GetCtrl(CDlgTrace::IdcDesc));
        ASSERT_TRUE(desc);
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        desc->selectAll();
        QTest::keyClicks(desc, QStringLiteral("Slab on grade"));
        qobject_cast<QCheckBox*>(dlg.GetCtrl(CDlgTrace::IdcFreeze))->setChecked(true);
        dlg.accept();
    });
    ed->OnCmd(32808, -1, false);
    auto row = LoadRow(id);
    ASSERT_TRUE(row->GetTrace());
    EXPECT_EQ(row->GetTrace()->Desc, QLatin1String("Slab on grade"));
    EXPECT_TRUE(row->GetTrFreeze());

    // Description and freeze were changed by one OK, so one undo takes both back.
    ed->OnCmd(32801, -1, false);
    // The row has to be loaded again, since the earlier object is a snapshot from before the undo.
    row = LoadRow(id);
    EXPECT_EQ(row->GetTrace()->Desc, before.Desc);
    EXPECT_FALSE(row->GetTrFreeze());

    // Cancel, and OK without a change, push nothing.
    for (const bool ok : {false, true}) {
        OnModal<CDlgTrace>([ok](CDlgTrace& dlg) { ok ? dlg.accept() : dlg.reject(); });
        ed->OnCmd(32808, -1, false);
        EXPECT_EQ(ed->GetUndoCount(), 0) << ok;
    }
}

TEST_P(DoxEdAnoTest, AssignedMeasurementsAskBeforeTheirTraceDropsTheItemsExtension)
{
    // Makes extension 7 known while the case runs. Its description, "Wall framing", is the
    // extension name expected in the warning below.
    RTestStdScope framing(std::make_unique<RTestFmlaStd>(QStringLiteral("7")));
    framing->Desc = QStringLiteral("Wall framing");
    const QString id = StoredTriangle();
    CRTrace framed = *ed->GetEditTko()->GetTrace();
    framed.ExtID = QStringLiteral("7");
    ed->GetEditTko()->SetTrace(framed, nullptr);
    ed->GetEditTko()->SetDesc(QStringLiteral("Wall W1"));
    // The two traces differ in the extension ID alone, so nothing else can cause the question.
    CRTrace plain = framed;
    plain.ExtID.clear();
    RMsgBoxRecorder boxes;
    // Not assigned: no question.
    EXPECT_TRUE(ed->CheckTraceExt(plain));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // The worksheet item uses extension 7 as well, which is what makes dropping it from the trace
    // worth a question. AddRow answers 0 on success, while AddDoxAsn below answers 1.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::ItemNode, {{"NodeID", QStringLiteral("5.70")},
                                                {"ContID", QStringLiteral("5")},
                                                {"Desc", QStringLiteral("Framing")},
                                                {"StdExtID", QStringLiteral("7")}}),
              0);
    QString error;
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.70"), id, {}, 2), error), 1) << qPrintable(error);
    // The same extension keeps the instance: no question either.
    EXPECT_TRUE(ed->CheckTraceExt(framed));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // Answers are queued ahead of the call because the question is asked inside it. No makes the
    // check return false, Yes makes it return true.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ed->CheckTraceExt(plain));
    boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(ed->CheckTraceExt(plain));
    // Two of the four checks asked: those before the assignment and with the unchanged extension
    // stayed silent.
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts().front(),
              QStringLiteral("WARNING, measurement \"Wall W1\" used extension \"Wall framing\"\nand is assigned to worksheet item "
                             "\"Framing\"\nwhich uses the same extension.\n\nDo you still want to change the "
                             "measurement trace?"));
}

TEST_P(DoxEdAnoTest, TheCrosshairKeyTogglesTheWindowsLinesInEveryTool)
{
    EXPECT_TRUE(Enabled(32858));
    ed->OnCmd(32858, -1, false);
    ed->OnCmd(32874, -1, false);
    ed->OnCmd(32858, -1, false);
    // The host counts calls and not whether the lines are on, so two toggles give 2 although they
    // cancel out.
    EXPECT_EQ(host.CrosshairToggles, 2);
}

TEST_P(DoxEdAnoTest, NotToScaleLengthsOpenOnlyWithTheLengthsDialog)
{
    EXPECT_FALSE(Enabled(32873));
    std::vector<const CSbvDoxTko*> opened;
    RDoxEdHooks hooks;
    // Without this hook the command is disabled; installing it is enough to enable it, even with
    // no measurement at hand. Running it then has to open nothing.
    hooks.openNtsDlg = [&opened](CSbvDoxEd&, CSbvDoxTko& tko) { opened.push_back(&tko); };
    SetDoxEdHooks(hooks);
    EXPECT_TRUE(Enabled(32873));
    ed->OnCmd(32873, -1, false);
    EXPECT_TRUE(opened.empty()) << "no measurement";
    StoredTriangle();
    ed->OnCmd(32873, -1, false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), ed->GetEditTko());
}

TEST_P(DoxEdAnoTest, AFavouriteStartsItsMeasurementOrAnnotationAndRepeatsAnnotations)
{
    // A measurement favourite: a new measurement in its trace and description, no points.
    auto tko = MakeTko(&dwg, CRTrace::Perimeter, {{0, 0}, {10, 0}});
    tko->EditTrace()->Desc = QStringLiteral("Curb");
    tko->SetDesc(QStringLiteral("Curb line"));
    CSbvFav tkoFav;
    tkoFav.SetDoxel(*tko);
    ed->UseFavourite(tkoFav, true, false);
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolNewTko);
    // The favourite was made from a measurement with two points, but only its trace and
    // description carry over.
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 0);
    EXPECT_EQ(ed->GetEditTko()->GetDesc(), QLatin1String("Curb line"));
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->Desc, QLatin1String("Curb"));
    // Drops the unfinished curb, so that the drawing is still empty when its doxels are counted
    // after the rectangle.
    ed->OnCmd(32802, -1, false);

    // A rectangle favourite with repeat: each completed one is followed by the next.
    CSbvDoxAnoRect rect;
    rect.SetDesc(QStringLiteral("Opening"));
    rect.SetLineColor(RGB(0, 0, 255));
    rect.SetLineThk(5);
    // These corners only complete the template; the placed rectangle gets its corners from the two
    // clicks.
    rect.AddPoint(0, 0, false);
    rect.AddPoint(10, 10, false);
    CSbvFav anoFav;
    anoFav.SetDoxel(rect);
    ed->UseFavourite(anoFav, true, true);
    ASSERT_TRUE(ed->GetEditAno());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAnoRect);
    host.Posted.clear();
    Click({100, 100});
    Click({200, 150});
    // The order matters: 32811 stores the finished rectangle before 32884 starts the next one. The
    // case then issues both by hand, checking the drawing in between.
    EXPECT_EQ(host.Posted, (std::vector<int>{32811, 32884}));
    ed->OnCmd(32811, -1, false);
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    const auto& placed = static_cast<const CSbvDoxAno&>(*dwg.GetDoxs().back());
    EXPECT_EQ(placed.GetDesc(), QLatin1String("Opening"));
    EXPECT_EQ(placed.GetAnoVals().LineColor, RGB(0, 0, 255));
    EXPECT_EQ(placed.GetAnoVals().LineThk, 5);
    ed->OnCmd(32884, -1, false);
    ASSERT_TRUE(ed->GetEditAno());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAnoRect);
    EXPECT_EQ(ed->GetEditAno()->GetDesc(), QLatin1String("Opening"));

    // Without repeat the completed one is only committed.
    ed->OnCmd(32802, -1, false);
    ed->UseFavourite(anoFav, true, false);
    host.Posted.clear();
    Click({300, 100});
    Click({400, 150});
    // The list lacks 32884, the command that would start another rectangle.
    EXPECT_EQ(host.Posted, std::vector<int>{32811});
}

TEST_P(DoxEdAnoTest, ALinkFavouriteKeepsItsTargetOnlyInItsOwnProject)
{
    struct Case {
        const char* favId;
        bool placedAtOnce;
    };
    // The drawing belongs to project 5. ID 5.40 is of the same project, so one click places the
    // link; ID 9.40 is of another, so the click places nothing and the host gets a hint instead.
    for (const Case c : {Case{"5.40", true}, Case{"9.40", false}}) {
        SCOPED_TRACE(c.favId);
        CSbvDoxAnoHLnk link;
        link.SetID(QString::fromLatin1(c.favId));
        // The target is 5.2 in both cases, so the favourite's own ID alone decides whether it is
        // kept.
        link.SetTarget(QStringLiteral("5.2"), QStringLiteral("1000;0;0"));
        link.AddPoint(0, 0, false);
        CSbvFav fav;
        fav.SetDoxel(link);
        host.LinkHints.clear();
        // The link placed in the first round stays on the drawing, so each round counts from its
        // own start.
        const size_t before = dwg.GetDoxs().size();
        ed->UseFavourite(fav, true, false);
        Click({150, 150});
        if (c.placedAtOnce) {
            ASSERT_EQ(dwg.GetDoxs().size(), before + 1);
            const auto* placed = dynamic_cast<const CSbvDoxAnoHLnk*>(dwg.GetDoxs().back().get());
            ASSERT_TRUE(placed);
            EXPECT_EQ(placed->DstDocID, QLatin1String("5.2"));
            ASSERT_FALSE(placed->GetOwnID().isEmpty());
            // The link has its ID and row right after the click, without the case issuing 32811.
            EXPECT_TRUE(LoadRow(placed->GetOwnID()));
            EXPECT_TRUE(host.LinkHints.empty());
        } else {
            EXPECT_EQ(dwg.GetDoxs().size(), before);
            EXPECT_EQ(host.LinkHints.size(), 1u);
        }
    }
}
