// The image enhancement window over the main drawing window: the image's state shown, each
// choice applied to the page at once, the slider applied when its thumb is let go, the one
// store on closing (the page's row and the defaults), a drawing without ID, and the enabling of
// its command.
#include "drawing/window/DlgImgEnh.h"

#include "drawing/imaging/SorbelImg.h"
#include "drawing/window/tests/StoredDwgWnd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/DwgImg.h"

#include <QApplication>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the enhancement dialog by its command, drives its buttons, slider and closing, and
// compares four things: the image's mode and level, the repaints of the page, the stored
// preferences and the page's own row. The fixture plays the surrounding program through two hooks
// that share mask, so a dialog opened here sets its bit there and a test can write other bits into
// it. A choice reaches the image at once but the store only when the dialog closes, and the
// closing ends in the event loop. Tests therefore wait for Closed() before they read what was
// stored.
class DlgImgEnhTest : public StoredDwgWndTest {
protected:
    void SetUp() override
    {
        StoredDwgWndTest::SetUp();
        if (HasFatalFailure())
            return;
        RDwgWndHooks hooks;
        // Reads mask at the time of the call, so a test can change it directly and the next
        // command update sees the new value.
        hooks.dlgMask = [this] { return std::optional<WORD>(mask); };
        hooks.setDlgOpen = [this](bool set, WORD bits) {
            mask = set ? WORD(mask | bits) : WORD(mask & ~bits);
            // Each call is kept because the mask alone can't show a second release: clearing a bit
            // that is already clear leaves the same value.
            maskCalls.push_back({set, bits});
        };
        // Written before the drawing is opened, since the image takes its starting mode 1 and
        // level 70 from these defaults.
        GetAppPrefs()->WriteInt(RPref::DwgView_EnhMode, 1);
        GetAppPrefs()->WriteInt(RPref::DwgView_EnhLevel, 70);
        OpenStoredDwg(1600, 1200, std::move(hooks));
        if (HasFatalFailure())
            return;
        wnd->viewport()->installEventFilter(&paints);
    }
    CDlgImgEnh* Open()
    {
        EXPECT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdImgEnh, CN_COMMAND, nullptr));
        CDlgImgEnh* dlg = wnd->GetImgEnhDlg();
        if (dlg)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
        return dlg;
    }
    RDwgImg& Img() const { return *dwg->GetImg(); }
    bool Closed() const { return wnd->GetImgEnhDlg() == nullptr; }
    // Lets pending updates be painted, then returns the count and sets it back to zero. A bare
    // call throws away earlier paints, so that the next count belongs to the step under test
    // alone.
    int Paints()
    {
        QApplication::processEvents();
        const int n = paints.count;
        paints.count = 0;
        return n;
    }
    static int Pref(QLatin1String name)
    {
        // Starts at a value no test expects, so a preference that could not be read isn't taken
        // for a stored 0.
        int value = -1;
        GetAppPrefs()->ReadInt(name, value);
        return value;
    }

    struct RPaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The comparison adds 1 for a paint event and 0 for others. Returning false lets the
            // event go on to the viewport, which still paints.
            count += e->type() == QEvent::Paint;
            return false;
        }
    };

    WORD mask = 0;
    std::vector<std::pair<bool, WORD>> maskCalls;
    RPaintCounter paints;
};

// The centre of the slider's thumb.
QPoint Thumb(QSlider& slider)
{
    // The option is filled by hand because QSlider's own initStyleOption is protected. The style
    // works out the handle from range and position, so these must match the slider or the mouse
    // press would miss the thumb.
    QStyleOptionSlider opt;
    opt.initFrom(&slider);
    opt.orientation = slider.orientation();
    opt.minimum = slider.minimum();
    opt.maximum = slider.maximum();
    opt.sliderPosition = slider.sliderPosition();
    opt.sliderValue = slider.value();
    return slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider).center();
}

}  // namespace

// The first click already replaces the fixture's 70 by 100, so the 50 of the later steps can come
// neither from the default nor from the step before. The slider is live in mode 1 alone; in the
// other modes it still shows the level that goes with them.
TEST_P(DlgImgEnhTest, ShowsTheImagesStateAndAppliesEachChoiceToThePageAtOnce)
{
    ASSERT_EQ(Img().GetEnhanceMode(), 1);
    ASSERT_EQ(Img().GetEnhanceLevel(), 70);
    CDlgImgEnh* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Image Enhancement"));
    EXPECT_EQ(mask, RDlgMaskBits::DlgImgEnh);
    EXPECT_TRUE(dlg->GetModeButton(1)->isChecked());
    EXPECT_TRUE(dlg->GetSlider()->isEnabled());
    EXPECT_EQ(dlg->GetSlider()->value(), 70);
    Paints();

    struct RStep {
        int button;
        int mode;
        int level;
        bool sliderOn;
    };
    // "No enhancement" forgets the level: black or white then starts again at 50.
    const RStep steps[] = {{2, 2, 100, false}, {0, 0, 50, false}, {1, 1, 50, true}};
    for (const RStep& s : steps) {
        SCOPED_TRACE(s.button);
        QTest::mouseClick(dlg->GetModeButton(s.button), Qt::LeftButton);
        EXPECT_EQ(Img().GetEnhanceMode(), s.mode);
        EXPECT_EQ(Img().GetEnhanceLevel(), s.level);
        EXPECT_TRUE(dlg->GetModeButton(s.mode)->isChecked());
        EXPECT_EQ(dlg->GetSlider()->isEnabled(), s.sliderOn);
        EXPECT_EQ(dlg->GetSlider()->value(), s.level);
        // Also resets the count, so each pass has to earn its own repaint.
        EXPECT_GE(Paints(), 1);
    }
    // Nothing is stored while the window is open.
    EXPECT_EQ(Pref(RPref::DwgView_EnhLevel), 70);
}

TEST_P(DlgImgEnhTest, TheSliderAppliesWhenItsThumbIsLetGoOrMovedByKeys)
{
    CDlgImgEnh* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    QSlider& slider = *dlg->GetSlider();
    const QPoint thumb = Thumb(slider);
    Paints();
    QTest::mousePress(&slider, Qt::LeftButton, {}, thumb);
    // Moves to 5, -10, -25 and -40 pixels from the press. The last is also the point of release,
    // so letting go adds no movement of its own.
    for (int dx = 5; dx >= -40; dx -= 15)
        QTest::mouseMove(&slider, thumb + QPoint(dx, 0));
    // The thumb moved, the page did not.
    EXPECT_LT(slider.sliderPosition(), 70);
    EXPECT_EQ(Img().GetEnhanceLevel(), 70);
    EXPECT_EQ(Paints(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, thumb + QPoint(-40, 0));
    // Where 40 pixels lead depends on the style and the slider's width, so the level is compared
    // with what the slider reports and not with a fixed number.
    const int dropped = slider.value();
    EXPECT_LT(dropped, 70);
    EXPECT_EQ(Img().GetEnhanceLevel(), dropped);
    EXPECT_GE(Paints(), 1);

    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_PageUp);
    // A page step is 10: a thumb dropped at 42 goes to 52. Keys have no release to wait for, so
    // the level changes with the key press.
    EXPECT_EQ(Img().GetEnhanceLevel(), std::min(dropped + 10, 100));
    EXPECT_EQ(Img().GetEnhanceMode(), 1);
    EXPECT_GE(Paints(), 1);
}

TEST_P(DlgImgEnhTest, ClosingStoresThePagesEnhancementAndTheDefaultsOnce)
{
    CDlgImgEnh* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->GetModeButton(2), Qt::LeftButton);
    // The close request, and the focus going before it is handled: one store, one release.
    QTest::mouseClick(dlg->findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton);
    // Called while the click's close request may still be waiting, so the dialog is asked to end
    // twice. The count of releases below must still be 1.
    dlg->Finish();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(std::count(maskCalls.begin(), maskCalls.end(), std::pair<bool, WORD>{false, RDlgMaskBits::DlgImgEnh}), 1);
    EXPECT_EQ(Pref(RPref::DwgView_EnhMode), 2);
    EXPECT_EQ(Pref(RPref::DwgView_EnhLevel), 100);
    int mode = -1, level = -1;
    // The row of page 0 of drawing 5.1. The -1 in both variables shows that the 2 and the 100 were
    // really read.
    ASSERT_TRUE(m_mgr->GetDwgImgEnh(QStringLiteral("5.1"), 0, mode, level));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(level, 100);

    // A changed default later does not reach the page that has its own.
    GetAppPrefs()->WriteInt(RPref::DwgView_EnhMode, 0);
    // Works out the enhancement again with the default now at 0; the page's row wins, so the mode
    // stays 2.
    dwg->ApplyEnh();
    EXPECT_EQ(Img().GetEnhanceMode(), 2);

    // Esc ends the window as well and stores what it shows.
    dlg = Open();
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->GetModeButton(0), Qt::LeftButton);
    QTest::keyClick(dlg, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
    ASSERT_TRUE(m_mgr->GetDwgImgEnh(QStringLiteral("5.1"), 0, mode, level));
    EXPECT_EQ(mode, 0);
    // Mode 0 brings the level back to 50, and that is what the default takes over from the 100
    // stored before.
    EXPECT_EQ(Pref(RPref::DwgView_EnhLevel), 50);
}

TEST_P(DlgImgEnhTest, ADrawingWithoutIdStillSetsTheDefaults)
{
    // Cleared before the dialog opens, so there is no drawing to keep a row for. The defaults must
    // change all the same, while the lookup under the former ID 5.1 finds nothing.
    dwg->SetID(QString());
    CDlgImgEnh* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->GetModeButton(2), Qt::LeftButton);
    dlg->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
    EXPECT_EQ(Pref(RPref::DwgView_EnhMode), 2);
    int mode = -1, level = -1;
    EXPECT_FALSE(m_mgr->GetDwgImgEnh(QStringLiteral("5.1"), 0, mode, level));
}

TEST_P(DlgImgEnhTest, TheCommandIsCheckedWhileOpenAndWaitsForOtherToolDialogs)
{
    // Asks with a fresh command state each time, so no check mark or enabling is left over from an
    // earlier question.
    const auto update = [this] {
        RCmdUI ui(CRWndDwg::CmdImgEnh);
        EXPECT_TRUE(wnd->OnCmdMsg(CRWndDwg::CmdImgEnh, CN_UPDATE_COMMAND_UI, &ui));
        return ui;
    };
    EXPECT_TRUE(update().IsEnabled());
    EXPECT_EQ(update().GetCheck(), 0);
    for (const WORD other : {WORD(0x01), WORD(0x80)}) {
        mask = other;
        EXPECT_FALSE(update().IsEnabled()) << other;
    }
    // Not every bit blocks the command: 0x01 and 0x80 do, 0x10 leaves it enabled.
    mask = 0x10;
    EXPECT_TRUE(update().IsEnabled());
    // Cleared so that the dialog opens with no foreign bit in the mask.
    mask = 0;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(update().GetCheck(), 1);
    // Another drawing: the window stores for the page it was opened for and goes.
    wnd->GetImgEnhDlg()->GetModeButton(2)->click();
    wnd->SetDwg(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
    EXPECT_EQ(Pref(RPref::DwgView_EnhMode), 2);
    // With the dialog gone, it is the empty window that keeps the command disabled.
    EXPECT_FALSE(update().IsEnabled());
}

// The TEST_P bodies run only through an instantiation; this one runs each of them on SQLite and
// puts the engine's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgImgEnhTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
