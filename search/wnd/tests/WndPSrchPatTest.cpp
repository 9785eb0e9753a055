// The pattern editor under the mouse: pen strokes land on the pixel under the pointer however
// far the view is scrolled, the border handles crop or grow the pattern (an empty rectangle
// changes nothing), fills and picks act on the pressed pixel, every step undoes, and the tool
// bar's buttons choose the ink and tools.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/search/PSrchBitmap.h"
#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace {

CPSrchBitmap Blank(int w, int h)
{
    CPSrchBitmap mask;
    mask.Resize(w, h);
    return mask;
}

class WndPSrchPatTest : public ::testing::Test {
protected:
    // A window of the size on a pattern, shown, zoomed.
    std::unique_ptr<CWndPSrchPat> Make(bool editable, const CPSrchBitmap& mask, int zoom, QSize size)
    {
        auto wnd = std::make_unique<CWndPSrchPat>(editable);
        wnd->resize(size);
        wnd->SetPattern(mask);
        wnd->SetMode(zoom);
        wnd->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
        return wnd;
    }
    // The client point at the middle of a mask pixel.
    static QPoint At(const CWndPSrchPat& wnd, int x, int y)
    {
        const int z = wnd.GetZoom(), m = wnd.GetMargin();
        return {m + x * z + z / 2 - wnd.GetOffset().x(), m + y * z + z / 2 - wnd.GetOffset().y()};
    }
    static void Drag(QWidget* viewport, QPoint from, QPoint to)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

}  // namespace

TEST_F(WndPSrchPatTest, PenStrokesHitThePixelUnderThePointerWhenScrolled)
{
    auto wnd = Make(false, Blank(64, 64), 8, {200, 200});
    wnd->horizontalScrollBar()->setValue(300);
    wnd->verticalScrollBar()->setValue(100);
    ASSERT_EQ(wnd->GetOffset(), QPoint(300, 100));
    QWidget* view = wnd->viewport();
    wnd->SetPaintValue(true);
    // The leftmost visible pixels: 300 / 8 = column 37, 100 / 8 = row 12.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(wnd->GetPattern().IsOn(37, 12));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 1);
    // A 3-pixel pen drawn along a move.
    wnd->SetTool(CWndPSrchPat::ToolPen3);
    Drag(view, At(*wnd, 40, 20), At(*wnd, 44, 20));
    const CPSrchBitmap& after = wnd->GetPattern();
    for (const QPoint p : {QPoint(39, 19), QPoint(41, 21), QPoint(43, 19), QPoint(45, 21)})
        EXPECT_TRUE(after.IsOn(p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_EQ(after.CountOn(), 1 + 9 + 9);
    // White ink clears; each press is one undo step.
    wnd->SetPaintValue(false);
    wnd->SetTool(CWndPSrchPat::ToolPen1);
    QTest::mouseClick(view, Qt::LeftButton, {}, At(*wnd, 40, 20));
    EXPECT_FALSE(wnd->GetPattern().IsOn(40, 20));
    wnd->Undo();
    EXPECT_TRUE(wnd->GetPattern().IsOn(40, 20));
    wnd->Undo();
    wnd->Undo();
    EXPECT_EQ(wnd->GetPattern().CountOn(), 0);
    EXPECT_FALSE(wnd->CanUndo());
    wnd->Undo();
    EXPECT_EQ(wnd->GetPattern().CountOn(), 0) << "undo with nothing to undo does nothing";
}

TEST_F(WndPSrchPatTest, BorderHandlesCropOrGrowThePatternAndTheReference)
{
    CPSrchBitmap mask = Blank(20, 10);
    mask.SetOn(0, 0);
    mask.SetOn(19, 9);
    auto wnd = Make(true, mask, 4, {300, 200});
    wnd->SetReference(mask);
    ASSERT_GT(wnd->GetMargin(), 0);
    QWidget* view = wnd->viewport();
    struct Case {
        int handle;
        QPoint by;  // screen pixels
        QSize size;
        bool cornerKept;
    };
    const Case cases[] = {
        {5, {-12, 0}, {17, 10}, false},  // right border three pixels in
        {2, {8, 4}, {18, 9}, false},     // top left corner in by two and one
        {7, {0, 8}, {20, 12}, true},     // bottom border out by two
    };
    for (const Case& c : cases) {
        wnd->SetPattern(mask);
        wnd->SetReference(mask);
        const QPoint from = wnd->HandleRect(c.handle).center();
        ASSERT_EQ(wnd->HandleAt(from), c.handle);
        Drag(view, from, from + c.by);
        EXPECT_EQ(QSize(wnd->GetPattern().GetWidth(), wnd->GetPattern().GetHeight()), c.size) << c.handle;
        EXPECT_EQ(QSize(wnd->GetReference()->GetWidth(), wnd->GetReference()->GetHeight()), c.size) << c.handle;
        EXPECT_EQ(wnd->GetPattern().IsOn(19, 9), c.cornerKept) << c.handle;
        wnd->Undo();
        EXPECT_EQ(wnd->GetPattern().GetWidth(), 20) << c.handle;
        EXPECT_EQ(wnd->GetReference()->GetHeight(), 10) << c.handle;
    }
    // Dragged past the opposite border: nothing changes and nothing is there to undo.
    const QPoint from = wnd->HandleRect(1).center();
    Drag(view, from, from + QPoint(4 * 25, 0));
    EXPECT_EQ(wnd->GetPattern().GetWidth(), 20);
    EXPECT_FALSE(wnd->CanUndo());
}

TEST_F(WndPSrchPatTest, FillAndPickActOnThePressedPixelOnly)
{
    CPSrchBitmap mask = Blank(8, 8);
    for (int y = 0; y < 8; ++y)
        mask.SetOn(4, y);  // a wall
    auto wnd = Make(false, mask, 10, {200, 200});
    QWidget* view = wnd->viewport();
    wnd->SetTool(CWndPSrchPat::ToolFill);
    wnd->SetPaintValue(true);
    // Released on another pixel: no fill.
    Drag(view, At(*wnd, 1, 1), At(*wnd, 2, 2));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 8);
    QTest::mouseClick(view, Qt::LeftButton, {}, At(*wnd, 1, 1));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 8 + 32) << "the left side up to the wall";
    EXPECT_FALSE(wnd->GetPattern().IsOn(6, 6));
    wnd->Undo();
    EXPECT_EQ(wnd->GetPattern().CountOn(), 8);

    wnd->SetTool(CWndPSrchPat::ToolPick);
    QTest::mouseClick(view, Qt::LeftButton, {}, At(*wnd, 6, 3));
    EXPECT_EQ(wnd->GetPicked(), QPoint(6, 3));
    EXPECT_EQ(wnd->GetPlacement(), QPoint(6, 3));
    EXPECT_EQ(wnd->GetTool(), CWndPSrchPat::ToolNone) << "one pick, then no tool";
    QTest::mouseClick(view, Qt::LeftButton, {}, At(*wnd, 2, 2));
    EXPECT_EQ(wnd->GetPicked(), QPoint(6, 3));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 8);
}

TEST_F(WndPSrchPatTest, TheToolBarChoosesInkAndToolsAndUndoFollowsTheSteps)
{
    QWidget host;
    auto* wnd = new CWndPSrchPat(false, &host);
    wnd->SetPattern(Blank(16, 16));
    auto* bar = new CPSrchPatBar(*wnd, false, &host);
    wnd->setGeometry(0, 40, 300, 300);
    bar->setGeometry(0, 0, 900, 36);
    host.resize(900, 360);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto click = [bar](int command) {
        QWidget* button = bar->widgetForAction(bar->GetAction(command));
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    EXPECT_TRUE(bar->GetAction(CPSrchPatBar::CmdWhite)->isChecked()) << "white ink at the start";
    EXPECT_TRUE(bar->GetAction(CPSrchPatBar::CmdPen1)->isChecked());
    EXPECT_FALSE(bar->GetAction(CPSrchPatBar::CmdUndo)->isEnabled());
    click(CPSrchPatBar::CmdBlack);
    click(CPSrchPatBar::CmdPen5);
    EXPECT_TRUE(bar->GetAction(CPSrchPatBar::CmdBlack)->isChecked());
    EXPECT_FALSE(bar->GetAction(CPSrchPatBar::CmdWhite)->isChecked());
    EXPECT_TRUE(bar->GetAction(CPSrchPatBar::CmdPen5)->isChecked());
    EXPECT_FALSE(bar->GetAction(CPSrchPatBar::CmdPen1)->isChecked());
    QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 16) << "a 5-pixel pen next to the corner, clipped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->GetAction(CPSrchPatBar::CmdUndo)->isEnabled(); }, 2000));
    click(CPSrchPatBar::CmdUndo);
    EXPECT_EQ(wnd->GetPattern().CountOn(), 0);
    EXPECT_FALSE(bar->GetAction(CPSrchPatBar::CmdUndo)->isEnabled());

    // The zoom list sets the window's zoom.
    QComboBox* zoom = bar->GetZoomCombo();
    ASSERT_EQ(zoom->count(), 16);
    EXPECT_EQ(zoom->itemText(15), QStringLiteral("1600%"));
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Down);
    QTest::keyClick(zoom, Qt::Key_Down);
    EXPECT_EQ(wnd->GetZoom(), 3);

    // Read only: every tool off, the pattern cannot be drawn on.
    bar->SetReadOnly(true);
    for (int command : {int(CPSrchPatBar::CmdBlack), int(CPSrchPatBar::CmdPen1), int(CPSrchPatBar::CmdFill), 33216})
        EXPECT_FALSE(bar->GetAction(command)->isEnabled()) << command;
    QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(wnd->GetPattern().CountOn(), 0);
}

TEST_F(WndPSrchPatTest, TheCompareButtonShowsTheEditedPatternOverTheCapturedOne)
{
    // The program's own colours.
    GetAppPrefs()->WriteStr(RPref::PSrchColors, QStringLiteral("ffffff;c0ffc0;808080;c0c0ff;ff0000"));
    QWidget host;
    auto* wnd = new CWndPSrchPat(true, &host);
    CPSrchBitmap captured = Blank(8, 8);
    captured.SetSquare(3, 3, true, 1);
    wnd->SetPattern(captured);
    wnd->SetReference(captured);
    wnd->SetMode(6);
    auto* bar = new CPSrchPatBar(*wnd, false, &host);
    wnd->setGeometry(0, 40, 200, 200);
    bar->setGeometry(0, 0, 900, 36);
    host.resize(900, 260);
    // The point-symbol editors have no such button; the pattern dialog shows it.
    EXPECT_FALSE(bar->GetAction(CPSrchPatBar::CmdCompare)->isVisible());
    bar->ShowCompare(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QAction* compare = bar->GetAction(CPSrchPatBar::CmdCompare);
    EXPECT_EQ(compare->toolTip(), QStringLiteral("Compare to Original Pattern"));
    EXPECT_TRUE(compare->isEnabled());

    // One pixel drawn and one cleared with the pens.
    wnd->SetTool(CWndPSrchPat::ToolPen1);
    wnd->SetPaintValue(true);
    QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, At(*wnd, 6, 6));
    wnd->SetPaintValue(false);
    QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, At(*wnd, 3, 3));
    const auto shown = [&](int x, int y) { return wnd->viewport()->grab().toImage().pixelColor(At(*wnd, x, y)); };
    EXPECT_EQ(shown(6, 6), QColor(Qt::black));
    EXPECT_EQ(shown(3, 3), QColor(Qt::white));

    // Compared: the added pixel in the colour of this mask only (blue), the cleared one in that
    // of the captured mask only (light red), the kept ones grey, the rest white.
    QTest::mouseClick(bar->widgetForAction(compare), Qt::LeftButton);
    EXPECT_TRUE(wnd->GetCompare());
    EXPECT_TRUE(compare->isChecked());
    EXPECT_EQ(shown(6, 6), QColor(0, 0, 255));
    EXPECT_EQ(shown(3, 3), QColor(255, 192, 192));
    EXPECT_EQ(shown(2, 2), QColor(128, 128, 128));
    EXPECT_EQ(shown(0, 7), QColor(Qt::white));
    QTest::mouseClick(bar->widgetForAction(compare), Qt::LeftButton);
    EXPECT_FALSE(wnd->GetCompare());
    EXPECT_EQ(shown(2, 2), QColor(Qt::black));
}

TEST_F(WndPSrchPatTest, AZoomOutside1To16IsTakenAs1AndTheZoomListShowsIt)
{
    struct RZoom {
        int asked, taken;
    };
    for (const RZoom z : {RZoom{1, 1}, RZoom{16, 16}, RZoom{7, 7}, RZoom{0, 1}, RZoom{17, 1}, RZoom{-4, 1}}) {
        CWndPSrchPat wnd(false);
        wnd.SetMode(5);
        wnd.SetMode(z.asked);
        EXPECT_EQ(wnd.GetZoom(), z.taken) << z.asked;
        QComboBox combo;
        FillPSrchZoomCombo(combo, z.asked);
        EXPECT_EQ(combo.currentData().toInt(), z.taken) << z.asked;
        EXPECT_EQ(combo.currentText(), QString::asprintf("%d%%", z.taken * 100)) << z.asked;
    }
}
