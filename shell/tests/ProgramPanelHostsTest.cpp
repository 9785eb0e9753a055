// The panels' hosts in the program: the Bird's Eye View panel over the main drawing window, the
// filter panel's display filter on the open drawing, and the trace, breakdown and extension
// values that the measurement panels hand to the main window's editor.
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/extensions/SbvExtInst.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/Var.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnCat.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PnlBrkdn.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlBrdEye.h"
#include "panels/meas/MeasHost.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <QScrollBar>
#include <QTest>

namespace {

class ProgramPanelHostsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwgId = AddDrawing(m_proj, QStringLiteral("A Ground Floor"), 1700, 1100);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("0;5"));
    }
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == m_dwgId; }));
        WaitFor([] { return false; }, 200);
        ASSERT_NE(GetMainDwgWnd(), nullptr);
        CRScale scale;
        scale.Unset = 0;
        Dwg()->SetPageScale(scale, 0);
    }
    // The multiple selection of every doxel of the page.
    static void SelectAll()
    {
        CSbvDoxEd& ed = Editor();
        ed.OnCmd(32830, -1, false);
        ed.SelectInRect({0, 0, 1700, 1100});
    }
    static std::unique_ptr<CSbvDoxTko> StoredTko(const QString& id)
    {
        std::unique_ptr<CSbvDox> dox = CSbvProjDBMgr::Get()->LoadDox(id, 0, 3);
        if (!dox || !dox->IsTko())
            return nullptr;
        return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
    }
    static CSbvDox* DwgDox(const QString& id)
    {
        for (const auto& dox : Dwg()->GetDoxs())
            if (dox->GetOwnID() == id)
                return dox.get();
        return nullptr;
    }
    static CRGuiBrdEye& BirdsEye()
    {
        auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlBrdEye>(RCPnlKind::BrdEye);
        EXPECT_NE(panel, nullptr);
        return *panel->GetBrdEye();
    }

    QString m_proj, m_dwgId;
};

}  // namespace

TEST_F(ProgramPanelHostsTest, TheBirdsEyeShowsTheOpenDrawingAndDraggingItsFrameScrollsTheMainView)
{
    Start();
    CRWndDwg* wnd = GetMainDwgWnd();
    CSorbelVw& view = GetSorbelDoc()->GetView();
    // Zoomed in at the top-left corner: the window shows a part of the page.
    view.SetViewText(QStringLiteral("500;0;0"));
    NotifyCtrlPanels(CSbvViewNotify::PageChanged);
    RCPnlView shown;
    ASSERT_TRUE(GetCPnlHost().GetActiveView(shown));
    const RECT page = Dwg()->GetImgRect();
    EXPECT_EQ(shown.dwgWidth, page.right);
    EXPECT_EQ(shown.dwgHeight, page.bottom);
    EXPECT_EQ(shown.scrollX, 0);
    ASSERT_LT(shown.clientWidth, page.right);

    CRGuiBrdEye& eye = BirdsEye();
    const RECT picture = eye.GetPictureRect();
    ASSERT_FALSE(picture.IsEmpty());
    // The picture keeps the page's aspect and the mark covers the shown part only.
    EXPECT_NEAR(double(picture.Width()) / picture.Height(), double(page.right) / page.bottom, 0.02);
    const RECT mark = eye.GetViewRect();
    EXPECT_EQ(mark.left, picture.left);
    EXPECT_LT(mark.Width(), picture.Width());
    eye.GetRoot()->grab();
    EXPECT_TRUE(eye.HasThumbnail());
    // The thumbnail is the page at the picture's size: white paper.
    const QImage thumb = GetCPnlHost().RenderThumbnail(QSize(picture.Width(), picture.Height()));
    ASSERT_EQ(thumb.size(), QSize(picture.Width(), picture.Height()));
    EXPECT_GT(QColor(thumb.pixel(thumb.width() / 2, thumb.height() / 2)).lightness(), 128);

    // Dragging the mark 20 thumbnail pixels right scrolls the main view by 20 times the scale.
    const double scale = double(page.right) / picture.Width();
    const QPoint start(eye.m_x + mark.left + 5, eye.m_y + mark.top + 5);
    QTest::mousePress(eye.GetRoot(), Qt::LeftButton, {}, start);
    QTest::mouseMove(eye.GetRoot(), start + QPoint(20, 0));
    QTest::mouseRelease(eye.GetRoot(), Qt::LeftButton, {}, start + QPoint(20, 0));
    const POINT origin = wnd->GetVwMgr().GetOrigin();
    EXPECT_EQ(origin.x, int(20 * scale + 0.5));
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(wnd->horizontalScrollBar()->value(), origin.x);

    // A drag that takes the mark past the right edge leaves the view clamped to the page.
    const QPoint again = start + QPoint(22, 2);
    const QPoint edge(eye.m_x + picture.right - 1, again.y());
    QTest::mousePress(eye.GetRoot(), Qt::LeftButton, {}, again, 600);
    QTest::mouseMove(eye.GetRoot(), edge);
    QTest::mouseRelease(eye.GetRoot(), Qt::LeftButton, {}, edge);
    EXPECT_EQ(wnd->GetVwMgr().GetOrigin().x, page.right - wnd->GetVwMgr().GetVisibleSize().cx);
    // The panels follow the real view: the mark ends at the picture's right edge.
    NotifyPanesViewMoved(1);
    EXPECT_NEAR(eye.GetViewRect().right, picture.right, 1);
}

TEST_F(ProgramPanelHostsTest, TheFilterPanelsFilterHidesDoxelsInTheMainWindow)
{
    Start();
    const QString mine = StoreArea({100, 100, 300, 300});
    const QString theirs = StoreArea({500, 100, 700, 300});
    ASSERT_FALSE(mine.isEmpty());
    ASSERT_FALSE(theirs.isEmpty());
    Editor().OnCmd(32811, -1, false);
    DwgDox(theirs)->SetCreatedBy(QStringLiteral("someone else"));
    const QString me = DwgDox(mine)->GetVals().CreatedBy;

    CSbvBrkdnFlt filter;
    filter.Creator = QStringLiteral("someone else");
    struct Case {
        int mode;
        bool mineShown;
        bool theirsShown;
    };
    for (const Case c : {Case{CSbvBrkdnFlt::MatchMet, false, true}, Case{CSbvBrkdnFlt::MatchNotMet, true, false}}) {
        filter.Mode = c.mode;
        GetCPnlMeasHost().SetDoxFilter(&filter);
        EXPECT_EQ(DwgDox(mine)->IsVisible() != 0, c.mineShown) << c.mode;
        EXPECT_EQ(DwgDox(theirs)->IsVisible() != 0, c.theirsShown) << c.mode;
    }
    // The drawing keeps its own copy: a later change of the panel's filter is not seen until
    // it is handed over again.
    filter.Creator = me;
    Dwg()->SetDoxFilter(0, QString());
    EXPECT_TRUE(DwgDox(mine)->IsVisible());
    EXPECT_FALSE(DwgDox(theirs)->IsVisible());
    // Hidden by the panel's own filter, a doxel still offers its creator to the panel.
    int offered = 0;
    for (const RPnlBrkdnDox& dox : GetCPnlMeasHost().GetFilterDoxels())
        offered += dox.Offered ? 1 : 0;
    EXPECT_EQ(offered, 2);

    // Marking ignores the show mode; the editor selects the marked doxels.
    filter.Creator = QStringLiteral("someone else");
    EXPECT_EQ(GetCPnlMeasHost().MarkMatching(filter), 0) << "a hidden doxel is not marked";
    GetCPnlMeasHost().SetDoxFilter(nullptr);
    EXPECT_TRUE(DwgDox(theirs)->IsVisible());
    EXPECT_EQ(GetCPnlMeasHost().MarkMatching(filter), 1);
    Editor().OnCmd(32889, -1, false);
    ASSERT_EQ(Dwg()->GetSelection().size(), 1u);
    EXPECT_EQ(Dwg()->GetSelection().front()->GetOwnID(), theirs);
    EXPECT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMultSel);
}

TEST_F(ProgramPanelHostsTest, ATraceForTheSelectionIsStoredAndUndoneAsOneAction)
{
    Start();
    const QString a = StoreArea({100, 100, 300, 300});
    const QString b = StoreArea({500, 100, 700, 300});
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QString before = StoredTko(a)->GetTrace()->Desc;

    CRTrace slab;
    slab.SetDefaults();
    slab.Desc = QStringLiteral("Slab on grade");
    slab.DataTypes[0] = CRTrace::Area;
    // Nothing selected and no measurement in work: "Select Standard Trace" is off.
    Editor().OnCmd(32811, -1, false);
    Editor().Reset(true, CSbvDoxEd::ToolSelect);
    EXPECT_FALSE(GetCPnlMeasHost().AssignTraceToSelection(slab));
    EXPECT_EQ(StoredTko(a)->GetTrace()->Desc, before);

    SelectAll();
    ASSERT_EQ(Dwg()->GetSelection().size(), 2u);
    const int undo = Editor().GetUndoCount();
    EXPECT_TRUE(GetCPnlMeasHost().AssignTraceToSelection(slab));
    EXPECT_EQ(Editor().GetUndoCount(), undo + 1);
    for (const QString& id : {a, b}) {
        ASSERT_NE(StoredTko(id), nullptr) << id.toStdString();
        EXPECT_EQ(StoredTko(id)->GetTrace()->Desc, slab.Desc) << id.toStdString();
    }
    Editor().Undo();
    for (const QString& id : {a, b})
        EXPECT_EQ(StoredTko(id)->GetTrace()->Desc, before) << id.toStdString();
}

namespace {

CRVar Number(double value)
{
    CRVar var;
    var.SetDouble(value);
    return var;
}

}  // namespace

TEST_F(ProgramPanelHostsTest, ABreakdownValueAndAPanelValueReachTheMeasurement)
{
    Start();
    const QString a = StoreArea({100, 100, 300, 300});
    const QString b = StoreArea({500, 100, 700, 300});
    ASSERT_FALSE(b.isEmpty());
    CSbvBrkdnCat phase;
    phase.Desc = QStringLiteral("Phase");
    const CSbvBrkdnCat* cat = CSbvBrkdnMgr::Get().AddCat(phase);
    ASSERT_NE(cat, nullptr);
    const int number = cat->ID.toInt();

    // The breakdown value goes to every selected measurement, as one undoable step.
    SelectAll();
    const int undo = Editor().GetUndoCount();
    GetCPnlMeasHost().ApplyBrkdnValue(number, QStringLiteral("Phase 2"));
    EXPECT_EQ(Editor().GetUndoCount(), undo + 1);
    for (const QString& id : {a, b}) {
        EXPECT_EQ(static_cast<CSbvDoxTko*>(DwgDox(id))->GetBrkdnValue(number), QStringLiteral("Phase 2")) << id.toStdString();
        EXPECT_EQ(StoredTko(id)->GetBrkdnValue(number), QStringLiteral("Phase 2")) << id.toStdString();
    }

    // A panel value goes to the extension of the measurement in work once the window's loop
    // runs the editor's command.
    CSbvDoxEd& ed = Editor();
    ed.OnCmd(32874, -1, false);
    ed.AddPoints({{900, 100}, {1100, 100}, {1100, 300}});
    ASSERT_NE(ed.GetEditTko(), nullptr);
    // A template with one number variable, "Depth".
    auto depthStd = std::make_unique<RTestFmlaStd>(QStringLiteral("X1"));
    depthStd->AddVar(QStringLiteral("Depth"), CSbvExtStdItem::Number, 0);
    RTestStdScope scope(std::move(depthStd));
    std::unique_ptr<CSbvExtInst> inst = CSbvExtMgr::Get().CreateInst(QStringLiteral("X1"));
    ASSERT_TRUE(inst);
    inst->SetVarNum(QStringLiteral("Depth"), QStringLiteral("1"), 1.0);
    ed.GetEditTko()->SetExtInst(inst.get());
    ASSERT_NE(ed.GetEditTko()->GetExtInst(), nullptr);
    auto depth = [&] {
        const CSbvDoxTko* tko = ed.GetEditTko();
        double value = 0.0;
        return tko && tko->GetExtInst() && tko->GetExtInst()->GetVarNum(QStringLiteral("Depth"), value) ? value : -1.0;
    };
    GetCPnlMeasHost().SetPnlValue(QStringLiteral("Depth"), Number(2.5), QString());
    EXPECT_TRUE(WaitFor([&] { return depth() == 2.5; }));
    // An unknown variable changes nothing.
    GetCPnlMeasHost().SetPnlValue(QStringLiteral("Width"), Number(9.0), QString());
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(depth(), 2.5);
    EXPECT_FALSE(ed.GetEditTko()->GetExtInst()->FindVar(QStringLiteral("Width")));
}
