// The easy trace editor over the standards database: a new standard trace from a dropped
// description, replacing the standard trace of a taken description through an update record,
// the refusals of OK, the settings it writes at once, and an assembly that becomes the trace's
// extension.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "model/extensions/SbvExtMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/XComboPtSym.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

using E = CDlgTraceEasy;

// These tests build the editor from a trace read out of the standards database, work its controls
// with simulated keys and clicks, and press OK. The outcome is then read from three places: the
// recorded message boxes, the dialog's getters and the traces stored in the database. An answer to
// a question has to be queued before the OK that raises it. A refused OK leaves the dialog usable,
// so several tests press OK on the same object twice.
class DlgTraceEasyDbTest : public TraceDlgTest {
protected:
    // Controls are looked up by widget type and id. The tests use the dialog's own constants where
    // they name one and plain numbers for the style controls.
    QLineEdit* Desc(CDlgTraceEasy& dlg) { return Ctrl<QLineEdit>(&dlg, E::IdcDesc); }
    QCheckBox* Check(CDlgTraceEasy& dlg, int id) { return Ctrl<QCheckBox>(&dlg, id); }
};

TEST_P(DlgTraceEasyDbTest, ADroppedDescriptionBecomesANewStandardTraceWithTheLookChosen)
{
    CRTrace dropped = StoredTrace(QStringLiteral("Count"));
    // The description differs from the four in the database, so OK adds a trace instead of asking
    // to replace one. Everything else still comes from "Count".
    dropped.Desc = QStringLiteral("Outlets");
    CDlgTraceEasy dlg(dropped);
    dlg.SetNewStdMode(true);
    // Starting from false gives the later click on the box a known effect: it turns the option on,
    // and GetStartNewMeas() must then return true.
    dlg.SetStartNewMeas(false);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(Desc(dlg)->text(), QStringLiteral("Outlets"));
    EXPECT_TRUE(Desc(dlg)->hasFocus());
    EXPECT_EQ(Desc(dlg)->selectedText(), QStringLiteral("Outlets"));
    EXPECT_TRUE(Check(dlg, E::IdcSaveStd)->isChecked());
    EXPECT_FALSE(Check(dlg, E::IdcSaveStd)->isEnabled()) << "this mode always makes a standard trace";
    EXPECT_FALSE(Check(dlg, E::IdcStartMeas)->isHidden());
    EXPECT_TRUE(Check(dlg, E::IdcExtCreate)->isHidden()) << "no assembly came with the text";
    EXPECT_EQ(Ctrl<CRXComboPtSym>(&dlg, 1043)->currentText(), QStringLiteral("Circle - filled"));

    // The keys go in without clearing the field first. The whole text is selected, so "Duplex
    // outlets" takes the place of "Outlets" instead of being joined to it.
    QTest::keyClicks(Desc(dlg), QStringLiteral("Duplex outlets"));
    PickInCombo(Ctrl<QComboBox>(&dlg, 1043), QStringLiteral("Triangle - filled"));
    PickColor(Ctrl<CRBtnColor>(&dlg, 1044), QStringLiteral("#0000ff"));
    // End moves a slider to its maximum. For this one that is stored as a PtOpacity of -255,
    // checked below.
    QTest::keyClick(Ctrl<QSlider>(&dlg, 1330), Qt::Key_End);
    ClickCheck(Check(dlg, E::IdcStartMeas));
    // GetTrace() is read before OK, so the style chosen in the combo must already be in the
    // dialog's trace: "Triangle - filled" is 5.
    EXPECT_EQ(dlg.GetTrace().PtStyle, 5) << "the preview follows each change";
    Shot(&dlg, QStringLiteral("trace-easy.png"));
    // If OK is refused, the failure message prints the boxes that were raised, which tells the
    // reason.
    ASSERT_TRUE(ClickOk(dlg)) << qPrintable(boxes.Texts().join('|'));

    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(dlg.GetSaveAsStd());
    EXPECT_TRUE(dlg.GetStartNewMeas());
    EXPECT_TRUE(dlg.StdTracesChanged());
    // Four descriptions were there before and one is new. "Outlets" is missing because the text
    // typed over it is what gets stored.
    EXPECT_EQ(StoredDescs(), QStringList({"Area", "Count", "Duplex outlets", "Length", "Perimeter"}));
    const CRTrace stored = StoredTrace(QStringLiteral("Duplex outlets"));
    EXPECT_EQ(stored.PtStyle, 5);
    // The colour picked as #0000ff has red 00, green 00 and blue ff. COLORREF keeps blue in the
    // third byte, so the value is 0xFF0000.
    EXPECT_EQ(stored.PtColor, COLORREF(0xFF0000)) << "blue, as 0x00BBGGRR";
    EXPECT_EQ(stored.PtOpacity, -255);
    EXPECT_EQ(stored.DataTypes[0], int(CRTrace::Count)) << "what the dialog does not show comes from the trace";
}

TEST_P(DlgTraceEasyDbTest, ANewStandardTraceNeedsADescription)
{
    CDlgTraceEasy dlg(StoredTrace(QStringLiteral("Length")));
    dlg.SetNewStdMode(true);
    ASSERT_TRUE(ShowActive(&dlg));
    // An empty string clears the field, which held "Length" from the trace.
    TypeInto(Desc(dlg), QString());
    EXPECT_FALSE(ClickOk(dlg));
    EXPECT_EQ(boxes.Texts(), QStringList{"You must specify a trace description"});
    EXPECT_TRUE(Desc(dlg)->hasFocus());
    // The refusal comes before anything is written, so the database still holds its four traces.
    EXPECT_EQ(StoredDescs().size(), 4);
}

TEST_P(DlgTraceEasyDbTest, ATakenDescriptionIsReplacedThroughAnUpdateAfterYes)
{
    // The description is left as it is, so saving as a standard collides with the very trace this
    // one was read from.
    CRTrace trace = StoredTrace(QStringLiteral("Length"));
    CDlgTraceEasy dlg(trace);
    ASSERT_TRUE(ShowActive(&dlg));
    ClickCheck(Check(dlg, E::IdcSaveStd));
    // "Dotted line" is stored as line style 2, while the standard trace has 0. The two values show
    // below which version the database holds.
    PickInCombo(Ctrl<QComboBox>(&dlg, 1045), QStringLiteral("Dotted line"));
    const QString question = QStringLiteral("A trace with description \"Length\" already exists\n\nDo you want to replace it?");
    // The same dialog goes through OK twice. The first answer stops the save and keeps the edit,
    // and the second OK stores the dotted line without any control being touched again.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ClickOk(dlg));
    EXPECT_EQ(StoredTrace(QStringLiteral("Length")).LineStyle, 0) << "No keeps the standard trace";
    boxes.QueueAnswer(IDYES);
    ASSERT_TRUE(ClickOk(dlg));
    // The texts pile up over both attempts, so the question appears twice: an earlier No is not
    // remembered.
    EXPECT_EQ(boxes.Texts(), QStringList({question, question}));
    EXPECT_TRUE(dlg.StdTracesChanged());
    EXPECT_EQ(StoredTrace(QStringLiteral("Length")).LineStyle, 2);
    EXPECT_EQ(StoredDescs(), QStringList({"Area", "Count", "Length", "Perimeter"})) << "no second row";
}

TEST_P(DlgTraceEasyDbTest, WithoutSaveAsStandardTheStandardsStayUntouched)
{
    CRTrace trace = StoredTrace(QStringLiteral("Area"));
    // The empty description is needed twice: "Roof" is typed into the first dialog, and the second
    // dialog must start without one.
    trace.Desc.clear();
    CDlgTraceEasy dlg(trace);
    ASSERT_TRUE(ShowActive(&dlg));
    TypeInto(Desc(dlg), QStringLiteral("Roof"));
    PickInCombo(Ctrl<QComboBox>(&dlg, 1050), QStringLiteral("Vertical lines"));
    ASSERT_TRUE(ClickOk(dlg));
    // The result is taken from GetTrace(). The local trace keeps its empty description and is used
    // again for the second dialog.
    EXPECT_EQ(dlg.GetTrace().Desc, QStringLiteral("Roof"));
    EXPECT_EQ(dlg.GetTrace().FillStyle, 7);
    EXPECT_FALSE(dlg.GetSaveAsStd());
    EXPECT_FALSE(dlg.StdTracesChanged());
    EXPECT_EQ(StoredDescs(), QStringList({"Area", "Count", "Length", "Perimeter"}));

    // Saving without a description: Yes completes the edit without a standard trace.
    CDlgTraceEasy empty(trace);
    ASSERT_TRUE(ShowActive(&empty));
    ClickCheck(Check(empty, E::IdcSaveStd));
    // No leaves the dialog open so that a description can still be typed. Yes on the next OK
    // closes the edit.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ClickOk(empty));
    boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(ClickOk(empty));
    // The box was ticked, yet the getter says false, because after Yes no standard trace is made.
    // A caller can rely on the getter for what really happened.
    EXPECT_FALSE(empty.GetSaveAsStd());
    EXPECT_EQ(boxes.Texts().last(),
              QStringLiteral("The trace cannot be saved as a standard because\nno trace description has been specified\n\n"));
    EXPECT_EQ(StoredDescs().size(), 4);
}

TEST_P(DlgTraceEasyDbTest, AnInvisibleTraceIsAskedAbout)
{
    CRTrace trace = StoredTrace(QStringLiteral("Length"));
    CDlgTraceEasy dlg(trace);
    ASSERT_TRUE(ShowActive(&dlg));
    PickInCombo(Ctrl<QComboBox>(&dlg, 1045), QStringLiteral(" No line"));
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ClickOk(dlg));
    // This is the sole question raised. The save box is not ticked, so the taken description
    // "Length" leads to no replace question.
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Trace will be invisible against a white background.\nIs that what you want?"});
}

TEST_P(DlgTraceEasyDbTest, TheStartupChoiceIsWrittenAtOnceAndTheHintExplainsSaving)
{
    {
        CDlgTraceEasy dlg(StoredTrace(QStringLiteral("Area")));
        ASSERT_TRUE(ShowActive(&dlg));
        QCheckBox* atStart = Check(dlg, E::IdcShowAtStart);
        EXPECT_FALSE(atStart->isChecked());
        ClickCheck(atStart);
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, E::IdcHint), Qt::LeftButton);
        // Exactly one box means that ticking the startup choice raised none, so entry 0 belongs to
        // the hint button.
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
        EXPECT_TRUE(boxes.Texts()[0].startsWith("Use \"Save as Standard Trace\" to save these properties in\n"));
        // The dialog is left by reject(), so a value found in the preferences can only have come
        // from the click itself.
        dlg.reject();
    }
    // Starting at 0 makes a read that leaves the variable untouched fail the check for 1.
    int flag = 0;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::Takeoff_TraceEasy, flag));
    EXPECT_EQ(flag, 1) << "also when the dialog is cancelled";
    CDlgTraceEasy again(StoredTrace(QStringLiteral("Area")));
    // The box is already ticked before the dialog is shown, so the preference is read while the
    // dialog is being built.
    EXPECT_TRUE(Check(again, E::IdcShowAtStart)->isChecked());
}

TEST_P(DlgTraceEasyDbTest, ProtectedTracesAreNeitherSavedNorMade)
{
    // The lock is set before either dialog is built. The checks are made on dialogs that are not
    // shown, so the controls must follow the lock by then.
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Traces, true);
    lock.Save(false);
    CDlgTraceEasy edit(StoredTrace(QStringLiteral("Area")));
    EXPECT_FALSE(Check(edit, E::IdcSaveStd)->isEnabled());
    // OK stays available because an edit can end without touching the standards. In the
    // new-standard mode below, OK would have to write a standard trace, so there it is off.
    EXPECT_TRUE(edit.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    CDlgTraceEasy made(StoredTrace(QStringLiteral("Area")));
    made.SetNewStdMode(true);
    EXPECT_FALSE(made.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_P(DlgTraceEasyDbTest, AnAssemblyBecomesTheTracesStandardExtensionWhenAsked)
{
    // This static call is made at the start and again at the end of the test, since the state
    // behind it belongs to the process and not to one test.
    CSbvExtMgr::Release();
    // A riser template with one input of its own.
    auto riserAssembly = [] {
        auto std = std::make_unique<CSbvExtStdRiser>();
        std->Desc = QStringLiteral("Stair assembly");
        // The local variable is also called std. A name in front of :: is looked up among
        // namespaces, types and templates only, so std::make_unique still means the library.
        auto steps = std::make_unique<CSbvExtStdItemNum>();
        steps->Name = QStringLiteral("Steps");
        steps->Dflt = QStringLiteral("7");
        std->AddItem(std::move(steps));
        return std;
    };
    auto assembly = riserAssembly();
    CRTrace dropped = StoredTrace(QStringLiteral("Count"));
    // The description has to be copied here, because SetExtension() below takes the assembly over
    // and leaves the pointer null.
    dropped.Desc = assembly->Desc;
    CDlgTraceEasy dlg(dropped);
    dlg.SetNewStdMode(true);
    dlg.SetExtension(std::move(assembly));
    ASSERT_TRUE(ShowActive(&dlg));
    QCheckBox* create = Check(dlg, E::IdcExtCreate);
    EXPECT_FALSE(create->isHidden());
    EXPECT_EQ(create->text(), QStringLiteral("Create Extension from Assembly"));
    ClickCheck(create);
    ASSERT_TRUE(ClickOk(dlg)) << qPrintable(boxes.Texts().join('|'));
    const CRTrace stored = StoredTrace(QStringLiteral("Stair assembly"));
    ASSERT_FALSE(stored.ExtID.isEmpty());
    // The trace refers to its extension by ID only, so the extension is loaded separately to show
    // that it was stored too.
    const std::unique_ptr<CSbvExtStd> ext = m_stds.GetStdExt(stored.ExtID);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->Desc, QStringLiteral("Stair assembly"));
    int flag = 0;
    GetAppPrefs()->ReadBool(RPref::DlgTrEasy_ExtCreate, flag);
    EXPECT_EQ(flag, 1);

    // The same assembly again finds that extension instead of making a second one.
    auto same = riserAssembly();
    CRTrace again = StoredTrace(QStringLiteral("Count"));
    // A description of its own keeps the replace question out of this part, so the extension is
    // all that is being compared.
    again.Desc = QStringLiteral("Stairs 2");
    CDlgTraceEasy second(again);
    second.SetNewStdMode(true);
    second.SetExtension(std::move(same));
    // The lambda built a new object with the same content, so the match cannot rest on the object
    // being the same one.
    EXPECT_EQ(Check(second, E::IdcExtCreate)->text(), QStringLiteral("Use Existing Assembly Extension"));
    EXPECT_TRUE(Check(second, E::IdcExtCreate)->isChecked()) << "the last choice is offered";
    ASSERT_TRUE(ShowActive(&second));
    ASSERT_TRUE(ClickOk(second));
    // Equal IDs prove that both traces share one stored extension.
    EXPECT_EQ(StoredTrace(QStringLiteral("Stairs 2")).ExtID, stored.ExtID);
    CSbvExtMgr::Release();
}

// TEST_P bodies run once for each engine listed here. A further engine is added to Values(), with
// no change to the tests.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgTraceEasyDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
