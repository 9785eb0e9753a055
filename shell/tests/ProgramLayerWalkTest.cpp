// A new user's walk on a fresh installation, with the mouse and the keys only: a trace made in
// the easy trace dialog as the area tool of the takeoff bar starts, four corners clicked, the
// measurement shown in the bar's quantity box; the trace given a new layer in the trace editor,
// the measurement given the trace from the trace panel; the layer hidden and shown again in the
// layer list, then through Tools > Edit Standard Layers..., where layers are also added and
// deleted; pictures of the main window in the bar and the ribbon variant.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/ToolBars.h"
#include "foundation/Layer.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlLayLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgLayerMntList.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxLayer.h"
#include "standards/dialogs/ListBoxTrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

const QString kTrace = QStringLiteral("Slab on grade");
const QString kLayer = QStringLiteral("Slabs");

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
    static const CSbvDox* Dox() { return Dwg() && !Dwg()->GetDoxs().empty() ? Dwg()->GetDoxs().front().get() : nullptr; }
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
    static CRGuiCPnlLayLst* LayerPanel()
    {
        CRCPnlSet* set = GetBarCPnlSet(0);
        return set ? set->GetPanelAs<CRGuiCPnlLayLst>(RCPnlKind::LayLst) : nullptr;
    }
    static QStringList PanelLayers()
    {
        QStringList descs;
        CRGuiCPnlLayLst* panel = LayerPanel();
        for (int i = 0; panel && panel->GetRow(i); ++i)
            descs << panel->GetRow(i)->GetLayer().Desc;
        return descs;
    }
    static CRGuiLRowLay* LayerRow(const QString& desc)
    {
        CRGuiCPnlLayLst* panel = LayerPanel();
        for (int i = 0; panel && panel->GetRow(i); ++i) {
            if (panel->GetRow(i)->GetLayer().Desc == desc)
                return panel->GetRow(i);
        }
        return nullptr;
    }
    // A click on the row's default (0) or drawing (1) visibility button.
    static void ClickLayerButton(const QString& desc, int button)
    {
        CRGuiLRowLay* row = LayerRow(desc);
        ASSERT_NE(row, nullptr) << qPrintable(desc) << " in " << qPrintable(PanelLayers().join(u'|'));
        const RECT b = row->GetChild(button)->GetRect();
        ClickThroughWindow(row->m_pRoot, QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    }
    static CRGuiLRowTrace* TraceRow(const QString& desc)
    {
        CRCPnlSet* set = GetBarCPnlSet(0);
        auto* traces = set ? set->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace) : nullptr;
        return traces ? traces->GetList()->FindTraceRow(desc) : nullptr;
    }
    static QString StdLayerId(const QString& desc)
    {
        CRLayerArray layers;
        CSbvStdsDBMgr::Get().ListLayers(layers);
        for (const auto& layer : layers) {
            if (layer->Desc == desc)
                return layer->ID;
        }
        return {};
    }

    // The area tool of the takeoff bar with a new trace from the easy trace dialog, four
    // corners, finished from the bar.
    void MeasureAreaWithNewTrace()
    {
        bool easySeen = false;
        vrnotest::WhenModalShows([&easySeen](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgTraceEasy*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            easySeen = true;
            auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgTraceEasy::IdcDesc));
            desc->setFocus();
            desc->selectAll();
            QTest::keyClicks(desc, kTrace);
            auto* save = static_cast<QCheckBox*>(dlg->GetCtrl(CDlgTraceEasy::IdcSaveStd));
            if (save && !save->isChecked())
                QTest::mouseClick(save, Qt::LeftButton);
            ClickDlgButton(dlg);
        });
        QToolButton* area = TkoButton(32874);
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(area->isEnabled());
        QTest::mouseClick(area, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return easySeen; })) << "the easy trace dialog opens";
        CRTrace made;
        EXPECT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(kTrace, made));

        ClickPoints(GetMainDwgWnd()->viewport(), {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
        // While it is drawn, the bar's quantity box lists its area.
        auto* combo = dynamic_cast<CRXComboMeas*>(CSbvCmdMgr::Get()->GetTkoInfoCtl());
        ASSERT_NE(combo, nullptr);
        QStringList rows;
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
        EXPECT_TRUE(rows.join(u'|').contains(QStringLiteral("Area"))) << qPrintable(rows.join(u'|'));

        m_app->GetFrame()->OnIdleUpdate();
        QTest::mouseClick(TkoButton(32811), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([] { return Dox() && !Dox()->GetOwnID().isEmpty(); }));
        ASSERT_NE(Dox()->GetTrace(), nullptr);
        EXPECT_EQ(Dox()->GetTrace()->Desc, kTrace);
    }

    // Tools > Edit Standard Traces..., the trace edited, its layer " <new>": the layer editor
    // makes the layer.
    void PutTraceOnNewLayer()
    {
        bool layerEditorSeen = false;
        // The user keeps the flat trace list.
        GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* list = qobject_cast<CDlgTraceStdList*>(w);
            ASSERT_NE(list, nullptr) << w->metaObject()->className();
            CListBoxTrace* traces = list->GetList();
            const int row = traces->FindDesc(kTrace);
            ASSERT_GE(row, 0);
            QTest::mouseClick(traces->viewport(), Qt::LeftButton, {}, traces->visualItemRect(traces->item(row)).center());
            vrnotest::WhenModalShows([&](QWidget* e) {
                auto* editor = qobject_cast<CDlgTrace*>(e);
                ASSERT_NE(editor, nullptr) << e->metaObject()->className();
                auto* layers = static_cast<QComboBox*>(editor->GetCtrl(CDlgTrace::IdcLayer));
                // A trace without a layer shows " <none>"; the key up steps to " <new>".
                EXPECT_EQ(layers->currentText(), QStringLiteral(" <none>"));
                layers->setFocus();
                vrnotest::WhenModalShows([&](QWidget* m) {
                    ASSERT_NE(qobject_cast<CDlgLayerMnt*>(m), nullptr) << m->metaObject()->className();
                    layerEditorSeen = true;
                    auto* desc = static_cast<QLineEdit*>(static_cast<CDlgLayerMnt*>(m)->GetCtrl(CDlgLayerMnt::IdcDesc));
                    desc->setFocus();
                    QTest::keyClicks(desc, kLayer);
                    EXPECT_TRUE(SaveScreenshot(m->grab().toImage(), QStringLiteral("layer-editor")));
                    ClickDlgButton(m);
                });
                QTest::keyClick(layers, Qt::Key_Up);
                EXPECT_EQ(layers->currentText(), kLayer);
                EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("trace-editor-layer")));
                ClickDlgButton(editor);
            });
            QTest::mouseClick(list->GetButton(CDlgTraceStdList::IdcEdit), Qt::LeftButton);
            list->reject();
        });
        ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
        ASSERT_TRUE(layerEditorSeen);
        ASSERT_FALSE(StdLayerId(kLayer).isEmpty()) << "the layer is a standard layer";
        CRTrace stored;
        ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(kTrace, stored));
        EXPECT_EQ(stored.LayerID, StdLayerId(kLayer));
    }

    // The measurement takes the trace through the trace panel's menu.
    void AssignTraceFromPanel()
    {
        ASSERT_TRUE(WaitFor([] { return TraceRow(kTrace) != nullptr; }));
        bool chosen = false;
        QStringList others;
        // Any other menu that opens first is noted and closed, and the wait goes on.
        std::function<void(QWidget*)> answer = [&](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            ASSERT_NE(menu, nullptr) << w->metaObject()->className();
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Assign to selected measurement(s)")) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
            others << menu->actions().value(0)->text();
            menu->close();
            vrnotest::WhenModalShows(answer);
        };
        vrnotest::WhenModalShows(answer);
        CRGuiLRowTrace* row = TraceRow(kTrace);
        const RECT r = row->GetRect();
        ClickThroughWindow(row->m_pRoot, QPoint(r.right - 10, (r.top + r.bottom) / 2), Qt::RightButton);
        ASSERT_TRUE(WaitFor([&] { return chosen; }));
        EXPECT_TRUE(others.isEmpty()) << "a menu opened before the trace menu: " << qPrintable(others.join(u'|'));
        ASSERT_TRUE(WaitFor([] { return Dox() && Dox()->GetLayerID() == StdLayerId(kLayer); }))
            << "the measurement's layer [" << qPrintable(Dox() ? Dox()->GetLayerID() : QString()) << "]";
    }

    QString m_proj, m_dwg;
};

// Inside the measured rectangle, clear of its outline.
const QRect kInside(120, 120, 160, 110);

}  // namespace

TEST_F(ProgramLayerWalkTest, AMeasurementMadeWithANewTraceFromTheTakeoffBarShowsItsArea)
{
    Start(false);
    MeasureAreaWithNewTrace();
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("walk-bar")));
}

TEST_F(ProgramLayerWalkTest, HidingAMeasurementsLayerInTheLayerListHidesItOnTheDrawing)
{
    Start(false);
    CRLayerArray none;
    CSbvStdsDBMgr::Get().ListLayers(none);
    ASSERT_TRUE(none.empty()) << "a fresh installation has no layers";
    EXPECT_TRUE(PanelLayers().isEmpty());
    MeasureAreaWithNewTrace();
    PutTraceOnNewLayer();
    AssignTraceFromPanel();
    // The measurement's trace put it on the layer: the layer list shows the layer.
    ASSERT_TRUE(WaitFor([] { return LayerRow(kLayer) != nullptr; })) << qPrintable(PanelLayers().join(u'|'));
    EXPECT_TRUE(LayerRow(kLayer)->HasDwgButton());

    // Hidden with its layer's button in the layer list, and shown again.
    WaitFor([] { return false; }, 300);
    const int shown = Painted(kInside);
    EXPECT_GT(shown, kInside.width() * kInside.height() / 2);
    ClickLayerButton(kLayer, 0);
    ASSERT_TRUE(WaitFor([] { return LayerRow(kLayer) && !LayerRow(kLayer)->GetLayer().IsVisible(); }))
        << "the click hides the layer";
    EXPECT_TRUE(WaitFor([] { return !Dox()->IsVisible(); })) << "the filter hides it";
    // The fill goes; the editor's thin feedback lines over the working copy may stay.
    EXPECT_TRUE(WaitFor([&] { return Painted(kInside) < shown / 10; })) << Painted(kInside) << " of " << shown;
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("layers-hidden")));
    ClickLayerButton(kLayer, 0);
    EXPECT_TRUE(WaitFor([&] { return Painted(kInside) > shown / 2; })) << Painted(kInside) << " of " << shown;
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("layers-bar")));
}

TEST_F(ProgramLayerWalkTest, EditStandardLayersHidesAddsAndDeletesTheLayersOfTheOpenDrawing)
{
    Start(false);
    MeasureAreaWithNewTrace();
    PutTraceOnNewLayer();
    AssignTraceFromPanel();
    WaitFor([] { return false; }, 300);
    const int shown = Painted(kInside);
    EXPECT_GT(shown, kInside.width() * kInside.height() / 2);
    CMainFrame* frame = m_app->GetFrame();

    // The drawing's own setting: Ctrl with "Hide" hides every layer on this drawing.
    QString title;
    QStringList rows;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLayerMntList*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        title = dlg->windowTitle();
        for (int i = 0; i < dlg->GetList()->count(); ++i)
            rows << dlg->GetList()->item(i)->text();
        vrnotest::ClickRadio(dlg->GetRadio(CDlgLayerMnt::IdcDwgHide), Qt::ControlModifier);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("layer-visibility")));
        ClickDlgButton(dlg);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Layers..."));
    EXPECT_EQ(title, QStringLiteral("Edit layers for drawing \"Ground Floor\""));
    EXPECT_EQ(rows, QStringList({kLayer}));
    EXPECT_TRUE(WaitFor([] { return !Dox()->IsVisible(); })) << "the filter hides it";
    EXPECT_TRUE(WaitFor([&] { return Painted(kInside) < shown / 10; })) << Painted(kInside) << " of " << shown;
    ASSERT_TRUE(WaitFor([] { return LayerRow(kLayer) && LayerRow(kLayer)->GetLayer().DwgVis == CRLayer::Hidden; }))
        << "the layer list shows the drawing's setting";

    // A layer added and the measurement's layer deleted: the measurement, on no standard layer
    // now, is shown again; the layer list follows.
    QStringList texts;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLayerMntList*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        vrnotest::WhenModalShows([](QWidget* e) {
            ASSERT_NE(qobject_cast<CDlgLayerMnt*>(e), nullptr) << e->metaObject()->className();
            auto* desc = static_cast<QLineEdit*>(static_cast<CDlgLayerMnt*>(e)->GetCtrl(CDlgLayerMnt::IdcDesc));
            desc->setFocus();
            QTest::keyClicks(desc, QStringLiteral("Walls"));
            ClickDlgButton(e);
        });
        QTest::mouseClick(dlg->GetButton(CDlgLayerMntList::IdcAdd), Qt::LeftButton);
        CListBoxLayer* list = dlg->GetList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(list->GetSelLayer()->Desc, kLayer);
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(IDYES);
        QTest::mouseClick(dlg->GetButton(CDlgLayerMntList::IdcDelete), Qt::LeftButton);
        texts = boxes.Texts();
        ClickDlgButton(dlg);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Layers..."));
    EXPECT_EQ(texts, QStringList({QStringLiteral("Are you sure you want to delete layer \"%1\"").arg(kLayer)}));
    EXPECT_TRUE(StdLayerId(kLayer).isEmpty());
    EXPECT_FALSE(StdLayerId(QStringLiteral("Walls")).isEmpty());
    EXPECT_TRUE(WaitFor([] { return PanelLayers() == QStringList({QStringLiteral("Walls")}); }))
        << qPrintable(PanelLayers().join(u'|'));
    EXPECT_TRUE(WaitFor([] { return Dox()->IsVisible(); })) << "a layer the standards lack hides nothing";
    EXPECT_TRUE(WaitFor([&] { return Painted(kInside) > shown / 2; })) << Painted(kInside) << " of " << shown;
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("layers-edited")));
}

TEST_F(ProgramLayerWalkTest, RibbonVariantShowsItsBarsAndTheDrawing)
{
    Start(true);
    EXPECT_EQ(CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko), nullptr) << "the ribbon has no tool bars";
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("walk-ribbon")));
}
