// Issues in the running program: View > Issues Window opens the drawing window's list, whose
// tool bar adds an issue (typed into the properties and saved) and marks it posted; the Audit
// Mode box puts the focused issue's filter on the drawing, Enter closes the list and takes the
// filter off; it and the worksheet's Audit Mode end each other. Key I on a selected measurement
// makes an issue assigned to it. The quantity
// comparison opens from the project list's "Do Selected..." and a bar's click shows the numbers.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/SorbelDwg.h"
#include "model/online/SbvIssue.h"
#include "model/records/Trace.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/DlgIssProp.h"
#include "panels/dialogs/DlgProjLst.h"
#include "panels/dialogs/DlgQCmp.h"
#include "panels/dialogs/IssLstOwner.h"
#include "panels/dialogs/IssLstRecMgr.h"
#include "panels/dialogs/ProjLstRecMgr.h"
#include "platform/testing/TestEnv.h"
#include "drawing/window/WndDwg.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/GridClicks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives the running program through menus, tool bar buttons and keys, then checks the outcome in
// the windows' own state and in what the project database returns. The tests store a project and a
// drawing first, start the program on them, and then act on its windows. They share the database
// manager and the program's main drawing window, through which the fixture's helpers find the
// issue list. Where a modal window or a pop-up menu is expected, its handler is set up before the
// click or key that opens it, because the handler does the work while that window is up.
class ProgramIssuesTest : public ShellTest {
protected:
    CMainFrame& Frame() const { return *m_app->GetFrame(); }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    // Looked up afresh at every call. The result can be null until the window has been opened, so
    // the waits test it before they use it.
    static CRGuiDlgMgrIssLst* List() { return FindIssueList(GetMainDwgWnd()); }
    // The button of the command on the window's tool bar, clicked as a user does.
    static void ClickBarButton(CRGuiDlgIssBar* dlg, int id)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // to its own checks.
        QAction* action = dlg->Action(id);
        ASSERT_NE(action, nullptr) << id;
        auto* bar = dlg->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << id;
        // A disabled button ignores the mouse; checked here, the failure names the command instead
        // of surfacing later as a missing effect.
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        // Runs the event loop for a moment, so that work the click has queued can be done before
        // the caller looks at the result.
        QTest::qWait(30);
    }
    // The title typed into the field that has the focus when the properties open: its edit is
    // open already.
    static void TypeTitle(QWidget* dlg, const QString& title)
    {
        // Waits for a line edit inside this dialog to have the focus. The ancestor test keeps the
        // title from going into an edit of another window.
        ASSERT_TRUE(WaitFor([dlg] {
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return edit && dlg->isAncestorOf(edit);
        }));
        QTest::keyClicks(QApplication::focusWidget(), title);
        QApplication::processEvents();
    }
    static CSbvIssuePtrArray StoredIssues(const QString& projId)
    {
        CSbvIssuePtrArray issues;
        // Reads the database at the time of the call, so a result fetched before a click has to be
        // fetched again to see what the click wrote.
        Db().ListIssues(projId, issues);
        return issues;
    }
};

}  // namespace

TEST_F(ProgramIssuesTest, TheIssuesWindowAddsAnIssuePostsItAndAuditsTheDrawing)
{
    const QString projId = AddOpeningProject(QStringLiteral("Clinic"), QStringLiteral("Ground"));
    ASSERT_NE(StartOnDwg(), nullptr);

    ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Issues Window"));
    // The manager, its window and the window's visibility are tested in this order because the
    // later ones are reached through the earlier.
    ASSERT_TRUE(WaitFor([] { return List() && List()->GetListWindow() && List()->GetListWindow()->isVisible(); }));
    CRGuiDlgMgrIssLst* list = List();
    auto* listDlg = static_cast<CRGuiDlgIssLst*>(list->GetDialog());
    EXPECT_EQ(list->GetProjId(), projId);
    EXPECT_EQ(list->Records().GetRecordCount(), 0);

    // Add: the properties of a new issue take the list's place.
    ClickBarButton(listDlg, CRGuiDlgMgrIssLst::CmdAdd);
    // The list holds a properties manager while an issue's properties are open, so a non-null one
    // with a dialog means they have opened.
    ASSERT_TRUE(WaitFor([&] { return list->GetPropMgr() && list->GetPropMgr()->GetDialog(); }));
    auto* propDlg = static_cast<CRGuiDlgIssProp*>(list->GetPropMgr()->GetDialog());
    EXPECT_EQ(propDlg->windowTitle(), QLatin1String("Add New Issue"));
    EXPECT_FALSE(listDlg->isVisible());
    TypeTitle(propDlg, QStringLiteral("Missing lintel"));
    EXPECT_TRUE(SaveScreenshot(propDlg->grab().toImage(), QStringLiteral("issue-properties")));
    ClickBarButton(propDlg, CRGuiDlgMgrIssProp::CmdSave);
    // The properties are done when the list has let go of their manager and is visible again. If
    // that does not happen, the texts of the recorded message boxes are printed to show why.
    ASSERT_TRUE(WaitFor([&] { return !list->GetPropMgr() && listDlg->isVisible(); }))
        << qPrintable(m_boxes->Texts().join('|'));

    auto stored = StoredIssues(projId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Desc, QLatin1String("Missing lintel"));
    // A PostTime of 0 stands for an issue not posted yet; posting replaces it with a non-zero
    // time.
    EXPECT_EQ(stored[0]->PostTime, 0);
    ASSERT_EQ(list->Records().GetRecordCount(), 1);

    // Post Issue: marked posted in the database and in the row.
    ClickBarButton(listDlg, CRGuiDlgMgrIssLst::CmdPost);
    stored = StoredIssues(projId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0]->PostTime, 0);
    // The row in the list must carry the same time as the stored issue, not just some non-zero
    // value.
    EXPECT_EQ(list->Records().At(0)->PostTime, stored[0]->PostTime);
    // An issue that is already posted cannot be posted again, so the command goes grey.
    EXPECT_FALSE(listDlg->Action(CRGuiDlgMgrIssLst::CmdPost)->isEnabled());

    // Audit Mode: the drawing shows what belongs to the focused issue.
    QCheckBox* audit = listDlg->AuditBox();
    ASSERT_TRUE(audit->isEnabled());
    QTest::mouseClick(audit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxFilter().GetKind() == CRDwgDoxFlt::KindIssue; }));
    // The filter refers to the issue by its ID, kept as the filter's text.
    EXPECT_EQ(Dwg()->GetDoxFilter().GetText(), stored[0]->GetID());
    EXPECT_TRUE(audit->isChecked());
    EXPECT_TRUE(SaveScreenshot(listDlg->grab().toImage(), QStringLiteral("issue-list")));

    // Enter on the list closes it and the drawing's filter goes.
    PressKey(list->GetRoot(), Qt::Key_Return);
    // The manager is asked after its window has closed, so it has to outlive the window for this
    // pointer to stay valid.
    ASSERT_TRUE(WaitFor([&] { return !list->IsOpen(); })) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_NE(Dwg()->GetDoxFilter().GetKind(), CRDwgDoxFlt::KindIssue);
}

TEST_F(ProgramIssuesTest, TheIssuesAuditAndTheWorksheetsAuditEndEachOther)
{
    const QString projId = AddOpeningProject(QStringLiteral("Clinic"), QStringLiteral("Ground"));
    ASSERT_NE(StartOnDwg(), nullptr);
    CSbvIssue issue;
    issue.Desc = QStringLiteral("Missing lintel");
    // Stored straight into the database before the list is opened, so that the list has an issue
    // to audit. A return of 1 means it was added.
    ASSERT_EQ(Db().AddIssue(projId, issue), 1);
    const auto filterKind = [] { return Dwg()->GetDoxFilter().GetKind(); };

    ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetItemTreeDlg() && GetMainDwgWnd()->GetItemTreeDlg()->isVisible(); }));
    CDlgItemTree* tree = GetMainDwgWnd()->GetItemTreeDlg();
    // The worksheet's check box has its command number, written in decimal, as its object name.
    auto* treeAudit = tree->findChild<QCheckBox*>(QString::number(CDlgItemTree::CmdAudit));
    ASSERT_NE(treeAudit, nullptr);
    QTest::mouseClick(treeAudit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return filterKind() == CRDwgDoxFlt::KindItem; })) << filterKind();
    ASSERT_TRUE(tree->IsAudit());

    // The issue list's audit takes the drawing over and the worksheet's box clears.
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Issues Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->GetListWindow() && List()->GetListWindow()->isVisible(); }));
    auto* listDlg = static_cast<CRGuiDlgIssLst*>(List()->GetDialog());
    QCheckBox* issueAudit = listDlg->AuditBox();
    QTest::mouseClick(issueAudit, Qt::LeftButton);
    // The drawing's filter has one kind at a time, so the issue's filter replaces the item's. The
    // checks below make sure the worksheet's own state and its box follow.
    ASSERT_TRUE(WaitFor([&] { return filterKind() == CRDwgDoxFlt::KindIssue; })) << filterKind();
    EXPECT_TRUE(issueAudit->isChecked());
    EXPECT_FALSE(tree->IsAudit());
    EXPECT_FALSE(treeAudit->isChecked());

    // And the worksheet's audit, turned on again, clears the issue list's.
    QTest::mouseClick(treeAudit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return filterKind() == CRDwgDoxFlt::KindItem; })) << filterKind();
    EXPECT_TRUE(tree->IsAudit());
    EXPECT_FALSE(issueAudit->isChecked());
}

TEST_F(ProgramIssuesTest, KeyIOnASelectedMeasurementMakesAnIssueAssignedToIt)
{
    const QString projId = AddOpeningProject(QStringLiteral("Clinic"), QStringLiteral("Ground"));
    ASSERT_NE(StartOnDwg(), nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    const QString doxId = StoreArea({100, 100, 400, 300});
    ASSERT_FALSE(doxId.isEmpty());

    bool shown = false;
    WhenOver<CRGuiDlgIssProp>([&](CRGuiDlgIssProp* dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QLatin1String("Add New Issue"));
        TypeTitle(dlg, QStringLiteral("Check slab edge"));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("issue-from-measurement")));
        ClickBarButton(dlg, CRGuiDlgMgrIssProp::CmdSave);
    });
    Key(Qt::Key_I);
    // Both conditions are needed: the flag is set while the dialog is still open, and before the
    // dialog opens there is no modal window either.
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));

    const auto stored = StoredIssues(projId);
    ASSERT_EQ(stored.size(), 1u) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(stored[0]->Desc, QLatin1String("Check slab edge"));
    ASSERT_EQ(stored[0]->Assignments.size(), 1u);
    // The assignment names the measurement by its ID, and its kind says that the ID is a
    // measurement's.
    EXPECT_EQ(stored[0]->Assignments[0]->DocDoxID, doxId);
    EXPECT_EQ(stored[0]->Assignments[0]->Kind, CSbvIssAsn::KindDox);
    // The manager answers for the measurement's links.
    EXPECT_TRUE(Db().HasIssueLinks(doxId));
}

TEST_F(ProgramIssuesTest, TheQuantityComparisonOpensFromTheProjectListAndABarShowsItsNumbers)
{
    GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
    const QString base = AddProject(QString(), QStringLiteral("Mall"));
    const QString baseDwg = AddDrawing(base, QStringLiteral("Plan"));
    const QString other = AddProject(QString(), QStringLiteral("Depot"));
    const QString otherDwg = AddDrawing(other, QStringLiteral("Yard"));
    // Written before the start, so that the program opens Mall. Mall then serves as the base of
    // the comparison and Depot as the project compared with it.
    GetAppPrefs()->WriteStr(RPref::LastProjID, base);
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return CSbvCmdMgr::Get()->GetCurProjId() == base && Dwg(); }));
    // Doors counted in both projects: 3 in the base, 5 in the other.
    auto addDoors = [](const QString& dwgId, int points) {
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = QStringLiteral("Doors");
        trace.DataTypes[0] = CRTrace::Count;
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(dwgId);
        tko.SetTrace(trace, nullptr);
        // The points lie 20 apart on one line: x is 10, 30, 50 for three points and goes on to 90
        // for five. As the trace counts, the totals expected later are the numbers of points, 3
        // and 5.
        for (int i = 0; i < points; ++i)
            tko.AddPt(20 * i + 10, 30, false);
        // Comes after the last point, so that the calculated result covers the whole set before it
        // is stored.
        tko.Recalc(1);
        QString error;
        // The order matters: the measurement gets its ID first, and is not added if that fails.
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
    };
    addDoors(otherDwg, 5);
    addDoors(baseDwg, 3);

    bool compared = false;
    std::vector<QStringList> detailRows;
    // The windows open on top of one another: project list, comparison, detail. The handler of
    // each sets up the next one's before clicking, and they close in reverse order.
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Project List Window..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<CRGuiDlgProjLst*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            auto* mgr = static_cast<CRGuiDlgMgrProj*>(dlg->m_pMgr);
            int row = -1;
            // The row is found by project ID, so the test does not depend on how the list is
            // sorted. A row of -1 means Depot is not listed.
            for (size_t i = 0; i < mgr->Rows().Rows().size(); ++i) {
                if (mgr->Rows().Rows()[i]->Proj->ProjID == other)
                    row = int(i);
            }
            ASSERT_GE(row, 0);
            // The arguments are the column, then the row.
            ClickGridCell(*mgr->GetGrid(), 0, row);
            ClickGridCell(*mgr->GetGrid(), 0, row);

            WhenOver<CRGuiDlgQCmp>([&](CRGuiDlgQCmp* cmp) {
                compared = true;
                auto* cmpMgr = static_cast<CRGuiDlgMgrQCmp*>(cmp->m_pMgr);
                // A fixed size, with a short wait for the layout to settle, before the picture is
                // taken and the bars are clicked.
                cmp->resize(700, 300);
                QTest::qWait(50);
                // Both measurements are described as "Doors", so they meet in one row instead of
                // making two.
                ASSERT_EQ(cmpMgr->Records().GetRecordCount(), 1);
                const CSbvQCmp* doors = cmpMgr->Records().At(0);
                EXPECT_EQ(doors->Group, QLatin1String("Doors"));
                EXPECT_DOUBLE_EQ(doors->BaseTotal, 3);
                // Totals holds the compared projects without the base, whose sum is in BaseTotal.
                // Here that leaves one entry, Depot's 5.
                ASSERT_EQ(doors->Totals.size(), 1u);
                EXPECT_DOUBLE_EQ(doors->Totals[0], 5);
                EXPECT_TRUE(SaveScreenshot(cmp->grab().toImage(), QStringLiteral("quantity-comparison")));
                // A click on the bars opens the numbers of the row.
                CRGuiGrid* grid = cmpMgr->GetGrid();
                int bars = -1;
                for (int i = 0; i < grid->GetDisplayedCount(); ++i) {
                    // The bars' column is looked up by its field among the displayed columns, so
                    // its position may change.
                    if (grid->GetCellElem(i, 0) && grid->GetCellElem(i, 0)->GetFieldId() == RQCmpField::Bars)
                        bars = i;
                }
                ASSERT_GE(bars, 0);
                WhenOver<CDlgQCmpDet>([&](CDlgQCmpDet* detail) {
                    auto* table = detail->findChild<QTableWidget*>();
                    if (table) {
                        for (int r = 0; r < table->rowCount(); ++r) {
                            QStringList cells;
                            // A cell without an item becomes an empty text, which keeps the later
                            // columns at their own index.
                            for (int c = 0; c < table->columnCount(); ++c)
                                cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
                            detailRows.push_back(cells);
                        }
                    }
                    EXPECT_TRUE(SaveScreenshot(detail->grab().toImage(), QStringLiteral("quantity-comparison-detail")));
                    // The detail has to close before the comparison underneath can take the mouse
                    // again.
                    detail->reject();
                });
                ClickGridCell(*grid, bars, 0);
                ASSERT_TRUE(WaitFor([&] { return !detailRows.empty(); }));
                // The button is found by its object name, "1". The comparison must be gone before
                // the project list can be closed below.
                QTest::mouseClick(cmp->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
            });
            // Set up before the click, since the button opens a menu and Compare has to be chosen
            // while that menu is up.
            vrnotest::WhenMenuShows(CRGuiDlgMgrProj::CmdCompare);
            QTest::mouseClick(dlg->Button(CRGuiDlgMarkList::IdDoSelected), Qt::LeftButton);
            dlg->reject();
        });
    });
    // The flag is set as soon as the comparison appears, so the wait also asks that no modal
    // window is left.
    ASSERT_TRUE(WaitFor([&] { return compared && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(detailRows.size(), 2u);
    // The base comes first, then the compared project. value() gives an empty text for a column
    // that is not there, so a short row fails the comparison instead of stopping the program.
    EXPECT_EQ(detailRows[0].value(0), QLatin1String("Mall"));
    EXPECT_EQ(detailRows[1].value(0), QLatin1String("Depot"));
    EXPECT_EQ(detailRows[1].value(2), QLatin1String("5.00"));
}
