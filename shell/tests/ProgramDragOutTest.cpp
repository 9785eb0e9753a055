// Measurements dragged out of the drawing window in the running program, with the mouse: a
// selected measurement dropped on the favourites panel becomes a favourite, three selected in
// multiple selection a folder favourite, and Escape during the drag changes nothing. The
// offscreen platform has no drag session of its own, so a small one here routes the real mouse
// and key events to the widget under the pointer as the window system would. Pictures are kept.
#include "drawing/display/DwgVwMap.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxDragOut.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlFav.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "shell/tests/TestDragSession.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

class ProgramDragOutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        // The first bar shows the favourites with the project's group open.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("10"));
        GetAppPrefs()->WriteInt(RPref::CtrlPnl_FavProjOpen, 1);
        GetAppPrefs()->WriteInt(RPref::CtrlPnl_FavGlobOpen, 1);
    }
    // The program started on its drawing with one window pixel per sheet pixel, the drag
    // session of this test in place.
    CMainFrame* Start()
    {
        CMainFrame* frame = StartOnDwg();
        if (!frame)
            return nullptr;
        AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        GetDoxDragHooks().exec = [this](QDrag& drag, Qt::DropActions allowed) { return m_session.Run(drag, allowed); };
        return frame;
    }
    static CRGuiCPnlFav* Panel()
    {
        CRCPnlSet* set = GetBarCPnlSet(0);
        return set ? set->GetPanelAs<CRGuiCPnlFav>(RCPnlKind::Fav) : nullptr;
    }
    // The middle of the panel's last row, in screen pixels.
    static QPoint LastRowOnScreen()
    {
        CRGuiCPnlFav* panel = Panel();
        const RECT r = panel->GetRow(panel->GetRowCount() - 1)->GetRect();
        return panel->GetRoot()->mapToGlobal(QPoint((r.left + r.right) / 2, r.top + (r.bottom - r.top) * 3 / 4));
    }
    void PressAndRun(QPoint at, std::vector<std::function<void()>> steps)
    {
        EXPECT_TRUE(PressAndRunSteps(View(), at, std::move(steps))) << "the drag did not run through";
    }
    // Steps: the pointer leaves the press, crosses to the panel's last row and is let go there.
    std::vector<std::function<void()>> ToPanelAndDrop(QPoint at, const QString& shot)
    {
        QWidget* panelRoot = Panel()->GetRoot();
        CMainFrame* frame = &Frame();
        m_session.onOver = [frame, shot] { EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), shot)); };
        return {
            [at] { QTest::mouseMove(View(), at + QPoint(30, 30)); },
            [panelRoot] { QTest::mouseMove(panelRoot, panelRoot->mapFromGlobal(LastRowOnScreen() - QPoint(0, 3))); },
            [panelRoot] { QTest::mouseMove(panelRoot, panelRoot->mapFromGlobal(LastRowOnScreen())); },
            [panelRoot] { QTest::mouseRelease(panelRoot, Qt::LeftButton, {}, panelRoot->mapFromGlobal(LastRowOnScreen())); },
        };
    }
    static size_t FavCount()
    {
        return Panel()->GetFavs(CRGuiCPnlFav::GroupGlobal).size() + Panel()->GetFavs(CRGuiCPnlFav::GroupProject).size();
    }
    static const CSbvFav* LastFav()
    {
        for (int group : {CRGuiCPnlFav::GroupProject, CRGuiCPnlFav::GroupGlobal}) {
            const CSbvFavArray& favs = Panel()->GetFavs(group);
            if (!favs.empty())
                return favs.back().get();
        }
        return nullptr;
    }

    RTestDragSession m_session;
};

}  // namespace

TEST_F(ProgramDragOutTest, ASelectedMeasurementDroppedOnTheFavouritesBecomesAFavourite)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(Panel(), nullptr);
    CSbvDoxTko* hall = DrawArea({{100, 100}, {400, 100}, {400, 300}, {100, 300}});
    ASSERT_NE(hall, nullptr);
    const QString id = hall->GetOwnID();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolSelect);
    ASSERT_NE(Editor().GetSourceDox(), nullptr) << "the new measurement stays selected";
    const size_t before = FavCount();

    const QPoint at(250, 100);
    PressAndRun(at, ToPanelAndDrop(at, QStringLiteral("ProgramDragOut_OverFavourites")));
    EXPECT_EQ(m_session.Runs(), 1);
    ASSERT_TRUE(WaitFor([before] { return FavCount() == before + 1; })) << "no favourite made";
    const CSbvFav* fav = LastFav();
    ASSERT_NE(fav, nullptr);
    EXPECT_EQ(fav->GetType(), 3) << "a measurement favourite";
    EXPECT_EQ(fav->GetDesc(), hall->GetDisplayDesc());
    // Placed later, it keeps its shape around the point it was grabbed at.
    std::unique_ptr<CSbvDox> made = fav->CreateDoxel();
    ASSERT_TRUE(made);
    POINT first{};
    ASSERT_TRUE(made->GetPoint(0, first));
    const POINT grab = GetMainDwgWnd()->GetVwMgr().WndToDwg(at.x(), at.y());
    const POINT corner = GetMainDwgWnd()->GetVwMgr().WndToDwg(100, 100);
    EXPECT_EQ(first.x, corner.x - grab.x);
    EXPECT_EQ(first.y, corner.y - grab.y);
    EXPECT_FALSE(Editor().IsChanged());
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramDragOut_Favourite")));

    // A click on it is no drag: it stays selected and nothing is dragged.
    ClickPoints(View(), {at});
    EXPECT_EQ(m_session.Runs(), 1);
    EXPECT_NE(Editor().GetSourceDox(), nullptr);
}

TEST_F(ProgramDragOutTest, ThreeSelectedMeasurementsMakeAFolderFavouriteAndEscapeChangesNothing)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(Panel(), nullptr);
    std::vector<QPoint> inside;
    for (int x : {100, 400, 700}) {
        ASSERT_NE(DrawArea({{x, 100}, {x + 200, 100}, {x + 200, 250}, {x, 250}}), nullptr);
        inside.emplace_back(x + 100, 175);
    }
    frame->OnIdleUpdate();
    QToolButton* multi = TkoButton(32830);
    ASSERT_NE(multi, nullptr);
    QTest::mouseClick(multi, Qt::LeftButton);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMultSel);
    // Clicks toggle each into the selection, the later ones on a drawing with a selection.
    ClickPoints(View(), inside);
    ASSERT_EQ(Dwg()->GetSelection().size(), 3u);
    EXPECT_EQ(m_session.Runs(), 0);
    const size_t before = FavCount();

    // Escape while dragging: no favourite, the selection as it was.
    QWidget* panelRoot = Panel()->GetRoot();
    PressAndRun(inside[1], {
        [&] { QTest::mouseMove(View(), inside[1] + QPoint(30, 30)); },
        [panelRoot] { QTest::mouseMove(panelRoot, panelRoot->mapFromGlobal(LastRowOnScreen())); },
        [panelRoot] { QTest::keyClick(panelRoot, Qt::Key_Escape); },
        [panelRoot] { QTest::mouseRelease(panelRoot, Qt::LeftButton, {}, panelRoot->mapFromGlobal(LastRowOnScreen())); },
    });
    EXPECT_EQ(m_session.Runs(), 1);
    QTest::qWait(100);
    EXPECT_EQ(FavCount(), before);
    EXPECT_EQ(Dwg()->GetSelection().size(), 3u);

    PressAndRun(inside[1], ToPanelAndDrop(inside[1], QStringLiteral("ProgramDragOut_GroupOverFavourites")));
    EXPECT_EQ(m_session.Runs(), 2);
    ASSERT_TRUE(WaitFor([before] { return FavCount() == before + 1; })) << "no favourite made";
    const CSbvFav* fav = LastFav();
    ASSERT_NE(fav, nullptr);
    EXPECT_EQ(fav->GetType(), 4) << "a folder favourite";
    EXPECT_EQ(fav->GetMembers().size(), 3u);
    EXPECT_EQ(Dwg()->GetSelection().size(), 3u) << "the selection stays";
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramDragOut_GroupFavourite")));
}
