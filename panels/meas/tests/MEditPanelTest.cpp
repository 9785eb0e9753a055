// The measurement edit panel: its edit comes and goes with the editor's typed-value provider,
// a refused length keeps the edit open with the reason, Enter hands the keyboard back, and the
// description dialog returns the edited text.
#include "guikit/tests/GuiTestUtil.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "editing/actions/MeasEdit.h"
#include "editing/checks/TypedLength.h"
#include "foundation/MsgBox.h"
#include "panels/meas/DlgDescEdit.h"
#include "panels/meas/GuiCPnlMEdit.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// The last segment's length as the editor offers it, checked as typed lengths are.
class LengthEdit : public CSbvMeasEdit {
public:
    LengthEdit() : CSbvMeasEdit(nullptr, nullptr, QStringLiteral("Last Length:")) {}
    void Apply() override {}
    // The text is parsed into a local first, so a refused text leaves value as it was and only the
    // message tells why.
    bool SetText(const QString& text, QString& message) override
    {
        double v = 0;
        if (!ParseTypedLength(text, v, message))
            return false;
        value = v;
        return true;
    }
    // The stored number is formatted anew each time, so the edit shows 12.5 as "12.500" whatever
    // way it was typed.
    QString GetText() const override { return FormatValue(value); }
    double value = 12.5;
};

class MEditPanelTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        auto meas = std::make_unique<MeasTestHost>();
        host = meas.get();
        SetCPnlMeasHost(std::move(meas));
    }
    void TearDown() override
    {
        // The base fixture is torn down while the measurement host is still set, the reverse of
        // the order in SetUp.
        CPnlTest::TearDown();
        SetCPnlMeasHost(nullptr);
    }
    CRGuiCPnlMEdit* MakePanel()
    {
        CRBarCPnl& bar = MakeBar(0);
        CRCPnlSet& set = bar.GetSet();
        // The bar may already have this panel, and a second one is not wanted. The result can
        // still be null, so callers check it.
        if (!set.GetPanel(RCPnlKind::MEdit))
            set.AddPanel(-1, RCPnlKind::MEdit);
        Pump();
        return set.GetPanelAs<CRGuiCPnlMEdit>(RCPnlKind::MEdit);
    }

    MeasTestHost* host = nullptr;
};

}  // namespace

TEST_F(MEditPanelTest, TheEditFollowsTheProviderAndChecksTypedLengths)
{
    CRGuiCPnlMEdit* panel = MakePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetEdit(), nullptr) << "without a provider only the title";
    // Taken before a provider is attached, as the baseline for showing that attaching adds exactly
    // one child and detaching removes it again.
    const int children = panel->GetCount();

    LengthEdit length;
    panel->Attach(&length);
    CRGuiEditCPnlMeas* edit = panel->GetEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(panel->GetCount(), children + 1);
    EXPECT_EQ(edit->GetDisplayText(), "12.500");
    EXPECT_FALSE(edit->IsReadOnly());
    EXPECT_EQ(edit->GetMaxLength(), 12);

    QString message;
    EXPECT_FALSE(edit->StoreText(QStringLiteral("twelve"), message));
    EXPECT_FALSE(message.isEmpty()) << "the check's reason keeps the edit open";
    // The provider still has its starting value, so the refused text did not reach it.
    EXPECT_DOUBLE_EQ(length.value, 12.5);
    // The key that ended the edit is set by hand, since no key event is sent here; StoreText looks
    // at it to decide whether to post EditEnd.
    edit->m_nLeftBy = CRGuiEdit::LeftEnter;
    EXPECT_TRUE(edit->StoreText(QStringLiteral("20.25"), message));
    EXPECT_DOUBLE_EQ(length.value, 20.25);
    // The whole list is compared, so this also shows that the refused "twelve" posted no command.
    EXPECT_EQ(host->commands, std::vector<int>{RMeasCmd::EditEnd}) << "Enter gives the drawing window the keys";

    // The same text again changes nothing; with Tab nothing is posted either.
    edit->m_nLeftBy = CRGuiEdit::LeftTab;
    EXPECT_TRUE(edit->StoreText(edit->GetDisplayText(), message));
    // Still the one command from the Enter above.
    EXPECT_EQ(host->commands.size(), 1u);

    // The provider is a local of this test, so the panel is detached while it still exists. The
    // edit pointer must not be used from here on.
    panel->Attach(nullptr);
    EXPECT_EQ(panel->GetEdit(), nullptr);
    EXPECT_EQ(panel->GetCount(), children);
}

TEST(DlgDescEdit, ReturnsTheEditedDescriptionOnlyOnOk)
{
    struct Case {
        bool ok;
        const char* result;
    } const cases[] = {{true, "Kitchen, east"}, {false, "Kitchen"}};
    for (const Case& c : cases) {
        CDlgDescEdit dlg(QStringLiteral("Edit Named View"));
        dlg.m_strDesc = QStringLiteral("Kitchen");
        QString selected;
        QString caption;
        // The callback has to be registered before DoModal, which does not return until the dialog
        // closes. It runs inside that call, so capturing the locals by reference works.
        vrnotest::WhenModalShows([&](QWidget* w) {
            caption = w->windowTitle();
            auto* line = w->findChild<QLineEdit*>(QStringLiteral("1080"));
            ASSERT_TRUE(line);
            // Read before setText, which would clear the selection.
            selected = line->selectedText();
            line->setText(QStringLiteral("Kitchen, east"));
            if (c.ok)
                static_cast<QDialog*>(w)->accept();
            else
                static_cast<QDialog*>(w)->reject();
        });
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(caption, "Edit Named View");
        EXPECT_EQ(selected, "Kitchen") << "all text selected on opening";
        // The line edit was changed in both cases, so on Cancel this shows that the typed text was
        // dropped and "Kitchen" kept.
        EXPECT_EQ(dlg.m_strDesc, QString::fromLatin1(c.result));
    }
}
