// The number edit of an extension variable starts a quick takeoff from its context menu, shows
// it while it runs, and ends it on the codes that come back.
#include "editing/tools/QckTkoMgr.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiRoot.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/ValueEdits.h"
#include "panels/meas/tests/MeasTestHost.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QuickTakeoffFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<MeasTestHost>();
        host = owned.get();
        SetCPnlMeasHost(std::move(owned));
        auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
        std->AddVar(QStringLiteral("Spacing"), CSbvExtVarInfo::Number, 0);
        scope = std::make_unique<RTestStdScope>(std::move(std));
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = QStringLiteral("Joists");
        trace.DataTypes[0] = CRTrace::Length;
        trace.SetExtID(QStringLiteral("JOIST"));
        tko.SetTrace(trace, nullptr);
        tko.AddPt(0, 0, false);
        tko.AddPt(30, 0, false);
        CRVar spacing;
        spacing.SetDouble(16);
        tko.GetExtInst()->SetVarValue(QStringLiteral("Spacing"), spacing);
        host->cur = &tko;
        root = std::make_unique<CRGuiRoot>(&window);
        list = root->AddNew<CRGuiListQty>();
        window.resize(300, 400);
        root->resize(300, 400);
        window.show();
        list->LoadRows();
        for (int i = 0; i < list->GetCount() && !edit; ++i) {
            const auto* row = static_cast<const CRGuiLRowQty*>(list->GetChild(i));
            if (row->m_strLabel.startsWith(QStringLiteral("Spacing")) && row->GetCount() == 1)
                edit = dynamic_cast<CRGuiEditCPnlNum*>(row->GetChild(0));
        }
        ASSERT_TRUE(edit);
        edit->LoadText(0);
    }
    void TearDown() override
    {
        root.reset();
        scope.reset();
        SetCPnlMeasHost(nullptr);
    }
    // The context menu at the edit, walked with the keys to the entry of the submenu.
    void ChooseQuick(int downs)
    {
        vrnotest::WhenModalShows([downs](QWidget* shown) {
            QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Right);
            vrnotest::WhenModalShows([downs](QWidget* sub) {
                for (int i = 1; i < downs; ++i)
                    QTest::keyClick(sub, Qt::Key_Down);
                QTest::keyClick(sub, Qt::Key_Return);
            });
        });
        POINT at{edit->m_x + 2, edit->m_y + 2};
        edit->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    }

    guitest::NotifyWindow window;
    std::unique_ptr<CRGuiRoot> root;
    CRGuiListQty* list = nullptr;
    MeasTestHost* host = nullptr;
    std::unique_ptr<RTestStdScope> scope;
    CSbvDoxTko tko;
    CRGuiEditCPnlNum* edit = nullptr;
};

}  // namespace

TEST_F(QuickTakeoffFieldTest, TheMenuStartsTheKindChosenAndTheFieldShowsTheTakeoffUntilItEnds)
{
    EXPECT_EQ(edit->GetDisplayText(), QStringLiteral("16"));
    // "Point Count", "Length", "Perimeter", "Area" under "Quick takeoff".
    ChooseQuick(2);
    ASSERT_TRUE(edit->GetQuickTakeoff());
    EXPECT_EQ(edit->GetQuickTakeoff()->GetQtyKind(), CSbvQckTkoMgr::KindLength);
    EXPECT_EQ(host->focusBacks, 1);
    // Nothing measured yet: no text, and the orange of a value the variable would refuse.
    EXPECT_EQ(edit->GetDisplayText(), QString());
    COLORREF colour = 0;
    edit->GetBackColor(edit, colour);
    EXPECT_EQ(colour, COLORREF(RGB(255, 192, 128)));

    // Cancelled: the stored value shows again and nothing went to the drawing window.
    EXPECT_EQ(edit->OnNotify(CSbvQckTkoMgr::CodeCancel, 0), 1);
    EXPECT_FALSE(edit->GetQuickTakeoff());
    EXPECT_EQ(edit->GetDisplayText(), QStringLiteral("16"));
    EXPECT_TRUE(host->values.empty());

    // Done without a value: the variable refuses it with its reason and the value, and the
    // old text comes back.
    ChooseQuick(4);
    ASSERT_TRUE(edit->GetQuickTakeoff());
    EXPECT_EQ(edit->GetQuickTakeoff()->GetQtyKind(), CSbvQckTkoMgr::KindArea);
    RMsgBoxRecorder boxes;
    edit->OnNotify(CSbvQckTkoMgr::CodeDone, 0);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Blank numeric value ()")});
    EXPECT_FALSE(edit->GetQuickTakeoff());
    EXPECT_EQ(edit->GetDisplayText(), QStringLiteral("16"));
    EXPECT_TRUE(host->values.empty());
}
