// The small input kinds: check boxes, sliders, spins, colour swatches and the text field's
// warning look, driven by the mouse and the keyboard.
#include "GuiTestUtil.h"

#include "guikit/GuiChkBox.h"
#include "guikit/GuiColor.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSmart.h"
#include "guikit/GuiSpin.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

class InputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        text = dsrc.Add("Text", "abc");
        flag = dsrc.Add("Flag", "No");
        pos = dsrc.Add("Pos", "0");
        color = dsrc.Add("Color", "0xFF");
        qty = dsrc.Add("Qty", "7");
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 400, 300);
        cont = root->AddNew<CRGuiContVSB>();
        // The fields hold only item ids and reach their data through the container, so changing
        // this pointer and reloading moves them all to another source.
        cont->m_pDSrc = &dsrc;
        edit = cont->AddNew<CRGuiEditDSrc>(text);
        check = cont->AddNew<CRGuiChkBoxDSrc>(flag);
        slider = cont->AddNew<CRGuiSliderDSrc>(pos);
        swatch = cont->AddNew<CRGuiColorDSrc>(color);
        spin = cont->AddNew<CRGuiSpinDSrc>(qty);
        // The lower limit that the step cases rely on: a step of -1 from 0 stays at 0.
        spin->m_nMin = 0;
        // Fills the elements from the source, so that they hold their values before they are laid
        // out and shown.
        root->Reload(0);
        root->Relayout();
        ShowActive(&window);
    }

    QPoint CheckBoxCentre() const
    {
        const RECT r = root->GetCheckRect(check);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    TestDSrc dsrc;
    int text = 0, flag = 0, pos = 0, color = 0, qty = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiContVSB* cont = nullptr;
    CRGuiEditDSrc* edit = nullptr;
    CRGuiChkBoxDSrc* check = nullptr;
    CRGuiSliderDSrc* slider = nullptr;
    CRGuiColorDSrc* swatch = nullptr;
    CRGuiSpinDSrc* spin = nullptr;
};

}  // namespace

TEST_F(InputsTest, TheFirstClickOnACheckBoxFocusesItAndTheSecondTogglesIt)
{
    // Guards the premise: if the box already had the focus, the first click would toggle it.
    ASSERT_NE(root->GetFocusElem(), check);
    Click(root, CheckBoxCentre());
    EXPECT_EQ(root->GetFocusElem(), check);
    EXPECT_FALSE(check->GetCheck());
    Click(root, CheckBoxCentre());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(dsrc.Get(flag).value, "Yes");
    // Pressed in the box but released beside it: no toggle.
    const RECT box = root->GetCheckRect(check);
    // The press alone decides nothing; the toggle waits for a release inside the box, so sliding
    // off cancels it.
    Press(root, CheckBoxCentre());
    Release(root, QPoint(box.right + 30, (box.top + box.bottom) / 2));
    EXPECT_TRUE(check->GetCheck());
    // Escape puts back the value the box had when it took the focus, storing it again.
    dsrc.puts.clear();
    // Escape works in two stages. The box took the focus as "No", so the first Escape stores "No"
    // again; the second finds nothing to put back and is passed to the window.
    Key(root, Qt::Key_Escape);
    EXPECT_FALSE(check->GetCheck());
    ASSERT_EQ(dsrc.puts.size(), 1u);
    EXPECT_EQ(dsrc.puts[0].second, "No");
    Key(root, Qt::Key_Escape);
    EXPECT_TRUE(window.Has(RGuiCode::Escape));
}

TEST_F(InputsTest, ACheckBoxReadsOnlyACapitalYAsChecked)
{
    const struct {
        const char* stored;
        bool checked;
    } cases[] = {{"Yes", true}, {"Y", true}, {"yes", false}, {"No", false}, {"", false}, {"y", false}};
    for (const auto& c : cases) {
        dsrc.Get(flag).value = c.stored;
        // The value was changed behind the element's back, and it shows the new one only after a
        // reload.
        check->Reload(0);
        EXPECT_EQ(check->GetCheck(), c.checked) << c.stored;
    }
}

TEST_F(InputsTest, ARefusedCheckKeepsTheBoxAsItWas)
{
    // A text returned from here refuses the store and serves as the message.
    dsrc.Get(flag).refuse = [](const QString&) { return QStringLiteral("locked"); };
    root->SetFocusElem(check, false);
    Flush();
    // Space asks for "Yes"; the source refuses, so both the box and the stored value must still
    // say "No".
    Key(root, Qt::Key_Space);
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(dsrc.Get(flag).value, "No");
}

TEST_F(InputsTest, ASliderTakesThePositionUnderThePointerOnRelease)
{
    root->SetFocusElem(slider, false);
    Flush();
    int left = 0;
    int right = 0;
    root->GetSliderTrack(slider, left, right);
    const int y = slider->m_y + slider->m_cy / 2;
    const struct {
        int x;
        int expected;
    } cases[] = {{left, 0}, {left - 5, 0}, {right, 100}, {right + 3, 100}, {(left + right) / 2, 50}};
    for (const auto& c : cases) {
        // The press lands a third of the way along, away from the targets, so the final position
        // can only come from where the pointer is released.
        Press(root, QPoint(slider->m_x + 1 + slider->m_cx / 3, y));
        Move(root, QPoint(c.x, y));
        Release(root, QPoint(c.x, y));
        EXPECT_EQ(slider->GetPos(), slider->PosAt(c.x, left, right)) << c.x;
        // Only points on or beyond the track's ends have an exact expected value. The middle
        // depends on how the track's width rounds, so it is compared with PosAt alone.
        if (c.x <= left || c.x >= right) {
            EXPECT_EQ(slider->GetPos(), c.expected) << c.x;
        }
        EXPECT_EQ(dsrc.Get(pos).value, QString::number(slider->GetPos()));
    }
    // Released outside the slider's rectangle: the position at the press stays.
    const int before = slider->GetPos();
    Press(root, QPoint(left + 2, y));
    Release(root, QPoint(left + 2, slider->m_y + slider->m_cy + 40));
    EXPECT_EQ(slider->GetPos(), before);
}

TEST_F(InputsTest, APositionOnATrackOf101PixelsSplitsIntoEqualSteps)
{
    // 0 .. 100 over 101 pixels: every pixel one step.
    EXPECT_EQ(slider->PosAt(10, 10, 111), 0);
    // Pixel 60 is 50 pixels into the track, hence step 50.
    EXPECT_EQ(slider->PosAt(60, 10, 111), 50);
    EXPECT_EQ(slider->PosAt(110, 10, 111), 100);
    // The right edge, 101 pixels in, would be step 101 and is held at 100, just as pixel 9 is held
    // at 0.
    EXPECT_EQ(slider->PosAt(111, 10, 111), 100);
    EXPECT_EQ(slider->PosAt(9, 10, 111), 0);
}

TEST_F(InputsTest, SpinArrowsStepOnReleaseAndRepeatWhileHeld)
{
    root->SetFocusElem(spin, false);
    Flush();
    const RECT b = root->GetButtonRect(spin);
    const QPoint up((b.left + b.right) / 2, b.top + 2);
    const QPoint down((b.left + b.right) / 2, b.bottom - 3);
    // The second entry, a step of 10 from 1000000 on, stays out of reach, so each step in this
    // test is 1.
    spin->m_accel = {{0, 1}, {1000000, 10}};
    Move(root, up);  // the pointer's arrival prepares the handler
    ASSERT_NE(root->GetMouseHandler(), nullptr);
    Press(root, up);
    Release(root, up);
    EXPECT_EQ(dsrc.Get(qty).value, "8");
    Move(root, down);
    Press(root, down);
    // Held: every tick of the root's timer steps.
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    root->OnMouseEvent(RGM_TIMER, CRGuiRoot::TimerId, 0, 0);
    EXPECT_EQ(dsrc.Get(qty).value, "6");
    // After ticks the release makes no further step.
    Release(root, down);
    // A release that stepped as well would leave 5.
    EXPECT_EQ(dsrc.Get(qty).value, "6");
}

TEST_F(InputsTest, SpinStepsGoToTheNextMultipleWithinTheLimits)
{
    root->SetFocusElem(spin, false);
    Flush();
    // A step goes to the next multiple, not by a fixed amount: 7 with step 5 gives 10, not 12, and
    // with -5 gives 5. A value already on a multiple moves a whole step, 10 to 15. Steps past a
    // limit stop there, as with 100 and 0.
    const struct {
        const char* from;
        int step;
        int max;
        const char* to;
    } cases[] = {
        {"7", 5, 100, "10"}, {"7", -5, 100, "5"}, {"10", 5, 100, "15"}, {"10", -5, 100, "5"},
        {"100", 1, 100, "100"}, {"98", 5, 100, "100"}, {"0", -1, 100, "0"},
    };
    for (const auto& c : cases) {
        spin->m_nMax = c.max;
        // The start value is put into the open editor only, so Step has to work from what the user
        // sees there and not from the field's last text.
        root->GetEditCtrl()->SetText(c.from, false);
        spin->Step(c.step);
        EXPECT_EQ(root->GetEditCtrl()->GetText(), c.to) << c.from << " " << c.step;
        EXPECT_EQ(spin->m_strText, c.to);
    }
}

TEST_F(InputsTest, AColourStoredInHexadecimalLoadsAndIsStoredAsDecimal)
{
    // RGB keeps red in the lowest byte, so 0xFF is pure red.
    EXPECT_EQ(swatch->m_clr, RGB(255, 0, 0));
    swatch->StoreColor();
    EXPECT_EQ(dsrc.Get(color).value, "255");
}

TEST_F(InputsTest, TheColourButtonOpensTheDialogAndStoresAConfirmedColour)
{
    root->SetFocusElem(swatch, false);
    Flush();
    // Has to be set up before the click: the dialog is modal, and the click does not come back
    // until something closes it.
    WhenModalShows([](QWidget* shown) {
        auto* dialog = qobject_cast<QColorDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(0, 128, 255));
        dialog->accept();
    });
    const RECT b = root->GetButtonRect(swatch);
    Click(root, QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    EXPECT_EQ(swatch->m_clr, RGB(0, 128, 255));
    EXPECT_EQ(dsrc.Get(color).value, QString::number(RGB(0, 128, 255)));
    // A cancelled dialog changes nothing.
    dsrc.puts.clear();
    WhenModalShows([](QWidget* shown) {
        if (auto* dialog = qobject_cast<QColorDialog*>(shown))
            dialog->reject();
    });
    swatch->ChooseColor();
    EXPECT_TRUE(dsrc.puts.empty());
}

TEST_F(InputsTest, AnEditOnDemandFieldOpensItsEditorWithTheFirstCharacter)
{
    class OnDemand : public TestDSrc {
    public:
        bool IsEditOnDemand(CRGui*) override { return true; }
    } demand;
    // The first item added to a new source gets the same id as "Text" in SetUp, so the existing
    // edit field finds it here.
    demand.Add("Text", "old");
    cont->m_pDSrc = &demand;
    root->Reload(0);
    root->SetFocusElem(edit, false);
    Flush();
    EXPECT_EQ(edit->GetOpenEditor(), nullptr);
    // The typed character replaces the old text: the editor starts with "X", not "oldX".
    Type(root, "X");
    ASSERT_NE(edit->GetOpenEditor(), nullptr);
    EXPECT_EQ(root->GetEditCtrl()->GetText(), "X");
    // Escape drops the typing: the editor goes and the field shows its old text.
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(edit->GetOpenEditor(), nullptr);
    EXPECT_EQ(edit->m_strText, "old");
    // F2 opens the editor with the stored text.
    Key(root, Qt::Key_F2);
    ASSERT_NE(edit->GetOpenEditor(), nullptr);
    EXPECT_EQ(root->GetEditCtrl()->GetText(), "old");
}

TEST_F(InputsTest, AFieldThatShowsSeveralValuesStoresEvenAnUnchangedText)
{
    edit->m_bMulti = 1;
    EXPECT_EQ(edit->GetDisplayText(), "<various>");
    QString message;
    // The text equals the field's own, but the items behind a multiple field may differ from it,
    // so it is stored all the same. Once the flag is cleared, the same call stores nothing and the
    // count stays at 1.
    EXPECT_TRUE(edit->StoreText("abc", message));
    EXPECT_EQ(dsrc.puts.size(), 1u);
    edit->m_bMulti = 0;
    EXPECT_TRUE(edit->StoreText("abc", message));
    EXPECT_EQ(dsrc.puts.size(), 1u);
}

namespace {

// A smart field whose choices are three fixed texts; it counts what it is asked for.
class ChoiceField : public CRGuiSmart {
public:
    bool StoreText(const QString& text, QString& message) override
    {
        stored.push_back(text);
        m_strText = text;
        return true;
    }
    int GetMaxLength() override { return 0; }
    bool LoadText(int) override { return false; }
    void ShowChoices(bool all) override
    {
        // Notes the text as it was at each request, or "*" when all choices are wanted, so the
        // test can check both how often and with what it was asked.
        asked.push_back(all ? QStringLiteral("*") : GetOpenEditor()->GetText().trimmed());
        m_pRoot->OpenDropDown(this, {"Beam", "Bearing", "Bench"}, 0, m_nMaxRows, false, nullptr, true);
    }
    // Sets the field's text and the editor's alike, so comparing the two afterwards shows no
    // change.
    void TakeChoice(int index) override
    {
        const QStringList texts{"Beam", "Bearing", "Bench"};
        m_strText = texts.at(index);
        GetOpenEditor()->SetText(m_strText, false);
    }
    QStringList asked;
    QStringList stored;
};

}  // namespace

TEST_F(InputsTest, ASmartFieldOffersChoicesAsTheTextChangesAndStoresTheOneTaken)
{
    auto* smart = cont->AddNew<ChoiceField>();
    // The field was added after the fixture's layout and has no place until this one.
    root->Relayout();
    root->SetFocusElem(smart, false);
    Flush();
    ASSERT_NE(smart->GetOpenEditor(), nullptr);
    Type(root, "Be");
    // One request for each typed character, not one for the whole word.
    EXPECT_EQ(smart->asked, (QStringList{"B", "Be"}));
    ASSERT_EQ(root->GetOpenCombo(), smart);
    // A blank typed after the text changes nothing once trimmed: no new offer.
    Type(root, " ");
    EXPECT_EQ(smart->asked.size(), 2);
    // The editor keeps the keyboard; its arrows and Enter work the list.
    Key(root, Qt::Key_Down);
    Key(root, Qt::Key_Return);
    EXPECT_EQ(root->GetOpenCombo(), nullptr);
    // The list opened on entry 0, "Beam", so a single Down reaches "Bearing".
    EXPECT_EQ(smart->m_strText, "Bearing");
    // The field and its editor already agree after the choice; this flag keeps the store from
    // being skipped as unchanged.
    EXPECT_EQ(smart->m_bForceStore, 1);
    // A choice is stored when the focus leaves, even though the editor's text was set for it.
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(smart->stored, QStringList{"Bearing"});
}

TEST_F(InputsTest, AMultiLineFieldKeepsEnterAndTheArrowsButNotEscape)
{
    auto* memo = cont->AddNew<CRGuiEditDSrc>(text);
    memo->m_bMultiLine = 1;
    // The new field shares the item of the fixture's edit field and needs a reload to pick up
    // "abc".
    root->Reload(0);
    root->Relayout();
    root->SetFocusElem(memo, false);
    Flush();
    ASSERT_NE(memo->GetOpenEditor(), nullptr);
    // Puts the caret behind "abc", so that Enter and the typing add a second line and leave the
    // first as it is.
    Key(root, Qt::Key_End, Qt::ControlModifier);
    Key(root, Qt::Key_Return);
    Type(root, "line two");
    // Up moves the caret within the text; in a single-line field it could carry the focus
    // elsewhere, which the next check rules out.
    Key(root, Qt::Key_Up);
    EXPECT_EQ(root->GetFocusElem(), memo);
    EXPECT_EQ(root->GetEditCtrl()->GetText(), "abc\nline two");
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(root->GetEditCtrl()->GetText(), "abc");
}

TEST_F(InputsTest, TheCopyCommandCopiesTheFocusFieldsText)
{
    root->SetFocusElem(edit, false);
    Flush();
    EXPECT_TRUE(root->IsEditCommandEnabled(ID_EDIT_COPY));
    // The command is given to the root, which applies it to the element with the focus, so the
    // focus has to be settled first.
    EXPECT_TRUE(root->OnEditCommand(ID_EDIT_COPY));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}
