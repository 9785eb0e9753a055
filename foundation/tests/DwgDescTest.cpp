// Drawing descriptions in the four manners, the stored manner, the drawing extensions and
// the open dialogs' filter.
#include "foundation/DwgDesc.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"

#include <gtest/gtest.h>

using DwgDescTest = FreshPrefsTest;

// Checks how a drawing's description is made from its file name, its folder and a text of its own,
// in a manner kept in the application settings. SetDwgDescMode stores the manner and the Make
// functions follow it, so it has to be set before they are called. Each test starts from empty
// settings through its fixture, so nothing stored by one reaches the next. The later tests cover
// the stored keyword itself and the lists of extensions built partly from settings.
TEST_F(DwgDescTest, DescriptionsInEachManner)
{
    struct Case {
        // Mode 0 takes the name alone, 1 puts the folder before it, 2 puts it after a dash, and 3
        // also moves a leading number to the end. In mode 3, "12 FLOOR PLAN.pdf" in "Arch\24x36"
        // loses the size folder and becomes "FLOOR PLAN-Arch-12". Without a number followed by a
        // space, or without a folder, mode 3 gives the plain name.
        int mode;
        const char* file;
        const char* folder;
        // A text that is not empty takes the place of the file name, also for the number: "7
        // Ground" in mode 3 gives "Ground-Arch-7".
        const char* desc;
        const char* result;
    } const cases[] = {
        {0, "A101.pdf", "Arch", "", "A101"},
        {0, "A101.pdf", "Arch", "Ground", "Ground"},
        {1, "A101.pdf", "Arch/Level 1", "", "Arch\\Level 1\\A101"},
        {1, "A101.pdf", "", "", "A101"},
        {2, "A101.pdf", "Arch", "", "A101-Arch"},
        {2, "A101.pdf", "Arch/East", "", "A101-Arch\\East"},
        {2, "A101.pdf", "Arch", "Ground", "Ground-Arch"},
        {2, "A101.pdf", "", "", "A101"},
        {3, "12 FLOOR PLAN.pdf", "Arch\\24x36", "", "FLOOR PLAN-Arch-12"},
        {3, "12 FLOOR PLAN.pdf", "Arch/24X36", "", "FLOOR PLAN-Arch-12"},
        {3, "12 FLOOR PLAN.pdf", "Arch", "", "FLOOR PLAN-Arch-12"},
        {3, "12  FLOOR PLAN.pdf", "Arch", "", "FLOOR PLAN-Arch-12"},
        {3, "FLOOR PLAN.pdf", "Arch", "", "FLOOR PLAN"},
        {3, "12FLOOR.pdf", "Arch", "", "12FLOOR"},
        {3, "12 FLOOR PLAN.pdf", "", "", "12 FLOOR PLAN"},
        // A last folder that is not digits x digits stays.
        {3, "12 FLOOR PLAN.pdf", "Arch/24x", "", "FLOOR PLAN-Arch/24x-12"},
        {3, "12 FLOOR PLAN.pdf", "Arch/x36", "", "FLOOR PLAN-Arch/x36-12"},
        {3, "12 FLOOR PLAN.pdf", "Arch/A24x36", "", "FLOOR PLAN-Arch/A24x36-12"},
        // A sheet-size folder alone leaves nothing to cut it from.
        {3, "12 FLOOR PLAN.pdf", "24x36", "", "FLOOR PLAN-24x36-12"},
        {3, "12 FLOOR PLAN.pdf", "Arch", "7 Ground", "Ground-Arch-7"},
    };
    for (const Case& c : cases) {
        SetDwgDescMode(c.mode);
        // desc is both input and output, so it is made anew for each case; a leftover result would
        // be taken as the drawing's own text.
        QString desc = QString::fromLatin1(c.desc);
        MakeDwgDesc(QString::fromLatin1(c.file), QString::fromLatin1(c.folder), desc);
        EXPECT_EQ(desc, QString::fromLatin1(c.result)) << c.mode << " " << c.file << " " << c.folder;
    }
}

TEST_F(DwgDescTest, DescriptionsOfFilesInAndOutsideTheProject)
{
    SetDwgDescMode(DwgDescDirPrefix);
    QString desc, rel;
    EXPECT_TRUE(MakeDwgDescForFile(QStringLiteral("/p/Tower"), QStringLiteral("/p/Tower/Arch/L1/A101.pdf"), desc, rel));
    EXPECT_EQ(rel, QStringLiteral("./Arch/L1/A101.pdf"));
    EXPECT_EQ(desc, QStringLiteral("Arch\\L1\\A101"));
    desc.clear();
    EXPECT_TRUE(MakeDwgDescForFile(QStringLiteral("/p/Tower"), QStringLiteral("/p/Tower/A102.pdf"), desc, rel));
    EXPECT_EQ(desc, QStringLiteral("A102"));
    desc.clear();
    // A stale value, to show that the call overwrites rel.
    rel = QStringLiteral("old");
    // A file outside the project folder gets no sub-folder part.
    EXPECT_TRUE(MakeDwgDescForFile(QStringLiteral("/p/Tower"), QStringLiteral("/p/Other/S1.pdf"), desc, rel));
    EXPECT_EQ(rel, QStringLiteral("../Other/S1.pdf"));
    EXPECT_EQ(desc, QStringLiteral("S1"));
    desc.clear();
    // A bare file name cannot be placed relative to the project: the call returns false and
    // empties rel, but still makes the description.
    EXPECT_FALSE(MakeDwgDescForFile(QStringLiteral("/p/Tower"), QStringLiteral("S2.pdf"), desc, rel));
    EXPECT_TRUE(rel.isEmpty());
    EXPECT_EQ(desc, QStringLiteral("S2"));
    // desc still holds "S2" here and does not affect the result, since this function gets the
    // drawing's own text as a separate argument.
    MakeDwgDescFromItem(QStringLiteral("/scan/in/S3.tif"), QStringLiteral("Struct"), QString(), desc);
    EXPECT_EQ(desc, QStringLiteral("Struct\\S3"));
    MakeDwgDescFromItem(QStringLiteral("/scan/in/S3.tif"), QStringLiteral("Struct"), QStringLiteral("Roof"), desc);
    EXPECT_EQ(desc, QStringLiteral("Struct\\Roof"));
}

TEST_F(DwgDescTest, StoredMannerAndItsOlderFlag)
{
    CSbvPrefs& prefs = *GetAppPrefs();
    EXPECT_EQ(GetDwgDescMode(), DwgDescFilename);
    prefs.WriteStr(RPref::DwgDescCIN, QStringLiteral("1"));
    EXPECT_EQ(GetDwgDescMode(), DwgDescCIN) << "the older flag counts while the keyword is missing";
    prefs.WriteStr(RPref::DwgDescCvt, QStringLiteral("dirsuffix"));
    EXPECT_EQ(GetDwgDescMode(), DwgDescDirSuffix) << "keywords are read ignoring case";
    // The older flag is still "1" at this point. A keyword that is present but unknown gives the
    // file name manner and does not fall back to the flag.
    prefs.WriteStr(RPref::DwgDescCvt, QStringLiteral("Sideways"));
    EXPECT_EQ(GetDwgDescMode(), DwgDescFilename);
    SetDwgDescMode(DwgDescDirPrefix);
    QString stored;
    ASSERT_TRUE(prefs.ReadStr(RPref::DwgDescCvt, stored));
    EXPECT_EQ(stored, QStringLiteral("DirPrefix"));
    // A mode outside the known ones stores an empty keyword, replacing "DirPrefix".
    SetDwgDescMode(7);
    ASSERT_TRUE(prefs.ReadStr(RPref::DwgDescCvt, stored));
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(DwgDescTest, ExtensionsAndFilter)
{
    const QString base = QStringLiteral("tif;tiff;cpc;cal;pdf;pln;ivs;bmp;gif;jpg;jpeg;png");
    QString list;
    GetDwgExtList(list, true);
    EXPECT_EQ(list, base);
    // Extra extensions may be separated by commas and in mixed case; they are appended in lower
    // case with semicolons.
    GetAppPrefs()->WriteStr(RPref::ScanExtra, QStringLiteral("JP2,Dwf"));
    GetDwgExtList(list, true);
    EXPECT_EQ(list, base + QStringLiteral(";jp2;dwf"));
    // With false the extras are left out, although they are still stored.
    GetDwgExtList(list, false);
    EXPECT_EQ(list, base);
    QString filter;
    // The filter has its own order, with "jpg" before "jpeg", and leaves out the stored extras.
    // The label joins the patterns with ";" and the pattern part with "; ", and "||" ends the
    // filter.
    GetDwgOpenFilter(filter, false);
    EXPECT_EQ(filter, QStringLiteral("Drawing files (*.bmp;*.cal;*.cpc;*.gif;*.ivs;*.jpg;*.jpeg;*.pdf;*.pln;*.png;*.tif;"
                                     "*.tiff)|*.bmp; *.cal; *.cpc; *.gif; *.ivs; *.jpg; *.jpeg; *.pdf; *.pln; *.png; "
                                     "*.tif; *.tiff||"));
    GetDwgOpenFilter(filter, true);
    EXPECT_TRUE(filter.endsWith(QStringLiteral("*.tiff|All files (*.*)|*.*||")));
}
