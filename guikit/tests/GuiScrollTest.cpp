// Scroll records and bars: thumb geometry, hit tests, thumb drags, arrow repeats, and the
// vertically scrolling container.
#include "GuiTestUtil.h"

#include "guikit/GuiContVSB.h"
#include "guikit/GuiScroll.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// A bar from 0 to 200 with arrows of 10 pixels: its track is 180 pixels long.
constexpr int kS = 0;
constexpr int kE = 200;
constexpr int kA = 10;

// The step stays at 1 for every record, so the positions expected below count single units.
CRGuiScrollAxis Record(int total, int page, int position)
{
    CRGuiScrollAxis r;
    r.Set(total, page, position, 1);
    return r;
}

// A child of a fixed height.
class Block : public CRGui {
public:
    explicit Block(int height) : m_height(height) {}
    // Ignores the height it is offered and reports m_height instead. The field is read again at
    // every layout, so a test can change it and call Relayout to shrink the content.
    void SetSize(int width, int) override
    {
        m_cx = width;
        m_cy = m_height;
    }
    int m_height;
};

// Counts the scroll notifications a bar's handler sends.
class Listener : public CRGui {
public:
    void SetSize(int width, int height) override
    {
        m_cx = width;
        m_cy = height;
    }
    // Keeps only the code, in the order of arrival, so a test can check both how many notices came
    // and which ones.
    int OnNotify(int code, RGuiArg arg) override
    {
        codes.push_back(code);
        return 1;
    }
    std::vector<int> codes;
};

}  // namespace

// The scale is track pixels per unit of the total. With a total of 100 it is 180 / 100 = 1.8, so
// position 50 starts the thumb at 10 + 90 = 100 and a page of 10 makes it 18 pixels long. At 90,
// the last position, the end is 172 + 18 = 190, exactly the track's end.
TEST(ScrollGeometry, TheThumbFollowsThePositionAtTheScaleOfTheTrack)
{
    const struct {
        int total, page, position;
        int thumbStart, thumbEnd;
    } cases[] = {
        {100, 10, 0, 10, 28},
        {100, 10, 50, 100, 118},
        {100, 10, 90, 172, 190},
        {360, 90, 0, 10, 55},
    };
    for (const auto& c : cases) {
        const RScrollGeometry g = Record(c.total, c.page, c.position).Geometry(kS, kE, kA);
        EXPECT_EQ(g.trackStart, 10);
        EXPECT_EQ(g.trackEnd, 190);
        EXPECT_DOUBLE_EQ(g.scale, 180.0 / c.total);
        EXPECT_EQ(g.thumbStart, c.thumbStart) << c.position;
        EXPECT_EQ(g.thumbEnd, c.thumbEnd) << c.position;
    }
}

// The wanted thumb start is turned into the nearest position, and thumbOffset keeps the pixels
// lost by rounding. A start of 171 lies 161 pixels into the track: 161 / 1.8 = 89.4 gives position
// 89, whose own thumb starts at 170, so the offset is 1. Starts before or beyond the thumb's
// travel end at position 0 or 90 with no offset.
TEST(ScrollGeometry, DraggingTheThumbMovesThePositionAndKeepsThePixel)
{
    const struct {
        int thumbStart;
        int position;
        int offset;
    } cases[] = {
        {10 + 9, 5, 0},    // 9 / 1.8 = 5 exactly
        {10 + 10, 6, -1},  // 5.56 rounds to 6, whose thumb lies one pixel later
        {10, 0, 0},
        {3, 0, 0},
        {10 + 161, 89, 1},
        {10 + 162, 90, 0},  // the thumb's end reaches the track's end: the last page
        {400, 90, 0},
    };
    for (const auto& c : cases) {
        // Position 30 is none of the expected results, so a drag that did nothing would fail every
        // case.
        CRGuiScrollAxis r = Record(100, 10, 30);
        r.DragThumb(kS, kE, kA, c.thumbStart);
        EXPECT_EQ(r.position, c.position) << c.thumbStart;
        EXPECT_EQ(r.thumbOffset, c.offset) << c.thumbStart;
        // At both ends the position is clamped, and a start such as 3 or 400 cannot be given back
        // by Geometry. Only the positions between them must reproduce the asked pixel.
        if (c.position > 0 && c.position < 90) {
            EXPECT_EQ(r.Geometry(kS, kE, kA).thumbStart, c.thumbStart);
        }
    }
}

// Each part holds its first pixel but not its last bound: pixel 117 is still the thumb and 118
// already pages forward. Pixel 150 lies on the track, yet gives no part when the pointer is
// flagged as not inside the bar.
TEST(ScrollGeometry, HitTestsNameThePartUnderThePointer)
{
    CRGuiScrollAxis r = Record(100, 10, 50);  // thumb 100 .. 118
    int grip = -1;
    const struct {
        int c;
        bool inside;
        int part;
    } cases[] = {
        {5, true, SB_PART_BACK_ARROW}, {10, true, SB_PART_BACK_PAGE},  {99, true, SB_PART_BACK_PAGE},
        {100, true, SB_PART_THUMB},    {117, true, SB_PART_THUMB},      {118, true, SB_PART_FWD_PAGE},
        {190, true, SB_PART_FWD_ARROW}, {150, false, SB_PART_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.HitTest(kS, kE, kA, c.c, c.inside, &grip), c.part) << c.c;
    // The grip is the distance from the thumb's start to the pointer, 107 - 100 = 7. A drag
    // subtracts it so that the thumb does not jump under the pointer.
    r.HitTest(kS, kE, kA, 107, true, &grip);
    EXPECT_EQ(grip, 7);
}

// Two arrows of 10 use up all 20 pixels, so the track runs from 10 to 10. The scale is then 0 and
// the thumb is empty, and pixel 10 counts as paging forward. The grip pointer may be null when the
// caller has no use for it.
TEST(ScrollGeometry, ABarTooShortForATrackHasNoThumbToGrab)
{
    CRGuiScrollAxis r = Record(100, 10, 40);
    const RScrollGeometry g = r.Geometry(0, 20, kA);
    EXPECT_EQ(g.scale, 0.0);
    EXPECT_EQ(g.thumbStart, g.thumbEnd);
    for (int c = 0; c < 20; ++c)
        EXPECT_NE(r.HitTest(0, 20, kA, c, true, nullptr), SB_PART_THUMB) << c;
    EXPECT_EQ(r.HitTest(0, 20, kA, 10, true, nullptr), SB_PART_FWD_PAGE);
}

// The position is held between 0 and total less page, here 100 - 10 = 90. When the page exceeds
// the total that limit would be 5 - 10 = -5, and the position stays at 0 instead of going
// negative.
TEST(ScrollGeometry, StepsStayWithinTheRecord)
{
    CRGuiScrollAxis r = Record(100, 10, 5);
    r.Step(-20);
    EXPECT_EQ(r.position, 0);
    r.Step(500);
    EXPECT_EQ(r.position, 90);
    CRGuiScrollAxis big = Record(5, 10, 0);  // page larger than the total
    big.Step(3);
    EXPECT_EQ(big.position, 0);
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 100, 300);
        // With this arrow length and a bar 200 high, the handler works on the geometry of the
        // tests above: at position 50 the thumb covers 100 to 118.
        root->m_nVScrollArrow = kA;
        listener = root->AddNew<Listener>();
        root->Relayout();
        ShowActive(&window);
        record.Set(100, 10, 50, 1);
    }
    // Starts a handler as a press at x 5 and the given y would, and tells which part was hit. The
    // tests then feed moves, timer ticks and releases through the root.
    int Press(int y)
    {
        handler = new CRGuiMsHndlrVSB(listener, bar, &record, 5, y);
        // The root owns the handler from here on and drops it at the release, so the raw pointer
        // is good only while the press lasts.
        root->SetMouseHandler(std::unique_ptr<CRGuiMsHndlr>(handler));
        return handler->m_nPart;
    }
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    Listener* listener = nullptr;
    CRGuiVScroll record;
    RECT bar{0, 0, 16, 200};
    CRGuiMsHndlrVSB* handler = nullptr;
};

// The press alone moves nothing: two ticks take 50 to 52 and the release adds the third step. Each
// step sends one VScrolled, hence three codes.
TEST_F(ScrollBarTest, AnArrowHeldDownRepeatsAndAReleaseOnItStepsOnceMore)
{
    ASSERT_EQ(Press(195), SB_PART_FWD_ARROW);
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    EXPECT_EQ(record.position, 52);
    root->OnMouseEvent(RGM_LUP, 0, 5, 195);
    EXPECT_EQ(record.position, 53);
    EXPECT_EQ(record.part, SB_PART_NONE);
    EXPECT_EQ(root->GetMouseHandler(), nullptr);
    EXPECT_EQ(listener->codes, std::vector<int>(3, RGuiCode::VScrolled));
}

TEST_F(ScrollBarTest, AnArrowReleasedOverTheOtherArrowDoesNotStep)
{
    ASSERT_EQ(Press(3), SB_PART_BACK_ARROW);
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    EXPECT_EQ(record.position, 49);
    root->OnMouseEvent(RGM_MOVE, MK_LBUTTON, 5, 195);  // moving off the arrow ends the repeat
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    EXPECT_EQ(record.position, 49);
    root->OnMouseEvent(RGM_LUP, 0, 5, 195);
    EXPECT_EQ(record.position, 49);
}

// After the first page the thumb starts at 10 + 60 * 1.8 = 118, so y 20 still lies before it and
// pages back from 60 to 50.
TEST_F(ScrollBarTest, PagesStepByAPageOnRelease)
{
    ASSERT_EQ(Press(150), SB_PART_FWD_PAGE);
    root->OnMouseEvent(RGM_LUP, 0, 5, 150);
    EXPECT_EQ(record.position, 60);
    ASSERT_EQ(Press(20), SB_PART_BACK_PAGE);
    root->OnMouseEvent(RGM_LUP, 0, 5, 20);
    EXPECT_EQ(record.position, 50);
}

// The grip of 4 is taken off each pointer position, so y 24 asks for a thumb start of 20 and gives
// position 6 with offset -1. Far from the bar the position returns to 50, its value at the press,
// but the drag goes on. At x 20, just beside the 16 pixel wide bar, the pointer still counts as
// near enough to drag.
TEST_F(ScrollBarTest, TheThumbFollowsThePointerAndSnapsBackWhenDraggedFarAway)
{
    ASSERT_EQ(Press(104), SB_PART_THUMB);  // grip 4 pixels into the thumb at 100
    root->OnMouseEvent(RGM_MOVE, MK_LBUTTON, 5, 10 + 10 + 4);
    EXPECT_EQ(record.position, 6);
    EXPECT_EQ(record.thumbOffset, -1);
    root->OnMouseEvent(RGM_MOVE, MK_LBUTTON, 200, 24);  // far beside the bar
    EXPECT_EQ(record.position, 50);
    root->OnMouseEvent(RGM_MOVE, MK_LBUTTON, 20, 10 + 9 + 4);  // back within the bar's width
    EXPECT_EQ(record.position, 5);
    root->OnMouseEvent(RGM_LUP, 0, 20, 10 + 9 + 4);
    EXPECT_EQ(record.position, 5);
    EXPECT_EQ(record.thumbOffset, 0);
    EXPECT_EQ(record.part, SB_PART_NONE);
}

class ContVSBTest : public ::testing::Test {
protected:
    // Ten blocks of 30 make 300 pixels of content in a view of 100, so the offset can run from 0
    // to 200.
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 200, 100);
        cont = root->AddNew<CRGuiContVSB>();
        for (int i = 0; i < 10; ++i)
            blocks.push_back(cont->AddNew<Block>(30));
        root->Relayout();
        ShowActive(&window);
    }
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiContVSB* cont = nullptr;
    std::vector<Block*> blocks;
};

TEST_F(ContVSBTest, ContentTallerThanTheContainerScrollsByPixels)
{
    EXPECT_EQ(cont->m_bScrolling, 1);
    ASSERT_NE(cont->GetScroll(), nullptr);
    EXPECT_EQ(cont->GetScroll()->total, 300);
    EXPECT_EQ(cont->GetScroll()->page, 100);
    EXPECT_EQ(cont->GetScroll()->GetStep(), root->GetLineHeight());
    EXPECT_EQ(blocks[0]->m_y, 0);
    EXPECT_EQ(blocks[3]->m_y, 90);
    EXPECT_EQ(blocks[0]->m_cx, 200 - root->m_nScrollGap - root->m_nVScrollWidth);
}

// A request for more lines than a page holds moves by one page, 100 pixels, and not to the end at
// 200. Positive lines scroll down, so the notch of -120 arrives at the container as a downward
// move.
TEST_F(ContVSBTest, AWheelOfPageLinesMovesOnePageExactly)
{
    const int saved = QApplication::wheelScrollLines();
    // The number of wheel lines belongs to the whole application. It is put back right after the
    // event, before any check, so other tests keep their setting.
    QApplication::setWheelScrollLines(10000);
    QWheelEvent wheel(QPointF(50, 50), root->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(root, &wheel);
    QApplication::setWheelScrollLines(saved);
    EXPECT_EQ(cont->m_nTopOffset, 100);
    EXPECT_EQ(blocks[0]->m_y, -100);
    // Ordinary lines move by the line height.
    cont->OnWheel(50, 50, -3);
    EXPECT_EQ(cont->m_nTopOffset, 100 - 3 * root->GetLineHeight());
}

TEST_F(ContVSBTest, ShrinkingContentPullsTheOffsetBackOrStopsScrolling)
{
    cont->OnWheel(50, 50, 10000);
    EXPECT_EQ(cont->m_nTopOffset, 100);
    for (Block* b : blocks)
        b->m_height = 13;  // 130 in all: the bottom would show empty space
    root->Relayout();
    EXPECT_EQ(cont->m_bScrolling, 1);
    // Content of 130 in a view of 100 allows an offset of at most 30, so the earlier 100 is pulled
    // back. At 10 * 5 = 50 everything fits, and scrolling ends with offset 0.
    EXPECT_EQ(cont->m_nTopOffset, 30);
    for (Block* b : blocks)
        b->m_height = 5;
    root->Relayout();
    EXPECT_EQ(cont->m_bScrolling, 0);
    EXPECT_EQ(cont->m_nTopOffset, 0);
}

TEST_F(ContVSBTest, ScrollingIntoViewShiftsTheContentJustEnough)
{
    const RECT r = blocks[5]->GetRect();  // 150 .. 180, below the visible 0 .. 100
    blocks[5]->ScrollIntoView(&r);
    // The block's bottom at 180 must come up to the view's bottom at 100, a shift of 80 and no
    // more.
    EXPECT_EQ(cont->m_nTopOffset, 80);
    EXPECT_EQ(blocks[5]->m_y + blocks[5]->m_cy, 100);
    // This rectangle is read after the first scroll because scrolling moves the children. Block 1
    // now starts at 30 - 80 = -50, and the content comes down by 50 to show its top.
    const RECT top = blocks[1]->GetRect();
    blocks[1]->ScrollIntoView(&top);
    EXPECT_EQ(blocks[1]->m_y, 0);
}
