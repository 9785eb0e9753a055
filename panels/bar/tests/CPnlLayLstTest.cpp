// The Layer List panel: layers sorted by description with their default and drawing-state
// buttons, Ctrl for every row, the used-only toggle, and what a change tells the program.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnlLayLst.h"
#include "standards/SbvLayerLists.h"

#include <gtest/gtest.h>

namespace {

class LayLstTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        // Chosen to test the sorting: "doors" comes first only if case is ignored, and the two
        // layers called "Electrical" must stay in the order L2, L4. The expected rows are
        // therefore L3, L2, L4, L1.
        host->layers = {{"L1", "Walls"}, {"L2", "Electrical"}, {"L3", "doors"}, {"L4", "Electrical"}};
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("4"));
    }

    // Builds the bar on the first call and returns the same panel afterwards. Anything the panel
    // should see when it first loads, such as the active drawing, has to be set on the host before
    // that.
    CRGuiCPnlLayLst& Panel()
    {
        if (bars.empty())
            MakeBar(0);
        return *bars.front()->GetSet().GetPanelAs<CRGuiCPnlLayLst>(RCPnlKind::LayLst);
    }

    static QStringList Ids(const CRGuiCPnlLayLst& panel)
    {
        QStringList ids;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i)
            ids << panel.GetRow(i)->GetLayer().ID;
        return ids;
    }

    // Button 0 is the user's default and button 1 the state in the drawing. A row without the
    // asked button gives -1, so a missing button differs from every image.
    static std::vector<int> Images(const CRGuiCPnlLayLst& panel, int button)
    {
        std::vector<int> images;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            const CRGuiLRowLay* row = panel.GetRow(i);
            images.push_back(button < row->GetCount() ? static_cast<CRGuiBtnTrans*>(row->GetChild(button))->m_nImage : -1);
        }
        return images;
    }

    // Pumping is part of the click, because the panel handles it when events run and not inside
    // Click. The Ctrl state stays on the host until the next call sets it.
    void Click(CRGuiCPnlLayLst& panel, int row, int button, bool ctrl = false)
    {
        host->ctrl = ctrl;
        static_cast<CRGuiBtnTrans*>(panel.GetRow(row)->GetChild(button))->Click();
        Pump();
    }
};

}  // namespace

TEST_F(LayLstTest, WithoutADrawingRowsHaveOnlyTheDefaultButtonAndEqualDescriptionsKeepTheirOrder)
{
    CRGuiCPnlLayLst& panel = Panel();
    EXPECT_EQ(Ids(panel), (QStringList{"L3", "L2", "L4", "L1"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel.GetRow(i)->HasDwgButton()) << i;
    // Image 19 stands for a layer shown by default, 20 for one hidden by default.
    EXPECT_EQ(Images(panel, 0), (std::vector<int>{19, 19, 19, 19}));
    QString tip;
    const RECT b = panel.GetRow(0)->GetChild(0)->GetRect();
    ASSERT_TRUE(panel.GetRow(0)->GetToolTipText(b.left + 1, b.top + 1, tip));
    EXPECT_EQ(tip, QStringLiteral("Layer Displayed for User"));

    // Used only, and no drawing open: nothing is used.
    panel.GetTitleButton(3)->Click();
    Pump();
    EXPECT_FALSE(panel.IsShowAll());
    EXPECT_TRUE(Ids(panel).isEmpty());
    int stored = 1;
    EXPECT_TRUE(GetAppPrefs()->ReadBool(RPref::CtrlPnl_LayerAll, stored));
    EXPECT_EQ(stored, 0);
}

TEST_F(LayLstTest, CtrlClickingTheDefaultButtonHidesEveryLayerAndAPlainClickOneOnly)
{
    CRGuiCPnlLayLst& panel = Panel();
    // Row 1 turns from shown to hidden, and Ctrl gives that new state to all four rows.
    Click(panel, 1, 0, true);
    EXPECT_EQ(Images(panel, 0), (std::vector<int>{20, 20, 20, 20}));
    QString stored;
    GetAppPrefs()->ReadStr(RPref::LayerDflt, stored);
    for (const char* id : {"L1", "L2", "L3", "L4"})
        EXPECT_TRUE(stored.contains(QLatin1String(id))) << stored.toStdString();
    EXPECT_EQ(host->broadcasts, std::vector<int>{7});
    // The broadcast reloaded the panel from the stored defaults.
    Click(panel, 3, 0, true);
    EXPECT_EQ(Images(panel, 0), (std::vector<int>{19, 19, 19, 19}));
    Click(panel, 0, 0);
    EXPECT_EQ(Images(panel, 0), (std::vector<int>{20, 19, 19, 19}));
    CRLayerArray layers;
    host->ListLayers(layers, QString());
    EXPECT_EQ(FindLayerById(layers, QStringLiteral("L3"))->DfltVis, 0);
    EXPECT_EQ(FindLayerById(layers, QStringLiteral("L1"))->DfltVis, 1);
    // Defaults alone were changed, so the drawing's filter is not applied again.
    EXPECT_EQ(host->filterReapplied, 0);
}

TEST_F(LayLstTest, TheDrawingStateButtonCyclesShownHiddenDefaultAndReappliesTheFilter)
{
    host->activeId = QStringLiteral("P1.4");
    host->usedLayers = {"L1"};
    CRGuiCPnlLayLst& panel = Panel();
    ASSERT_EQ(Ids(panel), (QStringList{"L3", "L2", "L4", "L1"}));
    EXPECT_TRUE(panel.GetRow(3)->HasDwgButton());
    EXPECT_TRUE(panel.GetRow(3)->GetLayer().Flag);
    EXPECT_EQ(Images(panel, 1), (std::vector<int>{23, 23, 23, 23}));

    // The images follow the cycle 23 default, 21 shown, 22 hidden and back to 23. Each click moves
    // one step.
    Click(panel, 0, 1);
    EXPECT_EQ(host->dwgStates[QStringLiteral("P1.4")][QStringLiteral("L3")], int(CRLayer::Shown));
    EXPECT_EQ(Images(panel, 1), (std::vector<int>{21, 23, 23, 23}));
    EXPECT_EQ(host->filterReapplied, 1);
    Click(panel, 0, 1);
    EXPECT_EQ(Images(panel, 1), (std::vector<int>{22, 23, 23, 23}));
    // Ctrl: the clicked row's next state goes to every row.
    Click(panel, 0, 1, true);
    EXPECT_EQ(Images(panel, 1), (std::vector<int>{23, 23, 23, 23}));
    Click(panel, 2, 1, true);
    EXPECT_EQ(Images(panel, 1), (std::vector<int>{21, 21, 21, 21}));
    EXPECT_EQ(host->broadcasts, (std::vector<int>{7, 7, 7, 7}));

    // Used only: the layer the drawing's measurements name.
    panel.OnButton(CRGuiCPnlLayLst::BtnShowAll, -1, false);
    EXPECT_EQ(Ids(panel), QStringList{"L1"});
}

TEST_F(LayLstTest, AClickRunAfterAReloadChangesTheLayerThatWasClicked)
{
    CRGuiCPnlLayLst& panel = Panel();
    ASSERT_EQ(Ids(panel), (QStringList{"L3", "L2", "L4", "L1"}));
    // Row 1 (L2) is clicked; before the bar runs the click a new layer sorts in above it.
    static_cast<CRGuiBtnTrans*>(panel.GetRow(1)->GetChild(0))->Click();
    host->layers.push_back({"L5", "Area"});
    panel.Reload(0);
    ASSERT_EQ(Ids(panel), (QStringList{"L5", "L3", "L2", "L4", "L1"}));
    // A click on a layer that is gone by then changes nothing.
    static_cast<CRGuiBtnTrans*>(panel.GetRow(4)->GetChild(0))->Click();
    host->layers.pop_back();
    host->layers.erase(host->layers.begin());
    panel.Reload(0);
    ASSERT_EQ(Ids(panel), (QStringList{"L3", "L2", "L4"}));
    // Both waiting clicks run now. The first finds L2 by its id, although the row has moved twice
    // since, and hides it; the second finds no L1 and sends no broadcast.
    Pump();
    CRLayerArray layers;
    host->ListLayers(layers, QString());
    EXPECT_EQ(FindLayerById(layers, QStringLiteral("L2"))->DfltVis, 0) << "the clicked layer";
    EXPECT_EQ(FindLayerById(layers, QStringLiteral("L3"))->DfltVis, 1) << "not the layer now in its place";
    EXPECT_EQ(Images(panel, 0), (std::vector<int>{19, 20, 19}));
    EXPECT_EQ(host->broadcasts, std::vector<int>{7}) << "only the click that found its layer";
}
