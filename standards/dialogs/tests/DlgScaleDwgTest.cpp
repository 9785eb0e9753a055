// The drawing scale editor: storing the page scale, the standard-scale choice and two-point
// calibration with its hints.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"
#include "standards/dialogs/DlgScaleDwg.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the drawing scale editor on a test drawing window and checks the page scale it stores,
// the command it posts and the drawing distance it gets from two picked points. Open hands over
// the page scale and the follow-up command before it creates the dialog; Calibrate presses the
// button, clicks twice in the window and runs the event queue, where the pick is completed. The
// expected distances are pixels divided by the resolution: at 200 pixels per inch, 200 pixels give
// 1. The dialog deletes itself after it ends, so the tests hold it in a guarded pointer.
constexpr int kFollowUp = 32803;

class DlgScaleDwgTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        wnd = std::make_unique<RTestDwgWnd>();
        // The tests rely on this order: after "Not to Scale" at index 0 come 1/8 inch at 1 and
        // 1:100 at 2, three entries in all.
        stds.Add(QStringLiteral("1/8 Inch = 1 Foot"), 0.125, ScaleInch, 1, ScaleFoot);
        stds.Add(QStringLiteral("1:100"), 10, ScaleMm, 1, ScaleMeter);
    }
    void TearDown() override
    {
        // The dialog goes before the window it works on, and does so even when a test stops early.
        delete dlg.data();
        wnd.reset();
        FreshPrefsTest::TearDown();
    }
    // The dialog as the drawing window opens it: the page scale and a follow-up command.
    CDlgScaleDwg& Open()
    {
        dlg = new CDlgScaleDwg(wnd.get(), &stds);
        // The fields are to show this scale once the dialog is created, so it is set first, as is
        // the follow-up command.
        dlg->SetScale(wnd->GetPageScale());
        dlg->SetFollowUp(kFollowUp);
        dlg->Create();
        return *dlg;
    }
    // The casts here and in the next two helpers are unchecked: the ID must belong to a control of
    // that kind.
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(dlg->GetCtrl(id)); }
    QComboBox* Combo(int id) { return static_cast<QComboBox*>(dlg->GetCtrl(id)); }
    QPushButton* Button(int id) { return static_cast<QPushButton*>(dlg->GetCtrl(id)); }
    void ClickOk()
    {
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Calibrates between two window points and lets the queued completion run.
    void Calibrate(POINT a, POINT b)
    {
        QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
        // A failed ASSERT leaves just this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_EQ(wnd->tool, dlg.data());
        wnd->Click(a.x, a.y);
        wnd->Click(b.x, b.y);
        QCoreApplication::processEvents();
    }

    RMsgBoxRecorder boxes;
    RMemStdScales stds;
    std::unique_ptr<RTestDwgWnd> wnd;
    QPointer<CDlgScaleDwg> dlg;
};

TEST_F(DlgScaleDwgTest, PageWithoutScaleTakesQuarterInchPerFootOnOk)
{
    CDlgScaleDwg& d = Open();
    EXPECT_EQ(wnd->dlgMask & 32, 32);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Edit(CDlgScale::IdcActDist)->text(), QStringLiteral("1"));
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QString());
    EXPECT_EQ(Edit(CDlgScale::IdcDesc)->text(), QString());
    TypeInto(Edit(CDlgScale::IdcDwgDist), QStringLiteral("1/4"));
    ClickOk();
    ASSERT_NE(wnd->pageScale, nullptr);
    EXPECT_EQ(wnd->pageScaleWrites, 1);
    EXPECT_DOUBLE_EQ(wnd->pageScale->DwgDist, 0.25);
    // The entry is kept twice, as the value 0.25 and as the typed fraction 1/4, and the composed
    // description uses the fraction.
    EXPECT_EQ(wnd->pageScale->DwgFrac, QStringLiteral("1/4"));
    EXPECT_EQ(wnd->pageScale->Desc, QStringLiteral("1/4 Inch = 1 Foot"));
    EXPECT_EQ(wnd->pageScale->DwgUom, ScaleInch);
    EXPECT_EQ(wnd->pageScale->ActUom, ScaleFoot);
    QString last;
    ASSERT_TRUE(GetAppPrefs()->ReadStr(RPref::ScaleLastUom, last));
    // The units of the stored scale are remembered with the drawing unit first and the actual unit
    // second.
    EXPECT_EQ(last, QStringLiteral("In;Ft"));
    EXPECT_EQ(wnd->posted, std::vector<int>{kFollowUp});
    // The window goes once it ended, and with it the open-dialog bit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(wnd->dlgMask & 32, 0);
}

TEST_F(DlgScaleDwgTest, UnchangedScaleIsNotWrittenButTheFollowUpIsPosted)
{
    CRScale s;
    s.Unset = 0;
    s.DwgDist = 0.125;
    s.Desc = QStringLiteral("1/8 Inch = 1 Foot");
    wnd->SetPageScale(s);
    // Set back to zero so that the counter shows the dialog's writes alone.
    wnd->pageScaleWrites = 0;
    Open();
    // The scale has a value but no fraction text, so the distance is shown as a decimal.
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("0.125"));
    ClickOk();
    EXPECT_EQ(wnd->pageScaleWrites, 0);
    EXPECT_EQ(wnd->posted, std::vector<int>{kFollowUp});
    QString last;
    // An OK without a change leaves the remembered units alone as well; the preferences are fresh
    // for the test, so nothing can be found there.
    EXPECT_FALSE(GetAppPrefs()->ReadStr(RPref::ScaleLastUom, last));
}

TEST_F(DlgScaleDwgTest, CancelWritesNothingAndPostsNothing)
{
    Open();
    TypeInto(Edit(CDlgScale::IdcDwgDist), QStringLiteral("1/4"));
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(wnd->pageScale, nullptr);
    // Unlike an OK without a change, which still posts the follow-up command, Cancel posts
    // nothing.
    EXPECT_TRUE(wnd->posted.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(DlgScaleDwgTest, RefusedEntryKeepsTheDialogAndThePageScale)
{
    Open();
    // A fraction with a zero denominator has no value, so it is refused like text that is not a
    // number.
    TypeInto(Edit(CDlgScale::IdcDwgDist), QStringLiteral("1/0"));
    ClickOk();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid drawing distance")});
    EXPECT_EQ(wnd->pageScale, nullptr);
    EXPECT_TRUE(wnd->posted.empty());
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(DlgScaleDwgTest, StandardScaleChoiceLoadsTheScaleOrNotToScale)
{
    Open();
    QComboBox* combo = Combo(CDlgScale::IdcStdScale);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Not to Scale"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("1:100"));
    // The beginning of the text chooses the entry: "1:" fits 1:100 but not the 1/8 inch scale.
    ChooseInCombo(combo, QStringLiteral("1:"));
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("10"));
    EXPECT_EQ(Combo(CDlgScale::IdcDwgUom)->currentText(), QStringLiteral("Millimeters"));
    EXPECT_EQ(Combo(CDlgScale::IdcActUom)->currentText(), QStringLiteral("Meters"));
    EXPECT_EQ(Edit(CDlgScale::IdcDesc)->text(), QStringLiteral("1:100"));
    ChooseInCombo(combo, QStringLiteral("Not"));
    EXPECT_FALSE(Button(CDlgScale::IdcCalibrate)->isEnabled());
    EXPECT_FALSE(Edit(CDlgScale::IdcDwgDist)->isEnabled());
    ClickOk();
    ASSERT_NE(wnd->pageScale, nullptr);
    // "Not to Scale" is stored as a scale with its flag set, so the page does not stay without
    // one.
    EXPECT_EQ(wnd->pageScale->NotToScale, 1);
}

TEST_F(DlgScaleDwgTest, StandardScaleDeletedMeanwhileIsReportedAndTheChoiceRefilled)
{
    Open();
    // Removed after the dialog filled its choice, so the combo box still offers a scale that the
    // store no longer has.
    stds.scales.erase(stds.scales.begin());
    ChooseInCombo(Combo(CDlgScale::IdcStdScale), QStringLiteral("1/8"));
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("Standard scale \"1/8 Inch = 1 Foot\" has been deleted by another user")});
    // "Not to Scale" and 1:100 remain, and the distance field is left as it was.
    EXPECT_EQ(Combo(CDlgScale::IdcStdScale)->count(), 2);
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QString());
}

TEST_F(DlgScaleDwgTest, FourHundredPixelsAtTwoHundredDpiCalibrateToTwoInches)
{
    wnd->dpiX = 200;
    Open();
    QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(wnd->hint, HintCalPt1);
    EXPECT_EQ(wnd->hintOwner, dlg.data());
    wnd->Click(100, 50);
    EXPECT_EQ(wnd->hint, HintCalPt2);
    EXPECT_EQ(wnd->rubber, RubberLine);
    EXPECT_EQ(wnd->rubberAnchor.x, 100);
    wnd->Click(340, 370);  // 240 by 320: 400 pixels
    EXPECT_EQ(wnd->tool, nullptr);
    EXPECT_EQ(wnd->rubber, RubberOff);
    EXPECT_EQ(wnd->hint, 0);
    // The second click takes away tool, rubber line and hint at once, but the dialog returns with
    // the distance from a queued event.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    // The 400 pixels are divided by 200 pixels per inch; the description follows and uses the
    // plural for 2.
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("2"));
    EXPECT_EQ(Edit(CDlgScale::IdcDesc)->text(), QStringLiteral("2 Inches = 1 Foot"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // The user types the actual distance the points span.
    TypeInto(Edit(CDlgScale::IdcActDist), QStringLiteral("16"));
    ClickOk();
    ASSERT_NE(wnd->pageScale, nullptr);
    EXPECT_DOUBLE_EQ(wnd->pageScale->DwgDist, 2.0);
    EXPECT_DOUBLE_EQ(wnd->pageScale->ActDist, 16.0);
    // The distance was measured and not typed as a fraction, so there is no fraction text to
    // store.
    EXPECT_EQ(wnd->pageScale->DwgFrac, QString());
}

TEST_F(DlgScaleDwgTest, CalibrationIsInTheDrawingUnitAndFollowsItsChangeOnlyWhenCalibrated)
{
    // A page without a scale starts with the remembered units, here feet for both, so the
    // calibration has to give feet.
    GetAppPrefs()->WriteStr(RPref::ScaleLastUom, QStringLiteral("Ft;Ft"));
    Open();
    Calibrate({0, 0}, {400, 0});
    // 400 pixels are 2 inches, and 2 / 12 foot is 0.16666..., shown with four decimals as 0.1667.
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("0.1667"));
    ChooseInCombo(Combo(CDlgScale::IdcDwgUom), QStringLiteral("Inc"));
    // The conversion starts from the rounded value in the field: 0.1667 * 12 is 2.0004 and not 2.
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("2.0004"));
    // Typed values are not converted.
    TypeInto(Edit(CDlgScale::IdcDwgDist), QStringLiteral("3"));
    ChooseInCombo(Combo(CDlgScale::IdcDwgUom), QStringLiteral("Cen"));
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("3"));
    // The number stays, but the composed description still follows the new unit.
    EXPECT_EQ(Edit(CDlgScale::IdcDesc)->text(), QStringLiteral("3 Centimeters = 1 Foot"));
}

TEST_F(DlgScaleDwgTest, CalibrationPointsUseTheViewMapping)
{
    // A window pixel then covers two image pixels, and calibration measures in image pixels: 100
    // in the window are 200 in the image, or 1 inch.
    wnd->zoomOut = 2;
    Open();
    Calibrate({0, 0}, {100, 0});  // 200 image pixels
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("1"));
}

TEST_F(DlgScaleDwgTest, IdenticalOrSubPixelPointsAreRefused)
{
    Open();
    TypeInto(Edit(CDlgScale::IdcDwgDist), QStringLiteral("1/4"));
    Calibrate({120, 80}, {120, 80});
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The two calibration points must be at least one pixel "
                                                        "apart.\nPlease pick them again.")});
    EXPECT_TRUE(dlg->isVisible());
    // The refused calibration leaves the earlier entry as typed, so the OK below still stores
    // 0.25.
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("1/4"));
    ClickOk();
    ASSERT_NE(wnd->pageScale, nullptr);
    EXPECT_DOUBLE_EQ(wnd->pageScale->DwgDist, 0.25);
}

TEST_F(DlgScaleDwgTest, BackRepicksTheFirstPointAndCancelEndsPicking)
{
    Open();
    QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
    const int prompts = wnd->prompts;
    wnd->Click(10, 10);
    // Going back drops the first point at 10,10. The distance then runs from 0,0 to 200,0, which
    // is 200 pixels or 1 inch.
    wnd->hintOwner->OnPickBack();
    EXPECT_EQ(wnd->hint, HintCalPt1);
    EXPECT_EQ(wnd->rubber, RubberOff);
    wnd->Click(0, 0);
    wnd->Click(200, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("1"));

    QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
    wnd->Click(10, 10);
    wnd->hintOwner->OnPickCancel();
    EXPECT_EQ(wnd->tool, nullptr);
    EXPECT_EQ(wnd->hint, 0);
    EXPECT_EQ(wnd->rubber, RubberOff);
    // Cancelling brings the dialog back at once, without a run of the event queue, and the 1 of
    // the earlier calibration stays in the field.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_GT(wnd->prompts, prompts);
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("1"));
}

TEST_F(DlgScaleDwgTest, HintsFollowTheirSetting)
{
    GetAppPrefs()->WriteStr(RPref::HintUse_Scale, QStringLiteral("0"));
    Open();
    // Turning the hints off takes away the hint windows alone; picking and measuring go on as
    // usual.
    Calibrate({0, 0}, {200, 0});
    EXPECT_TRUE(wnd->hints.empty());
    EXPECT_EQ(Edit(CDlgScale::IdcDwgDist)->text(), QStringLiteral("1"));
}

TEST_F(DlgScaleDwgTest, ClosingWhilePickingTakesTheToolAway)
{
    Open();
    QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
    wnd->Click(10, 10);
    // The window still has the dialog as its tool in the middle of a pick. Deleting the dialog
    // must withdraw tool, hint and rubber line, or the next click would reach a deleted object.
    delete dlg.data();
    EXPECT_EQ(wnd->tool, nullptr);
    EXPECT_EQ(wnd->hint, 0);
    EXPECT_EQ(wnd->rubber, RubberOff);
}

TEST_F(DlgScaleDwgTest, WithoutAWindowCalibrateDoesNothing)
{
    // There is nowhere to pick points without a window, so the dialog must stay visible instead of
    // hiding for a pick. It has no parent either, and TearDown deletes it.
    dlg = new CDlgScaleDwg(nullptr, &stds);
    dlg->Create();
    QTest::mouseClick(Button(CDlgScale::IdcCalibrate), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible());
}

TEST(ScaleHints, TextsOfTheFourHints)
{
    ASSERT_NE(GetScaleHint(HintCalPt2), nullptr);
    EXPECT_STREQ(GetScaleHint(HintCalPt1)->title, "Scale Calibration - Point 1");
    // The first point has no earlier step to go back to, so Back is offered with the second one.
    EXPECT_FALSE(GetScaleHint(HintCalPt1)->showBack);
    EXPECT_TRUE(GetScaleHint(HintBorderPt2)->showBack);
    EXPECT_STREQ(GetScaleHint(HintBorderPt1)->text,
                 "Click on the upper-left corner of the detail scale area.\nYou may zoom or scroll the drawing");
    // A number that belongs to no hint gives null, so a caller has to check the result before
    // reading it.
    EXPECT_EQ(GetScaleHint(1), nullptr);
}

}  // namespace
