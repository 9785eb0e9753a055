// The prompting line edit, driven offscreen.
#include "data/formula/widgets/EditPrmpt.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Offers the words that start with what was typed; an entry either completes the word (its
// insert text is the rest) or replaces it (empty insert text, the code counting the typed
// characters).
class TestEditPrmpt : public CREditPrmpt {
public:
    // The list is built with this edit as its parent, so it is tied to the edit's lifetime and
    // needs no delete here.
    explicit TestEditPrmpt(QWidget* parent) : CREditPrmpt(parent)
    {
        SetPromptList(new CRFmlaPrmpt(this, 1165));
    }

    QStringList words;
    // Keeps the argument of each FillPrompts call, empty words included, so a test can check which
    // part of the text was taken as the word.
    QStringList asked;
    // Picks the form of the entries FillPrompts builds. It is read on each fill, so a test must
    // set it before it types.
    bool replace = true;

protected:
    // Runs again for each new word. Old entries are dropped first, so an empty word, or one that
    // nothing starts with, leaves no entries behind.
    void FillPrompts(const QString& word) override
    {
        asked << word;
        ResetPrompts();
        if (word.isEmpty())
            return;
        for (const QString& w : std::as_const(words)) {
            if (!w.startsWith(word, Qt::CaseInsensitive))
                continue;
            // For "Dw" and "DwgName" the first form passes an empty insert text and code 2, and
            // the second passes "gName" and code 0.
            if (replace)
                AddPromptVal(GetPromptVals(), w, QString(), int(word.size()));
            else
                AddPromptVal(GetPromptVals(), w, w.mid(word.size()), 0);
        }
    }
};

class EditPrmptTest : public ::testing::Test {
protected:
    // The window has to be active before setFocus can give the edit the keyboard. The wait is
    // checked with EXPECT_TRUE because the ASSERT macros return from the function and cannot stand
    // in a constructor.
    EditPrmptTest()
    {
        dialog.move(100, 100);
        auto* layout = new QVBoxLayout(&dialog);
        edit = new TestEditPrmpt(&dialog);
        edit->words = {QStringLiteral("DwgName"), QStringLiteral("DwgNumber"), QStringLiteral("Sheet")};
        layout->addWidget(edit);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QApplication::processEvents();
    }

    void Key(Qt::Key key)
    {
        QTest::keyClick(edit, key);
        QApplication::processEvents();
    }

    QDialog dialog;
    // Not owned here: the edit is a child of the dialog, which deletes it when the fixture goes.
    TestEditPrmpt* edit = nullptr;
};

TEST_F(EditPrmptTest, TheWordBeforeTheCaretIsOffered)
{
    QTest::keyClicks(edit, QStringLiteral("Sheet Dw"));
    EXPECT_EQ(edit->asked.last(), QStringLiteral("Dw"));
    ASSERT_TRUE(edit->IsPromptShown());
    CRFmlaPrmpt* list = edit->GetPromptList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Names(), QStringList({QStringLiteral("DwgName"), QStringLiteral("DwgNumber")}));
    // Without preselection the list opens with no row marked, so the choice below is made by
    // sending the list's signal with a row number.
    EXPECT_EQ(list->SelectedRow(), -1);

    // The code's number of typed characters are replaced by the name.
    emit list->Chosen(1);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("Sheet DwgNumber"));
    // "Sheet " takes 6 characters and "DwgNumber" 9, so the caret ends at 15, behind the inserted
    // name.
    EXPECT_EQ(edit->cursorPosition(), 15);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(edit->GetPromptVals().empty());
}

TEST_F(EditPrmptTest, CaretInsideTheTextHidesTheList)
{
    QTest::keyClicks(edit, QStringLiteral("Dw"));
    ASSERT_TRUE(edit->GetPromptList()->isVisible());
    // The caret now stands between "D" and "w". The text is unchanged, so it is the caret move
    // alone that closes the list, and End brings it back.
    Key(Qt::Key_Left);
    EXPECT_FALSE(edit->GetPromptList()->isVisible());
    EXPECT_FALSE(edit->IsPromptShown());
    Key(Qt::Key_End);
    EXPECT_TRUE(edit->GetPromptList()->isVisible());
}

TEST_F(EditPrmptTest, ChoosingReplacesTheSelectionAndKeepsWhatFollows)
{
    edit->replace = false;
    edit->setText(QStringLiteral("a Sh b"));
    edit->setCursorPosition(int(edit->text().size()));
    // The text is now "a Sh b Sh", and the word at its end fills the list with the single entry
    // "Sheet".
    QTest::keyClicks(edit, QStringLiteral(" Sh"));
    ASSERT_EQ(edit->GetPromptVals().size(), 1u);
    EXPECT_EQ(edit->GetPromptVals()[0]->insert, QStringLiteral("eet"));
    edit->setSelection(2, 2);  // "Sh" of the text's first word
    emit edit->GetPromptList()->Chosen(0);
    QApplication::processEvents();
    // The insert text "eet" takes the place of the two selected characters at position 2, although
    // the entry was made for the word at the end. The caret follows it: 2 + 3 = 5.
    EXPECT_EQ(edit->text(), QStringLiteral("a eet b Sh"));
    EXPECT_EQ(edit->cursorPosition(), 5);
}

TEST_F(EditPrmptTest, EnterChoosesASelectedRowElseAcceptsTheDialog)
{
    // Preselection marks row 0 as soon as the list opens, so Return has a row to choose and the
    // dialog stays open.
    edit->SetPreselect(true);
    QTest::keyClicks(edit, QStringLiteral("She"));
    CRFmlaPrmpt* list = edit->GetPromptList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->SelectedRow(), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("Sheet"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(dialog.isVisible());

    edit->SetPreselect(false);
    QTest::keyClicks(edit, QStringLiteral(" Dwg"));
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->SelectedRow(), -1);
    // The list is open but no row is marked, so Return goes past it to the dialog and the text
    // stays as typed.
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("Sheet Dwg"));
}

TEST_F(EditPrmptTest, ArrowKeysMoveThroughTheList)
{
    QTest::keyClicks(edit, QStringLiteral("Dwg"));
    CRFmlaPrmpt* list = edit->GetPromptList();
    Key(Qt::Key_Down);
    EXPECT_EQ(list->SelectedRow(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->SelectedRow(), 1);
    // Two names match, so row 1 is the last one. Another Down stays there and does not wrap to the
    // top.
    Key(Qt::Key_Down);
    EXPECT_EQ(list->SelectedRow(), 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->SelectedRow(), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("DwgName"));
}

TEST_F(EditPrmptTest, EveryChangeIsReported)
{
    int changes = 0;
    // The counter is captured by reference and the connection lasts as long as the edit, so the
    // text must not change after the test body has ended.
    QObject::connect(edit, &CREditPrmpt::PrmptEditChange, [&] { ++changes; });
    QTest::keyClicks(edit, QStringLiteral("ab"));
    Key(Qt::Key_Backspace);
    // One report for each of the two typed characters and one for the Backspace.
    EXPECT_EQ(changes, 3);
}

TEST_F(EditPrmptTest, ClickingARowChoosesIt)
{
    QTest::keyClicks(edit, QStringLiteral("Dwg"));
    CRFmlaPrmpt* list = edit->GetPromptList();
    ASSERT_TRUE(list->isVisible());
    // One pixel, one whole row and half a row down: the middle of the second row, which is index
    // 1.
    const QPoint second(10, 1 + list->RowHeight() + list->RowHeight() / 2);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, second);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("DwgNumber"));
    EXPECT_TRUE(edit->hasFocus());
}

}  // namespace
