// The trace button: it edits its trace in the trace editor, passes the click on only after OK,
// starts a trace of its own data type when it holds none, and follows a new extension.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/tests/CmdEventSink.h"
#include "model/tests/TestExtStd.h"
#include "standards/dialogs/BtnTrace.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

using BtnTraceDbTest = TraceDlgTest;

// Two rounds over the same button: a cancelled edit must change and send nothing, then an accepted
// one must do both. Each round arms its action first, since the mouse click blocks while the
// editor is open.
TEST_P(BtnTraceDbTest, TheButtonEditsItsTraceAndPassesTheClickOnAfterOk)
{
    // The owner is the button's parent and collects the commands it sends. It lives on the stack
    // and deletes the layout and the button with it.
    RCmdEventSink owner;
    auto* layout = new QVBoxLayout(&owner);
    auto* button = new CRBtnTrace(&owner);
    layout->addWidget(button);
    button->setMinimumSize(160, 28);
    button->m_nCmd = 777;
    CRTrace area;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Area"), area));
    button->SetTrace(area);
    ASSERT_TRUE(ShowActive(&owner));
    Shot(&owner, QStringLiteral("trace-button.png"));

    // Changes the width before cancelling, so the check for the old width of 3 shows that the
    // typed 7 was thrown away, not merely that nothing was typed.
    OnNextModal([](QDialog* d) {
        TypeSpin(Ctrl<QSpinBox>(d, CDlgTrace::IdcWidth), 7);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Delivers whatever is still queued, so a command that was posted instead of sent would be in
    // the list before it is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(button->GetTrace().LineWidth, 3);
    EXPECT_TRUE(owner.commands.empty());

    OnNextModal([](QDialog* d) {
        EXPECT_FALSE(Ctrl<QWidget>(d, CDlgTrace::IdcFreeze)->isHidden()) << "a measurement's trace can be frozen";
        TypeSpin(Ctrl<QSpinBox>(d, CDlgTrace::IdcWidth), 7);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(button->GetTrace().LineWidth, 7);
    // Exactly one 777 after both rounds: the cancelled click added nothing late, and OK sent the
    // command once.
    EXPECT_EQ(owner.commands, std::vector<int>{777});
}

// The button gets no trace, only a data type, a description, a bid code and a title, and the
// editor must open with all four. Pressing OK without typing is enough to give the button a set
// trace.
TEST_P(BtnTraceDbTest, AnEmptyButtonStartsFromItsDataTypeDescriptionAndBidCode)
{
    CRBtnTrace button;
    button.m_nDataType = CRTrace::Area;
    button.m_strDfltDesc = QStringLiteral("Slab on grade");
    button.m_strDfltBidCode = QStringLiteral("03-300");
    button.m_strTitle = QStringLiteral("Item Trace");
    // Set inside the action, so the test fails if no dialog opens; otherwise the checks in the
    // action would be skipped unnoticed.
    bool seen = false;
    OnNextModal([&seen](QDialog* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Item Trace"));
        EXPECT_EQ(Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc)->text(), QStringLiteral("Slab on grade"));
        EXPECT_EQ(Ctrl<QComboBox>(d, CDlgTrace::IdcDataType1)->currentText(), QStringLiteral("Area"));
        EXPECT_EQ(Ctrl<QLineEdit>(d, CDlgTrace::IdcBidCode)->text(), QStringLiteral("03-300"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Called directly, so the button needs no window. It returns after the editor closes, which is
    // why the action may hold a reference to the local flag.
    button.OnClick();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(button.GetTrace().IsUnset());
    EXPECT_EQ(button.GetTrace().DataTypes[0], int(CRTrace::Area));
}

// Works on the trace without opening a dialog. Extension 7 has the variable Risers but not Treads,
// so the first data type survives the change and the second falls back to NoData.
TEST_P(BtnTraceDbTest, ANewExtensionKeepsOnlyTheVariablesItHas)
{
    RExtStdScope exts;
    exts.Add(QStringLiteral("7"), QStringLiteral("Stairs"), {ExtVar(QStringLiteral("Risers"))});
    CRTrace trace;
    trace.SetDefaults();
    trace.SetDataType(0, CRTrace::Variable, QStringLiteral("Risers"));
    trace.SetDataType(1, CRTrace::Variable, QStringLiteral("Treads"));
    CRBtnTrace button;
    button.SetTrace(trace);
    button.SetExtID(QStringLiteral("7"));
    EXPECT_EQ(button.GetTrace().ExtID, QStringLiteral("7"));
    EXPECT_EQ(button.GetTrace().DataTypes[0], int(CRTrace::Variable));
    EXPECT_EQ(button.GetTrace().DataTypes[1], int(CRTrace::NoData));
    // No extension 99 was added, so the ID is cleared. Risers goes with it, and the first data
    // type becomes Count instead of NoData.
    button.SetExtID(QStringLiteral("99"));
    EXPECT_TRUE(button.GetTrace().ExtID.isEmpty());
    EXPECT_EQ(button.GetTrace().DataTypes[0], int(CRTrace::Count));
}

// The parameterised tests run only through this line. Another engine in the list would repeat each
// of them against it, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Sqlite, BtnTraceDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
