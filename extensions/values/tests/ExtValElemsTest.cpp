// The value elements of the extension dialogs against their models: a typed number checked,
// formatted and stored into the instance, a shared record of several measurements leaving its
// "<various>" state, the project default texts, and the rows of the detail lists.
#include "extensions/values/ExtDetList.h"
#include "extensions/values/ExtValElems.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/tests/ExtTestKit.h"

#include <gtest/gtest.h>

namespace {

// Fixture with one variable of each kind in a "Deck" template and an instance of it: a number with
// a maximum, a formula, a check, a choice and a text. The tests build single value elements on
// these, without a dialog, and look at the instance or record behind them.
class ExtValElemsTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        scope = std::make_unique<RExtStoreScope>();
        CSbvExtStdFmla std;
        std.Desc = QStringLiteral("Deck");
        CSbvExtStdItem& boards = AddNum(std, QStringLiteral("Boards"), QStringLiteral("1"), 2);
        // The maximum is a text, and the refusal message quotes it as it stands here. The cast
        // goes to the numeric item because AddNum returns the common base.
        static_cast<CSbvExtStdItemNum&>(boards).Max = QStringLiteral("100");
        AddFmla(std, QStringLiteral("Twice"), QStringLiteral("Boards * 2"), 2);
        auto oiled = std::make_unique<CSbvExtStdItemChk>();
        oiled->Name = QStringLiteral("Oiled");
        std.AddItem(std::move(oiled));
        auto wood = std::make_unique<CSbvExtStdItemCmb>();
        wood->Name = QStringLiteral("Wood");
        // Each row is a pair of the text shown and the value stored: choosing Oak gives the text
        // "Oak" and the value "O". The tests tell the two apart.
        wood->Rows = {{QStringLiteral("Pine"), QStringLiteral("P")}, {QStringLiteral("Oak"), QStringLiteral("O")}};
        std.AddItem(std::move(wood));
        auto note = std::make_unique<CSbvExtStdItemTxt>();
        note->Name = QStringLiteral("Note");
        note->Notes = QStringLiteral("What the crew should know");
        std.AddItem(std::move(note));
        // The pointer goes to what AddTemplate returned and not to the local template, which ends
        // with this function. Var looks up the variables there.
        stored = &AddTemplate(std);
        inst = MakeInst<CSbvExtInstFmla>(stored->ID, meas);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the instance without checking it.
        ASSERT_TRUE(inst);
    }
    void TearDown() override
    {
        // The instance goes before the store scope that holds its template, the reverse of SetUp.
        inst.reset();
        scope.reset();
        FreshPrefsTest::TearDown();
    }
    // The result of the search is used unchecked, so the name must be one that SetUp has added.
    const CSbvExtStdItem& Var(const char* name) const { return *stored->FindItem(QString::fromLatin1(name)); }
    const CSbvExtStdItemCmb& Wood() const { return static_cast<const CSbvExtStdItemCmb&>(Var("Wood")); }

    std::unique_ptr<RExtStoreScope> scope;
    const CSbvExtStdFmla* stored = nullptr;
    RTestMeas meas{{RTestMeas::Rect(0, 0, 10, 10)}};
    std::unique_ptr<CSbvExtInstFmla> inst;
};

}  // namespace

TEST_F(ExtValElemsTest, ATypedNumberIsCheckedFormattedAndRecalculatesTheInstance)
{
    struct Case {
        QString typed;
        bool stored;
        QString message;
        QString text;  // what the instance holds afterwards; none: what it held
    };
    // Blanks at the ends are dropped, and an accepted number is written with the two decimal
    // places of Boards, so "7" becomes "7.00". Trailing letters and a thousands comma are refused,
    // an empty text has a message of its own, and 101 exceeds the maximum of 100.
    const Case cases[] = {
        {QStringLiteral("  12.50 "), true, {}, QStringLiteral("12.50")},
        {QStringLiteral("7"), true, {}, QStringLiteral("7.00")},
        {QStringLiteral("12.5x"), false, QStringLiteral("Invalid numeric value"), {}},
        {QStringLiteral("1,000"), false, QStringLiteral("Invalid numeric value"), {}},
        {QString(), false, QStringLiteral("Blank numeric value"), {}},
        {QStringLiteral("101"), false, QStringLiteral("More than maximum of \"100\""), {}},
    };
    for (const Case& c : cases) {
        // Every case gets an instance of its own, so a number stored by one case cannot pass for
        // the unchanged value in the next.
        std::unique_ptr<CSbvExtInstFmla> fresh = MakeInst<CSbvExtInstFmla>(stored->ID, meas);
        const QString before = Text(*fresh, "Boards");
        CRGuiEditExtInstFmla edit(Var("Boards"), fresh.get());
        edit.LoadText(0);
        ASSERT_TRUE(edit.IsValid());
        QString message;
        EXPECT_EQ(edit.StoreText(c.typed, message), c.stored) << qPrintable(c.typed);
        EXPECT_EQ(message, c.message) << qPrintable(c.typed);
        // A refused text makes the element invalid although the instance still holds a good value:
        // the state belongs to what was typed.
        EXPECT_EQ(edit.IsValid(), c.stored) << qPrintable(c.typed);
        // Twice is compared with the text read here, so it is checked after refusals too. For
        // "12.50" it must be 25, and after a refusal it still matches the old number.
        const QString now = Text(*fresh, "Boards");
        EXPECT_EQ(now, c.text.isEmpty() ? before : c.text) << qPrintable(c.typed);
        // The formula follows the stored value.
        EXPECT_DOUBLE_EQ(Num(*fresh, "Twice"), 2.0 * now.toDouble()) << qPrintable(c.typed);
    }
}

TEST_F(ExtValElemsTest, AFormulaValueIsReadOnlyWithItsFormulaAsTipAndTheOtherKindsStoreTheirText)
{
    CRGuiEditExtInstFmla twice(Var("Twice"), inst.get());
    EXPECT_TRUE(twice.IsReadOnly());
    twice.LoadText(0);
    EXPECT_EQ(twice.m_strText, Text(*inst, "Twice"));
    EXPECT_DOUBLE_EQ(Num(*inst, "Twice"), 2.0);
    EXPECT_TRUE(twice.IsValid());
    QString tip;
    ASSERT_TRUE(twice.GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, QStringLiteral("Boards * 2"));
    QString message;
    // Storing into a formula reports success but changes nothing. The true result means that
    // nothing was refused, not that 99 was taken.
    EXPECT_TRUE(twice.StoreText(QStringLiteral("99"), message));
    EXPECT_DOUBLE_EQ(Num(*inst, "Twice"), 2.0) << "a formula value is never typed over";

    CRGuiChkExtInstFmla oiled(QStringLiteral("Oiled"), inst.get());
    oiled.LoadCheck(0);
    EXPECT_FALSE(oiled.GetCheck());
    EXPECT_TRUE(oiled.SetCheck(true));
    EXPECT_EQ(Text(*inst, "Oiled"), QStringLiteral("Yes"));
    // LoadCheck returns whether the shown state changed. SetCheck has already written "Yes" to the
    // instance, so loading it again finds no difference.
    EXPECT_FALSE(oiled.LoadCheck(0)) << "the stored check reads back unchanged";
    EXPECT_TRUE(oiled.GetCheck());

    CRGuiComboExtInstFmla wood(Wood(), inst.get());
    wood.LoadValue(0);
    ASSERT_EQ(wood.GetCount(), 2);
    EXPECT_EQ(wood.GetItemText(1), QStringLiteral("Oak"));
    EXPECT_EQ(wood.GetItemValue(1), QStringLiteral("O"));
    // An index of -1, no selection, gives an empty text and is not an error.
    EXPECT_EQ(wood.GetItemText(-1), QString());
    EXPECT_TRUE(wood.SelectItem(1, message));
    QString text;
    CRVar value;
    // The instance keeps both halves of the chosen row: the text is for display, while the value
    // is the code.
    ASSERT_TRUE(inst->GetVarText(QStringLiteral("Wood"), text, value));
    EXPECT_EQ(text, QStringLiteral("Oak"));
    EXPECT_EQ(value.GetStr(), QStringLiteral("O"));
    EXPECT_FALSE(wood.LoadValue(0));
    EXPECT_EQ(wood.GetCurSel(), 1);
    EXPECT_EQ(wood.GetValueText(), QStringLiteral("O"));

    CRGuiEditExtInstFmlaTxt note(Var("Note"), inst.get());
    note.LoadText(0);
    // Blanks at the ends are cut off before the text is stored; those between the words stay.
    EXPECT_TRUE(note.StoreText(QStringLiteral("  mind the joists "), message));
    EXPECT_EQ(Text(*inst, "Note"), QStringLiteral("mind the joists"));
    EXPECT_EQ(note.GetMaxLength(), 40);

    CRGuiEditExtInstRO fixed(QStringLiteral("100.00"));
    // A fixed value refuses the text with false, unlike the formula element above, which returns
    // true and ignores it.
    EXPECT_FALSE(fixed.StoreText(QStringLiteral("5"), message));
    EXPECT_FALSE(fixed.LoadText(0));
    EXPECT_TRUE(fixed.IsReadOnly());
    EXPECT_EQ(fixed.m_strText, QStringLiteral("100.00"));
}

TEST_F(ExtValElemsTest, ASharedRecordLeavesItsVariousStateOnlyWhenTheUserSetsAValue)
{
    CSbvExtVarData boards;
    // A various record can still hold a text and a number. The element hides them behind
    // "<various>" until the user sets a value.
    boards.Various = 1;
    boards.Text = QStringLiteral("4.00");
    boards.Value.SetDouble(4.0);
    CRGuiEditExtVarData edit(Var("Boards"), boards);
    EXPECT_TRUE(edit.m_bMulti);
    EXPECT_TRUE(edit.IsEditOnDemand()) << "typing or F2 starts editing a <various> cell";
    edit.LoadText(0);
    EXPECT_EQ(edit.GetDisplayText(), QStringLiteral("<various>"));
    // The text it already holds is still checked and stored while various.
    QString message;
    // Entering the very text the record holds counts as a choice: 4.00 is now meant for all the
    // measurements. The record becomes changed and is no longer various, and the element follows.
    EXPECT_TRUE(edit.StoreText(QStringLiteral("4.00"), message));
    EXPECT_TRUE(boards.Changed);
    EXPECT_FALSE(boards.Various);
    EXPECT_FALSE(edit.m_bMulti);
    // A refused text leaves the record at 4.00, so it cannot spread to the measurements.
    EXPECT_FALSE(edit.StoreText(QStringLiteral("abc"), message));
    EXPECT_EQ(message, QStringLiteral("Invalid numeric value"));
    EXPECT_EQ(boards.Text, QStringLiteral("4.00"));
    // The text is formatted to two places while the number keeps 6.5; both have to change
    // together.
    EXPECT_TRUE(edit.StoreText(QStringLiteral("6.5"), message));
    EXPECT_EQ(boards.Text, QStringLiteral("6.50"));
    EXPECT_DOUBLE_EQ(boards.Value.GetDouble(), 6.5);

    // A check box clicked to the state it shows is the user's choice while various.
    CSbvExtVarData oiled;
    oiled.Various = 1;
    CRGuiChkExtVarData box(QStringLiteral("Oiled"), oiled);
    box.LoadCheck(0);
    ASSERT_FALSE(box.GetCheck());
    // The box already shows unchecked, so a plain comparison of old and new state would drop this
    // click. While the record is various it must be stored as "No".
    EXPECT_TRUE(box.SetCheck(false));
    EXPECT_TRUE(oiled.Changed);
    EXPECT_FALSE(oiled.Various);
    EXPECT_EQ(oiled.Text, QStringLiteral("No"));
    EXPECT_FALSE(box.m_bMulti);

    CSbvExtVarData wood;
    wood.Various = 1;
    CRGuiComboExtVarData combo(Wood(), wood);
    combo.LoadValue(0);
    EXPECT_TRUE(combo.m_bMulti);
    EXPECT_TRUE(combo.SelectItem(0, message));
    EXPECT_EQ(wood.Text, QStringLiteral("Pine"));
    EXPECT_EQ(wood.Value.GetStr(), QStringLiteral("P"));
    EXPECT_TRUE(wood.Changed);
    EXPECT_FALSE(combo.m_bMulti);

    // A text edit stores only a changed text.
    CSbvExtVarData note;
    note.Various = 1;
    note.Text = QStringLiteral("old");
    CRGuiEditExtVarDataTxt text(Var("Note"), note);
    text.LoadText(0);
    // The result is true because the text is acceptable, but the record stays unchanged. This
    // differs from the number above, where entering the same text while various does count.
    EXPECT_TRUE(text.StoreText(QStringLiteral("old"), message));
    EXPECT_FALSE(note.Changed);
    EXPECT_TRUE(text.StoreText(QStringLiteral(" new "), message));
    EXPECT_EQ(note.Text, QStringLiteral("new"));
    EXPECT_TRUE(note.Changed);
    // The instance itself is never touched by the records.
    EXPECT_DOUBLE_EQ(Num(*inst, "Boards"), 1.0);
}

TEST_F(ExtValElemsTest, AProjectDefaultTextIsReadAsACheckAChoiceOrANumber)
{
    struct CheckCase {
        QString text;
        bool checked;
    };
    // Several spellings count as checked, while "No", "0" and an empty text count as unchecked.
    for (const CheckCase& c : {CheckCase{QStringLiteral("yes"), true}, CheckCase{QStringLiteral("1"), true},
                               CheckCase{QStringLiteral("true"), true}, CheckCase{QStringLiteral("No"), false},
                               CheckCase{QStringLiteral("0"), false}, CheckCase{QString(), false}}) {
        // The element writes into the string it is given, so each case works on a copy and the
        // expected text stays intact.
        QString text = c.text;
        CRGuiChkExtProjDflt box(text);
        box.LoadCheck(0);
        EXPECT_EQ(box.GetCheck(), c.checked) << qPrintable(c.text);
        box.SetCheck(!c.checked);
        // Whatever spelling was read, a click writes "Yes" or "No": a default of "1" becomes "No"
        // when it is cleared.
        EXPECT_EQ(text, c.checked ? QStringLiteral("No") : QStringLiteral("Yes"));
    }

    // A project default is a single text, so the choice is matched and written back by its shown
    // text, without the code that an instance keeps beside it.
    QString wood = QStringLiteral("Oak");
    CRGuiComboExtProjDflt combo(Wood(), wood);
    combo.LoadValue(0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetValueText(), QStringLiteral("Oak")) << "the shown text, not the code";
    QString message;
    combo.SelectItem(0, message);
    EXPECT_EQ(wood, QStringLiteral("Pine"));

    QString boards = QStringLiteral("x");
    CRGuiEditExtProjDflt number(Var("Boards"), boards);
    number.LoadText(0);
    EXPECT_FALSE(number.IsValid()) << "a stored text that is no number shows invalid";
    // The refused text must not replace the old one, even though the old "x" is itself no number.
    EXPECT_FALSE(number.StoreText(QStringLiteral("1,5"), message));
    EXPECT_EQ(message, QStringLiteral("Invalid numeric value"));
    EXPECT_EQ(boards, QStringLiteral("x"));
    EXPECT_TRUE(number.StoreText(QStringLiteral(" 3 "), message));
    EXPECT_EQ(boards, QStringLiteral("3.00"));
    EXPECT_TRUE(number.IsValid());
    QString tip;
    EXPECT_TRUE(number.GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, QStringLiteral("Boards")) << "no notes or description: the name";

    QString note;
    CRGuiEditExtProjDfltTxt text(Var("Note"), note);
    text.LoadText(0);
    EXPECT_TRUE(text.StoreText(QStringLiteral(" gloss "), message));
    EXPECT_EQ(note, QStringLiteral("gloss"));
    EXPECT_TRUE(text.GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, QStringLiteral("What the crew should know"));

    // The factory returns null for a formula, so a caller has to check the result before using it
    // as a row's element.
    EXPECT_EQ(MakeExtProjDfltElement(Var("Twice"), note), nullptr) << "formula variables have no default";
}

TEST(ExtDetRowsTest, JoistRowsShowCountThenLabelAndRollRowsNameTheirRunOnlyOnItsFirstSegment)
{
    EXPECT_EQ(CRGuiLRowJoistDet(12, QStringLiteral("R/L")).Cells(), (QStringList{"12", "R/L"}));
    // The third argument counts the segments from zero and is shown from one, so 2 reads "3". Only
    // segment 0 fills the first two cells, and the last number gets two decimal places.
    const QStringList rows[] = {CRGuiLRowRollDet(0, 1, 0, 12.5).Cells(), CRGuiLRowRollDet(0, 1, 1, 3.0).Cells(),
                                CRGuiLRowRollDet(0, 1, 2, 0.25).Cells()};
    EXPECT_EQ(rows[0], (QStringList{"1", "1", "1", "12.50"}));
    EXPECT_EQ(rows[1], (QStringList{"", "", "2", "3.00"}));
    EXPECT_EQ(rows[2], (QStringList{"", "", "3", "0.25"}));
    EXPECT_EQ(CRGuiListJoistDet().GetColumnCount(), 2);
    EXPECT_EQ(CRGuiListRollDet().GetColumnCount(), 4);
    EXPECT_EQ(CRGuiListRollDet().m_nNumHeight, 0) << "measured at the first paint";
}
