// Folder walking: counting, listing by extension, purging without following links, stopping.
#include "foundation/PathVisit.h"

#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Helpers build a small tree below m_dir from relative names. A failed ASSERT inside File or Link
// ends only that helper; the test is marked as failed but runs on.
class PathWalk : public ::testing::Test {
protected:
    QString m_dir = vrnotest::MakeTempFolder(QStringLiteral("walk"));

    QString At(const char* rel) const { return m_dir + u'/' + QString::fromUtf8(rel); }
    // Folders missing on the way are made along with the file, so tests can write
    // "sub/deeper/d.txt" at once.
    void File(const char* rel) { ASSERT_TRUE(vrnotest::WriteFile(At(rel), "data")); }
    void Link(const QString& target, const char* rel)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(At(rel)).constData()), 0);
    }
};

// Visits until it meets a given name, answering 0 there.
class StopAt : public CRPathVisit {
public:
    explicit StopAt(QString name) : m_stop(std::move(name)) {}
    int OnFile(const QString& folder, const RFindData& data) override
    {
        // The name is noted before the answer is given, so the file that stops the walk is itself
        // the last one in m_seen.
        m_seen << data.name;
        return data.name == m_stop ? 0 : 1;
    }
    QString m_stop;
    QStringList m_seen;
};

// A purge that cannot delete one file, as when the file is in use.
class PurgeKeeping : public CRPathVisitPurge {
public:
    int OnFile(const QString& folder, const RFindData& data) override
    {
        // Answering 1 without deleting lets the walk go on with the file still in place, which is
        // what the folder's removal then has to cope with.
        return data.name == u"keep.txt" ? 1 : CRPathVisitPurge::OnFile(folder, data);
    }
};

}  // namespace

TEST(PathPattern, WildcardsMatchNamesIgnoringCase)
{
    struct Case { const char* name; const char* pattern; bool match; };
    // The pattern "*.*" also takes names without a dot. For "abcb" against "a*b" the star must not
    // settle for the first "b"; it has to stretch over "bc" for the match to reach the end of the
    // name. A question mark needs exactly one character, so the empty name fails.
    const Case cases[] = {
        {"a.tif", "*.*", true},   {"noext", "*.*", true},    {"x", "*", true},
        {"A.TIF", "*.tif", true}, {"a.tiff", "*.tif", false}, {"ab.tif", "a?.tif", true},
        {"a.tif", "a?.tif", false}, {"a*b", "a*b", true},     {"abcb", "a*b", true},
        {"abc", "a*b", false},    {"", "?", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFileNamePattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)),
                  c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(PathWalk, CountsFilesAndFoldersWithAndWithoutRecursion)
{
    File("a.txt");
    File("b.pdf");
    File("sub/c.txt");
    File("sub/deeper/d.txt");
    File("sub/deeper/.hidden");
    ASSERT_TRUE(QDir().mkpath(At("empty")));

    // Without recursion "sub" and "empty" are still counted as folders, but not entered.
    CRPathVisitCount flat;
    EXPECT_EQ(flat.Visit(m_dir, 0, QStringLiteral("*.*")), 1);
    EXPECT_EQ(flat.files, 2);
    EXPECT_EQ(flat.folders, 2);

    // The five files include ".hidden", so hidden files are visited too. The three folders are
    // "sub", "sub/deeper" and "empty".
    CRPathVisitCount deep;
    EXPECT_EQ(deep.Visit(m_dir, 1, QStringLiteral("*.*")), 1);
    EXPECT_EQ(deep.files, 5);
    EXPECT_EQ(deep.folders, 3);

    // The pattern applies to folder names as well: neither "sub" nor "empty" ends in ".txt", so no
    // folder is counted.
    CRPathVisitCount pattern;
    EXPECT_EQ(pattern.Visit(m_dir, 0, QStringLiteral("*.txt")), 1);
    EXPECT_EQ(pattern.files, 1);
    EXPECT_EQ(pattern.folders, 0);

    // A missing start folder isn't an error: the walk has nothing to visit and answers 1 as if it
    // had run to its end.
    CRPathVisitCount missing;
    EXPECT_EQ(missing.Visit(At("none"), 1, QStringLiteral("*.*")), 1);
    EXPECT_EQ(missing.files, 0);
}

TEST_F(PathWalk, LinkedFoldersAreNotEntered)
{
    const QString outside = vrnotest::MakeTempFolder(QStringLiteral("outside"));
    ASSERT_TRUE(vrnotest::WriteFile(outside + QStringLiteral("/o1.txt"), "x"));
    ASSERT_TRUE(vrnotest::WriteFile(outside + QStringLiteral("/o2.txt"), "x"));
    File("own.txt");
    Link(outside, "out");
    // A link back to the walked folder would otherwise never end.
    Link(m_dir, "loop");

    CRPathVisitCount count;
    EXPECT_EQ(count.Visit(m_dir, 1, QStringLiteral("*")), 1);
    // The three are "own.txt" and the two links, each counted as a file. Entering "out" would also
    // give three, from "own.txt", "o1.txt" and "o2.txt", so the folder count of 0 is needed to
    // tell the two apart.
    EXPECT_EQ(count.files, 3);
    EXPECT_EQ(count.folders, 0);
}

TEST_F(PathWalk, ListCollectsMatchingFilesSortedIgnoringCase)
{
    File("B.TIF");
    File("a.tif");
    File("c.pdf");
    File("sub/A.tif");
    File("sub/z.TIFF");
    // Collect sorts new paths into what the list already holds, so the earlier entry keeps its
    // place in front and "a.tif" comes before "B.TIF".
    QStringList found{At("0-already.tif")};
    CRPathVisitList list;
    EXPECT_EQ(list.Collect(m_dir, &found, QStringLiteral("tif")), 1);
    EXPECT_EQ(found, (QStringList{At("0-already.tif"), At("a.tif"), At("B.TIF"), At("sub/A.tif")}));

    QStringList none;
    // Without extensions nothing can match, and the call answers 0 instead of 1.
    EXPECT_EQ(list.Collect(m_dir, &none, QString()), 0);
    EXPECT_TRUE(none.isEmpty());

    // The same visitor is used again. The "tif" of the first call must not linger, or "a.tif"
    // would turn up here.
    QStringList two;
    list.Collect(m_dir, &two, QStringLiteral("pdf;tiff"));
    EXPECT_EQ(two, (QStringList{At("c.pdf"), At("sub/z.TIFF")}));
}

TEST_F(PathWalk, ListInsertsEqualPathsBeforeTheOnesPresent)
{
    File("a.tif");
    QStringList found{At("A.TIF")};
    CRPathVisitList list;
    list.Collect(m_dir, &found, QStringLiteral("tif"));
    EXPECT_EQ(found, (QStringList{At("a.tif"), At("A.TIF")}));
}

TEST_F(PathWalk, PurgeDeletesTheTreeButNeverFollowsLinks)
{
    const QString outside = vrnotest::MakeTempFolder(QStringLiteral("keepme"));
    ASSERT_TRUE(vrnotest::WriteFile(outside + QStringLiteral("/precious.tif"), "keep"));
    ASSERT_TRUE(vrnotest::WriteFile(outside + QStringLiteral("/sub/more.tif"), "keep"));
    File("a.tif");
    File("sub/b.tif");
    File("sub/deeper/c.tif");
    Link(outside, "linked-folder");
    Link(outside + QStringLiteral("/precious.tif"), "sub/linked-file.tif");

    CRPathVisitPurge purge;
    EXPECT_EQ(purge.Visit(m_dir, 1, QStringLiteral("*.*")), 1);
    // Hidden and system entries are asked for explicitly, because a leftover dot file or a broken
    // link could otherwise go unnoticed.
    EXPECT_TRUE(QDir(m_dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // The purge empties the start folder but doesn't remove it.
    EXPECT_TRUE(QFileInfo::exists(m_dir));
    EXPECT_EQ(vrnotest::ReadFile(outside + QStringLiteral("/precious.tif")), "keep");
    EXPECT_EQ(vrnotest::ReadFile(outside + QStringLiteral("/sub/more.tif")), "keep");
}

// A folder is removed only once it is empty: "sub" stays with the file that was kept, "other"
// goes, and the walk still ends with 1.
TEST_F(PathWalk, PurgeLeavesAFolderWhoseFileCouldNotBeDeleted)
{
    File("sub/keep.txt");
    File("sub/gone.txt");
    File("other/gone.txt");
    PurgeKeeping purge;
    EXPECT_EQ(purge.Visit(m_dir, 1, QStringLiteral("*.*")), 1);
    EXPECT_TRUE(QFileInfo::exists(At("sub/keep.txt")));
    EXPECT_FALSE(QFileInfo::exists(At("sub/gone.txt")));
    EXPECT_FALSE(QFileInfo::exists(At("other")));
}

TEST_F(PathWalk, PurgeWithoutRecursionDeletesOnlyTheFilesOfTheFolder)
{
    File("a.txt");
    File("sub/b.txt");
    CRPathVisitPurge purge;
    EXPECT_EQ(purge.Visit(m_dir, 0, QStringLiteral("*.*")), 1);
    EXPECT_FALSE(QFileInfo::exists(At("a.txt")));
    EXPECT_TRUE(QFileInfo::exists(At("sub/b.txt")));
}

// The 0 is given inside "sub" and has to pass up through the outer folder as well. Listing order
// isn't fixed, so "x.txt" and "y.txt" may or may not be seen first.
TEST_F(PathWalk, AZeroAnswerStopsTheWholeWalk)
{
    File("sub/stop.txt");
    File("sub/x.txt");
    File("y.txt");
    StopAt stop(QStringLiteral("stop.txt"));
    EXPECT_EQ(stop.Visit(m_dir, 1, QStringLiteral("*")), 0);
    EXPECT_TRUE(stop.m_seen.contains(QStringLiteral("stop.txt")));
    // Nothing after the stop: at most the files met before it.
    EXPECT_EQ(stop.m_seen.last(), QStringLiteral("stop.txt"));
    EXPECT_LE(stop.m_seen.size(), 3);
}
