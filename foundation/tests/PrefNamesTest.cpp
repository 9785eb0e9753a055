// The table of setting names: two families that never share a name, and the filling of
// their placeholders.
#include "foundation/PrefNames.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(PrefNames, TheTwoFamiliesNeverShareAName)
{
    QSet<QString> registry;
    for (QLatin1String name : RegistryPrefNames())
        EXPECT_FALSE(registry.contains(name)) << name.data() << " is listed twice";
    for (QLatin1String name : RegistryPrefNames())
        registry.insert(name);
    QSet<QString> project;
    for (QLatin1String name : ProjectPrefNames()) {
        // Each project name is checked before it is inserted, so a second listing finds the first
        // one, and a name the registry family uses is caught too.
        EXPECT_FALSE(registry.contains(name)) << name.data();
        EXPECT_FALSE(project.contains(name)) << name.data() << " is listed twice";
        project.insert(name);
    }
    // The loops above would also pass on an empty table; this makes sure that it was really
    // filled.
    EXPECT_GT(registry.size(), 300);
    EXPECT_TRUE(registry.contains(QStringLiteral("CTreeSrvr/All")));
    // Names are stored with their placeholders unfilled, so it is the patterns that are compared,
    // not the finished names.
    EXPECT_TRUE(project.contains(QStringLiteral("Dwg%s/Snap")));
}

TEST(PrefNames, PlaceholdersAreFilledInOrder)
{
    // Arguments replace the placeholders from left to right, text or number alike: "7.15" and 3
    // give "Dwg7.15.3/Rotation". A 0 is written out like any other number.
    EXPECT_EQ(FormatPrefName(RProjPref::DwgX_Snap, QStringLiteral("7.15")), QStringLiteral("Dwg7.15/Snap"));
    EXPECT_EQ(FormatPrefName(RProjPref::DwgX_N_Rotation, QStringLiteral("7.15"), 3), QStringLiteral("Dwg7.15.3/Rotation"));
    EXPECT_EQ(FormatPrefName(RProjPref::DwgXPgDesc_N, QStringLiteral("7.2"), 0), QStringLiteral("Dwg7.2PgDesc.0"));
    EXPECT_EQ(FormatPrefName(RPref::CtrlPnlN_Show, 4), QStringLiteral("CtrlPnl4/Show"));
    EXPECT_EQ(FormatPrefName(RProjPref::ExtProjDflt_X_X, QStringLiteral("12"), QStringLiteral("Joist")),
              QStringLiteral("ExtProjDflt/12.Joist"));
    // A text holding a placeholder is not filled again.
    EXPECT_EQ(FormatPrefName(RPref::X_Color, QStringLiteral("%d")), QStringLiteral("%d/Color"));
    EXPECT_EQ(RPref::Main_WndPlace, QLatin1String("Main/WndPlace"));
}
