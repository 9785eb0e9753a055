// The template editor: saving new, copied and edited templates, the checks before a save with
// their messages, the buttons of the variable grid, a refused save, and "Save && Test".
#include "extensions/std/tests/ExtStdEnv.h"

#include "editing/editor/DoxEdExtHooks.h"
#include "extensions/std/ExtStdHooks.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/SbvExtInst.h"
#include "model/records/Trace.h"

#include <QLineEdit>

using namespace exttest;

namespace {

// Drives the template editor with real clicks and keys, then compares the message boxes, the
// template store and the manager in memory with what each action should leave behind. The helpers
// find a template kind, open the editor and work its controls by their ids. Most tests start from
// the built-in Joist kind or from MakeAbc, whose variables A, B and C stand in rows 0, 1 and 2.
// Answers to boxes and choices in menus are arranged before the click that brings them up. One
// test works on the record manager alone, without a window.
class DlgExtStdEditTest : public ExtWindowTest {
protected:
    // An unknown kind fails the test but still returns the first one, because a reference has to
    // refer to something; at least one kind must therefore be loaded.
    const CSbvExtStd& Proto(const char* kind)
    {
        CSbvExtMgr& mgr = CSbvExtMgr::Get();
        for (int i = 0; i < mgr.GetProtoCount(); ++i) {
            if (mgr.GetProto(i)->Base == QLatin1String(kind))
                return *mgr.GetProto(i);
        }
        ADD_FAILURE() << "no kind " << kind;
        return *mgr.GetProto(0);
    }
    // The editor shown, as the list opens it.
    std::unique_ptr<CDlgExtStdEditFmla> Open(const CSbvExtStd& std, int mode)
    {
        auto dlg = std::make_unique<CDlgExtStdEditFmla>(std, mode, nullptr, nullptr);
        dlg->show();
        // Clicks go to positions in the window, so it has to be on screen and laid out before a
        // test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        Settle();
        return dlg;
    }
    // A failed ASSERT leaves only this helper and the test runs on; ASSERT also needs a function
    // returning void.
    static void Click(QWidget* dlg, int id)
    {
        QPushButton* button = Btn(dlg, id);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    static void Type(CDlgExtStdEditFmla& dlg, int id, const QString& text)
    {
        auto* edit = dlg.findChild<QLineEdit*>(QString::number(id));
        ASSERT_TRUE(edit);
        // With everything selected, the first key replaces the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

}  // namespace

TEST_F(DlgExtStdEditTest, ANewJoistIsSavedWithItsBuiltInVariablesOnlyOnceItHasADescription)
{
    auto dlg = Open(Proto("Joist"), CDlgExtStdEdit::ModeNew);
    EXPECT_EQ(dlg->GetRecMgr()->GetVarCount(), 4) << "Spacing, Rounding, Pitch and Width";
    Click(dlg.get(), IDOK);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("An extension description must be specified")});
    // The refusal must come before anything is written: the store is still empty and the window
    // open for another try.
    EXPECT_TRUE(scope.Store.Stds.empty());
    EXPECT_TRUE(dlg->isVisible());

    Type(*dlg, CDlgExtStdEditFmla::IdcDesc, QStringLiteral("Floor joists"));
    Click(dlg.get(), IDOK);
    ASSERT_EQ(scope.Store.Stds.size(), 1u);
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_GE(dlg->GetSavedIndex(), 0);
    const auto& stored = static_cast<const CSbvExtStdFmla&>(*scope.Store.Stds[0]);
    EXPECT_EQ(stored.Desc, QStringLiteral("Floor joists"));
    EXPECT_EQ(stored.Base, QStringLiteral("Joist"));
    ASSERT_EQ(stored.GetItemCount(), 4);
    EXPECT_EQ(stored.GetItem(1)->Name, QStringLiteral("Rounding"));
    // The saved index is a position in the manager's list, so the manager must hold the same
    // template as the store.
    EXPECT_EQ(CSbvExtMgr::Get().GetStd(dlg->GetSavedIndex())->ID, stored.ID);
}

TEST_F(DlgExtStdEditTest, ACloneGetsANewIdentityAndLeavesItsSourceAlone)
{
    const CSbvExtStd& source = *CSbvExtMgr::Get().GetStd(CSbvExtMgr::Get().AddStd(*MakeAbc()));
    // The identity is copied out now, since source refers to an entry of the manager, and the save
    // below adds another.
    const QString id = source.ID;
    const QString guid = source.Guid;
    auto dlg = Open(source, CDlgExtStdEdit::ModeCopy);
    // The new identity is there as soon as the editor opens, before any save.
    EXPECT_NE(dlg->GetWorkingCopy().ID, id);
    EXPECT_NE(dlg->GetWorkingCopy().Guid, guid);
    Type(*dlg, CDlgExtStdEditFmla::IdcDesc, QStringLiteral("Walls copy"));
    Click(dlg.get(), IDOK);
    ASSERT_EQ(scope.Store.Stds.size(), 2u);
    // The typed description must have gone to the copy alone.
    EXPECT_EQ(scope.Store.Find(id)->Desc, QStringLiteral("Walls"));
    EXPECT_EQ(CSbvExtMgr::Get().GetStdCount(), 2);
}

TEST_F(DlgExtStdEditTest, BadVariablesAreRefusedWithTheirMessageAndTheRowGetsTheFocus)
{
    struct Case {
        const char* what;
        std::function<void(CSbvExtStdFmla&)> change;
        QString message;
        int row;
    };
    // Each case spoils one thing in A, B, C and names the row that must get the focus. The added
    // "a" becomes row 3 and clashes with A in row 0, so names are compared without regard to case
    // and the later one is reported.
    const Case cases[] = {
        {"a duplicate name", [](CSbvExtStdFmla& s) { AddVar(s, CSbvExtStdItem::Number, QStringLiteral("a")); },
         QStringLiteral("You have duplicate variables named \"a\""), 3},
        {"a computed name", [](CSbvExtStdFmla& s) { s.Items[0]->Name = QStringLiteral("Area"); },
         QStringLiteral("You have a variable named \"Area\".\nYou can't have a variable with the same name as a computed value"),
         0},
        {"a formula naming a later variable", [](CSbvExtStdFmla& s) {
             // C stands in row 2, below the formula in row 1, so it is not yet known there.
             static_cast<CSbvExtStdItemFmla&>(*s.Items[1]).Fmla = QStringLiteral("C*2");
         }, QString(), 1},
        {"a blank description", [](CSbvExtStdFmla& s) { s.Items[2]->Desc.clear(); },
         QStringLiteral("Description must be specified"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CSbvExtStdFmla> std = MakeAbc();
        c.change(*std);
        auto dlg = Open(*std, CDlgExtStdEdit::ModeCopy);
        boxes.Clear();
        Click(dlg.get(), IDOK);
        ASSERT_EQ(boxes.Texts().size(), 1);
        // The formula case has no expected text: there it is enough that exactly one box appeared.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.Texts()[0], c.message);
        }
        EXPECT_TRUE(scope.Store.Stds.empty());
        CRGuiGrid::FocusCell cell;
        dlg->GetGrid()->GetFocusCell(cell);
        EXPECT_EQ(cell.record, c.row);
    }
}

TEST_F(DlgExtStdEditTest, AHideIfZeroOnAVariableMovedBelowItIsClearedAndTheTemplateStillSaves)
{
    std::unique_ptr<CSbvExtStdFmla> std = MakeAbc();
    std->Items[2]->HideVar = QStringLiteral("B");
    // C now comes before the B it hides by.
    std::swap(std->Items[1], std->Items[2]);
    // In row 1 the formula may use only A. With this text nothing but the HideVar is left to
    // complain about.
    static_cast<CSbvExtStdItemFmla&>(*std->Items[1]).Fmla = QStringLiteral("A+1");
    auto dlg = Open(*std, CDlgExtStdEdit::ModeCopy);
    Click(dlg.get(), IDOK);
    // The box only informs: the save goes on after it, and item 1 of the stored template is C with
    // its HideVar emptied.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Varible \"C\" is to be hidden if varible \"B\" is zero")));
    ASSERT_EQ(scope.Store.Stds.size(), 1u);
    EXPECT_TRUE(static_cast<const CSbvExtStdFmla&>(*scope.Store.Stds[0]).GetItem(1)->HideVar.isEmpty());
}

TEST_F(DlgExtStdEditTest, ARefusedSaveIsReportedAndNeverCountsAsSaved)
{
    const int at = CSbvExtMgr::Get().AddStd(*MakeAbc());
    // The editor gets its own copy from the store, so an edit cannot reach the manager's entry by
    // way of a shared object.
    std::unique_ptr<CSbvExtStd> fresh = scope.Store.GetStdExt(CSbvExtMgr::Get().GetStd(at)->ID);
    // Set after the template has been added, so that the refusal meets the editor's save and not
    // the preparation.
    scope.Store.RefuseUpdates = 1;
    auto dlg = Open(*fresh, CDlgExtStdEdit::ModeEdit);
    Type(*dlg, CDlgExtStdEditFmla::IdcDesc, QStringLiteral("Walls renamed"));
    Click(dlg.get(), IDOK);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Changed by another user")});
    EXPECT_TRUE(dlg->isVisible());
    // A negative index tells the caller that nothing was saved, although OK was pressed.
    EXPECT_LT(dlg->GetSavedIndex(), 0);
    EXPECT_EQ(CSbvExtMgr::Get().GetStd(at)->Desc, QStringLiteral("Walls")) << "memory keeps what is stored";
}

TEST_F(DlgExtStdEditTest, GridButtonsAddInsertMoveAndDeleteButRequiredVariablesStay)
{
    auto dlg = Open(Proto("Joist"), CDlgExtStdEdit::ModeNew);
    CRGuiGRecMgrFmla* rows = dlg->GetRecMgr();
    // The focus on Rounding, a required variable: no Delete, but it moves.
    QTest::mouseClick(dlg->GetRoot(), Qt::LeftButton, {}, CellPoint(*dlg, 1, 1));
    Settle();
    EXPECT_FALSE(Btn(dlg.get(), CDlgExtStdEditFmla::IdcDelete)->isEnabled());
    // The Move Up that follows has no new click on the row, so it also shows that the focus went
    // along with Rounding to row 2. Had it stayed on row 1, Pitch would have moved up and Spacing
    // would stand at 1.
    Click(dlg.get(), CDlgExtStdEditFmla::IdcMoveDown);
    EXPECT_EQ(rows->GetVarAt(2)->Name, QStringLiteral("Rounding"));
    Click(dlg.get(), CDlgExtStdEditFmla::IdcMoveUp);
    EXPECT_EQ(rows->GetVarAt(1)->Name, QStringLiteral("Rounding"));

    // Add: a formula after the last; Insert: a check box before the focused row.
    vrnotest::WhenMenuShows(CDlgExtStdEditFmla::MenuFmla);
    Click(dlg.get(), CDlgExtStdEditFmla::IdcAdd);
    ASSERT_EQ(rows->GetVarCount(), 5);
    EXPECT_EQ(rows->GetVarAt(4)->Type, CSbvExtStdItem::Formula);
    // The focus row counts from the first visible row; adding the top index gives the record, here
    // the new fifth one.
    EXPECT_EQ(dlg->GetGrid()->GetFocusRow() + dlg->GetGrid()->GetTopIndex(), 4);
    vrnotest::WhenMenuShows(CDlgExtStdEditFmla::MenuChk);
    Click(dlg.get(), CDlgExtStdEditFmla::IdcInsert);
    ASSERT_EQ(rows->GetVarCount(), 6);
    // The check box takes index 4 from the focused formula, which moves on to 5.
    EXPECT_EQ(rows->GetVarAt(4)->Type, CSbvExtStdItem::CheckBox);
    EXPECT_TRUE(Btn(dlg.get(), CDlgExtStdEditFmla::IdcDelete)->isEnabled());
    // The focus is on the inserted check box, which is not a required variable, so it can go and
    // the formula returns to index 4.
    Click(dlg.get(), CDlgExtStdEditFmla::IdcDelete);
    ASSERT_EQ(rows->GetVarCount(), 5);
    EXPECT_EQ(rows->GetVarAt(4)->Type, CSbvExtStdItem::Formula);
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ext-editor-grid")));
}

TEST_F(DlgExtStdEditTest, GridCellsFollowTheVariableRules)
{
    std::unique_ptr<CSbvExtStdFmla> std = MakeAbc();
    // Left empty so that the name stored further down has a description to fill in.
    std->Items[0]->Desc.clear();
    auto dlg = Open(*std, CDlgExtStdEdit::ModeCopy);
    CRGuiGrid* grid = dlg->GetGrid();
    // A numeric input hides by no flag: its Hide cell is grey and unchecked.
    auto* hideA = dynamic_cast<CRGuiColChkFmlaHide*>(grid->GetCellElem(2, 0));
    // GetCellElem takes the column first, then the row: columns 0 to 3 are the name, the
    // description, the hide flag and the default value.
    auto* hideB = dynamic_cast<CRGuiColChkFmlaHide*>(grid->GetCellElem(2, 1));
    ASSERT_TRUE(hideA && hideB);
    EXPECT_TRUE(hideA->IsReadOnly());
    EXPECT_FALSE(hideB->IsReadOnly());
    COLORREF back = 0;
    hideA->GetBackColor(hideA, back);
    EXPECT_EQ(back, kExtReadOnlyGrey);

    // A name is checked; one given to a variable without a description becomes its description.
    auto* name = dynamic_cast<CRGuiColEditFmlaName*>(grid->GetCellElem(0, 0));
    ASSERT_TRUE(name);
    QString message;
    EXPECT_FALSE(name->StoreText(QStringLiteral("9lives"), message));
    EXPECT_EQ(message, QStringLiteral("Name must start with a letter on an underscore(_)"));
    EXPECT_TRUE(name->StoreText(QStringLiteral("Height"), message));
    EXPECT_EQ(dlg->GetRecMgr()->GetVarAt(0)->Desc, QStringLiteral("Height"));
    EXPECT_EQ(grid->GetCellElem(1, 0)->GetText(0), QStringLiteral("Height"));

    // A numeric default outside its properties asks; No keeps the old one.
    auto* num = dynamic_cast<CSbvExtStdItemNum*>(dlg->GetRecMgr()->GetVarAt(0));
    // Set straight on the variable; it makes the 12 tried below fall outside the properties.
    num->Max = QStringLiteral("10");
    auto* valueCell = dynamic_cast<CRGuiColEditFmlaVal*>(grid->GetCellElem(3, 0));
    ASSERT_TRUE(valueCell);
    auto* dflt = dynamic_cast<CRGuiEditExtValNum*>(valueCell->GetChild(0));
    ASSERT_TRUE(dflt);
    // A text that is no number is refused through the message alone; the single box counted below
    // belongs to the 12.
    EXPECT_FALSE(dflt->StoreText(QStringLiteral("1x"), message));
    EXPECT_EQ(message, QStringLiteral("Invalid numeric default"));
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(dflt->StoreText(QStringLiteral("12"), message));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Default value does not match the value properties:\n    ")));
    boxes.QueueAnswer(IDYES);
    // Yes keeps a value above the maximum of 10, and the blanks around it are dropped before it is
    // stored.
    EXPECT_TRUE(dflt->StoreText(QStringLiteral(" 12 "), message));
    EXPECT_EQ(num->Dflt, QStringLiteral("12"));
}

TEST(ExtGridRecMgr, DeletingAndScrollingKeepTheTopWhereTheRowsFit)
{
    // No window is needed: the record manager keeps the top index and the number of visible rows
    // itself.
    CSbvExtStdFmla std;
    for (int i = 0; i < 10; ++i)
        AddVar(std, CSbvExtStdItem::Number, QStringLiteral("V%1").arg(i));
    CRGuiGRecMgrFmla rows;
    rows.Load(std);
    rows.SetVisibleRows(4);
    rows.SetTopIndex(6);
    // The last visible record deleted while scrolled down: the top moves up by one.
    rows.DeleteRecord(3);
    EXPECT_EQ(rows.GetVarCount(), 9);
    // Before the delete, rows 6 to 9 were shown. With 9 records left, 6 + 4 is more than 9, so
    // ExtTopAfterDelete gives 5.
    EXPECT_EQ(rows.GetTopIndex(), 5);
    rows.SetTopIndex(4);
    rows.ScrollToShow(1);
    // Record 1 lies above the top of 4, so it becomes the top itself.
    EXPECT_EQ(rows.GetTopIndex(), 1);
    rows.ScrollToShow(8);
    // With the top at 1, rows 1 to 4 are shown. Record 8 lies below them and becomes the last
    // visible row: 8 + 1 - 4 = 5.
    EXPECT_EQ(rows.GetTopIndex(), 5);
    rows.SetVisibleRows(6);
    // From a top of 5 only four of the nine records would be left for six rows, so the top goes
    // back to 9 - 6 = 3.
    EXPECT_EQ(rows.GetTopIndex(), 3) << "six rows from the top fill the grid";
    // The list opens with an empty entry, then come the names above the variable, without its own.
    EXPECT_EQ(rows.GetNamesBefore(rows.GetVarAt(2)), (QStringList{QString(), QStringLiteral("V0"), QStringLiteral("V1")}));
}

TEST_F(DlgExtStdEditTest, SaveAndTestSavesAndShowsTheJoistCountOfACopyOfTheEditedMeasurement)
{
    // A 10 by 8 foot floor at a foot per pixel, with no extension of its own yet.
    CSbvDoxTko floor;
    for (POINT p : {POINT{0, 0}, POINT{10, 0}, POINT{10, 8}, POINT{0, 8}})
        floor.AddPt(p.x, p.y, false);
    floor.SetFactors(1.0, 1.0, 2);
    CRTrace area;
    area.DataTypes[0] = CRTrace::Area;
    floor.SetTrace(area, nullptr);
    RExtStdHooks& hooks = GetExtStdHooks();
    // The editor opens with no measurement, and the hook is set only later. The second click works
    // in the same window, so the hook is asked at each test, not once at opening.
    hooks.editedTko = nullptr;
    auto dlg = Open(Proto("Joist"), CDlgExtStdEdit::ModeNew);
    Type(*dlg, CDlgExtStdEditFmla::IdcDesc, QStringLiteral("Floor joists"));
    Click(dlg.get(), CDlgExtStdEditFmla::IdcSaveTest);
    EXPECT_TRUE(boxes.Texts().contains(
        QStringLiteral("To enable testing, select a measurement\nbefore editing standard extensions")));
    // The description is already typed, so it is the missing measurement alone that stops the
    // save.
    EXPECT_TRUE(scope.Store.Stds.empty());

    hooks.editedTko = [&floor]() -> const CSbvDoxTko* { return &floor; };
    // Starts negative, so the check for a total above zero also fails if the hook is never called.
    double shownTotal = -1.0;
    // Takes the place of the value dialog: it reads the computed total from the copy and returns
    // false. The template must be saved all the same.
    GetDoxEdExtHooks().editValues = [&shownTotal](CSbvExtInst& copy, QWidget*) {
        copy.GetVarNum(QStringLiteral("Count_Total"), shownTotal);
        return false;
    };
    Click(dlg.get(), CDlgExtStdEditFmla::IdcSaveTest);
    ASSERT_EQ(scope.Store.Stds.size(), 1u);
    EXPECT_GT(shownTotal, 0.0) << "joists 16 inches apart across the floor";
    EXPECT_EQ(floor.GetExtInst(), nullptr) << "the real measurement is never changed";
    ASSERT_TRUE(dlg->GetTestTko());
    EXPECT_EQ(dlg->GetTestTko()->GetTraceExtID(), dlg->GetWorkingCopy().ID);

    // Cancel after a test: the template counts as saved.
    QTest::mouseClick(Btn(dlg.get(), IDCANCEL), Qt::LeftButton);
    EXPECT_GE(dlg->GetSavedIndex(), 0);
    // The hooks outlive this test while their lambdas refer to its local variables, so both are
    // emptied before it ends.
    GetDoxEdExtHooks().editValues = nullptr;
    hooks.editedTko = nullptr;
}
