// Standard traces in the program: Tools > Edit Standard Traces... opens the trace list, a trace
// added there shows in the trace panel and measures; a text dropped on a trace of the panel
// opens the easy trace editor and becomes a standard trace.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

class ProgramTracesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7"));
    }
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
        ASSERT_NE(GetBarCPnlSet(0), nullptr);
    }
    static CRGuiCPnlTrace& Panel()
    {
        auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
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
    EXPECT_TRUE(WaitFor([] { return PanelTraces().size() >= 4; }));
    EXPECT_EQ(PanelTraces(), QStringList({"Area", "Count", "Length", "Perimeter"}));
}

TEST_F(ProgramTracesTest, ATraceMadeThroughTheToolsMenuIsMeasuredWithFromTheTracePanel)
{
    Start();
    CMainFrame* frame = m_app->GetFrame();
    QStringList listed;
    bool editorSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceStdList*>(w);
        ASSERT_NE(dlg, nullptr) << "the trace list opens";
        for (int i = 0; i < dlg->GetList()->count(); ++i)
            listed << dlg->GetList()->item(i)->text();
        EXPECT_TRUE(dlg->grab().save(ShotPath(QStringLiteral("list"))));
        // No trace selected: Add starts from the defaults.
        dlg->GetList()->clearSelection();
        vrnotest::WhenModalShows([&](QWidget* e) {
            auto* editor = qobject_cast<CDlgTrace*>(e);
            ASSERT_NE(editor, nullptr) << "Add opens the trace editor";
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
        QTest::mouseClick(dlg->GetButton(CDlgTraceStdList::IdcAdd), Qt::LeftButton);
        EXPECT_NE(dlg->GetList()->FindDesc(QStringLiteral("Slab edge")), -1);
        dlg->reject();
    });
    RMsgBoxRecorder boxes;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(listed, QStringList({"Area", "Count", "Length", "Perimeter"}));
    ASSERT_TRUE(editorSeen);
    CRTrace made;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Slab edge"), made));
    EXPECT_TRUE(made.IsVisible());

    // The panels were told: the new trace is a row of the trace panel, and a double click on
    // it starts a measurement in it.
    ASSERT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Slab edge")); })) << qPrintable(PanelTraces().join('|'));
    CRScale scale;
    scale.Unset = 0;
    GetSorbelDoc()->GetDwg()->SetPageScale(scale, 0);
    CRGuiLRowTrace* row = Panel().GetList()->FindTraceRow(QStringLiteral("Slab edge"));
    ASSERT_NE(row, nullptr);
    const RECT r = row->GetRect();
    QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([&] { return editor->GetEditTko() != nullptr; }));
    EXPECT_EQ(editor->GetEditTko()->GetTrace()->Desc, QStringLiteral("Slab edge"));
}

TEST_F(ProgramTracesTest, ATextDroppedOnATraceOfThePanelOpensTheEasyEditorAndMakesAStandardTrace)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Area")); }));
    CRGuiLRowTrace* area = Panel().GetList()->FindTraceRow(QStringLiteral("Area"));
    ASSERT_NE(area, nullptr);
    CRGuiDropTarget* target = area->m_pRoot->GetDropTarget();
    ASSERT_NE(target, nullptr) << "the panel takes drops";
    bool easySeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceEasy*>(w);
        ASSERT_NE(dlg, nullptr) << "the easy trace editor opens";
        easySeen = true;
        EXPECT_EQ(static_cast<QLineEdit*>(dlg->GetCtrl(CDlgTraceEasy::IdcDesc))->text(), QStringLiteral("Parking deck"));
        EXPECT_TRUE(dlg->grab().save(ShotPath(QStringLiteral("easy"))));
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QMimeData data;
    data.setText(QStringLiteral("Parking deck \n"));
    const QPoint at = Centre(area->GetRect());
    ASSERT_EQ(target->OnDragOver(&data, 0, at.x(), at.y(), false), DROPEFFECT_COPY);
    ASSERT_EQ(target->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, at.x(), at.y()), DROPEFFECT_COPY);
    ASSERT_TRUE(WaitFor([&] { return easySeen; }));
    CRTrace stored;
    ASSERT_TRUE(WaitFor([&] { return CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Parking deck"), stored); }));
    EXPECT_EQ(stored.DataTypes[0], int(CRTrace::Area)) << "a copy of the trace it was dropped on";
    QString last;
    GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
    EXPECT_EQ(last, QStringLiteral("Parking deck"));
    EXPECT_TRUE(WaitFor([] { return PanelTraces().contains(QStringLiteral("Parking deck")); }));
}
