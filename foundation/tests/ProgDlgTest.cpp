// Progress dialog under the offscreen platform: percentages, texts, a polled long operation
// that Cancel stops, a quit during the operation, and placement over the main window.
#include "foundation/widgets/ProgDlg.h"
#include "foundation/widgets/WindowPlace.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A long operation that polls the dialog between steps; returns the steps it made.
int RunOperation(CRProgDlg& dlg, int steps)
{
    int done = 0;
    for (; done < steps; ++done) {
        // The pause lets timers set by the tests fall due while the operation runs. Their
        // callbacks then run inside PumpMessages.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Integer division rounds down, so the last step of 100000 reports 99. The product is at
        // most 9,999,900 there and fits an int.
        dlg.SetPercent(done * 100 / steps);
        // A result of zero means the dialog was cancelled or the program is quitting. The step
        // just made is then not counted.
        if (!dlg.PumpMessages())
            break;
    }
    return done;
}

}  // namespace

TEST(ProgDlg, PercentIsClampedAndShownOnTheBar)
{
    // The constructor already shows the dialog; no call to show is needed.
    CRProgDlg dlg(206, 1144, QStringLiteral("Importing"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Importing"));
    auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("progress"));
    ASSERT_NE(bar, nullptr);
    struct Case { int in, shown; };
    for (const Case& c : {Case{-5, 0}, Case{250, 100}, Case{42, 42}}) {
        dlg.SetPercent(c.in);
        EXPECT_EQ(dlg.GetPercent(), c.shown);
        EXPECT_EQ(bar->value(), c.shown);
    }
}

TEST(ProgDlg, WithoutAProgressControlOnlyTitleAndTextsShow)
{
    // A progress control id of 0 builds the dialog without a bar, but the percentage is still kept
    // and can be read back.
    CRProgDlg dlg(443, 0);
    EXPECT_EQ(dlg.findChild<QProgressBar*>(), nullptr);
    dlg.SetPercent(60);
    EXPECT_EQ(dlg.GetPercent(), 60);
    // The higher id is set first on purpose: the labels must be placed by id, not by the order of
    // the calls. The second text for 1006 goes to the label already there.
    dlg.SetItemText(1006, QStringLiteral("second"));
    dlg.SetItemText(1005, QStringLiteral("first"));
    dlg.SetItemText(1006, QStringLiteral("second again"));
    auto* first = dlg.findChild<QLabel*>(QStringLiteral("item1005"));
    auto* second = dlg.findChild<QLabel*>(QStringLiteral("item1006"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("second again"));
    // Adding 1 makes this a test for "not below", so labels at the same height pass too.
    EXPECT_LT(first->y(), second->y() + 1);
    dlg.SetCaption(QString());
    EXPECT_EQ(dlg.windowTitle(), QString());
    dlg.SetCaption(QStringLiteral("Backup"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Backup"));
}

TEST(ProgDlg, CancelHidesAtOnceAndTheNextPollStopsTheOperation)
{
    CRProgDlg dlg(271, 1144);
    auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_NE(cancel, nullptr);
    bool hiddenAtCancel = false;
    // The button is the timer's context object, so the callback is dropped if the button is
    // destroyed first.
    QTimer::singleShot(30, cancel, [&] {
        cancel->click();
        // Visibility is read right after the click, while the operation is still inside
        // PumpMessages, to show that hiding does not wait for the next poll.
        hiddenAtCancel = !dlg.isVisible();
    });
    // At a millisecond or more a step, the full run would take at least 100 seconds. Fewer steps
    // therefore mean that Cancel stopped it.
    const int steps = RunOperation(dlg, 100000);
    EXPECT_LT(steps, 100000);
    EXPECT_TRUE(hiddenAtCancel);
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_EQ(dlg.PumpMessages(), 0);
}

TEST(ProgDlg, QuittingDuringTheOperationStopsItAndTheMainLoopStillEnds)
{
    struct Case { bool viaExit; int code; };
    // quit is the same as exit with code 0. The second case uses 3 to show that the code also gets
    // through to exec.
    for (const Case& c : {Case{false, 0}, Case{true, 3}}) {
        int steps = -1;
        bool stoppedBeforeLoopEnded = false;
        // The zero timer fires only once exec runs, so the operation is nested in the main loop
        // and the quit arrives while it polls.
        QTimer::singleShot(0, qApp, [&] {
            CRProgDlg dlg(393, 1144, QStringLiteral("Working"));
            QTimer::singleShot(30, qApp, [&] {
                if (c.viaExit)
                    QCoreApplication::exit(c.code);
                else
                    QCoreApplication::quit();
            });
            steps = RunOperation(dlg, 100000);
            stoppedBeforeLoopEnded = !dlg.IsRunning();
        });
        // Without the quit reaching the main loop, exec would never return.
        const int code = QApplication::exec();
        EXPECT_EQ(code, c.code);
        EXPECT_GE(steps, 0);
        EXPECT_LT(steps, 100000);
        EXPECT_TRUE(stoppedBeforeLoopEnded);
    }
}

TEST(ProgDlg, CentredOverTheMainWindow)
{
    QMainWindow main;
    // The odd width and height make the halving round, so the expected position must use the same
    // integer division as the dialog.
    main.setGeometry(100, 80, 801, 601);
    main.show();
    // The main window has to be visible before this line, as the dialog takes its place while it
    // is constructed.
    CRProgDlg dlg(206, 1144, QStringLiteral("x"), true);
    const QRect m = main.frameGeometry();
    const QRect d = dlg.frameGeometry();
    EXPECT_EQ(d.x(), m.x() + (m.width() - d.width()) / 2);
    EXPECT_EQ(d.y(), m.y() + (m.height() - d.height()) / 2);
    dlg.Hide();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(WindowPlace, BesideTheAnchorWhereItFits)
{
    QWidget anchor;
    anchor.setGeometry(100, 100, 200, 50);
    anchor.show();
    QWidget window;
    window.setGeometry(0, 120, 150, 40);
    window.show();
    const int top = window.frameGeometry().top();
    ASSERT_TRUE(PlaceWindowBeside(&anchor, &window));
    // QRect::right is the last column inside the rectangle, so one more is the first column beside
    // the anchor. Only the horizontal position changes; the window keeps its top.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(anchor.frameGeometry().right() + 1, top));

    QWidget huge;
    const QRect screen = huge.screen()->availableGeometry();
    // An anchor as large as the free screen area leaves no room on either side. The call then
    // fails and does not move the window.
    huge.setGeometry(screen);
    huge.show();
    QWidget big;
    big.setGeometry(0, 0, screen.width(), screen.height());
    big.show();
    const QPoint before = big.pos();
    EXPECT_FALSE(PlaceWindowBeside(&huge, &big));
    EXPECT_EQ(big.pos(), before);
}
