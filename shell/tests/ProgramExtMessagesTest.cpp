// The extension windows refusing bad input in the running program: the template editor opened
// from Tools > Edit Standard Extensions... refuses two variables of one name, a variable's
// properties refuse bad decimal places and bounds, a template another user deleted gives its
// message, the standards lock leaves only Edit, and the values of a measurement still missing
// one ask before the window closes.
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/DlgExtStdItemProp.h"
#include "extensions/std/DlgExtStdList.h"
#include "extensions/std/ExtGridFmla.h"
#include "extensions/values/DlgExtItemVal.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ExtValueCells.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdSec.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// The tests here work windows that open on top of one another. Each responder is registered before
// the click or key that opens its window. Results are collected in locals of the test body, and
// most are compared after the windows have closed. Widgets are looked up by object name, and
// message boxes are read back from m_boxes.
class ProgramExtMessagesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    // A formula template "Walls" of two numbers, "Height" (without a default when asked) and
    // "Width"; its ID.
    static QString AddWallsStd(bool heightDefault = true)
    {
        std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::CreateFromKind(QStringLiteral("Fmla"));
        made->Desc = QStringLiteral("Walls");
        made->AddBuiltinVars();
        // The cast is unchecked: it relies on the kind "Fmla" above producing a CSbvExtStdFmla. A
        // change of kind there needs the matching type here.
        auto& fmla = static_cast<CSbvExtStdFmla&>(*made);
        for (const char* name : {"Height", "Width"}) {
            auto num = std::make_unique<CSbvExtStdItemNum>();
            num->Name = num->Desc = QString::fromLatin1(name);
            // The || binds before the ?:, so the text is "1" when either test holds. With
            // heightDefault false, Height gives false || false and gets an empty default, while
            // Width gives false || true and keeps "1".
            num->Dflt = heightDefault || num->Name != QLatin1String("Height") ? QStringLiteral("1") : QString();
            fmla.Items.push_back(std::move(num));
        }
        QString message;
        // AddStd returns the new entry's index, negative on failure. The ID is then read from the
        // manager's entry at that index, not from the local object.
        const int at = CSbvExtMgr::Get().AddStd(*made, &message);
        // This is an EXPECT because ASSERT macros can't be used in a function that returns a
        // value. After a failure the function returns an empty ID, which the callers assert
        // against.
        EXPECT_GE(at, 0) << qPrintable(message);
        return at >= 0 ? CSbvExtMgr::Get().GetStd(at)->ID : QString();
    }
    // Tools > Edit Standard Extensions...: the list's first row selected, the steps, then Close;
    // whether the steps ran.
    bool OnStdList(std::function<void(CDlgExtStdList*)> steps)
    {
        bool ran = false;
        Frame().OnIdleUpdate();
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Extensions..."), [&] {
            // The steps are copied into the responder, while ran is captured by reference and so
            // has to stay in scope until the WaitFor below has finished.
            WhenOver<CDlgExtStdList>([&ran, steps](CDlgExtStdList* list) {
                auto* rows = list->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList));
                // An empty list gets no click, but the steps still run, so steps that press Edit
                // depend on a template having been added first.
                if (rows && rows->count() > 0)
                    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
                // An ASSERT that fails inside the steps leaves just that lambda. The list is then
                // still closed and ran still becomes true, so a true result means that the steps
                // were run, not that they passed.
                steps(list);
                ran = true;
                QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
            });
        });
        return WaitFor([&ran] { return ran; });
    }
    static QPushButton* Button(QWidget* dlg, int id)
    {
        // OK and Cancel carry their symbolic names as object names, while the other buttons are
        // named by their decimal control number. A button that isn't there gives null.
        const QString name = id == IDOK ? QStringLiteral("IDOK") : id == IDCANCEL ? QStringLiteral("IDCANCEL") : QString::number(id);
        return dlg->findChild<QPushButton*>(name);
    }
    // The grid row of the editor's variable; -1 when it has none.
    static int VarRow(CDlgExtStdEditFmla& editor, const QString& name)
    {
        // The index in the record manager doubles as the grid row, so the result can go straight
        // to TypeInGrid or GetCellElem.
        CRGuiGRecMgrFmla* vars = editor.GetRecMgr();
        for (int i = 0; i < vars->GetVarCount(); ++i)
            if (vars->GetVarAt(i)->Name == name)
                return i;
        return -1;
    }
    static QPoint Centre(const CRGui* element)
    {
        // The point is used for clicks on the editor's root widget, so the rectangle is taken in
        // that widget's coordinates. Sides of 10 and 21 give 15, as the division drops the half.
        const RECT r = element->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A click on the cell of the editor's grid, the text typed over it and Tab; false when no
    // edit opened.
    static bool TypeInGrid(CDlgExtStdEditFmla& editor, int col, int row, const QString& text)
    {
        const CRGui* cell = editor.GetGrid()->GetCellElem(col, row);
        return cell && TypeAtCell(editor.GetRoot(), Centre(cell), text);
    }
};

}  // namespace

// One editor session covers both kinds of refusal. The duplicate name is tried and taken back
// first, then Height's properties window is opened once for each case, and at the end the editor's
// own OK must save.
TEST_F(ProgramExtMessagesTest, TheEditorRefusesTwoVariablesOfOneNameAndThePropertiesBadDecimalsAndBounds)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    const QString id = AddWallsStd();
    ASSERT_FALSE(id.isEmpty());
    struct Case {
        const char* dec;
        const char* min;
        const char* max;
        const char* message;  // empty: accepted
    };
    // The first case fails on 12 decimals. The second has valid decimals but a minimum of 10 above
    // a maximum of 2. The third is accepted and comes last, so its 3 is the value looked for in
    // the editor and in the stored template.
    const Case cases[] = {
        {"12", "", "", "Decimal Places must be 0 to 9"},
        {"2", "10", "2", "Minimum exceeds maximum"},
        {"3", "", "", ""},
    };
    QStringList afterDuplicate;
    QStringList propMessages;
    bool saved = false;
    ASSERT_TRUE(OnStdList([&](CDlgExtStdList* list) {
        WhenOver<CDlgExtStdEditFmla>([&](CDlgExtStdEditFmla* editor) {
            // The row is looked up once, before the rename. Afterwards no variable is called
            // "Width", so a second lookup by name would give -1, and the row is needed again to
            // put the name back.
            const int width = VarRow(*editor, QStringLiteral("Width"));
            ASSERT_GE(width, 0);
            // Width renamed Height: OK names the duplicate and the editor stays.
            ASSERT_TRUE(TypeInGrid(*editor, 0, width, QStringLiteral("Height")));
            // Cleared just before the click, so the texts read next come from this OK alone.
            m_boxes->Clear();
            QTest::mouseClick(Button(editor, IDOK), Qt::LeftButton);
            afterDuplicate = m_boxes->Texts();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-msg-duplicate")));
            // The original name is restored because the same editor has to pass its OK at the end
            // of the steps.
            ASSERT_TRUE(TypeInGrid(*editor, 0, width, QStringLiteral("Width")));

            // Height's properties through the button of its value cell, one case after another.
            const int height = VarRow(*editor, QStringLiteral("Height"));
            // Column 3 holds the value cell. It must have two children, since child 1 is the
            // button clicked further down to open the properties.
            auto* value = dynamic_cast<CRGuiColEditFmlaVal*>(editor->GetGrid()->GetCellElem(3, height));
            ASSERT_TRUE(value && value->GetCount() == 2);
            for (const Case& c : cases) {
                // The responder holds the case by reference. That works because the click that
                // opens the window and the event processing after it belong to the same turn of
                // the loop.
                WhenOver<CDlgExtStdItemProp>([&](CDlgExtStdItemProp* props) {
                    // Decimals, minimum and maximum are all written in each case, empty texts
                    // included, so every case states the whole input it tests.
                    for (const auto& [ctl, text] : {std::pair{int(CDlgExtStdItemProp::IdcDec), c.dec},
                                                    std::pair{int(CDlgExtStdItemProp::IdcMin), c.min},
                                                    std::pair{int(CDlgExtStdItemProp::IdcMax), c.max}})
                        TypeOver(props->findChild<QLineEdit*>(QString::number(ctl)), QString::fromLatin1(text));
                    m_boxes->Clear();
                    QTest::mouseClick(Button(props, IDOK), Qt::LeftButton);
                    // One entry is added per case, an empty string when no box appeared, so the
                    // list lines up with the cases. Two boxes in one case would be joined with a
                    // bar and fail the comparison.
                    propMessages << (m_boxes->Texts().isEmpty() ? QString() : m_boxes->Texts().join(u'|'));
                    // A refused window is still open, so it is rejected here to let the next case
                    // open a fresh one. The accepted case has an empty message and skips this,
                    // because OK itself should close the window.
                    if (*c.message) {
                        EXPECT_TRUE(props->isVisible()) << c.message;
                        if (c.message[0] == 'D')
                            EXPECT_TRUE(SaveScreenshot(props->grab().toImage(), QStringLiteral("ext-msg-decimals")));
                        props->reject();
                    }
                });
                QTest::mouseClick(editor->GetRoot(), Qt::LeftButton, {}, Centre(value->GetChild(1)));
                QApplication::processEvents();
            }
            EXPECT_EQ(editor->GetRecMgr()->GetVarAt(height)->GetDec(), 3);
            m_boxes->Clear();
            QTest::mouseClick(Button(editor, IDOK), Qt::LeftButton);
            saved = !editor->isVisible();
        });
        QTest::mouseClick(Button(list, CDlgExtStdList::IdcEdit), Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(afterDuplicate, QStringList{QStringLiteral("You have duplicate variables named \"Height\"")});
    EXPECT_EQ(propMessages, (QStringList{"Decimal Places must be 0 to 9", "Minimum exceeds maximum", QString()}));
    EXPECT_TRUE(saved) << qPrintable(m_boxes->Texts().join(u'|'));
    // The template is read back from the manager by its ID, which shows that the editor's OK saved
    // the change and not just its working data.
    const auto* stored = dynamic_cast<const CSbvExtStdFmla*>(CSbvExtMgr::Get().FindStd(id));
    ASSERT_TRUE(stored);
    // Starts at -1, so a template that lost its Height variable fails the comparison instead of
    // passing by accident.
    int decimals = -1;
    for (const auto& item : stored->Items)
        if (item->Name == QLatin1String("Height"))
            decimals = item->GetDec();
    EXPECT_EQ(decimals, 3);
}

// The list is opened while the template still exists and the deletion happens during the steps, so
// Edit works on a row whose record has gone.
TEST_F(ProgramExtMessagesTest, EditingATemplateAnotherUserDeletedSaysSoAndOpensNoEditor)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    const QString id = AddWallsStd();
    ASSERT_FALSE(id.isEmpty());
    bool editorShown = false;
    ASSERT_TRUE(OnStdList([&](CDlgExtStdList* list) {
        // Gone from the standards database behind the list's back.
        QString message;
        // The deletion goes to the store and bypasses CSbvExtMgr, which the program uses for its
        // own deletions. That is how the test stands in for another user.
        ASSERT_TRUE(GetExtStdStore()->DeleteStdExt(id, message)) << qPrintable(message);
        // Answers whatever modal window might appear. It closes the window as well as recording
        // it, so a wrongly opened editor gives a failed check and not a test that hangs.
        vrnotest::WhenModalShows([&editorShown](QWidget* shown) {
            editorShown = true;
            shown->close();
        });
        QTest::mouseClick(Button(list, CDlgExtStdList::IdcEdit), Qt::LeftButton);
        QApplication::processEvents();
        // No window answered the responder: it is still waiting.
        EXPECT_EQ(vrnotest::EndPendingResponders(), 1);
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ext-msg-deleted")));
    }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("The extension has been deleted by another user")});
    EXPECT_FALSE(editorShown);
}

// Edit stays available under the lock so that a template can still be looked at. The test
// therefore checks two levels: which buttons the list enables, and which ones the opened editor
// disables.
TEST_F(ProgramExtMessagesTest, UnderTheStandardsLockTheListOffersOnlyEditAndTheEditorCannotSave)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_FALSE(AddWallsStd().isEmpty());
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Extensions, true);
    // Checks that the lock has taken effect before the windows are opened. Otherwise the button
    // checks below would say nothing about it.
    ASSERT_TRUE(CSbvStdSec::Current()->IsProtected(CSbvStdSec::Extensions));
    QStringList enabled;
    QStringList disabled;
    ASSERT_TRUE(OnStdList([&](CDlgExtStdList* list) {
        // Enabled buttons are collected by caption with the mnemonic ampersand removed, so "&Edit"
        // is compared as "Edit". Any other enabled button would add an entry and fail the
        // comparison.
        for (const int id : {int(CDlgExtStdList::IdcAdd), int(CDlgExtStdList::IdcClone), int(CDlgExtStdList::IdcEdit),
                             int(CDlgExtStdList::IdcDelete), int(CDlgExtStdList::IdcNext), int(CDlgExtStdList::IdcPrev)})
            if (QPushButton* button = Button(list, id); button && button->isEnabled())
                enabled << button->text().remove(u'&');
        WhenOver<CDlgExtStdEditFmla>([&disabled](CDlgExtStdEditFmla* editor) {
            // These captions are compared as stored, ampersands included. "Save && Test" is
            // therefore the raw text, which Qt draws with a single ampersand.
            for (int id : {int(IDOK), int(CDlgExtStdEditFmla::IdcAdd), int(CDlgExtStdEditFmla::IdcSaveTest)})
                if (!Button(editor, id)->isEnabled())
                    disabled << Button(editor, id)->text();
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-msg-locked-editor")));
            QTest::mouseClick(Button(editor, IDCANCEL), Qt::LeftButton);
        });
        QTest::mouseClick(Button(list, CDlgExtStdList::IdcEdit), Qt::LeftButton);
        QApplication::processEvents();
    }));
    EXPECT_EQ(enabled, QStringList{QStringLiteral("Edit")});
    EXPECT_EQ(disabled, (QStringList{QStringLiteral("OK"), QStringLiteral("Add..."), QStringLiteral("Save && Test")}));
}

// A single window session goes through both outcomes: OK with a value missing, answered with No,
// then OK again once the value has been typed.
TEST_F(ProgramExtMessagesTest, ValuesStillMissingAskBeforeTheWindowClosesAndNoKeepsItOpen)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    // Passing false leaves Height without a default while Width keeps "1", so exactly one value is
    // missing when the area is drawn.
    const QString id = AddWallsStd(false);
    ASSERT_FALSE(id.isEmpty());
    CRTrace trace = SolidAreaTrace(QStringLiteral("Wall face"));
    trace.SetExtID(id);
    AddEditTrace(trace);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    IdleUpdate();
    CSbvDoxTko* wall = DrawArea({{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    ASSERT_NE(wall, nullptr);
    CSbvDoxEd& ed = Editor();
    // The extension instance may appear some time after the drawing call returns, so the test
    // waits for it before looking at Valid.
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetEditTko() && ed.GetEditTko()->GetExtInst(); }));
    ASSERT_FALSE(ed.GetEditTko()->GetExtInst()->Valid) << "Height has no value";

    // OK with Height missing asks; No keeps the window; Height typed, OK closes it.
    m_boxes->QueueAnswer(IDNO);
    bool stayed = false;
    bool closed = false;
    vrnotest::WhenModalShows([&](QWidget* widget) {
        // The visible window is a generic CRGuiDlg host, and its manager object in m_pMgr tells
        // which dialog it is. Both casts are checked, because a different window would otherwise
        // be driven as this one.
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        auto* dlg = host ? dynamic_cast<CDlgExtItemVal*>(host->m_pMgr) : nullptr;
        ASSERT_TRUE(dlg);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QApplication::processEvents();
        // Read after events have been processed, so a window that closed in answer to the click
        // would already be hidden.
        stayed = widget->isVisible();
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ext-msg-values-missing")));
        ASSERT_TRUE(TypeInCell(*dlg, QStringLiteral("Height"), QStringLiteral("8")));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QApplication::processEvents();
        closed = !widget->isVisible();
    });
    Key(Qt::Key_X);
    ASSERT_TRUE(WaitFor([&closed] { return closed; }));
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(m_boxes->Texts().isEmpty());
    EXPECT_EQ(m_boxes->Texts()[0], QStringLiteral("Some values are still missing or invalid.\nAre you sure you wish to leave this window?"));
    // Exactly one question proves that the second OK, with Height filled in, closed the window
    // without asking again.
    EXPECT_EQ(m_boxes->Texts().size(), 1) << qPrintable(m_boxes->Texts().join(u'|'));
    // Valid has to change on the working measurement itself, which shows that the typed value was
    // written back and the instance worked out again.
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetEditTko() && ed.GetEditTko()->GetExtInst()->Valid; }));
    double height = 0.0;
    EXPECT_TRUE(ed.GetEditTko()->GetExtInst()->GetVarNum(QStringLiteral("Height"), height));
    EXPECT_EQ(height, 8.0);
}
