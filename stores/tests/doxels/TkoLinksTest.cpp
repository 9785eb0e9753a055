// What ties a measurement to the outside: traces and their extension instances, breakdown
// values of a new measurement and from the control panel, shared properties of group members
// and project defaults.
#include "model/doxels/BrkdnVals.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "stores/tests/doxels/DoxDbEnv.h"
#include "model/doxels/tests/ExtTestUtil.h"

#include "foundation/Var.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/BrkdnMgr.h"

#include <gtest/gtest.h>

// SetTrace is called three times on one measurement: first to create the instance, then with only
// the description changed, then with a template name that cannot be found. The outcome depends on
// the order, since the second call must find the value set after the first.
TEST(TkoLinks, TracesKeepOrReplaceTheExtensionInstance)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("JOIST"));
    std->AddVar(QStringLiteral("Spacing"), CSbvExtVarInfo::Number, 0);
    RTestStdScope scope(std::move(std));
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Length);
    trace.SetExtID(QStringLiteral("JOIST"));
    tko.SetTrace(trace, nullptr);
    ASSERT_TRUE(tko.GetExtInst());
    CRVar spacing;
    spacing.SetDouble(16);
    tko.GetExtInst()->SetVarValue(QStringLiteral("Spacing"), spacing);
    // The same template and no instance given: the instance and its values stay.
    trace.Desc = QStringLiteral("Floor joists");
    tko.SetTrace(trace, nullptr);
    ASSERT_TRUE(tko.GetExtInst());
    EXPECT_TRUE(tko.HasExtVar(QStringLiteral("Spacing"), true));
    EXPECT_EQ(tko.GetDisplayDesc(), QLatin1String("Floor joists"));
    double value = 0;
    // The 16 was set on the instance before the second SetTrace, so reading it back shows that the
    // instance was not rebuilt with defaults.
    tko.GetExtVarValue(QStringLiteral("Spacing"), nullptr, &value, true);
    EXPECT_EQ(value, 16);
    // The template was moved into the scope, which leaves std empty, so the pointer to compare
    // with has to come from the scope.
    EXPECT_EQ(tko.GetExtStdFmla(), scope.operator->());
    // A template that does not exist: no instance, and the trace forgets it.
    trace.SetExtID(QStringLiteral("NOSUCH"));
    tko.SetTrace(trace, nullptr);
    EXPECT_FALSE(tko.GetExtInst());
    EXPECT_TRUE(tko.GetTrace()->GetExtID().isEmpty());
    // With the name cleared the trace asks for no template, and a measurement without one counts
    // as valid.
    EXPECT_TRUE(tko.IsExtValid());
}

// The variable's mode decides what a member takes over: Height, with MPSum, is shared by the
// group, while Waste, with 0, belongs to each page.
TEST(TkoLinks, GroupMembersShareTheRootsPropertiesAndFormulaInputs)
{
    auto std = std::make_unique<RTestFmlaStd>(QStringLiteral("WALL"));
    std->AddVar(QStringLiteral("Height"), CSbvExtVarInfo::Number, CSbvExtStdItem::MPSum);
    std->AddVar(QStringLiteral("Waste"), CSbvExtVarInfo::Number, 0);
    RTestStdScope scope(std::move(std));
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.SetExtID(QStringLiteral("WALL"));
    CSbvDoxTko root, member;
    // Both sides need an instance before the copy, because the root's values are set through its
    // own and the member's are read back from the other.
    for (CSbvDoxTko* tko : {&root, &member})
        tko->SetTrace(trace, nullptr);
    CRVar v;
    v.SetDouble(9);
    root.GetExtInst()->SetVarValue(QStringLiteral("Height"), v);
    // Waste gets the same 9 as Height, so the member's 0 below can only mean that the value was
    // left out of the copy.
    root.GetExtInst()->SetVarValue(QStringLiteral("Waste"), v);
    root.SetDesc(QStringLiteral("Core wall"));
    root.SetTrFreeze(true);
    root.SetIssueSummary(2, 1);
    member.CopyCommonFrom(root);
    EXPECT_EQ(member.GetDesc(), QLatin1String("Core wall"));
    EXPECT_TRUE(member.GetTrFreeze());
    EXPECT_EQ(member.GetVals().IssueCount, 2);
    double value = 0;
    member.GetExtVarValue(QStringLiteral("Height"), nullptr, &value, true);
    EXPECT_EQ(value, 9) << "an input of the free formula";
    member.GetExtVarValue(QStringLiteral("Waste"), nullptr, &value, true);
    EXPECT_EQ(value, 0) << "a value of each page: its default";
    // A root without an instance takes the member's away.
    CSbvDoxTko bare;
    // The bare measurement has no trace and therefore no instance, and the copy carries that
    // absence over as well.
    member.CopyCommonFrom(bare);
    EXPECT_FALSE(member.GetExtInst());
}

// Three defaults meet a WALL measurement: one fits a number, one names a formula and one belongs
// to another template, so only Height may change.
TEST(TkoLinks, ProjectDefaultsChangeOnlyTheirTemplatesVariables)
{
    auto wall = std::make_unique<RTestFmlaStd>(QStringLiteral("WALL"));
    wall->AddVar(QStringLiteral("Height"), CSbvExtVarInfo::Number, 0);
    wall->AddVar(QStringLiteral("Area2"), CSbvExtVarInfo::Formula, 0, QStringLiteral("Area * 2"));
    RTestStdScope scope(std::move(wall));
    CSbvExtProjDfltMap defaults;
    auto add = [&defaults](const char* name, const char* stdId, const char* value) {
        // The map is keyed by the upper-case name, while VarName keeps the spelling given.
        CSbvExtProjDflt& dflt = defaults[QString::fromLatin1(name).toUpper()];
        dflt.VarName = QString::fromLatin1(name);
        dflt.StdExtID = QString::fromLatin1(stdId);
        dflt.Value = QString::fromLatin1(value);
    };
    add("Height", "WALL", "12");
    add("Area2", "WALL", "5");
    add("Depth", "SLAB", "4");
    CSbvDoxUpdProjDflt record(defaults);
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.SetExtID(QStringLiteral("WALL"));
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetID(QStringLiteral("5.77"));
    tko->SetTrace(trace, nullptr);
    // The record takes ownership in SetStored, so this plain pointer is good only until another
    // measurement is stored in it.
    CSbvDoxTko* stored = tko.get();
    record.SetStored(std::move(tko));
    EXPECT_TRUE(record.Apply());
    // Applying twice still leaves the identifier in the changed list once, as the check on
    // GetChanged shows.
    EXPECT_TRUE(record.Apply());
    double value = 0;
    stored->GetExtVarValue(QStringLiteral("Height"), nullptr, &value, true);
    EXPECT_EQ(value, 12);
    stored->GetExtVarValue(QStringLiteral("Area2"), nullptr, &value, true);
    // The measurement has no points, so Area * 2 is 0, and a default wrongly taken would show as
    // 5.
    EXPECT_EQ(value, 0) << "a formula takes no project default";
    EXPECT_EQ(record.GetChanged(), QStringList{QStringLiteral("5.77")});
    auto other = std::make_unique<CSbvDoxTko>();
    record.SetStored(std::move(other));
    // This measurement has no template, so none of the defaults fits and Apply reports nothing to
    // change.
    EXPECT_FALSE(record.Apply());
}

// Each category covers one case: the first has a value in the trace and a last used one, the
// second only a last used one, and the third has both but is not used in the project.
TEST_P(DoxDbTest, ANewMeasurementTakesBreakdownValuesFromItsTraceThenTheLastUsed)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    CSbvBrkdnCat cat;
    QString ids[3];
    for (int i = 0; i < 3; ++i) {
        cat.Desc = QStringLiteral("Category %1").arg(i);
        const CSbvBrkdnCat* added = mgr.AddCat(cat);
        ASSERT_TRUE(added);
        // The manager assigns the identifiers, so they are read from the added category, not
        // assumed.
        ids[i] = added->ID;
        mgr.SetMRU(ids[i], QStringLiteral("last %1").arg(i));
    }
    mgr.FindCatByID(ids[2])->ProjUsed = 0;
    CRTrace trace = MakeTrace(CRTrace::Count);
    trace.SetBrkdnValue(ids[0], QStringLiteral("from trace"));
    trace.SetBrkdnValue(ids[2], QStringLiteral("unused"));
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.3"));
    tko.SetGuid(QStringLiteral("G"));
    tko.SetBrkdnValue(ids[1].toInt(), QStringLiteral("old"));
    // PrepareAsNew drops the identity set above and fills the breakdown values again: the trace
    // wins for the first category, and the last used value replaces "old" in the second.
    tko.PrepareAsNew(&trace);
    EXPECT_TRUE(tko.GetOwnID().isEmpty());
    EXPECT_TRUE(tko.GetVals().Guid.isEmpty());
    EXPECT_EQ(tko.GetBrkdnValue(ids[0].toInt()), QLatin1String("from trace"));
    EXPECT_EQ(tko.GetBrkdnValue(ids[1].toInt()), QLatin1String("last 1"));
    // Neither the trace's "unused" nor "last 2" gets through, because ProjUsed is 0 for this
    // category.
    EXPECT_TRUE(tko.GetBrkdnValue(ids[2].toInt()).isEmpty());
    EXPECT_GT(tko.GetCreated(), 0);
}

// The panel's values are applied to the stored row through an update record, so the result is read
// from a freshly loaded measurement and not from the local one.
TEST_P(DoxDbTest, ThePanelsBreakdownValuesReachAStoredMeasurement)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    mgr.SetProject(QStringLiteral("5"));
    CSbvBrkdnCat cat;
    QString ids[3];
    for (int i = 0; i < 3; ++i) {
        cat.Desc = QStringLiteral("Category %1").arg(i);
        const CSbvBrkdnCat* added = mgr.AddCat(cat);
        ASSERT_TRUE(added);
        ids[i] = added->ID;
    }
    mgr.FindCatByID(ids[2])->ProjUsed = 0;
    mgr.SetMRU(ids[1], QStringLiteral("earlier"));
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.70"));
    tko.SetDwgID(QStringLiteral("5.1"));
    tko.AddPt(1, 1, false);
    tko.SetBrkdnValue(ids[1].toInt(), QStringLiteral("keep"));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);

    CSbvBrkdnVals vals;
    // Values runs parallel to the manager's categories and is indexed by position, not by
    // identifier, so it is sized only after all three categories have been added.
    vals.Values.resize(mgr.Cats().size());
    vals.Values[size_t(mgr.FindCatIndex(ids[0]))] = {QStringLiteral("North"), 0};
    // The second member marks a mixed value, one that differs across the selection. Its text must
    // not be written, so "keep" has to survive in the measurement.
    vals.Values[size_t(mgr.FindCatIndex(ids[1]))] = {QStringLiteral("mixed"), 1};
    vals.Values[size_t(mgr.FindCatIndex(ids[2]))] = {QStringLiteral("unused"), 0};
    CSbvDoxUpdBrkdn record(QStringLiteral("5.70"), vals);
    EXPECT_EQ(m_mgr->ApplyDoxAct(record), 1);
    EXPECT_TRUE(record.Message().isEmpty());
    std::unique_ptr<CSbvDox> back = m_mgr->LoadDox(QStringLiteral("5.70"), 0, 0);
    ASSERT_TRUE(back && back->IsTko());
    const auto& stored = static_cast<const CSbvDoxTko&>(*back);
    EXPECT_EQ(stored.GetBrkdnValue(ids[0].toInt()), QLatin1String("North"));
    EXPECT_EQ(stored.GetBrkdnValue(ids[1].toInt()), QLatin1String("keep"));
    // The panel did supply a value here, but the category is switched off for the project, so it
    // is not stored.
    EXPECT_TRUE(stored.GetBrkdnValue(ids[2].toInt()).isEmpty());
    // The value set becomes the category's last used one; a mixed one changes nothing.
    EXPECT_EQ(mgr.FindCatByID(ids[0])->MRU, QLatin1String("North"));
    EXPECT_EQ(mgr.FindCatByID(ids[1])->MRU, QLatin1String("earlier"));

    // An annotation has no breakdown values: nothing to rewrite.
    CSbvDoxAnoText text;
    text.SetID(QStringLiteral("5.71"));
    text.SetDwgID(QStringLiteral("5.1"));
    ASSERT_EQ(m_mgr->AddDox(text, error), 1);
    CSbvDoxUpdBrkdn forText(QStringLiteral("5.71"), vals);
    // Having nothing to rewrite still counts as success for the manager, although Apply itself
    // returns false.
    EXPECT_EQ(m_mgr->ApplyDoxAct(forText), 1);
    EXPECT_FALSE(forText.Apply());
}

// One filter is tried on a measurement that has the required value and on an annotation that
// cannot have it. Under MatchNotMet a second argument of true turns the answer round, so each
// doxel passes exactly one of its two calls.
TEST(TkoLinks, TheBreakdownFilterReadsADoxelsCreatorAndValues)
{
    CSbvDoxTko tko;
    tko.SetCreatedBy(QStringLiteral("ann"));
    // The number 3 is the category's identifier and must be the same in SetRequired below. The
    // pair is compared directly, so no category has to be added first.
    tko.SetBrkdnValue(3, QStringLiteral("Wall"));
    std::unique_ptr<CSbvDox> note = CreateDoxel(QStringLiteral("AnoText"), nullptr);
    ASSERT_TRUE(note);
    note->SetCreatedBy(QStringLiteral("ann"));
    CSbvBrkdnFlt filter;
    filter.Mode = CSbvBrkdnFlt::MatchNotMet;
    filter.SetRequired(3, QStringLiteral("Wall"));
    EXPECT_TRUE(filter.Match(tko, false));
    EXPECT_FALSE(filter.Match(tko, true));
    // An annotation carries no breakdown values, so it never meets a required code.
    EXPECT_FALSE(filter.Match(*note, false));
    EXPECT_TRUE(filter.Match(*note, true));
    // Clearing removes the required code, which leaves the creator to decide. Both doxels were
    // created by "ann", so a filter for "bob" rejects the two alike.
    filter.Clear();
    filter.Creator = QStringLiteral("bob");
    EXPECT_FALSE(filter.Match(tko, false));
    EXPECT_FALSE(filter.Match(*note, false));
}
