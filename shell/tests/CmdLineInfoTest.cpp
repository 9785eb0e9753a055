// The program's command line: its flags, plain arguments and the hand-off of link files.
#include "shell/CmdLineInfo.h"

#include <gtest/gtest.h>

namespace {

// Parses with a hand-off that records the paths and answers as a running instance would.
struct RParsed {
    // All members exist before the body runs, so the hand-off may already write to handedOff and
    // read runs while the arguments are being parsed.
    RParsed(const QStringList& args, bool instanceRuns) : runs(instanceRuns) { ParseCommandLine(args, info); }

    QStringList handedOff;
    bool runs;
    // The hand-off holds this object's address: a copied or moved RParsed would still report to
    // the old one. Its return value tells the parser whether another instance took the path.
    CCmdLineInfoSorbel info{[this](const QString& path) {
        handedOff << path;
        return runs;
    }};
};

// The heap object stays at one address while its pointer is passed around, as the hand-off inside
// it needs.
std::unique_ptr<RParsed> Parse(const QStringList& args, bool instanceRuns = false)
{
    return std::make_unique<RParsed>(args, instanceRuns);
}

struct RFlagCase {
    const char* flag;
    int mode;
};

}  // namespace

TEST(CmdLineInfoTest, OnlyTheFirstLetterOfAFlagCountsWithEitherPrefixInAnyCase)
{
    // Only the character after the prefix picks the mode: "-Query" and "/q" both give the
    // drill-down. "/Embedding" starts with a letter that has no mode, so it leaves ModeNone and is
    // not an error.
    const RFlagCase cases[] = {
        {"/D", CCmdLineInfoSorbel::ModeOpenFile},  {"-d", CCmdLineInfoSorbel::ModeOpenFile},
        {"/dxyz", CCmdLineInfoSorbel::ModeOpenFile}, {"-Dxyz", CCmdLineInfoSorbel::ModeOpenFile},
        {"/G", CCmdLineInfoSorbel::ModeGrabQty},   {"-grab", CCmdLineInfoSorbel::ModeGrabQty},
        {"/q", CCmdLineInfoSorbel::ModeDrillDown}, {"-Query", CCmdLineInfoSorbel::ModeDrillDown},
        {"/Embedding", CCmdLineInfoSorbel::ModeNone}, {"-x", CCmdLineInfoSorbel::ModeNone},
    };
    for (const RFlagCase& c : cases) {
        SCOPED_TRACE(c.flag);
        const auto parsed = Parse({QString::fromLatin1(c.flag)});
        EXPECT_EQ(parsed->info.mode, c.mode);
        // Flags are not counted.
        EXPECT_EQ(parsed->info.count, 0);
    }
}

TEST(CmdLineInfoTest, ModeArgumentsFollowTheirFlag)
{
    // Each plain argument after /D replaces the path, so the last one wins. Both names end like
    // link files, yet an explicit open never asks the hand-off; both still count, giving 2.
    auto open = Parse({"/D", "first.plnlnk", "/home/u/second.vnxxml"});
    EXPECT_EQ(open->info.mode, CCmdLineInfoSorbel::ModeOpenFile);
    EXPECT_EQ(open->info.path, QStringLiteral("/home/u/second.vnxxml"));
    EXPECT_TRUE(open->handedOff.isEmpty());
    EXPECT_EQ(open->info.count, 2);

    // After -G the place decides the meaning: first the requester, second the reply code, fourth
    // the text. The third, "{GUID-1}", ends up in none of the fields checked here.
    auto grab = Parse({"-G", "1234", "7", "{GUID-1}", "word"});
    EXPECT_EQ(grab->info.mode, CCmdLineInfoSorbel::ModeGrabQty);
    EXPECT_EQ(grab->info.requester, 1234);
    EXPECT_EQ(grab->info.replyCode, 7);
    EXPECT_EQ(grab->info.grabText, QStringLiteral("word"));

    auto drill = Parse({"/Q", "XD12-34"});
    EXPECT_EQ(drill->info.mode, CCmdLineInfoSorbel::ModeDrillDown);
    EXPECT_EQ(drill->info.key, QStringLiteral("XD12-34"));

    // Numbers that are not numbers read as 0; missing arguments stay empty.
    auto bad = Parse({"/G", "abc"});
    // "abc" stands in the requester's place and reads as 0; the reply code is 0 because no second
    // argument came.
    EXPECT_EQ(bad->info.requester, 0);
    EXPECT_EQ(bad->info.replyCode, 0);
    EXPECT_TRUE(bad->info.grabText.isEmpty());
}

TEST(CmdLineInfoTest, PlainArgumentBeforeTheGrabFlagIsCounted)
{
    // Places count from the first plain argument, not from the flag. "sheet.pdf" takes place one,
    // so "10" is second and becomes the reply code, "20" is third and "{GUID-2}" fourth, the text.
    // The requester's place was used up before the flag, so it stays 0.
    auto parsed = Parse({"sheet.pdf", "/G", "10", "20", "{GUID-2}"});
    EXPECT_EQ(parsed->info.mode, CCmdLineInfoSorbel::ModeGrabQty);
    EXPECT_EQ(parsed->info.requester, 0);
    EXPECT_EQ(parsed->info.replyCode, 10);
    EXPECT_EQ(parsed->info.grabText, QStringLiteral("{GUID-2}"));
    EXPECT_EQ(parsed->info.count, 4);
    EXPECT_EQ(parsed->info.m_strFileName, QStringLiteral("sheet.pdf"));
}

TEST(CmdLineInfoTest, LinkAndProjectFilesGoToTheRunningInstanceElseOpenAfterStart)
{
    // The extension is compared without regard to case, so ".TPXZIP" and ".Tpx" belong here too.
    const char* const linkFiles[] = {"a.vnxxml", "a.vnxftp", "a.mhctl", "a.osx", "a.plnlnk",
                                     "a.pnllnk", "a.vnxptr", "/p/Mall.tpx", "/p/Mall.TPXZIP", "b.Tpx"};
    for (const char* file : linkFiles) {
        SCOPED_TRACE(file);
        const QString arg = QString::fromLatin1(file);
        // An accepted hand-off takes the argument out of this process altogether: the mode says so
        // and the count stays 0.
        auto handed = Parse({arg}, true);
        EXPECT_EQ(handed->info.mode, CCmdLineInfoSorbel::ModeHandedOff);
        EXPECT_EQ(handed->handedOff, QStringList{arg});
        EXPECT_EQ(handed->info.count, 0);

        // With the hand-off refused, the same argument is kept as the path to open and counts as
        // 1.
        auto alone = Parse({arg}, false);
        EXPECT_EQ(alone->info.mode, CCmdLineInfoSorbel::ModeOpenFile);
        EXPECT_EQ(alone->info.path, arg);
        EXPECT_EQ(alone->info.count, 1);
        // Not the framework's file open.
        EXPECT_EQ(alone->info.m_nShellCommand, RCommandLineInfo::FileNew);
    }
}

TEST(CmdLineInfoTest, SlashFlagsAreSingleWordsThatNameNoFile)
{
    // A flag needs at least one character after its prefix, and a second slash makes it a path.
    // Spelling alone does not settle it: "/tmp" below looks just like "/Embedding".
    EXPECT_TRUE(IsFlagArgument(QStringLiteral("/D")));
    EXPECT_TRUE(IsFlagArgument(QStringLiteral("/Embedding")));
    EXPECT_TRUE(IsFlagArgument(QStringLiteral("-q")));
    EXPECT_FALSE(IsFlagArgument(QStringLiteral("/home/u/Mall.tpx")));
    EXPECT_FALSE(IsFlagArgument(QStringLiteral("/")));
    EXPECT_FALSE(IsFlagArgument(QStringLiteral("-")));
    EXPECT_FALSE(IsFlagArgument(QStringLiteral("sheet.pdf")));
    // A file at the root is a file.
    EXPECT_FALSE(IsFlagArgument(QStringLiteral("/tmp")));
}

TEST(CmdLineInfoTest, OtherPlainFilesAreTheDocument)
{
    // Near misses of the project extension: no dot at all, the extension on a folder, and the
    // extension followed by another. Only the end of the file name counts.
    const char* const others[] = {"sheet.pdf", "tpx", "/a.tpx/sheet.tif", "Mall.tpx.bak"};
    for (const char* file : others) {
        SCOPED_TRACE(file);
        // The hand-off would accept here, so an empty handedOff proves that these files were not
        // offered to it.
        auto parsed = Parse({QString::fromLatin1(file)}, true);
        EXPECT_EQ(parsed->info.mode, CCmdLineInfoSorbel::ModeNone);
        EXPECT_TRUE(parsed->handedOff.isEmpty());
        EXPECT_EQ(parsed->info.m_nShellCommand, RCommandLineInfo::FileOpen);
        EXPECT_EQ(parsed->info.m_strFileName, QString::fromLatin1(file));
    }
    auto none = Parse({});
    EXPECT_EQ(none->info.m_nShellCommand, RCommandLineInfo::FileNew);
}
