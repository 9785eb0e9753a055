// Favourites dropped on the main drawing window: what a drag may carry, the outline at the
// window's zoom and the measurement's own scale, detail scales and doxels stored with the
// drawing, hyperlinks kept inside their project, and the page-scale check.
#include "drawing/window/DropTarget.h"

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/StoredDwgWnd.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiSmallCtrls.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/records/Trace.h"
#include "platform/app/CmdTarget.h"
#include "standards/dialogs/DlgScaleDetEdit.h"
#include "model/projects/SbvDwgTag.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <utility>

#include <gtest/gtest.h>

namespace {

// Builds favourites in memory, drags them over the window's drop target and reads back what
// reached the drawing, the store and the hooks. A test sets fav first; the drag data carries only
// a row text, and the findDraggedFav hook turns the text 3 into that favourite. Entering builds
// the outline and the pending doxels, and leaving or dropping uses them up, so a drop needs an
// enter before it. The hooks are shared by the program, so the fixture sets them before the window
// opens and clears them at the end.
std::unique_ptr<QMimeData> FavData(const QString& text = QStringLiteral("3"))
{
    auto data = std::make_unique<QMimeData>();
    data->setData(GetFavRowClipFormat(), GlobalAllocText(text));
    return data;
}

// The factor is the scale the measurement was taken at. A drop keeps the real size, so its points
// are stretched by this factor over the page's: 0.02 on a page at 0.01 makes 1000 pixels 2000.
std::unique_ptr<CSbvDoxTko> MakeTko(double perPixel, std::initializer_list<POINT> pts)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace trace;
    trace.SetDefaults();
    trace.LineStyle = CRTrace::LineSolid;
    tko->SetTrace(trace, nullptr);
    for (const POINT& p : pts)
        tko->AddPt(p.x, p.y, false);
    tko->SetFactors(perPixel, perPixel, 2);
    return tko;
}

// The first corner is at 0,0, so after a drop it lies on the drop point and the other corner right
// and bottom further on.
std::unique_ptr<CSbvDoxAno> MakeRect(int right, int bottom)
{
    auto rect = std::make_unique<CSbvDoxAnoRect>();
    rect->AddPoint(0, 0, false);
    rect->AddPoint(right, bottom, false);
    return rect;
}

// The part of the target before the dot is the project: 5.2 belongs to the project of the test
// drawing 5.1, 7.3 does not.
std::unique_ptr<CSbvDoxAno> MakeLink(const QString& target)
{
    auto link = std::make_unique<CSbvDoxAnoHLnk>();
    link->AddPoint(5, 5, false);
    link->SetTarget(target, QString());
    return link;
}

// Callers pass temporaries, as in FavOf(*MakeRect(50, 40)), which are gone after the statement.
// The favourite must therefore not depend on the doxel passed in.
std::unique_ptr<CSbvFav> FavOf(const CSbvDox& dox)
{
    auto fav = std::make_unique<CSbvFav>();
    fav->SetDoxel(dox);
    return fav;
}

std::unique_ptr<CSbvFav> GroupOf(std::initializer_list<const CSbvDox*> doxs)
{
    auto group = std::make_unique<CSbvFav>();
    group->SetType(CSbvFav::TypeGroup);
    for (const CSbvDox* dox : doxs) {
        std::unique_ptr<CSbvFav> member = FavOf(*dox);
        member->SetMember(1);
        // Inserting at the current count appends, so the members keep the order of the list.
        group->InsertMember(group->GetMemberCount(), std::move(member));
    }
    return group;
}

// The window over a stored 2000 x 1600 drawing, with hooks that record what a drop asks and
// announces. The tests call the target's drag methods directly, except for the one that sends Qt
// events.
class DropTargetTest : public StoredDwgWndTest {
protected:
    void SetUp() override
    {
        StoredDwgWndTest::SetUp();
        if (HasFatalFailure())
            return;
        // Dropped doxels must carry this user as their creator, whatever the favourite's own doxel
        // says.
        GetAppPrefs()->WriteStr(QStringLiteral("UserID"), QStringLiteral("amy"));
        RDwgDropHooks hooks;
        // Looks at fav when it is called, so a test can exchange the favourite between drags. Any
        // text but 3 finds none.
        hooks.findDraggedFav = [this](const QString& text) { return text == QLatin1String("3") ? fav.get() : nullptr; };
        hooks.checkPageScale = [this](CRWndDwg&) {
            ++scaleChecks;
            return scaleOk;
        };
        hooks.doxAdded = [this](QWidget* origin, const QString& id, bool isTko, const QString& dwgId) {
            EXPECT_EQ(origin, wnd.get());
            // One entry has the form ID, kind, drawing, for example "5.8 ano 5.1".
            added.push_back(id + (isTko ? QStringLiteral(" tko ") : QStringLiteral(" ano ")) + dwgId);
        };
        hooks.doxSetChanged = [this] { ++setChanged; };
        SetDwgDropHooks(std::move(hooks));
        OpenStoredDwg(2000, 1600, {});
    }
    void TearDown() override
    {
        // The base takes the fixture down with the hooks still in place. They are cleared
        // afterwards because their lambdas hold this object, and the next test must not call into
        // a fixture that is gone.
        StoredDwgWndTest::TearDown();
        SetDwgDropHooks({});
    }

    CSbvDropTarget& Target() { return *wnd->GetDropTarget(); }

    void SetPageScale(double perPixel)
    {
        CRScale scale;
        scale.Unset = 0;
        scale.PerPixelX = scale.PerPixelY = perPixel;
        dwg->SetPageScale(scale, -1);
        ASSERT_TRUE(dwg->GetPageScale());
    }

    // The doxels of the drawing made by drops: every one stored for it, loaded back.
    std::vector<std::unique_ptr<CSbvDox>> Stored()
    {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        m_mgr->ListProjDoxes(QStringLiteral("5"), doxs, QString(), false);
        return doxs;
    }

    // Enters at the point and drops there; the drop's effect.
    int DragAndDrop(POINT at)
    {
        const auto data = FavData();
        EXPECT_EQ(Target().OnDragEnter(data.get(), at), DROPEFFECT_COPY);
        // The target works from what OnDragEnter prepared; the drop itself gets only the point.
        return Target().OnDropEx(at);
    }

    // Goes through the window's present zoom and scroll position, so the expected places hold for
    // whatever view the window opened with.
    POINT Img(POINT client) const { return wnd->GetVwMgr().WndToImg(client.x, client.y); }

    // Lent to the target as a plain pointer on entering, so it may be replaced only after the drag
    // has ended by a leave or a drop.
    std::unique_ptr<CSbvFav> fav;
    // The answer of the page-scale check; false stands for a user who gives the page no scale.
    bool scaleOk = true;
    int scaleChecks = 0;
    int setChanged = 0;
    std::vector<QString> added;
};

}  // namespace

TEST_P(DropTargetTest, OnlyAFavouriteOverAStoredDrawingCanBeDragged)
{
    fav = FavOf(*MakeRect(50, 40));
    // Another format, a row that names no favourite, a drawing outside a project.
    auto text = std::make_unique<QMimeData>();
    // The right row but as plain text: the drag is refused for its format, not for its content.
    text->setText(QStringLiteral("3"));
    EXPECT_EQ(Target().OnDragEnter(text.get(), {10, 10}), DROPEFFECT_NONE);
    EXPECT_EQ(Target().OnDragEnter(FavData(QStringLiteral("4")).get(), {10, 10}), DROPEFFECT_NONE);
    EXPECT_FALSE(Target().GetGhost());
    // After a refused enter the later calls have nothing to work on and must answer with no effect
    // as well.
    EXPECT_EQ(Target().OnDragOver({12, 12}), DROPEFFECT_NONE);
    EXPECT_EQ(Target().OnDropEx({12, 12}), DROPEFFECT_NONE);

    CSorbelDwg loose;
    ASSERT_EQ(loose.LoadImage(wndtest::InkTiff(QStringLiteral("loose.tif"), 400, 300, {{}}), 0), 1);
    // A drawing loaded from a file alone has no stored record to hang doxels on, so even a good
    // favourite is refused.
    wnd->SetDwg(&loose);
    EXPECT_EQ(Target().OnDragEnter(FavData().get(), {10, 10}), DROPEFFECT_NONE);
    // The window must let go of the local drawing before it is destroyed at the end of the test.
    wnd->SetDwg(dwg.get());

    // The drag data is destroyed with this statement. Moving on afterwards shows that the target
    // needs only what it took from it on entering.
    EXPECT_EQ(Target().OnDragEnter(FavData().get(), {10, 10}), DROPEFFECT_COPY);
    ASSERT_TRUE(Target().GetGhost());
    EXPECT_EQ(Target().GetFav(), fav.get());
    EXPECT_EQ(Target().GetPendingDoxs().size(), 1u);
    EXPECT_EQ(Target().OnDragOver({30, 40}), DROPEFFECT_COPY);
    ASSERT_EQ(Target().GetGhost()->GetShownOffsets().size(), 1u);
    EXPECT_EQ(Target().GetGhost()->GetShownOffsets()[0].x, 30);
    // Leaving frees what the drag built; nothing was stored.
    Target().OnDragLeave();
    EXPECT_FALSE(Target().GetGhost());
    EXPECT_FALSE(Target().GetFav());
    EXPECT_TRUE(Target().GetPendingDoxs().empty());
    EXPECT_TRUE(Stored().empty());
}

TEST_P(DropTargetTest, AMeasurementKeepsItsRealSizeInTheOutlineAndWhenDropped)
{
    SetPageScale(0.01);
    // Read back from the page, so that the factor of the unscaled case equals the page's exactly.
    const double f = dwg->GetPageScale()->PerPixelX;
    auto outlineEnd = [&](double perPixel) {
        fav = FavOf(*MakeTko(perPixel, {{0, 0}, {1000, 0}}));
        EXPECT_EQ(Target().OnDragEnter(FavData().get(), {0, 0}), DROPEFFECT_COPY);
        const auto& shapes = Target().GetGhost()->GetShapes();
        // An ASSERT can't be used in a lambda that returns a value, so the empty case is reported
        // here and then guarded with 0 below.
        EXPECT_FALSE(shapes.empty());
        const int x = shapes.empty() ? 0 : shapes.front()->GetPoints().back().x;
        Target().OnDragLeave();
        return x;
    };
    const int same = outlineEnd(f);
    EXPECT_GT(same, 0);
    // Outline points are whole window pixels, so each end may be rounded: with 401 for the plain
    // case, 801 to 803 passes.
    EXPECT_NEAR(outlineEnd(2 * f), 2 * same, 1);

    const POINT at{100, 80};
    const POINT img = Img(at);
    auto droppedEnd = [&](double perPixel) {
        fav = FavOf(*MakeTko(perPixel, {{0, 0}, {1000, 0}}));
        EXPECT_EQ(DragAndDrop(at), DROPEFFECT_COPY);
        std::vector<std::unique_ptr<CSbvDox>> doxs = Stored();
        POINT end{};
        // Takes the last listed doxel as the one just dropped, since the second drop finds the
        // first one's doxel still stored. The emptiness test comes first because back() on an
        // empty vector is undefined.
        EXPECT_TRUE(!doxs.empty() && doxs.back()->GetPoint(1, end));
        POINT start{};
        EXPECT_TRUE(!doxs.empty() && doxs.back()->GetPoint(0, start));
        EXPECT_EQ(start.x, img.x);
        EXPECT_EQ(start.y, img.y);
        return end.x - start.x;
    };
    // 1000 pixels at twice the page's factor cover 2000 pixels of this page.
    EXPECT_EQ(droppedEnd(2 * f), 2000);
    // Factors that differ only after the eighth decimal place add no scale step.
    EXPECT_EQ(droppedEnd(f + 1e-10), 1000);
    // One check for each drop; the two drags that only showed an outline asked for none.
    EXPECT_EQ(scaleChecks, 2);
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_P(DropTargetTest, DroppedDoxelsAreStoredAsNewDoxelsOfTheDrawingAndAnnounced)
{
    auto rect = MakeRect(50, 40);
    // Marks the favourite's doxel with a foreign ID and creator, so that the checks below can tell
    // a new doxel from a plain copy.
    rect->SetID(QStringLiteral("9.9"));
    rect->SetCreatedBy(QStringLiteral("someone"));
    fav = FavOf(*rect);
    const POINT at{120, 90};
    EXPECT_EQ(DragAndDrop(at), DROPEFFECT_COPY);
    // An annotation needs no page scale.
    EXPECT_EQ(scaleChecks, 0);
    std::vector<std::unique_ptr<CSbvDox>> doxs = Stored();
    ASSERT_EQ(doxs.size(), 1u);
    const CSbvDox& stored = *doxs.front();
    EXPECT_TRUE(stored.GetOwnID().startsWith(QLatin1String("5.")));
    EXPECT_NE(stored.GetOwnID(), QLatin1String("9.9"));
    EXPECT_EQ(stored.GetVals().DwgID, QLatin1String("5.1"));
    EXPECT_EQ(stored.GetVals().CreatedBy, QLatin1String("amy"));
    EXPECT_EQ(stored.GetVals().Page, dwg->GetImgPage());
    POINT p{};
    ASSERT_TRUE(stored.GetPoint(1, p));
    EXPECT_EQ(p.x, Img(at).x + 50);
    EXPECT_EQ(p.y, Img(at).y + 40);
    EXPECT_EQ(added, (std::vector<QString>{stored.GetOwnID() + QStringLiteral(" ano 5.1")}));
    // The window's other parts hear of the changed set once for the drop.
    EXPECT_EQ(setChanged, 1);
    // The drawing shows the stored row; the pending copy is gone.
    ASSERT_EQ(dwg->GetDoxs().size(), 1u);
    EXPECT_EQ(dwg->GetDoxs().front()->GetOwnID(), stored.GetOwnID());
    EXPECT_TRUE(Target().GetPendingDoxs().empty());
}

TEST_P(DropTargetTest, HyperlinksToAnotherProjectAreLeftOutOfAGroupWithOneMessage)
{
    auto rect = MakeRect(10, 10);
    auto foreign = MakeLink(QStringLiteral("7.3"));
    auto own = MakeLink(QStringLiteral("5.2"));
    // Begins with a 5 too, but its project is 57. Comparing only the first characters with the
    // project's ID would wrongly let it in.
    auto other = MakeLink(QStringLiteral("57.2"));
    fav = GroupOf({rect.get(), foreign.get(), own.get(), other.get()});
    RMsgBoxRecorder boxes;
    EXPECT_EQ(DragAndDrop({50, 50}), DROPEFFECT_COPY);
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Hyperlink annotations can't be dragged across projects."),
                                          QStringLiteral("Hyperlink annotations can't be dragged across projects.")}));
    std::vector<std::unique_ptr<CSbvDox>> doxs = Stored();
    // The rectangle and the link to 5.2 remain: refused members don't stop the rest of their
    // group.
    ASSERT_EQ(doxs.size(), 2u);
    int links = 0;
    for (const auto& dox : doxs) {
        if (auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(dox.get())) {
            ++links;
            EXPECT_EQ(link->DstDocID, QLatin1String("5.2"));
        }
    }
    EXPECT_EQ(links, 1);
    EXPECT_EQ(added.size(), 2u);
    // Announced once for the whole group, while doxAdded came once for each of the two doxels.
    EXPECT_EQ(setChanged, 1);
}

TEST_P(DropTargetTest, ARefusedPageScaleStoresNothing)
{
    auto tko = MakeTko(0.5, {{0, 0}, {10, 0}});
    auto rect = MakeRect(10, 10);
    // The rectangle alone would need no scale. Put first in the group, it shows that the check
    // comes before anything is stored, so a refusal leaves no half of a group behind.
    fav = GroupOf({rect.get(), tko.get()});
    scaleOk = false;
    // The effect is still a copy although nothing is stored, so a caller can't read success from
    // it.
    EXPECT_EQ(DragAndDrop({50, 50}), DROPEFFECT_COPY);
    EXPECT_EQ(scaleChecks, 1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(setChanged, 0);

    // Without the editor's check the page must have a scale that is set.
    GetDwgDropHooks().checkPageScale = nullptr;
    // The page has no scale yet, and without the hook that alone is enough to turn the
    // measurement, and the group with it, away.
    EXPECT_EQ(DragAndDrop({50, 50}), DROPEFFECT_COPY);
    EXPECT_TRUE(Stored().empty());
    // The same factor as the measurement's, so the group now goes in whole.
    SetPageScale(0.5);
    EXPECT_EQ(DragAndDrop({50, 50}), DROPEFFECT_COPY);
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_P(DropTargetTest, ADetailScaleLandsCentredOnTheDropPointOrIsRefusedWithItsReason)
{
    CRScaleDet det;
    det.ID = QStringLiteral("4.1.2");
    det.Desc = QStringLiteral("Stair");
    // The rectangle lies around 0,0, so moving it by the drop point puts its centre there: at
    // image point 300,200 it becomes 250,180 to 350,220.
    det.Rect = {-50, -20, 50, 20};
    det.Scale.Unset = 0;
    det.Scale.PerPixelX = det.Scale.PerPixelY = 0.25;
    fav = std::make_unique<CSbvFav>();
    fav->SetDetScale(det);
    const POINT at{100, 100};
    EXPECT_EQ(Target().OnDragEnter(FavData().get(), at), DROPEFFECT_COPY);
    ASSERT_EQ(Target().GetGhost()->GetShapes().size(), 1u);
    EXPECT_EQ(Target().OnDropEx(at), DROPEFFECT_COPY);
    // Hides the fixture's list of the same name. The scale is looked up by its description, so the
    // test doesn't depend on its place among the drawing's scales.
    const CRScaleDet* added = nullptr;
    for (const auto& entry : dwg->GetDetScales()) {
        if (entry->Desc == QLatin1String("Stair"))
            added = entry.get();
    }
    ASSERT_TRUE(added);
    const POINT img = Img(at);
    EXPECT_EQ(added->Rect, (RECT{img.x - 50, img.y - 20, img.x + 50, img.y + 20}));
    EXPECT_EQ(added->Page, dwg->GetImgPage());
    EXPECT_NE(added->ID, QLatin1String("4.1.2"));

    // A little further on it crosses the first one's border: the drawing's reason is shown.
    RMsgBoxRecorder boxes;
    // Both rectangles have the same size, so a small shift makes their borders cross, and unlike a
    // refused page scale this drop reports no effect.
    EXPECT_EQ(DragAndDrop({at.x + 5, at.y + 2}), DROPEFFECT_NONE);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_FALSE(boxes.Texts().front().isEmpty());
    // Compares the beginning only, so a second scale stored under a description with something
    // added would be counted as well.
    EXPECT_EQ(std::count_if(dwg->GetDetScales().begin(), dwg->GetDetScales().end(),
                            [](const auto& e) { return e->Desc.startsWith(QLatin1String("Stair")); }),
              1);
}

TEST_P(DropTargetTest, TheWindowTakesTheSystemsDragEvents)
{
    fav = FavOf(*MakeRect(20, 20));
    const auto data = FavData();
    // The source offers copy and move. The target has to settle on copy, otherwise the source
    // could take the favourite away after the drop.
    QDragEnterEvent enter(QPoint(60, 70), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wnd->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    // Sent after the enter event, which built the pending doxel this drop stores.
    QDropEvent drop(QPointF(60, 70), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wnd->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Stored().size(), 1u);

    // Other data is turned away at the door.
    QMimeData plain;
    plain.setText(QStringLiteral("3"));
    QDragEnterEvent refused(QPoint(60, 70), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wnd->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_P(DropTargetTest, AChosenDetailScaleFavouriteOpensTheDetailScaleEditor)
{
    CRScaleDet det;
    det.Desc = QStringLiteral("Stair");
    det.Rect = {-50, -20, 50, 20};
    fav = std::make_unique<CSbvFav>();
    fav->SetDetScale(det);
    int taken = 0;
    const CSbvFav* pending = nullptr;
    GetDwgDropHooks().takePendingFav = [&] {
        ++taken;
        // Hands the waiting favourite over once and leaves null behind, so a second command would
        // not place it again.
        return std::exchange(pending, nullptr);
    };
    auto editors = [&] { return wnd->findChildren<CDlgScaleDetEdit*>().size(); };
    // Nothing waits: nothing opens.
    ASSERT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdPlaceFav, CN_COMMAND, nullptr));
    EXPECT_EQ(editors(), 0);
    // An annotation favourite opens no scale editor.
    std::unique_ptr<CSbvFav> ano = FavOf(*MakeRect(5, 5));
    pending = ano.get();
    ASSERT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdPlaceFav, CN_COMMAND, nullptr));
    EXPECT_EQ(editors(), 0);
    pending = fav.get();
    ASSERT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdPlaceFav, CN_COMMAND, nullptr));
    // The hook is asked once for each command, also when nothing waits or the favourite is of
    // another kind.
    EXPECT_EQ(taken, 3);
    ASSERT_EQ(editors(), 1);
    const CDlgScaleDetEdit* editor = wnd->findChild<CDlgScaleDetEdit*>();
    EXPECT_EQ(editor->GetDetail().Desc, QLatin1String("Stair"));
    // The description is carried into the editor, the favourite's rectangle is not.
    EXPECT_TRUE(editor->GetDetail().HasNoRect());
    EXPECT_TRUE(editor->isVisible());
}

// Runs the tests above on the SQLite engine; without an instantiation their bodies would not run.
INSTANTIATE_TEST_SUITE_P(Sqlite, DropTargetTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
