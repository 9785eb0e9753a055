// A dialog's element tree bound to a data source: tab order, commits through the data source,
// refused texts, Escape, and the notifications the dialog receives.
#include "GuiTestUtil.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSpin.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Name (text), Count (a number, refused otherwise), Kind (combo), Active (check box),
// Level (slider) and Qty (spin), stacked in a scrolling container of a root.
class FormTest : public ::testing::Test {
protected:
    // Each field goes into the data source first, because an element is built from the number
    // Add() returned for it. The container gets its data source before Reload() reads the values.
    // Showing the window comes last, and with it the first tab stop takes the focus.
    void SetUp() override
    {
        name = dsrc.Add("Name", "Wall");
        count = dsrc.Add("Count", "12");
        kind = dsrc.Add("Kind", "B");
        active = dsrc.Add("Active", "No");
        level = dsrc.Add("Level", "40");
        qty = dsrc.Add("Qty", "7");
        // An empty answer accepts the text and any other answer is the message to show. The parsed
        // number is thrown away and ok alone decides: "30" gives an empty string, while "twelve"
        // and an empty text give the message.
        dsrc.Get(count).refuse = [](const QString& text) {
            bool ok = false;
            text.toInt(&ok);
            return ok ? QString() : QStringLiteral("Enter a whole number");
        };
        dsrc.Get(kind).choices = {{"A", "Area"}, {"B", "Beam"}, {"C", "Column"}};

        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 400, 300);
        auto* cont = root->AddNew<CRGuiContVSB>();
        cont->m_pDSrc = &dsrc;
        nameEdit = cont->AddNew<CRGuiEditDSrc>(name);
        countEdit = cont->AddNew<CRGuiEditDSrc>(count);
        combo = cont->AddNew<CRGuiComboDSrc>(kind);
        check = cont->AddNew<CRGuiChkBoxDSrc>(active);
        slider = cont->AddNew<CRGuiSliderDSrc>(level);
        spin = cont->AddNew<CRGuiSpinDSrc>(qty);
        spin->m_nMax = 100;
        spin->m_nMin = 0;
        root->Reload(0);
        root->Relayout();
        ShowActive(&window);
    }

    // Answers an empty string when no editor is open, so comparing with a non-empty text also
    // proves that an editor is there.
    QString EditorText() const
    {
        CRGuiCtrlEdit* edit = root->GetEditCtrl();
        return edit ? edit->GetText() : QString();
    }
    // Asks the field itself, since the root's editor could belong to another element.
    bool EditorOver(CRGuiEdit* field) const { return field->GetOpenEditor() != nullptr; }

    // Declared before the window and so destroyed after it; the container keeps a plain pointer to
    // this object.
    TestDSrc dsrc;
    int name = 0, count = 0, kind = 0, active = 0, level = 0, qty = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiEditDSrc* nameEdit = nullptr;
    CRGuiEditDSrc* countEdit = nullptr;
    CRGuiComboDSrc* combo = nullptr;
    CRGuiChkBoxDSrc* check = nullptr;
    CRGuiSliderDSrc* slider = nullptr;
    CRGuiSpinDSrc* spin = nullptr;
};

}  // namespace

TEST_F(FormTest, FirstFocusGoesToTheFirstTabStopWithItsEditorOpen)
{
    EXPECT_EQ(root->GetFocusElem(), nameEdit);
    EXPECT_TRUE(EditorOver(nameEdit));
    EXPECT_EQ(EditorText(), "Wall");
    EXPECT_EQ(QApplication::focusWidget(), root->GetEditCtrl()->GetWindow());
    // The editor lies over the field, inside its frame.
    const QRect placed = root->GetEditCtrl()->GetWindow()->geometry();
    EXPECT_TRUE(QRect(nameEdit->m_x, nameEdit->m_y, nameEdit->m_cx, nameEdit->m_cy).contains(placed));
    EXPECT_TRUE(window.Has(RGuiCode::FocusChanged));
}

TEST_F(FormTest, TabWalksTheElementsInTreeOrderAndShiftTabWalksBack)
{
    // The same order as the AddNew() calls in SetUp(). The first entry already has the focus, so
    // the loop starts at 1.
    const std::vector<CRGui*> order = {nameEdit, countEdit, combo, check, slider, spin};
    for (size_t i = 1; i < order.size(); ++i) {
        Key(root, Qt::Key_Tab);
        EXPECT_EQ(root->GetFocusElem(), order[i]) << i;
    }
    // No wrap-around: Tab on the last tab stop keeps the focus there.
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(root->GetFocusElem(), spin);
    // The unsigned index stops at 1, so i - 1 cannot wrap below zero. With six elements i runs
    // from 5 to 1 and the expected focus from the slider back to the name.
    for (size_t i = order.size() - 1; i > 0; --i) {
        Key(root, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(root->GetFocusElem(), order[i - 1]) << i;
    }
}

TEST_F(FormTest, TypingThenTabCommitsThroughTheDataSource)
{
    // The typing replaces "Wall" instead of adding to it, as the stored "Footing" shows further
    // down.
    Type(root, "Footing");
    EXPECT_EQ(dsrc.Get(name).value, "Wall");  // nothing stored while typing
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(dsrc.Get(name).value, "Footing");
    EXPECT_EQ(nameEdit->m_strText, "Footing");
    EXPECT_EQ(nameEdit->m_nLeftBy, CRGuiEdit::LeftTab);
    EXPECT_EQ(root->GetFocusElem(), countEdit);
    EXPECT_EQ(EditorText(), "12");
    // An assertion that ends the case, because the next line would read past the end of an empty
    // list.
    ASSERT_EQ(dsrc.puts.size(), 1u);
    EXPECT_EQ(dsrc.puts[0], std::make_pair(name, QString("Footing")));
}

TEST_F(FormTest, AnUnchangedTextIsNotStoredAgain)
{
    Key(root, Qt::Key_Tab);
    Key(root, Qt::Key_Tab);
    EXPECT_TRUE(dsrc.puts.empty());
}

TEST_F(FormTest, ARefusedTextKeepsTheFocusAndShowsTheMessage)
{
    // Has to exist before the refused Tab, so that the message is collected in Texts().
    RMsgBoxRecorder recorder;
    Key(root, Qt::Key_Tab);
    Type(root, "twelve");
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(recorder.Texts(), QStringList{"Enter a whole number"});
    EXPECT_EQ(root->GetFocusElem(), countEdit);
    EXPECT_TRUE(EditorOver(countEdit));
    EXPECT_EQ(EditorText(), "twelve");  // the typing is kept for correcting
    // The way of leaving is noted even though the field was not left.
    EXPECT_EQ(countEdit->m_nLeftBy, CRGuiEdit::LeftTab);
    EXPECT_EQ(dsrc.Get(count).value, "12");
    // A click on another element is refused alike, and the dialog hears nothing of it.
    window.Clear();
    Click(root, Centre(check));
    EXPECT_EQ(root->GetFocusElem(), countEdit);
    EXPECT_EQ(recorder.Texts().size(), 2);
    EXPECT_FALSE(window.Has(RGuiCode::FocusChanged));
    // Once corrected, the text goes through.
    QLineEdit* line = qobject_cast<QLineEdit*>(root->GetEditCtrl()->GetWindow());
    ASSERT_NE(line, nullptr);
    // The refused "twelve" is still in the line. Without selecting it the new digits would join it
    // and be refused again.
    line->selectAll();
    Type(root, "30");
    Key(root, Qt::Key_Tab);
    EXPECT_EQ(dsrc.Get(count).value, "30");
    EXPECT_EQ(root->GetFocusElem(), combo);
}

TEST_F(FormTest, EscapeRevertsTheEditorAndASecondEscapeReachesTheDialog)
{
    Type(root, "Pier");
    window.Clear();
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(EditorText(), "Wall");
    EXPECT_FALSE(window.Has(RGuiCode::Escape));
    Key(root, Qt::Key_Escape);
    EXPECT_TRUE(window.Has(RGuiCode::Escape));
    EXPECT_EQ(dsrc.Get(name).value, "Wall");
}

TEST_F(FormTest, EnterMovesOnAndOnTheLastTabStopReachesTheDialog)
{
    Type(root, "Pier");
    Key(root, Qt::Key_Return);
    EXPECT_EQ(dsrc.Get(name).value, "Pier");
    EXPECT_EQ(nameEdit->m_nLeftBy, CRGuiEdit::LeftEnter);
    EXPECT_EQ(root->GetFocusElem(), countEdit);
    // Jumps straight to the last tab stop. Pending events are flushed before the notes are
    // cleared, so the Enter found below comes from the key press alone.
    root->SetFocusElem(spin, false);
    Flush();
    window.Clear();
    Key(root, Qt::Key_Return);
    EXPECT_EQ(root->GetFocusElem(), spin);
    EXPECT_TRUE(window.Has(RGuiCode::Enter));
}

TEST_F(FormTest, TheDialogHearsEveryFocusChangeWithTheNewElement)
{
    window.Clear();
    Key(root, Qt::Key_Tab);
    ASSERT_TRUE(window.Has(RGuiCode::FocusChanged));
    // The loop keeps the argument of the latest focus notice, in case one Tab sends several.
    RGuiArg last = 0;
    for (const auto& [code, arg] : window.notes) {
        if (code == RGuiCode::FocusChanged)
            last = arg;
    }
    // The cast to CRGui* comes first because the notice carries the base pointer, which need not
    // have the same address as the derived one.
    EXPECT_EQ(last, reinterpret_cast<RGuiArg>(static_cast<CRGui*>(countEdit)));
}

TEST_F(FormTest, TheCheckBoxTogglesWithTheSpaceBarAndEscapeTogglesItBack)
{
    // Space stores "Yes" without the focus leaving the box. The Escape that undoes it is used up
    // there, so the dialog gets no notice.
    root->SetFocusElem(check, false);
    Flush();
    Key(root, Qt::Key_Space);
    EXPECT_EQ(dsrc.Get(active).value, "Yes");
    Key(root, Qt::Key_Escape);
    EXPECT_EQ(dsrc.Get(active).value, "No");
    EXPECT_FALSE(window.Has(RGuiCode::Escape));
}

TEST_F(FormTest, TheSpinStepsToMultiplesAndStoresAtOnce)
{
    root->SetFocusElem(spin, false);
    Flush();
    // From 7 the step goes to the next multiple, 10, and not to 12; the step back then gives 5.
    spin->Step(5);
    EXPECT_EQ(dsrc.Get(qty).value, "10");
    spin->Step(-5);
    EXPECT_EQ(dsrc.Get(qty).value, "5");
    spin->m_nMax = 100;
    // Nineteen steps lead from 5 to 100, and the remaining eleven must leave the value at the
    // maximum.
    for (int i = 0; i < 30; ++i)
        spin->Step(5);
    EXPECT_EQ(dsrc.Get(qty).value, "100");
    spin->Step(5);
    EXPECT_EQ(dsrc.Get(qty).value, "100");
}

TEST_F(FormTest, ReloadShowsNewValuesFromTheDataSource)
{
    // Written straight into the source, so the elements know nothing of it until Reload(), which
    // answers true when something changed and false the second time.
    dsrc.Get(name).value = "Slab";
    dsrc.Get(active).value = "Yes";
    EXPECT_TRUE(root->Reload(0));
    EXPECT_EQ(nameEdit->m_strText, "Slab");
    EXPECT_EQ(EditorText(), "Slab");  // the open editor shows the new text
    EXPECT_TRUE(check->GetCheck());
    EXPECT_FALSE(root->Reload(0));
}
