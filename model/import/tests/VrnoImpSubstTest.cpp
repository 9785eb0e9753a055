// Text substitutions: the sorted insert keeps arrivals in order among equal texts, and the
// stream form reads back.
#include "model/import/VrnoImpSubst.h"

#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

namespace {

// Checks the sorted insert through a compact "text#ID" listing, which shows both the order and
// which of two equal texts came first. The second test writes one substitution into a string
// stream and reads it back.
QStringList Texts(const CVrnoImpSubstArray& array)
{
    QStringList texts;
    for (const CVrnoImpSubst& s : array)
        texts << s.Text + QLatin1Char('#') + s.ID;
    return texts;
}

}  // namespace

TEST(VrnoImpSubst, InsertingSortsByTextIgnoringCaseAndKeepsEqualTextsInArrivalOrder)
{
    CVrnoImpSubstArray array;
    // The two spellings of "base plan" arrive as 2 and 4 with "Basement" between them, so
    // stability and case folding are tested together. "Basement" follows both because a blank
    // sorts before "m".
    for (const auto& [id, text] : {std::pair{"1", "Roof"}, {"2", "base plan"}, {"3", "Basement"}, {"4", "BASE PLAN"},
                                   {"5", "Attic"}})
        InsertSubstSorted(array, {QLatin1String(id), QLatin1String(text)});
    EXPECT_EQ(Texts(array), (QStringList{"Attic#5", "base plan#2", "BASE PLAN#4", "Basement#3", "Roof#1"}));
    EXPECT_EQ(FindSubstById(array, QStringLiteral("4")), 2);
    EXPECT_EQ(FindSubstById(array, QStringLiteral("9")), -1);
}

TEST(VrnoImpSubst, WhatIsWrittenReadsBack)
{
    // The quotes inside the text make the round trip depend on the stream's escaping.
    const CVrnoImpSubst subst{QStringLiteral("77"), QStringLiteral("2nd \"Floor\"")};
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Subst"));
    subst.Write(out);
    out.EndObject();
    CRStrmStrIn in(out.GetBuffer());
    // Read expects the object to be open already, so the test steps into it first.
    ASSERT_TRUE(in.Next() && in.IsObject());
    CVrnoImpSubst back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.ID, subst.ID);
    EXPECT_EQ(back.Text, subst.Text);
}
