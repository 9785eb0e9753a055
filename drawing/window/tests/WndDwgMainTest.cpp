// The main drawing window on a stored drawing of a project: the last view written on leaving
// and restored on showing, leaving refused by pending edits, the enabling of its commands by
// the open-dialog mask and the top tool, the Delete key and links on double-click.
#include "drawing/window/WndDwg.h"

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/window/DlgBirdVw.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/display/DwgDesk.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/projects/SbvDwgTag.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A tool stack whose top type the test sets.
class TypedStack : public RDwgToolStack {
public:
    // Tests write this directly to pretend that a tool is on top, without pushing a real one.
    int type = 0;
    std::vector<int> events;
    // Keeps only the kind of event, in order of arrival; the other arguments are dropped.
    void Dispatch(int event, int, int, int) override { events.push_back(event); }
    // Only the latest type is kept, so Pop goes back to 0 and not to the tool below.
    bool Push(int t) override
    {
        type = t;
        return true;
    }
    void Pop() override { type = 0; }
    int TopType() const override { return type; }
    QCursor TopCursor() const override { return QCursor(Qt::ArrowCursor); }
    bool IsFeedbackShown() const override { return false; }
    void HideFeedback() override {}
    void PaintFeedback(QPainter&) override {}
};

// SetUp stores one drawing and replaces what the window would ask of its surroundings with hooks.
// Some hooks answer from fields that a test may change at any time (mask, toolWndsFinish); others
// record what the window asked for (posted, opened, docCloseRefused).
class WndDwgMainTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure must be
        // tested here before the database is used.
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"));
        // Three pages, so that the last view can name a page other than the first and rotating all
        // pages has something to ask about.
        const QString file = wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, {{100, 100}, {100, 100}, {}});
        // OpenDwg finds the drawing through this row; 0 is the result that means success here.
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")},
                                                    {"ProjID", QStringLiteral("5")},
                                                    {"DocDesc", QStringLiteral("Plan")},
                                                    {"DocFile", file},
                                                    {"DocType", QStringLiteral(".tif")}}),
                  0);
        RDwgWndHooks hooks;
        // Read afresh at each call, so a test can change the mask under a living window. An empty
        // optional would mean that there is no frame.
        hooks.dlgMask = [this] { return std::optional<WORD>(mask); };
        hooks.postFrameCommand = [this](UINT id) { posted.push_back(id); };
        // A new window has its stack before it gets a drawing: tests use the pointer straight
        // after NewWindow.
        hooks.createToolStack = [this](CRWndDwgLt&) {
            auto made = std::make_unique<TypedStack>();
            stack = made.get();
            return made;
        };
        // Runs when a test calls GetDoxEd; until then editor is null, and tests rely on that to
        // check a window without an editor.
        hooks.createDoxEd = [this](CRWndDwgLt&, RDwgCmdPane*) {
            auto made = std::make_unique<wndtest::TestEditor>();
            editor = made.get();
            return made;
        };
        // Records the drawing and its view as one text, such as "5.2|North", instead of opening
        // anything.
        hooks.goToDwg = [this](const QString& dwgId, const QString& view, const QString&, int) {
            opened.push_back(dwgId + QLatin1Char('|') + view);
            return 1;
        };
        SetDwgWndHooks(std::move(hooks));
        RDwgToolWndHooks tools;
        tools.finishEdits = [this](QWidget*) { return toolWndsFinish; };
        tools.refuseDocClose = [this] { ++docCloseRefused; };
        SetDwgToolWndHooks(std::move(tools));
    }
    void TearDown() override
    {
        // The window is destroyed before the hooks it may call and before the database closes;
        // after that the lambdas holding this fixture are released.
        wnd.reset();
        SetDwgWndHooks({});
        SetDwgToolWndHooks({});
        ProjDbTest::TearDown();
    }

    // Loads the stored drawing as a new object each time, so state seen in a second one can come
    // only from the database. The EXPECT macros are used because ASSERT cannot stand in a function
    // that returns a value.
    std::unique_ptr<CSorbelDwg> OpenDwg(int secondary = 0)
    {
        auto dwg = std::make_unique<CSorbelDwg>();
        // Set before Open, so the drawing is already secondary while it opens.
        dwg->SetSecondary(secondary);
        CSbvDwgTag tag;
        EXPECT_EQ(m_mgr->LoadDwgTag(QStringLiteral("5.1"), tag), 1);
        EXPECT_EQ(dwg->Open(tag, 1), 1);
        return dwg;
    }
    // The window comes up without a drawing; the test chooses when to call SetDwg.
    std::unique_ptr<CRWndDwg> NewWindow()
    {
        auto w = std::make_unique<CRWndDwg>();
        w->resize(400, 300);
        w->show();
        return w;
    }
    // Gives an empty text when nothing is stored, which is how the tests check that nothing was
    // written.
    QString Pref(const QString& key)
    {
        QString value;
        m_mgr->GetProjPref(QStringLiteral("5"), key, value, true);
        return value;
    }
    // Asks the window for the state of a command as a menu would. The window must answer for the
    // id even when the command turns out disabled.
    RCmdUI Update(UINT id)
    {
        RCmdUI ui(id);
        EXPECT_TRUE(wnd->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        return ui;
    }

    // Zero stands for no open dialog; each bit may block some commands and leave others alone.
    WORD mask = 0;
    bool toolWndsFinish = true;
    int docCloseRefused = 0;
    std::vector<UINT> posted;
    std::vector<QString> opened;
    // This pointer and the next are borrowed: the objects were handed over to the window, so
    // neither may be used once it is gone.
    TypedStack* stack = nullptr;
    wndtest::TestEditor* editor = nullptr;
    std::unique_ptr<CRWndDwg> wnd;
};

}  // namespace

TEST_P(WndDwgMainTest, LeavingWritesTheLastViewAndShowingTheDrawingAgainRestoresIt)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    EXPECT_TRUE(wnd->IsFullView());
    const QSize client = wnd->viewport()->size();
    // 1500 is the ratio 1.5 in thousandths, and the last field is the page, counted from 0; the
    // flag true goes with a text that carries a page.
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1500;200;300;1"), true);
    wnd->GetVwMgr().Rotate(90, client.width(), client.height());
    // Taken after the rotation, so it describes the view that leaving has to store.
    const QString view = wnd->GetVwMgr().FormatView(true);
    // CanLeave is not a mere question: when it agrees, it also writes the view.
    ASSERT_TRUE(wnd->CanLeave());
    EXPECT_EQ(Pref(QStringLiteral("Dwg1/LastView")), view);
    // The key is made of the drawing's number and the page: Dwg1.1 is page 1 of drawing 5.1 and
    // has no page field in its value, while Dwg1 stands for the whole drawing and names the page.
    EXPECT_EQ(Pref(QStringLiteral("Dwg1.1/LastView")), wnd->GetVwMgr().FormatView(false));
    EXPECT_EQ(Pref(QStringLiteral("Dwg1.1/Rotation")), QLatin1String("90"));
    // A copy, as the window it comes from is destroyed on the next line.
    const POINT origin = wnd->GetVwMgr().GetOrigin();
    wnd.reset();

    auto again = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(again.get());
    EXPECT_FALSE(wnd->IsFullView());
    EXPECT_DOUBLE_EQ(wnd->GetVwMgr().GetRatioX(), 1.5);
    EXPECT_EQ(wnd->GetVwMgr().GetOrigin(), origin);
    EXPECT_EQ(again->GetImgPage(), 1);
    EXPECT_EQ(again->GetImgRotation(), 90);
}

TEST_P(WndDwgMainTest, ASecondaryDrawingKeepsItsOwnViewAndNoRotation)
{
    // A secondary drawing writes under keys ending in X, so it cannot overwrite the view of the
    // primary one. Its rotation is not stored at all.
    auto dwg = OpenDwg(1);
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    const QSize client = wnd->viewport()->size();
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("2000;100;100"), false);
    ASSERT_TRUE(wnd->CanLeave());
    EXPECT_EQ(Pref(QStringLiteral("Dwg1/LastViewX")), QLatin1String("2000;100;100"));
    EXPECT_EQ(Pref(QStringLiteral("Dwg1.0/LastViewX")), QLatin1String("2000;100;100"));
    // The primary drawing's key stays empty, which shows that the two views are kept apart.
    EXPECT_TRUE(Pref(QStringLiteral("Dwg1/LastView")).isEmpty());
    EXPECT_TRUE(Pref(QStringLiteral("Dwg1.0/Rotation")).isEmpty());
}

TEST_P(WndDwgMainTest, ALooseDrawingIsShownInFullViewAndWritesNothing)
{
    // Loaded straight from a file, the drawing belongs to no project, so there is nowhere to keep
    // its view. Leaving must still be allowed.
    CSorbelDwg loose;
    ASSERT_EQ(loose.LoadImage(wndtest::InkTiff(QStringLiteral("loose.tif"), 800, 600, {{}}), 0), 1);
    wnd = NewWindow();
    wnd->SetDwg(&loose);
    EXPECT_TRUE(wnd->IsFullView());
    EXPECT_TRUE(wnd->CanLeave());
    EXPECT_EQ(CountRows(CSbvProjDBMgr::ProjPrefs, QString()), 0);
}

TEST_P(WndDwgMainTest, TheEditorsToolPaintsOverTheWindowAndItsCopyViewOnly)
{
    CSorbelDwg loose;
    ASSERT_EQ(loose.LoadImage(wndtest::InkTiff(QStringLiteral("loose.tif"), 800, 600, {{}}), 0), 1);
    wnd = NewWindow();
    wnd->SetDwg(&loose);
    // Creates the editor, and with it the pointer used below; its overlay has no effect on the
    // first grab.
    ASSERT_TRUE(wnd->GetDoxEd());
    const QColor white(Qt::white);
    // The plain page before the tool paints. Without this check the red pixel below would prove
    // little.
    EXPECT_EQ(wnd->viewport()->grab().toImage().pixelColor(25, 25), white);
    editor->overlay = Qt::red;
    EXPECT_EQ(wnd->viewport()->grab().toImage().pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(editor->overlayFlags & 1, 1) << "painted as the overlay";
    // The copied view is rendered apart from the screen and has to include the tool as well.
    EXPECT_EQ(wnd->RenderView().pixelColor(25, 25), QColor(Qt::red));
    // Another window showing the same drawing paints no tool of this one.
    CRWndDwgLt other;
    other.resize(400, 300);
    other.show();
    other.SetDwg(&loose);
    EXPECT_EQ(other.viewport()->grab().toImage().pixelColor(25, 25), white);
    // Lets go of the drawing before the two locals are destroyed.
    other.SetDwg(nullptr);
}

TEST_P(WndDwgMainTest, PendingEditsThatAreNotFinishedRefuseTheLeaveAndKeepTheView)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    // Without an editor there would be no pending edits to refuse the leave.
    ASSERT_TRUE(wnd->GetDoxEd());
    editor->finish = false;
    // A refusal must leave all as it was: the user's window is told once, no view is written and
    // the drawing stays shown.
    EXPECT_FALSE(wnd->CanLeave());
    EXPECT_EQ(docCloseRefused, 1);
    EXPECT_TRUE(Pref(QStringLiteral("Dwg1/LastView")).isEmpty());
    EXPECT_EQ(wnd->GetDwg(), dwg.get());

    editor->finish = true;
    // Now the editor agrees and the tool windows do not. One refusal is enough, and the counter
    // goes from 1 to 2.
    toolWndsFinish = false;
    EXPECT_FALSE(wnd->CanLeave());
    EXPECT_EQ(docCloseRefused, 2);
    toolWndsFinish = true;
    EXPECT_TRUE(wnd->CanLeave());
    // The view is written only once both have agreed.
    EXPECT_FALSE(Pref(QStringLiteral("Dwg1/LastView")).isEmpty());
}

TEST_P(WndDwgMainTest, CommandsAreEnabledByTheDialogMaskAndTheTopTool)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    struct RCase {
        UINT id;
        WORD mask;
        bool zoomed;
        int tool;
        bool enabled;
        int checked;
    };
    // The same bit can matter to one command and not to another: 0x10 disables 32795, yet 0x2018,
    // which contains it, leaves 32778 enabled. A tool on top can lift a block: with 0x80, command
    // 32772 is disabled under tool 0 and enabled under tool 5.
    const RCase cases[] = {
        {32771, 0, false, 0, false, 1},      // full size in full view: checked, disabled
        {32771, 0, true, 0, true, 0},        //
        {32771, 0x80, true, 0, false, 0},    // rectangle mode blocks
        {32771, 0x80, true, 4, true, 0},     // unless a pattern-search rectangle is on top
        {32772, 0, false, 0, true, 0},       // zoom in stays enabled
        {32772, 0x80, false, 5, true, 0},    //
        {32772, 0x80, false, 0, false, 0},   //
        {32773, 0, false, 0, false, 0},      // zoom out disabled in full view
        {32773, 0, true, 0, true, 0},        //
        {32774, 0x80, false, 0, false, 0},   // zoom rectangle
        {32774, 0x80, false, 13, true, 1},   //
        {32774, 0, false, 0, true, 0},       //
        {32777, 0, false, 0, false, 1},      // rotate to the shown angle: checked, disabled
        {32778, 0, false, 0, true, 0},       //
        {32778, 0x2018, false, 0, true, 0},  // pattern search and rename leave rotation free
        {32778, 0x0020, false, 0, false, 0}, //
        {33322, 0, false, 0, true, 0},       // rotate all pages
        {33321, 0, false, 0, false, 1},      //
        {32795, 0, false, 0, true, 0},       // scale dialogs: no dialog open
        {32795, 0x10, false, 0, false, 0},   //
        {33007, 0, false, 0, true, 0},       //
        {33060, 0, false, 0, true, 0},       // rotate the project's drawings
        {33060, 0x01, false, 0, false, 0},   //
        {33207, 0xFFFF, false, 0, true, 0},  // copy view: always
        {32782, 0, false, 0, false, 0},      // legend: a drawing without doxels
        {57643, 0, false, 0, false, 0},      // undo without an editor
        {1130, 0xFFFF, false, 0, true, 0},   //
    };
    const QSize client = wnd->viewport()->size();
    for (const RCase& c : cases) {
        mask = c.mask;
        stack->type = c.tool;
        // The view is set in both cases, so no row inherits the zoom of the row before.
        if (c.zoomed)
            wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
        else
            wnd->GetVwMgr().SetFullView(client.width(), client.height());
        const RCmdUI ui = Update(c.id);
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id << " mask " << c.mask << " tool " << c.tool;
        EXPECT_EQ(ui.GetCheck(), c.checked) << c.id << " mask " << c.mask << " tool " << c.tool;
    }
    // With an editor, undo follows the editor's answer.
    mask = 0;
    // Created only after the loop, because the table's row for 57643 expects undo without an
    // editor. The window's undo then follows editor command 32801.
    ASSERT_TRUE(wnd->GetDoxEd());
    editor->enabled = {32801};
    EXPECT_TRUE(Update(57643).IsEnabled());
}

TEST_P(WndDwgMainTest, WithoutAFrameEveryMaskTestPasses)
{
    // The empty answer replaces the fixture's hook. It differs from a mask of 0, which says that a
    // frame is there and no dialog blocks.
    GetDwgWndHooks().dlgMask = [] { return std::optional<WORD>(); };
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    EXPECT_TRUE(Update(32795).IsEnabled());
    EXPECT_TRUE(Update(32778).IsEnabled());
}

TEST_P(WndDwgMainTest, RotatingThePageStoresItsRotationAndTellsThePanels)
{
    std::vector<int> events;
    // Set on the hooks already in place; the others from SetUp stay as they are.
    GetDwgWndHooks().notifyCtrlPanels = [&](int event) { events.push_back(event); };
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    // The rotate commands run in quarter turns from 32777, so 32779 is two turns on: 180 degrees.
    ASSERT_TRUE(wnd->OnCmdMsg(32779, CN_COMMAND, nullptr));
    EXPECT_EQ(dwg->GetImgRotation(), 180);
    int stored = -1;
    // Read back from the database for page 0, the page shown, and not from the drawing in memory.
    ASSERT_TRUE(m_mgr->GetDwgPageRotation(QStringLiteral("5.1"), 0, stored));
    EXPECT_EQ(stored, 180);
    EXPECT_EQ(events, std::vector<int>({2}));
    // The shown angle again does nothing.
    ASSERT_TRUE(wnd->OnCmdMsg(32779, CN_COMMAND, nullptr));
    // The count stays at 1: the command is still handled, but no second event goes out.
    EXPECT_EQ(events.size(), 1u);
}

TEST_P(WndDwgMainTest, TheDeleteKeyAsksOnceThenPostsDeletionOfAnEmptyDrawing)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    RMsgBoxRecorder box;
    // Queued before the key, since the question is asked while the key is being handled.
    box.QueueAnswer(IDNO);
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    EXPECT_TRUE(posted.empty());
    box.QueueAnswer(IDYES);
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    // The window deletes nothing itself; it posts the command to the frame, and only after a Yes.
    EXPECT_EQ(posted, std::vector<UINT>({33353}));
    ASSERT_EQ(box.Texts().size(), 2);
    EXPECT_EQ(box.Texts()[0], QLatin1String("Are you sure you want to delete this DRAWING\nand all associated information?"));
}

TEST_P(WndDwgMainTest, ADrawingWithDoxelsIsNotDeletedByTheKeyAndAHyperlinkOpensItsTarget)
{
    auto dwg = OpenDwg();
    auto link = std::make_unique<CSbvDoxAnoHLnk>(dwg.get());
    link->AddPoint(200, 200, true);
    link->SetTarget(QStringLiteral("5.2"), QStringLiteral("North"));
    link->Update();
    // Ownership passes to the drawing, so the link is completed first: point, target, then Update.
    dwg->AddDox(std::move(link));
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    RMsgBoxRecorder box;
    // No answer is queued: with a doxel present the key gives a notice instead of the question,
    // and nothing is posted.
    QTest::keyClick(wnd.get(), Qt::Key_Delete);
    EXPECT_TRUE(posted.empty());
    ASSERT_EQ(box.Texts().size(), 1);
    EXPECT_EQ(box.Texts()[0],
              QLatin1String("Drawing has measurements and/or annotations.\nIt can't be deleted via the Delete key."));

    // No editor yet: the stack goes on. With one, the link's icon opens its target.
    const POINT at = wnd->GetVwMgr().DwgToWnd(200, 200);
    // 2 passes the double-click on to the tool stack and 0 means it was used up. The point is
    // converted from drawing to window units, because full view shrinks the page.
    EXPECT_EQ(wnd->OnDblClk(at.x, at.y), 2);
    ASSERT_TRUE(wnd->GetDoxEd());
    EXPECT_EQ(wnd->OnDblClk(at.x, at.y), 0);
    EXPECT_EQ(opened, std::vector<QString>({QStringLiteral("5.2|North")}));
    // Far from it nothing is hit.
    EXPECT_EQ(wnd->OnDblClk(390, 290), 2);
    // A blocking dialog stops the double-click.
    mask = 0x20;
    // The same point that worked above, so only the mask can be the reason for the refusal.
    EXPECT_EQ(wnd->OnDblClk(at.x, at.y), 2);
}

TEST_P(WndDwgMainTest, TheDoxelUnderTheCursorGivesTheTooltipThatAMoveTakesAway)
{
    auto dwg = OpenDwg();
    auto link = std::make_unique<CSbvDoxAnoHLnk>(dwg.get());
    link->AddPoint(200, 200, true);
    link->SetDesc(QStringLiteral("To the north wing"));
    link->Update();
    dwg->AddDox(std::move(link));
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    const POINT at = wnd->GetVwMgr().DwgToWnd(200, 200);
    const QPoint local(at.x, at.y);
    // Help events are sent by hand, so the test need not wait for Qt's hover delay. The empty spot
    // comes first, while no tip is up that could be mistaken for its own.
    QHelpEvent away(QEvent::ToolTip, QPoint(390, 290), wnd->viewport()->mapToGlobal(QPoint(390, 290)));
    QApplication::sendEvent(wnd->viewport(), &away);
    EXPECT_FALSE(QToolTip::isVisible());
    QHelpEvent over(QEvent::ToolTip, local, wnd->viewport()->mapToGlobal(local));
    QApplication::sendEvent(wnd->viewport(), &over);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QLatin1String("To the north wing")));
    // Qt takes a hidden tip away after a short fade.
    QTest::mouseMove(wnd->viewport(), local + QPoint(1, 0));
    QTest::qWait(400);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_P(WndDwgMainTest, TheMainKeyMapIsAskedAfterTheLightOneAndSendsWindowCommandsToTheFrame)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    struct RCase {
        int key;
        int edCmd;
        int wndCmd;
    };
    const int x = CRWndDwgLt::kExtended;
    // These keys come on top of the light window's map, which refuses some of them, such as 9, 'A'
    // and 'Q'. As there, one of the two commands is 0.
    const RCase cases[] = {{9, 32843, 0},   {32, 32842, 0},   {'1', 32844, 0},  {'2', 32827, 0},    {'4', 32828, 0},
                           {'A', 32805, 0}, {'B', 32901, 0},  {'C', 32826, 0},  {'E', 32806, 0},    {'I', 32834, 0},
                           {'K', 32885, 0}, {'L', 32823, 0},  {'M', 32804, 0},  {'N', 32803, 0},    {'P', 32898, 0},
                           {'Q', 0, 33294}, {'T', 32809, 0},  {'W', 32824, 0},  {'X', 32833, 0},    {'Z', 32878, 0},
                           {107, 32847, 0}, {189, 32847, 0},  {113, 0, 33293},  {0x25 + x, 0, 33029}, {0x27 + x, 0, 33030}};
    for (const RCase& c : cases) {
        int ed = -1, w = -1;
        EXPECT_TRUE(wnd->MapKey(c.key, ed, w)) << c.key;
        EXPECT_EQ(ed, c.edCmd) << c.key;
        EXPECT_EQ(w, c.wndCmd) << c.key;
    }
    QTest::keyClick(wnd.get(), Qt::Key_PageDown);
    QTest::keyClick(wnd.get(), Qt::Key_PageUp);
    QTest::keyClick(wnd.get(), Qt::Key_F2);
    QTest::keyClick(wnd.get(), Qt::Key_Left, Qt::KeypadModifier);
    // Four keys, three commands. Page Down and Page Up come from the light map and F2 (113) from
    // the main one; the number-pad Left is not extended, so it is not mapped and posts nothing.
    EXPECT_EQ(posted, std::vector<UINT>({33361, 33363, 33293}));
}

TEST_P(WndDwgMainTest, MouseEventsReachTheToolStackOnlyWithADrawing)
{
    wnd = NewWindow();
    QTest::mouseClick(wnd->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The stack exists but must hear nothing: there is no drawing yet.
    EXPECT_TRUE(stack->events.empty());
    auto dwg = OpenDwg();
    wnd->SetDwg(dwg.get());
    // Focus is taken away first, so the last check shows that the press itself brought it.
    wnd->clearFocus();
    ASSERT_NE(wnd->focusWidget(), wnd.get());
    QTest::mousePress(wnd->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(wnd->viewport(), QPoint(30, 30));
    QTest::mouseRelease(wnd->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseClick(wnd->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseClick(wnd->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(30, 30));
    std::vector<int> got = stack->events;
    EXPECT_GE(std::count(got.begin(), got.end(), EvMouseMove), 1);
    // Synthetic clicks may bring moves of their own: the buttons' order is what counts.
    got.erase(std::remove(got.begin(), got.end(), EvMouseMove), got.end());
    EXPECT_EQ(got, std::vector<int>({EvLButtonDown, EvLButtonUp, EvRButtonDown, EvRButtonUp, EvMButtonDown,
                                     EvMButtonUp}));
    // The left press took the keyboard focus (the window is not active offscreen).
    EXPECT_EQ(wnd->focusWidget(), wnd.get());
}

TEST_P(WndDwgMainTest, CopyViewPutsThePictureOnTheClipboard)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    ASSERT_TRUE(wnd->OnCmdMsg(33207, CN_COMMAND, nullptr));
    const QImage copied = QGuiApplication::clipboard()->image();
    // The full page is scaled by its height, about 1600 / 300 = 5.3 to 1, so its 2000 pixels fill
    // about 375 of 400 columns. That leaves a strip of desk at the right, while point (2, 2) falls
    // well inside the 100 pixel ink.
    ASSERT_EQ(copied.size(), wnd->viewport()->size());
    // The ink of the page's top-left corner shows at the window's corner.
    EXPECT_EQ(copied.pixelColor(2, 2), QColor(Qt::black));
    // Beyond the page lies the desk, as on the screen.
    EXPECT_EQ(copied.pixelColor(copied.width() - 2, copied.height() - 2),
              QColor(GetRValue(kDwgDeskColor), GetGValue(kDwgDeskColor), GetBValue(kDwgDeskColor)));
}

TEST_P(WndDwgMainTest, ShowingADrawingMovesTheToolWindowsToItsProjectAndBringsBackTheBirdsEye)
{
    std::vector<QString> followed;
    int closed = 0;
    GetDwgToolWndHooks().followProject = [&](const QString& projId) { followed.push_back(projId); };
    // The hook has to close the view itself, as the real tool windows would; the counter shows how
    // often the window asked.
    GetDwgToolWndHooks().closeBirdsEye = [&] {
        ++closed;
        wnd->CloseBirdsEye();
    };
    std::vector<int> moved;
    GetDwgWndHooks().notifyPanesViewMoved = [&](int value) { moved.push_back(value); };
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    // Runs what SetDwg left in the event queue, so the checks see the settled state.
    QApplication::processEvents();
    EXPECT_EQ(followed, std::vector<QString>({QStringLiteral("5")}));
    // The bird's-eye view is asked to close at each change of drawing, even though none was open.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wnd->GetBirdsEye(), nullptr);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), 0);

    // A setting outside the window, so it is put back at the end for the tests that follow.
    SetBirdVwShow(true);
    CSorbelDwg loose;
    ASSERT_EQ(loose.LoadImage(wndtest::InkTiff(QStringLiteral("loose.tif"), 800, 600, {{}}), 0), 1);
    wnd->SetDwg(&loose);
    QApplication::processEvents();
    // A loose drawing has no project, and the tool windows are told so with an empty id.
    EXPECT_EQ(followed.back(), QString());
    ASSERT_NE(wnd->GetBirdsEye(), nullptr);
    EXPECT_TRUE(wnd->GetBirdsEye()->isVisible());
    // Without a drawing the bird's-eye view stays closed.
    wnd->SetDwg(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(wnd->GetBirdsEye(), nullptr);
    // Three calls of SetDwg, three requests to close: the stored drawing, the loose one and none.
    EXPECT_EQ(closed, 3);
    SetBirdVwShow(false);
}

TEST_P(WndDwgMainTest, RotatingAllPagesAsksOnlyForADrawingOfSeveralPages)
{
    auto dwg = OpenDwg();
    wnd = NewWindow();
    wnd->SetDwg(dwg.get());
    // A rotation kept for a page that is not shown; the Yes must remove it, as the last lookup of
    // this drawing checks.
    m_mgr->SetDwgPageRotation(QStringLiteral("5.1"), 1, 270);
    RMsgBoxRecorder box;
    box.QueueAnswer(IDYES);
    // 33321 stands for 0 degrees and the ids go up by quarter turns: 33322 is 90, and 33323 below
    // is 180.
    ASSERT_TRUE(wnd->OnCmdMsg(33322, CN_COMMAND, nullptr));
    QApplication::processEvents();
    EXPECT_EQ(box.Texts(), QStringList({QStringLiteral("Override rotations for previously viewed pages?")}));
    EXPECT_EQ(dwg->GetRotation(), 90);
    // The shown page follows through the posted rotate-page command.
    EXPECT_EQ(dwg->GetImgRotation(), 90);
    int stored = -1;
    // False means that nothing is stored for the page any more, so it will follow the drawing's
    // rotation of 90.
    EXPECT_FALSE(m_mgr->GetDwgPageRotation(QStringLiteral("5.1"), 1, stored));

    CSorbelDwg single;
    ASSERT_EQ(single.LoadImage(wndtest::InkTiff(QStringLiteral("one.tif"), 800, 600, {{}}), 0), 1);
    wnd->SetDwg(&single);
    // Drops the earlier question, so an empty list means that the single page asked nothing.
    box.Clear();
    ASSERT_TRUE(wnd->OnCmdMsg(33323, CN_COMMAND, nullptr));
    QApplication::processEvents();
    EXPECT_TRUE(box.Texts().isEmpty());
    EXPECT_EQ(single.GetImgRotation(), 180);
}

TEST_P(WndDwgMainTest, LinkDragTypesNeedAProjectDrawing)
{
    wnd = NewWindow();
    SetDoxDragType(DragLink);
    // Asking for the state has an effect here: without a project drawing, the link type just set
    // falls back to DragValue.
    const RCmdUI links = Update(33132);
    EXPECT_FALSE(links.IsEnabled());
    EXPECT_EQ(GetDoxDragType(), int(DragValue));
    EXPECT_EQ(Update(33131).GetCheck(), 1);
    // The command counts as handled, yet the drag type does not change.
    ASSERT_TRUE(wnd->OnCmdMsg(33133, CN_COMMAND, nullptr));
    EXPECT_EQ(GetDoxDragType(), int(DragValue));

    auto dwg = OpenDwg();
    wnd->SetDwg(dwg.get());
    ASSERT_TRUE(wnd->OnCmdMsg(33133, CN_COMMAND, nullptr));
    EXPECT_EQ(GetDoxDragType(), int(DragBdCd));
    EXPECT_EQ(Update(33133).GetCheck(), 1);
    EXPECT_TRUE(Update(33132).IsEnabled());
    // The drag type is shared by the whole process, so it is reset for later tests.
    SetDoxDragType(DragValue);
}

// The TEST_P bodies run only through this line, once for each engine listed.
INSTANTIATE_TEST_SUITE_P(Sqlite, WndDwgMainTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
