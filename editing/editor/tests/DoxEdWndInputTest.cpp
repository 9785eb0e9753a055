// The editor inside the main drawing window with the window's tool stack, driven by real mouse
// and key events: a measurement clicked on the sheet is stored in the project database with
// its area under the page scale, and the rubber band and selections follow the mouse.
#include "data/projdb/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/model/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"
#include "editing/snap/SnapDraw.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DoxEdWndTest : public DoxDbTest {
protected:
    void SetUp() override
    {
        DoxDbTest::SetUp();
        if (HasFatalFailure())
            return;
        ClearUserPrefs();
        // The rubber band stays between clicks.
        ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_RBand, 1));
        InstallWndToolStack();
        InstallDoxEdWndHooks();
        ASSERT_EQ(dwg.LoadImage(wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, {{}}), 0), 1);
        dwg.SetID(QStringLiteral("5.1"));
        dwg.SetProjID(QStringLiteral("5"));
        dwg.SetPageScale(FortyFeetPerInch(), 0);
        wnd = std::make_unique<CRWndDwg>();
        wnd->resize(500, 400);
        wnd->show();
        wnd->SetDwg(&dwg);
        // One window pixel is one sheet pixel.
        const QSize client = wnd->viewport()->size();
        wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
        adapter = dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd());
        ASSERT_TRUE(adapter);
        ed = &adapter->GetEditor();
        ed->SetPolar(false, false);
    }
    void TearDown() override
    {
        wnd.reset();
        GetDwgWndHooks() = RDwgWndHooks();
        GetDoxEdTrackerHooks() = RDoxEdTrackerHooks();
        ClearUserPrefs();
        DoxDbTest::TearDown();
    }

    QWidget* View() const { return wnd->viewport(); }
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(View(), Qt::LeftButton, mods, at);
        QTest::mouseRelease(View(), Qt::LeftButton, mods, at);
        QApplication::processEvents();
    }
    void Move(QPoint at)
    {
        QTest::mouseMove(View(), at);
        QApplication::processEvents();
    }
    POINT Dwg(QPoint at) const { return wnd->GetVwMgr().WndToDwg(at.x(), at.y()); }
    CSbvMsMgrXDoxEd* Tool() const
    {
        auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack());
        return stack ? dynamic_cast<CSbvMsMgrXDoxEd*>(stack->GetStack().Top()) : nullptr;
    }
    // The measurement drawn with the area command through four clicks.
    void DrawArea(const std::vector<QPoint>& corners)
    {
        wnd->GetDoxEd()->OnCmd(32874);
        ASSERT_TRUE(ed->GetEditTko());
        for (const QPoint& p : corners)
            Click(p);
    }

    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwg> wnd;
    CSbvDwgDoxEd* adapter = nullptr;
    CSbvDoxEd* ed = nullptr;
};

}  // namespace

TEST_P(DoxEdWndTest, FourClicksOfAnAreaMeasurementAreStoredWithTheAreaUnderThePageScale)
{
    ASSERT_TRUE(Tool());
    EXPECT_EQ(Tool()->GetEditor(), adapter);
    const std::vector<QPoint> corners{{50, 50}, {250, 50}, {250, 200}, {50, 200}};
    DrawArea(corners);
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    ASSERT_EQ(tko->GetPtCount(), 4);
    for (int i = 0; i < 4; ++i) {
        POINT p{};
        ASSERT_TRUE(tko->GetPoint(i, p));
        EXPECT_EQ(p.x, Dwg(corners[size_t(i)]).x) << i;
        EXPECT_EQ(p.y, Dwg(corners[size_t(i)]).y) << i;
    }
    // The first click switched to adding points.
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAddPts);

    RMsgBoxRecorder boxes;
    wnd->GetDoxEd()->OnCmd(32811);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    const QString id = dwg.GetDoxs().front()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());

    std::unique_ptr<CSbvDox> row = m_mgr->LoadDox(id, 0, 3);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->IsTko());
    auto* stored = static_cast<CSbvDoxTko*>(row.get());
    EXPECT_EQ(stored->GetPtCount(), 4);
    const POINT a = Dwg(corners[0]);
    const POINT c = Dwg(corners[2]);
    // 200 by 150 sheet pixels of 0.4 foot: 80 by 60 feet.
    EXPECT_EQ(c.x - a.x, 200);
    EXPECT_EQ(c.y - a.y, 150);
    EXPECT_NEAR(std::fabs(stored->GetXPerPix()), 0.4, 1e-5);
    EXPECT_NEAR(std::fabs(stored->GetYPerPix()), 0.4, 1e-5);
    EXPECT_NEAR(std::fabs(stored->GetOwnArea()), 200.0 * 150.0 * stored->GetXPerPix() * stored->GetYPerPix(), 1e-6);
    EXPECT_NEAR(std::fabs(stored->GetOwnArea()), 4800.0, 0.05);
}

TEST_P(DoxEdWndTest, BackspaceTakesBackTheLastPointAndTheRubberBandFollowsTheMouse)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}});
    ASSERT_EQ(ed->GetEditTko()->GetPtCount(), 3);
    QTest::keyClick(wnd.get(), Qt::Key_Backspace);
    QApplication::processEvents();
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetPtCount(), 2);
    EXPECT_EQ(ed->GetUndoCount(), 2);

    // The band starts at the last point left and ends under the mouse.
    ASSERT_TRUE(Tool());
    POINT anchor{};
    ASSERT_TRUE(Tool()->GetAnchor(anchor));
    EXPECT_EQ(anchor.x, Dwg({250, 50}).x);
    EXPECT_EQ(anchor.y, Dwg({250, 50}).y);
    Move({300, 260});
    EXPECT_EQ(Tool()->GetCurPt().x, 300);
    EXPECT_EQ(Tool()->GetCurPt().y, 260);
    ASSERT_TRUE(Tool()->GetDrawer());
    EXPECT_TRUE(Tool()->IsFeedbackShown());
    Move({320, 100});
    EXPECT_EQ(Tool()->GetCurPt().x, 320);
    EXPECT_EQ(Tool()->GetCurPt().y, 100);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
