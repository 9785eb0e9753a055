// The debug file: one banner per process, the dump formats, and numbered dump files.
#include "vrnoInfc/trace/TraceLog.h"

#include "foundation/DebugLogPath.h"
#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty array, so a log that was never written shows up as a failed
// comparison in the test.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each case its own folder and debug file. The path is set before the case's first print,
// because the log reads it when it opens the file.
class TraceLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("trace"));
        m_path = m_folder + QStringLiteral("/VrnoInfcDebug.txt");
        SetDebugLogPath(m_path);
    }
    // Without this the log would keep the finished case's file open, and the next case's lines
    // would go there instead of to its new path.
    void TearDown() override { FreeTraceLog(); }

    QString m_folder;
    QString m_path;
};

}  // namespace

// The banner is written once per process: this case must see the process's first print.
TEST_F(TraceLogTest, TheFirstPrintOfTheProcessWritesTheBannerAndNoLaterOneDoes)
{
    GetTraceLog().Print("one %d\n", 1);
    // Turned on while the file is open: "two" still goes to the open file, which is then closed,
    // and "three" has to reopen it.
    GetTraceLog().SetCloseEach(true);
    GetTraceLog().Print("two\n");
    GetTraceLog().Print("three\n");
    // "four" comes from a newly made log, which shows that the banner belongs to the process and
    // not to the log object.
    FreeTraceLog();
    GetTraceLog().Print("four\n");
    const QString text = QString::fromLatin1(ReadAll(m_path));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The banner and the four printed lines; a second banner would make it six.
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d =+$")).match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), QStringList({"one 1", "two", "three", "four"}));
}

TEST_F(TraceLogTest, DumpsFollowTheirLayouts)
{
    GetTraceLog().Print("x\n");  // past the banner, if this case runs first
    // Emptying the file removes the banner and the "x" line, so the indexes below count from the
    // first dump line.
    QFile::resize(m_path, 0);
    FreeTraceLog();
    CRTraceLog& log = GetTraceLog();
    QByteArray bytes;
    // Twenty letters from A to T fill the first row, and the values 20 to 24 (0x14 to 0x18), all
    // unprintable, start the second.
    for (int i = 0; i < 25; ++i)
        bytes += char(i < 20 ? 'A' + i : i);
    log.HexDump(bytes.constData(), int(bytes.size()));
    const RTraceName table[] = {{1, "A"}, {2, "B"}, {4, "C"}, {0, nullptr}};
    // 5 is 4 + 1, so A and C are marked and B is not.
    log.PrintFlags(5, table);
    log.PrintEnum(2, table);
    // No entry has the value 7, so no line is added and the points follow directly at index 8.
    log.PrintEnum(7, table);
    const POINT pts[] = {{1, 2}, {-3, 4}};
    log.PrintPoints(pts, 2, true);
    FreeTraceLog();
    const QList<QByteArray> lines = ReadAll(m_path).split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 0123456789012356789");
    EXPECT_EQ(lines[2], " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 ABCDEFGHIJKLMNOPQRST");
    // The 15 missing bytes take 3 blanks each, which makes 45, and one more blank separates the
    // text column.
    EXPECT_EQ(lines[3], " 14 15 16 17 18" + QByteArray(45, ' ') + " .....");
    EXPECT_EQ(lines[4], "    A                    X");
    EXPECT_EQ(lines[5], "    B                    _");
    EXPECT_EQ(lines[6], "    C                    X");
    EXPECT_EQ(lines[7], "    B");
    EXPECT_EQ(lines[8], "1,2; -3,4; ");
}

TEST_F(TraceLogTest, DeviceCapabilitiesAreListedAndDecoded)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // With close-each mode on, the file is already closed when it is read below, without freeing
    // the log first.
    GetTraceLog().SetCloseEach(true);
    GetTraceLog().TraceDevCaps(image);
    // The dump switches the mode off while it runs, so this checks that it is switched back on.
    EXPECT_TRUE(GetTraceLog().IsCloseEach());
    const QByteArray text = ReadAll(m_path);
    EXPECT_TRUE(text.contains("TraceDevCaps:\n"));
    EXPECT_TRUE(text.contains("  HORZRES              0x00000028       40\n")) << text.toStdString();
    // An image is not a printer, so the technology value is 1 and prints as its single name.
    EXPECT_TRUE(text.contains("    DT_RASDISPLAY\n"));
    EXPECT_TRUE(text.contains("    RC_BITBLT            X\n"));
    // The first line end closes the last decoded flag; the second is the extra line printed once
    // the mode is restored.
    EXPECT_TRUE(text.endsWith("\n\n"));
}

TEST_F(TraceLogTest, DumpFilesAreNumberedBesideTheDebugFile)
{
    // Occupies number 1, so the first dump must skip to 2 and leave this file untouched.
    ASSERT_TRUE(vrnotest::WriteFile(m_folder + QStringLiteral("/dump1.txt"), "old"));
    TraceDumpFile("first", QStringLiteral("dump.txt"));
    TraceDumpFile("second", QStringLiteral("dump.txt"));
    // Numbering is separate for each name, so this one starts at 1 again.
    TraceDumpFile("plain", QStringLiteral("noext"));
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/dump1.txt")), "old");
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/dump2.txt")), "first");
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/dump3.txt")), "second");
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/noext1")), "plain");
}
