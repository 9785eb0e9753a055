// The measurement panels in a control-panel bar: a trace picked by a double click starts a
// measurement, the summary and quantity panels follow a new measurement as soon as the change
// events arrive, breakdown values stored in the panel go to the editor, and a picture of them.
#include "guikit/tests/GuiTestUtil.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiLRow.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/BrkdnMgr.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "panels/bar/BarCPnl.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/DoxSumList.h"
#include "panels/meas/GuiCPnlBrkdn.h"
#include "panels/meas/GuiCPnlDoxFlt.h"
#include "panels/meas/GuiCPnlDoxSum.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace guitest;

namespace {

// Runs real panels in real bars against two recording hosts, one for the bars and one for the
// measurement editor. Data goes in through the standards database, the breakdown categories and
// the measurements AddTko puts on the host's page; a numbered event sent to the panel set then
// makes the panels read it. What the user does in a panel comes out as commands, breakdown values,
// a filter or broadcasts recorded by the hosts. Part of that is posted, so a test calls Pump
// between acting and checking. Bars must be gone before the hosts are cleared.
class MeasPanelsTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        auto bar = std::make_unique<TestCPnlHost>();
        barHost = bar.get();
        SetCPnlHost(std::move(bar));
        auto meas = std::make_unique<MeasTestHost>();
        host = meas.get();
        SetCPnlMeasHost(std::move(meas));
        // AddTko loads its trace by description from the standards, so the tests can use "Wall"
        // and "Door" without adding them first.
        AddTrace(QStringLiteral("Wall"), QStringLiteral("Arch"), CRTrace::Length);
        AddTrace(QStringLiteral("Door"), QStringLiteral("Arch"), CRTrace::Count);
    }
    void TearDown() override
    {
        // The panels are destroyed while both hosts are still set, because a panel may call its
        // host as it goes; a filter panel, for one, has the drawing drop its filter.
        bars.clear();
        SetCPnlMeasHost(nullptr);
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }

    static void AddTrace(const QString& desc, const QString& folder, int dataType)
    {
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = desc;
        trace.Folder = folder;
        trace.DataTypes[0] = dataType;
        QString message;
        // A fatal assertion only returns from this function. Called in SetUp it keeps the test
        // body from running, but called from a test body it lets that test go on.
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    }
    // A bar showing the panels of the kinds, top to bottom.
    CRBarCPnl& MakeBar(int index, std::initializer_list<int> kinds, int height = 700)
    {
        // The vector holds owning pointers, so the reference returned here stays valid when
        // further bars are made.
        bars.push_back(CreateCtrlPnlBar(index, nullptr));
        CRBarCPnl& bar = *bars.back();
        bar.resize(260, height);
        bar.show();
        Pump();
        CRCPnlSet& set = bar.GetSet();
        // A new bar may come with panels of its own. Removing index 0 until none is left works
        // because the later ones move up.
        while (set.GetPanelCount() > 0)
            set.RemovePanel(0);
        // The position names the panel to insert after, with -1 for the top. For {DoxSum, QtyLst}
        // the calls are AddPanel(-1, DoxSum) and AddPanel(0, QtyLst), which keeps the order of the
        // list.
        int position = -1;
        for (int kind : kinds)
            set.AddPanel(position++, kind);
        Pump();
        return bar;
    }
    CSbvDoxTko* AddTko(const QString& id, const QString& desc, const QString& traceDesc, int dataType, int points)
    {
        auto tko = std::make_unique<CSbvDoxTko>();
        CRTrace t;
        CSbvStdsDBMgr::Get().LoadStdTrace(traceDesc, t);
        // The first data type is replaced after loading, so the caller's type counts even where
        // the standard trace has another one.
        t.DataTypes[0] = dataType;
        tko->SetTrace(t, nullptr);
        tko->SetID(id);
        tko->SetDesc(desc);
        // The points zigzag between y 0 and y 30 in steps of 40, so a segment is sqrt(40² + 30²) =
        // 50 long: two points measure 50 and three measure 100.
        for (int i = 0; i < points; ++i)
            tko->AddPt(i * 40, (i % 2) * 30, false);
        tko->Recalc(1);
        host->page.push_back(tko.get());
        tkos.push_back(std::move(tko));
        return tkos.back().get();
    }
    static void Pump()
    {
        // Handling one event can post another, so several passes are made to let such chains run
        // out.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    static QString GroupTotal(CRGuiCPnlDoxSum& panel, const QString& key)
    {
        CRGuiLRowDox* row = panel.GetList()->FindGroupRow(key);
        // A missing group gives an empty string, so the comparison fails with a readable message
        // where using a null row would crash.
        return row ? row->m_strQty.trimmed() : QString();
    }

    TestCPnlHost* barHost = nullptr;
    MeasTestHost* host = nullptr;
    std::vector<std::unique_ptr<CRBarCPnl>> bars;
    std::vector<std::unique_ptr<CSbvDoxTko>> tkos;
};

}  // namespace

TEST_F(MeasPanelsTest, ADoubleClickedTraceBecomesCurrentAndStartsMeasuringWhileOtherBarsReload)
{
    CRBarCPnl& first = MakeBar(0, {RCPnlKind::Trace});
    CRBarCPnl& second = MakeBar(1, {RCPnlKind::Trace});
    auto* here = first.GetSet().GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace);
    auto* there = second.GetSet().GetPanelAs<CRGuiCPnlTrace>(RCPnlKind::Trace);
    ASSERT_TRUE(here && there);
    // Both panels are loaded before "Slab" is added, so a Slab row later on proves that the panel
    // was reloaded after this point.
    here->Reload(0);
    there->Reload(0);
    // A trace added since: only a reload with bit 0 lists it.
    AddTrace(QStringLiteral("Slab"), QStringLiteral("Arch"), CRTrace::Area);

    CRGuiLRowTrace* wall = here->GetList()->FindTraceRow(QStringLiteral("Wall"));
    ASSERT_TRUE(wall);
    const QPoint at = Centre(wall);
    wall->OnMouse(RGM_LDBLCLK, 0, at.x(), at.y());
    // The effects of the double click are looked at only after posted events have been delivered.
    Pump();
    QString last;
    GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
    EXPECT_EQ(last, "Wall");
    EXPECT_EQ(host->commands, std::vector<int>{RMeasCmd::NewMeas});
    EXPECT_EQ(host->autoAssign, std::vector<bool>{false});
    // Searched for, not compared as a whole list, because other broadcasts may have been recorded
    // as well.
    EXPECT_NE(std::find(barHost->broadcasts.begin(), barHost->broadcasts.end(), 10), barHost->broadcasts.end());
    EXPECT_TRUE(there->GetList()->FindTraceRow(QStringLiteral("Slab"))) << "the other bar's trace panel reloaded";
    EXPECT_FALSE(here->GetList()->FindTraceRow(QStringLiteral("Slab"))) << "the picking bar keeps its rows";
}

TEST_F(MeasPanelsTest, SummaryAndQuantitiesFollowANewMeasurementAtOnce)
{
    CRBarCPnl& bar = MakeBar(0, {RCPnlKind::DoxSum, RCPnlKind::QtyLst});
    CRCPnlSet& set = bar.GetSet();
    auto* sum = set.GetPanelAs<CRGuiCPnlDoxSum>(RCPnlKind::DoxSum);
    auto* qty = set.GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst);
    ASSERT_TRUE(sum && qty);
    AddTko("5.1", "north", "Door", CRTrace::Count, 3);
    // The second measurement is made current, so the quantity panel should show "south" while the
    // summary counts both: 3 + 2 = 5.
    host->cur = AddTko("5.2", "south", "Door", CRTrace::Count, 2);
    set.OnEvent(9);
    EXPECT_EQ(GroupTotal(*sum, "Door\tCount"), "5.00");
    // Stops the test before GetChild(0) is used on an empty list.
    ASSERT_GT(qty->GetList()->GetCount(), 0);
    EXPECT_EQ(static_cast<CRGuiLRowQty*>(qty->GetList()->GetChild(0))->m_strLabel, "south");

    // A new measurement: the editor's change events reach the bar and both panels show it.
    host->cur = AddTko("5.3", "east", "Door", CRTrace::Count, 4);
    barHost->curDox = true;
    set.OnEvent(5);
    // The three Door counts add up to 3 + 2 + 4 = 9; no reload is called directly, the event alone
    // brings it about.
    EXPECT_EQ(GroupTotal(*sum, "Door\tCount"), "9.00");
    EXPECT_EQ(static_cast<CRGuiLRowQty*>(qty->GetList()->GetChild(0))->m_strLabel, "east");
    AddTko("5.4", "wall", "Wall", CRTrace::Length, 2);
    set.OnEvent(4);
    // Two points make one segment of 50. The wall was not made current, so the summary picks it up
    // from the page.
    EXPECT_EQ(GroupTotal(*sum, "Wall\tLength"), "50.00");
}

TEST_F(MeasPanelsTest, ABreakdownValueStoredInThePanelGoesToTheEditor)
{
    CSbvBrkdnCat cat;
    cat.Desc = QStringLiteral("Zone");
    const CSbvBrkdnCat* zone = CSbvBrkdnMgr::Get().AddCat(cat);
    ASSERT_TRUE(zone);
    // The category's ID is text, while the measurements and the host use it as a number.
    const int number = zone->ID.toInt();
    CSbvDoxTko* a = AddTko("5.1", "a", "Door", CRTrace::Count, 1);
    CSbvDoxTko* b = AddTko("5.2", "b", "Door", CRTrace::Count, 1);
    a->SetBrkdnValue(number, QStringLiteral("North"));
    b->SetBrkdnValue(number, QStringLiteral("South"));
    // There is no current measurement yet, so the panel works on these two. Their values differ,
    // and the cell shows "<various>" in place of either.
    host->selected = {a, b};
    CRBarCPnl& bar = MakeBar(0, {RCPnlKind::Brkdn});
    auto* panel = bar.GetSet().GetPanelAs<CRGuiCPnlBrkdn>(RCPnlKind::Brkdn);
    ASSERT_TRUE(panel);
    bar.GetSet().OnEvent(5);
    ASSERT_EQ(panel->GetList()->GetCount(), 1);
    // Two unchecked casts: the list's child is an input row, and that row's value control is the
    // breakdown cell.
    auto* cell = static_cast<CRGuiSmartBrkdn*>(static_cast<CRGuiLRowInp*>(panel->GetList()->GetChild(0))->GetValue());
    EXPECT_EQ(cell->GetDisplayText(), "<various>");

    QString message;
    ASSERT_TRUE(cell->StoreText(QStringLiteral("East"), message));
    // StoreText only posts the notice; the value reaches the host when the event is delivered.
    Pump();
    ASSERT_EQ(host->brkdns.size(), 1u);
    EXPECT_EQ(host->brkdns[0], std::make_pair(number, QStringLiteral("East")));
    EXPECT_NE(std::find(barHost->broadcasts.begin(), barHost->broadcasts.end(), 11), barHost->broadcasts.end())
        << "the filter panels hear of the new value";

    // A reload before the notice runs rebuilds the rows: the stored value still goes out.
    cell = static_cast<CRGuiSmartBrkdn*>(static_cast<CRGuiLRowInp*>(panel->GetList()->GetChild(0))->GetValue());
    ASSERT_TRUE(cell->StoreText(QStringLiteral("West"), message));
    // Sent before Pump on purpose: the rows are rebuilt while the notice for "West" is still
    // waiting. The cell pointer must be fetched again after this.
    bar.GetSet().OnEvent(5);
    Pump();
    // Exactly two entries, so "West" was neither lost in the rebuild nor sent twice.
    ASSERT_EQ(host->brkdns.size(), 2u);
    EXPECT_EQ(host->brkdns[1], std::make_pair(number, QStringLiteral("West")));

    // With a current measurement only that one is edited.
    host->cur = a;
    bar.GetSet().OnEvent(5);
    cell = static_cast<CRGuiSmartBrkdn*>(static_cast<CRGuiLRowInp*>(panel->GetList()->GetChild(0))->GetValue());
    // The host only records "East" and "West" and does not write them to the measurements, so a
    // still has the value it was given at the start.
    EXPECT_EQ(cell->GetDisplayText(), "North");
}

TEST_F(MeasPanelsTest, APictureOfTheMeasurementPanels)
{
    CSbvDoxTko* cur = AddTko("5.1", "North wall", "Wall", CRTrace::Length, 3);
    AddTko("5.2", "Front door", "Door", CRTrace::Count, 2);
    AddTko("5.3", "Back door", "Door", CRTrace::Count, 1);
    host->cur = cur;
    // Written before the bar is made, so that the trace panel can find it when it loads.
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, QStringLiteral("Wall"));
    CRBarCPnl& bar = MakeBar(0, {RCPnlKind::Trace, RCPnlKind::DoxSum, RCPnlKind::QtyLst}, 640);
    bar.GetSet().ReloadAll(0);
    if (auto* sum = bar.GetSet().GetPanelAs<CRGuiCPnlDoxSum>(RCPnlKind::DoxSum)) {
        // The group is opened so that the picture has member rows too; should it be missing, the
        // picture is taken without them.
        if (CRGuiLRowDox* row = sum->GetList()->FindGroupRow(QStringLiteral("Door\tCount")))
            row->SetExpanded(true);
        sum->GetList()->Relayout();
    }
    bar.update();
    Pump();
    // Grabbed after the relayout and the pumped events, so the picture shows the finished rows.
    const QImage shot = bar.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString path = vrnotest::TestRoot() + QStringLiteral("/meas-panels.png");
    ASSERT_TRUE(shot.save(path));
    std::printf("picture: %s\n", qPrintable(path));
    // With the variable set, a second copy goes to that folder; a failure to save it does not fail
    // the test.
    if (const char* keep = std::getenv("VRNO_KEEP_SHOTS"))
        shot.save(QString::fromLocal8Bit(keep) + QStringLiteral("/meas-panels.png"));
    // Something was painted: the picture is not one colour.
    int colours = 0;
    const QRgb first = shot.pixel(0, 0);
    // Every third pixel is compared with the corner one. The break leaves only the inner loop, and
    // the test on colours then ends the outer one, so colours finishes as 0 or 1.
    for (int y = 0; y < shot.height() && colours == 0; y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixel(x, y) != first) {
                ++colours;
                break;
            }
    EXPECT_GT(colours, 0);
}

TEST_F(MeasPanelsTest, TheFilterPanelBuildsTheDisplayFilterFromItsCombos)
{
    CSbvBrkdnCat cat;
    cat.Desc = QStringLiteral("Zone");
    const CSbvBrkdnCat* zone = CSbvBrkdnMgr::Get().AddCat(cat);
    ASSERT_TRUE(zone);
    const int number = zone->ID.toInt();
    CSbvDoxTko* north = AddTko("5.1", "a", "Door", CRTrace::Count, 1);
    CSbvDoxTko* south = AddTko("5.2", "b", "Door", CRTrace::Count, 1);
    north->SetBrkdnValue(number, QStringLiteral("North"));
    south->SetBrkdnValue(number, QStringLiteral("South"));
    // Only the north measurement gets a creator; the south one stays blank, which matters for the
    // last selection below.
    north->SetCreatedBy(QStringLiteral("kim"));
    CRBarCPnl& bar = MakeBar(0, {RCPnlKind::DoxFlt});
    auto* panel = bar.GetSet().GetPanelAs<CRGuiCPnlDoxFlt>(RCPnlKind::DoxFlt);
    ASSERT_TRUE(panel);
    bar.GetSet().OnEvent(11);
    CRGuiListInp* list = panel->GetList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(static_cast<CRGuiLRowInp*>(list->GetChild(0))->m_strDesc, "Created by: ");
    EXPECT_EQ(static_cast<CRGuiLRowInp*>(list->GetChild(1))->m_strDesc, "Zone: ");
    auto* creators = static_cast<CRGuiComboFltText*>(static_cast<CRGuiLRowInp*>(list->GetChild(0))->GetValue());
    auto* codes = static_cast<CRGuiComboFltText*>(static_cast<CRGuiLRowInp*>(list->GetChild(1))->GetValue());
    EXPECT_EQ(creators->GetCount(), 3) << "no filter, <blank> and kim";
    // No filter, <blank>, North and South, so the codes taken from the measurements start at index
    // 2.
    ASSERT_EQ(codes->GetCount(), 4);
    EXPECT_EQ(codes->GetItemText(2), "North");
    EXPECT_EQ(codes->GetItemText(3), "South");

    {
        // No filter set: the select button says so, even before a show mode.
        RMsgBoxRecorder boxes;
        panel->SelectMatching();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("You must set filters")));
    }

    // A code chosen while the show mode is "----" changes the filter, not the drawing.
    QString message;
    ASSERT_TRUE(codes->SelectItem(2, message));
    Pump();
    QString code;
    EXPECT_TRUE(panel->GetFilter().GetRequired(number, code));
    EXPECT_EQ(code, "North");
    // The panel's own filter already requires North, but the host has not been told of it.
    EXPECT_EQ(host->filterChanges, 0);

    // "Hide" gives the filter to the drawing and tells the panels.
    CRGuiCombo* showHide = static_cast<CRGuiCombo*>(panel->GetChild(panel->GetCount() - 3));
    ASSERT_TRUE(showHide->SelectItem(2, message));
    Pump();
    // The pointers are compared: the drawing uses the panel's own filter object, not a copy, so
    // that filter must not outlive its panel there.
    EXPECT_EQ(host->filter, &panel->GetFilter());
    EXPECT_EQ(panel->GetFilter().Mode, CSbvBrkdnFlt::MatchNotMet);
    // The filter asks for North and the mode turns the result round: north meets the condition and
    // is hidden, south does not and stays visible.
    EXPECT_FALSE(panel->GetFilter().Match(*north, true)) << "the North measurement is hidden";
    EXPECT_TRUE(panel->GetFilter().Match(*south, true));
    EXPECT_NE(std::find(host->events.begin(), host->events.end(), 12), host->events.end());

    // Selecting the matching measurements hands them to the editor.
    panel->SelectMatching();
    EXPECT_EQ(host->commands, std::vector<int>{RMeasCmd::SelectMarked});
    {
        RMsgBoxRecorder boxes;
        // Item 1 is <blank>. With North still required, north fails on its creator kim and south
        // on its code, so nothing is left to select.
        ASSERT_TRUE(creators->SelectItem(1, message));
        Pump();
        panel->SelectMatching();
        EXPECT_EQ(boxes.Texts(), QStringList{"No measurements or annotations pass the filters"})
            << "North was created by kim, not by nobody";
    }

    // The bar hidden: the show mode goes back to "----" and the drawing shows everything.
    panel->ResetFilter();
    // A null filter on the host means that no measurement is held back.
    EXPECT_EQ(host->filter, nullptr);
}

TEST(DoxFltCombos, TheShowHideComboExplainsItselfAndOffersItsThreeModes)
{
    // The combo is made on its own, without panel or bar, since its tip and items do not depend on
    // them.
    CRGuiComboShowHide combo(2);
    QString tip;
    EXPECT_TRUE(combo.GetToolTipText(0, 0, tip));
    EXPECT_EQ(tip, "Show/Hide measurements that match all the filters");
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItemText(0), "----");
    // The value is the item's index as text, not a number.
    EXPECT_EQ(combo.GetItemValue(2), "2");
}

TEST_F(MeasPanelsTest, TheDrawingLetsGoOfTheFilterOfAPanelThatIsGone)
{
    AddTko("5.1", "a", "Door", CRTrace::Count, 1);
    struct Case {
        const char* how;
        std::function<void(CRBarCPnl&)> remove;
    } const cases[] = {
        {"moved within its bar", [](CRBarCPnl& bar) { bar.GetSet().AddPanel(0, RCPnlKind::DoxFlt); }},
        {"the bar's layout torn down", [](CRBarCPnl& bar) { bar.GetSet().Layout(nullptr); }},
        {"removed by its button", [](CRBarCPnl& bar) { bar.GetSet().RemovePanel(0); }},
    };
    for (const Case& c : cases) {
        // The number of bars so far serves as the index, giving 0, 1 and 2. Bars of earlier cases
        // stay alive until TearDown, so each case needs its own.
        CRBarCPnl& bar = MakeBar(int(bars.size()), {RCPnlKind::DoxFlt, RCPnlKind::QtyLst});
        auto* panel = bar.GetSet().GetPanelAs<CRGuiCPnlDoxFlt>(RCPnlKind::DoxFlt);
        ASSERT_TRUE(panel) << c.how;
        QString message;
        // The show/hide combo is found by its place, third from the end of the panel's children;
        // controls added after it would shift this index.
        ASSERT_TRUE(static_cast<CRGuiCombo*>(panel->GetChild(panel->GetCount() - 3))->SelectItem(1, message));
        Pump();
        // Without this check the null expected below would prove nothing, as the filter might
        // never have been handed over.
        ASSERT_EQ(host->filter, &panel->GetFilter()) << c.how;
        c.remove(bar);
        // Checked without Pump, so the filter has to be dropped during the removal itself. The
        // panel pointer may be stale by now, and only the host is read.
        EXPECT_EQ(host->filter, nullptr) << c.how;
    }
}
