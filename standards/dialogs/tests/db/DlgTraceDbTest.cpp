// The full trace editor over the standards database: it edits a copy and hands it back, shows
// the controls of its mode, refuses what OK must refuse, makes a new layer from its layer
// choice, and in start-new-measurement mode stores the trace as a standard trace.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/records/Trace.h"
#include "model/tests/TestExtStd.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

using D = CDlgTrace;

// The cases work the editor's controls as a user would and then compare three things: the editor's
// own copy from GetTrace(), the caller's trace, and the trace stored in the database. Questions
// raised by OK are answered from the queue in boxes, so an answer must be queued before ClickOk(),
// and the recorded texts are compared in the order they appeared.
class DlgTraceDbTest : public TraceDlgTest {
protected:
    // An editor of the stored trace in mode 1, shown.
    std::unique_ptr<CDlgTrace> OpenStd(const QString& desc, bool dupCheck = false)
    {
        auto dlg = std::make_unique<CDlgTrace>(D::ModeStd);
        const CRTrace trace = StoredTrace(desc);
        // The local trace ends with this helper while the returned dialog lives on, which works
        // only because the editor keeps a copy and not the pointer.
        dlg->SetTrace(&trace);
        dlg->SetDupCheck(dupCheck);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(ShowActive(dlg.get()));
        return dlg;
    }
};

TEST_P(DlgTraceDbTest, TheEditorChangesItsCopyAndHandsItBack)
{
    CRTrace area = StoredTrace(QStringLiteral("Area"));
    // This second copy is the yardstick for the checks at the end, which compare both the caller's
    // trace and the stored one with it.
    const CRTrace before = area;
    CDlgTrace dlg(D::ModeStd);
    dlg.SetTrace(&area);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(Ctrl<QLineEdit>(&dlg, D::IdcDesc)->text(), QStringLiteral("Area"));
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, D::IdcDataType1)->currentText(), QStringLiteral("Area"));
    // The controls with bare numbers are told apart by the fields they write, as checked below:
    // 1045 sets the line style, 1050 the fill style, 1051 the fill colour and 1332 the fill
    // opacity.
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, 1045)->currentText(), QStringLiteral("Solid line"));
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, 1050)->currentText(), QStringLiteral("Solid color"));
    EXPECT_EQ(Ctrl<QSlider>(&dlg, 1332)->value(), 27) << "an explicit alpha shows as it is";
    EXPECT_TRUE(Ctrl<QCheckBox>(&dlg, D::IdcNegArea)->isChecked()) << "an area warns of negative areas";
    // Sorted by text; the entries meaning none first.
    EXPECT_EQ(ComboTexts(Ctrl<QComboBox>(&dlg, 1045)),
              QStringList({" No line", "Dash-dot line", "Dash-dot-dot line", "Dashed line", "Dotted line", "Solid line"}));
    EXPECT_EQ(ComboTexts(Ctrl<QComboBox>(&dlg, D::IdcDescStyle)).first(), QStringLiteral("No description or quantity display"));

    TypeInto(Ctrl<QLineEdit>(&dlg, D::IdcDesc), QStringLiteral("Slab"));
    PickInCombo(Ctrl<QComboBox>(&dlg, 1050), QStringLiteral("Diagonal cross"));
    PickInCombo(Ctrl<QComboBox>(&dlg, 1045), QStringLiteral("Dashed line"));
    PickInCombo(Ctrl<QComboBox>(&dlg, D::IdcDataType2), QStringLiteral("Perimeter"));
    TypeSpin(Ctrl<QSpinBox>(&dlg, D::IdcWidth), 6);
    TypeSpin(Ctrl<QSpinBox>(&dlg, D::IdcPtSize), 250);
    PickColor(Ctrl<CRBtnColor>(&dlg, 1051), QStringLiteral("#ff0000"));
    // The Home key takes a slider to its minimum. The trace then holds -1 as its opacity instead
    // of the 27 it started with.
    QTest::keyClick(Ctrl<QSlider>(&dlg, 1332), Qt::Key_Home);
    // A click toggles the box, so the 0 expected for LineClosed below relies on the stored Area
    // trace starting out closed.
    ClickCheck(Ctrl<QCheckBox>(&dlg, D::IdcClose));
    TypeInto(Ctrl<QLineEdit>(&dlg, D::IdcPtText), QStringLiteral("P%"));
    // This is read before OK. GetTrace() returns the working copy, so its changes count as a
    // result only once OK has been accepted.
    EXPECT_EQ(dlg.GetTrace().FillStyle, 4) << "each control writes its field at once";
    Shot(&dlg, QStringLiteral("trace-edit.png"));

    ASSERT_TRUE(ClickOk(dlg)) << qPrintable(boxes.Texts().join('|'));
    const CRTrace& t = dlg.GetTrace();
    EXPECT_EQ(t.Desc, QStringLiteral("Slab"));
    EXPECT_EQ(t.FillStyle, 4);
    EXPECT_EQ(t.LineStyle, 1);
    EXPECT_EQ(t.DataTypes[0], int(CRTrace::Area));
    EXPECT_EQ(t.DataTypes[1], int(CRTrace::Perimeter));
    EXPECT_EQ(t.LineWidth, 6);
    EXPECT_EQ(t.PtSize, 250);
    // Red sits in the lowest byte of a COLORREF, so "#ff0000" becomes 0x0000FF; blue, "#0000ff",
    // would become 0xFF0000.
    EXPECT_EQ(t.FillColor, COLORREF(0x0000FF)) << "red, as 0x00BBGGRR";
    EXPECT_EQ(t.FillOpacity, -1);
    EXPECT_EQ(t.LineClosed, 0);
    EXPECT_EQ(t.PtText, QStringLiteral("P%"));
    // The caller's trace and the stored one stay as they were: the owner applies the result.
    EXPECT_TRUE(area.IsSame(before, true));
    EXPECT_TRUE(StoredTrace(QStringLiteral("Area")).IsSame(before, true));
    // OK in the plain standard mode does not store the trace: "Slab" exists only in the dialog's
    // copy until the owner saves it.
    EXPECT_FALSE(m_stds.SeekStdTrace(QStringLiteral("Slab"), FALSE));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
}

TEST_P(DlgTraceDbTest, EachModeShowsItsOwnControls)
{
    struct Case {
        int mode;
        bool copyStd, saveStd, freeze, wbs, ext, useForAll;
    };
    // ModeItem and ModeTko differ only in the extension controls. ModeStd has no copy, save or
    // freeze control and is the one mode with the WBS and use-for-all controls.
    const Case cases[] = {
        {D::ModeItem, true, true, true, false, false, false},
        {D::ModeStd, false, false, false, true, true, true},
        {D::ModeTko, true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        // Adds the mode to a failure message, since the same checks run for each row of the table.
        SCOPED_TRACE(c.mode);
        CDlgTrace dlg(c.mode);
        // The dialog is not shown here, and isVisible() would be false for its children in any
        // case. isHidden() tells whether the control itself was hidden.
        EXPECT_EQ(!Ctrl<QWidget>(&dlg, D::IdcCopyStd)->isHidden(), c.copyStd);
        EXPECT_EQ(!Ctrl<QWidget>(&dlg, D::IdcSaveStd)->isHidden(), c.saveStd);
        EXPECT_EQ(!Ctrl<QWidget>(&dlg, D::IdcFreeze)->isHidden(), c.freeze);
        EXPECT_EQ(!Ctrl<QWidget>(&dlg, D::IdcWbs)->isHidden(), c.wbs);
        for (int id : {D::IdcExt, D::IdcExtLabel, D::IdcExtNew})
            EXPECT_EQ(!Ctrl<QWidget>(&dlg, id)->isHidden(), c.ext) << id;
        EXPECT_EQ(!Ctrl<QWidget>(&dlg, D::IdcUseForAll)->isHidden(), c.useForAll);
        // Holds even in ModeStd, where the control is hidden: without a lock nothing disables it.
        // The case with a lock on traces below expects the opposite in ModeTko.
        EXPECT_TRUE(Ctrl<QWidget>(&dlg, D::IdcSaveStd)->isEnabled());
    }
}

TEST_P(DlgTraceDbTest, OkRefusesAMissingOrTakenDescriptionAndAsksAboutAnInvisibleTrace)
{
    {
        // A refused OK leaves the editor open, so one dialog serves both attempts: first the empty
        // description, then "Count", which another stored trace already has.
        auto dlg = OpenStd(QStringLiteral("Area"), true);
        TypeInto(Ctrl<QLineEdit>(dlg.get(), D::IdcDesc), QString());
        EXPECT_FALSE(ClickOk(*dlg));
        TypeInto(Ctrl<QLineEdit>(dlg.get(), D::IdcDesc), QStringLiteral("Count"));
        EXPECT_FALSE(ClickOk(*dlg));
        EXPECT_EQ(boxes.Texts(),
                  QStringList({"Trace description required",
                               "A trace with description \"Count\" already exists.\nChange the description and try "
                               "again."}));
    }
    // The recorder keeps its texts for the whole case, so the two refusals are dropped before the
    // next list is compared.
    boxes.Clear();
    auto dlg = OpenStd(QStringLiteral("Area"));
    // The leading space belongs to the entry's text; it also sorts the entries meaning none to the
    // top.
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1045), QStringLiteral(" No line"));
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1050), QStringLiteral(" No fill"));
    const QString invisible = QStringLiteral("Trace will be invisible against a white background.\nIs that what you want?");
    // No refuses the OK and keeps the editor open, and nothing is remembered: the second OK asks
    // again, so the question is recorded twice.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ClickOk(*dlg));
    boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(ClickOk(*dlg));
    EXPECT_EQ(boxes.Texts(), QStringList({invisible, invisible}));
}

TEST_P(DlgTraceDbTest, TheNegativeAreaWarningFollowsTheFillUntilTheUserSetsIt)
{
    auto dlg = OpenStd(QStringLiteral("Length"));
    QCheckBox* warn = Ctrl<QCheckBox>(dlg.get(), D::IdcNegArea);
    EXPECT_FALSE(warn->isChecked());
    // Until the user touches the box, it follows the fill in both directions: on with a pattern,
    // off again without one.
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1050), QStringLiteral("Horizontal lines"));
    EXPECT_TRUE(warn->isChecked()) << "a filled trace warns by default";
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1050), QStringLiteral(" No fill"));
    EXPECT_FALSE(warn->isChecked());
    // This click ticks the box while there is no fill and makes it the user's own setting. The
    // case ends on " No fill", where the default would be off, so a tick that is still there can
    // only come from the click.
    ClickCheck(warn);
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1050), QStringLiteral("Solid color"));
    PickInCombo(Ctrl<QComboBox>(dlg.get(), 1050), QStringLiteral(" No fill"));
    EXPECT_TRUE(warn->isChecked()) << "the user's choice holds";
    ASSERT_TRUE(ClickOk(*dlg));
    EXPECT_EQ(dlg->GetTrace().NegAreaWarn, int(CRTrace::WarnYes));
}

TEST_P(DlgTraceDbTest, HidingAReportedQuantityIsConfirmedAndNoShowsItAgain)
{
    auto dlg = OpenStd(QStringLiteral("Length"));
    QCheckBox* length = Ctrl<QCheckBox>(dlg.get(), D::IdcShowLength);
    // The starting state matters because ClickCheck() toggles: from an unticked box the click
    // would show the length instead of hiding it.
    ASSERT_TRUE(length->isChecked());
    ClickCheck(length);
    ASSERT_FALSE(length->isChecked());
    // No does not stop this OK, unlike the question about an invisible trace: the editor closes,
    // but the quantity is put back in both the check box and the trace. Index 2 of ShowQtys is the
    // length.
    boxes.QueueAnswer(IDNO);
    ASSERT_TRUE(ClickOk(*dlg));
    EXPECT_EQ(boxes.Texts(), QStringList{"\"Length\" is assigned to Data Type 1.\nAre you Sure you want to hide \"Length\"?"});
    EXPECT_TRUE(length->isChecked());
    EXPECT_EQ(dlg->GetTrace().ShowQtys[2], 1);
}

TEST_P(DlgTraceDbTest, BidCodesShowTheirDescriptionAndMustBeStandardWhenTheSettingsSaySo)
{
    // The finder and the bid code have to be in place before the editor opens, as the description
    // beside the code is looked up while the user types.
    CSbvStdsDBMgr::InstallStdBidCodeFinder();
    ASSERT_TRUE(m_stds.AddBidCode(CRBidCode(QStringLiteral("03-300"), QStringLiteral("Concrete"))));
    // With 0 here, OK refuses a code that is not in the standard table. The typing itself is not
    // blocked; an unknown code just leaves the description empty.
    GetAppPrefs()->WriteInt(RPref::BidCode_NonStdOK, 0);
    auto dlg = OpenStd(QStringLiteral("Area"));
    auto* code = Ctrl<QLineEdit>(dlg.get(), D::IdcBidCode);
    TypeInto(code, QStringLiteral("03-300"));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg.get(), D::IdcBidDesc)->text(), QStringLiteral("Concrete"));
    TypeInto(code, QStringLiteral("99-999"));
    EXPECT_TRUE(Ctrl<QLineEdit>(dlg.get(), D::IdcBidDesc)->text().isEmpty());
    EXPECT_FALSE(ClickOk(*dlg));
    EXPECT_EQ(boxes.Texts(), QStringList{"Bid code \"99-999\" isn't a standard bid code"});
    // The spaces around the code are trimmed before it is looked up and stored, so this counts as
    // the standard code 03-300.
    TypeInto(code, QStringLiteral(" 03-300 "));
    ASSERT_TRUE(ClickOk(*dlg));
    EXPECT_EQ(dlg->GetTrace().BidCode, QStringLiteral("03-300"));
}

TEST_P(DlgTraceDbTest, UsingTheTraceForAllNewMeasurementsIsAskedWithNoAsTheDefault)
{
    QString key;
    // The setting's key is built by a function, so the case asks for it instead of naming a
    // constant. The value is the description of the trace to use for all new measurements.
    GetTraceEditPrefKey(key);
    GetAppPrefs()->WriteStr(key, QStringLiteral("AREA"));
    auto dlg = OpenStd(QStringLiteral("Area"));
    auto* forAll = Ctrl<QCheckBox>(dlg.get(), D::IdcUseForAll);
    EXPECT_TRUE(forAll->isChecked()) << "the setting names this trace, ignoring case";
    // Cancel returns to the editor with the box still ticked, while No completes the OK and only
    // drops the choice, so GetUseForAll() is false afterwards.
    boxes.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(ClickOk(*dlg));
    EXPECT_TRUE(forAll->isChecked());
    boxes.QueueAnswer(IDNO);
    EXPECT_TRUE(ClickOk(*dlg));
    EXPECT_FALSE(dlg->GetUseForAll());
    // There is one request for each OK. The size is asserted because the next checks index the
    // list.
    ASSERT_EQ(boxes.Requests().size(), 2u);
    // With these three buttons the second is No, so pressing Enter without reading does not change
    // the trace used for new measurements.
    EXPECT_EQ(boxes.Requests()[0].type, UINT(MB_YESNOCANCEL | MB_DEFBUTTON2));
    EXPECT_TRUE(boxes.Texts()[0].startsWith("You have checked \"Use this trace for ALL new measurements\"."));
}

TEST_P(DlgTraceDbTest, ADroppedDescriptionInStartNewMeasurementModeBecomesAStandardTrace)
{
    CRTrace copy = StoredTrace(QStringLiteral("Count"));
    copy.Folder = QStringLiteral("Doors");
    // The new description is what lets the duplicate check pass; as an unchanged copy of "Count"
    // the trace would be refused.
    copy.Desc = QStringLiteral("Door 900");
    CDlgTrace dlg(D::ModeStd);
    dlg.SetTrace(&copy);
    dlg.SetDupCheck(true);
    dlg.SetStartNewMeas(true, true);
    ASSERT_TRUE(ShowActive(&dlg));
    // This mode reuses the use-for-all check box under another label, and it starts ticked. The
    // click below unticks it, which means store the trace but start no measurement.
    auto* start = Ctrl<QCheckBox>(&dlg, D::IdcUseForAll);
    EXPECT_EQ(start->text(), QStringLiteral("Start New Measurement"));
    EXPECT_TRUE(start->isChecked());
    ClickCheck(start);
    ASSERT_TRUE(ClickOk(dlg)) << qPrintable(boxes.Texts().join('|'));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no question about a start choice";
    EXPECT_FALSE(dlg.GetUseForAll());
    // Tells the owner that the standard traces were changed by the dialog itself, in contrast to
    // the plain standard mode, which leaves the database alone.
    EXPECT_TRUE(dlg.StdTracesChanged());
    const CRTrace stored = StoredTrace(QStringLiteral("Door 900"));
    EXPECT_TRUE(stored.Folder.isEmpty()) << "a new standard trace starts outside every folder";
    EXPECT_EQ(stored.PtStyle, copy.PtStyle);
    EXPECT_EQ(StoredDescs(), QStringList({"Area", "Count", "Door 900", "Length", "Perimeter"}));
}

TEST_P(DlgTraceDbTest, SavingAsStandardFromAMeasurementAsksWhenItCannot)
{
    CRTrace trace = StoredTrace(QStringLiteral("Perimeter"));
    CDlgTrace dlg(D::ModeTko);
    dlg.SetTrace(&trace);
    ASSERT_TRUE(ShowActive(&dlg));
    // Ticking the box only marks the wish; the save is tried at OK, where the unchanged
    // description "Perimeter" collides with the stored trace it came from.
    ClickCheck(Ctrl<QCheckBox>(&dlg, D::IdcSaveStd));
    // Yes would complete the edit without a saved standard. No goes back to the editor, so the
    // description can be changed and OK tried again.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(ClickOk(dlg));
    EXPECT_EQ(boxes.Texts(),
              QStringList{"The trace could not be saved as a standard because\na trace with description \"Perimeter\" "
                          "already exists\n\nDo you still want to complete the trace edit?"});
    // The box stays ticked from before, so this OK saves the trace under its new description and
    // needs no answer.
    TypeInto(Ctrl<QLineEdit>(&dlg, D::IdcDesc), QStringLiteral("Perimeter - curb"));
    ASSERT_TRUE(ClickOk(dlg));
    EXPECT_TRUE(dlg.StdTracesChanged());
    EXPECT_TRUE(m_stds.SeekStdTrace(QStringLiteral("Perimeter - curb"), FALSE));
}

TEST_P(DlgTraceDbTest, UnderALockThatProtectsTracesTheStandardEditorOnlyShows)
{
    // The lock is set up before either editor is built, and both read it from the shared object.
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Traces, true);
    lock.Save(false);
    ASSERT_TRUE(CSbvStdSec::Current()->IsProtected(CSbvStdSec::Traces));
    auto dlg = OpenStd(QStringLiteral("Area"));
    EXPECT_FALSE(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(Ctrl<QLineEdit>(dlg.get(), D::IdcDesc)->isEnabled()) << "the fields can be viewed";
    // A trace on a measurement is not a standard, so this mode keeps its OK button under the lock
    // and loses only the way to save the trace as a standard.
    CDlgTrace tko(D::ModeTko);
    EXPECT_FALSE(Ctrl<QWidget>(&tko, D::IdcSaveStd)->isEnabled());
    EXPECT_TRUE(tko.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_P(DlgTraceDbTest, AnotherExtensionSendsItsVariableSlotsBackToLength)
{
    // Declared before the dialog, so the two extensions are still there when the dialog is
    // destroyed.
    RExtStdScope exts;
    exts.Add(QStringLiteral("7"), QStringLiteral("Stairs"), {ExtVar(QStringLiteral("Risers")), ExtVar(QStringLiteral("Treads"))});
    exts.Add(QStringLiteral("8"), QStringLiteral("Railing"), {ExtVar(QStringLiteral("Posts"))});
    CRTrace trace = StoredTrace(QStringLiteral("Count"));
    trace.ExtID = QStringLiteral("7");
    // A data type slot of kind Variable also carries the variable's name, which has a meaning only
    // within the trace's extension.
    trace.SetDataType(0, CRTrace::Variable, QStringLiteral("Risers"));
    trace.SetDataType(1, CRTrace::Variable, QStringLiteral("Treads"));
    CDlgTrace dlg(D::ModeTko);
    dlg.SetTrace(&trace);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, D::IdcExt)->currentText(), QStringLiteral("Stairs"));
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, D::IdcDataType1)->currentText(), QStringLiteral("Risers"));
    // Railing has neither Risers nor Treads, so both slots lose their variable. The first falls
    // back to Length and the second to no data; the new extension's Posts is then offered for
    // choosing.
    PickInCombo(Ctrl<QComboBox>(&dlg, D::IdcExt), QStringLiteral("Railing"));
    EXPECT_EQ(dlg.GetTrace().ExtID, QStringLiteral("8"));
    EXPECT_EQ(dlg.GetTrace().DataTypes[0], int(CRTrace::Length));
    EXPECT_EQ(dlg.GetTrace().DataTypes[1], int(CRTrace::NoData));
    EXPECT_EQ(Ctrl<QComboBox>(&dlg, D::IdcDataType1)->currentText(), QStringLiteral("Length"));
    EXPECT_TRUE(ComboTexts(Ctrl<QComboBox>(&dlg, D::IdcDataType2)).contains(QStringLiteral("Posts")));
}

TEST_P(DlgTraceDbTest, TheLayerChoiceNewMakesALayerForTheTrace)
{
    CRLayer walls;
    walls.Desc = QStringLiteral("Walls");
    ASSERT_TRUE(m_stds.AddLayer(walls));
    CRTrace trace = StoredTrace(QStringLiteral("Area"));
    trace.SetLayerID(walls.ID);
    CDlgTrace dlg(D::ModeTko);
    dlg.SetTrace(&trace);
    ASSERT_TRUE(ShowActive(&dlg));
    auto* layers = Ctrl<QComboBox>(&dlg, D::IdcLayer);
    EXPECT_EQ(ComboTexts(layers), QStringList({" <new>", " <none>", "Walls"}));
    EXPECT_EQ(layers->currentText(), QStringLiteral("Walls"));

    // The layer editor cancelled: the trace keeps its layer.
    OnNextModal([](QDialog* d) { d->reject(); });
    // Picking " <new>" opens the layer editor before the call returns, so its handler is set
    // first. After a cancel the combo must go back to "Walls" and not stay on the command entry.
    PickInCombo(layers, QStringLiteral(" <new>"));
    EXPECT_EQ(dlg.GetTrace().LayerID, walls.ID);
    EXPECT_EQ(layers->currentText(), QStringLiteral("Walls"));

    OnNextModal([this](QDialog* d) {
        TypeInto(Ctrl<QLineEdit>(d, CDlgLayerMnt::IdcDesc), QStringLiteral("Slabs"));
        Shot(d, QStringLiteral("layer-editor.png"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    PickInCombo(layers, QStringLiteral(" <new>"));
    CRLayerArray stored;
    m_stds.ListLayers(stored);
    ASSERT_EQ(stored.size(), 2u);
    // The order of the loaded layers is not relied on: the new one is looked for in both places,
    // which the size check above makes valid.
    const CRLayer* slabs = stored[0]->Desc == QLatin1String("Slabs") ? stored[0].get() : stored[1].get();
    EXPECT_EQ(slabs->Desc, QStringLiteral("Slabs"));
    // The layer is stored and assigned as soon as its own editor is accepted, although the trace
    // editor is still open and its OK has not been pressed.
    EXPECT_EQ(dlg.GetTrace().LayerID, slabs->ID);
    EXPECT_EQ(layers->currentText(), QStringLiteral("Slabs"));
    EXPECT_EQ(ComboTexts(layers), QStringList({" <new>", " <none>", "Slabs", "Walls"}));
    PickInCombo(layers, QStringLiteral(" <none>"));
    EXPECT_TRUE(dlg.GetTrace().LayerID.isEmpty());

    // Under a lock that protects layers no new layer is offered.
    CSbvStdSec& lock = CSbvStdSec::Get();
    // The lock comes only now, because the steps above need the right to add a layer. A second
    // dialog is built to read the choices under the lock; the existing layers remain available.
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Layers, true);
    lock.Save(false);
    CDlgTrace locked(D::ModeTko);
    EXPECT_EQ(ComboTexts(Ctrl<QComboBox>(&locked, D::IdcLayer)), QStringList({" <none>", "Slabs", "Walls"}));
}

TEST_P(DlgTraceDbTest, TheModalEditorCopiesTheResultOnlyAfterOk)
{
    CRTrace trace = StoredTrace(QStringLiteral("Length"));
    OnNextModal([](QDialog* d) {
        TypeSpin(Ctrl<QSpinBox>(d, D::IdcWidth), 9);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // A width of 9 was typed before Cancel, so the 4 that remains shows that the caller's trace is
    // not touched while the editor is open.
    EXPECT_FALSE(EditTraceModal(D::ModeItem, false, QStringLiteral("Item Trace"), trace, true, true));
    EXPECT_EQ(trace.LineWidth, 4);
    OnNextModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Item Trace"));
        EXPECT_FALSE(Ctrl<QWidget>(d, D::IdcDesc)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(d, D::IdcDataType1)->isEnabled());
        TypeSpin(Ctrl<QSpinBox>(d, D::IdcWidth), 9);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // With the last two arguments false, the description and the data type are disabled, but the
    // other fields still edit: the width of 9 reaches the caller's trace after OK.
    EXPECT_TRUE(EditTraceModal(D::ModeItem, false, QStringLiteral("Item Trace"), trace, false, false));
    EXPECT_EQ(trace.LineWidth, 9);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgTraceDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
