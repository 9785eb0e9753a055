// Registry helpers on the hives, version texts and the small system queries.
#include "foundation/SysUtil.h"

#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Runs the registry helpers against hive files that the fixture deletes before each test, then
// checks version texts, system error texts and volume serials without a fixture. A registry test
// builds its keys with RegOpenCreateKey, calls the helper it is about and reads the outcome back.
// It reads through RegReadStr where only the text matters, and through RReg::Query where the
// stored type, the bytes or the absence of a value count. The helpers that take a view get the
// single flag held by the fixture, so writing and checking look at the same keys. No test may
// count on keys left by another.
class RegHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile::remove just returns false for a file that is not there, and the result is
        // ignored, so a first run without hive files works too.
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        QFile::remove(RReg::HiveFile(RRegRoot::LocalMachine));
    }
    const DWORD view = GetRegViewFlag();
};

TEST_F(RegHelpersTest, DeletingAMissingTreeSucceedsAndATreeGoesWhole)
{
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Nobody\\Here", view));
    ASSERT_TRUE(RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\Old\\A\\B", view));
    ASSERT_TRUE(RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\Old\\C", view));
    // This gives A both a value and the subkey B, so the delete below has to clear a key that is
    // neither empty nor a leaf.
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER.Sub("Software\\Veltrano\\Old\\A"), "x", "1"));
    ASSERT_TRUE(RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\Keep", view));
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Veltrano\\Old", view));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Veltrano\\Old", view));
    // The sibling Keep shares the parent with Old, which shows that the delete stops at the named
    // key and leaves the parent alone.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Veltrano\\Keep", view));
}

TEST_F(RegHelpersTest, OpenCreateTellsWhetherTheKeyWasNew)
{
    bool created = false;
    const RRegKey key = RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\New", view, &created);
    ASSERT_TRUE(key);
    EXPECT_TRUE(created);
    EXPECT_EQ(key, HKEY_CURRENT_USER.Sub("Software\\Veltrano\\New"));
    // The flag is still true from the first call, so the check below also proves that opening an
    // existing key writes false instead of leaving the variable as it was.
    RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\New", view, &created);
    EXPECT_FALSE(created);
    // An empty key as parent gives an empty key back, which tests as false.
    EXPECT_FALSE(RegOpenCreateKey(RRegKey(), "Software", view));
}

TEST_F(RegHelpersTest, StringReadsStopAt260Bytes)
{
    const RRegKey key = RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\Str", view);
    ASSERT_TRUE(key);
    struct Case { QString name; QString text; BOOL found; };
    // The limit counts the terminator: 259 one-byte letters and the zero make 260 bytes and are
    // read, while 260 letters make 261 and are refused.
    const Case cases[] = {
        {"fits", QString(259, 'a'), TRUE},
        {"over", QString(260, 'a'), FALSE},
        // 130 two-byte characters are 260 bytes before the terminator.
        {"wide", QString(130, QChar(0x00E9)), FALSE},
        {"empty", "", TRUE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RegWriteStr(key, c.name, c.text));
        // The marker text shows that a refused read leaves the caller's string alone.
        QString out = "untouched";
        EXPECT_EQ(RegReadStr(key, c.name, &out), c.found) << c.name.toStdString();
        EXPECT_EQ(out, c.found ? c.text : QString("untouched")) << c.name.toStdString();
    }
    // Four bytes are far below the size limit, so the read that follows can only fail because
    // REG_DWORD is not a string type.
    ASSERT_EQ(RReg::SetValue(key, {"dword", REG_DWORD, QByteArray(4, '\1')}), ERROR_SUCCESS);
    QString out;
    EXPECT_FALSE(RegReadStr(key, "dword", &out));
    EXPECT_FALSE(RegReadStr(key, "missing", &out));
    ASSERT_TRUE(RegSetDefaultStr(key, "default"));
    EXPECT_TRUE(RegReadStr(key, "", &out));
    EXPECT_EQ(out, "default");
}

TEST_F(RegHelpersTest, CopyingAKeyTreeTakesValuesTypesAndSubKeys)
{
    const RRegKey old = RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40", view);
    const RRegKey oldPrefs = RegOpenCreateKey(old, "Preferences", view);
    // One call creates both Deep and Deeper, relative to a key that is itself already open.
    const RRegKey deep = RegOpenCreateKey(oldPrefs, "Deep\\Deeper", view);
    ASSERT_TRUE(old && oldPrefs && deep);
    ASSERT_TRUE(RegWriteStr(old, "Top", "t"));
    ASSERT_TRUE(RegWriteStr(oldPrefs, "Look/RibbonBar", "1"));
    // The length must be given: the data begins with a zero byte, and without the 3 the literal
    // would end there and store nothing.
    ASSERT_EQ(RReg::SetValue(oldPrefs, {"Bin", REG_BINARY, QByteArray("\0\1\2", 3)}), ERROR_SUCCESS);
    ASSERT_TRUE(RegWriteStr(deep, "Leaf", "l"));

    QString error;
    // With nullptr for the target root the copy stays under the source root, as the reads below
    // HKEY_CURRENT_USER show.
    ASSERT_TRUE(RegCopyKeyTree(HKEY_CURRENT_USER, nullptr, "Software\\Veltrano\\Veltrano40",
                               "Software\\Veltrano\\Corvada56", view, &error))
        << error.toStdString();
    const RRegKey now = HKEY_CURRENT_USER.Sub("Software\\Veltrano\\Corvada56");
    QString out;
    EXPECT_TRUE(RegReadStr(now, "Top", &out));
    EXPECT_EQ(out, "t");
    EXPECT_TRUE(RegReadStr(now.Sub("Preferences"), "Look/RibbonBar", &out));
    EXPECT_EQ(out, "1");
    // RegReadStr takes strings only, so the binary value is fetched directly, which also shows
    // that its type was copied along with its bytes.
    const std::optional<RRegValue> bin = RReg::Query(now.Sub("Preferences"), "Bin");
    ASSERT_TRUE(bin.has_value());
    EXPECT_EQ(bin->type, DWORD(REG_BINARY));
    EXPECT_EQ(bin->data, QByteArray("\0\1\2", 3));
    EXPECT_TRUE(RegReadStr(now.Sub("Preferences\\Deep\\Deeper"), "Leaf", &out));
    EXPECT_EQ(out, "l");
    // The source must still be there afterwards: this is a copy, not a move.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40\\Preferences", view));

    // Into another root.
    ASSERT_TRUE(RegCopyKeyTree(HKEY_CURRENT_USER, &HKEY_LOCAL_MACHINE, "Software\\Veltrano\\Veltrano40",
                               "Software\\Copy", view, &error));
    EXPECT_TRUE(RegReadStr(HKEY_LOCAL_MACHINE.Sub("Software\\Copy\\Preferences\\Deep\\Deeper"), "Leaf", &out));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Copy", view));
}

TEST_F(RegHelpersTest, CopyingReportsAMissingSourceAndStopsAtAnOversizedValue)
{
    QString error;
    EXPECT_FALSE(RegCopyValues(HKEY_CURRENT_USER, nullptr, "Software\\Missing", "Software\\To", view, &error));
    EXPECT_EQ(error, "Key \"Software\\Missing\" does not exist.");
    // The failed copy must not leave an empty target key behind.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\To", view));

    const RRegKey from = RegOpenCreateKey(HKEY_CURRENT_USER, "Software\\From", view);
    ASSERT_TRUE(RegWriteStr(from, "A", "a"));
    // M lies between A and Z both by name and by order of writing, so Z comes after the oversized
    // value whichever way the values are listed.
    ASSERT_TRUE(RegWriteStr(from, "M", QString(40000, 'm')));
    ASSERT_TRUE(RegWriteStr(from, "Z", "z"));
    // The call still returns true when it stops early: A has arrived, M and everything after it
    // have not. Success therefore does not mean that each value was copied.
    ASSERT_TRUE(RegCopyValues(HKEY_CURRENT_USER, nullptr, "Software\\From", "Software\\To", view, &error));
    const RRegKey to = HKEY_CURRENT_USER.Sub("Software\\To");
    QString out;
    EXPECT_TRUE(RegReadStr(to, "A", &out));
    EXPECT_FALSE(RReg::Query(to, "M").has_value());
    EXPECT_FALSE(RReg::Query(to, "Z").has_value());
}

TEST(SysUtilTest, CompactVersionTextPacksThreeNumbers)
{
    // The packing is first * 10000 + second * 100 + third, so 5,6,2 gives 50000 + 600 + 2 = 50602.
    // Missing or blank numbers count as zero (5,,2 gives 50002), a fourth number is ignored, and
    // blanks or letters around the digits do no harm.
    const struct { const char* text; const char* compact; } cases[] = {
        {"5,6,2", "50602"}, {"5,6", "50600"}, {"5", "50000"}, {"", "0"},
        {"5,6,2,9", "50602"}, {" v5, 6 ,2x", "50602"}, {"10,20,30", "102030"}, {"5,,2", "50002"},
    };
    for (const auto& c : cases) {
        QString out;
        CompactVersionText(c.text, &out);
        EXPECT_EQ(out, c.compact) << c.text;
    }
}

TEST(SysUtilTest, VersionTextHasFourNumbers)
{
    QString version;
    ASSERT_TRUE(GetVersionResText(&version));
    EXPECT_TRUE(QRegularExpression("^\\d+,\\d+,\\d+,\\d+$").match(version).hasMatch()) << version.toStdString();
    QString compact;
    CompactVersionText(version, &compact);
    // By the packing above, 50600 stands for 5,6,0, the lowest version accepted here.
    EXPECT_GE(compact.toInt(), 50600);
    // 0x4FFFF is the largest number with 4 in its upper 16 bits, so the result needs at least 5
    // there.
    EXPECT_GT(GetDllVersion("shell32.dll"), DWORD(0x4FFFF));
}

TEST(SysUtilTest, SystemErrorTextsVolumesAndProcessors)
{
    QString text;
    FormatSysError(&text, ENOENT);
    EXPECT_EQ(text, "No such file or directory");
    // errno is set directly before the call because FormatLastError takes its code from there, and
    // another library call in between could change it.
    errno = EACCES;
    FormatLastError(&text);
    EXPECT_EQ(text, "Permission denied");

    DWORD a = 0, b = 0;
    const QString folder = vrnotest::MakeTempFolder("vol");
    EXPECT_TRUE(GetVolumeSerial(vrnotest::TestRoot(), &a));
    EXPECT_TRUE(GetVolumeSerial(folder, &b));
    // The serial belongs to the volume, so two folders on the same one must agree.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(GetVolumeSerial(folder + "/missing/deeper", &a));
    EXPECT_GE(GetProcessorCount(), 1);
}

}  // namespace
