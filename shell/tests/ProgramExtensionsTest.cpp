// Extensions in the running program: a joist template stored in the standards, a trace that
// carries it, an area drawn with the trace gets a joist layout that paints on the sheet, the
// Quantity List shows the template's variables, Space and Tab step the variables they are keyed
// to, and the layout moves with the move/rotate tool (OK keeps it, Escape gives it up).
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/ExtMvMgr.h"
#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/DlgExtStdList.h"
#include "extensions/values/DlgExtDetBase.h"
#include "extensions/values/DlgExtInstRiser.h"
#include "extensions/values/DlgExtItemVal.h"
#include "extensions/values/DlgExtJoist.h"
#include "extensions/values/DlgExtProjDflt.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/ExtInstKinds.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/QtyList.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ExtValueCells.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMenuBar>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Most tests draw a joist floor, wait until the extension instance exists, then drive the program
// with keys, menus and dialogs as a user would. The instance is fetched again through the editor
// after most changes. Several checks read the database instead of the drawing, to tell a stored
// change from one that is just displayed.
class ProgramExtensionsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }

    // Floor joists with two more numbers: "Blocking" stepped by Space, "Hangers" by Tab.
    static QString AddJoistStd()
    {
        std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::CreateFromKind(QStringLiteral("Joist"));
        made->Desc = QStringLiteral("Floor joists");
        made->AddBuiltinVars();
        // The joist template is treated as a formula template to reach its Items. The cast is
        // unchecked and relies on the kind "Joist" deriving from CSbvExtStdFmla.
        auto& fmla = static_cast<CSbvExtStdFmla&>(*made);
        for (const auto& [name, key] : {std::pair{"Blocking", CSbvExtStdItemNum::IncrSpace},
                                        std::pair{"Hangers", CSbvExtStdItemNum::IncrTab}}) {
            auto num = std::make_unique<CSbvExtStdItemNum>();
            num->Name = QString::fromLatin1(name);
            num->Desc = num->Name;
            // A default of zero makes the expected values plain counts: one key press gives 1, two
            // give 2. It also means that a new floor starts with these two values filled in.
            num->Dflt = QStringLiteral("0");
            num->Incr = key;
            fmla.Items.push_back(std::move(num));
        }
        QString message;
        const int at = CSbvExtMgr::Get().AddStd(*made, &message);
        // The result is checked with EXPECT because the function returns a value. A failed add
        // comes back as an empty ID, and DrawJoistFloor turns that into null.
        EXPECT_GE(at, 0) << qPrintable(message);
        return at >= 0 ? CSbvExtMgr::Get().GetStd(at)->ID : QString();
    }
    // A trace with the joist template and an 8 by 6 foot floor drawn with it (joists 16 inches
    // apart across it) on a sheet of 300 dpi at an inch to four feet: 75 pixels a foot, one
    // window pixel a sheet pixel.
    CSbvDoxTko* DrawJoistFloor(QString* stdIdOut = nullptr)
    {
        const QString stdId = AddJoistStd();
        // The ID is handed out before the check for an empty one, so after a failed add the
        // caller's string is empty and the returned pointer is null.
        if (stdIdOut)
            *stdIdOut = stdId;
        if (stdId.isEmpty())
            return nullptr;
        // The template's ID is set on the trace before the trace is added and the area drawn,
        // because the drawn area gets its extension from the trace.
        CRTrace trace = SolidAreaTrace(QStringLiteral("Floor"));
        trace.SetExtID(stdId);
        AddEditTrace(trace);
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        IdleUpdate();
        // The corners span 600 by 450 sheet pixels, which at 75 pixels a foot is 8 by 6 feet.
        // Joists 16 inches apart are therefore 100 pixels apart. Other tests choose their click
        // and drag points inside this rectangle.
        return DrawArea({SheetToWnd({200, 200}), SheetToWnd({800, 200}), SheetToWnd({800, 650}),
                         SheetToWnd({200, 650})});
    }
    // Blocking made a project default of the template, as the editor's save registers it.
    static void MakeBlockingProjDflt(const QString& stdId)
    {
        // The flag is set first and the sync follows, working on the manager's own entry looked up
        // by ID. A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(CSbvExtMgr::Get().SetVarProjDflt(stdId, QStringLiteral("Blocking"), true));
        CSbvExtMgr::Get().SyncProjDflts(static_cast<CSbvExtStdFmla&>(*CSbvExtMgr::Get().FindStd(stdId)));
    }
    // Project Properties, its defaults button and the steps on the defaults window, then OK on
    // the project dialog; whether the defaults window showed.
    static bool OnProjectDefaults(CMainFrame* frame, std::function<void(CRGuiDlg&, CDlgExtProjDflt&)> steps)
    {
        bool seen = false;
        // The responders are nested in the order of the windows: the project dialog first, then
        // the defaults window opened from it. The steps are copied along, so neither responder
        // depends on this function's parameter.
        vrnotest::WhenModalShows([&seen, steps](QWidget* w) {
            auto* project = dynamic_cast<CDlgProject*>(w);
            ASSERT_NE(project, nullptr) << w->metaObject()->className();
            WhenOver<CRGuiDlg>([&seen, steps](CRGuiDlg* host) {
                // The host window is generic, so its manager decides whether this really is the
                // defaults dialog. Only then is seen set.
                auto* dlg = dynamic_cast<CDlgExtProjDflt*>(host->m_pMgr);
                ASSERT_TRUE(dlg);
                seen = true;
                EXPECT_EQ(host->windowTitle(), QStringLiteral("Extension Project Defaults"));
                steps(*host, *dlg);
            });
            // The button is found by its control number used as object name. The defaults window
            // has to be finished by the steps, normally with its own OK, before the project
            // dialog's OK is pressed on the next line.
            QTest::mouseClick(project->findChild<QPushButton*>(QStringLiteral("3024")), Qt::LeftButton);
            ClickDlgButton(project);
        });
        ClickMenuItem(frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Project Properties"));
        // Read without waiting, so the function counts on the menu click returning after both
        // windows have been dealt with.
        return seen;
    }
    // Gives -1 when the measurement has no extension instance or no such variable. The tests
    // expect values of zero and above, so a missing variable can't be taken for a real one.
    static double Num(const CSbvDoxTko& tko, const QString& name)
    {
        double value = -1.0;
        return tko.GetExtInst() && tko.GetExtInst()->GetVarNum(name, value) ? value : -1.0;
    }
    // Null covers three cases: no measurement, a measurement without an extension, and an
    // extension of another kind. Waiting for a non-null result is how the tests wait for the
    // layout to be made.
    static const CSbvExtInstJoist* Joist(const CSbvDoxTko* tko)
    {
        return tko ? dynamic_cast<const CSbvExtInstJoist*>(tko->GetExtInst()) : nullptr;
    }
    // The rows of the Quantity List of either pane.
    static QStringList QtyRows()
    {
        QStringList rows;
        for (int bar = 0; bar < 2; ++bar) {
            // Either pane may lack its panel set, and a set may lack the Quantity List. The null
            // is carried down to the loop condition, so such a pane adds no rows.
            CRCPnlSet* set = GetBarCPnlSet(bar);
            auto* panel = set ? set->GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst) : nullptr;
            CRGuiListQty* list = panel ? panel->GetList() : nullptr;
            for (int i = 0; list && i < list->GetCount(); ++i)
                rows << static_cast<const CRGuiLRowQty*>(list->GetChild(i))->m_strLabel;
        }
        return rows;
    }
    // The context menu of the working measurement at the sheet point: the submenu's row chosen.
    static void ChooseFromMenu(QPoint sheet, const QString& sub, const QString& row)
    {
        // The responder for the first menu is registered before the right click at the end of the
        // function, since the menu has to be answered while it is open.
        vrnotest::WhenModalShows([sub, row](QWidget* widget) {
            auto* menu = qobject_cast<QMenu*>(widget);
            ASSERT_TRUE(menu);
            for (QAction* action : menu->actions()) {
                // The text has to match exactly and the row must own a submenu. A plain command
                // with the same caption is passed over.
                if (action->text() != sub || !action->menu())
                    continue;
                // The submenu opened with the keys, the row taken with Enter, as a user does.
                vrnotest::WhenModalShows([row](QWidget* inner) {
                    // This inner responder is registered before the Right key is sent, because
                    // that key is what opens the submenu.
                    auto* subMenu = qobject_cast<QMenu*>(inner);
                    ASSERT_TRUE(subMenu);
                    for (QAction* choice : subMenu->actions())
                        if (choice->text() == row) {
                            subMenu->setActiveAction(choice);
                            QTest::keyClick(subMenu, Qt::Key_Return);
                            return;
                        }
                    // When the row isn't found, the failure is recorded and the menu closed, so
                    // the test goes on to report instead of staying in an open menu.
                    ADD_FAILURE() << "no row " << qPrintable(row);
                    subMenu->close();
                });
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            ADD_FAILURE() << "no submenu " << qPrintable(sub);
            menu->close();
        });
        // The point is given in sheet pixels and converted here, so callers can use the same
        // coordinates as the floor's corners.
        ClickThroughWindow(View(), SheetToWnd(sheet), Qt::RightButton);
    }
};

}  // namespace

// Covers one layout from drawing to undo. The move tool is run twice, once ended with OK and once
// with Escape, and the final undo must reach back to the position before the first run.
TEST_F(ProgramExtensionsTest, AJoistAreaPaintsItsLayoutStepsItsKeysAndMovesWithTheTool)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    CSbvDoxTko* tko = DrawJoistFloor();
    ASSERT_TRUE(tko);
    CSbvDoxEd& ed = Editor();
    // The test waits on the kind of the instance and not just on the area, because the area can be
    // there before its layout is.
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    const CSbvExtInstJoist* joist = Joist(ed.GetEditTko());
    EXPECT_TRUE(joist->Valid);
    EXPECT_GT(joist->TCnt, 4);
    // The filter looks for the text anywhere in a row, so a count of one also shows that the
    // variable isn't listed twice over the two panes.
    ASSERT_TRUE(WaitFor([] { return QtyRows().filter(QStringLiteral("Blocking")).size() == 1; }))
        << qPrintable(QtyRows().join(u'|'));
    EXPECT_FALSE(QtyRows().filter(QStringLiteral("Spacing")).isEmpty());

    // Space steps Blocking, Tab Hangers; each is one undoable change.
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&ed] { return Num(*ed.GetEditTko(), QStringLiteral("Blocking")) == 1.0; }));
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&ed] { return Num(*ed.GetEditTko(), QStringLiteral("Hangers")) == 1.0; }));
    // Blocking is read once Hangers has changed. The Tab was sent after the second Space, so by
    // then both Space presses have been handled.
    EXPECT_EQ(Num(*ed.GetEditTko(), QStringLiteral("Blocking")), 2.0);
    IdleUpdate();
    // The view is rendered after the idle pass so that the picture includes the latest layout. The
    // joist used for the pixel check is read from the instance only after this.
    const QImage painted = GetMainDwgWnd()->RenderView();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ext-joists")));

    // The layout paints: a joist line runs across the floor in the trace's line colour where
    // the empty sheet was white.
    joist = Joist(ed.GetEditTko());
    ASSERT_FALSE(joist->Ofsts.empty());
    ASSERT_FALSE(joist->Ofsts[0].Segs.empty());
    // The middle offset is taken, for example index 3 of 7, and the midpoint of its first segment.
    // That keeps the tested pixel well inside the floor, away from the outline along its edges.
    const CRJoistSeg seg = joist->Ofsts[joist->Ofsts.size() / 2].Segs[0];
    const QPoint mid = SheetToWnd({(seg.x1 + seg.x2) / 2, (seg.y1 + seg.y2) / 2});
    EXPECT_NE(painted.pixelColor(mid), QColor(Qt::white)) << mid.x() << "," << mid.y();

    // The move/rotate tool from the context menu: a drag moves the layout's copy, OK keeps it.
    const POINT before = joist->GetBase();
    ChooseFromMenu({500, 400}, QStringLiteral("Edit Extension"), QStringLiteral("Move/Rotate Layout and Edit Joists..."));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && Joist(ed.GetEditTko())->GetMoveTool(); }));
    // GetMoveTool is non-null while the tool is running. The tests use this both to wait for the
    // start and, negated, to wait for the end.
    auto* tool = dynamic_cast<CSbvExtMvMgr*>(Joist(ed.GetEditTko())->GetMoveTool());
    ASSERT_TRUE(tool);
    const RExtMoveView bar = tool->GetView();
    ASSERT_TRUE(bar.BarShown);
    // The drag is sent as a press, two moves and a release. In total it covers 20 pixels across
    // and 60 down on the sheet, so a change in the base point's y is expected.
    QTest::mousePress(View(), Qt::LeftButton, {}, SheetToWnd({300, 300}));
    QTest::mouseMove(View(), SheetToWnd({310, 330}));
    QTest::mouseMove(View(), SheetToWnd({320, 360}));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, SheetToWnd({320, 360}));
    IdleUpdate();
    // The tool works on its own copy of the instance. Until OK, the copy shows the new position
    // and the measurement the old one, and the next two checks compare exactly that.
    const auto* copy = dynamic_cast<const CSbvExtInstJoist*>(tool->GetCopy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetBase().y, before.y) << "the copy follows the drag";
    EXPECT_EQ(Joist(ed.GetEditTko())->GetBase().x, before.x) << "the measurement keeps its own until OK";
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ext-move-tool")));
    // The view is asked for again instead of using the one read before the drag, so the button's
    // rectangle matches the bar as it stands now.
    const RECT ok = tool->GetView().Buttons[RExtMoveView::Ok];
    ClickThroughWindow(View(), QPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && !Joist(ed.GetEditTko())->GetMoveTool(); }));
    // The point is kept by value. It is compared after the second run of the tool, when the
    // instance it was read from may have been replaced.
    const POINT moved = Joist(ed.GetEditTko())->GetBase();
    EXPECT_NE(moved.y, before.y);

    // Started again, dragged and given up with Escape: the layout stays where OK put it.
    ChooseFromMenu({500, 400}, QStringLiteral("Edit Extension"), QStringLiteral("Move/Rotate Layout and Edit Joists..."));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && Joist(ed.GetEditTko())->GetMoveTool(); }));
    QTest::mousePress(View(), Qt::LeftButton, {}, SheetToWnd({300, 300}));
    QTest::mouseMove(View(), SheetToWnd({330, 320}));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, SheetToWnd({330, 320}));
    // Escape comes after the mouse is released, so what is given up is a finished drag, not one
    // still in progress.
    Key(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && !Joist(ed.GetEditTko())->GetMoveTool(); }));
    EXPECT_EQ(Joist(ed.GetEditTko())->GetBase().x, moved.x);
    EXPECT_EQ(Joist(ed.GetEditTko())->GetBase().y, moved.y);

    // Undo takes the move back.
    Key(Qt::Key_Backspace);
    // One Backspace is enough to return to the position before the first run, so the run ended
    // with Escape left no undo step of its own.
    ASSERT_TRUE(WaitFor([&ed, before] { return Joist(ed.GetEditTko()) && Joist(ed.GetEditTko())->GetBase().y == before.y; }));
}

// Changing a template doesn't touch stored takeoffs straight away. The project is marked as out of
// date and its rows are rewritten at the next opening. The test follows this through the row
// version in the database.
TEST_F(ProgramExtensionsTest, ReopeningTheProjectAfterItsTemplateChangedRewritesItsTakeoffs)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    QString stdId;
    CSbvDoxTko* tko = DrawJoistFloor(&stdId);
    ASSERT_TRUE(tko);
    const QString projId = Mgr().GetCurProjId();
    // The ID is kept as a string because the measurement object doesn't outlive EndProgram, while
    // the ID still finds the row after the restart.
    const QString doxId = tko->GetOwnID();
    ASSERT_FALSE(doxId.isEmpty());
    IdleUpdate();
    // Loads the row from the database on every call, so the versions compared are stored ones and
    // not those of the object in the open drawing.
    auto storedRow = [&doxId]() -> std::unique_ptr<CSbvDox> { return CSbvProjDBMgr::Get()->LoadDox(doxId, 0, 0); };
    ASSERT_TRUE(storedRow());
    // The version is taken after the idle pass and after checking that the row exists, so that the
    // saving of the new area isn't mistaken for the rewrite tested later.
    const QByteArray before = storedRow()->GetRowVersion();

    // The template gains a formula the stored takeoff has no value of yet.
    std::unique_ptr<CSbvExtStd> edited = CSbvExtMgr::Get().FindStd(stdId)->Copy();
    auto twice = std::make_unique<CSbvExtStdItemFmla>();
    twice->Name = QStringLiteral("TwiceBlocking");
    twice->Desc = twice->Name;
    twice->Fmla = QStringLiteral("Blocking * 2");
    // The formula is added to a copy. The manager's own template changes when UpdateStd is called,
    // which is also what makes the project's count out of date.
    static_cast<CSbvExtStdFmla&>(*edited).Items.push_back(std::move(twice));
    QString message;
    ASSERT_TRUE(CSbvExtMgr::Get().UpdateStd(*edited, &message)) << qPrintable(message);
    ASSERT_TRUE(CSbvExtMgr::Get().IsStdExtChgCntChanged(projId));
    // The version is still the old one, so updating the template by itself rewrites nothing. The
    // change found after the restart must therefore come from opening the project.
    EXPECT_EQ(storedRow()->GetRowVersion(), before);

    // The next start opens the project again and brings its takeoffs up to the template.
    EndProgram();
    ASSERT_TRUE(StartProgram());
    // The same project has to come up again by itself, because the update of its takeoffs belongs
    // to the opening.
    ASSERT_TRUE(WaitFor([&projId] { return Mgr().GetCurProjId() == projId; }));
    EXPECT_NE(storedRow()->GetRowVersion(), before);
    // After the update the project's count equals the template count again. Without this the
    // takeoffs would be rewritten at each opening.
    EXPECT_FALSE(CSbvExtMgr::Get().IsStdExtChgCntChanged(projId)) << "the project keeps the count it is now at";
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ext-reopened")));
}

namespace {

// The popup menu that opens over a modal dialog gets the action.
void WhenPopupShows(std::function<void(QMenu*)> act)
{
    // Looks for an active popup every 10 milliseconds until one is visible. It is meant to be
    // called just before the click that opens the menu, and it acts once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The timer is stopped and given up before the action runs. The action may process events,
        // and a timer still running would then call it a second time for the same menu.
        timer->stop();
        timer->deleteLater();
        act(menu);
    });
    timer->start(10);
}

}  // namespace

// The values dialog and the counts dialog both sit in the same generic host window, so each
// responder tells them apart by the manager object and not by the window's class.
TEST_F(ProgramExtensionsTest, XEditsTheJoistValuesInTheirDialogAndTheMenuShowsTheCountsAndAsksTheOffset)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(DrawJoistFloor());
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));

    // X opens the values of the working measurement; a typed number and OK keep it.
    bool shown = false;
    vrnotest::WhenModalShows([&shown](QWidget* widget) {
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        auto* dlg = host ? dynamic_cast<CDlgExtItemVal*>(host->m_pMgr) : nullptr;
        ASSERT_TRUE(dlg);
        shown = true;
        EXPECT_EQ(widget->windowTitle(), QStringLiteral("Edit Extension \"Floor joists\", Measurement Values"));
        EXPECT_GE(dlg->FindRow(QStringLiteral("Spacing")), 0);
        // The value is typed into the cell and then read back from the row, so that a failure to
        // take the text shows up before OK is pressed.
        ASSERT_TRUE(TypeInCell(*dlg, QStringLiteral("Blocking"), QStringLiteral("3")));
        EXPECT_EQ(dlg->GetRowText(dlg->FindRow(QStringLiteral("Blocking"))), QStringLiteral("3"));
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ext-values-dialog")));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    Key(Qt::Key_X);
    // The flag is tested first. The value alone could not show that it was the dialog that set it.
    ASSERT_TRUE(WaitFor([&shown, &ed] { return shown && Num(*ed.GetEditTko(), QStringLiteral("Blocking")) == 3.0; }));

    // The layout's menu: the member counts list the total first.
    bool counts = false;
    // The menus show first: the responder waits on for the dialog.
    std::function<void(QWidget*)> onCounts;
    // The function registers itself again for as long as the window shown isn't a dialog host,
    // which lets the context menu and its submenu go by. It is captured by reference, so it must
    // stay in scope until the counts have been seen.
    onCounts = [&counts, &onCounts](QWidget* widget) {
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        if (!host) {
            vrnotest::WhenModalShows(onCounts);
            return;
        }
        auto* dlg = dynamic_cast<CDlgExtDetBase*>(host->m_pMgr);
        ASSERT_TRUE(dlg);
        counts = true;
        EXPECT_EQ(widget->windowTitle(), QStringLiteral("Joist Count by Length"));
        const QList<QStringList> rows = dlg->GetRows();
        // At least two rows are needed: the total in row 0, which reads "R/L" in its second
        // column, and one or more rows for the lengths.
        ASSERT_GE(rows.size(), 2);
        EXPECT_EQ(rows[0][1], QStringLiteral("R/L"));
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ext-joist-counts")));
        QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    // Registered ahead of ChooseFromMenu, which adds its own responders for the two menus. The
    // dialog opens out of the second of these, so a later registration would miss it.
    vrnotest::WhenModalShows(onCounts);
    ChooseFromMenu({500, 400}, QStringLiteral("Edit Extension"), QStringLiteral("Display Member Counts..."));
    ASSERT_TRUE(WaitFor([&counts] { return counts; }));
}

// Typing a new default doesn't change the measurements already drawn. The row's menu command is
// what carries the 4 over to them, so the test checks both the stored measurement and the stored
// default.
TEST_F(ProgramExtensionsTest, TheProjectDialogEditsTheExtensionDefaultsAndARowsMenuAppliesOneToTheMeasurements)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    QString stdId;
    CSbvDoxTko* tko = DrawJoistFloor(&stdId);
    ASSERT_TRUE(tko);
    MakeBlockingProjDflt(stdId);
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    // Escape ends work on the floor and the idle pass follows, so that the value read below comes
    // from a stored row and not from an open edit.
    Key(Qt::Key_Escape);
    IdleUpdate();
    const QString doxId = tko->GetOwnID();
    ASSERT_FALSE(doxId.isEmpty());
    // Reads Blocking from a freshly loaded row. A missing row or a missing extension gives -1,
    // which differs from both the 0 expected before and the 4 expected after.
    auto stored = [&doxId] {
        std::unique_ptr<CSbvDox> dox = CSbvProjDBMgr::Get()->LoadDox(doxId, 0, 0);
        return dox && dox->GetExtInst() ? Num(static_cast<CSbvDoxTko&>(*dox), QStringLiteral("Blocking")) : -1.0;
    };
    // The starting value is pinned at 0, the template's default, so a 4 found later can't have
    // been there from the beginning.
    ASSERT_EQ(stored(), 0.0);

    ASSERT_TRUE(OnProjectDefaults(frame, [](CRGuiDlg& host, CDlgExtProjDflt& dlg) {
            ASSERT_TRUE(TypeInCell(dlg, QStringLiteral("Blocking"), QStringLiteral("4")));
            // The cell's position is worked out after the typing and used for the right click, so
            // that the menu belongs to the Blocking row.
            const QPoint cell = ValueCell(dlg, QStringLiteral("Blocking"));
            CRGuiRoot* root = dlg.GetRoot();
            EXPECT_TRUE(SaveScreenshot(host.grab().toImage(), QStringLiteral("ext-proj-defaults")));
            // The row's menu: "Apply value to all existing measurements".
            WhenPopupShows([](QMenu* menu) {
                // The responder is in place before the right button is pressed. The menu must hold
                // this one command, which is then taken with Enter.
                ASSERT_EQ(menu->actions().size(), 1);
                EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Apply value to all existing measurements"));
                menu->setActiveAction(menu->actions()[0]);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            QTest::mousePress(root, Qt::RightButton, {}, cell);
            QTest::mouseRelease(root, Qt::RightButton, {}, cell);
            QApplication::processEvents();
            // Closes the defaults window. The project dialog's own OK follows in
            // OnProjectDefaults, and the values are stored with that one.
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        }));
    // Polled, because the row in the database may change some time after the dialogs have closed.
    EXPECT_TRUE(WaitFor([&stored] { return stored() == 4.0; })) << stored();
    QString kept;
    EXPECT_TRUE(CSbvExtMgr::Get().GetProjDfltText(QStringLiteral("Blocking"), kept));
    EXPECT_EQ(kept, QStringLiteral("4")) << "the project dialog's OK stores the defaults";
}

// Runs 6, 9, 6 through one cell: 6 is exported, 9 typed over it, and the import must bring 6 back.
// The final OK then has to store the imported value.
TEST_F(ProgramExtensionsTest, TheDefaultsExportedFromTheProjectDialogLoadBackWithTheirCounts)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    QString stdId;
    ASSERT_TRUE(DrawJoistFloor(&stdId));
    MakeBlockingProjDflt(stdId);
    Key(Qt::Key_Escape);
    IdleUpdate();
    // The file dialog gets the bare file name, without a folder. The check for this path therefore
    // also shows that the export window starts in the project folder.
    const QString file = GetAppPrefs()->GetProjectDir() + QStringLiteral("/joists.prjdflt");
    // The file window's name typed and its accept button pressed.
    auto choose = [](QDialogButtonBox::StandardButton button) {
        vrnotest::WhenModalShows([button](QWidget* shown) {
            auto* files = qobject_cast<QFileDialog*>(shown);
            ASSERT_NE(files, nullptr) << shown->metaObject()->className();
            // "fileNameEdit" and "buttonBox" are the names inside Qt's own file dialog. The lookup
            // works with that dialog and not with one supplied by the desktop.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("joists.prjdflt"));
            QTest::mouseClick(files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(button), Qt::LeftButton);
            // If the dialog didn't accept the name, it is rejected, so the test goes on to a
            // failed check instead of waiting in an open window.
            if (files->isVisible())
                files->reject();
        });
    };
    ASSERT_TRUE(OnProjectDefaults(frame, [&](CRGuiDlg& host, CDlgExtProjDflt& dlg) {
            ASSERT_TRUE(TypeInCell(dlg, QStringLiteral("Blocking"), QStringLiteral("6")));
            // The answer to the file dialog is prepared before the export button is pressed. The
            // same order is used for the import further down.
            choose(QDialogButtonBox::Save);
            QTest::mouseClick(host.findChild<QPushButton*>(QStringLiteral("1106")), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(QFileInfo::exists(file));
            // Another value typed, then the file's value loads back over it.
            host.activateWindow();
            QApplication::processEvents();
            // A different number is typed so that the 6 read after the import can have come from
            // the file alone.
            ASSERT_TRUE(TypeInCell(dlg, QStringLiteral("Blocking"), QStringLiteral("9")));
            choose(QDialogButtonBox::Open);
            QTest::mouseClick(host.findChild<QPushButton*>(QStringLiteral("1107")), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(dlg.GetRowText(dlg.FindRow(QStringLiteral("Blocking"))), QStringLiteral("6"));
            EXPECT_TRUE(SaveScreenshot(host.grab().toImage(), QStringLiteral("ext-proj-defaults-imported")));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        }));
    // Exactly one message is expected, the import's summary, so the export must have run without
    // one. The count of 1 matches the single variable that was made a project default.
    EXPECT_EQ(m_boxes->Texts(),
              QStringList{"  1 defaults loaded\n  0 defaults invalid or not used\n  0 invalid commands in file"});
    QString kept;
    EXPECT_TRUE(CSbvExtMgr::Get().GetProjDfltText(QStringLiteral("Blocking"), kept));
    EXPECT_EQ(kept, QStringLiteral("6"));
}

// Goes the whole way through the windows instead of calling AddStd: the template is made in the
// list and editor, then attached to a trace, and a floor drawn with that trace must get joists.
TEST_F(ProgramExtensionsTest, EditStandardExtensionsAddsAJoistTemplateThroughTheListThatATraceThenCarries)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    int joistKind = -1;
    // Finds the position of the joist kind among the prototypes. It isn't assumed to be fixed,
    // because the menu row chosen below is worked out from it.
    for (int i = 0; i < CSbvExtMgr::Get().GetProtoCount(); ++i)
        if (CSbvExtMgr::Get().GetProto(i)->Base == QLatin1String("Joist"))
            joistKind = i;
    ASSERT_GE(joistKind, 0);
    bool listed = false;
    // Tools > Edit Standard Extensions...: Add, the kind Joist from its menu, the editor with a
    // description typed, OK; the list shows the new template, Close.
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Extensions..."), [&] {
        WhenOver<CDlgExtStdList>([&](CDlgExtStdList* list) {
            // Three things are prepared in turn before the Add click: the editor's responder, the
            // choice in the kind menu, and then the click that starts both.
            WhenOver<CDlgExtStdEditFmla>([](CDlgExtStdEditFmla* editor) {
                TypeOver(editor->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc)),
                         QStringLiteral("Floor joists"));
                EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-program-editor")));
                QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            });
            // The rows of the kind menu are numbered from 100 in the order of the prototypes, so a
            // joist kind at index 2 would be chosen with 102.
            vrnotest::WhenMenuShows(100 + joistKind);
            QTest::mouseClick(list->findChild<QPushButton*>(QString::number(CDlgExtStdList::IdcAdd)), Qt::LeftButton);
            QApplication::processEvents();
            auto* rows = list->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList));
            // The comparison is with the whole list, so the new template must be its single row. A
            // leftover template from elsewhere would fail here.
            listed = vrnotest::ListTexts(rows) == QStringList{QStringLiteral("Floor joists")};
            EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ext-program-list")));
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&listed] { return listed; }));
    const CSbvExtStd* made = nullptr;
    // The description is the one thing the test knows about the new template, so it is looked up
    // by that. Its ID was given out by the program.
    for (const auto& std : CSbvExtMgr::Get().GetStds())
        if (std->Desc == QLatin1String("Floor joists"))
            made = std.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Base, QStringLiteral("Joist"));

    // A trace with the new template: an area drawn with it gets its joists.
    CRTrace trace = SolidAreaTrace(QStringLiteral("Floor"));
    trace.SetExtID(made->ID);
    AddEditTrace(trace);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    IdleUpdate();
    CSbvDoxTko* tko = DrawArea({SheetToWnd({200, 200}), SheetToWnd({800, 200}), SheetToWnd({800, 650}),
                                SheetToWnd({200, 650})});
    ASSERT_TRUE(tko);
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    EXPECT_GT(Joist(ed.GetEditTko())->TCnt, 4);
}

// The editor is first refused and then used again in the same session, so the refusal must leave
// it in working order. The joist count shown by Save && Test is compared with that of the floor
// drawn before.
TEST_F(ProgramExtensionsTest, TheEditorRefusesABlankDescriptionAndSaveAndTestShowsTheMeasurementsCounts)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(DrawJoistFloor());
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    // Taken before the windows open. The template's rename doesn't touch the layout, so the dialog
    // has to show this same number as Count_Total.
    const int members = Joist(ed.GetEditTko())->TCnt;
    QString countShown;
    bool edited = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Extensions..."), [&] {
        WhenOver<CDlgExtStdList>([&](CDlgExtStdList* list) {
            WhenOver<CDlgExtStdEditFmla>([&](CDlgExtStdEditFmla* editor) {
                auto* desc = editor->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc));
                ASSERT_TRUE(desc);
                EXPECT_EQ(desc->text(), QStringLiteral("Floor joists"));
                // The text is removed with select all and Delete, as by a user. OK must then give
                // a message and leave the window open with the field still usable.
                desc->selectAll();
                QTest::keyClick(desc, Qt::Key_Delete);
                QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
                EXPECT_TRUE(editor->isVisible()) << "a blank description keeps the editor open";
                TypeOver(desc, QStringLiteral("Floor joists, doubled"));
                // Save && Test: the edited measurement's values under the saved template.
                WhenOver<CRGuiDlg>([&countShown](CRGuiDlg* host) {
                    auto* values = dynamic_cast<CDlgExtItemVal*>(host->m_pMgr);
                    ASSERT_TRUE(values);
                    // The value is read as the text of the grid row, which is why it is compared
                    // with the count converted to a string at the end.
                    countShown = values->GetRowText(values->FindRow(QStringLiteral("Count_Total")));
                    EXPECT_TRUE(SaveScreenshot(host->grab().toImage(), QStringLiteral("ext-save-and-test")));
                    QTest::mouseClick(values->OkButton(), Qt::LeftButton);
                });
                QTest::mouseClick(editor->findChild<QPushButton*>(QString::number(CDlgExtStdEditFmla::IdcSaveTest)),
                                  Qt::LeftButton);
                // OK comes after Save && Test has opened and closed the values window, so the
                // editor must stay open through the test and close just now.
                QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
                edited = !editor->isVisible();
            });
            // This part runs before the editor's steps above, which wait for the Edit click. The
            // list must hold one row, so selecting row 0 is certain to pick the floor's template.
            auto* rows = list->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList));
            ASSERT_TRUE(rows && rows->count() == 1);
            rows->setCurrentRow(0);
            QTest::mouseClick(list->findChild<QPushButton*>(QString::number(CDlgExtStdList::IdcEdit)), Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&edited] { return edited; }));
    // One text in all: the blank description was refused once, and neither Save && Test nor the
    // final OK had anything to report.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("An extension description must be specified")});
    EXPECT_EQ(countShown, QString::number(members));
    bool renamed = false;
    for (const auto& std : CSbvExtMgr::Get().GetStds())
        renamed = renamed || std->Desc == QLatin1String("Floor joists, doubled");
    EXPECT_TRUE(renamed);
}

// The two templates differ in use: a floor was drawn with "Floor joists", while nothing refers to
// "Spare". Deleting both in turn shows the refusal and the question in one session.
TEST_F(ProgramExtensionsTest, DeleteOnTheStandardListRefusesATemplateInUseAndAsksForOneNothingUses)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    QString usedId;
    ASSERT_TRUE(DrawJoistFloor(&usedId));
    std::unique_ptr<CSbvExtStd> spare = CSbvExtMgr::CreateFromKind(QStringLiteral("Fmla"));
    spare->Desc = QStringLiteral("Spare");
    spare->AddBuiltinVars();
    ASSERT_GE(CSbvExtMgr::Get().AddStd(*spare), 0);
    // Asks the manager and not the list widget, so the deletion is checked in the standards as
    // well as on screen.
    auto has = [](const QString& desc) {
        for (const auto& std : CSbvExtMgr::Get().GetStds())
            if (std->Desc == desc)
                return true;
        return false;
    };
    // The answer is queued before the windows open, because the question is asked while the steps
    // inside them are running.
    m_boxes->QueueAnswer(IDYES);
    bool done = false;
    QStringList left;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Extensions..."), [&] {
        WhenOver<CDlgExtStdList>([&](CDlgExtStdList* list) {
            auto* rows = list->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList));
            auto* del = list->findChild<QPushButton*>(QString::number(CDlgExtStdList::IdcDelete));
            ASSERT_TRUE(rows && del);
            // The order matters to the checks below: the refusal for the template in use has to be
            // the first message and the question about "Spare" the second.
            for (const QString& desc : {QStringLiteral("Floor joists"), QStringLiteral("Spare")}) {
                // Each description is searched for just before its own deletion, as the rows may
                // have been rebuilt by the one before.
                const QList<QListWidgetItem*> found = rows->findItems(desc, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << qPrintable(desc);
                rows->setCurrentItem(found[0]);
                QTest::mouseClick(del, Qt::LeftButton);
                QApplication::processEvents();
            }
            left = vrnotest::ListTexts(rows);
            EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ext-list-after-delete")));
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
            done = true;
        });
    });
    ASSERT_TRUE(WaitFor([&done] { return done; }));
    // The template in use is refused with the check's reason before any question.
    ASSERT_EQ(m_boxes->Texts().size(), 2) << qPrintable(m_boxes->Texts().join(u'|'));
    // The refusal's wording is left open. It is enough that the first text isn't the question, and
    // it is printed when the check fails.
    EXPECT_FALSE(m_boxes->Texts()[0].startsWith(QStringLiteral("Are you sure"))) << qPrintable(m_boxes->Texts()[0]);
    EXPECT_EQ(m_boxes->Texts()[1], QStringLiteral("Are you sure you want to delete \"Spare\""));
    EXPECT_EQ(left, QStringList{QStringLiteral("Floor joists")});
    EXPECT_TRUE(has(QStringLiteral("Floor joists")));
    EXPECT_FALSE(has(QStringLiteral("Spare")));
    EXPECT_NE(CSbvExtMgr::Get().FindStd(usedId), nullptr);
}

// Two drags are sent to the list, one holding a file and one holding a template as text. The first
// must be turned away, and the second must lead through the editor to a new template.
TEST_F(ProgramExtensionsTest, ATemplateDroppedAsTextOnTheStandardListOpensAsACopyAndIsAddedWhenSaved)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // The template exists only in this object and isn't added to the manager. Whatever appears in
    // the list later must therefore have been read from the dropped text.
    CSbvExtStdJoist sent;
    sent.Desc = QStringLiteral("Ceiling joists");
    sent.ID = QStringLiteral("sent-1");
    sent.AddBuiltinVars();
    // The text is the template's own written form, wrapped in an object called "StdExt", so the
    // drop reads the same format that the template writes.
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("StdExt"));
    sent.WriteHdr(out);
    out.EndObject();
    QMimeData text;
    text.setText(QString::fromUtf8(out.GetBuffer()));
    QMimeData file;
    // The file drag carries a text as well as a URL. Its refusal shows that having some text isn't
    // enough for the list to accept a drag.
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/joists.txt"))});
    file.setText(QStringLiteral("/tmp/joists.txt"));

    bool fileRefused = false;
    bool edited = false;
    QStringList listedAfter;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Extensions..."), [&] {
        WhenOver<CDlgExtStdList>([&](CDlgExtStdList* list) {
            const QPointF at(list->width() / 2.0, list->height() / 2.0);
            // Events are built by hand and sent directly, so the accepted state can be read as
            // soon as sendEvent returns.
            QDragEnterEvent enterFile(at.toPoint(), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &enterFile);
            fileRefused = !enterFile.isAccepted();
            // Registered before the drop, since the drop is what leads to the editor. Checking the
            // description here proves that the text was read before anything was saved.
            WhenOver<CDlgExtStdEditFmla>([&edited](CDlgExtStdEditFmla* editor) {
                auto* desc = editor->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc));
                edited = desc && desc->text() == QLatin1String("Ceiling joists");
                EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-dropped-copy")));
                QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            });
            // An enter event with the same data comes before the drop, as in a real drag, so the
            // list can decide there whether to take it.
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &enter);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list, &drop);
            EXPECT_TRUE(drop.isAccepted());
            // The editor may open after the drop event has been handled. The event loop is given
            // time to open and finish it before the list's rows are read.
            QTest::qWait(50);
            QApplication::processEvents();
            listedAfter = vrnotest::ListTexts(list->findChild<QListWidget*>(QString::number(CDlgExtStdList::IdcList)));
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&listedAfter] { return !listedAfter.isEmpty(); }));
    EXPECT_TRUE(fileRefused) << "a file dragged in is refused";
    EXPECT_TRUE(edited) << "the dropped template opens in the editor";
    EXPECT_EQ(listedAfter, QStringList{QStringLiteral("Ceiling joists")});
    const CSbvExtStd* added = nullptr;
    for (const auto& std : CSbvExtMgr::Get().GetStds())
        if (std->Desc == QLatin1String("Ceiling joists"))
            added = std.get();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Base, QStringLiteral("Joist"));
    // The sent ID could belong to a template elsewhere, so the program has to give the copy one of
    // its own.
    EXPECT_NE(added->ID, QStringLiteral("sent-1")) << "a copy gets its own ID";
}

// The floors are set up with Blocking at 1 and 0 and Hangers equal, so the dialog has one
// differing row and one common row to show. Afterwards a single edit and a single undo must each
// reach both floors.
TEST_F(ProgramExtensionsTest, XOnTwoSelectedJoistFloorsEditsTheirValuesTogetherShowingWhereTheyDiffer)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    CSbvDoxTko* first = DrawJoistFloor();
    ASSERT_TRUE(first);
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    // Both floors are remembered by ID, as the undo at the end may replace the objects that the
    // pointers refer to.
    const QString a = first->GetOwnID();
    // The first floor's Blocking stepped with Space: the two differ there only.
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&ed] { return Num(*ed.GetEditTko(), QStringLiteral("Blocking")) == 1.0; }));
    // The second floor starts at 950, clear of the first, which ends at 800. A click into one
    // can't fall on the other, and the new one starts with Blocking at its default of 0.
    CSbvDoxTko* second = DrawArea({SheetToWnd({950, 200}), SheetToWnd({1500, 200}), SheetToWnd({1500, 650}),
                                   SheetToWnd({950, 650})});
    ASSERT_TRUE(second);
    ASSERT_TRUE(WaitFor([second] { return Joist(second) != nullptr; }));
    const QString b = second->GetOwnID();
    // Ends work on the second floor, so that the selection below starts without a working
    // measurement.
    Key(Qt::Key_Escape);
    IdleUpdate();

    // Multi-Select, a click into each floor, X.
    Frame().OnIdleUpdate();
    QToolButton* multi = TkoButton(32830);
    ASSERT_NE(multi, nullptr);
    QTest::mouseClick(multi, Qt::LeftButton);
    // The points lie well inside the floors: 500 is between 200 and 800, 1200 between 950 and
    // 1500, and 420 between 200 and 650. The size check on the next line makes sure that both
    // clicks counted.
    ClickPoints(View(), {SheetToWnd({500, 420}), SheetToWnd({1200, 420})});
    ASSERT_EQ(Dwg()->GetSelection().size(), 2u);
    bool shown = false;
    vrnotest::WhenModalShows([&shown](QWidget* widget) {
        auto* host = dynamic_cast<CRGuiDlg*>(widget);
        auto* dlg = host ? dynamic_cast<CDlgExtItemVal*>(host->m_pMgr) : nullptr;
        ASSERT_TRUE(dlg) << widget->metaObject()->className();
        shown = true;
        const int blocking = dlg->FindRow(QStringLiteral("Blocking"));
        ASSERT_GE(blocking, 0);
        // The values 1 and 0 differ, so the cell shows the placeholder. Hangers is 0 on both
        // floors and keeps its number.
        EXPECT_EQ(dlg->GetRowText(blocking), QStringLiteral("<various>"));
        EXPECT_EQ(dlg->GetRowText(dlg->FindRow(QStringLiteral("Hangers"))), QStringLiteral("0"));
        // The window opens with room for every row, its wrapped note below the list.
        EXPECT_GE(dlg->GetList()->m_nVisRows, dlg->GetRowCount());
        EXPECT_FALSE(dlg->GetList()->m_bScrolling);
        EXPECT_TRUE(SaveScreenshot(widget->grab().toImage(), QStringLiteral("ext-multi-values")));
        // A click on the cell and the number typed: the cell opens its editor with the first key.
        const QPoint cell = ValueCell(*dlg, QStringLiteral("Blocking"));
        ASSERT_FALSE(cell.isNull());
        QTest::mouseClick(dlg->GetRoot(), Qt::LeftButton, {}, cell);
        QTest::keyClicks(dlg->GetRoot(), QStringLiteral("5"));
        // Tab finishes the cell's edit, so the row's text is the entered value by the time it is
        // read.
        QTest::keyClick(dlg->GetRoot(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(dlg->GetRowText(blocking), QStringLiteral("5"));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        // Used if OK didn't close the window. Cancelling lets the test reach the checks on the two
        // floors and fail there.
        if (widget->isVisible())
            QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    });
    Key(Qt::Key_X);
    ASSERT_TRUE(WaitFor([&shown] { return shown; }));
    // Looks the measurement up in the drawing by ID on each call, so the result follows an edit or
    // undo that replaces the object. An ID that isn't found gives -1.
    auto blockingOf = [this](const QString& id) {
        for (const auto& dox : Dwg()->GetDoxs())
            if (dox->GetOwnID() == id && dox->IsTko())
                return Num(static_cast<const CSbvDoxTko&>(*dox), QStringLiteral("Blocking"));
        return -1.0;
    };
    ASSERT_TRUE(WaitFor([&] { return blockingOf(a) == 5.0 && blockingOf(b) == 5.0; }))
        << blockingOf(a) << " " << blockingOf(b);
    // One undoable change for both.
    Key(Qt::Key_Backspace);
    // The floors return to their different values, 1 and 0. An undo that wrote one common value
    // back, or that reached one floor only, would fail here.
    ASSERT_TRUE(WaitFor([&] { return blockingOf(a) == 1.0 && blockingOf(b) == 0.0; }))
        << blockingOf(a) << " " << blockingOf(b);
}

// Four windows are stacked here: the trace list, the trace editor, the template editor and a popup
// menu. Their responders are prepared from the outside in, and each is registered before the click
// that opens its window.
TEST_F(ProgramExtensionsTest, NewBesideATracesExtensionMakesAFormulaTemplateTheTraceThenCarries)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // Tools > Edit Standard Traces..., Add New Trace from the list's menu; in the trace editor
    // "New" opens the template editor, a description and OK make the template, and the trace's
    // extension combo shows it chosen.
    QString chosenText;
    QString chosenId;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* tree = qobject_cast<CDlgTraceStdTree*>(w);
        ASSERT_NE(tree, nullptr) << w->metaObject()->className();
        // The menu pops up over a modal window, so a delayed call finds it as the active popup. It
        // is armed here, before the right click further down, and takes the menu's first row.
        QTimer::singleShot(100, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_FALSE(menu->actions().isEmpty());
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        WhenOver<CDlgTrace>([&](CDlgTrace* editor) {
            TypeOver(static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcDesc)), QStringLiteral("Slab"));
            // A line, so that the trace shows on the white sheet.
            auto* lines = editor->findChild<QComboBox*>(QString::number(CTraceStyleCtls::IdcLineStyle));
            ASSERT_NE(lines, nullptr);
            lines->setFocus();
            // One step down in the combo box picks the style after the current one. The key is
            // sent to the focused box so that the change is made the way a user makes it.
            QTest::keyClick(lines, Qt::Key_Down);
            auto* newButton = static_cast<QPushButton*>(editor->GetCtrl(CDlgTrace::IdcExtNew));
            ASSERT_TRUE(newButton->isVisible());
            ASSERT_TRUE(newButton->isEnabled());
            WhenOver<CDlgExtStdEditFmla>([](CDlgExtStdEditFmla* made) {
                // "New" in the trace editor offers no choice of kind, so the working copy must
                // already be a formula template.
                EXPECT_EQ(made->GetWorkingCopy().Base, QStringLiteral("Fmla"));
                TypeOver(made->findChild<QLineEdit*>(QString::number(CDlgExtStdEditFmla::IdcDesc)),
                         QStringLiteral("Slab quantities"));
                QTest::mouseClick(made->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            });
            QTest::mouseClick(newButton, Qt::LeftButton);
            // Read after the template editor has closed. The combo's text and the trace's ExtID
            // are both kept, since the display could be right while the trace isn't.
            chosenText = static_cast<QComboBox*>(editor->GetCtrl(CDlgTrace::IdcExt))->currentText();
            chosenId = editor->GetTrace().ExtID;
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ext-trace-new")));
            ClickDlgButton(editor);
        });
        auto* rows = tree->GetList();
        // The right click goes 10 pixels above the lower edge of the list, and the menu it opens
        // is answered by the delayed call above.
        ClickThroughWindow(rows->viewport(), QPoint(20, rows->viewport()->height() - 10), Qt::RightButton);
        // The list is left with Cancel, yet the new trace is found in the database below: it was
        // stored by the trace editor's own button.
        ShellTest::ClickDlgButton(tree, QDialogButtonBox::Cancel);
    });
    // A recorder of its own for this part. Any message box shown during the whole sequence is
    // printed by the check after the menu click.
    RMsgBoxRecorder boxes;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(chosenText, QStringLiteral("Slab quantities"));
    const CSbvExtStd* made = CSbvExtMgr::Get().FindStd(chosenId);
    ASSERT_TRUE(made) << qPrintable(chosenId);
    EXPECT_EQ(made->Desc, QStringLiteral("Slab quantities"));
    CRTrace stored;
    // The trace is loaded from the standards database, which shows that the link to the template
    // was stored and not just held by the editor.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Slab"), stored));
    EXPECT_EQ(stored.ExtID, chosenId);
}

// The tool is started twice. The first run turns the layout and is given up with Escape. The
// second deletes a member and is kept with OK, so its count starts from a layout that must be
// unchanged.
TEST_F(ProgramExtensionsTest, TheJoistToolTurnsInStepsWithShiftAndItsRightClickMenuDeletesASegment)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(DrawJoistFloor());
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    // Returns null when the tool doesn't start in time. The pointer belongs to one run of the
    // tool, so the second run fetches a new one.
    auto startTool = [&ed]() -> CSbvExtMvMgr* {
        ChooseFromMenu({500, 400}, QStringLiteral("Edit Extension"),
                       QStringLiteral("Move/Rotate Layout and Edit Joists..."));
        if (!WaitFor([&ed] { return Joist(ed.GetEditTko()) && Joist(ed.GetEditTko())->GetMoveTool(); }))
            return nullptr;
        return dynamic_cast<CSbvExtMvMgr*>(Joist(ed.GetEditTko())->GetMoveTool());
    };
    auto centre = [](const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };

    // The rotate button, then a drag with Shift held: the angle lands on a 7.5 degree step; the
    // same drag without Shift does not. Escape gives the turn up, with nothing to undo.
    CSbvExtMvMgr* tool = startTool();
    ASSERT_TRUE(tool);
    ClickThroughWindow(View(), centre(tool->GetView().Buttons[RExtMoveView::Rotate]));
    // The drag that follows would move the layout if the mode hadn't changed, so the mode is
    // checked first.
    ASSERT_TRUE(tool->IsRotateMode());
    // Drags 40 sheet pixels upwards with the given keys and returns the angle of the tool's copy.
    // The measurement's own angle isn't involved until OK.
    auto turn = [&](Qt::KeyboardModifiers keys) {
        QTest::mousePress(View(), Qt::LeftButton, keys, SheetToWnd({300, 400}));
        QTest::mouseMove(View(), SheetToWnd({300, 380}));
        QTest::mouseMove(View(), SheetToWnd({300, 360}));
        QTest::mouseRelease(View(), Qt::LeftButton, keys, SheetToWnd({300, 360}));
        IdleUpdate();
        return static_cast<const CSbvExtInstMvRt*>(tool->GetCopy())->GetAngle();
    };
    const double snapped = turn(Qt::ShiftModifier);
    EXPECT_GT(snapped, 0.0);
    // A snapped angle leaves no remainder: 15 divided by 7.5 gives 0, while 16.2 would leave 1.2.
    EXPECT_DOUBLE_EQ(std::fmod(snapped, 7.5), 0.0) << snapped;
    const double free = turn(Qt::NoModifier);
    EXPECT_GT(free, snapped);
    EXPECT_NE(std::fmod(free, 7.5), 0.0) << free;
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ext-joist-turned")));
    Key(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && !Joist(ed.GetEditTko())->GetMoveTool(); }));
    // The angle was never written to the measurement, so it is still exactly zero and can be
    // compared without a tolerance.
    EXPECT_EQ(Joist(ed.GetEditTko())->GetAngle(), 0.0);

    // A right click on a joist opens the joist menu on the tool's copy; Delete Segment takes one
    // member off the count, and OK puts it on the measurement.
    const int before = Joist(ed.GetEditTko())->TCnt;
    tool = startTool();
    ASSERT_TRUE(tool);
    const auto* copy = dynamic_cast<const CSbvExtInstJoist*>(tool->GetCopy());
    ASSERT_TRUE(copy);
    // The segment is copied, so its coordinates stay usable after the deletion has changed the
    // layout's lists.
    const CRJoistSeg seg = copy->Ofsts[copy->Ofsts.size() / 2].Segs[0];
    // A quarter along the member, away from the tool's bar in the middle.
    const QPoint onJoist = SheetToWnd({seg.x1 + (seg.x2 - seg.x1) / 4, seg.y1 + (seg.y2 - seg.y1) / 4});
    bool offered = false;
    vrnotest::WhenModalShows([&offered](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QStringLiteral("JoistEditMenu"));
        QStringList rows;
        for (QAction* action : menu->actions())
            rows << action->text();
        // Both rows are required, since "Delete Segment" shows that the click hit a member. The
        // rows are printed if one is missing.
        offered = rows.contains(QStringLiteral("Insert New Joist...")) && rows.contains(QStringLiteral("Delete Segment"));
        EXPECT_TRUE(offered) << qPrintable(rows.join(u'|'));
        EXPECT_TRUE(SaveScreenshot(menu->grab().toImage(), QStringLiteral("ext-joist-menu")));
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Delete Segment")) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    ClickThroughWindow(View(), onJoist, Qt::RightButton);
    ASSERT_TRUE(WaitFor([&offered] { return offered; }));
    // The copy is fetched again after the menu command instead of reading through the earlier
    // pointer, which was taken before the layout changed.
    copy = dynamic_cast<const CSbvExtInstJoist*>(tool->GetCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->TCnt, before - 1);
    // Cust is filled once the layout has been edited by hand, so the deletion is kept as a change
    // of its own beside the smaller count.
    EXPECT_FALSE(copy->Cust.isEmpty());
    EXPECT_EQ(Joist(ed.GetEditTko())->TCnt, before) << "the measurement keeps its own until OK";
    ClickThroughWindow(View(), centre(tool->GetView().Buttons[RExtMoveView::Ok]));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && !Joist(ed.GetEditTko())->GetMoveTool(); }));
    EXPECT_EQ(Joist(ed.GetEditTko())->TCnt, before - 1);
    // The variable that formulas and lists use must follow the layout's own count, here one less
    // than before.
    EXPECT_EQ(Num(*ed.GetEditTko(), QStringLiteral("Count_Total")), double(before - 1));
}

// The new joist goes through three windows: the right-click menu, the offset dialog and, on the
// way, a refused entry. As with the other tool commands, it is on the tool's copy first and on the
// measurement after OK.
TEST_F(ProgramExtensionsTest, InsertNewJoistAsksTheOffsetInTheChosenFormatAndPlacesTheJoistThere)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_TRUE(DrawJoistFloor());
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) != nullptr; }));
    const int before = Joist(ed.GetEditTko())->TCnt;
    ChooseFromMenu({500, 400}, QStringLiteral("Edit Extension"), QStringLiteral("Move/Rotate Layout and Edit Joists..."));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && Joist(ed.GetEditTko())->GetMoveTool(); }));
    auto* tool = dynamic_cast<CSbvExtMvMgr*>(Joist(ed.GetEditTko())->GetMoveTool());
    ASSERT_TRUE(tool);
    const auto* copy = dynamic_cast<const CSbvExtInstJoist*>(tool->GetCopy());
    // Three offsets are the least that make the middle index work with a neighbour before it: with
    // 3 of them mid is 1, and offsets 0 and 1 are used.
    ASSERT_TRUE(copy && copy->Ofsts.size() >= 3);
    // Halfway between two members, a quarter along them: no joist there yet.
    const size_t mid = copy->Ofsts.size() / 2;
    const CRJoistSeg a = copy->Ofsts[mid - 1].Segs[0];
    const CRJoistSeg b = copy->Ofsts[mid].Segs[0];
    // The ends of the two members are averaged, then a quarter of the resulting line is added.
    // Members from (200,300) to (800,300) and from (200,400) to (800,400) would give (350,350).
    const QPoint between((a.x1 + b.x1) / 2 + ((a.x2 + b.x2) / 2 - (a.x1 + b.x1) / 2) / 4,
                         (a.y1 + b.y1) / 2 + ((a.y2 + b.y2) / 2 - (a.y1 + b.y1) / 2) / 4);

    QString shownFeetInch;
    QString shownInches;
    bool asked = false;
    vrnotest::WhenModalShows([&](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        ASSERT_TRUE(menu);
        // The dialog's responder is registered while the menu is open, before Enter is sent,
        // because the chosen row opens the dialog.
        vrnotest::WhenModalShows([&](QWidget* shown) {
            asked = true;
            EXPECT_EQ(shown->windowTitle(), QStringLiteral("Enter Joist Offset"));
            auto* unit = shown->findChild<QComboBox*>(QStringLiteral("1231"));
            auto* text = shown->findChild<QLineEdit*>(QStringLiteral("1464"));
            ASSERT_TRUE(unit && text);
            // "Feet and Inches" at first: the clicked distance.
            EXPECT_EQ(unit->currentIndex(), 1);
            // The same distance is read in both formats and compared after the windows have
            // closed, so neither text has to be written into the test.
            shownFeetInch = text->text();
            // "Inches with Decimal" chosen with the keyboard rewrites the same distance.
            unit->setFocus();
            QTest::keyClick(unit, Qt::Key_Down);
            shownInches = text->text();
            EXPECT_TRUE(SaveScreenshot(shown->grab().toImage(), QStringLiteral("ext-joist-offset")));
            auto* buttons = shown->findChild<QDialogButtonBox*>();
            QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            ASSERT_TRUE(ok);
            // A text that is no number is refused and the window stays.
            const QString good = text->text();
            text->selectAll();
            QTest::keyClicks(text, QStringLiteral("abc"));
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(shown->isVisible());
            text->selectAll();
            // The text that was shown before the refusal is typed again, so the joist is placed at
            // the clicked distance in the newly chosen format.
            QTest::keyClicks(text, good);
            QTest::mouseClick(ok, Qt::LeftButton);
            // If the good text was refused as well, the dialog is rejected here, and the missing
            // joist then fails the wait below.
            if (shown->isVisible())
                static_cast<QDialog*>(shown)->reject();
        });
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Insert New Joist...")) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    ClickThroughWindow(View(), SheetToWnd(between), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&asked] { return asked; }));
    // Waits for the tool's copy to gain exactly one member. The measurement itself is checked at
    // the very end, after the tool's OK.
    ASSERT_TRUE(WaitFor([&] {
        const auto* now = dynamic_cast<const CSbvExtInstJoist*>(tool->GetCopy());
        return now && now->TCnt == before + 1;
    }));
    // The single message belongs to "abc". Its wording also shows that the entry was read in the
    // inch format chosen just before.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Invalid decimal inches")});
    EXPECT_TRUE(shownFeetInch.contains(u'\''));
    double inches = 0.0;
    QString error;
    ASSERT_TRUE(ParseJoistOffset(shownInches, CDlgExtJoist::InchDecimal, inches, error)) << qPrintable(shownInches);
    double feet = 0.0;
    ASSERT_TRUE(ParseJoistOffset(shownFeetInch, CDlgExtJoist::FeetInch, feet, error)) << qPrintable(shownFeetInch);
    // The tolerance is 1/192 of an inch, about 0.0052, because the two texts can each be rounded
    // to what their format is able to show.
    EXPECT_NEAR(inches, feet, 1.0 / 192.0) << "both formats show the same distance";
    // The format chosen is the next dialog's.
    int unit = -1;
    ASSERT_TRUE(GetAppPrefs()->ReadInt(RPref::JoistOfstUom, unit));
    EXPECT_EQ(unit, CDlgExtJoist::InchDecimal);
    const RECT ok = tool->GetView().Buttons[RExtMoveView::Ok];
    ClickThroughWindow(View(), QPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
    ASSERT_TRUE(WaitFor([&ed] { return Joist(ed.GetEditTko()) && !Joist(ed.GetEditTko())->GetMoveTool(); }));
    EXPECT_EQ(Joist(ed.GetEditTko())->TCnt, before + 1);
}

// Unlike the dialogs above, this window stays open while the test body goes on, so it is found by
// searching the visible windows. That also allows the blocking state to be checked before and
// after it closes.
TEST_F(ProgramExtensionsTest, EditRiserLengthsAtAPointOpensTheWindowOnThatPointWhichHoldsTheFrameBack)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::CreateFromKind(QStringLiteral("Riser"));
    made->Desc = QStringLiteral("Stairs");
    made->AddBuiltinVars();
    QString message;
    const int at = CSbvExtMgr::Get().AddStd(*made, &message);
    ASSERT_GE(at, 0) << qPrintable(message);
    CRTrace trace = SolidAreaTrace(QStringLiteral("Stair run"));
    // The first data type is set to a length, so the shape drawn below is a run along three points
    // and not a closed area.
    trace.DataTypes[0] = CRTrace::Length;
    trace.SetExtID(CSbvExtMgr::Get().GetStd(at)->ID);
    AddEditTrace(trace);
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    IdleUpdate();
    // The points are 300 sheet pixels apart on one level. The right click below goes exactly to
    // the middle one.
    CSbvDoxTko* tko = DrawArea({SheetToWnd({200, 300}), SheetToWnd({500, 300}), SheetToWnd({800, 300})});
    ASSERT_TRUE(tko);
    CSbvDoxEd& ed = Editor();
    // Gives null while there is no working measurement, no instance, or one of another kind, so it
    // can be polled directly.
    auto riser = [&ed] { return ed.GetEditTko() ? dynamic_cast<const CSbvExtInstRiser*>(ed.GetEditTko()->GetExtInst()) : nullptr; };
    ASSERT_TRUE(WaitFor([&] { return riser() != nullptr; }));

    // The menu at the second point: the window lists that point only, with "Show all points" to
    // offer the rest.
    vrnotest::WhenModalShows([](QWidget* widget) {
        auto* menu = qobject_cast<QMenu*>(widget);
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Edit Riser Lengths...")) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no riser row";
        menu->close();
    });
    ClickThroughWindow(View(), SheetToWnd({500, 300}), Qt::RightButton);
    CDlgExtInstRiser* window = nullptr;
    // Goes through the visible top-level windows and checks the manager of each dialog host. The
    // wait ends once that manager is the riser window's.
    ASSERT_TRUE(WaitFor([&window] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CRGuiDlg*>(w); d && d->isVisible())
                window = dynamic_cast<CDlgExtInstRiser*>(d->m_pMgr);
        return window != nullptr;
    }));
    // Points are labelled from 1, so the middle of the three shows as "2". A single row means that
    // the first and last points are left out.
    EXPECT_EQ(window->RowLabels(), QStringList{"2"});
    auto* all = window->GetDialog()->findChild<QCheckBox*>(QStringLiteral("1436"));
    ASSERT_TRUE(all);
    // The box can be used because there are other points to show, and it starts unticked because
    // the window was opened on one of them.
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(all->isChecked());
    // While it is open the frame's blocking commands wait.
    ASSERT_TRUE(CSbvViewNotify::GetHead());
    EXPECT_TRUE(CSbvViewNotify::GetHead()->GetDlgMask() & CSbvViewNotify::DlgRiser);
    // While the riser bit is set in the mask, the notifier says that a blocking dialog is open.
    // This is the state that makes the frame's commands wait.
    EXPECT_FALSE(CSbvViewNotify::GetHead()->NoBlockingDlg());

    // A length typed at the point goes to the measurement with OK.
    CRGui* cell = static_cast<CRGuiLRowInp*>(window->GetList()->GetChild(0))->GetValue();
    const RECT r = cell->GetRect();
    // The window is made active first, because the editor opened by the click is found as the
    // application's focus widget, and that belongs to the active window.
    window->GetDialog()->activateWindow();
    QTest::mouseClick(window->GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("0.5"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // The typed "0.5" comes back as "0.50", so the text is the row's own formatted value and not
    // the raw entry.
    EXPECT_EQ(window->RowTexts(), QStringList{"0.50"});
    EXPECT_TRUE(SaveScreenshot(window->GetDialog()->grab().toImage(), QStringLiteral("ext-riser-window")));
    QTest::mouseClick(window->GetDialog()->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    // Both parts have to hold: one riser length on the measurement, and the instance no longer
    // marked as having its window open.
    ASSERT_TRUE(WaitFor([&] { return riser() && riser()->RiserCount == 1 && !riser()->IsDlgOpen(); }));
    // With the window closed the bit is cleared again, which releases the commands that were
    // waiting.
    EXPECT_FALSE(CSbvViewNotify::GetHead()->GetDlgMask() & CSbvViewNotify::DlgRiser);
}

// The template is exported with the project, deleted from the standards, and must come back
// through the import. The new floor must then point to the template that was brought back.
TEST_F(ProgramExtensionsTest, AnExportedProjectBringsItsJoistTemplateBackWhenImported)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    QString stdId;
    ASSERT_TRUE(DrawJoistFloor(&stdId));
    ASSERT_TRUE(WaitFor([this] { return Joist(Editor().GetEditTko()) != nullptr; }));
    IdleUpdate();
    const QString projId = Mgr().GetCurProjId();
    // The Guid is what identifies the template across export and import. The ID may be a different
    // one afterwards, so it can't be used to find the template again.
    const QString guid = CSbvExtMgr::Get().FindStd(stdId)->Guid;
    QString error;
    const QString package = vrnotest::MakeTempFolder(QStringLiteral("ext-xfer")) + QStringLiteral("/Harbour.tpxzip");
    // A result of 1 means that the package was written. It has to be made before the deletion,
    // while the template can still be put into it.
    ASSERT_EQ(CreateExportZip(projId, nullptr, package, nullptr, error), 1) << qPrintable(error);

    // The standards lose the template; the package handed to the program makes a new project
    // whose floor carries the template again, read back from the package.
    QString message;
    ASSERT_TRUE(CSbvExtMgr::Get().DeleteStd(stdId, &message)) << qPrintable(message);
    // Makes sure that the template is really gone, so that finding it later can be put down to the
    // import.
    ASSERT_FALSE(CSbvExtMgr::Get().FindByGuid(guid));
    bool dialogShown = false;
    vrnotest::WhenModalShows([&dialogShown](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgProject*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        dialogShown = true;
        // The dialog is accepted with the values it shows, as the test isn't about the new
        // project's properties.
        dialog->accept();
    });
    // The fixture gave its project the first number by hand: the project numbers move past it.
    CSbvProj spare;
    // Takes a project number and leaves it unused, so that the import gets one that doesn't
    // collide with the fixture's project.
    ASSERT_EQ(CSbvProjDBMgr::Get()->SetNewProjId(spare), 1);
    m_boxes->Clear();
    // Another version of the project, in a new folder.
    m_boxes->QueueAnswer(IDYES);
    m_boxes->QueueAnswer(IDYES);
    // The path has to be set before the command is sent, because the command takes the file from
    // the frame.
    m_app->GetFrame()->SetOpenPath(package);
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    EXPECT_TRUE(dialogShown);
    // The old project stays current until the import has finished. The wait is therefore for a
    // different project ID, one that isn't empty, together with an open drawing.
    ASSERT_TRUE(WaitFor([&projId] { return !Mgr().GetCurProjId().isEmpty() && Mgr().GetCurProjId() != projId && Dwg(); }))
        << qPrintable(m_boxes->Texts().join('|'));
    const CSbvExtStd* back = CSbvExtMgr::Get().FindByGuid(guid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Desc, QStringLiteral("Floor joists"));
    EXPECT_EQ(back->Base, QStringLiteral("Joist"));
    // Returns the first joist layout found in the drawing. The cast on the final null gives both
    // returns the same type, which the lambda's deduced return type needs.
    auto floorJoists = [] {
        for (const auto& dox : Dwg()->GetDoxs())
            if (auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get()); Joist(tko))
                return Joist(tko);
        return static_cast<const CSbvExtInstJoist*>(nullptr);
    };
    ASSERT_TRUE(WaitFor([&floorJoists] { return floorJoists() != nullptr; }));
    // Compared with the ID of the template that came back and not with the ID from before the
    // export, so the imported floor must have been linked to the entry now in the standards.
    EXPECT_EQ(floorJoists()->ExtID, back->ID);
    EXPECT_GT(floorJoists()->TCnt, 4);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ext-imported")));
}
