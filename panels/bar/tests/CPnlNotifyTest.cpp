// The panel set as the entry point of its bar: change events reach the panels the bar shows,
// notifications from the panels' elements reach the bar, the command manager or one panel.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

namespace {

// A panel of any kind that records what reaches it.
class RecPanel : public CRGuiCPnl {
public:
    // The log comes in by reference and is shared by the panels of the fixture's bars, so a single
    // vector records the order in which several panels, or several bars, were reached.
    RecPanel(CRCPnlSet& set, int kind, std::vector<std::pair<int, int>>& log)
        : CRGuiCPnl(set, kind, true, true), m_log(log)
    {
        AddTitleButton(200 + kind, 0, QString());
    }
    bool Reload(int flags) override
    {
        m_log.push_back({GetKind(), flags});
        return true;
    }
    // A clear is logged as -1, which no expected reload flag uses, so clears and reloads can sit
    // in the same ordered list.
    void Clear() override { m_log.push_back({GetKind(), -1}); }
    void IdleUpdate(int count) override { idles.push_back(count); }
    bool OnButton(int id, int row, bool shift) override
    {
        // The return value depends on the id so that both answers can be tested: 300 gives true
        // and the bar hands the focus back, 301 gives false and the focus stays.
        buttons.push_back({id, row});
        return id % 2 == 0;
    }
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override { notes.push_back({code, int(arg)}); }

    std::vector<std::pair<int, int>>& m_log;
    std::vector<int> idles;
    std::vector<std::pair<int, int>> buttons;
    std::vector<std::pair<int, int>> notes;
};

class NotifyTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        // A bar takes its panels from this setting when it is made, so the text has to be written
        // before BarWith creates bar 0, which otherwise falls back to a default configuration.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral(""));
    }

    // A bar showing a recording panel of each kind given, in that order from the top.
    CRCPnlSet& BarWith(int index, const std::vector<int>& kinds)
    {
        CRCPnlSet& set = MakeBar(index, 240, 2000).GetSet();
        for (const int kind : kinds) {
            auto panel = std::make_unique<RecPanel>(set, kind, log);
            // The raw pointer is taken before the move because the set owns the panel afterwards.
            // It is good for as long as the bar still holds that panel.
            panels[{index, kind}] = panel.get();
            // The index names the panel to insert beneath. Count minus one appends at the bottom,
            // and for a bar with no panels it is -1, which means the top.
            set.AddPanel(set.GetPanelCount() - 1, std::move(panel));
        }
        // Adding a panel reloads it, so the log is emptied here to leave the cases just what their
        // own events cause. This also drops entries made by bars built earlier.
        log.clear();
        return set;
    }

    void Post(CRCPnlSet& set, int code, RGuiArg arg, const QString& text = {})
    {
        // The event goes to the widget that holds the set's root and is handled while Pump runs
        // the event loop. Qt takes ownership of a posted event, so it must be allocated with new.
        QCoreApplication::postEvent(set.GetRoot()->parentWidget(), new CRCPnlNotifyEvent(code, arg, text));
        Pump();
    }

    // For a kind that was not added, operator[] inserts and returns a null pointer, so ask just
    // for kinds given to BarWith.
    RecPanel* P(int bar, int kind) { return panels[std::make_pair(bar, kind)]; }

    std::vector<std::pair<int, int>> log;
    std::map<std::pair<int, int>, RecPanel*> panels;
};

using K = std::pair<int, int>;

}  // namespace

TEST_F(NotifyTest, ChangeEventsReloadThePanelsTheBarShowsInTheirOrder)
{
    namespace k = RCPnlKind;
    // Every kind but the pattern search, which this bar leaves out.
    std::vector<int> shown;
    for (int kind = 0; kind < k::Count; ++kind) {
        if (kind != k::PSrch && kind != k::Heading)
            shown.push_back(kind);
    }
    CRCPnlSet& set = BarWith(0, shown);
    // The order of the reloads belongs to the event, not to the position in the bar: DoxSum comes
    // before QtyLst for event 5 with curDox set, but after it for event 9. The flag varies too, as
    // DoxSum gets 0 for event 3 and 1 for event 4. Events 13 and 15 must reach no panel.
    const struct {
        int event;
        bool curDox;
        std::vector<K> reloads;  // kind, flag (-1: cleared)
    } cases[] = {
        {0, false, {{k::DwgLst, 0}, {k::DwgTree, 0}}},
        {1, false, {{k::BrdEye, 0}, {k::DoxFlt, 0}, {k::DoxSum, 0}, {k::DwgLst, 0}, {k::DwgTree, 0}, {k::Rotate, 0}}},
        {2, false, {{k::Rotate, 0}}},
        {3, false,
         {{k::BrdEye, 0}, {k::DoxFlt, 0}, {k::DoxSum, 0}, {k::DwgLst, 0}, {k::DwgTree, 0}, {k::LayLst, 0}, {k::Rotate, 0}}},
        {4, false, {{k::DoxSum, 1}, {k::DwgLst, 0}, {k::DwgTree, 0}}},
        {5, false, {{k::QtyLst, 0}, {k::Brkdn, 0}}},
        {5, true, {{k::DoxSum, 1}, {k::QtyLst, 0}, {k::Brkdn, 0}}},
        {6, false, {{k::WksAsn, 0}}},
        {7, false, {{k::DoxFlt, 0}, {k::DoxSum, 1}, {k::LayLst, 0}}},
        {8, false, {{k::DwgLst, -1}, {k::DwgTree, -1}}},
        {9, false, {{k::QtyLst, 0}, {k::DoxSum, 0}}},
        {10, false, {{k::Trace, 1}}},
        {11, false, {{k::DoxFlt, 0}}},
        {12, false, {{k::DoxSum, 1}}},
        {13, false, {}},
        {14, false, {{k::DwgLst, 0}, {k::DwgTree, 0}, {k::DoxSum, 0}}},
        {15, false, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        // The host's state must be set before the event, as event 5 reloads DoxSum just when
        // curDox is true.
        host->curDox = c.curDox;
        set.OnEvent(c.event);
        EXPECT_EQ(log, c.reloads) << "event " << c.event;
    }
}

TEST_F(NotifyTest, ABarWithoutItsLayoutIgnoresEventsAndAbsentKindsGetNothing)
{
    // Rotate is addressed by none of the three calls below: event 0 is for DwgLst and DwgTree, a
    // view move for BrdEye, and a project switch for Fav, View, WksAsn and PSrch.
    CRCPnlSet& set = BarWith(1, {RCPnlKind::Rotate});
    set.OnEvent(0);
    set.OnViewMoved(1);
    set.OnProjectChanged(QStringLiteral("P2"));
    EXPECT_TRUE(log.empty());
    // This set never gets a layout, so there are no panels to reach. The three calls have to
    // return without touching one, and the test passes by getting through them.
    CRCPnlSet lonely(nullptr, 3);
    lonely.OnEvent(2);
    lonely.OnNotify(0, 0);
    lonely.IdleUpdate(1);
    EXPECT_FALSE(lonely.HasLayout());
}

TEST_F(NotifyTest, ProjectSwitchViewMovesAndIdleUpdatesReachTheirPanels)
{
    CRCPnlSet& set = BarWith(0, {RCPnlKind::BrdEye, RCPnlKind::Fav, RCPnlKind::View, RCPnlKind::WksAsn,
                                 RCPnlKind::PSrch, RCPnlKind::LayLst});
    set.OnViewMoved(1);
    EXPECT_EQ(log, (std::vector<K>{{RCPnlKind::BrdEye, 1}}));
    log.clear();
    set.OnProjectChanged(QStringLiteral("P2"));
    // The search panel is cleared on a project switch while the other three reload. BrdEye and
    // LayLst are in the bar as well and must stay out of the log.
    EXPECT_EQ(log, (std::vector<K>{{RCPnlKind::Fav, 0}, {RCPnlKind::View, 0}, {RCPnlKind::WksAsn, 0},
                                   {RCPnlKind::PSrch, -1}}));
    set.IdleUpdate(7);
    EXPECT_EQ(P(0, RCPnlKind::LayLst)->idles, std::vector<int>{7});
    // Without a frame the idle count is not passed on, so the list still ends at 7 after the call
    // with 8.
    host->frame = false;
    set.IdleUpdate(8);
    EXPECT_EQ(P(0, RCPnlKind::LayLst)->idles, std::vector<int>{7});
    EXPECT_TRUE(set.HasSearchPanel());
    EXPECT_TRUE(set.HasWksAsnPanel());
}

TEST_F(NotifyTest, ATraceChangeInOneBarReloadsTheTracePanelsOfTheOthersOnly)
{
    BarWith(0, {RCPnlKind::Trace});
    CRCPnlSet& second = BarWith(1, {RCPnlKind::Trace});
    BarWith(2, {RCPnlKind::Trace});
    Post(second, 36, 0);
    // Code 36 turns into a broadcast of event 10, which the host hands to the four bar positions,
    // the sender's included. The sender therefore has to skip its own reload.
    EXPECT_EQ(host->broadcasts, std::vector<int>{10});
    // The entries carry no bar index, so it is their number, two for three bars, that shows the
    // sender was left out.
    EXPECT_EQ(log, (std::vector<K>{{RCPnlKind::Trace, 1}, {RCPnlKind::Trace, 1}}));
    // The skip flag covers a single event. Were it still set, the second bar would miss the next
    // trace change, and the broadcast below would log two reloads instead of three.
    EXPECT_FALSE(second.m_bSkipTraceReload);
    // The next trace change from elsewhere reloads the second bar too.
    log.clear();
    host->Broadcast(10);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(NotifyTest, ButtonsPostTheirCommandsWithShiftChoosingTheDrawingRotation)
{
    BarWith(0, {RCPnlKind::LayLst});
    RecPanel* panel = P(0, RCPnlKind::LayLst);
    const struct {
        int button;
        bool shift;
        std::vector<int> commands;
        int focusBacks;
    } cases[] = {
        {103, false, {32777}, 1}, {104, false, {32778}, 1}, {105, false, {32779}, 1}, {106, false, {32780}, 1},
        {103, true, {33321}, 1},  {106, true, {33324}, 1},  {113, false, {32824}, 1}, {115, false, {33080}, 1},
        {300, false, {}, 1},      {301, false, {}, 0},
    };
    for (const auto& c : cases) {
        // The host keeps adding to these records, so they are reset to let a case see its own
        // click alone.
        host->focusCommands.clear();
        host->focusBacks = 0;
        host->shift = c.shift;
        panel->PostButton(c.button);
        Pump();
        EXPECT_EQ(host->focusCommands, c.commands) << c.button;
        // Focus goes back after a command button. For a button handled by the panel, OnButton
        // decides: 300 returns true and counts one, 301 returns false and counts none.
        EXPECT_EQ(host->focusBacks, c.focusBacks) << c.button;
    }
    // The panel's own buttons come to it with the row they sit in.
    EXPECT_EQ(panel->buttons, (std::vector<K>{{300, -1}, {301, -1}}));
    panel->PostButton(108, 5);
    Pump();
    // Button 108 shows that a row given to PostButton arrives unchanged, where the clicks above
    // arrived with -1.
    EXPECT_EQ(panel->buttons.back(), (K{108, 5}));
}

TEST_F(NotifyTest, NotificationsGoToTheBarTheCommandManagerOrTheirPanel)
{
    namespace k = RCPnlKind;
    CRCPnlSet& set = BarWith(0, {k::Fav, k::PSrch, k::Trace, k::DoxFlt, k::Brkdn, k::View});
    const struct {
        int code;
        int kind;
    } routed[] = {{32, k::Fav},   {33, k::Fav},    {34, k::PSrch}, {35, k::Trace}, {40, k::DoxFlt},
                  {41, k::DoxFlt}, {42, k::Brkdn}, {43, k::View},  {44, k::PSrch}, {45, k::PSrch}};
    for (const auto& r : routed) {
        // The argument differs for each code, 320 for code 32 and 450 for code 45, so a note left
        // by an earlier round cannot pass for the current one.
        Post(set, r.code, r.code * 10);
        EXPECT_EQ(P(0, r.kind)->notes.back(), (K{r.code, r.code * 10})) << r.code;
    }
    // The ten codes together cause a single broadcast, event 11, on top of the notes delivered to
    // the panels.
    EXPECT_EQ(host->broadcasts, std::vector<int>{11});

    Post(set, 29, 0, QStringLiteral("P1.7"));
    EXPECT_EQ(host->opened, std::vector<QString>{"P1.7"});
    Post(set, 30, 2);
    EXPECT_EQ(host->pagesOpened, std::vector<int>{2});
    // With editing off, codes 29 and 30 are dropped, so both lists keep the one entry made above.
    host->canEdit = false;
    Post(set, 29, 0, QStringLiteral("P1.8"));
    Post(set, 30, 3);
    EXPECT_EQ(host->opened.size(), 1u);
    EXPECT_EQ(host->pagesOpened.size(), 1u);

    // Codes above 45, and codes for a kind the bar does not show, do nothing.
    const size_t before = P(0, k::Fav)->notes.size();
    Post(set, 46, 1);
    Post(set, 1000, 1);
    EXPECT_EQ(P(0, k::Fav)->notes.size(), before);
    CRCPnlSet& other = BarWith(1, {k::Rotate});
    Post(other, 32, 1);
    Post(other, 42, 1);
    EXPECT_EQ(host->broadcasts, std::vector<int>{11});
}
