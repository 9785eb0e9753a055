// The measurement list's Edit Extension Variables in the running program: with nothing to edit it
// says so; on two selected floors of one template it opens their values together, and the value
// typed reaches both, in the list and in the drawing.
#include "drawing/window/WndDwg.h"
#include "extensions/values/DlgExtItemVal.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/DoxListOwner.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Clicks the list's tool bar button twice through the real window: first while the list is empty,
// then with two areas drawn and selected. Both areas get the template because its ID is put on the
// edit trace before they are drawn. A modal dialog holds up the click that opens it, so the code
// working the dialog is registered before that click. The result is read back through Blocking(),
// from the drawing's measurements and from the list's records.
class ProgramDoxListExtTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    static CDlgDoxList* List() { return FindDoxList(GetMainDwgWnd()); }
    // A formula template with one number, "Blocking", stored in the standards.
    static QString AddBlockingStd()
    {
        // The kind name decides the class made, and the cast to CSbvExtStdFmla below relies on it.
        std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::CreateFromKind(QStringLiteral("Fmla"));
        made->Desc = QStringLiteral("Blocking");
        auto num = std::make_unique<CSbvExtStdItemNum>();
        num->Name = QStringLiteral("Blocking");
        num->Desc = num->Name;
        num->Dflt = QStringLiteral("0");
        static_cast<CSbvExtStdFmla&>(*made).Items.push_back(std::move(num));
        QString message;
        // A negative index means the template was not stored, and message then goes into the
        // failure text. The ID is read from the stored entry at that index, and an empty string
        // tells the caller that there is none.
        const int at = CSbvExtMgr::Get().AddStd(*made, &message);
        EXPECT_GE(at, 0) << qPrintable(message);
        return at >= 0 ? CSbvExtMgr::Get().GetStd(at)->ID : QString();
    }
    // Gives -1.0 both without an extension instance and without a variable of that name, so a
    // missing template cannot pass for the default 0 or the typed 7.
    static double Blocking(const CSbvDoxTko& tko)
    {
        double value = -1.0;
        return tko.GetExtInst() && tko.GetExtInst()->GetVarNum(QStringLiteral("Blocking"), value) ? value : -1.0;
    }
    static void ClickExtVars()
    {
        QAction* action = List()->GetAction(CDlgDoxList::CmdSetExtVars);
        ASSERT_NE(action, nullptr);
        // Checked first because a disabled button ignores the mouse, and the test would then fail
        // later with a less telling message.
        ASSERT_TRUE(action->isEnabled());
        QTest::mouseClick(List()->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    }
};

}  // namespace

TEST_F(ProgramDoxListExtTest, EditExtensionVariablesGivesTheSelectedMeasurementsTheValueTyped)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString stdId = AddBlockingStd();
    ASSERT_FALSE(stdId.isEmpty());
    CRTrace trace = SolidAreaTrace(QStringLiteral("Floor"));
    trace.SetExtID(stdId);
    AddEditTrace(trace);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible(); }));

    // An empty list has no measurement to edit.
    ClickExtVars();
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("There are no measurements in the selected area")});

    ASSERT_NE(DrawArea({{100, 100}, {200, 100}, {200, 150}, {100, 150}}), nullptr);
    ASSERT_NE(DrawArea({{300, 300}, {400, 300}, {400, 400}, {300, 400}}), nullptr);
    // Two areas make three records: the extra one has no measurement behind it, which is why the
    // loop at the end tests GetTko().
    ASSERT_TRUE(WaitFor([] { return List()->GetRecMgr()->GetRecordCount() == 3; }));
    for (const auto& dox : Dwg()->GetDoxs())
        ASSERT_EQ(Blocking(static_cast<const CSbvDoxTko&>(*dox)), 0.0);
    CDlgDoxList* list = List();
    list->activateWindow();
    // The range is set directly instead of by dragging over cells, so the grid's active flag is
    // set by hand with it.
    list->GetGrid()->m_bSelActive = 1;
    list->GetGrid()->SetSelectedRange({0, 0, 3, 2});

    bool shown = false;
    vrnotest::WhenModalShows([&shown](QWidget* widget) {
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        auto* dlg = host ? dynamic_cast<CDlgExtItemVal*>(host->m_pMgr) : nullptr;
        ASSERT_TRUE(dlg) << widget->metaObject()->className();
        // Set only once the cast has succeeded, so the check after the click also fails if another
        // dialog came up.
        shown = true;
        const int row = dlg->FindRow(QStringLiteral("Blocking"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(dlg->GetRowText(row), QStringLiteral("0"));
        // A click on the value opens its editor, where the number is typed over it.
        const RECT r = dlg->GetRowElement(row)->GetRect();
        QTest::mouseClick(dlg->GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        // The events processed just before let the editor open and take the focus; the keys go to
        // whichever widget has it.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Ctrl+A selects the old 0, so that 7 replaces it instead of making 07 or 70. Tab then
        // leaves the editor, which enters the value before the row's text is read.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(dlg->GetRowText(row), QStringLiteral("7"));
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ProgramDoxListExt_Values")));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        // If OK left the dialog open, Cancel closes it; otherwise the click that opened it would
        // not return and the test would hang.
        if (widget->isVisible())
            QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    });
    // Drops the text recorded for the empty list, so that the check below speaks for the second
    // click alone.
    m_boxes->Clear();
    ClickExtVars();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    // The drawing's measurements and the list's rows carry it.
    ASSERT_TRUE(WaitFor([this] {
        for (const auto& dox : Dwg()->GetDoxs())
            if (Blocking(static_cast<const CSbvDoxTko&>(*dox)) != 7.0)
                return false;
        return true;
    }));
    CRGuiGRecMgrDox& recs = *List()->GetRecMgr();
    int rows = 0;
    for (int i = 0; i < recs.GetRecordCount(); ++i) {
        if (const CSbvDoxTko* tko = recs.GetShown(i)->GetTko()) {
            EXPECT_EQ(Blocking(*tko), 7.0);
            ++rows;
        }
    }
    // Without this count the loop would also pass if it had skipped every record.
    EXPECT_EQ(rows, 2);
}
