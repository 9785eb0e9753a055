// The worksheet assignment panel in a control-panel bar over a project database: the pruned
// item tree, clicks and double clicks on its rows, the keys, and the open branches kept across
// reloads and projects.
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/BarCPnl.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlWksAsn.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the worksheet assignment panel in a real bar, with mouse and key events sent to its root
// window, over a small project database. SetUp stores the projects and items and points the
// measurement host at project 7; Show then builds a bar holding just this panel and loads it. The
// host stands for the program around the panel: a case changes its project, current item or
// drawing window, and reads back the commands and picks it recorded. Open branches are checked
// through the project preference that the panel writes.
class WksAsnPanelTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        auto bar = std::make_unique<TestCPnlHost>();
        SetCPnlHost(std::move(bar));
        auto meas = std::make_unique<MeasTestHost>();
        host = meas.get();
        SetCPnlMeasHost(std::move(meas));
        // The projects come before the items, which are stored in project 7; project 8 stays empty
        // for the case that switches projects.
        AddProject(QStringLiteral("7"), QStringLiteral("Clinic"));
        AddProject(QStringLiteral("8"), QStringLiteral("Depot"));
        // Walls: a group with an item that takes measurements and one that does not;
        // Notes: a group whose only item refuses them; Doors: an item at the top.
        walls = AddItem(QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("Walls"), false);
        // The id returned for Walls is the parent here, which makes this item its child.
        wallA = AddItem(walls, QStringLiteral("10-1"), QStringLiteral("Partitions"), true);
        AddItem(walls, QStringLiteral("10-2"), QStringLiteral("Allowance"), false);
        const QString notes = AddItem(QStringLiteral("7"), QStringLiteral("20"), QStringLiteral("Notes"), false);
        AddItem(notes, QStringLiteral("20-1"), QStringLiteral("General"), false);
        doors = AddItem(QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("Doors"), true);
        host->projId = QStringLiteral("7");
    }
    void TearDown() override
    {
        // The bar goes first, so that its panel is destroyed while both hosts are still in place.
        bar.reset();
        SetCPnlMeasHost(nullptr);
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }
    static void AddProject(const QString& id, const QString& desc)
    {
        CSbvProj proj;
        proj.ProjID = id;
        proj.Desc = desc;
        proj.Folder = vrnotest::MakeTempFolder(desc);
        ASSERT_EQ(CSbvProjDBMgr::Get()->AddProj(proj), 1);
    }
    // Adds an item to project 7. The parent is the project's id for an item at the top, or the
    // NodeID an earlier call returned for one inside a group.
    static QString AddItem(const QString& parent, const QString& code, const QString& desc, bool takesMeasurements)
    {
        CSbvItemNode node;
        node.ContID = parent;
        node.BrkdnCode = code;
        node.Desc = desc;
        node.DoxAsn = takesMeasurements;
        QString error;
        // EXPECT is used because the ASSERT macros of gtest return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(CSbvProjDBMgr::Get()->AddItemNode(QStringLiteral("7"), node, &error), 1) << qPrintable(error);
        return node.NodeID;
    }
    CRGuiCPnlWksAsn& Show()
    {
        bar = CreateCtrlPnlBar(0, nullptr);
        bar->resize(260, 500);
        bar->show();
        Pump();
        CRCPnlSet& set = bar->GetSet();
        // Index 0 is removed each time, since the panels behind it move up; the loop ends with an
        // empty set.
        while (set.GetPanelCount() > 0)
            set.RemovePanel(0);
        set.AddPanel(-1, RCPnlKind::WksAsn);
        Pump();
        auto* panel = set.GetPanelAs<CRGuiCPnlWksAsn>(RCPnlKind::WksAsn);
        EXPECT_NE(panel, nullptr);
        panel->Reload(0);
        Pump();
        return *panel;
    }
    static QStringList Rows(const CRGuiCPnlWksAsn& panel)
    {
        QStringList rows;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i) {
            const auto* row = static_cast<const CRGuiLRowWksAsn*>(panel.GetList()->GetChild(i));
            // Two blanks for each level, so an item inside a top group reads "  10-1 Partitions".
            rows << QString(row->m_nLevel * 2, u' ') + row->m_pNode->Label;
        }
        return rows;
    }
    // The index counts the rows shown at the moment, so look a row up again after a branch opens
    // or closes: Doors is at 1 while Walls is closed and at 2 once it is open.
    static CRGuiLRowWksAsn* Row(const CRGuiCPnlWksAsn& panel, int index)
    {
        return static_cast<CRGuiLRowWksAsn*>(panel.GetList()->GetChild(index));
    }
    // The middle of the row's text, in the root window.
    static QPoint TextOf(const CRGuiLRowWksAsn& row)
    {
        const RECT r = row.GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void Pump()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    QString OpenItemsPref(const QString& projId) const
    {
        QString text;
        CSbvProjDBMgr::Get()->GetProjPref(projId, RProjPref::CPnlItemOpen, text, true);
        return text;
    }

    MeasTestHost* host = nullptr;
    std::unique_ptr<CRBarCPnl> bar;
    QString walls, wallA, doors;
};

}  // namespace

TEST_F(WksAsnPanelTest, OnlyItemsThatTakeMeasurementsAndTheGroupsAboveThemAreListed)
{
    CRGuiCPnlWksAsn& panel = Show();
    EXPECT_EQ(panel.GetTitle(), QStringLiteral("Qty Wks Assign"));
    // Walls takes no measurements itself but stays for the sake of 10-1. Notes goes entirely,
    // because its only item refuses them.
    EXPECT_EQ(Rows(panel), (QStringList{"10 Walls", "30 Doors"}));
    // The group reports children while it is closed, when they have no rows yet.
    EXPECT_TRUE(Row(panel, 0)->HasChildren());
    EXPECT_FALSE(Row(panel, 1)->HasChildren());
    EXPECT_TRUE(bar->grab().save(QStringLiteral("/tmp/vrno-wksasn.png")));
}

TEST_F(WksAsnPanelTest, ADoubleClickOnAGroupOpensItAndOnAnItemStartsAnAssignedMeasurement)
{
    CRGuiCPnlWksAsn& panel = Show();
    // The root is kept for the later clicks, while the rows are looked up afresh for each one.
    QWidget* root = Row(panel, 0)->m_pRoot;
    QTest::mouseDClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 0)));
    Pump();
    ASSERT_EQ(Rows(panel), (QStringList{"10 Walls", "  10-1 Partitions", "30 Doors"}));
    EXPECT_TRUE(host->commands.empty());
    EXPECT_TRUE(host->autoAssign.empty());

    // A single click on the item only makes it current.
    QTest::mouseClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 1)));
    Pump();
    EXPECT_EQ(host->curItem, wallA);
    EXPECT_TRUE(host->commands.empty());
    EXPECT_TRUE(host->autoAssign.empty());

    // A double click on it switches automatic assignment on and starts a new measurement.
    QTest::mouseDClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 1)));
    Pump();
    EXPECT_EQ(host->curItem, wallA);
    EXPECT_EQ(host->autoAssign, std::vector<bool>{true});
    EXPECT_EQ(host->commands, std::vector<int>{RMeasCmd::NewMeas});
    // Only a lower bound, so the case does not depend on how often the focus is handed back.
    EXPECT_GE(host->focusBacks, 1);
}

TEST_F(WksAsnPanelTest, WithoutDrawingWindowOrWithTheSettingOffADoubleClickOnlyPicks)
{
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_TrNewMeas, 0);
    CRGuiCPnlWksAsn& panel = Show();
    QWidget* root = Row(panel, 1)->m_pRoot;
    QTest::mouseDClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 1)));
    Pump();
    EXPECT_EQ(host->curItem, doors);
    EXPECT_TRUE(host->commands.empty());
    // The two conditions are tried one at a time: first the setting is off with a drawing window
    // present, now it is on without one.
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_TrNewMeas, 1);
    host->dwgWnd = false;
    // Cleared so that the check below cannot pass on the value left by the first double click.
    host->curItem.clear();
    QTest::mouseDClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 1)));
    Pump();
    EXPECT_EQ(host->curItem, doors);
    EXPECT_TRUE(host->commands.empty());
}

TEST_F(WksAsnPanelTest, KeysToggleGroupsAndEnterPicksAnItemWithoutStarting)
{
    CRGuiCPnlWksAsn& panel = Show();
    QWidget* root = Row(panel, 0)->m_pRoot;
    // The click only selects the group. Had it opened Walls too, the space key would close it
    // again and leave 2 rows instead of 3.
    QTest::mouseClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 0)));
    Pump();
    QTest::keyClick(root, Qt::Key_Space);
    Pump();
    ASSERT_EQ(Rows(panel).size(), 3);
    QTest::keyClick(root, Qt::Key_Return);
    Pump();
    EXPECT_EQ(Rows(panel).size(), 2) << "Enter on a group toggles it";
    // Walls is closed again, so index 1 is Doors.
    QTest::mouseClick(root, Qt::LeftButton, {}, TextOf(*Row(panel, 1)));
    Pump();
    // The click has already made Doors current; clearing it leaves Enter as the only way to set it
    // again.
    host->curItem.clear();
    QTest::keyClick(root, Qt::Key_Return);
    Pump();
    EXPECT_EQ(host->curItem, doors);
    EXPECT_TRUE(host->commands.empty());
}

TEST_F(WksAsnPanelTest, OpenBranchesComeBackAfterAnotherProjectAndBack)
{
    CRGuiCPnlWksAsn& panel = Show();
    Row(panel, 0)->SetExpanded(true);
    ASSERT_EQ(Rows(panel).size(), 3);
    host->projId = QStringLiteral("8");
    panel.Reload(0);
    Pump();
    // The value is the number of open branches followed by their ids. The host already names
    // project 8 when Reload runs, so the panel must save under the project its rows came from.
    EXPECT_EQ(OpenItemsPref(QStringLiteral("7")), QStringLiteral("1;") + walls);
    EXPECT_TRUE(Rows(panel).isEmpty()) << "the other project has no items";
    host->projId = QStringLiteral("7");
    panel.Reload(0);
    Pump();
    // Walls opens without a click, from the branches saved for project 7.
    EXPECT_EQ(Rows(panel), (QStringList{"10 Walls", "  10-1 Partitions", "30 Doors"}));
}

TEST_F(WksAsnPanelTest, ASavedBranchThatIsGoneEndsTheRestoringAndTheCurrentItemIsRevealed)
{
    // Two branches are listed and 999 matches no item. It stands first, so Walls behind it is
    // never reached and stays closed.
    CSbvProjDBMgr::Get()->SetProjPref(QStringLiteral("7"), RProjPref::CPnlItemOpen, QStringLiteral("2;999;") + walls, true);
    CRGuiCPnlWksAsn& panel = Show();
    EXPECT_EQ(Rows(panel).size(), 2) << "the search stopped at the missing branch";
    // The item lies inside the closed group, so the reload has to open Walls to show it.
    host->curItem = wallA;
    panel.Reload(0);
    Pump();
    EXPECT_EQ(Rows(panel), (QStringList{"10 Walls", "  10-1 Partitions", "30 Doors"}));
}

TEST_F(WksAsnPanelTest, WithoutAProjectTheListIsEmptyAndNothingIsSaved)
{
    // Cleared before Show, so that even the panel's first load finds no project.
    host->projId.clear();
    CRGuiCPnlWksAsn& panel = Show();
    EXPECT_TRUE(Rows(panel).isEmpty());
    panel.Reload(0);
    EXPECT_TRUE(OpenItemsPref(QStringLiteral("7")).isEmpty());
}
