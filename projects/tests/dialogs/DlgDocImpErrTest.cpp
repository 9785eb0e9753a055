// The drawing import error question: the remembered answer with "don't ask again", the Open
// File window behind "Find the file", and a dialog closed without OK.
#include "projects/dialogs/DlgDocImpErr.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers a modal question from inside its own event loop. Ask blocks until the dialog ends, so
// each test queues its answer first; a timer then looks every 10 ms for an active CDlgDocImpErr
// and acts on it, giving up silently after the first look and 200 retries, about two seconds. The
// remembered answer is shared by the whole process, so the fixture resets it before and after each
// test.
void WaitForDialog(std::function<void(CDlgDocImpErr&)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action, triesLeft] {
        if (auto* dlg = dynamic_cast<CDlgDocImpErr*>(QApplication::activeModalWidget()))
            action(*dlg);
        else if (triesLeft > 0)
            WaitForDialog(action, triesLeft - 1);
    });
}

// The next dialog is answered with that choice and check box, or closed without OK.
void Answer(int choice, bool dontAsk, int* shown, QStringList* texts = nullptr)
{
    // Captures by copy because the action runs after Answer has returned; the shown and texts
    // pointers must therefore outlive the following Ask. A negative choice means closing without
    // OK.
    WaitForDialog([=](CDlgDocImpErr& dlg) {
        ++*shown;
        if (texts) {
            for (int id : {int(CDlgDocImpErr::IdcFolder), int(CDlgDocImpErr::IdcDrawing)})
                *texts << dlg.findChild<QLabel*>(QString::number(id))->text();
        }
        if (choice < 0) {
            dlg.reject();
            return;
        }
        dlg.GetChoiceButton(choice)->setChecked(true);
        dlg.GetDontAsk()->setChecked(dontAsk);
        dlg.accept();
    });
}

class DlgDocImpErrTest : public ::testing::Test {
protected:
    void SetUp() override { CDlgDocImpErr::ResetRemembered(); }
    void TearDown() override
    {
        CDlgDocImpErr::ResetRemembered();
        // The service installed by a test captures that test's locals by reference, so it must not
        // outlast the test.
        CDlgDocImpErr::OpenFileService() = nullptr;
    }
    int Ask(QString& chosen)
    {
        return CDlgDocImpErr::Ask(QStringLiteral("/jobs/tower"), QStringLiteral("Ground floor"),
                                  QStringLiteral("C:\\Jobs\\A\\plan.pdf"), chosen);
    }
};

}  // namespace

TEST_F(DlgDocImpErrTest, DontAskAgainKeepsTheAnswerForLaterDrawingsOfTheProcess)
{
    int shown = 0;
    QStringList texts;
    QString chosen;
    Answer(CDlgDocImpErr::ImportAnyway, false, &shown, &texts);
    EXPECT_EQ(Ask(chosen), CDlgDocImpErr::ImportAnyway);
    EXPECT_EQ(texts, (QStringList{"/jobs/tower", "Ground floor"}));
    // Without the check box the next drawing asks again; the dialog starts at the last answer.
    WaitForDialog([&](CDlgDocImpErr& dlg) {
        ++shown;
        EXPECT_TRUE(dlg.GetChoiceButton(CDlgDocImpErr::ImportAnyway)->isChecked());
        dlg.GetChoiceButton(CDlgDocImpErr::SkipDrawing)->setChecked(true);
        dlg.GetDontAsk()->setChecked(true);
        dlg.accept();
    });
    EXPECT_EQ(Ask(chosen), CDlgDocImpErr::SkipDrawing);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(CDlgDocImpErr::GetRememberedDontAsk());
    // No answer is queued here: a dialog that did appear would block the test, and the count
    // staying at 2 confirms none did.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(chosen), CDlgDocImpErr::SkipDrawing);
    EXPECT_EQ(shown, 2);
}

TEST_F(DlgDocImpErrTest, FindTheFileOpensTheFileWindowAndAsksAgainWhenThatIsCancelled)
{
    QStringList opened;
    int picks = 0;
    CDlgDocImpErr::OpenFileService() = [&](const QString& folder, const QString& name, QString& file) {
        opened << folder + QLatin1Char('|') + name;
        // The first call raises picks to 1 and reports a cancel; the second raises it to 2 and
        // supplies a file.
        if (++picks < 2)
            return false;
        file = QStringLiteral("/jobs/tower/plans/plan.pdf");
        return true;
    };
    int shown = 0;
    QString chosen;
    // Both answers are queued before the single Ask. The first accept ends its dialog, and the
    // second waiter keeps polling until the question comes back.
    Answer(CDlgDocImpErr::FindFile, true, &shown);
    Answer(CDlgDocImpErr::FindFile, true, &shown);
    EXPECT_EQ(Ask(chosen), CDlgDocImpErr::FindFile);
    EXPECT_EQ(chosen, QLatin1String("/jobs/tower/plans/plan.pdf"));
    EXPECT_EQ(shown, 2);
    // The stored path "C:\Jobs\A\plan.pdf" is reduced to its file name, although it uses
    // backslashes, and is offered in the project folder.
    EXPECT_EQ(opened, (QStringList{"/jobs/tower|plan.pdf", "/jobs/tower|plan.pdf"}));
    // Remembered, the first round opens the file window at once.
    picks = 1;
    EXPECT_EQ(Ask(chosen), CDlgDocImpErr::FindFile);
    EXPECT_EQ(shown, 2);
}

TEST_F(DlgDocImpErrTest, ClosingTheDialogCancelsTheImport)
{
    int shown = 0;
    QString chosen;
    Answer(-1, false, &shown);
    EXPECT_EQ(Ask(chosen), CDlgDocImpErr::CancelImport);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(CDlgDocImpErr::GetRememberedDontAsk());
    // Cancelling is not recorded as an answer: the remembered choice is still the one in place
    // after the reset.
    EXPECT_EQ(CDlgDocImpErr::GetRememberedChoice(), CDlgDocImpErr::SkipDrawing);
}
