// The standard scale list (add, edit, delete, order, the editing lock) and the default scale
// choice "Set or Select Scale for Drawing".
#include "foundation/MsgBox.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"
#include "standards/dialogs/DlgScale.h"
#include "standards/dialogs/DlgScaleDflt.h"
#include "standards/dialogs/DlgScaleStdList.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the standard scale list and the default scale choice as a user would, with mouse and
// keys, against an in-memory store. The tests build a dialog on the fixture's store, press buttons
// and compare the rows shown, the scales stored and the message boxes recorded. Whatever a press
// opens is prepared first: an editor through NextEditor, a yes/no question through a queued
// answer. The list dialog keeps its own rows, so some tests change the store behind an open dialog
// to play another user.
class DlgScaleStdListTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        // The arguments are description, drawing distance and unit, actual distance and unit: 10
        // mm against 1 m, which is 1000 mm, gives 1:100. Tests address these scales by index 0 to
        // 2, so the order here matters.
        stds.Add(QStringLiteral("1/8 Inch = 1 Foot"), 0.125, ScaleInch, 1, ScaleFoot);
        stds.Add(QStringLiteral("1/4 Inch = 1 Foot"), 0.25, ScaleInch, 1, ScaleFoot);
        stds.Add(QStringLiteral("1:100"), 10, ScaleMm, 1, ScaleMeter);
    }
    QStringList Rows(CDlgScaleStdList& dlg) { return vrnotest::ListTexts(dlg.GetList()); }
    void Press(CDlgScaleStdList& dlg, int id) { QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton); }
    // Types into the scale editor that opens next and answers it with OK (or Cancel).
    void NextEditor(const QString& dwg, const QString& desc, bool ok = true)
    {
        // The texts are captured by value because the handler runs after this function has
        // returned, while the click that opens the editor is still being handled.
        OnNextModal([this, dwg, desc, ok](QDialog* d) {
            auto* editor = qobject_cast<CDlgScale*>(d);
            ASSERT_NE(editor, nullptr);
            editorOkEnabled = editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            // An empty text leaves the field as the editor filled it, so a generated description
            // can go on following the values.
            if (!dwg.isEmpty())
                TypeInto(static_cast<QLineEdit*>(editor->GetCtrl(CDlgScale::IdcDwgDist)), dwg);
            if (!desc.isEmpty())
                TypeInto(static_cast<QLineEdit*>(editor->GetCtrl(CDlgScale::IdcDesc)), desc);
            auto* box = editor->findChild<QDialogButtonBox*>();
            // A disabled OK would ignore the click and leave the editor open, so Cancel closes it
            // then.
            if (ok && editorOkEnabled)
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            else
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    }

    RMsgBoxRecorder boxes;
    RMemStdScales stds;
    bool editorOkEnabled = false;
};

TEST_F(DlgScaleStdListTest, ListsTheStandardScalesInStoreOrderWithTheFirstSelected)
{
    CDlgScaleStdList dlg(&stds);
    EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "1/4 Inch = 1 Foot", "1:100"}));
    EXPECT_EQ(dlg.GetList()->currentRow(), 0);
    for (int id : {CDlgScaleStdList::IdcAdd, CDlgScaleStdList::IdcEdit, CDlgScaleStdList::IdcDelete})
        EXPECT_TRUE(dlg.GetButton(id)->isEnabled()) << id;
}

TEST_F(DlgScaleStdListTest, EmptyDatabaseLeavesOnlyAdd)
{
    stds.scales.clear();
    CDlgScaleStdList dlg(&stds);
    EXPECT_TRUE(Rows(dlg).isEmpty());
    EXPECT_TRUE(dlg.GetButton(CDlgScaleStdList::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcEdit)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcDelete)->isEnabled());
}

TEST_F(DlgScaleStdListTest, AddStoresTheNewScaleAndAppendsItSelected)
{
    CDlgScaleStdList dlg(&stds);
    // Only the drawing distance is typed; the editor completes the text with its starting units,
    // inch and foot, and keeps the fraction next to the number.
    NextEditor(QStringLiteral("3/16"), {});
    Press(dlg, CDlgScaleStdList::IdcAdd);
    ASSERT_EQ(stds.scales.size(), 4u);
    EXPECT_EQ(stds.scales.back().Desc, QStringLiteral("3/16 Inch = 1 Foot"));
    EXPECT_EQ(stds.scales.back().DwgFrac, QStringLiteral("3/16"));
    EXPECT_EQ(Rows(dlg).back(), QStringLiteral("3/16 Inch = 1 Foot"));
    EXPECT_EQ(dlg.GetList()->currentRow(), 3);

    // A duplicate is refused with the store's message and the list stays.
    NextEditor(QStringLiteral("1"), QStringLiteral("1:100"));
    Press(dlg, CDlgScaleStdList::IdcAdd);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Standard scale \"1:100\" already defined")});
    EXPECT_EQ(Rows(dlg).size(), 4);
}

TEST_F(DlgScaleStdListTest, EditKeepsTheRowUnlessTheDescriptionChanges)
{
    CDlgScaleStdList dlg(&stds);
    dlg.GetList()->setCurrentRow(0);
    // The same description is typed again, so only the distance changes, from 0.125 to 0.13, and
    // row 0 stays where it is.
    NextEditor(QStringLiteral("0.13"), QStringLiteral("1/8 Inch = 1 Foot"));
    Press(dlg, CDlgScaleStdList::IdcEdit);
    EXPECT_DOUBLE_EQ(stds.scales[0].DwgDist, 0.13);
    EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "1/4 Inch = 1 Foot", "1:100"}));

    // A description that follows the values changes with them: the row moves to the end.
    stds.scales[1].DwgFrac = QStringLiteral("1/4");
    dlg.GetList()->setCurrentRow(1);
    NextEditor(QStringLiteral("3/8"), {});
    Press(dlg, CDlgScaleStdList::IdcEdit);
    EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "1:100", "3/8 Inch = 1 Foot"}));
    EXPECT_EQ(dlg.GetList()->currentRow(), 2);
    EXPECT_NE(stds.Find(QStringLiteral("3/8 Inch = 1 Foot")), nullptr);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(DlgScaleStdListTest, EditOfAScaleDeletedMeanwhileDropsTheRow)
{
    CDlgScaleStdList dlg(&stds);
    // Row 0 is still selected in the dialog but its scale is gone from the store. No editor is
    // prepared because the press must end in the message.
    stds.scales.erase(stds.scales.begin());
    Press(dlg, CDlgScaleStdList::IdcEdit);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The scale has been deleted by another user")});
    EXPECT_EQ(Rows(dlg), QStringList({"1/4 Inch = 1 Foot", "1:100"}));
}

TEST_F(DlgScaleStdListTest, DeleteAsksThenSelectsTheSameIndexOrTheLast)
{
    CDlgScaleStdList dlg(&stds);
    dlg.GetList()->setCurrentRow(1);
    boxes.QueueAnswer(IDNO);
    Press(dlg, CDlgScaleStdList::IdcDelete);
    EXPECT_EQ(stds.scales.size(), 3u);
    boxes.QueueAnswer(IDYES);
    Press(dlg, CDlgScaleStdList::IdcDelete);
    EXPECT_EQ(boxes.Texts().back(),
              QStringLiteral("Are you sure you want to delete standard scale \"1/4 Inch = 1 Foot\"?"));
    EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "1:100"}));
    EXPECT_EQ(dlg.GetList()->currentRow(), 1);
    boxes.QueueAnswer(IDYES);
    Press(dlg, CDlgScaleStdList::IdcDelete);  // the last entry
    // Index 1 no longer exists after the deletion, so the selection falls back to 0, the new last
    // row.
    EXPECT_EQ(dlg.GetList()->currentRow(), 0);
    boxes.QueueAnswer(IDYES);
    Press(dlg, CDlgScaleStdList::IdcDelete);  // the only entry
    EXPECT_TRUE(stds.scales.empty());
    EXPECT_EQ(dlg.GetList()->currentRow(), -1);
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcEdit)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcDelete)->isEnabled());
}

TEST_F(DlgScaleStdListTest, DeleteRefusedByTheStoreKeepsTheRow)
{
    CDlgScaleStdList dlg(&stds);
    stds.scales.erase(stds.scales.begin());
    boxes.QueueAnswer(IDYES);
    Press(dlg, CDlgScaleStdList::IdcDelete);
    // The question comes first and the refusal second, hence the last text. Unlike Edit, a refused
    // delete leaves the stale row, so three rows stand against two stored scales.
    EXPECT_EQ(boxes.Texts().back(), QStringLiteral("Standard scale \"1/8 Inch = 1 Foot\" already deleted"));
    EXPECT_EQ(Rows(dlg).size(), 3);
}

TEST_F(DlgScaleStdListTest, LockedStandardsAllowOnlyViewing)
{
    stds.mayEdit = false;
    CDlgScaleStdList dlg(&stds);
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcDelete)->isEnabled());
    ASSERT_TRUE(dlg.GetButton(CDlgScaleStdList::IdcEdit)->isEnabled());
    // Starts as true so the check below proves that the editor opened and showed a disabled OK.
    editorOkEnabled = true;
    // 0.5 is typed but the editor can only be cancelled, so the store keeps 0.125.
    NextEditor(QStringLiteral("0.5"), {});
    Press(dlg, CDlgScaleStdList::IdcEdit);
    EXPECT_FALSE(editorOkEnabled);
    EXPECT_DOUBLE_EQ(stds.scales[0].DwgDist, 0.125);
}

// Needs no fresh preferences or message recorder: these tests use only the store and the choice
// dialog.
class DlgScaleDfltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stds.Add(QStringLiteral("1/8 Inch = 1 Foot"), 0.125, ScaleInch, 1, ScaleFoot);
        stds.Add(QStringLiteral("1/4 Inch = 1 Foot"), 0.25, ScaleInch, 1, ScaleFoot);
    }
    QStringList Items(CDlgScaleDflt& dlg)
    {
        QStringList items;
        for (int i = 0; i < dlg.GetCombo()->count(); ++i)
            items << dlg.GetCombo()->itemText(i);
        return items;
    }
    RMemStdScales stds;
};

TEST_F(DlgScaleDfltTest, ProjectDefaultIsPreselectedAndUsed)
{
    CDlgScaleDflt dlg(&stds);
    dlg.SetDesc(QStringLiteral("1/4 Inch = 1 Foot"));
    OnNextModal([&dlg](QDialog*) {
        EXPECT_EQ(dlg.GetCombo()->currentText(), QStringLiteral("1/4 Inch = 1 Foot"));
        EXPECT_TRUE(dlg.GetUseSelected()->isEnabled());
        QTest::mouseClick(dlg.GetUseSelected(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), CDlgScaleDflt::IdUseSelected);
    EXPECT_EQ(dlg.GetDesc(), QStringLiteral("1/4 Inch = 1 Foot"));
    EXPECT_EQ(Items(dlg), QStringList({"1/8 Inch = 1 Foot", "1/4 Inch = 1 Foot", "Not to Scale"}));
}

TEST_F(DlgScaleDfltTest, UnknownDefaultWaitsForAChoiceAndNotToScaleCanBePicked)
{
    CDlgScaleDflt dlg(&stds);
    dlg.SetDesc(QStringLiteral("1/4 inch = 1 foot"));  // compared exactly
    OnNextModal([&dlg](QDialog*) {
        EXPECT_EQ(dlg.GetCombo()->currentIndex(), -1);
        EXPECT_FALSE(dlg.GetUseSelected()->isEnabled());
        ChooseInCombo(dlg.GetCombo(), QStringLiteral("Not"));
        EXPECT_TRUE(dlg.GetUseSelected()->isEnabled());
        QTest::mouseClick(dlg.GetUseSelected(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), CDlgScaleDflt::IdUseSelected);
    EXPECT_EQ(dlg.GetDesc(), QStringLiteral("Not to Scale"));
}

TEST_F(DlgScaleDfltTest, SetScaleAndCancelEndWithTheirCodes)
{
    CDlgScaleDflt dlg(&stds);
    OnNextModal([&dlg](QDialog*) { QTest::mouseClick(dlg.GetSetScale(), Qt::LeftButton); });
    EXPECT_EQ(dlg.exec(), CDlgScaleDflt::IdSetScale);
    // One handler serves one dialog run, so the second exec needs its own. Escape ends a QDialog
    // with Rejected.
    OnNextModal([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

}  // namespace
