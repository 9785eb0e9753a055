// The ribbon's content: pages and groups in order, the Takeoff buttons and the other buttons that
// follow the settings, the shared buttons' tips, the File menu, quick-access and right-hand
// buttons.
#include "platform/ui/RibbonNode.h"
#include "shell/SbvRibbonLayout.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Builds the ribbon's node tree with MakeRibbonTree for various options and compares its content
// with literal captions and command ids; no window is needed. The small helpers walk the tree:
// some look at direct children only, Find goes through all levels, and Ids and Texts flatten one
// level into a list whose order counts. They return plain pointers into nodes owned by their
// parents, so a test must keep the root alive while it uses them.
const RRibbonNode* Child(const RRibbonNode& node, UINT id)
{
    for (const auto& child : node.Children()) {
        if (child->GetCmdID() == id)
            return child.get();
    }
    return nullptr;
}

// Returns the first direct child of that kind, or null. It serves for the quick-access bar, the
// File menu and the right-hand buttons, which hang under the root beside the pages.
const RRibbonNode* OfKind(const RRibbonNode& root, RRibbonNode::Kind kind)
{
    for (const auto& child : root.Children()) {
        if (child->GetKind() == kind)
            return child.get();
    }
    return nullptr;
}

// The commands of a node's children in order, 0 for separators.
std::vector<UINT> Ids(const RRibbonNode& node)
{
    std::vector<UINT> ids;
    for (const auto& child : node.Children())
        ids.push_back(child->GetCmdID());
    return ids;
}

// A separator has an empty caption and still takes its place, so it shows up as two adjoining
// delimiters once the list is joined.
QStringList Texts(const RRibbonNode& node)
{
    QStringList texts;
    for (const auto& child : node.Children())
        texts << child->GetText();
    return texts;
}

// Finds a node of the command anywhere under the node.
const RRibbonNode* Find(const RRibbonNode& node, UINT id)
{
    for (const auto& child : node.Children()) {
        if (child->GetCmdID() == id)
            return child.get();
        // Depth first: a child's whole subtree is searched before its next sibling, so a command
        // present in several places yields the first in that order. The starting node itself is
        // not tested.
        if (const RRibbonNode* found = Find(*child, id))
            return found;
    }
    return nullptr;
}

TEST(RibbonLayoutTest, PagesAndGroupsComeInTheirOrder)
{
    const auto root = MakeRibbonTree({});
    QStringList pages;
    for (const auto& child : root->Children()) {
        // The root also holds nodes that are not pages, such as the File menu, and these would
        // disturb the list.
        if (child->GetKind() == RRibbonNode::KindPage)
            pages << child->GetText();
    }
    EXPECT_EQ(pages.join(u','), QStringLiteral("Home,View,Drawing,Annotate,Settings,Planroom"));
    struct Case {
        UINT page;
        const char* groups;
    };
    const Case cases[] = {
        {RRibbonId::PageHome, "Project,Navigation,Takeoff,Measurement Edit,Scale"},
        {RRibbonId::PageView, "Show Window,Clipboard,Refresh"},
        {RRibbonId::PageDrawing, "Properties,Add Drawings,Rotate,Scale,Compare,Pattern Search"},
        {RRibbonId::PageAnnotate, "Select,Start New Annotation,Properties"},
        {RRibbonId::PageSettings,
         "Preferences,Measuring Standards,Batch Import Standards,Import/Export Standards,Quantity Worksheet"},
        {RRibbonId::PagePlanroom, "Planroom"},
    };
    for (const Case& c : cases) {
        // Pages are looked up by id here, since their order was settled above; what counts now is
        // the order of the groups within each.
        const RRibbonNode* page = Child(*root, c.page);
        ASSERT_NE(page, nullptr) << c.page;
        EXPECT_EQ(Texts(*page).join(u','), QString::fromUtf8(c.groups)) << c.page;
    }
    // The nested Child calls dereference each result, so the Home page has to exist; the loop
    // above has already asserted that.
    const RRibbonNode* nav = Child(*Child(*root, RRibbonId::PageHome), 7506);
    EXPECT_EQ(Texts(*nav).join(u','), QStringLiteral("Top,Drawing,Drawing and Page"));
    EXPECT_EQ(Ids(*Child(*nav, 7511)), (std::vector<UINT>{32772, 32773, 32771, 32774, 32775, 33029, 33030}));
    EXPECT_EQ(Ids(*Child(*nav, 7509)), (std::vector<UINT>{RRibbonId::DwgField, 33355}));
    EXPECT_EQ(Ids(*Child(*nav, 7508)), (std::vector<UINT>{RRibbonId::PageField, 33381}));
    const RRibbonNode* props = Child(*Child(*root, RRibbonId::PageAnnotate), 7604);
    EXPECT_EQ(Ids(*props),
              (std::vector<UINT>{32817, 32818, 32810, 32820, 32851, 0, 7614, 7616, 7618, 32821, 32852, 32823}));
    EXPECT_EQ(Child(*props, RRibbonId::TextColor)->GetKind(), RRibbonNode::KindColor);
    // Masks out the one style, so the layer box may carry others without failing the test.
    EXPECT_EQ(Child(*props, RRibbonId::Layer)->GetStyle() & RRibbonNode::StyleSorted, DWORD(RRibbonNode::StyleSorted));
}

TEST(RibbonLayoutTest, TakeoffAndOtherButtonsFollowTheSettings)
{
    struct Case {
        const char* what;
        RRibbonLayoutOpts opts;
        std::vector<UINT> takeoff;
    };
    // Without trace buttons the four commands 32874 to 32877 give way to the single 32803.
    RRibbonLayoutOpts noTrace;
    noTrace.traceBtns = false;
    RRibbonLayoutOpts others;
    others.twoPtLine = false;
    others.twoPtRect = false;
    others.onePtLine = true;
    const Case cases[] = {
        {"defaults", {}, {32811, 32830, 0, 32874, 32875, 32876, 32877, 0, 32827, 32828, 32807, 0, 32896}},
        {"no trace buttons", noTrace, {32811, 32830, 0, 32803, 0, 32827, 32828, 32807, 0, 32896}},
        {"one point line only", others, {32811, 32830, 0, 32874, 32875, 32876, 32877, 32891, 32807, 0, 32896}},
    };
    for (const Case& c : cases) {
        const auto root = MakeRibbonTree(c.opts);
        const RRibbonNode* takeoff = Child(*Child(*root, RRibbonId::PageHome), 7530);
        ASSERT_NE(takeoff, nullptr);
        EXPECT_EQ(Ids(*takeoff), c.takeoff) << c.what;
    }
    // The temporary tree lives until the end of this statement, which is long enough to read the
    // caption. A node pointer kept from it would dangle.
    EXPECT_EQ(Find(*MakeRibbonTree(noTrace), 32803)->GetText(), QStringLiteral("New\nMeasurement"));

    // Batch Import on the Drawing page, and the bridge group ending the View page, only when
    // asked for.
    RRibbonLayoutOpts all;
    all.batchImport = true;
    all.bridge = true;
    // One tree with the defaults and one with both extras, so that each addition is seen against
    // its absence.
    const auto plain = MakeRibbonTree({});
    const auto full = MakeRibbonTree(all);
    const RRibbonNode* addPlain = Child(*Child(*plain, RRibbonId::PageDrawing), 7582);
    const RRibbonNode* addFull = Child(*Child(*full, RRibbonId::PageDrawing), 7582);
    EXPECT_EQ(Ids(*addPlain), (std::vector<UINT>{33364, 33373, 33399}));
    // Batch import adds 33276 as the last entry and leaves the three before it in place.
    EXPECT_EQ(Ids(*addFull), (std::vector<UINT>{33364, 33373, 33399, 33276}));
    EXPECT_EQ(Texts(*Child(*full, RRibbonId::PageView)).join(u','),
              QStringLiteral("Show Window,Clipboard,Refresh,Veltrano Bridge"));
    EXPECT_EQ(Ids(*Child(*Child(*full, RRibbonId::PageView), 7568)), (std::vector<UINT>{33397, 33398}));
}

TEST(RibbonLayoutTest, WidthsFollowTheScreenResolution)
{
    // For 120 the drawing and layer widths are 2 times the argument (240), the page width 1.25
    // times (150), the scale width 1.5 times (180) and the thickness 0.4 times (48).
    const RRibbonLayoutOpts opts = RRibbonLayoutOpts::FromSettings(120);
    EXPECT_EQ(opts.dwgWidth, 240);
    EXPECT_EQ(opts.pageWidth, 150);
    EXPECT_EQ(opts.scaleWidth, 180);
    EXPECT_EQ(opts.thicknessWidth, 48);
    EXPECT_EQ(opts.layerWidth, 240);
    const auto root = MakeRibbonTree(opts);
    // The second half checks that the computed widths reach the controls. The scale and scope
    // displays share scaleWidth, so both must come out at 180.
    EXPECT_EQ(Find(*root, RRibbonId::DwgField)->GetCtrlWidth(), 240);
    EXPECT_EQ(Find(*root, RRibbonId::PageField)->GetCtrlWidth(), 150);
    EXPECT_EQ(Find(*root, RRibbonId::ScaleDisplay)->GetCtrlWidth(), 180);
    EXPECT_EQ(Find(*root, RRibbonId::ScopeDisplay)->GetCtrlWidth(), 180);
    EXPECT_EQ(Find(*root, RRibbonId::Thickness)->GetCtrlWidth(), 48);
    EXPECT_EQ(Find(*root, RRibbonId::Layer)->GetCtrlWidth(), 240);
}

TEST(RibbonLayoutTest, SharedButtonsCarryTheirTipsWhereverTheyAre)
{
    const auto root = MakeRibbonTree({});
    struct Case {
        UINT id;
        const char* caption;
        const char* title;
        const char* footer;
    };
    // An empty footer is an expectation as well: a button listed without a shortcut hint must not
    // have one.
    const Case cases[] = {
        {32801, "Undo", "Undo Last Change (Backspace or Ctrl+Z)",
         "Pressing the 'Backspace' key  or Ctrl+Z will also invoke this command"},
        {32802, "Cancel", "Cancel Changes to Measurement (Esc)",
         "Pressing the 'Esc' key will also invoke this command"},
        {32810, "Edit\nDescription", "Edit Measurement or Annotation Description (D)",
         "Pressing the \"D\" key will also invoke this command"},
        {32830, "Multi-\nSelect", "Select Multiple Measurements", ""},
        {33080, "Measurement\nList", "Measurement List Window", ""},
    };
    const RRibbonNode* quick = OfKind(*root, RRibbonNode::KindQuickAccess);
    ASSERT_NE(quick, nullptr);
    for (const Case& c : cases) {
        // Each command is checked twice, as the first node found in the whole tree and as a direct
        // child of the quick-access bar, so that both carry the same caption and tip.
        for (const RRibbonNode* node : {Find(*root, c.id), Child(*quick, c.id)}) {
            // The measurement list is not on the quick-access bar, so a null node is accepted for
            // it; for the other commands null fails the assertion below.
            if (!node && c.id == 33080)
                continue;
            ASSERT_NE(node, nullptr) << c.id;
            EXPECT_EQ(node->GetText(), QString::fromUtf8(c.caption)) << c.id;
            EXPECT_EQ(node->GetTip().title, QString::fromUtf8(c.title)) << c.id;
            EXPECT_EQ(node->GetTip().footerText, QString::fromUtf8(c.footer)) << c.id;
            // The tip's body is only required to be there; its wording is left open, unlike the
            // title and footer.
            EXPECT_FALSE(node->GetTip().text.isEmpty()) << c.id;
        }
    }
    // The whole bar in order: four of the commands from the table, plus 32811 and 57607, which the
    // table does not cover.
    EXPECT_EQ(Ids(*quick), (std::vector<UINT>{32801, 32802, 32811, 32830, 32810, 57607}));
    EXPECT_EQ(Child(*quick, 57607)->GetTip().title, QStringLiteral("Print Current Drawing"));
    const RRibbonNode* right = OfKind(*root, RRibbonNode::KindRightButtons);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(Ids(*right), (std::vector<UINT>{57669, 57664}));
    EXPECT_EQ(Child(*right, 57669)->GetTip().title, QStringLiteral("Context Help"));
}

TEST(RibbonLayoutTest, FileMenuHoldsItsEntriesAndSubMenusInOrder)
{
    const auto root = MakeRibbonTree({});
    const RRibbonNode* file = OfKind(*root, RRibbonNode::KindFileMenu);
    ASSERT_NE(file, nullptr);
    // The doubled bars mark the two separators. The doubled ampersand is part of the caption, as
    // menu texts need it to show a single one.
    EXPECT_EQ(Texts(*file).join(u'|'),
              QStringLiteral("Recent Projects||Save...|Project Backup && Restore|Print|Purge unused drawings...|"
                             "Administration|Help|Check for Software Updates...||Close the application"));
    // Zero stands for sub-menus as well as separators here, so only the captions above tell them
    // apart: index 0 is Recent Projects, index 1 a separator.
    EXPECT_EQ(Ids(*file), (std::vector<UINT>{0, 0, 57603, 0, 0, 33126, 0, 0, 33328, 0, 57665}));
    // From here on entries are taken by position, which relies on the order just checked: 0 recent
    // projects, 3 backup, 4 print, 6 administration, 7 help.
    const RRibbonNode* recent = file->Children()[0].get();
    EXPECT_EQ(recent->GetDescription(), QStringLiteral("Recently opened projects"));
    // The tree itself lists no projects, only one placeholder entry.
    EXPECT_EQ(Ids(*recent), std::vector<UINT>{RRibbonId::RecentPlaceholder});
    EXPECT_EQ(recent->Children()[0]->GetText(), QStringLiteral("Recently used projects will be displayed here"));
    EXPECT_EQ(Ids(*file->Children()[3]), (std::vector<UINT>{33035, 33128, 33034}));
    const RRibbonNode* print = file->Children()[4].get();
    // The zero between the two print commands is a sub-menu, Batch Printing, whose caption and
    // five commands are checked next.
    EXPECT_EQ(Ids(*print), (std::vector<UINT>{57607, 0, 57606}));
    EXPECT_EQ(print->Children()[1]->GetText(), QStringLiteral("Batch Printing"));
    EXPECT_EQ(Ids(*print->Children()[1]), (std::vector<UINT>{33294, 33295, 33296, 33297, 33298}));
    EXPECT_EQ(Ids(*file->Children()[6]), (std::vector<UINT>{33044, 0, 33312, 0, 33346}));
    EXPECT_EQ(Ids(*file->Children()[7]),
              (std::vector<UINT>{57667, 33471, 33345, 33239, 33038, 33320, 33209, 33238, 33242, 33247, 0, 57664}));
    // The search starts at the File menu and finds 33044 one level down, as the first entry under
    // Administration.
    EXPECT_EQ(Find(*file, 33044)->GetDescription(),
              QStringLiteral("When sharing a database, this keeps your preferences separate"));
}

}  // namespace
