// The missing breakdown category question: it shows the category, starts at the kept answer
// and keeps the new one (with "don't ask again") for the process; closing it is no answer.
#include "projects/dialogs/DlgProjImpWBS.h"

#include "stores/xfer/SbvStrmMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DlgProjImpWBSTest : public ::testing::Test {
protected:
    void SetUp() override { ProjImpWBSState() = RProjImpWBSState(); }
    void TearDown() override { ProjImpWBSState() = RProjImpWBSState(); }
};

}  // namespace

TEST_F(DlgProjImpWBSTest, TheAnswerIsKeptForTheProcess)
{
    {
        CDlgProjImpWBS dlg(QStringLiteral("Phase"));
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QString::number(CDlgProjImpWBS::IdcCategory))->text(), QLatin1String("Phase"));
        EXPECT_TRUE(dlg.GetChoiceButton(0)->isChecked());
        EXPECT_FALSE(dlg.GetDontAsk()->isChecked());
        dlg.GetChoiceButton(1)->setChecked(true);
        dlg.GetDontAsk()->setChecked(true);
        dlg.accept();
    }
    EXPECT_EQ(ProjImpWBSState().choice, 1);
    EXPECT_TRUE(ProjImpWBSState().dontAsk);
    CDlgProjImpWBS next(QStringLiteral("Zone"));
    EXPECT_TRUE(next.GetChoiceButton(1)->isChecked());
    EXPECT_TRUE(next.GetDontAsk()->isChecked());
}

TEST_F(DlgProjImpWBSTest, ClosingTheQuestionIsNoAnswer)
{
    QTimer::singleShot(20, [] {
        if (auto* dlg = dynamic_cast<CDlgProjImpWBS*>(QApplication::activeModalWidget())) {
            dlg->GetChoiceButton(1)->setChecked(true);
            dlg->reject();
        }
    });
    EXPECT_FALSE(CDlgProjImpWBS::Ask(QStringLiteral("Phase")));
    EXPECT_EQ(ProjImpWBSState().choice, 0);
}
