// Path parts, path texts, relative paths, extension lists, folders and temporary files.
#include "foundation/PathFns.h"

#include "platform/testing/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Kind is a plain int, so the CRPathPart kinds can be listed directly. An empty text also matches
// a null QString, since Qt treats the two as equal in a comparison.
struct Part {
    int kind;
    const char* text;
};

// Reads the whole path through one cursor, which ParseNext moves on past each part it returns. The
// expected list names End itself, so the read after the loop is the second one at the end and
// shows that reading there can be repeated.
void ExpectParts(const QString& path, std::initializer_list<Part> expected)
{
    qsizetype cursor = 0;
    int i = 0;
    for (const Part& e : expected) {
        const CRPathPart part = CRPathPart::ParseNext(path, cursor);
        EXPECT_EQ(part.kind, e.kind) << path.toStdString() << " part " << i;
        EXPECT_EQ(part.text, QString::fromUtf8(e.text)) << path.toStdString() << " part " << i;
        ++i;
    }
    // The end stays the end.
    EXPECT_EQ(CRPathPart::ParseNext(path, cursor).kind, CRPathPart::End);
    // The cursor has to stop exactly at the length of the path, neither short of it nor beyond,
    // however often End was read.
    EXPECT_EQ(cursor, path.size());
}

using K = CRPathPart;

}  // namespace

TEST(PathPart, ParseNextReadsEveryKindOfPart)
{
    // The drive's text is the letter without its colon. Current takes the separator behind the dot
    // with it, so after ".\" the next part is the name "b" and not another Sep.
    ExpectParts(QStringLiteral("C:\\a\\.\\b"), {{K::Drive, "C"}, {K::Sep, ""}, {K::Name, "a"},
                                                {K::Sep, ""}, {K::Current, ""}, {K::Name, "b"},
                                                {K::End, ""}});
    // Two separators at the start make a single DoubleSep. As with Current, Parent covers all of
    // "../", which is why "x" follows it directly.
    ExpectParts(QStringLiteral("//srv/../x"), {{K::DoubleSep, ""}, {K::Name, "srv"}, {K::Sep, ""},
                                               {K::Parent, ""}, {K::Name, "x"}, {K::End, ""}});
    // A "." or ".." at the very end is a name; a colon after the start belongs to a name.
    ExpectParts(QStringLiteral("a/.."), {{K::Name, "a"}, {K::Sep, ""}, {K::Name, ".."}, {K::End, ""}});
    ExpectParts(QStringLiteral("/home/x:y"), {{K::Sep, ""}, {K::Name, "home"}, {K::Sep, ""},
                                              {K::Name, "x:y"}, {K::End, ""}});
    // A null path gives End on the first read, with the cursor at 0, which is also its size.
    ExpectParts(QString(), {{K::End, ""}});
}

// ParsePrev cuts one part off the end and leaves in len how much of the path stands before it. For
// "/home/x:y", nine characters long, the name "x:y" leaves 6, the separator 5, "home" 1 and the
// first separator 0.
TEST(PathPart, ParsePrevReadsFromTheEnd)
{
    // Length is the value of len after the step, not the length of the part that was read.
    struct Step { int kind; qsizetype length; };
    struct Case { const char* path; std::vector<Step> steps; };
    // Going backwards, "./" and "../" are also read as one part: "a/../" has five characters and
    // Parent leaves 2. After a Drive the length stays at 2, so a loop that waits for 0 would not
    // end there; it has to stop on the Drive part.
    const Case cases[] = {
        {"\\\\srv", {{K::Name, 2}, {K::DoubleSep, 0}, {K::End, 0}}},
        // A drive leaves the length where it was.
        {"C:\\a", {{K::Name, 3}, {K::Sep, 2}, {K::Drive, 2}}},
        {"a/./", {{K::Current, 2}, {K::Sep, 1}, {K::Name, 0}}},
        {"a/../", {{K::Parent, 2}, {K::Sep, 1}, {K::Name, 0}}},
        // A name ending in dots is not a current- or parent-folder part.
        {"x./", {{K::Sep, 2}, {K::Name, 0}}},
        {"/home/x:y", {{K::Name, 6}, {K::Sep, 5}, {K::Name, 1}, {K::Sep, 0}}},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        // A length of -1 stands for the whole path. The steps of a case then share len, so each
        // one starts where the one before it stopped.
        qsizetype len = -1;
        for (const Step& s : c.steps) {
            const CRPathPart part = CRPathPart::ParsePrev(path, len);
            EXPECT_EQ(part.kind, s.kind) << c.path;
            EXPECT_EQ(len, s.length) << c.path;
        }
    }
}

// The kind decides how texts are compared: "c" and "C" are the same drive, while "Plans" and
// "plans" stay different names. Separators carry no text and are equal by their kind.
TEST(PathPart, EqualsComparesDrivesIgnoringCaseAndNamesExactly)
{
    const CRPathPart c{QStringLiteral("c"), K::Drive};
    const CRPathPart bigC{QStringLiteral("C"), K::Drive};
    const CRPathPart name{QStringLiteral("Plans"), K::Name};
    const CRPathPart lower{QStringLiteral("plans"), K::Name};
    EXPECT_TRUE(c.Equals(bigC));
    EXPECT_FALSE(name.Equals(lower));
    const CRPathPart sep{QString(), K::Sep};
    EXPECT_TRUE(sep.Equals(CRPathPart{QString(), K::Sep}));
    EXPECT_EQ(name.GetName(), QStringLiteral("Plans"));
    // A part that isn't a name gives a null string here, which is a stricter demand than an empty
    // one.
    EXPECT_TRUE(sep.GetName().isNull());
}

TEST(PathText, JoinSplitAndExtensions)
{
    // A separator is put in only where one is missing: "/proj" gets a "/", while "C:\proj\" keeps
    // its own backslash and gets no second one.
    QString p = QStringLiteral("/proj");
    AppendPathPart(p, QStringLiteral("a.tif"));
    EXPECT_EQ(p, QStringLiteral("/proj/a.tif"));
    QString q = QStringLiteral("C:\\proj\\");
    AppendPathPart(q, QStringLiteral("x"));
    EXPECT_EQ(q, QStringLiteral("C:\\proj\\x"));
    // An empty path takes the part without a separator. With one in front, the relative "x" would
    // become "/x", a path from the root.
    QString empty;
    AppendPathPart(empty, QStringLiteral("x"));
    EXPECT_EQ(empty, QStringLiteral("x"));

    EXPECT_EQ(GetPathFileName(QStringLiteral("C:\\p\\a.tif")), QStringLiteral("a.tif"));
    // A path that ends in a separator has no file name, so the result is empty and not the
    // folder's name "p".
    EXPECT_EQ(GetPathFileName(QStringLiteral("/p/")), QString());

    struct Strip { const char* in; const char* out; };
    // The cut is made at the last separator, which goes too: "/p/q/a.tif" becomes "/p/q", and
    // "/p/q/" loses just its slash. The root slash is the exception, so "/a" gives "/" and "/"
    // stays. "C:\a" does lose its backslash and ends as "C:". A lone name leaves nothing.
    const Strip strips[] = {
        {"/p/q/a.tif", "/p/q"}, {"C:\\p\\a", "C:\\p"}, {"C:\\a", "C:"}, {"/p/q/", "/p/q"},
        {"/a", "/"}, {"/", "/"}, {"a", ""},
    };
    for (const Strip& s : strips) {
        QString path = QString::fromUtf8(s.in);
        StripPathName(path);
        EXPECT_EQ(path, QString::fromUtf8(s.out)) << s.in;
    }

    QString slash = QStringLiteral("/p/");
    StripPathSlash(slash);
    EXPECT_EQ(slash, QStringLiteral("/p"));
    // The root keeps its slash, because without it the path would be empty and no longer name a
    // folder.
    QString root = QStringLiteral("/");
    StripPathSlash(root);
    EXPECT_EQ(root, QStringLiteral("/"));

    // The flag picks the separator, true for the backslash and false for the slash. Both kinds are
    // replaced in either direction, so a mixed path comes out uniform.
    QString mixed = QStringLiteral("a\\b/c");
    SetPathSeparators(mixed, false);
    EXPECT_EQ(mixed, QStringLiteral("a/b/c"));
    SetPathSeparators(mixed, true);
    EXPECT_EQ(mixed, QStringLiteral("a\\b\\c"));

    // The result is the index of the last dot within the last name. In "/p.d/a.b.tif" the dots
    // stand at 2, 6 and 8, and 8 is the one that counts. The dot in "/p.d/name" belongs to a
    // folder, so that path has no extension and gives -1.
    EXPECT_EQ(FindPathExt(QStringLiteral("/p.d/a.b.tif")), 8);
    EXPECT_EQ(FindPathExt(QStringLiteral("/p.d/name")), -1);
    EXPECT_EQ(FindPathExt(QStringLiteral("C:x")), -1);
    QString ext = QStringLiteral("/p.d/a.tif");
    StripPathExt(ext);
    EXPECT_EQ(ext, QStringLiteral("/p.d/a"));
    QString ins = QStringLiteral("/p/a.tif");
    InsertBeforeExt(ins, QStringLiteral("_1"));
    EXPECT_EQ(ins, QStringLiteral("/p/a_1.tif"));
    // Without an extension the text goes to the very end. The dot of the folder "p.d" must not be
    // taken for the place to insert at.
    QString noExt = QStringLiteral("/p.d/a");
    InsertBeforeExt(noExt, QStringLiteral("_1"));
    EXPECT_EQ(noExt, QStringLiteral("/p.d/a_1"));
}

TEST(PathText, FileNameValidity)
{
    // Characters that a name may not hold are dropped, not replaced, and the spaces at both ends
    // go as well: " a:b? " becomes "ab".
    EXPECT_EQ(MakeValidFileName(QStringLiteral(" a:b? ")), QStringLiteral("ab"));
    // On failure index receives the position of the offending character, which is 1 for the bar in
    // "a|b".
    int index = -1;
    EXPECT_TRUE(IsValidFileName(QStringLiteral("Plan A-1.pdf"), &index));
    EXPECT_FALSE(IsValidFileName(QStringLiteral("a|b"), &index));
    EXPECT_EQ(index, 1);
    // These are the characters Windows forbids in file names. They are refused here too, although
    // a Unix file system would take most of them.
    for (QChar c : QStringLiteral("\"*/:<>?\\|"))
        EXPECT_FALSE(IsValidFileNameChar(c)) << c.toLatin1();
    EXPECT_TRUE(IsValidFileNameChar(u'#'));
}

TEST(PathText, ExtensionListsAndSets)
{
    // SplitExtList adds to the list it is given, so "old" stays in front. Empty pieces between or
    // after semicolons are skipped, and the case of each extension is kept as written.
    QStringList list{QStringLiteral("old")};
    SplitExtList(QStringLiteral("tif;;PDF;"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("old"), QStringLiteral("tif"), QStringLiteral("PDF")}));
    // The extension is looked up ignoring case, so "pdf" finds "PDF", and index receives its place
    // in the list, counted from 0 with "old" first.
    int index = -1;
    EXPECT_TRUE(PathHasExtIn(QStringLiteral("/p/Sheet.pdf"), list, &index));
    EXPECT_EQ(index, 2);
    // The ".tif" here belongs to the folder; only the last name of the path can supply the
    // extension.
    EXPECT_FALSE(PathHasExtIn(QStringLiteral("/p.tif/Sheet"), list));

    // Unlike SplitExtList, SplitListToSet replaces what was there: "stale" is gone and two entries
    // remain.
    QSet<QString> set{QStringLiteral("stale")};
    SplitListToSet(QStringLiteral("tif;png"), set);
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(ExtSetHas(set, QStringLiteral(".tif")));
    EXPECT_TRUE(ExtSetHas(set, QStringLiteral("png")));
    // One leading dot is dropped before the lookup and no more, so "..tif" is searched as ".tif"
    // and not found.
    EXPECT_FALSE(ExtSetHas(set, QStringLiteral("..tif")));
}

// Each ".." takes one name off the base before the rest is appended. From "C:\p\q\" the part ".."
// removes "q", and "r" and "s" then follow with slashes, while the base keeps the separators it
// was written with: "C:\p/r/s". From "/p" one step up reaches the root, and a second one fails.
TEST(RelPath, ResolveClimbsTheBaseAndFailsAboveIt)
{
    struct Case { const char* base; const char* rel; bool ok; const char* out; };
    const Case cases[] = {
        {"C:\\p\\q\\", "..\\r\\s", true, "C:\\p/r/s"},
        {"C:\\p", "..\\..\\x", false, ""},
        {"/p/q/", "../r/s", true, "/p/r/s"},
        {"/p/q", "./x.tif", true, "/p/q/x.tif"},
        {"/p/q", "sub\\x.tif", true, "/p/q/sub/x.tif"},
        {"/p", "../x", true, "/x"},
        {"/p", "../../x", false, ""},
        {"", "x", false, ""},
    };
    for (const Case& c : cases) {
        // The output starts with a known text to show that a failing call leaves the caller's
        // string as it was.
        QString out = QStringLiteral("unchanged");
        EXPECT_EQ(ResolveRelPath(QString::fromUtf8(c.base), QString::fromUtf8(c.rel), out), c.ok)
            << c.base << " + " << c.rel;
        const QString expected = c.ok ? QString::fromUtf8(c.out) : QStringLiteral("unchanged");
        EXPECT_EQ(out, expected) << c.base << " + " << c.rel;
    }
}

// Shared leading parts are dropped, each name left in the base becomes "..", and the rest of the
// path follows with slashes. From "C:\p\q" to "C:\p\r\s" only "q" is left over, which gives
// "../r/s". A path below the base starts with "./" instead.
TEST(RelPath, MakeGivesTheWayFromBaseToPath)
{
    struct Case { const char* base; const char* path; bool ok; const char* out; };
    // Drives match ignoring case, but a different drive or server leaves no way between the two
    // paths. The base itself and a folder above it are refused as well, as is a path that isn't
    // absolute.
    const Case cases[] = {
        {"C:\\p\\q", "C:\\p\\r\\s", true, "../r/s"},
        {"C:\\p", "C:\\p\\x", true, "./x"},
        {"C:\\p", "D:\\p\\x", false, ""},
        {"c:\\p", "C:\\p\\x", true, "./x"},
        {"/proj/a", "/proj/a/sheets/1.pdf", true, "./sheets/1.pdf"},
        {"/proj/a/", "/proj/b/1.pdf", true, "../b/1.pdf"},
        {"/proj/a/b", "/x", true, "../../../x"},
        {"/proj/a", "/proj/a", false, ""},
        {"/proj/a", "/proj", false, ""},
        {"/proj/a", "relative/x", false, ""},
        {"//srv/share", "//srv/share/x", true, "./x"},
        {"//srv/a", "//other/a", false, ""},
        // Names are compared with their case on this file system.
        {"/Proj", "/proj/x", true, "../proj/x"},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(MakeRelPath(QString::fromUtf8(c.base), QString::fromUtf8(c.path), out), c.ok)
            << c.base << " -> " << c.path;
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.base << " -> " << c.path;
    }
}

// MakeRelPath gives "../sheets/a.tif" here. ResolveRelPath then takes "site" off the base and
// appends the rest, which must restore the path character for character.
TEST(RelPath, MadeAndResolvedPathsMeetAgain)
{
    const QString base = QStringLiteral("/data/proj/site");
    const QString file = QStringLiteral("/data/proj/sheets/a.tif");
    QString rel;
    ASSERT_TRUE(MakeRelPath(base, file, rel));
    QString back;
    ASSERT_TRUE(ResolveRelPath(base, rel, back));
    EXPECT_EQ(back, file);
}

TEST(RelPath, CommonPrefixEndsAtAPartBoundary)
{
    struct Case { const char* a; const char* b; qsizetype len; };
    // "/x/abc" and "/x/abd" share five characters, but the result goes back to 3, just behind the
    // last shared separator. For the same reason "/x/ab" against "/x/ab/c" gives 3, while "/x/ab/"
    // with its own separator gives 6.
    const Case cases[] = {
        {"/x/abc", "/x/abd", 3}, {"/x/ab/", "/x/ab/c", 6}, {"/x/ab", "/x/ab/c", 3},
        {"C:", "C:", 2}, {"abc", "xyz", 0}, {"/a", "/b", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonPathPrefixLen(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.len)
            << c.a << " / " << c.b;
}

// A plain path consists of names joined by single separators, so by its text it stays below the
// folder it is appended to. One separator at the end is allowed; a root, a drive, a doubled
// separator or a dot part rules the path out.
TEST(RelPath, PlainRelativePaths)
{
    struct Case { const char* path; bool plain; };
    const Case cases[] = {
        {"a/b.tif", true}, {"a\\b", true}, {"a/", true}, {"/a", false}, {"a//b", false},
        {"a/../b", false}, {"a/..", false}, {"./a", false}, {".", false}, {"C:a", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainRelPath(QString::fromUtf8(c.path)), c.plain) << c.path;
}

// The root is a drive with its case kept, a server without its share, or the single slash. A
// server root is written with slashes whatever the input used, so "\\srv\share" gives "//srv". Two
// separators with no name behind them are not a root.
TEST(RelPath, RootsOfPaths)
{
    QString root;
    EXPECT_TRUE(GetPathRoot(QStringLiteral("c:\\x"), root));
    EXPECT_EQ(root, QStringLiteral("c:"));
    EXPECT_TRUE(GetPathRoot(QStringLiteral("\\\\srv\\share"), root));
    EXPECT_EQ(root, QStringLiteral("//srv"));
    EXPECT_TRUE(GetPathRoot(QStringLiteral("/home"), root));
    EXPECT_EQ(root, QStringLiteral("/"));
    EXPECT_FALSE(GetPathRoot(QStringLiteral("rel/x"), root));
    EXPECT_FALSE(GetPathRoot(QStringLiteral("\\\\"), root));
}

// GoogleTest builds a new fixture object for each test, so the folder is requested anew every time
// and the tests name their files relative to it.
class PathFiles : public ::testing::Test {
protected:
    QString m_dir = vrnotest::MakeTempFolder(QStringLiteral("paths"));
    QString At(const char* rel) const { return m_dir + u'/' + QString::fromUtf8(rel); }
};

TEST_F(PathFiles, CreateFolderPathMakesEveryMissingFolder)
{
    QString error;
    EXPECT_TRUE(CreateFolderPath(At("a/b/c"), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(At("a/b/c")).isDir());
    // A folder that exists already counts as success, so callers need not check first.
    EXPECT_TRUE(CreateFolderPath(At("a/b/c"), &error));
    // The backslash is read as a separator on this platform too: "b2" is made inside "a", not as a
    // folder with a backslash in its name.
    EXPECT_TRUE(CreateFolderPath(At("a\\b2"), &error));
    EXPECT_TRUE(QFileInfo(At("a/b2")).isDir());
}

TEST_F(PathFiles, CreateFolderPathReportsWhatIsInTheWay)
{
    ASSERT_TRUE(vrnotest::WriteFile(At("file"), "x"));
    QString error;
    // The error names the part that blocks the way, "file", and not the full path that was asked
    // for.
    EXPECT_FALSE(CreateFolderPath(At("file/sub"), &error));
    EXPECT_EQ(error, QStringLiteral("\"%1\"exists but isn't a folder").arg(At("file")));

    // A dangling link cannot be made into a folder: the system's reason is given.
    ASSERT_EQ(::symlink("/nonexistent-target", QFile::encodeName(At("dangling")).constData()), 0);
    // A check that follows the link finds nothing there, yet the name is taken, so mkdir refuses
    // with "File exists".
    EXPECT_FALSE(CreateFolderPath(At("dangling/sub"), &error));
    EXPECT_EQ(error, QStringLiteral("Unable to create \"%1\" (File exists)").arg(At("dangling")));

    EXPECT_FALSE(CreateFolderPath(QString(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PathFiles, ExistenceAndTrimmingToAnExistingFolder)
{
    ASSERT_TRUE(vrnotest::WriteFile(At("x/f.txt"), "x"));
    EXPECT_TRUE(FileExists(At("x/f.txt")));
    // Folders count as existing files here; a caller that needs a regular file has to test for
    // that separately.
    EXPECT_TRUE(FileExists(At("x")));
    EXPECT_FALSE(FileExists(At("x/none")));
    EXPECT_FALSE(FileExists(QString()));

    // Names are taken off the end until a folder is left that exists: "deeper" and "none" go and
    // "x" remains, without a separator at its end. A file isn't a folder, so "x/f.txt" is trimmed
    // to "x" as well.
    QString path = At("x/none/deeper/");
    EXPECT_TRUE(TrimToExistingFolder(path));
    EXPECT_EQ(path, At("x"));
    QString file = At("x/f.txt");
    EXPECT_TRUE(TrimToExistingFolder(file));
    EXPECT_EQ(file, At("x"));
    // Neither of these paths has an existing folder to stop at, so trimming runs out and reports
    // failure.
    QString drive = QStringLiteral("Q:\\none\\x");
    EXPECT_FALSE(TrimToExistingFolder(drive));
    QString rel = QStringLiteral("none-such/x");
    EXPECT_FALSE(TrimToExistingFolder(rel));
}

TEST_F(PathFiles, NumberedFileNameSkipsTakenNames)
{
    // A free name is left alone. Once it is taken, a two-digit number starting at 02 goes in front
    // of the extension.
    QString path = At("a.tif");
    MakeNumberedFileName(path);
    EXPECT_EQ(path, At("a.tif"));
    ASSERT_TRUE(vrnotest::WriteFile(At("a.tif"), "x"));
    MakeNumberedFileName(path);
    EXPECT_EQ(path, At("a02.tif"));
    ASSERT_TRUE(vrnotest::WriteFile(At("a02.tif"), "x"));
    // The call before this changed path to "a02.tif", so it must be set back for the search to
    // start from the plain name, pass over 02 and arrive at 03.
    path = At("a.tif");
    MakeNumberedFileName(path);
    EXPECT_EQ(path, At("a03.tif"));
}

TEST_F(PathFiles, TempFilesAreNewPrivateAndInTheUsersOwnFolder)
{
    const QString folder = GetUserTempFolder();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask keeps just the permission bits, since st_mode also holds the file type. The folder
    // is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    QString a;
    QString b;
    ASSERT_TRUE(MakeTempFileName(QStringLiteral("Pub"), a, QStringLiteral(".txt")));
    ASSERT_TRUE(MakeTempFileName(QStringLiteral("Pub"), b, QStringLiteral(".txt")));
    EXPECT_NE(a, b);
    for (const QString& p : {a, b}) {
        EXPECT_TRUE(p.startsWith(folder + QStringLiteral("/Pub"))) << p.toStdString();
        EXPECT_TRUE(p.endsWith(QStringLiteral(".txt")));
        EXPECT_EQ(QFileInfo(p).size(), 0);
        // QFileInfo gives a size of 0 for a missing file too. It is this stat call that proves the
        // file was really created and its name not merely chosen.
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(PathFiles, FileTimesOfAFileAndNoneOfAMissingOne)
{
    ASSERT_TRUE(vrnotest::WriteFile(At("t.txt"), "x"));
    QDateTime created;
    QDateTime accessed;
    QDateTime written;
    ASSERT_TRUE(GetFileTimes(At("t.txt"), &created, &accessed, &written));
    const QDateTime now = QDateTime::currentDateTime();
    // The distance is taken without its sign and with a minute to spare, so coarse file times or a
    // slow run don't fail the test.
    EXPECT_LE(qAbs(written.secsTo(now)), 60);
    EXPECT_TRUE(created.isValid());
    EXPECT_TRUE(accessed.isValid());
    // Times that aren't wanted may be passed as null.
    EXPECT_TRUE(GetFileTimes(At("t.txt"), nullptr, nullptr, &written));
    EXPECT_FALSE(GetFileTimes(At("missing"), nullptr, nullptr, &written));
}

TEST_F(PathFiles, DriveTypeOfExistingAndMissingRoots)
{
    // The path does not exist yet and must still get a type. Which one depends on the machine, so
    // only the answers that would be wrong for a local temporary folder are ruled out.
    const int here = GetPathDriveType(m_dir + QStringLiteral("/not/yet"));
    EXPECT_NE(here, DRIVE_UNKNOWN);
    EXPECT_NE(here, DRIVE_NO_ROOT_DIR);
    EXPECT_NE(here, DRIVE_REMOTE);
    EXPECT_EQ(GetPathDriveType(QStringLiteral("relative/x")), DRIVE_UNKNOWN);
    EXPECT_EQ(GetPathDriveType(QStringLiteral("Q:\\x")), DRIVE_NO_ROOT_DIR);
}

// Links and ".." are resolved on both sides before whole parts are compared. So "project2" isn't
// inside "proj" although its text starts that way, and a path that climbs out of "proj" again
// isn't either. "proj/new/a.pdf" doesn't exist, yet it is found inside "link", which leads to
// "proj".
TEST_F(PathFiles, PathStartsWithComparesCanonicalPartsWithCase)
{
    ASSERT_TRUE(QDir().mkpath(At("proj/sheets")));
    ASSERT_TRUE(QDir().mkpath(At("project2")));
    ASSERT_EQ(::symlink(QFile::encodeName(At("proj")).constData(),
                        QFile::encodeName(At("link")).constData()), 0);
    struct Case { const char* prefix; const char* path; bool inside; };
    const Case cases[] = {
        {"proj", "proj/sheets/a.pdf", true},
        {"proj/", "proj/sheets", true},
        {"proj", "proj", true},
        {"proj", "project2/a.pdf", false},
        {"proj", "Proj/sheets", false},
        {"proj", "proj/sheets/../../project2/x", false},
        {"proj", "link/sheets/a.pdf", true},
        {"link", "proj/new/a.pdf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathStartsWith(At(c.prefix), At(c.path)), c.inside) << c.prefix << " " << c.path;
    EXPECT_TRUE(PathStartsWith(QStringLiteral("/"), At("proj")));
    // An empty prefix contains nothing, while the root contains every absolute path.
    EXPECT_FALSE(PathStartsWith(QString(), At("proj")));
}

// The title serves twice: the Name line keeps it as given, while the file name loses the colon
// that a name may not hold. The program is quoted on the Exec line and the arguments stand outside
// the quotes, or they would be read as part of the program's name.
TEST_F(PathFiles, ShortcutIsAnExecutableDesktopEntry)
{
    ASSERT_TRUE(CreateShortcut(QStringLiteral("/opt/vrno/Veltrano"), m_dir,
                               QStringLiteral("Veltrano: Job 5%"), QStringLiteral("-G 12")));
    const QString path = At("Veltrano Job 5%.desktop");
    const QString text = QString::fromUtf8(vrnotest::ReadFile(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Veltrano: Job 5%\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/vrno/Veltrano\" -G 12\n")));
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    // Nothing is left of "::" once its colons are dropped, so there is no file name to write to
    // and the call fails.
    EXPECT_FALSE(CreateShortcut(QStringLiteral("/x"), m_dir, QStringLiteral("::"), QString()));
}
