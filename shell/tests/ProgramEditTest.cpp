// The editor's whole-doxel commands in the running program, driven by the mouse and the keys:
// M and a drag move a stored measurement and Ctrl+drag copies it (both stored, taken back by
// Backspace and Ctrl+Z, there after a restart), zoomed out as well, D edits the description,
// Shift+T the trace, T picks a standard trace and Z opens the short trace editor, the
// right-click menu offers the measurement's rows and runs one, H switches the crosshair lines,
// and a favourite double-clicked with Ctrl repeats its annotation. Pictures of the menu, of the
// trace list and of moves in progress are kept.
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/DlgDoxDesc.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/doxels/tests/DoxTestUtil.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlFav.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceEasy.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

std::vector<POINT> Shifted(std::vector<POINT> pts, POINT by)
{
    for (POINT& p : pts) {
        p.x += by.x;
        p.y += by.y;
    }
    return pts;
}

class ProgramEditTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    // The standard area trace the measurements start in, its description on the label.
    void AddAreaTrace()
    {
        CRTrace trace = SolidAreaTrace(QStringLiteral("Floor area"));
        trace.LabelDisplay = CRTrace::LabelDesc;
        AddEditTrace(trace);
        // One window pixel is one sheet pixel: no magnifier takes over the drags.
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    }
    // The ID of an area drawn at the window points; empty when none was stored.
    static QString DrawAreaId(const std::vector<QPoint>& corners)
    {
        const CSbvDoxTko* tko = DrawArea(corners);
        return tko ? tko->GetOwnID() : QString();
    }
    static std::unique_ptr<CSbvDox> Row(const QString& id) { return CSbvProjDBMgr::Get()->LoadDox(id, 0, 3); }
    static POINT ToDwg(QPoint wnd) { return GetMainDwgWnd()->GetVwMgr().WndToDwg(wnd.x(), wnd.y()); }
    // The button goes down at from, the mouse moves to to in steps and the button comes up
    // there; pause runs while the button is still down.
    static void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods, const std::function<void()>& pause = {})
    {
        QTest::mouseMove(View(), from);
        QTest::mousePress(View(), Qt::LeftButton, mods, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(View(), from + (to - from) * step / 4);
            QApplication::processEvents();
        }
        if (pause)
            pause();
        QTest::mouseRelease(View(), Qt::LeftButton, mods, to);
        QApplication::processEvents();
    }
    // The frame with the popup menu laid over it where it shows.
    static QImage WithPopup(QWidget* frame, QWidget* popup)
    {
        QImage shot = frame->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(frame->mapFromGlobal(popup->pos()), popup->grab());
        return shot;
    }
};

}  // namespace

TEST_F(ProgramEditTest, MAndADragMoveAStoredMeasurementAndCtrlDragCopiesIt)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    const std::vector<POINT> start = DoxPoints(*Row(id));
    frame->OnIdleUpdate();

    // M, then a drag from inside the measurement: the outline follows the mouse.
    Key(Qt::Key_M);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMove);
    const QPoint from(200, 175);
    const QPoint to(320, 235);
    const POINT by{ToDwg(to).x - ToDwg(from).x, ToDwg(to).y - ToDwg(from).y};
    Drag(from, to, Qt::NoModifier, [frame] {
        WaitFor([] { return false; }, 150);
        EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramEdit_MoveInProgress")));
    });
    ASSERT_TRUE(WaitFor([&] { return DoxPoints(*Row(id)) == Shifted(start, by); }));
    EXPECT_EQ(DoxPoints(*Dwg()->FindDoxById(id)), Shifted(start, by));

    // Ctrl held at the press copies instead: a second stored measurement, the first stays.
    const QPoint again(320, 235);
    const QPoint copyTo(520, 285);
    const POINT byCopy{ToDwg(copyTo).x - ToDwg(again).x, ToDwg(copyTo).y - ToDwg(again).y};
    Drag(again, copyTo, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 2; }));
    const QString copy = Dwg()->GetDoxs().back()->GetOwnID();
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_NE(copy, id);
    EXPECT_EQ(DoxPoints(*Row(copy)), Shifted(Shifted(start, by), byCopy));
    EXPECT_EQ(DoxPoints(*Row(id)), Shifted(start, by));

    // Backspace takes the copy back, Ctrl+Z the move.
    Key(Qt::Key_Backspace);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1; }));
    EXPECT_FALSE(Row(copy));
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return DoxPoints(*Row(id)) == start; }));
    EXPECT_EQ(DoxPoints(*Dwg()->FindDoxById(id)), start);

    // Moved and copied once more, the program ends; started again it shows both as stored.
    Drag(from, to, Qt::NoModifier);
    ASSERT_TRUE(WaitFor([&] { return DoxPoints(*Row(id)) == Shifted(start, by); }));
    Drag(again, copyTo, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 2; }));
    EndProgram();
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_EQ(Dwg()->GetDoxs().size(), 2u);
    std::vector<std::vector<POINT>> shown;
    for (const auto& dox : Dwg()->GetDoxs())
        shown.push_back(DoxPoints(*dox));
    EXPECT_NE(std::find(shown.begin(), shown.end(), Shifted(start, by)), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Shifted(Shifted(start, by), byCopy)), shown.end());
}

TEST_F(ProgramEditTest, AMovedMeasurementEndsUnderTheMouseAtEveryZoom)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    frame->OnIdleUpdate();
    // A sheet pixel a window pixel, then zoomed out so far that a drag brings up the magnifier.
    for (const char* view : {"1000;0;0", "2500;0;0"}) {
        ScaleOpenDwg(4.0, QLatin1String(view));
        frame->OnIdleUpdate();
        if (Editor().GetTool() != CSbvDoxEd::ToolMove)
            Key(Qt::Key_M);
        ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMove) << view;
        const std::vector<POINT> before = DoxPoints(*Row(id));
        // From the middle of the measurement, 130 by 70 window pixels.
        const POINT mid = GetMainDwgWnd()->GetVwMgr().DwgToWnd({(before[0].x + before[2].x) / 2, (before[0].y + before[2].y) / 2});
        const QPoint from(mid.x, mid.y);
        const QPoint to = from + QPoint(130, 70);
        const POINT by{ToDwg(to).x - ToDwg(from).x, ToDwg(to).y - ToDwg(from).y};
        Drag(from, to, Qt::NoModifier, [&] {
            if (QLatin1String(view) != QLatin1String("2500;0;0"))
                return;
            WaitFor([] { return false; }, 150);
            EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ProgramEdit_MoveZoomedOut")));
        });
        ASSERT_TRUE(WaitFor([&] { return DoxPoints(*Row(id)) == Shifted(before, by); }))
            << view << ": by " << by.x << ", " << by.y << " from " << before[0].x << ", " << before[0].y << " to "
            << DoxPoints(*Row(id))[0].x << ", " << DoxPoints(*Row(id))[0].y;
        EXPECT_EQ(DoxPoints(*Dwg()->FindDoxById(id)), Shifted(before, by)) << view;
    }
}

TEST_F(ProgramEditTest, TPicksAStandardTraceAndZChangesItInTheShortEditorBothStored)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    CRTrace finish;
    finish.SetDefaults();
    finish.SetQuickDefaults(QStringLiteral("A"));
    finish.Desc = QStringLiteral("Wall finish");
    finish.LineColor = RGB(200, 0, 0);
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(finish, message)) << qPrintable(message);
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    frame->OnIdleUpdate();

    // T: the trace tree opens on the measurement's trace; a double click on another row picks it.
    QString preselected;
    vrnotest::WhenModalShows([&preselected](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgTraceStdTree*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        CListBoxTrace* list = dlg->GetList();
        if (const CRTrace* current = list->GetSelTrace())
            preselected = current->Desc;
        const int row = list->FindDesc(QStringLiteral("Wall finish"));
        ASSERT_GE(row, 0);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramEdit_TraceList")));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    Key(Qt::Key_T);
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetTrace()->Desc == QLatin1String("Wall finish"); }))
        << qPrintable(Row(id)->GetTrace()->Desc);
    EXPECT_EQ(preselected, QLatin1String("Floor area"));
    EXPECT_EQ(Row(id)->GetTrace()->LineColor, RGB(200, 0, 0));
    EXPECT_EQ(Editor().GetEditTko()->GetTrace()->Desc, QLatin1String("Wall finish"));
    frame->OnIdleUpdate();

    // Z: the short editor on that trace; a new description with OK is the measurement's.
    QString opened;
    vrnotest::WhenModalShows([&opened](QWidget* w) {
        auto* dlg = qobject_cast<CDlgTraceEasy*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgTraceEasy::IdcDesc));
        opened = desc->text();
        desc->selectAll();
        QTest::keyClicks(desc, QStringLiteral("Lobby floor"));
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Key(Qt::Key_Z);
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetTrace()->Desc == QLatin1String("Lobby floor"); }))
        << qPrintable(Row(id)->GetTrace()->Desc);
    EXPECT_EQ(opened, QLatin1String("Wall finish"));
    frame->OnIdleUpdate();
    // Each is a step of its own: Backspace takes the short editor's change back.
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(WaitFor([&] { return Row(id)->GetTrace()->Desc == QLatin1String("Wall finish"); }))
        << qPrintable(Row(id)->GetTrace()->Desc);
}

TEST_F(ProgramEditTest, DEditsTheDescriptionWhichIsStoredAndLabelsTheMeasurement)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    bool asked = false;
    vrnotest::WhenModalShows([&asked](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgDoxDesc*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        asked = true;
        dlg->GetEdit()->selectAll();
        QTest::keyClicks(dlg->GetEdit(), QStringLiteral("North wing"));
        QTest::keyClick(dlg->GetEdit(), Qt::Key_Return);
    });
    Key(Qt::Key_D);
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetDesc() == QLatin1String("North wing"); }))
        << qPrintable(Row(id)->GetDesc());
    EXPECT_TRUE(asked) << qPrintable(m_boxes->Texts().join(u'|'));
    const auto* shown = dynamic_cast<const CSbvDoxTko*>(Dwg()->FindDoxById(id));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->GetLabelText().contains(QLatin1String("North wing"))) << qPrintable(shown->GetLabelText());
    frame->OnIdleUpdate();
    // Undo gives the old text back.
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(WaitFor([&] { return Row(id)->GetDesc().isEmpty(); }));
}

TEST_F(ProgramEditTest, ShiftTOpensTheTraceEditorOnTheMeasurementsTraceAndTheChangeIsStored)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    QString opened;
    vrnotest::WhenModalShows([&opened](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgTrace*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        opened = dlg->GetTrace().Desc;
        auto* width = qobject_cast<QSpinBox*>(dlg->GetCtrl(CDlgTrace::IdcWidth));
        ASSERT_NE(width, nullptr);
        width->setValue(7);
        dlg->accept();
    });
    Key(Qt::Key_T, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return Row(id)->GetTrace() && Row(id)->GetTrace()->LineWidth == 7; }));
    EXPECT_EQ(opened, QLatin1String("Floor area"));
    ASSERT_NE(Dwg()->FindDoxById(id), nullptr);
    EXPECT_EQ(Dwg()->FindDoxById(id)->GetTrace()->LineWidth, 7);
    EXPECT_EQ(Editor().GetEditTko()->GetTrace()->LineWidth, 7);
}

TEST_F(ProgramEditTest, TheRightClickMenuOffersTheMeasurementsRowsAndOneRuns)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString id = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(id.isEmpty());
    Editor().Reset(false, CSbvDoxEd::ToolSelect);
    frame->OnIdleUpdate();

    QStringList rows;
    bool shown = false;
    auto* timer = new QTimer(frame);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        shown = true;
        EXPECT_TRUE(SaveScreenshot(WithPopup(frame, menu), QStringLiteral("ProgramEdit_ContextMenu")));
        QAction* uncounted = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                rows << action->text();
            if (action->text() == QLatin1String("Point 2 Uncounted"))
                uncounted = action;
        }
        ASSERT_NE(uncounted, nullptr) << qPrintable(rows.join(u'|'));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(uncounted).center());
    });
    timer->start(20);
    // A right click on the second corner selects the measurement and opens its menu there.
    QTest::mouseMove(View(), QPoint(300, 100));
    QTest::mouseClick(View(), Qt::RightButton, {}, QPoint(300, 100));
    ASSERT_TRUE(WaitFor([&] { return shown; }));
    for (const char* row : {"Copy Measurement", "Edit Description...", "Edit Trace...", "Delete Measurement",
                            "Delete Point 2", "Draw leader to point 2", "Select From List...",
                            "Flip/Rotate Measurements", "Generate Dimension Annotations"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << " in " << qPrintable(rows.join(u'|'));
    ASSERT_TRUE(WaitFor([&] { return static_cast<const CSbvDoxTko&>(*Row(id)).GetPtUncounted(1); }));
    EXPECT_TRUE(static_cast<const CSbvDoxTko*>(Dwg()->FindDoxById(id))->GetPtUncounted(1));
    EXPECT_EQ(Editor().GetEditDox()->GetOwnID(), id);
}

TEST_F(ProgramEditTest, HSwitchesTheCrosshairLinesOnAndOff)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    // The lines follow the tools that pick points: a new measurement.
    Key(Qt::Key_N);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolNewTko);
    QCursor::setPos(View()->mapToGlobal(QPoint(400, 300)));
    QTest::mouseMove(View(), QPoint(400, 300));
    const bool before = GetMainDwgWnd()->IsCrosshairDrawn();
    Key(Qt::Key_H);
    EXPECT_NE(GetMainDwgWnd()->IsCrosshairDrawn(), before);
    int use = -1;
    GetAppPrefs()->ReadInt(RPref::DwgView_XHairUse, use);
    EXPECT_EQ(use, before ? 0 : 1);
    if (!before) {
        EXPECT_EQ(GetMainDwgWnd()->GetCrosshairPoint().x, 400);
        EXPECT_EQ(GetMainDwgWnd()->GetCrosshairPoint().y, 300);
    }
    Key(Qt::Key_H);
    EXPECT_EQ(GetMainDwgWnd()->IsCrosshairDrawn(), before);
}

TEST_F(ProgramEditTest, ARectangleFavouriteDoubleClickedWithCtrlDrawsOneRectangleAfterTheOther)
{
    // The first bar shows the favourites, the project's ones open.
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("10"));
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_FavProjOpen, 1);
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
    CRCPnlSet* set = GetBarCPnlSet(0);
    ASSERT_NE(set, nullptr);
    auto* panel = set->GetPanelAs<CRGuiCPnlFav>(RCPnlKind::Fav);
    ASSERT_NE(panel, nullptr);
    CSbvDoxAnoRect rect;
    rect.SetDesc(QStringLiteral("Opening"));
    rect.SetLineColor(RGB(0, 0, 255));
    rect.AddPoint(0, 0, false);
    rect.AddPoint(10, 10, false);
    auto fav = std::make_unique<CSbvFav>();
    fav->SetDoxel(rect);
    panel->GetFavs(CRGuiCPnlFav::GroupProject).push_back(std::move(fav));
    panel->SaveGroup(CRGuiCPnlFav::GroupProject);
    panel->Reload(0);
    int row = -1;
    for (int i = 0; i < panel->GetRowCount(); ++i)
        if (panel->GetRow(i)->GetFav() && panel->GetRow(i)->GetFav()->GetDesc() == QLatin1String("Opening"))
            row = i;
    ASSERT_GE(row, 0);
    const RECT r = panel->GetRow(row)->GetRect();
    QTest::mouseDClick(panel->GetRoot(), Qt::LeftButton, Qt::ControlModifier, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor([] { return Editor().GetTool() == CSbvDoxEd::ToolAnoRect; }));
    ASSERT_NE(Editor().GetEditAno(), nullptr);
    EXPECT_EQ(Editor().GetEditAno()->GetDesc(), QLatin1String("Opening"));

    ClickPoints(View(), {{100, 100}, {200, 180}});
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1 && !Dwg()->GetDoxs().front()->GetOwnID().isEmpty(); }));
    // The next one starts at once from the same favourite.
    ASSERT_TRUE(WaitFor([] { return Editor().GetTool() == CSbvDoxEd::ToolAnoRect && Editor().GetEditAno(); }));
    EXPECT_EQ(Editor().GetEditAno()->GetDesc(), QLatin1String("Opening"));
    ClickPoints(View(), {{300, 100}, {400, 180}});
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 2; }));
    const auto& second = static_cast<const CSbvDoxAno&>(*Dwg()->GetDoxs().back());
    EXPECT_EQ(second.GetAnoVals().LineColor, RGB(0, 0, 255));
    EXPECT_EQ(Row(second.GetOwnID())->GetDesc(), QLatin1String("Opening"));
}

TEST_F(ProgramEditTest, ShiftTOnSeveralSelectedMeasurementsEditsTheirTracesTogetherAndUndoTakesItBack)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    AddAreaTrace();
    const QString a = DrawAreaId({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    const QString b = DrawAreaId({{400, 100}, {600, 100}, {600, 250}, {400, 250}});
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    // The second measurement's trace gets a line of its own width first.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgTrace*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        qobject_cast<QSpinBox*>(dlg->GetCtrl(CDlgTrace::IdcWidth))->setValue(7);
        dlg->accept();
    });
    Key(Qt::Key_T, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return Row(b)->GetTrace()->LineWidth == 7; }));
    const int widthA = Row(a)->GetTrace()->LineWidth;
    ASSERT_NE(widthA, 7);

    // Multi-Select, a click into each, Shift+T: one list of both traces.
    frame->OnIdleUpdate();
    QToolButton* multi = TkoButton(32830);
    ASSERT_NE(multi, nullptr);
    QTest::mouseClick(multi, Qt::LeftButton);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMultSel);
    ClickPoints(View(), {{200, 175}, {500, 175}});
    ASSERT_EQ(Dwg()->GetSelection().size(), 2u);
    QString title;
    vrnotest::WhenModalShows([&title](QWidget* dlg) {
        title = dlg->windowTitle();
        // The description is the first row and has the focus: a key opens its edit at the end of
        // the text, which is taken back and typed anew.
        QWidget* edit = OpenFocusedCell(dlg, 'F');
        ASSERT_NE(edit, nullptr);
        for (int i = 0; i < int(QStringLiteral("Floor areaF").size()); ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("Footings"));
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("trace-properties")));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    Key(Qt::Key_T, Qt::ShiftModifier);
    EXPECT_EQ(title, QStringLiteral("Trace Properties"));
    ASSERT_TRUE(WaitFor([&] {
        return Row(a)->GetTrace()->Desc == QLatin1String("Footings") && Row(b)->GetTrace()->Desc == QLatin1String("Footings");
    })) << qPrintable(Row(a)->GetTrace()->Desc);
    // The width differed: each keeps its own.
    EXPECT_EQ(Row(a)->GetTrace()->LineWidth, widthA);
    EXPECT_EQ(Row(b)->GetTrace()->LineWidth, 7);
    EXPECT_EQ(Dwg()->FindDoxById(a)->GetTrace()->Desc, QStringLiteral("Footings"));

    // One undo gives both their traces back.
    frame->OnIdleUpdate();
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(WaitFor([&] {
        return Row(a)->GetTrace()->Desc == QLatin1String("Floor area") && Row(b)->GetTrace()->Desc == QLatin1String("Floor area");
    })) << qPrintable(Row(a)->GetTrace()->Desc);
    EXPECT_EQ(Row(b)->GetTrace()->LineWidth, 7);
}
