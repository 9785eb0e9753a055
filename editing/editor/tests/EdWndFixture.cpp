// The drawing window fixture of the editor's tests.
#include "editing/editor/tests/EdWndFixture.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "editing/editor/tests/EdTestHost.h"
#include "editing/tools/MsMgrXDoxEd.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// Puts the editor into a real, shown drawing window for each test and feeds it Qt mouse events.
// SetUp installs the hooks before it creates the window, because GetDoxEd makes the editor through
// them on first use. The helpers then work through the window's viewport, view manager and tool
// stack. The adapter and the editor are borrowed pointers that nothing here deletes.
void EdWndTest::SetUp()
{
    DoxDbTest::SetUp();
    // A fatal assertion in the base returns only from the base's own SetUp, so the failure has to
    // be asked for here.
    if (HasFatalFailure())
        return;
    ClearUserPrefs();
    // The rubber band stays between clicks.
    ASSERT_TRUE(GetAppPrefs()->WriteInt(RPref::DwgView_RBand, 1));
    InstallWndToolStack();
    InstallDoxEdWndHooks();
    ASSERT_EQ(dwg.LoadImage(MakePageFile(), 0), 1);
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
    dwg.SetPageScale(FortyFeetPerInch(), 0);
    wnd = std::make_unique<CRWndDwg>();
    wnd->resize(500, 400);
    wnd->show();
    wnd->SetDwg(&dwg);
    // One window pixel is one sheet pixel.
    const QSize client = wnd->viewport()->size();
    // Uses the measured viewport, which can be smaller than the 500 by 400 window around it.
    wnd->GetVwMgr().ApplyView(client.width(), client.height(), QStringLiteral("1000;0;0"), false);
    adapter = dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd());
    ASSERT_TRUE(adapter);
    ed = &adapter->GetEditor();
    ed->SetPolar(false, false);
}

void EdWndTest::TearDown()
{
    // The window goes first, while its drawing, the hooks and the base's set-up still exist; after
    // a failed SetUp it may be null, which reset accepts.
    wnd.reset();
    GetDwgWndHooks() = RDwgWndHooks();
    GetDoxEdTrackerHooks() = RDoxEdTrackerHooks();
    ClearUserPrefs();
    DoxDbTest::TearDown();
}

void EdWndTest::Click(QPoint at, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(View(), Qt::LeftButton, mods, at);
    QTest::mouseRelease(View(), Qt::LeftButton, mods, at);
    // Lets queued events run before the test looks at the result.
    QApplication::processEvents();
}

void EdWndTest::Move(QPoint at)
{
    QTest::mouseMove(View(), at);
    QApplication::processEvents();
}

void EdWndTest::Press(QPoint at, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(View(), Qt::LeftButton, mods, at);
    QApplication::processEvents();
}

void EdWndTest::Drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers mods)
{
    for (size_t i = 1; i < path.size(); ++i)
        Move(path[i]);
    QTest::mouseRelease(View(), Qt::LeftButton, mods, path.back());
    QApplication::processEvents();
}

POINT EdWndTest::Dwg(QPoint at) const { return wnd->GetVwMgr().WndToDwg(at.x(), at.y()); }

CSbvMsMgrXDoxEd* EdWndTest::Tool() const
{
    auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack());
    // Null when the top tool is of another type, so callers have to check.
    return stack ? dynamic_cast<CSbvMsMgrXDoxEd*>(stack->GetStack().Top()) : nullptr;
}

void EdWndTest::DrawArea(const std::vector<QPoint>& corners)
{
    wnd->GetDoxEd()->OnCmd(32874);
    // A failure here leaves only DrawArea; the calling test goes on.
    ASSERT_TRUE(ed->GetEditTko());
    for (const QPoint& p : corners)
        Click(p);
}

QString EdWndTest::MakePageFile() { return wndtest::InkTiff(QStringLiteral("plan.tif"), 2000, 1600, {{}}); }

QString EdWndTest::WritePage(const QImage& page, int dpi)
{
    QImage mono = page.convertToFormat(QImage::Format_Mono);
    // TIFF resolution is set in dots per metre, and the half rounds to nearest: 96 dpi is 3779.53
    // and becomes 3780, where the bare cast would give 3779.
    mono.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    mono.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    const QString file = vrnotest::MakeTempFolder() + QStringLiteral("/page.tif");
    // ASSERT_TRUE cannot be used in a function that returns a value, so the path is returned even
    // when saving failed.
    EXPECT_TRUE(mono.save(file, "TIFF"));
    return file;
}
