// The extra drawing windows in the program: the View menu opens one, its drawing list and named
// views show what is picked, a named view is shown in a new or an existing one, a deleted drawing
// hides its window, measurements stored, changed or deleted in the main window follow, and the
// windows come back at the next start.
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/ToolBars.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/widgets/DropPick.h"
#include "foundation/widgets/ListImgLst.h"
#include "foundation/widgets/WndImgLst.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlHost.h"
#include "panels/meas/MeasHost.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// Each test acts on a running program through its menu, editor or panel host, and reads the result
// back from the extra windows that Mgr() holds by index. SetUp prepares only the data; a test
// calls Start() itself, after which OpenId() gives the main window's drawing and ShownId() that of
// an extra window. Many results arrive through the event loop, so they are polled with WaitFor
// before exact values are compared. The main window and an extra window hold separate copies of a
// drawing, so the measurement tests look a measurement up by its id in the extra window's copy.
class ProgramExtraWndsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_first = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        m_second = AddDrawing(m_proj, QStringLiteral("B Second Floor"));
        // Written before the program starts: Start() opens no project itself and waits for a
        // drawing to appear.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // Kept apart from SetUp so that a test can end the program and start it again on the same
    // data.
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        // The tests use the main window's drawing right after Start(), so a drawing has to be open
        // by then.
        ASSERT_TRUE(WaitFor([&] { return !OpenId().isEmpty(); }));
        // The condition is never true, so this just lets events run until the time is up; the
        // false result is expected and ignored.
        WaitFor([] { return false; }, 200);
        ASSERT_NE(Mgr(), nullptr);
    }
    // Empty while there is no document or no drawing yet, which makes it usable as a polling
    // condition during the start.
    static QString OpenId()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc && doc->GetDwg() ? doc->GetDwg()->GetID() : QString();
    }
    static CRDlgDwgMgr* Mgr() { return GetMainDlgDwgMgr(); }
    // Empty for a window without a drawing. The index counts from zero and must be below
    // GetCount(), since the window is used unchecked.
    static QString ShownId(int i)
    {
        const CSorbelDwg* dwg = Mgr()->GetWnd(i)->GetDwg();
        return dwg ? dwg->GetID() : QString();
    }

    // Ids, not descriptions. The order of adding is also the order of the descriptions, so row 0
    // of the drawing list is m_first and row 1 is m_second.
    QString m_proj, m_first, m_second;
};

}  // namespace

TEST_F(ProgramExtraWndsTest, TheMenuOpensAWindowWhoseDrawingListShowsADrawingOfTheProject)
{
    Start();
    EXPECT_EQ(Mgr()->GetProjID(), m_proj);
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Open Extra Drawing Window"));
    ASSERT_TRUE(WaitFor([] { return Mgr()->GetCount() == 1 && Mgr()->GetWnd(0)->isVisible(); }));
    CRDlgDwg* wnd = Mgr()->GetWnd(0);
    // A window opened from the menu starts without a drawing, so its strip has nothing to name.
    EXPECT_EQ(wnd->GetDwg(), nullptr);
    EXPECT_TRUE(wnd->GetStrip()->GetText().isEmpty());
    EXPECT_NE(wnd->GetAnoBar(), nullptr);
    EXPECT_GE(wnd->GetAnoBar()->findChildren<QComboBox*>().size(), 1);

    // The drawing list drops under the strip with the project's drawings by description.
    QTest::mouseClick(wnd->GetDwgListButton(), Qt::LeftButton);
    CRDropContList* cont = wnd->GetDropCont();
    ASSERT_TRUE(WaitFor([&] { return cont->isVisible(); }));
    const RECT strip = wnd->GetStripRect();
    EXPECT_EQ(cont->geometry().left(), strip.left);
    EXPECT_EQ(cont->geometry().top(), strip.bottom);
    CRListImgLst* list = cont->GetList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A Ground Floor"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("B Second Floor"));
    EXPECT_FALSE(list->item(1)->icon().isNull());

    // A click on the entry the main window does not show shows that drawing here: the strip and
    // the caption name it.
    const QString mainBefore = OpenId();
    // If the main window shows m_first, row is 1, the pick is m_second and 1 - row is 0, the main
    // window's own entry. Both descriptions are copied before the click, so the later checks do
    // not depend on the list's contents.
    const int row = mainBefore == m_first ? 1 : 0;
    const QString pick = row == 1 ? m_second : m_first;
    const QString pickDesc = list->item(row)->text();
    const QString mainDesc = list->item(1 - row)->text();
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the two belong together.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_TRUE(WaitFor([&] { return ShownId(0) == pick; }));
    EXPECT_FALSE(cont->isVisible());
    EXPECT_EQ(wnd->GetStrip()->GetText(), pickDesc);
    EXPECT_EQ(wnd->windowTitle(), pickDesc);
    EXPECT_GE(wnd->GetStrip()->GetImage(), 0);
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(SaveScreenshot(wnd->grab().toImage(), QStringLiteral("extra-window-picked")));

    // The same button right after a cancel does not drop the list again at once.
    QTest::mouseClick(wnd->GetDwgListButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return cont->isVisible(); }));
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !cont->isVisible(); }));
    // Called directly and without any wait after the cancel, because the refusal holds only for a
    // moment.
    wnd->ShowDwgList();
    EXPECT_FALSE(cont->isVisible());

    // Swapping puts the picked drawing into the main window and the main one here.
    QTest::mouseClick(wnd->GetSwapButton(), Qt::LeftButton);
    // Both windows change, so one condition covers both; a state with only one of them changed
    // does not count.
    ASSERT_TRUE(WaitFor([&] { return OpenId() == pick && ShownId(0) == mainBefore; }));
    // The main window changed drawings, not projects: the same window stayed open.
    ASSERT_EQ(Mgr()->GetCount(), 1);
    EXPECT_EQ(Mgr()->GetWnd(0), wnd);
    EXPECT_EQ(wnd->GetStrip()->GetText(), mainDesc);
}

TEST_F(ProgramExtraWndsTest, NamedViewsAreListedUnderTheirButtonAndAPickShowsTheView)
{
    Start();
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Open Extra Drawing Window"));
    ASSERT_TRUE(WaitFor([] { return Mgr()->GetCount() == 1; }));
    CRDlgDwg* wnd = Mgr()->GetWnd(0);

    // None yet: the button says so and drops nothing.
    m_boxes->Clear();
    QTest::mouseClick(wnd->GetNamedViewButton(), Qt::LeftButton);
    // The wait accepts the text of any message box, so texts collected earlier had to be cleared
    // before the click.
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("There are no named views for this project.")});
    EXPECT_FALSE(wnd->GetDropCont()->isVisible());

    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    struct RView {
        QString desc, dwgId, view;
    };
    // Stored as Stair, then Lobby, yet expected as Lobby, then Stair: the list goes by
    // description, not by the order of storing. The views lie on different drawings, so a pick has
    // to bring the right drawing as well as the view.
    for (const RView& v : {RView{QStringLiteral("Stair"), m_first, QStringLiteral("500;300;40")},
                           RView{QStringLiteral("Lobby"), m_second, QStringLiteral("500;100;200")}}) {
        CSbvDoxView view;
        view.SetDwgID(v.dwgId);
        view.SetDesc(v.desc);
        view.View = v.view;
        QString error;
        // The view needs its id before it is stored; AddDox returns 1 on success and otherwise
        // fills the error text.
        ASSERT_TRUE(db->NewDoxId(view));
        ASSERT_EQ(db->AddDox(view, error), 1) << error.toStdString();
    }

    QTest::mouseClick(wnd->GetNamedViewButton(), Qt::LeftButton);
    CRDropContList* cont = wnd->GetDropCont();
    ASSERT_TRUE(WaitFor([&] { return cont->isVisible(); }));
    CRListImgLst* list = cont->GetList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Stair"));
    const RECT button = wnd->GetNViewBtnRect();
    EXPECT_EQ(cont->geometry().left(), button.left);
    EXPECT_EQ(cont->geometry().top(), button.bottom);
    // The list hangs under its own button but takes its width from the strip.
    EXPECT_EQ(cont->geometry().width(), wnd->GetStripRect().Width());
    // The height must fit the two entries: with rows of 20 and a frame of 1, at most 2 * 20 + 2 *
    // 1 + 8 = 50.
    EXPECT_LE(cont->geometry().height(), 2 * list->visualItemRect(list->item(0)).height() + 2 * list->frameWidth() + 8);
    EXPECT_TRUE(SaveScreenshot(wnd->grab().toImage(), QStringLiteral("extra-window-views")));
    EXPECT_TRUE(SaveScreenshot(cont->grab().toImage(), QStringLiteral("extra-window-views-list")));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(WaitFor([&] { return ShownId(0) == m_second; }));
    EXPECT_EQ(wnd->GetViewText(), QStringLiteral("500;100;200"));
    EXPECT_EQ(wnd->GetStrip()->GetText(), QStringLiteral("B Second Floor"));
}

TEST_F(ProgramExtraWndsTest, AMeasurementStoredOrDeletedInTheMainWindowFollowsInTheExtraWindow)
{
    Start();
    CSorbelDwg* dwg = GetSorbelDoc()->GetDwg();
    CRScale scale;
    scale.Unset = 0;
    dwg->SetPageScale(scale, 0);
    // The extra window must show the same drawing as the main one, or the stored measurement would
    // not concern it.
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, dwg->GetID(), QString()));
    CSorbelDwg* extra = Mgr()->GetWnd(0)->GetDwg();
    ASSERT_NE(extra, nullptr);
    const size_t before = extra->GetDoxs().size();

    const QString id = StoreArea({100, 100, 300, 300});
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return extra->FindDoxById(id) != nullptr; }));
    // Exactly one more: the measurement must not be added twice.
    EXPECT_EQ(extra->GetDoxs().size(), before + 1);

    // Deleted with the Delete key in the main window: gone from the extra window's drawing.
    Editor().OnCmd(32830, -1, false);
    // The rectangle encloses the area from 100 to 300 stored above, so the Delete key has it
    // selected.
    Editor().SelectInRect({0, 0, 1700, 1100});
    Key(Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return extra->FindDoxById(id) == nullptr; }));
    EXPECT_EQ(extra->GetDoxs().size(), before);
}

TEST_F(ProgramExtraWndsTest, ANamedViewOpensANewExtraWindowAtThatViewAndAnExistingOneIsReused)
{
    Start();
    RCPnlHost& host = GetCPnlHost();
    EXPECT_EQ(host.GetExtraWndCount(), 0);
    // The first argument counts windows from one, and 0 asks for a new one, whereas GetWnd counts
    // from zero: number 1 here is GetWnd(0). A number without a window fails instead of opening
    // one.
    EXPECT_FALSE(host.ShowViewInExtraWnd(1, m_second, QStringLiteral("500;100;200"))) << "no window 1 yet";

    ASSERT_TRUE(host.ShowViewInExtraWnd(0, m_second, QStringLiteral("500;100;200")));
    ASSERT_EQ(host.GetExtraWndCount(), 1);
    EXPECT_EQ(ShownId(0), m_second);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;100;200"));
    EXPECT_TRUE(Mgr()->GetWnd(0)->isVisible());

    // Window 1 exists now: it takes the other drawing and view, and no window is added.
    ASSERT_TRUE(host.ShowViewInExtraWnd(1, m_first, QStringLiteral("500;300;40")));
    EXPECT_EQ(host.GetExtraWndCount(), 1);
    EXPECT_EQ(ShownId(0), m_first);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;300;40"));

    // A drawing that is not the project's opens nothing, and leaves no empty window behind.
    EXPECT_FALSE(host.ShowViewInExtraWnd(0, QStringLiteral("9.9"), QString()));
    // Polled, since a window made for the refused request may go away only after events have run.
    EXPECT_TRUE(WaitFor([] { return Mgr()->GetCount() == 1; }));
    EXPECT_EQ(ShownId(0), m_first);
}

TEST_F(ProgramExtraWndsTest, TheWindowsAreSavedAtTheEndAndComeBackAtTheNextStart)
{
    Start();
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, m_second, QStringLiteral("500;100;200")));
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, m_first, QStringLiteral("500;60;80")));
    EndProgram();

    Start();
    ASSERT_TRUE(WaitFor([] { return Mgr()->GetCount() == 2; })) << Mgr()->GetCount();
    // The windows return in the order they were opened. Each had its own drawing and view, so a
    // mix-up between them would show.
    EXPECT_EQ(ShownId(0), m_second);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;100;200"));
    EXPECT_EQ(ShownId(1), m_first);
    EXPECT_EQ(Mgr()->GetWnd(1)->GetViewText(), QStringLiteral("500;60;80"));
}

TEST_F(ProgramExtraWndsTest, ADeletedDrawingHidesItsExtraWindow)
{
    Start();
    // The drawing the main window does not show, so the deletion concerns the extra window alone.
    const QString other = OpenId() == m_first ? m_second : m_first;
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, other, QString()));
    ASSERT_TRUE(Mgr()->GetWnd(0)->isVisible());
    ASSERT_EQ(CSbvCmdMgr::Get()->DeleteDwg(other, false), 1);
    // Checked without waiting: the window is hidden by the time DeleteDwg returns. It stays in the
    // manager, so index 0 is still valid, but it has let go of its drawing.
    EXPECT_FALSE(Mgr()->GetWnd(0)->isVisible());
    EXPECT_EQ(Mgr()->GetWnd(0)->GetDwg(), nullptr);
    EXPECT_EQ(Mgr()->FindDwgTag(other), nullptr);
}

TEST_F(ProgramExtraWndsTest, AChangedMeasurementIsReadAgainInTheExtraWindowsThatShowIt)
{
    Start();
    CSorbelDwg* dwg = GetSorbelDoc()->GetDwg();
    CRScale scale;
    scale.Unset = 0;
    dwg->SetPageScale(scale, 0);
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    CSbvDoxEd& ed = editor->GetEditor();
    ed.OnCmd(32874, -1, false);
    ed.AddPoints({{100, 100}, {300, 100}, {300, 300}});
    ed.OnCmd(32811, -1, false);
    // The three points form a triangle, and the command after them leaves it as the editor's
    // current measurement, whose id serves to find it in the other copy.
    ASSERT_NE(ed.GetEditTko(), nullptr);
    const QString id = ed.GetEditTko()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());

    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, dwg->GetID(), QString()));
    CSorbelDwg* extra = Mgr()->GetWnd(0)->GetDwg();
    ASSERT_NE(extra, nullptr);
    // The window's own copy of the measurement, read from the project database.
    if (extra->GetDoxs().empty())
        extra->AddDoxUpdated(CSbvProjDBMgr::Get()->LoadDox(id, 0, 3));
    // The trace of the measurement in the extra window's own copy of the drawing.
    auto traceIn = [&id](const CSorbelDwg& d) -> std::optional<QString> {
        // A missing measurement, or one without a trace, gives no value at all, which keeps it
        // distinct from a trace with an empty description.
        for (const auto& dox : d.GetDoxs())
            if (dox->GetOwnID() == id && dox->GetTrace())
                return dox->GetTrace()->Desc;
        return std::nullopt;
    };
    const std::optional<QString> before = traceIn(*extra);
    ASSERT_TRUE(before.has_value());

    CRTrace slab;
    slab.SetDefaults();
    slab.Desc = QStringLiteral("Slab on grade");
    slab.DataTypes[0] = CRTrace::Area;
    ed.OnCmd(32830, -1, false);
    // The assignment works on the selection, so the triangle, which lies inside this rectangle, is
    // selected first.
    ed.SelectInRect({0, 0, 1700, 1100});
    ASSERT_TRUE(GetCPnlMeasHost().AssignTraceToSelection(slab));
    // The editor's change broadcast tells the extra window at once.
    EXPECT_NE(traceIn(*extra), before);
    // No wait here or above: the extra window's copy must already be current when the assignment
    // returns.
    EXPECT_EQ(traceIn(*extra), std::optional<QString>(slab.Desc));
    // A repeated notice for the same id must leave the measurement in place with its new trace.
    NotifyDoxChanged(&GetSorbelDoc()->GetFrame(), id, false);
    EXPECT_EQ(traceIn(*extra), std::optional<QString>(slab.Desc));
}
