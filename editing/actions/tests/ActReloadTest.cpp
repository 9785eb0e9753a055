// Actions keep the measurements they change by ID and look them up when they run: after the
// drawing's doxels are read again (new objects, the same IDs) undo and redo reach the new
// objects, and a measurement gone meanwhile is skipped without touching any other.
#include "editing/actions/tests/ActTestFix.h"

#include "editing/actions/ActDox.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/actions/ActTkoProps.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::vector<POINT>> ThreeGroups()
{
    return {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
            {{200, 0}, {300, 0}, {300, 100}},
            {{400, 0}, {500, 0}, {500, 50}, {400, 50}}};
}

std::unique_ptr<CSbvDoxAct> NewDesc(CSbvDoxEd* editor, const char* text)
{
    return std::make_unique<CSbvDoxActTkoDesc>(editor, QString::fromLatin1(text), nullptr, 0, 0, false, 0, false);
}

}  // namespace

TEST_P(ActDbTest, AfterAReloadUndoAndRedoOfAPropertyReachTheReloadedMeasurements)
{
    const QString a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"))->GetOwnID();
    const QString b = AddTko({{{10, 200}, {60, 250}}}, QStringLiteral("B"))->GetOwnID();
    dwg.ToggleSelect(dwg.FindDoxById(a));
    dwg.ToggleSelect(dwg.FindDoxById(b));
    std::unique_ptr<CSbvDoxAct> desc = NewDesc(ed.get(), "New");
    desc->Do();
    ASSERT_EQ(Row(a)->GetDesc(), QLatin1String("New"));

    dwg.ReloadDoxs();
    ASSERT_TRUE(dwg.FindDoxById(a) && dwg.FindDoxById(b));
    // The reload took the selection with the old objects.
    ASSERT_TRUE(dwg.GetSelection().empty());
    desc->Undo();
    for (const auto& [id, text] : {std::pair{a, "A"}, std::pair{b, "B"}}) {
        EXPECT_EQ(dwg.FindDoxById(id)->GetDesc(), QLatin1String(text));
        EXPECT_EQ(Row(id)->GetDesc(), QLatin1String(text));
    }
    desc->Do();
    for (const QString& id : {a, b}) {
        EXPECT_EQ(dwg.FindDoxById(id)->GetDesc(), QLatin1String("New"));
        EXPECT_EQ(Row(id)->GetDesc(), QLatin1String("New"));
    }
}

TEST_P(ActDbTest, AfterAReloadTheSelectionActionsSetTheReloadedDoxels)
{
    const QString a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"))->GetOwnID();
    const QString b = AddTko({{{10, 200}, {60, 250}}}, QStringLiteral("B"))->GetOwnID();
    CSbvDoxActMultSel one(ed.get(), dwg.FindDoxById(a));
    one.Do();
    dwg.ReloadDoxs();
    // Selected again by hand on the reloaded drawing; Undo takes it back off.
    dwg.ToggleSelect(dwg.FindDoxById(a));
    one.Undo();
    EXPECT_TRUE(dwg.GetSelection().empty());
    one.Do();
    EXPECT_EQ(dwg.GetSelection(), (CSbvDoxPtrList{dwg.FindDoxById(a)}));

    dwg.ClearSelection();
    CSbvDoxActMultSelRect both(ed.get(), {dwg.FindDoxById(a), dwg.FindDoxById(b)});
    both.Do();
    dwg.ReloadDoxs();
    both.Do();
    EXPECT_EQ(dwg.GetSelection().size(), 2u);
    both.Undo();
    EXPECT_TRUE(dwg.GetSelection().empty());
}

TEST_P(ActDbTest, AfterAReloadUndoDeletesTheReloadedCopiesAndRedoCopiesTheSameSourcesAgain)
{
    const QString a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"))->GetOwnID();
    AddTko({{{10, 200}, {60, 250}}}, QStringLiteral("B"));
    dwg.ToggleSelect(dwg.FindDoxById(a));
    CSbvDoxActDoxCopy copy(ed.get(), 30, 40);
    copy.Do();
    const QStringList first = copy.GetCopyIds();
    ASSERT_EQ(first.size(), 1);

    dwg.ReloadDoxs();
    ASSERT_TRUE(dwg.FindDoxById(first[0]));
    copy.Undo();
    EXPECT_FALSE(dwg.FindDoxById(first[0]));
    EXPECT_FALSE(Row(first[0]));
    EXPECT_EQ(dwg.GetDoxs().size(), 2u);
    // The selection went with the reload: the copy is made of A again.
    copy.Do();
    const QStringList again = copy.GetCopyIds();
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(again[0], first[0]);
    std::unique_ptr<CSbvDox> row = Row(again[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetDesc(), QLatin1String("A"));
    EXPECT_EQ(dwg.GetDoxs().size(), 3u);
}

TEST_P(ActDbTest, AfterAReloadUndoOfASplitDeletesTheReloadedSplitOff)
{
    CSbvDoxTko* source = AddTko(ThreeGroups(), QStringLiteral("Walls"));
    ASSERT_TRUE(ed->SelectDox(source));
    CSbvDoxTko* work = ed->GetEditTko();
    const std::string before = Text(*work);
    CSbvDoxActTkoGrpSplt split(ed.get(), 4, true, nullptr);
    split.Do();
    const QString id = split.GetNewID();
    ASSERT_FALSE(id.isEmpty()) << qPrintable(split.GetError());

    dwg.ReloadDoxs();
    ASSERT_TRUE(dwg.FindDoxById(id));
    split.Undo();
    EXPECT_FALSE(dwg.FindDoxById(id));
    EXPECT_FALSE(Row(id));
    EXPECT_EQ(Text(*work), before);
}

TEST_P(ActDbTest, AMeasurementGoneMeanwhileIsSkippedByUndoAndRedo)
{
    RMsgBoxRecorder boxes;
    const QString a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"))->GetOwnID();
    const QString b = AddTko({{{10, 200}, {60, 250}}}, QStringLiteral("B"))->GetOwnID();
    const QString c = AddTko({{{300, 200}, {360, 250}}}, QStringLiteral("C"))->GetOwnID();
    for (const QString& id : {a, b, c})
        dwg.ToggleSelect(dwg.FindDoxById(id));
    std::unique_ptr<CSbvDoxAct> desc = NewDesc(ed.get(), "New");
    desc->Do();
    // B deleted by another window (row and doxel); C's row deleted by another user unseen here.
    QString error;
    ASSERT_EQ(m_mgr->DeleteDoxObj(*dwg.FindDoxById(b), error), 1) << qPrintable(error);
    ASSERT_TRUE(dwg.DeleteDoxById(b));
    ASSERT_EQ(m_mgr->DeleteDoxObj(*dwg.FindDoxById(c), error), 1) << qPrintable(error);
    desc->Undo();
    EXPECT_EQ(dwg.FindDoxById(a)->GetDesc(), QLatin1String("A"));
    EXPECT_EQ(Row(a)->GetDesc(), QLatin1String("A"));
    EXPECT_FALSE(Row(b));
    EXPECT_FALSE(Row(c));
    // C's row is told as gone, the way every update of a deleted row is, and C leaves the
    // drawing; B is skipped.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts().front(), QLatin1String("Doxel has been deleted by another user"));
    EXPECT_FALSE(dwg.FindDoxById(c));
    EXPECT_EQ(dwg.GetDoxs().size(), 1u);
    // Done again, the action finds only A.
    boxes.Clear();
    desc->Do();
    EXPECT_EQ(dwg.FindDoxById(a)->GetDesc(), QLatin1String("New"));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));

    CSbvDoxActMultSel one(ed.get(), dwg.FindDoxById(a));
    dwg.ClearSelection();
    ASSERT_TRUE(dwg.DeleteDoxById(a));
    one.Do();
    one.Undo();
    EXPECT_TRUE(dwg.GetSelection().empty());

    // The split-off measurement deleted by another user: Undo still gives the groups back.
    CSbvDoxTko* source = AddTko(ThreeGroups(), QStringLiteral("Walls"));
    ASSERT_TRUE(ed->SelectDox(source));
    const std::string before = Text(*ed->GetEditTko());
    CSbvDoxActTkoGrpSplt split(ed.get(), 4, true, nullptr);
    split.Do();
    const QString splitId = split.GetNewID();
    ASSERT_FALSE(splitId.isEmpty());
    ASSERT_EQ(m_mgr->DeleteDoxObj(*dwg.FindDoxById(splitId), error), 1) << qPrintable(error);
    ASSERT_TRUE(dwg.DeleteDoxById(splitId));
    const size_t count = dwg.GetDoxs().size();
    split.Undo();
    EXPECT_EQ(Text(*ed->GetEditTko()), before);
    EXPECT_EQ(dwg.GetDoxs().size(), count);
}

TEST_P(ActDbTest, OnADrawingNotStoredADoxelMadeAfterAnotherWasDeletedIsNeverTakenForIt)
{
    Unstore();
    CSbvDox* a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"));
    CSbvDoxActMultSel one(ed.get(), a);
    one.Do();
    one.Undo();
    ASSERT_TRUE(dwg.DeleteDox(a));
    // A doxel of the same kind, likely in the memory the deleted one had.
    CSbvDox* b = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("B"));
    one.Do();
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(dwg.GetSelection().empty());

    dwg.ToggleSelect(b);
    CSbvDoxActDoxCopy copy(ed.get(), 5, 5);
    copy.Do();
    ASSERT_EQ(copy.GetCopyCount(), 1);
    ASSERT_EQ(dwg.GetDoxs().size(), 2u);
    // The copy deleted by another edit, and a new doxel in its place.
    ASSERT_TRUE(dwg.DeleteDox(dwg.GetDoxs().back().get()));
    CSbvDox* c = AddTko({{{15, 15}, {115, 15}}}, QStringLiteral("C"));
    copy.Undo();
    EXPECT_EQ(dwg.GetDoxs().size(), 2u);
    EXPECT_GE(dwg.IndexOfDox(c), 0);
    EXPECT_GE(dwg.IndexOfDox(b), 0);
}
