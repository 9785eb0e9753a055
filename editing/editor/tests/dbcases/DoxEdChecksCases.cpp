// The page-scale check with its prompts and the project's default-scale dialog, and the
// not-to-scale question before a measurement is stored.
#include "editing/editor/tests/dbcases/EdDbFixture.h"
#include "editing/editor/tests/dbcases/EdDlgTestUtil.h"

#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "standards/dialogs/DlgScaleDflt.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

TEST_P(DoxEdChecksTest, WithoutAProjectTheUserIsAskedToSetTheScaleFirst)
{
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    // The result is false even after Yes, because the measurement cannot start yet. The command id
    // is passed on to the scale dialog.
    EXPECT_FALSE(ed->CheckPageScale(32803));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You must set the scale first.  Set it now?")});
    EXPECT_EQ(host.ScaleDlgCmds, std::vector<int>{32803});

    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ed->CheckPageScale(32803));
    // The list was not cleared between the rounds, so a count of one means that No opened no
    // second dialog.
    EXPECT_EQ(host.ScaleDlgCmds.size(), 1u);
}

TEST_P(DoxEdChecksTest, ASetPageScaleLetsAMeasurementStartWithoutAQuestion)
{
    CRScale scale;
    // Clearing this flag is enough for the page to count as scaled; no ratio has to be filled in.
    scale.Unset = 0;
    dwg.SetPageScale(scale, 0);
    RMsgBoxRecorder boxes;
    EXPECT_TRUE(ed->CheckPageScale(32803));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_P(DoxEdChecksTest, TheProjectsDefaultScaleDialogCanMakeThePageNotToScale)
{
    // Storing the drawing first is what leads the check to the default-scale dialog instead of the
    // message box of the test without a project.
    StoreDwg();
    // The dialog is modal, so its steps have to be handed over before the call that opens it.
    OnModal<CDlgScaleDflt>([](CDlgScaleDflt& dlg) {
        QComboBox* combo = dlg.GetCombo();
        const int last = combo->count() - 1;
        ASSERT_EQ(combo->itemText(last), QLatin1String("Not to Scale"));
        combo->setCurrentIndex(last);
        // Qt sends activated only when the user picks an entry, not for setCurrentIndex, so the
        // signal is raised by hand.
        emit combo->activated(last);
        dlg.GetUseSelected()->click();
    });
    EXPECT_TRUE(ed->CheckPageScale(32803));
    ASSERT_TRUE(dwg.GetPageScale());
    EXPECT_EQ(dwg.GetPageScale()->NotToScale, 1);
    // Not to scale still counts as a set scale: the two flags are independent.
    EXPECT_EQ(dwg.GetPageScale()->Unset, 0);

    // A length measured on that page needs its lengths; a count does not.
    ed->StartTool(CSbvDoxEd::ToolNewTko, MakeTko(&dwg, CRTrace::Length, {{0, 0}, {10, 0}}), false);
    ed->GetEditTko()->Recalc(1);
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    // No lets the work go on without the lengths, hence true.
    EXPECT_TRUE(ed->CheckNotToScale(1));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The measurement you're working on is Not to Scale\nand you have "
                                                        "not entered its dimensions.\n\nDo you want to do that now?")});
    // Yes opens the lengths dialog and keeps the measurement open.
    int opened = 0;
    RDoxEdHooks hooks;
    hooks.openNtsDlg = [&opened](CSbvDoxEd&, CSbvDoxTko&) { ++opened; };
    SetDoxEdHooks(hooks);
    boxes.QueueAnswer(IDYES);
    EXPECT_FALSE(ed->CheckNotToScale(1));
    EXPECT_EQ(opened, 1);
    // No further answer is queued for this call, yet the lengths dialog opens again and the result
    // is false. With 0, further down, the same measurement passes.
    EXPECT_FALSE(ed->CheckNotToScale(2));
    EXPECT_EQ(opened, 2);
    SetDoxEdHooks({});
    EXPECT_TRUE(ed->CheckNotToScale(0));

    // Drops the earlier questions so that the empty list below speaks for the count alone.
    boxes.Clear();
    ed->StartTool(CSbvDoxEd::ToolNewTko, MakeTko(&dwg, CRTrace::Count, {{0, 0}}), false);
    ed->GetEditTko()->Recalc(1);
    EXPECT_TRUE(ed->CheckNotToScale(1));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_P(DoxEdChecksTest, CancellingTheDefaultScaleDialogStartsNothing)
{
    StoreDwg();
    // Leaving through this button chooses no default: the check fails, the command id goes to the
    // scale dialog and the page stays without a scale.
    OnModal<CDlgScaleDflt>([](CDlgScaleDflt& dlg) { dlg.GetSetScale()->click(); });
    EXPECT_FALSE(ed->CheckPageScale(32803));
    EXPECT_EQ(host.ScaleDlgCmds, std::vector<int>{32803});
    EXPECT_FALSE(dwg.GetPageScale());
}
