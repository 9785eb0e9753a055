// The library's walkers, text settings store and small functions.
#include "vrnoInfc/lib/LibFuncs.h"
#include "vrnoInfc/lib/LibWalkers.h"
#include "vrnoInfc/lib/PrefsTxt.h"

#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// Checks the folder walkers, the text settings store and the small functions against real files in
// temporary folders. The walker tests build a small source tree, run a walk and compare the
// resulting files or names. The settings test writes through the public calls, reads back and then
// compares the saved file byte for byte. The last test covers the symbol names at the edges of
// their ranges and the making of temporary files.
TEST(LibWalkers, CopyingKeepsOrReplacesExistingFilesAndMirrorsSubFolders)
{
    const QString from = vrnotest::MakeTempFolder(QStringLiteral("from"));
    ASSERT_TRUE(vrnotest::WriteFile(from + QStringLiteral("/a.txt"), "new a"));
    ASSERT_TRUE(vrnotest::WriteFile(from + QStringLiteral("/sub/b.txt"), "new b"));
    for (bool overwrite : {false, true}) {
        // Both passes start from a new destination with an old a.txt, so the result of one cannot
        // hide a failure in the other.
        const QString to = vrnotest::MakeTempFolder(QStringLiteral("to"));
        ASSERT_TRUE(vrnotest::WriteFile(to + QStringLiteral("/a.txt"), "old a"));
        // The trailing slash exercises the branch of JoinPathPart that adds no separator.
        CRPathVisitCopy copy(to + QLatin1Char('/'), overwrite);
        EXPECT_EQ(copy.Visit(from, 1, QStringLiteral("*")), 1);
        EXPECT_EQ(vrnotest::ReadFile(to + QStringLiteral("/a.txt")), overwrite ? QByteArray("new a") : QByteArray("old a"));
        EXPECT_EQ(vrnotest::ReadFile(to + QStringLiteral("/sub/b.txt")), QByteArray("new b"));
        EXPECT_EQ(copy.m_destination, to + QLatin1Char('/')) << "restored after the sub-folder";
        // The three entries are a.txt, the folder sub and sub/b.txt; a forgotten part file would
        // make a fourth.
        EXPECT_EQ(vrnotest::ListTree(to).size(), 3) << "no part file left behind";
    }
    const QString flat = vrnotest::MakeTempFolder(QStringLiteral("flat"));
    CRPathVisitCopy copy(flat, false);
    EXPECT_EQ(copy.Visit(from, 0, QStringLiteral("*")), 1);
    EXPECT_TRUE(QFileInfo::exists(flat + QStringLiteral("/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(flat + QStringLiteral("/sub"))) << "without recursing no sub-folder";
}

TEST(LibWalkers, ListingByPatternSortsNamesIgnoringCase)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("names"));
    // The mixed case checks two things at once: c.TXT must still match the pattern *.txt, and
    // A.txt must sort before b.txt. The file d.pdf must be left out.
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "d.pdf"})
        ASSERT_TRUE(vrnotest::WriteFile(folder + QLatin1Char('/') + QString::fromLatin1(name), "x"));
    QStringList names;
    CRPathVisitListPat list;
    list.m_names = &names;
    EXPECT_EQ(list.Visit(folder, 0, QStringLiteral("*.txt")), 1);
    EXPECT_EQ(names, QStringList({QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("c.TXT")}));
    // An equal name goes before the one present.
    names = {QStringLiteral("B.TXT")};
    // The method is called directly, without a walk, so that the list can hold a chosen name
    // beforehand.
    list.OnFile(folder, RFindData{QStringLiteral("b.txt")});
    EXPECT_EQ(names, QStringList({QStringLiteral("b.txt"), QStringLiteral("B.TXT")}));
}

TEST(PrefsTxt, OneRecordPerNameIgnoringCaseInNameOrderAndSavedAsLines)
{
    CRPrefsTxt prefs;
    // A value set beforehand shows that a failed read leaves the output alone.
    QString value = QStringLiteral("kept");
    EXPECT_EQ(prefs.ReadStr(QStringLiteral("Missing"), value), 0);
    EXPECT_EQ(value, QStringLiteral("kept"));
    prefs.WriteStr(QStringLiteral("Zoom"), QStringLiteral("1"));
    prefs.WriteStr(QStringLiteral("ZOOM"), QStringLiteral("2"));
    prefs.WriteStr(QStringLiteral("apple"), QString());
    EXPECT_EQ(prefs.GetRecordCount(), 2);
    // Three writes were made but only two records exist, because ZOOM replaced the value of Zoom.
    EXPECT_EQ(prefs.GetWriteCount(), 3);
    EXPECT_EQ(prefs.ReadStr(QStringLiteral("zoom"), value), 1);
    EXPECT_EQ(value, QStringLiteral("2"));
    EXPECT_EQ(prefs.ReadStr(QStringLiteral("Apple"), value), 1);
    EXPECT_TRUE(value.isEmpty());
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("prefs")) + QStringLiteral("/prefs.txt");
    EXPECT_EQ(prefs.Save(path), 1);
    // The order shows the comparison ignores case: by character code the capital Z would come
    // before the small a.
    EXPECT_EQ(vrnotest::ReadFile(path), QByteArray("apple=\nZoom=2\n")) << "the first spelling, the last value";
    EXPECT_EQ(prefs.Save(vrnotest::MakeTempFolder() + QStringLiteral("/no/such/folder/p.txt")), 0);
}

TEST(LibFuncs, SymbolNamesAndTheCodecsTemporaryFile)
{
    struct Case {
        int code;
        const char* name;
    };
    // The cases sit on the borders: 8 is the last fixed name, 9 gives 9 - 9 = 0 and so Cust0, and
    // 12 gives Cust3.
    for (const Case& c : {Case{-1, ""}, Case{0, "None"}, Case{3, "Sqr"}, Case{8, "TriFrm"}, Case{9, "Cust0"}, Case{12, "Cust3"}})
        EXPECT_EQ(GetSymbolName(c.code), QString::fromLatin1(c.name)) << c.code;
    QString first, second;
    ASSERT_TRUE(GetTempCodecFile(first));
    ASSERT_TRUE(GetTempCodecFile(second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("RCodec")));
    EXPECT_TRUE(QFileInfo::exists(first)) << "the file is made";
    // The function turns automatic removal off, so the files would stay behind without this.
    QFile::remove(first);
    QFile::remove(second);
}
