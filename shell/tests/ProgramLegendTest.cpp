// The trace legend in the running program, driven by the mouse: Drawing > Drawing Legend shows
// the page's traces with their page quantities, a new measurement joins its trace's row, the
// legend's right-click menu switches detail rows on, a drag past the page's edge leaves the box
// inside the page with its place stored, a new page shows the legend in the corner chosen for
// new drawings, and always readable keeps 8-point text when zoomed out. Pictures are kept.
#include "drawing/display/DwgVwMap.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/drawing/SorbelDwg.h"
#include "model/drawing/TraceLgndMgr.h"
#include "model/records/Trace.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

class ProgramLegendTest : public ShellTest {
protected:
    static CRTraceLgndMgr* Legend()
    {
        CSorbelDwg* dwg = Dwg();
        return dwg ? dynamic_cast<CRTraceLgndMgr*>(dwg->GetLegend()) : nullptr;
    }
    static const CRDwgVwMap& VwMap() { return GetMainDwgWnd()->GetVwMgr(); }
    // The legend's box in the window, as last drawn.
    static QRect Box()
    {
        const RECT r = Legend() ? Legend()->GetWndRect(VwMap()) : RECT{};
        return QRect(r.left, r.top, r.Width(), r.Height());
    }
    // The area trace new measurements start in, and the view.
    static void Prepare(const QString& viewText)
    {
        AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
        ScaleOpenDwg(4.0, viewText);
    }
    static double PageArea(const CSbvDoxTko& tko) { return GetStdTkoQty(CSbvTkoQty::PageArea, tko); }
    // Repaints the window now, so that the legend's box is laid out.
    static void Paint()
    {
        GetMainDwgWnd()->viewport()->repaint();
        QApplication::processEvents();
    }
    // A right click at the window point; in the popup that opens, the rows of the path are
    // clicked in turn (a submenu opened on the way). The rows of the popup's top level.
    static QStringList RightClickChoose(QPoint at, const QStringList& path, const QString& shot = {})
    {
        QStringList rows;
        bool done = false;
        QPointer<QTimer> timer = new QTimer(View());
        QObject::connect(timer, &QTimer::timeout, [&rows, &done, &timer, path, shot] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            timer->stop();
            for (QAction* action : menu->actions())
                rows << (action->isSeparator() ? QStringLiteral("-") : action->text());
            QMenu* current = menu;
            for (const QString& step : path) {
                QAction* found = nullptr;
                for (QAction* action : current->actions())
                    found = action->text() == step ? action : found;
                if (!found) {
                    menu->close();
                    break;
                }
                const QPoint centre = current->actionGeometry(found).center();
                QTest::mouseMove(current, centre);
                if (QMenu* sub = found->menu()) {
                    QTest::mouseClick(current, Qt::LeftButton, {}, centre);
                    WaitFor([sub] { return sub->isVisible(); }, 2000);
                    current = sub;
                    continue;
                }
                if (!shot.isEmpty()) {
                    QWidget* frame = View()->window();
                    QImage picture = frame->grab().toImage();
                    QPainter painter(&picture);
                    painter.drawPixmap(frame->mapFromGlobal(menu->pos()), menu->grab());
                    if (current != menu)
                        painter.drawPixmap(frame->mapFromGlobal(current->pos()), current->grab());
                    painter.end();
                    EXPECT_TRUE(SaveScreenshot(picture, shot));
                }
                QTest::mouseClick(current, Qt::LeftButton, {}, centre);
            }
            done = true;
        });
        timer->start(20);
        QTest::mouseMove(View(), at);
        QTest::mouseClick(View(), Qt::RightButton, {}, at);
        EXPECT_TRUE(WaitFor([&done] { return done; })) << "no menu opened";
        delete timer;
        QApplication::processEvents();
        return rows;
    }
    // The button goes down at from, moves there in steps and comes up at to.
    static void Drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(View(), from);
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(View(), from + (to - from) * step / 4);
            QApplication::processEvents();
        }
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    // The current user's legend setting of the page.
    static QString PageSetting(int page)
    {
        QString value;
        const QString key = FormatPrefName(RProjPref::DwgX_N_Legend, Dwg()->GetID(), page);
        CSbvProjDBMgr::Get()->GetProjPref(Dwg()->GetProjID(), key, value, true);
        return value;
    }
};

}  // namespace

TEST_F(ProgramLegendTest, TheLegendListsPageQuantitiesFollowsANewMeasurementAndShowsDetailRows)
{
    AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    Prepare(QStringLiteral("1000;0;0"));
    CSbvDoxTko* hall = DrawArea({{100, 100}, {400, 100}, {400, 300}, {100, 300}});
    ASSERT_NE(hall, nullptr);
    const double hallArea = PageArea(*hall);
    QStringList descs{hall->GetDisplayDesc()};
    ASSERT_EQ(Legend(), nullptr);

    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Legend"));
    ASSERT_TRUE(WaitFor([] { return Legend() != nullptr; }));
    Paint();
    ASSERT_EQ(Legend()->GetRows().size(), 1u);
    EXPECT_EQ(Legend()->GetRows()[0]->Trace.Desc, QLatin1String("Floor area"));
    ASSERT_GT(hallArea, 0.0);
    EXPECT_NEAR(Legend()->GetRows()[0]->Qty, hallArea, 1e-6);
    EXPECT_FALSE(Legend()->GetRows()[0]->Uom.isEmpty());
    EXPECT_EQ(PageSetting(0).left(1), QLatin1String("1")) << "the page now shows it";

    // A second measurement of the trace joins its row.
    CSbvDoxTko* store = DrawArea({{500, 100}, {700, 100}, {700, 200}, {500, 200}});
    ASSERT_NE(store, nullptr);
    const double storeArea = PageArea(*store);
    descs << store->GetDisplayDesc();
    Paint();
    ASSERT_EQ(Legend()->GetRows().size(), 1u);
    EXPECT_NEAR(Legend()->GetRows()[0]->Qty, hallArea + storeArea, 1e-6);
    const QRect box = Box();
    ASSERT_FALSE(box.isEmpty());
    QImage shot = frame->grab().toImage();
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("ProgramLegend_OneRow")));
    const QImage window = View()->grab().toImage();
    EXPECT_EQ(window.pixelColor(box.right() - 2, box.center().y()), QColor(Qt::white)) << "an opaque white box";

    // Its own menu opens on it, not the editor's, and shows a row per measurement.
    const QStringList rows =
        RightClickChoose(box.center(), {QStringLiteral("Show Measurement Detail")}, QStringLiteral("ProgramLegend_Menu"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.front(), QLatin1String("Hide Legend"));
    EXPECT_TRUE(rows.contains(QLatin1String("New Drawing Legend"))) << qPrintable(rows.join(u'|'));
    ASSERT_TRUE(WaitFor([] { return Legend() && Legend()->GetDetail(); }));
    Paint();
    ASSERT_EQ(Legend()->GetRows().size(), 2u);
    QStringList names{Legend()->GetRows()[0]->Trace.Desc, Legend()->GetRows()[1]->Trace.Desc};
    names.sort(Qt::CaseInsensitive);
    descs.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, descs);
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramLegend_Detail")));

    // "Hide Legend" takes it away and the page remembers.
    RightClickChoose(Box().center(), {QStringLiteral("Hide Legend")});
    ASSERT_TRUE(WaitFor([] { return Legend() == nullptr; }));
    EXPECT_EQ(PageSetting(0).left(2), QLatin1String("0;"));
}

TEST_F(ProgramLegendTest, ALegendDraggedPastThePageEdgeIsDrawnInsideAndItsPlaceStored)
{
    AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    GetAppPrefs()->WriteInt(RPref::LegendDflt, 1);
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // One window pixel is one sheet pixel, the page's corner at the window's.
    Prepare(QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{500, 300}, {700, 300}, {700, 450}, {500, 450}}), nullptr);
    ASSERT_NE(Legend(), nullptr) << "shown on a page without a setting of its own";
    Paint();
    const QRect start = Box();
    ASSERT_FALSE(start.isEmpty());
    const QPoint corner = SheetToWnd(QPoint(0, 0));
    ASSERT_EQ(start.topLeft(), corner) << "in the top-left corner that \"LegendDflt\" names";

    // A drag well inside the page moves it by the drag.
    Drag(start.center(), start.center() + QPoint(300, 200));
    Paint();
    const QRect inside = Box();
    EXPECT_EQ(inside.topLeft(), start.topLeft() + QPoint(300, 200));
    EXPECT_TRUE(PageSetting(0).startsWith(QLatin1String("1;0;0;300;200;"))) << qPrintable(PageSetting(0));

    // Dropped partly past the left edge: drawn against the edge, the place dropped at stored.
    Drag(inside.center(), inside.center() - QPoint(400, 50));
    Paint();
    const QRect atEdge = Box();
    EXPECT_EQ(atEdge.left(), corner.x());
    EXPECT_EQ(atEdge.top(), inside.top() - 50);
    EXPECT_EQ(Legend()->GetStoredPos().x, -100);
    EXPECT_EQ(Legend()->GetStoredPos().y, 150);
    EXPECT_TRUE(PageSetting(0).startsWith(QLatin1String("1;0;0;-100;150;"))) << qPrintable(PageSetting(0));
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramLegend_AtTheEdge")));

    // The next drag starts from where it is drawn, not from the place stored.
    Drag(atEdge.center(), atEdge.center() + QPoint(50, 0));
    Paint();
    EXPECT_EQ(Legend()->GetStoredPos().x, 50);
    EXPECT_EQ(Box().left(), corner.x() + 50);
    // Read back as the page opens again.
    Dwg()->RebuildLegend();
    ASSERT_NE(Legend(), nullptr);
    EXPECT_EQ(Legend()->GetStoredPos().x, 50);
    EXPECT_EQ(Legend()->GetStoredPos().y, 150);
}

TEST_F(ProgramLegendTest, ANewPageShowsTheLegendInTheChosenCornerAndAlwaysReadableKeepsEightPoints)
{
    GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
    MakeDatabases();
    const QString proj = AddProject(QStringLiteral("1"), QStringLiteral("Harbour"));
    AddPagesDrawing(proj, QStringLiteral("Ground Floor"), {QSize(1700, 1100), QSize(1700, 1100)});
    GetAppPrefs()->WriteStr(RPref::LastProjID, proj);
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    Prepare(QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{100, 150}, {300, 150}, {300, 300}, {100, 300}}), nullptr);
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Legend"));
    ASSERT_TRUE(WaitFor([] { return Legend() != nullptr; }));
    Paint();
    ASSERT_FALSE(Box().isEmpty());

    // New pages: bottom right, with border and grid.
    RightClickChoose(Box().center(), {QStringLiteral("New Drawing Legend"), QStringLiteral("Show in Right/Bottom Corner")});
    RightClickChoose(Box().center(), {QStringLiteral("New Drawing Legend"), QStringLiteral("Border and Grid")},
                     QStringLiteral("ProgramLegend_NewDrawingMenu"));
    EXPECT_EQ(CRTraceLgndMgr::GetLegendDflt(), 3);
    EXPECT_EQ(Legend()->GetFrame(), 0) << "the shown legend keeps its own";

    // Always readable, with point symbols that follow the zoom alone and small ones: the text
    // stays at 8 points.
    GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzPcnt, 100);
    GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzBase, 2);
    RightClickChoose(Box().center(), {QStringLiteral("Always Readable")});
    ASSERT_TRUE(Legend()->GetReadable());
    Paint();
    const int dpi = VwMap().GetDeviceResY();
    const int eightPoints = int(std::lround(dpi * 8.0 / 72.0));
    EXPECT_LT(VwMap().GetPtSize(), eightPoints) << "the zoom alone would shrink it; ratio " << VwMap().GetRatioY();
    EXPECT_EQ(Legend()->GetTextSize(VwMap()), eightPoints);
    int q = 0;
    int v = 0;
    CRTraceLgndMgr::GetPads(eightPoints, q, v);
    EXPECT_EQ(Box().height(), eightPoints + 2 * v);
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramLegend_Readable")));

    // The second page has no setting of its own. The whole page shows, so that the next page
    // is turned to at once.
    GetSorbelDoc()->GetView().SetViewText(QStringLiteral("3000;0;0"));
    GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzPcnt, 50);
    GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzBase, 17);
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Next Page"));
    ASSERT_TRUE(WaitFor([] { return Dwg() && Dwg()->GetImgPage() == 1; }));
    ASSERT_NE(Legend(), nullptr);
    const RECT page = Dwg()->GetImgRect();
    EXPECT_EQ(Legend()->GetStoredPos().x, page.right);
    EXPECT_EQ(Legend()->GetStoredPos().y, page.bottom);
    EXPECT_EQ(Legend()->GetFrame(), 2);
    EXPECT_FALSE(Legend()->GetReadable());
    // The view text names the page, or it would turn back to the first.
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0;1"));
    ASSERT_EQ(Dwg()->GetImgPage(), 1);
    ASSERT_NE(DrawArea({{100, 150}, {300, 150}, {300, 300}, {100, 300}}), nullptr);
    Paint();
    const QRect box = Box();
    ASSERT_FALSE(box.isEmpty()) << Legend()->GetRows().size();
    const POINT corner = VwMap().DwgToWnd(POINT{page.right, page.bottom});
    EXPECT_EQ(box.right() + 1, corner.x) << Legend()->GetCurPos().x << " stored " << Legend()->GetStoredPos().x
                                         << " page " << page.right << " ratio " << VwMap().GetRatioX();
    EXPECT_EQ(box.bottom() + 1, corner.y) << Legend()->GetCurPos().y;
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramLegend_NewPage")));
}
