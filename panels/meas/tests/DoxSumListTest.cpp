// The measurement summary's rows: totals per trace and first data type, groups in key order
// with their members sorted, expanded groups kept across reloads, and the synchronised group
// of the current measurement.
#include "guikit/tests/GuiTestUtil.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/meas/DoxSumList.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Fills a summary list with measurements made in code and compares its rows, as text, with what
// the page should add up to. Add puts a measurement on the fake host's page, but the list shows it
// only after LoadGroups or Sync has run, so the tests change the host first and load afterwards.
// Rows then flattens the list's groups and visible members into strings that can be compared in
// one step. The fixture owns the measurements, while the host's page holds plain pointers to them.
class DoxSumListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain pointer is taken before the move, because ownership passes to SetCPnlMeasHost
        // while the tests still need to set the host's fields and read what it recorded.
        auto owned = std::make_unique<MeasTestHost>();
        host = owned.get();
        SetCPnlMeasHost(std::move(owned));
        root = std::make_unique<CRGuiRoot>(&window);
        list = root->AddNew<CRGuiListDoxSum>();
        window.resize(320, 400);
        root->resize(320, 400);
    }
    void TearDown() override
    {
        // The controls are destroyed while the host is still set; list and host must not be used
        // after this. The measurements go later, with the fixture's members.
        root.reset();
        SetCPnlMeasHost(nullptr);
    }

    // A counted measurement of points on the page.
    CSbvDoxTko* Add(const QString& id, const QString& desc, const QString& trace, int dataType, int points)
    {
        auto tko = std::make_unique<CSbvDoxTko>();
        CRTrace t;
        t.SetDefaults();
        t.Desc = trace;
        t.DataTypes[0] = dataType;
        tko->SetTrace(t, nullptr);
        tko->SetID(id);
        tko->SetDesc(desc);
        // Neighbouring points are 10 across and 5 down, so a segment is sqrt(125) = 11.18 long;
        // two points of a Length trace give the 11.18 expected below.
        for (int i = 0; i < points; ++i)
            tko->AddPt(i * 10, i * 5, false);
        tko->Recalc(1);
        host->page.push_back(tko.get());
        tkos.push_back(std::move(tko));
        // Growing the vector moves the owning pointers, not the measurements, so this pointer and
        // those on the page stay valid for the test.
        return tkos.back().get();
    }
    // Group rows as "trace total unit", member rows indented, "*" on the current one.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            // The cast is unchecked: it relies on the list's children being CRGuiLRowDox rows,
            // groups and members alike.
            const auto* row = static_cast<const CRGuiLRowDox*>(list->GetChild(i));
            QString text = row->IsGroup() ? QString() : QStringLiteral("  ");
            text += row->m_strDesc + QLatin1Char(' ') + row->m_strQty.trimmed();
            if (row->m_bCurrent)
                text += QLatin1Char('*');
            rows << text;
        }
        return rows;
    }

    NotifyWindow window;
    std::unique_ptr<CRGuiRoot> root;
    CRGuiListDoxSum* list = nullptr;
    MeasTestHost* host = nullptr;
    std::vector<std::unique_ptr<CSbvDoxTko>> tkos;
};

}  // namespace

TEST_F(DoxSumListTest, MeasurementsAreTotalledPerTraceAndFirstDataType)
{
    Add("5.1", "b wall", "Wall", CRTrace::Count, 3);
    Add("5.2", "a wall", "Wall", CRTrace::Count, 2);
    Add("5.3", "run", "Wall", CRTrace::Length, 2);
    Add("5.4", "slab", "Slab", CRTrace::Count, 4);
    Add("5.5", "none", "Slab", CRTrace::NoData, 7);
    list->LoadGroups(0, false);
    EXPECT_EQ(Rows(), (QStringList{"Slab 0.00", "Slab 4.00", "Wall 5.00", "Wall 11.18"}))
        << "no data type counts 0; the same description with another first data type is its own group";
    ASSERT_EQ(list->Groups().size(), 4u);
    // The key is the description, a tab and the data type's name. The space before "No data type"
    // sorts ahead of the C of "Count", which puts the 0.00 group first.
    EXPECT_EQ(list->Groups()[0]->Key, "Slab\t No data type");
    EXPECT_EQ(list->Groups()[2]->Key, "Wall\tCount");

    // Expanded, a group lists its measurements by description.
    static_cast<CRGuiLRowDox*>(list->GetChild(2))->SetExpanded(true);
    EXPECT_EQ(Rows(), (QStringList{"Slab 0.00", "Slab 4.00", "Wall 5.00", "  a wall 2.00", "  b wall 3.00", "Wall 11.18"}));
    // Members are inserted below their group, so the Wall count group is still child 2 and the
    // same index closes it.
    static_cast<CRGuiLRowDox*>(list->GetChild(2))->SetExpanded(false);
    EXPECT_EQ(list->GetCount(), 4);
}

TEST_F(DoxSumListTest, ANewMeasurementIsCountedAtTheNextReloadAndExpandedGroupsStay)
{
    Add("5.1", "first", "Wall", CRTrace::Count, 3);
    Add("5.2", "slab", "Slab", CRTrace::Count, 1);
    list->LoadGroups(0, false);
    list->FindGroupRow("Wall\tCount")->SetExpanded(true);
    ASSERT_EQ(Rows(), (QStringList{"Slab 1.00", "Wall 3.00", "  first 3.00"}));

    Add("5.3", "second", "Wall", CRTrace::Count, 4);
    // With 1 as the first argument the open groups survive the reload; the 0 used further down
    // closes them.
    list->LoadGroups(1, false);
    EXPECT_EQ(Rows(), (QStringList{"Slab 1.00", "Wall 7.00", "  first 3.00", "  second 4.00"}))
        << "the group stays open by its key, not its position";
    list->LoadGroups(0, false);
    EXPECT_EQ(Rows(), (QStringList{"Slab 1.00", "Wall 7.00"}));
}

TEST_F(DoxSumListTest, SyncOpensOnlyTheGroupOfTheCurrentMeasurement)
{
    Add("5.1", "wall", "Wall", CRTrace::Count, 3);
    CSbvDoxTko* slab = Add("5.2", "slab", "Slab", CRTrace::Count, 1);
    list->LoadGroups(0, false);
    list->FindGroupRow("Wall\tCount")->SetExpanded(true);
    host->cur = slab;
    EXPECT_TRUE(list->Sync());
    // Sync opened Slab and also closed Wall, which had been opened by hand.
    EXPECT_EQ(Rows(), (QStringList{"Slab 1.00", "  slab 1.00*", "Wall 3.00"}));
    EXPECT_FALSE(list->Sync()) << "nothing changes a second time";

    // A new current measurement is followed as soon as the list loads again.
    CSbvDoxTko* added = Add("5.3", "new wall", "Wall", CRTrace::Count, 2);
    host->cur = added;
    // The second argument makes the load follow the current measurement: Wall opens for the new
    // one, and Slab closes although the first argument is 1.
    list->LoadGroups(1, true);
    EXPECT_EQ(Rows(), (QStringList{"Slab 1.00", "Wall 5.00", "  new wall 2.00*", "  wall 3.00"}));
}

TEST_F(DoxSumListTest, ADoubleClickedMeasurementIsShownInTheDrawing)
{
    Add("5.1", "wall", "Wall", CRTrace::Count, 3);
    list->LoadGroups(0, false);
    ShowActive(&window);
    // The rows need a layout before GetRect can give a position to click on.
    root->Relayout();
    auto* group = static_cast<CRGuiLRowDox*>(list->GetChild(0));
    const RECT r = group->GetRect();
    group->OnMouse(RGM_LDBLCLK, 0, r.right - 4, r.top + 2);
    ASSERT_EQ(list->GetCount(), 2) << "a double click toggles a group";
    auto* member = static_cast<CRGuiLRowDox*>(list->GetChild(1));
    const RECT m = member->GetRect();
    member->OnMouse(RGM_LDBLCLK, 0, m.right - 4, m.top + 2);
    // Just one id is recorded, so the double click on the group went to no measurement.
    EXPECT_EQ(host->gotoIds, QStringList{"5.1"});
    EXPECT_GE(host->focusBacks, 2);
}
