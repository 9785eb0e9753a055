// The formula edit control and its prompt list, driven offscreen.
#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "data/formula/FmlaTok.h"
#include "data/formula/widgets/FmlaEdit.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each token kind gets its own colour so that a test can read the kind back from a cell. The
// screenshot test also relies on the values: pure red and pure blue pass its pixel checks, while
// the noun green passes neither.
constexpr COLORREF kFuncColour = RGB(0, 0, 255);
constexpr COLORREF kNounColour = RGB(0, 204, 51);
constexpr COLORREF kErrColour = RGB(255, 0, 0);

// A formula edit as the editors of the program build one: it keeps the text, colours it by
// token kind and offers the factory's names where a name may be typed.
class TestFmlaEdit : public CRFmlaEdit {
public:
    explicit TestFmlaEdit(QWidget* parent) : CRFmlaEdit(parent), factory(1, QStringLiteral("_"), QStringLiteral("_")), fmla(&factory)
    {
        // The names only have to be known to the tokenizer. Nothing in these tests evaluates the
        // formula, so a default value will do.
        for (const char* name : {"Area", "Arc", "Length", "Perim", "Count"})
            factory.SetValue(QLatin1String(name), CRVar());
        SetPromptList(new CRFmlaPrmpt(this, 1165));
    }

    // Replaces the whole text from a test without key events. Clearing the string goes round
    // ReplaceText, so tokens and cells still describe the old text until the ReplaceText call
    // rebuilds them. The caret goes to 0 first so that it does not point past the emptied text,
    // and to the end last, when the new cells exist.
    void SetText(const QString& newText)
    {
        text.clear();
        SetCaretPosition(0);
        ReplaceText(0, 0, newText);
        SetCaretPosition(int(newText.size()));
    }

    // Joins the characters of the cells. This can differ from the text member in letter case,
    // because a cell shows the token's display form: "abs" is kept as typed but shown as "Abs".
    QString CellText()
    {
        QString cells;
        for (int i = 0; i < GetChrCount(); ++i)
            cells += GetChr(i).ch;
        return cells;
    }

    QString text;
    // Counts the OnCaretMoved calls. SetText and the fixture may add to it, so a test compares
    // against a value read just before its keys.
    int caretMoves = 0;
    // What the list offers. It is separate from the factory: a name added only here is offered but
    // is not a known noun.
    QStringList names = {QStringLiteral("Area"), QStringLiteral("Arc"), QStringLiteral("Length"),
                         QStringLiteral("Perim"), QStringLiteral("Count")};
    // Must stay declared before the formula, which is constructed with its address: members are
    // built in this order and destroyed in reverse.
    CRFmlaNFactMap factory;
    CRFmla fmla;

protected:
    // Brings the string, the tokens and the cells to the same state after an edit. Tokenizing has
    // to come before the colouring and the prompts, since both read the tokens.
    void ReplaceText(int position, int count, const QString& newText) override
    {
        text.replace(position, count, newText);
        // The messages are dropped because a half-typed formula is the normal case here. An
        // unknown name still shows up, as a token of the error kind.
        CRErrorSet scratch;
        fmla.Tokenize(text, scratch);
        // The callback is asked for a token's colour. Kinds without a case of their own, such as
        // operators, get 0, which is black.
        SetChrsFromTokens(fmla, int(text.size()), [](const CRFmlaTok& tok) -> COLORREF {
            switch (tok.Kind()) {
            case CRFmlaTok::KindFunc: return kFuncColour;
            case CRFmlaTok::KindNoun: return kNounColour;
            case CRFmlaTok::KindErr: return kErrColour;
            default: return 0;
            }
        });
        UpdatePrompts();
    }

    void OnCaretMoved() override
    {
        ++caretMoves;
        UpdatePrompts();
    }

private:
    // Decides from the tokens around the caret what to offer. Where an operand may stand the
    // filter is empty and every name fits. Right behind an unknown name, that name is the filter.
    // Anywhere else the entries are dropped and the method returns early.
    void UpdatePrompts()
    {
        int atStart = 0;
        const int index = fmla.TokenAtCol(GetCaret(), &atStart);
        QString filter;
        // The token to the left of the caret. There may be none, as when the caret is at the very
        // start, so the pointer is tested before use below.
        const CRFmlaTok* before = fmla.GetTok(index - 1);
        if (fmla.ExpectsOperandAt(index)) {
            filter.clear();
        } else if (atStart && before && before->Kind() == CRFmlaTok::KindErr &&
                   before->Col() + before->Width() == GetCaret()) {
            // In "2 * Ar" the token "Ar" starts at column 4 and is 2 wide. Its end, 6, equals the
            // caret, so it is taken as the prefix being typed.
            filter = before->GetText();
        } else {
            ResetPrompts();
            return;
        }
        // The method runs after each edit and each caret move, so without this reset the names
        // would pile up in the list.
        ResetPrompts();
        for (const QString& name : names)
            AddPromptVal(filter, name, QString(), 0);
        // An empty list is not opened, and neither is one for an edit without the focus. Otherwise
        // setting the text from outside would pop up a list that the keyboard does not reach.
        ShowPrompt(!GetPromptVals().empty() && hasFocus(), false, 0);
    }
};

class FmlaEditTest : public ::testing::Test {
protected:
    FmlaEditTest()
    {
        dialog.move(100, 100);
        auto* layout = new QVBoxLayout(&dialog);
        edit = new TestFmlaEdit(&dialog);
        // The fixed width matters to the scrolling tests: their long formula must not fit, while
        // the short ones must.
        edit->setFixedSize(300, 24);
        // A second control that can take the focus, for the tests of Tab and of losing the focus.
        other = new QLineEdit(&dialog);
        layout->addWidget(edit);
        layout->addWidget(other);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QApplication::processEvents();
    }

    void Type(const QString& keys)
    {
        QTest::keyClicks(edit, keys);
        QApplication::processEvents();
    }
    // Events are processed after the key so that work it has queued, such as a choice from the
    // list, is finished before a test looks at the result.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(edit, key, mods);
        QApplication::processEvents();
    }

    QDialog dialog;
    TestFmlaEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(FmlaEditTest, CharactersAreColouredByTokenKind)
{
    // "abs" and "Area" are known names, whatever the letter case. "Foo" is not and becomes an
    // error token.
    Type(QStringLiteral("abs(Area) + Foo"));
    EXPECT_EQ(edit->text, QStringLiteral("abs(Area) + Foo"));
    // The cells show each token's display text at its place.
    EXPECT_EQ(edit->CellText(), QStringLiteral("Abs(AREA) + Foo"));
    // One letter for each cell. The opening parenthesis counts as F because it belongs to the
    // function token, while the closing one is an operator of its own.
    const QString expected = QStringLiteral("FFFFNNNNO O EEE");  // F function, N noun, O operator, E error
    ASSERT_EQ(edit->GetChrCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // Operators and blanks both fall through to 0.
        const COLORREF want = expected[i] == QLatin1Char('F')   ? kFuncColour
                              : expected[i] == QLatin1Char('N') ? kNounColour
                              : expected[i] == QLatin1Char('E') ? kErrColour
                                                                : 0;
        EXPECT_EQ(edit->GetChr(i).colour, want) << i;
    }
    // Cells are laid out left to right from the text margin.
    EXPECT_EQ(edit->GetChr(0).x, CRFmlaEdit::kTextLeft);
    for (int i = 1; i < edit->GetChrCount(); ++i)
        EXPECT_EQ(edit->GetChr(i).x, edit->GetChr(i - 1).x + edit->GetChr(i - 1).width);
}

TEST_F(FmlaEditTest, PromptListCompletesATypedPrefix)
{
    Type(QStringLiteral("2 * Ar"));
    ASSERT_TRUE(edit->IsPromptShown());
    CRFmlaPrmpt* list = edit->GetPromptList();
    ASSERT_TRUE(list->isVisible());
    // The list is sorted, so "Arc" comes before "Area" although the names were added the other way
    // round. Row numbers and entry indexes follow the sorted order.
    EXPECT_EQ(list->Names(), QStringList({QStringLiteral("Arc"), QStringLiteral("Area")}));
    // The entry was added with an empty insert text. The rest of the name behind the typed "Ar"
    // has been worked out from the filter.
    EXPECT_EQ(edit->GetPromptVals()[1]->insert, QStringLiteral("ea"));
    EXPECT_EQ(list->SelectedRow(), 0);
    // The list sits right below the control.
    EXPECT_EQ(list->geometry().top(), edit->mapToGlobal(QPoint(0, edit->height())).y());

    Key(Qt::Key_Down);
    EXPECT_EQ(list->SelectedRow(), 1);
    // The open list takes Return for itself: "ea" is inserted at the caret, which moves from 6 to
    // 8, and the dialog is not accepted.
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->text, QStringLiteral("2 * Area"));
    EXPECT_EQ(edit->GetCaret(), 8);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FmlaEditTest, WhereAnOperandMayStandEveryNameIsOffered)
{
    Type(QStringLiteral("1 + "));
    ASSERT_TRUE(edit->IsPromptShown());
    EXPECT_EQ(edit->GetPromptList()->Names().size(), 5);
    EXPECT_EQ(edit->GetPromptList()->Names().first(), QStringLiteral("Arc"));
    // With the list open Tab chooses the marked row and does not move the focus.
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit->text, QStringLiteral("1 + Arc"));
    // After an operand no name fits: the list closes.
    EXPECT_FALSE(edit->IsPromptShown());
}

TEST_F(FmlaEditTest, EscapeClearsTheSelectionThenClosesTheList)
{
    Type(QStringLiteral("Le"));
    CRFmlaPrmpt* list = edit->GetPromptList();
    ASSERT_TRUE(list->isVisible());
    // Each Esc undoes one level: first the marked row, then the list, then the dialog.
    Key(Qt::Key_Escape);
    EXPECT_EQ(list->SelectedRow(), -1);
    EXPECT_TRUE(list->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    // With the list closed, Esc reaches the dialog.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FmlaEditTest, EnterWithoutAListAcceptsTheDialog)
{
    // The list is open while the text is "1+", where an operand is expected. The "2" closes it, so
    // Return is free to reach the dialog.
    Type(QStringLiteral("1+2"));
    EXPECT_FALSE(edit->IsPromptShown());
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(FmlaEditTest, TabMovesToTheNextControl)
{
    // Behind an operand the list is closed, so Tab keeps its usual meaning.
    Type(QStringLiteral("1"));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text, QStringLiteral("1"));
}

TEST_F(FmlaEditTest, PromptMessageOutsideTheEntriesChangesNothing)
{
    Type(QStringLiteral("Ar"));
    // "Ar" gives two entries, with indexes 0 and 1. Numbers past either end must be ignored, and
    // the valid choice that follows shows that the list still works afterwards.
    emit edit->GetPromptList()->Chosen(7);
    emit edit->GetPromptList()->Chosen(-1);
    QApplication::processEvents();
    EXPECT_EQ(edit->text, QStringLiteral("Ar"));
    emit edit->GetPromptList()->Chosen(0);
    QApplication::processEvents();
    EXPECT_EQ(edit->text, QStringLiteral("Arc"));
}

TEST_F(FmlaEditTest, TypingReplacesTheSelection)
{
    // The caret goes from 5 to 4, and two shifted steps take it to 2, so "34" is selected.
    edit->SetText(QStringLiteral("12345"));
    Key(Qt::Key_Left);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    int length = 0;
    // The start is the lower end of the selection, even though the selection was made from right
    // to left.
    EXPECT_EQ(edit->GetSelStart(&length), 2);
    EXPECT_EQ(length, 2);
    Type(QStringLiteral("x"));
    EXPECT_EQ(edit->text, QStringLiteral("12x5"));
    // The new character takes the place of both selected ones, and the caret stands behind it: 2 +
    // 1 = 3.
    EXPECT_EQ(edit->GetCaret(), 3);
    edit->GetSelStart(&length);
    EXPECT_EQ(length, 0);
}

TEST_F(FmlaEditTest, ShiftHomeSelectsToTheStartAndRightClearsIt)
{
    edit->SetText(QStringLiteral("abcdef"));
    edit->SetCaretPosition(3);
    const int moves = edit->caretMoves;
    Key(Qt::Key_Home, Qt::ShiftModifier);
    int length = 0;
    EXPECT_EQ(edit->GetSelStart(&length), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(edit->GetCaret(), 0);
    // A plain Right drops the selection and steps on from the caret, which is at 0. It does not
    // jump to the selection's right end at 3.
    Key(Qt::Key_Right);
    edit->GetSelStart(&length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(edit->GetCaret(), 1);
    // Two keys, two notices: Shift+Home and Right each report the caret move once.
    EXPECT_EQ(edit->caretMoves, moves + 2);
}

TEST_F(FmlaEditTest, BackspaceAndDeleteAtTheEnds)
{
    edit->SetText(QStringLiteral("ab"));
    edit->SetCaretPosition(0);
    // Nothing stands before the caret, so Backspace has no effect. The same holds below for Delete
    // at the end of the text.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit->text, QStringLiteral("ab"));
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit->text, QStringLiteral("b"));
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit->text, QStringLiteral("b"));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit->text, QString());
    EXPECT_EQ(edit->GetCaret(), 0);
}

TEST_F(FmlaEditTest, ReadOnlyChangesNothing)
{
    edit->SetText(QStringLiteral("1+2"));
    edit->SetReadOnly(true);
    Type(QStringLiteral("9"));
    Key(Qt::Key_Backspace);
    // Selects the whole text so that the cut has something it could remove. Without a selection
    // the check would prove nothing.
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    // Gives the paste something to insert, and makes sure that "1+2" found in the clipboard later
    // can only come from the copy.
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text, QStringLiteral("1+2"));
    // Copying is still allowed.
    Key(Qt::Key_C, Qt::ControlModifier);
    // The selection has to outlast the refused cut and paste for this to hold.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1+2"));
}

TEST_F(FmlaEditTest, ClipboardCopyCutAndPaste)
{
    edit->SetText(QStringLiteral("Area*2"));
    // A marker text: if a copy without a selection emptied the clipboard, the check after it would
    // show it.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    Key(Qt::Key_C, Qt::ControlModifier);  // no selection: nothing
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("*2"));
    EXPECT_EQ(edit->text, QStringLiteral("Area"));
    Key(Qt::Key_Home);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text, QStringLiteral("*2Area"));
    // The caret stands behind the two pasted characters, not at the place where the paste began.
    EXPECT_EQ(edit->GetCaret(), 2);
}

TEST_F(FmlaEditTest, LongFormulaScrollsToKeepTheCaretVisible)
{
    // 13 characters repeated 6 times give 78, far more than 300 pixels can show. SetText leaves
    // the caret at the end, which forces the view to scroll.
    edit->SetText(QStringLiteral("Length * 2 + ").repeated(6));
    EXPECT_GT(edit->GetFirstVisible(), 0);
    const int count = edit->GetChrCount();
    // The end of the last cell, where the caret stands, must lie inside the control with the text
    // margin still free to its right.
    EXPECT_LT(edit->ScreenXOf(count) + CRFmlaEdit::kTextLeft, edit->width() + 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(edit->GetFirstVisible(), 0);
    Key(Qt::Key_End);
    EXPECT_GT(edit->GetFirstVisible(), 0);
    // Deleting at the end until the text fits scrolls back to the start.
    for (int i = 0; i < count - 10; ++i)
        Key(Qt::Key_Backspace);
    // The loop leaves ten characters, which fit the width, so no empty room may remain at the
    // right while text is hidden at the left.
    EXPECT_EQ(edit->GetFirstVisible(), 0);
}

TEST_F(FmlaEditTest, MouseSelectsAndPlacesTheCaret)
{
    edit->SetText(QStringLiteral("Area+Perim"));
    const int from = edit->ScreenXOf(2);
    const int to = edit->ScreenXOf(7);
    const int y = edit->height() / 2;
    // One pixel inside a cell counts as its left edge, so the press puts the caret at 2 and the
    // release puts it at 7.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(from + 1, y));
    QTest::mouseMove(edit, QPoint(to + 1, y));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(to + 1, y));
    int length = 0;
    EXPECT_EQ(edit->GetSelStart(&length), 2);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(edit->GetCaret(), 7);
    // The last pixel of cell 3 belongs to the position behind it, 4. Points outside the text give
    // the nearest end: 0 on the left, the cell count on the right.
    EXPECT_EQ(edit->ChrFromPoint(edit->ScreenXOf(3) + edit->GetChr(3).width - 1), 4);
    EXPECT_EQ(edit->ChrFromPoint(0), 0);
    EXPECT_EQ(edit->ChrFromPoint(edit->width()), edit->GetChrCount());
}

TEST_F(FmlaEditTest, DraggingPastTheRightEdgeScrollsAndSelects)
{
    edit->SetText(QStringLiteral("Length * 2 + ").repeated(6));
    Key(Qt::Key_Home);
    // Taken before the drag. A caret beyond this cell can only be reached if the view has
    // scrolled.
    const int lastShown = edit->GetLastVisible();
    const int y = edit->height() / 2;
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(CRFmlaEdit::kTextLeft + 1, y));
    QTest::mouseMove(edit, QPoint(edit->width() + 20, y));
    // The mouse stands still outside the control, so further scrolling has to come from the timer.
    // Waiting three intervals runs the event loop long enough for it to fire.
    QTest::qWait(3 * CRFmlaEdit::kAutoScrollMs);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() + 20, y));
    EXPECT_GT(edit->GetFirstVisible(), 0);
    EXPECT_GT(edit->GetCaret(), lastShown);
    int length = 0;
    EXPECT_EQ(edit->GetSelStart(&length), 0);
    EXPECT_EQ(length, edit->GetCaret());
}

TEST_F(FmlaEditTest, ListTakesTheSideWithMoreRoomWhenNeitherFits)
{
    // Adds Name000 to Name199 to the five names, so the list needs more rows than the room above
    // or below the control is meant to hold.
    for (int i = 0; i < 200; ++i)
        edit->names << QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0'));
    Type(QStringLiteral("1+"));
    CRFmlaPrmpt* list = edit->GetPromptList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->IsScrolling());
    const QRect work = edit->screen()->availableGeometry();
    const int editTop = edit->mapToGlobal(QPoint(0, 0)).y();
    const int editBottom = editTop + edit->height();
    const int below = work.y() + work.height() - editBottom;
    const int above = editTop - work.y();
    const int room = std::max(below, above);
    // Two pixels are kept back from the room and one is added for the extra line in the list's
    // height. With 500 pixels and rows of 16 this gives 499 / 16 = 31 rows and a height of 31 * 16
    // + 1 = 497.
    EXPECT_EQ(list->VisibleRows(), (room - 2 + 1) / list->RowHeight());
    EXPECT_EQ(list->height(), list->VisibleRows() * list->RowHeight() + 1);
    if (below >= above)
        EXPECT_EQ(list->geometry().top(), editBottom);
    else
        EXPECT_EQ(list->geometry().top() + list->height(), editTop);
    // Page Down moves the selection a page and the rows follow.
    Key(Qt::Key_PageDown);
    // From row 0 the selection moves down by the number of visible rows, which is one row below
    // the last one shown. The list scrolls just far enough to show it, so row 1 becomes the top.
    EXPECT_EQ(list->SelectedRow(), list->VisibleRows());
    EXPECT_EQ(list->TopRow(), 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_EQ(list->TopRow(), 0);
}

TEST_F(FmlaEditTest, LosingTheFocusClosesTheList)
{
    Type(QStringLiteral("Ar"));
    ASSERT_TRUE(edit->GetPromptList()->isVisible());
    // Text and caret stay as they are, so the list can only close because of the focus change.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(edit->GetPromptList()->isVisible());
    EXPECT_FALSE(edit->IsPromptShown());
}

TEST_F(FmlaEditTest, Screenshot)
{
    // The text holds all three colours: a function in blue, a known noun in green and the
    // unfinished "Ar" in red. The shifted Left selects its last letter and leaves the "A"
    // unselected.
    Type(QStringLiteral("Round(Area * 2, 1) + Ar"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    const QImage shot = edit->grab().toImage();
    const QString path = vrnotest::TestRoot() + QStringLiteral("/fmlaedit.png");
    ASSERT_TRUE(shot.save(path));
    // Optional copies for looking at by hand. The results of these saves are not checked, so a
    // directory that cannot be written does not fail the test.
    if (qEnvironmentVariableIsSet("VRNO_SHOT_DIR")) {
        shot.save(qEnvironmentVariable("VRNO_SHOT_DIR") + QStringLiteral("/fmlaedit.png"));
        edit->GetPromptList()->grab().save(qEnvironmentVariable("VRNO_SHOT_DIR") + QStringLiteral("/prmpt.png"));
    }
    // Border, white inside, and red pixels where the unknown name is drawn.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(158, 182, 206));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
    bool red = false;
    bool blue = false;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y) {
            // The limits are loose because smoothed text blends its colour with the background.
            // One clearly red and one clearly blue pixel anywhere are enough.
            const QColor c = shot.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
            blue = blue || (c.blue() > 200 && c.red() < 80 && c.green() < 80);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

}  // namespace
