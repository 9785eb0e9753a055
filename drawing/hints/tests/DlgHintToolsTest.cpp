// The open-drawing, multi-page and polar hints: how each ends, what it tells the editor and in
// which order, the settings their boxes write, and the polar hint's remembered place.
#include "drawing/hints/DlgHintTools.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// Checks how three tool hints end, by button, key, close box or a call from the editor, and what
// the editor hears of it. The owner's three callbacks write into one list of strings, so the order
// between different callbacks can be compared as well as their number. The first two tests run
// tables of cases with a new hint for each, while the polar test is one sequence in which a later
// hint depends on the place stored by an earlier one.
class DlgHintToolsTest : public FreshPrefsTest {
protected:
    RToolHintOwner Owner()
    {
        RToolHintOwner owner;
        owner.forget = [this] { calls << QStringLiteral("forget"); };
        // A posted command appears as its decimal number, for example "32803", next to the words
        // of the other callbacks.
        owner.post = [this](UINT command) { calls << QString::number(command); };
        owner.cancelStep = [this] { calls << QStringLiteral("cancel"); };
        return owner;
    }
    static int Read(const QString& name)
    {
        int value = -1;
        GetAppPrefs()->ReadInt(name, value);
        return value;
    }
    // Clicks near the left edge, on the tick itself. The default point is the widget's centre,
    // which in a wide box may lie outside the part that reacts.
    static void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    QStringList calls;
};

TEST_F(DlgHintToolsTest, TheOpenDrawingHintEndsWithTheChosenButtonAndItsBoxWritesAtOnce)
{
    EXPECT_TRUE(CDlgHintOpenDwg::IsOn()) << "absent, the hint shows";
    struct Case {
        const char* what;
        std::function<void(CDlgHintOpenDwg&)> act;
        int result;
    };
    // Return has to give the same result as Continue to Open, while Esc gives the plain Rejected
    // and not the result of the second button.
    const Case cases[] = {
        {"Continue to Open", [](CDlgHintOpenDwg& d) { QTest::mouseClick(d.GetContinueButton(), Qt::LeftButton); }, IDOK},
        {"Cancel and Create Project", [](CDlgHintOpenDwg& d) { QTest::mouseClick(d.GetNewProjButton(), Qt::LeftButton); },
         CDlgHintOpenDwg::ResultNewProj},
        {"Esc", [](CDlgHintOpenDwg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"Return", [](CDlgHintOpenDwg& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hint lives on the stack and its result is read after it ends, so ending must hide it
        // and not delete it.
        CDlgHintOpenDwg hint;
        hint.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
        EXPECT_TRUE(hint.GetShowBox()->isChecked());
        EXPECT_TRUE(hint.findChild<CStatHint*>(QStringLiteral("1125"))->GetText().startsWith(
            QStringLiteral("\"Open Drawing File\" allows for temporary viewing")));
        c.act(hint);
        EXPECT_FALSE(hint.isVisible());
        EXPECT_EQ(hint.result(), c.result);
    }
    // The box is written when clicked, before the hint ends, and a click back writes it again.
    CDlgHintOpenDwg hint;
    hint.show();
    ClickBox(hint.GetShowBox());
    EXPECT_EQ(Read(RPref::HintUse_OpenDwg), 0);
    EXPECT_FALSE(CDlgHintOpenDwg::IsOn());
    ClickBox(hint.GetShowBox());
    EXPECT_EQ(Read(RPref::HintUse_OpenDwg), 1);
}

TEST_F(DlgHintToolsTest, TheMultiPageHintForgetsItselfBeforeItPostsOrCancelsTheStep)
{
    struct Case {
        const char* what;
        bool untick;
        std::function<void(CDlgHintMPTko&)> act;
        QStringList calls;
        int stored;  // "HintUse/MultiPgMeas" afterwards, 7 unwritten
    };
    // Wherever the owner hears anything, "forget" comes first, so the editor has dropped its
    // pointer before it acts on the command or the cancelled step. Dismiss comes from the editor
    // itself and reports nothing.
    const Case cases[] = {
        {"Measure", false, [](CDlgHintMPTko& h) { QTest::mouseClick(h.GetMeasureButton(), Qt::LeftButton); },
         {"forget", "32803"}, 1},
        {"Measure, box cleared", true, [](CDlgHintMPTko& h) { QTest::mouseClick(h.GetMeasureButton(), Qt::LeftButton); },
         {"forget", "32803"}, 0},
        // Only Measure stores the box.
        {"Cancel", true, [](CDlgHintMPTko& h) { QTest::mouseClick(h.GetCancelButton(), Qt::LeftButton); },
         {"forget", "cancel"}, 7},
        {"Esc", false, [](CDlgHintMPTko& h) { QTest::keyClick(&h, Qt::Key_Escape); }, {"forget", "cancel"}, 7},
        {"close box", false, [](CDlgHintMPTko& h) { h.close(); }, {"forget", "cancel"}, 7},
        {"closed by the editor", false, [](CDlgHintMPTko& h) { h.Dismiss(); }, {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 7 is neither 0 nor 1, so an untouched setting shows. It also counts as on: the first
        // case stores 1 without a click on the box.
        GetAppPrefs()->WriteInt(RPref::HintUse_MultiPgMeas, 7);
        calls.clear();
        // Nothing here deletes the hint; it must delete itself, which the wait at the end of the
        // round checks.
        QPointer<CDlgHintMPTko> hint = new CDlgHintMPTko(Owner(), nullptr);
        hint->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
        EXPECT_EQ(hint->windowTitle(), QStringLiteral("Continue Multi-page Measurement"));
        if (c.untick)
            ClickBox(hint->GetShowBox());
        c.act(*hint);
        // Compared before the event loop runs again, so the callbacks must be made during the
        // click, key or call itself.
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000)) << "the hint stayed";
        EXPECT_EQ(Read(RPref::HintUse_MultiPgMeas), c.stored);
    }
}

TEST_F(DlgHintToolsTest, ThePolarHintOpensWhereItWasMovedAndEndsPolarModeWithoutClosing)
{
    QWidget dwgWnd;
    // A plain QWidget takes no focus by default, and the check below needs the focus to come back
    // to this window.
    dwgWnd.setFocusPolicy(Qt::StrongFocus);
    dwgWnd.setGeometry(100, 100, 800, 600);
    dwgWnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dwgWnd));

    QPointer<CDlgHintPolar> hint = new CDlgHintPolar(Owner(), &dwgWnd);
    hint->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("Polar Mode"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dwgWnd.hasFocus(); }, 1000)) << "the focus stayed on the hint";
    QString stored;
    GetAppPrefs()->ReadStr(RPref::HintPolar_LeftTop, stored);
    EXPECT_TRUE(stored.isEmpty()) << "opening is no move of the user's: " << qPrintable(stored);
    hint->move(240, 180);
    // The place is read back and not assumed to be 240, 180, since the window system may adjust a
    // move.
    const QPoint moved = hint->pos();
    GetAppPrefs()->ReadStr(RPref::HintPolar_LeftTop, stored);
    EXPECT_FALSE(stored.isEmpty());

    // "End Polar Mode" hides the hint and posts the command; the editor then closes it.
    QTest::mouseClick(hint->GetEndButton(), Qt::LeftButton);
    // No "forget" here: the editor still holds the hint and needs the pointer to dismiss it.
    EXPECT_EQ(calls, QStringList{QStringLiteral("32896")});
    EXPECT_FALSE(hint->isVisible());
    ASSERT_FALSE(hint.isNull());
    hint->Dismiss();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));

    // The next one opens where the last was left; its close box forgets it and posts nothing.
    calls.clear();
    hint = new CDlgHintPolar(Owner(), &dwgWnd);
    hint->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
    EXPECT_EQ(hint->pos(), moved);
    hint->close();
    EXPECT_EQ(calls, QStringList{QStringLiteral("forget")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));
    // The close box ends this one hint and leaves the setting on, unlike the box clicked below.
    EXPECT_TRUE(CDlgHintPolar::IsOn());

    // Its box switches the hint off, forgets and closes it.
    calls.clear();
    hint = new CDlgHintPolar(Owner(), &dwgWnd);
    hint->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
    ClickBox(hint->GetShowBox());
    // The command 32896 is absent, so switching the hint off does not end polar mode.
    EXPECT_EQ(calls, QStringList{QStringLiteral("forget")});
    EXPECT_EQ(Read(RPref::HintUse_Polar), 0);
    EXPECT_FALSE(CDlgHintPolar::IsOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));
}

}  // namespace
