// Edits in the measurement list of the running program: Edit Extension Variables with nothing to
// edit says so, and on two selected floors of one template it opens their values together and the
// value typed reaches both, in the list and in the drawing; a work-breakdown cell offers the
// category's defaults while typing and stores the value typed, which a locked category refuses.
#include "drawing/window/WndDwg.h"
#include "extensions/values/DlgExtItemVal.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnMgr.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "worksheet/doxlist/GuiGRecMgrDox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Both tests follow one order: the trace is chosen and the page scaled before an area is drawn,
// and the list window is opened from the View menu before List() is used. Results are read twice,
// from the drawing's measurements and from the list's records, since an edit in the list has to
// reach both.
class ProgramDoxListEditsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    static CDlgDoxList* List() { return GetMainDwgWnd()->GetDoxListDlg(); }
    // A formula template with one number, "Blocking", stored in the standards.
    static QString AddBlockingStd()
    {
        // The kind "Fmla" must give a CSbvExtStdFmla, as the cast below relies on it to reach the
        // items.
        std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::CreateFromKind(QStringLiteral("Fmla"));
        made->Desc = QStringLiteral("Blocking");
        auto num = std::make_unique<CSbvExtStdItemNum>();
        num->Name = QStringLiteral("Blocking");
        num->Desc = num->Name;
        // The starting value which the test later finds as 0.0 on the measurements and as "0" in
        // the dialog.
        num->Dflt = QStringLiteral("0");
        static_cast<CSbvExtStdFmla&>(*made).Items.push_back(std::move(num));
        QString message;
        const int at = CSbvExtMgr::Get().AddStd(*made, &message);
        EXPECT_GE(at, 0) << qPrintable(message);
        // A negative index means the template was not added. The empty string returned then stops
        // the calling test.
        return at >= 0 ? CSbvExtMgr::Get().GetStd(at)->ID : QString();
    }
    static double Blocking(const CSbvDoxTko& tko)
    {
        // -1 stands for "no extension, or no such variable", so it cannot be mistaken for the
        // default of 0.
        double value = -1.0;
        return tko.GetExtInst() && tko.GetExtInst()->GetVarNum(QStringLiteral("Blocking"), value) ? value : -1.0;
    }
    static void ClickExtVars()
    {
        QAction* action = List()->GetAction(CDlgDoxList::CmdSetExtVars);
        ASSERT_NE(action, nullptr);
        // Checked first, because a click on a disabled button would do nothing and the failure
        // would show up only later.
        ASSERT_TRUE(action->isEnabled());
        QTest::mouseClick(List()->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    }
};

}  // namespace

// The command is used twice, on the empty list for its message and then on two floors for the
// edit. The dialog's handler is armed before the second click.
TEST_F(ProgramDoxListEditsTest, EditExtensionVariablesGivesTheSelectedMeasurementsTheValueTyped)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString stdId = AddBlockingStd();
    ASSERT_FALSE(stdId.isEmpty());
    // The template's ID goes into the trace before the trace is taken up, so that the areas drawn
    // with it carry the extension.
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
    // Three records for two areas: one of them has no measurement behind it, which is why the loop
    // at the end skips records without one and counts 2.
    ASSERT_TRUE(WaitFor([] { return List()->GetRecMgr()->GetRecordCount() == 3; }));
    // Both floors must start from the default, or the 7 found later would prove nothing. The cast
    // relies on the drawing holding just the areas drawn here.
    for (const auto& dox : Dwg()->GetDoxs())
        ASSERT_EQ(Blocking(static_cast<const CSbvDoxTko&>(*dox)), 0.0);
    CDlgDoxList* list = List();
    list->activateWindow();
    // The selection is set on the grid directly instead of with the mouse. It has to take in both
    // floors, as both are expected to change.
    list->GetGrid()->m_bSelActive = 1;
    list->GetGrid()->SetSelectedRange({0, 0, 3, 2});

    // Set from inside the handler. Without it, a dialog that never came up would leave the
    // handler's checks unrun and unnoticed.
    bool shown = false;
    vrnotest::WhenModalShows([&shown](QWidget* widget) {
        // The window is a general host and the dialog proper is its manager, so it takes two casts
        // to reach it. Either one gives null for a different window, whose class name is then
        // reported.
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        auto* dlg = host ? dynamic_cast<CDlgExtItemVal*>(host->m_pMgr) : nullptr;
        ASSERT_TRUE(dlg) << widget->metaObject()->className();
        shown = true;
        const int row = dlg->FindRow(QStringLiteral("Blocking"));
        ASSERT_GE(row, 0);
        // Both floors have 0, so the common row shows that value.
        EXPECT_EQ(dlg->GetRowText(row), QStringLiteral("0"));
        // A click on the value opens its editor, where the number is typed over it.
        const RECT r = dlg->GetRowElement(row)->GetRect();
        // The row is drawn by the dialog's root and is no widget, so the click is sent to the root
        // at the middle of the row.
        QTest::mouseClick(dlg->GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Selects the old "0" so that the 7 replaces it; otherwise the two digits would stand side
        // by side.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("7"));
        // Leaving the field with Tab takes the value over, and the row shows "7" before OK is
        // pressed.
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(dlg->GetRowText(row), QStringLiteral("7"));
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ProgramDoxListExt_Values")));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        // If OK did not close the dialog, Cancel does, so that a failing test does not hang in a
        // modal window.
        if (widget->isVisible())
            QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    });
    // Drops the message about the empty list, so the check below sees only what the second click
    // caused.
    m_boxes->Clear();
    ClickExtVars();
    // Needs no wait, as the click comes back only after the modal dialog has been closed.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    // The drawing's measurements and the list's rows carry it.
    ASSERT_TRUE(WaitFor([this] {
        // One floor with another value is enough to go on waiting. 7 is exact as a double, so a
        // plain comparison will do.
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
    // Guards the loop above, which would pass without checking anything if no record had a
    // measurement.
    EXPECT_EQ(rows, 2);
}

// The value goes through typeInCell twice: "L2" while the category is open and "L9" once it is
// locked. The second must leave the first in place.
TEST_F(ProgramDoxListEditsTest, AWorkBreakdownCellOffersTheDefaultsAndStoresTheValueTyped)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    CSbvBrkdnCat made;
    made.Desc = QStringLiteral("Level");
    CSbvBrkdnCat* cat = mgr.AddCat(made);
    ASSERT_NE(cat, nullptr);
    // The ID is copied and the category looked up by it later, instead of keeping the pointer from
    // AddCat.
    const QString catId = cat->ID;
    const QString projId = Mgr().GetCurProjId();
    // 1 means the value was added. "L1" is then the project's only default, and so the only choice
    // to expect for "L".
    ASSERT_EQ(mgr.AddValueIfNew(catId, QStringLiteral("L1"), projId), 1);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    CSbvDoxTko* hall = DrawArea({{100, 100}, {200, 100}, {200, 150}, {100, 150}});
    ASSERT_NE(hall, nullptr);
    // The measurement is found by this ID from here on, so no check depends on the pointer still
    // being valid after an edit.
    const QString hallId = hall->GetOwnID();
    frame->OnIdleUpdate();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Measurement List Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->isVisible(); }));
    CDlgDoxList* list = List();
    // The category's column shown at the end, as the column menu adds it.
    CRGuiGrid* grid = list->GetGrid();
    int column = -1;
    // The column is recognised by the type of its prototype cell, as its position among the others
    // is not fixed here.
    for (int c = 0; c < grid->GetColumnCount(); ++c)
        if (dynamic_cast<const CRGuiSmartBrkdnDoxList*>(grid->GetColumn(c).m_pProto.get()))
            column = c;
    ASSERT_GE(column, 0) << "the project uses the category";
    grid->AppendDisplayedColumn(column);
    list->Refresh();
    // Looked up after the refresh, when the rows are in their final order; the later steps all use
    // this index.
    const int row = list->GetRecMgr()->Rows().FindShownRow(hallId);
    ASSERT_GE(row, 0);
    // Types "L", notes the choices offered, then types the rest and Return. It gives back the
    // choices, or an empty list if the cell or its edit cannot be reached.
    auto typeInCell = [&](const QString& rest) {
        // The column was appended last, so the last displayed index brings it into view. The
        // repaint is done at once, before the row's children are searched for the cell.
        grid->ScrollToColumn(grid->GetDisplayedCount() - 1);
        list->GetRoot()->repaint();
        CRGuiSmartBrkdnDoxList* cell = nullptr;
        for (int c = 0; c < grid->GetRow(row)->GetCount() && !cell; ++c)
            cell = dynamic_cast<CRGuiSmartBrkdnDoxList*>(grid->GetRow(row)->GetChild(c));
        // EXPECT and a return by hand, because ASSERT works only in functions that return nothing.
        EXPECT_NE(cell, nullptr) << "the column is in view";
        if (!cell)
            return QStringList{};
        CRGuiRoot* root = list->GetRoot();
        // Focus is needed at both levels: the cell within the root, and the root within the window
        // system, so that the key press arrives at the cell.
        root->SetFocusElem(cell, false);
        list->activateWindow();
        root->setFocus();
        QApplication::processEvents();
        // A key opens the cell's edit, where the text is typed over.
        QTest::keyClick(root, 'L');
        EXPECT_TRUE(WaitFor([cell] { return cell->GetOpenEditor() != nullptr; }, 2000)) << "a key opens the cell's edit";
        QWidget* edit = cell->GetOpenEditor() ? cell->GetOpenEditor()->GetWindow() : nullptr;
        if (!edit)
            return QStringList{};
        // The key that opened the edit may already have left its letter there. Selecting all and
        // typing anew leaves exactly one "L".
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("L"));
        QApplication::processEvents();
        QStringList offered;
        // Read while the edit holds only "L"; after the rest is typed the choices could be
        // different.
        for (const QString& text : cell->GetChoiceTexts())
            offered << text;
        // Added to the "L" already there: "2" makes "L2" and "9" makes "L9".
        QTest::keyClicks(edit, rest);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        return offered;
    };
    const auto dwgValue = [&] {
        // Searches the drawing afresh at each call. A measurement that is gone gives an empty
        // string, which equals none of the expected values.
        for (const auto& dox : Dwg()->GetDoxs())
            if (dox->GetOwnID() == hallId)
                return static_cast<const CSbvDoxTko&>(*dox).GetBrkdnValue(catId.toInt());
        return QString();
    };

    // "L" offers the project's default; "L2" is taken and becomes one.
    EXPECT_EQ(typeInCell(QStringLiteral("2")), QStringList{QStringLiteral("L1")});
    ASSERT_TRUE(WaitFor([&] { return dwgValue() == QLatin1String("L2"); })) << qPrintable(dwgValue());
    // The column's number is the base for breakdown columns plus the category's place among the
    // categories.
    EXPECT_EQ(list->GetRecMgr()->Rows().CellText(*list->GetRecMgr()->GetShown(row), RDoxCol::Wbs + mgr.FindCatIndex(catId)),
              QStringLiteral("L2"));
    CSbvBrkdnDfltPtrArray dflts;
    mgr.ListDflts(projId, catId, dflts);
    QStringList values;
    for (const auto& dflt : dflts)
        values << dflt->Value;
    // Typing a new value in an open category also adds it to the project's defaults, next to "L1".
    EXPECT_TRUE(values.contains(QStringLiteral("L2"))) << qPrintable(values.join(u'|'));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    // Edit > Copy on the cell copies its value.
    list->GetGrid()->m_bSelActive = 0;
    for (int c = 0; c < grid->GetRow(row)->GetCount(); ++c)
        if (auto* cell = dynamic_cast<CRGuiSmartBrkdnDoxList*>(grid->GetRow(row)->GetChild(c)))
            cell->OnNotify(RGuiCode::EditCommand, ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("L2"));
    list->GetRoot()->repaint();
    EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ProgramDoxListEdits_Wbs")));

    // Locked for new codes, the category refuses one that is none of its defaults.
    mgr.LookupCat(catId)->Locked = 1;
    typeInCell(QStringLiteral("9"));
    // No message had come up before, so the list must hold this refusal alone.
    EXPECT_EQ(m_boxes->Texts(),
              QStringList{QStringLiteral("Category \"Level\" is locked for new codes\nand \"L9\" is not an existing code")});
    // Escape gives up the refused text if the edit is still open. The measurement must still have
    // the value from before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(dwgValue(), QStringLiteral("L2"));
}
