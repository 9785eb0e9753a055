// The refine window under the mouse: a drag gives the rectangle between the pressed and the
// released pixel whichever way it went, right and bottom exclusive, clamped to the mask on its
// border and gone when released beyond it; the review grid's expand button grows every capture
// by half the pointer's way on each side and is neither drawn nor hit while the grid is scrolled.
#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchPatDef.h"
#include "search/wnd/WndPSrchRef.h"
#include "search/wnd/WndPSrchRvw.h"
#include "platform/testing/MouseDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

CPSrchBitmap Blank(int w, int h)
{
    CPSrchBitmap mask;
    mask.Resize(w, h);
    return mask;
}

void Drag(QWidget* viewport, QPoint from, QPoint to) { vrnotest::DragMouse(viewport, from, to, 3); }

class WndPSrchRefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mask = Blank(20, 10);
        m_wnd = std::make_unique<CWndPSrchRef>();
        m_wnd->resize(300, 200);
        m_wnd->SetMode(4);
        m_wnd->SetMask(&m_mask);
        m_wnd->SetOnDragged([this] { ++m_drags; });
        m_wnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_wnd.get()));
    }
    // The client point in the middle of a mask pixel.
    QPoint At(int x, int y) const
    {
        const int z = m_wnd->GetZoom(), b = CWndPSrchRef::Border;
        return {b + x * z + z / 2 - m_wnd->GetOffset().x(), b + y * z + z / 2 - m_wnd->GetOffset().y()};
    }

    CPSrchBitmap m_mask;
    std::unique_ptr<CWndPSrchRef> m_wnd;
    int m_drags = 0;
};

}  // namespace

TEST_F(WndPSrchRefTest, ADragGivesTheNormalisedRectangleWithRightAndBottomExclusive)
{
    EXPECT_FALSE(m_wnd->GetRect().has_value()) << "nothing before a drag";
    struct RCase {
        QPoint from, to;
        RECT want;
    };
    const RCase cases[] = {
        {At(2, 1), At(5, 4), {2, 1, 6, 5}},
        // Dragged up and to the left: the same rectangle.
        {At(5, 4), At(2, 1), {2, 1, 6, 5}},
        // One pixel: a click gives a rectangle one pixel wide.
        {At(7, 7), At(7, 7), {7, 7, 8, 8}},
        // Ending on the border takes the edge pixels: the whole mask.
        {At(0, 0) - QPoint(3, 3), At(19, 9) + QPoint(3, 3), {0, 0, 20, 10}},
    };
    int drags = 0;
    for (const RCase& c : cases) {
        Drag(m_wnd->viewport(), c.from, c.to);
        EXPECT_EQ(m_drags, ++drags) << "each drag is told";
        const std::optional<RECT> r = m_wnd->GetRect();
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(QRect(QPoint(r->left, r->top), QPoint(r->right, r->bottom)),
                  QRect(QPoint(c.want.left, c.want.top), QPoint(c.want.right, c.want.bottom)))
            << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
    }
}

TEST_F(WndPSrchRefTest, ReleasedBeyondTheBorderOrPressedOutsideLeavesNoRectangle)
{
    Drag(m_wnd->viewport(), At(2, 2), At(4, 4));
    ASSERT_TRUE(m_wnd->GetRect().has_value());
    // Past the 4-pixel border on the right: the rectangle goes, and the drag is still told.
    Drag(m_wnd->viewport(), At(2, 2), At(19, 5) + QPoint(4 + 2, 0));
    EXPECT_FALSE(m_wnd->GetRect().has_value());
    EXPECT_EQ(m_drags, 2);
    // A press outside the mask and its border starts nothing.
    Drag(m_wnd->viewport(), QPoint(250, 150), At(3, 3));
    EXPECT_FALSE(m_wnd->GetRect().has_value());
    EXPECT_EQ(m_drags, 2);
}

TEST_F(WndPSrchRefTest, TheRectangleFollowsTheScrolledView)
{
    m_mask = Blank(200, 100);
    m_wnd->SetMask(&m_mask);
    m_wnd->horizontalScrollBar()->setValue(404);
    ASSERT_EQ(m_wnd->GetOffset().x(), 404);
    // 404 scrolled away: client x 4 shows pixel (404 + 4 - 4) / 4 = 101.
    Drag(m_wnd->viewport(), QPoint(5, At(0, 3).y()), At(110, 6));
    const std::optional<RECT> r = m_wnd->GetRect();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->left, 101);
    EXPECT_EQ(r->right, 111);
    EXPECT_EQ(r->top, 3);
    EXPECT_EQ(r->bottom, 7);
}

namespace {

class WndPSrchRvwExpandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 30; ++i) {
            CPSrchMch m;
            m.Image = Blank(30, 20);
            m.Rank = 9000;
            m_matches.push_back(m);
        }
        m_grid = std::make_unique<CWndPSrchRvw>();
        m_grid->resize(400, 300);
        m_grid->SetMatches(&m_matches);
        m_grid->SetMode(2);
        // A capture as the page would give it: the match's box grown by the pads.
        m_grid->SetCapture([this](int, int padX, int padY, CPSrchBitmap& out) {
            out = Blank(30 + 2 * padX, 20 + 2 * padY);
            ++m_captures;
            return true;
        });
        m_grid->SetOnExpanded([this](int padX, int padY) {
            m_pads = QPoint(padX, padY);
            for (CPSrchMch& m : m_matches)
                m.Expanded = padX || padY ? Blank(30 + 2 * padX, 20 + 2 * padY) : CPSrchBitmap();
        });
        m_grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_grid.get()));
    }

    std::vector<CPSrchMch> m_matches;
    std::unique_ptr<CWndPSrchRvw> m_grid;
    std::optional<QPoint> m_pads;
    int m_captures = 0;
};

}  // namespace

TEST_F(WndPSrchRvwExpandTest, DraggingTheButtonGrowsEveryCaptureByHalfTheWayOnEachSide)
{
    const QRect button = m_grid->ExpandButtonRect();
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(button.contains(m_grid->CellRect(0).bottomRight()));
    const int before = m_grid->CellRect(0).height();
    // 24 pixels right at zoom 2 are 12 mask pixels, 6 on each side; 8 down are 2 on each side.
    QWidget* view = m_grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, button.center());
    EXPECT_TRUE(m_grid->IsExpanding());
    const QPoint to = button.center() + QPoint(24, 8);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    view->grab();
    EXPECT_GT(m_captures, 0) << "the first match is shown grown while dragging";
    EXPECT_FALSE(m_pads.has_value()) << "nothing changes before the release";
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_TRUE(m_pads.has_value());
    EXPECT_EQ(*m_pads, QPoint(6, 2));
    EXPECT_FALSE(m_grid->IsExpanding());
    // The cells follow the larger captures: 4 pixels higher at zoom 2.
    EXPECT_EQ(m_grid->CellRect(0).height(), before + 8);

    // Back the other way: the pads cannot go below 0, and 0 drops the captures.
    m_pads.reset();
    const QRect again = m_grid->ExpandButtonRect();
    Drag(m_grid->viewport(), again.center(), again.center() - QPoint(100, 100));
    ASSERT_TRUE(m_pads.has_value());
    EXPECT_EQ(*m_pads, QPoint(0, 0));
    EXPECT_EQ(m_matches.front().Expanded.GetWidth(), 0);
}

TEST_F(WndPSrchRvwExpandTest, TheButtonIsNeitherShownNorHitWhileScrolled)
{
    m_grid->SetColumns(1);
    m_grid->verticalScrollBar()->setValue(20);
    ASSERT_NE(m_grid->GetOffset().y(), 0);
    EXPECT_TRUE(m_grid->ExpandButtonRect().isEmpty());
    // A press where the button was, dragged as on the button, starts no expanding.
    const QPoint where = m_grid->CellRect(0).bottomRight() + QPoint(0, 20);
    Drag(m_grid->viewport(), where, where + QPoint(24, 8));
    EXPECT_FALSE(m_pads.has_value());
    EXPECT_FALSE(m_grid->IsExpanding());
    m_grid->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(m_grid->ExpandButtonRect().isEmpty());
}

TEST_F(WndPSrchRvwExpandTest, AClickInvertsAMatchAndAShiftClickGivesTheCurrentOnesFlagToTheRange)
{
    std::vector<std::pair<int, int>> told;
    std::vector<int> reviewed;
    m_grid->SetOnToggled([&](int first, int last) { told.emplace_back(first, last); });
    m_grid->SetOnReview([&](int index) { reviewed.push_back(index); });
    m_grid->SetColumns(6);
    QWidget* view = m_grid->viewport();
    const auto at = [this](int index) { return m_grid->CellRect(index).center(); };
    const auto kept = [this] {
        std::string flags;
        for (int i = 0; i < 6; ++i)
            flags += m_matches[size_t(i)].Kept ? 'k' : '.';
        return flags;
    };

    // A Shift-click with no match current changes nothing but makes the match current.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(4));
    EXPECT_EQ(kept(), "......");
    EXPECT_EQ(m_grid->GetCurrent(), 4);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{4, 4}}));
    // A click keeps match 1 by hand; a Shift-click on 3 keeps 1 to 3 likewise.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(kept(), ".k....");
    EXPECT_TRUE(m_matches[1].Manual);
    EXPECT_FALSE(m_matches[2].Manual);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(3));
    EXPECT_EQ(kept(), ".kkk..");
    EXPECT_TRUE(m_matches[2].Manual);
    EXPECT_EQ(told.back(), std::make_pair(1, 3));
    EXPECT_EQ(m_grid->GetCurrent(), 3);
    // Pressed on one cell and released on another: no click, and no match is current.
    told.clear();
    vrnotest::DragMouse(view, at(5), at(0));
    EXPECT_EQ(kept(), ".kkk..");
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(m_grid->GetCurrent(), -1);
    // A double click (press, release, double click, release) shows the match, its flag as it was.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(2));
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(2));
    EXPECT_EQ(kept(), ".kkk..");
    EXPECT_EQ(reviewed, std::vector<int>{2});
    EXPECT_EQ(m_grid->GetCurrent(), 2);
}
