// The bird's-eye navigator of the main drawing window: made, hidden and shown by its command,
// placed where it was, its view rectangle following the window's view, a click beside it and a
// drag scrolling the window, sizing at the page's aspect, rotation, and its keep-visible box.
#include "drawing/window/DlgBirdVw.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/window/tests/StoredDwgWnd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The scan is 2048 x 1024 pixels (rows the pages keep unpadded): the thumbnail is twice as wide
// as high.
constexpr int kImgW = 2048;
constexpr int kImgH = 1024;

class DlgBirdVwTest : public StoredDwgWndTest {
protected:
    void SetUp() override
    {
        StoredDwgWndTest::SetUp();
        if (HasFatalFailure())
            return;
        RDwgWndHooks hooks;
        hooks.cursorPos = [] { return QPoint(300, 200); };
        hooks.notifyPanesViewMoved = [this](int value) { moved.push_back(value); };
        OpenStoredDwg(kImgW, kImgH, std::move(hooks));
        if (HasFatalFailure())
            return;
        // As the program has it: the main window's own navigator.
        RDwgToolWndHooks& tools = GetDwgToolWndHooks();
        tools.closeBirdsEye = [this] { wnd->CloseBirdsEye(); };
        tools.refreshBirdsEye = [this] { wnd->RefreshBirdsEye(); };
        // One window pixel a page pixel.
        const QSize client = wnd->viewport()->size();
        wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), true);
        wnd->UpdateScroll();
    }
    CDlgBirdVw* Toggle()
    {
        EXPECT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdBirdsEye, CN_COMMAND, nullptr));
        QApplication::processEvents();
        return wnd->GetBirdsEye();
    }
    int Checked()
    {
        RCmdUI ui(CRWndDwg::CmdBirdsEye);
        EXPECT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdBirdsEye, CN_UPDATE_COMMAND_UI, &ui));
        EXPECT_TRUE(ui.IsEnabled());
        return ui.GetCheck();
    }
    POINT Origin() const { return wnd->GetVwMgr().GetOrigin(); }
    static QString Pref(QLatin1String name)
    {
        QString value;
        GetAppPrefs()->ReadStr(name, value);
        return value;
    }
    // The view rectangle as the window's view gives it for the thumbnail's width.
    RECT Expected(int thumbW) const
    {
        const double k = double(kImgW) / thumbW;
        const POINT o = Origin();
        const SIZE v = wnd->GetVwMgr().GetVisibleSize();
        return {int(std::lround(o.x / k)), int(std::lround(o.y / k)), int(std::lround((o.x + v.cx) / k)),
                int(std::lround((o.y + v.cy) / k))};
    }

    std::vector<int> moved;
};

std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << '{' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '}';
}

}  // namespace

TEST_P(DlgBirdVwTest, TheCommandMakesHidesAndShowsItAtTheCursorWithThePagesAspect)
{
    EXPECT_EQ(Checked(), 0);
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Bird's-eye View"));
    EXPECT_EQ(Checked(), 1);
    CWndBirdVw* child = dlg->GetChildWnd();
    // The thumbnail is 2:1 like the page; the window sits at the cursor.
    EXPECT_EQ(child->width(), 2 * child->height());
    EXPECT_EQ(dlg->pos(), QPoint(300, 200));
    EXPECT_EQ(child->GetViewRect(), Expected(child->width()));
    EXPECT_EQ(child->GetViewRect().left, 0);

    EXPECT_EQ(Toggle(), dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Checked(), 0);
    // Shown again it follows the view that moved meanwhile.
    wnd->ScrollViewBy(500, 300);
    EXPECT_EQ(Toggle(), dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(child->GetViewRect(), Expected(child->width()));
    EXPECT_GT(child->GetViewRect().left, 0);

    // Esc hides it and forgets to open it again for the next drawing.
    SetBirdVwShow(true);
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(GetBirdVwShow());
    EXPECT_EQ(Pref(RPref::BirdVw_Show), QStringLiteral("0"));
    // Another drawing: the window closes it.
    wnd->SetDwg(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([this] { return wnd->GetBirdsEye() == nullptr; }, 1000));
}

TEST_P(DlgBirdVwTest, TheViewRectangleFollowsZoomsAndCoversTheThumbnailInFullView)
{
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    CWndBirdVw* child = dlg->GetChildWnd();
    const QSize client = wnd->viewport()->size();
    ASSERT_TRUE(wnd->GetVwMgr().ZoomIn(client.width(), client.height()));
    wnd->UpdateScroll();
    wnd->RefreshBirdsEye();
    EXPECT_EQ(child->GetViewRect(), Expected(child->width()));
    wnd->GetVwMgr().SetFullView(client.width(), client.height());
    wnd->RefreshBirdsEye();
    const RECT full = child->GetViewRect();
    EXPECT_LE(full.left, 0);
    EXPECT_LE(full.top, 0);
    EXPECT_GE(full.right, child->width());
    EXPECT_GE(full.bottom, child->height());
}

TEST_P(DlgBirdVwTest, AClickBesideTheRectangleCentresItThereAndADragScrollsTheDrawing)
{
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    CWndBirdVw* child = dlg->GetChildWnd();
    const double k = double(kImgW) / child->width();
    const RECT start = child->GetViewRect();
    const int w = start.right - start.left;
    const int h = start.bottom - start.top;
    ASSERT_GT(w, 0);
    ASSERT_LT(w, child->width() / 2);

    // Pressed beside the rectangle: it jumps there, centred, and the window scrolls at once.
    const QPoint at(child->width() / 2, child->height() / 2);
    QTest::mousePress(child, Qt::LeftButton, {}, at);
    const RECT jumped = child->GetViewRect();
    EXPECT_EQ((jumped.left + jumped.right) / 2, at.x());
    EXPECT_EQ((jumped.top + jumped.bottom) / 2, at.y());
    EXPECT_EQ(Origin().x, int(std::lround(jumped.left * k)));
    EXPECT_EQ(Origin().y, int(std::lround(jumped.top * k)));
    EXPECT_EQ(moved.back(), 1);

    // Dragged far right: the view stops at the page's edge, the rectangle follows the mouse.
    QTest::mouseMove(child, at + QPoint(10, 0));
    EXPECT_EQ(Origin().x, int(std::lround((jumped.left + 10) * k)));
    QTest::mouseMove(child, at + QPoint(child->width() / 2, 0));
    const int maxX = Origin().x;
    EXPECT_GT(maxX, int(std::lround((jumped.left + 10) * k)));
    QTest::mouseMove(child, at + QPoint(child->width(), 0));
    EXPECT_EQ(Origin().x, maxX);
    EXPECT_EQ(child->GetViewRect().left, jumped.left + child->width());
    EXPECT_EQ(child->GetViewRect().right - child->GetViewRect().left, w);
    EXPECT_EQ(child->GetViewRect().bottom - child->GetViewRect().top, h);
    // Let go without keep visible: the navigator steps aside.
    QTest::mouseRelease(child, Qt::LeftButton, {}, at + QPoint(child->width(), 0));
    EXPECT_EQ(Origin().x, maxX);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_P(DlgBirdVwTest, ResizingKeepsTheAspectAndThePlacementIsKeptForTheNextOne)
{
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    const QSize before = dlg->size();
    const int frameW = before.width() - dlg->GetChildWnd()->width();
    const int frameH = before.height() - dlg->GetChildWnd()->height();
    const auto thumb = [&] { return QSize(dlg->width() - frameW, dlg->height() - frameH); };

    // A side edge: the height follows.
    dlg->resize(before.width() + 100, before.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumb().height() == thumb().width() / 2 && dlg->width() > before.width(); }, 1000))
        << thumb().width() << "x" << thumb().height();
    // The bottom edge: the width follows.
    const QSize wide = dlg->size();
    dlg->resize(wide.width(), wide.height() - 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumb().width() == 2 * thumb().height() && dlg->height() < wide.height(); }, 1000))
        << thumb().width() << "x" << thumb().height();
    EXPECT_EQ(dlg->GetChildWnd()->GetViewRect(), Expected(dlg->GetChildWnd()->width()));

    dlg->move(250, 150);
    QApplication::processEvents();
    const QSize kept = dlg->size();
    WINDOWPLACEMENT place;
    ASSERT_TRUE(GetAppPrefs()->ReadWndPlace(RPref::BirdVw_WndPlace, place, TRUE));
    EXPECT_EQ(place.rcNormalPosition.left, 250);
    EXPECT_EQ(place.rcNormalPosition.top, 150);
    EXPECT_EQ(place.rcNormalPosition.Height(), kept.height());

    // The next navigator opens there at that height.
    wnd->CloseBirdsEye();
    dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->pos(), QPoint(250, 150));
    EXPECT_EQ(dlg->size(), kept);
}

TEST_P(DlgBirdVwTest, ATurnedPageTurnsTheThumbnailInPlace)
{
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    const QPoint at = dlg->pos();
    const int height = dlg->GetChildWnd()->height();
    ASSERT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdRotate0 + 1, CN_COMMAND, nullptr));
    QApplication::processEvents();
    // Half as wide as high now, at the same thumbnail height.
    EXPECT_EQ(dlg->pos(), at);
    EXPECT_EQ(dlg->GetChildWnd()->height(), height);
    EXPECT_EQ(dlg->GetChildWnd()->width(), height / 2);
    // The thumbnail is made again at its new shape.
    dlg->GetChildWnd()->grab();
    EXPECT_EQ(dlg->GetChildWnd()->GetThumbnailSize(), QSize(height / 2, height));
}

TEST_P(DlgBirdVwTest, KeepVisibleIsStoredAndAsksForTheNavigatorWithTheNextDrawing)
{
    CDlgBirdVw* dlg = Toggle();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    QTest::mouseClick(dlg->GetKeepBox(), Qt::LeftButton);
    EXPECT_TRUE(dlg->IsKeepVisible());
    EXPECT_EQ(Pref(RPref::BirdVw_KeepVis), QStringLiteral("1"));
    EXPECT_TRUE(GetBirdVwShow());
    // A drag leaves it up now.
    CWndBirdVw* child = dlg->GetChildWnd();
    QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(child->width() - 5, 5));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_GT(Origin().x, 0);

    // The drawing shown again: the navigator is made again for it.
    wnd->SetDwg(nullptr);
    wnd->SetDwg(dwg.get());
    ASSERT_TRUE(QTest::qWaitFor([this] { return wnd->GetBirdsEye() && wnd->GetBirdsEye()->isVisible(); }, 2000));
    EXPECT_NE(wnd->GetBirdsEye(), dlg);
    EXPECT_TRUE(wnd->GetBirdsEye()->GetKeepBox()->isChecked());

    // Unchecked, it hides.
    QTest::mouseClick(wnd->GetBirdsEye()->GetKeepBox(), Qt::LeftButton);
    EXPECT_FALSE(wnd->GetBirdsEye()->isVisible());
    EXPECT_FALSE(GetBirdVwShow());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgBirdVwTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
