// The line crawl in the main drawing window on a sheet of drawn lines (200 dpi): K follows a line
// from the last three clicked points and inserts its points, one Undo takes them back; a gap
// makes it stuck with its hint until a click further on; Shift+K goes round to the first point.
#include "drawing/display/DwgVwMap.h"
#include "editing/editor/DlgHintCrawl.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/tests/EdWndFixture.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LineCrawlWndTest : public EdWndTest {
protected:
    // Lines 3 pixels wide: an L from (100,300) right to (400,300) and down to (400,500); a line
    // at y = 700 from x = 100 to 250 and, after a gap, from 290 to 500; the outline of the
    // rectangle (100,900)-(400,1100); and an L 6 pixels wide at y = 1300 turning down at x = 400.
    QString MakePageFile() override
    {
        QImage page(1200, 1600, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygon({QPoint(100, 300), QPoint(400, 300), QPoint(400, 500)}));
        p.drawLine(100, 700, 250, 700);
        p.drawLine(290, 700, 500, 700);
        p.drawRect(100, 900, 300, 200);
        p.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygon({QPoint(100, 1300), QPoint(400, 1300), QPoint(400, 1500)}));
        p.end();
        m_page = page;
        return WritePage(page, 200);
    }
    void SetUp() override
    {
        EdWndTest::SetUp();
        if (HasFatalFailure())
            return;
        wnd->resize(700, 700);
        const QSize client = wnd->viewport()->size();
        wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
    }
    // A length measured through the window points (the view scrolled to show them).
    void MeasureLength(const std::vector<QPoint>& dwgPoints)
    {
        wnd->GetVwMgr().ApplyView(wnd->viewport()->width(), wnd->viewport()->height(),
                                  QStringLiteral("1000;0;%1").arg(dwgPoints.front().y() - 250), false);
        wnd->GetDoxEd()->OnCmd(32876);
        ASSERT_TRUE(ed->GetEditTko());
        for (const QPoint& p : dwgPoints)
            Click(ToWnd(p));
    }
    QPoint ToWnd(QPoint dwgPt) const
    {
        const POINT w = wnd->GetVwMgr().DwgToWnd({dwgPt.x(), dwgPt.y()});
        return {w.x, w.y};
    }
    std::vector<POINT> Points() const
    {
        std::vector<POINT> out;
        ed->GetEditTko()->GetAllPoints(out, nullptr);
        return out;
    }
    // Within a pixel of black on the sheet.
    bool OnInk(POINT p) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (m_page.pixelColor(p.x + dx, p.y + dy) == Qt::black)
                    return true;
        return false;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        wnd->setFocus();
        QTest::keyClick(wnd.get(), key, mods);
        QApplication::processEvents();
    }

    QImage m_page;
};

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

TEST_P(LineCrawlWndTest, KFollowsTheLineToTheLastPointAndOneUndoTakesTheCrawlBack)
{
    struct Case {
        int y;      // of the horizontal leg
        bool thick;
    };
    for (const Case& c : {Case{300, false}, Case{1300, true}}) {
        const std::vector<QPoint> clicks{{110, c.y}, {150, c.y}, {400, c.y + 190}};
        MeasureLength(clicks);
        ASSERT_TRUE(adapter->UpdateCmd(32885).enabled);
        const int undos = ed->GetUndoCount();
        RMsgBoxRecorder boxes;
        Key(Qt::Key_K);
        EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
        EXPECT_FALSE(ed->GetLineCrawl());
        const std::vector<POINT> pts = Points();
        ASSERT_GT(pts.size(), 3u) << c.y;
        EXPECT_EQ(ed->GetUndoCount(), undos + 1);
        // Points 1 and 2 first, point 3 last, and between them points on the line round its
        // corner.
        EXPECT_TRUE(Same(pts[1], Dwg(ToWnd(clicks[1]))));
        EXPECT_TRUE(Same(pts.back(), Dwg(ToWnd(clicks[2]))));
        bool corner = false;
        for (size_t i = 2; i + 1 < pts.size(); ++i) {
            EXPECT_TRUE(OnInk(pts[i])) << c.y << ": " << pts[i].x << "," << pts[i].y;
            corner = corner || (std::abs(pts[i].x - 400) <= 4 && std::abs(pts[i].y - c.y) <= 4);
        }
        EXPECT_TRUE(corner) << c.y;
        // The walk never doubles back along x.
        for (size_t i = 2; i + 1 < pts.size(); ++i)
            EXPECT_GE(pts[i].x, pts[i - 1].x - 2) << c.y;

        wnd->GetDoxEd()->OnCmd(32801);
        EXPECT_EQ(Points().size(), 3u);
        wnd->GetDoxEd()->OnCmd(32802);
    }
}

TEST_P(LineCrawlWndTest, ACrawlThatCannotStartSaysWhyAndChangesNothing)
{
    struct Case {
        std::vector<QPoint> clicks;
        QString message;
    };
    const Case cases[] = {
        {{{110, 300}, {400, 490}}, QStringLiteral("Need 3 Points")},
        {{{110, 330}, {150, 300}, {400, 490}}, QStringLiteral("Unable to find black near point 1")},
        {{{110, 300}, {150, 340}, {400, 490}}, QStringLiteral("Unable to find black near point 2")},
        {{{110, 300}, {118, 300}, {400, 490}}, QStringLiteral("Points 1 and 2 are too close together")},
    };
    for (const Case& c : cases) {
        MeasureLength(c.clicks);
        RMsgBoxRecorder boxes;
        wnd->GetDoxEd()->OnCmd(32885);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_FALSE(ed->GetLineCrawl());
        EXPECT_EQ(Points().size(), c.clicks.size());
        wnd->GetDoxEd()->OnCmd(32802);
    }
}

TEST_P(LineCrawlWndTest, AGapMakesTheCrawlStuckUntilAClickOnTheLineFurtherOn)
{
    const std::vector<QPoint> clicks{{110, 700}, {150, 700}, {490, 700}};
    MeasureLength(clicks);
    Key(Qt::Key_K);
    CSbvLineCrawl* crawl = ed->GetLineCrawl();
    ASSERT_TRUE(crawl);
    // Stuck: point 3 waits in a group of its own, the hint says how to go on, and other work
    // waits too.
    EXPECT_TRUE(crawl->IsSplit());
    ASSERT_EQ(ed->GetEditTko()->GetItemCount(), 2);
    const size_t walked = Points().size();
    EXPECT_GT(walked, 3u);
    EXPECT_LE(Points()[walked - 2].x, 252);
    ASSERT_TRUE(crawl->GetHint());
    EXPECT_TRUE(crawl->GetHint()->isVisible());
    EXPECT_TRUE(crawl->GetHint()->GetText().startsWith(QStringLiteral("The line crawl is stuck.")));
    EXPECT_FALSE(adapter->UpdateCmd(32811).enabled);
    EXPECT_FALSE(adapter->UpdateCmd(32885).enabled);

    // Clicks off the line or off the area are refused; the crawl stays stuck.
    RMsgBoxRecorder boxes;
    Click(ToWnd({300, 760}));
    Click(ToWnd({1190, 700}));
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("You must click closer to the line you're crawling"),
                                          QStringLiteral("The point where you clicked is outside the crawl area\n\n"
                                                         "(The line has gone too far from the 3 crawl points.)")}));
    ASSERT_EQ(ed->GetLineCrawl(), crawl);

    // "Undo Point" takes back the last walked point.
    QTest::mouseClick(crawl->GetHint()->GetUndoButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Points().size(), walked - 1);

    // Past the gap the crawl goes on to the end and is one step to undo.
    Click(ToWnd({295, 701}));
    EXPECT_FALSE(ed->GetLineCrawl());
    EXPECT_EQ(ed->GetEditTko()->GetItemCount(), 1);
    const std::vector<POINT> pts = Points();
    EXPECT_GT(pts.size(), walked);
    EXPECT_TRUE(Same(pts.back(), Dwg(ToWnd(clicks[2]))));
    for (size_t i = 2; i + 1 < pts.size(); ++i)
        EXPECT_TRUE(OnInk(pts[i])) << pts[i].x << "," << pts[i].y;
    wnd->GetDoxEd()->OnCmd(32801);
    EXPECT_EQ(Points().size(), 3u);
}

TEST_P(LineCrawlWndTest, CancelCrawlOnTheHintTakesBackEveryCrawledPoint)
{
    MeasureLength({{110, 700}, {150, 700}, {490, 700}});
    Key(Qt::Key_K);
    ASSERT_TRUE(ed->GetLineCrawl());
    ASSERT_GT(Points().size(), 3u);
    QTest::mouseClick(ed->GetLineCrawl()->GetHint()->GetCancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(ed->GetLineCrawl());
    const std::vector<POINT> pts = Points();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(ed->GetEditTko()->GetItemCount(), 1);
    EXPECT_TRUE(Same(pts[2], Dwg(ToWnd({490, 700}))));
    EXPECT_TRUE(adapter->UpdateCmd(32801).enabled);
}

TEST_P(LineCrawlWndTest, WithoutItsHintBackspaceAndEscapeTakeBackAPointAndTheCrawl)
{
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::HintUse_CrawlStuck, 0));
    MeasureLength({{110, 700}, {150, 700}, {490, 700}});
    Key(Qt::Key_K);
    ASSERT_TRUE(ed->GetLineCrawl());
    EXPECT_FALSE(ed->GetLineCrawl()->GetHint());
    const size_t walked = Points().size();
    ASSERT_GT(walked, 4u);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Points().size(), walked - 1);
    ASSERT_TRUE(ed->GetLineCrawl());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ed->GetLineCrawl());
    EXPECT_EQ(Points().size(), 3u);
    EXPECT_EQ(ed->GetEditTko()->GetItemCount(), 1);
}

TEST_P(LineCrawlWndTest, ShiftKGoesOnPastTheLastPointBackToTheFirstAndUndoGivesItBack)
{
    const std::vector<QPoint> clicks{{110, 900}, {150, 900}, {400, 1000}};
    MeasureLength(clicks);
    Key(Qt::Key_K, Qt::ShiftModifier);
    EXPECT_FALSE(ed->GetLineCrawl());
    const std::vector<POINT> pts = Points();
    ASSERT_GT(pts.size(), 6u);
    // Round the right, bottom and left sides; point 3 passed on the way is gone.
    bool right = false, bottom = false, left = false;
    for (size_t i = 2; i < pts.size(); ++i) {
        EXPECT_TRUE(OnInk(pts[i])) << pts[i].x << "," << pts[i].y;
        EXPECT_FALSE(Same(pts[i], Dwg(ToWnd(clicks[2]))));
        right = right || (std::abs(pts[i].x - 400) <= 3 && pts[i].y > 1000);
        bottom = bottom || std::abs(pts[i].y - 1100) <= 3;
        left = left || (std::abs(pts[i].x - 100) <= 3 && pts[i].y < 1100);
    }
    EXPECT_TRUE(right && bottom && left);
    wnd->GetDoxEd()->OnCmd(32801);
    const std::vector<POINT> back = Points();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(Same(back[2], Dwg(ToWnd(clicks[2]))));
}

TEST_P(LineCrawlWndTest, ALongCrawlAsksAgainAfterEachNoAndYesStopsItToReview)
{
    // Asked after each fifth of the straight distance from point 2 to point 3.
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::Crawl_WarnPcnt, 20));
    MeasureLength({{110, 300}, {150, 300}, {400, 490}});
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDYES);
    Key(Qt::Key_K);
    ASSERT_EQ(boxes.Texts().size(), 3);
    for (const QString& text : boxes.Texts()) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("The distance from the next-to-last point to\nthe last point is 62.80 Feet")))
            << qPrintable(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" Feet.\n\nWould you like to review the crawl so far?")));
    }
    ASSERT_TRUE(ed->GetLineCrawl());
    const QString& reason = ed->GetLineCrawl()->GetMessage();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("\n\nCrawled "))) << qPrintable(reason);
    EXPECT_TRUE(reason.endsWith(QStringLiteral(" Feet without reaching the end")));
    EXPECT_TRUE(ed->GetLineCrawl()->GetHint()->GetText().endsWith(reason));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LineCrawlWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
