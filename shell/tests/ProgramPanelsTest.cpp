// The control panels in the program: the drawing list and tree show the open project's
// drawings, the trace panel its standard traces, and the quantity list the measurement the
// main drawing window works on.
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "foundation/Scale.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "panels/bar/GuiCPnlDwgTree.h"
#include "drawing/print/BchPrtMgr.h"
#include "drawing/print/DlgBchPrtCnfg.h"
#include "drawing/print/DlgBchPrtSel.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/widgets/PrtBase.h"
#include "panels/bar/GuiCPnlView.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/TraceList.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

namespace {

// The fixture stores a project with two visible drawings and a hidden one, then runs the program
// with chosen panels on its first bar. Tests call Start, read the panels through the static
// helpers as plain text lists, and act on rows with mouse events or notifications. What they check
// afterwards is the open document, the command manager, the editor or the database, polled with
// WaitFor where the result may come later. Preferences that decide which project and panels appear
// have to be written before Start.
class ProgramPanelsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        // Added in the order B, A, C, so that finding "A Ground Floor" first in the list shows an
        // order by name and not by time of adding.
        m_second = AddDrawing(m_proj, QStringLiteral("B Second Floor"));
        m_first = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // The last argument makes this the hidden drawing: the panels count it in their "< 1
        // hidden drawings>" row and do not name it.
        AddDrawing(m_proj, QStringLiteral("C Old Site"), 1700, 1100, true);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // The first bar shows the drawing list and tree, the traces and the quantities.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1;2;7;5"));
    }
    // Kept apart from SetUp so that a test can still change preferences first, as the named views
    // test does with the panel numbers. It returns void because the ASSERT macros need that.
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        // Either visible drawing may be the one opened at the start, so tests must ask OpenId
        // which it is.
        ASSERT_TRUE(WaitFor([&] { return OpenId() == m_second || OpenId() == m_first; })) << OpenId().toStdString();
        // The condition is never true, so this is a plain pause of the full time; its result is
        // ignored.
        WaitFor([] { return false; }, 200);
        ASSERT_NE(GetBarCPnlSet(0), nullptr);
    }
    // Gives an empty string while there is no document or no drawing, which lets WaitFor poll it
    // during loading.
    QString OpenId() const
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc && doc->GetDwg() ? doc->GetDwg()->GetID() : QString();
    }
    // The kind must be among the panel numbers stored for bar 0, and the program must be started,
    // before a panel can be fetched.
    template <typename T>
    static T& Panel(int kind)
    {
        T* panel = GetBarCPnlSet(0)->GetPanelAs<T>(kind);
        EXPECT_NE(panel, nullptr) << kind;
        return *panel;
    }
    static QStringList ListTexts()
    {
        const auto& panel = Panel<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst);
        QStringList texts;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i)
            texts << panel.GetRow(i)->m_strText;
        return texts;
    }
    static QStringList TreeTexts()
    {
        const auto& panel = Panel<CRGuiCPnlDwgTree>(RCPnlKind::DwgTree);
        QStringList texts;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            const CRGuiLRowDwgTree* row = panel.GetRow(i);
            // One dot stands for each level: a folder at level 0 gives " Project Folder", whose
            // space is part of its text, and a drawing at level 1 gives ".A Ground Floor".
            texts << QString(row->m_nLevel, u'.') + row->GetRowText();
        }
        return texts;
    }
    static int ListRowOf(const QString& text)
    {
        const auto& panel = Panel<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst);
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            if (panel.GetRow(i)->m_strText == text)
                return i;
        }
        return -1;
    }
    // Clicks 10 pixels in from the right edge at half height: a row from y 20 to 40 is hit at y
    // 30.
    static void DoubleClickRow(CRGuiRoot* root, const RECT& r)
    {
        QTest::mouseDClick(root, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    }
    static CRGuiLRowTrace* TraceRow(const QString& desc)
    {
        CRGuiListTrace* list = Panel<CRGuiCPnlTrace>(RCPnlKind::Trace).GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<CRGuiLRowTrace*>(list->GetChild(i));
            if (row->GetRowText() == desc)
                return row;
        }
        return nullptr;
    }
    static QStringList QtyLabels()
    {
        CRGuiListQty* list = Panel<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst).GetList();
        QStringList labels;
        for (int i = 0; i < list->GetCount(); ++i)
            labels << static_cast<const CRGuiLRowQty*>(list->GetChild(i))->m_strLabel;
        return labels;
    }

    // Named after the expected order in the list, not the order of adding: m_first is "A Ground
    // Floor", although it was added second.
    QString m_proj, m_first, m_second;
};

}  // namespace

TEST_F(ProgramPanelsTest, TheDrawingListShowsTheProjectsDrawingsAndOpensOne)
{
    Start();
    const QString open = OpenId();
    QStringList texts = ListTexts();
    // The open drawing lists its page below its row.
    ASSERT_GE(texts.size(), 3) << qPrintable(texts.join(u'|'));
    // Only these two rows have a fixed place. "B Second Floor" is at index 2 when it is open
    // itself, but at 3 when the page of the open "A Ground Floor" lies between them.
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"< 1 hidden drawings>", "A Ground Floor"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("B Second Floor")));
    EXPECT_FALSE(texts.contains(QStringLiteral("C Old Site")));

    // Picks the drawing that is not open, so the double click has to change something whichever
    // one the program started with.
    const QString other = open == m_first ? QStringLiteral("B Second Floor") : QStringLiteral("A Ground Floor");
    const QString otherId = open == m_first ? m_second : m_first;
    const int row = ListRowOf(other);
    ASSERT_GE(row, 0);
    auto& panel = Panel<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst);
    DoubleClickRow(panel.GetRoot(), panel.GetRow(row)->GetRect());
    EXPECT_TRUE(WaitFor([&] { return OpenId() == otherId; })) << OpenId().toStdString();
    // The command manager keeps its own record of the current drawing, which must follow the
    // document.
    ASSERT_NE(CSbvCmdMgr::Get()->GetCurDwgRec(), nullptr);
    EXPECT_EQ(CSbvCmdMgr::Get()->GetCurDwgRec()->DocID, otherId);
}

TEST_F(ProgramPanelsTest, TheDrawingTreeFilesTheDrawingsUnderTheProjectFolder)
{
    Start();
    const QStringList texts = TreeTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.front(), QStringLiteral("< 1 hidden drawings>"));
    // The drawings lie in the project's folder: one folder, opened to the open drawing.
    EXPECT_TRUE(texts.contains(QStringLiteral(" Project Folder"))) << qPrintable(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(QStringLiteral(".A Ground Floor"))) << qPrintable(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(QStringLiteral(".B Second Floor"))) << qPrintable(texts.join(u'|'));
    // Searches the joined text, so the hidden drawing would be found at any level of the tree.
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Old Site")));
}

TEST_F(ProgramPanelsTest, AFolderOfTheDrawingTreeQueuesItsDrawingsForBatchPrinting)
{
    Start();
    // Gives the program a printer that writes to a PDF file in the test's data folder, so the
    // queued jobs need no real one.
    SetAppPrinter(*prttest::PdfPrinter(m_dataFolder + QStringLiteral("/batch.pdf"), 11, 8.5));
    auto& panel = Panel<CRGuiCPnlDwgTree>(RCPnlKind::DwgTree);
    const CRGuiLRowDwgTree* folder = nullptr;
    for (int i = 0; i < panel.GetList()->GetCount(); ++i)
        folder = panel.GetRow(i)->GetRowText() == QStringLiteral(" Project Folder") ? panel.GetRow(i) : folder;
    ASSERT_NE(folder, nullptr) << qPrintable(TreeTexts().join(u'|'));

    // The folder's menu, then the selection offering the folder's drawings, all chosen; the
    // first job asks for the default configuration.
    QStringList offered;
    // The answers to the menu and both dialogs are registered before the right click below that
    // sets them off.
    vrnotest::WhenMenuShows(101);
    WhenOver<CDlgBchPrtSel>([&](CDlgBchPrtSel* dlg) {
        for (int i = 0; i < dlg->GetRowCount(); ++i) {
            if (dlg->GetRow(i)->IsDwgRow())
                offered << dlg->GetRow(i)->GetDwgTag()->Desc;
        }
        WaitFor([] { return false; }, 200);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("tree-folder-batch")));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1105")), Qt::LeftButton);
        // Registered before OK is clicked, because accepting the selection is what brings up the
        // configuration.
        WhenOver<CDlgBchPrtCnfg>([](CDlgBchPrtCnfg* cnfg) { QTest::keyClick(cnfg, Qt::Key_Return); });
        ClickDlgButton(dlg, QDialogButtonBox::Ok);
    });
    const RECT r = folder->GetRect();
    ClickThroughWindow(panel.GetRoot(), QPoint(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2), Qt::RightButton);
    // The manager may still be null, so the condition tests it before its queue. Two jobs are the
    // two visible drawings; the hidden one must not be queued.
    ASSERT_TRUE(WaitFor([] {
        const CSbvBchPrtMgr* mgr = CSbvViewNotify::GetHead()->GetBchPrtMgr(false);
        return mgr && mgr->GetQueue().size() == 2;
    })) << qPrintable(offered.join(u'|')) << qPrintable(m_boxes->Texts().join(u'|'));
    // Sorted so that the check does not depend on the order of rows in the dialog.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("A Ground Floor"), QStringLiteral("B Second Floor")}));
}

TEST_F(ProgramPanelsTest, TheTracePanelListsTheStandardTracesAndAPickStartsAMeasurement)
{
    Start();
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Slab on grade");
    trace.DataTypes[0] = CRTrace::Area;
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    // The trace was added straight to the standards database, so the panel has to be told before
    // its row can be looked up.
    NotifyTracesChanged();
    CRGuiLRowTrace* row = TraceRow(trace.Desc);
    ASSERT_NE(row, nullptr);

    // The drawing has a scale, so the measurement starts without asking for one.
    CRScale scale;
    scale.Unset = 0;
    GetSorbelDoc()->GetDwg()->SetPageScale(scale, 0);
    DoubleClickRow(row->m_pRoot, row->GetRect());
    QString last;
    // Read without waiting: the pick must have stored the trace's description by the time the
    // double click returns.
    GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
    EXPECT_EQ(last, trace.Desc);
    // The drawing window's editor starts a measurement in that trace, and the quantity list
    // describes it.
    CRWndDwg* wnd = GetMainDwgWnd();
    ASSERT_NE(wnd, nullptr);
    // The window hands out its editor by a general type; the cast gives null if another kind of
    // editor is active.
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([&] { return editor->GetEditTko() != nullptr; }));
    EXPECT_EQ(editor->GetEditTko()->GetTrace()->Desc, trace.Desc);
    // Compares pointers: the command manager must hold the very measurement being edited, not an
    // equal one.
    EXPECT_TRUE(WaitFor([&] { return CSbvCmdMgr::Get()->GetCurTko() == editor->GetEditTko(); }));
    EXPECT_TRUE(WaitFor([&] { return !QtyLabels().isEmpty(); })) << "the quantity list shows the new measurement";
}

namespace {

// Answers the description dialog with the text.
void AnswerDescription(const QString& text)
{
    // The text is captured by value because the handler runs after this function has returned.
    vrnotest::WhenModalShows([text](QWidget* w) {
        if (auto* line = w->findChild<QLineEdit*>(QStringLiteral("1080")))
            line->setText(text);
        if (auto* dlg = qobject_cast<QDialog*>(w))
            dlg->accept();
    });
}

QStringList ViewRows(const CRGuiCPnlView& panel)
{
    QStringList rows;
    for (int i = 0; i < panel.GetList()->GetCount(); ++i)
        rows << panel.GetRow(i)->GetView().GetDesc();
    return rows;
}

// The stored named views of the project as "description=view".
QStringList StoredViews(const QString& projId)
{
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    CSbvProjDBMgr::Get()->ListProjDoxes(projId, doxs, QStringLiteral("View"), false);
    QStringList out;
    // The cast relies on the "View" filter above returning nothing but named views.
    for (const auto& dox : doxs)
        out << dox->GetDesc() + u'=' + static_cast<const CSbvDoxView&>(*dox).View;
    out.sort();
    return out;
}

}  // namespace

TEST_F(ProgramPanelsTest, NamedViewsAreAddedSortedShownInTheMainWindowAndDeleted)
{
    // Replaces the panels chosen in SetUp, so it must come before Start; the view panel is needed
    // here.
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("14;5"));
    Start();
    auto& panel = Panel<CRGuiCPnlView>(RCPnlKind::View);
    EXPECT_TRUE(ViewRows(panel).isEmpty());
    CSorbelVw& view = GetSorbelDoc()->GetView();

    view.SetViewText(QStringLiteral("2000;100;200"));
    // Read back from the window, since the text it reports may differ from the one set; later
    // checks compare with this value.
    const QString kitchen = view.GetViewText(true);
    AnswerDescription(QStringLiteral("Kitchen"));
    panel.PostButton(CRGuiCPnlView::BtnAddView);
    // The button is posted, so its work may come later. The view must be stored before the window
    // moves on, or "Kitchen" could receive the view meant for "Hall".
    ASSERT_TRUE(WaitFor([&] { return ViewRows(panel).size() == 1; }));
    view.SetViewText(QStringLiteral("1000;0;0"));
    AnswerDescription(QStringLiteral("Hall"));
    panel.PostButton(CRGuiCPnlView::BtnAddView);
    ASSERT_TRUE(WaitFor([&] { return ViewRows(panel).size() == 2; }));
    // "Hall" was added last but comes first, which shows the sorting and makes "Kitchen" row 1 for
    // the steps below.
    EXPECT_EQ(ViewRows(panel), (QStringList{"Hall", "Kitchen"}));
    EXPECT_EQ(StoredViews(m_proj), (QStringList{"Hall=1000;0;0", "Kitchen=" + kitchen}));

    // A double click goes back to the view.
    DoubleClickRow(panel.GetRoot(), panel.GetRow(1)->GetRect());
    // The window still stands at Hall's view before the double click, so reaching Kitchen's proves
    // that it moved.
    EXPECT_TRUE(WaitFor([&] { return view.GetViewText(true) == kitchen; })) << view.GetViewText(true).toStdString();

    // The row's menu deletes it, from the list and from the project.
    QStringList entries;
    vrnotest::WhenModalShows([&](QWidget* w) {
        for (QAction* action : w->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        // Finds the entry by its text, makes it the active one and lets Return trigger it, so its
        // position in the menu does not matter.
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Delete named view"))
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    POINT at{10, 10};
    // Sends the notification straight to the row, with the address of the point as its argument.
    // The entries are checked right after, so the menu must have been shown and answered within
    // this call.
    panel.GetRow(1)->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    EXPECT_EQ(entries, (QStringList{"Show view in main window", "Show view in NEW extra drawing window",
                                    "Delete named view"}));
    EXPECT_TRUE(WaitFor([&] { return ViewRows(panel) == QStringList{"Hall"}; })) << qPrintable(ViewRows(panel).join(u'|'));
    EXPECT_EQ(StoredViews(m_proj), QStringList{"Hall=1000;0;0"});
    // Reloading the panel shows that the deleted view does not come back.
    panel.Reload(0);
    EXPECT_EQ(ViewRows(panel), QStringList{"Hall"});
}
