// The display filter: the focus kinds, hide-all, pattern-search doxels with their setting, the
// program-wide switch for extension assignments and the control panel's query.
#include "model/drawing/DwgDoxFlt.h"

#include "model/drawing/DwgHooks.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A measurement that an extension's instance is assigned to.
class RExtTko : public CSbvDoxTko {
public:
    // Answers true with no assignment behind it, so the program-wide switch has something to hide.
    bool HasExtAsn() const override { return true; }
};

// Each test starts with four doxels on one drawing: three measurements, 5.1 to 5.3, that differ in
// layer and import flag, and the pattern-search rectangle 5.4, which stays hidden until its own
// switch is on.
class DoxFltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Add("5.1", "L1", false);
        Add("5.2", "L2", true);
        Add("5.3", "L9", false);
        auto ps = std::make_unique<CSbvDoxAnoPSRect>();
        ps->SetID(QStringLiteral("5.4"));
        dwg.AddDox(std::move(ps));
    }
    // The hooks belong to the program, not to the drawing. Without the empty set put back, the
    // layer list of one test would still be asked in the next.
    void TearDown() override { SetDwgHooks({}); }

    // The import flag becomes the doxel's filter flag, 1 for imported. The import focus sorts by
    // it: "Shared" shows the flagged 5.2, "Old" the other two.
    void Add(const char* id, const char* layer, bool imported)
    {
        auto tko = std::make_unique<CSbvDoxTko>();
        tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
        tko->AddPt(0, 0, false);
        tko->AddPt(10, 0, false);
        tko->SetID(QLatin1String(id));
        tko->SetLayerID(QLatin1String(layer));
        tko->SetFilterFlag(imported ? 1 : 0);
        dwg.AddDox(std::move(tko));
    }

    // The IDs of the shown doxels.
    QStringList Shown() const
    {
        // The IDs keep the drawing's own order, so a test can compare them with a fixed list.
        QStringList ids;
        for (const auto& dox : dwg.GetDoxs()) {
            if (dox->IsVisible())
                ids << dox->GetOwnID();
        }
        return ids;
    }

    CSorbelDwg dwg;
};

}  // namespace

TEST_F(DoxFltTest, FocusKindsShowTheirOwnDoxels)
{
    RDwgHooks hooks;
    // L1 is reported as shown with 1 and L2 as hidden with 0. L9, the layer of 5.3, has no entry
    // at all.
    hooks.listLayers = [](const CSorbelDwg&, QHash<QString, int>& layers) {
        layers.insert(QStringLiteral("L1"), 1);
        layers.insert(QStringLiteral("L2"), 0);
    };
    SetDwgHooks(hooks);
    const struct {
        int kind;
        const char* text;
        QStringList shown;
    } cases[] = {
        // An unknown layer stays shown; the pattern-search doxel is hidden by its switch.
        {CRDwgDoxFlt::KindLayers, "", {"5.1", "5.3"}},
        {CRDwgDoxFlt::KindDox, "5.2", {"5.2"}},
        {CRDwgDoxFlt::KindImport, "Shared", {"5.2"}},
        {CRDwgDoxFlt::KindImport, "Old", {"5.1", "5.3"}},
        {CRDwgDoxFlt::KindImport, "None", {}},
        {CRDwgDoxFlt::KindImport, "", {"5.1", "5.2", "5.3"}},
        {CRDwgDoxFlt::KindImport, "Both", {"5.1", "5.2", "5.3"}},
    };
    // The cases run one after the other on the same drawing, so each filter has to replace the one
    // before: after "None" has hidden everything, the empty text must bring all three measurements
    // back.
    for (const auto& c : cases) {
        dwg.SetDoxFilter(c.kind, QLatin1String(c.text));
        EXPECT_EQ(Shown(), c.shown) << c.kind << " " << c.text;
    }
    // Kind 0 rebuilds what is set.
    dwg.SetDoxFilter(0, QString());
    // The last case had set the import focus, so that kind must survive the call with 0 and an
    // empty text.
    EXPECT_EQ(dwg.GetDoxFilter().GetKind(), CRDwgDoxFlt::KindImport);
}

TEST_F(DoxFltTest, AFilterNeverSetFiltersByLayers)
{
    // Built directly and not through SetDoxFilter, so no kind has been chosen when Rebuild runs.
    CRDwgDoxFlt filter(&dwg);
    filter.Rebuild();
    EXPECT_EQ(filter.GetKind(), CRDwgDoxFlt::KindLayers);
}

TEST_F(DoxFltTest, HideAllWinsAndAQueryCannotShowWhatTheFocusHides)
{
    // The drawing is handed the address of a query, so both are named objects and not temporaries.
    // The fixture's drawing outlives them, which is why the query is set back to nullptr before
    // the test ends.
    const RDoxQueryFn all = [](const CSbvDox&, int) { return true; };
    const RDoxQueryFn notFirst = [](const CSbvDox& dox, int) { return dox.GetOwnID() != QLatin1String("5.1"); };
    dwg.SetDoxFilter(CRDwgDoxFlt::KindImport, QStringLiteral("Old"));
    dwg.SetDoxQuery(&all);
    EXPECT_EQ(Shown(), (QStringList{"5.1", "5.3"}));
    // "Old" leaves 5.1 and 5.3, and the query then takes out 5.1, so 5.3 alone passes both.
    dwg.SetDoxQuery(&notFirst);
    EXPECT_EQ(Shown(), QStringList{"5.3"});
    // Apply answers for the focus without the query: 5.1 still gets 1 although the query hides it,
    // while the imported 5.2 gets 0.
    EXPECT_EQ(dwg.GetDoxFilter().Apply(*dwg.FindDoxById(QStringLiteral("5.1"))), 1);
    EXPECT_EQ(dwg.GetDoxFilter().Apply(*dwg.FindDoxById(QStringLiteral("5.2"))), 0);
    dwg.SetHideAllDox(1);
    EXPECT_EQ(Shown(), QStringList{});
    // Hide-all does not touch the focus. Once it is off and the query is gone, "Old" is still in
    // force and 5.1 and 5.3 come back without being set again.
    dwg.SetHideAllDox(0);
    dwg.SetDoxQuery(nullptr);
    EXPECT_EQ(Shown(), (QStringList{"5.1", "5.3"}));
}

TEST_F(DoxFltTest, ThePatternSearchSwitchIsKeptAtOnceAndOutlivesTheDrawing)
{
    // The switch is a stored setting shared by all drawings, so the test depends on finding it off
    // and leaves it off at the end.
    EXPECT_EQ(dwg.GetShowPSrchDox(), 0);
    dwg.SetShowPSrchDox(1);
    EXPECT_TRUE(Shown().contains(QLatin1String("5.4")));
    QString stored;
    // Read while the drawing is still alive, which shows that the setter itself writes the setting
    // and not the end of the drawing.
    ASSERT_TRUE(GetAppPrefs()->ReadStr(RPref::BarPSrch_AnoShow, stored));
    EXPECT_EQ(stored, QLatin1String("1"));
    {
        CSorbelDwg other;
        EXPECT_EQ(other.GetShowPSrchDox(), 1);
        other.SetShowPSrchDox(0);
    }
    // Built after the other drawing is gone, so the 0 it reads can come from nowhere but the kept
    // setting.
    CSorbelDwg later;
    EXPECT_EQ(later.GetShowPSrchDox(), 0);
    dwg.SetShowPSrchDox(0);
}

TEST_F(DoxFltTest, TheProgramWideSwitchHidesMeasurementsWithAnExtension)
{
    auto ext = std::make_unique<RExtTko>();
    ext->SetID(QStringLiteral("5.3"));
    // The fixture's 5.3 has to go first, so that the ID names the new measurement alone when the
    // shown IDs are checked.
    dwg.DeleteDoxById(QStringLiteral("5.3"));
    dwg.AddDox(std::move(ext));
    dwg.SetHideExtAsnDox(1);
    EXPECT_FALSE(Shown().contains(QLatin1String("5.3")));
    // A drawing created afterwards reports the switch although it was set on another one. It is
    // therefore turned off again below, or it would reach into later tests.
    CSorbelDwg other;
    EXPECT_EQ(other.GetHideExtAsnDox(), 1);
    dwg.SetHideExtAsnDox(0);
    EXPECT_TRUE(Shown().contains(QLatin1String("5.3")));
}
