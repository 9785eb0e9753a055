// Quick takeoff in the main drawing window: a measuring kind grows a scratch measurement that is
// never stored and sends its quantity as it grows; Undo, a new group and Cancel act on it; the
// pick kind offers the quantities of the measurement clicked; losing the focus takes or drops
// the value.
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/tests/EdWndFixture.h"
#include "editing/tools/QckTkoMgr.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QckTkoWndTest : public EdWndTest {
protected:
    void SetUp() override
    {
        EdWndTest::SetUp();
        if (HasFatalFailure())
            return;
        RDoxEdHooks hooks = GetDoxEdHooks();
        hooks.shareSubEd = [this](CSbvDoxEdMgr* subEd, CSbvDoxEd* except) {
            shares.push_back(subEd);
            if (ed != except && (subEd || (ed->GetSubEd() && ed->GetSubEd()->IsShared())))
                ed->SetSharedSubEd(subEd);
        };
        hooks.postPanesMsg = [this](int code, void* field) {
            EXPECT_EQ(field, static_cast<void*>(&m_field));
            codes.push_back(code);
        };
        SetDoxEdHooks(hooks);
    }
    void TearDown() override
    {
        qtko.reset();
        SetDoxEdHooks(RDoxEdHooks());
        EdWndTest::TearDown();
    }
    void StartQuick(int kind)
    {
        qtko = std::make_unique<CSbvQckTkoMgr>(&m_field, kind);
        qtko->Start();
        ASSERT_EQ(ed->GetSubEd(), qtko.get());
    }
    void OnCmd(int id) { wnd->GetDoxEd()->OnCmd(id); }

    int m_field = 0;
    std::unique_ptr<CSbvQckTkoMgr> qtko;
    std::vector<CSbvDoxEdMgr*> shares;
    std::vector<int> codes;
};

}  // namespace

TEST_P(QckTkoWndTest, ALengthIsMeasuredOnAScratchMeasurementAndTakenWithSelect)
{
    StartQuick(CSbvQckTkoMgr::KindLength);
    EXPECT_EQ(ed->GetCursorSlot(nullptr), 32);
    // Before the first point only Cancel works; a new group needs a point.
    EXPECT_FALSE(adapter->UpdateCmd(32811).enabled);
    EXPECT_FALSE(adapter->UpdateCmd(32807).enabled);
    EXPECT_TRUE(adapter->UpdateCmd(32802).enabled);
    EXPECT_FALSE(adapter->UpdateCmd(32874).enabled);

    Click({100, 100});
    Click({200, 100});
    ASSERT_TRUE(qtko->GetScratch());
    // 100 pixels of 0.4 foot.
    EXPECT_EQ(qtko->GetResult(), QStringLiteral("40.00"));
    EXPECT_EQ(codes, (std::vector<int>{CSbvQckTkoMgr::CodeChanged, CSbvQckTkoMgr::CodeChanged}));
    // Nothing reaches the drawing or the editor.
    EXPECT_TRUE(dwg.GetDoxs().empty());
    EXPECT_FALSE(ed->GetEditDox());
    EXPECT_EQ(ed->GetUndoCount(), 0);

    // A new group: the first Undo only drops the flag, the next takes the last point back.
    ASSERT_TRUE(adapter->UpdateCmd(32807).enabled);
    OnCmd(32807);
    EXPECT_TRUE(qtko->IsNewGroup());
    EXPECT_EQ(adapter->UpdateCmd(32807).checked, 1);
    OnCmd(32801);
    EXPECT_FALSE(qtko->IsNewGroup());
    EXPECT_EQ(qtko->GetScratch()->GetPtCount(), 2);
    OnCmd(32801);
    EXPECT_EQ(qtko->GetScratch()->GetPtCount(), 1);
    EXPECT_EQ(qtko->GetResult(), QStringLiteral("0.00"));
    Click({100, 300});
    EXPECT_EQ(qtko->GetResult(), QStringLiteral("80.00"));

    codes.clear();
    ASSERT_TRUE(adapter->UpdateCmd(32811).enabled);
    OnCmd(32811);
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeDone});
    qtko->End();
    EXPECT_FALSE(ed->GetSubEd());
    EXPECT_TRUE(dwg.GetDoxs().empty());
}

TEST_P(QckTkoWndTest, CancelAndLosingTheFocusEndTheTakeoffAsItStands)
{
    StartQuick(CSbvQckTkoMgr::KindArea);
    OnCmd(32802);
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeCancel});
    codes.clear();
    // Before the first click the takeoff belongs to no window.
    ed->OnKillFocus(nullptr);
    EXPECT_TRUE(codes.empty());
    Click({100, 100});
    codes.clear();
    ed->OnKillFocus(nullptr);
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeDone});
    // Another drawing in the window ends the takeoff without a value.
    codes.clear();
    adapter->OnDwgChanged(&dwg);
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeCancel});
    EXPECT_FALSE(qtko->GetScratch());
    // The window's own tools come back once the takeoff has ended.
    qtko.reset();
    EXPECT_FALSE(ed->GetSubEd());
    EXPECT_TRUE(adapter->UpdateCmd(32874).enabled);
}

TEST_P(QckTkoWndTest, ThePickKindOffersTheQuantitiesOfTheMeasurementClicked)
{
    DrawArea({{50, 50}, {250, 50}, {250, 200}, {50, 200}});
    OnCmd(32811);
    OnCmd(32811);
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    StartQuick(CSbvQckTkoMgr::KindPick);

    // Beside every measurement: said, and ended.
    RMsgBoxRecorder boxes;
    Click({400, 350});
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select a measurement or dimension annotation")});
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeCancel});

    StartQuick(CSbvQckTkoMgr::KindPick);
    codes.clear();
    QStringList offered;
    vrnotest::WhenModalShows([&offered](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_TRUE(menu);
        QAction* area = nullptr;
        for (QAction* a : menu->actions()) {
            offered << a->text();
            if (a->text().startsWith(QStringLiteral("Copy Total Area")) || a->text().startsWith(QStringLiteral("Copy Area")))
                area = a;
        }
        ASSERT_TRUE(area);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(area).center());
    });
    Click({150, 50});
    ASSERT_FALSE(offered.isEmpty());
    // Each row names its quantity and shows its value as the measurement formats it: the area
    // of 200 by 150 pixels of 0.4 foot.
    const auto& tko = static_cast<const CSbvDoxTko&>(*dwg.GetDoxs().front());
    const QString area = CSbvTkoQty::Create(0, tko)->Format(&tko);
    EXPECT_TRUE(area.startsWith(QStringLiteral("4800.")) || area.startsWith(QStringLiteral("4799.9"))) << qPrintable(area);
    EXPECT_EQ(offered.filter(QLatin1Char('\t') + area).size(), 1) << qPrintable(offered.join('|'));
    EXPECT_EQ(codes, std::vector<int>{CSbvQckTkoMgr::CodeDone});
    EXPECT_EQ(qtko->GetResult(), area);
    // The pick takes the takeoff away from the windows while it asks.
    EXPECT_FALSE(ed->GetSubEd());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, QckTkoWndTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
