// The panel set of a control-panel bar: the default and stored configurations, sharing the
// bar's height, adding, moving, removing and minimizing panels, and the add-a-panel menu.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/bar/GuiCPnlRotate.h"
#include "platform/testing/TestEnv.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A panel of any kind whose flags a case chooses; counts its reloads.
class TestPanel : public CRGuiCPnl {
public:
    TestPanel(CRCPnlSet& set, int kind, bool canMinimize, bool resizable)
        : CRGuiCPnl(set, kind, canMinimize, resizable)
    {
    }
    bool Reload(int flags) override
    {
        reloads.push_back(flags);
        return true;
    }
    void Clear() override { ++clears; }
    std::vector<int> reloads;
    int clears = 0;
};

QString Stored(const QString& name)
{
    QString value;
    GetAppPrefs()->ReadStr(name, value);
    return value;
}

// The kinds of a configuration text that this program can make, in order.
std::vector<int> Creatable(const std::vector<int>& kinds, CRCPnlSet& set)
{
    // The expected list is worked out from what CreateCtrlPnl can make, so tests using it hold
    // whichever kinds are available.
    std::vector<int> out;
    for (const int kind : kinds) {
        // The panel made here serves just to see whether the result is null and is not kept.
        // Heading is ruled out before the call.
        if (kind != RCPnlKind::Heading && CreateCtrlPnl(set, kind))
            out.push_back(kind);
    }
    return out;
}

}  // namespace

TEST(CPnlConfigText, NumbersSeparatedBySemicolonsEndAtAForeignCharacter)
{
    // An empty field counts as zero, so 1;;4 gives 1, 0, 4. A minus is accepted at the start of a
    // number, but after a digit it is foreign, so 4;1-2 ends with 1. Digits read before the
    // foreign character still count: 6;7x;5 keeps the 7 and loses the 5. The parser does not check
    // kinds, as -1 comes through, so the loader has to drop unusable ones.
    const struct {
        const char* text;
        std::vector<int> kinds;
    } cases[] = {
        {"", {}},
        {"6;5;7", {6, 5, 7}},
        {"1;;4", {1, 0, 4}},
        {"-1;12", {-1, 12}},
        {"6;x;7", {6}},
        {"6;7x;5", {6, 7}},
        {"4;1-2", {4, 1}},
        {"3;1", {3, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCPnlConfig(QString::fromLatin1(c.text)), c.kinds) << c.text;
}

TEST(CPnlDesignedHeight, TheStoredTextGivesHeightAndCollapsedFlag)
{
    // The height is required and the flag optional. Both 150 and 80; parse as not collapsed, while
    // ;1 fails because nothing stands before the semicolon.
    const struct {
        const char* text;
        bool ok;
        int height;
        bool collapsed;
    } cases[] = {
        {"150;1", true, 150, true}, {"150;0", true, 150, false}, {"150", true, 150, false},
        {"80;", true, 80, false},   {"", false, 0, false},       {";1", false, 0, false},
    };
    for (const auto& c : cases) {
        RCPnlDesHt value;
        EXPECT_EQ(ParseCPnlDesHt(QString::fromLatin1(c.text), value), c.ok) << c.text;
        // The fields are compared just for texts that parse; after a failure their values are left
        // open.
        if (c.ok) {
            EXPECT_EQ(value.height, c.height) << c.text;
            EXPECT_EQ(value.collapsed, c.collapsed) << c.text;
        }
    }
    EXPECT_EQ(FormatCPnlDesHt({150, true}), QStringLiteral("150;1"));
    // Writing always spells out the flag, even when it is 0 and the parser could do without it.
    EXPECT_EQ(FormatCPnlDesHt({96, false}), QStringLiteral("96;0"));
}

TEST_F(CPnlTest, WithEmptySettingsBarZeroShowsRotationQuantitiesAndTracesAndTheOthersNothing)
{
    CRBarCPnl& first = MakeBar(0);
    const std::vector<int> expected = Creatable({6, 5, 7}, first.GetSet());
    // Without this check, two empty lists would compare equal and the test would prove nothing
    // about the defaults.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Kinds(first.GetSet()), expected);
    EXPECT_NE(first.GetSet().GetPanelAs<CRGuiCPnlRotate>(RCPnlKind::Rotate), nullptr);
    for (int n = 1; n < 4; ++n)
        EXPECT_TRUE(Kinds(MakeBar(n).GetSet()).empty()) << n;

    // Saving writes down the panels actually shown, so a default configuration becomes a stored
    // one. With all three kinds available the text is 6;5;7.
    first.GetSet().SaveConfig();
    QStringList texts;
    for (const int kind : expected)
        texts << QString::number(kind);
    EXPECT_EQ(Stored(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0)), texts.join(u';'));
}

TEST_F(CPnlTest, StoredConfigurationsLoadWithFallbacksForBarZeroOnly)
{
    // Kinds that cannot be loaded are dropped one by one, so 3;6 and 6;99;-1 both leave 6, while a
    // foreign character ends the list, so 6;x;6 gives one panel and not two. The Config4 and
    // Config3 names are consulted for bar 0; bar 1 ignores Config4 and stays without panels.
    const struct {
        int bar;
        const char* name;  // a setting name, formatted with the bar index when it has "%d"
        const char* text;
        std::vector<int> kinds;
    } cases[] = {
        {0, "CtrlPnl%d/Cnfg", "3;6", {6}},
        {2, "CtrlPnl%d/Cnfg", "6;99;-1", {6}},
        {1, "CtrlPnl%d/Cnfg", "6;x;6", {6}},
        {0, "CtrlPnl/Config4", "3;6;3", {6}},
        {0, "CtrlPnl/Config3", "6", {6}},
        {1, "CtrlPnl/Config4", "6", {}},
    };
    for (const auto& c : cases) {
        ClearUserPrefs();
        const QString name = QString::fromLatin1(c.name).contains(u'%')
                                 ? FormatPrefName(QLatin1String(c.name), c.bar)
                                 : QString::fromLatin1(c.name);
        GetAppPrefs()->WriteStr(name, QString::fromLatin1(c.text));
        bars.clear();
        CRCPnlSet& set = MakeBar(c.bar).GetSet();
        EXPECT_EQ(Kinds(set), c.kinds) << c.name << " " << c.text;
    }
}

TEST_F(CPnlTest, AKindListedTwiceGivesTwoPanelsAndTheSlotHoldsTheLaterOne)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6;6"));
    CRCPnlSet& set = MakeBar(0).GetSet();
    // Loading does not merge duplicates, unlike AddPanel with a kind, which moves the panel
    // already there.
    ASSERT_EQ(Kinds(set), (std::vector<int>{6, 6}));
    // The lookup by kind has one slot per kind, and the panel loaded last overwrites it, here the
    // one at index 1.
    EXPECT_EQ(set.GetPanel(RCPnlKind::Rotate), set.GetPanelAt(1));
    set.SaveConfig();
    // Saving goes through the list of panels and not through the slots, so the duplicate is
    // written out again.
    EXPECT_EQ(Stored(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0)), QStringLiteral("6;6"));
}

TEST_F(CPnlTest, TheLayoutTornDownSavesTheConfiguration)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1), QStringLiteral("3;6"));
    CRBarCPnl& bar = MakeBar(1);
    // Heading is kind 3, which loading skips but AddPanel accepts. It lands beneath panel 0, so
    // the order becomes 6, 3 and differs from the stored 3;6. The text read back at the end must
    // therefore have been written by the tear-down.
    bar.GetSet().AddPanel(0, RCPnlKind::Heading);
    EXPECT_EQ(Kinds(bar.GetSet()), (std::vector<int>{6, 3}));
    // A null layout takes the old one down: the configuration is saved, the panels go and the
    // slots are emptied. References to panels must not be used after this.
    bar.GetSet().Layout(nullptr);
    EXPECT_FALSE(bar.GetSet().HasLayout());
    EXPECT_EQ(bar.GetSet().GetPanel(RCPnlKind::Rotate), nullptr);
    EXPECT_EQ(Stored(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1)), QStringLiteral("6;3"));
}

TEST_F(CPnlTest, AddingAKindTheBarShowsMovesThatPanel)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1), QStringLiteral("6"));
    CRCPnlSet& set = MakeBar(1).GetSet();
    auto* a = new TestPanel(set, RCPnlKind::BrdEye, true, true);
    // The set takes ownership, and the raw pointer stays usable while the panel is in the bar.
    // Index 0 puts it beneath the first panel, giving 6, 0; the next call, with index 1, gives 6,
    // 0, 4.
    set.AddPanel(0, std::unique_ptr<CRGuiCPnl>(a));
    auto* b = new TestPanel(set, RCPnlKind::LayLst, true, true);
    set.AddPanel(1, std::unique_ptr<CRGuiCPnl>(b));
    ASSERT_EQ(Kinds(set), (std::vector<int>{6, 0, 4}));
    // Being added reloads a panel once, with flags 0.
    EXPECT_EQ(a->reloads, std::vector<int>{0});

    // Rotation moved beneath the Layer List: still one of it.
    set.AddPanel(2, RCPnlKind::Rotate);
    // The index is meant as of before the move. Index 2 is the Layer List in 6, 0, 4; once
    // Rotation is taken out it stands at 1, and Rotation must still end up right beneath it.
    EXPECT_EQ(Kinds(set), (std::vector<int>{0, 4, 6}));
    // And back to the top.
    set.AddPanel(-1, RCPnlKind::Rotate);
    // Index -1 means above the first panel.
    EXPECT_EQ(Kinds(set), (std::vector<int>{6, 0, 4}));
    // Beneath itself: it stays where it is.
    set.AddPanel(0, RCPnlKind::Rotate);
    EXPECT_EQ(Kinds(set), (std::vector<int>{6, 0, 4}));
    EXPECT_EQ(set.GetPanel(RCPnlKind::Rotate), set.GetPanelAt(0));
}

TEST_F(CPnlTest, AddingAFilteringPanelRemovesTheOneOfEveryOtherBar)
{
    CRCPnlSet& first = MakeBar(0).GetSet();
    CRCPnlSet& second = MakeBar(1).GetSet();
    auto* filter = new TestPanel(first, RCPnlKind::DoxFlt, true, true);
    first.AddPanel(-1, std::unique_ptr<CRGuiCPnl>(filter));
    ASSERT_EQ(first.GetPanel(RCPnlKind::DoxFlt), filter);
    second.AddPanel(-1, std::make_unique<TestPanel>(second, RCPnlKind::DoxFlt, true, true));
    // From here on the filter pointer may lead to a destroyed panel, so the checks ask the first
    // set and do not touch it.
    EXPECT_EQ(first.GetPanel(RCPnlKind::DoxFlt), nullptr);
    EXPECT_NE(second.GetPanel(RCPnlKind::DoxFlt), nullptr);
    // The slot and the list of panels are kept separately, so an empty slot alone would not prove
    // that the panel has left the list.
    for (int i = 0; i < first.GetPanelCount(); ++i)
        EXPECT_NE(first.GetPanelAt(i)->GetKind(), int(RCPnlKind::DoxFlt));
}

TEST_F(CPnlTest, APanelRemovedByItsOwnTitleButtonGoesOnlyAfterTheClickIsHandled)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6"));
    CRCPnlSet& set = MakeBar(0).GetSet();
    auto* panel = set.GetPanelAt(0);
    auto* remove = panel->GetTitleButton(0);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->m_nCommand, int(CRGuiCPnl::BtnRemove));
    EXPECT_EQ(remove->m_strToolTip, QStringLiteral("Remove this control"));
    // The click just posts an event. Removing the panel at once would destroy the button while its
    // own Click is still running, so the count stays at 1 until Pump delivers the event.
    remove->Click();
    EXPECT_EQ(set.GetPanelCount(), 1);
    Pump();
    EXPECT_EQ(set.GetPanelCount(), 0);
    EXPECT_EQ(set.GetPanel(RCPnlKind::Rotate), nullptr);
    EXPECT_EQ(host->focusBacks, 1);
}

TEST_F(CPnlTest, AClickPostedForAPanelThatIsGoneDoesNothing)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6"));
    CRCPnlSet& set = MakeBar(0).GetSet();
    set.GetPanelAt(0)->GetTitleButton(0)->Click();
    // Both clicks are queued while the panel still exists. The first to be handled removes it, and
    // the second must then find no panel and do nothing.
    set.GetPanelAt(0)->GetTitleButton(0)->Click();
    Pump();
    EXPECT_EQ(set.GetPanelCount(), 0);
    // One focus return for two clicks shows that the second was dropped before any handling.
    EXPECT_EQ(host->focusBacks, 1);
}

TEST_F(CPnlTest, MinimizingCollapsesToTheTitleAndTheStateSurvivesThePanel)
{
    CRCPnlSet& set = MakeBar(2).GetSet();
    const RCPnlMetrics& m = CPnlMetrics();
    auto* panel = new TestPanel(set, RCPnlKind::LayLst, true, true);
    // With no height stored for this kind, the constructor falls back to the designed height from
    // the metrics.
    EXPECT_EQ(panel->m_nDesHt, m.desHeight);
    EXPECT_FALSE(panel->IsCollapsed());
    set.AddPanel(-1, std::unique_ptr<CRGuiCPnl>(panel));
    EXPECT_EQ(panel->m_nCurHt, m.desHeight);

    // Title button 2 is the one that minimizes, after remove at 0 and add at 1. Its click is
    // posted like the others, so the state changes in Pump.
    panel->GetTitleButton(2)->Click();
    Pump();
    EXPECT_TRUE(panel->IsCollapsed());
    EXPECT_EQ(panel->m_cy, m.title);
    EXPECT_EQ(panel->GetTitleButton(2)->m_nImage, int(CRGuiCPnl::ImgCollapsed));
    EXPECT_EQ(panel->GetMinHeight(), m.title);

    set.RemovePanel(0);
    // Removal stores the height and flag under the kind, not the bar. The designed height is kept
    // although the panel was collapsed to its title, so it can be expanded to its former size
    // later.
    EXPECT_EQ(Stored(FormatPrefName(RPref::CtrlPnl_DesHtN, RCPnlKind::LayLst)), QStringLiteral("%1;1").arg(m.desHeight));
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnl_DesHtN, RCPnlKind::LayLst), QStringLiteral("150;1"));
    // This panel is never added to the set: the constructor alone has to read the setting and pick
    // the matching button image.
    TestPanel again(set, RCPnlKind::LayLst, true, true);
    EXPECT_EQ(again.m_nDesHt, 150);
    EXPECT_TRUE(again.IsCollapsed());
    EXPECT_EQ(again.GetTitleButton(2)->m_nImage, int(CRGuiCPnl::ImgCollapsed));
}

TEST_F(CPnlTest, APanelThatIsNotResizableIsExactlyTheTitleHighAndCannotCollapse)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnl_DesHtN, RCPnlKind::Rotate), QStringLiteral("300;1"));
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6"));
    CRCPnlSet& set = MakeBar(0).GetSet();
    CRGuiCPnl* rotate = set.GetPanelAt(0);
    // The stored 300;1 must have no effect on a panel that is not resizable, neither its height
    // nor its collapsed flag.
    EXPECT_EQ(rotate->m_cy, CPnlMetrics().title);
    EXPECT_FALSE(rotate->IsCollapsed());
    EXPECT_EQ(rotate->GetCount(), 2 + 4);  // remove, add, the four rotations
    set.ToggleMinimize(0);
    EXPECT_FALSE(rotate->IsCollapsed());
}

TEST_F(CPnlTest, DraggingTheBottomEdgeAboveTheTitleGivesTheMinimumAndFavoursThePanel)
{
    CRCPnlSet& set = MakeBar(3, 240, 700).GetSet();
    const RCPnlMetrics& m = CPnlMetrics();
    auto* upper = new TestPanel(set, RCPnlKind::BrdEye, true, true);
    auto* lower = new TestPanel(set, RCPnlKind::LayLst, true, true);
    set.AddPanel(-1, std::unique_ptr<CRGuiCPnl>(upper));
    set.AddPanel(0, std::unique_ptr<CRGuiCPnl>(lower));
    // The argument is the position of the bottom edge, so the new height is that position less
    // m_y. Here it would be 2, which is raised to the title plus the smallest body.
    upper->OnNotify(CRGuiCPnl::CodeHeightDragged, upper->m_y + 2);
    EXPECT_EQ(upper->m_nDesHt, m.title + m.minBody);
    // The designed height changes at once, but the bar is laid out again through an event, so
    // m_nCurHt follows after Pump.
    Pump();
    EXPECT_EQ(upper->m_nCurHt, m.title + m.minBody);

    upper->OnNotify(CRGuiCPnl::CodeHeightDragged, upper->m_y + 300);
    Pump();
    EXPECT_EQ(upper->m_nDesHt, 300);
    EXPECT_EQ(upper->m_nCurHt, 300);
    // The upper panel starts at 0 and is 300 high, and the next one begins right there without a
    // gap.
    EXPECT_EQ(lower->m_y, 300);
}

TEST_F(CPnlTest, HeightsAreSharedAndNeverNegative)
{
    const RCPnlMetrics& m = CPnlMetrics();
    const int T = m.title;
    const int M = T + m.minBody;
    struct Panel {
        bool resizable;
        bool collapsed;
        int designed;
    };
    // With T + 2M + 100 to share, the minimums M, M and T leave 100. Both resizable panels want
    // 100 more and get 50 each. With panel 1 favoured and 2M + 150 available, it gets its full M +
    // 100 and the other the remaining M + 50. In a bar just M high, the fixed and the collapsed
    // panel keep their titles and the resizable one drops to 0.
    const struct {
        const char* what;
        int height;
        std::vector<Panel> panels;
        int favoured;
        std::vector<int> heights;
    } cases[] = {
        {"room for all", 1000, {{true, false, 200}, {false, false, T}, {true, false, 100}}, -1, {200, T, 100}},
        {"half the slack", T + 2 * M + 100, {{true, false, M + 100}, {true, false, M + 100}, {false, false, T}},
         -1, {M + 50, M + 50, T}},
        {"shorter than the minimums", M, {{true, false, 200}, {true, true, 200}, {false, false, T}}, -1,
         {0, T, T}},
        {"favoured first", (M + 100) + M + 50, {{true, false, M + 100}, {true, false, M + 100}}, 1,
         {M + 50, M + 100}},
        {"no room at all", 0, {{true, false, 300}, {false, false, T}, {true, false, 300}}, -1, {M, T, M}},
        {"favoured with no room", 0, {{true, false, 300}, {true, false, 300}}, 1, {M, 0}},
    };
    for (const auto& c : cases) {
        // The bars go before the preferences are cleared, so that anything stored while they are
        // torn down is wiped too. The kinds start at 0 again in each case, and a stored height
        // would otherwise be picked up by the next panel of that kind.
        bars.clear();
        ClearUserPrefs();
        CRCPnlSet& set = MakeBar(3).GetSet();
        std::vector<TestPanel*> made;
        int kind = 0;
        for (const Panel& p : c.panels) {
            auto* panel = new TestPanel(set, kind++, true, p.resizable);
            // Both values are set before the panel joins the bar, replacing what the constructor
            // chose. A panel that is not resizable is given the title height.
            panel->m_nDesHt = p.resizable ? p.designed : T;
            panel->SetCollapsed(p.collapsed);
            set.AddPanel(set.GetPanelCount() - 1, std::unique_ptr<CRGuiCPnl>(panel));
            made.push_back(panel);
        }
        // Adding the panels has already laid them out, so the heights are zeroed to make sure the
        // ones compared come from the Relayout call below.
        for (TestPanel* panel : made)
            panel->m_nCurHt = 0;
        set.Relayout(c.height, 0, c.favoured);
        std::vector<int> heights;
        for (TestPanel* panel : made) {
            // A collapsed panel shows just its title whatever m_nCurHt says, so T is compared in
            // its place.
            heights.push_back(panel->IsCollapsed() ? T : panel->m_nCurHt);
            EXPECT_GE(panel->m_nCurHt, 0) << c.what;
            EXPECT_GE(panel->m_cy, 0) << c.what;
        }
        EXPECT_EQ(heights, c.heights) << c.what;
    }
}

TEST_F(CPnlTest, TheAddMenuNeverOffersTheHeadingAndDisablesTheKindBeneath)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6;3"));
    CRCPnlSet& set = MakeBar(0).GetSet();
    set.AddPanel(0, std::make_unique<TestPanel>(set, RCPnlKind::LayLst, true, true));
    // The 3 in the setting is dropped on loading, so the Layer List ends up directly beneath
    // Rotation.
    ASSERT_EQ(Kinds(set), (std::vector<int>{6, 4}));
    std::unique_ptr<CRGuiMenuItem> head;
    set.AppendKindItems(head, 0, CRCPnlSet::CmdAddKindBase);
    QStringList titles;
    std::map<int, int> flags;
    for (const CRGuiMenuItem* e = head.get(); e; e = e->m_pNext.get()) {
        titles << e->m_strText;
        // An item's id is the base plus the kind, and subtracting the base gives the kind back.
        flags[e->m_nId - CRCPnlSet::CmdAddKindBase] = e->m_nFlags;
    }
    EXPECT_EQ(titles, (QStringList{"Bird's Eye View", "Drawing List", "Drawing Tree", "Favorites", "Layer List",
                                   "Measurement Edit", "Filtering", "Measurement Summary", "Pattern Search",
                                   "Quantity List", "Rotation", "Trace List/Tree", "Worksheet Assignment",
                                   "Named Views", "Work Breakdowns"}));
    EXPECT_EQ(flags.count(RCPnlKind::Heading), 0u);
    EXPECT_EQ(flags[RCPnlKind::Rotate], CRGuiMenuItem::FlagChecked | CRGuiMenuItem::FlagDisabled);
    // The menu is for adding beneath panel 0. Rotation cannot go beneath itself, and the Layer
    // List is already there, so choosing either would change nothing and both are disabled.
    EXPECT_EQ(flags[RCPnlKind::LayLst], CRGuiMenuItem::FlagChecked | CRGuiMenuItem::FlagDisabled);
    EXPECT_EQ(flags[RCPnlKind::BrdEye], 0);

    // The menu itself: choosing "Rotation" beneath the Layer List moves it there.
    vrnotest::WhenModalShows([](QWidget* shown) {
        // ShowAddMenu does not return until the menu closes, so this handler has to be registered
        // beforehand and make the choice from inside.
        auto* popup = qobject_cast<QMenu*>(shown);
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions()) {
            if (a->data().toInt() == int(CRCPnlSet::CmdAddKindBase) + int(RCPnlKind::Rotate))
                popup->setActiveAction(a);
        }
        QTest::keyClick(popup, Qt::Key_Return);
    });
    set.ShowAddMenu(1);
    // The menu was opened for index 1, the Layer List, so Rotation moves from the top to beneath
    // it.
    EXPECT_EQ(Kinds(set), (std::vector<int>{4, 6}));
}
