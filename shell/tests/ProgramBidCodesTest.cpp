// Standard bid codes in the program: Tools > Edit Standard Bid Codes... keeps the list, and the
// trace editor's "..." looks a code up in it for a new trace made in the trace tree, which also
// gets a new layer; the layer list and the trace panel show both at once, and it measures.
#include "editing/editor/DwgDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlLayLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBdCdList.h"
#include "standards/dialogs/DlgBdCdLkup.h"
#include "standards/dialogs/DlgBdCdProp.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Drives the running program through modal dialogs to check that a standard bid code, a layer and
// a trace made by hand reach the standards database, the side panels and a measurement. Each
// dialog blocks the call that opens it, so the handler that answers it is armed first, and
// handlers nest as deep as the dialogs do. The single test is one chain: the code added first is
// what the lookup later finds, and the trace saved with it is what the panel row measures with.
// Set-up starts the program on a project with one drawing.
class ProgramBidCodesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // Both preferences are written before the program starts, so that start-up finds them. The
        // wait further down relies on this: it expects an open drawing although nothing has been
        // clicked.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7;4"));
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
        // A fatal failure here keeps the test body from running, which is why the helpers below
        // can use this panel set without checking it.
        ASSERT_NE(GetBarCPnlSet(0), nullptr);
    }
    static CRGuiCPnlTrace* Panel() { return GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace); }
    // Reads the rows afresh on each call, so it can be polled while the list refreshes. Rows are
    // taken by index until GetRow gives null; without a layer panel the result is an empty list.
    static QStringList PanelLayers()
    {
        QStringList descs;
        auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlLayLst>(RCPnlKind::LayLst);
        for (int i = 0; panel && panel->GetRow(i); ++i)
            descs << panel->GetRow(i)->GetLayer().Desc;
        return descs;
    }

    QString m_proj;
};

}  // namespace

TEST_F(ProgramBidCodesTest, ACodeAddedToTheListIsPickedInTheTraceEditorsLookupAndMeasuredWith)
{
    CMainFrame* frame = m_app->GetFrame();
    // Tools > Edit Standard Bid Codes...: Add... makes a code.
    bool listSeen = false;
    // Armed before the menu click, which returns only once the dialog has closed. An ASSERT inside
    // the handler leaves just the handler, so listSeen tells the test body that the right dialog
    // really came up.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgBdCdList*>(w);
        ASSERT_NE(list, nullptr) << w->metaObject()->className();
        listSeen = true;
        // The properties dialog opens on top of the list and holds up the Add click, so its answer
        // has to be waiting beforehand. By the time the click returns the code is in, and the list
        // counts 1 row.
        WhenOver<CDlgBdCdProp>([](CDlgBdCdProp* p) {
            TypeOver(static_cast<QLineEdit*>(p->GetCtrl(CDlgBdCdProp::IdcCode)), QStringLiteral("03-300"));
            TypeOver(static_cast<QLineEdit*>(p->GetCtrl(CDlgBdCdProp::IdcDesc)), QStringLiteral("Concrete"));
            EXPECT_TRUE(SaveScreenshot(p->grab().toImage(), QStringLiteral("bid-code-props")));
            ClickDlgButton(p);
        });
        QTest::mouseClick(list->GetButton(CDlgBdCdList::IdcAdd), Qt::LeftButton);
        EXPECT_EQ(list->GetList()->count(), 1);
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("bid-code-list")));
        // The list is left by rejecting it, yet the code must still be found in the database
        // below: adding stores it, not the way the list is closed.
        list->reject();
    });
    // Lives to the end of the test, so the later check for no message boxes covers both menu
    // commands.
    RMsgBoxRecorder boxes;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Bid Codes..."));
    ASSERT_TRUE(listSeen);
    QString desc;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().GetBidCodeDesc(QStringLiteral("03-300"), desc));
    EXPECT_EQ(desc, QStringLiteral("Concrete"));

    // Tools > Edit Standard Traces...: the tree; Add New Trace from the list's menu, with a new
    // layer and the bid code from the lookup.
    bool lookupSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* tree = qobject_cast<CDlgTraceStdTree*>(w);
        ASSERT_NE(tree, nullptr) << w->metaObject()->className();
        EXPECT_EQ(tree->windowTitle(), QStringLiteral("Standard Trace Maintenance"));
        tree->GetList()->clearSelection();
        EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("trace-tree")));
        // The menu holds up the right click that opens it, so it is answered from a timer set
        // beforehand. The timer fires once and does not retry: the menu has to be up when the 100
        // ms have passed.
        QTimer::singleShot(100, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "the list's menu opens";
            ASSERT_FALSE(menu->actions().isEmpty());
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Add New Trace"));
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        WhenOver<CDlgTrace>([&](CDlgTrace* editor) {
            TypeOver(static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcDesc)), QStringLiteral("Footings"));
            // The defaults draw nothing: the user gives the trace a line.
            auto* lines = editor->findChild<QComboBox*>(QString::number(CTraceStyleCtls::IdcLineStyle));
            ASSERT_NE(lines, nullptr);
            lines->setFocus();
            QTest::keyClick(lines, Qt::Key_Down);
            // Picking " <new>" opens the layer dialog from within the pick, so this comes first.
            // The leading space belongs to the entry's text and must be kept for the match.
            WhenOver<CDlgLayerMnt>([](CDlgLayerMnt* m) {
                TypeOver(static_cast<QLineEdit*>(m->GetCtrl(CDlgLayerMnt::IdcDesc)), QStringLiteral("Foundations"));
                ClickDlgButton(m);
            });
            vrnotest::PickInCombo(static_cast<QComboBox*>(editor->GetCtrl(CDlgTrace::IdcLayer)), QStringLiteral(" <new>"));
            EXPECT_EQ(static_cast<QComboBox*>(editor->GetCtrl(CDlgTrace::IdcLayer))->currentText(), QStringLiteral("Foundations"));

            auto* lookupButton = static_cast<QPushButton*>(editor->GetCtrl(CDlgTrace::IdcBidLookup));
            ASSERT_TRUE(lookupButton->isEnabled());
            // Only the start of the code is typed. The lookup takes it over as its prefix, and
            // "03-300" begins with "03", so exactly one row is listed; picking it replaces the
            // "03" in the field with the full code.
            TypeOver(static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcBidCode)), QStringLiteral("03"));
            WhenOver<CDlgBdCdLkup>([&](CDlgBdCdLkup* lookup) {
                lookupSeen = true;
                EXPECT_EQ(lookup->GetPrefixEdit()->text(), QStringLiteral("03"));
                QListWidget* rows = lookup->GetList();
                ASSERT_EQ(rows->count(), 1);
                EXPECT_TRUE(SaveScreenshot(lookup->grab().toImage(), QStringLiteral("bid-code-lookup")));
                // The item's rectangle is in viewport coordinates, but the double click goes to
                // the dialog's window, so the centre is mapped to the dialog first.
                const QPoint at = rows->viewport()->mapTo(lookup, rows->visualItemRect(rows->item(0)).center());
                QTest::mouseDClick(lookup->windowHandle(), Qt::LeftButton, {}, at);
            });
            QTest::mouseClick(lookupButton, Qt::LeftButton);
            EXPECT_EQ(static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcBidCode))->text(), QStringLiteral("03-300"));
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("trace-editor-bid-code")));
            ClickDlgButton(editor);
        });
        // A right click below the rows.
        QListWidget* rows = tree->GetList();
        // The spot is 10 pixels above the viewport's bottom edge, which is clear of rows only
        // while the list is short. The menu, the editor and the dialogs over it all run before
        // this call returns, so the row count after it includes the new trace.
        ClickThroughWindow(rows->viewport(), QPoint(20, rows->viewport()->height() - 10), Qt::RightButton);
        EXPECT_NE(rows->count(), 0);
        ShellTest::ClickDlgButton(tree, QDialogButtonBox::Cancel);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    // The lookup is the innermost dialog, so this flag shows that the whole nest was reached.
    ASSERT_TRUE(lookupSeen);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    CRTrace made;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Footings"), made));
    EXPECT_EQ(made.BidCode, QStringLiteral("03-300"));
    QString layerDesc;
    // The trace holds its layer by ID, so the description has to be fetched through that ID.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().GetLayerDesc(made.LayerID, layerDesc));
    EXPECT_EQ(layerDesc, QStringLiteral("Foundations"));

    // The layer list and the trace panel show them at once; a double click measures with it.
    EXPECT_TRUE(WaitFor([] { return PanelLayers().contains(QStringLiteral("Foundations")); }))
        << qPrintable(PanelLayers().join('|'));
    // Fatal on failure, because the row is used below without a null check.
    ASSERT_TRUE(WaitFor([] { return Panel() && Panel()->GetList()->FindTraceRow(QStringLiteral("Footings")); }));
    CRScale scale;
    // The page is given a scale before the measurement is started.
    scale.Unset = 0;
    GetSorbelDoc()->GetDwg()->SetPageScale(scale, 0);
    CRGuiLRowTrace* row = Panel()->GetList()->FindTraceRow(QStringLiteral("Footings"));
    const RECT r = row->GetRect();
    // Hits the row 10 pixels in from its right edge at mid height: a row from 40 to 60 is clicked
    // at y = 50.
    QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    // GetEditTko stays null until the measurement has begun, so the checks on its trace must wait
    // for it.
    ASSERT_TRUE(WaitFor([&] { return editor->GetEditTko() != nullptr; }));
    EXPECT_EQ(editor->GetEditTko()->GetTrace()->Desc, QStringLiteral("Footings"));
    EXPECT_EQ(editor->GetEditTko()->GetTrace()->BidCode, QStringLiteral("03-300"));
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("bid-code-measuring")));
}
