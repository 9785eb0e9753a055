// What a user sees while measuring in the running program: the rubber band from the last point
// to the cursor and the closing edge of an area, the snap marker at the snapped point, the
// question before Escape throws a count away, and a count's own quantities with their units.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/TraceList.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <QPaintEvent>
#include <QTest>

namespace {

// Keeps the areas the viewport was asked to repaint.
class RPaintLog : public QObject {
public:
    // Sees each event before the watched widget does and notes the bounding rectangle of a paint.
    // Two distant patches repainted in one event therefore count as one large rectangle.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // False passes the event on, so the widget still paints normally while it is being logged.
        return false;
    }
    std::vector<QRect> rects;
};

// Shared ground for the tests: SetUp writes preferences before any program runs, and
// StartMeasuring then launches it. The editor and viewport pointers stay null until StartMeasuring
// has finished, so clicks and pictures must come after it.
class ProgramDrawingFeedbackTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // StartMeasuring opens no project itself and just waits for a drawing, so the program has
        // to find this one at start-up.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // StartMeasuring takes the Trace panel from set 0 and QtyRows the Quantity List from set
        // 1; both sets must be configured before the program starts.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7"));
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1), QStringLiteral("5"));
    }
    // The program with the drawing open and a measurement started in the standard trace.
    void StartMeasuring(const QString& traceDesc)
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
        CRScale scale;
        scale.Unset = 0;
        // The page gets its scale before the trace is chosen, so the measurement begins on a
        // scaled page.
        GetSorbelDoc()->GetDwg()->SetPageScale(scale, 0);
        auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace);
        ASSERT_NE(panel, nullptr);
        CRGuiLRowTrace* row = panel->GetList()->FindTraceRow(traceDesc);
        ASSERT_NE(row, nullptr) << qPrintable(traceDesc);
        const RECT r = row->GetRect();
        // The row is no widget of its own: the double click goes to its root, 10 pixels inside the
        // row's right edge and halfway down. A row from 40 to 60 is hit at 50.
        QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
        // The cast gives null for any other kind of editor, and the check below stops the helper
        // there.
        m_editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
        ASSERT_NE(m_editor, nullptr);
        ASSERT_TRUE(WaitFor([this] { return m_editor->GetEditTko() != nullptr; }));
        m_view = GetMainDwgWnd()->viewport();
    }
    void Click(QPoint at)
    {
        // The move comes first so that the editor has followed the cursor to the point before the
        // button goes down. Events are then processed so that later checks see the result.
        QTest::mouseMove(m_view, at);
        QTest::mousePress(m_view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Grabbing renders the whole viewport again, which sends it a paint event of its own.
    QImage Shot() const { return m_view->grab().toImage(); }
    // Whether some pixel within a pixel of the point differs between the two pictures.
    static bool Changed(const QImage& before, const QImage& after, QPoint at)
    {
        // Nine pixels are compared, which allows for a line's midpoint being rounded. The point
        // must lie at least one pixel inside both pictures.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (before.pixel(p) != after.pixel(p))
                    return true;
            }
        }
        return false;
    }
    // Division rounds to whole pixels: (600, 220) and (560, 480) give (580, 350).
    static QPoint Mid(QPoint a, QPoint b) { return (a + b) / 2; }
    // The Quantity List's rows below its heading as "label=value".
    static QStringList QtyRows()
    {
        // Stays empty while the panel is missing or has only its heading, so callers can poll this
        // until the rows arrive.
        QStringList shown;
        auto* panel = GetBarCPnlSet(1)->GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst);
        CRGuiListQty* list = panel ? panel->GetList() : nullptr;
        // Row 0 is the heading; the cast relies on all rows after it being quantity rows.
        for (int i = 1; list && i < list->GetCount(); ++i) {
            const auto* row = static_cast<const CRGuiLRowQty*>(list->GetChild(i));
            shown << row->m_strLabel + QLatin1Char('=') + row->m_strValue;
        }
        return shown;
    }
    static QString ShotPath(const QString& name) { return QStringLiteral("/tmp/vrno-feedback-%1.png").arg(name); }

    QString m_proj;
    CSbvDwgDoxEd* m_editor = nullptr;
    QWidget* m_view = nullptr;
};

}  // namespace

TEST_F(ProgramDrawingFeedbackTest, TheRubberBandFollowsTheCursorFromTheLastPointAndClosesTheArea)
{
    GetAppPrefs()->WriteInt(RPref::DwgView_RBand, 1);
    StartMeasuring(QStringLiteral("Area"));
    const QPoint a(300, 200), b(600, 220), cursor(560, 480);
    Click(a);
    Click(b);
    ASSERT_EQ(m_editor->GetEditTko()->GetPtCount(), 2);
    // Parked 5 pixels from the last point, the band is short and the closing edge runs between y
    // 200 and 225. Neither touches the midpoints checked later, (580, 350) and (430, 340).
    QTest::mouseMove(m_view, b + QPoint(5, 5));
    QApplication::processEvents();
    const QImage before = Shot();
    RPaintLog log;
    m_view->installEventFilter(&log);
    QTest::mouseMove(m_view, cursor);
    QApplication::processEvents();
    // The filter must go before the next picture, whose grab would log a repaint of the full
    // viewport and break the size limit below.
    m_view->removeEventFilter(&log);
    const QImage after = Shot();
    EXPECT_TRUE(after.save(ShotPath(QStringLiteral("rubber"))));
    EXPECT_TRUE(Changed(before, after, Mid(b, cursor))) << "the band from the last point";
    EXPECT_TRUE(Changed(before, after, Mid(cursor, a))) << "the closing edge";
    // Far from both bands the picture stays.
    EXPECT_FALSE(Changed(before, after, QPoint(900, 600)));
    // Only what the band covered before and after is painted again.
    ASSERT_FALSE(log.rects.empty());
    // The points and both cursor positions fit in a box of about 305 by 280 pixels, some 85,000.
    // Half of a 1000 by 700 viewport is 350,000, so a full repaint fails while a local one passes.
    for (const QRect& r : log.rects) {
        EXPECT_LT(r.width() * r.height(), m_view->width() * m_view->height() / 2) << r.x() << "," << r.y() << " "
                                                                                 << r.width() << "x" << r.height();
    }
}

TEST_F(ProgramDrawingFeedbackTest, WhileTheButtonIsHeldTheBandRunsFromTheLastPointToTheCursor)
{
    StartMeasuring(QStringLiteral("Length"));
    const QPoint a(300, 200), cursor(640, 420);
    Click(a);
    QTest::mouseMove(m_view, cursor - QPoint(40, 40));
    QApplication::processEvents();
    const QImage before = Shot();
    // "Show rubber banding before mouse is pressed" is off: a plain move shows nothing.
    QTest::mouseMove(m_view, cursor - QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_FALSE(Changed(before, Shot(), Mid(a, cursor - QPoint(20, 20))));
    QTest::mousePress(m_view, Qt::LeftButton, {}, cursor - QPoint(20, 20));
    // Built by hand so that the event names no button as its cause but reports the left one as
    // held, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, cursor, m_view->mapToGlobal(cursor), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_view, &move);
    QApplication::processEvents();
    const QImage held = Shot();
    EXPECT_TRUE(held.save(ShotPath(QStringLiteral("held"))));
    EXPECT_TRUE(Changed(before, held, Mid(a, cursor)));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, cursor);
    QApplication::processEvents();
    // The whole press, drag and release adds one point to the one clicked first.
    EXPECT_EQ(m_editor->GetEditTko()->GetPtCount(), 2);
}

TEST_F(ProgramDrawingFeedbackTest, PolarSnapTurnedOnMovesThePointAndMarksItWithoutCtrl)
{
    GetAppPrefs()->WriteInt(RPref::DwgView_RBand, 1);
    GetAppPrefs()->WriteInt(RPref::HintUse_Polar, 0);
    StartMeasuring(QStringLiteral("Length"));
    const QPoint a(300, 300);
    Click(a);
    // No key is held from here on, so the snapping below has to come from the state this command
    // leaves.
    m_app->GetFrame()->OnCommand(32896);
    QApplication::processEvents();
    EXPECT_TRUE(m_editor->GetEditor().IsPolarActive());
    QString stored;
    GetAppPrefs()->ReadStr(RPref::SnapDflt, stored);
    EXPECT_EQ(stored, QStringLiteral("1;Polar"));

    // Twenty pixels below the level of the first point, 300 to its right: the point is taken
    // level with it, and the marker sits where it will go, not under the cursor.
    const QPoint cursor(600, 320), snapped(600, 300);
    // Parked 30 pixels to the left, the earlier band and marker are around x 570. The spots
    // checked below, (596, 296) and (590, 300), can then change only through the second move.
    QTest::mouseMove(m_view, cursor - QPoint(30, 0));
    QApplication::processEvents();
    const QImage before = Shot();
    QTest::mouseMove(m_view, cursor);
    QApplication::processEvents();
    const QImage after = Shot();
    EXPECT_TRUE(after.save(ShotPath(QStringLiteral("snap"))));
    EXPECT_TRUE(Changed(before, after, snapped + QPoint(-4, -4))) << "the marker's corner";
    EXPECT_TRUE(Changed(before, after, snapped - QPoint(10, 0))) << "the band runs on to the snapped point";
    EXPECT_FALSE(Changed(before, after, Mid(a, cursor) + QPoint(0, 3)));
    // The click is made at the cursor, 20 pixels too low; equal y values in the stored points show
    // that the snapped position was taken.
    Click(cursor);
    POINT p0{}, p1{};
    ASSERT_TRUE(m_editor->GetEditTko()->GetPoint(0, p0));
    ASSERT_TRUE(m_editor->GetEditTko()->GetPoint(1, p1));
    EXPECT_EQ(p1.y, p0.y);
    EXPECT_GT(p1.x, p0.x);
}

TEST_F(ProgramDrawingFeedbackTest, EscapeAsksBeforeACountLosesItsPointsAndKeepsThemOnNo)
{
    StartMeasuring(QStringLiteral("Count"));
    for (const QPoint& p : {QPoint(300, 300), QPoint(400, 300), QPoint(500, 300)})
        Click(p);
    ASSERT_EQ(m_editor->GetEditTko()->GetPtCount(), 3);
    // The answer is queued beforehand because the question comes up while Escape is being handled.
    m_boxes->QueueAnswer(IDNO);
    QTest::keyClick(m_view, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_EQ(m_boxes->Texts().front(), QStringLiteral("Discard the 3 point(s) of this new measurement?"));
    ASSERT_NE(m_editor->GetEditTko(), nullptr);
    EXPECT_EQ(m_editor->GetEditTko()->GetPtCount(), 3);
    // Counting goes on, and Yes throws the count away.
    Click(QPoint(600, 300));
    EXPECT_EQ(m_editor->GetEditTko()->GetPtCount(), 4);
    m_boxes->QueueAnswer(IDYES);
    QTest::keyClick(m_view, Qt::Key_Escape);
    QApplication::processEvents();
    // After Yes the editor holds no measurement, and the drawing has kept nothing of it either.
    EXPECT_EQ(m_editor->GetEditTko(), nullptr);
    EXPECT_TRUE(GetSorbelDoc()->GetDwg()->GetDoxs().empty());
}

TEST_F(ProgramDrawingFeedbackTest, ACountListsItsCountAndEveryQuantityItsUnit)
{
    StartMeasuring(QStringLiteral("Count"));
    for (const QPoint& p : {QPoint(300, 300), QPoint(300, 500), QPoint(500, 500), QPoint(500, 300)})
        Click(p);
    // The list fills some time after the last click, hence the wait. Exactly one row also means
    // that a count shows no other quantity.
    ASSERT_TRUE(WaitFor([] { return QtyRows().size() == 1; })) << qPrintable(QtyRows().join(u'|'));
    EXPECT_EQ(QtyRows().front(), QStringLiteral("Point Count (Ea)=4"));
    EXPECT_TRUE(m_app->GetFrame()->grab().save(ShotPath(QStringLiteral("count"))));
}

TEST_F(ProgramDrawingFeedbackTest, AnAreaListsItsQuantitiesWithTheirUnits)
{
    StartMeasuring(QStringLiteral("Area"));
    // Four corners of a square, 200 pixels a side. The test does nothing to end the measurement,
    // so the quantities are read straight after the last corner.
    for (const QPoint& p : {QPoint(300, 300), QPoint(500, 300), QPoint(500, 500), QPoint(300, 500)})
        Click(p);
    ASSERT_TRUE(WaitFor([] { return QtyRows().size() == 4; })) << qPrintable(QtyRows().join(u'|'));
    for (const QString& row : QtyRows()) {
        // The text before the first equals sign: "Point Count (Ea)=4" would give "Point Count
        // (Ea)", which passes with its space, bracket and closing bracket. Values are not compared
        // here.
        const QString label = row.section(u'=', 0, 0);
        EXPECT_TRUE(label.endsWith(u')') && label.contains(QStringLiteral(" ("))) << qPrintable(row);
    }
    EXPECT_TRUE(m_app->GetFrame()->grab().save(ShotPath(QStringLiteral("area"))));
}
