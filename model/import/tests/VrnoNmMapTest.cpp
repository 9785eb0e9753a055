// The name-mapping record's stream form: what is written reads back, properties arrive in any
// order, a stranger property is reported, and the comparison leaves out the ID.
#include "model/import/VrnoNmMap.h"

#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Exercises the mapping's stream form on text, either written by the mapping itself or spelled out
// in the test, and checks the comparison and the code tables. Sample supplies a fully filled
// mapping and ReadText turns text into a mapping; most tests combine these two with a few
// expectations. No database row is involved.
CVrnoNmMap Sample()
{
    // Every member differs from its default and from the others, so a field that is dropped or
    // swapped with another shows up in the comparison.
    CVrnoNmMap map;
    map.AsnFile = AsnUser;
    map.AsnFolder = AsnLoc;
    map.Desc = QStringLiteral("Plan room sheets");
    // The formula holds quotes and parentheses, which the stream syntax uses itself.
    map.FmlaDesc = QStringLiteral("Left(Name, 4) & \" (\" & Page & \")\"");
    map.FmlaFolder = QStringLiteral("Folder");
    map.FmlaName = QStringLiteral("Name");
    map.NmMapID = QStringLiteral("118");
    return map;
}

// Reads the first object of the text into a mapping; the reader's result in ok.
CVrnoNmMap ReadText(const QByteArray& text, bool& ok)
{
    CRStrmStrIn in(text);
    CVrnoNmMap map;
    // Stays false when the text does not start with an object, so a failed opening looks like a
    // failed read.
    ok = false;
    if (in.Next() && in.IsObject())
        ok = map.Read(in);
    return map;
}

}  // namespace

TEST(VrnoNmMap, WhatIsWrittenReadsBackTheSame)
{
    const CVrnoNmMap map = Sample();
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("NmMap"));
    map.Write(out);
    out.EndObject();
    bool ok = false;
    const CVrnoNmMap back = ReadText(out.GetBuffer(), ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(back.IsSame(map));
    // Checked by itself because IsSame passes over the ID.
    EXPECT_EQ(back.NmMapID, map.NmMapID);
    EXPECT_EQ(back.AsnFile, AsnUser);
    EXPECT_EQ(back.FmlaDesc, map.FmlaDesc);
}

TEST(VrnoNmMap, PropertiesInAnyOrderAndAStrangerIsReported)
{
    bool ok = false;
    // The ID comes first here although Write puts it last, and four properties are missing, which
    // is no error.
    const CVrnoNmMap map = ReadText("NmMap{ NmMapID(\"9\") Desc(\"Specs\") AsnFolder(3) }", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(map.NmMapID, QLatin1String("9"));
    EXPECT_EQ(map.Desc, QLatin1String("Specs"));
    EXPECT_EQ(map.AsnFolder, 3);
    // The unknown property stands in the middle, so FmlaName can arrive only if reading goes on
    // after it.
    const CVrnoNmMap odd = ReadText("NmMap{ Desc(\"Specs\") Colour(2) FmlaName(\"N\") }", ok);
    EXPECT_FALSE(ok);
    // The rest is still read.
    EXPECT_EQ(odd.FmlaName, QLatin1String("N"));
}

TEST(VrnoNmMap, TheComparisonLeavesOutTheIdAndSeesEveryOtherField)
{
    const CVrnoNmMap base = Sample();
    CVrnoNmMap other = base;
    other.NmMapID = QStringLiteral("5");
    EXPECT_TRUE(other.IsSame(base));
    // One change for each field that IsSame compares. A field added to the comparison needs its
    // own entry here.
    const std::function<void(CVrnoNmMap&)> changes[] = {
        [](CVrnoNmMap& m) { m.AsnFile = AsnVers; },   [](CVrnoNmMap& m) { m.AsnFolder = AsnNone; },
        [](CVrnoNmMap& m) { m.Desc += QLatin1Char('x'); }, [](CVrnoNmMap& m) { m.FmlaDesc.clear(); },
        [](CVrnoNmMap& m) { m.FmlaFolder += QLatin1Char('x'); }, [](CVrnoNmMap& m) { m.FmlaName = QStringLiteral("n"); },
    };
    for (const auto& change : changes) {
        // A fresh copy each time, so that each difference has to be noticed by itself.
        CVrnoNmMap changed = base;
        change(changed);
        EXPECT_FALSE(changed.IsSame(base));
    }
}

TEST(VrnoNmMap, AutoAssignCodesKeepTheirTextsNamesAndNouns)
{
    struct Row {
        int code;
        const char* text;
        const char* name;
        int noun;
    };
    // Spells out the stored texts and noun numbers instead of using the tables, so an accidental
    // reordering in the implementation fails here.
    const Row rows[] = {{AsnNone, "None", "<None>", -1},        {AsnDspl, "Dspl", "Discipline", 1},
                        {AsnLoc, "Loc", "Location", 3},         {AsnPrfx, "Prfx", "Prefix", 5},
                        {AsnUser, "User", "User Input", 9},     {AsnVers, "Vers", "Version", 10}};
    for (const Row& row : rows) {
        EXPECT_EQ(AsnCodeText(row.code), QLatin1String(row.text));
        EXPECT_EQ(AsnCodeName(row.code), QLatin1String(row.name));
        EXPECT_EQ(AsnCodeNoun(row.code), row.noun);
        EXPECT_EQ(AsnCodeFromText(QLatin1String(row.text)), row.code);
    }
    // Exact texts only; anything else is no assignment.
    for (const char* odd : {"", "user", "Loc ", "7"})
        EXPECT_EQ(AsnCodeFromText(QLatin1String(odd)), AsnNone) << odd;
    // 6 equals AsnCount, the first value past the valid codes, and -1 lies just below them.
    EXPECT_TRUE(AsnCodeText(6).isEmpty());
    EXPECT_TRUE(AsnCodeName(-1).isEmpty());
    EXPECT_EQ(AsnCodeNoun(6), -1);
}

TEST(VrnoNmMap, AMappingWithoutAsnFolderInItsStreamAssignsNothingFromTheFolder)
{
    bool ok = false;
    const CVrnoNmMap map = ReadText("NmMap{ AsnFile(2) Desc(\"Plans\") }", ok);
    EXPECT_TRUE(ok);
    // The stream carries the code as a number, and 2 is AsnLoc.
    EXPECT_EQ(map.AsnFile, AsnLoc);
    EXPECT_EQ(map.AsnFolder, AsnNone);
}
