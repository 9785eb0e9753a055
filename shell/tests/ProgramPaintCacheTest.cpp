// The page a user sees in the running program comes from the drawing window's kept picture: on a
// drawing of three thousand measurements it equals what Copy View paints (the drawing painted
// without any cache) at the start, after a wheel zoom and a scroll key once the sharp picture
// followed, after an area is drawn with the keys and the mouse, deleted with the Delete key and brought
// back with Ctrl+Z.
#include "drawing/display/DwgPaintCache.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

class ProgramPaintCacheTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    // 70 × 45 filled rings of the trace, 24 pixels apart: more than the window paints at once.
    static void AddRings(CSorbelDwg& dwg, const CRTrace& trace)
    {
        for (int gy = 0; gy < 45; ++gy) {
            for (int gx = 0; gx < 70; ++gx) {
                auto tko = std::make_unique<CSbvDoxTko>(&dwg);
                tko->SetTrace(trace, nullptr);
                for (int k = 0; k < 8; ++k) {
                    const double a = k * 3.14159 / 4;
                    tko->AddPt(int(gx * 24 + 12 + 8 * std::cos(a)), int(gy * 24 + 12 + 8 * std::sin(a)), false);
                }
                tko->Recalc(1);
                dwg.AddDox(std::move(tko));
            }
        }
    }
    static QImage Screen()
    {
        return GetMainDwgWnd()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static QImage CopyView() { return GetMainDwgWnd()->RenderView().convertToFormat(QImage::Format_ARGB32); }
    static bool Sharp() { return GetMainDwgWnd()->GetPaintCache().IsSharp(); }
    // Paints the window as it is now, then runs its events until the sharp picture followed.
    static bool Settle()
    {
        Screen();
        return WaitFor(Sharp, 20000);
    }

    QString m_proj;
};

}  // namespace

TEST_F(ProgramPaintCacheTest, ThePageShownEqualsTheUncachedPaintingAfterZoomScrollDrawingAndUndo)
{
    CMainFrame* frame = StartProgramShown();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }, 10000));
    // The area trace the rings and the new area are drawn in.
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Slab");
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillColor = RGB(255, 200, 120);
    trace.FillStyle = CRTrace::FillSolid;
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace.Desc);
    AddRings(*Dwg(), trace);
    ScaleOpenDwg(4.0, QStringLiteral("1200;0;0"));
    frame->OnIdleUpdate();
    CRWndDwg* wnd = GetMainDwgWnd();
    QWidget* view = wnd->viewport();
    ASSERT_TRUE(WaitFor(Sharp, 20000));
    EXPECT_EQ(Screen(), CopyView()) << "at the start";

    // A wheel turn at the cursor zooms in: a first frame at once, then the sharp picture.
    const QPoint at(400, 300);
    QTest::mouseMove(view, at);
    const double before = wnd->GetVwMgr().GetRatioX();
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    ASSERT_LT(wnd->GetVwMgr().GetRatioX(), before);
    const QImage first = Screen();
    EXPECT_FALSE(Sharp());
    ASSERT_TRUE(WaitFor(Sharp, 20000));
    const QImage zoomed = Screen();
    EXPECT_EQ(zoomed, CopyView()) << "after the wheel zoom";
    EXPECT_TRUE(SaveScreenshot(first, QStringLiteral("PaintCacheZoomFirstFrame")));
    EXPECT_TRUE(SaveScreenshot(zoomed, QStringLiteral("PaintCacheZoomSharp")));

    // The arrow key scrolls a page down (its command runs from the frame's queue).
    const LONG top = wnd->GetVwMgr().GetOrigin().y;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return wnd->GetVwMgr().GetOrigin().y > top; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Screen(), CopyView()) << "after the scroll";

    // An area of the trace begun with the N key, finished with S: mended into the kept picture.
    const size_t rings = Dwg()->GetDoxs().size();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_N);
    QApplication::processEvents();
    ClickPoints(view, {{150, 120}, {420, 140}, {380, 330}, {170, 300}});
    QTest::keyClick(view, Qt::Key_S);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->GetDoxs().size() == rings + 1; }));
    QTest::mouseMove(view, QPoint(900, 600));
    QApplication::processEvents();
    const QImage drawn = Screen();
    EXPECT_EQ(drawn, CopyView()) << "with the area drawn";
    EXPECT_TRUE(SaveScreenshot(drawn, QStringLiteral("PaintCacheAreaDrawn")));

    // Picked on its edge where no ring is hit before it, deleted with the key (the question
    // answered Yes), then back with Ctrl+Z.
    const CSbvDox* drawnArea = Dwg()->GetDoxs().back().get();
    QPoint pick;
    for (int x = 160; x < 410 && pick.isNull(); ++x) {
        const QPoint p(x, 120 + (x - 150) * 20 / 270);
        const POINT at = wnd->GetVwMgr().WndToDwg(p.x(), p.y());
        if (Dwg()->HitTestDox(at, wnd->GetVwMgr().GetSensitivityImg(), &wnd->GetVwMgr(), QString()) == drawnArea)
            pick = p;
    }
    ASSERT_FALSE(pick.isNull());
    ClickPoints(view, {pick});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->GetDoxs().size() == rings; })) << qPrintable(m_boxes->Texts().join(u'|'));
    QTest::mouseMove(view, QPoint(900, 600));
    QApplication::processEvents();
    const QImage deleted = Screen();
    EXPECT_EQ(deleted, CopyView()) << "with the area deleted";
    EXPECT_NE(deleted, drawn);
    frame->OnIdleUpdate();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Dwg()->GetDoxs().size() == rings + 1; }));
    QApplication::processEvents();
    EXPECT_EQ(Screen(), CopyView()) << "after Undo";
}
