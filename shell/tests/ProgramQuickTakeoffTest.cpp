// Quick takeoff in the running program: the number field of a measurement's extension variable in
// the Quantity List offers "Quick takeoff" in its context menu; a length clicked on the sheet
// shows in the field while it grows, and Enter makes it the variable's value. The extension
// template is one the test registers (standard extensions are not edited in the program yet).
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/QckTkoMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/Var.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/ValueEdits.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QTest>

namespace {

// Joists spanning 12 feet unless measured otherwise.
std::unique_ptr<RTestFmlaStd> JoistStd()
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
    auto& span = static_cast<CSbvExtStdItemNum&>(std->AddVar(QStringLiteral("Span"), CSbvExtStdItem::Number, 0));
    span.Dec = 2;
    span.Dflt = QStringLiteral("12");
    return std;
}

class ProgramQuickTakeoffTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        m_std = std::make_unique<RTestStdScope>(JoistStd());
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_std.reset();
    }
    CMainFrame* Frame() const { return m_app->GetFrame(); }
    // The number field of the variable in the Quantity List of either pane; null when none.
    static CRGuiEditCPnlNum* Field(const QString& label)
    {
        for (int bar = 0; bar < 2; ++bar) {
            CRCPnlSet* set = GetBarCPnlSet(bar);
            auto* panel = set ? set->GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst) : nullptr;
            CRGuiListQty* list = panel ? panel->GetList() : nullptr;
            for (int i = 0; list && i < list->GetCount(); ++i) {
                const auto* row = static_cast<const CRGuiLRowQty*>(list->GetChild(i));
                if (row->m_strLabel.startsWith(label) && row->GetCount() == 1)
                    return dynamic_cast<CRGuiEditCPnlNum*>(row->GetChild(0));
            }
        }
        return nullptr;
    }
    static double Span(const CSbvDoxTko& tko)
    {
        QString text;
        CRVar value;
        const CSbvExtInst* inst = tko.GetExtInst();
        return inst && inst->GetVarText(QStringLiteral("Span"), text, value) ? value.GetDouble() : -1.0;
    }

    std::unique_ptr<RTestStdScope> m_std;
};

}  // namespace

TEST_F(ProgramQuickTakeoffTest, ALengthClickedOnTheSheetBecomesTheFieldsValue)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Joists");
    trace.DataTypes[0] = CRTrace::Length;
    trace.LineStyle = CRTrace::LineSolid;
    trace.LineWidth = 3;
    trace.LineColor = 0x00008000;
    trace.SetExtID(QStringLiteral("JOIST"));
    AddEditTrace(trace);
    // 300 dpi at an inch to four feet: 75 pixels a foot, one window pixel a sheet pixel.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    IdleUpdate();

    // A joist run measured and finished: the Quantity List shows its variable's field.
    PressKey(GetMainDwgWnd(), Qt::Key_N);
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(ed.GetEditTko());
    ClickSheet({{100, 600}, {700, 600}});
    PressKey(GetMainDwgWnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }))
        << qPrintable(m_boxes->Texts().join(u'|'));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();
    ASSERT_TRUE(ed.GetEditTko() && ed.GetEditTko()->GetExtInst());
    ASSERT_TRUE(WaitFor([] { return Field(QStringLiteral("Span")) != nullptr; }));
    CRGuiEditCPnlNum* field = Field(QStringLiteral("Span"));
    EXPECT_EQ(field->GetDisplayText(), QStringLiteral("12.00"));

    // Its context menu, "Quick takeoff", "Length".
    vrnotest::WhenModalShows([](QWidget* menu) {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        vrnotest::WhenModalShows([](QWidget* sub) {
            QTest::keyClick(sub, Qt::Key_Down);
            QTest::keyClick(sub, Qt::Key_Return);
        });
    });
    const RECT r = field->GetRect();
    QTest::mouseClick(field->m_pRoot, Qt::RightButton, {}, QPoint(r.left + 4, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor([field] { return field->GetQuickTakeoff() != nullptr; }));
    EXPECT_EQ(field->GetQuickTakeoff()->GetQtyKind(), CSbvQckTkoMgr::KindLength);
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetSubEd() != nullptr; }));

    // Two clicks 225 pixels apart: three feet, shown in the field while it runs; nothing new is
    // drawn on the sheet to stay.
    ClickSheet({{200, 800}, {425, 800}});
    ASSERT_TRUE(WaitFor([field] { return field->GetDisplayText() == QStringLiteral("3.00"); }))
        << qPrintable(field->GetDisplayText());
    EXPECT_TRUE(field->IsQuickValid());
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("quick-takeoff")));

    // Enter takes it: the variable holds it, in the stored row too, and the takeoff is gone.
    PressKey(GetMainDwgWnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetEditTko() && std::fabs(Span(*ed.GetEditTko()) - 3.0) < 1e-9; }))
        << Span(*ed.GetEditTko());
    EXPECT_FALSE(ed.GetSubEd());
    EXPECT_EQ(Dwg()->GetDoxs().size(), 1u);
    std::unique_ptr<CSbvDox> row = CSbvProjDBMgr::Get()->LoadDox(id, 0, 3);
    ASSERT_TRUE(row && row->IsTko());
    EXPECT_NEAR(Span(static_cast<CSbvDoxTko&>(*row)), 3.0, 1e-9);
}
