// The scale editor: typed drawing and actual distances, units, the generated description,
// normalising and the standards editing lock.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"
#include "standards/dialogs/DlgScale.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types into the scale editor and checks what it generates, accepts, rewrites and refuses. Typing
// a drawing distance generates the description, and the description mode decides whether it goes
// on following the values or stays as the user wrote it. OK reads the fields and either accepts,
// after which GetScale holds the result, or ends in a message. Normalize reads them too, then
// offers other forms of the scale in a popup and writes the chosen one back into the fields. A
// popup holds up the click that opens it, so its answer is prepared beforehand.
class DlgScaleTest : public FreshPrefsTest {
protected:
    // The cast is unchecked: the id must be that of a line edit, and in Combo that of a combo box.
    QLineEdit* Edit(CDlgScale& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetCtrl(id)); }
    QComboBox* Combo(CDlgScale& dlg, int id) { return static_cast<QComboBox*>(dlg.GetCtrl(id)); }
    QPushButton* Ok(CDlgScale& dlg)
    {
        return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // OK as the user clicks it; whether the dialog accepted.
    bool ClickOk(CDlgScale& dlg)
    {
        // The dialog does not run through exec, so nothing else resets the result. Without this, a
        // refused OK would still report Accepted from an earlier click.
        dlg.setResult(QDialog::Rejected);
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
        return dlg.result() == QDialog::Accepted;
    }
    RMsgBoxRecorder boxes;
};

TEST_F(DlgScaleTest, NewScaleStartsInTheLastUnitsWithOneAgainstOneAndNoDescription)
{
    // Drawing unit first, then actual unit. Written before the dialog is built, which takes its
    // starting units from it.
    GetAppPrefs()->WriteStr(RPref::ScaleLastUom, QStringLiteral("Mm;M"));
    CDlgScale dlg(nullptr);
    EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescNew);
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcActDist)->text(), QStringLiteral("1"));
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDwgDist)->text(), QString());
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QString());
    EXPECT_EQ(Combo(dlg, CDlgScale::IdcDwgUom)->currentText(), QStringLiteral("Millimeters"));
    EXPECT_EQ(Combo(dlg, CDlgScale::IdcActUom)->currentText(), QStringLiteral("Meters"));
}

TEST_F(DlgScaleTest, UnitCombosListTheFiveUnitsSortedByPluralName)
{
    CDlgScale dlg(nullptr);
    QStringList names;
    for (int i = 0; i < Combo(dlg, CDlgScale::IdcDwgUom)->count(); ++i)
        names << Combo(dlg, CDlgScale::IdcDwgUom)->itemText(i);
    EXPECT_EQ(names, QStringList({"Centimeters", "Feet", "Inches", "Meters", "Millimeters"}));
    EXPECT_EQ(Combo(dlg, CDlgScale::IdcActUom)->count(), 5);
}

TEST_F(DlgScaleTest, QuarterInchAgainstOneFootGeneratesItsDescriptionAndKeepsTheFraction)
{
    CDlgScale dlg(nullptr);
    TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1/4"));
    EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescGenerated);
    // The combos show plural names, but the description uses the singular up to 1: 1/4 Inch and 1
    // Foot, but 2 Feet.
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("1/4 Inch = 1 Foot"));
    ASSERT_TRUE(ClickOk(dlg));
    const CRScale& s = dlg.GetScale();
    EXPECT_DOUBLE_EQ(s.DwgDist, 0.25);
    EXPECT_EQ(s.DwgFrac, QStringLiteral("1/4"));
    EXPECT_EQ(s.DwgUom, ScaleInch);
    EXPECT_EQ(s.ActUom, ScaleFoot);
    EXPECT_DOUBLE_EQ(s.ActDist, 1.0);
    EXPECT_EQ(s.Desc, QStringLiteral("1/4 Inch = 1 Foot"));
    EXPECT_EQ(s.Unset, 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// One typed drawing distance and its outcome. For a refused entry value and frac are not compared.
struct RDwgEntry {
    const char* text;
    bool accepted;
    double value;
    const char* frac;
};

TEST_F(DlgScaleTest, DrawingDistanceEntries)
{
    // At most four decimals count: 0.12345 is refused, while the trailing zeros of 1.50000 do no
    // harm. Fractions are rounded to four, 1/3 to 0.3333 and 2/3 to 0.6667, and keep their typed
    // text in frac, which stays empty for decimals. A comma, a zero denominator and anything left
    // over after the number are refused.
    const RDwgEntry entries[] = {
        {"0", false, 0, ""},        {"-1", false, 0, ""},        {"1/0", false, 0, ""},
        {"1,5", false, 0, ""},      {"2x", false, 0, ""},        {"0.12345", false, 0, ""},
        {"1/", false, 0, ""},       {"1.5.", false, 0, ""},      {"1.50000", true, 1.5, ""},
        {"3/8", true, 0.375, "3/8"}, {"1/3", true, 0.3333, "1/3"}, {"2/3", true, 0.6667, "2/3"},
        {" 0.25 ", true, 0.25, ""}, {"1/4x", false, 0, ""},
    };
    for (const RDwgEntry& e : entries) {
        SCOPED_TRACE(e.text);
        boxes.Clear();
        CDlgScale dlg(nullptr);
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QString::fromLatin1(e.text));
        EXPECT_EQ(ClickOk(dlg), e.accepted);
        if (e.accepted) {
            EXPECT_NEAR(dlg.GetScale().DwgDist, e.value, 1e-9);
            EXPECT_EQ(dlg.GetScale().DwgFrac, QString::fromLatin1(e.frac));
            EXPECT_TRUE(boxes.Texts().isEmpty());
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid drawing distance")});
        }
    }
}

// One typed actual distance and its outcome, with feet as the unit.
struct RActEntry {
    const char* text;
    bool accepted;
    double value;
    const char* message;  // of a refused entry
};

TEST_F(DlgScaleTest, ActualDistanceEntries)
{
    // An inch counts as 0.08333 foot, so 5'2 gives 5.16666 and not 5.166667. A plain 10 means
    // feet. 0 can be read but is out of range, while -3 already fails as feet-and-inch text, hence
    // two messages.
    const RActEntry entries[] = {
        {"5'2", true, 5 + 2 * 0.08333, ""},
        {"10", true, 10.0, ""},
        {"10.5", true, 10.5, ""},
        {"0", false, 0, "Invalid actual distance"},
        {"-3", false, 0, "Invalid Feet/Inch.  Enter as \"5'2\" or \"5'2-1/2\""},
    };
    for (const RActEntry& e : entries) {
        SCOPED_TRACE(e.text);
        boxes.Clear();
        CDlgScale dlg(nullptr);
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1"));
        TypeInto(Edit(dlg, CDlgScale::IdcActDist), QString::fromLatin1(e.text));
        EXPECT_EQ(ClickOk(dlg), e.accepted);
        if (e.accepted) {
            EXPECT_NEAR(dlg.GetScale().ActDist, e.value, 1e-9);
            EXPECT_EQ(dlg.GetScale().ActFtIn, QString::fromLatin1(e.text));
            EXPECT_EQ(dlg.GetScale().ActUom, ScaleFoot);
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(e.message)});
        }
    }
}

TEST_F(DlgScaleTest, ParserMessagesOfTheActualDistanceAreShownAsTheyCome)
{
    CDlgScale dlg(nullptr);
    TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1"));
    TypeInto(Edit(dlg, CDlgScale::IdcActDist), QStringLiteral("12x"));
    EXPECT_FALSE(ClickOk(dlg));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Invalid character \"x\""))) << qPrintable(boxes.Texts()[0]);
}

TEST_F(DlgScaleTest, TypedDescriptionSurvivesChangesAndAGeneratedOneFollowsThem)
{
    // Actual distance and units are left at their defaults, which must be 1 foot and inch for the
    // text below to count as generated.
    CRScale s;
    s.Unset = 0;
    s.DwgDist = 0.25;
    s.DwgFrac = QStringLiteral("1/4");
    s.Desc = QStringLiteral("1/4Inch=1  Foot");  // the generated text but for spaces
    {
        CDlgScale dlg(nullptr);
        dlg.SetScale(&s);
        EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescGenerated);
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1/8"));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("1/8 Inch = 1 Foot"));
        ChooseInCombo(Combo(dlg, CDlgScale::IdcActUom), QStringLiteral("Me"));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("1/8 Inch = 1 Meter"));
    }
    s.Desc = QStringLiteral("Site plan");
    {
        CDlgScale dlg(nullptr);
        dlg.SetScale(&s);
        // Site plan does not match the text the values generate, so it counts as typed and the new
        // distance leaves it alone.
        EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescTyped);
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1/8"));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("Site plan"));
    }
    {
        CDlgScale dlg(nullptr);
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1"));
        // Typing into the description switches from generated to typed; the later change to 20
        // feet no longer touches it.
        TypeInto(Edit(dlg, CDlgScale::IdcDesc), QStringLiteral("Mine"));
        EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescTyped);
        TypeInto(Edit(dlg, CDlgScale::IdcActDist), QStringLiteral("20"));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("Mine"));
        ASSERT_TRUE(ClickOk(dlg));
        EXPECT_EQ(dlg.GetScale().Desc, QStringLiteral("Mine"));
    }
}

TEST_F(DlgScaleTest, LeavingAFieldRewritesItFromTheScaleOrBeepsWhenUnreadable)
{
    CDlgScale dlg(nullptr);
    // Focus events reach a field only in an active window, and leaving a field is what this test
    // triggers.
    ASSERT_TRUE(ShowActive(&dlg));
    QLineEdit* dwg = Edit(dlg, CDlgScale::IdcDwgDist);
    QLineEdit* act = Edit(dlg, CDlgScale::IdcActDist);
    TypeInto(dwg, QStringLiteral("0.2500"));
    act->setFocus();
    EXPECT_EQ(dwg->text(), QStringLiteral("0.25"));
    TypeInto(act, QStringLiteral("2x"));
    dwg->setFocus();
    // Unread typing stays for the user to correct; nothing was shown but a beep. The
    // description followed the part that could be read while typing.
    EXPECT_EQ(act->text(), QStringLiteral("2x"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("0.25 Inch = 2 Feet"));
}

TEST_F(DlgScaleTest, NotToScaleDisablesTheDistancesAndNormalize)
{
    CRScale s;
    s.SetNotToScale(1);
    CDlgScale dlg(nullptr);
    dlg.SetScale(&s);
    EXPECT_EQ(dlg.GetDescMode(), CDlgScale::DescTyped);
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QStringLiteral("Not to Scale"));
    for (int id : {CDlgScale::IdcDesc, CDlgScale::IdcActDist, CDlgScale::IdcDwgDist, CDlgScale::IdcDwgUom,
                   CDlgScale::IdcNormalize})
        EXPECT_FALSE(dlg.GetCtrl(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg.GetCtrl(CDlgScale::IdcActUom)->isEnabled());
    EXPECT_EQ(Combo(dlg, CDlgScale::IdcDwgUom)->currentIndex(), -1);
}

// Chooses the menu entry (0-based) of the popup that opens next.
void ChooseInNextPopup(int entry)
{
    // Must be armed before the click that opens the popup, since that click returns only after the
    // menu has closed; the timer fires inside the menu's own event loop.
    QTimer::singleShot(50, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // A fresh menu has no current entry, so the first Down lands on entry 0 and entry 2 takes
        // three.
        for (int i = 0; i <= entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

TEST_F(DlgScaleTest, NormalizeOffersTheArchitecturalFormOnlyNearTheExactValue)
{
    CDlgScale dlg(nullptr);
    ASSERT_TRUE(ShowActive(&dlg));
    TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1"));
    TypeInto(Edit(dlg, CDlgScale::IdcActDist), QStringLiteral("48"));
    auto* normalize = static_cast<QPushButton*>(dlg.GetCtrl(CDlgScale::IdcNormalize));
    // Opens the menu, notes its entries and closes it without choosing, so the fields stay as they
    // are and the menu can be opened again.
    const auto offeredTexts = [normalize] {
        QStringList offered;
        QTimer::singleShot(50, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                offered << a->text();
            menu->close();
        });
        QTest::mouseClick(normalize, Qt::LeftButton);
        return offered;
    };
    // 1/32 inch would be 150 percent of the exact value: no third entry.
    EXPECT_EQ(offeredTexts(), QStringList({"0.0208 Inch = 1 Foot", "1 Inch = 48 Feet"}));

    // Entry 0 scales down to one actual unit: 1 / 48 = 0.02083, shown as 0.0208, against 1 foot.
    ChooseInNextPopup(0);
    QTest::mouseClick(normalize, Qt::LeftButton);
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcDwgDist)->text(), QStringLiteral("0.0208"));
    EXPECT_EQ(Edit(dlg, CDlgScale::IdcActDist)->text(), QStringLiteral("1"));

    TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("0.26"));
    TypeInto(Edit(dlg, CDlgScale::IdcActDist), QStringLiteral("1"));
    // 1 / 0.26 gives 3.8462 feet. 0.26 is 8.32 of the 32nds, rounded to 8/32 = 1/4, and 0.25 /
    // 0.26 gives the 96.2 percent shown.
    EXPECT_EQ(offeredTexts(),
              QStringList({"0.26 Inch = 1 Foot", "1 Inch = 3.8462 Feet", "1/4 Inch = 1 Foot (96.2%)"}));
}

// Typed distances, the popup entry to choose and the three texts expected afterwards.
struct RNormalizeEntry {
    const char* dwg;
    const char* act;
    int entry;  // 0: one actual unit, 1: one drawing unit, 2: 32nds of an inch per foot
    const char* dwgText;
    const char* actText;
    const char* desc;
};

TEST_F(DlgScaleTest, NormalizeEntries)
{
    // 3 against 8 gives 12/32, shown reduced as 3/8. Entry 0 writes decimals even when a fraction
    // was typed: 1/4 against 2 becomes 0.125. 10'6 is 10.5 feet, so 2 / 10.5 = 0.1905 and 10.5 / 2
    // = 5.25.
    const RNormalizeEntry entries[] = {
        {"0.26", "1", 2, "1/4", "1", "1/4 Inch = 1 Foot"},
        {"3", "8", 2, "3/8", "1", "3/8 Inch = 1 Foot"},
        {"0.26", "1", 1, "1", "3.8462", "1 Inch = 3.8462 Feet"},
        {"1/4", "2", 0, "0.125", "1", "0.125 Inch = 1 Foot"},
        {"2", "10'6", 0, "0.1905", "1", "0.1905 Inch = 1 Foot"},
        {"2", "10'6", 1, "1", "5.25", "1 Inch = 5.25 Feet"},
    };
    for (const RNormalizeEntry& e : entries) {
        SCOPED_TRACE(std::string(e.dwg) + " = " + e.act);
        CDlgScale dlg(nullptr);
        ASSERT_TRUE(ShowActive(&dlg));
        TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QString::fromLatin1(e.dwg));
        TypeInto(Edit(dlg, CDlgScale::IdcActDist), QString::fromLatin1(e.act));
        ChooseInNextPopup(e.entry);
        QTest::mouseClick(static_cast<QPushButton*>(dlg.GetCtrl(CDlgScale::IdcNormalize)), Qt::LeftButton);
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDwgDist)->text(), QString::fromLatin1(e.dwgText));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcActDist)->text(), QString::fromLatin1(e.actText));
        EXPECT_EQ(Edit(dlg, CDlgScale::IdcDesc)->text(), QString::fromLatin1(e.desc));
        ASSERT_TRUE(ClickOk(dlg));
        EXPECT_EQ(dlg.GetScale().Desc, QString::fromLatin1(e.desc));
    }
}

TEST_F(DlgScaleTest, NormalizeStopsOnAnUnreadableDistance)
{
    CDlgScale dlg(nullptr);
    // A zero denominator cannot be read, so the click must end in the message before a menu opens;
    // no popup answer is prepared.
    TypeInto(Edit(dlg, CDlgScale::IdcDwgDist), QStringLiteral("1/0"));
    QTest::mouseClick(static_cast<QPushButton*>(dlg.GetCtrl(CDlgScale::IdcNormalize)), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid drawing distance")});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(DlgScaleTest, StandardScaleNeedsADescriptionAndFollowsTheLock)
{
    CDlgScale dlg(nullptr);
    // Only blanks count as no description. The drawing distance is empty too, yet the description
    // is the one message recorded.
    TypeInto(Edit(dlg, CDlgScale::IdcDesc), QStringLiteral("  "));
    EXPECT_FALSE(ClickOk(dlg));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Scale description required")});
    dlg.SetMayEdit(false);
    EXPECT_FALSE(Ok(dlg)->isEnabled());
}

}  // namespace
