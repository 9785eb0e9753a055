// The Favorites panel: its two groups and their open state, favourites made by dropping
// measurements and detail scales, reordered by dragging, renamed, deleted and placed, and a
// favourite dragged from the panel onto the main drawing window.
#include "CPnlTestEnv.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/DropTarget.h"
#include "drawing/window/WndDwg.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "panels/bar/GuiCPnlFav.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Lets a test decide which drawing counts as active. Its pointer stays null, meaning no open
// drawing, until a test sets it.
class FavHost : public TestCPnlHost {
public:
    CSorbelDwg* GetActiveDwg() const override { return dwg; }
    // Not owned here: the fixture's own dwg member holds the drawing and must outlive its use
    // through this pointer.
    CSorbelDwg* dwg = nullptr;
};

// One corner is fixed at the origin, so right and bottom are the size as well as the far corner.
// With no description given, a favourite made from it is listed under a general text such as
// "Rectangle Annotation".
std::unique_ptr<CSbvDoxAno> MakeRect(int right, int bottom, const QString& desc = {})
{
    auto rect = std::make_unique<CSbvDoxAnoRect>();
    rect->AddPoint(0, 0, false);
    rect->AddPoint(right, bottom, false);
    rect->SetDesc(desc);
    return rect;
}

std::unique_ptr<CSbvFav> FavOf(const CSbvDox& dox)
{
    auto fav = std::make_unique<CSbvFav>();
    fav->SetDoxel(dox);
    return fav;
}

// The description given to the rectangle comes back as the favourite's own, which lets the tests
// tell favourites apart by plain words.
std::unique_ptr<CSbvFav> Named(const QString& desc)
{
    return FavOf(*MakeRect(10, 10, desc));
}

QStringList Descs(const CSbvFavArray& favs)
{
    QStringList descs;
    for (const auto& fav : favs)
        descs << fav->GetDesc();
    return descs;
}

// Each test runs against a model database holding project 5, with a control panel host that names
// it as the current project. Tests store favourites first and then call Show, because the panel
// lists what it loads from the store.
class FavPanelTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        auto owned = std::make_unique<FavHost>();
        host = owned.get();
        // Ownership goes to the global host slot. The raw pointer taken just before stays usable
        // until TearDown empties that slot.
        SetCPnlHost(std::move(owned));
        GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
        // The bar is built from this setting, so it has to be written before Show creates the bar
        // and asks it for the Favorites panel.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("10"));
        CSbvProj proj;
        proj.ProjID = QStringLiteral("5");
        proj.Desc = QStringLiteral("Tower");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("tower"));
        QString error;
        ASSERT_EQ(Db()->AddProj(proj, &error), 1) << qPrintable(error);
        // Set last, so the host does not name project 5 unless the store has accepted it; a failed
        // assertion above leaves SetUp early.
        host->projId = QStringLiteral("5");
    }
    // Order matters. The drag source points into a bar's panel set, so it is cleared before the
    // bars go. The window holds a raw pointer to the drawing and is destroyed before it. The host
    // is removed once no bar is left that could ask it anything, and the database environment
    // closes last.
    void TearDown() override
    {
        CRGuiCPnlFav::SetDragSource(nullptr);
        SetDwgDropHooks({});
        wnd.reset();
        bars.clear();
        dwg.reset();
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }

    static CSbvProjDBMgr* Db() { return CSbvProjDBMgr::Get(); }
    // Three passes give work that is queued while one pass runs a chance to be handled in a later
    // one.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Stores the favourites of both groups, then shows the bar with the panel.
    CRGuiCPnlFav& Show(std::initializer_list<const char*> global, std::initializer_list<const char*> project)
    {
        // Empty lists leave what a test stored itself.
        CSbvFavArray g;
        for (const char* d : global)
            g.push_back(Named(QString::fromLatin1(d)));
        if (!g.empty())
            SaveFavs(QString(), g);
        CSbvFavArray p;
        for (const char* d : project)
            p.push_back(Named(QString::fromLatin1(d)));
        if (!p.empty())
            SaveFavs(QStringLiteral("5"), p);
        // The bar is created after both groups are saved, so its panel finds them in the store.
        // Rows count from 0 with headings included: two global favourites and one project
        // favourite give rows 0 to 4, with the project heading at 3.
        bars.push_back(CreateCtrlPnlBar(0, nullptr));
        bars.back()->resize(260, 700);
        bars.back()->show();
        Pump();
        CRGuiCPnlFav* panel = Set().GetPanelAs<CRGuiCPnlFav>(RCPnlKind::Fav);
        EXPECT_TRUE(panel);
        panel->Reload(0);
        Pump();
        return *panel;
    }

    // The bar shown last; Show must have run before this is called.
    CRCPnlSet& Set() { return bars.back()->GetSet(); }

    // The rows as texts: headings by group, favourites by description (members indented).
    static QStringList Rows(const CRGuiCPnlFav& panel)
    {
        QStringList rows;
        for (int i = 0; i < panel.GetRowCount(); ++i) {
            const CRGuiLRowFav* row = panel.GetRow(i);
            if (row->IsHeading())
                rows << (row->GetGroup() == 0 ? QStringLiteral("[Global]") : QStringLiteral("[Project]"));
            else
                rows << (row->IsMemberRow() ? QStringLiteral("  ") : QString()) + row->GetFav()->GetDesc();
        }
        return rows;
    }

    // Loads afresh from the store instead of asking the panel, so a change that was made on screen
    // but not saved shows up as a difference. An empty project id means the global group.
    static QStringList StoredDescs(const QString& projId)
    {
        CSbvFavArray favs;
        LoadFavs(projId, favs);
        return Descs(favs);
    }

    // A drag over the row at a height (0 top, 1 bottom) and a drop there: the effects of both.
    std::pair<int, int> DropOn(CRGuiCPnlFav& panel, int row, double height, const QMimeData& data)
    {
        // A row the panel does not have (an earlier drop made no favourite) is a failure, not a crash.
        const CRGuiLRowFav* target = row < panel.GetRowCount() ? panel.GetRow(row) : nullptr;
        EXPECT_TRUE(target) << "no row " << row;
        if (!target)
            return {-1, -1};
        const RECT r = target->GetRect();
        const int x = (r.left + r.right) / 2;
        // The bottom of a RECT lies just outside it, hence the minus one: height 1 still hits the
        // last pixel row. For a row 20 pixels high, 0.9 gives int(19 * 0.9) = 17 pixels below the
        // top, well inside the lower half.
        const int y = r.top + int((r.bottom - r.top - 1) * height);
        CRGuiDropTarget* drop = Set().GetRoot()->GetDropTarget();
        // The drop follows a drag over the same point, as in a real drag. Both effects are
        // returned, so a test can check that a refusal while hovering is also a refusal on
        // release.
        const int over = drop->OnDragOver(&data, 0, x, y, false);
        const int dropped = drop->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, x, y);
        Pump();
        return {over, dropped};
    }

    // Gives the measurement its id and puts it on drawing 5.1. The first call creates that
    // drawing, later calls find it. A failed assertion leaves this helper, not the test that
    // called it.
    void StoreDox(CSbvDox& dox, const QString& id)
    {
        QString error;
        // A measurement is stored only on a stored drawing.
        if (!Db()->SeekDwg(QStringLiteral("5.1"), 0)) {
            CSorbelDwg row(Db());
            row.SetID(QStringLiteral("5.1"));
            row.SetProjID(QStringLiteral("5"));
            ASSERT_EQ(Db()->AddDwg(row, &error), 1) << qPrintable(error);
        }
        dox.SetID(id);
        dox.SetDwgID(QStringLiteral("5.1"));
        ASSERT_EQ(Db()->AddDox(dox, error), 1) << qPrintable(error);
    }

    FavHost* host = nullptr;
    std::vector<std::unique_ptr<CRBarCPnl>> bars;
    std::unique_ptr<CSorbelDwg> dwg;
    std::unique_ptr<CRWndDwg> wnd;
};

}  // namespace

TEST_F(FavPanelTest, TheGroupsShowUnderTheirHeadingsAndKeepTheirOpenState)
{
    // This gives heading 0, "Door" 1, "Window" 2, heading 3 and "Slab" 4, the row numbers used
    // below.
    CRGuiCPnlFav& panel = Show({"Door", "Window"}, {"Slab"});
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "Door", "Window", "[Project]", "Slab"}));
    QString tip;
    ASSERT_TRUE(panel.GetRow(3)->GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, QLatin1String("All favorites in the section below this row are specific to the current project."));
    ASSERT_TRUE(panel.GetRow(0)->GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, QLatin1String("All favorites in the section below are available across all projects."));

    // Headings are filled in their own colour (0xFFDBBF as a COLORREF); favourites are not.
    const QImage shot = Set().GetRoot()->grab().toImage();
    const RECT heading = panel.GetRow(3)->GetRect();
    // Sampled near the right edge and just below the top, away from the text and the button. A
    // COLORREF keeps blue in its high byte, so 0xFFDBBF is blue FF, green DB, red BF, which QColor
    // takes in the order red, green, blue.
    EXPECT_EQ(shot.pixelColor(heading.right - 3, heading.top + 1), QColor(0xBF, 0xDB, 0xFF));
    const RECT slab = panel.GetRow(4)->GetRect();
    EXPECT_NE(shot.pixelColor(slab.right - 3, slab.top + 1), QColor(0xBF, 0xDB, 0xFF));

    // The heading's button closes the group and the setting remembers it.
    static_cast<CRGuiBtnTrans*>(panel.GetRow(0)->GetChild(0))->Click();
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "Slab"}));
    EXPECT_EQ(static_cast<CRGuiBtnTrans*>(panel.GetRow(0)->GetChild(0))->m_nImage, int(CRGuiLRowFav::ImgClosed));
    int open = 1;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::CtrlPnl_FavGlobOpen, open));
    EXPECT_EQ(open, 0);
    // Reloading shows that the closed state survives a rebuild of the rows, and does not live in
    // the old heading row alone.
    panel.Reload(0);
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "Slab"}));
    // A double click on the heading itself does the same as its button and opens the group again.
    panel.GetRow(0)->OnMouse(RGM_LDBLCLK, 0, 5, panel.GetRow(0)->GetRect().top + 2);
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "Door", "Window", "[Project]", "Slab"}));

    // Without a project only the global group shows.
    host->projId.clear();
    panel.Reload(0);
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "Door", "Window"}));
}

TEST_F(FavPanelTest, MeasurementsDroppedFromTheDrawingBecomeAFavouriteWhereTheyFall)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace trace;
    trace.SetDefaults();
    tko->SetTrace(trace, nullptr);
    // The first point, (110, 220), is the one the grab point is subtracted from further down.
    tko->AddPt(110, 220, false);
    tko->AddPt(210, 220, false);
    StoreDox(*tko, QStringLiteral("5.50"));
    auto rect = MakeRect(30, 30);
    StoreDox(*rect, QStringLiteral("5.51"));
    CRGuiCPnlFav& panel = Show({"Door", "Window"}, {"Slab"});

    QMimeData both;
    both.setData(GetDoxelPointClipFmt(), GlobalAllocText(QStringLiteral("10;20")));
    // Ids are joined by semicolons, and two of them dropped together make one folder favourite
    // instead of two entries. Its description counts the kinds: one measurement and one
    // annotation.
    both.setData(GetDoxelIDClipFmt(), GlobalAllocText(QStringLiteral("5.50;5.51")));
    // The lower half of "Door": below it.
    EXPECT_EQ(DropOn(panel, 1, 0.9, both), std::make_pair(int(DROPEFFECT_COPY), int(DROPEFFECT_COPY)));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "Door", "1 Measurement and 1 Annotation", "Window", "[Project]", "Slab"}));
    EXPECT_EQ(StoredDescs({}), (QStringList{"Door", "1 Measurement and 1 Annotation", "Window"}));

    // One measurement on the upper half of "Slab": above it, and moved by the grab point.
    QMimeData one;
    one.setData(GetDoxelPointClipFmt(), GlobalAllocText(QStringLiteral("100;200")));
    one.setData(GetDoxelIDClipFmt(), GlobalAllocText(QStringLiteral("5.50")));
    // The folder made above has pushed the rest down by one, so "Slab" is now row 5. The upper
    // part of the row means insertion before it.
    EXPECT_EQ(DropOn(panel, 5, 0.1, one).second, int(DROPEFFECT_COPY));
    ASSERT_EQ(Descs(panel.GetFavs(1)), (QStringList{"Measurement", "Slab"}));
    std::unique_ptr<CSbvDox> made = panel.GetFavs(1).front()->CreateDoxel();
    ASSERT_TRUE(made);
    POINT first{};
    ASSERT_TRUE(made->GetPoint(0, first));
    // The grab point (100, 200) becomes the favourite's origin: 110 - 100 = 10 and 220 - 200 = 20.
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(StoredDescs(QStringLiteral("5")), (QStringList{"Measurement", "Slab"}));

    // A folder opens to its members; nothing may be dropped between them.
    panel.ToggleRow(2);
    EXPECT_EQ(Rows(panel).mid(2, 3), (QStringList{"1 Measurement and 1 Annotation", "  Measurement", "  Rectangle Annotation"}));
    // Row 3 is the folder's first member, so its lower part lies between two members. The drag is
    // refused and the global group keeps its three favourites.
    EXPECT_EQ(DropOn(panel, 3, 0.9, one).first, int(DROPEFFECT_NONE));
    EXPECT_EQ(panel.GetFavs(0).size(), 3u);
}

TEST_F(FavPanelTest, DetailScalesDroppedOnTheListAreKeptCentredOnTheOrigin)
{
    CRScaleDet det;
    det.ID = QStringLiteral("5.1.3");
    det.Desc = QStringLiteral("Stair");
    det.Page = 0;
    // 200 wide and 60 high. Centred on the origin this becomes -100 to 100 across and -30 to 30
    // down, the rectangle expected below.
    det.Rect = {100, 200, 300, 260};
    det.SetDwgID(QStringLiteral("5.1"));
    det.Scale.Unset = 0;
    QString error;
    ASSERT_EQ(Db()->AddDetailScale(det, error), 1) << qPrintable(error);
    CRGuiCPnlFav& panel = Show({"Door"}, {});
    QMimeData data;
    PutScaleDetClip(det, data);
    EXPECT_EQ(DropOn(panel, 1, 0.9, data).second, int(DROPEFFECT_COPY));
    ASSERT_EQ(Descs(panel.GetFavs(0)), (QStringList{"Door", "Detail Scale Stair"}));
    std::unique_ptr<CRScaleDet> made = panel.GetFavs(0).back()->CreateDetScale();
    EXPECT_EQ(made->Rect, (RECT{-100, -30, 100, 30}));

    // A detail scale that is not stored makes nothing.
    det.ID = QStringLiteral("5.1.99");
    QMimeData gone;
    PutScaleDetClip(det, gone);
    DropOn(panel, 1, 0.9, gone);
    EXPECT_EQ(panel.GetFavs(0).size(), 2u);
}

TEST_F(FavPanelTest, DraggingAFavouriteMovesItButNotOntoItselfAndOnlyFromThisBar)
{
    CRGuiCPnlFav& panel = Show({"A", "B", "C"}, {"P"});
    // The data names the favourite by its row number. It can be used again after each refused drop
    // because the rows have not moved.
    const std::unique_ptr<QMimeData> dragA = panel.GetRow(1)->MakeDragData();
    // Another bar's drag is not this list's.
    EXPECT_EQ(DropOn(panel, 3, 0.9, *dragA).first, int(DROPEFFECT_NONE));
    CRGuiCPnlFav::SetDragSource(&Set());
    // On itself or directly below itself: nothing.
    EXPECT_EQ(DropOn(panel, 1, 0.1, *dragA), std::make_pair(int(DROPEFFECT_NONE), int(DROPEFFECT_NONE)));
    EXPECT_EQ(DropOn(panel, 1, 0.9, *dragA).first, int(DROPEFFECT_NONE));
    // The upper part of "B" is the same gap as the lower part of "A", so dropping there would
    // leave the order as it was and is refused.
    EXPECT_EQ(DropOn(panel, 2, 0.1, *dragA).first, int(DROPEFFECT_NONE));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "A", "B", "C", "[Project]", "P"}));

    EXPECT_EQ(DropOn(panel, 3, 0.9, *dragA).second, int(DROPEFFECT_MOVE));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "B", "C", "A", "[Project]", "P"}));
    EXPECT_EQ(StoredDescs({}), (QStringList{"B", "C", "A"}));

    // Into the other group.
    const std::unique_ptr<QMimeData> dragB = panel.GetRow(1)->MakeDragData();
    EXPECT_EQ(DropOn(panel, 5, 0.9, *dragB).second, int(DROPEFFECT_MOVE));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "C", "A", "[Project]", "P", "B"}));
    EXPECT_EQ(StoredDescs({}), (QStringList{"C", "A"}));
    EXPECT_EQ(StoredDescs(QStringLiteral("5")), (QStringList{"P", "B"}));
    // The text of a drag names a row; one that names none finds nothing.
    EXPECT_EQ(FindDraggedFav(QStringLiteral("4")), panel.GetFavs(1).front().get());
    EXPECT_EQ(FindDraggedFav(QStringLiteral("3")), nullptr);
    EXPECT_EQ(FindDraggedFav(QStringLiteral("99")), nullptr);
    EXPECT_EQ(FindDraggedFav(QStringLiteral("-1")), nullptr);
}

TEST_F(FavPanelTest, AClosedGroupOpensWhenADragComesBelowItsHeading)
{
    CRGuiCPnlFav& panel = Show({"A"}, {"P", "Q"});
    panel.ToggleRow(2);
    ASSERT_EQ(Rows(panel), (QStringList{"[Global]", "A", "[Project]"}));
    CRGuiCPnlFav::SetDragSource(&Set());
    const std::unique_ptr<QMimeData> dragA = panel.GetRow(1)->MakeDragData();
    const RECT heading = panel.GetRow(2)->GetRect();
    CRGuiDropTarget* target = Set().GetRoot()->GetDropTarget();
    // The drag over the lower edge of the closed heading opens the group but offers no drop yet.
    // The user first sees where the favourite would go, and "A" stays where it was.
    EXPECT_EQ(target->OnDragOver(dragA.get(), 0, 20, heading.bottom - 2, false), int(DROPEFFECT_NONE));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "A", "[Project]", "P", "Q"}));
    EXPECT_EQ(Descs(panel.GetFavs(0)), QStringList{"A"});
    // Now open, the group takes the drop at its top.
    EXPECT_EQ(DropOn(panel, 2, 0.9, *dragA).second, int(DROPEFFECT_MOVE));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "A", "P", "Q"}));
    EXPECT_EQ(StoredDescs(QStringLiteral("5")), (QStringList{"A", "P", "Q"}));
    // Moving out the last favourite must also save the emptied global list, or "A" would come back
    // from the store on the next load.
    EXPECT_TRUE(StoredDescs({}).isEmpty());
}

TEST_F(FavPanelTest, RenamingAndDeletingGoThroughTheRowsMenuAndAreStored)
{
    CRGuiCPnlFav& panel = Show({"Door", "Window"}, {});
    // Must be set up before the command runs, because the dialog is modal and the call does not
    // return until something closes it.
    vrnotest::WhenModalShows([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), QLatin1String("Edit Favorite Description"));
        auto* edit = shown->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QLatin1String("Window"));
        edit->setText(QStringLiteral("Window W1"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    panel.GetRow(2)->RunCommand(CRGuiLRowFav::CmdEditDesc);
    EXPECT_EQ(StoredDescs({}), (QStringList{"Door", "Window W1"}));
    // Escape cancels: EditDesc reports false and the description from the first edit is kept.
    vrnotest::WhenModalShows([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    EXPECT_FALSE(panel.EditDesc(2));
    EXPECT_EQ(panel.GetFavs(0).back()->GetDesc(), QLatin1String("Window W1"));

    // A delete posted for a row whose favourite has moved on does nothing.
    PostCPnlNotify(panel.GetRow(1), CRGuiCPnlFav::CodeDelete, 1, QStringLiteral("not-its-guid"));
    Pump();
    EXPECT_EQ(panel.GetFavs(0).size(), 2u);
    // The menu command does not delete at once; the deletion runs when events are pumped. Read the
    // rows after that.
    panel.GetRow(1)->RunCommand(CRGuiLRowFav::CmdDelete);
    Pump();
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "Window W1", "[Project]"}));
    EXPECT_EQ(StoredDescs({}), QStringList{"Window W1"});
}

TEST_F(FavPanelTest, DeletingTheLastMemberOfAFolderDeletesTheFolder)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->AddPt(0, 0, false);
    StoreDox(*tko, QStringLiteral("5.50"));
    auto rect = MakeRect(30, 30);
    StoreDox(*rect, QStringLiteral("5.51"));
    CSbvFavArray favs;
    favs.push_back(std::make_unique<CSbvFav>());
    // The result is the number of measurements taken into the favourite, so 2 means both ids were
    // found.
    ASSERT_EQ(favs.back()->SetDoxelIds(QStringLiteral("5.50;5.51"), {}), 2);
    SaveFavs(QStringLiteral("5"), favs);
    CRGuiCPnlFav& panel = Show({}, {});
    ASSERT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "1 Measurement and 1 Annotation"}));
    panel.ToggleRow(2);
    // Two headings, the folder and its two members.
    ASSERT_EQ(Rows(panel).size(), 5);
    // Row 3 is the first member, the measurement. Without it the folder stays open and its
    // description is counted anew as "1 Annotation".
    EXPECT_TRUE(panel.DeleteFav(3));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "1 Annotation", "  Rectangle Annotation"}));
    // The remaining member has moved up to row 3, so the same number deletes it. The folder is
    // then empty and goes with it.
    EXPECT_TRUE(panel.DeleteFav(3));
    EXPECT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]"}));
    EXPECT_TRUE(StoredDescs(QStringLiteral("5")).isEmpty());
    // Row 0 is a heading; there is no favourite to delete and the call says so.
    EXPECT_FALSE(panel.DeleteFav(0));
}

TEST_F(FavPanelTest, ADoubleClickPlacesTheFavouriteOnTheActiveDrawingOnly)
{
    CSbvFavArray global;
    global.push_back(Named(QStringLiteral("Box")));
    // The cloud stands for a kind of favourite that Ctrl does not repeat, in contrast to the
    // rectangle.
    auto cloud = std::make_unique<CSbvDoxAnoCloud>();
    cloud->AddPoint(0, 0, false);
    global.push_back(FavOf(*cloud));
    SaveFavs(QString(), global);
    CRGuiCPnlFav& panel = Show({}, {});
    ASSERT_EQ(Rows(panel), (QStringList{"[Global]", "Box", "Cloud Annotation", "[Project]"}));
    auto dblClick = [&](int row) { panel.GetRow(row)->OnMouse(RGM_LDBLCLK, 0, 40, panel.GetRow(row)->GetRect().top + 2); };

    // No drawing is active yet, so the double click sends no command and leaves no pending choice
    // behind.
    dblClick(1);
    EXPECT_TRUE(host->mainCommands.empty());
    EXPECT_FALSE(panel.TakePending().fav);

    host->activeId = QStringLiteral("5.1");
    const struct {
        int row;
        bool ctrl;
        int repeat;
    } cases[] = {{1, false, 0}, {1, true, 1}, {2, true, 0}};
    for (const auto& c : cases) {
        host->ctrl = c.ctrl;
        host->mainCommands.clear();
        dblClick(c.row);
        EXPECT_EQ(host->mainCommands, std::vector<int>{CRGuiCPnlFav::CmdPlaceFav});
        // Taking the choice also clears it, so a second call returns no favourite and one double
        // click cannot place twice.
        const RFavPlacement placed = panel.TakePending();
        EXPECT_EQ(placed.fav, panel.GetRow(c.row)->GetFav()) << c.row;
        EXPECT_EQ(placed.group, 0);
        EXPECT_EQ(placed.repeat, c.repeat) << c.row << c.ctrl;
        EXPECT_FALSE(panel.TakePending().fav);
    }
    // The drawing window takes the choice from the bar that made it.
    EXPECT_EQ(CRGuiCPnlFav::GetDragSource(), &Set());
    dblClick(1);
    // The free function reaches the choice through the panel set noted as drag source, and it too
    // hands the choice out once.
    EXPECT_EQ(TakePendingFav(), panel.GetRow(1)->GetFav());
    EXPECT_EQ(TakePendingFav(), nullptr);
}

TEST_F(FavPanelTest, AFavouriteDraggedOntoTheDrawingWindowIsStoredWithTheDrawing)
{
    const QString file = QDir(vrnotest::MakeTempFolder(QStringLiteral("plans"))).filePath(QStringLiteral("plan.tif"));
    QImage page(800, 600, QImage::Format_Mono);
    page.fill(1);
    // 3937 dots per metre is about 100 dots per inch (3937 * 0.0254), so the 800 by 600 page
    // measures about 8 by 6 inches.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    ASSERT_TRUE(page.save(file, "TIFF"));
    CSbvDwgTag tag;
    tag.ProjID = QStringLiteral("5");
    tag.Desc = QStringLiteral("Plan");
    tag.DocFile = file;
    tag.DocType = QStringLiteral(".tif");
    QString error;
    ASSERT_EQ(Db()->AddDwgTag(tag, nullptr, &error), 1) << qPrintable(error);
    dwg = std::make_unique<CSorbelDwg>();
    ASSERT_EQ(dwg->Open(tag, 1), 1);
    host->dwg = dwg.get();
    // The id is read after AddDwgTag has stored the drawing; the test itself assigns none.
    host->activeId = tag.DocID;
    wnd = std::make_unique<CRWndDwg>();
    wnd->resize(400, 300);
    wnd->show();
    wnd->SetDwg(dwg.get());
    // The window asks this hook which favourite a dragged text names. TearDown takes the hook away
    // again.
    GetDwgDropHooks().findDraggedFav = [](const QString& text) { return FindDraggedFav(text); };

    CSbvFavArray project;
    project.push_back(Named(QStringLiteral("Box")));
    auto link = std::make_unique<CSbvDoxAnoHLnk>();
    link->AddPoint(0, 0, false);
    // The target id begins with project 7, while the drawing belongs to project 5; that difference
    // is what the last drag relies on.
    link->SetTarget(QStringLiteral("7.2"), QString());
    project.push_back(FavOf(*link));
    SaveFavs(QStringLiteral("5"), project);
    CRGuiCPnlFav& panel = Show({}, {});
    ASSERT_EQ(Rows(panel), (QStringList{"[Global]", "[Project]", "Box", "Hyperlink Annotation"}));

    // Plays a drag through events sent straight to the window's viewport. The drop is sent only if
    // the enter event was accepted, and the result tells whether both were.
    auto drag = [&](int row) {
        const std::unique_ptr<QMimeData> data = panel.GetRow(row)->MakeDragData();
        QDragEnterEvent enter(QPoint(100, 100), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wnd->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(100, 100), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wnd->viewport(), &drop);
        return drop.isAccepted();
    };
    // Reads the project's measurements from the database, so the checks below compare the stored
    // state with what the open drawing holds.
    auto stored = [&] {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        Db()->ListProjDoxes(QStringLiteral("5"), doxs, QString(), false);
        return doxs;
    };

    // Only while the panel's own drag runs does the row text name a favourite.
    EXPECT_FALSE(drag(2));
    CRGuiCPnlFav::SetDragSource(&Set());
    EXPECT_TRUE(drag(2));
    std::vector<std::unique_ptr<CSbvDox>> doxs = stored();
    ASSERT_EQ(doxs.size(), 1u);
    EXPECT_EQ(doxs.front()->GetDesc(), QLatin1String("Box"));
    EXPECT_EQ(doxs.front()->GetVals().DwgID, tag.DocID);
    ASSERT_EQ(dwg->GetDoxs().size(), 1u);
    // The open drawing and the database must hold the same measurement under the same id, not two
    // separate copies.
    EXPECT_EQ(dwg->GetDoxs().front()->GetOwnID(), doxs.front()->GetOwnID());

    // A hyperlink into another project stays out, with its message.
    RMsgBoxRecorder boxes;
    drag(3);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Hyperlink annotations can't be dragged across projects.")});
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(dwg->GetDoxs().size(), 1u);
}
