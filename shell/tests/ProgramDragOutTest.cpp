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

// A drag session as the window system runs one: the moves go to the widget under the pointer
// as drag events, the release drops there, Escape ends it with nothing dropped.
class RTestDragSession : public QObject {
public:
    Qt::DropAction Run(QDrag& drag, Qt::DropActions allowed)
    {
        m_data = drag.mimeData();
        m_allowed = allowed;
        m_over = nullptr;
        m_result = Qt::IgnoreAction;
        ++m_runs;
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        return m_result;
    }
    int Runs() const { return m_runs; }
    // The picture taken while the drag hovered, if one was asked for.
    std::function<void()> onOver;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            Over(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            m_loop.quit();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return true;
            Leave();
            m_loop.quit();
            return true;
        default:
            return false;
        }
    }

private:
    static QWidget* TargetAt(QPoint global)
    {
        QWidget* w = QApplication::widgetAt(global);
        while (w && !w->acceptDrops())
            w = w->parentWidget();
        return w;
    }
    void Leave()
    {
        if (m_over) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(m_over, &leave);
        }
        m_over = nullptr;
    }
    void Over(QPoint global)
    {
        QWidget* target = TargetAt(global);
        if (target != m_over) {
            Leave();
            m_over = target;
            if (target) {
                QDragEnterEvent enter(target->mapFromGlobal(global), m_allowed, m_data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &enter);
            }
        }
        if (!m_over)
            return;
        QDragMoveEvent move(m_over->mapFromGlobal(global), m_allowed, m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_over, &move);
        m_accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        if (m_accepted && onOver) {
            onOver();
            onOver = nullptr;
        }
    }
    void Drop(QPoint global)
    {
        Over(global);
        if (!m_over || !m_accepted) {
            Leave();
            return;
        }
        QDropEvent drop(m_over->mapFromGlobal(global), m_allowed, m_data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_over, &drop);
        m_result = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        m_over = nullptr;
    }

    const QMimeData* m_data = nullptr;
    Qt::DropActions m_allowed;
    QPointer<QWidget> m_over;
    bool m_accepted = false;
    Qt::DropAction m_result = Qt::IgnoreAction;
    QEventLoop m_loop;
    int m_runs = 0;
};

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
    // The button goes down at the view point; then the steps run one after the other, each on
    // a timer of its own (a step that starts the drag only returns when the drag ends, so the
    // next one is set off before it runs).
    void PressAndRun(QPoint at, std::vector<std::function<void()>> steps)
    {
        auto left = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
        auto done = std::make_shared<int>(0);
        auto next = std::make_shared<std::function<void()>>();
        *next = [left, done, weak = std::weak_ptr<std::function<void()>>(next)] {
            if (left->empty())
                return;
            const std::function<void()> step = left->front();
            left->erase(left->begin());
            if (auto again = weak.lock(); again && !left->empty())
                QTimer::singleShot(40, *again);
            step();
            ++*done;
        };
        const size_t count = left->size();
        QTest::mouseMove(View(), at);
        QTest::mousePress(View(), Qt::LeftButton, {}, at);
        QTimer::singleShot(40, *next);
        EXPECT_TRUE(WaitFor([done, count] { return size_t(*done) == count; }, 8000)) << "the drag did not run through";
        QApplication::processEvents();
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
