// The drawing window's tool windows in the running program, driven by the mouse and the keys:
// the angles and pitches of a measurement's corner from its right-click menu, with a label's
// pitch copied and a lone point refused; the image enhancement window from the Drawing menu,
// changing the page as it is clicked and storing the choice once it is closed; the bird's-eye
// window from the View menu, following the view and dragging it, opening again where it was left.
// The pan/zoom hint before a zoom from the View menu until its box is unticked. Pictures of each
// window are kept.
#include "drawing/dialogs/DlgAngle.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/hints/DlgHint.h"
#include "drawing/window/DlgBirdVw.h"
#include "drawing/window/DlgImgEnh.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/ClipText.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/QtRect.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class ProgramToolWndsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
    }
    CMainFrame* Start()
    {
        CMainFrame* frame = StartOnDwg();
        if (!frame)
            return nullptr;
        CRTrace trace = SolidAreaTrace(QStringLiteral("Roof area"));
        AddEditTrace(trace);
        // One window pixel is one sheet pixel.
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        return frame;
    }
    // Once the next popup menu shows, its rows are kept and the row of that text is clicked.
    void ChooseInNextMenu(const QString& text)
    {
        m_menuRows.clear();
        auto* timer = new QTimer(QApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [this, timer, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            QAction* row = nullptr;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    m_menuRows << action->text();
                if (action->text() == text)
                    row = action;
            }
            if (!row) {
                menu->close();
                return;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(row).center());
        });
        timer->start(20);
    }
    static void RightClick(QPoint at)
    {
        QTest::mouseMove(View(), at);
        QTest::mouseClick(View(), Qt::RightButton, {}, at);
    }

    QStringList m_menuRows;
};

TEST_F(ProgramToolWndsTest, TheAnglesOfACornerShowFromItsMenuAndALabelsPitchIsCopied)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // A roof outline: flat from the first corner, then up at 45 degrees.
    Key(Qt::Key_N);
    ClickPoints(View(), {{100, 400}, {300, 400}, {500, 200}, {100, 200}});
    Key(Qt::Key_S);
    ASSERT_TRUE(WaitFor([] { return !Dwg()->GetDoxs().empty() && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty(); }));
    Editor().Reset(false, CSbvDoxEd::ToolSelect);
    frame->OnIdleUpdate();

    QStringList shown;
    QString copied;
    bool dialogSeen = false;
    auto* watch = new QTimer(frame);
    QObject::connect(watch, &QTimer::timeout, [&, watch] {
        auto* dlg = qobject_cast<CDlgAngle*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || QApplication::activePopupWidget())
            return;
        watch->stop();
        dialogSeen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Angles and Pitches"));
        for (int i = 0; i < 3; ++i)
            shown << dlg->GetEntry(i).display;
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("angles-and-pitches")));
        // The first segment's label: a right click offers its angle and pitch.
        ChooseInNextMenu(QStringLiteral("Copy Pitch (12.00)"));
        const QPoint label = ToQRect(dlg->GetEntry(0).textRect).center();
        QTest::mouseMove(dlg, label);
        QTest::mouseClick(dlg, Qt::RightButton, {}, label);
        GetClipboardText(copied);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    watch->start(20);
    ChooseInNextMenu(QStringLiteral("Display Angle and Pitch..."));
    RightClick({300, 400});
    ASSERT_TRUE(WaitFor([&] { return dialogSeen && !QApplication::activeModalWidget(); }))
        << qPrintable(m_menuRows.join(u'|'));
    const QString deg(QChar(0x00B0));
    EXPECT_EQ(shown, (QStringList{"45.00" + deg + "  12.00/12.00", "0.00" + deg + "  0.00/12.00", "135.00" + deg}));
    EXPECT_EQ(m_menuRows, (QStringList{QStringLiteral("Copy Angle (45.00)"), QStringLiteral("Copy Pitch (12.00)")}));
    EXPECT_EQ(copied, QStringLiteral("12.00"));
}

TEST_F(ProgramToolWndsTest, ALonePointOfAMeasurementHasNoAngles)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // An outline and, from the menu, a point of its own beside it.
    Key(Qt::Key_N);
    ClickPoints(View(), {{100, 400}, {300, 400}, {300, 200}});
    ChooseInNextMenu(QStringLiteral("Add Disconnected Point"));
    RightClick({300, 200});
    ASSERT_TRUE(WaitFor([this] { return !m_menuRows.isEmpty() && !QApplication::activePopupWidget(); }));
    ClickPoints(View(), {{600, 300}});
    Key(Qt::Key_S);
    ASSERT_TRUE(WaitFor([] { return !Dwg()->GetDoxs().empty() && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty(); }));
    const auto* tko = static_cast<const CSbvDoxTko*>(Dwg()->GetDoxs().back().get());
    ASSERT_EQ(tko->GetItemCount(), 2) << qPrintable(m_menuRows.join(u'|'));
    Editor().Reset(false, CSbvDoxEd::ToolSelect);
    frame->OnIdleUpdate();

    m_boxes->Clear();
    ChooseInNextMenu(QStringLiteral("Display Angle and Pitch..."));
    RightClick({600, 300});
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); })) << qPrintable(m_menuRows.join(u'|'));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("The selected point isn't connected to any other points")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A scan of thin lines, shown reduced: how its ink looks depends on the enhancement.
class ProgramImgEnhTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Harbour"));
        QImage page(3392, 2192, QImage::Format_Mono);
        page.fill(1);
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 1));
        for (int x = 200; x < 3200; x += 7)
            p.drawLine(x, 200, x, 2000);
        p.end();
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        const QString file = ProjectFolder(m_proj) + QStringLiteral("/Scan.tif");
        QDir().mkpath(ProjectFolder(m_proj));
        ASSERT_TRUE(page.save(file, "TIFF"));
        m_dwgId = AddDrawingFile(m_proj, QStringLiteral("Scan"), file);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // The frame with the tool window laid over it where it shows.
    static QImage WithWindow(QWidget* frame, QWidget* tool)
    {
        QImage shot = frame->grab().toImage();
        QPainter p(&shot);
        p.drawImage(tool->frameGeometry().topLeft() - frame->pos(), tool->grab().toImage());
        return shot;
    }
    // Pixels of the inked part of the page, as the window shows it, that are neither black nor
    // white.
    static int GreyPixels()
    {
        QApplication::processEvents();
        const QImage shot = GetMainDwgWnd()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint from = SheetToWnd({300, 300});
        const QPoint to = SheetToWnd({3100, 1900});
        int grey = 0;
        for (int y = from.y(); y < to.y(); y += 2)
            for (int x = from.x(); x < to.x(); x += 2) {
                const int v = qGray(shot.pixel(x, y));
                grey += v > 40 && v < 215;
            }
        return grey;
    }
    static int Pref(QLatin1String name)
    {
        int value = -1;
        GetAppPrefs()->ReadInt(name, value);
        return value;
    }

    QString m_proj;
    QString m_dwgId;
};

TEST_F(ProgramImgEnhTest, TheEnhancementWindowChangesThePageAsClickedAndStoresItOnClose)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Dwg()->IsRasterImg());
    const int before = GreyPixels();

    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Image Enhancement..."));
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetImgEnhDlg() && GetMainDwgWnd()->GetImgEnhDlg()->isVisible(); }));
    CDlgImgEnh* dlg = GetMainDwgWnd()->GetImgEnhDlg();
    EXPECT_TRUE(dlg->GetModeButton(1)->isChecked());

    // Grey shows the thin lines as grey at once; black or white shows them without grey.
    QTest::mouseClick(dlg->GetModeButton(2), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return GreyPixels() > 1000; })) << before;
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("image-enhancement-grey")));
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("image-enhancement-window")));
    const int grey = GreyPixels();
    QTest::mouseClick(dlg->GetModeButton(1), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([grey] { return GreyPixels() < grey / 10; }));
    EXPECT_TRUE(dlg->GetSlider()->isEnabled());
    dlg->GetSlider()->setFocus();
    QTest::keyClick(dlg->GetSlider(), Qt::Key_PageDown);
    // Grey left the level at 100: black or white starts from there.
    EXPECT_EQ(Dwg()->GetImg()->GetEnhanceLevel(), 90);
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("image-enhancement-thin")));
    QTest::mouseClick(dlg->GetModeButton(2), Qt::LeftButton);

    // Nothing stored until the window closes; then the page's row and the defaults.
    EXPECT_NE(Pref(RPref::DwgView_EnhMode), 2);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetImgEnhDlg() == nullptr; }));
    EXPECT_EQ(Pref(RPref::DwgView_EnhMode), 2);
    EXPECT_EQ(Pref(RPref::DwgView_EnhLevel), 100);
    int mode = -1, level = -1;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetDwgImgEnh(m_dwgId, 0, mode, level));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(level, 100);
}

TEST_F(ProgramImgEnhTest, TheBirdsEyeWindowFollowsAndDragsTheViewAndOpensWhereItWasLeft)
{
    // The dense lines shown as grey, so that the thumbnail shows the page.
    GetAppPrefs()->WriteInt(RPref::DwgView_EnhMode, 2);
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // Zoomed in: the window shows a part of the page.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Bird's Eye Window"));
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetBirdsEye() && GetMainDwgWnd()->GetBirdsEye()->isVisible(); }));
    CDlgBirdVw* dlg = GetMainDwgWnd()->GetBirdsEye();
    CWndBirdVw* child = dlg->GetChildWnd();
    const RECT start = child->GetViewRect();
    EXPECT_EQ(start.left, 0);
    EXPECT_EQ(start.top, 0);
    EXPECT_LT(start.right, child->width() / 2);
    // Kept up while the user works in the drawing.
    QTest::mouseClick(dlg->GetKeepBox(), Qt::LeftButton);
    ASSERT_TRUE(dlg->IsKeepVisible());
    dlg->move(40, 120);
    QApplication::processEvents();

    // A scroll of the drawing window moves the rectangle.
    GetMainDwgWnd()->setFocus();
    PressKey(GetMainDwgWnd(), Qt::Key_Down);
    ASSERT_TRUE(WaitFor([&] { return child->GetViewRect().top > 0; }));

    // The rectangle dragged to the middle: the drawing shows the middle of the page.
    const RECT r = child->GetViewRect();
    const QPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint to(child->width() / 2, child->height() / 2);
    QTest::mouseMove(child, grab);
    QTest::mousePress(child, Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(child, grab + (to - grab) * step / 4);
        QApplication::processEvents();
    }
    EXPECT_TRUE(SaveScreenshot(WithWindow(frame, dlg), QStringLiteral("birds-eye-drag")));
    QTest::mouseRelease(child, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    const POINT origin = GetMainDwgWnd()->GetVwMgr().GetOrigin();
    const SIZE visible = GetMainDwgWnd()->GetVwMgr().GetVisibleSize();
    const RECT page = Dwg()->GetImgRect();
    EXPECT_NEAR(origin.x + visible.cx / 2, page.right / 2, page.right / 50);
    EXPECT_NEAR(origin.y + visible.cy / 2, page.bottom / 2, page.bottom / 50);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("birds-eye-window")));

    // Esc hides it; the menu brings it back where it was, following the view.
    const QSize size = dlg->size();
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    QString place;
    GetAppPrefs()->ReadStr(RPref::BirdVw_WndPlace, place);
    EXPECT_FALSE(place.isEmpty());
    GetMainDwgWnd()->CloseBirdsEye();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Bird's Eye Window"));
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetBirdsEye() && GetMainDwgWnd()->GetBirdsEye()->isVisible(); }));
    dlg = GetMainDwgWnd()->GetBirdsEye();
    EXPECT_EQ(dlg->pos(), QPoint(40, 120));
    EXPECT_EQ(dlg->size(), size);
    EXPECT_GT(dlg->GetChildWnd()->GetViewRect().left, child->width() / 4);
}

TEST_F(ProgramToolWndsTest, ThePanZoomHintShowsBeforeAZoomUntilItsBoxIsUnticked)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    GetAppPrefs()->WriteInt(RPref::HintUse_PanZoom, 1);
    const QString before = GetMainDwgWnd()->GetVwMgr().FormatView(false);
    QString title;
    bool seen = false;
    const auto answer = [&](bool untick) {
        auto* watch = new QTimer(frame);
        QObject::connect(watch, &QTimer::timeout, [&, watch, untick] {
            auto* hint = qobject_cast<CDlgHint*>(QApplication::activeModalWidget());
            if (!hint || !hint->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            seen = true;
            title = hint->windowTitle();
            EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("pan-zoom-hint")));
            if (untick)
                QTest::mouseClick(hint->GetShowBox(), Qt::LeftButton);
            QTest::mouseClick(hint->GetCancelButton(), Qt::LeftButton);
        });
        watch->start(20);
    };
    // Shown before the zoom, which goes on once it is closed.
    answer(false);
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Zoom In"));
    ASSERT_TRUE(WaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(title, QStringLiteral("More Efficient Zoom/Scroll"));
    ASSERT_TRUE(WaitFor([&] { return GetMainDwgWnd()->GetVwMgr().FormatView(false) != before; }));
    // Unticked, it shows this once more and then no longer.
    seen = false;
    answer(true);
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Zoom In"));
    ASSERT_TRUE(WaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
    int on = -1;
    GetAppPrefs()->ReadInt(RPref::HintUse_PanZoom, on);
    EXPECT_EQ(on, 0);
    seen = false;
    const QString zoomed = GetMainDwgWnd()->GetVwMgr().FormatView(false);
    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Zoom Out"));
    ASSERT_TRUE(WaitFor([&] { return GetMainDwgWnd()->GetVwMgr().FormatView(false) != zoomed; }));
    QTest::qWait(100);
    EXPECT_FALSE(seen);
}

}  // namespace
