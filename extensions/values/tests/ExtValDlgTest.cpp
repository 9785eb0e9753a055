// The value dialogs driven as a user drives them: rows that hide, clear and come back with the
// values, the validity question, several measurements with "<various>" and the question about
// a mixed selection, and the joist offset in its four formats.
#include "extensions/values/DlgExtInstFmla.h"
#include "extensions/values/DlgExtInstMult.h"
#include "extensions/values/DlgExtJoist.h"
#include "extensions/values/DlgExtProjDflt.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "foundation/tests/FreshPrefs.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiRoot.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/tests/ExtTestKit.h"
#include "platform/testing/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks the row's value and types the text, leaving the cell with Tab.
void TypeIn(CDlgExtItemVal& dlg, const QString& name, const QString& text)
{
    // Rows are found by label, so the row must be listed at this moment; a hidden variable has to
    // be brought back first. The assertion leaves only this helper, and the calling test then runs
    // on.
    const int row = dlg.FindRow(name);
    ASSERT_GE(row, 0) << qPrintable(name);
    // The click goes to the centre of the cell's rectangle, so the cell gets the focus through the
    // mouse path and not by a direct call.
    const RECT r = dlg.GetRowElement(row)->GetRect();
    guitest::Click(dlg.GetRoot(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // A cell that edits on demand opens its editor with the first key typed.
    auto* edit = dynamic_cast<CRGuiEdit*>(dlg.GetRowElement(row));
    // An editor that is already open after the click still holds the old text. Ctrl+A selects it
    // so that the typed text replaces it; without this, "5" could end up joined to the "2" that
    // was there.
    if (edit && edit->GetOpenEditor())
        guitest::Key(dlg.GetRoot(), Qt::Key_A, Qt::ControlModifier);
    guitest::Type(dlg.GetRoot(), text);
    // The tests look at rows, texts and message boxes right after this call, so they rely on Tab
    // to have the value checked and stored.
    guitest::Key(dlg.GetRoot(), Qt::Key_Tab);
}

// Fixture for the instance dialogs. Its "Partition" template links three values: Extra is Studs -
// 2 and hides at zero, and Blocks hides together with Extra. With the default of 2 studs both are
// hidden; 5 studs give Extra 3 and both show. Paint and Plates stand apart from this and show that
// unrelated rows stay.
class ExtValDlgTest : public FreshPrefsTest {
protected:
    // The base prepares the preferences first, then the store scope opens, and the template is
    // added last, inside that scope. TearDown undoes this in reverse.
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        scope = std::make_unique<RExtStoreScope>();
        CSbvExtStdFmla std;
        std.Desc = QStringLiteral("Partition");
        AddNum(std, QStringLiteral("Studs"), QStringLiteral("2"), 0);
        CSbvExtStdItemFmla& extra = AddFmla(std, QStringLiteral("Extra"), QStringLiteral("Studs - 2"), 0);
        // Studs defaults to 2, so Extra starts as 2 - 2 = 0 and every new instance begins with it
        // hidden.
        extra.HideZero = 1;
        CSbvExtStdItem& blocks = AddNum(std, QStringLiteral("Blocks"), QStringLiteral("1"), 0);
        // Blocks names Extra as the variable that hides it. ClrHide makes the hidden value read as
        // "<cleared>" and not as its default of 1, which the first test checks.
        blocks.HideVar = QStringLiteral("Extra");
        blocks.ClrHide = 1;
        blocks.Uom = UomFeet;
        auto paint = std::make_unique<CSbvExtStdItemChk>();
        paint->Name = QStringLiteral("Paint");
        std.AddItem(std::move(paint));
        AddNum(std, QStringLiteral("Plates"), QStringLiteral("3"), 0);
        // The ID is the link to the template: NewInst creates instances from it, and the test of
        // several measurements compares it with what the dialog reports.
        id = AddTemplate(std).ID;
    }
    void TearDown() override
    {
        // The scope is released before the base tears down, the reverse of the order in SetUp.
        scope.reset();
        FreshPrefsTest::TearDown();
    }

    // Labels come in row order, so comparing with a list checks the order of the rows as well as
    // which ones are there.
    static QStringList Labels(const CDlgExtItemVal& dlg)
    {
        QStringList labels;
        for (int i = 0; i < dlg.GetRowCount(); ++i)
            labels << dlg.GetRowLabel(i);
        return labels;
    }
    static void TypeInto(CDlgExtItemVal& dlg, const QString& name, const QString& text) { TypeIn(dlg, name, text); }
    // Runs the dialog with the test's steps once it shows.
    static int RunWith(CDlgExtItemVal& dlg, std::function<void(CRGuiDlg&)> steps)
    {
        // The steps must be registered before Run, because Run does not return until the dialog is
        // closed. They are captured by value, so the handler holds its own copy.
        vrnotest::WhenModalShows([steps](QWidget* shown) {
            auto* host = dynamic_cast<CRGuiDlg*>(shown);
            ASSERT_TRUE(host);
            steps(*host);
            // Steps that stop early at a failed assertion, or that do not close the dialog, would
            // leave Run waiting. Rejecting here ends it, so the test fails instead of hanging.
            if (host->isVisible())
                host->done(QDialog::Rejected);
        });
        return dlg.Run();
    }

    // The instance is attached before it is recalculated, since the measured variables need the
    // measurement to get their values. It is created from the template's ID and belongs to the
    // caller.
    std::unique_ptr<CSbvExtInst> NewInst(RExtMeas& meas) const
    {
        std::unique_ptr<CSbvExtInst> inst = CSbvExtMgr::Get().CreateInst(id);
        inst->Attach(&meas);
        inst->Recalc();
        return inst;
    }

    std::unique_ptr<RExtStoreScope> scope;
    QString id;
    // A square of 10 by 10, which is where the expected Area of 100.00 comes from. As a fixture
    // member it outlives the instances that a test body attaches to it.
    RTestMeas meas{{RTestMeas::Rect(0, 0, 10, 10)}};
};

}  // namespace

TEST_F(ExtValDlgTest, HiddenValuesAreListedOnlyOnRequestAndAControlledVariableShowsCleared)
{
    std::unique_ptr<CSbvExtInst> inst = NewInst(meas);
    CDlgExtInstFmla dlg(*inst, nullptr);
    RunWith(dlg, [&dlg](CRGuiDlg& host) {
        // Extra is zero and hides itself; Blocks hides with it.
        EXPECT_EQ(Labels(dlg), (QStringList{"Studs", "Paint", "Plates"}));
        // This check box switches the listing of hidden values. The first click adds them and the
        // second one below takes them away, so the later checks see the short list again.
        host.findChild<QCheckBox*>(QStringLiteral("1436"))->click();
        guitest::Flush();
        // The measured variables come before the template's own, and Extra and Blocks take the
        // places they have in the template, not the end of the list.
        EXPECT_EQ(Labels(dlg), (QStringList{"Count", "Length", "Perimeter", "Area", "GroupCount", "SegmentLen1",
                                            "SegmentLen2", "UncountedPts", "Studs", "Extra", "Blocks", "Paint", "Plates"}));
        EXPECT_EQ(dlg.GetRowText(dlg.FindRow("Area")), "100.00");
        EXPECT_EQ(dlg.GetRowText(dlg.FindRow("Blocks")), "<cleared>");
        host.findChild<QCheckBox*>(QStringLiteral("1436"))->click();
        guitest::Flush();

        // A value that makes Extra non-zero brings both rows back at once, Blocks with its unit.
        TypeInto(dlg, "Studs", "5");
        // 5 studs make Extra 5 - 2 = 3, so neither it nor Blocks is hidden any more. The list is
        // rebuilt by leaving the cell, without a further step by the user.
        EXPECT_EQ(Labels(dlg), (QStringList{"Studs", "Extra", "Blocks", "Paint", "Plates"}));
        EXPECT_EQ(dlg.GetRowText(dlg.FindRow("Extra")), "3");
        // Child 2 is Blocks in the list just checked (Studs 0, Extra 1, Blocks 2). The unchecked
        // cast depends on that order and on Blocks having a unit; a change of the rows above must
        // change the index too.
        EXPECT_EQ(static_cast<CRGuiLRowInpUom*>(dlg.GetList()->GetChild(2))->m_strUnit, "Ft");
        // Back at 2 studs Extra is zero again, so both rows must go. This shows that the hiding
        // works in both directions within one run.
        TypeInto(dlg, "Studs", "2");
        EXPECT_EQ(Labels(dlg), (QStringList{"Studs", "Paint", "Plates"}));
        host.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    // The instance holds the value typed last, 2, and not the 5 typed in between.
    EXPECT_EQ(Num(*inst, "Studs"), 2.0);
}

TEST_F(ExtValDlgTest, ARefusedValueKeepsTheCellAndLeavingWithAMissingValueAsks)
{
    CSbvExtStdFmla std;
    std.Desc = QStringLiteral("Wall");
    // Height has no default, so a new instance is invalid until a value is entered, and it takes
    // one decimal place. The first makes the dialog ask on leaving, the second makes it refuse
    // 8.25.
    AddNum(std, QStringLiteral("Height"), QString(), 1);
    const QString wallId = AddTemplate(std).ID;
    std::unique_ptr<CSbvExtInst> inst = CSbvExtMgr::Get().CreateInst(wallId);
    inst->Attach(&meas);
    inst->Recalc();
    ASSERT_FALSE(inst->Valid);

    RMsgBoxRecorder boxes;
    // One answer is queued, for the question about leaving. No must keep the dialog open, so that
    // the steps can go on typing in it.
    boxes.QueueAnswer(IDNO);
    CDlgExtInstFmla dlg(*inst, nullptr);
    bool stayed = false;
    const int result = RunWith(dlg, [&](CRGuiDlg& host) {
        auto* ok = host.findChild<QPushButton*>(QStringLiteral("IDOK"));
        ok->click();
        guitest::Flush();
        // The state is taken here, since after the run the dialog is closed in any case and could
        // no longer tell whether the first OK was held back.
        stayed = host.isVisible();
        TypeInto(dlg, "Height", "8.25");
        // The two boxes are the question from the first OK and the refusal of 8.25, in that order.
        // If the count differs, the steps end here and RunWith closes the dialog.
        ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
        EXPECT_EQ(boxes.Texts()[1], "Exceeds maximum of 1 decimal places");
        TypeInto(dlg, "Height", "8.5");
        // With 8.5 stored the instance is valid, so this OK closes the dialog and brings up no
        // third box.
        ok->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes.Texts()[0], "Some values are still missing or invalid.\nAre you sure you wish to leave this window?");
    EXPECT_EQ(boxes.Texts().size(), 2) << "a valid instance leaves without asking";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Num(*inst, "Height"), 8.5);
    EXPECT_TRUE(inst->Valid);
}

TEST_F(ExtValDlgTest, TheLabelShareIsStoredInThousandthsOnlyOnOk)
{
    std::unique_ptr<CSbvExtInst> inst = NewInst(meas);
    // The cancelled run comes first on purpose: its check expects nothing stored, and after the
    // run with OK the preference would already hold 437.
    for (const bool ok : {false, true}) {
        CDlgExtInstFmla dlg(*inst, nullptr);
        RunWith(dlg, [&dlg, ok](CRGuiDlg& host) {
            // The share is a fraction of the width, so 0.437 is stored as "437". The cancelled run
            // uses another value, 0.3, which would show up as a stored text if Cancel saved it.
            dlg.GetList()->m_dDescShare = ok ? 0.437 : 0.3;
            host.findChild<QPushButton*>(ok ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"))->click();
        });
        QString stored;
        GetAppPrefs()->ReadStr(RPref::DlgExtInstFmlaPcnt, stored);
        EXPECT_EQ(stored, ok ? "437" : "");
    }
}

TEST_F(ExtValDlgTest, SeveralMeasurementsShowVariousWhereTheyDifferAndTakeOnlyTheEnteredValues)
{
    std::vector<std::unique_ptr<CSbvDoxTko>> tkos;
    // Two instances that differ in Studs, 4 and 6, and agree in the values that are entered
    // directly, so that exactly one row has to read "<various>".
    for (const QString& studs : {QStringLiteral("4"), QStringLiteral("6")}) {
        std::unique_ptr<CSbvExtInst> inst = NewInst(meas);
        inst->SetVarNum("Studs", studs, studs.toDouble());
        tkos.push_back(std::make_unique<CSbvDoxTko>());
        tkos.back()->SetExtInst(inst.get());
    }
    CSbvDoxAnoText note;
    // The annotation stands between the two measurements, so it must be skipped and counted
    // wherever it occurs in the selection.
    const std::vector<const CSbvDox*> selection{tkos[0].get(), &note, tkos[1].get()};

    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    CSbvExtVarDataMap map;
    CDlgExtInstMult dlg(nullptr);
    // RunWith does not fit here because LoadSel opens the dialog itself, after its question. The
    // handler therefore has to wait before LoadSel is called.
    vrnotest::WhenModalShows([&dlg](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Edit Extension \"Partition\", Measurement Values");
        // The formula Extra has no row here. Row 0 is Studs and row 3 is Plates, which the index
        // checks below depend on.
        EXPECT_EQ(Labels(dlg), (QStringList{"Studs", "Blocks", "Paint", "Plates"}));
        EXPECT_EQ(dlg.GetRowText(0), "<various>");
        EXPECT_EQ(dlg.GetRowText(3), "3");
        TypeInto(dlg, "Blocks", "3");
        // Entering a value for Blocks must not settle Studs, which the user has not touched.
        EXPECT_EQ(dlg.GetRowText(0), "<various>");
        shown->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
        if (shown->isVisible())
            static_cast<QDialog*>(shown)->done(QDialog::Rejected);
    });
    // LoadSel does the whole sequence: it counts the selection, asks, runs the dialog after Yes
    // and leaves the entries in the map. A true result means that the map may be applied.
    ASSERT_TRUE(dlg.LoadSel(selection, map)) << qPrintable(boxes.Texts().join("|"));
    EXPECT_EQ(boxes.Texts(), QStringList{"2 Measurements use extension \"Partition\" and will be edited.\n"
                                         "1 Annotation are selected but won't be edited.\n\nDo you wish to continue?"});
    EXPECT_EQ(dlg.GetStdId(), id);
    // Various and Changed together decide what is applied. Studs stays various and unchanged,
    // Plates is the same in both measurements, and Blocks was entered and counts as changed.
    EXPECT_TRUE(map["Studs"].Various);
    EXPECT_FALSE(map["Studs"].Changed);
    EXPECT_FALSE(map["Plates"].Various);
    EXPECT_TRUE(map["Blocks"].Changed);
    EXPECT_EQ(map["Blocks"].Text, "3");

    // The values go to each measurement through the map; Studs keeps each one's own.
    std::unique_ptr<CSbvExtInst> first = tkos[1]->GetExtInst()->Copy();
    // The copy comes from the second measurement, whose Studs is 6. Blocks is marked as changed
    // and becomes 3; Studs is not and keeps its 6, so the 4 of the other measurement does not
    // reach it.
    ApplyExtVarMap(map, *first);
    EXPECT_EQ(Num(*first, "Blocks"), 3.0);
    EXPECT_EQ(Num(*first, "Studs"), 6.0);
}

TEST_F(ExtValDlgTest, ASelectionWithoutExtensionsOrAnsweredNoOpensNothing)
{
    // One selection and its expected box. The counts cover what will not be edited; a measurement
    // with an extension is added by the loop, depending on the message.
    struct Case {
        int measWithout;
        int annotations;
        int answer;
        QString message;
    };
    // The messages also check the wording of the counts: one measurement is singular, two are
    // plural, and when both kinds are left out they are joined with "and". The first case answers
    // Yes and still must open nothing, since there is nothing to edit.
    const Case cases[] = {
        {1, 1, IDYES, "The selected measurements don't use any extensions"},
        {2, 0, IDNO, "1 Measurement use extension \"Partition\" and will be edited.\n2 Measurements are selected but "
                     "won't be edited.\n\nDo you wish to continue?"},
        {1, 2, IDNO, "1 Measurement use extension \"Partition\" and will be edited.\n1 Measurement and 2 Annotations "
                     "are selected but won't be edited.\n\nDo you wish to continue?"},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CSbvDox>> doxes;
        std::vector<const CSbvDox*> selection;
        // The expected text decides whether the selection gets a measurement with the extension:
        // the second and third cases do, the first does not. Rewording those messages would
        // therefore change the data as well as the check.
        if (c.message.startsWith("1 Measurement use")) {
            auto tko = std::make_unique<CSbvDoxTko>();
            std::unique_ptr<CSbvExtInst> inst = NewInst(meas);
            tko->SetExtInst(inst.get());
            doxes.push_back(std::move(tko));
        }
        for (int i = 0; i < c.measWithout; ++i)
            doxes.push_back(std::make_unique<CSbvDoxTko>());
        for (int i = 0; i < c.annotations; ++i)
            doxes.push_back(std::make_unique<CSbvDoxAnoText>());
        // The selection holds plain pointers into doxes, which owns the objects and has to stay
        // alive until LoadSel returns.
        for (const auto& dox : doxes)
            selection.push_back(dox.get());
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(c.answer);
        CSbvExtVarDataMap map;
        CDlgExtInstMult dlg(nullptr);
        // No handler waits for a modal window in this test, so a dialog that opened here by
        // mistake would have nobody to close it.
        EXPECT_FALSE(dlg.LoadSel(selection, map));
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
    }
}

TEST(ExtJoistOffsetTest, EachFormatShowsTheOffsetAndReadsItBack)
{
    struct Case {
        int unit;
        double feet;
        QString text;
    };
    // 2.5 feet are 2 feet 6 inches or 30 inches. In the last case 3/8 inch is divided by 12 to get
    // feet, giving 30.375 inches in total. A whole number of inches is written without the inch
    // mark, one with a fraction carries it.
    const Case cases[] = {
        {CDlgExtJoist::FeetDecimal, 2.5, "2.500"},
        {CDlgExtJoist::FeetInch, 2.5, "2'-6\""},
        {CDlgExtJoist::InchDecimal, 2.5, "30.000"},
        {CDlgExtJoist::InchFraction, 2.5, "30"},
        {CDlgExtJoist::InchFraction, 2.5 + 3.0 / 8.0 / 12.0, "30-3/8\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatJoistOffset(c.feet, c.unit), c.text) << c.unit;
        // The start value is one that no case expects, so a parse that succeeds without setting
        // the result is noticed.
        double back = -1.0;
        QString error;
        // The same text is read back with the same unit, so each row of the table checks both
        // directions. For 2'-6" the reader gives 2 + 6 * 0.08333 = 2.49998, which is 0.00002 off
        // and needs the wider tolerance below.
        ASSERT_TRUE(ParseJoistOffset(c.text, c.unit, back, error)) << qPrintable(c.text) << qPrintable(error);
        // Feet and inches read through the system's reader, which counts an inch as 0.08333 feet.
        EXPECT_NEAR(back, c.feet, c.unit == CDlgExtJoist::FeetInch ? 1e-4 : 1e-9) << qPrintable(c.text);
    }
    for (const auto& [unit, error] : {std::pair{int(CDlgExtJoist::FeetDecimal), "Invalid decimal feet"},
                                      std::pair{int(CDlgExtJoist::InchDecimal), "Invalid decimal inches"}}) {
        // 7.0 is a marker: a text that cannot be read must leave the caller's offset as it was and
        // set just the message.
        double feet = 7.0;
        QString message;
        EXPECT_FALSE(ParseJoistOffset("abc", unit, feet, message));
        EXPECT_EQ(message, error);
        EXPECT_EQ(feet, 7.0);
    }
}

// Each test starts with fresh preferences, so no unit is remembered from an earlier run and the
// dialog opens with its default one.
class ExtJoistDlgTest : public FreshPrefsTest {};

TEST_F(ExtJoistDlgTest, SwitchingTheUnitRewritesTheTextAndOnlyOkRemembersTheUnit)
{
    RMsgBoxRecorder boxes;
    {
        CDlgExtJoist dlg;
        dlg.m_dOffset = 2.5;
        vrnotest::WhenModalShows([&dlg, &boxes](QWidget*) {
            // With no stored unit the dialog starts in feet and inches, and the offset of 2.5 set
            // before it opens is already formatted that way.
            EXPECT_EQ(dlg.UnitCombo()->currentText(), "Feet and Inches");
            EXPECT_EQ(dlg.TextEdit()->text(), "2'-6\"");
            dlg.UnitCombo()->setCurrentIndex(CDlgExtJoist::InchDecimal);
            // Qt sends activated when the user picks an entry, not when the index is set in code.
            // The test has to emit it itself, or the text would not be rewritten.
            emit dlg.UnitCombo()->activated(CDlgExtJoist::InchDecimal);
            EXPECT_EQ(dlg.TextEdit()->text(), "30.000");
            // A text that does not read keeps the offset silently when the unit changes.
            dlg.TextEdit()->setText("abc");
            dlg.UnitCombo()->setCurrentIndex(CDlgExtJoist::FeetDecimal);
            emit dlg.UnitCombo()->activated(CDlgExtJoist::FeetDecimal);
            // The field held "abc", so 2.500 can come only from the offset the dialog kept.
            EXPECT_EQ(dlg.TextEdit()->text(), "2.500");
            EXPECT_TRUE(boxes.Texts().isEmpty());
            dlg.TextEdit()->setText("abc");
            // Return acts as OK. Unlike the change of unit, it must report the unreadable text and
            // keep the dialog open.
            QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
            EXPECT_EQ(boxes.Texts(), QStringList{"Invalid decimal feet"});
            EXPECT_TRUE(dlg.isVisible());
            dlg.reject();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    }
    // The unit was switched twice before the dialog was rejected, so a preference written at the
    // switch and not on OK would be found here.
    int unit = -1;
    EXPECT_FALSE(GetAppPrefs()->ReadInt(RPref::JoistOfstUom, unit)) << "Cancel keeps no unit";

    CDlgExtJoist dlg;
    dlg.m_dOffset = 1.0;
    vrnotest::WhenModalShows([&dlg](QWidget*) {
        dlg.UnitCombo()->setCurrentIndex(CDlgExtJoist::InchFraction);
        emit dlg.UnitCombo()->activated(CDlgExtJoist::InchFraction);
        dlg.TextEdit()->setText("30-1/2\"");
        QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    // The offset is kept in feet whatever unit is shown: 30-1/2 inches are 30.5 / 12, about 2.5417
    // feet.
    EXPECT_DOUBLE_EQ(dlg.m_dOffset, 30.5 / 12.0);
    ASSERT_TRUE(GetAppPrefs()->ReadInt(RPref::JoistOfstUom, unit));
    EXPECT_EQ(unit, CDlgExtJoist::InchFraction);
}

namespace {

// Fixture for the dialog of project defaults. Its "Wall" template has two variables marked for it,
// Height and Insulated, and a third, Coats, that is not.
class ExtProjDfltDlgTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        scope = std::make_unique<RExtStoreScope>();
        CSbvExtStdFmla wall;
        wall.Desc = QStringLiteral("Wall");
        CSbvExtStdItem& height = AddNum(wall, QStringLiteral("Height"), QStringLiteral("8"), 1);
        height.ProjDflt = 1;
        height.Uom = UomFeet;
        auto insulated = std::make_unique<CSbvExtStdItemChk>();
        insulated->Name = QStringLiteral("Insulated");
        insulated->ProjDflt = 1;
        wall.AddItem(std::move(insulated));
        // Coats does not set ProjDflt and so must not appear; the tests expect two defaults and
        // two rows.
        AddNum(wall, QStringLiteral("Coats"), QStringLiteral("2"), 0);
        AddTemplate(wall);
    }
    void TearDown() override
    {
        scope.reset();
        FreshPrefsTest::TearDown();
    }
    static QString Write(const QString& name, const QByteArray& text)
    {
        const QString path = vrnotest::MakeTempFolder(QStringLiteral("prjdflt")) + u'/' + name;
        // The file object is local, so it is closed and its content written out when the function
        // returns, before a dialog opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Runs the dialog, presses its button and takes the answers of the file window and the boxes.
    static QStringList Press(CDlgExtProjDflt& dlg, const QString& button, const QString& path)
    {
        RMsgBoxRecorder boxes;
        // This takes the place of the file window for import and export alike. The path is
        // captured by value because the function stays in the dialog after Press has returned.
        dlg.m_chooseFile = [path](bool, QWidget*) { return path; };
        vrnotest::WhenModalShows([button](QWidget* shown) {
            shown->findChild<QPushButton*>(button)->click();
            guitest::Flush();
            // The button leaves the dialog open, so OK has to end the run. Boxes shown by either
            // click are in the returned list.
            shown->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
        });
        dlg.Run();
        return boxes.Texts();
    }

    std::unique_ptr<RExtStoreScope> scope;
};

}  // namespace

TEST_F(ExtProjDfltDlgTest, AnExportReadsBackAndAnImportCountsWhatItLoadedRefusedAndDidNotKnow)
{
    CDlgExtProjDflt dlg(false, nullptr);
    // Two of the template's three variables are project defaults. The order is that of the
    // template, so index 0 below is Height and index 1 is Insulated.
    ASSERT_EQ(dlg.GetDefaults().size(), 2u);
    EXPECT_EQ(dlg.GetValues(), (std::vector<QString>{"8", "No"})) << "each variable's default while the project has none";
    const QString out = vrnotest::MakeTempFolder(QStringLiteral("prjdflt-out")) + QStringLiteral("/walls.prjdflt");
    // Button 1106 writes the file, and a successful export shows no box.
    EXPECT_TRUE(Press(dlg, QStringLiteral("1106"), out).isEmpty());
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.startsWith("ProjDflt {")) << text.constData();
    // One object is written for each default, so the word occurs twice.
    EXPECT_EQ(text.count("ProjDflt"), 2) << text.constData();

    // The file of another dialog loads back what this one wrote.
    CDlgExtProjDflt other(false, nullptr);
    // Button 1107 reads the file. A second dialog is used, so the values have to come from the
    // file and not from the dialog that wrote it.
    EXPECT_EQ(Press(other, QStringLiteral("1107"), out),
              QStringList{"  2 defaults loaded\n  0 defaults invalid or not used\n  0 invalid commands in file"});

    // Names compare exactly, a refused value and an unknown name do not load, another object is
    // one invalid command however much it holds, and a later value of the same name wins.
    const QString mixed = Write(QStringLiteral("mixed.prjdflt"), "ProjDflt {\n Name(\"Height\")\n Value(\"10\")\n}\n"
                                                                 "ProjDflt {\n Name(\"height\")\n Value(\"3\")\n}\n"
                                                                 "ProjDflt {\n Name(\"Insulated\")\n Value(\"Maybe\")\n}\n"
                                                                 "StdExt {\n Base(\"Formula\")\n Var {\n Num {\n Name(\"X\")\n }\n }\n}\n"
                                                                 "ProjDflt {\n Name(\"Height\")\n Value(\"9.5\")\n}\n");
    // The tally: Height loads twice, with 10 and 9.5; "height" and the value "Maybe" are refused;
    // the StdExt object counts once in spite of the objects nested in it. Loads are counted per
    // entry and not per variable, which is why 2 are reported although just Height has changed.
    EXPECT_EQ(Press(other, QStringLiteral("1107"), mixed),
              QStringList{"  2 defaults loaded\n  2 defaults invalid or not used\n  1 invalid commands in file"});
    EXPECT_EQ(other.GetValues()[0], "9.5");
    // A refused value leaves the former one in place, so Insulated is still No.
    EXPECT_EQ(other.GetValues()[1], "No");
    EXPECT_EQ(other.GetRowText(other.FindRow("Height")), "9.5");

    const QString missing = QStringLiteral("/nonexistent/none.prjdflt");
    EXPECT_EQ(Press(other, QStringLiteral("1107"), missing), QStringList{"Unable to open file \"/nonexistent/none.prjdflt\""});
}

TEST_F(ExtProjDfltDlgTest, StoredValuesReachTheManagerAndANewProjectCannotApply)
{
    // The flag is true for a new project here, and the apply button, 1108, is then disabled; the
    // other tests pass false.
    CDlgExtProjDflt dlg(true, nullptr);
    vrnotest::WhenModalShows([&dlg](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Extension Project Defaults");
        EXPECT_FALSE(shown->findChild<QPushButton*>(QStringLiteral("1108"))->isEnabled());
        EXPECT_FALSE(dlg.ShowAttachBox()->isVisible()) << "no template, no attachment";
        EXPECT_EQ(dlg.GetRowCount(), 2);
        TypeIn(dlg, "Height", "12");
        shown->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    ASSERT_EQ(dlg.Run(), IDOK);
    dlg.StoreValues(QString());
    QString text;
    // The manager is asked after StoreValues, by the variable's name. "12" was typed and Height
    // has one decimal place, so "12.0" is what it must hold.
    ASSERT_TRUE(CSbvExtMgr::Get().GetProjDfltText("Height", text));
    EXPECT_EQ(text, "12.0") << "a typed default is kept with the variable's decimal places";
}
