// The editor's tool bars: their captions and controls, and the commands a choice sends to the
// window the bar serves.
#include "editing/tools/ToolBars.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/CmdEventSink.h"
#include "foundation/tests/FreshPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/OwnerBtns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the annotation, measurement and pattern search bars as real Qt widgets and checks both
// what they show and what reaches the window they serve. A bar is built on a QMainWindow, and
// Create must succeed before its controls are asked for. Tests that open lists or send keys also
// add the bar to the frame, show it and wait for exposure. Results come back through a command
// sink given to SetTarget or a callback given to SetNegCheck, and are read after the event queue
// has run.
class ToolBars : public FreshPrefsTest {};

}  // namespace

TEST_F(ToolBars, TheAnnotationBarOffersThirtyThicknessesAndATransparencyScale)
{
    QMainWindow frame;
    // Declared after the frame so that it is destroyed first. If the frame became its parent, the
    // reverse order would have the frame delete an object on the stack.
    CRToolBarAno bar;
    ASSERT_TRUE(bar.Create(&frame));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Annotation Toolbar"));
    EXPECT_FALSE(bar.isMovable());
    QComboBox* thk = bar.GetThkCombo();
    ASSERT_EQ(thk->count(), 30);
    // Index and thickness differ by one: item 0 reads "1" and item 29 reads "30".
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(thk->itemText(i), QString::number(i + 1));
    EXPECT_EQ(bar.GetTransSlider()->minimum(), 1);
    EXPECT_EQ(bar.GetTransSlider()->maximum(), 255);
    EXPECT_EQ(bar.GetTransSlider()->size(), QSize(100, 20));
    EXPECT_EQ(thk->width(), 40);
    // A second setup must not append the thicknesses again, which would leave 60 items.
    bar.SetupControls(true);
    EXPECT_EQ(thk->count(), 30);
}

TEST_F(ToolBars, TheBoxesKeepQtsHeightAndGetTheirListsWhenTheyFirstOpen)
{
    QMainWindow frame;
    auto* ano = new CRToolBarAno;
    ASSERT_TRUE(ano->Create(&frame));
    auto* tko = new CRToolBarTko;
    ASSERT_TRUE(tko->Create(&frame));
    // The frame takes ownership of an added bar, which is why these bars are made with new and
    // never deleted here.
    frame.addToolBar(ano);
    frame.addToolBar(tko);
    // The thickness box is as high as Qt measures a box of its items.
    QComboBox measured;
    for (int i = 1; i <= 30; ++i)
        measured.addItem(QString::number(i));
    // A combo box's size hint follows its font as well as its items, so the heights compare only
    // once both boxes use the same font.
    measured.setFont(ano->GetThkCombo()->font());
    EXPECT_EQ(ano->GetThkCombo()->height(), measured.sizeHint().height());
    // Qt opens no popup for an empty combo box, so the quantity box needs an entry before
    // showPopup can have any effect.
    tko->GetQtyCombo()->AddQty(QStringLiteral("Area"), nullptr);
    tko->GetQtyCombo()->setEnabled(true);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QFontMetrics metrics = tko->GetQtyCombo()->fontMetrics();
    const int inches8 = InchesToScreenPx(8, 0).cx;
    const struct {
        QComboBox* box;
        int listHeight;
    } boxes[] = {{ano->GetLayerCombo(), InchesToScreenPx(6, 0).cx}, {ano->GetThkCombo(), 180},
                 {tko->GetQtyCombo(), inches8}};
    for (const auto& b : boxes) {
        b.box->showPopup();
        // The minimum height is read while the list is open, because the boxes size their lists on
        // opening. The object name tells which of the three failed.
        EXPECT_GE(b.box->view()->minimumHeight(), b.listHeight) << b.box->objectName().toStdString();
        b.box->hidePopup();
    }
    // The quantity list draws its rows itself: they take the probe's height.
    EXPECT_EQ(tko->GetQtyCombo()->GetRowHeight(), metrics.boundingRect(QStringLiteral("123456789.99")).height());
    QCoreApplication::processEvents();
}

TEST_F(ToolBars, AChosenThicknessGoesToTheTargetWindowWithTheFocus)
{
    QMainWindow frame;
    auto* target = new RCmdEventSink;
    frame.setCentralWidget(target);
    target->setFocusPolicy(Qt::StrongFocus);
    auto* bar = new CRToolBarAno;
    ASSERT_TRUE(bar->Create(&frame));
    frame.addToolBar(bar);
    bar->SetTarget(target);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QComboBox* thk = bar->GetThkCombo();
    thk->setFocus();
    // hasFocus is true only inside the active window, so without this the last check could fail
    // although the focus had been passed on correctly.
    QApplication::setActiveWindow(&frame);
    // The box starts on "1", so one Down confirms "2" without opening the list.
    QTest::keyClick(thk, Qt::Key_Down);
    QCoreApplication::processEvents();
    // Must stop the test on failure, since the next line indexes the vector. It also proves that
    // one choice sends one command, not two.
    ASSERT_EQ(target->commands.size(), 1u);
    EXPECT_EQ(target->commands[0], int(CmdAnoLineThk));
    EXPECT_EQ(thk->currentText(), QStringLiteral("2"));
    // The focus was on the box before the key, so the choice itself must have handed it to the
    // target.
    EXPECT_TRUE(target->hasFocus());
}

TEST_F(ToolBars, TheMeasurementBarHasADisabledQuantityBoxAndALabel)
{
    QMainWindow frame;
    CRToolBarTko bar;
    ASSERT_TRUE(bar.Create(&frame));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Measurement Toolbar"));
    EXPECT_FALSE(bar.GetQtyCombo()->isEnabled());
    // -1 means the rows have not been measured, as the list has not opened yet. The popup test
    // above reads the real height after opening.
    EXPECT_EQ(bar.GetQtyCombo()->GetRowHeight(), -1);
    EXPECT_EQ(bar.GetLabel()->height(), 20);
    // Called directly, the probe sets the value width without a popup, so this bar never has to be
    // shown.
    bar.GetQtyCombo()->MeasureProbe(bar.GetQtyCombo()->fontMetrics());
    EXPECT_GT(bar.GetQtyCombo()->GetValueWidth(), 0);

    CRToolBarPSrch psrch;
    ASSERT_TRUE(psrch.Create(&frame));
    EXPECT_EQ(psrch.windowTitle(), QStringLiteral("Pattern Search Toolbar"));
}

TEST_F(ToolBars, AConfirmedQuantityRunsTheNegativeAreaCheckWhileTheWarningIsOn)
{
    QMainWindow frame;
    auto* bar = new CRToolBarTko;
    ASSERT_TRUE(bar->Create(&frame));
    frame.addToolBar(bar);
    int checks = 0;
    bar->SetNegCheck([&checks](CRXComboMeas&) { ++checks; });
    CRXComboMeas* combo = bar->GetQtyCombo();
    combo->AddQty(QStringLiteral("Area"), nullptr);
    // Two entries give Down somewhere to go and let Up come back, so each key confirms a real
    // change.
    combo->AddQty(QStringLiteral("Perimeter"), nullptr);
    // Create leaves the box disabled, and a disabled widget would not act on the keys below.
    combo->setEnabled(true);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::keyClick(combo, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, 1);

    // The bar is already live, so the preference has to be read at each confirmation. A value kept
    // since Create would bring the count to 2.
    GetAppPrefs()->WriteInt(RPref::Takeoff_NegWarn, 0);
    QTest::keyClick(combo, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, 1);
}

namespace {

// The colour a button's icon shows in its bottom bar (the template's placeholder).
QColor ShownColour(const QAction* action, int size)
{
    const QImage image = action->icon().pixmap(size, size).toImage();
    // Middle column, third row from the bottom: (8, 13) in a 16 pixel icon and (12, 21) in a 24
    // pixel one.
    return image.pixelColor(size / 2, size - 3);
}

}  // namespace

TEST_F(ToolBars, TheColourButtonsShowWhiteAndBlackAndKeepTheirColoursInTheLargeLook)
{
    QMainWindow frame;
    auto* target = new RCmdEventSink;
    frame.setCentralWidget(target);
    auto* bar = new CRToolBarAno;
    ASSERT_TRUE(bar->Create(&frame));
    frame.addToolBar(bar);
    bar->SetTarget(target);
    // The flag picks the button: false is the background colour, true the text colour.
    QAction* bk = bar->GetColorAction(false);
    QAction* text = bar->GetColorAction(true);
    ASSERT_NE(bk, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(bk->data().toInt(), int(CmdAnoBkColor));
    EXPECT_EQ(bar->GetBkColorIcon().m_nWidth, 16);
    EXPECT_EQ(ShownColour(bk, 16), QColor(Qt::white));
    EXPECT_EQ(ShownColour(text, 16), QColor(Qt::black));
    // The corner of the template is clear.
    EXPECT_EQ(bk->icon().pixmap(16, 16).toImage().pixelColor(0, 0).alpha(), 0);

    // A colour set by the command manager shows at once, and survives the change of look.
    EXPECT_NE(bar->GetTextColorIcon().SetColor(RGB(200, 0, 0)), 0);
    // Read through the action fetched earlier, so SetColor must have refreshed the icon on that
    // same action.
    EXPECT_EQ(ShownColour(text, 16), QColor(200, 0, 0));
    // The large look goes from 16 to 24 pixel icons, and the new images have to be filled with the
    // current colours, not the starting ones.
    bar->SetupControls(true);
    EXPECT_EQ(bar->GetTextColorIcon().m_nWidth, 24);
    EXPECT_EQ(bar->GetTextColorIcon().GetColor(), RGB(200, 0, 0));
    EXPECT_EQ(ShownColour(text, 24), QColor(200, 0, 0));
    EXPECT_EQ(ShownColour(bk, 24), QColor(Qt::white));

    // The buttons send their commands to the window the bar serves.
    bk->trigger();
    QCoreApplication::processEvents();
    // One command in all shows that neither SetColor nor the change of look sent anything.
    ASSERT_EQ(target->commands.size(), 1u);
    EXPECT_EQ(target->commands[0], int(CmdAnoBkColor));
}
