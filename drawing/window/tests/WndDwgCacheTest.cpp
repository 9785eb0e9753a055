// The light window paints through its cache: the screen shows what Copy View paints, after a
// wheel zoom and a scroll among many measurements once the window's events ran (the first frame
// of each at once), and with the selection painted over the kept picture.
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgPaintCache.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/display/tests/PaintScene.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/DwgWndHooks.h"
#include "model/doxels/SbvDoxTko.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class WndDwgCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RDwgWndHooks hooks;
        hooks.cursorPos = [this] { return m_cursor; };
        hooks.setCursorPos = [](QPoint) {};
        SetDwgWndHooks(std::move(hooks));
        // 750 measurements, most of them in view: a zoom step leaves them to steps.
        dwg.SetImg(painttest::InkedPage(3000, 3000));
        painttest::AddDoxels(dwg, 30, 25, 100);
        wnd = std::make_unique<CRWndDwgLt>();
        wnd->resize(640, 480);
        wnd->show();
        wnd->SetDwg(&dwg);
    }
    void TearDown() override
    {
        wnd.reset();
        SetDwgWndHooks({});
    }

    // Both with opaque pixels throughout, as they show.
    QImage Screen() { return wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    QImage CopyView() { return wnd->RenderView().convertToFormat(QImage::Format_ARGB32); }
    bool WaitSharp()
    {
        QElapsedTimer clock;
        clock.start();
        while (!wnd->GetPaintCache().IsSharp() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        return wnd->GetPaintCache().IsSharp();
    }
    void WheelAtCentre(int delta)
    {
        const QPoint local(wnd->viewport()->width() / 2, wnd->viewport()->height() / 2);
        m_cursor = wnd->viewport()->mapToGlobal(local);
        QWheelEvent event(local, m_cursor, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(wnd->viewport(), &event);
    }

    painttest::RPaintHooks hooks;
    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwgLt> wnd;
    QPoint m_cursor;
};

}  // namespace

TEST_F(WndDwgCacheTest, AWheelZoomAndAScrollShowAFirstFrameAtOnceThenWhatCopyViewPaints)
{
    EXPECT_EQ(Screen(), CopyView());
    WheelAtCentre(120);
    EXPECT_FALSE(wnd->IsFullView());
    const QImage first = Screen();
    EXPECT_FALSE(wnd->GetPaintCache().IsSharp());
    ASSERT_TRUE(WaitSharp());
    const QImage sharp = Screen();
    EXPECT_EQ(sharp, CopyView());
    EXPECT_NE(first, sharp);
    // A page step down (the key's command runs from the window's queue): the same again.
    const POINT before = wnd->GetVwMgr().GetOrigin();
    QTest::keyClick(wnd.get(), Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_GT(wnd->GetVwMgr().GetOrigin().y, before.y);
    Screen();
    EXPECT_FALSE(wnd->GetPaintCache().IsSharp());
    ASSERT_TRUE(WaitSharp());
    EXPECT_EQ(Screen(), CopyView());
    EXPECT_NE(Screen(), sharp);
}

TEST_F(WndDwgCacheTest, TheSelectionAndItsChangesShowOverTheKeptPicture)
{
    Screen();
    dwg.ToggleSelect(painttest::TkoAt(dwg, 30, 3, 2));
    dwg.ToggleSelect(painttest::TkoAt(dwg, 30, 4, 2));
    wnd->viewport()->update();
    const QImage selected = Screen();
    EXPECT_EQ(selected, CopyView());
    dwg.ClearSelection();
    wnd->viewport()->update();
    EXPECT_EQ(Screen(), CopyView());
    EXPECT_NE(Screen(), selected);
}
