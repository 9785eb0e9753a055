// The riser lengths window over a riser instance's measurement: which points it lists, lengths
// typed into the points themselves, a length the reader refuses, and OK or Cancel handing back
// to the instance, which keeps the lengths or puts the earlier ones back.
#include "drawing/window/DwgWndHooks.h"
#include "editing/editor/DoxEdExtHooks.h"
#include "extensions/values/DlgExtInstRiser.h"
#include "extensions/values/ExtValDialogs.h"
#include "foundation/MsgBox.h"
#include "foundation/tests/FreshPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/extensions/tests/ExtTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ExtRiserDlgTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        scope = std::make_unique<RExtStoreScope>();
        CSbvExtStdRiser std;
        std.ID = QStringLiteral("S1");
        std.Desc = QStringLiteral("Stairs");
        AddTemplate(std);
        // One height for each point of meas. Only the second has a length, and the row labels
        // expected below rest on that.
        meas.Heights = {0.0, 0.5, 0.0};
        riser = MakeInst<CSbvExtInstRiser>(QStringLiteral("S1"), meas);
    }
    void TearDown() override
    {
        // The instance goes before the scope in which its template was added, the reverse of
        // SetUp.
        riser.reset();
        scope.reset();
        FreshPrefsTest::TearDown();
    }
    // Types into the row's cell over what it shows, then leaves it with Tab.
    static void TypeInRow(CDlgExtInstRiser& dlg, int row, const QString& text)
    {
        // Here row counts list rows from 0, not points: row 0 is the point labelled 1 when all are
        // listed. The cast is unchecked, so the row must be an input row.
        auto* cell = static_cast<CRGuiLRowInp*>(dlg.GetList()->GetChild(row))->GetValue();
        const RECT r = cell->GetRect();
        guitest::Click(dlg.GetRoot(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // Selects the old text so that typing replaces it. This is done only if the click really
        // opened an editor.
        if (auto* edit = dynamic_cast<CRGuiEdit*>(cell); edit && edit->GetOpenEditor())
            guitest::Key(dlg.GetRoot(), Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no key, so the selected text has to be deleted explicitly.
        if (text.isEmpty())
            guitest::Key(dlg.GetRoot(), Qt::Key_Backspace);
        guitest::Type(dlg.GetRoot(), text);
        guitest::Key(dlg.GetRoot(), Qt::Key_Tab);
    }

    std::unique_ptr<RExtStoreScope> scope;
    RTestMeas meas{{{{0, 0}, {50, 0}, {100, 0}}}, 0.1};
    std::unique_ptr<CSbvExtInstRiser> riser;
};

// What the editor's window does for the instance's commands: the hooks open the window, and
// its end comes back as the command that closes it.
class RRiserHost : public RExtInstHost {
public:
    bool EditValues(CSbvExtInst&) override { return false; }
    void ShowDetails(CSbvExtInst&) override {}
    std::unique_ptr<RExtMoveTool> StartMoveTool(CSbvExtInstMvRt&) override { return nullptr; }
    std::unique_ptr<RExtRiserDlg> OpenRiserDlg(CSbvExtInstRiser& copy) override
    {
        // The -1 opens the window for no particular point. The callback holds this host's address,
        // so the host must live until the window has reported its end.
        return GetDoxEdExtHooks().openRiserDlg(copy, -1, nullptr, [this] { ++Closed; });
    }
    void ShowMessage(const QString&) override {}
    bool AskJoistOffset(double&) override { return false; }
    int Closed = 0;
};

}  // namespace

TEST_F(ExtRiserDlgTest, OnlyPointsWithALengthAndTheOpeningPointAreListedUnlessAllAreShown)
{
    // The window marks itself open in the drawing windows' mask for as long as it lives.
    WORD mask = 0;
    // The hook refers to the local mask, so it is emptied again at the end of the test, before
    // mask goes out of scope.
    GetDwgWndHooks().setDlgOpen = [&mask](bool set, WORD bits) { mask = set ? WORD(mask | bits) : WORD(mask & ~bits); };
    std::unique_ptr<CSbvExtInst> copy = riser->Copy();
    {
        // The opening point is an index from 0, so 2 is the point labelled 3. It is listed
        // although its length is 0, while point 2 is listed for its 0.5.
        CDlgExtInstRiser dlg(static_cast<CSbvExtInstRiser&>(*copy), 2, nullptr, {});
        dlg.Open();
        guitest::Flush();
        EXPECT_EQ(mask, 4096);
        EXPECT_EQ(dlg.RowLabels(), (QStringList{"2", "3"}));
        EXPECT_EQ(dlg.RowTexts(), (QStringList{"0.50", ""}));
        auto* all = dlg.GetDialog()->findChild<QCheckBox*>(QStringLiteral("1436"));
        ASSERT_TRUE(all->isEnabled());
        EXPECT_FALSE(all->isChecked());
        all->click();
        guitest::Flush();
        EXPECT_EQ(dlg.RowLabels(), (QStringList{"1", "2", "3"}));
    }
    // Leaving the block destroyed the window, which took its bit out of the mask.
    EXPECT_EQ(mask, 0);
    // Opened for no point: every point, and the box cannot take them away.
    {
        CDlgExtInstRiser dlg(static_cast<CSbvExtInstRiser&>(*copy), -1, nullptr, {});
        dlg.Open();
        guitest::Flush();
        auto* all = dlg.GetDialog()->findChild<QCheckBox*>(QStringLiteral("1436"));
        EXPECT_TRUE(all->isChecked());
        EXPECT_FALSE(all->isEnabled());
        EXPECT_EQ(dlg.RowLabels(), (QStringList{"1", "2", "3"}));
    }
    GetDwgWndHooks().setDlgOpen = {};
}

TEST_F(ExtRiserDlgTest, TypedLengthsGoToThePointsAndOkHandsThemToTheInstance)
{
    InstallExtValueDialogs();
    RRiserHost host;
    std::unique_ptr<CSbvExtInst> changed;
    int done = 0;
    ASSERT_EQ(riser->OnMenuCmd(RExtCmd::RiserOpen, changed, done, host), 1);
    ASSERT_TRUE(riser->IsDlgOpen());
    CRGuiDlg* window = nullptr;
    // The window was opened without a parent, so it is looked for among the visible top level
    // widgets; its manager pointer then leads to the riser dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CRGuiDlg*>(w); d && d->isVisible())
            window = d;
    ASSERT_TRUE(window);
    auto* riserDlg = dynamic_cast<CDlgExtInstRiser*>(window->m_pMgr);
    ASSERT_TRUE(riserDlg);
    EXPECT_EQ(riserDlg->RowLabels(), (QStringList{"1", "2", "3"})) << "opened for no point: all of them";

    // A length the reader refuses keeps the point as it was.
    RMsgBoxRecorder boxes;
    TypeInRow(*riserDlg, 0, "abc");
    EXPECT_EQ(boxes.Texts().size(), 1);
    // Escape drops the refused text, so the next entry in this row starts from the point's own
    // length.
    guitest::Key(riserDlg->GetRoot(), Qt::Key_Escape);
    EXPECT_EQ(meas.Heights[0], 0.0);
    TypeInRow(*riserDlg, 0, "0.75");
    EXPECT_DOUBLE_EQ(meas.Heights[0], 0.75);
    // This row began with 0.5, so the 0 read next comes from the emptied cell and not from the
    // starting value.
    TypeInRow(*riserDlg, 1, "");
    EXPECT_EQ(meas.Heights[1], 0.0);
    EXPECT_EQ(riserDlg->RowTexts()[1], "") << "an empty length is 0, shown empty";

    window->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    guitest::Flush();
    EXPECT_EQ(host.Closed, 1);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(riser->OnMenuCmd(RExtCmd::RiserClosed, changed, done, host), 1);
    ASSERT_TRUE(changed);
    auto* taken = dynamic_cast<CSbvExtInstRiser*>(changed.get());
    ASSERT_TRUE(taken);
    // The heights are now 0.75, 0 and 0, so one riser is left to count.
    EXPECT_EQ(taken->RiserCount, 1);
    EXPECT_FALSE(riser->IsDlgOpen());
    GetDoxEdExtHooks().openRiserDlg = {};
}

TEST_F(ExtRiserDlgTest, CancelPutsTheEarlierLengthsBack)
{
    InstallExtValueDialogs();
    RRiserHost host;
    std::unique_ptr<CSbvExtInst> changed;
    int done = 0;
    ASSERT_EQ(riser->OnMenuCmd(RExtCmd::RiserOpen, changed, done, host), 1);
    CDlgExtInstRiser* riserDlg = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CRGuiDlg*>(w); d && d->isVisible())
            riserDlg = dynamic_cast<CDlgExtInstRiser*>(d->m_pMgr);
    ASSERT_TRUE(riserDlg);
    // The third point starts at 0, so a restored 0 can be told from the 1.25 typed here.
    TypeInRow(*riserDlg, 2, "1.25");
    EXPECT_DOUBLE_EQ(meas.Heights[2], 1.25);
    riserDlg->GetDialog()->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
    guitest::Flush();
    EXPECT_EQ(host.Closed, 1);
    ASSERT_EQ(riser->OnMenuCmd(RExtCmd::RiserClosed, changed, done, host), 1);
    // After Cancel the instance hands back no changed copy, and the heights return to the three
    // values of SetUp.
    EXPECT_FALSE(changed);
    EXPECT_EQ(meas.Heights, (std::vector<double>{0.0, 0.5, 0.0}));
    GetDoxEdExtHooks().openRiserDlg = {};
}
