// The flat standard trace list over the standards database: add from a copy of the selected
// trace, edit through an update record, delete after the question, a trace another user deleted
// or renamed while it was edited, the "use for all new measurements" setting, and the editing
// lock.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using L = CDlgTraceStdList;

// The list dialog is worked through its rows, its buttons and the modal editor it opens, and each
// step is checked in the rows shown, the selection and the database. The editor blocks the button
// press that opens it, so the steps inside it are registered first and the results can be read as
// soon as the press returns. The DwgView_EditTrace preference is shared with the dialog and holds
// the description of the trace used for new measurements. Changes by another user are played by
// calling m_stds directly while the dialog is open.
class DlgTraceStdListDbTest : public TraceDlgTest {
protected:
    static QStringList Rows(const L& dlg) { return ListTexts(dlg.GetList()); }
    // Without a selection this gives an empty string, so a comparison fails with a readable
    // message instead of following a null pointer.
    static QString Selected(const L& dlg)
    {
        const CRTrace* trace = dlg.GetList()->GetSelTrace();
        return trace ? trace->Desc : QString();
    }
    // The row is found by its description, since its index shifts as traces are added and removed.
    // A missing row ends this helper only; the calling test goes on.
    static void ClickRow(L& dlg, const QString& desc)
    {
        CListBoxTrace* list = dlg.GetList();
        const int row = list->FindDesc(desc);
        ASSERT_GE(row, 0) << qPrintable(desc);
        // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and
        // not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    static void Press(L& dlg, int id) { QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton); }
    // An unset preference leaves the string empty, so cleared and missing look the same to the
    // tests.
    static QString EditTraceSetting()
    {
        QString desc;
        GetAppPrefs()->ReadStr(RPref::DwgView_EditTrace, desc);
        return desc;
    }
    // The editor that opens next: what it shows first, then the edit, then OK.
    static void NextEditor(QString* shownDesc, std::function<void(CDlgTrace&)> edit)
    {
        // The callback runs after this helper has returned. It therefore holds its own copy of the
        // edit, and the string behind shownDesc must live until the editor has closed.
        OnNextModal([shownDesc, edit](QDialog* d) {
            auto* editor = qobject_cast<CDlgTrace*>(d);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetMode(), int(CDlgTrace::ModeStd));
            *shownDesc = Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc)->text();
            edit(*editor);
            // OK is pressed after the edit, so the edit has to leave values the editor accepts. A
            // test that expects a refusal uses OnNextModal directly.
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
};

// Just the last character counts. "Beam 2" ends in 2 and becomes "Beam 3". "Wall 9" has no higher
// single digit, so a 2 is appended and gives "Wall 92", and an empty name becomes "2". No database
// is needed, so this is a plain TEST.
TEST(IncNameSuffixTest, ALastDigitBelowNineGoesUpAnythingElseGetsATwo)
{
    const struct {
        const char* name;
        const char* next;
    } cases[] = {{"Beam", "Beam2"}, {"Beam 2", "Beam 3"}, {"Wall 0", "Wall 1"}, {"Wall 8", "Wall 9"},
                 {"Wall 9", "Wall 92"}, {"", "2"}};
    for (const auto& c : cases)
        EXPECT_EQ(IncNameSuffix(QString::fromLatin1(c.name)), QString::fromLatin1(c.next)) << c.name;
}

TEST_P(DlgTraceStdListDbTest, AddEditAndDeleteReachTheStandardsDatabase)
{
    CRTrace length;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Length"), length));
    // The trace is given a folder first, because the flat list does not show folders and the copy
    // made below must still carry one.
    length.Folder = QStringLiteral("Walls");
    QString message;
    ASSERT_TRUE(m_stds.UpdateStdTrace(length, nullptr, message)) << qPrintable(message);

    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    // The rows are kept to show that adding, renaming and deleting a trace ends with the same
    // list.
    const QStringList initial = Rows(dlg);
    EXPECT_EQ(initial, QStringList({"Area", "Count", "Length", "Perimeter"}));
    EXPECT_EQ(Selected(dlg), QStringLiteral("Area")) << "the first trace is selected";
    Shot(&dlg, QStringLiteral("trace-std-list.png"));

    // Add starts from a copy of the selected trace under a distinct description.
    ClickRow(dlg, QStringLiteral("Length"));
    QString shown;
    NextEditor(&shown, [](CDlgTrace& editor) {
        TypeInto(Ctrl<QLineEdit>(&editor, CDlgTrace::IdcDesc), QStringLiteral("Footing"));
        TypeSpin(Ctrl<QSpinBox>(&editor, CDlgTrace::IdcWidth), 6);
        ClickCheck(Ctrl<QCheckBox>(&editor, CDlgTrace::IdcUseForAll));
    });
    // The answer is for the question raised by the "use for all" tick. It has to be queued before
    // the press, because the editor opens and closes inside it.
    boxes.QueueAnswer(IDYES);  // yes, every new measurement uses it
    Press(dlg, L::IdcAdd);
    // "Length" ends in no digit, so the copy is offered as "Length2", the same rule as in the
    // suffix test above.
    EXPECT_EQ(shown, QStringLiteral("Length2"));
    EXPECT_EQ(Rows(dlg), QStringList({"Area", "Count", "Footing", "Length", "Perimeter"}));
    EXPECT_EQ(Selected(dlg), QStringLiteral("Footing"));
    CRTrace stored;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Footing"), stored));
    EXPECT_EQ(stored.LineWidth, 6);
    // The data type was not touched in the editor, so it shows that the new trace began as a copy
    // of "Length".
    EXPECT_EQ(stored.DataTypes[0], int(CRTrace::Length));
    EXPECT_EQ(stored.Folder, QStringLiteral("Walls")) << "the copy stays in the folder of its trace";
    EXPECT_EQ(EditTraceSetting(), QStringLiteral("Footing"));

    // Edit renames through the old description; the setting that named it is cleared.
    NextEditor(&shown, [](CDlgTrace& editor) {
        EXPECT_TRUE(Ctrl<QCheckBox>(&editor, CDlgTrace::IdcUseForAll)->isChecked()) << "it is the trace for all";
        ClickCheck(Ctrl<QCheckBox>(&editor, CDlgTrace::IdcUseForAll));
        TypeInto(Ctrl<QLineEdit>(&editor, CDlgTrace::IdcDesc), QStringLiteral("Strip footing"));
    });
    // No row is clicked here: Add left "Footing" selected, and Edit works on the selection.
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(shown, QStringLiteral("Footing"));
    EXPECT_EQ(Rows(dlg), QStringList({"Area", "Count", "Length", "Perimeter", "Strip footing"}));
    EXPECT_EQ(Selected(dlg), QStringLiteral("Strip footing"));
    // The old description must be gone, otherwise the edit would have made a second trace instead
    // of renaming the first.
    EXPECT_FALSE(m_stds.SeekStdTrace(QStringLiteral("Footing"), FALSE));
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Strip footing"), stored));
    EXPECT_EQ(stored.LineWidth, 6);
    EXPECT_EQ(EditTraceSetting(), QString());

    // Delete asks first; No keeps the trace.
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QStringLiteral("Strip footing"));
    // The question from Add is still recorded. Clearing it lets the next check compare against the
    // delete question alone.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    Press(dlg, L::IdcDelete);
    EXPECT_EQ(boxes.Texts(), QStringList({"Are you sure you want to delete standard trace \"Strip footing\"?"}));
    EXPECT_TRUE(m_stds.SeekStdTrace(QStringLiteral("Strip footing"), FALSE));
    boxes.QueueAnswer(IDYES);
    Press(dlg, L::IdcDelete);
    EXPECT_FALSE(m_stds.SeekStdTrace(QStringLiteral("Strip footing"), FALSE));
    EXPECT_EQ(Rows(dlg), initial);
    // The deleted row was the last, index 4, so the selection falls back to index 3.
    EXPECT_EQ(Selected(dlg), QStringLiteral("Perimeter")) << "the new last row";
    EXPECT_EQ(EditTraceSetting(), QString()) << "the deleted trace is no longer used for all";
}

TEST_P(DlgTraceStdListDbTest, ATraceAnotherUserDeletedLeavesTheListWhenEdited)
{
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    ClickRow(dlg, QStringLiteral("Count"));
    QString message;
    // The trace is deleted behind the dialog's back. The list still shows "Count" until Edit looks
    // for it in the database.
    ASSERT_TRUE(m_stds.DeleteStdTrace(QStringLiteral("Count"), message)) << qPrintable(message);
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(boxes.Texts(), QStringList({"The trace has been deleted by another user"}));
    EXPECT_EQ(Rows(dlg), QStringList({"Area", "Length", "Perimeter"}));
    // "Count" was row 1. After its removal "Length" is row 1, so the selection keeps its place.
    EXPECT_EQ(Selected(dlg), QStringLiteral("Length"));

    // A new trace needs a description no standard trace has: the editor stays open, and Cancel
    // leaves the list as it was.
    bool stayedOpen = false;
    OnNextModal([&stayedOpen](QDialog* d) {
        TypeInto(Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc), QStringLiteral("Area"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Visibility is read between the two clicks, as it shows that OK did not close the editor.
        // Cancel then closes it, without which the press on Add would not return.
        stayedOpen = d->isVisible();
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    boxes.Clear();
    Press(dlg, L::IdcAdd);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(Rows(dlg), QStringList({"Area", "Length", "Perimeter"}));
}

TEST_P(DlgTraceStdListDbTest, ATraceAnotherUserRenamedWhileItWasEditedIsRefusedAndListedByItsNewName)
{
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    ClickRow(dlg, QStringLiteral("Count"));
    QString shown;
    NextEditor(&shown, [this](CDlgTrace& editor) {
        // The other user renames the trace while the editor is open here.
        CRTrace theirs;
        ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Count"), theirs));
        theirs.Desc = QStringLiteral("Count, fixtures");
        CRTraceUpd rename(theirs);
        // The update carries the new description in the trace and the old one in Key, which is how
        // the stored row is found: Key "Count", new description "Count, fixtures".
        rename.Key = QStringLiteral("Count");
        ASSERT_TRUE(m_stds.ApplyTraceAct(rename)) << qPrintable(rename.Message);
        // The width stands for the edit made here. OK follows at once, by which time no trace is
        // stored under the old description.
        TypeSpin(Ctrl<QSpinBox>(&editor, CDlgTrace::IdcWidth), 6);
    });
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(shown, QStringLiteral("Count"));
    EXPECT_EQ(boxes.Texts(), QStringList({"Trace has been changed by another user"}));
    EXPECT_EQ(Rows(dlg), QStringList({"Area", "Count, fixtures", "Length", "Perimeter"}));
    CRTrace stored;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Count, fixtures"), stored));
    EXPECT_NE(stored.LineWidth, 6) << "the refused edit is not stored";
}

TEST_P(DlgTraceStdListDbTest, UnderALockThatProtectsTracesTheListOnlyOpensTraces)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Traces, true);
    lock.Save(false);
    L dlg;
    EXPECT_FALSE(dlg.GetButton(L::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    // Edit stays available under the lock so that a trace can still be opened. Adding and deleting
    // are off.
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled());
}

// This covers the fixture's tests only. The suffix test takes no parameter and runs once whatever
// is listed here.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgTraceStdListDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
