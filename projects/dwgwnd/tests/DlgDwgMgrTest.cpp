// Extra drawing windows of a project: saved and restored across a project switch at their
// drawings and views, closing one that drops the highest slot, a deleted drawing hiding its
// window, the page combo's typed numbers, and the swap with the main window.
#include "projects/dwgwnd/DlgDwgMgr.h"

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/PrefNames.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "model/projects/SbvDwgTag.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Runs the window manager against a real project database with two projects, "5" with three
// drawings and "6" with one, all sharing a three-page TIFF. SetUp installs a hook that opens
// drawings in the main window, then creates that window and the manager on it. The tests open
// windows, switch projects to force a save and a restore, and read the preference slots directly
// to see what was written.
class DlgDwgMgrTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        // A fatal failure in the base SetUp doesn't stop this one by itself, and the rows below
        // need its database.
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"));
        AddProject(QStringLiteral("6"));
        const QString file = wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, {{100, 100}, {}, {}});
        for (const char* id : {"5.1", "5.2", "5.3", "6.1"}) {
            const QString docId = QLatin1String(id);
            // The project is the part before the dot: "5.1" belongs to "5", "6.1" to "6".
            ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", docId},
                                                        {"ProjID", docId.section(QLatin1Char('.'), 0, 0)},
                                                        {"DocDesc", QStringLiteral("Plan ") + docId},
                                                        {"DocFile", file},
                                                        {"DocType", QStringLiteral(".tif")}}),
                      0);
        }
        RDwgWndHooks hooks;
        // Stands in for the program's way of showing a drawing in the main window; 1 means shown,
        // 0 that it couldn't be loaded or opened.
        hooks.goToDwg = [this](const QString& dwgId, const QString& view, const QString&, int) {
            CSbvDwgTag tag;
            if (m_mgr->LoadDwgTag(dwgId, tag) != 1)
                return 0;
            tag.ViewText = view;
            auto dwg = std::make_unique<CSorbelDwg>(m_mgr);
            if (!dwg->Open(tag, 1))
                return 0;
            main->SetDwg(dwg.get());
            if (!view.isEmpty())
                main->SetView(view);
            // The previous drawing is freed here, after the window has been given the new one.
            mainDwg = std::move(dwg);
            return 1;
        };
        SetDwgWndHooks(std::move(hooks));
        main = std::make_unique<CRWndDwg>();
        main->resize(400, 300);
        main->show();
        mgr = std::make_unique<CRDlgDwgMgr>(*main);
    }
    void TearDown() override
    {
        // Explicit order: the manager refers to the main window, and the main window shows
        // mainDwg, so each goes before what it uses. Plain member destruction would free the
        // drawing before the window.
        mgr.reset();
        main.reset();
        mainDwg.reset();
        // The installed hook captures this fixture, so it must not outlive the test.
        SetDwgWndHooks({});
        ProjDbTest::TearDown();
    }

    // Slots are read for project "5" whichever project is current; a missing slot gives an empty
    // text.
    QString Slot(int n)
    {
        QString value;
        m_mgr->GetProjPref(QStringLiteral("5"), FormatPrefName(RProjPref::DlgDwgN_PosDwgVw, n), value, true);
        return value;
    }

    std::unique_ptr<CRWndDwg> main;
    std::unique_ptr<CSorbelDwg> mainDwg;
    std::unique_ptr<CRDlgDwgMgr> mgr;
};

}  // namespace

// Covers the whole round trip: three windows saved on leaving project "5" and rebuilt on return.
TEST_P(DlgDwgMgrTest, WindowsComeBackAtTheirDrawingsAndViewsAfterAProjectSwitch)
{
    // No project has been set yet, so no window can open.
    EXPECT_EQ(mgr->OpenNew(), nullptr);
    mgr->SetProject(QStringLiteral("5"));
    // The fourth number is the zero-based page: "2000;100;50;1" shows page index 1, which the
    // combo displays as 2 of 3. The empty text leaves the view to the window.
    const QString views[] = {QStringLiteral("1500;200;300"), QStringLiteral("2000;100;50;1"), QString()};
    const char* ids[] = {"5.1", "5.2", "5.3"};
    for (int i = 0; i < 3; ++i) {
        CRDlgDwg* wnd = mgr->OpenNew();
        ASSERT_TRUE(wnd);
        ASSERT_TRUE(wnd->ShowDwgById(QLatin1String(ids[i]), views[i]));
        EXPECT_EQ(wnd->windowTitle(), QStringLiteral("Plan ") + QLatin1String(ids[i]));
    }
    EXPECT_EQ(mgr->GetWnd(1)->GetDwg()->GetImgPage(), 1);
    EXPECT_EQ(mgr->GetWnd(1)->GetPageCombo()->currentText(), QLatin1String("2"));
    EXPECT_EQ(mgr->GetWnd(1)->GetPageCount()->text(), QLatin1String("/3"));
    QString shown[3];
    // What each window really shows is kept for the comparison after the return, since the third
    // was given no view text to compare with.
    for (int i = 0; i < 3; ++i)
        shown[i] = mgr->GetWnd(i)->GetViewText();
    EXPECT_EQ(shown[0], views[0]);

    mgr->SetProject(QStringLiteral("6"));
    EXPECT_EQ(mgr->GetCount(), 0);
    // The drawing ID is the first field of a slot, so the start of the text tells which window was
    // saved there.
    EXPECT_TRUE(Slot(0).startsWith(QLatin1String("5.1")));
    EXPECT_TRUE(Slot(2).startsWith(QLatin1String("5.3")));
    // Drawings of another project are not shown.
    CRDlgDwg* other = mgr->OpenNew();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->ShowDwgById(QStringLiteral("5.1"), QString()));
    EXPECT_TRUE(other->ShowDwgById(QStringLiteral("6.1"), QString()));

    mgr->SetProject(QStringLiteral("5"));
    ASSERT_EQ(mgr->GetCount(), 3);
    // Order counts as well: window i must come back from slot i with its own drawing.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(mgr->GetWnd(i)->GetDwg());
        EXPECT_EQ(mgr->GetWnd(i)->GetDwg()->GetID(), QLatin1String(ids[i]));
        EXPECT_EQ(mgr->GetWnd(i)->GetViewText(), shown[i]) << i;
        EXPECT_TRUE(mgr->GetWnd(i)->isVisible());
    }
}

TEST_P(DlgDwgMgrTest, TheOpenCommandNeedsAProjectDrawingInTheMainWindow)
{
    mgr->SetProject(QStringLiteral("5"));
    RCmdUI ui(33129);
    // The command is recognised even while it is disabled.
    ASSERT_TRUE(mgr->OnCmdMsg(33129, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(ui.IsEnabled());
    // Sent despite the disabled state: it is consumed but opens nothing.
    ASSERT_TRUE(mgr->OnCmdMsg(33129, CN_COMMAND, nullptr));
    EXPECT_EQ(mgr->GetCount(), 0);
    CSbvDwgTag tag;
    ASSERT_EQ(m_mgr->LoadDwgTag(QStringLiteral("5.1"), tag), 1);
    mainDwg = std::make_unique<CSorbelDwg>(m_mgr);
    ASSERT_EQ(mainDwg->Open(tag, 1), 1);
    main->SetDwg(mainDwg.get());
    RCmdUI again(33129);
    ASSERT_TRUE(mgr->OnCmdMsg(33129, CN_UPDATE_COMMAND_UI, &again));
    EXPECT_TRUE(again.IsEnabled());
    ASSERT_TRUE(mgr->OnCmdMsg(33129, CN_COMMAND, nullptr));
    EXPECT_EQ(mgr->GetCount(), 1);
    // The neighbouring id is not the manager's and must be passed on.
    EXPECT_FALSE(mgr->OnCmdMsg(33130, CN_COMMAND, nullptr));
}

TEST_P(DlgDwgMgrTest, ConnectedToTheMainWindowTheWindowsFollowItsProject)
{
    int earlier = 0;
    // Installed before connecting, to prove that the manager's hook still calls the one it
    // replaced.
    GetDwgToolWndHooks().followProject = [&](const QString&) { ++earlier; };
    ConnectDlgDwgMgr(*mgr);
    CSbvDwgTag tag;
    ASSERT_EQ(m_mgr->LoadDwgTag(QStringLiteral("5.1"), tag), 1);
    mainDwg = std::make_unique<CSorbelDwg>(m_mgr);
    ASSERT_EQ(mainDwg->Open(tag, 1), 1);
    // Showing the drawing is enough to move the manager to project "5"; the test never calls
    // SetProject.
    main->SetDwg(mainDwg.get());
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(mgr->GetProjID(), QLatin1String("5"));
    // The open command reaches the manager through the main window.
    ASSERT_TRUE(main->OnCmdMsg(33129, CN_COMMAND, nullptr));
    ASSERT_EQ(mgr->GetCount(), 1);
    ASSERT_TRUE(mgr->GetWnd(0)->ShowDwgById(QStringLiteral("5.2"), QString()));
    // Leaving asks the extra windows too; showing no drawing saves and closes them.
    EXPECT_TRUE(main->CanLeave());
    main->SetDwg(nullptr);
    EXPECT_EQ(mgr->GetProjID(), QString());
    EXPECT_EQ(mgr->GetCount(), 0);
    EXPECT_TRUE(Slot(0).startsWith(QLatin1String("5.2")));
    // The hooks refer to the local counter and to the manager, so they are cleared before both go.
    SetDwgToolWndHooks({});
}

TEST_P(DlgDwgMgrTest, ClosingTheMiddleWindowDeletesTheHighestSlot)
{
    mgr->SetProject(QStringLiteral("5"));
    for (const char* id : {"5.1", "5.2", "5.3"})
        ASSERT_TRUE(mgr->OpenNew()->ShowDwgById(QLatin1String(id), QString()));
    // Leaving and returning writes slots 0 to 2; freshly opened windows have none yet.
    mgr->SetProject(QStringLiteral("6"));
    mgr->SetProject(QStringLiteral("5"));
    ASSERT_EQ(mgr->GetCount(), 3);
    ASSERT_FALSE(Slot(2).isEmpty());
    mgr->GetWnd(1)->close();
    QApplication::processEvents();
    EXPECT_EQ(mgr->GetCount(), 2);
    // The middle window was closed, yet slot 2 goes, because slots are numbered by position.
    EXPECT_TRUE(Slot(2).isEmpty());
    mgr->SetProject(QStringLiteral("6"));
    EXPECT_TRUE(Slot(0).startsWith(QLatin1String("5.1")));
    // The next save renumbers: 5.3 moves from slot 2 to slot 1.
    EXPECT_TRUE(Slot(1).startsWith(QLatin1String("5.3")));
    EXPECT_TRUE(Slot(2).isEmpty());
}

TEST_P(DlgDwgMgrTest, ADeletedDrawingHidesItsWindow)
{
    mgr->SetProject(QStringLiteral("5"));
    CRDlgDwg* a = mgr->OpenNew();
    CRDlgDwg* b = mgr->OpenNew();
    ASSERT_TRUE(a->ShowDwgById(QStringLiteral("5.1"), QString()));
    ASSERT_TRUE(b->ShowDwgById(QStringLiteral("5.2"), QString()));
    // Only the notice is sent; the row stays in the database, so the windows react to the call
    // alone.
    mgr->OnDwgDeleted(QStringLiteral("5.1"));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->GetDwg(), nullptr);
    // The view keeps its own pointer to the drawing and must let go of it too.
    EXPECT_EQ(a->GetView().GetDwg(), nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->GetDwg());
}

TEST_P(DlgDwgMgrTest, TypedPageNumbersOutsideTheDrawingChangeNothing)
{
    mgr->SetProject(QStringLiteral("5"));
    CRDlgDwg* wnd = mgr->OpenNew();
    ASSERT_TRUE(wnd->ShowDwgById(QStringLiteral("5.1"), QString()));
    // With three pages, 0 and 4 lie just outside the accepted numbers 1 to 3; the others are no
    // number and a negative one.
    for (const char* typed : {"0", "4", "x", "-1"}) {
        wnd->GoToTypedPage(QLatin1String(typed));
        EXPECT_EQ(wnd->GetDwg()->GetImgPage(), 0) << typed;
    }
    wnd->GoToTypedPage(QStringLiteral("3"));
    // Typed numbers count from one, page indexes from zero.
    EXPECT_EQ(wnd->GetDwg()->GetImgPage(), 2);
    EXPECT_EQ(wnd->GetPageCombo()->currentText(), QLatin1String("3"));
}

TEST_P(DlgDwgMgrTest, SwapExchangesDrawingsAndViewsWithTheMainWindow)
{
    mgr->SetProject(QStringLiteral("5"));
    CSbvDwgTag tag;
    ASSERT_EQ(m_mgr->LoadDwgTag(QStringLiteral("5.1"), tag), 1);
    mainDwg = std::make_unique<CSorbelDwg>(m_mgr);
    ASSERT_EQ(mainDwg->Open(tag, 1), 1);
    main->SetDwg(mainDwg.get());
    const QSize client = main->viewport()->size();
    main->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1500;200;300"), false);
    CRDlgDwg* wnd = mgr->OpenNew();
    ASSERT_TRUE(wnd->ShowDwgById(QStringLiteral("5.2"), QStringLiteral("2000;100;50")));
    // Taken before the swap, after which the extra window holds the main window's view.
    const QString extraView = wnd->GetViewText();

    wnd->SwapWithMain();
    ASSERT_TRUE(main->GetDwg());
    EXPECT_EQ(main->GetDwg()->GetID(), QLatin1String("5.2"));
    // Both drawing and view must cross over, in each direction.
    EXPECT_EQ(main->GetVwMgr().FormatView(true), extraView);
    ASSERT_TRUE(wnd->GetDwg());
    EXPECT_EQ(wnd->GetDwg()->GetID(), QLatin1String("5.1"));
    EXPECT_EQ(wnd->GetViewText(), QLatin1String("1500;200;300"));
}

// The suite is parameterized by database engine and runs here with SQLite only.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgDwgMgrTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
