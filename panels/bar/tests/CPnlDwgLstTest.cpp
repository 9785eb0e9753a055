// The Drawing List panel: the project's drawings sorted by description without the hidden ones,
// the hidden-drawings row, the open drawing's pages, the two toggles, and opening on a double
// click or Enter.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/GuiCPnlDwgLst.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the Drawing List panel against a test host: which rows appear, in what order, and what
// clicks, keys, toggles and the context menu pass on to the host. The tests fill the host with
// drawings and page data first and then call Panel, which makes the bar on first use and returns
// the same panel afterwards. Data changed later is picked up through a toggle. The host records
// opened drawings, pages and commands, which the tests compare after the event has been handled.
class DwgLstTest : public CPnlTest {
protected:
    void SetUp() override
    {
        CPnlTest::SetUp();
        host->projId = QStringLiteral("P1");
        // This must be stored before Panel makes the bar, because the bar's panels come from this
        // setting.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1"));
    }

    CRGuiCPnlDwgLst& Panel()
    {
        if (bars.empty())
            MakeBar(0);
        auto* panel = bars.front()->GetSet().GetPanelAs<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    static QStringList Texts(const CRGuiCPnlDwgLst& panel)
    {
        QStringList texts;
        for (int i = 0; i < panel.GetList()->GetCount(); ++i)
            texts << panel.GetRow(i)->m_strText;
        return texts;
    }

    void DoubleClick(CRGuiCPnlDwgLst& panel, int row)
    {
        const RECT r = panel.GetRow(row)->GetRect();
        // The click goes to the middle of the row, and Pump then handles what it left queued, so
        // callers can check the host at once.
        QTest::mouseDClick(panel.GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump();
    }
};

}  // namespace

TEST_F(DwgLstTest, ListsTheVisibleDrawingsSortedWithTheHiddenCountFirst)
{
    host->AddDwg("P1.1", "Walls");
    host->AddDwg("P1.2", "Alpha");
    host->AddDwg("P1.3", "Secret", true);
    host->AddDwg("P1.4", "alpha");
    host->AddDwg("P1.5", "Doors", true);
    CRGuiCPnlDwgLst& panel = Panel();
    // Two of the five drawings are hidden and are just counted in the first row. "Alpha" and
    // "alpha" differ in case alone, so the ids below show which of them comes first.
    EXPECT_EQ(Texts(panel), (QStringList{"< 2 hidden drawings>", "Alpha", "alpha", "Walls"}));
    EXPECT_EQ(panel.GetRow(1)->m_strDocId, QStringLiteral("P1.2"));
    EXPECT_EQ(panel.GetRow(2)->m_strDocId, QStringLiteral("P1.4"));

    DoubleClick(panel, 3);
    EXPECT_EQ(host->opened, std::vector<QString>{"P1.1"});
    // The count row sends the command for the drawing list and opens no drawing, so opened keeps
    // its single entry from the double click before.
    DoubleClick(panel, 0);
    EXPECT_EQ(host->mainCommands, std::vector<int>{CRGuiCPnlDwgLst::CmdDwgListDlg});
    EXPECT_EQ(host->opened.size(), 1u);
}

TEST_F(DwgLstTest, AProjectWhoseDrawingsAreAllHiddenShowsOnlyTheHiddenRow)
{
    host->AddDwg("P1.1", "One", true);
    host->AddDwg("P1.2", "Two", true);
    CRGuiCPnlDwgLst& panel = Panel();
    // The count row does not depend on there being a visible drawing; here it is the whole list.
    EXPECT_EQ(Texts(panel), QStringList{"< 2 hidden drawings>"});
    DoubleClick(panel, 0);
    EXPECT_EQ(host->mainCommands, std::vector<int>{CRGuiCPnlDwgLst::CmdDwgListDlg});
}

TEST_F(DwgLstTest, EnterOpensTheFocusedDrawingAndABlockingDialogStopsIt)
{
    host->AddDwg("P1.1", "Walls");
    CRGuiCPnlDwgLst& panel = Panel();
    CRGuiLRowDwg* row = panel.GetRow(0);
    const RECT r = row->GetRect();
    // A single click gives the row the focus without opening it, which the key press below needs,
    // as keys are sent to the root.
    QTest::mouseClick(panel.GetRoot(), Qt::LeftButton, {}, QPoint(r.left + 30, r.top + 3));
    Pump();
    ASSERT_EQ(panel.GetRoot()->GetFocusElem(), row);
    QTest::keyClick(panel.GetRoot(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(host->opened, std::vector<QString>{"P1.1"});

    // With canEdit off, Activate must add nothing, so the count stays at the 1 that Enter left.
    host->canEdit = false;
    row->Activate();
    Pump();
    EXPECT_EQ(host->opened.size(), 1u);
}

TEST_F(DwgLstTest, ThePagesOfTheOpenDrawingFollowItsRowByTheTwoToggles)
{
    host->AddDwg("P1.1", "Walls");
    host->curDwg = &host->AddDwg("P1.2", "Plans");
    host->AddDwg("P1.3", "Roof");
    host->activeId = QStringLiteral("P1.2");
    host->pages.count = 3;
    // Page indices start at 0 while the row texts count from 1, so current page 2 is the row "  3
    // Upper".
    host->pages.current = 2;
    host->pages.hasNames = true;
    host->pages.names = {"Ground", "", "Upper"};
    // The second page has no name but four measurements, so the two toggles treat it in opposite
    // ways.
    host->pages.doxCounts = {0, 4, 1};

    GetAppPrefs()->WriteInt(RPref::CtrlPnl_DwgLstAllPg, 0);
    CRGuiCPnlDwgLst& panel = Panel();
    EXPECT_FALSE(panel.IsAllPages());
    // The unnamed page is left out, yet the third page keeps its own number 3 instead of moving up
    // to 2.
    EXPECT_EQ(Texts(panel), (QStringList{"Plans", "  1 Ground", "  3 Upper", "Roof", "Walls"}));
    EXPECT_TRUE(panel.IsCurrent(*panel.GetRow(0)));
    // Both the open drawing's row and its current page's row count as current.
    EXPECT_TRUE(panel.IsCurrent(*panel.GetRow(2)));
    EXPECT_FALSE(panel.IsCurrent(*panel.GetRow(1)));
    EXPECT_TRUE(panel.GetRow(2)->m_bHasDoxes);
    EXPECT_FALSE(panel.GetRow(1)->m_bHasDoxes);

    // All pages: the unnamed page too, and the setting keeps it.
    panel.GetTitleButton(3)->Click();
    Pump();
    EXPECT_TRUE(panel.IsAllPages());
    EXPECT_EQ(panel.GetTitleButton(3)->m_nImage, 4);
    EXPECT_EQ(Texts(panel), (QStringList{"Plans", "  1 Ground", "  2", "  3 Upper", "Roof", "Walls"}));
    int stored = 0;
    EXPECT_TRUE(GetAppPrefs()->ReadBool(RPref::CtrlPnl_DwgLstAllPg, stored));
    EXPECT_EQ(stored, 1);
    EXPECT_GE(host->focusBacks, 1);

    DoubleClick(panel, 2);
    // Row 2 is now the unnamed page "  2", whose index is 1.
    EXPECT_EQ(host->pagesOpened, std::vector<int>{1});

    // Only with measurements: drawings and pages without any go.
    host->withDoxes = {"P1.2", "P1.3"};
    panel.GetTitleButton(4)->Click();
    Pump();
    EXPECT_TRUE(panel.IsDoxOnly());
    EXPECT_EQ(panel.GetTitleButton(4)->m_nImage, 43);
    // Page 1 has a count of 0 and goes, while pages 2 and 3 stay with 4 and 1. Walls is not in
    // withDoxes and goes too; Roof stays without page rows, as it is not the open drawing.
    EXPECT_EQ(Texts(panel), (QStringList{"Plans", "  2", "  3 Upper", "Roof"}));
}

TEST_F(DwgLstTest, ASinglePageDrawingGetsNoPageRowsAndOnlyWithMeasurementsDropsTheOpenOne)
{
    host->curDwg = &host->AddDwg("P1.1", "Walls");
    host->AddDwg("P1.2", "Roof");
    host->activeId = QStringLiteral("P1.1");
    host->pages.count = 1;
    host->pages.current = 0;
    host->pages.names = {"Only"};
    host->pages.hasNames = true;
    host->pages.doxCounts = {3};
    CRGuiCPnlDwgLst& panel = Panel();
    // The single page has a name and three measurements, and still gets no row.
    EXPECT_EQ(Texts(panel), (QStringList{"Roof", "Walls"}));

    host->pages.count = 2;
    host->pages.names = {"A", "B"};
    host->pages.doxCounts = {1, 1};
    host->withDoxes = {"P1.2"};
    panel.OnButton(CRGuiCPnlDwgLst::BtnDoxOnly, -1, false);
    // Walls is missing from withDoxes, so its row goes together with its pages, although both
    // pages have a count of 1.
    EXPECT_EQ(Texts(panel), QStringList{"Roof"});
}

TEST_F(DwgLstTest, OnlyAnObsoleteDrawingNotPostedAnewOffersTheComparisonMenu)
{
    // The menu is expected when a next version is set and there is no new post date; the mark
    // makes no difference.
    struct Case {
        const char* desc;
        QString nextVersion;
        std::int64_t postDate;
        std::int64_t newPostDate;
        bool marked;
        bool menu;
    } const cases[] = {
        {"own file", {}, 0, 0, false, false},
        {"newer version", QStringLiteral("R7"), 0, 0, false, true},
        {"newer version, marked", QStringLiteral("R7"), 0, 0, true, true},
        // A post date of its own is no newer version.
        {"posted once", {}, 19000, 0, false, false},
        {"posted anew", QStringLiteral("R7"), 19000, 20000, false, false},
    };
    for (const Case& c : cases) {
        CSbvDwgTag& dwg = host->AddDwg(QStringLiteral("P1.%1").arg(host->dwgs.size() + 1), QString::fromLatin1(c.desc));
        dwg.NextVersRemID = c.nextVersion;
        dwg.PostDate = c.postDate;
        dwg.NewPostDate = c.newPostDate;
        dwg.Marked = c.marked;
    }
    CRGuiCPnlDwgLst& panel = Panel();
    panel.Reload(0);
    for (const Case& c : cases) {
        host->obsoleteMenus.clear();
        // The panel sorts by description, so a row's index differs from its place in the table and
        // is looked up by text.
        const int row = int(Texts(panel).indexOf(QString::fromLatin1(c.desc)));
        ASSERT_GE(row, 0) << c.desc;
        POINT at{7, 9};
        const int handled = panel.GetRow(row)->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
        EXPECT_EQ(handled != 0, c.menu) << c.desc;
        // The record is cleared for each case, so its size is exactly 0 or 1 here.
        ASSERT_EQ(host->obsoleteMenus.size(), c.menu ? 1u : 0u) << c.desc;
        if (c.menu) {
            EXPECT_EQ(host->obsoleteMenus[0], panel.GetRow(row)->m_strDocId);
            EXPECT_EQ(host->obsoleteMenuAt, at) << "at the point of the context menu";
        }
    }
}
