// The drop-down pickers of the main window: they open from their commands, list the drawings,
// pages and projects, open what the user picks, keep the same click from reopening them at
// once, and show the drawing tree; the ribbon's rotation menus and the hide-assigned switch.
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TreeNode.h"
#include "foundation/widgets/ListImgLst.h"
#include "foundation/PathFns.h"
#include "foundation/SysUtil.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrPickers.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using vrnotest::ListTexts;

// Opens the main window's pickers by their command numbers and follows a pick from the popup to
// the document. Several pickers share one list container, and the tree has its own; a test selects
// an entry, calls Pick and then waits, because the popup posts its command instead of running it.
// The time the pickers see comes from m_tick, so the delay after a cancel can be tested without
// real waiting. The rotation menus block inside OnCommand and are therefore operated by timers set
// before the command.
void SelectText(CRListImgLst* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
}

class DwgPickersTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_other = AddProject(QStringLiteral("2"), QStringLiteral("School"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // The hidden drawing appears in the drawing list only as a count, not by name. Its ID is
        // not kept, as no test opens it.
        AddDrawing(m_proj, QStringLiteral("B Hidden Roof"), 1700, 1100, true);
        m_c = AddDrawing(m_proj, QStringLiteral("C Second Floor"));
        m_s = AddDrawing(m_other, QStringLiteral("S Gym"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // The function reads m_tick through this, so TearDown has to take it back before the
        // fixture is gone.
        CRDropCont::SetTickSource([this] { return m_tick; });
    }
    void TearDown() override
    {
        CRDropCont::SetTickSource({});
        CSorbelDwg* dwg = Doc() ? Doc()->GetDwg() : nullptr;
        // The switch is shared by the drawings and would stay on for the next test. It is turned
        // off through an open drawing, so this has to come before ShellTest::TearDown ends the
        // program.
        if (dwg && CSorbelDwg::GetHideExtAsnDox())
            dwg->SetHideExtAsnDox(0);
        ShellTest::TearDown();
    }
    // Null while there is no program or frame, so TearDown may call it even if Start failed.
    CSorbelDoc* Doc() const { return m_app && m_app->GetFrame() ? m_app->GetFrame()->GetActiveDocument() : nullptr; }
    // Empty as long as no drawing is open, which lets WaitFor poll it while the program starts.
    QString OpenId() const { return Doc() && Doc()->GetDwg() ? Doc()->GetDwg()->GetID() : QString(); }
    static CSbvCmdMgrPickers& Pickers() { return Mgr().GetPickers(); }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && !OpenId().isEmpty(); }));
    }
    // Runs the commands the popup posted.
    static void Settle() { QApplication::processEvents(); }

    // The time in milliseconds as the pickers see it; it moves only when a test adds to it.
    quint32 m_tick = 10000;
    QString m_proj, m_other, m_a, m_c, m_s;
};

TEST_F(DwgPickersTest, DrawingListOpensWithTheDrawingsAndOpensThePickedOne)
{
    Start();
    ASSERT_TRUE(Frame().UpdateCmdUI(33355).IsEnabled());
    Frame().OnCommand(33355);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(cont.isVisible());
    // The container is shared, so its being visible does not tell which picker is open; GetShown
    // does.
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickDwgList));
    CRListImgLst* list = cont.GetList();
    EXPECT_EQ(ListTexts(list), QStringList({QStringLiteral(" <1 hidden drawings>"), QStringLiteral("A Ground Floor"),
                                        QStringLiteral("C Second Floor")}));
    // The open drawing is the selected entry.
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("A Ground Floor"));

    SelectText(list, QStringLiteral("C Second Floor"));
    // Pick takes the list's current item, so the selection has to be made first.
    cont.Pick();
    EXPECT_FALSE(cont.isVisible());
    // The popup is closed at once, but the drawing opens only when the posted command runs, hence
    // the wait.
    ASSERT_TRUE(WaitFor([&] { return OpenId() == m_c; }));
    EXPECT_EQ(Pickers().GetShown(), nullptr);
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->DocID, m_c);
}

TEST_F(DwgPickersTest, APickerClosedByTheSameClickDoesNotReopenAtOnce)
{
    Start();
    CRDropMgr& dwgList = Pickers().Get(CSbvCmdMgrPickers::PickDwgList);
    CRDropContList& cont = Pickers().GetListCont();
    Frame().OnCommand(33355);
    ASSERT_TRUE(cont.isVisible());
    // The click on the button first takes the focus from the popup, which cancels it ...
    cont.Cancel();
    // The end of the cancel is posted, so GetShown is checked only after the events have run.
    Settle();
    EXPECT_FALSE(cont.isVisible());
    EXPECT_EQ(Pickers().GetShown(), nullptr);
    // ... then reaches the button: within 500 ms the picker stays closed.
    m_tick += 499;
    // The cancel came at tick 10000 and it is now 10499: 499 ms is less than 500, so the command
    // shows nothing.
    Frame().OnCommand(33355);
    EXPECT_FALSE(cont.isVisible());
    EXPECT_EQ(Pickers().GetShown(), nullptr);
    // The next click opens it again.
    m_tick += 10;
    // Now at tick 10509, 509 ms after the cancel and past the limit.
    Frame().OnCommand(33355);
    EXPECT_TRUE(cont.isVisible());
    EXPECT_EQ(Pickers().GetShown(), &dwgList);

    // A cancel long enough ago does not hold the picker back.
    cont.Cancel();
    Settle();
    // Exactly 500 ms after the cancel is already enough, so the limit itself no longer holds the
    // picker back.
    m_tick += 500;
    Frame().OnCommand(33355);
    EXPECT_TRUE(cont.isVisible());
    // Another picker of the same container is not held back by this one's closing.
    cont.Cancel();
    Settle();
    // The tick has not moved since the cancel, so the drawing list would still be held back. The
    // project list opens because the delay belongs to the picker and not to the container.
    Frame().OnCommand(33386);
    EXPECT_TRUE(cont.isVisible());
    EXPECT_EQ(Pickers().GetShown(), &Pickers().Get(CSbvCmdMgrPickers::PickProjList));
}

TEST_F(DwgPickersTest, ProjectListOpensThePickedProject)
{
    Start();
    ASSERT_TRUE(Frame().UpdateCmdUI(33386).IsEnabled());
    ASSERT_TRUE(Frame().UpdateCmdUI(33392).IsEnabled());
    Frame().OnCommand(33386);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(cont.isVisible());
    EXPECT_EQ(ListTexts(cont.GetList()), QStringList({QStringLiteral("Mall"), QStringLiteral("School")}));
    EXPECT_EQ(cont.GetList()->currentItem()->text(), QStringLiteral("Mall"));
    SelectText(cont.GetList(), QStringLiteral("School"));
    cont.Pick();
    // Picking a project opens a drawing of it too. "S Gym" is the only one in School, so both IDs
    // are known beforehand.
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_other && OpenId() == m_s; }));
}

TEST_F(DwgPickersTest, PagePickerListsThePagesAndGoesToThePickedOne)
{
    const QString file = m_projFolders.value(m_proj) + QStringLiteral("/Z Details.tif");
    // The file lies in the project's folder but gets no record, so the test opens it by its path.
    WritePagesTiff(file, 3);
    Start();
    // A one-page drawing has no page list.
    EXPECT_FALSE(Frame().UpdateCmdUI(33381).IsEnabled());
    ASSERT_TRUE(Doc()->OnOpenDocument(file));
    ASSERT_EQ(Doc()->GetDwg()->GetPageCount(), 3);
    ASSERT_TRUE(Frame().UpdateCmdUI(33381).IsEnabled());
    Frame().OnCommand(33381);
    CRDropContList& cont = Pickers().GetListCont();
    ASSERT_TRUE(cont.isVisible());
    EXPECT_EQ(ListTexts(cont.GetList()), QStringList({QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
    EXPECT_EQ(cont.GetList()->currentItem()->text(), QStringLiteral(" 1"));
    SelectText(cont.GetList(), QStringLiteral(" 3"));
    cont.Pick();
    // The list counts pages from 1 and GetImgPage from 0, so the entry " 3" is page 2.
    ASSERT_TRUE(WaitFor([&] { return Doc()->GetDwg()->GetImgPage() == 2; }));
}

TEST_F(DwgPickersTest, DrawingTreeFilesProjectDrawingsUnderProjectFolderAndOthersByTheirPath)
{
    // A drawing of the project whose file lies outside the project's folder.
    const QString outside = m_dataFolder + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    const QString moved = AddDrawing(m_proj, QStringLiteral("E Site"));
    const QString to = outside + QStringLiteral("/E Site.tif");
    // The first file stays in the project's folder, so only the path in the record decides where
    // the tree puts the drawing.
    ASSERT_TRUE(QFile::copy(DrawingFile(m_proj, QStringLiteral("E Site")), to));
    Start();
    // Changed after Start because it works on the running manager's list, from which the tree is
    // built next.
    Mgr().SetDwgFileById(moved, to);
    CRTreeNode root;
    QString name;
    QString path;
    // Besides filling the tree, the call returns the name and folder of the open drawing, which is
    // the entry the picker later selects.
    Mgr().BuildDwgTree(root, false, &name, &path);
    EXPECT_EQ(name, QStringLiteral("A Ground Floor"));
    EXPECT_EQ(path, QStringLiteral(" Project Folder"));
    std::vector<CRTreeItem*> items;
    root.CollectItems(items);
    QStringList placed;
    for (const CRTreeItem* item : items)
        placed << item->path + QStringLiteral(" | ") + item->name;
    // Sorted so that the comparison does not depend on the order in which the items are collected.
    placed.sort();
    // "B Hidden Roof" is missing because hidden drawings are not placed in the tree. The outside
    // folder goes through MakeCanonicalPath, as the tree shows paths in that form.
    EXPECT_EQ(placed, QStringList({QStringLiteral(" Project Folder | A Ground Floor"),
                                   QStringLiteral(" Project Folder | C Second Floor"),
                                   MakeCanonicalPath(outside) + QStringLiteral(" | E Site")}));

    // The tree picker shows it with the open drawing selected.
    ASSERT_TRUE(Frame().UpdateCmdUI(33365).IsEnabled());
    Frame().OnCommand(33365);
    CRDropContTree& cont = Pickers().GetTreeCont();
    ASSERT_TRUE(cont.isVisible());
    const QTreeWidgetItem* current = cont.GetTree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("A Ground Floor"));
    // The drawing has to hang below a folder node, not stand at the top level; without a parent
    // the next line would read through null.
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(current->parent()->text(0), QStringLiteral(" Project Folder"));
}

TEST_F(DwgPickersTest, HideAssignedNeedsTheEstimatingProgramAndSwitchesForEveryDrawing)
{
    Start();
    EXPECT_FALSE(Frame().UpdateCmdUI(33398).IsEnabled());
    // The order matters: the program ends, the registry key is created and the old settings are
    // freed, so that the second start makes its settings with the key present.
    EndProgram();
    RegOpenCreateKey(HKEY_CLASSES_ROOT, QStringLiteral(".didedu"), GetRegViewFlag());
    ASSERT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, QStringLiteral(".didedu"), GetRegViewFlag()));
    FreeAppPrefs();
    Start();
    RCmdUI ui = Frame().UpdateCmdUI(33398);
    ASSERT_TRUE(ui.IsEnabled());
    EXPECT_EQ(ui.GetCheck(), 0);
    Frame().OnCommand(33398);
    EXPECT_TRUE(CSorbelDwg::GetHideExtAsnDox());
    EXPECT_EQ(Frame().UpdateCmdUI(33398).GetCheck(), 1);
    // The same command switches back, so TearDown finds nothing left to reset.
    Frame().OnCommand(33398);
    EXPECT_FALSE(CSorbelDwg::GetHideExtAsnDox());
    EXPECT_EQ(Frame().UpdateCmdUI(33398).GetCheck(), 0);
}

// The same projects with the ribbon look, since the rotation menus are built by CSbvCmdMgrRibbon.
class RotateMenuTest : public DwgPickersTest {
protected:
    void SetUp() override
    {
        DwgPickersTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        // The look is read when the settings are made.
        FreeAppPrefs();
    }
    // Picks the item of that text in the popup that the command shows (Escape when there is
    // none); whether it was there.
    bool PickFromMenu(UINT command, const QString& text)
    {
        bool picked = false;
        // Set before the command, because OnCommand does not return while the popup is open; the
        // timer fires in the popup's own event loop. Capturing picked by reference is sound for
        // the same reason: this method is still running then.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* item : menu->actions()) {
                if (item->text() == text) {
                    menu->setActiveAction(item);
                    picked = true;
                }
            }
            // One of the two keys is sent in either case, as the menu must close for OnCommand to
            // return.
            QTest::keyClick(menu, picked ? Qt::Key_Return : Qt::Key_Escape);
        });
        Frame().OnCommand(command);
        return picked;
    }
};

TEST_F(RotateMenuTest, RotateDrawingMenuChecksTheRotationAndRotatesThePage)
{
    Start();
    // Makes sure that the preference written in SetUp really led to the ribbon's command manager.
    ASSERT_NE(dynamic_cast<CSbvCmdMgrRibbon*>(&Mgr()), nullptr);
    ASSERT_TRUE(Frame().UpdateCmdUI(33395).IsEnabled());
    QMenu menu;
    // Returns the checked item, the one whose angle equals the given rotation, here 0.
    const QAction* checked = CSbvCmdMgrRibbon::FillRotateDwgMenu(menu, 0);
    QStringList texts;
    for (const QAction* item : menu.actions())
        texts << item->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("0 Degrees"), QStringLiteral("90 Degrees"),
                                  QStringLiteral("180 Degrees"), QStringLiteral("270 Degrees")}));
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), QStringLiteral("0 Degrees"));

    ASSERT_TRUE(PickFromMenu(33395, QStringLiteral("90 Degrees")));
    ASSERT_TRUE(WaitFor([&] { return Doc()->GetDwg()->GetImgRotation() == 90; }));
    // Escape chooses nothing.
    EXPECT_FALSE(PickFromMenu(33395, QStringLiteral("no such item")));
    // Gives a posted rotation the chance to arrive, so that the unchanged 90 below means
    // something.
    QApplication::processEvents();
    EXPECT_EQ(Doc()->GetDwg()->GetImgRotation(), 90);
}

TEST_F(RotateMenuTest, RotateGroupMenuOffersOnlyTheGroupsThatExist)
{
    struct Case {
        int pages;
        bool projOpen;
        QStringList subMenus;
    };
    // The pages group needs more than one page and the drawings group an open project. With one
    // page and no project, neither applies and the menu stays empty.
    const Case cases[] = {
        {1, false, {}},
        {1, true, {QStringLiteral("Rotate ALL Drawings in Project")}},
        {3, false, {QStringLiteral("Rotate ALL Pages in Drawing")}},
        {3, true, {QStringLiteral("Rotate ALL Pages in Drawing"), QStringLiteral("Rotate ALL Drawings in Project")}},
    };
    for (const Case& c : cases) {
        QMenu menu;
        CSbvCmdMgrRibbon::FillRotateGroupMenu(menu, c.pages, c.projOpen);
        QStringList subMenus;
        for (const QAction* item : menu.actions()) {
            // Each entry has to be a submenu; a plain action would have no menu to look into
            // below.
            ASSERT_NE(item->menu(), nullptr);
            subMenus << item->text();
            ASSERT_EQ(item->menu()->actions().size(), 4);
            // No check marks in the group menus.
            for (const QAction* angle : item->menu()->actions())
                EXPECT_FALSE(angle->isChecked());
        }
        EXPECT_EQ(subMenus, c.subMenus) << c.pages << " " << c.projOpen;
    }
    // The program's menu: all drawings of the open project to 180 degrees.
    Start();
    ASSERT_TRUE(Frame().UpdateCmdUI(33396).IsEnabled());
    // Queued before the command, since the menu, the pick and what follows from it run without
    // returning to the test. The rotation checked below takes place with this answer.
    m_boxes->QueueAnswer(IDNO);
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The open drawing has a single page, so only the group for the project's drawings is
        // offered.
        ASSERT_EQ(menu->actions().size(), 1);
        QMenu* sub = menu->actions().front()->menu();
        menu->setActiveAction(menu->actions().front());
        // The right arrow key opens the submenu of the active entry.
        QTest::keyClick(menu, Qt::Key_Right);
        // A second timer lets the submenu open before it receives keys. sub is copied because the
        // outer function has ended by then, while picked belongs to the test and is still alive.
        QTimer::singleShot(0, [&, sub] {
            // The angles stand in the order 0, 90, 180, 270, so index 2 is 180 degrees.
            sub->setActiveAction(sub->actions()[2]);
            picked = true;
            QTest::keyClick(sub, Qt::Key_Return);
        });
    });
    Frame().OnCommand(33396);
    EXPECT_TRUE(picked);
    ASSERT_TRUE(WaitFor([&] { return Doc()->GetDwg()->GetImgRotation() == 180; }));
    EXPECT_EQ(Doc()->GetDwg()->GetRotation(), 180);
}

}  // namespace
