// Standard traces in the program: Tools > Edit Standard Traces... opens the flat trace list when
// the folder tree is switched off, a trace added there shows in the trace panel and measures; a
// folder renamed in the tree moves its traces; a text dropped on a trace of the panel opens the
// easy trace editor and becomes a standard trace.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiDlgMgr.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/dialogs/DlgTrGrid.h"
#include "panels/dialogs/TrGridRecMgr.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/GridClicks.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Drives the shown main window with clicks, keys and direct drop calls, then checks the outcome
// both in the standards database and in the rows of the trace panel. SetUp only stores a project,
// a drawing and preferences; each test calls Start itself, after writing any further preferences
// it needs. A handler for a modal dialog is registered before the click that opens it, because
// that click returns only once the dialog has closed. What a handler finds leaves it through
// locals captured by reference, which the test body checks afterwards.
class ProgramTracesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // Start opens no project itself and only waits for a drawing, so the project to open has
        // to be on record here first.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7"));
    }
    // Leaves the program with its window exposed, a drawing open and control panel set 0 present,
    // which Panel() and the tests rely on. The drawing is waited for because it may arrive after
    // the window does.
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
        ASSERT_NE(GetBarCPnlSet(0), nullptr);
    }
    // Looks the panel up again on each call, so no pointer is kept between steps. EXPECT is used
    // because an ASSERT macro cannot return from a function that has a result.
    static CRGuiCPnlTrace& Panel()
    {
        auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Lists the descriptions in row order, so comparing the result checks the order as well as the
    // content. Rows that carry no trace are left out.
    static QStringList PanelTraces()
    {
        QStringList descs;
        CRGuiListTrace* list = Panel().GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            if (const CRTrace* trace = static_cast<CRGuiLRowTrace*>(list->GetChild(i))->GetTrace())
                descs << trace->Desc;
        }
        return descs;
    }
    static QPoint Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static QString ShotPath(const QString& name) { return QStringLiteral("/tmp/vrno-traces-%1.png").arg(name); }

    QString m_proj, m_dwg;
};

}  // namespace

TEST_F(ProgramTracesTest, ANewInstallationHasStandardTracesInTheTracePanel)
{
    Start();
    // Waits for the rows first, then compares exactly: a fifth trace or another order passes this
    // line but fails the next.
    EXPECT_TRUE(WaitFor([] { return PanelTraces().size() >= 4; }));
    EXPECT_EQ(PanelTraces(), QStringList({"Area", "Count", "Length", "Perimeter"}));
}

TEST_F(ProgramTracesTest, ATraceMadeThroughTheToolsMenuIsMeasuredWithFromTheTracePanel)
{
    // Selects the flat list dialog; the tests that leave this preference alone get the tree dialog
    // from the same menu item.
    GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
    Start();
    CMainFrame* frame = m_app->GetFrame();
    QStringList listed;
    bool editorSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceStdList*>(w);
        ASSERT_NE(dlg, nullptr) << "the trace list opens";
        // Read before Add is clicked, so the later comparison expects the four initial traces and
        // not the new one.
        for (int i = 0; i < dlg->GetList()->count(); ++i)
            listed << dlg->GetList()->item(i)->text();
        EXPECT_TRUE(dlg->grab().save(ShotPath(QStringLiteral("list"))));
        // No trace selected: Add starts from the defaults.
        dlg->GetList()->clearSelection();
        // Registered inside the outer handler because the editor opens on top of the list, during
        // the Add click below.
        vrnotest::WhenModalShows([&](QWidget* e) {
            auto* editor = qobject_cast<CDlgTrace*>(e);
            ASSERT_NE(editor, nullptr) << "Add opens the trace editor";
            // Assertions in a handler that never runs cannot fail, so the test checks this flag
            // after the menu click.
            editorSeen = true;
            auto* desc = static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcDesc));
            desc->setFocus();
            QTest::keyClicks(desc, QStringLiteral("Slab edge"));
            // The defaults draw nothing: the user gives the trace a line.
            auto* lines = editor->findChild<QComboBox*>(QString::number(CTraceStyleCtls::IdcLineStyle));
            ASSERT_NE(lines, nullptr);
            lines->setFocus();
            QTest::keyClick(lines, Qt::Key_Down);
            EXPECT_TRUE(editor->grab().save(ShotPath(QStringLiteral("editor"))));
            QTest::mouseClick(editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        // Returns only after the inner handler has pressed OK in the editor, so the list can be
        // searched for the new row at once.
        QTest::mouseClick(dlg->GetButton(CDlgTraceStdList::IdcAdd), Qt::LeftButton);
        EXPECT_NE(dlg->GetList()->FindDesc(QStringLiteral("Slab edge")), -1);
        // Leaving the list by reject does not take the new trace back: it is loaded from the
        // database further down.
        dlg->reject();
    });
    RMsgBoxRecorder boxes;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(listed, QStringList({"Area", "Count", "Length", "Perimeter"}));
    ASSERT_TRUE(editorSeen);
    CRTrace made;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Slab edge"), made));
    // Read from the stored copy, so this shows that the line style picked in the editor was saved
    // along with the description.
    EXPECT_TRUE(made.IsVisible());

    // The panels were told: the new trace is a row of the trace panel, and a double click on
    // it starts a measurement in it.
    ASSERT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Slab edge")); })) << qPrintable(PanelTraces().join('|'));
    CRScale scale;
    scale.Unset = 0;
    // The drawing is given a scale whose Unset flag is cleared before the double click starts a
    // measurement.
    GetSorbelDoc()->GetDwg()->SetPageScale(scale, 0);
    CRGuiLRowTrace* row = Panel().GetList()->FindTraceRow(QStringLiteral("Slab edge"));
    ASSERT_NE(row, nullptr);
    const RECT r = row->GetRect();
    // Rows are not widgets: the click goes to their root widget at a point taken from the row's
    // rectangle. It lies 10 pixels in from the right edge at middle height, so a row from 0,40 to
    // 200,60 is clicked at 190,50.
    QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([&] { return editor->GetEditTko() != nullptr; }));
    EXPECT_EQ(editor->GetEditTko()->GetTrace()->Desc, QStringLiteral("Slab edge"));
}

TEST_F(ProgramTracesTest, AFolderRenamedInTheTraceTreeMovesItsTracesAndThePanelShowsThemThere)
{
    Start();
    CRTrace length;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Length"), length));
    // Storing the trace under a folder name is all it takes for the tree to show that folder. It
    // is done before the dialog opens, so the dialog finds it there.
    length.Folder = QStringLiteral("Walls");
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().UpdateStdTrace(length, nullptr, message)) << qPrintable(message);
    CMainFrame* frame = m_app->GetFrame();
    bool treeSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceStdTree*>(w);
        ASSERT_NE(dlg, nullptr) << "the trace tree opens" << w->metaObject()->className();
        treeSeen = true;
        QTreeWidget* tree = dlg->GetTree();
        // The folders hang below the first top-level item. Walls is expected as the first child,
        // and the text check below confirms it before anything is renamed.
        QTreeWidgetItem* walls = tree->topLevelItem(0)->child(0);
        ASSERT_NE(walls, nullptr);
        ASSERT_EQ(walls->text(0), QStringLiteral("Walls"));
        ClickThroughWindow(tree->viewport(), tree->visualItemRect(walls).center());
        EXPECT_EQ(dlg->GetList()->count(), 1) << "Length is in Walls";
        PressKey(tree, Qt::Key_F2);
        // The name editor is a child of the tree while a name is being edited, so finding none
        // means F2 did not start the edit.
        auto* edit = tree->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << "F2 edits the folder's name";
        // With the old name selected, typing replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Partitions"));
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return walls->text(0) == QLatin1String("Partitions"); }));
        EXPECT_TRUE(dlg->grab().save(ShotPath(QStringLiteral("tree"))));
        // The dialog is cancelled on purpose: the rename must already be stored, as the database
        // check after the menu click expects.
        ClickDlgButton(dlg, QDialogButtonBox::Cancel);
    });
    RMsgBoxRecorder boxes;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    ASSERT_TRUE(treeSeen);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // Loads over the local copy, which still says Walls, so the folder compared next comes from
    // the database.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Length"), length));
    EXPECT_EQ(length.Folder, QStringLiteral("Partitions"));
    // The panel read the traces again: Length sits in the renamed folder.
    EXPECT_TRUE(WaitFor([] {
        // Gives false both while Length is missing and while it still has its old folder, so the
        // wait goes on through a reload of the list.
        for (const auto& t : Panel().GetList()->Traces()) {
            if (t->Desc == QLatin1String("Length"))
                return t->Folder == QLatin1String("Partitions");
        }
        return false;
    }));
}

TEST_F(ProgramTracesTest, TheGridEditOfTheTraceTreeWritesAnAcceptedCellAtOnce)
{
    // The user's earlier layout of the grid: description and point text.
    GetAppPrefs()->WriteStr(QStringLiteral("DlgTrGrid/Gui/Root/Grid/ColDsp"), QStringLiteral("40;0;200;15;160"));
    Start();
    CMainFrame* frame = m_app->GetFrame();
    QString stored, title;
    bool gridSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* tree = qobject_cast<CDlgTraceStdTree*>(w);
        ASSERT_NE(tree, nullptr) << w->metaObject()->className();
        auto* gridEdit = tree->findChild<QPushButton*>(QString::number(CDlgTraceStdTree::IdcGridEdit));
        ASSERT_NE(gridEdit, nullptr);
        ASSERT_TRUE(gridEdit->isEnabled());
        // The grid's dialog once it is over the tree.
        auto* poll = new QTimer;
        // Runs inside the modal loop of the click at the end of the handler. The locals captured
        // by reference stay alive because that click returns only after the grid has closed.
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* dlg = dynamic_cast<CRGuiDlg*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            // Stopped before anything else, since the key presses and processEvents below run
            // events and another tick would enter this code again. The timer is deleted later
            // because its own signal is still being delivered.
            poll->stop();
            poll->deleteLater();
            gridSeen = true;
            title = dlg->windowTitle();
            dlg->resize(700, 300);
            auto* mgr = static_cast<CRGuiDlgMgrTrGrid*>(dlg->m_pMgr);
            CRGuiGRecMgrTrGrid* rows = mgr->GetRecMgr();
            int length = -1;
            for (int r = 0; r < rows->GetRecordCount(); ++r) {
                if (rows->At(r)->Desc == QLatin1String("Length"))
                    length = r;
            }
            ASSERT_GE(length, 0);
            // Column 1 is the point text because of the layout stored at the start of the test.
            // The row counts from the first one in view: record 2 is row 2 when the top index is
            // 0, and row 1 when it is 1.
            ClickGridCell(*mgr->GetGrid(), 1, length - mgr->GetGrid()->GetTopIndex());
            // The L opens the cell's editor and is its first character; the N typed next makes the
            // LN expected at the end.
            QWidget* edit = OpenFocusedCell(dlg, 'L');
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QStringLiteral("N"));
            QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
            // Stored while the grid is still open.
            CRTrace trace;
            EXPECT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Length"), trace));
            stored = trace.PtText;
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("trace-grid")));
            // The window's close box.
            dlg->close();
        });
        // Started before the click, which does not return while the grid is open.
        poll->start(10);
        QTest::mouseClick(gridEdit, Qt::LeftButton);
        ClickDlgButton(tree, QDialogButtonBox::Cancel);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    EXPECT_TRUE(gridSeen);
    EXPECT_EQ(title, QLatin1String("Standard Trace Grid Edit"));
    EXPECT_EQ(stored, QLatin1String("LN"));
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
}

TEST_F(ProgramTracesTest, ATextDroppedOnATraceOfThePanelOpensTheEasyEditorAndMakesAStandardTrace)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Area")); }));
    CRGuiLRowTrace* area = Panel().GetList()->FindTraceRow(QStringLiteral("Area"));
    ASSERT_NE(area, nullptr);
    // The target belongs to the root widget and not to the row, so the coordinates alone decide
    // which trace is dropped on.
    CRGuiDropTarget* target = area->m_pRoot->GetDropTarget();
    ASSERT_NE(target, nullptr) << "the panel takes drops";
    bool easySeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceEasy*>(w);
        ASSERT_NE(dlg, nullptr) << "the easy trace editor opens";
        easySeen = true;
        // The dropped text ends in a space and a line break; the description is expected without
        // them.
        EXPECT_EQ(static_cast<QLineEdit*>(dlg->GetCtrl(CDlgTraceEasy::IdcDesc))->text(), QStringLiteral("Parking deck"));
        EXPECT_TRUE(dlg->grab().save(ShotPath(QStringLiteral("easy"))));
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QMimeData data;
    data.setText(QStringLiteral("Parking deck \n"));
    const QPoint at = Centre(area->GetRect());
    // Calls the target in the order of a drag, first over the row and then the drop, and both must
    // answer with a copy.
    ASSERT_EQ(target->OnDragOver(&data, 0, at.x(), at.y(), false), DROPEFFECT_COPY);
    ASSERT_EQ(target->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, at.x(), at.y()), DROPEFFECT_COPY);
    // The editor may open after OnDrop has returned, so its flag is waited for.
    ASSERT_TRUE(WaitFor([&] { return easySeen; }));
    CRTrace stored;
    // The flag is set before OK is clicked, so seeing it does not mean the trace is stored yet;
    // the database is polled as well.
    ASSERT_TRUE(WaitFor([&] { return CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Parking deck"), stored); }));
    EXPECT_EQ(stored.DataTypes[0], int(CRTrace::Area)) << "a copy of the trace it was dropped on";
    QString last;
    GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
    EXPECT_EQ(last, QStringLiteral("Parking deck"));
    EXPECT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Parking deck")); }));
}
