// The preferences in the running program: Tools > User Preferences... opens the sheet, a
// changed opacity shows on the open drawing as soon as the sheet closes, and a changed start-up
// look ends the program to start it again.
#include "drawing/imaging/GdipMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "shell/DlgPrefLook.h"
#include "shell/DlgPrefs.h"
#include "shell/MainFrame.h"
#include "shell/SorbelApp.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Both tests start the program on the drawing added in SetUp, change one control on the sheet
// through OnLookPage, and check the outcome once the sheet has closed. The callback given to
// OnLookPage runs while the sheet is still open and has to close it itself, as both do with
// ClickDlgButton.
class ProgramPrefsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    // Tools > User Preferences..., the sheet handed to act on its "Look" page.
    void OnLookPage(std::function<void(CDlgPrefs*)> act)
    {
        bool shown = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("User Preferences..."), [&] {
            WhenOver<CDlgPrefs>([&](CDlgPrefs* sheet) {
                shown = true;
                QTabBar* bar = sheet->GetTabs()->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(CDlgPrefs::PageLook).center());
                act(sheet);
            });
        });
        // No modal widget is also the state before the sheet opens, so shown is needed to keep the
        // wait from passing too early. A callback that leaves the sheet open makes this fail.
        ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    }
};

TEST_F(ProgramPrefsTest, AChangedFillOpacityShowsOnTheOpenDrawingAtOnce)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Slab")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    ASSERT_NE(DrawArea({{100, 100}, {400, 100}, {400, 300}, {100, 300}}), nullptr);
    Key(Qt::Key_Escape);
    // The condition is never true, so this is a plain pause of 200 ms before the reference pixel
    // is read.
    WaitFor([] { return false; }, 200);
    // The middle of the area, (100 + 400) / 2 by (100 + 300) / 2, well away from its outline, so
    // the pixel shows the fill.
    const QPoint inside(250, 200);
    const QRgb before = View()->grab().toImage().pixel(inside);
    OnLookPage([](CDlgPrefs* sheet) {
        auto* fill = sheet->GetPage(CDlgPrefs::PageLook)->findChild<QSpinBox*>(QStringLiteral("Opacity/Fill"));
        TypeOver(fill, QStringLiteral("100"));
        EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("program-prefs-look")));
        ClickDlgButton(sheet);
    });
    // The box takes percent and the level is a fraction: 100 becomes 1.0.
    EXPECT_DOUBLE_EQ(GetGdipMgr()->GetLevel(1), 1.0);
    ASSERT_TRUE(WaitFor([&] { return View()->grab().toImage().pixel(inside) != before; }))
        << "the fill is drawn opaque without a restart";
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-prefs-opaque-fill")));
}

TEST_F(ProgramPrefsTest, AChangedStartUpLookEndsTheProgramToStartAgain)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    OnLookPage([](CDlgPrefs* sheet) {
        auto* ribbon = sheet->GetPage(CDlgPrefs::PageLook)->findChild<QCheckBox*>(QString(RPref::Look_RibbonBar));
        // A check box reacts only on its indicator and label, so the click goes near the left
        // edge; the centre of a wide box could miss both.
        QTest::mouseClick(ribbon, Qt::LeftButton, {}, QPoint(6, ribbon->height() / 2));
        EXPECT_TRUE(sheet->Look().GetRestartBox()->isChecked());
        ClickDlgButton(sheet);
    });
    EXPECT_EQ(m_app->GetRestart(), 1);
    EXPECT_TRUE(WaitFor([this] { return !Frame().isVisible(); })) << "the program ends to start again";
    // The test's own process is not started again.
    m_app->SetRestart(false);
    QString ribbon;
    GetAppPrefs()->ReadStr(QString(RPref::Look_RibbonBar), ribbon);
    // The single click toggles the box, so "1" also means that it started unticked.
    EXPECT_EQ(ribbon, "1");
}

}  // namespace
