// The ribbon variant in the running program, driven by the mouse and keys: every page with every
// button, menu item and File menu entry either runs (changing something the user sees or opening
// a window) or is disabled and listed among the commands still to come; a measurement made from
// the Takeoff buttons; zooming from the Navigation group; a page typed into the page field;
// groups folding in a narrow window.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDox.h"
#include "platform/ui/RibbonAppMenu.h"
#include "platform/ui/RibbonGroup.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/MainFrame.h"
#include "shell/SbvRibbonBar.h"
#include "shell/SbvRibbonLayout.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/UnbuiltCommands.h"
#include "shell/UserId.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ProgramWalk.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

class ProgramRibbonTest : public ProgramWalkTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetUpWalk(true);
        // The user ID prompt counts as shown.
        SetUserIdDlgRunner([this](CDlgUserID&) {
            ++m_promptsShown;
            return 0;
        });
    }

    static CSbvCmdMgrRibbon* Mgr() { return dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get()); }
    static CSbvRibbonBar* Ribbon() { return Mgr() ? Mgr()->GetRibbon() : nullptr; }
    static double Ratio() { return GetSorbelDoc()->GetView().GetViewText(false).section(u';', 0, 0).toDouble(); }
    void Start(int width = 1600, int height = 950)
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(Ribbon(), nullptr);
        Frame()->showNormal();
        Frame()->resize(width, height);
        ASSERT_TRUE(WaitFor([&] { return OpenDwg() && OpenDwg()->GetID() == m_first; }));
        Settle(200);
    }
    // The window settles and the controls take their commands' state, as they do at idle.
    void Settle(int ms = 50)
    {
        WaitFor([] { return false; }, ms);
        Frame()->OnIdleUpdate();
    }
    void ClickTab(int page)
    {
        QTabBar* tabs = Ribbon()->GetTabBar();
        if (Ribbon()->GetCurrentPage() != page)
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(Ribbon()->GetCurrentPage(), page);
        Settle();
    }
    template <class T> static T* Control(UINT id) { return dynamic_cast<T*>(Ribbon()->FindButton(id)); }
    // The main part of a button; a button with a menu beside opens it at its right edge.
    static QPoint MainPart(const QWidget& button) { return {button.width() / 3, button.height() / 3}; }
    static QString Where(const RRibbonNode& node) { return QString(node.GetText()).replace(u'\n', u' '); }
    // The commands of the ribbon's nodes of those kinds, once each.
    static void CollectIds(const RRibbonNode& node, std::set<UINT>& ids, const std::set<int>& kinds)
    {
        if (node.GetCmdID() && kinds.count(node.GetKind()))
            ids.insert(node.GetCmdID());
        for (const auto& child : node.Children())
            CollectIds(*child, ids, kinds);
    }
    RSeen Seen() const
    {
        std::set<UINT> ids;
        CollectIds(*Mgr()->GetRoot(), ids,
                   {RRibbonNode::KindButton, RRibbonNode::KindColor, RRibbonNode::KindMenuItem});
        return SeeProgram(*Frame(), {ids.begin(), ids.end()},
                          int(m_closer->Opened().size() + m_boxes->Texts().size()) + m_promptsShown);
    }
    // A command of the ribbon: when it is listed as to come its control is disabled; otherwise
    // it has a state, and when enabled the click changes something the user sees.
    void Run(UINT id, const QString& where, QWidget* control, const std::function<void()>& click)
    {
        m_walked.insert(id);
        const RCmdUI ui = Frame()->UpdateCmdUI(id);
        if (FindUnbuiltCmd(id)) {
            EXPECT_FALSE(ui.IsEnabled()) << id << " " << qPrintable(where) << " is listed as to come";
            if (control) {
                EXPECT_FALSE(control->isEnabled()) << id << " " << qPrintable(where);
            }
            return;
        }
        EXPECT_TRUE(ui.IsHandled()) << id << " " << qPrintable(where) << " has no handler";
        if (!ui.IsEnabled())
            return;
        const RSeen before = Seen();
        click();
        WaitFor([] { return false; }, 150);
        const RSeen after = Seen();
        // A drop-down list closed by the walk does not open again at once.
        if (after.shown > before.shown)
            WaitFor([] { return false; }, 550);
        // Choosing what is already chosen changes nothing, nor does refreshing a project nobody
        // else changed.
        EXPECT_TRUE(after != before || ui.GetCheck() != 0 || id == RCmd::RefreshAll)
            << id << " " << qPrintable(where) << " did nothing to be seen on " << qPrintable(before.dwg) << " page "
            << before.page << " " << qPrintable(before.view);
        m_ran.insert(id);
        BackToStart();
        Settle();
    }
    // Clicks the item of the command in the menu that the click opens (a menu runs its own
    // event loop until it closes).
    void ClickInMenu(UINT id, const std::function<void()>& open)
    {
        m_closer->Stop();
        bool clicked = false;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
                if (action->data().toUInt() == id && action->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    clicked = true;
                    return;
                }
            }
            if (menu)
                menu->close();
        });
        open();
        WaitFor([&] { return clicked; }, 1000);
        m_closer->Start();
        EXPECT_TRUE(clicked) << id << " was not in the menu";
    }
    // The File menu opened by its button, with the items of a left entry shown.
    RRibbonAppMenu& OpenFileMenu(const QString& entry)
    {
        QTest::mouseClick(Ribbon()->GetFileButton(), Qt::LeftButton);
        RRibbonAppMenu& menu = *Ribbon()->GetAppMenu();
        EXPECT_TRUE(menu.isVisible());
        if (RRibbonMenuEntryBtn* left = entry.isEmpty() ? nullptr : menu.FindEntry(entry))
            QTest::mouseClick(left, Qt::LeftButton);
        return menu;
    }
    // An entry of the File menu: the menu opens, the entry is clicked.
    void RunFileEntry(const QString& entry, UINT id, const QString& text)
    {
        m_closer->Stop();
        RRibbonAppMenu& menu = OpenFileMenu(entry);
        RRibbonMenuEntryBtn* button = menu.FindEntry(text);
        ASSERT_NE(button, nullptr) << qPrintable(text);
        EXPECT_EQ(button->GetCmdID(), id) << qPrintable(text);
        EXPECT_EQ(button->isEnabled(), Frame()->UpdateCmdUI(id).IsEnabled()) << qPrintable(text);
        menu.close();
        m_closer->Start();
        Run(id, QStringLiteral("File > ") + entry + QStringLiteral(" > ") + text, button, [&] {
            m_closer->Stop();
            OpenFileMenu(entry);
            QTest::mouseClick(menu.FindEntry(text), Qt::LeftButton);
            m_closer->Start();
        });
    }
    void WalkButtons(int page)
    {
        std::vector<RRibbonButton*> buttons;
        for (QToolButton* b : Ribbon()->GetPageWidget(page)->findChildren<QToolButton*>()) {
            if (auto* button = dynamic_cast<RRibbonButton*>(b); button && button->GetCmdID())
                buttons.push_back(button);
        }
        const QString title = Ribbon()->GetTabBar()->tabText(page) + QStringLiteral(" > ");
        for (RRibbonButton* button : buttons) {
            ClickTab(page);
            const QString where = title + Where(button->GetNode());
            if (!button->menu() || button->popupMode() != QToolButton::InstantPopup) {
                EXPECT_EQ(button->isEnabled(), Frame()->UpdateCmdUI(button->GetCmdID()).IsEnabled())
                    << qPrintable(where);
            }
            if (button->popupMode() != QToolButton::InstantPopup)
                Run(button->GetCmdID(), where, button,
                    [button] { QTest::mouseClick(button, Qt::LeftButton, {}, MainPart(*button)); });
            if (dynamic_cast<RRibbonColorButton*>(button))
                continue;
            for (const auto& item : button->GetNode().Children()) {
                ClickTab(page);
                Run(item->GetCmdID(), where + QStringLiteral(" > ") + Where(*item), nullptr, [this, button, &item] {
                    ClickInMenu(item->GetCmdID(), [button] {
                        QTest::mouseClick(button, Qt::LeftButton, {},
                                          QPoint(button->width() - 3, button->height() / 2));
                    });
                });
            }
        }
    }

    std::set<UINT> m_ran;
    std::set<UINT> m_walked;
    int m_promptsShown = 0;
};

}  // namespace

TEST_F(ProgramRibbonTest, EveryButtonMenuItemAndFileMenuEntryRunsOrIsListedAsToCome)
{
    Start();
    CSbvRibbonBar* ribbon = Ribbon();
    QStringList titles;
    for (int page = 0; page < ribbon->GetPageCount(); ++page)
        titles << ribbon->GetTabBar()->tabText(page);
    EXPECT_EQ(titles.join(u','), QStringLiteral("Home,View,Drawing,Annotate,Settings,Planroom"));

    for (int page = 0; page < ribbon->GetPageCount(); ++page) {
        ClickTab(page);
        // At this width every group shows whole.
        for (const RRibbonGroupWnd* group : static_cast<RRibbonPageWnd*>(ribbon->GetPageWidget(page))->Groups())
            EXPECT_FALSE(group->IsFolded()) << qPrintable(titles[page]) << " > " << qPrintable(group->GetCaption());
        EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("ribbon-") + titles[page]));
        WalkButtons(page);
        // Fields, lists and the slider of the page.
        for (QWidget* control : ribbon->GetPageWidget(page)->findChildren<QWidget*>()) {
            bool number = false;
            const UINT id = control->objectName().toUInt(&number);
            if (number && !dynamic_cast<RRibbonButton*>(control))
                m_walked.insert(id);
            if (number && !dynamic_cast<RRibbonButton*>(control) && FindUnbuiltCmd(id)) {
                EXPECT_FALSE(control->isEnabled()) << id << " is listed as to come";
            }
        }
    }
    ClickTab(0);

    // The quick-access and right-hand buttons.
    QList<QToolButton*> small = ribbon->GetQuickAccessRow()->findChildren<QToolButton*>();
    for (UINT id : {57669u, 57664u}) {
        for (QWidget* w : ribbon->FindControls(id))
            small.push_back(qobject_cast<QToolButton*>(w));
    }
    EXPECT_EQ(small.size(), 8);
    for (QToolButton* button : small) {
        auto* ribbonButton = dynamic_cast<RRibbonButton*>(button);
        ASSERT_NE(ribbonButton, nullptr);
        Run(ribbonButton->GetCmdID(), QStringLiteral("small button ") + Where(ribbonButton->GetNode()), button,
            [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    // The File menu opens with the recent projects; a pointed entry shows its items.
    m_closer->Stop();
    RRibbonAppMenu& menu = OpenFileMenu({});
    ASSERT_NE(menu.GetShownEntry(), nullptr);
    EXPECT_EQ(menu.GetShownEntry()->GetText(), QStringLiteral("Recent Projects"));
    ASSERT_NE(menu.FindEntry(QStringLiteral("Mall")), nullptr) << "the open project is a recent one";
    EXPECT_TRUE(SaveScreenshot(menu.grab().toImage(), QStringLiteral("ribbon-filemenu-recent")));
    QTest::mouseClick(menu.FindEntry(QStringLiteral("Print")), Qt::LeftButton);
    EXPECT_EQ(menu.GetShownEntry()->GetText(), QStringLiteral("Print"));
    EXPECT_NE(menu.FindEntry(QStringLiteral("Batch Printing")), nullptr);
    EXPECT_TRUE(SaveScreenshot(menu.grab().toImage(), QStringLiteral("ribbon-filemenu-print")));
    menu.close();
    m_closer->Start();

    // The File menu's entries, and the items of those that have items.
    const RRibbonNode* file = nullptr;
    for (const auto& node : Mgr()->GetRoot()->Children()) {
        if (node->GetKind() == RRibbonNode::KindFileMenu)
            file = node.get();
    }
    ASSERT_NE(file, nullptr);
    for (const auto& entry : file->Children()) {
        if (entry->GetKind() == RRibbonNode::KindSeparator)
            continue;
        // Closing the application ends the walk.
        if (entry->GetCmdID() == RCmd::Exit) {
            EXPECT_TRUE(Frame()->UpdateCmdUI(RCmd::Exit).IsEnabled());
            continue;
        }
        if (entry->Children().empty()) {
            RunFileEntry({}, entry->GetCmdID(), entry->GetText());
            continue;
        }
        for (const auto& item : entry->Children()) {
            if (item->GetKind() == RRibbonNode::KindSeparator)
                continue;
            if (item->Children().empty()) {
                for (const RRibbonMenuEntry& shown : ribbon->ExpandMenuItem(*item))
                    RunFileEntry(entry->GetText(), shown.id, shown.text);
                continue;
            }
            for (const auto& sub : item->Children()) {
                Run(sub->GetCmdID(),
                    QStringLiteral("File > ") + item->GetText() + QStringLiteral(" > ") + sub->GetText(), nullptr,
                    [this, &entry, &item, &sub] {
                        m_closer->Stop();
                        RRibbonAppMenu& menu = OpenFileMenu(entry->GetText());
                        ClickInMenu(sub->GetCmdID(),
                                    [&] { QTest::mouseClick(menu.FindEntry(item->GetText()), Qt::LeftButton); });
                        menu.close();
                    });
            }
        }
    }

    // Every command of the ribbon was walked; the commands of a project with a drawing open ran.
    std::set<UINT> ids;
    CollectIds(*Mgr()->GetRoot(), ids, {RRibbonNode::KindButton, RRibbonNode::KindColor, RRibbonNode::KindMenuItem});
    ids.erase(RCmd::Exit);
    for (UINT id : ids)
        EXPECT_TRUE(m_walked.count(id)) << id << " was not walked";
    EXPECT_GT(m_ran.size(), 30u);
}

TEST_F(ProgramRibbonTest, AreaMeasuredFromTheTakeoffButtonsShowsWithThePageScale)
{
    Start();
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    Settle();
    CSbvRibbonBar* ribbon = Ribbon();
    ASSERT_NE(OpenDwg()->GetPageScale(), nullptr);
    const QString scale = OpenDwg()->GetPageScale()->GetText();
    EXPECT_EQ(ribbon->GetScaleText(), scale);
    auto* display = Control<QLabel>(RRibbonId::ScaleDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), scale);
    EXPECT_FALSE(Control<QLabel>(RRibbonId::ScopeDisplay)->text().isEmpty());

    auto* area = Control<RRibbonButton>(32874);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isEnabled());
    QTest::mouseClick(area, Qt::LeftButton, {}, MainPart(*area));
    ASSERT_TRUE(WaitFor([&] { return Frame()->UpdateCmdUI(32874).GetCheck() != 0; }));
    Settle();
    EXPECT_TRUE(area->isChecked());
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    Settle();
    auto* select = Control<RRibbonButton>(32811);
    ASSERT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton, {}, MainPart(*select));
    ASSERT_TRUE(WaitFor(
        [] { return OpenDwg()->GetDoxs().size() == 1 && !OpenDwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    Settle();
    EXPECT_FALSE(area->isChecked());
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("ribbon-measured")));
}

TEST_F(ProgramRibbonTest, NavigationButtonsZoomTheDrawing)
{
    Start();
    // The view's ratio is drawing pixels per window pixel: it falls as the drawing grows.
    const double full = Ratio();
    auto click = [this](UINT id) {
        auto* button = Control<RRibbonButton>(id);
        ASSERT_NE(button, nullptr) << id;
        Settle();
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    click(32772);
    ASSERT_TRUE(WaitFor([&] { return Ratio() < full; })) << Ratio() << " from " << full;
    const double in = Ratio();
    click(32772);
    ASSERT_TRUE(WaitFor([&] { return Ratio() < in; })) << Ratio() << " from " << in;
    const double closer = Ratio();
    click(32773);
    ASSERT_TRUE(WaitFor([&] { return Ratio() > closer; })) << Ratio() << " from " << closer;
    click(32771);
    EXPECT_TRUE(WaitFor([&] { return qAbs(Ratio() - full) < 1e-6; })) << Ratio() << " for " << full;
}

TEST_F(ProgramRibbonTest, PageFieldGoesToThePageTypedIntoIt)
{
    Start();
    auto* field = Control<QLineEdit>(RRibbonId::PageField);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Page 1 of 2"));
    ASSERT_TRUE(field->isEnabled());

    // A click gives the field the page number alone, selected, so that typing replaces it;
    // Enter goes to the page and the field shows it.
    const auto type = [&](const QString& typed, Qt::Key end) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] {
            return field->hasFocus() && field->selectedText() == QString::number(OpenDwg()->GetImgPage() + 1);
        })) << qPrintable(field->text());
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, end);
        Settle();
    };
    type(QStringLiteral("2"), Qt::Key_Return);
    EXPECT_EQ(OpenDwg()->GetImgPage(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("Page 2 of 2"));
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("ribbon-page-typed")));

    // A page the drawing does not have keeps the page; Escape gives up the typing.
    type(QStringLiteral("7"), Qt::Key_Return);
    EXPECT_EQ(OpenDwg()->GetImgPage(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("Page 2 of 2"));
    type(QStringLiteral("1"), Qt::Key_Escape);
    EXPECT_EQ(OpenDwg()->GetImgPage(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("Page 2 of 2"));

    // The ribbon hands the keyboard back to the drawing window.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
    Frame()->OnCommand(RRibbonId::BarFocus);
    EXPECT_TRUE(GetMainDwgWnd()->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Page 2 of 2"));
}

TEST_F(ProgramRibbonTest, ButtonsShowScreenTipsWithTheirShortcutKeys)
{
    Start();
    auto* area = Control<RRibbonButton>(32874);
    ASSERT_NE(area, nullptr);
    const QPoint at(area->width() / 2, area->height() / 2);
    // The mouse rests on the button.
    QTest::mouseMove(area, at);
    QWidget* tip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        }
        return tip != nullptr;
    }));
    const QString text = static_cast<QLabel*>(tip)->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Area Takeoff"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Useful Shortcuts During  Takeoff"))) << qPrintable(text);
    EXPECT_TRUE(SaveScreenshot(tip->grab().toImage(), QStringLiteral("ribbon-screentip")));
}

TEST_F(ProgramRibbonTest, GroupsFoldFromTheRightInANarrowWindowAndOpenAsPopups)
{
    Start(1000, 800);
    auto* home = static_cast<RRibbonPageWnd*>(Ribbon()->GetPageWidget(0));
    const std::vector<RRibbonGroupWnd*>& groups = home->Groups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_FALSE(groups.front()->IsFolded());
    EXPECT_TRUE(groups.back()->IsFolded());
    // The folded ones are the last ones.
    const auto firstFolded = std::find_if(groups.begin(), groups.end(), [](auto* g) { return g->IsFolded(); });
    EXPECT_TRUE(std::all_of(firstFolded, groups.end(), [](auto* g) { return g->IsFolded(); }));
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("ribbon-narrow")));

    // The folded Takeoff group opens under its button; its Area button starts a measurement and
    // the popup closes.
    RRibbonGroupWnd* takeoff = nullptr;
    for (RRibbonGroupWnd* group : groups)
        takeoff = group->GetCaption() == QStringLiteral("Takeoff") ? group : takeoff;
    ASSERT_NE(takeoff, nullptr);
    ASSERT_TRUE(takeoff->IsFolded());
    // The popup stays while the test clicks in it; the drawing has a scale, so that a
    // measurement starts without asking for one.
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    m_closer->Stop();
    QTest::mouseClick(takeoff->GetFoldedButton(), Qt::LeftButton);
    ASSERT_TRUE(takeoff->IsPopupShown());
    auto* area = Control<RRibbonButton>(32874);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->isEnabled(); }));
    EXPECT_TRUE(SaveScreenshot(area->window()->grab().toImage(), QStringLiteral("ribbon-folded-popup")));
    QTest::mouseClick(area, Qt::LeftButton, {}, MainPart(*area));
    EXPECT_FALSE(takeoff->IsPopupShown());
    EXPECT_TRUE(WaitFor([&] { return Frame()->UpdateCmdUI(32874).GetCheck() != 0; }));
    m_closer->Start();

    // Wide again, every group shows whole.
    Frame()->resize(1600, 950);
    EXPECT_TRUE(
        WaitFor([&] { return std::none_of(groups.begin(), groups.end(), [](auto* g) { return g->IsFolded(); }); }));
}
