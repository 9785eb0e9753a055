// Owner-drawn buttons: the colour swatch's command and custom colours, repeating zones, and the
// gray-level strip.
#include "foundation/SbvPrefs.h"
#include "foundation/tests/CmdEventSink.h"
#include "foundation/widgets/OwnerBtns.h"
#include "platform/testing/TestEnv.h"

#include <QColorDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives three kinds of button and checks the commands they send, the colours they keep and the
// pixels they paint. The colour and zone buttons are children of an RCmdEventSink, which collects
// command numbers. Flush delivers waiting events, so it has to run before those commands are read.
// The gray strip stands alone and is judged from a grabbed picture.
void Flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST(OwnerBtns, ColourButtonSendsItsCommandOnlyForANewColour)
{
    // This setting outlives the button, so the test clears it again near its end.
    SetColorBtnPrefs(GetAppPrefs(), "CustomColors");
    RCmdEventSink parent;
    auto* btn = new CRBtnColor(&parent);
    btn->m_nCmd = 4711;
    btn->SetColor(RGB(255, 0, 0));
    struct Step {
        QColor pick;
        bool ok;
        // A running total, not a count for the step: accepting the same red sends nothing, blue
        // sends one, and the cancelled green leaves it at one.
        size_t commands;
    } steps[] = {{QColor(255, 0, 0), true, 0}, {QColor(0, 0, 255), true, 1}, {QColor(0, 255, 0), false, 1}};
    for (const Step& s : steps) {
        // Has to be arranged before the click, which does not return until the modal dialog
        // closes.
        vrnotest::WhenModalShows([&](QWidget* shown) {
            auto* dlg = qobject_cast<QColorDialog*>(shown);
            ASSERT_NE(dlg, nullptr);
            dlg->setCurrentColor(s.pick);
            QColorDialog::setCustomColor(3, QColor(1, 2, 3));
            if (s.ok)
                dlg->accept();
            else
                dlg->reject();
        });
        btn->click();
        Flush();
        EXPECT_EQ(parent.commands.size(), s.commands);
    }
    // The cancelled green has not replaced the accepted blue.
    EXPECT_EQ(btn->m_clr, RGB(0, 0, 255));
    COLORREF custom[16];
    ReadCustomColors(custom);
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    EXPECT_EQ(custom[0], 0xFFFFFFu);
    SetColorBtnPrefs(nullptr, {});
    ReadCustomColors(custom);
    // With the preferences detached the stored colour is no longer read, and the entry is white
    // like an unused one.
    EXPECT_EQ(custom[3], 0xFFFFFFu);
}

TEST(OwnerBtns, ZonesRepeatWhileHeldAndMovingOutCancels)
{
    RCmdEventSink parent;
    auto* zone = new CRBtnZone(&parent);
    zone->setGeometry(0, 0, 40, 40);
    QImage cells(20, 40, QImage::Format_RGB32);
    cells.fill(Qt::gray);
    zone->SetBitmap(cells, -20, RGB(128, 128, 128), RGB(128, 128, 128));
    const POINT upper[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {-1, 0}};
    zone->AddZone(upper, 901, 1);
    zone->SetRepeat(1, 400);
    parent.show();
    QTest::qWaitForWindowExposed(&parent);
    // In the zone's own coordinates this is (10, 5), well within the 20x20 square added above.
    const QPoint inside(20, 15);  // the cell sits 10 pixels in from each side
    QTest::mousePress(zone, Qt::LeftButton, {}, inside);
    EXPECT_EQ(zone->m_nPressed, 0);
    QTest::qWait(1000);
    QTest::mouseRelease(zone, Qt::LeftButton, {}, inside);
    Flush();
    EXPECT_EQ(parent.commands, (std::vector<int>{901, 901}));
    parent.commands.clear();
    QTest::mouseClick(zone, Qt::LeftButton, {}, inside);
    Flush();
    EXPECT_EQ(parent.commands, std::vector<int>{901});
    parent.commands.clear();
    QTest::mousePress(zone, Qt::LeftButton, {}, inside);
    // Built by hand so that the move reports the left button as still held. The point (35, 35)
    // lies outside the cell, which spans 10 to 29 across.
    QMouseEvent out(QEvent::MouseMove, QPointF(35, 35), QPointF(zone->mapToGlobal(QPoint(35, 35))), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &out);
    QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(35, 35));
    Flush();
    EXPECT_TRUE(parent.commands.empty());
    // Zone 0 was pressed before; -1 stands for none.
    EXPECT_EQ(zone->m_nPressed, -1);
}

TEST(OwnerBtns, GrayStripShowsARampOrAThreshold)
{
    CRBtnGrayCvt strip;
    strip.resize(162, 20);
    QImage ramp = strip.grab().toImage();
    EXPECT_EQ(ramp.pixelColor(2, 10), QColor(0, 0, 0));
    EXPECT_EQ(ramp.pixelColor(159, 10), QColor(255, 255, 255));
    // Sixteen steps of ten pixels start after a one-pixel edge. This is the middle of step 8,
    // whose gray is 8 * 17 = 136; step 15 gives 255.
    EXPECT_EQ(ramp.pixelColor(1 + 10 * 8 + 5, 10), QColor(136, 136, 136));
    strip.m_bThreshold = 1;
    strip.SetLevel(15);
    QImage black = strip.grab().toImage();
    EXPECT_EQ(black.pixelColor(159, 10), QColor(0, 0, 0));
    // Steps up to and including the level are black. At 0 only the first is, so x = 5 is black and
    // x = 15 white, while 15 blackens them all.
    strip.SetLevel(0);
    QImage split = strip.grab().toImage();
    EXPECT_EQ(split.pixelColor(5, 10), QColor(0, 0, 0));
    EXPECT_EQ(split.pixelColor(15, 10), QColor(255, 255, 255));
    // A level past the last step is held at 15.
    strip.SetLevel(99);
    EXPECT_EQ(strip.m_nLevel, 15);
}
