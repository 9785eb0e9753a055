// Password prompt: the seam tests answer through, and the dialog the program installs.
#include "foundation/PswdPrompt.h"
#include "foundation/widgets/DlgPswd.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

// Checks RPasswordPrompt answered in three ways: by nobody, by a recorder with a queue, and by the
// real modal dialog. A result of 1 means OK and replaces the caller's string; 0 means cancel and
// leaves it as it was. The dialog test installs its shower before prompting and clears it at the
// end, because the hook is shared by the whole process.
TEST(PswdPrompt, NobodyToAnswerCountsAsCancelled)
{
    QString password = QStringLiteral("kept");
    EXPECT_EQ(RPasswordPrompt(password), 0);
    EXPECT_EQ(password, QStringLiteral("kept"));
}

TEST(PswdPrompt, RecorderAnswersFromItsQueueThenCancels)
{
    RPswdPromptRecorder recorder;
    recorder.QueueAnswer(QStringLiteral("first"));
    recorder.QueueAnswer(QString());
    QString password = QStringLiteral("old");
    EXPECT_EQ(RPasswordPrompt(password), 1);
    EXPECT_EQ(password, QStringLiteral("first"));
    // OK on an empty field is an answer: an empty password.
    EXPECT_EQ(RPasswordPrompt(password), 1);
    EXPECT_TRUE(password.isEmpty());
    password = QStringLiteral("untouched");
    EXPECT_EQ(RPasswordPrompt(password), 0);
    EXPECT_EQ(password, QStringLiteral("untouched"));
    EXPECT_EQ(recorder.Count(), 3);
}

namespace {

// Types into the modal password dialog once it shows, then presses OK or Cancel.
void AnswerDialogLater(const QString& text, bool accept)
{
    // RPasswordPrompt blocks while the dialog is open, so the answer is queued beforehand and the
    // zero timer fires inside the dialog's event loop. The captures are copies because this
    // function has returned by then.
    QTimer::singleShot(0, [text, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enter Password"));
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(text);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

}  // namespace

TEST(PswdPrompt, DialogGivesTheTypedTextOnOkAndNothingOnCancel)
{
    InstallWidgetPasswordPrompt();
    QString password;
    AnswerDialogLater(QStringLiteral("s3cret"), true);
    EXPECT_EQ(RPasswordPrompt(password), 1);
    EXPECT_EQ(password, QStringLiteral("s3cret"));
    // The string still holds the text from the OK round, so the last check shows that text typed
    // before Cancel does not reach the caller.
    AnswerDialogLater(QStringLiteral("typed"), false);
    EXPECT_EQ(RPasswordPrompt(password), 0);
    EXPECT_EQ(password, QStringLiteral("s3cret"));
    SetPasswordPromptShower({});
}
