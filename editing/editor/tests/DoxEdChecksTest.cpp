// The negative-area warning and the main quantity of a measurement.
#include "editing/editor/MeasChecks.h"

#include "editing/editor/DlgNegWarn.h"
#include "editing/editor/tests/dbcases/EdDlgTestUtil.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <QCheckBox>

#include <gtest/gtest.h>

// Checks the quantity code chosen for a measurement, the conditions for a negative-area warning,
// and the warning dialog with its preference. The takeoffs come from MakeTko with a trace kind and
// a list of points. The steps of the dialog test must stay in order, because each call to
// WarnNegArea depends on the preference the previous step left behind.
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
    // Replacing data type 0 is enough to move the code from 3 to 4, and a variable also hands back
    // its name.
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
    // The same 100 by 100 square with its points in reverse order: the signed sum over them gives
    // -10000 instead of 10000.
    auto counter = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    ASSERT_LT(counter->GetArea(), 0.0);
    EXPECT_FALSE(NeedsNegAreaWarning(clockwise.get(), 3));
    EXPECT_TRUE(NeedsNegAreaWarning(counter.get(), 3));
    // The shape stays the same and only the quantity code varies: 3 and 13 warn, 8 and 1 do not.
    EXPECT_TRUE(NeedsNegAreaWarning(counter.get(), 13));
    EXPECT_FALSE(NeedsNegAreaWarning(counter.get(), 8));
    EXPECT_FALSE(NeedsNegAreaWarning(counter.get(), 1));

    auto twoGroups = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    twoGroups->NewItem();
    for (POINT p : {POINT{200, 0}, POINT{200, 10}, POINT{210, 10}})
        twoGroups->AddPt(p.x, p.y, false);
    twoGroups->Recalc(1);
    ASSERT_EQ(twoGroups->GetItemCount(), 2);
    // The added triangle is also counter-clockwise and contributes -50, so the total stays
    // negative and only the second group can explain the missing warning.
    ASSERT_LT(twoGroups->GetArea(), 0.0);
    EXPECT_FALSE(NeedsNegAreaWarning(twoGroups.get(), 3));
}

TEST(MeasChecks, ClearingTheWarningsCheckBoxTurnsTheSettingOff)
{
    auto counter = MakeTko(nullptr, CRTrace::Area, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    // Switch the setting on first, so the result does not depend on what the preference held
    // before.
    prefs->WriteInt(RPref::Takeoff_NegWarn, 1);
    QString caption;
    // The handler has to be in place before WarnNegArea opens the dialog, as that call waits for
    // it to close.
    OnModal<CDlgNegWarn>([&caption](CDlgNegWarn& dlg) {
        caption = dlg.windowTitle();
        EXPECT_TRUE(dlg.GetShowAgainBox()->isChecked());
        EXPECT_EQ(dlg.GetShowAgainBox()->text(), QLatin1String("Display this warning for negative areas"));
        dlg.accept();
    });
    EXPECT_TRUE(WarnNegArea(counter.get(), 3, nullptr));
    EXPECT_EQ(caption, QLatin1String("Negative Area Warning"));
    // Starts at the opposite of the expected value, so the check cannot pass on a leftover.
    int on = 0;
    ASSERT_TRUE(prefs->ReadBool(RPref::Takeoff_NegWarn, on));
    EXPECT_EQ(on, 1);

    OnModal<CDlgNegWarn>([](CDlgNegWarn& dlg) {
        dlg.GetShowAgainBox()->setChecked(false);
        dlg.accept();
    });
    // Still true, because the dialog was shown; the cleared box takes effect from the next call.
    EXPECT_TRUE(WarnNegArea(counter.get(), 3, nullptr));
    ASSERT_TRUE(prefs->ReadBool(RPref::Takeoff_NegWarn, on));
    EXPECT_EQ(on, 0);
    // Off: no dialog (a dialog would hang the test here).
    EXPECT_FALSE(WarnNegArea(counter.get(), 3, nullptr));
}
