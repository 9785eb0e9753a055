// The bid-code dialogs over the standards database: codes added, edited and deleted through the
// list, the clipboard import with its refusals and counts, the prefix lookup, and the editing
// lock.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/CsvClip.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgBdCdList.h"
#include "standards/dialogs/DlgBdCdLkup.h"
#include "standards/dialogs/DlgBdCdProp.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

using L = CDlgBdCdList;
using P = CDlgBdCdProp;

// Gives the tests their steps as real input: fill the clipboard, press a button by its ID, select
// or double-click a row, answer the properties dialog. Results are then read from the list, from
// the stored codes and from the recorded message boxes, whose answers are queued before the press
// that raises them.
class DlgBdCdDbTest : public TraceDlgTest {
protected:
    // Writes straight to the standards database, so it must come before the dialog is shown if the
    // list is to have the code. A failed assertion here ends only this helper, not the calling
    // test.
    void Store(const QString& code, const QString& desc) { ASSERT_TRUE(m_stds.AddBidCode(CRBidCode(code, desc))); }
    static void SetCsv(const QString& text)
    {
        // The clipboard takes ownership of the data object, so it is not deleted here. Only the
        // CSV format is set, with no plain text beside it.
        auto* data = new QMimeData;
        data->setData(GetCsvClipFormat(), text.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    static void Press(L& dlg, int id, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton, mods);
    }
    // The properties dialog that opens next: the texts typed (an empty code leaves the code
    // edit alone), then OK; what it showed when asked.
    static void NextProp(const QString& code, const QString& desc, bool* codeEnabled = nullptr)
    {
        // Captures by value because the action runs after this function has returned. The flag is
        // copied as a pointer, so the caller's bool must live until the dialog has closed.
        OnNextModal([=](QDialog* d) {
            ASSERT_NE(qobject_cast<P*>(d), nullptr);
            auto* codeEdit = Ctrl<QLineEdit>(d, P::IdcCode);
            if (codeEnabled)
                *codeEnabled = codeEdit->isEnabled();
            if (!code.isEmpty())
                TypeInto(codeEdit, code);
            TypeInto(Ctrl<QLineEdit>(d, P::IdcDesc), desc);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // A refused OK leaves the dialog open, and the press that opened it would then never
            // return. Rejecting it lets the test go on and fail on its own checks.
            if (d->isVisible())
                d->reject();
        });
    }
    // Through the window, as a real double click arrives: press, release, press, double click.
    static void DoubleClickRow(QDialog& dlg, QListWidget* list, int row)
    {
        // The row's rectangle is in viewport coordinates, while the event goes to the dialog's
        // window, so the point is mapped first. The dialog must be shown already, or it has no
        // window handle.
        const QPoint at = list->viewport()->mapTo(&dlg, list->visualItemRect(list->item(row)).center());
        QTest::mouseDClick(dlg.windowHandle(), Qt::LeftButton, {}, at);
    }
    static void SelectRow(L& dlg, const QString& text)
    {
        // Finds the row by its whole text and insists on a single hit, so a test doesn't depend on
        // the row's position and can't pick the wrong one.
        const QList<QListWidgetItem*> found = dlg.GetList()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        QTest::mouseClick(dlg.GetList()->viewport(), Qt::LeftButton, {}, dlg.GetList()->visualItemRect(found[0]).center());
    }
};

}  // namespace

// Follows one list through add, refused duplicate, edit and delete, checking the stored codes as
// well as the rows. The later steps build on the earlier ones, so their order matters.
TEST_P(DlgBdCdDbTest, CodesAreAddedEditedAndDeletedThroughTheList)
{
    Store(QStringLiteral("03-300"), QStringLiteral("Concrete"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(ListTexts(dlg.GetList()), QStringList{"03-300 - Concrete"});
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled()) << "the first row is selected";

    bool codeEnabled = false;
    // The blanks around both texts are there to be trimmed: "  05-100 " must be stored as
    // "05-100".
    NextProp(QStringLiteral("  05-100 "), QStringLiteral("  Steel framing "), &codeEnabled);
    Press(dlg, L::IdcAdd);
    EXPECT_TRUE(codeEnabled);
    EXPECT_EQ(StoredBidCodes(), QStringList({"03-300=Concrete", "05-100=Steel framing"}));
    ASSERT_NE(dlg.GetList()->currentItem(), nullptr);
    EXPECT_EQ(dlg.GetList()->currentItem()->text(), QStringLiteral("05-100 - Steel framing"));
    Shot(&dlg, QStringLiteral("bid-code-list.png"));

    // A code already there is refused and the dialog stays for another try.
    QStringList shown;
    // Can't use NextProp, which rejects a refused dialog without looking at it. This action checks
    // that the dialog is still open and copies the message while it is, then closes it so that the
    // press returns.
    OnNextModal([&](QDialog* d) {
        TypeInto(Ctrl<QLineEdit>(d, P::IdcCode), QStringLiteral("03-300"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        shown = boxes.Texts();
        d->reject();
    });
    Press(dlg, L::IdcAdd);
    EXPECT_EQ(shown, QStringList{"Bid code \"03-300\" already used with description:\n    Concrete"});
    boxes.Clear();

    SelectRow(dlg, QStringLiteral("03-300 - Concrete"));
    // The empty code leaves the code edit untouched, since an edit shows it disabled; only the
    // description is typed.
    NextProp({}, QStringLiteral("Cast-in-place concrete"), &codeEnabled);
    Press(dlg, L::IdcEdit);
    EXPECT_FALSE(codeEnabled) << "an edit keeps its code";
    EXPECT_EQ(StoredBidCodes(), QStringList({"03-300=Cast-in-place concrete", "05-100=Steel framing"}));
    EXPECT_EQ(dlg.GetList()->currentItem()->text(), QStringLiteral("03-300 - Cast-in-place concrete"));

    // Delete asks; with Shift held it asks nothing.
    boxes.QueueAnswer(IDNO);
    Press(dlg, L::IdcDelete);
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to delete bid code \"03-300\"?"});
    EXPECT_EQ(StoredBidCodes().size(), 2);
    // Drops the first question, so that an empty list after the next press proves that Shift
    // suppressed it.
    boxes.Clear();
    Press(dlg, L::IdcDelete, Qt::ShiftModifier);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(StoredBidCodes(), QStringList{"05-100=Steel framing"});
    EXPECT_EQ(ListTexts(dlg.GetList()), QStringList{"05-100 - Steel framing"});
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_P(DlgBdCdDbTest, ACodeDeletedByAnotherUserLeavesTheListWhenEdited)
{
    Store(QStringLiteral("A1"), QStringLiteral("Gone soon"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    QString message;
    // Deletes behind the list's back: the row is still shown, but its code is gone from the
    // database when the double click tries to open it.
    ASSERT_TRUE(m_stds.DeleteBidCode(QStringLiteral("A1"), message));
    DoubleClickRow(dlg, dlg.GetList(), 0);
    EXPECT_EQ(boxes.Texts(), QStringList{"Bid code has been deleted by another user"});
    EXPECT_EQ(dlg.GetList()->count(), 0);
    // With its last row gone the list has nothing to edit, so the button must be disabled.
    EXPECT_FALSE(dlg.GetButton(L::IdcEdit)->isEnabled());
}

// Two tries in the same dialog: "AB" is shorter than the minimum of 3 and keeps it open, then "
// ABC " is accepted and comes back without its blanks.
TEST_P(DlgBdCdDbTest, ThePropertiesDialogRefusesAnInvalidCodeWithTheCheckersMessage)
{
    GetAppPrefs()->WriteInt(RPref::BidCode_LenMin, 3);
    P dlg;
    dlg.SetRecord(nullptr);
    ASSERT_TRUE(ShowActive(&dlg));
    TypeInto(Ctrl<QLineEdit>(&dlg, P::IdcCode), QStringLiteral("AB"));
    EXPECT_FALSE(ClickOk(dlg));
    EXPECT_EQ(boxes.Texts(), QStringList{"Minimum bid code length is 3"});
    TypeInto(Ctrl<QLineEdit>(&dlg, P::IdcCode), QStringLiteral(" ABC "));
    EXPECT_TRUE(ClickOk(dlg));
    EXPECT_EQ(dlg.GetCode(), QStringLiteral("ABC"));
}

TEST_P(DlgBdCdDbTest, ThePasteRefusesTextThatIsNotTwoColumnsOfCsv)
{
    struct Case {
        const char* clip;  // null: no CSV on the clipboard
        const char* message;
    } cases[] = {
        {nullptr, "Clipboard doesn't contain any CSV data"},
        {"A1,One\r\nA2,Two,Extra\r\nA3,Three\r\n", "Clipboard data must have 2 and only 2 columns"},
        {"A1\r\n", "Clipboard data must have 2 and only 2 columns"},
    };
    // The second case has rows of two, three and two columns: one bad row refuses the whole paste,
    // so not even A1 is stored. The third has too few columns.
    for (const Case& c : cases) {
        if (c.clip)
            SetCsv(QString::fromUtf8(c.clip));
        else
            QApplication::clipboard()->setText(QStringLiteral("A1,One"));
        // A new list for each case, so that nothing carries over from the refusal before.
        L dlg;
        ASSERT_TRUE(ShowActive(&dlg));
        boxes.Clear();
        Press(dlg, L::IdcPaste);
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(c.message)}) << (c.clip ? c.clip : "(none)");
        EXPECT_TRUE(StoredBidCodes().isEmpty());
    }
}

// Four rows, one for each outcome: a1 is new, A2 is known, "bad code" is invalid but kept, and
// "worse code" is invalid and skipped. That makes two added and one updated; the skipped row is in
// neither count.
TEST_P(DlgBdCdDbTest, ThePasteAddsNewCodesUpdatesKnownOnesAndAsksAboutInvalidOnes)
{
    GetAppPrefs()->WriteInt(RPref::BidCode_Upcase, 1);
    GetAppPrefs()->WriteInt(RPref::BidCode_BlkOK, 0);
    Store(QStringLiteral("A2"), QStringLiteral("Old text"));
    SetCsv(QStringLiteral("a1,\"  First \"\r\nA2,Second\r\nbad code,Kept anyway\r\nworse code,Skipped\r\n"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    // Answers are used in the order queued, so they must follow the order of the questions: first
    // the import, then the invalid codes row by row.
    boxes.QueueAnswer(IDYES);  // import
    boxes.QueueAnswer(IDYES);  // keep "bad code"
    boxes.QueueAnswer(IDNO);   // skip "worse code"
    Press(dlg, L::IdcPaste);
    const QStringList texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 4) << qPrintable(texts.join('|'));
    // The question quotes the first row as it is on the clipboard, in lower case and with its
    // blanks. Upper case and trimming show only in what is stored, "A1=First".
    EXPECT_EQ(texts[0], QStringLiteral("Clipboard contains 4 bid codes.\nThe first bid code is:\n   Code: a1\n   Desc:   First \n"
                                       "Import the bid codes?"));
    EXPECT_EQ(texts[1], QStringLiteral("Bid code \"bad code\" is invalid:\n    Spaces not allowed in bid codes\nImport it anyway?"));
    // The low four bits of a message box type hold its button set; the mask removes the icon and
    // other flags.
    EXPECT_EQ(boxes.Requests()[1].type & 0xF, UINT(MB_YESNOCANCEL));
    EXPECT_EQ(texts[3], QStringLiteral("2 bid codes added\n1 bid codes updated"));
    EXPECT_EQ(StoredBidCodes(), QStringList({"A1=First", "A2=Second", "BAD CODE=Kept anyway"}));
    EXPECT_EQ(dlg.GetList()->count(), 3) << "the list is filled again";
}

// Rows are stored one at a time and not rolled back: B1 is in before "B 2" raises its question,
// and Cancel there means B3 is never reached. The list must show B1 even though the paste ended
// early.
TEST_P(DlgBdCdDbTest, CancelAtAnInvalidCodeEndsThePasteKeepingWhatWasStoredAndNoSummary)
{
    GetAppPrefs()->WriteInt(RPref::BidCode_BlkOK, 0);
    SetCsv(QStringLiteral("B1,One\r\nB 2,Two\r\nB3,Three\r\n"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    boxes.QueueAnswer(IDYES);
    boxes.QueueAnswer(IDCANCEL);
    Press(dlg, L::IdcPaste);
    EXPECT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(StoredBidCodes(), QStringList{"B1=One"});
    EXPECT_EQ(ListTexts(dlg.GetList()), QStringList{"B1 - One"});

    // The clipboard still holds the same rows, so the second paste asks again. The only box must
    // be that question.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    Press(dlg, L::IdcPaste);
    EXPECT_EQ(boxes.Texts().size(), 1) << "No to the import question ends it without a summary";
}

// The list opens unlocked, so its Paste button is enabled and the import question still comes. The
// refusal is met only at the write, and it adds a third line to the summary, which a paste without
// refusals doesn't have.
TEST_P(DlgBdCdDbTest, APasteUnderTheLockCountsTheRefusedWritesApart)
{
    SetCsv(QStringLiteral("C1,One\r\n"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    // The lock closes while the list is open: the writes are refused.
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::BidCodes, true);
    lock.Save(false);
    Press(dlg, L::IdcPaste);
    ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("0 bid codes added\n0 bid codes updated\n1 bid codes could not be stored"));
    EXPECT_TRUE(StoredBidCodes().isEmpty());
}

// Here the lock is closed before the list is built, so Add, Delete and Paste start disabled. Edit
// stays enabled because it is also the way to look at a code.
TEST_P(DlgBdCdDbTest, UnderTheLockCodesOpenForViewingButCannotBeChanged)
{
    Store(QStringLiteral("D1"), QStringLiteral("Doors"));
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::BidCodes, true);
    lock.Save(false);
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_FALSE(dlg.GetButton(L::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcPaste)->isEnabled());
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled());
    // Starts as true, so the check for a disabled OK also fails if the dialog never opens.
    bool okEnabled = true;
    QString shownCode;
    OnNextModal([&](QDialog* d) {
        okEnabled = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        shownCode = Ctrl<QLineEdit>(d, P::IdcCode)->text();
        d->reject();
    });
    Press(dlg, L::IdcEdit);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(shownCode, QStringLiteral("D1"));

    CDlgBdCdLkup lookup(10, 10);
    ASSERT_TRUE(ShowActive(&lookup));
    EXPECT_FALSE(lookup.GetNewButton()->isEnabled());
}

// Types one prefix after another and checks rows and selection together: "09" finds two of the
// three codes, "1" one, "7" none, and an empty text finds them all.
TEST_P(DlgBdCdDbTest, TheLookupListsTheCodesThatBeginWithTheTypedText)
{
    Store(QStringLiteral("09-100"), QStringLiteral("Plaster"));
    Store(QStringLiteral("09-200"), QStringLiteral("Gypsum board"));
    Store(QStringLiteral("10-100"), QStringLiteral("Signage"));
    CDlgBdCdLkup dlg(40, 60);
    dlg.SetPrefix(QStringLiteral("09"));
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(ListTexts(dlg.GetList()), QStringList({"09-100 - Plaster", "09-200 - Gypsum board"}));
    EXPECT_EQ(dlg.GetCode(), QStringLiteral("09-100")) << "the first row is selected";
    EXPECT_TRUE(dlg.GetPrefixEdit()->hasFocus());
    Shot(&dlg, QStringLiteral("bid-code-lookup.png"));

    TypeInto(dlg.GetPrefixEdit(), QStringLiteral("1"));
    EXPECT_EQ(ListTexts(dlg.GetList()), QStringList{"10-100 - Signage"});
    TypeInto(dlg.GetPrefixEdit(), QStringLiteral("7"));
    EXPECT_EQ(dlg.GetList()->count(), 0);
    // With no row there is no selection, so the code and description must be empty and not those
    // of the last match.
    EXPECT_TRUE(dlg.GetCode().isEmpty());
    EXPECT_TRUE(dlg.GetDesc().isEmpty());
    TypeInto(dlg.GetPrefixEdit(), QString());
    EXPECT_EQ(dlg.GetList()->count(), 3);

    // New... adds a code and selects it, as the list's Add does.
    NextProp(QStringLiteral("11-000"), QStringLiteral("Equipment"));
    QTest::mouseClick(dlg.GetNewButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.GetCode(), QStringLiteral("11-000"));
    EXPECT_EQ(dlg.GetDesc(), QStringLiteral("Equipment"));

    // Looked up by text, because the new code has changed the list and a fixed row number would be
    // fragile.
    const QList<QListWidgetItem*> row = dlg.GetList()->findItems(QStringLiteral("09-200 - Gypsum board"), Qt::MatchExactly);
    ASSERT_EQ(row.size(), 1);
    DoubleClickRow(dlg, dlg.GetList(), dlg.GetList()->row(row[0]));
    // The dialog was shown, not executed, so acceptance is read from its result. The code and
    // description must still be readable after it has closed.
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetCode(), QStringLiteral("09-200"));
    EXPECT_EQ(dlg.GetDesc(), QStringLiteral("Gypsum board"));
}

// Runs the tests above on SQLite; without an instantiation none of them would run.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgBdCdDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
