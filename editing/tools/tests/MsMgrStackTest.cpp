// The tool stack: where each result sends an event, queued tools, tools that leave the stack
// while their own handler runs, the bottom tool's panning and the cursor after a dispatch.
#include "editing/tools/MsMgr.h"
#include "editing/tools/MsMgrDrag.h"
#include "editing/tools/tests/ToolTestWnd.h"
#include "foundation/MsgBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using tooltest::RTestWnd;

namespace {

// A tool that answers every left press with a set result, after an optional action.
class RScriptTool : public CSbvMsMgr {
public:
    RScriptTool(CSbvMsMgr& over, std::string name, std::string& log, int result)
        : CSbvMsMgr(100, over), m_name(std::move(name)), m_log(log), m_result(result)
    {
    }
    ~RScriptTool() override
    {
        if (deleted)
            *deleted = true;
    }
    int OnLButtonDown(UINT, int, int) override
    {
        m_log += m_name + ";";
        if (action)
            action(*this);
        // Still usable here, whatever the action did to the stack.
        m_log += m_name + (IsRemoved() ? "-out;" : "-in;");
        return m_result;
    }
    int OnLButtonUp(UINT, int, int) override { return MsRemove; }

    std::function<void(RScriptTool&)> action;
    bool* deleted = nullptr;

private:
    std::string m_name;
    std::string& m_log;
    int m_result;
};

RScriptTool& PushScript(RTestWnd& wnd, std::string name, std::string& log, int result)
{
    auto tool = std::make_unique<RScriptTool>(*wnd.stack.top, std::move(name), log, result);
    return static_cast<RScriptTool&>(*PushMsMgr(wnd.stack, std::move(tool)));
}

int Depth(const RMsMgrStack& stack)
{
    int n = 0;
    for (const CSbvMsMgr* t = stack.Top(); t; t = t->GetNext())
        ++n;
    return n;
}

}  // namespace

TEST(MsMgrDispatch, EachResultStopsRemovesOrPassesTheEvent)
{
    struct RCase {
        int result;
        const char* log;  // what the tools saw, top first
        int depth;        // tools left, the bottom tool included
    } const cases[] = {
        {MsHandled, "top;top-in;", 3},
        {MsRemove, "top;top-in;", 2},
        {MsPass, "top;top-in;below;below-in;", 3},
        {MsRemovePass, "top;top-in;below;below-in;", 2},
    };
    for (const RCase& c : cases) {
        RTestWnd wnd;
        std::string log;
        PushScript(wnd, "below", log, MsHandled);
        PushScript(wnd, "top", log, c.result);
        DispatchMsMgr(wnd.stack, EvLButtonDown, 0, 10, 10);
        EXPECT_EQ(log, c.log) << c.result;
        EXPECT_EQ(Depth(wnd.stack), c.depth) << c.result;
    }
}

TEST(MsMgrDispatch, AQueuedToolIsPushedAndTakesThePassedEvent)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    std::string log;
    bool deleted = false;
    RScriptTool& tool = PushScript(wnd, "t", log, MsRemovePass);
    tool.deleted = &deleted;
    tool.action = [](RScriptTool& self) { self.QueueMsMgr(CSbvMsMgr::TypeDragWnd); };
    DispatchMsMgr(wnd.stack, EvLButtonDown, 0, 30, 40);
    // Removed and deleted; the pan tool above it got the press and drags from it.
    EXPECT_TRUE(deleted);
    ASSERT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    EXPECT_TRUE(wnd.stack.Top()->IsDragging());
    EXPECT_EQ(wnd.stack.Top()->GetDragStart().x, 30);
    EXPECT_EQ(wnd.stack.Top()->GetNext()->GetType(), CSbvMsMgr::TypeDflt);
}

TEST(MsMgrDispatch, AToolRemovedBelowItsQueuedToolLeavesTheMiddleOfTheStack)
{
    RTestWnd wnd;
    std::string log;
    PushScript(wnd, "t", log, MsRemove).action = [](RScriptTool& self) { self.QueueMsMgr(CSbvMsMgr::TypeZoomRect); };
    DispatchMsMgr(wnd.stack, EvLButtonDown, 0, 5, 5);
    ASSERT_EQ(Depth(wnd.stack), 2);
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeZoomRect);
    EXPECT_EQ(wnd.stack.Top()->GetNext()->GetType(), CSbvMsMgr::TypeDflt);
    // The queued tool did not take the press: the event stopped.
    EXPECT_FALSE(wnd.stack.Top()->IsDragging());
}

TEST(MsMgrDispatch, AToolPoppedInsideItsOwnHandlerIsDeletedAfterTheDispatch)
{
    RTestWnd wnd;
    std::string log;
    bool deleted = false;
    bool deletedDuringHandler = true;
    RScriptTool& tool = PushScript(wnd, "t", log, MsPass);
    tool.deleted = &deleted;
    tool.action = [&](RScriptTool&) {
        // Its owner pops it, as a hint cancelled in a nested message loop would.
        PopMsMgrFrom(wnd.stack);
        deletedDuringHandler = deleted;
    };
    DispatchMsMgr(wnd.stack, EvLButtonDown, 0, 5, 5);
    EXPECT_FALSE(deletedDuringHandler);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log, "t;t-out;");
    EXPECT_EQ(Depth(wnd.stack), 1);
    EXPECT_TRUE(wnd.stack.removed.empty());
    // The bottom tool never saw the press that its removed tool passed on.
    EXPECT_TRUE(wnd.dblClicks.empty());
}

TEST(MsMgrDispatch, AToolEndedByANestedDispatchSurvivesUntilTheOuterOneReturns)
{
    RTestWnd wnd;
    std::string log;
    bool deleted = false;
    bool deletedDuringHandler = true;
    RScriptTool& tool = PushScript(wnd, "t", log, MsHandled);
    tool.deleted = &deleted;
    tool.action = [&](RScriptTool&) {
        // A message box's loop delivers the release, which the tool answers with 1.
        DispatchMsMgr(wnd.stack, EvLButtonUp, 0, 5, 5);
        deletedDuringHandler = deleted;
    };
    DispatchMsMgr(wnd.stack, EvLButtonDown, 0, 5, 5);
    EXPECT_FALSE(deletedDuringHandler);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log, "t;t-out;");
    EXPECT_EQ(Depth(wnd.stack), 1);
}

TEST(MsMgrDispatch, AnEmptyStackTellsOfTheMissingTool)
{
    RMsgBoxRecorder recorder;
    RMsMgrStack stack;
    DispatchMsMgr(stack, EvMouseMove, 0, 1, 1);
    ASSERT_EQ(recorder.Texts().size(), 1);
    EXPECT_EQ(recorder.Texts().front(), QStringLiteral("Internal Error:  No Mouse Manager"));
}

TEST(MsMgrStack, TheFactoryKnowsTheTypesOfTheTable)
{
    RTestWnd wnd;
    for (int type : {7, 0, 14, -1})
        EXPECT_EQ(CreateMsMgr(type, *wnd.stack.top), nullptr) << type;
    for (int type : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) {
        auto tool = CreateMsMgr(type, *wnd.stack.top);
        ASSERT_NE(tool, nullptr) << type;
        EXPECT_EQ(tool->GetType(), type);
    }
    EXPECT_EQ(PushMsMgrTo(7, wnd.stack), nullptr);
    EXPECT_EQ(Depth(wnd.stack), 1);
    ClearMsMgrStack(wnd.stack);
    EXPECT_TRUE(wnd.stack.IsEmpty());
}

TEST(MsMgrStack, TheCursorIsTheTopToolsOrTheFirstBelowThatHasOne)
{
    RTestWnd wnd;
    wnd.SetZoom(2.0);
    PushMsMgrTo(CSbvMsMgr::TypeDragWnd, wnd.stack);
    // The pan tool has a drag cursor only: the bottom tool's arrow shows between drags.
    DispatchMsMgr(wnd.stack, EvMouseMove, 0, 1, 1);
    EXPECT_EQ(wnd.cursor, Qt::ArrowCursor);
    DispatchMsMgr(wnd.stack, EvMButtonDown, 0, 1, 1);
    EXPECT_EQ(wnd.cursor, Qt::SizeAllCursor);
    DispatchMsMgr(wnd.stack, EvMButtonUp, 0, 1, 1);
    EXPECT_EQ(wnd.cursor, Qt::ArrowCursor);
    EXPECT_EQ(Depth(wnd.stack), 1);
}

TEST(MsMgrDflt, ALeftPressWithTheRightButtonHeldPans)
{
    RTestWnd wnd;
    wnd.SetZoom(1.0);
    wnd.view.SetOrigin(400, 300);
    tooltest::Press(&wnd, Qt::RightButton, QPoint(200, 200));
    EXPECT_EQ(Depth(wnd.stack), 1);
    tooltest::Press(&wnd, Qt::LeftButton, QPoint(200, 200));
    // The pan tool took that very press.
    ASSERT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    EXPECT_TRUE(wnd.stack.Top()->IsDragging());
    EXPECT_TRUE(wnd.captured);
    EXPECT_EQ(wnd.cursor, Qt::SizeAllCursor);

    tooltest::Move(&wnd, QPoint(150, 170));
    EXPECT_EQ(wnd.view.GetOrigin().x, 450);
    EXPECT_EQ(wnd.view.GetOrigin().y, 330);
    EXPECT_GT(wnd.invalidations, 0);

    // Left up first: the pan goes on while the right button is held.
    tooltest::Release(&wnd, Qt::LeftButton, QPoint(150, 170));
    EXPECT_EQ(wnd.stack.Top()->GetType(), CSbvMsMgr::TypeDragWnd);
    tooltest::Move(&wnd, QPoint(140, 170));
    EXPECT_EQ(wnd.view.GetOrigin().x, 460);
    tooltest::Release(&wnd, Qt::RightButton, QPoint(130, 170));
    EXPECT_EQ(wnd.view.GetOrigin().x, 470);
    EXPECT_EQ(Depth(wnd.stack), 1);
    EXPECT_FALSE(wnd.captured);
    EXPECT_EQ(wnd.cursor, Qt::ArrowCursor);
}

TEST(MsMgrDflt, NoPanInFitToWindowAndDoubleClicksGoToTheWindow)
{
    RTestWnd wnd;
    ASSERT_TRUE(wnd.view.IsFullView());
    tooltest::Press(&wnd, Qt::MiddleButton, QPoint(20, 20));
    EXPECT_EQ(Depth(wnd.stack), 1);
    tooltest::Release(&wnd, Qt::MiddleButton, QPoint(20, 20));

    QTest::mouseDClick(wnd.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(33, 44));
    ASSERT_FALSE(wnd.dblClicks.empty());
    EXPECT_EQ(wnd.dblClicks.back().x, 33);
    EXPECT_EQ(wnd.dblClicks.back().y, 44);
    const size_t clicks = wnd.dblClicks.size();
    QTest::mouseDClick(wnd.windowHandle(), Qt::MiddleButton, Qt::NoModifier, QPoint(33, 44));
    EXPECT_EQ(wnd.dblClicks.size(), clicks);
}
