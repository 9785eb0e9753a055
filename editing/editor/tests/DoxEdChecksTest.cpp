// Checks before a measurement starts or is stored: the page scale with its prompts and the
// default-scale dialog, the not-to-scale question, the negative-area warning and the main
// quantity of a measurement.
#include "editing/editor/MeasChecks.h"
#include "editing/editor/SbvDoxEd.h"

#include "drawing/model/SorbelDwg.h"
#include "editing/editor/DlgNegWarn.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/tests/EdTestHost.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "standards/dialogs/DlgScaleDflt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the step on the modal dialog of that class once it shows.
template <class Dlg>
void OnModal(std::function<void(Dlg&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        step(*dlg);
    });
}

// A measurement with one group of the points, on the drawing, with the trace kind.
std::unique_ptr<CSbvDoxTko> MakeTko(CSorbelDwg* dwg, int kind, std::initializer_list<POINT> pts)
{
    auto tko = std::make_unique<CSbvDoxTko>(dwg);
    tko->SetTrace(MakeTrace(kind, kind == CRTrace::Area), nullptr);
    for (POINT p : pts)
        tko->AddPt(p.x, p.y, false);
    tko->Recalc(1);
    return tko;
}

class DoxEdChecksTest : public DoxDbTest {
protected:
    void SetUp() override
    {
        DoxDbTest::SetUp();
        if (HasFatalFailure())
            return;
        ed = std::make_unique<CSbvDoxEd>(host, nullptr);
        ed->Attach();
    }

    void TearDown() override
    {
        ed.reset();
        DoxDbTest::TearDown();
    }

    CSorbelDwg dwg;
    RTestEdHost host{&dwg};
    std::unique_ptr<CSbvDoxEd> ed;
};

}  // namespace

TEST_P(DoxEdChecksTest, WithoutAProjectTheUserIsAskedToSetTheScaleFirst)
{
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    EXPECT_FALSE(ed->CheckPageScale(32803));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You must set the scale first.  Set it now?")});
    EXPECT_EQ(host.ScaleDlgCmds, std::vector<int>{32803});

    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ed->CheckPageScale(32803));
    EXPECT_EQ(host.ScaleDlgCmds.size(), 1u);
}

TEST_P(DoxEdChecksTest, ASetPageScaleLetsAMeasurementStartWithoutAQuestion)
{
    CRScale scale;
    scale.Unset = 0;
    dwg.SetPageScale(scale, 0);
    RMsgBoxRecorder boxes;
    EXPECT_TRUE(ed->CheckPageScale(32803));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_P(DoxEdChecksTest, TheProjectsDefaultScaleDialogCanMakeThePageNotToScale)
{
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
    OnModal<CDlgScaleDflt>([](CDlgScaleDflt& dlg) {
        QComboBox* combo = dlg.GetCombo();
        const int last = combo->count() - 1;
        ASSERT_EQ(combo->itemText(last), QLatin1String("Not to Scale"));
        combo->setCurrentIndex(last);
        emit combo->activated(last);
        dlg.GetUseSelected()->click();
    });
    EXPECT_TRUE(ed->CheckPageScale(32803));
    ASSERT_TRUE(dwg.GetPageScale());
    EXPECT_EQ(dwg.GetPageScale()->NotToScale, 1);
    EXPECT_EQ(dwg.GetPageScale()->Unset, 0);

    // A length measured on that page needs its lengths; a count does not.
    ed->StartTool(CSbvDoxEd::ToolNewTko, MakeTko(&dwg, CRTrace::Length, {{0, 0}, {10, 0}}), false);
    ed->GetEditTko()->Recalc(1);
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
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
    EXPECT_FALSE(ed->CheckNotToScale(2));
    EXPECT_EQ(opened, 2);
    SetDoxEdHooks({});
    EXPECT_TRUE(ed->CheckNotToScale(0));

    boxes.Clear();
    ed->StartTool(CSbvDoxEd::ToolNewTko, MakeTko(&dwg, CRTrace::Count, {{0, 0}}), false);
    ed->GetEditTko()->Recalc(1);
    EXPECT_TRUE(ed->CheckNotToScale(1));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_P(DoxEdChecksTest, CancellingTheDefaultScaleDialogStartsNothing)
{
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
    OnModal<CDlgScaleDflt>([](CDlgScaleDflt& dlg) { dlg.GetSetScale()->click(); });
    EXPECT_FALSE(ed->CheckPageScale(32803));
    EXPECT_EQ(host.ScaleDlgCmds, std::vector<int>{32803});
    EXPECT_FALSE(dwg.GetPageScale());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdChecksTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

TEST(MeasChecks, TheMainQuantityFollowsTheTracesFirstDataType)
{
    struct Case {
        int kind;
        int code;
    };
    for (const Case c : {Case{CRTrace::Area, 3}, Case{CRTrace::Count, 0}, Case{CRTrace::Length, 1},
                         Case{CRTrace::Perimeter, 2}, Case{CRTrace::NoData, -1}}) {
        auto tko = MakeTko(nullptr, c.kind, {});
        EXPECT_EQ(GetMainQtyCode(tko.get(), nullptr), c.code) << c.kind;
    }
    auto tko = MakeTko(nullptr, CRTrace::Area, {});
    CRTrace trace = *tko->GetTrace();
    trace.SetDataType(0, CRTrace::Variable, QStringLiteral("Volume"));
    tko->SetTrace(trace, nullptr);
    QString name;
    EXPECT_EQ(GetMainQtyCode(tko.get(), &name), 4);
    EXPECT_EQ(name, QLatin1String("Volume"));
    EXPECT_EQ(GetMainQtyCode(nullptr, &name), -1);
}

TEST(MeasChecks, OnlyASingleGroupDigitizedTheOtherWayWarnsOfANegativeArea)
{
    // Clockwise on the screen is positive.
    auto clockwise = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto counter = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    ASSERT_LT(counter->GetArea(), 0.0);
    EXPECT_FALSE(NeedsNegAreaWarning(clockwise.get(), 3));
    EXPECT_TRUE(NeedsNegAreaWarning(counter.get(), 3));
    EXPECT_TRUE(NeedsNegAreaWarning(counter.get(), 13));
    EXPECT_FALSE(NeedsNegAreaWarning(counter.get(), 8));
    EXPECT_FALSE(NeedsNegAreaWarning(counter.get(), 1));

    auto twoGroups = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    twoGroups->NewItem();
    for (POINT p : {POINT{200, 0}, POINT{200, 10}, POINT{210, 10}})
        twoGroups->AddPt(p.x, p.y, false);
    twoGroups->Recalc(1);
    ASSERT_EQ(twoGroups->GetItemCount(), 2);
    ASSERT_LT(twoGroups->GetArea(), 0.0);
    EXPECT_FALSE(NeedsNegAreaWarning(twoGroups.get(), 3));
}

TEST(MeasChecks, ClearingTheWarningsCheckBoxTurnsTheSettingOff)
{
    auto counter = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    prefs->WriteInt(RPref::Takeoff_NegWarn, 1);
    QString caption;
    OnModal<CDlgNegWarn>([&caption](CDlgNegWarn& dlg) {
        caption = dlg.windowTitle();
        EXPECT_TRUE(dlg.GetShowAgainBox()->isChecked());
        EXPECT_EQ(dlg.GetShowAgainBox()->text(), QLatin1String("Display this warning for negative areas"));
        dlg.accept();
    });
    EXPECT_TRUE(WarnNegArea(counter.get(), 3, nullptr));
    EXPECT_EQ(caption, QLatin1String("Negative Area Warning"));
    int on = 0;
    ASSERT_TRUE(prefs->ReadBool(RPref::Takeoff_NegWarn, on));
    EXPECT_EQ(on, 1);

    OnModal<CDlgNegWarn>([](CDlgNegWarn& dlg) {
        dlg.GetShowAgainBox()->setChecked(false);
        dlg.accept();
    });
    EXPECT_TRUE(WarnNegArea(counter.get(), 3, nullptr));
    ASSERT_TRUE(prefs->ReadBool(RPref::Takeoff_NegWarn, on));
    EXPECT_EQ(on, 0);
    // Off: no dialog (a dialog would hang the test here).
    EXPECT_FALSE(WarnNegArea(counter.get(), 3, nullptr));
}
