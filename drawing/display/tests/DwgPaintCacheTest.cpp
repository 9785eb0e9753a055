// The painting cache of a drawing window: what it paints equals what the drawing paints without
// it, at several zooms and after scrolls; after a slow zoom, scroll or page change the first
// frame comes at once and the sharp one that follows equals it too; and every change of what the
// drawing paints shows in the very next frame.
#include "drawing/display/DwgPaintCache.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/display/tests/PaintScene.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kCx = 640;
constexpr int kCy = 480;

// A drawing shown in a window of 640 × 480 through a cache, and the same painted without one.
struct RScene {
    CSorbelDwg dwg;
    CRDwgVwMgr view;
    // The cache outlives each call of Cached, so the picture kept from one frame is there for the
    // next one.
    CRDwgPaintCache cache;
    // Measurements in a row; Tko needs it to turn a column and row into a place in the drawing's
    // list.
    int columns = 0;

    // A square page of the given side with columns × rows measurements a cell apart.
    RScene(int page, int cols, int rows, int cell) : columns(cols)
    {
        dwg.SetImg(painttest::InkedPage(page, page));
        painttest::AddDoxels(dwg, cols, rows, cell);
        view.SetDwg(&dwg);
        view.SetFullView(kCx, kCy);
    }

    // Paints one frame into a fresh image. The black fill matches the one in PaintUncached, so a
    // pixel that neither way of painting touches compares equal.
    QImage Cached()
    {
        QImage image(kCx, kCy, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter dc(&image);
        cache.Paint(dc, view, {0, 0, kCx, kCy}, QSize(kCx, kCy));
        return image;
    }
    QImage Plain() { return painttest::PaintUncached(dwg, view, QSize(kCx, kCy)); }
    // The text is the ratio in thousandths, then the origin: "1600;0;0" shows 1.6 image pixels per
    // window pixel from the top left corner.
    void Apply(const char* text) { view.ApplyView(kCx, kCy, QString::fromLatin1(text), false); }
    // Deleting a measurement moves those after it up one place, so a column and row name the
    // original measurement only until then.
    CSbvDoxTko* Tko(int column, int row) { return painttest::TkoAt(dwg, columns, column, row); }
    // Runs the window's events until the picture is sharp; false when it never gets there.
    bool WaitSharp()
    {
        QElapsedTimer clock;
        clock.start();
        // The sharp picture is made in steps that run from the event loop, so waiting without
        // handling events would never end it. The time limit turns a picture that stays unsharp
        // into a failed test instead of a hang.
        while (!cache.IsSharp() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cache.IsSharp();
    }
};

class DwgPaintCacheTest : public ::testing::Test {
protected:
    // Installs the doxel painting before the test body runs and takes it out after the body's
    // scene is gone.
    painttest::RPaintHooks hooks;
};

}  // namespace

TEST_F(DwgPaintCacheTest, ThePaintedPageEqualsTheUncachedPaintingAtSeveralZoomsAndAfterScrolls)
{
    // Few measurements in view: every frame is painted at once.
    RScene scene(2000, 10, 8, 150);
    // Ratio and origin are chosen for scrolls by whole window pixels as well as jumps: from 37 to
    // 40 at ratio 1 is three pixels, and from 0 to 161 at ratio 2.3 is 161 / 2.3 = 70.
    const char* const views[] = {"1000;0;0", "1000;37;91", "1000;40;91", "650;410;333", "2300;0;0", "2300;161;0",
                                 "333;700;600"};
    EXPECT_EQ(scene.Cached(), scene.Plain()) << "full view";
    EXPECT_TRUE(scene.cache.IsSharp());
    for (const char* text : views) {
        scene.Apply(text);
        const QImage first = scene.Cached();
        // Asked before any event is handled, so the frame must have been painted in full inside
        // the call.
        EXPECT_TRUE(scene.cache.IsSharp()) << text;
        EXPECT_EQ(first, scene.Plain()) << text;
        // A repaint with nothing changed copies the kept picture.
        EXPECT_EQ(scene.Cached(), first) << text;
    }
}

TEST_F(DwgPaintCacheTest, ASlowViewChangeShowsAFirstFrameAtOnceAndTheSharpOneEqualsTheUncached)
{
    // 750 measurements, most of them in view: painting them is left to steps.
    RScene scene(3000, 30, 25, 100);
    // The cache has no earlier picture to move here, so even this slow painting has to be
    // complete. It also gives the steps below their kept picture.
    EXPECT_EQ(scene.Cached(), scene.Plain()) << "the first painting is sharp";
    const POINT centre{kCx / 2, kCy / 2};
    // The order matters: each step starts from the view and the sharp picture that the one before
    // it left.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"zoom in", [&] { scene.view.ZoomIn(kCx, kCy, &centre); }},
        {"scroll by a part of a pixel", [&] { scene.view.ScrollBy(nullptr, 37, 23); }},
        {"zoom out", [&] { scene.view.ZoomOut(kCx, kCy, &centre); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        const QImage first = scene.Cached();
        EXPECT_FALSE(scene.cache.IsSharp()) << name;
        // Ends the test on a timeout, as comparing a frame that is still unsharp would say nothing
        // about the final picture.
        ASSERT_TRUE(scene.WaitSharp()) << name;
        const QImage sharp = scene.Cached();
        EXPECT_EQ(sharp, scene.Plain()) << name;
        // Without this, a cache that painted everything at once and merely reported itself unsharp
        // would pass.
        EXPECT_NE(first, sharp) << name << ": the first frame is the kept picture moved";
    }
}

TEST_F(DwgPaintCacheTest, AChangeWhileTheSharpPictureIsMadeShowsAtOnce)
{
    RScene scene(3000, 30, 25, 100);
    // Gives the cache a picture to move. Without it the frame after the zoom would be the first
    // painting, which is sharp, and the check below would fail.
    scene.Cached();
    const POINT centre{kCx / 2, kCy / 2};
    scene.view.ZoomIn(kCx, kCy, &centre);
    scene.Cached();
    ASSERT_FALSE(scene.cache.IsSharp());
    // Index 12 × 30 + 15 = 375, whose cell spans 1500 to 1600 across and 1200 to 1300 down on the
    // 3000 pixel page: near the centre, so it stays in view after the zoom.
    scene.dwg.DeleteDox(scene.Tko(15, 12));
    // No events run between the deletion and this frame, so neither the moved picture nor the
    // unfinished one may be shown; the call has to paint the new state itself.
    EXPECT_EQ(scene.Cached(), scene.Plain());
    EXPECT_TRUE(scene.cache.IsSharp());
}

namespace {

// One row of the table below. An empty before means that the scene is painted as built; the
// functions get their scene as an argument, so the table can be shared by scenes that come and go.
struct RChangeCase {
    const char* name;
    std::function<void(RScene&)> before;  // the state the picture is painted in first
    std::function<void(RScene&)> change;
};

// A solid green fill with a black outline of four pixels, unlike the looks that PaintScene gives
// out, so that putting it on a measurement is sure to alter pixels.
CRTrace OtherLook()
{
    CRTrace trace;
    trace.Unset = 0;
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    trace.FillColor = RGB(0, 200, 0);
    trace.LineColor = RGB(0, 0, 0);
    trace.LineWidth = 4;
    trace.LineClosed = 1;
    return trace;
}

// Relies on the order in which AddDoxels works: the annotations follow the measurements, and the
// first of them is the rectangle. Null when the drawing has no annotation.
CSbvDoxAno* FirstAnnotation(CSorbelDwg& dwg)
{
    for (const auto& dox : dwg.GetDoxs()) {
        if (auto* ano = dynamic_cast<CSbvDoxAno*>(dox.get()))
            return ano;
    }
    return nullptr;
}

const std::vector<RChangeCase>& ChangeCases()
{
    static const std::vector<RChangeCase> cases = {
        {"a measurement added", nullptr,
         [](RScene& s) {
             auto tko = std::make_unique<CSbvDoxTko>(&s.dwg);
             tko->SetTrace(OtherLook(), nullptr);
             // A triangle mostly over the cell of column 1, row 1, which spans 150 to 300 both
             // ways, so the new doxel overlaps one that is already in the kept picture.
             for (const POINT p : {POINT{180, 180}, POINT{290, 170}, POINT{250, 300}})
                 tko->AddPt(p.x, p.y, false);
             s.dwg.AddDox(std::move(tko));
         }},
        {"a measurement deleted", nullptr, [](RScene& s) { s.dwg.DeleteDox(s.Tko(1, 1)); }},
        {"a point moved in place", nullptr,
         [](RScene& s) {
             POINT p{};
             // The point is set on the doxel alone and the case makes no call on the drawing, so
             // the cache has to find the change by itself.
             s.Tko(2, 1)->GetPoint(0, p);
             s.Tko(2, 1)->SetPoint(0, p.x + 60, p.y + 20);
         }},
        {"a measurement moved, the drawing told", nullptr,
         [](RScene& s) {
             s.Tko(1, 2)->Offset(45, -30);
             // Here the drawing is told outright, the other way in which a change can reach the
             // cache.
             s.dwg.OnDoxChanged(*s.Tko(1, 2));
         }},
        {"the trace changed", nullptr, [](RScene& s) { s.Tko(0, 0)->SetTrace(OtherLook(), nullptr); }},
        {"the label's text changed", nullptr,
         [](RScene& s) { s.Tko(0, 2)->SetDesc(QStringLiteral("A much longer description")); }},
        {"an annotation recoloured", nullptr,
         [](RScene& s) { FirstAnnotation(s.dwg)->SetLineColor(RGB(255, 0, 255)); }},
        {"a measurement selected", nullptr, [](RScene& s) { s.dwg.ToggleSelect(s.Tko(0, 2)); }},
        {"the selection cleared", [](RScene& s) { s.dwg.ToggleSelect(s.Tko(0, 2)); },
         [](RScene& s) { s.dwg.ClearSelection(); }},
        {"a layer hidden", nullptr, [](RScene& s) { s.dwg.SetDoxFilter(2, QString()); }},
        {"a query hides measurements", nullptr,
         [](RScene& s) {
             // M11 is the measurement at column 1, row 1 (1 × 10 + 1), so a single doxel
             // disappears while its neighbours stay.
             const RDoxQueryFn query = [](const CSbvDox& dox, int) { return dox.GetDesc() != QLatin1String("M11"); };
             s.dwg.SetDoxQuery(&query);
         }},
        {"an edit starts", nullptr,
         [](RScene& s) {
             // Static because the drawing is handed a bare pointer: the copy must still exist when
             // the frames are painted, after this function has returned.
             static std::unique_ptr<CSbvDox> copy;
             copy = s.Tko(1, 0)->Clone();
             copy->Offset(25, 25);
             s.dwg.SetEditDox(copy.get(), s.Tko(1, 0));
         }},
        {"highlights shown", nullptr,
         [](RScene& s) {
             RDwgHiliteArray items;
             items.push_back(std::make_unique<RDwgHilite>(RDwgHilite{1, {200, 200, 400, 320}, RGB(255, 0, 0)}));
             s.dwg.SetHighlights(&s, items);
         }},
        {"a detail scale framed", nullptr,
         [](RScene& s) {
             CRScaleDet det;
             det.Desc = QStringLiteral("Detail A");
             det.Rect = {140, 140, 460, 460};
             QString error;
             // A failed ASSERT leaves just this function, not the test; the comparison of the
             // frames that follows still runs.
             ASSERT_NE(s.dwg.AddDetScale(det, &error, false, false), nullptr) << error.toStdString();
         }},
        {"the page turned", nullptr, [](RScene& s) { s.view.Rotate(90, kCx, kCy); }},
        {"the enhancement changed", nullptr, [](RScene& s) { s.dwg.GetImg()->SetEnhance(2, 60); }},
        {"a setting of the symbols changed", nullptr,
         [](RScene& s) { ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzBase, 45)); }},
    };
    return cases;
}

}  // namespace

TEST_F(DwgPaintCacheTest, EveryChangeOfWhatTheDrawingPaintsShowsInTheNextFrame)
{
    // The symbol setting belongs to the whole process, so its value is read before the cases and
    // written back after each one. 17 stands in if the read leaves base untouched.
    int base = 17;
    GetAppPrefs()->ReadInt(RPref::Takeoff_PtSzBase, base);
    for (const RChangeCase& c : ChangeCases()) {
        // Measurements close together: what a change mends lies among others.
        RScene scene(2000, 10, 8, 150);
        // Shows 640 × 1.6 = 1024 by 480 × 1.6 = 768 image pixels, which is columns 0 to 5 and rows
        // 0 to 4 in full. The measurements that the cases change all lie there; one outside would
        // alter no pixel.
        scene.Apply("1600;0;0");
        if (c.before)
            c.before(scene);
        const QImage before = scene.Cached();
        // The kept picture must be right before the change, or a difference afterwards could not
        // be blamed on it. A failure here also ends the cases still to come.
        ASSERT_EQ(before, scene.Plain()) << c.name;
        c.change(scene);
        // No wait for sharpness: the very next frame has to be correct.
        const QImage after = scene.Cached();
        // Guards the comparison below, which a stale picture would also pass if the change
        // happened to paint nothing different.
        EXPECT_NE(after, before) << c.name << ": the change shows";
        EXPECT_EQ(after, scene.Plain()) << c.name;
        GetAppPrefs()->WriteInt(RPref::Takeoff_PtSzBase, base);
        // Takes back the bare pointer to the edited copy, so that the drawing does not hold it
        // when the scene is destroyed.
        scene.dwg.SetEditDox(nullptr, nullptr);
    }
}

TEST_F(DwgPaintCacheTest, AnEditAndItsUndoBothShow)
{
    RScene scene(2000, 10, 8, 150);
    scene.Apply("1600;0;0");
    const QImage original = scene.Cached();
    CSbvDoxTko* tko = scene.Tko(2, 2);
    // The copy has to be taken before the edit, as it is the state that the undo restores.
    const std::unique_ptr<CSbvDox> kept = tko->Clone();
    // The doxel is changed in place and keeps its address through the edit and the undo, so
    // comparing pointers would not be enough to notice either.
    tko->Offset(70, 10);
    tko->SetTrace(OtherLook(), nullptr);
    const QImage edited = scene.Cached();
    EXPECT_NE(edited, original);
    EXPECT_EQ(edited, scene.Plain());
    // Undo puts the kept copy back into the doxel.
    ASSERT_TRUE(kept->CloneInto(*tko));
    const QImage undone = scene.Cached();
    EXPECT_EQ(undone, scene.Plain());
    // Equality with the first frame shows that the place and the look both came back, not just
    // that cache and drawing agree.
    EXPECT_EQ(undone, original);
}

TEST_F(DwgPaintCacheTest, TurningToAnotherPageShowsItsPaperAtOnceAndTheKeptPictureOfAPageLeft)
{
    // Two large bilevel pages, read by a worker, with a mark of ink in different places.
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/two.tif");
    std::vector<imgtest::TiffPage> pages;
    for (int n = 0; n < 2; ++n) {
        imgtest::TiffPage page;
        page.width = 5200;
        page.height = 4000;
        page.compression = 4;
        page.photometric = 1;
        // The plus signs turn both lambdas into plain function pointers of one type, which the
        // conditional operator needs. The bars are large because the full view shows about eight
        // image pixels per window pixel: the first, some 2000 wide, still covers about 240.
        page.pixels = imgtest::BilevelRows(page.width, page.height, n == 0 ? +[](int x, int y) {
            return x > 400 && x < 2400 && y > 300 && y < 500;
        } : +[](int x, int y) { return x > 3000 && x < 3400 && y > 1000 && y < 3000; });
        pages.push_back(page);
    }
    ASSERT_TRUE(imgtest::WriteTiff(path, pages));
    CSorbelDwg dwg;
    ASSERT_EQ(dwg.LoadImage(path, 0), 1);
    CRDwgVwMgr view;
    view.SetDwg(&dwg);
    view.SetFullView(kCx, kCy);
    CRDwgPaintCache cache;
    auto cached = [&] {
        QImage image(kCx, kCy, QImage::Format_RGB32);
        QPainter dc(&image);
        cache.Paint(dc, view, {0, 0, kCx, kCy}, QSize(kCx, kCy));
        return image;
    };
    auto waitSharp = [&] {
        QElapsedTimer clock;
        clock.start();
        while (!cache.IsSharp() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return cache.IsSharp();
    };
    const QImage first = cached();
    EXPECT_EQ(first, painttest::PaintUncached(dwg, view, QSize(kCx, kCy)));

    ASSERT_EQ(dwg.LoadPage(1, 0), 1);
    // The page is loaded first and then the view is laid out again for it.
    view.Reload(kCx, kCy);
    // Called for its effect: this is the frame that meets a page not yet read, and its pixels are
    // not compared.
    cached();
    EXPECT_FALSE(cache.IsSharp()) << "the page is still read";
    ASSERT_TRUE(waitSharp());
    const QImage second = cached();
    EXPECT_EQ(second, painttest::PaintUncached(dwg, view, QSize(kCx, kCy)));
    // The bars lie in different places, so a cache still showing the page that was left would fail
    // here.
    EXPECT_NE(second, first);

    // Back on the first page: its kept picture at once, then the sharp one.
    ASSERT_EQ(dwg.LoadPage(0, 0), 1);
    view.Reload(kCx, kCy);
    // Sharpness is not asked for here, since a kept picture may be shown before the page has been
    // read again; its pixels have to be those of the first visit.
    EXPECT_EQ(cached(), first);
    ASSERT_TRUE(waitSharp());
    EXPECT_EQ(cached(), painttest::PaintUncached(dwg, view, QSize(kCx, kCy)));
}

TEST_F(DwgPaintCacheTest, WhatAMessageShownWhilePaintingRunsLeavesThePictureBeingMadeAlone)
{
    RScene scene(3000, 30, 25, 100);
    // Leaves a kept picture, so that the painting after the zoom is split into steps.
    scene.Cached();
    // The painting of one doxel shows a message: its event loop paints the window, runs the
    // cache's steps and lets the window clear the cache.
    const RDwgPaintHooks model = GetDwgPaintHooks();
    int painted = 0;
    bool nested = false;
    RDwgPaintHooks hooks = model;
    hooks.drawDox = [&](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) {
        // The hundredth doxel lies well inside a picture of several hundred, so the interruption
        // comes while one is half made. The flag goes up first because the nested frame can enter
        // this hook again.
        if (++painted == 100 && !nested) {
            nested = true;
            scene.Cached();
            QCoreApplication::processEvents();
            scene.cache.Clear();
        }
        // The interrupted painting goes on with the painter it was given, so the picture behind dc
        // must have survived the nested frame and the Clear.
        return model.drawDox(dox, dc, view, flags, clip);
    };
    SetDwgPaintHooks(hooks);
    const POINT centre{kCx / 2, kCy / 2};
    scene.view.ZoomIn(kCx, kCy, &centre);
    scene.Cached();
    ASSERT_TRUE(scene.WaitSharp());
    // Proves that the hundredth doxel was reached; otherwise the test would pass without any
    // interruption.
    EXPECT_TRUE(nested);
    SetDwgPaintHooks(model);
    EXPECT_EQ(scene.Cached(), scene.Plain());
}
