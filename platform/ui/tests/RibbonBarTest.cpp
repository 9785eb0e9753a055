// The ribbon bar: pages, File menu, quick-access and right-hand buttons from the node tree;
// controls sending their commands and taking their commands' state; groups folding on a narrow
// bar; fields, lists and colour buttons asking their site; node streams.
#include "platform/ui/RibbonAppMenu.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonGroup.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDataStream>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// The parent owns the new node and the returned pointer is only borrowed, so calls can nest: the
// result of one Add is the parent of the next. The id goes in twice, as command ID and as basic
// command ID, so the two are equal throughout these trees.
RRibbonNode* Add(RRibbonNode& parent, RRibbonNode::Kind kind, UINT id, const char* text = "", DWORD style = 0)
{
    RRibbonNode* node = parent.AddChild(std::make_unique<RRibbonNode>(kind, id, id, QString::fromUtf8(text)));
    node->ModifyStyle(style, 0);
    return node;
}

// Home with a project group and a hidden button, a hidden page, View with a zoom group; a File
// menu, two quick-access buttons and a right-hand one.
std::unique_ptr<RRibbonNode> Tree()
{
    auto root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    // Order matters from here on. Visible pages get their tab index in the order they are added,
    // and the File menu lists its entries the same way.
    RRibbonNode* home = Add(*root, RRibbonNode::KindPage, 7500, "Home");
    RRibbonNode* group = Add(*home, RRibbonNode::KindGroup, 7514, "Project");
    // Command 33391 is used again in the quick-access node below, which lets the tests tell a
    // page's button from the other controls that send the same command.
    Add(*group, RRibbonNode::KindButton, 33391, "New", RRibbonNode::StyleLarge);
    Add(*group, RRibbonNode::KindButton, 33394, "Gone", RRibbonNode::StyleHidden);
    // This button has a command of its own as well as menu items, so it can act as a split button
    // or as a plain menu button, depending on the states of the commands.
    RRibbonNode* open = Add(*group, RRibbonNode::KindButton, 33386, "Open", RRibbonNode::StyleLarge);
    Add(*open, RRibbonNode::KindMenuItem, 33387, "Open Project via List");
    Add(*open, RRibbonNode::KindMenuItem, 33392, "Open Project via Tree");
    // The hidden page stands between the two visible ones. If it were counted, View would be at
    // index 2 and not 1.
    Add(*root, RRibbonNode::KindPage, 7520, "Secret", RRibbonNode::StyleHidden);
    RRibbonNode* view = Add(*root, RRibbonNode::KindPage, 7560, "View");
    Add(*Add(*view, RRibbonNode::KindGroup, 7562, "Zoom"), RRibbonNode::KindButton, 32772, "Zoom In");
    RRibbonNode* file = Add(*root, RRibbonNode::KindFileMenu, 0, "File");
    // The first entry of the File menu that has items of its own; the menu is expected to show its
    // list as soon as it opens. Its ID is 0 because it only leads to other entries.
    RRibbonNode* recent = Add(*file, RRibbonNode::KindMenuItem, 0, "Recent Projects");
    Add(*recent, RRibbonNode::KindMenuItem, 33450, "Nothing yet");
    Add(*file, RRibbonNode::KindSeparator, 0);
    // An entry without items, so a click on it sends its command where a click on Print shows a
    // list.
    Add(*file, RRibbonNode::KindMenuItem, 57603, "Save...")->SetDescription(QStringLiteral("Save the drawing"));
    RRibbonNode* print = Add(*file, RRibbonNode::KindMenuItem, 0, "Print");
    Add(*print, RRibbonNode::KindMenuItem, 57607, "Print current drawing...");
    RRibbonNode* quick = Add(*root, RRibbonNode::KindQuickAccess, 0, "");
    Add(*quick, RRibbonNode::KindButton, 32801, "Undo");
    Add(*quick, RRibbonNode::KindButton, 33391, "New");
    Add(*Add(*root, RRibbonNode::KindRightButtons, 0, ""), RRibbonNode::KindButton, 57664, "About");
    return root;
}

// The bar hands out plain QWidget pointers. The cast is checked at run time, so a control of the
// wrong class gives null and fails the ASSERT_NE that follows in most tests.
template <class T> T* As(QWidget* widget) { return dynamic_cast<T*>(widget); }

TEST(RibbonBarTest, PagesFileMenuAndSmallButtonsComeFromTheTree)
{
    RRibbonBar bar;
    const auto root = Tree();
    bar.SetRoot(root.get());
    bar.show();
    // The tree holds three page nodes, and the hidden one must not get a tab.
    ASSERT_EQ(bar.GetPageCount(), 2);
    EXPECT_EQ(bar.GetTabBar()->tabText(0), QStringLiteral("Home"));
    EXPECT_EQ(bar.GetTabBar()->tabText(1), QStringLiteral("View"));
    EXPECT_EQ(bar.GetCurrentPage(), 0);
    ASSERT_NE(bar.GetAppMenu(), nullptr);
    EXPECT_TRUE(bar.GetFileButton()->isVisible());

    // A hidden button made nothing; a page's button is found, the quick-access one is not.
    EXPECT_EQ(bar.FindButton(33394), nullptr);
    auto* made = As<RRibbonButton>(bar.FindButton(33391));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(), QStringLiteral("New"));
    EXPECT_EQ(made->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // One is the large button on the Home page and the other the quick-access button. FindControls
    // gathers both, while FindButton looks at the pages alone.
    EXPECT_EQ(bar.FindControls(33391).size(), 2u);
    EXPECT_EQ(bar.FindButton(32801), nullptr);
    ASSERT_EQ(bar.FindControls(32801).size(), 1u);
    EXPECT_EQ(As<QToolButton>(bar.FindControls(32801).front())->toolButtonStyle(), Qt::ToolButtonIconOnly);
    ASSERT_EQ(bar.FindControls(57664).size(), 1u);

    // A button of the page not shown is there but not visible.
    ASSERT_NE(bar.FindButton(32772), nullptr);
    EXPECT_FALSE(bar.FindButton(32772)->isVisible());
    // The click goes to the tab itself, so this also covers the path from the tab bar to the page
    // switch, which SetCurrentPage would pass by.
    QTest::mouseClick(bar.GetTabBar(), Qt::LeftButton, {}, bar.GetTabBar()->tabRect(1).center());
    EXPECT_TRUE(bar.FindButton(32772)->isVisible());
    EXPECT_FALSE(made->isVisible());

    // A null root is a valid call: it takes away the pages, the File menu and the quick-access
    // controls made from the previous tree.
    bar.SetRoot(nullptr);
    EXPECT_EQ(bar.GetPageCount(), 0);
    EXPECT_EQ(bar.FindButton(33391), nullptr);
    EXPECT_TRUE(bar.FindControls(32801).empty());
    EXPECT_EQ(bar.GetAppMenu(), nullptr);
}

TEST(RibbonBarTest, ControlsSendTheirCommandsAndTakeTheirState)
{
    RRibbonBar bar;
    const auto root = Tree();
    // The first value of a state is enabled, the second is the check mark. 33392 and 32772 are
    // left out on purpose and get the default state, which the checks below expect to be disabled.
    std::map<UINT, RRibbonCmdState> states = {
        {33391, {true, 1}}, {33386, {false, 0}}, {33387, {true, 0}}, {32801, {true, 0}}};
    // The map is captured by reference, so a later change to it is what the bar gets the next time
    // it asks. Testing count first keeps operator[] from adding an entry for each unknown ID.
    bar.SetStateFn([&states](UINT id) { return states.count(id) ? states[id] : RRibbonCmdState{}; });
    bar.SetRoot(root.get());
    bar.show();
    auto* made = As<RRibbonButton>(bar.FindButton(33391));
    EXPECT_TRUE(made->isEnabled());
    EXPECT_TRUE(made->isChecked());
    // Not on screen: the View page's button keeps its state until its page shows.
    QWidget* zoom = bar.FindButton(32772);
    // Its state would be disabled, but the bar has not asked for it yet. Switching to its page is
    // what brings the state up to date.
    EXPECT_TRUE(zoom->isEnabled());
    bar.SetCurrentPage(1);
    EXPECT_FALSE(zoom->isEnabled());
    bar.SetCurrentPage(0);

    QSignalSpy sent(&bar, &RRibbonBar::command);
    QTest::mouseClick(made, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toUInt(), 33391u);

    // Its own command disabled but an item of its menu enabled: the whole button opens the
    // menu, whose items have their own states.
    auto* open = As<RRibbonButton>(bar.FindButton(33386));
    // 33386 itself is disabled, but 33387 in its menu is enabled. Disabling the button would leave
    // that item out of reach.
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->popupMode(), QToolButton::InstantPopup);
    QMenu menu;
    // Filling a local menu from the button's node checks the items without opening a popup, which
    // would need an event loop and a real click.
    FillRibbonMenu(bar, menu, open->GetNode());
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    // This is 33392, which has no entry in the map and so takes the default state.
    EXPECT_FALSE(menu.actions()[1]->isEnabled());
    menu.actions()[0]->trigger();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1][0].toUInt(), 33387u);
    states[33386] = {true, 0};
    // With its own command enabled the button splits: the main part sends 33386 and the arrow
    // opens the menu. The popup mode therefore follows the state and is not fixed when the button
    // is made.
    bar.UpdateCmdStates();
    EXPECT_EQ(open->popupMode(), QToolButton::MenuButtonPopup);

    states[33391] = {false, 0};
    // RefreshCommand asks again for a single command, where UpdateCmdStates above is called
    // without an ID.
    bar.RefreshCommand(33391);
    EXPECT_FALSE(made->isEnabled());
    EXPECT_FALSE(made->isChecked());
}

TEST(RibbonBarTest, PostedCommandArrivesFromTheEventLoop)
{
    RRibbonBar bar;
    QSignalSpy sent(&bar, &RRibbonBar::command);
    bar.PostCommand(32852);
    // Nothing may be sent inside PostCommand itself; the signal comes only once the event loop
    // runs, which the wait below does for up to a second.
    EXPECT_EQ(sent.size(), 0);
    EXPECT_TRUE(sent.wait(1000));
    EXPECT_EQ(sent[0][0].toUInt(), 32852u);
}

TEST(RibbonBarTest, GroupsFoldFromTheRightAsThePageNarrowsAndOpenAsPopups)
{
    auto root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    RRibbonNode* page = Add(*root, RRibbonNode::KindPage, 1, "Page");
    // All three groups have the same caption and the same buttons, so the widths measured on the
    // first one hold for the others too.
    for (UINT g = 0; g < 3; ++g) {
        RRibbonNode* group = Add(*page, RRibbonNode::KindGroup, 10 + g, "Group");
        // The IDs are 100 to 103, 110 to 113 and 120 to 123, so 120 is the first button of the
        // rightmost group.
        for (UINT b = 0; b < 4; ++b)
            Add(*group, RRibbonNode::KindButton, 100 + g * 10 + b, "Long\nCaption", RRibbonNode::StyleLarge);
    }
    RRibbonBar bar;
    bar.SetStateFn([](UINT) { return RRibbonCmdState{true, 0}; });
    bar.SetRoot(root.get());
    bar.show();
    auto* wnd = static_cast<RRibbonPageWnd*>(bar.GetPageWidget(0));
    const std::vector<RRibbonGroupWnd*>& groups = wnd->Groups();
    ASSERT_EQ(groups.size(), 3u);
    const int whole = groups[0]->ExpandedWidth();
    const int folded = groups[0]->FoldedWidth();
    // The widths below are built on this difference; without it, folding a group would gain no
    // room and the cases would mean nothing.
    ASSERT_LT(folded, whole);
    const int spacing = wnd->layout()->spacing();
    const QMargins margins = wnd->layout()->contentsMargins();
    const int edges = margins.left() + margins.right();
    // The page is as wide as the bar less its frame.
    const int frame = bar.width() - wnd->width();
    // Resizes the bar so that the page gets exactly this width, then lets the layout run before
    // anything is checked. The ASSERT leaves only the lambda on failure, not the test.
    const auto fitTo = [&](int pageWidth) {
        bar.resize(pageWidth + frame, bar.height());
        QCoreApplication::processEvents();
        ASSERT_EQ(wnd->width(), pageWidth);
    };
    struct Case {
        int width;
        int foldedCount;
    };
    // With whole 100, folded 40, spacing 4 and edges 10, three whole groups need 10 + 300 + 8 =
    // 318. At 317 one folds. One whole and two folded need 10 + 100 + 80 + 8 = 198, and at 197 all
    // three fold. The last case, 368, checks that groups unfold again when the page widens.
    const Case cases[] = {{edges + 3 * whole + 2 * spacing, 0},
                          {edges + 3 * whole + 2 * spacing - 1, 1},
                          {edges + whole + 2 * folded + 2 * spacing, 2},
                          {edges + whole + 2 * folded + 2 * spacing - 1, 3},
                          {edges + 3 * whole + 2 * spacing + 50, 0}};
    for (const Case& c : cases) {
        fitTo(c.width);
        // With one group folded the limit is 3 - 1 = 2, so only index 2 must be folded; with none
        // it is 3 and no index reaches it. The cast keeps the comparison signed.
        for (size_t n = 0; n < groups.size(); ++n) {
            // From the right.
            EXPECT_EQ(groups[n]->IsFolded(), int(n) >= 3 - c.foldedCount) << c.width << " group " << n;
        }
    }

    // A folded group's controls show in a popup under its button; a command chosen there
    // closes it and the controls go back to the group.
    fitTo(edges + 3 * folded + 2 * spacing);
    RRibbonGroupWnd* last = groups.back();
    QWidget* button = bar.FindButton(120);
    EXPECT_FALSE(button->isVisible());
    QTest::mouseClick(last->GetFoldedButton(), Qt::LeftButton);
    ASSERT_TRUE(last->IsPopupShown());
    EXPECT_TRUE(button->isVisible());
    // The popup is a window of its own, so the button has really moved out of the bar while the
    // popup is open.
    EXPECT_NE(button->window(), bar.window());
    QSignalSpy sent(&bar, &RRibbonBar::command);
    QTest::mouseClick(static_cast<QToolButton*>(button), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toUInt(), 120u);
    EXPECT_FALSE(last->IsPopupShown());
    EXPECT_FALSE(button->isVisible());
    // Being hidden is not enough: the button must be a child of the group again, or it would be
    // missing when the group unfolds.
    EXPECT_TRUE(last->isAncestorOf(button));
    fitTo(edges + 3 * whole + 2 * spacing);
    EXPECT_TRUE(button->isVisible());
}

// A site that answers as the program's ribbon does, and notes what it was told.
class RSiteBar : public RRibbonBar {
public:
    // One string answers for every ID, so the field and the list both show it. Each test sets it
    // to suit the control it looks at.
    QString GetFieldText(UINT id) const override { return shown; }
    QString GetFieldEditText(UINT id) const override { return edited; }
    void OnFieldEntered(UINT id, const QString& text) override { entered << text; }
    void FillList(UINT id, QComboBox& list) override
    {
        for (const char* text : {"Walls", " <none>", "Doors"})
            list.addItem(QString::fromUtf8(text));
        // Doors is row 2 here and row 1 once sorted, so the list has to carry the choice over by
        // entry and not by row number.
        list.setCurrentIndex(list.findText(QStringLiteral("Doors")));
    }
    // Notes the text and not the index, which shows that the index fits the rows as the list holds
    // them at the time of the call.
    void OnListChosen(UINT id, const QComboBox& list, int index) override { chosen << list.itemText(index); }
    void OnListClosed(UINT id) override { ++closed; }
    COLORREF GetColor(UINT id) const override { return colour; }
    void OnColorChosen(UINT id, COLORREF c) override { picked.push_back(c); }
    void OnCustomColor(UINT id) override { ++custom; }

    QString shown;
    QString edited;
    QStringList entered;
    QStringList chosen;
    int closed = 0;
    COLORREF colour = RGB(255, 0, 0);
    std::vector<COLORREF> picked;
    int custom = 0;
};

// One page with one group holding a field, a sorted list and a colour button, matching what
// RSiteBar can answer for. The field's width of 120 is checked in the field test.
std::unique_ptr<RRibbonNode> ControlTree()
{
    auto root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    RRibbonNode* group = Add(*Add(*root, RRibbonNode::KindPage, 1, "Page"), RRibbonNode::KindGroup, 2, "Group");
    Add(*group, RRibbonNode::KindField, 7513, "Page")->SetCtrlWidth(120);
    Add(*group, RRibbonNode::KindList, 32823, "Layer", RRibbonNode::StyleSorted)->SetCtrlWidth(150);
    Add(*group, RRibbonNode::KindColor, 32817, "Colour", RRibbonNode::StyleLarge);
    return root;
}

TEST(RibbonBarTest, FieldsShowTheSiteTextAndEditWhatTheSiteGivesThem)
{
    RSiteBar bar;
    bar.shown = QStringLiteral("Page 2 of 5");
    bar.edited = QStringLiteral("2");
    bar.SetStateFn([](UINT) { return RRibbonCmdState{true, 0}; });
    const auto root = ControlTree();
    bar.SetRoot(root.get());
    bar.show();
    bar.activateWindow();
    // Typing and focus changes need an active window; without this wait the keys might not reach
    // the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    auto* field = As<RRibbonField>(bar.FindButton(7513));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->width(), 120);
    EXPECT_EQ(field->text(), QStringLiteral("Page 2 of 5"));

    // The click starts editing with the site's text, all selected; Enter hands the typing over.
    QTest::mouseClick(field, Qt::LeftButton);
    // The selection may come only after the click has been handled, so the test waits for it
    // before typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->selectedText() == QStringLiteral("2"); }));
    // The selected 2 is replaced by the typing, so the site receives 4. Had the text not been
    // selected, it would get a mix such as 24.
    QTest::keyClicks(field, QStringLiteral("4"));
    // Set before Enter, as a site would after changing the page: when the field gives up the focus
    // it reads the site's text again and must find the new one.
    bar.shown = QStringLiteral("Page 4 of 5");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(bar.entered, QStringList{QStringLiteral("4")});
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Page 4 of 5"));

    // Escape gives the typing up.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("9"));
    QTest::keyClick(field, Qt::Key_Escape);
    // Still the single entry from the Enter above; Escape must not report the 9.
    EXPECT_EQ(bar.entered.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("Page 4 of 5"));
}

TEST(RibbonBarTest, ListsFillAsTheyOpenAndReportTheChosenRow)
{
    RSiteBar bar;
    bar.shown = QStringLiteral("Doors");
    bar.SetStateFn([](UINT) { return RRibbonCmdState{true, 0}; });
    const auto root = ControlTree();
    bar.SetRoot(root.get());
    bar.show();
    auto* list = As<RRibbonList>(bar.FindButton(32823));
    ASSERT_NE(list, nullptr);
    // Before it is first opened, the list shows the text from GetFieldText; FillList is not needed
    // for that.
    EXPECT_EQ(list->currentText(), QStringLiteral("Doors"));
    list->showPopup();
    // Sorted, with the site's current entry still chosen.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral(" <none>"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Doors"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("Walls"));
    EXPECT_EQ(list->currentText(), QStringLiteral("Doors"));
    QAbstractItemView* rows = list->view();
    // visualRect gives the row's place in viewport coordinates, so the click must go to the
    // viewport and not to the view.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
    // Row 2 is Walls after sorting but Doors in the order FillList added them, so this also proves
    // that the index refers to the sorted rows.
    EXPECT_EQ(bar.chosen, QStringList{QStringLiteral("Walls")});
    EXPECT_EQ(bar.closed, 1);
    // Closed, it shows the site's text again.
    bar.shown = QStringLiteral("Walls");
    // The three filled rows give way to a single one with the site's text. This may take a turn of
    // the event loop after the popup closes, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 1 && list->currentText() == QStringLiteral("Walls"); }));
}

TEST(RibbonBarTest, ColourButtonShowsTheSiteColourAndReportsTheChoice)
{
    RSiteBar bar;
    bar.SetStateFn([](UINT) { return RRibbonCmdState{true, 0}; });
    const auto root = ControlTree();
    bar.SetRoot(root.get());
    bar.show();
    auto* button = As<RRibbonColorButton>(bar.FindButton(32817));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetShownColor(), RGB(255, 0, 0));
    const QImage picture = button->icon().pixmap(32, 32).toImage();
    // In a picture of 32 by 32 this point lies in the middle, three rows from the bottom, inside
    // the colour bar.
    EXPECT_EQ(picture.pixelColor(16, 29), QColor(255, 0, 0));
    bar.colour = RGB(0, 0, 255);
    // The same call that refreshes a command's state also makes the button ask the site for its
    // colour and redraw its picture.
    bar.RefreshCommand(32817);
    EXPECT_EQ(button->GetShownColor(), RGB(0, 0, 255));

    QSignalSpy sent(&bar, &RRibbonBar::command);
    // A point near the top left corner hits the button's own part, which sends the command, and
    // not the part that opens the palette.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(sent.size(), 1);

    // The palette in its menu, and the custom colour after it.
    bool done = false;
    // showMenu does not return until the menu is closed, so the click on the menu has to be
    // scheduled beforehand and runs inside the menu's own event loop.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Swatches are found by object name, made of the red, green and blue values in
        // hexadecimal: 008000 is RGB(0, 128, 0), the colour expected below.
        auto* swatch = menu->findChild<QToolButton*>(QStringLiteral("Swatch008000"));
        ASSERT_NE(swatch, nullptr);
        QTest::mouseClick(swatch, Qt::LeftButton);
        done = true;
    });
    button->showMenu();
    // A failed ASSERT in the timer's lambda leaves only the lambda. The flag is what stops the
    // test here if the swatch was never clicked.
    ASSERT_TRUE(done);
    ASSERT_EQ(bar.picked.size(), 1u);
    EXPECT_EQ(bar.picked[0], RGB(0, 128, 0));
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The custom colour is a plain menu action and not a widget, so it is clicked through its
        // rectangle in the menu. The count checked afterwards also shows that this lambda ran to
        // the click.
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QStringLiteral("MoreColors"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    });
    button->showMenu();
    EXPECT_EQ(bar.custom, 1);
}

// A site whose recent list stands for two entries.
class RRecentBar : public RRibbonBar {
public:
    // Only the placeholder 33450 is replaced by two entries; any other item takes the base class's
    // answer, or the rest of the menu would be lost.
    std::vector<RRibbonMenuEntry> ExpandMenuItem(const RRibbonNode& item) override
    {
        if (item.GetCmdID() != 33450)
            return RRibbonBar::ExpandMenuItem(item);
        return {{33450, QStringLiteral("Mall"), {}}, {33451, QStringLiteral("Harbour"), {}}};
    }
};

TEST(RibbonBarTest, FileMenuShowsItsFirstListAndRunsTheChosenEntry)
{
    RRecentBar bar;
    bar.SetStateFn([](UINT id) { return RRibbonCmdState{id != 57607, 0}; });
    const auto root = Tree();
    bar.SetRoot(root.get());
    bar.show();
    QTest::mouseClick(bar.GetFileButton(), Qt::LeftButton);
    RRibbonAppMenu& menu = *bar.GetAppMenu();
    ASSERT_TRUE(menu.isVisible());
    ASSERT_NE(menu.GetShownEntry(), nullptr);
    EXPECT_EQ(menu.GetShownEntry()->GetText(), QStringLiteral("Recent Projects"));
    ASSERT_NE(menu.FindEntry(QStringLiteral("Harbour")), nullptr);
    // The ID comes from the expanded entry. The tree has no node with 33451, so a menu that used
    // the node's own ID would give 33450 here.
    EXPECT_EQ(menu.FindEntry(QStringLiteral("Harbour"))->GetCmdID(), 33451u);

    // Another entry with items shows them instead; a disabled item stays disabled.
    QTest::mouseClick(menu.FindEntry(QStringLiteral("Print")), Qt::LeftButton);
    EXPECT_EQ(menu.GetShownEntry()->GetText(), QStringLiteral("Print"));
    // Showing another list removes the entries of the previous one, so pointers from FindEntry
    // should not be kept across such a click.
    EXPECT_EQ(menu.FindEntry(QStringLiteral("Harbour")), nullptr);
    ASSERT_NE(menu.FindEntry(QStringLiteral("Print current drawing...")), nullptr);
    EXPECT_FALSE(menu.FindEntry(QStringLiteral("Print current drawing..."))->isEnabled());

    QSignalSpy sent(&bar, &RRibbonBar::command);
    QTest::mouseClick(menu.FindEntry(QStringLiteral("Save...")), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toUInt(), 57603u);
    EXPECT_FALSE(menu.isVisible());
}

TEST(RibbonNodeTest, NodeValuesSurviveTheStreamAndAShortStreamChangesNothing)
{
    // The command ID and the basic command ID differ by one here, and so do the texts, so that
    // values stored or loaded in the wrong order would show.
    RRibbonNode node(RRibbonNode::KindList, 7548, 7549, "Print", "Print menu", "Print the drawing", 120, 40, 300);
    node.ModifyStyle(RRibbonNode::StyleLarge, 0);
    node.SetTip({QStringLiteral("Print the drawing"), QStringLiteral("Prints it."), QStringLiteral("Shortcut Key"),
                 QStringLiteral("Ctrl+P")});
    node.SetDescription(QStringLiteral("Print drawings"));
    node.SetCtrlWidth(77);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The second argument picks the direction: true writes the node, false reads it. The block
        // ends the writing stream before the bytes are read.
        ASSERT_TRUE(node.Serialize(out, true));
    }
    RRibbonNode back;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(back.Serialize(in, false));
    }
    EXPECT_EQ(back.GetKind(), RRibbonNode::KindList);
    EXPECT_EQ(back.GetCmdID(), 7548u);
    EXPECT_EQ(back.GetBasicCmdID(), 7549u);
    EXPECT_EQ(back.GetText(), QStringLiteral("Print"));
    EXPECT_EQ(back.GetMenuText(), QStringLiteral("Print menu"));
    EXPECT_EQ(back.GetTipText(), QStringLiteral("Print the drawing"));
    EXPECT_EQ(back.GetTip(), node.GetTip());
    EXPECT_EQ(back.GetDescription(), QStringLiteral("Print drawings"));
    EXPECT_EQ(back.GetCtrlWidth(), 77);
    EXPECT_EQ(back.GetStyle(), DWORD(RRibbonNode::StyleLarge));

    RRibbonNode untouched(RRibbonNode::KindButton, 1, 1, "Keep");
    // Only the last three bytes are cut off, so the earlier values can still be read. Serialize
    // must therefore hold back what it has read until the whole node has arrived, or the ID and
    // text would already be overwritten.
    QDataStream shortIn(bytes.left(bytes.size() - 3));
    EXPECT_FALSE(untouched.Serialize(shortIn, false));
    EXPECT_EQ(untouched.GetCmdID(), 1u);
    EXPECT_EQ(untouched.GetText(), QStringLiteral("Keep"));
}

TEST(RibbonNodeTest, ScreenTipShowsTitleTextAndFooterUnderARule)
{
    const RScreenTip tip{QStringLiteral("Select (S)"), QStringLiteral("Finishes <it>."), QStringLiteral("Shortcut Key"),
                         QStringLiteral("Pressing the \"S\" key will also invoke this command")};
    const QString rich = tip.ToRichText();
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>Select (S)</b>"))) << qPrintable(rich);
    // The texts are plain text and are escaped on the way into the markup; otherwise <it> would be
    // taken for a tag and vanish from the tip.
    EXPECT_TRUE(rich.contains(QStringLiteral("Finishes &lt;it&gt;."))) << qPrintable(rich);
    EXPECT_LT(rich.indexOf(QStringLiteral("Finishes")), rich.indexOf(QStringLiteral("<hr>")));
    EXPECT_LT(rich.indexOf(QStringLiteral("<hr>")), rich.indexOf(QStringLiteral("<b>Shortcut Key</b>")));
    EXPECT_TRUE(rich.contains(QStringLiteral("&quot;S&quot;"))) << qPrintable(rich);
    // A tip with a title alone has no footer, so there is nothing for the rule to set apart.
    EXPECT_FALSE(RScreenTip{QStringLiteral("Zoom")}.ToRichText().contains(QStringLiteral("<hr>")));
    // An empty tip must give an empty string and not bare tags, since Qt shows no tool tip for an
    // empty text.
    EXPECT_TRUE(RScreenTip{}.ToRichText().isEmpty());
}

}  // namespace
