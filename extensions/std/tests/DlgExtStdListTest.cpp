// The standard extension list: Add through the editor, the usage checks and the question
// before a delete, an edit of a template another user deleted, the search and the standards
// lock.
#include "extensions/std/tests/ExtStdEnv.h"

#include "extensions/std/DlgExtStdList.h"
#include "foundation/Progress.h"
#include "standards/SbvStdSec.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

using namespace exttest;

namespace {

// Checks that find nothing, or the use of one check's message.
RExtUseChecks Checks(int found = -1, const QString& message = {}, std::vector<int>* asked = nullptr)
{
    // One lambda body serves all three checks and tells them apart by its index: 0 is trace, 1 is
    // measurement, 2 is item. With the default found of -1 no index matches, so each check answers
    // false and the template counts as unused.
    RExtUseChecks checks;
    RExtUseChecks::Check* each[] = {&checks.trace, &checks.measurement, &checks.item};
    for (int i = 0; i < 3; ++i) {
        *each[i] = [i, found, message, asked](const QString&, RProgress* progress, QString& text) {
            // The log pointer is captured as it is and written whenever the dialog runs a check,
            // so the vector passed in has to outlive the dialog.
            if (asked)
                asked->push_back(i);
            EXPECT_TRUE(progress);
            if (i != found)
                return false;
            // The text is filled only by the check that reports a use, so a message box with this
            // wording can only have come from that check.
            text = message;
            return true;
        };
    }
    return checks;
}

// The base class supplies the store scope and the message box recorder, fresh for each test. The
// tests put templates in with Store, show the window with Open and work its buttons by id. Then
// they compare three things that can drift apart: the list on screen, the manager and the store
// behind it.
class DlgExtStdListTest : public ExtWindowTest {
protected:
    // The standards lock is reached through static calls and not through the fixture, so it is
    // freed after each test; a password and flag set in one test must not carry over into the
    // next.
    void TearDown() override { CSbvStdSec::Free(); }

    QString Store(std::unique_ptr<CSbvExtStdFmla> std)
    {
        // The ID is read from the manager's own entry after the add, since the template passed in
        // goes away when this returns.
        CSbvExtMgr& mgr = CSbvExtMgr::Get();
        return mgr.GetStd(mgr.AddStd(*std))->ID;
    }
    static std::unique_ptr<CDlgExtStdList> Open(RExtUseChecks checks = Checks())
    {
        // Waits until the window is exposed and then runs the event loop, so that clicks and item
        // rectangles refer to a window that is laid out.
        auto dlg = std::make_unique<CDlgExtStdList>(nullptr, std::move(checks));
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        Settle();
        return dlg;
    }
    static QStringList Enabled(QWidget* dlg)
    {
        // The result follows the order of this table, not the layout of the window, so an expected
        // list has to name the buttons in the same order. The names are labels of the test and are
        // not read from the buttons.
        QStringList on;
        for (const auto& [id, name] : {std::pair{int(CDlgExtStdList::IdcAdd), "Add"}, std::pair{int(CDlgExtStdList::IdcClone), "Clone"},
                                       std::pair{int(CDlgExtStdList::IdcEdit), "Edit"}, std::pair{int(CDlgExtStdList::IdcDelete), "Delete"},
                                       std::pair{int(CDlgExtStdList::IdcNext), "Next"}, std::pair{int(CDlgExtStdList::IdcPrev), "Prev"}}) {
            if (Btn(dlg, id)->isEnabled())
                on << QString::fromLatin1(name);
        }
        return on;
    }
    static QListWidget* List(QWidget* dlg) { return dlg->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList)); }
};

}  // namespace

TEST_F(DlgExtStdListTest, AnEmptyListOffersOnlyAdd)
{
    // With nothing to select the index is -1, and the buttons that need an entry, Next and Prev
    // among them, are off.
    auto dlg = Open();
    EXPECT_EQ(dlg->GetCount(), 0);
    EXPECT_EQ(dlg->GetSelIndex(), -1);
    EXPECT_EQ(Enabled(dlg.get()), QStringList{QStringLiteral("Add")});
}

TEST_F(DlgExtStdListTest, AJoistAddedThroughTheListIsStoredListedAndSelected)
{
    // A template is there beforehand so that the sorted place of the new one can be seen: "Floor
    // joists" has to come before "Walls" although it is added second.
    Store(MakeAbc(QStringLiteral("Walls")));
    auto dlg = Open();
    // The kind menu by its entry, then the editor: a description typed, a duplicate name
    // refused, then OK.
    int joistKind = -1;
    // The index of the prototype is needed, not just the prototype, because the kind menu numbers
    // its entries by it.
    for (int i = 0; i < CSbvExtMgr::Get().GetProtoCount(); ++i)
        if (CSbvExtMgr::Get().GetProto(i)->Base == QLatin1String("Joist"))
            joistKind = i;
    ASSERT_GE(joistKind, 0);
    QStringList seen;
    // The responder has to be set before the click on Add that opens the editor, because it works
    // while that click is still being handled. It may capture locals by reference for the same
    // reason: the test is still inside this function when it runs.
    WhenDialogShows<CDlgExtStdEditFmla>([this, &seen](CDlgExtStdEditFmla* editor) {
        auto* desc = editor->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc));
        QTest::keyClicks(desc, QStringLiteral("Floor joists"));
        vrnotest::WhenMenuShows(CDlgExtStdEditFmla::MenuNum);
        QTest::mouseClick(Btn(editor, CDlgExtStdEditFmla::IdcAdd), Qt::LeftButton);
        Settle();
        // The variable at index 4 is the fifth, the one the menu has just added. Giving it a name
        // that another variable of the joist already has makes the first OK fail.
        editor->GetRecMgr()->GetVarAt(4)->Name = QStringLiteral("spacing");
        editor->GetRecMgr()->GetVarAt(4)->Desc = QStringLiteral("Again");
        QTest::mouseClick(Btn(editor, IDOK), Qt::LeftButton);
        // Taken between the two OK clicks, so it holds what the refused one said and nothing a
        // later step might add.
        seen = boxes.Texts();
        editor->GetRecMgr()->GetVarAt(4)->Name = QStringLiteral("Blocking");
        EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-editor-joist")));
        QTest::mouseClick(Btn(editor, IDOK), Qt::LeftButton);
    });
    // Menu ids start at 100 in the order of the prototypes, so a joist at index 2 would be entry
    // 102.
    vrnotest::WhenMenuShows(100 + joistKind);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcAdd), Qt::LeftButton);
    Settle();
    EXPECT_EQ(seen, QStringList{QStringLiteral("You have duplicate variables named \"spacing\"")});
    ASSERT_EQ(scope.Store.Stds.size(), 2u);
    EXPECT_EQ(vrnotest::ListTexts(List(dlg.get())), (QStringList{QStringLiteral("Floor joists"), QStringLiteral("Walls")}));
    // An assertion that ends the test, since the next lines go through the pointer.
    ASSERT_TRUE(dlg->GetSelected());
    EXPECT_EQ(dlg->GetSelected()->Desc, QStringLiteral("Floor joists"));
    EXPECT_EQ(dlg->GetSelected()->Base, QStringLiteral("Joist"));
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ext-list")));
}

TEST_F(DlgExtStdListTest, DeleteAsksOnlyForATemplateNoneOfTheThreeChecksFindsInUse)
{
    // Each case names the check that finds a use, its message and the checks expected to have run.
    // They run in order and stop at the first find: a use by a measurement gives 0, 1 and the item
    // check is not asked.
    struct Case {
        int found;
        QString message;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {0, QStringLiteral("Extension used by trace \"Floor\""), {0}},
        {1, QStringLiteral("Extension used by measurement \"F1\"\nin project \"Harbour\""), {0, 1}},
        {2, QStringLiteral("Extension used by item node:\n    Proj: Harbour\n    Code: 01\n    Desc: Floors"), {0, 1, 2}},
    };
    Store(MakeAbc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        std::vector<int> asked;
        // A new dialog for each case, because the checks are handed over when it is made. The one
        // template serves all cases, as none of them may delete it.
        auto dlg = Open(Checks(c.found, c.message, &asked));
        // The recorder belongs to the fixture and would still hold the message of the case before.
        boxes.Clear();
        QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcDelete), Qt::LeftButton);
        EXPECT_EQ(asked, c.asked);
        // Exactly one box: the message alone, with no question after it.
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_EQ(scope.Store.Stds.size(), 1u);
        EXPECT_EQ(dlg->GetCount(), 1);
    }
}

TEST_F(DlgExtStdListTest, DeleteAfterYesSelectsTheSameRowOrTheNewLast)
{
    Store(MakeAbc(QStringLiteral("A walls")));
    Store(MakeAbc(QStringLiteral("B walls")));
    Store(MakeAbc(QStringLiteral("C walls")));
    auto dlg = Open();
    List(dlg.get())->setCurrentRow(1);
    // The answer is queued before the click, as the question is asked while the click is being
    // handled.
    boxes.QueueAnswer(IDNO);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcDelete), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Are you sure you want to delete \"B walls\"")});
    EXPECT_EQ(dlg->GetCount(), 3);
    boxes.QueueAnswer(IDYES);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcDelete), Qt::LeftButton);
    EXPECT_EQ(vrnotest::ListTexts(List(dlg.get())), (QStringList{QStringLiteral("A walls"), QStringLiteral("C walls")}));
    // Row 1 of A, B, C is deleted, so C moves up into row 1 and is selected there.
    EXPECT_EQ(dlg->GetSelIndex(), 1);
    EXPECT_EQ(scope.Store.Stds.size(), 2u);
    boxes.QueueAnswer(IDYES);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcDelete), Qt::LeftButton);
    // Now row 1 of A, C goes. No row 1 is left, so the selection falls back to the new last row,
    // 0.
    EXPECT_EQ(dlg->GetSelIndex(), 0) << "the deleted one was last";
    EXPECT_EQ(CSbvExtMgr::Get().GetStdCount(), 1);
}

TEST_F(DlgExtStdListTest, EditingATemplateAnotherUserDeletedSaysSoAndOpensNoEditor)
{
    const QString id = Store(MakeAbc());
    auto dlg = Open();
    // Gone from the database behind the list's back.
    QString message;
    // Deleted in the store directly and not through the manager, so the list still shows an entry
    // that no longer has a record.
    ASSERT_TRUE(scope.Store.DeleteStdExt(id, message));
    bool opened = false;
    // This responder is expected never to run. It closes whatever does show, so that a wrongly
    // opened editor fails the test and does not block it.
    vrnotest::WhenModalShows([&opened](QWidget* w) {
        opened = true;
        w->close();
    });
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcEdit), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The extension has been deleted by another user")});
    EXPECT_FALSE(opened);
    // One responder still waiting confirms that no modal window came up. Ending it also keeps it
    // from acting on a window of a later test.
    EXPECT_EQ(vrnotest::EndPendingResponders(), 1);
    EXPECT_EQ(dlg->GetCount(), 1);
}

TEST_F(DlgExtStdListTest, EditOpensTheStoredTemplateAndTheListShowsTheNewDescription)
{
    Store(MakeAbc(QStringLiteral("Walls")));
    Store(MakeAbc(QStringLiteral("Roofs")));
    auto dlg = Open();
    WhenDialogShows<CDlgExtStdEditFmla>([this](CDlgExtStdEditFmla* shown) {
        auto* desc = shown->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc));
        desc->selectAll();
        QTest::keyClicks(desc, QStringLiteral("Basement walls"));
        QTest::mouseClick(Btn(shown, IDOK), Qt::LeftButton);
        // An OK that was refused leaves the editor open, and the click on Edit would then not come
        // back. The test reports the boxes shown and rejects the editor itself.
        if (shown->isVisible()) {
            ADD_FAILURE() << qPrintable(boxes.Texts().join(u'|'));
            shown->reject();
        }
    });
    // Sorted, the list is Roofs, Walls, so item 1 is Walls although it was stored first.
    QTest::mouseClick(List(dlg.get())->viewport(), Qt::LeftButton, {},
                      List(dlg.get())->visualItemRect(List(dlg.get())->item(1)).center());
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcEdit), Qt::LeftButton);
    Settle();
    // The new description sorts before Roofs, so the entry moves from row 1 to row 0 and the
    // selection has to go with the template, not stay on the row.
    EXPECT_EQ(vrnotest::ListTexts(List(dlg.get())), (QStringList{QStringLiteral("Basement walls"), QStringLiteral("Roofs")}));
    EXPECT_EQ(dlg->GetSelected()->Desc, QStringLiteral("Basement walls"));
    // Still two: the edit replaced the template and did not add another.
    EXPECT_EQ(CSbvExtMgr::Get().GetStdCount(), 2);
}

TEST_F(DlgExtStdListTest, NextAndPrevFindDescriptionsAndVariableNamesWithoutWrapping)
{
    Store(MakeAbc(QStringLiteral("Alpha")));
    auto beta = MakeAbc(QStringLiteral("Beta"));
    // The description "Beta" does not contain the search text, so this entry can be found only
    // through its variable.
    beta->Items[0]->Name = QStringLiteral("Stud");
    Store(std::move(beta));
    Store(MakeAbc(QStringLiteral("Gamma studs")));
    Store(MakeAbc(QStringLiteral("Delta")));
    auto dlg = Open();
    // Sorted: Alpha, Beta, Delta, Gamma studs.
    auto* search = dlg->findChild<QLineEdit*>(QString::number(CDlgExtStdList::IdcSearch));
    QTest::keyClicks(search, QStringLiteral("stud"));
    // Typing alone does not move the selection; only the buttons search.
    EXPECT_EQ(dlg->GetSelIndex(), 0);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcNext), Qt::LeftButton);
    EXPECT_EQ(dlg->GetSelIndex(), 1) << "Beta, by its variable Stud";
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcNext), Qt::LeftButton);
    EXPECT_EQ(dlg->GetSelIndex(), 3);
    EXPECT_FALSE(Btn(dlg.get(), CDlgExtStdList::IdcNext)->isEnabled()) << "the last entry";
    // The button is off on the last entry, so the search is called directly to show that it does
    // not wrap round to Beta.
    dlg->Search(1);
    EXPECT_EQ(dlg->GetSelIndex(), 3);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcPrev), Qt::LeftButton);
    // From 3 back to 1, passing over Delta at 2, which has no match.
    EXPECT_EQ(dlg->GetSelIndex(), 1);
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcPrev), Qt::LeftButton);
    EXPECT_EQ(dlg->GetSelIndex(), 1) << "no match before it";
    // A changed text starts from the selection itself.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("bet"));
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcNext), Qt::LeftButton);
    EXPECT_EQ(dlg->GetSelIndex(), 1);
}

TEST_F(DlgExtStdListTest, UnderTheStandardsLockOnlyEditWorksAndTheEditorCannotSave)
{
    Store(MakeAbc());
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Extensions, true);
    // Checks that the lock is really on, as the rest of the test would mean nothing without it.
    ASSERT_TRUE(CSbvStdSec::Current()->IsProtected(CSbvStdSec::Extensions));
    auto dlg = Open();
    EXPECT_EQ(Enabled(dlg.get()), QStringList{QStringLiteral("Edit")});
    QStringList disabled;
    WhenDialogShows<CDlgExtStdEditFmla>([&disabled](CDlgExtStdEditFmla* shown) {
        // The texts are collected in the order of these ids, which the expected list follows. The
        // doubled ampersand in "Save && Test" is how Qt writes a plain one in a button text.
        for (int id : {int(IDOK), int(CDlgExtStdEditFmla::IdcAdd), int(CDlgExtStdEditFmla::IdcSaveTest)})
            if (!Btn(shown, id)->isEnabled())
                disabled << Btn(shown, id)->text();
        shown->close();
    });
    QTest::mouseClick(Btn(dlg.get(), CDlgExtStdList::IdcEdit), Qt::LeftButton);
    EXPECT_EQ(disabled, (QStringList{QStringLiteral("OK"), QStringLiteral("Add..."), QStringLiteral("Save && Test")}));
    // Nothing Add would do gets past the lock either.
    dlg->Add(0);
    dlg->Delete();
    EXPECT_EQ(scope.Store.Stds.size(), 1u);
}
