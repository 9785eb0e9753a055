// The map noun factory and its variable nouns.
#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

namespace {

CRVar Num(double value)
{
    CRVar v;
    v.SetDouble(value);
    return v;
}

TEST(FmlaNFactMap, UpperCasingFactoryMatchesAnyLetterCase)
{
    // With 1 as the first argument the factory upper-cases names both when storing and when
    // looking up, so "Area" is kept under "AREA" and every spelling reaches that one entry.
    CRFmlaNFactMap factory(1, QStringLiteral("_"), QStringLiteral("_"));
    factory.SetValue(QStringLiteral("Area"), Num(12.5));
    CRFmla fmla(&factory);
    for (const char* text : {"area", "Area", "AREA"}) {
        CRErrorSet errors;
        ASSERT_EQ(fmla.Parse(QLatin1String(text), errors), 1) << text;
        EXPECT_EQ(fmla.GetTok(0)->GetText(), QStringLiteral("AREA"));
        EXPECT_EQ(fmla.GetTok(0)->Width(), 4);
        CRVar v;
        fmla.Evaluate(v);
        EXPECT_EQ(v.GetDouble(), 12.5) << text;
    }
    // Looking up three spellings has added no entries; the only key is the upper-cased one.
    EXPECT_EQ(factory.Values().size(), 1u);
    EXPECT_EQ(factory.Values().count(QStringLiteral("AREA")), 1u);
}

TEST(FmlaNFactMap, CaseSensitiveFactoryNamesTheUnknownNameAsWritten)
{
    CRFmlaNFactMap factory(0, QStringLiteral("_"), QStringLiteral("_"));
    factory.SetValue(QStringLiteral("Area"), Num(1));
    CRFmla fmla(&factory);
    CRErrorSet errors;
    EXPECT_EQ(fmla.Parse(QStringLiteral("1 + area"), errors), 0);
    ASSERT_EQ(errors.GetCount(), 1);
    // Starting from -1 proves that GetError writes the code, as 0 is also the expected value.
    int code = -1;
    QString context;
    EXPECT_EQ(*errors.GetError(0, &code, nullptr, &context), QStringLiteral("Noun \"area\" not defined"));
    EXPECT_EQ(code, 0);
    // The context counts columns from 1, while tokens count from 0: "area" starts at index 4 and
    // is reported as column 5.
    EXPECT_EQ(context, QStringLiteral("Col 5"));
    // The error set still holds the first failure, so the result of Parse depends on this text
    // alone and not on errors already collected.
    EXPECT_EQ(fmla.Parse(QStringLiteral("1 + Area"), errors), 1);
}

TEST(FmlaNFactMap, NounStartCharacters)
{
    // The second argument lists extra characters allowed inside a name, the third those that may
    // also begin one. An underscore has to be in the third to start "_x1".
    CRFmlaNFactMap withStart(1, QStringLiteral("_"), QStringLiteral("_"));
    withStart.SetValue(QStringLiteral("_x1"), Num(2));
    CRFmla fmla(&withStart);
    CRErrorSet errors;
    ASSERT_EQ(fmla.Parse(QStringLiteral("_x1 * 3"), errors), 1);
    EXPECT_EQ(fmla.GetTokCount(), 3);

    // Without "_" as a start character the underscore is no name.
    CRFmlaNFactMap without(1, QStringLiteral("_"), QString());
    without.SetValue(QStringLiteral("_x1"), Num(2));
    CRFmla other(&without);
    CRErrorSet errs;
    EXPECT_EQ(other.Parse(QStringLiteral("_x1 * 3"), errs), 0);
    // Scanning goes on after the refused underscore, so the rest is read as a name of its own and
    // fails too. The message keeps the lower-case spelling although the factory looks up in upper
    // case.
    ASSERT_EQ(errs.GetCount(), 2);
    EXPECT_EQ(errs.GetErrorText(0), QStringLiteral("Invalid character"));
    EXPECT_EQ(errs.GetErrorText(1), QStringLiteral("Noun \"x1\" not defined"));
}

TEST(FmlaNFactMap, ValueIsCopiedInWhenTheFormulaIsParsed)
{
    CRFmlaNFactMap factory(1, QStringLiteral("_"), QStringLiteral("_"));
    factory.SetValue(QStringLiteral("Length"), Num(10));
    CRFmla fmla(&factory);
    CRErrorSet errors;
    ASSERT_EQ(fmla.Parse(QStringLiteral("Length * 2"), errors), 1);
    // "LENGTH" replaces the entry made as "Length". The formula parsed before still gives 10 * 2 =
    // 20, because its noun token holds its own value; only a new Parse picks up 50 and gives 100.
    factory.SetValue(QStringLiteral("LENGTH"), Num(50));
    CRVar v;
    fmla.Evaluate(v);
    EXPECT_EQ(v.GetDouble(), 20);
    // Parsing again sees the new value.
    ASSERT_EQ(fmla.Parse(QStringLiteral("Length * 2"), errors), 1);
    fmla.Evaluate(v);
    EXPECT_EQ(v.GetDouble(), 100);
}

TEST(FmlaNFactMap, NounsConvertNothing)
{
    CRFmlaNFactMap factory(1, QStringLiteral("_"), QStringLiteral("_"));
    CRVar flag;
    flag.SetBool(1);
    CRVar text;
    text.SetStr(QStringLiteral("12"));
    CRVar date;
    date.SetDateTime(2024, 3, 1, 14, 30, 0);
    factory.SetValue(QStringLiteral("F"), flag);
    factory.SetValue(QStringLiteral("T"), text);
    factory.SetValue(QStringLiteral("D"), date);
    // A name stored with an empty value still counts as defined, so it parses and evaluates to
    // Empty instead of raising an error.
    factory.SetValue(QStringLiteral("E"), CRVar());
    CRFmla fmla(&factory);
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"F", CRVar::Flag}, {"T", CRVar::Text}, {"D", CRVar::DateTime}, {"E", CRVar::Empty}};
    for (const Case& c : cases) {
        CRErrorSet errors;
        ASSERT_EQ(fmla.Parse(QLatin1String(c.name), errors), 1);
        CRVar v;
        // The leftover number makes sure Evaluate really overwrites the result; without it the
        // Empty case would pass even if nothing were written.
        v.SetDouble(99);
        fmla.Evaluate(v);
        EXPECT_EQ(v.GetKind(), c.kind) << c.name;
        const auto stored = factory.Values().find(QLatin1String(c.name));
        ASSERT_NE(stored, factory.Values().end());
        // Compare answers 1 for equal values, unlike comparison functions that return 0.
        EXPECT_EQ(v.Compare(*stored->second), 1) << c.name;
    }
}

TEST(FmlaNFactMap, SetValuesCopiesAWholeMap)
{
    CRVarMap source;
    source.emplace(QStringLiteral("Width"), std::make_unique<CRVar>(Num(3)));
    source.emplace(QStringLiteral("Height"), std::make_unique<CRVar>(Num(4)));
    CRFmlaNFactMap factory(1, QStringLiteral("_"), QStringLiteral("_"));
    // This entry has the same key as "Width" once upper-cased, so SetValues must replace it: two
    // entries remain, and the product is 3 * 4 = 12 rather than 1 * 4.
    factory.SetValue(QStringLiteral("WIDTH"), Num(1));
    factory.SetValues(source);
    // The source is emptied before the factory is used, so the factory must hold copies and not
    // pointers into this map.
    DeleteExtValMap(source);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(factory.Values().size(), 2u);
    CRFmla fmla(&factory);
    CRErrorSet errors;
    ASSERT_EQ(fmla.Parse(QStringLiteral("width * height"), errors), 1);
    CRVar v;
    fmla.Evaluate(v);
    EXPECT_EQ(v.GetDouble(), 12);
}

}  // namespace
