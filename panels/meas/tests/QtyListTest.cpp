// The quantity list's rows and the value edits: labels without their prefixes, the main
// quantity marked, invalid values, the dragged split kept within its bounds, and the number
// edit's checks before a value goes to the drawing window.
#include "guikit/tests/GuiTestUtil.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "guikit/GuiSkinElems.h"
#include "guikit/GuiToolTip.h"
#include "model/doxels/DoxSettings.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/ValueEdits.h"

#include <gtest/gtest.h>

#include <map>

using namespace guitest;

namespace {

// Gives each test a quantity list in its own root and window, a recording host and one
// measurement. A test normally registers an extension template, calls MakeTko, changes host
// fields, and then loads the rows, because the rows are built from the state at that moment.
class QtyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The split a test drags is stored; each test starts without one.
        ClearUserPrefs();
        auto owned = std::make_unique<MeasTestHost>();
        // The raw pointer is taken before the move, since SetCPnlMeasHost takes over the
        // ownership. It may be used until TearDown replaces the host.
        host = owned.get();
        SetCPnlMeasHost(std::move(owned));
        root = std::make_unique<CRGuiRoot>(&window);
        list = root->AddNew<CRGuiListQty>();
        window.resize(300, 400);
        root->resize(300, 400);
    }
    void TearDown() override
    {
        // The elements go before the host, so no row or editor is left that could still ask for
        // it.
        root.reset();
        SetCPnlMeasHost(nullptr);
    }

    // Builds the measurement from a trace and makes it the host's current one. The second data
    // type is always Count, so a point count row is there whatever the first type is. With an
    // extension id, the tests register the template through RTestStdScope before this call, as
    // they use the extension instance right after it.
    void MakeTko(int firstType, const QString& extId = {}, const QString& firstVar = {})
    {
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = QStringLiteral("Wall");
        trace.DataTypes[0] = firstType;
        trace.VarNames[0] = firstVar;
        trace.DataTypes[1] = CRTrace::Count;
        if (!extId.isEmpty())
            trace.SetExtID(extId);
        tko.SetTrace(trace, nullptr);
        tko.SetID(QStringLiteral("5.9"));
        tko.SetDesc(QStringLiteral("North wall"));
        // Points at 0, 30 and 60 on one line: two segments of 30 give the length "60.00", and the
        // three points give the count "3".
        for (int i = 0; i < 3; ++i)
            tko.AddPt(i * 30, 0, false);
        tko.Recalc(1);
        host->cur = &tko;
    }
    // The cast is unchecked: it relies on the list holding only quantity rows and on an index
    // below GetCount().
    const CRGuiLRowQty* Row(int i) const { return static_cast<const CRGuiLRowQty*>(list->GetChild(i)); }
    // The row of a label; null when none.
    const CRGuiLRowQty* Find(const QString& label) const
    {
        // Compares only the start of the label, header rows included, and the first match in list
        // order wins. A label with more text after the name is therefore still found.
        for (int i = 0; i < list->GetCount(); ++i)
            if (Row(i)->m_strLabel.startsWith(label))
                return Row(i);
        return nullptr;
    }

    NotifyWindow window;
    std::unique_ptr<CRGuiRoot> root;
    CRGuiListQty* list = nullptr;
    MeasTestHost* host = nullptr;
    CSbvDoxTko tko;
};

}  // namespace

// Loads the list twice, first without and then with a current measurement, and compares what the
// row shows with what its tool tip keeps.
TEST_F(QtyListTest, TheCurrentMeasurementsQuantitiesLoseTheirTotalPrefixOnOneDrawing)
{
    list->LoadRows();
    EXPECT_EQ(list->GetCount(), 0) << "no current measurement: an empty list";

    MakeTko(CRTrace::Length);
    list->LoadRows();
    ASSERT_GE(list->GetCount(), 3);
    EXPECT_TRUE(Row(0)->IsHeader());
    EXPECT_EQ(Row(0)->m_strLabel, "North wall");
    // Starts at 1 because row 0 is the header that carries the measurement's description.
    for (int i = 1; i < list->GetCount(); ++i) {
        EXPECT_FALSE(Row(i)->IsHeader()) << "one drawing: no \"All\" or \"Drawing\" headers";
        EXPECT_FALSE(Row(i)->m_strLabel.startsWith(QStringLiteral("Total"))) << qPrintable(Row(i)->m_strLabel);
        EXPECT_TRUE(Row(i)->m_strToolTip.startsWith(QStringLiteral("Total"))) << "the tool tip keeps the full label";
    }
    const CRGuiLRowQty* length = Find(QStringLiteral("Length"));
    const CRGuiLRowQty* count = Find(QStringLiteral("Point Count"));
    ASSERT_TRUE(length && count);
    EXPECT_TRUE(length->m_bMain) << "the trace's first data type is the main quantity";
    EXPECT_FALSE(count->m_bMain);
    EXPECT_EQ(length->m_strValue, "60.00");
    EXPECT_EQ(count->m_strValue, "3");
}

// The trace names its variable "spacing" while the template calls it "Spacing", so only a
// comparison that respects case leaves the row unmarked. The same rows then show which editor each
// kind of variable gets.
TEST_F(QtyListTest, AnExtensionVariableIsMainOnlyByItsExactNameAndGetsItsEditor)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
    std->AddVar(QStringLiteral("Spacing"), CSbvExtVarInfo::Number, 0);
    std->AddVar(QStringLiteral("Note"), CSbvExtVarInfo::Text, 0);
    std->AddVar(QStringLiteral("Joists"), CSbvExtVarInfo::Formula, 0);
    // The scope takes over the template and has to stay alive while the measurement and the rows
    // use it.
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Variable, QStringLiteral("JOIST"), QStringLiteral("spacing"));
    CRVar spacing;
    spacing.SetDouble(16);
    tko.GetExtInst()->SetVarValue(QStringLiteral("Spacing"), spacing);
    list->LoadRows();
    const CRGuiLRowQty* row = Find(QStringLiteral("Spacing"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->m_bMain) << "\"spacing\" does not name \"Spacing\"";
    ASSERT_EQ(row->GetCount(), 1);
    EXPECT_TRUE(dynamic_cast<CRGuiEditCPnlNum*>(row->GetChild(0)));
    const CRGuiLRowQty* note = Find(QStringLiteral("Note"));
    ASSERT_TRUE(note);
    ASSERT_EQ(note->GetCount(), 1);
    EXPECT_TRUE(dynamic_cast<CRGuiEditCPnlTxt*>(note->GetChild(0)));
    // The test accepts a list without a row for the formula variable; only when there is one must
    // it be without an editor.
    if (const CRGuiLRowQty* joists = Find(QStringLiteral("Joists"))) {
        EXPECT_EQ(joists->GetCount(), 0) << "a formula variable has no editor";
    }

    host->extMove = true;
    list->LoadRows();
    // Looked up again because loading builds the rows anew; the pointer from before the load must
    // not be used.
    row = Find(QStringLiteral("Spacing"));
    ASSERT_TRUE(row && row->GetCount() == 1);
    EXPECT_TRUE(row->GetChild(0)->IsReadOnly()) << "read-only while the extension move tool is active";
}

// Checks two separate things: rows built by hand tell a valid value text from the invalid marker,
// and dragging the split past either end stops at 20 or 80 percent of the width.
TEST_F(QtyListTest, AnInvalidValueIsShadedAndTheSplitStaysWithinItsBounds)
{
    CRGuiLRowQty bad(QStringLiteral("Area"), QStringLiteral("##INVALID##"), QString(), 0, false);
    EXPECT_FALSE(bad.IsValueValid());
    CRGuiLRowQty good(QStringLiteral("Area"), QStringLiteral("12.00"), QString(), 0, false);
    EXPECT_TRUE(good.IsValueValid());

    MakeTko(CRTrace::Length);
    ShowActive(&window);
    list->LoadRows();
    root->Relayout();
    // The base of the percentages: the text width once it is set, otherwise the full width of the
    // list. The expected bounds only hold if the list uses the same base.
    const int width = list->m_nTextWidth > 0 ? list->m_nTextWidth : list->m_cx;
    struct Case {
        int x;
        // With a width of 300, dragging to 0 gives 60, dragging to 600 gives 240, and dragging to
        // 150 stays at 150 because it lies between the bounds.
        int split;
    } const cases[] = {{0, int(0.2 * width + 0.5)}, {width * 2, int(0.8 * width + 0.5)}, {width / 2, width / 2}};
    for (const Case& c : cases) {
        // The drag position counts from the root's left edge, not the list's, so m_x is added to
        // the offset.
        list->OnNotify(CRGuiListQty::CodeSplitDragged, list->m_x + c.x);
        EXPECT_NEAR(list->GetSplit(), c.split, 1) << c.x;
        int stored = 0;
        EXPECT_TRUE(GetAppPrefs()->ReadInt(RPref::CtrlPnl_QtyWd, stored));
        // The preference holds the split after it was limited, not the position the mouse was
        // dragged to.
        EXPECT_EQ(stored, list->GetSplit());
        EXPECT_EQ(Row(1)->m_nSplit, list->GetSplit()) << "every row takes the split";
    }
}

namespace {

// A variable whose check allows 0 to 100 with at most one decimal.
class RangeVar : public CRExtItemNumVar {
public:
    // Item() is static so that it can be called here, before the base class is built.
    RangeVar() : CRExtItemNumVar(*Item()) {}
    bool CheckValue(const QString& text, QString* message) const override
    {
        // The base check runs first and gives its own messages for blank text, text that is no
        // number and too many decimals. "2.25" is therefore refused for its decimals, and the
        // range is only tested on text that passed.
        if (!CRExtItemNumVar::CheckValue(text, message))
            return false;
        double value = 0;
        // The result needs no test, because the base check has already refused text that is not a
        // number.
        ParseTypedNumber(text, value);
        // Both bounds are allowed: 0 and 100 pass, 120 is refused.
        if (value < 0 || value > 100) {
            // A caller that only wants the answer may pass null for the message.
            if (message)
                *message = QStringLiteral("Value must be between 0 and 100");
            return false;
        }
        return true;
    }
    static std::unique_ptr<CSbvExtStdItemNum> Item()
    {
        auto item = std::make_unique<CSbvExtStdItemNum>();
        item->Name = QStringLiteral("Spacing");
        // One decimal drives both directions: "2.25" is refused on input, and an accepted "7" is
        // shown as "7.0".
        item->Dec = 1;
        return item;
    }
};

}  // namespace

// Uses an edit without a list or a row, so each typed text goes straight through StoreText. An
// accepted text reaches the host as a value and is shown formatted; a refused one leaves only its
// message.
TEST(ValueEdits, TheNumberEditChecksTrimsAndFormatsBeforeTheValueGoesOut)
{
    auto owned = std::make_unique<MeasTestHost>();
    MeasTestHost* host = owned.get();
    SetCPnlMeasHost(std::move(owned));
    CRGuiEditCPnlNum edit(std::make_unique<RangeVar>(), nullptr);
    // The host has no current measurement here, so there is no value to load.
    edit.LoadText(0);
    EXPECT_FALSE(edit.IsValueValid()) << "no stored value";

    // The shown text is compared only for accepted input; the empty strings of the refused cases
    // are placeholders.
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
        const char* shown;
    } const cases[] = {
        {"   ", false, "Blank numeric value", ""},
        {"abc", false, "\"abc\" is not a number", ""},
        {"1,5", false, "\"1,5\" is not a number", ""},
        {"2.25", false, "\"2.25\" has more than 1 decimal places", ""},
        {"120", false, "Value must be between 0 and 100", ""},
        {"  12.5 ", true, "", "12.5"},
        {"7", true, "", "7.0"},
        {".5", true, "", "0.5"},
    };
    for (const Case& c : cases) {
        QString message;
        // The host's record grows from case to case, so each case is measured against the size
        // just before it.
        const size_t before = host->values.size();
        EXPECT_EQ(edit.StoreText(QString::fromLatin1(c.typed), message), c.accepted) << c.typed;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(edit.GetDisplayText(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(edit.IsValueValid());
            // Stops the test here if nothing was sent, since back() on an empty vector is
            // undefined.
            ASSERT_EQ(host->values.size(), before + 1);
            EXPECT_EQ(host->values.back().first, "Spacing");
        } else {
            EXPECT_EQ(host->values.size(), before) << "a refused value goes nowhere";
        }
    }
    // The same text again changes nothing; with Enter it only gives the focus back.
    const size_t sent = host->values.size();
    // The last case left "0.5" in the edit, so storing the display text again is no change. The
    // count of 1 below also shows that none of the earlier stores gave the focus back.
    edit.m_nLeftBy = CRGuiEdit::LeftEnter;
    QString message;
    EXPECT_TRUE(edit.StoreText(edit.GetDisplayText(), message));
    EXPECT_EQ(host->values.size(), sent);
    EXPECT_EQ(host->focusBacks, 1);
    // This test has no fixture, so it must remove its host itself or the host would stay set for
    // later tests.
    SetCPnlMeasHost(nullptr);
}

// The variable starts at 1, which the box shows as checked. Setting the same state succeeds
// without a value being sent; clearing it sends a single 0.
TEST_F(QtyListTest, ACheckBoxVariableShowsItsStateAndHandsOnlyAChangeToTheDrawingWindow)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("DOOR"));
    std->AddVar(QStringLiteral("Fire rated"), CSbvExtVarInfo::CheckBox, 0);
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Variable, QStringLiteral("DOOR"), QStringLiteral("Fire rated"));
    CRVar on;
    on.SetDouble(1);
    tko.GetExtInst()->SetVarValue(QStringLiteral("Fire rated"), on);
    list->LoadRows();
    const CRGuiLRowQty* row = Find(QStringLiteral("Fire rated"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->GetCount(), 1);
    auto* box = dynamic_cast<CRGuiChkCPnl*>(row->GetChild(0));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->GetCheck());

    EXPECT_TRUE(box->SetCheck(true));
    EXPECT_TRUE(host->values.empty()) << "an unchanged state is not handed on";
    EXPECT_TRUE(box->SetCheck(false));
    ASSERT_EQ(host->values.size(), 1u);
    EXPECT_EQ(host->values[0].first, QStringLiteral("Fire rated"));
    // The box sends a number without text, which the host records in its text form.
    EXPECT_EQ(host->values[0].second, QStringLiteral("0"));
    EXPECT_FALSE(box->GetCheck());

    // The measurement's own value comes back on the next load.
    EXPECT_TRUE(box->LoadCheck(0));
    // The host only recorded the 0 and left the measurement alone, so the variable still holds 1
    // and loading checks the box again.
    EXPECT_TRUE(box->GetCheck());
}


// Follows one list variable through loading, picking a row, an index out of range and a value that
// is in no row.
TEST_F(QtyListTest, AListVariableOffersItsRowsAndHandsThePickedRowsValueAndDescription)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
    // The cast relies on AddVar creating a list item for the Combo kind; the rows exist only on
    // that type.
    auto& rounding = static_cast<CSbvExtStdItemCmb&>(std->AddVar(QStringLiteral("Rounding"), CSbvExtVarInfo::Combo, 0));
    // Each row is a shown text and the value it stands for. Rows 1 and 2 share the value "2" so
    // that the held "2" is ambiguous and the selection has to settle on index 1.
    rounding.Rows = {{QStringLiteral("1 foot"), QStringLiteral("1")},
                     {QStringLiteral("2 foot, rounded up to the next even length"), QStringLiteral("2")},
                     {QStringLiteral("2 foot again"), QStringLiteral("2")}};
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Variable, QStringLiteral("JOIST"), QStringLiteral("Rounding"));
    CRVar two;
    two.SetStr(QStringLiteral("2"));
    tko.GetExtInst()->SetVarValue(QStringLiteral("Rounding"), two);
    list->LoadRows();
    const CRGuiLRowQty* row = Find(QStringLiteral("Rounding"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->GetCount(), 1);
    auto* combo = dynamic_cast<CRGuiComboCPnlExt*>(row->GetChild(0));
    ASSERT_TRUE(combo) << "a list variable is edited with the list editor";
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetItemText(0), QStringLiteral("1 foot"));
    EXPECT_EQ(combo->GetItemValue(0), QStringLiteral("1"));
    EXPECT_EQ(combo->GetSelection(), 1) << "the first row of the held value";
    EXPECT_EQ(combo->GetText(0), QStringLiteral("2 foot, rounded up to the next even length"));

    // The value column makes room for the longest row.
    const int longest = combo->GetMaxItemWidth();
    EXPECT_EQ(longest, root->MeasureText(combo->GetItemText(1), combo).cx);
    // The text alone is not enough room: the drop button takes its width from the same column.
    EXPECT_GE(list->GetSplit(), longest + root->m_nDropBtnWidth);
    // The split is also wider than a long plain number with its margins would need, so it is the
    // list row that sets the width.
    EXPECT_GT(list->GetSplit(), root->MeasureText(QStringLiteral("123456789.99"), list).cx + 2 * root->m_nTextMargin);

    COLORREF back = 0;
    combo->GetBackColor(combo, back);
    EXPECT_NE(back, RCPnlColors::Undetermined());

    QString message;
    // Picking row 0 sends its value "1" as the value and its text "1 foot" as the description,
    // which the host keeps side by side.
    EXPECT_TRUE(combo->SelectItem(0, message));
    ASSERT_EQ(host->values.size(), 1u);
    EXPECT_EQ(host->values[0], std::make_pair(QStringLiteral("Rounding"), QStringLiteral("1")));
    EXPECT_EQ(host->valueDescs.value(0), QStringLiteral("1 foot"));
    EXPECT_EQ(combo->GetSelection(), 0);
    // Three rows have the indexes 0 to 2, so 3 is the first one refused, and it must not send
    // anything.
    EXPECT_FALSE(combo->SelectItem(3, message)) << "past the rows";
    EXPECT_EQ(host->values.size(), 1u);

    // A value no row holds leaves nothing selected, shown as undetermined; the measurement's
    // own value comes back on the next load.
    CRVar other;
    other.SetStr(QStringLiteral("7"));
    tko.GetExtInst()->SetVarValue(QStringLiteral("Rounding"), other);
    // Returns true because the variable went from "2" to "7" in the measurement. The "1" picked
    // above was only recorded by the host, so it does not come back here.
    EXPECT_TRUE(combo->LoadValue(0));
    EXPECT_EQ(combo->GetSelection(), -1);
    EXPECT_EQ(combo->GetText(0), QString());
    combo->GetBackColor(combo, back);
    EXPECT_EQ(back, RCPnlColors::Undetermined());
    EXPECT_FALSE(combo->LoadValue(0)) << "nothing changed since the last load";
}

// Changes the template while the editor is alive, to show that a load follows the template's rows
// and not only the held value.
TEST_F(QtyListTest, AListEditorFollowsTheTemplatesRowsAndIsReadOnlyUnderTheMoveTool)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
    static_cast<CSbvExtStdItemCmb&>(std->AddVar(QStringLiteral("Rounding"), CSbvExtVarInfo::Combo, 0)).Rows = {
        {QStringLiteral("1 foot"), QStringLiteral("1")}};
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Count, QStringLiteral("JOIST"));
    CRVar one;
    one.SetStr(QStringLiteral("1"));
    tko.GetExtInst()->SetVarValue(QStringLiteral("Rounding"), one);
    // Set before the load, as the editor gets its read-only state when the rows are built.
    host->extMove = true;
    list->LoadRows();
    const CRGuiLRowQty* row = Find(QStringLiteral("Rounding"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->GetCount(), 1);
    auto* combo = dynamic_cast<CRGuiComboCPnlExt*>(row->GetChild(0));
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->IsReadOnly());
    EXPECT_EQ(combo->GetSelection(), 0);

    // The template gained a row before the held one: the list is refilled on load.
    auto& rows = static_cast<CSbvExtStdItemCmb&>(*scope->Items[0]).Rows;
    // The template is changed in place through the scope that owns it. The new row in front moves
    // the held "1" from index 0 to index 1.
    rows.insert(rows.begin(), {QStringLiteral("6 inch"), QStringLiteral("0.5")});
    // Reports a change although the held value is still "1": a different set of rows is enough.
    EXPECT_TRUE(combo->LoadValue(0));
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetSelection(), 1);
    // The template lost the variable: no rows, nothing selected.
    scope->Items[0]->Name = QStringLiteral("Renamed");
    // The editor finds its variable by name, so after the renaming "Rounding" has no item and the
    // list is emptied.
    EXPECT_TRUE(combo->LoadValue(0));
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetSelection(), -1);
}

// Rise and Treads are both number variables and differ only in Incr, so that setting alone decides
// on the button.
TEST_F(QtyListTest, ANumberVariableMeasuredOnTheDrawingGetsAPickButtonThatPostsItsCommand)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("STAIR"));
    static_cast<CSbvExtStdItemNum&>(std->AddVar(QStringLiteral("Rise"), CSbvExtVarInfo::Number, 0)).Incr =
        CSbvExtStdItemNum::IncrTab;
    std->AddVar(QStringLiteral("Treads"), CSbvExtVarInfo::Number, 0);
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Length, QStringLiteral("STAIR"));
    list->LoadRows();
    const CRGuiLRowQty* rise = Find(QStringLiteral("Rise"));
    const CRGuiLRowQty* treads = Find(QStringLiteral("Treads"));
    ASSERT_TRUE(rise && treads);
    // The editor is child 0 and the pick button child 1.
    ASSERT_EQ(rise->GetCount(), 2);
    auto* pick = dynamic_cast<CRGuiBtnTrans*>(rise->GetChild(1));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->m_nCommand, 111);
    EXPECT_EQ(pick->m_nImage, 26);
    EXPECT_EQ(treads->GetCount(), 1) << "a typed-only variable has no pick button";

    // The panel posts the measuring command of the mode to the drawing window.
    CRCPnlSet set(nullptr, 0);
    CRGuiCPnlQtyLst panel(set);
    // The button's own number 111 goes to the panel, which turns it into the drawing window's
    // command 32843. The two numbers must not be mixed up: the host only ever sees the second.
    panel.OnButton(pick->m_nCommand, -1, false);
    EXPECT_EQ(host->commands, std::vector<int>{32843});

    host->extMove = true;
    // The button is left out when the rows are built, so the flag needs a new load to take effect.
    list->LoadRows();
    rise = Find(QStringLiteral("Rise"));
    ASSERT_TRUE(rise);
    EXPECT_EQ(rise->GetCount(), 1) << "no pick button while the extension move tool is active";
}

// Asks the same three rows for their drag text and drop warning under each drag format. Only the
// text variable dropped as a bid formula carries a warning.
TEST_F(QtyListTest, ADraggedQuantityCarriesWhatTheDragFormatSays)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("ROOM"));
    std->AddVar(QStringLiteral("Finish"), CSbvExtVarInfo::Text, 0).QtyTxt = 1;
    std->AddVar(QStringLiteral("Height"), CSbvExtVarInfo::Number, 0);
    RTestStdScope scope(std::move(std));
    MakeTko(CRTrace::Length, QStringLiteral("ROOM"));
    list->LoadRows();
    const CRGuiLRowQty* length = Find(QStringLiteral("Length"));
    const CRGuiLRowQty* finish = Find(QStringLiteral("Finish"));
    const CRGuiLRowQty* height = Find(QStringLiteral("Height"));
    ASSERT_TRUE(length && finish && height);
    ASSERT_TRUE(length->GetQty());
    EXPECT_EQ(static_cast<const CRGuiLRowQty*>(list->GetChild(0))->GetText(0), QString()) << "the header drags nothing";

    const QString warning = QStringLiteral("WARNING: The variable \"Finish\" is a text value.\nIt will be converted to a "
                                           "number for totaling.\nThis may produce inaccurate or unexpected results.");
    // The link text is made of the id "5.9" that MakeTko sets and the quantity's name; the value
    // format is just the text shown in the row.
    struct Case {
        int type;
        QString lengthText;
        QString finishWarning;
    } const cases[] = {
        {DragValue, length->m_strValue, QString()},
        {DragLink, QStringLiteral("=VrnoMeasQty(\"5.9\",\"Length\")"), QString()},
        {DragBdCd, length->GetQty()->GetBidQtyFmla(tko), warning},
    };
    for (const Case& c : cases) {
        // The rows are not reloaded after the switch, so they have to read the drag format at the
        // time of the call.
        SetDoxDragType(c.type);
        EXPECT_EQ(length->GetText(0), c.lengthText) << c.type;
        EXPECT_EQ(finish->GetDropWarning(), c.finishWarning) << c.type;
        EXPECT_EQ(height->GetDropWarning(), QString()) << "a number is totalled as it is";
    }
    // The format is still DragBdCd after the loop. The comparison there would also hold for two
    // empty texts, so the formula is checked here to have content.
    EXPECT_FALSE(length->GetText(0).isEmpty());
}

TEST_F(QtyListTest, InTipModeTheFocusedRowShowsItsTipAtOnceAndHoverShowsNone)
{
    MakeTko(CRTrace::Length);
    window.show();
    list->LoadRows();
    // Find returns const rows, but the focus and tip calls need to change them; the rows
    // themselves are not const objects.
    auto* length = const_cast<CRGuiLRowQty*>(Find(QStringLiteral("Length")));
    auto* count = const_cast<CRGuiLRowQty*>(Find(QStringLiteral("Point Count")));
    ASSERT_TRUE(length && count);
    QString text;
    EXPECT_TRUE(length->GetToolTipText(0, 0, text)) << "hover tips without the mode";

    list->SetTipMode(true);
    EXPECT_FALSE(length->GetToolTipText(0, 0, text)) << "no hover tips in the mode";
    CRGuiToolTip* tip = root->GetToolTip();
    ASSERT_TRUE(tip);
    ASSERT_TRUE(root->SetFocusElem(length, true));
    EXPECT_EQ(tip->GetOwner(), length);
    EXPECT_EQ(tip->GetText(), length->m_strToolTip);
    ASSERT_TRUE(root->SetFocusElem(count, true));
    EXPECT_EQ(tip->GetOwner(), count) << "the tip follows the focus";
    EXPECT_EQ(tip->GetText(), count->m_strToolTip);

    // The rows of the next load keep the mode; leaving it hides the tip.
    list->LoadRows();
    // The load replaced the rows, so the earlier pointers are stale and the row is fetched again
    // before it is asked.
    length = const_cast<CRGuiLRowQty*>(Find(QStringLiteral("Length")));
    ASSERT_TRUE(length);
    EXPECT_FALSE(length->GetToolTipText(0, 0, text));
    ASSERT_TRUE(root->SetFocusElem(length, true));
    EXPECT_EQ(tip->GetOwner(), length);
    list->SetTipMode(false);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_TRUE(length->GetToolTipText(0, 0, text));

    // The panel's button switches the mode of its rows and keeps it in the settings.
    CRCPnlSet set(nullptr, 0);
    CRGuiCPnlQtyLst panel(set);
    panel.Reload(0);
    // Child 0 is the header; the first quantity at index 1 must exist before it is used.
    ASSERT_GT(panel.GetList()->GetCount(), 1);
    auto* row = static_cast<CRGuiLRowQty*>(panel.GetList()->GetChild(1));
    EXPECT_TRUE(row->GetToolTipText(0, 0, text));
    panel.OnButton(CRGuiCPnlQtyLst::BtnToolTip, -1, false);
    EXPECT_TRUE(panel.IsToolTipMode());
    // The same row pointer as before the button: the mode reaches the loaded rows without a new
    // load.
    EXPECT_FALSE(row->GetToolTipText(0, 0, text));
    int stored = 0;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::CtrlPnl_QtyToolTip, stored));
    EXPECT_EQ(stored, 1);
}

// Runs the panel's idle update after each change and reads the help image: no measurement, an
// extension without help, the same one with help, and no extension.
TEST_F(QtyListTest, TheHelpButtonShowsWhetherTheMeasurementsExtensionHasHelp)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("STAIR"));
    std->AddVar(QStringLiteral("Rise"), CSbvExtVarInfo::Number, 0);
    RTestStdScope scope(std::move(std));
    CRCPnlSet set(nullptr, 0);
    CRGuiCPnlQtyLst panel(set);
    // Fetches the button anew on each call, so it always reads the current image. The index counts
    // from the end, the help button being the fourth from last.
    auto image = [&] { return panel.GetTitleButton(panel.GetCount() - 4)->m_nImage; };
    panel.IdleUpdate(1);
    EXPECT_EQ(image(), CRGuiCPnlQtyLst::ImgNoHelp) << "no current measurement";
    MakeTko(CRTrace::Length, QStringLiteral("STAIR"));
    panel.IdleUpdate(2);
    EXPECT_EQ(image(), CRGuiCPnlQtyLst::ImgNoHelp) << "an extension without help text";
    // Set on the template the scope owns while the measurement stays the same, so the template's
    // text alone has to switch the image.
    scope->HelpLink = QStringLiteral("Count the risers of the stair.");
    panel.IdleUpdate(3);
    EXPECT_EQ(image(), CRGuiCPnlQtyLst::ImgHelp);
    MakeTko(CRTrace::Length);
    panel.IdleUpdate(4);
    EXPECT_EQ(image(), CRGuiCPnlQtyLst::ImgNoHelp) << "a measurement without an extension";
}
