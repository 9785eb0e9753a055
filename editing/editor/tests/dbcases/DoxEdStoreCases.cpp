// Storing a measurement drawn on a stored drawing: the row read back with its scaled area,
// undo of the last point, cancel restoring the row, refused stores kept in memory, and undo
// after another window deleted a doxel.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace {


}  // namespace

void DoxEdDbTest::SetUp()
{
    EdDbTest::SetUp();
    if (HasFatalFailure())
        return;
    StoreDwg();
    dwg.SetPageScale(FortyFeetPerInch(), 0);
}

void DoxEdDbTest::DrawSquare(int side)
{
    auto tko = std::make_unique<CSbvDoxTko>(&dwg);
    tko->SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
    ASSERT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::move(tko), false), 1);
    for (POINT p : {POINT{100, 100}, POINT{100 + side, 100}, POINT{100 + side, 100 + side}, POINT{100, 100 + side}})
        AddPoint(p);
}

TEST_P(DoxEdDbTest, AFinishedAreaMeasurementIsStoredWithItsScaledArea)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->GetEditTko());
    // A new measurement waits for the command that ends it.
    EXPECT_TRUE(ed->GetEditTko()->GetOwnID().isEmpty());
    EXPECT_EQ(ed->GetUndoCount(), 4);

    RMsgBoxRecorder boxes;
    ASSERT_TRUE(ed->Commit(true, false, true, 1));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    const QString id = ed->GetEditTko()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(id.startsWith(QLatin1String("5.")));
    EXPECT_EQ(dwg.FindDoxById(id), ed->GetSourceDox());

    std::unique_ptr<CSbvDox> row = LoadRow(id);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->IsTko());
    auto* stored = static_cast<CSbvDoxTko*>(row.get());
    EXPECT_EQ(stored->GetPtCount(), 4);
    // 100 pixels of 0.1 foot: ten feet square.
    EXPECT_NEAR(std::fabs(stored->GetXPerPix()), 0.1, 1e-5);
    EXPECT_NEAR(stored->GetOwnArea(), 100.0, 1e-3);
}

TEST_P(DoxEdDbTest, UndoRemovesTheLastPointAndAnEmptyStackDoesNothing)
{
    DrawSquare(100);
    ed->Undo();
    EXPECT_EQ(ed->GetUndoCount(), 3);
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 3);
    POINT last{};
    ASSERT_TRUE(ed->GetEditTko()->GetPoint(2, last));
    EXPECT_EQ(last.x, 200);
    EXPECT_EQ(last.y, 200);

    for (int i = 0; i < 5; ++i)
        ed->Undo();
    EXPECT_EQ(ed->GetUndoCount(), 0);
    // The (now empty) working doxel stays in place.
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 0);
}

TEST_P(DoxEdDbTest, PointMovesOfAStoredMeasurementAreWrittenAndRevertRestoresTheRow)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));
    ASSERT_EQ(ed->GetSelCopies().size(), 1u);

    // Every action on a stored measurement is written at once.
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    Push(std::make_unique<RTestMovePt>(ed.get(), 1, POINT{250, 100}));
    auto moved = LoadRow(id);
    ASSERT_TRUE(moved);
    POINT p{};
    ASSERT_TRUE(moved->GetPoint(2, p));
    EXPECT_EQ(p.x, 300);

    ed->RevertSelection();
    auto restored = LoadRow(id);
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->GetPoint(2, p));
    EXPECT_EQ(p.x, 200);
    ASSERT_TRUE(restored->GetPoint(1, p));
    EXPECT_EQ(p.x, 200);
    EXPECT_NEAR(static_cast<CSbvDoxTko*>(restored.get())->GetOwnArea(), 100.0, 1e-3);
    ASSERT_TRUE(dwg.FindDoxById(id)->GetPoint(2, p));
    EXPECT_EQ(p.x, 200);
}

TEST_P(DoxEdDbTest, ARefusedStoreIsToldAndKeepsTheMeasurementInMemory)
{
    DrawSquare(100);
    RefuseDoxelWrites();
    int added = 0;
    RDoxEdHooks hooks;
    hooks.doxAdded = [&added](QWidget*, const QString&, const QString&, bool, const QString&) { ++added; };
    SetDoxEdHooks(hooks);
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(ed->Commit(true, false, true, 0));
    SetDoxEdHooks({});
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(added, 0);
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 4);
    EXPECT_TRUE(ed->GetEditTko()->GetOwnID().isEmpty());
    EXPECT_TRUE(ed->IsChanged());
    EXPECT_TRUE(dwg.GetDoxs().empty());
    EXPECT_EQ(ed->GetUndoCount(), 4);
}

TEST_P(DoxEdDbTest, ARefusedRewriteOfAStoredMeasurementKeepsTheStoredVersionOnTheDrawing)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    RefuseDoxelWrites();
    RMsgBoxRecorder boxes;
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    EXPECT_EQ(boxes.Texts().size(), 1);
    POINT p{};
    ASSERT_TRUE(dwg.FindDoxById(id)->GetPoint(2, p));
    EXPECT_EQ(p.x, 200);
    EXPECT_TRUE(ed->IsChanged());
}

TEST_P(DoxEdDbTest, UndoOfASelectionChangeSkipsADoxelDeletedMeanwhile)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString first = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    DrawSquare(50);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString second = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolMultSel);
    dwg.ToggleSelect(dwg.FindDoxById(first));
    dwg.ToggleSelect(dwg.FindDoxById(second));

    Push(std::make_unique<RTestDescAct>(ed.get(), QStringLiteral("Slab")));
    EXPECT_EQ(LoadRow(first)->GetDesc(), QLatin1String("Slab"));
    EXPECT_EQ(dwg.FindDoxById(second)->GetDesc(), QLatin1String("Slab"));

    // Another window deletes the first: its row and the doxel on the drawing go.
    QString error;
    ASSERT_EQ(m_mgr->DeleteDox(first, QString(), error), 1) << qPrintable(error);
    dwg.DeleteDoxById(first);
    ed->Undo();
    EXPECT_EQ(ed->GetUndoCount(), 0);
    EXPECT_EQ(LoadRow(second)->GetDesc(), QString());
    EXPECT_EQ(dwg.FindDoxById(second)->GetDesc(), QString());
}

// Deleted by another user, a selected doxel leaves this drawing too, as the working one does.
TEST_P(DoxEdDbTest, ARowDeletedByAnotherUserIsToldAndTheDoxelLeavesTheDrawing)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolMultSel);
    dwg.ToggleSelect(dwg.FindDoxById(id));
    QString error;
    ASSERT_EQ(m_mgr->DeleteDox(id, QString(), error), 1);
    RMsgBoxRecorder boxes;
    Push(std::make_unique<RTestDescAct>(ed.get(), QStringLiteral("Slab")));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Doxel has been deleted by another user")});
    EXPECT_EQ(dwg.FindDoxById(id), nullptr);
    EXPECT_TRUE(dwg.GetSelection().empty());
}

// A press on the selected measurement drags it out with its ID and the grab point; a drop
// somewhere stores the working copy, and a press beside it drags nothing.
TEST_P(DoxEdDbTest, APressOnTheSelectedMeasurementDragsItOutAndADropStoresIt)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));

    int result = 2;
    EXPECT_TRUE(ed->OnLButtonDown(POINT{400, 400}, result)) << "beside it the press is tracked";
    EXPECT_TRUE(host.Dragged.empty());

    host.DropAnswer = true;
    EXPECT_FALSE(ed->OnLButtonDown(POINT{150, 100}, result)) << "the drag took the release";
    ASSERT_EQ(host.Dragged.size(), 1u);
    const QMimeData& data = *host.Dragged.front();
    EXPECT_EQ(QString::fromUtf8(data.data(QStringLiteral("SorbelDoxelID"))).remove(QChar(0)), id);
    EXPECT_EQ(QString::fromUtf8(data.data(QStringLiteral("SorbelDoxelPoint"))).remove(QChar(0)), QLatin1String("150;100"));
    const RECT start = host.DragStarts.front();
    EXPECT_TRUE(start.left < 150 && start.right > 150 && start.top < 100 && start.bottom > 100);
    EXPECT_FALSE(ed->IsChanged());
    EXPECT_EQ(ed->GetSourceDox(), dwg.FindDoxById(id)) << "still selected";
}

// In multiple selection a press on a doxel of a stored drawing drags every selected one; let
// go without a drop it is the click that toggles the doxel.
TEST_P(DoxEdDbTest, APressInMultipleSelectionDragsTheSelectionOrIsTheClick)
{
    QStringList ids;
    for (int side : {100, 60, 30}) {
        DrawSquare(side);
        ASSERT_TRUE(ed->Commit(true, false, true, 0));
        ids << ed->GetEditTko()->GetOwnID();
        ed->Reset(true, CSbvDoxEd::ToolSelect);
    }
    ed->Reset(true, CSbvDoxEd::ToolMultSel);
    int result = 2;
    // Nothing selected: the release toggles, as on a drawing that is not stored.
    EXPECT_TRUE(ed->OnLButtonDown(POINT{110, 110}, result));
    EXPECT_TRUE(host.Dragged.empty());

    for (const QString& id : ids)
        dwg.ToggleSelect(dwg.FindDoxById(id));
    host.DropAnswer = true;
    EXPECT_FALSE(ed->OnLButtonDown(POINT{190, 150}, result));
    ASSERT_EQ(host.Dragged.size(), 1u);
    const QString dragged = QString::fromUtf8(host.Dragged.back()->data(QStringLiteral("SorbelDoxelID"))).remove(QChar(0));
    QStringList got = dragged.split(QLatin1Char(';'));
    got.sort();
    QStringList want = ids;
    want.sort();
    EXPECT_EQ(got, want);
    EXPECT_EQ(QString::fromUtf8(host.Dragged.back()->data(QStringLiteral("SorbelDoxelPoint"))).remove(QChar(0)),
              QLatin1String("190;150"));
    EXPECT_EQ(dwg.GetSelection().size(), 3u) << "a drop leaves the selection";

    // No drop with the button up: the doxel under the press leaves the selection.
    host.DropAnswer = false;
    EXPECT_FALSE(ed->OnLButtonDown(POINT{190, 150}, result));
    EXPECT_EQ(host.Dragged.size(), 2u);
    ASSERT_EQ(dwg.GetSelection().size(), 2u);
    EXPECT_EQ(std::count(dwg.GetSelection().begin(), dwg.GetSelection().end(), dwg.FindDoxById(ids[0])), 0);
}
