// The formula edit of the template editor, typed into as a user does: which names a formula may
// use, their colours shared with the Name column, the prompt list, Esc and leaving the cell.
#include "extensions/std/tests/ExtStdEnv.h"

#include "extensions/std/FmlaEditExtFmla.h"
#include "extensions/std/ExtNumCheck.h"

using namespace exttest;

namespace {

// Opens the editor on a template with the number A, an empty formula B and C = B+1. The helpers
// send real clicks and keys to the formula edit and let events settle, so a test sees what a user
// would. What is typed is read from the edit, and what has been stored is read from the dialog's
// records through Var.
class FmlaEditExtFmlaTest : public ExtWindowTest {
protected:
    void SetUp() override
    {
        std = MakeAbc();
        // B starts without a formula, so a test can type into it at once, and Esc there has to
        // give back an empty text.
        static_cast<CSbvExtStdItemFmla&>(*std->Items[1]).Fmla.clear();
        dlg = std::make_unique<CDlgExtStdEditFmla>(*std, CDlgExtStdEdit::ModeCopy, nullptr, nullptr);
        dlg->show();
        dlg->activateWindow();
        // Keys and focus changes need an active window, so a window that does not become active
        // ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        Settle();
    }
    // A click on the formula cell of the record: the edit lies over it with the keys.
    CRFmlaEditExtFmla* ClickFormula(int record)
    {
        // Column 3 is the formula column. The record is the index of the variable: 0 is A, 1 is B,
        // 2 is C.
        QTest::mouseClick(dlg->GetRoot(), Qt::LeftButton, {}, CellPoint(*dlg, 3, record));
        Settle();
        CRFmlaEditExtFmla* edit = dlg->GetFmlaEdit();
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->GetCell());
        return edit;
    }
    // Backspace over the whole text, the caret standing at its end.
    void Clear()
    {
        CRFmlaEditExtFmla* edit = dlg->GetFmlaEdit();
        // The length is read once before the first key, since it shrinks with each Backspace.
        for (int n = int(edit->GetText().size()); n > 0; --n)
            QTest::keyClick(edit, Qt::Key_Backspace);
        Settle();
    }
    void Type(const QString& keys)
    {
        QTest::keyClicks(dlg->GetFmlaEdit(), keys);
        Settle();
    }
    QString Shown()
    {
        QString text;
        CRFmlaEditExtFmla* edit = dlg->GetFmlaEdit();
        // Put together from the single characters, the same ones ColourAt reads, so a position in
        // this text is also the index of its colour.
        for (int i = 0; i < edit->GetChrCount(); ++i)
            text += edit->GetChr(i).ch;
        return text;
    }
    COLORREF ColourAt(int i) { return dlg->GetFmlaEdit()->GetChr(i).colour; }
    QStringList Prompts()
    {
        QStringList names;
        for (const auto& entry : dlg->GetFmlaEdit()->GetPromptVals())
            names << entry->name;
        return names;
    }
    // Only for formula variables: the cast is not checked, and A at index 0 is a number.
    const CSbvExtStdItemFmla& Var(int i) { return static_cast<const CSbvExtStdItemFmla&>(*dlg->GetRecMgr()->GetVarAt(i)); }

    // Declared before the dialog, so the dialog made from it is destroyed first.
    std::unique_ptr<CSbvExtStdFmla> std;
    std::unique_ptr<CDlgExtStdEditFmla> dlg;
};

}  // namespace

TEST_F(FmlaEditExtFmlaTest, NamesTakeTheirSpellingAndColoursAndTheNameColumnShares)
{
    // C is the last variable, so both A and B may stand in its formula.
    ClickFormula(2);
    Clear();
    Type(QStringLiteral("a*b+area"));
    EXPECT_EQ(Shown(), QStringLiteral("A*B+Area")) << "names as they are spelled where they resolve";
    // In A*B+Area the names start at 0, 2 and 4. The palette is given out in the order in which
    // variables appear.
    EXPECT_EQ(ColourAt(0), CRFmlaEditExtFmla::kPalette[0]);
    EXPECT_EQ(ColourAt(2), CRFmlaEditExtFmla::kPalette[1]);
    EXPECT_EQ(ColourAt(4), COLORREF(0)) << "a measurement quantity stays black";
    CRGuiGRecMgrFmla* rows = dlg->GetRecMgr();
    EXPECT_EQ(rows->NameColour(QStringLiteral("A")), (long long)CRFmlaEditExtFmla::kPalette[0]);
    EXPECT_EQ(rows->NameColour(QStringLiteral("B")), (long long)CRFmlaEditExtFmla::kPalette[1]);
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ext-formula-edit")));

    // Its own name and an unknown one are errors.
    Type(QStringLiteral("+C+Zed"));
    EXPECT_EQ(ColourAt(9), CRFmlaEditExtFmla::kErrorColour);
    QString message;
    EXPECT_FALSE(dlg->GetFmlaEdit()->ParseText(message));
}

TEST_F(FmlaEditExtFmlaTest, AFormulaMayNameOnlyTheVariablesAboveIt)
{
    CRFmlaEditExtFmla* edit = ClickFormula(1);
    Type(QStringLiteral("C*2"));
    QString message;
    EXPECT_FALSE(edit->ParseText(message)) << "B may not use C";
    // Leaving the cell with a formula that does not parse keeps the focus there.
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(edit->GetCell());
    EXPECT_TRUE(Var(1).Fmla.isEmpty());

    // Esc gives the stored formula back; A parses, and Tab stores it and moves on.
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(edit->GetText(), QString());
    Type(QStringLiteral("A*3"));
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Var(1).Fmla, QStringLiteral("A*3"));
    EXPECT_FALSE(edit->GetCell()) << "the edit leaves with the focus";
    EXPECT_FALSE(edit->isVisible());
    // The colours in the Name column last only as long as the edit is on a cell.
    EXPECT_FALSE(dlg->GetRecMgr()->HasNameColours());
}

TEST_F(FmlaEditExtFmlaTest, EscRestoresTheStoredFormulaEvenAfterAValidOne)
{
    CRFmlaEditExtFmla* edit = ClickFormula(2);
    ASSERT_EQ(edit->GetText(), QStringLiteral("B+1"));
    // The keys are added at the end of the stored text, so the click has left the caret there.
    // B+1*A is valid, yet it is not stored until the cell is left, and so Esc can still undo it.
    Type(QStringLiteral("*A"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("B+1*A"));
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(edit->GetText(), QStringLiteral("B+1"));
    // The caret goes to the end of the restored text, which is three characters long.
    EXPECT_EQ(edit->GetCaret(), 3);
}

TEST_F(FmlaEditExtFmlaTest, ThePromptListsTheNamesThatMayStandAtTheCaret)
{
    CRFmlaEditExtFmla* edit = ClickFormula(2);
    Clear();
    EXPECT_TRUE(edit->GetText().isEmpty());
    // Empty: every quantity, then A and B, none of C.
    QStringList all = Prompts();
    // Two of the eleven are the variables A and B, which leaves nine quantities.
    EXPECT_EQ(all.size(), 11);
    EXPECT_TRUE(all.contains(QStringLiteral("A")) && all.contains(QStringLiteral("B")));
    EXPECT_FALSE(all.contains(QStringLiteral("C")));
    // The typed start is compared without regard to case. One more letter makes it "perx", which
    // begins no name, so the list is empty and the prompt is hidden.
    Type(QStringLiteral("per"));
    EXPECT_EQ(Prompts(), (QStringList{QStringLiteral("Perim"), QStringLiteral("Perimeter")}));
    Type(QStringLiteral("x"));
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_FALSE(edit->IsPromptShown());
}

TEST(ExtNumCheck, NumbersAreReadPlainAndFormattedWithTheVariablesPlaces)
{
    CSbvExtStdItemNum var;
    var.Dec = 2;
    var.Max = QStringLiteral("100");
    struct Case {
        const char* text;
        bool valid;
        const char* shown;
        const char* message;
    };
    // Blanks around a number are dropped, and -3 is filled up to the two places of Dec as -3.00. A
    // thousands comma or a sum such as 1-2 is refused as invalid and not worked out. 101 is a
    // proper number but goes over the Max of 100, so it has a message of its own.
    const Case cases[] = {
        {" 12.50 ", true, "12.50", ""},
        {"-3", true, "-3.00", ""},
        {"", false, "", "Blank numeric value"},
        {"12.5x", false, "", "Invalid numeric value"},
        {"1,000", false, "", "Invalid numeric value"},
        {"1-2", false, "", "Invalid numeric value"},
        {"101", false, "", "More than maximum of \"100\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RExtNum num = CheckNum(QString::fromLatin1(c.text), var);
        EXPECT_EQ(num.Valid, c.valid);
        EXPECT_EQ(num.Message, QString::fromLatin1(c.message));
        if (c.valid) {
            // Trimmed before the comparison, so the test does not depend on padding around the
            // number.
            EXPECT_EQ(num.Text.trimmed(), QString::fromLatin1(c.shown));
        }
    }
    // A text variable takes no number: the result is not valid, but there is no message either.
    CSbvExtStdItemTxt text;
    EXPECT_FALSE(CheckNum(QStringLiteral("1"), text).Valid);
    EXPECT_TRUE(CheckNum(QStringLiteral("1"), text).Message.isEmpty());
}
