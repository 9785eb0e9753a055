// Formula instances: the recalculation over point groups (sums, chains, cycles), unit
// conversion of the quantities, the hot-key increments, merging and page values, one variable
// set on a copy, the stream form and the values of several measurements edited together.
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/tests/ExtTestKit.h"
#include "foundation/Units.h"

#include <gtest/gtest.h>

namespace {

// Three groups of 10, 20 and 30 square units.
RTestMeas ThreeAreas()
{
    // Each rectangle is one unit high, so the areas equal the widths 10, 20 and 30, and the whole
    // measurement has an area of 60.
    return RTestMeas({RTestMeas::Rect(0, 0, 10, 1), RTestMeas::Rect(0, 10, 20, 11), RTestMeas::Rect(0, 20, 30, 21)});
}

void InitStd(CSbvExtStdFmla& std, const char* id, bool byGroup)
{
    std.ID = QString::fromLatin1(id);
    std.CalcByGrp = byGroup ? 1 : 0;
}

}  // namespace

TEST(ExtInst, CalculatingByGroupSumsEachGroupOnceAlsoThroughAChainOfFormulas)
{
    RExtStoreScope scope;
    for (bool byGroup : {true, false}) {
        CSbvExtStdFmla std;
        // Both rounds add a template within the same scope, so each mode gets an id of its own.
        InitStd(std, byGroup ? "BYGROUP" : "WHOLE", byGroup);
        AddFmla(std, QStringLiteral("Total"), QStringLiteral("Area"));
        // Named after the formula it uses, and evaluated first (last to first).
        AddFmla(std, QStringLiteral("Twice"), QStringLiteral("Total * 2"));
        AddFmla(std, QStringLiteral("Groups"), QStringLiteral("GroupCount"), 0);
        AddTemplate(std);
        RTestMeas meas = ThreeAreas();
        auto inst = MakeInst<CSbvExtInstFmla>(std.ID, meas);
        EXPECT_TRUE(inst->Valid);
        // By group the total is 10 + 20 + 30, otherwise the area of 60 is taken at once. Both ways
        // must agree.
        EXPECT_EQ(Num(*inst, QStringLiteral("Total")), 60) << byGroup;
        EXPECT_EQ(Text(*inst, QStringLiteral("Total")), QLatin1String("60.00")) << byGroup;
        // By group this is 20 + 40 + 60. If "Twice" used the finished total of 60 in each of the
        // three groups, it would come to 360.
        EXPECT_EQ(Num(*inst, QStringLiteral("Twice")), 120) << byGroup;
        EXPECT_EQ(Num(*inst, QStringLiteral("Groups")), byGroup ? 9 : 3) << "a group count per group, summed";
        // Recalculating again gives the same.
        inst->Recalc();
        EXPECT_EQ(Num(*inst, QStringLiteral("Total")), 60) << byGroup;
    }
}

TEST(ExtInst, CircularFormulasStopAndLeaveTheInstanceInvalid)
{
    RExtStoreScope scope;
    for (bool byGroup : {false, true}) {
        CSbvExtStdFmla std;
        InitStd(std, byGroup ? "LOOP2" : "LOOP1", byGroup);
        // A needs B, B needs C, and C needs A again, so the cycle shows only after three steps.
        // The lower-case "a" in C closes it only because formulas find names regardless of case.
        AddFmla(std, QStringLiteral("A"), QStringLiteral("B + 1"));
        AddFmla(std, QStringLiteral("B"), QStringLiteral("C + 1"));
        AddFmla(std, QStringLiteral("C"), QStringLiteral("a + Area"));
        // The shortest cycle, a formula that uses itself, is separate from the one above.
        AddFmla(std, QStringLiteral("Self"), QStringLiteral("Self + 1"));
        AddFmla(std, QStringLiteral("Plain"), QStringLiteral("Area"));
        AddTemplate(std);
        RTestMeas meas = ThreeAreas();
        auto inst = MakeInst<CSbvExtInstFmla>(std.ID, meas);
        EXPECT_FALSE(inst->Valid) << byGroup;
        EXPECT_EQ(Text(*inst, QStringLiteral("A")), QLatin1String("<none>"));
        EXPECT_EQ(Text(*inst, QStringLiteral("Self")), QLatin1String("<none>"));
        // "Plain" takes no part in a cycle. Its value is checked only for the calculation over the
        // whole measurement, and nothing is laid down here for the one by group.
        if (!byGroup)
            EXPECT_EQ(Num(*inst, QStringLiteral("Plain")), 60) << "the rest is still computed";
    }
}

TEST(ExtInst, QuantitiesComeInTheTemplatesLengthUnit)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "FEET", false);
    // The unit belongs to the template, not to the measurement, and it applies to all quantities
    // that its formulas use.
    std.UomLn = UomFeet;
    AddFmla(std, QStringLiteral("L"), QStringLiteral("Perimeter"));
    AddFmla(std, QStringLiteral("A"), QStringLiteral("Area"));
    AddFmla(std, QStringLiteral("N"), QStringLiteral("Count"), 0);
    AddTemplate(std);
    // 12 x 12 inches.
    RTestMeas meas({RTestMeas::Rect(0, 0, 12, 12)}, 1.0, 1);
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("FEET"), meas);
    // The perimeter of 48 inches is divided by 12. The comparison allows a tiny difference because
    // the conversion works in floating point.
    EXPECT_NEAR(Num(*inst, QStringLiteral("L")), 4.0, 1e-9);
    // Areas take the square of the length factor: 144 square inches divided by 12 * 12 is 1 square
    // foot. Dividing by 12 once would give 12.
    EXPECT_NEAR(Num(*inst, QStringLiteral("A")), 1.0, 1e-9);
    EXPECT_EQ(Num(*inst, QStringLiteral("N")), 4) << "counts are not converted";
}

TEST(ExtInst, InputsWithoutValueOrDefaultMakeTheInstanceInvalidUnlessHiddenAndCleared)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "INPUTS", false);
    // The empty default leaves this input without any value until one is typed.
    AddNum(std, QStringLiteral("Needed"), QString());
    CSbvExtStdItem& hidden = AddNum(std, QStringLiteral("Optional"), QString());
    // Both flags are set, because the exemption tested here is for an input that is hidden and
    // also cleared when hidden.
    hidden.Hide = 1;
    hidden.ClrHide = 1;
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("INPUTS"), meas);
    EXPECT_FALSE(inst->Valid);
    EXPECT_EQ(Num(*inst, QStringLiteral("Optional")), 0.0) << "a cleared hidden input has its empty value";
    inst->SetVarNum(QStringLiteral("Needed"), QStringLiteral("1.50"), 1.5);
    inst->Recalc();
    // Only "Needed" has received a value since the first check, so this also shows that "Optional"
    // was not what made the instance invalid.
    EXPECT_TRUE(inst->Valid);
    EXPECT_EQ(Text(*inst, QStringLiteral("Needed")), QLatin1String("1.50")) << "a typed value keeps its text";
}

TEST(ExtInst, HotKeysStepTheirNumbersUpToTheMaximumOnACopy)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "STEPS", false);
    // The cast relies on AddNum creating a numeric item. The default is 2 and the maximum 3, which
    // leaves room for exactly one step.
    auto& steps = static_cast<CSbvExtStdItemNum&>(AddNum(std, QStringLiteral("Steps"), QStringLiteral("2"), 0));
    steps.Incr = CSbvExtStdItemNum::IncrSpace;
    steps.Max = QStringLiteral("3");
    // This variable gets no key of its own, so only "Steps" is set up to react.
    AddNum(std, QStringLiteral("Other"), QStringLiteral("5"), 0);
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("STEPS"), meas);
    RTestExtHost host;
    std::unique_ptr<CSbvExtInst> made;
    int done = 0;
    // The command returns 0 and hands the changed instance over in "made"; "inst" is only the
    // source.
    EXPECT_EQ(inst->OnMenuCmd(RExtCmd::IncrSpace, made, done, host), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(Num(*made, QStringLiteral("Steps")), 3);
    EXPECT_EQ(Text(*made, QStringLiteral("Steps")), QLatin1String("3"));
    EXPECT_EQ(Num(*inst, QStringLiteral("Steps")), 2) << "the instance itself stays";
    // A further step would lead from 3 to 4, beyond the maximum, so the new copy keeps 3.
    auto again = static_cast<CSbvExtInstFmla&>(*made).IncrementVars(CSbvExtStdItemNum::IncrSpace);
    EXPECT_EQ(Num(*again, QStringLiteral("Steps")), 3) << "the maximum holds";
    // "made" still holds the instance from the first command. A key without a variable must empty
    // it, so that a caller does not mistake the old result for a new one.
    inst->OnMenuCmd(RExtCmd::IncrTab, made, done, host);
    EXPECT_FALSE(made) << "no variable takes that key";
}

TEST(ExtInst, MergingAddsPageNumbersAndTakingOverDropsThem)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "MERGE", false);
    AddNum(std, QStringLiteral("Doors"), QStringLiteral("1"), 0);
    // MPSum makes this one value for all pages, while "Doors" keeps the mode AddNum gives it and
    // counts per page.
    AddNum(std, QStringLiteral("Height"), QStringLiteral("8"), 0).MPTko = CSbvExtStdItem::MPSum;
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto a = MakeInst<CSbvExtInstFmla>(QStringLiteral("MERGE"), meas);
    auto b = MakeInst<CSbvExtInstFmla>(QStringLiteral("MERGE"), meas);
    b->SetVarNum(QStringLiteral("Doors"), QStringLiteral("4"), 4);
    b->SetVarNum(QStringLiteral("Height"), QStringLiteral("9"), 9);
    EXPECT_TRUE(a->AddNumValues(*b));
    // The default 1 of "a" and the 4 typed into "b" add up to 5.
    EXPECT_EQ(Num(*a, QStringLiteral("Doors")), 5);
    EXPECT_EQ(Num(*a, QStringLiteral("Height")), 8) << "one value for all pages is not added";
    // Clearing affects only the values held per page: "Doors" gives up its merged 5, and "Height"
    // is left alone.
    a->ClearPageValues();
    EXPECT_EQ(Num(*a, QStringLiteral("Doors")), 1) << "back to its default";
    EXPECT_EQ(Num(*a, QStringLiteral("Height")), 8);
}

TEST(ExtInst, OneVariableSetOnACopyAndTheValuesOfSeveralMeasurements)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "EDIT", false);
    AddNum(std, QStringLiteral("Width"), QStringLiteral("1.5"), 2);
    AddFmla(std, QStringLiteral("Wide"), QStringLiteral("Width * Area"));
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("EDIT"), meas);
    CRVar two;
    two.SetDouble(2.0);
    // The empty last argument leaves the text to be made from the number, which gives "2.00" with
    // the two decimals of "Width".
    std::unique_ptr<CSbvExtInst> copy = inst->CopyWithVar(QStringLiteral("Width"), two, QString());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Text(*copy, QStringLiteral("Width")), QLatin1String("2.00"));
    // The copy comes back already recalculated, 2 * 60, without a call of Recalc. The original
    // still has 1.5 * 60 = 90.
    EXPECT_EQ(Num(*copy, QStringLiteral("Wide")), 120);
    EXPECT_EQ(Num(*inst, QStringLiteral("Wide")), 90);
    EXPECT_FALSE(inst->CopyWithVar(QStringLiteral("width"), two, QString())) << "names are exact here";

    auto other = MakeInst<CSbvExtInstFmla>(QStringLiteral("EDIT"), meas);
    ASSERT_EQ(Text(*inst, QStringLiteral("Width")), QLatin1String("1.50"));
    // The number is the same as in "inst", but the text is "1.5" instead of "1.50". That
    // difference alone has to mark the variable as various.
    other->SetVarNum(QStringLiteral("Width"), QStringLiteral("1.5"), 1.5);
    CSbvExtVarDataMap map;
    BuildExtVarDataMap({inst.get(), other.get()}, map);
    ASSERT_EQ(map.size(), 1u) << "formulas are left out";
    EXPECT_TRUE(map[QStringLiteral("Width")].Various) << "equal values, different texts";
    // An edit consists of the mark, the text and the number, and all three are filled in before
    // the map is applied.
    map[QStringLiteral("Width")].Changed = 1;
    map[QStringLiteral("Width")].Text = QStringLiteral("3");
    map[QStringLiteral("Width")].Value.SetDouble(3.0);
    ApplyExtVarMap(map, *other);
    // The formula is brought up to date after the new width is in place: 3 * 60 = 180.
    other->Recalc();
    EXPECT_EQ(Num(*other, QStringLiteral("Wide")), 180);
}

TEST(ExtInst, TheStreamKeepsValuesOfVanishedVariablesAndReadsOlderNumbers)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "STRM", false);
    AddNum(std, QStringLiteral("Width"), QStringLiteral("1"), 2);
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("STRM"), meas);
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("ExtInst"));
    // The template has a variable "Width" but none called "Gone", so the second value stands for
    // one whose variable has disappeared. The stream is built by hand because the number is given
    // as "D", which instances no longer write.
    for (const char* name : {"Width", "Gone"}) {
        out.BeginObject(QStringLiteral("Val"));
        out.WriteStr(QStringLiteral("N"), QString::fromLatin1(name));
        out.WriteStr(QStringLiteral("S"), QStringLiteral("2.50"));
        out.WriteDouble(QStringLiteral("D"), 2.5, 2);
        out.EndObject();
    }
    out.WriteBool(QStringLiteral("Valid"), true);
    out.EndObject();
    ReadStreamText(*inst, out.GetBuffer());
    EXPECT_EQ(Num(*inst, QStringLiteral("Width")), 2.5) << "\"D\" reads as a number";
    // Recalculating must not drop the value that has no variable in the template, since it has to
    // be written out again below.
    inst->Recalc();
    EXPECT_EQ(Num(*inst, QStringLiteral("Gone")), 2.5);
    const QByteArray text = StreamText(*inst);
    EXPECT_TRUE(text.contains("Gone")) << text.constData();
    EXPECT_FALSE(text.contains("D=")) << "numbers are written as \"VN\"";
    auto back = MakeInst<CSbvExtInstFmla>(QStringLiteral("STRM"), meas);
    ReadStreamText(*back, text);
    // Both instances are recalculated before they are compared, so that they are in the same
    // state.
    back->Recalc();
    EXPECT_TRUE(back->IsSame(*inst));
    // The number stays 2.5 and only the text changes from "2.50" to "2.5", which is enough for
    // IsSame to tell the two apart.
    back->SetVarNum(QStringLiteral("Gone"), QStringLiteral("2.5"), 2.5);
    EXPECT_FALSE(back->IsSame(*inst)) << "the text counts";
}

TEST(ExtInst, AnInstanceWithoutItsTemplateKeepsItsValuesAndCopies)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    InitStd(std, "GONE", false);
    AddNum(std, QStringLiteral("Width"), QStringLiteral("1"), 2);
    AddTemplate(std);
    RTestMeas meas = ThreeAreas();
    auto inst = MakeInst<CSbvExtInstFmla>(QStringLiteral("GONE"), meas);
    // The template is deleted while the instance still exists. From here on the instance has to
    // manage with the values it holds itself.
    ASSERT_TRUE(CSbvExtMgr::Get().DeleteStd(QStringLiteral("GONE")));
    inst->Recalc();
    EXPECT_TRUE(inst->Valid);
    EXPECT_EQ(Num(*inst, QStringLiteral("Width")), 1);
    std::unique_ptr<CSbvExtInst> copy = inst->Copy();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsSame(*inst));
    // No variable of this name was ever defined, and the answer is plain 0 instead of a failure.
    EXPECT_EQ(inst->GetVarInUnit(QStringLiteral("Depth"), -1), 0.0);
}
