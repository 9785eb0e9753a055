// Context menus of elements: the entry tree, grouping of long submenus, and the popup the root
// shows and answers with the chosen command.
#include "GuiTestUtil.h"

#include "guikit/GuiMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Builds menus as linked entries, where m_pFirstChild leads down a level and m_pNext along it, and
// checks how they are grouped, split into label and accelerator, deleted and shown. The grouping
// tests start from a numbered list under a head with id 0, so an entry's id tells its place and a
// group can be told from an entry. The last test runs a real popup, with a callback that plays the
// user while TrackPopupMenu waits.
std::unique_ptr<CRGuiMenuItem> Numbered(int count)
{
    auto head = std::make_unique<CRGuiMenuItem>(0, "menu", 0);
    for (int i = 1; i <= count; ++i)
        CRGuiMenuItem::AddToList(head->m_pFirstChild, i, QStringLiteral("Item %1").arg(i), 0);
    return head;
}

// Counts the children of each entry below the head. An entry that was not put into a group has
// none and would give 0, so a list left ungrouped cannot pass for a grouped one.
std::vector<int> GroupSizes(const CRGuiMenuItem& head)
{
    std::vector<int> sizes;
    for (const CRGuiMenuItem* g = head.m_pFirstChild.get(); g; g = g->m_pNext.get()) {
        int n = 0;
        for (const CRGuiMenuItem* e = g->m_pFirstChild.get(); e; e = e->m_pNext.get())
            ++n;
        sizes.push_back(n);
    }
    return sizes;
}

}  // namespace

TEST(GuiMenu, LongSubmenusAreCutIntoEvenGroups)
{
    // The expected sizes use as few groups as the maximum of 20 allows and share the entries out,
    // rounding up: 41 entries need 3 groups of up to 14, which gives 14, 14 and 13, not 20, 20 and
    // 1.
    const struct {
        int entries;
        std::vector<int> groups;
    } cases[] = {
        {21, {11, 10}}, {40, {20, 20}}, {41, {14, 14, 13}}, {61, {16, 16, 16, 13}},
    };
    for (const auto& c : cases) {
        auto head = Numbered(c.entries);
        head->GroupChildren(20);
        EXPECT_EQ(GroupSizes(*head), c.groups) << c.entries;
        EXPECT_EQ(head->m_pFirstChild->m_nId, 0);
    }
}

TEST(GuiMenu, GroupsAreNamedAfterTheirFirstAndLastEntries)
{
    auto head = Numbered(21);
    head->GroupChildren(20);
    EXPECT_EQ(head->m_pFirstChild->m_strText, "Item 1 - Item 11");
    EXPECT_EQ(head->m_pFirstChild->m_pNext->m_strText, "Item 12 - Item 21");
    // A run of one entry is named after it twice.
    auto odd = Numbered(3);
    odd->GroupChildren(2);
    EXPECT_EQ(GroupSizes(*odd), (std::vector<int>{2, 1}));
    EXPECT_EQ(odd->m_pFirstChild->m_pNext->m_strText, "Item 3 - Item 3");
}

TEST(GuiMenu, ASubmenuOfExactlyTheMaximumStaysAsItIs)
{
    auto head = Numbered(20);
    const CRGuiMenuItem* first = head->m_pFirstChild.get();
    head->GroupChildren(20);
    // The same object in first place, still with id 1, shows that no group was put above the
    // entries.
    EXPECT_EQ(head->m_pFirstChild.get(), first);
    EXPECT_EQ(head->m_pFirstChild->m_nId, 1);
}

TEST(GuiMenu, TheTextSplitsAtTheFirstTabIntoLabelAndAccelerator)
{
    CRGuiMenuItem plain(1, "Copy", 0);
    EXPECT_EQ(plain.GetLabel(), "Copy");
    EXPECT_EQ(plain.GetAccelText(), "");
    CRGuiMenuItem accel(2, "Copy\tCtrl+C", 0);
    EXPECT_EQ(accel.GetLabel(), "Copy");
    EXPECT_EQ(accel.GetAccelText(), "Ctrl+C");
    CRGuiMenuItem two(3, "A\tB\tC", 0);
    EXPECT_EQ(two.GetLabel(), "A");
    EXPECT_EQ(two.GetAccelText(), "B\tC");
}

TEST(GuiMenu, AVeryLongMenuIsDeletedWithoutTroubleAndAppendsAtItsEnd)
{
    auto head = std::make_unique<CRGuiMenuItem>(1, "first", 0);
    CRGuiMenuItem* tail = head.get();
    // Each entry owns the next, so plain nested destruction would go 200000 calls deep and could
    // exhaust the stack. Keeping the tail makes building the chain linear.
    for (int i = 2; i <= 200000; ++i) {
        tail->m_pNext = std::make_unique<CRGuiMenuItem>(i, "x", 0);
        tail = tail->m_pNext.get();
    }
    head->AddSeparator();
    EXPECT_EQ(tail->m_pNext->m_nFlags, CRGuiMenuItem::FlagSeparator);
    head.reset();
}

TEST(GuiMenu, TheRootShowsTheMenuAndAnswersTheChosenCommand)
{
    NotifyWindow window;
    auto* root = new CRGuiRoot(&window);
    root->setGeometry(0, 0, 300, 200);
    ShowActive(&window);
    // This item is both the first entry and the start of the list; AddItem appends its siblings.
    CRGuiMenuItem menu(101, "Open\tCtrl+O", 0);
    menu.AddItem(102, "Checked and greyed", CRGuiMenuItem::FlagChecked | CRGuiMenuItem::FlagDisabled);
    menu.AddSeparator();
    CRGuiMenuItem* more = menu.AddItem(0, "More", 0);
    CRGuiMenuItem::AddToList(more->m_pFirstChild, 201, "Deeper", 0);
    menu.AddItem(103, "Close", 0);

    QStringList seen;
    bool greyedChecked = false;
    // Set up before TrackPopupMenu, which does not return until the popup is closed; the captured
    // locals outlive that call.
    WhenModalShows([&](QWidget* shown) {
        auto* popup = qobject_cast<QMenu*>(shown);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(root->IsMenuShown());
        for (QAction* a : popup->actions()) {
            // Only the top level is listed here, so "Deeper" is missing from the expected texts.
            seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->data().toInt() == 102)
                greyedChecked = a->isChecked() && !a->isEnabled();
        }
        for (QAction* a : popup->actions()) {
            if (a->data().toInt() == 103)
                popup->setActiveAction(a);
        }
        QTest::keyClick(popup, Qt::Key_Return);
    });
    EXPECT_EQ(root->TrackPopupMenu(&menu, 10, 10), 103);
    EXPECT_FALSE(root->IsMenuShown());
    EXPECT_EQ(seen, (QStringList{"Open\tCtrl+O", "Checked and greyed", "-", "More", "Close"}));
    EXPECT_TRUE(greyedChecked);

    // Dismissed: no command.
    WhenModalShows([](QWidget* shown) { shown->close(); });
    EXPECT_EQ(root->TrackPopupMenu(&menu, 10, 10), 0);
}
