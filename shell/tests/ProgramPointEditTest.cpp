// Editing the points of stored measurements in the running program, with the mouse and keys on a
// drawn plan sheet: "Edit points with Advanced editing" from the takeoff bar, a corner dragged
// (the area follows and is stored), Ctrl+Z taking it back, E with advanced editing set, a point
// deleted with the Delete key and another made uncounted from the point menu; and K following a
// curved pipe of the sheet from three clicks. Pictures of the point editor, its menu and the
// crawl are kept.
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DlgHintCrawl.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/PtEditMgr.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// The pipe: a quarter circle about (800, 150) of radius 300, from (500, 150) down to (800, 450).
constexpr int kPipeX = 800;
constexpr int kPipeY = 150;
constexpr int kPipeR = 300;

QPoint OnPipe(double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return {int(std::lround(kPipeX + kPipeR * std::cos(a))), int(std::lround(kPipeY + kPipeR * std::sin(a)))};
}

class ProgramPointEditTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Harbour"));
        // A plan at 300 dpi: a room outlined 4 pixels wide and a pipe 3 pixels wide. Its size is a
        // multiple of 16 each way, which the raster pages keep without padding.
        QImage page(1696, 1104, QImage::Format_Mono);
        page.fill(1);
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(100, 120, 350, 300);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygon pipe;
        for (int d = 180; d >= 90; --d)
            pipe << OnPipe(d);
        p.drawPolyline(pipe);
        // A wall line broken by a door.
        p.drawLine(100, 700, 400, 700);
        p.drawLine(440, 700, 800, 700);
        p.end();
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        m_page = page.convertToFormat(QImage::Format_RGB32);
        const QString file = ProjectFolder(m_proj) + QStringLiteral("/Ground Floor.tif");
        QDir().mkpath(ProjectFolder(m_proj));
        ASSERT_TRUE(page.save(file, "TIFF"));
        AddDrawingFile(m_proj, QStringLiteral("Ground Floor"), file);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void Start()
    {
        ASSERT_NE(StartOnDwg(), nullptr);
        CRTrace trace = SolidAreaTrace(QStringLiteral("Floor area"));
        trace.LineWidth = 2;
        AddEditTrace(trace);
        // One window pixel a sheet pixel; the sheet's top-left corner at the window's.
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        IdleUpdate();
    }
    CMainFrame* Frame() const { return m_app->GetFrame(); }
    // Ctrl+Z to the frame once it is the active window again: the offscreen screen does not
    // always give it back when a menu closes, and the key is the active window's.
    void UndoKey() const
    {
        Frame()->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == Frame(); }));
        Frame()->OnIdleUpdate();
        QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    }
    static QToolButton* TkoButton(UINT id)
    {
        QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko);
        for (QAction* action : bar ? bar->actions() : QList<QAction*>{})
            if (action->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        return nullptr;
    }
    // Presses at the first sheet point, moves through the others and lets go at the last.
    static void DragSheet(const std::vector<QPoint>& sheet)
    {
        QTest::mouseMove(View(), SheetToWnd(sheet.front()));
        QTest::mousePress(View(), Qt::LeftButton, {}, SheetToWnd(sheet.front()));
        for (size_t i = 1; i < sheet.size(); ++i) {
            QTest::mouseMove(View(), SheetToWnd(sheet[i]));
            QApplication::processEvents();
        }
        QTest::mouseRelease(View(), Qt::LeftButton, {}, SheetToWnd(sheet.back()));
        QApplication::processEvents();
    }
    static std::unique_ptr<CSbvDoxTko> Row(const QString& id)
    {
        std::unique_ptr<CSbvDox> row = CSbvProjDBMgr::Get()->LoadDox(id, 0, 3);
        if (!row || !row->IsTko())
            return nullptr;
        return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(row.release()));
    }
    // The item of the menu that shows next is clicked, after a picture of the menu.
    void ChooseInNextMenu(const QString& text, const QString& shotName)
    {
        vrnotest::WhenModalShows([this, text, shotName](QWidget* shown) {
            auto* menu = qobject_cast<QMenu*>(shown);
            ASSERT_NE(menu, nullptr) << shown->metaObject()->className();
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                item = a->text() == text ? a : item;
            ASSERT_NE(item, nullptr) << qPrintable(text);
            ASSERT_TRUE(item->isEnabled()) << qPrintable(text);
            if (!shotName.isEmpty())
                EXPECT_TRUE(SaveScreenshot(menu->grab().toImage(), shotName));
            m_menuTexts.clear();
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    m_menuTexts << a->text();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
    }
    bool OnPipeInk(POINT p) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (m_page.pixelColor(p.x + dx, p.y + dy) == Qt::black)
                    return true;
        return false;
    }

    QString m_proj;
    QImage m_page;
    QStringList m_menuTexts;
};

const std::vector<QPoint> kRoom{{100, 120}, {450, 120}, {450, 420}, {100, 420}};

}  // namespace

TEST_F(ProgramPointEditTest, ACornerOfAStoredAreaIsDraggedUndoneAndPointsAreDeletedAndUncounted)
{
    Start();
    ClickTko(32874);
    ClickSheet(kRoom);
    ClickTko(32811);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }))
        << qPrintable(m_boxes->Texts().join(u'|'));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(ed.GetEditTko());
    const double before = std::fabs(Row(id)->GetOwnArea());
    ASSERT_GT(before, 0.0);

    // "Edit Points" from the bar's menu, the advanced way.
    IdleUpdate();
    QToolButton* editPts = TkoButton(32806);
    ASSERT_NE(editPts, nullptr);
    ASSERT_TRUE(editPts->isEnabled());
    ChooseInNextMenu(QStringLiteral("Edit points with Advanced editing"), {});
    QTest::mouseClick(editPts, Qt::LeftButton, {}, QPoint(editPts->width() - 4, editPts->height() / 2));
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetPtEditor() != nullptr; }));
    EXPECT_EQ(m_menuTexts, (QStringList{QStringLiteral("Edit points with Regular editing"),
                                        QStringLiteral("Edit points with Advanced editing")}));

    // The lower right corner dragged out: the area grows and the row has it at once.
    DragSheet({{450, 420}, {480, 450}, {520, 490}, {550, 520}});
    CSbvDoxTko* tko = ed.GetEditTko();
    ASSERT_TRUE(tko);
    POINT corner{};
    ASSERT_TRUE(tko->GetPoint(2, corner));
    EXPECT_EQ(corner.x, 550);
    EXPECT_EQ(corner.y, 520);
    // 350 by 300 pixels, 105000 square pixels, became 137500 with the corner at (550, 520).
    EXPECT_NEAR(std::fabs(tko->GetOwnArea()), before * 137500.0 / 105000.0, 0.01);
    EXPECT_NEAR(std::fabs(Row(id)->GetOwnArea()), std::fabs(tko->GetOwnArea()), 1e-6);
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("point-editor-drag")));

    // Ctrl+Z: the corner is back, in the row too.
    UndoKey();
    ASSERT_TRUE(WaitFor([&] { return std::fabs(std::fabs(Row(id)->GetOwnArea()) - before) < 1e-6; }));
    ASSERT_TRUE(ed.GetEditTko()->GetPoint(2, corner));
    EXPECT_EQ(corner.x, 450);
    EXPECT_EQ(corner.y, 420);

    // Finished, then E with advanced editing set by the user.
    ClickTko(32811);
    EXPECT_FALSE(ed.GetPtEditor());
    GetAppPrefs()->WriteInt(RPref::EditPt_UseAdvanced, 1);
    ClickSheet({{275, 120}});
    ASSERT_TRUE(ed.GetEditTko());
    IdleUpdate();
    PressKey(GetMainDwgWnd(), Qt::Key_E);
    ASSERT_TRUE(ed.GetPtEditor());

    // A corner clicked and deleted with the Delete key.
    ClickSheet({{100, 420}});
    PressKey(GetMainDwgWnd(), Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetPtCount() == 3; }));
    EXPECT_EQ(ed.GetEditTko()->GetPtCount(), 3);

    // Another corner made uncounted from the point menu of a right click.
    ClickSheet({{450, 120}});
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("point-editor-selected")));
    ChooseInNextMenu(QStringLiteral("Make the 1 select points UNCounted"), QStringLiteral("point-editor-menu"));
    QTest::mouseClick(View(), Qt::RightButton, {}, SheetToWnd({275, 300}));
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetPtUncounted(1); }));
    EXPECT_TRUE(m_menuTexts.contains(QStringLiteral("Split the 1 select points into a new Measurement")));
    EXPECT_EQ(Row(id)->GetOwnCount(), 2);

    // Undo takes the steps back one by one: the counted state, the click on the corner (a move
    // by nothing) and the deletion.
    UndoKey();
    ASSERT_TRUE(WaitFor([&] { return !Row(id)->GetPtUncounted(1); }));
    for (int step = 0; step < 2; ++step) {
        UndoKey();
        QApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetPtCount() == 4; }));
}

TEST_F(ProgramPointEditTest, KFollowsACurvedPipeOfTheSheetFromThreeClicks)
{
    Start();
    ClickTko(32876);
    const QPoint p1 = OnPipe(180), p2 = OnPipe(172), p3 = OnPipe(95);
    ClickSheet({p1, p2, p3});
    CSbvDoxEd& ed = Editor();
    ASSERT_TRUE(ed.GetEditTko());
    ASSERT_EQ(ed.GetEditTko()->GetPtCount(), 3);
    IdleUpdate();
    PressKey(GetMainDwgWnd(), Qt::Key_K);
    CSbvDoxTko* tko = ed.GetEditTko();
    ASSERT_TRUE(tko);
    std::vector<POINT> pts;
    tko->GetAllPoints(pts, nullptr);
    // Points along the curve between the second and the last click, each on the pipe.
    ASSERT_GT(pts.size(), 6u) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(pts.back().x, p3.x());
    EXPECT_EQ(pts.back().y, p3.y());
    for (size_t i = 2; i + 1 < pts.size(); ++i) {
        EXPECT_TRUE(OnPipeInk(pts[i])) << pts[i].x << "," << pts[i].y;
        EXPECT_NEAR(std::hypot(pts[i].x - kPipeX, pts[i].y - kPipeY), kPipeR, 3.0);
    }
    // The length follows the curve, close to a quarter circle's 85 degrees from the first point.
    const double arc = kPipeR * 85.0 * M_PI / 180.0;
    EXPECT_NEAR(tko->GetOwnLength() / tko->GetXPerPix(), arc, arc * 0.03);
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("line-crawl")));

    ClickTko(32811);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    EXPECT_EQ(Row(Dwg()->GetDoxs().front()->GetOwnID())->GetPtCount(), int(pts.size()));
}

TEST_F(ProgramPointEditTest, ACrawlStuckAtADoorWaitsWithItsHintForAClickBeyondIt)
{
    Start();
    ClickTko(32876);
    ClickSheet({{110, 700}, {150, 700}, {790, 700}});
    CSbvDoxEd& ed = Editor();
    IdleUpdate();
    PressKey(GetMainDwgWnd(), Qt::Key_K);
    ASSERT_TRUE(ed.GetLineCrawl()) << qPrintable(m_boxes->Texts().join(u'|'));
    CDlgHintCrawl* hint = ed.GetLineCrawl()->GetHint();
    ASSERT_TRUE(hint && hint->isVisible());
    EXPECT_EQ(hint->GetUndoButton()->text(), QStringLiteral("Undo Point"));
    EXPECT_EQ(hint->GetCancelButton()->text(), QStringLiteral("Cancel Crawl"));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("line-crawl-stuck-hint")));
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("line-crawl-stuck")));

    // Beyond the door the crawl goes on to the last point and the hint goes.
    ClickSheet({{445, 701}});
    ASSERT_TRUE(WaitFor([&ed] { return ed.GetLineCrawl() == nullptr; }));
    std::vector<POINT> pts;
    ed.GetEditTko()->GetAllPoints(pts, nullptr);
    ASSERT_GT(pts.size(), 4u);
    EXPECT_EQ(ed.GetEditTko()->GetItemCount(), 1);
    EXPECT_EQ(pts.back().x, 790);
    for (size_t i = 2; i + 1 < pts.size(); ++i)
        EXPECT_NEAR(pts[i].y, 700, 2) << pts[i].x;
    ClickTko(32811);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
}

TEST_F(ProgramPointEditTest, TheOnePointLineButtonDrawsLinesFromTheLastPointWhenTheLookAsksForIt)
{
    GetAppPrefs()->WriteInt(RPref::Look_1PtLineBtn, 1);
    Start();
    ClickTko(32876);
    ClickSheet({{100, 700}, {400, 700}});
    ClickTko(32891);
    CSbvDoxEd& ed = Editor();
    EXPECT_EQ(ed.GetTool(), CSbvDoxEd::Tool1PtLines);
    ClickSheet({{600, 600}, {600, 800}, {250, 900}});
    const CSbvDoxTko* tko = ed.GetEditTko();
    ASSERT_TRUE(tko);
    // The first click goes on from the last point; each later one is a line from it.
    ASSERT_EQ(tko->GetItemCount(), 3);
    EXPECT_EQ(tko->GetItem(0).GetCount(), 3);
    for (int g = 1; g < 3; ++g) {
        ASSERT_EQ(tko->GetItem(g).GetCount(), 2);
        EXPECT_EQ(tko->GetItem(g).GetPt(0).x, 400);
        EXPECT_EQ(tko->GetItem(g).GetPt(0).y, 700);
    }
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("one-point-lines")));
}
