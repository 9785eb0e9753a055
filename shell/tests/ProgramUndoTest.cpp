// Edit > Undo and Redo in the running program: a measurement drawn from the takeoff bar and
// deleted with the Delete key comes back with Ctrl+Z, stored again with its worksheet
// assignments, and goes again with Ctrl+Y, shown or gone on the screen at once; a redo never
// deletes what was changed after its undo; and random runs of deletes, moves, undos, redos and
// Refresh All keep the stored rows, the drawing, the screen, the summary panel and the menu in
// step with what the user did.
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/DoxSumList.h"
#include "panels/meas/GuiCPnlDoxSum.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/QtyList.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ProgramWalk.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <random>

namespace {

class ProgramUndoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_dwg);
    }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    static bool Stored(const QString& doxId) { return CSbvProjDBMgr::Get()->LoadDox(doxId, 0, 3) != nullptr; }
    // The takeoff bar's button of the command.
    QToolButton* TkoButton(UINT id) const
    {
        QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko);
        if (!bar)
            return nullptr;
        for (QAction* action : bar->actions()) {
            if (action->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        return nullptr;
    }

    QString m_proj, m_dwg;
};

// The program with area measurements in a solid fill, one window pixel a sheet pixel, and the
// measurement summary among the control panels; what the user does with the keys and the mouse,
// and what the screen shows.
class ProgramUndoShownTest : public ProgramUndoTest {
protected:
    void SetUp() override
    {
        ProgramUndoTest::SetUp();
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0),
                                QString::number(RCPnlKind::DoxSum) + QStringLiteral(";5"));
    }
    CMainFrame* Start()
    {
        CMainFrame* frame = StartOnDwg();
        if (!frame)
            return nullptr;
        AddEditTrace(SolidAreaTrace(QStringLiteral("Floor area")));
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        frame->OnIdleUpdate();
        m_paper = Screen();
        m_closer = std::make_unique<RWindowCloser>();
        return frame;
    }
    static CMainFrame* Frame() { return GetMainFrame(); }
    // Ctrl+Z and Ctrl+Y with the focus in the drawing, the menu items following their commands.
    static void Undo()
    {
        Frame()->OnIdleUpdate();
        Key(Qt::Key_Z, Qt::ControlModifier);
    }
    static void Redo()
    {
        Frame()->OnIdleUpdate();
        Key(Qt::Key_Y, Qt::ControlModifier);
    }
    static bool UndoOn() { return Frame()->UpdateCmdUI(RCmd::Undo).IsEnabled(); }
    static bool RedoOn() { return Frame()->UpdateCmdUI(RCmd::Redo).IsEnabled(); }
    // A rectangle of the sheet measured with N, four clicks and S; its ID.
    static QString DrawArea(const RECT& r)
    {
        const CSbvDoxTko* tko =
            ShellTest::DrawArea({SheetToWnd({int(r.left), int(r.top)}), SheetToWnd({int(r.right), int(r.top)}),
                                 SheetToWnd({int(r.right), int(r.bottom)}), SheetToWnd({int(r.left), int(r.bottom)})});
        return tko ? tko->GetOwnID() : QString();
    }
    // A click on the middle of the rectangle's top edge picks it.
    static void Pick(const RECT& r) { ClickSheet({{int(r.left + r.right) / 2, int(r.top)}}); }
    // The Delete key (its question answered Yes).
    static void Delete() { Key(Qt::Key_Delete); }
    // The button goes down inside the rectangle and comes up moved by the offset, in steps.
    static void Drag(const RECT& r, POINT by)
    {
        const QPoint from = SheetToWnd({int(r.left) + 30, int(r.bottom) - 30});
        const QPoint to = from + QPoint(by.x, by.y);
        QTest::mouseMove(View(), from);
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 3; ++step) {
            QTest::mouseMove(View(), from + (to - from) * step / 3);
            QApplication::processEvents();
        }
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    // Project > Refresh All from the project tool bar: the drawing is read again.
    static void RefreshAll()
    {
        QToolButton* button = nullptr;
        for (QToolBar* bar : Frame()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions())
                if (action->data().toUInt() == RCmd::RefreshAll && bar->widgetForAction(action))
                    button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }));
    }
    // What the screen shows now, once the window's paint requests are done.
    static QImage Screen()
    {
        WaitFor([] { return false; }, 60);
        return Frame()->screen()->grabWindow(Frame()->winId()).toImage();
    }
    // Whether the screen shows a fill inside the rectangle: at a point away from its outline
    // where the sheet itself is white.
    bool Filled(const QImage& screen, const RECT& r) const
    {
        for (LONG y = r.top + 12; y < r.bottom - 12; y += 6) {
            for (LONG x = r.left + 12; x < r.right - 12; x += 6) {
                const QPoint at = View()->mapTo(Frame(), SheetToWnd({int(x), int(y)}));
                if (m_paper.pixelColor(at) == QColor(Qt::white))
                    return screen.pixelColor(at) != QColor(Qt::white);
            }
        }
        ADD_FAILURE() << "no white paper inside " << r.left << "," << r.top;
        return false;
    }
    static std::unique_ptr<CSbvDox> Row(const QString& id) { return CSbvProjDBMgr::Get()->LoadDox(id, 0, 3); }
    // The measurements the summary panel totals.
    static int SummaryCount()
    {
        int counted = 0;
        if (auto* sum = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlDoxSum>(RCPnlKind::DoxSum))
            for (const auto& group : sum->GetList()->Groups())
                counted += int(group->Members.size());
        return counted;
    }
    // The program started with the rectangle measured, deleted and brought back with Ctrl+Z.
    void StartWithUndoneDelete(const RECT& r, QString& id)
    {
        ASSERT_NE(Start(), nullptr);
        id = DrawArea(r);
        ASSERT_FALSE(id.isEmpty());
        Pick(r);
        Delete();
        ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); }));
        Undo();
        ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
        ASSERT_TRUE(RedoOn());
    }
    // The rectangle's corners as the measurement holds them.
    static std::vector<POINT> Corners(const RECT& r)
    {
        return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    }
    static RECT Moved(RECT r, POINT by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

    void TearDown() override
    {
        m_closer.reset();
        ProgramUndoTest::TearDown();
    }

    // The screen before any measurement was drawn.
    QImage m_paper;
    // Every window a key opens is noted and closed.
    std::unique_ptr<RWindowCloser> m_closer;
};

}  // namespace

TEST_F(ProgramUndoTest, DeletedMeasurementComesBackWithUndoAndGoesAgainWithRedo)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Floor area");
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace.Desc);
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    frame->OnIdleUpdate();

    // An area from the takeoff bar, four corners, finished with Select.
    QToolButton* area = TkoButton(32874);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isEnabled());
    QTest::mouseClick(area, Qt::LeftButton);
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    frame->OnIdleUpdate();
    QToolButton* select = TkoButton(32811);
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();
    ASSERT_TRUE(Stored(id));
    frame->OnIdleUpdate();
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());

    // Picked on its edge and deleted with the key (the question answered Yes).
    ClickPoints(view, {{200, 100}});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_FALSE(Stored(id));
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());

    // Ctrl+Z: back on the drawing and in the database.
    // The idle refresh enables the menu items that have keys.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_TRUE(Stored(id));
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());

    // Ctrl+Y: gone again, from both.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; }));
    EXPECT_FALSE(Stored(id));
    EXPECT_TRUE(frame->UpdateCmdUI(RCmd::Undo).IsEnabled());
    EXPECT_FALSE(frame->UpdateCmdUI(RCmd::Redo).IsEnabled());
}

TEST_F(ProgramUndoTest, ADeletedMeasurementComesBackAssignedToItsWorksheetItems)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32874), Qt::LeftButton);
    QWidget* view = GetMainDwgWnd()->viewport();
    ClickPoints(view, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    frame->OnIdleUpdate();
    QTest::mouseClick(TkoButton(32811), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    const QString id = Dwg()->GetDoxs().front()->GetOwnID();

    // Assigned to two items of the worksheet.
    CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
    QStringList items;
    for (const char* desc : {"Slab", "Topping"}) {
        CSbvItemNode node;
        node.Desc = QString::fromLatin1(desc);
        node.DataType = ItemTypeArea;
        node.DoxAsn = 1;
        QString error;
        ASSERT_EQ(db.AddItemNode(m_proj, node, &error), 1) << qPrintable(error);
        ASSERT_EQ(db.AddDoxAsn(CSbvDoxAsn(node.NodeID, id, {}, -1), error), 1) << qPrintable(error);
        items << node.NodeID;
    }
    auto assigned = [&db, &id] {
        QStringList nodes;
        db.ListDoxAsnNodeIds(id, &nodes);
        nodes.sort();
        return nodes;
    };
    items.sort();
    ASSERT_EQ(assigned(), items);

    // Deleted with the key, its assignments go with it; Ctrl+Z stores both again.
    ClickPoints(view, {{200, 100}});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(assigned().isEmpty());
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_EQ(assigned(), items);

    // Redo deletes both again, and the next Undo brings the assignments back once more.
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; }));
    EXPECT_TRUE(assigned().isEmpty());
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_EQ(assigned(), items);
}

TEST_F(ProgramUndoShownTest, UndoAndRedoOfADeleteShowOnTheScreenAtOnce)
{
    ASSERT_NE(Start(), nullptr);
    const RECT r{120, 120, 320, 260};
    const QString id = DrawArea(r);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(Filled(Screen(), r));
    EXPECT_EQ(SummaryCount(), 1);

    // The screen and the summary panel follow the delete, and Ctrl+Z, Ctrl+Y and Ctrl+Z again:
    // no other event paints or reloads them.
    Pick(r);
    Delete();
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); }));
    EXPECT_FALSE(Filled(Screen(), r));
    EXPECT_EQ(SummaryCount(), 0);
    for (int round = 0; round < 2; ++round) {
        Undo();
        ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; })) << round;
        EXPECT_TRUE(Row(id)) << round;
        const QImage back = Screen();
        EXPECT_TRUE(Filled(back, r)) << round;
        EXPECT_EQ(SummaryCount(), 1) << round;
        if (round == 0)
            EXPECT_TRUE(SaveScreenshot(back, QStringLiteral("ProgramUndo_DeleteUndone")));
        Redo();
        ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; })) << round;
        EXPECT_FALSE(Row(id)) << round;
        EXPECT_FALSE(Filled(Screen(), r)) << round;
        EXPECT_EQ(SummaryCount(), 0) << round;
    }
}

// Ctrl+Z and Ctrl+Y belong to Edit > Undo and Redo even while those are grey: they never reach
// the drawing as Z (the short trace editor) or Y.
TEST_F(ProgramUndoShownTest, CtrlZAndCtrlYWithNothingToTakeBackDoNothing)
{
    ASSERT_NE(Start(), nullptr);
    const RECT r{120, 120, 320, 260};
    const QString id = DrawArea(r);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_NE(Editor().GetEditDox(), nullptr);
    ASSERT_FALSE(UndoOn());
    ASSERT_FALSE(RedoOn());
    for (const int key : {Qt::Key_Z, Qt::Key_Y}) {
        Key(key, Qt::ControlModifier);
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(m_closer->Opened().isEmpty()) << qPrintable(m_closer->Opened().join(u' '));
        EXPECT_TRUE(Row(id));
        EXPECT_TRUE(Filled(Screen(), r));
    }
    // The letters alone still run their commands: Z opens the short trace editor.
    Key(Qt::Key_Z);
    EXPECT_TRUE(WaitFor([&] { return !m_closer->Opened().isEmpty(); })) << "Z";
}

TEST_F(ProgramUndoShownTest, ARedoOfADeleteTakesTheSelectedMeasurementOffTheScreen)
{
    const RECT r{120, 120, 320, 260};
    QString id;
    ASSERT_NO_FATAL_FAILURE(StartWithUndoneDelete(r, id));

    // Picked again, it is the one being edited when Ctrl+Y deletes it once more: the editor lets
    // it go, so the screen shows what is stored.
    Pick(r);
    ASSERT_NE(Editor().GetEditDox(), nullptr);
    Redo();
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) == nullptr; }));
    EXPECT_FALSE(Row(id));
    EXPECT_EQ(Editor().GetEditDox(), nullptr);
    EXPECT_FALSE(Filled(Screen(), r));
    Undo();
    ASSERT_TRUE(WaitFor([&] { return Dwg()->FindDoxById(id) != nullptr; }));
    EXPECT_TRUE(Filled(Screen(), r));
}

// Delete, Undo, Refresh All, pick it, M and a drag, Undo, Redo, Refresh All: the redo has nothing
// left to do once the move was made, and the measurement stays where the undo put it.
TEST_F(ProgramUndoShownTest, AMoveAfterAnUndoneDeleteEndsItsRedo)
{
    const RECT r{120, 120, 320, 260};
    QString id;
    ASSERT_NO_FATAL_FAILURE(StartWithUndoneDelete(r, id));
    RefreshAll();
    ASSERT_NE(Dwg()->FindDoxById(id), nullptr);

    Pick(r);
    Key(Qt::Key_M);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMove);
    const POINT by{300, 100};
    Drag(r, by);
    ASSERT_TRUE(WaitFor([&] { return Row(id) && DoxPoints(*Row(id)) == Corners(Moved(r, by)); }));
    EXPECT_FALSE(RedoOn());
    Undo();
    ASSERT_TRUE(WaitFor([&] { return Row(id) && DoxPoints(*Row(id)) == Corners(r); }));
    EXPECT_FALSE(RedoOn());
    Redo();
    for (const bool refreshed : {false, true}) {
        if (refreshed)
            RefreshAll();
        ASSERT_TRUE(Row(id)) << refreshed;
        EXPECT_EQ(DoxPoints(*Row(id)), Corners(r)) << refreshed;
        ASSERT_NE(Dwg()->FindDoxById(id), nullptr) << refreshed;
        EXPECT_EQ(DoxPoints(*Dwg()->FindDoxById(id)), Corners(r)) << refreshed;
        const QImage shown = Screen();
        EXPECT_TRUE(Filled(shown, r)) << refreshed;
        EXPECT_FALSE(Filled(shown, Moved(r, by))) << refreshed;
    }
}

namespace {

// What the user did, and so what must be stored and shown: the measurements where they are
// (stored or deleted), the one being edited and whether M is on, the editor's moves that Ctrl+Z
// takes back first, and the deletes to undo and redo.
struct RUndoModel {
    struct RMeas {
        QString id;
        RECT at{};
        bool stored = true;
    };
    std::vector<RMeas> meas;
    int work = -1;
    bool moving = false;
    std::vector<std::pair<int, POINT>> moves;
    std::vector<int> undoDeletes;
    std::vector<int> redoDeletes;

    int CountStored() const
    {
        return int(std::count_if(meas.begin(), meas.end(), [](const RMeas& m) { return m.stored; }));
    }
    void EndEdit()
    {
        work = -1;
        moving = false;
        moves.clear();
    }
};

}  // namespace

// Random runs of deletes, moves, undos, redos, S and Refresh All, made with the keys and the mouse
// on six measurements: after every step each one is stored exactly where the user left it or
// deleted, the drawing and the editor hold the same, the screen shows them filled where they are,
// the summary panel counts them, and Undo and Redo are offered exactly when they have something
// to do.
TEST_F(ProgramUndoShownTest, RandomRunsOfDeletesMovesUndosAndRedosLoseAndDuplicateNothing)
{
    ASSERT_NE(Start(), nullptr);
    RUndoModel model;
    for (int n = 0; n < 6; ++n) {
        const RECT at{60 + (n % 3) * 300, 60 + (n / 3) * 260, 200 + (n % 3) * 300, 160 + (n / 3) * 260};
        model.meas.push_back({DrawArea(at), at, true});
        ASSERT_FALSE(model.meas.back().id.isEmpty()) << n;
    }
    // The one drawn last stays the one being edited.
    model.work = int(model.meas.size()) - 1;
    const QString dwgId = Dwg()->GetID();
    // A measurement stays within 60 pixels of where it was drawn: none covers another.
    std::vector<RECT> home;
    for (const auto& m : model.meas)
        home.push_back(m.at);

    auto pickFor = [&](int n) {
        if (model.moving)
            Key(Qt::Key_S);
        model.moving = false;
        model.moves.clear();
        Pick(model.meas[size_t(n)].at);
        model.work = n;
    };
    // Whether everything is as the model says; the first difference in why.
    auto check = [&](QString& why) {
        std::vector<std::unique_ptr<CSbvDox>> rows;
        CSbvProjDBMgr::Get()->ListDwgDoxs(dwgId, rows, 3);
        if (int(rows.size()) != model.CountStored())
            return why = QStringLiteral("%1 rows stored").arg(rows.size()), false;
        if (!Dwg() || int(Dwg()->GetDoxs().size()) != model.CountStored())
            return why = QStringLiteral("%1 on the drawing").arg(Dwg() ? Dwg()->GetDoxs().size() : 0), false;
        const QImage screen = Screen();
        for (const auto& m : model.meas) {
            const QString name = QStringLiteral("%1 (%2)").arg(&m - model.meas.data()).arg(m.id);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->GetOwnID() == m.id; });
            const CSbvDox* shown = Dwg()->FindDoxById(m.id);
            if ((row != rows.end()) != m.stored || (shown != nullptr) != m.stored)
                return why = name + (m.stored ? QStringLiteral(" lost") : QStringLiteral(" still there")), false;
            if (m.stored && (DoxPoints(**row) != Corners(m.at) || DoxPoints(*shown) != Corners(m.at)))
                return why = name + QStringLiteral(" not where it was left"), false;
            if (Filled(screen, m.at) != m.stored)
                return why = name + (m.stored ? QStringLiteral(" not shown") : QStringLiteral(" still shown")), false;
        }
        const CSbvDox* edited = Editor().GetEditDox();
        if (model.work < 0 ? edited != nullptr
                           : !edited || edited->GetOwnID() != model.meas[size_t(model.work)].id ||
                                 DoxPoints(*edited) != Corners(model.meas[size_t(model.work)].at))
            return why = QStringLiteral("the editor works on another"), false;
        if (const int counted = SummaryCount(); counted != model.CountStored())
            return why = QStringLiteral("the summary counts %1").arg(counted), false;
        // The quantity list shows the quantities of the one being edited, and nothing without one.
        const auto* qty = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst);
        if (!qty || (qty->GetList()->GetCount() > 0) != (model.work >= 0))
            return why = QStringLiteral("the quantity list shows %1 rows").arg(qty ? qty->GetList()->GetCount() : -1), false;
        if (!m_closer->Opened().isEmpty())
            return why = m_closer->Opened().join(u' ') + QStringLiteral(" opened"), false;
        if (UndoOn() != (!model.moves.empty() || !model.undoDeletes.empty()) || RedoOn() != !model.redoDeletes.empty())
            return why = QStringLiteral("Undo %1, Redo %2 offered").arg(UndoOn()).arg(RedoOn()), false;
        return true;
    };

    for (const unsigned seed : {46u, 4601u}) {
        std::mt19937 random(seed);
        auto pick = [&](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
        QStringList done;
        for (int step = 0; step < 30; ++step) {
            std::vector<int> stored;
            for (int n = 0; n < int(model.meas.size()); ++n)
                if (model.meas[size_t(n)].stored)
                    stored.push_back(n);
            const int what = pick(12);
            if (what < 3 && !stored.empty()) {
                const int n = stored[size_t(pick(int(stored.size())))];
                done << QStringLiteral("delete %1").arg(n);
                if (model.work != n)
                    pickFor(n);
                Delete();
                model.meas[size_t(n)].stored = false;
                model.undoDeletes.push_back(n);
                model.redoDeletes.clear();
                model.EndEdit();
            } else if (what < 6 && !stored.empty()) {
                const int n = stored[size_t(pick(int(stored.size())))];
                RUndoModel::RMeas& m = model.meas[size_t(n)];
                // Between 10 and 40 pixels each way, kept near home.
                auto along = [&](LONG now, LONG origin) {
                    const int by = (10 + pick(31)) * (pick(2) ? 1 : -1);
                    return std::abs(now + by - origin) > 60 ? -by : by;
                };
                const POINT by{along(m.at.left, home[size_t(n)].left), along(m.at.top, home[size_t(n)].top)};
                done << QStringLiteral("move %1 by %2,%3").arg(n).arg(by.x).arg(by.y);
                if (model.work != n || !model.moving) {
                    if (model.work != n)
                        pickFor(n);
                    Key(Qt::Key_M);
                    model.moving = true;
                }
                Drag(m.at, by);
                m.at = Moved(m.at, by);
                model.moves.push_back({n, by});
                model.redoDeletes.clear();
            } else if (what < 8) {
                done << QStringLiteral("undo");
                Undo();
                if (!model.moves.empty()) {
                    const auto [n, by] = model.moves.back();
                    model.moves.pop_back();
                    model.meas[size_t(n)].at = Moved(model.meas[size_t(n)].at, {-by.x, -by.y});
                } else if (!model.undoDeletes.empty()) {
                    model.meas[size_t(model.undoDeletes.back())].stored = true;
                    model.redoDeletes.push_back(model.undoDeletes.back());
                    model.undoDeletes.pop_back();
                }
            } else if (what < 10) {
                done << QStringLiteral("redo");
                Redo();
                if (!model.redoDeletes.empty()) {
                    const int n = model.redoDeletes.back();
                    model.meas[size_t(n)].stored = false;
                    model.undoDeletes.push_back(n);
                    model.redoDeletes.pop_back();
                    if (model.work == n)
                        model.EndEdit();
                }
            } else if (what < 11) {
                done << QStringLiteral("S");
                Key(Qt::Key_S);
                model.moving = false;
                model.moves.clear();
            } else {
                done << QStringLiteral("refresh all");
                RefreshAll();
                model.EndEdit();
            }
            QString why;
            if (!WaitFor([&] { return check(why); }, 2000))
                SaveScreenshot(Screen(), QStringLiteral("ProgramUndo_RandomFailed"));
            ASSERT_TRUE(check(why))
                << "seed " << seed << ": " << qPrintable(why) << " after " << qPrintable(done.join(u", "));
        }
    }
}
