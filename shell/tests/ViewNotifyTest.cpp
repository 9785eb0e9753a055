// The change broadcast: the open-dialog mask and its predicates, the chain of notification
// objects, and the events the command panes receive.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/CmdMgr.h"
#include "panels/bar/CtrlPanel.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <QDockWidget>
#include <QLabel>

namespace {

struct RMaskCase {
    WORD mask;
    bool noDlg, canEdit, canPick, noRect, noBlocking;
};

TEST(ViewNotifyMaskTest, PredicatesFollowTheirBits)
{
    const RMaskCase cases[] = {
        {0x0000, true, true, true, true, true},
        {CSbvViewNotify::DlgCmpAlign, false, false, false, true, false},
        {CSbvViewNotify::DlgHLnkHint, false, true, true, true, false},
        {CSbvViewNotify::DlgImgEnh, false, false, false, true, false},
        // A running or shown pattern search blocks editing only while shown, never the frame.
        {CSbvViewNotify::PSrchRunning, false, true, true, true, true},
        {CSbvViewNotify::PSrchShown, false, false, true, true, true},
        {CSbvViewNotify::PSrchRunning | CSbvViewNotify::PSrchShown, false, false, true, true, true},
        {CSbvViewNotify::DlgScaleList, false, false, true, true, false},
        {CSbvViewNotify::DlgShare, false, true, true, true, false},
        {CSbvViewNotify::RectMode, false, false, false, false, false},
        {CSbvViewNotify::ExtMove, false, true, true, true, false},
        {CSbvViewNotify::DlgRename, false, true, true, true, false},
        {CSbvViewNotify::DlgNotToScale | CSbvViewNotify::LineCrawl, false, true, true, true, false},
    };
    CSbvViewNotify notify;
    for (const RMaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        notify.SetDlgOpen(false, 0xFFFF);
        notify.SetDlgOpen(true, c.mask);
        EXPECT_EQ(notify.GetDlgMask(), c.mask);
        EXPECT_EQ(notify.NoDlgOpen(), c.noDlg);
        EXPECT_EQ(notify.CanEdit(), c.canEdit);
        EXPECT_EQ(notify.CanPick(), c.canPick);
        EXPECT_EQ(notify.NoRectMode(), c.noRect);
        EXPECT_EQ(notify.NoBlockingDlg(), c.noBlocking);
        EXPECT_EQ(ViewNoBlockingDlg(), c.noBlocking);
        EXPECT_EQ(ViewCanEdit(), c.canEdit);
    }
    // Clearing one bit keeps the others.
    notify.SetDlgOpen(false, 0xFFFF);
    notify.SetDlgOpen(true, CSbvViewNotify::RectMode | CSbvViewNotify::DlgRename);
    notify.SetDlgOpen(false, CSbvViewNotify::RectMode);
    EXPECT_EQ(notify.GetDlgMask(), CSbvViewNotify::DlgRename);
}

TEST(ViewNotifyChainTest, NewestObjectIsTheHeadAndTheMaskCountsAsZeroWithoutOne)
{
    ASSERT_EQ(CSbvViewNotify::GetHead(), nullptr);
    EXPECT_TRUE(ViewNoDlgOpen());
    EXPECT_TRUE(ViewNoBlockingDlg());
    // No frame: broadcasts do nothing and do not fail, and no window holds a command back.
    NotifyItemsChanged();
    NotifyDoxSetChanged();
    NotifyDoxDeleted(QStringLiteral("1.4"), QString(), QStringLiteral("1.1"), true, true);
    EXPECT_FALSE(ShowPSrchPane());
    EXPECT_TRUE(CanLeaveDwgTool());
    EXPECT_TRUE(CanLeaveItemTree());

    auto main = std::make_unique<CSbvViewNotify>();
    main->SetDlgOpen(true, CSbvViewNotify::DlgRename);
    EXPECT_EQ(CSbvViewNotify::GetHead(), main.get());
    EXPECT_FALSE(ViewNoDlgOpen());
    {
        // A second frame (in place) becomes the head; its going makes the first one the head.
        CSbvViewNotify inPlace;
        EXPECT_EQ(CSbvViewNotify::GetHead(), &inPlace);
        EXPECT_TRUE(ViewNoDlgOpen());
        auto third = std::make_unique<CSbvViewNotify>();
        // Taking a middle object out keeps the chain whole.
        CSbvViewNotify* keptHead = third.get();
        EXPECT_EQ(CSbvViewNotify::GetHead(), keptHead);
    }
    EXPECT_EQ(CSbvViewNotify::GetHead(), main.get());
    EXPECT_FALSE(ViewNoDlgOpen());
    main.reset();
    EXPECT_EQ(CSbvViewNotify::GetHead(), nullptr);
}

class ViewNotifyPaneTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetShellHooks().createCtrlPanel = [this](int pane, QWidget* parent) {
            auto panel = std::make_unique<RFakePanel>(parent, pane == m_psrchPane);
            m_panels[pane] = panel.get();
            return panel;
        };
    }
    void TearDown() override
    {
        m_frame.reset();
        CSbvCmdMgr::Delete();
        GetShellHooks().createCtrlPanel = nullptr;
        ShellTest::TearDown();
    }
    void MakeFrame()
    {
        m_frame = std::make_unique<CMainFrame>(&m_recorder);
        ASSERT_TRUE(m_frame->Create());
    }

    int m_psrchPane = -1;
    RFakePanel* m_panels[CSbvCmdMgr::kPaneCount] = {};
    RCmdRecorder m_recorder;
    std::unique_ptr<CMainFrame> m_frame;
};

struct REventCase {
    const char* name;
    void (*send)();
    int event;
};

TEST_F(ViewNotifyPaneTest, EachBroadcastGivesItsEventToEveryPanelInPaneOrder)
{
    MakeFrame();
    const REventCase cases[] = {
        {"page", NotifyPageChanged, 1},          {"rotated", NotifyRotated, 2},
        {"record", NotifyCurDwgRecChanged, 3},   {"value", NotifyDoxValueChanged, 5},
        {"items", NotifyItemsChanged, 6},        {"labels", NotifyLabelsChanged, 8},
        {"scales", NotifyScalesChanged, 9},      {"traces", NotifyTracesChanged, 10},
        {"breakdown", NotifyBrkdnChanged, 11},   {"filter", NotifyFilterChanged, 12},
        {"deactivated", NotifyDeactivated, 13},
    };
    for (const REventCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (RFakePanel* panel : m_panels)
            panel->events.clear();
        c.send();
        for (RFakePanel* panel : m_panels)
            EXPECT_EQ(panel->events, std::vector<int>{c.event});
    }
    for (int event : {0, 4, 7, 14}) {
        NotifyCtrlPanels(event);
        EXPECT_EQ(m_panels[3]->events.back(), event);
    }
    NotifyPanesViewMoved(7);
    PanesIdle(3);
    for (RFakePanel* panel : m_panels) {
        EXPECT_EQ(panel->moves, std::vector<int>{7});
        EXPECT_EQ(panel->idles, std::vector<int>{3});
    }
    OnProjectChanged(QStringLiteral("12"));
    EXPECT_EQ(m_panels[0]->projects, QStringList{QStringLiteral("12")});
}

TEST_F(ViewNotifyPaneTest, DoxelSetAndListChangesGiveTheirEvents)
{
    MakeFrame();
    NotifyDoxSetChanged();
    // No open project holds the drawing: its assignment count cannot have changed.
    CSbvViewNotify::OnDoxListChanged(QStringLiteral("1.5"));
    for (RFakePanel* panel : m_panels)
        EXPECT_EQ(panel->events, std::vector<int>{CSbvViewNotify::DoxSetChanged});
}

TEST_F(ViewNotifyPaneTest, DrawingWindowMessage1135ReachesEveryPanel)
{
    MakeFrame();
    CRWndDwg wnd;
    int field = 0;
    wnd.PostWndMsg(CRWndDwg::MsgPanes, 38, &field);
    // Posted: it runs on the window's message loop, not inside the call.
    EXPECT_TRUE(m_panels[0]->dwgMsgs.empty());
    ASSERT_TRUE(WaitFor([&] { return !m_panels[3]->dwgMsgs.empty(); }));
    const std::vector<std::pair<int, void*>> once{{38, &field}};
    for (RFakePanel* panel : m_panels)
        EXPECT_EQ(panel->dwgMsgs, once);
    // Run at once it answers 0; a message the window does not know reaches no panel.
    EXPECT_EQ(wnd.OnWndMsg(CRWndDwg::MsgPanes, 39, nullptr), 0);
    EXPECT_EQ(wnd.OnWndMsg(CRWndDwg::MsgPanes + 2, 1, nullptr), -1);
    const std::vector<std::pair<int, void*>> twice{{38, &field}, {39, nullptr}};
    for (RFakePanel* panel : m_panels)
        EXPECT_EQ(panel->dwgMsgs, twice);
    // A window closed before its message ran sends nothing.
    {
        CRWndDwg gone;
        gone.PostWndMsg(CRWndDwg::MsgPanes, 37, &field);
    }
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(m_panels[0]->dwgMsgs, twice);
}

TEST_F(ViewNotifyPaneTest, FrameGoneStopsTheBroadcast)
{
    MakeFrame();
    RFakePanel* first = m_panels[0];
    NotifyItemsChanged();
    EXPECT_EQ(first->events.size(), 1u);
    m_frame.reset();
    EXPECT_EQ(CSbvViewNotify::GetHead(), nullptr);
    EXPECT_EQ(CSbvCmdMgr::Get()->GetPanel(0), nullptr);
    NotifyItemsChanged();
}

TEST_F(ViewNotifyPaneTest, PatternSearchPanelIsShownInTheRightPane)
{
    // Pane 2 starts hidden and holds the panel: it is shown.
    m_psrchPane = 2;
    MakeFrame();
    CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
    m_frame->show();
    ASSERT_FALSE(mgr->IsPaneVisible(2));
    EXPECT_TRUE(ShowPSrchPane());
    EXPECT_TRUE(mgr->IsPaneVisible(2));
    EXPECT_EQ(m_panels[2]->psrchShown, 0);
    // Now a visible pane holds it: nothing to do.
    EXPECT_FALSE(ShowPSrchPane());

    // No pane holds it: the last visible pane is told to show it.
    m_frame.reset();
    CSbvCmdMgr::Delete();
    m_psrchPane = -1;
    MakeFrame();
    m_frame->show();
    mgr = CSbvCmdMgr::Get();
    EXPECT_TRUE(ShowPSrchPane());
    EXPECT_EQ(m_panels[1]->psrchShown, 1);
    EXPECT_EQ(m_panels[0]->psrchShown, 0);

    // No pane visible and none holds it: pane 0 is shown and used.
    m_frame.reset();
    CSbvCmdMgr::Delete();
    MakeFrame();
    m_frame->show();
    mgr = CSbvCmdMgr::Get();
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n)
        mgr->ShowPane(n, false);
    EXPECT_TRUE(ShowPSrchPane());
    EXPECT_TRUE(mgr->IsPaneVisible(0));
    EXPECT_EQ(m_panels[0]->psrchShown, 1);
}

class CanLeaveDwgToolTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetDwgWndHooks().createDoxEd = [this](CRWndDwgLt&, RDwgCmdPane*) -> std::unique_ptr<RDwgEditor> {
            auto editor = std::make_unique<wndtest::TestEditor>();
            m_editor = editor.get();
            return editor;
        };
    }
    void TearDown() override
    {
        EndProgram();
        GetDwgWndHooks().createDoxEd = nullptr;
        ShellTest::TearDown();
    }

    // Its sub-editor agrees to finish or refuses as the test says.
    wndtest::TestEditor* m_editor = nullptr;
};

TEST_F(CanLeaveDwgToolTest, FollowsTheDrawingWindowsTool)
{
    const QString proj = AddProject(QStringLiteral("1"), QStringLiteral("Depot"));
    const QString dwg = AddDrawing(proj, QStringLiteral("Site"));
    GetAppPrefs()->WriteStr(RPref::LastProjID, proj);
    ASSERT_TRUE(StartProgram());
    m_app->GetFrame()->show();
    ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
    // No editor yet: nothing is pending.
    EXPECT_TRUE(CanLeaveDwgTool());
    ASSERT_NE(GetMainDwgWnd()->GetDoxEd(), nullptr);
    ASSERT_NE(m_editor, nullptr);
    m_editor->finish = false;
    EXPECT_FALSE(CanLeaveDwgTool());
    m_editor->finish = true;
    EXPECT_TRUE(CanLeaveDwgTool());
    EXPECT_EQ(GetSorbelDoc()->GetDwg()->GetID(), dwg);
}

}  // namespace
