// The plain hint windows: the show box written at once, what each button tells the owner, the
// close box of a modeless hint, the extra text, and the modal hint shown only while its setting
// is on.
#include "drawing/hints/DlgHint.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// Drives hint windows with simulated clicks and keys and checks what reaches the owner and the
// preferences. The owner handed to ShowHint appends every message and command pair to one list in
// the fixture, so comparing the whole list also catches a pair too many. Settings are read back
// from the preferences and not from the window, so a check needs the value to be stored. Modeless
// hints are held in a QPointer, which turns null when the window is deleted and so tells a hidden
// hint from a destroyed one.
class DlgHintTest : public FreshPrefsTest {
protected:
    RHintOwner Owner()
    {
        return [this](UINT message, UINT command) { posted.emplace_back(message, command); };
    }
    static int Read(const QString& name)
    {
        // −1 is neither value a box stores, so a setting that ReadInt leaves untouched cannot pass
        // for 0 or 1.
        int value = -1;
        GetAppPrefs()->ReadInt(name, value);
        return value;
    }

    std::vector<std::pair<UINT, UINT>> posted;
};

TEST_F(DlgHintTest, TheShowBoxWritesTheSettingAtOnceAndIsReadNextTime)
{
    EXPECT_TRUE(CDlgHint::IsOn(RPref::HintUse_PanZoom)) << "absent, the hint shows";
    QPointer<CDlgHint> hint = ShowHint(Owner(), CDlgHint::IddPanZoom, RPref::HintUse_PanZoom, nullptr,
                                       CDlgHint::MsgCommand, CDlgHint::CmdCancel, CDlgHint::CmdButton, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("More Efficient Zoom/Scroll"));
    // The click below toggles the box, so it must start ticked for the stored value to become 0.
    ASSERT_TRUE(hint->GetShowBox()->isChecked());
    QTest::mouseClick(hint->GetShowBox(), Qt::LeftButton);
    EXPECT_EQ(Read(RPref::HintUse_PanZoom), 0);
    EXPECT_FALSE(CDlgHint::IsOn(RPref::HintUse_PanZoom));
    // Its Cancel tells the owner and ends the hint.
    QTest::mouseClick(hint->GetCancelButton(), Qt::LeftButton);
    // Written as plain numbers, so a change to the value of MsgCommand or CmdCancel fails here.
    EXPECT_EQ(posted, (std::vector<std::pair<UINT, UINT>>{{273, 32788}}));
    // The wait runs the event loop, which a deletion put off until later needs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));

    // A setting's name left out means the scale hints'.
    CDlgHint scale(CDlgHint::IddPanZoom, QString(), false);
    EXPECT_EQ(scale.GetSetting(), QString(RPref::HintUse_Scale));
    // Still ticked although the zoom hint was switched off above: the two settings do not touch
    // each other.
    EXPECT_TRUE(scale.GetShowBox()->isChecked());
}

TEST_F(DlgHintTest, TheCloseBoxOfAModelessHintOnlyHidesItAndTellsNobody)
{
    QPointer<CDlgHint> hint = ShowHint(Owner(), CDlgHint::IddPanZoom, RPref::HintUse_PanZoom, nullptr, 1134, 2, 0, true,
                                       QStringLiteral("\nMore to read."));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.data()));
    EXPECT_TRUE(hint->GetTextCtrl()->GetText().endsWith(QStringLiteral("the drawing.\nMore to read.")));
    hint->close();
    QApplication::processEvents();
    ASSERT_FALSE(hint.isNull());
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(posted.empty());
    // Esc is its Cancel, with the owner's own message and command.
    hint->show();
    QTest::keyClick(hint.data(), Qt::Key_Escape);
    // One pair in all, so the earlier close added nothing even after the hint was shown again.
    EXPECT_EQ(posted, (std::vector<std::pair<UINT, UINT>>{{1134, 2}}));
    // Deleting through a QPointer that is already null does nothing, so this holds whether or not
    // Esc has destroyed the hint.
    delete hint.data();
}

TEST_F(DlgHintTest, TheSecondButtonTellsTheOwnerAndClosesOnlyWhenAsked)
{
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes);
        // The whole list is compared below, so a pair left from the first round would fail the
        // second.
        posted.clear();
        QPointer<CDlgHint> hint = ShowHint(Owner(), 138, RPref::HintUse_Scale, nullptr, CDlgHint::MsgCommand,
                                           CDlgHint::CmdCancel, 32888, closes);
        EXPECT_EQ(hint->windowTitle(), QStringLiteral("Scale Calibration - Point 2"));
        ASSERT_NE(hint->GetButton(), nullptr);
        EXPECT_EQ(hint->GetButton()->text(), QStringLiteral("Back"));
        QTest::mouseClick(hint->GetButton(), Qt::LeftButton);
        EXPECT_EQ(posted, (std::vector<std::pair<UINT, UINT>>{{273, 32888}}));
        if (closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 1000));
        } else {
            EXPECT_TRUE(hint->isVisible());
            // The hint's callback points into this fixture, so a hint left open must go before the
            // test ends.
            delete hint.data();
        }
    }
    // The first point's hint has no second button.
    CDlgHint first(137, RPref::HintUse_Scale, false);
    EXPECT_EQ(first.GetButton(), nullptr);
    EXPECT_EQ(first.GetTextCtrl()->GetText(),
              QStringLiteral("Click on the first calibration point.\nYou may zoom or scroll the drawing"));
}

TEST_F(DlgHintTest, WithoutAnOwnerAModelessHintCannotBeCancelled)
{
    QPointer<CDlgHint> hint = ShowHint({}, CDlgHint::IddPanZoom, RPref::HintUse_PanZoom, nullptr, CDlgHint::MsgCommand,
                                       CDlgHint::CmdCancel, CDlgHint::CmdButton, true);
    // With an empty owner there is nobody to act on the Cancel, so the click must neither hide nor
    // delete the hint.
    QTest::mouseClick(hint->GetCancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(hint.isNull());
    EXPECT_TRUE(hint->isVisible());
    delete hint.data();
}

TEST_F(DlgHintTest, TheModalHintShowsWhileItsSettingIsOnAndItsBoxTurnsItOff)
{
    int shown = 0;
    // ShowHintModal blocks until the hint ends, so the clicks have to be arranged before it is
    // called.
    const auto answer = [&shown](bool untick) {
        vrnotest::WhenModalShows([&shown, untick](QWidget* w) {
            auto* hint = qobject_cast<CDlgHint*>(w);
            ASSERT_NE(hint, nullptr);
            ++shown;
            if (untick)
                QTest::mouseClick(hint->GetShowBox(), Qt::LeftButton);
            // Cancel ends the modal call in both variants; without it the test would hang in
            // ShowHintModal.
            QTest::mouseClick(hint->GetCancelButton(), Qt::LeftButton);
        });
    };
    answer(false);
    ShowHintModal(CDlgHint::IddPanZoom, RPref::HintUse_PanZoom);
    EXPECT_EQ(shown, 1);
    answer(true);
    ShowHintModal(CDlgHint::IddPanZoom, RPref::HintUse_PanZoom);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Read(RPref::HintUse_PanZoom), 0);
    // Off: the next call returns at once.
    ShowHintModal(CDlgHint::IddPanZoom, RPref::HintUse_PanZoom);
    // Still 2: neither arranged answer ran again.
    EXPECT_EQ(shown, 2);
}

}  // namespace
