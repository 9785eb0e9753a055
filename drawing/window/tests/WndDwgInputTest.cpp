// Input of the light window through real Qt events: wheel zoom with its remainder and the
// cursor kept over the same image pixel, the key codes and key map, scrolling and page steps
// with the arrow keys, and the editor keys that never create an editor.
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The window never sees the real mouse cursor. It reads m_cursor through one hook and reports
// through the other where it would put the cursor, which lands in m_movedTo.
class WndDwgInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks capture the fixture and are set before the window is made, so the window finds
        // them from its first use on.
        RDwgWndHooks hooks;
        hooks.cursorPos = [this] { return m_cursor; };
        hooks.setCursorPos = [this](QPoint screen) { m_movedTo = screen; };
        SetDwgWndHooks(std::move(hooks));
        wnd = std::make_unique<CRWndDwgLt>();
        wnd->resize(400, 300);
        wnd->show();
    }
    void TearDown() override
    {
        // The window goes while its hooks still stand; the empty hooks then drop the lambdas that
        // point into this fixture.
        wnd.reset();
        SetDwgWndHooks({});
    }

    void Open(int pages)
    {
        std::vector<wndtest::RPageInk> ink(size_t(pages), wndtest::RPageInk{100, 100});
        ASSERT_EQ(dwg.LoadImage(wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, ink), 0), 1);
        wnd->SetDwg(&dwg);
    }
    // The cursor over a client point.
    void CursorAt(QPoint client) { m_cursor = wnd->viewport()->mapToGlobal(client); }
    // A delta of 120 is one notch. The event goes straight to the viewport, so a cursor outside it
    // still delivers one, with a local point that may be negative.
    void Wheel(int delta)
    {
        const QPoint local = wnd->viewport()->mapFromGlobal(m_cursor);
        QWheelEvent event(local, m_cursor, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(wnd->viewport(), &event);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(wnd.get(), Qt::Key(key), mods);
        // The key's command is queued, not run inside the key event; without this the checks would
        // see the state before it.
        QApplication::processEvents();
    }
    // A lower ratio is a closer view: zooming in makes it smaller.
    double Ratio() const { return wnd->GetVwMgr().GetRatioX(); }
    POINT Origin() const { return wnd->GetVwMgr().GetOrigin(); }

    // Declared before the window, so it outlives it.
    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwgLt> wnd;
    QPoint m_cursor;
    // Empty as long as the window has not moved the cursor; tests reset it to look at one turn
    // alone.
    std::optional<QPoint> m_movedTo;
};

}  // namespace

TEST_F(WndDwgInputTest, HalfNotchesCarryOverAndZoomOneStepAtTheCursor)
{
    Open(1);
    const double full = Ratio();
    CursorAt(QPoint(120, 90));
    // Noted before the zoom, as the same window point shows another pixel afterwards.
    const POINT under = wnd->GetVwMgr().WndToImg(120, 90);
    // Half a notch is only remembered: no zoom and no cursor move. The second half completes 60 +
    // 60 = 120 and gives one step.
    Wheel(60);
    EXPECT_DOUBLE_EQ(Ratio(), full);
    EXPECT_FALSE(m_movedTo);
    Wheel(60);
    EXPECT_LT(Ratio(), full);
    EXPECT_FALSE(wnd->IsFullView());
    // The cursor goes to where the noted image pixel now lies: it stays under the cursor.
    ASSERT_TRUE(m_movedTo);
    const QPoint client = wnd->viewport()->mapFromGlobal(*m_movedTo);
    const POINT now = wnd->GetVwMgr().WndToImg(client.x(), client.y());
    // One window pixel spans about Ratio() image pixels, so rounding to whole window pixels can
    // shift the result by that much; the 1 allows for rounding in the image.
    EXPECT_NEAR(now.x, under.x, Ratio() + 1);
    EXPECT_NEAR(now.y, under.y, Ratio() + 1);
}

TEST_F(WndDwgInputTest, ABackwardTurnOfTwoNotchesZoomsOutTwoStepsAndRefusedStepsMoveNothing)
{
    Open(1);
    const double full = Ratio();
    CursorAt(QPoint(200, 150));
    // Three steps in, then two out, leave one step of zoom, so the view lies between in3 and full
    // view.
    Wheel(360);
    const double in3 = Ratio();
    EXPECT_LT(in3, full);
    Wheel(-240);
    const double out2 = Ratio();
    EXPECT_GT(out2, in3);
    EXPECT_FALSE(wnd->IsFullView());
    // Back in full view a zoom-out step is refused: nothing moves.
    Wheel(-1200);
    // Ten notches are more than the one step left, so the turn ends in full view. The noted move
    // is cleared next, to make the last check speak only of the refused step.
    EXPECT_TRUE(wnd->IsFullView());
    m_movedTo.reset();
    Wheel(-120);
    EXPECT_FALSE(m_movedTo);
}

TEST_F(WndDwgInputTest, TheWheelDoesNothingOutsideTheWindowOrWithoutADrawing)
{
    // SetDwg has not run yet, so the first turn meets a window without a drawing. Later x = -20
    // lies left of the viewport while a drawing is open.
    CursorAt(QPoint(200, 150));
    Wheel(120);
    EXPECT_FALSE(m_movedTo);
    Open(1);
    const double full = Ratio();
    CursorAt(QPoint(-20, 150));
    Wheel(120);
    EXPECT_DOUBLE_EQ(Ratio(), full);
    EXPECT_FALSE(m_movedTo);
}

TEST_F(WndDwgInputTest, TheKeyMapGivesEditorAndWindowCommands)
{
    Open(1);
    // Each row names either an editor command or a window command; the other is 0.
    struct RCase {
        int key;
        int edCmd;
        int wndCmd;
    };
    const int x = CRWndDwgLt::kExtended;
    const RCase cases[] = {
        {8, 32801, 0},        {13, 32811, 0},      {'S', 32811, 0},     {13 + x, 32811, 0},
        {27, 32802, 0},       {'D', 32810, 0},     {'F', 0, 32771},     {'G', 32807, 0},
        {'H', 0, 32858},      {'O', 0, 32778},     {'R', 0, 32774},     {0x21 + x, 0, 33363},
        {0x22 + x, 0, 33361}, {0x26 + x, 0, 33384}, {0x28 + x, 0, 33383},
    };
    for (const RCase& c : cases) {
        // Starting from -1 shows that MapKey also writes the 0 of the kind that does not apply.
        int ed = -1, w = -1;
        EXPECT_TRUE(wnd->MapKey(c.key, ed, w)) << c.key;
        EXPECT_EQ(ed, c.edCmd) << c.key;
        EXPECT_EQ(w, c.wndCmd) << c.key;
    }
    // The number-pad twins of the arrow and page keys are not extended: not mapped.
    for (const int key : {0x21, 0x22, 0x26, 0x28, 0x2E, int('A'), int('Q'), 9}) {
        // The letters and Tab in this list are unknown to the light window only; the main window's
        // own map takes 'A', 'Q' and 9.
        int ed = 0, w = 0;
        EXPECT_FALSE(wnd->MapKey(key, ed, w)) << key;
    }
}

TEST_F(WndDwgInputTest, RotationKeyWrapsAround)
{
    Open(1);
    int ed = 0, w = 0;
    // The key asks for the next quarter turn: 270 + 90 wraps to 0, whose command is 32777. From 0
    // the same key gives 32778, as in the key map test.
    dwg.SetImgRotation(270);
    ASSERT_TRUE(wnd->MapKey('O', ed, w));
    EXPECT_EQ(w, 32777);
    dwg.SetImgRotation(0);
    // Shift turns the other way, so 0 wraps back to 270.
    Key(Qt::Key_O, Qt::ShiftModifier);
    EXPECT_EQ(dwg.GetImgRotation(), 270);
    Key(Qt::Key_O);
    EXPECT_EQ(dwg.GetImgRotation(), 0);
}

TEST_F(WndDwgInputTest, ArrowKeysScrollThroughThePageThenStepPages)
{
    Open(3);
    const QSize client = wnd->viewport()->size();
    // The first field is the ratio in thousandths: 2000 is 2.0, which makes the 1600 pixel page
    // 800 window pixels high, well over the window's 300. Several Down keys are needed to reach
    // the bottom.
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("2000;0;0"), false);
    wnd->UpdateScroll();
    ASSERT_TRUE(wnd->GetVwMgr().IsAtTop());
    // Down scrolls page by page to the bottom of page 0, then opens page 1 at its top.
    int steps = 0;
    // The limit ends the loop if Down ever stops scrolling; the assertion after it tells the
    // bottom from the limit.
    while (!wnd->GetVwMgr().IsAtBottom() && steps < 50) {
        const int before = Origin().y;
        Key(Qt::Key_Down);
        EXPECT_GT(Origin().y, before);
        EXPECT_EQ(dwg.GetImgPage(), 0);
        ++steps;
    }
    ASSERT_TRUE(wnd->GetVwMgr().IsAtBottom());
    Key(Qt::Key_Down);
    EXPECT_EQ(dwg.GetImgPage(), 1);
    EXPECT_EQ(Origin().y, 0);
    // Up at the top goes back to page 0 and shows its bottom.
    Key(Qt::Key_Up);
    EXPECT_EQ(dwg.GetImgPage(), 0);
    EXPECT_TRUE(wnd->GetVwMgr().IsAtBottom());
    // Shift steps the page at once, without scrolling.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dwg.GetImgPage(), 1);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dwg.GetImgPage(), 2);
    // There is no page after the last.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dwg.GetImgPage(), 2);
}

TEST_F(WndDwgInputTest, NumberPadArrowsNeitherScrollNorStepPages)
{
    // Two pages and a page taller than the window leave room both to scroll and to step, so
    // staying put is a real result.
    Open(2);
    const QSize client = wnd->viewport()->size();
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("2000;0;0"), false);
    Key(Qt::Key_Down, Qt::KeypadModifier);
    Key(Qt::Key_Down, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_EQ(Origin().y, 0);
    EXPECT_EQ(dwg.GetImgPage(), 0);
}

TEST_F(WndDwgInputTest, TheFullViewKeyAndTheMiddleDoubleClickShowTheWholePage)
{
    Open(1);
    const QSize client = wnd->viewport()->size();
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;300;200"), false);
    Key(Qt::Key_F);
    EXPECT_TRUE(wnd->IsFullView());
    // The F key already brought full view, so the view is zoomed again; otherwise the
    // double-click's check would pass by itself.
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;300;200"), false);
    QTest::mouseDClick(wnd->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_TRUE(wnd->IsFullView());
}

TEST_F(WndDwgInputTest, EditorKeysRunOnlyEnabledCommandsAndNeverCreateTheEditor)
{
    int made = 0;
    wndtest::TestEditor* editor = nullptr;
    // Set before anything asks for an editor. The lambda refers to locals of this test, so it is
    // good only while the body runs.
    GetDwgWndHooks().createDoxEd = [&](CRWndDwgLt&, RDwgCmdPane*) {
        ++made;
        auto ed = std::make_unique<wndtest::TestEditor>();
        ed->enabled = {32810};
        // The window receives the editor itself; this pointer is only for looking at what it ran.
        editor = ed.get();
        return ed;
    };
    Open(1);
    // D maps to editor command 32810, but with no editor yet it is dropped. Only GetDoxEd creates
    // one.
    Key(Qt::Key_D);
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(wnd->GetDoxEd());
    EXPECT_EQ(made, 1);
    Key(Qt::Key_D);
    Key(Qt::Key_Backspace);  // undo is disabled: dropped
    // One entry: the first D came before the editor existed, and Backspace maps to 32801, which is
    // not in the enabled list.
    EXPECT_EQ(editor->ran, std::vector<int>({32810}));
}
