// The standard scale list and the default scale choice over the program's standards database.
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgScale.h"
#include "standards/dialogs/DlgScaleDflt.h"
#include "standards/dialogs/DlgScaleStdList.h"
#include "standards/dialogs/StdScaleStoreDB.h"
#include "standards/dialogs/tests/ScaleSites.h"
#include "standards/tests/stdscases/StdsDbEnv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The cases drive the list dialog with mouse clicks, so an add, edit or delete takes the user's
// path through store into the database, and m_stds then looks at the tables without going through
// the dialog. boxes takes the message boxes, so a question gets its queued answer and a text
// nobody expected can be checked for.
class DlgScaleStdListDbTest : public StdsDbTest {
protected:
    QStringList Rows(CDlgScaleStdList& dlg) { return vrnotest::ListTexts(dlg.GetList()); }
    void Press(CDlgScaleStdList& dlg, int id) { QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton); }
    // Call this before the click that opens the scale editor: the click blocks in the editor's
    // modal loop, and the handler set here fills in the distance and presses OK from inside it.
    // The lambda copies dwg because it runs after this method has returned.
    void NextEditor(const QString& dwg)
    {
        OnNextModal([dwg](QDialog* d) {
            auto* editor = qobject_cast<CDlgScale*>(d);
            ASSERT_NE(editor, nullptr);
            TypeInto(static_cast<QLineEdit*>(editor->GetCtrl(CDlgScale::IdcDwgDist)), dwg);
            QTest::mouseClick(editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
    CStdScaleStoreDB store;
    RMsgBoxRecorder boxes;
};

TEST_P(DlgScaleStdListDbTest, AddEditAndDeleteReachTheStandardsDatabase)
{
    {
        // The scope ends this dialog before the database is checked, and the later list starts
        // with nothing left over from it.
        CDlgScaleStdList dlg(&store);
        EXPECT_TRUE(Rows(dlg).isEmpty());
        NextEditor(QStringLiteral("1/4"));
        Press(dlg, CDlgScaleStdList::IdcAdd);
        NextEditor(QStringLiteral("1/8"));
        Press(dlg, CDlgScaleStdList::IdcAdd);
        // The order is that of the text, not of the scale: 1/4 is the larger value but stands
        // before 1/8 because "4" sorts before "8".
        EXPECT_EQ(Rows(dlg), QStringList({"1/4 Inch = 1 Foot", "1/8 Inch = 1 Foot"}));
        // The generated description follows the new value: the row moves to the end.
        dlg.GetList()->setCurrentRow(0);
        NextEditor(QStringLiteral("3/8"));
        Press(dlg, CDlgScaleStdList::IdcEdit);
        EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "3/8 Inch = 1 Foot"}));
        EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    }
    // The edit has to store both forms of the distance: the number 0.375, which a double holds
    // exactly, and the fraction as it was typed.
    CRScale stored;
    ASSERT_TRUE(m_stds.LoadStdScale(QStringLiteral("3/8 Inch = 1 Foot"), stored, nullptr));
    EXPECT_DOUBLE_EQ(stored.DwgDist, 0.375);
    EXPECT_EQ(stored.DwgFrac, QStringLiteral("3/8"));
    // The old description must be gone, which shows that the edit replaced the record instead of
    // adding a second one.
    EXPECT_FALSE(m_stds.SeekStdScale(QStringLiteral("1/4 Inch = 1 Foot"), FALSE));
    {
        // The list reads the database afresh: in table order, by description.
        CDlgScaleStdList dlg(&store);
        EXPECT_EQ(Rows(dlg), QStringList({"1/8 Inch = 1 Foot", "3/8 Inch = 1 Foot"}));
        // The answer is queued first because the click asks its question before it returns. No row
        // is picked here, so the delete acts on the row the dialog itself starts with, the first
        // one.
        boxes.QueueAnswer(IDYES);
        Press(dlg, CDlgScaleStdList::IdcDelete);
        EXPECT_EQ(Rows(dlg), QStringList({"3/8 Inch = 1 Foot"}));
    }
    EXPECT_FALSE(m_stds.SeekStdScale(QStringLiteral("1/8 Inch = 1 Foot"), FALSE));

    // The description is set before Init(), which has to find it among the entries it loads. One
    // scale is left in the table, yet the combo counts 2, so it holds one entry besides the stored
    // scales.
    CDlgScaleDflt dflt(&store);
    dflt.SetDesc(QStringLiteral("3/8 Inch = 1 Foot"));
    dflt.Init();
    EXPECT_EQ(dflt.GetCombo()->currentText(), QStringLiteral("3/8 Inch = 1 Foot"));
    EXPECT_EQ(dflt.GetCombo()->count(), 2);
}

TEST_P(DlgScaleStdListDbTest, TheEditingLockLeavesTheListToViewing)
{
    // The password and the Scales flag are both set before the dialog is built, since the state of
    // its Add button is read right after construction.
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Scales, true);
    lock.Save(false);
    EXPECT_FALSE(store.MayEditStdScales());
    CDlgScaleStdList dlg(&store);
    EXPECT_FALSE(dlg.GetButton(CDlgScaleStdList::IdcAdd)->isEnabled());
    // Clearing the flag is enough to allow editing again: the password stays set and no second
    // Save() is needed.
    lock.SetFlag(CSbvStdSec::Scales, false);
    EXPECT_TRUE(store.MayEditStdScales());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgScaleStdListDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
