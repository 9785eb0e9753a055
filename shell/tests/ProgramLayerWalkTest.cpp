// A new user's walk on a fresh installation: a trace made in the easy trace dialog as the area
// tool of the takeoff bar starts, four corners clicked, the measurement shown in the bar's
// quantity box; a measurement on a standard layer hidden and shown again in the layer list;
// pictures of the main window in the bar and the ribbon variant.
#include "drawing/model/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/ToolBars.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlLayLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/TraceList.h"
#include "data/DBaseCtr.h"
#include "foundation/Layer.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "model/records/Trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class ProgramLayerWalkTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Harbour"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("Ground Floor"), 1700, 1100);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // The left pane lists the layers and the traces, the right one the quantities.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("4;7"));
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1), QStringLiteral("5"));
        // The user asked for the easy trace dialog at the start of each measurement.
        GetAppPrefs()->WriteInt(RPref::Takeoff_TraceEasy, 1);
    }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    void Start(bool ribbon)
    {
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, ribbon ? 1 : 0);
        // The look is read when the settings are made.
        FreeAppPrefs();
        ASSERT_TRUE(StartProgram());
        m_app->GetFrame()->showNormal();
        m_app->GetFrame()->resize(1600, 950);
        ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }, 10000));
        ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
        m_app->GetFrame()->OnIdleUpdate();
        WaitFor([] { return false; }, 200);
    }
    QToolButton* TkoButton(UINT id) const
    {
        QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko);
        for (QAction* action : bar ? bar->actions() : QList<QAction*>{}) {
            if (action->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        return nullptr;
    }
    // Pixels of the drawing window inside the rectangle that are not the sheet's white.
    static int Painted(const QRect& area)
    {
        const QImage shot = GetMainDwgWnd()->viewport()->grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        }
        return count;
    }
    static CRGuiLRowLay* LayerRow(const QString& layerId)
    {
        CRCPnlSet* set = GetBarCPnlSet(0);
        auto* panel = set ? set->GetPanelAs<CRGuiCPnlLayLst>(RCPnlKind::LayLst) : nullptr;
        for (int i = 0; panel && panel->GetRow(i); ++i) {
            if (panel->GetRow(i)->GetLayer().ID == layerId)
                return panel->GetRow(i);
        }
        return nullptr;
    }

    QString m_proj, m_dwg;
};

}  // namespace

TEST_F(ProgramLayerWalkTest, AMeasurementMadeWithANewTraceFromTheTakeoffBarShowsItsArea)
{
    Start(false);
    CMainFrame* frame = m_app->GetFrame();

    bool easySeen = false;
    vrnotest::WhenModalShows([&easySeen](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgTraceEasy*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        easySeen = true;
        auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgTraceEasy::IdcDesc));
        desc->setFocus();
        desc->selectAll();
        QTest::keyClicks(desc, QStringLiteral("Slab on grade"));
        auto* save = static_cast<QCheckBox*>(dlg->GetCtrl(CDlgTraceEasy::IdcSaveStd));
        if (save && !save->isChecked())
            QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QToolButton* area = TkoButton(32874);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isEnabled());
    QTest::mouseClick(area, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return easySeen; })) << "the easy trace dialog opens";
    CRTrace made;
    EXPECT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Slab on grade"), made));

    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    // While it is drawn, the bar's quantity box lists its area.
    auto* combo = dynamic_cast<CRXComboMeas*>(CSbvCmdMgr::Get()->GetTkoInfoCtl());
    ASSERT_NE(combo, nullptr);
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemText(i);
    EXPECT_TRUE(rows.join(u'|').contains(QStringLiteral("Area"))) << qPrintable(rows.join(u'|'));

    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32811), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const CSbvDox& dox = *Dwg()->GetDoxs().front();
    ASSERT_NE(dox.GetTrace(), nullptr);
    EXPECT_EQ(dox.GetTrace()->Desc, QStringLiteral("Slab on grade"));

    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("walk-bar")));
}

TEST_F(ProgramLayerWalkTest, HidingAMeasurementsLayerInTheLayerListHidesItOnTheDrawing)
{
    // The office keeps a standard layer for slabs and a trace drawn on it.
    CRLayer layer;
    layer.ID = QStringLiteral("SLAB");
    layer.Desc = QStringLiteral("Slabs");
    ASSERT_TRUE(InitCTreeSession());
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddLayer(layer));
    CRTrace slab;
    slab.SetDefaults();
    slab.Desc = QStringLiteral("Slab");
    slab.DataTypes[0] = CRTrace::Area;
    slab.FillStyle = CRTrace::FillSolid;
    slab.SetLayerID(layer.ID);
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(slab, message)) << qPrintable(message);
    EndCTreeSession();
    GetAppPrefs()->WriteInt(RPref::Takeoff_TraceEasy, 0);
    Start(false);
    CMainFrame* frame = m_app->GetFrame();

    // The trace picked in the trace panel, four corners, finished from the bar.
    CRCPnlSet* set = GetBarCPnlSet(0);
    auto* traces = set ? set->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace) : nullptr;
    ASSERT_NE(traces, nullptr);
    ASSERT_TRUE(WaitFor([&] { return traces->GetList()->FindTraceRow(slab.Desc) != nullptr; }));
    CRGuiLRowTrace* pick = traces->GetList()->FindTraceRow(slab.Desc);
    const RECT r = pick->GetRect();
    QTest::mouseDClick(pick->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32811), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const CSbvDox& dox = *Dwg()->GetDoxs().front();
    EXPECT_EQ(dox.GetLayerID(), layer.ID);

    // Hidden with its layer's button in the layer list, and shown again.
    const QRect inside(120, 120, 160, 110);
    WaitFor([] { return false; }, 300);
    const int shown = Painted(inside);
    EXPECT_GT(shown, inside.width() * inside.height() / 2);
    CRGuiLRowLay* row = LayerRow(dox.GetLayerID());
    QStringList layers;
    auto* panel = set->GetPanelAs<CRGuiCPnlLayLst>(RCPnlKind::LayLst);
    for (int i = 0; panel && panel->GetRow(i); ++i)
        layers << panel->GetRow(i)->GetLayer().ID;
    ASSERT_NE(row, nullptr) << "layer [" << qPrintable(dox.GetLayerID()) << "] of " << qPrintable(layers.join(u'|')) << " panel " << (panel != nullptr);
    const RECT b = row->GetChild(0)->GetRect();
    QTest::mouseClick(row->m_pRoot, Qt::LeftButton, {}, QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    ASSERT_TRUE(WaitFor([&] { return LayerRow(layer.ID) && !LayerRow(layer.ID)->GetLayer().IsVisible(); }))
        << "the click hides the layer";
    EXPECT_TRUE(WaitFor([&] { return !Dwg()->GetDoxs().front()->IsVisible(); })) << "the filter hides it";
    // The fill goes; the editor's thin feedback lines over the working copy may stay.
    EXPECT_TRUE(WaitFor([&] { return Painted(inside) < shown / 10; })) << Painted(inside) << " of " << shown << " selected " << Dwg()->GetSelection().size() << " edit " << (Dwg()->GetEditDox() != nullptr);
    row = LayerRow(dox.GetLayerID());
    ASSERT_NE(row, nullptr);
    const RECT again = row->GetChild(0)->GetRect();
    QTest::mouseClick(row->m_pRoot, Qt::LeftButton, {}, QPoint((again.left + again.right) / 2, (again.top + again.bottom) / 2));
    EXPECT_TRUE(WaitFor([&] { return Painted(inside) > shown / 2; })) << Painted(inside) << " of " << shown;
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("layers-bar")));
}

TEST_F(ProgramLayerWalkTest, RibbonVariantShowsItsBarsAndTheDrawing)
{
    Start(true);
    EXPECT_EQ(CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko), nullptr) << "the ribbon has no tool bars";
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("walk-ribbon")));
}
