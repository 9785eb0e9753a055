// The editor's small dialogs: the description dialog's keys, captions and font, the doxel
// selection list and the multi-page delete question.
#include "drawing/dialogs/DlgFontEdit.h"
#include "editing/tools/DlgDltMPTko.h"
#include "editing/tools/DlgDoxDesc.h"
#include "editing/tools/DlgDoxSelect.h"
#include "editing/tools/ListBoxDox.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Drives the editor's small dialogs with simulated keys and clicks and checks what they leave in
// their fields. They are shown without exec(), so the test keeps control and reads result()
// directly after each step. The font editor is the exception: it is opened by a button and runs
// modally, so a timer set beforehand operates it from inside. Kind, prompt, text and candidates
// are set before a dialog is shown.
class EditorDlg : public FreshPrefsTest {};

TEST_F(EditorDlg, TheDescriptionOfATextAnnotationTakesShiftEnterAndSavesOnEnter)
{
    CDlgDoxDesc dlg;
    dlg.Kind = CDlgDoxDesc::KindText;
    dlg.Text = QStringLiteral("first");
    dlg.show();
    EXPECT_TRUE(dlg.IsCaptionTimerRunning());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Press Enter to save changes"));
    // Stepping by hand checks the captions without waiting for the timer. The second step is back
    // at the first caption, so for this kind there are two in turn.
    dlg.StepCaption();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Press Shift/Enter for new line"));
    dlg.StepCaption();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Press Enter to save changes"));

    CEditDesc* edit = dlg.GetEdit();
    // All text is selected at the opening: typing replaces it.
    QTest::keyClicks(edit, QStringLiteral("one"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit, QStringLiteral("two"));
    EXPECT_TRUE(dlg.isVisible());
    // 0 is also the value of Rejected, so the visibility check before it is what shows that
    // Shift+Enter left the dialog open.
    EXPECT_EQ(dlg.result(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    // "first" is gone and Shift+Enter has become a single line feed.
    EXPECT_EQ(dlg.Text, QStringLiteral("one\ntwo"));
}

TEST_F(EditorDlg, ADescriptionWithAPromptKeepsItAsCaption)
{
    // A prompt replaces the changing captions and stops their timer. Without one, the text decides
    // nothing: KindOther keeps a fixed caption, KindLabel starts with the same one but has the
    // timer running.
    struct RCase {
        int kind;
        const char* prompt;
        const char* caption;
        bool timer;
    } const cases[] = {
        {CDlgDoxDesc::KindText, "Describe the area", "Describe the area", false},
        {CDlgDoxDesc::KindOther, "", "Press Enter to save changes", false},
        {CDlgDoxDesc::KindLabel, "", "Press Enter to save changes", true},
    };
    for (const RCase& c : cases) {
        CDlgDoxDesc dlg;
        dlg.Kind = c.kind;
        dlg.Prompt = QString::fromLatin1(c.prompt);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.caption)) << c.kind;
        EXPECT_EQ(dlg.IsCaptionTimerRunning(), c.timer) << c.kind;
    }
    CDlgDoxDesc label;
    label.Kind = CDlgDoxDesc::KindLabel;
    // Works on a dialog that was never shown. The second caption of a label differs from that of a
    // text annotation.
    label.StepCaption();
    EXPECT_EQ(label.windowTitle(), QStringLiteral("Move window to move text display"));
}

TEST_F(EditorDlg, TheSelectionListOfALightWindowShowsAnnotationsOnly)
{
    CSbvDoxTko tko;
    tko.SetDesc(QStringLiteral("Slab"));
    std::unique_ptr<CSbvDox> note = CreateDoxel(QStringLiteral("AnoText"), nullptr);
    ASSERT_TRUE(note);
    CDlgDoxSelect dlg;
    // The flag filters the candidates: of two, only the note stays, and it becomes row 0 although
    // it was passed second.
    dlg.SetCandidates({&tko, note.get()}, true);
    ASSERT_EQ(dlg.GetList()->count(), 1);
    EXPECT_EQ(dlg.GetList()->GetDox(0), note.get());
    EXPECT_EQ(dlg.GetList()->item(0)->text(), CListBoxDox::RowText(*note));
    EXPECT_GE(dlg.GetList()->GetRowHeight(), 18);

    // A second call replaces the rows; if it added to them, the count would be 3.
    dlg.SetCandidates({&tko, note.get()}, false);
    EXPECT_EQ(dlg.GetList()->count(), 2);
}

TEST_F(EditorDlg, ADoxelWithoutDescriptionReadsNoDescription)
{
    std::unique_ptr<CSbvDox> note = CreateDoxel(QStringLiteral("AnoText"), nullptr);
    ASSERT_TRUE(note);
    EXPECT_EQ(CListBoxDox::RowText(*note), QStringLiteral("[no description]"));
    CSbvDoxTko tko;
    tko.SetDesc(QStringLiteral("Footing"));
    // A measurement's row reads like its tip text.
    EXPECT_EQ(CListBoxDox::RowText(tko), tko.GetTipText(nullptr, nullptr, 0));
    // Needed beside the comparison above, which would also hold if both sides gave the
    // placeholder.
    EXPECT_NE(CListBoxDox::RowText(tko), QStringLiteral("[no description]"));
}

TEST_F(EditorDlg, OkWithoutASelectedRowCancelsTheSelection)
{
    std::unique_ptr<CSbvDox> a = CreateDoxel(QStringLiteral("AnoText"), nullptr);
    std::unique_ptr<CSbvDox> b = CreateDoxel(QStringLiteral("AnoLine"), nullptr);
    {
        CDlgDoxSelect dlg;
        dlg.SetCandidates({a.get(), b.get()}, false);
        dlg.show();
        // Selection and current row are separate in a Qt list, so both are cleared to be sure that
        // no row is left to accept.
        dlg.GetList()->clearSelection();
        dlg.GetList()->setCurrentRow(-1);
        dlg.accept();
        // accept() without a row ends as a rejection, so a caller that sees Accepted can count on
        // a chosen doxel.
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_EQ(dlg.GetChosen(), nullptr);
    }
    CDlgDoxSelect dlg;
    dlg.SetCandidates({a.get(), b.get()}, false);
    dlg.show();
    // With the filter off the rows follow the order of the candidates, so row 1 is b.
    dlg.GetList()->setCurrentRow(1);
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetChosen(), b.get());

    // A double click on a row chooses it at once.
    CDlgDoxSelect twice;
    twice.SetCandidates({a.get(), b.get()}, false);
    twice.show();
    // The double click below goes to the native window, which must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&twice));
    const QRect row = twice.GetList()->visualItemRect(twice.GetList()->item(0));
    // The row's rectangle is in viewport coordinates, while the click is sent to the dialog's
    // window, so the point is converted.
    const QPoint at = twice.GetList()->viewport()->mapTo(&twice, row.center());
    QTest::mouseDClick(twice.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(twice.result(), int(QDialog::Accepted));
    EXPECT_EQ(twice.GetChosen(), a.get());
}

TEST_F(EditorDlg, TheMultiPageDeleteWaitsForAChoice)
{
    CDlgDltMPTko dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Delete Multi-page Measurment"));
    EXPECT_EQ(dlg.GetChoice(), CDlgDltMPTko::ChoiceNone);
    // OK stays disabled until an option is marked, so the dialog cannot be accepted with
    // ChoiceNone.
    EXPECT_FALSE(dlg.GetOk()->isEnabled());
    QTest::mouseClick(dlg.GetRadio(CDlgDltMPTko::ChoiceSelected), Qt::LeftButton);
    EXPECT_EQ(dlg.GetChoice(), CDlgDltMPTko::ChoiceSelected);
    EXPECT_TRUE(dlg.GetOk()->isEnabled());
    // Marking the other option replaces the first choice.
    QTest::mouseClick(dlg.GetRadio(CDlgDltMPTko::ChoiceEntire), Qt::LeftButton);
    EXPECT_EQ(dlg.GetChoice(), CDlgDltMPTko::ChoiceEntire);
}

TEST_F(EditorDlg, TheFontButtonTakesAFontChosenInTheFontEditor)
{
    CDlgDoxDesc dlg;
    dlg.Kind = CDlgDoxDesc::KindText;
    dlg.FontAllowed = 1;
    dlg.Text = QStringLiteral("Door");
    dlg.show();
    QPushButton* font = nullptr;
    // The button is found by its tool tip, so changing that text breaks this test.
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
        if (button->toolTip() == QStringLiteral("Font"))
            font = button;
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->isEnabled());
    // In the editor: the same font first (nothing changes), then 14 points.
    for (const char* size : {"9", "14"}) {
        // Set before the click, because the click does not return until the modal editor closes.
        // The timer fires in the editor's own event loop, picks the size and accepts.
        QTimer::singleShot(0, [size] {
            auto* editor = dynamic_cast<CDlgFontEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            auto* sizes = editor->findChild<QListWidget*>(QStringLiteral("1318List"));
            // An exact match, so that "9" does not find other sizes containing a 9.
            const QList<QListWidgetItem*> row = sizes->findItems(QString::fromLatin1(size), Qt::MatchExactly);
            ASSERT_EQ(row.size(), 1);
            sizes->setCurrentItem(row.front());
            editor->accept();
        });
        QTest::mouseClick(font, Qt::LeftButton);
        // Compared as std::string, since == on two char pointers would compare addresses.
        // Accepting 9 leaves FontChanged at 0, accepting 14 sets it to 1.
        EXPECT_EQ(dlg.FontChanged, std::string(size) == "14" ? 1 : 0) << size;
    }
    EXPECT_DOUBLE_EQ(dlg.Font.m_dPointSize, 14.0);
    // The edit box must already show the new font, not just the dialog's Font field.
    EXPECT_EQ(dlg.GetEdit()->font().pixelSize(), dlg.Font.GetPixelSize(0));
}
