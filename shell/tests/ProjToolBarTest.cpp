// The project tool bar in the running program's bar variant: it shows the open project, drawing
// and page, its buttons open the pickers under its windows, a pick opens the drawing, a typed
// page is gone to; the Drawing menu opens the pickers; the drawing-status images.
#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/widgets/DropPick.h"
#include "foundation/widgets/ListImgLst.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "model/doxels/SbvDoxTko.h"
#include "projects/widgets/ToolBarProj.h"
#include "shell/CmdMgrBar.h"
#include "shell/CmdMgrPickers.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/SbvRibbonBar.h"
#include "shell/SbvRibbonLayout.h"
#include "platform/ui/RibbonBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "foundation/widgets/WndImgLst.h"
#include "shell/XEditPage.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

// The project has two visible drawings and a hidden one, and the program opens the first at the
// start. Tests add further files, drawings or measurements before they call Start, then work the
// bar, the menu or the frame and compare the pickers' places with the bar's windows on the screen.
class ProjToolBarTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall Extension"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        AddDrawing(m_proj, QStringLiteral("B Hidden Roof"), 1700, 1100, true);
        m_c = AddDrawing(m_proj, QStringLiteral("C Second Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // The drop containers take their time from m_tick, which moves only when a test adds to
        // it, so no result depends on how fast the test runs.
        CRDropCont::SetTickSource([this] { return m_tick; });
    }
    void TearDown() override
    {
        // The tick source holds a pointer to this fixture and is kept statically, so it must be
        // removed before the fixture is destroyed.
        CRDropCont::SetTickSource({});
        ShellTest::TearDown();
    }
    // Gives null while there is no application or frame, so it can be polled during the start.
    CSorbelDoc* Doc() const { return m_app && m_app->GetFrame() ? m_app->GetFrame()->GetActiveDocument() : nullptr; }
    // Empty while no drawing is open, so a wait can compare it with a drawing's id at any time.
    QString OpenId() const { return Doc() && Doc()->GetDwg() ? Doc()->GetDwg()->GetID() : QString(); }
    // Valid only while the bar variant runs: in another variant the cast gives null and is
    // dereferenced. Start checks the cast before the first use, and the ribbon tests go through
    // Ribbon() instead.
    static CSbvCmdMgrBar& Mgr() { return *dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get()); }
    static CSbvCmdMgrPickers& Pickers() { return CSbvCmdMgr::Get()->GetPickers(); }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get()), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && OpenId() == m_a; }));
        // The size is fixed and the window really shown, because the tests compare screen
        // positions, and these count only once the window is laid out and exposed.
        Frame().resize(1400, 900);
        Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }
    // Clicks the bar's button of the command.
    static void ClickButton(UINT id)
    {
        CRToolBarProj* bar = Mgr().GetProjBar();
        ASSERT_NE(bar, nullptr);
        // The bar's actions carry their command id as data, so a button is found by its command
        // whatever its text or place.
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator() && action->data().toUInt() == id) {
                // Buttons take their enabled state in the idle update. It is run here by hand, so
                // that the check below sees the present state and not that of an earlier moment.
                Mgr().GetFrame()->OnIdleUpdate();
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                ASSERT_NE(button, nullptr) << id;
                ASSERT_TRUE(button->isEnabled()) << id;
                QTest::mouseClick(button, Qt::LeftButton);
                // Leaves before the failure at the end, which is reached only when no action has
                // this id.
                return;
            }
        }
        FAIL() << "no button " << id;
    }
    // Right and bottom lie just past the widget: one at (100, 50), 200 wide and 24 high, gives
    // {100, 50, 300, 74}. A picker placed directly under it therefore has its top at 74, the
    // rectangle's bottom.
    static RECT ScreenRect(const QWidget* w)
    {
        const QPoint p = w->mapToGlobal(QPoint(0, 0));
        return {p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
    }
    // The Drawing menu's item of the command, in the menu or one of its sub-menus.
    static QAction* FindItem(const QMenu& menu, UINT id)
    {
        // Searches depth first and returns the first match, or null. An item that opens a sub-menu
        // is only entered and never returned itself.
        for (QAction* item : menu.actions()) {
            if (item->menu()) {
                if (QAction* found = FindItem(*item->menu(), id))
                    return found;
            } else if (!item->isSeparator() && item->data().toUInt() == id) {
                return item;
            }
        }
        return nullptr;
    }
    static QMenu* DrawingMenu()
    {
        // The menu is found by its text with the ampersand that marks its shortcut letter. The
        // result is null when there is no such menu, which DrawingMenuItem passes on.
        for (QAction* top : Mgr().GetMenuBar()->actions()) {
            if (top->text() == QStringLiteral("&Drawing"))
                return top->menu();
        }
        return nullptr;
    }
    static QAction* DrawingMenuItem(UINT id) { return DrawingMenu() ? FindItem(*DrawingMenu(), id) : nullptr; }

    // A file of blank pages in the project's folder that is not one of its drawings.
    QString PagesFile(int pages) const
    {
        const QString file = m_projFolders.value(m_proj) + QStringLiteral("/Z Details.tif");
        WritePagesTiff(file, pages);
        return file;
    }
    // A takeoff measurement on the drawing, in a database session of its own.
    static void AddTakeoff(const QString& docId)
    {
        // Opens and closes a database session of its own, so it belongs before Start. The manager
        // is released before the session ends, since it works on that session.
        ASSERT_TRUE(InitCTreeSession());
        CSbvDoxTko tko;
        // The measurement's id is the drawing's id with ".1" added, so a second call for the same
        // drawing would repeat the id.
        tko.SetID(docId + QStringLiteral(".1"));
        tko.SetDwgID(docId);
        tko.SetGuid(QStringLiteral("G-") + docId);
        for (const POINT& p : {POINT{0, 0}, POINT{100, 0}, POINT{100, 100}})
            tko.AddPt(p.x, p.y, false);
        QString error;
        EXPECT_EQ(CSbvProjDBMgr::Get()->AddDox(tko, error), 1) << error.toStdString();
        CSbvProjDBMgr::Release();
        EndCTreeSession();
    }

    // Tests add 1000 before they open the next picker, so that it opens at a later tick than the
    // one at which the last picker closed.
    quint32 m_tick = 10000;
    QString m_proj, m_a, m_c;
};

TEST_F(ProjToolBarTest, BarShowsTheOpenProjectDrawingAndPage)
{
    Start();
    CRToolBarProj* bar = Mgr().GetProjBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(Frame().toolBarArea(bar), Qt::TopToolBarArea);
    ASSERT_NE(Mgr().GetProjCtl(), nullptr);
    ASSERT_NE(Mgr().GetDwgCombo(), nullptr);
    ASSERT_NE(Mgr().GetPageEdit(), nullptr);
    EXPECT_EQ(Mgr().GetProjCtl()->GetText(), QStringLiteral("Mall Extension"));
    EXPECT_EQ(Mgr().GetDwgCombo()->GetText(), QStringLiteral("A Ground Floor"));
    // A drawing of the project without measurements.
    EXPECT_EQ(Mgr().GetDwgCombo()->GetImage(), 2);
    // The strip must refer to the very record of the current drawing, not just show the same text.
    EXPECT_EQ(Mgr().GetDwgCombo()->GetItemData(), Mgr().GetCurDwgRec());
    EXPECT_EQ(Mgr().GetPageEdit()->text(), QStringLiteral("Pg 1 of 1"));
    // The bar's windows are the command manager's rectangles the pickers drop under.
    const RECT dwg = Mgr().GetDwgCtlRect();
    // The rectangle the command manager reports is compared with the real widget on the screen; if
    // the two drift apart, the pickers drop in the wrong place.
    EXPECT_EQ(dwg.left, ScreenRect(Mgr().GetDwgCombo()).left);
    EXPECT_EQ(dwg.bottom, ScreenRect(Mgr().GetDwgCombo()).bottom);
    EXPECT_GT(dwg.Width(), 0);
    EXPECT_EQ(Mgr().GetPageCtlRect().left, ScreenRect(Mgr().GetPageEdit()).left);
    EXPECT_EQ(Mgr().GetProjCtlRect().left, ScreenRect(Mgr().GetProjCtl()).left);
    ASSERT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("projtoolbar")));

    // A three-page drawing: the page edit follows the page.
    const QString file = PagesFile(3);
    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    EXPECT_EQ(Mgr().GetPageEdit()->text(), QStringLiteral("Pg 1 of 3"));
    // Pages are counted from 0 here and from 1 in the edit, so page 2 shows as "Pg 3 of 3".
    ASSERT_EQ(Mgr().GoToPage(2), 1);
    EXPECT_EQ(Mgr().GetPageEdit()->text(), QStringLiteral("Pg 3 of 3"));

    // Closing the project empties the windows.
    Mgr().CloseProjectAndDwg(false);
    EXPECT_EQ(Mgr().GetProjCtl()->GetText(), QString());
    EXPECT_EQ(Mgr().GetDwgCombo()->GetText(), QString());
    // -1 stands for no image, as 0 would be the first image of the list.
    EXPECT_EQ(Mgr().GetDwgCombo()->GetImage(), -1);
    EXPECT_EQ(Mgr().GetPageEdit()->text(), QString());
}

TEST_F(ProjToolBarTest, DrawingListButtonDropsThePickerUnderTheStripAndAPickOpensTheDrawing)
{
    Start();
    ClickButton(33355);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    // The list container is shared by several pickers, so its being visible doesn't tell which one
    // is open; the picker's address does.
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickDwgList));
    const RECT strip = ScreenRect(Mgr().GetDwgCombo());
    // The container's top left corner must meet the strip's bottom left corner, with no gap or
    // overlap.
    EXPECT_EQ(cont.geometry().left(), strip.left);
    EXPECT_EQ(cont.geometry().top(), strip.bottom);

    // The entries show the drawings' status images; the hidden-drawings row has none.
    CRListImgLst* list = cont.GetList();
    const RImageList* images = Pickers().GetDwgStatusImages();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->size(), 11);
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        // The row for hidden drawings is known by its leading " <". Its image number has to be
        // stored as -1, since missing data would read as 0, a valid image.
        const bool hiddenRow = item->text().startsWith(QStringLiteral(" <"));
        EXPECT_EQ(item->data(CRListImgLst::RoleIcon).toInt(), hiddenRow ? -1 : 2) << item->text().toStdString();
        EXPECT_EQ(item->icon().isNull(), hiddenRow) << item->text().toStdString();
    }

    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("C Second Floor"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Return picks the current row, so the row is made current first.
    list->setCurrentItem(found.front());
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return OpenId() == m_c; }));
    EXPECT_FALSE(cont.isVisible());
    EXPECT_EQ(Mgr().GetDwgCombo()->GetText(), QStringLiteral("C Second Floor"));
}

TEST_F(ProjToolBarTest, DrawingsWithMeasurementsShowTheirOwnStatusImage)
{
    // Done before the start, so that the program finds the measurement when it reads the project's
    // drawings.
    AddTakeoff(m_c);
    Start();
    // The fixture adds three drawings, but the hidden one is left out of this list and counted
    // separately.
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    EXPECT_EQ(Mgr().GetHiddenDwgCount(), 1);
    Frame().OnCommand(33355);
    CRListImgLst* list = Pickers().GetListCont().GetList();
    ASSERT_TRUE(Pickers().GetListCont().isVisible());
    const RImageList& images = *Pickers().GetDwgStatusImages();
    struct Case {
        QString text;
        int icon;
    };
    // Without measurements, with measurements, and the hidden-drawings row without an image.
    for (const Case& c : {Case{QStringLiteral("A Ground Floor"), 2}, Case{QStringLiteral("C Second Floor"), 6},
                          Case{QStringLiteral(" <1 hidden drawings>"), -1}}) {
        const QList<QListWidgetItem*> found = list->findItems(c.text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << c.text.toStdString();
        EXPECT_EQ(found.front()->data(CRListImgLst::RoleIcon).toInt(), c.icon) << c.text.toStdString();
        if (c.icon >= 0) {
            // Both images are brought to the same format first, because QImage takes the format
            // into account when it compares.
            EXPECT_EQ(found.front()->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                      images[c.icon].toImage().convertToFormat(QImage::Format_ARGB32))
                << c.text.toStdString();
        }
    }
    // The two images differ: the one with measurements is marked.
    EXPECT_NE(images[2].toImage(), images[6].toImage());

    QListWidgetItem* second = list->findItems(QStringLiteral("C Second Floor"), Qt::MatchExactly).front();
    list->setCurrentItem(second);
    // Picks the current row directly, without a key press, and must open the drawing just the
    // same.
    Pickers().GetListCont().Pick();
    ASSERT_TRUE(WaitFor([&] { return OpenId() == m_c; }));
    // The strip takes over the status image of the drawing just opened, not the one it showed at
    // the start.
    EXPECT_EQ(Mgr().GetDwgCombo()->GetImage(), 6);
}

TEST_F(ProjToolBarTest, TreeAndPageButtonsDropUnderTheirWindows)
{
    const QString file = PagesFile(3);
    AddDrawing(m_proj, QStringLiteral("D Basement"));
    Start();
    ClickButton(33365);
    CRDropContTree& tree = Pickers().GetTreeCont();
    ASSERT_TRUE(WaitFor([&] { return tree.isVisible(); }));
    // The tree drops under the same strip as the drawing list, though it has a container of its
    // own.
    EXPECT_EQ(tree.geometry().topLeft(), QPoint(ScreenRect(Mgr().GetDwgCombo()).left, ScreenRect(Mgr().GetDwgCombo()).bottom));
    // The drawing tree shows folders and drawings with their images.
    const QTreeWidgetItem* current = tree.GetTree()->currentItem();
    // The tree opens with a current item already set. It must have a parent, so that both a
    // drawing's and a folder's image can be checked.
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->icon(0).isNull());
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_FALSE(current->parent()->icon(0).isNull());
    // Closes the tree without a pick; the events are then processed so that the closing is
    // finished before the next picker opens.
    tree.Cancel();
    QApplication::processEvents();

    // The page list is asked for only after a drawing of several pages is open, since the
    // fixture's own drawings have one page.
    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    m_tick += 1000;
    ClickButton(33381);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickPageList));
    EXPECT_EQ(cont.geometry().topLeft(), QPoint(ScreenRect(Mgr().GetPageEdit()).left, ScreenRect(Mgr().GetPageEdit()).bottom));
    cont.Cancel();
    QApplication::processEvents();

    // The project list drops under the project strip.
    m_tick += 1000;
    ClickButton(33386);
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    // Same container as for the page list just closed, so the check on the shown picker tells the
    // two apart.
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickProjList));
    EXPECT_EQ(cont.geometry().topLeft(), QPoint(ScreenRect(Mgr().GetProjCtl()).left, ScreenRect(Mgr().GetProjCtl()).bottom));
}

TEST_F(ProjToolBarTest, PageTypedInThePageEditIsGoneTo)
{
    const QString file = PagesFile(5);
    Start();
    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    CXEditPage* edit = Mgr().GetPageEdit();
    // The edit was disabled for the one-page drawing opened at the start; the idle update enables
    // it for the five pages.
    Frame().OnIdleUpdate();
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    QApplication::processEvents();
    // With the focus the edit shows just the bare number, ready to be typed over, instead of "Pg 1
    // of 5".
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    edit->setText(QStringLiteral("4"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The typed page counts from 1 and the drawing's page from 0, so a typed 4 becomes page 3.
    ASSERT_TRUE(WaitFor([&] { return Doc()->GetDwg()->GetImgPage() == 3; }));
    EXPECT_EQ(edit->text(), QStringLiteral("Pg 4 of 5"));

    // A page that does not exist changes nothing.
    edit->setText(QStringLiteral("9"));
    // The drawing has five pages, so 9 is out of range and the drawing must stay on its fourth
    // page, index 3.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Doc()->GetDwg()->GetImgPage(), 3);

    // A one-page drawing leaves nothing to type.
    ASSERT_TRUE(Doc()->OnOpenDocument(DrawingFile(m_proj, QStringLiteral("A Ground Floor"))));
    Frame().OnIdleUpdate();
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(ProjToolBarTest, DrawingMenuItemsOpenThePickers)
{
    const QString file = PagesFile(3);
    AddDrawing(m_proj, QStringLiteral("D Basement"));
    Start();
    // Ties a command to its menu text and to the picker it must open, so that one loop can check
    // the whole path from menu item to container.
    struct Case {
        UINT id;
        QString text;
        CSbvCmdMgrPickers::Picker picker;
    };
    const Case cases[] = {
        {33355, QStringLiteral("Drawing List"), CSbvCmdMgrPickers::PickDwgList},
        {33365, QStringLiteral("Drawing Tree"), CSbvCmdMgrPickers::PickDwgTree},
        {33381, QStringLiteral("Select Page Number"), CSbvCmdMgrPickers::PickPageList},
    };
    for (const Case& c : cases) {
        // The page list needs a drawing of several pages.
        if (c.id == 33381) {
            ASSERT_TRUE(Doc()->OnOpenDocument(file));
        }
        QAction* item = DrawingMenuItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text(), c.text);
        // Opening the menu gives the items their commands' state.
        emit DrawingMenu()->aboutToShow();
        // A disabled action ignores trigger(), so without this check a wrong state would show up
        // only as a wait that runs out.
        ASSERT_TRUE(item->isEnabled()) << c.id;
        m_tick += 1000;
        item->trigger();
        CRDropMgr& picker = Pickers().Get(c.picker);
        // Looks at the picker's own container, as the tree and the lists don't share one.
        ASSERT_TRUE(WaitFor([&] { return picker.m_pCont->isVisible(); })) << c.id;
        EXPECT_EQ(Pickers().GetShown(), &picker);
        // Each picker is closed before the next round, so the next wait can't be satisfied by a
        // container that is still open.
        static_cast<CRDropCont*>(picker.m_pCont)->Cancel();
        QApplication::processEvents();
    }
    // The other drawing commands of the menu, the rotations in sub-menus.
    for (UINT id : {33354u, 33398u, 33364u, 33372u, 33373u, 32777u, 32780u, 33321u, 33324u, 33059u, 33062u})
        EXPECT_NE(DrawingMenuItem(id), nullptr) << id;
    EXPECT_EQ(DrawingMenuItem(32778)->text(), QStringLiteral("90 Degrees"));
}

// Uses the same project and clock, but the program runs with the ribbon. There is no bar here, so
// these tests find controls through Ribbon() and never call Mgr() or ClickButton.
class RibbonPickersTest : public ProjToolBarTest {
protected:
    void SetUp() override
    {
        ProjToolBarTest::SetUp();
        // Must be written before the program starts, as the look decides which command manager is
        // made.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        // The look is read when the settings are made.
        FreeAppPrefs();
    }
    // Hides the base fixture's Start, which insists on the bar variant. Neither is virtual, so the
    // one used depends on the class the test is written for.
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(Ribbon(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return CSbvCmdMgr::Get()->IsProjOpen() && OpenId() == m_a; }));
        Frame().resize(1400, 900);
        Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        // The window settles where it is shown; the buttons take their commands' state, as they
        // do whenever the program is idle.
        WaitFor([] { return false; }, 200);
        Frame().OnIdleUpdate();
    }
    // Null when another variant runs; Start checks this once, and the helpers below rely on it.
    static CSbvCmdMgrRibbon* Ribbon() { return dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get()); }
    static QWidget* Control(UINT id) { return Ribbon()->GetRibbon()->FindButton(id); }
    // The screen point where a picker under this control must have its top left corner. The
    // control has to exist, as it isn't checked here.
    static QPoint BottomLeft(UINT id) { return Control(id)->mapToGlobal(QPoint(0, Control(id)->height())); }
    static void Click(UINT id)
    {
        auto* button = qobject_cast<QToolButton*>(Control(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(RibbonPickersTest, PickersDropUnderTheRibbonControls)
{
    const QString file = PagesFile(3);
    Start();
    // The ribbon's fields are found by id like its buttons, but they are line edits, so their text
    // can be read after the cast.
    auto* dwgField = qobject_cast<QLineEdit*>(Control(RRibbonId::DwgField));
    ASSERT_NE(dwgField, nullptr);
    EXPECT_EQ(dwgField->text(), QStringLiteral("A Ground Floor"));
    EXPECT_EQ(Ribbon()->GetRibbon()->GetCurDwgIcon(), 2);

    Click(33355);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickDwgList));
    EXPECT_EQ(cont.geometry().topLeft(), BottomLeft(RRibbonId::DwgField));
    cont.Cancel();
    QApplication::processEvents();

    // The project list spans the project buttons from "New" to "Edit".
    m_tick += 1000;
    Click(33386);
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    // The list starts at the left edge of the first button of the group, not under the button that
    // was clicked.
    EXPECT_EQ(cont.geometry().topLeft(), BottomLeft(33391));
    const RECT proj = Ribbon()->GetProjCtlRect();
    // The width of the button is added to its left edge, so the rectangle must end just past the
    // last button of the group.
    EXPECT_EQ(proj.right, Control(33385)->mapToGlobal(QPoint(Control(33385)->width(), 0)).x());
    cont.Cancel();
    QApplication::processEvents();

    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    auto* pageField = qobject_cast<QLineEdit*>(Control(RRibbonId::PageField));
    ASSERT_NE(pageField, nullptr);
    EXPECT_EQ(pageField->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_TRUE(pageField->isEnabled());
    // Opening the drawing changed the number of pages, so the page list's button needs its state
    // renewed before it is clicked.
    Frame().OnIdleUpdate();
    m_tick += 1000;
    Click(33381);
    ASSERT_TRUE(WaitFor([&] { return cont.isVisible(); }));
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickPageList));
    EXPECT_EQ(cont.geometry().topLeft(), BottomLeft(RRibbonId::PageField));
    cont.Cancel();
    QApplication::processEvents();
    ASSERT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("ribbonpickers")));

    // A control that is not on screen: a strip along the ribbon's bottom edge from its left.
    Control(RRibbonId::DwgField)->hide();
    // 96 is only the starting value; the real screen resolution replaces it before the width is
    // checked.
    int dpiX = 96;
    GetScreenDpi(&dpiX, nullptr);
    const QPoint ribbonBottom = Ribbon()->GetRibbon()->mapToGlobal(QPoint(0, Ribbon()->GetRibbon()->height()));
    const RECT fallback = Ribbon()->GetDwgCtlRect();
    EXPECT_EQ(fallback.left, ribbonBottom.x());
    // Top and bottom are equal, so the strip has no height and a picker drops straight from the
    // ribbon's lower edge.
    EXPECT_EQ(fallback.top, ribbonBottom.y());
    EXPECT_EQ(fallback.bottom, ribbonBottom.y());
    // Two inches wide on the screen: 192 pixels at 96 dots to the inch.
    EXPECT_EQ(fallback.Width(), 2 * dpiX);
}

TEST_F(RibbonPickersTest, PageFieldGoesToATypedPageAndKeepsThePageOtherwise)
{
    const QString file = PagesFile(3);
    Start();
    auto* pageField = qobject_cast<QLineEdit*>(Control(RRibbonId::PageField));
    ASSERT_NE(pageField, nullptr);
    // A one-page drawing: page 1 of 1, and the field takes no typing.
    EXPECT_EQ(pageField->text(), QStringLiteral("Page 1 of 1"));
    EXPECT_FALSE(pageField->isEnabled());

    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    struct Case {
        QString typed;
        int page;  // 0-based page afterwards
    };
    // The cases run in this order on one drawing, each starting from the page the last one left.
    // "3" goes to page index 2; "0", "4" and "x" are no pages of a three-page drawing and keep
    // index 2; "1" goes back to index 0.
    const Case cases[] = {{QStringLiteral("3"), 2}, {QStringLiteral("0"), 2}, {QStringLiteral("4"), 2},
                          {QStringLiteral("x"), 2}, {QStringLiteral("1"), 0}};
    for (const Case& c : cases) {
        // Calls the ribbon's handler directly, without the field, so the page logic is tested
        // apart from focus and keys.
        Ribbon()->GetRibbon()->OnPageTyped(c.typed);
        EXPECT_EQ(Doc()->GetDwg()->GetImgPage(), c.page) << c.typed.toStdString();
        // After a refused entry the field must show the current page again: typing "4" on the last
        // page leaves "Page 3 of 3".
        EXPECT_EQ(pageField->text(), QStringLiteral("Page %1 of 3").arg(c.page + 1)) << c.typed.toStdString();
    }
    // Typed into the field itself.
    pageField->setFocus();
    QApplication::processEvents();
    // The last case left the drawing on its first page, so the field shows "1" when it gets the
    // focus.
    EXPECT_EQ(pageField->text(), QStringLiteral("1"));
    pageField->setText(QStringLiteral("2"));
    QTest::keyClick(pageField, Qt::Key_Return);
    // The typed 2 counts from 1, which makes it page index 1.
    EXPECT_EQ(Doc()->GetDwg()->GetImgPage(), 1);
}

}  // namespace
