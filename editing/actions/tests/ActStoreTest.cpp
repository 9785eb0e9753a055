// Actions that store new measurements or change whole doxels: a split and a cut-out write
// their measurement and Revert deletes it, a store that fails keeps the working measurement,
// copies by an offset are stored rows, a move across a detail scale is refused, and the
// rectangle selection keeps the unselected doxels.
#include "editing/actions/tests/ActTestFix.h"

#include "editing/actions/ActDox.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The tests put measurements on the fixture's drawing, run one edit action and compare what it
// left behind: the stream text of the working measurement, the row read back from the database and
// the drawing's list of doxels. Splits and cut-outs act on the editor's working measurement, so a
// source goes through SelectDox first; copies and moves act on the doxels selected on the drawing.
// An action given to Push belongs to the editor afterwards, and the test keeps a raw pointer to
// ask it for new IDs. Other actions are locals whose Do and Undo are called directly.
std::vector<std::vector<POINT>> ThreeGroups()
{
    return {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
            {{200, 0}, {300, 0}, {300, 100}},
            {{400, 0}, {500, 0}, {500, 50}, {400, 50}}};
}

// The cast is unchecked, so IsTko must hold first; a null doxel or one of another kind gives null.
CSbvDoxTko* AsTko(CSbvDox* dox) { return dox && dox->IsTko() ? static_cast<CSbvDoxTko*>(dox) : nullptr; }

}  // namespace

TEST_P(ActDbTest, ASplitStoresTheGroupsAsANewMeasurementAndRevertDeletesIt)
{
    struct Case {
        int number;  // a point of the first group moved
        bool toEnd;
        int moved;
    };
    // Points are numbered from 0 through all groups: 0 to 3, 4 to 6 and 7 to 10. Point 4 thus
    // names the second group, which moves alone or, with toEnd, together with the third; point 9
    // names the third.
    for (const Case c : {Case{4, false, 1}, Case{4, true, 2}, Case{9, false, 1}}) {
        // The trace reads 40, 41 or 90, which tells the failing case.
        SCOPED_TRACE(c.number * 10 + c.toEnd);
        ed->Reset(false, 0);
        CSbvDoxTko* source = AddTko(ThreeGroups(), QStringLiteral("Walls"));
        ASSERT_TRUE(ed->SelectDox(source));
        CSbvDoxTko* work = ed->GetEditTko();
        const std::string before = Text(*work);
        // The source was added with the default length type, so a Count in the stored row shows
        // that the split used the trace passed in and not the source's own.
        const CRTrace count = MakeTrace(CRTrace::Count);
        auto split = std::make_unique<CSbvDoxActTkoGrpSplt>(ed.get(), c.number, c.toEnd, &count);
        // Taken before the move, because split is null once Push has the action.
        CSbvDoxActTkoGrpSplt* raw = split.get();
        Push(std::move(split));
        const QString id = raw->GetNewID();
        ASSERT_FALSE(id.isEmpty()) << qPrintable(raw->GetError());
        EXPECT_NE(id, source->GetOwnID());
        // The groups that moved leave the working measurement: 2, 1 and 2 groups remain in the
        // three cases.
        EXPECT_EQ(work->GetItemCount(), 3 - c.moved);

        // Row reads the database again, so this checks what was written and not the object on the
        // drawing.
        std::unique_ptr<CSbvDox> row = Row(id);
        ASSERT_TRUE(row);
        CSbvDoxTko* stored = AsTko(row.get());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetItemCount(), c.moved);
        EXPECT_EQ(stored->GetDataTypeCode(0), CRTrace::Count);
        EXPECT_TRUE(dwg.FindDoxById(id));

        // Cancel takes the actions back by Revert: the stored split goes.
        ed->GetTopAction()->Revert();
        EXPECT_FALSE(Row(id));
        EXPECT_FALSE(dwg.FindDoxById(id));
        // The text holds header and body, so Revert must bring back the groups and everything else
        // the split changed.
        EXPECT_EQ(Text(*work), before);
    }
}

TEST_P(ActDbTest, ACutOutIsAReversedCopyOfOneGroupAndUndoDeletesIt)
{
    CSbvDoxTko* source = AddTko({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{200, 0}, {300, 0}, {300, 100}, {200, 100}}},
                                QStringLiteral("Floor"), CRTrace::Area);
    ASSERT_TRUE(ed->SelectDox(source));
    CSbvDoxTko* work = ed->GetEditTko();
    const std::string before = Text(*work);
    // Point 5 is the second point of the second group, whose points are 4 to 7.
    auto cut = std::make_unique<CSbvDoxActTkoCutout>(ed.get(), 5, nullptr);
    CSbvDoxActTkoCutout* raw = cut.get();
    Push(std::move(cut));
    const QString id = raw->GetNewID();
    ASSERT_FALSE(id.isEmpty()) << qPrintable(raw->GetError());
    // The working measurement keeps the group.
    EXPECT_EQ(Text(*work), before);
    std::unique_ptr<CSbvDox> row = Row(id);
    ASSERT_TRUE(row);
    CSbvDoxTko* stored = AsTko(row.get());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetItemCount(), 1);
    // The area in feet depends on the drawing's scale, so the reloaded measurement gets its
    // drawing before Recalc.
    stored->SetDwg(&dwg);
    stored->Recalc(1);
    // The group was clockwise, 100 pixels square at 0.1 foot: 100 square feet the other way.
    EXPECT_NEAR(stored->GetOwnArea(), -100.0, 1e-3);
    // Reversed, the group begins with what was its last point.
    EXPECT_EQ(stored->GetItemPts(0).front(), (POINT{200, 100}));
    EXPECT_TRUE(ed->GetTopAction()->GetRevertFlag());
    ed->Undo();
    EXPECT_FALSE(Row(id));
    EXPECT_FALSE(dwg.FindDoxById(id));
}

TEST_P(ActDbTest, ASplitWhoseStoreFailsKeepsTheGroupsInTheWorkingMeasurement)
{
    CSbvDoxTko* source = AddTko(ThreeGroups(), QStringLiteral("Walls"));
    ASSERT_TRUE(ed->SelectDox(source));
    CSbvDoxTko* work = ed->GetEditTko();
    const std::string before = Text(*work);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_dbPath.toUtf8().constData(), &db), SQLITE_OK);
    // The trigger aborts each insert into the doxel table, which makes the store fail inside the
    // database. The source had to be added earlier, as its own insert would have been refused too.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse_add BEFORE INSERT ON \"t_Doxels\" BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The count shows later that the failed split left no doxel on the drawing.
    const size_t doxCount = dwg.GetDoxs().size();
    // With toEnd the second and third groups are due to move, so an unchanged text proves that
    // both stayed or came back.
    CSbvDoxActTkoGrpSplt split(ed.get(), 4, true, nullptr);
    split.Do();
    EXPECT_TRUE(split.GetNewID().isEmpty());
    EXPECT_FALSE(split.GetError().isEmpty());
    EXPECT_EQ(Text(*work), before);
    EXPECT_EQ(dwg.GetDoxs().size(), doxCount);
    // Undo after a failed Do must change nothing; putting the groups back a second time would
    // duplicate them.
    split.Undo();
    EXPECT_EQ(Text(*work), before);
}

TEST_P(ActDbTest, ACopyByAnOffsetIsStoredAsANewRowAndUndoDeletesIt)
{
    CSbvDoxTko* a = AddTko({{{10, 10}, {110, 10}}}, QStringLiteral("A"));
    CSbvDoxTko* b = AddTko({{{10, 200}, {60, 250}}}, QStringLiteral("B"));
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(b);
    QStringList added;
    RDoxEdHooks hooks;
    // The hook fills a local list by reference; TearDown replaces the hooks, so this one does not
    // last into another test.
    hooks.doxAdded = [&added](QWidget*, const QString& id, const QString&, bool isTko, const QString& dwgId) {
        EXPECT_TRUE(isTko);
        EXPECT_EQ(dwgId, QLatin1String("5.1"));
        added << id;
    };
    SetDoxEdHooks(hooks);
    auto copy = std::make_unique<CSbvDoxActDoxCopy>(ed.get(), 30, 40);
    CSbvDoxActDoxCopy* raw = copy.get();
    Push(std::move(copy));
    const QStringList ids = raw->GetCopyIds();
    ASSERT_EQ(ids.size(), 2);
    // The hook must report each copy once and in the order of GetCopyIds.
    EXPECT_EQ(added, ids);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CSbvDox> row = Row(ids[i]);
        ASSERT_TRUE(row);
        POINT p{};
        row->GetPoint(0, p);
        // Copies come in the order of selection, so the first belongs to A: its point (10, 10)
        // becomes (40, 50), and B's (10, 200) becomes (40, 240).
        const CSbvDoxTko* source = i == 0 ? a : b;
        POINT q{};
        source->GetPoint(0, q);
        EXPECT_EQ(p, (POINT{q.x + 30, q.y + 40}));
        // A copy is a doxel in its own right and needs its own Guid, while the description is
        // taken over.
        EXPECT_NE(row->GetVals().Guid, source->GetVals().Guid);
        EXPECT_EQ(row->GetDesc(), source->GetDesc());
    }
    EXPECT_EQ(dwg.GetDoxs().size(), 4u);
    ed->Undo();
    for (const QString& id : ids)
        EXPECT_FALSE(Row(id));
    EXPECT_EQ(dwg.GetDoxs().size(), 2u);
}

TEST_P(ActDbTest, AMoveAcrossADetailScaleIsRefusedForThatMeasurementAndUndoLeavesItThere)
{
    AddDetScale(QStringLiteral("5.90"), QStringLiteral("Detail"), {300, 300, 600, 600}, 10.0);
    CSbvDoxTko* outside = AddTko({{{100, 100}, {200, 100}}}, QStringLiteral("Out"));
    CSbvDoxTko* far = AddTko({{{100, 800}, {200, 800}}}, QStringLiteral("Far"));
    dwg.ToggleSelect(outside);
    dwg.ToggleSelect(far);
    const std::string outsideRow = RowText(outside->GetOwnID());
    RMsgBoxRecorder boxes;
    // The answer is queued before Do, because the message box comes up while Do runs.
    boxes.QueueAnswer(IDCANCEL);
    // Out ends across the detail scale's edge; Far stays clear of it.
    CSbvDoxActDoxMove move(ed.get(), 150, 250);
    move.Do();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().front().contains(QLatin1String("overlaps detail scale \"Detail\""))) << qPrintable(boxes.Texts().front());
    POINT p{};
    outside->GetPoint(0, p);
    EXPECT_EQ(p, (POINT{100, 100}));
    // A refused measurement must keep its row as well as its points.
    EXPECT_EQ(RowText(outside->GetOwnID()), outsideRow);
    far->GetPoint(0, p);
    EXPECT_EQ(p, (POINT{250, 1050}));
    EXPECT_TRUE(move.WasRefused(*outside));
    // Undo must skip the refused measurement: shifting it back too would put its first point at
    // (-50, -150).
    move.Undo();
    outside->GetPoint(0, p);
    EXPECT_EQ(p, (POINT{100, 100}));
    far->GetPoint(0, p);
    EXPECT_EQ(p, (POINT{100, 800}));
}

TEST_P(ActDbTest, ARectangleOverSelectedAndUnselectedDoxelsSelectsOnlyTheUnselected)
{
    // Comes before the doxels are added, so that they are placed without rows; selecting needs
    // none.
    Unstore();
    CSbvDox* a = AddTko({{{10, 10}, {20, 10}}}, QStringLiteral("A"));
    CSbvDox* b = AddTko({{{30, 10}, {40, 10}}}, QStringLiteral("B"));
    CSbvDox* c = AddAnoRect({50, 50}, {60, 60}, QStringLiteral("C"));
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(b);
    // A and B are already selected, so only C is kept, and Undo may deselect only C.
    CSbvDoxActMultSelRect mixed(ed.get(), {a, b, c});
    EXPECT_EQ(mixed.GetKeptCount(), 1);
    mixed.Do();
    EXPECT_TRUE(a->IsSelected() && b->IsSelected() && c->IsSelected());
    mixed.Undo();
    EXPECT_FALSE(c->IsSelected());
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    // With nothing unselected in the rectangle, Do deselects the doxels instead.
    CSbvDoxActMultSelRect selected(ed.get(), {a, b});
    selected.Do();
    EXPECT_TRUE(dwg.GetSelection().empty());
    CSbvDoxActMultSel one(ed.get(), c);
    one.Do();
    EXPECT_EQ(dwg.GetSelection(), (CSbvDoxPtrList{c}));
    one.Undo();
    EXPECT_TRUE(dwg.GetSelection().empty());
}
